#include "Platform/UI/Utils/InputUtils.h"

#include "Engine/Input/InputSystem.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::Utils {

// The actions are read from the running input system each time rather than kept: an App (and
// with it its input system) may end and a new one begin within one process.
Engine::InputSystem& InputUtils::UIModule()
{
    Engine::InputSystem* input = Engine::InputSystem::Current();
    if (!input)
        throw Sys::InvalidOperationException("No input system is running: the UI's cancel and click actions are missing.");
    return *input;
}

bool InputUtils::WasEscape() { return UIModule().cancelAction().WasPressedThisFrame(); }
bool InputUtils::WasClick() { return UIModule().clickAction().WasPressedThisFrame(); }
bool InputUtils::WasClickPerformedThisFrame() { return WasClick(); }

} // namespace Platform::Utils
