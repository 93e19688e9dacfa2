/*
 * Plays the visual effects over stepped frames and checks when they end, whether their callback
 * runs, and what a copy takes over. A run that reaches its duration calls back once, in that very
 * frame; one cut short by a stop, a deactivation or a destruction does not call back. Effects are
 * also built by type name from JSON templates and then instantiated. The default frame counts as
 * 100 ms in the expected numbers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Templates/TemplateLoader.h"
#include "Engine/UI/Effects/Effects.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace {

using namespace EngineTest;
using Engine::SceneObject;

class EffectsTest : public EngineFixture {};

// Works for any effect type with the shared Play interface. The effect stays in the scene after
// the return while its callback refers to a local, so the callback must have run by then and must
// not run again.
template <class T>
void PlaysAndFinishesOnTime(Engine::App& app)
{
    auto* effect = SceneObject::Create("Fx")->AddComponent<T>();
    int done = 0;
    effect->Play(0.3f, [&] { ++done; });
    EXPECT_TRUE(effect->isPlaying());
    // Two steps make 200 of 300 ms, so the effect must still be running; the third step brings it
    // to exactly 300.
    app.StepFrames(2, 100ms);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(effect->isPlaying());
    app.Step(100ms);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_EQ(effect->progress(), 1.0f);
}

TEST_F(EffectsTest, EveryEffectFinishesInTheFrameItsTimeRunsOut)
{
    PlaysAndFinishesOnTime<Engine::GlowEffect>(app);
    PlaysAndFinishesOnTime<Engine::ShineEffect>(app);
    PlaysAndFinishesOnTime<Engine::DissolveEffect>(app);
    PlaysAndFinishesOnTime<Engine::OutlineEffect>(app);
    PlaysAndFinishesOnTime<Engine::CutOutEffect>(app);
    PlaysAndFinishesOnTime<Engine::ParticleEffect>(app);
}

TEST_F(EffectsTest, ParticlesCountWhatTheyEmitted)
{
    auto* particles = SceneObject::Create("Fx")->AddComponent<Engine::ParticleEffect>();
    particles->SetRate(20.0f);
    particles->Play(0.5f);
    Frames(2);
    // 20 per second over 0.2 s gives 4.
    EXPECT_EQ(particles->emittedCount(), 4);
    Frames(3);
    // The frame that ends the run still emits its share: 20 * 0.5 = 10.
    EXPECT_EQ(particles->emittedCount(), 10);
    EXPECT_FALSE(particles->isPlaying());
    Frame();
    EXPECT_EQ(particles->emittedCount(), 10);
}

TEST_F(EffectsTest, StoppingDisablingOrDestroyingEndsWithoutTheCallback)
{
    // Each way uses a fresh object and cuts the run after 100 of its 200 ms.
    for (int way = 0; way < 3; ++way) {
        SceneObject* object = SceneObject::Create("Fx");
        auto* effect = object->AddComponent<Engine::GlowEffect>();
        int done = 0;
        effect->Play(0.2f, [&] { ++done; });
        Frame();
        if (way == 0) {
            effect->Stop();
            EXPECT_FALSE(effect->isPlaying());
        } else if (way == 1) {
            object->SetActive(false);
            EXPECT_FALSE(effect->isPlaying());
        } else {
            // The effect dies with its object, so its pointer must not be used from here on; the
            // counter is what remains to check.
            Engine::DestroyImmediate(object);
        }
        // Long past the 200 ms, so a callback that was merely delayed would show.
        Frames(5);
        EXPECT_EQ(done, 0) << "way " << way;
    }

    SceneObject* hidden = SceneObject::Create("Hidden");
    hidden->SetActive(false);
    auto* effect = hidden->AddComponent<Engine::ShineEffect>();
    // On an inactive object Play does not start a run, and the callback fails the test if it is
    // ever called.
    effect->Play(0.1f, [] { FAIL(); });
    EXPECT_FALSE(effect->isPlaying());
}

} // namespace

namespace {

TEST_F(EffectsTest, TemplatesNameEveryEffectAndCopiesTakeItsSettingsButNotARun)
{
    const char* names[] = {"Engine.GlowEffect", "Engine.ShineEffect", "Engine.DissolveEffect",
                           "Engine.OutlineEffect", "Engine.CutOutEffect", "Engine.ParticleEffect"};
    for (const char* name : names) {
        // The type name is spliced into the JSON, so one set of shared fields is tried on every
        // effect type.
        const std::string json = std::string(R"({"format": "engine-template/1", "objects": [{"components": [{"type": ")") +
                                 name + R"(", "fields": {"color": [0.5, 0, 0, 1], "strength": 0.25}}]}]})";
        const auto root = Engine::Templates::LoadTemplate(json);
        auto* original = root->GetComponent<Engine::Effect>();
        ASSERT_NE(original, nullptr) << name;
        EXPECT_EQ(original->GetType().FullName(), name);

        SceneObject* source = Engine::Instantiate(*root);
        auto* playing = source->GetComponent<Engine::Effect>();
        // The source is in mid-run when it is copied, so a copy that took over the run would show
        // it in isPlaying and progress.
        playing->Play(1.0f);
        Frame();
        auto* copy = Engine::Instantiate(*source)->GetComponent<Engine::Effect>();
        EXPECT_TRUE(copy->color().Equals({0.5f, 0, 0, 1})) << name;
        EXPECT_EQ(copy->strength(), 0.25f) << name;
        EXPECT_FALSE(copy->isPlaying()) << name;
        EXPECT_EQ(copy->progress(), 0.0f) << name;
    }
    const auto particles = Engine::Templates::LoadTemplate(
        R"({"format": "engine-template/1", "objects": [{"components": [{"type": "Engine.ParticleEffect", "fields": {"rate": 4}}]}]})");
    auto* copy = Engine::Instantiate(*particles)->GetComponent<Engine::ParticleEffect>();
    EXPECT_EQ(copy->rate(), 4.0f);
    copy->Play(1.0f);
    Frames(10);
    // The rate of 4 from the template over ten frames of 100 ms, thus 1 s, gives 4.
    EXPECT_EQ(copy->emittedCount(), 4);
}

} // namespace
