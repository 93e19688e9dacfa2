// The damage, buff and death relics on battle doubles: what each does for the hits, stat changes,
// buff toggles and deaths of a battle.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Battle/Side.h"
#include "Raid/Logic/Scripts/Relics/DamageRelics.h"
#include "Raid/Logic/Scripts/Relics/RelicFixture.h"

namespace RelicsTest {
namespace {

using Raid::WorldObjectPtr;

// Events of a battle as one line each, with the trace they leave.
struct Happenings {
    explicit Happenings(Fixture& fixture) : f(fixture) {}

    // Makes a new battle card on each call, and its fighter is the hero even when a step names the
    // rat as the attacker.
    std::shared_ptr<RaidDoubles::BattleCard> Card(Res::ECardType type)
    {
        auto data = f.scene.Item<Res::Card>("Card" + std::to_string(static_cast<int>(type)));
        data->Type = type;
        auto card = f.scene.Make<RaidDoubles::BattleCard>();
        card->fighter = f.hero;
        card->data = data;
        return card;
    }
    // Leaves the buff's `fighter` unset; a test whose relic needs the bearer sets it itself, as
    // the EmberCore one does.
    std::shared_ptr<RaidDoubles::BattleBuff> Buff(const std::shared_ptr<Res::Buff>& data, std::int32_t value)
    {
        auto buff = f.scene.Make<RaidDoubles::BattleBuff>();
        buff->data = data;
        buff->value = value;
        return buff;
    }

    // `blocked` is a part of `actual`, not an addition to it: 5 with 2 blocked lets 3 through, and
    // 3 with 3 blocked lets nothing through.
    std::string Hit(const WorldObjectPtr& target, const WorldObjectPtr& attacker, const WorldObjectPtr& weapon,
                    std::int32_t actual, std::int32_t blocked = 0)
    {
        Raid::DamageInfo damage;
        damage.Victim = target;
        damage.Actual = actual;
        damage.Blocked = blocked;
        f.Post(Sys::MakeShared<Raid::DamageAppliedEvent>(target, attacker, weapon, damage));
        return f.Trace();
    }
    // Fills in `Change` but not `Value`, and does not touch the fighter's own stat. A test whose
    // relic reads the fighter's health sets that first.
    std::string Stat(const WorldObjectPtr& target, Res::EStat type, std::int32_t change, const WorldObjectPtr& source,
                     const WorldObjectPtr& weapon)
    {
        auto evt = Sys::MakeShared<Raid::StatChangedEvent>(target);
        evt->Type = type;
        evt->Change = change;
        evt->Source = source;
        evt->Weapon = weapon;
        f.Post(evt);
        return f.Trace();
    }
    // `tool` is what brought the buff about. Passing the relic itself lets a test check that the
    // relic ignores its own effect.
    std::string Toggle(const WorldObjectPtr& target, const std::shared_ptr<Raid::BattleBuff>& buff,
                       Raid::EBuffAction action, const WorldObjectPtr& source, const WorldObjectPtr& tool = nullptr)
    {
        auto evt = Sys::MakeShared<Raid::BuffToggledEvent>(target);
        evt->Buff = buff;
        evt->Action = action;
        evt->Source = source;
        evt->Tool = tool;
        f.Post(evt);
        return f.Trace();
    }

    Fixture& f;
    // Set by the table loop before the steps run, for steps that need the relic as the weapon of
    // an event; empty in the tests that make their own relic.
    std::shared_ptr<Raid::Relic> relic;
};

using Steps = std::function<std::vector<std::string>(Fixture&, Happenings&)>;
using A = Raid::EBuffAction;
using S = Res::EStat;
using T = Res::ECardType;

TEST(DamageRelics, EachReactsToTheHitsStatsBuffsAndDeathsOfItsBattle)
{
    // `steps` gets the fixture and the helper as arguments because the cards and buffs it uses can
    // be made only once the case's fixture exists.
    struct Case {
        const char* script;
        std::function<Vars(Fixture&)> vars;
        Steps steps;
        std::vector<std::string> traces;
    };
    const Case cases[] = {
        // Once per enemy an attack card hits; not for skills, not for hits on the owner.
        {"BackFire", [](Fixture&) { return Vars{F("Damage", "2")}; },
         [](Fixture& f, Happenings& h) {
             return std::vector<std::string>{h.Hit(f.rat, f.hero, h.Card(T::Attack), 5),
                                             h.Hit(f.rat, f.hero, h.Card(T::Skill), 5),
                                             h.Hit(f.hero, f.rat, h.Card(T::Attack), 5)};
         },
         {"hit(hero)2", "", ""}},
        {"BlackMirror", [](Fixture&) { return Vars{F("ProbabilityPercent", "100")}; },
         [](Fixture& f, Happenings& h) {
             // The kind is set by hand since it decides the outcome: the debuffs are copied to the
             // hero with their values, 3 and 4, while the buff `rage` is not.
             auto poison = f.Buff("Poison");
             poison->Kind = Res::EBuffKind::Debuff;
             auto rage = f.Buff("Rage");
             rage->Kind = Res::EBuffKind::Buff;
             return std::vector<std::string>{h.Toggle(f.rat, h.Buff(poison, 3), A::Applied, f.hero),
                                             h.Toggle(f.rat, h.Buff(poison, 4), A::Stacked, f.hero),
                                             h.Toggle(f.rat, h.Buff(poison, 4), A::Removed, f.hero),
                                             h.Toggle(f.rat, h.Buff(rage, 1), A::Applied, f.hero),
                                             h.Toggle(f.hero, h.Buff(poison, 1), A::Applied, f.rat)};
         },
         {"hero+Poison=3", "hero+Poison=4", "", "", ""}},
        {"BlackMirror", [](Fixture&) { return Vars{F("ProbabilityPercent", "0")}; },
         [](Fixture& f, Happenings& h) {
             // The same debuff that is copied at 100 percent, so the empty trace comes from the
             // probability alone.
             auto poison = f.Buff("Poison");
             poison->Kind = Res::EBuffKind::Debuff;
             return std::vector<std::string>{h.Toggle(f.rat, h.Buff(poison, 3), A::Applied, f.hero)};
         },
         {""}},
        // Only block the owner's own cards give it.
        {"Strain", [](Fixture&) { return Vars{F("Damage", "1")}; },
         [](Fixture& f, Happenings& h) {
             // Both conditions are taken away in turn: the second step has the rat as the source,
             // the third has no card as the weapon.
             return std::vector<std::string>{h.Stat(f.hero, S::Block, 5, f.hero, h.Card(T::Skill)),
                                             h.Stat(f.hero, S::Block, 5, f.rat, h.Card(T::Skill)),
                                             h.Stat(f.hero, S::Block, 5, f.hero, nullptr)};
         },
         {"hit(hero)1", "", ""}},
        // Applied, stacked and removed alike, when the owner made the Vulnerable.
        {"Needle",
         [](Fixture&) {
             return Vars{I("Debuff", static_cast<std::int32_t>(Res::EBuff::Weak)), F("DebuffValue", "1"),
                         I("Buff", static_cast<std::int32_t>(Res::EBuff::Strength)), F("BuffValue", "2")};
         },
         [](Fixture& f, Happenings& h) {
             auto vulnerable = f.scene.root->BaseBuffs[4];
             // The source of the toggle decides, not the bearer: the second step has the right
             // buff on the same rat but the rat as its source. The third has the right source but
             // another buff.
             return std::vector<std::string>{h.Toggle(f.rat, h.Buff(vulnerable, 1), A::Removed, f.hero),
                                             h.Toggle(f.rat, h.Buff(vulnerable, 1), A::Applied, f.rat),
                                             h.Toggle(f.rat, h.Buff(f.scene.root->BaseBuffs[1], 1), A::Applied,
                                                      f.hero)};
         },
         {"hero+Strength=2/from:relic rat+Weak=1", "", ""}},
        // Once per battle, the first attack-card hit that did something, by anyone.
        {"Whetstone", [](Fixture&) { return Vars{F("Damage", "4")}; },
         [](Fixture& f, Happenings& h) {
             // A braced list is evaluated from left to right, so the hits happen in the order
             // written, which matters for a relic that works once. The hit of 0 does not use it
             // up, the second hit does, and the third finds it spent.
             return std::vector<std::string>{h.Hit(f.rat, f.hero, h.Card(T::Attack), 0),
                                             h.Hit(f.hero, f.rat, h.Card(T::Attack), 3),
                                             h.Hit(f.rat, f.hero, h.Card(T::Attack), 3)};
         },
         {"", "act(none) hit(hero)4", ""}},
        // Only hits that pass the block.
        {"WoodenBird", [](Fixture&) { return Vars{F("DrawAmount", "1")}; },
         [](Fixture& f, Happenings& h) {
             return std::vector<std::string>{h.Hit(f.hero, f.rat, f.rat, 5, 2), h.Hit(f.hero, f.rat, f.rat, 3, 3)};
         },
         {"act(hero) draw1", ""}},
        // 50 percent of 5 is 2.5, truncated; its own extra heal and losses do not count.
        {"Viola", [](Fixture&) { return Vars{F("Value", "50")}; },
         [](Fixture& f, Happenings& h) {
             // The second step carries the relic as the weapon, the mark by which Viola knows its
             // own heal. Without that check the extra heal of 2 would count as a heal and bring
             // another of 1.
             return std::vector<std::string>{h.Stat(f.hero, S::Health, 5, f.hero, nullptr),
                                             h.Stat(f.hero, S::Health, 5, f.hero, h.relic),
                                             h.Stat(f.hero, S::Health, -5, f.hero, nullptr),
                                             h.Stat(f.hero, S::Block, 5, f.hero, nullptr)};
         },
         {"hero.1+2", "", "", ""}},
        {"CunningEvasion", [](Fixture&) { return Vars{F("Probability", "100"), F("Bonus", "2")}; },
         [](Fixture& f, Happenings& h) {
             // The last step is a change of 0, which gains no block and so earns no bonus even at
             // 100 percent.
             return std::vector<std::string>{h.Stat(f.hero, S::Block, 3, f.hero, h.Card(T::Skill)),
                                             h.Stat(f.rat, S::Block, 3, f.rat, h.Card(T::Skill)),
                                             h.Stat(f.hero, S::Block, 0, f.hero, h.Card(T::Skill))};
         },
         {"hero.4+2", "", ""}},
        // Heals show as hits of negative passed damage; not among the enemies.
        {"HealingProficiency", [](Fixture&) { return Vars{F("Amount", "1")}; },
         [](Fixture& f, Happenings& h) {
             // The extra point goes to the fighter that was healed, not to the healer: in the
             // second step the hero heals the rat and the rat gets it.
             return std::vector<std::string>{h.Hit(f.hero, f.hero, h.Card(T::Skill), -3),
                                             h.Hit(f.rat, f.hero, h.Card(T::Skill), -3),
                                             h.Hit(f.rat, f.rat, f.rat, -3), h.Hit(f.hero, f.rat, f.rat, 3)};
         },
         {"hero.1+1", "rat.1+1", "", ""}},
        {"ShieldedRetribution", [](Fixture&) { return Vars{F("Amount", "3")}; },
         [](Fixture& f, Happenings& h) {
             // The attacker takes the relic's Amount, 3, and not the 2 that were blocked. With
             // nothing blocked, or with the hero as the attacker, nothing is returned.
             return std::vector<std::string>{h.Hit(f.hero, f.rat, f.rat, 5, 2), h.Hit(f.hero, f.rat, f.rat, 5, 0),
                                             h.Hit(f.rat, f.hero, f.hero, 5, 2)};
         },
         {"hit(rat)3", "", ""}},
        {"VampiricStrikes", [](Fixture&) { return Vars{F("Amount", "2")}; },
         [](Fixture& f, Happenings& h) {
             // The steps are separate statements because the hero's health has to change between
             // the hits. At health 5 the first hit heals 2 and the fully blocked one nothing.
             f.hero->health = 5;
             auto traces = std::vector<std::string>{h.Hit(f.rat, f.hero, h.Card(T::Attack), 4),
                                                    h.Hit(f.rat, f.hero, h.Card(T::Attack), 4, 4)};
             // With no health left the hero is not healed, even by a hit that passes in full.
             f.hero->health = 0;
             traces.push_back(h.Hit(f.rat, f.hero, h.Card(T::Attack), 4));
             return traces;
         },
         {"hero.1+2", "", ""}},
        {"Mushroom", [](Fixture&) { return Vars{F("Energy", "1"), F("DrawAmount", "2")}; },
         [](Fixture& f, Happenings&) {
             f.Send<Raid::DeathEvent>(f.rat);
             // The trace is taken between the two deaths, so that the effect of the enemy's death
             // cannot be mistaken for one of the hero's.
             const std::string enemy = f.Trace();
             f.Send<Raid::DeathEvent>(f.hero);
             return std::vector<std::string>{enemy, f.Trace()};
         },
         {"hero.5+1 draw2", ""}},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case, so counters and once-per-battle states do not carry over
        // to the next relic.
        Fixture f;
        Happenings h(f);
        // Has to come before the steps run, since they read `h.relic`.
        h.relic = f.Relic(c.script, c.vars(f));
        f.StartBattle();
        f.Trace();
        EXPECT_EQ(c.steps(f, h), c.traces) << c.script;
    }
}

TEST(DamageRelics, VoodooDollAbsorbsItsAmountOfEnemyDamagePerBattle)
{
    Fixture f;
    auto doll = f.Relic("VoodooDoll", {F("Amount", "10")});
    f.StartBattle();
    // Calls the script's hook directly; it lowers `damage` in place, and what is returned is the
    // damage left for the owner.
    const auto hit = [&](std::int32_t amount, const Raid::FighterPtr& attacker) {
        Raid::Damage damage;
        damage.Amount = amount;
        doll->Script()->ModifyIncomeDamage(attacker, damage, attacker, Raid::EDamageModifier::Standard);
        return damage.Amount;
    };
    EXPECT_EQ(hit(4, f.hero), 4); // own side
    // Takes 6 of the 10 and leaves 4. The next hit of 7 uses up those 4 and lets 3 through, and
    // the last one of 2 passes whole.
    EXPECT_EQ(hit(6, f.rat), 0);
    EXPECT_EQ(hit(7, f.rat), 3);
    EXPECT_EQ(doll->Value(), 0);
    EXPECT_EQ(hit(2, f.rat), 2);
    // One act for each of the two hits that were reduced; the hit from the own side and the one
    // after the amount ran out leave none.
    EXPECT_EQ(f.Trace(), "act(none) act(none)");
}

TEST(DamageRelics, SteelTigerHoldsItsStrengthWhileHealthIsAtOrBelowTheLimit)
{
    Fixture f;
    auto tiger = f.Relic("SteelTiger", {F("Limit", "50"), F("Strength", "3")});
    f.hero->healthMax = 20;
    f.hero->health = 10; // exactly the limit
    f.StartBattle();
    EXPECT_EQ(f.Trace(), "act(hero) hero+Strength=3");
    Happenings h(f);
    // Posts the same change of 1 whether health rises or falls, so the relic can go only by the
    // fighter's current health. That has to be set before the event is posted.
    const auto health = [&](std::int32_t value) {
        f.hero->health = value;
        return h.Stat(f.hero, S::Health, 1, f.hero, nullptr);
    };
    // 9 of 20 is 45 percent, still under the limit, and the strength already held is not given
    // again. 11 of 20 is 55 percent and takes it back.
    EXPECT_EQ(health(9), "");
    EXPECT_EQ(health(11), "act(hero) hero+Strength=-3");
    EXPECT_EQ(health(12), "");
    EXPECT_EQ(health(2), "act(hero) hero+Strength=3");
    // The value is 1 while the strength is held. The end of the battle puts it back to 0, so that
    // the next battle can give the strength anew.
    EXPECT_EQ(tiger->Value(), 1);
    f.EndBattle();
    EXPECT_EQ(tiger->Value(), 0);

    // A fighter without a maximum health has no share of it: no strength, and no undefined cast.
    Fixture g;
    g.Relic("SteelTiger", {F("Limit", "50"), F("Strength", "3")});
    g.hero->healthMax = 0;
    g.StartBattle();
    EXPECT_EQ(g.Trace(), "");
}

TEST(DamageRelics, EmberCoreDoublesTheBurningSigilButNotItsOwnBonus)
{
    Fixture f;
    auto sigil = f.Buff("Sigil");
    auto core = f.Relic("EmberCore", {R("BurningSigilData", sigil), F("BurningSigilBonus", "2")});
    f.StartBattle();
    f.Trace();
    Happenings h(f);
    auto onRat = h.Buff(sigil, 1);
    // The buff's bearer, set by hand because the helper leaves it out.
    onRat->fighter = f.rat;
    // The hero applies 1 and the relic adds its bonus of 2 on top. Stacking adds nothing, nor does
    // an application whose tool is the relic, which keeps the bonus from setting itself off.
    EXPECT_EQ(h.Toggle(f.rat, onRat, A::Applied, f.hero), "act(none) rat+Sigil=2");
    EXPECT_EQ(h.Toggle(f.rat, onRat, A::Stacked, f.hero), "");
    EXPECT_EQ(h.Toggle(f.rat, onRat, A::Applied, f.hero, core), "");
    // Damage dealt by the sigil buff, passed as the weapon, is dealt once more in the same amount,
    // 4. Damage from another buff is not.
    EXPECT_EQ(h.Hit(f.rat, f.hero, onRat, 4), "act(none) act(rat) hit(rat)4");
    EXPECT_EQ(h.Hit(f.rat, f.hero, h.Buff(f.Buff("Other"), 1), 4), "");
}

TEST(DamageRelics, PoisonAttackStartsEachBattleWithNoCreatureOnItsList)
{
    Fixture f;
    auto relic = f.Relic("PoisonAttack",
                         {R("Buff", f.Buff("Poisoning")), F("BuffValue", "2"), F("Probability", "100"), F("Turns", "3")});
    f.StartBattle();
    Sys::Box value;
    // The two variables live in different places: the number of turns on the fighter, the list of
    // creatures on the relic.
    ASSERT_TRUE(f.hero->Get(Raid::Scripts::Relics::PoisonAttack::TurnsVar, value));
    EXPECT_EQ(value.Get<std::int32_t>(), 3);
    ASSERT_TRUE(relic->Get(Raid::Scripts::Relics::PoisonAttack::MonstersVar, value));
    const auto* monsters = value.TryGet<Sys::Array<Raid::FighterPtr>>();
    // `TryGet` gives a null pointer if the box holds another type, so this must stop the test
    // before the list is read.
    ASSERT_NE(monsters, nullptr);
    EXPECT_EQ(monsters->size(), 0u);
    // A hit by a fighter that is no creature, with no ability, poisons nothing.
    Happenings h(f);
    // With a probability of 100 the empty trace cannot be a matter of chance.
    EXPECT_EQ(h.Hit(f.hero, f.rat, f.rat, 5), "");
}

} // namespace
} // namespace RelicsTest

namespace RelicsTest {
namespace {

// Gives the relic through the player, so that it is among the player's relics. The tests below
// need that: one checks that the pendant leaves the list, the other carries a relic through two
// battles.
std::shared_ptr<Raid::Relic> Obtained(Fixture& f, const std::string& script, const Vars& vars)
{
    auto data = f.scene.Item<Res::Relic>(script, script);
    // The array gets its full size here because the loop assigns by index and does not append.
    data->Variables = std::make_shared<Common::ScriptVars>(Sys::Array<std::shared_ptr<ScriptVar>>(vars.size()));
    for (std::size_t i = 0; i < vars.size(); ++i)
        data->Variables->Variables[i] = vars[i];
    return f.player->Give(data, 0, false, true);
}

void Status(Fixture& f, Raid::EBattleStatus to)
{
    auto evt = Sys::MakeShared<Raid::BattleStatusChangedEvent>(f.battle);
    evt->To = to;
    f.Post(evt);
}

TEST(DamageRelics, PhoenixPendantBringsBackItsSideOnceWhenOneOfItIsDead)
{
    // Runs the same battle with a dead ally and with a living one, so only the death can make the
    // difference.
    for (const bool anyDead : {true, false}) {
        Fixture f;
        auto pendant = Obtained(f, "PhoenixPendant", {F("PercentOfHP", "50")});
        auto ally = f.scene.MakeFighter(0);
        ally->healthMax = 30;
        ally->health = anyDead ? 0 : 30;
        // Setting the health field does not by itself settle whether the fighter is dead; the
        // assertion after this call makes sure the setup took hold.
        ally->CheckDeath();
        ASSERT_EQ(ally->IsDead(), anyDead);
        f.hero->healthMax = 40;
        f.hero->health = 10;
        f.StartBattle();
        // The side is filled by hand with the hero and the ally, the fighters among whom the
        // pendant can find a dead one.
        f.battle->side0 = Tidewell::MakeObject<Raid::Side>(f.scene.world.Stub());
        f.battle->side0->AddInternal(f.hero);
        f.battle->side0->AddInternal(ally);
        f.Trace();
        // A status other than Stopping must leave the pendant unused; it works only when the
        // battle is about to stop.
        Status(f, Raid::EBattleStatus::Deciding);
        EXPECT_FALSE(pendant->IsDestroyed());
        Status(f, Raid::EBattleStatus::Stopping);
        if (anyDead) {
            // Comparing the whole list also proves that the ally was brought back just once.
            EXPECT_EQ(ally->resurrections, (std::vector<Raid::EResurrect>{Raid::EResurrect::Forced}));
            EXPECT_EQ(f.Trace(), "hero.1+10"); // half of 40, less its 10
            // The pendant is used up: destroyed and gone from the player, so it cannot work in a
            // later battle.
            EXPECT_TRUE(pendant->IsDestroyed());
            EXPECT_TRUE(f.player->Relics().empty());
        } else {
            EXPECT_TRUE(ally->resurrections.empty());
            EXPECT_EQ(f.Trace(), "");
            EXPECT_FALSE(pendant->IsDestroyed());
        }
    }
}

TEST(DamageRelics, SpawnPetKeepsItsPetsHealthFromBattleToBattle)
{
    Fixture f;
    auto creature = f.scene.Item<Res::Creature>("Wolf");
    // Equal bounds leave a single possible health, so the checks for 12 do not depend on a random
    // roll.
    creature->HealthMin = "12";
    creature->HealthMax = "12";
    auto relic = Obtained(f, "SpawnPet", {R("Pet", creature), I("PetUpgrade", 1), I("KillMaster", 1)});
    // Gives -1 for a variable the relic does not have, so a stored health of 0 can be told from
    // none stored at all.
    const auto stored = [&relic](const char* name) {
        Sys::Box value;
        return relic->Get(name, value) ? value.Get<std::int32_t>() : -1;
    };
    EXPECT_EQ(stored("pet_health"), -1);

    f.StartBattle();
    // Stops the test if no pet was added, as the next lines read the first entry.
    ASSERT_EQ(f.battle->added.size(), 1u);
    EXPECT_EQ(f.battle->added[0].first, 0u);
    const auto pet = std::dynamic_pointer_cast<Raid::CreatureFighter>(f.battle->added[0].second);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->Data(), creature);
    EXPECT_EQ(pet->Upgrade(), 1);
    EXPECT_EQ(pet->Health(), 12);
    // The health is stored on the relic as soon as the pet appears, not only when the battle ends.
    EXPECT_EQ(stored("pet_health"), 12);
    EXPECT_EQ(stored("pet_health_max"), 12);

    // The pet dies, and its master with it.
    f.hero->health = 7;
    // Sets the health first and then sends the death event by hand. With KillMaster 1 the hero
    // loses all the health he has, hence the single change of -7.
    pet->SetHealths(0, 12);
    f.Send<Raid::DeathEvent>(pet);
    EXPECT_EQ(f.hero->statChanges, (std::vector<std::pair<Res::EStat, std::int32_t>>{{Res::EStat::Health, -7}}));
    f.EndBattle();
    // The end of the battle stores the pet's last health, 0, and drops the reference to its body,
    // while the stored health stays for the next battle.
    EXPECT_EQ(stored("pet_health"), 0);
    Sys::Box body;
    EXPECT_FALSE(relic->Get("pet_body", body));

    // The next battle starts with a pet of 0 health.
    f.StartBattle();
    ASSERT_EQ(f.battle->added.size(), 1u);
    // The pet comes back with the stored 0 and not with a new 12; only its maximum is still 12.
    EXPECT_EQ(f.battle->added[0].second->Health(), 0);
    EXPECT_EQ(f.battle->added[0].second->HealthMax(), 12);
}

} // namespace
} // namespace RelicsTest
