// Red dots: the counts of a category and its callbacks, and the categories kept in the
// preferences store per fingerprint, saved at the end of a frame at most once a second.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/UI/Notifications/NotificationsPersistence.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Platform/Utils/Storage/PreferencesStore.h"

namespace {

using Platform::UI::CategoryNotifications;
using Platform::UI::ICategoryNotifications;
using Platform::UI::INotificationsPersistence;
using Platform::UI::PlayerPrefsNotificationsPersistence;
using Platform::UI::PlayerPrefsNotificationsPersistenceWrapper;
using Platform::Utils::Storage::PreferencesStore;

const Sys::Guid G1("0f8fad5b-d9cb-469f-a165-70867728950e");
const Sys::Guid G2("7c9e6679-7425-40de-944b-e07fc1f90ae7");

// Every callback of a category as a line: "item <diff>" or "total <diff>".
struct Recorder {
    explicit Recorder(ICategoryNotifications& category)
    {
        category.AddItemChanged([this](const Sys::Guid&, std::int32_t d) { lines.push_back("item " + std::to_string(d)); });
        category.AddTotalChanged([this](std::int32_t d) { lines.push_back("total " + std::to_string(d)); });
    }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

TEST(CategoryNotificationsTest, DifferencesAndTheirCallbacks)
{
    CategoryNotifications category("Cards");
    Recorder events(category);

    category.SetCountForItem(G1, 3);
    EXPECT_EQ(events.Take(), (Lines{"item 3", "total 3"}));
    category.SetCountForItem(G1, 3);
    EXPECT_EQ(events.Take(), Lines{});
    category.MarkItemViewed(G1);
    EXPECT_EQ(events.Take(), (Lines{"item 0", "total 0"}));
    category.SetCountForItem(G1, 5);
    EXPECT_EQ(category.Items().GetValueOrDefault(G1).Difference(), 2);
    category.SetCountForItem(G2, 2);
    EXPECT_EQ(category.Total().Difference(), 4);
    category.MarkItemViewed(Sys::Guid("00000000-0000-0000-0000-000000000001")); // entered at 0 and 0
    EXPECT_EQ(events.Take(), (Lines{"item 2", "total 2", "item 2", "total 4"}));

    category.MarkTotalViewed();
    EXPECT_EQ(events.Take(), Lines{"total 0"});
    EXPECT_EQ(category.Items().GetValueOrDefault(G2).Difference(), 0);

    // A rebuild: the total keeps equal sums, so a new item's difference is the total's.
    category.ClearItems();
    EXPECT_EQ(category.Total().Actual, 7);
    category.SetCountForItem(G2, 1);
    EXPECT_EQ(category.Total().Difference(), 1);
    category.RemoveItem(G2);
    EXPECT_EQ(category.Items().Count(), 0);
    EXPECT_EQ(events.Take(), (Lines{"item 1", "total 1"}));

    // Stored items give the starting total.
    CategoryNotifications loaded("Quests", {{G1, {4, 1}}, {G2, {2, 2}}});
    EXPECT_EQ(loaded.Total().Actual, 6);
    EXPECT_EQ(loaded.Total().Difference(), 3);
}

class NotificationsPersistenceTest : public UiFrameworkTest::Fixture {
protected:
    std::optional<std::string> Stored(const std::string& base) const
    {
        return prefs->GetString(PlayerPrefsNotificationsPersistenceWrapper::GetKey(base), std::nullopt);
    }
    void Store(const std::string& base, const std::string& text)
    {
        prefs->SetString(PlayerPrefsNotificationsPersistenceWrapper::GetKey(base), text);
    }

    std::shared_ptr<PreferencesStore> prefs =
        std::make_shared<PreferencesStore>(::testing::TempDir() + "notifications-never-saved");
    PlayerPrefsNotificationsPersistence* persistence = [this] {
        PlayerPrefsNotificationsPersistence* instance = PlayerPrefsNotificationsPersistence::Instance();
        instance->SetPreferences(prefs);
        return instance;
    }();
};

TEST_F(NotificationsPersistenceTest, ChangesAreWrittenAtTheEndOfAFrameAtMostOnceASecond)
{
    auto cards = persistence->Attach("A").AttachCategory("Cards");
    EXPECT_EQ(&persistence->Attach("A"), &persistence->Attach("A"));
    EXPECT_EQ(Stored("FingerPrint"), "A");
    cards->SetCountForItem(G1, 3);
    Frame();
    EXPECT_EQ(Stored("NotificationsIndex"), R"(["Cards"])");
    EXPECT_EQ(Stored("Cards"), R"({")" + G1.ToString() + R"(":{"Actual":3,"Viewed":0}})");
    EXPECT_TRUE(Logged(Core::ELogLevel::Message, "categories=1 items=1"));

    // Within a second of that save: held back, then written together.
    auto quests = persistence->Attach("A").AttachCategory("Quests");
    cards->SetCountForItem(G2, 1);
    Frame();
    quests->SetCountForItem(G1, 2);
    Frames(7);
    EXPECT_EQ(Stored("NotificationsIndex"), R"(["Cards"])");
    Frames(2);
    EXPECT_EQ(Stored("NotificationsIndex"), R"(["Cards","Quests"])");
    EXPECT_EQ(Stored("Quests"), R"({")" + G1.ToString() + R"(":{"Actual":2,"Viewed":0}})");
    EXPECT_TRUE(Logged(Core::ELogLevel::Message, "categories=2 items=3"));

    // A change that tells nobody waits for the next one that does.
    cards->RemoveItem(G2);
    Frames(12);
    EXPECT_NE(Stored("Cards")->find(G2.ToString()), std::string::npos);
}

TEST_F(NotificationsPersistenceTest, StoredDotsLoadForTheirFingerprintAndAreDroppedForAnother)
{
    Store("FingerPrint", "A");
    Store("NotificationsIndex", R"(["Broken","Cards","Empty","Missing","Odd"])");
    Store("Broken", R"([1,2])");
    Store("Odd", R"({"not-a-guid":{"Actual":1,"Viewed":0}})");
    Store("Empty", "{}");
    Store("Cards", R"({")" + G1.ToString() + R"(":{"Actual":4,"Viewed":1}})");

    INotificationsPersistence* loaded = &persistence->Attach("A");
    EXPECT_TRUE(Logged(Core::ELogLevel::Message, "Loaded categories (count=1 names=[Broken, Cards, Empty, Missing, Odd])"));
    auto cards = loaded->AttachCategory("Cards");
    EXPECT_EQ(cards->Total().Difference(), 3);
    EXPECT_EQ(persistence->Attach("A").AttachCategory("Broken")->Items().Count(), 0);
    Frame(); // the index is rewritten without the skipped ones but with the new one
    EXPECT_EQ(Stored("NotificationsIndex"), R"(["Broken","Cards"])");

    // Another profile: the first one's dots are deleted before loading.
    auto fresh = persistence->Attach("B").AttachCategory("Cards");
    EXPECT_EQ(Stored("FingerPrint"), "B");
    EXPECT_EQ(Stored("Cards"), std::nullopt);
    EXPECT_EQ(Stored("NotificationsIndex"), std::nullopt);
    EXPECT_EQ(fresh->Total().Difference(), 0);
    // A view may still hold a category of the dropped profile; changing it touches nothing stored.
    cards->SetCountForItem(G2, 9);
    Frames(12);
    EXPECT_EQ(Stored("NotificationsIndex"), R"(["Cards"])");
    EXPECT_EQ(Stored("Cards"), std::nullopt);

    // A stored fingerprint of another profile with a wrapper made directly.
    Store("Cards", R"({")" + G1.ToString() + R"(":{"Actual":4,"Viewed":1}})");
    PlayerPrefsNotificationsPersistenceWrapper other(prefs, "C");
    EXPECT_EQ(Stored("FingerPrint"), "C");
    EXPECT_EQ(Stored("Cards"), std::nullopt);
}

} // namespace
