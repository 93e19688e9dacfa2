#pragma once
// The two bases of the game's item views. ItemEventProxy<T> hands the view's pointer events to
// handlers typed on the view itself; ItemDecorator<T> adds what every glowing item has: the glow
// highlight around the item and behind it, the zoom of the item picture, a blinking glow, the
// rarity background, and the swap of the level mark at the end of a name.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tweens/Tween.h"
#include "Platform/UI/Utils/PlatformFeedback.h"
#include "Platform/UI/Utils/TweenContainer.h"
#include "Shared/Base/Sys/Math/Color.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {
class Image;
class Label;
class Sprite;
} // namespace Engine

namespace UI {

// An ancestor of an item view that takes the events its views pass up by name.
class INamedEventReceiver {
public:
    virtual ~INamedEventReceiver() = default;
    // False when the receiver has no handler of that name.
    virtual bool ReceiveNamedEvent(const std::string& methodName, Engine::PointerEventData& data) = 0;
};

// The soft outline glow of an item (any outline with a size, a spread and a colour serves).
class GlowShadow final : public Engine::Component {
    SYS_OBJECT(GlowShadow)

public:
    GlowShadow() { SkipPerFrameCallbacks(); }
    float size = 25.0f;
    float spread = 0.0f;
    Sys::Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

// The glow's line material.
struct ShadowMaterial {
    bool enabled = false;
    Sys::Color lineColor{1.0f, 1.0f, 1.0f, 1.0f};
};

namespace Detail {
// The village tiles' configuration records (ItemTileConfigs.h).
struct TileColors;
template <class TC>
class ShadowConfigOf;
struct ShardsPanelConfig;
struct UpPanelConfig;

// What the typed bases share, compiled once.
struct ItemViewOps {
    static void SendUpwards(Engine::Component& view, const std::string& methodName, Engine::PointerEventData& data);
    static void PlaySound(const Engine::Component& view, const Platform::Utils::EventReference& sound);
    static std::optional<std::string> ReplaceUpgradeLevel(const std::string* input, const std::string& replacement);
    // An item that can be upgraded gets the numeral of `upgrade` as the last word of its name.
    static void UpdateLevelMark(Engine::Label* name, std::int32_t maxUpgrade, std::int32_t upgrade);
};
} // namespace Detail

template <class T>
class ItemEventProxy : public Engine::Component {
public:
    using PointerEventDataHandler = std::function<void(T& item, Engine::PointerEventData& e)>;

    // Plays once at the view's world position; an empty reference plays nothing.
    void PlaySound(const Platform::Utils::EventReference& sound) const { Detail::ItemViewOps::PlaySound(*this, sound); }

    // No handler: nothing. Otherwise the event goes no further and the handler gets this view.
    void Handle(const PointerEventDataHandler& handler, Engine::PointerEventData* eventData)
    {
        if (!handler)
            return;
        if (eventData)
            eventData->Use();
        handler(static_cast<T&>(*this), *eventData);
    }
    // Without a handler the event is passed up, unused, to the ancestors that take it by name.
    void HandleNamed(const PointerEventDataHandler& handler, const std::string& methodName,
                     Engine::PointerEventData& eventData)
    {
        if (handler)
            Handle(handler, &eventData);
        else
            Detail::ItemViewOps::SendUpwards(*this, methodName, eventData);
    }

protected:
    ItemEventProxy() = default;
};

namespace Detail {
// The glowing view's parts and state, and the work on them, compiled once for every view type.
class ItemDecoratorParts {
public:
    static constexpr float HighlightFadeTime = 0.35f;
    static constexpr float ZoomImageTime = 0.75f;
    static constexpr float GlowSizeActive = 50.0f;
    static constexpr float GlowSizeIdle = 25.0f;

    ItemDecoratorParts();
    virtual ~ItemDecoratorParts();

    GlowShadow* ItemGlowBackground() const noexcept { return _itemGlowBackground.get(); }
    bool GlowActive() const noexcept { return _glowActive; }
    void HighlightBlink(int count);
    void StopBlink();
    void SetupRarityBgr(std::shared_ptr<Engine::Sprite> rarityBgr);
    // The glow takes the colour (stored, and the shadow's); the glow image goes transparent at once.
    void SetGlowColor(const Sys::Color& color);

    // Parts of the view template.
    Engine::Ref<GlowShadow> _itemGlowBackground;
    ShadowMaterial shadowMaterial;
    Engine::Ref<Engine::Image> itemGlowBackgroundImage;
    Engine::Ref<Engine::Image> itemImage;
    Engine::Ref<Engine::Image> _itemBgr;
    Sys::Color _backGlowColor{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    void HighlightOn(bool active, bool activeGlowAnimation, bool enoughEnergy, float highlightPower);
    void ZoomOn(bool active);
    void KillHighlight() { _animsHighlight.Kill(); }
    // The view whose lifetime the tweens follow.
    virtual Engine::Component& LinkedView() = 0;

    bool _glowActive = false;
    Platform::Utils::TweenContainer _animsHighlight;
    Engine::TweenPtr _animsZoom;
    Engine::SequencePtr _highlightBlink;
    Sys::Vector3 _itemScaleOrg = Sys::Vector3::one;
};
} // namespace Detail

template <class T>
class ItemDecorator : public ItemEventProxy<T>, public Detail::ItemDecoratorParts {
public:
    // What the village's research-building tiles embed (ItemTileConfigs.h).
    using Colors = Detail::TileColors;
    template <class TC>
    using ShadowConfig = Detail::ShadowConfigOf<TC>;
    using ShardsPanelConfig = Detail::ShardsPanelConfig;
    using UpPanelConfig = Detail::UpPanelConfig;

    virtual void ToggleHighlight(bool active, bool activeGlowAnimation, bool enoughEnergy, float highlightPower)
    {
        HighlightOn(active, activeGlowAnimation, enoughEnergy, highlightPower);
    }
    virtual void ToggleZoom(bool active) { ZoomOn(active); }

    // The last word of the name replaced; none for a missing or empty input.
    static std::optional<std::string> ReplaceUpgradeLevel(const std::string* input, const std::string& replacement)
    {
        return Detail::ItemViewOps::ReplaceUpgradeLevel(input, replacement);
    }

protected:
    ItemDecorator() = default;
    void OnDestroy() override { KillHighlight(); }
    Engine::Component& LinkedView() override { return *this; }
};

// A glowing view whose five pointer events go to handlers typed on the view, unless it is frozen.
template <class T>
class ForwardingItemDecorator : public ItemDecorator<T>,
                                public Engine::IPointerClickHandler,
                                public Engine::IPointerDownHandler,
                                public Engine::IPointerUpHandler,
                                public Engine::IPointerEnterHandler,
                                public Engine::IPointerExitHandler {
public:
    using Handler = typename ItemEventProxy<T>::PointerEventDataHandler;

    void OnPointerClick(Engine::PointerEventData& data) override { Forward(OnPointerClickEvt, data); }
    void OnPointerDown(Engine::PointerEventData& data) override { Forward(OnPointerDownEvt, data); }
    void OnPointerUp(Engine::PointerEventData& data) override { Forward(OnPointerUpEvt, data); }
    void OnPointerEnter(Engine::PointerEventData& data) override { Forward(OnPointerEnterEvt, data); }
    void OnPointerExit(Engine::PointerEventData& data) override { Forward(OnPointerExitEvt, data); }

    Handler OnPointerClickEvt, OnPointerDownEvt, OnPointerUpEvt, OnPointerEnterEvt, OnPointerExitEvt;

protected:
    ForwardingItemDecorator() = default;
    virtual bool EventsFrozen() const noexcept { return false; }

private:
    void Forward(const Handler& handler, Engine::PointerEventData& data)
    {
        if (!EventsFrozen())
            this->Handle(handler, &data);
    }
};

} // namespace UI
