// The raid player's deck, relics and potions.

#include "Raid/Logic/Player/Player.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Raid/Logic/World/SelfOwner.h"

namespace Raid {

namespace {

// Serves every event that carries one item: the member pointer, such as `&CardAddedEvent::Card`,
// tells which field to fill, and the event and item types are deduced from it. Without a world
// nothing is sent.
template <class TEvent, class TItem>
void Send(Tidewell::IWorld* world, const WorldObjectPtr& player, const std::shared_ptr<TItem>& item,
          std::shared_ptr<TItem> TEvent::*field)
{
    if (!world)
        return;
    auto evt = Sys::MakeShared<TEvent>(player);
    (*evt).*field = item;
    // The event is moved away here, so its field has to be filled before this line.
    world->SendEvent(std::move(evt));
}

// The relics of a player as a walk over them starts, each kept alive until the walk ends, as a
// copy of the list keeps them: a hook may gain or lose a relic meanwhile. A hit walks them twice,
// so a few are held in place rather than in a list made and freed each time; they are let go of
// first to last, as a list lets go of its items.
class HeldRelics {
public:
    explicit HeldRelics(const std::vector<std::shared_ptr<Relic>>& relics) : _count(relics.size())
    {
        // Eight relics still fit the slots; a ninth sends the whole list to the vector, and then
        // no slot is constructed.
        if (_count > few) {
            _more = relics;
            return;
        }
        // The slots start as raw storage, so each pointer must be constructed in place; assigning
        // to it would first release a pointer that never existed.
        for (std::size_t i = 0; i < _count; ++i)
            std::construct_at(&_slots[i].relic, relics[i]);
    }
    ~HeldRelics()
    {
        // Must mirror the constructor's choice: exactly the slots constructed there are destroyed,
        // and the vector takes care of itself.
        if (_count <= few)
            for (std::size_t i = 0; i < _count; ++i)
                std::destroy_at(&_slots[i].relic);
    }
    // Copying is barred because the destructor releases the slots by hand, and each reference must
    // be released once.
    HeldRelics(const HeldRelics&) = delete;
    HeldRelics& operator=(const HeldRelics&) = delete;

    // Steps over the slots as a plain row of shared pointers. That relies on `relic` being the
    // union's sole member: a larger one would widen the slot and break the stride. With no relics
    // begin equals end and no slot is read.
    const std::shared_ptr<Relic>* begin() const noexcept { return _count > few ? _more.data() : &_slots[0].relic; }
    const std::shared_ptr<Relic>* end() const noexcept { return begin() + _count; }

private:
    static constexpr std::size_t few = 8;
    // The empty constructor and destructor are needed because a union does not construct or
    // destroy a member of class type by itself; `HeldRelics` does both.
    union Slot {
        Slot() noexcept {}
        ~Slot() {}
        std::shared_ptr<Relic> relic;
    };
    // Also tells which storage is in use, so it must not change after construction.
    std::size_t _count;
    Slot _slots[few];
    std::vector<std::shared_ptr<Relic>> _more;
};

// Either flag is enough. Such relics take no bonus upgrade and are not recorded as found.
bool IsDungeonRelic(const Resources::Relic& relic)
{
    return HasAnyFlag(relic.Flags, Resources::ERelicFlag::DungeonBuff | Resources::ERelicFlag::DungeonDebuff);
}

} // namespace

std::vector<std::shared_ptr<DeckCard>> Player::UpgradableCards() const
{
    std::vector<std::shared_ptr<DeckCard>> cards;
    std::copy_if(_deck.begin(), _deck.end(), std::back_inserter(cards), [](const auto& card) { return card->CanUpgrade(); });
    return cards;
}

// The size is cast to a signed type so that a negative maximum compares as less than any size
// instead of turning into a huge unsigned number. With 3 potions and a maximum of 3 the answer is
// false.
bool Player::CanAddPotion() const { return static_cast<std::int64_t>(_potions.size()) < PotionsMax(); }

// ---- Cards ----

std::shared_ptr<DeckCard> Player::Give(const std::shared_ptr<Resources::Card>& card, std::int32_t upgrade,
                                       Resources::ECardPriority priority, bool sendEvent)
{
    auto deckCard = Tidewell::MakeObject<DeckCard>(*World(), card, upgrade, SelfOwner(*this), std::string());
    // `NotSet` leaves the priority the card was built with.
    if (priority != Resources::ECardPriority::NotSet)
        deckCard->Priority(priority);
    // The card joins the deck before the event goes out, so a listener that looks it up by id
    // finds it.
    _deck.push_back(deckCard);
    IsDirty(true);
    if (sendEvent)
        Send(World(), SharedFromThis(), deckCard, &CardAddedEvent::Card);
    return deckCard;
}

std::shared_ptr<DeckCard> Player::FindCard(std::uint32_t id) const
{
    const auto found = std::find_if(_deck.begin(), _deck.end(), [id](const auto& card) { return card->Id() == id; });
    return found == _deck.end() ? nullptr : *found;
}

bool Player::RemoveCard(std::uint32_t id)
{
    // This copy of the pointer keeps the card alive once the deck has let go of it; the event, the
    // battle lookup and `Destroy` still need it.
    const std::shared_ptr<DeckCard> card = FindCard(id);
    if (!card)
        return false;
    std::erase(_deck, card);
    IsDirty(true);
    // Sent before `Destroy`, so listeners receive a card that is out of the deck but not yet
    // destroyed.
    Send(World(), SharedFromThis(), card, &CardRemovedEvent::Card);
    // In a battle the fighter has its own card for this deck card, which goes to the tail of the
    // `Thrash` deck. Without a battle, a player fighter or such a card, this step is skipped.
    if (const auto battle = Battle())
        if (const auto fighter = std::dynamic_pointer_cast<PlayerFighter>(battle->FindFighter(*this)))
            if (const auto battleCard = fighter->FindCard(*card))
                fighter->MoveCard(battleCard, Resources::EDeck::Thrash, Resources::EAddType::Tail, nullptr, nullptr);
    // The battle card keeps its deck card: a destroyed object, alive while it is referenced.
    card->Destroy();
    return true;
}

bool Player::UpgradeCard(const std::shared_ptr<DeckCard>& card, bool forced)
{
    // `AddUpgrade` comes last because it changes the card: a card outside this deck is turned away
    // untouched.
    if (!card || std::find(_deck.begin(), _deck.end(), card) == _deck.end() || !card->AddUpgrade(forced))
        return false;
    Send(World(), SharedFromThis(), card, &CardUpgradedEvent::Card);
    _stats->AddCardUpgraded(card->Data());
    return true;
}

// ---- Relics ----

std::int32_t Player::BonusUpgrade(const char* countVariable, const char* bonusVariable, std::int32_t upgrade,
                                  std::int32_t maxUpgrade)
{
    // `left` points into this box, so the box has to outlive it. A variable that is absent or not
    // an int32 counts as no bonus.
    Sys::Box count;
    const std::int32_t* left = Get(countVariable, count) ? count.TryGet<std::int32_t>() : nullptr;
    // An item that cannot be upgraded returns here, before the counter is touched, and so does not
    // use up a bonus.
    if (left == nullptr || *left <= 0 || maxUpgrade <= 0)
        return upgrade;
    // One use is spent before the bonus size is read, so a missing or non-positive bonus still
    // costs it.
    Set(countVariable, Sys::Box::From(*left - 1));
    Sys::Box bonus;
    const std::int32_t* extra = Get(bonusVariable, bonus) ? bonus.TryGet<std::int32_t>() : nullptr;
    if (extra == nullptr || *extra <= 0)
        return upgrade;
    // Summed in 64 bits so that a large bonus cannot overflow before the cap: upgrade 1 with bonus
    // 3 and maximum 3 gives min(4, 3) = 3.
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{upgrade} + *extra, maxUpgrade));
}

std::shared_ptr<Relic> Player::CreateRelic(const std::shared_ptr<Resources::Relic>& data, std::int32_t upgrade,
                                           bool intoEquipments, bool sendEvent, bool callApply)
{
    // False for null data too, which lets the next test read `data->State` without a check.
    const bool counted = data && !IsDungeonRelic(*data);
    // A hidden relic spends no bonus, yet it can still be recorded as found below.
    if (counted && data->State != Resources::EItemState::Hidden)
        upgrade = BonusUpgrade("relics_with_bonus_upgrades", "relic_bonus_upgrades", upgrade, data->MaxUpgrade);
    // The final upgrade must be known by now, as it goes into the constructor. Whatever the
    // constructor does on `callApply` happens before the relic is in either list.
    auto relic = Tidewell::MakeObject<Relic>(*World(), 0, data, SelfOwner(*this), _bcontext, upgrade, callApply);
    (intoEquipments ? _equipments : _relics).push_back(relic);
    if (counted) {
        // Starting relics are recognised by the same resource object and left out of the found
        // statistics; without hero data every counted relic is recorded, with its bonus included.
        const auto& hero = HData();
        const bool starting =
            hero && std::find(hero->StartingRelics.begin(), hero->StartingRelics.end(), data) != hero->StartingRelics.end();
        if (!starting)
            _stats->AddRelicFound(Sys::MakeShared<PlayerRelicEntry>(data, upgrade));
    }
    if (sendEvent)
        Send(World(), SharedFromThis(), relic, &RelicAddedEvent::Relic);
    IsDirty(true);
    return relic;
}

std::shared_ptr<Relic> Player::Give(const std::shared_ptr<Resources::Relic>& relic, std::int32_t upgrade,
                                    bool sendEvent, bool callApply)
{
    return CreateRelic(relic, upgrade, false, sendEvent, callApply);
}

// Equipment differs from `Give` in its list and in that the event and the apply are not left to
// the caller.
std::shared_ptr<Relic> Player::Wear(const std::shared_ptr<Resources::Relic>& relic, std::int32_t upgrade)
{
    return CreateRelic(relic, upgrade, true, true, true);
}

bool Player::HaveRelic(const Resources::Relic& relic) const
{
    // Compares the address of the resource, so the upgrade plays no part and an equal copy of the
    // data would not match.
    return std::any_of(_relics.begin(), _relics.end(), [&relic](const auto& held) { return held->Data().get() == &relic; });
}

void Player::RemoveRelic(const std::shared_ptr<Relic>& relic)
{
    // Only the relic list is searched: a piece of equipment or another player's relic is left as
    // it is and not destroyed.
    if (std::erase(_relics, relic) == 0)
        return;
    IsDirty(true);
    relic->Destroy();
}

void Player::ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& attacker,
                                EDamageModifier modify) const
{
    // A relic gained by a hook during the walk takes no part in this hit. The damage is passed by
    // reference, so each script sees what the earlier ones left: if the first turns 10 into 8, the
    // second starts from 8.
    const HeldRelics held(_relics);
    for (const auto& relic : held)
        if (RelicWrapper* script = relic->Script())
            script->ModifyIncomeDamage(source, damage, attacker, modify);
}

void Player::ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                                 EDamageModifier modify) const
{
    // The same walk for damage dealt; equipment is not visited in either.
    const HeldRelics held(_relics);
    for (const auto& relic : held)
        if (RelicWrapper* script = relic->Script())
            script->ModifyOutcomeDamage(source, damage, target, modify);
}

// ---- Potions ----

bool Player::Give(const std::shared_ptr<Resources::Potion>& potion, std::int32_t upgrade, bool sendEvent)
{
    // An instant potion needs no free slot, takes no bonus upgrade and sends no
    // `PotionAddedEvent`.
    if (potion && potion->IsInstant())
        return UsePotionInstant(potion, upgrade);
    // Tested before `BonusUpgrade`, so a refused potion does not use up a bonus.
    if (!CanAddPotion())
        return false;
    if (potion)
        upgrade = BonusUpgrade("potions_with_bonus_upgrades", "potion_bonus_upgrades", upgrade, potion->MaxUpgrade);
    auto created = CreatePotion(potion, upgrade);
    _potions.push_back(created);
    IsDirty(true);
    if (sendEvent)
        Send(World(), SharedFromThis(), created, &PotionAddedEvent::Potion);
    return true;
}

// The caller decides the potion's end: `Give` puts it into a slot, `UsePotionInstant` destroys it
// after use.
std::shared_ptr<Potion> Player::CreatePotion(const std::shared_ptr<Resources::Potion>& data, std::int32_t upgrade)
{
    return Tidewell::MakeObject<Potion>(*World(), SelfOwner(*this), data, upgrade, _bcontext);
}

std::shared_ptr<Potion> Player::FindPotion(const PlayerPotionEntry& entry) const
{
    // Potions with the same data and upgrade are interchangeable, so the first one in slot order
    // is returned.
    const auto found = std::find_if(_potions.begin(), _potions.end(), [&entry](const auto& potion) {
        return potion->Data() == entry.Item && potion->Upgrade() == entry.Upgrade;
    });
    return found == _potions.end() ? nullptr : *found;
}

bool Player::CanUsePotion(const std::shared_ptr<Potion>& potion) const
{
    using Resources::ELocationFilter;
    if (!potion || std::find(_potions.begin(), _potions.end(), potion) == _potions.end())
        return false;
    const auto data = potion->Data();
    if (!data)
        return false;
    // Without the Battle flag the Dungeon flag alone decides. With it the battle has the last
    // word, so a potion flagged for both is refused while there is no battle.
    if (!HasAnyFlag(data->Location, ELocationFilter::Battle))
        return HasAnyFlag(data->Location, ELocationFilter::Dungeon);
    const auto battle = Battle();
    return battle && battle->CanUsePotion(*this, *potion);
}

bool Player::UsePotion(const std::shared_ptr<Potion>& potion, const FighterPtr& target)
{
    // A use that cannot start leaves the potion in its slot instead of spending it for nothing.
    if (!potion || !potion->CanStartApply(Battle(), target) || !MarkPotionUsed(potion))
        return false;
    // The potion has already left its slot, so a false from here does not give it back.
    return Use(potion, target);
}

bool Player::MarkPotionUsed(const std::shared_ptr<Potion>& potion)
{
    // Also the guard against a second use: a potion already moved is no longer in the slots, so
    // the call returns false.
    if (std::erase(_potions, potion) == 0)
        return false;
    _potionsUsed.push_back(potion);
    IsDirty(true);
    return true;
}

bool Player::UsePotionInstant(const std::shared_ptr<Resources::Potion>& data, std::int32_t upgrade)
{
    const auto potion = CreatePotion(data, upgrade);
    const bool used = Use(potion, nullptr);
    // This potion was never in a slot or the used list, where the step would find it, so it is
    // destroyed here whether or not the use succeeded.
    potion->Destroy();
    return used;
}

bool Player::Use(const std::shared_ptr<Potion>& potion, const FighterPtr& target)
{
    std::int32_t count = 0;
    // `StartApply` sets how many times to apply, and the number is fixed before the first `Apply`.
    // A start that succeeds with a count of 0 still sends the event and is recorded as a use.
    if (!potion->StartApply(Battle(), target, count))
        return false;
    for (std::int32_t i = 0; i < count; ++i)
        potion->Apply();
    if (Tidewell::IWorld* world = World()) {
        auto evt = Sys::MakeShared<PotionUsedFinalEvent>(SharedFromThis());
        evt->Potion = potion;
        evt->MainTarget = target;
        world->SendEvent(std::move(evt));
    }
    // Recorded even without a world; only the event depends on one.
    _stats->AddPotionUsed(potion->Entry());
    return true;
}

} // namespace Raid
