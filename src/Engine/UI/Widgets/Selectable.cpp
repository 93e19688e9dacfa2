/*
 * Implements the interactive widgets: a shared interactable test, and the button, toggle and
 * slider built on it. Pointer handlers ask that test first and then go through the same setters or
 * event that code uses. The value setters themselves don't ask it, so code can still change a
 * disabled toggle or slider. New state is stored before its event fires, so listeners read the new
 * value.
 */
#include "Engine/UI/Widgets/Selectable.h"

#include <algorithm>
#include <cmath>

#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/RectTransformUtility.h"
#include "Engine/UI/Canvas.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

Selectable::Selectable() noexcept { SkipPerFrameCallbacks(); }
Selectable::~Selectable() = default;

bool Selectable::IsInteractable() const
{
    const SceneObject* object = sceneObject();
    // All must hold: the widget's own flag, an owning object, an active and enabled component, and
    // the consent of CanvasGroup for that object. The object check must precede the dereference.
    return _interactable && object && isActiveAndEnabled() && CanvasGroup::IsInteractable(*object);
}

void Selectable::OnCloneFrom(const Component& source, CloneContext&)
{
    _interactable = static_cast<const Selectable&>(source)._interactable;
}

// ---- Button ----

Button::Button() noexcept = default;
Button::~Button() = default;

void Button::Press()
{
    if (IsInteractable())
        onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& data)
{
    // A refused click returns before Use, leaving the event data unmarked.
    if (!IsInteractable())
        return;
    data.Use();
    onClick.Invoke();
}

// ---- Toggle ----

Toggle::Toggle() noexcept = default;
Toggle::~Toggle() = default;

void Toggle::SetIsOn(bool value)
{
    // An unchanged value raises no event, which also ends the recursion when a listener sets the
    // same value again.
    if (_isOn == value)
        return;
    _isOn = value;
    onValueChanged.Invoke(value);
}

void Toggle::OnPointerClick(PointerEventData& data)
{
    if (!IsInteractable())
        return;
    data.Use();
    SetIsOn(!_isOn);
}

void Toggle::OnCloneFrom(const Component& source, CloneContext& context)
{
    Selectable::OnCloneFrom(source, context);
    // Bypasses SetIsOn, so cloning notifies nobody.
    _isOn = static_cast<const Toggle&>(source)._isOn;
}

// ---- Slider ----

Slider::Slider() noexcept = default;
Slider::~Slider() = default;

// Clamps first, then rounds: in a whole-number range 0 to 10, 7.6 becomes 8 and 12 becomes 10.
float Slider::Constrain(float value) const noexcept
{
    value = std::clamp(value, _min, _max);
    return _wholeNumbers ? std::round(value) : value;
}

void Slider::SetRange(float minValue, float maxValue)
{
    // The negated test also rejects NaN. Equal ends are allowed.
    if (!(minValue <= maxValue))
        throw Sys::ArgumentOutOfRangeException("maxValue", "The maximum is below the minimum.");
    _min = minValue;
    _max = maxValue;
    // Brings the held value into the new range, so both ends must be stored by now. A value of 8
    // under a new range 0 to 5 becomes 5 and raises the event; one already inside stays silent.
    SetValue(_value);
}

void Slider::SetWholeNumbers(bool value)
{
    _wholeNumbers = value;
    // Switching rounding on may move the value, as from 2.6 to 3, and then notifies.
    SetValue(_value);
}

void Slider::SetValue(float value)
{
    const float constrained = Constrain(value);
    if (constrained == _value)
        return;
    _value = constrained;
    onValueChanged.Invoke(_value);
}

// Same limits as SetValue, but never an event.
void Slider::SetValueWithoutNotify(float value) { _value = Constrain(value); }

// A range of zero length reports 0 instead of dividing by zero.
float Slider::normalizedValue() const noexcept { return _max == _min ? 0.0f : (_value - _min) / (_max - _min); }

void Slider::SetNormalizedValue(float value) { SetValue(_min + (_max - _min) * std::clamp(value, 0.0f, 1.0f)); }

void Slider::SetFromPointer(const PointerEventData& data)
{
    const RectTransform* rect = rectTransform();
    if (!rect || !IsInteractable())
        return;
    // Without a parent canvas, the conversion gets a null camera.
    const Canvas* canvas = GetComponentInParent<Canvas>();
    Sys::Vector2 local{};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, data.position,
                                                                  canvas ? canvas->eventCamera() : nullptr, local))
        return;
    const Sys::Rect r = rect->rect();
    const bool horizontal = _direction == SliderDirection::LeftToRight;
    const float extent = horizontal ? r.width : r.height;
    if (extent <= 0.0f)
        return;
    // Subtracting the rect's own origin makes its left or bottom edge 0. With x = -50, width 100
    // and local x = 25, t is 0.75, or 7.5 in a range 0 to 10. A point outside the rect is clamped
    // by SetNormalizedValue.
    const float t = horizontal ? (local.x - r.x) / extent : (local.y - r.y) / extent;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& data) { SetFromPointer(data); }
void Slider::OnDrag(PointerEventData& data) { SetFromPointer(data); }

void Slider::OnCloneFrom(const Component& source, CloneContext& context)
{
    Selectable::OnCloneFrom(source, context);
    const auto& other = static_cast<const Slider&>(source);
    // Copied as a set straight into the fields, without events; the value already went with this
    // range in the source.
    _min = other._min;
    _max = other._max;
    _value = other._value;
    _wholeNumbers = other._wholeNumbers;
    _direction = other._direction;
}

SYS_DEFINE_TYPE_OF(SliderDirection, "Engine.SliderDirection")
{
    t.Module("Engine");
    t.Member("LeftToRight", SliderDirection::LeftToRight).Member("BottomToTop", SliderDirection::BottomToTop);
}

} // namespace Engine

SYS_DEFINE_TYPE(Engine::Selectable, "Engine.Selectable")
{
    using S = Engine::Selectable;
    t.Base<Engine::Component>().Module("Engine");
    t.Property("interactable", &S::interactable).Setter(&S::SetInteractable);
}
SYS_DEFINE_TYPE(Engine::Button, "Engine.Button")
{
    t.Base<Engine::Selectable>().Module("Engine");
}
SYS_DEFINE_TYPE(Engine::Toggle, "Engine.Toggle")
{
    using T = Engine::Toggle;
    t.Base<Engine::Selectable>().Module("Engine");
    t.Property("isOn", &T::isOn).Setter(&T::SetIsOn);
}
SYS_DEFINE_TYPE(Engine::Slider, "Engine.Slider")
{
    using S = Engine::Slider;
    t.Base<Engine::Selectable>().Module("Engine");
    // One end at a time: an end that passes the other takes it along, so a document may give the
    // two ends in either order.
    t.Property("minValue", &S::minValue).Setter(+[](S& s, float v) { s.SetRange(v, v > s.maxValue() ? v : s.maxValue()); });
    // Given maxValue 3, a range of 5 to 10 becomes 3 to 3, where passing 5 and 3 to SetRange would
    // throw.
    t.Property("maxValue", &S::maxValue).Setter(+[](S& s, float v) { s.SetRange(v < s.minValue() ? v : s.minValue(), v); });
    t.Property("wholeNumbers", &S::wholeNumbers).Setter(&S::SetWholeNumbers);
    t.Property("direction", &S::direction).Setter(&S::SetDirection);
    // Limited by the range in force at that moment: 5 set under a range 0 to 1 is kept as 1, and
    // widening the range later doesn't bring it back.
    t.Property("value", &S::value).Setter(&S::SetValue);
    t.Property("normalizedValue", &S::normalizedValue).Setter(&S::SetNormalizedValue);
}
