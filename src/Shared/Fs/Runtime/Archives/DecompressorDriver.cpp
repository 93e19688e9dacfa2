/*
 * Splits the host's files into plain ones and archives, and routes each read through lookups built
 * during validation. The constructor settles which extension belongs to which factory. OnValidate
 * asks those factories for archive drivers, gathers their entry names into a new Tables object and
 * publishes it with one atomic store. GetNames and Read then work from their own shared pointer to
 * that object, so a disposal in between does not take the lookups away from them. The tables also
 * own the archive drivers, which DisposeAll ends after a failed validation or on Dispose.
 */
#include "Shared/Fs/Runtime/Archives/DecompressorDriver.h"

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Fs/Runtime/Archives/ArchiveLimits.h"
#include "Shared/Fs/Runtime/Archives/CompressedMemoryDictDriver.h"
#include "Shared/Fs/Runtime/Archives/UnGzDriver.h"
#include "Shared/Fs/Runtime/Archives/UnZipDriver.h"
#include "Shared/Fs/Runtime/FsLogger.h"

namespace Core::Fs {

namespace {

// The part of the last path segment from its last dot on, dot included; empty when there is none.
std::string_view ExtensionOf(std::string_view name) noexcept
{
    // Cutting at the last slash first keeps a dot in a folder name from counting: "a.b/c" leaves
    // "c" and gives nothing, while "x/data.tar.gz" gives ".gz".
    const auto slash = name.rfind('/');
    const std::string_view segment = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const auto dot = segment.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : segment.substr(dot);
}

} // namespace

const std::vector<DecompressorDriver::Factory>& DecompressorDriver::DefaultDecompressorDriverFactories()
{
    // Built on the first call and kept for the rest of the program, so the constructor can hold a
    // reference to it instead of a copy.
    static const std::vector<Factory> factories{std::make_shared<UnGzDriverFactory>(),
                                                std::make_shared<UnZipDriverDriverFactory>(),
                                                std::make_shared<CompressedMemoryDictFactory>()};
    return factories;
}

DecompressorDriver::DecompressorDriver(std::shared_ptr<IDriver> host, std::vector<Factory> factories)
    : ValidatingDriver(std::move(host))
{
    const std::vector<Factory>& registered = factories.empty() ? DefaultDecompressorDriverFactories() : factories;
    for (const auto& factory : registered) {
        SYS_ASSERT(factory, "a decompressor factory list holds no empty entries");
        std::optional<std::string> extension = factory->HandledExtension();
        if (!extension)
            continue;
        // Lookup keys carry the leading dot because ExtensionOf returns it: "gz" is stored as
        // ".gz". An empty extension becomes ".", which matches names that end in a dot.
        if (extension->empty() || extension->front() != '.')
            extension->insert(extension->begin(), '.');
        // Compared after the dot is added, so "zip" and ".zip" count as the same extension.
        if (_extensionToDriverLookup.ContainsKey(*extension))
            throw Sys::Exception("Extension " + *extension + " is already registered in factoryLookups");
        _extensionToDriverLookup.Add(std::move(*extension), factory);
    }
}

DecompressorDriver::~DecompressorDriver() = default;

// The result points into _extensionToDriverLookup and is good only until Dispose clears it. Null
// means that no factory is registered for the extension, or that the name has none.
const DecompressorDriver::Factory* DecompressorDriver::FindFactory(std::string_view hostName) const
{
    const std::string_view extension = ExtensionOf(hostName);
    if (extension.empty())
        return nullptr;
    return _extensionToDriverLookup.Find(std::string(extension));
}

// Clearing the list makes a second call do nothing. The driver objects may live on after disposal,
// since the name lookups in the same tables still share them.
void DecompressorDriver::DisposeAll(std::vector<ArchiveDriver>& drivers)
{
    for (auto& archive : drivers)
        archive.driver->Dispose();
    drivers.clear();
}

Sys::Task<NameSetPtr> DecompressorDriver::GetNames(Sys::CancellationToken token)
{
    const auto tables = co_await Validated(_tables, std::move(token));
    co_return tables->_names;
}

Sys::Task<ReadResult> DecompressorDriver::Read(std::string name, ReadOptions options, Sys::CancellationToken token)
{
    const auto tables = co_await Validated(_tables, token);
    // Entries are looked up before plain files, and this order is what gives an archive entry
    // precedence over a host file of the same name.
    if (const auto* driver = tables->_nameToDriverLookup.Find(name)) {
        const std::shared_ptr<IDriver> archive = *driver;
        co_return co_await archive->Read(std::move(name), std::move(options), std::move(token));
    }
    // Only names recorded as plain reach the host. Passing on whatever is left would hand out an
    // archive's packed bytes under its own name.
    if (tables->_nonArchives.Contains(name))
        co_return co_await Host()->Read(std::move(name), std::move(options), std::move(token));
    FsLogger::ReadError(this, DriverReadEvent::NotFound, name, options, std::nullopt);
    throw Sys::FileNotFoundException("DecompressorDriver: File not found " + name, name);
}

Sys::Task<> DecompressorDriver::OnValidate(Sys::CancellationToken token)
{
    ThrowIfDisposed();
    const NameSetPtr hostNames = co_await Host()->GetNames(token);

    auto tables = std::make_shared<Tables>();
    auto names = std::make_shared<NameSet>();
    // Holds the failure of any step in the loop, a cancelled await included. The tables are still
    // private to this call at that point, so no read can be using the drivers disposed below.
    std::exception_ptr failure;
    try {
        for (const std::string& hostName : *hostNames) {
            // One driver may take over several host files. With "a.gz" and "b.gz", the driver made
            // for "a.gz" reports both as handled, so "b.gz" is skipped here; a second driver would
            // list the same entries again and fail on the duplicate.
            if (tables->_hostNameToDriverLookup.ContainsKey(hostName))
                continue;
            const Factory* factory = FindFactory(hostName);
            // A matching extension is not enough: a factory can still decline the name, and the
            // file is then listed as a plain one.
            if (factory == nullptr || !(*factory)->CanHandle(hostName)) {
                tables->_nonArchives.Add(hostName);
                names->Add(hostName);
                continue;
            }

            ArchiveDriver made;
            made.archive = (*factory)->Construct(Host(), hostName);
            made.driver = std::dynamic_pointer_cast<IDriver>(made.archive);
            const auto wrap = std::dynamic_pointer_cast<IWrapDriver>(made.archive);
            SYS_ASSERT(made.driver && wrap, "an archive driver is a driver and a wrap driver");
            // The host is shared by every archive driver and this one: none of them may dispose it.
            wrap->SetOwner(false);
            // Recorded before the first await on the driver, so that a failure while listing its
            // entries still gets it disposed.
            tables->_drivers.push_back(made);

            const NameSetPtr archiveNames = co_await made.archive->GetArchiveNames(token);
            const std::string archiveText =
                std::string(ShortTypeName(made.driver->TypeName())) + " for " + Archives::PrintableName(hostName);
            for (const std::string& entry : *archiveNames) {
                // A foreign factory's driver is held to the same rule as the built-in ones.
                Archives::ThrowIfUnsafeEntryName(archiveText, entry);
                tables->_nameToDriverLookup.Add(entry, made.driver);
                names->Add(entry);
            }
            const NameSetPtr handled = co_await made.archive->GetHandledHostNames(token);
            // Only the presence of a key matters here, for the skip at the top of the loop.
            for (const std::string& handledName : *handled)
                tables->_hostNameToDriverLookup.Set(handledName, made.driver);

            const std::string_view shortName = ShortTypeName(made.driver->TypeName());
            if (handled->Count() > 0)
                FsLogger::Debug(this, DriverEvent::Validate,
                                Sys::Format("Constructing driver {0}, total files:{1}, handled host files:{2}",
                                           shortName, archiveNames->Count(), handled->Count()));
            else
                FsLogger::Debug(this, DriverEvent::Validate,
                                Sys::Format("Constructing driver {0} for {1}, total files:{2}", shortName, hostName,
                                           archiveNames->Count()));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        DisposeAll(tables->_drivers);
        std::rethrow_exception(failure);
    }
    // Dispose may have run while this call was suspended, and it would have found no tables to
    // take. The new drivers are therefore disposed here rather than published.
    if (IsDisposed()) {
        DisposeAll(tables->_drivers);
        throw Sys::ObjectDisposedException(std::string(TypeName()));
    }
    tables->_names = std::move(names);
    // Stored last with release order, so a reader that acquires the pointer sees the names and
    // lookups complete.
    _tables.store(std::move(tables), std::memory_order_release);
}

void DecompressorDriver::Dispose()
{
    // Reads still in flight keep the tables they started with; the lookups go with the last of
    // them rather than being emptied under their feet.
    if (auto tables = _tables.exchange(nullptr, std::memory_order_acq_rel))
        DisposeAll(tables->_drivers);
    _extensionToDriverLookup.Clear();
    ValidatingDriver::Dispose();
}

} // namespace Core::Fs
