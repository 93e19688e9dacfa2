// The relic registry, the bases other relic scripts derive from, and the equipment and battle-start
// relics, on battle doubles.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Raid/Logic/Player/Dialogs.h"
#include "Raid/Logic/Scripts/Relics/EquipmentRelics.h"
#include "Raid/Logic/Scripts/Relics/RelicBases.h"
#include "Raid/Logic/Scripts/Relics/RelicScriptList.h"
#include "Raid/Logic/Scripts/Relics/RelicFixture.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"

namespace RelicsTest {

} // namespace RelicsTest

namespace RelicsTest {
namespace {

// Looks a script class up by its bare name, together with a default-constructed relic resource
// that tells the lookup which kind of script is wanted. The result is null for a name that is not
// registered, which the test below relies on when it asks for the abstract bases.
const Common::ScriptType* RelicClass(const std::string& name)
{
    Res::Relic data;
    return Raid::ScriptTypes::GetScriptType(name, data);
}

// Checks the table from three sides: the listed classes one by one, the classes without variables,
// and the size and uniqueness of the whole list. A relic class that is added, renamed or given
// another base has to be reflected here.
TEST(RelicRegistry, EveryRelicClassIsRegisteredUnderItsBaseWithItsVariablesInOrder)
{
    // One expected registration. The base is the direct parent, so Turnip names BowlOfSoup
    // although BowlOfSoup itself derives from BaseBuffRelic.
    struct Row {
        const char* name;
        const char* base;
        std::vector<std::string> fields; // own first, then each base's
    };
    // Shared by the rows whose classes add no variable of their own to those of their base. A
    // class that does add some spells out the full list, as MutagenicStrength does with BuffDown
    // ahead of the inherited Buff and BuffValue.
    const std::vector<std::string> equipBase = {"Amount", "Buff", "BuffValue"};
    const std::vector<std::string> buff = {"Buff", "BuffValue"};
    const std::vector<std::string> stat = {"Stat", "StatValue"};
    // A new row also changes the sums further down, which add a fixed number to the row count.
    // Moving a class from that uncounted remainder into this table means lowering the number by
    // one in both places.
    const Row rows[] = {
        {"Boots", "EquipBaseBuffStarter", equipBase},
        {"Cloak", "EquipBaseBuffStarter", equipBase},
        {"Gloves", "EquipBaseBuffStarter", equipBase},
        {"Bracers", "EquipBuffStarter", buff},
        {"Plate", "EquipBuffStarter", buff},
        {"Shoulders", "EquipBuffStarter", buff},
        {"Sword", "EquipBuffStarter", buff},
        {"Helmet", "RelicScript", {"Value", "Turns"}},
        {"Pants", "RelicScript", {"Value"}},
        {"BladeMaster", "StartRelic", buff},
        {"BowlOfSoup", "BaseBuffRelic", buff},
        {"Turnip", "BowlOfSoup", buff},
        {"ClockworkSouvenir", "RelicScript", {"Artifact"}},
        {"CrystalDragon", "RelicScript", {"Amount", "EnergyThreshold"}},
        {"EmpoweredCommons", "StartRelic", {"Level"}},
        {"FerociousAssault", "BuffRelic", {"AttackBonus", "DamageIncrease", "Buff", "BuffValue"}},
        {"FuryOfTheBerserker", "BuffRelic", {"DamageX", "Probability", "Buff", "BuffValue"}},
        {"GourdPumpkinBottle", "BuffRelic", buff},
        {"GremlinVisage", "BaseBuffRelic", buff},
        {"OddlySmoothStone", "BaseBuffRelic", buff},
        {"Kettlebell", "OddlySmoothStone", buff},
        {"SnakeCirclet", "BaseBuffRelic", buff},
        {"GreenBook", "RelicScript", {"Amount"}},
        {"Hibiscus", "RelicScript", {"Energy", "Strength"}},
        {"MercuryHourglass", "RelicScript", {"Damage", "Count"}},
        {"MutagenicStrength", "BaseBuffRelic", {"BuffDown", "Buff", "BuffValue"}},
        {"NeowsLament", "RelicScript", {"HealthMax", "ActivateCount"}},
        {"ShieldMastery", "BuffRelic", buff},
        {"Spike", "BuffRelic", buff},
        {"StrikeDummy", "BuffRelic", buff},
        {"ThreadAndNeedle", "BuffRelic", buff},
        {"TigerTooth", "BaseBuffRelic", buff},
        {"WeakenedStrikes", "BuffRelic", buff},
        // Turn cycle.
        {"StoneTower", "StatChangeRelic", stat},
        {"BloodVial", "StoneTower", stat},
        {"Lantern", "StoneTower", stat},
        {"Calipers", "StatChangeRelic", stat},
        {"Chrysanthemums", "RelicScript", {"Energy", "Turn", "CardDropPenalty"}},
        {"CoffeeDripper", "RelicScript", {"Energy"}},
        {"GlassTower", "StatChangeRelic", stat},
        {"Lily", "StatChangeRelic", {"Turn", "Stat", "StatValue"}},
        {"MarkOfPain", "DrawCardRelic", {"Stat", "StatValue", "DrawAmount", "DrawCard"}},
        {"MeditationPendant", "BaseBuffRelic", {"Turn", "Buff", "BuffValue"}},
        {"ObsidianTower", "StatChangeRelic", {"Turn", "Stat", "StatValue"}},
        {"SilverTower", "ObsidianTower", {"Turn", "Stat", "StatValue"}},
        {"Rose", "RelicScript", {"Energy", "Turn"}},
        {"ShatteredDefense", "RelicScript", {"Amount"}},
        {"SkunkTail", "BaseBuffRelic", {"Turn", "Buff", "BuffValue"}},
        {"StoneCalendar", "RelicScript", {"Turn", "Damage", "Count"}},
        {"WoodenDummy", "RelicScript", {"StrengthOwn", "StrengthEnemy"}},
        {"WintersEmbrace", "RelicScript", {"Damage", "Energy"}},
        {"GlowingSphere", "RelicScript", {"Block"}},
        {"Baldric", "RelicScript", {"DrawAmount", "CostChange"}},
        {"DisruptedConnection", "RelicScript", {"Card", "CardsAmount", "Turn"}},
        {"Duplicator", "RelicScript", {"Turns"}},
        // Card play.
        {"Beads", "CardPlayRelic", {"Energy", "PlayAmount"}},
        {"DragonScepter", "CardPlayRelic", {"Amount", "EnergyCostThreshold", "PlayAmount"}},
        {"FrozenCrown", "CardPlayRelic", {"EnergyCost", "BlockAmount", "PlayAmount"}},
        {"GreenLeaf", "CardPlayRelic", {"Stat", "StatValue", "Buff", "BuffDown", "BuffValue", "PlayAmount"}},
        {"InkBottle", "CardPlayRelic", {"DrawAmount", "PlayAmount"}},
        {"Knuckle", "CardPlayRelic", {"Strength", "PlayAmount"}},
        {"CharonsAshes", "RelicScript", {"Damage"}},
        {"FlamekeepersSigil", "RelicScript", {"CardsPlayed", "HealthAmount", "CardsAmount"}},
        {"TurquoiseStone", "StatChangeRelic", stat},
        {"WoodenFox", "RelicScript", {"PlayCount", "DrawAmount"}},
        {"YellowBook", "RelicScript", {"DrawAmount"}},
        {"WoodenTower", "StatChangeRelic", stat},
        {"XBalm", "RelicScript", {"Value"}},
        {"BlessedStrikes", "StartRelic", {"Buff", "BuffValue", "Probability"}},
        {"RunicInsight", "StartRelic", {"Buff", "Amount"}},
        {"DruidsRing", "RelicScript", {"CardsCount", "DamageBonus"}},
        // Damage, buff and death.
        {"BackFire", "RelicScript", {"Damage"}},
        {"BlackMirror", "RelicScript", {"ProbabilityPercent"}},
        {"PoisonAttack", "BuffRelic", {"Probability", "Turns", "Buff", "BuffValue"}},
        {"Strain", "RelicScript", {"Damage"}},
        {"EmberCore", "RelicScript", {"BurningSigilData", "BurningSigilBonus"}},
        {"Needle", "RelicScript", {"Debuff", "DebuffValue", "Buff", "BuffValue"}},
        {"VoodooDoll", "RelicScript", {"Amount"}},
        {"Whetstone", "RelicScript", {"Damage"}},
        {"WoodenBird", "RelicScript", {"DrawAmount"}},
        {"Viola", "RelicScript", {"Value"}},
        {"CunningEvasion", "StartRelic", {"Probability", "Bonus"}},
        {"HealingProficiency", "StartRelic", {"Amount"}},
        {"ShieldedRetribution", "StartRelic", {"Amount"}},
        {"VampiricStrikes", "StartRelic", {"Amount"}},
        {"Mushroom", "RelicScript", {"Energy", "DrawAmount"}},
        {"PhoenixPendant", "RelicScript", {"PercentOfHP"}},
        {"SpawnPet", "RelicScript", {"Pet", "PetUpgrade", "KillMaster"}},
        {"SteelTiger", "RelicScript", {"Limit", "Strength"}},
        // Deck, dialog, loot and run.
        {"BagOfHolding", "DialogRelic", {"Amount", "Level"}},
        {"BlackBook", "DialogRelic", {"RemoveAmount"}},
        {"Mirror", "DialogRelic", {"Count", "EnergyCostReduce"}},
        {"Magnet", "BottledCardRelic", {"Amount", "EnergyCostChange"}},
        {"ObsidianStone", "BottledCardRelic", {"Amount", "EnergyCostChange"}},
        {"YoYo", "BottledCardRelic", {"Amount", "EnergyCostChange"}},
        {"ArchonsFeather", "StatChangeRelic", {"HealAmount", "Stat", "StatValue"}},
        {"SimpleBand", "StatChangeRelic", stat},
        {"YellowBand", "SimpleBand", stat},
        {"Waterskin", "RelicScript", {"PercentOfHealth", "HealAmount"}},
        {"StoneDragon", "RelicScript", {"HealthMax"}},
        {"StoneLion", "StatChangeRelic", stat},
        {"StoneRabbit", "StatChangeRelic", stat},
        {"LuckyCoin", "StatChangeRelic", stat},
        {"HoledCoin", "RelicScript", {"Chance"}},
        {"MarkOfTheBloom", "RelicScript", {}},
        {"Leech", "RelicScript", {"Card", "Stat", "StatValue"}},
        {"FallensMark", "Leech", {"Card", "Stat", "StatValue"}},
        {"LootMagnet", "StartRelic", {"Probability", "BonusSilverMultiplier"}},
        {"SilverToad", "RelicScript", {"Value"}},
        {"UncommonShardLuck", "ShardLuck", {"Value"}},
        {"RareShardLuck", "ShardLuck", {"Value"}},
        {"EpicShardLuck", "ShardLuck", {"Value"}},
        {"RelicAscendant", "StartRelic", {"AmountRelics", "BonusUpgrades"}},
        {"EmpoweredProwess", "StartRelic", {"AmountPotions", "BonusUpgrades"}},
        {"CampsiteArtisan", "StartRelic", {"Addon"}},
        {"RedChest", "RelicScript", {"PotionAmount", "SilverAmount", "HealthMax", "CardAmount", "UpgradeAmount"}},
    };
    for (const auto& row : rows) {
        const auto* found = RelicClass(row.name);
        // A missing class has to end the test here, because the following lines dereference the
        // pointer. The streamed name tells which row failed.
        ASSERT_NE(found, nullptr) << row.name;
        EXPECT_EQ(found->Type().FullName(), std::string("Vorlenmark.Raid.Scripts.Relics.") + row.name);
        ASSERT_NE(found->Type().BaseType(), nullptr);
        EXPECT_EQ(found->Type().BaseType()->Name(), row.base) << row.name;
        // The names are collected in the order in which the script type reports them, and the
        // vector comparison is sensitive to that order. Swapping two variables in a class
        // therefore fails the row even though the set of names stays the same.
        std::vector<std::string> fields;
        for (const auto& [field, type] : found->Fields())
            fields.push_back(field);
        EXPECT_EQ(fields, row.fields) << row.name;
    }

    // The classes without behaviour of their own are relic scripts as they are.
    const char* plain[] = {"AncientTeaSet", "Circlet", "PenNib", "WingBoots"};
    for (const char* name : plain) {
        const auto* found = RelicClass(name);
        ASSERT_NE(found, nullptr) << name;
        // Compares the addresses of the two type objects, so the parent has to be the very
        // RelicScript type and not merely one with the same name.
        EXPECT_EQ(&*found->Type().BaseType(), &Sys::TypeOf<Raid::RelicScript>());
        EXPECT_EQ(found->FieldsCount(), 0);
    }
    // The bases are never named by an asset, and the shipped list holds every class once.
    for (const char* base : {"StartRelic", "ShardLuck", "StatChangeRelic", "BuffRelic", "BaseBuffRelic",
                             "BaseBuffStarter", "BuffStarter", "EquipBaseBuffStarter", "EquipBuffStarter",
                             "CardPlayRelic", "DialogRelic", "BottledCardRelic", "DrawCardRelic"})
        EXPECT_EQ(RelicClass(base), nullptr) << base;
    // The table has 116 rows, and 116 + 77 gives the 193 classes expected in the list. The
    // remainder of 77 includes the four plain classes above, which are checked by name but have no
    // row.
    EXPECT_EQ(Raid::Scripts::Relics::RelicScriptTypes().size(), std::size(rows) + 77);
    // Every relic class of the game, and each once.
    EXPECT_EQ(std::size(rows) + 77, 193u);
    // The size check alone would pass if one class were listed twice and another left out. The
    // insertion reports false on a repeated full name, so such a swap is caught here.
    std::set<std::string> names;
    for (const auto* type : Raid::Scripts::Relics::RelicScriptTypes())
        EXPECT_TRUE(names.insert(type->FullName()).second) << type->FullName();
}

// ---- battle start ----

TEST(BattleStartRelics, EachActsOnItsOwnersFighterOrItsEnemiesAtTheBattlesStart)
{
    // Needs the fixture as an argument because the buff resource is made by the fixture in which
    // the relic will run. The builtin buffs below are plain enum numbers and can be shared by all
    // cases.
    const auto thorns = [](Fixture& f) { return R("Buff", f.Buff("Thorns")); };
    using K = Res::EBattleKind;
    const auto weak = I("Buff", static_cast<std::int32_t>(Res::EBuff::Weak));
    const auto strength = I("Buff", static_cast<std::int32_t>(Res::EBuff::Strength));
    // The variables are a function and not a ready list, since each case gets its own fixture and
    // resources such as Thorns can be made only once that fixture exists.
    struct Case {
        const char* script;
        std::function<Vars(Fixture&)> vars;
        K kind;
        const char* trace;
    };
    // The expected trace lists the effects in the order they happen, separated by spaces: a
    // fighter, a plus sign, the buff and its value, or hit(rat)3 for 3 damage to the rat.
    // Variables are text and may be formulas, so BladeMaster's "1+1" arrives as 2.
    // MercuryHourglass hits once when Count is not given and twice when it is "2". TigerTooth is
    // run under three battle kinds because its effect depends on the kind.
    const Case cases[] = {
        {"Bracers", [&](Fixture& f) { return Vars{thorns(f), F("BuffValue", "2")}; }, K::Normal, "hero+Thorns=2"},
        {"Sword", [&](Fixture& f) { return Vars{thorns(f), F("BuffValue", "")}; }, K::Normal, "hero+Thorns=0"},
        {"BladeMaster", [&](Fixture& f) { return Vars{thorns(f), F("BuffValue", "1+1")}; }, K::Normal, "hero+Thorns=2"},
        {"Spike", [&](Fixture& f) { return Vars{thorns(f), F("BuffValue", "2")}; }, K::Normal, "hero+Thorns=2"},
        {"StrikeDummy", [&](Fixture& f) { return Vars{thorns(f), F("BuffValue", "2")}; }, K::Normal, "hero+Thorns=2"},
        {"WeakenedStrikes", [&](Fixture& f) { return Vars{thorns(f), F("BuffValue", "2")}; }, K::Normal,
         "hero+Thorns=2"},
        {"GourdPumpkinBottle", [&](Fixture& f) { return Vars{thorns(f), F("BuffValue", "2")}; }, K::Normal,
         "act(hero) hero+Thorns=2"},
        {"ThreadAndNeedle", [&](Fixture& f) { return Vars{thorns(f), F("BuffValue", "2")}; }, K::Normal,
         "act(hero) hero+Thorns=2"},
        {"GremlinVisage", [&](Fixture&) { return Vars{weak, F("BuffValue", "1")}; }, K::Normal, "hero+Weak=1"},
        {"OddlySmoothStone", [&](Fixture&) { return Vars{strength, F("BuffValue", "1")}; }, K::Normal,
         "hero+Strength=1"},
        {"Kettlebell", [&](Fixture&) { return Vars{strength, F("BuffValue", "3")}; }, K::Normal, "hero+Strength=3"},
        {"SnakeCirclet", [&](Fixture&) { return Vars{weak, F("BuffValue", "1")}; }, K::Normal, "hero+Weak=1"},
        {"TigerTooth", [&](Fixture&) { return Vars{strength, F("BuffValue", "2")}; }, K::Elite,
         "act(hero) hero+Strength=2"},
        {"TigerTooth", [&](Fixture&) { return Vars{strength, F("BuffValue", "2")}; }, K::Normal, ""},
        {"TigerTooth", [&](Fixture&) { return Vars{strength, F("BuffValue", "2")}; }, K::Boss, ""},
        {"MutagenicStrength",
         [&](Fixture& f) { return Vars{strength, F("BuffValue", "3"), R("BuffDown", f.Buff("StrengthDown"))}; },
         K::Normal, "act(hero) hero+Strength=3 hero+StrengthDown=3"},
        {"ClockworkSouvenir", [&](Fixture&) { return Vars{F("Artifact", "2")}; }, K::Normal,
         "hero+Artifact=2/from:relic"},
        {"GreenBook", [&](Fixture&) { return Vars{F("Amount", "1")}; }, K::Normal, "hero+NoDiscard=1"},
        {"Hibiscus", [&](Fixture&) { return Vars{F("Energy", "1"), F("Strength", "2")}; }, K::Normal,
         "rat+Strength=2"},
        {"MercuryHourglass", [&](Fixture&) { return Vars{F("Damage", "3")}; }, K::Normal, "hit(rat)3"},
        {"MercuryHourglass", [&](Fixture&) { return Vars{F("Damage", "3"), F("Count", "2")}; }, K::Normal,
         "hit(rat)3 hit(rat)3"},
        {"MercuryHourglass", [&](Fixture&) { return Vars{F("Damage", "3"), F("Count", "0")}; }, K::Normal, ""},
        {"MercuryHourglass", [&](Fixture&) { return Vars{F("Damage", "3"), F("Count", "-1")}; }, K::Normal, ""},
        {"FerociousAssault",
         [&](Fixture& f) {
             // BuffValue is set to 9 on purpose, although the expected value is 4: the buff is
             // applied with AttackBonus, and a relic that fell back to the inherited BuffValue
             // would show 9.
             return Vars{thorns(f), F("BuffValue", "9"), F("AttackBonus", "4"), F("DamageIncrease", "5")};
         },
         K::Normal, "hero+Thorns=4"},
        {"FuryOfTheBerserker",
         [&](Fixture& f) { return Vars{thorns(f), F("BuffValue", "1"), F("DamageX", "2"), F("Probability", "30")}; },
         K::Normal, "hero+Thorns=1"},
        // Battle start only sets the turns left.
        {"Boots", [&](Fixture&) { return Vars{strength, F("BuffValue", "1"), F("Amount", "2")}; }, K::Normal, ""},
        {"Helmet", [&](Fixture&) { return Vars{F("Value", "3"), F("Turns", "2")}; }, K::Normal, ""},
    };
    for (const auto& c : cases) {
        // A new fixture for each case keeps buffs, relics and trace entries of one script from
        // showing up in the next.
        Fixture f;
        auto relic = f.Relic(c.script, c.vars(f));
        ASSERT_NE(relic->Script(), nullptr) << c.script;
        // Reading the trace also empties it. This call drops whatever giving the relic has
        // recorded, so that the comparison covers the battle start alone.
        f.Trace();
        f.StartBattle(c.kind);
        EXPECT_EQ(f.Trace(), c.trace) << c.script;
    }
}

// The first half reads back numbers that two relics store on the fighter by name. The second half
// covers who is reached by ShieldMastery.
TEST(BattleStartRelics, BuffRelicsLeaveTheirValuesOnTheFighterForTheirBuffs)
{
    Fixture f;
    f.Relic("FerociousAssault", {R("Buff", f.Buff("Fury")), F("AttackBonus", "4"), F("DamageIncrease", "5")});
    f.Relic("FuryOfTheBerserker", {R("Buff", f.Buff("Rage")), F("DamageX", "2"), F("Probability", "30")});
    f.StartBattle();
    // These names are the link between the relic that writes a value and whoever reads it, so they
    // have to match letter for letter, spelling included.
    const std::pair<const char*, std::int32_t> expected[] = {{"fercious_assault_attack_bonus", 4},
                                                             {"fercious_assault_damage_increase", 5},
                                                             {"fury_of_the_berserker_damage_mul", 2},
                                                             {"fury_of_the_berserker_probability", 30}};
    for (const auto& [name, value] : expected) {
        Sys::Box stored;
        // The lookup has to succeed before the box is opened on the next line, hence an assertion
        // that stops the test instead of one that goes on.
        ASSERT_TRUE(f.hero->Get(name, stored)) << name;
        // The relic variables were given as text, such as "4", but what is stored is the evaluated
        // 32-bit integer. Unboxing asks for exactly that type.
        EXPECT_EQ(stored.Get<std::int32_t>(), value) << name;
    }

    // ShieldMastery reaches every ally and its own fighter, once.
    Fixture g;
    g.Relic("ShieldMastery", {R("Buff", g.Buff("Guard")), F("BuffValue", "2")});
    // The battle is built by hand here because the answer to the target query must be set before
    // the start event is sent.
    auto battle = g.scene.MakeBattle({g.hero, g.rat});
    // With no allies returned, the owner's fighter must still get the buff, so it cannot depend on
    // being part of the query's result.
    battle->targets = {};
    g.Send<Raid::StartBattleEvent>(battle);
    EXPECT_EQ(g.Trace(), "hero+Guard=2");
    // One query is expected for the whole battle start, and it asks for all allies.
    ASSERT_EQ(battle->enumCalls.size(), 1u);
    EXPECT_EQ(battle->enumCalls[0].mode, Res::ETarget::AllAllies);
    g.EndBattle();
    battle = g.scene.MakeBattle({g.hero, g.rat});
    // Now the query does return the owner's fighter. The buff is still expected once, so adding
    // the owner separately must not produce a second application: 2 and not 2 twice.
    battle->targets = {g.hero};
    g.Send<Raid::StartBattleEvent>(battle);
    EXPECT_EQ(g.Trace(), "hero+Guard=2");
}

// Three relics listen to the same turns, so their entries mix in one trace. Two of them run out
// after a number of turns and the third does not, which makes the end of each count visible.
TEST(BattleStartRelics, TurnCountersRunPerBattle)
{
    Fixture f;
    auto boots = f.Relic("Boots", {I("Buff", static_cast<std::int32_t>(Res::EBuff::Strength)), F("BuffValue", "1"),
                                   F("Amount", "2")});
    auto helmet = f.Relic("Helmet", {F("Value", "3"), F("Turns", "1")});
    // Has no turn limit and supplies the hero.5+1 found in each of the three turns. It proves that
    // the turn events still arrive after the other two relics have run out.
    auto hibiscus = f.Relic("Hibiscus", {F("Energy", "1"), F("Strength", "0")});
    // The second pass uses the same relic objects. It gives the same three traces only if the
    // counts are set again at the start of a battle and nothing is left over from the first.
    for (std::int32_t battle = 0; battle < 2; ++battle) {
        f.StartBattle();
        // Throws away the entries of the battle start, so that the first turn's trace holds turn
        // effects alone.
        f.Trace();
        std::vector<std::string> turns;
        for (std::int32_t turn = 0; turn < 3; ++turn) {
            f.Send<Raid::StartTurnEvent>(f.hero, turn);
            f.Send<Raid::EndTurnEvent>(f.hero);
            turns.push_back(f.Trace());
        }
        // Boots has Amount 2 and gives its strength in the first two turns. Helmet has Turns 1 and
        // adds its 3 in the first turn only. Each of them brings one act(hero) when it works, so
        // the entries go from two to one to none.
        EXPECT_EQ(turns, (std::vector<std::string>{"act(hero) act(hero) hero+Strength=1 hero.5+1 hero.4+3",
                                                   "act(hero) hero+Strength=1 hero.5+1", "hero.5+1"}))
            << "battle " << battle;
        f.EndBattle();
        // Nothing of the count may remain on the relic once the battle is over.
        EXPECT_EQ(boots->Value(), 0);
        EXPECT_EQ(helmet->Value(), 0);
    }
    (void)hibiscus;
}

// Both relics do something at the moment they are obtained. The test triggers that by calling
// OnApply itself.
TEST(ObtainedRelics, PantsRaiseTheMaximumAndNeowsLamentCountsItsBattles)
{
    Fixture f;
    f.Relic("Pants", {F("Value", "5")})->Script()->OnApply();
    EXPECT_EQ(f.Trace(), "player.2+5");

    auto lament = f.Relic("NeowsLament", {F("HealthMax", "10"), F("ActivateCount", "2")});
    lament->Script()->OnApply();
    // OnApply copies ActivateCount into the relic's value, which then serves as the number of
    // battles left.
    EXPECT_EQ(lament->Value(), 2);
    std::vector<std::pair<std::string, bool>> battles;
    for (std::int32_t i = 0; i < 3; ++i) {
        f.StartBattle();
        // The flag is read while the battle is still running. With a count of 2 it is already true
        // during the second battle, in the same step that uses the last charge, and it stays true
        // in the third.
        battles.emplace_back(f.Trace(), lament->IsDepleted());
        f.EndBattle();
    }
    EXPECT_EQ(battles, (std::vector<std::pair<std::string, bool>>{
                           {"act(rat) rat.2+-20", false}, {"act(rat) rat.2+-20", true}, {"", true}}));
}

// The relic under test is Turnip, which inherits this behaviour from BowlOfSoup. The buff starts
// at 3 and falls to 2 and then 1 with the two Weak deflections. The trace shows the value left on
// the hero, not the amount taken off.
TEST(BattleStartRelics, BowlOfSoupTakesOneOffForEveryWeakDeflectedInItsBattle)
{
    Fixture f;
    f.Relic("Turnip", {I("Buff", static_cast<std::int32_t>(Res::EBuff::Artifact)), F("BuffValue", "3")});
    f.StartBattle();
    EXPECT_EQ(f.Trace(), "hero+Artifact=3");
    // Posts one deflection and returns what it caused. The event needs a real buff resource, so
    // the scene's base buffs are searched for the one with the wanted type; if none matched, the
    // event would go out without a buff.
    const auto deflect = [&f](Res::EBuff type) {
        auto evt = Sys::MakeShared<Raid::BuffDeflectedEvent>(f.rat); // an enemy's deflection counts too
        for (const auto& buff : f.scene.root->BaseBuffs)
            if (buff->Type == type)
                evt->Buff = buff;
        f.Post(evt);
        return f.Trace();
    };
    EXPECT_EQ(deflect(Res::EBuff::Weak), "hero+Artifact=2");
    EXPECT_EQ(deflect(Res::EBuff::Vulnerable), "");
    EXPECT_EQ(deflect(Res::EBuff::Weak), "hero+Artifact=1");
    // The last deflection is posted after the battle has ended, to check that the relic's reaction
    // is tied to the battle and not to its ownership.
    f.EndBattle();
    EXPECT_EQ(deflect(Res::EBuff::Weak), "");
}

TEST(BattleStartRelics, EmpoweredCommonsUpgradesCommonCardsUpToTheirMaximum)
{
    Fixture f;
    const auto card = [&f](Common::Resources::ERarity rarity, std::int32_t upgrade, std::int32_t max) {
        // Borrows the fixture's running number to give each card resource a name of its own.
        auto data = f.scene.Item<Res::Card>("Card" + std::to_string(f.relicsMade++));
        data->Rarity = rarity;
        data->MaxUpgrade = max;
        auto made = f.scene.Make<RaidDoubles::BattleCard>();
        made->fighter = f.hero;
        made->data = data;
        made->upgrade = upgrade;
        // The card is put straight into the fighter's active list without being dealt. This has to
        // happen before the battle starts, since that is when the relic goes through the cards.
        f.hero->ActiveInternal().push_back(made);
        return made;
    };
    using Common::Resources::ERarity;
    auto low = card(ERarity::Common, 0, 5);
    auto nearMax = card(ERarity::Common, 2, 3);
    auto rare = card(ERarity::Rare, 0, 5);
    f.Relic("EmpoweredCommons", {F("Level", "2")});
    f.StartBattle();
    // Level is 2, so the first card goes from 0 to 2. The second would reach 2 + 2 = 4 but stops
    // at its maximum of 3. The rare one has plenty of room and still stays at 0, because rarity
    // decides first.
    EXPECT_EQ(low->upgrade, 2);
    EXPECT_EQ(nearMax->upgrade, 3);
    EXPECT_EQ(rare->upgrade, 0);
}

TEST(BattleStartRelics, CrystalDragonDrawsEveryPickFromThePowerCardsOfTheOwnersPools)
{
    // Makes an entry for a player's card pool. Each card gets a new Guid, so no two entries count
    // as the same resource, and the allowed upgrade of 1 is the level the spawned cards are
    // checked for later.
    const auto info = [](const std::string& name, Res::ECardType type, Res::ECardFlag flags) {
        auto card = Sys::MakeShared<Res::Card>();
        card->SetName(name);
        card->SetGuid(Sys::Guid::NewGuid());
        card->Type = type;
        card->Flags = flags;
        auto made = Sys::MakeShared<Raid::PlayerCardInfo>();
        made->Item = card;
        made->UpgradeAllowed = 1;
        return made;
    };
    using Flag = Res::ECardFlag;
    // Three cards qualify: Inflame, Demon and Mayhem. Strike fails on its type, Secret on the
    // Special flag and Cheat on the Exploitable flag. Mayhem sits in the colorless pool, so both
    // pools have to be searched.
    Raid::PlayerCreationData data;
    data.LootCards = {info("Inflame", Res::ECardType::Power, Flag::None),
                      info("Strike", Res::ECardType::Attack, Flag::None),
                      info("Secret", Res::ECardType::Power, Flag::Special),
                      info("Demon", Res::ECardType::Power, Flag::None)};
    data.ColorlessCards = {info("Mayhem", Res::ECardType::Power, Flag::None),
                           info("Cheat", Res::ECardType::Power, Flag::Exploitable)};
    // Five picks from three eligible cards must contain repeats, so a pick does not use up its
    // card. With an amount of 0 nothing may be spawned.
    for (const char* amount : {"5", "0"}) {
        Fixture f(data);
        f.Relic("CrystalDragon", {F("Amount", amount), F("EnergyThreshold", "0")});
        f.StartBattle();
        std::vector<std::string> spawned;
        for (const auto& spawn : f.hero->spawns) {
            EXPECT_EQ(spawn.dest, Res::EDestination::Active);
            EXPECT_EQ(spawn.upgrade, 1);
            spawned.push_back(spawn.data->Name());
        }
        EXPECT_EQ(spawned.size(), std::stoul(amount));
        // The picks are random, so the names are checked for membership in the eligible set and
        // not for a fixed sequence.
        for (const auto& name : spawned)
            EXPECT_TRUE(name == "Inflame" || name == "Demon" || name == "Mayhem") << name;
    }
    // Without a power card to offer it draws nothing.
    Raid::PlayerCreationData none;
    none.LootCards = {info("Strike", Res::ECardType::Attack, Flag::None)};
    Fixture f(none);
    f.Relic("CrystalDragon", {F("Amount", "3")});
    // This fixture never starts its battle, so the number is the first one its generator yields.
    // The second fixture is set up the same way and does start one. If looking through a pool
    // without power cards consumed a random number, the two would differ, and later random results
    // would shift with them.
    const auto before = f.scene.random->Next();
    Fixture g(none);
    g.Relic("CrystalDragon", {F("Amount", "3")});
    g.StartBattle();
    EXPECT_TRUE(g.hero->spawns.empty());
    EXPECT_EQ(g.scene.random->Next(), before); // both generators made the same draws: none
}

// ---- the bases ----

TEST(RelicBases, CardPlayRelicsFireEveryPlayAmountCardsFromTheBattlesStart)
{
    // With a play amount of 3 the relic fires on cards 3 and 6 of the seven. With 1 it fires on
    // each card, and 0 and negative amounts behave the same way instead of never firing or
    // dividing by zero.
    struct Row {
        const char* playAmount;
        std::vector<bool> fired; // over 7 cards
    };
    const Row rows[] = {
        {"3", {false, false, true, false, false, true, false}},
        {"1", {true, true, true, true, true, true, true}},
        {"0", {true, true, true, true, true, true, true}},
        {"-2", {true, true, true, true, true, true, true}},
    };
    for (const auto& row : rows) {
        Fixture f;
        f.Relic("TestCardPlay", {F("PlayAmount", row.playAmount)});
        f.StartBattle();
        // The record of results is static and shared by all fixtures, so it has to be emptied
        // before each round. Otherwise the previous row's entries would stand in front.
        TestCardPlay::fired.clear();
        for (std::int32_t i = 0; i < 7; ++i)
            f.Send<Raid::CardAppliedEvent>(f.hero);
        // Must add nothing to the record: the expected vectors have seven entries, and an eighth
        // would fail the comparison.
        f.Send<Raid::CardAppliedEvent>(f.rat); // not the owner's fighter
        EXPECT_EQ(TestCardPlay::fired, row.fired) << row.playAmount;
    }

    // Gained in the middle of a battle: the counter starts at 0, so the first card fires.
    Fixture f;
    // The order is reversed here: the battle starts first and the relic comes later, so it misses
    // the event that sets its counter. After firing on the first card it counts a full 3 again and
    // next fires on card 4.
    f.StartBattle();
    f.Relic("TestCardPlay", {F("PlayAmount", "3")});
    TestCardPlay::fired.clear();
    for (std::int32_t i = 0; i < 4; ++i)
        f.Send<Raid::CardAppliedEvent>(f.hero);
    EXPECT_EQ(TestCardPlay::fired, (std::vector<bool>{true, false, false, true}));
}

// Follows a bottled card relic through its whole life: giving it opens a dialog, the answer marks
// the chosen cards, and removing one of them undoes the rest.
TEST(RelicBases, BottledCardsComeFirstAndCostMoreUntilTheRelicGoes)
{
    struct Row {
        const char* change;
        const char* cost;
    };
    // A non-negative change is joined with "+", so "2" and 1 never read as 21.
    for (const Row row : {Row{"1", "2+1"}, Row{"-1", "2-1"}, Row{"0", "2+0"}}) {
        Fixture f;
        const auto attack = [&f](const std::string& name, Res::ECardFlag flags = Res::ECardFlag::None) {
            auto data = f.scene.Item<Res::Card>(name);
            data->Type = Res::ECardType::Attack;
            data->EnergyCost = "2";
            data->Flags = flags;
            return f.player->Give(data, 0, Res::ECardPriority::NotSet, false);
        };
        auto strike = attack("Strike");
        auto bash = attack("Bash");
        (void)attack("Relic strike", Res::ECardFlag::Special);
        // Together with the Special attack above, this card must be missing from the offer: one is
        // excluded by its flag, the other by its type.
        auto skill = f.scene.Item<Res::Card>("Defend");
        skill->Type = Res::ECardType::Skill;
        f.player->Give(skill, 0, Res::ECardPriority::NotSet, false);

        // The resource is built by hand and handed over through the player's own Give, because
        // obtaining the relic that way is what opens the dialog.
        auto data = f.scene.Item<Res::Relic>("Bottle", "TestBottle");
        data->Variables = std::make_shared<Common::ScriptVars>(
            Sys::Array<std::shared_ptr<ScriptVar>>{F("Amount", "2"), F("EnergyCostChange", row.change)});
        auto relic = f.player->Give(data, 0, false, true);
        ASSERT_NE(relic, nullptr);
        EXPECT_EQ(relic->Value(), 1); // waiting for the answer
        // The cast gives null both when no dialog is waiting and when it is of another kind, so
        // the assertion after it covers both.
        const auto dialog = std::dynamic_pointer_cast<Raid::CardDialog>(f.player->FindDialog(*relic));
        ASSERT_NE(dialog, nullptr);
        std::vector<std::uint32_t> offered;
        for (const auto& entry : dialog->Candidates())
            offered.push_back(entry.Id);
        // The two plain attacks are offered in the order in which the player received them.
        EXPECT_EQ(offered, (std::vector<std::uint32_t>{strike->Id(), bash->Id()}));

        // Two ids are sent because Amount is "2".
        EXPECT_TRUE(f.player->OnApplyCardDialog(
            Raid::ApplyCardDialogCommand(Sys::Array<std::uint32_t>{strike->Id(), bash->Id()})));
        EXPECT_EQ(relic->Value(), 0);
        // The cost is kept as a formula and not worked out: "2" with a change of "1" becomes the
        // text "2+1", and with "-1" it becomes "2-1". High priority is what brings the card to the
        // front.
        for (const auto& card : {strike, bash}) {
            EXPECT_EQ(card->Priority(), Res::ECardPriority::High);
            EXPECT_EQ(card->EnergyCostParam(), row.cost) << row.change;
        }

        // Losing a bottled card loses the relic, which gives the other card back its cost.
        EXPECT_TRUE(f.player->RemoveCard(strike->Id()));
        EXPECT_TRUE(f.player->Relics().empty());
        EXPECT_TRUE(relic->IsDestroyed());
        // The card was given with NotSet, yet it ends at Default, so the relic resets the priority
        // instead of restoring the earlier argument.
        EXPECT_EQ(bash->Priority(), Res::ECardPriority::Default);
        EXPECT_EQ(bash->EnergyCostParam(), "2");
    }
}

TEST(RelicBases, ADialogRelicWithNothingToOfferOrAnEmptyAnswerChangesNothing)
{
    Fixture f;
    auto data = f.scene.Item<Res::Relic>("Bottle", "TestBottle");
    data->Variables = std::make_shared<Common::ScriptVars>(
        Sys::Array<std::shared_ptr<ScriptVar>>{F("Amount", "1"), F("EnergyCostChange", "1")});
    // The player owns no cards at this point, so there is nothing to choose from. The relic is
    // still handed over, but it does not wait for an answer and leaves no dialog open.
    auto none = f.player->Give(data, 0, false, true);
    EXPECT_EQ(none->Value(), 0);
    EXPECT_EQ(f.player->FindDialog(*none), nullptr);

    auto strike = f.scene.Item<Res::Card>("Strike");
    strike->Type = Res::ECardType::Attack;
    strike->EnergyCost = "1";
    auto card = f.player->Give(strike, 0, Res::ECardPriority::NotSet, false);
    // The same resource is given a second time, now with one attack to offer, and this time the
    // relic does wait.
    auto relic = f.player->Give(data, 0, false, true);
    EXPECT_EQ(relic->Value(), 1);
    // An answer without ids is accepted. It ends the waiting, as the value of 0 shows, while the
    // card keeps its cost of "1" without any suffix.
    EXPECT_TRUE(f.player->OnApplyCardDialog(Raid::ApplyCardDialogCommand()));
    EXPECT_EQ(relic->Value(), 0);
    EXPECT_EQ(card->EnergyCostParam(), "1");
    // Both relics are kept: neither the missing offer nor the empty answer takes the relic away
    // from the player.
    EXPECT_EQ(f.player->Relics().size(), 2u);
}

} // namespace
} // namespace RelicsTest
