#pragma once
// `LocalMetaClient`: the client interfaces over a meta world run on the device. Every operation
// builds its command, runs it through one step of the local runner (the backend world steps and the
// read-only replica takes the step's packet), raises OnMetaChanges with the step's changes and
// answers the handler's answer. Saving the changes and the live-ops backends' reports are the
// caller's (the changes go to every OnMetaChanges subscriber, whatever the answer).
//
//     LocalMetaClient client(world, managers, false, {});
//     client.SubscribeMetaChanges([](const Tidewell::WorldChanges& changes, float) { save(changes); });
//     bool done = client.UnlockCard(card).GetResult();
//
// Single-threaded: called on the main thread, each call runs its command at once.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "Common/Logic/Scripts/VariableHosts.h"
#include "Meta/Client/Local/IMetaRoot.h"
#include "Meta/Logic/Resources/StaticDataRoot.h"
#include "Meta/Logic/Upgrades/ProfileVersions.h"
#include "Platform/Meta/LocalMetaClientBase.h"

namespace Meta {
struct UserInfo;
}
namespace Platform::Meta {
class BaseProgressStorage;
}

namespace Meta::Client {

struct LocalMetaClientSettings {
    // The debug commands reach the world only when this is on. Off by default: they grant
    // resources and shift timers.
    bool Debug = false;
    // The server time; none: the current UTC time.
    std::function<Sys::DateTime()> Clock;
    // Milliseconds of a steady clock, the automatic raids' first seed; none: the system's.
    std::function<std::int32_t()> TickCount;
    // Where the progress is stored, for Reset; either may be absent (nothing stored there).
    std::shared_ptr<Platform::Meta::BaseProgressStorage> RaidProgress;
    std::shared_ptr<Platform::Meta::BaseProgressStorage> MetaProgress;
};

class LocalMetaClient final : public IMetaRoot, public IRaidToMetaProxy, public IDragonPowerClient,
                              public Common::IPlayerPrefsWriteOnly {
public:
    // A new profile as the device makes it: constructed for the user with the seed, the data's
    // first hero and an energy coefficient of 1, then checked.
    static std::shared_ptr<Tidewell::World<Meta::Root>> CreateProfile(const std::string& userId, std::int32_t seed,
                                                                      const Meta::Resources::StaticDataManagers& managers);

    // A stored profile, in the JSON form of `storedMajor`, as its world: upgraded to the current
    // major (MetaUpgradeException when it cannot be), loaded into a world bound to the data, then
    // checked as every load is. A load or check that fails throws MetaLoadException naming the
    // step ("Meta load", "Check items") with the failure as its inner error.
    static std::shared_ptr<Tidewell::World<Meta::Root>> LoadProfile(std::int32_t storedMajor,
                                                                    std::span<const std::uint8_t> content,
                                                                    const Meta::Resources::StaticDataManagers& managers,
                                                                    const Meta::ProfileUpgrader& upgrader,
                                                                    const Meta::ConvertOldestProfile& convertOldest);

    // `world`: the loaded or new profile's world, which runs the commands (shared with the caller).
    LocalMetaClient(std::shared_ptr<Tidewell::World<Meta::Root>> world, Meta::Resources::StaticDataManagers managers,
                    bool isNewUser, LocalMetaClientSettings settings);
    ~LocalMetaClient() override;

    const LocalMetaClientSettings& Settings() const noexcept { return _settings; }
    // The executing world (the replica is WorldMeta()).
    Tidewell::World<Meta::Root>& WorldBackend() const;
    // The replica's; what the live-ops backends send with their requests.
    Meta::UserInfo UserInfo() const;
    // Ticks when the clock has reached the root's next tick time; answers whether it did. The
    // runner's errors are thrown.
    bool Update();

    IDailyDungeonClient& DailyDungeon() noexcept;
    IShardHuntClient& ShardHunt() noexcept;
    ICritterclashClient& Critterclash() noexcept;
    IDragonHeartClient& DragonHeart() noexcept;
    IPvpArenaClient& PvpArena() noexcept;
    Sys::Task<bool> DebugAddHorrorPassPoints(std::int32_t amount);

    // ---- IMetaRoot ----
    Sys::DateTime ServerTime() const override;
    const std::string& UserId() const override;
    bool IsNewUser() const override { return _isNewUser; }
    std::shared_ptr<Platform::Logic::Resources::IResourceManagerOf<Meta::Resources::DataRoot>> MetaData() const override;
    std::shared_ptr<Platform::Logic::Resources::IResourceManagerOf<Raid::Resources::DataRoot>> RaidData() const override;
    Tidewell::World<Meta::Root>& WorldMeta() const override;
    std::shared_ptr<Tidewell::World<Raid::Root>> WorldRaid() const override { return _worldRaid; }
    void WorldRaid(std::shared_ptr<Tidewell::World<Raid::Root>> world) override { _worldRaid = std::move(world); }
    std::int64_t CurrentTime() const override;
    IRaidToMetaProxy& Proxy() override { return *this; }
    LiveOps::Events& Events() override { return _events; }
    HandlerId SubscribeMetaChanges(PushChangesHandler handler) override;
    void UnsubscribeMetaChanges(HandlerId id) override;

    Sys::Task<bool> UpgradeBuilding(std::shared_ptr<Meta::Building> building) override;
    Sys::Task<bool> UpgradeCard(std::shared_ptr<Meta::Resources::Card> card) override;
    Sys::Task<bool> UnlockCard(std::shared_ptr<Meta::Resources::Card> card) override;
    Sys::Task<bool> UnlockPotion(std::shared_ptr<Meta::Resources::Potion> potion) override;
    Sys::Task<bool> UpgradePotion(std::shared_ptr<Meta::Resources::Potion> potion) override;
    Sys::Task<bool> UnlockRelic(std::shared_ptr<Meta::Resources::Relic> relic) override;
    Sys::Task<bool> UpgradeRelic(std::shared_ptr<Meta::Resources::Relic> relic) override;
    Sys::Task<bool> UnlockEquipment(std::shared_ptr<Meta::Resources::Equipment> equipment) override;
    Sys::Task<bool> UpgradeEquipment(std::shared_ptr<Meta::Resources::Equipment> equipment) override;
    Sys::Task<bool> ApplyPurchase(PriceEntries entries, std::shared_ptr<Common::Resources::PurchasableItemData> item,
                                  std::string location) override;
    Sys::Task<bool> BuyResources(Common::Resources::CurrencyEntry toSpend, std::uint32_t amount, PriceEntries entries,
                                 std::string location) override;
    Sys::Task<> SetTutorialStage(Meta::ETutorialStage stage) override;
    Sys::Task<> Tick() override;
    Sys::Task<bool> SpendResource(Common::Resources::CurrencyEntry currency, std::uint32_t amount, std::string location) override;
    Sys::Task<bool> ClaimQuestReward(std::shared_ptr<Meta::Quest> quest) override;
    Sys::Task<bool> PurchaseSpecialContent(std::shared_ptr<Common::Resources::PurchasableItemData> item) override;
    Sys::Task<bool> ClaimPackOfferReward(std::shared_ptr<Meta::Resources::ByDaysOfferData> pack, std::int32_t day) override;
    Sys::Task<bool> SkipSpecialOffer(std::shared_ptr<Meta::Resources::SpecialOfferData> offer) override;
    Sys::Task<bool> SetNickname(std::string nickname) override;
    Sys::Task<bool> ChangeStartingEquip(std::vector<std::shared_ptr<Raid::Resources::RarityItem>> items,
                                        std::vector<std::int32_t> slots,
                                        std::shared_ptr<Meta::Resources::StartingEquip> data) override;
    Sys::Task<bool> RefreshDailyOffers(bool free) override;
    Sys::Task<bool> GiveBattlePassReward(std::int32_t levelId, Meta::Resources::BaseBattlePass::ERewardType type,
                                         std::shared_ptr<Meta::Resources::BaseBattlePass> pass) override;
    Sys::Task<bool> GiveFortunesCalendarRewardCommand(std::shared_ptr<Meta::Resources::FortunesCalendarOfferData> data) override;
    Sys::Task<bool> SelectCustomizationItem(std::shared_ptr<Common::Resources::CustomizationItemData> data) override;
    Sys::Task<bool> FinishRaid(Raid::Resources::EDungeonKind kind, Raid::ELeave leave, std::int32_t playerHealth,
                               std::uint64_t fingerPrint, std::string raidId, Raid::Statistics stats, Loot loot,
                               Sys::Array<Meta::ILiveOpsMode::CardValues> cards,
                               Sys::Array<Meta::ILiveOpsMode::RelicValues> relics,
                               Sys::Array<Meta::ILiveOpsMode::PotionValues> potions) override;
    Sys::Task<bool> FinishAutoRaid(Raid::Resources::EDungeonKind kind, std::string raidId, std::uint64_t fingerPrint,
                                   Loot loot) override;
    Sys::Task<EStartRaid> StartRaid(std::shared_ptr<Meta::Resources::Dungeon> dungeon, Meta::CreateRaidParams params) override;
    Sys::Task<std::optional<Loot>> SimulateAutoRaid(std::shared_ptr<Meta::Resources::Dungeon> dungeon,
                                                   Meta::CreateRaidParams& params, std::int32_t count) override;
    Sys::Task<bool> ClearRaid() override;
    Sys::Task<bool> DebugGiveResources(PriceEntries items, std::string location) override;
    Sys::Task<bool> DebugTimeCommand(Meta::EDebugCommand command, std::string time) override;
    Sys::Task<bool> DebugShowPremiumPass() override;
    Sys::Task<bool> DebugOpenNextDungeon(std::int32_t count) override;
    Sys::Task<bool> DebugRandomVillageRelationships() override;
    Sys::Task<> Reset() override;
    Sys::Task<bool> RefuseCritterclash() override;
    Sys::Task<bool> DebugChangeQuest(Meta::EDebugQuestCommand command, std::string name) override;
    Sys::Task<bool> IncreaseRaidReward(float factor) override;

    // ---- IRaidToMetaProxy ----
    Sys::Task<bool> UpdateRaidWallet(const Loot& items) override;
    Sys::Task<bool> UpdateRaidStats(const Raid::Statistics& stats) override;
    bool GetShardHuntInfoForRaid(std::uint32_t addedPoints, Meta::ShardHunt::RaidInfo& info) const override;
    bool CanSendEvents() const override;

    // ---- IDragonPowerClient ----
    Sys::Task<bool> DebugAddDragonPower(std::int32_t amount) override;
    Sys::Task<bool> GiveDragonPowerReward(std::int32_t id) override;

    // ---- The preferences writer: SetPlayerPrefsVarCommand with the value as a boxed int32 ----
    Sys::Task<> SetInt(std::string key, std::int32_t value) override;

    // One command through one step; exposed for the mode clients.
    Sys::Task<bool> Send(const std::shared_ptr<Tidewell::WorldCommand>& cmd);
    // As Send, when debugging is on; otherwise false with a Warning naming the command.
    Sys::Task<bool> SendDebug(const std::shared_ptr<Tidewell::WorldCommand>& cmd);

    // "d:h:m:s" as seconds; Sys::FormatException naming the text otherwise.
    static std::int64_t ParseDebugTime(std::string_view text);

private:
    template <class C, class Base>
    class ModeClient;
    class DailyDungeonClientImpl;
    class ShardHuntClientImpl;
    class CritterclashClientImpl;
    class DragonHeartClientImpl;
    class PvpArenaClientImpl;
    class RaidProxies;
    class GenericWorldServerAuto;

    // A raid world for the parameters, or none with the Error "Raid start failed: ..." logged.
    std::shared_ptr<Tidewell::World<Raid::Root>> SpawnRaid(const std::shared_ptr<Meta::Resources::Dungeon>& dungeon,
                                                          const Meta::CreateRaidParams& params,
                                                          std::string raidId = {});
    Sys::Task<EStartRaid> StartRaid(std::shared_ptr<Meta::Resources::Dungeon> dungeon, Meta::CreateRaidParams params,
                                    Meta::EnemyInfo enemy);

    LocalMetaClientSettings _settings;
    Meta::Resources::StaticDataManagers _managers;
    bool _isNewUser = false;
    std::unique_ptr<Platform::Meta::LocalMetaClientBase<Meta::Root>> _runner;
    std::map<HandlerId, PushChangesHandler> _handlers;
    HandlerId _nextHandler = 1;
    std::unique_ptr<DailyDungeonClientImpl> _dailyDungeon;
    std::unique_ptr<ShardHuntClientImpl> _shardHunt;
    std::unique_ptr<CritterclashClientImpl> _critterclash;
    std::unique_ptr<DragonHeartClientImpl> _dragonHeart;
    std::unique_ptr<PvpArenaClientImpl> _pvpArena;
    LiveOps::Events _events;
    std::shared_ptr<Tidewell::World<Raid::Root>> _worldRaid;
    // The raid player's payments reach the meta world through this client.
    std::shared_ptr<RaidProxies> _raidProxies;
};

} // namespace Meta::Client
