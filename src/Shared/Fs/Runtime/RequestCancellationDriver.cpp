/*
 * Ties reads to a driver-wide cancellation source, so one call can cancel all that are in flight.
 * A null source, guarded by the mutex, marks the driver as terminated: later reads throw and
 * repeated terminations return early.
 */
#include "Shared/Fs/Runtime/RequestCancellationDriver.h"

#include "Shared/Fs/Runtime/FsLogger.h"

namespace Core::Fs {

RequestCancellationDriver::RequestCancellationDriver(std::shared_ptr<IDriver> host, std::string hostPath)
    : WrapDriver(std::move(host)), source(std::make_unique<Sys::CancellationTokenSource>()),
      _hostPath(std::move(hostPath))
{
}

RequestCancellationDriver::~RequestCancellationDriver() = default;

bool RequestCancellationDriver::IsTerminated() const
{
    std::lock_guard lock(_lock);
    return source == nullptr;
}

Sys::Task<ReadResult> RequestCancellationDriver::Read(std::string name, ReadOptions options,
                                                     Sys::CancellationToken token)
{
    Sys::CancellationToken driverToken;
    {
        // Held only while the token is copied; the mutex must not stay locked across a co_await,
        // which may resume on another thread.
        std::lock_guard lock(_lock);
        if (!source)
            throw Sys::InvalidOperationException("RequestCancellationDriver hostPath=" + _hostPath + " is terminated");
        driverToken = source->Token();
    }
    // A caller's token that can never be cancelled adds nothing, so the driver's token goes alone
    // and no linked source is created.
    if (!token.CanBeCanceled())
        co_return co_await Host()->Read(std::move(name), std::move(options), std::move(driverToken));
    // Disposed with the frame, when the read has ended either way.
    auto linked = Sys::CancellationTokenSource::CreateLinkedTokenSource({token, driverToken});
    co_return co_await Host()->Read(std::move(name), std::move(options), linked.Token());
}

void RequestCancellationDriver::CancelAllRequestsAndTerminate()
{
    FsLogger::Message(this, DriverEvent::Ctor,
                      "Driver RequestCancellationDriver hostPath=" + _hostPath + " is called to terminate");
    CancelAllRequestsInternal(nullptr);
}

void RequestCancellationDriver::CancelAllRequestsInternal(std::unique_ptr<Sys::CancellationTokenSource> replacement)
{
    std::unique_ptr<Sys::CancellationTokenSource> current;
    {
        std::lock_guard lock(_lock);
        if (!source)
            return;
        // Swapped out before cancelling, so exactly one caller gets to cancel and dispose this
        // source. A nested call after a null replacement finds no source and returns.
        current = std::exchange(source, std::move(replacement));
    }
    // Outside the lock: cancelling resumes reads inline, and one of them may come back here.
    try {
        current->Cancel();
    } catch (...) {
        // Cancel can throw from a registered callback, so the source is disposed on this path too.
        current->Dispose();
        throw;
    }
    current->Dispose();
}

void RequestCancellationDriver::Dispose()
{
    // Reads are cancelled first, before the base class deals with the host they run on.
    CancelAllRequestsInternal(nullptr);
    WrapDriver::Dispose();
}

} // namespace Core::Fs
