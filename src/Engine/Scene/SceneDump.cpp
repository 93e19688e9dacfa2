/*
 * Writes an object tree as text, depth first, with a parent's line before its children's. Both
 * entry points start a string that the recursive Dump() appends to, and component texts come
 * through a UI hook that may be unset.
 */
#include "Engine/Scene/SceneDump.h"

#include <cstdio>

#include "Engine/Runtime/UiHooks.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"

namespace Engine {

std::string Detail::DumpNumber(float value)
{
    char buffer[32];
    // "%g" keeps six significant digits and drops trailing zeros: 1080.0 becomes "1080", 0.5 stays
    // "0.5".
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

namespace {

using Detail::DumpNumber;

// The UI describes its own components; the rest are not listed.
std::string Describe(const Component& component)
{
    std::string s = Detail::g_uiHooks.describe ? Detail::g_uiHooks.describe(component) : std::string();
    // An empty text must stay empty, even for a disabled component, because Dump() skips
    // components by that.
    if (!s.empty() && !component.enabled())
        s += "(disabled)";
    return s;
}

void Dump(const SceneObject& object, int depth, std::string& out)
{
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += object.name();
    // The order matters: past the second test the object's own flag is on, so the cause lies above
    // it or in its being a template.
    if (object.activeInHierarchy())
        out += " [active]";
    else if (!object.activeSelf())
        out += " [inactive: self]";
    else
        out += object.isTemplate() ? " [template]" : " [inactive: parent]";
    if (const RectTransform* rect = object.rectTransform()) {
        const auto corners = rect->GetWorldCorners();
        // Corners 0 and 2 are opposite, so their difference gives width and height in world units.
        out += " rect=(" + DumpNumber(corners[0].x) + "," + DumpNumber(corners[0].y) + " " +
               DumpNumber(corners[2].x - corners[0].x) + "x" + DumpNumber(corners[2].y - corners[0].y) + ")";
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
