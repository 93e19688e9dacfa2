#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Platform/Tidewell/World/WorldPost.h"
#include "Shared/Base/Sys/Collections/HashSet.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/LogCapture.h"
#include "TestWorldTypes.h"

using namespace Tidewell;
using WorldTest::Card;
using WorldTest::HealEvent;
using WorldTest::HitEvent;

namespace {

using Calls = std::vector<std::string>;

std::shared_ptr<HitEvent> Hit(std::int32_t amount, std::shared_ptr<WorldObject> target = nullptr)
{
    return Sys::MakeShared<HitEvent>(std::move(target), amount);
}

// A callback that records "<name>:<amount>".
std::function<void(const std::shared_ptr<HitEvent>&)> Record(Calls& calls, std::string name)
{
    return [&calls, name](const std::shared_ptr<HitEvent>& e) { calls.push_back(name + ":" + std::to_string(e->amount)); };
}

// Registered types other than the events the tests post, each of which a subscription can name: a
// class's first subscriber adds a set to the post's table of them.
std::vector<const Sys::TypeInfo*> OtherTypes()
{
    return {&Sys::TypeOf<Card>(),
            &Sys::TypeOf<WorldTest::TestEvent>(),
            &Sys::TypeOf<WorldTest::PlayCommand>(),
            &Sys::TypeOf<WorldTest::SpawnCommand>(),
            &Sys::TypeOf<WorldTest::Root>(),
            &Sys::TypeOf<std::int32_t>(),
            &Sys::TypeOf<std::string>(),
            &Sys::TypeOf<HealEvent>()};
}

} // namespace

TEST(WorldPost, SubscriptionOutsideDeliveryReceivesTheNextPost)
{
    WorldPost post(64);
    Calls calls;
    post.Subscribe<HitEvent>(1, Record(calls, "a"));
    post.Post(Hit(1));
    EXPECT_EQ(calls, (Calls{"a:1"}));
    EXPECT_FALSE(post.IsPosting());
}

TEST(WorldPost, DeliveryIsByExactType)
{
    WorldPost post(64);
    Calls calls;
    post.Subscribe<HitEvent>(1, Record(calls, "hit"));
    post.Subscribe<HealEvent>(1, [&](const std::shared_ptr<HealEvent>& e) { calls.push_back("heal:" + std::to_string(e->amount)); });
    post.Post(Sys::MakeShared<HealEvent>(nullptr, 3));
    post.Post(Hit(4));
    EXPECT_EQ(calls, (Calls{"heal:3", "hit:4"}));
}

// Breadth first: events posted by callbacks wait for the current batch; the two lists alternate.
TEST(WorldPost, NestedEventsAreDeliveredBatchByBatch)
{
    WorldPost post(64);
    Calls calls;
    post.Subscribe<HitEvent>(1, [&](const std::shared_ptr<HitEvent>& e) {
        calls.push_back("a:" + std::to_string(e->amount));
        if (e->amount == 1) {
            post.Post(Hit(10));
            post.Post(Hit(11));
        }
        if (e->amount == 10)
            post.Post(Hit(100));
    });
    post.Subscribe<HitEvent>(2, Record(calls, "b"));
    post.Post(Hit(1));
    EXPECT_EQ(calls, (Calls{"a:1", "b:1", "a:10", "b:10", "a:11", "b:11", "a:100", "b:100"}));
}

TEST(WorldPost, SubscriptionMadeByACallbackHearsOnlyTheNextBatch)
{
    WorldPost post(64);
    Calls calls;
    post.Subscribe<HitEvent>(1, [&](const std::shared_ptr<HitEvent>& e) {
        calls.push_back("a:" + std::to_string(e->amount));
        if (e->amount == 0) {
            post.Post(Hit(1));
            post.Post(Hit(2)); // the batch [1, 2]
        }
        if (e->amount == 1) {
            post.Subscribe<HitEvent>(2, Record(calls, "late"));
            post.Post(Hit(3)); // the batch after it
        }
    });
    post.Post(Hit(0));
    EXPECT_EQ(calls, (Calls{"a:0", "a:1", "a:2", "a:3", "late:3"}));
}

TEST(WorldPost, RemovedSubscriberHearsTheRestOfTheBatchOnly)
{
    WorldPost post(64);
    Calls calls;
    std::int32_t victim = -1;
    post.Subscribe<HitEvent>(1, [&](const std::shared_ptr<HitEvent>& e) {
        calls.push_back("a:" + std::to_string(e->amount));
        if (e->amount == 1) {
            post.Unsubscribe(victim);
            post.Post(Hit(2));
        }
    });
    victim = post.Subscribe<HitEvent>(2, Record(calls, "b"));
    post.Post(Hit(1));
    EXPECT_EQ(calls, (Calls{"a:1", "b:1", "a:2"}));
    EXPECT_FALSE(post.Users().ContainsKey(2));
}

TEST(WorldPost, CallbackErrorDropsTheRestOfItsBatch)
{
    TestSupport::LogCapture& log = TestSupport::LogCapture::Instance();
    log.Clear();
    WorldPost post(64);
    Calls calls;
    post.Subscribe<HitEvent>(1, [&](const std::shared_ptr<HitEvent>& e) {
        calls.push_back("a:" + std::to_string(e->amount));
        if (e->amount == 0) {
            post.Post(Hit(1));
            post.Post(Hit(2));
            post.Post(Hit(3));
        }
        if (e->amount == 1)
            post.Post(Hit(10)); // posted before the error of the same batch: still delivered
        if (e->amount == 2)
            throw std::runtime_error("boom");
    });
    post.Post(Hit(0));
    EXPECT_EQ(calls, (Calls{"a:0", "a:1", "a:2", "a:10"}));
    EXPECT_FALSE(post.IsPosting());

    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Error);
    EXPECT_EQ(lines[0].module, "WorldPost");
    EXPECT_EQ(lines[0].member, "Post");
    EXPECT_EQ(lines[0].content, "System.Exception: boom") << "the error's own text, nothing added";
    EXPECT_TRUE(lines[0].hasException);

    calls.clear();
    post.Post(Hit(5));
    EXPECT_EQ(calls, (Calls{"a:5"})) << "the post works on after an error";
}

// The posted event alone makes the first batch: an error there drops the rest of it, and what was
// posted before the error still goes out.
TEST(WorldPost, CallbackErrorInTheFirstBatch)
{
    TestSupport::LogCapture::Instance().Clear();
    WorldPost post(64);
    Calls calls;
    post.Subscribe<HitEvent>(1, [&](const std::shared_ptr<HitEvent>& e) {
        calls.push_back("a:" + std::to_string(e->amount));
        if (e->amount == 0) {
            post.Post(Hit(1));
            throw std::runtime_error("boom");
        }
    });
    post.Subscribe<HitEvent>(2, Record(calls, "b"));
    post.Post(Hit(0));
    EXPECT_EQ(calls, (Calls{"a:0", "a:1", "b:1"}));
    EXPECT_FALSE(post.IsPosting());
    EXPECT_EQ(TestSupport::LogCapture::Instance().Lines().size(), 1u);
}

// The caller's owner of the event may be let go of by a callback: every subscriber still hears it.
TEST(WorldPost, EventOutlivesTheCallersOwner)
{
    WorldPost post(64);
    Calls calls;
    std::shared_ptr<WorldEvent> posted = Hit(7);
    post.Subscribe<HitEvent>(1, [&](const std::shared_ptr<HitEvent>& e) {
        calls.push_back("a:" + std::to_string(e->amount));
        posted.reset();
    });
    post.Subscribe<HitEvent>(2, Record(calls, "b"));
    post.Post(posted);
    EXPECT_EQ(calls, (Calls{"a:7", "b:7"}));
}

// An event class posted while nobody listens is heard once it has a subscriber, and the sets of
// types that join later (the table of sets grows meanwhile) leave the earlier ones delivering.
TEST(WorldPost, SubscriberSetsThatJoinLaterAreFound)
{
    WorldPost post(64);
    Calls calls;
    post.Post(Hit(1));
    post.Post(Sys::MakeShared<HealEvent>(nullptr, 1));
    post.Subscribe<HitEvent>(1, Record(calls, "a"));
    post.Post(Hit(2));
    for (const Sys::TypeInfo* type : OtherTypes())
        post.Subscribe(2, *type, [&](const std::shared_ptr<WorldEvent>&) { calls.push_back("x"); });
    post.Post(Hit(3));
    post.Post(Sys::MakeShared<HealEvent>(nullptr, 4));
    EXPECT_EQ(calls, (Calls{"a:2", "a:3", "x"}));
}

// Classes get their first subscriber one at a time, the sets' storage growing now and then: a
// class remembered with a set is still answered by it, and one remembered with none hears its
// first subscriber.
TEST(WorldPost, RememberedClassesStayRightAsTypesGetTheirFirstSubscriber)
{
    WorldPost post(64);
    Calls calls;
    const std::int32_t hit = post.Subscribe<HitEvent>(1, Record(calls, "a"));
    post.Post(Hit(0));
    const std::vector<const Sys::TypeInfo*> types = OtherTypes();
    for (std::size_t i = 0; i < types.size(); ++i) {
        EXPECT_FALSE(post.WouldPost(typeid(HealEvent), Sys::TypeOf<HealEvent>())) << i;
        post.Subscribe(2, *types[i], [&](const std::shared_ptr<WorldEvent>&) { calls.push_back("x"); });
        post.Post(Hit(static_cast<std::int32_t>(i + 1)));
    }
    EXPECT_TRUE(post.WouldPost(typeid(HealEvent), Sys::TypeOf<HealEvent>()));
    post.Post(Sys::MakeShared<HealEvent>(nullptr, 1));
    post.Unsubscribe(hit);
    post.Post(Hit(9));
    EXPECT_TRUE(post.KnownUnheard(typeid(HitEvent)));
    EXPECT_EQ(calls, (Calls{"a:0", "a:1", "a:2", "a:3", "a:4", "a:5", "a:6", "a:7", "a:8", "x"}));
}

namespace {

template <int N>
struct Tag {};

template <int... N>
std::vector<const std::type_info*> TagIds(std::integer_sequence<int, N...>)
{
    return {&typeid(Tag<N>)...};
}

} // namespace

// The post remembers the subscriber set of each class by the class's id, two classes to a place of
// its table: whichever ids share a place and push each other out, each class is answered by its
// own set, before and after a class gets its first subscriber.
TEST(WorldPost, ClassesSharingPlacesAreEachAnsweredByTheirOwnSet)
{
    const std::vector<const std::type_info*> ids = TagIds(std::make_integer_sequence<int, 96>{});
    const std::vector<const Sys::TypeInfo*> types{&Sys::TypeOf<HitEvent>(), &Sys::TypeOf<HealEvent>(),
                                                  &Sys::TypeOf<Card>(), &Sys::TypeOf<std::int32_t>()};
    WorldPost post(64);
    const auto none = [](const std::shared_ptr<WorldEvent>&) {};
    post.Subscribe(1, *types[0], none);
    post.Subscribe(1, *types[2], none);
    std::vector<bool> heard{true, false, true, false};
    for (int round = 0; round < 4; ++round) {
        if (round == 2) {
            post.Subscribe(2, *types[3], none);
            heard[3] = true;
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // Forwards, then backwards: each class is met again after the others pushed it aside.
            const std::size_t at = round % 2 == 0 ? i : ids.size() - 1 - i;
            const bool would = post.WouldPost(*ids[at], *types[at % types.size()]);
            EXPECT_EQ(would, heard[at % types.size()]) << "round " << round << ", class " << at;
            // Just met, the class is remembered, and the answer at once is its own set's.
            EXPECT_EQ(post.KnownUnheard(*ids[at]), !would) << "round " << round << ", class " << at;
        }
    }
}

// The answer at once says no one hears a class only where asking in full would say so: never for a
// class not yet met, nor while a change waits or a delivery runs (a subscription made in it hears
// the later batches).
TEST(WorldPost, AClassIsKnownUnheardOnlyWhileNothingWaits)
{
    WorldPost post(64);
    const auto unheard = [&post](const std::type_info& id) { return post.KnownUnheard(id); };
    EXPECT_FALSE(unheard(typeid(HitEvent)));
    EXPECT_FALSE(post.WouldPost(typeid(HitEvent), Sys::TypeOf<HitEvent>()));
    EXPECT_FALSE(post.WouldPost(typeid(HealEvent), Sys::TypeOf<HealEvent>()));
    EXPECT_TRUE(unheard(typeid(HitEvent)));
    EXPECT_TRUE(unheard(typeid(HealEvent)));

    std::vector<bool> inDelivery;
    const std::int32_t slot = post.Subscribe<HitEvent>(
        1, [&](const std::shared_ptr<HitEvent>&) { inDelivery.push_back(unheard(typeid(HealEvent))); });
    EXPECT_FALSE(unheard(typeid(HitEvent)));
    EXPECT_FALSE(unheard(typeid(HealEvent)));
    EXPECT_TRUE(post.WouldPost(typeid(HitEvent), Sys::TypeOf<HitEvent>()));
    EXPECT_FALSE(unheard(typeid(HitEvent)));
    EXPECT_FALSE(post.WouldPost(typeid(HealEvent), Sys::TypeOf<HealEvent>()));
    EXPECT_TRUE(unheard(typeid(HealEvent)));
    post.Post(Hit(1));
    EXPECT_EQ(inDelivery, std::vector<bool>{false});
    EXPECT_TRUE(unheard(typeid(HealEvent)));

    post.Unsubscribe(slot);
    EXPECT_FALSE(unheard(typeid(HitEvent)));
    EXPECT_FALSE(post.WouldPost(typeid(HitEvent), Sys::TypeOf<HitEvent>()));
    EXPECT_TRUE(unheard(typeid(HitEvent)));
}

// A post that calls no one still applies the subscription changes waiting for it.
TEST(WorldPost, PostOfAClassNoOneHearsAppliesWaitingChanges)
{
    WorldPost post(64);
    Calls calls;
    const std::int32_t slot = post.Subscribe<HitEvent>(1, Record(calls, "a"));
    post.Post(Sys::MakeShared<HealEvent>(nullptr, 1));
    EXPECT_EQ(post.PendingChanges(), 0);
    post.Unsubscribe(slot);
    post.Post(Sys::MakeShared<HealEvent>(nullptr, 2));
    EXPECT_EQ(post.PendingChanges(), 0);
    post.Post(Hit(3));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(post.Users().Count(), 0);
}

// Asking whether an event would be heard settles the waiting changes as a post no one hears does:
// a later subscriber takes the same slot and the same place in the order either way.
TEST(WorldPost, AskingAppliesWaitingChangesAsAPostDoes)
{
    const auto play = [](bool ask) {
        WorldPost post(64);
        Calls calls;
        const std::int32_t first = post.Subscribe<HitEvent>(1, Record(calls, "first"));
        post.Subscribe<HitEvent>(2, Record(calls, "second"));
        post.Post(Hit(1));
        post.Unsubscribe(first);
        if (ask)
            EXPECT_FALSE(post.WouldPost(typeid(HealEvent), Sys::TypeOf<HealEvent>()));
        else
            post.Post(Sys::MakeShared<HealEvent>(nullptr, 1));
        EXPECT_EQ(post.PendingChanges(), 0);
        const std::int32_t third = post.Subscribe<HitEvent>(3, Record(calls, "third"));
        EXPECT_TRUE(post.WouldPost(typeid(HitEvent), Sys::TypeOf<HitEvent>()));
        post.Post(Hit(2));
        return std::make_pair(third, calls);
    };
    const auto asked = play(true);
    EXPECT_EQ(asked, play(false));
    EXPECT_EQ(asked.second, (Calls{"first:1", "second:1", "third:2", "second:2"}));
}

TEST(WorldPost, TargetedSubscriptionHearsOnlyItsObject)
{
    struct Listener {
        Calls& calls;
        void OnHit(const HitEvent& e) { calls.push_back("two:" + std::to_string(e.amount)); }
    };
    WorldPost post(64);
    Calls calls;
    auto one = MakeObject<Card>(Sys::Blank{});
    auto two = MakeObject<Card>(Sys::Blank{});
    auto listener = std::make_shared<Listener>(Listener{calls});
    post.Subscribe<HitEvent>(1, Record(calls, "one"), one);
    post.Subscribe<HitEvent>(2, Record(calls, "any"));
    // A method's target given as its own class, as the objects that subscribe on behalf of an owner give it.
    post.SubscribeWeak<HitEvent>(3, listener, &Listener::OnHit, two);
    post.Post(Hit(1, one));
    post.Post(Hit(2, two));
    post.Post(Hit(3));
    EXPECT_EQ(calls, (Calls{"one:1", "any:1", "any:2", "two:2", "any:3"}));
    EXPECT_EQ(one.use_count(), 1) << "the post holds its targets weakly";
    EXPECT_EQ(two.use_count(), 1) << "the post holds its targets weakly";
    // A target that is gone is no event's target, whether or not a new object takes its place.
    two.reset();
    calls.clear();
    post.Post(Hit(4, MakeObject<Card>(Sys::Blank{})));
    EXPECT_EQ(calls, (Calls{"any:4"}));
}

TEST(WorldPost, VacatedPlaceIsTakenByTheNextSubscriber)
{
    WorldPost post(64);
    Calls calls;
    const std::int32_t first = post.Subscribe<HitEvent>(1, Record(calls, "first"));
    post.Subscribe<HitEvent>(2, Record(calls, "second"));
    post.Post(Hit(1));
    post.Unsubscribe(first);
    post.Post(Hit(2)); // applies the removal
    post.Subscribe<HitEvent>(3, Record(calls, "third"));
    post.Post(Hit(3));
    EXPECT_EQ(calls, (Calls{"first:1", "second:1", "second:2", "third:3", "second:3"}));
}

// Slots the pool makes as it grows past its first size are delivered to and released like the
// first ones, and one released there is the next subscriber's again.
TEST(WorldPost, SlotsMadeAsThePoolGrowsAreHeardAndTakenAgain)
{
    WorldPost post(2);
    Calls calls;
    std::vector<std::int32_t> slots;
    for (std::int32_t i = 0; i < 5; ++i)
        slots.push_back(post.Subscribe<HitEvent>(i + 1, Record(calls, std::to_string(i))));
    post.Post(Hit(1));
    post.Unsubscribe(slots[3]);
    post.Post(Hit(2)); // applies the removal
    EXPECT_EQ(post.Subscribe<HitEvent>(9, Record(calls, "again")), slots[3]);
    post.Post(Hit(3));
    EXPECT_EQ(calls, (Calls{"0:1", "1:1", "2:1", "3:1", "4:1", "0:2", "1:2", "2:2", "4:2", "0:3", "1:3", "2:3",
                            "again:3", "4:3"}));
}

// A removal finds its slot among the places the post lists, which cover every slot the pool has
// made, also once the pool has grown: the last of them is passed over as never handed out, and
// the first past them is the pool's to refuse.
TEST(WorldPost, RemovalOfASlotPastThePoolIsRefused)
{
    WorldPost post(2);
    Calls calls;
    for (std::int32_t i = 0; i < 3; ++i)
        post.Subscribe<HitEvent>(i + 1, Record(calls, std::to_string(i)));
    post.Post(Hit(1));
    const auto made = static_cast<std::int32_t>(post.Slots().Items().size());
    ASSERT_GT(made, 3) << "grown past the slots handed out";
    post.Unsubscribe(made - 1);
    post.Post(Hit(2));
    EXPECT_EQ(calls, (Calls{"0:1", "1:1", "2:1", "0:2", "1:2", "2:2"}));
    post.Unsubscribe(made);
    EXPECT_THROW(post.Post(Hit(3)), Sys::IndexOutOfRangeException);
}

TEST(WorldPost, SlotRemovedTwiceIsReleasedOnce)
{
    WorldPost post(64);
    Calls calls;
    const std::int32_t slot = post.Subscribe<HitEvent>(5, Record(calls, "old"));
    post.Post(Hit(1));
    // Unsubscribe(slot) and UnsubscribeAll of its subscriber queue the same removal.
    post.Unsubscribe(slot);
    post.UnsubscribeAll(5);
    post.Post(Hit(2));
    // Released once, the slot goes to one new subscriber only.
    const std::int32_t a = post.Subscribe<HitEvent>(6, Record(calls, "a"));
    const std::int32_t b = post.Subscribe<HitEvent>(7, Record(calls, "b"));
    EXPECT_NE(a, b);
    post.Post(Hit(3));
    EXPECT_EQ(calls, (Calls{"old:1", "a:3", "b:3"}));
}

TEST(WorldPost, AutomaticIdsAndUnsubscribeAll)
{
    WorldPost post(64);
    Calls calls;
    const auto a = post.SubscribeAuto<HitEvent>(Record(calls, "a"));
    const auto b = post.SubscribeAuto<HitEvent>(Record(calls, "b"));
    EXPECT_EQ(a.Id, WorldPost::AutoIdFlag + 0);
    EXPECT_EQ(b.Id, WorldPost::AutoIdFlag + 1);

    post.UnsubscribeAll(12345); // never subscribed: nothing happens
    EXPECT_EQ(post.PendingChanges(), 2);

    post.Subscribe<HitEvent>(7, Record(calls, "x"));
    post.Subscribe<HitEvent>(7, Record(calls, "y"));
    post.Post(Hit(1));
    post.UnsubscribeAll(7);
    post.Subscribe<HitEvent>(7, Record(calls, "z")); // at once again
    post.Post(Hit(2));
    EXPECT_EQ(calls, (Calls{"a:1", "b:1", "x:1", "y:1", "a:2", "b:2", "z:2"}));
    ASSERT_NE(post.Users().Find(7), nullptr);
    EXPECT_EQ(post.Users().Find(7)->Count(), 1);
}

// Subscribers that leave hand their emptied sets on to newcomers, up to a number; past it the
// newcomers' sets are made afresh. Either way a newcomer's set lists its own slots only, in the
// order it made them, and leaving again takes exactly those.
TEST(WorldPost, NewcomersListOnlyTheirOwnSlotsWhetherTheirSetIsReusedOrFresh)
{
    WorldPost post(64);
    Calls calls;
    constexpr std::int32_t Many = 70; // more leave than the post keeps sets of
    for (std::int32_t id = 1; id <= Many; ++id) {
        post.Subscribe<HitEvent>(id, Record(calls, "old"));
        post.Subscribe<HealEvent>(id, [](const std::shared_ptr<HealEvent>&) {});
    }
    post.Post(Hit(0));
    for (std::int32_t id = 1; id <= Many; id += 2)
        post.UnsubscribeAll(id);
    // The others leave slot by slot.
    for (std::int32_t id = 2; id <= Many; id += 2) {
        for (const std::int32_t slot : std::vector<std::int32_t>(post.Users().Find(id)->begin(), post.Users().Find(id)->end()))
            post.Unsubscribe(slot);
    }
    post.Post(Hit(1)); // applies the removals
    EXPECT_EQ(post.Users().Count(), 0);

    calls.clear();
    std::vector<std::vector<std::int32_t>> made(Many);
    for (std::int32_t i = 0; i < Many; ++i) {
        for (std::int32_t k = 0; k < 3; ++k)
            made[i].push_back(post.Subscribe<HitEvent>(100 + i, Record(calls, std::to_string(100 + i))));
    }
    for (std::int32_t i = 0; i < Many; ++i) {
        const WorldPost::UserSlots* listed = post.Users().Find(100 + i);
        ASSERT_NE(listed, nullptr) << i;
        EXPECT_EQ(std::vector<std::int32_t>(listed->begin(), listed->end()), made[i]) << i;
    }
    post.Unsubscribe(made[0][1]);
    for (std::int32_t i = 1; i < Many; ++i)
        post.UnsubscribeAll(100 + i);
    post.Post(Hit(2));
    EXPECT_EQ(calls, (Calls{"100:2", "100:2"}));
    EXPECT_EQ(post.Users().Count(), 1);
    const WorldPost::UserSlots* left = post.Users().Find(100);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(std::vector<std::int32_t>(left->begin(), left->end()), (std::vector<std::int32_t>{made[0][0], made[0][2]}));
}

// A subscriber's slots list as a set of them would, whatever the history: one slot held, a second
// one made, removals that leave one or none, a leave of all with a newcomer before it applies. The
// set below is driven through the same history as the post drives its own record: adds at once,
// removals when they are applied, a leave of all at once. The order matters beyond the listing: a
// leave of all releases the slots in that order, and later subscribers take them back in turn.
TEST(WorldPost, ASubscribersSlotsListAsASetOfThemWouldWhateverTheHistory)
{
    // S: subscribe; 0-9: unsubscribe that slot made; A: unsubscribe all; P: post (applies changes).
    const char* const histories[] = {
        "S",        "SS",        "SSS",          "S0P",         "S0PS",        "SS0PS",     "SS1PS",
        "SSS1PS",   "SSS0PSS",   "SS0P1PS",      "SS01PSS",     "SSAS",        "SSAPS",     "SSAPSS",
        "SA0PS",    "S0APSS",    "SSS20PSSS",    "SSSA2PSS",    "SSP0S1PSSA",  "SSSS13PSS0P",
        "SSSSS031PSSSS", "SSSS3P1PSS0PSS",
    };
    for (const char* history : histories) {
        SCOPED_TRACE(history);
        WorldPost post(4);
        Calls calls;
        // Another subscriber's slots lie between, so the indices this one gets back are not in a row.
        post.Subscribe<HitEvent>(1, Record(calls, "other"));
        std::vector<std::int32_t> made;
        Sys::HashSet<std::int32_t> model;
        bool present = false;
        std::vector<std::int32_t> pending;
        for (const char* op = history; *op != '\0'; ++op) {
            switch (*op) {
            case 'S': {
                made.push_back(post.Subscribe<HitEvent>(7, Record(calls, "x")));
                post.Subscribe<HealEvent>(1, [](const std::shared_ptr<HealEvent>&) {});
                model.AddAbsent(made.back());
                present = true;
                break;
            }
            case 'A':
                post.UnsubscribeAll(7);
                if (present) {
                    model.ForEach([&](const std::int32_t index) { pending.push_back(index); });
                    model.Clear();
                }
                break;
            case 'P': {
                post.Post(Hit(0));
                std::vector<std::int32_t> released;
                for (const std::int32_t index : pending) {
                    if (std::find(released.begin(), released.end(), index) != released.end())
                        continue;
                    released.push_back(index);
                    if (present) {
                        model.Remove(index);
                        present = model.Count() != 0;
                    }
                }
                pending.clear();
                break;
            }
            default: {
                const std::int32_t index = made.at(static_cast<std::size_t>(*op - '0'));
                post.Unsubscribe(index);
                pending.push_back(index);
                break;
            }
            }
            const WorldPost::UserSlots* listed = post.Users().Find(7);
            ASSERT_EQ(listed != nullptr, present) << "after " << *op;
            if (listed == nullptr)
                continue;
            EXPECT_EQ(std::vector<std::int32_t>(listed->begin(), listed->end()), model.ToVector()) << "after " << *op;
            EXPECT_EQ(listed->Count(), model.Count()) << "after " << *op;
            std::vector<std::int32_t> walked;
            listed->ForEach([&](const std::int32_t index) { walked.push_back(index); });
            EXPECT_EQ(walked, model.ToVector()) << "after " << *op;
        }
    }
}

// A class's subscribers hear its events in the order a set of their slots would list them, whatever
// the history: places vacated and taken again, the last one leaving and the class starting over,
// targets mixed with subscribers of every event. The set below is driven as the post's own record
// is: subscriptions and removals in turn when a post applies them.
TEST(WorldPost, AClassIsHeardInTheOrderOfASetOfItsSlotsWhateverTheHistory)
{
    // a, b: subscribe for events about one object or the other; n: for every event; 0-9: unsubscribe
    // the slot made that many subscriptions in; P: post about each object and about none.
    const char* const histories[] = {
        "anbP",         "abab0P",       "nab1P2P",     "aaan02PbnP",    "ab01PnbP",     "anb012PbanP",
        "aban13PbbP",   "ab10PaP2P",    "nnaabb0245PabnP",              "abn2P1P0PbanP",
        "aabbnn41PbaP5PnP",             "a0PbP",
    };
    for (const char* history : histories) {
        SCOPED_TRACE(history);
        WorldPost post(4);
        Calls calls;
        const auto one = MakeObject<Card>(Sys::Blank{});
        const auto two = MakeObject<Card>(Sys::Blank{});
        // Another class's subscriber takes slots in between, so the indices are not in a row.
        post.Subscribe<HealEvent>(1, [](const std::shared_ptr<HealEvent>&) {});
        std::vector<std::int32_t> made;
        std::vector<std::pair<std::string, const WorldObject*>> bySlot(64);
        std::vector<std::int32_t> waiting; // index, or index + 1000 for a removal
        Sys::HashSet<std::int32_t> model;
        for (const char* op = history; *op != '\0'; ++op) {
            if (*op == 'a' || *op == 'b' || *op == 'n') {
                const std::shared_ptr<WorldObject> target = *op == 'a' ? one : *op == 'b' ? two : nullptr;
                const std::string name = std::string(1, *op) + std::to_string(made.size());
                made.push_back(post.Subscribe<HitEvent>(2, Record(calls, name), target));
                post.Subscribe<HealEvent>(1, [](const std::shared_ptr<HealEvent>&) {});
                bySlot.at(static_cast<std::size_t>(made.back())) = {name, target.get()};
                waiting.push_back(made.back());
            } else if (*op == 'P') {
                calls.clear();
                post.Post(Hit(1, one));
                for (const std::int32_t change : waiting) {
                    if (change >= 1000)
                        model.Remove(change - 1000);
                    else
                        model.AddAbsent(change);
                }
                waiting.clear();
                post.Post(Hit(2, two));
                post.Post(Hit(3));
                Calls expected;
                for (const auto& [amount, about] :
                     {std::pair<int, const WorldObject*>{1, one.get()}, {2, two.get()}, {3, nullptr}}) {
                    model.ForEach([&](const std::int32_t index) {
                        const auto& [name, target] = bySlot.at(static_cast<std::size_t>(index));
                        if (target == nullptr || target == about)
                            expected.push_back(name + ":" + std::to_string(amount));
                    });
                }
                EXPECT_EQ(calls, expected) << "at the post " << op - history;
                EXPECT_EQ((*post.Subscriptions().Find(&Sys::TypeOf<HitEvent>()))->Count(), model.Count());
            } else {
                const std::int32_t index = made.at(static_cast<std::size_t>(*op - '0'));
                post.Unsubscribe(index);
                waiting.push_back(index + 1000);
            }
        }
    }
}

TEST(WorldPost, WeakCallbackOfADroppedObjectDoesNothing)
{
    struct Listener {
        std::vector<std::int32_t> heard;
        void OnHit(const std::shared_ptr<HitEvent>& e) { heard.push_back(e->amount); }
        void OnHitInPlace(const HitEvent& e) { heard.push_back(e.amount); }
    };
    using Bind = void (*)(WorldPost&, const std::shared_ptr<Listener>&);
    const std::pair<const char*, Bind> ways[] = {
        {"typed callback", [](WorldPost& post, const std::shared_ptr<Listener>& listener) {
             post.Subscribe<HitEvent>(1, BindWeak(listener, &Listener::OnHit));
         }},
        {"direct", [](WorldPost& post, const std::shared_ptr<Listener>& listener) {
             post.SubscribeWeak<HitEvent>(1, listener, &Listener::OnHit);
         }},
        {"direct, read in place", [](WorldPost& post, const std::shared_ptr<Listener>& listener) {
             post.SubscribeWeak<HitEvent>(1, listener, &Listener::OnHitInPlace);
         }},
        {"direct, lent", [](WorldPost& post, const std::shared_ptr<Listener>& listener) {
             post.SubscribeWeakLent<HitEvent>(1, listener, &Listener::OnHitInPlace);
         }},
    };
    for (const auto& [name, bind] : ways) {
        WorldPost post(64);
        auto listener = std::make_shared<Listener>();
        bind(post, listener);
        // Delivery is by exact type: a derived event is not a HitEvent here.
        post.Post(Sys::MakeShared<HealEvent>(nullptr, 5));
        post.Post(Hit(1));
        EXPECT_EQ(listener->heard, (std::vector<std::int32_t>{1})) << name;
        // The post must not keep the listener alive.
        const std::weak_ptr<Listener> gone = listener;
        listener.reset();
        EXPECT_TRUE(gone.expired()) << name;
        post.Post(Hit(2)); // would reach a freed object with a strong `this` capture
    }
}

// A slot freed by an unsubscription is handed to the next subscriber: what it held before, a
// method or a callback, must not be called for the new one.
TEST(WorldPost, AReusedSlotCallsOnlyItsNewSubscriber)
{
    struct Listener {
        Calls& calls;
        void OnHit(const std::shared_ptr<HitEvent>& e) { calls.push_back("method:" + std::to_string(e->amount)); }
    };
    for (const bool methodFirst : {true, false}) {
        WorldPost post(64);
        Calls calls;
        auto listener = std::make_shared<Listener>(Listener{calls});
        const auto subscribe = [&](bool method) {
            return method ? post.SubscribeWeak<HitEvent>(1, listener, &Listener::OnHit)
                          : post.Subscribe<HitEvent>(1, Record(calls, "callback"));
        };
        const std::int32_t first = subscribe(methodFirst);
        post.Post(Hit(1));
        post.Unsubscribe(first);
        post.Post(Hit(2)); // applies the removal: no one hears it
        EXPECT_EQ(subscribe(!methodFirst), first) << "the freed slot is reused";
        post.Post(Hit(3));
        const std::string before = methodFirst ? "method" : "callback";
        const std::string after = methodFirst ? "callback" : "method";
        EXPECT_EQ(calls, (Calls{before + ":1", after + ":3"})) << before << " first";
    }
}
