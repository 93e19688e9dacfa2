// The growing item tile: hover, select and leave, driven by frames.

#include <gtest/gtest.h>

#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/UI/Canvas.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Items/AnimatedItemDecorator.h"

namespace {

using namespace std::chrono_literals;
using UI::EItemSelection;

// A tile whose handler only counts its calls. The growth the test measures therefore comes from
// the base class and not from this override.
class CountingTile final : public UI::AnimatedItemDecorator {
    SYS_OBJECT(CountingTile)
public:
    int changes = 0;

protected:
    void ToggleSelectionHandler(EItemSelection, EItemSelection) override { ++changes; }
};

class AnimatedItemDecoratorTest : public EngineTest::EngineFixture {};

TEST_F(AnimatedItemDecoratorTest, HoverAndSelectionGrowTheHostAndClickingAgainRestoresIt)
{
    auto* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    Engine::SceneObject* tileObject = Engine::SceneObject::CreateUI("Tile", canvas->rectTransform());
    Engine::SceneObject* host = Engine::SceneObject::CreateUI("Host", tileObject->rectTransform());
    auto* tile = tileObject->AddComponent<CountingTile>();
    tile->Setup(*host, Sys::Vector3{});
    // Reads the host's scale anew on each call; the tile's own object is not measured.
    const auto scale = [&] { return host->transform().localScale().x; };

    // A step with a null action presses nothing and just lets the running animation go on.
    struct Step {
        void (UI::AnimatedItemDecorator::*action)();
        int frames;
        float scale;
    };
    // 20 ms frames: the hover takes 0.2 s, the selection 0.075 s.
    const Step steps[] = {
        {&UI::AnimatedItemDecorator::OnPointerEnter, 5, 1.0f + 0.1f * 0.5f},
        {nullptr, 5, 1.1f},
        {&UI::AnimatedItemDecorator::OnClick, 4, 1.15f},
        {&UI::AnimatedItemDecorator::OnPointerExit, 10, 1.15f},
        {&UI::AnimatedItemDecorator::OnClick, 10, 1.0f},
    };
    // At 20 ms a frame, 5 frames are half of the hover, so 1 + 0.1 * 0.5 = 1.05, and 5 more reach
    // 1.1. Four frames (80 ms) outlast the selection's 75 ms and give 1.15. Leaving a selected
    // tile keeps that size; the second click returns it to 1.
    for (const Step& step : steps) {
        if (step.action)
            (tile->*step.action)();
        Frames(step.frames, 20ms);
        EXPECT_NEAR(scale(), step.scale, 1e-3f);
    }
    // Enter, click, exit and click count once each, even though the exit left the scale alone.
    EXPECT_EQ(tile->changes, 4);
    EXPECT_FALSE(tile->IsSelected());

    // The same mode again: no handler, no animation.
    tile->SetMode(EItemSelection::None);
    EXPECT_EQ(tile->changes, 4);

    // A host with a scale of its own keeps it as the rest scale.
    host->transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    tile->Setup(*host, Sys::Vector3{});
    tile->SetMode(EItemSelection::Hovered);
    Frames(10, 20ms);
    // The growth multiplies the rest scale: 2 * 1.1 = 2.2, where adding would give 2.1.
    EXPECT_NEAR(scale(), 2.2f, 1e-3f);
    EXPECT_TRUE(UI::EnumExtension::IsAnySet(UI::ECardMove::All, UI::ECardMove::Rotation));
    EXPECT_FALSE(UI::EnumExtension::IsAnySet(EItemSelection::Hovered, EItemSelection::Selected));
    Engine::Destroy(tileObject);
    Frame();
}

} // namespace

SYS_DEFINE_TYPE(CountingTile, "Tests.UI.CountingTile")
{
    t.Base<UI::AnimatedItemDecorator>().Module("Tests");
}
