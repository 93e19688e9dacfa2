/*
 * Checks that scene changes stay consistent when callbacks start further changes, or destroy the
 * manager, while one is still running. Listeners, a component's destroy callback and completion
 * callbacks each call back into the manager. The tests then look at which scenes remain, how often
 * each unload was announced and how pending operations ended. The manager is a pointer so that a
 * callback can end it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/SceneObject.h"

namespace {

using namespace EngineTest;
using Engine::AsyncOperationStatus;
using Engine::LoadSceneMode;
using Engine::SceneObject;
using Engine::SceneOperation;

// Unloads a scene by name when it is destroyed (a view that takes its companion scene with it).
class SceneTaker final : public Engine::Component {
public:
    std::string scene;
    // Looks the scene up at the moment of destruction, so it does nothing if the scene is already
    // gone. A manager must still be current at that time.
    void OnDestroy() override
    {
        if (Engine::Scene* s = Engine::App::Current().FindScene(scene))
            Engine::SceneManager::Current()->UnloadScene(*s);
    }
};

class SceneReentrancyTest : public EngineFixture {
protected:
    std::unique_ptr<Engine::SceneManager> scenes = std::make_unique<Engine::SceneManager>(app);
    std::vector<std::string> unloaded;

    void SetUp() override
    {
        // The builders keep the bare pointer, which is fine because it points to a string literal
        // that lives as long as the program.
        for (const char* name : {"Menu", "Hud", "Chat"})
            scenes->Register(name, [name](Engine::Scene&) { SceneObject::Create(std::string(name) + "Root"); });
        scenes->sceneUnloaded.AddListener(
            [this](const std::string& name, std::int32_t) { unloaded.push_back(name); });
    }

    std::vector<std::string> Loaded() const
    {
        std::vector<std::string> names;
        for (const Engine::Scene* s : app.scenes())
            names.push_back(s->name());
        return names;
    }
};

TEST_F(SceneReentrancyTest, ASingleLoadCopesWithCallbacksThatUnloadTheOtherScenesThemselves)
{
    for (const bool fromListener : {true, false}) {
        SCOPED_TRACE(fromListener ? "an unloaded listener" : "a destroy callback");
        scenes->LoadScene("Menu");
        scenes->LoadScene("Hud", LoadSceneMode::Additive);
        scenes->LoadScene("Chat", LoadSceneMode::Additive);
        // The loads above have themselves unloaded Main, or the Menu of the previous pass.
        unloaded.clear();
        const auto id = scenes->sceneUnloaded.AddListener([this, fromListener](const std::string& name, std::int32_t) {
            // Unloading Chat calls this listener again with the name "Chat", which fails the test
            // here and ends the recursion. The outer load still has Chat on its way and must
            // notice that it is gone.
            if (fromListener && name == "Menu")
                scenes->UnloadScene(*app.FindScene("Chat"));
        });
        if (!fromListener)
            app.FindScene("Menu")->FindRoot("MenuRoot")->AddComponent<SceneTaker>()->scene = "Chat";
        scenes->LoadScene("Menu");
        // The next pass begins by unloading Menu with no Chat loaded, so a listener left in place
        // would dereference a null scene.
        scenes->sceneUnloaded.RemoveListener(id);
        EXPECT_EQ(Loaded(), std::vector<std::string>{"Menu"});
        // The nested unload puts Chat ahead of its usual turn, so only the set of names and their
        // number are compared.
        std::sort(unloaded.begin(), unloaded.end());
        EXPECT_EQ(unloaded, (std::vector<std::string>{"Chat", "Hud", "Menu"})) << "each scene is unloaded once";
    }
}

TEST_F(SceneReentrancyTest, AnObjectThatUnloadsItsOwnSceneWhileItIsUnloadedEndsNothingTwice)
{
    Engine::Scene& hud = scenes->LoadScene("Hud", LoadSceneMode::Additive);
    hud.FindRoot("HudRoot")->AddComponent<SceneTaker>()->scene = "Hud";
    // Destroying HudRoot asks for the same unload again from inside this one. The hud reference is
    // dead afterwards, so the checks go by name.
    scenes->UnloadScene(hud);
    EXPECT_EQ(app.FindScene("Hud"), nullptr);
    EXPECT_EQ(unloaded, std::vector<std::string>{"Hud"});
}

TEST_F(SceneReentrancyTest, ALoadedListenerAfterOneThatUnloadedTheSceneSeesItNoLongerLoaded)
{
    // The first listener moves on at once (a loading scene that loads the next one); the second
    // makes each valid loaded scene active, as the scene loader does.
    scenes->Register("Loading", [](Engine::Scene&) {});
    scenes->sceneLoaded.AddListener([this](Engine::Scene& s, LoadSceneMode) {
        if (s.name() == "Loading")
            scenes->LoadScene("Menu");
    });
    std::vector<std::string> seen;
    scenes->sceneLoaded.AddListener([this, &seen](Engine::Scene& s, LoadSceneMode) {
        seen.push_back(s.name() + (s.isLoaded() ? " valid" : " gone"));
        if (s.isLoaded())
            scenes->SetActiveScene(s);
    });
    scenes->LoadScene("Loading");
    Frame();
    // The nested load of Menu runs its listeners to the end before the outer round reaches the
    // second listener. That one then gets Loading after its unload, so the scene object must
    // remain readable until the round is over.
    EXPECT_EQ(seen, (std::vector<std::string>{"Menu valid", "Loading gone"}));
    EXPECT_EQ(scenes->activeScene().name(), "Menu");
}

TEST_F(SceneReentrancyTest, TheManagerEndsOperationsAskedForWhileItEndsAndMayEndInsideACallback)
{
    // A completion callback asks for another load while the manager goes away.
    SceneOperation first = scenes->LoadSceneAsync("Hud");
    SceneOperation again;
    first.OnCompleted([&again](const SceneOperation&) {
        // The manager is still current while its destructor completes operations, so this request
        // is accepted. It must be failed in turn, which means that ending has to go on until no
        // operation is left.
        if (auto* manager = Engine::SceneManager::Current())
            again = manager->LoadSceneAsync("Chat");
    });
    scenes.reset();
    ASSERT_TRUE(again.IsValid());
    EXPECT_EQ(again.Status(), AsyncOperationStatus::Failed) << "nothing is left pending for ever";

    // A completion callback ends the manager in the middle of a frame's scene work.
    scenes = std::make_unique<Engine::SceneManager>(app);
    // The new manager knows none of the builders or listeners from SetUp.
    scenes->Register("Hud", [](Engine::Scene&) {});
    SceneOperation ending = scenes->LoadSceneAsync("Hud", LoadSceneMode::Additive);
    SceneOperation next = scenes->LoadSceneAsync("Hud", LoadSceneMode::Additive);
    // The manager is destroyed from within its own loop over the operations. After the callback
    // returns, the loop must not touch the manager again, and next is failed by the destruction.
    ending.OnCompleted([this](const SceneOperation&) { scenes.reset(); });
    Frame();
    EXPECT_EQ(ending.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(next.Status(), AsyncOperationStatus::Failed);
    // A frame without a manager must still run.
    Frame();
}

} // namespace
