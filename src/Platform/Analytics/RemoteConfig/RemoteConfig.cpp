/*
 * Converts remote values between C++ types and JSON text, and reads them from the game-analytics
 * SDK. IRemoteConfig::Get writes the default as JSON, RawValue passes it to the SDK as the
 * fallback, and FromJsonText parses what comes back; a parse error thrown on the way ends in Get,
 * which logs it and gives the default. Refresh asks the SDK to load new values, limited in rate
 * and raced against a timer. RemoteConfig holds the one shared instance.
 */
#include "Platform/Analytics/RemoteConfig/RemoteConfig.h"

#include <atomic>
#include <climits>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Platform/Analytics/AnalyticsValue.h"
#include "Platform/Analytics/GameAnalytics/GameAnalyticsSdk.h"
#include "Shared/Base/Sys/Json/JsonNumber.h"
#include "Shared/Base/Sys/Json/JsonParse.h"
#include "Shared/Base/Sys/Tasks/Clock.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Base/Sys/Time/TimeSpan.h"

namespace Platform::Analytics {

namespace RemoteJson {

namespace {

using Json = nlohmann::ordered_json;

Json Parse(const std::string& text) { return Sys::ParseJson<Json>(text); }

template <class V>
std::string DictionaryJson(const Sys::Dictionary<std::string, V>& value)
{
    // An empty dictionary gives {}, and two items give, for example, {"a":true,"b":false}.
    std::string out = "{";
    bool first = true;
    for (const auto& [key, item] : value) {
        if (!first)
            out += ',';
        first = false;
        Core::AppendJsonString(out, key);
        out += ':';
        Core::AnalyticsValue(item).AppendJson(out);
    }
    return out + "}";
}

// The JSON library's own conversions leave a number outside the target's range undefined; these
// refuse it (an integer) or saturate it (a float, as the runtime's conversion gives infinity).
std::int32_t Int32Of(const Json& json)
{
    if (const auto number = Sys::JsonWholeNumber<std::int32_t>(json))
        return *number;
    throw std::invalid_argument("'" + json.dump() + "' is not a 32-bit integer");
}

float FloatOf(const Json& json)
{
    if (!json.is_number())
        throw std::invalid_argument("'" + json.dump() + "' is not a number");
    const double value = json.get<double>();
    // Compared as double, because casting an out-of-range double to float is undefined: 1e39 gives
    // infinity here.
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// get<bool> throws on anything but true or false, so 1 and "true" are refused.
bool BoolOf(const Json& json) { return json.get<bool>(); }

template <class V>
V ValueOf(const Json& json)
{
    if constexpr (std::is_same_v<V, bool>)
        return BoolOf(json);
    else if constexpr (std::is_same_v<V, float>)
        return FloatOf(json);
    else
        return Int32Of(json);
}

template <class V>
bool ReadDictionary(const std::string& text, Sys::Dictionary<std::string, V>& value)
{
    const Json json = Parse(text);
    if (json.is_null())
        return false;
    if (!json.is_object())
        throw std::invalid_argument("a JSON object was expected");
    // Cleared only once the shape is known. A bad item still throws halfway and leaves value
    // partly filled, which readers don't see because Get parses into a local.
    value.Clear();
    for (const auto& [key, item] : json.items())
        value.Set(key, ValueOf<V>(item));
    return true;
}

template <class V>
bool ReadScalar(const std::string& text, V& value)
{
    // JSON null doesn't return false here: for a bool or a float it throws, and Get then logs the
    // error and gives the default.
    value = ValueOf<V>(Parse(text));
    return true;
}

} // namespace

std::string ToJsonText(bool value) { return value ? "true" : "false"; }
std::string ToJsonText(float value)
{
    std::string out;
    Core::AppendJsonNumber(out, value);
    return out;
}
std::string ToJsonText(std::int32_t value) { return std::to_string(value); }
std::string ToJsonText(const std::vector<std::int32_t>& value) { return Json(value).dump(); }
std::string ToJsonText(const Sys::Dictionary<std::string, bool>& value) { return DictionaryJson(value); }
std::string ToJsonText(const Sys::Dictionary<std::string, float>& value) { return DictionaryJson(value); }

bool FromJsonText(const std::string& text, bool& value) { return ReadScalar(text, value); }
bool FromJsonText(const std::string& text, float& value) { return ReadScalar(text, value); }
bool FromJsonText(const std::string& text, std::int32_t& value) { return ReadScalar(text, value); }
bool FromJsonText(const std::string& text, std::vector<std::int32_t>& value)
{
    const Json json = Parse(text);
    if (json.is_null())
        return false;
    if (!json.is_array())
        throw std::invalid_argument("a JSON array was expected");
    value.clear();
    for (const auto& item : json)
        value.push_back(Int32Of(item));
    return true;
}
bool FromJsonText(const std::string& text, Sys::Dictionary<std::string, bool>& value)
{
    return ReadDictionary(text, value);
}
bool FromJsonText(const std::string& text, Sys::Dictionary<std::string, float>& value)
{
    return ReadDictionary(text, value);
}

} // namespace RemoteJson

// Only borrows the SDK, which must outlive this object.
ByteBrewRemoteConfig::ByteBrewRemoteConfig(IGameAnalyticsSdk& sdk, Sys::IClock* clock)
    : _sdk(&sdk), _clock(clock != nullptr ? clock : &Sys::IClock::Current())
{
}

// _sdk takes the raw pointer before _sdkKept moves the owner away, which relies on the order in
// which the class declares these members.
ByteBrewRemoteConfig::ByteBrewRemoteConfig(std::shared_ptr<IGameAnalyticsSdk> sdk, Sys::IClock* clock)
    : _sdk(sdk.get()), _sdkKept(std::move(sdk)), _clock(clock != nullptr ? clock : &Sys::IClock::Current())
{
}

bool ByteBrewRemoteConfig::IsSdkInitialized() const { return _sdk != nullptr && _sdk->IsInitialized(); }

std::optional<std::string> ByteBrewRemoteConfig::RawValue(const std::string& key, const std::string& fallbackJson)
{
    if (!IsSdkInitialized())
        return std::nullopt;
    return _sdk->RetrieveRemoteConfigValue(key, fallbackJson);
}

// A string is neither quoted nor parsed as JSON, so a stored hello reads as hello.
std::string ByteBrewRemoteConfig::GetText(const std::string& key, const std::string& defaultValue)
{
    if (!IsSdkInitialized())
        return defaultValue;
    return _sdk->RetrieveRemoteConfigValue(key, defaultValue);
}

bool ByteBrewRemoteConfig::CanFetchRemoteConfig() const
{
    const Sys::TimeSpan since = Sys::DateTime::UtcNow().Subtract(_lastRemoteConfigFetchTime);
    // Exactly 8 hours is enough. The last fetch time starts at DateTime::MinValue, so the first
    // check passes.
    return since.Ticks() >= RemoteConfigFetchIntervalHours * Sys::TimeSpan::TicksPerHour;
}

Sys::Task<ERemoteConfigFetchResult> ByteBrewRemoteConfig::Refresh()
{
    using Result = ERemoteConfigFetchResult;
    // Tested before the interval, so a refresh without a ready SDK doesn't use up the 8 hours.
    if (!IsSdkInitialized())
        return Sys::Task<Result>::FromResult(Result::Failed);
    if (!CanFetchRemoteConfig())
        return Sys::Task<Result>::FromResult(Result::NotChanged);

    Core::Log::Message("Fetch start");
    // Set before the result is known, so a timed-out fetch counts too: one started at 10:00 that
    // fails five seconds later makes further calls return NotChanged until 18:00.
    _lastRemoteConfigFetchTime = Sys::DateTime::UtcNow();
    Sys::TaskCompletionSource<Result> done;
    // The timer and the SDK's callback race from their own threads; the first one decides (and
    // logs before the result wakes anyone), and the timer is withdrawn when the callback wins.
    struct Race {
        // exchange returns the old value, so just one side sees false and sets the result.
        std::atomic<bool> decided{false};
        std::atomic<Sys::IClock::TimerId> timer{0};
    };
    // Shared by both callbacks, which may run after Refresh has returned. Neither captures this,
    // so they don't need the config object, but the clock must still exist.
    auto race = std::make_shared<Race>();
    Sys::IClock* clock = _clock;
    race->timer = clock->Schedule(clock->Now() + std::chrono::milliseconds(FetchTimeoutMs), [done, race] {
        if (race->decided.exchange(true))
            return;
        Core::Log::Warning("Fetch task canceled by timeout");
        done.SetResult(Result::Failed);
    });
    // Called after the timer's id is stored, so the callback finds it even if the SDK answers at
    // once.
    _sdk->LoadRemoteConfigs([done, race, clock] {
        if (race->decided.exchange(true))
            return;
        clock->Cancel(race->timer.load());
        Core::Log::Message("Fetch end");
        // Updated means that the load ended; the values aren't compared with the earlier ones.
        done.SetResult(Result::Updated);
    });
    return done.Task();
}

} // namespace Platform::Analytics

namespace Platform::Analytics {

IRemoteConfig& RemoteConfig::Instance()
{
    std::shared_ptr<ByteBrewRemoteConfig>& made = Made();
    if (!made)
        made = std::make_shared<ByteBrewRemoteConfig>(Singleton<IGameAnalyticsSdk>::Instance());
    return *made;
}

// References taken from Instance must not be used after this. The next Instance makes an object
// with no fetch behind it, so its first refresh isn't held back by the interval.
void RemoteConfig::Reset() { Made().reset(); }

std::shared_ptr<ByteBrewRemoteConfig>& RemoteConfig::Made()
{
    static std::shared_ptr<ByteBrewRemoteConfig> made;
    return made;
}

} // namespace Platform::Analytics
