#pragma once
// The platform's tooltip package as the game's views use it: a trigger on a view owns one tooltip
// window made from a style (a title and a body text field, and an action button when the style has
// one), shown for a while, or until hidden, at a tip position. The window is an object at the top
// of the view's canvas with a label per text field, drawn like any other view.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Math/Color.h"

namespace Engine {
class Button;
class Label;
} // namespace Engine

namespace Platform::UI::Tooltips {

enum class TipPosition : std::int32_t {
    TopMiddle = 0,
    BottomMiddle = 1,
    LeftMiddle = 2,
    RightMiddle = 3,
    MouseTopRightCorner = 4,
};

// A data asset: the tooltip window's layout. Windows have the text fields "TitleText" and
// "BodyText".
struct TooltipStyle {
    std::string name;
    // The window carries an action button.
    bool hasButton = false;
    // A body made from this template goes into every window (none: the text fields only).
    std::shared_ptr<const Engine::SceneObject> content;
};

class TooltipTrigger final : public Engine::Component {
    SYS_OBJECT(TooltipTrigger)

public:
    static inline const std::string TitleText = "TitleText";
    static inline const std::string BodyText = "BodyText";

    ~TooltipTrigger() override;

    void SetTooltipStyle(std::shared_ptr<TooltipStyle> style) { tooltipStyle = std::move(style); }
    void SetText(const std::string& field, const std::string& text);
    // Empty when the field was never set.
    std::string Text(const std::string& field) const;

    // Shows the tooltip for `seconds` of unscaled time.
    void Popup(float seconds);
    // Shows the tooltip until it is hidden; its button (when the style has one) runs `action`.
    void StartHover(std::function<void()> action);
    void ForceHideTooltip();

    bool IsShowing() const noexcept { return _window != nullptr; }
    // The open window's action button, or null.
    Engine::SceneObject* ButtonObject() const noexcept;
    Engine::SceneObject* WindowObject() const noexcept { return _window.get(); }

    std::shared_ptr<TooltipStyle> tooltipStyle;
    // Runs with the window's root each time a window opens; a view's content body is filled here.
    std::function<void(Engine::SceneObject& tooltipRoot)> contentUpdate;
    // Opened by code only, never by the pointer hovering the view.
    bool isRemotelyActivated = false;
    bool staysOpen = false;
    bool isBlocking = true;
    TipPosition tipPosition = TipPosition::TopMiddle;
    float maxTextWidth = 0.0f;
    Sys::Color headerColor{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Open(std::function<void()> action);
    void Close();

    std::map<std::string, std::string> _texts;
    Engine::Ref<Engine::SceneObject> _window;
    Engine::Ref<Engine::SceneObject> _button;
    // Unscaled seconds left of a popup; negative while open without a limit.
    float _remaining = -1.0f;
};

// What the package knows of the pointer across every trigger.
class TooltipManager {
public:
    TooltipManager() = delete;
    // The last pointer position was over a view with a trigger.
    static bool HasPointerFocusOnTrigger();
    // The clickable object under the last pointer position (the event system's selection), or null.
    static Engine::SceneObject* SelectedObject();
};

} // namespace Platform::UI::Tooltips
