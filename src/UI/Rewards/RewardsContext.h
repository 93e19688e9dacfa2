#pragma once
// What the reward and profile views read of the meta scene's panel context: the player's look and
// nickname, the passes the rewards service knows, and the common entities table. The meta client
// implements it; tests give their own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/Logic/Rewards/Customization.h"
#include "Common/Logic/Rewards/ShopData.h"
#include "Engine/Assets/Asset.h"
#include "Platform/Localization/LString.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "UI/Panels/BasePanelContext.h"

namespace Engine {
class Sprite;
}

namespace UI {

class EntitiesDatabase;

// The passes of the meta world's rewards service, as the views ask about them; a pass the world
// does not have reads as not bought.
class IRewards {
public:
    virtual ~IRewards() = default;
    // The currency rewards a purchasable item gives for that amount.
    virtual std::vector<Common::Resources::CurrencyReward> GetRewards(
        const std::shared_ptr<Common::Resources::PurchasableItemData>& item, std::int32_t amount) const = 0;
    virtual bool IsPremiumPassPurchased() const = 0;
    virtual bool IsPremiumPassPurchasedAdvanced() const = 0;
    virtual bool IsHorrorPassPremiumPurchased() const = 0;
};

class RewardsContext : public BasePanelContext {
public:
    // Null when the scene has no rewards service.
    virtual const IRewards* Rewards() const = 0;
    virtual std::shared_ptr<const EntitiesDatabase> Entities() const = 0;
    virtual std::string Nickname() const = 0;
    virtual Common::Resources::CustomizationMap Customization() const = 0;
    virtual std::shared_ptr<const Common::Resources::CustomizationData> CustomizationData() const = 0;
};

// The shard icon as the reward views drive it (the shard decorator is one).
class IShardIcon {
public:
    virtual ~IShardIcon() = default;
    // The shards of one item (a raid item or a research item).
    virtual Sys::Task<> Setup(std::shared_ptr<Platform::Logic::Resources::Resource> item,
                              std::shared_ptr<const EntitiesDatabase> entities) = 0;
    // Shards of a kind and rarity rather than of one item.
    virtual void SetupCommonItem(Common::Resources::ECurrency currency, Common::Resources::ERarity rarity,
                                 BasePanelContext* context) = 0;
    virtual void SetUnknownState(const EntitiesDatabase& entities, Common::Resources::ERarity rarity) = 0;
};

// The new-card, new-relic and new-potion views of the results screens.
class INewItemView {
public:
    virtual ~INewItemView() = default;
    // Without an upgrade the unlock state and the upgrade come from the rewards service.
    virtual Sys::Task<> Setup(RewardsContext* context, std::shared_ptr<Platform::Logic::Resources::Resource> item,
                              std::optional<std::int32_t> upgrade) = 0;
};

// The visual record of a customization item (an avatar, frame, title or skin).
class BaseCustomizationVisual : public Engine::Asset {
    SYS_OBJECT(BaseCustomizationVisual)

public:
    using Asset::Asset;
    std::shared_ptr<Engine::Sprite> Icon;
    Platform::Localization::LKeyPtr Name;
};

// The visual record of a chest.
class ChestRewardVisual : public Engine::Asset {
    SYS_OBJECT(ChestRewardVisual)

public:
    using Asset::Asset;
    Platform::Localization::LKeyPtr Name;
    Platform::Localization::LKeyPtr Description;
    std::shared_ptr<Engine::Sprite> Icon;
};

} // namespace UI
