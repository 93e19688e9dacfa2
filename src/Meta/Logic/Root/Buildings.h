#pragma once
// The village's buildings as profile objects. `Meta.Building` is a building with an upgrade index
// and its data; the four research buildings (`ResearchBuilding<DR, DM>`: the magic tower's cards,
// the laboratory's potions, the merchant's relics, the forge's equipment pieces) also keep which
// items the player has unlocked and at which upgrade index, which are known but still locked, and
// which upgraded items the next raids should drop first. The operations ending in NoCheck test
// nothing about prices, building levels or prerequisites: the root's item rules test first.
//
// The three lists of raid items (_unlocked, _locked, _maxDropPriority) are the profile's earlier
// form, moved into the current sets by CheckItems after a load. Registered "Vorlenmark.Meta.Building",
// "Vorlenmark.Meta.ResearchBuilding`2[DR,DM]", "Vorlenmark.Meta.MagicTower" and the others.

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Logic/Scripts/VariableHosts.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Meta {

class IMetaDataAccessor;

class Building : public Common::WorldVariableHost {
    SYS_OBJECT(Building)

public:
    explicit Building(Sys::Blank b) noexcept : WorldVariableHost(b), _upgrade(0) {}
    Building(Tidewell::IWorld& world, std::shared_ptr<Resources::Building> data);

    void Initialize(std::shared_ptr<Resources::Building> data) { _data = std::move(data); }

    std::int32_t Upgrade() const noexcept { return _upgrade; }
    // Stored only when the data prices that index (1 to the number of entries); otherwise ignored.
    void SetUpgrade(std::int32_t value);
    std::int32_t Level() const noexcept { return _upgrade + 1; }
    const std::shared_ptr<Resources::Building>& Data() const noexcept { return _data; }
    // The price of reaching that index; none for index 0 and past the last.
    std::shared_ptr<Common::Resources::UpgradeInfo> GetUpgradeData(std::int32_t upgrade) const;
    std::shared_ptr<Common::Resources::UpgradeInfo> GetNextUpgradeData() const { return GetUpgradeData(_upgrade + 1); }
    std::shared_ptr<Common::Resources::UpgradeInfo> GetCurrentUpgradeData() const { return GetUpgradeData(_upgrade); }
    bool IsUpgradable() const { return GetNextUpgradeData() != nullptr; }
    // "level": the level as an int32; other names as the variable host answers them.
    bool GetEmbeddedVariable(std::string_view name, Sys::Box& value) const override;

private:
    std::int32_t _upgrade = 0;
    std::shared_ptr<Resources::Building> _data;
};

template <class DR, class DM>
class ResearchBuilding : public Building {
    SYS_OBJECT(ResearchBuilding)

public:
    // The upgrade index reported for an item that is not unlocked.
    static constexpr std::int32_t ItemLocked = -1;

    explicit ResearchBuilding(Sys::Blank b) noexcept : Building(b) {}
    ResearchBuilding(Tidewell::IWorld& world, std::shared_ptr<Resources::Building> data,
                     std::weak_ptr<IMetaDataAccessor> accessor)
        : Building(world, data)
    {
        Initialize(std::move(accessor), std::move(data));
    }

    void Initialize(std::weak_ptr<IMetaDataAccessor> accessor, std::shared_ptr<Resources::Building> data)
    {
        Building::Initialize(std::move(data));
        _accessor = std::move(accessor);
    }

    // Makes a data item known: an item without a raid item logs "null"; an unlocked item above
    // upgradeMax comes down to it; otherwise an item becomes unlocked at upgradeInitial (when
    // isUnlocked) or locked when the building does not know it yet. Never locks an unlocked item.
    void EnsureItem(const std::shared_ptr<DM>& item, bool isUnlocked, std::int32_t upgradeInitial, std::int32_t upgradeMax);

    const Sys::Dictionary<std::shared_ptr<DM>, std::int32_t>& UnlockedItems() const noexcept { return _unlockedNew; }
    const std::vector<std::shared_ptr<DM>>& LockedItems() const noexcept { return _lockedNew; }
    // The unlocked items, then the locked ones.
    std::vector<std::shared_ptr<DM>> AllItems() const;
    const std::vector<std::shared_ptr<DM>>& MaxDropPriority() const noexcept { return _maxDropPriorityNew; }

    // True with the index when unlocked; false with 0 otherwise.
    bool GetUpgrade(const std::shared_ptr<DM>& item, std::int32_t& upgrade) const;
    // True with the next index and its price when the item is unlocked and has a priced next
    // upgrade; otherwise false with the current index (ItemLocked for a locked item) and no price.
    bool IsItemHasNextUpgrade(const std::shared_ptr<DM>& item, std::shared_ptr<Common::Resources::UpgradeInfo>& info,
                              std::int32_t& nextUpgrade) const;
    // Unlocked: true, the index and the next price (none at the last level). Otherwise false and
    // the unlock price.
    bool GetItemStatus(const std::shared_ptr<DM>& item, std::shared_ptr<Common::Resources::UpgradeInfo>& upgradeInfo,
                       std::int32_t& currentUpgrade) const;
    bool GetItemStatus(const std::shared_ptr<DM>& item, std::shared_ptr<Common::Resources::UpgradeInfo>& upgradeInfo) const
    {
        std::int32_t current = 0;
        return GetItemStatus(item, upgradeInfo, current);
    }
    bool IsItemUnlocked(const std::shared_ptr<DM>& item) const { return _unlockedNew.ContainsKey(item); }
    bool IsItemLocked(const std::shared_ptr<DM>& item) const { return !IsItemUnlocked(item); }

    // Sets the index (also of an unlocked item), reports progress; always true.
    bool UnlockItemNoCheck(const std::shared_ptr<DM>& item, std::int32_t initialUpgrade);
    // One index up and onto the drop-priority list; false for a locked item.
    bool UpgradeItemNoCheck(const std::shared_ptr<DM>& item, std::int32_t& upgrade);
    // Up to needUpgrade when unlocked below it; otherwise false with the current index (or 0).
    bool UpgradeItemToNeedLevel(const std::shared_ptr<DM>& item, std::int32_t needUpgrade, std::int32_t& prevUpgrade);
    // Takes the items that dropped in a raid off the drop-priority list.
    void UpdateMaxDropPriority(const std::vector<std::shared_ptr<DM>>& droppedItems);
    // Moves the earlier form into the current sets and drops locked items that are gone or Hidden.
    void CheckItems();

    // Removes the entries that are empty or whose asset was destroyed, last to first.
    static void ClearRemoved(std::vector<std::shared_ptr<DM>>& items);

private:
    void Convert(std::vector<std::shared_ptr<DR>>& source, std::vector<std::shared_ptr<DM>>& target);
    std::shared_ptr<DM> FindItem(const std::shared_ptr<DR>& raid) const;
    void ReportProgress() const;

    Sys::Dictionary<std::shared_ptr<DR>, std::int32_t> _unlocked;
    std::vector<std::shared_ptr<DR>> _locked;
    std::vector<std::shared_ptr<DR>> _maxDropPriority;
    Sys::Dictionary<std::shared_ptr<DM>, std::int32_t> _unlockedNew;
    std::vector<std::shared_ptr<DM>> _lockedNew;
    std::vector<std::shared_ptr<DM>> _maxDropPriorityNew;
    std::weak_ptr<IMetaDataAccessor> _accessor;
};

#define META_RESEARCH_BUILDING_TYPE(DR, DM)                                                                     \
    template <>                                                                                                 \
    const Sys::TypeInfo& ResearchBuilding<DR, DM>::SysStaticType();
META_RESEARCH_BUILDING_TYPE(Raid::Resources::Card, Resources::Card)
META_RESEARCH_BUILDING_TYPE(Raid::Resources::Potion, Resources::Potion)
META_RESEARCH_BUILDING_TYPE(Raid::Resources::Relic, Resources::Relic)
META_RESEARCH_BUILDING_TYPE(Raid::Resources::Relic, Resources::Equipment)
#undef META_RESEARCH_BUILDING_TYPE

// The members are defined in Buildings.cpp for these four instances only.

class MagicTower final : public ResearchBuilding<Raid::Resources::Card, Resources::Card> {
    SYS_OBJECT(MagicTower)

public:
    explicit MagicTower(Sys::Blank b) noexcept : ResearchBuilding(b) {}
    using ResearchBuilding::ResearchBuilding;
};

class Laboratory final : public ResearchBuilding<Raid::Resources::Potion, Resources::Potion> {
    SYS_OBJECT(Laboratory)

public:
    explicit Laboratory(Sys::Blank b) noexcept : ResearchBuilding(b) {}
    using ResearchBuilding::ResearchBuilding;
};

class Merchant final : public ResearchBuilding<Raid::Resources::Relic, Resources::Relic> {
    SYS_OBJECT(Merchant)

public:
    explicit Merchant(Sys::Blank b) noexcept : ResearchBuilding(b) {}
    using ResearchBuilding::ResearchBuilding;
};

class Forge final : public ResearchBuilding<Raid::Resources::Relic, Resources::Equipment> {
    SYS_OBJECT(Forge)

public:
    explicit Forge(Sys::Blank b) noexcept : ResearchBuilding(b) {}
    using ResearchBuilding::ResearchBuilding;
};

} // namespace Meta
