#pragma once
// The village's research items: meta-side wrappers around raid data assets (cards, potions,
// relics, equipment pieces and buildings) that add an unlock price and an upgrade price list, the
// upgrade configuration itself, the start-item entries of a new profile, the meta hero, the
// village skin and the token conversion settings of the item rules. Read-only game data.
// Registered under "Vorlenmark.Meta.Resources" (Conversions under "Vorlenmark.Meta"), module
// "Meta.Logic".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Logic/Rewards/Customization.h"
#include "Common/Logic/Rewards/RewardData.h"
#include "Common/Logic/Rewards/ShopData.h"
#include "Platform/Logic/Resources/AssetReference.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Raid::Resources {
class LevelGenerationOptions;
class LootDropOptions;
class RarityItem;
class ResurrectOptions;
} // namespace Raid::Resources
namespace Raid {
enum class ELeave : std::int32_t;
}
namespace Sys {
class IRandom;
}

namespace Meta::Resources {

using AssetRef = std::shared_ptr<Platform::Logic::Resources::AssetReference>;

enum class EItem : std::int32_t { None = 0, Card = 1, Relic = 2, Potion = 3, Equipment = 4 };
SYS_TYPE_OF(EItem);

// Reserved0 keeps the place of a building that no longer exists: stored values depend on it.
enum class EBuilding : std::int32_t {
    None = 0,
    TownHall = 1,
    Forge = 2,
    Reserved0 = 3,
    Laboratory = 4,
    MagicTower = 5,
    Merchant = 6,
    DailyDungeon = 7,
    DragonHeart = 8,
    PvpArena = 9,
    Customization = 10,
};
SYS_TYPE_OF(EBuilding);

// Entry i is the price of going from upgrade level i to i + 1, so levels run from 0 to the
// number of entries.
class UpgradeConfig : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(UpgradeConfig)

public:
    UpgradeConfig() = default;
    explicit UpgradeConfig(Sys::Blank b) : Resource(b) {}

    std::int32_t UpgradeMax() const noexcept { return static_cast<std::int32_t>(Upgrades.size()); }
    // The price of reaching level `upgrade`: entry upgrade - 1 for 1 <= upgrade <= UpgradeMax,
    // otherwise null. Callers pass the current level + 1 for the next price and the current level
    // for the price already paid.
    std::shared_ptr<Common::Resources::UpgradeInfo> GetNextUpgradeInfo(std::int32_t upgrade) const;

    Common::Resources::ERarity Rarity{};
    Sys::Array<std::shared_ptr<Common::Resources::UpgradeInfo>> Upgrades;
};

struct DefaultUpgradeConfigEntry {
    SYS_TYPE(DefaultUpgradeConfigEntry)

    Common::Resources::ERarity Rarity{};
    std::shared_ptr<UpgradeConfig> DefaultConfig;
};

class ResearchItemBase : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(ResearchItemBase)

public:
    // The number of upgrade levels: 0 without a configuration.
    std::int32_t MaxUpgrade() const noexcept;
    std::shared_ptr<Common::Resources::UpgradeInfo> GetNextUpgradeInfo(std::int32_t upgrade) const;
    // The raid data asset the item stands for, whatever its type.
    virtual std::shared_ptr<Platform::Logic::Resources::Resource> RaidItem() const = 0;

    std::shared_ptr<::Meta::Resources::UpgradeConfig> UpgradeConfig;
    std::shared_ptr<Common::Resources::UpgradeInfo> UnlockInfo;

protected:
    ResearchItemBase() = default;
    explicit ResearchItemBase(Sys::Blank b) : Resource(b) {}
};

// Registered as "Vorlenmark.Meta.Resources.ResearchItem`1[T]" for the four raid item types.
template <class T>
class ResearchItem : public ResearchItemBase {
    SYS_OBJECT(ResearchItem)

public:
    std::shared_ptr<Platform::Logic::Resources::Resource> RaidItem() const override { return Item; }

    std::shared_ptr<T> Item;
    // The kind of dungeon the item is won in; the unlock screen leads to that live-ops mode.
    Raid::Resources::EDungeonKind Source = Raid::Resources::EDungeonKind::None;

protected:
    ResearchItem() = default;
    explicit ResearchItem(Sys::Blank b) : ResearchItemBase(b), Source(Raid::Resources::EDungeonKind::None) {}
};
template <>
const Sys::TypeInfo& ResearchItem<Raid::Resources::Card>::SysStaticType();
template <>
const Sys::TypeInfo& ResearchItem<Raid::Resources::Potion>::SysStaticType();
template <>
const Sys::TypeInfo& ResearchItem<Raid::Resources::Relic>::SysStaticType();
template <>
const Sys::TypeInfo& ResearchItem<Raid::Resources::Building>::SysStaticType();

class Card final : public ResearchItem<Raid::Resources::Card> {
    SYS_OBJECT(Card)

public:
    Card() = default;
    explicit Card(Sys::Blank b) : ResearchItem(b) {}
};

class Potion final : public ResearchItem<Raid::Resources::Potion> {
    SYS_OBJECT(Potion)

public:
    Potion() = default;
    explicit Potion(Sys::Blank b) : ResearchItem(b), LaboratoryLevel(0) {}

    // The laboratory level the potion needs.
    std::int32_t LaboratoryLevel = 0;
};

class Relic final : public ResearchItem<Raid::Resources::Relic> {
    SYS_OBJECT(Relic)

public:
    Relic() = default;
    explicit Relic(Sys::Blank b) : ResearchItem(b) {}

    // Must be unlocked before this one; may be absent.
    std::shared_ptr<Relic> PreviousRelic;
};

// Equipment pieces are raid relics flagged Equipment.
class Equipment final : public ResearchItem<Raid::Resources::Relic> {
    SYS_OBJECT(Equipment)

public:
    Equipment() = default;
    explicit Equipment(Sys::Blank b) : ResearchItem(b), EquipmentType(Raid::Resources::EEquipment::None) {}

    Raid::Resources::EEquipment EquipmentType = Raid::Resources::EEquipment::None;
    AssetRef Asset;
};

// A village building; the live-ops modes' settings derive from it.
class Building : public ResearchItem<Raid::Resources::Building> {
    SYS_OBJECT(Building)

public:
    Building() = default;
    explicit Building(Sys::Blank b) : ResearchItem(b) {}

    AssetRef Asset;
};

// The settings of the three live-ops modes that are buildings of the village. Only what the
// building side and the energy pools need is here; each mode's own settings join its class with
// the mode.
class ChestData;
class HorrorPass;
class Dungeon;

// The daily dungeon: a league competition over one dungeon per group, every member playing the
// same setup drawn from the group's seed.
class DailyDungeon final : public Building {
    SYS_OBJECT(DailyDungeon)

public:
    // 22 leagues from the lowest.
    enum class ELeague : std::int32_t {
        Novice3, Novice2, Novice1, Iron3, Iron2, Iron1, Steel3, Steel2, Steel1, Silver3, Silver2,
        Silver1, Gold3, Gold2, Gold1, Platinum3, Platinum2, Platinum1, Eternal3, Eternal2, Eternal1, EternalPlus,
    };
    friend SYS_TYPE_OF(ELeague);

    struct LeagueData {
        SYS_TYPE(LeagueData)

        LeagueData() = default;
        explicit LeagueData(Sys::Blank) noexcept : ResurrectPriceMod(0), EnchantmentRerollPriceMod(0), HexRerollPriceMod(0) {}

        ELeague League = ELeague::Novice3;
        std::shared_ptr<Common::Resources::BaseRewardData> UpReward;
        std::shared_ptr<Common::Resources::BaseRewardData> StayReward;
        std::shared_ptr<Common::Resources::BaseRewardData> DownReward;
        // Price factors the raid applies in this league.
        float ResurrectPriceMod = 1;
        float EnchantmentRerollPriceMod = 1;
        float HexRerollPriceMod = 1;
        AssetRef Asset;
    };

    // A pool from which Count cards are drawn.
    struct AdditionalCards {
        SYS_TYPE(AdditionalCards)

        std::int32_t Count = 0;
        Sys::Array<std::shared_ptr<Card>> Cards;
    };

    // The unlock price of an item of that rarity in the mode's item offers.
    struct PriceByRarity {
        SYS_TYPE(PriceByRarity)

        Common::Resources::ERarity Rarity{};
        Common::Resources::PurchasingPriceEntry Price;
    };

    DailyDungeon() = default;
    explicit DailyDungeon(Sys::Blank b);

    // A group's setup: the extra cards, the potion and the relic every member plays with.
    struct GroupInfo {
        std::vector<std::shared_ptr<::Meta::Resources::Card>> Cards;
        std::shared_ptr<::Meta::Resources::Potion> Potion;
        std::shared_ptr<::Meta::Resources::Relic> Relic;
    };

    // The first pass of that version, else the last; none without passes.
    std::shared_ptr<HorrorPass> GetPass(std::int32_t version) const;
    // Draws, in this order: each additional pool's Count cards, the rest of ExtraCardsCount from
    // the main pool, then the potion and the relic. A pool too small for its draws gives what it
    // holds and additional counts beyond ExtraCardsCount leave no main draws, each with an Error
    // line.
    GroupInfo GenerateGroupInfo(Sys::IRandom& random) const;

    // The dragon-power level that opens the mode.
    std::uint32_t DragonPowerLevelForOpen = 15;
    // The group size (the offline backend's).
    std::uint32_t ParticipantsMax = 20;
    // Promotion and demotion quotas.
    std::uint32_t UpParticipants = 5;
    std::uint32_t DownParticipants = 5;
    // Cards drawn for a group setup.
    std::uint32_t ExtraCardsCount = 6;
    // By the group's league index.
    Sys::Array<LeagueData> Leagues;
    // Its EnergyType is the mode's energy.
    std::shared_ptr<::Meta::Resources::Dungeon> Dungeon;
    std::shared_ptr<Raid::Resources::LootDropOptions> Drop;
    Sys::Array<std::shared_ptr<Potion>> Potions;
    Sys::Array<std::shared_ptr<Relic>> Relics;
    Sys::Array<std::shared_ptr<Card>> Cards;
    // Every raid of the mode starts with them.
    Sys::Array<std::shared_ptr<Card>> PermanentStartCards;
    // Drawn before the main card pool.
    Sys::Array<AdditionalCards> AdditionalCardsList;
    // The mode's energy pool.
    std::int32_t EnergyReplenishPeriodsInSeconds = 0;
    std::int32_t EnergyInitial = 0;
    std::int32_t EnergyRestorePrice = 0;
    bool IgnoreHeroStartingRelicAndPotions = false;
    // One per season version.
    Sys::Array<std::shared_ptr<HorrorPass>> HorrorPasses;
    Sys::Array<PriceByRarity> CardsUnlockPriceByRarity;
    Sys::Array<PriceByRarity> RelicUnlockPriceByRarity;
    Sys::Array<PriceByRarity> PotionUnlockPriceByRarity;
    // The chest the mode's panels sell for starting equipment.
    std::shared_ptr<ChestData> EquipChest;
};

class SpecialOfferData;
class StartingEquip;

// The dragon heart: a seasonal endurance dungeon played with a deck of starting equipment, each
// room reached for the first time opening that room's reward. Its table sits with the mode
// (LiveOps/DragonHeartData.cpp), above the special offers it names.
class DragonHeart final : public Building {
    SYS_OBJECT(DragonHeart)

public:
    struct RoomParams {
        SYS_TYPE(RoomParams)

        // Whether the reward counts as taken already.
        using CheckRewardTakenCallback = std::function<bool(const std::shared_ptr<Platform::Logic::Resources::Resource>& reward)>;

        RoomParams() = default;
        explicit RoomParams(Sys::Blank) noexcept : RewardIsMystery(false), RewardIsSpecial(false) {}

        bool HasReward() const noexcept { return Reward || RewardAlternate; }
        // RewardAlternate when the callback counts Reward as taken, else Reward.
        std::shared_ptr<Platform::Logic::Resources::Resource> GetReward(const CheckRewardTakenCallback& callback) const;

        std::shared_ptr<Platform::Logic::Resources::Resource> Reward;
        // Given instead once Reward counts as taken.
        std::shared_ptr<Platform::Logic::Resources::Resource> RewardAlternate;
        // Display only.
        bool RewardIsMystery = false;
        bool RewardIsSpecial = false;
    };

    struct SeasonParams {
        SYS_TYPE(SeasonParams)

        std::int32_t Season = 0;
        // One per room depth, from room 0.
        Sys::Array<RoomParams> Rooms;
    };

    DragonHeart() = default;
    explicit DragonHeart(Sys::Blank b);
    ~DragonHeart() override;

    // The entry at the season index modulo the count; none (with a Warning) without entries.
    std::shared_ptr<Raid::Resources::LevelGenerationOptions> SelectLevel(std::int32_t seasonIdx) const;
    const SeasonParams* GetSeasonParams(std::int32_t seasonIdx) const;

    // The dragon-power level that opens the mode.
    std::uint32_t DragonPowerLevelForOpen = 15;
    Sys::Array<std::shared_ptr<Raid::Resources::LevelGenerationOptions>> SeasonedLevels;
    std::shared_ptr<::Meta::Resources::Dungeon> Dungeon;
    // The group size (the offline backend's).
    std::int32_t ParticipantsMax = 20;
    // The slots of the mode's deck.
    std::shared_ptr<::Meta::Resources::StartingEquip> StartingEquip;
    // Room rewards by season.
    Sys::Array<SeasonParams> Seasons;
    // Cards banned per group, drawn from BannedCards.
    std::int32_t BannedCardsCount = 0;
    Sys::Array<std::shared_ptr<Card>> BannedCards;
    // The companion creature's relic; its health counts in the score.
    std::shared_ptr<Raid::Resources::Relic> SpawnRelic;
    std::shared_ptr<Raid::Resources::ResurrectOptions> Resurrect;
    std::shared_ptr<Raid::Resources::LootDropOptions> Drop;
    // The season's two special offers and the slots they add.
    std::shared_ptr<SpecialOfferData> SmallOffer;
    std::shared_ptr<SpecialOfferData> BigOffer;
    std::int32_t SmallOfferSlots = 0;
    std::int32_t BigOfferSlots = 0;
    // Card slots at which a card-slot room reward counts as taken.
    std::int32_t ReplaceCardSlotRewardBound = 3;
};

class ChestRewardData;
class PvpArenaLeagueData;
class PvpArenaPass;
class StartingEquip;

// The PvP arena: fights against other players' stored decks, a ladder of leagues climbed by score,
// day groups with promotion and demotion, keys that open league chests, and the arena's pass.
class PvpArena final : public Building {
    SYS_OBJECT(PvpArena)

public:
    enum class ELeague : std::int32_t {
        Newbie = 0, ApprenticeOfMagic = 1, GoblinKicker = 2, SlugCharmer = 3, MoonShadowMage = 4, EnemyCurser = 5,
        AbyssalWizard = 6, DragonArchimage = 7, MistCharmer = 8, LordOfDarkness = 9, Count = 10,
    };
    friend SYS_TYPE_OF(ELeague);

    // One step of the ladder: the total score it starts from and its league division.
    struct LeagueData {
        SYS_TYPE(LeagueData)

        std::uint32_t Points = 0;
        std::shared_ptr<PvpArenaLeagueData> Data;
    };

    PvpArena() = default;
    explicit PvpArena(Sys::Blank b);

    // The ladder entry clamped into the ladder; an empty entry for an empty ladder.
    LeagueData GetLeague(std::int32_t idx) const;
    // (points, league data) clamped from above only; (0, none) outside the ladder.
    std::pair<std::uint32_t, std::shared_ptr<PvpArenaLeagueData>> GetLeagueByIndex(std::int32_t index) const;
    // The first and last ladder index of the newbie range, or of the range above it.
    std::pair<std::int32_t, std::int32_t> GetLeaguesLimits(bool isNewbie) const;
    std::pair<std::int32_t, std::int32_t> GetLeaguesMinMax(std::int32_t leagueIdx) const
    {
        return GetLeaguesLimits(leagueIdx < NewbieLeaguesAmount);
    }
    // None (with a Warning) without seasoned levels.
    std::shared_ptr<Raid::Resources::LevelGenerationOptions> SelectLevel(std::int32_t seasonIdx) const;
    // The score change of a fight; Full counts as a win.
    std::int32_t CalculateRaidScore(Raid::ELeave leaveType, std::int32_t playerLeagueIdx, std::int32_t enemyLeagueIdx,
                                    bool isAttackDeck) const;

    Sys::Array<LeagueData> Leagues;
    std::uint32_t DragonPowerLevelForOpen = 15;
    std::shared_ptr<::Meta::Resources::Dungeon> Dungeon;
    std::shared_ptr<Raid::Resources::LootDropOptions> Drop;
    Sys::Array<std::shared_ptr<Raid::Resources::LevelGenerationOptions>> SeasonedLevels;
    std::shared_ptr<StartingEquip> AttackStartingEquip;
    std::shared_ptr<StartingEquip> DefenseStartingEquip;
    Sys::Array<std::shared_ptr<PvpArenaPass>> BattlePasses;
    Sys::Array<std::shared_ptr<Raid::Resources::RarityItem>> BannedItems;
    std::uint32_t KeysToWin = 1;
    std::uint32_t KeysToOpenChest = 10;
    // Applied by the offline backend; shown by the panels.
    std::uint32_t MaxKeysPerDay = 50;
    // The offline backend's settings.
    std::int32_t DefensesAvailableDefault = 3;
    std::uint32_t TopPlayersLimit = 30;
    std::uint32_t GroupPlayersLimit = 20;
    std::int32_t BattleLogLimit = 10;
    // Promotion and demotion quotas of a day group.
    std::uint32_t UpParticipants = 5;
    std::uint32_t DownParticipants = 5;
    std::int32_t NewbieLevelMax = 40;
    // Ladder entries that form the newbie range.
    std::int32_t NewbieLeaguesAmount = 3;
    AssetRef LeaguesAsset;
    // The fight score's factors.
    std::uint32_t BParamPoints = 10;
    float KAttPoints = 1.1f;
    float KDefPoints = 0.9f;
    float DiffCoefficientPoints = 0.1f;
    float MinKDiff = 0.5f;
    Common::Resources::ECurrency EnergyType = Common::Resources::ECurrency::None;
    // The arena's energy pool.
    std::int32_t EnergyReplenishPeriodsInSeconds = 0;
    std::int32_t EnergyInitial = 0;
    std::int32_t EnergyRestorePrice = 0;
    // Extra energy maximum while the arena pass's premium is bought.
    std::int32_t PremiumPassEnergyAdd = 0;
};

// One league division of the arena's ladder.
class PvpArenaLeagueData final : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(PvpArenaLeagueData)

public:
    PvpArenaLeagueData() = default;
    explicit PvpArenaLeagueData(Sys::Blank b);

    // "{league}_{division}".
    std::string GetName() const;

    PvpArena::ELeague League = PvpArena::ELeague::Newbie;
    std::uint32_t Division = 0;
    // What a chest of this league holds.
    std::shared_ptr<ChestRewardData> Chest;
    float KLossPoints = 1;
    float KWinPoints = 1;
    // The day rewards for promotion, staying and demotion.
    std::shared_ptr<Common::Resources::BaseRewardData> UpReward;
    std::shared_ptr<Common::Resources::BaseRewardData> StayReward;
    std::shared_ptr<Common::Resources::BaseRewardData> DownReward;
    AssetRef Asset;
};

// Registered as "Vorlenmark.Meta.Resources.MetaItemEntry`1[T]" for the four research item kinds.
template <class T>
struct MetaItemEntry {
    SYS_TYPE(MetaItemEntry)

    std::shared_ptr<T> Item;
    std::int32_t Upgrade = 0;
};
template <>
const Sys::TypeInfo& MetaItemEntry<Card>::SysStaticType();
template <>
const Sys::TypeInfo& MetaItemEntry<Potion>::SysStaticType();
template <>
const Sys::TypeInfo& MetaItemEntry<Relic>::SysStaticType();
template <>
const Sys::TypeInfo& MetaItemEntry<Equipment>::SysStaticType();

using MetaCardEntry = MetaItemEntry<Card>;
using MetaPotionEntry = MetaItemEntry<Potion>;
using MetaRelicEntry = MetaItemEntry<Relic>;
using MetaEquipmentEntry = MetaItemEntry<Equipment>;

class Hero final : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(Hero)

public:
    Hero() = default;
    explicit Hero(Sys::Blank b) : Resource(b) {}

    std::shared_ptr<Raid::Resources::Hero> Proto;
};

class VillageSkinCustomizationItemData final : public Common::Resources::CustomizationItemData {
    SYS_OBJECT(VillageSkinCustomizationItemData)

public:
    VillageSkinCustomizationItemData() = default;
    explicit VillageSkinCustomizationItemData(Sys::Blank b) : CustomizationItemData(b) {}

    // The village scene variant the skin shows.
    AssetRef PrefabAsset;
};

} // namespace Meta::Resources

namespace Meta {

// What an owned research item that can still be upgraded turns into when it arrives as a reward.
struct Conversions {
    SYS_TYPE(Conversions)

    struct TokensByRarity {
        SYS_TYPE(TokensByRarity)

        Common::Resources::ERarity Rarity{};
        std::int32_t Tokens = 0;
    };

    Sys::Array<TokensByRarity> _tokensByRarity;
    // Given instead when a reward yields no token, as for an item at its last level.
    std::int32_t GoldForMaxLevel = 0;
};

} // namespace Meta
