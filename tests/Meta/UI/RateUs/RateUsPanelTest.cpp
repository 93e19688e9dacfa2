// The store-review panel on a panel stack: set up, it counts as seen whatever happens next; yes
// runs the store's flow and closes, no opens the feedback mail and closes, the back key closes.

#include "Meta/UI/RateUs/RateUsPanel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Client/UI/PanelTest.h"
#include "Platform/UI/Effects/ViewEffects.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/MemoryPersistence.h"

namespace {

using Meta::UI::RateUsPanel;
using Platform::Client::StoreReview::IRateUsWindow;

// A store flow that ends when the test says so.
class HeldFlow final : public IRateUsWindow {
public:
    // Keeps a reference to the test's variable, so that variable has to be declared before the
    // panel and outlive the flow. ShowRateUs stores the callback there without calling it; an
    // empty variable therefore means that the store was never asked.
    explicit HeldFlow(std::function<void()>& done) : _done(done) {}
    void ShowRateUs(std::function<void()> done) override { _done = std::move(done); }

private:
    std::function<void()>& _done;
};

// Builds the panel's view in code and replaces the outside services: preferences live in memory
// and opened URLs are only collected in `urls`.
class RateUs : public CommonUiTest::Fixture {
protected:
    RateUs()
    {
        view = Engine::SceneObject::CreateTemplate("RateUsPanel", Engine::TransformKind::Rect);
        auto* panel = view->AddComponent<RateUsPanel>();
        panel->_buttonOk = AddButton(*view, "Ok");
        panel->_buttonNotOk = AddButton(*view, "NotOk");
        Engine::SceneObject* hidden = Engine::SceneObject::CreateUI("Glow", &view->transform());
        hidden->AddComponent<Platform::UI::RefreshTarget>();
        hidden->SetActive(false);
    }

    // Creates the panel and runs Setup, which takes over the flow. The services point back into
    // the fixture, so a panel must not be used after its test.
    Engine::Ref<RateUsPanel> Show(std::unique_ptr<IRateUsWindow> flow)
    {
        Engine::Ref<RateUsPanel> panel = Create<RateUsPanel>(view, 400, 101);
        RateUsPanel::Services services;
        services.Prefs = &prefs;
        services.OpenUrl = [this](const std::string& url) { urls.push_back(url); };
        services.SupportAddress = "support@example.org";
        services.UserId = "u-1";
        panel->Setup(std::move(flow), std::move(services));
        return panel;
    }

    std::shared_ptr<Engine::SceneObject> view;
    TestSupport::MemoryPersistence prefs;
    std::vector<std::string> urls;
};

TEST_F(RateUs, YesRunsTheStoresFlowAndClosesWhenItEnds)
{
    std::function<void()> done;
    Engine::Ref<RateUsPanel> panel = Show(std::make_unique<HeldFlow>(done));
    // Already true here, before a button is pressed.
    EXPECT_TRUE(Platform::Client::StoreReview::RateUsPanel::IsRateUsWatched(prefs));
    EXPECT_FALSE(panel->FadeOnBack());
    panel->_buttonOk.lock()->Press();
    ASSERT_TRUE(done);
    // A frame passes before the check, so a close that was merely put off to the next frame would
    // show up.
    Frame();
    EXPECT_TRUE(panel) << "open while the store's flow runs";
    done();
    Frame();
    EXPECT_FALSE(panel);

    // With the App Store window yes closes at once.
    Engine::Ref<RateUsPanel> appStore = Show(std::make_unique<Platform::Client::StoreReview::RateUsAppStoreWindow>());
    appStore->_buttonOk.lock()->Press();
    Frame();
    EXPECT_FALSE(appStore);
}

TEST_F(RateUs, NoOpensTheFeedbackMailAndTheBackKeyStillCountsAsSeen)
{
    Engine::Ref<RateUsPanel> panel = Show(std::make_unique<Platform::Client::StoreReview::RateUsAppStoreWindow>());
    panel->_buttonNotOk.lock()->Press();
    // Asserted before urls[0] is read.
    ASSERT_EQ(urls.size(), 1u);
    // rfind with position 0 tests for a prefix, so more text may follow the user id. The address
    // and id come from Show, and %20 and %3A are the encoded space and colon.
    EXPECT_EQ(urls[0].rfind("mailto:support@example.org?subject=Vorlenmark%20feedback&body=user%3A%20uid%3A%20u-1", 0),
              0u)
        << urls[0];
    Frame();
    EXPECT_FALSE(panel);

    // Empty preferences replace the used ones, as the first panel has already marked itself as
    // seen and would make the last check pass by itself.
    TestSupport::MemoryPersistence fresh;
    prefs = fresh;
    std::function<void()> done;
    Engine::Ref<RateUsPanel> unanswered = Show(std::make_unique<HeldFlow>(done));
    unanswered->ForceBack();
    Frame();
    EXPECT_FALSE(unanswered);
    EXPECT_TRUE(Platform::Client::StoreReview::RateUsPanel::IsRateUsWatched(prefs));
    EXPECT_FALSE(done) << "nothing was asked of the store";
}

TEST_F(RateUs, ASetUpWithoutPreferencesIsRefused)
{
    // The panel is created without Show, because Show always supplies preferences.
    Engine::Ref<RateUsPanel> panel = Create<RateUsPanel>(view, 400, 101);
    EXPECT_THROW(panel->Setup(nullptr, {}), Sys::ArgumentNullException);
}

} // namespace
