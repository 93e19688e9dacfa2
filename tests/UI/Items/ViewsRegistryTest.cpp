// Every item, stat and tooltip view of the shared views is registered soundly, and each can be
// made on a bare object of the headless engine, run for a few frames and destroyed without an
// error. (The framework's own widgets have theirs in tests/Platform/UI/ViewRegistryTest.cpp.)

#include <string>
#include <vector>

#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Platform/UI/RemoteTooltip/RemoteTooltip.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Raid/UI/ButtonAd.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "UI/Items/ActionItemDecorator.h"
#include "UI/Items/AnimatedItemDecorator.h"
#include "UI/Items/BuffEditor.h"
#include "UI/Items/CardDecorator.h"
#include "UI/Items/ContentEditors.h"
#include "UI/Items/PotionDecorator.h"
#include "UI/Items/RelicDecorator.h"
#include "UI/Items/RelicDecoratorFull.h"
#include "UI/Items/ItemDecorator.h"
#include "UI/Items/ItemTileConfigs.h"
#include "UI/Rewards/ShardDecorator.h"
#include "UI/Rewards/CharacterRelicDecorator.h"
#include "UI/Rewards/ProfileDecorator.h"
#include "UI/Rewards/RewardDecorators.h"
#include "UI/Rewards/RewardTooltipContent.h"
#include "UI/Rewards/ShardsViews.h"
#include "UI/Stats/StatDecorators.h"

namespace {

// The base fixture is built before this member and destroyed after it, so `app` is there for the
// input system's whole life, and views that react to input have a system to talk to.
class ViewsRegistryTest : public UiFrameworkTest::Fixture {
protected:
    Engine::InputSystem input{app};
};

TEST_F(ViewsRegistryTest, EveryViewIsMadeRunAndDestroyedCleanly)
{
    // Comparing with an empty list instead of asking for emptiness makes a failure print the
    // problems that were found.
    EXPECT_EQ(Sys::TypeCatalog::Validate(), std::vector<std::string>{});
    // The list is kept by hand: a view that is not named here is not covered by the loop below.
    const std::vector<const Sys::TypeInfo*> views = {
        &Sys::TypeOf<Platform::UI::Tooltips::TooltipTrigger>(), &Sys::TypeOf<Platform::UI::RemoteTooltip>(),
        &Sys::TypeOf<Platform::UI::RemoteTooltipLocalized>(),   &Sys::TypeOf<UI::AnimatedItemDecorator>(),
        &Sys::TypeOf<UI::GlowShadow>(),                         &Sys::TypeOf<UI::TimerDecorator>(),
        &Sys::TypeOf<UI::PlayerStatDecorator>(),                &Sys::TypeOf<UI::ActionItemDecorator>(),
        &Sys::TypeOf<Raid::UI::ButtonAd>(),                     &Sys::TypeOf<UI::ShardsRarityDecorator>(),
        &Sys::TypeOf<UI::CardDecorator>(),                      &Sys::TypeOf<UI::CardStatusDecorator>(),
        &Sys::TypeOf<UI::DragCard>(),                           &Sys::TypeOf<UI::RelicDecorator>(),
        &Sys::TypeOf<UI::PotionDecorator>(),                    &Sys::TypeOf<UI::RelicDecoratorFull>(),
        &Sys::TypeOf<UI::CardEditor>(),                         &Sys::TypeOf<UI::PotionEditor>(),
        &Sys::TypeOf<UI::RelicEditor>(),
        &Sys::TypeOf<UI::ShardDecorator>(),
        &Sys::TypeOf<UI::UpgradeAnimation>(),
        &Sys::TypeOf<UI::BuffEditor>(),
        &Sys::TypeOf<UI::ProfileDecorator>(),                   &Sys::TypeOf<UI::RewardTagDecorator>(),
        &Sys::TypeOf<UI::RewardTooltipContent>(),                &Sys::TypeOf<UI::CommonRewardDecorator>(),
        &Sys::TypeOf<UI::YourRewardsPanel>(),                    &Sys::TypeOf<UI::CustomizationRewardDecorator>(),
        &Sys::TypeOf<UI::RewardDecorator>(),                     &Sys::TypeOf<UI::CharacterRelicDecorator>(),
    };
    // One canvas serves the whole run. The views are made under it one at a time, which is what
    // the child count at the end of each round relies on.
    auto* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    for (const Sys::TypeInfo* type : views) {
        // The loop body is the same for each view, so a failure needs the type's name to be of
        // use.
        SCOPED_TRACE(type->Name());
        Engine::SceneObject* object = Engine::SceneObject::CreateUI("View", canvas->rectTransform());
        // The component is made from its runtime type alone and none of its fields is assigned, so
        // the frames that follow run its hooks with nothing wired up. A null result ends the test,
        // as there would be nothing to run.
        ASSERT_NE(object->AddComponent(*type), nullptr);
        Frames(3);
        // The destruction is given one frame to be carried out before the children are counted.
        Engine::Destroy(object);
        Frame();
        // Zero also means that the view left no helper object of its own under the canvas, and
        // that the next view starts from an empty one.
        EXPECT_EQ(canvas->transform()->childCount(), 0u);
    }
    Frames(2);
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, ""));
    // The first letter is left out so that both "Exception" and "exception" are found.
    EXPECT_FALSE(log.Contains("xception"));
}

} // namespace
