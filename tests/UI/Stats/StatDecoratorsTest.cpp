// The countdown label and the top-bar stat on the headless engine: the once-a-second refresh,
// the value shake, the explaining tooltip and the tap that opens the insufficient-resource panel.

#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/Localization/DurationFormatter.h"
#include "Platform/Localization/LocaleLanguage.h"
#include "Platform/Localization/UI/LText.h"
#include "Platform/UI/Panels/PanelController.h"
#include "Platform/UI/Panels/PanelStack.h"
#include "Platform/UI/RemoteTooltip/RemoteTooltip.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Panels/BasePanelContext.h"
#include "UI/Stats/InsufficientResourcePanel.h"
#include "UI/Stats/StatDecorators.h"

namespace {

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Common::Resources::PriceEntry;

struct Opened {
    PriceEntry price;
    std::string caller;
    bool toGameShop;
};

class BuyPanel final : public UI::InsufficientResourcePanel {
    SYS_OBJECT(BuyPanel)
public:
    Sys::Task<bool> Setup(const PriceEntry& resourceToBuy, const std::string& callerName, bool toGameShop) override
    {
        opened.push_back({resourceToBuy, callerName, toGameShop});
        return Sys::Task<bool>::FromResult(true);
    }
    static inline std::vector<Opened> opened;
};

class Context final : public UI::BasePanelContext {
public:
    explicit Context(Platform::UI::PanelStack& stack) : _stack(stack) {}
    Platform::UI::PanelStack* Stack() const override { return &_stack; }
    void OnFade(std::function<bool()>) override {}

private:
    Platform::UI::PanelStack& _stack;
};

} // namespace

SYS_DEFINE_TYPE(BuyPanel, "Tests.UI.BuyPanel")
{
    t.Base<UI::InsufficientResourcePanel>().Module("Tests");
}

namespace {

class StatDecoratorsTest : public UiFrameworkTest::Fixture {
protected:
    StatDecoratorsTest()
    {
        Platform::Localization::LocaleLanguage::Reset();
        BuyPanel::opened.clear();
    }
    ~StatDecoratorsTest() override
    {
        UI::GameShopPanels::SetBuyItem(nullptr);
        Platform::Localization::LocaleLanguage::Reset();
    }
    Engine::Canvas* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
};

TEST_F(StatDecoratorsTest, ACountdownWritesAtMostOnceASecondAndOnlyChanges)
{
    auto* timer = Engine::SceneObject::CreateUI("Timer", canvas->rectTransform())->AddComponent<UI::TimerDecorator>();
    auto* label = Engine::SceneObject::CreateUI("Label", timer->rectTransform())->AddComponent<Engine::Label>();
    timer->_labelTimer = label;
    const auto text = [](std::uint32_t seconds) { return Platform::Localization::DurationFormatter::FormatTimeSmart(seconds); };
    // Each step: a call, then whether it wrote the label (the label is marked before each call).
    struct Step {
        std::int64_t timeLeft;
        bool force;
        int framesBefore;
        bool writes;
        std::uint32_t shown;
    };
    const Step steps[] = {
        {0, false, 0, true, 0},      // the first call always writes, also for 0
        {90, false, 3, false, 0},    // less than a second later
        {90, true, 0, true, 90},     // forced, and the wait starts again
        {80, false, 9, false, 0},    // 0.9 s after the forced one
        {80, false, 1, true, 80},    // a second after it
        {-5, false, 10, true, 0},    // negative is 0
        {-9, false, 10, false, 0},   // still 0: nothing written
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.timeLeft);
        Frames(step.framesBefore);
        label->SetText("mark");
        timer->UpdateTimer(step.timeLeft, step.force);
        EXPECT_EQ(label->text(), step.writes ? text(step.shown) : "mark");
    }

    // A copy of a template counts down on its own label, not on the template's.
    Engine::SceneObject* copy = Engine::Instantiate(*timer->sceneObject(), canvas->rectTransform());
    auto* copied = copy->GetComponent<UI::TimerDecorator>();
    ASSERT_NE(copied->_labelTimer.get(), nullptr);
    EXPECT_NE(copied->_labelTimer.get(), label);
    copied->UpdateTimer(75, true);
    EXPECT_EQ(copied->_labelTimer->text(), text(75));
    EXPECT_EQ(label->text(), "mark");
}

TEST_F(StatDecoratorsTest, AStatShakesExplainsItselfAndOffersTheLatestCurrency)
{
    // The stack the stat's panel opens on, with the shop's panel template.
    auto root = Engine::SceneObject::CreateTemplate("Root", Engine::TransformKind::Rect);
    auto* group = root->AddComponent<Engine::CanvasGroup>();
    root->AddComponent<Platform::UI::PanelController>()->Group = Engine::WeakOf(group);
    Platform::UI::PanelStack stack(*canvas, root);
    Context context(stack);
    auto buyItem = Engine::SceneObject::CreateTemplate("BuyItem", Engine::TransformKind::Rect);
    buyItem->AddComponent<BuyPanel>();
    catalog.Register("Panels/BuyItem", [buyItem](const Engine::AssetKey&) { return buyItem; });
    UI::GameShopPanels::SetBuyItem(Platform::Addressables::AssetReference::Make(Engine::AssetKey("Panels/BuyItem")));

    Engine::SceneObject* view = Engine::SceneObject::CreateUI("Gold", canvas->rectTransform());
    view->SetActive(false);
    auto* stat = view->AddComponent<UI::PlayerStatDecorator>();
    Engine::SceneObject* valueObject = Engine::SceneObject::CreateUI("Value", view->rectTransform());
    valueObject->AddComponent<Engine::Label>();
    auto* value = valueObject->AddComponent<Platform::Localization::UI::LText>();
    stat->_value = value;
    view->AddComponent<Platform::UI::RemoteTooltipLocalized>();
    stat->_remoteTooltip = view->AddComponent<Platform::UI::RemoteTooltip>();
    auto* zone = view->AddComponent<Engine::Button>();
    stat->_clickZone = zone;
    view->SetActive(true);

    // The tooltip explains the stat; a stat that is no currency does nothing when tapped.
    stat->Setup(Platform::Localization::LKey::FromPlaceholder("Health"),
                Platform::Localization::LKey::FromPlaceholder("Your hit points"), &context, CurrencyEntry(), 0);
    const auto* trigger = stat->_remoteTooltip->Trigger();
    EXPECT_NE(trigger->Text(Platform::UI::Tooltips::TooltipTrigger::TitleText).find("Health"), std::string::npos);
    EXPECT_NE(trigger->Text(Platform::UI::Tooltips::TooltipTrigger::BodyText).find("Your hit points"),
              std::string::npos);
    zone->onClick.Invoke();
    Frames(2);
    EXPECT_TRUE(BuyPanel::opened.empty());

    // Set up twice, tapped once: one panel, for the latest currency and amount.
    stat->Setup(Platform::Localization::LKey::FromPlaceholder("Silver"),
                Platform::Localization::LKey::FromPlaceholder("Coins"), &context, CurrencyEntry(ECurrency::Silver), 5);
    stat->Setup(Platform::Localization::LKey::FromPlaceholder("Gold"),
                Platform::Localization::LKey::FromPlaceholder("Coins"), &context, CurrencyEntry(ECurrency::Gold), 25);
    zone->onClick.Invoke();
    Frames(2);
    ASSERT_EQ(BuyPanel::opened.size(), 1u);
    EXPECT_EQ(BuyPanel::opened[0].price.Currency.Type, ECurrency::Gold);
    EXPECT_EQ(BuyPanel::opened[0].price.Amount, 25);
    EXPECT_EQ(BuyPanel::opened[0].caller, "PlayerStatDecorator");
    EXPECT_TRUE(BuyPanel::opened[0].toGameShop);
    ASSERT_NE(stack.GetPanel<BuyPanel>(), nullptr);

    // Values: grouped amounts; a shake during a shake starts again from the template's scale.
    stat->SetValue(std::int64_t{1234}, false);
    Frame();
    EXPECT_NE(value->TextAsString().find("1,234"), std::string::npos) << value->TextAsString();
    stat->SetValue(std::int64_t{1300}, true);
    Frame();
    const float grown = valueObject->transform().localScale().x;
    EXPECT_GT(grown, 1.0f);
    stat->SetValue(std::int64_t{1400}, true);
    EXPECT_NEAR(valueObject->transform().localScale().x, 1.0f, 1e-4f);
    Frames(2);
    EXPECT_GT(valueObject->transform().localScale().x, 1.0f);
    EXPECT_LE(valueObject->transform().localScale().x, 1.75f + 1e-4f);
    Frames(5);
    EXPECT_NEAR(valueObject->transform().localScale().x, 1.0f, 1e-4f);
    Engine::Destroy(view);
    Frame();
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, ""));
}

} // namespace
