// The view effects on the headless engine, driven by frames of game time.

#include <cmath>
#include <vector>

#include "Engine/Runtime/Time.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Effects/Effects.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/UI/Effects/ViewEffects.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace {

using namespace std::chrono_literals;

// Measures when the view effects act, by stepping game time and comparing clock readings with the
// expected intervals. One test takes the loading dots, the dissolve, the refresh and the glare in
// turn, and destroys each view when its section is done. The clock is never reset between
// sections, so the later ones measure from a start time of their own. The counter below serves the
// refresh section, where a restart shows only as one more enable.
class EnableCounter final : public Engine::Component {
    SYS_OBJECT(EnableCounter)
public:
    // Only enables matter here, so the component opts out of the per-frame callbacks.
    EnableCounter() { SkipPerFrameCallbacks(); }
    int count = 0;

protected:
    void OnEnable() override { ++count; }
};

class ViewEffectsTest : public UiFrameworkTest::Fixture {
protected:
    Engine::Canvas* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    Engine::SceneObject* View(const char* name = "View")
    {
        return Engine::SceneObject::CreateUI(name, canvas->rectTransform());
    }
};

TEST_F(ViewEffectsTest, EffectsKeepTheirTimings)
{
    // Four dots pulse in turn every 0.2 s of game time, each shrinking back over 1 s, in-sine.
    Engine::SceneObject* ring = View("Ring");
    // Inactive until all four dots are listed, so that the animation wakes with a complete ring.
    ring->SetActive(false);
    auto* loading = ring->AddComponent<Platform::UI::LoadingAnimation>();
    std::vector<Engine::Transform*> dots;
    for (int i = 0; i < 4; ++i) {
        dots.push_back(&Engine::SceneObject::CreateUI("Dot", ring->rectTransform())->transform());
        loading->loadingDot.emplace_back(dots.back());
    }
    ring->SetActive(true);
    std::vector<std::pair<int, float>> pulses;
    // The dot counted last. It keeps a dot that stays at full scale for several readings from
    // being counted again; -1 stands for none yet.
    int shown = -1;
    float dot0AtSevenTenths = 0.0f;
    // 21 readings 50 ms apart span 1.0 s, which leaves room for five pulses 0.2 s apart.
    for (int frame = 0; frame <= 20; ++frame) {
        for (int i = 0; i < 4; ++i) {
            // The exact comparison works because a dot is set to 1 when it pulses and is smaller
            // as soon as it starts to shrink.
            if (dots[static_cast<std::size_t>(i)]->localScale().x == 1.0f && i != shown) {
                shown = i;
                pulses.emplace_back(i, Engine::Time::time());
            }
        }
        if (std::abs(Engine::Time::time() - 0.7f) < 1e-4f)
            dot0AtSevenTenths = dots[0]->localScale().x;
        Frame(50ms);
    }
    ASSERT_GE(pulses.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        // The fifth pulse must be dot 0 again: 4 % 4 = 0.
        EXPECT_EQ(pulses[i].first, static_cast<int>(i % 4));
        EXPECT_NEAR(pulses[i].second - pulses[0].second, 0.2f * static_cast<float>(i), 1e-3f);
    }
    // Dot 0 pulses at 0.2 s, so at 0.7 s it is halfway through its 1 s shrink from 1 to 0.2.
    // In-sine at 0.5 is about 0.293, which gives a scale of 1 - 0.8 * 0.293, about 0.766.
    const float inSine = 1.0f - std::cos(0.5f * 3.14159265f / 2.0f);
    EXPECT_NEAR(dot0AtSevenTenths, 1.0f + (0.2f - 1.0f) * inSine, 1e-3f);
    Engine::Destroy(ring);
    Frame();

    // A dissolve calls back once, duration + 0.5 s later, with or without texts to hide, and also
    // when the view is destroyed meanwhile.
    struct DissolveCase {
        bool withText;
        bool destroyEarly;
    };
    for (const DissolveCase c : {DissolveCase{false, false}, DissolveCase{true, false}, DissolveCase{true, true}}) {
        // Traces as 0, 2 and 3 for the three cases.
        SCOPED_TRACE(c.withText * 2 + c.destroyEarly);
        Engine::SceneObject* card = View("Card");
        auto* dissolver = card->AddComponent<Platform::UI::UIDissolver>();
        auto* effect = card->AddComponent<Engine::DissolveEffect>();
        // Switched off first, so that finding it enabled later proves Dissolve did it.
        effect->SetEnabled(false);
        dissolver->AddDissolves({effect});
        Engine::Label* text = nullptr;
        if (c.withText) {
            text = Engine::SceneObject::CreateUI("Name", card->rectTransform())->AddComponent<Engine::Label>();
            dissolver->AddTexts({text});
        }
        int calls = 0;
        const float start = Engine::Time::time();
        float calledAt = 0.0f;
        // The callback writes to locals of this pass. The 17 frames below last 1.7 s, so it has
        // fired before they go out of scope.
        dissolver->Dissolve(1.0f, [&] {
            ++calls;
            calledAt = Engine::Time::time();
        });
        EXPECT_TRUE(effect->enabled());
        EXPECT_TRUE(effect->isPlaying());
        // At 0.7 s the text is already shrunk to nothing, although the dissolve itself runs for 1
        // s.
        Frames(7);
        if (text) {
            EXPECT_NEAR(text->transform()->localScale().x, 0.0f, 1e-4f);
        }
        // The card goes 0.8 s before the callback is due, and the expected time stays the same.
        if (c.destroyEarly)
            Engine::Destroy(card);
        Frames(10);
        EXPECT_EQ(calls, 1);
        EXPECT_NEAR(calledAt - start, 1.5f, 1e-3f);
        // In the early case the pointer is already stale, so it must not be used again.
        if (!c.destroyEarly)
            Engine::Destroy(card);
        Frame();
    }

    // A refresh of an inactive target waits for its enable, then restarts it once, a frame later.
    Engine::SceneObject* tile = View("Tile");
    auto* refresh = tile->AddComponent<Platform::UI::RefreshTarget>();
    auto* enables = tile->AddComponent<EnableCounter>();
    tile->SetActive(false);
    // Discards the enable that adding the counter to an active object may have caused.
    enables->count = 0;
    refresh->Refresh();
    EXPECT_TRUE(refresh->waitOnEnable);
    Frames(2);
    EXPECT_EQ(enables->count, 0);
    tile->SetActive(true);
    EXPECT_FALSE(refresh->waitOnEnable);
    // This one comes from the activation itself; the restart has not happened yet.
    EXPECT_EQ(enables->count, 1);
    Frames(3);
    // Exactly one more after three frames: the restart's own enable does not ask for another
    // restart.
    EXPECT_EQ(enables->count, 2);
    EXPECT_TRUE(tile->activeSelf());
    Engine::Destroy(tile);

    // A glare of interval 3 s glints first within 3 s of waking, then every 3 s.
    Engine::SceneObject* badge = View("Badge");
    badge->SetActive(false);
    auto* shine = badge->AddComponent<Engine::ShineEffect>();
    auto* glare = badge->AddComponent<Platform::UI::GlareAnimation>();
    glare->_uIShiny = Engine::WeakOf(shine);
    glare->_glareInterval = 3.0f;
    glare->_glareDuration = 0.5f;
    const float woke = Engine::Time::time();
    badge->SetActive(true);
    std::vector<float> glints;
    bool wasPlaying = false;
    // 100 frames are 10 s, enough for three glints even if the first comes as late as 3 s: 3, 6
    // and 9.
    for (int frame = 0; frame < 100; ++frame) {
        Frame();
        // Records only the change from still to playing, since a glint of 0.5 s is seen in several
        // frames.
        if (shine->isPlaying() && !wasPlaying)
            glints.push_back(Engine::Time::time());
        wasPlaying = shine->isPlaying();
    }
    ASSERT_GE(glints.size(), 3u);
    // One frame of slack, as a start is noticed only at the next reading.
    EXPECT_LE(glints[0] - woke, 3.0f + 0.1f);
    EXPECT_NEAR(glints[1] - glints[0], 3.0f, 0.1f + 1e-3f);
    EXPECT_NEAR(glints[2] - glints[1], 3.0f, 0.1f + 1e-3f);
    Engine::Destroy(badge);
    Frame();
    // Placed last so that it covers all the sections above.
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, ""));
}

} // namespace

SYS_DEFINE_TYPE(EnableCounter, "Tests.UI.EnableCounter")
{
    t.Base<Engine::Component>().Module("Tests");
}
