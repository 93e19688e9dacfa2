// The vignette's corners: placement by scale, the damage and heal flashes, the low-health pulse.

#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Widgets/Image.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Utils/UI/Vignette.h"

namespace {

using namespace std::chrono_literals;

using Sys::Color32;
using Sys::Vector2;
using Utils::UI::Vignette;

// Checks how the vignette turns its scale and colour into corner anchors, and how its flash and
// low-health sequences drive those two values. The constructor builds four corner rectangles with
// an image each, sets the colours while the root is inactive, then activates it and runs one frame
// so the first placement is done. Tests either write the scale and colour directly or start a
// sequence and step through it with frames.
class VignetteTest : public UiFrameworkTest::Fixture {
protected:
    VignetteTest()
    {
        Engine::SceneObject* root = Engine::SceneObject::CreateUI("Vignette");
        root->SetActive(false);
        // The order matters: the expected anchors are listed in the same order, and rects[1] is
        // used below as the BL corner.
        for (const char* corner : {"BR", "BL", "TL", "TR"}) {
            Engine::SceneObject* rect = Engine::SceneObject::CreateUI(corner, &root->transform());
            Engine::SceneObject::CreateUI("Image", &rect->transform())->AddComponent<Engine::Image>();
            rects.push_back(rect->GetComponent<Engine::RectTransform>());
        }
        vignette = root->AddComponent<Vignette>();
        vignette->damageQuarterColor = {200, 0, 0, 255};
        vignette->damageLowColor = {100, 0, 0, 255};
        vignette->healColor = {0, 255, 0, 255};
        root->SetActive(true);
        Frame();
    }

    // Runs until the running sequence is over (at most `seconds`).
    void RunOut(float seconds)
    {
        // Steps of 50 ms make 3 s at most 60 frames. A sequence must have been started before,
        // because the animation is used without a null check.
        for (int i = 0; i < static_cast<int>(seconds * 20) && vignette->Animation()->IsActive(); ++i)
            Frame(50ms);
        Frame();
    }

    Vignette* vignette = nullptr;
    std::vector<Engine::RectTransform*> rects;
};

TEST_F(VignetteTest, CornersFollowTheScaleFromSmallChangesOn)
{
    // Pairs of anchorMin and anchorMax at scale 0.4. A corner on the far side starts at 1 - 0.4 =
    // 0.6.
    const std::pair<Vector2, Vector2> expected[] = {
        {{0.6f, 0}, {1, 0.4f}}, {{0, 0}, {0.4f, 0.4f}}, {{0, 0.6f}, {0.4f, 1}}, {{0.6f, 0.6f}, {1, 1}}};
    for (std::size_t j = 0; j < 4; ++j) {
        EXPECT_EQ(rects[j]->anchorMin(), expected[j].first) << j;
        EXPECT_EQ(rects[j]->anchorMax(), expected[j].second) << j;
    }
    // A change of 0.005 from the applied 0.4 is too small to move the corners, while the 0.02
    // below does move them.
    vignette->mainScale = 0.405f;
    Frame();
    EXPECT_EQ(rects[1]->anchorMax(), Vector2(0.4f, 0.4f));
    vignette->mainScale = 0.42f;
    Frame();
    EXPECT_EQ(rects[1]->anchorMax(), Vector2(0.42f, 0.42f));
    // A clear colour keeps what was last applied.
    vignette->mainColor = {255, 0, 0, 0};
    vignette->mainScale = 2.0f;
    Frame();
    EXPECT_EQ(rects[1]->anchorMax(), Vector2(0.42f, 0.42f));
}

TEST_F(VignetteTest, FlashesGrowPulseAndFadeOut)
{
    vignette->ShowDamageEventVignette();
    EXPECT_FLOAT_EQ(vignette->Animation()->Duration(), 0.3f + 1.2f + 0.3f);
    Frames(2, 100ms);
    // 200 ms into the 300 ms of growth the scale is already above 2.5.
    EXPECT_GT(vignette->mainScale, 2.5f);
    RunOut(3.0f);
    EXPECT_FALSE(vignette->Animation()->IsActive());
    EXPECT_EQ(vignette->mainScale, 0.0f);
    EXPECT_EQ(vignette->mainColor, (Color32{255, 0, 0, 0}));

    vignette->ShowHealEventVignette();
    EXPECT_FLOAT_EQ(vignette->Animation()->Duration(), 0.3f + 0.6f + 0.3f);
    RunOut(3.0f);
    // The heal flash ends with an alpha of 35, not 0, so it is the scale of 0 that makes the
    // corners vanish.
    EXPECT_EQ(vignette->mainColor, (Color32{0, 255, 0, 35}));
    EXPECT_EQ(vignette->mainScale, 0.0f);
    // Nothing to hide once the corners are shrunk.
    const auto flash = vignette->Animation();
    vignette->HideVignette();
    // The same animation object shows that HideVignette started no new sequence.
    EXPECT_EQ(vignette->Animation(), flash);
}

TEST_F(VignetteTest, LowHealthPulsesInTheColourOfItsBand)
{
    struct Case {
        int health;
        Color32 color;
    };
    const Color32 present{255, 0, 0, 255};
    // Health 20 and 5 fall into two colour bands, while exactly a quarter keeps the colour already
    // present but pulses all the same.
    for (const Case& c : {Case{20, {200, 0, 0, 255}}, Case{5, {100, 0, 0, 255}}, Case{25, present}}) {
        SCOPED_TRACE(c.health);
        // Reset for each case, otherwise the last one would find the colour left by health 5.
        vignette->mainColor = present;
        vignette->ShowLowHpVignette(c.health, 100);
        EXPECT_EQ(vignette->mainColor, c.color);
        // Both start outside the pulse's range of 1 to 1.5, so the first sample replaces them.
        float low = 10.0f, high = 0.0f;
        for (int i = 0; i < 24; ++i) {
            Frame(50ms);
            low = std::min(low, vignette->mainScale);
            high = std::max(high, vignette->mainScale);
        }
        EXPECT_NEAR(low, 1.0f, 0.02f);
        EXPECT_NEAR(high, 1.5f, 0.02f);
        EXPECT_TRUE(vignette->Animation()->IsActive());
    }
    // Above a quarter with the corners showing: four pulses, then shrink and fade out.
    vignette->ShowLowHpVignette(60, 100);
    // This relies on the scale left by the last pulse; 1.2 s of pulses and 0.3 s of fading give
    // 1.5 s.
    EXPECT_FLOAT_EQ(vignette->Animation()->Duration(), 1.2f + 0.3f);
    RunOut(3.0f);
    EXPECT_EQ(vignette->mainScale, 0.0f);
    EXPECT_EQ(vignette->mainColor.a, 0);
}

} // namespace
