// What the UI's components show in a scene dump (Scene/SceneDump.h).

#include <string>

#include "Engine/Runtime/UiHooks.h"
#include "Engine/Scene/SceneDump.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"

namespace Engine {

namespace {

using Detail::DumpNumber;

// Tries the widget types one after another and returns at the first match, so a component is named
// by the earliest type in the chain that it is or derives from. An interactable group that blocks
// no raycasts ends in ", no raycasts)"; a component that matches nothing gives an empty string.
std::string Describe(const Component& component)
{
    if (dynamic_cast<const Canvas*>(&component))
        return "Canvas";
    if (const auto* group = dynamic_cast<const CanvasGroup*>(&component))
        return "CanvasGroup(alpha=" + DumpNumber(group->alpha()) + (group->interactable() ? "" : ", not interactable") +
               (group->blocksRaycasts() ? "" : ", no raycasts") + ")";
    if (const auto* image = dynamic_cast<const Image*>(&component))
        return image->sprite() ? "Image(" + image->sprite()->name() + ")" : "Image";
    if (const auto* label = dynamic_cast<const Label*>(&component))
        return "Label \"" + label->text() + "\"";
    if (dynamic_cast<const Button*>(&component))
        return "Button";
    if (const auto* toggle = dynamic_cast<const Toggle*>(&component))
        return std::string("Toggle(") + (toggle->isOn() ? "on" : "off") + ")";
    if (const auto* slider = dynamic_cast<const Slider*>(&component))
        return "Slider(" + DumpNumber(slider->value()) + ")";
    if (const auto* dropdown = dynamic_cast<const Dropdown*>(&component))
        return "Dropdown(" + std::to_string(dropdown->value()) + ")";
    if (dynamic_cast<const SpriteRenderer*>(&component))
        return "SpriteRenderer";
    return {};
}

// Exists for its initialiser: the comma expression stores Describe in the hook during static
// initialisation and then yields true. The constant itself is not read here, hence the
// maybe_unused.
[[maybe_unused]] const bool kRegistered = (Detail::g_uiHooks.describe = &Describe, true);

} // namespace

} // namespace Engine
