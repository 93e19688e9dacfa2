// The debug commands on a raid whose player fights one creature in a real battle: each command's
// effect, the AllowDebug gate and the host-only sender ids.

#include "Raid/Logic/Root/DebugCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Battle/BattleStatus.h"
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
    DebugRaid() : raid(7, false)
    {
        RaidDoubles::RegisterEmptyScripts();
        raid.Construct(7);
        player = raid.AddPlayer();
        EXPECT_TRUE(raid.Send(player, Raid::Join()));
        const auto room = player->Location();
        battle = Tidewell::MakeObject<::Raid::Battle>(raid.core(), room, raid.root()->BContext(), 7, 0);
        raid.root()->ToggleActivity(room, battle, true);
        EXPECT_TRUE(player->SetActivity(battle, false));
        Res::CreatureInfo info;
        info.Data = raid.Asset<Res::Creature>("Rat");
        creature = Tidewell::MakeObject<::Raid::CreatureFighter>(raid.core(), info, raid.root()->BContext(), 10, 10);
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
    std::shared_ptr<::Raid::DebugChangeStatCommand> Hurt(std::int32_t change) const
    {
        auto cmd = Make<::Raid::DebugChangeStatCommand>();
        cmd->Fighter = creature;
        cmd->Type = Res::EStat::Health;
        cmd->Change = change;
        return cmd;
    }
    std::shared_ptr<::Raid::DebugSpawnCardCommand> Spawn(Res::EDeck deck)
    {
        auto cmd = Make<::Raid::DebugSpawnCardCommand>();
        auto card = raid.Asset<Res::Card>("Strike", "EmptyCard");
        card->MaxUpgrade = 1;
        cmd->Entry = Sys::MakeShared<::Raid::PlayerCardEntry>(card, 5);
        cmd->Deck = deck;
        return cmd;
    }

    Raid raid;
    std::shared_ptr<::Raid::Player> player;
    std::shared_ptr<::Raid::Battle> battle;
    std::shared_ptr<::Raid::CreatureFighter> creature;
    std::shared_ptr<::Raid::PlayerFighter> fighter;
};

TEST(DebugCommands, EachCommandHasItsEffectOnTheRaid)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Tidewell::WorldCommand>(DebugRaid&)> command;
        bool answer;
        std::function<void(DebugRaid&)> check;
    };
    const std::vector<Case> cases = {
        {"a fighter's stat", [](DebugRaid& r) { return r.Hurt(-3); }, true,
         [](DebugRaid& r) { EXPECT_EQ(r.creature->Health(), 7); }},
        {"a player's stat",
         [](DebugRaid& r) {
             auto cmd = Make<::Raid::DebugChangeStatCommand>();
             cmd->Player = r.player;
             cmd->Type = Res::EStat::Health;
             cmd->Change = -4;
             return cmd;
         },
         true, [](DebugRaid& r) { EXPECT_EQ(r.player->Health(), 16); }},
        {"three hits",
         [](DebugRaid& r) {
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
             EXPECT_FALSE(r.creature->IsUndead());
             EXPECT_FALSE(r.creature->IsDormant());
         }},
        {"escape", [](DebugRaid& r) { return r.Action(EDebugAction::Escape); }, true,
         [](DebugRaid& r) { EXPECT_TRUE(r.creature->IsLeaved()); }},
        {"a buff nobody knows",
         [](DebugRaid& r) {
             auto cmd = Make<::Raid::DebugApplyBuffCommand>();
             cmd->Target = r.creature;
             cmd->Name = "Nowhere";
             cmd->Value = "1";
             return cmd;
         },
         false, [](DebugRaid&) {}},
        {"a card spawned in battle", [](DebugRaid& r) { return r.Spawn(Res::EDeck::None); }, true,
         [](DebugRaid& r) {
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
        DebugRaid r;
        EXPECT_EQ(r.raid.Send(r.player, c.command(r)), c.answer);
        c.check(r);
    }
}

TEST(DebugCommands, ThreeHitsSendThreeDamageTotals)
{
    DebugRaid r;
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
    EXPECT_TRUE(r.player->SetActivity(nullptr, true));
    EXPECT_FALSE(r.raid.Send(r.player, r.Spawn(Res::EDeck::Drawable)));
    EXPECT_TRUE(r.player->Cards().empty());
    EXPECT_TRUE(r.raid.Send(r.player, r.Spawn(Res::EDeck::None)));
    EXPECT_EQ(r.player->Cards().size(), 1u);
}

TEST(DebugCommands, OnlyPlayersAllowedToDebugAreHeardUnlessTheRaidAllowsEveryone)
{
    DebugRaid r;
    auto cdata = r.raid.Creation("plain");
    const auto plain = r.raid.AddPlayer(0, ::Raid::EPlayerFlags::None, &cdata);
    EXPECT_FALSE(r.raid.Send(plain, r.Hurt(-3)));
    EXPECT_FALSE(r.raid.Send(plain, r.Action(EDebugAction::Suicide)));
    EXPECT_EQ(r.creature->Health(), 10);
    EXPECT_FALSE(r.creature->IsDormant());

    r.raid.root()->DebugAllowed(true);
    EXPECT_TRUE(r.raid.Send(plain, r.Hurt(-3)));
    EXPECT_EQ(r.creature->Health(), 7);
}

TEST(DebugCommands, HostSenderIdsCountOnlyForTheHostsOwnCommands)
{
    DebugRaid r;
    r.raid.root()->DebugAllowed(true); // even then a client's id is only an id
    auto endTurn = Make<::Raid::DebugSideEndTurnCommand>();
    endTurn->Index = 0;

    // From the player, and from clients that name the host ids as their own.
    EXPECT_FALSE(r.raid.Send(r.player, endTurn));
    EXPECT_FALSE(r.raid.Send(::Raid::HostTurnSender, endTurn));
    EXPECT_FALSE(r.raid.Send(::Raid::HostActionSender, r.Action(EDebugAction::Suicide)));
    EXPECT_FALSE(r.fighter->IsTurnEnded());
    EXPECT_FALSE(r.creature->IsDormant());

    EXPECT_FALSE(r.raid.root()->ProcessHostCommand(::Raid::HostActionSender, endTurn)) << "the wrong host id";
    EXPECT_TRUE(r.raid.root()->ProcessHostCommand(::Raid::HostTurnSender, endTurn));
    EXPECT_TRUE(r.fighter->IsTurnEnded());
    EXPECT_FALSE(r.raid.root()->IsHostCommand()) << "the host scope ends with the command";

    EXPECT_TRUE(r.raid.root()->ProcessHostCommand(::Raid::HostActionSender, r.Action(EDebugAction::Suicide)));
    EXPECT_TRUE(r.creature->IsDead());
}

} // namespace
} // namespace RaidWorld
