/*
 * Sends raid commands into a raid with a generated level and checks the answer, the changed state
 * and the events. A test starts from the Commands fixture, whose player has already joined, and
 * then brings that player into an activity, either by moving to a room that opens a real one or by
 * placing a double on the current room. Commands go out through Send in the player's name, or
 * through raid.Send for another sender. The doubles record what reaches them, so a command that
 * was handed on can be told from one refused earlier. Many tests send the same command first in a
 * state where it must fail and then in one where it must work.
 */
#include "Raid/Logic/Root/RaidCommands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Activities/ActivityObjects.h"
#include "Raid/Logic/Activities/RoomActivities.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Root/RaidWorldFixture.h"
#include "Raid/Logic/Scripts/BattleDoubles.h"

namespace RaidWorld {
// The doubles are registered types, whose hooks a compiler reports unused inside an unnamed
// namespace; a namespace of this file's own keeps them apart instead.
namespace CommandsTestDoubles {

// A stall that hands every player one stock.
class Inventory final : public ::Raid::DungeonStallInventory {
    SYS_OBJECT(Inventory)
public:
    explicit Inventory(Tidewell::IWorld& world) : DungeonStallInventory(world) {}
    // Agrees to the first re-roll and refuses later ones, so a test can see both answers passed
    // back through the command.
    bool ReRollInventory() override { return ++rerolls == 1; }
    // The comma expression notes the kind of item and then answers true. Nothing is given to the
    // player or charged, so what the player owns after a purchase shows what the command itself
    // did.
    bool Buy(const std::shared_ptr<::Raid::PlayerCardEntry>&) override { return bought.emplace_back("card"), true; }
    bool Buy(const std::shared_ptr<::Raid::PlayerRelicEntry>&) override { return bought.emplace_back("relic"), true; }
    bool Buy(const std::shared_ptr<::Raid::PlayerPotionEntry>&) override { return bought.emplace_back("potion"), true; }
    bool RemoveCard(const std::shared_ptr<::Raid::DeckCard>&) override { return bought.emplace_back("removal"), true; }
    void Initialize(std::shared_ptr<::Raid::BattleContext>) override {}

    std::int32_t rerolls = 0;
    std::vector<std::string> bought;
};

// Stands in for a stall without its own rules: Join and Leave agree to everything, and the stock
// is the same object for whichever player asks. Tests read the public `inventory` to see what
// arrived.
class Stall final : public ::Raid::DungeonStallActivity {
    SYS_OBJECT(Stall)
public:
    Stall(Tidewell::IWorld& world, const std::shared_ptr<::Raid::Location>& location)
        : DungeonStallActivity(world, location), inventory(Tidewell::MakeObject<Inventory>(world))
    {
    }
    bool IsFinished() const override { return false; }
    bool Join(const std::shared_ptr<::Raid::Player>&) override { return true; }
    bool Leave(const std::shared_ptr<::Raid::Player>&, bool) override { return true; }
    std::shared_ptr<::Raid::DungeonStallInventory> GetInventory(const ::Raid::Player&) const override
    {
        return inventory;
    }
    void Initialize(std::shared_ptr<::Raid::BattleContext>) override {}

    std::shared_ptr<Inventory> inventory;
};

// A dungeon event room whose event is whatever the test assigns. It starts out null, which is
// enough for tests that just need the player to be in an EventActivity.
class EventRoom final : public ::Raid::EventActivity {
    SYS_OBJECT(EventRoom)
public:
    EventRoom(Tidewell::IWorld& world, const std::shared_ptr<::Raid::Location>& location)
        : EventActivity(world, nullptr, location, nullptr)
    {
    }
    bool IsFinished() const override { return false; }
    bool Join(const std::shared_ptr<::Raid::Player>&) override { return true; }
    bool Leave(const std::shared_ptr<::Raid::Player>&, bool) override { return true; }
    void CheckStatus() override {}
    std::shared_ptr<::Raid::Event> GetEvent(const ::Raid::Player&) const override { return event; }
    void Initialize(std::shared_ptr<::Raid::BattleContext>) override {}

    std::shared_ptr<::Raid::Event> event;
};

template <class C>
std::shared_ptr<C> Make()
{
    return Sys::MakeShared<C>();
}

std::shared_ptr<::Raid::ExecuteActionCommand> Action(ELocation action)
{
    auto cmd = Make<::Raid::ExecuteActionCommand>();
    cmd->Action = action;
    return cmd;
}

// A raid whose player stands in the start room of the default level (start, camp, passage down).
} // namespace CommandsTestDoubles

namespace {

using ::Raid::EBattleStatus;
using ::Raid::EResurrect;
using namespace CommandsTestDoubles;

// The raid, its one joined player and that player's meta proxy. Unless a test passes another
// shape, room 0 is the start, room 1 the camp and room 2 the passage down.
struct Commands {
    Commands() : Commands(LevelShape::Chain({{ELocation::Start}, {ELocation::Rest}, {ELocation::PassageDown}})) {}
    explicit Commands(LevelShape shape, std::int32_t energy = 30) : raid(7, false)
    {
        RaidDoubles::RegisterEmptyScripts();
        raid.content->shapes[0] = std::move(shape);
        raid.Construct(7);
        // Two upgrades per camp let the upgrade test spend one on a success and one on a failure
        // before the camp runs out. It is set before any camp is entered.
        raid.data->UpgradesPerCamp = 2;
        player = raid.AddPlayer(0, ::Raid::EPlayerFlags::AllowDebug, nullptr, 100, 50, energy);
        // The proxy factory finds an id only once For has made an entry for it. From here on the
        // player's payments are answered by `proxy`, which a test can tell to refuse.
        proxy = raid.proxies->For(player->PlayerId());
        EXPECT_TRUE(raid.Send(player, Raid::Join()));
    }

    // The new player has its own uid and has not joined; it gets a room through a Join command, or
    // a place in a fight through Battle.
    std::shared_ptr<::Raid::Player> Another(const std::string& uid, ::Raid::EPlayerFlags flags = {})
    {
        auto cdata = raid.Creation(uid);
        return raid.AddPlayer(0, flags, &cdata);
    }

    // A battle double in the player's room, with the given players in it.
    std::shared_ptr<RaidDoubles::Battle> Battle(const std::vector<std::shared_ptr<::Raid::Player>>& members)
    {
        const auto room = player->Location();
        auto battle = Tidewell::MakeObject<RaidDoubles::Battle>(raid.core(), room);
        // Side 0 holds the players and side 1 is left empty for creatures. The type is written
        // with its namespace because this method's name hides it.
        battle->sides.resize(2);
        raid.root()->ToggleActivity(room, battle, true);
        for (const auto& member : members) {
            auto fighter = Tidewell::MakeObject<RaidDoubles::PlayerFighter>(raid.core());
            fighter->owner = member;
            // Fighters stand in side 0 in the order of `members`, and tests rely on that when they
            // fetch them by index.
            battle->sides[0].push_back(fighter);
            EXPECT_TRUE(member->SetActivity(battle, false));
        }
        return battle;
    }
    // Works for any activity type that can be built from a world and a location. Like Battle, it
    // puts the activity on the player's room as well as on the player.
    template <class T>
    std::shared_ptr<T> Activity()
    {
        auto activity = Tidewell::MakeObject<T>(raid.core(), player->Location());
        raid.root()->ToggleActivity(player->Location(), activity, true);
        EXPECT_TRUE(player->SetActivity(activity, false));
        return activity;
    }

    bool Send(const std::shared_ptr<Tidewell::WorldCommand>& cmd) { return raid.Send(player, cmd); }

    Raid raid;
    std::shared_ptr<::Raid::Player> player;
    std::shared_ptr<MetaProxy> proxy;
};

TEST(RaidCommands, JoiningMakesTheFirstLevelOnceAndEveryPlayerStartsInAStartRoom)
{
    // The fourth room, {}, has no content. It is there to show when an empty room counts as seen.
    Commands c(LevelShape::Chain({{ELocation::Start}, {ELocation::Rest}, {ELocation::PassageDown}, {}}));
    auto& raid = c.raid;
    const auto level = c.player->Level();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(raid.content->generated.size(), 1u);
    EXPECT_EQ(c.player->Location(), raid.Room(0));
    EXPECT_TRUE(c.player->IsJoined());
    // The first player joined while PersistEncounters was unset, so the empty room is still
    // unseen; the second player joins with the option set and gets it marked.
    EXPECT_FALSE(raid.Room(3)->IsVisited(*c.player));

    // Joined already: true, and the player stays where it is.
    ASSERT_TRUE(c.Send(Raid::Move(raid.Room(1))));
    EXPECT_TRUE(c.Send(Raid::Join()));
    EXPECT_EQ(c.player->Location(), raid.Room(1));

    // A later player finds the start mark consumed and still starts in the start room.
    raid.content->options[0]->PersistEncounters = true;
    const auto second = c.Another("second");
    EXPECT_TRUE(raid.Send(second, Raid::Join()));
    // Still one generated level: the second join reuses the level made by the first.
    EXPECT_EQ(raid.content->generated.size(), 1u);
    EXPECT_EQ(second->Level(), level);
    EXPECT_EQ(second->Location(), raid.Room(0));
    EXPECT_TRUE(raid.Room(3)->IsVisited(*second)); // rooms without content count as seen

    // A host joins its bot, never another player.
    const auto bot = c.Another("bot", ::Raid::EPlayerFlags::IsBot);
    const auto stranger = c.Another("stranger");
    // Join's second argument names the player to be joined, and the sender stays the fixture's
    // player. A stranger without the bot flag is refused and remains unjoined.
    EXPECT_FALSE(c.Send(Raid::Join(nullptr, stranger)));
    EXPECT_FALSE(stranger->IsJoined());
    EXPECT_TRUE(c.Send(Raid::Join(nullptr, bot)));
    EXPECT_EQ(bot->Location(), raid.Room(0));

    // A room of no level of the raid: refused, the flag stays set.
    const auto foreign = BuildLevel(raid.core(), LevelShape::Chain({{ELocation::Rest}}));
    EXPECT_FALSE(raid.Send(stranger, Raid::Join(foreign->Locations()[0])));
    EXPECT_TRUE(stranger->IsJoined());
    EXPECT_EQ(stranger->Level(), nullptr);

    const auto left = c.Another("left");
    raid.root()->LeavePlayer(left, "Gone");
    EXPECT_FALSE(raid.Send(left, Raid::Join()));
    // An id that belongs to no player of the raid is refused as well.
    EXPECT_FALSE(raid.Send(99u, Raid::Join()));
}

TEST(RaidCommands, AMoveIntoAnUnvisitedRoomPaysFirstAndARefusalChangesNothing)
{
    struct Case {
        const char* name;
        std::size_t target;
        std::int32_t energy;
        bool metaPays;
        bool activityHolds;
        bool moved;
    };
    const Case cases[] = {
        {"unreachable", 2, 30, true, false, false},
        {"too dear", 1, 2, true, false, false},
        {"meta side refuses", 1, 30, false, false, false},
        {"the activity holds on", 1, 30, true, true, false},
        {"paid", 1, 30, true, false, true},
    };
    for (const auto& test : cases) {
        Commands c(LevelShape::Chain({{ELocation::Start}, {ELocation::Rest}, {ELocation::PassageDown}}), test.energy);
        // Set after the fixture has joined the player, so the cost applies to the move under test.
        c.raid.content->options[0]->EnterCostRoom = 3;
        c.proxy->pays = test.metaPays;
        std::shared_ptr<RaidDoubles::Battle> battle;
        if (test.activityHolds) {
            battle = c.Battle({c.player});
            battle->leaveAnswer = false;
        }
        // Listening begins after the join and the battle setup, so the list holds only the moves
        // made below.
        const auto moves = c.raid.Listen<::Raid::PlayerMovedEvent>();
        const auto start = c.player->Location();

        EXPECT_EQ(c.Send(Raid::Move(c.raid.Room(test.target))), test.moved) << test.name;
        if (!test.moved) {
            EXPECT_EQ(c.player->Location(), start) << test.name;
            EXPECT_EQ(c.player->EnergyMeta(), test.energy) << test.name;
            EXPECT_TRUE(moves->empty()) << test.name;
            // `battle` is null in the rows without a holding activity, so this one line checks
            // both that a held player stays in its battle and that the others still have no
            // activity.
            EXPECT_EQ(c.player->Activity(), battle) << test.name;
            // The player's own statistics are checked here, not the proxy's list: the proxy writes
            // down a request before it refuses, so a refused payment can still appear there.
            EXPECT_EQ(c.player->Stats()->Value().Spends.Count(), 0) << test.name;
            continue;
        }
        EXPECT_EQ(c.player->Location(), c.raid.Room(1));
        // 30 - 3 = 27, and the proxy was asked for the same 3.
        EXPECT_EQ(c.player->EnergyMeta(), 27);
        ASSERT_EQ(c.proxy->spends.size(), 1u);
        EXPECT_EQ(c.proxy->spends[0].amount, 3u);
        ASSERT_EQ(moves->size(), 1u);
        EXPECT_EQ((*moves)[0]->EnterCost, 3);
        EXPECT_EQ((*moves)[0]->Target, c.player);
        // The path runs from the target back to the room the player left, both ends included.
        EXPECT_EQ((*moves)[0]->PathReversed, (Sys::Array<::Raid::LocationPtr>{c.raid.Room(1), start}));
        EXPECT_NE(std::dynamic_pointer_cast<::Raid::RestRoomActivity>(c.player->Activity()), nullptr);

        // Back into a visited room: free.
        EXPECT_TRUE(c.Send(Raid::Move(start)));
        EXPECT_EQ(c.proxy->spends.size(), 1u);
        EXPECT_EQ((*moves)[1]->EnterCost, 0);
        EXPECT_EQ(c.player->Activity(), nullptr);
    }
}

TEST(RaidCommands, RoomActionsSendTheirEventAndOnlyThePassageDownGoesOn)
{
    Commands c;
    const auto actions = c.raid.Listen<::Raid::ActionExecuteEvent>();
    EXPECT_FALSE(c.Send(Action(ELocation::Rest))); // no activity in the start room
    ASSERT_TRUE(c.Send(Raid::Move(c.raid.Room(1))));
    // The requested action has to match the activity the player is in. A mismatch is refused
    // before the event is sent, so the list stays empty.
    EXPECT_FALSE(c.Send(Action(ELocation::PassageDown)));
    EXPECT_TRUE(actions->empty());

    // The camp's own action is announced and does nothing more: resting has its command.
    EXPECT_FALSE(c.Send(Action(ELocation::Rest)));
    // The event goes out although the answer is false, so a false answer to this command doesn't
    // mean that nothing was announced.
    ASSERT_EQ(actions->size(), 1u);
    EXPECT_EQ((*actions)[0]->Action, ELocation::Rest);
    EXPECT_EQ((*actions)[0]->Location, c.raid.Room(1));
    EXPECT_EQ((*actions)[0]->Target, c.player);
    EXPECT_NE(c.player->Activity(), nullptr);

    // In a battle no room action is taken.
    c.player->SetActivity(nullptr, true);
    const auto battle = c.Battle({c.player});
    // The battle's own location type is used so that the action does match; the refusal then comes
    // from the battle, and no second event is sent.
    EXPECT_FALSE(c.Send(Action(battle->LocationType())));
    EXPECT_EQ(actions->size(), 1u);
}

TEST(RaidCommands, ARefusedDescentLeavesThePlayerInThePassageAndMakesNoLevel)
{
    struct Case {
        const char* name;
        bool lastLevel;
        std::int32_t energy;
        bool metaPays;
    };
    const Case cases[] = {
        {"meta side refuses", false, 30, false},
        {"too little energy", false, 4, true},
        {"no level below", true, 30, true},
    };
    for (const auto& test : cases) {
        Commands c(LevelShape::Chain({{ELocation::Start}, {ELocation::PassageDown}}), test.energy);
        // The next level costs 5 to enter. The row with 4 energy falls one short, and the row with
        // 30 could pay but has a proxy that refuses.
        if (!test.lastLevel)
            c.raid.AddLevel(LevelShape::Chain({{ELocation::Start}}))->EnterCost = 5;
        // The first level already exists from the join, so its leave cost is set on the level
        // itself. LeaveCostFinal marks it as the last one.
        c.raid.root()->Levels()[0]->LeaveCost(test.lastLevel ? ::Raid::Root::LeaveCostFinal : 5);
        c.proxy->pays = test.metaPays;
        // This move has to succeed even with a refusing proxy, which it does because this test
        // sets no cost for entering a room.
        ASSERT_TRUE(c.Send(Raid::Move(c.raid.Room(1)))) << test.name;
        const auto passage = std::dynamic_pointer_cast<::Raid::PassageRoomActivity>(c.player->Activity());
        ASSERT_NE(passage, nullptr) << test.name;

        EXPECT_FALSE(c.Send(Action(ELocation::PassageDown))) << test.name;
        // The same passage object, still open to the player: a refused descent can be tried again.
        EXPECT_EQ(c.player->Activity(), passage) << test.name;
        EXPECT_TRUE(passage->IsAllowed(c.player)) << test.name;
        EXPECT_EQ(c.player->Level(), c.raid.root()->Levels()[0]) << test.name;
        // Payment has to be settled before a level is made. If generation came first, a refusal
        // would leave behind a level that nobody entered, and the counts here would be 2.
        EXPECT_EQ(c.raid.root()->Levels().size(), 1u) << test.name;
        EXPECT_EQ(c.raid.content->generated.size(), 1u) << test.name;
        EXPECT_EQ(passage->LevelTarget(), nullptr) << test.name;
        EXPECT_EQ(c.player->EnergyMeta(), test.energy) << test.name;
    }
}

TEST(RaidCommands, NamedFightersAndPlayersActOnlyForTheSenderOrItsBots)
{
    Commands c;
    const auto bot = c.Another("bot", ::Raid::EPlayerFlags::IsBot);
    const auto other = c.Another("other");
    // The order given here fixes the indices in side 0: the sender's fighter is 0, the bot's 1 and
    // the other player's 2.
    const auto battle = c.Battle({c.player, bot, other});
    const auto own = std::dynamic_pointer_cast<::Raid::PlayerFighter>(battle->sides[0][0]);
    const auto bots = std::dynamic_pointer_cast<::Raid::PlayerFighter>(battle->sides[0][1]);
    const auto others = std::dynamic_pointer_cast<::Raid::PlayerFighter>(battle->sides[0][2]);
    auto creature = Tidewell::MakeObject<RaidDoubles::Fighter>(c.raid.core());
    battle->sides[1].push_back(creature);

    const auto endTurn = [](std::shared_ptr<::Raid::Fighter> who) {
        auto cmd = Make<::Raid::EndOfTurnCommand>();
        cmd->Who = std::move(who);
        return cmd;
    };
    // Without a named fighter the command acts for the sender's own, as the recorded list shows:
    // `own` comes first and then `bots`.
    EXPECT_TRUE(c.Send(endTurn(nullptr)));
    EXPECT_TRUE(c.Send(endTurn(bots)));
    EXPECT_FALSE(c.Send(endTurn(others)));
    EXPECT_FALSE(c.Send(endTurn(creature)));
    // The two refused commands are absent, so they were stopped before they reached the battle.
    EXPECT_EQ(battle->turnsEnded, (std::vector<::Raid::FighterPtr>{own, bots}));

    const auto useCard = [](std::shared_ptr<::Raid::PlayerFighter> who) {
        auto cmd = Make<::Raid::UseCardCommand>();
        cmd->Who = std::move(who);
        return cmd;
    };
    EXPECT_TRUE(c.Send(useCard(nullptr)));
    EXPECT_TRUE(c.Send(useCard(bots)));
    EXPECT_FALSE(c.Send(useCard(others)));
    ASSERT_EQ(battle->cardsUsed.size(), 2u);
    EXPECT_EQ(battle->cardsUsed[0].first, own);
    EXPECT_EQ(battle->cardsUsed[1].first, bots);
    // The battle is set to Looting and back to Pending so that the status is the only thing that
    // differs from the accepted call above.
    battle->status = EBattleStatus::Looting; // cards only while the battle is on
    EXPECT_FALSE(c.Send(useCard(nullptr)));
    battle->status = EBattleStatus::Pending;

    // Potions: the named owner's, for the sender itself or its bot only.
    const auto tonic = c.raid.Asset<Res::Potion>("Tonic", "EmptyPotion");
    // Both players hold the same potion, so the different answers below depend on who owns it and
    // not on what it is.
    for (const auto& owner : {bot, other})
        ASSERT_TRUE(owner->Give(tonic, 0, false));
    const auto discard = [](const std::shared_ptr<::Raid::Player>& who) {
        auto cmd = Make<::Raid::UsePotionCommand>();
        cmd->Potion = who->Potions()[0];
        cmd->Discard = true;
        cmd->Who = who;
        return cmd;
    };
    EXPECT_FALSE(c.Send(discard(other)));
    EXPECT_EQ(other->Potions().size(), 1u);
    EXPECT_TRUE(c.Send(discard(bot)));
    EXPECT_TRUE(bot->Potions().empty());

    // A creature's turn needs no sender, only a battle.
    auto turn = Make<::Raid::CreatureTurnCommand>();
    // Id 99 is no player. The first try fails for lack of a battle, and the same sender succeeds
    // as soon as one is named.
    EXPECT_FALSE(c.raid.Send(99u, turn));
    turn->Battle = battle;
    EXPECT_TRUE(c.raid.Send(99u, turn));
    EXPECT_EQ(battle->creatureTurns.size(), 1u);
    battle->Forget();
}

TEST(RaidCommands, ACampUpgradeUsesOneUpgradeEvenWhenTheCardStays)
{
    Commands c;
    auto strike = c.raid.Asset<Res::Card>("Strike");
    strike->MaxUpgrade = 1;
    auto stone = c.raid.Asset<Res::Card>("Stone");
    stone->MaxUpgrade = 0;
    auto allowed = Sys::MakeShared<::Raid::PlayerCardInfo>();
    // Strike passes both limits, its own MaxUpgrade and the player's allowed upgrades. Stone has a
    // MaxUpgrade of 0 and can't rise at all.
    allowed->Item = strike;
    allowed->UpgradeAllowed = 1;
    c.player->PData()->FillAllowedUpgrades(Sys::Array<std::shared_ptr<::Raid::PlayerCardInfo>>{allowed});
    const auto upgradable = c.player->Give(strike, 0, Res::ECardPriority::NotSet, false);
    const auto stuck = c.player->Give(stone, 0, Res::ECardPriority::NotSet, false);
    const auto upgrade = [](std::shared_ptr<::Raid::DeckCard> card) {
        auto cmd = Make<::Raid::UpgradeCardCommand>();
        cmd->Card = std::move(card);
        return cmd;
    };
    EXPECT_FALSE(c.Send(upgrade(upgradable))); // not at a camp
    EXPECT_EQ(upgradable->Upgrade(), 0);

    ASSERT_TRUE(c.Send(Raid::Move(c.raid.Room(1))));
    const auto camp = std::dynamic_pointer_cast<::Raid::UpgradeActivity>(c.player->Activity());
    ASSERT_NE(camp, nullptr);
    EXPECT_TRUE(c.Send(upgrade(upgradable)));
    EXPECT_EQ(upgradable->Upgrade(), 1);
    // The camp starts with 2: the successful upgrade leaves 1, and the failed one on Stone still
    // takes the last and leaves 0.
    EXPECT_EQ(camp->UpgradesLeft(), 1);
    EXPECT_FALSE(c.Send(upgrade(stuck)));
    EXPECT_EQ(camp->UpgradesLeft(), 0);
    // A missing card with no upgrades left is refused, and the count stays at 0 instead of going
    // below it.
    EXPECT_FALSE(c.Send(upgrade(nullptr)));
    EXPECT_EQ(camp->UpgradesLeft(), 0);
}

TEST(RaidCommands, RestingTakesTheRestPotionAndClosesTheCamp)
{
    Commands c;
    auto rest = Sys::MakeShared<::Raid::PlayerPotionInfo>();
    rest->Item = c.raid.Asset<Res::Potion>("Sleep", "EmptyPotion");
    rest->Item->Location = Res::ELocationFilter::Any;
    // Data() hands out a const reference, so the cast is what lets the test add a rest potion.
    // Only the ordinary one is set; the missing full one is used below.
    const_cast<::Raid::PlayerCreationData&>(c.player->Data()).RestPotion = rest;
    ASSERT_TRUE(c.Send(Raid::Move(c.raid.Room(1))));
    const auto camp = std::dynamic_pointer_cast<::Raid::RestRoomActivity>(c.player->Activity());
    ASSERT_NE(camp, nullptr);
    const auto resting = [](bool full) {
        auto cmd = Make<::Raid::RestCommand>();
        cmd->IsFull = full;
        return cmd;
    };
    const auto actions = c.raid.Listen<::Raid::ActionExecuteEvent>();
    // At full health resting is refused before anything is announced.
    EXPECT_FALSE(c.Send(resting(false))); // nothing to heal
    EXPECT_TRUE(actions->empty());

    c.player->ChangeStat(Res::EStat::Health, -5, nullptr, nullptr, true);
    EXPECT_FALSE(c.Send(resting(true))); // there is no full rest potion
    // The event is sent before the rest fails for want of a potion, so the attempt counts as one
    // although the camp stays open. The successful rest below makes it 2.
    EXPECT_EQ(actions->size(), 1u);
    EXPECT_FALSE(camp->IsFinished());

    const auto used = c.raid.Listen<::Raid::PotionUsedFinalEvent>();
    EXPECT_TRUE(c.Send(resting(false)));
    EXPECT_EQ(actions->size(), 2u);
    ASSERT_EQ(used->size(), 1u);
    EXPECT_EQ((*used)[0]->Potion->Data(), rest->Item);
    EXPECT_TRUE(camp->IsFinished());
    EXPECT_EQ(c.player->Activity(), nullptr);
}

TEST(RaidCommands, ALootClaimThatFinishesCountsTheEncounter)
{
    Commands c;
    const auto battle = c.Battle({c.player});
    auto claim = Make<::Raid::ClaimLootCommand>();
    battle->claimAnswer = ::Raid::ELootResult::Finished;
    // The double would answer Finished, yet the claim is refused by the battle's status; `claims`
    // at 0 shows that the battle wasn't even asked.
    EXPECT_FALSE(c.Send(claim)); // still fighting
    EXPECT_EQ(battle->claims, 0);

    battle->status = EBattleStatus::Looting;
    battle->claimAnswer = ::Raid::ELootResult::Pending;
    // A Pending result is answered with false and keeps the player in the battle, so the loot can
    // be claimed again.
    EXPECT_FALSE(c.Send(claim));
    EXPECT_EQ(c.player->Activity(), battle);

    battle->claimAnswer = ::Raid::ELootResult::Finished;
    // Read just before the final claim, so the check is for exactly one more encounter whatever
    // the counter held.
    const std::int32_t before = c.player->EncounterCounter();
    EXPECT_TRUE(c.Send(claim));
    EXPECT_EQ(c.player->EncounterCounter(), before + 1);
    EXPECT_EQ(c.player->Activity(), nullptr);
    battle->Forget();
}

TEST(RaidCommands, OnlyTheDeadAreResurrectedAndOnlyAtAPriceOutsideTutorials)
{
    struct Case {
        const char* name;
        bool dead;
        bool isFree;
        Res::EDungeonKind kind;
        EBattleStatus status;
        bool answer;
    };
    const Case cases[] = {
        {"alive", false, true, Res::EDungeonKind::Regular, EBattleStatus::Pending, false},
        {"cannot pay", true, false, Res::EDungeonKind::Regular, EBattleStatus::Pending, false},
        {"cannot pay in a tutorial", true, false, Res::EDungeonKind::Tutorial1, EBattleStatus::Pending, true},
        {"free", true, true, Res::EDungeonKind::Regular, EBattleStatus::Pending, true},
        {"after the battle", true, true, Res::EDungeonKind::Regular, EBattleStatus::Looting, false},
    };
    for (const auto& test : cases) {
        Commands c;
        auto prices = c.raid.Asset<Res::ResurrectOptions>("Prices");
        prices->ResurrectPrice = Sys::Array<Common::Resources::PriceEntry>{
            {Common::Resources::CurrencyEntry::Gold, 1000, {}}};
        c.raid.dungeon->Resurrect = prices;
        c.raid.dungeon->Kind = test.kind;
        const auto battle = c.Battle({c.player});
        battle->status = test.status;
        // Taking away the whole current health kills the player whatever the starting value is.
        if (test.dead)
            c.player->ChangeStat(Res::EStat::Health, -c.player->Health(), nullptr, nullptr, true);
        auto cmd = Make<::Raid::ResurrectCommand>();
        cmd->IsFree = test.isFree;

        EXPECT_EQ(c.Send(cmd), test.answer) << test.name;
        const auto& fighter = static_cast<RaidDoubles::PlayerFighter&>(*battle->sides[0][0]);
        EXPECT_EQ(fighter.resurrections.size(), test.answer ? 1u : 0u) << test.name;
        // The list is empty after a refusal, so its first entry may be read only when the command
        // was accepted. In the tutorial row the kind is still Paid although the player lacks the
        // gold.
        if (test.answer) {
            EXPECT_EQ(fighter.resurrections[0], test.isFree ? EResurrect::Free : EResurrect::Paid) << test.name;
        }
        battle->Forget();
    }

    // At a dungeon event the player itself comes back; without activity nobody does.
    Commands c;
    c.raid.dungeon->Resurrect = c.raid.Asset<Res::ResurrectOptions>("OneFree");
    c.player->ChangeStat(Res::EStat::Health, -c.player->Health(), nullptr, nullptr, true);
    auto cmd = Make<::Raid::ResurrectCommand>();
    cmd->IsFree = true;
    // The player is dead and the request is free, so the refusal is due to the missing activity;
    // adding the event room is the one change before the same command works.
    EXPECT_FALSE(c.Send(cmd));
    c.Activity<EventRoom>();
    EXPECT_TRUE(c.Send(cmd));
    EXPECT_GE(c.player->Health(), 1);
}

TEST(RaidCommands, StallCommandsGoToThePlayersStock)
{
    Commands c;
    auto strike = c.raid.Asset<Res::Card>("Strike");
    const auto card = c.player->Give(strike, 0, Res::ECardPriority::NotSet, false);
    auto remove = Make<::Raid::RemoveCardCommand>();
    remove->Card = card;
    const auto buy = [](auto entry) {
        // One lambda serves all three kinds: the type of the entry decides at compile time which
        // field of the command is filled, and the other two stay empty.
        auto cmd = Make<::Raid::BuyItemCommand>();
        using Entry = typename decltype(entry)::element_type;
        if constexpr (std::is_same_v<Entry, ::Raid::PlayerCardEntry>)
            cmd->Card = entry;
        else if constexpr (std::is_same_v<Entry, ::Raid::PlayerRelicEntry>)
            cmd->Relic = entry;
        else
            cmd->Potion = entry;
        return cmd;
    };
    const auto potion = Sys::MakeShared<::Raid::PlayerPotionEntry>();
    potion->Item = c.raid.Asset<Res::Potion>("Tonic", "EmptyPotion");

    EXPECT_FALSE(c.Send(buy(Sys::MakeShared<::Raid::PlayerCardEntry>()))); // no stall here
    EXPECT_FALSE(c.Send(Make<::Raid::ReRollStallInventoryCommand>()));

    const auto stall = c.Activity<Stall>();
    // Empty entries are enough for a card and a relic, but the potion entry carries its item,
    // because the command checks whether the buyer has room for it.
    EXPECT_TRUE(c.Send(buy(Sys::MakeShared<::Raid::PlayerCardEntry>())));
    EXPECT_TRUE(c.Send(buy(Sys::MakeShared<::Raid::PlayerRelicEntry>())));
    EXPECT_TRUE(c.Send(buy(potion)));
    // With no item named there is nothing to buy, even at a stall.
    EXPECT_FALSE(c.Send(Make<::Raid::BuyItemCommand>()));
    // A potion the buyer has no slot for is not sold.
    ASSERT_TRUE(c.player->Give(potion->Item, 0, false));
    // The stall double handed over no potion, so these two gifts are what fills the player's
    // slots.
    ASSERT_TRUE(c.player->Give(potion->Item, 0, false));
    EXPECT_FALSE(c.Send(buy(potion)));
    EXPECT_TRUE(c.Send(remove));
    // Four entries in the order of the calls. The empty purchase and the potion without a slot are
    // missing, so both were refused before they reached the stock.
    EXPECT_EQ(stall->inventory->bought, (std::vector<std::string>{"card", "relic", "potion", "removal"}));
    EXPECT_EQ(c.player->Cards().size(), 1u); // the stall's removal is the stall's to do

    EXPECT_TRUE(c.Send(Make<::Raid::ReRollStallInventoryCommand>()));
    // The second answer comes from the double, which refuses after one re-roll; the command passes
    // it on unchanged.
    EXPECT_FALSE(c.Send(Make<::Raid::ReRollStallInventoryCommand>()));

    // Elsewhere a removal is free and immediate.
    c.player->SetActivity(nullptr, true);
    // The same command as at the stall, but with no stall to hand it to, it takes the card out of
    // the run deck itself.
    EXPECT_TRUE(c.Send(remove));
    EXPECT_TRUE(c.player->Cards().empty());
    EXPECT_FALSE(c.Send(Make<::Raid::RemoveCardCommand>()));
}

TEST(RaidCommands, CommandsHandedOnToThePlayerItsActivityOrItsEvent)
{
    Commands c;
    // Status, statistics and mirrors.
    auto sync = Make<::Raid::SyncResourcesCommand>();
    sync->Silver = 7;
    sync->Gold = 8;
    sync->Energy = 9;
    EXPECT_TRUE(c.Send(sync));
    EXPECT_EQ(c.player->SilverMeta(), 7);
    EXPECT_EQ(c.player->GoldMeta(), 8);
    // The values sent replace the old ones and are not added to them: the fixture's 30 energy
    // becomes 9.
    EXPECT_EQ(c.player->EnergyMeta(), 9);
    EXPECT_TRUE(c.Send(Make<::Raid::TakeCritterclashEventsCommand>()));
    EXPECT_TRUE(c.player->Status()->HasCritterclashEvents());
    auto dialog = Make<::Raid::ShowDialogCommand>();
    dialog->Index = 3;
    EXPECT_TRUE(c.Send(dialog));
    auto tick = Make<::Raid::TickCommand>();
    tick->Time = 100;
    EXPECT_TRUE(c.Send(tick));

    // The current activity only.
    ASSERT_TRUE(c.Send(Raid::Move(c.raid.Room(1))));
    const auto camp = c.player->Activity();
    auto finish = Make<::Raid::FinishActivityCommand>();
    // Same type and same room as the player's camp but a different object, so the command has to
    // compare the activity itself and not its kind or place.
    finish->Activity = Tidewell::MakeObject<::Raid::RestRoomActivity>(c.raid.core(), c.raid.Room(1), 1);
    EXPECT_FALSE(c.Send(finish));
    finish->Activity = camp;
    EXPECT_TRUE(c.Send(finish));
    EXPECT_EQ(c.player->Activity(), nullptr);

    // A choice of the player's current event only.
    const auto room = c.Activity<EventRoom>();
    auto event = Tidewell::MakeObject<RaidDoubles::Event>(c.raid.core());
    room->event = event;
    auto choice = Make<::Raid::EventChoiceCommand>();
    // Both events are of the same class, and only one is set on the room. The choice is compared
    // with that object, and after the refusal `choices` holds the one accepted codename.
    choice->Event = Tidewell::MakeObject<RaidDoubles::Event>(c.raid.core());
    choice->Codename = "flee";
    EXPECT_FALSE(c.Send(choice));
    choice->Event = event;
    EXPECT_TRUE(c.Send(choice));
    EXPECT_EQ(event->choices, (std::vector<std::string>{"flee"}));

    // Card re-rolls need a battle; a command without a handler is refused.
    EXPECT_FALSE(c.Send(Make<::Raid::ReRollCardsLootCommand>()));
    EXPECT_FALSE(c.Send(Make<::Raid::TogglePlayerCommand>()));

    // Finishing the raid is final.
    EXPECT_TRUE(c.Send(Make<::Raid::FinishRaidCommand>()));
    // Finishing makes the sender leave the raid, which is why the second attempt below is refused.
    // It has to come last in this test, as the player can't be used afterwards.
    EXPECT_TRUE(c.player->IsLeaved());
    EXPECT_FALSE(c.Send(Make<::Raid::FinishRaidCommand>()));
}

} // namespace
} // namespace RaidWorld

// The classes live in CommandsTestDoubles, but the shorter names resolve because lookup in
// RaidWorld follows the unnamed namespace and its using-directive. Without that directive these
// three lines would no longer compile.
RAID_DOUBLE_TYPE(RaidWorld::Inventory, "RaidWorld.Inventory", ::Raid::DungeonStallInventory)
RAID_DOUBLE_TYPE(RaidWorld::Stall, "RaidWorld.Stall", ::Raid::DungeonStallActivity)
RAID_DOUBLE_TYPE(RaidWorld::EventRoom, "RaidWorld.EventRoom", ::Raid::EventActivity)
