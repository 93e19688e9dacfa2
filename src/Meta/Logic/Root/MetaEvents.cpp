/*
 * Registers the meta events with the runtime type system, so that each can be handled through its
 * text name and fields. Each block fills the builder t with the module, the base type and then the
 * event's own data members, pairing a text name with a member pointer. The reward events build on
 * ApplyRewardEvent and add only what is theirs; the others build directly on MetaEvent. The end of
 * the file defines the constructors and destructor of DungeonFinishedEvent, which the header only
 * declares.
 */
#include "Meta/Logic/Root/MetaEvents.h"

#include "Common/Logic/Rewards/VillageData.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/ChestRewardData.h"

#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::WalletChangedEvent, "Vorlenmark.Meta.WalletChangedEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    // The text name and the member pointer are independent, so renaming the C++ member does not
    // change the registered name. The calls follow the order of the members in the class, and a
    // new field belongs at the same place in both.
    t.Field("Changes", &Meta::WalletChangedEvent::Changes);
    t.Field("Location", &Meta::WalletChangedEvent::Location);
}

SYS_DEFINE_TYPE(Meta::ItemUnlockEvent, "Vorlenmark.Meta.ItemUnlockEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Item", &Meta::ItemUnlockEvent::Item);
}

SYS_DEFINE_TYPE(Meta::ItemUpgradedEvent, "Vorlenmark.Meta.ItemUpgradedEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Item", &Meta::ItemUpgradedEvent::Item);
    t.Field("Level", &Meta::ItemUpgradedEvent::Level);
}

SYS_DEFINE_TYPE(Meta::ItemForceUpgradedEvent, "Vorlenmark.Meta.ItemForceUpgradedEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Item", &Meta::ItemForceUpgradedEvent::Item);
    t.Field("PrevUpgrade", &Meta::ItemForceUpgradedEvent::PrevUpgrade);
    t.Field("NewUpgrade", &Meta::ItemForceUpgradedEvent::NewUpgrade);
}

SYS_DEFINE_TYPE(Meta::DungeonOpenedEvent, "Vorlenmark.Meta.DungeonOpenedEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Dungeon", &Meta::DungeonOpenedEvent::Dungeon);
}

// The quest events carry no data of their own; what they concern is given by the target, so only
// module and base are registered.
SYS_DEFINE_TYPE(Meta::QuestSpawnedEvent, "Vorlenmark.Meta.QuestSpawnedEvent") { t.Module("Meta.Logic").Base<Meta::MetaEvent>(); }
SYS_DEFINE_TYPE(Meta::QuestFinishedEvent, "Vorlenmark.Meta.QuestFinishedEvent") { t.Module("Meta.Logic").Base<Meta::MetaEvent>(); }

SYS_DEFINE_TYPE(Meta::BuildingUpgradedEvent, "Vorlenmark.Meta.BuildingUpgradedEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Building", &Meta::BuildingUpgradedEvent::Building);
    t.Field("Level", &Meta::BuildingUpgradedEvent::Level);
}

SYS_DEFINE_TYPE(Meta::VillageCharacterLevelUpEvent, "Vorlenmark.Meta.VillageCharacterLevelUpEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Data", &Meta::VillageCharacterLevelUpEvent::Data);
}

SYS_DEFINE_TYPE(Meta::DragonPowerUpdatedEvent, "Vorlenmark.Meta.DragonPowerUpdatedEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Current", &Meta::DragonPowerUpdatedEvent::Current);
    t.Field("Previous", &Meta::DragonPowerUpdatedEvent::Previous);
}

SYS_DEFINE_TYPE(Meta::ApplyRewardEvent, "Vorlenmark.Meta.ApplyRewardEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Rewards", &Meta::ApplyRewardEvent::Rewards);
    t.Field("NewItems", &Meta::ApplyRewardEvent::NewItems);
    // Null when no chest was involved. IsChest is worked out from this pointer, so there is no
    // separate flag to register or keep in step.
    t.Field("Chest", &Meta::ApplyRewardEvent::Chest);
    t.Field("ChestRewards", &Meta::ApplyRewardEvent::ChestRewards);
}

SYS_DEFINE_TYPE(Meta::ApplyFinishedRaidRewardEvent, "Vorlenmark.Meta.ApplyFinishedRaidRewardEvent")
{
    // The base must match the C++ parent. Rewards, NewItems, Chest and ChestRewards are registered
    // there and are not repeated in the derived events.
    t.Module("Meta.Logic").Base<Meta::ApplyRewardEvent>();
}

SYS_DEFINE_TYPE(Meta::ApplyDragonPowerRewardEvent, "Vorlenmark.Meta.ApplyDragonPowerRewardEvent")
{
    t.Module("Meta.Logic").Base<Meta::ApplyRewardEvent>();
    t.Field("LevelId", &Meta::ApplyDragonPowerRewardEvent::LevelId);
}

SYS_DEFINE_TYPE(Meta::ApplyFortunesCalendarRewardEvent, "Vorlenmark.Meta.ApplyFortunesCalendarRewardEvent")
{
    t.Module("Meta.Logic").Base<Meta::ApplyRewardEvent>();
    t.Field("RewardId", &Meta::ApplyFortunesCalendarRewardEvent::RewardId);
}

SYS_DEFINE_TYPE(Meta::ApplyByDaysOfferRewardEvent, "Vorlenmark.Meta.ApplyByDaysOfferRewardEvent")
{
    t.Module("Meta.Logic").Base<Meta::ApplyRewardEvent>();
}

SYS_DEFINE_TYPE(Meta::DungeonFinishedEvent, "Vorlenmark.Meta.DungeonFinishedEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Kind", &Meta::DungeonFinishedEvent::Kind);
    t.Field("Dungeon", &Meta::DungeonFinishedEvent::Dungeon);
    t.Field("Leave", &Meta::DungeonFinishedEvent::Leave);
    t.Field("Stats", &Meta::DungeonFinishedEvent::Stats);
}

SYS_DEFINE_TYPE(Meta::NicknameChangedEvent, "Vorlenmark.Meta.NicknameChangedEvent") { t.Module("Meta.Logic").Base<Meta::MetaEvent>(); }

namespace Meta {

// The statistics' element types are complete only here.
DungeonFinishedEvent::DungeonFinishedEvent() = default;
// Kind and Leave are set to their zero values here, which replaces the defaults given in the
// class. The members not listed are built by their own default constructors.
DungeonFinishedEvent::DungeonFinishedEvent(Sys::Blank b) noexcept : MetaEvent(b), Kind{}, Leave{} {}
// Only the target is passed on; the other members start with the class defaults, and the sender
// fills them before sending, as OnDebugOpenNextDungeon does with Kind, Dungeon and Leave.
DungeonFinishedEvent::DungeonFinishedEvent(std::shared_ptr<Tidewell::WorldObject> target) : MetaEvent(std::move(target)) {}
DungeonFinishedEvent::~DungeonFinishedEvent() = default;

} // namespace Meta
