// A zip archive on a host: its listing and every entry it lists. An entry read twice gives the
// same bytes both times.

#include "FuzzSupport.h"
#include "MemoryHost.h"
#include "Shared/Fs/Runtime/Archives/UnZipDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto host = std::make_shared<Fuzz::MemoryHost>();
    host->files["c.zip"] = Core::Fs::ByteVector(data, data + size);
    auto driver = std::make_shared<Core::Fs::UnZipDriver>(host, "c.zip");
    Core::Fs::NameSetPtr names;
    try {
        names = driver->GetArchiveNames({}).GetResult();
    } catch (const Sys::Exception&) {
    }
    if (names) {
        for (const std::string& name : *names) {
            const Core::Fs::BytesPtr first = Fuzz::TryRead(*driver, name);
            const Core::Fs::BytesPtr second = Fuzz::TryRead(*driver, name);
            FUZZ_CHECK(!first == !second && (!first || *first == *second), name);
        }
    }
    driver->Dispose();
    return 0;
}
