#pragma once
// The client interfaces of the meta world: what the village panels, the raid and the live-ops
// backends call instead of changing the profile themselves. Each operation that sends a command
// becomes exactly one meta world command, run in one world step; its task completes with the
// handler's answer (an error the handler raises faults the task).
//
// `IMetaRoot` lists its operations in slot order. `StartRaid` makes the raid world and holds it in
// `WorldRaid` (6, 7) until the raid is finished; `SimulateAutoRaid` plays its raids on worlds it
// never holds.
//
// The debug operations (42 to 46, 49, and the debug points of the mode clients) reach the world
// only when debugging is switched on in the client's settings; otherwise they answer false.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Meta/Client/Local/LiveOpsEvents.h"
#include "Meta/Logic/LiveOps/LiveOpsCommands.h"
#include "Meta/Logic/LiveOps/PvpArenaCommands.h"
#include "Meta/Logic/LiveOps/ShardHunt.h"
#include "Meta/Logic/Resources/BattlePassData.h"
#include "Meta/Logic/Root/ClientCommands.h"
#include "Meta/Logic/Root/MetaRaidInfo.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Platform/Logic/Resources/Manager/SubResourceManager.h"
#include "Platform/Tidewell/World/World.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Base/Sys/Time/DateTime.h"

namespace Common::Resources {
class CustomizationItemData;
class PurchasableItemData;
} // namespace Common::Resources
namespace Raid {
class Root;
class PlayerCardEntry;
class PlayerPotionEntry;
class PlayerRelicEntry;
} // namespace Raid
namespace Raid::Resources {
class DataRoot;
class RarityItem;
} // namespace Raid::Resources
namespace Meta::Resources {
class ByDaysOfferData;
class DataRoot;
class FortunesCalendarOfferData;
class SpecialOfferData;
class StartingEquip;
} // namespace Meta::Resources

namespace Meta::Client {

using Loot = Sys::Dictionary<Common::Resources::CurrencyEntry, std::int32_t>;
using PriceEntries = Sys::Array<Common::Resources::PriceEntry>;

// The raid's reports to the meta world while it runs.
class IRaidToMetaProxy {
public:
    virtual ~IRaidToMetaProxy() = default;
    // The items are copied into the command.
    virtual Sys::Task<bool> UpdateRaidWallet(const Loot& items) = 0;
    virtual Sys::Task<bool> UpdateRaidStats(const Raid::Statistics& stats) = 0;
    // The shard-hunt pass as the raid shows it with `addedPoints` collected; false without a pass.
    virtual bool GetShardHuntInfoForRaid(std::uint32_t addedPoints, Meta::ShardHunt::RaidInfo& info) const = 0;
    // Whether the raid in progress may send cross-promotion events; false without a raid or mode.
    virtual bool CanSendEvents() const = 0;
};

class IMetaRoot {
public:
    enum class EStartRaid : std::int32_t { Ok = 0, Pending = 1, StartFailed = 2 };
    // The step's changes, and a progress that is 0 for every command.
    using PushChangesHandler = std::function<void(const Tidewell::WorldChanges& changes, float progress)>;
    using HandlerId = std::uint64_t;

    virtual ~IMetaRoot() = default;

    // 0-10: what the client answers by itself.
    virtual Sys::DateTime ServerTime() const = 0;
    virtual const std::string& UserId() const = 0;
    // The profile was created in this start.
    virtual bool IsNewUser() const = 0;
    virtual std::shared_ptr<Platform::Logic::Resources::IResourceManagerOf<Meta::Resources::DataRoot>> MetaData() const = 0;
    virtual std::shared_ptr<Platform::Logic::Resources::IResourceManagerOf<Raid::Resources::DataRoot>> RaidData() const = 0;
    // The read-only copy the panels read.
    virtual Tidewell::World<Meta::Root>& WorldMeta() const = 0;
    // 6, 7: the raid world in progress; none between raids.
    virtual std::shared_ptr<Tidewell::World<Raid::Root>> WorldRaid() const = 0;
    virtual void WorldRaid(std::shared_ptr<Tidewell::World<Raid::Root>> world) = 0;
    // ServerTime in Unix seconds.
    virtual std::int64_t CurrentTime() const = 0;
    virtual IRaidToMetaProxy& Proxy() = 0;
    // 10: the live-ops backends, as the client started them.
    virtual LiveOps::Events& Events() = 0;
    // 11, 12: raised after every command.
    virtual HandlerId SubscribeMetaChanges(PushChangesHandler handler) = 0;
    virtual void UnsubscribeMetaChanges(HandlerId id) = 0;

    // 13-21
    virtual Sys::Task<bool> UpgradeBuilding(std::shared_ptr<Meta::Building> building) = 0;
    virtual Sys::Task<bool> UpgradeCard(std::shared_ptr<Meta::Resources::Card> card) = 0;
    virtual Sys::Task<bool> UnlockCard(std::shared_ptr<Meta::Resources::Card> card) = 0;
    virtual Sys::Task<bool> UnlockPotion(std::shared_ptr<Meta::Resources::Potion> potion) = 0;
    virtual Sys::Task<bool> UpgradePotion(std::shared_ptr<Meta::Resources::Potion> potion) = 0;
    virtual Sys::Task<bool> UnlockRelic(std::shared_ptr<Meta::Resources::Relic> relic) = 0;
    virtual Sys::Task<bool> UpgradeRelic(std::shared_ptr<Meta::Resources::Relic> relic) = 0;
    virtual Sys::Task<bool> UnlockEquipment(std::shared_ptr<Meta::Resources::Equipment> equipment) = 0;
    virtual Sys::Task<bool> UpgradeEquipment(std::shared_ptr<Meta::Resources::Equipment> equipment) = 0;
    // 22-27. An amount above the largest int32 reaches the command negative and is refused.
    virtual Sys::Task<bool> ApplyPurchase(PriceEntries entries, std::shared_ptr<Common::Resources::PurchasableItemData> item,
                                          std::string location) = 0;
    virtual Sys::Task<bool> BuyResources(Common::Resources::CurrencyEntry toSpend, std::uint32_t amount, PriceEntries entries,
                                         std::string location) = 0;
    virtual Sys::Task<> SetTutorialStage(Meta::ETutorialStage stage) = 0;
    // TickCommand at ServerTime's Unix second.
    virtual Sys::Task<> Tick() = 0;
    virtual Sys::Task<bool> SpendResource(Common::Resources::CurrencyEntry currency, std::uint32_t amount,
                                          std::string location) = 0;
    virtual Sys::Task<bool> ClaimQuestReward(std::shared_ptr<Meta::Quest> quest) = 0;
    // 28-36
    virtual Sys::Task<bool> PurchaseSpecialContent(std::shared_ptr<Common::Resources::PurchasableItemData> item) = 0;
    virtual Sys::Task<bool> ClaimPackOfferReward(std::shared_ptr<Meta::Resources::ByDaysOfferData> pack, std::int32_t day) = 0;
    virtual Sys::Task<bool> SkipSpecialOffer(std::shared_ptr<Meta::Resources::SpecialOfferData> offer) = 0;
    virtual Sys::Task<bool> SetNickname(std::string nickname) = 0;
    virtual Sys::Task<bool> ChangeStartingEquip(std::vector<std::shared_ptr<Raid::Resources::RarityItem>> items,
                                                std::vector<std::int32_t> slots,
                                                std::shared_ptr<Meta::Resources::StartingEquip> data) = 0;
    virtual Sys::Task<bool> RefreshDailyOffers(bool free) = 0;
    virtual Sys::Task<bool> GiveBattlePassReward(std::int32_t levelId, Meta::Resources::BaseBattlePass::ERewardType type,
                                                 std::shared_ptr<Meta::Resources::BaseBattlePass> pass) = 0;
    virtual Sys::Task<bool> GiveFortunesCalendarRewardCommand(std::shared_ptr<Meta::Resources::FortunesCalendarOfferData> data) = 0;
    virtual Sys::Task<bool> SelectCustomizationItem(std::shared_ptr<Common::Resources::CustomizationItemData> data) = 0;
    // 37, 38, 41. A live-ops raid's score is its mode's, and the mode's backend in Events() hears
    // of the finished raid with that score (its failure is logged, the world's answer stands).
    virtual Sys::Task<bool> FinishRaid(Raid::Resources::EDungeonKind kind, Raid::ELeave leave, std::int32_t playerHealth,
                                       std::uint64_t fingerPrint, std::string raidId, Raid::Statistics stats, Loot loot,
                                       Sys::Array<Meta::ILiveOpsMode::CardValues> cards,
                                       Sys::Array<Meta::ILiveOpsMode::RelicValues> relics,
                                       Sys::Array<Meta::ILiveOpsMode::PotionValues> potions) = 0;
    virtual Sys::Task<bool> FinishAutoRaid(Raid::Resources::EDungeonKind kind, std::string raidId, std::uint64_t fingerPrint,
                                           Loot loot) = 0;
    // 39: makes the raid world, then records the start in the meta world (StartRaidCommand); a world
    // that cannot be made or a start the meta world refuses answers StartFailed and changes nothing.
    // While a raid is held (WorldRaid), Pending and nothing sent; an accepted finish lets it go.
    // A live-ops raid plays its mode's imposed deck, when the mode imposes one.
    virtual Sys::Task<EStartRaid> StartRaid(std::shared_ptr<Meta::Resources::Dungeon> dungeon,
                                            Meta::CreateRaidParams params) = 0;
    // 40: `count` automatic raids of the dungeon, simulated on the device. The meta world records
    // one start (StartRaidCommand, which takes no entry energy from an automatic raid); each raid,
    // seeded with the tick count plus its index, has every level swept and taken down to the last,
    // and the raids' wallets summed are the loot. Then `count` dungeon tokens and the dungeon's
    // most energy per raid are spent at "AutoRaid" and the raid wallet mirror takes the loot.
    // `params.Seed` is left at the last raid's seed. None when the start is refused or a raid
    // world cannot be made (nothing is spent then); a negative count faults the task.
    virtual Sys::Task<std::optional<Loot>> SimulateAutoRaid(std::shared_ptr<Meta::Resources::Dungeon> dungeon,
                                                           Meta::CreateRaidParams& params, std::int32_t count) = 0;
    // FinishRaid with kind None, leave Escaped, health 0, fingerprint 0 and nothing else.
    virtual Sys::Task<bool> ClearRaid() = 0;
    // 42-46. The time text is "d:h:m:s", four integers; other text faults the task.
    virtual Sys::Task<bool> DebugGiveResources(PriceEntries items, std::string location) = 0;
    virtual Sys::Task<bool> DebugTimeCommand(Meta::EDebugCommand command, std::string time) = 0;
    virtual Sys::Task<bool> DebugShowPremiumPass() = 0;
    virtual Sys::Task<bool> DebugOpenNextDungeon(std::int32_t count) = 0;
    virtual Sys::Task<bool> DebugRandomVillageRelationships() = 0;
    // 47: deletes the stored raid and meta progress; the running world is left as it is.
    virtual Sys::Task<> Reset() = 0;
    // 48-50
    virtual Sys::Task<bool> RefuseCritterclash() = 0;
    virtual Sys::Task<bool> DebugChangeQuest(Meta::EDebugQuestCommand command, std::string name) = 0;
    virtual Sys::Task<bool> IncreaseRaidReward(float factor) = 0;
};

class IDragonPowerClient {
public:
    virtual ~IDragonPowerClient() = default;
    virtual Sys::Task<bool> DebugAddDragonPower(std::int32_t amount) = 0;
    // The reward of a reached level, once.
    virtual Sys::Task<bool> GiveDragonPowerReward(std::int32_t id) = 0;
};

// A live-ops mode's client, as its backend drives it: group refreshes and season toggles. C is the
// mode's refresh command.
template <class C>
class ILiveOpsModeClient {
public:
    using GroupState = decltype(C::State);
    using Participants = decltype(C::Participants);

    virtual ~ILiveOpsModeClient() = default;
    // The participants are copied into the command.
    virtual Sys::Task<bool> RefreshState(std::string groupUid, GroupState state, const Participants& participants,
                                         bool isFinished) = 0;
    virtual Sys::Task<bool> Toggle(Meta::LiveOpsMode::SeasonInfoBrief info) = 0;
};

class IDailyDungeonClient : public ILiveOpsModeClient<Meta::RefreshDailyDungeonStateCommand> {
public:
    virtual Sys::Task<bool> ClaimDailyDungeonReward() = 0;
};

class IShardHuntClient : public ILiveOpsModeClient<Meta::RefreshShardHuntStateCommand> {
public:
    virtual Sys::Task<bool> ClaimShardHuntReward() = 0;
    virtual Sys::Task<bool> DebugAddShardHuntPassPoints(std::int32_t amount) = 0;
};

using ICritterclashClient = ILiveOpsModeClient<Meta::RefreshCritterclashStateCommand>;

class IDragonHeartClient : public ILiveOpsModeClient<Meta::RefreshDragonHeartStateCommand> {
public:
    // One room's reward; RoomId all ones claims every open room.
    virtual Sys::Task<bool> ClaimDragonHeartReward(std::int32_t seasonId, std::uint32_t roomId) = 0;
    virtual Sys::Task<bool> ClearDragonHeartPrevState(std::int32_t seasonId) = 0;
};

// The arena's backend reports its participants and top list whole (isFull) or as changes; the
// refresh without the flag reports changes.
class IPvpArenaClient : public ILiveOpsModeClient<Meta::RefreshPvpArenaStateCommand> {
public:
    using ILiveOpsModeClient::RefreshState;
    virtual Sys::Task<bool> RefreshState(std::string groupUid, GroupState state, const Participants& participants,
                                         bool isFinished, bool isFull) = 0;
    virtual Sys::Task<bool> RefreshTop(std::string groupUid, const Participants& participantsTop, bool isFull) = 0;
    // StartRaid of a fight against that opponent, whom the arena records at the start.
    virtual Sys::Task<IMetaRoot::EStartRaid> StartRaid(std::shared_ptr<Meta::Resources::Dungeon> dungeon,
                                                       Meta::CreateRaidParams params, Meta::EnemyInfo enemy) = 0;
    virtual Sys::Task<bool> ClaimPvpArenaChest(std::int32_t leagueIndex) = 0;
    virtual Sys::Task<bool> ClaimPvpArenaDailyReward() = 0;
    virtual Sys::Task<bool> DebugSetPvpArenaPassPoints(std::int32_t amount) = 0;
    // Once the result of a fight has been shown.
    virtual Sys::Task<bool> ClearPvpArenaRaidResults() = 0;
};

} // namespace Meta::Client
