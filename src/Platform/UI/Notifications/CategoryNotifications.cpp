/*
 * Keeps actual and viewed counts per item together with running sums, so the total difference is
 * known without walking the items. Setting a count and marking one item viewed both go through
 * SetCount, which updates the sums and the item first and calls listeners last. Marking the total
 * viewed changes the sums and items in one pass and reports only the total. Listeners receive
 * differences, not raw counts, and only when a difference has changed.
 */
#include "Platform/UI/Notifications/CategoryNotifications.h"

#include <utility>

namespace Platform::UI {

namespace {

// Counts wrap like the runtime's unchecked integers instead of overflowing.
std::int32_t Wrap(std::int64_t value) noexcept
{
    // Keeps the low 32 bits: 2147483647 + 1 comes out as -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

} // namespace

std::int32_t ItemInfo::Difference() const noexcept
{
    return Wrap(static_cast<std::int64_t>(Actual) - Viewed);
}

CategoryNotifications::CategoryNotifications(std::string name, ItemMap items)
    : _name(std::move(name)), _items(std::move(items))
{
    for (const auto& entry : _items) {
        _total.Actual = Wrap(static_cast<std::int64_t>(_total.Actual) + entry.Value.Actual);
        _total.Viewed = Wrap(static_cast<std::int64_t>(_total.Viewed) + entry.Value.Viewed);
    }
}

ICategoryNotifications::ListenerId CategoryNotifications::AddTotalChanged(TotalChangedCallback callback)
{
    return OnTotalChanged.AddListener(std::move(callback));
}

void CategoryNotifications::RemoveTotalChanged(ListenerId id)
{
    OnTotalChanged.RemoveListener(id);
}

ICategoryNotifications::ListenerId CategoryNotifications::AddItemChanged(ItemChangedCallback callback)
{
    return OnItemChanged.AddListener(std::move(callback));
}

void CategoryNotifications::RemoveItemChanged(ListenerId id)
{
    OnItemChanged.RemoveListener(id);
}

void CategoryNotifications::SetCountForItem(const Sys::Guid& item, std::int32_t value)
{
    // An unknown item reads as 0 and 0; SetCount needs the old values to correct the sums.
    const ItemInfo info = _items.GetValueOrDefault(item);
    SetCount(item, info, value, info.Viewed);
}

void CategoryNotifications::MarkItemViewed(const Sys::Guid& item)
{
    const ItemInfo info = _items.GetValueOrDefault(item);
    SetCount(item, info, info.Actual, info.Actual);
}

void CategoryNotifications::SetCount(const Sys::Guid& item, ItemInfo info, std::int32_t actual, std::int32_t viewed)
{
    const std::int32_t oldDifference = info.Difference();
    const std::int32_t oldTotal = _total.Difference();
    // Swaps the item's old share of the sums for the new one: with a total of 9 and 4 and an item
    // going from 5 and 2 to 7 and 2, the total becomes 11 and 4.
    _total.Actual = Wrap(static_cast<std::int64_t>(_total.Actual) - info.Actual + actual);
    _total.Viewed = Wrap(static_cast<std::int64_t>(_total.Viewed) - info.Viewed + viewed);
    const ItemInfo updated{actual, viewed};
    _items.Set(item, updated);
    // Callbacks come after the store, so a listener that reads Items or Total sees the new counts.
    if (updated.Difference() != oldDifference)
        OnItemChanged.Invoke(item, updated.Difference());
    if (_total.Difference() != oldTotal)
        OnTotalChanged.Invoke(_total.Difference());
}

void CategoryNotifications::MarkTotalViewed()
{
    const std::int32_t oldTotal = _total.Difference();
    _total.Viewed = _total.Actual;
    for (auto entry : _items)
        entry.Value.Viewed = entry.Value.Actual;
    if (_total.Difference() != oldTotal)
        OnTotalChanged.Invoke(_total.Difference());
}

void CategoryNotifications::ClearItems()
{
    _items.Clear();
}

void CategoryNotifications::RemoveItem(const Sys::Guid& item)
{
    _items.Remove(item);
}

} // namespace Platform::UI
