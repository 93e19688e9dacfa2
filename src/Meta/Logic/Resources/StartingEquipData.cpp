/*
 * Registers the starting-equipment types with the runtime type system and answers queries about
 * their slots. A query by type hands out pointers into the resource's own `Slots`, while a query
 * by lock state builds a new map of indices. Those indices count within their own group, so a
 * caller needs the slot type together with the index to reach a slot again.
 */
#include "Meta/Logic/Resources/StartingEquipData.h"

#include "Common/Logic/Rewards/ShopData.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

using DataStartingEquip = Meta::Resources::StartingEquip;

SYS_DEFINE_TYPE(Meta::Resources::StartingEquip, "Vorlenmark.Meta.Resources.StartingEquip")
{
    t.Module("Meta.Logic").Base<Platform::Logic::Resources::Resource>();
    t.Field("Slots", &DataStartingEquip::Slots);
    t.Field("IgnoreHeroRelicAndPotions", &DataStartingEquip::IgnoreHeroRelicAndPotions);
    t.Field("CanUseEmptySlot", &DataStartingEquip::CanUseEmptySlot);
}

SYS_DEFINE_TYPE(Meta::Resources::StartingEquip::SlotParams, "Vorlenmark.Meta.Resources.StartingEquip+SlotParams")
{
    t.Module("Meta.Logic").Serializable().DeclaringType<DataStartingEquip>();
    t.Field("isLocked", &DataStartingEquip::SlotParams::isLocked);
    t.Field("price", &DataStartingEquip::SlotParams::price);
}

SYS_DEFINE_TYPE(Meta::Resources::StartingEquip::SlotsParams, "Vorlenmark.Meta.Resources.StartingEquip+SlotsParams")
{
    t.Module("Meta.Logic").Serializable().DeclaringType<DataStartingEquip>();
    t.Field("Type", &DataStartingEquip::SlotsParams::Type);
    t.Field("Slots", &DataStartingEquip::SlotsParams::Slots);
    t.Field("BuyItems", &DataStartingEquip::SlotsParams::BuyItems);
}

namespace Meta::Resources {

SYS_DEFINE_TYPE_OF(StartingEquip::SlotType, "Vorlenmark.Meta.Resources.StartingEquip+SlotType")
{
    using S = StartingEquip::SlotType;
    t.DeclaringType<StartingEquip>();
    t.Member("Card", S::Card).Member("Relic", S::Relic).Member("Potion", S::Potion);
    t.Member("Enchantment", S::Enchantment).Member("Equipment", S::Equipment).Member("Unknown", S::Unknown);
}

StartingEquip::StartingEquip() = default;
StartingEquip::StartingEquip(Sys::Blank b) : Resource(b), IgnoreHeroRelicAndPotions(false), CanUseEmptySlot(false) {}
StartingEquip::~StartingEquip() = default;

// Scans in data order and stops at the first match, so a second group of the same type is not seen
// here, although `GetSlots(bool)` reads it. The pointer refers into `Slots` and holds only while
// that array is unchanged.
const StartingEquip::SlotsParams* StartingEquip::GetSlotsParams(SlotType slotType) const noexcept
{
    for (const auto& group : Slots)
        if (group.Type == slotType)
            return &group;
    return nullptr;
}

const Sys::Array<StartingEquip::SlotParams>* StartingEquip::GetSlots(SlotType slotType) const noexcept
{
    const auto* group = GetSlotsParams(slotType);
    return group ? &group->Slots : nullptr;
}

StartingEquip::SlotMap StartingEquip::GetSlots(bool isLocked) const
{
    SlotMap result;
    for (const auto& group : Slots) {
        auto* list = result.Find(group.Type);
        // The type gets its entry before any slot is tested, so a type without a matching slot is
        // still in the map, with an empty list. Groups that share a type append to one list.
        if (!list) {
            result.Add(group.Type, {});
            list = result.Find(group.Type);
        }
        // The test reads `i` before lowering it, so an empty group makes no turn. With slots free,
        // locked, locked, asking for locked ones gives 2, 1.
        for (auto i = static_cast<std::int32_t>(group.Slots.size()); i-- > 0;)
            if (group.Slots[static_cast<std::size_t>(i)].isLocked == isLocked)
                list->push_back(i);
    }
    return result;
}

} // namespace Meta::Resources
