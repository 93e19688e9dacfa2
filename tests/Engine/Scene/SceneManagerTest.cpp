/*
 * Exercises the synchronous side of scene loading, where a load has finished, listeners included,
 * by the time the call returns. The fixture registers two builders and records loaded and unloaded
 * events in one list, so the tests can check their order. Failures reach the caller as exceptions
 * and must leave the scenes as they were.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/SceneObject.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using namespace EngineTest;
using Engine::LoadSceneMode;
using Engine::SceneObject;

class SceneManagerTest : public EngineFixture {
protected:
    // Built from the base fixture's app, which exists before this member and outlives it.
    Engine::SceneManager scenes{app};
    std::vector<std::string> events;

    void SetUp() override
    {
        scenes.Register("Menu", [](Engine::Scene&) { SceneObject::Create("MenuRoot"); });
        scenes.Register("Hud", [](Engine::Scene&) { SceneObject::Create("HudRoot"); });
        scenes.sceneLoaded.AddListener([this](Engine::Scene& s, LoadSceneMode mode) {
            events.push_back("loaded " + s.name() + (mode == LoadSceneMode::Single ? " single" : " additive"));
        });
        scenes.sceneUnloaded.AddListener(
            [this](const std::string& name, std::int32_t) { events.push_back("unloaded " + name); });
    }
};

TEST_F(SceneManagerTest, SingleLoadsReplaceScenesAndResetTheSceneClockAdditiveLoadsDoNot)
{
    SceneObject* survivor = SceneObject::Create("Survivor");
    // Marked so that it outlasts both single loads below.
    survivor->MarkSurviveSceneChange();
    Frames(3);
    Engine::Scene& menu = scenes.LoadScene("Menu");
    EXPECT_EQ(&app.activeScene(), &menu);
    ASSERT_NE(menu.FindRoot("MenuRoot"), nullptr);
    EXPECT_TRUE(menu.FindRoot("MenuRoot")->activeInHierarchy());
    Frame(250ms);
    // Only the frame since the load counts; the three earlier ones are gone from the scene clock.
    EXPECT_EQ(app.time().sceneTime, 250ms);

    Engine::Scene& hud = scenes.LoadScene("Hud", LoadSceneMode::Additive);
    EXPECT_EQ(&app.activeScene(), &menu);
    // The builder's object is in Hud although Menu is active after the call: during the build new
    // objects go to the scene being built.
    EXPECT_NE(hud.FindRoot("HudRoot"), nullptr);
    Frame(250ms);
    EXPECT_EQ(app.time().sceneTime, 500ms);

    // Loading a name that is already loaded replaces it with a new scene. The menu and hud
    // references are dead from here on.
    scenes.LoadScene("Menu");
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded Main", "loaded Menu single", "loaded Hud additive",
                                                "unloaded Menu", "unloaded Hud", "loaded Menu single"}));
    EXPECT_EQ(app.scenes().size(), 1u) << "only the new scene (the persistent one is not listed)";
    EXPECT_TRUE(survivor->activeInHierarchy());
}

TEST_F(SceneManagerTest, UnknownNamesAndFailingBuildersLeaveNothingBehind)
{
    EXPECT_THROW(scenes.LoadScene("Nowhere"), Sys::ArgumentException);
    scenes.Register("Broken", [](Engine::Scene&) {
        SceneObject::Create("Half");
        throw Sys::InvalidOperationException("broken");
    });
    // The builder's own exception type comes through unchanged, and the half-built scene is
    // removed before the call returns.
    EXPECT_THROW(scenes.LoadScene("Broken", LoadSceneMode::Additive), Sys::InvalidOperationException);
    EXPECT_EQ(app.FindScene("Broken"), nullptr);
    EXPECT_EQ(app.activeScene().name(), "Main");
    EXPECT_THROW(scenes.Register("", [](Engine::Scene&) {}), Sys::ArgumentException);
}

} // namespace
