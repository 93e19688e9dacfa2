/*
 * Passes marked events to the SDK, either directly or through a queue that holds them until the
 * SDK is taken as ready. Send decides between the two by the ready flag, which Update sets once
 * after the start-up delay and FlushPostponed can set later. Both then drain the queue through
 * SendNow, which picks the SDK call from the event's base type and falls back to a custom event
 * shaped by its parameters. The mutex guards the queue only, not the flags.
 */
#include "Platform/Analytics/GameAnalytics/ByteBrewAnalyticsEngine.h"

#include <stdexcept>

#include "Platform/Analytics/BaseRecords.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Core/Utf.h"

namespace Platform::Analytics {

namespace {

// There is no default case, so a value outside the enumeration reaches the throw, which passes
// through SendNow to the caller.
SdkProgressionType Map(Core::EProgressionEventState state)
{
    switch (state) {
    case Core::EProgressionEventState::Started: return SdkProgressionType::Started;
    case Core::EProgressionEventState::Completed: return SdkProgressionType::Completed;
    case Core::EProgressionEventState::Failed: return SdkProgressionType::Failed;
    }
    throw std::out_of_range("State: " + Core::ToString(state));
}

SdkAdType Map(Core::EAdType type)
{
    switch (type) {
    case Core::EAdType::Banner: return SdkAdType::Banner;
    case Core::EAdType::Interstitial: return SdkAdType::Interstitial;
    case Core::EAdType::Rewarded: return SdkAdType::Reward;
    }
    throw std::out_of_range("AdType: " + Core::ToString(type));
}

} // namespace

std::string ByteBrewAnalyticsEngine::PrepareName(std::string_view name) { return Core::PrepareSdkText(name); }

void ByteBrewAnalyticsEngine::Send(const Core::AnalyticsEventPtr& event)
{
    // SendNow dereferences this same cast without a check, so unmarked events must be turned away
    // here, before they can be queued.
    if (As<IByteBrewEvent>(*event) == nullptr)
        return;
    if (_isInitialized) {
        SendNow(*event);
        return;
    }
    {
        std::lock_guard lock(_queueMutex);
        _eventQueue.push_back(event);
    }
    Core::Log::Message(Sys::Format("postpone: {0}", event->TypeName()));
}

void ByteBrewAnalyticsEngine::Update(float scaledDeltaTime)
{
    if (_checkDone)
        return;
    // This is scaled time, so the wait stands still while the time scale is 0.
    _elapsed += scaledDeltaTime;
    if (_elapsed < StartupCheckSeconds)
        return;
    // Set before sending, so the check runs once even if an event throws on its way out.
    _checkDone = true;
    _isInitialized = _sdk.IsInitialized();
    // The queue is drained whatever the flag says. If the SDK was not ready, later events queue
    // again until FlushPostponed finds it ready.
    SendQueued();
}

void ByteBrewAnalyticsEngine::FlushPostponed()
{
    // Before the start-up check has run this does nothing, even if the SDK is already ready.
    if (!_checkDone || !_sdk.IsInitialized())
        return;
    _isInitialized = true;
    SendQueued();
}

void ByteBrewAnalyticsEngine::SendQueued()
{
    for (;;) {
        Core::AnalyticsEventPtr next;
        {
            // The lock covers one removal at a time and is released before SendNow, so a Send made
            // during an SDK call can queue without deadlock, and the loop picks that event up too.
            // An event that throws has already left the queue; those behind it stay.
            std::lock_guard lock(_queueMutex);
            if (_eventQueue.empty())
                return;
            next = std::move(_eventQueue.front());
            _eventQueue.pop_front();
        }
        SendNow(*next);
    }
}

std::size_t ByteBrewAnalyticsEngine::Postponed() const
{
    std::lock_guard lock(_queueMutex);
    return _eventQueue.size();
}

void ByteBrewAnalyticsEngine::SendNow(const Core::IAnalyticsEvent& event)
{
    const std::string name = PrepareName(event.Name());
    if (!event.IsValid()) {
        Core::Log::Warning("Invalid event, skipped (name='" + name + "')");
        return;
    }
    // The typed bases are tested before the parameters are read. Such events go out with their own
    // fields, and neither the event name nor the parameter dictionary is passed on.
    if (const auto* progression = dynamic_cast<const Core::ProgressionEventBase*>(&event)) {
        _sdk.NewProgressionEvent(Map(progression->State), progression->Environment, progression->Step,
                                 progression->Value.ToText());
        return;
    }
    if (const auto* ad = dynamic_cast<const Core::AdEventBase*>(&event)) {
        _sdk.TrackAdEvent(Map(ad->AdType), ad->Location, ad->AdId, ad->Network);
        return;
    }
    if (const auto* purchase = dynamic_cast<const Core::InAppPurchaseEventBase*>(&event)) {
        _sdk.TrackInAppPurchaseEvent(purchase->Store, purchase->Currency, purchase->Value, purchase->IapName,
                                     purchase->Category);
        return;
    }
    const Core::Params params = As<IByteBrewEvent>(event)->Parameters(ByteBrewView{});
    if (!params) {
        _sdk.NewCustomEvent(name);
        return;
    }
    // A single parameter is sent as the event's value and its key is dropped: level = 7 arrives as
    // the number 7.0. Integers pass through float, which is exact up to 16777216.
    if (params->Count() == 1) {
        const Core::AnalyticsValue& value = (*params->begin()).Value;
        if (const auto* number = value.If<float>())
            _sdk.NewCustomEvent(name, *number);
        else if (const auto* integer = value.If<std::int32_t>())
            _sdk.NewCustomEvent(name, static_cast<float>(*integer));
        else if (const auto* text = value.If<std::string>())
            _sdk.NewCustomEvent(name, PrepareName(*text));
        else
            // A lone value of another kind goes as its text, so the event is not lost.
            _sdk.NewCustomEvent(name, PrepareName(value.ToText()));
        return;
    }
    TextDictionary texts;
    // Keys are cleaned like names, values keep their text as it is. An empty dictionary also comes
    // this way and sends an empty set.
    for (const auto& [key, value] : *params)
        texts.Set(PrepareName(key), value.ToText());
    _sdk.NewCustomEvent(name, texts);
}

bool ByteBrewFactory::InitByteBrew(IGameAnalyticsSdk& sdk, const std::optional<GameAnalyticsSettings>& settings)
{
    try {
        if (sdk.IsInitialized())
            return true;
        // Without settings both ids are empty texts, and the SDK is still initialised with them.
        const GameAnalyticsSettings ids = settings.value_or(GameAnalyticsSettings{});
        sdk.Initialize(ids.AndroidGameId, ids.IosGameId);
        Core::Log::Message(Sys::Format(
            "status={0} user='{1}' first_time={2} configs={3} android_gameid='{4}' ios_gameid='{5}'",
            sdk.IsInitialized(), sdk.UserId(), sdk.IsFirstRun(), sdk.HasRemoteConfigsBeenSet(), ids.AndroidGameId,
            ids.IosGameId));
        return true;
    } catch (const std::exception& error) {
        Core::Log::Error(std::string("ByteBrew wasn't initialized correctly ") + error.what());
        return false;
    }
}

} // namespace Platform::Analytics
