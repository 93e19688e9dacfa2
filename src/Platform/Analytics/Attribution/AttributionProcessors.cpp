/*
 * Turns event records into calls on attribution and tracking SDKs. The adapters that take events
 * first test for their own marker, then choose the SDK call by the record's base class; the social
 * one only starts its SDK. The tracker adapter holds events back until its SDK reports a custom
 * user id, and it depends on repeated Update calls both to release them and to finish its own
 * server requests.
 */
#include "Platform/Analytics/Attribution/AttributionProcessors.h"

#include "Platform/Analytics/BaseRecords.h"
#include "Platform/Analytics/Net/HttpPost.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Collation.h"
#include "Shared/Base/Sys/Core/NumberFormat.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Core/Utf.h"
#include "Shared/Base/Sys/Time/Guid.h"

namespace Platform::Analytics {

namespace {

// The caller must have checked that the event carries Marker, since the cast result is used
// without a test. View picks the Parameters overload of that marker, and the local pointer keeps
// the dictionary alive while its texts are made.
template <class Marker, class View>
TextDictionary TextsOf(const Core::IAnalyticsEvent& event)
{
    const Core::Params params = As<Marker>(event)->Parameters(View{});
    return PrepareTexts(params.get());
}

std::int64_t UnixSecondsNow()
{
    // Whole seconds: the integer division drops the fraction.
    return (Sys::DateTime::UtcNow().Ticks() - Sys::DateTime::UnixEpochTicks) / Sys::TimeSpan::TicksPerSecond;
}

} // namespace

// Only keys are trimmed and given underscores; values keep their text form untouched. A null
// dictionary gives an empty result.
TextDictionary PrepareTexts(const Core::ParamDict* params)
{
    TextDictionary texts;
    if (params != nullptr)
        for (const auto& [key, value] : *params)
            texts.Set(Core::PrepareSdkText(key), value.ToText());
    return texts;
}

AppsFlyerAnalytics::AppsFlyerAnalytics(IAppsFlyerSdk& sdk, const std::string& devKey, const std::string& appId,
                                       bool afDebug, bool roi360Sandbox, const std::vector<std::string>& roi360Stores)
    : _sdk(sdk)
{
    // Stored in lower case, and IsRoi360Store lowers its argument the same way, so "MyStore" and
    // "mystore" match.
    for (const auto& store : roi360Stores)
        _roi360Stores.insert(Sys::ToLowerInvariant(store));
    // The handler is set before the SDK is initialized and started, so it is in place for the
    // first response. It captures nothing and so does not depend on this object's lifetime.
    _sdk.SetRequestResponseHandler([](std::int32_t status, const std::string& error) {
        Core::Log::Message(
            Sys::Format("AppsFlyerOnRequestResponse status code {0}, error description {1}", status, error));
    });
    _sdk.Initialize(devKey, appId);
    _sdk.SetDebug(afDebug);
    _sdk.StartPurchaseConnector(roi360Sandbox);
    _sdk.StartSdk();
    Core::Log::Message(".");
}

bool AppsFlyerAnalytics::IsRoi360Store(const std::string& storeName) const
{
    return _roi360Stores.count(Sys::ToLowerInvariant(storeName)) > 0;
}

void AppsFlyerAnalytics::SetUserId(const std::optional<std::string>& userId)
{
    // A missing or empty id makes no call, so it does not clear an id set earlier.
    if (userId && !userId->empty())
        _sdk.SetCustomerUserId(*userId);
}

void AppsFlyerAnalytics::Send(const Core::AnalyticsEventPtr& event)
{
    // The event is dereferenced at once, so callers must pass a real record.
    if (As<IAppsFlyerEvent>(*event) == nullptr)
        return;
    if (const auto* purchase = dynamic_cast<const Core::InAppPurchaseEventBase*>(event.get())) {
        // A Value of zero still goes out; only negative ones are dropped. Purchases from a listed
        // store are not sent from here either.
        if (purchase->Value < 0 || IsRoi360Store(purchase->Store))
            return;
        TextDictionary values;
        values.Set("af_currency", purchase->Currency);
        // Invariant digits: a culture's decimal comma would send a wrong revenue.
        values.Set("af_revenue", Sys::ToString(purchase->ItemPrice));
        values.Set("af_quantity", "1");
        values.Set("af_content_id", purchase->IapName);
        values.Set("af_content_type", purchase->Category);
        _sdk.SendEvent("af_purchase_custom", values);
        Core::Log::Message("af_purchase_custom, name=" + purchase->IapName);
    } else if (const auto* ad = dynamic_cast<const Core::AdEventBase*>(event.get())) {
        if (ad->Revenue < 0)
            return;
        TextDictionary values;
        values.Set("country", ad->CountryCode);
        values.Set("ad_unit", ad->AdId);
        values.Set("ad_type", Core::ToString(ad->AdType));
        values.Set("placement", ad->Location);
        // The currency is fixed, so Revenue has to be in US dollars.
        _sdk.LogAdRevenue(ad->Network, "AppLovin MAX", "USD", ad->Revenue, values);
        Core::Log::Message("logAdRevenue, platform=" + ad->AdPlatform + " placement=" + ad->Location);
    } else if (dynamic_cast<const Core::ConversionEventBase*>(event.get()) != nullptr) {
        // Unlike the purchase above, which goes out under a fixed name with fixed keys, a
        // conversion keeps its own name and the parameters of its view. A record of none of these
        // kinds sends nothing, even with the marker.
        _sdk.SendEvent(event->Name(), TextsOf<IAppsFlyerEvent, AppsFlyerView>(*event));
        Core::Log::Message("Send af conversion event " + event->Name());
    }
}

SingularAnalytics::SingularAnalytics(ISingularSdk& sdk) : _sdk(sdk)
{
    _sdk.Initialize();
    Core::Log::Message(".");
}

void SingularAnalytics::SetUserId(const std::optional<std::string>& userId)
{
    if (userId && !userId->empty())
        _sdk.SetCustomUserId(*userId);
}

void SingularAnalytics::Send(const Core::AnalyticsEventPtr& event)
{
    if (As<ISingularEvent>(*event) == nullptr)
        return;
    if (const auto* purchase = dynamic_cast<const Core::InAppPurchaseEventBase*>(event.get())) {
        // There is no store filter here, so purchases from every store are reported as long as
        // Value is not negative.
        if (purchase->Value >= 0)
            _sdk.CustomRevenue(event->Name(), purchase->Currency, purchase->Value, purchase->IapName,
                               purchase->IapName, purchase->Category, 1, purchase->Value);
    } else if (const auto* ad = dynamic_cast<const Core::AdEventBase*>(event.get())) {
        if (ad->Revenue >= 0)
            _sdk.AdRevenue(ad->AdPlatform, "USD", ad->Revenue, Core::ToString(ad->AdType), ad->Network, ad->Location);
    } else if (const auto* conversion = dynamic_cast<const Core::ConversionEventBase*>(event.get())) {
        // The record's own dictionary goes to the SDK as it is, without the key and text
        // preparation TextsOf does.
        _sdk.Event(event->Name(), conversion->Parameters());
    }
}

MycomAnalyticsEngine::MycomAnalyticsEngine(ITrackerSdk& sdk, TrackerSettings settings)
    : _sdk(sdk), _settings(std::move(settings))
{
    _sdk.Initialize(_settings.Key);
}

// Defined where HttpPost is a complete type, because _requests owns its requests through
// unique_ptr and destroying them needs the full class.
MycomAnalyticsEngine::~MycomAnalyticsEngine() = default;

void MycomAnalyticsEngine::SetUserId(const std::optional<std::string>& userId)
{
    if (_sdk.HasParameters() && userId && !userId->empty())
        _sdk.SetCustomUserId(*userId);
}

void MycomAnalyticsEngine::Send(const Core::AnalyticsEventPtr& event)
{
    if (As<IMycomEvent>(*event) == nullptr)
        return;
    // Until Update has seen a user id, events wait in the queue, which shares ownership of each
    // record and so keeps it alive.
    if (_isInitialized) {
        SendNow(*event);
        return;
    }
    std::lock_guard lock(_queueMutex);
    _queue.push_back(event);
}

void MycomAnalyticsEngine::Update()
{
    if (!_isInitialized && !_disposed) {
        // The id is read back from the SDK, not remembered from SetUserId, so one the SDK already
        // holds opens the gate as well.
        const auto userId = _sdk.CustomUserId();
        if (userId && !userId->empty()) {
            _isInitialized = true;
            for (;;) {
                Core::AnalyticsEventPtr next;
                {
                    // The lock covers taking one event, not sending it, so a Send on another
                    // thread never waits for an SDK call. Events leave in the order they came.
                    std::lock_guard lock(_queueMutex);
                    if (_queue.empty())
                        break;
                    next = std::move(_queue.front());
                    _queue.pop_front();
                }
                SendNow(*next);
            }
        }
    }
    for (auto it = _requests.begin(); it != _requests.end();) {
        HttpPost& request = *it->second;
        if (!request.Poll()) {
            ++it;
            continue;
        }
        // Success needs both a completed transfer and a 2xx status: 204 passes, while a 404
        // arrives intact but is logged as "HTTP 404".
        const bool ok = request.TransferSucceeded() && request.Status() >= 200 && request.Status() < 300;
        if (ok) {
            Core::Log::Message("Request successful (method='" + it->first + "')");
        } else {
            const std::string error =
                request.TransferSucceeded() ? "HTTP " + std::to_string(request.Status()) : request.Error();
            Core::Log::Warning("Request failed: " + error + "\n" + request.ResponseBody());
        }
        // Failed requests are dropped like successful ones, with no retry. Erasing destroys the
        // request, so everything read from it must come before this line; the returned iterator
        // already points to the next entry.
        it = _requests.erase(it);
    }
}

void MycomAnalyticsEngine::SendNow(const Core::IAnalyticsEvent& event)
{
    const TextDictionary texts = TextsOf<IMycomEvent, MycomView>(event);
    Core::Log::Message(Sys::Format("name='{0}' args={1}", event.Name(), texts.Count()));
    const std::string userId = _sdk.CustomUserId().value_or("");
    // Only installs and app opens pass the prepared texts on; purchases and ads use the record's
    // own fields. Other kinds are logged above and then tracked nowhere.
    if (dynamic_cast<const Core::InstallEventBase*>(&event) != nullptr) {
        _sdk.TrackRegistration(userId, "", texts);
    } else if (dynamic_cast<const Core::AppOpenEventBase*>(&event) != nullptr) {
        _sdk.TrackLogin(userId, "", texts);
    } else if (const auto* purchase = dynamic_cast<const Core::InAppPurchaseEventBase*>(&event)) {
        SendRevenue(*purchase);
    } else if (const auto* ad = dynamic_cast<const Core::AdEventBase*>(&event)) {
        if (ad->Revenue >= 0)
            _sdk.TrackAdMobRevenue(ad->Revenue, ad->Location);
    }
}

void MycomAnalyticsEngine::SendRevenue(const Core::InAppPurchaseEventBase& purchase)
{
    if (purchase.Value < 0)
        return;
    // Without a transaction id a new GUID is made on each call, so sending the same purchase twice
    // would give two different ids.
    const std::string transaction =
        purchase.TransactionId.empty() ? Sys::Guid::NewGuid().ToString("D") : purchase.TransactionId;
    std::string json = "{\"customUserId\":";
    // A missing user id is written as JSON null, not as an empty text.
    if (const auto userId = _sdk.CustomUserId())
        Core::AppendJsonString(json, *userId);
    else
        json += "null";
    json += ",\"idTransaction\":";
    Core::AppendJsonString(json, transaction);
    json += ",\"currency\":";
    Core::AppendJsonString(json, purchase.Currency);
    json += ",\"total\":";
    Core::AppendJsonNumber(json, purchase.Value);
    // The time is taken when the request is built, so a purchase that waited in the queue carries
    // the time it was released.
    json += ",\"eventTimestamp\":" + std::to_string(UnixSecondsNow()) + "}";
    ServerRequest("customRevenue", json);
}

void MycomAnalyticsEngine::ServerRequest(const std::string& method, const std::string& json)
{
    // The parts are joined as they are, so ApiUrl must end with a slash: "host/" gives
    // host/v1/customRevenue/?idApp= and the app id.
    const std::string url = _settings.ApiUrl + "v1/" + method + "/?idApp=" + _settings.AppId;
    // The list owns the request until Update finds it finished; the method name is kept beside it
    // for the log line.
    _requests.emplace_back(method, std::make_unique<HttpPost>(
                                       url,
                                       HttpHeaderList{{"Authorization", _settings.S2SKey},
                                                      {"Content-Type", "application/json"}},
                                       json));
}

FacebookAnalytics::FacebookAnalytics(ISocialSdk& sdk)
{
    if (sdk.IsInitialized()) {
        Core::Log::Message("Facebook SDK already initialized");
        sdk.ActivateApp();
        return;
    }
    Core::Log::Message("Facebook SDK, initializing...");
    // The callback holds the SDK by reference, so the SDK must outlive it; this object need not.
    // It receives no result, which is why it asks IsInitialized again before activating.
    sdk.Initialize([&sdk] {
        if (!sdk.IsInitialized()) {
            Core::Log::Warning("Failed to Initialize the Facebook SDK");
            return;
        }
        sdk.ActivateApp();
        sdk.LogAppEvent("fb_mobile_activate_app");
        Core::Log::Message("Facebook SDK, initialized");
    });
}

} // namespace Platform::Analytics
