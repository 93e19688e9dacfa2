/*
 * Fills and animates the large relic card. Setup makes the card transparent, RunSetup waits for
 * the visual, writes the texts and icon, and then shows the card again. Glow and zoom each have
 * their own tween handle, so one can be restarted without disturbing the other. The selection flag
 * is shared: highlighting sets it, removing the highlight clears it and a click flips it.
 */
#include "UI/Items/RelicDecoratorFull.h"

#include <limits>

#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tweens/Ease.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/Localization/Items/ItemVisuals.h"
#include "Platform/Localization/Items/LocalizationHelpers.h"
#include "Platform/UI/Base/CatalogScope.h"
#include "Platform/UI/Effects/ViewEffects.h"
#include "Platform/UI/RemoteTooltip/TooltipTrigger.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Items/CardDecorator.h"
#include "UI/Items/RelicDecorator.h"

namespace UI {

namespace Items = Platform::Localization::Items;
using Raid::Resources::ERelicFlag;

RelicDecoratorFull::~RelicDecoratorFull()
{
    KillTweens();
}

void RelicDecoratorFull::KillTweens()
{
    // Iterates over the addresses of the members, so that the handles themselves are reset and a
    // second call from the destructor finds nothing to kill.
    for (Engine::TweenPtr* tween : {&_anim, &_animsZoom}) {
        if (*tween)
            (*tween)->Kill(false);
        *tween = nullptr;
    }
}

void RelicDecoratorFull::Awake()
{
    // Recorded once, before any zoom has changed it, as the scale that ToggleZoom(false) returns
    // to. Reading it later could pick up a half-zoomed size.
    if (const Engine::Image* icon = Icon.get())
        _iconScaleOrg = icon->transform()->localScale();
}

void RelicDecoratorFull::OnDestroy()
{
    KillTweens();
}

Engine::SceneObject* RelicDecoratorFull::ViewObject() const
{
    // Callers may hold the interface longer than the view lives, so a destroyed view answers with
    // null.
    return IsDestroyed() ? nullptr : sceneObject();
}

Engine::Transform* RelicDecoratorFull::ViewTransform() const
{
    return IsDestroyed() ? nullptr : transform();
}

std::shared_ptr<Items::RelicVisual> RelicDecoratorFull::Visual() const
{
    return _asset && _asset->Asset() && _data ? Items::RaidVisualExtensions::GetVisual(_data.get()) : nullptr;
}

Sys::Task<> RelicDecoratorFull::SetData(std::shared_ptr<Raid::Resources::Relic> data)
{
    using Full = RelicDecoratorFull;
    return Detail::BindItemData(Engine::Ref<Full>(this), &Full::_data, &Full::_asset, std::move(data));
}

Sys::Task<> RelicDecoratorFull::Setup(std::shared_ptr<const EntitiesDatabase> entities, std::shared_ptr<IRelic> source,
                                      std::shared_ptr<const CardFlowSounds> soundsFlow)
{
    // Sounds and source are stored before the load, so Touch and Source() already use the new ones
    // while it runs.
    _soundFlow = std::move(soundsFlow);
    _source = std::move(source);
    // Hides the card while it is being filled; RunSetup restores the alpha as its last step, which
    // a faulted load does not reach.
    if (Engine::CanvasGroup* group = _fadeGroup.get())
        group->SetAlpha(0.0f);
    return RunSetup(Engine::Ref<RelicDecoratorFull>(this), std::move(entities));
}

Sys::Task<> RelicDecoratorFull::RunSetup(Engine::Ref<RelicDecoratorFull> self,
                                         std::shared_ptr<const EntitiesDatabase> entities)
{
    // IRelic and IItem are unrelated interfaces, so this casts across the object. A null source,
    // or one that is no IItem, leads to null data and upgrade 0.
    const auto* item = dynamic_cast<const IItem*>(self->_source.get());
    auto data = item ? std::dynamic_pointer_cast<Raid::Resources::Relic>(item->Data()) : nullptr;
    const std::int32_t upgrade = item ? item->Upgrade() : 0;
    // Taken before the wait, together with data and upgrade, so all three come from one source
    // even if _source is replaced meanwhile.
    const auto context = self->_source ? self->_source->Context() : nullptr;
    Sys::Task<> load = self->SetData(data);
    co_await load;
    // The view may have been destroyed during the load.
    if (!self)
        co_return;
    RelicDecoratorFull& view = *self;
    static const EntitiesDatabase none;
    const EntitiesDatabase& table = entities ? *entities : none;
    Engine::Label* name = view.Name.get();
    if (data && name) {
        // Relics whose flags equal exactly one of these two values are coloured by upgrade level;
        // others go by rarity, and keep the current colour if the table has no entry for it.
        if (data->Flags == ERelicFlag::DungeonBuff || data->Flags == ERelicFlag::DungeonDebuff)
            name->SetColor(table.GetRarityColoByUpgrade(upgrade));
        else if (const auto* info = table.GetRelicRarityInfo(data->Rarity))
            name->SetColor(info->TextColor);
    }
    if (const auto visual = view.Visual()) {
        const Engine::AssetCatalog* catalog = Platform::UI::CatalogScope::TryCurrent();
        if (Engine::Image* icon = view.Icon.get(); icon && catalog && !visual->Sprite.empty()) {
            if (auto sprite = catalog->LoadBuiltin<Engine::Sprite>(visual->Sprite))
                icon->SetSprite(std::move(sprite));
        }
        if (name)
            name->SetText(Items::LocalizationHelpers::GetName(visual, data, upgrade));
        if (Engine::Label* description = view.Description.get())
            description->SetText(Items::LocalizationHelpers::GetDescription(visual, data, upgrade, context.get()));
        if (Engine::Label* flavor = view.Flavor.get(); flavor && visual->Flavor)
            flavor->SetText(visual->Flavor->ToString());
    } else if (data && name) {
        // With data but no visual, the card falls back to the name held by the data itself.
        name->SetText(data->Name());
    }
    if (Engine::CanvasGroup* group = view._fadeGroup.get())
        group->SetAlpha(1.0f);
}

void RelicDecoratorFull::SetFade(float alpha)
{
    // Works on Foreground, not on _fadeGroup, so a caller's fade and the hiding during setup do
    // not overwrite each other.
    if (Engine::CanvasGroup* group = Foreground.get())
        group->SetAlpha(alpha);
}

void RelicDecoratorFull::ToggleHighlight(bool active, bool, bool, float)
{
    if (active)
        EnableHighlight(_highlightColor);
    else
        DisableHighlight();
}

Engine::TweenPtr Detail::PulseShadowGlow(GlowShadow& shadow, Sys::Color color, const Engine::Component& link)
{
    // Only exact opaque black means "keep the current colour"; black with alpha 0.5 counts as a
    // real colour and is made opaque below.
    if (color.r == 0.0f && color.g == 0.0f && color.b == 0.0f && color.a == 1.0f)
        color = shadow.color;
    // FadeShadowGlow leaves the shadow's alpha at 0, so reusing its colour without this would tint
    // towards an invisible glow.
    color.a = 1.0f;
    // The tweens outlive this call, so their callbacks hold a checked reference and not the raw
    // shadow.
    const Engine::Ref<GlowShadow> held = &shadow;
    Engine::TweenPtr tint = Engine::Tweens::To(
        [held] { return held ? held->color : Sys::Color{}; },
        [held](const Sys::Color& value) {
            if (held)
                held->color = value;
        },
        color, 0.2f);
    tint->SetEase(Engine::Ease::InSine);
    Engine::TweenPtr pulse = Engine::Tweens::Virtual(0.3f, 0.6f, 1.0f, [held](float spread) {
        if (held)
            held->spread = spread;
    });
    // Yoyo runs the spread from 0.3 to 0.6 and back. With this loop count the pulse practically
    // never ends, so a step appended after it would not be reached.
    pulse->SetEase(Engine::Ease::InOutQuart).SetLoops(std::numeric_limits<int>::max(), Engine::LoopType::Yoyo);
    Engine::SequencePtr sequence = Engine::Tweens::NewSequence();
    sequence->Append(tint);
    sequence->Append(pulse);
    sequence->SetLink(link);
    return sequence;
}

Engine::TweenPtr Detail::FadeShadowGlow(GlowShadow& shadow, const Engine::Component& link)
{
    // Only alpha changes; the red, green and blue stay in the shadow, where a later pulse can pick
    // them up.
    Sys::Color clear = shadow.color;
    clear.a = 0.0f;
    const Engine::Ref<GlowShadow> held = &shadow;
    Engine::TweenPtr fade = Engine::Tweens::To(
        [held] { return held ? held->color : Sys::Color{}; },
        [held](const Sys::Color& value) {
            if (held)
                held->color = value;
        },
        clear, 0.2f);
    fade->SetEase(Engine::Ease::OutSine).SetLink(link);
    return fade;
}

void RelicDecoratorFull::EnableHighlight(Sys::Color color)
{
    GlowShadow* shadow = Shadow.get();
    if (!shadow)
        return;
    // The old glow tween must go first, or two tweens would write the shadow's colour at the same
    // time.
    if (_anim)
        _anim->Kill(false);
    _anim = Detail::PulseShadowGlow(*shadow, color, *this);
    _selected = true;
}

void RelicDecoratorFull::DisableHighlight()
{
    GlowShadow* shadow = Shadow.get();
    if (!shadow)
        return;
    if (_anim)
        _anim->Kill(false);
    _anim = Detail::FadeShadowGlow(*shadow, *this);
    // A card that loses its highlight also closes its tooltip.
    ForceCloseTooltip();
    _selected = false;
}

void RelicDecoratorFull::ForceCloseTooltip()
{
    if (auto* trigger = GetComponent<Platform::UI::Tooltips::TooltipTrigger>())
        trigger->ForceHideTooltip();
}

void RelicDecoratorFull::PlayFlowSound(const Platform::Utils::EventReference CardFlowSounds::*sound) const
{
    // The sound is chosen by a pointer to member, so this one null check covers every flow sound;
    // without a set the card is silent.
    if (_soundFlow)
        PlaySound((*_soundFlow).*sound);
}

void RelicDecoratorFull::Touch(bool soft)
{
    PlayFlowSound(soft ? &CardFlowSounds::Select : &CardFlowSounds::Pickup);
}

void RelicDecoratorFull::Untouch()
{
    PlayFlowSound(&CardFlowSounds::Place);
}

void RelicDecoratorFull::ToggleZoom(bool active)
{
    if (_animsZoom)
        _animsZoom->Kill(false);
    _animsZoom = nullptr;
    Engine::Image* icon = Icon.get();
    if (!icon)
        return;
    // Both targets are absolute scales, so toggling in the middle of a zoom still ends at 1.15 or
    // at the recorded scale, and repeated zooms do not add up.
    _animsZoom = Engine::Tweens::Scale(*icon->transform(), active ? Sys::Vector3{1.15f, 1.15f, 1.0f} : _iconScaleOrg,
                                       ZoomIconTime);
    _animsZoom->SetEase(Engine::Ease::OutCubic).SetLink(*this);
}

void RelicDecoratorFull::Dissolve(float duration, std::function<void()> onFinish)
{
    Platform::UI::UIDissolver* dissolver = _uiDissolver.get();
    if (!dissolver)
        return;
    // Stops the pulse, closes the tooltip and clears the selection before the card dissolves.
    DisableHighlight();
    dissolver->Dissolve(duration, std::move(onFinish));
    PlayFlowSound(&CardFlowSounds::Dissolve);
}

void RelicDecoratorFull::OnPointerClick(Engine::PointerEventData& data)
{
    // A frozen card neither raises the click event nor changes its selection.
    if (_isFrozen)
        return;
    Handle(OnPointerClickEvt, &data);
    // The flip comes after the event, so on the first click of an unselected card the event is
    // raised while IsSelected() is still false. If a handler switches the highlight, the flip acts
    // on the value that leaves behind.
    _selected = !_selected;
}

} // namespace UI

SYS_DEFINE_TYPE(UI::RelicDecoratorFull, "UI.RelicDecoratorFull")
{
    t.Base<Engine::Component>().Module("UI");
}
