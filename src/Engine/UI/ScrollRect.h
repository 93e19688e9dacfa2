#pragma once
// A scroll view: content (a rect transform, normally a child of the viewport) moved within a
// viewport (or the scroll view's own rect). The normalized position is 0 at the left / bottom end
// of the content and 1 at the right / top end, on each axis that scrolls. Dragging is fed by the
// input layer in the viewport's local coordinates; after a drag the content glides (inertia) and,
// unless the movement is unrestricted, is brought back within bounds (elastically, or clamped at
// once). Movement uses unscaled time, in LateUpdate; onValueChanged reports every frame in which
// the content moved.

#include <cstdint>

#include "Engine/Core/Event.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {

enum class MovementType : std::uint8_t { Unrestricted, Elastic, Clamped };
SYS_TYPE_OF(MovementType);

class ScrollRect : public Component, public IDragFollower {
    SYS_OBJECT(ScrollRect)

public:
    ScrollRect() noexcept;
    ~ScrollRect() override;

    RectTransform* content() const noexcept;
    void SetContent(RectTransform* content);
    // The viewport, or the scroll view's own rect when none is set.
    RectTransform* viewRect() const noexcept;
    RectTransform* viewport() const noexcept;
    void SetViewport(RectTransform* viewport);

    bool horizontal() const noexcept { return _horizontal; }
    void SetHorizontal(bool value) noexcept { _horizontal = value; }
    bool vertical() const noexcept { return _vertical; }
    void SetVertical(bool value) noexcept { _vertical = value; }
    MovementType movementType() const noexcept { return _movementType; }
    void SetMovementType(MovementType type) noexcept { _movementType = type; }
    float elasticity() const noexcept { return _elasticity; }
    void SetElasticity(float value) noexcept { _elasticity = value; }
    bool inertia() const noexcept { return _inertia; }
    void SetInertia(bool value) noexcept { _inertia = value; }
    // The fraction of the velocity kept per second.
    float decelerationRate() const noexcept { return _decelerationRate; }
    void SetDecelerationRate(float value) noexcept { _decelerationRate = value; }
    float scrollSensitivity() const noexcept { return _scrollSensitivity; }
    void SetScrollSensitivity(float value) noexcept { _scrollSensitivity = value; }
    const Sys::Vector2& velocity() const noexcept { return _velocity; }
    void SetVelocity(const Sys::Vector2& value) noexcept { _velocity = value; }
    bool isDragging() const noexcept { return _dragging; }

    Sys::Vector2 normalizedPosition() const;
    void SetNormalizedPosition(const Sys::Vector2& value);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    void StopMovement() noexcept { _velocity = Sys::Vector2::zero; }

    // Drags, in the view rect's local coordinates.
    void BeginDrag(const Sys::Vector2& localPointer);
    void Drag(const Sys::Vector2& localPointer);
    void EndDrag();
    // A scroll-wheel step (in wheel units; y up scrolls the content down into view).
    void Scroll(const Sys::Vector2& delta);

    Event<Sys::Vector2> onValueChanged;

protected:
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCloneFrom(const Component& source, CloneContext& context) override;

private:
    // The input system's drags, turned into the view rect's local coordinates.
    void FollowDrag(DragPhase phase, const PointerEventData& data) override;

    struct Bounds {
        Sys::Vector2 min;
        Sys::Vector2 max;
        Sys::Vector2 size() const noexcept { return max - min; }
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    // How far the content must move (after moving it by `delta`) to lie within the view.
    Sys::Vector2 CalculateOffset(const Bounds& view, const Bounds& content, const Sys::Vector2& delta) const;
    void SetNormalized(float value, int axis);
    float GetNormalized(int axis) const;
    void SetContentAnchoredPosition(Sys::Vector2 position);

    std::weak_ptr<RectTransform> _content;
    std::weak_ptr<RectTransform> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    MovementType _movementType = MovementType::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;
    float _scrollSensitivity = 1.0f;
    Sys::Vector2 _velocity{};
    bool _dragging = false;
    Sys::Vector2 _pointerStart{};
    Sys::Vector2 _contentStart{};
    Sys::Vector2 _previousPosition{};
    bool _hasPrevious = false;
};

} // namespace Engine
