// The potion and creature ability catalogues: every class is registered in its own family under
// its name, with its base and its script variables in declared order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Abilities/AbilityScripts.h"
#include "Raid/Logic/Scripts/Potions/PotionScripts.h"
#include "Raid/Logic/Scripts/RaidScriptsRegistry.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace {

// One row of an expected catalogue. The name is the simple one, to which the caller's prefix is
// added, while the base is a full name because it is compared with FullName() as it stands.
struct Listed {
    std::string name;
    std::string base;
    std::vector<std::string> fields; // own serialized fields, in declared order
};

// Fields() can also yield inherited fields, so a field is kept only if its declaring type is this
// very TypeInfo object. BuffAndBuffDownStarter therefore lists just BuffDown, although its base
// BuffStarter declares Buff and Value.
std::vector<std::string> OwnFields(const Sys::TypeInfo& type)
{
    std::vector<std::string> names;
    for (const auto& field : type.Fields())
        if (&field.DeclaringType() == &type)
            names.push_back(field.Name());
    return names;
}

// Compares a catalogue with its expected rows by position, so reordering either list fails even
// when the same classes are present. The family argument is the data asset type used for the
// registry look-up, not the script base class.
void ExpectFamily(const Sys::TypeInfo& family, const std::string& prefix, const std::vector<const Sys::TypeInfo*>& types,
                  const std::vector<Listed>& expected)
{
    // The look-up in the loop goes to the process-wide registry, which has to be filled first.
    // Repeating the call from another test does no harm, since the registration runs once.
    Raid::ScriptTypes::Instantiate();
    // Stops here on a length mismatch, because the loop indexes types by the length of expected.
    // An ASSERT leaves only this helper, so the calling test still runs the checks that follow its
    // call.
    ASSERT_EQ(types.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& want = expected[i];
        const Sys::TypeInfo& type = *types[i];
        EXPECT_EQ(type.FullName(), prefix + want.name);
        // Has to be an ASSERT, as the next line dereferences the base. The streamed name tells
        // which row failed, which the loop index would not show.
        ASSERT_NE(type.BaseType(), nullptr) << want.name;
        EXPECT_EQ(type.BaseType()->FullName(), want.base) << want.name;
        EXPECT_EQ(OwnFields(type), want.fields) << want.name;
        EXPECT_FALSE(type.IsAbstract()) << want.name;
        // Looks the class up the way an asset does, by simple name within a data type's family.
        // Being in the catalogue list is thus not enough: the class must also be registered there.
        const auto* found = Common::ScriptTypes::GetScriptTypeGeneric(want.name, family);
        ASSERT_NE(found, nullptr) << want.name;
        // Compares addresses, not names: the registry must lead to the same TypeInfo object as the
        // catalogue, so another class registered under an equal name would fail.
        EXPECT_EQ(&found->Type(), &type) << want.name;
    }
}

// Both prefixes end in a dot, so that adding a simple name gives a full type name, as in P +
// "BuffStarter".
const std::string P = "Vorlenmark.Raid.Scripts.Potions.";
const std::string A = "Vorlenmark.Raid.Scripts.Abilities.";

} // namespace

TEST(PotionScripts, EveryPotionClassIsRegisteredWithItsBaseAndVariables)
{
    const std::string script = "Vorlenmark.Raid.PotionScript";
    // These bases need their full names. BuffStarter, BuffAndBuffDownStarter and BaseStrikePotion
    // are also rows of their own below, whereas ChooseRandomCard appears only as a base.
    const std::string buff = P + "BuffStarter", twice = P + "BuffAndBuffDownStarter", strike = P + "BaseStrikePotion",
                      choose = P + "ChooseRandomCard", stat = "Vorlenmark.Raid.StatChangePotion";
    // The rows must stand in the order of PotionScriptTypes(). An empty field list means that the
    // class declares no variables itself, not that it has none: Attack still inherits those of
    // ChooseRandomCard, checked at the end of this test.
    ExpectFamily(Sys::TypeOf<Raid::Resources::Potion>(), P, Raid::Scripts::Potions::PotionScriptTypes(),
                 {{"BuffStarter", script, {"Buff", "Value"}},
                  {"BuffAndBuffDownStarter", buff, {"BuffDown"}},
                  {"BaseStrikePotion", script, {"Damage", "Count"}},
                  {"Attack", choose, {}},
                  {"Skill", choose, {}},
                  {"Power", choose, {}},
                  {"Colorless", choose, {}},
                  {"AuroraEssence", script, {"Heal", "Energy"}},
                  {"ElixirOfLife", script, {"HealthValue", "ShieldValue"}},
                  {"GamblersBrew", script, {}},
                  {"HealingPotion", script, {"Value"}},
                  {"InfernoFlask", script, {"BurningSigilData", "BurningSigilAmount", "EnemiesThreshold", "ManaAmount",
                                            "CardsAmount", "ProbabilityToKeep"}},
                  {"MiraclePotion", script, {"Heal", "Energy"}},
                  {"PotionOfPlenty", script, {"Upgrade", "MaxUpgrade"}},
                  {"PotionOfPotence", script, {"Amount"}},
                  {"PotionOfRemoval", script, {"Amount", "CardsToDraw"}},
                  {"PotionOfReturn", script, {"Amount", "ReturnedEnergyCost"}},
                  {"PotionOfTopThree", script, {"Amount", "AddBlock"}},
                  {"QuickPotion", script, {"Amount"}},
                  {"Rest", script, {"Value"}},
                  {"SmokeVial", script, {"Buff", "TurnsBeforeEscape", "Heal"}},
                  {"SuperHeal", script, {"HealValue", "MaxHPValue"}},
                  {"WeirdPotion", script, {"Amount", "MinCost", "MaxCost"}},
                  {"AcidVial", strike, {}},
                  {"Grenade", strike, {}},
                  {"Dexterity", buff, {}},
                  {"Duplication", buff, {}},
                  {"EssenceOfSteel", buff, {}},
                  {"FairyInABottle", buff, {}},
                  {"JockPotion", buff, {}},
                  {"LiquidBronze", buff, {}},
                  {"PotionOfDeflection", buff, {}},
                  {"PotionOfInsecurity", buff, {}},
                  {"PotionOfIronSkin", buff, {}},
                  {"PotionOfRegeneration", buff, {}},
                  {"Strength", buff, {}},
                  {"Weak", buff, {}},
                  {"Speed", twice, {}},
                  {"SpinachPotion", twice, {}},
                  {"Energy", stat, {}},
                  {"ShieldPotion", stat, {}},
                  {"VitalityPotion", stat, {}}});
    // The pool base is abstract and named by no asset.
    const auto& choose_type = Sys::TypeOf<Raid::Scripts::Potions::ChooseRandomCard>();
    // Checked apart from the table, because ExpectFamily requires its rows to be concrete.
    EXPECT_TRUE(choose_type.IsAbstract());
    EXPECT_EQ(OwnFields(choose_type), (std::vector<std::string>{"Amount", "SelectFrom", "Copies", "Upgrade"}));
}

TEST(AbilityScripts, EveryAbilityClassIsRegisteredWithItsBaseAndVariables)
{
    const std::string script = "Vorlenmark.Raid.AbilityScript", strike = A + "BaseStrike",
                      buff = A + "BaseBuffStarter";
    // The same check for the ability family, looked up through the Ability data type. A new
    // ability class needs a row at its place in AbilityScriptTypes(), and a renamed or reordered
    // variable must be changed here as well.
    ExpectFamily(Sys::TypeOf<Raid::Resources::Ability>(), A, Raid::Scripts::Abilities::AbilityScriptTypes(),
                 {{"BaseStrike", script, {"DamageTarget", "Damage", "Count"}},
                  {"BaseStrikeAndBaseBuff", strike, {"Buff", "BuffValue", "BuffTarget"}},
                  {"BaseStrikeAndChangeStat", strike, {"Stat", "StatValue", "StatTarget"}},
                  {"PainfulStab", strike, {"Card"}},
                  {"Suck", strike, {}},
                  {"ConstantStrike", script, {"Damage", "Count"}},
                  {"BaseBuffStarter", script, {"Buff", "BuffValue", "BuffTarget"}},
                  {"BaseBuffAndChangeStat", buff, {"Stat", "StatValue", "StatTarget"}},
                  {"BuffStarter", script, {"Buff", "BuffValue", "Target"}},
                  {"StatChanger", script, {"Stat", "StatValue", "StatTarget"}},
                  {"CreatureStatChanger", script, {"Stat", "StatValue", "Creature"}},
                  {"Awakening", script, {"PercentToHeal", "UnawakenedBuff"}},
                  {"Explode", script, {"ExplodeBuff"}},
                  {"RemoveAllBuffs", script, {"Kind"}},
                  {"SetVar", script, {"VarName", "VarValue"}},
                  {"ShuffleCards", script, {"ShuffleCard", "ShuffleDest", "ShuffleAmount", "ShuffleUpgrade"}},
                  {"SpawnAllMinions", script, {}},
                  {"SpawnRandomMinions", script, {"Amount"}},
                  {"Split", script, {"Creature1", "Creature2"}},
                  {"Stasis", script, {"Amount", "CardStealTarget", "CardStealOwner"}},
                  {"UpgradeCards", script, {"Card", "Decks"}},
                  {"Skip", script, {}}});
}

// ---- Percentage heals on a small battle of doubles ----

#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Scripts/BattleDoubles.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"

namespace {

// The health change one application of the script sends for a hero of that maximum health.
template <class Script>
std::int32_t HealOf(std::int32_t healthMax, const std::string& value)
{
    RaidDoubles::Scene scene;
    auto player = scene.MakePlayer();
    auto hero = scene.WithContext(scene.MakePlayerFighter(player, 0));
    // Set before the script runs, since the heal is a percentage of this maximum.
    hero->healthMax = healthMax;
    auto battle = scene.MakeBattle({hero});
    // The hero is made the double's target, so the change sent by the script is a heal of the same
    // fighter whose maximum was set above.
    battle->targets = {hero};
    auto data = scene.Item<Raid::Resources::Potion>("Flask");
    data->Location = Raid::Resources::ELocationFilter::Battle;
    auto potion = scene.MakePotion(player, data);
    std::int32_t count = 0;
    // The use of the potion is started before the wrapper applies the script. An EXPECT is used
    // because this function returns a value, and a fatal gtest assertion needs a void function.
    EXPECT_TRUE(potion->StartApply(battle, hero, count));
    auto script = Sys::MakeShared<Script>();
    // The percentage is handed over as text, the form in which the script holds its Value.
    script->Value = value;
    Raid::PotionWrapper wrapper(scene.battle, script, potion, player);
    wrapper.OnApply();
    // Exactly one stat change may be sent. A second would otherwise go unnoticed, as only the
    // first amount is returned.
    EXPECT_EQ(scene.env->stats.size(), 1u);
    // The EXPECT above does not stop the function, so an empty list is handled before indexing.
    // The -1 equals none of the amounts expected by the test, which then fails too.
    return scene.env->stats.empty() ? -1 : scene.env->stats[0].amount;
}

} // namespace

// The inputs are picked to land on exact halves, where the rounding rules part. 25 percent of 50
// is 12.5 and must give 12, while rounding halves up would give 13.
TEST(PotionScripts, PercentageHealsRoundAsTheirRulesSay)
{
    // The healing potion takes halves to the even neighbour; the rest truncates.
    EXPECT_EQ(HealOf<Raid::Scripts::Potions::HealingPotion>(50, "25"), 12);
    // 35 percent of 50 is 17.5, whose even neighbour is 18. Together with the case above this
    // rules out plain truncation, which would give 17 here.
    EXPECT_EQ(HealOf<Raid::Scripts::Potions::HealingPotion>(50, "35"), 18);
    // 10 percent of 75 is 7.5. Truncation gives 7, whereas the healing potion's rule would give 8,
    // so the two scripts cannot share one rounding step.
    EXPECT_EQ(HealOf<Raid::Scripts::Potions::Rest>(75, "10"), 7);
}
