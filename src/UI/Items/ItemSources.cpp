/*
 * Answers the item views' questions about a card by forwarding them to a deck card held in _card,
 * and falls back to null, zero, false or an empty string when there is none. SimpleCardSource
 * feeds the same forwarding code from a bare data asset: it first makes a private world, then
 * builds a deck card in it, and has to give them up in the reverse order. The rest loads an item's
 * visual for a view and maps card types to label keys.
 */
#include "UI/Items/ItemSources.h"

#include "Platform/Localization/Items/VariableConverter.h"
#include "Platform/UI/Base/ViewLifetime.h"
#include "Raid/UI/PlayerItemsUiHelper.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Platform/Tidewell/World/World.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ItemContexts.h"

namespace UI {

DeckCardSource::DeckCardSource(std::shared_ptr<Raid::DeckCard> card, bool isUnlocked)
    : _card(std::move(card)), _isUnlocked(isUnlocked)
{
}

DeckCardSource::~DeckCardSource() = default;

std::shared_ptr<Raid::Resources::RarityItem> DeckCardSource::Data() const
{
    return _card ? _card->Data() : nullptr;
}

std::string DeckCardSource::Name() const
{
    // Both the card and its data may be null, and either case ends in an empty name.
    const auto data = _card ? _card->Data() : nullptr;
    return data ? data->Name() : std::string();
}

std::int32_t DeckCardSource::Upgrade() const
{
    return _card ? _card->Upgrade() : 0;
}

std::int32_t DeckCardSource::EnergyCost() const
{
    return _card ? _card->EnergyCost() : 0;
}

bool DeckCardSource::IsEnergyCostModified() const
{
    return _card && _card->IsEnergyCostModified();
}

bool DeckCardSource::IsExhaust() const
{
    return _card && _card->IsExhaust();
}

std::shared_ptr<Raid::PlayerCardEntry> DeckCardSource::Entry() const
{
    return _card ? _card->Entry() : nullptr;
}

bool DeckCardSource::IsVariableEnergy() const
{
    const auto data = _card ? _card->Data() : nullptr;
    return data && data->IsVariableEnergy();
}

bool DeckCardSource::IsUpgraded() const
{
    return _card && _card->IsUpgraded();
}

std::shared_ptr<Platform::Expressions::IContext> DeckCardSource::Context() const
{
    return _card ? _card->EvalContext() : nullptr;
}

Raid::EBattleCardFlag DeckCardSource::Flags() const
{
    return Raid::EBattleCardFlag::Allowed;
}

SimpleCardSource::SimpleCardSource(const std::shared_ptr<Raid::Resources::Card>& card, bool isUnlocked,
                                   std::int32_t upgrade, const std::shared_ptr<Raid::Player>& player,
                                   bool upgradedView, const std::string& energyCost)
    : SimpleCardSource(std::make_shared<Tidewell::WorldWrapper>(0.0f, Tidewell::EWorldFlags::FullMask), card,
                       isUnlocked, upgrade, player, upgradedView, energyCost)
{
}

// The world comes in as a parameter because the base is initialised before the members: the deck
// card needs *world while _world does not exist yet. Moving world into _world afterwards is
// therefore fine, but it must not be moved in the base's arguments.
SimpleCardSource::SimpleCardSource(std::shared_ptr<Tidewell::WorldWrapper> world,
                                   const std::shared_ptr<Raid::Resources::Card>& card, bool isUnlocked,
                                   std::int32_t upgrade, const std::shared_ptr<Raid::Player>& player,
                                   bool upgradedView, const std::string& energyCost)
    : DeckCardSource(Tidewell::MakeObject<Raid::DeckCard>(*world, card, upgrade, player, energyCost), isUnlocked),
      _world(std::move(world)), _upgradedView(upgradedView)
{
}

// Derived members are destroyed before the base's, so without this call _world would go while
// _card still held its card.
SimpleCardSource::~SimpleCardSource()
{
    // The deck card goes before the world that holds it.
    ReleaseCard();
}

// The forced view changes this answer alone; Upgrade() and EnergyCost() still report the deck
// card's own values.
bool SimpleCardSource::IsUpgraded() const
{
    return _upgradedView || DeckCardSource::IsUpgraded();
}

// Taking data by value keeps the item alive across the wait, as the error text needs its name
// afterwards. It must not be null; BindItemData and PotionDecorator::SetData return early for
// null.
Sys::Task<std::shared_ptr<Platform::Addressables::AssetReference>> Detail::LoadItemVisual(
    const Engine::Component& view, std::shared_ptr<Platform::Logic::Resources::Resource> data)
{
    Sys::Task<Platform::Addressables::AssetReferencePtr> load =
        Raid::UI::PlayerItemsUiHelper::LoadRaidItem(data, Platform::UI::ViewLifetime::TokenOf(view));
    Platform::Addressables::AssetReferencePtr asset = co_await load;
    if (!asset)
        throw Sys::InvalidOperationException("The visual of item '" + data->Name() + "' did not load.");
    co_return asset;
}

CardTypeLocalization::LKeyPtr CardTypeLocalization::GetKey(Raid::Resources::ECardType type)
{
    using Raid::Resources::ECardType;
    switch (type) {
    case ECardType::Attack:
        return AttackKey;
    case ECardType::Skill:
        return SkillKey;
    case ECardType::Power:
        return PowerKey;
    case ECardType::Status:
        return StatusKey;
    case ECardType::Curse:
        return CurseKey;
    default:
        return Platform::Localization::Items::CurrencyLocalization::UnknownKey;
    }
}

} // namespace UI
