#pragma once
// A transform that is also a rectangle laid out in its parent's rectangle: two anchors (fractions
// of the parent's rectangle), a pivot (a fraction of its own), the anchored position (the pivot's
// offset from the anchor reference point) and the size delta (its size beyond the anchors'
// span). The rectangle and the local position follow from those and the parent's rectangle, so a
// child keeps its anchoring when the parent's size changes. A parent without a rectangle counts
// as a zero rectangle at its origin.

#include <array>

#include "Engine/Scene/Transform.h"
#include "Shared/Base/Rt/Math/Rect.h"

namespace Engine {

enum class RectAxis : std::uint8_t { Horizontal = 0, Vertical = 1 };
enum class RectEdge : std::uint8_t { Left, Right, Top, Bottom };

class RectTransform final : public Transform {
    RT_OBJECT(RectTransform)

public:
    RectTransform() noexcept;
    ~RectTransform() override;

    const Rt::Vector2& anchorMin() const noexcept { return _anchorMin; }
    void SetAnchorMin(const Rt::Vector2& value);
    const Rt::Vector2& anchorMax() const noexcept { return _anchorMax; }
    void SetAnchorMax(const Rt::Vector2& value);
    const Rt::Vector2& pivot() const noexcept { return _pivot; }
    // Changing the pivot keeps the anchored position (so the rectangle moves).
    void SetPivot(const Rt::Vector2& value);
    const Rt::Vector2& anchoredPosition() const noexcept { return _anchoredPosition; }
    void SetAnchoredPosition(const Rt::Vector2& value);
    Rt::Vector3 anchoredPosition3D() const noexcept;
    void SetAnchoredPosition3D(const Rt::Vector3& value);
    const Rt::Vector2& sizeDelta() const noexcept { return _sizeDelta; }
    void SetSizeDelta(const Rt::Vector2& value);
    // The lower-left and upper-right corners' offsets from their anchors.
    Rt::Vector2 offsetMin() const noexcept;
    void SetOffsetMin(const Rt::Vector2& value);
    Rt::Vector2 offsetMax() const noexcept;
    void SetOffsetMax(const Rt::Vector2& value);

    // The rectangle in its own local space (relative to the pivot): x and y are its minimum.
    Rt::Rect rect() const noexcept;
    // Bottom-left, top-left, top-right, bottom-right, in local and in world space.
    std::array<Rt::Vector3, 4> GetLocalCorners() const noexcept;
    std::array<Rt::Vector3, 4> GetWorldCorners() const noexcept;
    void GetWorldCorners(Rt::Vector3 (&corners)[4]) const noexcept;

    // Sets the size along an axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Anchors to one edge of the parent and places the rectangle `inset` from it with `size`.
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    // The parent's rectangle (zero when the parent is not a rect transform or there is none).
    Rt::Rect parentRect() const noexcept;

protected:
    void OnCloneFrom(const Component& source, CloneContext& context) override;
    Rt::Vector2 DerivedLocalPosition() const noexcept override;
    void SetDerivedLocalPosition(const Rt::Vector2& value) noexcept override;

private:
    friend class SceneObject;
    friend class Transform;
    friend struct Detail::Hierarchy;
    // The point the anchored position is measured from, in the parent's space.
    Rt::Vector2 AnchorReference(const Rt::Rect& parent) const noexcept;
    // A change of size or anchoring: layouts that depend on it rebuild.
    void SizeChanged();

    Rt::Vector2 _anchorMin{0.5f, 0.5f};
    Rt::Vector2 _anchorMax{0.5f, 0.5f};
    Rt::Vector2 _anchoredPosition{0.0f, 0.0f};
    Rt::Vector2 _sizeDelta{100.0f, 100.0f};
    Rt::Vector2 _pivot{0.5f, 0.5f};
};

} // namespace Engine
