#pragma once
// A camera: the mapping between world space and the screen. It looks along its transform's
// forward axis (+z) with its up axis up; an orthographic camera shows orthographicSize world units
// above and below its centre, a perspective one fieldOfView degrees from bottom to top. `rect` is
// the part of the screen it draws to (viewport fractions). Screen points are in pixels with the
// origin at the bottom left; their z is the distance along the camera's forward axis.

#include <vector>

#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Math/Rect.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {

class Camera : public Component {
    SYS_OBJECT(Camera)

public:
    Camera() noexcept;
    ~Camera() override;

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    bool orthographic() const noexcept { return _orthographic; }
    void SetOrthographic(bool value) noexcept { _orthographic = value; }
    float orthographicSize() const noexcept { return _orthographicSize; }
    void SetOrthographicSize(float value) noexcept { _orthographicSize = value; }
    float fieldOfView() const noexcept { return _fieldOfView; }
    void SetFieldOfView(float degrees) noexcept { _fieldOfView = degrees; }
    float nearClipPlane() const noexcept { return _nearClipPlane; }
    void SetNearClipPlane(float value) noexcept { _nearClipPlane = value; }
    float farClipPlane() const noexcept { return _farClipPlane; }
    void SetFarClipPlane(float value) noexcept { _farClipPlane = value; }
    float depth() const noexcept { return _depth; }
    void SetDepth(float value) noexcept { _depth = value; }
    std::int32_t cullingMask() const noexcept { return _cullingMask; }
    void SetCullingMask(std::int32_t mask) noexcept { _cullingMask = mask; }
    const Sys::Rect& rect() const noexcept { return _rect; }
    void SetRect(const Sys::Rect& viewport) noexcept { _rect = viewport; }

    // The pixel rectangle of the screen it draws to.
    Sys::Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Sys::Vector3 WorldToScreenPoint(const Sys::Vector3& world) const;
    Sys::Vector3 ScreenToWorldPoint(const Sys::Vector3& screen) const;
    Sys::Vector3 WorldToViewportPoint(const Sys::Vector3& world) const;
    Sys::Vector3 ViewportToWorldPoint(const Sys::Vector3& viewport) const;
    Sys::Vector3 ScreenToViewportPoint(const Sys::Vector3& screen) const;
    Sys::Vector3 ViewportToScreenPoint(const Sys::Vector3& viewport) const;
    // The ray through a screen point: its origin on the near plane and its unit direction.
    void ScreenPointToRay(const Sys::Vector2& screen, Sys::Vector3& origin, Sys::Vector3& direction) const;
    // World units per screen pixel at `distance` in front of the camera (vertically).
    float WorldPerPixelAt(float distance) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnCloneFrom(const Component& source, CloneContext& context) override;

private:
    // Half the visible height and width at `distance`.
    Sys::Vector2 HalfExtents(float distance) const;

    bool _orthographic = true;
    float _orthographicSize = 5.0f;
    float _fieldOfView = 60.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
    float _depth = 0.0f;
    std::int32_t _cullingMask = -1;
    Sys::Rect _rect{0.0f, 0.0f, 1.0f, 1.0f};
};

} // namespace Engine
