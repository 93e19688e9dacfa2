#pragma once
// The engine's float rectangle: x, y (the minimum corner), width and height, stored in that
// order. A negative width or height is allowed (the maximum then lies below the minimum); the
// min/max setters move one edge and keep the opposite one. Contains takes the minimum edges as
// inside and the maximum edges as outside. Equality is exact.

#include "Shared/Base/Sys/Math/Vector.h"

namespace Sys {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() noexcept = default;
    constexpr Rect(float x_, float y_, float width_, float height_) noexcept
        : x(x_), y(y_), width(width_), height(height_)
    {
    }
    constexpr Rect(const Vector2& position_, const Vector2& size_) noexcept
        : x(position_.x), y(position_.y), width(size_.x), height(size_.y)
    {
    }

    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) noexcept
    {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
    static const Rect zero;

    constexpr void Set(float newX, float newY, float newWidth, float newHeight) noexcept
    {
        x = newX;
        y = newY;
        width = newWidth;
        height = newHeight;
    }

    constexpr Vector2 position() const noexcept { return {x, y}; }
    constexpr void position(const Vector2& value) noexcept
    {
        x = value.x;
        y = value.y;
    }
    constexpr Vector2 size() const noexcept { return {width, height}; }
    constexpr void size(const Vector2& value) noexcept
    {
        width = value.x;
        height = value.y;
    }
    constexpr Vector2 center() const noexcept { return {x + width / 2.0f, y + height / 2.0f}; }
    // Moves the rectangle so that its centre is value; the size stays.
    constexpr void center(const Vector2& value) noexcept
    {
        x = value.x - width / 2.0f;
        y = value.y - height / 2.0f;
    }

    constexpr float xMin() const noexcept { return x; }
    constexpr float yMin() const noexcept { return y; }
    constexpr float xMax() const noexcept { return width + x; }
    constexpr float yMax() const noexcept { return height + y; }
    // Each moves one edge; the opposite edge stays where it was.
    constexpr void xMin(float value) noexcept
    {
        const float oldXMax = xMax();
        x = value;
        width = oldXMax - x;
    }
    constexpr void yMin(float value) noexcept
    {
        const float oldYMax = yMax();
        y = value;
        height = oldYMax - y;
    }
    constexpr void xMax(float value) noexcept { width = value - x; }
    constexpr void yMax(float value) noexcept { height = value - y; }
    constexpr Vector2 min() const noexcept { return {xMin(), yMin()}; }
    constexpr void min(const Vector2& value) noexcept
    {
        xMin(value.x);
        yMin(value.y);
    }
    constexpr Vector2 max() const noexcept { return {xMax(), yMax()}; }
    constexpr void max(const Vector2& value) noexcept
    {
        xMax(value.x);
        yMax(value.y);
    }

    constexpr bool Contains(const Vector2& point) const noexcept
    {
        return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
    }
    constexpr bool Contains(const Vector3& point) const noexcept { return Contains(Vector2(point)); }
    // With allowInverse, a negative width or height counts as the mirrored rectangle.
    constexpr bool Contains(const Vector3& point, bool allowInverse) const noexcept
    {
        if (!allowInverse)
            return Contains(point);
        const bool xAxis = (width < 0.0f && point.x <= xMin() && point.x > xMax()) ||
                           (width >= 0.0f && point.x >= xMin() && point.x < xMax());
        const bool yAxis = (height < 0.0f && point.y <= yMin() && point.y > yMax()) ||
                           (height >= 0.0f && point.y >= yMin() && point.y < yMax());
        return xAxis && yAxis;
    }
    // Whether the interiors intersect (touching edges do not overlap).
    constexpr bool Overlaps(const Rect& other) const noexcept
    {
        return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
    }
    constexpr bool Overlaps(const Rect& other, bool allowInverse) const noexcept
    {
        if (!allowInverse)
            return Overlaps(other);
        return OrderMinMax(*this).Overlaps(OrderMinMax(other));
    }

    // The point at normalised coordinates (0..1 each, clamped) inside the rectangle.
    static constexpr Vector2 NormalizedToPoint(const Rect& rectangle, const Vector2& normalizedRectCoordinates) noexcept
    {
        return {Mathf::Lerp(rectangle.x, rectangle.xMax(), normalizedRectCoordinates.x),
                Mathf::Lerp(rectangle.y, rectangle.yMax(), normalizedRectCoordinates.y)};
    }
    static constexpr Vector2 PointToNormalized(const Rect& rectangle, const Vector2& point) noexcept
    {
        return {Mathf::InverseLerp(rectangle.x, rectangle.xMax(), point.x),
                Mathf::InverseLerp(rectangle.y, rectangle.yMax(), point.y)};
    }

    friend constexpr bool operator==(const Rect&, const Rect&) noexcept = default;

private:
    static constexpr Rect OrderMinMax(Rect rect) noexcept
    {
        if (rect.xMin() > rect.xMax()) {
            const float temp = rect.xMin();
            rect.xMin(rect.xMax());
            rect.xMax(temp);
        }
        if (rect.yMin() > rect.yMax()) {
            const float temp = rect.yMin();
            rect.yMin(rect.yMax());
            rect.yMax(temp);
        }
        return rect;
    }
};

static_assert(sizeof(Rect) == 16);

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

} // namespace Sys
