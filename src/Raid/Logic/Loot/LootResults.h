#pragma once
// The loot one source offers its players, and the claims that take it.
//
// A claimed entry leaves an empty slot in its list, so the indices of the other entries keep
// pointing at the same items while a result is claimed over several steps. Empty lists stand for
// "none" (containers are values here). Registered names: "Vorlenmark.Raid.LootEntry`1" and
// "Vorlenmark.Raid.<Class>" for the rest.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Common::Resources {
class VillageCharacter;
} // namespace Common::Resources

namespace Raid {

class Player;

// One offered item: the data asset and the upgrade level it comes with.
template <class T>
class LootEntry : public Sys::Object {
    SYS_OBJECT(LootEntry)

public:
    LootEntry() = default;
    explicit LootEntry(Sys::Blank b) : Object(b), Upgrade(0) {}
    LootEntry(std::shared_ptr<T> item, std::int32_t upgrade) : Item(std::move(item)), Upgrade(upgrade) {}

    std::shared_ptr<T> Item;
    std::int32_t Upgrade = 0;
};
template <>
const Sys::TypeInfo& LootEntry<Resources::Card>::SysStaticType();
template <>
const Sys::TypeInfo& LootEntry<Resources::Relic>::SysStaticType();
template <>
const Sys::TypeInfo& LootEntry<Resources::Potion>::SysStaticType();

class LootCard final : public LootEntry<Resources::Card> {
    SYS_OBJECT(LootCard)

public:
    LootCard() = default;
    explicit LootCard(Sys::Blank b) : LootEntry(b) {}
    // An entry made without a priority holds the zero value, Innate.
    LootCard(std::shared_ptr<Resources::Card> item, std::int32_t upgrade,
             Resources::ECardPriority priority = Resources::ECardPriority::Innate)
        : LootEntry(std::move(item), upgrade), Priority(priority)
    {
    }

    // Passed on to the deck card the entry becomes.
    Resources::ECardPriority Priority = Resources::ECardPriority::Innate;
};

class LootRelic final : public LootEntry<Resources::Relic> {
    SYS_OBJECT(LootRelic)

public:
    LootRelic();
    explicit LootRelic(Sys::Blank b);
    LootRelic(std::shared_ptr<Resources::Relic> item, std::int32_t upgrade,
              std::shared_ptr<Common::Resources::VillageCharacter> character = nullptr, float reputation = 0);
    ~LootRelic() override;

    // The village character whose enchantment the relic carries; may be empty.
    std::shared_ptr<Common::Resources::VillageCharacter> Character;
    float Reputation = 0;
};

class LootPotion final : public LootEntry<Resources::Potion> {
    SYS_OBJECT(LootPotion)

public:
    using LootEntry::LootEntry;
};

// A token offer; the inherited item and upgrade stay unset.
class LootToken final : public LootEntry<Resources::Potion> {
    SYS_OBJECT(LootToken)

public:
    LootToken() = default;
    explicit LootToken(Sys::Blank b) : LootEntry(b) {}
    explicit LootToken(Common::Resources::PriceEntry token) : Token(std::move(token)) {}

    Common::Resources::PriceEntry Token;
};

class LootCurrency final : public Sys::Object {
    SYS_OBJECT(LootCurrency)

public:
    LootCurrency() = default;
    explicit LootCurrency(Sys::Blank b) : Object(b), AutoClaim(false) {}
    LootCurrency(Common::Resources::PriceEntry price, bool autoClaim = false)
        : Price(std::move(price)), AutoClaim(autoClaim)
    {
    }

    Common::Resources::PriceEntry Price;
    // Set on shard-hunt points; the client claims them without asking.
    bool AutoClaim = false;
};

using LootCardPtr = std::shared_ptr<LootCard>;
using LootRelicPtr = std::shared_ptr<LootRelic>;
using LootPotionPtr = std::shared_ptr<LootPotion>;
using LootTokenPtr = std::shared_ptr<LootToken>;
using LootCurrencyPtr = std::shared_ptr<LootCurrency>;
using LootIndices = Sys::Array<std::int32_t>;

// What one source offers one player, and how much of it the player may take.
class LootResult final : public Tidewell::WorldObject {
    SYS_OBJECT(LootResult)

public:
    // The index that declines a whole list.
    static constexpr std::int32_t SkipEntity = -1;
    // Choices without a limit.
    static constexpr std::uint32_t ChoicesUnlimited = 4294967295u;

    explicit LootResult(Sys::Blank b) noexcept;
    LootResult(Tidewell::IWorld& world, std::uint32_t choicesAllowed, float efficiency, std::vector<LootCardPtr> cards,
               std::int32_t cardsAllowed, std::vector<LootPotionPtr> potions, std::int32_t potionsAllowed,
               std::vector<LootRelicPtr> relics, std::int32_t relicsAllowed, std::vector<LootTokenPtr> tokens,
               std::vector<LootCurrencyPtr> currencies);

    std::uint32_t ChoicesAllowed() const noexcept { return _choicesAllowed; }
    float Efficiency() const noexcept { return _efficiency; }
    std::int32_t CardsAllowed() const noexcept { return _cardsAllowed; }
    std::int32_t PotionsAllowed() const noexcept { return _potionsAllowed; }
    std::int32_t RelicsAllowed() const noexcept { return _relicsAllowed; }
    const std::vector<LootCardPtr>& Cards() const noexcept { return _cards; }
    const std::vector<LootPotionPtr>& Potions() const noexcept { return _potions; }
    const std::vector<LootRelicPtr>& Relics() const noexcept { return _relics; }
    const std::vector<LootTokenPtr>& Tokens() const noexcept { return _tokens; }
    const std::vector<LootCurrencyPtr>& Currencies() const noexcept { return _currencies; }

    // No list has a slot left.
    bool IsEmpty() const noexcept;
    // The silver among the offered currencies.
    std::int32_t SilverRemaining() const noexcept;

    // Each takes the chosen entries out of its list; empty when nothing was taken. A negative index
    // or one past the list declines the whole list (and, met after real indices, what they took).
    std::vector<LootCardPtr> ClaimCards(const LootIndices& indices);
    std::vector<LootPotionPtr> ClaimPotions(const LootIndices& indices);
    std::vector<LootRelicPtr> ClaimRelics(const LootIndices& indices);
    std::vector<LootTokenPtr> ClaimTokens(const LootIndices& indices);
    std::vector<LootCurrencyPtr> ClaimCurrencies(const LootIndices& indices);

    // The allowance is kept.
    void ReplaceCards(std::vector<LootCardPtr> cards);
    void Clear();

    template <class E>
    static LootIndices GetAllIndices(const std::vector<E>& list)
    {
        LootIndices indices(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            indices[i] = static_cast<std::int32_t>(i);
        return indices;
    }
    // "<slots or null>/[i, j]" for the claim log.
    template <class E>
    static std::string GetDesc(const std::vector<E>& list, const LootIndices& indices)
    {
        return DescribeClaim(list.size(), indices);
    }
    template <class E>
    static bool IsClean(const std::vector<E>& list) noexcept
    {
        for (const auto& entry : list)
            if (entry)
                return false;
        return true;
    }

private:
    static std::string DescribeClaim(std::size_t slots, const LootIndices& indices);
    template <class E>
    std::vector<E> ClaimItems(std::vector<E>& list, const LootIndices& indices, std::int32_t& allowed);

    std::vector<LootTokenPtr> _tokens;
    std::vector<LootPotionPtr> _potions;
    std::vector<LootRelicPtr> _relics;
    std::vector<LootCardPtr> _cards;
    std::vector<LootCurrencyPtr> _currencies;
    // For the client only: battle loot sets [0.5, 1), treasures and offers infinity.
    float _efficiency = 0;
    std::int32_t _cardsAllowed = 0;
    std::int32_t _potionsAllowed = 0;
    std::int32_t _relicsAllowed = 0;
    // Lists the player may still take from; ChoicesUnlimited means no limit.
    std::uint32_t _choicesAllowed = 0;
};

// One result per player for one looting source; it carries out the claims.
class LootResults final : public Tidewell::WorldObject {
    SYS_OBJECT(LootResults)

public:
    explicit LootResults(Sys::Blank b) noexcept : WorldObject(b) {}
    explicit LootResults(Tidewell::IWorld& world) : WorldObject(world) {}

    // The first entry in insertion order whose player has the id.
    std::shared_ptr<LootResult> Get(std::uint32_t playerId) const;
    std::shared_ptr<LootResult> Get(const std::shared_ptr<Player>& player) const;
    std::shared_ptr<Player> FindPlayer(std::uint32_t playerId) const;
    bool IsAllowed(const std::shared_ptr<Player>& player) const { return _loot.ContainsKey(player); }
    bool IsEmpty() const noexcept { return _loot.Count() == 0; }
    const Sys::Dictionary<std::shared_ptr<Player>, std::shared_ptr<LootResult>>& Loot() const noexcept { return _loot; }

    // A second result for one player is an error (the duplicate-key exception).
    void Add(const std::shared_ptr<Player>& player, const std::shared_ptr<LootResult>& result);
    // Only a player that has a result gets the new one.
    void Set(const std::shared_ptr<Player>& player, const std::shared_ptr<LootResult>& result);
    // Takes the chosen entries and hands them to the player; false (logged) for a player without
    // an entry. A result that is used up is destroyed and leaves the map.
    bool Claim(const std::shared_ptr<Player>& player, const std::string& location, const LootIndices& cardIndices,
               const LootIndices& potionIndices, const LootIndices& relicIndices, const LootIndices& tokenIndices,
               const LootIndices& currencyIndices);

protected:
    void OnDestroy() override;

private:
    Sys::Dictionary<std::shared_ptr<Player>, std::shared_ptr<LootResult>> _loot;
};

// The share of loot kept at a progress through the dungeon.
struct LootWhenEscapeExtensions {
    static std::int32_t GetRate(const Sys::Array<Resources::LootWhenEscapeRate>& rates, std::int32_t percentPassed) noexcept
    {
        return Resources::LootWhenEscapeRate::GetRate(rates, percentPassed);
    }
};

} // namespace Raid
