#pragma once
// The quest trigger scripts a quest's spawn or success script names. Each follows meta world events
// through its quest context, keeps or raises the quest's value and reports readiness; progress
// lives only in the quest's value, so a script rebuilt after a load continues from it.
// Registered "Vorlenmark.Meta.<Class>"; `Meta.ScriptTypes` enters them in the shared registry.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Shared/Base/Sys/Collections/Array.h"

#include "Meta/Logic/Quests/QuestScript.h"
#include "Meta/Logic/Resources/QuestData.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Resources/RaidResourcesFwd.h"

namespace Common {
class ScriptType;
} // namespace Common
namespace Common::Resources {
class VillageCharacter;
} // namespace Common::Resources
namespace Meta::Resources {
class Act;
class ActDungeon;
} // namespace Meta::Resources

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

protected:
    // The element of `list` at the quest's target index when the list has elements, else the total.
    template <class T, class PerItem, class Total>
    std::int32_t CountOf(const Sys::Array<std::shared_ptr<T>>& list, PerItem perItem, Total total) const
    {
        if (list.size() == 0)
            return static_cast<std::int32_t>(total());
        const auto index = static_cast<std::size_t>(_ctx->IndexTarget());
        return index < list.size() && list[index] ? static_cast<std::int32_t>(perItem(list[index])) : 0;
    }

    Raid::Resources::EDungeonKind Kind = Raid::Resources::EDungeonKind::None;

private:
    void OnDungeonFinished(const DungeonFinishedEvent& evt);
};

// The family's members: each counts one statistic of the raid, of the element of its quest's list
// at the target index when the list has elements, else the total.
#define META_QUEST_RAID_COUNTER(Name)                                                                                 \
    class Name final : public OnFinishDungeonKindBase {                                                                \
        SYS_OBJECT(Name)                                                                                               \
                                                                                                                       \
    public:                                                                                                            \
        Name() = default;                                                                                              \
        explicit Name(Sys::Blank b) noexcept : OnFinishDungeonKindBase(b) {}                                          \
        void Process(const DungeonFinishedEvent& evt) override;                                                        \
    };

META_QUEST_RAID_COUNTER(OnBossesKilled)
META_QUEST_RAID_COUNTER(OnMonsterKilled)
META_QUEST_RAID_COUNTER(OnPotionUsed)
META_QUEST_RAID_COUNTER(OnCardUsed)
META_QUEST_RAID_COUNTER(OnHealed)
#undef META_QUEST_RAID_COUNTER

// Buff applications on oneself (Target Self) or on enemies (any other Target).
class OnBuffApplied final : public OnFinishDungeonKindBase {
    SYS_OBJECT(OnBuffApplied)

public:
    OnBuffApplied() = default;
    explicit OnBuffApplied(Sys::Blank b) noexcept : OnFinishDungeonKindBase(b), Target(Raid::Resources::ETarget::Inherit) {}
    void Process(const DungeonFinishedEvent& evt) override;

    Raid::Resources::ETarget Target = Raid::Resources::ETarget::Inherit;
};

// Card upgrades during raids; also ready once the target card is at its last level in the village
// (the quest could progress no further).
class OnRaidCardUpgraded final : public OnFinishDungeonKindBase {
    SYS_OBJECT(OnRaidCardUpgraded)

public:
    OnRaidCardUpgraded() = default;
    explicit OnRaidCardUpgraded(Sys::Blank b) noexcept : OnFinishDungeonKindBase(b) {}
    void OnInit(IQuestContext& ctx) override;
    void Check() override;
    void Process(const DungeonFinishedEvent& evt) override;
};

// Finds of `Relic` (all relics when absent) while live; ready at ValueMax.
class OnRelicFound final : public QuestScript {
    SYS_OBJECT(OnRelicFound)

public:
    OnRelicFound() = default;
    explicit OnRelicFound(Sys::Blank b) noexcept : QuestScript(b) {}
    void OnInit(IQuestContext& ctx) override;

    std::shared_ptr<Raid::Resources::Relic> Relic;
};

// The amount of `Type` spent in raids while live; ready at ValueMax.
class OnSpend final : public QuestScript {
    SYS_OBJECT(OnSpend)

public:
    OnSpend() = default;
    explicit OnSpend(Sys::Blank b) noexcept : QuestScript(b), Type(Common::Resources::ECurrency::None) {}
    void OnInit(IQuestContext& ctx) override;

    Common::Resources::ECurrency Type = Common::Resources::ECurrency::None;
};

// Ready once the daily dungeon's current group plays in `League` or a higher one; a reward of
// `League` makes it look again.
class OnDailyDungeonRank final : public QuestScript {
    SYS_OBJECT(OnDailyDungeonRank)

public:
    OnDailyDungeonRank() = default;
    explicit OnDailyDungeonRank(Sys::Blank b) noexcept : QuestScript(b), League(Resources::DailyDungeon::ELeague::Novice3) {}
    void OnInit(IQuestContext& ctx) override;
    void Check() override;

    Resources::DailyDungeon::ELeague League = Resources::DailyDungeon::ELeague::Novice3;
};

// Raids lost (any leave but Full) while live, in a dungeon of `Act` (any act when absent; dungeons
// of no act count); ready at ValueMax.
class OnActFirstFail final : public Conditionable {
    SYS_OBJECT(OnActFirstFail)

public:
    OnActFirstFail() = default;
    explicit OnActFirstFail(Sys::Blank b) noexcept : Conditionable(b) {}
    void OnInit(IQuestContext& ctx) override;

    std::shared_ptr<Resources::Act> Act;
};

// The automatic runs of the profile dungeon of `_dungeon` raise the value; ready at ValueMax.
class OnDungeonAutoRuns final : public Conditionable {
    SYS_OBJECT(OnDungeonAutoRuns)

public:
    OnDungeonAutoRuns() = default;
    explicit OnDungeonAutoRuns(Sys::Blank b) noexcept : Conditionable(b) {}
    void OnInit(IQuestContext& ctx) override;
    void Check() override;

    std::shared_ptr<Resources::ActDungeon> _dungeon;
};

// The town hall's attempts at `Dungeon` raise the value; ready at ValueMax.
class OnDungeonTried final : public Conditionable {
    SYS_OBJECT(OnDungeonTried)

public:
    OnDungeonTried() = default;
    explicit OnDungeonTried(Sys::Blank b) noexcept : Conditionable(b) {}
    void OnInit(IQuestContext& ctx) override;
    void Check() override;

    std::shared_ptr<Resources::Dungeon> Dungeon;
};

// With a logic value the town hall's completions of `Dungeon` raise the value (ready at
// ValueMax); otherwise Condition once `Dungeon` (any when absent) is cleared.
class OnDungeonFinished final : public Conditionable {
    SYS_OBJECT(OnDungeonFinished)

public:
    OnDungeonFinished() = default;
    explicit OnDungeonFinished(Sys::Blank b) noexcept : Conditionable(b) {}
    void OnInit(IQuestContext& ctx) override;
    void Check() override;

    std::shared_ptr<Resources::ActDungeon> Dungeon;
};

// Condition once `Dungeon` (any when absent) is opened; a cleared dungeon counts as opened.
class OnDungeonOpened final : public Conditionable {
    SYS_OBJECT(OnDungeonOpened)

public:
    OnDungeonOpened() = default;
    explicit OnDungeonOpened(Sys::Blank b) noexcept : Conditionable(b) {}
    void OnInit(IQuestContext& ctx) override;
    void Check() override;

    std::shared_ptr<Resources::ActDungeon> Dungeon;
};

// The level (index + 1) of the village character of `Character` raises the value; ready at
// ValueMax.
class OnVillageCharacterLevelUp final : public Conditionable {
    SYS_OBJECT(OnVillageCharacterLevelUp)

public:
    OnVillageCharacterLevelUp() = default;
    explicit OnVillageCharacterLevelUp(Sys::Blank b) noexcept : Conditionable(b) {}
    void OnInit(IQuestContext& ctx) override;
    void Check() override { CheckCharacter(Character); }

    std::shared_ptr<Common::Resources::VillageCharacter> Character;

private:
    void CheckCharacter(const std::shared_ptr<Common::Resources::VillageCharacter>& data);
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
    // The registered quest script class of the info's or that name; none when not registered.
    static const Common::ScriptType* GetScriptType(const Resources::QuestScriptInfo& info);
    static const Common::ScriptType* GetScriptType(std::string_view name, const Resources::Quest* quest);
};

} // namespace Meta
