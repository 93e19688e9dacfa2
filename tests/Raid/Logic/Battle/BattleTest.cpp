// The battle's status machine and turn loop over a real hero and a real creature.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlayerFighterFixture.h"
#include "Raid/Logic/Battle/BattleStarters.h"
#include "Raid/Logic/Battle/BattleStatus.h"
#include "Raid/Logic/Battle/Side.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Support/LogCapture.h"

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
    // A hero (side 0) against a rat and a bat (side 1).
    struct Versus {
        std::shared_ptr<Raid::Battle> battle;
        std::shared_ptr<Raid::PlayerFighter> hero;
        Raid::FighterPtr me, rat, bat;
    };
    Versus HeroAgainstTwo()
    {
        Versus v;
        v.battle = WithHero(v.hero);
        v.me = v.hero;
        v.rat = Creature(nullptr);
        v.bat = Creature(nullptr);
        v.battle->JoinFighters(1, {v.rat, v.bat});
        return v;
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

// The step's walk over a side visits the fighters present when it begins, each once, whatever the
// fighters' own step does to the side: a side of one present fighter and a side of several are
// walked differently, so each is shown with a hook that changes its side.
TEST_F(BattleTest, TheStepVisitsTheFightersPresentWhenItBeganWhateverTheirStepDoes)
{
    struct Hooked final : WithHealth<Raid::Fighter> {
        using WithHealth::WithHealth;
        void OnBeforeStep() override
        {
            Raid::Fighter::OnBeforeStep();
            ++beforeSteps;
            if (hook) {
                const auto once = std::move(hook);
                once(*this);
            }
        }
        std::function<void(Hooked&)> hook;
        int beforeSteps = 0;
    };
    const auto battle = NewBattle();
    const auto make = [this] {
        auto fighter = Tidewell::MakeObject<Hooked>(world(), scene.battle);
        made.push_back(fighter);
        return fighter;
    };
    const auto alone = make();    // side 0's only fighter, then a newcomer beside it
    const auto first = make();    // side 1: its step makes `second` leave and brings a newcomer
    const auto second = make();
    const auto gone = make();     // left before the step: not visited
    const auto newcomer0 = make();
    const auto newcomer1 = make();
    battle->JoinFighters(0, {alone});
    battle->JoinFighters(1, {first, second, gone});
    gone->Leave(Res::ELeaveKind::Escape, Raid::EKind::Rules);
    alone->hook = [&](Hooked& self) {
        battle->JoinFighter(0, newcomer0);
        self.Leave(Res::ELeaveKind::Escape, Raid::EKind::Rules);
        ASSERT_NE(battle->GetSide(0, true)->RemoveLeaved(), nullptr); // the side lets go of it mid-walk
        ++self.health;                                                 // and it is still there
    };
    first->hook = [&](Hooked&) {
        second->Leave(Res::ELeaveKind::Escape, Raid::EKind::Rules);
        battle->JoinFighter(1, newcomer1);
    };
    battle->StartBattle();
    battle->CheckStatus();

    EXPECT_EQ(alone->beforeSteps, 1);
    EXPECT_EQ(alone->health, 11);
    EXPECT_EQ(first->beforeSteps, 1);
    EXPECT_EQ(second->beforeSteps, 1) << "present when the walk began";
    EXPECT_EQ(gone->beforeSteps, 0);
    EXPECT_EQ(newcomer0->beforeSteps, 0) << "came during the walk";
    EXPECT_EQ(newcomer1->beforeSteps, 0) << "came during the walk";
}

// A turn's start tells each member of the waiting side, of the members it had when it began, that
// the other side's turn starts; one that joins meanwhile waits for the next turn, one that leaves
// meanwhile is not told. A side of one member and a side of several are walked differently.
TEST_F(BattleTest, ATurnsStartTellsTheWaitingSideAsItWasWhenItBegan)
{
    struct Waiting final : Raid::CreatureFighter {
        using CreatureFighter::CreatureFighter;
        void OnStartEnemyTurn() override
        {
            ++told;
            if (hook) {
                const auto once = std::move(hook);
                once();
            }
            CreatureFighter::OnStartEnemyTurn();
        }
        std::function<void()> hook;
        int told = 0;
    };
    const auto waiting = [this] {
        Res::CreatureInfo info;
        info.Data = Sys::MakeShared<Res::Creature>();
        auto creature = Tidewell::MakeObject<Waiting>(world(), info, scene.battle, 5, 5);
        made.push_back(creature);
        return creature;
    };
    for (const bool several : {false, true}) {
        SCOPED_TRACE(several);
        std::shared_ptr<Raid::PlayerFighter> heroFighter;
        const auto battle = WithHero(heroFighter);
        const auto first = waiting();
        const auto second = waiting();
        const auto newcomer = waiting();
        battle->JoinFighters(1, several ? std::vector<Raid::FighterPtr>{first, second} : std::vector<Raid::FighterPtr>{first});
        first->hook = [&] {
            battle->JoinFighter(1, newcomer);
            second->Leave(Res::ELeaveKind::Escape, Raid::EKind::Rules);
        };
        battle->StartBattle();
        battle->CheckStatus(); // the hero's turn starts; side 1 waits
        EXPECT_EQ(first->told, 1);
        EXPECT_EQ(second->told, 0) << "left before its turn to be told, or never a member";
        EXPECT_EQ(newcomer->told, 0) << "joined while the side was told";
    }
}

// The log line of a joining hero names the starting cards by priority group (innate first), each
// at its level; a creature names itself by data, level and id.
TEST_F(BattleTest, TheLogNamesAJoiningHerosCardsAndACreature)
{
    auto& capture = TestSupport::LogCapture::Instance();
    const auto battle = NewBattle();
    player = scene.MakePlayer(RaidWorld::HeroCreation(hero, "uid-7", 20), nullptr);
    const auto card = [this](const char* name, const char* innate) {
        auto data = scene.Item<Res::Card>(name);
        data->Innate = innate;
        return data;
    };
    (void)player->Give(card("Strike", "0"), 1, Res::ECardPriority::NotSet, false);
    (void)player->Give(card("Opening", "1"), 0, Res::ECardPriority::NotSet, false);
    capture.Clear();
    ASSERT_TRUE(battle->Join(player));
    std::vector<std::string> lines;
    for (const auto& line : capture.Lines())
        if (line.content.rfind("battle=", 0) == 0)
            lines.push_back(line.content);
    EXPECT_EQ(lines, (std::vector<std::string>{"battle=" + std::to_string(battle->Id()) + " player=" +
                                               std::to_string(player->PlayerId()) + "/" +
                                               std::to_string(player->Id()) +
                                               "/uid-7 Innate(1) [Opening:0]Default(1) [Strike:1]"}));

    auto data = scene.Item<Res::Creature>("Rat");
    const auto rat = Creature(data);
    EXPECT_EQ(rat->ToString(), "Rat[1]_" + std::to_string(rat->Id()));
    EXPECT_EQ(Creature(nullptr)->ToString().rfind("[1]_", 0), 0u);
}

// A joining hero's draw pile holds the deck by ascending priority (innate first, no priority
// with the default ones), each group in the deck's order and then shuffled on its own: one draw
// per card after a group's first, none for a group of one.
TEST_F(BattleTest, AJoiningHerosDrawPileIsTheDeckByPriorityEachGroupShuffled)
{
    using Res::ECardPriority;
    const auto battle = NewBattle();
    player = scene.MakePlayer(RaidWorld::HeroCreation(hero, "uid", 20), nullptr);
    const auto give = [this](const char* name, ECardPriority priority, const char* innate = "") {
        auto data = scene.Item<Res::Card>(name);
        data->Innate = innate;
        return player->Give(data, 0, priority, false);
    };
    const auto a = give("Strike", ECardPriority::NotSet);
    const auto b = give("Defend", ECardPriority::High);
    const auto c = give("Opening", ECardPriority::Default, "1");
    const auto d = give("Bash", ECardPriority::High);
    const auto e = give("Cleave", ECardPriority::Default);
    const auto f = give("Anger", ECardPriority::Highest);
    rng->bounded = {0, 1}; // the high group's two swap, the default group's two stay
    ASSERT_TRUE(battle->Join(player));
    EXPECT_EQ(rng->calls, (std::vector<std::string>{"Next(2)", "Next(2)"}));
    const auto heroFighter = battle->FindPlayer(player->PlayerId());
    ASSERT_NE(heroFighter, nullptr);
    std::vector<std::shared_ptr<Raid::DeckCard>> dealt;
    for (const auto& card : heroFighter->Drawable())
        dealt.push_back(card->DeckCard());
    EXPECT_EQ(dealt, (std::vector<std::shared_ptr<Raid::DeckCard>>{c, f, d, b, a, e}));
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
    const auto [battle, heroFighter, me, rat, bat] = HeroAgainstTwo();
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

// A pick among the owner's allies passes over the owner unless the mode counts it; with no one left
// it picks no one and warns, naming the owner and the mode.
TEST_F(BattleTest, AnAllyPickPassesOverItsOwnerAndWarnsWhenNoOneIsLeft)
{
    using Res::ETarget;
    auto& capture = TestSupport::LogCapture::Instance();
    const auto [battle, heroFighter, me, rat, bat] = HeroAgainstTwo();
    const auto warnings = [&capture] {
        std::vector<std::string> lines;
        for (const auto& line : capture.Lines())
            if (line.level == Core::ELogLevel::Warning)
                lines.push_back(line.content);
        capture.Clear();
        return lines;
    };
    capture.Clear();
    EXPECT_EQ(battle->CollectTargets(me, nullptr, ETarget::Ally, false), std::vector<Raid::FighterPtr>{});
    EXPECT_EQ(warnings(), std::vector<std::string>{"No targets (owner=" + me->ToString() + " target=null mode=4)"});
    EXPECT_EQ(battle->EnumTargets(me, nullptr, ETarget::Ally, false).ToVector(), std::vector<Raid::FighterPtr>{});
    EXPECT_EQ(warnings().size(), 1u) << "the lazy walk warns alike";
    EXPECT_EQ(battle->CollectTargets(me, nullptr, ETarget::Ally | ETarget::Self, false), std::vector<Raid::FighterPtr>{me})
        << "the owner counted: one candidate left, no draw";
    EXPECT_EQ(warnings(), std::vector<std::string>{});
}

// Targets taken at once are the ones their sequence walks, and a battle has targets exactly when
// that walk's first step meets one, over modes, chosen targets, variants and a shielded fighter.
// A random pick without variants draws, so those cases are left to the lazy tests.
TEST_F(BattleTest, TargetsTakenAtOnceAreTheOnesTheirSequenceWalks)
{
    using Res::ETarget;
    const auto [battle, heroFighter, me, rat, bat] = HeroAgainstTwo();
    const ETarget modes[] = {ETarget::Inherit,     ETarget::Self,       ETarget::Ally,
                             ETarget::Enemy,       ETarget::AllEnemies, ETarget::AllAllies,
                             ETarget::RandomEnemy, ETarget::AllParticipants, static_cast<ETarget>(37)};
    const Raid::FighterPtr targets[] = {nullptr, me, bat};
    const auto has = [](ETarget mode, ETarget bit) { return (static_cast<int>(mode) & static_cast<int>(bit)) != 0; };
    for (const bool invulnerable : {false, true}) {
        bat->IsInvulnerable(invulnerable);
        for (const ETarget mode : modes)
            for (const auto& target : targets)
                for (const bool variants : {false, true}) {
                    const bool draws = has(mode, ETarget::Random) ||
                                       (!target && has(mode, ETarget::Enemy) && !has(mode, ETarget::All));
                    if (draws && !variants)
                        continue;
                    const auto sequence = battle->EnumTargets(me, target, mode, variants);
                    const auto what = ::testing::Message() << "mode " << static_cast<int>(mode) << " target "
                                                           << (target == bat ? "bat" : target ? "me" : "none")
                                                           << " variants " << variants << " invulnerable "
                                                           << invulnerable;
                    EXPECT_EQ(battle->CollectTargets(me, target, mode, variants), sequence.ToVector()) << what;
                    EXPECT_EQ(battle->HasTargets(me, target, mode, variants), !sequence.IsEmpty()) << what;
                }
    }
    EXPECT_TRUE(rng->calls.empty());
}

// Targets taken at once, and whether there are any, follow the sequence's walk whoever asks: an
// owner of either side, with an invulnerable fighter on the owner's side or the enemy's, and with
// a fighter that left but is still listed. A random pick without variants draws, so those cases
// are left to the lazy tests.
TEST_F(BattleTest, TargetsTakenAtOnceFollowTheSequenceForAnOwnerOfEitherSide)
{
    using Res::ETarget;
    const auto [battle, heroFighter, me, rat, bat] = HeroAgainstTwo();
    const ETarget modes[] = {ETarget::Inherit,    ETarget::Self,       ETarget::Ally,
                             ETarget::Enemy,      ETarget::AllEnemies, ETarget::AllAllies,
                             ETarget::RandomAlly, ETarget::AllParticipants, static_cast<ETarget>(37)};
    const auto has = [](ETarget mode, ETarget bit) { return (static_cast<int>(mode) & static_cast<int>(bit)) != 0; };
    const char* const states[] = {"all present", "the bat invulnerable", "the rat left as well"};
    for (const char* state : states) {
        if (state == states[1])
            bat->IsInvulnerable(true);
        if (state == states[2])
            rat->Leave(Res::ELeaveKind::Escape, Raid::EKind::Rules);
        for (const auto& owner : {me, rat, bat})
            for (const ETarget mode : modes)
                for (const bool variants : {false, true}) {
                    const bool draws = has(mode, ETarget::Random) ||
                                       ((has(mode, ETarget::Enemy) || has(mode, ETarget::Ally)) && !has(mode, ETarget::All));
                    if (draws && !variants)
                        continue;
                    const auto walked = battle->EnumTargets(owner, nullptr, mode, variants).ToVector();
                    const auto what = ::testing::Message()
                                      << state << ", owner " << (owner == me ? "me" : owner == rat ? "rat" : "bat")
                                      << ", mode " << static_cast<int>(mode) << ", variants " << variants;
                    EXPECT_EQ(battle->CollectTargets(owner, nullptr, mode, variants), walked) << what;
                    EXPECT_EQ(battle->HasTargets(owner, nullptr, mode, variants), !walked.empty()) << what;
                }
    }
    EXPECT_TRUE(rng->calls.empty());
}

// The creatures in side order, the hero left out; a list given to be filled loses what it held,
// so a caller that keeps one from step to step reads only the battle's current creatures.
TEST_F(BattleTest, TheCreatureListNamesTheCreaturesAloneAndRefillsAGivenList)
{
    const auto [battle, heroFighter, me, rat, bat] = HeroAgainstTwo();
    const auto addresses = [](const std::vector<std::shared_ptr<Raid::CreatureFighter>>& list) {
        std::vector<const Raid::Fighter*> out;
        for (const auto& creature : list)
            out.push_back(creature.get());
        return out;
    };
    const std::vector<const Raid::Fighter*> expected = {rat.get(), bat.get()};
    EXPECT_EQ(addresses(battle->CreatureFighters()), expected);

    std::vector<std::shared_ptr<Raid::CreatureFighter>> kept = {Creature(nullptr), Creature(nullptr), Creature(nullptr)};
    battle->CreatureFighters(kept);
    EXPECT_EQ(addresses(kept), expected);
    battle->CreatureFighters(kept);
    EXPECT_EQ(addresses(kept), expected) << "a second fill does not append";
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

// Target sequences read the sides when they are enumerated, and a random pick draws only when
// the enumeration reaches it.
TEST_F(BattleTest, TargetSequencesAreLazy)
{
    using Res::ETarget;
    const auto [battle, heroFighter, me, rat, bat] = HeroAgainstTwo();

    const auto random = battle->EnumTargets(me, nullptr, ETarget::RandomEnemy, false);
    const auto everybody = battle->EnumTargets(me, nullptr, ETarget::AllEnemies, false);
    EXPECT_TRUE(rng->calls.empty()) << "nothing drawn before the enumeration";
    const auto late = Creature(nullptr);
    battle->JoinFighter(1, late);
    EXPECT_EQ(everybody.ToVector(), (std::vector<Raid::FighterPtr>{rat, bat, late})) << "a newcomer of after the call";

    rng->raw.push_back(4); // 4 modulo the three members: the bat
    auto picks = random.Enumerate();
    EXPECT_TRUE(rng->calls.empty());
    ASSERT_TRUE(picks.MoveNext());
    EXPECT_EQ(picks.Current(), bat);
    EXPECT_EQ(rng->calls, std::vector<std::string>{"Next()"});
    EXPECT_FALSE(picks.MoveNext());
    EXPECT_EQ(rng->calls.size(), 1u) << "one pick, one draw";
}

// Picks drawn for targets taken at once, or for the question whether there are any, are the
// sequence's: the same fighters from the same draws, and no draw past the first found fighter.
TEST_F(BattleTest, TargetsTakenAtOnceDrawWhatTheSequenceDraws)
{
    using Res::ETarget;
    const auto [battle, heroFighter, me, rat, bat] = HeroAgainstTwo();
    struct Case {
        const char* what;
        Raid::FighterPtr owner;
        ETarget mode;
    };
    const std::vector<Case> cases = {
        {"a random enemy", me, ETarget::RandomEnemy},
        {"an enemy without a chosen one", me, ETarget::Enemy},
        {"a random enemy, then the owner", me, static_cast<ETarget>(73)},
        {"random from both sides", me, static_cast<ETarget>(76)},
        {"the rat's only ally", rat, ETarget::RandomAlly},
        {"the rat's only enemy, then either of its side", rat, static_cast<ETarget>(77)},
    };
    const auto reset = [this] {
        rng->raw = {3, 1};
        rng->calls.clear();
    };
    for (const auto& c : cases) {
        reset();
        const auto walked = battle->EnumTargets(c.owner, nullptr, c.mode, false).ToVector();
        const auto walkDraws = rng->calls;
        reset();
        bool firstFound = false;
        {
            auto steps = battle->EnumTargets(c.owner, nullptr, c.mode, false).Enumerate();
            firstFound = steps.MoveNext();
        }
        const auto firstDraws = rng->calls;
        reset();
        EXPECT_EQ(battle->CollectTargets(c.owner, nullptr, c.mode, false), walked) << c.what;
        EXPECT_EQ(rng->calls, walkDraws) << c.what;
        reset();
        EXPECT_EQ(battle->HasTargets(c.owner, nullptr, c.mode, false), firstFound) << c.what;
        EXPECT_EQ(rng->calls, firstDraws) << c.what;
    }
}

// A side in an All mode is read at each step: a fighter that leaves before the walk reaches it is
// passed by, and the owner's side follows in the same walk.
TEST_F(BattleTest, AnAllModeWalkReadsItsSideAtEachStep)
{
    using Res::ETarget;
    const auto [battle, heroFighter, me, rat, bat] = HeroAgainstTwo();
    auto walk = battle->EnumTargets(me, nullptr, ETarget::AllParticipants, false).Enumerate();
    ASSERT_TRUE(walk.MoveNext());
    EXPECT_EQ(walk.Current(), rat);
    bat->SetFlag(Raid::EFighterFlag::IsLeaved, true);
    ASSERT_TRUE(walk.MoveNext());
    EXPECT_EQ(walk.Current(), me) << "the bat left before the walk reached it";
    EXPECT_FALSE(walk.MoveNext());
    EXPECT_FALSE(walk.MoveNext()) << "an ended walk stays ended";
}

TEST_F(BattleTest, AnItemAppliesIndirectlyToItsOnlyCandidateOrBySpreadingOrChance)
{
    using Res::ETarget;
    const auto [battle, heroFighter, me, rat, bat] = HeroAgainstTwo();
    struct Case {
        const char* what;
        ETarget mode;
        bool applies;
        Raid::FighterPtr target;
    };
    const std::vector<Case> cases = {
        {"one enemy of two", ETarget::Enemy, false, nullptr},
        {"a random enemy: every candidate, no draw", ETarget::RandomEnemy, true, rat},
        {"all enemies", ETarget::AllEnemies, true, rat},
        {"the owner", ETarget::Self, true, me},
        {"no ally but the owner", ETarget::AllAllies, false, nullptr},
        {"nothing", ETarget::Inherit, false, nullptr},
    };
    for (const auto& c : cases) {
        Raid::FighterPtr target = bat;
        EXPECT_EQ(battle->CanApplyItemIndirectly(me, c.mode, target), c.applies) << c.what;
        EXPECT_EQ(target, c.target) << c.what;
    }
    bat->IsInvulnerable(true);
    Raid::FighterPtr target;
    EXPECT_TRUE(battle->CanApplyItemIndirectly(me, ETarget::Enemy, target)) << "the only enemy open to a hit";
    EXPECT_EQ(target, rat);
    const auto card = Raid::BattleCard::Create(world(), nullptr, Data(), heroFighter, scene.battle);
    EXPECT_FALSE(battle->CanApplyCardIndirectly(me, *card, target)) << "a card of no target mode";
    EXPECT_EQ(target, nullptr);
    EXPECT_TRUE(rng->calls.empty());
}

TEST_F(BattleTest, OnlyACardInTheHandOfAPlayerWhoseTurnGoesOnIsUpgraded)
{
    std::shared_ptr<Raid::PlayerFighter> heroFighter;
    const auto battle = WithHero(heroFighter);
    battle->JoinFighter(1, Creature(nullptr));
    battle->StartBattle();
    battle->CheckStatus(); // the hero's turn
    auto data = Data();
    const auto inHand = heroFighter->SpawnCard(data, 0, Res::EDestination::Active, nullptr, false, false);
    const auto loose = Raid::BattleCard::Create(world(), nullptr, data, heroFighter, scene.battle);
    ASSERT_TRUE(heroFighter->HaveCard(*inHand));
    ASSERT_FALSE(heroFighter->IsTurnEnded());
    const std::uint32_t id = heroFighter->PlayerId();
    EXPECT_FALSE(battle->OnUpgradeCard(id + 1, inHand, true)) << "nobody of that id";
    EXPECT_FALSE(battle->OnUpgradeCard(id, loose, true)) << "not held";
    EXPECT_EQ(loose->Upgrade(), 0);
    EXPECT_TRUE(battle->OnUpgradeCard(id, inHand, true));
    EXPECT_EQ(inHand->Upgrade(), 1);
    heroFighter->IsTurnEnded(true);
    EXPECT_FALSE(battle->OnUpgradeCard(id, inHand, true)) << "after the player's turn";
}

// A room with an encounter buff drops silver only; elsewhere every category passes but cards,
// which stop once a battle in the last level leaves no encounter to play them in.
TEST_F(BattleTest, TheLootFilterLetsOnlySilverOutOfARoomWithAnEncounterBuffAndNoCardsAtTheEnd)
{
    {
        // The player's level is the dungeon's only one (depth 0 of a dungeon one level deep).
        player = scene.MakePlayer(RaidWorld::HeroCreation(hero, "end", 20));
        const auto cards = Sys::MakeShared<Res::CardsDropOptions>();
        const auto fight = Tidewell::MakeObject<Raid::Location>(world(), 1);
        const auto ahead = Tidewell::MakeObject<Raid::Location>(world(), 2);
        const auto level = Tidewell::MakeObject<Raid::Level>(world(), Sys::Array<Raid::LocationPtr>{fight, ahead});
        player->Level(level);
        player->SetLocation(fight);
        EXPECT_TRUE(Raid::Battle::FilterLootCategory(cards.get(), *player)) << "no battle in the room";
        fight->AddActivity(NewBattle());
        EXPECT_FALSE(Raid::Battle::FilterLootCategory(cards.get(), *player)) << "no encounter left";
        ahead->AddContent(Tidewell::MakeObject<Raid::Encounter>(world(), Raid::EncounterInfo{}, Sys::Array<Res::CreatureInfo>{}));
        EXPECT_TRUE(Raid::Battle::FilterLootCategory(cards.get(), *player)) << "an encounter not visited yet";
    }

    player = scene.MakePlayer(RaidWorld::HeroCreation(hero, "uid", 20));
    const auto cards = Sys::MakeShared<Res::CardsDropOptions>();
    const auto silver = Sys::MakeShared<Res::SilverDropOptions>();
    for (const Res::CategoryDropOptions* options : {static_cast<const Res::CategoryDropOptions*>(nullptr),
                                                    static_cast<const Res::CategoryDropOptions*>(cards.get()),
                                                    static_cast<const Res::CategoryDropOptions*>(silver.get())})
        EXPECT_TRUE(Raid::Battle::FilterLootCategory(options, *player)) << "outside any room";

    const auto room = Tidewell::MakeObject<Raid::Location>(world(), 1);
    room->AddContent(Tidewell::MakeObject<Raid::TypedLocationObject>(world(), Res::ELocation::EncounterBuff));
    player->SetLocation(room);
    EXPECT_FALSE(Raid::Battle::FilterLootCategory(nullptr, *player)) << "a missing category";
    EXPECT_FALSE(Raid::Battle::FilterLootCategory(cards.get(), *player));
    EXPECT_TRUE(Raid::Battle::FilterLootCategory(silver.get(), *player));
}

} // namespace FighterTest
