// The hit tester behind HitTester::RaycastAll (Input/HitTester.h): the canvases' draw order,
// front to back.

#include <vector>

#include "Engine/Input/HitTester.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Runtime/UiHooks.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/RectMask.h"
#include "Engine/UI/RectTransformUtility.h"

namespace Engine {

namespace {

// One enabled component that offers itself as a target is enough, whatever its class.
bool TakesHits(const SceneObject& object)
{
    for (const auto& component : object.components()) {
        const auto* target = dynamic_cast<const IRaycastTarget*>(component.get());
        if (target && component->isActiveAndEnabled() && target->IsRaycastTarget())
            return true;
    }
    return false;
}

// An element a mask clips away where the pointer is cannot be hit there.
bool InsideMasks(const SceneObject& object, const Sys::Vector2& screenPoint, const Camera* camera)
{
    // Starts true, so an object without masks passes.
    bool inside = true;
    RectMask::ForEachMask(object, [&](const RectTransform& mask) {
        inside = inside && RectTransformUtility::RectangleContainsScreenPoint(mask, screenPoint, camera);
    });
    return inside;
}

// Returns the frontmost hit first. Each hit carries the canvas that places the object in the draw
// order, which may be further up than its nearest canvas.
std::vector<RaycastHit> RaycastAll(const Sys::Vector2& screenPoint)
{
    std::vector<RaycastHit> hits;
    const auto items = Canvas::DrawOrder();
    // The items of one canvas follow each other in the draw order, so its camera is looked up once
    // per run of items instead of once per object.
    const Canvas* cameraOf = nullptr;
    const Camera* camera = nullptr;
    // Front to back: the draw order reversed.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        SceneObject& object = *it->object;
        const RectTransform* rect = object.rectTransform();
        if (!rect || !TakesHits(object) || !CanvasGroup::BlocksRaycasts(object))
            continue;
        if (it->canvas != cameraOf) {
            cameraOf = it->canvas;
            camera = cameraOf->eventCamera();
        }
        // Filled by the last test below. The order matters: a hit is stored only after that call
        // has succeeded.
        Sys::Vector3 world{};
        if (RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, camera) &&
            InsideMasks(object, screenPoint, camera) &&
            RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, screenPoint, camera, world))
            hits.push_back({&object, it->canvas, world});
    }
    return hits;
}

// The comma expression stores the function pointer and yields true, so the hook is set during
// static initialization, without a call from elsewhere.
[[maybe_unused]] const bool kRegistered = (Detail::g_uiHooks.raycastAll = &RaycastAll, true);

} // namespace

} // namespace Engine
