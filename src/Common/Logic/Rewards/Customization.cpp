/*
 * Turns cosmetic items into rewards, looks them up in the catalogue, and converts a chosen look to
 * and from its 16-bit numbers. FindGroup serves both the strict path, where GetItemsByType throws
 * on a missing type, and the lenient one, where parsing logs and moves on. Reading and writing a
 * short form share CustomizationTypeMask, while the look for a dummy spells out its thousands as
 * literals, so a change of the factor has to be made in both places. The blocks at the end
 * register the types and their fields by name.
 */
#include "Common/Logic/Rewards/Customization.h"

#include <string>

#include "Platform/Logic/Resources/ResourceAssetAttribute.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Common::Resources {

// In a const method weak_from_this yields a pointer to const, hence the const_pointer_cast before
// the item can be bound. Locking the weak pointer gives null where shared_from_this would throw.
std::vector<CurrencyReward> CustomizationItemData::FlatRewards() const
{
    CurrencyReward reward;
    // Null for an item not held by a shared owner (only the layer's own owners exist in practice).
    auto self = std::const_pointer_cast<CustomizationItemData>(weak_from_this().lock());
    reward.Item = CurrencyEntry(ECurrency::Customization, std::move(self));
    return {reward};
}

// The result points into Items, so it holds only while that array is left unchanged. If two groups
// carry the same type, the later one is never reached.
const CustomizationData::ItemsByType* CustomizationData::FindGroup(ECustomizationType type) const noexcept
{
    for (const ItemsByType& group : Items) {
        if (group.Type == type)
            return &group;
    }
    return nullptr;
}

const Sys::Array<std::shared_ptr<CustomizationItemData>>& CustomizationData::GetItemsByType(ECustomizationType type) const
{
    const ItemsByType* group = FindGroup(type);
    // Only a missing group throws; a group that exists but is empty is returned as it is.
    if (group == nullptr)
        throw Sys::InvalidOperationException("No customization items of type " + Sys::EnumToString(type));
    return group->Items;
}

std::shared_ptr<CustomizationItemData> CustomizationData::GetVillageSkinById(std::int32_t id) const
{
    for (const auto& item : GetItemsByType(ECustomizationType::VillageSkin)) {
        if (item && item->Id == id)
            return item;
    }
    return nullptr;
}

ECustomizationType CustomizationData::GetTypeByItemData(const CustomizationItemData* data) const
{
    // Compares addresses rather than ids, because ids repeat between types: avatar 3 and frame 3
    // both have Id 3.
    for (const ItemsByType& group : Items) {
        for (const auto& item : group.Items) {
            if (item.get() == data)
                return group.Type;
        }
    }
    return ECustomizationType::None;
}

CustomizationMap CustomizationData::ParseShortFormatCustomization(std::span<const std::uint16_t> shortFormat) const
{
    CustomizationMap result;
    for (const std::uint16_t value : shortFormat) {
        // Division gives the type and the remainder the id: 2007 becomes type 2 (Frame) and id 7.
        // The largest input, 65535, gives type 65, which still fits the enum's 8 bits, so the cast
        // cannot wrap round to a real type.
        const auto type = static_cast<ECustomizationType>(value / CustomizationTypeMask);
        const std::int32_t id = value % CustomizationTypeMask;
        const ItemsByType* group = FindGroup(type);
        // The empty group must be ruled out here, since Items[0] is read below as the fallback.
        if (group == nullptr || group->Items.Length() == 0) {
            Core::Log::Warning("Unknown customization (value=" + std::to_string(value) + ")");
            continue;
        }
        // The first number of a type wins, even if it only reached the fallback: with no avatar
        // 999, the input 1999, 1003 keeps the group's first avatar and drops 1003.
        if (result.ContainsKey(type)) {
            Core::Log::Warning("Repeated customization type (value=" + std::to_string(value) + ")");
            continue;
        }
        std::shared_ptr<CustomizationItemData> chosen = group->Items[0];
        for (const auto& item : group->Items) {
            if (item && item->Id == id) {
                chosen = item;
                break;
            }
        }
        result.Add(type, std::move(chosen));
    }
    return result;
}

std::vector<std::uint16_t> CustomizationData::PrepareShortFormatCustomization(const CustomizationMap& customization)
{
    std::vector<std::uint16_t> result;
    for (const auto& [type, item] : customization) {
        if (type == ECustomizationType::VillageSkin || !item)
            continue;
        // Title 12 becomes 12 + 3 × 1000 = 3012. An id of 1000 would spill into the next type:
        // avatar 1000 gives 2000, which reads back as frame 0.
        result.push_back(static_cast<std::uint16_t>(item->Id + static_cast<std::int32_t>(type) * CustomizationTypeMask));
    }
    return result;
}

std::vector<std::uint16_t> CustomizationData::RandomShortFormatForDummy(Sys::IRandom& random)
{
    using Platform::MathUtils::RandomExtensions;
    // Each draw takes from the same generator, so swapping these lines changes the look that a
    // given random sequence produces. The ids are not checked against the catalogue; parsing
    // replaces an unknown one with the group's first item.
    const auto avatar = RandomExtensions::Range(random, 0, 10);
    const auto frame = RandomExtensions::Range(random, 0, 10);
    const auto title = RandomExtensions::Range(random, 0, 10);
    return {static_cast<std::uint16_t>(1000 + avatar), static_cast<std::uint16_t>(2000 + frame),
            static_cast<std::uint16_t>(3000 + title)};
}

SYS_DEFINE_TYPE_OF(ECustomizationType, "Vorlenmark.Common.Resources.ECustomizationType")
{
    t.Module("Common.Logic");
    t.Member("None", ECustomizationType::None).Member("Avatar", ECustomizationType::Avatar);
    t.Member("Frame", ECustomizationType::Frame).Member("Title", ECustomizationType::Title);
    t.Member("VillageSkin", ECustomizationType::VillageSkin);
}

} // namespace Common::Resources

using Platform::Logic::Resources::ResourceAssetAttribute;
using Platform::Logic::Resources::ResourceAssetMask;

SYS_DEFINE_TYPE(Common::Resources::CustomizationItemData, "Vorlenmark.Common.Resources.CustomizationItemData")
{
    t.Module("Common.Logic").Base<BaseRewardData>();
    t.Field("Id", &CustomizationItemData::Id);
    t.Field("Rarity", &CustomizationItemData::Rarity);
    t.Field("Locked", &CustomizationItemData::Locked);
    t.Field("Compensation", &CustomizationItemData::Compensation);
    t.Field("Asset", &CustomizationItemData::Asset)
        .WithAttribute(std::make_shared<ResourceAssetAttribute>(ResourceAssetMask::OnDemand));
}

SYS_DEFINE_TYPE(Common::Resources::CustomizationData::ItemsByType,
               "Vorlenmark.Common.Resources.CustomizationData+ItemsByType")
{
    t.Module("Common.Logic").Serializable().DeclaringType<Common::Resources::CustomizationData>();
    t.Field("Type", &ItemsByType::Type);
    t.Field("Items", &ItemsByType::Items);
}

SYS_DEFINE_TYPE(Common::Resources::CustomizationData, "Vorlenmark.Common.Resources.CustomizationData")
{
    t.Module("Common.Logic").Base<Platform::Logic::Resources::Resource>();
    t.Field("Items", &CustomizationData::Items);
}
