/*
 * Converts points between world, viewport and screen space, and keeps the App's list of enabled
 * cameras. World to screen passes through viewport coordinates, where 0 to 1 spans the camera's
 * rect, and the way back reverses the steps; z carries the distance along the camera's local z
 * axis throughout. Both directions take the size of the view from HalfExtents, which keeps them
 * inverse to each other. The screen size is read on each call, so a resize needs no refresh here.
 */
#include "Engine/Rendering/Camera.h"

#include <algorithm>
#include <cmath>

#include "Engine/Runtime/AppInternal.h"
#include "Engine/Scene/Transform.h"
#include "Shared/Base/Sys/Math/Quaternion.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

using Sys::Vector2;
using Sys::Vector3;

Camera::Camera() noexcept = default;
Camera::~Camera() = default;

Camera* Camera::main()
{
    App* app = App::TryCurrent();
    if (!app)
        return nullptr;
    // The list is in the order of enabling, so of several tagged cameras the one enabled earliest
    // wins; disabling and enabling it again moves it to the end.
    for (Camera* camera : app->impl().cameras) {
        if (camera->sceneObject() && camera->sceneObject()->CompareTag("MainCamera"))
            return camera;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras()
{
    App* app = App::TryCurrent();
    // Returned as a copy, so a caller may enable or disable cameras while looping over it.
    return app ? app->impl().cameras : std::vector<Camera*>{};
}

void Camera::OnEnable()
{
    if (App* app = App::TryCurrent())
        app->impl().cameras.push_back(this);
}

void Camera::OnDisable()
{
    if (App* app = App::TryCurrent()) {
        auto& cameras = app->impl().cameras;
        cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
    }
}

void Camera::OnCloneFrom(const Component& source, CloneContext&)
{
    // The cast is unchecked: source has to be a Camera. Only settings are copied; entry in the
    // camera list is left to OnEnable.
    const auto& other = static_cast<const Camera&>(source);
    _orthographic = other._orthographic;
    _orthographicSize = other._orthographicSize;
    _fieldOfView = other._fieldOfView;
    _nearClipPlane = other._nearClipPlane;
    _farClipPlane = other._farClipPlane;
    _depth = other._depth;
    _cullingMask = other._cullingMask;
    _rect = other._rect;
}

Sys::Rect Camera::pixelRect() const
{
    const ScreenState& screen = Screen::state();
    const auto w = static_cast<float>(screen.width);
    const auto h = static_cast<float>(screen.height);
    // _rect holds fractions of the screen. On 1920 x 1080, (0.5, 0, 0.5, 1) gives (960, 0, 960,
    // 1080).
    return {_rect.x * w, _rect.y * h, _rect.width * w, _rect.height * h};
}

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }

float Camera::aspect() const
{
    const Sys::Rect r = pixelRect();
    return r.height != 0.0f ? r.width / r.height : 1.0f;
}

Vector2 Camera::HalfExtents(float distance) const
{
    float halfHeight;
    if (_orthographic)
        halfHeight = _orthographicSize;
    else
        halfHeight = distance * static_cast<float>(std::tan(static_cast<double>(_fieldOfView) * 0.5 *
                                                            3.14159265358979323846 / 180.0));
    return {halfHeight * aspect(), halfHeight};
}

float Camera::WorldPerPixelAt(float distance) const
{
    const Sys::Rect r = pixelRect();
    // An orthographic size of 5 on 1000 pixels gives 10 / 1000 = 0.01 units per pixel at any
    // distance.
    return r.height != 0.0f ? 2.0f * HalfExtents(distance).y / r.height : 0.0f;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const
{
    const Transform* t = transform();
    const Vector3 local = t ? Sys::Quaternion::Inverse(t->rotation()) * (world - t->position()) : world;
    const Vector2 half = HalfExtents(local.z);
    // With a half width of 8, a local x of 4 maps to 0.75. A view of no width, as in perspective
    // at distance 0, falls back to the centre.
    const float x = half.x != 0.0f ? (local.x / half.x + 1.0f) * 0.5f : 0.5f;
    const float y = half.y != 0.0f ? (local.y / half.y + 1.0f) * 0.5f : 0.5f;
    return {x, y, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const
{
    const Vector2 half = HalfExtents(viewport.z);
    const Vector3 local((viewport.x * 2.0f - 1.0f) * half.x, (viewport.y * 2.0f - 1.0f) * half.y, viewport.z);
    const Transform* t = transform();
    return t ? t->rotation() * local + t->position() : local;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const
{
    const Sys::Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const
{
    const Sys::Rect r = pixelRect();
    return {r.width != 0.0f ? (screen.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (screen.y - r.y) / r.height : 0.0f,
            screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

void Camera::ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& direction) const
{
    origin = ScreenToWorldPoint(Vector3(screen.x, screen.y, _nearClipPlane));
    if (_orthographic) {
        const Transform* t = transform();
        direction = t ? t->forward() : Vector3::forward;
    } else {
        // The rays of a perspective view fan out, so the direction comes from a second point one
        // unit deeper under the same pixel.
        const Vector3 further = ScreenToWorldPoint(Vector3(screen.x, screen.y, _nearClipPlane + 1.0f));
        direction = (further - origin).normalized();
    }
}

} // namespace Engine

SYS_DEFINE_TYPE(Engine::Camera, "Engine.Camera")
{
    t.Base<Engine::Component>().Module("Engine");
}
