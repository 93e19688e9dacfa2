/*
 * Checks that the shared preference stores work in the configured data folder and write their
 * files there.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Utils/Storage/CustomPlayerPrefsPersistence.h"
#include "Platform/Utils/Storage/PlayerPrefsPersistence.h"
#include "Platform/Utils/Storage/PreferencesStore.h"
#include "Platform/Utils/Storage/StorageLocation.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "StorageTestSupport.h"

namespace {

using namespace Platform::Utils::Storage;

// The shared instances live for the rest of the process, so this is the one test that makes them.
TEST(StorageLocation, SharedStoresLiveInThePersistentDataFolder)
{
    StorageTest::TempFolder folder;
    // An empty path counts as not set, so reading it throws. The real folder has to be set before
    // the first Default() call makes the shared instances.
    StorageLocation::SetPersistentDataPath("");
    EXPECT_THROW(StorageLocation::PersistentDataPath(), Sys::InvalidOperationException);
    StorageLocation::SetPersistentDataPath(folder.Path());

    auto prefs = PlayerPrefsPersistence::Default();
    EXPECT_EQ(prefs, PlayerPrefsPersistence::Default());
    PlayerPrefsPersistence::DefaultAsync()->SetString("Vibration", "1").GetResult();
    // Set through the asynchronous side and read through the other before any flush, so both work
    // on the same values.
    EXPECT_EQ(prefs->GetString("Vibration", std::nullopt), "1");
    prefs->Flush();
    EXPECT_EQ(PreferencesStore::Shared()->FilePath(), folder / "preferences.json");
    // A new store on the same folder finds the value, which shows that the flush reached the file.
    EXPECT_EQ(PreferencesStore(folder.Path()).GetString("Vibration"), "1");

    auto custom = CustomPlayerPrefsPersistence::Default();
    custom->SetRawInt("n", 3);
    CustomPlayerPrefsPersistence::DefaultAsync()->Flush();
    // The integer 3 is written as the text "3".
    EXPECT_EQ(StorageTest::ReadFile(folder / "customPlayerPrefs.json"), R"({"n":"3"})");
}

} // namespace
