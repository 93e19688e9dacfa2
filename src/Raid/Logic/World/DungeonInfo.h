#pragma once
// The small shared types of the raid world: the raid's set-up record, the type registry and
// serializer options the raid world is stored and replicated with, and the errors of a saved raid
// that cannot be used. Registered "Vorlenmark.Raid.DungeonInfo".

#include <cstdint>
#include <memory>
#include <string>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Raid/Logic/Resources/PlayerCreationData.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/Object.h"

namespace Tidewell::Binary {
class TypeRegistry;
} // namespace Tidewell::Binary

namespace Raid::Resources {
class LootDropOptions;
class ResurrectOptions;
} // namespace Raid::Resources

namespace Raid {

// The raid's set-up record, given by the owner of the raid.
class DungeonInfo final : public Sys::Object {
    SYS_OBJECT(DungeonInfo)

public:
    static constexpr std::int32_t DefaultMaxDepth = 1;

    DungeonInfo();
    explicit DungeonInfo(Sys::Blank b);
    ~DungeonInfo() override;

    std::string Name;
    // The number of levels (the owner sets the content generator's DepthMax).
    std::int32_t MaxDepth = DefaultMaxDepth;
    Resources::EDungeonKind Kind = Resources::EDungeonKind::Regular;
    // The silver formula of battle loot.
    std::string Silver;
    // The currency paid for entering rooms and leaving levels.
    Common::Resources::ECurrency EnergyType = Common::Resources::ECurrency::Energy;
    Resources::EEncounterCounterType EncounterCounterType = Resources::EEncounterCounterType::Player;
    // Carried for the owner's analytics; the raid does not read it.
    std::string ConversionEvent;
    // None means the data defaults.
    std::shared_ptr<Resources::ResurrectOptions> Resurrect;
    std::shared_ptr<Resources::LootDropOptions> Drop;
    // The raid is simulated for the player: energy changes are only reported.
    bool IsAutoRaid = false;
};

// Loading or fetching a saved raid failed ("Load" or "Fetch").
class RaidLoadException : public Sys::Exception {
public:
    RaidLoadException(std::int32_t majorSource, std::int32_t majorTarget, std::string message,
                      std::exception_ptr inner = nullptr)
        : Exception(std::move(message), std::move(inner)), MajorSource(majorSource), MajorTarget(majorTarget)
    {
    }
    std::string_view TypeName() const noexcept override { return "Vorlenmark.Raid.RaidLoadException"; }

    std::int32_t MajorSource = 0;
    std::int32_t MajorTarget = 0;
};

// A saved raid of another major version.
class RaidUpgradeException : public Sys::Exception {
public:
    RaidUpgradeException(std::int32_t source, std::int32_t target);
    std::string_view TypeName() const noexcept override { return "Vorlenmark.Raid.RaidUpgradeException"; }

    std::int32_t MajorSource = 0;
    std::int32_t MajorTarget = 0;
};

class EnumExtensions {
public:
    EnumExtensions() = delete;
    static constexpr bool IsAnySet(EPlayerCreationFlag mask, EPlayerCreationFlag flags) noexcept
    {
        return HasAnyFlag(mask, flags);
    }
};

} // namespace Raid
