#include "Platform/UI/Utils/ApplicationState.h"

#include "Engine/Runtime/App.h"

namespace Platform::Utils {

bool ApplicationState::IsQuitting() noexcept
{
    // The App's own flag is raised before its quitting event and belongs to that App, so a new
    // App (the next test, a restarted session) starts as not quitting.
    const Engine::App* app = Engine::App::TryCurrent();
    return app && app->isQuitting();
}

} // namespace Platform::Utils
