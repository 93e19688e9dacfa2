/*
 * Checks the byte format of the notification file, the JSON text kept in preferences, and the
 * scheduler that queues notifications in the foreground and hands them to the notification centre
 * when focus is lost. The store tests encode or write a list, read it back through a factory
 * callback, and then feed in damaged input. The scheduler tests share a fixture in which the
 * centre and the store record what they receive, so a test acts on the scheduler and then looks at
 * those records. The system time is frozen there and timeouts run on a manual clock, so delivery
 * times are exact and nothing really waits. Captured log lines live in one shared instance and
 * have to be cleared before a test counts or indexes them.
 */
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "Platform/GameNotifications/GameNotificationsScheduler.h"
#include "Support/MemoryPersistence.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/Tasks/Clock.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"

namespace {

using namespace Platform::GameNotifications;

using MemoryPrefs = TestSupport::MemoryPersistence;

// Every relative delivery time in the scheduler tests counts from this one instant, so "in 1
// second" stays exactly one second away however slowly a test runs.
const Sys::DateTime kNow(2024, 5, 1, 12, 0, 0, Sys::DateTimeKind::Utc);

// Freezes the UTC clock of Sys::DateTime for as long as the object lives. SetUtcClock hands back
// the clock it replaces, which is kept here and put back by the destructor; without that, later
// tests in the same process would still see the frozen time.
struct FixedClock {
    FixedClock() : saved(Sys::DateTime::SetUtcClock([] { return kNow; })) {}
    ~FixedClock() { Sys::DateTime::SetUtcClock(saved); }
    Sys::DateTime::UtcClock saved;
};

// Builds an entry directly, without a scheduler. The body is fixed to "B", and the time is given
// as raw ticks so that tests can state the exact bytes or digits expected.
PendingPtr Pending(std::optional<std::int32_t> id, std::string title, std::string data, std::int32_t badge,
                   std::int64_t ticks)
{
    return std::make_shared<PendingNotification>(
        std::make_shared<GameNotification>(id, std::move(title), "B", std::move(data), badge),
        Sys::DateTime(ticks, Sys::DateTimeKind::Local), false);
}

// The factory that Decode and Deserialize call for each record they read. The id is passed on as
// an optional, so a record without an id yields a notification without one instead of one with id
// 0.
NotificationPtr Create(std::optional<std::int32_t> id, const std::string& title, const std::string& body,
                       const std::string& data, std::int32_t badge)
{
    return std::make_shared<GameNotification>(id, title, body, data, badge);
}

TEST(NotificationFile, RecordsHaveTheirExactByteLayout)
{
    // The digits of the id and of the ticks all differ, so a wrong byte order or width would show.
    // The second entry covers the missing id and the empty strings.
    const auto bytes = DefaultSerializer::Encode({Pending(0x01020304, "T", "D", 2, 0x0102030405060708), Pending({}, "", "", 0, 1)});
    // Numbers are little-endian: id 0x01020304 is written 4, 3, 2, 1. A flag byte comes before the
    // id, and a length comes before each string. The first record takes 1+4+2+2+2+4+8 = 23 bytes;
    // the second, with no id and two empty strings, takes 17.
    const std::vector<std::uint8_t> expected = {
        1, 2, 0, 0, 0,                                    // version, count
        1, 4, 3, 2, 1, 1, 'T', 1, 'B', 1, 'D', 2, 0, 0, 0, // id, title, body, data, badge
        8, 7, 6, 5, 4, 3, 2, 1,                           // ticks
        0, 0, 1, 'B', 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}; // no id field at all
    EXPECT_EQ(bytes, expected);

    const auto list = DefaultSerializer::Decode(bytes, Create);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->Notification()->Id(), 0x01020304);
    EXPECT_EQ(list[0]->Notification()->Data(), "D");
    EXPECT_EQ(list[0]->DeliveryTime.Ticks(), 0x0102030405060708);
    // An absent id has to survive the round trip as absent, since 0 is itself a possible id.
    EXPECT_FALSE(list[1]->Notification()->Id().has_value());
    EXPECT_FALSE(list[1]->Scheduled());

    // A 200-byte title takes a two-byte length.
    const auto longTitle = DefaultSerializer::Encode({Pending({}, std::string(200, 'x'), "", 0, 1)});
    // Offset 5 holds the id flag, so the title length starts at 6. Lengths are stored seven bits
    // at a time, low bits first: 200 is 0x48 plus one group of 128, giving 0x48 with the
    // continuation bit 0x80 set, 0xC8, and then 1.
    EXPECT_EQ(longTitle[6], 0xC8);
    EXPECT_EQ(longTitle[7], 0x01);
    EXPECT_EQ(DefaultSerializer::Decode(longTitle, Create)[0]->Notification()->Title().size(), 200u);
}

TEST(NotificationFile, VersionZeroHasNoDataString)
{
    // Version 0, one record, no id, "T", "B", then directly the badge 5 and the ticks 1. Read by
    // the version 1 layout, the 5 would be taken as the length of a data string, so the decoder
    // has to branch on the first byte.
    const std::vector<std::uint8_t> bytes = {0, 1, 0, 0, 0, 0, 1, 'T', 1, 'B', 5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    const auto list = DefaultSerializer::Decode(bytes, Create);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->Notification()->Data(), "");
    EXPECT_EQ(list[0]->Notification()->BadgeNumber(), 5);
}

TEST(NotificationFile, DamagedFilesGiveNoListAndAnError)
{
    TestSupport::TempFolder folder;
    const std::string path = folder / "notifications.bin";
    DefaultSerializer store(path);
    EXPECT_FALSE(store.Deserialize(Create).has_value()); // missing file: no list, no error

    // Two records, so that the cut version still holds a complete first one. The test then shows
    // that a partly readable file gives no list at all, not a shortened one.
    const auto good = DefaultSerializer::Encode({Pending(7, "T", "D", 0, 99), Pending(8, "T", "D", 0, 99)});
    // The second case claims 2147483647 records in a file of seven bytes, so a count can't be
    // believed before the bytes are there. In the fourth, the title length has all 32 bits set.
    // The last case ends right after the version byte.
    const std::vector<std::vector<std::uint8_t>> damaged = {
        std::vector<std::uint8_t>(good.begin(), good.end() - 3),  // cut inside the second record
        {1, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0},                          // a count the file cannot hold
        {1, 0xFF, 0xFF, 0xFF, 0xFF},                                // a negative count
        {1, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0, 0, 0}, // a string past the end
        {1},
    };
    for (const auto& bytes : damaged) {
        Sys::File::WriteAllBytes(path, bytes);
        // The captured lines outlast each pass; without clearing, the check for exactly one line
        // would fail from the second case on.
        TestSupport::LogCapture::Instance().Clear();
        EXPECT_FALSE(store.Deserialize(Create).has_value());
        const auto lines = TestSupport::LogCapture::Instance().Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, Core::ELogLevel::Error);
        EXPECT_NE(lines[0].content.find(path), std::string::npos);
    }
    // The damaged file from the last pass is still on disk, so this also shows that a bad file
    // doesn't stop the next write from replacing it.
    store.Serialize({Pending(7, "T", "D", 0, 99)});
    ASSERT_TRUE(store.Deserialize(Create).has_value());
}

TEST(NotificationPreferences, StoresOnlyBelow2048CharactersAndReadsBack)
{
    MemoryPrefs prefs;
    GameNotificationsSerializer store(prefs);
    // An empty list is stored as "[]" and read back as a list with nothing in it, which is
    // different from having no list.
    store.Serialize({});
    EXPECT_EQ(prefs.Texts[GameNotificationsSerializer::Key], "[]");
    EXPECT_TRUE(store.Deserialize(Create)->empty());

    // Measures the JSON around an empty title. Each 'x' needs no escaping and adds one character,
    // so a title of length - base characters gives a text of exactly the length asked for. The
    // length must not be below base, as the subtraction is unsigned.
    const std::size_t base = GameNotificationsSerializer::ToJson({Pending(1, "", "", 0, 5)}).size();
    auto sized = [&](std::size_t length) { return std::vector<PendingPtr>{Pending(1, std::string(length - base, 'x'), "", 0, 5)}; };
    // Confirms the helper itself before the limit is tested: 2047 characters are the longest text
    // stored, 2048 the shortest one refused.
    ASSERT_EQ(GameNotificationsSerializer::ToJson(sized(2047)).size(), 2047u);
    store.Serialize(sized(2047));
    const auto back = store.Deserialize(Create);
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ((*back)[0]->Notification()->Title().size(), 2047 - base);
    EXPECT_EQ((*back)[0]->DeliveryTime.Ticks(), 5);

    TestSupport::LogCapture::Instance().Clear();
    store.Serialize(sized(2048));
    EXPECT_EQ(prefs.Texts[GameNotificationsSerializer::Key].size(), 2047u); // the old text stays
    EXPECT_EQ(TestSupport::LogCapture::Instance().Lines().at(0).content,
              "Serialized list of notifications is larger than 2 KB (2048).");

    // Unlike the file store, this one answers unreadable text with an empty list, not with no
    // list. The log line is compared by its beginning only, because rfind with position 0 returns
    // 0 just when the text starts with the prefix.
    prefs.Texts[GameNotificationsSerializer::Key] = "{not json";
    TestSupport::LogCapture::Instance().Clear();
    EXPECT_TRUE(store.Deserialize(Create)->empty());
    EXPECT_EQ(TestSupport::LogCapture::Instance().Lines().at(0).content.rfind(
                  "Failed to deserialize scheduled notifications from PlayerPrefs! ", 0),
              0u);
}

// A stored entry whose numbers are not whole numbers in range is damage: the list is dropped with the
// error line, never cut, wrapped or converted out of range.
TEST(NotificationPreferences, NumbersThatAreNotWholeInRangeFailTheRead)
{
    const std::string good = R"({"Id":5,"Title":"T","Body":"B","Data":"D","BadgeNumber":0})";
    // Joins raw JSON text instead of using a writer, so that a number can be put in exactly as
    // spelled, including forms a writer would not produce.
    auto entry = [](const std::string& notification, const std::string& time) {
        return "[{\"Reschedule\":true,\"Notification\":" + notification + ",\"DeliveryTime\":" + time + "}]";
    };
    // The times are, in order, far too large, fractional, 2^64 - 1 (too large for signed 64 bits)
    // and negative. The id 4294967296 is 2^32, which would become 0 if cut to 32 bits. The last
    // two badges are a fraction and a number written as a string.
    const std::vector<std::string> damaged = {
        entry(good, "6.0135546994e49"),
        entry(good, "1.5"),
        entry(good, "18446744073709551615"),
        entry(good, "-1"),
        entry(R"({"Id":4294967296,"Title":"T","Body":"B","Data":"D","BadgeNumber":0})", "5"),
        entry(R"({"Id":5,"Title":"T","Body":"B","Data":"D","BadgeNumber":2.5})", "5"),
        entry(R"({"Id":5,"Title":"T","Body":"B","Data":"D","BadgeNumber":"0"})", "5"),
    };
    MemoryPrefs prefs;
    GameNotificationsSerializer store(prefs);
    // The same template with a good time must read first; otherwise the failures below could come
    // from the template and not from the numbers.
    prefs.Texts[GameNotificationsSerializer::Key] = entry(good, "5");
    ASSERT_EQ(store.Deserialize(Create)->size(), 1u);
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        prefs.Texts[GameNotificationsSerializer::Key] = text;
        TestSupport::LogCapture::Instance().Clear();
        EXPECT_TRUE(store.Deserialize(Create)->empty());
        ASSERT_FALSE(TestSupport::LogCapture::Instance().Lines().empty());
        EXPECT_EQ(TestSupport::LogCapture::Instance().Lines().at(0).content.rfind(
                      "Failed to deserialize scheduled notifications from PlayerPrefs! ", 0),
                  0u);
    }
}

// Stands in for a real store: it keeps the last list the scheduler saved and returns whatever the
// test put in ToRead. Left unset, ToRead means that nothing was stored. The lists share their
// entries with the scheduler, since only pointers are copied.
class RecordingStore final : public IPendingNotificationsSerializer {
public:
    void Serialize(const std::vector<PendingPtr>& notifications) override { Saved = notifications; }
    std::optional<std::vector<PendingPtr>> Deserialize(const CreateCallback&) override { return ToRead; }
    std::vector<PendingPtr> Saved;
    std::optional<std::vector<PendingPtr>> ToRead;
};

class Scheduler : public testing::Test {
protected:
    Scheduler() : scheduler(center, folder.Path(), &clock)
    {
        auto owned = std::make_unique<RecordingStore>();
        // The raw pointer is taken before the move, and stays valid because the scheduler keeps
        // the store alive for the rest of the test.
        store = owned.get();
        // Set before Initialize; a scheduler without a store of its own writes to a file in its
        // folder.
        scheduler.Serializer = std::move(owned);
        scheduler.Initialize();
    }
    // Leaves the id empty and gives the time relative to the frozen clock. A badge of 0 means that
    // no number was chosen, which lets the scheduler number the notifications itself.
    PendingPtr Queue(const std::string& title, double seconds, std::int32_t badge = 0)
    {
        return scheduler.ScheduleNotification(scheduler.CreateNotification({}, title, "b", "d", badge),
                                              Sys::DateTime::Now().AddSeconds(seconds));
    }
    // Joins title and badge, as in "later#1", in the order in which the centre holds them. Tests
    // with several notifications sort the result, so that they don't depend on that order.
    std::vector<std::string> CenterTitles() const
    {
        std::vector<std::string> titles;
        for (const auto& s : center.Active)
            titles.push_back(s.Record.Title + "#" + std::to_string(s.Record.BadgeNumber));
        return titles;
    }

    // The order of these fields matters: the scheduler is built from the centre, the folder and
    // the clock, so they come before it and are destroyed after it. The frozen time comes first
    // and is restored last.
    FixedClock fixed;
    TestSupport::TempFolder folder;
    Sys::ManualClock clock;
    RecordingNotificationCenter center;
    GameNotificationsScheduler scheduler;
    RecordingStore* store = nullptr;
};

TEST_F(Scheduler, QueuesInTheForegroundAndSchedulesOnFocusLoss)
{
    // One second ahead is too close to be handed to the centre and is dropped on focus loss, while
    // three seconds ahead is kept. The survivor gets badge 1, so dropped entries are not counted
    // in the numbering.
    Queue("soon", 1);
    Queue("later", 3);
    EXPECT_TRUE(center.Active.empty());
    scheduler.OnApplicationFocus(false);
    EXPECT_EQ(CenterTitles(), (std::vector<std::string>{"later#1"}));
    ASSERT_EQ(scheduler.PendingNotifications().size(), 1u);
    EXPECT_TRUE(scheduler.PendingNotifications()[0]->Scheduled());
    EXPECT_EQ(scheduler.PendingNotifications()[0]->Notification()->Id(), center.Active[0].Id);
    EXPECT_TRUE(store->Saved.empty()); // created this session: not marked for rescheduling
}

TEST_F(Scheduler, NumbersBadgesByDeliveryTimeOnlyWhenAllAreZero)
{
    // Queued out of order on purpose: the badges must follow the delivery times 10, 20 and 30
    // seconds, not the order of the calls.
    Queue("c", 30);
    Queue("a", 10);
    Queue("b", 20);
    scheduler.OnApplicationFocus(false);
    std::vector<std::string> titles = CenterTitles();
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"a#1", "b#2", "c#3"}));
    // The numbers exist only in what the centre received. The queued entries go back to 0;
    // otherwise the next round would take them for badges chosen by the caller.
    for (const auto& pending : scheduler.PendingNotifications())
        EXPECT_EQ(pending->Notification()->BadgeNumber(), 0);

    scheduler.OnApplicationFocus(true);
    center.Active.clear();
    Queue("x", 10);
    // A single badge that isn't 0 turns the numbering off for the whole batch, so "x" keeps its 0.
    Queue("y", 20, 5);
    scheduler.OnApplicationFocus(false);
    titles = CenterTitles();
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"x#0", "y#5"}));
}

TEST_F(Scheduler, ForegroundingClearsTheCentreAndReschedulesWhatWasSaved)
{
    const auto past = Pending(1, "past", "", 0, Sys::DateTime::Now().AddSeconds(-5).Ticks());
    const auto future = Pending(2, "future", "", 0, Sys::DateTime::Now().AddHours(1).Ticks());
    store->ToRead = std::vector<PendingPtr>{past, future};
    // Drops the calls recorded while the fixture initialised the scheduler, so the exact list
    // below holds only those made on return to the foreground.
    center.Calls.clear();
    scheduler.OnApplicationFocus(true);
    EXPECT_EQ(center.Calls, (std::vector<std::string>{"clear badge", "cancel all"}));
    ASSERT_EQ(scheduler.PendingNotifications().size(), 1u);
    // This mark decides what the next focus loss saves: entries read from the store carry it,
    // while "new" below does not and is therefore not written.
    EXPECT_TRUE(scheduler.PendingNotifications()[0]->Reschedule);

    Queue("new", 60);
    scheduler.OnApplicationFocus(false);
    ASSERT_EQ(store->Saved.size(), 1u); // only the rescheduled one
    EXPECT_EQ(store->Saved[0]->Notification()->Title(), "future");
}

TEST_F(Scheduler, ExpiredQueuedNotificationsAreReportedByUpdate)
{
    std::vector<std::string> expired;
    scheduler.LocalNotificationExpired = [&](const PendingPtr& p) { expired.push_back(p->Notification()->Title()); };
    // A time already past is accepted while in the foreground. The entry stays queued until Update
    // finds it expired, reports it and removes it.
    const auto stale = scheduler.ScheduleNotification(scheduler.CreateNotification({}, "stale", "", "", 0),
                                                      Sys::DateTime::Now().AddSeconds(-1));
    Queue("fresh", 60);
    scheduler.Update();
    EXPECT_EQ(expired, (std::vector<std::string>{"stale"}));
    EXPECT_EQ(scheduler.PendingNotifications().size(), 1u);
}

TEST_F(Scheduler, DeliveredNotificationsAreMatchedByIdWhileInTheForeground)
{
    std::vector<std::string> delivered;
    scheduler.LocalNotificationDelivered = [&](const PendingPtr& p) { delivered.push_back(p->Notification()->Title()); };
    const auto pending = Queue("gift", 60);
    // An id that matches no queued entry raises no callback and leaves the queue alone; the match
    // goes by id, not by title.
    center.Deliver({std::int32_t{12345}, "other", "", "", 0, true});
    center.Deliver({pending->Notification()->Id(), "gift", "", "", 0, true});
    EXPECT_EQ(delivered, (std::vector<std::string>{"gift"}));
    EXPECT_TRUE(scheduler.PendingNotifications().empty());
}

TEST_F(Scheduler, CancellingAnUnknownIdStillCancelsInTheCentre)
{
    Queue("kept", 60);
    scheduler.CancelNotification(424242);
    EXPECT_EQ(center.Calls.back(), "cancel 424242");
    EXPECT_EQ(scheduler.PendingNotifications().size(), 1u);
}

TEST_F(Scheduler, UseBeforeInitialisationAndASecondInitialisationFail)
{
    GameNotificationsScheduler fresh(center, folder.Path(), &clock);
    EXPECT_THROW(fresh.CreateNotification({}, "", "", "", 0), Sys::InvalidOperationException);
    // The query reports the misuse through a failed task, where CreateNotification throws
    // directly.
    EXPECT_TRUE(fresh.GetLastRespondedNotification().IsFaulted());
    fresh.OnApplicationFocus(false); // ignored before initialisation
    EXPECT_THROW(scheduler.Initialize(), Sys::InvalidOperationException);
}

TEST_F(Scheduler, TheLastRespondedQueryWaitsAtMostTwoSeconds)
{
    center.LastResponded = std::make_shared<RecordingNotificationCenter::Query>();
    // An answer that is already there completes the task at once, without moving the clock.
    center.LastResponded->state = LastRespondedState::Present;
    center.LastResponded->record = NotificationRecord{7, "tapped", "", "link://x", 0, true};
    auto present = scheduler.GetLastRespondedNotification();
    ASSERT_TRUE(present.IsCompleted());
    EXPECT_EQ(present.GetResult()->Data(), "link://x");

    center.LastResponded->state = LastRespondedState::Pending;
    TestSupport::LogCapture::Instance().Clear();
    auto waiting = scheduler.GetLastRespondedNotification();
    // 1500 ms is still inside the limit; the next step brings the total to 2100 ms and crosses it.
    // The task then ends with a null result instead of an error, so callers have to check for
    // null.
    clock.Advance(std::chrono::milliseconds(1500));
    EXPECT_FALSE(waiting.IsCompleted());
    clock.Advance(std::chrono::milliseconds(600));
    ASSERT_TRUE(waiting.IsCompleted());
    EXPECT_EQ(waiting.GetResult(), nullptr);
    const auto lines = TestSupport::LogCapture::Instance().Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The reported time is 2001, the first whole millisecond past the limit, and not the 2100 to
    // which the clock was moved.
    EXPECT_NE(lines[0].content.find("elapsed=2001"), std::string::npos);
}

TEST(NotificationIds, TheAbsoluteValueOfAHashNeverOverflows)
{
    // The smallest 32-bit value, -2147483648, has no positive counterpart in 32 bits, so it is
    // mapped to 2147483647 instead of being negated.
    EXPECT_EQ(NonNegativeId(std::numeric_limits<std::int32_t>::min()), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(NonNegativeId(-5), 5);
    EXPECT_EQ(NonNegativeId(7), 7);
}

TEST(NotificationScheduler, WithoutAStoreItFallsBackToTheFileInThePersistentFolder)
{
    FixedClock fixed;
    TestSupport::TempFolder folder;
    RecordingNotificationCenter center;
    GameNotificationsScheduler scheduler(center, folder.Path());
    scheduler.Initialize();
    EXPECT_EQ(center.Calls.front(), "init notifications|Notifications|Game notifications");
    // Nothing was queued, yet the file appears: losing focus writes the list even when it is
    // empty.
    scheduler.OnApplicationFocus(false);
    EXPECT_TRUE(Sys::File::Exists(folder / "notifications.bin"));
}

} // namespace
