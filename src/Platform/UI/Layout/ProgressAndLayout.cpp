#include "Platform/UI/Layout/ProgressAndLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Rendering/Camera.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Effects/Effects.h"
#include "Engine/UI/RectTransformUtility.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::UI {

// ---- DottedProgressBar ----

void DottedProgressBar::Setup(std::int32_t sectionsCount)
{
    if (sectionsCount <= 0)
        throw Sys::ArgumentException("Sections count set to " + std::to_string(sectionsCount) +
                                     ". Minimum value must be 1");
    _sectionsCount = sectionsCount;
    CreateBar();
}

void DottedProgressBar::CreateBar()
{
    const auto slider = _slider.lock();
    if (slider) {
        slider->SetRange(slider->minValue(), 1.0f);
        slider->SetValue(0.0f);
    }
    const auto dots = _dots.lock();
    if (!dots)
        return;
    if (auto* grid = dots->GetComponent<Engine::GridLayoutGroup>(); grid && slider && _sectionsCount > 1) {
        const Engine::RectTransform* bar = slider->rectTransform();
        const float width = bar ? bar->rect().width : 0.0f;
        const float gap =
            std::max(0.0f, width / static_cast<float>(_sectionsCount - 1) - grid->cellSize().x);
        grid->SetSpacing(Sys::Vector2{gap, gap});
    }
    Engine::Transform& parent = dots->transform();
    for (std::size_t i = parent.childCount(); i-- > 0;)
        Engine::Destroy(parent.GetChild(i).sceneObject());
    _dotViews.clear();
    _lastLit = -1;
    if (!_dotObject)
        return;
    for (std::int32_t i = 0; i < _sectionsCount; ++i) {
        Engine::SceneObject* dot = Engine::Instantiate(*_dotObject, &parent, false);
        ToggleDot(*dot, false, false);
        dot->SetActive(true);
        _dotViews.emplace_back(dot);
    }
}

std::vector<Engine::SceneObject*> DottedProgressBar::Dots() const
{
    std::vector<Engine::SceneObject*> dots;
    for (const auto& dot : _dotViews) {
        if (dot)
            dots.push_back(dot.get());
    }
    return dots;
}

void DottedProgressBar::ToggleDot(Engine::SceneObject& dot, bool on, bool showEffect)
{
    std::vector<Engine::Image*> images;
    dot.GetComponentsInChildren(images);
    if (!images.empty())
        images.back()->SetEnabled(on);
    ToggleSplashOnDot(dot, showEffect && on);
}

void DottedProgressBar::ToggleSplashOnDot(Engine::SceneObject& dot, bool on)
{
    std::vector<Engine::ParticleEffect*> splashes;
    dot.GetComponentsInChildren(splashes, true);
    for (Engine::ParticleEffect* splash : splashes) {
        if (!on)
            splash->Stop();
        else if (!splash->isPlaying())
            splash->Play(SplashDuration);
    }
}

void DottedProgressBar::SetProgress(float progress, bool showEffects)
{
    if (_anim)
        _anim->Kill(false);
    _anim = nullptr;
    for (Engine::SceneObject* dot : Dots())
        ToggleDot(*dot, false, false);
    _lastLit = -1;
    const auto slider = _slider.lock();
    if (showEffects) {
        const float from = slider ? slider->value() : 0.0f;
        const float duration =
            _speed > 0.0f ? static_cast<float>(_sectionsCount) * progress / _speed : 0.0f;
        _anim = Engine::Tweens::Virtual(from, progress, std::max(duration, 0.0f), [this](float value) {
            if (const auto bar = _slider.lock())
                bar->SetValue(value);
            LightDotFor(value);
        });
        _anim->SetEase(Engine::Ease::Linear).SetLink(*this);
        return;
    }
    if (slider)
        slider->SetValue(progress);
    // Up to and including ceil(progress × sections), kept within the dots there are.
    const std::vector<Engine::SceneObject*> dots = Dots();
    const float clamped = std::clamp(progress, 0.0f, 1.0f);
    const auto last = static_cast<std::size_t>(std::ceil(clamped * static_cast<float>(_sectionsCount)));
    for (std::size_t i = 0; i <= last && i < dots.size(); ++i)
        ToggleDot(*dots[i], true, false);
}

void DottedProgressBar::LightDotFor(float value)
{
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    const auto index = static_cast<std::int32_t>(std::floor(clamped * static_cast<float>(_sectionsCount - 1)));
    if (index == _lastLit)
        return;
    const std::vector<Engine::SceneObject*> dots = Dots();
    if (index < 0 || static_cast<std::size_t>(index) >= dots.size())
        return;
    _lastLit = index;
    ToggleDot(*dots[static_cast<std::size_t>(index)], true, true);
}

void DottedProgressBar::OnDestroy()
{
    if (_anim)
        _anim->Kill(false);
    _anim = nullptr;
}

// ---- SimpleProgressSlider ----

void SimpleProgressSlider::Setup(std::int32_t current, std::int32_t total)
{
    if (total <= 0)
        throw Sys::ArgumentException("The total of a progress slider must be positive (total=" +
                                         std::to_string(total) + ").",
                                     "total");
    if (const auto text = _text.lock())
        text->SetText(std::to_string(current) + "/" + std::to_string(total));
    const auto fill = _slider.lock();
    const auto parent = _sliderParent.lock();
    if (!fill || !parent || !fill->rectTransform() || !parent->rectTransform())
        return;
    const float width = static_cast<float>(current) / static_cast<float>(total) * parent->rectTransform()->rect().width;
    fill->rectTransform()->SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal, width);
}

// ---- CircleLayoutGroup ----

void CircleLayoutGroup::SetLayoutVertical()
{
    const auto& children = rectChildren();
    if (children.empty())
        return;
    constexpr float kDegToRad = 3.14159265358979f / 180.0f;
    const float step = 360.0f / static_cast<float>(children.size());
    float angle = startAngle + 90.0f;
    for (Engine::RectTransform* child : children) {
        const float radians = angle * kDegToRad;
        child->SetAnchoredPosition(Sys::Vector2{std::cos(radians) * radius, std::sin(radians) * radius});
        angle -= step;
    }
}

void CircleLayoutGroup::OnRectTransformDimensionsChange()
{
    if (fitInside) {
        if (const Engine::RectTransform* rect = rectTransform()) {
            const Sys::Rect size = rect->rect();
            radius = std::min(size.width, size.height) * 0.5f;
        }
    }
    LayoutGroup::OnRectTransformDimensionsChange();
}

// ---- Anchor ----

Sys::Vector3 Anchor::Position() const
{
    const Engine::Transform* node = _transform.get();
    return node ? node->position() : Sys::Vector3{};
}

bool Anchor::TryGetPoint(const Engine::RectTransform& canvasRect, Sys::Vector3& point,
                         const Engine::Camera* camera) const
{
    return TryGetPoint(_transform.get(), _localOffset, _pixelOffset, canvasRect, point, camera);
}

bool Anchor::TryGetPoint(const Engine::Transform* node, const Sys::Vector3& localOffset, const Sys::Vector2& pixelOffset,
                         const Engine::RectTransform& canvasRect, Sys::Vector3& point, const Engine::Camera* camera)
{
    if (!camera)
        camera = Engine::Camera::main();
    if (!camera)
        return false;
    const Sys::Vector3 world = node ? node->TransformPoint(localOffset) : localOffset;
    const Sys::Vector3 viewport = GetViewportPoint(*camera, world);
    const Sys::Rect rect = canvasRect.rect();
    point = canvasRect.TransformPoint(Sys::Vector3{pixelOffset.x + rect.x + viewport.x * rect.width,
                                                   pixelOffset.y + rect.y + viewport.y * rect.height, 0.0f});
    return !InvalidViewportPoint(*camera, viewport);
}

Sys::Vector3 Anchor::GetViewportPoint(const Engine::Camera& camera, const Sys::Vector3& point)
{
    const Sys::Vector2 screen = Engine::RectTransformUtility::WorldToScreenPoint(&camera, point);
    return camera.ScreenToViewportPoint(Sys::Vector3{screen.x, screen.y, 0.5f});
}

bool Anchor::InvalidViewportPoint(const Engine::Camera& camera, const Sys::Vector3& point)
{
    return point.x < -10.0f || point.x > 10.0f || point.y < -10.0f || point.y > 10.0f ||
           point.z < camera.nearClipPlane();
}

// ---- AnchorToTransform ----

void AnchorToTransform::SetWorldCamera(const Engine::Camera* camera)
{
    _cameraWorld = camera;
}

void AnchorToTransform::Setup(const Engine::Camera* camera)
{
    _cameraWorld = camera;
    _canvasCached = sceneObject()->GetComponentInParent<Engine::Canvas>();
    _canvasRectTransform = _canvasCached ? _canvasCached->rectTransform() : nullptr;
    _rectTransformCached = rectTransform();
}

void AnchorToTransform::LateUpdate()
{
    UpdatePoint();
}

void AnchorToTransform::UpdatePoint()
{
    Engine::RectTransform* canvasRect = _canvasRectTransform.get();
    Engine::RectTransform* own = _rectTransformCached.get();
    if (!_canvasCached || !canvasRect || !own)
        return;
    Sys::Vector3 point;
    if (!_anchor.TryGetPoint(*canvasRect, point, _cameraWorld.get())) {
        // Without a camera there is no point to go by: the view stays where it was.
        if (!_cameraWorld && !Engine::Camera::main())
            return;
        point = _defaultPoint;
    }
    SetPosition(*own, point);
}

void AnchorToTransform::SetPosition(Engine::RectTransform& rect, const Sys::Vector3& position)
{
    rect.SetPosition(position);
    rect.SetAnchoredPosition3D(rect.anchoredPosition3D());
}

} // namespace Platform::UI

SYS_DEFINE_TYPE(Platform::UI::DottedProgressBar, "Platform.UI.DottedProgressBar")
{
    using D = Platform::UI::DottedProgressBar;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("_slider", &D::_slider);
    t.Field("_dots", &D::_dots);
    t.Field("_speed", &D::_speed);
}

SYS_DEFINE_TYPE(Platform::UI::SimpleProgressSlider, "Platform.UI.SimpleProgressSlider")
{
    using S = Platform::UI::SimpleProgressSlider;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("_slider", &S::_slider);
    t.Field("_sliderParent", &S::_sliderParent);
    t.Field("_text", &S::_text);
}

SYS_DEFINE_TYPE(Platform::UI::CircleLayoutGroup, "Platform.UI.CircleLayoutGroup")
{
    using C = Platform::UI::CircleLayoutGroup;
    t.Base<Engine::LayoutGroup>().Module("Platform");
    t.Field("radius", &C::radius);
    t.Field("fitInside", &C::fitInside);
    t.Field("startAngle", &C::startAngle);
}

SYS_DEFINE_TYPE(Platform::UI::AnchorToTransform, "Platform.UI.AnchorToTransform")
{
    t.Base<Engine::Component>().Module("Platform");
}
