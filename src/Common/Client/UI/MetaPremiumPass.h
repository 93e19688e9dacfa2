#pragma once
// The meta world's premium pass as the settings panel reads it. The pass is held weakly: a world
// torn down under an open panel reads as a pass that is not on sale, never as a freed object.

#include <cstdint>
#include <memory>

#include "Common/Client/UI/SettingsPanel.h"

namespace Meta {
class PremiumPass;
}
namespace Platform::Logic::Resources {
class AssetReference;
}

namespace Common::Client::UI {

class MetaPremiumPassInfo final : public IPremiumPassInfo {
public:
    explicit MetaPremiumPassInfo(std::weak_ptr<const Meta::PremiumPass> pass) : _pass(std::move(pass)) {}

    bool IsActive() const override;
    bool IsPurchased() const override;
    bool IsInfinite() const override;
    std::int64_t TimeLeft() const override;
    // The offer data's `Asset`; one reference per data reference, so that loads through it share
    // its handle. Null when the data names no asset.
    Platform::Addressables::AssetReferencePtr OfferVisual() const override;

private:
    std::weak_ptr<const Meta::PremiumPass> _pass;
    mutable std::shared_ptr<const Platform::Logic::Resources::AssetReference> _visualData;
    mutable Platform::Addressables::AssetReferencePtr _visual;
};

} // namespace Common::Client::UI
