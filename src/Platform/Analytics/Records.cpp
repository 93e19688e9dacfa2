/*
 * Builds the parameter dictionaries that the analytics records give out. The base events turn
 * their fields into one general dictionary and leave optional fields out when they are empty. The
 * Firebase code below either adds a name to a copy of the caller's dictionary or builds one with
 * its own keys.
 */
#include "Platform/Analytics/Records.h"

#include "Shared/Base/Sys/Core/Utf.h"

namespace Core {

// One value that is empty after trimming is enough for false; an empty list gives true.
bool IAnalyticsEvent::CheckParams(std::initializer_list<std::string_view> values)
{
    for (std::string_view value : values) {
        if (Sys::Trim(value).empty())
            return false;
    }
    return true;
}

std::string ToString(EAdType value)
{
    switch (value) {
    case EAdType::Banner: return "Banner";
    case EAdType::Interstitial: return "Interstitial";
    case EAdType::Rewarded: return "Rewarded";
    }
    // A value with no case above still gives text, namely its number.
    return std::to_string(static_cast<std::int32_t>(value));
}

std::string ToString(EProgressionEventState value)
{
    switch (value) {
    case EProgressionEventState::Started: return "Started";
    case EProgressionEventState::Completed: return "Completed";
    case EProgressionEventState::Failed: return "Failed";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

AnalyticsEnum ToValue(EAdType value) { return {ToString(value), static_cast<std::int32_t>(value)}; }
AnalyticsEnum ToValue(EProgressionEventState value) { return {ToString(value), static_cast<std::int32_t>(value)}; }

Params ProgressionEventBase::Params() const
{
    auto params = MakeParams({{"Environment", Environment}, {"Step", Step}, {"State", ToValue(State)}});
    if (!Value.IsAbsent())
        params->Set("Value", Value);
    return params;
}

Params AdEventBase::Params() const
{
    // CountryCode stays out of this dictionary; AdWatched adds it in its Firebase view.
    auto params = MakeParams(
        {{"AdPlatform", AdPlatform}, {"Location", Location}, {"AdType", ToValue(AdType)}, {"Revenue", Revenue}});
    if (!AdId.empty())
        params->Set("AdId", AdId);
    if (!Network.empty())
        params->Set("Network", Network);
    return params;
}

Params InAppPurchaseEventBase::Params() const
{
    return MakeParams({{"Store", Store},
                       {"Currency", Currency},
                       {"Value", Value},
                       {"IapName", IapName},
                       {"Category", Category},
                       {"ItemPrice", ItemPrice},
                       {"TransactionId", TransactionId}});
}

} // namespace Core

namespace Vorlenmark::Analytics {

Core::Params CloudViewCache::Get(const Core::Params& source, std::string_view nameKey, const std::string& name) const
{
    // A null source counts as an empty dictionary, so the result is never null. Copying keeps the
    // added name out of the caller's dictionary, which the other views hand out.
    if (!_copy)
        _copy = std::make_shared<Core::ParamDict>(source ? *source : Core::ParamDict());
    const std::string key(nameKey);
    if (!_copy->ContainsKey(key))
        _copy->Set(key, name);
    return _copy;
}

// Unlike Params(), this sends the ad type as plain text and always has a source: an empty Network
// gives "unknown". Revenue goes out as it is under a fixed USD, so it must already be in dollars.
Core::Params AdWatched::Parameters(PA::FirebaseView) const
{
    auto params = Core::MakeParams({{"ad_platform", AdPlatform},
                                    {"ad_source", Network.empty() ? std::string("unknown") : Network},
                                    {"ad_unit_name", Location},
                                    {"ad_format", Core::ToString(AdType)},
                                    {"currency", "USD"},
                                    {"value", Revenue},
                                    {"countryCode", CountryCode}});
    if (!AdId.empty())
        params->Set("ad_id", AdId);
    return params;
}

} // namespace Vorlenmark::Analytics
