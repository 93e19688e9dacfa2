#pragma once
// The game's countable possessions: currency kinds, the currency key (a kind, optionally bound to
// the item it belongs to), prices, spend requests, the reward record of data assets and the item
// rarities. Registered under "Vorlenmark.Common.Resources" (module "Common.Logic"); the names are
// part of the save format.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Platform::Logic::Resources {
class Resource;
class PStringData;
} // namespace Platform::Logic::Resources

namespace Common::Resources {

// Three ranges carry meaning: 100-104 are an item's plain tokens, 105-109 the contexted tokens
// (each the plain token 5 lower of whatever item is in context where a price or reward is used),
// 200-204 slots. None doubles as "free" in prices, Real as real money, Ad as watching an advert.
enum class ECurrency : std::int32_t {
    None = 0,
    Silver = 1,
    Energy = 2,
    Gold = 3,
    Real = 4,
    Ad = 5,
    EnergyDailyDungeon = 6,
    UpgradeLevel = 7,
    Reputation = 8,
    HorrorPassPoints = 9,
    BattlePassPremium = 10,
    PvpArenaKeys = 11,
    ShardHuntSoul = 12,
    FortunesCalendarTicket = 13,
    EnergyPvpArena = 14,
    Customization = 15,
    DungeonToken = 16,
    TokenCard = 100,
    TokenPotion = 101,
    TokenRelic = 102,
    TokenBuilding = 103,
    TokenEquipment = 104,
    TokenCardContext = 105,
    TokenPotionContext = 106,
    TokenRelicContext = 107,
    TokenBuildingContext = 108,
    TokenEquipmentContext = 109,
    CardSlot = 200,
    RelicSlot = 201,
    PotionSlot = 202,
    EnchantmentsSlot = 203,
    EquipmentSlot = 204,
};
SYS_TYPE_OF(ECurrency);

// Epic is 8, not 4: stored values depend on it.
enum class ERarity : std::int32_t {
    None = 0,
    Common = 1,
    Uncommon = 2,
    Rare = 3,
    Epic = 8,
};
SYS_TYPE_OF(ERarity);

// The currency key: a kind and the card, potion, relic, building, equipment or customization item
// it belongs to (none for plain currencies). Keys compare by kind and by the identity of the bound
// resource.
struct CurrencyEntry {
    SYS_TYPE(CurrencyEntry)

    ECurrency Type = ECurrency::None;
    std::shared_ptr<Platform::Logic::Resources::Resource> Bind;

    constexpr CurrencyEntry() noexcept = default;
    constexpr CurrencyEntry(ECurrency type) noexcept : Type(type) {}
    CurrencyEntry(ECurrency type, std::shared_ptr<Platform::Logic::Resources::Resource> bind) noexcept
        : Type(type), Bind(std::move(bind))
    {
    }

    // Presets, all without a bind.
    static const CurrencyEntry Gold;
    static const CurrencyEntry Silver;
    static const CurrencyEntry Energy;
    static const CurrencyEntry EnergyLiveOps; // EnergyDailyDungeon
    static const CurrencyEntry EnergyPvpArena;
    static const CurrencyEntry DungeonToken;

    bool IsFree() const noexcept { return Type == ECurrency::None; }
    bool IsNull() const noexcept { return Type == ECurrency::None; }
    bool IsNotNull() const noexcept { return Type != ECurrency::None; }
    bool IsSilver() const noexcept { return Type == ECurrency::Silver; }
    bool IsGold() const noexcept { return Type == ECurrency::Gold; }
    bool IsRealMoney() const noexcept { return Type == ECurrency::Real; }
    bool IsAd() const noexcept { return Type == ECurrency::Ad; }
    bool IsEnergy() const noexcept
    {
        return Type == ECurrency::Energy || Type == ECurrency::EnergyDailyDungeon || Type == ECurrency::EnergyPvpArena;
    }
    bool IsReputation() const noexcept { return Type == ECurrency::Reputation; }
    bool IsHorrorPassPoints() const noexcept { return Type == ECurrency::HorrorPassPoints; }
    bool IsBattlePassPremium() const noexcept { return Type == ECurrency::BattlePassPremium; }
    bool IsPvpArenaKeys() const noexcept { return Type == ECurrency::PvpArenaKeys; }
    bool IsFortunesCalendarTicket() const noexcept { return Type == ECurrency::FortunesCalendarTicket; }
    bool IsCustomization() const noexcept { return Type == ECurrency::Customization; }
    bool IsDungeonToken() const noexcept { return Type == ECurrency::DungeonToken; }
    bool IsTokenCard() const noexcept { return Is(ECurrency::TokenCard, ECurrency::TokenCardContext); }
    bool IsTokenPotion() const noexcept { return Is(ECurrency::TokenPotion, ECurrency::TokenPotionContext); }
    bool IsTokenRelic() const noexcept { return Is(ECurrency::TokenRelic, ECurrency::TokenRelicContext); }
    bool IsTokenBuilding() const noexcept { return Is(ECurrency::TokenBuilding, ECurrency::TokenBuildingContext); }
    bool IsTokenEquipment() const noexcept { return Is(ECurrency::TokenEquipment, ECurrency::TokenEquipmentContext); }
    // 100 to 109.
    bool IsToken() const noexcept;
    // 200 to 204.
    bool IsSlot() const noexcept;
    static bool IsShardHuntPoint(ECurrency type) noexcept { return type == ECurrency::ShardHuntSoul; }

    // True unless this is a bound token (a bound reputation, pass, ticket, customization or slot
    // needs no conversion either).
    bool NoNeedConversion() const noexcept;

    // The preset of Silver, Energy, Gold, EnergyDailyDungeon and EnergyPvpArena; the empty entry
    // for every other kind (DungeonToken included, although a DungeonToken preset exists).
    static CurrencyEntry GetByType(ECurrency type) noexcept;

    bool operator==(const CurrencyEntry& other) const noexcept { return Type == other.Type && Bind == other.Bind; }
    // False for a box of any other type.
    bool Equals(const Sys::Box& other) const;
    std::size_t GetHashCode() const noexcept;

    // "Kind/resource text" with a bind, else the kind's name (its number outside the enumeration).
    std::string ToString() const;

private:
    bool Is(ECurrency plain, ECurrency contexted) const noexcept { return Type == plain || Type == contexted; }
};

inline constinit const CurrencyEntry CurrencyEntry::Gold{ECurrency::Gold};
inline constinit const CurrencyEntry CurrencyEntry::Silver{ECurrency::Silver};
inline constinit const CurrencyEntry CurrencyEntry::Energy{ECurrency::Energy};
inline constinit const CurrencyEntry CurrencyEntry::EnergyLiveOps{ECurrency::EnergyDailyDungeon};
inline constinit const CurrencyEntry CurrencyEntry::EnergyPvpArena{ECurrency::EnergyPvpArena};
inline constinit const CurrencyEntry CurrencyEntry::DungeonToken{ECurrency::DungeonToken};

// A price. RemoteConfigKey names a list of integers in the remote configuration from which the
// client may take a replacement amount; empty for none (also in the changes a wallet reports).
struct PriceEntry {
    SYS_TYPE(PriceEntry)

    CurrencyEntry Currency;
    std::int32_t Amount = 0;
    std::string RemoteConfigKey;
};

struct SpendEntry {
    SYS_TYPE(SpendEntry)

    CurrencyEntry Currency;
    std::uint32_t Amount = 0;
};

// A currency reward of a data asset: the key and the amount text ("3", "1,3,5", "2-4", ...).
struct CurrencyReward {
    SYS_TYPE(CurrencyReward)

    CurrencyEntry Item;
    // None means an amount of 1; an empty text means no amount at all.
    std::shared_ptr<Platform::Logic::Resources::PStringData> PAmount;

    // The distinct amounts the text names, ascending: comma-separated integers and inclusive
    // ranges "a-b" (b >= a); pieces that fit neither add nothing. No text at all gives [1].
    std::vector<std::int32_t> ParseAmounts() const;
    // The same over a text.
    static std::vector<std::int32_t> ParseAmounts(std::string_view text);

    // The most integers one range piece may expand to. Data is trusted, but a typing slip such as
    // "1-2000000000" must not exhaust memory: a wider range adds nothing and logs a Warning.
    static constexpr std::int64_t RangeExpansionLimit = 1 << 20;
};

class CurrencyUtils {
public:
    CurrencyUtils() = delete;

    // 105 to 109.
    static bool IsContextedToken(ECurrency type) noexcept;
    // The plain token kind of a contexted token kind (the kind minus 5); any other kind fails with
    // Sys::ArgumentOutOfRangeException on "entryType".
    static ECurrency Convert(ECurrency entryType);
    // Every kind below 105.
    static bool CanBind(ECurrency type) noexcept;
    // 100 to 104.
    static bool CanUnlock(ECurrency type) noexcept;
};

} // namespace Common::Resources

template <>
struct std::hash<Common::Resources::CurrencyEntry> {
    std::size_t operator()(const Common::Resources::CurrencyEntry& entry) const noexcept { return entry.GetHashCode(); }
};
