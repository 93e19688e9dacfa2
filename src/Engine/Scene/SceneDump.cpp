#include "Engine/Scene/SceneDump.h"

#include <cstdio>

#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"

namespace Engine {

namespace {

std::string Number(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

std::string Describe(const Component& component)
{
    std::string s;
    if (dynamic_cast<const Canvas*>(&component)) {
        s = "Canvas";
    } else if (const auto* group = dynamic_cast<const CanvasGroup*>(&component)) {
        s = "CanvasGroup(alpha=" + Number(group->alpha()) + (group->interactable() ? "" : ", not interactable") +
            (group->blocksRaycasts() ? "" : ", no raycasts") + ")";
    } else if (const auto* image = dynamic_cast<const Image*>(&component)) {
        s = "Image";
        if (image->sprite())
            s += "(" + image->sprite()->name() + ")";
    } else if (const auto* label = dynamic_cast<const Label*>(&component)) {
        s = "Label \"" + label->text() + "\"";
    } else if (dynamic_cast<const Button*>(&component)) {
        s = "Button";
    } else if (const auto* toggle = dynamic_cast<const Toggle*>(&component)) {
        s = std::string("Toggle(") + (toggle->isOn() ? "on" : "off") + ")";
    } else if (const auto* slider = dynamic_cast<const Slider*>(&component)) {
        s = "Slider(" + Number(slider->value()) + ")";
    } else if (const auto* dropdown = dynamic_cast<const Dropdown*>(&component)) {
        s = "Dropdown(" + std::to_string(dropdown->value()) + ")";
    } else if (dynamic_cast<const SpriteRenderer*>(&component)) {
        s = "SpriteRenderer";
    } else {
        return {};
    }
    if (!component.enabled())
        s += "(disabled)";
    return s;
}

void Dump(const SceneObject& object, int depth, std::string& out)
{
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += object.name();
    if (object.activeInHierarchy())
        out += " [active]";
    else if (!object.activeSelf())
        out += " [inactive: self]";
    else
        out += object.isTemplate() ? " [template]" : " [inactive: parent]";
    if (const RectTransform* rect = object.rectTransform()) {
        const auto corners = rect->GetWorldCorners();
        out += " rect=(" + Number(corners[0].x) + "," + Number(corners[0].y) + " " +
               Number(corners[2].x - corners[0].x) + "x" + Number(corners[2].y - corners[0].y) + ")";
    }
    for (const auto& component : object.components()) {
        if (std::string text = Describe(*component); !text.empty())
            out += " " + text;
    }
    out += '\n';
    for (std::size_t i = 0; i < object.childCount(); ++i)
        Dump(*object.child(i), depth + 1, out);
}

} // namespace

std::string DumpObject(const SceneObject& object)
{
    std::string out;
    Dump(object, 0, out);
    return out;
}

std::string DumpScene(const Scene& scene)
{
    std::string out = "scene '" + scene.name() + "'\n";
    for (const SceneObject* root : scene.GetRootObjects())
        Dump(*root, 1, out);
    return out;
}

} // namespace Engine
