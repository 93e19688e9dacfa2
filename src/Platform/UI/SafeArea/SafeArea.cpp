/*
 * Turns the screen's safe area into edge insets in canvas units and applies them to UI elements.
 * The tracking component compares the screen and its own rectangle with the last used values in
 * Update, recomputes on a difference and passes the insets to its observers. A SafeArea looks for
 * a tracker among its parents in Awake, observes it while enabled and rewrites its own offsets on
 * each notice. The insets travel in a Rect whose width and height are differences between opposite
 * insets, so they may be negative.
 */
#include "Platform/UI/SafeArea/SafeArea.h"

#include <algorithm>
#include <utility>

#include "Engine/Runtime/Screen.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::UI {

namespace {

Sys::Rect OwnRect(const Engine::Component& component)
{
    const Engine::RectTransform* rect = component.rectTransform();
    return rect ? rect->rect() : Sys::Rect{};
}

bool Same(const Sys::Rect& a, const Sys::Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// An inset above 0 less its offset, never below 0; an inset of 0 or less as it is.
float LessOffset(float inset, float offset)
{
    return inset > 0.0f ? std::max(inset - offset, 0.0f) : inset;
}

} // namespace

SafeAreaTracking::ObserverId SafeAreaTracking::AddObserver(std::function<void(const Sys::Rect&)> onChangeSize)
{
    // Registers first and then hands over the known insets, so an element enabled late need not
    // wait for the next change.
    const ObserverId id = OnChangeSize.AddListener(onChangeSize);
    if (_currentSize && onChangeSize)
        onChangeSize(*_currentSize);
    return id;
}

void SafeAreaTracking::RemoveObserver(ObserverId id)
{
    OnChangeSize.RemoveListener(id);
}

void SafeAreaTracking::UpdateSafeArea()
{
    // The inputs are stored before the observers are told, since Changed compares against them to
    // decide on the next recalculation.
    _safeArea = Engine::Screen::safeArea();
    _canvasRect = OwnRect(*this);
    _screenWidth = static_cast<float>(Engine::Screen::width());
    _screenHeight = static_cast<float>(Engine::Screen::height());

    const float w = _canvasRect.width;
    const float h = _canvasRect.height;
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
    // A screen without a size (a window being set up) has no border to keep clear of.
    if (_screenWidth > 0.0f && _screenHeight > 0.0f) {
        // Screen pixels become a share of the screen, then canvas units. With a screen 2000 high,
        // a safe area from y 100 to 1900 and a canvas 1000 high, bottom is 100 / 2000 * 1000 = 50
        // and top is (1 - 1900 / 2000) * 1000 = 50.
        left = _safeArea.x / _screenWidth * w;
        bottom = _safeArea.y / _screenHeight * h;
        right = (1.0f - (_safeArea.x + _safeArea.width) / _screenWidth) * w;
        top = (1.0f - (_safeArea.y + _safeArea.height) / _screenHeight) * h;
    }
    left = LessOffset(left, _negativeOffsetsMin.x);
    bottom = LessOffset(bottom, _negativeOffsetsMin.y);
    right = LessOffset(right, _negativeOffsetsMax.x);
    top = LessOffset(top, _negativeOffsetsMax.y);

    // With bottom 50 and top 40 the height is -10, and y + height gives the 40 back.
    _currentSize = Sys::Rect{left, bottom, right - left, top - bottom};
    const Sys::Rect insets = *_currentSize;
    OnChangeSize.Invoke(insets);
}

bool SafeAreaTracking::Changed() const
{
    return !_currentSize || !Same(Engine::Screen::safeArea(), _safeArea) || !Same(OwnRect(*this), _canvasRect) ||
           static_cast<float>(Engine::Screen::width()) != _screenWidth ||
           static_cast<float>(Engine::Screen::height()) != _screenHeight;
}

void SafeAreaTracking::Update()
{
    if (Changed())
        UpdateSafeArea();
}

void SafeAreaTracking::OnApplicationFocus(bool hasFocus)
{
    // Unlike Update, this recomputes and notifies even when no value differs.
    if (hasFocus)
        UpdateSafeArea();
}

void SafeAreaTracking::OnApplicationPause(bool paused)
{
    if (!paused)
        UpdateSafeArea();
}

void SafeArea::Awake()
{
    _safeAreaTracking = sceneObject()->GetComponentInParent<SafeAreaTracking>(true);
}

void SafeArea::OnEnable()
{
    if (SafeAreaTracking* tracking = _safeAreaTracking.get())
        _observer = tracking->AddObserver([this](const Sys::Rect& insets) { ChangeSafeArea(insets); });
}

void SafeArea::OnDisable()
{
    // The listener captures this object, so it must not stay registered once the element is
    // disabled.
    if (SafeAreaTracking* tracking = _safeAreaTracking.get(); tracking && _observer)
        tracking->RemoveObserver(*_observer);
    _observer.reset();
}

void SafeArea::ChangeSafeArea(const Sys::Rect& insets)
{
    Engine::RectTransform* rect = rectTransform();
    if (!rect)
        return;
    const float s = _negative ? -1.0f : 1.0f;
    const float right = insets.x + insets.width;
    const float top = insets.y + insets.height;
    // On a stretched element, left 20 and right 30 give the offsets 20 and -30, which makes it 50
    // narrower; with _negative they are -20 and 30, which makes it 50 wider.
    rect->SetOffsetMin(Sys::Vector2{insets.x * s, insets.y * s});
    rect->SetOffsetMax(Sys::Vector2{-right * s, -top * s});
}

} // namespace Platform::UI

SYS_DEFINE_TYPE(Platform::UI::SafeAreaTracking, "Platform.UI.SafeAreaTracking")
{
    using T = Platform::UI::SafeAreaTracking;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("_negativeOffsetsMin", &T::_negativeOffsetsMin);
    t.Field("_negativeOffsetsMax", &T::_negativeOffsetsMax);
}

SYS_DEFINE_TYPE(Platform::UI::SafeArea, "Platform.UI.SafeArea")
{
    using T = Platform::UI::SafeArea;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("_negative", &T::_negative);
}
