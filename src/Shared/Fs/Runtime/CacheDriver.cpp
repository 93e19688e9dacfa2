/*
 * Serves reads from a local directory and fills it from a host driver on a miss. A read first
 * waits for a registered download of the same name unless its own priority number is lower, then
 * tries the local file, then downloads to a temporary file and moves it into place. If caching
 * fails, the read goes to the host directly, so trouble with the disk need not fail the caller.
 * The deduplicator's map of running downloads is shared by concurrent reads, and each read's
 * ScopedLocker must be disposed to wake those waiting on it.
 */
#include "Shared/Fs/Runtime/CacheDriver.h"

#include <algorithm>

#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/FileStream.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Fs/Runtime/FsLogger.h"

namespace Core::Fs {

namespace {

// A reader that keeps finding a published file it cannot read, while someone else keeps
// republishing it, gives up caching after this many rounds rather than looping for ever.
constexpr int kMaxCachingPasses = 3;

// The pointer must hold an exception: rethrowing a null one is undefined behaviour.
std::string MessageOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// The forwarding stream that tells a host to forward nothing.
std::shared_ptr<Sys::Stream> NullStreamPtr()
{
    // The null stream is a shared object that the pointer does not own, hence the deleter that
    // does nothing.
    return std::shared_ptr<Sys::Stream>(&Sys::Stream::Null(), [](Sys::Stream*) {});
}

// Disposes the read's locker on every way out of the read.
struct LockerScope {
    CacheDriver::ScopedLocker& locker;
    ~LockerScope() { locker.Dispose(); }
};

// Closes the temporary file on every way out of the download; a host may still hold the stream.
struct StreamCloser {
    Sys::Stream& stream;
    ~StreamCloser()
    {
        try {
            stream.Close();
        } catch (...) {
            // The download has failed already or its flush reported the error.
        }
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------

Sys::Task<std::shared_ptr<CacheDriver::ScopedLocker>> CacheDriver::ScopedPriorityDeduplicator::GetLocker(
    const IDriver* driver, std::string name, std::int32_t priority, std::int32_t requestId)
{
    // A lower number takes precedence. With a download registered at 5, readers at 5 or 7 wait for
    // it, while a reader at 2 goes on at once and may download the same name itself.
    if (const auto existing = Find(name); existing && priority >= existing->priority) {
        FsLogger::Message(driver, DriverEvent::Generic,
                          Sys::Format("Waiting for read: name={0} id={1} priority={2}, existingPriority={3}", name,
                                     requestId, priority, existing->priority));
        // Awaits a copy of the request, taken under the lock by Find, so the lock is not held
        // while waiting. Nothing is known about the outcome afterwards: the download may have
        // failed, and Read looks for the file again.
        co_await existing->signal.Task();
        FsLogger::Message(driver, DriverEvent::Generic,
                          "Wait over for: name=" + name + " id=" + std::to_string(requestId));
    }
    co_return std::make_shared<ScopedLocker>(std::move(name), priority, *this);
}

// Keeps one request per name, the one with the lowest number; on a tie the earlier one stays.
// Readers already waiting on a replaced request hold its signal and are still woken by its own
// writer.
void CacheDriver::ScopedPriorityDeduplicator::AddWriteLocker(const std::string& name, std::int32_t priority,
                                                             const Sys::TaskCompletionSource<bool>& signal)
{
    std::lock_guard lock(_lock);
    const auto it = _deduplicateRequest.find(name);
    if (it == _deduplicateRequest.end())
        _deduplicateRequest.emplace(name, Request{priority, signal});
    else if (priority < it->second.priority)
        it->second = Request{priority, signal};
}

void CacheDriver::ScopedPriorityDeduplicator::RemoveRequest(const std::string& name)
{
    std::lock_guard lock(_lock);
    _deduplicateRequest.erase(name);
}

std::optional<std::int32_t> CacheDriver::ScopedPriorityDeduplicator::RegisteredPriority(const std::string& name) const
{
    const auto found = Find(name);
    return found ? std::optional<std::int32_t>(found->priority) : std::nullopt;
}

// Returns a copy because the entry can be replaced or erased as soon as the lock is released.
std::optional<CacheDriver::ScopedPriorityDeduplicator::Request> CacheDriver::ScopedPriorityDeduplicator::Find(
    const std::string& name) const
{
    std::lock_guard lock(_lock);
    const auto it = _deduplicateRequest.find(name);
    if (it == _deduplicateRequest.end())
        return std::nullopt;
    return it->second;
}

// ---------------------------------------------------------------------------------------------

CacheDriver::ScopedLocker::ScopedLocker(std::string name, std::int32_t priority,
                                        ScopedPriorityDeduplicator& deduplicator)
    : name_(std::move(name)), priority_(priority), deduplicator_(&deduplicator)
{
}

void CacheDriver::ScopedLocker::SetWriteLock()
{
    if (wasFinalized)
        throw Sys::InvalidOperationException("Locker was already finalized");
    // Download calls this on each pass of one read, so a second call must keep the first signal:
    // readers may already be waiting on it.
    if (hasWriteLocker)
        return;
    // Waiters resume by a post rather than inside the writer's Dispose, which runs while the
    // writer's read is unwinding.
    tcs.emplace(Sys::TaskCreationOptions::RunContinuationsAsynchronously);
    // The signal has to exist before it is registered, since another reader can find it and wait
    // on it at once.
    deduplicator_->AddWriteLocker(name_, priority_, *tcs);
    hasWriteLocker = true;
}

void CacheDriver::ScopedLocker::Dispose()
{
    if (wasFinalized)
        return;
    wasFinalized = true;
    if (!hasWriteLocker)
        return;
    hasWriteLocker = false;
    // The request is removed before the signal is set, so a woken reader does not find this
    // finished download and wait on it again.
    deduplicator_->RemoveRequest(name_);
    tcs->TrySetResult(true);
}

// ---------------------------------------------------------------------------------------------

CacheDriver::CacheDriver(std::shared_ptr<IDriver> host, std::string_view root)
    : LocalDriver(root),
      _deduplicator(std::make_unique<ScopedPriorityDeduplicator>()),
      _host(std::move(host)),
      _tmpRoot(GetInternalPath(".tmp"))
{
    SYS_ASSERT(_host, "a cache needs a host");
    FsLogger::Debug(this, DriverEvent::Ctor, Sys::Format("{0}; {1} ({2})", _host->TypeName(), root, Root()));
}

// Names use '/', while the paths they are compared with use the platform's separator. Where the
// two are the same, the text is returned unchanged.
std::string CacheDriver::FixPathSeparator(std::string_view path)
{
    std::string fixed(path);
    if constexpr (Sys::Path::DirectorySeparatorChar != '/')
        std::replace(fixed.begin(), fixed.end(), '/', Sys::Path::DirectorySeparatorChar);
    return fixed;
}

void CacheDriver::Dispose()
{
    // The exchange lets one caller through, so the host is disposed once even when calls race.
    if (_disposed.exchange(true))
        return;
    if (_host)
        _host->Dispose();
}

Sys::Task<ReadResult> CacheDriver::Read(std::string name, ReadOptions options, Sys::CancellationToken token)
{
    if (_disposed.load(std::memory_order_acquire))
        throw Sys::ObjectDisposedException(std::string(TypeName()));
    // An unsafe name fails here, before it waits for anyone or touches the disk.
    const std::string path = GetPath(name);
    const auto locker = co_await _deduplicator->GetLocker(this, name, options.Priority(), options.RequestId());
    // Declared after locker, so it is destroyed first and the reference stays valid. Waiters are
    // released when the read ends, whether by a result, an exception or the final host read.
    const LockerScope lockerScope{*locker};

    bool tryCaching = true;
    // A pass ends the read with a result, moves on after a conflict, or gives up caching. After
    // three conflicts in a row the loop ends and the host is read directly.
    for (int pass = 0; pass < kMaxCachingPasses && tryCaching; ++pass) {
        if (Sys::File::Exists(path)) {
            FsLogger::ReadMessage(this, DriverReadEvent::ReadHit, name, options,
                                  FsLogger::FormatHitEvent(name, options));
            std::exception_ptr failure;
            try {
                co_return co_await LocalDriver::Read(name, options, token);
            } catch (const Sys::OperationCanceledException&) {
                // Cancellation says nothing about the file, so the cached copy must not be deleted
                // for it.
                throw;
            } catch (...) {
                failure = std::current_exception();
            }
            FsLogger::ReadError(this, DriverReadEvent::Exception, name, options,
                                "failed: " + name + ": " + MessageOf(failure));
            // A file that cannot be read is deleted and downloaded again in the same pass. If it
            // cannot be deleted, a new download could not take its place, so caching is given up.
            tryCaching = Clean(name, true);
            if (!tryCaching)
                break;
        }
        auto outcome = co_await Download(*locker, name, path, options, token);
        if (outcome.end == DownloadEnd::Done)
            co_return std::move(outcome.result);
        if (outcome.end == DownloadEnd::Uncached)
            break;
        // Conflict: another reader published the file meanwhile; the next pass reads it.
    }
    // Reached when caching was given up. After a failed host read inside Download this is a second
    // attempt, and its exception, if any, is the one the caller sees.
    co_return co_await _host->Read(std::move(name), ReadOptionsHelpers::WithStream(options, NullStreamPtr()),
                                   std::move(token));
}

Sys::Task<CacheDriver::DownloadOutcome> CacheDriver::Download(ScopedLocker& locker, std::string name, std::string path,
                                                             ReadOptions options, Sys::CancellationToken token)
{
    // Registered before any work is done, so that readers arriving during the download wait for
    // it. The entry stays until Read disposes the locker.
    locker.SetWriteLock();
    // The random suffix keeps simultaneous downloads of one name in separate files.
    const std::string tmpPath =
        Sys::Path::Combine(_tmpRoot, Sys::Path::GetFileName(name) + "-" + Sys::Path::GetRandomFileName());

    DownloadOutcome outcome;
    bool publishable = false;
    std::exception_ptr cancelled;
    std::exception_ptr failure;
    try {
        Sys::Directory::CreateDirectory(_tmpRoot);
        // Unbuffered: the download goes to disk as it arrives, so it is not held twice in memory.
        auto file = std::make_shared<Sys::FileStream>(tmpPath, Sys::FileMode::Create, Sys::FileAccess::Write,
                                                     Sys::FileShare::None, 1, Sys::FileOptions::None);
        // Its scope ends with the try block, so the file is closed before the CleanPath calls
        // below try to delete it.
        const StreamCloser closer{*file};
        outcome.result = co_await _host->Read(name, ReadOptionsHelpers::WithStream(options, file), token);
        // A host that does not forward (or forwarded something other than what it returned)
        // leaves the file short; the returned bytes have passed the host's checks, so they are
        // what gets cached.
        if (const auto& bytes = outcome.result.Bytes;
            bytes && static_cast<std::int64_t>(bytes->size()) != file->Length()) {
            // Example: the host returns 100 bytes but forwarded 40, so the file is emptied and all
            // 100 are written. A result without Bytes leaves the forwarded content as it is.
            file->SetLength(0);
            // The position must go back as well, or the write would start at the old offset and
            // leave a gap at the front.
            file->SetPosition(0);
            file->Write(*bytes);
        }
        // An empty file is never a valid cache entry (local reads refuse it).
        publishable = file->Length() > 0;
        // Flushing and closing inside the try turns a late write error into a failed download
        // instead of a published, incomplete file.
        co_await file->FlushAsync(token);
        file->Close();
        token.ThrowIfCancellationRequested();
    } catch (const Sys::OperationCanceledException&) {
        cancelled = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    // Cancellation goes to the caller and does not lead to the direct host read that other
    // failures get.
    if (cancelled) {
        CleanPath(tmpPath, tmpPath, false);
        std::rethrow_exception(cancelled);
    }
    if (failure) {
        FsLogger::Error(this, DriverEvent::Generic, "failed: " + name + " (on host-read): " + MessageOf(failure));
        CleanPath(tmpPath, tmpPath, false);
        // The error is logged but not thrown; Read answers Uncached by asking the host again.
        outcome.end = DownloadEnd::Uncached;
        co_return outcome;
    }

    if (publishable) {
        try {
            Sys::Directory::CreateDirectory(Sys::Path::GetDirectoryName(path));
            // The file appears under its final name only when complete, so a reader that finds it
            // there does not see a partial download.
            Sys::File::Move(tmpPath, path);
            outcome.result.HostPath = path;
        } catch (const std::exception& e) {
            const std::string message = "failed: name=" + name + " (on cache-write): " + e.what();
            // If the target exists after a failed move, another reader was first. This result is
            // dropped, and the next pass reads the published file.
            if (Sys::File::Exists(path)) {
                FsLogger::Message(this, DriverEvent::Generic, message);
                CleanPath(tmpPath, tmpPath, false);
                outcome.end = DownloadEnd::Conflict;
                co_return outcome;
            }
            // The download itself succeeded, so its result is still returned, without HostPath
            // being set to the cache path.
            FsLogger::Error(this, DriverEvent::Generic, message);
        }
    }
    // After a successful move nothing is left at tmpPath and this does nothing. It removes a file
    // that was empty or could not be moved.
    CleanPath(tmpPath, tmpPath, false);
    // A cancellation seen here fails the read, but a file already published stays in the cache.
    token.ThrowIfCancellationRequested();
    outcome.end = DownloadEnd::Done;
    co_return outcome;
}

// Returns true when no file is left under the name, including when there was none. A name that
// GetPath refuses gives false.
bool CacheDriver::Clean(std::string_view name, bool logError)
{
    std::string path;
    try {
        path = GetPath(name);
    } catch (const std::exception& e) {
        if (logError)
            FsLogger::Error(this, DriverEvent::Generic, "failed: " + std::string(name) + ": " + e.what());
        return false;
    }
    return CleanPath(path, name, logError);
}

bool CacheDriver::CleanPath(const std::string& path, std::string_view name, bool logError)
{
    try {
        if (!Sys::File::Exists(path))
            return true;
        Sys::File::Delete(path);
        // Looks again after deleting, because the caller relies on the path being free and another
        // reader may have published in between.
        return !Sys::File::Exists(path);
    } catch (const std::exception& e) {
        if (logError)
            FsLogger::Error(this, DriverEvent::Generic, "failed: " + std::string(name) + ": " + e.what());
        return false;
    }
}

// Deletes every file found under the root except those listed, so an empty list empties the cache
// of files. Directories stay.
void CacheDriver::CleanupCache(const std::vector<std::string>& doNotRemoveNames)
{
    if (!Sys::Directory::Exists(Root()))
        return;
    std::vector<std::string> files;
    try {
        files = Sys::Directory::GetFiles(Root(), Sys::SearchOption::AllDirectories);
    } catch (const std::exception& e) {
        FsLogger::Error(this, DriverEvent::Generic, "failed: to enumerate " + Root() + ": " + e.what());
        return;
    }

    std::unordered_map<std::string, bool> keep;
    for (const auto& name : doNotRemoveNames)
        // A name that cannot lie under the cache names no file of it.
        if (auto path = Sys::Path::TryResolveUnderRoot(Root(), FixPathSeparator(name)))
            keep.emplace(std::move(*path), true);
    // Compares full path strings exactly, which is why the names to keep were resolved under the
    // same root first.
    std::erase_if(files, [&keep](const std::string& file) { return keep.count(file) != 0; });
    if (files.empty())
        return;

    std::sort(files.begin(), files.end());
    // Strips the root from the logged paths: with root "/cache", "/cache/a/b.bin" is listed as
    // "/a/b.bin". For the root "/" nothing is cut, so the leading slash stays.
    const std::size_t cut = Root() == "/" ? 0 : Root().size();
    std::string list;
    for (const auto& file : files) {
        if (!list.empty())
            list += '\n';
        list.append(file, cut);
    }
    FsLogger::Message(this, DriverEvent::Generic, Sys::Format("[{0}]:\n{1}", files.size(), list));

    for (const auto& file : files) {
        // Each file has its own try, so one that cannot be deleted does not keep the rest from
        // being removed.
        try {
            if (Sys::File::Exists(file))
                Sys::File::Delete(file);
        } catch (const std::exception& e) {
            FsLogger::Error(this, DriverEvent::Generic, "failed: to remove " + file + ": " + e.what());
        }
    }
}

} // namespace Core::Fs
