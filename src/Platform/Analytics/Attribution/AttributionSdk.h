/*
 * Puts four marketing SDKs behind abstract interfaces, so that a processor makes the same calls
 * whether a real SDK or the recorder answers. The interfaces hold no state, and the processors
 * that keep an SDK keep it by reference, so the SDK object must outlive them. The recorder
 * implements all four interfaces at once, which puts the calls of several processors into one
 * ordered list. A test sets the public fields, runs a processor, then reads the list or invokes
 * the stored response handler.
 */
#pragma once
// What the attribution, tracker and social processors need of their SDKs, and recording
// implementations that tests script. Only the calls the processors make are modelled.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Analytics/AnalyticsValue.h"
#include "Platform/Analytics/GameAnalytics/GameAnalyticsSdk.h"

namespace Platform::Analytics {

class IAppsFlyerSdk {
public:
    virtual ~IAppsFlyerSdk() = default;
    virtual void Initialize(const std::string& devKey, const std::string& appId) = 0;
    // The SDK's notice of each answer from its servers.
    virtual void SetRequestResponseHandler(std::function<void(std::int32_t status, const std::string& error)> handler) = 0;
    virtual void SetDebug(bool debug) = 0;
    // The purchase connector over the store, logging auto-renewable subscriptions and in-app
    // purchases itself.
    virtual void StartPurchaseConnector(bool sandbox) = 0;
    virtual void StartSdk() = 0;
    virtual void SetCustomerUserId(const std::string& userId) = 0;
    virtual void SendEvent(const std::string& name, const TextDictionary& values) = 0;
    // Three neighbouring arguments share one type, so a swapped network and currency still
    // compiles; check the order at each call.
    virtual void LogAdRevenue(const std::string& monetizationNetwork, const std::string& mediationNetwork,
                              const std::string& currency, double revenue, const TextDictionary& values) = 0;
};

class ISingularSdk {
public:
    virtual ~ISingularSdk() = default;
    virtual void Initialize() = 0;
    virtual void SetCustomUserId(const std::string& userId) = 0;
    virtual void CustomRevenue(const std::string& name, const std::string& currency, double amount,
                               const std::string& productSku, const std::string& productName,
                               const std::string& productCategory, int quantity, double productPrice) = 0;
    virtual void AdRevenue(const std::string& adPlatform, const std::string& currency, double revenue,
                           const std::string& adType, const std::string& networkName,
                           const std::string& placementName) = 0;
    virtual void Event(const std::string& name, const Core::Params& values) = 0;
};

class ITrackerSdk {
public:
    virtual ~ITrackerSdk() = default;
    virtual void Initialize(const std::string& key) = 0;
    // Nothing while the tracker has no parameters object.
    virtual std::optional<std::string> CustomUserId() = 0;
    // Separate from CustomUserId because an empty id has two causes: the tracker has no parameters
    // object yet, or it has one in which no id was set. Only this call tells them apart.
    virtual bool HasParameters() = 0;
    virtual void SetCustomUserId(const std::string& userId) = 0;
    virtual void TrackRegistration(const std::string& userId, const std::string& vkId, const TextDictionary& values) = 0;
    virtual void TrackLogin(const std::string& userId, const std::string& vkId, const TextDictionary& values) = 0;
    virtual void TrackAdMobRevenue(double revenue, const std::string& placement) = 0;
};

class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;
    virtual bool IsInitialized() = 0;
    // `onInitialized` runs when the initialisation has completed, successfully or not.
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(const std::string& name) = 0;
};

// One recorder serves all four SDKs: each call becomes one line of `Calls`.
class RecordingMarketingSdks final : public IAppsFlyerSdk, public ISingularSdk, public ITrackerSdk, public ISocialSdk {
public:
    static std::string Join(const TextDictionary& values);

    void Initialize(const std::string& devKey, const std::string& appId) override;
    // Adds no line to Calls; the handler is only stored, and a second call replaces the first. A
    // test plays the server's answer by invoking RequestResponse itself, which throws
    // std::bad_function_call while no handler has been set.
    void SetRequestResponseHandler(std::function<void(std::int32_t, const std::string&)> handler) override
    {
        RequestResponse = std::move(handler);
    }
    void SetDebug(bool debug) override;
    void StartPurchaseConnector(bool sandbox) override;
    void StartSdk() override;
    void SetCustomerUserId(const std::string& userId) override;
    void SendEvent(const std::string& name, const TextDictionary& values) override;
    void LogAdRevenue(const std::string& monetizationNetwork, const std::string& mediationNetwork,
                      const std::string& currency, double revenue, const TextDictionary& values) override;

    void Initialize() override;
    // One override serves two interfaces, since ISingularSdk and ITrackerSdk declare this method
    // with the same signature. A call through either one therefore has the same effect, including
    // the change to TrackerUserId.
    void SetCustomUserId(const std::string& userId) override;
    void CustomRevenue(const std::string& name, const std::string& currency, double amount,
                       const std::string& productSku, const std::string& productName,
                       const std::string& productCategory, int quantity, double productPrice) override;
    void AdRevenue(const std::string& adPlatform, const std::string& currency, double revenue,
                   const std::string& adType, const std::string& networkName,
                   const std::string& placementName) override;
    void Event(const std::string& name, const Core::Params& values) override;

    // The Initialize overloads belong to different SDKs and differ only in their arguments: two
    // strings, none, one string or a callback. Through an interface reference only that SDK's own
    // overload is visible; on the recorder itself the arguments decide.
    void Initialize(const std::string& key) override;
    std::optional<std::string> CustomUserId() override;
    bool HasParameters() override { return TrackerHasParameters; }
    void TrackRegistration(const std::string& userId, const std::string& vkId, const TextDictionary& values) override;
    void TrackLogin(const std::string& userId, const std::string& vkId, const TextDictionary& values) override;
    void TrackAdMobRevenue(double revenue, const std::string& placement) override;

    bool IsInitialized() override { return SocialInitialized; }
    void Initialize(std::function<void()> onInitialized) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name) override;

    // False plays a tracker without a parameters object: CustomUserId then returns nothing, even
    // if TrackerUserId holds an id.
    bool TrackerHasParameters = true;
    // Set directly by a test or through SetCustomUserId; an engine that waits for a user id sees
    // it at its next CustomUserId call.
    std::optional<std::string> TrackerUserId;
    bool SocialInitialized = false;
    // The scripted outcome of the social Initialize, copied into SocialInitialized when that call
    // is made. Set it to false beforehand to play a failed initialisation.
    bool SocialInitializes = true;
    std::function<void(std::int32_t, const std::string&)> RequestResponse;
    // Lines stay in call order across all four SDKs and are never cleared here, so a test that
    // checks one step must clear the list or remember its size.
    std::vector<std::string> Calls;
};

} // namespace Platform::Analytics
