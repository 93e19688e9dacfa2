#pragma once
// A text picture of a scene tree for test failure messages: one line per object, indented by
// depth, with its active flags, its rect (world corners, for rect transforms) and what the UI
// components on it show (label texts verbatim, toggle, slider and drop-down values, canvas-group
// alpha; the UI adds these when it is linked in). Components not known to the engine are not
// listed: the dump never needs their metadata.
//
//   Canvas [active] rect=(0,0 1080x1920) Canvas
//     Button [inactive: self] rect=(440,910 200x100) Image Button
//       Caption [inactive: parent] rect=(440,910 200x100) Label "<b>Play</b>"

#include <string>

#include "Engine/Core/EngineFwd.h"

namespace Engine {

std::string DumpObject(const SceneObject& object);
std::string DumpScene(const Scene& scene);

namespace Detail {
// A number as the dump writes it (the shortest of "%g"), also for what the UI adds.
std::string DumpNumber(float value);
} // namespace Detail

} // namespace Engine
