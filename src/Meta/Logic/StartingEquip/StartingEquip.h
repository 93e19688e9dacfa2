#pragma once
// Starting equipment: the chosen set of items some live-ops raids start with instead of the usual
// deck. The profile object remembers the slots bought in its configuration (StartingEquipData.h)
// and the chosen items with their slots, and repairs both after a load. The modes own the objects
// and pair each with the configuration of the same name in their data.
// Registered "Vorlenmark.Meta.StartingEquip" (with "+EFlag").

#include <cstdint>
#include <memory>
#include <vector>

#include "Meta/Logic/Resources/StartingEquipData.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Collections/HashSet.h"
#include "Shared/Base/Sys/Core/FlagEnum.h"

namespace Raid::Resources {
class RarityItem;
}
namespace Meta::Resources {
class Hero;
}


namespace Meta {

class StartingEquip final : public Tidewell::WorldObject {
    SYS_OBJECT(StartingEquip)

public:
    using SlotType = Resources::StartingEquip::SlotType;
    using SlotMap = Resources::StartingEquip::SlotMap;
    using ItemPtr = std::shared_ptr<Raid::Resources::RarityItem>;

    enum class EFlag : std::uint8_t { None = 0, Upgrade0 = 1 };
    friend SYS_TYPE_OF(EFlag);

    explicit StartingEquip(Sys::Blank b) noexcept;
    explicit StartingEquip(Tidewell::IWorld& world);
    ~StartingEquip() override;

    EFlag Flags() const noexcept { return _flags; }
    const SlotMap& PurchasedSlots() const noexcept { return _purchasedSlots; }
    const std::vector<ItemPtr>& CurrentItems() const noexcept { return _currentItems; }
    // Empty when the slots are to be reassigned at the next check.
    const std::vector<std::int32_t>& CurrentSlots() const noexcept { return _currentSlots; }

    void ChangeCurrentItemsAmdSlots(std::vector<ItemPtr> items, std::vector<std::int32_t> slots);
    // The raid hero's starting cards in slots 0, 1, 2 ... (entry counts ignored).
    void SimplePrepare(const Resources::Hero& hero);
    // True when the index was not bought yet.
    bool BuySlot(SlotType slotType, std::int32_t slotIndex);
    // Buys up to `count` locked slots of the type, the highest indices first.
    void UnlockSlots(const Resources::StartingEquip& data, SlotType slotType, std::int32_t count);
    // Card, Potion; a relic: Enchantment when a dungeon buff, else Equipment when flagged so, else
    // Relic; anything else (or none) Unknown.
    static SlotType GetSlotType(const Raid::Resources::RarityItem* item) noexcept;
    // Every bought index of every type is among the configuration's locked slots of that type.
    bool MatchPurchasedSlots(const SlotMap& availableForPurchase) const;
    // The after-load repair: the one-time remapping of bought slots onto the configuration's
    // locked slots, the removal of banned items, and the reassignment of slots.
    void CheckItems(const Resources::StartingEquip& data, const Sys::HashSet<ItemPtr>* bannedItems);

private:
    EFlag _flags = EFlag::None;
    SlotMap _purchasedSlots;
    std::vector<ItemPtr> _currentItems;
    std::vector<std::int32_t> _currentSlots;
};

SYS_FLAG_ENUM(StartingEquip::EFlag);

} // namespace Meta
