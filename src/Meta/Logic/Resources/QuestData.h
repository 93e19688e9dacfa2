#pragma once
// `Meta.Resources.Quest`: one quest of the village, read-only game data. The quest runs two
// scripts chosen by name (`QuestScriptInfo`): a spawn script that starts it and a success script
// that finishes it; its starting and target values are formulas evaluated in the quest's context.
// Registered "Vorlenmark.Meta.Resources.Quest", "Vorlenmark.Meta.Resources.QuestScriptInfo",
// "Vorlenmark.Meta.Resources.EQuestFlag", "Vorlenmark.Meta.Resources.EQuestKind" and
// "Vorlenmark.Meta.Resources.Quest+EValueType".

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Raid/Logic/Resources/RaidResourcesFwd.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Core/FlagEnum.h"

namespace Common {
class ScriptVar;
class ScriptVars;
} // namespace Common
namespace Common::Resources {
class BaseRewardData;
} // namespace Common::Resources

namespace Meta::Resources {

enum class EQuestFlag : std::int32_t { None = 0, Hidden = 1, Auto = 2 };
SYS_TYPE_OF(EQuestFlag);
SYS_FLAG_ENUM(EQuestFlag);

// The same numbers as the dungeon kinds of those modes.
enum class EQuestKind : std::int32_t { None = 0, DailyDungeon = 4, FortunesCalendar = 9 };
SYS_TYPE_OF(EQuestKind);

// The script a quest names, with the variables that configure it.
struct QuestScriptInfo {
    SYS_TYPE(QuestScriptInfo)

    static constexpr std::string_view NoneScript = "None";
    // The names offered to data authors.
    static constexpr std::array<std::string_view, 22> SupportedScriptTypes{
        "None",           "OnBuildingUpgrade",  "OnDungeonFinished",  "OnDungeonOpened", "OnItemUpgrade",
        "OnQuestFinished", "OnDungeonTried",    "OnItemUnlock",       "OnPotionUsed",    "OnRelicFound",
        "OnDailyDungeonRank", "OnSpend",        "OnMonsterKilled",    "OnHealed",        "OnRaidCardUpgraded",
        "OnCardUsed",     "OnBuffApplied",      "OnActFirstFail",     "OnDragonPowerLevel", "OnBossesKilled",
        "OnVillageCharacterLevelUp", "OnDungeonAutoRuns"};

    // Empty or "None": no script.
    std::string ScriptType;
    std::shared_ptr<Common::ScriptVars> Variables;

    bool IsNone() const noexcept { return ScriptType.empty() || ScriptType == NoneScript; }
    // The variable of that name; none without variables.
    std::shared_ptr<Common::ScriptVar> Item(std::string_view name) const;
};

class Quest final : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(Quest)

public:
    // Which target list a success script counts from.
    enum class EValueType : std::int32_t { None = 0, Creatures = 1, Potions = 2, Buffs = 3, Cards = 4, RarityItems = 5 };
    friend SYS_TYPE_OF(EValueType);

    Quest() = default;
    explicit Quest(Sys::Blank b)
        : Resource(b), Source(EBuilding::None), Flags(EQuestFlag::None), UseLogicValue(false), Mode(EQuestKind::None),
          Rarity(Common::Resources::ERarity::None)
    {
    }

    bool IsHidden() const noexcept { return HasAnyFlag(Flags, EQuestFlag::Hidden); }
    bool IsAuto() const noexcept { return HasAnyFlag(Flags, EQuestFlag::Auto); }
    // The spawn script's variable of that name, else the success script's; none when neither has it.
    std::shared_ptr<Common::ScriptVar> Item(std::string_view name) const;
    static EValueType GetValueType(std::string_view scriptType);
    // The list's length - 1 (-1 for an empty list); 0 for None.
    std::int32_t GetTargetIndexMax(EValueType type) const;
    std::int32_t TargetIndexMax() const { return GetTargetIndexMax(GetValueType(Success.ScriptType)); }
    // The length of the success script's list; 0 for None.
    std::size_t TargetCount() const;
    // The element at that index of the success script's target list; none for None or an index
    // outside the list.
    std::shared_ptr<Platform::Logic::Resources::Resource> GetValue(std::int32_t index) const;
    template <class T>
    static std::shared_ptr<T> GetBoundedValue(const Sys::Array<std::shared_ptr<T>>& items, std::int32_t index)
    {
        return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[static_cast<std::size_t>(index)] : nullptr;
    }
    // What the data editor asks: which one target list the success script reads.
    bool IsRaidItemUpgradedType() const { return Success.ScriptType == "OnRaidCardUpgraded"; }
    bool IsShowCreaturesList() const { return GetValueType(Success.ScriptType) == EValueType::Creatures; }
    bool IsShowPotionsList() const { return GetValueType(Success.ScriptType) == EValueType::Potions; }
    bool IsShowBuffsList() const { return GetValueType(Success.ScriptType) == EValueType::Buffs; }
    bool IsShowCardsList() const { return GetValueType(Success.ScriptType) == EValueType::Cards; }
    bool IsShowRarityItemsList() const { return GetValueType(Success.ScriptType) == EValueType::RarityItems; }

    EBuilding Source = EBuilding::None;
    EQuestFlag Flags = EQuestFlag::None;
    Sys::Array<std::shared_ptr<Quest>> Prerequisites;
    QuestScriptInfo Spawn;
    QuestScriptInfo Success;
    bool UseLogicValue = false;
    std::string Value;
    std::string ValueMax;
    EQuestKind Mode = EQuestKind::None;
    Sys::Array<std::shared_ptr<Raid::Resources::Creature>> Creatures;
    Sys::Array<std::shared_ptr<Raid::Resources::Potion>> Potions;
    Sys::Array<std::shared_ptr<Raid::Resources::Buff>> Buffs;
    Sys::Array<std::shared_ptr<Raid::Resources::Card>> Cards;
    Sys::Array<std::shared_ptr<Raid::Resources::RarityItem>> RarityItems;
    Common::Resources::ERarity Rarity = Common::Resources::ERarity::None;
    std::shared_ptr<Common::Resources::BaseRewardData> Reward;
    AssetRef Asset;
};

} // namespace Meta::Resources
