#pragma once
// Once in the player's life the game asks whether the player likes it: yes leads into the store's
// own review flow, no opens a pre-filled feedback mail. The flow is chosen by store name.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Platform::Utils::Storage {
class IPersistence;
}

namespace Platform::Client::StoreReview {

// A store's review flow; `done` runs when it is over, whatever happened.
class IRateUsWindow {
public:
    virtual ~IRateUsWindow() = default;
    virtual void ShowRateUs(std::function<void()> done) = 0;
};

class IGooglePlayReviewManager {
public:
    virtual ~IGooglePlayReviewManager() = default;
    // `done` gets the error code (0: none) and, on success, a review info handle.
    virtual void RequestReviewFlow(std::function<void(std::int32_t errorCode, std::optional<std::int64_t> info)> done) = 0;
    virtual void LaunchReviewFlow(std::int64_t info, std::function<void(std::int32_t errorCode)> done) = 0;
};

class IRuStoreReviewManager {
public:
    using Failed = std::function<void(const std::string& name, const std::string& description)>;
    virtual ~IRuStoreReviewManager() = default;
    virtual bool IsInitialized() = 0;
    // Throws when the manager cannot be set up.
    virtual void Initialize() = 0;
    virtual void RequestReviewFlow(std::function<void()> succeeded, Failed failed) = 0;
    virtual void LaunchReviewFlow(std::function<void()> succeeded, Failed failed) = 0;
};

class RateUsGooglePlayWindow final : public IRateUsWindow {
public:
    explicit RateUsGooglePlayWindow(std::shared_ptr<IGooglePlayReviewManager> manager) : _manager(std::move(manager)) {}
    void ShowRateUs(std::function<void()> done) override;

private:
    std::shared_ptr<IGooglePlayReviewManager> _manager;
};

class RateUsRuStoreWindow final : public IRateUsWindow {
public:
    explicit RateUsRuStoreWindow(std::shared_ptr<IRuStoreReviewManager> manager) : _manager(std::move(manager)) {}
    void ShowRateUs(std::function<void()> done) override;

private:
    std::shared_ptr<IRuStoreReviewManager> _manager;
};

class RateUsAppStoreWindow final : public IRateUsWindow {
public:
    void ShowRateUs(std::function<void()> done) override { done(); }
};

// The review managers the platform offers; an absent one skips its flow.
struct ReviewManagers {
    std::shared_ptr<IGooglePlayReviewManager> GooglePlay;
    std::shared_ptr<IRuStoreReviewManager> RuStore;
};

class RateUsFactory {
public:
    // "GooglePlay", "AppStore" or "RuStore", ignoring case; anything else the default.
    static std::unique_ptr<IRateUsWindow> CreateRateUsWindow(const std::optional<std::string>& name,
                                                             const ReviewManagers& managers);
    static std::unique_ptr<IRateUsWindow> CreateDefault(const ReviewManagers& managers);
};

struct BuildVersions {
    std::string Application;
    std::string Client = "1.0.0";
    std::string Meta = "71.0.0";
    std::string Raid = "109.0.0";
};

// Uri.EscapeDataString: everything but letters, digits and -_.~ as %XX of its UTF-8 bytes.
std::string EscapeDataString(const std::string& text);

// The panel's behaviour; the view wires its two buttons to Yes and No.
class RateUsPanel {
public:
    static constexpr const char* RateUsKey = "IsRateUsWatched";

    static bool IsRateUsWatched(Utils::Storage::IPersistence& prefs);
    static void SetRateUsWatched(Utils::Storage::IPersistence& prefs, bool value);

    // `openUrl` opens an address; `close` closes the panel at once (no fade on back).
    RateUsPanel(Utils::Storage::IPersistence& prefs, std::function<void(const std::string&)> openUrl,
                std::function<void()> close);

    // The prompt counts as seen from here on, whatever the answer.
    void Setup(std::unique_ptr<IRateUsWindow> rateUs);
    void Yes();
    void No(const std::string& supportAddress, const std::string& userId, const BuildVersions& versions);

    static std::string FeedbackMailUrl(const std::string& supportAddress, const std::string& userId,
                                       const BuildVersions& versions);

private:
    Utils::Storage::IPersistence& _prefs;
    std::function<void(const std::string&)> _openUrl;
    std::function<void()> _close;
    std::unique_ptr<IRateUsWindow> _rateUs;
};

} // namespace Platform::Client::StoreReview
