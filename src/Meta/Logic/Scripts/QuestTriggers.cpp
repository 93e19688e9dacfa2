/*
 * Turns meta world events into quest progress. In OnInit a trigger subscribes to an event through
 * its quest context; the handler then adds to the quest's value, raises it to a total stored
 * elsewhere in the profile, or passes a condition to CheckCondition. Counters see only raids
 * finished while the quest is live, whereas Check() in the readers looks at present state and can
 * be repeated. Handlers capture the script itself, so it must outlive its subscriptions.
 * Registration at the end enters the classes once, and lookups by name trigger it themselves.
 */
#include "Meta/Logic/Scripts/QuestTriggers.h"

#include <chrono>
#include <optional>

#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Meta/Logic/LiveOps/DailyDungeon.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/QuestData.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Meta/Logic/Root/Acts.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Meta/Logic/Root/TownHall.h"
#include "Meta/Logic/Root/Village.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Common/Logic/Rewards/VillageData.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

// The raid counters below name this type as their base, so Kind is described here once and not
// repeated in their own entries.
SYS_DEFINE_TYPE(Meta::OnFinishDungeonKindBase, "Vorlenmark.Meta.OnFinishDungeonKindBase")
{
    t.Module("Meta.Logic").Base<Meta::QuestScript>();
    t.Field("Kind", &Meta::OnFinishDungeonKindBase::Kind).SerializeField();
}
// The registered name is built from the class name, so renaming a class also changes the name
// under which quest data must refer to it. BaseClass has to match the C++ base in the header.
#define META_QUEST_SCRIPT_TYPE(Name, BaseClass)                                                                       \
    SYS_DEFINE_TYPE(Meta::Name, "Vorlenmark.Meta." #Name) { t.Module("Meta.Logic").Base<Meta::BaseClass>(); }
// The serialized field name is the member's spelling: OnDungeonAutoRuns stores "_dungeon" with its
// underscore, while OnDungeonTried stores "Dungeon". Renaming such a member changes the data
// format too.
#define META_QUEST_SCRIPT_TYPE_WITH(Name, BaseClass, Member)                                                           \
    SYS_DEFINE_TYPE(Meta::Name, "Vorlenmark.Meta." #Name)                                                             \
    {                                                                                                                  \
        t.Module("Meta.Logic").Base<Meta::BaseClass>();                                                                \
        t.Field(#Member, &Meta::Name::Member).SerializeField();                                                          \
    }

META_QUEST_SCRIPT_TYPE(OnBossesKilled, OnFinishDungeonKindBase)
META_QUEST_SCRIPT_TYPE(OnMonsterKilled, OnFinishDungeonKindBase)
META_QUEST_SCRIPT_TYPE(OnPotionUsed, OnFinishDungeonKindBase)
META_QUEST_SCRIPT_TYPE(OnCardUsed, OnFinishDungeonKindBase)
META_QUEST_SCRIPT_TYPE(OnHealed, OnFinishDungeonKindBase)
META_QUEST_SCRIPT_TYPE(OnRaidCardUpgraded, OnFinishDungeonKindBase)
META_QUEST_SCRIPT_TYPE_WITH(OnBuffApplied, OnFinishDungeonKindBase, Target)
META_QUEST_SCRIPT_TYPE_WITH(OnRelicFound, QuestScript, Relic)
META_QUEST_SCRIPT_TYPE_WITH(OnDailyDungeonRank, QuestScript, League)
META_QUEST_SCRIPT_TYPE_WITH(OnSpend, QuestScript, Type)
META_QUEST_SCRIPT_TYPE_WITH(OnActFirstFail, Conditionable, Act)
META_QUEST_SCRIPT_TYPE_WITH(OnDungeonAutoRuns, Conditionable, _dungeon)
META_QUEST_SCRIPT_TYPE_WITH(OnDungeonTried, Conditionable, Dungeon)
META_QUEST_SCRIPT_TYPE_WITH(OnDungeonFinished, Conditionable, Dungeon)
META_QUEST_SCRIPT_TYPE_WITH(OnDungeonOpened, Conditionable, Dungeon)
META_QUEST_SCRIPT_TYPE_WITH(OnVillageCharacterLevelUp, Conditionable, Character)
META_QUEST_SCRIPT_TYPE_WITH(OnItemUnlock, Conditionable, Item)
META_QUEST_SCRIPT_TYPE_WITH(OnItemUpgrade, Conditionable, Item)
META_QUEST_SCRIPT_TYPE(OnBuildingUpgrade, Conditionable)
META_QUEST_SCRIPT_TYPE(OnDragonPowerLevel, Conditionable)
META_QUEST_SCRIPT_TYPE(OnQuestFinished, Conditionable)
#undef META_QUEST_SCRIPT_TYPE
#undef META_QUEST_SCRIPT_TYPE_WITH

namespace Meta {

// ---- Raid counters ----

void OnFinishDungeonKindBase::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    // Subscribes once for the whole family; subclasses only supply Process, and one that overrides
    // OnInit has to call this version or it receives no raids.
    ctx.Subscribe<DungeonFinishedEvent>([this](const std::shared_ptr<DungeonFinishedEvent>& evt) { OnDungeonFinished(*evt); });
}

void OnFinishDungeonKindBase::OnDungeonFinished(const DungeonFinishedEvent& evt)
{
    // Kind None accepts a raid of any kind. A raid that is rejected here leaves the value
    // untouched and does not test readiness either.
    if (!_ctx->IsLive() || (Kind != Raid::Resources::EDungeonKind::None && Kind != evt.Kind))
        return;
    Process(evt);
    // Tested after Process so that the raid just counted can complete the quest: with a target of
    // 10, a value of 8 and 3 more kills, the value becomes 11 and the quest is ready in the same
    // call.
    if (_ctx->ValueNumber() >= static_cast<std::int64_t>(_ctx->ValueTarget()))
        _ctx->MarkReady();
}

void OnBossesKilled::Process(const DungeonFinishedEvent& evt)
{
    // Bosses have no per-element list, so this adds the raid's whole boss count without going
    // through CountOf.
    _ctx->IncreaseValue(static_cast<std::int32_t>(evt.Stats.EnemiesBossKilled));
}

void OnMonsterKilled::Process(const DungeonFinishedEvent& evt)
{
    const auto& stats = evt.Stats;
    // CountOf calls just one of the two lambdas. With two creatures listed and a target index of
    // 1, only kills of the second are added; with an empty list all kills are; an index of 2 adds
    // 0.
    _ctx->IncreaseValue(CountOf(
        _ctx->Data()->Creatures, [&](const auto& creature) { return stats.GetMonsterKillsAmount(creature); },
        [&] { return stats.TotalKilled(); }));
}

void OnPotionUsed::Process(const DungeonFinishedEvent& evt)
{
    const auto& stats = evt.Stats;
    // The dereference relies on CountOf returning 0 for a null list element before it would call
    // this lambda.
    _ctx->IncreaseValue(CountOf(
        _ctx->Data()->Potions, [&](const auto& potion) { return stats.GetPotionUsedAmount(*potion); },
        [&] { return stats.TotalPotionsUsed(); }));
}

void OnCardUsed::Process(const DungeonFinishedEvent& evt)
{
    const auto& stats = evt.Stats;
    _ctx->IncreaseValue(CountOf(
        _ctx->Data()->Cards, [&](const auto& card) { return stats.GetCardUsedAmount(card); },
        [&] { return stats.TotalCardsUsed(); }));
}

void OnHealed::Process(const DungeonFinishedEvent& evt)
{
    const auto& stats = evt.Stats;
    _ctx->IncreaseValue(CountOf(
        _ctx->Data()->RarityItems, [&](const auto& item) { return stats.GetHealedByItemAmount(item); },
        [&] { return stats.TotalHealedByItems(); }));
}

void OnBuffApplied::Process(const DungeonFinishedEvent& evt)
{
    const auto& stats = evt.Stats;
    // Only Self selects the self statistics. The default, Inherit, therefore counts buffs applied
    // on enemies, and both the per-buff count and the total follow the same flag.
    const bool onEnemy = Target != Raid::Resources::ETarget::Self;
    _ctx->IncreaseValue(CountOf(
        _ctx->Data()->Buffs, [&](const auto& buff) { return stats.GetBuffAppliedAmount(buff, onEnemy); },
        [&] { return onEnemy ? stats.TotalBuffAppliedOnEnemies() : stats.TotalBuffAppliedOnSelf(); }));
}

void OnRaidCardUpgraded::OnInit(IQuestContext& ctx)
{
    OnFinishDungeonKindBase::OnInit(ctx);
    // The event's item is not examined: Check looks up the target card's own state, so an upgrade
    // of some other card merely repeats the test.
    ctx.Subscribe<ItemUpgradedEvent>([this](const std::shared_ptr<ItemUpgradedEvent>&) { Check(); });
}

void OnRaidCardUpgraded::Check()
{
    const auto& cards = _ctx->Data()->Cards;
    // A negative target index turns into a huge unsigned number, so the single bounds test below
    // rejects it as well as an empty card list.
    const auto index = static_cast<std::size_t>(_ctx->IndexTarget());
    if (index < cards.size() && _ctx->Env()->IsItemUpgradedOnMax(cards[index]))
        _ctx->MarkReady();
}

void OnRaidCardUpgraded::Process(const DungeonFinishedEvent& evt)
{
    const auto& stats = evt.Stats;
    // Upgrades made in a raid add to the value, while Check can finish the quest from the village
    // state without changing the value.
    _ctx->IncreaseValue(CountOf(
        _ctx->Data()->Cards, [&](const auto& card) { return stats.GetCardUpgradedAmount(card); },
        [&] { return stats.TotalCardsUpgraded(); }));
}

// ---- Raid readers ----

namespace {

// The quest's ValueMax formula as a number.
std::int64_t ValueMax(IQuestContext& ctx) { return ctx.Eval(ctx.Data()->ValueMax).Int32(); }

// Counts `n` while live; ready once the value reaches ValueMax.
void CountLive(IQuestContext& ctx, std::int32_t n)
{
    // Takes an increment, so it must be called once per event; a second call for the same raid
    // would count it twice. Raids finished before the quest is live are lost to it.
    if (!ctx.IsLive())
        return;
    ctx.IncreaseValue(n);
    if (ctx.ValueNumber() >= ValueMax(ctx))
        ctx.MarkReady();
}

// Raises the value to `n`; ready once n reaches ValueMax.
void RaiseTo(IQuestContext& ctx, std::int64_t n)
{
    // Takes a total, not an increment: a stored count of 4 is passed as 4 each time, so repeated
    // checks do not add up. Readiness below is judged on n itself and not on the value read back.
    ctx.RaiseValue(n);
    if (n >= ValueMax(ctx))
        ctx.MarkReady();
}

// The town hall's record of the dungeon; none without a hall, an empty record for a dungeon it
// has not seen.
std::optional<DungeonInfo> HallRecord(IQuestContext& ctx, const std::shared_ptr<Resources::Dungeon>& dungeon)
{
    // The two empty cases differ for callers: without a hall they stop, while an unseen dungeon
    // yields a default record that goes on through the normal path.
    const auto hall = ctx.Env()->Hall();
    if (!hall)
        return std::nullopt;
    return hall->Total().Dungeons.GetValueOrDefault(dungeon, DungeonInfo{});
}

// Check() on every event about `dungeon`, or on every event when it is absent.
template <class TEvent, class TDungeon>
void CheckOnEventsAbout(IQuestContext& ctx, QuestScript& script, std::shared_ptr<TDungeon> dungeon)
{
    // The dungeon is copied into the handler at OnInit, so changing the script's field later does
    // not alter the filter. The script is held by reference, and Check is virtual, so the derived
    // class's version runs.
    ctx.Subscribe<TEvent>([&script, dungeon = std::move(dungeon)](const std::shared_ptr<TEvent>& evt) {
        if (!dungeon || evt->Dungeon == dungeon)
            script.Check();
    });
}

} // namespace

void OnRelicFound::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    ctx.Subscribe<DungeonFinishedEvent>([this](const std::shared_ptr<DungeonFinishedEvent>& evt) {
        CountLive(*_ctx, Relic ? evt->Stats.GetRelicFoundAmount(*Relic) : evt->Stats.TotalRelicsFound());
    });
}

void OnSpend::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    ctx.Subscribe<DungeonFinishedEvent>([this](const std::shared_ptr<DungeonFinishedEvent>& evt) {
        // A raid that spent nothing of this currency adds 0 but still goes through the ValueMax
        // test.
        CountLive(*_ctx, static_cast<std::int32_t>(evt->Stats.Spends.GetValueOrDefault(Type, 0u)));
    });
}

void OnDailyDungeonRank::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    ctx.Subscribe<ApplyDailyDungeonRewardEvent>([this](const std::shared_ptr<ApplyDailyDungeonRewardEvent>& evt) {
        // The event only prompts a fresh look; Check decides from the current league state, not
        // from the reward.
        if (evt->League == League)
            Check();
    });
}

void OnDailyDungeonRank::Check()
{
    if (!_ctx->IsLive())
        return;
    const auto mode = _ctx->Env()->DailyDungeon();
    // A missing mode, state or league each ends as a null league, which leaves the quest unready
    // without an error.
    const auto& state = mode ? mode->State() : nullptr;
    const auto* league = state ? state->LeagueData() : nullptr;
    // The comparison relies on the ELeague enumerators being declared from the lowest league to
    // the highest.
    if (league && league->League >= League)
        _ctx->MarkReady();
}

void OnActFirstFail::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    ctx.Subscribe<DungeonFinishedEvent>([this](const std::shared_ptr<DungeonFinishedEvent>& evt) {
        // Every unsuccessful raid counts, not just the first; a ValueMax of 1 makes the first one
        // enough, a ValueMax of 3 needs three.
        if (evt->Leave == Raid::ELeave::Full)
            return;
        if (Act) {
            const auto dungeon = std::dynamic_pointer_cast<Meta::Dungeon>(_ctx->Env()->FindDungeon(evt->Dungeon));
            const auto owner = dungeon ? dungeon->Owner() : nullptr;
            // Only a known owner with different data excludes the raid. If the dungeon is not
            // found, is not a Meta::Dungeon or has no owner, the loss still counts.
            if (owner && owner->Data() != Act)
                return;
        }
        CountLive(*_ctx, 1);
    });
}

void OnDungeonAutoRuns::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    CheckOnEventsAbout<DungeonFinishedEvent>(ctx, *this, _dungeon);
}

void OnDungeonAutoRuns::Check()
{
    if (!_ctx->IsLive() || !_ctx->Env()->Hall())
        return;
    // The run count comes from the profile's dungeon object, unlike attempts and completions,
    // which come from the town hall's record. A dungeon the lookup does not find leaves the value
    // alone.
    if (const auto dungeon = _ctx->Env()->FindDungeon(std::shared_ptr<Resources::Dungeon>(_dungeon)))
        RaiseTo(*_ctx, dungeon->AutoRuns());
}

void OnDungeonTried::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    CheckOnEventsAbout<DungeonFinishedEvent>(ctx, *this, Dungeon);
}

void OnDungeonTried::Check()
{
    if (!_ctx->IsLive())
        return;
    // Attempts is the hall's running total, so tries made before the quest started count towards
    // it.
    if (const auto record = HallRecord(*_ctx, Dungeon))
        RaiseTo(*_ctx, record->Attempts);
}

void OnDungeonFinished::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    CheckOnEventsAbout<DungeonFinishedEvent>(ctx, *this, Dungeon);
}

void OnDungeonFinished::Check()
{
    if (!_ctx->IsLive())
        return;
    // The hall is required in both modes, so without one the condition is not evaluated either,
    // although only the logic value branch reads the record.
    const auto record = HallRecord(*_ctx, Dungeon);
    if (!record)
        return;
    if (_ctx->Data()->UseLogicValue) {
        RaiseTo(*_ctx, record->Completions);
        return;
    }
    // Asks the environment instead of relying on the event, since a finished raid need not have
    // cleared the dungeon, and Check may also run without any event.
    if (Dungeon && !_ctx->Env()->IsDungeonCleared(Dungeon))
        return;
    // The dungeon goes into a context layered on the quest's root context, so that the condition
    // is evaluated with this dungeon at hand.
    CheckCondition(std::make_shared<DungeonContext>(_ctx->RootContext(), Dungeon));
}

void OnDungeonOpened::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    CheckOnEventsAbout<DungeonOpenedEvent>(ctx, *this, Dungeon);
}

void OnDungeonOpened::Check()
{
    if (Dungeon && !_ctx->Env()->IsDungeonOpened(Dungeon))
        return;
    CheckCondition(std::make_shared<DungeonContext>(_ctx->RootContext(), Dungeon));
}

void OnVillageCharacterLevelUp::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    ctx.Subscribe<VillageCharacterLevelUpEvent>([this](const std::shared_ptr<VillageCharacterLevelUpEvent>& evt) {
        if (!evt->Data || evt->Data == Character)
            CheckCharacter(evt->Data);
    });
}

void OnVillageCharacterLevelUp::CheckCharacter(const std::shared_ptr<Common::Resources::VillageCharacter>& data)
{
    const auto relationships = _ctx->Env()->VillageRelationships();
    if (!_ctx->IsLive() || !relationships)
        return;
    for (const auto& character : relationships->Characters())
        if (character && character->Data() == data) {
            // Levels are stored from 0 but quests count from 1: a CurrentLevel of 2 raises the
            // value to 3 and meets a ValueMax of 3. Widening before the addition keeps it from
            // overflowing.
            RaiseTo(*_ctx, static_cast<std::int64_t>(character->CurrentLevel()) + 1);
            return;
        }
}

// ---- Item conditions ----

void OnItemUnlock::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    ctx.Subscribe<ItemUnlockEvent>([this](const std::shared_ptr<ItemUnlockEvent>& evt) {
        if (!Item || evt->Item == Item)
            CheckCondition();
    });
}

void OnItemUnlock::Check()
{
    for (const auto& [item, upgrade] : _ctx->Env()->AllItems())
        if (!Item || item == Item) {
            // One match is enough: the condition gets no item context, so testing it again for
            // further items would give it nothing new.
            CheckCondition();
            return;
        }
}

void OnItemUpgrade::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    // Upgrades of all items are passed on; CheckPairs applies the Item filter, so the event and
    // Check() share one rule.
    ctx.Subscribe<ItemUpgradedEvent>(
        [this](const std::shared_ptr<ItemUpgradedEvent>& evt) { CheckPairs({{evt->Item, evt->Level}}); });
}

void OnItemUpgrade::Check() { CheckPairs(_ctx->Env()->AllItems()); }

void OnItemUpgrade::CheckPairs(const std::vector<std::pair<std::shared_ptr<Resources::ResearchItemBase>, std::int32_t>>& pairs)
{
    for (const auto& [item, level] : pairs) {
        if (Item && item != Item)
            continue;
        // Each pair gets its own context, and the search ends at the first one that satisfies the
        // condition. With no Item set, any single item can thus fulfil the quest.
        if (CheckCondition(std::make_shared<ItemContext>(_ctx->RootContext(), item, level)))
            return;
    }
}

// ---- Event conditions ----

void OnBuildingUpgrade::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    ctx.Subscribe<BuildingUpgradedEvent>([this](const std::shared_ptr<BuildingUpgradedEvent>&) { CheckCondition(); });
}

void OnDragonPowerLevel::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    ctx.Subscribe<DragonPowerUpdatedEvent>([this](const std::shared_ptr<DragonPowerUpdatedEvent>&) { CheckCondition(); });
}

void OnQuestFinished::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    ctx.Subscribe<QuestFinishedEvent>([this](const std::shared_ptr<QuestFinishedEvent>&) { CheckCondition(); });
}

// ---- Registration ----

std::vector<const Sys::TypeInfo*> ScriptTypes::AllTypes()
{
    // A new trigger needs an entry here besides its type definition, or it is not registered as a
    // script. OnFinishDungeonKindBase is left out because it is abstract and cannot be
    // instantiated.
    return {&Sys::TypeOf<OnDungeonFinished>(),  &Sys::TypeOf<OnBuildingUpgrade>(),  &Sys::TypeOf<OnItemUpgrade>(),
            &Sys::TypeOf<OnQuestFinished>(),    &Sys::TypeOf<OnDungeonOpened>(),    &Sys::TypeOf<OnDungeonTried>(),
            &Sys::TypeOf<OnItemUnlock>(),       &Sys::TypeOf<OnPotionUsed>(),       &Sys::TypeOf<OnRelicFound>(),
            &Sys::TypeOf<OnDailyDungeonRank>(), &Sys::TypeOf<OnSpend>(),            &Sys::TypeOf<OnMonsterKilled>(),
            &Sys::TypeOf<OnHealed>(),
            &Sys::TypeOf<OnRaidCardUpgraded>(), &Sys::TypeOf<OnCardUsed>(),         &Sys::TypeOf<OnBuffApplied>(),
            &Sys::TypeOf<OnActFirstFail>(),     &Sys::TypeOf<OnDragonPowerLevel>(), &Sys::TypeOf<OnBossesKilled>(),
            &Sys::TypeOf<OnVillageCharacterLevelUp>(), &Sys::TypeOf<OnDungeonAutoRuns>()};
}

void ScriptTypes::Instantiate()
{
    // Initialization of a local static runs once even with concurrent callers, and later calls
    // skip it. Nothing called inside may come back to Instantiate, since re-entering a static's
    // initializer is undefined behaviour.
    static const bool registered = [] {
        const auto started = std::chrono::steady_clock::now();
        const Sys::TypeInfo* data[] = {&Sys::TypeOf<Resources::Quest>()};
        // The family, with Quest as its data type, is entered before its member classes; the
        // lookup in GetScriptType names the same data type.
        Common::ScriptTypes::RegisterScriptType(Sys::TypeOf<QuestScript>(), {}, data);
        const auto types = AllTypes();
        for (const auto* type : types)
            Common::ScriptTypes::RegisterScript(*type);
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        // With the present list the line reports count=21, which makes it a quick check after
        // adding a trigger.
        Core::Log::Message(Sys::Format("Meta types registered (count={0} time={1}ms)",
                                       static_cast<std::int32_t>(types.size()), static_cast<std::int64_t>(elapsed)));
        return true;
    }();
    (void)registered;
}

const Common::ScriptType* ScriptTypes::GetScriptType(const Resources::QuestScriptInfo& info)
{
    return GetScriptType(info.ScriptType, nullptr);
}

const Common::ScriptType* ScriptTypes::GetScriptType(std::string_view name, const Resources::Quest* /*quest*/)
{
    // Registers on demand, so a lookup works even if RegisterQuestScripts has not run yet.
    Instantiate();
    return Common::ScriptTypes::GetScriptTypeGeneric<Resources::Quest>(name);
}

// Calling this ahead of time moves the registration cost out of the first lookup; repeated calls
// do nothing more.
void RegisterQuestScripts() { ScriptTypes::Instantiate(); }

} // namespace Meta
