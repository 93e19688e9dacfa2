// The root's handlers of the offers' commands.

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace Meta {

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
        if (!_wallet || Gold() < cost ||
            !_wallet->Spend(Common::Resources::ECurrency::Gold, static_cast<std::uint32_t>(cost), false,
                            Meta::Offers::RefreshLocation))
            return false;
    }
    _offers->PlayerRefreshOffers(cmd.Free);
    return true;
}

bool Root::OnSkipSpecialOffer(const SkipSpecialOfferCommand& cmd) { return _offers && _offers->OnSkipSpecialOffer(cmd.Offer); }

} // namespace Meta
