// The root's handlers of the offers' commands.

#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Rewards/RewardData.h"
#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace Meta {

// A free refresh needs one to be available. A paid one is charged before the offers change, so a
// refused payment leaves them as they were.
bool Root::OnRefreshDailyOffers(const RefreshDailyOffersCommand& cmd)
{
    if (!_offers)
        return false;
    if (cmd.Free) {
        if (!_offers->AvailableFreeRefresh())
            return false;
    } else {
        const std::int32_t cost = _offers->RefreshCost();
        // A negative cost from the data would credit gold through the spend.
        if (cost < 0) {
            Core::Log::Error(Sys::Format("Wrong daily offers refresh cost (cost={0})", cost));
            return false;
        }
        // The amount is compared while still signed. Negative costs have already left, so the cast
        // to unsigned keeps the value; a cost of 0 passes the gold test.
        if (!_wallet || Gold() < cost ||
            !_wallet->Spend(Common::Resources::ECurrency::Gold, static_cast<std::uint32_t>(cost), false,
                            Meta::Offers::RefreshLocation))
            return false;
    }
    _offers->PlayerRefreshOffers(cmd.Free);
    return true;
}

bool Root::OnSkipSpecialOffer(const SkipSpecialOfferCommand& cmd) { return _offers && _offers->OnSkipSpecialOffer(cmd.Offer); }

// The offers decide whether a reward is due and which one; the root only supplies the callback
// that applies it.
bool Root::OnGiveFortunesCalendarReward(const GiveFortunesCalendarRewardCommand& cmd)
{
    if (!_offers || !cmd.OfferData)
        return false;
    // Kept as a local and captured by reference, so the callback must run before this handler
    // returns.
    const std::string location = cmd.OfferData->Name();
    return _offers->GiveFortunesCalendarReward(
        cmd.OfferData, [this, &location](const std::shared_ptr<Common::Resources::BaseRewardData>& reward, std::int32_t id) {
            // ApplyReward gets a function that makes the event, not a finished event. It captures
            // the reward id by value, and the cast gives it the base event as its return type.
            ApplyReward(
                reward,
                [id] {
                    auto evt = Sys::MakeShared<ApplyFortunesCalendarRewardEvent>();
                    evt->RewardId = id;
                    return std::static_pointer_cast<ApplyRewardEvent>(evt);
                },
                location);
        });
}

// Here the rewards arrive as one batch, and the location comes from the offers, not from the
// command's data.
bool Root::OnClaimPackOfferReward(const ClaimPackOfferRewardCommand& cmd)
{
    if (!_offers || !cmd.Pack)
        return false;
    return _offers->ClaimPackOfferRewarderPack(
        cmd.Pack, cmd.Day,
        [this](std::span<const std::shared_ptr<Platform::Logic::Resources::Resource>> rewards, const std::string& location) {
            ApplyAllRewards(
                rewards, [] { return std::static_pointer_cast<ApplyRewardEvent>(Sys::MakeShared<ApplyByDaysOfferRewardEvent>()); },
                location);
        });
}

} // namespace Meta
