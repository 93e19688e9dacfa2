/*
 * Runs the life of quests: sets up their scripts, starts them, finishes them and pays their
 * rewards. Setup builds a spawn and a success wrapper per quest, and their ready callbacks only
 * put the quest into a started or finished queue. CheckQuests drains both queues, so a wrapper is
 * not torn down from inside its own script's callback. A started quest enters the active map, a
 * finished one is also recorded as done, and it stays active until its reward is claimed.
 * Initialize must come before InitQuests, which can be repeated because quests that already have
 * wrappers are skipped.
 */
#include "Meta/Logic/Root/Quests.h"

#include <chrono>
#include <numeric>

#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Meta/Logic/LiveOps/DailyDungeon.h"
#include "Meta/Logic/LiveOps/LiveOpsMode.h"
#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Offers/OffersEvents.h"
#include "Meta/Logic/Quests/QuestScript.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Resources/QuestData.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Platform/Tidewell/World/WorldPost.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::Quest, "Vorlenmark.Meta.Quest")
{
    using Q = Meta::Quest;
    // The registered fields hold the quest's own progress; the environment pointer is not among
    // them.
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>();
    t.Field("_data", &Q::_data).NonPublic().SerializeField();
    t.Field("_valueCur", &Q::_valueCur).NonPublic().SerializeField();
    t.Field("_valueTarget", &Q::_valueTarget).NonPublic().SerializeField();
    t.Field("_indexTarget", &Q::_indexTarget).NonPublic().SerializeField();
    t.Field("_isFinished", &Q::_isFinished).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::Quests, "Vorlenmark.Meta.Quests")
{
    // Just the active and done maps are registered. Wrappers and both queues are runtime state,
    // which Initialize clears and InitQuests builds again from the quest data.
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>();
    t.Field("_questsActive", &Meta::Quests::_questsActive).NonPublic().SerializeField();
    t.Field("_questsDone", &Meta::Quests::_questsDone).NonPublic().SerializeField();
}

namespace Meta {

SYS_DEFINE_TYPE_OF(EDebugQuestCommand, "Vorlenmark.Meta.EDebugQuestCommand")
{
    t.Member("Spawn", EDebugQuestCommand::Spawn).Member("Finish", EDebugQuestCommand::Finish);
}

namespace {

std::string NameOf(const std::shared_ptr<Resources::Quest>& data) { return data ? data->Name() : std::string(); }

std::int64_t ElapsedMs(std::chrono::steady_clock::time_point started)
{
    // The steady clock is not affected by changes of the system time. The cast truncates, so 1.9
    // ms is reported as 1.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
}

// The formula in a quest context below the environment's root context.
Platform::Expressions::DynamicValue EvalIn(const std::shared_ptr<IVillageEnvironment>& env,
                                           const std::shared_ptr<Resources::Quest>& data, std::shared_ptr<Quest> quest,
                                           const std::string& formula)
{
    return EvalInQuestContext(env ? env->RootContext() : nullptr, data, std::move(quest), formula);
}

} // namespace

// ---- Quest ----

Quest::Quest(Tidewell::IWorld& world, std::shared_ptr<Resources::Quest> data, std::shared_ptr<IVillageEnvironment> env)
    : WorldObject(world), _data(std::move(data)), _env(std::move(env))
{
    if (!_data)
        return;
    // A quest with UseLogicValue does not take its starting text from the data; CheckQuestsValue
    // makes the same exception.
    if (!_data->UseLogicValue)
        _valueCur = _data->Value;
    // A negative target would wrap to a count no quest reaches.
    const std::int32_t target = EvalIn(_env, _data, nullptr, _data->ValueMax).Int32();
    // A formula that gives -5 is logged and stored as 0, while 12 is stored as 12.
    if (target < 0)
        Core::Log::Error(Sys::Format("Quest target below zero (quest='{0}' target={1}): 0 instead", NameOf(_data), target));
    _valueTarget = target < 0 ? 0u : static_cast<std::uint32_t>(target);
}

void Quest::ValueCurrent(std::string value)
{
    // Progress is changed through setters like this one because they also mark the object dirty;
    // writing the field directly would skip that.
    _valueCur = std::move(value);
    IsDirty(true);
}

void Quest::IndexTarget(std::int32_t value)
{
    _indexTarget = value;
    IsDirty(true);
}

void Quest::IsFinished(bool value)
{
    _isFinished = value;
    IsDirty(true);
}

Platform::Expressions::DynamicValue Quest::Eval(const std::string& formula)
{
    // Passes this quest along with the formula, whereas the constructor evaluates the target with
    // no quest.
    return EvalIn(_env, _data, std::static_pointer_cast<Quest>(SharedFromThis()), formula);
}

// ---- Quests ----

Quests::Quests(Sys::Blank b) noexcept : WorldObject(b) {}

Quests::Quests(Tidewell::IWorld& world, std::shared_ptr<IVillageEnvironment> env, std::shared_ptr<Sys::IRandom> random)
    : WorldObject(world)
{
    Initialize(std::move(env), std::move(random));
}

Quests::~Quests() = default;

// Can run more than once on the same container. Old queues and wrappers are dropped before
// anything new is set up, so scripts bound to the previous environment stop listening.
void Quests::Initialize(std::shared_ptr<IVillageEnvironment> env, std::shared_ptr<Sys::IRandom> random)
{
    RegisterQuestScripts();
    _env = std::move(env);
    _random = std::move(random);
    // Taken from the environment, so a non-null _mdata implies a non-null _env. InitQuests relies
    // on this when it uses _env without a test.
    _mdata = _env ? _env->Data() : nullptr;
    _questsStarted.Clear();
    _questsFinished.Clear();
    DestroyAllWrappers();
    Subscribe(&Quests::CheckQuests, 0);
    SubscribeEvents();
}

void Quests::SubscribeEvents()
{
    auto* world = World();
    auto* post = world && world->CanSubscribe() ? world->Post() : nullptr;
    if (!post)
        return;
    // The object's own id is the subscription key, which lets OnDestroy remove these handlers with
    // one call.
    const auto id = static_cast<std::int32_t>(Id());
    // A second Initialize of the same container must not hear every event twice.
    post->UnsubscribeAll(id);
    const auto self = std::static_pointer_cast<Quests>(SharedFromThis());
    post->Subscribe<LiveOpsModeUpdatedEvent>(id, Tidewell::BindWeak(self, &Quests::OnLiveOpsModeUpdated));
    post->Subscribe<LiveOpsSeasonUpdatedEvent>(id, Tidewell::BindWeak(self, &Quests::OnLiveOpsSeasonUpdated));
    post->Subscribe<FortunesCalendarOfferUpdateEvent>(id, Tidewell::BindWeak(self, &Quests::OnFortunesCalendarOfferUpdate));
}

void Quests::InitQuests()
{
    // A world that is not writable sets up no quest scripts, so no quest starts or finishes there
    // through them.
    if (!World() || !World()->IsWritable() || !_mdata)
        return;
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::shared_ptr<Resources::Quest>> regular;
    // Daily dungeon and calendar quests are left out because they depend on a season or an offer;
    // the steps below add them when those conditions hold.
    for (const auto& data : _mdata->AllQuests)
        if (data && data->Mode != Resources::EQuestKind::DailyDungeon && data->Mode != Resources::EQuestKind::FortunesCalendar)
            regular.push_back(data);
    const std::int32_t count = InitQuests(regular);
    Core::Log::Message(Sys::Format("Quests initialized (count={0} time={1}ms)", count, ElapsedMs(started)));
    const auto daily = _env->DailyDungeon();
    if (daily && daily->SeasonInfo().CanJoin(_env->IsLiveOpsAdmin()))
        InitDailyDungeonQuests();
    if (const auto offers = _env->Offers())
        for (const auto& offer : offers->AllFortuneCalendarOffers())
            CheckFortunesCalendarQuests(offer);
}

void Quests::InitDailyDungeonQuests()
{
    const auto mode = _env ? _env->DailyDungeon() : nullptr;
    // The flag is set only after all conditions hold, so a call made before the tutorial was shown
    // leaves a later call free to do the work. Once set, repeated calls return here.
    if (!mode || !mode->TutorialShowed() || _dailyDungeonQuestsInitialized || !_mdata)
        return;
    _dailyDungeonQuestsInitialized = true;
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::shared_ptr<Resources::Quest>> daily;
    for (const auto& data : _mdata->AllQuests)
        if (data && data->Mode == Resources::EQuestKind::DailyDungeon)
            daily.push_back(data);
    const std::int32_t count = InitQuests(daily);
    Core::Log::Message(Sys::Format("Daily dungeon quests initialized (count={0} success={1} time={2}ms)", count, true,
                                   ElapsedMs(started)));
}

template <class Map>
bool Quests::DropQuest(Map& quests, const std::shared_ptr<Resources::Quest>& data)
{
    // Tells the caller whether the quest was in this map. Wrappers are destroyed only for a quest
    // that was found, and before its entry goes.
    if (!quests.ContainsKey(data))
        return false;
    DeinitializeQuest(data);
    quests.Remove(data);
    IsDirty(true);
    return true;
}

void Quests::RemoveDailyDungeonQuests()
{
    // Copies the keys out first, because DropQuest removes entries and would disturb a loop over
    // the map itself. The copies also keep each quest's data alive during its removal.
    const auto ofDailyDungeon = [](const auto& map) {
        std::vector<std::shared_ptr<Resources::Quest>> found;
        for (const auto& entry : map)
            if (entry.Key && entry.Key->Mode == Resources::EQuestKind::DailyDungeon)
                found.push_back(entry.Key);
        return found;
    };
    for (const auto& data : ofDailyDungeon(_questsActive))
        DropQuest(_questsActive, data);
    for (const auto& data : ofDailyDungeon(_questsDone))
        DropQuest(_questsDone, data);
    IsDirty(true);
}

void Quests::CheckFortunesCalendarQuests(const std::shared_ptr<FortunesCalendarOffer>& offer)
{
    const auto data = offer ? offer->CalendarData() : nullptr;
    const auto ticket = data ? std::dynamic_pointer_cast<Resources::Quest>(data->TicketQuest) : nullptr;
    if (!ticket)
        return;
    // The offer decides both ways: while its quest should show, the ticket quest is set up once;
    // otherwise it is dropped from the active and done maps alike. Repeated updates are harmless
    // because an existing wrapper ends the first branch early.
    if (offer->NeedShowQuest()) {
        if (_quests.ContainsKey(ticket))
            return;
        const auto started = std::chrono::steady_clock::now();
        const std::shared_ptr<Resources::Quest> one[] = {ticket};
        const std::int32_t count = InitQuests(one);
        Core::Log::Message(Sys::Format("Fortunes calendar quests initialized (count={0} success={1} time={2}ms)", count,
                                       true, ElapsedMs(started)));
        return;
    }
    DropQuest(_questsActive, ticket);
    DropQuest(_questsDone, ticket);
}

void Quests::OnLiveOpsModeUpdated(const std::shared_ptr<LiveOpsModeUpdatedEvent>& evt)
{
    // Other update reasons are ignored; the end of a season is handled by OnLiveOpsSeasonUpdated.
    if (evt->Kind == Raid::Resources::EDungeonKind::DailyDungeon && evt->Reason == LiveOpsMode::EUpdateReason::Started)
        InitDailyDungeonQuests();
}

void Quests::OnLiveOpsSeasonUpdated(const std::shared_ptr<LiveOpsSeasonUpdatedEvent>& evt)
{
    if (evt->Kind != Raid::Resources::EDungeonKind::DailyDungeon || !_env)
        return;
    const auto mode = _env->DailyDungeon();
    // A missing mode counts as a season that cannot be joined, so its quests are removed too.
    if (!mode || !mode->SeasonInfo().CanJoin(_env->IsLiveOpsAdmin()))
        RemoveDailyDungeonQuests();
}

void Quests::OnFortunesCalendarOfferUpdate(const std::shared_ptr<FortunesCalendarOfferUpdateEvent>& evt)
{
    CheckFortunesCalendarQuests(evt->Offer);
}

// Returns how many quests got wrappers in this call. With five entries, of which one is hidden,
// one already has wrappers and one throws, the result is 2.
std::int32_t Quests::InitQuests(std::span<const std::shared_ptr<Resources::Quest>> source)
{
    std::int32_t count = 0;
    for (const auto& data : source) {
        if (CanSkipQuestInitialization(data) || _quests.ContainsKey(data))
            continue;
        // One quest's bad data (an unknown script, a formula that fails) costs that quest only.
        try {
            count += InitQuest(data);
        } catch (const std::exception& error) {
            Core::Log::Error("Quest setup failed (quest='" + NameOf(data) + "'): " + error.what());
        }
    }
    return count;
}

std::int32_t Quests::InitQuest(const std::shared_ptr<Resources::Quest>& data)
{
    // A quest without a spawn script is offered for starting at once. With one, Check lets a
    // condition that already holds queue the quest without waiting for an event. Either way the
    // quest is only queued here and starts in CheckStartingQuests.
    auto spawn = CreateScript(data, true);
    if (spawn)
        spawn->Check();
    else
        QuestStartedHandler(data);
    std::shared_ptr<QuestWrapper> success;
    try {
        success = CreateScript(data, false);
    } catch (...) {
        // The spawn wrapper may have subscribed already but is not in _quests yet, so
        // DestroyAllWrappers would not reach it; it has to be closed here before the error goes
        // on.
        if (spawn)
            spawn->OnDestroy();
        throw;
    }
    if (!success) {
        if (spawn)
            spawn->OnDestroy();
        Core::Log::Error("Success script setup needed (quest='" + NameOf(data) + "')");
        return 0;
    }
    // The condition may already hold, for example for a quest that was active before its wrappers
    // were built.
    success->Check();
    // Stored only when the success wrapper exists, so each entry has a non-null Success, while
    // Spawn may be null. CheckStartingQuests depends on this when it dereferences Success.
    _quests.Set(data, Wrappers{std::move(spawn), std::move(success)});
    return 1;
}

std::shared_ptr<QuestWrapper> Quests::CreateScript(const std::shared_ptr<Resources::Quest>& data, bool isSpawn)
{
    const auto& info = isSpawn ? data->Spawn : data->Success;
    // No script is a valid answer, not an error: the caller starts the quest at once for a missing
    // spawn script and rejects it for a missing success script.
    if (info.IsNone())
        return nullptr;
    const auto* type = Common::ScriptTypes::GetScriptTypeGeneric<Resources::Quest>(info.ScriptType);
    if (!type)
        throw Sys::InvalidCastException("Missed script type (name='" + info.ScriptType + "')");
    auto script = type->Instantiate<QuestScript>(info.Variables.get());
    // The container owns the wrappers, so a strong pointer in their callback would form a cycle
    // and keep both alive.
    const std::weak_ptr<Quests> self = std::static_pointer_cast<Quests>(SharedFromThis());
    auto ready = [self, isSpawn](const std::shared_ptr<Resources::Quest>& quest) {
        if (const auto quests = self.lock())
            isSpawn ? quests->QuestStartedHandler(quest) : quests->QuestFinishedHandler(quest);
    };
    return std::make_shared<QuestWrapper>(*World(), data, std::move(script), _env, std::move(ready),
                                          std::weak_ptr<const Quests>(self), isSpawn);
}

bool Quests::CheckQuests(float)
{
    CheckQuestsValue();
    // Repeats until a pass neither starts nor finishes a quest, because each step can queue more
    // work. If A starts with its condition already met, it finishes in the same pass; if that
    // makes B ready to start, B follows in the next pass. Both calls are stored before the test so
    // that a start does not skip the finish step.
    while (true) {
        const bool started = CheckStartingQuests();
        const bool finished = CheckFinishedQuests();
        if (!started && !finished)
            break;
    }
    // The result does not depend on whether any quest changed.
    return true;
}

void Quests::CheckItems()
{
    // Picks up quests that have no wrappers yet, then handles whatever their first checks queued.
    InitQuests();
    CheckQuests(0.0f);
}

void Quests::CheckQuestsValue()
{
    // Fills in the starting text for active quests whose value is empty: an empty value with "5"
    // in the data becomes "5". A value that already has text is left alone.
    for (const auto& [data, quest] : _questsActive)
        if (quest && data && quest->ValueCurrent().empty() && !data->UseLogicValue && !data->Value.empty())
            quest->ValueCurrent(data->Value);
}

bool Quests::CheckStartingQuests()
{
    bool any = false;
    // The queue is read from its front each time instead of being iterated, because starting a
    // quest can add entries.
    while (_questsStarted.Count() > 0) {
        const auto data = *_questsStarted.begin();
        // Removed before the work begins, so an exception below does not leave the same quest at
        // the front for the next call. The copy above keeps the data valid after the removal.
        _questsStarted.Remove(data);
        auto quest = Tidewell::MakeObject<Quest>(*World(), data, _env);
        // Can come back empty, since a quest may be queued before its success wrapper exists. The
        // quest then starts with its default target index.
        const auto found = _quests.Find(data);
        if (found)
            quest->IndexTarget(InitIndexTarget(data, *found->Success));
        // The quest is active and dirty before the event goes out, so listeners already find it in
        // the map.
        _questsActive.Set(data, quest);
        IsDirty(true);
        World()->SendEvent(Sys::MakeShared<QuestSpawnedEvent>(SharedFromThis()));
        if (found && found->Success)
            found->Success->Check();
        any = true;
    }
    return any;
}

std::int32_t Quests::InitIndexTarget(const std::shared_ptr<Resources::Quest>& data, const QuestWrapper& success)
{
    // The maximum is inclusive: 3 gives the candidates 0, 1, 2 and 3, and anything below 1 leaves
    // only index 0.
    const std::int32_t max = success.IndexTargetMax();
    if (max < 1)
        return 0;
    std::vector<std::int32_t> order(static_cast<std::size_t>(max) + 1);
    std::iota(order.begin(), order.end(), 0);
    // Shuffles from the back, swapping the last open slot with a random one at or before it;
    // Next(n) has to stay within 0 and n - 1. From 0 1 2, draws of 0 and then 1 give 2 1 0, so
    // index 2 is chosen. Without a random source the order stays ascending.
    if (_random)
        for (auto n = static_cast<std::int32_t>(order.size()); n >= 2; --n)
            std::swap(order[static_cast<std::size_t>(n - 1)], order[static_cast<std::size_t>(_random->Next(n))]);
    if (data->Success.ScriptType != "OnRaidCardUpgraded")
        return order.front();
    // For card upgrades, takes the first shuffled card that is not yet at its maximum, so the
    // player gets a goal that can still be reached. Cards must hold at least max + 1 entries. If
    // all are at maximum the result is 0.
    for (const std::int32_t index : order) {
        const auto& card = data->Cards[static_cast<std::size_t>(index)];
        if (!_env || !_env->IsItemUpgradedOnMax(card))
            return index;
    }
    return 0;
}

bool Quests::CheckFinishedQuests()
{
    bool any = false;
    while (_questsFinished.Count() > 0) {
        const auto data = *_questsFinished.begin();
        _questsFinished.Remove(data);
        std::shared_ptr<Quest> quest;
        // A quest that left the active map after it was queued is dropped here and does not count
        // as progress.
        if (!_questsActive.TryGetValue(data, quest) || !quest)
            continue;
        // Marked finished before the wrappers go and the event is sent, so CanFinishQuest refuses
        // a second finish caused by either step.
        quest->IsFinished(true);
        _questsDone.Set(data, true);
        IsDirty(true);
        DeinitializeQuest(data);
        World()->SendEvent(Sys::MakeShared<QuestFinishedEvent>(quest));
        any = true;
        // Other quests stay in the active map as finished until ClaimQuestReward is called for
        // them.
        if (data->IsAuto())
            ClaimQuestReward(quest);
    }
    return any;
}

bool Quests::ClaimQuestReward(const std::shared_ptr<Quest>& quest)
{
    // Remove comes last in the test, so an unfinished quest stays in the map. It also makes the
    // claim single: a second call finds no entry and returns false before any reward is applied.
    if (!quest || !quest->IsFinished() || !_questsActive.Remove(quest->Data()))
        return false;
    IsDirty(true);
    quest->Destroy();
    // Without an environment no reward is applied and the claim still returns true. The quest has
    // left the active map whatever ApplyReward returns.
    return !_env || _env->ApplyReward(quest->Data()->Reward, QuestResourceChangeLocation);
}

bool Quests::DebugChangeQuestCommand(EDebugQuestCommand command, std::string_view questName)
{
    std::shared_ptr<Resources::Quest> data;
    // Searches only quests that have wrappers, so a quest that was already finished or never set
    // up is not found by name.
    for (const auto& entry : _quests)
        if (entry.Key && entry.Key->Name() == questName) {
            data = entry.Key;
            break;
        }
    if (!data)
        return false;
    if (command == EDebugQuestCommand::Finish) {
        // Uses the normal handler, so the finish is accepted only for a quest that is active and
        // unfinished or waiting to start.
        QuestFinishedHandler(data);
    } else {
        // Goes around CanStartQuest, so hidden quests and open prerequisites do not block a debug
        // spawn; only done, active or queued quests are refused.
        if (IsDone(data) || _questsActive.ContainsKey(data) || _questsStarted.Contains(data))
            return false;
        _questsStarted.Add(data);
        Core::Log::Message(Sys::Format("Debug spawn quest: {0}/{1}", NameOf(data), static_cast<std::int32_t>(data->Flags)));
    }
    CheckQuests(0.0f);
    return true;
}

void Quests::DeinitializeQuest(const std::shared_ptr<Resources::Quest>& data)
{
    const auto found = _quests.Find(data);
    if (!found)
        return;
    // The copy keeps both wrappers alive after the entry is removed, when the found pointer can no
    // longer be used. Removing first means that a script's OnDestroy no longer finds its quest in
    // the map.
    const Wrappers wrappers = *found;
    _quests.Remove(data);
    for (const auto& wrapper : {wrappers.Spawn, wrappers.Success})
        if (wrapper)
            wrapper->OnDestroy();
    Core::Log::Message(Sys::Format("quest='{0}' count={1}", NameOf(data), _quests.Count()));
}

void Quests::QuestStartedHandler(const std::shared_ptr<Resources::Quest>& data)
{
    // The null test has to come first because CanStartQuest reads the data. A quest that is
    // already queued is not logged again, however often its script reports readiness.
    if (!data || !CanStartQuest(data) || _questsStarted.Contains(data))
        return;
    _questsStarted.Add(data);
    Core::Log::Message(Sys::Format("{0}/{1}", NameOf(data), static_cast<std::int32_t>(data->Flags)));
}

void Quests::QuestFinishedHandler(const std::shared_ptr<Resources::Quest>& data)
{
    if (!CanFinishQuest(data) || _questsFinished.Contains(data))
        return;
    _questsFinished.Add(data);
    Core::Log::Message(NameOf(data));
}

bool Quests::CanStartQuest(const std::shared_ptr<Resources::Quest>& data) const
{
    if (data->IsHidden() || IsDone(data) || _questsActive.ContainsKey(data))
        return false;
    // Empty prerequisite slots are ignored; the others must all be done.
    for (const auto& prerequisite : data->Prerequisites)
        if (prerequisite && !IsDone(prerequisite))
            return false;
    return true;
}

bool Quests::CanFinishQuest(const std::shared_ptr<Resources::Quest>& data) const
{
    std::shared_ptr<Quest> quest;
    // An active quest can finish once. One still waiting to start is accepted too, because
    // CheckQuests handles starts before finishes and the quest is active by the time its finish is
    // processed.
    if (_questsActive.TryGetValue(data, quest) && quest)
        return !quest->IsFinished();
    return _questsStarted.Contains(data);
}

bool Quests::CanSkipQuestInitialization(const std::shared_ptr<Resources::Quest>& data) const
{
    // An active, unfinished quest is not skipped: it still needs its success script, and
    // CanStartQuest keeps it from starting twice. A finished quest waiting for its claim needs no
    // scripts any more.
    if (!data || data->IsHidden() || IsDone(data))
        return true;
    std::shared_ptr<Quest> quest;
    return _questsActive.TryGetValue(data, quest) && quest && quest->IsFinished();
}

void Quests::DestroyAllWrappers()
{
    for (const auto& entry : _quests)
        for (const auto& wrapper : {entry.Value.Spawn, entry.Value.Success})
            if (wrapper)
                wrapper->OnDestroy();
    // Cleared after the loop, so the map does not change while it is being walked.
    _quests.Clear();
}

void Quests::OnDestroy()
{
    WorldObject::OnDestroy();
    // Wrappers subscribe under keys of their own, so the call by id below does not cover them and
    // each has to be destroyed separately.
    DestroyAllWrappers();
    if (auto* world = World(); world && world->Post())
        world->Post()->UnsubscribeAll(static_cast<std::int32_t>(Id()));
}

} // namespace Meta
