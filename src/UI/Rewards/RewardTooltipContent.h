#pragma once
// The one tooltip body of every reward icon of the meta screens: a currency, an item's shards, a
// research item, a chest, a customization item, distributed shards, common shards of a rarity, a
// mystery reward or a premium-pass reward. It empties itself and fills anew at each opening;
// some kinds first load a visual record, so a fill is a task.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"
#include "Platform/Localization/LString.h"
#include "Platform/UI/Addressables/AssetHolders.h"
#include "Shared/Base/Sys/Math/Color.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "UI/Rewards/RewardsContext.h"

namespace Engine {
class Button;
class CloneContext;
class Image;
class Label;
class LayoutElement;
class SceneObject;
class Sprite;
} // namespace Engine
namespace Platform::Logic::Resources {
class Resource;
}
namespace Platform::UI::Tooltips {
class TooltipTrigger;
}
namespace Meta::Resources {
class ChestRewardData;
}

namespace UI {

class RewardsContext;

// One coloured tag chip of the tooltip body.
class RewardTagDecorator final : public Engine::Component {
    SYS_OBJECT(RewardTagDecorator)

public:
    RewardTagDecorator() { SkipPerFrameCallbacks(); }
    // Shows the chip with the text in its colour on the background colour.
    void SetText(const std::string& text, const Sys::Color& textColor, const Sys::Color& backgroundColor);

    Engine::Ref<Engine::Label> Text;
    Engine::Ref<Engine::Image> Background;

protected:
    void OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context) override;
};

// What the premium-pass track shows of one premium reward.
struct PremiumRewardViewInfo {
    std::shared_ptr<Engine::Sprite> RewardIcon;
    std::shared_ptr<Engine::Sprite> OfferAdditionalIcon;
    Platform::Localization::LKeyPtr TooltipName;
    Platform::Localization::LKeyPtr TooltipDescription;
};

class RewardTooltipContent final : public Engine::Component {
    SYS_OBJECT(RewardTooltipContent)

public:
    using ResourcePtr = std::shared_ptr<Platform::Logic::Resources::Resource>;
    using TooltipTrigger = Platform::UI::Tooltips::TooltipTrigger;

    static inline const Platform::Localization::LKeyPtr BuildingTokenDescription =
        Platform::Localization::LKey::FromPlaceholder(
            "Upgrade buildings to get access to higher level upgrades for cards, potions, artifacts and equipment.");
    static inline const Sys::Color White{1.0f, 1.0f, 1.0f, 1.0f};

    RewardTooltipContent() { SkipPerFrameCallbacks(); }

    // Bind a trigger to a reward: each opening of its tooltip fills the body found on the
    // tooltip's root (a warning when there is none).
    static void PrepareTooltipCurrency(TooltipTrigger& trigger, RewardsContext* context,
                                       Common::Resources::CurrencyEntry currency);
    static void PrepareTooltipResource(TooltipTrigger& trigger, RewardsContext* context, ResourcePtr reward,
                                       bool isMystery);
    static void PrepareTooltipCommonTokens(TooltipTrigger& trigger, RewardsContext* context,
                                           Common::Resources::ECurrency currency, Common::Resources::ERarity rarity);
    static void PrepareTooltipPremiumReward(TooltipTrigger& trigger, RewardsContext* context, PremiumRewardViewInfo info);

    // Each ends when the body is filled; a failed fill faults it and leaves the loading mark.
    Sys::Task<> SetupCurrency(RewardsContext* context, Common::Resources::CurrencyEntry currency);
    Sys::Task<> SetupResource(RewardsContext* context, ResourcePtr reward, bool isMystery);
    Sys::Task<> SetupCommonTokensReward(RewardsContext* context, Common::Resources::ECurrency currency,
                                        Common::Resources::ERarity rarity);
    Sys::Task<> SetupPremiumReward(RewardsContext* context, PremiumRewardViewInfo info);

    // The item view the last set-up made, or null.
    Engine::SceneObject* ItemView() const { return _itemView.get(); }
    // "<rarity> <tokens word>".
    static std::string GetRarityTokenName(Common::Resources::ERarity rarity);

    // Parts of the tooltip template.
    Engine::Ref<Engine::Image> TooltipBackground;
    Engine::Ref<Engine::Image> Icon;
    Engine::Ref<Engine::Image> AdditionalIcon;
    // The shard icon (an IShardIcon).
    Engine::Ref<Engine::Component> ShardDecorator;
    Engine::Ref<Engine::Label> Name;
    std::vector<Engine::Ref<RewardTagDecorator>> Tags;
    Engine::Ref<Engine::SceneObject> Divider;
    Engine::Ref<Engine::LayoutElement> MainLayout;
    float SimpleWidth = 0.0f;
    float ChestWidth = 0.0f;
    Engine::Ref<Engine::Label> Description;
    Engine::Ref<Engine::SceneObject> ItemSpawnRoot;
    Engine::Ref<Engine::SceneObject> ItemRoot;
    Engine::Ref<Engine::SceneObject> SimpleRoot;
    Engine::Ref<Engine::SceneObject> Loading;
    Sys::Color SimpleTagColor{1.0f, 1.0f, 1.0f, 1.0f};
    Sys::Color TokensTagColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<Engine::Sprite> MysteryCardSprite;
    std::shared_ptr<Engine::Sprite> MysteryRelicSprite;
    std::shared_ptr<Engine::Sprite> MysteryPotionSprite;
    std::shared_ptr<Engine::Sprite> MysteryRewardSprite;
    Engine::Ref<Engine::SceneObject> FrameBackIcon;
    Engine::Ref<Engine::Button> PreviewButton;

protected:
    void OnDestroy() override;
    void OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context) override;

private:
    using Self = Engine::Ref<RewardTooltipContent>;

    static void Prepare(TooltipTrigger& trigger, std::function<Sys::Task<>(RewardTooltipContent&)> setup);
    Sys::Task<> Run(RewardsContext* context, std::function<Sys::Task<>(Self)> fill);
    static Sys::Task<> RunSetup(Self self, std::function<Sys::Task<>(Self)> fill);
    void Empty();
    void ShowSimple();
    void SetTag(std::size_t index, const std::string& text, const Sys::Color& textColor, const Sys::Color& background);
    void ShowDescription(const std::string& text);
    void SetName(const std::string& text, const Sys::Color& color);
    void SetIcon(const std::shared_ptr<Engine::Sprite>& sprite);
    Sys::Color RarityColor(Common::Resources::ERarity rarity) const;
    IShardIcon* Shards() const;
    void ShowShards();

    static Sys::Task<> FillCurrencyEntry(Self self, Common::Resources::CurrencyEntry currency);
    void FillCurrency(const Common::Resources::CurrencyEntry& currency);
    static Sys::Task<> FillToken(Self self, ResourcePtr item);
    static Sys::Task<> FillResource(Self self, ResourcePtr reward, bool isMystery);
    static Sys::Task<> FillPurchasable(Self self, std::shared_ptr<Common::Resources::PurchasableItemData> item);
    static Sys::Task<> FillItem(Self self, ResourcePtr raidItem);
    static Sys::Task<> FillChest(Self self, std::shared_ptr<Meta::Resources::ChestRewardData> chest);
    void FillDistributedShards(const Common::Resources::DistributedShardsReward& shards);
    void FillCommonTokens(Common::Resources::ECurrency currency, Common::Resources::ERarity rarity);
    static Sys::Task<> FillCustomization(Self self, std::shared_ptr<Common::Resources::CustomizationItemData> item);
    void FillMystery(const ResourcePtr& reward);
    void FillPremium(const PremiumRewardViewInfo& info);

    RewardsContext* _context = nullptr;
    Engine::Ref<Engine::SceneObject> _itemView;
    Platform::Addressables::AssetHolder _asset;
};

} // namespace UI
