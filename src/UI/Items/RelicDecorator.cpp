/*
 * Fills the small relic view from relic data and plays its shake and disappear tweens. Both Setup
 * overloads end in RunSetup, which waits for the visual to load and then writes glow, icon, texts,
 * tooltips and counter in one go. The _counter member decides whether a resumed call may still
 * write, since calls can overlap. RelicUpdater drives the same view from a live relic: it polls
 * the value, turns applied-item events into shakes and hands the view to the disappear effect when
 * it is destroyed.
 */
#include "UI/Items/RelicDecorator.h"

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tweens/Ease.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/Localization/Items/ItemVisuals.h"
#include "Platform/Localization/Items/LocalizationHelpers.h"
#include "Platform/UI/Base/CatalogScope.h"
#include "Platform/UI/RemoteTooltip/RemoteTooltip.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Items/CardDecorator.h"

namespace UI {

namespace Items = Platform::Localization::Items;
using Common::Resources::ERarity;

// ---- sources ----

RelicSource::RelicSource(const std::shared_ptr<Raid::Resources::Relic>& data, std::int32_t upgrade)
    : _entry(std::make_shared<Raid::PlayerRelicEntry>(data, upgrade))
{
}

// The entry takes the relic's data and upgrade as they are now, while the context is the live
// relic's own.
RelicSource::RelicSource(const Raid::Relic& relic)
    : _context(relic.Context()), _entry(std::make_shared<Raid::PlayerRelicEntry>(relic.Data(), relic.Upgrade()))
{
}

std::shared_ptr<Raid::Resources::RarityItem> RelicSource::Data() const
{
    return _entry ? _entry->Item : nullptr;
}

std::string RelicSource::Name() const
{
    return _entry && _entry->Item ? _entry->Item->Name() : std::string();
}

std::int32_t RelicSource::Upgrade() const
{
    return _entry ? _entry->Upgrade : 0;
}

// ---- ItemEffects ----

Engine::TweenPtr ItemEffects::CreateShake(Engine::Transform& target, const Items::ShakeEffectVisual& shakeEffect)
{
    Engine::TweenPtr shake =
        Engine::Tweens::ShakePosition(target, shakeEffect.ShakeEffectDuration, {shakeEffect.ShakeStrength, 0.0f, 0.0f},
                                      shakeEffect.ShakeVibrato, shakeEffect.ShakeRandomness, false, true);
    shake->SetLoops(shakeEffect.ShakeLoops, Engine::LoopType::Restart);
    return shake;
}

Engine::SequencePtr ItemEffects::CreateDisappearEffect(Engine::Transform& target,
                                                       const Items::ShakeEffectVisual& shakeEffect)
{
    // Appended steps run one after the other, so the scaling begins only when the shake has gone
    // through its loops.
    Engine::SequencePtr sequence = Engine::Tweens::NewSequence();
    sequence->Append(CreateShake(target, shakeEffect));
    sequence->Append(Engine::Tweens::Scale(target, shakeEffect.ScaleEndValue, shakeEffect.ScaleDuration));
    return sequence;
}

// ---- RelicDecorator ----

RelicDecorator::~RelicDecorator()
{
    KillEffects();
}

void RelicDecorator::KillEffects()
{
    if (_anim)
        _anim->Kill(false);
    if (_disappear)
        _disappear->Kill(false);
    // Cleared handles make a second call harmless, which matters because OnDestroy and the
    // destructor both come here.
    _anim = nullptr;
    _disappear = nullptr;
}

void RelicDecorator::OnDestroy()
{
    KillEffects();
    ItemDecorator<RelicDecorator>::OnDestroy();
}

Engine::Transform* RelicDecorator::Center() const
{
    const Engine::Image* icon = Item.get();
    return icon ? icon->transform() : nullptr;
}

std::shared_ptr<Items::RelicVisual> RelicDecorator::Visual() const
{
    // Null until data is set and its asset has loaded, so callers must check the result.
    return _asset && _asset->Asset() && _data ? Items::RaidVisualExtensions::GetVisual(_data.get()) : nullptr;
}

Sys::Task<bool> RelicDecorator::Setup(std::shared_ptr<const EntitiesDatabase> entities,
                                      std::shared_ptr<Raid::Relic> relic)
{
    // Stored before the load starts, because RunSetup reads the relic's context from this member
    // when it fills the description.
    Relic = relic;
    if (!relic)
        return Setup(nullptr, 0, 0, std::move(entities), nullptr);
    return Setup(relic->Data(), relic->Upgrade(), relic->Value(), std::move(entities), nullptr);
}

Sys::Task<bool> RelicDecorator::Setup(std::shared_ptr<Raid::Resources::Relic> data, std::int32_t upgrade,
                                      std::int32_t value, std::shared_ptr<const EntitiesDatabase> entities,
                                      std::shared_ptr<IItem> source)
{
    // Each call takes its own number. If calls 1 and 2 overlap, call 1 finds 2 or 0 in the
    // counter, whichever finishes first, and returns false; call 2 swaps its 2 for 0 and is
    // applied.
    const int generation = ++_counter;
    return RunSetup(Engine::Ref<RelicDecorator>(this), std::move(data), upgrade, value, std::move(entities),
                    std::move(source), generation);
}

Sys::Task<bool> RelicDecorator::RunSetup(Engine::Ref<RelicDecorator> self, std::shared_ptr<Raid::Resources::Relic> data,
                                         std::int32_t upgrade, std::int32_t value,
                                         std::shared_ptr<const EntitiesDatabase> entities,
                                         std::shared_ptr<IItem> source, int generation)
{
    // The data is copied here, not moved, because the rarity and the texts below still need it.
    Sys::Task<> load = self->SetData(data);
    co_await load;
    int expected = generation;
    // The view can be destroyed during the wait, so the reference is tested before the counter is
    // touched.
    if (!self || !self->_counter.compare_exchange_strong(expected, 0))
        co_return false;
    RelicDecorator& view = *self;
    view._source = std::move(source);
    view._upgrade = upgrade;
    // An empty table stands in when no database is given, so the colour lookups below need no null
    // checks.
    static const EntitiesDatabase none;
    const EntitiesDatabase& table = entities ? *entities : none;
    const ERarity rarity = data ? data->Rarity : ERarity::None;
    // Common relics glow in the Uncommon colour; the name and tooltip title further down keep the
    // colour of the real rarity.
    if (view._itemGlowBackground && view.itemGlowBackgroundImage)
        view.SetGlowColor(table.GetRarityColor(rarity == ERarity::Common ? ERarity::Uncommon : rarity));
    // Without a visual, as for an empty slot, this whole block is skipped and only the glow and
    // the counter are updated.
    if (const auto visual = view.Visual()) {
        const Engine::AssetCatalog* catalog = Platform::UI::CatalogScope::TryCurrent();
        if (Engine::Image* icon = view.Item.get(); icon && catalog && !visual->Sprite.empty()) {
            if (auto sprite = catalog->LoadBuiltin<Engine::Sprite>(visual->Sprite))
                icon->SetSprite(std::move(sprite));
        }
        Platform::Expressions::IContext* context = view.Relic ? view.Relic->Context().get() : nullptr;
        const std::string description = Items::LocalizationHelpers::GetDescription(visual, data, upgrade, context);
        if (Engine::Label* text = view.Description.get())
            text->SetText(description);
        const Sys::Color color = table.GetRarityColor(rarity);
        if (Engine::Label* name = view.Name.get()) {
            name->SetText(Items::LocalizationHelpers::GetName(visual, data, upgrade));
            name->SetColor(color);
        }
        const std::string title = Items::NameLocalized(visual->Name);
        // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5,
        // cut to 255. Channels must lie between 0 and 1 to fit.
        const auto bytes = [](float channel) { return static_cast<std::uint8_t>(channel * 255.0f + 0.5f); };
        if (Platform::UI::RemoteTooltip* tooltip = view.RemoteTooltip.get()) {
            if (Platform::UI::RemoteTooltipLocalized* texts = tooltip->Localized())
                texts->SetTooltipText(title, description);
            tooltip->SetTooltipTitleColor({bytes(color.r), bytes(color.g), bytes(color.b), bytes(color.a)});
        }
        // A second tooltip route: the component on the view's own object, whose trigger takes the
        // colour as floats and not as bytes.
        if (auto* own = view.GetComponent<Platform::UI::RemoteTooltipLocalized>()) {
            own->SetTooltipText(title, description);
            if (Platform::UI::Tooltips::TooltipTrigger* trigger = own->Tooltip())
                trigger->headerColor = color;
        }
    }
    // Comes after the load because SetValue asks Visual() whether the number may be shown; with no
    // visual it blanks the label.
    view.SetValue(value);
    co_return true;
}

Sys::Task<> RelicDecorator::SetData(std::shared_ptr<Raid::Resources::Relic> data)
{
    return Detail::BindItemData(Engine::Ref<RelicDecorator>(this), &RelicDecorator::_data, &RelicDecorator::_asset,
                                std::move(data));
}

void RelicDecorator::SetValue(std::int32_t value, bool)
{
    Engine::Label* text = Value.get();
    if (!text)
        return;
    const auto visual = Visual();
    // Zero and relics without ShowValue give an empty label, so 3 shows "3" and 0 shows nothing.
    text->SetText(visual && visual->ShowValue && value != 0 ? std::to_string(value) : std::string());
}

void RelicDecorator::Activate()
{
    // The running shake is stopped first, so that two tweens never move the same icon.
    if (_anim)
        _anim->Kill(false);
    _anim = nullptr;
    if (Engine::Transform* center = Center(); center && shakeEffect)
        _anim = ItemEffects::CreateShake(*center, *shakeEffect);
}

void RelicDecorator::Disappear(std::function<void()> disappearFunc)
{
    if (_anim)
        _anim->Kill(false);
    _anim = nullptr;
    SetValue(0);
    Engine::Transform* center = Center();
    // With nothing to animate, the callback runs before this method returns, so callers must be
    // ready for that.
    if (!center || !shakeEffect) {
        if (disappearFunc)
            disappearFunc();
        return;
    }
    if (_disappear)
        _disappear->Kill(false);
    _disappear = ItemEffects::CreateDisappearEffect(*center, *shakeEffect);
    _disappear->OnComplete([done = std::move(disappearFunc)] {
        if (done)
            done();
    });
}

void RelicDecorator::UpdateUpgrade(std::int32_t upgrade, bool)
{
    // Without data the maximum upgrade is passed as 0.
    Detail::ItemViewOps::UpdateLevelMark(Name.get(), _data ? _data->MaxUpgrade : 0, upgrade);
}

// ---- RelicUpdater ----

RelicUpdater::RelicUpdater(RelicDecorator& decorator, std::shared_ptr<Raid::Relic> relic, DisappearFunc disappearFunc)
    : _decorator(&decorator), _relic(std::move(relic)), _value(_relic ? _relic->Value() : 0),
      _disappearFunc(std::move(disappearFunc))
{
}

bool RelicUpdater::Update()
{
    // The label is touched only on a change: an updater built at 3 does nothing until the relic
    // reports, say, 4, and then sets it once. The initial value is left to Setup.
    if (_relic && _relic->Value() != _value) {
        _value = _relic->Value();
        if (RelicDecorator* view = _decorator.get())
            view->SetValue(_value, true);
    }
    // The updater never asks to be detached by itself.
    return true;
}

void RelicUpdater::OnEvent(const Tidewell::WorldEvent& evt)
{
    // The cast yields null for other kinds of event, which are ignored.
    if (dynamic_cast<const Raid::ItemAppliedEvent*>(&evt)) {
        if (RelicDecorator* view = _decorator.get())
            view->Activate();
    }
}

void RelicUpdater::Destroy()
{
    // The updater may go before the effect ends: the callback holds what it needs.
    const Engine::Ref<RelicDecorator> view = std::exchange(_decorator, nullptr);
    // The exchange has already emptied _decorator, so a repeated Destroy stops here and later
    // updates or events no longer reach the view.
    if (!view)
        return;
    // The view is tested again when the effect ends, as it may have been destroyed while the tween
    // ran.
    view->Disappear([view, done = _disappearFunc] {
        if (done && view)
            done(*view);
    });
}

} // namespace UI

SYS_DEFINE_TYPE(UI::RelicDecorator, "UI.RelicDecorator")
{
    t.Base<Engine::Component>().Module("UI");
}
