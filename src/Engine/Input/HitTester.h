#pragma once
// Lists every UI element under a screen point, front-most first: the draw order
// (Canvas::DrawOrder) reversed, so later siblings, and canvases drawn later (by sorting order,
// nested canvases with override sorting included), come first. An element is hit when a
// component implementing IRaycastTarget on it is enabled and says yes, its object is active, no
// canvas group at or above it blocks raycasts, and the point lies in its rect (seen through its
// canvas's event camera). The UI does the testing (UI/CanvasHitTester.cpp); without it nothing
// is hit.

#include <vector>

#include "Engine/Core/EngineFwd.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {

struct RaycastHit {
    SceneObject* object = nullptr;
    // The canvas that places the element in the draw order (Canvas::sortingCanvas).
    Canvas* canvas = nullptr;
    // Where the ray meets the element's plane.
    Sys::Vector3 worldPosition{};
};

namespace HitTester {

std::vector<RaycastHit> RaycastAll(const Sys::Vector2& screenPoint);

} // namespace HitTester

} // namespace Engine
