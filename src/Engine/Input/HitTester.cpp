#include "Engine/Input/HitTester.h"

#include <algorithm>

#include "Engine/Input/PointerEvents.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/RectTransformUtility.h"

namespace Engine {

namespace {

bool TakesHits(const SceneObject& object)
{
    for (const auto& component : object.components()) {
        const auto* target = dynamic_cast<const IRaycastTarget*>(component.get());
        if (target && component->isActiveAndEnabled() && target->IsRaycastTarget())
            return true;
    }
    return false;
}

// Appends hits back to front (tree order).
void Collect(SceneObject& object, Canvas& canvas, const Camera* camera, const Rt::Vector2& point,
             std::vector<RaycastHit>& hits)
{
    if (!object.activeInHierarchy())
        return;
    if (const RectTransform* rect = object.rectTransform(); rect && TakesHits(object) &&
                                                             CanvasGroup::BlocksRaycasts(object)) {
        Rt::Vector3 world{};
        if (RectTransformUtility::RectangleContainsScreenPoint(*rect, point, camera) &&
            RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, point, camera, world))
            hits.push_back({&object, &canvas, world});
    }
    for (std::size_t i = 0; i < object.childCount(); ++i)
        Collect(*object.child(i), canvas, camera, point, hits);
}

} // namespace

std::vector<RaycastHit> HitTester::RaycastAll(const Rt::Vector2& screenPoint)
{
    std::vector<RaycastHit> hits;
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder())
        Collect(*canvas->sceneObject(), *canvas, canvas->eventCamera(), screenPoint, hits);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

} // namespace Engine
