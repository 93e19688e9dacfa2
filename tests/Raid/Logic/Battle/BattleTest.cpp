// The battle's status machine and turn loop over a real hero and a real creature.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlayerFighterFixture.h"
#include "Raid/Logic/Battle/BattleStarters.h"
#include "Raid/Logic/Battle/BattleStatus.h"
#include "Raid/Logic/Battle/Side.h"

namespace FighterTest {

using Raid::EBattleStatus;

class BattleTest : public HeroFixture {
protected:
    BattleTest()
    {
        Log<Raid::SideTurnPreToggledEvent>("SidePre");
        Log<Raid::SideTurnToggledEvent>("Side");
        Log<Raid::StartTurnEvent>("StartTurn");
        Log<Raid::FighterToggledEvent>("Toggled");
        world().Post()->SubscribeAuto<Raid::BattleStatusChangedEvent>(
            [this](const std::shared_ptr<Raid::BattleStatusChangedEvent>& evt) { statuses.push_back(evt->To); });
    }

    std::shared_ptr<Raid::Battle> NewBattle()
    {
        auto battle = Tidewell::MakeObject<Raid::Battle>(world(), nullptr, scene.battle, 7, 0);
        battles.push_back(battle);
        return battle;
    }
    // A battle the hero of a new player joined (side 0).
    std::shared_ptr<Raid::Battle> WithHero(std::shared_ptr<Raid::PlayerFighter>& heroFighter,
                                           Raid::EPlayerFlags flags = Raid::EPlayerFlags::None)
    {
        auto battle = NewBattle();
        player = scene.MakePlayer(RaidWorld::HeroCreation(hero, "uid" + std::to_string(battles.size()), 20), nullptr,
                                  flags);
        EXPECT_TRUE(battle->Join(player));
        EXPECT_FALSE(battle->Join(player)) << "a player fights once";
        heroFighter = battle->FindPlayer(player->PlayerId());
        EXPECT_NE(heroFighter, nullptr);
        return battle;
    }
    void Kill(const Raid::FighterPtr& victim, const Raid::FighterPtr& attacker, const Raid::WorldObjectPtr& weapon)
    {
        auto evt = Sys::MakeShared<Raid::DeathEvent>(victim);
        evt->Attacker = attacker;
        evt->Weapon = weapon;
        world().SendEvent(evt);
    }

    std::vector<std::shared_ptr<Raid::Battle>> battles;
    std::vector<EBattleStatus> statuses;
};

TEST_F(BattleTest, TurnsPassBetweenTheSidesAsTheirFightersEndTheirTurns)
{
    std::shared_ptr<Raid::PlayerFighter> heroFighter;
    const auto battle = WithHero(heroFighter);
    const auto creature = Creature(nullptr);
    battle->JoinFighter(1, creature);
    EXPECT_EQ(battle->Status(), EBattleStatus::Starting);
    EXPECT_EQ(battle->TurnTotal(), -1);

    battle->StartBattle();
    events.clear();
    battle->CheckStatus();
    EXPECT_EQ(battle->TurnTotal(), 0);
    EXPECT_EQ(battle->SideCurrent(), 0u);
    const std::vector<std::string> sideStart = {"SidePre", "StartTurn", "TurnStarted", "Side"};
    std::vector<std::string> seen;
    for (const auto& name : events)
        if (name == "SidePre" || name == "StartTurn" || name == "TurnStarted" || name == "Side")
            seen.push_back(name);
    EXPECT_EQ(seen, sideStart);

    EXPECT_FALSE(battle->DoCreatureTurn(Creature(nullptr))) << "a creature of no side of this battle";
    EXPECT_TRUE(battle->OnEndTurn(heroFighter));
    EXPECT_FALSE(battle->OnEndTurn(heroFighter)) << "a turn ends once";
    battle->CheckStatus();
    EXPECT_EQ(battle->SideCurrent(), 1u);
    EXPECT_EQ(battle->TurnTotal(), 1);
    EXPECT_EQ(battle->SideTurn(), 0);

    EXPECT_TRUE(battle->DoCreatureTurn(creature));
    EXPECT_FALSE(battle->DoCreatureTurn(creature));
    battle->CheckStatus();
    EXPECT_EQ(battle->SideCurrent(), 0u);
    EXPECT_EQ(battle->TurnTotal(), 2);
    EXPECT_EQ(battle->SideTurn(), 1);
    EXPECT_EQ(statuses, (std::vector<EBattleStatus>{EBattleStatus::Pending}));
    EXPECT_FALSE(battle->Leave(player, false)) << "no unforced leave while the battle runs";
}

// A raid may hold several battles: each reacts only to the deaths of its own fighters, and a
// player's death by its own hand does not stop the battle.
TEST_F(BattleTest, ABattleStopsOnlyForTheDeathOfItsOwnPlayerByAnotherHand)
{
    std::shared_ptr<Raid::PlayerFighter> heroA, heroB;
    const auto battleA = WithHero(heroA);
    const auto battleB = WithHero(heroB);
    const auto creatureA = Creature(nullptr);
    const auto creatureB = Creature(nullptr);
    battleA->JoinFighter(1, creatureA);
    battleB->JoinFighter(1, creatureB);
    battleA->StartBattle();
    battleB->StartBattle();

    Kill(heroB, heroB, heroB);
    EXPECT_EQ(battleB->Status(), EBattleStatus::Pending) << "killed by itself";
    Kill(heroB, creatureB, nullptr);
    EXPECT_EQ(battleB->Status(), EBattleStatus::Stopping);
    EXPECT_EQ(battleA->Status(), EBattleStatus::Pending) << "another battle's player died";
}

TEST_F(BattleTest, AnEnemySideWithoutFightersEndsTheBattleBeforeAnyTurn)
{
    std::shared_ptr<Raid::PlayerFighter> heroFighter;
    const auto battle = WithHero(heroFighter, Raid::EPlayerFlags::DisableLoot);
    battle->JoinFighters(1, {});
    battle->StartBattle();
    battle->CheckStatus();
    EXPECT_EQ(battle->TurnTotal(), -1);
    // Without loot the battle passes Finishing and ends in the same check.
    EXPECT_EQ(statuses, (std::vector<EBattleStatus>{EBattleStatus::Pending, EBattleStatus::Finishing, EBattleStatus::Ended}));
    EXPECT_TRUE(battle->IsFinished());
    EXPECT_FALSE(battle->OnEndTurn(heroFighter)) << "the hero's turn ended with the battle";
    EXPECT_TRUE(battle->Leave(player, false));
    EXPECT_TRUE(heroFighter->IsLeaved());
}

// Target selection over a hero (side 0) and two creatures (side 1); no case draws, so the
// scripted generator would fail any draw.
TEST_F(BattleTest, TargetModesSelectEnemiesFirstThenTheOwnersSide)
{
    using Res::ETarget;
    std::shared_ptr<Raid::PlayerFighter> heroFighter;
    const auto battle = WithHero(heroFighter);
    const auto rat = Creature(nullptr);
    const auto bat = Creature(nullptr);
    battle->JoinFighters(1, {rat, bat});
    const Raid::FighterPtr me = heroFighter;
    struct Case {
        const char* what;
        ETarget mode;
        Raid::FighterPtr target;
        std::vector<Raid::FighterPtr> expected;
    };
    const std::vector<Case> cases = {
        {"a chosen enemy", ETarget::Enemy, bat, {bat}},
        {"an ally chosen for an enemy mode", ETarget::Enemy, me, {}},
        {"all enemies", ETarget::AllEnemies, nullptr, {rat, bat}},
        {"self without a target", ETarget::Self, nullptr, {me}},
        {"all allies leave the owner out", ETarget::AllAllies, nullptr, {}},
        {"everybody, enemies first", ETarget::AllParticipants, nullptr, {rat, bat, me}},
        {"inherit selects nothing", ETarget::Inherit, nullptr, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(battle->EnumTargets(me, c.target, c.mode, false).ToVector(), c.expected) << c.what;

    bat->IsInvulnerable(true);
    EXPECT_EQ(battle->EnumTargets(me, bat, ETarget::Enemy, false).ToVector(), std::vector<Raid::FighterPtr>{})
        << "a chosen invulnerable target";
    EXPECT_EQ(battle->EnumTargets(me, nullptr, ETarget::AllEnemies, true).ToVector(),
              std::vector<Raid::FighterPtr>{rat})
        << "an All mode passes an invulnerable fighter by";
    EXPECT_EQ(battle->EnumTargets(me, nullptr, ETarget::RandomEnemy, false).ToVector(), std::vector<Raid::FighterPtr>{rat})
        << "one candidate left: no draw";
}

// An arena waits for a second side with a player that is neither dead nor gone.
TEST_F(BattleTest, AnArenaStartsOnceTwoSidesHoldAPlayer)
{
    std::shared_ptr<Raid::PlayerFighter> first;
    const auto battle = WithHero(first);
    const auto starter = Tidewell::MakeObject<Raid::BattleArenaStarter>(world(), nullptr, battle, scene.battle);
    starter->CheckStatus();
    EXPECT_FALSE(starter->IsFinished());
    EXPECT_EQ(battle->Status(), EBattleStatus::Starting);

    const auto rival = battle->CreatePlayerFighter(scene.MakePlayer(RaidWorld::HeroCreation(hero, "rival", 20)));
    battle->JoinFighter(1, rival);
    rival->SetFlag(Raid::EFighterFlag::IsLeaved, true);
    starter->CheckStatus();
    EXPECT_FALSE(starter->IsFinished()) << "a side whose only player left does not count";

    rival->SetFlag(Raid::EFighterFlag::IsLeaved, false);
    starter->CheckStatus();
    EXPECT_TRUE(starter->IsFinished());
    EXPECT_EQ(starter->Battle(), nullptr);
    EXPECT_EQ(battle->Status(), EBattleStatus::Pending);
}

TEST_F(BattleTest, TheCardQueueKeepsOneEntryPerCardAndACommandNeedsTheCardInHand)
{
    std::shared_ptr<Raid::PlayerFighter> heroFighter;
    const auto battle = WithHero(heroFighter);
    const auto card = Raid::BattleCard::Create(world(), nullptr, Data(), heroFighter, scene.battle);
    EXPECT_FALSE(battle->OnUseCard(heroFighter, card, nullptr)) << "not in the hand";
    EXPECT_TRUE(battle->EnqueueCard(heroFighter, card, nullptr, Res::EDeck::None, true));
    EXPECT_FALSE(battle->EnqueueCard(heroFighter, card, nullptr, Res::EDeck::Discarded, false));
    ASSERT_EQ(battle->Queue().size(), 1u);
    EXPECT_TRUE(battle->Queue().front().AutoUse);
}

} // namespace FighterTest
