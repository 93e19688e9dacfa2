#pragma once
// A rect mask: everything drawn under its object (the object's own graphic included) is clipped to
// the object's rect, and pointers outside that rect do not reach those elements. Masks nest: an
// element shows only where every mask above it overlaps. A disabled mask, or one on an inactive
// object, clips nothing. The clip is the screen rectangle around the rect's corners, so a rotated
// mask clips to its bounding box.

#include "Engine/Scene/Component.h"

namespace Engine {

class RectTransform;

class RectMask final : public Component {
    SYS_OBJECT(RectMask)

public:
    RectMask() noexcept;
    ~RectMask() override;

    // Calls `visit(rect)` for the rect of every mask that applies to `object`, nearest first.
    template <class F>
    static void ForEachMask(const SceneObject& object, F&& visit);
};

} // namespace Engine

#include "Engine/Scene/SceneObject.h"

template <class F>
void Engine::RectMask::ForEachMask(const SceneObject& object, F&& visit)
{
    for (const SceneObject* o = &object; o; o = o->parent()) {
        const RectTransform* rect = o->rectTransform();
        if (!rect || !o->activeInHierarchy())
            continue;
        for (const auto& component : o->components()) {
            if (dynamic_cast<const RectMask*>(component.get()) && component->enabled()) {
                visit(*rect);
                break;
            }
        }
    }
}
