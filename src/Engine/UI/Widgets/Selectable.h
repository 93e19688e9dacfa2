#pragma once
// Interactive widgets. A selectable reacts to pointers only while it is interactable itself and
// every canvas group above it lets it (CanvasGroup::IsInteractable); the hit test that brings the
// pointer to it needs a raycast target (an image or label) on it or below it.
//
//   Button    onClick on every click
//   Toggle    a click flips isOn; onValueChanged when the value changes
//   Slider    a value between min and max (optionally whole numbers) set by pressing or dragging
//             along its rect (left to right, or bottom to top); onValueChanged when it changes
//   Dropdown  a list of options and the chosen index, shown by a caption label; a click opens
//             the option list (objects of its own, front-most), a click on an item chooses it,
//             a click elsewhere closes the list; onValueChanged when the index changes

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Scene/Component.h"

namespace Engine {

class Selectable : public Component {
    SYS_OBJECT(Selectable)

public:
    ~Selectable() override;

    bool interactable() const noexcept { return _interactable; }
    void SetInteractable(bool value) noexcept { _interactable = value; }
    // Interactable itself, enabled on an active object, and allowed by the canvas groups above.
    bool IsInteractable() const;

protected:
    Selectable() noexcept;
    void OnCloneFrom(const Component& source, CloneContext& context) override;

private:
    bool _interactable = true;
};

class Button : public Selectable, public IPointerClickHandler {
    SYS_OBJECT(Button)

public:
    Button() noexcept;
    ~Button() override;

    Event<> onClick;
    // A click as if from a pointer (nothing when not interactable).
    void Press();
    void OnPointerClick(PointerEventData& data) override;
};

class Toggle final : public Selectable, public IPointerClickHandler {
    SYS_OBJECT(Toggle)

public:
    Toggle() noexcept;
    ~Toggle() override;

    bool isOn() const noexcept { return _isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value) noexcept { _isOn = value; }
    Event<bool> onValueChanged;
    void OnPointerClick(PointerEventData& data) override;

protected:
    void OnCloneFrom(const Component& source, CloneContext& context) override;

private:
    bool _isOn = false;
};

enum class SliderDirection : std::uint8_t { LeftToRight, BottomToTop };
SYS_TYPE_OF(SliderDirection);

class Slider final : public Selectable, public IPointerDownHandler, public IDragHandler {
    SYS_OBJECT(Slider)

public:
    Slider() noexcept;
    ~Slider() override;

    float minValue() const noexcept { return _min; }
    float maxValue() const noexcept { return _max; }
    // Keeps the value within the new range.
    void SetRange(float minValue, float maxValue);
    bool wholeNumbers() const noexcept { return _wholeNumbers; }
    void SetWholeNumbers(bool value);
    SliderDirection direction() const noexcept { return _direction; }
    void SetDirection(SliderDirection direction) noexcept { _direction = direction; }

    float value() const noexcept { return _value; }
    // Clamped to the range (and rounded with wholeNumbers); onValueChanged when it changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float normalizedValue() const noexcept;
    void SetNormalizedValue(float value);
    Event<float> onValueChanged;

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

protected:
    void OnCloneFrom(const Component& source, CloneContext& context) override;

private:
    float Constrain(float value) const noexcept;
    void SetFromPointer(const PointerEventData& data);

    float _min = 0.0f;
    float _max = 1.0f;
    float _value = 0.0f;
    bool _wholeNumbers = false;
    SliderDirection _direction = SliderDirection::LeftToRight;
};

class Label;

// The option list: opening (a click, or Show) builds a root object "Dropdown List" in the
// drop-down's scene with a canvas of its own drawn in front of every other root canvas (and set
// up like the drop-down's root canvas): a full-canvas "Blocker" whose click closes the list, and
// below the drop-down an "Options" panel with one item per option, each the drop-down's width and
// height, holding a Toggle (on for the chosen option) and a Label with the option's text. Choosing
// an item sets the value (onValueChanged only when it changes) and closes the list; closing
// destroys its objects at once. Disabling or destroying the drop-down closes it too.
class Dropdown final : public Selectable, public IPointerClickHandler {
    SYS_OBJECT(Dropdown)

public:
    Dropdown() noexcept;
    ~Dropdown() override;

    const std::vector<std::string>& options() const noexcept { return _options; }
    // Keeps the chosen index within the new list (0 for an empty list), without onValueChanged.
    // Every change of the options refreshes the caption (and an open list).
    void SetOptions(std::vector<std::string> options);
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& options);
    void AddOption(std::string option);
    std::int32_t value() const noexcept { return _value; }
    // An index outside the options is an ArgumentOutOfRangeException("value").
    void SetValue(std::int32_t value);
    void SetValueWithoutNotify(std::int32_t value);

    // The label showing the chosen option's text (none: nothing shows it).
    Label* captionText() const noexcept;
    void SetCaptionText(Label* label);
    // Writes the chosen option's text (empty without options) into the caption.
    void RefreshShownValue();

    bool isExpanded() const noexcept { return _expanded; }
    // Opens the option list (nothing when the drop-down is not active and enabled in a scene).
    void Show();
    void Hide();
    // The open list's root object, null while closed.
    SceneObject* optionList() const noexcept;
    // Chooses an option and closes the list.
    void Select(std::int32_t index);
    Event<std::int32_t> onValueChanged;
    void OnPointerClick(PointerEventData& data) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnCloneFrom(const Component& source, CloneContext& context) override;

private:
    void OptionsChanged();
    void BuildList();

    std::vector<std::string> _options;
    std::int32_t _value = 0;
    std::weak_ptr<Label> _captionText;
    bool _expanded = false;
    std::weak_ptr<SceneObject> _list;
};

} // namespace Engine
