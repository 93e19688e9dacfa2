// The safe area: insets of the screen's safe area in the canvas's units, elements moved by them,
// and the trackers that follow screen changes.

#include <vector>

#include "Engine/Runtime/Screen.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Platform/UI/SafeArea/SafeArea.h"
#include "Platform/UI/UiFrameworkTest.h"

namespace {

using Platform::UI::SafeArea;
using Platform::UI::SafeAreaTracking;

struct Insets {
    float left, bottom, right, top;
};

Insets Of(const Sys::Rect& r)
{
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

class SafeAreaTest : public UiFrameworkTest::Fixture {
protected:
    // A stretched element under `parent` with a SafeArea, made inactive when asked.
    SafeArea* Stretched(Engine::Transform* parent, bool negative, bool active = true)
    {
        Engine::SceneObject* object = Engine::SceneObject::CreateUI("Area", parent);
        object->SetActive(active);
        object->rectTransform()->SetAnchorMin({0, 0});
        object->rectTransform()->SetAnchorMax({1, 1});
        object->rectTransform()->SetSizeDelta({0, 0});
        auto* area = object->AddComponent<SafeArea>();
        area->_negative = negative;
        return area;
    }
    static void ExpectOffsets(const SafeArea& area, Sys::Vector2 min, Sys::Vector2 max)
    {
        const Sys::Vector2 gotMin = area.rectTransform()->offsetMin();
        const Sys::Vector2 gotMax = area.rectTransform()->offsetMax();
        EXPECT_NEAR(gotMin.x, min.x, 1e-3f);
        EXPECT_NEAR(gotMin.y, min.y, 1e-3f);
        EXPECT_NEAR(gotMax.x, max.x, 1e-3f);
        EXPECT_NEAR(gotMax.y, max.y, 1e-3f);
    }

    // A phone screen with a notch and a gesture bar, set before the canvas sizes itself.
    bool screenSet = [] {
        Engine::Screen::SetSize(1080, 2400);
        Engine::Screen::SetSafeArea(Sys::Rect{0, 100, 1080, 2200});
        return true;
    }();
    Engine::Canvas* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    SafeAreaTracking* tracking = canvas->sceneObject()->AddComponent<SafeAreaTracking>();
};

TEST_F(SafeAreaTest, InsetsLoseTheirOffsetsButNeverGoBelowZero)
{
    struct Case {
        Sys::Vector2 min, max;
        Insets expected;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, {0, 100, 0, 100}},
        {{0, 0}, {0, 30}, {0, 100, 0, 70}},
        {{0, 150}, {0, 30}, {0, 0, 0, 70}},  // larger than its inset
        {{40, 0}, {40, 0}, {0, 100, 0, 100}}, // an inset of 0 stays 0
    };
    Frame();
    ASSERT_EQ(canvas->rectTransform()->rect().height, 2400.0f);
    for (const Case& c : cases) {
        tracking->_negativeOffsetsMin = c.min;
        tracking->_negativeOffsetsMax = c.max;
        tracking->UpdateSafeArea();
        const Insets got = Of(*tracking->CurrentSize());
        EXPECT_NEAR(got.left, c.expected.left, 1e-3f);
        EXPECT_NEAR(got.bottom, c.expected.bottom, 1e-3f);
        EXPECT_NEAR(got.right, c.expected.right, 1e-3f);
        EXPECT_NEAR(got.top, c.expected.top, 1e-3f);
    }
}

TEST_F(SafeAreaTest, ElementsFollowTheTrackerFromTheFirstFrameAndAfterARotation)
{
    tracking->_negativeOffsetsMax = {0, 30};
    SafeArea* content = Stretched(canvas->rectTransform(), false);
    SafeArea* background = Stretched(canvas->rectTransform(), true);
    SafeArea* late = Stretched(canvas->rectTransform(), false, false);
    std::vector<Sys::Rect> seen;
    const auto id = tracking->AddObserver([&](const Sys::Rect& r) { seen.push_back(r); });
    EXPECT_TRUE(seen.empty()); // nothing known before the first frame

    Frame();
    ASSERT_EQ(seen.size(), 1u);
    ExpectOffsets(*content, {0, 100}, {0, -70});
    ExpectOffsets(*background, {0, -100}, {0, 70});
    Frames(2);
    EXPECT_EQ(seen.size(), 1u); // nothing changed, nothing told

    // Enabled after the insets are known: placed at once, without waiting for a change.
    late->sceneObject()->SetActive(true);
    ExpectOffsets(*late, {0, 100}, {0, -70});

    tracking->RemoveObserver(id);
    Engine::Screen::SetSize(2400, 1080);
    Engine::Screen::SetSafeArea(Sys::Rect{120, 0, 2160, 1080});
    Frames(2);
    EXPECT_EQ(seen.size(), 1u);
    ExpectOffsets(*content, {120, 0}, {-120, 0});

    // A disabled element stays where it was; focus and resume recompute.
    late->sceneObject()->SetActive(false);
    Engine::Screen::SetSafeArea(Sys::Rect{0, 0, 2400, 1080});
    app.SetPaused(true);
    app.SetPaused(false);
    ExpectOffsets(*content, {0, 0}, {0, 0});
    ExpectOffsets(*late, {120, 0}, {-120, 0});
}

TEST_F(SafeAreaTest, AnElementWithoutATrackerAboveItStaysPut)
{
    Engine::Canvas* other = Engine::SceneObject::CreateUI("Other")->AddComponent<Engine::Canvas>();
    SafeArea* area = Stretched(other->rectTransform(), false);
    Frames(2);
    ExpectOffsets(*area, {0, 0}, {0, 0});
}

} // namespace
