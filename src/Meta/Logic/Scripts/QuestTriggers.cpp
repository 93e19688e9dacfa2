#include "Meta/Logic/Scripts/QuestTriggers.h"

#include <chrono>

#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Meta/Logic/Resources/QuestData.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::OnFinishDungeonKindBase, "Vorlenmark.Meta.OnFinishDungeonKindBase")
{
    t.Module("Meta.Logic").Base<Meta::QuestScript>();
    t.Field("Kind", &Meta::OnFinishDungeonKindBase::Kind).SerializeField();
}
SYS_DEFINE_TYPE(Meta::OnBossesKilled, "Vorlenmark.Meta.OnBossesKilled") { t.Module("Meta.Logic").Base<Meta::OnFinishDungeonKindBase>(); }
SYS_DEFINE_TYPE(Meta::OnMonsterKilled, "Vorlenmark.Meta.OnMonsterKilled") { t.Module("Meta.Logic").Base<Meta::OnFinishDungeonKindBase>(); }
SYS_DEFINE_TYPE(Meta::OnItemUnlock, "Vorlenmark.Meta.OnItemUnlock")
{
    t.Module("Meta.Logic").Base<Meta::Conditionable>();
    t.Field("Item", &Meta::OnItemUnlock::Item).SerializeField();
}
SYS_DEFINE_TYPE(Meta::OnItemUpgrade, "Vorlenmark.Meta.OnItemUpgrade")
{
    t.Module("Meta.Logic").Base<Meta::Conditionable>();
    t.Field("Item", &Meta::OnItemUpgrade::Item).SerializeField();
}
SYS_DEFINE_TYPE(Meta::OnBuildingUpgrade, "Vorlenmark.Meta.OnBuildingUpgrade") { t.Module("Meta.Logic").Base<Meta::Conditionable>(); }
SYS_DEFINE_TYPE(Meta::OnDragonPowerLevel, "Vorlenmark.Meta.OnDragonPowerLevel") { t.Module("Meta.Logic").Base<Meta::Conditionable>(); }
SYS_DEFINE_TYPE(Meta::OnQuestFinished, "Vorlenmark.Meta.OnQuestFinished") { t.Module("Meta.Logic").Base<Meta::Conditionable>(); }

namespace Meta {

// ---- Raid counters ----

void OnFinishDungeonKindBase::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    ctx.Subscribe<DungeonFinishedEvent>([this](const std::shared_ptr<DungeonFinishedEvent>& evt) { OnDungeonFinished(*evt); });
}

void OnFinishDungeonKindBase::OnDungeonFinished(const DungeonFinishedEvent& evt)
{
    if (!_ctx->IsLive() || (Kind != Raid::Resources::EDungeonKind::None && Kind != evt.Kind))
        return;
    Process(evt);
    if (_ctx->ValueNumber() >= static_cast<std::int64_t>(_ctx->ValueTarget()))
        _ctx->MarkReady();
}

void OnBossesKilled::Process(const DungeonFinishedEvent& evt)
{
    _ctx->IncreaseValue(static_cast<std::int32_t>(evt.Stats.EnemiesBossKilled));
}

void OnMonsterKilled::Process(const DungeonFinishedEvent& evt)
{
    const auto& creatures = _ctx->Data()->Creatures;
    if (creatures.size() == 0) {
        _ctx->IncreaseValue(static_cast<std::int32_t>(evt.Stats.TotalKilled()));
        return;
    }
    const auto index = static_cast<std::size_t>(_ctx->IndexTarget());
    _ctx->IncreaseValue(index < creatures.size() ? evt.Stats.GetMonsterKillsAmount(creatures[index]) : 0);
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
            CheckCondition();
            return;
        }
}

void OnItemUpgrade::OnInit(IQuestContext& ctx)
{
    QuestScript::OnInit(ctx);
    ctx.Subscribe<ItemUpgradedEvent>(
        [this](const std::shared_ptr<ItemUpgradedEvent>& evt) { CheckPairs({{evt->Item, evt->Level}}); });
}

void OnItemUpgrade::Check() { CheckPairs(_ctx->Env()->AllItems()); }

void OnItemUpgrade::CheckPairs(const std::vector<std::pair<std::shared_ptr<Resources::ResearchItemBase>, std::int32_t>>& pairs)
{
    for (const auto& [item, level] : pairs) {
        if (Item && item != Item)
            continue;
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
    return {&Sys::TypeOf<OnBuildingUpgrade>(), &Sys::TypeOf<OnItemUpgrade>(),   &Sys::TypeOf<OnQuestFinished>(),
            &Sys::TypeOf<OnItemUnlock>(),      &Sys::TypeOf<OnMonsterKilled>(), &Sys::TypeOf<OnDragonPowerLevel>(),
            &Sys::TypeOf<OnBossesKilled>()};
}

void ScriptTypes::Instantiate()
{
    static const bool registered = [] {
        const auto started = std::chrono::steady_clock::now();
        const Sys::TypeInfo* data[] = {&Sys::TypeOf<Resources::Quest>()};
        Common::ScriptTypes::RegisterScriptType(Sys::TypeOf<QuestScript>(), {}, data);
        const auto types = AllTypes();
        for (const auto* type : types)
            Common::ScriptTypes::RegisterScript(*type);
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        Core::Log::Message(Sys::Format("Meta types registered (count={0} time={1}ms)",
                                       static_cast<std::int32_t>(types.size()), static_cast<std::int64_t>(elapsed)));
        return true;
    }();
    (void)registered;
}

void RegisterQuestScripts() { ScriptTypes::Instantiate(); }

} // namespace Meta
