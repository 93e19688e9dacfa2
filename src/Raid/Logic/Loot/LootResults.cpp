/*
 * Keeps the loot offered to players and carries out what they claim from it. A LootResults maps a
 * player to a LootResult, whose five lists draw on one shared count of choices; cards, potions and
 * relics each have an allowance of their own as well. LootResults::Claim finds the player's
 * result, hands one index array to each list claim, drops a used-up result from the map and only
 * then gives the taken entries to the player. The list claims all run through ClaimItems and so
 * share its rules on limits, empty slots and declining. The registrations at the end describe the
 * types and their fields, private ones included.
 */
#include "Raid/Logic/Loot/LootResults.h"

#include <algorithm>

#include "Common/Logic/Rewards/VillageData.h"
#include "Raid/Logic/Player/Player.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/Log/LogIdle.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

namespace {

// The largest int32, used as the starting allowance for tokens and currencies, which have no
// counter of their own.
constexpr std::int32_t NoAllowanceLimit = 2147483647;

// Moves a list through and filters nothing: null entries stay, and an empty input comes back as a
// freshly built empty vector.
template <class E>
std::vector<E> NonEmpty(std::vector<E> list)
{
    return list.empty() ? std::vector<E>{} : std::move(list);
}

} // namespace

LootRelic::LootRelic() = default;
LootRelic::LootRelic(Sys::Blank b) : LootEntry(b), Reputation(0) {}
LootRelic::LootRelic(std::shared_ptr<Resources::Relic> item, std::int32_t upgrade,
                     std::shared_ptr<Common::Resources::VillageCharacter> character, float reputation)
    : LootEntry(std::move(item), upgrade), Character(std::move(character)), Reputation(reputation)
{
}
LootRelic::~LootRelic() = default;

LootResult::LootResult(Sys::Blank b) noexcept
    : WorldObject(b), _efficiency(0), _cardsAllowed(0), _potionsAllowed(0), _relicsAllowed(0), _choicesAllowed(0)
{
}

LootResult::LootResult(Tidewell::IWorld& world, std::uint32_t choicesAllowed, float efficiency,
                       std::vector<LootCardPtr> cards, std::int32_t cardsAllowed, std::vector<LootPotionPtr> potions,
                       std::int32_t potionsAllowed, std::vector<LootRelicPtr> relics, std::int32_t relicsAllowed,
                       std::vector<LootTokenPtr> tokens, std::vector<LootCurrencyPtr> currencies)
    : WorldObject(world), _tokens(NonEmpty(std::move(tokens))), _potions(NonEmpty(std::move(potions))),
      _relics(NonEmpty(std::move(relics))), _cards(NonEmpty(std::move(cards))),
      _currencies(NonEmpty(std::move(currencies))), _efficiency(efficiency), _cardsAllowed(cardsAllowed),
      _potionsAllowed(potionsAllowed), _relicsAllowed(relicsAllowed), _choicesAllowed(choicesAllowed)
{
}

// Counts slots, not items: a list of claimed, null slots still makes this false. ClaimItems clears
// a list once its last slot is emptied, which is what lets this turn true.
bool LootResult::IsEmpty() const noexcept
{
    return _tokens.empty() && _potions.empty() && _relics.empty() && _cards.empty() && _currencies.empty();
}

std::int32_t LootResult::SilverRemaining() const noexcept
{
    // Summing as unsigned makes an overflow wrap instead of being undefined for signed integers:
    // 2147483647 plus 1 comes back as -2147483648. Claimed slots are null and add nothing, so 50,
    // null, 30 gives 80 if both are silver.
    std::uint32_t sum = 0;
    for (const auto& currency : _currencies)
        if (currency && currency->Price.Currency.IsSilver())
            sum += static_cast<std::uint32_t>(currency->Price.Amount);
    return static_cast<std::int32_t>(sum);
}

// Takes the chosen entries out by index and lowers the caller's allowance through the reference,
// so the limit carries over to a later claim. With three entries, indices [0, 2] and an allowance
// of 3, it returns item 2 then item 0, leaves [null, item 1, null] and an allowance of 1, and uses
// one choice.
template <class E>
std::vector<E> LootResult::ClaimItems(std::vector<E>& list, const LootIndices& indices, std::int32_t& allowed)
{
    if (_choicesAllowed == 0 || indices.Length() == 0 || list.empty() || allowed < 1)
        return {};
    // Sorting a copy leaves the caller's array in its own order, which matters to anyone who
    // prints or reuses it.
    std::vector<std::int32_t> sorted(indices.begin(), indices.end());
    std::sort(sorted.begin(), sorted.end());
    std::vector<E> taken;
    bool done = false;
    // Walks from the highest index down, so an index past the end is met before anything is taken,
    // while a negative one comes last. The walk also stops when the allowance runs out: with an
    // allowance of 1, indices [-1, 2] take item 2 and never reach the -1.
    for (auto it = sorted.rbegin(); it != sorted.rend() && allowed > 0; ++it) {
        const std::int32_t index = *it;
        // Every negative index declines like SkipEntity; what the walk took before is dropped with
        // the list.
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
            taken.clear();
            done = true;
            break;
        }
        auto& slot = list[static_cast<std::size_t>(index)];
        // A slot claimed before (or named twice) holds nothing to hand out.
        if (!slot)
            continue;
        taken.push_back(std::move(slot));
        slot = nullptr;
        --allowed;
    }
    // A list is finished when it was declined, when its allowance is spent, or when all its slots
    // are empty. Finishing it drops the entries still unclaimed.
    if (!done)
        done = allowed == 0 || IsClean(list);
    if (done) {
        list.clear();
        IsDirty(true);
    }
    // A choice is paid per list, not per item, and only if something was taken, so declining costs
    // none. ChoicesUnlimited is left alone because lowering it once would turn it into an ordinary
    // finite count.
    if (!taken.empty()) {
        IsDirty(true);
        if (_choicesAllowed != 0 && _choicesAllowed != ChoicesUnlimited)
            --_choicesAllowed;
    }
    return taken;
}

std::vector<LootCardPtr> LootResult::ClaimCards(const LootIndices& indices)
{
    return ClaimItems(_cards, indices, _cardsAllowed);
}

std::vector<LootPotionPtr> LootResult::ClaimPotions(const LootIndices& indices)
{
    return ClaimItems(_potions, indices, _potionsAllowed);
}

std::vector<LootRelicPtr> LootResult::ClaimRelics(const LootIndices& indices)
{
    return ClaimItems(_relics, indices, _relicsAllowed);
}

std::vector<LootTokenPtr> LootResult::ClaimTokens(const LootIndices& indices)
{
    // A local counter, discarded after the call, so only the shared choices limit how often tokens
    // can be claimed.
    std::int32_t allowed = NoAllowanceLimit;
    return ClaimItems(_tokens, indices, allowed);
}

std::vector<LootCurrencyPtr> LootResult::ClaimCurrencies(const LootIndices& indices)
{
    std::int32_t allowed = NoAllowanceLimit;
    return ClaimItems(_currencies, indices, allowed);
}

// Replaces the slots too, so indices picked against the old list now refer to the new cards. The
// remaining choices do not change.
void LootResult::ReplaceCards(std::vector<LootCardPtr> cards)
{
    _cards = std::move(cards);
    IsDirty(true);
}

// Drops the offers but leaves the allowances and the choice count as they were.
void LootResult::Clear()
{
    _tokens.clear();
    _potions.clear();
    _relics.clear();
    _cards.clear();
    _currencies.clear();
    IsDirty(true);
}

// Prints the indices in the order given, unsorted, and counts claimed slots as slots. Three slots
// with indices 0 and 2 give "3/[0, 2]"; an empty list declined with -1 gives "null/[-1]".
std::string LootResult::DescribeClaim(std::size_t slots, const LootIndices& indices)
{
    std::string text = slots == 0 ? std::string("null") : std::to_string(slots);
    text += "/[";
    for (std::size_t i = 0; i < indices.Length(); ++i) {
        if (i > 0)
            text += ", ";
        text += std::to_string(indices[i]);
    }
    return text + "]";
}

// A linear scan that skips null players. A null return can mean either no entry or an entry whose
// result is null.
std::shared_ptr<LootResult> LootResults::Get(std::uint32_t playerId) const
{
    for (const auto& [player, result] : _loot)
        if (player && player->PlayerId() == playerId)
            return result;
    return nullptr;
}

// Looks up by the map's key instead of scanning. Null is ambiguous here as well; IsAllowed tells
// whether an entry exists.
std::shared_ptr<LootResult> LootResults::Get(const std::shared_ptr<Player>& player) const
{
    const auto* found = _loot.Find(player);
    return found ? *found : nullptr;
}

std::shared_ptr<Player> LootResults::FindPlayer(std::uint32_t playerId) const
{
    for (const auto& [player, result] : _loot)
        if (player && player->PlayerId() == playerId)
            return player;
    return nullptr;
}

// The object is marked dirty only after the insertion, so a duplicate player that throws leaves
// the mark untouched.
void LootResults::Add(const std::shared_ptr<Player>& player, const std::shared_ptr<LootResult>& result)
{
    _loot.Add(player, result);
    IsDirty(true);
}

// Overwrites the value in place and does nothing for an unknown player. The old result only loses
// this map's reference; Destroy is not called on it.
void LootResults::Set(const std::shared_ptr<Player>& player, const std::shared_ptr<LootResult>& result)
{
    auto* found = _loot.Find(player);
    if (found == nullptr)
        return;
    *found = result;
    IsDirty(true);
}

// Returns true whenever the player has an entry, even if no index led to an item, so true does not
// mean that something was given.
bool LootResults::Claim(const std::shared_ptr<Player>& player, const std::string& location,
                        const LootIndices& cardIndices, const LootIndices& potionIndices,
                        const LootIndices& relicIndices, const LootIndices& tokenIndices,
                        const LootIndices& currencyIndices)
{
    // A null player is logged as id 0 and is never used for the lookup.
    const std::uint32_t playerId = player ? player->PlayerId() : 0;
    const auto* found = player ? _loot.Find(player) : nullptr;
    if (found == nullptr) {
        Core::Log::Error("player=" + std::to_string(playerId));
        return false;
    }
    // Held here: the entry may leave the map below.
    const std::shared_ptr<LootResult> result = *found;
    std::vector<LootCardPtr> cards;
    std::vector<LootPotionPtr> potions;
    std::vector<LootRelicPtr> relics;
    std::vector<LootTokenPtr> tokens;
    std::vector<LootCurrencyPtr> currencies;
    // The claim's text, made only for a sink that reads it.
    const bool logged = !Core::LogIsIdle(Core::ELogLevel::Message);
    std::string desc;
    // The description has to be built before the claims, because they empty slots and clear lists,
    // which would change the slot counts it prints.
    if (result) {
        if (logged)
            desc = "cards=" + LootResult::GetDesc(result->Cards(), cardIndices) +
                   " potions=" + LootResult::GetDesc(result->Potions(), potionIndices) +
                   " relics=" + LootResult::GetDesc(result->Relics(), relicIndices) +
                   " tokens=" + LootResult::GetDesc(result->Tokens(), tokenIndices) +
                   " currencies=" + LootResult::GetDesc(result->Currencies(), currencyIndices);
        // The order decides who gets the last choice. With one choice left and indices for both
        // cards and potions, taking a card brings the count to 0 and ClaimPotions returns nothing.
        cards = result->ClaimCards(cardIndices);
        potions = result->ClaimPotions(potionIndices);
        relics = result->ClaimRelics(relicIndices);
        tokens = result->ClaimTokens(tokenIndices);
        currencies = result->ClaimCurrencies(currencyIndices);
        // Running out of choices ends the result even if offers remain, and Clear drops those. The
        // entries already taken are held by the local vectors and survive this.
        if (result->IsEmpty() || result->ChoicesAllowed() == 0) {
            result->Clear();
            result->Destroy();
            _loot.Remove(player);
            IsDirty(true);
        }
    } else {
        // An entry with a null result has nothing to claim, so it is just removed.
        _loot.Remove(player);
        IsDirty(true);
    }
    // Giving starts after the map has been updated, so code run by Give finds a used-up result
    // already gone. The entries need no null check, since ClaimItems never takes an empty slot.
    for (const auto& card : cards)
        player->Give(card->Item, card->Upgrade, card->Priority, true);
    for (const auto& potion : potions)
        player->Give(potion->Item, potion->Upgrade, true);
    for (const auto& relic : relics)
        player->Give(relic->Item, relic->Upgrade, true, true);
    for (const auto& token : tokens)
        player->Give(token->Token, location);
    for (const auto& currency : currencies)
        player->Give(currency->Price.Currency, currency->Price.Amount, location);
    if (logged)
        Core::Log::Message("player=" + std::to_string(playerId) + " empty=" + (IsEmpty() ? "True" : "False") + " " +
                           desc);
    return true;
}

// Destroys the results along with their container; null results are skipped and the map itself is
// not emptied.
void LootResults::OnDestroy()
{
    WorldObject::OnDestroy();
    for (const auto& [player, result] : _loot)
        if (result)
            result->Destroy();
}

// Shared body for the LootEntry specializations below: they register under one generic name and
// differ only in T.
template <class T>
void DescribeLootEntry(Sys::TypeBuilder<LootEntry<T>>& t)
{
    t.template Generic<T>("Vorlenmark.Raid.LootEntry`1").Module("Raid.Logic").Serializable();
    t.Field("Item", &LootEntry<T>::Item);
    t.Field("Upgrade", &LootEntry<T>::Upgrade);
}

// Defines the two explicit specializations for one asset type. The header declares SysStaticType
// for the same three types, so the two lists must be kept in step.
#define VM_LOOT_ENTRY(T)                                                                             \
    template <>                                                                                      \
    void LootEntry<T>::SysDescribe(Sys::TypeBuilder<LootEntry>& t)                                   \
    {                                                                                                \
        DescribeLootEntry<T>(t);                                                                     \
    }                                                                                                \
    template <>                                                                                      \
    const Sys::TypeInfo& LootEntry<T>::SysStaticType()                                               \
    {                                                                                                \
        return Sys::TemplateRegistration<LootEntry>();                                               \
    }
VM_LOOT_ENTRY(Resources::Card)
VM_LOOT_ENTRY(Resources::Relic)
VM_LOOT_ENTRY(Resources::Potion)
#undef VM_LOOT_ENTRY

} // namespace Raid

using namespace Raid;

// Item and Upgrade are not repeated here, because the LootEntry base describes them.
SYS_DEFINE_TYPE(Raid::LootCard, "Vorlenmark.Raid.LootCard")
{
    t.Module("Raid.Logic").Base<LootEntry<Resources::Card>>().Serializable();
    t.Field("Priority", &LootCard::Priority);
}
SYS_DEFINE_TYPE(Raid::LootRelic, "Vorlenmark.Raid.LootRelic")
{
    t.Module("Raid.Logic").Base<LootEntry<Resources::Relic>>().Serializable();
    t.Field("Character", &LootRelic::Character);
    t.Field("Reputation", &LootRelic::Reputation);
}
SYS_DEFINE_TYPE(Raid::LootPotion, "Vorlenmark.Raid.LootPotion")
{
    t.Module("Raid.Logic").Base<LootEntry<Resources::Potion>>().Serializable();
}
// Uses the potion entry as its base, though a claim reads only Token from it.
SYS_DEFINE_TYPE(Raid::LootToken, "Vorlenmark.Raid.LootToken")
{
    t.Module("Raid.Logic").Base<LootEntry<Resources::Potion>>().Serializable();
    t.Field("Token", &LootToken::Token);
}
SYS_DEFINE_TYPE(Raid::LootCurrency, "Vorlenmark.Raid.LootCurrency")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Price", &LootCurrency::Price);
    t.Field("AutoClaim", &LootCurrency::AutoClaim);
}
// The allowances and the choice count are registered next to the lists, so the description covers
// how far a partly claimed result has got, not just what it offers.
SYS_DEFINE_TYPE(Raid::LootResult, "Vorlenmark.Raid.LootResult")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    t.Field("_tokens", &LootResult::_tokens).NonPublic().SerializeField();
    t.Field("_potions", &LootResult::_potions).NonPublic().SerializeField();
    t.Field("_relics", &LootResult::_relics).NonPublic().SerializeField();
    t.Field("_cards", &LootResult::_cards).NonPublic().SerializeField();
    t.Field("_currencies", &LootResult::_currencies).NonPublic().SerializeField();
    t.Field("_efficiency", &LootResult::_efficiency).NonPublic().SerializeField();
    t.Field("_cardsAllowed", &LootResult::_cardsAllowed).NonPublic().SerializeField();
    t.Field("_potionsAllowed", &LootResult::_potionsAllowed).NonPublic().SerializeField();
    t.Field("_relicsAllowed", &LootResult::_relicsAllowed).NonPublic().SerializeField();
    t.Field("_choicesAllowed", &LootResult::_choicesAllowed).NonPublic().SerializeField();
}
SYS_DEFINE_TYPE(Raid::LootResults, "Vorlenmark.Raid.LootResults")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    t.Field("_loot", &LootResults::_loot).NonPublic().SerializeField();
}
