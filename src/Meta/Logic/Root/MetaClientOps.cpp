// The root's handlers of the client's own operations: the nickname, the premium status, and the
// shop's purchase entries and special content.

#include <algorithm>

#include "Common/Logic/Rewards/RewardData.h"
#include "Common/Logic/Rewards/ShopData.h"
#include "Meta/Logic/Offers/BundleOffers.h"
#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Offers/OffersEvents.h"
#include "Meta/Logic/Offers/PremiumPass.h"
#include "Meta/Logic/Offers/TimedOffers.h"
#include "Meta/Logic/Offers/UniqueOffers.h"
#include "Meta/Logic/Root/ClientCommands.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Sys/Core/Utf.h"

namespace Meta {

using Common::Resources::EPurchaseType;
using Common::Resources::PurchasableItemData;
using Common::Resources::PremiumPassItemData;

namespace {

// C0 controls, DEL and C1 controls; also what a malformed sequence decodes to, so that bytes that
// are no text never reach the profile or the backends.
bool IsNicknameControl(char32_t c) noexcept { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFD; }

} // namespace

bool Root::IsPremium() const { return _offers && _offers->PremiumPass() && _offers->PremiumPass()->IsPurchased(); }

// Keeps at most NicknameMaxLength code points, not bytes, so a limit of 3 keeps three two-byte
// letters in six bytes. Dropped characters do not use up the limit. The result is empty when
// nothing printable is left.
std::string Root::SanitizeNickname(std::string_view nickname)
{
    std::string result;
    std::size_t count = 0;
    // There is no step in the loop header: DecodeUtf8 moves pos itself, including past characters
    // that are then dropped.
    for (std::size_t pos = 0; pos < nickname.size() && count < NicknameMaxLength;) {
        const char32_t c = Sys::DecodeUtf8(nickname, pos);
        if (IsNicknameControl(c))
            continue;
        Sys::AppendUtf8(result, c);
        ++count;
    }
    return result;
}

bool Root::OnSetNickname(const SetNicknameCommand& cmd)
{
    // The cleaned text is stored, not the command's. An empty or unchanged name is accepted too
    // and still sends the event.
    _nickname = SanitizeNickname(cmd.Nickname);
    IsDirty(true);
    World()->SendEvent(Sys::MakeShared<NicknameChangedEvent>());
    return true;
}

bool Root::OnApplyPurchase(const ApplyPurchaseCommand& cmd)
{
    return ApplyPurchases(cmd.Entries, cmd.Location, cmd.Data, true);
}

// Routes a purchase by its type and answers whether it took effect. A type without a case is
// refused here, whereas CanApplyPurchase answers true for a type it has no case for, so a new type
// needs a look at both switches.
bool Root::OnPurchaseSpecialContent(const PurchaseSpecialContentCommand& cmd)
{
    const auto& data = cmd.PurchasableItemData;
    if (!data)
        return false;
    switch (data->PurchaseType) {
    case EPurchaseType::Offer: {
        // An item the offers hold no offer for is not expected from the shop: nothing is marked.
        const auto offer = _offers ? _offers->GetOffer(data) : nullptr;
        return offer && _offers->PurchaseOffer(*offer);
    }
    case EPurchaseType::PartSteppedOffer:
        return _offers && _offers->PurchasePartSteppedOffer(data);
    case EPurchaseType::StartingEquipSlot:
        return OnPurchaseStartingEquipSlot(data);
    case EPurchaseType::PremiumAccount:
        return OnPurchasePremiumPass(data);
    case EPurchaseType::OfferPack:
        return _offers && _offers->PurchaseOfferPack(data);
    case EPurchaseType::BundleOffer:
        return _offers && _offers->PurchaseBundleOffer(data);
    default:
        return false;
    }
}

bool Root::OnPurchasePremiumPass(const std::shared_ptr<PurchasableItemData>& data)
{
    const auto item = std::dynamic_pointer_cast<PremiumPassItemData>(data);
    // The purchase itself is the last condition, so an item of another class never reaches it, and
    // a refused purchase leaves the energy limits and the dirty mark alone.
    if (!item || !_offers || !_offers->PurchasePremiumOffer(item))
        return false;
    // Only a first purchase raises the limits; an upgrade would otherwise add the same bonus
    // again. With an ExtraMaxEnergy of 20, each of the two pools is given 20, and with no premium
    // root each is given 0.
    if (!item->IsUpgrade) {
        const auto root = _offers->PremiumPass() ? _offers->PremiumPass()->PremiumRoot() : nullptr;
        const std::int32_t extra = root ? root->ExtraMaxEnergy : 0;
        AddEnergyMax(Common::Resources::ECurrency::Energy, extra);
        AddEnergyMax(Common::Resources::ECurrency::EnergyDailyDungeon, extra);
    }
    IsDirty(true);
    auto evt = Sys::MakeShared<PremiumPassStatusRefreshed>();
    evt->IsEnabled = true;
    // An upgrade counts as advanced even when the item's own IsAdvanced is not set.
    evt->IsAdvanced = item->IsAdvanced || item->IsUpgrade;
    World()->SendEvent(evt);
    return true;
}

// Answers whether a purchase would be acceptable now, without changing the root.
bool Root::CanApplyPurchase(const std::shared_ptr<PurchasableItemData>& data) const
{
    if (!data)
        return false;
    switch (data->PurchaseType) {
    case EPurchaseType::Offer: {
        if (!_offers)
            return false;
        for (const auto& offer : _offers->AllSpecialOffers())
            if (offer && offer->ItemData() == data)
                return !offer->IsPurchased();
        return false;
    }
    case EPurchaseType::PartSteppedOffer: {
        if (!_offers)
            return false;
        for (const auto& offer : _offers->AllSteppedOffers()) {
            const auto stepped = offer ? offer->SteppedData() : nullptr;
            if (!stepped)
                continue;
            const auto& steps = stepped->Steps;
            const auto at = std::find(steps.begin(), steps.end(), data);
            if (at == steps.end())
                continue;
            // Steps are sold strictly in order: with CurrentStep at 1, the data at index 1 is
            // accepted while those at 0 and 2 are refused. Only the first offer containing the
            // data is asked.
            return static_cast<std::uint32_t>(at - steps.begin()) == offer->CurrentStep();
        }
        return false;
    }
    case EPurchaseType::BattlePassPremium:
        return CanApplyBattlePassPremium(*data);
    case EPurchaseType::PremiumAccount: {
        // Not expected for an item of another class; refused.
        const auto item = std::dynamic_pointer_cast<PremiumPassItemData>(data);
        if (!item)
            return false;
        const auto& pass = _offers ? _offers->PremiumPass() : nullptr;
        // Without a purchased pass only a full item fits. With a plain pass only an upgrade does,
        // and with an advanced pass nothing does.
        if (!pass || !pass->IsPurchased())
            return !item->IsUpgrade;
        return !pass->IsPurchasedAdvanced() && item->IsUpgrade;
    }
    case EPurchaseType::BundleOffer: {
        const auto& bundles = _offers ? _offers->BundleOffers() : nullptr;
        if (!bundles)
            return false;
        for (const auto& bundle : bundles->Bundles())
            if (bundle && bundle->Data() == data)
                return bundle->AvailableToPurchase();
        return false;
    }
    default:
        return true;
    }
}

} // namespace Meta
