#pragma once
// The archive driver of one ".fsgz" file on its host (see CompressibleMemoryDataDict.h for the
// format). The archive is read from the host and loaded whole at validation, then kept in memory
// as stored: a compressed entry is decompressed again on every read, so the archive stays small
// and reads never change it. Names the archive does not hold are read from the host, so this
// driver never reports a missing name itself.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Shared/Fs/Runtime/Archives/IDecompressorDriver.h"
#include "Shared/Fs/Runtime/Driver.h"

namespace Core::Fs {

namespace Utils {
class CompressibleMemoryDataDict;
}

class CompressedMemoryDictDriver final : public ValidatingDriver, public IDecompressorDriver {
public:
    // Logs "<host type>; <name>" (Ctor) at Debug.
    CompressedMemoryDictDriver(std::shared_ptr<IDriver> host, std::string name);
    ~CompressedMemoryDictDriver() override;

    // The entry names (loading the archive first when needed).
    Sys::Task<NameSetPtr> GetNames(Sys::CancellationToken token) override;
    // An entry's content, checked against the options' expected hash and size with the path
    // "MemoryDictDriver(<archive>): <entry>"; a NoBytes read checks the entry's length and returns
    // no bytes. Other names go to the host. After the final Dispose: Sys::ObjectDisposedException.
    Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token) override;
    // Releases one reference; the last one drops the loaded archive, then the wrap driver's
    // disposal runs.
    void Dispose() override;
    Sys::Task<NameSetPtr> GetArchiveNames(Sys::CancellationToken token) override;
    // { name }, at once, without loading anything.
    Sys::Task<NameSetPtr> GetHandledHostNames(Sys::CancellationToken token) override;
    std::string_view TypeName() const noexcept override { return "Core.Fs.CompressedMemoryDictDriver"; }

    const std::string& Name() const noexcept { return _name; }

protected:
    Sys::Task<> OnValidate(Sys::CancellationToken token) override;

private:
    struct Loaded {
        std::shared_ptr<Utils::CompressibleMemoryDataDict> _dict;
        NameSetPtr _entries;
    };

    const std::string _name;
    const NameSetPtr _handledHostNames;
    // Reads in flight keep the archive they started with alive past the final disposal.
    std::atomic<std::shared_ptr<const Loaded>> _dict;
    // Only the decompressor that made the driver disposes it, never concurrently.
    std::int32_t _refs = 1;
};

class CompressedMemoryDictFactory final : public IDecompressorDriverFactory {
public:
    // Whether name ends with ".fsgz" (ordinal).
    bool CanHandle(std::string_view name) const override;
    std::optional<std::string> HandledExtension() const override { return ".fsgz"; }
    std::shared_ptr<IDecompressorDriver> Construct(std::shared_ptr<IDriver> host, std::string name) const override;
};

} // namespace Core::Fs
