#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Activities/RoomActivities.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace {

// The battle's own objects that the raid root reaches only through a battle: their stored fields
// by registered name, in declared order (the wire names a type by a hash of the name and its
// fields by their order).
TEST(FighterTypes, TheBattlesObjectsCarryTheirStoredFieldsInDeclaredOrder)
{
    using Fields = std::vector<std::string>;
    const std::map<std::string, Fields> expected = {
        {"Vorlenmark.Raid.Side", {"_members", "_newbies"}},
        {"Vorlenmark.Raid.Fighter", {"_block_", "_flags", "_buffs", "_hitsTotal", "_index", "_turn", "_owner", "_deathKind"}},
        {"Vorlenmark.Raid.PlayerFighter", {"_exhausted", "_drawable", "_discarded", "_active", "_thrash", "_inStasis",
                                           "_energy", "_allowedCards", "_stats"}},
        {"Vorlenmark.Raid.CreatureFighter",
         {"_health", "_healthMax", "_upgrade", "_silver", "_queue", "_abilities", "_intent"}},
        {"Vorlenmark.Raid.Intent", {"_data", "_abilityId", "_abilityIdPrev", "_streak", "_applyCounter", "_abilitiesShared"}},
    };
    for (const auto& [name, fields] : expected) {
        const Sys::TypeInfo* type = Sys::TypeCatalog::FindByName(name);
        ASSERT_NE(type, nullptr) << name;
        Fields own;
        for (const auto& field : type->Fields())
            if (field.IsSerializeField())
                own.push_back(field.Name());
        EXPECT_EQ(own, fields) << name;
    }
}

// The battle sorts its fighters by class without a cast: each answer must be the cast's, also for
// a fighter made blank as a replica makes it.
TEST(FighterTypes, AFighterNamesItsOwnClassAsACastWould)
{
    const Raid::PlayerFighter player{Sys::Blank()};
    const Raid::CreatureFighter creature{Sys::Blank()};
    for (const Raid::Fighter* fighter : {static_cast<const Raid::Fighter*>(&player), static_cast<const Raid::Fighter*>(&creature)}) {
        EXPECT_EQ(fighter->AsPlayerFighter(), dynamic_cast<const Raid::PlayerFighter*>(fighter));
        EXPECT_EQ(fighter->AsCreatureFighter(), dynamic_cast<const Raid::CreatureFighter*>(fighter));
    }
    EXPECT_EQ(static_cast<const Raid::Fighter&>(player).AsPlayerFighter(), &player);
    EXPECT_EQ(static_cast<const Raid::Fighter&>(creature).AsCreatureFighter(), &creature);
}

// A player's battle is found the same way, and shares the activity's ownership.
TEST(FighterTypes, AnActivityIsABattleExactlyWhenACastSaysSo)
{
    const std::vector<std::shared_ptr<Raid::Activity>> activities = {
        std::make_shared<Raid::Battle>(Sys::Blank()), std::make_shared<Raid::RestRoomActivity>(Sys::Blank()), nullptr};
    for (const auto& activity : activities) {
        const auto battle = Raid::BattleOf(activity);
        EXPECT_EQ(battle, std::dynamic_pointer_cast<Raid::Battle>(activity));
        if (battle) {
            EXPECT_EQ(battle.use_count(), activity.use_count());
        }
    }
}

// Every activity class the catalog can make, so that a class taking up either interface without
// answering for it fails here.
TEST(FighterTypes, AnActivityAnswersForItsInterfacesExactlyWhenACastSaysSo)
{
    const Sys::TypeInfo& base = Sys::TypeOf<Raid::Activity>();
    std::size_t checked = 0;
    std::size_t joinable = 0;
    std::size_t checkable = 0;
    for (const Sys::TypeInfo* type : Sys::TypeCatalog::All()) {
        if (!type->IsSubclassOf(base) || type->IsAbstract() || type->IsGenericTypeDefinition())
            continue;
        const auto activity = type->CreateBlank().TryGetShared<Raid::Activity>();
        ASSERT_NE(activity, nullptr) << type->FullName();
        EXPECT_EQ(activity->AsJoinable(), dynamic_cast<Raid::IJoinableActivity*>(activity.get())) << type->FullName();
        EXPECT_EQ(activity->AsCheckable(), dynamic_cast<Raid::ICheckable*>(activity.get())) << type->FullName();
        ++checked;
        joinable += activity->AsJoinable() != nullptr ? 1 : 0;
        checkable += activity->AsCheckable() != nullptr ? 1 : 0;
    }
    // Both answers are met, and a class answering neither.
    EXPECT_GT(joinable, 0u);
    EXPECT_GT(checkable, 0u);
    EXPECT_GT(checked, std::max(joinable, checkable));
    EXPECT_EQ(Raid::JoinableOf(nullptr), nullptr);
}

} // namespace
