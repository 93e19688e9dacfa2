// The dotted and simple progress bars, the circle layout and the scene anchor, driven by frames.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Rendering/Camera.h"
#include "Engine/Runtime/Screen.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Effects/Effects.h"
#include "Engine/UI/UiTest.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/UI/Layout/ProgressAndLayout.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using Platform::UI::DottedProgressBar;

// Checks the layout of views by reading back what they did to their children: which dots are lit,
// how wide a fill is, where circle children and an anchored marker end up. Views are built by code
// under one canvas, and their fields are filled before the first call that uses them. Changes made
// at once are read straight away, while animated fills, the circle layout and the anchor need a
// frame first. Positions are compared in canvas units or screen pixels with a small tolerance.
class ProgressAndLayoutTest : public UiFrameworkTest::Fixture {
protected:
    Engine::RectTransform* Root() const { return canvas->rectTransform(); }

    // A dotted bar over a 300-unit slider; each dot has a base image, a lit image and a splash.
    DottedProgressBar* MakeBar()
    {
        Engine::SceneObject* view = Engine::SceneObject::CreateUI("Bar", Root());
        Engine::SceneObject* slider = EngineTest::ImageBox("Slider", view->rectTransform(), {540, 960}, {300, 20});
        Engine::SceneObject* dots = Engine::SceneObject::CreateUI("Dots", view->rectTransform());
        auto* bar = view->AddComponent<DottedProgressBar>();
        bar->_slider = Engine::WeakOf(slider->AddComponent<Engine::Slider>());
        bar->_dots = Engine::WeakOf(dots);
        // The bar holds the template itself, while the slider and the dots' parent are only weak
        // references to objects the scene owns.
        bar->_dotObject = Engine::SceneObject::CreateTemplate("Dot", Engine::TransformKind::Rect);
        bar->_dotObject->AddComponent<Engine::Image>();
        // The lit image must sit below the base image, because Lit takes the last image found in a
        // dot as the lit one.
        Engine::SceneObject* lit = Engine::SceneObject::CreateUI("Lit", bar->_dotObject->rectTransform());
        lit->AddComponent<Engine::Image>();
        Engine::SceneObject::CreateUI("Splash", lit->rectTransform())->AddComponent<Engine::ParticleEffect>();
        return bar;
    }
    // For each dot: "+" lit with its splash playing, "o" lit, "." dark.
    static std::string Lit(const DottedProgressBar& bar)
    {
        std::string shown;
        for (Engine::SceneObject* dot : bar.Dots()) {
            std::vector<Engine::Image*> images;
            dot->GetComponentsInChildren(images);
            // The search visits a parent before its children, so the last entry is the nested lit
            // image and not the base.
            const bool on = images.back()->enabled();
            const bool splash = dot->GetComponentInChildren<Engine::ParticleEffect>()->isPlaying();
            shown += on ? (splash ? "+" : "o") : ".";
        }
        return shown;
    }

    Engine::Canvas* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
};

TEST_F(ProgressAndLayoutTest, ADottedBarLightsItsDotsInTurnAsTheFillPasses)
{
    DottedProgressBar* bar = MakeBar();
    // EXPECT_THROW compares only the type, so the inner block checks the message and throws the
    // exception on.
    EXPECT_THROW(
        {
            try {
                bar->Setup(0);
            } catch (const Sys::ArgumentException& error) {
                EXPECT_NE(std::string(error.what()).find("Sections count set to 0. Minimum value must be 1"),
                          std::string::npos);
                throw;
            }
        },
        Sys::ArgumentException);
    bar->Setup(4);
    ASSERT_EQ(bar->Dots().size(), 4u);
    // Setup alone lights nothing, not even the first dot.
    EXPECT_EQ(Lit(*bar), "....");

    bar->SetProgress(1.0f, true); // 4 sections at 1 a second; a splash lasts 1 s
    // Each number is the frames added since the previous step, so the checks fall at 0.1, 1.4, 2.7
    // and 4.0 s. Dots light at 0, 1, 2 and 3 s; at 1.4 s the first splash is over and the second
    // still plays, hence "o+..".
    const std::pair<int, const char*> steps[] = {{1, "+..."}, {13, "o+.."}, {13, "oo+."}, {13, "ooo+"}};
    for (const auto& [frames, expected] : steps) {
        Frames(frames);
        EXPECT_EQ(Lit(*bar), expected);
    }
    // The 40 frames add up to 4.0 s, just what four sections take.
    EXPECT_EQ(bar->_slider.lock()->value(), 1.0f);

    // At once: up to the progress, and never past the last dot.
    bar->SetProgress(0.5f, false);
    // A dot lights when the fill reaches the start of its section: 0, 0.25 and 0.5 are reached,
    // 0.75 is not. Without animation no splash plays.
    EXPECT_EQ(Lit(*bar), "ooo.");
    // The full fill would reach a fifth start at 1.0, and there is no such dot.
    bar->SetProgress(1.0f, false);
    EXPECT_EQ(Lit(*bar), "oooo");
    bar->Setup(2); // a new bar replaces the dots
    EXPECT_EQ(bar->Dots().size(), 2u);
    // The new list is ready at once, but the old dots count as children until they are really
    // destroyed.
    Frame();
    EXPECT_EQ(bar->_dots.lock()->transform().childCount(), 2u);
}

TEST_F(ProgressAndLayoutTest, ASimpleSliderFillsItsShareAndLabelsIt)
{
    Engine::SceneObject* parent = EngineTest::ImageBox("Track", Root(), {540, 960}, {400, 20});
    // Starts with no width, so the width checked below comes from Setup alone; the height of 20
    // must survive it.
    Engine::SceneObject* fill = EngineTest::ImageBox("Fill", parent->rectTransform(), {0, 10}, {0, 20});
    auto* slider = parent->AddComponent<Platform::UI::SimpleProgressSlider>();
    slider->_slider = Engine::WeakOf(fill);
    slider->_sliderParent = Engine::WeakOf(parent);
    slider->_text = Engine::WeakOf(Engine::SceneObject::CreateUI("Text", Root())->AddComponent<Engine::Label>());
    slider->Setup(3, 4);
    EXPECT_EQ(slider->_text.lock()->text(), "3/4");
    // 3 of 4 on a track of 400 is 300.
    EXPECT_EQ(fill->rectTransform()->rect().width, 300.0f);
    EXPECT_EQ(fill->rectTransform()->rect().height, 20.0f);
    // A maximum of 0 has no share to compute, so it is refused instead of divided by.
    EXPECT_THROW(slider->Setup(1, 0), Sys::ArgumentException);
}

TEST_F(ProgressAndLayoutTest, ACircleLayoutPlacesChildrenClockwiseFromTheTop)
{
    Engine::SceneObject* ring = EngineTest::ImageBox("Ring", Root(), {540, 960}, {300, 200});
    auto* circle = ring->AddComponent<Platform::UI::CircleLayoutGroup>();
    circle->fitInside = false;
    std::vector<Engine::SceneObject*> children;
    for (int i = 0; i < 4; ++i)
        children.push_back(Engine::SceneObject::CreateUI("Child" + std::to_string(i), ring->rectTransform()));
    Frame();
    // Four children stand 90 degrees apart at a radius of 100, with y pointing up: top, right,
    // bottom, left.
    const Sys::Vector2 expected[] = {{0, 100}, {100, 0}, {0, -100}, {-100, 0}};
    for (int i = 0; i < 4; ++i) {
        const Sys::Vector2 at = children[static_cast<std::size_t>(i)]->rectTransform()->anchoredPosition();
        EXPECT_NEAR(at.x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(at.y, expected[i].y, 1e-3f) << i;
    }

    // Fitting inside: the radius follows the smaller side once the size changes.
    circle->fitInside = true;
    // Half of the smaller side, 160, gives the radius of 80; the 300 is ignored.
    ring->rectTransform()->SetSizeDelta({300, 160});
    // Asks for a new layout, which is done in the next frame.
    circle->SetDirty();
    Frame();
    EXPECT_EQ(circle->radius, 80.0f);
    EXPECT_NEAR(children[1]->rectTransform()->anchoredPosition().x, 80.0f, 1e-3f);
}

TEST_F(ProgressAndLayoutTest, AnAnchoredViewFollowsItsScenePointOrParksOffScreen)
{
    Engine::SceneObject* marker = EngineTest::ImageBox("Marker", Root(), {100, 100}, {40, 40});
    auto* anchored = marker->AddComponent<Platform::UI::AnchorToTransform>();
    // Without a transform to follow, the local offset alone gives the scene point.
    anchored->Setup(nullptr);
    anchored->anchor()._localOffset = {0.0f, 0.0f, 10.0f};
    Frame();
    const Sys::Vector3 before = marker->transform().position();
    Sys::Vector3 point{};
    EXPECT_FALSE(anchored->anchor().TryGetPoint(*Root(), point, nullptr)) << "no camera at all";
    // With no point to be had, the marker stays where it was instead of being parked.
    EXPECT_EQ(marker->transform().position(), before);

    Engine::SceneObject* eye = Engine::SceneObject::Create("Camera");
    // The test hands over no camera, so the anchor has to find this one by its tag.
    eye->SetTag("MainCamera");
    eye->AddComponent<Engine::Camera>()->SetOrthographic(true);
    // Added in pixels after the projection. The point straight ahead of the camera falls on the
    // screen centre, so the marker is expected at the centre plus (10, 20).
    anchored->anchor()._pixelOffset = {10.0f, 20.0f};
    Frame();
    const float centreX = static_cast<float>(Engine::Screen::width()) / 2.0f;
    const float centreY = static_cast<float>(Engine::Screen::height()) / 2.0f;
    EXPECT_NEAR(marker->transform().position().x, centreX + 10.0f, 1e-2f);
    EXPECT_NEAR(marker->transform().position().y, centreY + 20.0f, 1e-2f);

    // 1000 units to the side lies far outside the view, which is what parks the marker at the
    // default point.
    anchored->anchor()._localOffset = {1000.0f, 0.0f, 10.0f};
    Frame();
    EXPECT_EQ(marker->transform().position(), Platform::UI::AnchorToTransform::_defaultPoint);
}

} // namespace
