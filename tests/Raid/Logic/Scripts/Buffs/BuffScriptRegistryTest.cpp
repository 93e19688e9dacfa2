/*
 * Looks up buff scripts by simple name in the script registry and compares what it reports with a
 * table written by hand. For each row the loop asks for the type, then checks its full name, its
 * direct base and the names of its fields in order. No battle is set up and no script is run, so a
 * failure here points to a script's declaration and not to its behaviour. The loop starts from the
 * table and not from the registry, so a new script needs its own row to be covered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/RaidScriptsRegistry.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace BuffScriptsTest {
namespace {

// Every buff script class by its simple name in the buff family: its registered name, its base and
// its script fields (its own in declared order, then its bases').
TEST(BuffScriptRegistry, EveryBuffScriptIsFiledWithItsBaseAndFields)
{
    // The name is short because it doubles as the lookup key, and the buff scripts' common prefix
    // is added when the full name is checked. The base is written in full because bases come from
    // two namespaces: the general BuffScript sits outside the one that holds the buff scripts.
    struct Row {
        const char* name;
        const char* base;
        std::vector<std::string> fields;
    };
    // A row's field list starts with what the class declares itself and goes on with what it
    // inherits. Fission adds Threshold and AbilityName to SetVar, which has VarName and VarValue,
    // so its list is those four in that order. A field added to a shared base therefore changes
    // the rows of the classes below it too: one more in BaseBuffChanger would touch DragonWraith
    // and Ratmad, and also Ferocity, which reaches it through DragonWraith.
    const Row rows[] = {
        {"StatChanger", "Vorlenmark.Raid.BuffScript", {"Stat", "StatValue"}},
        {"BuffStarter", "Vorlenmark.Raid.BuffScript", {"Buff", "BuffValue"}},
        {"BaseBuffDown", "Vorlenmark.Raid.BuffScript", {"Buff"}},
        {"BaseBuffChanger", "Vorlenmark.Raid.BuffScript", {"Buff", "BuffValue"}},
        {"DragonWraith", "Vorlenmark.Raid.Scripts.Buffs.BaseBuffChanger", {"Buff", "BuffValue"}},
        {"Invulnerable", "Vorlenmark.Raid.BuffScript", {"Ability"}},
        {"SetVar", "Vorlenmark.Raid.BuffScript", {"VarName", "VarValue"}},
        {"BladeMaster", "Vorlenmark.Raid.BuffScript", {}},
        {"BlessedStrikes", "Vorlenmark.Raid.BuffScript", {}},
        {"BurningSigil", "Vorlenmark.Raid.BuffScript", {"Damage", "ExplodeThreshold", "IncomeDamageBonus", "OutcomeDamagePenalty"}},
        {"FerociousAssault", "Vorlenmark.Raid.BuffScript", {}},
        {"Flying", "Vorlenmark.Raid.BuffScript", {"FallingAbility"}},
        {"Frostbite", "Vorlenmark.Raid.BuffScript", {"DamagePercent"}},
        {"FuryOfTheBerserker", "Vorlenmark.Raid.BuffScript", {}},
        {"GourdPumpkinBottle", "Vorlenmark.Raid.BuffScript", {}},
        {"LifeLink", "Vorlenmark.Raid.Scripts.Buffs.Invulnerable", {"Ability"}},
        {"MysticDefence", "Vorlenmark.Raid.BuffScript", {}},
        {"RunicInsight", "Vorlenmark.Raid.BuffScript", {}},
        {"ShieldMastery", "Vorlenmark.Raid.BuffScript", {}},
        {"Slow", "Vorlenmark.Raid.BuffScript", {"DamageInc"}},
        {"StrikeDummy", "Vorlenmark.Raid.BuffScript", {}},
        {"Unawakened", "Vorlenmark.Raid.Scripts.Buffs.Invulnerable", {"CuriosityBuff", "Ability"}},
        {"WeakenedStrikes", "Vorlenmark.Raid.BuffScript", {}},
        {"Weapon", "Vorlenmark.Raid.BuffScript", {}},
        {"Adjustment", "Vorlenmark.Raid.Scripts.Buffs.BuffStarter", {"EnqueueAbility", "Buff", "BuffValue"}},
        {"Angry", "Vorlenmark.Raid.BuffScript", {}},
        {"Berserk", "Vorlenmark.Raid.BuffScript", {"Strength"}},
        {"Defenceless", "Vorlenmark.Raid.BuffScript", {}},
        {"DefensiveMode", "Vorlenmark.Raid.Scripts.Buffs.StatChanger", {"Stat", "StatValue"}},
        {"Enslaved", "Vorlenmark.Raid.BuffScript", {"Master"}},
        {"Explode", "Vorlenmark.Raid.BuffScript", {}},
        {"FairyInABottle", "Vorlenmark.Raid.BuffScript", {}},
        {"Fission", "Vorlenmark.Raid.Scripts.Buffs.SetVar", {"Threshold", "AbilityName", "VarName", "VarValue"}},
        {"HiddenBlade", "Vorlenmark.Raid.BuffScript", {"Damage"}},
        {"IronCuddle", "Vorlenmark.Raid.BuffScript", {}},
        {"Malleable", "Vorlenmark.Raid.BuffScript", {"InitialAmount"}},
        {"PhaseChanger", "Vorlenmark.Raid.BuffScript", {"Ability"}},
        {"Pickpocket", "Vorlenmark.Raid.BuffScript", {}},
        {"PlatedArmor", "Vorlenmark.Raid.Scripts.Buffs.BuffStarter", {"StunnedHandle", "Buff", "BuffValue"}},
        {"Ratmad", "Vorlenmark.Raid.Scripts.Buffs.BaseBuffChanger", {"Buff", "BuffValue"}},
        {"Reactive", "Vorlenmark.Raid.BuffScript", {}},
        {"Rebirth", "Vorlenmark.Raid.BuffScript", {"Health"}},
        {"SearingGuard", "Vorlenmark.Raid.BuffScript", {"BurningSigilData"}},
        {"ShieldOfFire", "Vorlenmark.Raid.BuffScript", {"Damage"}},
        {"ShieldSpikes", "Vorlenmark.Raid.BuffScript", {"Damage"}},
        {"ShieldingBloom", "Vorlenmark.Raid.BuffScript", {}},
        {"Shifting", "Vorlenmark.Raid.BuffScript", {}},
        {"Spikes", "Vorlenmark.Raid.BuffScript", {"BlockedBy"}},
        {"Vampirism", "Vorlenmark.Raid.BuffScript", {"PercentOfHeal"}},
        {"AngerOfRed", "Vorlenmark.Raid.BuffScript", {"Damage"}},
        {"AnxiousActivity", "Vorlenmark.Raid.Scripts.Buffs.StatChanger", {"Stat", "StatValue"}},
        {"Asleep", "Vorlenmark.Raid.Scripts.Buffs.BuffStarter", {"DamageAbility", "Buff", "BuffValue"}},
        {"BlessedStrikesInit", "Vorlenmark.Raid.Scripts.Buffs.BuffStarter", {"Buff", "BuffValue"}},
        {"BuffChecker", "Vorlenmark.Raid.BuffScript", {"Buff"}},
        {"Constricted", "Vorlenmark.Raid.BuffScript", {}},
        {"Destruction", "Vorlenmark.Raid.BuffScript", {"CardsAmount"}},
        {"Disappear", "Vorlenmark.Raid.BuffScript", {}},
        {"Disarray", "Vorlenmark.Raid.BuffScript", {"CardsAmount"}},
        {"DodgeDown", "Vorlenmark.Raid.Scripts.Buffs.BaseBuffDown", {"Buff"}},
        {"Fading", "Vorlenmark.Raid.BuffScript", {}},
        {"Ferocity", "Vorlenmark.Raid.Scripts.Buffs.DragonWraith", {"Buff", "BuffValue"}},
        {"Flee", "Vorlenmark.Raid.BuffScript", {}},
        {"Freezing", "Vorlenmark.Raid.BuffScript", {"CardsAmount"}},
        {"GuardianOfCreature", "Vorlenmark.Raid.BuffScript", {"ProtectedCreature"}},
        {"Healer", "Vorlenmark.Raid.BuffScript", {}},
        {"HeavyArmor", "Vorlenmark.Raid.BuffScript", {}},
        {"HellShield", "Vorlenmark.Raid.BuffScript", {"Damage"}},
        {"IntangibleApplier", "Vorlenmark.Raid.BuffScript", {"Turn"}},
        {"IronSkin", "Vorlenmark.Raid.Scripts.Buffs.StatChanger", {"Stat", "StatValue"}},
        {"Poisoning", "Vorlenmark.Raid.BuffScript", {}},
        {"RedTrade", "Vorlenmark.Raid.BuffScript", {}},
        {"Revitalize", "Vorlenmark.Raid.BuffScript", {}},
        {"Ritual", "Vorlenmark.Raid.BuffScript", {}},
        {"Sadness", "Vorlenmark.Raid.Scripts.Buffs.BaseBuffDown", {"Buff"}},
        {"StrengthUp", "Vorlenmark.Raid.BuffScript", {}},
        {"Surprise", "Vorlenmark.Raid.BuffScript", {}},
        {"ThornedVengeance", "Vorlenmark.Raid.BuffScript", {}},
        {"Unrestraint", "Vorlenmark.Raid.BuffScript", {}},
        {"CardStealOwner", "Vorlenmark.Raid.BuffScript", {}},
        {"CardStealTarget", "Vorlenmark.Raid.BuffScript", {}},
        {"CarefulPrick", "Vorlenmark.Raid.Scripts.Buffs.StatChanger", {"Stat", "StatValue"}},
        {"Combo", "Vorlenmark.Raid.BuffScript", {}},
        {"Confused", "Vorlenmark.Raid.BuffScript", {"MinCost", "MaxCost"}},
        {"Curiosity", "Vorlenmark.Raid.BuffScript", {}},
        {"DarkSide", "Vorlenmark.Raid.BuffScript", {}},
        {"DoubleImpact", "Vorlenmark.Raid.BuffScript", {}},
        {"Duplication", "Vorlenmark.Raid.BuffScript", {}},
        {"Hex", "Vorlenmark.Raid.BuffScript", {"Card"}},
        {"Ire", "Vorlenmark.Raid.BuffScript", {}},
        {"NailDefence", "Vorlenmark.Raid.BuffScript", {}},
        {"Overload", "Vorlenmark.Raid.BuffScript", {}},
        {"ReflexiveSlice", "Vorlenmark.Raid.BuffScript", {"Damage"}},
        {"RoughDefense", "Vorlenmark.Raid.Scripts.Buffs.StatChanger", {"Stat", "StatValue"}},
        {"Silence", "Vorlenmark.Raid.BuffScript", {}},
        {"SystemReaction", "Vorlenmark.Raid.BuffScript", {}},
        {"TimeWarp", "Vorlenmark.Raid.BuffScript", {}},
    };
    // An empty buff asset is enough here: it goes into the lookup beside the name to choose the
    // buff family, and none of its fields are filled in.
    const Raid::Resources::Buff buff;
    for (const auto& row : rows) {
        // The checks below are the same lines for all rows, so without this trace a failure would
        // not tell which script it belongs to.
        SCOPED_TRACE(row.name);
        const Common::ScriptType* type = Raid::ScriptTypes::GetScriptType(row.name, buff);
        // A name that is not found comes back as null, and the checks below dereference the
        // result. ASSERT leaves the whole test at that point, so rows after the first missing
        // script are not looked at in that run, while a failed EXPECT lets the loop go on.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->Type().FullName(), std::string("Vorlenmark.Raid.Scripts.Buffs.") + row.name);
        ASSERT_NE(type->Type().BaseType(), nullptr);
        // This is the direct base, not the root of the chain: Ferocity has to answer DragonWraith
        // here, although BaseBuffChanger stands further up.
        EXPECT_EQ(type->Type().BaseType()->FullName(), row.base);
        std::vector<std::string> fields;
        // The names are gathered in the order in which the type lists them, because the comparison
        // below is between vectors and so depends on order as well as content. The type of a field
        // takes no part in it.
        for (const auto& [name, fieldType] : type->Fields())
            fields.push_back(name);
        EXPECT_EQ(fields, row.fields);
    }
    // An unknown name has to give null, not an exception or some default type. The null check in
    // the loop relies on the same rule.
    EXPECT_EQ(Raid::ScriptTypes::GetScriptType("Missing", buff), nullptr);
}

} // namespace
} // namespace BuffScriptsTest
