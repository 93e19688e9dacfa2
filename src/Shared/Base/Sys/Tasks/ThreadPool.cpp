/*
 * A fixed set of worker threads drains one mutex-guarded FIFO queue. Post wraps the caller's work
 * with its captured execution context, the queue wakes one worker, and that worker runs the item
 * outside the lock with the queue as its current context. Shutdown goes in order: Stop, join,
 * Close.
 */
#include "Shared/Base/Sys/Tasks/ThreadPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "Shared/Base/Sys/Core/Assert.h"

namespace Sys {

class ThreadPool::Queue final : public SynchronizationContext {
public:
    void Post(std::function<void()> work) override
    {
        {
            std::lock_guard lock(_mutex);
            if (_closed)
                return;
            _items.push_back(std::move(work));
        }
        _available.notify_one();
    }

    void Work()
    {
        SynchronizationContext::Scope scope(this);
        for (;;) {
            std::function<void()> item;
            {
                std::unique_lock lock(_mutex);
                // Stopping alone does not end a worker: it leaves only on an empty queue, so
                // queued work still runs during shutdown.
                _available.wait(lock, [&] { return !_items.empty() || _stopping; });
                if (_items.empty())
                    return;
                item = std::move(_items.front());
                _items.pop_front();
            }
            Invoke(item);
        }
    }

    void Stop()
    {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _available.notify_all();
    }

    void Close()
    {
        // Declared before the lock, so the dropped items are destroyed after the mutex is
        // released; a destructor that posts again would otherwise deadlock.
        std::deque<std::function<void()>> dropped;
        std::lock_guard lock(_mutex);
        _closed = true;
        dropped.swap(_items);
    }

private:
    // noexcept turns an escaping exception into std::terminate.
    static void Invoke(std::function<void()>& item) noexcept { item(); }

    std::mutex _mutex;
    std::condition_variable _available;
    std::deque<std::function<void()>> _items;
    bool _stopping = false;
    bool _closed = false;
};

ThreadPool::ThreadPool(unsigned threadCount) : _queue(std::make_shared<Queue>()), _context(_queue)
{
    SYS_ASSERT(threadCount > 0, "a thread pool needs a worker");
    _threads.reserve(threadCount);
    for (unsigned i = 0; i < threadCount; ++i)
        _threads.emplace_back([queue = _queue] { queue->Work(); });
}

ThreadPool::~ThreadPool()
{
    SYS_ASSERT(!IsPoolThread(), "a thread pool destroyed by its own worker");
    _queue->Stop();
    for (auto& thread : _threads)
        thread.join();
    _queue->Close();
}

void ThreadPool::Post(std::function<void()> work)
{
    // Capture runs here, on the posting thread; the Scope inside the lambda installs the values on
    // the worker.
    _queue->Post([flow = ExecutionContext::Capture(), work = std::move(work)] {
        ExecutionContext::Scope scope(flow);
        work();
    });
}

ThreadPool& ThreadPool::Shared()
{
    // hardware_concurrency may return 0, which max lifts to 2.
    static auto* pool = new ThreadPool(std::max(2u, std::thread::hardware_concurrency()));
    return *pool;
}

} // namespace Sys
