/*
 * Binds a card to its tile and keeps the tile's texts, colours, frame, status badges and effects
 * in step with the card's source. The asynchronous Setup hides the tile, loads the card's data,
 * and then lets the synchronous Setup fill the widgets before the tile is shown again. Later
 * updates reuse the same small steps, which read the shared _source, _data and _cardVisual. Their
 * order matters, because ApplyVisual compares and rewrites text that UpdateDescription has put
 * into the label. Badges are separate objects that animate and destroy themselves, and the card
 * only keeps references to them by flag.
 */
#include "UI/Items/CardDecorator.h"

#include <algorithm>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tweens/Ease.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Effects/Effects.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/WidgetTweens.h"
#include "Platform/Localization/Items/ItemVisuals.h"
#include "Platform/Localization/Items/LocalizationHelpers.h"
#include "Platform/UI/Base/CatalogScope.h"
#include "Platform/UI/Base/ViewLifetime.h"
#include "Platform/UI/Effects/ViewEffects.h"
#include "Platform/UI/RemoteTooltip/RemoteTooltip.h"
#include "Platform/UI/Utils/EngineThread.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace UI {

namespace Items = Platform::Localization::Items;
using Common::Resources::ERarity;
using Items::LocalizationHelpers;

namespace {
// True when at least one bit is common to both. A value without bits therefore matches nothing,
// which is what lets UpdateFlags treat None as "no badges yet".
bool Shares(Raid::EBattleCardFlag a, Raid::EBattleCardFlag b) noexcept
{
    return (static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b)) != 0;
}
} // namespace

// ---- EntitiesDatabase, CardStatusFlow ----

Sys::Color EntitiesDatabase::GetRarityColor(ERarity rarity) const
{
    switch (rarity) {
    case ERarity::Common:
    case ERarity::Uncommon:
    case ERarity::Rare:
    case ERarity::Epic:
        // A rarity without an entry in the table ends at the same default colour as a rarity
        // outside these four.
        if (const auto found = RarityColors.find(rarity); found != RarityColors.end())
            return found->second;
        return DefaultColor;
    default:
        return DefaultColor;
    }
}

std::shared_ptr<Engine::Sprite> EntitiesDatabase::GetCardTypeSprite(Raid::Resources::ECardType type) const
{
    const auto found = CardTypeSprites.find(type);
    return found == CardTypeSprites.end() ? nullptr : found->second;
}

Sys::Color EntitiesDatabase::GetRarityColoByUpgrade(std::int32_t upgrade) const
{
    static const ERarity byUpgrade[] = {ERarity::Common, ERarity::Uncommon, ERarity::Rare, ERarity::Epic};
    // Upgrades 0 to 3 stand for Common to Epic, so 2 gives the Rare colour, while -1 or 4 gives
    // the default.
    return upgrade >= 0 && upgrade < 4 ? GetRarityColor(byUpgrade[upgrade]) : DefaultColor;
}

const EntitiesDatabase::RelicRarityInfo* EntitiesDatabase::GetRelicRarityInfo(ERarity rarity) const
{
    const auto found = std::find_if(RelicRarities.begin(), RelicRarities.end(),
                                    [rarity](const RelicRarityInfo& info) { return info.Rarity == rarity; });
    // The pointer leads into the list itself, so it must not be kept across a change of that list.
    // Null means that the rarity has no entry.
    return found == RelicRarities.end() ? nullptr : &*found;
}

const EntitiesDatabase::ShardRarityInfo* EntitiesDatabase::GetShardRarityInfo(ERarity rarity) const
{
    const auto found = std::find_if(ShardRarities.begin(), ShardRarities.end(),
                                    [rarity](const ShardRarityInfo& info) { return info.Rarity == rarity; });
    return found == ShardRarities.end() ? nullptr : &*found;
}

const CardStatusInfo& CardStatusFlow::GetStatus(Raid::EBattleCardFlag flag) const
{
    if (Items) {
        for (const CardStatusInfo& info : *Items) {
            // One common bit is enough and the first match wins, so the order of the list decides
            // when several entries share bits with the flag.
            if (Shares(info.CardFlag, flag))
                return info;
        }
    }
    return Empty;
}

// ---- CardStatusDecorator ----

CardStatusDecorator::~CardStatusDecorator()
{
    _anims.Kill();
}

void CardStatusDecorator::OnDestroy()
{
    _anims.Kill();
}

Engine::TweenPtr CardStatusDecorator::FactorTo(float value, float duration)
{
    // The tween reads its start from dissolveFactor, so a badge hidden halfway through appearing
    // dissolves from where it stands instead of jumping. The field is updated even when there is
    // no effect to pass it to.
    return Engine::Tweens::ToTarget(
        *this, [this] { return dissolveFactor; },
        [this](float factor) {
            dissolveFactor = factor;
            if (Engine::DissolveEffect* effect = _dissolve.get())
                effect->SetStrength(factor);
        },
        value, duration);
}

void CardStatusDecorator::Show(const CardStatusInfo& info, bool delay)
{
    // The badge keeps a copy, because Showing and Hide need the sound later, when the caller's
    // entry may no longer be at hand.
    _info = info;
    // A factor of 1 is fully dissolved and 0 fully visible. This and the transparent icon are set
    // before the delay is considered, so a delayed badge stays unseen until Showing runs.
    dissolveFactor = 1.0f;
    if (Engine::DissolveEffect* effect = _dissolve.get()) {
        effect->SetColor(info.DissolveColor);
        effect->SetStrength(1.0f);
    }
    if (Engine::Image* icon = _abilityIcon.get())
        icon->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    if (!delay) {
        Showing();
        return;
    }
    // The pending call is kept with the other animations, so a Hide or a destruction during the
    // delay cancels it and the badge does not appear afterwards.
    _anims.Add(Engine::Tweens::DelayedCall(DelayTime, [this] { Showing(); })->SetLink(*this).shared_from_this());
}

void CardStatusDecorator::Showing()
{
    _anims.Kill();
    Platform::Utils::SfxSounds::PlayOneShot(_info.Sound);
    // The second slot stays null when the badge has no icon.
    Engine::TweenPtr tweens[2] = {FactorTo(0.0f, AppearTime), nullptr};
    if (Engine::Image* icon = _abilityIcon.get()) {
        tweens[1] = Engine::Tweens::ToColor(*icon, {1.0f, 1.0f, 1.0f, 1.0f}, 0.3f);
        // The icon starts half a second after the badge begins to appear and takes 0.3 seconds, so
        // it is complete at 0.8 seconds.
        tweens[1]->SetDelay(0.5f);
    }
    _anims.Add(tweens);
}

void CardStatusDecorator::Hide()
{
    // Stops a pending or running appearance first, since its tweens would otherwise work against
    // the ones started below.
    _anims.Kill();
    Platform::Utils::SfxSounds::PlayOneShot(_info.Sound);
    Engine::TweenPtr tweens[2] = {FactorTo(1.0f, DisappearTime), nullptr};
    if (Engine::Image* icon = _abilityIcon.get())
        tweens[1] = Engine::Tweens::ToColor(*icon, {0.0f, 0.0f, 0.0f, 0.0f}, DisappearTime);
    _anims.Add(tweens);
    // Destruction is put off by the same time the tweens take, so the badge is gone once it has
    // finished dissolving.
    Engine::Destroy(sceneObject(), DisappearTime);
}

// ---- CardDecorator ----

CardDecorator::CardDecorator() = default;

CardDecorator::~CardDecorator()
{
    _anims.Kill();
}

void CardDecorator::OnDestroy()
{
    // The card's own tweens stop before the base class tears down what they may still refer to.
    _anims.Kill();
    ItemDecorator<CardDecorator>::OnDestroy();
}

std::shared_ptr<Items::CardVisual> CardDecorator::Visual() const
{
    // Null until both the asset and the card data are there, so every user of the visual has to
    // test it. UpdateDescription turns that null into the "not loaded" text.
    return _asset && _asset->Asset() && _data ? Items::RaidVisualExtensions::GetVisual(_data.get()) : nullptr;
}

std::string CardDecorator::CardDescription() const
{
    const Engine::Label* description = Description.get();
    return description ? description->text() : std::string();
}

Sys::Task<bool> CardDecorator::Setup(std::shared_ptr<const EntitiesDatabase> entities, std::shared_ptr<ICard> source,
                                     std::shared_ptr<const CardFlowSounds> sounds,
                                     std::shared_ptr<const CardStatusFlow> statusFlow, bool draggable)
{
    // The tile stays invisible while the data loads, so the previous card's look is not seen.
    // RunSetup restores the alpha only at its end; a superseded or failed run does not.
    if (Engine::CanvasGroup* group = _rootGroup.get())
        group->SetAlpha(0.0f);
    // Stored before the load starts, so _source can already be the new card's while _data is still
    // the old one's.
    _source = source;
    // Gives this run a number to recognise itself by after the load. If a second call raises the
    // counter from 1 to 2 while the first is loading, the first finds 2 where it expects 1 and
    // returns false without touching the widgets.
    const int generation = ++_counter;
    return RunSetup(Engine::Ref<CardDecorator>(this), std::move(entities), std::move(source), std::move(sounds),
                    std::move(statusFlow), draggable, generation);
}

Sys::Task<bool> CardDecorator::RunSetup(Engine::Ref<CardDecorator> self, std::shared_ptr<const EntitiesDatabase> entities,
                                        std::shared_ptr<ICard> source, std::shared_ptr<const CardFlowSounds> sounds,
                                        std::shared_ptr<const CardStatusFlow> statusFlow, bool draggable,
                                        int generation)
{
    if (!source)
        throw Sys::ArgumentNullException("source");
    // Data that is not a raid card becomes null here. With no card data the synchronous Setup
    // returns at once and the widgets keep their contents.
    auto card = std::dynamic_pointer_cast<Raid::Resources::Card>(source->Data());
    Sys::Task<> load = self->SetData(std::move(card));
    co_await load;
    int expected = generation;
    // The tile may have been destroyed during the wait, so the reference is tested before the
    // counter is read. A match also sets the counter back to 0.
    if (!self || !self->_counter.compare_exchange_strong(expected, 0))
        co_return false;
    CardDecorator& view = *self;
    if (Engine::Image* back = view.cardBackgroundImage.get())
        view._cardBackColorInitial = back->color();
    if (Engine::Image* type = view.CardType.get())
        view._cardTypeColorInitial = type->color();
    if (Engine::Image* art = view.itemImage.get()) {
        view._cardImageColorInitial = art->color();
        // Setup multiplies the current art scale by the visual's factor. Without this reset a tile
        // bound twice with a factor of 1.2 would end at 1.44.
        art->transform()->SetLocalScale(Sys::Vector3::one);
    }
    // Without a database the list is empty: a colourless card then gets a blank look, and any
    // other card fails the task.
    if (view._data)
        view._cardVisual = GetCardVisual(*view._data, entities ? entities->CardVisuals : std::vector<CardFrameVisual>{});
    // Stands for the same card before its upgrade; ApplyVisual takes the description to compare
    // against from it.
    view._sourceNotUpgraded = view._data ? std::make_shared<SimpleCardSource>(view._data, true, 0) : nullptr;
    view._soundFlow = std::move(sounds);
    view._statusFlow = std::move(statusFlow);
    // A default-built database replaces a missing one, so the synchronous Setup can take a plain
    // reference.
    static const EntitiesDatabase none;
    view.Setup(entities ? *entities : none, source->IsEnergyCostModified(), source->IsPlayable(), source->Upgrade(),
               source->Flags());
    if (Engine::CanvasGroup* group = view._rootGroup.get())
        group->SetAlpha(1.0f);
    if (draggable) {
        DragCard* drag = view.sceneObject()->AddComponent<DragCard>();
        drag->Card = self;
        view._dragCard = drag;
    }
    co_return true;
}

Sys::Task<> CardDecorator::SetData(std::shared_ptr<Raid::Resources::Card> data)
{
    return Detail::BindItemData(Engine::Ref<CardDecorator>(this), &CardDecorator::_data, &CardDecorator::_asset,
                                std::move(data));
}

CardFrameVisual CardDecorator::GetCardVisual(const Raid::Resources::Card& data,
                                             const std::vector<CardFrameVisual>& cardVisuals)
{
    using Raid::Resources::ECardColorType;
    // Coloured cards are matched by rarity alone, and the first entry of that rarity wins, so list
    // order counts. A missing entry is an error here, whereas a colourless card without an entry
    // just gets an empty look.
    if (data.ColorType != ECardColorType::Colorless) {
        const auto found = std::find_if(cardVisuals.begin(), cardVisuals.end(),
                                        [&](const CardFrameVisual& v) { return v.cardRarity == data.Rarity; });
        if (found == cardVisuals.end())
            throw Sys::InvalidOperationException("No card frame look for the rarity of card '" + data.Name() + "'.");
        return *found;
    }
    const auto found = std::find_if(cardVisuals.begin(), cardVisuals.end(), [](const CardFrameVisual& v) {
        return v.cardColorType == ECardColorType::Colorless;
    });
    return found == cardVisuals.end() ? CardFrameVisual{} : *found;
}

Sys::Color CardDecorator::GetTypeColor(Raid::Resources::ECardType cardType) const
{
    using Raid::Resources::ECardType;
    switch (cardType) {
    case ECardType::Attack:
        return typeColors.Attack;
    case ECardType::Skill:
        return typeColors.Skill;
    case ECardType::Power:
        return typeColors.Power;
    case ECardType::Status:
        return typeColors.Status;
    case ECardType::Curse:
        return typeColors.Curse;
    default:
        return typeColors.Default;
    }
}

void CardDecorator::Setup(const EntitiesDatabase& entities, bool isCostModified, bool /*isPlayable*/,
                          std::int32_t upgrade, Raid::EBattleCardFlag flags)
{
    if (!_data)
        return;
    const Raid::Resources::Card& card = *_data;
    // Only remembered at this point; UpdateUpgrade puts the colour on the label, and
    // ToggleAvailability later fades from it.
    _cardNameColor = _cardNameColorInitial = entities.GetRarityColor(card.Rarity);
    if (Engine::Label* type = Type.get())
        type->SetColor(GetTypeColor(card.Type));
    // A common card glows like an uncommon one.
    SetGlowColor(entities.GetRarityColor(card.Rarity == ERarity::Common ? ERarity::Uncommon : card.Rarity));
    if (Engine::Label* type = Type.get())
        type->SetText(CardTypeLocalization::GetKey(card.Type)->ToString());
    if (Engine::Image* typeIcon = CardType.get()) {
        // A type without a sprite leaves the icon as it is.
        if (auto sprite = entities.GetCardTypeSprite(card.Type))
            typeIcon->SetSprite(std::move(sprite));
    }
    Engine::Image* art = itemImage.get();
    if (const auto visual = Visual(); visual && art) {
        // The record names its picture by key among the packaged sprites.
        const Engine::AssetCatalog* catalog = Platform::UI::CatalogScope::TryCurrent();
        // An empty key, no current catalog or a failed lookup keeps the picture already there, but
        // the scale below is applied in each of these cases.
        if (!visual->Sprite.empty() && catalog) {
            if (auto sprite = catalog->LoadBuiltin<Engine::Sprite>(visual->Sprite))
                art->SetSprite(std::move(sprite));
        }
        const Sys::Vector3 scale = art->transform()->localScale();
        art->transform()->SetLocalScale({scale.x * visual->Scale.x, scale.y * visual->Scale.y, 1.0f});
    }
    SetCardName(LocalizationHelpers::GetItemName(_data, upgrade), false);
    // Taken after the visual's factor has been applied, so the remembered rest scale includes it.
    if (art)
        _itemScaleOrg = art->transform()->localScale();
    UpdateCost(isCostModified);
    UpdateUpgrade(upgrade);
    // Starting from None makes each flag the card already has count as newly gained, so its badge
    // is created, here with the delay.
    UpdateFlags(Raid::EBattleCardFlag::None, flags, true);
    // For an upgraded card UpdateUpgrade has already highlighted the description. Writing the
    // plain text again gives the ApplyVisual below an unmarked text to compare, so the
    // highlighting is not applied on top of itself.
    UpdateDescription({});
    ApplyVisual();
}

void CardDecorator::UpdateCost(bool isCostModified, bool)
{
    if (Engine::Label* cost = Cost.get())
        cost->SetText(_source && _source->IsVariableEnergy() ? std::string("X")
                                                             : std::to_string(_source ? _source->EnergyCost() : 0));
    ToggleCost(isCostModified);
}

void CardDecorator::ToggleCost(bool isCostModified)
{
    Engine::Label* cost = Cost.get();
    if (cost && cost->sceneObject()->parent())
        cost->sceneObject()->parent()->SetActive(true);
    // Remembered as well as shown, because ToggleAvailability returns the label to this colour
    // when the card becomes available.
    _colorCostColor = isCostModified ? ModifiedCostColor : _cardCostColorInitial;
    if (cost)
        cost->SetColor(_colorCostColor);
}

void CardDecorator::SetCardName(const std::string& value, bool isUpgraded)
{
    // Only the Roman numerals of an upgraded name are styled; the rest of the text keeps the
    // label's colour.
    if (Engine::Label* name = Name.get())
        name->SetText(isUpgraded ? LocalizationHelpers::SetRomanNumbersStyle(value, "green") : value);
}

void CardDecorator::UpdateUpgrade(std::int32_t upgrade)
{
    if (Engine::Label* name = Name.get())
        name->SetColor(_cardNameColorInitial);
    // A card without an upgrade needs only the name colour; its texts are left to the caller.
    if (!_source || !_source->IsUpgraded())
        return;
    SetCardName(LocalizationHelpers::GetItemName(_data, upgrade), true);
    UpdateDescription({});
    ApplyVisual();
}

void CardDecorator::UpdateDescription(const std::string& upgradeDifference)
{
    // A text passed in wins over everything else. Otherwise a source with a context gets its
    // description worked out from that context and the card's variables, and a source without one
    // gets the description for its upgrade level.
    std::string text = upgradeDifference;
    if (text.empty()) {
        const auto visual = Visual();
        const auto context = _source ? _source->Context() : nullptr;
        if (!visual)
            text = LocalizationHelpers::NotLoaded;
        else if (context && _data)
            text = LocalizationHelpers::GetText(*visual->Description, *context, _data->Variables.get());
        else
            text = LocalizationHelpers::GetDescription(visual, _data, _source ? _source->Upgrade() : 0);
    }
    if (Engine::Label* description = Description.get())
        description->SetText(text);
}

void CardDecorator::ApplyVisual()
{
    // The glow image below uses the same sprite as the frame, so its outline follows the frame's
    // shape.
    if (Engine::Image* frame = cardFrameImage.get())
        frame->SetSprite(_cardVisual.cardFrameSprite);
    if (Engine::Image* glowImage = itemGlowBackgroundImage.get())
        glowImage->SetSprite(_cardVisual.cardFrameSprite);
    const bool unplayable =
        _data && Raid::Resources::HasAnyFlag(_data->Flags, Raid::Resources::ECardFlag::Unplayable);
    const bool showCost = (_cardVisual.cardCostSprite != nullptr) != unplayable;
    if (Engine::Label* cost = Cost.get())
        cost->SetEnabled(showCost);
    const bool upgraded = _source && _source->IsUpgraded();
    if (Engine::Image* badge = cardCostImage.get()) {
        badge->SetEnabled(showCost);
        badge->SetSprite(upgraded ? _cardVisual.upgradedCardCostSprite : _cardVisual.cardCostSprite);
    }
    if (!upgraded)
        return;
    if (Engine::Label* name = Name.get())
        SetCardName(name->text(), true);
    // The label must already hold the upgraded description. It is compared with the text of the
    // card before the upgrade, and the differences are marked green in place.
    if (const auto visual = Visual(); visual && _sourceNotUpgraded) {
        const std::string first = LocalizationHelpers::GetDescription(visual, _data, _sourceNotUpgraded->Upgrade());
        if (Engine::Label* description = Description.get())
            description->SetText(LocalizationHelpers::HighlightDiff(first, description->text(), "green"));
    }
}

void CardDecorator::UpdateFlags(Raid::EBattleCardFlag previous, Raid::EBattleCardFlag current, bool delay)
{
    if (!_statusFlow || !_statusFlow->Items)
        return;
    for (const CardStatusInfo& info : *_statusFlow->Items) {
        const bool had = Shares(previous, info.CardFlag);
        const bool has = Shares(current, info.CardFlag);
        // Only changes matter. With previous bits 01 and current bits 11, the entry for the first
        // bit is skipped and the entry for the second gets a badge.
        if (had == has)
            continue;
        if (has) {
            // The map holds one badge per entry flag, so a flag reported as new twice does not
            // produce a second badge.
            if (_statuses.count(info.CardFlag) || !info.Prefab || !_cardRoot)
                continue;
            Engine::SceneObject* badgeObject = Engine::Instantiate(*info.Prefab, _cardRoot.get());
            auto* badge = badgeObject ? badgeObject->GetComponent<CardStatusDecorator>() : nullptr;
            if (!badge)
                continue;
            badge->Show(info, delay);
            _statuses[info.CardFlag] = badge;
            if (Platform::UI::UIDissolver* dissolver = _uiDissolver.get()) {
                // Adding a badge changes the child order, so the dissolve particles are moved back
                // to the end of theirs.
                if (Engine::ParticleEffect* particles = dissolver->Particles())
                    particles->transform()->SetAsLastSibling();
            }
        } else if (const auto found = _statuses.find(info.CardFlag); found != _statuses.end()) {
            // The badge may already have been destroyed, which leaves an empty reference to drop.
            if (CardStatusDecorator* badge = found->second.get())
                badge->Hide();
            // Forgotten at once although the badge is still dissolving, so the same flag can get a
            // fresh badge in the meantime.
            _statuses.erase(found);
        }
    }
}

Sys::Color CardDecorator::CalcColor(const Sys::Color& color, bool active, float fadeCoeff)
{
    if (active)
        return color;
    // Works out to channel times coefficient, kept between 0 and 1: 0.8 with a coefficient of 0.5
    // gives 0.4. Alpha is passed through, so a faded part gets darker but not more transparent.
    const auto fade = [fadeCoeff](float channel) { return std::clamp(channel - channel * (1.0f - fadeCoeff), 0.0f, 1.0f); };
    return {fade(color.r), fade(color.g), fade(color.b), color.a};
}

void CardDecorator::ToggleAvailability(bool active, bool showEffects, bool dontModifyCostColor)
{
    // A fade still running would overwrite the colours that the instant branch sets.
    _anims.Kill();
    // The cost does not fade like the other parts; it switches to the warning colour unless the
    // caller asks to keep it.
    const Sys::Color costColor = active || dontModifyCostColor ? _colorCostColor : NotEnoughEnergyColor;
    // These start from the remembered colours, not from what the widgets show now, so repeated
    // calls with active false do not darken the card further.
    const Sys::Color back = CalcColor(_cardBackColorInitial, active, FadeBackground);
    const Sys::Color name = CalcColor(_cardNameColor, active, FadeOther);
    const Sys::Color art = CalcColor(_cardImageColorInitial, active, FadeOther);
    const Sys::Color type = CalcColor(_cardTypeColorInitial, active, FadeOther);
    Engine::Image* backImage = cardBackgroundImage.get();
    Engine::Label* cost = Cost.get();
    Engine::Image* artImage = itemImage.get();
    Engine::Image* typeImage = CardType.get();
    if (showEffects) {
        // A slot stays null for each widget the tile does not have.
        Engine::TweenPtr tweens[4];
        if (backImage)
            tweens[0] = Engine::Tweens::ToColor(*backImage, back, AvailabilityTime);
        if (cost)
            tweens[1] = Engine::Tweens::ToColor(*cost, costColor, AvailabilityTime);
        if (artImage)
            tweens[2] = Engine::Tweens::ToColor(*artImage, art, AvailabilityTime);
        if (typeImage)
            tweens[3] = Engine::Tweens::ToColor(*typeImage, type, AvailabilityTime);
        _anims.Set(tweens);
        if (GlowShadow* glow = _itemGlowBackground.get())
            glow->color = _backGlowColor;
        return;
    }
    if (backImage)
        backImage->SetColor(back);
    if (GlowShadow* glow = _itemGlowBackground.get())
        glow->color = _backGlowColor;
    _backGlowColor.a = 0.0f;
    if (Engine::Image* glowImage = itemGlowBackgroundImage.get()) {
        Sys::Color color = glowImage->color();
        color.a = 0.0f;
        glowImage->SetColor(color);
    }
    if (Engine::Label* nameLabel = Name.get())
        nameLabel->SetColor(name);
    if (cost)
        cost->SetColor(costColor);
    if (artImage)
        artImage->SetColor(art);
    if (typeImage)
        typeImage->SetColor(type);
}

void CardDecorator::ToggleVariablesHint(bool enable)
{
    if (!enable)
        return;
    std::string hint;
    const auto visual = Visual();
    const auto context = _source ? _source->Context() : nullptr;
    // The hint needs the visual, a context and the card data together; if one is missing it stays
    // empty and the tooltip is switched off below.
    if (visual && context && _data)
        hint = LocalizationHelpers::GetTextHint(*visual->Description, *context, _data->Variables.get());
    Platform::UI::RemoteTooltip* tooltip = RemoteTooltip.get();
    if (!tooltip)
        return;
    const bool shown = !hint.empty();
    // The tooltip, its texts and its trigger are switched together, so an empty hint leaves no
    // trigger that would open an empty tooltip.
    tooltip->SetEnabled(shown);
    Platform::UI::RemoteTooltipLocalized* texts = tooltip->Localized();
    if (texts)
        texts->SetEnabled(shown);
    if (Platform::UI::Tooltips::TooltipTrigger* trigger = tooltip->Trigger())
        trigger->SetEnabled(shown);
    if (shown && texts) {
        const Engine::Label* name = Name.get();
        texts->SetTooltipText(LocalizationHelpers::SetRomanNumbersStyle(name ? name->text() : std::string(), "white"),
                              hint);
    }
}

void CardDecorator::PlayFlowSound(const Platform::Utils::EventReference CardFlowSounds::*sound) const
{
    // The caller names the sound as a member pointer, which can be formed without a sound set, so
    // this one test covers every caller.
    if (_soundFlow)
        PlaySound((*_soundFlow).*sound);
}

void CardDecorator::Touch(bool soft)
{
    // A soft touch plays the select sound and a full one the pickup sound; both zoom the card.
    PlayFlowSound(soft ? &CardFlowSounds::Select : &CardFlowSounds::Pickup);
    ToggleZoom(true);
}

void CardDecorator::Untouch()
{
    PlayFlowSound(&CardFlowSounds::Place);
    ToggleZoom(false);
}

void CardDecorator::Dissolve(float duration, std::function<void()> onFinish)
{
    Platform::UI::UIDissolver* dissolver = _uiDissolver.get();
    // Without a dissolver the card stays as it is and onFinish is not called.
    if (!dissolver)
        return;
    HideAllVFX();
    ToggleHighlight(false, false, true, 1.0f);
    if (Engine::CanvasGroup* group = _rootGroup.get())
        group->SetBlocksRaycasts(false);
    dissolver->Dissolve(duration, std::move(onFinish));
    PlayFlowSound(&CardFlowSounds::Dissolve);
}

void CardDecorator::HideAllVFX()
{
    for (const auto& vfx : vfxList) {
        // The effects are shrunk to nothing, so their objects stay active.
        if (vfx)
            vfx->SetLocalScale({0.0f, 0.0f, 0.0f});
    }
}

Engine::Transform* CardDecorator::EnableTrailVfx(ERarity rarity)
{
    Engine::ParticleEffect* effect = Raid::UI::PlayerItemsUiHelper::GetRarityVFX(RarityParticles, rarity);
    if (!effect)
        return nullptr;
    effect->sceneObject()->SetActive(true);
    // An effect that reports no duration plays for one second. The transform is returned so that
    // the caller can move the trail, and null means there is no effect for this rarity.
    effect->Play(effect->duration() > 0.0f ? effect->duration() : 1.0f);
    return effect->transform();
}

void CardDecorator::BlinkCard(std::function<void()> onComplete, bool showBlink, bool /*showPopup*/)
{
    if (showBlink) {
        if (Engine::ParticleEffect* blink = blinkVFX.get())
            blink->Play(blink->duration() > 0.0f ? blink->duration() : 0.5f);
    }
    const Engine::Transform* root = _cardRoot.get();
    // The caption passed with the delayed calls is the name of the object above the card root, or
    // empty when there is none.
    const Engine::SceneObject* holder = root && root->sceneObject() ? root->sceneObject()->parent() : nullptr;
    std::string caption = holder ? holder->name() : std::string();
    // Two delays follow each other, 0.2 and then 0.3 seconds, so onComplete comes after about half
    // a second, whether or not the blink is shown.
    Platform::Utils::EngineThread::InvokeDelayed(
        this, caption,
        [this, caption, done = std::move(onComplete)]() mutable {
            Platform::Utils::EngineThread::InvokeDelayed(
                this, caption,
                [done = std::move(done)] {
                    // An empty callback is allowed, and calling it untested would throw.
                    if (done)
                        done();
                },
                0.3f);
        },
        0.2f);
}

} // namespace UI

SYS_DEFINE_TYPE(UI::CardStatusDecorator, "UI.CardStatusDecorator")
{
    using S = UI::CardStatusDecorator;
    t.Base<Engine::Component>().Module("UI");
    // Registered by name; FactorTo animates this same field.
    t.Field("dissolveFactor", &S::dissolveFactor);
}

SYS_DEFINE_TYPE(UI::DragCard, "UI.DragCard")
{
    t.Base<Engine::Component>().Module("UI");
}

SYS_DEFINE_TYPE(UI::CardDecorator, "UI.CardDecorator")
{
    // The record names Engine::Component as the base and leaves out the ItemDecorator template
    // that the class goes through.
    t.Base<Engine::Component>().Module("UI");
}
