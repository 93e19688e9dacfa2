// The raid action tile and the sort-order keys.

#include <gtest/gtest.h>

#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/Localization/Items/VariableConverter.h"
#include "UI/Items/ActionItemDecorator.h"

namespace {

class ActionItemTest : public EngineTest::EngineFixture {};

TEST_F(ActionItemTest, ATileCaptionsItsActionAndReportsClicksOnceStarted)
{
    auto* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    Engine::SceneObject* object = Engine::SceneObject::CreateUI("Action", canvas->rectTransform());
    auto* tile = object->AddComponent<UI::ActionItemDecorator>();
    auto* button = object->AddComponent<Engine::Button>();
    // The button and label are assigned by hand before the first frame, because the tile hooks up
    // its click during start and needs the button by then.
    tile->btnAction = button;
    tile->Name = Engine::SceneObject::CreateUI("Name", object->rectTransform())->AddComponent<Engine::Label>();
    tile->Setup("Rest", nullptr, nullptr, Raid::Resources::ELocation::Rest);
    // The caption and action are checked with no frame in between, so Setup has to apply them at
    // once, even on a tile that has not started.
    EXPECT_EQ(tile->Name->text(), "Rest");
    EXPECT_EQ(tile->Action, Raid::Resources::ELocation::Rest);
    UI::ActionItemDecorator* clicked = nullptr;
    tile->OnClick.AddListener([&](UI::ActionItemDecorator& item) { clicked = &item; });
    button->onClick.Invoke(); // not started yet: nothing wired
    EXPECT_EQ(clicked, nullptr);
    // This frame starts the tile. The same click that did nothing before it must now reach the
    // listener with this very tile.
    Frame();
    button->onClick.Invoke();
    EXPECT_EQ(clicked, tile);
    Engine::Destroy(object);
    Frame();
}

TEST(SortingOrderLocalizationTest, EveryOrderHasItsKeyAndOthersTheUnknownOne)
{
    using UI::ESortingOrder;
    using UI::SortingOrderLocalization;
    // The last two rows cover the fallback: None and 42, a number outside the listed orders, must
    // both give the unknown key, never null.
    const std::pair<ESortingOrder, const char*> cases[] = {
        {ESortingOrder::ByRarity, "Rarity"},   {ESortingOrder::ByLevelIncrease, "Level I-X"},
        {ESortingOrder::ByLevelDecrease, "Level X-I"}, {ESortingOrder::ByType, "Type"},
        {ESortingOrder::ByLocked, "Locked"},   {ESortingOrder::ByUnlocked, "Unlocked"},
        {ESortingOrder::ByCost, "By cost"},    {ESortingOrder::ByName, "A-Z"},
        {ESortingOrder::ByShards, "By shards"}, {ESortingOrder::None, "Unknown"},
        {static_cast<ESortingOrder>(42), "Unknown"},
    };
    for (const auto& [order, placeholder] : cases) {
        SCOPED_TRACE(placeholder);
        const auto key = SortingOrderLocalization::GetKey(order);
        // Stops the test on a null key, which the next line would dereference.
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->placeholder(), placeholder);
    }
    // Compares the key itself, not just its text, so None must reuse the currency localization's
    // key.
    EXPECT_EQ(SortingOrderLocalization::GetKey(ESortingOrder::None),
              Platform::Localization::Items::CurrencyLocalization::UnknownKey);
}

} // namespace
