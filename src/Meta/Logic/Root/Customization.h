#pragma once
// The profile's look: one selected item per customization slot (avatar, frame, title, village
// skin) and the locked items won so far. Other players see the selection in its short numeric
// form. Registered "Vorlenmark.Meta.Customization" and its two events.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Rewards/Customization.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Platform/Tidewell/World/WorldObject.h"

namespace Meta {

class CustomizationItemUnlockEvent final : public MetaEvent {
    SYS_OBJECT(CustomizationItemUnlockEvent)

public:
    CustomizationItemUnlockEvent() = default;
    explicit CustomizationItemUnlockEvent(Sys::Blank b) noexcept : MetaEvent(b) {}

    // None after the debug unlock of everything.
    std::shared_ptr<Common::Resources::CustomizationItemData> Data;
};

class CustomizationItemChangedEvent final : public MetaEvent {
    SYS_OBJECT(CustomizationItemChangedEvent)

public:
    CustomizationItemChangedEvent() = default;
    explicit CustomizationItemChangedEvent(Sys::Blank b) noexcept
        : MetaEvent(b), Type(Common::Resources::ECustomizationType::None)
    {
    }

    Common::Resources::ECustomizationType Type = Common::Resources::ECustomizationType::None;
    std::shared_ptr<Common::Resources::CustomizationItemData> Data;
};

class SelectCustomizationItemCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(SelectCustomizationItemCommand)

public:
    SelectCustomizationItemCommand() = default;
    explicit SelectCustomizationItemCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
    explicit SelectCustomizationItemCommand(std::shared_ptr<Common::Resources::CustomizationItemData> data)
        : Data(std::move(data))
    {
    }

    std::shared_ptr<Common::Resources::CustomizationItemData> Data;
};

class Customization final : public Tidewell::WorldObject {
    SYS_OBJECT(Customization)

public:
    // Pays an item's compensation when it is won again: (compensation, location).
    using CompensationFunc =
        std::function<void(const std::shared_ptr<Common::Resources::CurrencyRewardData>&, const std::string&)>;

    explicit Customization(Sys::Blank b) noexcept : WorldObject(b) {}
    Customization(Tidewell::IWorld& world, std::shared_ptr<Common::Resources::CustomizationData> data);

    void Initialize(std::shared_ptr<Common::Resources::CustomizationData> data) { _customizationData = std::move(data); }
    // A profile without a selection selects the first item of every group.
    void Ensure();

    const Common::Resources::CustomizationMap& Current() const noexcept { return _currentCustomization; }
    const std::vector<std::shared_ptr<Common::Resources::CustomizationItemData>>& UnlockedItems() const noexcept
    {
        return _unlockedItems;
    }
    const std::shared_ptr<Common::Resources::CustomizationData>& CustomizationData() const noexcept
    {
        return _customizationData;
    }

    bool IsItemUnlocked(const Common::Resources::CustomizationItemData* data) const;
    // Owned: free, or locked and unlocked.
    bool CheckRewardTaken(const Common::Resources::CustomizationItemData& data) const;
    // True when a locked item was newly unlocked; one won again pays its compensation instead, at
    // the location "<item name>_Compensation".
    bool UnlockItem(const std::shared_ptr<Common::Resources::CustomizationItemData>& data,
                    const CompensationFunc& applyCompensationReward);
    // True when the selection changed. An item no group holds is refused with an Error.
    bool SelectCustomizationItem(const std::shared_ptr<Common::Resources::CustomizationItemData>& data);
    // Slot x 1000 + id per selected slot but the village skin, in the selection's order.
    std::vector<std::uint16_t> GetShortFormatCurrentCustomization() const;
    // Debug: every item not owned becomes unlocked.
    void OnDebugUnlockAllItems();

private:
    void Send(std::shared_ptr<MetaEvent> evt) const;

    Common::Resources::CustomizationMap _currentCustomization;
    std::vector<std::shared_ptr<Common::Resources::CustomizationItemData>> _unlockedItems;
    std::shared_ptr<Common::Resources::CustomizationData> _customizationData;
};

} // namespace Meta
