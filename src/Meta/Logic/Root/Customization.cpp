/*
 * Keeps the selected item per customization type and the list of locked items won, and announces
 * changes to the world as events. Initialize has to supply the catalogue first, then Ensure fills
 * an empty selection, because selecting only replaces an entry that already exists. Unlocking and
 * selecting both check first, then store, mark the object dirty and send their event last.
 */
#include "Meta/Logic/Root/Customization.h"

#include <algorithm>

#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::CustomizationItemUnlockEvent, "Vorlenmark.Meta.CustomizationItemUnlockEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Data", &Meta::CustomizationItemUnlockEvent::Data);
}

SYS_DEFINE_TYPE(Meta::CustomizationItemChangedEvent, "Vorlenmark.Meta.CustomizationItemChangedEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Type", &Meta::CustomizationItemChangedEvent::Type);
    t.Field("Data", &Meta::CustomizationItemChangedEvent::Data);
}

SYS_DEFINE_TYPE(Meta::SelectCustomizationItemCommand, "Vorlenmark.Meta.SelectCustomizationItemCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Data", &Meta::SelectCustomizationItemCommand::Data);
}

SYS_DEFINE_TYPE(Meta::Customization, "Vorlenmark.Meta.Customization")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>();
    // Only the player's state is in the table. The catalogue pointer is not, so an object built
    // blank has none until Initialize is called.
    t.Field("_currentCustomization", &Meta::Customization::_currentCustomization).NonPublic().SerializeField();
    t.Field("_unlockedItems", &Meta::Customization::_unlockedItems).NonPublic().SerializeField();
}

namespace Meta {

using Common::Resources::CustomizationItemData;

Customization::Customization(Tidewell::IWorld& world, std::shared_ptr<Common::Resources::CustomizationData> data)
    : WorldObject(world)
{
    Initialize(std::move(data));
}

// Defaults are filled all at once or not at all: a single stored entry is enough to skip every
// group. No event is sent for them.
void Customization::Ensure()
{
    // An empty selection is one never made; won items are kept whatever the selection holds.
    if (_currentCustomization.Count() > 0 || !_customizationData)
        return;
    // The size test guards Items[0], and the key test lets the first of two groups with the same
    // type win.
    for (const auto& group : _customizationData->Items)
        if (group.Items.size() > 0 && !_currentCustomization.ContainsKey(group.Type))
            _currentCustomization.Add(group.Type, group.Items[0]);
    IsDirty(true);
}

// Matches by address, so another object with equal contents does not count as unlocked.
bool Customization::IsItemUnlocked(const CustomizationItemData* data) const
{
    return std::any_of(_unlockedItems.begin(), _unlockedItems.end(),
                       [data](const std::shared_ptr<CustomizationItemData>& item) { return item.get() == data; });
}

bool Customization::CheckRewardTaken(const CustomizationItemData& data) const
{
    return !data.Locked || IsItemUnlocked(&data);
}

bool Customization::UnlockItem(const std::shared_ptr<CustomizationItemData>& data,
                               const CompensationFunc& applyCompensationReward)
{
    // False has several meanings: no item, a free item, or one already won. Only the last can pay
    // compensation, so callers cannot read false as paid.
    if (!data || !data->Locked)
        return false;
    if (IsItemUnlocked(data.get())) {
        if (applyCompensationReward)
            applyCompensationReward(data->Compensation, data->Name() + "_Compensation");
        return false;
    }
    // Stored before sending, so whoever receives the event already finds the item among the
    // unlocked ones.
    _unlockedItems.push_back(data);
    IsDirty(true);
    auto evt = Sys::MakeShared<CustomizationItemUnlockEvent>();
    evt->Data = data;
    Send(evt);
    return true;
}

bool Customization::SelectCustomizationItem(const std::shared_ptr<CustomizationItemData>& data)
{
    const auto type = _customizationData && data ? _customizationData->GetTypeByItemData(data.get())
                                                 : Common::Resources::ECustomizationType::None;
    const auto* current = _currentCustomization.Find(type);
    // A null item or an absent catalogue gives type None and is meant to end here. The code below
    // dereferences data, so None must never be a key of the selection.
    if (!current) {
        Core::Log::Error("Customization item not in the catalogue (name='" + (data ? data->Name() : std::string()) + "')");
        return false;
    }
    // Choosing the current item again changes nothing and sends no event, and gives the same false
    // as an item not yet won.
    if (*current == data || !CheckRewardTaken(*data))
        return false;
    _currentCustomization.Set(type, data);
    IsDirty(true);
    auto evt = Sys::MakeShared<CustomizationItemChangedEvent>();
    evt->Type = type;
    evt->Data = data;
    Send(evt);
    return true;
}

std::vector<std::uint16_t> Customization::GetShortFormatCurrentCustomization() const
{
    return Common::Resources::CustomizationData::PrepareShortFormatCustomization(_currentCustomization);
}

void Customization::OnDebugUnlockAllItems()
{
    if (_customizationData)
        for (const auto& group : _customizationData->Items)
            for (const auto& item : group.Items)
                if (item && !CheckRewardTaken(*item))
                    _unlockedItems.push_back(item);
    IsDirty(true);
    Send(Sys::MakeShared<CustomizationItemUnlockEvent>());
}

// Without a world the event is dropped, while the change made before it stays.
void Customization::Send(std::shared_ptr<MetaEvent> evt) const
{
    if (auto* world = World())
        world->SendEvent(evt);
}

} // namespace Meta
