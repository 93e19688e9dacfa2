#pragma once
// The meta world's commands of the client's own operations: purchases, the nickname, the
// starting-equipment choice, and the debug commands. The debug commands are part of every build of
// the world's table (stored command streams and tests rely on that); the client offers them only
// when debugging is switched on. Registered "Vorlenmark.Meta.<Class>".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Meta/Logic/Root/Quests.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Common::Resources {
class PurchasableItemData;
}
namespace Raid::Resources {
class RarityItem;
}
namespace Meta::Resources {
class StartingEquip;
}

namespace Meta {

// Which timer DebugTimeCommand shifts.
enum class EDebugCommand : std::int32_t {
    RefreshDailyOffers = 0,
    RefreshSpecialOffers = 1,
    RefreshSteppedOffers = 2,
    RefreshPremiumPass = 3,
    RefreshEnergy = 4,
    TestGameNotifications = 5,
    RefreshPacksOffers = 6,
    RefreshBundleOffers = 7,
};
SYS_TYPE_OF(EDebugCommand);

// The price entries of a sold shop item, credited as a purchase.
class ApplyPurchaseCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ApplyPurchaseCommand)

public:
    ApplyPurchaseCommand() = default;
    explicit ApplyPurchaseCommand(Sys::Blank b) noexcept : WorldCommand(b) {}

    Sys::Array<Common::Resources::PriceEntry> Entries;
    std::shared_ptr<Common::Resources::PurchasableItemData> Data;
    std::string Location;
};

// Marks sold special content as bought in the object that sells it.
class PurchaseSpecialContentCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(PurchaseSpecialContentCommand)

public:
    PurchaseSpecialContentCommand() = default;
    explicit PurchaseSpecialContentCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
    explicit PurchaseSpecialContentCommand(std::shared_ptr<Common::Resources::PurchasableItemData> data)
        : PurchasableItemData(std::move(data))
    {
    }

    std::shared_ptr<Common::Resources::PurchasableItemData> PurchasableItemData;
};

class SetNicknameCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(SetNicknameCommand)

public:
    SetNicknameCommand() = default;
    explicit SetNicknameCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
    explicit SetNicknameCommand(std::string nickname) : Nickname(std::move(nickname)) {}

    std::string Nickname;
};

// The chosen items of a live-ops mode's starting-equipment set, with their slots.
class ChangeStartingEquip final : public Tidewell::WorldCommand {
    SYS_OBJECT(ChangeStartingEquip)

public:
    ChangeStartingEquip() = default;
    explicit ChangeStartingEquip(Sys::Blank b) noexcept : WorldCommand(b) {}

    std::shared_ptr<Resources::StartingEquip> StartingEquip;
    std::vector<std::shared_ptr<Raid::Resources::RarityItem>> Items;
    std::vector<std::int32_t> Slots;
};

class DebugGiveResourcesCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(DebugGiveResourcesCommand)

public:
    DebugGiveResourcesCommand() = default;
    explicit DebugGiveResourcesCommand(Sys::Blank b) noexcept : WorldCommand(b) {}

    std::string Location;
    Sys::Array<Common::Resources::PriceEntry> Items;
};

// The debug commands that carry one amount.
#define META_DEBUG_AMOUNT_COMMAND(Name)                                                                        \
    class Name final : public Tidewell::WorldCommand {                                                         \
        SYS_OBJECT(Name)                                                                                       \
                                                                                                               \
    public:                                                                                                    \
        Name() = default;                                                                                      \
        explicit Name(Sys::Blank b) noexcept : WorldCommand(b), Amount(0) {}                                   \
        explicit Name(std::int32_t amount) : Amount(amount) {}                                                 \
                                                                                                               \
        std::int32_t Amount = 0;                                                                               \
    };
META_DEBUG_AMOUNT_COMMAND(DebugAddDragonPowerCommand)
META_DEBUG_AMOUNT_COMMAND(DebugAddHorrorPassPoints)
META_DEBUG_AMOUNT_COMMAND(DebugAddShardHuntPassPointsCommand)
#undef META_DEBUG_AMOUNT_COMMAND

// Shifts one timer by Time seconds.
class DebugTimeCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(DebugTimeCommand)

public:
    DebugTimeCommand() = default;
    explicit DebugTimeCommand(Sys::Blank b) noexcept : WorldCommand(b), DebugCommand{}, Time(0) {}
    DebugTimeCommand(EDebugCommand command, std::int64_t time) : DebugCommand(command), Time(time) {}

    EDebugCommand DebugCommand{};
    std::int64_t Time = 0;
};

class DebugShowPremiumPassCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(DebugShowPremiumPassCommand)

public:
    DebugShowPremiumPassCommand() = default;
    explicit DebugShowPremiumPassCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
};

// Finishes up to DungeonsCount dungeons of the current act, the last active one first.
class DebugOpenNextDungeonCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(DebugOpenNextDungeonCommand)

public:
    DebugOpenNextDungeonCommand() = default;
    explicit DebugOpenNextDungeonCommand(Sys::Blank b) noexcept : WorldCommand(b), DungeonsCount(0) {}
    explicit DebugOpenNextDungeonCommand(std::int32_t count) : DungeonsCount(count) {}

    std::int32_t DungeonsCount = 0;
};

class DebugRandomVillageRelationshipsCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(DebugRandomVillageRelationshipsCommand)

public:
    DebugRandomVillageRelationshipsCommand() = default;
    explicit DebugRandomVillageRelationshipsCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
};

// Spawns or finishes the named quest.
class DebugChangeQuestCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(DebugChangeQuestCommand)

public:
    DebugChangeQuestCommand() = default;
    explicit DebugChangeQuestCommand(Sys::Blank b) noexcept : WorldCommand(b), Command{} {}
    DebugChangeQuestCommand(EDebugQuestCommand command, std::string name) : Command(command), Name(std::move(name)) {}

    EDebugQuestCommand Command{};
    std::string Name;
};

} // namespace Meta
