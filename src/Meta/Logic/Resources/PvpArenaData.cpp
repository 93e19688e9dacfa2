/*
 * Describes the PvP arena settings and their league entries to the type system, then answers three
 * kinds of question from them: which ladder entry an index means, which level a season plays, and
 * how many points a fight is worth. The ladder is the Leagues array, and lookups go by position in
 * it. Scoring fetches both sides' entries through GetLeague, multiplies float factors from the
 * arena and the player's league, and rounds once at the end. The query methods are const and only
 * read the fields, so the data has to be filled in first. Lookups that find nothing log a warning
 * and return an empty result.
 */
#include <algorithm>
#include <cstdlib>

#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/BattlePassData.h"
#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Meta/Logic/Resources/StartingEquipData.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

using Meta::Resources::PvpArena;
using Meta::Resources::PvpArenaLeagueData;

// Each line ties a registered name to a member pointer. The two are separate arguments, so
// renaming a C++ member leaves its registered name as it was.
SYS_DEFINE_TYPE(Meta::Resources::PvpArena, "Vorlenmark.Meta.Resources.PvpArena")
{
    using P = PvpArena;
    // The arena is itself a village building, so the fields registered for Building and its bases
    // come on top of those listed here.
    t.Module("Meta.Logic").Base<Meta::Resources::Building>();
    t.Field("Leagues", &P::Leagues);
    t.Field("DragonPowerLevelForOpen", &P::DragonPowerLevelForOpen);
    t.Field("Dungeon", &P::Dungeon);
    t.Field("Drop", &P::Drop);
    t.Field("SeasonedLevels", &P::SeasonedLevels);
    t.Field("AttackStartingEquip", &P::AttackStartingEquip);
    t.Field("DefenseStartingEquip", &P::DefenseStartingEquip);
    t.Field("BattlePasses", &P::BattlePasses);
    t.Field("BannedItems", &P::BannedItems);
    t.Field("KeysToWin", &P::KeysToWin);
    t.Field("KeysToOpenChest", &P::KeysToOpenChest);
    t.Field("MaxKeysPerDay", &P::MaxKeysPerDay);
    t.Field("DefensesAvailableDefault", &P::DefensesAvailableDefault);
    t.Field("TopPlayersLimit", &P::TopPlayersLimit);
    t.Field("GroupPlayersLimit", &P::GroupPlayersLimit);
    t.Field("BattleLogLimit", &P::BattleLogLimit);
    t.Field("UpParticipants", &P::UpParticipants);
    t.Field("DownParticipants", &P::DownParticipants);
    t.Field("NewbieLevelMax", &P::NewbieLevelMax);
    t.Field("NewbieLeaguesAmount", &P::NewbieLeaguesAmount);
    t.Field("LeaguesAsset", &P::LeaguesAsset);
    t.Field("BParamPoints", &P::BParamPoints);
    t.Field("KAttPoints", &P::KAttPoints);
    t.Field("KDefPoints", &P::KDefPoints);
    t.Field("DiffCoefficientPoints", &P::DiffCoefficientPoints);
    t.Field("MinKDiff", &P::MinKDiff);
    t.Field("EnergyType", &P::EnergyType);
    t.Field("EnergyReplenishPeriodsInSeconds", &P::EnergyReplenishPeriodsInSeconds);
    t.Field("EnergyInitial", &P::EnergyInitial);
    t.Field("EnergyRestorePrice", &P::EnergyRestorePrice);
    t.Field("PremiumPassEnergyAdd", &P::PremiumPassEnergyAdd);
}

SYS_DEFINE_TYPE(Meta::Resources::PvpArena::LeagueData, "Vorlenmark.Meta.Resources.PvpArena+LeagueData")
{
    // A ladder entry has no Resource base: it is a plain value inside the arena that pairs Points
    // with a reference to the league's own resource.
    t.Module("Meta.Logic").Serializable().DeclaringType<PvpArena>();
    t.Field("Points", &PvpArena::LeagueData::Points);
    t.Field("Data", &PvpArena::LeagueData::Data);
}

SYS_DEFINE_TYPE(Meta::Resources::PvpArenaLeagueData, "Vorlenmark.Meta.Resources.PvpArenaLeagueData")
{
    using L = PvpArenaLeagueData;
    t.Module("Meta.Logic").Base<Platform::Logic::Resources::Resource>();
    t.Field("League", &L::League);
    t.Field("Division", &L::Division);
    t.Field("Chest", &L::Chest);
    t.Field("KLossPoints", &L::KLossPoints);
    t.Field("KWinPoints", &L::KWinPoints);
    t.Field("UpReward", &L::UpReward);
    t.Field("StayReward", &L::StayReward);
    t.Field("DownReward", &L::DownReward);
    t.Field("Asset", &L::Asset);
}

namespace Meta::Resources {

SYS_DEFINE_TYPE_OF(PvpArena::ELeague, "Vorlenmark.Meta.Resources.PvpArena+ELeague")
{
    using E = PvpArena::ELeague;
    t.DeclaringType<PvpArena>();
    t.Member("Newbie", E::Newbie).Member("ApprenticeOfMagic", E::ApprenticeOfMagic).Member("GoblinKicker", E::GoblinKicker);
    t.Member("SlugCharmer", E::SlugCharmer).Member("MoonShadowMage", E::MoonShadowMage).Member("EnemyCurser", E::EnemyCurser);
    t.Member("AbyssalWizard", E::AbyssalWizard).Member("DragonArchimage", E::DragonArchimage);
    t.Member("MistCharmer", E::MistCharmer).Member("LordOfDarkness", E::LordOfDarkness).Member("Count", E::Count);
}

// Initializers given here take precedence over defaults written in the class, so a blank arena
// starts with zeros in these fields. The arrays and references not named here get their own
// default construction.
PvpArena::PvpArena(Sys::Blank b)
    : Building(b), DragonPowerLevelForOpen(0), KeysToWin(0), KeysToOpenChest(0), MaxKeysPerDay(0), DefensesAvailableDefault(0),
      TopPlayersLimit(0), GroupPlayersLimit(0), BattleLogLimit(0), UpParticipants(0), DownParticipants(0), NewbieLevelMax(0),
      NewbieLeaguesAmount(0), BParamPoints(0), KAttPoints(0), KDefPoints(0), DiffCoefficientPoints(0), MinKDiff(0),
      EnergyType(Common::Resources::ECurrency::None), EnergyReplenishPeriodsInSeconds(0), EnergyInitial(0), EnergyRestorePrice(0),
      PremiumPassEnergyAdd(0)
{
}

// Clamps at both ends: with 10 entries, index -3 gives entry 0 and index 42 gives entry 9. The
// entry is returned by value.
PvpArena::LeagueData PvpArena::GetLeague(std::int32_t idx) const
{
    const auto count = static_cast<std::int32_t>(Leagues.size());
    // This has to come before the clamp, since std::clamp needs its lower bound not to exceed the
    // upper one, and count - 1 would be -1.
    if (count == 0) {
        Core::Log::Warning("PvP arena ladder is empty (idx=" + std::to_string(idx) + ")");
        return {};
    }
    return Leagues[static_cast<std::size_t>(std::clamp(idx, 0, count - 1))];
}

// Unlike GetLeague, this clamps only at the top: with 10 entries, index 42 gives entry 9, but
// index -1 gives zero points and a null league.
std::pair<std::uint32_t, std::shared_ptr<PvpArenaLeagueData>> PvpArena::GetLeagueByIndex(std::int32_t index) const
{
    const auto count = static_cast<std::int32_t>(Leagues.size());
    const auto at = std::min(index, count - 1);
    // One test covers both a negative index and an empty ladder, where count - 1 is -1.
    if (at < 0) {
        Core::Log::Warning("PvP arena ladder has no entry " + std::to_string(index));
        return {0, nullptr};
    }
    const auto& entry = Leagues[static_cast<std::size_t>(at)];
    return {entry.Points, entry.Data};
}

// Both ends are inclusive ladder positions. With 3 newbie leagues in a ladder of 10, newbies get 0
// to 2 and the others 3 to 9. When a side has no leagues the first number exceeds the last, as in
// 0 to -1, so a caller has to read that as an empty range.
std::pair<std::int32_t, std::int32_t> PvpArena::GetLeaguesLimits(bool isNewbie) const
{
    if (isNewbie)
        return {0, NewbieLeaguesAmount - 1};
    return {NewbieLeaguesAmount, static_cast<std::int32_t>(Leagues.size()) - 1};
}

// Seasons cycle through the list: with 4 levels, season 5 plays entry 1. For season -1 the
// remainder is -1, adding 4 makes 3, and the second remainder keeps it at 3.
std::shared_ptr<Raid::Resources::LevelGenerationOptions> PvpArena::SelectLevel(std::int32_t seasonIdx) const
{
    const auto count = static_cast<std::int32_t>(SeasonedLevels.size());
    if (count == 0) {
        Core::Log::Warning("PvP arena has no seasoned levels (season=" + std::to_string(seasonIdx) + ")");
        return nullptr;
    }
    // The remainder keeps the dividend's sign; a negative season index still picks an entry.
    const auto at = ((seasonIdx % count) + count) % count;
    return SeasonedLevels[static_cast<std::size_t>(at)];
}

// The score is positive for a win and negative for a loss. With a deck factor of 1, 30 base
// points, a win factor of 1 and a step of 0.1 per league, a win from league value 2 over league
// value 4 gives 30 * 1.2 = 36, while the reverse pairing gives 30 * 0.8 = 24, provided MinKDiff is
// not above 0.8.
std::int32_t PvpArena::CalculateRaidScore(Raid::ELeave leaveType, std::int32_t playerLeagueIdx, std::int32_t enemyLeagueIdx,
                                          bool isAttackDeck) const
{
    // Any way of leaving other than Full is scored as a loss.
    const bool isWin = leaveType == Raid::ELeave::Full;
    const auto player = GetLeague(playerLeagueIdx).Data;
    const auto enemy = GetLeague(enemyLeagueIdx).Data;
    if (!player || !enemy) {
        Core::Log::Warning("PvP arena ladder entry without league data; the fight scores 0");
        return 0;
    }
    // The distance is measured between league values, not ladder positions, so two divisions of
    // the same league count as equal and f stays 1.
    const auto p = static_cast<std::int32_t>(player->League);
    const auto e = static_cast<std::int32_t>(enemy->League);
    const float kd = isAttackDeck ? KAttPoints : KDefPoints;
    const float kr = isWin ? player->KWinPoints : player->KLossPoints;
    float f = 1;
    if (p != e) {
        const float step = DiffCoefficientPoints * static_cast<float>(std::abs(p - e));
        // Beating a stronger league or losing to a weaker one weighs more.
        if ((isWin && p < e) || (!isWin && p > e))
            f = 1 + step;
        else
            f = std::max(MinKDiff, 1 - step);
    }
    float s = kd * static_cast<float>(BParamPoints);
    s = s * kr;
    s = s * f;
    if (!isWin)
        s = -s;
    // Rounding happens only here, with ties going to the even number: 2.5 becomes 2 and 3.5
    // becomes 4. The saturating cast then keeps an oversized score within the int32 range.
    return Sys::SaturatingCast<std::int32_t>(static_cast<double>(Sys::RoundHalfEven(s)));
}

PvpArenaLeagueData::PvpArenaLeagueData(Sys::Blank b) : Resource(b), League(PvpArena::ELeague::Newbie), Division(0), KLossPoints(0), KWinPoints(0)
{
}

// Joins league and division with an underscore, so a league printed as GoblinKicker with division
// 2 becomes "GoblinKicker_2".
std::string PvpArenaLeagueData::GetName() const
{
    return Sys::EnumToString(League) + "_" + std::to_string(Division);
}

} // namespace Meta::Resources
