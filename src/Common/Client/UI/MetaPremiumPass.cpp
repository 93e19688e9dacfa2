/*
 * Answers the settings panel's questions about the premium pass by locking the weakly held pass
 * for the length of one call, so each query reads the live state. Once the pass is gone, the flags
 * read false, the time left reads 0 and there is no offer visual.
 */
#include "Common/Client/UI/MetaPremiumPass.h"

#include "Common/Logic/Rewards/ShopData.h"
#include "Meta/Logic/Offers/PremiumPass.h"
#include "Platform/Logic/Resources/AssetReference.h"
#include "Platform/UI/Addressables/AssetReference.h"

namespace Common::Client::UI {

bool MetaPremiumPassInfo::IsActive() const
{
    const auto pass = _pass.lock();
    return pass && pass->IsActive();
}

bool MetaPremiumPassInfo::IsPurchased() const
{
    const auto pass = _pass.lock();
    return pass && pass->IsPurchased();
}

bool MetaPremiumPassInfo::IsInfinite() const
{
    const auto pass = _pass.lock();
    return pass && pass->IsInfinite();
}

std::int64_t MetaPremiumPassInfo::TimeLeft() const
{
    const auto pass = _pass.lock();
    return pass ? pass->TimeLeft() : 0;
}

Platform::Addressables::AssetReferencePtr MetaPremiumPassInfo::OfferVisual() const
{
    const auto pass = _pass.lock();
    const auto& data = pass ? pass->ItemData() : nullptr;
    std::shared_ptr<const Platform::Logic::Resources::AssetReference> asset;
    if (data)
        asset = data->Asset;
    if (!asset || asset->IsKeyEmpty()) {
        _visualData.reset();
        _visual.reset();
        return nullptr;
    }
    // The data object is compared by pointer, not by key: the same object gets the cached
    // reference back, and a new object makes a new one even if its key text is equal.
    if (asset != _visualData) {
        _visualData = asset;
        _visual = Platform::Addressables::AssetReference::Make(Engine::AssetKey(asset->AssetKey()));
    }
    return _visual;
}

} // namespace Common::Client::UI
