#pragma once
// The starting-equipment configuration of a live-ops mode: slot groups by kind, each slot free or
// to be bought, and the shop items that sell slots in bulk. Registered
// "Vorlenmark.Meta.Resources.StartingEquip" (with "+SlotType", "+SlotsParams", "+SlotParams").

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Common::Resources {
class PurchasableItemData;
}

namespace Meta::Resources {

class StartingEquip final : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(StartingEquip)

public:
    enum class SlotType : std::int32_t { Card = 0, Relic = 1, Potion = 2, Enchantment = 3, Equipment = 4, Unknown = 255 };
    friend SYS_TYPE_OF(SlotType);

    struct SlotParams {
        SYS_TYPE(SlotParams)

        // The slot must be bought.
        bool isLocked = false;
        // The shop item that buys this one slot.
        std::shared_ptr<Common::Resources::PurchasableItemData> price;
    };

    struct SlotsParams {
        SYS_TYPE(SlotsParams)

        SlotType Type = SlotType::Card;
        Sys::Array<SlotParams> Slots;
        // Shop items that sell slots of this group in bulk, through slot currencies.
        Sys::Array<std::shared_ptr<Common::Resources::PurchasableItemData>> BuyItems;
    };

    // Slot type -> slot indices.
    using SlotMap = Sys::Dictionary<SlotType, std::vector<std::int32_t>>;

    StartingEquip();
    explicit StartingEquip(Sys::Blank b);
    ~StartingEquip() override;

    // The first group of that type, or none.
    const SlotsParams* GetSlotsParams(SlotType slotType) const noexcept;
    const Sys::Array<SlotParams>* GetSlots(SlotType slotType) const noexcept;
    // The indices whose isLocked equals the argument, per type: groups in order, each group's
    // slots from the last index down to 0.
    SlotMap GetSlots(bool isLocked) const;

    Sys::Array<SlotsParams> Slots;
    // The raid it starts skips the hero's starting relics and potions.
    bool IgnoreHeroRelicAndPotions = false;
    // A slot may stay empty.
    bool CanUseEmptySlot = false;
};

} // namespace Meta::Resources
