#pragma once
// Builds the content-file-system driver stack through which a static data set ("data") or asset
// bundles ("bd") are read. Sets are published as tags of the tag store: a tag path ("tag/latest"
// or "tag/" + 40 hex digits) below a base address names a build whose item list is then read. A
// source is one of:
//
// - a plain local folder: a local driver over it, nothing else;
// - a remote address ending in a tag path ("https://host/data/tag/latest"): the download at the
//   bottom, then the shared download queue, the disk cache below the persistent-data folder, the
//   files packed with the application in front of the cache, the tag store, archive unpacking and
//   a cancellation driver on top;
// - a tag path inside a folder deployed with the data ("<folder>/tag/latest"): the tag store over
//   that folder, archive unpacking and the cancellation driver.
//
// Every stack with a tag store is registered so that TerminateQueues can cancel all their reads at
// once. A stack belongs to its caller (disposing the top driver releases what the drivers own);
// termination only cancels reads. All remote sources share one download queue: at most 4 reads at
// a time, at most 1 of them background (priority 128 or above).
//
// The folders come from settings the application sets at start: the persistent-data folder
// (SetPersistentDataPath) and the packaged-files folder of the content file system
// (Core::Fs::PackagedFiles). Without a packaged-files folder a remote stack has no packaged layer.
//
// Building, terminating and the settings are meant for one thread (start-up); a lock keeps the
// registry whole should two threads meet. Reads through built stacks may run concurrently.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/Sys/Tasks/TasksFwd.h"

namespace Core::Fs {
class IDriver;
class PriorityQueueManager;
class RequestCancellationDriver;
class TagDriver;
} // namespace Core::Fs

namespace Platform::Configs {

class DataDriver {
public:
    DataDriver() = delete;

    // Root name of static data sources.
    static constexpr std::string_view ConfigsRoot = "data";
    // Root name of asset-bundle sources.
    static constexpr std::string_view BundlesRoot = "bd";
    static constexpr std::string_view CacheBaseDir = ".cache";
    static constexpr std::int32_t MaxConcurrentRemoteRequests = 4;
    static constexpr std::int32_t MaxConcurrentRemotePreloadRequests = 1;
    // Reads at this priority or above count as background reads of the shared queue.
    static constexpr std::int32_t BackgroundTaskPriority = 128;

    // The driver to read from, and the tag store inside it (none for a plain folder).
    struct Stack {
        std::shared_ptr<Core::Fs::IDriver> Driver;
        std::shared_ptr<Core::Fs::TagDriver> Tag;
    };

    // A source address split into the base address of a remote source (none for anything else)
    // and its tag path (the whole input when there is no base address).
    struct SourcePath {
        std::optional<std::string> BaseAddress;
        std::string TagPath;
    };

    // The default remote data host, a setting ("" until set).
    static std::string DefaultDataHost();
    static void SetDefaultDataHost(std::string host);
    // The persistent-data folder; Sys::InvalidOperationException while none is set.
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(std::string path);

    static Stack CreateForConfigs(std::string_view url);
    static Stack CreateForBundles(std::string_view url);
    // Logs "(" + root + "): " + url, then builds the stack for the source. A deployed tag path
    // whose folder is missing or lies in the cache is Sys::ArgumentException "DataDriver: cannot
    // find directly deployed data (or pointing to a cache): <url> host=<host>"; a tag path the tag
    // store refuses is its Sys::ArgumentException. Nothing is registered on a failure.
    static Stack Create(std::string_view root, std::string_view url);
    // Logs "terminating queues", cancels every registered stack's reads (refusing later ones) in
    // creation order and empties the registry. The shared queue stays. Should a cancellation fail
    // (a cancelled read's callback throwing), the other stacks are still terminated and the first
    // failure is passed on afterwards.
    static void TerminateQueues();
    // Deletes the disk cache with everything below it, after logging "<folder> (exists=True|False)".
    // A failure is logged as an Error and not passed on.
    static void RemoveCachedData();

    // The persistent-data folder + "/.cache", and + "/" + root when a root is given.
    static std::string CacheDir(std::optional<std::string_view> root = std::nullopt);
    // The packaged-files folder + "/" + root; Sys::InvalidOperationException when no packaged-files
    // folder is set.
    static std::string EmbeddedDir(std::string_view root);
    // Whether a packaged-files folder is set.
    static bool HasEmbeddedData();

    // A remote address ending in ".../tag/latest" gives ("<address up to and including the slash
    // before the tag path>", "tag/latest"); anything that is no remote address (a file path, a
    // file address) gives (none, url).
    static SourcePath ParsePath(std::string_view url);
    // Paths already use "/" on this platform: unchanged.
    static std::string FixPathSeparator(std::string_view path);
    // An existing folder or file: its full path. A missing relative path ("./x", "../x", ".\x"):
    // Sys::FileNotFoundException "DataDriver: File or directory not found <full path>" carrying the
    // path. Anything else: unchanged. A result that does not end with the input is logged as
    // "<path> -> <result>".
    static std::string NormalizePath(std::string_view path);
    // A folder or a file exists there.
    static bool IsLocal(std::string_view dataPath);
    // The path begins with one or two dots and a slash or a backslash.
    static bool IsRelativePath(std::string_view path) noexcept;

    // A diagnostic listing of the packaged "data" folder: logs "[<count>]" and then each name. It
    // runs without being awaited by anyone in particular; its failures stay in the task.
    static Sys::Task<> TstStreamingAssets();

    // The registered cancellation drivers, in creation order.
    static std::vector<std::shared_ptr<Core::Fs::RequestCancellationDriver>> CancellationDrivers();
    // The download queue shared by every remote source, made on first use.
    static std::shared_ptr<Core::Fs::PriorityQueueManager> RemoteQueueManager();
};

} // namespace Platform::Configs
