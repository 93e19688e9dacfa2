// What the creature ability scripts do, on a small battle: a real hero with a deck, a real creature
// with its data, an ability double as the tool, and the battle and environment doubles recording
// the damage, stat changes and new fighters the scripts ask for.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../Battle/PlayerFighterFixture.h"
#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Raid/Logic/Scripts/Abilities/AbilityScripts.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"

namespace AbilityEffectsTest {

using namespace FighterTest;
namespace Ab = Raid::Scripts::Abilities;
using Res::EDeck;
using Res::ETarget;

class AbilityBench : public HeroFixture {
protected:
    AbilityBench()
    {
        victim = Hero(2);
        creatureData = scene.Item<Res::Creature>("Rat");
        creature = Creature(creatureData, 17);
        victim->Join(0, 0);
        creature->Join(1, 0);
        creature->Initialize(scene.battle); // its context: "owner." of the formulas
        battle = scene.MakeBattle({victim, creature});
        ability = scene.Make<RaidDoubles::BattleAbility>();
        ability->fighter = creature;
        ability->context = Sys::MakeShared<Raid::ApplyAbilityContext>(ability); // as the ability builds it
    }

    std::unique_ptr<Raid::AbilityWrapper> Wrap(std::shared_ptr<Raid::AbilityScript> script)
    {
        return std::make_unique<Raid::AbilityWrapper>(scene.battle, std::move(script), ability);
    }
    // One application of the entry as the ability drives it; its apply count.
    std::int32_t Play(Raid::AbilityWrapper& wrapper, std::vector<FighterPtr> targets)
    {
        const std::int32_t count = wrapper.StartApply(ability->context, std::move(targets));
        for (std::int32_t i = 0; i < count; ++i)
            wrapper.Apply();
        wrapper.FinishApply();
        return count;
    }
    template <class S>
    std::int32_t Run(std::shared_ptr<S> script, std::vector<FighterPtr> targets)
    {
        return Play(*Wrap(std::move(script)), std::move(targets));
    }
    std::shared_ptr<Res::Creature> Minion(const std::string& name, const std::string& health = "5")
    {
        auto data = scene.Item<Res::Creature>(name);
        data->HealthMin = health;
        data->HealthMax = health;
        return data;
    }
    // The creatures the scripts added to the battle, as (side, data name, health).
    std::vector<std::string> Added() const
    {
        std::vector<std::string> added;
        for (const auto& [side, fighter] : battle->added) {
            const auto made = std::dynamic_pointer_cast<Raid::CreatureFighter>(fighter);
            added.push_back(std::to_string(side) + ":" + (made && made->Data() ? made->Data()->Name() : "?") + ":" +
                            std::to_string(fighter->Health()));
        }
        return added;
    }

    std::shared_ptr<Raid::PlayerFighter> victim;
    std::shared_ptr<Res::Creature> creatureData;
    std::shared_ptr<Raid::CreatureFighter> creature;
    std::shared_ptr<RaidDoubles::Battle> battle;
    std::shared_ptr<RaidDoubles::BattleAbility> ability;
};

std::shared_ptr<Ab::BaseStrike> Strike(const std::string& damage, const std::string& count, ETarget mode)
{
    auto strike = Sys::MakeShared<Ab::BaseStrike>();
    strike->Damage = damage;
    strike->Count = count;
    strike->DamageTarget = mode;
    return strike;
}

TEST_F(AbilityBench, StrikesHitTheirCountWithOneDamageAndPickRandomTargetsAnewEachHit)
{
    const struct {
        ETarget mode;
        std::size_t enumerations;
    } cases[] = {{ETarget::Inherit, 0}, {ETarget::RandomEnemy, 3}};
    for (const auto& c : cases) {
        scene.env->damages.clear();
        battle->enumCalls.clear();
        battle->targets = {victim};
        EXPECT_EQ(Run(Strike("4", "3", c.mode), {victim}), 3);
        ASSERT_EQ(scene.env->damages.size(), 3u);
        for (const auto& hit : scene.env->damages) {
            EXPECT_EQ(hit.amount, 4);
            EXPECT_EQ(hit.targets, (std::vector<WorldObjectPtr>{victim}));
            EXPECT_EQ(hit.attacker, creature);
            EXPECT_EQ(hit.weapon, ability);
            EXPECT_EQ(hit.modify, Raid::EDamageModifier::Standard);
        }
        ASSERT_EQ(battle->enumCalls.size(), c.enumerations);
        for (const auto& call : battle->enumCalls)
            EXPECT_EQ(call.mode, ETarget::RandomEnemy);
    }
}

TEST_F(AbilityBench, WoundingAndDrainingHitsDependOnTheDamageThatPassedBlock)
{
    const struct {
        std::int32_t passed;
        std::size_t cardsAdded; // PainfulStab
        std::int32_t healed;    // Suck
    } cases[] = {{0, 0, 0}, {3, 1, 3}};
    const auto wound = scene.Item<Res::Card>("Wound");
    for (const auto& c : cases) {
        scene.env->totals.Passed = c.passed;
        scene.env->stats.clear();
        battle->targets = {creature}; // Self
        const std::size_t before = victim->Discarded().size();
        auto stab = Sys::MakeShared<Ab::PainfulStab>();
        stab->Damage = "6";
        stab->Card = wound;
        stab->DamageTarget = ETarget::AllEnemies; // not used: the entry's targets are hit
        Run(stab, {victim});
        ASSERT_EQ(victim->Discarded().size(), before + c.cardsAdded);
        if (c.cardsAdded) {
            EXPECT_EQ(victim->Discarded().back()->Data(), wound);
        }
        EXPECT_TRUE(battle->enumCalls.empty());

        auto suck = Sys::MakeShared<Ab::Suck>();
        suck->Damage = "6";
        Run(suck, {victim});
        ASSERT_EQ(scene.env->stats.size(), 1u);
        EXPECT_EQ(scene.env->stats[0].stat, Res::EStat::Health);
        EXPECT_EQ(scene.env->stats[0].amount, c.healed);
        EXPECT_EQ(scene.env->stats[0].targets, (std::vector<WorldObjectPtr>{creature}));
        battle->enumCalls.clear();
    }
}

TEST_F(AbilityBench, ConstantStrikesOfOneCreatureShareTheFirstEntrysDamageAndCount)
{
    auto first = Sys::MakeShared<Ab::ConstantStrike>();
    first->Damage = "7";
    first->Count = "2";
    auto second = Sys::MakeShared<Ab::ConstantStrike>();
    second->Damage = "50";
    auto a = Wrap(first);
    auto b = Wrap(second);
    EXPECT_EQ(Play(*a, {victim}), 2);
    EXPECT_EQ(Play(*b, {victim}), 2);
    ASSERT_EQ(scene.env->damages.size(), 4u);
    for (const auto& hit : scene.env->damages)
        EXPECT_EQ(hit.amount, 7);
}

TEST_F(AbilityBench, StatAndVariableScriptsChangeWhatTheyName)
{
    auto stats = Sys::MakeShared<Ab::StatChanger>();
    stats->Stat = Res::EStat::Block;
    stats->StatValue = "5";
    Run(stats, {victim});
    auto strikeStat = Sys::MakeShared<Ab::BaseStrikeAndChangeStat>();
    strikeStat->Damage = "1";
    strikeStat->Stat = Res::EStat::Mana;
    strikeStat->StatValue = "-1";
    Run(strikeStat, {victim});
    ASSERT_EQ(scene.env->stats.size(), 2u);
    EXPECT_EQ(scene.env->stats[0].stat, Res::EStat::Block);
    EXPECT_EQ(scene.env->stats[0].amount, 5);
    EXPECT_EQ(scene.env->stats[1].stat, Res::EStat::Mana);
    EXPECT_EQ(scene.env->stats[1].amount, -1);
    EXPECT_EQ(scene.env->damages.size(), 1u);

    auto setVar = Sys::MakeShared<Ab::SetVar>();
    setVar->VarName = "owner.rage";
    setVar->VarValue = "2+3";
    Run(setVar, {victim});
    Sys::Box rage;
    ASSERT_TRUE(creature->Get("rage", rage));
    EXPECT_EQ(rage.Get<std::int32_t>(), 5);

    scene.env->stats.clear();
    scene.env->damages.clear();
    Run(Sys::MakeShared<Ab::Skip>(), {victim});
    EXPECT_TRUE(scene.env->stats.empty());
    EXPECT_TRUE(scene.env->damages.empty());
}

TEST_F(AbilityBench, ABuffStarterAppliesItsBuffAssetToItsTargets)
{
    auto buff = Sys::MakeShared<Ab::BuffStarter>();
    buff->Buff = scene.Item<Res::Buff>("Poison");
    buff->BuffValue = "3";
    Run(buff, {victim});
    ASSERT_EQ(BuffsOf(*victim).applied.size(), 1u);
    EXPECT_EQ(BuffsOf(*victim).applied[0].first, buff->Buff);
    EXPECT_EQ(BuffsOf(*victim).applied[0].second, 3);
}

TEST_F(AbilityBench, UpgradeCardsRaisesTheNamedCardInTheChosenPilesOnly)
{
    using Res::EDeckFlags;
    const struct {
        EDeckFlags decks;
        std::int32_t upgraded;
    } cases[] = {{EDeckFlags::Drawable, 1}, {EDeckFlags::Exhausted, 0},
                 {static_cast<EDeckFlags>(static_cast<std::int32_t>(EDeckFlags::Drawable) |
                                          static_cast<std::int32_t>(EDeckFlags::Discarded)),
                  2}};
    for (const auto& c : cases) {
        auto hero = Hero(3);
        const auto data = hero->Drawable()[0]->Data();
        Of(hero->Drawable()[1]).data = data;
        hero->MoveCard(hero->Drawable()[1], EDeck::Discarded, Res::EAddType::Tail, nullptr, nullptr);
        auto upgrade = Sys::MakeShared<Ab::UpgradeCards>();
        upgrade->Card = data;
        upgrade->Decks = c.decks;
        Run(upgrade, {creature, hero});
        std::int32_t upgraded = 0;
        for (const auto* pile : {&hero->Drawable(), &hero->Discarded()})
            for (const auto& card : *pile)
                upgraded += card->Upgrade();
        EXPECT_EQ(upgraded, c.upgraded) << static_cast<int>(c.decks);
    }
}

TEST_F(AbilityBench, SplitGivesBothHalvesTheCurrentHealthOnTheSameSide)
{
    auto split = Sys::MakeShared<Ab::Split>();
    split->Creature1 = Minion("Left");
    split->Creature2 = Minion("Right");
    Run(split, {victim});
    const std::string side = std::to_string(creature->Side());
    EXPECT_EQ(Added(), (std::vector<std::string>{side + ":Left:17", side + ":Right:17"}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "Leave"), 1);
}

TEST_F(AbilityBench, SpawnRandomMinionsDrawsBelowItsAmountAndNeverLoopsOnEmptyEntries)
{
    const struct {
        const char* name;
        std::vector<const char*> minions; // "" for an empty entry
        std::string amount;
        std::deque<std::int32_t> draws;
        std::vector<std::string> added;
        std::size_t drawsMade;
    } cases[] = {
        {"amount 0 spawns index 0 without a draw", {"A", "B"}, "0", {}, {"A"}, 0},
        {"an empty entry is drawn again", {"", "B", "C"}, "2", {0, 1, 3}, {"B", "B"}, 3},
        {"every reachable entry empty", {"", "", "C"}, "2", {}, {}, 0},
        {"an index past the end stops", {"A", "B"}, "3", {1, 2}, {"B"}, 2},
    };
    for (const auto& c : cases) {
        creatureData->Minions = Sys::Array<std::shared_ptr<Res::Creature>>(c.minions.size());
        for (std::size_t i = 0; i < c.minions.size(); ++i)
            if (*c.minions[i])
                creatureData->Minions[i] = Minion(c.minions[i]);
        battle->added.clear();
        rng->raw = c.draws;
        rng->calls.clear();
        auto spawn = Sys::MakeShared<Ab::SpawnRandomMinions>();
        spawn->Amount = c.amount;
        Run(spawn, {victim});
        std::vector<std::string> expected;
        for (const auto& name : c.added)
            expected.push_back(std::to_string(creature->Side()) + ":" + name + ":5");
        EXPECT_EQ(Added(), expected) << c.name;
        EXPECT_EQ(rng->calls.size(), c.drawsMade) << c.name;
    }
}

TEST_F(AbilityBench, MinionsCardsAndAlliesFollowTheCreaturesData)
{
    creatureData->Minions = Sys::Array<std::shared_ptr<Res::Creature>>{Minion("A", "4"), nullptr, Minion("B", "6")};
    creatureData->Minions[0]->HealthMax = "9"; // not rolled: both formulas are HealthMin
    rng->calls.clear();
    Run(Sys::MakeShared<Ab::SpawnAllMinions>(), {victim});
    EXPECT_EQ(Added(), (std::vector<std::string>{"1:A:4", "1:B:6"}));
    EXPECT_TRUE(rng->calls.empty());

    // Only the allies made from the named data change.
    const auto kin = Creature(creatureData, 3);
    const auto stranger = Creature(Minion("Stranger"), 3);
    battle->targets = {creature, stranger, kin};
    auto allies = Sys::MakeShared<Ab::CreatureStatChanger>();
    allies->Stat = Res::EStat::Block;
    allies->StatValue = "2";
    allies->Creature = creatureData;
    Run(allies, {victim});
    ASSERT_EQ(scene.env->stats.size(), 2u);
    EXPECT_EQ(scene.env->stats[0].targets, (std::vector<WorldObjectPtr>{creature}));
    EXPECT_EQ(scene.env->stats[1].targets, (std::vector<WorldObjectPtr>{kin}));
    EXPECT_EQ(battle->enumCalls.back().mode, ETarget::AllAllies);

    auto shuffle = Sys::MakeShared<Ab::ShuffleCards>();
    shuffle->ShuffleCard = scene.Item<Res::Card>("Slime");
    shuffle->ShuffleDest = Res::EDestination::Discard;
    shuffle->ShuffleAmount = "2";
    shuffle->ShuffleUpgrade = "1";
    Run(shuffle, {victim});
    ASSERT_EQ(victim->Discarded().size(), 2u);
    for (const auto& card : victim->Discarded()) {
        EXPECT_EQ(card->Data(), shuffle->ShuffleCard);
        EXPECT_EQ(card->Upgrade(), 1);
    }
}

TEST_F(AbilityBench, AwakeningAndExplodeActOnTheCreatureItself)
{
    creature->IsInvulnerable(true);
    auto wake = Sys::MakeShared<Ab::Awakening>();
    wake->PercentToHeal = "50";
    wake->UnawakenedBuff = scene.Item<Res::Buff>("Asleep");
    BuffsOf(*creature).Put(Res::EBuff::None, 1);
    BuffsOf(*creature).items[Res::EBuff::None]->data = wake->UnawakenedBuff;
    Run(wake, {victim});
    EXPECT_FALSE(creature->IsInvulnerable());
    ASSERT_EQ(scene.env->stats.size(), 1u);
    EXPECT_EQ(scene.env->stats[0].amount, 8); // 17 / 100 * 50 = 8.5, truncated
    EXPECT_TRUE(BuffsOf(*creature).items.empty()) << "the dormant buff ends";

    auto explode = Sys::MakeShared<Ab::Explode>();
    explode->ExplodeBuff = scene.Item<Res::Buff>("Fuse");
    Run(explode, {victim}); // without its buff: nothing
    EXPECT_EQ(std::count(events.begin(), events.end(), "Death"), 0);
    BuffsOf(*creature).Put(Res::EBuff::None, 1);
    BuffsOf(*creature).items[Res::EBuff::None]->data = explode->ExplodeBuff;
    Run(explode, {victim});
    EXPECT_EQ(std::count(events.begin(), events.end(), "Death"), 1);
}

// Base buffs are looked up in the raid's data, filed when the scene is made: a scene of its own.
TEST(AbilityBaseBuffs, BaseBuffScriptsApplyTheFiledBuffWithTheEntrysValue)
{
    auto root = RaidDoubles::NewDataRoot();
    auto weak = RaidTest::Asset<Res::BaseBuff>("Weakness");
    weak->SetGuid(Sys::Guid::NewGuid());
    weak->Type = Res::EBuff::Weak;
    root->BaseBuffs = Sys::Array<std::shared_ptr<Res::BaseBuff>>{weak};
    RaidDoubles::Scene scene(root);
    const auto rat = scene.MakeFighter(1);
    const auto hero = scene.MakeFighter(0);
    scene.MakeBattle({hero, rat});
    const auto ability = scene.Make<RaidDoubles::BattleAbility>();
    ability->fighter = rat;
    ability->context = Sys::MakeShared<Raid::ApplyAbilityContext>(ability);

    auto buff = Sys::MakeShared<Ab::BaseBuffStarter>();
    buff->Buff = Res::EBuff::Weak;
    buff->BuffValue = "2";
    auto both = Sys::MakeShared<Ab::BaseBuffAndChangeStat>();
    both->Buff = Res::EBuff::Weak;
    both->BuffValue = "1";
    both->Stat = Res::EStat::Block;
    both->StatValue = "3";
    auto strike = Sys::MakeShared<Ab::BaseStrikeAndBaseBuff>();
    strike->Damage = "4";
    strike->Buff = Res::EBuff::Weak;
    strike->BuffValue = "5";
    const std::vector<std::shared_ptr<Raid::AbilityScript>> scripts{buff, both, strike};
    for (const auto& script : scripts) {
        Raid::AbilityWrapper wrapper(scene.battle, script, ability);
        const std::int32_t count = wrapper.StartApply(ability->context, {hero});
        for (std::int32_t i = 0; i < count; ++i)
            wrapper.Apply();
        wrapper.FinishApply();
    }
    ASSERT_EQ(hero->applied.size(), 3u);
    const std::int32_t values[] = {2, 1, 5};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(hero->applied[i].data, weak);
        EXPECT_EQ(hero->applied[i].source, rat);
        EXPECT_EQ(hero->applied[i].tool, ability);
        EXPECT_EQ(hero->applied[i].valueBase.Get<std::int32_t>(), values[i]);
    }
    ASSERT_EQ(scene.env->stats.size(), 1u);
    EXPECT_EQ(scene.env->stats[0].amount, 3);
    ASSERT_EQ(scene.env->damages.size(), 1u);
    EXPECT_EQ(scene.env->damages[0].amount, 4);
}

// ---- Stasis ----

class StasisBench : public AbilityBench {
protected:
    StasisBench()
    {
        // Draw pile: two commons; discard pile: five cards, the third the rarest.
        for (std::size_t i = 0; i < 5; ++i) {
            auto card = victim->SpawnCard(Data(), 0, Res::EDestination::Discard, nullptr, false, false);
            Of(card).data->Rarity = static_cast<Common::Resources::ERarity>(i == 2 ? 3 : 1);
        }
        stasis = Sys::MakeShared<Ab::Stasis>();
        stasis->Amount = "3";
        stasis->CardStealTarget = scene.Item<Res::Buff>("Robbed");
        stasis->CardStealOwner = scene.Item<Res::Buff>("Hoard");
    }

    std::shared_ptr<Ab::Stasis> stasis;
};

TEST_F(StasisBench, TakesTheDrawPileThenTheRarestDiscardAndMarksBothSides)
{
    const auto drawn = victim->Drawable();
    const auto rarest = victim->Discarded()[2];
    auto wrapper = Wrap(stasis);
    Play(*wrapper, {victim});
    const Raid::PlayerFighter::Pile expected{drawn[0], drawn[1], rarest};
    EXPECT_EQ(victim->InStasis(), expected);
    EXPECT_EQ(stasis->CardsInStasis(), expected);
    EXPECT_TRUE(victim->Drawable().empty());
    EXPECT_EQ(victim->Discarded().size(), 4u);
    const std::pair<Raid::Fighter*, std::shared_ptr<Res::Buff>> marks[] = {
        {victim.get(), stasis->CardStealTarget}, {creature.get(), stasis->CardStealOwner}};
    for (const auto& [fighter, mark] : marks) {
        const auto& applied = BuffsOf(*fighter).applied;
        ASSERT_EQ(applied.size(), 3u);
        for (const auto& [data, value] : applied) {
            EXPECT_EQ(data, mark);
            EXPECT_EQ(value, 1);
        }
    }
}

TEST_F(StasisBench, ThePlayerWhoKillsTheCreatureGetsTheCardsBackOnItsDrawPile)
{
    auto wrapper = Wrap(stasis);
    Play(*wrapper, {victim});
    const auto taken = victim->InStasis();
    BuffsOf(*victim).Put(Res::EBuff::None, 5);
    BuffsOf(*victim).items[Res::EBuff::None]->data = stasis->CardStealTarget;

    // A death without a player fighter as attacker leaves them where they are.
    auto byRules = Sys::MakeShared<Raid::DeathEvent>(creature);
    world().SendEvent(byRules);
    EXPECT_EQ(victim->InStasis(), taken);

    auto byHero = Sys::MakeShared<Raid::DeathEvent>(creature);
    byHero->Attacker = victim;
    world().SendEvent(byHero);
    EXPECT_TRUE(victim->InStasis().empty());
    EXPECT_EQ(victim->Drawable(), taken);
    EXPECT_TRUE(stasis->CardsInStasis().empty());
    EXPECT_EQ(BuffsOf(*victim).items[Res::EBuff::None]->value, 2);
}

} // namespace AbilityEffectsTest
