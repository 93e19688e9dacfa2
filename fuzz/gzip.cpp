// A ".gz" file on a host (raw DEFLATE of one file). What unpacks is packed again and must unpack
// to the same bytes.

#include "FuzzSupport.h"
#include "MemoryHost.h"
#include "Shared/Base/Sys/IO/DeflateStream.h"
#include "Shared/Fs/Runtime/Archives/UnGzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto host = std::make_shared<Fuzz::MemoryHost>();
    host->files["a.json.gz"] = Core::Fs::ByteVector(data, data + size);
    Core::Fs::BytesPtr bytes;
    {
        Core::Fs::UnGzDriver driver(host);
        bytes = Fuzz::TryRead(driver, "a.json");
    }
    // The writer packs no bytes into an empty file, which the driver refuses ("Buffer is empty"):
    // empty content has no packed form that reads, so there is nothing to compare.
    if (!bytes || bytes->empty())
        return 0;
    host->files["a.json.gz"] = Sys::Deflate::Compress(*bytes);
    Core::Fs::UnGzDriver driver(host);
    const Core::Fs::BytesPtr again = Fuzz::TryRead(driver, "a.json");
    FUZZ_CHECK(again && *again == *bytes, "unpacked bytes differ");
    return 0;
}
