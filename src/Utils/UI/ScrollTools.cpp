/*
 * Scrolls a child to the middle of a view, and shows a long grid through a small moving window of
 * item views. The scroll helper measures everything in the view's local space, then turns a
 * distance into a share of the scroll range. The list works from LateUpdate: Calc sizes the
 * content for all items once, and Refresh turns the scroll position into a first index, destroys
 * the views that left the window and has the factory make the missing ones. Setup must supply the
 * factory and a positive count before any view appears.
 */
#include "Utils/UI/ScrollTools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Layout.h"
#include "Engine/UI/ScrollRect.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Utils::UI {

// ---- UIScrollHelper ----

UIScrollHelper::Bounds UIScrollHelper::TransformBoundsTo(const Engine::RectTransform* source,
                                                        const Engine::Transform& target)
{
    if (!source)
        return {};
    // Starting from the opposite extremes lets the first corner replace both values. All four
    // corners are compared, since under rotation any of them can be the outermost.
    Sys::Vector3 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                     std::numeric_limits<float>::max()};
    Sys::Vector3 high = low * -1.0f;
    for (const Sys::Vector3& corner : source->GetWorldCorners()) {
        const Sys::Vector3 p = target.InverseTransformPoint(corner);
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    return {(low + high) * 0.5f, (high - low) * 0.5f};
}

float UIScrollHelper::NormalizeScrollDistance(const Engine::ScrollRect& scroll, int axis, float distance)
{
    const Engine::RectTransform* view = scroll.viewRect();
    if (!view)
        return 0.0f;
    const Sys::Vector3 content = TransformBoundsTo(scroll.content(), *view).size();
    const Sys::Rect viewRect = view->rect();
    // Only the part of the content that does not fit can be scrolled. Content 1000 high in a view
    // 400 high hides 600, so a distance of 150 gives 0.25.
    const float hidden = axis == 0   ? content.x - viewRect.width
                         : axis == 1 ? content.y - viewRect.height
                                     : content.z;
    return hidden > 0.0f ? distance / hidden : 0.0f;
}

void UIScrollHelper::ScrollToCenter(Engine::ScrollRect& scroll, const Engine::RectTransform& target, Axis axis)
{
    const Engine::RectTransform* view = scroll.viewRect();
    if (!view)
        return;
    const Bounds bounds = TransformBoundsTo(&target, *view);
    const Sys::Vector2 viewCenter = view->rect().center();
    if (axis == Axis::Vertical) {
        // A target below the view's centre gives a positive offset, and subtracting it lowers the
        // position towards 0, the bottom. With 600 hidden, a target 150 below the centre lowers it
        // by 0.25. The clamp stops targets near an end from scrolling past it.
        const float offset = viewCenter.y - bounds.center.y;
        scroll.SetVerticalNormalizedPosition(
            std::clamp(scroll.verticalNormalizedPosition() - NormalizeScrollDistance(scroll, 1, offset), 0.0f, 1.0f));
    } else {
        const float offset = viewCenter.x - bounds.center.x;
        scroll.SetHorizontalNormalizedPosition(std::clamp(
            scroll.horizontalNormalizedPosition() - NormalizeScrollDistance(scroll, 0, offset), 0.0f, 1.0f));
    }
}

// ---- SmartScrollList ----

void SmartScrollList::Awake()
{
    // Each lookup depends on the one before. If one fails, the rest stay null, and Calc and
    // Refresh return early.
    _scrollRect = GetComponent<Engine::ScrollRect>();
    _content = _scrollRect ? _scrollRect->content() : nullptr;
    _gridLayout = _content ? _content->sceneObject()->GetComponent<Engine::GridLayoutGroup>() : nullptr;
}

// Only stores the values. Once a Calc has run, a new count reaches the content's height through
// another call to Calc.
void SmartScrollList::Setup(CreateFunc createFunc, std::int32_t itemsCount)
{
    _createFunc = std::move(createFunc);
    _itemsCount = itemsCount;
}

void SmartScrollList::Calc()
{
    // Returning before the flag is set makes Refresh try again on the next frame.
    if (!_content || !_gridLayout)
        return;
    const Engine::RectOffset padding = _gridLayout->padding();
    const Sys::Vector2 cell = _gridLayout->cellSize();
    const Sys::Vector2 spacing = _gridLayout->spacing();
    // Refresh adds the skipped rows to this value when it sets the grid's top padding.
    _baseTopPadding = padding.top;
    const float usable = _content->rect().width - static_cast<float>(padding.left) -
                         static_cast<float>(padding.right) - spacing.x;
    const auto cellWidth = static_cast<std::int32_t>(cell.x);
    // A cell narrower than one unit, or a row narrower than a cell, still holds one column.
    _columnCounts = cellWidth >= 1 ? std::max(1, static_cast<std::int32_t>(usable) / cellWidth) : 1;
    // A partly filled last row counts as a whole one: 10 items in 3 columns give 3 + 1 = 4 rows.
    const std::int32_t rows = _itemsCount / _columnCounts + (_itemsCount % _columnCounts != 0 ? 1 : 0);
    const auto fRows = static_cast<float>(rows);
    const float height = spacing.y * (fRows - 1.0f) + cell.y * fRows + static_cast<float>(padding.bottom) +
                         static_cast<float>(padding.top);
    _content->SetSizeDelta({_content->sizeDelta().x, height});
    _calcFinished = true;
}

void SmartScrollList::LateUpdate()
{
    Refresh();
}

void SmartScrollList::Refresh()
{
    if (!_calcFinished)
        Calc();
    if (!_createFunc || _itemsCount <= 0 || !_scrollRect || !_gridLayout)
        return;
    const float value = _scrollRect->verticalNormalizedPosition();
    // The stored value starts at -1, outside the normal 0 to 1 range, so the first pass gets
    // through.
    if (std::fabs(value - _lastScrollbarValue) < 0.001f)
        return;
    _lastScrollbarValue = value;
    // Position 1 is the top, so 1 - value is the share scrolled past.
    const auto a = static_cast<std::int32_t>((1.0f - value) * static_cast<float>(_itemsCount));
    // A list that fits in one window keeps every item: the window stays at its start, so no item
    // is destroyed while it is visible.
    const bool fitsOneWindow = _itemsCount <= 3 * _columnCounts + 1;
    // Steps back to the start of the row and then one row more. With 100 items in 3 columns at
    // position 0.5, a is 50 and first is 50 - 3 - 2 = 45, so the window is 45 to 54.
    const std::int32_t first = fitsOneWindow ? 0 : std::max(0, a - _columnCounts - a % _columnCounts);
    if (first == _lastStartItemId)
        return;
    _lastStartItemId = first;
    const std::int32_t last = std::min(first + 3 * _columnCounts, _itemsCount - 1);

    const std::int32_t row = first / _columnCounts;
    const Sys::Vector2 cell = _gridLayout->cellSize();
    const Sys::Vector2 spacing = _gridLayout->spacing();
    Engine::RectOffset padding = _gridLayout->padding();
    // Rows above the window have no views, so top padding takes up their space.
    padding.top = row == 0 ? _baseTopPadding
                           : static_cast<std::int32_t>(spacing.y * static_cast<float>(row - 1) +
                                                       cell.y * static_cast<float>(row) +
                                                       static_cast<float>(_baseTopPadding));
    _gridLayout->SetPadding(padding);

    // Indices are collected first because erasing inside the loop over the map would invalidate
    // its iterator.
    _itemsForRemove.clear();
    for (const auto& [index, item] : _currentItems) {
        if (index < first || index > last)
            _itemsForRemove.push_back(index);
    }
    for (const std::int32_t index : _itemsForRemove) {
        if (Engine::SceneObject* item = _currentItems[index].get())
            Engine::Destroy(item);
        _currentItems.erase(index);
    }
    for (std::int32_t index = first; index <= last; ++index) {
        // The test is for the index, not for a living view, so a null from the factory is not
        // asked for again while its index stays in the window.
        if (!_currentItems.contains(index))
            _currentItems[index] = _createFunc(index);
    }
    for (const auto& [index, item] : _currentItems) {
        // Views made after scrolling up come later than the ones that were kept, so the order is
        // set again from the index.
        if (item)
            item->transform().SetSiblingIndex(index - first);
    }
}

// Returns a snapshot of non-owning pointers; an entry is null when its view is gone or was never
// made.
std::map<std::int32_t, Engine::SceneObject*> SmartScrollList::CurrentItems() const
{
    std::map<std::int32_t, Engine::SceneObject*> items;
    for (const auto& [index, item] : _currentItems)
        items[index] = item.get();
    return items;
}

} // namespace Utils::UI

SYS_DEFINE_TYPE(Utils::UI::SmartScrollList, "Utils.UI.SmartScrollList")
{
    t.Base<Engine::Component>().Module("Utils");
}
