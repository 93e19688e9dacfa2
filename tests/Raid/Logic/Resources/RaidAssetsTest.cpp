/*
 * Checks the raid's data classes in memory: constructed defaults, flag queries, and the lookups
 * that designers' data goes through. The lookups share a pattern that the tests pin down with
 * holes, repeats and absent keys: the first match wins, and a miss gives null, or 0 for a rate,
 * instead of failing. Each test builds the objects it needs, so none depends on another having
 * run.
 */
#include <gtest/gtest.h>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "RaidFixtures.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

using namespace Raid::Resources;
using RaidTest::ArrayOf;
using RaidTest::Asset;

TEST(RaidAssets, RegistrationTablesAreSound)
{
    // Name the types so their tables are linked into this test.
    EXPECT_EQ(Sys::TypeOf<Card>().FullName(), "Vorlenmark.Raid.Resources.Card");
    EXPECT_EQ(Sys::TypeOf<DataRoot>().FullName(), "Vorlenmark.Raid.Resources.DataRoot");
    EXPECT_EQ(Sys::TypeOf<SemiAutomaticEncounterGenerationOptions>().FullName(),
              "Vorlenmark.Raid.Resources.SemiAutomaticEncounterGenerationOptions");
    EXPECT_EQ(Sys::TypeOf<LevelGenerationOptions>().FullName(), "Vorlenmark.Raid.Resources.LevelGenerationOptions");
    EXPECT_EQ(Sys::TypeOf<EDungeonKind>().FullName(), "Vorlenmark.Raid.Resources.EDungeonKind");
    // Validate returns its complaints as text, so comparing with an empty list makes a failure
    // print them.
    EXPECT_EQ(Sys::TypeCatalog::Validate(), std::vector<std::string>{});
}

TEST(RaidAssets, ConstructorDefaults)
{
    // Data that leaves a field out relies on these values, so changing a constructor default
    // changes the meaning of existing assets.
    EXPECT_EQ(Sys::MakeShared<Card>()->ColorType, ECardColorType::Dragon);
    EXPECT_EQ(Sys::MakeShared<BaseBuff>()->Type, EBuff::Custom);
    EXPECT_EQ(Sys::MakeShared<ResurrectOptions>()->MaxFreeResurrects, 1);
    const auto relic = Sys::MakeShared<Relic>();
    EXPECT_EQ(relic->ScriptType, "");
    EXPECT_EQ(relic->State, EItemState::Active);
    EXPECT_EQ(relic->Rarity, Common::Resources::ERarity::None);
    EXPECT_EQ(Card::ExhaustVariableName, "exhaust_internal");
}

TEST(RaidAssets, FlagQueries)
{
    Card card;
    // This value is not playable but has variable energy, while IsVariableEnergy alone, below,
    // stays playable. The two queries therefore depend on different bits.
    card.Flags = static_cast<ECardFlag>(260);
    EXPECT_FALSE(card.IsPlayable());
    EXPECT_TRUE(card.IsVariableEnergy());
    card.Flags = ECardFlag::IsVariableEnergy;
    EXPECT_TRUE(card.IsPlayable());

    // A potion is thrown when it targets enemies only. AllParticipants reaches beyond them and
    // does not count.
    const struct {
        ETarget target;
        bool thrown;
    } potions[] = {{ETarget::AllEnemies, true}, {ETarget::RandomEnemy, true}, {ETarget::Self, false},
                   {ETarget::AllParticipants, false}};
    for (const auto& c : potions) {
        Potion potion;
        potion.Target = c.target;
        EXPECT_EQ(potion.Throw(), c.thrown) << static_cast<int>(c.target);
    }
    Potion instant;
    // The second flag is there so that a comparison for equality would fail; the query must test
    // its own bit. The buff below is checked the same way.
    instant.Flags = EPotionFlag::Instant | EPotionFlag::Event;
    EXPECT_TRUE(instant.IsInstant());

    Buff buff;
    EXPECT_FALSE(buff.IsEmbedded());
    buff.Flags = EBuffFlag::IsEmbedded | EBuffFlag::IsHidden;
    EXPECT_TRUE(buff.IsEmbedded());
}

TEST(RaidAssets, FlagSetsFollowTheShiftRule)
{
    EXPECT_EQ(ToFlags(EDeck::Drawable), EDeckFlags::Drawable);
    // The numbers are pinned as well as the names, because a comparison with EDeckFlags alone
    // would still pass if both sides moved together.
    EXPECT_EQ(static_cast<int>(ToFlags(EDeck::Drawable)), 8);
    EXPECT_EQ(ToFlags(EDeck::None), EDeckFlags::None);
    EXPECT_EQ(static_cast<int>(ToFlags(ECardType::Attack)), 2);
    EXPECT_EQ(ToFlags(ECardType::Curse), ECardTypeFlags::Curse);
    EXPECT_EQ(Sys::EnumToString(EIntent::AggressiveAttack), "AggressiveAttack");
}

TEST(RaidAssets, EventConditionTakesTheFirstMatch)
{
    Event event;
    EXPECT_EQ(event.GetCondition("a"), nullptr);
    auto first = Sys::MakeShared<EventCondition>();
    first->Codename = "fight";
    first->Condition = "1";
    auto second = Sys::MakeShared<EventCondition>();
    second->Codename = "fight";
    second->Condition = "0";
    // The null entry in front must be stepped over, and of the two entries named "fight" the first
    // gives its "1". The last check, with a capital F, shows that names are case-sensitive.
    event.Conditions = ArrayOf<std::shared_ptr<EventCondition>>({nullptr, first, second});
    ASSERT_NE(event.GetCondition("fight"), nullptr);
    EXPECT_EQ(*event.GetCondition("fight"), "1");
    EXPECT_EQ(event.GetCondition("Fight"), nullptr);
}

TEST(RaidAssets, AbilityVariablesTakePrecedenceOverTheEntry)
{
    auto ability = Asset<Ability>("Strike");
    // The ability and the entry both define "damage", as 6 and 9, and the ability's 6 wins.
    // "times" exists only on the entry, so the lookup falls through to it and gives 2.
    ability->Variables = Sys::MakeShared<Common::ScriptVars>(
        ArrayOf<std::shared_ptr<Common::ScriptVar>>({Common::ScriptVar::MakeInt("damage", 6)}));
    CreatureAbility entry;
    entry.Ability = ability;
    entry.Variables = Sys::MakeShared<Common::ScriptVars>(ArrayOf<std::shared_ptr<Common::ScriptVar>>(
        {Common::ScriptVar::MakeInt("damage", 9), Common::ScriptVar::MakeInt("times", 2)}));

    ASSERT_NE(entry.Item("damage"), nullptr);
    EXPECT_EQ(entry.Item("damage")->Int, 6);
    ASSERT_NE(entry.Item("times"), nullptr);
    EXPECT_EQ(entry.Item("times")->Int, 2);
    EXPECT_EQ(entry.Item("missing"), nullptr);
    // The fallback runs one way only: the ability knows nothing of the entry that uses it.
    EXPECT_EQ(ability->Item("times"), nullptr);
    // An ability whose Variables were never filled in answers null as well.
    EXPECT_EQ(Asset<Ability>("Bare")->Item("damage"), nullptr);
}

TEST(RaidAssets, ScriptVarsFindBorrowsTheEntryItemGives)
{
    // A hole, a repeated name (the first counts) and a name that is a prefix of another.
    const Common::ScriptVars vars(ArrayOf<std::shared_ptr<Common::ScriptVar>>(
        {nullptr, Common::ScriptVar::MakeInt("dmg", 6), Common::ScriptVar::MakeInt("dmg", 9),
         Common::ScriptVar::MakeInt("exhaust_internal", 1)}));
    // Find must return the same object as Item, only as a plain pointer without ownership, so a
    // caller may keep it only while the variables live.
    for (const char* name : {"dmg", "exhaust_internal", "exhaust", "", "missing"})
        EXPECT_EQ(vars.Find(name), vars.Item(name).get()) << name;
    ASSERT_NE(vars.Find("dmg"), nullptr);
    EXPECT_EQ(vars.Find("dmg")->Int, 6);
    EXPECT_EQ(Common::ScriptVars().Find("dmg"), nullptr);
}

TEST(RaidAssets, CreatureEntries)
{
    Creature creature;
    const auto appear = Sys::MakeShared<CreatureAbilityEntry>();
    // Appear reads from UseBefore and Default from UseByDefault. The Default lookup is therefore
    // still null here although an entry already exists.
    creature.UseBefore = ArrayOf<std::shared_ptr<CreatureAbilityEntry>>({appear});
    EXPECT_EQ(creature.GetEntry(EUsageType::Appear, 0), appear);
    EXPECT_EQ(creature.GetEntry(EUsageType::Appear, 1), nullptr);
    // An index outside the list gives null on either side, so a negative one must not wrap round
    // to a huge position.
    EXPECT_EQ(creature.GetEntry(EUsageType::Appear, -1), nullptr);
    EXPECT_EQ(creature.GetEntry(EUsageType::Default, 0), nullptr);
    const auto usage = Sys::MakeShared<CreatureAbilityEntry>();
    creature.UseByDefault = ArrayOf<CreatureAbilityUsage>({CreatureAbilityUsage{"hit", "0", "1", usage}});
    EXPECT_EQ(creature.GetEntry(EUsageType::Default, 0), usage);
    EXPECT_EQ(creature.GetEntry(EUsageType::AppearShared, 0), nullptr);
    EXPECT_EQ(creature.GetEntry(EUsageType::DefaultShared, 0), nullptr);
}

TEST(RaidAssets, HeroEquipmentAndEscapeRates)
{
    Hero hero;
    EXPECT_EQ(hero.FindEquipment(EEquipment::Sword), nullptr);
    const auto sword = Asset<Relic>("Sword");
    const auto other = Asset<Relic>("Other");
    // Plate comes first so that the match has to be by slot, and Sword is listed twice so that the
    // first must win.
    hero.Equipment = ArrayOf<EquipmentInfo>({{EEquipment::Plate, other}, {EEquipment::Sword, sword},
                                             {EEquipment::Sword, other}});
    EXPECT_EQ(hero.FindEquipment(EEquipment::Sword), sword);
    EXPECT_EQ(hero.FindEquipment(EEquipment::Boots), nullptr);

    // The first number of a row is its inclusive upper bound, the second the rate. 10 and 25 fall
    // in the first row and give 50; 26 passes to the second and gives 30. 90 lies above all bounds
    // and keeps the last row's 30, and an empty table gives 0.
    const auto rows = ArrayOf<LootWhenEscapeRate>({{25, 50}, {75, 30}});
    EXPECT_EQ(LootWhenEscapeRate::GetRate(rows, 10), 50);
    EXPECT_EQ(LootWhenEscapeRate::GetRate(rows, 25), 50);
    EXPECT_EQ(LootWhenEscapeRate::GetRate(rows, 26), 30);
    EXPECT_EQ(LootWhenEscapeRate::GetRate(rows, 90), 30);
    EXPECT_EQ(LootWhenEscapeRate::GetRate({}, 10), 0);
}
