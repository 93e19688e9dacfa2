/*
 * Checks how a creature's ability runs its chain of scripts: how ids are packed, when targets are
 * selected, how often a script applies and what holds an attack back. A test files an ability
 * entry with the creature under an id and builds the ability from that id. Applying it makes the
 * script doubles write to a shared log, which the test compares with the expected order. The
 * scripts reach the battle through variables at namespace scope, so the fixture resets these for
 * each test.
 */
#include "Raid/Logic/Battle/BattleAbility.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../Scripts/BattleDoubles.h"
#include "Raid/Logic/Resources/RaidFixtures.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"

namespace BattleAbilityTest {

using namespace Raid::Resources;
using Raid::AbilityId;
using RaidDoubles::Scene;

// A creature whose ability entries a test files by id.
class Creature final : public RaidDoubles::FighterState<Raid::CreatureFighter> {
    SYS_OBJECT(Creature)
public:
    explicit Creature(Tidewell::IWorld& world) : FighterState(world) {}
    std::shared_ptr<Raid::Resources::Creature> Data() const override { return nullptr; }
    // An unknown id gives null, so the entry has to be filed before an ability is made from its
    // id.
    std::shared_ptr<CreatureAbilityEntry> GetAbilityEntry(std::uint32_t id) const override
    {
        const auto found = entries.find(id);
        return found == entries.end() ? nullptr : found->second;
    }
    std::map<std::uint32_t, std::shared_ptr<CreatureAbilityEntry>> entries;
};

// What the scripts saw, in order: "<script>:<number of targets>".
std::vector<std::string> seen;
// The scripts are default constructed and hold no link to the fixture, so Howl finds the battle
// and its new targets here.
std::shared_ptr<RaidDoubles::Battle> battleNow;
std::vector<Raid::FighterPtr> widened;

// Applied twice; after its applications the battle offers more targets.
class Howl final : public Raid::AbilityScript {
    SYS_OBJECT(Howl)
public:
    Howl() = default;
    std::string ApplyCount() const override { return "2"; }
    void OnApply() override
    {
        seen.push_back("Howl:" + std::to_string(Ctx().Targets().ToVector().size()));
        // Changes what the battle offers while the ability is still running. Howl's second
        // application keeps the single target already selected for it; Bite, next in the chain,
        // selects afterwards and gets two.
        battleNow->targets = widened;
    }
};

// An attack: its registered base is the ability strike family's.
class StrikeBase : public Raid::AbilityScript {
    SYS_OBJECT(StrikeBase)
public:
    StrikeBase() = default;
};
class Bite final : public StrikeBase {
    SYS_OBJECT(Bite)
public:
    Bite() = default;
    void OnInit(Raid::IAbilityContext& ctx) override
    {
        StrikeBase::OnInit(ctx);
        last = &ctx;
    }
    void OnApply() override { seen.push_back("Bite:" + std::to_string(Ctx().Targets().ToVector().size())); }
    // A plain pointer that owns nothing: it is valid only while the script's context lives, and
    // the Bite initialised last overwrites it.
    static inline Raid::IAbilityContext* last = nullptr;
};

class BattleAbilityFixture : public ::testing::Test {
protected:
    BattleAbilityFixture()
    {
        // The fixture is constructed anew for each test, but the script types are to be registered
        // once per process; the static initialiser sees to that.
        static const bool registered = [] {
            RaidDoubles::RegisterEmptyScripts();
            Common::ScriptTypes::RegisterScript(Sys::TypeOf<Howl>());
            Common::ScriptTypes::RegisterScript(Sys::TypeOf<Bite>());
            return true;
        }();
        (void)registered;
        seen.clear();
        Bite::last = nullptr;
        creature = scene.WithContext(scene.Make<Creature>());
        creature->side = 1;
        hero = scene.MakeFighter(0);
        battleNow = scene.MakeBattle({hero, creature});
        battleNow->targets = {hero};
        widened = {hero, creature};
    }
    ~BattleAbilityFixture() override
    {
        // These two outlive the fixture. Letting go here, before the members are destroyed, keeps
        // them from holding fighters and the battle beyond the scene they came from.
        battleNow.reset();
        widened.clear();
    }

    // An empty name gives an element without ability data, which the chain has to skip.
    std::shared_ptr<CreatureAbility> Element(const std::string& script)
    {
        auto element = Sys::MakeShared<CreatureAbility>();
        if (!script.empty())
            element->Ability = scene.Item<Ability>(script + "Data", script);
        return element;
    }
    std::shared_ptr<Raid::BattleAbility> Make(std::vector<std::shared_ptr<CreatureAbility>> apply)
    {
        auto entry = Sys::MakeShared<CreatureAbilityEntry>();
        entry->Target = ETarget::Enemy;
        entry->Apply = RaidTest::ArrayOf(std::move(apply));
        // Raising the counter gives each ability its own id, so a second one does not replace the
        // entry of the first. The first has index 1, which makes 65537.
        const std::uint32_t id = AbilityId(EUsageType::Default, ++made, 0).Value;
        // Filed before the ability is made, because the constructor receives only the id and has
        // to get the entry from the creature.
        creature->entries[id] = entry;
        auto ability = Tidewell::MakeObject<Raid::BattleAbility>(scene.world.Stub(), creature, scene.battle, id);
        scene.made.push_back(ability);
        return ability;
    }
    // The presence of the buff is what counts, so switching it off erases the entry instead of
    // storing null.
    void Chain(bool on)
    {
        if (on)
            creature->buffs[EBuff::VineChain] = scene.Make<RaidDoubles::BattleBuff>();
        else
            creature->buffs.erase(EBuff::VineChain);
    }

    Scene scene;
    std::shared_ptr<Creature> creature;
    std::shared_ptr<RaidDoubles::Fighter> hero;
    std::int32_t made = 0;
};

TEST(AbilityIds, PackTypeAndIndices)
{
    // The index fills the upper 16 bits, the secondary index the next 8 and the type the lowest 8.
    // For index 2, secondary 5 and type value 2 that is 131072 + 1280 + 2 = 132354. The last row
    // fills both indices to their limit, and they must read back without turning negative.
    const struct {
        EUsageType type;
        std::int32_t index;
        std::int32_t secondary;
        std::uint32_t value;
    } cases[] = {
        {EUsageType::Default, 3, 0, 196609u},
        {EUsageType::AppearShared, 2, 5, 132354u},
        {EUsageType::Appear, 0, 0, 0u},
        {EUsageType::DefaultShared, 65535, 255, 4294967043u},
    };
    for (const auto& c : cases) {
        const AbilityId id(c.type, c.index, c.secondary);
        EXPECT_EQ(id.Value, c.value);
        const AbilityId back(c.value);
        EXPECT_EQ(back.Type(), c.type);
        EXPECT_EQ(back.Index(), c.index);
        EXPECT_EQ(back.IndexSecondary(), c.secondary);
    }
}

TEST_F(BattleAbilityFixture, EachScriptOfTheChainSelectsItsTargetsAnewAndAppliesItsCount)
{
    const auto ability = Make({Element(""), Element("Howl"), Element("Bite")});
    EXPECT_EQ(ability->ScriptCount(), 2u); // the element without ability data is skipped
    EXPECT_TRUE(ability->IsAttack());
    ability->Apply(hero);
    EXPECT_EQ(seen, (std::vector<std::string>{"Howl:1", "Howl:1", "Bite:2"}));
    // Two selections for three applications: targets are chosen once per script, not once per
    // application.
    ASSERT_EQ(battleNow->enumCalls.size(), 2u);
    EXPECT_EQ(battleNow->enumCalls[0].mode, ETarget::Enemy);
    EXPECT_EQ(battleNow->enumCalls[0].target, hero);
    EXPECT_FALSE(battleNow->enumCalls[0].allVariants);

    const auto empty = Make({});
    EXPECT_EQ(empty->ScriptCount(), 0u);
    EXPECT_FALSE(empty->IsAttack());
    seen.clear();
    empty->Apply(hero);
    EXPECT_TRUE(seen.empty());
}

TEST_F(BattleAbilityFixture, EachUseSeesOnlyItsOwnTargetsAndHoldsNoneOfThemAfter)
{
    const auto bite = Make({Element("Bite")});
    auto prey = scene.MakeFighter(0);
    scene.world.Sync(); // the world holds what it made until then
    const std::weak_ptr<Raid::Fighter> preyRef = prey;
    battleNow->targets = {hero, prey};
    bite->Apply(nullptr);
    // The battle double holds prey as well. It has to let go before the reset, or the weak
    // reference could not expire whatever the ability does.
    battleNow->targets = {hero};
    prey.reset();
    EXPECT_TRUE(preyRef.expired());
    bite->Apply(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"Bite:2", "Bite:1"}));
}

TEST_F(BattleAbilityFixture, VineChainHoldsBackAttacksOnlyAndTheirTurnEnd)
{
    const auto bite = Make({Element("Bite")});
    const auto howl = Make({Element("Howl")});
    bite->Apply(nullptr);
    ASSERT_NE(Bite::last, nullptr);
    EXPECT_EQ(Bite::last->Targets().ToVector().size(), 1u);

    Chain(true);
    seen.clear();
    bite->Apply(nullptr);
    howl->Apply(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"Howl:1", "Howl:1"}));
    bite->OnEndTurn(); // held back: the script keeps its targets
    // Howl has widened the battle's targets to two by now, so a count of 1 shows that Bite still
    // has its earlier selection.
    EXPECT_EQ(Bite::last->Targets().ToVector().size(), 1u);
    EXPECT_TRUE(bite->Context()->Targets().empty());

    Chain(false);
    // With the chain gone, the turn's end reaches the script and its targets are cleared.
    bite->OnEndTurn();
    EXPECT_TRUE(Bite::last->Targets().ToVector().empty());

    bite->Destroy();
    EXPECT_EQ(bite->ScriptCount(), 0u);
    seen.clear();
    bite->Apply(nullptr); // a destroyed ability has no scripts left to play
    EXPECT_TRUE(seen.empty());
}

} // namespace BattleAbilityTest

// Bite names StrikeBase as its base where Howl names AbilityScript directly. That link makes
// Bite's ability an attack, and so subject to the vine chain.
RAID_DOUBLE_TYPE(BattleAbilityTest::Creature, "BattleAbilityTest.Creature", Raid::CreatureFighter)
RAID_DOUBLE_TYPE(BattleAbilityTest::Howl, "BattleAbilityTest.Howl", Raid::AbilityScript)
RAID_DOUBLE_TYPE(BattleAbilityTest::StrikeBase, "BattleAbilityTest.Abilities.BaseStrike", Raid::AbilityScript)
RAID_DOUBLE_TYPE(BattleAbilityTest::Bite, "BattleAbilityTest.Bite", BattleAbilityTest::StrikeBase)
