#pragma once
// A relic-buff choice offered by a village character (the won-battle choice, the enchantment
// selector): a reward tile with the relic's icon and level, the character's icon with reputation
// progress and a lock overlay, usable wherever an item view is expected.

#include <functional>
#include <memory>

#include "Raid/Logic/Loot/LootResults.h"
#include "Shared/Base/Sys/Math/Color.h"
#include "UI/Items/ItemSources.h"
#include "UI/Rewards/RewardDecorator.h"

namespace Engine {
class CanvasGroup;
class SceneObject;
} // namespace Engine
namespace Common::Resources {
class VillageCharacter;
}
namespace Platform::UI {
class UIDissolver;
}

namespace UI {

class IRelic;
struct CardFlowSounds;

// A village character's icon with its reputation progress (the village's character icon is one).
class IVillageCharacterIcon {
public:
    virtual ~IVillageCharacterIcon() = default;
    virtual void Setup(std::shared_ptr<Common::Resources::VillageCharacter> character, float reputation) = 0;
};

class CharacterRelicDecorator final : public RewardDecorator, public IItemDecorator, public IEngineObject {
    SYS_OBJECT(CharacterRelicDecorator)

public:
    // A relic-buff tile of the loot relic, index -1, amount 1.
    Sys::Task<> Setup(std::shared_ptr<const EntitiesDatabase> entities, std::shared_ptr<IRelic> source,
                      std::shared_ptr<Raid::LootRelic> relic, std::shared_ptr<const CardFlowSounds> soundsFlow);
    using RewardDecorator::Setup;
    // Hidden until filled: the relic's level on the counter, the caption in the colour of that
    // level, and the character's icon when the relic names one.
    Sys::Task<> Setup(std::shared_ptr<Reward> reward, std::int32_t index, std::shared_ptr<RelicEntry> item,
                      std::int32_t amount, std::shared_ptr<const EntitiesDatabase> entities, std::string format) override;

    bool IsLocked() const;
    // The lock overlay, and clicks blocked.
    void SetBlock();
    const std::shared_ptr<IRelic>& Source() const noexcept { return _source; }

    // IItemDecorator
    Engine::RectTransform* LayoutRect() const override;
    void Touch(bool soft) override;
    void Untouch() override;
    void ToggleZoom(bool) override {}
    void ToggleHighlight(bool active, bool activeGlowAnimation, bool enoughEnergy, float highlightPower) override;
    void ToggleVariablesHint(bool) override {}
    void ToggleAvailability(bool, bool, bool) override {}
    void ToggleFreeze(bool isFrozen) override { BlockClick = isFrozen; }
    void Dissolve(float duration, std::function<void()> onFinish) override;

    // IEngineObject
    Engine::SceneObject* ViewObject() const override;
    Engine::Transform* ViewTransform() const override;

    // Parts of the view template.
    Engine::Ref<Engine::SceneObject> _lockRoot;
    // The character's icon (an IVillageCharacterIcon).
    Engine::Ref<Engine::Component> _villageCharacterIcon;
    Engine::Ref<Platform::UI::UIDissolver> _uiDissolver;
    Sys::Color _highlightColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Ref<Engine::CanvasGroup> _rootGroup;

    std::shared_ptr<Raid::LootRelic> LootRelic;

private:
    static Sys::Task<> RunSetup(Engine::Ref<CharacterRelicDecorator> self, Sys::Task<> baseSetup,
                                std::shared_ptr<RelicEntry> item, std::shared_ptr<const EntitiesDatabase> entities);
    void PlayFlowSound(const Platform::Utils::EventReference CardFlowSounds::*sound) const;

    std::shared_ptr<IRelic> _source;
    std::shared_ptr<const CardFlowSounds> _soundFlow;
};

} // namespace UI
