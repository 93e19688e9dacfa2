// The three energy pools of the profile, their refill on the tick, and the two commands that spend
// or buy resources directly. A pool's amount may exceed its maximum (purchases and rewards add
// without regard to it); only the timed refill stops there.

#include <algorithm>
#include <limits>

#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Scripts/VariableHosts.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Offers/OffersEvents.h"
#include "Meta/Logic/Offers/PremiumPass.h"
#include "Meta/Logic/Root/MetaRaidInfo.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Meta {

using Common::Resources::ECurrency;

namespace {

// Doubles as the answer for "not available": an unknown price or period becomes the largest number
// rather than 0, which would read as free or instant.
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kDay = 86400;
// This list decides what counts as a pool. Spending and buying use it to choose between
// ChangeEnergy and the wallet, and the tick and the next due time walk it, so a new pool must be
// added here.
constexpr ECurrency kPools[] = {ECurrency::Energy, ECurrency::EnergyDailyDungeon, ECurrency::EnergyPvpArena};

// The items UpgradeItemToLevel takes.
bool IsLevelledItem(const Platform::Logic::Resources::Resource* bind) noexcept
{
    // A dynamic_cast of a null pointer gives null, so an entry without a bound item is simply not
    // a levelled item.
    return dynamic_cast<const Resources::Card*>(bind) || dynamic_cast<const Resources::Potion*>(bind) ||
           dynamic_cast<const Resources::Relic*>(bind) || dynamic_cast<const Resources::Equipment*>(bind);
}

} // namespace

bool Root::IsPool(ECurrency type) noexcept
{
    return std::find(std::begin(kPools), std::end(kPools), type) != std::end(kPools);
}

std::int32_t Root::GetEnergy(ECurrency type) const
{
    // None stands for no energy cost and reads as an endless supply. It is answered before the
    // lookup, as no pool belongs to it.
    return type == ECurrency::None ? kIntMax : _energyParams[type].Value;
}

std::int32_t Root::GetEnergyMax(ECurrency type) const
{
    return type == ECurrency::None ? kIntMax : _energyParams[type].Max;
}

std::int32_t Root::GetRestorePrice(ECurrency type) const
{
    if (!_mdata)
        return kIntMax;
    switch (type) {
    case ECurrency::Energy: return _mdata->EnergyRestorePrice;
    case ECurrency::EnergyDailyDungeon: return _mdata->DailyDungeon ? _mdata->DailyDungeon->EnergyRestorePrice : kIntMax;
    case ECurrency::EnergyPvpArena: return _mdata->PvpArena ? _mdata->PvpArena->EnergyRestorePrice : kIntMax;
    default: return kIntMax;
    }
}

std::int32_t Root::EnergyReplenishPeriodsInSeconds(ECurrency type) const
{
    if (!_mdata)
        return kIntMax;
    switch (type) {
    case ECurrency::Energy: return CheckPremiumBooster(_mdata->EnergyReplenishPeriodsInSeconds);
    case ECurrency::EnergyDailyDungeon:
        return _mdata->DailyDungeon ? CheckPremiumBooster(_mdata->DailyDungeon->EnergyReplenishPeriodsInSeconds) : kIntMax;
    case ECurrency::EnergyPvpArena:
        // The arena's period is returned as it is; the premium booster shortens only the other
        // two.
        return _mdata->PvpArena ? _mdata->PvpArena->EnergyReplenishPeriodsInSeconds : kIntMax;
    default: return kIntMax;
    }
}

std::int32_t Root::CheckPremiumBooster(std::int32_t value) const
{
    // Mixed with nullptr, the conditional yields a temporary, and binding it to a const reference
    // keeps it alive to the end of the function.
    const auto& pass = _offers ? _offers->PremiumPass() : nullptr;
    if (!pass || !pass->IsPurchased())
        return value;
    const auto root = pass->PremiumRoot();
    // The booster divides the period: 600 seconds with a booster of 2 become 300, and the division
    // drops any remainder. A pass without root data counts as 1 and changes nothing. The -1 case
    // is multiplied with wrapping because dividing the smallest integer by -1 overflows.
    const std::int32_t booster = root ? root->EnergyReplenishBooster : 1;
    // A booster of 0 gives 0, as the data asks, rather than a division by zero.
    return booster == 0 ? 0 : (booster == -1 ? Sys::WrappingMul(value, -1) : value / booster);
}

std::int32_t Root::GetEnergyRestoreInfo(ECurrency type) const
{
    const std::int32_t period = EnergyReplenishPeriodsInSeconds(type);
    // Whole points per hour: a period of 600 gives 6, while one of 7200 gives 0. The test for 0 is
    // needed because a booster of 0 makes the period 0.
    return period == 0 ? 0 : 3600 / period;
}

std::int64_t Root::GetEnergyReplenishFullTime(std::int64_t now, ECurrency type) const
{
    const auto& pool = _energyParams[type];
    return Raid::TickUtils::ReplenishFullTime(now, pool.TickTmLast, EnergyReplenishPeriodsInSeconds(type), pool.Value,
                                              pool.Max);
}

std::int64_t Root::TickTmEnergy(ECurrency type) const
{
    // A stamp of 1000 with a period of 600 falls due at 1600. The sum is made in 64 bits, so a
    // period of kIntMax, used when data is missing, lands about 68 years after the stamp instead
    // of wrapping into the past.
    return Sys::WrappingAdd<std::int64_t>(_energyParams[type].TickTmLast, EnergyReplenishPeriodsInSeconds(type));
}

// Returns the change really made, which can be smaller than the one asked: taking 5 from a pool of
// 3 leaves 0 and returns -3. Callers that must take the full amount have to check it first, as
// OnSpendResource does.
std::int32_t Root::ChangeEnergy(std::int32_t amount, ECurrency type)
{
    if (type == ECurrency::None)
        return 0;
    auto& pool = _energyParams[type];
    // Widened before adding, so that a full pool plus a purchase cannot overflow ahead of the
    // clamp. The upper bound is kIntMax and not the pool's Max.
    const std::int64_t wanted = static_cast<std::int64_t>(pool.Value) + amount;
    const auto value = static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, 0, kIntMax));
    const std::int32_t applied = value - pool.Value;
    if (applied != 0) {
        pool.Value = value;
        IsDirty(true);
    }
    return applied;
}

bool Root::AddEnergyMax(ECurrency type, std::int32_t addValue)
{
    if (!IsPool(type))
        return false;
    auto& pool = _energyParams[type];
    // Only the limit moves; the amount held stays as it was, and the timed refill makes up the
    // difference.
    pool.Max = Sys::WrappingAdd(pool.Max, addValue);
    IsDirty(true);
    return true;
}

bool Root::SetEnergyMax(ECurrency type, std::int32_t initialValue)
{
    if (!IsPool(type))
        return false;
    _energyParams[type].Max = initialValue;
    IsDirty(true);
    return true;
}

void Root::ResetEnergyMax()
{
    // Both from the root data's EnergyInitial, the daily-dungeon pool too.
    const std::int32_t initial = _mdata ? _mdata->EnergyInitial : 0;
    SetEnergyMax(ECurrency::Energy, initial);
    // The arena pool keeps its maximum. Amounts are not cut either, so a pool holding 30 keeps
    // them under a new maximum of 20.
    SetEnergyMax(ECurrency::EnergyDailyDungeon, initial);
}

std::int64_t Root::TickTmInternal() const
{
    std::int64_t earliest = TickTmOffers();
    if (_offers)
        earliest = std::min(earliest, _offers->TickTmSpecialOffers());
    // Absent pools are passed over, so that they add no due time of their own.
    for (const auto type : kPools)
        if (_energyParams.ContainsKey(type))
            earliest = std::min(earliest, TickTmEnergy(type));
    return earliest;
}

bool Root::OnStep(float)
{
    // The due time is worked out afresh on each step but stored only when it differs, so an idle
    // step does not mark the root dirty.
    const auto next = TickTmInternal();
    if (next != _tickTm) {
        _tickTm = next;
        IsDirty(true);
    }
    return true;
}

void Root::TickEnergy(ECurrency type, std::int64_t time)
{
    auto& pool = _energyParams[type];
    const std::int32_t period = EnergyReplenishPeriodsInSeconds(type);
    if (!Raid::TickUtils::Replenish(Sys::EnumToString(type), time, pool.TickTmLast, period, pool.Value, pool.Max))
        return;
    IsDirty(true);
}

bool Root::OnTick(const TickCommand& cmd)
{
    // The pools refill before the pass is examined, so on the tick that ends a pass they are still
    // counted with its shortened period.
    for (const auto type : kPools)
        TickEnergy(type, cmd.Time);
    if (_mdata && _mdata->PurchasingRoot) {
        if (Raid::TickUtils::Refresh("Daily offers", cmd.Time, _tickTmDailyOffersLast, kDay)) {
            IsDirty(true);
            if (_offers)
                _offers->RefreshOffers();
        }
        const auto& pass = _offers ? _offers->PremiumPass() : nullptr;
        const bool inRaid = _metaRaidInfo && _metaRaidInfo->WasRaid();
        // While WasRaid holds, both the daily tokens and the end of the pass wait for a later
        // tick.
        if (!inRaid && pass && pass->IsActive() && pass->IsPurchased()) {
            const auto& item = pass->CurrentItem();
            // The kind of item is tested before Refresh is called, so a pass that earns no tokens
            // leaves the token stamp alone.
            if (item && (item->IsAdvanced || item->IsOldPremium) &&
                Raid::TickUtils::Refresh("Dungeon tokens by advanced premium pass", cmd.Time, _tickTmDungeonTokensLast, kDay)) {
                pass->GiveDungeonTokens();
                IsDirty(true);
            }
            // Checked after the tokens, so a day's tokens falling due on this same tick are still
            // given before the pass ends.
            if (!pass->IsInfinite() && pass->TimeLeft() < 1)
                DisablePremiumPass();
        }
        if (_offers && _mdata->PurchasingRoot->BundleOfferSlots.size() > 0 && !_offers->BundleOffers())
            _offers->CreateBundleOffers();
    }
    // Runs last, after new daily or bundle offers were made, and also when there is no purchasing
    // data.
    if (_offers)
        _offers->CheckOffersState();
    return true;
}

void Root::DisablePremiumPass()
{
    const auto& pass = _offers ? _offers->PremiumPass() : nullptr;
    if (!pass)
        return;
    pass->SetPurchased(false);
    if (const auto prefs = PlayerPrefs())
        prefs->SetInt(PremiumPass::PremiumPassExpiredKey, 1);
    ResetEnergyMax();
    // Sent once the purchase flag is cleared and the maxima are reset, so that listeners read the
    // state without the pass.
    auto evt = Sys::MakeShared<PremiumPassStatusRefreshed>();
    evt->Target = SharedFromThis();
    World()->SendEvent(evt);
}

bool Root::OnSpendResource(const SpendResourceCommand& cmd)
{
    // A negative amount would be negated into a gift for a pool, or turn into a huge number in the
    // unsigned cast for the wallet.
    if (cmd.Amount < 0)
        return false;
    if (IsPool(cmd.Currency.Type)) {
        // ChangeEnergy would stop at 0 and take less than the price, so a request for 5 from a
        // pool of 3 is refused here with nothing taken.
        if (cmd.Amount > GetEnergy(cmd.Currency.Type))
            return false;
        ChangeEnergy(-cmd.Amount, cmd.Currency.Type);
        return true;
    }
    return _wallet && _wallet->Spend(cmd.Currency, static_cast<std::uint32_t>(cmd.Amount), false, cmd.Location);
}

bool Root::OnBuyResources(const BuyResourcesCommand& cmd)
{
    if (cmd.Amount < 0 || !_wallet)
        return false;
    // An upgrade entry that names no research item would fail after the price is paid.
    for (const auto& entry : cmd.Entries)
        if (entry.Currency.Type == ECurrency::UpgradeLevel && !IsLevelledItem(entry.Currency.Bind.get())) {
            Core::Log::Error(Sys::Format("Wrong item to upgrade (location='{0}' item='{1}')", cmd.Location,
                                         entry.Currency.Bind ? entry.Currency.Bind->Name() : std::string()));
            return false;
        }
    // The price is taken before anything is granted, so a refused payment leaves the profile
    // without any of the entries.
    if (!_wallet->Spend(cmd.ToSpend, static_cast<std::uint32_t>(cmd.Amount), false, cmd.Location))
        return false;
    // Entries are applied in order and one by one, so two entries of the same currency add up.
    for (const auto& entry : cmd.Entries) {
        const auto type = entry.Currency.Type;
        if (IsPool(type))
            ChangeEnergy(entry.Amount, type);
        else if (type == ECurrency::BattlePassPremium)
            BuyBattlePassPremium(entry.Currency.Bind, false);
        else if (type == ECurrency::UpgradeLevel)
            UpgradeItemToLevel(entry);
        else
            _wallet->Add(entry.Currency, entry.Amount, cmd.Location);
    }
    return true;
}

} // namespace Meta
