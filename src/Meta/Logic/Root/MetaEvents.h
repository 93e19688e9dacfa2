#pragma once
// The meta world's events. Every event the village profile sends is a MetaEvent; the world records
// it with the step's changes and delivers it to the panels, analytics and quest scripts that
// subscribe. Fields are public and in their registered order. Registered "Vorlenmark.Meta.<Class>".

#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Meta/Logic/Base/MetaEvent.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Common::Resources {
class VillageCharacter;
}
namespace Meta::Resources {
class ChestRewardData;
class Dungeon;
} // namespace Meta::Resources

namespace Meta {

// One change per changed currency, its amount the signed difference; no target.
class WalletChangedEvent final : public MetaEvent {
    SYS_OBJECT(WalletChangedEvent)

public:
    WalletChangedEvent() = default;
    explicit WalletChangedEvent(Sys::Blank b) noexcept : MetaEvent(b) {}

    Sys::Array<Common::Resources::PriceEntry> Changes;
    // The source text the wallet was given.
    std::string Location;
};

// The item events name the root as their target.
class ItemUnlockEvent final : public MetaEvent {
    SYS_OBJECT(ItemUnlockEvent)

public:
    ItemUnlockEvent() = default;
    explicit ItemUnlockEvent(Sys::Blank b) noexcept : MetaEvent(b) {}

    std::shared_ptr<Resources::ResearchItemBase> Item;
};

class ItemUpgradedEvent final : public MetaEvent {
    SYS_OBJECT(ItemUpgradedEvent)

public:
    ItemUpgradedEvent() = default;
    explicit ItemUpgradedEvent(Sys::Blank b) noexcept : MetaEvent(b), Level(0) {}

    std::shared_ptr<Resources::ResearchItemBase> Item;
    // The new upgrade index + 1.
    std::int32_t Level = 0;
};

// An upgrade given by a reward or a purchase rather than bought.
class ItemForceUpgradedEvent final : public MetaEvent {
    SYS_OBJECT(ItemForceUpgradedEvent)

public:
    ItemForceUpgradedEvent() = default;
    explicit ItemForceUpgradedEvent(Sys::Blank b) noexcept : MetaEvent(b), PrevUpgrade(0), NewUpgrade(0) {}

    std::shared_ptr<Resources::ResearchItemBase> Item;
    std::int32_t PrevUpgrade = 0;
    std::int32_t NewUpgrade = 0;
};

// A building rose one level; the building is the target.
class BuildingUpgradedEvent final : public MetaEvent {
    SYS_OBJECT(BuildingUpgradedEvent)

public:
    BuildingUpgradedEvent() = default;
    explicit BuildingUpgradedEvent(Sys::Blank b) noexcept : MetaEvent(b), Level(0) {}

    std::shared_ptr<Resources::Building> Building;
    // The new upgrade index + 1.
    std::int32_t Level = 0;
};

class DragonPowerUpdatedEvent final : public MetaEvent {
    SYS_OBJECT(DragonPowerUpdatedEvent)

public:
    DragonPowerUpdatedEvent() = default;
    explicit DragonPowerUpdatedEvent(Sys::Blank b) noexcept : MetaEvent(b), Current(0), Previous(0) {}

    std::int32_t Current = 0;
    std::int32_t Previous = 0;
};

// A village character's level changed, up or down.
class VillageCharacterLevelUpEvent final : public MetaEvent {
    SYS_OBJECT(VillageCharacterLevelUpEvent)

public:
    VillageCharacterLevelUpEvent() = default;
    explicit VillageCharacterLevelUpEvent(Sys::Blank b) noexcept : MetaEvent(b) {}

    std::shared_ptr<Common::Resources::VillageCharacter> Data;
};

// An act opened a dungeon; the act is the target.
class DungeonOpenedEvent final : public MetaEvent {
    SYS_OBJECT(DungeonOpenedEvent)

public:
    DungeonOpenedEvent() = default;
    explicit DungeonOpenedEvent(Sys::Blank b) noexcept : MetaEvent(b) {}

    std::shared_ptr<Resources::Dungeon> Dungeon;
};

// A raid's finish in a dungeon of the profile; the dungeon is the target.
class DungeonFinishedEvent final : public MetaEvent {
    SYS_OBJECT(DungeonFinishedEvent)

public:
    DungeonFinishedEvent();
    explicit DungeonFinishedEvent(Sys::Blank b) noexcept;
    explicit DungeonFinishedEvent(std::shared_ptr<Tidewell::WorldObject> target);
    ~DungeonFinishedEvent() override;

    Raid::Resources::EDungeonKind Kind = Raid::Resources::EDungeonKind::None;
    std::shared_ptr<Resources::Dungeon> Dungeon;
    Raid::ELeave Leave = Raid::ELeave::None;
    Raid::Statistics Stats;
};

// What one reward application gave; each payer picks its own kind of it, so that the screens can
// tell a raid's loot from a chest bought in the shop.
class ApplyRewardEvent : public MetaEvent {
    SYS_OBJECT(ApplyRewardEvent)

public:
    ApplyRewardEvent() = default;
    explicit ApplyRewardEvent(Sys::Blank b) noexcept : MetaEvent(b) {}

    bool IsChest() const noexcept { return Chest != nullptr; }

    // Every currency reward credited, in order.
    std::vector<Common::Resources::CurrencyReward> Rewards;
    // The tokens whose item this application made unlockable.
    std::vector<Common::Resources::CurrencyEntry> NewItems;
    // The chest the reward was, or contained, with its flattened rewards.
    std::shared_ptr<Resources::ChestRewardData> Chest;
    std::vector<Common::Resources::CurrencyReward> ChestRewards;
};

// The loot and star rewards of a finished raid; no target.
class ApplyFinishedRaidRewardEvent final : public ApplyRewardEvent {
    SYS_OBJECT(ApplyFinishedRaidRewardEvent)

public:
    ApplyFinishedRaidRewardEvent() = default;
    explicit ApplyFinishedRaidRewardEvent(Sys::Blank b) noexcept : ApplyRewardEvent(b) {}
};

// A collected dragon power level's reward.
class ApplyDragonPowerRewardEvent final : public ApplyRewardEvent {
    SYS_OBJECT(ApplyDragonPowerRewardEvent)

public:
    ApplyDragonPowerRewardEvent() = default;
    explicit ApplyDragonPowerRewardEvent(Sys::Blank b) noexcept : ApplyRewardEvent(b), LevelId(0) {}

    std::int32_t LevelId = 0;
};

// A quest became active; the quests container is the target.
class QuestSpawnedEvent final : public MetaEvent {
    SYS_OBJECT(QuestSpawnedEvent)

public:
    QuestSpawnedEvent() = default;
    explicit QuestSpawnedEvent(Sys::Blank b) noexcept : MetaEvent(b) {}
    using MetaEvent::MetaEvent;
};

// A quest finished; the finished quest is the target.
class QuestFinishedEvent final : public MetaEvent {
    SYS_OBJECT(QuestFinishedEvent)

public:
    QuestFinishedEvent() = default;
    explicit QuestFinishedEvent(Sys::Blank b) noexcept : MetaEvent(b) {}
    using MetaEvent::MetaEvent;
};

// One spin of a fortunes calendar.
class ApplyFortunesCalendarRewardEvent final : public ApplyRewardEvent {
    SYS_OBJECT(ApplyFortunesCalendarRewardEvent)

public:
    ApplyFortunesCalendarRewardEvent() = default;
    explicit ApplyFortunesCalendarRewardEvent(Sys::Blank b) noexcept : ApplyRewardEvent(b), RewardId(0) {}

    // The index of the reward given among the calendar's rewards.
    std::int32_t RewardId = 0;
};

// One day of a by-days pack.
class ApplyByDaysOfferRewardEvent final : public ApplyRewardEvent {
    SYS_OBJECT(ApplyByDaysOfferRewardEvent)

public:
    ApplyByDaysOfferRewardEvent() = default;
    explicit ApplyByDaysOfferRewardEvent(Sys::Blank b) noexcept : ApplyRewardEvent(b) {}
};

// The player's nickname changed; no target.
class NicknameChangedEvent final : public MetaEvent {
    SYS_OBJECT(NicknameChangedEvent)

public:
    NicknameChangedEvent() = default;
    explicit NicknameChangedEvent(Sys::Blank b) noexcept : MetaEvent(b) {}
};

} // namespace Meta
