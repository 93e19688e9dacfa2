/*
 * Forwards the hit test to the raycastAll hook; while none is set, the list is empty.
 */
#include "Engine/Input/HitTester.h"

#include "Engine/Runtime/UiHooks.h"

namespace Engine {

std::vector<RaycastHit> HitTester::RaycastAll(const Sys::Vector2& screenPoint)
{
    if (!Detail::g_uiHooks.raycastAll)
        return {};
    return Detail::g_uiHooks.raycastAll(screenPoint);
}

} // namespace Engine
