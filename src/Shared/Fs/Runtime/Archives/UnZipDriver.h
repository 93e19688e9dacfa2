#pragma once
// Presents the file entries of one zip archive on its host as plain names (directory entries are
// left out). The archive is read from the host whole on first use, kept in memory while the
// driver lives and parsed by the zip reader; names that are not entries go to the host, so the
// archive itself can still be read by its own name.
//
// The archive comes from outside: an entry whose name is not a safe relative name, or whose
// recorded size exceeds Archives::kMaxDecompressedSize, fails the validation with
// Sys::InvalidDataException naming the archive and the entry. An entry's buffer grows with the
// bytes actually inflated, up to the recorded size: content longer than recorded fails the copy
// (Sys::NotSupportedException "Memory stream is not expandable.") and shorter content fails as
// invalid data, and a header that claims far more than the entry holds costs no memory. Reads may run concurrently: each uses an archive handle of its own over the one
// copy of the archive bytes.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Shared/Fs/Runtime/Archives/IDecompressorDriver.h"
#include "Shared/Fs/Runtime/Driver.h"

namespace Core::Fs {

class UnZipDriver final : public ValidatingDriver, public IDecompressorDriver {
public:
    // Logs "<host type>; <name>" (Ctor) at Debug.
    UnZipDriver(std::shared_ptr<IDriver> host, std::string name);
    ~UnZipDriver() override;

    // The file entries' names exactly as stored, in archive order (loading the archive first when
    // needed). An entry name stored twice is served from its first entry.
    Sys::Task<NameSetPtr> GetNames(Sys::CancellationToken token) override;
    // An entry's content, checked against the options' expected hash and size with the path
    // "ZipDriver(<archive>): <entry>". A NoBytes read without an expected hash opens nothing and
    // reports the recorded size. Other names go to the host. After the final Dispose:
    // Sys::ObjectDisposedException.
    Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token) override;
    // Releases one reference; the last one closes the archive (once), then the wrap driver's
    // disposal runs.
    void Dispose() override;
    Sys::Task<NameSetPtr> GetArchiveNames(Sys::CancellationToken token) override;
    // { name }, at once, without loading anything.
    Sys::Task<NameSetPtr> GetHandledHostNames(Sys::CancellationToken token) override;
    std::string_view TypeName() const noexcept override { return "Core.Fs.UnZipDriver"; }

    const std::string& Name() const noexcept { return _name; }

protected:
    Sys::Task<> OnValidate(Sys::CancellationToken token) override;

private:
    struct Archive;

    const std::string _name;
    const NameSetPtr _handledHostNames;
    // Published once by validation, entry set included; reads in flight keep it alive past the
    // final disposal.
    std::atomic<std::shared_ptr<Archive>> _zip;
    // Only the decompressor that made the driver disposes it, never concurrently.
    std::int32_t _refs = 1;
};

class UnZipDriverDriverFactory final : public IDecompressorDriverFactory {
public:
    // Whether name ends with ".zip" (ordinal).
    bool CanHandle(std::string_view name) const override;
    std::optional<std::string> HandledExtension() const override { return ".zip"; }
    std::shared_ptr<IDecompressorDriver> Construct(std::shared_ptr<IDriver> host, std::string name) const override;
};

} // namespace Core::Fs
