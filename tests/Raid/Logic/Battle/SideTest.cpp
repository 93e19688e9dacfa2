/*
 * Checks a battle side, which keeps its fighters in two lists, members and newcomers, and gives
 * them out as lazy sequences or as ready vectors. AddInternal fills the members, Add the
 * newcomers, ProcessNewbies merges the second list into the first, and RemoveLeaved takes departed
 * fighters out of both. Death and departure are states of the fighter and leave the lists alone,
 * so the sequences filter while they are walked. Further tests cover sequences over a fixed list
 * and the mark that tells a reader whether a side's lists have changed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>

#include "FighterFixture.h"
#include "Raid/Logic/Battle/Side.h"
#include "Raid/Logic/Scripts/ContextSupport.h"

namespace FighterTest {
namespace {

class SideTest : public Fixture {
protected:
    std::shared_ptr<Raid::Side> side = Tidewell::MakeObject<Raid::Side>(world());

    std::shared_ptr<RaidDoubles::PlayerFighter> Hero() { return scene.Make<RaidDoubles::PlayerFighter>(); }
    // A creature whose two settings matter only to the count of places; the other tests leave them
    // at their defaults.
    std::shared_ptr<Raid::CreatureFighter> Rat(std::int32_t maxMinions = 0, bool disappears = false)
    {
        auto data = Sys::MakeShared<Res::Creature>();
        data->MaxMinions = maxMinions;
        data->IsDisappearAfterSummon = disappears;
        return Creature(data);
    }
    // Walks the sequence into a vector, so comparisons check the order as well as the content.
    static std::vector<FighterPtr> All(const Raid::FighterSequence& sequence) { return sequence.ToVector(); }
};

TEST_F(SideTest, NewcomersAreCountedAndEnumeratedButNotIndexedUntilMerged)
{
    auto a = Rat();
    auto b = Rat();
    auto minion = Rat();
    side->AddInternal(a);
    side->AddInternal(b);
    const auto active = side->Active(); // lazy: enumerated below, after the newcomer came
    side->Add(minion);

    // The count covers both lists, while the index reaches the members alone and gives null past
    // their end.
    EXPECT_EQ(side->Count(), 3);
    EXPECT_EQ((*side)[1], b);
    EXPECT_EQ((*side)[2], nullptr) << "newcomers cannot be indexed";
    EXPECT_EQ(All(active), (std::vector<FighterPtr>{a, b}));
    EXPECT_EQ(All(side->AllParticipants()), (std::vector<FighterPtr>{a, b, minion}));
    EXPECT_EQ(All(side->AllPresentAlive()), (std::vector<FighterPtr>{a, b, minion}));
    EXPECT_TRUE(side->Contains(*minion));
    EXPECT_TRUE(side->Contains(*b));
    // Belongs to neither list, so Contains must not answer yes for just any fighter of the same
    // world.
    const auto stranger = Rat();
    EXPECT_FALSE(side->Contains(*stranger)) << "a fighter of no side";

    side->ProcessNewbies();
    // The merge puts newcomers behind the members, so the minion takes index 2.
    EXPECT_EQ((*side)[2], minion);
    EXPECT_TRUE(side->Newbies().empty());
    EXPECT_EQ(All(active), (std::vector<FighterPtr>{a, b, minion})) << "a stored sequence sees the side of now";
}

TEST_F(SideTest, DeadAndLeftFightersFallOutOfTheirSets)
{
    auto dead = Rat();
    auto gone = Rat();
    auto alive = Rat();
    for (const auto& f : {dead, gone, alive})
        side->AddInternal(f);
    // Death and departure are separate: this fighter is dead but still present, while the next one
    // has left without dying.
    dead->Suicide(nullptr);
    gone->Leave(Res::ELeaveKind::Escape, Raid::EKind::Rules);

    EXPECT_EQ(All(side->Active()), (std::vector<FighterPtr>{dead, gone, alive}));
    EXPECT_EQ(All(side->ActivePresent()), (std::vector<FighterPtr>{dead, alive}));
    EXPECT_EQ(All(side->ActivePresentAlive()), (std::vector<FighterPtr>{alive}));
    EXPECT_EQ(All(side->AllPresent()), (std::vector<FighterPtr>{dead, alive}));
    const auto notLeft = [](const Raid::Fighter& f) { return !f.IsLeaved(); };
    // The dead creature has not left, so it still counts as a member under this filter.
    EXPECT_EQ(side->CalcMembers(notLeft), Raid::Side::ESideMember::Creatures);

    alive->Leave(Res::ELeaveKind::Escape, Raid::EKind::Rules);
    // The last one present goes. All three are still listed, but none passes the filter any more.
    dead->Leave(Res::ELeaveKind::Death, Raid::EKind::Self);
    EXPECT_EQ(side->CalcMembers(notLeft), Raid::Side::ESideMember::None);
}

// The lists the turn machine takes in place of walking the lazy sets must hold what the walk gives,
// for members and newcomers, dead and departed alike.
TEST_F(SideTest, TheListsOfNowHoldWhatTheLazySetsGive)
{
    // Run again in each state below. It compares every ready list, emptiness test and visit with a
    // walk of the lazy set of the same fighters.
    const auto check = [&](const char* state) {
        SCOPED_TRACE(state);
        EXPECT_EQ(side->ActivePresentNow(), All(side->ActivePresent()));
        EXPECT_EQ(side->AllParticipantsNow(), All(side->AllParticipants()));
        EXPECT_EQ(side->AllPresentNow(), All(side->AllPresent()));
        EXPECT_EQ(side->AllPresentAliveNow(), All(side->AllPresentAlive()));
        EXPECT_EQ(side->HasPresent(), !All(side->AllPresent()).empty());
        EXPECT_EQ(side->AllPresentAlive().IsEmpty(), All(side->AllPresentAlive()).empty());
        EXPECT_EQ(side->AllParticipants().IsEmpty(), All(side->AllParticipants()).empty());
        std::vector<FighterPtr> visited;
        side->ForEachPresent([&](const FighterPtr& f) { visited.push_back(f); });
        EXPECT_EQ(visited, All(side->AllPresent()));
    };
    check("empty");
    auto dead = Rat();
    auto gone = Rat();
    auto alive = Rat();
    auto deadNewbie = Rat();
    auto goneNewbie = Rat();
    auto newbie = Rat();
    // Both lists get one fighter for each fate, so a result that skips one list or one state
    // differs from the walk.
    for (const auto& f : {dead, gone, alive})
        side->AddInternal(f);
    for (const auto& f : {deadNewbie, goneNewbie, newbie})
        side->Add(f);
    check("all alive");
    for (const auto& f : {dead, deadNewbie})
        f->Suicide(nullptr);
    for (const auto& f : {gone, goneNewbie})
        f->Leave(Res::ELeaveKind::Escape, Raid::EKind::Rules);
    check("some dead, some gone");
    // Now some fighters are present but none is alive, which tells HasPresent apart from the
    // emptiness of the living.
    for (const auto& f : {alive, newbie})
        f->Leave(Res::ELeaveKind::Escape, Raid::EKind::Rules);
    check("only the dead present");
    // RemoveLeaved is not called, so all six stay listed: the participants are not empty although
    // nobody is present.
    for (const auto& f : {dead, deadNewbie})
        f->Leave(Res::ELeaveKind::Death, Raid::EKind::Self);
    check("everyone gone");
}

// A fixed list keeps its order and its empty places, on every enumeration, also through an
// enumerator that outlives its sequence.
TEST_F(SideTest, AFixedSequenceGivesItsWholeListOnEveryEnumeration)
{
    const auto a = Rat();
    const auto b = Rat();
    // The empty place stands in the middle, so an enumeration that takes null for the end would
    // lose `a`.
    for (const std::vector<FighterPtr>& list :
         {std::vector<FighterPtr>{}, std::vector<FighterPtr>{a}, std::vector<FighterPtr>{b, nullptr, a}}) {
        const Raid::FighterSequence sequence = Raid::FighterSequence::Of(list);
        // Holds for the empty list too: a list with nothing in it is still a value, unlike the
        // default sequence at the end of the test.
        EXPECT_TRUE(sequence.HasValue());
        EXPECT_EQ(sequence.IsEmpty(), list.empty());
        EXPECT_EQ(All(sequence), list);
        EXPECT_EQ(All(sequence), list) << "a second enumeration starts afresh";
        std::vector<FighterPtr> walked;
        for (const FighterPtr& f : sequence)
            walked.push_back(f);
        EXPECT_EQ(walked, list);
        // The sequence is a temporary that ends with this statement, so the enumerator has to keep
        // the list alive itself.
        auto enumerator = Raid::FighterSequence::Of(list).Enumerate();
        walked.clear();
        // For [b, null, a] MoveNext answers true three times, the second time with a null Current.
        while (enumerator.MoveNext())
            walked.push_back(enumerator.Current());
        EXPECT_EQ(walked, list);
        EXPECT_FALSE(enumerator.MoveNext()) << "an ended enumeration stays ended";
        EXPECT_EQ(enumerator.Current(), nullptr);
    }
    EXPECT_FALSE(Raid::FighterSequence().HasValue());
    EXPECT_TRUE(Raid::FighterSequence().IsEmpty());
}

// Targets handed to a script as world objects: a fixed list is lent whole, its order and empty
// places kept, also past the sequence it came from, and a computed sequence is walked; each gives
// what its enumeration gives. A list made of world objects reads back as the fighters they are.
TEST_F(SideTest, ObjectsOfASequenceAreWhatItsEnumerationGives)
{
    const auto a = Rat();
    const auto b = Rat();
    // Added in the reverse of their creation order, so the result shows that the side's order
    // decides.
    side->AddInternal(b);
    side->AddInternal(a);
    // Turns the expected fighters into world object pointers, keeping null places, so both sides
    // of a comparison have one type.
    const auto objects = [](const std::vector<FighterPtr>& fighters) {
        return std::vector<Raid::WorldObjectPtr>(fighters.begin(), fighters.end());
    };
    for (const std::vector<FighterPtr>& list :
         {std::vector<FighterPtr>{}, std::vector<FighterPtr>{a}, std::vector<FighterPtr>{b, nullptr, a}})
        EXPECT_EQ(Raid::ContextSupport::ObjectsOf(Raid::FighterSequence::Of(list)).Get(), objects(list));
    EXPECT_EQ(Raid::ContextSupport::ObjectsOf(side->Active()).Get(), objects({b, a})) << "a computed sequence is walked";
    EXPECT_TRUE(Raid::ContextSupport::ObjectsOf(Raid::FighterSequence()).empty()) << "an absent sequence is empty";
    for (const std::vector<FighterPtr>& list : {std::vector<FighterPtr>{}, std::vector<FighterPtr>{b, nullptr, a}}) {
        // Both the sequence and the vector it was made from are temporaries, so what is lent must
        // hold the list on its own.
        const auto lent = Raid::ContextSupport::ObjectsOf(Raid::FighterSequence::OfObjects(objects(list)));
        EXPECT_EQ(lent.Get(), objects(list)) << "held after the sequence is gone";
        EXPECT_EQ(Raid::FighterSequence::OfObjects(objects(list)).ToVector(), list);
        std::vector<FighterPtr> walked;
        for (const FighterPtr& fighter : Raid::FighterSequence::OfObjects(objects(list)))
            walked.push_back(fighter);
        EXPECT_EQ(walked, list);
    }
}

TEST_F(SideTest, FilterSplitsPlayersFromCreaturesAndRemoveLeavedScansFromTheEnd)
{
    auto hero = Hero();
    auto m1 = Rat();
    auto m2 = Rat();
    auto m3 = Rat();
    auto late = Rat();
    side->AddInternal(m1);
    // Placed between creatures, so the split has to sort by class and keep the order within each
    // class.
    side->AddInternal(hero);
    side->AddInternal(m2);
    side->AddInternal(m3);
    side->Add(late);

    // A null filter lets every fighter through, and newcomers are included after the members.
    const auto [players, creatures] = side->FilterFighters(nullptr);
    ASSERT_TRUE(players && creatures);
    EXPECT_EQ(*players, (std::vector<FighterPtr>{hero}));
    EXPECT_EQ(*creatures, (std::vector<FighterPtr>{m1, m2, m3, late}));
    EXPECT_EQ(side->CalcMembers(nullptr), Raid::Side::ESideMember::Players | Raid::Side::ESideMember::Creatures);
    // Only a creature passes, so the list of players comes back as null and not as an empty
    // vector.
    const auto [none, onlyLate] = side->FilterFighters([&](const Raid::Fighter& f) { return &f == late.get(); });
    EXPECT_EQ(none, nullptr) << "an empty list is none";

    EXPECT_EQ(side->RemoveLeaved(), nullptr) << "nobody left";
    // Runs before the departures, so that the dirty check at the end speaks of what follows.
    scene.world.Sync();
    m1->Leave(Res::ELeaveKind::Escape, Raid::EKind::Rules);
    m3->Leave(Res::ELeaveKind::Escape, Raid::EKind::Rules);
    late->Leave(Res::ELeaveKind::Escape, Raid::EKind::Rules);
    const auto removed = side->RemoveLeaved();
    ASSERT_NE(removed, nullptr);
    // Members are scanned from the back, which gives m3 before m1, and the newcomers come after
    // them. Those who stay keep their order.
    EXPECT_EQ(*removed, (std::vector<FighterPtr>{m3, m1, late}));
    EXPECT_EQ(side->Members(), (std::vector<FighterPtr>{hero, m2}));
    EXPECT_TRUE(side->IsDirty());
}

TEST_F(SideTest, MembersCountMaxMakesRoomForMinions)
{
    // This creature gives up its own place once it has summoned, so it counts 0 + 2 = 2.
    side->AddInternal(Rat(2, true));
    EXPECT_EQ(side->MembersCountMax(), 2);
    // A player takes one place: 2 + 1 = 3.
    side->AddInternal(Hero());
    EXPECT_EQ(side->MembersCountMax(), 3);
    // This one stays beside its minion and counts 1 + 1 = 2, which makes 5.
    side->AddInternal(Rat(1, false));
    EXPECT_EQ(side->MembersCountMax(), 5);
    // As a member it would add 1 + 4 places, so an unchanged 5 shows that newcomers are left out.
    side->Add(Rat(4, false));
    EXPECT_EQ(side->MembersCountMax(), 5) << "newcomers take no place yet";
}

TEST_F(SideTest, DestroyingTheSideDestroysItsFighters)
{
    auto member = Rat();
    auto newbie = Rat();
    side->AddInternal(member);
    side->Add(newbie);
    // The test's own pointers keep both fighters readable after the side has destroyed them and
    // emptied its lists.
    side->Destroy();
    EXPECT_TRUE(member->IsDestroyed());
    EXPECT_TRUE(newbie->IsDestroyed());
    EXPECT_EQ(side->Count(), 0);
    EXPECT_EQ(member->Side(), 4294967295u) << "a destroyed fighter is still a valid object";
}

// A reader keeps what it found in the lists while their mark stays: every change of either list
// takes a mark no side had before, and what changes neither keeps it.
TEST_F(SideTest, TheListsMarkIsNewAtEachChangeOfTheListsAndOnlyThen)
{
    auto kept = Rat();
    auto leaving = Rat();
    auto late = Rat();
    const auto other = Tidewell::MakeObject<Raid::Side>(world());
    // Collects every mark met so far. Inserting one that is already there reports false, which is
    // how a reused mark is caught.
    std::set<std::uint64_t> seen{side->ListsMark(), other->ListsMark()};
    EXPECT_EQ(seen.size(), 2u) << "two sides never share a mark";

    // The steps run in this order on one side, each building on the state the last one left, so
    // they cannot be reordered freely. The departure changes a fighter but no list and keeps the
    // mark; the removal after it changes the members and takes a new one.
    const struct {
        const char* what;
        std::function<void()> act;
        bool changes;
    } steps[] = {
        {"a member", [&] { side->AddInternal(kept); }, true},
        {"another member", [&] { side->AddInternal(leaving); }, true},
        {"a newcomer", [&] { side->Add(late); }, true},
        {"reads", [&] { (void)side->AllPresentNow(); (void)side->FilterFighters(nullptr); (void)side->Count(); }, false},
        {"the newcomers merged", [&] { side->ProcessNewbies(); }, true},
        {"a merge of no newcomers", [&] { side->ProcessNewbies(); }, false},
        {"nobody to remove", [&] { EXPECT_EQ(side->RemoveLeaved(), nullptr); }, false},
        {"a fighter leaves, still listed", [&] { leaving->Leave(Res::ELeaveKind::Escape, Raid::EKind::Rules); }, false},
        {"the departed removed", [&] { ASSERT_NE(side->RemoveLeaved(), nullptr); }, true},
        {"the other side changed",
         [&] {
             // Takes a mark in between for another side. It must be new among all marks seen, and
             // this side's own mark must stay as it was.
             other->AddInternal(Rat());
             EXPECT_TRUE(seen.insert(other->ListsMark()).second) << "the other side's mark taken before";
         },
         false},
        {"the side destroyed", [&] { side->Destroy(); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Read just before the step, so a step that changes nothing is compared with the mark in
        // force and not with an older one.
        const std::uint64_t before = side->ListsMark();
        step.act();
        if (step.changes)
            EXPECT_TRUE(seen.insert(side->ListsMark()).second) << "a mark taken before";
        else
            EXPECT_EQ(side->ListsMark(), before);
    }
}

} // namespace
} // namespace FighterTest
