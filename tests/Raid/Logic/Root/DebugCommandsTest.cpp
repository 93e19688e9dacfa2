// The debug commands on a raid whose player fights one creature in a real battle: each command's
// effect, the AllowDebug gate and the host-only sender ids.

#include "Raid/Logic/Root/DebugCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Battle/BattleStatus.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Root/RaidWorldFixture.h"
#include "Raid/Logic/Scripts/BattleDoubles.h"

namespace RaidWorld {
namespace {

using ::Raid::EDebugAction;

template <class C>
std::shared_ptr<C> Make()
{
    return Sys::MakeShared<C>();
}

// The player, flagged AllowDebug, stands in the start room and fights a creature of 10 health.
struct DebugRaid {
    // A constructor can't use the ASSERT_ macros, because they return from the function they stand
    // in, so the setup reports with EXPECT_ and carries on. If a setup step fails here, the
    // failures that follow in the test are usually only its consequences.
    DebugRaid() : raid(7, false)
    {
        RaidDoubles::RegisterEmptyScripts();
        raid.Construct(7);
        player = raid.AddPlayer();
        EXPECT_TRUE(raid.Send(player, Raid::Join()));
        const auto room = player->Location();
        battle = Tidewell::MakeObject<::Raid::Battle>(raid.core(), room, raid.root()->BContext(), 7, 0);
        // The battle is put on the room first and then set on the player, so both know of it
        // before the fight starts.
        raid.root()->ToggleActivity(room, battle, true);
        EXPECT_TRUE(player->SetActivity(battle, false));
        Res::CreatureInfo info;
        info.Data = raid.Asset<Res::Creature>("Rat");
        // The creature begins at 10 health, which is the baseline for the numbers below: a change
        // of -3 leaves 7, and three hits of 2 leave 4.
        creature = Tidewell::MakeObject<::Raid::CreatureFighter>(raid.core(), info, raid.root()->BContext(), 10, 10);
        // The creature joins side 1 before StartBattle. The player's own fighter is not built
        // here; it is looked up by player id once the battle has started and the raid has stepped.
        battle->JoinFighter(1, creature);
        battle->StartBattle();
        raid.Step();
        fighter = battle->FindPlayer(player->PlayerId());
        EXPECT_NE(fighter, nullptr);
        EXPECT_TRUE(battle->IsActive());
    }

    std::shared_ptr<::Raid::DebugActionCommand> Action(EDebugAction action) const
    {
        auto cmd = Make<::Raid::DebugActionCommand>();
        cmd->Target = creature;
        cmd->Action = action;
        return cmd;
    }
    // The change is signed and added to the creature's health, so a negative number wounds it.
    std::shared_ptr<::Raid::DebugChangeStatCommand> Hurt(std::int32_t change) const
    {
        auto cmd = Make<::Raid::DebugChangeStatCommand>();
        cmd->Fighter = creature;
        cmd->Type = Res::EStat::Health;
        cmd->Change = change;
        return cmd;
    }
    // The entry asks for upgrade 5 although the card allows 1, so a spawn that succeeds also shows
    // that the upgrade is capped. With EDeck::None the card goes to the run deck; another deck
    // needs a running battle.
    std::shared_ptr<::Raid::DebugSpawnCardCommand> Spawn(Res::EDeck deck)
    {
        auto cmd = Make<::Raid::DebugSpawnCardCommand>();
        auto card = raid.Asset<Res::Card>("Strike", "EmptyCard");
        card->MaxUpgrade = 1;
        cmd->Entry = Sys::MakeShared<::Raid::PlayerCardEntry>(card, 5);
        cmd->Deck = deck;
        return cmd;
    }

    // Declared first and therefore destroyed last, so the pointers below are released while the
    // raid they were made in still exists.
    Raid raid;
    std::shared_ptr<::Raid::Player> player;
    std::shared_ptr<::Raid::Battle> battle;
    std::shared_ptr<::Raid::CreatureFighter> creature;
    std::shared_ptr<::Raid::PlayerFighter> fighter;
};

TEST(DebugCommands, EachCommandHasItsEffectOnTheRaid)
{
    // One row per command. The command is a function of the raid, not a ready object, because it
    // has to point at the creature, player or assets of the fresh raid that the loop builds for
    // that row.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Tidewell::WorldCommand>(DebugRaid&)> command;
        bool answer;
        // Returns void so that a check may use ASSERT_ macros; a failed one leaves the check but
        // not the loop, and the remaining rows still run.
        std::function<void(DebugRaid&)> check;
    };
    const std::vector<Case> cases = {
        {"a fighter's stat", [](DebugRaid& r) { return r.Hurt(-3); }, true,
         [](DebugRaid& r) { EXPECT_EQ(r.creature->Health(), 7); }},
        {"a player's stat",
         [](DebugRaid& r) {
             // Names a player where Hurt names a fighter; the same command type serves both. The
             // player starts at 20 health here, so -4 leaves 16.
             auto cmd = Make<::Raid::DebugChangeStatCommand>();
             cmd->Player = r.player;
             cmd->Type = Res::EStat::Health;
             cmd->Change = -4;
             return cmd;
         },
         true, [](DebugRaid& r) { EXPECT_EQ(r.player->Health(), 16); }},
        {"three hits",
         [](DebugRaid& r) {
             // Amount is per hit: 3 hits of 2 take 6 from the creature's 10 and leave 4.
             auto cmd = Make<::Raid::DebugDealDamageCommand>();
             cmd->Target = r.creature;
             cmd->Amount = 2;
             cmd->Count = 3;
             return cmd;
         },
         true, [](DebugRaid& r) { EXPECT_EQ(r.creature->Health(), 4); }},
        {"undead", [](DebugRaid& r) { return r.Action(EDebugAction::MakeUndead); }, true,
         [](DebugRaid& r) { EXPECT_TRUE(r.creature->IsUndead()); }},
        {"no action", [](DebugRaid& r) { return r.Action(EDebugAction::None); }, true,
         [](DebugRaid& r) {
             // None is answered with true like a real action, so the check has to show that the
             // creature was left as it was.
             EXPECT_FALSE(r.creature->IsUndead());
             EXPECT_FALSE(r.creature->IsDormant());
         }},
        {"escape", [](DebugRaid& r) { return r.Action(EDebugAction::Escape); }, true,
         [](DebugRaid& r) { EXPECT_TRUE(r.creature->IsLeaved()); }},
        {"a buff nobody knows",
         [](DebugRaid& r) {
             // The name matches no buff, and the command is refused instead of being accepted
             // without effect.
             auto cmd = Make<::Raid::DebugApplyBuffCommand>();
             cmd->Target = r.creature;
             cmd->Name = "Nowhere";
             cmd->Value = "1";
             return cmd;
         },
         false, [](DebugRaid&) {}},
        {"a card spawned in battle", [](DebugRaid& r) { return r.Spawn(Res::EDeck::None); }, true,
         [](DebugRaid& r) {
             // Exactly one card, since this player starts with an empty run deck. The ASSERT_
             // guards the indexing in the next lines.
             ASSERT_EQ(r.player->Cards().size(), 1u);
             EXPECT_EQ(r.player->Cards()[0]->Upgrade(), 1) << "capped at the card's MaxUpgrade";
             EXPECT_NE(r.fighter->FindCard(*r.player->Cards()[0]), nullptr);
         }},
        {"a potion",
         [](DebugRaid& r) {
             auto cmd = Make<::Raid::DebugSpawnPotionCommand>();
             cmd->Entry = Sys::MakeShared<::Raid::PlayerPotionEntry>(r.raid.Asset<Res::Potion>("Tonic", "EmptyPotion"), 0);
             return cmd;
         },
         true, [](DebugRaid& r) { EXPECT_EQ(r.player->Potions().size(), 1u); }},
        {"a card without data", [](DebugRaid&) { return Make<::Raid::DebugSpawnCardCommand>(); }, false,
         [](DebugRaid& r) { EXPECT_TRUE(r.player->Cards().empty()); }},
        {"a priority for a card outside the run deck",
         [](DebugRaid& r) {
             // The card is a proper DeckCard that names the player as its owner, but it was not
             // added to the player's run deck. Ownership alone is not enough for the command to
             // accept it.
             auto cmd = Make<::Raid::DebugSetCardPriorityCommand>();
             cmd->Card = Tidewell::MakeObject<::Raid::DeckCard>(r.raid.core(), r.raid.Asset<Res::Card>("Stray"), 0,
                                                                 r.player, std::string());
             cmd->Priority = Res::ECardPriority::High;
             return cmd;
         },
         false, [](DebugRaid&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new raid for each row keeps the rows independent: damage, an escape or a spawned card
        // from one would change the numbers the next one expects.
        DebugRaid r;
        EXPECT_EQ(r.raid.Send(r.player, c.command(r)), c.answer);
        c.check(r);
    }
}

TEST(DebugCommands, ThreeHitsSendThreeDamageTotals)
{
    DebugRaid r;
    // Listening starts after the setup, so the list holds just the events this command causes.
    // Count 3 gives three separate totals, not one total for the whole command, and 3 damage out
    // of 10 health keeps the creature alive through all of them.
    const auto totals = r.raid.Listen<::Raid::TotalDamagesAppliedEvent>();
    auto cmd = Make<::Raid::DebugDealDamageCommand>();
    cmd->Target = r.creature;
    cmd->Amount = 1;
    cmd->Count = 3;
    EXPECT_TRUE(r.raid.Send(r.player, cmd));
    EXPECT_EQ(totals->size(), 3u);
}

TEST(DebugCommands, SpawnedCardsOutsideABattleGoOnlyIntoTheRunDeck)
{
    DebugRaid r;
    // Takes the player out of the battle, so there is no battle deck left for a card to go to.
    EXPECT_TRUE(r.player->SetActivity(nullptr, true));
    // Naming a battle deck is refused here, and the next check shows that the refusal comes
    // without a half-done result: the run deck has not received the card either.
    EXPECT_FALSE(r.raid.Send(r.player, r.Spawn(Res::EDeck::Drawable)));
    EXPECT_TRUE(r.player->Cards().empty());
    EXPECT_TRUE(r.raid.Send(r.player, r.Spawn(Res::EDeck::None)));
    EXPECT_EQ(r.player->Cards().size(), 1u);
}

TEST(DebugCommands, OnlyPlayersAllowedToDebugAreHeardUnlessTheRaidAllowsEveryone)
{
    DebugRaid r;
    auto cdata = r.raid.Creation("plain");
    // A second player with its own creation data and no flags. It differs from the fixture's
    // player in lacking AllowDebug, which is what the gate looks at.
    const auto plain = r.raid.AddPlayer(0, ::Raid::EPlayerFlags::None, &cdata);
    EXPECT_FALSE(r.raid.Send(plain, r.Hurt(-3)));
    // Suicide is tried as well, so that the gate is seen on two command types and not just on stat
    // changes.
    EXPECT_FALSE(r.raid.Send(plain, r.Action(EDebugAction::Suicide)));
    EXPECT_EQ(r.creature->Health(), 10);
    EXPECT_FALSE(r.creature->IsDormant());

    // The raid-wide switch opens the gate for everyone. The same sender and the same change that
    // were refused above now work: 10 - 3 = 7.
    r.raid.root()->DebugAllowed(true);
    EXPECT_TRUE(r.raid.Send(plain, r.Hurt(-3)));
    EXPECT_EQ(r.creature->Health(), 7);
}

TEST(DebugCommands, HostSenderIdsCountOnlyForTheHostsOwnCommands)
{
    DebugRaid r;
    // With the gate open, a refusal below can't be put down to a lacking debug right; it has to
    // come from the sender check.
    r.raid.root()->DebugAllowed(true); // even then a client's id is only an id
    auto endTurn = Make<::Raid::DebugSideEndTurnCommand>();
    endTurn->Index = 0;

    // From the player, and from clients that name the host ids as their own.
    EXPECT_FALSE(r.raid.Send(r.player, endTurn));
    EXPECT_FALSE(r.raid.Send(::Raid::HostTurnSender, endTurn));
    EXPECT_FALSE(r.raid.Send(::Raid::HostActionSender, r.Action(EDebugAction::Suicide)));
    EXPECT_FALSE(r.fighter->IsTurnEnded());
    EXPECT_FALSE(r.creature->IsDormant());

    // Coming in through the host's entry point is not enough. Each of the two host ids goes with
    // its own kind of command, and the id for actions may not end a turn.
    EXPECT_FALSE(r.raid.root()->ProcessHostCommand(::Raid::HostActionSender, endTurn)) << "the wrong host id";
    // The very command object that was refused three times is accepted once both the entry point
    // and the id fit, so nothing in the command itself caused the refusals.
    EXPECT_TRUE(r.raid.root()->ProcessHostCommand(::Raid::HostTurnSender, endTurn));
    EXPECT_TRUE(r.fighter->IsTurnEnded());
    // Had the host scope stayed open, a client command handled afterwards could pass as the
    // host's.
    EXPECT_FALSE(r.raid.root()->IsHostCommand()) << "the host scope ends with the command";

    EXPECT_TRUE(r.raid.root()->ProcessHostCommand(::Raid::HostActionSender, r.Action(EDebugAction::Suicide)));
    EXPECT_TRUE(r.creature->IsDead());
}


// A level swept by the cheat: a start room, a chest, an encounter, the down passage and a camp.
struct SweptRaid {
    explicit SweptRaid(std::vector<RoomShape> rooms)
    {
        RaidDoubles::RegisterEmptyScripts();
        // The rooms form a chain, so the index in the list is the index that raid.Room(i) takes in
        // the tests.
        raid.content->shapes[0] = LevelShape::Chain(std::move(rooms));
        auto chest = Sys::MakeShared<Res::ChestDropRate>();
        chest->Type = Res::EChest::Small;
        chest->Weight = 1;
        // The drop table has one chest that lists Common relics, and the player's creation data
        // below holds a single Common relic. Whatever is drawn, the chest can yield nothing but
        // "Lamp", so the test can check the name.
        chest->Relics = {{Common::Resources::ERarity::Common, 1}};
        auto drop = raid.Asset<Res::LootDropOptions>("Drop");
        drop->ChestDropRates = {chest};
        raid.data->DropDefault = drop;
        raid.Construct(3);
        auto creation = raid.Creation();
        auto relic = raid.Asset<Res::Relic>("Lamp", "EmptyRelic");
        relic->Rarity = Common::Resources::ERarity::Common;
        auto info = Sys::MakeShared<::Raid::PlayerRelicInfo>();
        info->Item = relic;
        creation.LootRelics = {info};
        player = raid.AddPlayer(0, ::Raid::EPlayerFlags::AllowDebug, &creation);
        EXPECT_TRUE(raid.Send(player, Raid::Join()));
        raid.Step();
    }

    // The fixture's player is the sender whatever is passed; `whose` is just the player named in
    // the command. The answer is kept before the step, which lets the raid open the activity of
    // the room where the sweep ended.
    bool Sweep(const std::shared_ptr<::Raid::Player>& whose)
    {
        auto cmd = Make<::Raid::DebugClearStageCommand>();
        cmd->Player = whose;
        const bool answer = raid.Send(player, cmd);
        raid.Step();
        return answer;
    }

    Raid raid{3, false};
    std::shared_ptr<::Raid::Player> player;
};

TEST(DebugCommands, ClearStageTakesEveryRoomAndEndsAtTheDownPassage)
{
    SweptRaid r({{ELocation::Start}, {ELocation::Treasure}, {ELocation::Encounter}, {ELocation::PassageDown},
                 {ELocation::Rest}});
    // Both counters are read after the join, so the checks below measure what the sweep adds and
    // don't depend on how the start room was counted.
    const auto explored = r.player->Stats()->RoomsExplored();
    const auto onLevel = r.player->RoomsOnLevelExplored();
    ASSERT_TRUE(r.Sweep(r.player));

    EXPECT_EQ(r.player->Location(), r.raid.Room(3));
    // The camp at index 4 lies beyond the passage at index 3. The sweep visits it too and still
    // ends at the passage, so it doesn't stop at the first way down.
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(r.raid.Room(i)->IsVisited(*r.player));
        EXPECT_EQ(r.raid.Room(i)->Players().size(), i == 3 ? 1u : 0u) << "the player stands in one room only";
    }
    EXPECT_FALSE(r.raid.Room(1)->HasContent()) << "the chest is taken";
    EXPECT_FALSE(r.raid.Room(2)->HasContent()) << "the encounter is taken";
    ASSERT_NE(r.player->Activity(), nullptr) << "the passage stays, and the step opens it";
    EXPECT_EQ(r.player->Activity()->LocationType(), ELocation::PassageDown);
    // Five rooms but 4 more explored: the start room was visited before the sweep and isn't
    // counted again.
    EXPECT_EQ(r.player->Stats()->RoomsExplored(), explored + 4);
    EXPECT_EQ(r.player->RoomsOnLevelExplored(), onLevel + 4);
    ASSERT_EQ(r.player->Relics().size(), 1u) << "the chest's relic is granted";
    EXPECT_EQ(r.player->Relics()[0]->Data()->Name(), "Lamp");
}

TEST(DebugCommands, ClearStageWithoutADownPassageEndsInTheFirstRoomAndOnlyForTheSender)
{
    SweptRaid r({{ELocation::Start}, {ELocation::Rest}, {ELocation::Encounter}});
    auto cdata = r.raid.Creation("other");
    // The other player may debug as well, so the refusal comes from naming someone other than the
    // sender and not from a missing flag.
    const auto other = r.raid.AddPlayer(0, ::Raid::EPlayerFlags::AllowDebug, &cdata);
    EXPECT_FALSE(r.Sweep(other)) << "a sweep of another player's level";
    EXPECT_TRUE(r.raid.Room(2)->HasContent());

    // The player leaves room 0 first; otherwise ending there would look the same as not moving at
    // all.
    ASSERT_TRUE(r.raid.Send(r.player, Raid::Move(r.raid.Room(1))));
    r.raid.Step();
    ASSERT_TRUE(r.Sweep(r.player));
    EXPECT_EQ(r.player->Location(), r.raid.Room(0));
    EXPECT_FALSE(r.raid.Room(2)->HasContent());
}

} // namespace
} // namespace RaidWorld
