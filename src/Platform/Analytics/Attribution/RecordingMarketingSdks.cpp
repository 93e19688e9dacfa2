/*
 * Turns SDK calls into text lines that a test can compare literally. Most lines open with a short
 * tag for the SDK, then the action, then the arguments separated by spaces or "|", with
 * dictionaries rendered by Join. Two methods also change scripted state: SetCustomUserId feeds the
 * id that CustomUserId later returns, and the social Initialize settles the outcome before it runs
 * the callback. The exact wording, spacing and separators are what tests match, so any change to
 * them breaks those comparisons.
 */
#include "Platform/Analytics/Attribution/AttributionSdk.h"

#include "Shared/Base/Sys/Core/NumberFormat.h"

namespace Platform::Analytics {

// Entries follow the dictionary's own iteration order and nothing is escaped: a=1 and b=2 give
// "{a=1,b=2}", and an empty dictionary gives "{}". A value that contains "," or "=" can't be told
// from a separator.
std::string RecordingMarketingSdks::Join(const TextDictionary& values)
{
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : values) {
        out += (first ? "" : ",") + key + "=" + value;
        first = false;
    }
    return out + "}";
}

void RecordingMarketingSdks::Initialize(const std::string& devKey, const std::string& appId)
{
    Calls.push_back("af init " + devKey + " " + appId);
}
void RecordingMarketingSdks::SetDebug(bool debug) { Calls.push_back("af debug " + Sys::ToString(debug)); }
void RecordingMarketingSdks::StartPurchaseConnector(bool sandbox)
{
    Calls.push_back("af connector sandbox=" + Sys::ToString(sandbox));
}
void RecordingMarketingSdks::StartSdk() { Calls.push_back("af start"); }
void RecordingMarketingSdks::SetCustomerUserId(const std::string& userId) { Calls.push_back("af user " + userId); }
void RecordingMarketingSdks::SendEvent(const std::string& name, const TextDictionary& values)
{
    Calls.push_back("af event " + name + " " + Join(values));
}
void RecordingMarketingSdks::LogAdRevenue(const std::string& monetizationNetwork, const std::string& mediationNetwork,
                                          const std::string& currency, double revenue, const TextDictionary& values)
{
    Calls.push_back("af adrevenue " + monetizationNetwork + "|" + mediationNetwork + "|" + currency + "|" +
                    Sys::ToString(revenue) + " " + Join(values));
}

void RecordingMarketingSdks::Initialize() { Calls.push_back("singular init"); }
// The line names neither SDK because the call can come through either interface. The id is stored
// even while TrackerHasParameters is false, and becomes visible once that flag is true.
void RecordingMarketingSdks::SetCustomUserId(const std::string& userId)
{
    Calls.push_back("custom user " + userId);
    TrackerUserId = userId;
}
void RecordingMarketingSdks::CustomRevenue(const std::string& name, const std::string& currency, double amount,
                                           const std::string& productSku, const std::string& productName,
                                           const std::string& productCategory, int quantity, double productPrice)
{
    Calls.push_back("singular revenue " + name + "|" + currency + "|" + Sys::ToString(amount) + "|" + productSku + "|" +
                    productName + "|" + productCategory + "|" + std::to_string(quantity) + "|" +
                    Sys::ToString(productPrice));
}
void RecordingMarketingSdks::AdRevenue(const std::string& adPlatform, const std::string& currency, double revenue,
                                       const std::string& adType, const std::string& networkName,
                                       const std::string& placementName)
{
    Calls.push_back("singular adrevenue " + adPlatform + "|" + currency + "|" + Sys::ToString(revenue) + "|" + adType +
                    "|" + networkName + "|" + placementName);
}
void RecordingMarketingSdks::Event(const std::string& name, const Core::Params& values)
{
    // Records only how many values came, not the values. -1 marks a null dictionary and keeps it
    // distinct from an empty one, which gives 0.
    Calls.push_back("singular event " + name + " " + std::to_string(values ? values->Count() : -1));
}

void RecordingMarketingSdks::Initialize(const std::string& key)
{
    // The key's length stands in for its text, so the key itself never enters Calls: a key of 12
    // characters gives "tracker init 12 chars".
    Calls.push_back("tracker init " + std::to_string(key.size()) + " chars");
}
std::optional<std::string> RecordingMarketingSdks::CustomUserId()
{
    return TrackerHasParameters ? TrackerUserId : std::nullopt;
}
void RecordingMarketingSdks::TrackRegistration(const std::string& userId, const std::string& vkId,
                                               const TextDictionary& values)
{
    Calls.push_back("tracker registration " + userId + "|" + vkId + " " + Join(values));
}
void RecordingMarketingSdks::TrackLogin(const std::string& userId, const std::string& vkId, const TextDictionary& values)
{
    Calls.push_back("tracker login " + userId + "|" + vkId + " " + Join(values));
}
void RecordingMarketingSdks::TrackAdMobRevenue(double revenue, const std::string& placement)
{
    Calls.push_back("tracker adrevenue " + Sys::ToString(revenue) + " " + placement);
}

void RecordingMarketingSdks::Initialize(std::function<void()> onInitialized)
{
    Calls.push_back("social init");
    // The outcome must be set before the callback runs, because a callback that asks IsInitialized
    // would otherwise read the old state.
    SocialInitialized = SocialInitializes;
    // Runs before Initialize returns, also when the scripted outcome is a failure, so callers
    // can't count on a later thread or frame. An empty function throws std::bad_function_call
    // here.
    onInitialized();
}
void RecordingMarketingSdks::ActivateApp() { Calls.push_back("social activate"); }
void RecordingMarketingSdks::LogAppEvent(const std::string& name) { Calls.push_back("social event " + name); }

} // namespace Platform::Analytics
