#pragma once
// The outermost driver of a content stack: ties every read through it to one cancellation source
// of its own, so that all reads in flight anywhere in the stack can be cancelled at once when the
// application shuts its queues down, and refuses reads once terminated.
//
// A read that races termination either takes the source before termination takes it away (and is
// then cancelled with it) or finds it gone and is refused with the "is terminated" error; it never
// uses a source that termination is disposing.

#include <memory>
#include <mutex>
#include <string>

#include "Shared/Fs/Runtime/Driver.h"

namespace Core::Fs {

class RequestCancellationDriver final : public WrapDriver {
public:
    // hostPath describes the stack in messages; the standard stack passes "(" + root + "): " + location.
    RequestCancellationDriver(std::shared_ptr<IDriver> host, std::string hostPath);
    ~RequestCancellationDriver() override;

    // The host's read under a token this driver can cancel (linked with the caller's token when that
    // one can be cancelled). After termination: Sys::InvalidOperationException
    // "RequestCancellationDriver hostPath=<hostPath> is terminated".
    Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token) override;

    // Logs "Driver RequestCancellationDriver hostPath=<hostPath> is called to terminate", cancels every
    // read in flight and refuses later ones. GetNames keeps forwarding.
    void CancelAllRequestsAndTerminate();
    // Terminates, then the wrap driver's disposal (the host only when Owner is set).
    void Dispose() override;

    bool IsTerminated() const;
    const std::string& HostPath() const noexcept { return _hostPath; }
    std::string_view TypeName() const noexcept override { return "Core.Fs.RequestCancellationDriver"; }

private:
    // Cancels and disposes the current source, if any, and puts replacement in its place (none
    // terminates the driver).
    void CancelAllRequestsInternal(std::unique_ptr<Sys::CancellationTokenSource> replacement);

    mutable std::mutex _lock; // guards source against a read taking its token during termination
    std::unique_ptr<Sys::CancellationTokenSource> source;
    const std::string _hostPath;
};

} // namespace Core::Fs
