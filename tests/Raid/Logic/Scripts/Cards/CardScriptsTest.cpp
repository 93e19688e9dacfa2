/*
 * Plays card scripts against battle doubles and compares what they asked for with short expected
 * strings. CardFixture builds a scene with a hero and a rat, makes cards from a script name plus
 * variables, and plays them through StartApply, Apply and FinishApply. The doubles keep the
 * resulting damage, stat changes, buffs, draws, spawns and moves in lists that grow until a test
 * clears them, so tests that loop over cases clear what they compare. PileFixture adds cards lying
 * in the hero's piles and answers to dialogs. Cards that react outside their own play are driven
 * by events sent straight through the world stub.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../BattleDoubles.h"
#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Player/Dialogs.h"
#include "Raid/Logic/Resources/RaidFixtures.h"
#include "Raid/Logic/Scripts/Cards/CardBases.h"
#include "Raid/Logic/Scripts/Cards/OwnEffectCards.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/RaidScriptsRegistry.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Raid/Logic/World/ModifiableParam.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Support/LogCapture.h"

namespace CardScriptsTest {

namespace Res = Raid::Resources;
using Common::ScriptVar;
using Raid::FighterPtr;
using Vars = std::vector<std::shared_ptr<ScriptVar>>;

// A dialog card over fixed candidates that records what the protocol asks of it.
class TestDialog final : public Raid::Scripts::Cards::DialogCard {
    SYS_OBJECT(TestDialog)

public:
    TestDialog() = default;
    // Hands out a copy of the shared list, so a test picks the branch of the dialog protocol by
    // filling Offered() before it plays the card.
    std::vector<Raid::CardDialogEntry> GetCandidates(const std::shared_ptr<Raid::PlayerFighter>&) override
    {
        return Offered();
    }
    // The lower and upper limit on chosen cards. With 1 and 2, an answer naming two of three
    // candidates is accepted, and one candidate is enough to act on.
    std::pair<std::int32_t, std::int32_t> GetAmounts() override { return {1, 2}; }
    void DoSecondary() override { Calls().push_back("secondary"); }
    // Logs the number of entries, which lets a test tell a single automatic pick ("primary:1")
    // from an answer with two cards ("primary:2").
    void DoPrimary(const std::shared_ptr<Raid::PlayerFighter>&, const std::vector<Raid::CardDialogEntry>& entries) override
    {
        Calls().push_back("primary:" + std::to_string(entries.size()));
    }

    // This log and the list in Offered() belong to the class, so every instance shares them and
    // they outlive a test. The CardFixture constructor empties both.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    static std::vector<Raid::CardDialogEntry>& Offered()
    {
        static std::vector<Raid::CardDialogEntry> offered;
        return offered;
    }
};

// The enum's number goes into the asset name, and that name is what the expected strings show:
// Weak comes out as "Base6", Vulnerable as "Base1", Strength as "Base2" and Limitations as
// "Base20".
std::shared_ptr<Res::BaseBuff> BaseBuffOf(Res::EBuff type)
{
    auto buff = RaidTest::Asset<Res::BaseBuff>("Base" + std::to_string(static_cast<int>(type)));
    // A fresh id for each buff keeps the base buffs distinct from one another.
    buff->SetGuid(Sys::Guid::NewGuid());
    buff->Type = type;
    return buff;
}

struct CardFixture : ::testing::Test {
    static std::shared_ptr<Res::DataRoot> Root()
    {
        // The static's initializer runs once per process, although Root() runs again for each
        // fixture. TestDialog is therefore registered a single time, after the real script types
        // are in place.
        static const bool registered = [] {
            Raid::ScriptTypes::Instantiate();
            Common::ScriptTypes::RegisterScript(Sys::TypeOf<TestDialog>());
            return true;
        }();
        (void)registered;
        auto root = RaidDoubles::NewDataRoot();
        // Cards that name a buff by its EBuff number need the matching asset in this root. A test
        // that expects another base buff has to add its type here.
        root->BaseBuffs = RaidTest::ArrayOf<std::shared_ptr<Res::BaseBuff>>(
            {BaseBuffOf(Res::EBuff::Vulnerable), BaseBuffOf(Res::EBuff::Strength), BaseBuffOf(Res::EBuff::Weak),
             BaseBuffOf(Res::EBuff::Limitations)});
        return root;
    }

    // The two lists are static, so entries from an earlier test would otherwise show up in the
    // next one.
    CardFixture()
    {
        TestDialog::Calls().clear();
        TestDialog::Offered().clear();
    }

    // Builds card data whose script is chosen by name, then a battle card of it owned by the hero.
    // The cost is a formula text, like the variables. The card lies in no pile until a test puts
    // it there, so a played card does not count as part of the hand.
    std::shared_ptr<Raid::BattleCard> Card(const std::string& script, const Vars& vars, const std::string& cost = "1")
    {
        auto data = Sys::MakeShared<Res::Card>();
        data->SetName(script + "Card");
        data->SetGuid(Sys::Guid::NewGuid());
        data->ScriptType = script;
        data->EnergyCost = cost;
        Sys::Array<std::shared_ptr<ScriptVar>> array(vars.size());
        // Copies pointers, not variables: two cards built from the same Vars list are given the
        // same ScriptVar objects.
        for (std::size_t i = 0; i < vars.size(); ++i)
            array[i] = vars[i];
        data->Variables = Sys::MakeShared<Common::ScriptVars>(std::move(array));
        // The null argument is the deck card behind the battle card. A script that keeps values
        // beyond one battle card needs a real one, as the DragonFang test shows.
        auto card = Tidewell::MakeObject<Raid::BattleCard>(scene.world.Stub(), nullptr, data, hero, scene.battle);
        // Holds a reference for the rest of the test, so a card created inline in a Play call
        // stays alive after that call and can still receive events.
        cards.push_back(card);
        return card;
    }
    // One play on these targets: the passes made.
    std::int32_t Play(const std::shared_ptr<Raid::BattleCard>& card, const std::vector<FighterPtr>& targets)
    {
        // The first target doubles as the card's chosen target. With no targets it is null, which
        // is how the tests play a card at nobody.
        const FighterPtr target = targets.empty() ? nullptr : targets.front();
        // StartApply decides how many passes follow. A strike with Count 3 returns 3 and gets
        // three Apply calls over the same targets; Count 0 returns 0, so Apply is skipped while
        // FinishApply still runs.
        const std::int32_t passes = card->StartApply(Sys::MakeShared<Raid::ApplyCardContext>(card, target), target);
        for (std::int32_t i = 0; i < passes; ++i)
            card->Apply(Raid::FighterSequence::Of(targets));
        card->FinishApply();
        return passes;
    }
    // "who:buff:value" for every buff application the fighters received, rat first.
    std::vector<std::string> Applied() const
    {
        std::vector<std::string> lines;
        // The value is read out of its box as a 32-bit integer, so a buff of 2 Bleed on the rat
        // becomes "rat:Bleed:2".
        const auto add = [&lines](const char* who, const auto& fighter) {
            for (const auto& call : fighter->applied)
                lines.push_back(std::string(who) + ":" + call.data->Name() + ":" +
                                std::to_string(call.valueBase.template Get<std::int32_t>()));
        };
        // The rat's lines come before the hero's whatever order they were applied in. Order is
        // visible within one fighter, not between the two.
        add("rat", rat);
        add("hero", hero);
        return lines;
    }
    // Besides collecting the amounts in order, this checks that every recorded hit came from the
    // hero with the Standard modifier. Tests of cards that use another modifier read
    // scene.env->damages directly instead.
    std::vector<std::int32_t> Damages() const
    {
        std::vector<std::int32_t> amounts;
        for (const auto& call : scene.env->damages) {
            EXPECT_EQ(call.attacker, hero);
            EXPECT_EQ(call.modify, Raid::EDamageModifier::Standard);
            amounts.push_back(call.amount);
        }
        return amounts;
    }
    // Gives "stat:amount" lines and checks that each change went to the hero alone. The first
    // number is the EStat value, so 4 Block reads "4:4". Stat changes on other targets need
    // PileFixture's Stats().
    std::vector<std::string> OwnerStats() const
    {
        std::vector<std::string> lines;
        for (const auto& call : scene.env->stats) {
            EXPECT_EQ(call.targets, std::vector<Raid::WorldObjectPtr>{hero});
            lines.push_back(std::to_string(static_cast<int>(call.stat)) + ":" + std::to_string(call.amount));
        }
        return lines;
    }

    // Members are built in the order written here: the scene comes first because everything below
    // is made from it, and the hero needs the player. Moving a line up would use a member before
    // it exists. The cards come last and so are released first.
    RaidDoubles::Scene scene{Root()};
    std::shared_ptr<Raid::Player> player = scene.MakePlayer();
    std::shared_ptr<RaidDoubles::PlayerFighter> hero = scene.WithContext(scene.MakePlayerFighter(player, 0));
    // A plain fighter double, not a CreatureFighter. Cards that look for a creature find none in
    // it, which is why several expected lists are empty when the rat is the target.
    std::shared_ptr<RaidDoubles::Fighter> rat = scene.MakeFighter(1);
    std::shared_ptr<Res::Buff> bleed = scene.Item<Res::Buff>("Bleed");
    std::vector<std::shared_ptr<Raid::BattleCard>> cards;
};

// The value is formula text that the script evaluates when it needs it, so "1+1" deals 2 damage.
std::shared_ptr<ScriptVar> F(const char* name, const char* formula) { return ScriptVar::MakeFormula(name, formula); }
// Stores the enum's number. Base-buff cards name their buff this way, while cards with a buff of
// their own take a resource variable.
std::shared_ptr<ScriptVar> I(const char* name, Res::EBuff value) { return ScriptVar::MakeInt(name, static_cast<std::int32_t>(value)); }

} // namespace CardScriptsTest

// The registered full name lies outside the card scripts' namespace, so the registry test, which
// counts types by their name prefix, does not count this class.
RAID_DOUBLE_TYPE(CardScriptsTest::TestDialog, "CardScriptsTest.TestDialog", Raid::Scripts::Cards::DialogCard)

namespace CardScriptsTest {
namespace {

// ---- Registry ----

struct ClassRow {
    const char* name;
    const char* base;
    // Just the variables the class declares itself, in declaration order. An empty list does not
    // mean a card without variables: Shiv lists none but takes Damage and Count from BaseStrike.
    std::vector<std::string> own;
};

// The registry is compared with this table in both directions, so adding, removing or renaming a
// card script means changing a row here. The base is the direct parent: FencingForm names
// RecklessSword, which in turn names BaseStrikeAndShuffle.
const ClassRow kClasses[] = {
    {"BaseStrike", "CardScript", {"Damage", "Count"}},
    {"BaseStrikeAndBaseBuff", "BaseStrike", {"Buff", "BuffValue"}},
    {"BaseStrikeAndShuffle", "BaseStrike", {"ShuffleCard", "ShuffleDest", "ShuffleAmount", "ShuffleUpgrade"}},
    {"BuffStarter", "CardScript", {"Buff", "BuffValue"}},
    {"BaseBuffStarter", "CardScript", {"Buff", "BuffValue"}},
    {"StatChanger", "CardScript", {"Stat", "StatValue"}},
    {"CardShuffler", "CardScript", {"ShuffleCard", "ShuffleDest", "ShuffleAmount", "ShuffleUpgrade"}},
    {"AvalancheSlam", "BaseStrike", {"BuffData", "Energy", "EnemiesAmount"}},
    {"Bite", "BaseStrike", {"Health"}},
    {"BladeDance", "BaseStrike", {}},
    {"BrutalChop", "BaseStrike", {}},
    {"ButcherBlade", "BaseStrike", {}},
    {"DramaticEntrance", "BaseStrike", {}},
    {"FleshWounds", "BaseStrike", {}},
    {"HealingStrike", "BaseStrike", {}},
    {"OffensiveShield", "BaseStrike", {"Block"}},
    {"PowerHack", "BaseStrike", {}},
    {"QuickCuts", "BaseStrike", {}},
    {"Rage", "BaseStrike", {}},
    {"RedBang", "BaseStrike", {}},
    {"RedSlam", "BaseStrike", {"Health"}},
    {"SharpenedEdge", "BaseStrike", {}},
    {"ShieldBash", "BaseStrike", {"BonusShield"}},
    {"Shiv", "BaseStrike", {}},
    {"SuckerPunch", "BaseStrike", {"Energy", "DrawAmount"}},
    {"SwiftSword", "BaseStrike", {}},
    {"SwordCut", "BaseStrike", {}},
    {"SwordFeint", "BaseStrike", {"DrawAmount"}},
    {"Thrust", "BaseStrike", {}},
    {"TwinSwords", "BaseStrike", {}},
    {"DragonRoar", "BaseStrikeAndBaseBuff", {}},
    {"PenetratingSting", "BaseStrikeAndBaseBuff", {}},
    {"PreciseCut", "BaseStrikeAndBaseBuff", {}},
    {"Headbutt", "BaseStrikeAndShuffle", {}},
    {"RecklessSword", "BaseStrikeAndShuffle", {}},
    {"FencingForm", "RecklessSword", {}},
    {"FlashOfSteel", "SwordFeint", {}},
    {"AngerOfRed", "BuffStarter", {"LooseHealthValue"}},
    {"AnxiousActivity", "BuffStarter", {"Exposed"}},
    {"Berserk", "BuffStarter", {}},
    {"CarefulPrick", "BuffStarter", {}},
    {"Combo", "BuffStarter", {"Damage"}},
    {"DarkSide", "BuffStarter", {"CardsCostChange"}},
    {"Defenceless", "BuffStarter", {}},
    {"DoubleImpact", "BuffStarter", {"BaseBuff", "Amount"}},
    {"DragonWraith", "BuffStarter", {}},
    {"FlamesOfAgony", "BuffStarter", {}},
    {"FrostbornFury", "BuffStarter", {"Damage"}},
    {"HiddenBlade", "BuffStarter", {}},
    {"IronSkin", "BuffStarter", {}},
    {"Overload", "BuffStarter", {}},
    {"PoisonCloud", "BuffStarter", {}},
    {"ReflexiveSlice", "BuffStarter", {}},
    {"RoughDefense", "BuffStarter", {}},
    {"ShieldOfFire", "BuffStarter", {"Block"}},
    {"ShieldSpikes", "BuffStarter", {}},
    {"Surprise", "BuffStarter", {"Damage"}},
    {"SystemReaction", "BuffStarter", {}},
    {"Unrestraint", "BuffStarter", {}},
    {"BattleCry", "BaseBuffStarter", {"Damage"}},
    {"Blind", "BaseBuffStarter", {}},
    {"Counterfeint", "BaseBuffStarter", {}},
    {"Distress", "BaseBuffStarter", {}},
    {"DragonSpirit", "BaseBuffStarter", {"BonusStrength"}},
    {"Effort", "BaseBuffStarter", {"BuffDown"}},
    {"Fury", "BaseBuffStarter", {}},
    {"QiChannel", "BaseBuffStarter", {}},
    {"SecondWind", "BaseBuffStarter", {"DrawAmount", "CostChange"}},
    {"Trip", "BaseBuffStarter", {}},
    {"WeakeningStrike", "BaseBuffStarter", {}},
    {"DefensiveStance", "StatChanger", {"AddBlock"}},
    {"Determination", "StatChanger", {}},
    {"GuardedMove", "StatChanger", {"Energy"}},
    {"ImprovisedDefense", "StatChanger", {}},
    {"InnerSource", "StatChanger", {}},
    {"Invincible", "StatChanger", {}},
    {"JAX", "StatChanger", {"Strength"}},
    {"MagicArmor", "StatChanger", {}},
    {"SearingGuard", "StatChanger", {"BuffData", "BuffAmount"}},
    {"Shield", "StatChanger", {}},
    {"ShieldFeint", "StatChanger", {"DrawAmount"}},
    {"TraditionalMedicine", "StatChanger", {}},
    {"Trick", "StatChanger", {"DrawAmount"}},
    {"Endurance", "CardShuffler", {"Block"}},
    {"AshesToAshes", "DialogCard", {"Amount"}},
    {"Duplicator", "DialogCard", {"CopyAmount"}},
    {"Overreach", "DialogCard", {"DrawAmount", "ExhaustAmount", "CostChange"}},
    {"Overwhelm", "DialogCard", {"Damage", "Count"}},
    {"Preparation", "DialogCard", {"Stat", "StatValue"}},
    {"QuickDraw", "DialogCard", {"Amount"}},
    {"Return", "DialogCard", {"CostChange"}},
    {"SleightOfHand", "DialogCard", {"Amount", "EnergyCost"}},
    {"SwiftChange", "DialogCard", {"DrawAmount", "CostChange", "Stat", "StatValue"}},
    {"Ascension", "CardScript", {"Amount"}},
    {"Bastion", "CardScript", {"Buff", "BonusBlock"}},
    {"CallOfTheVoid", "CardScript", {"CardsToAdd", "CardsCost"}},
    {"Catch", "CardScript", {"Amount", "Buff", "BuffDown", "BuffValue", "Stat", "StatValue"}},
    {"ChainLightning", "CardScript", {"Damage", "DamageDec"}},
    {"Devourer", "CardScript", {"Damage", "HealthMax"}},
    {"DragonBreath", "CardScript", {"Damage"}},
    {"DragonFang", "CardScript", {"Damage", "DamageInc"}},
    {"EcstasyOfSilver", "CardScript", {"Damage", "CurrencyAmount"}},
    {"FirebrandSlash", "CardScript", {"Damage", "BurningSigilData", "RandonEnemyBurningAmount", "TargetBurningAmount", "DamageBonus"}},
    {"FrozenBurst", "CardScript", {"Damage", "Energy"}},
    {"InnerReserve", "CardScript", {"DrawAmount"}},
    {"KindleFuel", "CardScript", {"BurningSigilData", "ManaAmount", "CardsAmount", "BurningSigilAmount"}},
    {"LastResort", "CardScript", {"Block"}},
    {"MightySwing", "CardScript", {"BaseDamage", "StrengthMul"}},
    {"Nostalgia", "CardScript", {"Amount"}},
    {"RedEnergy", "CardScript", {"Health", "Energy"}},
    {"SacrificeRed", "RedEnergy", {"DrawAmount"}},
    {"RedTrade", "CardScript", {"Buff", "Health", "Draw"}},
    {"ShadowSword", "CardScript", {"Damage", "UpgradeAllEnemies"}},
    {"ShieldingBloom", "CardScript", {"Stat", "StatValue", "Buff", "BuffValue"}},
    {"SpringStrike", "CardScript", {"Damage", "ShieldBonus"}},
    {"StealLife", "CardScript", {"Damage"}},
    {"StormBlade", "CardScript", {"Increment", "Damage"}},
    {"ThornedVengeance", "CardScript", {"Stat", "StatValue", "Buff", "BuffValue"}},
    {"Tremor", "CardScript", {"Weak", "Vulnerable"}},
    {"KneeStrike", "Tremor", {"Damage"}},
    {"UnyieldingDefense", "CardScript", {"Block", "Buff"}},
    {"VineChain", "CardScript", {"Damage", "ShieldBonus", "Buff"}},
    {"WayOfTheSword", "CardScript", {"Damage", "DamageMult"}},
    {"Acid", "CardScript", {"Damage"}},
    {"Burn", "Acid", {}},
    {"Agony", "CardScript", {"Amount"}},
    {"Emptiness", "CardScript", {"Energy"}},
    {"Failure", "CardScript", {"Buff", "Amount"}},
    {"Guilt", "CardScript", {"Buff", "BuffValue"}},
    {"Limitations", "CardScript", {"Amount"}},
    {"Penalty", "CardScript", {"Amount"}},
    {"Pox", "CardScript", {"Amount"}},
    {"Leech", "CardScript", {"Stat", "StatValue"}},
    {"FallensMark", "Leech", {}},
    {"Disrupted", "CardScript", {}},
    {"Klutz", "CardScript", {}},
    {"Necronomicurse", "CardScript", {}},
    {"Oozed", "CardScript", {}},
    {"Spasm", "CardScript", {}},
    {"Stumble", "CardScript", {}},
    {"Trauma", "CardScript", {}},
    {"Vertigo", "CardScript", {}},
};

TEST(CardScriptRegistry, EveryClassIsACardScriptUnderItsNameWithItsBaseAndOwnVariablesInOrder)
{
    // This test has no fixture, so it cannot rely on Root() having created the script types when
    // it runs alone.
    Raid::ScriptTypes::Instantiate();
    const auto data = Sys::MakeShared<Res::Card>();
    for (const auto& row : kClasses) {
        const auto* type = Raid::ScriptTypes::GetScriptType(row.name, *data);
        // Stops the test on a missing class, because the next line dereferences the pointer.
        ASSERT_NE(type, nullptr) << row.name;
        const Sys::TypeInfo& info = type->Type();
        EXPECT_EQ(info.FullName(), std::string("Vorlenmark.Raid.Scripts.Cards.") + row.name);
        ASSERT_NE(info.BaseType(), nullptr);
        EXPECT_EQ(info.BaseType()->Name(), row.base) << row.name;
        std::vector<std::string> own;
        // The comparison covers order as well as names, so swapping two fields of a class fails
        // here.
        for (const Sys::FieldInfo& field : info.Fields())
            own.push_back(field.Name());
        EXPECT_EQ(own, row.own) << row.name;
    }
    // The list holds exactly these, and the abstract dialog base is a registered type outside it.
    std::size_t listed = 0;
    // Counts by name prefix. Since each row was found above, an equal count means no card script
    // is registered without a row in the table.
    for (const auto* type : Raid::ScriptTypes::AllTypes())
        listed += type->FullName().starts_with("Vorlenmark.Raid.Scripts.Cards.") ? 1 : 0;
    EXPECT_EQ(listed, std::size(kClasses));
    EXPECT_EQ(Sys::TypeOf<Raid::Scripts::Cards::DialogCard>().FullName(), "Vorlenmark.Raid.Scripts.Cards.DialogCard");
}

// ---- The strike family ----

TEST_F(CardFixture, StrikesHitOncePerPassThenTakeTheirOwnStep)
{
    // One play of one card at the rat, with everything it should leave behind.
    struct Case {
        const char* script;
        Vars vars;
        std::int32_t passes;
        std::vector<std::int32_t> damages;
        std::vector<std::string> stats; // "stat:amount" on the owner
        std::int32_t drawn;             // cards asked from the draw pile only
    };
    // Without a Count variable a strike makes one pass. RedSlam with Count 2 shows that the card's
    // own step belongs to the pass: two hits of 4 and two stat changes "1:2", not one. The stat
    // numbers are 1 for what the Health variable changes and 4 for Block.
    const Case cases[] = {
        {"BaseStrike", {F("Damage", "6")}, 1, {6}, {}, 0},
        {"BaseStrike", {F("Damage", "2"), F("Count", "3")}, 3, {2, 2, 2}, {}, 0},
        {"BaseStrike", {F("Damage", "6"), F("Count", "0")}, 0, {}, {}, 0},
        {"Shiv", {F("Damage", "1+1")}, 1, {2}, {}, 0},
        {"Bite", {F("Damage", "4"), F("Health", "3")}, 1, {4}, {"1:3"}, 0},
        {"RedSlam", {F("Damage", "4"), F("Health", "2"), F("Count", "2")}, 2, {4, 4}, {"1:2", "1:2"}, 0},
        {"OffensiveShield", {F("Damage", "5"), F("Block", "2")}, 1, {5}, {"4:2"}, 0},
        {"ShieldBash", {F("Damage", "5"), F("BonusShield", "4")}, 1, {5}, {"4:4"}, 0},
        {"SwordFeint", {F("Damage", "3"), F("DrawAmount", "2")}, 1, {3}, {}, 2},
        {"FlashOfSteel", {F("Damage", "3"), F("DrawAmount", "1")}, 1, {3}, {}, 1},
        // Not vulnerable: no energy, no draw.
        {"SuckerPunch", {F("Damage", "3"), F("Energy", "1"), F("DrawAmount", "1")}, 1, {3}, {}, 0},
    };
    for (const auto& c : cases) {
        // The doubles add to these lists on each play, so without clearing them a case would also
        // see the hits, stats and draws of the cases before it.
        scene.env->damages.clear();
        scene.env->stats.clear();
        hero->draws.clear();
        const auto card = Card(c.script, c.vars);
        EXPECT_EQ(Play(card, {rat}), c.passes) << c.script;
        EXPECT_EQ(Damages(), c.damages) << c.script;
        EXPECT_EQ(OwnerStats(), c.stats) << c.script;
        std::int32_t drawn = 0;
        for (const auto& draw : hero->draws) {
            // These strikes must draw plainly: no reshuffle of the discard pile, no blink and no
            // popup. Any flag set on a draw fails the case, even when the total is right.
            EXPECT_FALSE(draw.useDiscarded || draw.showBlink || draw.showPopup) << c.script;
            drawn += draw.amount;
        }
        EXPECT_EQ(drawn, c.drawn) << c.script;
        for (const auto& call : scene.env->damages)
            EXPECT_EQ(call.weapon, card) << c.script;
    }
}

TEST_F(CardFixture, SuckerPunchPaysOffOnAVulnerableFirstTargetAndDoesNothingMoreWithoutTargets)
{
    auto vulnerable = scene.Make<RaidDoubles::BattleBuff>();
    vulnerable->value = 1;
    // Puts the buff straight into the rat's map, so the target is vulnerable before the card is
    // played and no application is recorded.
    rat->buffs[Res::EBuff::Vulnerable] = vulnerable;
    const auto card = Card("SuckerPunch", {F("Damage", "3"), F("Energy", "2"), F("DrawAmount", "1")});
    Play(card, {rat});
    // Stat 5 is the one the Energy variable changes, here by 2.
    EXPECT_EQ(OwnerStats(), std::vector<std::string>{"5:2"});
    ASSERT_EQ(hero->draws.size(), 1u);
    EXPECT_EQ(hero->draws[0].amount, 1);

    scene.env->stats.clear();
    TestSupport::LogCapture::Instance().Clear();
    // With no targets there is no first target to inspect for Vulnerable, although the rat still
    // bears it. The stat list was cleared and must stay empty, while the draw list was not cleared
    // and must stay at the one draw of the first play.
    Play(card, {});
    EXPECT_TRUE(scene.env->stats.empty());
    EXPECT_EQ(hero->draws.size(), 1u);
}

TEST_F(CardFixture, SpawningBasesDifferOnlyInThePopup)
{
    const auto wound = scene.Item<Res::Card>("Wound");
    // The destination is passed as the number of an EDestination value; 5 has to arrive as
    // Discard. The upgrade level is likewise handed through to each spawned card.
    const Vars shuffle = {ScriptVar::MakeResource("ShuffleCard", wound), ScriptVar::MakeInt("ShuffleDest", 5),
                          F("ShuffleAmount", "2"), F("ShuffleUpgrade", "1")};
    // Headbutt gets the same shuffle variables plus Damage, so any other difference between the
    // two plays comes from the base classes.
    Vars strike = shuffle;
    strike.push_back(F("Damage", "4"));
    Play(Card("Headbutt", strike), {rat});
    Play(Card("CardShuffler", shuffle), {rat});
    // Two cards are played with ShuffleAmount 2, giving four spawns: entries 0 and 1 are
    // Headbutt's, 2 and 3 CardShuffler's. Just the last two carry the popup.
    ASSERT_EQ(hero->spawns.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(hero->spawns[i].data, wound);
        EXPECT_EQ(hero->spawns[i].upgrade, 1);
        EXPECT_EQ(hero->spawns[i].dest, Res::EDestination::Discard);
        EXPECT_EQ(hero->spawns[i].sourceFighter, hero);
        EXPECT_FALSE(hero->spawns[i].showBlink);
        EXPECT_EQ(hero->spawns[i].showPopup, i >= 2) << i;
    }
    // One hit of 4 for two plays: the shuffler does not strike.
    EXPECT_EQ(Damages(), std::vector<std::int32_t>{4});
}

TEST_F(CardFixture, RedBangGetsCheaperPerHitThatPassesTheBlockNeverBelowZero)
{
    const auto card = Card("RedBang", {F("Damage", "8")}, "2");
    ASSERT_EQ(card->EnergyCost(), 2);
    // Reports one hit by the hero on the rat and returns the card's cost afterwards. The card
    // listens without having been played or put in the hand.
    const auto hit = [&](std::int32_t actual, std::int32_t blocked) {
        Raid::DamageInfo damage;
        damage.Actual = actual;
        damage.Blocked = blocked;
        scene.world.Stub().SendEvent(Sys::MakeShared<Raid::DamageAppliedEvent>(hero, rat, nullptr, damage));
        return card->EnergyCost();
    };
    // What counts is Actual minus Blocked. 5 - 5 leaves nothing, so the cost stays 2; 5 - 1 = 4
    // takes it to 1, and 1 - 0 = 1 takes it to 0. The size of the hit does not matter, just that
    // something got through, and the last hit finds the cost at 0 and leaves it there.
    EXPECT_EQ(hit(5, 5), 2); // fully blocked
    EXPECT_EQ(hit(5, 1), 1);
    EXPECT_EQ(hit(1, 0), 0);
    EXPECT_EQ(hit(3, 0), 0);
}

TEST_F(CardFixture, HealingStrikeHealsByThePassedDamageOfItsOwnHits)
{
    const auto card = Card("HealingStrike", {F("Damage", "8")});
    // Sends the summary event of an attack with two equal entries, so that a card summing over the
    // entries can be told from one that reads just the first.
    const auto totals = [&](const Raid::WorldObjectPtr& weapon, std::int32_t actual, std::int32_t blocked) {
        auto evt = Sys::MakeShared<Raid::TotalDamagesAppliedEvent>(hero);
        // The weapon is how the card recognises its own hits; the event with a null weapon must be
        // ignored although 9 damage per entry passed.
        evt->Weapon = weapon;
        Raid::DamageInfo damage;
        damage.Actual = actual;
        damage.Blocked = blocked;
        evt->Damages = RaidTest::ArrayOf<Raid::DamageInfo>({damage, damage});
        scene.world.Stub().SendEvent(evt);
    };
    totals(card, 5, 2);
    totals(card, 4, 4);   // fully blocked: nothing
    totals(nullptr, 9, 0); // another weapon's hit
    // No battle, so no allies: the owner alone, with the raid player as source.
    ASSERT_EQ(scene.env->stats.size(), 1u);
    // Just the first event heals: each of its two entries let 5 - 2 = 3 through, so the owner gets
    // 6. The fully blocked event adds no stat change at all, not even one of 0.
    EXPECT_EQ(OwnerStats(), std::vector<std::string>{"1:6"});
    EXPECT_EQ(scene.env->stats[0].source, player);
    EXPECT_EQ(scene.env->stats[0].tool, card);
}

// ---- The buff starters ----

TEST_F(CardFixture, BuffStartersApplyTheirBuffAroundTheirOwnSteps)
{
    // What one play at the rat should leave on both fighters, in the doubles' recorded order.
    struct Case {
        const char* script;
        Vars vars;
        std::vector<std::string> applied;
        std::vector<std::int32_t> damages;
        std::vector<std::string> stats;
    };
    // One variable object shared by the rows below that start the Bleed buff.
    const auto bleedVar = ScriptVar::MakeResource("Buff", bleed);
    // The order of lines on the rat shows when a card's own step runs: AnxiousActivity and
    // DragonSpirit add their extra base buff before their main one, DoubleImpact after it.
    // QiChannel with an empty draw pile still makes a hit, recorded with amount 0, and puts its
    // buff on the hero.
    const Case cases[] = {
        {"BuffStarter", {bleedVar, F("BuffValue", "2")}, {"rat:Bleed:2"}, {}, {}},
        {"AnxiousActivity", {bleedVar, F("BuffValue", "2"), F("Exposed", "1")}, {"rat:Base1:1", "rat:Bleed:2"}, {}, {}},
        {"FrostbornFury", {bleedVar, F("BuffValue", "1"), F("Damage", "3")}, {"rat:Bleed:1"}, {3}, {}},
        {"ShieldOfFire", {bleedVar, F("BuffValue", "1"), F("Block", "4")}, {"rat:Bleed:1"}, {}, {"4:4"}},
        {"DoubleImpact", {bleedVar, F("BuffValue", "1"), I("BaseBuff", Res::EBuff::Weak), F("Amount", "2")},
         {"rat:Bleed:1", "rat:Base6:2"}, {}, {}},
        {"BaseBuffStarter", {I("Buff", Res::EBuff::Weak), F("BuffValue", "2")}, {"rat:Base6:2"}, {}, {}},
        {"BattleCry", {I("Buff", Res::EBuff::Weak), F("BuffValue", "1"), F("Damage", "5")}, {"rat:Base6:1"}, {5}, {}},
        {"DragonSpirit", {I("Buff", Res::EBuff::Weak), F("BuffValue", "1"), F("BonusStrength", "3")},
         {"rat:Base2:3", "rat:Base6:1"}, {}, {}},
        {"Effort", {I("Buff", Res::EBuff::Strength), F("BuffValue", "2"), ScriptVar::MakeResource("BuffDown", bleed)},
         {"rat:Base2:2", "hero:Bleed:2"}, {}, {}},
        // An empty draw pile: the buff and no damage.
        {"QiChannel", {I("Buff", Res::EBuff::Strength), F("BuffValue", "1")}, {"hero:Base2:1"}, {0}, {}},
        // The target is no creature, so none intends to attack.
        {"Counterfeint", {I("Buff", Res::EBuff::Strength), F("BuffValue", "1")}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        // Both fighters must be cleared, because some of these cards buff the hero even though the
        // target is the rat.
        rat->applied.clear();
        hero->applied.clear();
        scene.env->damages.clear();
        scene.env->stats.clear();
        Play(Card(c.script, c.vars), {rat});
        EXPECT_EQ(Applied(), c.applied) << c.script;
        EXPECT_EQ(Damages(), c.damages) << c.script;
        EXPECT_EQ(OwnerStats(), c.stats) << c.script;
    }
    // DoubleImpact's base buff comes from the raid player.
    rat->applied.clear();
    // Played once more with a clean list, because Applied() leaves out who the source was.
    Play(Card("DoubleImpact", {bleedVar, F("BuffValue", "1"), I("BaseBuff", Res::EBuff::Weak), F("Amount", "2")}), {rat});
    // Guards the two index accesses that follow.
    ASSERT_EQ(rat->applied.size(), 2u);
    EXPECT_EQ(rat->applied[0].source, hero);
    EXPECT_EQ(rat->applied[1].source, player);
}

TEST_F(CardFixture, ValueHandingCardsWriteTheirOwnerVariableBeforeTheBuffAndKeepTheLastPlay)
{
    const auto bleedVar = ScriptVar::MakeResource("Buff", bleed);
    // `field` is the card variable that supplies the number and `variable` the owner variable the
    // buff reads it from.
    struct Case {
        const char* script;
        const char* field;
        const char* variable;
    };
    for (const Case c : {Case{"Combo", "Damage", "owner.combo_damage"}, Case{"Surprise", "Damage", "owner.surprise_damage"},
                         Case{"DarkSide", "CardsCostChange", "owner.darkside_card_cost_change"}}) {
        // Both cards exist before either is played, so the second value cannot come from building
        // the second card.
        const auto first = Card(c.script, {bleedVar, F("BuffValue", "1"), F(c.field, "7")});
        const auto second = Card(c.script, {bleedVar, F("BuffValue", "1"), F(c.field, "3")});
        // The buff sees the value as it applies.
        std::vector<std::int32_t> seen;
        rat->applied.clear();
        Play(first, {rat});
        seen.push_back(first->Script()->Get(c.variable).Get<std::int32_t>());
        Play(second, {rat});
        // Reads through the first card although the second was just played. It sees 3 instead of
        // its own 7, which proves that the value sits on the shared owner and that the latest play
        // overwrites it.
        seen.push_back(first->Script()->Get(c.variable).Get<std::int32_t>());
        EXPECT_EQ(seen, (std::vector<std::int32_t>{7, 3})) << c.script;
        EXPECT_EQ(rat->applied.size(), 2u) << c.script;
    }
}

// ---- The dialog protocol ----

TEST_F(CardFixture, DialogCardsActAtOnceOnOneCandidateAndWaitForTheAnswerOnSeveral)
{
    // The candidates need card data to point at, but the protocol under test goes by their ids.
    const auto data = Sys::MakeShared<Res::Card>();
    const auto entry = [&](std::uint32_t id) { return Raid::CardDialogEntry{id, data, 0}; };

    // No candidate: the secondary step only.
    const auto card = Card("TestDialog", {});
    Play(card, {rat});
    EXPECT_EQ(TestDialog::Calls(), std::vector<std::string>{"secondary"});

    // One: at once, no dialog.
    TestDialog::Calls().clear();
    TestDialog::Offered() = {entry(1)};
    Play(card, {rat});
    EXPECT_EQ(TestDialog::Calls(), (std::vector<std::string>{"secondary", "primary:1"}));
    EXPECT_EQ(player->CurrentDialog(), nullptr);

    // Several: a dialog and nothing more until the answer, which still arrives after a reload.
    TestDialog::Calls().clear();
    TestDialog::Offered() = {entry(1), entry(2), entry(3)};
    Play(card, {rat});
    EXPECT_TRUE(TestDialog::Calls().empty());
    // The card remembers that it is waiting: 1 while the dialog is open, back to 0 once the answer
    // has been handled.
    EXPECT_EQ(card->DialogChoice(), 1);
    ASSERT_NE(player->CurrentDialog(), nullptr);
    // Initializing the card a second time while the dialog waits stands in for the reload. The
    // pending choice must survive it, or the answer below would find nobody to handle it.
    card->Initialize(scene.battle);
    // Two ids are within the limits of 1 and 2. The steps held back until now then run in the
    // usual order, secondary before primary, and the primary step gets just the two chosen
    // entries.
    EXPECT_TRUE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand(Sys::Array<std::uint32_t>{2, 3})));
    EXPECT_EQ(TestDialog::Calls(), (std::vector<std::string>{"secondary", "primary:2"}));
    EXPECT_EQ(card->DialogChoice(), 0);
}

// ---- Stat changers, the card shuffler and the dialog cards ----

struct PileFixture : CardFixture {
    // A card of that type in that pile of the hero, in pile order.
    std::shared_ptr<Raid::BattleCard> Put(Res::EDeck deck, const std::string& name, Res::ECardType type,
                                          const std::string& cost = "1")
    {
        // Filler cards use a script that declares no variables and does nothing, so they cannot
        // disturb the card being tested.
        const auto card = Card("Disrupted", {}, cost);
        // Replaces the name Card() gave, so that moves and dialog entries read as "A" or "S".
        card->Data()->SetName(name);
        card->Data()->Type = type;
        // Adding at the tail keeps the pile in the order of the Put calls, which the expected
        // lists depend on. This way of adding is not recorded as a move.
        hero->AddCardInternal(card, deck, Res::EAddType::Tail);
        return card;
    }
    // "name>pile:at" for every card move asked of the hero.
    std::vector<std::string> Moves() const
    {
        // For example "A>3:0": card A asked to go to pile 3, the exhausted one, with add type 0;
        // pile 2 is the hand. The double writes down the request without moving the card, so the
        // card stays in its old pile until a test takes it out.
        std::vector<std::string> lines;
        for (const auto& move : hero->moves)
            lines.push_back(move.card->Data()->Name() + ">" + std::to_string(static_cast<int>(move.to)) + ":" +
                            std::to_string(static_cast<int>(move.addType)));
        return lines;
    }
    std::shared_ptr<Raid::CardDialog> Dialog() const
    {
        // Null when no dialog is open, and also when the open dialog is of another kind.
        return std::dynamic_pointer_cast<Raid::CardDialog>(player->CurrentDialog());
    }
    std::vector<std::string> Offered() const
    {
        std::vector<std::string> names;
        // Without an open dialog the result is empty, so a test that needs a dialog also has to
        // check Dialog() itself.
        if (const auto dialog = Dialog())
            for (const auto& entry : dialog->Candidates())
                names.push_back(entry.Card->Name());
        return names;
    }
    // Answers as the player would, with the ids of the chosen battle cards, and returns whether
    // the player accepted the command.
    bool Answer(const std::vector<std::shared_ptr<Raid::BattleCard>>& chosen)
    {
        Sys::Array<std::uint32_t> ids(chosen.size());
        for (std::size_t i = 0; i < chosen.size(); ++i)
            ids[i] = chosen[i]->Id();
        return player->OnApplyCardDialog(Raid::ApplyCardDialogCommand(std::move(ids)));
    }
    // "stat:amount" of every stat change, whoever the target.
    std::vector<std::string> Stats() const
    {
        std::vector<std::string> lines;
        for (const auto& call : scene.env->stats)
            lines.push_back(std::to_string(static_cast<int>(call.stat)) + ":" + std::to_string(call.amount));
        return lines;
    }
    std::vector<std::string> Draws() const
    {
        // Flags are appended in a fixed order, for example "1 reshuffle popup" for a draw of one
        // card that may use the discard pile and shows the popup.
        std::vector<std::string> lines;
        for (const auto& draw : hero->draws)
            lines.push_back(std::to_string(draw.amount) + (draw.useDiscarded ? " reshuffle" : "") +
                            (draw.showBlink ? " blink" : "") + (draw.showPopup ? " popup" : ""));
        return lines;
    }
};

TEST_F(PileFixture, StatChangersChangeTheStatAroundTheirOwnStep)
{
    struct Case {
        const char* script;
        Vars vars;
        std::vector<std::string> stats;
        std::vector<std::string> applied;
        std::vector<std::string> draws;
    };
    // Shared by all rows; Block is number 4 in the "stat:amount" strings.
    const auto block = ScriptVar::MakeInt("Stat", static_cast<std::int32_t>(Res::EStat::Block));
    // DefensiveStance makes two separate changes, its AddBlock of 2 first and then the 5, not one
    // of 7. A negative StatValue as in JAX is passed on unchanged. ShieldFeint and Trick differ in
    // that Trick may reshuffle the discard pile to draw.
    const Case cases[] = {
        {"Shield", {block, F("StatValue", "5")}, {"4:5"}, {}, {}},
        {"DefensiveStance", {block, F("StatValue", "5"), F("AddBlock", "2")}, {"4:2", "4:5"}, {}, {}},
        {"JAX", {block, F("StatValue", "-3"), F("Strength", "2")}, {"4:-3"}, {"hero:Base2:2"}, {}},
        {"SearingGuard", {block, F("StatValue", "4"), ScriptVar::MakeResource("BuffData", bleed), F("BuffAmount", "3")},
         {"4:4"}, {"hero:Bleed:3"}, {}},
        {"ShieldFeint", {block, F("StatValue", "1"), F("DrawAmount", "2")}, {"4:1"}, {}, {"2 popup"}},
        {"Trick", {block, F("StatValue", "1"), F("DrawAmount", "1")}, {"4:1"}, {}, {"1 reshuffle popup"}},
        // An empty hand: nothing to exhaust.
        {"Determination", {block, F("StatValue", "1")}, {"4:1"}, {}, {}},
    };
    for (const auto& c : cases) {
        scene.env->stats.clear();
        hero->applied.clear();
        hero->draws.clear();
        // Played at the hero, so the stat changes and the extra buffs both end up on the same
        // fighter.
        Play(Card(c.script, c.vars), {hero});
        EXPECT_EQ(Stats(), c.stats) << c.script;
        EXPECT_EQ(Applied(), c.applied) << c.script;
        EXPECT_EQ(Draws(), c.draws) << c.script;
        // None of these cards moves another card. Determination would exhaust one from the hand,
        // but the played card itself is not in the hand, so there is nothing to pick.
        EXPECT_TRUE(hero->moves.empty()) << c.script;
    }

    // Endurance spawns first, with the popup, then blocks.
    const auto wound = scene.Item<Res::Card>("Wound");
    scene.env->stats.clear();
    // No Stat variable is given, so the one stat change expected below comes from Endurance's
    // Block of 6.
    Play(Card("Endurance", {ScriptVar::MakeResource("ShuffleCard", wound), ScriptVar::MakeInt("ShuffleDest", 1),
                            F("ShuffleAmount", "1"), F("ShuffleUpgrade", "0"), F("Block", "6")}),
         {hero});
    ASSERT_EQ(hero->spawns.size(), 1u);
    EXPECT_TRUE(hero->spawns[0].showPopup);
    EXPECT_EQ(Stats(), std::vector<std::string>{"4:6"});
}

TEST_F(PileFixture, DeterminationExhaustsTheHandCardOfOneDraw)
{
    // Three cards in a known order, so that an index drawn at random can be mapped back to a card.
    const std::vector<std::shared_ptr<Raid::BattleCard>> hand = {Put(Res::EDeck::Active, "A", Res::ECardType::Attack),
                                                                 Put(Res::EDeck::Active, "B", Res::ECardType::Skill),
                                                                 Put(Res::EDeck::Active, "C", Res::ECardType::Skill)};
    // A second generator with the same seed as the scene's repeats its sequence, which lets the
    // test predict the pick instead of accepting any card.
    Sys::Random twin(1);
    // The card is chosen by an index from 0 to 2 into the hand in pile order, so the prediction
    // depends on the order of the Put calls above.
    const auto expected = hand[static_cast<std::size_t>(twin.Next(3))];
    Play(Card("Determination", {ScriptVar::MakeInt("Stat", 4), F("StatValue", "1")}), {hero});
    EXPECT_EQ(Moves(), std::vector<std::string>{expected->Data()->Name() + ">3:0"});
    // Exactly one draw from the generator.
    EXPECT_EQ(scene.random->Next(), twin.Next());
}

TEST_F(PileFixture, GuardedMoveGivesEnergyWheneverItIsExhausted)
{
    const auto card = Card("GuardedMove", {ScriptVar::MakeInt("Stat", 4), F("StatValue", "1"), F("Energy", "2")});
    const auto other = Card("Klutz", {});
    // Announces a move without making it; the card reacts to the event, not to the contents of the
    // pile.
    const auto moved = [&](const std::shared_ptr<Raid::BattleCard>& which, Res::EDeck to) {
        auto evt = Sys::MakeShared<Raid::CardMovedEvent>(hero);
        evt->Card = which;
        evt->To = to;
        scene.world.Stub().SendEvent(evt);
    };
    // Of the four events, just the first and last name this card and the exhausted pile.
    // Discarding it gives nothing, nor does exhausting another card, and the second exhaust pays
    // again, so the expected list has two entries of 2.
    moved(card, Res::EDeck::Exhausted);
    moved(card, Res::EDeck::Discarded);
    moved(other, Res::EDeck::Exhausted);
    moved(card, Res::EDeck::Exhausted);
    EXPECT_EQ(OwnerStats(), (std::vector<std::string>{"5:2", "5:2"}));
}

TEST_F(PileFixture, DialogCardsOfferTheirPileAndMoveTheChosenCards)
{
    struct Case {
        const char* script;
        Vars vars;
        Res::EDeck pile;
        std::vector<std::string> offered; // of A (attack), S (skill), P (power), Self (this card's data)
        // The smallest and largest number of cards the dialog should allow. Overreach has 2 and 2,
        // so exactly that many must be chosen, while AshesToAshes with the same amount accepts one
        // or two.
        std::pair<std::int32_t, std::int32_t> amounts;
        std::vector<std::string> moves; // after choosing the first offered, as many as allowed up to two
    };
    // The card itself (or, for Return, a card of its data) lies in the pile of the cards that
    // exclude it; the others take the whole pile, which holds no card in play.
    const Case cases[] = {
        {"AshesToAshes", {F("Amount", "2")}, Res::EDeck::Active, {"A", "S", "P"}, {1, 2}, {"A>3:0", "S>3:0"}},
        {"Overreach", {F("DrawAmount", "0"), F("ExhaustAmount", "2"), F("CostChange", "0")}, Res::EDeck::Active,
         {"A", "S", "P"}, {2, 2}, {"A>3:1", "S>3:1"}},
        {"Overwhelm", {F("Damage", "1")}, Res::EDeck::Discarded, {"A", "S", "P"}, {1, 1}, {"A>4:1"}},
        {"QuickDraw", {F("Amount", "3")}, Res::EDeck::Drawable, {"A"}, {1, 3}, {"A>2:0"}},
        {"Return", {F("CostChange", "0")}, Res::EDeck::Exhausted, {"A", "S", "P"}, {1, 1}, {"A>2:0"}},
        {"SleightOfHand", {F("Amount", "2"), F("EnergyCost", "0")}, Res::EDeck::Active, {"A", "S", "P"}, {1, 2},
         {"A>4:0", "S>4:0"}},
        {"SwiftChange", {F("DrawAmount", "0"), F("CostChange", "0")}, Res::EDeck::Active, {"A", "S", "P"}, {1, 1},
         {"A>4:1"}},
    };
    // These cards leave themselves out of their offer. The loop below puts each of them, or for
    // Return a card with the same data, into the pile to prove it.
    const std::vector<std::string> excluding = {"AshesToAshes", "Overwhelm", "QuickDraw", "Return"};
    for (const auto& c : cases) {
        hero->moves.clear();
        const auto card = Card(c.script, c.vars);
        // The name makes a card that wrongly offers itself visible as "Self" in the list of
        // candidates.
        card->Data()->SetName("Self");
        std::vector<std::shared_ptr<Raid::BattleCard>> pile;
        // The same three types go into each pile, so a filter by type shows up: QuickDraw keeps
        // just the attack and is left with one candidate, which takes it past the dialog.
        for (const auto& [name, type] : {std::pair{"A", Res::ECardType::Attack}, {"S", Res::ECardType::Skill},
                                         {"P", Res::ECardType::Power}})
            pile.push_back(Put(c.pile, name, type));
        if (std::find(excluding.begin(), excluding.end(), c.script) != excluding.end()) {
            // A second battle card of the played card's data stands for an exhausted copy of it.
            const auto twin = std::string(c.script) == "Return"
                                  ? Tidewell::MakeObject<Raid::BattleCard>(scene.world.Stub(), nullptr, card->Data(),
                                                                           hero, scene.battle)
                                  : card;
            // Keeps the second card of Return alive. For the other cards this is one more
            // reference to the card already held.
            cards.push_back(twin);
            hero->AddCardInternal(twin, c.pile, Res::EAddType::Tail);
        }
        Play(card, {rat});
        if (c.offered.size() > 1) {
            EXPECT_EQ(Offered(), c.offered) << c.script;
            ASSERT_NE(Dialog(), nullptr);
            EXPECT_EQ(Dialog()->AmountMin(), c.amounts.first) << c.script;
            EXPECT_EQ(Dialog()->AmountMax(), c.amounts.second) << c.script;
            // Until the answer arrives the card may not have moved anything.
            EXPECT_TRUE(hero->moves.empty()) << c.script;
            // Takes the first cards in pile order, at most two: with an upper limit of 2 that is A
            // and S, with 1 it is A. The extra card put in for the excluding cards is not in this
            // vector, so it cannot be chosen.
            std::vector<std::shared_ptr<Raid::BattleCard>> chosen(pile.begin(),
                                                                  pile.begin() + std::min(2, c.amounts.second));
            EXPECT_TRUE(Answer(chosen)) << c.script;
        } else {
            // One candidate: taken at once.
            EXPECT_EQ(Dialog(), nullptr) << c.script;
        }
        EXPECT_EQ(Moves(), c.moves) << c.script;
        // Compares the card object, not its name, to make sure the played card did not move
        // itself.
        for (const auto& move : hero->moves)
            EXPECT_NE(move.card, card) << c.script;
        // Recorded moves leave the cards where they were, so the piles have to be emptied by hand.
        // Otherwise the next case using the same pile would offer six cards or more.
        for (const auto& held : {Res::EDeck::Active, Res::EDeck::Drawable, Res::EDeck::Discarded, Res::EDeck::Exhausted})
            while (!hero->GetPile(held)->empty())
                hero->Take(hero->GetPile(held)->front());
    }
}

TEST_F(PileFixture, DialogCardsDrawAndHitBeforeMovingTheChoiceAndChangeCostsForTheTurn)
{
    // Overreach with a one-card hand: draws, makes the drawn card cheaper, then exhausts without a dialog.
    const auto only = Put(Res::EDeck::Active, "A", Res::ECardType::Attack);
    const auto drawn = Card("Klutz", {}, "2");
    // Sets which cards the double hands back when the hero draws. They are not added to the hand
    // by this.
    hero->drawable = {drawn};
    // The hand holds one card and ExhaustAmount is 1, so there is one candidate and no dialog
    // opens. The drawn card's cost goes from 2 to 1 through the change of -1.
    Play(Card("Overreach", {F("DrawAmount", "1"), F("ExhaustAmount", "1"), F("CostChange", "-1")}), {rat});
    EXPECT_EQ(Draws(), std::vector<std::string>{"1 popup"});
    EXPECT_EQ(drawn->EnergyCost(), 1);
    EXPECT_EQ(Moves(), std::vector<std::string>{"A>3:1"});
    // The exhaust was just recorded, so the card still lies in the hand and would count as a
    // candidate in the next part.
    hero->Take(only);

    // SwiftChange draws with blink; a change of 0 leaves costs alone; the stat comes with the dialog.
    hero->draws.clear();
    hero->moves.clear();
    Put(Res::EDeck::Active, "A", Res::ECardType::Attack);
    Put(Res::EDeck::Active, "S", Res::ECardType::Skill);
    const auto block = ScriptVar::MakeInt("Stat", 4);
    // Two cards in the hand open a dialog. At that point the stat has changed but nothing has been
    // drawn; the draw waits for the answer.
    Play(Card("SwiftChange", {F("DrawAmount", "1"), F("CostChange", "0"), block, F("StatValue", "3")}), {hero});
    EXPECT_EQ(Stats(), std::vector<std::string>{"4:3"});
    EXPECT_TRUE(hero->draws.empty());
    // Index 1 is S, the second card put into the hand.
    EXPECT_TRUE(Answer({hero->Active()[1]}));
    EXPECT_EQ(Draws(), std::vector<std::string>{"1 blink popup"});
    // The cost of 1 is left from the Overreach part above; the double returns the same card for
    // this draw too, and a change of 0 must not touch it.
    EXPECT_EQ(drawn->EnergyCost(), 1);
    EXPECT_EQ(Moves(), std::vector<std::string>{"S>4:1"});

    // Overwhelm with an empty discard pile still hits, Count times.
    Play(Card("Overwhelm", {F("Damage", "4"), F("Count", "2")}), {rat});
    EXPECT_EQ(Damages(), (std::vector<std::int32_t>{4, 4}));
}

TEST_F(PileFixture, ReturnDuplicatorAndPreparationActOnTheChosenCard)
{
    // Return: back to the hand, dearer by the change for the turn.
    const auto gone = Put(Res::EDeck::Exhausted, "A", Res::ECardType::Attack, "2");
    Play(Card("Return", {F("CostChange", "1")}), {rat});
    EXPECT_EQ(Moves(), std::vector<std::string>{"A>2:0"});
    EXPECT_EQ(gone->EnergyCost(), 3);

    // Duplicator: CopyAmount copies of the chosen attack or power, into the hand with the popup.
    Put(Res::EDeck::Active, "S", Res::ECardType::Skill);
    // The skill does not qualify for Duplicator, so the power is the one candidate and is copied
    // without a dialog. The A returned above was not really moved to the hand, otherwise there
    // would be two candidates here.
    const auto power = Put(Res::EDeck::Active, "P", Res::ECardType::Power);
    Play(Card("Duplicator", {F("CopyAmount", "2")}), {rat});
    ASSERT_EQ(hero->spawns.size(), 2u);
    for (const auto& spawn : hero->spawns) {
        EXPECT_EQ(spawn.data, power->Data());
        EXPECT_EQ(spawn.dest, Res::EDestination::Active);
        EXPECT_FALSE(spawn.showBlink);
        EXPECT_TRUE(spawn.showPopup);
    }

    // Preparation offers only upgradable, playable cards that are no curse.
    power->Data()->MaxUpgrade = 1;
    const auto curse = Put(Res::EDeck::Active, "C", Res::ECardType::Curse);
    curse->Data()->MaxUpgrade = 1;
    Play(Card("Preparation", {ScriptVar::MakeInt("Stat", 4), F("StatValue", "2")}), {hero});
    EXPECT_EQ(power->Upgrade(), 1);
    EXPECT_EQ(curse->Upgrade(), 0);
    EXPECT_EQ(Stats(), std::vector<std::string>{"4:2"});
}

TEST_F(PileFixture, SleightOfHandCardsKeepTheirNewCostUntilEachIsPlayed)
{
    // Both cost 2, different from the new cost of 0, so setting and restoring the cost are both
    // visible.
    const auto a = Put(Res::EDeck::Active, "A", Res::ECardType::Attack, "2");
    const auto s = Put(Res::EDeck::Active, "S", Res::ECardType::Skill, "2");
    const auto card = Card("SleightOfHand", {F("Amount", "2"), F("EnergyCost", "0")});
    Play(card, {rat});
    EXPECT_TRUE(Answer({a, s}));
    EXPECT_EQ(Moves(), (std::vector<std::string>{"A>4:0", "S>4:0"}));
    EXPECT_EQ(a->EnergyCost(), 0);
    EXPECT_EQ(s->EnergyCost(), 0);
    // Reports that a card was played. SleightOfHand listens for this after its own play has ended.
    const auto applied = [&](const std::shared_ptr<Raid::BattleCard>& which) {
        auto evt = Sys::MakeShared<Raid::CardAppliedEvent>(hero);
        evt->Card = which;
        scene.world.Stub().SendEvent(evt);
    };
    // Playing one card restores that card alone: A goes back to 2 while S keeps its 0.
    applied(a);
    EXPECT_EQ(a->EnergyCost(), 2);
    EXPECT_EQ(s->EnergyCost(), 0);
    // Played again, a card no longer listed keeps whatever cost it has now.
    a->SetEnergyCost("5", Raid::ModifiableParam::LifetimeForGood);
    applied(a);
    EXPECT_EQ(a->EnergyCost(), 5);
    // S has been waiting through both plays of A and is restored to 2 by its own play.
    applied(s);
    EXPECT_EQ(s->EnergyCost(), 2);
}

// ---- Cards that act while held ----

TEST_F(PileFixture, HeldCardsHurtOrBuffTheirHolderOnlyWhileInHand)
{
    struct Case {
        const char* script;
        Vars vars;
        bool ownEndOnly;             // reacts to the owner's end of turn alone
        std::int32_t amount;         // of the hit on the holder (a hand of two cards)
        Raid::EDamageModifier modify;
    };
    // Penalty multiplies by the size of the hand: 3 for each of the two cards held gives 6. Pox
    // deals its Amount of 4 whatever the hand holds. The two groups also differ in whose end of
    // turn sets them off.
    const Case cases[] = {
        {"Acid", {F("Damage", "3")}, true, 3, Raid::EDamageModifier::None},
        {"Burn", {F("Damage", "2")}, true, 2, Raid::EDamageModifier::None},
        {"Pox", {F("Amount", "4")}, false, 4, Raid::EDamageModifier::Standard},
        {"Penalty", {F("Amount", "3")}, false, 6, Raid::EDamageModifier::Piercing},
    };
    const auto endTurn = [&](const FighterPtr& whose) {
        scene.world.Stub().SendEvent(Sys::MakeShared<Raid::EndTurnEvent>(whose));
    };
    for (const auto& c : cases) {
        scene.env->damages.clear();
        const auto card = Card(c.script, c.vars);
        // The second card in the hand, there to make Penalty's count visible.
        const auto other = Put(Res::EDeck::Active, "A", Res::ECardType::Attack);
        // The other card is already in the hand at this point, so a reaction here would mean the
        // tested card does not check that it is held itself.
        endTurn(hero); // not in hand yet
        hero->AddCardInternal(card, Res::EDeck::Active, Res::EAddType::Tail);
        endTurn(hero);
        endTurn(rat);
        hero->Take(card);
        hero->Take(other);
        // The card has left the hand, so this adds no hit. Counting over the four events, Acid and
        // Burn hit once, on the hero's turn, while Pox and Penalty hit on the rat's as well.
        endTurn(hero);
        ASSERT_EQ(scene.env->damages.size(), c.ownEndOnly ? 1u : 2u) << c.script;
        for (const auto& call : scene.env->damages) {
            EXPECT_EQ(call.targets, std::vector<Raid::WorldObjectPtr>{hero}) << c.script;
            EXPECT_EQ(call.attacker, hero) << c.script;
            EXPECT_EQ(call.weapon, card) << c.script;
            EXPECT_EQ(call.amount, c.amount) << c.script;
            EXPECT_EQ(call.modify, c.modify) << c.script;
        }
        // The fixture still holds a reference, so the card object lives on. Destroying it
        // explicitly ends its part in the battle before the next case starts.
        card->Destroy();
    }

    // Failure and Guilt buff the holder at every end of turn, in the holder's own context.
    for (const auto& [script, value] : {std::pair{"Failure", "Amount"}, {"Guilt", "BuffValue"}}) {
        hero->applied.clear();
        const auto card = Card(script, {I("Buff", Res::EBuff::Weak), F(value, "2")});
        // Sent before the card is in the hand. Just one buff is expected in total, so this event
        // must not cause any.
        endTurn(rat);
        hero->AddCardInternal(card, Res::EDeck::Active, Res::EAddType::Tail);
        // The rat's end of turn, not the hero's, yet it is the holder that gets the buff.
        endTurn(rat);
        EXPECT_EQ(Applied(), std::vector<std::string>{"hero:Base6:2"}) << script;
        ASSERT_EQ(hero->applied.size(), 1u);
        EXPECT_EQ(hero->applied[0].context, hero->context) << script;
        hero->Take(card);
        card->Destroy();
    }
}

TEST_F(PileFixture, AgonyHurtsOnEveryPlayAndEmptinessGivesEnergyOnEachEntryToTheHand)
{
    const auto agony = Card("Agony", {F("Amount", "2")});
    const auto emptiness = Card("Emptiness", {F("Energy", "1")});
    hero->AddCardInternal(agony, Res::EDeck::Active, Res::EAddType::Tail);
    // A second fighter of the same player, used to show that Agony does not look at who played the
    // card.
    const auto other = scene.MakePlayerFighter(player, 0);
    const auto applied = [&](const FighterPtr& who) {
        auto evt = Sys::MakeShared<Raid::CardAppliedEvent>(who);
        // The card played is not Agony itself, so a reaction to any play is what gets tested.
        evt->Card = emptiness;
        scene.world.Stub().SendEvent(evt);
    };
    applied(hero);
    applied(other); // another player fighter's play hurts as well
    ASSERT_EQ(scene.env->damages.size(), 2u);
    // The modifier is checked on one hit and the amount on the other; both come from the same
    // Agony card in the hand.
    EXPECT_EQ(scene.env->damages[0].modify, Raid::EDamageModifier::Piercing);
    EXPECT_EQ(scene.env->damages[1].amount, 2);

    const auto moved = [&](Res::EDeck from, Res::EDeck to) {
        auto evt = Sys::MakeShared<Raid::CardMovedEvent>(hero);
        evt->Card = emptiness;
        evt->From = from;
        evt->To = to;
        scene.world.Stub().SendEvent(evt);
    };
    // Entering the hand pays whichever pile the card comes from, here the draw pile and then the
    // exhausted pile. Leaving the hand in between gives nothing, hence two entries of 1.
    moved(Res::EDeck::Drawable, Res::EDeck::Active);
    moved(Res::EDeck::Active, Res::EDeck::Discarded);
    moved(Res::EDeck::Exhausted, Res::EDeck::Active);
    EXPECT_EQ(OwnerStats(), (std::vector<std::string>{"5:1", "5:1"}));
}

TEST_F(PileFixture, LimitationsCountsDownThePlaysWhileHeld)
{
    const auto card = Card("Limitations", {F("Amount", "3")});
    const auto other = Card("Klutz", {});
    // Moves are announced by event alone; the card is not put into a pile, and its reaction
    // depends on From and To.
    const auto moved = [&](Res::EDeck from, Res::EDeck to) {
        auto evt = Sys::MakeShared<Raid::CardMovedEvent>(hero);
        evt->Card = card;
        evt->From = from;
        evt->To = to;
        scene.world.Stub().SendEvent(evt);
    };
    const auto played = [&](const std::shared_ptr<Raid::BattleCard>& which) {
        auto evt = Sys::MakeShared<Raid::CardAppliedEvent>(hero);
        evt->Card = which;
        scene.world.Stub().SendEvent(evt);
    };
    // Never played: the owner bears the buff.
    moved(Res::EDeck::Drawable, Res::EDeck::Active);
    EXPECT_EQ(Applied(), std::vector<std::string>{"hero:Base20:3"});

    auto limit = scene.Make<RaidDoubles::BattleBuff>();
    limit->data = bleed;
    limit->value = 1;
    // Gives the hero the buff directly so that the countdown has something to lower. It has a
    // value of 1, not the 3 applied above, to reach the floor after one play.
    hero->buffs[Res::EBuff::Limitations] = limit;
    // Playing another card lowers the value by one, 1 - 1 = 0. The next line sets the 0 by hand,
    // and the second play must then ask for 0 again, not -1.
    played(other);
    limit->value = 0;
    played(other); // never below 0
    played(card);  // its own play counts nothing
    moved(Res::EDeck::Active, Res::EDeck::Discarded);
    // Four events but three changes, since the card's own play asks for none. Leaving the hand
    // asks for -1, a value that plays never reach.
    ASSERT_EQ(hero->changed.size(), 3u);
    EXPECT_EQ(hero->changed[0].second, 0);
    EXPECT_EQ(hero->changed[1].second, 0);
    EXPECT_EQ(hero->changed[2].second, -1);

    // Played at the rat, it puts the buff on the rat when it comes back.
    hero->applied.clear();
    // This play makes the rat the card's remembered target, which replaces the owner as bearer of
    // the buff from here on.
    Play(card, {rat});
    moved(Res::EDeck::Discarded, Res::EDeck::Active);
    EXPECT_EQ(Applied(), std::vector<std::string>{"rat:Base20:3"});
}

// ---- Cards with a play effect of their own ----

TEST_F(PileFixture, OwnEffectCardsHitBuffAndChangeStatsInTheirStatedOrder)
{
    struct Case {
        const char* script;
        Vars vars;
        Raid::DamageTotals totals;         // what every hit answers
        std::vector<std::string> hits;     // "amount/modifier"
        std::vector<std::string> stats;    // "stat:amount", whoever the target
        std::vector<std::string> applied;
    };
    const auto stat = ScriptVar::MakeInt("Stat", static_cast<std::int32_t>(Res::EStat::Block));
    const auto buff = ScriptVar::MakeResource("Buff", bleed);
    // Ready-made answers for the damage calls. Devourer raises the maximum health with `kill`,
    // which ends in 1, and not with `passed`, which ends in 0. StealLife heals 3 from `passed`,
    // its first number, and makes no stat change when nothing was dealt.
    const Raid::DamageTotals none;
    const Raid::DamageTotals kill{4, 0, 1};
    const Raid::DamageTotals passed{3, 2, 0};
    // UnyieldingDefense uses the same 1+2 = 3 for its block and its buff. WayOfTheSword hits for 3
    // + 2 = 5 with no strike card in the hand. RedTrade has no value for its buff and applies 1.
    // With no Block on anyone, SpringStrike keeps its plain 10.
    const Case cases[] = {
        {"Bastion", {I("Buff", Res::EBuff::Weak), F("BonusBlock", "3")}, none, {}, {"4:3"}, {"rat:Base6:32767"}},
        {"Devourer", {F("Damage", "5"), F("HealthMax", "4")}, kill, {"5/3"}, {"2:4"}, {}},
        {"Devourer", {F("Damage", "5"), F("HealthMax", "4")}, passed, {"5/3"}, {}, {}},
        {"StealLife", {F("Damage", "5")}, passed, {"5/3"}, {"1:3"}, {}},
        {"StealLife", {F("Damage", "5")}, none, {"5/3"}, {}, {}},
        {"RedEnergy", {F("Health", "2"), F("Energy", "1")}, none, {}, {"1:2", "5:1"}, {}},
        {"RedTrade", {buff, F("Health", "3"), F("Draw", "2")}, none, {}, {}, {"rat:Bleed:1"}},
        {"ShieldingBloom", {stat, F("StatValue", "2"), buff, F("BuffValue", "3")}, none, {}, {"4:2"}, {"rat:Bleed:3"}},
        {"ThornedVengeance", {stat, F("StatValue", "1"), buff, F("BuffValue", "2")}, none, {}, {"4:1"}, {"rat:Bleed:2"}},
        {"Tremor", {F("Weak", "1"), F("Vulnerable", "2")}, none, {}, {}, {"rat:Base6:1", "rat:Base1:2"}},
        {"KneeStrike", {F("Weak", "1"), F("Vulnerable", "2"), F("Damage", "4")}, none, {"4/3"}, {},
         {"rat:Base6:1", "rat:Base1:2"}},
        {"UnyieldingDefense", {F("Block", "1+2"), I("Buff", Res::EBuff::Weak)}, none, {}, {"4:3"}, {"rat:Base6:3"}},
        // No block on either side: no bonus, no buff.
        {"SpringStrike", {F("Damage", "10"), F("ShieldBonus", "50")}, none, {"10/3"}, {}, {}},
        {"VineChain", {F("Damage", "10"), F("ShieldBonus", "50"), I("Buff", Res::EBuff::Weak)}, none, {"10/3"}, {}, {}},
        {"WayOfTheSword", {F("Damage", "3"), F("DamageMult", "2")}, none, {"5/3"}, {}, {}},
        {"KindleFuel", {ScriptVar::MakeResource("BurningSigilData", bleed), F("ManaAmount", "1"), F("CardsAmount", "1"),
                        F("BurningSigilAmount", "2")},
         none, {}, {}, {"rat:Bleed:2"}},
        // The rat is no creature: the plain hit and the target's own burn.
        {"FirebrandSlash", {F("Damage", "4"), ScriptVar::MakeResource("BurningSigilData", bleed),
                            F("RandonEnemyBurningAmount", "1"), F("TargetBurningAmount", "3"), F("DamageBonus", "2")},
         none, {"4/3"}, {}, {"rat:Bleed:3"}},
        // No debuffs: no hit.
        {"ShadowSword", {F("Damage", "3"), F("UpgradeAllEnemies", "1")}, none, {}, {}, {}},
    };
    for (const auto& c : cases) {
        scene.env->damages.clear();
        scene.env->stats.clear();
        // The environment double gives this answer to each hit of the case. It must be set before
        // the play, since the card decides its reward from it.
        scene.env->totals = c.totals;
        rat->applied.clear();
        hero->applied.clear();
        const auto card = Card(c.script, c.vars);
        Play(card, {rat});
        std::vector<std::string> hits;
        for (const auto& call : scene.env->damages) {
            EXPECT_EQ(call.weapon, card) << c.script;
            // Formatted with the modifier because Damages() would leave it out. The 3 in the
            // expected strings is the number of the Standard modifier.
            hits.push_back(std::to_string(call.amount) + "/" + std::to_string(static_cast<int>(call.modify)));
        }
        EXPECT_EQ(hits, c.hits) << c.script;
        EXPECT_EQ(Stats(), c.stats) << c.script;
        EXPECT_EQ(Applied(), c.applied) << c.script;
    }
    // RedTrade hands its values to the buff through the owner.
    const auto trade = Card("RedTrade", {buff, F("Health", "4"), F("Draw", "1")});
    Play(trade, {rat});
    EXPECT_EQ(trade->Script()->Get("owner.red_trade_health_lose").Get<std::int32_t>(), 4);
    EXPECT_EQ(trade->Script()->Get("owner.red_trade_draw").Get<std::int32_t>(), 1);
}

TEST_F(PileFixture, StrengthStrikeAndStormBladeGrowTheirHit)
{
    // MightySwing counts Strength StrengthMul times and leaves the rest to the Weak modifier.
    auto strength = scene.Make<RaidDoubles::BattleBuff>();
    // With a base of 4 and a multiplier of 3, a Strength of 2 gives 4 + 2 x 3 = 10.
    strength->value = 2;
    hero->buffs[Res::EBuff::Strength] = strength;
    Play(Card("MightySwing", {F("BaseDamage", "4"), F("StrengthMul", "3")}), {rat});
    ASSERT_EQ(scene.env->damages.size(), 1u);
    EXPECT_EQ(scene.env->damages[0].amount, 10);
    EXPECT_EQ(scene.env->damages[0].modify, Raid::EDamageModifier::Weak);

    scene.env->damages.clear();
    // One card is played three times, because its growth lives on the card: 5, then 7, then 9. The
    // hero still has the Strength from above, but it is not part of the amounts handed to the
    // environment.
    const auto storm = Card("StormBlade", {F("Increment", "2"), F("Damage", "5")});
    for (int i = 0; i < 3; ++i)
        Play(storm, {rat});
    EXPECT_EQ(Damages(), (std::vector<std::int32_t>{5, 7, 9}));

    // One strike card in the hand: Damage + DamageMult x 2.
    scene.env->damages.clear();
    // The strike in the hand counts and the exhausted one does not. The multiplier is therefore 2,
    // one more than the strikes held, and the hit is 3 + 2 x 2 = 7.
    Put(Res::EDeck::Active, "S", Res::ECardType::Attack)->Data()->Flags = Res::ECardFlag::IsStrike;
    Put(Res::EDeck::Exhausted, "E", Res::ECardType::Attack)->Data()->Flags = Res::ECardFlag::IsStrike;
    Play(Card("WayOfTheSword", {F("Damage", "3"), F("DamageMult", "2")}), {rat});
    EXPECT_EQ(Damages(), std::vector<std::int32_t>{7});
}

TEST_F(PileFixture, ChainLightningWeakensHitByHitInShuffledRoundsAndStopsWhenTheDamageNoLongerFalls)
{
    const auto other = scene.MakeFighter(1);
    struct Case {
        // Formula text, like the card variable it becomes.
        const char* dec;
        std::vector<FighterPtr> targets;
        std::vector<std::int32_t> hits;
    };
    // From 10 with a decrement of 3 the hits are 10, 7, 4 and 1; the next would be -2, so the
    // chain ends. Two targets share that chain as 10 and 7 in the first round and 4 and 1 in the
    // second, while a single target takes all four.
    const Case cases[] = {
        {"3", {rat, other}, {10, 7, 4, 1}},
        {"3", {rat}, {10, 7, 4, 1}},
        // A decrement that does not lower the damage ends the chain after the first hit.
        {"0", {rat, other}, {10}},
        {"-2", {rat}, {10}},
        {"3", {}, {}},
    };
    for (const auto& c : cases) {
        scene.env->damages.clear();
        Play(Card("ChainLightning", {F("Damage", "10"), F("DamageDec", c.dec)}), c.targets);
        EXPECT_EQ(Damages(), c.hits) << c.dec;
        std::vector<FighterPtr> hit;
        // Each hit goes to one target, so the first entry tells who was struck; at() would throw
        // on a hit with no target.
        for (const auto& call : scene.env->damages)
            hit.push_back(std::dynamic_pointer_cast<Raid::Fighter>(call.targets.at(0)));
        // The order inside a round is shuffled, so the test checks that a round covers two
        // different targets, not which comes first.
        if (c.targets.size() == 2 && c.hits.size() == 4) {
            // Each round strikes both targets once.
            EXPECT_NE(hit[0], hit[1]);
            EXPECT_NE(hit[2], hit[3]);
        }
    }
}

TEST_F(PileFixture, PileWalkingCardsExhaustUpgradeAndDrawInPileOrder)
{
    // LastResort: every card of the hand that is no attack, Block for each.
    const auto attack = Put(Res::EDeck::Active, "A", Res::ECardType::Attack);
    Put(Res::EDeck::Active, "S1", Res::ECardType::Skill);
    Put(Res::EDeck::Active, "S2", Res::ECardType::Skill);
    Put(Res::EDeck::Active, "P", Res::ECardType::Power);
    // Three cards are no attack, so the Block is 3 x 2 = 6 in a single stat change.
    Play(Card("LastResort", {F("Block", "2")}), {hero});
    EXPECT_EQ(Moves(), (std::vector<std::string>{"S1>3:0", "S2>3:0", "P>3:0"}));
    EXPECT_EQ(Stats(), std::vector<std::string>{"4:6"});

    // DragonBreath: the whole hand, Damage for each card exhausted.
    hero->moves.clear();
    // The three cards LastResort exhausted are still in the hand, because the double just records
    // moves. That makes four cards, one hit of 4 x 3 = 12.
    Play(Card("DragonBreath", {F("Damage", "3")}), {rat});
    EXPECT_EQ(Moves(), (std::vector<std::string>{"A>3:0", "S1>3:0", "S2>3:0", "P>3:0"}));
    EXPECT_EQ(Damages(), std::vector<std::int32_t>{12});
    while (!hero->Active().empty())
        hero->Take(hero->Active().front());
    scene.env->damages.clear();
    // With an empty hand the card makes no hit at all, rather than a hit of 0.
    Play(Card("DragonBreath", {F("Damage", "3")}), {rat});
    EXPECT_TRUE(scene.env->damages.empty());

    // Ascension: hand, draw, exhausted and discard piles in that order; a card at its top level
    // uses up its place all the same.
    std::vector<std::shared_ptr<Raid::BattleCard>> walked;
    // Follows the order in which Ascension walks the piles, so the index in `walked` is the place
    // of the card in the walk.
    for (const auto deck : {Res::EDeck::Active, Res::EDeck::Drawable, Res::EDeck::Exhausted, Res::EDeck::Discarded}) {
        walked.push_back(Put(deck, "U", Res::ECardType::Skill));
        walked.back()->Data()->MaxUpgrade = deck == Res::EDeck::Drawable ? 0 : 1;
    }
    // Three places are spent on the hand card, the draw pile card that cannot go higher and the
    // exhausted card. The discard pile is not reached, which gives 1, 0, 1, 0.
    Play(Card("Ascension", {F("Amount", "3")}), {hero});
    std::vector<std::int32_t> upgrades;
    for (const auto& card : walked)
        upgrades.push_back(card->Upgrade());
    EXPECT_EQ(upgrades, (std::vector<std::int32_t>{1, 0, 1, 0}));
}

TEST_F(PileFixture, KillRewardsCountOnlyTheCreaturesTheyName)
{
    // Makes a real creature fighter, as these rewards depend on the creature's data and the rat
    // has none.
    const auto creature = [&](bool minion) {
        Res::CreatureInfo info;
        info.Data = Sys::MakeShared<Res::Creature>();
        info.Data->IsMinion = minion;
        auto made = Tidewell::MakeObject<Raid::CreatureFighter>(scene.world.Stub(), info, scene.battle, 5, 5);
        // Handed to the scene's own list, so the creature does not depend on the pointer returned
        // here.
        scene.made.push_back(made);
        return made;
    };
    const FighterPtr boss = creature(false);
    const FighterPtr minion = creature(true);
    // Each hit is answered with a kill, so whether a reward is paid depends on the target alone.
    scene.env->totals = {5, 0, 1};
    struct Case {
        const char* script;
        Vars vars;
        FighterPtr target;
        std::vector<std::string> stats;
    };
    // EcstasyOfSilver pays for a creature that is no minion. FrozenBurst pays for a minion too.
    // Neither pays for the rat, although its hit reports a kill like the others.
    const Case cases[] = {
        {"EcstasyOfSilver", {F("Damage", "5"), F("CurrencyAmount", "7")}, boss, {"9:7"}},
        {"EcstasyOfSilver", {F("Damage", "5"), F("CurrencyAmount", "7")}, minion, {}},
        {"EcstasyOfSilver", {F("Damage", "5"), F("CurrencyAmount", "7")}, rat, {}},
        {"FrozenBurst", {F("Damage", "5"), F("Energy", "2")}, minion, {"5:2"}},
        {"FrozenBurst", {F("Damage", "5"), F("Energy", "2")}, rat, {}},
    };
    for (const auto& c : cases) {
        scene.env->stats.clear();
        Play(Card(c.script, c.vars), {c.target});
        EXPECT_EQ(Stats(), c.stats) << c.script;
    }
    // DragonFang keeps its count of kills of creatures that are no minions on its deck card.
    const auto fangData = Card("DragonFang", {F("Damage", "5"), F("DamageInc", "1")})->Data();
    // The deck card holds what should last longer than one battle card, and the next line links
    // the two.
    const auto deck = Tidewell::MakeObject<Raid::DeckCard>(scene.world.Stub(), fangData, 0, player, std::string());
    scene.made.push_back(deck);
    const auto fang = Tidewell::MakeObject<Raid::BattleCard>(scene.world.Stub(), deck, fangData, hero, scene.battle);
    cards.push_back(fang);
    // Reads the counter through the script, with a boxed 0 as the default for the time before the
    // first counted kill.
    const auto upgraded = [&] {
        return fang->Script()->Get(Raid::Scripts::Cards::DragonFang::UpgradedVar, Sys::Box::From(std::int32_t{0}))
            .Get<std::int32_t>();
    };
    Play(fang, {minion});
    EXPECT_EQ(upgraded(), 0);
    // The boss counts and the rat does not, so this play adds 1 and the next one another, giving
    // 2.
    Play(fang, {boss, rat});
    Play(fang, {boss});
    EXPECT_EQ(upgraded(), 2);

    // No target: nothing struck, nothing earned.
    scene.env->damages.clear();
    scene.env->stats.clear();
    // The environment would still answer with a kill, so the empty lists show that the card did
    // not ask for a hit.
    Play(Card("EcstasyOfSilver", {F("Damage", "5"), F("CurrencyAmount", "7")}), {});
    EXPECT_TRUE(scene.env->damages.empty());
    EXPECT_TRUE(scene.env->stats.empty());
}

TEST_F(PileFixture, CatchQueuesFreePlaysOfTheDrawPileUntilAmountAreQueued)
{
    const auto battle = scene.MakeBattle({hero, rat});
    // What the battle double answers when asked for targets. The queued cards get theirs this way,
    // not from the play of Catch.
    battle->targets = {rat};
    const auto first = Put(Res::EDeck::Drawable, "D1", Res::ECardType::Attack);
    // A target mode that needs a player's choice, which a card played automatically does not have.
    first->Data()->Target = Res::ETarget::Enemy;
    const auto second = Put(Res::EDeck::Drawable, "D2", Res::ECardType::Skill);
    const auto third = Put(Res::EDeck::Drawable, "D3", Res::ECardType::Skill);
    Put(Res::EDeck::Drawable, "D4", Res::ECardType::Skill);
    // The first card is queued already, so the walk goes on to the second and third.
    ASSERT_TRUE(battle->EnqueueCard(hero, first, nullptr, Res::EDeck::Discarded, false));
    const auto blockVar = ScriptVar::MakeInt("Stat", 4);
    // The cost is not given for the queued plays; the cards made by Put cost 1, so the 0 checked
    // below is Catch's doing.
    Play(Card("Catch", {F("Amount", "2"), I("Buff", Res::EBuff::Weak), ScriptVar::MakeResource("BuffDown", bleed),
                        F("BuffValue", "1"), blockVar, F("StatValue", "2")}),
         {rat});
    // The entry made by the test plus the two asked for. D4 stays out because the amount is
    // reached, and D1 did not use up one of the two places.
    ASSERT_EQ(battle->queue.size(), 3u);
    EXPECT_EQ(battle->queue[1].card, second);
    EXPECT_EQ(battle->queue[2].card, third);
    // Starts at 1 because entry 0 was queued by the test itself, with the discard pile as its
    // destination.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(battle->queue[i].dest, Res::EDeck::Exhausted);
        EXPECT_FALSE(battle->queue[i].autoUse);
        EXPECT_EQ(battle->queue[i].card->EnergyCost(), 0);
    }
    // Enemy became RandomEnemy for the first card.
    ASSERT_FALSE(battle->enumCalls.empty());
    // The first request for targets was made for D1, before the battle refused to queue it a
    // second time.
    EXPECT_EQ(battle->enumCalls[0].mode, Res::ETarget::RandomEnemy);
    EXPECT_EQ(Applied(), (std::vector<std::string>{"rat:Base6:1", "rat:Bleed:1"}));
    EXPECT_EQ(Stats(), std::vector<std::string>{"4:2"});
}

TEST_F(PileFixture, CallOfTheVoidSpawnsDistinctAttacksOfTheLootAndColorlessCards)
{
    // Makes an entry of a player's card pool. Type and flags are what decide whether the card may
    // be picked.
    const auto info = [&](const char* name, Res::ECardType type, Res::ECardFlag flags) {
        auto entry = Sys::MakeShared<Raid::PlayerCardInfo>();
        entry->Item = scene.Item<Res::Card>(name);
        entry->Item->Type = type;
        entry->Item->Flags = flags;
        entry->UpgradeAllowed = 1;
        return entry;
    };
    Raid::PlayerCreationData data;
    // Each rejected card fails for one reason: L2 is a skill, L3 is Special and, in the colorless
    // list, C1 is Exploitable.
    data.LootCards = RaidTest::ArrayOf<std::shared_ptr<Raid::PlayerCardInfo>>(
        {info("L1", Res::ECardType::Attack, Res::ECardFlag::None), info("L2", Res::ECardType::Skill, Res::ECardFlag::None),
         info("L3", Res::ECardType::Attack, Res::ECardFlag::Special)});
    data.ColorlessCards = RaidTest::ArrayOf<std::shared_ptr<Raid::PlayerCardInfo>>(
        {info("C1", Res::ECardType::Attack, Res::ECardFlag::Exploitable), info("C2", Res::ECardType::Attack, Res::ECardFlag::None)});
    // The pools are fixed when the player is created, so the fixture's hero cannot be used and a
    // new player and fighter are made.
    const auto owner = scene.MakePlayer(data);
    const auto caller = scene.WithContext(scene.MakePlayerFighter(owner, 0));
    auto card = Card("CallOfTheVoid", {F("CardsToAdd", "5"), F("CardsCost", "1+1")});
    // Card() makes cards for the hero. The same data is wrapped again here so that the caller is
    // the owner whose pools are used.
    card = Tidewell::MakeObject<Raid::BattleCard>(scene.world.Stub(), nullptr, card->Data(), caller, scene.battle);
    cards.push_back(card);
    Play(card, {caller});
    // Only L1 and C2 qualify; the five asked for stop at two, never the same entry twice.
    ASSERT_EQ(caller->spawns.size(), 2u);
    std::vector<std::string> names;
    for (const auto& spawn : caller->spawns) {
        names.push_back(spawn.data->Name());
        EXPECT_EQ(spawn.upgrade, 1);
        EXPECT_EQ(spawn.dest, Res::EDestination::Active);
        EXPECT_TRUE(spawn.showPopup);
    }
    // The picks are random, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"C2", "L1"}));
}

TEST_F(PileFixture, CallOfTheVoidGivesEachSpawnedCardTheDecimalTextOfItsCostForTheBattle)
{
    const auto entry = Sys::MakeShared<Raid::PlayerCardInfo>();
    entry->Item = scene.Item<Res::Card>("L1");
    entry->Item->Type = Res::ECardType::Attack;
    // The card's own cost differs from every expected one, so an override that did not happen
    // would show.
    entry->Item->EnergyCost = "3";
    // A real card makes its script: one without behaviour.
    entry->Item->ScriptType = "Disrupted";
    Raid::PlayerCreationData data;
    data.LootCards = RaidTest::ArrayOf<std::shared_ptr<Raid::PlayerCardInfo>>({entry});
    const auto caller = scene.WithContext(scene.MakePlayerFighter(scene.MakePlayer(data), 0));
    // Makes the double create actual cards in this battle and list them in `spawned`. Recording
    // the request alone would leave no card whose cost could be read.
    caller->realSpawns = scene.battle;
    // The cost is a single-precision number written back as text: its value, never the formula;
    // the card's cost is that value as a whole number, halves to even.
    const struct {
        // `text` is the cost as stored on the card and `cost` the whole number the game charges:
        // 0.5 becomes 0 and 3.5 becomes 4, the even neighbour in both cases. "7 / 2" is a real
        // division, "2.5*2" is written as "5" without decimals, and a negative result is kept.
        const char* formula;
        const char* text;
        std::int32_t cost;
    } cases[] = {
        {"1+1", "2", 2}, {"0", "0", 0}, {"2.5*2", "5", 5}, {"0.5", "0.5", 0}, {"1.25", "1.25", 1}, {"10 - 11", "-1", -1},
        {"1.0 / 3", "0.3333333", 0}, {"7 / 2", "3.5", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        caller->spawns.clear();
        caller->spawned.clear();
        // As in the test above, the card is built for the hero first and then made again for the
        // caller.
        auto card = Card("CallOfTheVoid", {F("CardsToAdd", "1"), F("CardsCost", c.formula)});
        card = Tidewell::MakeObject<Raid::BattleCard>(scene.world.Stub(), nullptr, card->Data(), caller, scene.battle);
        cards.push_back(card);
        Play(card, {caller});
        ASSERT_EQ(caller->spawns.size(), 1u);
        ASSERT_EQ(caller->spawned.size(), 1u);
        const auto& spawned = caller->spawned[0];
        // The parameter is read through this pointer in the next line, so a missing one ends the
        // test here.
        ASSERT_NE(spawned->EnergyCostParam(), nullptr);
        EXPECT_EQ(spawned->EnergyCostParam()->ValueBaseModified(), c.text);
        EXPECT_EQ(spawned->EnergyCost(), c.cost);
        EXPECT_TRUE(spawned->IsEnergyCostModified());
    }
}

TEST_F(PileFixture, NostalgiaReshufflesThenDrawsAmountCardsPickedAtRandomInPickOrder)
{
    // The reshuffle draws from the battle's generator, so the hero joins the fixture's battle. It
    // has no room in its hand, so each drawn card goes on to the discard pile, in draw order.
    hero->keepBattleContext = true;
    hero->Initialize(scene.battle);
    // A snapshot of the discard pile, which stands for the order of the draws.
    const auto drawn = [this] {
        return std::vector<std::shared_ptr<Raid::BattleCard>>(hero->Discarded().begin(), hero->Discarded().end());
    };
    // From a pile of three, two picks of Next(cards left), drawn in the order they were picked.
    std::vector<std::shared_ptr<Raid::BattleCard>> pile{Put(Res::EDeck::Drawable, "A", Res::ECardType::Skill),
                                                        Put(Res::EDeck::Drawable, "B", Res::ECardType::Skill),
                                                        Put(Res::EDeck::Drawable, "C", Res::ECardType::Skill)};
    // Starts from the same seed as the scene's generator, so it predicts both picks.
    Sys::Random twin(1);
    std::vector<std::shared_ptr<Raid::BattleCard>> picked;
    // Runs for 3 and then 2 cards left. A picked card leaves the list before the next index is
    // drawn, so it cannot be picked twice, and what remains in `pile` is the card that should
    // still be in the draw pile.
    for (std::int32_t left = 3; left > 1; --left) {
        const auto index = static_cast<std::size_t>(twin.Next(left));
        picked.push_back(pile[index]);
        pile.erase(pile.begin() + static_cast<std::ptrdiff_t>(index));
    }
    Play(Card("Nostalgia", {F("Amount", "2")}), {hero});
    EXPECT_EQ(drawn(), picked);
    EXPECT_EQ(std::vector<std::shared_ptr<Raid::BattleCard>>(hero->Drawable().begin(), hero->Drawable().end()), pile);
    // Exactly two draws from the generator (an empty discard pile shuffles without one).
    EXPECT_EQ(scene.random->Next(), twin.Next());

    // Three asked for, three in the piles after the discard pile is shuffled in: all are drawn.
    Play(Card("Nostalgia", {F("Amount", "3")}), {hero});
    EXPECT_TRUE(hero->Drawable().empty());
    auto all = drawn();
    // The order now depends on the shuffle as well, so both sides are sorted by pointer and
    // compared as sets.
    std::sort(all.begin(), all.end());
    std::vector<std::shared_ptr<Raid::BattleCard>> three{picked[0], picked[1], pile[0]};
    std::sort(three.begin(), three.end());
    EXPECT_EQ(all, three);
}

TEST_F(PileFixture, DrawingCardsDrawWithTheirStatedFlags)
{
    Play(Card("InnerReserve", {F("DrawAmount", "2")}), {rat});
    // The energy and health steps come from RedEnergy, its base class, and the draw is its own.
    // The negative Health is passed on as -2.
    Play(Card("SacrificeRed", {F("Health", "-2"), F("Energy", "1"), F("DrawAmount", "1")}), {hero});
    // The draws of both plays in one list: neither card lets the draw reshuffle the discard pile,
    // and neither blinks.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"2 popup", "1 popup"}));
    EXPECT_EQ(Stats(), (std::vector<std::string>{"1:-2", "5:1"}));
}

} // namespace
} // namespace CardScriptsTest
