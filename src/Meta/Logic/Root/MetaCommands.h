#pragma once
// The meta world's commands: plain records of public fields that the meta client builds and the
// world runs through the handler the root registered for the exact type (MetaCommands.cpp). The
// Location of a command is the source text of the wallet changes it makes. Registered
// "Vorlenmark.Meta.<Class>".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Common/Logic/Rewards/Customization.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Platform/Tidewell/World/WorldCommand.h"

namespace Raid {
class PlayerCardEntry;
class PlayerPotionEntry;
class PlayerRelicEntry;
} // namespace Raid
namespace Meta::Resources {
class Dungeon;
class SpecialOfferData;
class FortunesCalendarOfferData;
class ByDaysOfferData;
}

namespace Meta {

class Building;
class Quest;

// Raises a village building by one level.
class UpgradeBuildingCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(UpgradeBuildingCommand)

public:
    static constexpr std::string_view Location = "UpgradeBuilding";

    UpgradeBuildingCommand() = default;
    explicit UpgradeBuildingCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
    explicit UpgradeBuildingCommand(std::shared_ptr<Building> target) : Target(std::move(target)) {}

    std::shared_ptr<Building> Target;
};

// Unlocks or upgrades one research item.
#define META_ITEM_COMMAND(Name, Item, Text)                                                                    \
    class Name final : public Tidewell::WorldCommand {                                                         \
        SYS_OBJECT(Name)                                                                                       \
                                                                                                               \
    public:                                                                                                    \
        static constexpr std::string_view Location = Text;                                                     \
                                                                                                               \
        Name() = default;                                                                                      \
        explicit Name(Sys::Blank b) noexcept : WorldCommand(b) {}                                              \
        explicit Name(std::shared_ptr<Resources::Item> target) : Target(std::move(target)) {}                  \
                                                                                                               \
        std::shared_ptr<Resources::Item> Target;                                                               \
    };
META_ITEM_COMMAND(UpgradeCardCommand, Card, "UpgradeCard")
META_ITEM_COMMAND(UnlockCardCommand, Card, "UnlockCard")
META_ITEM_COMMAND(UnlockPotionCommand, Potion, "UnlockPotion")
META_ITEM_COMMAND(UpgradePotionCommand, Potion, "UpgradePotion")
META_ITEM_COMMAND(UnlockRelicCommand, Relic, "UnlockRelic")
META_ITEM_COMMAND(UpgradeRelicCommand, Relic, "UpgradeRelic")
META_ITEM_COMMAND(UnlockEquipmentCommand, Equipment, "UnlockEquipment")
META_ITEM_COMMAND(UpgradeEquipmentCommand, Equipment, "UpgradeEquipment")
#undef META_ITEM_COMMAND

// Refills the energy pools and runs the timers; Time is the client's Unix time in seconds.
enum class ETutorialStage : std::int32_t;

// The client's tutorial screens report the stage they reached.
class SetTutorialStageCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(SetTutorialStageCommand)

public:
    SetTutorialStageCommand() = default;
    explicit SetTutorialStageCommand(Sys::Blank b) noexcept : WorldCommand(b), Stage{} {}
    explicit SetTutorialStageCommand(ETutorialStage stage) : Stage(stage) {}

    ETutorialStage Stage{};
};

class TickCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(TickCommand)

public:
    TickCommand() = default;
    explicit TickCommand(Sys::Blank b) noexcept : WorldCommand(b), Time(0) {}
    explicit TickCommand(std::int64_t time) : Time(time) {}

    std::int64_t Time = 0;
};

// Pays Amount of ToSpend for the Entries.
class BuyResourcesCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(BuyResourcesCommand)

public:
    BuyResourcesCommand() = default;
    explicit BuyResourcesCommand(Sys::Blank b) noexcept : WorldCommand(b), Amount(0) {}

    Common::Resources::CurrencyEntry ToSpend;
    std::int32_t Amount = 0;
    Sys::Array<Common::Resources::PriceEntry> Entries;
    std::string Location;
};

// Spends an amount of one currency or of an energy pool.
class SpendResourceCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(SpendResourceCommand)

public:
    SpendResourceCommand() = default;
    explicit SpendResourceCommand(Sys::Blank b) noexcept : WorldCommand(b), Amount(0) {}

    Common::Resources::CurrencyEntry Currency;
    std::int32_t Amount = 0;
    std::string Location;
};

// The opponent of a PvP raid as the arena's backend describes it.
struct EnemyInfo {
    SYS_TYPE(EnemyInfo)

    std::string RaidId;
    std::uint32_t Score = 0;
    std::string Nickname;
    bool HasPremium = false;
    bool HasAdvancedPremium = false;
    bool HasPvpPassPremium = false;
    std::int32_t LeagueIdx = 0;
    Sys::Dictionary<Common::Resources::ECustomizationType, std::shared_ptr<Common::Resources::CustomizationItemData>>
        Customization;
};

// A raid begins: records it and takes the entry energy.
class StartRaidCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(StartRaidCommand)

public:
    StartRaidCommand() = default;
    explicit StartRaidCommand(Sys::Blank b) noexcept
        : WorldCommand(b), RaidFingerPrint(0), Kind(Raid::Resources::EDungeonKind::None), IsAutoRaid(false)
    {
    }

    std::string RaidId;
    std::uint64_t RaidFingerPrint = 0;
    std::shared_ptr<Resources::Dungeon> Dungeon;
    Raid::Resources::EDungeonKind Kind = Raid::Resources::EDungeonKind::None;
    ::Meta::EnemyInfo EnemyInfo;
    bool IsAutoRaid = false;
};

// A raid ended: credits its loot and settles its dungeon.
class FinishRaidCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(FinishRaidCommand)

public:
    static constexpr std::string_view Location = "FinishRaid";

    FinishRaidCommand();
    explicit FinishRaidCommand(Sys::Blank b) noexcept;
    ~FinishRaidCommand() override;

    std::uint64_t FingerPrint = 0;
    Sys::Dictionary<Common::Resources::CurrencyEntry, std::int32_t> Loot;
    Raid::Resources::EDungeonKind Kind = Raid::Resources::EDungeonKind::None;
    Raid::Statistics Stats;
    Raid::ELeave Leave = Raid::ELeave::None;
    Sys::Array<std::shared_ptr<Raid::PlayerCardEntry>> Cards;
    Sys::Array<std::shared_ptr<Raid::PlayerRelicEntry>> Relics;
    Sys::Array<std::shared_ptr<Raid::PlayerPotionEntry>> Potions;
    std::uint32_t RaidScore = 0;
    bool IsAuto = false;
};

// The running raid's wallet, as it stands.
class UpdateRaidWalletCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(UpdateRaidWalletCommand)

public:
    UpdateRaidWalletCommand() = default;
    explicit UpdateRaidWalletCommand(Sys::Blank b) noexcept : WorldCommand(b) {}

    Sys::Dictionary<Common::Resources::CurrencyEntry, std::int32_t> Items;
};

// The running raid's statistics, as they stand.
class UpdateRaidStatsCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(UpdateRaidStatsCommand)

public:
    UpdateRaidStatsCommand();
    explicit UpdateRaidStatsCommand(Sys::Blank b) noexcept;
    ~UpdateRaidStatsCommand() override;

    Raid::Statistics Stats;
};

// Multiplies the running raid's items once (an advert watched for a bigger reward).
class IncreaseRaidRewardCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(IncreaseRaidRewardCommand)

public:
    IncreaseRaidRewardCommand() = default;
    explicit IncreaseRaidRewardCommand(Sys::Blank b) noexcept : WorldCommand(b), Coeff(0) {}
    explicit IncreaseRaidRewardCommand(float coeff) : Coeff(coeff) {}

    float Coeff = 0;
};

// Claims a finished quest's reward.
class ClaimQuestRewardCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ClaimQuestRewardCommand)

public:
    ClaimQuestRewardCommand() = default;
    explicit ClaimQuestRewardCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
    explicit ClaimQuestRewardCommand(std::shared_ptr<Meta::Quest> quest) : Quest(std::move(quest)) {}

    std::shared_ptr<Meta::Quest> Quest;
};

// The player's refresh of the daily offers, free or for gold.
class RefreshDailyOffersCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(RefreshDailyOffersCommand)

public:
    RefreshDailyOffersCommand() = default;
    explicit RefreshDailyOffersCommand(Sys::Blank b) noexcept : WorldCommand(b), Free(false) {}
    explicit RefreshDailyOffersCommand(bool free) : Free(free) {}

    bool Free = false;
};

// Ends the last chance of a timed special offer.
class SkipSpecialOfferCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(SkipSpecialOfferCommand)

public:
    SkipSpecialOfferCommand() = default;
    explicit SkipSpecialOfferCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
    explicit SkipSpecialOfferCommand(std::shared_ptr<Resources::SpecialOfferData> offer) : Offer(std::move(offer)) {}

    std::shared_ptr<Resources::SpecialOfferData> Offer;
};

// Spends a ticket of a fortunes calendar on its next reward.
class GiveFortunesCalendarRewardCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(GiveFortunesCalendarRewardCommand)

public:
    GiveFortunesCalendarRewardCommand() = default;
    explicit GiveFortunesCalendarRewardCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
    explicit GiveFortunesCalendarRewardCommand(std::shared_ptr<Resources::FortunesCalendarOfferData> offerData)
        : OfferData(std::move(offerData))
    {
    }

    std::shared_ptr<Resources::FortunesCalendarOfferData> OfferData;
};

// Claims one day of a bought by-days pack.
class ClaimPackOfferRewardCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ClaimPackOfferRewardCommand)

public:
    ClaimPackOfferRewardCommand() = default;
    explicit ClaimPackOfferRewardCommand(Sys::Blank b) noexcept : WorldCommand(b), Day(0) {}
    ClaimPackOfferRewardCommand(std::shared_ptr<Resources::ByDaysOfferData> pack, std::int32_t day)
        : Pack(std::move(pack)), Day(day)
    {
    }

    std::shared_ptr<Resources::ByDaysOfferData> Pack;
    std::int32_t Day = 0;
};

// Collects the reward of a reached dragon power level.
class GiveDragonPowerRewardCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(GiveDragonPowerRewardCommand)

public:
    static constexpr std::string_view Location = "DragonPowerReward";

    GiveDragonPowerRewardCommand() = default;
    explicit GiveDragonPowerRewardCommand(Sys::Blank b) noexcept : WorldCommand(b), Id(0) {}
    explicit GiveDragonPowerRewardCommand(std::int32_t id) : Id(id) {}

    std::int32_t Id = 0;
};

} // namespace Meta
