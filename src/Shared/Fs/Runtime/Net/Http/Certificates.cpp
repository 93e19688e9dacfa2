#include "Shared/Fs/Runtime/Net/Http/Certificates.h"

#include <atomic>
#include <mutex>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Core::Net::Http {
namespace {

struct Defaults {
    // The runtime's default before anyone raises it.
    std::atomic<int> connectionLimit{2};
    std::mutex mutex;
    std::shared_ptr<const Http::ServerCertificateValidationCallback> callback;
};

Defaults& State()
{
    static Defaults defaults;
    return defaults;
}

} // namespace

std::string ToString(SslPolicyErrors errors)
{
    if (errors == SslPolicyErrors::None)
        return "None";
    static constexpr std::pair<SslPolicyErrors, std::string_view> kNames[] = {
        {SslPolicyErrors::RemoteCertificateNotAvailable, "RemoteCertificateNotAvailable"},
        {SslPolicyErrors::RemoteCertificateNameMismatch, "RemoteCertificateNameMismatch"},
        {SslPolicyErrors::RemoteCertificateChainErrors, "RemoteCertificateChainErrors"},
    };
    std::string text;
    std::int32_t rest = static_cast<std::int32_t>(errors);
    for (const auto& [flag, name] : kNames) {
        if (!HasAnyFlag(errors, flag))
            continue;
        if (!text.empty())
            text += ", ";
        text += name;
        rest &= ~static_cast<std::int32_t>(flag);
    }
    // Bits without a name make the whole value print as its number, as the runtime does.
    return rest == 0 ? text : std::to_string(static_cast<std::int32_t>(errors));
}

int ServicePointManager::DefaultConnectionLimit() noexcept
{
    return State().connectionLimit.load(std::memory_order_acquire);
}

void ServicePointManager::SetDefaultConnectionLimit(int limit)
{
    if (limit <= 0)
        throw Sys::ArgumentOutOfRangeException("value", "The connection limit must be greater than zero.");
    State().connectionLimit.store(limit, std::memory_order_release);
}

std::shared_ptr<const ServerCertificateValidationCallback> ServicePointManager::GetServerCertificateValidationCallback()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.callback;
}

void ServicePointManager::SetServerCertificateValidationCallback(
    std::shared_ptr<const Http::ServerCertificateValidationCallback> callback)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.callback = std::move(callback);
}

} // namespace Core::Net::Http
