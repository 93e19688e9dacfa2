#pragma once
// The large relic card offered as a choice (battle rewards, relic panels, starting equipment):
// icon, name, description and flavour, a pulsing glow while highlighted, icon zoom, dissolve and a
// click that flips the selection.

#include <cstdint>
#include <functional>
#include <memory>

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Tweens/Tween.h"
#include "Platform/UI/Addressables/AssetReference.h"
#include "Shared/Base/Sys/Math/Color.h"
#include "Shared/Base/Sys/Math/Vector.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "UI/Items/ItemDecorator.h"
#include "UI/Items/ItemSources.h"

namespace Engine {
class CanvasGroup;
class Image;
class Label;
} // namespace Engine
namespace Platform::Localization::Items {
class RelicVisual;
}
namespace Platform::UI {
class UIDissolver;
}
namespace Raid::Resources {
class Relic;
}

namespace UI {

class EntitiesDatabase;
class IRelic;
struct CardFlowSounds;

namespace Detail {
// The selection glow of a view's shadow: a tint to the colour (opaque black keeps the shadow's
// own), then the spread pulsing for ever; tied to `link`.
Engine::TweenPtr PulseShadowGlow(GlowShadow& shadow, Sys::Color color, const Engine::Component& link);
// The glow fading out.
Engine::TweenPtr FadeShadowGlow(GlowShadow& shadow, const Engine::Component& link);
} // namespace Detail

class IRelicDecorator {
public:
    virtual ~IRelicDecorator() = default;
    virtual void SetFade(float alpha) = 0;
};

class RelicDecoratorFull final : public ItemEventProxy<RelicDecoratorFull>,
                                 public IItemDecorator,
                                 public IEngineObject,
                                 public IRelicDecorator,
                                 public Engine::IPointerClickHandler {
    SYS_OBJECT(RelicDecoratorFull)

public:
    static constexpr float ZoomIconTime = 0.75f;

    RelicDecoratorFull() { SkipPerFrameCallbacks(); }
    ~RelicDecoratorFull() override;

    // `source` is an IRelic that is also an IItem; a failed visual load faults the task.
    Sys::Task<> Setup(std::shared_ptr<const EntitiesDatabase> entities, std::shared_ptr<IRelic> source,
                      std::shared_ptr<const CardFlowSounds> soundsFlow);
    Sys::Task<> SetData(std::shared_ptr<Raid::Resources::Relic> data);

    const std::shared_ptr<Raid::Resources::Relic>& Data() const noexcept { return _data; }
    std::shared_ptr<Platform::Localization::Items::RelicVisual> Visual() const;
    const std::shared_ptr<IRelic>& Source() const noexcept { return _source; }
    bool IsSelected() const noexcept { return _selected; }

    void SetFade(float alpha) override;
    void EnableHighlight(Sys::Color color);
    void DisableHighlight();
    void ForceCloseTooltip();

    // IItemDecorator
    Engine::RectTransform* LayoutRect() const override { return rectTransform(); }
    void Touch(bool soft) override;
    void Untouch() override;
    void ToggleZoom(bool active) override;
    void ToggleHighlight(bool active, bool, bool, float) override;
    void ToggleVariablesHint(bool) override {}
    void ToggleAvailability(bool, bool, bool) override {}
    void ToggleFreeze(bool isFrozen) override { _isFrozen = isFrozen; }
    void Dissolve(float duration, std::function<void()> onFinish) override;
    // IEngineObject: none once the view is destroyed.
    Engine::SceneObject* ViewObject() const override;
    Engine::Transform* ViewTransform() const override;

    void OnPointerClick(Engine::PointerEventData& data) override;

    // Parts of the view template.
    Engine::Ref<Engine::Label> Name, Description, Flavor;
    Engine::Ref<Engine::Image> Icon;
    Engine::Ref<Engine::CanvasGroup> Foreground;
    Engine::Ref<GlowShadow> Shadow;
    Engine::Ref<Platform::UI::UIDissolver> _uiDissolver;
    Sys::Color _highlightColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Ref<Engine::CanvasGroup> _fadeGroup;

    PointerEventDataHandler OnPointerClickEvt;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static Sys::Task<> RunSetup(Engine::Ref<RelicDecoratorFull> self, std::shared_ptr<const EntitiesDatabase> entities);
    void PlayFlowSound(const Platform::Utils::EventReference CardFlowSounds::*sound) const;
    void KillTweens();

    Engine::TweenPtr _anim;
    Engine::TweenPtr _animsZoom;
    bool _selected = false;
    Sys::Vector3 _iconScaleOrg = Sys::Vector3::one;
    std::shared_ptr<const CardFlowSounds> _soundFlow;
    std::shared_ptr<IRelic> _source;
    bool _isFrozen = false;
    Platform::Addressables::AssetReferencePtr _asset;
    std::shared_ptr<Raid::Resources::Relic> _data;
};

} // namespace UI
