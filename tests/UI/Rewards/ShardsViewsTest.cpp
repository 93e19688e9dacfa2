// Shard progress and the rarity-and-amount label.

#include <gtest/gtest.h>

#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Widgets/Label.h"
#include "UI/Rewards/ShardsViews.h"

namespace {

// A goal of zero or less is never reached, whatever the current count: 12 of 0 is not at maximum.
// With a goal of 10, a count of 9 falls short, while 10 and 12 both reach it.
TEST(ShardsDataTest, AtMaximumOnlyWithAGoalThatIsReached)
{
    struct Case {
        int current, max;
        bool atMax;
    };
    const Case cases[] = {{12, 0, false}, {0, 0, false}, {5, -1, false}, {9, 10, false}, {10, 10, true}, {12, 10, true}};
    UI::ShardsData data;
    for (const Case& c : cases) {
        data.SetShardsData(c.current, c.max);
        EXPECT_EQ(data.IsMaxShards(), c.atMax) << c.current << "/" << c.max;
    }
    // The last case left 12 and 10 in the data, so the zeros below can only come from Reset.
    data.Reset();
    EXPECT_EQ(data.Current, 0);
    EXPECT_EQ(data.MaxValue, 0);
}

class ShardsRarityDecoratorTest : public EngineTest::EngineFixture {};

TEST_F(ShardsRarityDecoratorTest, TheLabelNamesTheRarityAndTheAmountInItsColour)
{
    auto* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    Engine::SceneObject* object = Engine::SceneObject::CreateUI("Shards", canvas->rectTransform());
    auto* view = object->AddComponent<UI::ShardsRarityDecorator>();
    view->_label = object->AddComponent<Engine::Label>();
    const Sys::Color blue(0.2f, 0.4f, 1.0f, 1.0f);
    view->Setup(Platform::Localization::LKey::FromPlaceholder("Rare"), 3, blue);
    // Searches for the part that joins name and amount, so other text around "Rare x3" does not
    // fail the test.
    EXPECT_NE(view->_label->text().find("Rare x3"), std::string::npos) << view->_label->text();
    EXPECT_EQ(view->_label->color(), blue);
    Engine::Destroy(object);
    Frame();
}

} // namespace
