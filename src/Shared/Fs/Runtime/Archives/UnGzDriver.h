#pragma once
// Lets readers ask for a packed file by its plain name: a file published as name + ".gz" on the
// host is served as name, unpacked. One driver covers every ".gz" file of its host. A ".gz" file
// of this file system is raw DEFLATE without a gzip header or trailer; a real gzip file (1F 8B
// first) fails to unpack with Sys::InvalidDataException, as does content that would unpack to more
// than Archives::kMaxDecompressedSize bytes.
//
// A name the host holds unpacked always wins over an unpacked ".gz". The read options given for
// name go unchanged to the host's read of name + ".gz", and their expected hash and size are
// checked against the unpacked content, with the ".gz" name as the path in messages.

#include <atomic>
#include <memory>
#include <string>

#include "Shared/Fs/Runtime/Archives/IDecompressorDriver.h"
#include "Shared/Fs/Runtime/Driver.h"

namespace Core::Fs {

class UnGzDriver final : public ValidatingDriver, public IDecompressorDriver {
public:
    // The name is not used: the driver takes over every ".gz" file of the host.
    explicit UnGzDriver(std::shared_ptr<IDriver> host, std::string name = {});

    // Every host name, with ".gz" removed from those that end with it.
    Sys::Task<NameSetPtr> GetNames(Sys::CancellationToken token) override;
    // The host's name unchanged when the host lists it; else the unpacked name + ".gz". A name in
    // neither form fails with Sys::FileNotFoundException "UnGzDriver: file not found <name>"; a
    // packed file the host returns as null or empty fails with Sys::Exception ("Driver <host>
    // returned null buffer <name>", "Buffer is empty <name>"). A NoBytes read reads the packed
    // file with NoBytes and unpacks nothing.
    Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token) override;
    // The handled host names without their ".gz". An unpacked name that is not a safe relative
    // name (a host file "...gz") fails the validation with Sys::InvalidDataException.
    Sys::Task<NameSetPtr> GetArchiveNames(Sys::CancellationToken token) override;
    // The host names ending with ".gz".
    Sys::Task<NameSetPtr> GetHandledHostNames(Sys::CancellationToken token) override;
    std::string_view TypeName() const noexcept override { return "Core.Fs.UnGzDriver"; }

protected:
    Sys::Task<> OnValidate(Sys::CancellationToken token) override;

private:
    // Published together, complete, by one validation.
    struct Sets {
        NameSetPtr _hostNames;
        NameSetPtr _handledHostNames;
        NameSetPtr _archiveNames;
        NameSetPtr _allNames;
    };

    std::atomic<std::shared_ptr<const Sets>> _sets;
};

class UnGzDriverFactory final : public IDecompressorDriverFactory {
public:
    // Whether name ends with ".gz" (ordinal, so "d.GZ" is no archive).
    bool CanHandle(std::string_view name) const override;
    std::optional<std::string> HandledExtension() const override { return ".gz"; }
    // A new UnGzDriver over host; the name is not used.
    std::shared_ptr<IDecompressorDriver> Construct(std::shared_ptr<IDriver> host, std::string name) const override;
};

} // namespace Core::Fs
