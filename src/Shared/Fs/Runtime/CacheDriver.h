#pragma once
// A disk cache in front of a host driver. A read is served from the cache folder when the file is
// there; otherwise the host is read while its bytes stream into a temporary file under ".tmp",
// which is moved to its place once the read has completed, been checked, flushed and closed. A
// cached file is therefore always complete as far as the host's checks went.
//
// Concurrent misses of one name are de-duplicated by priority: the first reader that downloads
// registers itself as the name's writer, and later readers of equal or lower urgency wait for it
// and then read the cached file. A more urgent reader (smaller priority number) never waits behind
// a less urgent one: it downloads in parallel, and whichever publishes second finds the file
// already there (the move never replaces a file) and reads the published one instead. Waiting
// readers resume by a post (to their own context, or the worker pool), never inside the writer's
// call that releases them.
//
// Failures: a broken cached file is deleted and fetched again; a failing download is logged and
// retried once as a plain host read without caching; a failing publish still returns the content.
// Cancellation always propagates, after the temporary file is deleted and waiting readers are
// released. Names are checked before they reach the disk (LocalDriver::GetPath).
//
// The host normally forwards what it fetches into the options' write stream (the remote driver
// does). A host that does not (a local folder) returns the bytes only; they are then written to
// the temporary file from the result, so such a host can be cached too.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Fs/Runtime/CacheDriverTypes.h"
#include "Shared/Fs/Runtime/LocalDriver.h"

namespace Core::Fs {

class CacheDriver : public LocalDriver, public ICacheCleaner {
public:
    class ScopedLocker;

    // The per-name writer registry: an entry means a reader is writing that name into the cache,
    // and its signal completes when that reader is done. Safe to use from any thread.
    class ScopedPriorityDeduplicator {
    public:
        // Waits while a writer of the same name that is at least as urgent is registered (once:
        // the registry is not consulted again after the wait), then returns a new locker that is
        // not yet a writer. driver names the cache in the log lines.
        Sys::Task<std::shared_ptr<ScopedLocker>> GetLocker(const IDriver* driver, std::string name,
                                                          std::int32_t priority, std::int32_t requestId);
        // Adds (priority, signal) when the name has no entry; replaces an entry only with a more
        // urgent one.
        void AddWriteLocker(const std::string& name, std::int32_t priority, const Sys::TaskCompletionSource<bool>& signal);
        // Removes the name's entry, whoever registered it.
        void RemoveRequest(const std::string& name);
        // The priority of the name's registered writer, if any.
        std::optional<std::int32_t> RegisteredPriority(const std::string& name) const;

    private:
        struct Request {
            std::int32_t priority;
            Sys::TaskCompletionSource<bool> signal;
        };
        std::optional<Request> Find(const std::string& name) const;

        mutable std::mutex _lock;
        std::unordered_map<std::string, Request> _deduplicateRequest;
    };

    // One read's claim on a name. Used by the one read that owns it; disposed when the read ends.
    class ScopedLocker {
    public:
        ScopedLocker(std::string name, std::int32_t priority, ScopedPriorityDeduplicator& deduplicator);
        ~ScopedLocker() { Dispose(); }
        ScopedLocker(const ScopedLocker&) = delete;
        ScopedLocker& operator=(const ScopedLocker&) = delete;

        // Registers this locker as the writer of its name; a second call does nothing. After
        // Dispose: Sys::InvalidOperationException "Locker was already finalized".
        void SetWriteLock();
        // Gives up the writer role (removing the name's entry) and releases every reader waiting
        // on this locker's signal. Idempotent.
        void Dispose();

        bool HasWriteLocker() const noexcept { return hasWriteLocker; }
        bool WasFinalized() const noexcept { return wasFinalized; }

    private:
        std::optional<Sys::TaskCompletionSource<bool>> tcs;
        std::string name_;
        std::int32_t priority_;
        ScopedPriorityDeduplicator* deduplicator_;
        bool wasFinalized = false;
        bool hasWriteLocker = false;
    };

    // The local driver over root; the host is the source of missing files.
    CacheDriver(std::shared_ptr<IDriver> host, std::string_view root);

    Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token) override;
    // Deletes every file under Root (temporary files included) except those named.
    void CleanupCache(const std::vector<std::string>& doNotRemoveNames) override;
    // Deletes one cached file: true when it is gone (or was never there). A failure, including an
    // unsafe name, gives false and is logged at Error when logError is set.
    bool Clean(std::string_view name, bool logError);
    // Disposes the host (always: the cache owns it). Later reads fail as disposed.
    void Dispose() override;
    std::string_view TypeName() const noexcept override { return "Core.Fs.CacheDriver"; }

    // The "/"-separated relative path in the platform's form (unchanged here).
    static std::string FixPathSeparator(std::string_view path);

    const std::shared_ptr<IDriver>& Host() const noexcept { return _host; }
    // The folder of downloads in progress.
    const std::string& TmpRoot() const noexcept { return _tmpRoot; }
    ScopedPriorityDeduplicator& Deduplicator() noexcept { return *_deduplicator; }

private:
    enum class DownloadEnd { Done, Uncached, Conflict };
    struct DownloadOutcome {
        DownloadEnd end = DownloadEnd::Uncached;
        ReadResult result;
    };

    Sys::Task<DownloadOutcome> Download(ScopedLocker& locker, std::string name, std::string path, ReadOptions options,
                                       Sys::CancellationToken token);
    // Deletes the file at a path the driver made itself; name is for the log line.
    bool CleanPath(const std::string& path, std::string_view name, bool logError);

    std::unique_ptr<ScopedPriorityDeduplicator> _deduplicator;
    std::shared_ptr<IDriver> _host;
    std::string _tmpRoot;
    std::atomic<bool> _disposed{false};
};

} // namespace Core::Fs
