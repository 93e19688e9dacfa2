#pragma once
// A host driver that serves files from memory, under the archive drivers the fuzz targets feed.

#include <map>
#include <memory>
#include <string>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Tasks.h"
#include "Shared/Fs/Runtime/Driver.h"

namespace Fuzz {

class MemoryHost final : public Core::Fs::IDriver {
public:
    std::map<std::string, Core::Fs::ByteVector> files;

    Sys::Task<Core::Fs::NameSetPtr> GetNames(Sys::CancellationToken) override
    {
        auto names = std::make_shared<Core::Fs::NameSet>();
        for (const auto& [name, bytes] : files)
            names->Add(name);
        return Sys::Task<Core::Fs::NameSetPtr>::FromResult(std::move(names));
    }

    Sys::Task<Core::Fs::ReadResult> Read(std::string name, Core::Fs::ReadOptions, Sys::CancellationToken) override
    {
        const auto it = files.find(name);
        if (it == files.end())
            return Sys::Task<Core::Fs::ReadResult>::FromException(
                std::make_exception_ptr(Sys::FileNotFoundException("not here: " + name, name)));
        return Sys::Task<Core::Fs::ReadResult>::FromResult(Core::Fs::ReadResult::Of(it->second));
    }

    void Dispose() override {}
    std::string_view TypeName() const noexcept override { return "Fuzz.MemoryHost"; }
};

inline Core::Fs::ReadOptions PlainRead()
{
    return Core::Fs::ReadOptions(Core::Fs::ReadMode::Default, 0, std::nullopt, std::nullopt, 0);
}

// The bytes of a read, or null when it failed with one of the runtime layer's errors.
template <class Driver>
Core::Fs::BytesPtr TryRead(Driver& driver, const std::string& name)
{
    try {
        return driver.Read(name, PlainRead(), {}).GetResult().Bytes;
    } catch (const Sys::Exception&) {
        return nullptr;
    }
}

} // namespace Fuzz
