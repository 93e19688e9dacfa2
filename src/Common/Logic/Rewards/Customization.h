#pragma once
// The player's cosmetic customization: the catalogue of avatars, frames, titles and village skins,
// and the compact number form in which a profile's chosen look travels (one unsigned 16-bit number
// per item, type × 1000 + id). Registered under "Vorlenmark.Common.Resources".

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Common/Logic/Rewards/RewardData.h"
#include "Platform/Logic/Resources/AssetReference.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Sys {
class IRandom;
}

namespace Common::Resources {

enum class ECustomizationType : std::uint8_t { None = 0, Avatar = 1, Frame = 2, Title = 3, VillageSkin = 4 };
SYS_TYPE_OF(ECustomizationType);

// Its reward is bound to the item itself, so the item hands out shared references to itself.
class CustomizationItemData : public BaseRewardData, public std::enable_shared_from_this<CustomizationItemData> {
    SYS_OBJECT(CustomizationItemData)

public:
    CustomizationItemData() = default;
    explicit CustomizationItemData(Sys::Blank b) : BaseRewardData(b) {}

    // One customization reward bound to this item, without an amount text (so it counts once).
    std::vector<CurrencyReward> FlatRewards() const override;

    // The item's number within its type; below 1000 so that the short form stays unambiguous.
    std::int32_t Id = 0;
    ERarity Rarity{};
    bool Locked = false;
    // What the player gets instead when the item is already owned.
    std::shared_ptr<CurrencyRewardData> Compensation;
    std::shared_ptr<Platform::Logic::Resources::AssetReference> Asset;
};

// A profile's chosen look: one item per type, in the order the choices were made.
using CustomizationMap = Sys::Dictionary<ECustomizationType, std::shared_ptr<CustomizationItemData>>;

class CustomizationData : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(CustomizationData)

public:
    struct ItemsByType {
        SYS_TYPE(ItemsByType)

        ECustomizationType Type = ECustomizationType::None;
        Sys::Array<std::shared_ptr<CustomizationItemData>> Items;
    };

    static constexpr std::uint16_t CustomizationTypeMask = 1000;

    CustomizationData() = default;
    explicit CustomizationData(Sys::Blank b) : Resource(b) {}

    // The items of the first group of that type. The catalogue is trusted data: a type without a
    // group raises Sys::InvalidOperationException.
    const Sys::Array<std::shared_ptr<CustomizationItemData>>& GetItemsByType(ECustomizationType type) const;
    // The village skin with that id, or null; raises like GetItemsByType without a skin group.
    std::shared_ptr<CustomizationItemData> GetVillageSkinById(std::int32_t id) const;
    // The type of the first group that holds this very item; None when no group does.
    ECustomizationType GetTypeByItemData(const CustomizationItemData* data) const;

    // Reads a short form. Short forms arrive from other players' profiles and opponents, so a
    // number whose type was already read, whose type has no group or whose group is empty is
    // left out with a Warning instead of failing the whole look. An unknown id within a known type
    // reads as the group's first item.
    CustomizationMap ParseShortFormatCustomization(std::span<const std::uint16_t> shortFormat) const;
    // The short form of a look, in the map's order; village skins are not part of it, and null
    // items are left out.
    static std::vector<std::uint16_t> PrepareShortFormatCustomization(const CustomizationMap& customization);
    // A bot's look: an avatar, a frame and a title with ids 0 to 9, drawn in that order.
    static std::vector<std::uint16_t> RandomShortFormatForDummy(Sys::IRandom& random);

    Sys::Array<ItemsByType> Items;

private:
    const ItemsByType* FindGroup(ECustomizationType type) const noexcept;
};

} // namespace Common::Resources
