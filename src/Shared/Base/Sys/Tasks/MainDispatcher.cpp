/*
 * Runs posted work on the thread that created the dispatcher. Work from other threads lands in a
 * locked queue, which Pump empties a batch at a time and PumpUntil sleeps on while it waits for a
 * task. The queue is shared, so it can outlive the dispatcher; once closed by the destructor it
 * discards further posts.
 */
#include "Shared/Base/Sys/Tasks/MainDispatcher.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "Shared/Base/Sys/Core/Assert.h"

namespace Sys {

namespace {
std::atomic<MainDispatcher*> g_instance{nullptr};
} // namespace

class MainDispatcher::Queue final : public SynchronizationContext {
public:
    using Items = std::deque<std::function<void()>>;

    void Post(std::function<void()> work) override
    {
        {
            std::lock_guard lock(_mutex);
            if (_closed)
                return;
            _items.push_back(std::move(work));
        }
        _changed.notify_all();
    }

    Items Take()
    {
        Items batch;
        std::lock_guard lock(_mutex);
        // Takes all the items at once, so work posted while the batch runs waits for the next Pump
        // and cannot keep this one going forever.
        batch.swap(_items);
        return batch;
    }

    void PutBack(Items& rest)
    {
        std::lock_guard lock(_mutex);
        _items.insert(_items.begin(), std::make_move_iterator(rest.begin()),
                      std::make_move_iterator(rest.end()));
    }

    // Wakes a PumpUntil waiting for work; the lock makes the wake-up impossible to miss.
    void Notify()
    {
        {
            std::lock_guard lock(_mutex);
        }
        _changed.notify_all();
    }

    void WaitForWork(const Task<>& task)
    {
        std::unique_lock lock(_mutex);
        // Also wakes for the task itself, which may finish elsewhere without queuing anything
        // here.
        _changed.wait(lock, [&] { return !_items.empty() || task.IsCompleted(); });
    }

    std::size_t Count() const
    {
        std::lock_guard lock(_mutex);
        return _items.size();
    }

    void Close()
    {
        // Declared before the lock so that the dropped items are destroyed after it is released;
        // their destructors may run code that posts again.
        Items dropped;
        std::lock_guard lock(_mutex);
        _closed = true;
        dropped.swap(_items);
    }

private:
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    Items _items;
    bool _closed = false;
};

MainDispatcher::MainDispatcher()
    : _queue(std::make_shared<Queue>()),
      _context(_queue),
      _owner(std::this_thread::get_id()),
      _installed(_queue.get())
{
    MainDispatcher* expected = nullptr;
    // Only takes the place when it is empty: a second dispatcher alive at the same time works but
    // does not become the instance, and its destructor leaves the first one in place.
    g_instance.compare_exchange_strong(expected, this, std::memory_order_acq_rel);
}

MainDispatcher::~MainDispatcher()
{
    SYS_ASSERT(IsOwnerThread(), "the main dispatcher destroyed on another thread");
    MainDispatcher* expected = this;
    g_instance.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    _queue->Close();
}

MainDispatcher* MainDispatcher::Instance() noexcept
{
    return g_instance.load(std::memory_order_acquire);
}

void MainDispatcher::Post(std::function<void()> work)
{
    // The poster's async-local values are captured now and installed around the work when it runs.
    _queue->Post([flow = ExecutionContext::Capture(), work = std::move(work)] {
        ExecutionContext::Scope scope(flow);
        work();
    });
}

std::size_t MainDispatcher::Pump()
{
    SYS_ASSERT(IsOwnerThread(), "Pump called off the main thread");
    SYS_ASSERT(!_pumping, "Pump called from a pumped item");
    _pumping = true;
    // Clears the flag on an exception too; otherwise the next Pump would fail its assertion.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{_pumping};

    Queue::Items batch = _queue->Take();
    std::size_t ran = 0;
    while (!batch.empty()) {
        auto item = std::move(batch.front());
        batch.pop_front();
        try {
            item();
        } catch (...) {
            // With A, B and C in the batch and B throwing, A and B are gone and C returns to the
            // front, ahead of anything posted meanwhile.
            _queue->PutBack(batch);
            throw;
        }
        ++ran;
    }
    return ran;
}

void MainDispatcher::PumpUntil(const Task<>& task)
{
    SYS_ASSERT(IsOwnerThread(), "PumpUntil called off the main thread");
    // A weak reference, because the task may complete after the dispatcher and its queue are gone.
    std::weak_ptr<Queue> queue = _queue;
    task.OnCompleted(
        [queue] {
            if (auto q = queue.lock())
                q->Notify();
        },
        false);
    // Completion is checked between batches, so the batch in which the task finishes still runs to
    // its end.
    while (!task.IsCompleted()) {
        _queue->WaitForWork(task);
        Pump();
    }
}

std::size_t MainDispatcher::PendingCount() const
{
    return _queue->Count();
}

} // namespace Sys
