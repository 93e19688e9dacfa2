#pragma once
// Shows the contents of the archives on its host as plain names. At validation it lists the host
// once, hands every file it recognises by extension to an archive driver of a registered factory,
// and from then on serves reads of archive entries from those drivers and reads of every other
// host file from the host. The archive files themselves disappear from the listing: reading one
// by its own name fails as not found.
//
// An entry name listed by two archives fails the validation with the duplicate-key error; an
// entry named like a plain host file is served by its archive. Each validation starts from empty
// tables, and the archive drivers of a failed attempt are disposed before the failure is passed
// on, so a retry sees every archive afresh.

#include <memory>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Fs/Runtime/Archives/IDecompressorDriver.h"
#include "Shared/Fs/Runtime/Driver.h"

namespace Core::Fs {

class DecompressorDriver final : public ValidatingDriver {
public:
    using Factory = std::shared_ptr<const IDecompressorDriverFactory>;

    // UnGzDriverFactory, UnZipDriverDriverFactory and CompressedMemoryDictFactory, in this order.
    static const std::vector<Factory>& DefaultDecompressorDriverFactories();

    // An empty factory list registers the defaults. Two factories for one extension fail with
    // Sys::Exception "Extension <ext> is already registered in factoryLookups". Logs nothing.
    explicit DecompressorDriver(std::shared_ptr<IDriver> host, std::vector<Factory> factories = {});
    ~DecompressorDriver() override;

    // Every name this driver shows: the host's plain files and the archives' entries, in host
    // order. The same set on every call.
    Sys::Task<NameSetPtr> GetNames(Sys::CancellationToken token) override;
    // An entry from its archive driver, a plain file from the host; anything else (an archive file
    // itself included) fails with Sys::FileNotFoundException "DecompressorDriver: File not found
    // <name>".
    Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token) override;
    // Disposes the archive drivers in creation order and empties the tables, then the wrap
    // driver's disposal. Later calls fail as disposed.
    void Dispose() override;
    std::string_view TypeName() const noexcept override { return "Core.Fs.DecompressorDriver"; }

protected:
    Sys::Task<> OnValidate(Sys::CancellationToken token) override;

private:
    struct ArchiveDriver {
        std::shared_ptr<IDecompressorDriver> archive;
        std::shared_ptr<IDriver> driver;
    };
    // Built whole by one validation and published once; read-only afterwards.
    struct Tables {
        NameSetPtr _names;
        NameSet _nonArchives;
        Sys::Dictionary<std::string, std::shared_ptr<IDriver>> _nameToDriverLookup;
        Sys::Dictionary<std::string, std::shared_ptr<IDriver>> _hostNameToDriverLookup;
        std::vector<ArchiveDriver> _drivers;
    };

    static void DisposeAll(std::vector<ArchiveDriver>& drivers);
    const Factory* FindFactory(std::string_view hostName) const;

    Sys::Dictionary<std::string, Factory> _extensionToDriverLookup;
    std::atomic<std::shared_ptr<Tables>> _tables;
};

} // namespace Core::Fs
