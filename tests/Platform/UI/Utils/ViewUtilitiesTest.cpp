// The small view utilities: the tween container's slots, the scale pulse, the button highlight
// driven by the pointer, centring a scroll view and the auto-reset signal.

#include <cmath>

#include "Engine/Input/InputSystem.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/UiTest.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Platform/UI/Utils/ButtonHighlighter.h"
#include "Platform/UI/Utils/TweenContainer.h"
#include "Platform/UI/Utils/UiExtensions.h"

namespace {

using Platform::Utils::TweenContainer;

class ViewUtilitiesTest : public UiFrameworkTest::Fixture {
protected:
    // A tween that only lets time pass, so the container's slots can be watched without anything
    // being animated.
    static Engine::TweenPtr Wait(float seconds) { return Engine::Tweens::DelayedCall(seconds, [] {}); }
    Engine::Canvas* canvas = Engine::SceneObject::Create("Canvas")->AddComponent<Engine::Canvas>();
};

TEST_F(ViewUtilitiesTest, TweensTakeTheFirstFreeSlotsAndGiveThemBackWhenTheyEnd)
{
    TweenContainer container;
    // Each pair is a duration and the length expected after adding. Length counts slots rather
    // than running tweens and doubles when they are full: 1, 2, then 4 for the third tween.
    const std::pair<float, std::size_t> adds[] = {{1.0f, 1}, {0.15f, 2}, {1.0f, 4}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(container.Add(Wait(adds[i].first), 0), i);
        EXPECT_EQ(container.Length(), adds[i].second);
    }
    Frames(3); // the short one in slot 1 has finished
    EXPECT_EQ(container[1], nullptr);
    // Slots 1 and 3 are both free here, and the lower one is taken.
    EXPECT_EQ(container.Add(Wait(1.0f), 0), 1u);

    // Killing empties the slots, so a pointer of the test's own is needed to see that the tween
    // really stopped.
    Engine::TweenPtr first = container[0];
    container.Kill(false);
    EXPECT_FALSE(first->IsActive());
    // Kill(false) stops the tweens but keeps the four empty slots for reuse. Kill(true) further
    // down gives the slots up as well.
    EXPECT_EQ(container.Length(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(container[i], nullptr) << i;

    const Engine::TweenPtr pair[] = {Wait(1.0f), Wait(1.0f)};
    // Set replaces the whole content, so the length becomes exactly 2 and not the 4 from before.
    container.Set(pair);
    EXPECT_EQ(container.Length(), 2u);
    EXPECT_EQ(container[1], pair[1]);
    // Both slots are taken, so adding one more doubles the length to 4 even though the tween is
    // the one already in slot 0.
    container.Add(std::span<const Engine::TweenPtr>(pair, 1)); // already held elsewhere: a new slot
    EXPECT_EQ(container.Length(), 4u);
    container.Kill(true);
    EXPECT_EQ(container.Length(), 0u);

    // A container that ends before its tweens leaves them harmless.
    Engine::TweenPtr outliving = Wait(0.15f);
    // The temporary container dies at the end of this statement while its tween is still running.
    // When the tween ends, it must not reach back into the destroyed slots.
    std::make_unique<TweenContainer>()->Add(outliving);
    Frames(3);
    EXPECT_FALSE(outliving->IsActive());
}

TEST_F(ViewUtilitiesTest, AShakeWithAZeroStartScalePulsesFromTheCurrentScaleAndEndsThereExactly)
{
    Engine::SceneObject* box = EngineTest::ImageBox("Box", canvas->rectTransform(), {100, 100}, {50, 50});
    box->rectTransform()->SetLocalScale(Sys::Vector3{2.0f, 2.0f, 2.0f});
    bool called = false;
    // The zero vector stands for the current scale. The box starts at 2 and the factor is 1.5, so
    // the peak checked below is 3.
    auto shake = Platform::Utils::RectTransformExtensions::MakeShake(*box->rectTransform(), 1.5f, 0.2f, 0.3f,
                                                                     Sys::Vector3{}, [&] { called = true; });
    Frames(2);
    EXPECT_NEAR(box->rectTransform()->localScale().x, 3.0f, 1e-4f);
    Frames(1);
    EXPECT_TRUE(called);
    Frames(4);
    EXPECT_FALSE(shake->IsActive());
    // The comparison is exact on purpose: a small rounding error left by each pulse would add up
    // when pulses are repeated.
    EXPECT_EQ(box->rectTransform()->localScale(), (Sys::Vector3{2.0f, 2.0f, 2.0f}));
}

TEST_F(ViewUtilitiesTest, TheHighlightGrowsOnHoverStaysOnPressAndShrinksOnRelease)
{
    Engine::InputSystem input{app};
    Engine::SceneObject* button = EngineTest::ImageBox("Button", canvas->rectTransform(), {540, 960}, {300, 100});
    Engine::SceneObject* focus = Engine::SceneObject::CreateUI("Focus", button->rectTransform());
    // The focus object starts hidden, so finding it active later can only be due to the hover.
    focus->SetActive(false);
    Engine::SceneObject* text = Engine::SceneObject::CreateUI("Text", button->rectTransform());
    auto* highlighter = button->AddComponent<Platform::Utils::ButtonHighlighter>();
    highlighter->Focus = Engine::WeakOf(focus);
    highlighter->Text = Engine::WeakOf(text->AddComponent<Engine::Label>());
    Frame();

    // The pointer position is taken from the button itself, so all three events land on it
    // wherever the canvas puts it.
    const Sys::Vector3 centre = button->transform().position();
    const Sys::Vector2 point{centre.x, centre.y};
    input.InjectMove(point);
    Frames(3);
    EXPECT_TRUE(focus->activeSelf());
    EXPECT_NEAR(text->transform().localScale().x, 1.2f, 1e-4f);
    input.InjectPress(point);
    Frame();
    // Pressing ends any tween on the text but leaves it at the enlarged 1.2. Only the release
    // shrinks it.
    EXPECT_FALSE(Engine::Tweens::IsTweening(text->transform()));
    EXPECT_NEAR(text->transform().localScale().x, 1.2f, 1e-4f);
    input.InjectRelease(point);
    Frames(3);
    // The pointer has not left the button, so it is the release that hides the focus object and
    // restores the scale.
    EXPECT_FALSE(focus->activeSelf());
    EXPECT_NEAR(text->transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(ViewUtilitiesTest, CentringMovesOnlyTheAxesTheViewScrolls)
{
    Engine::SceneObject* viewObject =
        EngineTest::ImageBox("Scroll", canvas->rectTransform(), {540, 960}, {400, 400});
    Engine::SceneObject* content = Engine::SceneObject::CreateUI("Content", viewObject->rectTransform());
    auto* contentRect = content->rectTransform();
    // Anchors and pivot all sit at the top left corner. The content is 800 by 2000 in a view of
    // 400 by 400, so there is room to scroll on both axes and the disabled one could move if it
    // were not respected.
    contentRect->SetAnchorMin({0, 1});
    contentRect->SetAnchorMax({0, 1});
    contentRect->SetPivot({0, 1});
    contentRect->SetSizeDelta({800, 2000});
    Engine::SceneObject* item = EngineTest::ImageBox("Item", contentRect, {300, 700}, {100, 100});
    Engine::SceneObject* mask = EngineTest::ImageBox("Mask", viewObject->rectTransform(), {100, 200}, {100, 100});
    auto* scroll = viewObject->AddComponent<Engine::ScrollRect>();
    scroll->SetContent(contentRect);
    scroll->SetHorizontal(false);
    // Unrestricted movement keeps the view from pulling the content back to its bounds, which
    // would shift the item away from the centre.
    scroll->SetMovementType(Engine::MovementType::Unrestricted);
    // A quarter is neither end of the range, so an unwanted horizontal move in either direction
    // would show.
    scroll->SetNormalizedPosition({0.25f, 1.0f});
    Frame();

    using Platform::Utils::ScrollRectExtensions;
    ScrollRectExtensions::CenterOnItem(*scroll, *item->rectTransform(), *mask->rectTransform());
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.25f);
    Frame();
    // Item and mask have different parents, so their centres can be compared only in world space.
    const Sys::Vector3 itemCentre = ScrollRectExtensions::GetWidgetWorldPoint(*item->rectTransform());
    const Sys::Vector3 maskCentre = ScrollRectExtensions::GetWidgetWorldPoint(*mask->rectTransform());
    EXPECT_NEAR(itemCentre.y, maskCentre.y, 0.01f);
    // The horizontal centres must stay apart. If they met by chance, the test could not tell that
    // this axis was left alone.
    EXPECT_GT(std::abs(itemCentre.x - maskCentre.x), 1.0f);
}

TEST_F(ViewUtilitiesTest, SignalsAreCountedAndAWaitCanBeCancelled)
{
    Platform::Utils::AutoResetEventAsync signal;
    // Two signals without a waiter are both kept: the next two waits complete at once and the
    // third has to wait. A plain flag would have let only one through.
    signal.Set();
    signal.Set();
    EXPECT_TRUE(signal.WaitAsync().IsCompleted());
    EXPECT_TRUE(signal.WaitAsync().IsCompleted());
    Sys::CancellationTokenSource cancel;
    Sys::Task<> pending = signal.WaitAsync(cancel.Token());
    EXPECT_FALSE(pending.IsCompleted());
    // Cancelling settles the pending wait immediately, without a frame or another signal.
    cancel.Cancel();
    EXPECT_TRUE(pending.IsCanceled());
}

} // namespace
