#pragma once
// The quest trigger scripts a quest's spawn or success script names. Each follows meta world events
// through its quest context, keeps or raises the quest's value and reports readiness; progress
// lives only in the quest's value, so a script rebuilt after a load continues from it.
// Registered "Vorlenmark.Meta.<Class>"; `Meta.ScriptTypes` enters them in the shared registry.

#include <cstdint>
#include <memory>
#include <vector>

#include "Meta/Logic/Quests/QuestScript.h"
#include "Raid/Logic/Resources/RaidEnums.h"

namespace Meta {

class DungeonFinishedEvent;

// Counters over raids finished while the quest is live, of one dungeon kind (None: any).
class OnFinishDungeonKindBase : public QuestScript {
    SYS_OBJECT(OnFinishDungeonKindBase)

public:
    OnFinishDungeonKindBase() = default;
    explicit OnFinishDungeonKindBase(Sys::Blank b) noexcept : QuestScript(b), Kind(Raid::Resources::EDungeonKind::None) {}

    void OnInit(IQuestContext& ctx) override;
    // Counts what the raid did; the quest is ready once its value reaches the target.
    virtual void Process(const DungeonFinishedEvent& evt) = 0;

    Raid::Resources::EDungeonKind Kind = Raid::Resources::EDungeonKind::None;

private:
    void OnDungeonFinished(const DungeonFinishedEvent& evt);
};

class OnBossesKilled final : public OnFinishDungeonKindBase {
    SYS_OBJECT(OnBossesKilled)

public:
    OnBossesKilled() = default;
    explicit OnBossesKilled(Sys::Blank b) noexcept : OnFinishDungeonKindBase(b) {}
    void Process(const DungeonFinishedEvent& evt) override;
};

// Kills of the creature at the quest's target index; all kills without a creature list.
class OnMonsterKilled final : public OnFinishDungeonKindBase {
    SYS_OBJECT(OnMonsterKilled)

public:
    OnMonsterKilled() = default;
    explicit OnMonsterKilled(Sys::Blank b) noexcept : OnFinishDungeonKindBase(b) {}
    void Process(const DungeonFinishedEvent& evt) override;
};

// The first unlocked pair of `Item` (any item when absent): ready when Condition holds.
class OnItemUnlock final : public Conditionable {
    SYS_OBJECT(OnItemUnlock)

public:
    OnItemUnlock() = default;
    explicit OnItemUnlock(Sys::Blank b) noexcept : Conditionable(b) {}
    void OnInit(IQuestContext& ctx) override;
    void Check() override;

    std::shared_ptr<Resources::ResearchItemBase> Item;
};

// Condition in an item context over (item, level): the event's Level (index + 1), or the stored
// upgrade index on Check().
class OnItemUpgrade final : public Conditionable {
    SYS_OBJECT(OnItemUpgrade)

public:
    OnItemUpgrade() = default;
    explicit OnItemUpgrade(Sys::Blank b) noexcept : Conditionable(b) {}
    void OnInit(IQuestContext& ctx) override;
    void Check() override;

    std::shared_ptr<Resources::ResearchItemBase> Item;

private:
    void CheckPairs(const std::vector<std::pair<std::shared_ptr<Resources::ResearchItemBase>, std::int32_t>>& pairs);
};

// Condition checkers on one event each, also on every Check().
#define META_QUEST_CONDITION_SCRIPT(Name)                                                                              \
    class Name final : public Conditionable {                                                                          \
        SYS_OBJECT(Name)                                                                                               \
                                                                                                                       \
    public:                                                                                                            \
        Name() = default;                                                                                              \
        explicit Name(Sys::Blank b) noexcept : Conditionable(b) {}                                                     \
        void OnInit(IQuestContext& ctx) override;                                                                      \
        void Check() override { CheckCondition(); }                                                                    \
    };

META_QUEST_CONDITION_SCRIPT(OnBuildingUpgrade)
META_QUEST_CONDITION_SCRIPT(OnDragonPowerLevel)
META_QUEST_CONDITION_SCRIPT(OnQuestFinished)
#undef META_QUEST_CONDITION_SCRIPT

// `Meta.ScriptTypes`: the quest script family in the shared script registry.
class ScriptTypes {
public:
    ScriptTypes() = delete;
    // The trigger classes, in registration order.
    static std::vector<const Sys::TypeInfo*> AllTypes();
    // Registers the family and its classes once.
    static void Instantiate();
};

} // namespace Meta
