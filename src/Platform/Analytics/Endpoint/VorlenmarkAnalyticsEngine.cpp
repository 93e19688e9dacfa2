/*
 * Marked events are turned into name and JSON text at Send, and the per-frame Update drives
 * everything after that. StartSend moves a batch out of the queue and posts it, later Update calls
 * poll the request, and HandleResponse drops the batch or schedules another try. The retry count
 * also says what StartSend does next: at zero it builds a new batch, above zero it posts the
 * cached JSON again. Queue and request have no lock, so Send, Update and Stop must share one
 * thread.
 */
#include "Platform/Analytics/Endpoint/VorlenmarkAnalyticsEngine.h"

#include <algorithm>
#include <cmath>

#include "Platform/Analytics/Net/Brotli.h"
#include "Platform/Analytics/Net/HttpPost.h"
#include "Shared/Base/Sys/Core/Collation.h"

namespace Platform::Analytics {

namespace {

bool StartsWithOkIgnoringCase(const std::string& body)
{
    return body.size() >= 2 && (body[0] == 'O' || body[0] == 'o') && (body[1] == 'K' || body[1] == 'k');
}

} // namespace

std::string ToString(NetworkReachability value)
{
    switch (value) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    // A number outside the enumeration goes out as its digits, for example 7 as "7".
    return std::to_string(static_cast<std::int32_t>(value));
}

// The platform is upper-cased here, so "Android" is sent as "ANDROID"; SetPlatform stores its text
// unchanged.
VorlenmarkAnalyticsEngine::VorlenmarkAnalyticsEngine(const DeviceInfo& device)
    : _platform(Sys::ToUpperInvariant(device.RuntimePlatform))
{
    _userProperties.Set("app_version", device.AppVersion);
    _userProperties.Set("bundle_identifier", device.BundleIdentifier);
    _userProperties.Set("device_model", device.DeviceModel);
    _userProperties.Set("device_name", device.DeviceName);
    _userProperties.Set("device_type", static_cast<std::int32_t>(device.Type));
    _userProperties.Set("os", device.OperatingSystem);
    _userProperties.Set("os_family", static_cast<std::int32_t>(device.OsFamily));
    _userProperties.Set("device_id", device.DeviceUniqueIdentifier);
    // Reachability goes as a name while the type and family above go as numbers. It is the state
    // at construction and changes only through SetUserProperty.
    _userProperties.Set("internet_reachability", ToString(device.Reachability));
    _userProperties.Set("language", device.SystemLanguage);
}

// Defined here because the header only forward-declares HttpPost, and unique_ptr needs the
// complete type to delete it.
VorlenmarkAnalyticsEngine::~VorlenmarkAnalyticsEngine() = default;

void VorlenmarkAnalyticsEngine::Send(const Core::AnalyticsEventPtr& event)
{
    const auto* marker = As<IVorlenmarkAnalyticsEvent>(*event);
    if (marker == nullptr)
        return;
    const Core::Params params = marker->Parameters(VorlenmarkView{});
    _events.push_back({event->Name(), Core::ToJson(params.get())});
}

void VorlenmarkAnalyticsEngine::Stop()
{
    if (_request)
        _request->Abort();
    _request.reset();
    // Zeroing the retry count makes the next StartSend overwrite the aborted batch. Queued events
    // stay and go out if Update keeps being called.
    _isSending = false;
    _retryCount = 0;
}

void VorlenmarkAnalyticsEngine::Update(float now)
{
    if (_isSending) {
        if (!_request->Poll())
            return;
        // After success the next attempt time equals now, so the following batch can start in this
        // same call; after a failure the time check below holds it back.
        HandleResponse(now);
        if (_isSending)
            return;
    }
    if (now < _nextAttemptTime)
        return;
    // A batch awaiting retry waits for a further event too, as the endpoint has always done.
    if (_events.empty())
        return;
    StartSend(now);
}

std::string VorlenmarkAnalyticsEngine::BuildPayload(const std::optional<std::string>& userId,
                                                    const std::string& platform,
                                                    const Core::ParamDict& userProperties,
                                                    const std::vector<VorlenmarkWireEvent>& events)
{
    std::string out = "{\"UserId\":";
    if (userId)
        Core::AppendJsonString(out, *userId);
    else
        out += "null";
    out += ",\"Platform\":";
    Core::AppendJsonString(out, platform);
    out += ",\"UserProperties\":";
    out += Core::ToJson(&userProperties);
    out += ",\"Events\":[";
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i > 0)
            out += ',';
        out += "{\"EventName\":";
        Core::AppendJsonString(out, events[i].EventName);
        out += ",\"EventParams\":";
        // The parameters are already JSON text and are embedded as a string, not as a nested
        // object, so the receiver has to parse them a second time.
        Core::AppendJsonString(out, events[i].EventParams);
        out += '}';
    }
    out += "]}";
    return out;
}

void VorlenmarkAnalyticsEngine::StartSend(float)
{
    // Only a fresh batch leaves the queue: with 100 events waiting, 64 move and 36 remain. A retry
    // reuses the cached JSON, so a user id or property set in between shows up from the next batch
    // on.
    if (_retryCount == 0) {
        _currentBatch.clear();
        const auto count = std::min<std::size_t>(MaxEventsPerBatch, _events.size());
        for (std::size_t i = 0; i < count; ++i) {
            _currentBatch.push_back(std::move(_events.front()));
            _events.pop_front();
        }
        _cachedJson = BuildPayload(_userId, _platform, _userProperties, _currentBatch);
    }
    _request = std::make_unique<HttpPost>(
        _endpointUrl, HttpHeaderList{{"Content-Type", "application/json"}, {"Content-Encoding", "br"}},
        BrotliCompress(_cachedJson));
    _isSending = true;
}

void VorlenmarkAnalyticsEngine::HandleResponse(float now)
{
    _isSending = false;
    const bool transferred = _request->TransferSucceeded();
    const long status = _request->Status();
    // Acceptance takes both status 202 and a body starting with "ok" in either case; a 202 with
    // another body counts as a failure. Status 400 ends the batch without a retry.
    const bool ok = transferred && status == 202 && StartsWithOkIgnoringCase(_request->ResponseBody());
    _request.reset();
    if (ok || (transferred && status == 400)) {
        ResetRetryState(now);
        return;
    }
    ++_retryCount;
    // The count includes the failure just seen, so the fifth one reaches 5 and discards the batch.
    if (_retryCount >= MaxRetryCount + 1) {
        ResetRetryState(now);
        return;
    }
    // The third failure, for example, gives 1 * 2^2, a pause of 4 seconds from now.
    _nextAttemptTime = now + InitialBackoff * std::exp2(static_cast<float>(_retryCount - 1));
}

void VorlenmarkAnalyticsEngine::ResetRetryState(float now)
{
    _retryCount = 0;
    _nextAttemptTime = now;
    _cachedJson.clear();
    _currentBatch.clear();
}

} // namespace Platform::Analytics
