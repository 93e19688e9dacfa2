#pragma once
// Names of the 32 object layers (process-wide): 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water", 5 "UI"; the others are unnamed until set.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine::Layers {

// -1 for a name no layer has.
std::int32_t NameToLayer(std::string_view name);
// "" for an unnamed layer or one outside 0..31.
std::string LayerToName(std::int32_t layer);
// Sys::ArgumentOutOfRangeException("layer") outside 0..31.
void SetLayerName(std::int32_t layer, std::string name);
// The bit mask of the named layers (unknown names add nothing).
std::int32_t GetMask(std::initializer_list<std::string_view> names);

} // namespace Engine::Layers
