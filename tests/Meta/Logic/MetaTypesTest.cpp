// Every registered type of the meta world with its own fields, in declaration order: the names are
// the stored and replicated form, so a rename or a reordering must show up here.

#include <gtest/gtest.h>

#include <map>

#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Resources/StaticDataRoot.h"
#include "Meta/Logic/Root/MetaRegistry.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/StartingEquip/StartingEquip.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/World/World.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace {

using Fields = std::vector<std::string>;

// The research building template declares the same six fields whatever its type arguments are, so
// its four closed forms in the table (cards, potions, relics and equipment) share this one list. A
// field added to the template, renamed or moved needs one edit here, and all four entries follow.
// The order counts, because the lists are compared element by element.
const Fields ResearchBuildingFields{"_unlocked",    "_locked",    "_maxDropPriority",
                                    "_unlockedNew", "_lockedNew", "_maxDropPriorityNew"};

// Maps the full name of a type to the names of the fields it declares itself. A plus sign marks a
// nested type, and a backquote with a number and brackets marks a generic with its type arguments
// filled in. Inherited fields stand under the type that declares them: Meta.Resources.Card is
// empty because Item comes from ResearchItem`1 and UpgradeConfig from ResearchItemBase. An empty
// list is still a demand, since the type must be registered and must add no field of its own.
const std::map<std::string, Fields>& Expected()
{
    // Built on the first call and kept until the program ends. The map sorts by name, so the
    // grouping of the entries only helps the reader, while the order inside each field list is
    // part of what is tested. If a key is written twice the map keeps just one of the two entries
    // and gives no message, so look for an existing entry before adding one. Enums and open
    // generics must stay out, because the test skips them on the registered side and would then
    // call them not registered.
    static const std::map<std::string, Fields> types = {
        {"Vorlenmark.StaticDataRoot", {"Raid", "Meta"}},
        {"Vorlenmark.Meta.Root",
         {"_userId", "_storeName", "_fingerPrint", "_seed", "_nickname", "_customization", "_tutorialStage", "_acts",
          "_actTutorial", "_metaRaidInfo",
          "_hall", "_tower", "_forge",
          "_laboratory", "_merchant", "_wallet", "_villageRelationships", "_energyParams",
          "_hero", "_tickTmDailyOffersLast", "_tickTmDungeonTokensLast", "_quests", "_offers", "_dragonPower", "_dailyDungeon", "_dragonHeart", "_pvpArena", "_critterClash", "_shardHunt", "_flags", "_tickTm",
          "_threeStarsTutorialCompleted", "_playerPrefs"}},
        {"Vorlenmark.Meta.EnergyParams", {"Value", "Max", "TickTmLast"}},
        {"Vorlenmark.Meta.MetaEvent", {}},
        {"Vorlenmark.Meta.WalletChangedEvent", {"Changes", "Location"}},
        {"Vorlenmark.Meta.ItemUnlockEvent", {"Item"}},
        {"Vorlenmark.Meta.ItemUpgradedEvent", {"Item", "Level"}},
        {"Vorlenmark.Meta.ItemForceUpgradedEvent", {"Item", "PrevUpgrade", "NewUpgrade"}},
        {"Vorlenmark.Meta.Building", {"_upgrade", "_data"}},
        {"Vorlenmark.Meta.ResearchBuilding`2[Vorlenmark.Raid.Resources.Card,Vorlenmark.Meta.Resources.Card]", ResearchBuildingFields},
        {"Vorlenmark.Meta.ResearchBuilding`2[Vorlenmark.Raid.Resources.Potion,Vorlenmark.Meta.Resources.Potion]", ResearchBuildingFields},
        {"Vorlenmark.Meta.ResearchBuilding`2[Vorlenmark.Raid.Resources.Relic,Vorlenmark.Meta.Resources.Relic]", ResearchBuildingFields},
        {"Vorlenmark.Meta.ResearchBuilding`2[Vorlenmark.Raid.Resources.Relic,Vorlenmark.Meta.Resources.Equipment]", ResearchBuildingFields},
        {"Vorlenmark.Meta.MagicTower", {}},
        {"Vorlenmark.Meta.Laboratory", {}},
        {"Vorlenmark.Meta.Merchant", {}},
        {"Vorlenmark.Meta.Forge", {}},
        {"Vorlenmark.Meta.UpgradeCardCommand", {"Target"}},
        {"Vorlenmark.Meta.UnlockCardCommand", {"Target"}},
        {"Vorlenmark.Meta.UnlockPotionCommand", {"Target"}},
        {"Vorlenmark.Meta.UpgradePotionCommand", {"Target"}},
        {"Vorlenmark.Meta.UnlockRelicCommand", {"Target"}},
        {"Vorlenmark.Meta.UpgradeRelicCommand", {"Target"}},
        {"Vorlenmark.Meta.UnlockEquipmentCommand", {"Target"}},
        {"Vorlenmark.Meta.UpgradeEquipmentCommand", {"Target"}},
        {"Vorlenmark.Meta.BuyResourcesCommand", {"ToSpend", "Amount", "Entries", "Location"}},
        {"Vorlenmark.Meta.SpendResourceCommand", {"Currency", "Amount", "Location"}},
        {"Vorlenmark.Meta.TickCommand", {"Time"}},
        {"Vorlenmark.Meta.SetTutorialStageCommand", {"Stage"}},
        {"Vorlenmark.Meta.Resources.StartingEquip", {"Slots", "IgnoreHeroRelicAndPotions", "CanUseEmptySlot"}},
        {"Vorlenmark.Meta.Resources.StartingEquip+SlotsParams", {"Type", "Slots", "BuyItems"}},
        {"Vorlenmark.Meta.Resources.StartingEquip+SlotParams", {"isLocked", "price"}},
        {"Vorlenmark.Meta.StartingEquip", {"_flags", "_purchasedSlots", "_currentItems", "_currentSlots"}},
        {"Vorlenmark.Meta.Resources.Dungeon",
         {"Silver", "ResurrectPriceMod", "EnchantmentRerollPriceMod", "HexRerollPriceMod", "EnergyCostMax", "Background",
          "EnergyType", "EncounterCounterType", "Levels", "Asset", "ConversionEvent", "StartingEquip",
          "RecommendedDragonPower"}},
        {"Vorlenmark.Meta.Resources.ActDungeon", {"Nexters", "MaxDeathForMaxStar", "Stars"}},
        {"Vorlenmark.Meta.Resources.ActDungeon+StarInfo", {"Stars", "Reward"}},
        {"Vorlenmark.Meta.Resources.Act", {"Entry", "UiData", "IsEnabled", "IsUnlockedOnStart", "HasTutorial", "NextActs"}},
        {"Vorlenmark.Meta.DungeonBase", {"_retries", "_wins", "_step", "_autoRuns"}},
        {"Vorlenmark.Meta.Dungeon", {"_maxStar", "_data", "_owner"}},
        {"Vorlenmark.Meta.Act", {"_data", "_dungeons", "_needShowTutorial"}},
        {"Vorlenmark.Meta.DungeonOpenedEvent", {"Dungeon"}},
        {"Vorlenmark.Meta.DungeonFinishedEvent", {"Kind", "Dungeon", "Leave", "Stats"}},
        {"Vorlenmark.Meta.MetaRaidInfo",
         {"_act", "_dungeonKind", "_dungeon", "_raidId", "_fingerPrint", "_dungeonLast", "_raidItems", "_stats",
          "_isRaidItemsExpanded"}},
        {"Vorlenmark.Meta.EnemyInfo",
         {"RaidId", "Score", "Nickname", "HasPremium", "HasAdvancedPremium", "HasPvpPassPremium", "LeagueIdx", "Customization"}},
        {"Vorlenmark.Meta.StartRaidCommand", {"RaidId", "RaidFingerPrint", "Dungeon", "Kind", "EnemyInfo", "IsAutoRaid"}},
        {"Vorlenmark.Meta.FinishRaidCommand",
         {"FingerPrint", "Loot", "Kind", "Stats", "Leave", "Cards", "Relics", "Potions", "RaidScore", "IsAuto"}},
        {"Vorlenmark.Meta.UpdateRaidWalletCommand", {"Items"}},
        {"Vorlenmark.Meta.UpdateRaidStatsCommand", {"Stats"}},
        {"Vorlenmark.Meta.IncreaseRaidRewardCommand", {"Coeff"}},
        {"Vorlenmark.Meta.ApplyRewardEvent", {"Rewards", "NewItems", "Chest", "ChestRewards"}},
        {"Vorlenmark.Meta.ApplyFinishedRaidRewardEvent", {}},
        {"Vorlenmark.Meta.ApplyDragonPowerRewardEvent", {"LevelId"}},
        {"Vorlenmark.Meta.Resources.ChestRewardData",
         {"Rarity", "SilverReward", "DungeonTokensProbability", "DungeonTokensReward", "ShardsData", "Asset"}},
        {"Vorlenmark.Meta.BuildingUpgradedEvent", {"Building", "Level"}},
        {"Vorlenmark.Meta.VillageCharacterLevelUpEvent", {"Data"}},
        {"Vorlenmark.Meta.DragonPowerUpdatedEvent", {"Current", "Previous"}},
        {"Vorlenmark.Meta.Customization", {"_currentCustomization", "_unlockedItems"}},
        {"Vorlenmark.Meta.CustomizationItemUnlockEvent", {"Data"}},
        {"Vorlenmark.Meta.CustomizationItemChangedEvent", {"Type", "Data"}},
        {"Vorlenmark.Meta.SelectCustomizationItemCommand", {"Data"}},
        {"Vorlenmark.Meta.DragonPower", {"_collectedLevelsWithRewardId", "_currentPower", "_currentLevel", "_forcePower"}},
        {"Vorlenmark.Meta.Resources.DragonPower",
         {"OpenAfterDungeon", "Levels", "LevelPostbacks", "CardsPower", "RelicPower", "PotionPower", "EquipmentPower",
          "BuildingPower"}},
        {"Vorlenmark.Meta.Resources.DragonPower+Level", {"Id", "Power", "Rewards", "IsSpecial", "IsMystery"}},
        {"Vorlenmark.Meta.Resources.DragonPower+RarityPower", {"Rarity", "UpgradePowers"}},
        {"Vorlenmark.Meta.VillageRelationships", {"_characters", "_data"}},
        {"Vorlenmark.Meta.VillageCharacter", {"_data", "_reputation", "_currentLevel", "_lastShowedDialog"}},
        {"Vorlenmark.Meta.UpgradeBuildingCommand", {"Target"}},
        {"Vorlenmark.Meta.TownHall", {"_total", "_freqs"}},
        {"Vorlenmark.Meta.DungeonInfo", {"Wins", "Deaths", "Attempts", "Completions"}},
        {"Vorlenmark.Meta.Statistics",
         {"FirstLaunchTimeInSecondsUtc", "LevelMaxReached", "EnemiesNormalKilled", "EnemiesEliteKilled",
          "EnemiesBossKilled", "RoomsExplored", "TimeSpentInSeconds", "SilverSpent", "Kills", "Dungeons"}},
        {"Vorlenmark.Meta.Resources.DataRoot",
         {"PrefabsDb", "AllCards", "AllPotions", "AllRelics", "AllEquipments", "AllQuests", "AllActs", "AllHeroes", "Tutorials",
          "TutorialSeeds", "ThreeStarsTutorialDungeon", "ThreeStarsTutorialAct", "EnergyInitial", "RateUsDungeon",
          "BuildingsUpgradeInitial", "DungeonTokensInitial", "RaidLootAdsMultiplier", "TownHall",
          "Laboratory", "MagicTower", "Forge", "Merchant", "DailyDungeon", "DragonHeart", "PvpArena",
          "Critterclash", "ShardHunt", "DragonPower", "VillageRelationships", "InitialCards", "InitialPotions", "InitialRelics", "InitialEquipments",
          "EnergyReplenishPeriodsInSeconds", "EnergyRestorePrice", "CardsDefaultConfigs", "RelicsDefaultConfigs",
          "PotionsDefaultConfigs", "EquipmentsDefaultConfigs", "PurchasingRoot", "Customization", "Conversions"}},
        {"Vorlenmark.Meta.Resources.ResearchItemBase", {"UpgradeConfig", "UnlockInfo"}},
        {"Vorlenmark.Meta.Resources.ResearchItem`1[Vorlenmark.Raid.Resources.Card]", {"Item", "Source"}},
        {"Vorlenmark.Meta.Resources.ResearchItem`1[Vorlenmark.Raid.Resources.Potion]", {"Item", "Source"}},
        {"Vorlenmark.Meta.Resources.ResearchItem`1[Vorlenmark.Raid.Resources.Relic]", {"Item", "Source"}},
        {"Vorlenmark.Meta.Resources.ResearchItem`1[Vorlenmark.Raid.Resources.Building]", {"Item", "Source"}},
        {"Vorlenmark.Meta.Resources.Card", {}},
        {"Vorlenmark.Meta.Resources.Potion", {"LaboratoryLevel"}},
        {"Vorlenmark.Meta.Resources.Relic", {"PreviousRelic"}},
        {"Vorlenmark.Meta.Resources.Equipment", {"EquipmentType", "Asset"}},
        {"Vorlenmark.Meta.Resources.Building", {"Asset"}},
        {"Vorlenmark.Meta.Resources.DailyDungeon",
         {"DragonPowerLevelForOpen", "ParticipantsMax", "UpParticipants", "DownParticipants", "ExtraCardsCount", "Leagues",
          "Dungeon", "Drop", "Potions", "Relics", "Cards", "PermanentStartCards", "AdditionalCardsList",
          "EnergyReplenishPeriodsInSeconds", "EnergyInitial", "EnergyRestorePrice", "IgnoreHeroStartingRelicAndPotions",
          "HorrorPasses", "CardsUnlockPriceByRarity", "RelicUnlockPriceByRarity", "PotionUnlockPriceByRarity",
          "EquipChest"}},
        {"Vorlenmark.Meta.Resources.DailyDungeon+LeagueData",
         {"League", "UpReward", "StayReward", "DownReward", "ResurrectPriceMod", "EnchantmentRerollPriceMod",
          "HexRerollPriceMod", "Asset"}},
        {"Vorlenmark.Meta.Resources.DailyDungeon+AdditionalCards", {"Count", "Cards"}},
        {"Vorlenmark.Meta.Resources.DailyDungeon+PriceByRarity", {"Rarity", "Price"}},
        {"Vorlenmark.Meta.Resources.DragonHeart",
         {"DragonPowerLevelForOpen", "SeasonedLevels", "Dungeon", "ParticipantsMax", "StartingEquip", "Seasons",
          "BannedCardsCount", "BannedCards", "SpawnRelic", "Resurrect", "Drop", "SmallOffer", "BigOffer", "SmallOfferSlots",
          "BigOfferSlots", "ReplaceCardSlotRewardBound"}},
        {"Vorlenmark.Meta.Resources.DragonHeart+RoomParams", {"Reward", "RewardAlternate", "RewardIsMystery", "RewardIsSpecial"}},
        {"Vorlenmark.Meta.Resources.DragonHeart+SeasonParams", {"Season", "Rooms"}},
        {"Vorlenmark.Meta.Resources.PvpArena",
         {"Leagues", "DragonPowerLevelForOpen", "Dungeon", "Drop", "SeasonedLevels", "AttackStartingEquip", "DefenseStartingEquip",
          "BattlePasses", "BannedItems", "KeysToWin", "KeysToOpenChest", "MaxKeysPerDay", "DefensesAvailableDefault",
          "TopPlayersLimit", "GroupPlayersLimit", "BattleLogLimit", "UpParticipants", "DownParticipants", "NewbieLevelMax",
          "NewbieLeaguesAmount", "LeaguesAsset", "BParamPoints", "KAttPoints", "KDefPoints", "DiffCoefficientPoints", "MinKDiff",
          "EnergyType", "EnergyReplenishPeriodsInSeconds", "EnergyInitial", "EnergyRestorePrice", "PremiumPassEnergyAdd"}},
        {"Vorlenmark.Meta.Resources.PvpArena+LeagueData", {"Points", "Data"}},
        {"Vorlenmark.Meta.Resources.PvpArenaLeagueData",
         {"League", "Division", "Chest", "KLossPoints", "KWinPoints", "UpReward", "StayReward", "DownReward", "Asset"}},
        {"Vorlenmark.Meta.Resources.UpgradeConfig", {"Rarity", "Upgrades"}},
        {"Vorlenmark.Meta.Resources.DefaultUpgradeConfigEntry", {"Rarity", "DefaultConfig"}},
        {"Vorlenmark.Meta.Resources.MetaItemEntry`1[Vorlenmark.Meta.Resources.Card]", {"Item", "Upgrade"}},
        {"Vorlenmark.Meta.Resources.MetaItemEntry`1[Vorlenmark.Meta.Resources.Potion]", {"Item", "Upgrade"}},
        {"Vorlenmark.Meta.Resources.MetaItemEntry`1[Vorlenmark.Meta.Resources.Relic]", {"Item", "Upgrade"}},
        {"Vorlenmark.Meta.Resources.MetaItemEntry`1[Vorlenmark.Meta.Resources.Equipment]", {"Item", "Upgrade"}},
        {"Vorlenmark.Meta.Resources.Hero", {"Proto"}},
        {"Vorlenmark.Meta.Resources.VillageSkinCustomizationItemData", {"PrefabAsset"}},
        {"Vorlenmark.Meta.Conversions", {"_tokensByRarity", "GoldForMaxLevel"}},
        {"Vorlenmark.Meta.Conversions+TokensByRarity", {"Rarity", "Tokens"}},
        {"Vorlenmark.Meta.RootContext", {}},
        {"Vorlenmark.Meta.QuestSpawnedEvent", {}},
        {"Vorlenmark.Meta.ClaimQuestRewardCommand", {"Quest"}},
        {"Vorlenmark.Meta.QuestFinishedEvent", {}},
        {"Vorlenmark.Meta.Resources.QuestScriptInfo", {"ScriptType", "Variables"}},
        {"Vorlenmark.Meta.Resources.Quest",
         {"Source", "Flags", "Prerequisites", "Spawn", "Success", "UseLogicValue", "Value", "ValueMax", "Mode",
          "Creatures", "Potions", "Buffs", "Cards", "RarityItems", "Rarity", "Reward", "Asset"}},
        {"Vorlenmark.Meta.Quest", {"_data", "_valueCur", "_valueTarget", "_indexTarget", "_isFinished"}},
        {"Vorlenmark.Meta.Quests", {"_questsActive", "_questsDone"}},
        {"Vorlenmark.Meta.QuestScript", {}},
        {"Vorlenmark.Meta.Conditionable", {"Condition"}},
        {"Vorlenmark.Meta.QuestContext", {}},
        {"Vorlenmark.Meta.ItemContext", {}},
        {"Vorlenmark.Meta.DungeonContext", {}},
        {"Vorlenmark.Meta.OnFinishDungeonKindBase", {"Kind"}},
        {"Vorlenmark.Meta.OnBossesKilled", {}},
        {"Vorlenmark.Meta.OnPotionUsed", {}},
        {"Vorlenmark.Meta.OnCardUsed", {}},
        {"Vorlenmark.Meta.OnHealed", {}},
        {"Vorlenmark.Meta.OnRaidCardUpgraded", {}},
        {"Vorlenmark.Meta.OnBuffApplied", {"Target"}},
        {"Vorlenmark.Meta.OnRelicFound", {"Relic"}},
        {"Vorlenmark.Meta.OnDailyDungeonRank", {"League"}},
        {"Vorlenmark.Meta.OnSpend", {"Type"}},
        {"Vorlenmark.Meta.OnActFirstFail", {"Act"}},
        {"Vorlenmark.Meta.OnDungeonAutoRuns", {"_dungeon"}},
        {"Vorlenmark.Meta.OnDungeonTried", {"Dungeon"}},
        {"Vorlenmark.Meta.OnDungeonFinished", {"Dungeon"}},
        {"Vorlenmark.Meta.OnDungeonOpened", {"Dungeon"}},
        {"Vorlenmark.Meta.OnVillageCharacterLevelUp", {"Character"}},
        {"Vorlenmark.Meta.OnMonsterKilled", {}},
        {"Vorlenmark.Meta.OnItemUnlock", {"Item"}},
        {"Vorlenmark.Meta.OnItemUpgrade", {"Item"}},
        {"Vorlenmark.Meta.OnBuildingUpgrade", {}},
        {"Vorlenmark.Meta.OnDragonPowerLevel", {}},
        {"Vorlenmark.Meta.OnQuestFinished", {}},
        {"Vorlenmark.Meta.Offers",
         {"_bundleOffers", "_dailyOffers", "_specialOffers", "_steppedOffers", "_fortuneCalendarOffers", "_packsOffers", "_purchasedItems", "_lastRefreshTime", "_todayRefreshCount", "_todayFreeRefreshCount",
          "_refreshCounter", "_premiumPass"}},
        {"Vorlenmark.Meta.Offer",
         {"_creationTime", "_data", "_isPurchased", "_predefinedRewards", "_isActive", "_extraDiscount", "_finalPrice"}},
        {"Vorlenmark.Meta.OffersRefreshedEvent", {}},
        {"Vorlenmark.Meta.DailyOffersRefreshedEvent", {}},
        {"Vorlenmark.Meta.SpecialOfferRefreshedEvent", {"Data"}},
        {"Vorlenmark.Meta.RefreshDailyOffersCommand", {"Free"}},
        {"Vorlenmark.Meta.Resources.DailyOfferData", {"Packs"}},
        {"Vorlenmark.Meta.Resources.OffersPackWeight", {"Weight", "Item"}},
        {"Vorlenmark.Meta.Resources.ChestData", {}},
        {"Vorlenmark.Meta.Resources.SpecialOfferData",
         {"ExtraRewards", "HideAfterPurchase", "ConditionOfExistence", "IsOnlyShop", "IsOneBuckOffer", "Chest",
          "ShowOnHomePanelTime", "LifeTimeInSeconds", "ExtraLifeTimeInSeconds", "HasLastChance", "IsRepeatable",
          "RepeatTimeInSecond", "CheckContent", "SortOrder"}},
        {"Vorlenmark.Meta.Resources.SpecialOfferRewardData", {"Offer"}},
        {"Vorlenmark.Meta.SpecialOffer", {"_startDateTime", "_lifeTime", "_extraLifeTime", "_haveLastChance"}},
        {"Vorlenmark.Meta.SkipSpecialOfferCommand", {"Offer"}},
        {"Vorlenmark.Meta.PremiumPass", {"_startDateTime", "_currentItem", "_activateDateTime"}},
        {"Vorlenmark.Meta.PremiumPassStatusRefreshed", {"IsEnabled", "IsAdvanced"}},
        {"Vorlenmark.Meta.BaseUniqueOffer", {"_startDateTime", "_resets", "_data"}},
        {"Vorlenmark.Meta.SteppedOffer", {"_currentStep"}},
        {"Vorlenmark.Meta.FortunesCalendarOffer",
         {"_rewardsReceived", "_currentTickets", "_ticketsPurchased", "_nextReward", "_wasActive", "_freeTicketReceived"}},
        {"Vorlenmark.Meta.PacksOffer", {"_packs", "_refreshCounter", "_completed"}},
        {"Vorlenmark.Meta.ByDaysOffer", {"_rewardsTakenByIndex", "_buyTime", "_isPurchased", "_data"}},
        {"Vorlenmark.Meta.FortunesCalendarOfferUpdateEvent", {"Offer"}},
        {"Vorlenmark.Meta.ApplyFortunesCalendarRewardEvent", {"RewardId"}},
        {"Vorlenmark.Meta.ApplyByDaysOfferRewardEvent", {}},
        {"Vorlenmark.Meta.GiveFortunesCalendarRewardCommand", {"OfferData"}},
        {"Vorlenmark.Meta.ClaimPackOfferRewardCommand", {"Pack", "Day"}},
        {"Vorlenmark.Meta.Resources.BaseUniqueOfferData", {"LifeTimeInSeconds", "RepeatTimeInSecond", "RepeatCount"}},
        {"Vorlenmark.Meta.Resources.SteppedOfferData", {"Steps"}},
        {"Vorlenmark.Meta.Resources.FortunesCalendarOfferData", {"Rewards", "Steps", "TicketPurchasableItems", "TicketQuest"}},
        {"Vorlenmark.Meta.Resources.FortunesCalendarOfferData+FortuneReward", {"Type", "Reward"}},
        {"Vorlenmark.Meta.Resources.ByDaysOfferData", {"RewardsByDay"}},
        {"Vorlenmark.Meta.Resources.ByDaysOfferData+DayRewards", {"Rewards"}},
        {"Vorlenmark.Meta.Resources.PacksOfferData", {"Packs"}},
        {"Vorlenmark.Meta.Resources.UniqueOfferRewardData", {"Offer", "Complete"}},
        {"Vorlenmark.Meta.BundleOffers", {"_bundles", "_refreshDateTime"}},
        {"Vorlenmark.Meta.BundleOffer", {"_data", "_purchasesAmount", "_refreshType"}},
        {"Vorlenmark.Meta.BundleOffersRefreshedEvent", {"Types"}},
        {"Vorlenmark.Meta.Resources.BundleOfferRewardData",
         {"RandomShards", "UniqueShards", "Currencies", "GoldGeneratorPrice", "SilverGeneratorPrice"}},
        {"Vorlenmark.Meta.Resources.BundleOfferRandomShardReward", {"Currency", "Rarity", "TypesPerReward", "GeneratorPrice"}},
        {"Vorlenmark.Meta.Resources.BundleOfferCurrencyReward", {"Currency", "GeneratorPrice"}},
        // Live-ops modes and their states.
        {"Vorlenmark.Meta.LiveOpsMode", {"_seasonInfo", "_tutorialShowed"}},
        {"Vorlenmark.Meta.LiveOpsMode+SeasonInfoBrief", {"State", "EndTime", "Current", "RotationTime", "Seed", "Version"}},
        {"Vorlenmark.Meta.LiveOpsMode+DeckItem", {"Guid", "Upgrade"}},
        {"Vorlenmark.Meta.LiveOpsModeUpdatedEvent", {"Kind", "Reason", "SeasonIdx"}},
        {"Vorlenmark.Meta.LiveOpsSeasonUpdatedEvent", {"Kind"}},
        {"Vorlenmark.Meta.StandaloneDungeon", {"_data"}},
        {"Vorlenmark.Meta.LiveOpsStateBase", {"_groupUid"}},
        {"Vorlenmark.Meta.LiveOpsState", {"_dungeon", "_seedDungeon"}},
        {"Vorlenmark.Meta.LiveOpsStateParticipants", {"_participants"}},
        {"Vorlenmark.Meta.LiveOpsState+ParticipantInfoBase", {"Nickname", "Level", "Flags", "Customization"}},
        {"Vorlenmark.Meta.LiveOpsState+ParticipantInfoDeckable", {"Deck"}},
        {"Vorlenmark.Meta.LiveOpsState+ParticipantInfoScored", {"TimeSpent", "Score"}},
        {"Vorlenmark.Meta.LiveOpsState+ParticipantInfoScoredWithDeck", {"Deck"}},
        {"Vorlenmark.Meta.LiveOpsState+ParticipantInfo", {"IsFinished", "Rooms"}},
        // Battle passes.
        {"Vorlenmark.Meta.Resources.BaseBattlePass",
         {"Levels", "PremiumRewards", "EventVersion", "PremiumPurchasableItem", "Asset", "OffersHubAsset"}},
        {"Vorlenmark.Meta.Resources.BaseBattlePass+Level",
         {"Id", "PointsForOpen", "SimpleReward", "IsSimpleSpecial", "IsSimpleMystery", "PremiumReward", "IsPremiumSpecial",
          "IsPremiumMystery"}},
        {"Vorlenmark.Meta.Resources.BaseBattlePass+PremiumReward", {"ViewDataId", "Reward"}},
        {"Vorlenmark.Meta.Resources.HorrorPass", {"PremiumPointsFactor"}},
        {"Vorlenmark.Meta.Resources.PvpArenaPass", {}},
        {"Vorlenmark.Meta.Resources.ShardHuntPass", {"PremiumPointsFactor", "Currency", "Rewards"}},
        {"Vorlenmark.Meta.Resources.HuntRewardData", {"Places", "Reward"}},
        {"Vorlenmark.Meta.BaseBattlePass",
         {"_creationTime", "_data", "_isPremiumPurchased", "_collectedSimpleRewardsById", "_collectedPremiumRewardsById"}},
        {"Vorlenmark.Meta.HorrorPass", {"_currentPoints", "_eventVersion"}},
        {"Vorlenmark.Meta.ShardHuntPass", {"_currentPoints", "_eventVersion"}},
        {"Vorlenmark.Meta.PvpArenaPass",
         {"_currentPoints", "_eventVersion", "_lastBattleLogItemTime", "_maxAvailablePoints", "_maxLeague"}},
        {"Vorlenmark.Meta.BattlePassUpdatedEvent", {"Data"}},
        {"Vorlenmark.Meta.BattlePassPremiumBoughtEvent", {"Data"}},
        {"Vorlenmark.Meta.ApplyBattlePassRewardEvent", {"LevelId", "RewardType", "Data"}},
        // The daily dungeon.
        {"Vorlenmark.Meta.LiveOpsModeTyped`1[Vorlenmark.Meta.Resources.DailyDungeon]", {"_data"}},
        {"Vorlenmark.Meta.DailyDungeon", {"_statePrev", "_state", "_horrorPass"}},
        {"Vorlenmark.Meta.DailyDungeonState", {"_potion", "_relic", "_cards", "_data", "_groupState"}},
        {"Vorlenmark.Meta.DailyDungeonState+GroupState", {"SeasonIdx", "LeagueIdx", "Seed"}},
        {"Vorlenmark.Meta.ApplyDailyDungeonRewardEvent", {"League"}},
        {"Vorlenmark.Meta.RefreshLiveOpsStateCommand`2[Vorlenmark.Meta.DailyDungeonState+GroupState,Vorlenmark.Meta.LiveOpsState+ParticipantInfo]",
         {"GroupUid", "State", "Participants", "IsFinished"}},
        {"Vorlenmark.Meta.RefreshDailyDungeonStateCommand", {}},
        {"Vorlenmark.Meta.ClaimDailyDungeonRewardCommand", {}},
        {"Vorlenmark.Meta.ToggleLiveOpsCommand", {"Kind", "Info"}},
        // The shard hunt.
        {"Vorlenmark.Meta.Resources.ShardHunt", {"ParticipantsMax", "Passes"}},
        {"Vorlenmark.Meta.LiveOpsModeTyped`1[Vorlenmark.Meta.Resources.ShardHunt]", {"_data"}},
        {"Vorlenmark.Meta.ShardHunt", {"_statePrev", "_state", "_passes"}},
        {"Vorlenmark.Meta.ShardHuntState", {"_groupState", "_data"}},
        {"Vorlenmark.Meta.ShardHuntState+GroupState", {"SeasonIdx"}},
        {"Vorlenmark.Meta.ApplyShardHuntRewardEvent", {}},
        {"Vorlenmark.Meta.RefreshLiveOpsStateCommand`2[Vorlenmark.Meta.ShardHuntState+GroupState,Vorlenmark.Meta.LiveOpsState+ParticipantInfo]",
         {"GroupUid", "State", "Participants", "IsFinished"}},
        {"Vorlenmark.Meta.RefreshShardHuntStateCommand", {}},
        {"Vorlenmark.Meta.ClaimShardHuntRewardCommand", {}},
        // The cross-promotion mode.
        {"Vorlenmark.Meta.Resources.Critterclash", {"DungeonTriesByIndex"}},
        {"Vorlenmark.Meta.LiveOpsModeTyped`1[Vorlenmark.Meta.Resources.Critterclash]", {"_data"}},
        {"Vorlenmark.Meta.Critterclash", {"_statePrev", "_state", "_wasRefuse"}},
        {"Vorlenmark.Meta.CritterclashState", {"_groupState"}},
        {"Vorlenmark.Meta.CritterclashState+GroupState",
         {"SeasonIdx", "EventsCurrent", "EventsTotal", "PromoCodesCurrent", "PromoCodesTotal", "HasCode"}},
        {"Vorlenmark.Meta.RefreshLiveOpsStateCommand`2[Vorlenmark.Meta.CritterclashState+GroupState,Vorlenmark.Meta.LiveOpsState+ParticipantInfo]",
         {"GroupUid", "State", "Participants", "IsFinished"}},
        {"Vorlenmark.Meta.RefreshCritterclashStateCommand", {}},
        {"Vorlenmark.Meta.RefuseCritterclashCommand", {}},
        {"Vorlenmark.Meta.GiveBattlePassRewardCommand", {"Id", "Type", "Data"}},
        // The dragon heart.
        {"Vorlenmark.Meta.LiveOpsModeTyped`1[Vorlenmark.Meta.Resources.DragonHeart]", {"_data"}},
        {"Vorlenmark.Meta.DragonHeart", {"_statePrev", "_state", "_startingEquip", "_offersCreated", "_bigOfferIsBought"}},
        {"Vorlenmark.Meta.DragonHeartState",
         {"_roomsMax", "_takenRewards", "_cards", "_relics", "_potions", "_encounterCounter", "_bestScore",
          "_cardsSlotsUnlocked", "_groupState"}},
        {"Vorlenmark.Meta.DragonHeartState+GroupState", {"SeasonIdx", "Seed"}},
        {"Vorlenmark.Meta.ApplyDragonHeartRewardEvent", {"SeasonIdx", "RoomId"}},
        {"Vorlenmark.Meta.RefreshLiveOpsStateCommand`2[Vorlenmark.Meta.DragonHeartState+GroupState,Vorlenmark.Meta.LiveOpsState+ParticipantInfo]",
         {"GroupUid", "State", "Participants", "IsFinished"}},
        {"Vorlenmark.Meta.RefreshDragonHeartStateCommand", {}},
        {"Vorlenmark.Meta.ClaimDragonHeartReward", {"SeasonId", "RoomId"}},
        {"Vorlenmark.Meta.ClearDragonHeartPrevStateCommand", {"SeasonId"}},
        // The PvP arena.
        {"Vorlenmark.Meta.LiveOpsModeTyped`1[Vorlenmark.Meta.Resources.PvpArena]", {"_data"}},
        {"Vorlenmark.Meta.PvpArena",
         {"_statePrev", "_state", "_attackStartingEquip", "_defenseStartingEquip", "_battlePass", "_raidState", "_lastSeason",
          "_hasDayResult"}},
        {"Vorlenmark.Meta.PvpArena+RaidState",
         {"HasResult", "PlayerStartScore", "EnemyInfo", "DeltaKeys", "LeaveType", "BattleId", "PlayerLeagueIdx", "DeltaScore",
          "PlayerPosition", "PlayersCount", "PlayerPromote"}},
        {"Vorlenmark.Meta.PvpArenaState",
         {"_participantsTop", "_groupState", "_battlesCount", "_winsCount", "_keysByLeagueIndex", "_dayCurrent", "_dayPrevious",
          "_data"}},
        {"Vorlenmark.Meta.PvpArenaState+ParticipantInfoPvp",
         {"ScoreGroup", "BattlesGroup", "DeckId", "AttackDeckId", "LeagueIdx", "DayUid", "DefensesAvailable"}},
        {"Vorlenmark.Meta.PvpArenaState+FindEnemyReply", {"UserUid"}},
        {"Vorlenmark.Meta.PvpArenaState+BattleLogItem", {"Time", "Enemy", "ScoreDelta", "DeckId"}},
        {"Vorlenmark.Meta.PvpArenaState+ParticipantInfoCopy", {"LeagueIdx", "DefensesAvailable", "ScoreGroup", "Score", "DayUid"}},
        {"Vorlenmark.Meta.PvpArenaState+GroupState",
         {"SeasonIdx", "Seed", "KeysAvailable", "DefenseBattlesCount", "DefenseWinsCount", "BattleLogItems", "Participant"}},
        {"Vorlenmark.Meta.PvpArenaState+GroupStateTotal", {"SeasonIdx", "Seed", "DayIdx"}},
        {"Vorlenmark.Meta.PvpArenaDayState",
         {"_groupUid", "_leagueIdx", "_participants", "_battlesCount", "_winsCount", "_defenseBattlesCount", "_defenseWinsCount"}},
        {"Vorlenmark.Meta.PvpArenaUpdatedEvent", {}},
        {"Vorlenmark.Meta.ApplyPvpArenaRewardEvent", {"League"}},
        {"Vorlenmark.Meta.ApplyPvpArenaChestEvent", {}},
        {"Vorlenmark.Meta.RefreshLiveOpsStateCommand`2[Vorlenmark.Meta.PvpArenaState+GroupState,Vorlenmark.Meta.PvpArenaState+ParticipantInfoPvp]",
         {"GroupUid", "State", "Participants", "IsFinished"}},
        {"Vorlenmark.Meta.RefreshPvpArenaStateCommand", {"IsFull"}},
        {"Vorlenmark.Meta.RefreshPvpArenaTopCommand", {"GroupUid", "ParticipantsTop", "IsFull"}},
        {"Vorlenmark.Meta.ClaimPvpArenaDailyRewardCommand", {}},
        {"Vorlenmark.Meta.ClaimPvpArenaChestCommand", {"LeagueIndex"}},
        {"Vorlenmark.Meta.DebugSetPvpArenaPassPointsCommand", {"Amount"}},
        {"Vorlenmark.Meta.ClearPvpArenaResultsCommand", {}},
        {"Vorlenmark.Meta.ApplyPurchaseCommand", {"Entries", "Data", "Location"}},
        {"Vorlenmark.Meta.PurchaseSpecialContentCommand", {"PurchasableItemData"}},
        {"Vorlenmark.Meta.SetNicknameCommand", {"Nickname"}},
        {"Vorlenmark.Meta.ChangeStartingEquip", {"StartingEquip", "Items", "Slots"}},
        {"Vorlenmark.Meta.DebugGiveResourcesCommand", {"Location", "Items"}},
        {"Vorlenmark.Meta.DebugAddDragonPowerCommand", {"Amount"}},
        {"Vorlenmark.Meta.GiveDragonPowerRewardCommand", {"Id"}},
        {"Vorlenmark.Meta.DebugAddHorrorPassPoints", {"Amount"}},
        {"Vorlenmark.Meta.DebugAddShardHuntPassPointsCommand", {"Amount"}},
        {"Vorlenmark.Meta.DebugTimeCommand", {"DebugCommand", "Time"}},
        {"Vorlenmark.Meta.DebugShowPremiumPassCommand", {}},
        {"Vorlenmark.Meta.DebugOpenNextDungeonCommand", {"DungeonsCount"}},
        {"Vorlenmark.Meta.DebugRandomVillageRelationshipsCommand", {}},
        {"Vorlenmark.Meta.DebugChangeQuestCommand", {"Command", "Name"}},
        {"Vorlenmark.Meta.NicknameChangedEvent", {}},
    };
    // Handing out a reference lets both loops of the test work on the same map, and the repeated
    // calls in the second loop copy nothing. The reference stays valid for the rest of the program
    // because the map is static.
    return types;
}

} // namespace

// Compares the table with the type catalogue in both directions: every entry must be registered
// with exactly these fields, and every registered type of the module must have an entry. Only
// names and their order are compared. A field that changes its type but keeps its name and
// position passes here, so that kind of change to the stored form needs a check elsewhere.
TEST(MetaTypes, RegisteredTypesAndTheirFields)
{
    // Name the roots so their tables are linked in.
    ASSERT_EQ(Sys::TypeOf<StaticDataRoot>().FullName(), "Vorlenmark.StaticDataRoot");
    // A linker may leave out an object file of a static library when nothing refers to it, and its
    // registrations would then never run. These are assertions rather than expectations because
    // with a root missing or misnamed the comparison below could report a long list of types and
    // hide the real cause. The full name also tells this root from the raid's own DataRoot, which
    // has the same short name.
    ASSERT_EQ(Sys::TypeOf<Meta::Resources::DataRoot>().FullName(), "Vorlenmark.Meta.Resources.DataRoot");
    // The offer types come from a header of their own, so one of them is named here as well as the
    // two roots. When a new group of types is reported as not registered although its code is
    // built, a reference of this kind may be what it needs.
    ASSERT_EQ(Sys::TypeOf<Meta::Resources::DailyOfferData>().FullName(), "Vorlenmark.Meta.Resources.DailyOfferData");

    // The catalogue is first copied into the same shape as the table, name to field list. With
    // both sides as maps, each can be searched by name from the other, and the order in which
    // types happened to register has no influence on the result. Failures also come out sorted by
    // name, which keeps the output of two runs easy to compare.
    std::map<std::string, Fields> registered;
    // The module decides what is compared, not the prefix of the name. StaticDataRoot belongs here
    // although its name has no Meta part, while Vorlenmark.Common.SetPlayerPrefsVarCommand, which
    // the world lists among its commands further down, has no entry in the table and so must not
    // be reported for this module. Raid types show up in the table only as arguments of generics.
    for (const auto* type : Sys::TypeCatalog::ModuleTypes("Meta.Logic")) {
        // Neither kind has an entry in the table, so without this line the second loop would
        // report each of them as missing from it. An open generic is only the pattern:
        // ResearchBuilding`2 is covered through its four closed forms, each of which passes this
        // filter and is compared like an ordinary type. A few enums are checked by name and number
        // in the last test of this file instead.
        if (type->IsEnum() || type->IsGenericTypeDefinition())
            continue;
        // Declared inside the loop so that each type starts from an empty list. That matters
        // because the list is moved away at the end of the round, and a vector that has been moved
        // from should not be relied on to be empty.
        Fields fields;
        // Fields() has to yield the type's own fields in declaration order for the table to match.
        // If it included those of the base, types such as Meta.Resources.Card or MagicTower could
        // not be listed with an empty list. The names are copied as they are, so leading
        // underscores and capital letters count too: "_data" and "Data" are different fields.
        for (const auto& field : type->Fields())
            fields.push_back(field.Name());
        // The assignment creates the key even when the list is empty, so a type without fields,
        // such as RootContext, still counts as registered. Should a name turn up twice in the
        // module, the later list would replace the earlier one.
        registered[type->FullName()] = std::move(fields);
    }
    // The first direction finds what has gone or changed. Swapping the first two fields of
    // EnergyParams, for example, would give {"Max", "Value", "TickTmLast"} against the expected
    // {"Value", "Max", "TickTmLast"} and fail, although the same three names are there. A field
    // appended at the end fails as well, because the lengths then differ.
    for (const auto& [name, fields] : Expected()) {
        // The lookup uses find() because operator[] would insert an empty list for a missing name.
        // A missing type that is expected to have no fields, such as QuestContext, would then pass
        // unnoticed, and the map would grow with types nobody registered.
        const auto found = registered.find(name);
        // A missing type is recorded as a failure without leaving the loop, so one run shows every
        // difference. The else branch matters: found must not be dereferenced when it is the end
        // iterator. The name is streamed into the message because the field lists alone do not
        // tell which type they belong to, and many types share the same list.
        if (found == registered.end())
            ADD_FAILURE() << "not registered: " << name;
        else
            EXPECT_EQ(found->second, fields) << name;
    }
    // The second direction finds types that were registered without being added to the table. A
    // renamed type therefore fails twice, once above under its old name as not registered and once
    // here under its new name. Seeing such a pair with equal fields is a good hint that it was a
    // rename and not a removal plus an addition. The field list is not needed in this loop, since
    // types present on both sides have been compared already.
    for (const auto& [name, fields] : registered)
        EXPECT_TRUE(Expected().contains(name)) << "not in the table: " << name;
    // The validation is called without a module name, so unlike the loops above it is not narrowed
    // to Meta.Logic by this test. Its messages are compared with an empty list instead of only
    // asking whether there are any, because gtest then prints the messages themselves when the
    // check fails.
    EXPECT_EQ(Sys::TypeCatalog::Validate(), std::vector<std::string>{});
}

// Asks the registry used for the meta profile whether it collected errors. This complements the
// table above, which compares names from the type catalogue and does not touch this registry: a
// type can match its entry there and still be reported here.
TEST(MetaTypes, TheRegistryTakesEveryTypeOfTheProfile)
{
    // The result is kept in a local variable because the next line uses it twice, once for the
    // check and once, through a pointer, for the text. The pointer must refer to something that
    // lives until the message has been built.
    const auto errors = Meta::Registry::Instance()->Errors();
    // An empty optional means that there were no errors. The optional is tested before it is
    // dereferenced, since dereferencing an empty one is undefined behaviour. gtest evaluates what
    // is streamed into an expectation only when the expectation fails, so the text is not put
    // together on a passing run.
    EXPECT_FALSE(errors.has_value()) << Tidewell::Binary::FieldsInfo::GetErrorsText(errors ? &*errors : nullptr);
}

// Pins the commands of the meta world as one sequence. A command that is added, removed or moved
// fails the test, even if the set of names stays the same. The order follows neither the alphabet
// nor a fixed pattern: the card upgrade comes before the card unlock, while for potions, relics
// and equipment the unlock comes first. Do not tidy the list; change it only together with the
// registration.
TEST(MetaTypes, CommandsInTheirRegisteredOrder)
{
    // The world is made only to be asked for its commands. The test creates no root, steps nothing
    // and executes no command, so it depends on the registration alone and not on any static data
    // or on the shared village.
    Tidewell::World<Meta::Root> world(0.0f, Tidewell::EWorldFlags::FullMask);
    // A vector and not a map or a set, since the position of each command is the very thing under
    // test.
    std::vector<std::string> names;
    // The names are copied into strings, so the comparison below works on plain text and a failure
    // prints readable names instead of type pointers.
    for (const auto* type : world.Commands())
        names.push_back(type->FullName());
    // The parentheses around the expected vector are needed: the preprocessor does not treat
    // braces as grouping, so the commas between the names would otherwise split it into many macro
    // arguments. The names are spelled as registered, and some lack the Command ending, for
    // example ClaimDragonHeartReward and ChangeStartingEquip. The closed
    // RefreshLiveOpsStateCommand`2 types have entries in the type table but do not belong here;
    // the named refresh commands of the modes do. One missing command shifts all later ones, so
    // look at the first difference.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Vorlenmark.Meta.UpgradeBuildingCommand",
                         "Vorlenmark.Meta.UpgradeCardCommand", "Vorlenmark.Meta.UnlockCardCommand",
                         "Vorlenmark.Meta.UnlockPotionCommand", "Vorlenmark.Meta.UpgradePotionCommand",
                         "Vorlenmark.Meta.UnlockRelicCommand", "Vorlenmark.Meta.UpgradeRelicCommand",
                         "Vorlenmark.Meta.UnlockEquipmentCommand", "Vorlenmark.Meta.UpgradeEquipmentCommand",
                         "Vorlenmark.Meta.BuyResourcesCommand", "Vorlenmark.Meta.SpendResourceCommand",
                         "Vorlenmark.Meta.TickCommand", "Vorlenmark.Meta.SelectCustomizationItemCommand",
                         "Vorlenmark.Meta.StartRaidCommand", "Vorlenmark.Meta.FinishRaidCommand",
                         "Vorlenmark.Meta.UpdateRaidWalletCommand", "Vorlenmark.Meta.UpdateRaidStatsCommand",
                         "Vorlenmark.Meta.IncreaseRaidRewardCommand", "Vorlenmark.Common.SetPlayerPrefsVarCommand",
                         "Vorlenmark.Meta.SetTutorialStageCommand",
                         "Vorlenmark.Meta.ClaimQuestRewardCommand", "Vorlenmark.Meta.RefreshDailyOffersCommand",
                         "Vorlenmark.Meta.SkipSpecialOfferCommand", "Vorlenmark.Meta.GiveFortunesCalendarRewardCommand",
                         "Vorlenmark.Meta.ClaimPackOfferRewardCommand",
                         "Vorlenmark.Meta.RefreshDailyDungeonStateCommand", "Vorlenmark.Meta.ClaimDailyDungeonRewardCommand",
                         "Vorlenmark.Meta.ToggleLiveOpsCommand", "Vorlenmark.Meta.RefreshShardHuntStateCommand",
                         "Vorlenmark.Meta.ClaimShardHuntRewardCommand", "Vorlenmark.Meta.RefreshCritterclashStateCommand",
                         "Vorlenmark.Meta.RefuseCritterclashCommand", "Vorlenmark.Meta.GiveBattlePassRewardCommand",
                         "Vorlenmark.Meta.RefreshDragonHeartStateCommand", "Vorlenmark.Meta.ClaimDragonHeartReward",
                         "Vorlenmark.Meta.ClearDragonHeartPrevStateCommand",
                         "Vorlenmark.Meta.RefreshPvpArenaStateCommand", "Vorlenmark.Meta.RefreshPvpArenaTopCommand",
                         "Vorlenmark.Meta.ClaimPvpArenaDailyRewardCommand", "Vorlenmark.Meta.ClaimPvpArenaChestCommand",
                         "Vorlenmark.Meta.DebugSetPvpArenaPassPointsCommand", "Vorlenmark.Meta.ClearPvpArenaResultsCommand",
                         "Vorlenmark.Meta.ApplyPurchaseCommand", "Vorlenmark.Meta.PurchaseSpecialContentCommand",
                         "Vorlenmark.Meta.DebugGiveResourcesCommand", "Vorlenmark.Meta.SetNicknameCommand",
                         "Vorlenmark.Meta.DebugAddDragonPowerCommand", "Vorlenmark.Meta.DebugTimeCommand",
                         "Vorlenmark.Meta.DebugShowPremiumPassCommand", "Vorlenmark.Meta.DebugOpenNextDungeonCommand",
                         "Vorlenmark.Meta.DebugRandomVillageRelationshipsCommand",
                         "Vorlenmark.Meta.DebugChangeQuestCommand", "Vorlenmark.Meta.DebugAddHorrorPassPoints",
                         "Vorlenmark.Meta.DebugAddShardHuntPassPointsCommand", "Vorlenmark.Meta.ChangeStartingEquip",
                         "Vorlenmark.Meta.GiveDragonPowerRewardCommand"}));
}

// Covers enums, which the type table leaves out. Names and numbers are checked apart because they
// can break apart: reordering enumerators changes the numbers and keeps the names, while a rename
// does the opposite. This is a selection and not a full list, so an enum that is absent here is
// not covered by this file.
TEST(MetaTypes, EnumerationValues)
{
    using Meta::Resources::EBuilding;
    using Meta::Resources::EItem;
    // An enum declared inside a class carries the name of that class and a plus sign, the same
    // form that nested classes have in the type table. Moving the enum out of StartingEquip would
    // therefore change its full name even if its values stayed the same.
    EXPECT_EQ(Sys::TypeOf<Meta::Resources::StartingEquip::SlotType>().FullName(),
              "Vorlenmark.Meta.Resources.StartingEquip+SlotType");
    // The value is set apart from a run counted up from zero, so it has to be given explicitly in
    // the enum. It also sets a bound on the storage: 255 fits an unsigned byte but not a signed
    // one.
    EXPECT_EQ(static_cast<int>(Meta::Resources::StartingEquip::SlotType::Unknown), 255);
    // Only the name is pinned here; the values of the flags are not checked by this test. The
    // resource class and the state class are both called StartingEquip, and the Resources part in
    // the name above is what separates their nested types.
    EXPECT_EQ(Sys::TypeOf<Meta::StartingEquip::EFlag>().FullName(), "Vorlenmark.Meta.StartingEquip+EFlag");
    // The text is the bare enumerator, without the enum's name in front of it, unlike the full
    // type names checked above.
    EXPECT_EQ(Sys::EnumToString(EItem::Equipment), "Equipment");
    // The cast makes this a comparison of two integers, so a failure shows the number the
    // enumerator really has. Inserting an enumerator before Equipment without giving explicit
    // values would move it away from 4 and be noticed here, while the text check above would still
    // pass.
    EXPECT_EQ(static_cast<int>(EItem::Equipment), 4);
    // The rows stand in the order of their numbers, because the loop below derives each expected
    // number from the position of the row: TownHall is 1, Forge 2, Reserved0 3, Laboratory 4, and
    // so on up to Customization at 10. Reserved0 needs its row although it names no building;
    // without it the loop would expect 3 for Laboratory. A new building belongs at the end, with
    // the next number.
    const std::pair<EBuilding, const char*> buildings[] = {
        {EBuilding::TownHall, "TownHall"}, {EBuilding::Forge, "Forge"},           {EBuilding::Reserved0, "Reserved0"},
        {EBuilding::Laboratory, "Laboratory"}, {EBuilding::MagicTower, "MagicTower"}, {EBuilding::Merchant, "Merchant"},
        {EBuilding::DailyDungeon, "DailyDungeon"}, {EBuilding::DragonHeart, "DragonHeart"},
        {EBuilding::PvpArena, "PvpArena"}, {EBuilding::Customization, "Customization"}};
    // Counting starts at 1, so the test says nothing about the value 0. A row for it could not
    // simply be put in front without changing this start as well.
    int value = 1;
    // One pass checks the number and the text of each row. Both checks are expectations, so a
    // wrong row does not stop the loop and the rows after it are still examined.
    for (const auto& [building, name] : buildings) {
        // The row is compared with the current number and the counter then moves on. gtest
        // evaluates the arguments of an expectation exactly once, so the counter advances by one
        // per row whether the check passes or fails, and one wrong enumerator does not shift what
        // is expected of the next.
        EXPECT_EQ(static_cast<int>(building), value++);
        // The expected text is written out in the table and not derived from the enumerator, so
        // renaming an enumerator across the code still fails here until the string is changed on
        // purpose.
        EXPECT_EQ(Sys::EnumToString(building), name);
    }
}
