/*
 * Registers the daily dungeon's settings with the type system, picks its horror pass by season
 * version, and draws the random cards, potion and relic for a group. GenerateGroupInfo first draws
 * from the additional card lists, then fills up from the general pool to ExtraCardsCount, and last
 * picks one potion and one relic. All draws share the caller's random source, so their order
 * decides what a given random sequence yields. Pools that are too small are logged as errors and
 * give a smaller result instead of stopping the generation.
 */
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/BattlePassData.h"
#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

using Meta::Resources::DailyDungeon;

SYS_DEFINE_TYPE(Meta::Resources::DailyDungeon, "Vorlenmark.Meta.Resources.DailyDungeon")
{
    using D = DailyDungeon;
    t.Module("Meta.Logic").Base<Meta::Resources::Building>();
    t.Field("DragonPowerLevelForOpen", &D::DragonPowerLevelForOpen);
    t.Field("ParticipantsMax", &D::ParticipantsMax);
    t.Field("UpParticipants", &D::UpParticipants);
    t.Field("DownParticipants", &D::DownParticipants);
    // The total of drawn cards, with those from AdditionalCardsList included, not a number added
    // on top of them.
    t.Field("ExtraCardsCount", &D::ExtraCardsCount);
    t.Field("Leagues", &D::Leagues);
    t.Field("Dungeon", &D::Dungeon);
    t.Field("Drop", &D::Drop);
    t.Field("Potions", &D::Potions);
    t.Field("Relics", &D::Relics);
    t.Field("Cards", &D::Cards);
    t.Field("PermanentStartCards", &D::PermanentStartCards);
    t.Field("AdditionalCardsList", &D::AdditionalCardsList);
    t.Field("EnergyReplenishPeriodsInSeconds", &D::EnergyReplenishPeriodsInSeconds);
    t.Field("EnergyInitial", &D::EnergyInitial);
    t.Field("EnergyRestorePrice", &D::EnergyRestorePrice);
    t.Field("IgnoreHeroStartingRelicAndPotions", &D::IgnoreHeroStartingRelicAndPotions);
    t.Field("HorrorPasses", &D::HorrorPasses);
    t.Field("CardsUnlockPriceByRarity", &D::CardsUnlockPriceByRarity);
    t.Field("RelicUnlockPriceByRarity", &D::RelicUnlockPriceByRarity);
    t.Field("PotionUnlockPriceByRarity", &D::PotionUnlockPriceByRarity);
    t.Field("EquipChest", &D::EquipChest);
}

SYS_DEFINE_TYPE(Meta::Resources::DailyDungeon::LeagueData, "Vorlenmark.Meta.Resources.DailyDungeon+LeagueData")
{
    using L = DailyDungeon::LeagueData;
    t.Module("Meta.Logic").Serializable().DeclaringType<DailyDungeon>();
    t.Field("League", &L::League);
    t.Field("UpReward", &L::UpReward);
    t.Field("StayReward", &L::StayReward);
    t.Field("DownReward", &L::DownReward);
    t.Field("ResurrectPriceMod", &L::ResurrectPriceMod);
    t.Field("EnchantmentRerollPriceMod", &L::EnchantmentRerollPriceMod);
    t.Field("HexRerollPriceMod", &L::HexRerollPriceMod);
    t.Field("Asset", &L::Asset);
}

// One pool with the number of cards to draw from it; GenerateGroupInfo handles the entries in data
// order.
SYS_DEFINE_TYPE(Meta::Resources::DailyDungeon::AdditionalCards, "Vorlenmark.Meta.Resources.DailyDungeon+AdditionalCards")
{
    t.Module("Meta.Logic").Serializable().DeclaringType<DailyDungeon>();
    t.Field("Count", &DailyDungeon::AdditionalCards::Count);
    t.Field("Cards", &DailyDungeon::AdditionalCards::Cards);
}

SYS_DEFINE_TYPE(Meta::Resources::DailyDungeon::PriceByRarity, "Vorlenmark.Meta.Resources.DailyDungeon+PriceByRarity")
{
    t.Module("Meta.Logic").Serializable().DeclaringType<DailyDungeon>();
    t.Field("Rarity", &DailyDungeon::PriceByRarity::Rarity);
    t.Field("Price", &DailyDungeon::PriceByRarity::Price);
}

namespace Meta::Resources {

SYS_DEFINE_TYPE_OF(DailyDungeon::ELeague, "Vorlenmark.Meta.Resources.DailyDungeon+ELeague")
{
    using E = DailyDungeon::ELeague;
    t.DeclaringType<DailyDungeon>();
    t.Member("Novice3", E::Novice3).Member("Novice2", E::Novice2).Member("Novice1", E::Novice1);
    t.Member("Iron3", E::Iron3).Member("Iron2", E::Iron2).Member("Iron1", E::Iron1);
    t.Member("Steel3", E::Steel3).Member("Steel2", E::Steel2).Member("Steel1", E::Steel1);
    t.Member("Silver3", E::Silver3).Member("Silver2", E::Silver2).Member("Silver1", E::Silver1);
    t.Member("Gold3", E::Gold3).Member("Gold2", E::Gold2).Member("Gold1", E::Gold1);
    t.Member("Platinum3", E::Platinum3).Member("Platinum2", E::Platinum2).Member("Platinum1", E::Platinum1);
    t.Member("Eternal3", E::Eternal3).Member("Eternal2", E::Eternal2).Member("Eternal1", E::Eternal1);
    t.Member("EternalPlus", E::EternalPlus);
}

// Sets the numbers to 0 and the flag to false; members not named here keep their own default
// initialization.
DailyDungeon::DailyDungeon(Sys::Blank b)
    : Building(b), DragonPowerLevelForOpen(0), ParticipantsMax(0), UpParticipants(0), DownParticipants(0), ExtraCardsCount(0),
      EnergyReplenishPeriodsInSeconds(0), EnergyInitial(0), EnergyRestorePrice(0), IgnoreHeroStartingRelicAndPotions(false)
{
}

// An exact version match wins; otherwise the last pass in data order serves as the fallback,
// whatever its version. With versions 1, 2 and 3, asking for 7 gives the pass of version 3, so the
// order of HorrorPasses matters.
std::shared_ptr<HorrorPass> DailyDungeon::GetPass(std::int32_t version) const
{
    // Without this test the fallback below would index size() - 1 of an empty array.
    if (HorrorPasses.size() == 0)
        return nullptr;
    for (const auto& pass : HorrorPasses)
        if (pass && pass->EventVersion == version)
            return pass;
    return HorrorPasses[HorrorPasses.size() - 1];
}

namespace {

// `count` items taken one by one from a copy of the pool, each at Next(0, remaining).
template <class T>
void Draw(const Sys::Array<std::shared_ptr<T>>& pool, std::uint32_t count, Sys::IRandom& random,
          std::vector<std::shared_ptr<T>>& drawn, const std::string& what)
{
    // Drawn items are removed from this copy, so the shared game data stays whole and one call
    // takes no pool entry twice. A card listed in two pools can still come up once from each.
    std::vector<std::shared_ptr<T>> left(pool.begin(), pool.end());
    // Logs and carries on: a count of 5 on a pool of 3 draws all 3, and the loop ends when nothing
    // is left.
    if (count > left.size())
        Core::Log::Error("Daily dungeon pool too small (pool=" + what + " count=" + std::to_string(count) +
                         " size=" + std::to_string(left.size()) + ")");
    for (std::uint32_t i = 0; i < count && !left.empty(); ++i) {
        // The result is used directly as an index, so the bound has to shrink with the pool after
        // each removal.
        const auto at = static_cast<std::size_t>(random.Next(0, static_cast<std::int32_t>(left.size())));
        drawn.push_back(left[at]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

// Picks one entry and leaves the pool as it is. An empty pool gives null and takes no number from
// the random source.
template <class T>
std::shared_ptr<T> DrawOne(const Sys::Array<std::shared_ptr<T>>& pool, Sys::IRandom& random, const std::string& what)
{
    if (pool.size() == 0) {
        Core::Log::Error("Daily dungeon pool is empty (pool=" + what + ")");
        return nullptr;
    }
    return pool[static_cast<std::size_t>(random.Next(0, static_cast<std::int32_t>(pool.size())))];
}

} // namespace

// Calls on the random source come in a fixed order: additional lists, Cards, potion, relic.
// Reordering these steps would change the group produced by the same random sequence.
DailyDungeon::GroupInfo DailyDungeon::GenerateGroupInfo(Sys::IRandom& random) const
{
    GroupInfo info;
    // Counts below 1 are skipped before the cast, since a negative one would become a huge
    // unsigned number.
    for (std::size_t i = 0; i < AdditionalCardsList.size(); ++i)
        if (AdditionalCardsList[i].Count >= 1)
            Draw(AdditionalCardsList[i].Cards, static_cast<std::uint32_t>(AdditionalCardsList[i].Count), random, info.Cards,
                 "AdditionalCardsList[" + std::to_string(i) + "]");
    // Counts the cards really drawn, not those asked for, so a shortfall in an additional list is
    // made up from Cards. With 3 drawn and ExtraCardsCount at 5, Cards supplies 2.
    const auto drawn = static_cast<std::uint32_t>(info.Cards.size());
    // Must be tested before the subtraction, which would wrap: 2 - 3 becomes 4294967295. In that
    // case the cards already drawn are kept and Cards adds none.
    if (drawn > ExtraCardsCount)
        Core::Log::Error("Daily dungeon draws more additional cards than ExtraCardsCount (drawn=" + std::to_string(drawn) +
                         " ExtraCardsCount=" + std::to_string(ExtraCardsCount) + ")");
    else
        Draw(Cards, ExtraCardsCount - drawn, random, info.Cards, "Cards");
    // Potion and Relic are null when their pool is empty, so users of the group must allow for
    // that.
    info.Potion = DrawOne(Potions, random, "Potions");
    info.Relic = DrawOne(Relics, random, "Relics");
    return info;
}

} // namespace Meta::Resources
