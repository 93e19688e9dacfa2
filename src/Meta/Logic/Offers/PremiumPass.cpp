/*
 * Runs the premium pass as an offer with a current product and a term counted from the last
 * purchase. FinishPurchase sets both, and the time left, the upgrade bonus and the purchase
 * queries are worked out from them on each call. The purchased flag itself is read through the
 * base offer, so most queries check both that flag and the current item.
 */
#include "Meta/Logic/Offers/PremiumPass.h"

#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Scripts/VariableHosts.h"
#include "Meta/Logic/Base/MetaDataAccessor.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::PremiumPass, "Vorlenmark.Meta.PremiumPass")
{
    using P = Meta::PremiumPass;
    t.Module("Meta.Logic").Base<Meta::Offer>();
    t.Field("_startDateTime", &P::_startDateTime).NonPublic().SerializeField();
    t.Field("_currentItem", &P::_currentItem).NonPublic().SerializeField();
    t.Field("_activateDateTime", &P::_activateDateTime).NonPublic().SerializeField();
}

namespace Meta {

using Common::Resources::PremiumPassItemData;

namespace {

Sys::TimeSpan Seconds(std::int64_t seconds) { return Sys::TimeSpan::FromTicks(seconds * Sys::TimeSpan::TicksPerSecond); }

} // namespace

PremiumPass::PremiumPass(Sys::Blank b) noexcept : Offer(b) {}

PremiumPass::PremiumPass(Tidewell::IWorld& world, std::shared_ptr<Common::Resources::PremiumPassRootData> data,
                         std::weak_ptr<IMetaDataAccessor> accessor)
    : Offer(world, std::move(data), {}, std::move(accessor))
{
    // Goes through this class's own override, which leaves the activation time unset when
    // switching off.
    SetActive(false);
}

PremiumPass::~PremiumPass() = default;

std::shared_ptr<Common::Resources::PremiumPassRootData> PremiumPass::PremiumRoot() const
{
    return std::dynamic_pointer_cast<Common::Resources::PremiumPassRootData>(_data);
}

bool PremiumPass::IsInfinite() const { return _currentItem && _currentItem->Duration == 0; }

bool PremiumPass::IsPurchasedAdvanced() const
{
    return IsPurchased() && _currentItem && (_currentItem->IsAdvanced || _currentItem->IsOldPremium);
}

// An old premium product without IsAdvanced answers true both here and in IsPurchasedAdvanced, so
// the two do not exclude each other.
bool PremiumPass::IsPurchasedBasic() const { return IsPurchased() && _currentItem && !_currentItem->IsAdvanced; }

bool PremiumPass::IsPurchasedOldPremium() const { return IsPurchased() && _currentItem && _currentItem->IsOldPremium; }

bool PremiumPass::CanShowOffer() const
{
    return IsActive() && (!IsPurchased() || !_currentItem || !_currentItem->IsAdvanced);
}

bool PremiumPass::CanShowInVillage() const
{
    const auto root = PremiumRoot();
    const auto accessor = Accessor();
    return root && accessor && accessor->DragonPowerLevel() >= root->StartShowDragonPower;
}

// Duration is in seconds. A lifetime product has 0, so its end equals its start and the answer is
// 0, as for an expired term; IsInfinite tells them apart.
std::int64_t PremiumPass::TimeLeft() const
{
    const Sys::DateTime now = Now();
    const Sys::DateTime end = _currentItem ? _startDateTime + Seconds(_currentItem->Duration) : now;
    return end <= now ? 0 : CeilSeconds(end - now);
}

void PremiumPass::SetActive(bool value)
{
    if (value == IsActive())
        return;
    Offer::SetActive(value);
    if (value) {
        _activateDateTime = Now();
        IsDirty(true);
    }
}

// Restarts the term from now and drops what was left of the old one, so GetUpgradeBonusGold has to
// be read before this call.
void PremiumPass::FinishPurchase(const std::shared_ptr<PremiumPassItemData>& item)
{
    std::shared_ptr<PremiumPassItemData> kept = item;
    if (item && item->IsUpgrade) {
        const auto root = PremiumRoot();
        kept = root ? (item->Duration != 0 ? root->Advanced30Days : root->AdvancedLifetime) : nullptr;
    }
    if (const auto accessor = Accessor())
        if (const auto prefs = accessor->PlayerPrefs())
            prefs->SetInt(PremiumPassExpiredKey, 0);
    _startDateTime = Now();
    _currentItem = std::move(kept);
    IsDirty(true);
}

// Looks at neither the term nor earlier payments: each call pays a full day's amount.
void PremiumPass::GiveDungeonTokens()
{
    const auto accessor = Accessor();
    const auto wallet = accessor ? accessor->Wallet() : nullptr;
    if (wallet && _currentItem)
        wallet->Add(Common::Resources::ECurrency::DungeonToken, _currentItem->DungeonTokensPerDay, DungeonTokensLocation);
    IsDirty(true);
}

std::int32_t PremiumPass::GetUpgradeBonusGold() const
{
    if (!_currentItem)
        return 0;
    // Integer division drops the started day, so under 24 hours left gives no gold. With a price
    // of 10 and 15.5 days left, 15 days count: 10 * 15 / 30 * 80 * 2 = 800.
    const auto days = static_cast<float>(TimeLeft() / 86400);
    // Single precision step by step, as the bonus of existing purchases was computed.
    const float bonus = _currentItem->Price.Amount * days / 30.0f * 80.0f * 2.0f;
    return Sys::SaturatingCast<std::int32_t>(static_cast<double>(bonus));
}

void PremiumPass::DebugSetPremiumPassTime(std::int64_t seconds)
{
    // Zero ticks mean the pass was never activated, and that mark must survive the shift. Moving
    // the start back by 3600 shortens a running term by an hour.
    if (_activateDateTime.Ticks() != 0)
        _activateDateTime = _activateDateTime - Seconds(seconds);
    if (IsPurchased())
        _startDateTime = _startDateTime - Seconds(seconds);
    IsDirty(true);
}

} // namespace Meta
