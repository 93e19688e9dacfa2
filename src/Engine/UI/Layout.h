#pragma once
// Automatic layout of UI elements. Layout elements report sizes (minimum, preferred, flexible) on
// each axis; layout controllers set sizes and positions: self controllers their own rect (a
// content size fitter), layout groups their children's. A layout is rebuilt in the canvas update
// of the frame in which something it depends on changed (children added, removed, moved or
// (de)activated, a size or a setting changed, the group's own rect resized), or at once with
// LayoutRebuilder::ForceRebuildLayoutImmediate. A rebuild of a subtree runs: the horizontal sizes
// of every element (children first), the horizontal placement by every controller (parents
// first, self controllers before groups), then the same for the vertical axis.
//
// A custom group derives from LayoutGroup and overrides the four passes (CircleLayoutGroup-style
// groups place children in SetLayoutHorizontal and do nothing in the others); rectChildren() are
// the children taking part, SetChildAlongAxis places one.

#include <cstdint>
#include <vector>

#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Math/Rect.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {

class RectTransform;

// Sizes reported by an element; a negative value is "not set".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    // Among several elements on one object, the highest priority that sets a value wins.
    virtual int layoutPriority() const = 0;
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// Controls its own rect (runs before the groups on the same object).
class ILayoutSelfController : public ILayoutController {};

// Controls its children's rects.
class ILayoutGroup : public ILayoutController {};

// An element that opts out of its parent's layout.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
SYS_TYPE_OF(TextAnchor);

struct RectOffset {
    SYS_TYPE(RectOffset)
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    std::int32_t horizontal() const noexcept { return left + right; }
    std::int32_t vertical() const noexcept { return top + bottom; }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

namespace LayoutUtility {
// The element sizes of a rect's object along an axis (0 horizontal, 1 vertical): the value of the
// highest-priority element that sets it (the largest among equals), 0 when none does; the
// preferred size is at least the minimum.
float GetMinSize(const RectTransform& rect, int axis);
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);
} // namespace LayoutUtility

namespace LayoutRebuilder {
// Rebuilds the layout that `rect` belongs to now (the topmost chain of layout groups above it).
void ForceRebuildLayoutImmediate(RectTransform& rect);
// Asks for that rebuild in this frame's canvas update.
void MarkLayoutForRebuild(RectTransform& rect);
} // namespace LayoutRebuilder

// Overrides the sizes of its object for the parent's layout, or takes it out of the layout.
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
    SYS_OBJECT(LayoutElement)

public:
    LayoutElement() noexcept;
    ~LayoutElement() override;

    bool ignoreLayout() const override { return _ignoreLayout; }
    void SetIgnoreLayout(bool value);
    float minWidth() const override { return _minWidth; }
    float preferredWidth() const override { return _preferredWidth; }
    float flexibleWidth() const override { return _flexibleWidth; }
    float minHeight() const override { return _minHeight; }
    float preferredHeight() const override { return _preferredHeight; }
    float flexibleHeight() const override { return _flexibleHeight; }
    int layoutPriority() const override { return _layoutPriority; }
    void SetMinWidth(float value);
    void SetPreferredWidth(float value);
    void SetFlexibleWidth(float value);
    void SetMinHeight(float value);
    void SetPreferredHeight(float value);
    void SetFlexibleHeight(float value);
    void SetLayoutPriority(int value);
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnCloneFrom(const Component& source, CloneContext& context) override;
    bool AffectsLayout() const noexcept override { return true; }

private:
    void Changed();
    bool _ignoreLayout = false;
    float _minWidth = -1.0f;
    float _preferredWidth = -1.0f;
    float _flexibleWidth = -1.0f;
    float _minHeight = -1.0f;
    float _preferredHeight = -1.0f;
    float _flexibleHeight = -1.0f;
    int _layoutPriority = 1;
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
    SYS_OBJECT(LayoutGroup)

public:
    ~LayoutGroup() override;

    const RectOffset& padding() const noexcept { return _padding; }
    void SetPadding(const RectOffset& padding);
    TextAnchor childAlignment() const noexcept { return _childAlignment; }
    void SetChildAlignment(TextAnchor alignment);

    // Gathers rectChildren(); derived groups call this first in their horizontal input pass.
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return _totalMin.x; }
    float preferredWidth() const override { return _totalPreferred.x; }
    float flexibleWidth() const override { return _totalFlexible.x; }
    float minHeight() const override { return _totalMin.y; }
    float preferredHeight() const override { return _totalPreferred.y; }
    float flexibleHeight() const override { return _totalFlexible.y; }
    int layoutPriority() const override { return 0; }
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}

    // Asks for a rebuild of this group's layout in this frame's canvas update.
    void SetDirty();

protected:
    LayoutGroup() noexcept;

    // The children taking part: active, with a rect transform, not ignoring layout.
    const std::vector<RectTransform*>& rectChildren() const noexcept { return _rectChildren; }
    RectTransform* rectTransformOfGroup() const noexcept;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetTotalMinSize(int axis) const;
    float GetTotalPreferredSize(int axis) const;
    float GetTotalFlexibleSize(int axis) const;
    // Where a block of `requiredSpaceWithoutPadding` starts on an axis, by the child alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // Anchors the child to the top left and places it `position` from that edge; with a size, also
    // sizes it.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position);
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
    // Sets a float setting and marks the layout dirty when it changed.
    template <class T>
    void SetProperty(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        SetDirty();
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformChildrenChanged() override;
    void OnCloneFrom(const Component& source, CloneContext& context) override;
    bool AffectsLayout() const noexcept override { return true; }

private:
    RectOffset _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    std::vector<RectTransform*> _rectChildren;
    Sys::Vector2 _totalMin{};
    Sys::Vector2 _totalPreferred{};
    Sys::Vector2 _totalFlexible{};
};

// Children in a row or a column.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    SYS_OBJECT(HorizontalOrVerticalLayoutGroup)

public:
    ~HorizontalOrVerticalLayoutGroup() override;

    float spacing() const noexcept { return _spacing; }
    void SetSpacing(float spacing) { SetProperty(_spacing, spacing); }
    bool childForceExpandWidth() const noexcept { return _childForceExpandWidth; }
    void SetChildForceExpandWidth(bool value) { SetProperty(_childForceExpandWidth, value); }
    bool childForceExpandHeight() const noexcept { return _childForceExpandHeight; }
    void SetChildForceExpandHeight(bool value) { SetProperty(_childForceExpandHeight, value); }
    bool childControlWidth() const noexcept { return _childControlWidth; }
    void SetChildControlWidth(bool value) { SetProperty(_childControlWidth, value); }
    bool childControlHeight() const noexcept { return _childControlHeight; }
    void SetChildControlHeight(bool value) { SetProperty(_childControlHeight, value); }
    bool reverseArrangement() const noexcept { return _reverseArrangement; }
    void SetReverseArrangement(bool value) { SetProperty(_reverseArrangement, value); }

protected:
    HorizontalOrVerticalLayoutGroup() noexcept;
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);
    void OnCloneFrom(const Component& source, CloneContext& context) override;

private:
    void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;

    float _spacing = 0.0f;
    bool _childForceExpandWidth = true;
    bool _childForceExpandHeight = true;
    bool _childControlWidth = true;
    bool _childControlHeight = true;
    bool _reverseArrangement = false;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
    SYS_OBJECT(HorizontalLayoutGroup)

public:
    HorizontalLayoutGroup() noexcept;
    ~HorizontalLayoutGroup() override;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
    SYS_OBJECT(VerticalLayoutGroup)

public:
    VerticalLayoutGroup() noexcept;
    ~VerticalLayoutGroup() override;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

// Children in cells of one size, row by row (or column by column) from a start corner.
class GridLayoutGroup final : public LayoutGroup {
    SYS_OBJECT(GridLayoutGroup)

public:
    enum class Corner : std::uint8_t { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis : std::uint8_t { Horizontal, Vertical };
    enum class Constraint : std::uint8_t { Flexible, FixedColumnCount, FixedRowCount };
    friend SYS_TYPE_OF(Corner);
    friend SYS_TYPE_OF(Axis);
    friend SYS_TYPE_OF(Constraint);

    GridLayoutGroup() noexcept;
    ~GridLayoutGroup() override;

    Corner startCorner() const noexcept { return _startCorner; }
    void SetStartCorner(Corner corner) { SetProperty(_startCorner, corner); }
    Axis startAxis() const noexcept { return _startAxis; }
    void SetStartAxis(Axis axis) { SetProperty(_startAxis, axis); }
    const Sys::Vector2& cellSize() const noexcept { return _cellSize; }
    void SetCellSize(const Sys::Vector2& size);
    const Sys::Vector2& spacing() const noexcept { return _spacing; }
    void SetSpacing(const Sys::Vector2& spacing);
    Constraint constraint() const noexcept { return _constraint; }
    void SetConstraint(Constraint constraint) { SetProperty(_constraint, constraint); }
    int constraintCount() const noexcept { return _constraintCount; }
    // At least 1.
    void SetConstraintCount(int count);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

protected:
    void OnCloneFrom(const Component& source, CloneContext& context) override;

private:
    void SetCellsAlongAxis(int axis);

    Corner _startCorner = Corner::UpperLeft;
    Axis _startAxis = Axis::Horizontal;
    Sys::Vector2 _cellSize{100.0f, 100.0f};
    Sys::Vector2 _spacing{0.0f, 0.0f};
    Constraint _constraint = Constraint::Flexible;
    int _constraintCount = 2;
};

// Sizes its own rect to the minimum or preferred size of its object's layout elements.
class ContentSizeFitter final : public Component, public ILayoutSelfController {
    SYS_OBJECT(ContentSizeFitter)

public:
    enum class FitMode : std::uint8_t { Unconstrained, MinSize, PreferredSize };
    friend SYS_TYPE_OF(FitMode);

    ContentSizeFitter() noexcept;
    ~ContentSizeFitter() override;

    FitMode horizontalFit() const noexcept { return _horizontalFit; }
    void SetHorizontalFit(FitMode mode);
    FitMode verticalFit() const noexcept { return _verticalFit; }
    void SetVerticalFit(FitMode mode);

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnCloneFrom(const Component& source, CloneContext& context) override;
    bool AffectsLayout() const noexcept override { return true; }

private:
    void Fit(int axis, FitMode mode);
    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;
};

namespace Detail {
// The layout pass over a subtree (see the top of this header).
void RebuildLayout(RectTransform& root);
} // namespace Detail

} // namespace Engine
