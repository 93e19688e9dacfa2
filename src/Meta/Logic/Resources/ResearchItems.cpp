// Registration tables of the research items and the records that go with them.

#include "Meta/Logic/Resources/ResearchItems.h"

#include "Platform/Logic/Resources/ResourceAssetAttribute.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

using namespace Meta::Resources;
using Platform::Logic::Resources::Resource;
using Platform::Logic::Resources::ResourceAssetAttribute;
using Platform::Logic::Resources::ResourceAssetMask;

namespace {

// Makes a new attribute object on each call, handed out as const so that a field's description
// cannot alter it afterwards.
std::shared_ptr<const ResourceAssetAttribute> Mask(ResourceAssetMask mask)
{
    return std::make_shared<ResourceAssetAttribute>(mask);
}

} // namespace

SYS_DEFINE_TYPE(Meta::Resources::UpgradeConfig, "Vorlenmark.Meta.Resources.UpgradeConfig")
{
    // Upgrade settings are a resource of their own, which research items refer to by pointer; the
    // methods at the end of the file allow for that pointer being null.
    t.Module("Meta.Logic").Base<Resource>();
    t.Field("Rarity", &UpgradeConfig::Rarity);
    t.Field("Upgrades", &UpgradeConfig::Upgrades);
}

SYS_DEFINE_TYPE(Meta::Resources::DefaultUpgradeConfigEntry, "Vorlenmark.Meta.Resources.DefaultUpgradeConfigEntry")
{
    // A plain value with no Resource base, pairing a rarity with the configuration to use for it.
    t.Module("Meta.Logic").Serializable();
    t.Field("Rarity", &DefaultUpgradeConfigEntry::Rarity);
    t.Field("DefaultConfig", &DefaultUpgradeConfigEntry::DefaultConfig);
}

SYS_DEFINE_TYPE(Meta::Resources::ResearchItemBase, "Vorlenmark.Meta.Resources.ResearchItemBase")
{
    // Root of the cards, potions, relics, equipment and buildings registered below. It is
    // abstract, as is the ResearchItem layer above it, so only the concrete types stand for actual
    // items.
    t.Module("Meta.Logic").Base<Resource>().Abstract();
    t.Field("UpgradeConfig", &ResearchItemBase::UpgradeConfig);
    t.Field("UnlockInfo", &ResearchItemBase::UnlockInfo);
}

namespace Meta::Resources {

// One table for the four instances; only the argument differs.
#define META_RESEARCH_ITEM(T)                                                                                 \
    template <>                                                                                               \
    void ResearchItem<T>::SysDescribe(Sys::TypeBuilder<ResearchItem>& t)                                     \
    {                                                                                                         \
        t.Generic<T>("Vorlenmark.Meta.Resources.ResearchItem`1").Module("Meta.Logic");                        \
        t.Base<ResearchItemBase>().Abstract();                                                                \
        t.Field("Item", &ResearchItem::Item);                                                                 \
        t.Field("Source", &ResearchItem::Source);                                                             \
    }                                                                                                         \
    template <>                                                                                               \
    const Sys::TypeInfo& ResearchItem<T>::SysStaticType()                                                     \
    {                                                                                                         \
        return Sys::TemplateRegistration<ResearchItem>();                                                     \
    }
// The arguments are the raid-side types and need their full names, because a plain Card in this
// namespace means the village type. These specializations stand ahead of the tables that name them
// as bases, since C++ wants a member specialized before a use that would instantiate it. There is
// none for equipment, which shares the relic instance.
META_RESEARCH_ITEM(Raid::Resources::Card)
META_RESEARCH_ITEM(Raid::Resources::Potion)
META_RESEARCH_ITEM(Raid::Resources::Relic)
META_RESEARCH_ITEM(Raid::Resources::Building)
#undef META_RESEARCH_ITEM

#define META_ITEM_ENTRY(T)                                                                                    \
    template <>                                                                                               \
    void MetaItemEntry<T>::SysDescribe(Sys::TypeBuilder<MetaItemEntry>& t)                                   \
    {                                                                                                         \
        t.Generic<T>("Vorlenmark.Meta.Resources.MetaItemEntry`1").Module("Meta.Logic").Serializable();        \
        t.Field("Item", &MetaItemEntry::Item);                                                                \
        t.Field("Upgrade", &MetaItemEntry::Upgrade);                                                          \
    }                                                                                                         \
    template <>                                                                                               \
    const Sys::TypeInfo& MetaItemEntry<T>::SysStaticType()                                                    \
    {                                                                                                         \
        return Sys::TemplateRegistration<MetaItemEntry>();                                                    \
    }
META_ITEM_ENTRY(Card)
META_ITEM_ENTRY(Potion)
META_ITEM_ENTRY(Relic)
META_ITEM_ENTRY(Equipment)
#undef META_ITEM_ENTRY

SYS_DEFINE_TYPE_OF(EItem, "Vorlenmark.Meta.Resources.EItem")
{
    t.Member("None", EItem::None).Member("Card", EItem::Card).Member("Relic", EItem::Relic);
    t.Member("Potion", EItem::Potion).Member("Equipment", EItem::Equipment);
}

SYS_DEFINE_TYPE_OF(EBuilding, "Vorlenmark.Meta.Resources.EBuilding")
{
    // Quests use this enum too: a quest's Source is one of these buildings.
    t.Member("None", EBuilding::None).Member("TownHall", EBuilding::TownHall).Member("Forge", EBuilding::Forge);
    t.Member("Reserved0", EBuilding::Reserved0).Member("Laboratory", EBuilding::Laboratory);
    t.Member("MagicTower", EBuilding::MagicTower).Member("Merchant", EBuilding::Merchant);
    t.Member("DailyDungeon", EBuilding::DailyDungeon).Member("DragonHeart", EBuilding::DragonHeart);
    t.Member("PvpArena", EBuilding::PvpArena).Member("Customization", EBuilding::Customization);
}

} // namespace Meta::Resources

SYS_DEFINE_TYPE(Meta::Resources::Card, "Vorlenmark.Meta.Resources.Card")
{
    // Cards add no fields of their own. Item and Source come from the ResearchItem layer,
    // UpgradeConfig and UnlockInfo from ResearchItemBase.
    t.Module("Meta.Logic").Base<ResearchItem<Raid::Resources::Card>>();
}

SYS_DEFINE_TYPE(Meta::Resources::Potion, "Vorlenmark.Meta.Resources.Potion")
{
    t.Module("Meta.Logic").Base<ResearchItem<Raid::Resources::Potion>>();
    t.Field("LaboratoryLevel", &Potion::LaboratoryLevel);
}

SYS_DEFINE_TYPE(Meta::Resources::Relic, "Vorlenmark.Meta.Resources.Relic")
{
    t.Module("Meta.Logic").Base<ResearchItem<Raid::Resources::Relic>>();
    // A relic can point to another relic, so relics can form a chain; this table sets no limit on
    // its length and does not check for loops.
    t.Field("PreviousRelic", &Relic::PreviousRelic);
}

SYS_DEFINE_TYPE(Meta::Resources::Equipment, "Vorlenmark.Meta.Resources.Equipment")
{
    // Equipment has the same base as Relic, because its raid item is a relic as well. Code holding
    // a ResearchItem of a raid relic may therefore have either one and must look at the concrete
    // type to tell them apart.
    t.Module("Meta.Logic").Base<ResearchItem<Raid::Resources::Relic>>();
    t.Field("EquipmentType", &Equipment::EquipmentType);
    t.Field("Asset", &Equipment::Asset).WithAttribute(Mask(ResourceAssetMask::MetaEquipment));
}

SYS_DEFINE_TYPE(Meta::Resources::Building, "Vorlenmark.Meta.Resources.Building")
{
    // PvpArena names this type as its base, so a field added here shows up in the arena's data
    // too.
    t.Module("Meta.Logic").Base<ResearchItem<Raid::Resources::Building>>();
    t.Field("Asset", &Building::Asset).WithAttribute(Mask(ResourceAssetMask::MetaBuilding));
}


SYS_DEFINE_TYPE(Meta::Resources::Hero, "Vorlenmark.Meta.Resources.Hero")
{
    // Heroes derive straight from Resource and not from ResearchItemBase, so they have no upgrade
    // configuration or unlock information from that side.
    t.Module("Meta.Logic").Base<Resource>();
    t.Field("Proto", &Hero::Proto);
}

SYS_DEFINE_TYPE(Meta::Resources::VillageSkinCustomizationItemData,
                "Vorlenmark.Meta.Resources.VillageSkinCustomizationItemData")
{
    t.Module("Meta.Logic").Base<Common::Resources::CustomizationItemData>();
    // The prefab carries the OnDemand mask, where the equipment and building assets above carry a
    // mask for their own kind.
    t.Field("PrefabAsset", &VillageSkinCustomizationItemData::PrefabAsset).WithAttribute(Mask(ResourceAssetMask::OnDemand));
}

SYS_DEFINE_TYPE(Meta::Conversions, "Vorlenmark.Meta.Conversions")
{
    t.Module("Meta.Logic").Serializable();
    // The two marks record that the field is private and still takes part in serialization;
    // GoldForMaxLevel needs neither. The registered name keeps the leading underscore, so it has
    // to match the data exactly.
    t.Field("_tokensByRarity", &Meta::Conversions::_tokensByRarity).NonPublic().SerializeField();
    t.Field("GoldForMaxLevel", &Meta::Conversions::GoldForMaxLevel);
}

SYS_DEFINE_TYPE(Meta::Conversions::TokensByRarity, "Vorlenmark.Meta.Conversions+TokensByRarity")
{
    // The declaring type goes with the "+" in the registered name, which is how .NET writes a
    // nested type.
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::Conversions>();
    t.Field("Rarity", &Meta::Conversions::TokensByRarity::Rarity);
    t.Field("Tokens", &Meta::Conversions::TokensByRarity::Tokens);
}

namespace Meta::Resources {

// Upgrade levels count from 1 while the array counts from 0. With a maximum of 3, level 1 reads
// entry 0 and level 3 reads entry 2; levels 0 and 4 give null. The range check is the only guard
// on the index, so UpgradeMax must never exceed the length of Upgrades.
std::shared_ptr<Common::Resources::UpgradeInfo> UpgradeConfig::GetNextUpgradeInfo(std::int32_t upgrade) const
{
    if (upgrade < 1 || upgrade > UpgradeMax())
        return nullptr;
    return Upgrades[static_cast<std::size_t>(upgrade - 1)];
}

// An item without a configuration reports 0, the same as one whose configuration has no upgrades,
// so callers cannot tell the two apart by this number.
std::int32_t ResearchItemBase::MaxUpgrade() const noexcept
{
    return UpgradeConfig ? UpgradeConfig->UpgradeMax() : 0;
}

std::shared_ptr<Common::Resources::UpgradeInfo> ResearchItemBase::GetNextUpgradeInfo(std::int32_t upgrade) const
{
    // Inside this class UpgradeConfig means the field, which hides the type of the same name. A
    // null result can mean either no configuration or a level outside its range.
    return UpgradeConfig ? UpgradeConfig->GetNextUpgradeInfo(upgrade) : nullptr;
}

} // namespace Meta::Resources
