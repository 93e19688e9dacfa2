/*
 * Runs the player's side of a battle: six piles of cards, energy, the use of cards and the course
 * of a turn. A card leaves a pile through Take or RemoveFrom and enters one through AddCard, which
 * places it and then announces the move; in between only a local pointer holds it. Health, gold,
 * silver and potion slots belong to the owning Player and are passed on to it, while energy is
 * kept here. OnStartTurn draws and adds energy, OnApplyCard pays for and plays a card, and EndTurn
 * clears the hand. Spent cards wait in _thrash until FlushCards destroys them before a later step.
 */
#include <algorithm>
#include <limits>

#include "Platform/Tidewell/World/WorldPost.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Battle/BattleStats.h"
#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Raid/Logic/World/SelfOwner.h"
#include "Raid/Logic/World/StatUtils.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

using Resources::EAddType;
using Resources::EBuff;
using Resources::ECardType;
using Resources::EDeck;
using Resources::EDestination;
using Resources::EStat;
using Platform::MathUtils::RandomExtensions;

namespace {

void Send(Tidewell::IWorld* world, std::shared_ptr<Tidewell::WorldEvent>&& evt)
{
    // Callers pass World() as it is; without a world the event is dropped.
    if (world)
        world->SendEvent(std::move(evt));
}

ECardType TypeOf(const BattleCard& card)
{
    // A card without data counts as None, which DrawCards cannot match when it is asked for a
    // particular type.
    const auto& data = card.Data();
    return data ? data->Type : ECardType::None;
}

// Whether `energy` pays for `card`, whose data (`data`, or none) the caller has read: a card of
// variable energy takes what there is.
template <class Data>
bool EnoughEnergyFor(std::int32_t energy, const BattleCard& card, const Data* data)
{
    // A card of variable energy can be played with 0 energy; a fixed cost of 3 is refused at 2.
    if (data && data->IsVariableEnergy())
        return energy >= 0;
    return energy >= card.EnergyCost();
}

bool InTypes(Resources::ECardTypeFlags flags, ECardType type)
{
    // The type's value is the number of its bit: flags of 10 (binary 1010) hold the types of value
    // 1 and 3, not the one of value 2.
    return ((static_cast<unsigned>(flags) >> static_cast<unsigned>(type)) & 1u) != 0;
}

bool Contains(const PlayerFighter::Pile& pile, const BattleCard& card)
{
    // Cards are compared by identity, so two copies of the same card are told apart; an empty slot
    // matches nothing.
    return std::any_of(pile.begin(), pile.end(), [&card](const auto& held) { return held.get() == &card; });
}

bool RemoveFrom(PlayerFighter::Pile& pile, const BattleCard& card)
{
    // The order of the other cards is kept, as it decides what is drawn next: taking B from A, B,
    // C, D leaves A, C, D. IsDirty is left to the caller.
    const auto found = std::find_if(pile.begin(), pile.end(), [&card](const auto& held) { return held.get() == &card; });
    if (found == pile.end())
        return false;
    // The cards after it move down a place by swaps, which move two words each and let go of
    // nothing; the card itself leaves from the pile's last place (its callers hold it).
    for (auto at = found; at + 1 != pile.end(); ++at)
        at->swap(*(at + 1));
    pile.pop_back();
    return true;
}

// The piles Take and FindCard search, in their order.
constexpr EDeck SearchOrder[] = {EDeck::Active, EDeck::Drawable, EDeck::Discarded, EDeck::Exhausted};

} // namespace

// A blank fighter allows no card type until its fields are filled or ToggleCards adds some.
PlayerFighter::PlayerFighter(Sys::Blank b) noexcept : Fighter(b), _allowedCards(Resources::ECardTypeFlags::None)
{
    SetClass(EClass::Player);
}

PlayerFighter::PlayerFighter(Tidewell::IWorld& world, const std::shared_ptr<Raid::Player>& player,
                             const std::vector<std::shared_ptr<DeckCard>>& deck, std::shared_ptr<BattleContext> bcontext)
    : Fighter(world, player, bcontext)
{
    SetClass(EClass::Player);
    // A base constructor cannot run this class's part of the set-up, so each constructor that
    // takes a world calls InitializeOwn itself.
    InitializeOwn();
    _stats = BattleStats::Create(world);
    const auto self = SelfOwner(*this);
    // The deck passes through these three piles all battle long: room for it at once, in place of a
    // reallocation at each doubling of every pile.
    for (Pile* pile : {&_drawable, &_active, &_discarded})
        pile->reserve(deck.size());
    // Battle cards enter the draw pile in deck order, without a shuffle here; empty deck entries
    // are skipped. Each one keeps its DeckCard, by which FindCard can find it again.
    for (const auto& card : deck)
        if (card)
            _drawable.push_back(BattleCard::Create(world, card, card->Data(), self, BContext()));
}

// This way makes neither cards nor statistics, which is one reason why the code tests _stats
// before each use.
PlayerFighter::PlayerFighter(Tidewell::IWorld& world, const std::shared_ptr<Raid::Player>& player,
                             std::shared_ptr<BattleContext> bcontext, Buffs::Factory makeBuffs)
    : Fighter(world, player, std::move(bcontext), makeBuffs)
{
    SetClass(EClass::Player);
    InitializeOwn();
}

PlayerFighter::~PlayerFighter() = default;

void PlayerFighter::Initialize(std::shared_ptr<BattleContext> bcontext)
{
    // The base goes first, because InitializeOwn builds the fighter's context from BContext().
    Fighter::Initialize(std::move(bcontext));
    InitializeOwn();
}

void PlayerFighter::InitializeOwn()
{
    const auto self = SelfOwner(*this);
    // Without a battle there is no FighterContext either, so the context is set to null.
    SetContext(BContext() ? Sys::MakeShared<FighterContext>(*BContext(), self) : nullptr);
    Tidewell::IWorld* world = World();
    if (world && world->CanSubscribe() && world->Post()) {
        const auto id = static_cast<std::int32_t>(Id());
        // The three handlers only feed the statistics; without a world that takes subscribers the
        // fighter plays on and those figures are not counted.
        world->Post()->SubscribeWeak<DamageAppliedEvent>(id, self, &PlayerFighter::OnDamageApplied);
        world->Post()->SubscribeWeak<ItemAppliedEvent>(id, self, &PlayerFighter::OnUseItem);
        world->Post()->SubscribeWeak<ResurrectEvent>(id, self, &PlayerFighter::OnResurrect);
    }
}

void PlayerFighter::OnDestroy()
{
    Fighter::OnDestroy();
    for (EDeck deck : {EDeck::Active, EDeck::Drawable, EDeck::Discarded, EDeck::Exhausted, EDeck::Thrash, EDeck::Stasis}) {
        Pile& pile = *PileOf(deck);
        // The pile is emptied into a local list before a card is destroyed, so whatever Destroy
        // sets off finds the pile empty and cannot change the list being walked.
        const Pile cards = std::move(pile);
        pile.clear();
        for (const auto& card : cards)
            if (card)
                card->Destroy();
    }
    if (_stats)
        _stats->Destroy();
}

// ---- the owner's figures ----

std::uint32_t PlayerFighter::PlayerId() const
{
    // The figures in this group are read from the owner at each call and not cached. Without an
    // owner they come out as 0, an empty string or a null potion.
    const auto* owner = PeekOwner();
    return owner ? owner->PlayerId() : 0;
}

std::int32_t PlayerFighter::SilverMultiplier() const
{
    const auto* owner = PeekOwner();
    return owner ? owner->Data().SilverMultiplier : 0;
}

std::int32_t PlayerFighter::ActiveCardsAmountMax() const
{
    // Asked for each card that enters the hand: the hero's data is read where the owner holds it.
    const auto* owner = PeekOwner();
    if (!owner)
        return 0;
    const auto& hero = owner->HData();
    // Without hero data the limit is 0: DrawCards then stops at once and AddActiveCard sends each
    // card to the discard pile.
    return hero ? hero->Turn.ActiveCardsAmountMax : 0;
}

std::string PlayerFighter::ToString() const
{
    const auto owner = Owner();
    return owner ? owner->ToString() : std::string();
}

std::int32_t PlayerFighter::Health() const
{
    const auto* owner = PeekOwner();
    return owner ? owner->Health() : 0;
}

std::int32_t PlayerFighter::HealthMax() const
{
    const auto* owner = PeekOwner();
    return owner ? owner->HealthMax() : 0;
}

std::int32_t PlayerFighter::Silver() const
{
    const auto* owner = PeekOwner();
    return owner ? owner->Silver() : 0;
}

std::int32_t PlayerFighter::PotionsMax() const
{
    const auto* owner = PeekOwner();
    return owner ? owner->PotionsMax() : 0;
}

std::shared_ptr<Raid::Potion> PlayerFighter::FindPotion(const PlayerPotionEntry& entry) const
{
    const auto owner = Owner();
    return owner ? owner->FindPotion(entry) : nullptr;
}

// ---- piles ----

PlayerFighter::Pile* PlayerFighter::PileOf(EDeck deck)
{
    // The one place that ties a deck value to its pile. A value without a pile, such as None,
    // gives null, which FindCard by id and AddCardInternal test for; callers that pass a fixed
    // pile value rely on it being listed here.
    switch (deck) {
    case EDeck::Discarded: return &_discarded;
    case EDeck::Active: return &_active;
    case EDeck::Exhausted: return &_exhausted;
    case EDeck::Drawable: return &_drawable;
    case EDeck::Thrash: return &_thrash;
    case EDeck::Stasis: return &_inStasis;
    default: return nullptr;
    }
}

// The cast lets both forms share one switch; PileOf only takes an address, and the result is const
// again.
const PlayerFighter::Pile* PlayerFighter::GetPile(EDeck deck) const { return const_cast<PlayerFighter*>(this)->PileOf(deck); }

PlayerFighter::CardPtr PlayerFighter::FindCard(EDeck deck, std::uint32_t id) const
{
    const Pile* pile = GetPile(deck);
    if (pile == nullptr)
        return nullptr;
    for (const auto& card : *pile)
        if (card && card->Id() == id)
            return card;
    return nullptr;
}

PlayerFighter::CardPtr PlayerFighter::FindCard(const DeckCard& deckCard) const
{
    // Looks through the four piles of SearchOrder, so cards in _thrash or _inStasis are not found.
    // If several battle cards come from the same deck card, the first in that order is returned.
    for (EDeck deck : SearchOrder)
        for (const auto& card : *GetPile(deck))
            if (card && card->DeckCard().get() == &deckCard)
                return card;
    return nullptr;
}

bool PlayerFighter::HaveCard(const BattleCard& card) const
{
    // Exhausted, spent and stasis cards do not count as held: only the hand, the discard pile and
    // the draw pile do.
    return Contains(_active, card) || Contains(_discarded, card) || Contains(_drawable, card);
}

// Takes the card out and tells which pile it was in, so that the caller can report it as the
// origin. None means that nothing was changed. The caller must hold the card and place it again.
EDeck PlayerFighter::Take(const CardPtr& card)
{
    if (!card)
        return EDeck::None;
    for (EDeck deck : SearchOrder)
        if (RemoveFrom(*PileOf(deck), *card)) {
            IsDirty(true);
            return deck;
        }
    return EDeck::None;
}

bool PlayerFighter::MoveCard(const CardPtr& card, EDeck to, EAddType addType, const FighterPtr& fighter,
                             const WorldObjectPtr& source)
{
    // The copy is needed because `card` may be a reference to a slot of the pile itself, as in
    // ThrashAllActiveCards; removing the card shifts and drops that slot.
    const CardPtr held = card; // out of every pile for a moment
    const EDeck from = Take(held);
    if (from == EDeck::None)
        return false;
    AddCard(held, from, to, addType, fighter, source, false, false);
    return true;
}

bool PlayerFighter::MoveCard(const CardPtr& card, EDeck to, bool head, const WorldObjectPtr& source)
{
    // The front of a pile is its top: DrawCards looks from there, so a card put at the head of the
    // draw pile is the next one met.
    return MoveCard(card, to, head ? EAddType::Head : EAddType::Tail, nullptr, source);
}

bool PlayerFighter::ExhaustCard(const CardPtr& card) { return MoveCard(card, EDeck::Exhausted, EAddType::Tail, nullptr, nullptr); }
bool PlayerFighter::DiscardCard(const CardPtr& card) { return MoveCard(card, EDeck::Discarded, EAddType::Tail, nullptr, nullptr); }

bool PlayerFighter::ReturnCardFromStasis(const CardPtr& card, EDeck dest, const WorldObjectPtr& source, EAddType addType)
{
    const CardPtr held = card;
    // Take does not search the stasis pile, so cards leave it by this way of their own; a card
    // that is not in it is left alone and false comes back.
    if (!held || !RemoveFrom(_inStasis, *held))
        return false;
    IsDirty(true);
    AddCard(held, EDeck::Stasis, dest, addType, nullptr, source, false, false);
    return true;
}

void PlayerFighter::ThrashAllActiveCards()
{
    // Take looks in the hand first, so each pass shortens it by one. The cards are only set aside
    // here; FlushCards destroys them later.
    while (!_active.empty())
        MoveCard(_active.back(), EDeck::Thrash, EAddType::Tail, nullptr, nullptr);
}

void PlayerFighter::ExhaustCards(Resources::ECardTypeFlags filter, Resources::ECardScope scope)
{
    // The matching cards are gathered first because the moves below change _active, which must not
    // happen while it is being walked.
    Pile collected;
    for (const auto& card : _active)
        if (card && InTypes(filter, TypeOf(*card)))
            collected.push_back(card);
    // Leaving here also keeps the random pick from being asked for an index in an empty list.
    if (collected.empty())
        return;
    Pile chosen;
    // All takes the whole list, Random one card of it; with another scope nothing is chosen. The
    // index relies on Range leaving out its upper end.
    if (scope == Resources::ECardScope::All)
        chosen = collected;
    else if (scope == Resources::ECardScope::Random)
        chosen.push_back(collected[static_cast<std::size_t>(
            RandomExtensions::Range(*Random(), 0, static_cast<std::int32_t>(collected.size())))]);
    for (const auto& card : chosen) {
        // The hand is known to be the origin, so the card is removed directly and not searched for
        // through Take.
        RemoveFrom(_active, *card);
        IsDirty(true);
        AddCard(card, EDeck::Active, EDeck::Exhausted, EAddType::Tail, nullptr, nullptr, false, false);
    }
}

void PlayerFighter::AddCard(const CardPtr& card, EDeck from, EDeck to, EAddType addType, const FighterPtr& fighter,
                            const WorldObjectPtr& source, bool showBlink, bool showPopup)
{
    // The card is placed before the event is made, so a listener finds it in its new pile. `from`
    // is only reported: the caller must have taken the card out already, or it would lie in two
    // piles.
    AddCardInternal(card, to, addType);
    // Heard by a few cards, buffs and relics only: a move no one hears is left unmade.
    Tidewell::IWorld* world = Tidewell::WorldToSend<CardMovedEvent>(World());
    if (world == nullptr)
        return;
    auto evt = Sys::MakeShared<CardMovedEvent>(SharedFromThis());
    // The flag lets listeners tell a move made after the end of the turn from one made in play.
    if (IsTurnEnded())
        evt->Flags |= ECardChangeFlag::TurnEnded;
    if (showPopup)
        evt->Flags |= ECardChangeFlag::ShowPopup;
    if (showBlink)
        evt->Flags |= ECardChangeFlag::ShowBlink;
    evt->SourceFighter = fighter;
    evt->Card = card;
    evt->From = from;
    evt->To = to;
    evt->Source = source;
    Send(world, std::move(evt));
}

void PlayerFighter::AddCardInternal(const CardPtr& card, EDeck destination, EAddType addType)
{
    // A destination without a pile, or an add type not listed below, leaves the card unplaced and
    // the fighter not marked dirty.
    Pile* pile = PileOf(destination);
    if (pile == nullptr)
        return;
    switch (addType) {
    case EAddType::Head: pile->insert(pile->begin(), card); break;
    case EAddType::Tail: pile->push_back(card); break;
    case EAddType::Random:
        // With 3 cards in the pile the position drawn is 0, 1 or 2. An empty pile has no position
        // to draw, so the generator is not asked.
        if (pile->empty())
            pile->push_back(card);
        else // never after the last card
            pile->insert(pile->begin() + RandomExtensions::Range(*Random(), 0, static_cast<std::int32_t>(pile->size())),
                         card);
        break;
    default: return;
    }
    IsDirty(true);
}

void PlayerFighter::FlushCards()
{
    if (_thrash.empty())
        return;
    // Emptied first and destroyed after, as in OnDestroy: a card set aside while these are
    // destroyed goes into the fresh pile and waits for the next flush.
    const Pile cards = std::move(_thrash);
    _thrash.clear();
    for (const auto& card : cards)
        if (card)
            card->Destroy();
    IsDirty(true);
}

// ---- new cards ----

EDestination PlayerFighter::GetDestination(EDeck deck) noexcept
{
    switch (deck) {
    case EDeck::Discarded: return EDestination::Discard;
    case EDeck::Active: return EDestination::Active;
    case EDeck::Exhausted: return EDestination::Exhaust;
    // Going back to the draw pile means a random place in it, not the top; the other piles map to
    // their plain destination.
    case EDeck::Drawable: return EDestination::DrawRandom;
    case EDeck::Thrash: return EDestination::Thrash;
    case EDeck::Stasis: return EDestination::Stasis;
    default: return EDestination::None;
    }
}

PlayerFighter::CardPtr PlayerFighter::SpawnCard(const std::shared_ptr<Resources::Card>& data, std::int32_t upgrade,
                                                EDestination dest, const FighterPtr& sourceFighter, bool showBlink,
                                                bool showPopup)
{
    // The new DeckCard carries the data for the battle card; it is given the owner but is not put
    // into the player's deck here. World() must be set.
    const auto deckCard = Tidewell::MakeObject<DeckCard>(*World(), data, upgrade, Owner(), std::string());
    return SpawnCard(deckCard, upgrade, dest, sourceFighter, showBlink, showPopup);
}

PlayerFighter::CardPtr PlayerFighter::SpawnCard(const std::shared_ptr<DeckCard>& cardDeck, std::int32_t upgrade,
                                                EDestination dest, const FighterPtr& sourceFighter, bool showBlink,
                                                bool showPopup)
{
    auto card = BattleCard::Create(*World(), cardDeck, cardDeck ? cardDeck->Data() : nullptr,
                                   SelfOwner(*this), BContext());
    // The upgrade is set before the card is placed, so that listeners to the move already see the
    // upgraded card.
    card->SetUpgrade(upgrade, true, false);
    const auto place = [&](EDeck to, EAddType addType) {
        // An origin of None tells listeners that the card is new and came from no pile.
        AddCard(card, EDeck::None, to, addType, sourceFighter, nullptr, showBlink, showPopup);
    };
    switch (dest) {
    // Only this destination knows a limit: AddActiveCard puts the card on the discard pile when
    // the hand is full.
    case EDestination::Active: AddActiveCard(card, EDeck::None, sourceFighter, showBlink, showPopup); break;
    case EDestination::DrawRandom: place(EDeck::Drawable, EAddType::Random); break;
    case EDestination::DrawTop: place(EDeck::Drawable, EAddType::Head); break;
    case EDestination::DrawBottom: place(EDeck::Drawable, EAddType::Tail); break;
    case EDestination::Discard: place(EDeck::Discarded, EAddType::Tail); break;
    case EDestination::DiscardRandom: place(EDeck::Discarded, EAddType::Random); break;
    // A card spawned into no pile would belong to nothing in the battle: it goes to the pile
    // the destination names.
    case EDestination::Thrash: place(EDeck::Thrash, EAddType::Tail); break;
    case EDestination::Exhaust: place(EDeck::Exhausted, EAddType::Tail); break;
    case EDestination::Stasis: place(EDeck::Stasis, EAddType::Tail); break;
    default: break;
    }
    return card;
}

// ---- drawing ----

std::vector<PlayerFighter::CardPtr> PlayerFighter::DrawCards(std::int32_t amount, bool useDiscarded, ECardType type,
                                                             const CardCheck& checkFunc, bool showBlink, bool showPopup)
{
    std::shared_ptr<BattleBuff> noDraw;
    // NoDraw ends the call before the discard pile is touched, so no shuffle takes place either.
    if (GetBuff(EBuff::NoDraw, noDraw))
        return {};
    const std::int32_t limit = ActiveCardsAmountMax();
    auto drawn = DrawCards(amount, limit, type, checkFunc, showBlink, showPopup);
    // Asked for 5 with 2 cards to draw and 6 discarded, the first call gives 2, the discard pile
    // is shuffled in and the second call is asked for 3. The size is compared as a signed number:
    // a negative amount would turn huge as unsigned and pass for a shortfall.
    if (static_cast<std::int64_t>(drawn.size()) < amount && useDiscarded) {
        if (!_discarded.empty())
            ShuffleDiscardPile();
        if (!_drawable.empty()) {
            const auto rest = static_cast<std::int32_t>(amount - static_cast<std::int64_t>(drawn.size()));
            auto more = DrawCards(rest, limit, type, checkFunc, showBlink, showPopup);
            drawn.insert(drawn.end(), more.begin(), more.end());
        }
    }
    return drawn;
}

std::vector<PlayerFighter::CardPtr> PlayerFighter::DrawCards(std::int32_t amount, std::int32_t amountMax, ECardType type,
                                                             const CardCheck& checkFunc, bool showBlink, bool showPopup)
{
    // Room for what the pile, the hand and the ask allow, in place of a growth at each doubling.
    std::vector<CardPtr> drawn;
    // Asked for 5 with 3 cards in the pile and 8 of 10 in the hand, the bound is 2. A hand over
    // its limit makes it negative, which is why the subtraction is signed. It only sizes the list;
    // the loop tests the limits itself.
    const std::int64_t bound = std::min({static_cast<std::int64_t>(amount), static_cast<std::int64_t>(_drawable.size()),
                                         static_cast<std::int64_t>(amountMax) - static_cast<std::int64_t>(_active.size())});
    if (bound > 0)
        drawn.reserve(static_cast<std::size_t>(bound));
    for (std::int32_t i = 0; i < amount; ++i) {
        // Tested on each pass, since every card drawn changes both piles and a listener to the
        // move may change them further.
        if (_drawable.empty() || static_cast<std::int64_t>(_active.size()) >= amountMax)
            break;
        CardPtr pick;
        // The first card from the top that fits is taken, and those passed over keep their places.
        // Type None and an empty check accept any card.
        for (const auto& card : _drawable)
            if (card && (type == ECardType::None || TypeOf(*card) == type) && (!checkFunc || checkFunc(*card))) {
                pick = card;
                break;
            }
        // No card in the pile fits, and another pass would search the same cards again.
        if (!pick)
            break;
        // DrawCard's steps on the pick held here, without a pointer of their own to it.
        if (!HasBuff(EBuff::NoDraw)) {
            // The buff is asked again for each card because a listener to the previous move may
            // have added NoDraw in the meantime.
            if (RemoveFrom(_drawable, *pick))
                IsDirty(true);
            AddActiveCard(pick, EDeck::Drawable, nullptr, showBlink, showPopup);
        }
        if (Contains(_drawable, *pick))
            break; // not drawn (NoDraw): asking again would name the same card forever
        // Moved only now, after the last use of the pointer: the test above still reads it.
        drawn.push_back(std::move(pick));
    }
    return drawn;
}

void PlayerFighter::DrawCard(const CardPtr& card, bool showBlink, bool showPopup)
{
    if (!card || HasBuff(EBuff::NoDraw))
        return;
    // Holds the card while it is in no pile; `card` may refer to the slot that RemoveFrom gives
    // up.
    const CardPtr held = card;
    if (RemoveFrom(_drawable, *held))
        IsDirty(true);
    AddActiveCard(held, EDeck::Drawable, nullptr, showBlink, showPopup);
}

void PlayerFighter::AddActiveCard(const CardPtr& card, EDeck source, const FighterPtr& fighter, bool showBlink,
                                  bool showPopup)
{
    // Set anew on the way in, because ToggleCards refreshes only the cards in the hand: one that
    // lay elsewhere may still carry an old answer.
    card->IsAllowed(IsCardAllowed(*card));
    // With a limit of 10, the tenth card still enters the hand and the eleventh goes to the
    // discard pile. The limit is tested here and not in AddCard.
    const bool room = static_cast<std::int64_t>(_active.size()) < ActiveCardsAmountMax();
    AddCard(card, source, room ? EDeck::Active : EDeck::Discarded, EAddType::Tail, fighter, nullptr, showBlink, showPopup);
}

void PlayerFighter::ShuffleDiscardPile()
{
    // Only the discarded cards are shuffled. They go in front of what is left in the draw pile, so
    // they are drawn before it.
    RandomExtensions::Shuffle(*Random(), _discarded);
    // Moved, not copied: the pile gives its cards up, and no card's count goes up and down again.
    _drawable.insert(_drawable.begin(), std::make_move_iterator(_discarded.begin()),
                     std::make_move_iterator(_discarded.end()));
    // The moved-from slots are still there as empty pointers; without this the discard pile would
    // keep its old length.
    _discarded.clear();
    IsDirty(true);
    if (Tidewell::IWorld* world = Tidewell::WorldToSend<DrawShuffledEvent>(World()))
        Send(world, Sys::MakeShared<DrawShuffledEvent>(SharedFromThis()));
}

// ---- use ----

bool PlayerFighter::IsCardAllowed(const BattleCard& card) const { return InTypes(_allowedCards, TypeOf(card)); }

bool PlayerFighter::IsEnoughEnergy(const BattleCard& card) const { return EnoughEnergyFor(_energy, card, card.Data().get()); }

// Gives the reasons against a card as combined flags. NotActive and NotPlayable come back alone,
// since the later tests need a playable card's data; after them energy, type and limit can add up,
// as NotEnoughEnergy with NotAllowed. With FirstReasonOnly the result is complete only as "Ok or
// not".
template <bool FirstReasonOnly>
ECardUsage PlayerFighter::UsageOf(const BattleCard& card, bool checkActive) const
{
    if (checkActive && !Contains(_active, card))
        return ECardUsage::NotActive;
    // Kept for the whole method, so the energy and type tests judge the same data as the playable
    // test.
    const auto& data = card.Data();
    if (!data || !data->IsPlayable())
        return ECardUsage::NotPlayable;
    ECardUsage usage = ECardUsage::Ok;
    // IsEnoughEnergy and IsCardAllowed on the data read above, which each would ask the card for
    // again: the policy tests every card of the hand at each of its steps.
    if (!EnoughEnergyFor(_energy, card, data.get())) {
        usage |= ECardUsage::NotEnoughEnergy;
        if constexpr (FirstReasonOnly)
            return usage;
    }
    if (!InTypes(_allowedCards, data->Type)) {
        usage |= ECardUsage::NotAllowed;
        if constexpr (FirstReasonOnly)
            return usage;
    }
    std::int32_t limit = 0;
    // GetBuffValue tells whether the buff is there. Without it there is no limit; with it, a value
    // of 0 or less bars the card.
    if (GetBuffValue(EBuff::Limitations, limit) && limit < 1)
        usage |= ECardUsage::Limit;
    return usage;
}

ECardUsage PlayerFighter::GetCardUsage(const BattleCard& card, bool checkActive) const
{
    return UsageOf<false>(card, checkActive);
}

bool PlayerFighter::IsCardUsable(const BattleCard& card, bool checkActive) const
{
    // Stops at the first reason: the limitation, a buff look-up two virtual calls deep, is asked
    // only of a card that passes the others (the policy asks of each card of the hand at each of
    // its steps, and most it passes over lack energy).
    return UsageOf<true>(card, checkActive) == ECardUsage::Ok;
}

bool PlayerFighter::CanUseCard(const BattleCard& card, const FighterPtr& target) const
{
    // A missing target is accepted, for cards that need none; a dormant one is refused.
    return IsCardUsable(card, true) && (!target || !target->IsDormant());
}

void PlayerFighter::ToggleCards(Resources::ECardTypeFlags flags, bool value)
{
    // Only the named bits change: from flags of 6, switching off 2 leaves 4, and switching on 1
    // then gives 5.
    _allowedCards = value ? (_allowedCards | flags) : (_allowedCards & ~flags);
    IsDirty(true);
    // The cards in the hand keep their own copy of the answer, so it is renewed here; cards
    // elsewhere get theirs in AddActiveCard.
    for (const auto& card : _active)
        if (card)
            card->IsAllowed(IsCardAllowed(*card));
}

void PlayerFighter::OnApplyCard(const CardPtr& card, const FighterPtr& target, EDeck source, EDeck destination,
                                bool autoUse)
{
    // Both callers hold the card taken out of its pile (the queue's entry, or the forced use's own
    // pointer) to the end of the use, so it is read through their pointer.
    const CardPtr& held = card;
    const auto self = SelfOwner(*this);
    const auto data = held->Data();
    // Read before the card starts to act, so a cost that changes during the use does not alter
    // what is paid for it.
    const std::int32_t cost = held->EnergyCost();

    const auto context =
        BContext() ? BContext()->CardUseContext(held, target) : Sys::MakeShared<ApplyCardContext>(held, target);
    // Disposes of the context on every way out, an exception from a script included. It refers to
    // `context`, which is declared earlier and so outlives it.
    struct Disposer {
        const std::shared_ptr<ApplyCardContext>& context;
        ~Disposer() { context->Dispose(); }
    } disposer{context};

    // The number steers the rest: 3 gives up to three passes, 0 gives one pass that is paid for
    // and moves the card but has no effect, and a negative number gives none.
    const std::int32_t n = held->StartApply(context, target);
    // Fills in the fields the use's events have in common and returns the event in its own type,
    // so that callers can set further fields such as Targets or IsAutoUse.
    const auto action = [&]<class E>(std::shared_ptr<E> evt) {
        evt->Source = source;
        evt->Destination = destination;
        evt->Card = held;
        evt->MainTarget = target;
        return evt;
    };
    // A use's events are heard by a few cards, buffs and relics only: those no one hears are left
    // unmade. No sender reads one back.
    if (Tidewell::WorldToSend<CardStartUseEvent>(World()))
        Send(World(), action(Sys::MakeShared<CardStartUseEvent>(self)));

    // None stands for the usual case, the discard pile. The card's own rules in moveAfterUse come
    // before any destination given.
    const EDeck afterUse = destination == EDeck::None || destination == EDeck::Discarded ? EDeck::Discarded : destination;
    const auto moveAfterUse = [&] {
        EDeck to = afterUse;
        FighterPtr sourceFighter;
        // A Power is used up and goes to _thrash, even if it would exhaust as well, and the move
        // names the target as its fighter.
        if (data && data->Type == ECardType::Power) {
            to = EDeck::Thrash;
            sourceFighter = target;
        } else if (held->IsExhaust()) {
            to = EDeck::Exhausted;
        }
        AddCard(held, EDeck::Active, to, EAddType::Tail, sourceFighter, nullptr, false, false);
    };
    bool moved = false;
    if (n >= 0) {
        const std::int32_t passes = std::max(n, 1);
        // An ended turn is tested before each pass, so an effect that ends the turn also cuts off
        // the repeats left.
        for (std::int32_t i = 0; i < passes && !IsTurnEnded(); ++i) {
            // Held as world objects: the scripts' damage, buff and stat calls take the list as it is.
            std::shared_ptr<std::vector<WorldObjectPtr>> targets;
            if (const auto& battle = BContext()) {
                // Collected anew for each pass, because the effects of the one before may have
                // changed who can be hit.
                targets = battle->TargetList();
                battle->CollectTargetObjects(self, target, data ? data->Target : Resources::ETarget::Inherit, false,
                                             *targets);
            } else {
                targets = std::make_shared<std::vector<WorldObjectPtr>>();
            }
            if (n != 0) {
                if (Tidewell::WorldToSend<CardUsedEvent>(World())) {
                    auto used = action(Sys::MakeShared<CardUsedEvent>(self));
                    // The event gets its own array of targets, filled before the list is moved
                    // into Apply further down. The cast relies on CollectTargetObjects giving
                    // fighters only.
                    used->Targets = Sys::Array<FighterPtr>(targets->size());
                    std::transform(targets->begin(), targets->end(), used->Targets.begin(),
                                   [](const WorldObjectPtr& fighter) { return std::static_pointer_cast<Fighter>(fighter); });
                    Send(World(), std::move(used));
                }
                held->OnCardUsed();
            }
            if (i == 0) {
                // Paid once, on the first pass: with 3 energy, a cost of 2 and three passes, 1 is
                // left. It happens after CardUsedEvent and before Apply, so the effects see the
                // energy already reduced; a variable card takes it to 0.
                _energy = data && data->IsVariableEnergy() ? 0 : Sys::WrappingSub(_energy, cost);
                IsDirty(true);
                // Sent once for a use, whereas CardUsedEvent above goes out on each pass.
                if (n != 0 && Tidewell::WorldToSend<CardAppliedEvent>(World())) {
                    auto applied = action(Sys::MakeShared<CardAppliedEvent>(self));
                    applied->IsAutoUse = autoUse;
                    Send(World(), std::move(applied));
                }
            }
            if (n != 0)
                held->Apply(FighterSequence::OfObjects(std::move(targets)));
            if (i == 0) {
                // The card lies in its pile after the first pass, so effects of later passes can
                // already find it there. `moved` keeps it from being added twice.
                moveAfterUse();
                moved = true;
            }
        }
    }
    // A card out of its pile must land somewhere, also when no pass ran (a negative apply count,
    // or the turn already over): unpaid and without effect, to where it would have gone.
    if (!moved)
        moveAfterUse();

    // Reached whatever the number of passes was: the counting and CardUsedFinalEvent below also
    // take place for a use without effect.
    held->FinishApply();
    // Read through the stored reference: the raid holds its players, and counting changes none.
    if (const auto* owner = PeekOwner(); owner && owner->Stats())
        owner->Stats()->AddCardUsed(data);
    if (_stats)
        _stats->AddCardUsed(data);
    if (Tidewell::WorldToSend<CardUsedFinalEvent>(World())) {
        auto final = action(Sys::MakeShared<CardUsedFinalEvent>(self));
        final->IsAutoUse = autoUse;
        Send(World(), std::move(final));
    }
}

void PlayerFighter::ForceUseCard(const CardPtr& card, const FighterPtr& target)
{
    // CanUseCard demands that the card is in the hand, so a card from another pile is refused, as
    // is one that lacks energy.
    if (!card || !CanUseCard(*card, target))
        return;
    // Once taken, the card is in no pile, and OnApplyCard relies on its caller to hold it until
    // the end.
    const CardPtr held = card;
    const EDeck from = Take(held);
    OnApplyCard(held, target, from, EDeck::None, false);
}

// ---- the turn ----

void PlayerFighter::OnStartTurn()
{
    Fighter::OnStartTurn();
    const auto owner = Owner();
    const auto hero = owner ? owner->HData() : nullptr;
    // Without a hero the default options stand in, so the turn still runs through its steps.
    const Resources::TurnOptions turn = hero ? hero->Turn : Resources::TurnOptions{};
    // The buff costs one card whatever its value: 5 cards become 4.
    const std::int32_t amount = Sys::WrappingSub(turn.DrawCardsAmount, HasBuff(EBuff::DrawReduction) ? 1 : 0);
    DrawCards(amount, true, ECardType::None, nullptr, false, false);
    // Added after the draw and on top of what EndTurn left: 1 kept and a gain of 3 make 4.
    // Listeners to the draws still see the old energy.
    _energy = Sys::WrappingAdd(_energy, turn.EnergyGain);
    IsDirty(true);
    if (Tidewell::IWorld* world = Tidewell::WorldToSend<TurnStartedEvent>(World())) {
        auto evt = Sys::MakeShared<TurnStartedEvent>(SharedFromThis());
        // The event carries one less than Turn(): 0 where Turn() gives 1.
        evt->Turn = Turn() - 1;
        Send(world, std::move(evt));
    }
}

void PlayerFighter::EndTurn()
{
    Fighter::EndTurn();
    std::int32_t retain = GetBuffValue(EBuff::NoDiscard);
    // A copy, since the moves below take cards out of _active during the walk.
    const Pile hand = _active;
    // Goes from the last card to the first, so the cards that came in last are kept first. With A,
    // B, C, D, where D is Ethereal, and a value of 2, D is exhausted, C and B stay and A is
    // discarded: an Ethereal card uses up none of the allowance.
    for (auto at = hand.rbegin(); at != hand.rend(); ++at) {
        const auto& data = (*at)->Data();
        if (data && HasAnyFlag(data->Flags, Resources::ECardFlag::Ethereal))
            MoveCard(*at, EDeck::Exhausted, EAddType::Tail, nullptr, nullptr);
        else if (retain > 0)
            --retain;
        else
            MoveCard(*at, EDeck::Discarded, EAddType::Tail, nullptr, nullptr);
    }
    IsDirty(true);
    // The buff's value is a ceiling, not a gift: 3 energy under a value of 2 leaves 2, and 1
    // energy stays 1.
    _energy = std::min(_energy, GetBuffValue(EBuff::ConserveEnergy));
}

void PlayerFighter::OnBeforeStep()
{
    Fighter::OnBeforeStep();
    // Cards set aside during a step live until the next one begins, so code that still holds them
    // in that step does not meet a destroyed card.
    FlushCards();
}

void PlayerFighter::OnAfterStep()
{
    // Leaving waits for the end of the step, so the step in which the fighter died runs to its
    // end. Only a death of kind Self is dealt with here, and IsLeaved keeps it to one time.
    if (IsDead() && DeathKind() == EKind::Self && !IsLeaved())
        Leave(Resources::ELeaveKind::Death, EKind::Self);
}

// ---- stats ----

std::int32_t PlayerFighter::GetStat(EStat type) const
{
    switch (type) {
    case EStat::Health:
    case EStat::HealthMax:
    case EStat::Gold:
    case EStat::Silver:
    case EStat::PotionsMax: {
        std::int32_t value = 0;
        const auto* owner = PeekOwner();
        // The owner answers whether it knows the stat; if it does not, or there is no owner, the
        // base fighter's answer is used.
        if (owner && owner->GetStat(type, value))
            return value;
        return Fighter::GetStat(type);
    }
    // Mana is the fighter's energy under its stat name.
    case EStat::Mana: return _energy;
    default: return Fighter::GetStat(type);
    }
}

std::int32_t PlayerFighter::ChangeStatInternal(EStat type, std::int32_t change, const WorldObjectPtr& source,
                                               const WorldObjectPtr& weapon)
{
    // The result is the change that took effect, not the one asked for; 0 means that nothing
    // changed, and the fighter is then not marked dirty.
    std::int32_t result = 0;
    switch (type) {
    case EStat::Gold:
    case EStat::PotionsMax:
    case EStat::Silver: {
        // The player is taken only by the stats it keeps: a hit's block and the turn's energy are
        // the fighter's own.
        const auto owner = Owner();
        result = owner ? owner->ChangeStat(type, change, source, weapon, true) : 0;
        break;
    }
    case EStat::Health:
    case EStat::HealthMax: {
        std::int32_t proficiency = 0;
        if (GetBuffValue(EBuff::HealingProficiency, proficiency)) {
            // A value of 25 turns a change of 10 into 12.5, which rounds half to even to 12. The
            // cast holds results outside the int32 range at its ends.
            const float scaled = (static_cast<float>(proficiency) * 0.01f + 1.0f) * static_cast<float>(change);
            change = Sys::SaturatingCast<std::int32_t>(Sys::RoundHalfEven(static_cast<double>(scaled)));
        }
        const auto owner = Owner();
        result = owner ? owner->ChangeStat(type, change, source, weapon, true) : 0;
        // Counts what the owner says was gained, so healing beyond what it accepted is left out,
        // and losses are not counted.
        if (result > 0 && _stats)
            _stats->AddHealReceived(result);
        break;
    }
    // Energy is changed in place, with 0 and the largest int32 given as its bounds.
    case EStat::Mana: result = StatUtils::ChangeStat(_energy, change, 0, std::numeric_limits<std::int32_t>::max()); break;
    // Other stats belong to the base fighter, which gives the result directly, past the dirty mark
    // below.
    default: return Fighter::ChangeStatInternal(type, change, source, weapon);
    }
    if (result != 0)
        IsDirty(true);
    return result;
}

bool PlayerFighter::Resurrect(float healthCoeff, EResurrect type, const WorldObjectPtr& tool)
{
    const auto owner = Owner();
    // The owner decides first: if it refuses, the fighter stays dead and unchanged. The base part
    // runs only once the player itself has come back.
    if (!owner || !owner->Resurrect(type, healthCoeff, tool))
        return false;
    return Fighter::Resurrect(healthCoeff, type, tool);
}

// ---- statistics hooks ----

void PlayerFighter::OnDamageApplied(const DamageAppliedEvent& evt)
{
    const DamageInfo& info = evt.Damage;
    // A hit of which nothing got through counts neither as dealt nor as received.
    if (info.Actual < 1 || !_stats)
        return;
    // Damage to oneself and damage without a weapon are left out of the dealt figures, which are
    // kept by weapon.
    if (evt.Attacker.get() == this && info.Victim.get() != this && evt.Weapon)
        _stats->AddDamageDealt(evt.Weapon.get(), info.Actual);
    // The victim may be named as the player or as its fighter, so both types count as damage
    // received.
    if (Sys::CachedCast<const Raid::Player*>(info.Victim.get()) != nullptr ||
        Sys::CachedCast<const PlayerFighter*>(info.Victim.get()) != nullptr)
        _stats->AddDamageReceived(info.Actual, info.Passed());
}

void PlayerFighter::OnUseItem(const ItemAppliedEvent& evt)
{
    const auto* potion = Sys::CachedCast<const Raid::Potion*>(evt.Target.get());
    // Other items raise the same event; only potions used by this fighter are counted.
    if (potion == nullptr || evt.Owner.get() != this || !_stats)
        return;
    _stats->AddPotionUsed(potion->Data());
}

void PlayerFighter::OnResurrect(const ResurrectEvent& evt)
{
    const auto owner = Owner();
    if (evt.Target.get() != this || !_stats || !owner)
        return;
    // While the owner's count is below its free maximum, the return is booked under Ad; from then
    // on under the currency of the price.
    if (owner->Resurrects() < owner->ResurrectsFreeMax())
        _stats->AddResurrect(Common::Resources::ECurrency::Ad);
    else
        _stats->AddResurrect(owner->ResurrectPrice().Currency.Type);
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::PlayerFighter, "Vorlenmark.Raid.PlayerFighter")
{
    using Raid::PlayerFighter;
    t.Module("Raid.Logic").Base<Raid::Fighter>();
    // Each pile is serialised on its own, since a card's place is known only by the pile that
    // holds it; the order inside the piles matters as well, as it is the order of drawing.
    t.Field("_exhausted", &PlayerFighter::_exhausted).NonPublic().SerializeField();
    t.Field("_drawable", &PlayerFighter::_drawable).NonPublic().SerializeField();
    t.Field("_discarded", &PlayerFighter::_discarded).NonPublic().SerializeField();
    t.Field("_active", &PlayerFighter::_active).NonPublic().SerializeField();
    t.Field("_thrash", &PlayerFighter::_thrash).NonPublic().SerializeField();
    t.Field("_inStasis", &PlayerFighter::_inStasis).NonPublic().SerializeField();
    t.Field("_energy", &PlayerFighter::_energy).NonPublic().SerializeField();
    // Stored beside the cards because IsCardAllowed reads it for each card that enters the hand;
    // the cards' own marks are only set from it.
    t.Field("_allowedCards", &PlayerFighter::_allowedCards).NonPublic().SerializeField();
    t.Field("_stats", &PlayerFighter::_stats).NonPublic().SerializeField();
}
