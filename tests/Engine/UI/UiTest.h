#pragma once
// What the UI's tests share on top of the engine's test fixture.

#include <string>

#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Widgets/Image.h"

namespace EngineTest {

// A UI element under `parent`, anchored at the parent's bottom-left corner, `size` large and
// centred at `centre` in the parent's units, with an image so that the pointer hits it.
inline Engine::SceneObject* ImageBox(const std::string& name, Engine::Transform* parent, Sys::Vector2 centre,
                                     Sys::Vector2 size)
{
    Engine::SceneObject* object = Engine::SceneObject::CreateUI(name, parent);
    auto* rect = object->rectTransform();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(centre);
    object->AddComponent<Engine::Image>();
    return object;
}

} // namespace EngineTest
