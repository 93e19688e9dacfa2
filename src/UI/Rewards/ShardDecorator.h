#pragma once
// The small shard icon of rewards, prices, drops and offers: one item's picture in a frame coloured
// by rarity, a generic token picture for shards of a kind, or an unknown-item picture. Cards and
// buildings carry their own background, so they go into the background slot; everything else into
// the single-icon slot. Exactly one of the two slots' parents shows after a set-up that shows a
// picture.

#include <memory>

#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "UI/Rewards/RewardsContext.h"

namespace Engine {
class Image;
class Sprite;
} // namespace Engine
namespace Platform::Logic::Resources {
class Resource;
}
namespace Platform::UI {
class RemoteTooltip;
}
namespace Common::Resources {
enum class ECurrency : std::int32_t;
enum class ERarity : std::int32_t;
} // namespace Common::Resources

namespace UI {

class BasePanelContext;
class EntitiesDatabase;

class ShardDecorator final : public Engine::Component, public IShardIcon {
    SYS_OBJECT(ShardDecorator)

public:
    using ResourcePtr = std::shared_ptr<Platform::Logic::Resources::Resource>;

    ShardDecorator() { SkipPerFrameCallbacks(); }

    // Shows one item's shards. A null resource does nothing; a decorator destroyed while the
    // item's visual loads stops after the load. A failed load still sets frame and tooltip.
    Sys::Task<> Setup(ResourcePtr resource, std::shared_ptr<const EntitiesDatabase> entities) override;
    // Both frames of a rarity; a rarity the database does not list leaves the frames as they are.
    void SetupRarity(const EntitiesDatabase* entities, Common::Resources::ERarity rarity);
    // Generic tokens of a currency kind, framed with the context's entities database; the tooltip
    // shows the reward tooltip's common-tokens body.
    void SetupCommonItem(Common::Resources::ECurrency kind, Common::Resources::ERarity rarity,
                         BasePanelContext* context) override;
    void SetUnknownState(const EntitiesDatabase* entities, Common::Resources::ERarity rarity);
    void SetUnknownState(const EntitiesDatabase& entities, Common::Resources::ERarity rarity) override
    {
        SetUnknownState(&entities, rarity);
    }
    // The item's name and level-0 description as the tooltip's plain texts.
    void InitTooltip(const ResourcePtr& resource);

    Engine::Ref<Engine::Image> _iconRarity;
    Engine::Ref<Engine::Image> _iconRarity2;
    Engine::Ref<Engine::Image> _iconWithBackground;
    Engine::Ref<Engine::Image> _singleIcon;
    std::shared_ptr<Engine::Sprite> _unknownSprite;
    std::shared_ptr<Engine::Sprite> _commonCardSprite, _commonPotionSprite, _commonRelicSprite, _commonBuildSprite,
        _commonEquipmentSprite, _commonDefaultSprite;
    Engine::Ref<Platform::UI::RemoteTooltip> _tooltipRemote;

private:
    static Sys::Task<> RunSetup(Engine::Ref<ShardDecorator> self, ResourcePtr resource,
                                std::shared_ptr<const EntitiesDatabase> entities);
    // Shows the background slot's parent or the single slot's, and hides the other.
    void ShowSlot(bool withBackground);
};

} // namespace UI
