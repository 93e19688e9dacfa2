/*
 * Measures and arranges trees of rects, one axis after the other. A rebuild gathers sizes from the
 * children up and then sets rects from the parent down, first for the horizontal axis and then for
 * the vertical one. Groups keep the child list and totals of the measuring pass and read them in
 * the arranging pass, so the passes cannot be reordered or run alone. Property changes arrange
 * nothing themselves; they mark the rect for a later rebuild. Groups and fitters read sizes
 * through LayoutUtility, which settles what several components on one object answer.
 */
#include "Engine/UI/Layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Engine/Core/Debug.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneInternal.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/CanvasSystem.h"
#include "Shared/Base/Sys/Math/Mathf.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

using Sys::Vector2;

namespace {

// Templates take part whatever activeInHierarchy says, so their rects can be laid out too.
bool Counts(const SceneObject& object) { return object.isTemplate() || object.activeInHierarchy(); }

bool Usable(const Component& component)
{
    const SceneObject* owner = component.sceneObject();
    return owner && component.enabled() && Counts(*owner);
}

// The highest priority with a value wins, and among equal priorities the largest value. With 30
// and 50 at priority 1 and 90 at priority 0 the result is 50. The member pointer lets one search
// serve all six properties.
float GetLayoutProperty(const RectTransform& rect, float (ILayoutElement::*property)() const, float defaultValue)
{
    const SceneObject* object = rect.sceneObject();
    if (!object)
        return defaultValue;
    float value = defaultValue;
    int bestPriority = INT_MIN;
    for (const auto& component : object->components()) {
        const auto* element = dynamic_cast<const ILayoutElement*>(component.get());
        if (!element || !Usable(*component))
            continue;
        const int priority = element->layoutPriority();
        if (priority < bestPriority)
            continue;
        const float candidate = (element->*property)();
        // A negative answer means the component has no say. It is passed over before bestPriority
        // is raised, so a lower priority can still supply the value: -1 at priority 1 and 40 at
        // priority 0 give 40.
        if (candidate < 0.0f)
            continue;
        if (priority > bestPriority) {
            value = candidate;
            bestPriority = priority;
        } else if (candidate > value) {
            value = candidate;
        }
    }
    return value;
}

// An exception from one component is logged and goes no further, so the other components still get
// their turn and RebuildLayout still reaches EndRebuild.
template <class F>
void Guard(const char* what, F&& call)
{
    try {
        call();
    } catch (...) {
        Debug::LogException(std::current_exception(), what);
    }
}

// Children go first: a group adds up what its children answer, so their totals for this axis must
// already be up to date.
void InputPass(SceneObject& object, bool horizontal)
{
    if (!Counts(object))
        return;
    for (std::size_t i = 0; i < object.childCount(); ++i)
        InputPass(*object.child(i), horizontal);
    // The copy holds shared pointers, so a call that adds or removes components neither breaks the
    // loop nor destroys one that is still to be visited.
    const auto components = std::vector<std::shared_ptr<Component>>(object.components().begin(),
                                                                     object.components().end());
    for (const auto& component : components) {
        auto* element = dynamic_cast<ILayoutElement*>(component.get());
        // Checked at each turn, not when the list is copied, so a component disabled by an earlier
        // call is left out.
        if (!element || !Usable(*component))
            continue;
        Guard("layout input", [&] {
            horizontal ? element->CalculateLayoutInputHorizontal() : element->CalculateLayoutInputVertical();
        });
    }
}

// Runs the opposite way to InputPass: an object's own controllers come before its children,
// because a child can only arrange its content once its parent has given it a size.
void ControllerPass(SceneObject& object, bool horizontal)
{
    if (!Counts(object))
        return;
    // Copied for the same reason as in InputPass.
    const auto components = std::vector<std::shared_ptr<Component>>(object.components().begin(),
                                                                     object.components().end());
    // Self controllers size the rect before the groups arrange what is inside it.
    for (int round = 0; round < 2; ++round) {
        for (const auto& component : components) {
            auto* controller = dynamic_cast<ILayoutController*>(component.get());
            if (!controller || !Usable(*component))
                continue;
            const bool self = dynamic_cast<ILayoutSelfController*>(controller) != nullptr;
            // Round 0 lets only self controllers through, round 1 only the others, so each
            // controller runs once per axis.
            if (self != (round == 0))
                continue;
            Guard("layout", [&] { horizontal ? controller->SetLayoutHorizontal() : controller->SetLayoutVertical(); });
        }
    }
    for (std::size_t i = 0; i < object.childCount(); ++i)
        ControllerPass(*object.child(i), horizontal);
}

float Padding(const RectOffset& padding, int axis)
{
    return static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
}

} // namespace

// ---- utilities ----

namespace LayoutUtility {

// Gives 0 when no component on the rect has a value. Axis 0 is the width, axis 1 the height, as
// everywhere in the layout code.
float GetMinSize(const RectTransform& rect, int axis)
{
    return GetLayoutProperty(rect, axis == 0 ? &ILayoutElement::minWidth : &ILayoutElement::minHeight, 0.0f);
}

float GetPreferredSize(const RectTransform& rect, int axis)
{
    const float preferred =
        GetLayoutProperty(rect, axis == 0 ? &ILayoutElement::preferredWidth : &ILayoutElement::preferredHeight, 0.0f);
    // The preferred size never falls below the minimum: a minimum of 80 with a preferred size of
    // 50 gives 80.
    return std::max(GetMinSize(rect, axis), preferred);
}

// The result is a weight for sharing out spare space, not a length.
float GetFlexibleSize(const RectTransform& rect, int axis)
{
    return GetLayoutProperty(rect, axis == 0 ? &ILayoutElement::flexibleWidth : &ILayoutElement::flexibleHeight, 0.0f);
}

} // namespace LayoutUtility

namespace Detail {

// Width is settled completely before height is measured, because a height can depend on the final
// width: a flexible grid counts its rows from the columns that fit. Swapping the middle two passes
// would measure it against the old width.
void RebuildLayout(RectTransform& root)
{
    SceneObject* object = root.sceneObject();
    if (!object)
        return;
    CanvasSystem* system = CanvasSystem::Of(*object);
    // The system counts open rebuilds, so each begin needs its end. A template has no system and
    // is laid out without the bracket.
    if (system)
        system->BeginRebuild();
    InputPass(*object, true);
    ControllerPass(*object, true);
    InputPass(*object, false);
    ControllerPass(*object, false);
    if (system)
        system->EndRebuild();
}

} // namespace Detail

namespace LayoutRebuilder {

// Lays out the subtree of this rect at once; a layout above it is not touched.
void ForceRebuildLayoutImmediate(RectTransform& rect) { Detail::RebuildLayout(rect); }

void MarkLayoutForRebuild(RectTransform& rect) { Detail::Lifecycle::MarkLayoutDirty(rect); }

} // namespace LayoutRebuilder

// ---- layout element ----

LayoutElement::LayoutElement() noexcept = default;
LayoutElement::~LayoutElement() = default;

// Every setter ends here, as do enabling and disabling. Without a rect transform there is nothing
// to mark.
void LayoutElement::Changed()
{
    if (RectTransform* rect = rectTransform())
        LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

// Defines one setter for each size. The comparison keeps a repeated value from marking a rebuild,
// and the field is stored before the mark is made.
#define ENGINE_LAYOUT_SETTER(Name, field)                                                            \
    void LayoutElement::Name(float value)                                                            \
    {                                                                                                \
        if (field != value) {                                                                        \
            field = value;                                                                           \
            Changed();                                                                               \
        }                                                                                            \
    }
ENGINE_LAYOUT_SETTER(SetMinWidth, _minWidth)
ENGINE_LAYOUT_SETTER(SetPreferredWidth, _preferredWidth)
ENGINE_LAYOUT_SETTER(SetFlexibleWidth, _flexibleWidth)
ENGINE_LAYOUT_SETTER(SetMinHeight, _minHeight)
ENGINE_LAYOUT_SETTER(SetPreferredHeight, _preferredHeight)
ENGINE_LAYOUT_SETTER(SetFlexibleHeight, _flexibleHeight)
#undef ENGINE_LAYOUT_SETTER

void LayoutElement::SetIgnoreLayout(bool value)
{
    if (_ignoreLayout != value) {
        _ignoreLayout = value;
        Changed();
    }
}

void LayoutElement::SetLayoutPriority(int value)
{
    if (_layoutPriority != value) {
        _layoutPriority = value;
        Changed();
    }
}

// Usable skips disabled components, so switching the element on or off changes what the layout
// reads, just as a new value does.
void LayoutElement::OnEnable() { Changed(); }
void LayoutElement::OnDisable() { Changed(); }

// Fields are copied directly, not through the setters, so cloning by itself marks no rebuild;
// OnEnable does that.
void LayoutElement::OnCloneFrom(const Component& source, CloneContext&)
{
    const auto& other = static_cast<const LayoutElement&>(source);
    _ignoreLayout = other._ignoreLayout;
    _minWidth = other._minWidth;
    _preferredWidth = other._preferredWidth;
    _flexibleWidth = other._flexibleWidth;
    _minHeight = other._minHeight;
    _preferredHeight = other._preferredHeight;
    _flexibleHeight = other._flexibleHeight;
    _layoutPriority = other._layoutPriority;
}

// ---- layout group ----

LayoutGroup::LayoutGroup() noexcept { TrackRectDimensions(true); }
LayoutGroup::~LayoutGroup() = default;

RectTransform* LayoutGroup::rectTransformOfGroup() const noexcept { return rectTransform(); }

void LayoutGroup::SetDirty()
{
    if (RectTransform* rect = rectTransform())
        LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

void LayoutGroup::SetPadding(const RectOffset& padding) { SetProperty(_padding, padding); }
void LayoutGroup::SetChildAlignment(TextAnchor alignment) { SetProperty(_childAlignment, alignment); }

// Gathers the children that both axes work on, in sibling order. A derived group must call this
// before it measures the width; the vertical pass and both arranging passes reuse the list.
void LayoutGroup::CalculateLayoutInputHorizontal()
{
    // Cleared before the owner check, so that without an owner the group is left with no children
    // instead of old ones.
    _rectChildren.clear();
    const SceneObject* owner = sceneObject();
    if (!owner)
        return;
    for (std::size_t i = 0; i < owner->childCount(); ++i) {
        SceneObject* child = owner->child(i);
        RectTransform* rect = child->rectTransform();
        // Inactive children take no space and are not moved, except in a template, where they
        // count.
        if (!rect || !Counts(*child))
            continue;
        bool ignored = false;
        for (const auto& component : child->components()) {
            const auto* ignorer = dynamic_cast<const ILayoutIgnorer*>(component.get());
            // One enabled component that asks to be ignored is enough; priorities play no part
            // here. The child then keeps the rect it has.
            if (ignorer && component->enabled() && ignorer->ignoreLayout())
                ignored = true;
        }
        if (!ignored)
            _rectChildren.push_back(rect);
    }
}

// Kept per axis until the arranging pass reads them back.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis)
{
    _totalMin[axis] = totalMin;
    _totalPreferred[axis] = totalPreferred;
    _totalFlexible[axis] = totalFlexible;
}

float LayoutGroup::GetTotalMinSize(int axis) const { return _totalMin[axis]; }
float LayoutGroup::GetTotalPreferredSize(int axis) const { return _totalPreferred[axis]; }
float LayoutGroup::GetTotalFlexibleSize(int axis) const { return _totalFlexible[axis]; }

float LayoutGroup::GetAlignmentOnAxis(int axis) const
{
    const int alignment = static_cast<int>(_childAlignment);
    return axis == 0 ? static_cast<float>(alignment % 3) * 0.5f : static_cast<float>(alignment / 3) * 0.5f;
}

// Finds where content of the given size starts, counted from the left or top edge. With 200
// available, padding of 10 on each side and 100 required, the surplus is 80, so centred content
// starts at 10 + 40 = 50.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const
{
    const RectTransform* rect = rectTransform();
    const float available = rect ? rect->rect().size()[axis] : 0.0f;
    // Negative when the content is too large. It then sticks out according to the alignment: a
    // surplus of -40, centred, moves the start back by 20.
    const float surplus = available - (requiredSpaceWithoutPadding + Padding(_padding, axis));
    const float start = static_cast<float>(axis == 0 ? _padding.left : _padding.top);
    return start + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position)
{
    // The size is read before the other overload changes the anchors; for a stretched child it
    // would be different afterwards.
    SetChildAlongAxis(child, axis, position, child.rect().size()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size)
{
    // Anchored to the parent's left (x) or top (y) edge, so that position counts from there.
    Vector2 anchorMin = child.anchorMin();
    // Only this axis's part of each vector is replaced below, so the result of the other axis's
    // pass is kept.
    Vector2 anchorMax = child.anchorMax();
    anchorMin[axis] = axis == 0 ? 0.0f : 1.0f;
    anchorMax[axis] = anchorMin[axis];
    child.SetAnchorMin(anchorMin);
    child.SetAnchorMax(anchorMax);
    Vector2 sizeDelta = child.sizeDelta();
    // With both anchors at the same point, the size delta is the size itself.
    sizeDelta[axis] = size;
    child.SetSizeDelta(sizeDelta);
    Vector2 anchored = child.anchoredPosition();
    const float pivot = child.pivot()[axis];
    // The anchored position is that of the pivot, not of the edge. Position 20, size 100 and pivot
    // 0.5 give 70 on x. On y they give -70, because positions count downwards while y points up.
    anchored[axis] = axis == 0 ? position + size * pivot : -position - size * (1.0f - pivot);
    child.SetAnchoredPosition(anchored);
}

void LayoutGroup::OnEnable() { SetDirty(); }

void LayoutGroup::OnDisable()
{
    // The group's own size as an element changes for the layout above it.
    SetDirty();
}

// A new size can move the children even when none of them has changed.
void LayoutGroup::OnRectTransformDimensionsChange() { SetDirty(); }
void LayoutGroup::OnTransformChildrenChanged() { SetDirty(); }

// The child list and the totals are left out: they describe the source's children, and the next
// measuring pass fills them for the copy.
void LayoutGroup::OnCloneFrom(const Component& source, CloneContext&)
{
    const auto& other = static_cast<const LayoutGroup&>(source);
    _padding = other._padding;
    _childAlignment = other._childAlignment;
}

// ---- horizontal and vertical groups ----

HorizontalOrVerticalLayoutGroup::HorizontalOrVerticalLayoutGroup() noexcept = default;
HorizontalOrVerticalLayoutGroup::~HorizontalOrVerticalLayoutGroup() = default;

void HorizontalOrVerticalLayoutGroup::OnCloneFrom(const Component& source, CloneContext& context)
{
    // Without the base call the copy would lose its padding and alignment.
    LayoutGroup::OnCloneFrom(source, context);
    const auto& other = static_cast<const HorizontalOrVerticalLayoutGroup&>(source);
    _spacing = other._spacing;
    _childForceExpandWidth = other._childForceExpandWidth;
    _childForceExpandHeight = other._childForceExpandHeight;
    _childControlWidth = other._childControlWidth;
    _childControlHeight = other._childControlHeight;
    _reverseArrangement = other._reverseArrangement;
}

// Gives the three sizes a group works with for one child. A child the group does not control
// offers its current size as both minimum and preferred, so its cell cannot shrink below it.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, bool controlSize,
                                                     bool forceExpand, float& min, float& preferred,
                                                     float& flexible) const
{
    if (!controlSize) {
        min = child.rect().size()[axis];
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // A weight of at least 1 lets the cell take spare space even when the child asks for none. An
    // uncontrolled child is then only moved within the larger cell, not resized.
    if (forceExpand)
        flexible = std::max(flexible, 1.0f);
}

// Computes a group's own totals for one axis. Along the arrangement the children add up; across it
// the largest one decides.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical)
{
    const float padding = Padding(this->padding(), axis);
    const bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool forceExpand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    float totalMin = padding;
    float totalPreferred = padding;
    float totalFlexible = 0.0f;
    // True on the axis across the arrangement: the height for a horizontal group, the width for a
    // vertical one.
    const bool alongOtherAxis = isVertical != (axis == 1);
    const auto& children = rectChildren();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            // Padding is added to each child, as they lie side by side on this axis: padding 20
            // with children of 30 and 50 gives 70.
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + _spacing;
            totalPreferred += preferred + _spacing;
            totalFlexible += flexible;
        }
    }
    // The loop added one spacing per child, but there is one gap fewer. Preferred sizes 50 and 70
    // with spacing 10 and padding 20 give 20 + 60 + 80 - 10 = 150. An empty group added none, so
    // nothing is taken off.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    // SetChildrenAlongAxis divides by the difference of these two totals and needs it not to be
    // negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Arranges the children on one axis from the totals CalcAlongAxis stored for it in the same
// rebuild. Across the arrangement each child is placed on its own; along it a running position
// moves from cell to cell.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical)
{
    const RectTransform* own = rectTransform();
    if (!own)
        return;
    const float size = own->rect().size()[axis];
    const float padding = Padding(this->padding(), axis);
    const bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool forceExpand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    const auto& children = rectChildren();
    if (alongOtherAxis) {
        const float innerSize = size - padding;
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            // With size 200 and padding 20, the inner size is 180. A child with minimum 30 and
            // preferred size 100 gets 100, or the full 180 when it is flexible. A minimum above
            // the inner size is kept, and the child sticks out.
            const float required = Sys::Mathf::Clamp(innerSize, min, flexible > 0.0f ? size : preferred);
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                // The child keeps its size and is aligned within its cell: a child of 100 in a
                // cell of 180, centred, moves by 40.
                const float offsetInCell = (required - child->rect().size()[axis]) * alignment;
                SetChildAlongAxis(*child, axis, start + offsetInCell);
            }
        }
        return;
    }
    // Stays at the leading padding when there is no space to spare or when flexible children use
    // it up.
    float position = static_cast<float>(axis == 0 ? this->padding().left : this->padding().top);
    float flexibleMultiplier = 0.0f;
    const float totalMin = GetTotalMinSize(axis);
    const float totalPreferred = GetTotalPreferredSize(axis);
    const float totalFlexible = GetTotalFlexibleSize(axis);
    // Only space beyond the preferred total counts as spare; below that, the blend further down
    // decides the sizes.
    const float surplus = size - totalPreferred;
    if (surplus > 0.0f) {
        // With no flexible child the whole block is shifted by the alignment. The padding is taken
        // off because GetStartOffset adds it again. Otherwise the surplus is shared by weight: 90
        // over weights 1 and 2 is 30 per unit, so 30 and 60.
        if (totalFlexible == 0.0f)
            position = GetStartOffset(axis, totalPreferred - padding);
        else if (totalFlexible > 0.0f)
            flexibleMultiplier = surplus / totalFlexible;
    }
    // How far all children stand between their minimum and preferred size. Totals of 100 and 200
    // in a size of 150 give 0.5. Below the minimum total it stays 0 and the children overflow.
    float minMaxLerp = 0.0f;
    // Equal totals would divide by zero. Each child's minimum and preferred size are then equal as
    // well, so leaving the blend at 0 changes nothing.
    if (totalMin != totalPreferred)
        minMaxLerp = Sys::Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
    const std::size_t count = children.size();
    for (std::size_t k = 0; k < count; ++k) {
        // Reversing changes only the order in which children take their cells; positions still run
        // from the left or top.
        RectTransform* child = children[_reverseArrangement ? count - 1 - k : k];
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        // A minimum of 40 and a preferred size of 80 at blend 0.5 give 60. The flexible share is
        // added only when there was a surplus.
        const float childSize = Sys::Mathf::Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, position, childSize);
        } else {
            const float offsetInCell = (childSize - child->rect().size()[axis]) * alignment;
            SetChildAlongAxis(*child, axis, position + offsetInCell);
        }
        // Advances by the cell, not by the child's actual size, so an uncontrolled child smaller
        // than its cell does not pull the next one closer.
        position += childSize + _spacing;
    }
}

HorizontalLayoutGroup::HorizontalLayoutGroup() noexcept = default;
HorizontalLayoutGroup::~HorizontalLayoutGroup() = default;

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal()
{
    // The base call must come first, since CalcAlongAxis reads the list it gathers.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
// Works on the children gathered in the horizontal pass.
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

VerticalLayoutGroup::VerticalLayoutGroup() noexcept = default;
VerticalLayoutGroup::~VerticalLayoutGroup() = default;

void VerticalLayoutGroup::CalculateLayoutInputHorizontal()
{
    // The same order as in the horizontal group. Here the width comes from the widest child and
    // the height from the sum.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---- grid ----

GridLayoutGroup::GridLayoutGroup() noexcept = default;
GridLayoutGroup::~GridLayoutGroup() = default;

void GridLayoutGroup::SetCellSize(const Vector2& size)
{
    if (!_cellSize.Equals(size)) {
        _cellSize = size;
        SetDirty();
    }
}

void GridLayoutGroup::SetSpacing(const Vector2& spacing)
{
    if (!_spacing.Equals(spacing)) {
        _spacing = spacing;
        SetDirty();
    }
}

// At least 1, because the cell counts are found by dividing by it.
void GridLayoutGroup::SetConstraintCount(int count) { SetProperty(_constraintCount, std::max(1, count)); }

void GridLayoutGroup::OnCloneFrom(const Component& source, CloneContext& context)
{
    LayoutGroup::OnCloneFrom(source, context);
    const auto& other = static_cast<const GridLayoutGroup&>(source);
    _startCorner = other._startCorner;
    _startAxis = other._startAxis;
    _cellSize = other._cellSize;
    _spacing = other._spacing;
    _constraint = other._constraint;
    _constraintCount = other._constraintCount;
}

namespace {
// Rounds up, so 7 children at 3 per line need 3 lines. The small subtraction keeps float error
// from turning an exact 6 / 3 into 3. A tiny quotient, as with INT_MAX per line, gives 0, which
// SetCellsAlongAxis raises to 1.
int CeilCount(std::size_t count, int per)
{
    return static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(per) - 0.001f));
}
// Cells that fit, with one spacing added to the space because the last cell needs none after it. A
// width of 320 with padding 20, cells of 100 and spacing 10 gives 310 / 110, so 2. At least one
// cell is reported however small the space.
int FittingCells(float space, float padding, float cell, float spacing)
{
    // Cells that do not advance never fill the space, so INT_MAX stands for no limit; this also
    // avoids dividing by zero.
    if (cell + spacing <= 0.0f)
        return INT_MAX;
    return std::max(1, static_cast<int>(std::floor((space - padding + spacing + 0.001f) / (cell + spacing))));
}
} // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    const std::size_t count = rectChildren().size();
    int minColumns;
    int preferredColumns;
    switch (_constraint) {
    case Constraint::FixedColumnCount:
        minColumns = preferredColumns = _constraintCount;
        break;
    case Constraint::FixedRowCount:
        minColumns = preferredColumns = CeilCount(count, _constraintCount);
        break;
    // Without a constraint a single column is the least, and the preferred shape is close to a
    // square: 10 children give 4 columns.
    default:
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        break;
    }
    const float padding = static_cast<float>(this->padding().horizontal());
    // The last column has no spacing after it: 3 columns of 100 with spacing 10 and padding 20
    // give 20 + 330 - 10 = 340. A flexible total of -1 is the value that GetLayoutProperty treats
    // as no answer.
    SetLayoutInputForAxis(padding + (_cellSize.x + _spacing.x) * static_cast<float>(minColumns) - _spacing.x,
                          padding + (_cellSize.x + _spacing.x) * static_cast<float>(preferredColumns) - _spacing.x,
                          -1.0f, 0);
}

// The minimum and preferred heights are the same, since the number of rows follows from the
// children and the columns.
void GridLayoutGroup::CalculateLayoutInputVertical()
{
    const std::size_t count = rectChildren().size();
    int minRows;
    switch (_constraint) {
    case Constraint::FixedColumnCount:
        minRows = CeilCount(count, _constraintCount);
        break;
    case Constraint::FixedRowCount:
        minRows = _constraintCount;
        break;
    default: {
        const RectTransform* own = rectTransform();
        const float width = own ? own->rect().width : 0.0f;
        // The width is already the new one, because the horizontal arranging pass has run. At 320
        // wide with 2 columns, 5 children need 3 rows.
        const int columns =
            FittingCells(width, static_cast<float>(padding().horizontal()), _cellSize.x, _spacing.x);
        // Without a column limit everything fits in one row.
        minRows = columns == INT_MAX ? 1 : static_cast<int>(std::ceil(static_cast<double>(count) / columns));
        break;
    }
    }
    const float space = static_cast<float>(padding().vertical()) +
                        (_cellSize.y + _spacing.y) * static_cast<float>(minRows) - _spacing.y;
    SetLayoutInputForAxis(space, space, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

// Works out the whole grid in both passes but writes only the given axis.
void GridLayoutGroup::SetCellsAlongAxis(int axis)
{
    const auto& children = rectChildren();
    const std::size_t count = children.size();
    const RectTransform* own = rectTransform();
    // The clamps below need an upper bound of at least 1, so an empty grid must leave here.
    if (count == 0 || !own)
        return;
    const Sys::Rect rect = own->rect();
    int cellCountX = 1;
    int cellCountY = 1;
    const int n = static_cast<int>(count);
    switch (_constraint) {
    case Constraint::FixedColumnCount:
        cellCountX = _constraintCount;
        // Rounds up in whole numbers: 7 children in 3 columns make 2 full rows and a third with
        // one child. Up to 3 children stay in the single row set above.
        if (n > cellCountX)
            cellCountY = n / cellCountX + (n % cellCountX > 0 ? 1 : 0);
        break;
    case Constraint::FixedRowCount:
        cellCountY = _constraintCount;
        if (n > cellCountY)
            cellCountX = n / cellCountY + (n % cellCountY > 0 ? 1 : 0);
        break;
    default:
        cellCountX = FittingCells(rect.width, static_cast<float>(padding().horizontal()), _cellSize.x, _spacing.x);
        cellCountY = FittingCells(rect.height, static_cast<float>(padding().vertical()), _cellSize.y, _spacing.y);
        break;
    }
    // Relies on the order of the Corner values: odd ones are on the right, and 2 and up are at the
    // bottom.
    const int cornerX = static_cast<int>(_startCorner) % 2;
    const int cornerY = static_cast<int>(_startCorner) / 2;
    int cellsPerMainAxis;
    int actualX;
    int actualY;
    if (_startAxis == Axis::Horizontal) {
        // The number of cells filled before the next line starts.
        cellsPerMainAxis = cellCountX;
        // Counts only the columns in use, so the alignment works on what is filled: with room for
        // 5 columns and 3 children it is 3.
        actualX = std::clamp(cellCountX, 1, n);
        // The upper bound is raised to 1 because CeilCount can return 0, and std::clamp needs its
        // bounds in order.
        actualY = std::clamp(cellCountY, 1, CeilCount(count, cellsPerMainAxis) < 1 ? 1 : CeilCount(count, cellsPerMainAxis));
    } else {
        cellsPerMainAxis = cellCountY;
        // The mirror case: columns are filled first, so the children limit the rows and the number
        // of lines limits the columns.
        actualY = std::clamp(cellCountY, 1, n);
        actualX = std::clamp(cellCountX, 1, CeilCount(count, cellsPerMainAxis) < 1 ? 1 : CeilCount(count, cellsPerMainAxis));
    }
    // Leaves the padding out, as GetStartOffset expects. Three columns of 100 with spacing 10 need
    // 320.
    const Vector2 required(static_cast<float>(actualX) * _cellSize.x + static_cast<float>(actualX - 1) * _spacing.x,
                           static_cast<float>(actualY) * _cellSize.y + static_cast<float>(actualY - 1) * _spacing.y);
    const Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        int x = _startAxis == Axis::Horizontal ? i % cellsPerMainAxis : i / cellsPerMainAxis;
        int y = _startAxis == Axis::Horizontal ? i / cellsPerMainAxis : i % cellsPerMainAxis;
        // Mirrored within the used columns, not all that would fit, so the grid stays inside the
        // block that was aligned: of 3 columns, 0 becomes 2.
        if (cornerX == 1)
            x = actualX - 1 - x;
        if (cornerY == 1)
            y = actualY - 1 - y;
        RectTransform& child = *children[static_cast<std::size_t>(i)];
        // The child always gets the cell size; its own minimum and preferred sizes are not asked
        // for.
        if (axis == 0)
            SetChildAlongAxis(child, 0, start.x + (_cellSize.x + _spacing.x) * static_cast<float>(x), _cellSize.x);
        else
            SetChildAlongAxis(child, 1, start.y + (_cellSize.y + _spacing.y) * static_cast<float>(y), _cellSize.y);
    }
}

// ---- content size fitter ----

ContentSizeFitter::ContentSizeFitter() noexcept = default;
ContentSizeFitter::~ContentSizeFitter() = default;

void ContentSizeFitter::SetHorizontalFit(FitMode mode)
{
    if (_horizontalFit != mode) {
        _horizontalFit = mode;
        if (RectTransform* rect = rectTransform())
            LayoutRebuilder::MarkLayoutForRebuild(*rect);
    }
}

void ContentSizeFitter::SetVerticalFit(FitMode mode)
{
    if (_verticalFit != mode) {
        _verticalFit = mode;
        if (RectTransform* rect = rectTransform())
            LayoutRebuilder::MarkLayoutForRebuild(*rect);
    }
}

// Sizes the rect to what the components on the same object answer. Those answers come from the
// measuring pass for this axis, so this is meaningful only after it.
void ContentSizeFitter::Fit(int axis, FitMode mode)
{
    RectTransform* rect = rectTransform();
    // An unconstrained axis is left as it is, so something else can size it.
    if (!rect || mode == FitMode::Unconstrained)
        return;
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis)
                                                : LayoutUtility::GetPreferredSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(axis == 0 ? RectAxis::Horizontal : RectAxis::Vertical, size);
}

void ContentSizeFitter::SetLayoutHorizontal() { Fit(0, _horizontalFit); }
void ContentSizeFitter::SetLayoutVertical() { Fit(1, _verticalFit); }

void ContentSizeFitter::OnEnable()
{
    if (RectTransform* rect = rectTransform())
        LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

// Disabling marks the rect just as enabling does.
void ContentSizeFitter::OnDisable() { OnEnable(); }

void ContentSizeFitter::OnCloneFrom(const Component& source, CloneContext&)
{
    const auto& other = static_cast<const ContentSizeFitter&>(source);
    _horizontalFit = other._horizontalFit;
    _verticalFit = other._verticalFit;
}

// The registered names are strings of their own, so renaming an enumerator does not change them.
SYS_DEFINE_TYPE_OF(TextAnchor, "Engine.TextAnchor")
{
    using A = TextAnchor;
    t.Module("Engine");
    t.Member("UpperLeft", A::UpperLeft).Member("UpperCenter", A::UpperCenter).Member("UpperRight", A::UpperRight);
    t.Member("MiddleLeft", A::MiddleLeft).Member("MiddleCenter", A::MiddleCenter).Member("MiddleRight", A::MiddleRight);
    t.Member("LowerLeft", A::LowerLeft).Member("LowerCenter", A::LowerCenter).Member("LowerRight", A::LowerRight);
}
// The part before the plus sign repeats the type named in DeclaringType; the two have to stay in
// step.
SYS_DEFINE_TYPE_OF(GridLayoutGroup::Corner, "Engine.GridLayoutGroup+Corner")
{
    using C = GridLayoutGroup::Corner;
    t.DeclaringType<GridLayoutGroup>().Module("Engine");
    t.Member("UpperLeft", C::UpperLeft).Member("UpperRight", C::UpperRight);
    t.Member("LowerLeft", C::LowerLeft).Member("LowerRight", C::LowerRight);
}
SYS_DEFINE_TYPE_OF(GridLayoutGroup::Axis, "Engine.GridLayoutGroup+Axis")
{
    t.DeclaringType<GridLayoutGroup>().Module("Engine");
    t.Member("Horizontal", GridLayoutGroup::Axis::Horizontal).Member("Vertical", GridLayoutGroup::Axis::Vertical);
}
SYS_DEFINE_TYPE_OF(GridLayoutGroup::Constraint, "Engine.GridLayoutGroup+Constraint")
{
    using C = GridLayoutGroup::Constraint;
    t.DeclaringType<GridLayoutGroup>().Module("Engine");
    t.Member("Flexible", C::Flexible).Member("FixedColumnCount", C::FixedColumnCount);
    t.Member("FixedRowCount", C::FixedRowCount);
}
SYS_DEFINE_TYPE_OF(ContentSizeFitter::FitMode, "Engine.ContentSizeFitter+FitMode")
{
    using F = ContentSizeFitter::FitMode;
    t.DeclaringType<ContentSizeFitter>().Module("Engine");
    t.Member("Unconstrained", F::Unconstrained).Member("MinSize", F::MinSize).Member("PreferredSize", F::PreferredSize);
}

} // namespace Engine

// Registered as plain fields, so writing one runs no setter and marks no layout. A group takes new
// padding through SetPadding.
SYS_DEFINE_TYPE(Engine::RectOffset, "Engine.RectOffset")
{
    using O = Engine::RectOffset;
    t.Module("Engine");
    t.Field("left", &O::left);
    t.Field("right", &O::right);
    t.Field("top", &O::top);
    t.Field("bottom", &O::bottom);
}
// Uses the ordinary setters, so a value written through a property marks the layout like a direct
// call.
SYS_DEFINE_TYPE(Engine::LayoutElement, "Engine.LayoutElement")
{
    using E = Engine::LayoutElement;
    t.Base<Engine::Component>().Module("Engine");
    t.Property("ignoreLayout", &E::ignoreLayout).Setter(&E::SetIgnoreLayout);
    t.Property("minWidth", &E::minWidth).Setter(&E::SetMinWidth);
    t.Property("minHeight", &E::minHeight).Setter(&E::SetMinHeight);
    t.Property("preferredWidth", &E::preferredWidth).Setter(&E::SetPreferredWidth);
    t.Property("preferredHeight", &E::preferredHeight).Setter(&E::SetPreferredHeight);
    t.Property("flexibleWidth", &E::flexibleWidth).Setter(&E::SetFlexibleWidth);
    t.Property("flexibleHeight", &E::flexibleHeight).Setter(&E::SetFlexibleHeight);
    t.Property("layoutPriority", &E::layoutPriority).Setter(&E::SetLayoutPriority);
}
SYS_DEFINE_TYPE(Engine::LayoutGroup, "Engine.LayoutGroup")
{
    using G = Engine::LayoutGroup;
    t.Base<Engine::Component>().Module("Engine").Abstract();
    t.Property("padding", &G::padding).Setter(&G::SetPadding);
    t.Property("childAlignment", &G::childAlignment).Setter(&G::SetChildAlignment);
}
SYS_DEFINE_TYPE(Engine::HorizontalOrVerticalLayoutGroup, "Engine.HorizontalOrVerticalLayoutGroup")
{
    using G = Engine::HorizontalOrVerticalLayoutGroup;
    t.Base<Engine::LayoutGroup>().Module("Engine").Abstract();
    t.Property("spacing", &G::spacing).Setter(&G::SetSpacing);
    t.Property("childForceExpandWidth", &G::childForceExpandWidth).Setter(&G::SetChildForceExpandWidth);
    t.Property("childForceExpandHeight", &G::childForceExpandHeight).Setter(&G::SetChildForceExpandHeight);
    t.Property("childControlWidth", &G::childControlWidth).Setter(&G::SetChildControlWidth);
    t.Property("childControlHeight", &G::childControlHeight).Setter(&G::SetChildControlHeight);
    t.Property("reverseArrangement", &G::reverseArrangement).Setter(&G::SetReverseArrangement);
}
SYS_DEFINE_TYPE(Engine::HorizontalLayoutGroup, "Engine.HorizontalLayoutGroup")
{
    t.Base<Engine::HorizontalOrVerticalLayoutGroup>().Module("Engine");
}
SYS_DEFINE_TYPE(Engine::VerticalLayoutGroup, "Engine.VerticalLayoutGroup")
{
    t.Base<Engine::HorizontalOrVerticalLayoutGroup>().Module("Engine");
}
SYS_DEFINE_TYPE(Engine::GridLayoutGroup, "Engine.GridLayoutGroup")
{
    using G = Engine::GridLayoutGroup;
    t.Base<Engine::LayoutGroup>().Module("Engine");
    t.Property("startCorner", &G::startCorner).Setter(&G::SetStartCorner);
    t.Property("startAxis", &G::startAxis).Setter(&G::SetStartAxis);
    t.Property("cellSize", &G::cellSize).Setter(&G::SetCellSize);
    t.Property("spacing", &G::spacing).Setter(&G::SetSpacing);
    t.Property("constraint", &G::constraint).Setter(&G::SetConstraint);
    // Passes through the lower bound of the setter, so a written 0 is stored as 1.
    t.Property("constraintCount", &G::constraintCount).Setter(&G::SetConstraintCount);
}
SYS_DEFINE_TYPE(Engine::ContentSizeFitter, "Engine.ContentSizeFitter")
{
    using F = Engine::ContentSizeFitter;
    t.Base<Engine::Component>().Module("Engine");
    // As with the layout element, writing either fit here marks the rect when the value changes.
    t.Property("horizontalFit", &F::horizontalFit).Setter(&F::SetHorizontalFit);
    t.Property("verticalFit", &F::verticalFit).Setter(&F::SetVerticalFit);
}
