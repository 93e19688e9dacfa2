#pragma once
// Screen points and UI rectangles. `camera` is the camera the rectangle's canvas is seen through
// (Canvas::eventCamera()); null for an overlay canvas, whose world space is screen pixels.

#include "Engine/Core/EngineFwd.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine::RectTransformUtility {

Sys::Vector2 WorldToScreenPoint(const Camera* camera, const Sys::Vector3& world);
// Where the ray through the screen point meets the rectangle's plane; false when it runs along
// the plane.
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Sys::Vector2& screen, const Camera* camera,
                                        Sys::Vector3& world);
// The same point in the rectangle's local space.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Sys::Vector2& screen, const Camera* camera,
                                        Sys::Vector2& local);
// Whether the point lies in the rectangle (its minimum edges inside, its maximum edges outside).
bool RectangleContainsScreenPoint(const RectTransform& rect, const Sys::Vector2& screen, const Camera* camera);

} // namespace Engine::RectTransformUtility
