#pragma once
// Progress and layout widgets: a bar with one dot per section, a plain fill bar with a "3/4"
// label, a layout group that places its children on a circle, and an anchor that keeps a UI
// element over a point of the 3D scene.

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tweens/Tween.h"
#include "Engine/UI/Layout.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {
class Camera;
class Canvas;
class Label;
class Slider;
} // namespace Engine

namespace Platform::UI {

class DottedProgressBar final : public Engine::Component {
    SYS_OBJECT(DottedProgressBar)

public:
    // How long a dot's splash plays; it plays once.
    static constexpr float SplashDuration = 1.0f;

    DottedProgressBar() { SkipPerFrameCallbacks(); }

    // Fewer than one section is an ArgumentException.
    void Setup(std::int32_t sectionsCount);
    // With effects the fill runs at `_speed` sections per second and lights each dot it reaches
    // with a splash; without, the dots up to the progress are lit at once.
    void SetProgress(float progress, bool showEffects);
    void CreateBar();
    static void ToggleDot(Engine::SceneObject& dot, bool on, bool showEffect);
    static void ToggleSplashOnDot(Engine::SceneObject& dot, bool on);

    std::int32_t SectionsCount() const noexcept { return _sectionsCount; }
    // The dots made by the last CreateBar, in order.
    std::vector<Engine::SceneObject*> Dots() const;

    // Settings of the view template.
    std::weak_ptr<Engine::Slider> _slider;
    std::shared_ptr<Engine::SceneObject> _dotObject;
    std::weak_ptr<Engine::SceneObject> _dots;
    float _speed = 1.0f;

protected:
    void OnDestroy() override;

private:
    void LightDotFor(float value);

    std::int32_t _sectionsCount = 2;
    std::vector<Engine::Ref<Engine::SceneObject>> _dotViews;
    std::int32_t _lastLit = -1;
    Engine::TweenPtr _anim;
};

class SimpleProgressSlider final : public Engine::Component {
    SYS_OBJECT(SimpleProgressSlider)

public:
    SimpleProgressSlider() { SkipPerFrameCallbacks(); }

    // "current/total", and the fill as that share of the parent's width; `total` must be positive.
    void Setup(std::int32_t current, std::int32_t total);

    std::weak_ptr<Engine::SceneObject> _slider;
    std::weak_ptr<Engine::SceneObject> _sliderParent;
    std::weak_ptr<Engine::Label> _text;
};

// The children on a circle, the first at `startAngle` + 90 degrees (the top for 0), the others
// clockwise; with `fitInside` the radius follows the smaller side of the view.
class CircleLayoutGroup final : public Engine::LayoutGroup {
    SYS_OBJECT(CircleLayoutGroup)

public:
    CircleLayoutGroup() = default;

    void SetLayoutHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    void SetLayoutVertical() override;

    float radius = 100.0f;
    bool fitInside = true;
    float startAngle = 0.0f;

protected:
    void OnRectTransformDimensionsChange() override;
};

struct Anchor {
    Engine::Ref<Engine::Transform> _transform;
    Sys::Vector3 _localOffset{};
    Sys::Vector2 _pixelOffset{};

    Sys::Vector3 Position() const;
    bool TryGetPoint(const Engine::RectTransform& canvasRect, Sys::Vector3& point, const Engine::Camera* camera) const;

    // The point in the canvas's space over the node's `localOffset` (a world point without a
    // node), moved by `pixelOffset`; written even when it turns out invalid. False without a
    // camera (none given and no main one) or when the point is far off screen.
    static bool TryGetPoint(const Engine::Transform* node, const Sys::Vector3& localOffset,
                            const Sys::Vector2& pixelOffset, const Engine::RectTransform& canvasRect,
                            Sys::Vector3& point, const Engine::Camera* camera);
    static Sys::Vector3 GetViewportPoint(const Engine::Camera& camera, const Sys::Vector3& point);
    static bool InvalidViewportPoint(const Engine::Camera& camera, const Sys::Vector3& point);
};

class AnchorToTransform final : public Engine::Component {
    SYS_OBJECT(AnchorToTransform)

public:
    // Where a view whose point is off screen is parked, out of sight.
    static constexpr Sys::Vector3 _defaultPoint{100000.0f, 100000.0f, 0.0f};

    AnchorToTransform() = default;

    Anchor& anchor() noexcept { return _anchor; }
    const Engine::Camera* WorldCamera() const noexcept { return _cameraWorld.get(); }
    void SetWorldCamera(const Engine::Camera* camera);
    void Setup(const Engine::Camera* camera);
    void UpdatePoint();
    // The world position, written back as the anchored position so that the layout takes it.
    static void SetPosition(Engine::RectTransform& rect, const Sys::Vector3& position);

protected:
    void LateUpdate() override;

private:
    Anchor _anchor;
    Engine::Ref<const Engine::Camera> _cameraWorld;
    Engine::Ref<Engine::RectTransform> _rectTransformCached;
    Engine::Ref<Engine::Canvas> _canvasCached;
    Engine::Ref<Engine::RectTransform> _canvasRectTransform;
};

} // namespace Platform::UI
