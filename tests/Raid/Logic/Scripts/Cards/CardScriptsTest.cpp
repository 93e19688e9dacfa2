#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../BattleDoubles.h"
#include "Raid/Logic/Resources/RaidFixtures.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Events/RaidEvents.h"
#include "Raid/Logic/Player/Dialogs.h"
#include "Raid/Logic/Scripts/Cards/CardBases.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/RaidScriptsRegistry.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Common/Logic/Scripts/ScriptVars.h"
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
    std::vector<Raid::CardDialogEntry> GetCandidates(const std::shared_ptr<Raid::PlayerFighter>&) override
    {
        return Offered();
    }
    std::pair<std::int32_t, std::int32_t> GetAmounts() override { return {1, 2}; }
    void DoSecondary() override { Calls().push_back("secondary"); }
    void DoPrimary(const std::shared_ptr<Raid::PlayerFighter>&, const std::vector<Raid::CardDialogEntry>& entries) override
    {
        Calls().push_back("primary:" + std::to_string(entries.size()));
    }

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

std::shared_ptr<Res::BaseBuff> BaseBuffOf(Res::EBuff type)
{
    auto buff = RaidTest::Asset<Res::BaseBuff>("Base" + std::to_string(static_cast<int>(type)));
    buff->SetGuid(Sys::Guid::NewGuid());
    buff->Type = type;
    return buff;
}

struct CardFixture : ::testing::Test {
    static std::shared_ptr<Res::DataRoot> Root()
    {
        static const bool registered = [] {
            Raid::ScriptTypes::Instantiate();
            Common::ScriptTypes::RegisterScript(Sys::TypeOf<TestDialog>());
            return true;
        }();
        (void)registered;
        auto root = RaidDoubles::NewDataRoot();
        root->BaseBuffs = RaidTest::ArrayOf<std::shared_ptr<Res::BaseBuff>>(
            {BaseBuffOf(Res::EBuff::Vulnerable), BaseBuffOf(Res::EBuff::Strength), BaseBuffOf(Res::EBuff::Weak),
             BaseBuffOf(Res::EBuff::Limitations)});
        return root;
    }

    CardFixture()
    {
        TestDialog::Calls().clear();
        TestDialog::Offered().clear();
    }

    std::shared_ptr<Raid::BattleCard> Card(const std::string& script, const Vars& vars, const std::string& cost = "1")
    {
        auto data = Sys::MakeShared<Res::Card>();
        data->SetName(script + "Card");
        data->SetGuid(Sys::Guid::NewGuid());
        data->ScriptType = script;
        data->EnergyCost = cost;
        Sys::Array<std::shared_ptr<ScriptVar>> array(vars.size());
        for (std::size_t i = 0; i < vars.size(); ++i)
            array[i] = vars[i];
        data->Variables = Sys::MakeShared<Common::ScriptVars>(std::move(array));
        auto card = Tidewell::MakeObject<Raid::BattleCard>(scene.world.Stub(), nullptr, data, hero, scene.battle);
        cards.push_back(card);
        return card;
    }
    // One play on these targets: the passes made.
    std::int32_t Play(const std::shared_ptr<Raid::BattleCard>& card, const std::vector<FighterPtr>& targets)
    {
        const FighterPtr target = targets.empty() ? nullptr : targets.front();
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
        const auto add = [&lines](const char* who, const auto& fighter) {
            for (const auto& call : fighter->applied)
                lines.push_back(std::string(who) + ":" + call.data->Name() + ":" +
                                std::to_string(call.valueBase.template Get<std::int32_t>()));
        };
        add("rat", rat);
        add("hero", hero);
        return lines;
    }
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
    std::vector<std::string> OwnerStats() const
    {
        std::vector<std::string> lines;
        for (const auto& call : scene.env->stats) {
            EXPECT_EQ(call.targets, std::vector<Raid::WorldObjectPtr>{hero});
            lines.push_back(std::to_string(static_cast<int>(call.stat)) + ":" + std::to_string(call.amount));
        }
        return lines;
    }

    RaidDoubles::Scene scene{Root()};
    std::shared_ptr<Raid::Player> player = scene.MakePlayer();
    std::shared_ptr<RaidDoubles::PlayerFighter> hero = scene.WithContext(scene.MakePlayerFighter(player, 0));
    std::shared_ptr<RaidDoubles::Fighter> rat = scene.MakeFighter(1);
    std::shared_ptr<Res::Buff> bleed = scene.Item<Res::Buff>("Bleed");
    std::vector<std::shared_ptr<Raid::BattleCard>> cards;
};

std::shared_ptr<ScriptVar> F(const char* name, const char* formula) { return ScriptVar::MakeFormula(name, formula); }
std::shared_ptr<ScriptVar> I(const char* name, Res::EBuff value) { return ScriptVar::MakeInt(name, static_cast<std::int32_t>(value)); }

} // namespace CardScriptsTest

RAID_DOUBLE_TYPE(CardScriptsTest::TestDialog, "CardScriptsTest.TestDialog", Raid::Scripts::Cards::DialogCard)

namespace CardScriptsTest {
namespace {

// ---- Registry ----

struct ClassRow {
    const char* name;
    const char* base;
    std::vector<std::string> own;
};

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
    Raid::ScriptTypes::Instantiate();
    const auto data = Sys::MakeShared<Res::Card>();
    for (const auto& row : kClasses) {
        const auto* type = Raid::ScriptTypes::GetScriptType(row.name, *data);
        ASSERT_NE(type, nullptr) << row.name;
        const Sys::TypeInfo& info = type->Type();
        EXPECT_EQ(info.FullName(), std::string("Vorlenmark.Raid.Scripts.Cards.") + row.name);
        ASSERT_NE(info.BaseType(), nullptr);
        EXPECT_EQ(info.BaseType()->Name(), row.base) << row.name;
        std::vector<std::string> own;
        for (const Sys::FieldInfo& field : info.Fields())
            own.push_back(field.Name());
        EXPECT_EQ(own, row.own) << row.name;
    }
    // The list holds exactly these, and the abstract dialog base is a registered type outside it.
    std::size_t listed = 0;
    for (const auto* type : Raid::ScriptTypes::AllTypes())
        listed += type->FullName().starts_with("Vorlenmark.Raid.Scripts.Cards.") ? 1 : 0;
    EXPECT_EQ(listed, std::size(kClasses));
    EXPECT_EQ(Sys::TypeOf<Raid::Scripts::Cards::DialogCard>().FullName(), "Vorlenmark.Raid.Scripts.Cards.DialogCard");
}

// ---- The strike family ----

TEST_F(CardFixture, StrikesHitOncePerPassThenTakeTheirOwnStep)
{
    struct Case {
        const char* script;
        Vars vars;
        std::int32_t passes;
        std::vector<std::int32_t> damages;
        std::vector<std::string> stats; // "stat:amount" on the owner
        std::int32_t drawn;             // cards asked from the draw pile only
    };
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
        scene.env->damages.clear();
        scene.env->stats.clear();
        hero->draws.clear();
        const auto card = Card(c.script, c.vars);
        EXPECT_EQ(Play(card, {rat}), c.passes) << c.script;
        EXPECT_EQ(Damages(), c.damages) << c.script;
        EXPECT_EQ(OwnerStats(), c.stats) << c.script;
        std::int32_t drawn = 0;
        for (const auto& draw : hero->draws) {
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
    rat->buffs[Res::EBuff::Vulnerable] = vulnerable;
    const auto card = Card("SuckerPunch", {F("Damage", "3"), F("Energy", "2"), F("DrawAmount", "1")});
    Play(card, {rat});
    EXPECT_EQ(OwnerStats(), std::vector<std::string>{"5:2"});
    ASSERT_EQ(hero->draws.size(), 1u);
    EXPECT_EQ(hero->draws[0].amount, 1);

    scene.env->stats.clear();
    TestSupport::LogCapture::Instance().Clear();
    Play(card, {});
    EXPECT_TRUE(scene.env->stats.empty());
    EXPECT_EQ(hero->draws.size(), 1u);
}

TEST_F(CardFixture, SpawningBasesDifferOnlyInThePopup)
{
    const auto wound = scene.Item<Res::Card>("Wound");
    const Vars shuffle = {ScriptVar::MakeResource("ShuffleCard", wound), ScriptVar::MakeInt("ShuffleDest", 5),
                          F("ShuffleAmount", "2"), F("ShuffleUpgrade", "1")};
    Vars strike = shuffle;
    strike.push_back(F("Damage", "4"));
    Play(Card("Headbutt", strike), {rat});
    Play(Card("CardShuffler", shuffle), {rat});
    ASSERT_EQ(hero->spawns.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(hero->spawns[i].data, wound);
        EXPECT_EQ(hero->spawns[i].upgrade, 1);
        EXPECT_EQ(hero->spawns[i].dest, Res::EDestination::Discard);
        EXPECT_EQ(hero->spawns[i].sourceFighter, hero);
        EXPECT_FALSE(hero->spawns[i].showBlink);
        EXPECT_EQ(hero->spawns[i].showPopup, i >= 2) << i;
    }
    EXPECT_EQ(Damages(), std::vector<std::int32_t>{4});
}

TEST_F(CardFixture, RedBangGetsCheaperPerHitThatPassesTheBlockNeverBelowZero)
{
    const auto card = Card("RedBang", {F("Damage", "8")}, "2");
    ASSERT_EQ(card->EnergyCost(), 2);
    const auto hit = [&](std::int32_t actual, std::int32_t blocked) {
        Raid::DamageInfo damage;
        damage.Actual = actual;
        damage.Blocked = blocked;
        scene.world.Stub().SendEvent(Sys::MakeShared<Raid::DamageAppliedEvent>(hero, rat, nullptr, damage));
        return card->EnergyCost();
    };
    EXPECT_EQ(hit(5, 5), 2); // fully blocked
    EXPECT_EQ(hit(5, 1), 1);
    EXPECT_EQ(hit(1, 0), 0);
    EXPECT_EQ(hit(3, 0), 0);
}

TEST_F(CardFixture, HealingStrikeHealsByThePassedDamageOfItsOwnHits)
{
    const auto card = Card("HealingStrike", {F("Damage", "8")});
    const auto totals = [&](const Raid::WorldObjectPtr& weapon, std::int32_t actual, std::int32_t blocked) {
        auto evt = Sys::MakeShared<Raid::TotalDamagesAppliedEvent>(hero);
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
    EXPECT_EQ(OwnerStats(), std::vector<std::string>{"1:6"});
    EXPECT_EQ(scene.env->stats[0].source, player);
    EXPECT_EQ(scene.env->stats[0].tool, card);
}

// ---- The buff starters ----

TEST_F(CardFixture, BuffStartersApplyTheirBuffAroundTheirOwnSteps)
{
    struct Case {
        const char* script;
        Vars vars;
        std::vector<std::string> applied;
        std::vector<std::int32_t> damages;
        std::vector<std::string> stats;
    };
    const auto bleedVar = ScriptVar::MakeResource("Buff", bleed);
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
    Play(Card("DoubleImpact", {bleedVar, F("BuffValue", "1"), I("BaseBuff", Res::EBuff::Weak), F("Amount", "2")}), {rat});
    ASSERT_EQ(rat->applied.size(), 2u);
    EXPECT_EQ(rat->applied[0].source, hero);
    EXPECT_EQ(rat->applied[1].source, player);
}

TEST_F(CardFixture, ValueHandingCardsWriteTheirOwnerVariableBeforeTheBuffAndKeepTheLastPlay)
{
    const auto bleedVar = ScriptVar::MakeResource("Buff", bleed);
    struct Case {
        const char* script;
        const char* field;
        const char* variable;
    };
    for (const Case c : {Case{"Combo", "Damage", "owner.combo_damage"}, Case{"Surprise", "Damage", "owner.surprise_damage"},
                         Case{"DarkSide", "CardsCostChange", "owner.darkside_card_cost_change"}}) {
        const auto first = Card(c.script, {bleedVar, F("BuffValue", "1"), F(c.field, "7")});
        const auto second = Card(c.script, {bleedVar, F("BuffValue", "1"), F(c.field, "3")});
        // The buff sees the value as it applies.
        std::vector<std::int32_t> seen;
        rat->applied.clear();
        Play(first, {rat});
        seen.push_back(first->Script()->Get(c.variable).Get<std::int32_t>());
        Play(second, {rat});
        seen.push_back(first->Script()->Get(c.variable).Get<std::int32_t>());
        EXPECT_EQ(seen, (std::vector<std::int32_t>{7, 3})) << c.script;
        EXPECT_EQ(rat->applied.size(), 2u) << c.script;
    }
}

// ---- The dialog protocol ----

TEST_F(CardFixture, DialogCardsActAtOnceOnOneCandidateAndWaitForTheAnswerOnSeveral)
{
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
    EXPECT_EQ(card->DialogChoice(), 1);
    ASSERT_NE(player->CurrentDialog(), nullptr);
    card->Initialize(scene.battle);
    EXPECT_TRUE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand(Sys::Array<std::uint32_t>{2, 3})));
    EXPECT_EQ(TestDialog::Calls(), (std::vector<std::string>{"secondary", "primary:2"}));
    EXPECT_EQ(card->DialogChoice(), 0);
}

} // namespace
} // namespace CardScriptsTest
