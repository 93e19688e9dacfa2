#pragma once
// The town hall: the building whose upgrade index caps every other building's, and the keeper of
// the player's lifetime statistics (first launch, raid totals, kills by creature, counters per
// dungeon). Scripts read "silver_spent", "total_killed" and the function "getkills" from it.
// Registered "Vorlenmark.Meta.TownHall", "Vorlenmark.Meta.Statistics", "Vorlenmark.Meta.DungeonInfo".

#include <cstdint>
#include <memory>

#include "Meta/Logic/Root/Buildings.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Raid {
struct Statistics;
}
namespace Raid::Resources {
class Creature;
}
namespace Meta::Resources {
class Dungeon;
}

namespace Meta {

struct DungeonInfo {
    SYS_TYPE(DungeonInfo)

    std::uint32_t Wins = 0;
    std::uint32_t Deaths = 0;
    std::uint32_t Attempts = 0;
    std::uint32_t Completions = 0;
};

struct Statistics {
    SYS_TYPE(Statistics)

    Statistics();
    Statistics(const Statistics&);
    Statistics& operator=(const Statistics&);
    ~Statistics();

    std::uint32_t TotalKilled() const noexcept;
    std::uint32_t DeathsTotal() const noexcept;
    std::uint32_t WinsTotal() const noexcept;
    void AddKills(const Sys::Dictionary<std::shared_ptr<Raid::Resources::Creature>, std::int32_t>& kills);
    void AddAttempt(const std::shared_ptr<Resources::Dungeon>& dungeon, std::uint32_t wins, std::uint32_t deaths,
                    bool isCompleted);

    // Unix seconds, UTC; 0 until the first load check.
    std::int64_t FirstLaunchTimeInSecondsUtc = 0;
    std::uint32_t LevelMaxReached = 0;
    std::uint32_t EnemiesNormalKilled = 0;
    std::uint32_t EnemiesEliteKilled = 0;
    std::uint32_t EnemiesBossKilled = 0;
    std::uint32_t RoomsExplored = 0;
    std::uint32_t TimeSpentInSeconds = 0;
    std::uint32_t SilverSpent = 0;
    Sys::Dictionary<std::shared_ptr<Raid::Resources::Creature>, std::int32_t> Kills;
    Sys::Dictionary<std::shared_ptr<Resources::Dungeon>, DungeonInfo> Dungeons;
};

class TownHall final : public Building {
    SYS_OBJECT(TownHall)

public:
    explicit TownHall(Sys::Blank b) noexcept : Building(b) {}
    TownHall(Tidewell::IWorld& world, std::shared_ptr<Resources::Building> data) : Building(world, std::move(data)) {}

    const Statistics& Total() const noexcept { return _total; }
    // The current Unix time minus the first launch.
    std::int64_t SecondsFromFirstLaunch() const;
    // A finished raid: its totals, kills and the dungeon attempt.
    void Apply(const std::shared_ptr<Resources::Dungeon>& dungeon, const Raid::Statistics& raid, bool isCompleted);
    // Only the dungeon attempt.
    void ApplyKillDeath(const std::shared_ptr<Resources::Dungeon>& dungeon, const Raid::Statistics& raid, bool isCompleted);
    // Kills of creatures of that type.
    std::int32_t GetKills(Raid::Resources::ECreatureType type);
    void RefreshFreqs();
    // "silver_spent", "total_killed" (uint32), then the building's names.
    bool GetEmbeddedVariable(std::string_view name, Sys::Box& value) const override;
    // "getkills(type)", then the variable host's functions.
    Platform::Expressions::FunctionRoutine GetEmbeddedFunction(std::string_view name) override;
    // Sets the first launch time when it is unset.
    void CheckItems();

private:
    Statistics _total;
    // Kills by creature type, rebuilt on demand; emptied whenever the statistics change.
    Sys::Dictionary<Raid::Resources::ECreatureType, std::int32_t> _freqs;
};

} // namespace Meta
