/*
 * Keeps a building's level and, for research buildings, which items are unlocked and at what
 * upgrade. An item sits either in the unlocked dictionary with its upgrade or in the locked list,
 * and unlocking moves it from one to the other. The same state can also arrive keyed by raid
 * items; CheckItems turns it into the form keyed by meta items that the other methods read, so it
 * has to run before them on such data. Item lookups and progress reports go through a weakly held
 * accessor.
 */
#include "Meta/Logic/Root/Buildings.h"

#include <algorithm>

#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::Building, "Vorlenmark.Meta.Building")
{
    t.Module("Meta.Logic").Base<Common::WorldVariableHost>();
    t.Field("_upgrade", &Meta::Building::_upgrade).NonPublic().SerializeField();
    t.Field("_data", &Meta::Building::_data).NonPublic().SerializeField();
}

namespace Meta {

// Writes the type registration for one instance of the template. Both arguments go into the
// generic type, because two of the instances share the raid type Relic and differ only in the meta
// type.
#define META_RESEARCH_BUILDING(DR, DM)                                                                          \
    template <>                                                                                                 \
    void ResearchBuilding<DR, DM>::SysDescribe(Sys::TypeBuilder<ResearchBuilding>& t)                          \
    {                                                                                                           \
        t.Generic<DR, DM>("Vorlenmark.Meta.ResearchBuilding`2").Module("Meta.Logic").Base<Building>();          \
        t.Field("_unlocked", &ResearchBuilding::_unlocked).NonPublic().SerializeField();                        \
        t.Field("_locked", &ResearchBuilding::_locked).NonPublic().SerializeField();                            \
        t.Field("_maxDropPriority", &ResearchBuilding::_maxDropPriority).NonPublic().SerializeField();          \
        t.Field("_unlockedNew", &ResearchBuilding::_unlockedNew).NonPublic().SerializeField();                  \
        t.Field("_lockedNew", &ResearchBuilding::_lockedNew).NonPublic().SerializeField();                      \
        t.Field("_maxDropPriorityNew", &ResearchBuilding::_maxDropPriorityNew).NonPublic().SerializeField();    \
    }                                                                                                           \
    template <>                                                                                                 \
    const Sys::TypeInfo& ResearchBuilding<DR, DM>::SysStaticType()                                              \
    {                                                                                                           \
        return Sys::TemplateRegistration<ResearchBuilding>();                                                   \
    }
// These specializations must come before the first use that would instantiate them, so they stand
// ahead of the buildings that name them as their base. A new pair of types needs a line here and
// one in the instantiations at the end.
META_RESEARCH_BUILDING(Raid::Resources::Card, Resources::Card)
META_RESEARCH_BUILDING(Raid::Resources::Potion, Resources::Potion)
META_RESEARCH_BUILDING(Raid::Resources::Relic, Resources::Relic)
META_RESEARCH_BUILDING(Raid::Resources::Relic, Resources::Equipment)
#undef META_RESEARCH_BUILDING

} // namespace Meta

SYS_DEFINE_TYPE(Meta::MagicTower, "Vorlenmark.Meta.MagicTower")
{
    t.Module("Meta.Logic").Base<Meta::ResearchBuilding<Raid::Resources::Card, Meta::Resources::Card>>();
}
SYS_DEFINE_TYPE(Meta::Laboratory, "Vorlenmark.Meta.Laboratory")
{
    t.Module("Meta.Logic").Base<Meta::ResearchBuilding<Raid::Resources::Potion, Meta::Resources::Potion>>();
}
SYS_DEFINE_TYPE(Meta::Merchant, "Vorlenmark.Meta.Merchant")
{
    t.Module("Meta.Logic").Base<Meta::ResearchBuilding<Raid::Resources::Relic, Meta::Resources::Relic>>();
}
SYS_DEFINE_TYPE(Meta::Forge, "Vorlenmark.Meta.Forge")
{
    t.Module("Meta.Logic").Base<Meta::ResearchBuilding<Raid::Resources::Relic, Meta::Resources::Equipment>>();
}

namespace Meta {

Building::Building(Tidewell::IWorld& world, std::shared_ptr<Resources::Building> data)
    : WorldVariableHost(world), _data(std::move(data))
{
}

void Building::SetUpgrade(std::int32_t value)
{
    // A level without upgrade data is ignored and the old one stays; a building without data
    // therefore keeps its level.
    if (!GetUpgradeData(value))
        return;
    _upgrade = value;
    IsDirty(true);
}

std::shared_ptr<Common::Resources::UpgradeInfo> Building::GetUpgradeData(std::int32_t upgrade) const
{
    return _data ? _data->GetNextUpgradeInfo(upgrade) : nullptr;
}

bool Building::GetEmbeddedVariable(std::string_view name, Sys::Box& value) const
{
    // Only "level" is answered here; other names go on to the base class.
    if (name == "level") {
        value = Sys::Box::From(Level());
        return true;
    }
    return WorldVariableHost::GetEmbeddedVariable(name, value);
}

// Brings one item in line with the data. An item already unlocked stays so whatever isUnlocked
// says, and its upgrade is only ever lowered: with upgradeMax 5, a stored 7 becomes 5 and a stored
// 3 stays 3. An unknown item is filed as unlocked or locked, and a locked one moves over once
// isUnlocked is true.
template <class DR, class DM>
void ResearchBuilding<DR, DM>::EnsureItem(const std::shared_ptr<DM>& item, bool isUnlocked, std::int32_t upgradeInitial,
                                          std::int32_t upgradeMax)
{
    if (!item || !item->Item) {
        Core::Log::Error("null");
        return;
    }
    // Find gives a pointer to the stored value, so writing through it changes the dictionary in
    // place.
    if (auto* upgrade = _unlockedNew.Find(item)) {
        if (*upgrade > upgradeMax) {
            *upgrade = upgradeMax;
            IsDirty(true);
        }
        return;
    }
    if (isUnlocked) {
        _unlockedNew.Add(item, upgradeInitial);
        // Keeps the item out of both collections at once; otherwise AllItems would list it twice.
        std::erase(_lockedNew, item);
        IsDirty(true);
    } else if (std::find(_lockedNew.begin(), _lockedNew.end(), item) == _lockedNew.end()) {
        _lockedNew.push_back(item);
        IsDirty(true);
    }
}

template <class DR, class DM>
std::vector<std::shared_ptr<DM>> ResearchBuilding<DR, DM>::AllItems() const
{
    auto items = _unlockedNew.Keys().ToVector();
    items.insert(items.end(), _lockedNew.begin(), _lockedNew.end());
    return items;
}

template <class DR, class DM>
bool ResearchBuilding<DR, DM>::GetUpgrade(const std::shared_ptr<DM>& item, std::int32_t& upgrade) const
{
    if (const auto* found = _unlockedNew.Find(item)) {
        upgrade = *found;
        return true;
    }
    // An unlocked item may also be at 0, so only the return value tells it from a locked one.
    upgrade = 0;
    return false;
}

template <class DR, class DM>
bool ResearchBuilding<DR, DM>::IsItemHasNextUpgrade(const std::shared_ptr<DM>& item,
                                                    std::shared_ptr<Common::Resources::UpgradeInfo>& info,
                                                    std::int32_t& nextUpgrade) const
{
    info = nullptr;
    std::int32_t upgrade = 0;
    if (!GetUpgrade(item, upgrade)) {
        nextUpgrade = ItemLocked;
        return false;
    }
    // An upgrade entry with an empty item list counts as no next upgrade. For an item at 2 the
    // entry for 3 is asked for: if it is usable, nextUpgrade is 3, otherwise it stays 2, and for a
    // locked item it is ItemLocked.
    if (auto next = item->GetNextUpgradeInfo(upgrade + 1); next && !next->Items.empty()) {
        info = std::move(next);
        nextUpgrade = upgrade + 1;
        return true;
    }
    nextUpgrade = upgrade;
    return false;
}

template <class DR, class DM>
bool ResearchBuilding<DR, DM>::GetItemStatus(const std::shared_ptr<DM>& item,
                                             std::shared_ptr<Common::Resources::UpgradeInfo>& upgradeInfo,
                                             std::int32_t& currentUpgrade) const
{
    if (GetUpgrade(item, currentUpgrade)) {
        // The result says whether the item is unlocked, not whether it can be upgraded: at the
        // last upgrade this is true with whatever the data returns for the step after it.
        upgradeInfo = item->GetNextUpgradeInfo(currentUpgrade + 1);
        return true;
    }
    upgradeInfo = item ? item->UnlockInfo : nullptr;
    return false;
}

template <class DR, class DM>
bool ResearchBuilding<DR, DM>::UnlockItemNoCheck(const std::shared_ptr<DM>& item, std::int32_t initialUpgrade)
{
    // Set overwrites, so unlocking an item that is already unlocked resets its upgrade to
    // initialUpgrade. Conditions such as cost are left to the caller.
    _unlockedNew.Set(item, initialUpgrade);
    std::erase(_lockedNew, item);
    ReportProgress();
    IsDirty(true);
    return true;
}

template <class DR, class DM>
bool ResearchBuilding<DR, DM>::UpgradeItemNoCheck(const std::shared_ptr<DM>& item, std::int32_t& upgrade)
{
    auto* index = _unlockedNew.Find(item);
    if (!index) {
        upgrade = 0;
        return false;
    }
    // Raises the stored value through the pointer and returns the new one: 2 becomes 3 in both
    // places. No maximum is checked here.
    upgrade = ++*index;
    // An item enters the priority list once however often it is upgraded, and stays until
    // UpdateMaxDropPriority takes it out.
    if (std::find(_maxDropPriorityNew.begin(), _maxDropPriorityNew.end(), item) == _maxDropPriorityNew.end())
        _maxDropPriorityNew.push_back(item);
    ReportProgress();
    IsDirty(true);
    return true;
}

template <class DR, class DM>
bool ResearchBuilding<DR, DM>::UpgradeItemToNeedLevel(const std::shared_ptr<DM>& item, std::int32_t needUpgrade,
                                                      std::int32_t& prevUpgrade)
{
    auto* index = _unlockedNew.Find(item);
    // Filled in before the early return, so the caller gets it on failure too. An item at 2 with
    // needUpgrade 5 gives prevUpgrade 2 and ends at 5; one at 5 with needUpgrade 3 gives
    // prevUpgrade 5 and is left alone.
    prevUpgrade = index ? *index : 0;
    if (!index || *index >= needUpgrade)
        return false;
    *index = needUpgrade;
    ReportProgress();
    IsDirty(true);
    return true;
}

template <class DR, class DM>
void ResearchBuilding<DR, DM>::UpdateMaxDropPriority(const std::vector<std::shared_ptr<DM>>& droppedItems)
{
    for (const auto& item : droppedItems)
        std::erase(_maxDropPriorityNew, item);
    IsDirty(true);
}

template <class DR, class DM>
std::shared_ptr<DM> ResearchBuilding<DR, DM>::FindItem(const std::shared_ptr<DR>& raid) const
{
    const auto accessor = _accessor.lock();
    const auto data = accessor ? accessor->Data() : nullptr;
    // The cast picks the right kind of meta item: an entity found for the raid item that is not a
    // DM gives null, as does a missing accessor or missing data.
    return data ? std::dynamic_pointer_cast<DM>(data->FindEntity(raid)) : nullptr;
}

// The accessor must be set before this runs, because entries whose lookup gives null are not
// carried over and the source is emptied afterwards.
template <class DR, class DM>
void ResearchBuilding<DR, DM>::CheckItems()
{
    if (_unlocked.Count() > 0) {
        _unlockedNew.Clear();
        for (const auto& [raid, upgrade] : _unlocked)
            if (auto item = FindItem(raid))
                _unlockedNew.Set(item, upgrade);
        // Emptying the source makes the conversion happen once; a second call would otherwise
        // replace newer upgrades with these.
        _unlocked.Clear();
        IsDirty(true);
    }
    Convert(_locked, _lockedNew);
    Convert(_maxDropPriority, _maxDropPriorityNew);
    // Runs after the conversion so that converted entries are filtered as well. Only locked items
    // are dropped for being hidden; an unlocked one keeps its upgrade. IsAlive comes before State
    // is read, since the raid item may be gone.
    const auto hidden = std::erase_if(_lockedNew, [](const std::shared_ptr<DM>& item) {
        return item && Platform::Logic::Resources::IsAlive(item->Item) &&
               item->Item->State == Raid::Resources::EItemState::Hidden;
    });
    if (hidden > 0)
        IsDirty(true);
    ClearRemoved(_lockedNew);
    ClearRemoved(_maxDropPriorityNew);
}

template <class DR, class DM>
void ResearchBuilding<DR, DM>::Convert(std::vector<std::shared_ptr<DR>>& source, std::vector<std::shared_ptr<DM>>& target)
{
    // An empty source must leave the target alone, or each later call would wipe the list already
    // converted.
    if (source.empty())
        return;
    target.clear();
    for (const auto& raid : source)
        if (auto item = FindItem(raid))
            target.push_back(std::move(item));
    source.clear();
    IsDirty(true);
}

template <class DR, class DM>
void ResearchBuilding<DR, DM>::ClearRemoved(std::vector<std::shared_ptr<DM>>& items)
{
    // Goes from the back so that an erase does not shift entries still to be checked.
    for (auto i = items.size(); i-- > 0;)
        if (!Platform::Logic::Resources::IsAlive(items[i]))
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
}

template <class DR, class DM>
void ResearchBuilding<DR, DM>::ReportProgress() const
{
    // Called after the dictionary has changed, so the accessor sees the new upgrades; without an
    // accessor nothing is reported.
    if (const auto accessor = _accessor.lock())
        accessor->OnUpdateProgress();
}

// The member templates are defined in this source file, so other sources can link only against the
// instances listed here.
template class ResearchBuilding<Raid::Resources::Card, Resources::Card>;
template class ResearchBuilding<Raid::Resources::Potion, Resources::Potion>;
template class ResearchBuilding<Raid::Resources::Relic, Resources::Relic>;
template class ResearchBuilding<Raid::Resources::Relic, Resources::Equipment>;

} // namespace Meta
