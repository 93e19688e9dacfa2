/*
 * The interface takes the SDK's own enumerations and plain texts, so the engine does its mapping
 * before it calls. The recording class writes each tracking call as one line into Calls, in call
 * order, which lets a test compare whole sequences. Its public fields script the answers: whether
 * initialisation works, what the remote configuration holds and when a fetch completes. A fetch
 * passes from LoadRemoteConfigs through PendingFetch to CompleteFetch, which runs the callback.
 */
#pragma once
// What the game-analytics processor and the remote configuration need of the game-analytics SDK,
// and a recording implementation that tests script.

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Platform::Analytics {

// The recorder prints the numeric value, so reordering changes the recorded lines: a rewarded ad
// is written as "ad 2".
enum class SdkAdType { Banner, Interstitial, Reward };
// Recorded by number as well: Started 0, Completed 1, Failed 2.
enum class SdkProgressionType { Started, Completed, Failed };

using TextDictionary = Sys::Dictionary<std::string, std::string>;

class IGameAnalyticsSdk {
public:
    virtual ~IGameAnalyticsSdk() = default;
    virtual bool IsInitialized() = 0;
    // Failure can show in two ways, as an exception or as IsInitialized staying false after a
    // normal return. ByteBrewFactory reports only the exception as false.
    virtual void Initialize(const std::string& androidGameId, const std::string& iosGameId) = 0;
    virtual std::string UserId() = 0;
    virtual bool IsFirstRun() = 0;
    virtual bool HasRemoteConfigsBeenSet() = 0;
    virtual void StopTracking() = 0;
    virtual void NewProgressionEvent(SdkProgressionType type, const std::string& environment,
                                     const std::string& stage, const std::string& value) = 0;
    virtual void TrackAdEvent(SdkAdType type, const std::string& location, const std::string& adId,
                              const std::string& provider) = 0;
    virtual void TrackInAppPurchaseEvent(const std::string& store, const std::string& currency, float amount,
                                         const std::string& itemId, const std::string& category) = 0;
    // The argument type selects the overload: name alone, one number, one text or a set of texts.
    // An integer converts to float implicitly.
    virtual void NewCustomEvent(const std::string& name) = 0;
    virtual void NewCustomEvent(const std::string& name, float value) = 0;
    virtual void NewCustomEvent(const std::string& name, const std::string& value) = 0;
    virtual void NewCustomEvent(const std::string& name, const TextDictionary& values) = 0;

    // Remote configuration: the text under a key, or the fallback.
    virtual std::string RetrieveRemoteConfigValue(const std::string& key, const std::string& fallback) = 0;
    // `onUpdated` runs when new values have arrived, on whatever thread the SDK uses.
    virtual void LoadRemoteConfigs(std::function<void()> onUpdated) = 0;
};

// The settings asset "ByteBrewSettings": only the game ids are read, for a log line.
struct GameAnalyticsSettings {
    // Passed to the SDK's Initialize as well as written to the log.
    std::string AndroidGameId;
    std::string IosGameId;
};

class RecordingGameAnalytics final : public IGameAnalyticsSdk {
public:
    bool IsInitialized() override { return Initialized; }
    void Initialize(const std::string&, const std::string&) override
    {
        // Counted before the possible throw, so failed attempts are included.
        ++InitializeCalls;
        if (FailInitialize)
            throw std::runtime_error("SDK initialisation failed");
        // Assigned rather than only raised, so with InitializeSucceeds off a flag that was true
        // becomes false.
        Initialized = InitializeSucceeds;
    }
    std::string UserId() override { return SdkUserId; }
    bool IsFirstRun() override { return FirstRun; }
    // Derived from the map: one entry is enough to report that configuration has arrived.
    bool HasRemoteConfigsBeenSet() override { return !RemoteConfig.empty(); }
    // Only recorded; the ready flag stays as it was and later calls are still logged.
    void StopTracking() override { Calls.push_back("stop"); }
    void NewProgressionEvent(SdkProgressionType type, const std::string& environment, const std::string& stage,
                             const std::string& value) override
    {
        // Gives for example "progression 1 forest 3 '250'"; the quotes keep an empty value
        // visible.
        Calls.push_back("progression " + std::to_string(static_cast<int>(type)) + " " + environment + " " + stage +
                        " '" + value + "'");
    }
    void TrackAdEvent(SdkAdType type, const std::string& location, const std::string& adId,
                      const std::string& provider) override
    {
        Calls.push_back("ad " + std::to_string(static_cast<int>(type)) + " " + location + " " + adId + " " + provider);
    }
    void TrackInAppPurchaseEvent(const std::string& store, const std::string& currency, float amount,
                                 const std::string& itemId, const std::string& category) override
    {
        // std::to_string writes six decimals, so an amount of 4.99 is recorded as 4.990000.
        Calls.push_back("iap " + store + " " + currency + " " + std::to_string(amount) + " " + itemId + " " + category);
    }
    void NewCustomEvent(const std::string& name) override { Calls.push_back("custom " + name); }
    void NewCustomEvent(const std::string& name, float value) override
    {
        Calls.push_back("custom " + name + " number " + std::to_string(value));
    }
    void NewCustomEvent(const std::string& name, const std::string& value) override
    {
        Calls.push_back("custom " + name + " text '" + value + "'");
    }
    void NewCustomEvent(const std::string& name, const TextDictionary& values) override
    {
        // Entries follow the dictionary's own iteration order, as in "custom shop
        // {item=sword,price=5}"; an empty set gives "{}".
        std::string call = "custom " + name + " {";
        bool first = true;
        for (const auto& [key, value] : values) {
            call += (first ? "" : ",") + key + "=" + value;
            first = false;
        }
        Calls.push_back(call + "}");
    }
    std::string RetrieveRemoteConfigValue(const std::string& key, const std::string& fallback) override
    {
        ++RemoteConfigReads;
        const auto found = RemoteConfig.find(key);
        // A key stored with an empty text returns that empty text; the fallback is used only when
        // the key is absent.
        return found == RemoteConfig.end() ? fallback : found->second;
    }
    void LoadRemoteConfigs(std::function<void()> onUpdated) override
    {
        ++FetchRequests;
        // One callback is held at a time, so a second load before completion replaces the first.
        // With AnswerFetchAtOnce on, the callback runs inside this call on the caller's thread;
        // otherwise it waits for CompleteFetch.
        PendingFetch = std::move(onUpdated);
        if (AnswerFetchAtOnce)
            CompleteFetch();
    }
    void CompleteFetch()
    {
        // The slot is emptied before the callback runs, so a callback that requests another fetch
        // does not have its new entry erased, and a repeated CompleteFetch does nothing.
        if (auto callback = std::exchange(PendingFetch, nullptr))
            callback();
    }

    // Starts as true, so a test of ByteBrewFactory::InitByteBrew has to clear it first or
    // Initialize is never reached.
    bool Initialized = true;
    bool InitializeSucceeds = true;
    // Takes precedence over InitializeSucceeds and leaves Initialized unchanged.
    bool FailInitialize = false;
    bool FirstRun = false;
    bool AnswerFetchAtOnce = true;
    int InitializeCalls = 0;
    int RemoteConfigReads = 0;
    int FetchRequests = 0;
    std::string SdkUserId = "sdk-user";
    std::map<std::string, std::string> RemoteConfig;
    std::function<void()> PendingFetch;
    std::vector<std::string> Calls;
};

} // namespace Platform::Analytics
