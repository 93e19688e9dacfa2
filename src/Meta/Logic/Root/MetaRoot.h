#pragma once
// `Meta.Root`: the root object of the meta world, one player's village profile. Every other object
// of the profile hangs from one of its fields, and every change to the profile is a world command
// whose handler is a method of the root (MetaCommands.h).
//
// Stored and replicated: the fields up to _playerPrefs, in their registered order. The game data,
// the profile's generator and the clock are run-time bindings, set at construction and after every
// load (ConstructNoGenerate, then Initialize()); the generator restarts from PseudoSeed then.
// The profile's other parts (acts, buildings, quests, offers, live-ops modes, dragon power,
// customization, village characters) join its fields with their features.
// Registered "Vorlenmark.Meta.Root".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Meta/Logic/Base/LiveOpsSeason.h"
#include "Meta/Logic/Base/MetaDataAccessor.h"
#include "Platform/Tidewell/World/WorldRootObject.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Core/FlagEnum.h"
#include "Shared/Base/Sys/Math/VectorInt.h"
#include "Shared/Base/Sys/Time/DateTime.h"

namespace Sys {
class IRandom;
}
namespace Common {
class BaseContext;
class LocalPlayerPrefs;
class IPlayerPrefs;
class SetPlayerPrefsVarCommand;
class Wallet;
} // namespace Common
namespace Common::Resources {
class BaseRewardData;
class PurchasableItemData;
class UpgradeInfo;
enum class EFilterShards : std::int32_t;
} // namespace Common::Resources
namespace Platform::Logic::Resources {
class Resource;
}
namespace Raid {
struct MaxDropPriority;
}
namespace Raid::Resources {
class Card;
class LevelGenerationOptions;
class Potion;
class Relic;
enum class EDungeonKind : std::int32_t;
} // namespace Raid::Resources
namespace Common::Resources {
class VillageCharacter;
}
namespace Meta::Resources {
class Act;
class Dungeon;
class Card;
class DataRoot;
class Equipment;
class Hero;
class Potion;
class Relic;
class ResearchItemBase;
class Building;
class StartingEquip;
} // namespace Meta::Resources

namespace Meta {

class Act;
class Building;
class Forge;
class Laboratory;
class MagicTower;
class Merchant;
class Customization;
class DragonPower;
class SelectCustomizationItemCommand;
class TownHall;
class VillageRelationships;
class UpgradeBuildingCommand;
class UnlockCardCommand;
class UpgradeCardCommand;
class UnlockPotionCommand;
class UpgradePotionCommand;
class UnlockRelicCommand;
class UpgradeRelicCommand;
class UnlockEquipmentCommand;
class UpgradeEquipmentCommand;
class TickCommand;
class SetTutorialStageCommand;
class BuyResourcesCommand;
class SpendResourceCommand;
class ApplyRewardEvent;
class DungeonBase;
class MetaRaidInfo;
class StartRaidCommand;
class FinishRaidCommand;
struct EnemyInfo;
class UpdateRaidWalletCommand;
class UpdateRaidStatsCommand;
class IncreaseRaidRewardCommand;
class ClaimQuestRewardCommand;
class Quest;
class IVillageEnvironment;
class Quests;
class RootContext;
class Offers;
class ParsersHost;
class RefreshDailyOffersCommand;
class SkipSpecialOfferCommand;
class GiveFortunesCalendarRewardCommand;
class ClaimPackOfferRewardCommand;
class DailyDungeon;
class LiveOpsMode;
class ShardHunt;
class Critterclash;
class RefreshCritterclashStateCommand;
class RefuseCritterclashCommand;
class RefreshShardHuntStateCommand;
class ClaimShardHuntRewardCommand;
class RefreshDailyDungeonStateCommand;
class ClaimDailyDungeonRewardCommand;
class ToggleLiveOpsCommand;
class PvpArena;
class RefreshPvpArenaStateCommand;
class RefreshPvpArenaTopCommand;
class ClaimPvpArenaDailyRewardCommand;
class ClaimPvpArenaChestCommand;
class DebugSetPvpArenaPassPointsCommand;
class ClearPvpArenaResultsCommand;
class StartingEquip;
class GiveBattlePassRewardCommand;
class DragonHeart;
class RefreshDragonHeartStateCommand;
class ClaimDragonHeartReward;
class ClearDragonHeartPrevStateCommand;
class StartingEquip;
class ApplyPurchaseCommand;
class PurchaseSpecialContentCommand;
class SetNicknameCommand;
class ChangeStartingEquip;
class DebugGiveResourcesCommand;
class DebugAddDragonPowerCommand;
class GiveDragonPowerRewardCommand;
class DebugAddHorrorPassPoints;
class DebugAddShardHuntPassPointsCommand;
class DebugTimeCommand;
class DebugShowPremiumPassCommand;
class DebugOpenNextDungeonCommand;
class DebugRandomVillageRelationshipsCommand;
class DebugChangeQuestCommand;
struct UserInfo;

// Stages below 255 form the main tutorial; the *Finished stages are never stored.
enum class ETutorialStage : std::int32_t {
    Dungeon1 = 0,
    Village = 1,
    RaidStart = 2,
    Dungeon2 = 3,
    Quests = 4,
    TownHall = 5,
    MagicTower = 6,
    Reserved0 = 7,
    FinishedRelease1 = 255,
    DragonPower = 256,
    Nickname = 257,
    FinishedMainPart = 258,
    DailyDungeon = 259,
    DailyDungeonFinished = 260,
    DragonHeart = 261,
    DragonHeartFinished = 262,
    PvpArena = 263,
    PvpArenaFinished = 264,
    ThreeStars = 265,
    ThreeStarsFinished = 266,
    NewAct = 267,
    NewActFinished = 268,
    Disabled = 2147483647,
};
SYS_TYPE_OF(ETutorialStage);

enum class ERootFlags : std::int32_t { None = 0, IsLiveOpsAdmin = 1, IsDungeonTokensGiven = 2 };
SYS_TYPE_OF(ERootFlags);
SYS_FLAG_ENUM(ERootFlags);

// True when the two values share a bit: how the meta world tests its flag enumerations.
template <class E>
constexpr bool IsAnySet(E mask, E flags) noexcept
{
    return HasAnyFlag(mask, flags);
}

// One energy pool.
struct EnergyParams {
    SYS_TYPE(EnergyParams)

    std::int32_t Value = 0;
    // The timed refill stops here.
    std::int32_t Max = 0;
    // Unix seconds of the last refill tick; 0 before the first.
    std::int64_t TickTmLast = 0;
};

// The price and the blockers a village screen shows before it offers an unlock or upgrade button.
struct ItemQuery {
    // The price of the step, or none.
    std::shared_ptr<Common::Resources::UpgradeInfo> Info;
    // The price is present, lists currencies and the wallet covers it.
    bool CanSpendMoney = false;
    // The building's upgrade index is below what the step needs (potion unlocks: the laboratory's
    // index is below the potion's LaboratoryLevel).
    bool NeedUpgradeHost = false;
    // Relics: the PreviousRelic that is still locked.
    std::shared_ptr<Resources::Relic> NeedRelic;
};

class Root final : public Tidewell::WorldRootObject, public IMetaDataAccessor {
    SYS_OBJECT(Root)

public:
    struct VersionInfo {
        std::int32_t Major;
        std::int32_t Minor;
        std::int32_t Patch;
    };
    // The profile's stored form; older majors are upgraded up to it.
    static constexpr VersionInfo Version{71, 0, 0};
    static constexpr std::string_view FingerPrintAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr std::int32_t FingerPrintLength = 8;
    // The source of the starting dungeon tokens in the wallet's reports.
    static constexpr std::string_view ConstructLocation = "Construct";

    explicit Root(Sys::Blank b) noexcept;
    // Registers the command handlers; runs without outside data (the type registry builds a
    // throwaway world of this type).
    explicit Root(Tidewell::IWorld& world);
    ~Root() override;

    // ---- Construction and binding ----

    // A new profile. The pools start at their maximum times energyCoeff (single precision,
    // truncated toward zero).
    void Construct(std::string userId, std::int32_t seed, std::shared_ptr<Resources::DataRoot> mdata,
                   std::shared_ptr<Resources::Hero> hero, float energyCoeff);
    // The game data, at construction and after every load.
    void ConstructNoGenerate(std::shared_ptr<Resources::DataRoot> mdata);
    // The profile's generator, reseeded with PseudoSeed, then the root context and the village
    // environment over it.
    void Initialize();
    // Binds an object that a load or a replica packet added.
    void Initialize(Tidewell::WorldObject& obj) override;
    const Sys::TypeInfo* EventsParentType() const override;
    // Registers every command handler (again: a registration replaces the handler of its type).
    void RegisterCommands();

    void EnsurePlayerPrefs();
    // Stores the preference in the profile (its preferences made first when missing); always true.
    bool OnSetPlayerPrefsVar(const Common::SetPlayerPrefsVarCommand& cmd);
    // A customization object when the profile has none; then its Ensure.
    void EnsureCustomization();
    // The customization's answer.
    bool OnSelectCustomizationItem(const SelectCustomizationItemCommand& cmd);
    // A relationships object over the data's characters when the profile has none.
    void EnsureRelationships();
    // The after-load check of a profile (also of a new one): the preferences, the user id (with a
    // nickname made of the old and the new id when asked), the store, the live-ops admin flag (not
    // a change of the profile), the research buildings' and town hall's checks, every Ensure step
    // and the characters' levels. The offers, quests and live-ops modes add their checks here.
    void CheckItems(const std::string& userId, const std::string& storeName, bool resetNickname, bool isLiveOpsAdmin);
    // Every research building knows every available item: the data's initial entries and the
    // hero's starting items unlocked, the others locked; indices above an item's maximum lowered.
    void EnsureItems();
    // A dragon power object when the profile has none; recalculated after the main tutorial; a
    // collected item reward that was lost comes back as one of its tokens.
    void EnsureDragonPower();
    // Appends an act over the data unless one holds it already or the data is not enabled; the
    // new act becomes the current one.
    void UnlockAct(const std::shared_ptr<Resources::Act>& actData);
    // A new tutorial act over the data's Tutorials (the old one is destroyed); none without one.
    void StartTutorial();
    // Credits the data's starting dungeon tokens once per profile (also to profiles made before
    // the flag existed).
    void EnsureInitialDungeonTokens();

    // The seed of the profile's generator: CRC-32 of the fingerprint's UTF-8 bytes with the
    // register started at the world's step, XOR the construction seed.
    std::int32_t PseudoSeed() const;
    // The wallet's change callback: one WalletChangedEvent with the changes and the source.
    void OnWalletChange(const std::string& source, std::span<const Common::Resources::PriceEntry> changes);

    // ---- Item unlock and upgrade (MetaItems.cpp) ----

    bool OnUnlockCard(const UnlockCardCommand& cmd);
    bool OnUnlockPotion(const UnlockPotionCommand& cmd);
    bool OnUnlockRelic(const UnlockRelicCommand& cmd);
    bool OnUnlockEquipment(const UnlockEquipmentCommand& cmd);
    bool OnUpgradeCard(const UpgradeCardCommand& cmd);
    bool OnUpgradePotion(const UpgradePotionCommand& cmd);
    bool OnUpgradeRelic(const UpgradeRelicCommand& cmd);
    bool OnUpgradeEquipment(const UpgradeEquipmentCommand& cmd);

    // The answers are the query's; the out values are in `query`.
    bool CanUnlockCard(const std::shared_ptr<Resources::Card>& card, ItemQuery& query) const;
    bool CanUnlockPotion(const std::shared_ptr<Resources::Potion>& potion, ItemQuery& query) const;
    bool CanUnlockRelic(const std::shared_ptr<Resources::Relic>& relic, ItemQuery& query) const;
    bool CanUnlockEquipment(const std::shared_ptr<Resources::Equipment>& equipment, ItemQuery& query) const;
    bool CanUpgradeCard(const std::shared_ptr<Resources::Card>& card, ItemQuery& query) const;
    bool CanUpgradePotion(const std::shared_ptr<Resources::Potion>& potion, ItemQuery& query) const;
    bool CanUpgradeRelic(const std::shared_ptr<Resources::Relic>& relic, ItemQuery& query) const;
    bool CanUpgradeEquipment(const std::shared_ptr<Resources::Equipment>& equipment, ItemQuery& query) const;

    // A card, potion or relic: its upgrade query; a building's data: the building's next price and
    // whether it may be upgraded now. Raid items are converted first; equipment and other assets
    // are a Sys::ArgumentException "Wrong resource (name='...')".
    bool CanUpgradeItem(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource,
                        std::shared_ptr<Common::Resources::UpgradeInfo>& info) const;
    // Raid items are converted to their research items first. A card, potion, relic or
    // equipment piece; anything else is a Sys::ArgumentException "Wrong resource (name='...')".
    bool IsItemUpgradedOnMax(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource) const;
    // The next index, the current one at the last level, -1 when locked; a building's own index.
    // Equipment and other assets fail as above.
    std::int32_t GetItemUpgrade(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource) const;
    // Research items and customization items; anything else is a Sys::NotImplementedException.
    bool IsItemUnlocked(const std::shared_ptr<Platform::Logic::Resources::Resource>& item) const override;
    // Whether the wallet holds the token part of a locked item's unlock price (nothing else of it).
    bool IsEnoughShardsToUnlock(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource) const;
    bool IsEnoughShardsToUnlock(const Common::Resources::CurrencyEntry& entry) const;
    // Raises (or unlocks) the bound research item to upgrade index amount - 1, with no price and no
    // building test. Any other bind is a Sys::ArgumentException "Wrong item <name>".
    void UpgradeItemToLevel(const Common::Resources::PriceEntry& entry);
    // The root's building whose data that is.
    std::shared_ptr<Building> FindBuilding(const std::shared_ptr<Resources::Building>& data) const;
    // A dry run first; only a spend that can be covered is made. An empty list counts as spent.
    bool Spend(const std::shared_ptr<Common::Resources::UpgradeInfo>& items,
               const std::shared_ptr<Platform::Logic::Resources::Resource>& context, std::string_view location);
    void SendUpgradeEvent(const std::shared_ptr<Resources::ResearchItemBase>& item, std::int32_t upgrade);
    void CompleteUnlockItem(const std::shared_ptr<Resources::ResearchItemBase>& item);
    void OnUpdateProgress() override;

    // ---- Building upgrades (MetaItems.cpp) ----

    // The next level's price when the building may be upgraded now (the town hall leads, the
    // wallet covers it in a dry run); none otherwise.
    std::shared_ptr<Common::Resources::UpgradeInfo> CanUpgrade(const Building& building) const;
    bool IsUpgradable(const Building& building) const { return CanUpgrade(building) != nullptr; }
    // Not the town hall, and at the town hall's upgrade index already.
    bool NeedTownhallUpgrade(const Building& building) const;
    // Town hall, laboratory, magic tower, forge, merchant.
    std::vector<std::shared_ptr<Building>> GetAllBuildings() const;
    std::vector<std::shared_ptr<Building>> GetUpgradableBuildings() const { return GetAllBuildings(); }
    bool OnUpgradeBuilding(const UpgradeBuildingCommand& cmd);

    // ---- Energy pools and the tick (MetaEnergy.cpp) ----

    // The pool kinds: Energy, EnergyDailyDungeon, EnergyPvpArena. Any other kind (None aside where
    // stated) names a missing pool: Sys::KeyNotFoundException.
    std::int32_t GetEnergy(Common::Resources::ECurrency type) const;    // INT_MAX for None
    std::int32_t GetEnergyMax(Common::Resources::ECurrency type) const; // INT_MAX for None
    std::int32_t Energy() const { return GetEnergy(Common::Resources::ECurrency::Energy); }
    std::int32_t EnergyMax() const { return GetEnergyMax(Common::Resources::ECurrency::Energy); }
    // INT_MAX for a kind that is no pool.
    std::int32_t GetRestorePrice(Common::Resources::ECurrency type) const;
    // The refill period after the premium booster; INT_MAX for a kind that is no pool.
    std::int32_t EnergyReplenishPeriodsInSeconds(Common::Resources::ECurrency type) const;
    // The period the premium pass's booster gives; unchanged without a purchased pass.
    std::int32_t CheckPremiumBooster(std::int32_t value) const;
    // An expired pass: not bought, its popup due, the energy maxima back to their start.
    void DisablePremiumPass();
    // Points refilled per hour: 3600 / period, 0 for a period of 0.
    std::int32_t GetEnergyRestoreInfo(Common::Resources::ECurrency type) const;
    // When the pool will be full; 0 when it is, or when that time has passed.
    std::int64_t GetEnergyReplenishFullTime(std::int64_t now, Common::Resources::ECurrency type) const;
    std::int64_t TickTmEnergy(Common::Resources::ECurrency type) const;
    std::int64_t TickTmOffers() const noexcept { return _tickTmDailyOffersLast + 86400; }
    std::int64_t DailyOffersLastRefreshTime() const noexcept { return TickTmOffers(); }
    std::int64_t TickTmDungeonTokens() const noexcept { return _tickTmDungeonTokensLast + 86400; }
    // Adds to the pool's amount, clamped to [0, INT_MAX] (the maximum plays no part); answers the
    // change applied. 0 for None.
    std::int32_t ChangeEnergy(std::int32_t amount, Common::Resources::ECurrency type);
    // False for a kind that is no pool; neither touches the amount.
    bool AddEnergyMax(Common::Resources::ECurrency type, std::int32_t addValue);
    bool SetEnergyMax(Common::Resources::ECurrency type, std::int32_t initialValue);
    // Both timed pools back to the data's EnergyInitial.
    void ResetEnergyMax();
    // The earliest time at which the root wants a tick.
    std::int64_t TickTmInternal() const;
    // After every world step: keeps _tickTm at TickTmInternal. Always true.
    bool OnStep(float delta);

    bool OnTick(const TickCommand& cmd);
    bool OnBuyResources(const BuyResourcesCommand& cmd);
    bool OnSpendResource(const SpendResourceCommand& cmd);

    // ---- Reward application (MetaRewards.cpp) ----

    using ApplyRewardEventFactory = std::function<std::shared_ptr<ApplyRewardEvent>()>;

    // Credits the entries as they are: tokens of raid items become tokens of their research items
    // first; an entry that cannot be converted, or whose effect fails, is logged at Error and
    // skipped, and the answer turns false while the others are credited. Energies change their
    // pool only, reputation goes to the village characters, UpgradeLevel raises its item.
    bool ApplyPurchases(std::span<const Common::Resources::PriceEntry> entries, std::string_view location,
                        const std::shared_ptr<Common::Resources::PurchasableItemData>& data, bool throughPurchase);
    // The flat rewards of the data through ApplyPurchases, without an event; no data: true.
    bool ApplyReward(const std::shared_ptr<Common::Resources::BaseRewardData>& rewardData, std::string_view location);
    // Applies the asset into a new event of the factory and sends it; nothing for no asset.
    void ApplyReward(const std::shared_ptr<Platform::Logic::Resources::Resource>& rewardResource,
                     const ApplyRewardEventFactory& createApplyRewardEvent, std::string_view location);
    // A reward-data asset (flattened by the reward generator) or a research item given as such
    // (a token, tokens by rarity, or gold at the last level), credited and recorded in `evt`.
    // A customization entry that is not unlocked is neither credited nor listed; the rest of the
    // reward still is.
    void ApplyReward(const std::shared_ptr<Platform::Logic::Resources::Resource>& rewardResource, ApplyRewardEvent& evt,
                     std::string_view location);
    // Every asset into one event, in order; the event is sent.
    void ApplyAllRewards(std::span<const std::shared_ptr<Platform::Logic::Resources::Resource>> resources,
                         const ApplyRewardEventFactory& createApplyRewardEvent, std::string_view location);
    // One of the assets, drawn with the profile's generator; reward data and items new to the
    // player count twice. Answers the index applied; -1 with an Error line for an empty list.
    std::int32_t ApplyRewards(std::span<const std::shared_ptr<Platform::Logic::Resources::Resource>> resources,
                              const ApplyRewardEventFactory& createApplyRewardEvent, std::string_view location);
    // The tokens rewards may hold: of unlocked items (and of locked ones when asked), of the five
    // buildings, then every other positive wallet entry.
    std::vector<Common::Resources::CurrencyEntry> GetAllowableShardsForReward(bool includeLockedItems,
                                                                              bool includeRaidShards,
                                                                              bool includeLiveOpsItems) const override;
    // The reward generator's shard filter. The daily dungeon's filter allows everything while the
    // profile holds no daily-dungeon state, as a profile without live-ops modes never does.
    bool FilterShards(const Common::Resources::CurrencyEntry& currencyEntry,
                      Common::Resources::EFilterShards filterShards) const;
    // The wallet balance of exactly that entry; 0 when absent.
    std::int32_t GetCurrencyEntryAmount(const Common::Resources::CurrencyEntry& currencyEntry) const;
    // One reward of a reached dragon power level, drawn by ApplyRewards (DragonPower.cpp).
    bool OnGiveDragonPowerReward(const GiveDragonPowerRewardCommand& cmd);

    // ---- Raid start and finish (MetaRaid.cpp) ----

    // The profile dungeon a raid of that data and kind runs in: an act dungeon (the tutorial act
    // first) for regular and tutorial raids, the mode's dungeon for live-ops kinds (none while the
    // profile holds no modes); none for other kinds or when the data differs.
    std::shared_ptr<DungeonBase> FindDungeon(const std::shared_ptr<Resources::Dungeon>& dungeonData,
                                             Raid::Resources::EDungeonKind kind) const;
    // The data's levels; the PvP arena and dragon heart play the one current level of their mode,
    // and none without it.
    std::vector<std::shared_ptr<Raid::Resources::LevelGenerationOptions>> GetDungeonLevels(
        const std::shared_ptr<Resources::Dungeon>& dungeon, Raid::Resources::EDungeonKind kind) const;
    // The first level's entry cost; 0 without levels.
    std::int32_t GetEnterCost(const std::shared_ptr<Resources::Dungeon>& dungeon, Raid::Resources::EDungeonKind kind) const;
    // A false answer changes nothing.
    bool OnStartRaid(const StartRaidCommand& cmd);
    // Always completes once a raid is in progress: loot of a refused kind, loot that does not
    // convert and star rewards whose amount is not a number are logged at Error and skipped, so a
    // retried finish finds no raid and credits nothing twice.
    bool OnFinishRaid(const FinishRaidCommand& cmd);
    bool OnUpdateRaidWallet(const UpdateRaidWalletCommand& cmd);
    bool OnUpdateRaidStats(const UpdateRaidStatsCommand& cmd);
    bool OnIncreaseRaidReward(const IncreaseRaidRewardCommand& cmd);
    // The kinds a finished raid may bring home: silver, plain tokens, horror-pass points and
    // shard-hunt points.
    static bool IsLootAllowed(Common::Resources::ECurrency type) noexcept;
    const std::shared_ptr<Meta::MetaRaidInfo>& RaidInfo() const noexcept { return _metaRaidInfo; }

    // ---- What a raid may drop (MetaLoot.cpp); built afresh on every call ----

    template <class T>
    using KnownItems = Sys::Dictionary<std::shared_ptr<T>, std::int32_t>;

    // The unlocked items of each research building by raid item, with their upgrade index.
    KnownItems<Raid::Resources::Card> GetKnownCards() const;
    KnownItems<Raid::Resources::Potion> GetKnownPotions() const;
    KnownItems<Raid::Resources::Relic> GetKnownRelics() const;
    KnownItems<Raid::Resources::Relic> GetKnownEquipments() const;
    // The known items, then at index 0 the locked items whose shards suffice to unlock them and
    // the items of the dragon-power levels reached.
    KnownItems<Raid::Resources::Card> GetCardsLoot() const;
    KnownItems<Raid::Resources::Potion> GetPotionsLoot() const;
    KnownItems<Raid::Resources::Relic> GetRelicsLoot() const;
    // The recently upgraded items a raid drops first.
    Raid::MaxDropPriority MaxDropPriority() const;
    std::vector<std::tuple<std::shared_ptr<Common::Resources::VillageCharacter>, float, Sys::Vector2Int>>
    GetVillageCharacters() const;

    // ---- Tutorial (Tutorial.cpp) ----

    // A completion stage (the *Finished ones) is recorded and the stage returns to
    // FinishedMainPart; the stage is stored (a value outside the table as it is) and the root
    // marked changed; DragonPower recalculates dragon power, Dungeon1 makes a fresh tutorial act.
    void SetTutorialStage(ETutorialStage stage);
    bool OnSetTutorialStage(const SetTutorialStageCommand& cmd);
    // After a regular raid: the first introduction that is due (dragon power, three stars, a new
    // act) becomes the stage.
    void MoveTutorialAfterRaid();
    // Dungeon1 or Dungeon2: the next raid is a tutorial raid.
    bool NeedTutorialRaid() const noexcept;
    bool NoTutorialLocks() const noexcept;
    // A tutorial screen holds the village: the main tutorial, or DragonPower, DailyDungeon,
    // DragonHeart, PvpArena.
    bool HasTutorialBlocker() const noexcept;
    bool IsMainTutorialCompleted() const noexcept;
    bool CanOpenGameShop() const noexcept;
    // Inside the main tutorial with the current act already past its first dungeon.
    bool NeedSkipMainTutorial() const;
    // The first act, in unlock order, whose tutorial is still to be shown; none otherwise.
    std::shared_ptr<Act> GetTutorialNewAct() const;
    bool NeedShowNewActTutorial() const { return GetTutorialNewAct() != nullptr; }
    // At FinishedRelease1 or Reserved0 with more than the data's OpenAfterDungeon dungeons in
    // the current act.
    bool NeedShowDragonPowerTutorial() const;
    // At FinishedMainPart, not yet completed, with the data's three-stars dungeon won in an act.
    bool NeedShowThreeStarsTutorial() const;
    bool ThreeStarsTutorialCompleted() const noexcept { return _threeStarsTutorialCompleted; }

    // ---- Acts ----

    const std::vector<std::shared_ptr<Act>>& AllActs() const noexcept { return _acts; }
    const std::shared_ptr<Act>& ActTutorial() const noexcept { return _actTutorial; }
    // The last act; Sys::InvalidOperationException for a profile without acts.
    const std::shared_ptr<Act>& ActCurrent() const;
    // The name of the current act's first active dungeon; empty when there is none.
    std::string CurrentDungeonName() const;
    // The enabled acts with a NextActs list, each followed by its enabled next acts; each act once.
    std::vector<std::shared_ptr<Resources::Act>> AllPossibleActs() const;

    // ---- Data ----

    const std::string& UserId() const noexcept { return _userId; }
    const std::string& StoreName() const noexcept { return _storeName; }
    const std::string& FingerPrint() const noexcept { return _fingerPrint; }
    std::int32_t Seed() const noexcept { return _seed; }
    const std::string& Nickname() const noexcept { return _nickname; }
    ETutorialStage TutorialStage() const noexcept { return _tutorialStage; }
    ERootFlags Flags() const noexcept { return _flags; }
    bool IsLiveOpsAdmin() const noexcept { return IsAnySet(_flags, ERootFlags::IsLiveOpsAdmin); }
    const Sys::Dictionary<Common::Resources::ECurrency, EnergyParams>& EnergyPools() const noexcept { return _energyParams; }
    std::int64_t TickTm() const noexcept { return _tickTm; }
    std::int32_t Gold() const;
    std::int32_t Silver() const;
    // _userId + "_" + _fingerPrint.
    std::string UserFingerPrint() const;
    const std::shared_ptr<Sys::IRandom>& Random() const noexcept { return _random; }
    // The parent of every quest formula; rebuilt by Initialize().
    const std::shared_ptr<Meta::RootContext>& Context() const noexcept { return _context; }
    // The village view that quests, passes and live-ops modes use; rebuilt by Initialize().
    const std::shared_ptr<IVillageEnvironment>& Environment() const noexcept { return _env; }

    std::shared_ptr<Resources::DataRoot> Data() const override { return _mdata; }
    std::int32_t DragonPowerLevel() const override;
    std::shared_ptr<Resources::Hero> Hero() const override { return _hero; }
    std::shared_ptr<Common::Wallet> Wallet() const override { return _wallet; }
    std::shared_ptr<Common::IPlayerPrefs> PlayerPrefs() const override;
    const std::shared_ptr<Meta::TownHall>& TownHall() const noexcept { return _hall; }
    const std::shared_ptr<Meta::DragonPower>& DragonPower() const noexcept { return _dragonPower; }
    const std::shared_ptr<Meta::Quests>& Quests() const noexcept { return _quests; }
    // False without a quest or a container; else the container's answer.
    bool OnClaimQuestReward(const ClaimQuestRewardCommand& cmd);
    const std::shared_ptr<Meta::Customization>& Customization() const noexcept { return _customization; }
    const std::shared_ptr<Meta::VillageRelationships>& VillageRelationships() const noexcept
    {
        return _villageRelationships;
    }
    const std::shared_ptr<Meta::MagicTower>& MagicTower() const noexcept { return _tower; }
    const std::shared_ptr<Meta::Forge>& Forge() const noexcept { return _forge; }
    const std::shared_ptr<Meta::Laboratory>& Laboratory() const noexcept { return _laboratory; }
    const std::shared_ptr<Meta::Merchant>& Merchant() const noexcept { return _merchant; }
    const std::shared_ptr<Meta::Offers>& Offers() const noexcept { return _offers; }
    // The expression host over the game data and the profile's generator; rebuilt by Initialize().
    const std::shared_ptr<Meta::ParsersHost>& Host() const noexcept { return _host; }

    // ---- Offers ----

    // A free refresh needs one left; a paid one spends RefreshCost gold first. A false answer
    // changes nothing.
    bool OnRefreshDailyOffers(const RefreshDailyOffersCommand& cmd);
    // The offers container's answer.
    bool OnSkipSpecialOffer(const SkipSpecialOfferCommand& cmd);
    // The calendar's next reward, credited into one ApplyFortunesCalendarRewardEvent at the
    // calendar's name.
    bool OnGiveFortunesCalendarReward(const GiveFortunesCalendarRewardCommand& cmd);
    // One day of a pack, credited into one ApplyByDaysOfferRewardEvent at the pack's name.
    bool OnClaimPackOfferReward(const ClaimPackOfferRewardCommand& cmd);

    // ---- Live-ops modes (Meta/Logic/LiveOps/RootLiveOps.cpp, above the root) ----

    std::shared_ptr<Meta::DailyDungeon> DailyDungeon() const;
    // The dungeons of the modes' current states: the daily dungeon's, then the PvP arena's (the
    // profile holds no dragon-heart mode).
    std::vector<std::shared_ptr<DungeonBase>> LiveOpsDungeons() const;
    std::shared_ptr<Meta::Critterclash> Critterclash() const;
    std::shared_ptr<Meta::ShardHunt> ShardHunt() const;
    // The mode of a live-ops kind (4 to 8); none for any other kind or a mode the profile lacks.
    std::shared_ptr<LiveOpsMode> GetMode(Raid::Resources::EDungeonKind kind) const;
    // Copies of the modes' season information; the all-zero record (Disabled) for a mode the
    // profile lacks.
    LiveOpsSeasonInfoBrief DailyDungeonSeasonInfo() const;
    LiveOpsSeasonInfoBrief DragonHeartSeasonInfo() const;
    LiveOpsSeasonInfoBrief PvpArenaSeasonInfo() const;
    LiveOpsSeasonInfoBrief CritterclashSeasonInfo() const;
    LiveOpsSeasonInfoBrief ShardHuntSeasonInfo() const;
    // Creates the modes the profile lacks (at construction and at every load check); a mode once
    // made lives as long as the profile.
    void EnsureLiveOps();
    void EnsureDailyDungeon();
    void EnsureCritterclash();
    void EnsureShardHunt();
    bool OnRefreshDailyDungeonState(const RefreshDailyDungeonStateCommand& cmd);
    bool OnClaimDailyDungeonReward(const ClaimDailyDungeonRewardCommand& cmd);
    bool OnRefreshCritterclashState(const RefreshCritterclashStateCommand& cmd);
    bool OnRefuseCritterclash(const RefuseCritterclashCommand& cmd);
    bool OnRefreshShardHuntState(const RefreshShardHuntStateCommand& cmd);
    bool OnClaimShardHuntReward(const ClaimShardHuntRewardCommand& cmd);
    std::shared_ptr<Meta::DragonHeart> DragonHeart() const;
    std::shared_ptr<IDragonHeartOffers> DragonHeartOffers() const override;
    void EnsureDragonHeart();
    bool OnRefreshDragonHeartState(const RefreshDragonHeartStateCommand& cmd);
    // Several rooms claimed at once are all paid, into one event; a single room's reward goes
    // through ApplyRewards.
    bool OnClaimDragonHeartReward(const ClaimDragonHeartReward& cmd);
    bool OnClearDragonHeartPrevState(const ClearDragonHeartPrevStateCommand& cmd);
    // The tutorial stage is FinishedMainPart, the introduction was not shown, dragon power has
    // reached the mode's opening level and the season can be joined.
    bool NeedShowDragonHeartTutorial() const;
    // The mode's introduction counts as shown; nothing for a kind the profile holds no mode of.
    void SetLiveOpsTutorialShowed(Raid::Resources::EDungeonKind kind);
    using StartingEquipSet = std::pair<std::shared_ptr<Meta::StartingEquip>, std::shared_ptr<Resources::StartingEquip>>;
    // The modes' sets of starting equipment with their configurations, in the order they are
    // searched: the dragon heart's. A mode the profile lacks gives no entry.
    std::vector<StartingEquipSet> StartingEquipSets() const;
    // The set whose configuration is `config`; none for another configuration.
    std::shared_ptr<Meta::StartingEquip> FindStartingEquip(const std::shared_ptr<Resources::StartingEquip>& config) const;
    // A shop item of a set's slots was bought: a bulk item answers true and changes nothing (its
    // slots come as slot currencies through its reward); a single slot's item buys that slot.
    // False when no set's configuration sells the item.
    bool OnPurchaseStartingEquipSlot(const std::shared_ptr<Common::Resources::PurchasableItemData>& data);
    // False for a kind that is no mode or a mode the profile lacks.
    bool OnToggleLiveOps(const ToggleLiveOpsCommand& cmd);
    // By the class of the pass data: the horror pass to the daily dungeon, a shard hunt pass to the
    // shard hunt; other data answers false.
    bool OnGiveBattlePassReward(const GiveBattlePassRewardCommand& cmd);
    // The horror pass's premium item after a daily-dungeon raid, then the shard hunt's current
    // pass's while its season can be joined; each while its premium is not bought.
    std::vector<std::shared_ptr<Common::Resources::PurchasableItemData>> LoseRaidPassOffers(
        Raid::Resources::EDungeonKind kind) const override;
    // The world types of the modes, which the root's fields name only as world objects: the type
    // registry takes them in by this list.
    static std::vector<const Sys::TypeInfo*> LiveOpsTypes();

    // ---- The PvP arena (Meta/Logic/LiveOps/RootPvpArena.cpp) ----

    std::shared_ptr<Meta::PvpArena> PvpArena() const;
    // Creates the arena when the profile lacks it, ensures its state, and adds its energy pool,
    // full, to a profile that lacks one.
    void EnsurePvpArena();
    // The after-load check of the arena's decks.
    void CheckPvpArenaItems();
    // At FinishedMainPart, not shown yet, dragon power high enough and the season joinable.
    bool NeedShowPvpArenaTutorial() const;
    // The arena pass's premium is bought (the PremiumPvpBattlePass bit of the user's flags).
    bool IsPvpArenaPassPremiumPurchased() const;
    bool OnRefreshPvpArenaState(const RefreshPvpArenaStateCommand& cmd);
    bool OnRefreshPvpArenaTop(const RefreshPvpArenaTopCommand& cmd);
    bool OnClaimPvpArenaDailyReward(const ClaimPvpArenaDailyRewardCommand& cmd);
    bool OnClaimPvpArenaChestReward(const ClaimPvpArenaChestCommand& cmd);
    bool OnDebugSetPvpArenaPassPoints(const DebugSetPvpArenaPassPointsCommand& cmd);
    bool OnClearPvpArenaResultsCommand(const ClearPvpArenaResultsCommand& cmd);
    // Keys bound to a league of the arena's ladder go to the current season group, when there is
    // one; false otherwise (the wallet records them either way).
    bool AddPvpArenaChestKeys(const Common::Resources::CurrencyEntry& keys, std::int32_t amount);
    // When the bound resource is the arena pass's data: its premium is bought, through the arena
    // (which also raises the arena's energy maximum) or on the pass alone. False otherwise or when
    // bought already.
    bool BuyPvpArenaPassPremium(const std::shared_ptr<Platform::Logic::Resources::Resource>& bind, bool throughArena);
    // A purchased premium of the pass the bound resource is the data of: the daily dungeon's horror
    // pass, a shard-hunt pass (only through a purchase, bought by the shard hunt, which makes the
    // current season's pass when its first group has not come yet) or the arena's
    // pass (through the arena with a purchase, on the pass alone otherwise). False when no pass
    // matches or its premium is bought already.
    bool BuyBattlePassPremium(const std::shared_ptr<Platform::Logic::Resources::Resource>& bind, bool throughPurchase);

    // ---- Client operations (MetaClientOps.cpp; what touches the modes in LiveOps/RootClientOps.cpp) ----

    // What the live-ops backends send about the player (nickname, dragon power level, premium
    // flags, short customization).
    Meta::UserInfo UserInfo() const;
    // The offers hold a premium pass and it is bought.
    bool IsPremium() const;
    // The longest nickname stored, in code points; longer ones are cut there.
    static constexpr std::size_t NicknameMaxLength = 32;
    // The nickname as stored: control characters (C0, DEL, C1) removed, then cut to
    // NicknameMaxLength code points. Empty stays empty.
    static std::string SanitizeNickname(std::string_view nickname);
    // Stores the sanitized nickname and sends NicknameChangedEvent; always true.
    bool OnSetNickname(const SetNicknameCommand& cmd);
    // The set whose data the command names gets the items and slots; data that no mode owns, or a
    // mode without its set, is a Sys::ArgumentException "Starting Equip not found <name>".
    bool OnChangeStartingEquip(const ChangeStartingEquip& cmd);

    // ---- Purchase entries and special content (MetaClientOps.cpp) ----

    // The entries credited as a purchase (first-purchase bonus, bought calendar tickets).
    bool OnApplyPurchase(const ApplyPurchaseCommand& cmd);
    // By purchase type: the object selling the item marks it bought; other types answer false.
    bool OnPurchaseSpecialContent(const PurchaseSpecialContentCommand& cmd);
    // Whether the shop may grant the item now.
    bool CanApplyPurchase(const std::shared_ptr<Common::Resources::PurchasableItemData>& data) const;
    // A premium-pass product: recorded by the offers; a new pass (not an upgrade) raises the main
    // and daily-dungeon energy maxima by the data's ExtraMaxEnergy.
    bool OnPurchasePremiumPass(const std::shared_ptr<Common::Resources::PurchasableItemData>& data);

    // ---- Live-ops introductions (LiveOps/RootClientOps.cpp) ----

    // The first due introduction of a mode becomes the stage.
    void CheckLiveOpsModeTutorials();
    bool NeedShowDailyDungeonTutorial() const;

    // ---- Debug commands (MetaDebug.cpp; the passes' in LiveOps/RootClientOps.cpp) ----

    bool OnDebugGiveResources(const DebugGiveResourcesCommand& cmd);
    bool OnDebugAddDragonPower(const DebugAddDragonPowerCommand& cmd);
    bool OnDebugAddHorrorPassPoints(const DebugAddHorrorPassPoints& cmd);
    bool OnDebugAddShardHuntPassPoints(const DebugAddShardHuntPassPointsCommand& cmd);
    // False for a value outside EDebugCommand (the root is marked changed either way).
    bool OnDebugTime(const DebugTimeCommand& cmd);
    bool DebugShowPremiumPass(const DebugShowPremiumPassCommand& cmd);
    // False when the count runs past the current act's dungeons; what was finished stays finished.
    bool OnDebugOpenNextDungeon(const DebugOpenNextDungeonCommand& cmd);
    bool OnDebugRandomVillageRelationshipsCommand(const DebugRandomVillageRelationshipsCommand& cmd);
    bool OnDebugChangeQuestCommand(const DebugChangeQuestCommand& cmd);
    // The debug reputation draw uses a fresh generator, not the profile's: by default seeded from
    // the system's entropy; a seed set here makes it reproducible (none restores the default).
    static void SetDebugRandomSeed(std::optional<std::int32_t> seed) noexcept;

private:
    // An arena fight begins against the opponent the backend found.
    void StartPvpArenaRaid(const EnemyInfo& enemyInfo);
    // The battle-pass premium branch of CanApplyPurchase: the pass the item names, while its
    // mode's season can be joined (the live-ops administrator right not counted) and its premium
    // is not bought.
    bool CanApplyBattlePassPremium(const Common::Resources::PurchasableItemData& data) const;
    void RegisterLiveOpsCommands();
    // The dungeon a live-ops raid of that kind runs in: its mode's current state's; none without.
    std::shared_ptr<DungeonBase> LiveOpsDungeon(Raid::Resources::EDungeonKind kind) const;
    // The one level a raid of that kind plays: the dragon heart's current level; none for the
    // other kinds or without a current state.
    std::shared_ptr<Raid::Resources::LevelGenerationOptions> LiveOpsLevel(Raid::Resources::EDungeonKind kind) const;
    // A finished raid's horror-pass points, as raid points of the daily dungeon's pass.
    void AddHorrorPassRaidPoints(std::int32_t amount);
    // Points of the daily dungeon's horror pass, when the mode has one; an amount below 1 adds
    // nothing (the pass counts unsigned).
    void AddHorrorPassPoints(std::int32_t amount, bool fromRaid);
    // Hands a finished live-ops raid to its mode when the raid's fingerprint is the mode's.
    void SettleLiveOpsRaid(const FinishRaidCommand& cmd);
    // Binds a loaded mode, group state or pass; false for any other object.
    bool InitializeLiveOps(Tidewell::WorldObject& obj);
    // The root as its objects keep it: weakly, as a child keeps its parent.
    std::weak_ptr<IMetaDataAccessor> Accessor();
    template <class B, class DM>
    bool CanUnlock(const B& building, const std::shared_ptr<DM>& item, ItemQuery& query) const;
    template <class B, class DM>
    bool CanUpgrade(const B& building, const std::shared_ptr<DM>& item, ItemQuery& query) const;
    template <class B, class DM>
    bool Unlock(B& building, const std::shared_ptr<DM>& item, std::string_view location,
                const std::shared_ptr<Resources::ResearchItemBase>& announced);
    template <class B, class DM>
    // `needed`: the building index the step needs; none for the next index itself.
    bool UpgradeItem(B& building, const std::shared_ptr<DM>& item, std::optional<std::int32_t> needed,
                     std::string_view location, const std::shared_ptr<Resources::ResearchItemBase>& announced);
    bool IsAffordable(const std::shared_ptr<Common::Resources::UpgradeInfo>& info,
                      const std::shared_ptr<Platform::Logic::Resources::Resource>& context) const;
    std::shared_ptr<Resources::Relic> MissingPreviousRelic(const Resources::Relic& relic) const;
    void TickEnergy(Common::Resources::ECurrency type, std::int64_t time);
    // A slot reward's effect; false with an Error line when the slot's owner is missing.
    bool UnlockStartingEquipSlot(const Common::Resources::CurrencyEntry& currencyEntry, std::int32_t amount);
    // The token and count a research item given as a reward turns into.
    std::pair<Common::Resources::CurrencyEntry, std::int32_t> ResearchItemReward(
        const std::shared_ptr<Resources::ResearchItemBase>& item) const;
    // Whether the item is locked and the wallet holds none of its token: a reward new to the player.
    bool IsNewItemForPlayer(const std::shared_ptr<Platform::Logic::Resources::Resource>& item) const;
    static bool IsPool(Common::Resources::ECurrency type) noexcept;

    std::string _userId;
    std::string _storeName;
    std::string _fingerPrint;
    std::int32_t _seed = 0;
    std::string _nickname;
    std::shared_ptr<Meta::Customization> _customization;
    ETutorialStage _tutorialStage = ETutorialStage::Dungeon1;
    std::vector<std::shared_ptr<Act>> _acts;
    std::shared_ptr<Act> _actTutorial;
    std::shared_ptr<Meta::MetaRaidInfo> _metaRaidInfo;
    std::shared_ptr<Meta::TownHall> _hall;
    std::shared_ptr<Meta::MagicTower> _tower;
    std::shared_ptr<Meta::Forge> _forge;
    std::shared_ptr<Meta::Laboratory> _laboratory;
    std::shared_ptr<Meta::Merchant> _merchant;
    std::shared_ptr<Common::Wallet> _wallet;
    std::shared_ptr<Meta::VillageRelationships> _villageRelationships;
    Sys::Dictionary<Common::Resources::ECurrency, EnergyParams> _energyParams;
    std::shared_ptr<Resources::Hero> _hero;
    std::int64_t _tickTmDailyOffersLast = 0;
    std::int64_t _tickTmDungeonTokensLast = 0;
    std::shared_ptr<Meta::Quests> _quests;
    std::shared_ptr<Meta::Offers> _offers;
    std::shared_ptr<Meta::DragonPower> _dragonPower;
    // Held as world objects: the modes' classes sit above the root.
    std::shared_ptr<Tidewell::WorldObject> _dailyDungeon;
    std::shared_ptr<Tidewell::WorldObject> _dragonHeart;
    std::shared_ptr<Tidewell::WorldObject> _pvpArena;
    std::shared_ptr<Tidewell::WorldObject> _critterClash;
    std::shared_ptr<Tidewell::WorldObject> _shardHunt;
    ERootFlags _flags = ERootFlags::None;
    std::int64_t _tickTm = 0;
    bool _threeStarsTutorialCompleted = false;
    std::shared_ptr<Common::LocalPlayerPrefs> _playerPrefs;

    std::shared_ptr<Resources::DataRoot> _mdata;
    std::shared_ptr<Sys::IRandom> _random;
    std::shared_ptr<Meta::RootContext> _context;
    std::shared_ptr<IVillageEnvironment> _env;
    std::shared_ptr<Meta::ParsersHost> _host;
};

// The village environment over the root and its context. Defined with the environment
// (Meta/Logic/Village), which sits above the root: the root makes one without knowing its class.
std::shared_ptr<IVillageEnvironment> MakeVillageEnvironment(const std::shared_ptr<Root>& root,
                                                            std::shared_ptr<Common::BaseContext> context);

} // namespace Meta
