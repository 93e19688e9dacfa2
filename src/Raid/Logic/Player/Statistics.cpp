/*
 * Keeps the running counts of a raid and the clock arithmetic for things that tick or refill over
 * time. Events are added to dictionaries keyed by asset or item entry, or to lists without
 * repeats; totals and single amounts are computed from these on request, and a missing key reads
 * as zero. The tick functions share one step, which checks whether a period has passed and moves
 * the caller's time mark on by whole periods, after which the refill is worked out from the
 * elapsed time. They hold no state: the caller owns mark and accumulator. The statistics fields
 * are registered for serialization at the end.
 */
#include "Raid/Logic/Player/Statistics.h"

#include <algorithm>

#include "Common/Logic/Rewards/VillageData.h"
#include "Platform/Logic/PInt.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

namespace {

// An empty dictionary gives zero, and a sum too large for V wraps around instead of being
// undefined for signed types.
template <class K, class V>
V Sum(const Sys::Dictionary<K, V>& map)
{
    V total{};
    for (const auto& [key, value] : map)
        total = Sys::WrappingAdd(total, value);
    return total;
}

// One search: a held count grows in place, a new one is entered where Set would have put it.
// Either way the dictionary has changed, as after Set: a walk of it begun before then throws.
template <class K, class V>
void AddTo(Sys::Dictionary<K, V>& map, const K& key, V amount)
{
    if (V* held = map.Find(key)) {
        *held = Sys::WrappingAdd(*held, amount);
        // The count was changed through a pointer, which the dictionary cannot notice, so it has
        // to be told.
        map.Touch();
        return;
    }
    // The search above has shown the key to be absent, which AddAbsent relies on.
    map.AddAbsent(key, Sys::WrappingAdd(V{}, amount));
}

// Reading does not enter the key, so a query leaves the dictionary unchanged and works on a const
// one.
template <class K, class V>
V ValueOf(const Sys::Dictionary<K, V>& map, const K& key)
{
    const V* value = map.Find(key);
    return value ? *value : V{};
}

// Items are compared by pointer, not by content, and kept in order of first arrival. The search is
// linear, which suits short lists.
template <class T>
void AddOnce(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

template <class T>
bool Holds(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The amounts recorded under entries of that data asset.
template <class Entry, class Data>
std::int32_t AmountOf(const Sys::Dictionary<std::shared_ptr<Entry>, std::int32_t>& map, const Data& data)
{
    // The map is keyed by entry, and several entries may refer to the same asset, so a single
    // look-up is not enough. With two entries of one potion used 2 and 1 times, the result is 3.
    // Null entries are passed over.
    std::int32_t total = 0;
    for (const auto& [entry, value] : map)
        if (entry && entry->Item.get() == &data)
            total = Sys::WrappingAdd(total, value);
    return total;
}

} // namespace

Statistics::Statistics() = default;
Statistics::Statistics(const Statistics&) = default;
Statistics::Statistics(Statistics&&) noexcept = default;
Statistics& Statistics::operator=(const Statistics&) = default;
Statistics& Statistics::operator=(Statistics&&) noexcept = default;
Statistics::~Statistics() = default;

// Adds up three separate counters, not the Kills dictionary. AddKill raises only Kills, so the two
// can differ unless the code that records a kill updates both.
std::uint32_t Statistics::TotalKilled() const noexcept
{
    return EnemiesNormalKilled + EnemiesEliteKilled + EnemiesBossKilled;
}
std::int32_t Statistics::TotalPotionsUsed() const { return Sum(PotionsUsed); }
std::int32_t Statistics::TotalRelicsFound() const { return Sum(RelicsFound); }
std::int32_t Statistics::TotalHealedByItems() const { return Sum(HealedByItems); }
std::int32_t Statistics::TotalCardsUpgraded() const { return Sum(CardsUpgraded); }
std::int32_t Statistics::TotalCardsUsed() const { return Sum(CardsUsed); }
std::int32_t Statistics::TotalBuffAppliedOnEnemies() const { return Sum(BuffsAppliedOnEnemies); }
std::int32_t Statistics::TotalBuffAppliedOnSelf() const { return Sum(BuffsAppliedOnSelf); }
std::int32_t Statistics::TotalBuffApplied() const
{
    return Sys::WrappingAdd(TotalBuffAppliedOnEnemies(), TotalBuffAppliedOnSelf());
}

// Silver has no field of its own: it is the Silver entry of Spends, and reads as zero until
// something is spent.
std::uint32_t Statistics::SilverSpent() const { return ValueOf(Spends, Common::Resources::ECurrency::Silver); }
// Replaces the amount, whereas AddSpend adds to it.
void Statistics::SilverSpent(std::uint32_t value) { Spends.Set(Common::Resources::ECurrency::Silver, value); }

void Statistics::AddDroppedCard(const std::shared_ptr<Resources::Card>& card) { AddOnce(CardsDropped, card); }
void Statistics::AddDroppedPotion(const std::shared_ptr<Resources::Potion>& potion) { AddOnce(PotionsDropped, potion); }
void Statistics::AddDroppedRelic(const std::shared_ptr<Resources::Relic>& relic) { AddOnce(RelicsDropped, relic); }
void Statistics::AddPotionUsed(const std::shared_ptr<PlayerPotionEntry>& entry) { AddTo(PotionsUsed, entry, 1); }
void Statistics::AddRelicFound(const std::shared_ptr<PlayerRelicEntry>& entry) { AddTo(RelicsFound, entry, 1); }
void Statistics::AddKill(const std::shared_ptr<Resources::Creature>& creature) { AddTo(Kills, creature, 1); }
void Statistics::AddCardUpgraded(const std::shared_ptr<Resources::Card>& card) { AddTo(CardsUpgraded, card, 1); }
void Statistics::AddCardUsed(const std::shared_ptr<Resources::Card>& card) { AddTo(CardsUsed, card, 1); }
void Statistics::AddSpend(Common::Resources::ECurrency kind, std::uint32_t amount) { AddTo(Spends, kind, amount); }
void Statistics::AddHeal(const std::shared_ptr<Resources::RarityItem>& item, std::int32_t amount)
{
    AddTo(HealedByItems, item, amount);
}
void Statistics::AddBuffApplied(const std::shared_ptr<Resources::Buff>& buff, bool onEnemy)
{
    AddTo(onEnemy ? BuffsAppliedOnEnemies : BuffsAppliedOnSelf, buff, 1);
}
void Statistics::AddShowedDialog(const std::shared_ptr<Common::Resources::VillageCharacter>& character,
                                 std::int32_t index)
{
    // Only the latest index is kept for each character; an earlier one is overwritten.
    LastShowedDialogs.Set(character, index);
}
void Statistics::AddLastBattleCardsDrop(Resources::EBattleKind kind, std::vector<std::shared_ptr<Resources::Card>> cards)
{
    // The elite copy has to be taken before the move below empties cards. It is replaced only by
    // the next elite battle, while LastBattleCardsDrop changes after a battle of whatever kind.
    if (kind == Resources::EBattleKind::Elite)
        LastEliteBattleCardsDrop = cards;
    LastBattleCardsDrop = std::move(cards);
}

// Goes by the asset's address and sums over its entries, since PotionsUsed is keyed by entry;
// relics below work the same way.
std::int32_t Statistics::GetPotionUsedAmount(const Resources::Potion& potion) const { return AmountOf(PotionsUsed, potion); }
std::int32_t Statistics::GetRelicFoundAmount(const Resources::Relic& relic) const { return AmountOf(RelicsFound, relic); }
std::int32_t Statistics::GetMonsterKillsAmount(const std::shared_ptr<Resources::Creature>& creature) const
{
    return ValueOf(Kills, creature);
}
std::int32_t Statistics::GetHealedByItemAmount(const std::shared_ptr<Resources::RarityItem>& item) const
{
    return ValueOf(HealedByItems, item);
}
std::int32_t Statistics::GetCardUpgradedAmount(const std::shared_ptr<Resources::Card>& card) const
{
    return ValueOf(CardsUpgraded, card);
}
std::int32_t Statistics::GetCardUsedAmount(const std::shared_ptr<Resources::Card>& card) const
{
    return ValueOf(CardsUsed, card);
}
std::int32_t Statistics::GetBuffAppliedAmount(const std::shared_ptr<Resources::Buff>& buff, bool onEnemy) const
{
    return ValueOf(onEnemy ? BuffsAppliedOnEnemies : BuffsAppliedOnSelf, buff);
}

bool Statistics::IsCardDroppedInLastBattle(Resources::EBattleKind kind, const std::shared_ptr<Resources::Card>& card) const
{
    // The latest battle counts whatever kind is asked for. Say an elite battle drops A and a
    // normal one then drops B: B is found for either kind, but A only when kind is Elite.
    if (Holds(LastBattleCardsDrop, card))
        return true;
    return kind == Resources::EBattleKind::Elite && Holds(LastEliteBattleCardsDrop, card);
}

// ---- TickUtils ----

namespace {

// The remainder of elapsed over period, defined for the periods 0 and -1 as well.
std::int64_t Over(std::int64_t elapsed, std::int32_t period) noexcept
{
    // Division by zero is undefined, so the whole elapsed time counts as remainder. In Step this
    // puts the mark back where it was: from 100 at time 130, elapsed is 30 and the new mark is 130
    // - 30 = 100.
    if (period == 0)
        return elapsed;
    // The remainder by -1 is zero for every number, but computing it for the smallest 64-bit value
    // would overflow.
    if (period == -1)
        return 0;
    return elapsed % period;
}

// The common step of the tick functions.
bool Step(std::int64_t now, std::int64_t& tickTmLast, std::int32_t period, std::int64_t& elapsed) noexcept
{
    elapsed = 0;
    // A mark of zero means the clock has not started. The first call sets it to now and reports a
    // tick with elapsed still 0, so a refill adds nothing for the time before.
    if (tickTmLast == 0) {
        tickTmLast = now;
        return true;
    }
    // The sum is made in 64 bits, and a tick falls due at the exact moment the period ends, not
    // after it.
    if (now < Sys::WrappingAdd<std::int64_t>(tickTmLast, period))
        return false;
    elapsed = Sys::WrappingSub(now, tickTmLast);
    // The mark moves to the last full period rather than to now, so the started part is not lost.
    // With mark 100, period 30 and now 175, elapsed is 75, the remainder 15 and the new mark 160;
    // the next tick is due at 190.
    tickTmLast = Sys::WrappingSub(now, Over(elapsed, period));
    return true;
}

// Whole periods in elapsed, as the 32-bit count the accumulator adds.
std::int32_t Periods(std::int64_t elapsed, std::int32_t period) noexcept
{
    // A zero period refills nothing, although Step does report a tick for it.
    if (period == 0)
        return 0;
    // Dividing by -1 is negation, written so that the smallest 64-bit value wraps instead of
    // overflowing.
    if (period == -1)
        return static_cast<std::int32_t>(Sys::WrappingNeg(elapsed));
    return static_cast<std::int32_t>(elapsed / period);
}

} // namespace

// Gives the shared step alone. The elapsed time it returns can be passed to ReplenishElapsed with
// the same period, which is what Replenish does in one call.
bool TickUtils::Tick(std::int64_t now, std::int64_t& tickTmLast, std::int32_t period, std::int64_t& elapsed)
{
    return Step(now, tickTmLast, period, elapsed);
}

void TickUtils::ReplenishElapsed(std::string_view caption, std::int64_t now, std::int64_t elapsed, std::int32_t period,
                                 std::int32_t& acc, std::int32_t accMax)
{
    // The gain is limited to the room left. For elapsed 75 and period 30, two periods have passed;
    // with acc 4 and accMax 5 only min(2, 1) = 1 is added. An acc already above accMax gives a
    // negative room and is left as it is, not cut down.
    const std::int32_t add = std::min(Periods(elapsed, period), Sys::WrappingSub(accMax, acc));
    if (add < 1)
        return;
    acc = Sys::WrappingAdd(acc, add);
    // An empty caption turns the log line off. The count logged is the one really added, after the
    // limit.
    if (!caption.empty())
        Core::Log::Message(Sys::Format("{0} tick (tm={1} elapsed={2} replenished={3} over={4})", caption, now, elapsed,
                                       add, Over(elapsed, period)));
}

void TickUtils::ReplenishElapsed(std::string_view caption, std::int64_t now, std::int64_t elapsed, std::int32_t period,
                                 Platform::Logic::PInt& acc, std::int32_t accMax)
{
    // The work is done on a plain integer and the result stored back, so the rules for both
    // accumulator types live in one place.
    std::int32_t plain = acc;
    ReplenishElapsed(caption, now, elapsed, period, plain, accMax);
    acc = plain;
}

// True means that a tick fell due, not that acc grew. The mark advances even when acc is full, so
// time spent at the limit is not saved up: with acc 5 of 5, mark 100, period 30 and now 175, the
// mark becomes 160 and acc stays 5.
bool TickUtils::Replenish(std::string_view caption, std::int64_t now, std::int64_t& tickTmLast, std::int32_t period,
                          std::int32_t& acc, std::int32_t accMax)
{
    std::int64_t elapsed = 0;
    if (!Step(now, tickTmLast, period, elapsed))
        return false;
    ReplenishElapsed(caption, now, elapsed, period, acc, accMax);
    return true;
}

bool TickUtils::Replenish(std::string_view caption, std::int64_t now, std::int64_t& tickTmLast, std::int32_t period,
                          Platform::Logic::PInt& acc, std::int32_t accMax)
{
    std::int32_t plain = acc;
    // With no tick due, the accumulator is not written at all.
    if (!Replenish(caption, now, tickTmLast, period, plain, accMax))
        return false;
    acc = plain;
    return true;
}

std::int64_t TickUtils::ReplenishFullTime(std::int64_t now, std::int64_t tickTmLast, std::int32_t period,
                                          std::int32_t acc, std::int32_t accMax)
{
    if (acc >= accMax)
        return 0;
    // One period for each missing unit, counted from the mark. With mark 100, period 30, acc 2 and
    // accMax 5, the moment is 100 + 3 * 30 = 190.
    const std::int64_t full = Sys::WrappingAdd<std::int64_t>(tickTmLast, Sys::WrappingMul(Sys::WrappingSub(accMax, acc), period));
    // The result is a point in time, not a duration. Zero stands for nothing to wait for, either
    // because acc is full or because the moment has come, even if the refill has not been applied
    // yet.
    return now < full ? full : 0;
}

// For things renewed as a whole: several missed periods give one true, not one for each, and the
// mark still keeps to the period grid.
bool TickUtils::Refresh(std::string_view caption, std::int64_t now, std::int64_t& tickTmLast, std::int32_t period)
{
    std::int64_t elapsed = 0;
    if (!Step(now, tickTmLast, period, elapsed))
        return false;
    if (!caption.empty())
        Core::Log::Message(Sys::Format("{0} tick (tm={1} elapsed={2})", caption, now, elapsed));
    return true;
}

// Unlike ReplenishFullTime, this returns the time left. With mark 100 and period 30 it gives 20 at
// 110 and 0 from 130 on. The mark is taken by value and not advanced; that is left to Refresh.
std::int64_t TickUtils::RefreshTime(std::int64_t now, std::int64_t tickTmLast, std::int32_t period)
{
    return std::max<std::int64_t>(0, Sys::WrappingSub(Sys::WrappingAdd<std::int64_t>(tickTmLast, period), now));
}

} // namespace Raid

// The names given here are separate strings, so renaming a member does not rename its registered
// field. A new member has to be added by hand to be registered. The totals are absent because they
// are computed from the fields listed.
SYS_DEFINE_TYPE(Raid::Statistics, "Vorlenmark.Raid.Statistics")
{
    using S = Raid::Statistics;
    t.Module("Raid.Logic").Serializable();
    t.Field("LastShowedDialogs", &S::LastShowedDialogs);
    t.Field("LastBattleCardsDrop", &S::LastBattleCardsDrop);
    t.Field("LastEliteBattleCardsDrop", &S::LastEliteBattleCardsDrop);
    t.Field("LevelMaxReached", &S::LevelMaxReached);
    t.Field("TotalRoomsInDungeon", &S::TotalRoomsInDungeon);
    t.Field("RoomsExplored", &S::RoomsExplored);
    t.Field("TimeSpentInSeconds", &S::TimeSpentInSeconds);
    t.Field("Wins", &S::Wins);
    t.Field("Deaths", &S::Deaths);
    t.Field("EncounterCounter", &S::EncounterCounter);
    t.Field("Kills", &S::Kills);
    t.Field("EnemiesNormalKilled", &S::EnemiesNormalKilled);
    t.Field("EnemiesEliteKilled", &S::EnemiesEliteKilled);
    t.Field("EnemiesBossKilled", &S::EnemiesBossKilled);
    t.Field("Spends", &S::Spends);
    t.Field("PotionsUsed", &S::PotionsUsed);
    t.Field("CardsUsed", &S::CardsUsed);
    t.Field("RelicsFound", &S::RelicsFound);
    t.Field("CardsUpgraded", &S::CardsUpgraded);
    t.Field("CardsDropped", &S::CardsDropped);
    t.Field("PotionsDropped", &S::PotionsDropped);
    t.Field("RelicsDropped", &S::RelicsDropped);
    t.Field("HealedByItems", &S::HealedByItems);
    t.Field("BuffsAppliedOnEnemies", &S::BuffsAppliedOnEnemies);
    t.Field("BuffsAppliedOnSelf", &S::BuffsAppliedOnSelf);
}
