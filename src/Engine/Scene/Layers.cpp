/*
 * Keeps one process-wide table of 32 layer names and translates between names, indices and bit
 * masks. The lookups and the setter lock the table's mutex, and names are returned by copy, so no
 * reference into the table escapes. GetMask goes through NameToLayer, so it locks once per name,
 * not once for the whole list.
 */
#include "Engine/Scene/Layers.h"

#include <array>
#include <initializer_list>
#include <mutex>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Engine::Layers {

namespace {

struct Table {
    std::mutex mutex;
    std::array<std::string, 32> names{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
};

Table& Names()
{
    static Table table;
    return table;
}

} // namespace

std::int32_t NameToLayer(std::string_view name)
{
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty())
        return -1;
    auto& table = Names();
    std::lock_guard lock(table.mutex);
    for (std::size_t i = 0; i < table.names.size(); ++i) {
        if (table.names[i] == name)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::string LayerToName(std::int32_t layer)
{
    if (layer < 0 || layer >= 32)
        return {};
    auto& table = Names();
    std::lock_guard lock(table.mutex);
    return table.names[static_cast<std::size_t>(layer)];
}

void SetLayerName(std::int32_t layer, std::string name)
{
    if (layer < 0 || layer >= 32)
        throw Sys::ArgumentOutOfRangeException("layer");
    auto& table = Names();
    std::lock_guard lock(table.mutex);
    table.names[static_cast<std::size_t>(layer)] = std::move(name);
}

std::int32_t GetMask(std::initializer_list<std::string_view> names)
{
    std::uint32_t mask = 0;
    for (auto name : names) {
        const std::int32_t layer = NameToLayer(name);
        // "Default" and "UI" give 1 | 32 = 33 under the initial names.
        if (layer >= 0)
            mask |= 1u << static_cast<unsigned>(layer);
    }
    return static_cast<std::int32_t>(mask);
}

} // namespace Engine::Layers
