// Scene switching through the surviving loader.

#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Platform/UI/Utils/AsyncSceneLoader.h"
#include "Platform/Utils/Storage/LocalStorage.h"

namespace {

using Core::ELogLevel;
using Platform::Utils::AsyncSceneLoader;
using Platform::Utils::Loader;

// The stored "NextScene" key is deleted both before and after each test, because storage can
// outlive the fixture and a leftover name would satisfy a later check.
class SceneLoadingTest : public UiFrameworkTest::Fixture {
protected:
    SceneLoadingTest()
    {
        for (const char* name : {"TitleMenu", "MainMenu", "Loading"})
            scenes.Register(name, [](Engine::Scene&) { Engine::SceneObject::Create("Root"); });
        Platform::Utils::Storage::LocalStorage::DeleteKey("NextScene");
    }
    ~SceneLoadingTest() override { Platform::Utils::Storage::LocalStorage::DeleteKey("NextScene"); }
    // Looks the key up in the loader's own table and gives null when there is no entry, so tests
    // can assert on absence as well as on the scene.
    Engine::Scene* Registered(const std::string& name)
    {
        auto it = Loader::Instance()->loadedScenes().find(name);
        return it == Loader::Instance()->loadedScenes().end() ? nullptr : it->second.scene();
    }
};

TEST(SceneKeyTest, KeyIsTheFileNameWithoutTheSceneExtension)
{
    // The key is what follows the last slash, less a ".scene" at the very end. "Title.scene.bak"
    // therefore stays whole, and a path ending in a slash leaves an empty key.
    const std::pair<const char*, const char*> cases[] = {
        {"Assets/Scenes/MainMenu.scene", "MainMenu"},
        {"MainMenu", "MainMenu"},
        {"Scenes/Title.scene.bak", "Title.scene.bak"},
        {"a/b/", ""},
    };
    for (const auto& [path, key] : cases)
        EXPECT_EQ(AsyncSceneLoader::AddressablesSceneName(path), key) << path;
}

TEST_F(SceneLoadingTest, ReloadingTheSceneReplacesItsEntryAndMakesItActive)
{
    // The log lines repeat the path as it was given, while the table uses the key taken from it.
    // The reload below can thus use the bare name and meet the same entry.
    AsyncSceneLoader::Start("Assets/Scenes/TitleMenu.scene", false);
    Frames(2);
    Engine::Scene* first = Registered("TitleMenu");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&scenes.activeScene(), first);
    // The handle is copied now because the reload unloads this scene, after which the pointer must
    // not be read.
    const std::int32_t firstHandle = first->handle();
    EXPECT_TRUE(Logged(ELogLevel::Message, "start: Assets/Scenes/TitleMenu.scene (additive=False)"));
    EXPECT_TRUE(Logged(ELogLevel::Message, "loaded: TitleMenu (valid=True): Single"));
    EXPECT_TRUE(Logged(ELogLevel::Message, "finish: Assets/Scenes/TitleMenu.scene //"));

    AsyncSceneLoader::Start("TitleMenu", false);
    Frames(2);
    EXPECT_TRUE(Logged(ELogLevel::Message, "unloaded: TitleMenu"));
    Engine::Scene* second = Registered("TitleMenu");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->handle(), firstHandle);
    EXPECT_EQ(Loader::Instance()->loadedScenes().size(), 1u);
}

TEST_F(SceneLoadingTest, AdditiveLoadBecomesActiveAndALoadingSceneStandsInForTheRequestedOne)
{
    AsyncSceneLoader::Start("TitleMenu", false);
    Frames(2);
    AsyncSceneLoader::Start("MainMenu", true);
    Frames(2);
    EXPECT_EQ(&scenes.activeScene(), Registered("MainMenu"));
    EXPECT_NE(Registered("TitleMenu"), nullptr);

    // With a loading scene set, that scene is loaded and the requested name is stored for it under
    // "NextScene". The load is single although additive is true, so TitleMenu and MainMenu both
    // leave the table.
    AsyncSceneLoader("Loading").StartLoad("MainMenu", true);
    Frames(2);
    EXPECT_TRUE(Logged(ELogLevel::Message, "start: MainMenu (additive=True) [loading: Loading]"));
    EXPECT_EQ(Platform::Utils::Storage::LocalStorage::GetString("NextScene"), "MainMenu");
    ASSERT_NE(Registered("Loading"), nullptr);
    EXPECT_EQ(Loader::Instance()->loadedScenes().size(), 1u); // a single load: the others went
}

TEST_F(SceneLoadingTest, ADuplicateKeyEndsTheLoadBeforeItsFinishAndObtainingTakesTheRecordOut)
{
    AsyncSceneLoader::Start("TitleMenu", false);
    Frames(2);
    const std::int32_t first = Registered("TitleMenu")->handle();
    // An additive load keeps the first TitleMenu, so the second one meets a key already in use.
    // The finish line is then logged for the first load alone, and the table keeps the first
    // handle.
    AsyncSceneLoader::Start("TitleMenu", true);
    Frames(2);
    EXPECT_EQ(CountLogged("finish: TitleMenu //"), 1);
    EXPECT_EQ(Registered("TitleMenu")->handle(), first);

    Platform::Utils::LoadedScene record;
    // An unknown key leaves the record's handle at 0. A known one moves the entry to the caller,
    // which is why the table is empty afterwards.
    Loader::Instance()->ObtainScene("MainMenu", record);
    EXPECT_EQ(record.handle, 0);
    Loader::Instance()->ObtainScene("TitleMenu", record);
    EXPECT_EQ(record.handle, first);
    EXPECT_TRUE(record.operation.IsDone());
    EXPECT_TRUE(Loader::Instance()->loadedScenes().empty());
}

TEST_F(SceneLoadingTest, FailedLoadLogsAndRegistersNothing)
{
    // No scene of this name was registered by the fixture. The finish line still comes, but at
    // error level.
    AsyncSceneLoader::Start("Missing", false);
    Frames(2);
    EXPECT_TRUE(Logged(ELogLevel::Error, "load error: "));
    EXPECT_TRUE(Logged(ELogLevel::Error, "finish: Missing //"));
    EXPECT_TRUE(Loader::Instance()->loadedScenes().empty());
}

} // namespace
