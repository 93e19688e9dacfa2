/*
 * Describes quests and their script settings to the type system and works out which targets a
 * quest's success script counts. The name in Success.ScriptType is the key: GetValueType turns it
 * into a list kind, and the count and element lookups then pick the matching array by that kind. A
 * new kind of target therefore has to be added to the name mapping and to both switches together.
 * Nothing is cached, so a changed script name takes effect on the next call.
 */
#include "Meta/Logic/Resources/QuestData.h"

#include "Common/Logic/Rewards/RewardData.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Platform/Logic/Resources/ResourceAssetAttribute.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

using namespace Meta::Resources;
using Platform::Logic::Resources::ResourceAssetAttribute;
using Platform::Logic::Resources::ResourceAssetMask;

SYS_DEFINE_TYPE(Meta::Resources::QuestScriptInfo, "Vorlenmark.Meta.Resources.QuestScriptInfo")
{
    t.Module("Meta.Logic").Serializable();
    t.Field("ScriptType", &QuestScriptInfo::ScriptType);
    t.Field("Variables", &QuestScriptInfo::Variables);
}

SYS_DEFINE_TYPE(Meta::Resources::Quest, "Vorlenmark.Meta.Resources.Quest")
{
    t.Module("Meta.Logic").Base<Platform::Logic::Resources::Resource>();
    t.Field("Source", &Quest::Source);
    t.Field("Flags", &Quest::Flags);
    t.Field("Prerequisites", &Quest::Prerequisites);
    t.Field("Spawn", &Quest::Spawn);
    t.Field("Success", &Quest::Success);
    t.Field("UseLogicValue", &Quest::UseLogicValue);
    t.Field("Value", &Quest::Value);
    t.Field("ValueMax", &Quest::ValueMax);
    t.Field("Mode", &Quest::Mode);
    t.Field("Creatures", &Quest::Creatures);
    t.Field("Potions", &Quest::Potions);
    t.Field("Buffs", &Quest::Buffs);
    t.Field("Cards", &Quest::Cards);
    t.Field("RarityItems", &Quest::RarityItems);
    t.Field("Rarity", &Quest::Rarity);
    t.Field("Reward", &Quest::Reward);
    // The attribute hangs on the field's description and not on a value, so it is the same for
    // each quest.
    t.Field("Asset", &Quest::Asset).WithAttribute(std::make_shared<ResourceAssetAttribute>(ResourceAssetMask::MetaQuest));
}

namespace Meta::Resources {

SYS_DEFINE_TYPE_OF(EQuestFlag, "Vorlenmark.Meta.Resources.EQuestFlag")
{
    // The values are bits that combine: Hidden (1) with Auto (2) is stored as 3.
    t.Flags();
    t.Member("None", EQuestFlag::None).Member("Hidden", EQuestFlag::Hidden).Member("Auto", EQuestFlag::Auto);
}

SYS_DEFINE_TYPE_OF(EQuestKind, "Vorlenmark.Meta.Resources.EQuestKind")
{
    t.Member("None", EQuestKind::None).Member("DailyDungeon", EQuestKind::DailyDungeon);
    t.Member("FortunesCalendar", EQuestKind::FortunesCalendar);
}

SYS_DEFINE_TYPE_OF(Quest::EValueType, "Vorlenmark.Meta.Resources.Quest+EValueType")
{
    using V = Quest::EValueType;
    t.DeclaringType<Quest>();
    t.Member("None", V::None).Member("Creatures", V::Creatures).Member("Potions", V::Potions);
    t.Member("Buffs", V::Buffs).Member("Cards", V::Cards).Member("RarityItems", V::RarityItems);
}

// Looks only at Variables and not at ScriptType, so variables kept beside a "None" script are
// still found.
std::shared_ptr<Common::ScriptVar> QuestScriptInfo::Item(std::string_view name) const
{
    return Variables ? Variables->Item(name) : nullptr;
}

// Where both scripts use the same name, the spawn script's variable hides the other, which is then
// reachable only through Success.Item.
std::shared_ptr<Common::ScriptVar> Quest::Item(std::string_view name) const
{
    if (auto found = Spawn.Item(name))
        return found;
    return Success.Item(name);
}

// The match is exact and case-sensitive. Any other name, including an empty one or "None", means
// the script has no target list.
Quest::EValueType Quest::GetValueType(std::string_view scriptType)
{
    if (scriptType == "OnMonsterKilled")
        return EValueType::Creatures;
    if (scriptType == "OnPotionUsed")
        return EValueType::Potions;
    if (scriptType == "OnBuffApplied")
        return EValueType::Buffs;
    if (scriptType == "OnRaidCardUpgraded" || scriptType == "OnCardUsed")
        return EValueType::Cards;
    if (scriptType == "OnHealed")
        return EValueType::RarityItems;
    return EValueType::None;
}

std::int32_t Quest::GetTargetIndexMax(EValueType type) const
{
    // The size is made signed before subtracting; in unsigned arithmetic an empty list would wrap
    // around instead of giving -1.
    const auto length = [](const auto& list) { return static_cast<std::int32_t>(list.size()) - 1; };
    switch (type) {
    case EValueType::Creatures:
        return length(Creatures);
    case EValueType::Potions:
        return length(Potions);
    case EValueType::Buffs:
        return length(Buffs);
    case EValueType::Cards:
        return length(Cards);
    case EValueType::RarityItems:
        return length(RarityItems);
    case EValueType::None:
        break;
    }
    return 0;
}

std::size_t Quest::TargetCount() const
{
    const auto type = GetValueType(Success.ScriptType);
    // None needs its own case because GetTargetIndexMax gives 0 for it, which would turn into a
    // count of 1. For "OnCardUsed" with 3 cards the highest index is 2 and the count 3; an empty
    // list gives -1 + 1 = 0.
    return type == EValueType::None ? 0 : static_cast<std::size_t>(GetTargetIndexMax(type) + 1);
}

// With "OnPotionUsed" and 2 potions, index 1 gives the second potion and index 2 gives null.
// Returning the element as a Resource pointer needs the complete element types, not just forward
// declarations.
std::shared_ptr<Platform::Logic::Resources::Resource> Quest::GetValue(std::int32_t index) const
{
    switch (GetValueType(Success.ScriptType)) {
    case EValueType::Creatures:
        return GetBoundedValue(Creatures, index);
    case EValueType::Potions:
        return GetBoundedValue(Potions, index);
    case EValueType::Buffs:
        return GetBoundedValue(Buffs, index);
    case EValueType::Cards:
        return GetBoundedValue(Cards, index);
    case EValueType::RarityItems:
        return GetBoundedValue(RarityItems, index);
    case EValueType::None:
        break;
    }
    return nullptr;
}

} // namespace Meta::Resources
