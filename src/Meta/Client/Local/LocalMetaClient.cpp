/*
 * Runs the meta game inside the process: the operations that change the profile become commands on
 * a world held by _runner. Send is the common way in; it applies the command at once, tells the
 * subscribers and returns a finished task, which is why callers here read results without waiting.
 * SendDebug puts the debug switch in front of it. Raids are played on worlds of their own from
 * SpawnRaid: StartRaid keeps one in _worldRaid until a finish is accepted, SimulateAutoRaid plays
 * and drops its own. The mode clients and the raid proxy call back into this client.
 */
#include "Meta/Client/Local/LocalMetaClient.h"

#include "Meta/Client/Local/RaidLauncher.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Root/DebugCommands.h"
#include "Raid/Logic/Root/RaidCommands.h"
#include "Raid/Logic/Root/RaidRoot.h"
#include "Raid/Logic/World/MetaProxy.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include "Meta/Logic/LiveOps/Critterclash.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Root/Customization.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaRegistry.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Platform/Utils/Storage/Progress/BaseProgressStorage.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Shared/Base/Runtime/App/AppUtils.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/NumberParse.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Time/Guid.h"

namespace Meta::Client {

using Raid::Resources::EDungeonKind;

namespace {

template <class C, class... A>
std::shared_ptr<C> Make(A&&... args)
{
    return Sys::MakeShared<C>(std::forward<A>(args)...);
}

// Only a command the world handled says true; a void operation waits for its step all the same.
Sys::Task<> Done(const Sys::Task<bool>& step)
{
    // Send hands back finished tasks, so the fault test is enough and nothing is awaited.
    // GetResult is called for its throw alone, to get hold of the stored exception; a step
    // answered false completes here just like one answered true.
    if (step.IsFaulted()) {
        try {
            static_cast<void>(step.GetResult());
        } catch (...) {
            return Sys::Task<>::FromException(std::current_exception());
        }
    }
    return Sys::Task<>::CompletedTask();
}

// The backend of the mode that plays raids of that kind (the cross-promotion mode plays none).
std::shared_ptr<LiveOps::ILiveOpsModeBackend> BackendOf(const LiveOps::Events& events, EDungeonKind kind)
{
    // Null has two causes: a kind without a raid backend, or a mode whose field in the bundle is
    // empty. FinishRaid tests for it before telling anyone.
    switch (kind) {
    case EDungeonKind::DailyDungeon:
        return events.DailyDungeon;
    case EDungeonKind::DragonHeart:
        return events.DragonHeart;
    case EDungeonKind::PvpArena:
        return events.PvpArena;
    case EDungeonKind::ShardHunt:
        return events.ShardHunt;
    default:
        return nullptr;
    }
}

template <class Entry>
Sys::Array<std::shared_ptr<Entry>> EntriesOf(const Sys::Array<Meta::ILiveOpsMode::WithValues<Entry>>& items)
{
    Sys::Array<std::shared_ptr<Entry>> entries(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        entries[i] = items[i].first;
    return entries;
}

} // namespace

// The commands of one mode's backend; Kind names the mode for its season toggle.
template <class C, class Base>
class LocalMetaClient::ModeClient : public Base {
public:
    // Only the reference is stored, because the client builds its mode clients inside its own
    // constructor, before it is fully made. The client owns them, so the reference holds as long
    // as they do.
    ModeClient(LocalMetaClient& client, EDungeonKind kind) : _client(client), _kind(kind) {}

    // The arena's client adds a refresh with the whole-list flag; it stays visible here.
    using Base::RefreshState;
    Sys::Task<bool> RefreshState(std::string groupUid, typename Base::GroupState state,
                                 const typename Base::Participants& participants, bool isFinished) override
    {
        return _client.Send(MakeRefresh(std::move(groupUid), std::move(state), participants, isFinished));
    }
    // One command type serves the modes here; the kind given at construction tells the handler
    // which mode the season belongs to.
    Sys::Task<bool> Toggle(Meta::LiveOpsMode::SeasonInfoBrief info) override
    {
        auto cmd = Make<Meta::ToggleLiveOpsCommand>();
        cmd->Kind = _kind;
        cmd->Info = info;
        return _client.Send(cmd);
    }

protected:
    // The participants are a fresh copy: the backend keeps its own.
    static std::shared_ptr<C> MakeRefresh(std::string groupUid, typename Base::GroupState state,
                                          const typename Base::Participants& participants, bool isFinished)
    {
        auto cmd = Make<C>();
        cmd->GroupUid = std::move(groupUid);
        cmd->State = std::move(state);
        for (const auto& [userId, participant] : participants)
            cmd->Participants.Add(userId, participant);
        cmd->IsFinished = isFinished;
        return cmd;
    }

    LocalMetaClient& _client;

private:
    EDungeonKind _kind;
};

class LocalMetaClient::DailyDungeonClientImpl final
    : public ModeClient<Meta::RefreshDailyDungeonStateCommand, IDailyDungeonClient> {
public:
    explicit DailyDungeonClientImpl(LocalMetaClient& client) : ModeClient(client, EDungeonKind::DailyDungeon) {}
    Sys::Task<bool> ClaimDailyDungeonReward() override { return _client.Send(Make<Meta::ClaimDailyDungeonRewardCommand>()); }
};

class LocalMetaClient::ShardHuntClientImpl final : public ModeClient<Meta::RefreshShardHuntStateCommand, IShardHuntClient> {
public:
    explicit ShardHuntClientImpl(LocalMetaClient& client) : ModeClient(client, EDungeonKind::ShardHunt) {}
    Sys::Task<bool> ClaimShardHuntReward() override { return _client.Send(Make<Meta::ClaimShardHuntRewardCommand>()); }
    Sys::Task<bool> DebugAddShardHuntPassPoints(std::int32_t amount) override
    {
        return _client.SendDebug(Make<Meta::DebugAddShardHuntPassPointsCommand>(amount));
    }
};

class LocalMetaClient::CritterclashClientImpl final
    : public ModeClient<Meta::RefreshCritterclashStateCommand, ICritterclashClient> {
public:
    explicit CritterclashClientImpl(LocalMetaClient& client) : ModeClient(client, EDungeonKind::Critterclash) {}
};

class LocalMetaClient::DragonHeartClientImpl final
    : public ModeClient<Meta::RefreshDragonHeartStateCommand, IDragonHeartClient> {
public:
    explicit DragonHeartClientImpl(LocalMetaClient& client) : ModeClient(client, EDungeonKind::DragonHeart) {}
    Sys::Task<bool> ClaimDragonHeartReward(std::int32_t seasonId, std::uint32_t roomId) override
    {
        auto cmd = Make<Meta::ClaimDragonHeartReward>();
        cmd->SeasonId = seasonId;
        cmd->RoomId = roomId;
        return _client.Send(cmd);
    }
    Sys::Task<bool> ClearDragonHeartPrevState(std::int32_t seasonId) override
    {
        auto cmd = Make<Meta::ClearDragonHeartPrevStateCommand>();
        cmd->SeasonId = seasonId;
        return _client.Send(cmd);
    }
};

class LocalMetaClient::PvpArenaClientImpl final : public ModeClient<Meta::RefreshPvpArenaStateCommand, IPvpArenaClient> {
public:
    explicit PvpArenaClientImpl(LocalMetaClient& client) : ModeClient(client, EDungeonKind::PvpArena) {}
    using ModeClient::RefreshState;
    // Shares the base's command building and adds the flag; the four-argument refresh leaves
    // IsFull at the command's own default.
    Sys::Task<bool> RefreshState(std::string groupUid, GroupState state, const Participants& participants, bool isFinished,
                                 bool isFull) override
    {
        auto cmd = MakeRefresh(std::move(groupUid), std::move(state), participants, isFinished);
        cmd->IsFull = isFull;
        return _client.Send(cmd);
    }
    Sys::Task<bool> RefreshTop(std::string groupUid, const Participants& participantsTop, bool isFull) override
    {
        auto cmd = Make<Meta::RefreshPvpArenaTopCommand>();
        cmd->GroupUid = std::move(groupUid);
        for (const auto& [userId, participant] : participantsTop)
            cmd->ParticipantsTop.Add(userId, participant);
        cmd->IsFull = isFull;
        return _client.Send(cmd);
    }
    Sys::Task<IMetaRoot::EStartRaid> StartRaid(std::shared_ptr<Meta::Resources::Dungeon> dungeon, Meta::CreateRaidParams params,
                                               Meta::EnemyInfo enemy) override
    {
        // The same path as the ordinary start, so a held raid answers Pending here too; the
        // opponent ends up in the command's EnemyInfo.
        return _client.StartRaid(std::move(dungeon), std::move(params), std::move(enemy));
    }
    Sys::Task<bool> ClaimPvpArenaChest(std::int32_t leagueIndex) override
    {
        auto cmd = Make<Meta::ClaimPvpArenaChestCommand>();
        cmd->LeagueIndex = leagueIndex;
        return _client.Send(cmd);
    }
    Sys::Task<bool> ClaimPvpArenaDailyReward() override { return _client.Send(Make<Meta::ClaimPvpArenaDailyRewardCommand>()); }
    Sys::Task<bool> DebugSetPvpArenaPassPoints(std::int32_t amount) override
    {
        auto cmd = Make<Meta::DebugSetPvpArenaPassPointsCommand>();
        cmd->Amount = amount;
        return _client.SendDebug(cmd);
    }
    Sys::Task<bool> ClearPvpArenaRaidResults() override { return _client.Send(Make<Meta::ClearPvpArenaResultsCommand>()); }
};

// The raid player spends the meta world's gold and energy as the client's SpendResource; the one
// player of a local raid has the one proxy. A raid world may outlive its client: from then on the
// proxy pays nothing.
class LocalMetaClient::RaidProxies final : public Raid::IMetaProxyFactory, public Raid::IMetaProxy,
                                           public std::enable_shared_from_this<RaidProxies> {
public:
    // The pointer does not own the client: Detach clears it when the client is destroyed, while
    // raid worlds may still hold the proxy.
    explicit RaidProxies(LocalMetaClient& client) : _client(&client) {}
    void Detach() noexcept { _client = nullptr; }
    // Runs a whole meta step inside the raid's call. The task is finished when it returns, so
    // GetResult does not wait; it gives false for a refused spend and throws the handler's
    // exception into the raid for a failed one. After Detach the answer is false without a
    // command.
    bool SpendResource(const Common::Resources::CurrencyEntry& currency, std::uint32_t amount,
                       const std::string& location) override
    {
        return _client && _client->SpendResource(currency, amount, location).GetResult();
    }
    void Start(const std::shared_ptr<Raid::IRaidRoot>&) override {}
    // Gives the same proxy for any player id. shared_from_this needs the object to be owned by a
    // shared_ptr, as the client's constructor sees to; the cast is there because this method is
    // const while the caller wants a proxy it can spend through.
    bool TryGetValue(std::uint32_t, std::shared_ptr<Raid::IMetaProxy>& proxy) const override
    {
        proxy = std::const_pointer_cast<RaidProxies>(shared_from_this());
        return true;
    }

private:
    LocalMetaClient* _client;
};

// The first hero of the data is the one the profile starts with, so the order of AllHeroes
// matters. The item check runs last, on the constructed root.
std::shared_ptr<Tidewell::World<Meta::Root>> LocalMetaClient::CreateProfile(const std::string& userId, std::int32_t seed,
                                                                            const Meta::Resources::StaticDataManagers& managers)
{
    const auto data = managers.Meta ? managers.Meta->Root() : nullptr;
    // A missing manager or data root is refused like an empty hero list; past this point index 0
    // is valid.
    if (!data || data->AllHeroes.size() == 0)
        throw Sys::ArgumentException("The meta data holds no hero to start a profile with", "managers");
    auto world = std::make_shared<Tidewell::World<Meta::Root>>(0.0f, Tidewell::EWorldFlags::FullMask);
    world->Root()->Construct(userId, seed, data, data->AllHeroes[0], 1.0f);
    world->Root()->CheckItems(userId, world->Root()->StoreName(), false, false);
    return world;
}

// Brings a stored profile to a running world in three stages: upgrade the document, load it, check
// its items. Failures of the last two become MetaLoadException carrying the stored and current
// major versions and the cause; errors of the upgrade arise outside the try blocks and pass as
// they are.
std::shared_ptr<Tidewell::World<Meta::Root>> LocalMetaClient::LoadProfile(std::int32_t storedMajor,
                                                                          std::span<const std::uint8_t> content,
                                                                          const Meta::Resources::StaticDataManagers& managers,
                                                                          const Meta::ProfileUpgrader& upgrader,
                                                                          const Meta::ConvertOldestProfile& convertOldest)
{
    constexpr std::int32_t current = Meta::Root::Version.Major;
    const auto document = Meta::UpgradeStoredProfile(storedMajor, content, upgrader, convertOldest);
    const auto data = managers.Meta ? managers.Meta->Root() : nullptr;
    std::shared_ptr<Tidewell::World<Meta::Root>> world;
    try {
        // A loaded root is set up with ConstructNoGenerate instead of Construct, and its commands
        // are registered here explicitly.
        world = Tidewell::Json::WorldSerializerHelpersJson::LoadRoot<Meta::Root>(
            Meta::Registry::Instance(), managers.All.get(), document,
            [data](const std::shared_ptr<Tidewell::WorldRootObject>& root) {
                const auto meta = std::static_pointer_cast<Meta::Root>(root);
                meta->ConstructNoGenerate(data);
                meta->RegisterCommands();
            },
            Meta::Registry::Options(), false);
    } catch (...) {
        throw Meta::MetaLoadException("Meta load", storedMajor, current, std::current_exception());
    }
    // A load that ends without an exception but also without a root is reported the same way, with
    // no cause attached.
    if (!world || !world->Root())
        throw Meta::MetaLoadException("Meta load", storedMajor, current);
    try {
        const auto& root = *world->Root();
        world->Root()->CheckItems(root.UserId(), root.StoreName(), false, false);
    } catch (...) {
        throw Meta::MetaLoadException("Check items", storedMajor, current, std::current_exception());
    }
    return world;
}

LocalMetaClient::LocalMetaClient(std::shared_ptr<Tidewell::World<Meta::Root>> world,
                                 Meta::Resources::StaticDataManagers managers, bool isNewUser,
                                 LocalMetaClientSettings settings)
    : _settings(std::move(settings)), _managers(std::move(managers)), _isNewUser(isNewUser)
{
    if (!world || !world->Root())
        throw Sys::ArgumentNullException("world");
    // Read before the world is moved into the runner: afterwards the pointer is empty. The lambda
    // captures the data by value and gives it to the roots the runner asks it to prepare; unlike
    // LoadProfile it registers no commands on them.
    const auto data = world->Root()->Data();
    _runner = std::make_unique<Platform::Meta::LocalMetaClientBase<Meta::Root>>(
        std::move(world), Meta::Registry::Instance(), Tidewell::Json::WorldSerializerHelpersJson::ResourcesOf(_managers.All.get()),
        [data](const std::shared_ptr<Tidewell::WorldRootObject>& root) {
            std::static_pointer_cast<Meta::Root>(root)->ConstructNoGenerate(data);
        });
    _dailyDungeon = std::make_unique<DailyDungeonClientImpl>(*this);
    _shardHunt = std::make_unique<ShardHuntClientImpl>(*this);
    _critterclash = std::make_unique<CritterclashClientImpl>(*this);
    _dragonHeart = std::make_unique<DragonHeartClientImpl>(*this);
    _pvpArena = std::make_unique<PvpArenaClientImpl>(*this);
    _raidProxies = std::make_shared<RaidProxies>(*this);
}

// The body runs before any member is destroyed, so a raid world still alive can no longer call
// into a half-destroyed client. The destructor also has to stand here, after the mode clients'
// definitions, because their owning pointers need the complete types to delete them.
LocalMetaClient::~LocalMetaClient()
{
    if (_raidProxies)
        _raidProxies->Detach();
}

Tidewell::World<Meta::Root>& LocalMetaClient::WorldBackend() const { return _runner->WorldBackend(); }
Tidewell::World<Meta::Root>& LocalMetaClient::WorldMeta() const { return _runner->World(); }
Meta::UserInfo LocalMetaClient::UserInfo() const { return WorldMeta().Root()->UserInfo(); }
IDailyDungeonClient& LocalMetaClient::DailyDungeon() noexcept { return *_dailyDungeon; }
IShardHuntClient& LocalMetaClient::ShardHunt() noexcept { return *_shardHunt; }
ICritterclashClient& LocalMetaClient::Critterclash() noexcept { return *_critterclash; }
IDragonHeartClient& LocalMetaClient::DragonHeart() noexcept { return *_dragonHeart; }
IPvpArenaClient& LocalMetaClient::PvpArena() noexcept { return *_pvpArena; }

// The clock setting replaces the system time, and with it the time that CurrentTime and the ticks
// work from.
Sys::DateTime LocalMetaClient::ServerTime() const { return _settings.Clock ? _settings.Clock() : Sys::DateTime::UtcNow(); }
std::int64_t LocalMetaClient::CurrentTime() const { return ServerTime().ToUnixTimeSeconds(); }
const std::string& LocalMetaClient::UserId() const { return WorldMeta().Root()->UserId(); }

std::shared_ptr<Platform::Logic::Resources::IResourceManagerOf<Meta::Resources::DataRoot>> LocalMetaClient::MetaData() const
{
    return _managers.Meta;
}

std::shared_ptr<Platform::Logic::Resources::IResourceManagerOf<Raid::Resources::DataRoot>> LocalMetaClient::RaidData() const
{
    return _managers.Raid;
}

// Ids count up and are not given out twice, so an old id kept after UnsubscribeMetaChanges cannot
// remove somebody else's handler.
IMetaRoot::HandlerId LocalMetaClient::SubscribeMetaChanges(PushChangesHandler handler)
{
    const HandlerId id = _nextHandler++;
    _handlers.emplace(id, std::move(handler));
    return id;
}

void LocalMetaClient::UnsubscribeMetaChanges(HandlerId id) { _handlers.erase(id); }

// The one place where meta commands meet the runner. Refusal and failure stay apart: a command not
// handled gives false, an exception gives a faulted task instead of reaching the caller directly.
// The try also covers the subscribers, so one that throws faults the task although the command has
// been applied, and those after it are not called.
Sys::Task<bool> LocalMetaClient::Send(const std::shared_ptr<Tidewell::WorldCommand>& cmd)
{
    try {
        const auto result = _runner->ApplyCommand(*cmd);
        // A handler may unsubscribe itself.
        const auto handlers = _handlers;
        // Going over the copy means that a handler added during the round first hears of the next
        // command, and one removed by another handler is still called this time. Empty handlers
        // are skipped, since calling an empty std::function throws.
        for (const auto& [id, handler] : handlers)
            if (handler)
                handler(*result.Changes, 0.0f);
        return Sys::Task<bool>::FromResult(result.Handled);
    } catch (...) {
        return Sys::Task<bool>::FromException(std::current_exception());
    }
}

Sys::Task<bool> LocalMetaClient::SendDebug(const std::shared_ptr<Tidewell::WorldCommand>& cmd)
{
    // Refused before the world is reached: no step is run and no subscriber hears of it. The
    // answer is false, not a fault, so a caller sees the same result as for a command the world
    // did not handle.
    if (!_settings.Debug) {
        Core::Log::Warning(Sys::Format("Debug command refused: debugging is switched off (type='{0}')", cmd->GetType().Name()));
        return Sys::Task<bool>::FromResult(false);
    }
    return Send(cmd);
}

bool LocalMetaClient::Update()
{
    // TickTm is compared in whole Unix seconds: with TickTm at 100, second 99 does nothing and
    // second 100 ticks. Returning early keeps a frequent caller from sending a command each time.
    if (CurrentTime() < WorldMeta().Root()->TickTm())
        return false;
    // The tick runs at once; a step the replica could not take is the caller's to hear of.
    Tick().GetResult();
    // True says that a tick was sent, not that it was handled: Tick drops the handler's answer.
    return true;
}

// This and the operations down to UpgradeEquipment wrap one object in a command and check nothing
// here, not even for null; whether the upgrade or unlock is allowed is decided when the command
// runs.
Sys::Task<bool> LocalMetaClient::UpgradeBuilding(std::shared_ptr<Meta::Building> building)
{
    return Send(Make<Meta::UpgradeBuildingCommand>(std::move(building)));
}
Sys::Task<bool> LocalMetaClient::UpgradeCard(std::shared_ptr<Meta::Resources::Card> card)
{
    return Send(Make<Meta::UpgradeCardCommand>(std::move(card)));
}
Sys::Task<bool> LocalMetaClient::UnlockCard(std::shared_ptr<Meta::Resources::Card> card)
{
    return Send(Make<Meta::UnlockCardCommand>(std::move(card)));
}
Sys::Task<bool> LocalMetaClient::UnlockPotion(std::shared_ptr<Meta::Resources::Potion> potion)
{
    return Send(Make<Meta::UnlockPotionCommand>(std::move(potion)));
}
Sys::Task<bool> LocalMetaClient::UpgradePotion(std::shared_ptr<Meta::Resources::Potion> potion)
{
    return Send(Make<Meta::UpgradePotionCommand>(std::move(potion)));
}
Sys::Task<bool> LocalMetaClient::UnlockRelic(std::shared_ptr<Meta::Resources::Relic> relic)
{
    return Send(Make<Meta::UnlockRelicCommand>(std::move(relic)));
}
Sys::Task<bool> LocalMetaClient::UpgradeRelic(std::shared_ptr<Meta::Resources::Relic> relic)
{
    return Send(Make<Meta::UpgradeRelicCommand>(std::move(relic)));
}
Sys::Task<bool> LocalMetaClient::UnlockEquipment(std::shared_ptr<Meta::Resources::Equipment> equipment)
{
    return Send(Make<Meta::UnlockEquipmentCommand>(std::move(equipment)));
}
Sys::Task<bool> LocalMetaClient::UpgradeEquipment(std::shared_ptr<Meta::Resources::Equipment> equipment)
{
    return Send(Make<Meta::UpgradeEquipmentCommand>(std::move(equipment)));
}

Sys::Task<bool> LocalMetaClient::ApplyPurchase(PriceEntries entries, std::shared_ptr<Common::Resources::PurchasableItemData> item,
                                               std::string location)
{
    auto cmd = Make<Meta::ApplyPurchaseCommand>();
    cmd->Entries = std::move(entries);
    cmd->Data = std::move(item);
    cmd->Location = std::move(location);
    return Send(cmd);
}

Sys::Task<bool> LocalMetaClient::BuyResources(Common::Resources::CurrencyEntry toSpend, std::uint32_t amount,
                                              PriceEntries entries, std::string location)
{
    auto cmd = Make<Meta::BuyResourcesCommand>();
    cmd->ToSpend = std::move(toSpend);
    // Modular: an amount above the largest int32 arrives negative, which the handler refuses.
    cmd->Amount = static_cast<std::int32_t>(amount);
    cmd->Entries = std::move(entries);
    cmd->Location = std::move(location);
    return Send(cmd);
}

Sys::Task<> LocalMetaClient::SetTutorialStage(Meta::ETutorialStage stage)
{
    // Done turns a refusal into normal completion, so a caller learns of an exception here but not
    // of a stage that was not accepted.
    return Done(Send(Make<Meta::SetTutorialStageCommand>(stage)));
}

// Reads the clock anew, so the second in the command can be later than the one Update compared
// with TickTm.
Sys::Task<> LocalMetaClient::Tick() { return Done(Send(Make<Meta::TickCommand>(CurrentTime()))); }

Sys::Task<bool> LocalMetaClient::SpendResource(Common::Resources::CurrencyEntry currency, std::uint32_t amount,
                                               std::string location)
{
    auto cmd = Make<Meta::SpendResourceCommand>();
    cmd->Currency = std::move(currency);
    // The same modular conversion as in BuyResources: 3000000000 becomes 3000000000 - 4294967296 =
    // -1294967296. The raid proxy and the automatic raids spend through this method as well.
    cmd->Amount = static_cast<std::int32_t>(amount);
    cmd->Location = std::move(location);
    return Send(cmd);
}

Sys::Task<bool> LocalMetaClient::ClaimQuestReward(std::shared_ptr<Meta::Quest> quest)
{
    return Send(Make<Meta::ClaimQuestRewardCommand>(std::move(quest)));
}

Sys::Task<bool> LocalMetaClient::PurchaseSpecialContent(std::shared_ptr<Common::Resources::PurchasableItemData> item)
{
    return Send(Make<Meta::PurchaseSpecialContentCommand>(std::move(item)));
}

Sys::Task<bool> LocalMetaClient::ClaimPackOfferReward(std::shared_ptr<Meta::Resources::ByDaysOfferData> pack, std::int32_t day)
{
    return Send(Make<Meta::ClaimPackOfferRewardCommand>(std::move(pack), day));
}

Sys::Task<bool> LocalMetaClient::SkipSpecialOffer(std::shared_ptr<Meta::Resources::SpecialOfferData> offer)
{
    return Send(Make<Meta::SkipSpecialOfferCommand>(std::move(offer)));
}

Sys::Task<bool> LocalMetaClient::SetNickname(std::string nickname)
{
    return Send(Make<Meta::SetNicknameCommand>(std::move(nickname)));
}

Sys::Task<bool> LocalMetaClient::ChangeStartingEquip(std::vector<std::shared_ptr<Raid::Resources::RarityItem>> items,
                                                     std::vector<std::int32_t> slots,
                                                     std::shared_ptr<Meta::Resources::StartingEquip> data)
{
    auto cmd = Make<Meta::ChangeStartingEquip>();
    cmd->StartingEquip = std::move(data);
    cmd->Items = std::move(items);
    cmd->Slots = std::move(slots);
    return Send(cmd);
}

Sys::Task<bool> LocalMetaClient::RefreshDailyOffers(bool free) { return Send(Make<Meta::RefreshDailyOffersCommand>(free)); }

Sys::Task<bool> LocalMetaClient::GiveBattlePassReward(std::int32_t levelId, Meta::Resources::BaseBattlePass::ERewardType type,
                                                      std::shared_ptr<Meta::Resources::BaseBattlePass> pass)
{
    auto cmd = Make<Meta::GiveBattlePassRewardCommand>();
    cmd->Id = levelId;
    cmd->Type = type;
    cmd->Data = std::move(pass);
    return Send(cmd);
}

Sys::Task<bool> LocalMetaClient::GiveFortunesCalendarRewardCommand(std::shared_ptr<Meta::Resources::FortunesCalendarOfferData> data)
{
    return Send(Make<Meta::GiveFortunesCalendarRewardCommand>(std::move(data)));
}

Sys::Task<bool> LocalMetaClient::SelectCustomizationItem(std::shared_ptr<Common::Resources::CustomizationItemData> data)
{
    return Send(Make<Meta::SelectCustomizationItemCommand>(std::move(data)));
}

// Closes a raid in the meta world. The order inside matters: the score is worked out from the
// stats and the valued card, relic and potion lists, then the stats are moved into the command and
// the lists reduced to their entries, and only a handled command releases the held raid world.
Sys::Task<bool> LocalMetaClient::FinishRaid(EDungeonKind kind, Raid::ELeave leave, std::int32_t playerHealth,
                                            std::uint64_t fingerPrint, std::string raidId, Raid::Statistics stats, Loot loot,
                                            Sys::Array<Meta::ILiveOpsMode::CardValues> cards,
                                            Sys::Array<Meta::ILiveOpsMode::RelicValues> relics,
                                            Sys::Array<Meta::ILiveOpsMode::PotionValues> potions)
{
    auto cmd = Make<Meta::FinishRaidCommand>();
    cmd->FingerPrint = fingerPrint;
    // From here on the loot lives in the command, which is why the backend call below reads
    // cmd->Loot.
    cmd->Loot = std::move(loot);
    cmd->Kind = kind;
    cmd->Leave = leave;
    // The cast gives null both for a kind without a mode and for a mode that is no live-ops mode;
    // RaidScore then keeps the command's default and no backend is told.
    if (const auto mode = std::dynamic_pointer_cast<Meta::ILiveOpsMode>(WorldMeta().Root()->GetMode(kind))) {
        cmd->RaidScore = mode->CalculateRaidScore(playerHealth, leave, stats, cards, relics, potions);
        // The mode's backend hears of the raid with the same score; its answer is the backend's
        // own business and a failure of it is logged, never the meta world's.
        if (const auto backend = BackendOf(_events, kind))
            Core::TaskExtensions::FireAndForget(
                backend->FinishRaid(leave, std::move(raidId), stats, cmd->RaidScore, mode->Deck(), cmd->Loot));
    }
    // Moved only now, after the score and the backend's copy have been taken from it.
    cmd->Stats = std::move(stats);
    // The command carries the entries; their values only feed the mode's score.
    cmd->Cards = EntriesOf(cards);
    cmd->Relics = EntriesOf(relics);
    cmd->Potions = EntriesOf(potions);
    // GetResult below is reached only for a task without a fault, so the check itself does not
    // throw; a fault is returned to the caller with the raid still held.
    auto done = Send(cmd);
    // The finished raid is let go of; a refused finish keeps it for another try.
    if (done.IsCompletedSuccessfully() && done.GetResult())
        _worldRaid = nullptr;
    return done;
}

// Sends the same command as FinishRaid, marked automatic and with Full as the way of leaving. No
// score is worked out, the stats and item lists are not filled in, and _worldRaid is not touched,
// so a raid the player has open stays held.
Sys::Task<bool> LocalMetaClient::FinishAutoRaid(EDungeonKind kind, std::string raidId, std::uint64_t fingerPrint, Loot loot)
{
    auto cmd = Make<Meta::FinishRaidCommand>();
    cmd->FingerPrint = fingerPrint;
    cmd->Loot = std::move(loot);
    cmd->Kind = kind;
    cmd->Leave = Raid::ELeave::Full;
    cmd->IsAuto = true;
    // The shard hunt backend is told whatever the kind is, with empty statistics, score 0 and an
    // empty deck.
    auto done = Send(cmd);
    // Of the modes' backends only the shard hunt counts automatic raids.
    if (_events.ShardHunt)
        Core::TaskExtensions::FireAndForget(
            _events.ShardHunt->FinishRaid(Raid::ELeave::Full, std::move(raidId), {}, 0, {}, cmd->Loot));
    return done;
}

Sys::Task<IMetaRoot::EStartRaid> LocalMetaClient::StartRaid(std::shared_ptr<Meta::Resources::Dungeon> dungeon,
                                                             Meta::CreateRaidParams params)
{
    return StartRaid(std::move(dungeon), std::move(params), {});
}

// Makes a raid world and sends no command and leaves _worldRaid alone, so a caller can drop the
// result without undoing anything. A std::exception is logged and answered with null, which the
// callers turn into StartFailed or an empty result.
std::shared_ptr<Tidewell::World<Raid::Root>> LocalMetaClient::SpawnRaid(const std::shared_ptr<Meta::Resources::Dungeon>& dungeon,
                                                                        const Meta::CreateRaidParams& params,
                                                                        std::string raidId)
{
    try {
        const auto& meta = *WorldMeta().Root();
        const auto mode = std::dynamic_pointer_cast<Meta::ILiveOpsMode>(meta.GetMode(params.DungeonKind));
        return RaidLauncher::Create(meta, _managers.Raid, _raidProxies, dungeon, params,
                                    mode ? mode->Deck() : Meta::ILiveOpsMode::RaidDeck{}, std::move(raidId));
    } catch (const std::exception& e) {
        Core::Log::Error(Sys::Format("Raid start failed: {0}", e.what()));
        return nullptr;
    }
}

Sys::Task<IMetaRoot::EStartRaid> LocalMetaClient::StartRaid(std::shared_ptr<Meta::Resources::Dungeon> dungeon,
                                                             Meta::CreateRaidParams params, Meta::EnemyInfo enemy)
{
    // One raid at a time: the held raid is finished (or cleared) before the next starts.
    if (_worldRaid)
        return Sys::Task<EStartRaid>::FromResult(EStartRaid::Pending);
    // Made first because making it sends nothing: if it fails, the profile has not yet recorded a
    // start. The dungeon is passed by reference here and moved into the command only further down.
    auto world = SpawnRaid(dungeon, params);
    if (!world)
        return Sys::Task<EStartRaid>::FromResult(EStartRaid::StartFailed);
    auto cmd = Make<Meta::StartRaidCommand>();
    // The id is read from the finished world, so the profile records the same raid that will be
    // played; this method gives SpawnRaid no id of its own.
    cmd->RaidId = world->Root()->RaidId();
    cmd->RaidFingerPrint = params.FingerPrint;
    cmd->Dungeon = std::move(dungeon);
    cmd->Kind = params.DungeonKind;
    cmd->EnemyInfo = std::move(enemy);
    cmd->IsAutoRaid = params.IsAutoRaid;
    // A fault is passed on as a fault and a refusal becomes StartFailed; in both cases _worldRaid
    // stays empty, so another start can be tried.
    const auto started = Send(cmd);
    if (started.IsFaulted())
        return Sys::Task<EStartRaid>::FromException(started.Exception());
    // A refused start leaves the raid world unheld: nothing of it is kept.
    if (!started.GetResult())
        return Sys::Task<EStartRaid>::FromResult(EStartRaid::StartFailed);
    _worldRaid = std::move(world);
    return Sys::Task<EStartRaid>::FromResult(EStartRaid::Ok);
}

// The automatic raids' commands run on their world at once, each followed by one step whose
// changes nobody collects: the world is never replicated or stored.
class LocalMetaClient::GenericWorldServerAuto {
public:
    explicit GenericWorldServerAuto(std::shared_ptr<Tidewell::World<Raid::Root>> world) : _world(std::move(world)) {}

    // The command's answer is taken before the step and returned after it, so the next command
    // already finds the step done.
    bool Process(const std::shared_ptr<Tidewell::WorldCommand>& cmd)
    {
        const bool done = _world->Process(LocalPlayer, 0, cmd);
        _world->DoStep(nullptr);
        return done;
    }
    // The level sweep is a debug command. The simulation sends it as the raid's host, so the
    // player needs no debug right (which would open every debug command to a played raid).
    bool ProcessAsHost(const std::shared_ptr<Tidewell::WorldCommand>& cmd)
    {
        const bool done = _world->Root()->ProcessHostCommand(LocalPlayer, cmd);
        _world->DoStep(nullptr);
        return done;
    }
    Raid::Root& Root() const { return *_world->Root(); }

    static constexpr std::uint32_t LocalPlayer = 0;

private:
    std::shared_ptr<Tidewell::World<Raid::Root>> _world;
};

namespace {

std::uint32_t SystemTickCount()
{
    // Cut to 32 bits, the count starts again from 0 about every 49.7 days (4294967296 ms). It
    // serves as a seed, not as a time.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(ms.count());
}

// Amounts past the range of the loot's int32 stop at its end instead of wrapping.
std::int32_t SaturatedSum(std::int32_t a, std::int64_t b)
{
    // The sum is made in 64 bits before it is limited: 2147483000 + 1000 gives 2147484000, which
    // is cut to 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// Works in four stages: make the first raid world, record one start, play the raids and add up
// their wallets, then spend and report. params is the caller's object, and its Seed is rewritten
// for each raid. With count 0 no raid world is made, but the start is still sent, a spend of 0
// tokens too, and the loot comes back empty.
Sys::Task<std::optional<Loot>> LocalMetaClient::SimulateAutoRaid(std::shared_ptr<Meta::Resources::Dungeon> dungeon,
                                                                 Meta::CreateRaidParams& params, std::int32_t count)
{
    using Result = std::optional<Loot>;
    if (count < 0)
        return Sys::Task<Result>::FromException(std::make_exception_ptr(Sys::ArgumentOutOfRangeException(
            "count", Sys::Format("An automatic raid is played zero or more times, not {0}", count))));
    // Read once for the whole series, so the seeds follow one another instead of depending on how
    // long each raid takes.
    const std::uint32_t seedInitial = _settings.TickCount ? static_cast<std::uint32_t>(_settings.TickCount())
                                                          : SystemTickCount();
    // Added as unsigned so that passing the end wraps: from 4294967295, raid 0 gets seed -1 and
    // raid 1 gets seed 0.
    const auto seedOf = [&](std::int32_t i) { return static_cast<std::int32_t>(seedInitial + static_cast<std::uint32_t>(i)); };
    // One id for the series: the recorded start and the raid worlds share it.
    const std::string raidId = Sys::Guid::NewGuid().ToString("N");
    // The first world is made before the start is recorded: a dungeon whose raid cannot be made
    // leaves the profile as it was.
    std::shared_ptr<Tidewell::World<Raid::Root>> world;
    if (count > 0) {
        params.Seed = seedOf(0);
        if (!(world = SpawnRaid(dungeon, params, raidId)))
            return Sys::Task<Result>::FromResult(std::nullopt);
    }
    auto start = Make<Meta::StartRaidCommand>();
    start->RaidId = raidId;
    start->RaidFingerPrint = params.FingerPrint;
    start->Dungeon = dungeon;
    start->Kind = params.DungeonKind;
    start->IsAutoRaid = params.IsAutoRaid;
    const auto started = Send(start);
    if (started.IsFaulted())
        return Sys::Task<Result>::FromException(started.Exception());
    if (!started.GetResult()) {
        Core::Log::Error("Failed to start");
        return Sys::Task<Result>::FromResult(std::nullopt);
    }

    Loot loot;
    for (std::int32_t i = 0; i < count; ++i) {
        // Raid 0 plays on the world made above. A later world that cannot be made ends the call
        // with nothing, before anything is spent, and the loot gathered so far is dropped.
        if (i > 0) {
            params.Seed = seedOf(i);
            if (!(world = SpawnRaid(dungeon, params, raidId)))
                return Sys::Task<Result>::FromResult(std::nullopt);
        }
        GenericWorldServerAuto server(std::move(world));
        auto& root = server.Root();
        for (const auto& player : root.PlayersAll()) {
            if (player->IsJoined())
                continue;
            auto join = Make<Raid::JoinCommand>();
            // The local player joins as the sender itself.
            if (player->PlayerId() != GenericWorldServerAuto::LocalPlayer)
                join->Player = player;
            server.Process(join);
        }
        const auto player = root.FindPlayer(GenericWorldServerAuto::LocalPlayer);
        if (!player) {
            Core::Log::Error(Sys::Format("Raid start failed: the automatic raid of '{0}' has no player", dungeon->Name()));
            return Sys::Task<Result>::FromResult(std::nullopt);
        }
        // Sweep first, then look at the level: this way the final level is cleared too before the
        // loop ends. A raid of three levels gives three sweeps and two ways down.
        for (;;) {
            auto sweep = Make<Raid::DebugClearStageCommand>();
            sweep->Player = player;
            server.ProcessAsHost(sweep);
            const auto level = player->Level();
            if (!level || level->IsFinal())
                break;
            auto down = Make<Raid::ExecuteActionCommand>();
            down->Action = Raid::Resources::ELocation::PassageDown;
            // A level the player cannot leave would hold the simulation for ever: its raid ends there.
            if (!server.Process(down) || player->Level() == level) {
                // Leaves the loop but not the raid's result: what the wallet holds so far is still
                // counted below.
                Core::Log::Warning(Sys::Format("Automatic raid ended on a level it could not leave (dungeon='{0}' seed={1})",
                                               dungeon->Name(), params.Seed));
                break;
            }
        }
        if (const auto& wallet = player->Wallet())
            for (const auto& [entry, amount] : wallet->Items()) {
                std::int32_t sum = 0;
                loot.TryGetValue(entry, sum);
                loot.Set(entry, SaturatedSum(sum, amount.Value()));
            }
    }

    const auto times = static_cast<std::uint32_t>(count);
    // Spent only after the last raid has been played. The answers of both spends are not looked
    // at, so they do not change the loot that is returned.
    static_cast<void>(SpendResource(Common::Resources::CurrencyEntry::DungeonToken, times, "AutoRaid"));
    // Widened before multiplying, so the product is not limited to 32 bits; 20 energy for each of
    // 5 raids makes 100. A dungeon with no cost or with energy type None spends nothing.
    const std::int64_t energy = static_cast<std::int64_t>(dungeon->EnergyCostMax) * count;
    if (energy >= 1 && dungeon->EnergyType != Common::Resources::ECurrency::None)
        static_cast<void>(SpendResource(Common::Resources::CurrencyEntry(dungeon->EnergyType),
                           static_cast<std::uint32_t>(std::min<std::int64_t>(energy, std::numeric_limits<std::uint32_t>::max())),
                           "AutoRaid"));
    // The loot is copied into the command, so it can be moved into the result afterwards. A fault
    // replaces the result; an answer of false does not.
    const auto mirrored = UpdateRaidWallet(loot);
    if (mirrored.IsFaulted())
        return Sys::Task<Result>::FromException(mirrored.Exception());
    return Sys::Task<Result>::FromResult(std::move(loot));
}

Sys::Task<bool> LocalMetaClient::ClearRaid()
{
    // Going through FinishRaid also releases _worldRaid once the command is handled. BackendOf
    // knows no backend for None, so no live-ops backend hears of it.
    return FinishRaid(EDungeonKind::None, Raid::ELeave::Escaped, 0, 0, {}, {}, {}, {}, {}, {});
}

Sys::Task<bool> LocalMetaClient::DebugGiveResources(PriceEntries items, std::string location)
{
    auto cmd = Make<Meta::DebugGiveResourcesCommand>();
    cmd->Location = std::move(location);
    cmd->Items = std::move(items);
    return SendDebug(cmd);
}

// Reads days, hours, minutes and seconds and adds them up: "1:2:3:4" gives 86400 + 7200 + 180 + 4
// = 93784. A field may run past its usual size, so "0:0:90:0" is 5400 seconds.
std::int64_t LocalMetaClient::ParseDebugTime(std::string_view text)
{
    constexpr std::int64_t units[] = {86400, 3600, 60, 1};
    std::int64_t seconds = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t end = i < 3 ? text.find(':', start) : text.size();
        std::int32_t value = 0;
        // The missing colon is tested first, since end is used as a position right after. "1:2:3"
        // fails at the third field for want of a colon, and "1:2:3:4:5" at the fourth because one
        // is left over.
        if (end == std::string_view::npos || (i == 3 && text.find(':', start) != std::string_view::npos) ||
            !Sys::TryParse(text.substr(start, end - start), value))
            throw Sys::FormatException(Sys::Format("Wrong debug time '{0}' (expected d:h:m:s)", text));
        seconds += value * units[i];
        start = end + 1;
    }
    return seconds;
}

// The text is read before the debug switch is asked: wrong text faults the task even with
// debugging off, while good text then gives false.
Sys::Task<bool> LocalMetaClient::DebugTimeCommand(Meta::EDebugCommand command, std::string time)
{
    std::int64_t seconds = 0;
    try {
        seconds = ParseDebugTime(time);
    } catch (...) {
        return Sys::Task<bool>::FromException(std::current_exception());
    }
    return SendDebug(Make<Meta::DebugTimeCommand>(command, seconds));
}

Sys::Task<bool> LocalMetaClient::DebugShowPremiumPass() { return SendDebug(Make<Meta::DebugShowPremiumPassCommand>()); }
Sys::Task<bool> LocalMetaClient::DebugOpenNextDungeon(std::int32_t count)
{
    return SendDebug(Make<Meta::DebugOpenNextDungeonCommand>(count));
}
Sys::Task<bool> LocalMetaClient::DebugRandomVillageRelationships()
{
    return SendDebug(Make<Meta::DebugRandomVillageRelationshipsCommand>());
}
Sys::Task<> LocalMetaClient::Reset()
{
    // The call holds the storages: the client may be gone before the deletes end.
    const auto raid = _settings.RaidProgress;
    // The storages are cleared one after the other, and a missing one is skipped. If the raid's
    // clear fails, the exception leaves here before the meta progress is touched.
    const auto meta = _settings.MetaProgress;
    if (raid)
        co_await raid->Clear();
    if (meta)
        co_await meta->Clear();
}

Sys::Task<bool> LocalMetaClient::RefuseCritterclash() { return Send(Make<Meta::RefuseCritterclashCommand>()); }
Sys::Task<bool> LocalMetaClient::DebugChangeQuest(Meta::EDebugQuestCommand command, std::string name)
{
    return SendDebug(Make<Meta::DebugChangeQuestCommand>(command, std::move(name)));
}
Sys::Task<bool> LocalMetaClient::IncreaseRaidReward(float factor) { return Send(Make<Meta::IncreaseRaidRewardCommand>(factor)); }

Sys::Task<bool> LocalMetaClient::UpdateRaidWallet(const Loot& items)
{
    auto cmd = Make<Meta::UpdateRaidWalletCommand>();
    cmd->Items = items;
    return Send(cmd);
}

Sys::Task<bool> LocalMetaClient::UpdateRaidStats(const Raid::Statistics& stats)
{
    auto cmd = Make<Meta::UpdateRaidStatsCommand>();
    cmd->Stats = stats;
    return Send(cmd);
}

bool LocalMetaClient::GetShardHuntInfoForRaid(std::uint32_t addedPoints, Meta::ShardHunt::RaidInfo& info) const
{
    const auto mode = WorldMeta().Root()->ShardHunt();
    // The output is emptied as well, so a caller that ignores the answer does not read leftovers
    // of an earlier call.
    if (!mode) {
        info = {};
        return false;
    }
    return mode->GetShardHuntInfoForRaid(addedPoints, info);
}

bool LocalMetaClient::CanSendEvents() const
{
    const auto& root = *WorldMeta().Root();
    const auto mode = root.Critterclash();
    const auto raid = root.RaidInfo();
    // Needs both the cross-promotion mode and a recorded raid; without them there is no pending
    // dungeon to ask the mode about.
    if (!mode || !raid || !raid->WasRaid())
        return false;
    const auto kind = raid->RaidPendingKind();
    return mode->CanSendEvents(root, root.FindDungeon(raid->RaidPending(), kind), kind);
}

Sys::Task<bool> LocalMetaClient::DebugAddDragonPower(std::int32_t amount)
{
    return SendDebug(Make<Meta::DebugAddDragonPowerCommand>(amount));
}
Sys::Task<bool> LocalMetaClient::GiveDragonPowerReward(std::int32_t id)
{
    return Send(Make<Meta::GiveDragonPowerRewardCommand>(id));
}

Sys::Task<bool> LocalMetaClient::DebugAddHorrorPassPoints(std::int32_t amount)
{
    return SendDebug(Make<Meta::DebugAddHorrorPassPoints>(amount));
}

// Stores an integer under a name by command, like other changes of the profile, so the subscribers
// hear of it. The value is boxed as an int32, and Done drops a refusal.
Sys::Task<> LocalMetaClient::SetInt(std::string key, std::int32_t value)
{
    auto cmd = Make<Common::SetPlayerPrefsVarCommand>();
    cmd->Name = std::move(key);
    cmd->Value = Sys::Box::From(std::int32_t{value});
    return Done(Send(cmd));
}

} // namespace Meta::Client
