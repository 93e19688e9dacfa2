/*
 * Lets a test steer and observe a queue from outside. Reads that reach the host driver stay open
 * until the test ends them by name, while the observer and the log hook write down what the queue
 * reports. Calls may come from several threads, so each class guards its records with its own
 * mutex and hands out copies. The blocking waits use condition variables, which lets tests follow
 * the queue's progress without sleeping.
 */
#pragma once
// Pieces of the queue tests: a host driver whose reads end when the test says so, an observer
// that records its calls, and a log hook that records queue events.

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Fs/Runtime/Driver.h"
#include "Shared/Fs/Runtime/FsLogger.h"
#include "Shared/Fs/Runtime/Queue/PriorityQueueManager.h"

namespace QueueTest {

// Sets only what the queue tests vary, priority and size; the mode is the default and the two
// optional values stay empty.
inline Core::Fs::ReadOptions Options(std::int32_t priority, std::int32_t size = 0)
{
    return Core::Fs::ReadOptions(Core::Fs::ReadMode::Default, priority, std::nullopt, std::nullopt, size);
}

// Every read stays open until Complete or Fail names it; reads are recorded in the order they
// reached the host.
class HeldDriver final : public Core::Fs::IDriver {
public:
    Sys::Task<Core::Fs::NameSetPtr> GetNames(Sys::CancellationToken) override
    {
        auto names = std::make_shared<Core::Fs::NameSet>();
        names->Add("listed");
        ++listings;
        return Sys::Task<Core::Fs::NameSetPtr>::FromResult(std::move(names));
    }

    // Ignores options and token, so a cancelled token does not end a read that is already here.
    // The source stored in _open and the local one refer to the same task, which is how Complete
    // later ends the task returned here.
    Sys::Task<Core::Fs::ReadResult> Read(std::string name, Core::Fs::ReadOptions, Sys::CancellationToken) override
    {
        Sys::TaskCompletionSource<Core::Fs::ReadResult> source;
        {
            std::lock_guard lock(_mutex);
            _order.push_back(name);
            // Reads open at the same time need different names: emplace keeps the first entry, and
            // a second task of that name could not be ended.
            _open.emplace(name, source);
        }
        _changed.notify_all();
        return source.Task();
    }

    // The name comes back as the result's HostPath, so a test can tell which read a task belongs
    // to.
    void Complete(const std::string& name) { Take(name).SetResult(Core::Fs::ReadResult::Of({'o', 'k'}, name)); }
    void Fail(const std::string& name)
    {
        Take(name).SetException(std::make_exception_ptr(Sys::IOException("host failed " + name)));
    }

    // Blocks until count reads have reached the host.
    void WaitForReads(std::size_t count)
    {
        std::unique_lock lock(_mutex);
        // Finished reads stay in _order, so count is the total since the driver was made, not the
        // number open now.
        _changed.wait(lock, [&] { return _order.size() >= count; });
    }
    std::vector<std::string> Order()
    {
        std::lock_guard lock(_mutex);
        return _order;
    }

    // Only counts the calls, so tests can tell who disposed the host and how often; open reads are
    // left alone.
    void Dispose() override { ++disposals; }
    std::string_view TypeName() const noexcept override { return "Tests.HeldDriver"; }

    int listings = 0;
    int disposals = 0;

private:
    // Blocks until a read of this name is open, then removes it, so each read is ended once. The
    // caller sets the result after the lock is released; otherwise a continuation that starts the
    // next read on the same thread would lock _mutex twice.
    Sys::TaskCompletionSource<Core::Fs::ReadResult> Take(const std::string& name)
    {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return _open.count(name) > 0; });
        auto source = _open.at(name);
        _open.erase(name);
        return source;
    }

    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::string> _order;
    std::map<std::string, Sys::TaskCompletionSource<Core::Fs::ReadResult>> _open;
};

// Writes each call as a word, a space and the read's name; only "queue" adds priority, id and
// size. Tests split the text at the first space.
class RecordingObserver final : public Core::Fs::PriorityQueueManager::IHandler {
public:
    void OnReadQueue(std::string_view name, std::int32_t priority, std::int32_t requestId, std::int32_t size) override
    {
        Add("queue " + std::string(name) + " p" + std::to_string(priority) + " id" + std::to_string(requestId) +
            " size" + std::to_string(size));
        // Runs after the call is recorded and outside the lock, so the hook may cancel a token or
        // cause further observer calls without a deadlock.
        if (onQueue)
            onQueue(name);
    }
    void OnReadDeque(std::string_view name, std::int32_t, std::int32_t) override { Add("deque " + std::string(name)); }
    void OnReadBegin(std::string_view name, std::int32_t, std::int32_t) override { Add("begin " + std::string(name)); }
    void OnReadEnd(std::string_view name, std::int32_t, std::int32_t) override { Add("end " + std::string(name)); }
    void OnQueueLeaveWithError(std::string_view name, std::int32_t, std::int32_t, const std::exception_ptr&) override
    {
        Add("error " + std::string(name));
    }
    void OnQueueLeave(std::string_view name, std::int32_t, std::int32_t) override { Add("leave " + std::string(name)); }

    std::vector<std::string> Calls()
    {
        std::lock_guard lock(_mutex);
        return _calls;
    }
    // Not covered by _mutex, so set it while no read is being queued.
    std::function<void(std::string_view)> onQueue;

private:
    void Add(std::string call)
    {
        std::lock_guard lock(_mutex);
        _calls.push_back(std::move(call));
    }
    std::mutex _mutex;
    std::vector<std::string> _calls;
};

// Records queue events (and lets every event through to the log).
class QueueEvents final : public Core::Fs::ILogger {
public:
    struct Event {
        Core::Fs::QueueEvent event;
        Core::ELogLevel level;
        std::string name;
        std::string message;
    };

    bool ProcessEvent(const Core::Fs::IDriver*, Core::Fs::DriverEvent, Core::ELogLevel, std::optional<std::string>&,
                      std::string_view, std::string_view, std::int32_t) override
    {
        return true;
    }
    bool ProcessReadEvent(const Core::Fs::IDriver*, Core::Fs::DriverReadEvent, Core::ELogLevel, std::string_view,
                          const Core::Fs::ReadOptions&, std::optional<std::string>&, std::string_view, std::string_view,
                          std::int32_t) override
    {
        return true;
    }
    bool ProcessQueueEvent(const void*, Core::Fs::QueueEvent event, Core::ELogLevel level, std::string_view name,
                           std::optional<std::string>& message, std::string_view, std::string_view, std::int32_t) override
    {
        {
            std::lock_guard lock(_mutex);
            // The name is copied because a view need not outlive the call; a missing message is
            // recorded as empty text.
            _events.push_back({event, level, std::string(name), message.value_or("")});
        }
        _changed.notify_all();
        return true;
    }

    std::vector<Event> Events()
    {
        std::lock_guard lock(_mutex);
        return _events;
    }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> messages;
        // Works on the copy from Events, which does its own locking; holding _mutex here as well
        // would deadlock.
        for (const auto& e : Events())
            messages.push_back(e.message);
        return messages;
    }
    // Blocks until an event of this kind has been recorded.
    void WaitFor(Core::Fs::QueueEvent event)
    {
        std::unique_lock lock(_mutex);
        // Looks through everything recorded so far, so an event that came before the call ends the
        // wait at once. The lock is already held here, so _events is read directly.
        _changed.wait(lock, [&] {
            for (const auto& e : _events)
                if (e.event == event)
                    return true;
            return false;
        });
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<Event> _events;
};

} // namespace QueueTest
