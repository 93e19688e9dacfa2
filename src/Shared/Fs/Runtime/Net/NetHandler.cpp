/*
 * Sends a request in a loop until an attempt succeeds or the policy ends it. SendAsync takes a
 * policy from the factory once per call and keeps it for all attempts, so the policy can count
 * failures. In each pass SendAttempt fetches a response under a time-out of its own and the
 * policy's OnResult judges it. An error from either step goes to OnException: if that completes,
 * the next pass starts, and if it fails, its error leaves the loop.
 */
#include "Shared/Fs/Runtime/Net/NetHandler.h"

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Tasks/Clock.h"

namespace Core::Net {
namespace {

using Clock = std::chrono::steady_clock;

// The steady clock keeps the figure right when the system time is changed. Fractions are cut, so
// 1.9 ms is logged as 1.
std::int64_t MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// "TimeoutException" for "System.TimeoutException".
std::string_view ShortName(std::string_view fullName)
{
    // Cuts after the last dot, so "a.b.C" gives "C". The result is a view into fullName and must
    // not outlive it.
    const std::size_t dot = fullName.rfind('.');
    return dot == std::string_view::npos ? fullName : fullName.substr(dot + 1);
}

// An exception_ptr can only be inspected by rethrowing it, so error must not be null. An exception
// of neither known type leaves message as the caller passed it, which is empty in SendAsync.
void DescribeError(const std::exception_ptr& error, std::string& typeName, std::string& message)
{
    try {
        std::rethrow_exception(error);
    } catch (const Sys::Exception& e) {
        typeName = ShortName(e.TypeName());
        message = e.Message();
    } catch (const std::exception& e) {
        typeName = "Exception";
        message = e.what();
    } catch (...) {
        typeName = "Exception";
    }
}

} // namespace

NetHandler::NetHandler(std::shared_ptr<Http::HttpMessageHandler> innerHandler, INetPolicy::Factory policyFactory,
                       std::chrono::milliseconds attemptTimeout, Sys::IClock* clock)
    : Http::DelegatingHandler(std::move(innerHandler)), _policyFactory(std::move(policyFactory)),
      _attemptTimeoutMs(attemptTimeout), _clock(clock)
{
    // Tests the member because the parameter has already been moved from. Without the check an
    // empty factory would fail only at the first request.
    if (!_policyFactory)
        throw Sys::ArgumentNullException("policyFactory");
}

const Log::Zone& NetHandler::LogZone()
{
    static const Log::Zone zone("", "Shared/Net/Runtime/Net/NetHandler");
    return zone;
}

std::string NetHandler::DescribeShort(const Http::HttpRequestMessage& request)
{
    return Sys::Format("{0}('{1}')", request.Method().Method(), request.RequestUri().ToString());
}

Sys::Task<Http::ResponsePtr> NetHandler::SendAttempt(Http::RequestPtr request, Sys::CancellationToken token)
{
    // The time-out has a source of its own, so that its firing can be told from the caller's.
    Sys::IClock& clock = _clock ? *_clock : Sys::IClock::Current();
    Sys::CancellationTokenSource timeout(clock);
    // The countdown starts before the inner handler is called, so time spent inside that call
    // counts too.
    timeout.CancelAfter(_attemptTimeoutMs);
    // Fires when either source does, so the inner handler has a single token to watch.
    auto linked = Sys::CancellationTokenSource::CreateLinkedTokenSource({token, timeout.Token()});
    std::exception_ptr error;
    try {
        // Awaited here rather than returned as a task, so that both sources outlive the transfer
        // and the catch below sees its cancellation.
        co_return co_await InnerHandler()->SendAsync(request, linked.Token());
    } catch (const Sys::OperationCanceledException&) {
        error = std::current_exception();
    }
    // The caller's token is tested first: if both have fired, the cancellation is passed on and
    // not reported as a time-out. A cancellation that neither token caused is passed on as well.
    if (!token.IsCancellationRequested() && timeout.IsCancellationRequested())
        throw Sys::TimeoutException(Sys::Format("No response within {0}ms: {1}", _attemptTimeoutMs.count(),
                                              DescribeShort(*request)));
    std::rethrow_exception(error);
}

Sys::Task<Http::ResponsePtr> NetHandler::SendAsync(Http::RequestPtr request, Sys::CancellationToken token)
{
    // Spans all attempts and the waits between them, while attemptStart is taken anew in each
    // pass.
    const auto totalStart = Clock::now();
    std::int32_t retry = 0;
    const std::shared_ptr<INetPolicy> policy = _policyFactory();
    const Log::Zone& log = LogZone();
    for (;;) {
        policy->OnPrepare(*request, retry);
        KeyScopeHandle requestScope = Log::KeyScope("request", DescribeShort(*request));
        // Stays empty on the first attempt, so the "retry" key appears from the second attempt on,
        // starting with 1.
        KeyScopeHandle retryScope;
        if (retry > 0)
            retryScope = Log::KeyScope("retry", std::to_string(retry));
        const auto attemptStart = Clock::now();
        std::exception_ptr error;
        try {
            log.Message("");
            Http::ResponsePtr response = co_await SendAttempt(request, token);
            log.Message(Sys::Format("{0} elapsed={1}ms total={2}ms", Http::ToString(response->StatusCode()),
                                   MillisecondsSince(attemptStart), MillisecondsSince(totalStart)));
            // The rejection is stored first so that the response can be disposed before the error
            // moves on.
            std::exception_ptr rejected;
            try {
                co_await policy->OnResult(response, token);
            } catch (...) {
                rejected = std::current_exception();
            }
            if (rejected) {
                // A rejected response is dropped without reading its body.
                response->Dispose();
                // Lands in the outer catch below, so a rejected response takes the same path as a
                // failed transfer.
                std::rethrow_exception(rejected);
            }
            // Closed in the reverse order of opening, the inner scope first.
            retryScope.Dispose();
            requestScope.Dispose();
            co_return response;
        } catch (...) {
            // C++ allows no co_await inside a catch block, so the error is carried out of it and
            // handled below.
            error = std::current_exception();
        }
        std::string typeName;
        std::string message;
        DescribeError(error, typeName, message);
        log.Error(Sys::Format("{0}(\"{1}\") elapsed={2}ms total={3}ms", typeName, message,
                             MillisecondsSince(attemptStart), MillisecondsSince(totalStart)));
        std::exception_ptr final;
        try {
            // Any wait before the next attempt happens inside this call, while both log scopes are
            // still open.
            co_await policy->OnException(*request, error, token);
        } catch (...) {
            final = std::current_exception();
        }
        retryScope.Dispose();
        requestScope.Dispose();
        if (final)
            std::rethrow_exception(final);
        ++retry;
    }
}

} // namespace Core::Net
