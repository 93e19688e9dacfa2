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
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Platform/Tidewell/World/WorldCommand.h"

namespace Meta {

class Building;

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

} // namespace Meta
