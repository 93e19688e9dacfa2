/*
 * Follows a ray from a screen point to a rectangle's plane, takes the hit into the rectangle's
 * local space and checks it there. Each test calls the one before it and passes its false on, so a
 * missed plane also means not contained.
 */
#include "Engine/UI/RectTransformUtility.h"

#include <cmath>

#include "Engine/Rendering/Camera.h"
#include "Engine/Scene/RectTransform.h"

namespace Engine::RectTransformUtility {

using Sys::Vector2;
using Sys::Vector3;

Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world)
{
    if (!camera)
        return {world.x, world.y};
    const Vector3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screen, const Camera* camera,
                                        Vector3& world)
{
    Vector3 origin;
    Vector3 direction;
    if (camera) {
        camera->ScreenPointToRay(screen, origin, direction);
    } else {
        origin = Vector3(screen.x, screen.y, 0.0f);
        direction = Vector3::forward;
    }
    const Vector3 normal = rect.rotation() * Vector3::forward;
    // Close to zero, the ray runs along the plane and the division below would blow up.
    const float facing = Vector3::Dot(direction, normal);
    if (std::fabs(facing) < 1e-6f)
        return false;
    // Can be negative: an overlay ray starts at z 0, so an unrotated rectangle at z -5 is hit at
    // distance -5 and still counts.
    const float distance = Vector3::Dot(rect.position() - origin, normal) / facing;
    world = origin + direction * distance;
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screen, const Camera* camera,
                                        Vector2& local)
{
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world))
        return false;
    const Vector3 point = rect.InverseTransformPoint(world);
    local = Vector2(point.x, point.y);
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screen, const Camera* camera)
{
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screen, camera, local) && rect.rect().Contains(local);
}

} // namespace Engine::RectTransformUtility
