#pragma once
// Tools for long lists: centring a child of a scroll view, a virtual grid that keeps only about
// three rows of item views alive, and the list operations over scroll data records.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {
class GridLayoutGroup;
class RectTransform;
class ScrollRect;
class Transform;
} // namespace Engine

namespace Utils::UI {

class UIScrollHelper {
public:
    enum class Axis : std::uint8_t { Horizontal, Vertical };
    // Axis-aligned bounds: centre and half-size.
    struct Bounds {
        Sys::Vector3 center{};
        Sys::Vector3 extents{};
        Sys::Vector3 size() const noexcept { return extents * 2.0f; }
    };

    UIScrollHelper() = delete;

    static void ScrollToCenter(Engine::ScrollRect& scroll, const Engine::RectTransform& target, Axis axis);
    // The bounds of the source's four corners in the target's local space; empty without a source.
    static Bounds TransformBoundsTo(const Engine::RectTransform* source, const Engine::Transform& target);
    // `distance` as a share of the content's hidden length on the axis (0 horizontal, 1 vertical;
    // 2 the content's depth). Content no larger than the view hides nothing and gives 0.
    static float NormalizeScrollDistance(const Engine::ScrollRect& scroll, int axis, float distance);
};

// A vertical scroll view over a grid of item views of which only the rows around the visible one
// exist: three rows and one more item, made by the owner's factory and destroyed when they leave.
class SmartScrollList final : public Engine::Component {
    SYS_OBJECT(SmartScrollList)

public:
    // Makes the view of an item under ContentRoot().
    using CreateFunc = std::function<Engine::SceneObject*(std::int32_t index)>;

    SmartScrollList() = default;

    void Setup(CreateFunc createFunc, std::int32_t itemsCount);
    // The columns and the content's height; needed again after the count or width changes.
    void Calc();

    Engine::RectTransform* ContentRoot() const noexcept { return _content.get(); }
    std::int32_t ColumnCount() const noexcept { return _columnCounts; }
    // The item views alive, by index.
    std::map<std::int32_t, Engine::SceneObject*> CurrentItems() const;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Refresh();

    Engine::Ref<Engine::ScrollRect> _scrollRect;
    Engine::Ref<Engine::RectTransform> _content;
    Engine::Ref<Engine::GridLayoutGroup> _gridLayout;
    CreateFunc _createFunc;
    std::int32_t _itemsCount = 0;
    std::int32_t _columnCounts = 1;
    std::int32_t _baseTopPadding = 0;
    bool _calcFinished = false;
    float _lastScrollbarValue = -1.0f;
    std::int32_t _lastStartItemId = -1;
    std::map<std::int32_t, Engine::Ref<Engine::SceneObject>> _currentItems;
    std::vector<std::int32_t> _itemsForRemove;
};

// The list operations over scroll data records (anything with an `Id`), which panels use to find
// the record behind a grid cell.
template <class TData>
class ScrollDataContainer {
public:
    using List = std::vector<std::shared_ptr<TData>>;

    // The first record with the id, or null.
    std::shared_ptr<TData> GetDataById(const List& list, std::int32_t itemId) const
    {
        for (const auto& data : list) {
            if (data && data->Id == itemId)
                return data;
        }
        return nullptr;
    }
    static std::shared_ptr<TData> GetDataByIndex(const List& list, std::int32_t index)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size())
            return nullptr;
        return list[static_cast<std::size_t>(index)];
    }
    // An index outside 0..count is an ArgumentOutOfRangeException("index").
    void InsertData(List& list, std::int32_t index, std::shared_ptr<TData> data) const
    {
        if (index < 0 || static_cast<std::size_t>(index) > list.size())
            throw Sys::ArgumentOutOfRangeException("index", "Index " + std::to_string(index) + " is outside the list.");
        list.insert(list.begin() + index, std::move(data));
    }
    void RemoveData(List& list, std::int32_t index) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size())
            throw Sys::ArgumentOutOfRangeException("index", "Index " + std::to_string(index) + " is outside the list.");
        list.erase(list.begin() + index);
    }
};

} // namespace Utils::UI
