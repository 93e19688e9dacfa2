/*
 * Exercises the static LocalStorage, an in-memory store of typed values by name with an event
 * channel and a random text helper. Its values and subscribers belong to the process, not to a
 * test, so tests use their own names and remove the handlers they add. Small registered classes
 * stand in for the instances that are passed from one part of a program to another through a slot
 * named after their type.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Utils/Storage/LocalStorage.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace LocalStorageTest {

// The type whose simple name is the slot in the instance test; the two classes below are put into
// that same slot to see which of them are accepted.
class RaidControls : public Sys::Object {
    SYS_OBJECT(RaidControls)

public:
    RaidControls() = default;
    explicit RaidControls(Sys::Blank b) : Object(b) {}
    // Marks the instance with a value; the lookup itself is checked by pointer, not by this field.
    int Tutorial = 0;
};

class SandboxControls : public RaidControls {
    SYS_OBJECT(SandboxControls)

public:
    SandboxControls() = default;
    explicit SandboxControls(Sys::Blank b) : RaidControls(b) {}
};

class Unrelated : public Sys::Object {
    SYS_OBJECT(Unrelated)

public:
    Unrelated() = default;
    explicit Unrelated(Sys::Blank b) : Object(b) {}
};

} // namespace LocalStorageTest

// The registered name has a namespace part, but SetInstance uses only the last part, so the slot
// is called RaidControls.
SYS_DEFINE_TYPE(LocalStorageTest::RaidControls, "Vorlenmark.Raid.RaidControls")
{
    t.Module("LocalStorageTest");
}
SYS_DEFINE_TYPE(LocalStorageTest::SandboxControls, "Vorlenmark.Raid.SandboxControls")
{
    // Registers the same parent that the C++ class has.
    t.Module("LocalStorageTest").Base<RaidControls>();
}
SYS_DEFINE_TYPE(LocalStorageTest::Unrelated, "Other.Unrelated")
{
    t.Module("LocalStorageTest");
}

namespace {

using LocalStorageTest::RaidControls;
using LocalStorageTest::SandboxControls;
using LocalStorageTest::Unrelated;
using Platform::Utils::Storage::LocalStorage;

TEST(LocalStorage, TypedReadsGiveTheDefaultOnlyForAMissingName)
{
    LocalStorage::SetInt("typed.int", 42);
    LocalStorage::SetBool("typed.flag", true);
    LocalStorage::SetString("typed.text", "next");
    // Creates the name with no value, which is different from never storing it; the checks below
    // depend on that difference.
    LocalStorage::SetString("typed.none", std::nullopt);

    EXPECT_EQ(LocalStorage::GetInt("typed.int", 0), 42);
    EXPECT_TRUE(LocalStorage::GetBool("typed.flag", false));
    EXPECT_EQ(LocalStorage::GetString("typed.text", "d"), "next");
    EXPECT_EQ(LocalStorage::GetInt("typed.missing", -1), -1);
    EXPECT_EQ(LocalStorage::GetString("typed.missing", "d"), "d");
    EXPECT_EQ(LocalStorage::GetString("Typed.text", "case"), "case") << "names compare exactly";

    // A name stored without a value is present: no value, not the default.
    EXPECT_EQ(LocalStorage::GetString("typed.none", "d"), std::nullopt);
    // An int has no way to express a missing value, so the read throws instead of quietly
    // returning the default.
    EXPECT_THROW(LocalStorage::GetInt("typed.none", 0), Sys::InvalidCastException);
    // The default is a real object so that a null result proves it was not used.
    EXPECT_EQ(LocalStorage::Get<std::shared_ptr<RaidControls>>("typed.none", std::make_shared<RaidControls>()),
              nullptr);

    // A present value of another type is a type error.
    EXPECT_THROW(LocalStorage::GetInt("typed.text", 0), Sys::InvalidCastException);
    EXPECT_THROW(LocalStorage::GetString("typed.int"), Sys::InvalidCastException);
    // The match is exact: a stored 32-bit int is not widened to 64 bits.
    EXPECT_THROW(LocalStorage::Get<std::int64_t>("typed.int", 0), Sys::InvalidCastException);

    // A set replaces both value and type, so the name that held an int now reads as a string.
    LocalStorage::SetValue("typed.int", Sys::Box::From(std::string("replaced")));
    EXPECT_EQ(LocalStorage::GetString("typed.int"), "replaced");
    // The second delete finds nothing and must be harmless.
    LocalStorage::DeleteKey("typed.int");
    LocalStorage::DeleteKey("typed.int");
    EXPECT_TRUE(LocalStorage::GetValue("typed.int").IsNull());
    Sys::Box value;
    // The return value reports whether the name exists, apart from what it holds: false for the
    // deleted name, true for the one stored without a value.
    EXPECT_FALSE(LocalStorage::GetInternal("typed.int", value));
    EXPECT_TRUE(LocalStorage::GetInternal("typed.none", value));
}

TEST(LocalStorage, HandsInstancesOverUnderTheirSimpleTypeName)
{
    auto controls = std::make_shared<RaidControls>();
    controls->Tutorial = 2;
    LocalStorage::SetInstance(controls);
    // Compares pointers: the store shares the object and makes no copy.
    EXPECT_EQ(LocalStorage::GetValue("RaidControls").GetShared<RaidControls>(), controls);

    std::shared_ptr<RaidControls> found;
    ASSERT_TRUE(LocalStorage::GetInstance(found));
    EXPECT_EQ(found, controls);

    // A derived instance under the base's name is found; an unrelated one is not.
    LocalStorage::SetValue("RaidControls", Sys::Box::From(std::make_shared<SandboxControls>()));
    EXPECT_TRUE(LocalStorage::GetInstance(found));
    LocalStorage::SetValue("RaidControls", Sys::Box::From(std::make_shared<Unrelated>()));
    EXPECT_FALSE(LocalStorage::GetInstance(found));
    // The previous lookup left an object in found, so this shows that a failed lookup clears the
    // output.
    EXPECT_EQ(found, nullptr);
    LocalStorage::SetInt("RaidControls", 1);
    // A value that is no object at all makes the lookup return false, where a typed Get would
    // throw.
    EXPECT_FALSE(LocalStorage::GetInstance(found));

    // Storing no value empties the slot.
    LocalStorage::SetInstance(controls);
    LocalStorage::SetInstance(std::shared_ptr<RaidControls>());
    EXPECT_FALSE(LocalStorage::GetInstance(found));
    EXPECT_EQ(found, nullptr);
}

TEST(LocalStorage, SendsEventsToTheCurrentSubscribers)
{
    std::vector<std::string> received;
    // Sent with no subscriber, this event is dropped and not kept for later ones, so it is absent
    // from the final list.
    LocalStorage::SendEvent("before anyone listens");
    // The handlers hold a reference to a local vector while the event outlives the test, so both
    // must be unsubscribed before it ends.
    const auto first = LocalStorage::OnEvent().Subscribe([&](const std::string& v) { received.push_back("1:" + v); });
    const auto second = LocalStorage::OnEvent().Subscribe([&](const std::string& v) { received.push_back("2:" + v); });
    LocalStorage::SendEvent("a");
    LocalStorage::OnEvent().Unsubscribe(first);
    // Repeating an unsubscribe must do nothing; in particular it must not remove the second
    // handler, which still receives b.
    LocalStorage::OnEvent().Unsubscribe(first);
    LocalStorage::SendEvent("b");
    LocalStorage::OnEvent().Unsubscribe(second);
    LocalStorage::SendEvent("c");
    // Handlers run in the order they subscribed: a reaches 1 and then 2, b reaches only 2, and c
    // reaches nobody.
    EXPECT_EQ(received, (std::vector<std::string>{"1:a", "2:a", "2:b"}));
}

TEST(LocalStorage, KeepsEverySubscriptionMadeConcurrently)
{
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    // Sized up front so that each thread writes its own element and the vector never reallocates
    // under them.
    std::vector<Platform::Utils::Storage::LocalStorageEvent::Subscription> ids(8);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // The index is captured by value because the loop goes on changing t while the thread
            // runs; the counter is shared by reference and is atomic.
            ids[static_cast<std::size_t>(t)] = LocalStorage::OnEvent().Subscribe([&](const std::string&) { ++calls; });
        });
    // Joining first means each subscription is complete before the event goes out.
    for (auto& thread : threads)
        thread.join();
    LocalStorage::SendEvent("x");
    // A subscription lost to a race would leave the count below 8.
    EXPECT_EQ(calls.load(), 8);
    for (auto id : ids)
        LocalStorage::OnEvent().Unsubscribe(id);
    LocalStorage::SendEvent("x");
    // Still 8 after a second event, so each id removed its own handler; two equal ids would have
    // left one behind.
    EXPECT_EQ(calls.load(), 8);
}

TEST(LocalStorage, RandomTextsDrawFromTheLettersAndDigits)
{
    EXPECT_EQ(LocalStorage::GetRandomString(0), "");
    EXPECT_THROW(LocalStorage::GetRandomString(-1), Sys::ArgumentOutOfRangeException);
    const std::string text = LocalStorage::GetRandomString(2000);
    ASSERT_EQ(text.size(), 2000u);
    const std::set<char> used(text.begin(), text.end());
    for (char c : used)
        EXPECT_NE(LocalStorage::chars.find(c), std::string_view::npos) << c;
    // Each character is expected about 32 times in 2000 draws, so missing even one is very
    // unlikely and the limit of 50 does not make the test flaky.
    EXPECT_GT(used.size(), 50u) << "2000 draws reach nearly all 62 characters";
}

} // namespace
