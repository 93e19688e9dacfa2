#pragma once
// The UI's cancel (back key, Escape) and left-click actions in the current frame.

namespace Engine {
class InputSystem;
class InputAction;
} // namespace Engine

namespace Platform::Utils {

class InputUtils {
public:
    InputUtils() = delete;

    // The running input system; none is an InvalidOperationException (the views expect one).
    static Engine::InputSystem& UIModule();
    static bool WasEscape();
    static bool WasClick();
    // The click action is a button action, so it completes when it is pressed.
    static bool WasClickPerformedThisFrame();
};

} // namespace Platform::Utils
