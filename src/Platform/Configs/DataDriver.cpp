/*
 * Builds the stacks of file-system drivers through which configs and bundles are read, and keeps
 * the process-wide state they share. A source that is an existing directory gets a plain local
 * driver; other sources get a layered stack over either a remote host with a disk cache or a
 * directly deployed folder. Layered stacks are recorded so that their requests can be cancelled
 * together later. The persistent-data path must be set before a layered stack is created, because
 * the cache folder is derived from it. The remaining functions split, check and normalise paths.
 */
#include "Platform/Configs/DataDriver.h"

#include <mutex>
#include <utility>

#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Collation.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Base/Sys/Tasks/Tasks.h"
#include "Shared/Fs/Runtime/Archives/DecompressorDriver.h"
#include "Shared/Fs/Runtime/CacheDriver.h"
#include "Shared/Fs/Runtime/LayersDriver.h"
#include "Shared/Fs/Runtime/LocalDriver.h"
#include "Shared/Fs/Runtime/PackagedFileReader.h"
#include "Shared/Fs/Runtime/RequestCancellationDriver.h"
#include "Shared/Fs/Runtime/StreamingAssetsDriver.h"
#include "Shared/Fs/Runtime/TagDriver.h"
#include "Shared/Fs/Runtime/Net/Http/Uri.h"
#include "Shared/Fs/Runtime/Net/RemoteDriver.h"
#include "Shared/Fs/Runtime/Queue/PriorityQueueDriver.h"
#include "Shared/Fs/Runtime/Queue/PriorityQueueManager.h"

namespace Platform::Configs {

namespace {

// The mutex guards all the other members. It is not recursive, so code that holds it must not call
// a DataDriver function that locks it again.
struct State {
    std::mutex lock;
    std::string defaultDataHost;
    // Optional, so that a path not yet set can be told from an empty one.
    std::optional<std::string> persistentDataPath;
    // Strong references: a registered driver stays alive until TerminateQueues empties the list.
    std::vector<std::shared_ptr<Core::Fs::RequestCancellationDriver>> cancellationDrivers;
    std::shared_ptr<Core::Fs::PriorityQueueManager> remoteQueueManager;
};

State& Shared()
{
    // Created on first use; the language guarantees a single initialisation even when several
    // threads arrive at once.
    static State state;
    return state;
}

// Empty text counts as blank, since the loop then finds nothing to object to.
bool IsBlankText(std::string_view text) noexcept
{
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f')
            return false;
    return true;
}

// The wrap drivers of a stack own their hosts, so disposing the top driver releases the stack as
// far as each driver's own rules go.
template <class D>
std::shared_ptr<D> Owning(std::shared_ptr<D> driver)
{
    driver->SetOwner(true);
    return driver;
}

} // namespace

std::string DataDriver::DefaultDataHost()
{
    auto& state = Shared();
    std::lock_guard lock(state.lock);
    return state.defaultDataHost;
}

void DataDriver::SetDefaultDataHost(std::string host)
{
    auto& state = Shared();
    std::lock_guard lock(state.lock);
    state.defaultDataHost = std::move(host);
}

std::string DataDriver::PersistentDataPath()
{
    auto& state = Shared();
    std::lock_guard lock(state.lock);
    if (!state.persistentDataPath)
        throw Sys::InvalidOperationException("DataDriver: the persistent-data folder is not set");
    return *state.persistentDataPath;
}

void DataDriver::SetPersistentDataPath(std::string path)
{
    auto& state = Shared();
    std::lock_guard lock(state.lock);
    state.persistentDataPath = std::move(path);
}

// Created on the first remote stack and then shared by all of them, so the request limits apply
// across stacks and not to each one. Creation happens under the lock, so two threads cannot end up
// with different managers.
std::shared_ptr<Core::Fs::PriorityQueueManager> DataDriver::RemoteQueueManager()
{
    auto& state = Shared();
    std::lock_guard lock(state.lock);
    if (!state.remoteQueueManager)
        state.remoteQueueManager = std::make_shared<Core::Fs::PriorityQueueManager>(
            MaxConcurrentRemoteRequests, MaxConcurrentRemotePreloadRequests, BackgroundTaskPriority, true, true);
    return state.remoteQueueManager;
}

// Returns a copy, so the caller can go through it without the lock and is not affected by later
// changes to the list.
std::vector<std::shared_ptr<Core::Fs::RequestCancellationDriver>> DataDriver::CancellationDrivers()
{
    auto& state = Shared();
    std::lock_guard lock(state.lock);
    return state.cancellationDrivers;
}

DataDriver::Stack DataDriver::CreateForConfigs(std::string_view url) { return Create(ConfigsRoot, url); }

DataDriver::Stack DataDriver::CreateForBundles(std::string_view url) { return Create(BundlesRoot, url); }

DataDriver::Stack DataDriver::Create(std::string_view root, std::string_view url)
{
    const std::string hostPath = "(" + std::string(root) + "): " + std::string(url);
    Core::Log::Message(hostPath);

    // A plain directory has no tag driver, hence the null, and is not registered for cancellation.
    if (Sys::Directory::Exists(url))
        return {std::make_shared<Core::Fs::LocalDriver>(url), nullptr};

    // Throws when the persistent-data path is not set, and does so for deployed folders too, which
    // need the cache path for the check below.
    const std::string cacheDir = CacheDir(root);
    auto split = ParsePath(url);

    std::shared_ptr<Core::Fs::IDriver> layer;
    std::shared_ptr<Core::Fs::ICacheCleaner> cacheCleaner;
    if (split.BaseAddress) {
        auto remote = std::make_shared<Core::Fs::RemoteDriver>(*split.BaseAddress);
        auto queued = Owning(std::make_shared<Core::Fs::RemotePriorityQueueDriver>(remote, RemoteQueueManager()));
        auto cache = std::make_shared<Core::Fs::CacheDriver>(queued, cacheDir);
        std::vector<std::shared_ptr<Core::Fs::IDriver>> layers;
        // The embedded layer is optional, and HasEmbeddedData must be asked first because
        // EmbeddedDir throws without a packaged-file reader.
        if (HasEmbeddedData())
            layers.push_back(Core::Fs::DriverExtensions::RootDriver(EmbeddedDir(root)));
        layer = Owning(std::make_shared<Core::Fs::LayersDriver>(cache, std::move(layers)));
        // Moved only after LayersDriver has received its own pointer; moving earlier would hand
        // that driver a null.
        cacheCleaner = std::move(cache);
    } else {
        // The last two parts of the path form the tag path and what precedes them is the host. For
        // "/data/game/v1/abc" the host is "/data/game".
        const std::string host = Sys::Path::GetDirectoryName(Sys::Path::GetDirectoryName(url));
        // Besides a blank or absent host, this refuses one that is the cache folder itself, so
        // cached files are not taken for a deployment.
        if (IsBlankText(host) || !Sys::Directory::Exists(host) || std::string_view(host).ends_with(cacheDir))
            throw Sys::ArgumentException("DataDriver: cannot find directly deployed data (or pointing to a cache): " +
                                        std::string(url) + " host=" + host);
        // ParsePath left the whole url in TagPath, so it is replaced here. With the 10-character
        // host "/data/game", the text from position 11 is "v1/abc". The min keeps substr from
        // throwing when the url is shorter than that.
        split.TagPath = std::string(url.substr(std::min(url.size(), host.size() + 1)));
        layer = Core::Fs::DriverExtensions::RootDriver(host);
    }

    // From here up both branches are the same. The cleaner is null for a deployed folder, which
    // has no cache. Each driver wraps the one before, which leaves cancellation outermost.
    auto tag = Owning(std::make_shared<Core::Fs::TagDriver>(layer, split.TagPath, std::move(cacheCleaner)));
    auto decompressor = Owning(std::make_shared<Core::Fs::DecompressorDriver>(tag));
    auto cancellation = Owning(std::make_shared<Core::Fs::RequestCancellationDriver>(decompressor, hostPath));

    auto& state = Shared();
    {
        std::lock_guard lock(state.lock);
        // Copied, not moved, because the same driver is also returned to the caller.
        state.cancellationDrivers.push_back(cancellation);
    }
    return {std::move(cancellation), std::move(tag)};
}

// Each recorded driver is cancelled by one call only, since the list is emptied first; a second
// call finds just the stacks created in between. The remote queue manager is kept, so later stacks
// reuse it.
void DataDriver::TerminateQueues()
{
    Core::Log::Message("terminating queues");
    auto& state = Shared();
    std::vector<std::shared_ptr<Core::Fs::RequestCancellationDriver>> drivers;
    {
        std::lock_guard lock(state.lock);
        // Swapping takes the list out in one step, so a continuation that creates a new stack can
        // register it without blocking on the lock or disturbing the loop.
        drivers.swap(state.cancellationDrivers);
    }
    // Outside the lock: cancelling runs the cancelled reads' continuations. One stack whose
    // cancellation fails does not keep the others running.
    std::exception_ptr failure;
    for (const auto& driver : drivers) {
        try {
            driver->CancelAllRequestsAndTerminate();
        } catch (...) {
            // Only the first failure is kept and rethrown after the loop; later ones are dropped.
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Deletes the cache of every root, as CacheDir is called without one. Failures, including an unset
// persistent-data path, are logged and do not reach the caller.
void DataDriver::RemoveCachedData()
{
    try {
        const std::string folder = CacheDir();
        const bool exists = Sys::Directory::Exists(folder);
        Core::Log::Message(folder + " (exists=" + (exists ? "True" : "False") + ")");
        if (exists)
            Sys::Directory::Delete(folder, true);
    } catch (...) {
        Core::Log::Error(std::current_exception());
    }
}

std::string DataDriver::CacheDir(std::optional<std::string_view> root)
{
    std::string folder = PersistentDataPath() + "/" + std::string(CacheBaseDir);
    if (root)
        folder += "/" + std::string(*root);
    return folder;
}

bool DataDriver::HasEmbeddedData() { return Core::Fs::PackagedFiles::Reader() != nullptr; }

std::string DataDriver::EmbeddedDir(std::string_view root)
{
    const auto reader = Core::Fs::PackagedFiles::Reader();
    if (!reader)
        throw Sys::InvalidOperationException("DataDriver: the packaged-files folder is not set");
    return reader->PackedAssetsPath() + "/" + std::string(root);
}

// Splits a url into a base address and a tag path. No base address means the source is local: text
// that does not parse as a URI and "file" URIs both come back whole, and Create then takes the
// deployed-folder branch.
DataDriver::SourcePath DataDriver::ParsePath(std::string_view url)
{
    std::optional<Core::Net::Http::Uri> uri;
    try {
        uri.emplace(url);
    } catch (const std::exception&) {
        return {std::nullopt, std::string(url)};
    }
    if (Sys::EqualsOrdinalIgnoreCase(uri->Scheme(), "file"))
        return {std::nullopt, std::string(url)};

    // The path's segments as the runtime's address type gives them: "/", then each part with
    // its trailing slash. The tag path is the last two.
    const std::string& path = uri->AbsolutePath();
    std::vector<std::string_view> segments;
    // Each segment includes its slash, so start moves on every time. The path "/cdn/v1/abc" yields
    // "/", "cdn/", "v1/" and "abc", and the tag path becomes "v1/abc".
    for (std::size_t start = 0; start < path.size();) {
        const auto slash = path.find('/', start);
        const auto end = slash == std::string::npos ? path.size() : slash + 1;
        segments.push_back(std::string_view(path).substr(start, end - start));
        start = end;
    }
    std::string tagPath;
    // With fewer than two segments the start is 0, which also avoids unsigned wrap-around in the
    // subtraction.
    for (std::size_t i = segments.size() >= 2 ? segments.size() - 2 : 0; i < segments.size(); ++i)
        tagPath += segments[i];

    std::string base = uri->ToString();
    // The query must go first, because the tag path is then cut from the end by length alone. A
    // base ending in "/cdn/v1/abc" loses 6 characters and ends in "/cdn/".
    if (!uri->Query().empty() && std::string_view(base).ends_with(uri->Query()))
        base.resize(base.size() - uri->Query().size());
    base.resize(base.size() - std::min(base.size(), tagPath.size()));
    return {std::move(base), std::move(tagPath)};
}

std::string DataDriver::FixPathSeparator(std::string_view path)
{
    std::string fixed(path);
    if constexpr (Sys::Path::DirectorySeparatorChar != '/') {
        for (auto& c : fixed)
            if (c == Sys::Path::DirectorySeparatorChar)
                c = '/';
    }
    return fixed;
}

// An existing path becomes absolute with forward slashes. A missing one throws if it starts with a
// dot form such as "../data"; anything else, a url for instance, is returned unchanged.
std::string DataDriver::NormalizePath(std::string_view path)
{
    std::string result;
    if (IsLocal(path)) {
        result = FixPathSeparator(Sys::Path::GetFullPath(path));
    } else if (IsRelativePath(path)) {
        const std::string fullPath = FixPathSeparator(Sys::Path::GetFullPath(path));
        throw Sys::FileNotFoundException("DataDriver: File or directory not found " + fullPath, std::string(path));
    } else {
        result = std::string(path);
    }
    // Logs only real rewrites: "data/x" made absolute still ends with "data/x" and stays quiet,
    // while "./x" does not.
    if (!std::string_view(result).ends_with(path))
        Core::Log::Message(std::string(path) + " -> " + result);
    return result;
}

bool DataDriver::IsLocal(std::string_view dataPath) { return Sys::Directory::Exists(dataPath) || Sys::File::Exists(dataPath); }

// True only for one or two leading dots followed by a slash or backslash. "../a" stops at two dots
// and finds the slash; ".hidden" finds a letter, ".." has nothing left and ".../a" finds a third
// dot, so these are false.
bool DataDriver::IsRelativePath(std::string_view path) noexcept
{
    std::size_t dots = 0;
    while (dots < path.size() && dots < 2 && path[dots] == '.')
        ++dots;
    return dots > 0 && dots < path.size() && (path[dots] == '/' || path[dots] == '\\');
}

// Logs how many names the embedded configs folder holds and then each name. A null result counts
// as 0. EmbeddedDir throws if no packaged-file reader is set.
Sys::Task<> DataDriver::TstStreamingAssets()
{
    auto driver = Core::Fs::DriverExtensions::RootDriver(EmbeddedDir(ConfigsRoot));
    const auto names = co_await driver->GetNames(Sys::CancellationToken::None());
    Core::Log::Message("[" + std::to_string(names ? names->Count() : 0) + "]");
    if (names)
        for (const auto& name : *names)
            Core::Log::Message(name);
    driver->Dispose();
}

} // namespace Platform::Configs
