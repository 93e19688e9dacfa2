/*
 * Puts a shared queue in front of a host driver's reads. Read hands this driver to the manager as
 * the callback, and the manager comes back through OnQueueRead, which runs the host's own read,
 * once a running slot is granted. The remote variant consults a process-wide handler factory in
 * its constructor only, so setting the factory later leaves existing drivers unchanged.
 */
#include "Shared/Fs/Runtime/Queue/PriorityQueueDriver.h"

#include <atomic>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Core::Fs {
namespace {

std::atomic<std::shared_ptr<PriorityQueueManager::IHandlerFactory>>& Factory()
{
    static std::atomic<std::shared_ptr<PriorityQueueManager::IHandlerFactory>> factory;
    return factory;
}

} // namespace

PriorityQueueDriver::PriorityQueueDriver(std::shared_ptr<IDriver> host, std::shared_ptr<PriorityQueueManager> manager,
                                         std::shared_ptr<PriorityQueueManager::IHandler> handler)
    : WrapDriver(std::move(host)), _manager(std::move(manager)), _handler(std::move(handler))
{
    // Tests the member because the parameter has already been moved from.
    if (!_manager)
        throw Sys::ArgumentNullException("manager");
}

Sys::Task<ReadResult> PriorityQueueDriver::Read(std::string name, ReadOptions options, Sys::CancellationToken token)
{
    // This method is not a coroutine, so the exception leaves the call itself and not the returned
    // task.
    ThrowIfDisposed();
    // The driver goes by reference and must outlive the task; the handler pointer is copied, so a
    // later SetHandler affects later reads only.
    return _manager->Read(*this, _handler, std::move(name), std::move(options), std::move(token));
}

Sys::Task<ReadResult> PriorityQueueDriver::OnQueueRead(std::string name, ReadOptions options,
                                                      Sys::CancellationToken token)
{
    return Host()->Read(std::move(name), std::move(options), std::move(token));
}

void PriorityQueueDriver::Dispose()
{
    WrapDriver::Dispose();
}

RemotePriorityQueueDriver::RemotePriorityQueueDriver(std::shared_ptr<IDriver> host,
                                                     std::shared_ptr<PriorityQueueManager> manager,
                                                     std::shared_ptr<PriorityQueueManager::IHandler> handler)
    : PriorityQueueDriver(std::move(host), std::move(manager), std::move(handler))
{
    // A handler given by the caller wins over the factory. The factory is loaded once, so the null
    // test and the call see the same object even if it is replaced meanwhile.
    if (!Handler())
        if (const auto factory = DefaultHandlerFactory())
            SetHandler(factory->ObtainHandler(*this));
}

std::shared_ptr<PriorityQueueManager::IHandlerFactory> RemotePriorityQueueDriver::DefaultHandlerFactory()
{
    return Factory().load(std::memory_order_acquire);
}

void RemotePriorityQueueDriver::SetDefaultHandlerFactory(std::shared_ptr<PriorityQueueManager::IHandlerFactory> factory)
{
    Factory().store(std::move(factory), std::memory_order_release);
}

} // namespace Core::Fs
