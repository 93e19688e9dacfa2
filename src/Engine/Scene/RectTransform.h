#pragma once
// A transform that is also a rectangle laid out in its parent's rectangle: two anchors (fractions
// of the parent's rectangle), a pivot (a fraction of its own), the anchored position (the pivot's
// offset from the anchor reference point) and the size delta (its size beyond the anchors'
// span). The rectangle and the local position follow from those and the parent's rectangle, so a
// child keeps its anchoring when the parent's size changes. A parent without a rectangle counts
// as a zero rectangle at its origin.

#include <array>

#include "Engine/Scene/Transform.h"
#include "Shared/Base/Sys/Math/Rect.h"

namespace Engine {

enum class RectAxis : std::uint8_t { Horizontal = 0, Vertical = 1 };
enum class RectEdge : std::uint8_t { Left, Right, Top, Bottom };

class RectTransform final : public Transform {
    SYS_OBJECT(RectTransform)

public:
    RectTransform() noexcept;
    ~RectTransform() override;

    const Sys::Vector2& anchorMin() const noexcept { return _anchorMin; }
    void SetAnchorMin(const Sys::Vector2& value);
    const Sys::Vector2& anchorMax() const noexcept { return _anchorMax; }
    void SetAnchorMax(const Sys::Vector2& value);
    const Sys::Vector2& pivot() const noexcept { return _pivot; }
    // Changing the pivot keeps the anchored position (so the rectangle moves).
    void SetPivot(const Sys::Vector2& value);
    const Sys::Vector2& anchoredPosition() const noexcept { return _anchoredPosition; }
    void SetAnchoredPosition(const Sys::Vector2& value);
    Sys::Vector3 anchoredPosition3D() const noexcept;
    void SetAnchoredPosition3D(const Sys::Vector3& value);
    const Sys::Vector2& sizeDelta() const noexcept { return _sizeDelta; }
    void SetSizeDelta(const Sys::Vector2& value);
    // The lower-left and upper-right corners' offsets from their anchors.
    Sys::Vector2 offsetMin() const noexcept;
    void SetOffsetMin(const Sys::Vector2& value);
    Sys::Vector2 offsetMax() const noexcept;
    void SetOffsetMax(const Sys::Vector2& value);

    // The rectangle in its own local space (relative to the pivot): x and y are its minimum.
    Sys::Rect rect() const noexcept;
    // Bottom-left, top-left, top-right, bottom-right, in local and in world space.
    std::array<Sys::Vector3, 4> GetLocalCorners() const noexcept;
    std::array<Sys::Vector3, 4> GetWorldCorners() const noexcept;
    void GetWorldCorners(Sys::Vector3 (&corners)[4]) const noexcept;

    // Sets the size along an axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Anchors to one edge of the parent and places the rectangle `inset` from it with `size`.
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    // The parent's rectangle (zero when the parent is not a rect transform or there is none).
    Sys::Rect parentRect() const noexcept;

protected:
    void OnCloneFrom(const Component& source, CloneContext& context) override;
    Sys::Vector2 DerivedLocalPosition() const noexcept override;
    void SetDerivedLocalPosition(const Sys::Vector2& value) noexcept override;

private:
    friend class SceneObject;
    friend class Transform;
    friend struct Detail::Hierarchy;
    // The point the anchored position is measured from, in the parent's space.
    Sys::Vector2 AnchorReference(const Sys::Rect& parent) const noexcept;
    // A change of size or anchoring: layouts that depend on it rebuild.
    void SizeChanged();

    Sys::Vector2 _anchorMin{0.5f, 0.5f};
    Sys::Vector2 _anchorMax{0.5f, 0.5f};
    Sys::Vector2 _anchoredPosition{0.0f, 0.0f};
    Sys::Vector2 _sizeDelta{100.0f, 100.0f};
    Sys::Vector2 _pivot{0.5f, 0.5f};
};

} // namespace Engine
