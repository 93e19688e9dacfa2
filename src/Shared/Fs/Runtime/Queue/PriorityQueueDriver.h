#pragma once
// Wrap drivers that send every read of their host through a shared read queue. Listing is not
// queued. The manager is shared and never disposed by a driver.

#include <memory>
#include <string_view>

#include "Shared/Fs/Runtime/Driver.h"
#include "Shared/Fs/Runtime/Queue/PriorityQueueManager.h"

namespace Core::Fs {

class PriorityQueueDriver : public WrapDriver, public IQueueReadCallback {
public:
    PriorityQueueDriver(std::shared_ptr<IDriver> host, std::shared_ptr<PriorityQueueManager> manager,
                        std::shared_ptr<PriorityQueueManager::IHandler> handler = nullptr);

    // Through the manager: host.Read once the read's turn has come.
    Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token) override;
    Sys::Task<ReadResult> OnQueueRead(std::string name, ReadOptions options, Sys::CancellationToken token) override;
    // Leaves the manager alone; the host is disposed when this driver owns it.
    void Dispose() override;
    std::string_view TypeName() const noexcept override { return "Core.Fs.PriorityQueueDriver"; }

    const std::shared_ptr<PriorityQueueManager>& Manager() const noexcept { return _manager; }
    const std::shared_ptr<PriorityQueueManager::IHandler>& Handler() const noexcept { return _handler; }
    // Always false: nothing sets it, so a queue driver never disposes the manager.
    bool QueueManagerOwner() const noexcept { return false; }

protected:
    void SetHandler(std::shared_ptr<PriorityQueueManager::IHandler> handler) { _handler = std::move(handler); }

private:
    std::shared_ptr<PriorityQueueManager> _manager;
    std::shared_ptr<PriorityQueueManager::IHandler> _handler;
};

// The queue driver over a remote driver. Without an observer it takes one from
// DefaultHandlerFactory when the application has set one.
class RemotePriorityQueueDriver : public PriorityQueueDriver {
public:
    RemotePriorityQueueDriver(std::shared_ptr<IDriver> host, std::shared_ptr<PriorityQueueManager> manager,
                              std::shared_ptr<PriorityQueueManager::IHandler> handler = nullptr);

    std::string_view TypeName() const noexcept override { return "Core.Fs.RemotePriorityQueueDriver"; }

    // Unset unless the application sets it.
    static std::shared_ptr<PriorityQueueManager::IHandlerFactory> DefaultHandlerFactory();
    static void SetDefaultHandlerFactory(std::shared_ptr<PriorityQueueManager::IHandlerFactory> factory);
};

} // namespace Core::Fs
