// The floating bubble (show, hide, touch and restart, following a target) and the outlined
// figure that drives it.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/Localization/UI/LText.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Utils/UI/OutlinedTooltip.h"

namespace {

using namespace std::chrono_literals;
using Utils::UI::OutlinedSelectable;
using Utils::UI::OutlinedTooltip;

// Drives the tooltip bubble and the outlined selectable through simulated frames and checks what
// can be observed: active state, alpha, scale, position, button state and outline width. The
// fixture builds a host that carries the tooltip, with the bubble as its child, and hands over raw
// pointers to the parts under test. A fake graphic stands in for the figure's skeleton and records
// the material values written to it, so the outline can be read back as numbers. Setup comes
// before Show, and time advances only when a test runs frames.
class FakeFigure final : public Engine::Component, public Utils::UI::IOutlinedGraphic {
public:
    void UseOwnMaterial() override { ++ownMaterials; }
    float GetMaterialFloat(const std::string& property) const override
    {
        const auto it = floats.find(property);
        return it == floats.end() ? 0.0f : it->second;
    }
    void SetMaterialFloat(const std::string& property, float value) override { floats[property] = value; }
    void SetMaterialColor(const std::string& property, const Sys::Color& value) override { colors[property] = value; }

    int ownMaterials = 0;
    std::map<std::string, float> floats;
    std::map<std::string, Sys::Color> colors;
};

class OutlinedTooltipTest : public UiFrameworkTest::Fixture {
protected:
    // A bubble (with a button on its root when asked) under a host that holds the tooltip.
    OutlinedTooltip* MakeTooltip(bool withButton)
    {
        // The tooltip sits on the host and not on the bubble, so its own object stays active while
        // the bubble is switched off.
        Engine::SceneObject* host = Engine::SceneObject::CreateUI("Host");
        bubble = Engine::SceneObject::CreateUI("Bubble", &host->transform());
        group = bubble->AddComponent<Engine::CanvasGroup>();
        // Without a button the member stays null, so only tests that pass true may use it.
        button = withButton ? bubble->AddComponent<Engine::Button>() : nullptr;
        Engine::SceneObject* text = Engine::SceneObject::CreateUI("Text", &bubble->transform());
        text->AddComponent<Engine::Label>();
        auto* tooltip = host->AddComponent<OutlinedTooltip>();
        tooltip->Root = Engine::WeakOf(bubble);
        tooltip->Content = Engine::WeakOf(text->AddComponent<Platform::Localization::UI::LText>());
        return tooltip;
    }
    void Seconds(float seconds)
    {
        // Adding 0.5 before the cast rounds to the nearest frame count, so a product such as 0.9f
        // * 10 cannot lose a frame to float error. Seconds(0.3f + 2.9f) runs 32 frames of 100 ms.
        for (int i = 0; i < static_cast<int>(seconds * 10.0f + 0.5f); ++i)
            Frame(100ms);
    }

    Engine::SceneObject* bubble = nullptr;
    Engine::CanvasGroup* group = nullptr;
    Engine::Button* button = nullptr;
};

TEST_F(OutlinedTooltipTest, TheBubbleAppearsHidesAndComesBackAfterATouch)
{
    OutlinedTooltip* tooltip = MakeTooltip(true);
    int clicks = 0;
    tooltip->OnClick.AddListener([&] { ++clicks; });
    tooltip->Setup(0.0f);
    EXPECT_FALSE(bubble->activeSelf());
    EXPECT_EQ(group->alpha(), 0.0f);

    tooltip->Show();
    // Show activates the bubble at once, yet the scale is still zero because no frame has run
    // since.
    EXPECT_TRUE(bubble->activeSelf());
    EXPECT_EQ(bubble->transform().localScale(), Sys::Vector3::zero);
    // Switched off by hand to prove that the appearing bubble enables its button again.
    button->SetInteractable(false);
    Seconds(0.6f);
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(bubble->transform().localScale(), Sys::Vector3::one);
    EXPECT_TRUE(button->interactable());

    // Already opaque: only the additional button changes hands.
    Engine::Button* first = Engine::SceneObject::CreateUI("First")->AddComponent<Engine::Button>();
    Engine::Button* second = Engine::SceneObject::CreateUI("Second")->AddComponent<Engine::Button>();
    tooltip->Show(first);
    tooltip->Show(second);
    EXPECT_EQ(bubble->transform().localScale(), Sys::Vector3::one);
    EXPECT_EQ(tooltip->ButtonAdditional(), second);
    // The second Show replaced the first button, so pressing the old one must no longer reach
    // OnClick.
    first->Press();
    EXPECT_EQ(clicks, 0);

    // A touch with no restart time hides the bubble for good.
    second->Press();
    EXPECT_EQ(clicks, 1);
    // The touch drops the additional button and locks the root button at once, before any hiding
    // frame has run.
    EXPECT_EQ(tooltip->ButtonAdditional(), nullptr);
    EXPECT_FALSE(button->interactable());
    Seconds(5.0f);
    EXPECT_FALSE(bubble->activeSelf());

    // With a restart time it comes back that much later.
    tooltip->SetRestartTime(2.0f);
    tooltip->Show();
    Seconds(0.5f);
    button->Press();
    EXPECT_EQ(clicks, 2);
    // 1.5 s after the press the bubble is still away; the next 0.6 s bring the total to 2.1 s,
    // just past the restart time of 2 s.
    Seconds(1.5f);
    EXPECT_FALSE(bubble->activeSelf());
    Seconds(0.6f);
    EXPECT_TRUE(bubble->activeSelf());
    tooltip->Hide();
    // Three seconds exceed the restart time, so this shows that Hide, unlike a touch, schedules no
    // return.
    Seconds(3.0f);
    EXPECT_FALSE(bubble->activeSelf());
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, ""));
}

TEST_F(OutlinedTooltipTest, ABubbleWithoutButtonHidesItselfAndFollowsItsTarget)
{
    OutlinedTooltip* tooltip = MakeTooltip(false);
    tooltip->Setup(0.0f);
    tooltip->SetText(Platform::Localization::LString::FromString("Tap the chest"));

    Engine::SceneObject* target = Engine::SceneObject::CreateUI("Target");
    target->transform().SetPosition({50, 60, 0});
    tooltip->SetPosition(&target->transform(), {0, 10}, true);
    // The offset is added to the target's position as soon as SetPosition is called: (50, 60) +
    // (0, 10) gives (50, 70), with no frame in between.
    EXPECT_EQ(bubble->transform().position(), Sys::Vector3(50, 70, 0));
    target->transform().SetPosition({80, 60, 0});
    tooltip->Show();
    Frame();
    // The target moved after SetPosition, so 80 here proves that the bubble tracks it and did not
    // just store the first position.
    EXPECT_EQ(bubble->transform().position(), Sys::Vector3(80, 70, 0));
    EXPECT_EQ(tooltip->Text()->key(), "Tap the chest");

    // About 3.2 s after Show the bubble still stands, and 0.5 s later it has gone without any
    // touch or call to Hide.
    Seconds(0.3f + 2.9f);
    EXPECT_TRUE(bubble->activeSelf());
    Seconds(0.5f);
    EXPECT_FALSE(bubble->activeSelf());
    EXPECT_FALSE(tooltip->IsFloating);
}

TEST_F(OutlinedTooltipTest, TheOutlinePulsesWhileIdleAndTheBubbleFollowsTheMode)
{
    OutlinedTooltip* tooltip = MakeTooltip(true);
    Engine::SceneObject* figure = Engine::SceneObject::CreateUI("Figure");
    // The figure stays inactive until its fields are set, so that the selectable starts up with
    // the tooltip, times and ease given below.
    figure->SetActive(false);
    // The graphic is not assigned to the selectable, which has to find it below the figure by
    // itself.
    auto* graphic = Engine::SceneObject::CreateUI("Skeleton", &figure->transform())->AddComponent<FakeFigure>();
    auto* selectable = figure->AddComponent<OutlinedSelectable>();
    selectable->Tooltip = Engine::WeakOf(tooltip);
    selectable->HintShowTime = 2.0f;
    selectable->HintShowTimeInitial = 1.0f;
    selectable->EaseType = Engine::Ease::Linear;
    figure->SetActive(true);
    EXPECT_EQ(graphic->ownMaterials, 1);
    EXPECT_EQ(graphic->GetMaterialFloat(OutlinedSelectable::OutlineWidthProperty), 0.0f);
    EXPECT_EQ(graphic->colors[OutlinedSelectable::OutlineColorProperty], selectable->OutlineColor);
    // The selectable passes its HintShowTime on to the tooltip as the restart time.
    EXPECT_EQ(tooltip->RestartTime(), 2.0f);

    auto width = [&] { return graphic->GetMaterialFloat(OutlinedSelectable::OutlineWidthProperty); };
    selectable->ToggleSelection(false);
    // With the linear ease the width follows from the time alone: 2.25 after 0.9 s, and back to 0
    // after 0.9 + 0.2 + 0.7 = 1.8 s. The bubble waits for HintShowTimeInitial, so it is absent at
    // 0.9 s and present at 1.1 s.
    Seconds(0.9f);
    EXPECT_NEAR(width(), 2.25f, 1e-4f);
    EXPECT_FALSE(bubble->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(bubble->activeSelf());
    Seconds(0.7f);
    EXPECT_NEAR(width(), 0.0f, 1e-4f);

    selectable->ToggleSelection(true);
    Seconds(0.5f);
    EXPECT_NEAR(width(), 4.5f, 1e-4f);
    // Once selected, the outline stops pulsing and rests at 4.5 with its tween finished.
    EXPECT_FALSE(selectable->OutlineTween()->IsActive());
    Seconds(0.5f);
    EXPECT_FALSE(bubble->activeSelf());

    selectable->ToggleSelection(false);
    // Leaving the selection resets the width immediately, and the hint waits its initial 1 s
    // again, not the 2 s of HintShowTime.
    EXPECT_EQ(width(), 0.0f);
    Seconds(0.9f);
    EXPECT_FALSE(bubble->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(bubble->activeSelf());

    selectable->DisableSelection();
    Seconds(0.5f);
    EXPECT_EQ(width(), 0.0f);
    Seconds(0.5f);
    EXPECT_FALSE(bubble->activeSelf());
    // The mode changes above must not ask for a further material; the single request came from
    // activation.
    EXPECT_EQ(graphic->ownMaterials, 1);

    auto original = Engine::SceneObject::CreateTemplate("Chest", Engine::TransformKind::Rect);
    original->AddComponent<OutlinedSelectable>()->EaseType = Engine::Ease::OutBounce;
    EXPECT_EQ(Engine::Instantiate(*original)->GetComponent<OutlinedSelectable>()->EaseType, Engine::Ease::OutBounce);
}

} // namespace
