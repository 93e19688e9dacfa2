/*
 * Keeps lifetime totals and answers script queries about them. A finished raid enters through
 * Apply, which adds its numbers to the totals and empties the per-type kill cache; the next
 * GetKills call finds the cache empty and rebuilds it from the kills by creature. The two
 * therefore share one rule: code that changes the kills must clear the cache, because only an
 * empty cache triggers a rebuild. CheckItems stamps the first launch, which SecondsFromFirstLaunch
 * needs for a meaningful result.
 */
#include "Meta/Logic/Root/TownHall.h"

#include <algorithm>

#include "Meta/Logic/Resources/ActData.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Time/DateTime.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::DungeonInfo, "Vorlenmark.Meta.DungeonInfo")
{
    t.Module("Meta.Logic").Serializable();
    t.Field("Wins", &Meta::DungeonInfo::Wins);
    t.Field("Deaths", &Meta::DungeonInfo::Deaths);
    t.Field("Attempts", &Meta::DungeonInfo::Attempts);
    t.Field("Completions", &Meta::DungeonInfo::Completions);
}

SYS_DEFINE_TYPE(Meta::Statistics, "Vorlenmark.Meta.Statistics")
{
    using S = Meta::Statistics;
    t.Module("Meta.Logic").Serializable();
    t.Field("FirstLaunchTimeInSecondsUtc", &S::FirstLaunchTimeInSecondsUtc);
    t.Field("LevelMaxReached", &S::LevelMaxReached);
    t.Field("EnemiesNormalKilled", &S::EnemiesNormalKilled);
    t.Field("EnemiesEliteKilled", &S::EnemiesEliteKilled);
    t.Field("EnemiesBossKilled", &S::EnemiesBossKilled);
    t.Field("RoomsExplored", &S::RoomsExplored);
    t.Field("TimeSpentInSeconds", &S::TimeSpentInSeconds);
    t.Field("SilverSpent", &S::SilverSpent);
    t.Field("Kills", &S::Kills);
    t.Field("Dungeons", &S::Dungeons);
}

SYS_DEFINE_TYPE(Meta::TownHall, "Vorlenmark.Meta.TownHall")
{
    t.Module("Meta.Logic").Base<Meta::Building>();
    t.Field("_total", &Meta::TownHall::_total).NonPublic().SerializeField();
    // Registered for serialization like the totals, so the cache can come back filled; GetKills
    // then uses it without a rebuild.
    t.Field("_freqs", &Meta::TownHall::_freqs).NonPublic().SerializeField();
}

namespace Meta {

// The creature and dungeon types are complete only here.
Statistics::Statistics() = default;
Statistics::Statistics(const Statistics&) = default;
Statistics& Statistics::operator=(const Statistics&) = default;
Statistics::~Statistics() = default;

std::uint32_t Statistics::TotalKilled() const noexcept
{
    // Derived on each call from the three counters, so there is no fourth number to keep in step.
    // The sum is unsigned 32-bit and wraps past its maximum.
    return EnemiesNormalKilled + EnemiesEliteKilled + EnemiesBossKilled;
}

std::uint32_t Statistics::DeathsTotal() const noexcept
{
    std::uint32_t total = 0;
    for (const auto& [dungeon, info] : Dungeons)
        total += info.Deaths;
    return total;
}

std::uint32_t Statistics::WinsTotal() const noexcept
{
    std::uint32_t total = 0;
    for (const auto& [dungeon, info] : Dungeons)
        total += info.Wins;
    return total;
}

void Statistics::AddKills(const Sys::Dictionary<std::shared_ptr<Raid::Resources::Creature>, std::int32_t>& kills)
{
    for (const auto& [creature, count] : kills) {
        // Adds to the stored count in place through the pointer; a creature met for the first time
        // gets its own entry. With 5 stored and 3 in the raid, the entry becomes 8.
        if (auto* stored = Kills.Find(creature))
            *stored = Sys::WrappingAdd(*stored, count);
        else
            Kills.Add(creature, count);
    }
}

void Statistics::AddAttempt(const std::shared_ptr<Resources::Dungeon>& dungeon, std::uint32_t wins, std::uint32_t deaths,
                            bool isCompleted)
{
    // Works on a copy that starts at zero, so a dungeon without an entry needs no separate branch.
    // A first completed raid with 1 win and 2 deaths stores Wins 1, Deaths 2, Attempts 1,
    // Completions 1. The copy takes effect only through the Set at the end.
    DungeonInfo info;
    Dungeons.TryGetValue(dungeon, info);
    info.Wins += wins;
    info.Deaths += deaths;
    info.Attempts += 1;
    if (isCompleted)
        info.Completions += 1;
    Dungeons.Set(dungeon, info);
}

std::int64_t TownHall::SecondsFromFirstLaunch() const
{
    // While the first launch time is still 0, this yields the whole current Unix time, so
    // CheckItems has to run first.
    return Sys::DateTime::UtcNow().ToUnixTimeSeconds() - _total.FirstLaunchTimeInSecondsUtc;
}

void TownHall::Apply(const std::shared_ptr<Resources::Dungeon>& dungeon, const Raid::Statistics& raid, bool isCompleted)
{
    // The level is a record and not a sum: 7 stored and 5 in this raid stays 7. The counters below
    // add up.
    _total.LevelMaxReached = std::max(_total.LevelMaxReached, raid.LevelMaxReached);
    _total.EnemiesNormalKilled += raid.EnemiesNormalKilled;
    _total.EnemiesEliteKilled += raid.EnemiesEliteKilled;
    _total.EnemiesBossKilled += raid.EnemiesBossKilled;
    _total.RoomsExplored += raid.RoomsExplored;
    _total.TimeSpentInSeconds += raid.TimeSpentInSeconds;
    _total.SilverSpent += raid.SilverSpent();
    _total.AddKills(raid.Kills);
    _total.AddAttempt(dungeon, raid.Wins, raid.Deaths, isCompleted);
    // Without this, GetKills would go on returning the counts from before the raid, since it does
    // not compare the cache with the totals.
    _freqs.Clear();
    IsDirty(true);
}

void TownHall::ApplyKillDeath(const std::shared_ptr<Resources::Dungeon>& dungeon, const Raid::Statistics& raid,
                              bool isCompleted)
{
    // The kills by creature stay untouched here, so the cache remains valid and is not cleared.
    _total.AddAttempt(dungeon, raid.Wins, raid.Deaths, isCompleted);
    IsDirty(true);
}

void TownHall::RefreshFreqs()
{
    _freqs.Clear();
    for (const auto& [creature, count] : _total.Kills) {
        // An entry with a null creature has no type to count under, so it is left out of the
        // per-type counts.
        if (!creature)
            continue;
        // Several creatures can share a type: 3 kills of one and 4 of another give 7 for that
        // type.
        if (auto* stored = _freqs.Find(creature->Type))
            *stored = Sys::WrappingAdd(*stored, count);
        else
            _freqs.Add(creature->Type, count);
    }
}

std::int32_t TownHall::GetKills(Raid::Resources::ECreatureType type)
{
    // An empty cache is rebuilt: a profile without kills rebuilds an empty one, which costs nothing.
    if (_freqs.Count() == 0)
        RefreshFreqs();
    // Stays 0 for a type without kills, including a number from a script that matches no creature
    // type.
    std::int32_t count = 0;
    _freqs.TryGetValue(type, count);
    return count;
}

bool TownHall::GetEmbeddedVariable(std::string_view name, Sys::Box& value) const
{
    if (name == "silver_spent") {
        value = Sys::Box::From(_total.SilverSpent);
        return true;
    }
    if (name == "total_killed") {
        value = Sys::Box::From(_total.TotalKilled());
        return true;
    }
    return Building::GetEmbeddedVariable(name, value);
}

Platform::Expressions::FunctionRoutine TownHall::GetEmbeddedFunction(std::string_view name)
{
    if (name != "getkills")
        return Building::GetEmbeddedFunction(name);
    const auto self = std::static_pointer_cast<TownHall>(SharedFromThis());
    // The routine holds the hall weakly, so a stored routine does not keep it alive; once the hall
    // is gone, a call returns 0.
    const std::weak_ptr<TownHall> weak = self;
    return [weak](std::span<const Platform::Expressions::DynamicValue> args) -> Platform::Expressions::DynamicValue {
        const auto hall = weak.lock();
        if (!hall)
            return Platform::Expressions::DynamicValue(std::int32_t{0});
        // A call without arguments asks for type None. Arguments after the first are ignored.
        const auto type = args.empty() ? Raid::Resources::ECreatureType::None
                                       : static_cast<Raid::Resources::ECreatureType>(args[0].Int32());
        return Platform::Expressions::DynamicValue(hall->GetKills(type));
    };
}

void TownHall::CheckItems()
{
    // 0 means unset. Later calls return here, so the first stamp is kept and the object is not
    // marked dirty again.
    if (_total.FirstLaunchTimeInSecondsUtc != 0)
        return;
    _total.FirstLaunchTimeInSecondsUtc = Sys::DateTime::UtcNow().ToUnixTimeSeconds();
    IsDirty(true);
}

} // namespace Meta
