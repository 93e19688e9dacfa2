/*
 * Checks the figures a battle keeps about itself and the stored form of the battle's objects. The
 * first tests feed hits, heals and card uses into `BattleStats` and read back the sums, with
 * damage dealt grouped by the type name of its source. The last one registers the battle types in
 * a fresh registry, gathers each type's own field names level by level, and compares them with a
 * written list. It then serializes a real buff collection and its buff through that same registry.
 */
#include "Raid/Logic/Battle/BattleStats.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../Scripts/BattleDoubles.h"
#include "Platform/Tidewell/Binary/FieldsInfoBinaryExtensions.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Raid/Logic/Battle/BattleAbility.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Root/RaidRegistry.h"

namespace BattleStatsTest {

using namespace Raid::Resources;
using Common::Resources::ECurrency;

TEST(BattleStats, SumsAndCountsByKey)
{
    RaidDoubles::Scene scene;
    auto stats = Tidewell::MakeObject<Raid::BattleStats>(scene.world.Stub());
    const auto card = scene.Make<RaidDoubles::BattleCard>();
    const auto buff = scene.Make<RaidDoubles::BattleBuff>();
    // Damage is summed under the source's type name: the card's 4 and 5 make 9 and the buff's hit
    // stays 2. The hit without a source, for 100, must add no entry.
    stats->AddDamageDealt(card.get(), 4);
    stats->AddDamageDealt(buff.get(), 2);
    stats->AddDamageDealt(card.get(), 5);
    stats->AddDamageDealt(nullptr, 100);
    // Hits of 8 with 5 blocked and of 3 with none blocked.
    stats->AddDamageReceived(8, 3);
    stats->AddDamageReceived(3, 3);
    stats->AddHealReceived(6);
    const auto strike = scene.Item<Card>("Strike");
    const auto guard = scene.Item<Card>("Guard");
    // Uses are counted per card data object, so the two Strikes count 2 even with a Guard between
    // them.
    stats->AddCardUsed(strike);
    stats->AddCardUsed(guard);
    stats->AddCardUsed(strike);
    stats->AddResurrect(ECurrency::Ad);

    // Copied into a vector of pairs so that the comparison covers the order of the entries as well
    // as their sums.
    std::vector<std::pair<std::string, std::int32_t>> dealt;
    for (const auto& [name, amount] : stats->DamageDealtBySource())
        dealt.emplace_back(name, amount);
    EXPECT_EQ(dealt, (std::vector<std::pair<std::string, std::int32_t>>{{"BattleCard", 9}, {"BattleBuff", 2}}));
    // The first argument of each hit goes into the total, 8 + 3 = 11, and the second into the
    // passed damage, 3 + 3 = 6.
    EXPECT_EQ(stats->DamageReceivedTotal(), 11);
    EXPECT_EQ(stats->DamageReceivedPassed(), 6);
    EXPECT_EQ(stats->HealReceived(), 6);
    EXPECT_EQ(stats->CardsUsed().GetValueOrDefault(strike), 2);
    EXPECT_EQ(stats->CardsUsed().GetValueOrDefault(guard), 1);
    EXPECT_EQ(stats->PotionsUsed().Count(), 0);
    EXPECT_EQ(stats->Resurrects().GetValueOrDefault(ECurrency::Ad), 1);
    EXPECT_TRUE(stats->IsDirty());
}

// Hits of many kinds of weapon, interleaved, into two figures at once: each kind's sum stays its
// own (more kinds than a figures object remembers places for, too), listed in the order of first
// hits, and one object's hits never reach the other's.
TEST(BattleStats, DamageByKindStaysWithItsKindWhateverTheOrderOfHits)
{
    RaidDoubles::Scene scene;
    auto& world = scene.world.Stub();
    auto first = Tidewell::MakeObject<Raid::BattleStats>(world);
    auto second = Tidewell::MakeObject<Raid::BattleStats>(world);
    // The list owns the sources, since the hits below pass raw pointers. What counts is that the
    // seven types have different names; the size check after the loop confirms it.
    const std::vector<std::shared_ptr<Tidewell::WorldObject>> sources = {
        scene.Make<RaidDoubles::BattleCard>(),
        scene.Make<RaidDoubles::BattleBuff>(),
        Tidewell::MakeObject<Raid::BattleStats>(world),
        Tidewell::MakeObject<Raid::Buffs>(world, scene.battle),
        scene.MakeFighter(0),
        scene.MakeBattle({}),
        scene.MakePlayerFighter(nullptr, 1),
    };
    using Sums = std::vector<std::pair<std::string, std::int32_t>>;
    // A plain model of the expected result: a linear search that adds to a known name or appends a
    // new one, which keeps the order of first hits.
    const auto add = [](Sums& sums, const std::string& name, std::int32_t amount) {
        for (auto& [known, sum] : sums)
            if (known == name) {
                sum += amount;
                return;
            }
        sums.emplace_back(name, amount);
    };
    // {source, damage, into the second}: the kinds first met in one order and hit again in others.
    const struct {
        // Source 0 hits the first object for 3 and 12, giving 15, and the second for 2 and 3,
        // giving 5. The second object meets source 6 before source 0, so its list starts with a
        // different kind than the first's.
        std::size_t source;
        std::int32_t damage;
        bool second;
    } hits[] = {
        {0, 3, false}, {1, 4, false}, {2, 5, false}, {3, 6, false}, {4, 7, false}, {5, 8, false}, {6, 9, false},
        {6, 1, true},  {0, 2, true},  {5, 11, false}, {0, 12, false}, {3, 13, false}, {6, 14, false},
        {4, 2, true},  {1, 15, false}, {6, 16, false}, {2, 17, false}, {0, 3, true},
    };
    Sums expectedFirst;
    Sums expectedSecond;
    for (const auto& hit : hits) {
        const auto& source = sources[hit.source];
        (hit.second ? second : first)->AddDamageDealt(source.get(), hit.damage);
        add(hit.second ? expectedSecond : expectedFirst, source->GetType().Name(), hit.damage);
    }
    // Two sources sharing a type name would merge into one entry and leave six, so this guards the
    // test's own premise of seven kinds.
    ASSERT_GT(expectedFirst.size(), 6u);
    const auto sumsOf = [](const Raid::BattleStats& stats) {
        Sums sums;
        for (const auto& [name, amount] : stats.DamageDealtBySource())
            sums.emplace_back(name, amount);
        return sums;
    };
    EXPECT_EQ(sumsOf(*first), expectedFirst);
    EXPECT_EQ(sumsOf(*second), expectedSecond);
}

// The stored fields of the battle's objects, by registered name, in declared order: the wire names a
// type by a hash of that name and its fields by their order. Read from a registry made for them, as
// the raid root reaches them only through the fighters.
TEST(BattleTypes, TheBattleObjectsCarryTheirStoredFieldsInDeclaredOrder)
{
    using Fields = std::vector<std::string>;
    const std::map<std::string, Fields> expected = {
        {"Buffs", {"_items", "_crc"}},
        {"BattleBuff", {"_valueBase", "_value", "_source", "_data"}},
        {"EventsUser`1[Vorlenmark.Raid.Fighter]", {"_owner"}},
        {"BattleCard", {"_data", "_upgrade", "_card", "_flags", "_dialogChoice", "_xBonus", "_energyCostParam"}},
        {"EventsUser`1[Vorlenmark.Raid.PlayerFighter]", {"_owner"}},
        {"BattleAbility", {"_abilityId"}},
        {"EventsUser`1[Vorlenmark.Raid.CreatureFighter]", {"_owner"}},
        {"AbilityId", {"Value"}},
        {"BattleStats", {"_damageDealtBySource", "_damageReceivedTotal", "_damageReceivedPassed", "_healReceived",
                         "_cardsUsed", "_potionsUsed", "_resurrects"}},
    };
    // Uses the raid registry's half-float setting, so that the fields are registered under the
    // same precision option.
    auto registry = Tidewell::Binary::TypeRegistry::Create({}, Raid::Registry::Options().HalfFloatPrecision);
    // `BattleBuff` is expected below but not registered by name here, so it has to come in through
    // one of these types.
    registry->RegisterComplexType(Sys::TypeOf<Raid::Buffs>());
    registry->RegisterComplexType(Sys::TypeOf<Raid::BattleStats>());
    registry->RegisterComplexType(Sys::TypeOf<Raid::BattleCard>());
    registry->RegisterComplexType(Sys::TypeOf<Raid::BattleAbility>());
    registry->RegisterComplexType(Sys::TypeOf<Raid::AbilityId>());
    EXPECT_FALSE(registry->HasErrors());
    std::map<std::string, Fields> found;
    for (const auto& [type, fields] : registry->Types())
        for (const Sys::TypeInfo* level = type; level; level = level->BaseType()) {
            // Base levels are visited too, because the expected list names bases such as the
            // `EventsUser` ones, which declare `_owner`.
            const std::string& name = level->FullName();
            // Keeps the raid's own types and skips platform types and resource data.
            if (name.rfind("Vorlenmark.Raid.", 0) != 0 || name.rfind("Vorlenmark.Raid.Resources.", 0) == 0)
                continue;
            Fields own;
            // A type's field list also covers inherited fields, so each level takes just the ones
            // it declares, in list order. The match is by the address of the type info.
            for (const auto& entry : fields->Fields())
                if (&entry.Field->DeclaringType() == level)
                    own.push_back(entry.Field->Name());
            // Drops the 16 characters of "Vorlenmark.Raid." from the front; a name inside generic
            // brackets keeps its prefix, as in the expected keys. A base reached from several
            // types is simply written again.
            found[name.substr(16)] = own;
        }
    for (const auto& [name, fields] : expected) {
        // Stops at a missing type, since the indexing on the next line would otherwise insert an
        // empty entry for it. Types found beyond the expected ones do not fail the test.
        ASSERT_TRUE(found.contains(name)) << name;
        EXPECT_EQ(found[name], fields) << name;
    }

    // A collection keyed by buff data, with its buff, has a stored form.
    RaidDoubles::Scene scene;
    const auto hero = scene.MakeFighter(0);
    auto buffs = Tidewell::MakeObject<Raid::Buffs>(scene.world.Stub(), scene.battle);
    auto data = scene.Item<Buff>("Plated");
    data->Flags = EBuffFlag::IsEmbedded;
    buffs->Apply(hero, nullptr, data, hero, Sys::Box::From(std::int32_t{3}), nullptr);
    // The loop below dereferences the buff found for this data, so the test must stop here if the
    // buff was not applied.
    ASSERT_EQ(buffs->Items().Count(), 1);
    for (const Tidewell::WorldObject* obj : {static_cast<const Tidewell::WorldObject*>(buffs.get()),
                                             static_cast<const Tidewell::WorldObject*>(buffs->Item(data).get())}) {
        const auto* info = registry->GetFieldsByType(obj->GetType());
        ASSERT_NE(info, nullptr);
        // Each object gets its own writer, so bytes left by the collection cannot hide a buff that
        // wrote nothing. The check is that something was written, not what.
        Tidewell::Binary::Serializer writer(registry->FieldsFunc(), registry->CrcFunc(), 1 << 12);
        Tidewell::Binary::FieldsInfoBinaryExtensions::Serialize(*info, *obj, writer);
        EXPECT_FALSE(writer.Written().empty()) << obj->GetType().Name();
    }
}

} // namespace BattleStatsTest
