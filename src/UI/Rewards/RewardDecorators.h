#pragma once
// The reward tiles: one tile for any reward (an amount of a plain currency, an amount of an
// item's shards, or a chest), the panel that lists a set of currency rewards one tile each, and
// the tile of a customization item on the reward-level track. Each tile shows a loading mark in
// place of its content while its pictures load.

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Common/Logic/Rewards/Customization.h"
#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"
#include "Platform/UI/Addressables/AssetHolders.h"
#include "Shared/Base/Sys/Math/Vector.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "UI/Panels/CloseablePanels.h"

namespace Engine {
class CloneContext;
class Image;
class Label;
class RectTransform;
class SceneObject;
class Transform;
} // namespace Engine
namespace Platform::Localization::UI {
class LText;
}
namespace Platform::Logic::Resources {
class Resource;
}
namespace Platform::UI {
class RemoteTooltip;
}
namespace Meta::Resources {
class ChestRewardData;
}

namespace UI {

class EntitiesDatabase;
class RewardsContext;

class CommonRewardDecorator : public Engine::Component {
    SYS_OBJECT(CommonRewardDecorator)

public:
    // Where the amount label goes.
    struct AdditionalParams {
        bool ChangeCountPosition = false;
        Sys::Vector2 CountAnchorPosition{};
    };

    CommonRewardDecorator() { SkipPerFrameCallbacks(); }

    // A currency reward asset or a chest; anything else logs an error and shows the empty content.
    Sys::Task<> Setup(std::shared_ptr<Platform::Logic::Resources::Resource> reward, RewardsContext* context);
    // The smallest amount of the reward.
    Sys::Task<> SetCurrencyReward(const Common::Resources::CurrencyReward& reward, RewardsContext* context);
    Sys::Task<> SetCurrencyEntry(Common::Resources::CurrencyEntry ce, std::int32_t amount, RewardsContext* context);
    // The amount as a plain integer.
    Sys::Task<> SetChestReward(std::shared_ptr<Meta::Resources::ChestRewardData> chest, std::int32_t amount);
    void SetSimpleReward(const Common::Resources::CurrencyEntry& ce, std::int32_t amount, RewardsContext* context);
    Sys::Task<> SetTokenReward(Common::Resources::CurrencyEntry ce, std::int32_t amount, RewardsContext* context);
    void SetParams(const AdditionalParams& params);

    Engine::RectTransform* RectTransform() const { return _rectTransform.get(); }

    // Parts of the view template.
    Engine::Ref<Engine::SceneObject> _contentRoot;
    Engine::Ref<Engine::SceneObject> _loading;
    Engine::Ref<Engine::Image> _icon;
    // The shard icon (an IShardIcon).
    Engine::Ref<Engine::Component> _shardDecorator;
    Engine::Ref<Engine::Label> _name;
    Engine::Ref<Engine::Label> _count;
    Engine::Ref<Platform::UI::RemoteTooltip> _tooltip;
    AdditionalParams _defaultParams;
    AdditionalParams _shardsParams;
    Engine::Ref<Engine::RectTransform> _rectTransform;
    Engine::Ref<Engine::SceneObject> _x2Icon;

protected:
    void OnDestroy() override;
    void OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context) override;

private:
    using Self = Engine::Ref<CommonRewardDecorator>;
    void ShowContent(bool shown);
    void ShowShards(bool shards);
    static Sys::Task<> RunSetup(Self self, std::shared_ptr<Platform::Logic::Resources::Resource> reward,
                                RewardsContext* context);
    static Sys::Task<> RunCurrencyEntry(Self self, Common::Resources::CurrencyEntry ce, std::int32_t amount,
                                        RewardsContext* context);
    static Sys::Task<> RunChest(Self self, std::shared_ptr<Meta::Resources::ChestRewardData> chest, std::int32_t amount);
    static Sys::Task<> RunToken(Self self, Common::Resources::CurrencyEntry ce, std::int32_t amount,
                                RewardsContext* context);

    Platform::Addressables::AssetHolder _asset;
};

class YourRewardsPanel : public CloseablePanel {
    SYS_OBJECT(YourRewardsPanel)

public:
    YourRewardsPanel();

    // One tile per reward, in order, each filled before the next is made.
    Sys::Task<> Setup(std::vector<Common::Resources::CurrencyReward> rewards);

    Engine::Ref<Engine::Transform> _container;

protected:
    void OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context) override;

private:
    static Sys::Task<> RunSetup(Engine::Ref<YourRewardsPanel> self, std::vector<Common::Resources::CurrencyReward> rewards);
};

class CustomizationRewardDecorator : public Engine::Component {
    SYS_OBJECT(CustomizationRewardDecorator)

public:
    CustomizationRewardDecorator() { SkipPerFrameCallbacks(); }

    // An item of no known kind leaves the tile loading.
    Sys::Task<> Setup(std::shared_ptr<Common::Resources::CustomizationItemData> item,
                      const Common::Resources::CustomizationData& customization,
                      std::shared_ptr<const EntitiesDatabase> entities);

    // Parts of the view template.
    Engine::Ref<Engine::SceneObject> _content;
    Engine::Ref<Engine::SceneObject> _loading;
    Engine::Ref<Engine::SceneObject> _iconRoot;
    Engine::Ref<Engine::Image> _icon;
    Engine::Ref<Engine::Image> _rarity;
    Engine::Ref<Engine::SceneObject> _frameBackIcon;
    Engine::Ref<Engine::SceneObject> _titleRoot;
    Engine::Ref<Platform::Localization::UI::LText> _title;
    Engine::Ref<Platform::Localization::UI::LText> _typeName;

protected:
    void OnDestroy() override;
    void OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context) override;

private:
    static Sys::Task<> RunSetup(Engine::Ref<CustomizationRewardDecorator> self,
                                std::shared_ptr<Common::Resources::CustomizationItemData> item,
                                Common::Resources::ECustomizationType type,
                                std::shared_ptr<const EntitiesDatabase> entities);

    Platform::Addressables::AssetHolder _asset;
};

} // namespace UI
