/*
 * Tests how the rate-us flow picks a store, asks it for a review and reports the end to its
 * caller. Two fake store managers record their calls and run their callbacks before returning, so
 * a test can check the result right after ShowRateUs. Whatever the store answers, the completion
 * callback has to run. The last test covers the panel around the windows, with its stored "seen"
 * mark, its close callback and the feedback mail link.
 */
#include <map>
#include <stdexcept>

#include <gtest/gtest.h>

#include "Platform/Client/StoreReview/RateUs.h"
#include "Support/MemoryPersistence.h"
#include "Support/LogCapture.h"

namespace {

using namespace Platform::Client::StoreReview;

using Prefs = TestSupport::MemoryPersistence;

struct GooglePlay final : IGooglePlayReviewManager {
    void RequestReviewFlow(std::function<void(std::int32_t, std::optional<std::int64_t>)> done) override
    {
        Calls.push_back("request");
        // Only code 0 comes with review info, here 42. With any other code the info is empty, so
        // there is nothing to launch with.
        done(RequestCode, RequestCode == 0 ? std::optional<std::int64_t>(42) : std::nullopt);
    }
    void LaunchReviewFlow(std::int64_t info, std::function<void(std::int32_t)> done) override
    {
        Calls.push_back("launch " + std::to_string(info));
        done(0);
    }
    std::int32_t RequestCode = 0;
    std::vector<std::string> Calls;
};

struct RuStore final : IRuStoreReviewManager {
    bool IsInitialized() override { return false; }
    void Initialize() override
    {
        // Throws before recording, so an empty Calls list shows that the flow ended at
        // initialization.
        if (InitThrows)
            throw std::runtime_error("no store");
        Calls.push_back("init");
    }
    void RequestReviewFlow(std::function<void()> ok, Failed failed) override
    {
        Calls.push_back("request");
        if (RequestFails)
            failed("RuStoreException", "quota");
        else
            ok();
    }
    void LaunchReviewFlow(std::function<void()> ok, Failed) override
    {
        Calls.push_back("launch");
        ok();
    }
    bool InitThrows = false;
    bool RequestFails = false;
    std::vector<std::string> Calls;
};

TEST(RateUs, TheStoreNameChoosesTheFlowIgnoringCase)
{
    auto google = std::make_shared<GooglePlay>();
    auto rustore = std::make_shared<RuStore>();
    const ReviewManagers managers{google, rustore};
    // An unknown name such as Amazon, or no name at all, falls back to Google Play; AppStore calls
    // neither manager but still has to finish.
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {"rUsToRe", "rustore"}, {"GooglePlay", "google"}, {"AppStore", "none"}, {"Amazon", "google"}, {std::nullopt, "google"},
    };
    for (const auto& [name, flow] : cases) {
        // Both fakes are shared by all cases, so calls left from the previous case would be taken
        // for this one's.
        google->Calls.clear();
        rustore->Calls.clear();
        bool done = false;
        RateUsFactory::CreateRateUsWindow(name, managers)->ShowRateUs([&] { done = true; });
        EXPECT_TRUE(done);
        const std::string used = !rustore->Calls.empty() ? "rustore" : !google->Calls.empty() ? "google" : "none";
        EXPECT_EQ(used, flow) << name.value_or("<none>");
    }
    // The list still holds the last case, the one without a name: the info 42 from the request is
    // handed on to the launch.
    EXPECT_EQ(google->Calls, (std::vector<std::string>{"request", "launch 42"}));
}

TEST(RateUs, StoreErrorsEndTheFlowWithALogLine)
{
    auto google = std::make_shared<GooglePlay>();
    google->RequestCode = 3;
    bool done = false;
    TestSupport::LogCapture::Instance().Clear();
    RateUsGooglePlayWindow(google).ShowRateUs([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(google->Calls, (std::vector<std::string>{"request"}));
    EXPECT_EQ(TestSupport::LogCapture::Instance().Lines().at(0).content, "request_code=3");

    auto rustore = std::make_shared<RuStore>();
    rustore->RequestFails = true;
    done = false;
    TestSupport::LogCapture::Instance().Clear();
    RateUsRuStoreWindow(rustore).ShowRateUs([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(TestSupport::LogCapture::Instance().Lines().at(0).content, "RuStoreException, quota");

    // RequestFails is still set, but the missing "request" entry shows that the flow never got
    // that far.
    rustore->InitThrows = true;
    rustore->Calls.clear();
    done = false;
    RateUsRuStoreWindow(rustore).ShowRateUs([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(rustore->Calls.empty());
}

TEST(RateUs, ThePanelCountsAsSeenAtSetUpAndNoOpensTheFeedbackMail)
{
    Prefs prefs;
    std::vector<std::string> urls;
    int closed = 0;
    RateUsPanel panel(prefs, [&](const std::string& url) { urls.push_back(url); }, [&] { ++closed; });
    // Building the panel must not set the mark; only Setup does.
    EXPECT_FALSE(RateUsPanel::IsRateUsWatched(prefs));
    panel.Setup(std::make_unique<RateUsAppStoreWindow>());
    EXPECT_TRUE(RateUsPanel::IsRateUsWatched(prefs));
    panel.Yes();
    EXPECT_EQ(closed, 1);
    // The space in "u 1" must arrive as %20 and line breaks as %0A. The mail is the only URL
    // opened, so Yes opened none.
    panel.No("support@example.com", "u 1", {"1.2.3"});
    EXPECT_EQ(closed, 2);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], "mailto:support@example.com?subject=Vorlenmark%20feedback&body=user%3A%20uid%3A%20u%201%0A%0A"
                       "build%3A%201.2.3%2F1.0.0%2F71.0.0%2F109.0.0%0A%0AYour%20feedback%0A%0A");
}

} // namespace
