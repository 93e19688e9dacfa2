/*
 * Checks in which order the updater runs its handlers and when subscriptions and removals take
 * effect. Handlers made by Trace append their name when they run, and Take returns and empties
 * that list, so an expectation covers just the steps since the previous Take. Subscribing and
 * unsubscribing update the record of subscriptions at once, but the collections that run the
 * handlers pick the changes up with a Do. For that reason the tests step once before they look at
 * the calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tidewell/World/WorldUpdater.h"
#include "TestWorldTypes.h"

using namespace Tidewell;

namespace {

// Handlers that write their name into a shared trace.
struct Trace {
    std::vector<std::string> calls;

    // The handler keeps the address of this Trace, so the Trace must stay in place while the
    // handler can still run. With keep false the handler runs once and the updater then drops it.
    UpdateHandler Make(std::string name, bool keep = true)
    {
        return UpdateHandler::FromFunction([this, name, keep](float) {
            calls.push_back(name);
            return keep;
        });
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
};

using Calls = std::vector<std::string>;

} // namespace

TEST(WorldUpdater, LayersRunInAscendingOrder)
{
    WorldUpdater updater;
    Trace trace;
    // The arguments are the subscriber's id, the handler and the layer. The higher layer is
    // subscribed first, so only sorting by layer can give the expected order.
    updater.Subscribe(1, trace.Make("late"), 1);
    updater.Subscribe(1, trace.Make("early"), 0);
    updater.Do(0.5f);
    EXPECT_EQ(trace.Take(), (Calls{"early", "late"}));
    updater.Do(0.5f);
    EXPECT_EQ(trace.Take(), (Calls{"early", "late"}));
}

TEST(WorldUpdater, SparseLayersGetCollectionsOnlyWhereUsed)
{
    WorldUpdater updater;
    Trace trace;
    updater.Subscribe(1, trace.Make("five"), 5);
    updater.Subscribe(1, trace.Make("zero"), 0);
    updater.Do(0);
    EXPECT_EQ(trace.Take(), (Calls{"zero", "five"}));
    // The indexed list has a slot for each layer number up to the highest used: layer 5 needs
    // slots 0 to 5, and 1 to 4 stay null. The sorted list skips those four.
    ASSERT_EQ(updater.UpdatesIndexed().size(), 6u);
    int empty = 0;
    for (const auto& c : updater.UpdatesIndexed())
        empty += c == nullptr ? 1 : 0;
    EXPECT_EQ(empty, 4);
    ASSERT_EQ(updater.UpdatesSorted().size(), 2u);
    EXPECT_EQ(updater.UpdatesSorted()[0]->Layer(), 0);
    EXPECT_EQ(updater.UpdatesSorted()[1]->Layer(), 5);
}

TEST(WorldUpdater, TimeDeltaIsTheStepTime)
{
    WorldUpdater updater;
    // Starts at a value that differs from the step time, so a handler that never ran fails the
    // check.
    float seen = -1;
    updater.Subscribe(1, UpdateHandler::FromFunction([&](float dt) { seen = dt; return true; }), 0);
    updater.Do(0.25f);
    EXPECT_EQ(seen, 0.25f);
}

TEST(WorldUpdater, ChangesDuringAStepTakeEffectNextStep)
{
    WorldUpdater updater;
    Trace trace;
    const UpdateHandler added = trace.Make("added");
    const UpdateHandler once = trace.Make("once", false);
    bool subscribed = false;
    updater.Subscribe(1, UpdateHandler::FromFunction([&](float) {
                          trace.calls.push_back("main");
                          // The flag takes the result of Subscribe, so a successful subscription
                          // from inside the step is made just once.
                          if (!subscribed)
                              subscribed = updater.Subscribe(2, added, 0);
                          return true;
                      }),
                      0);
    updater.Subscribe(3, once, 0);
    updater.Do(0);
    EXPECT_EQ(trace.Take(), (Calls{"main", "once"}));
    updater.Do(0);
    EXPECT_EQ(trace.Take(), (Calls{"main", "added"})) << "'once' returned false, 'added' joined at the end";
    updater.Do(0);
    EXPECT_EQ(trace.Take(), (Calls{"main", "added"}));
}

TEST(WorldUpdater, SameHandlerUnderOneIdOnlyOnce)
{
    WorldUpdater updater;
    Trace trace;
    const UpdateHandler h = trace.Make("h");
    EXPECT_TRUE(updater.Subscribe(1, h, 0));
    EXPECT_FALSE(updater.Subscribe(1, h, 0));
    EXPECT_FALSE(updater.Subscribe(1, h, 3)) << "another layer is still the same handler";
    // A single "h" shows that the two refused calls queued nothing.
    updater.Do(0);
    EXPECT_EQ(trace.Take(), (Calls{"h"}));
    EXPECT_TRUE(updater.Subscribe(2, h, 0)) << "under another id it is another subscription";
}

TEST(WorldUpdater, UnsubscribeOfUnknownHandlerChangesNothing)
{
    WorldUpdater updater;
    Trace trace;
    const UpdateHandler h = trace.Make("h");
    updater.Subscribe(1, h, 0);
    // Two ways to miss: the right handler under the wrong id, then the right id with a handler
    // that was never subscribed.
    EXPECT_FALSE(updater.Unsubscribe(2, h));
    EXPECT_FALSE(updater.Unsubscribe(1, trace.Make("other")));
    updater.Do(0);
    EXPECT_EQ(trace.Take(), (Calls{"h"}));
}

// Pending additions and removals of one handler on one layer cancel out.
TEST(WorldUpdater, PendingAddAndRemoveCancelOut)
{
    struct Case {
        const char* name;
        bool existingLayer; // the layer's collection exists before the pair is queued
    };
    for (const Case c : {Case{"new layer", false}, Case{"existing layer", true}}) {
        SCOPED_TRACE(c.name);
        WorldUpdater updater;
        Trace trace;
        if (c.existingLayer) {
            // One finished step with another handler creates the collection of layer 0, so the
            // pair below is queued on an existing collection.
            updater.Subscribe(9, trace.Make("other"), 0);
            updater.Do(0);
            trace.Take();
        }
        const UpdateHandler h = trace.Make("h");
        EXPECT_TRUE(updater.Subscribe(1, h, 0));
        EXPECT_TRUE(updater.Unsubscribe(1, h));
        // Two steps, so that an addition surfacing one step late would be caught too.
        updater.Do(0);
        updater.Do(0);
        // "other" still runs in the second case, so the test looks for the absence of "h" instead
        // of an empty trace.
        for (const auto& call : trace.Take())
            EXPECT_NE(call, "h");
    }
}

TEST(WorldUpdater, UnsubscribeThenSubscribeKeepsTheOldPlace)
{
    WorldUpdater updater;
    Trace trace;
    const UpdateHandler a = trace.Make("a");
    const UpdateHandler b = trace.Make("b");
    updater.Subscribe(1, a, 0);
    updater.Subscribe(2, b, 0);
    updater.Do(0);
    EXPECT_EQ(trace.Take(), (Calls{"a", "b"}));
    // No step runs between the two calls, so both are still pending when they meet. Had the
    // removal been applied first, a would have rejoined behind b and the order would be b, a.
    EXPECT_TRUE(updater.Unsubscribe(1, a));
    EXPECT_TRUE(updater.Subscribe(1, a, 0));
    ASSERT_EQ(updater.UpdatesIndexed()[0]->Changed().Count(), 0) << "the pair cancelled out";
    updater.Do(0);
    EXPECT_EQ(trace.Take(), (Calls{"a", "b"}));
}

TEST(WorldUpdater, UnsubscribeAllRemovesEveryHandlerOfTheId)
{
    WorldUpdater updater;
    Trace trace;
    // Id 1 sits on two layers, so the removal has to reach both, while "b" shares layer 0 with
    // "a0" and must survive.
    updater.Subscribe(1, trace.Make("a0"), 0);
    updater.Subscribe(1, trace.Make("a1"), 1);
    updater.Subscribe(2, trace.Make("b"), 0);
    updater.Do(0);
    trace.Take();
    updater.UnsubscribeAll(1);
    updater.UnsubscribeAll(77); // nothing subscribed: nothing happens
    // The id disappears from the record before the next step runs.
    EXPECT_FALSE(updater.Subscribes().ContainsKey(1));
    updater.Do(0);
    EXPECT_EQ(trace.Take(), (Calls{"b"}));
}

// Ids 64 apart share the updater's quick test of whether an id ever subscribed: each must still
// find only its own handlers, and a large id its own.
TEST(WorldUpdater, UnsubscribeAllOfIdsSixtyFourApart)
{
    WorldUpdater updater;
    Trace trace;
    updater.Subscribe(1, trace.Make("one"), 0);
    updater.Subscribe(1000, trace.Make("thousand"), 0);
    // 1 and 65 both leave remainder 1 when divided by 64, while 1000 leaves 40. The lookup for 65
    // must therefore find nothing by the full id.
    updater.UnsubscribeAll(65); // never subscribed, though 1 did
    updater.Do(0);
    EXPECT_EQ(trace.Take(), (Calls{"one", "thousand"}));
    updater.Subscribe(65, trace.Make("sixty-five"), 0);
    updater.UnsubscribeAll(1);
    updater.Do(0);
    // "thousand" kept its place from the earlier step, and "sixty-five" joined behind it.
    EXPECT_EQ(trace.Take(), (Calls{"thousand", "sixty-five"}));
    updater.UnsubscribeAll(1000);
    updater.UnsubscribeAll(65);
    updater.Do(0);
    EXPECT_TRUE(trace.Take().empty());
    EXPECT_EQ(updater.Subscribes().Count(), 0);
}

TEST(WorldUpdater, UnsubscribeAllBeforeTheFirstStep)
{
    WorldUpdater updater;
    Trace trace;
    updater.Subscribe(1, trace.Make("a"), 2);
    updater.UnsubscribeAll(1);
    updater.Do(0);
    EXPECT_TRUE(trace.Take().empty());
    // Layer 2 still gets its collection, hence slots 0 to 2, but the cancelled handler never
    // enters it.
    ASSERT_EQ(updater.UpdatesIndexed().size(), 3u);
    EXPECT_TRUE(updater.UpdatesIndexed()[2]->Items().empty());
}

// Handlers of one layer added in one step run in the order of the pending map, where a new entry
// takes the most recently vacated place.
TEST(WorldUpdater, NewHandlersFollowPendingMapOrder)
{
    WorldUpdater updater;
    Trace trace;
    updater.Subscribe(9, trace.Make("base"), 0);
    updater.Do(0);
    trace.Take();
    const UpdateHandler a = trace.Make("a");
    const UpdateHandler b = trace.Make("b");
    const UpdateHandler c = trace.Make("c");
    updater.Subscribe(1, a, 0);
    updater.Subscribe(1, b, 0);
    updater.Unsubscribe(1, a); // vacates the first place of the pending map
    updater.Subscribe(1, c, 0); // takes it
    updater.Do(0);
    // With a in place 0 and b in place 1, removing a frees 0 for c, so c runs before b although it
    // was subscribed later. "base" leads because it joined in an earlier step.
    EXPECT_EQ(trace.Take(), (Calls{"base", "c", "b"}));
}

TEST(WorldUpdater, HandlerBoundToADroppedObjectIsRemoved)
{
    WorldUpdater updater;
    auto card = MakeObject<WorldTest::Card>(Sys::Blank{});
    // The binding does not keep the card alive: dropping the one pointer held here is enough to
    // make the handler answer false.
    const UpdateHandler h = UpdateHandler::Bind(card, &WorldTest::Card::OnStep);
    EXPECT_EQ(h, UpdateHandler::Bind(card, &WorldTest::Card::OnStep)) << "same function, same object";
    EXPECT_FALSE(h == UpdateHandler::Bind(MakeObject<WorldTest::Card>(Sys::Blank{}), &WorldTest::Card::OnStep));
    updater.Subscribe(1, h, 0);
    updater.Do(0);
    EXPECT_EQ(card->steps, 1);
    card.reset();
    updater.Do(0); // the handler answers false: queued for removal
    // The record forgets the handler in the same step, but the layer's collection still holds it
    // until the next Do applies the removal.
    EXPECT_FALSE(updater.Subscribes().Find(1)->ContainsKey(h));
    updater.Do(0);
    EXPECT_TRUE(updater.UpdatesIndexed()[0]->Items().empty());
}
