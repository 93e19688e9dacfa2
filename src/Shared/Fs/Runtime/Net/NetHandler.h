#pragma once
// The delegating handler every content download goes through: each attempt gets a time-out of its
// own and is logged under the request's key context, and a failed attempt is retried as the
// request's policy decides.

#include <chrono>
#include <memory>
#include <string>

#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Fs/Runtime/Net/Http/HttpMessageHandler.h"
#include "Shared/Fs/Runtime/Net/NetPolicy.h"

namespace Sys {
class IClock;
}

namespace Core::Net {

class NetHandler : public Http::DelegatingHandler {
public:
    static constexpr std::chrono::milliseconds kDefaultAttemptTimeout{10000};

    // The attempt time-out runs on clock (the process-wide current clock when null).
    NetHandler(std::shared_ptr<Http::HttpMessageHandler> innerHandler, INetPolicy::Factory policyFactory,
               std::chrono::milliseconds attemptTimeout = kDefaultAttemptTimeout, Sys::IClock* clock = nullptr);

    // Sends the same request once per attempt. An attempt without response headers within the
    // time-out fails with Sys::TimeoutException (and its transfer is abandoned); the caller's
    // token cancels it with a cancellation. The request ends with the error the policy's
    // OnException fails with.
    Sys::Task<Http::ResponsePtr> SendAsync(Http::RequestPtr request, Sys::CancellationToken token) override;
    std::string_view TypeName() const noexcept override { return "Core.Net.NetHandler"; }

    // "{method}('{uri}')", e.g. GET('https://example.org/a').
    static std::string DescribeShort(const Http::HttpRequestMessage& request);
    // The log zone of this handler and its retry policy.
    static const Log::Zone& LogZone();

private:
    Sys::Task<Http::ResponsePtr> SendAttempt(Http::RequestPtr request, Sys::CancellationToken token);

    INetPolicy::Factory _policyFactory;
    std::chrono::milliseconds _attemptTimeoutMs;
    Sys::IClock* _clock;
};

} // namespace Core::Net
