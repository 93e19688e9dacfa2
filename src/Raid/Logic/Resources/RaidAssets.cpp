// Registration tables and queries of the raid data assets that stand on the resource layer alone.

#include "Raid/Logic/Resources/RaidAssets.h"

#include "Platform/Logic/Resources/ResourceAssetAttribute.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

using namespace Raid::Resources;
using Platform::Logic::Resources::Resource;
using Platform::Logic::Resources::ResourceAssetAttribute;
using Platform::Logic::Resources::ResourceAssetMask;

namespace {
// Wraps a mask in a new attribute object for one field. Each call allocates its own, and it is
// handed out as const, so fields never share an attribute that one of them could alter.
std::shared_ptr<const ResourceAssetAttribute> Mask(ResourceAssetMask mask)
{
    return std::make_shared<ResourceAssetAttribute>(mask);
}
} // namespace

// Lists only the fields Card declares itself; Rarity, State and MaxUpgrade belong to RarityItem,
// which is named as the base. Each key is a string separate from the member pointer, so renaming a
// member in C++ leaves its registered name as it was until the string is changed too.
SYS_DEFINE_TYPE(Raid::Resources::Card, "Vorlenmark.Raid.Resources.Card")
{
    t.Module("Raid.Logic").Base<RarityItem>();
    t.Field("Type", &Card::Type);
    t.Field("Flags", &Card::Flags);
    t.Field("EnergyCost", &Card::EnergyCost);
    t.Field("Exhaust", &Card::Exhaust);
    t.Field("Innate", &Card::Innate);
    t.Field("Target", &Card::Target);
    t.Field("ColorType", &Card::ColorType);
    t.Field("Asset", &Card::Asset).WithAttribute(Mask(ResourceAssetMask::OnDemand));
    t.Field("AssetApply", &Card::AssetApply).WithAttribute(Mask(ResourceAssetMask::RaidApply));
}

SYS_DEFINE_TYPE(Raid::Resources::Relic, "Vorlenmark.Raid.Resources.Relic")
{
    t.Module("Raid.Logic").Base<RarityItem>();
    t.Field("Flags", &Relic::Flags);
    t.Field("NotApplyIfRaidLoaded", &Relic::NotApplyIfRaidLoaded);
    t.Field("Asset", &Relic::Asset).WithAttribute(Mask(ResourceAssetMask::OnDemand));
    t.Field("AssetApply", &Relic::AssetApply).WithAttribute(Mask(ResourceAssetMask::RaidApply));
}

SYS_DEFINE_TYPE(Raid::Resources::Potion, "Vorlenmark.Raid.Resources.Potion")
{
    t.Module("Raid.Logic").Base<RarityItem>();
    t.Field("Location", &Potion::Location);
    t.Field("Target", &Potion::Target);
    t.Field("Flags", &Potion::Flags);
    t.Field("Asset", &Potion::Asset).WithAttribute(Mask(ResourceAssetMask::OnDemand));
    t.Field("AssetApply", &Potion::AssetApply).WithAttribute(Mask(ResourceAssetMask::RaidApply));
}

// The asset link uses the RaidBuilding mask, unlike the OnDemand links of cards, relics and
// potions. There is no AssetApply, because the class has none.
SYS_DEFINE_TYPE(Raid::Resources::Building, "Vorlenmark.Raid.Resources.Building")
{
    t.Module("Raid.Logic").Base<RarityItem>();
    t.Field("Asset", &Building::Asset).WithAttribute(Mask(ResourceAssetMask::RaidBuilding));
}

SYS_DEFINE_TYPE(Raid::Resources::EventCondition, "Vorlenmark.Raid.Resources.EventCondition")
{
    t.Module("Raid.Logic").Serializable();
    // Event::GetCondition compares this text exactly, so a codename that differs from the choice
    // only in letter case does not match.
    t.Field("Codename", &EventCondition::Codename);
    t.Field("Condition", &EventCondition::Condition);
}

SYS_DEFINE_TYPE(Raid::Resources::Event, "Vorlenmark.Raid.Resources.Event")
{
    t.Module("Raid.Logic").Base<RarityItem>();
    t.Field("IsBattle", &Event::IsBattle);
    t.Field("Conditions", &Event::Conditions);
    t.Field("Asset", &Event::Asset).WithAttribute(Mask(ResourceAssetMask::OnDemand));
}

// Ability adds no data to EffectsHost, yet it is registered under its own name and so stays a
// distinct type from its base.
SYS_DEFINE_TYPE(Raid::Resources::Ability, "Vorlenmark.Raid.Resources.Ability")
{
    t.Module("Raid.Logic").Base<EffectsHost>();
}

SYS_DEFINE_TYPE(Raid::Resources::Buff, "Vorlenmark.Raid.Resources.Buff")
{
    t.Module("Raid.Logic").Base<EffectsHost>();
    t.Field("Kind", &Buff::Kind);
    t.Field("Value", &Buff::Value);
    t.Field("StackOp", &Buff::StackOp);
    t.Field("AliveOp", &Buff::AliveOp);
    t.Field("UpdateOp", &Buff::UpdateOp);
    t.Field("Flags", &Buff::Flags);
    t.Field("Status", &Buff::Status);
    t.Field("Asset", &Buff::Asset).WithAttribute(Mask(ResourceAssetMask::OnDemand));
    t.Field("AssetApply", &Buff::AssetApply).WithAttribute(Mask(ResourceAssetMask::RaidApply));
}

// Derives from Buff and not directly from EffectsHost, so the buff operations and asset links stay
// registered in one place and only Type is added here.
SYS_DEFINE_TYPE(Raid::Resources::BaseBuff, "Vorlenmark.Raid.Resources.BaseBuff")
{
    t.Module("Raid.Logic").Base<Buff>();
    t.Field("Type", &BaseBuff::Type);
}

SYS_DEFINE_TYPE(Raid::Resources::CreatureAbilityEntry, "Vorlenmark.Raid.Resources.CreatureAbilityEntry")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Target", &CreatureAbilityEntry::Target);
    t.Field("Intent", &CreatureAbilityEntry::Intent);
    // This AssetApply carries the OnDemand mask, whereas the fields of the same name on cards,
    // relics, potions and buffs carry RaidApply. Keep that in mind before merging these
    // registrations into a helper.
    t.Field("AssetApply", &CreatureAbilityEntry::AssetApply).WithAttribute(Mask(ResourceAssetMask::OnDemand));
    t.Field("Condition", &CreatureAbilityEntry::Condition);
    t.Field("Apply", &CreatureAbilityEntry::Apply);
}

SYS_DEFINE_TYPE(Raid::Resources::CreatureAbilityUsage, "Vorlenmark.Raid.Resources.CreatureAbilityUsage")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Name", &CreatureAbilityUsage::Name);
    // Streak and Weight are registered as text, not numbers, because they are expressions; their
    // limits apply to the evaluated result.
    t.Field("Streak", &CreatureAbilityUsage::Streak);
    t.Field("Weight", &CreatureAbilityUsage::Weight);
    t.Field("Usage", &CreatureAbilityUsage::Usage);
}

SYS_DEFINE_TYPE(Raid::Resources::Creature, "Vorlenmark.Raid.Resources.Creature")
{
    t.Module("Raid.Logic").Base<Resource>();
    t.Field("ReferenceName", &Creature::ReferenceName);
    t.Field("Type", &Creature::Type);
    t.Field("Flags", &Creature::Flags);
    t.Field("Kind", &Creature::Kind);
    t.Field("HealthMin", &Creature::HealthMin);
    t.Field("HealthMax", &Creature::HealthMax);
    t.Field("MaxUpgrade", &Creature::MaxUpgrade);
    t.Field("IsMinion", &Creature::IsMinion);
    t.Field("IsMinionWhenSiblingsAlive", &Creature::IsMinionWhenSiblingsAlive);
    t.Field("Minions", &Creature::Minions);
    t.Field("MaxMinions", &Creature::MaxMinions);
    t.Field("IsDisappearAfterSummon", &Creature::IsDisappearAfterSummon);
    // Creature::EntryAt addresses both tables by position, so reordering or removing an element
    // changes which use an index selects.
    t.Field("UseBefore", &Creature::UseBefore);
    t.Field("UseByDefault", &Creature::UseByDefault);
    t.Field("Asset", &Creature::Asset).WithAttribute(Mask(ResourceAssetMask::OnDemand));
}

// Has the same two tables as Creature, but as a separate asset. Creature::EntryAt does not search
// it.
SYS_DEFINE_TYPE(Raid::Resources::CreatureSharedAbility, "Vorlenmark.Raid.Resources.CreatureSharedAbility")
{
    t.Module("Raid.Logic").Base<Resource>();
    t.Field("UseBefore", &CreatureSharedAbility::UseBefore);
    t.Field("UseByDefault", &CreatureSharedAbility::UseByDefault);
}

SYS_DEFINE_TYPE(Raid::Resources::TurnOptions, "Vorlenmark.Raid.Resources.TurnOptions")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("DrawCardsAmount", &TurnOptions::DrawCardsAmount);
    t.Field("EnergyGain", &TurnOptions::EnergyGain);
    t.Field("ActiveCardsAmountMax", &TurnOptions::ActiveCardsAmountMax);
}

SYS_DEFINE_TYPE(Raid::Resources::CardEntry, "Vorlenmark.Raid.Resources.CardEntry")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Card", &CardEntry::Card);
    t.Field("Count", &CardEntry::Count);
}

SYS_DEFINE_TYPE(Raid::Resources::EquipmentInfo, "Vorlenmark.Raid.Resources.EquipmentInfo")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Type", &EquipmentInfo::Type);
    t.Field("Item", &EquipmentInfo::Item);
}

SYS_DEFINE_TYPE(Raid::Resources::LootWhenEscapeRate, "Vorlenmark.Raid.Resources.LootWhenEscapeRate")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("PercentPassed", &LootWhenEscapeRate::PercentPassed);
    t.Field("LootRate", &LootWhenEscapeRate::LootRate);
}

SYS_DEFINE_TYPE(Raid::Resources::Hero, "Vorlenmark.Raid.Resources.Hero")
{
    t.Module("Raid.Logic").Base<Resource>();
    t.Field("ReferenceName", &Hero::ReferenceName);
    t.Field("Turn", &Hero::Turn);
    t.Field("Health", &Hero::Health);
    t.Field("AlternativeHealth", &Hero::AlternativeHealth);
    t.Field("RelicsMaxCount", &Hero::RelicsMaxCount);
    t.Field("PotionsMaxCount", &Hero::PotionsMaxCount);
    t.Field("Flags", &Hero::Flags);
    t.Field("PercentLootDefeated", &Hero::PercentLootDefeated);
    // A table of rows read by progress, while PercentLootDefeated above is a single flat
    // percentage.
    t.Field("LootWhenRefuseGoDeeper", &Hero::LootWhenRefuseGoDeeper);
    t.Field("StartingCards", &Hero::StartingCards);
    t.Field("ExclusiveCards", &Hero::ExclusiveCards);
    t.Field("DungeonStallCards", &Hero::DungeonStallCards);
    t.Field("StartingRelics", &Hero::StartingRelics);
    t.Field("ExclusiveRelics", &Hero::ExclusiveRelics);
    t.Field("StartingPotions", &Hero::StartingPotions);
    t.Field("ExclusivePotions", &Hero::ExclusivePotions);
    t.Field("Equipment", &Hero::Equipment);
    // The main asset has a mask of its own, RaidHero; the alternative one is marked OnDemand.
    t.Field("Asset", &Hero::Asset).WithAttribute(Mask(ResourceAssetMask::RaidHero));
    t.Field("AlternativeAsset", &Hero::AlternativeAsset).WithAttribute(Mask(ResourceAssetMask::OnDemand));
}

SYS_DEFINE_TYPE(Raid::Resources::DungeonStall, "Vorlenmark.Raid.Resources.DungeonStall")
{
    t.Module("Raid.Logic").Base<Resource>();
    t.Field("CardRemovePriceInitial", &DungeonStall::CardRemovePriceInitial);
    t.Field("CardRemovePriceAddon", &DungeonStall::CardRemovePriceAddon);
    t.Field("UpgradeAddon", &DungeonStall::UpgradeAddon);
    t.Field("PricesCardsColored", &DungeonStall::PricesCardsColored);
    t.Field("PricesCardsColorless", &DungeonStall::PricesCardsColorless);
    t.Field("PricesRelics", &DungeonStall::PricesRelics);
    t.Field("PricesPotions", &DungeonStall::PricesPotions);
}

namespace Raid::Resources {

// Returns a pointer into the matching entry, so it is valid only while that entry lives and its
// Condition is not replaced. Null means no entry matched, while a pointer to an empty string means
// an entry matched but sets no condition.
const std::string* Event::GetCondition(std::string_view choice) const
{
    // Null entries are skipped. When two entries share a codename, the earlier one wins.
    for (const auto& entry : Conditions)
        if (entry && entry->Codename == choice)
            return &entry->Condition;
    return nullptr;
}

// Copies the shared pointer found by EntryAt, so the caller keeps the entry alive. Null can mean
// that there is no such slot or that the slot itself holds null; use EntryAt to tell the two
// apart.
std::shared_ptr<CreatureAbilityEntry> Creature::GetEntry(EUsageType type, std::int32_t index) const
{
    const auto* entry = EntryAt(type, index);
    return entry ? *entry : nullptr;
}

// Returns the address of the creature's own pointer, which avoids a reference count change. The
// address must not be kept across a change to the tables, and a non-null result may still point to
// a null entry.
const std::shared_ptr<CreatureAbilityEntry>* Creature::EntryAt(EUsageType type, std::int32_t index) const noexcept
{
    // Rejected before the cast below, which would turn -1 into the largest std::size_t.
    if (index < 0)
        return nullptr;
    const auto i = static_cast<std::size_t>(index);
    switch (type) {
    case EUsageType::Appear: return i < UseBefore.size() ? &UseBefore[i] : nullptr;
    // UseByDefault stores usage rows by value, so the address taken is that of the row's Usage
    // member, not of the row.
    case EUsageType::Default: return i < UseByDefault.size() ? &UseByDefault[i].Usage : nullptr;
    default: return nullptr;
    }
}

// Expects rows in ascending PercentPassed, since it scans forward and does not sort. With rows 30
// -> 50 and 70 -> 20, progress 30 gives 50, because the bound is inclusive, and 31 gives 20. With
// the 70 row first, progress 10 would already give 20.
std::int32_t LootWhenEscapeRate::GetRate(const Sys::Array<LootWhenEscapeRate>& rows, std::int32_t progressPercent) noexcept
{
    for (const auto& row : rows)
        if (row.PercentPassed >= progressPercent)
            return row.LootRate;
    // Reached when progress exceeds every row: with the rows 30 -> 50 and 70 -> 20, progress 90
    // gives 20. The empty test must come first, as there is no last row to read then.
    return rows.empty() ? 0 : rows[rows.size() - 1].LootRate;
}

// Stops at the first entry of the slot even if its Item is null, so a later entry of the same slot
// is not used as a fallback. Null therefore means either no entry or an entry without an item.
std::shared_ptr<Relic> Hero::FindEquipment(EEquipment type) const
{
    for (const auto& entry : Equipment)
        if (entry.Type == type)
            return entry.Item;
    return nullptr;
}

} // namespace Raid::Resources
