#include "Raid/Logic/Level/Pathfinder.h"

#include <algorithm>
#include <deque>

#include "Raid/Logic/Level/Level.h"
#include "Shared/Base/Sys/Core/Assert.h"

namespace Raid {

Pathfinder::Pathfinder(const Sys::Array<std::shared_ptr<Location>>& locations)
{
    for (const auto& location : locations) {
        if (!location || _index.count(location.get()) != 0)
            continue;
        _index.emplace(location.get(), static_cast<std::int32_t>(_map.size()));
        _map.push_back({location, {}});
    }
    for (Node& node : _map)
        for (const auto& linked : node.location->LinkedLocations())
            if (linked) {
                const auto found = _index.find(linked.get());
                if (found != _index.end())
                    node.neighbours.push_back(found->second);
            }
    FillShortestPaths();
}

std::int32_t Pathfinder::IndexOf(const Location& location) const
{
    const auto found = _index.find(&location);
    SYS_ASSERT(found != _index.end(), "the room belongs to another level");
    return found->second;
}

void Pathfinder::FillShortestPaths()
{
    const std::size_t count = _map.size();
    _shortestPaths.assign(count, std::vector<std::int32_t>(count, Unreachable));
    for (std::size_t v = 0; v < count; ++v)
        _shortestPaths[v][v] = 0;
    for (std::size_t r = 0; r < count; ++r) {
        std::vector<bool> seen(count, false);
        std::deque<std::int32_t> queue;
        seen[r] = true;
        queue.push_back(static_cast<std::int32_t>(r));
        while (!queue.empty()) {
            const auto u = static_cast<std::size_t>(queue.front());
            queue.pop_front();
            for (const std::int32_t neighbour : _map[u].neighbours) {
                const auto w = static_cast<std::size_t>(neighbour);
                if (u != w) {
                    _shortestPaths[u][w] = 1;
                    _shortestPaths[w][u] = 1;
                }
                if (seen[w])
                    continue;
                seen[w] = true;
                const std::int32_t distance = std::min(_shortestPaths[r][w], _shortestPaths[r][u] + 1);
                _shortestPaths[r][w] = distance;
                _shortestPaths[w][r] = distance;
                queue.push_back(neighbour);
            }
        }
    }
}

std::int32_t Pathfinder::PathLength(const Location& src, const Location& dst) const
{
    return _shortestPaths[static_cast<std::size_t>(IndexOf(src))][static_cast<std::size_t>(IndexOf(dst))];
}

std::shared_ptr<const AStar::Path<std::int32_t>> Pathfinder::FindPathInternal(const Location& src, const Location& dst,
                                                                               const Passability& passability) const
{
    return AStar::FindPath<std::int32_t>(
        IndexOf(src), IndexOf(dst),
        [this](std::int32_t node) -> const std::vector<std::int32_t>& {
            return _map[static_cast<std::size_t>(node)].neighbours;
        },
        [this, &passability](std::int32_t, std::int32_t next) {
            return !passability || passability(*_map[static_cast<std::size_t>(next)].location) ? 1.0 : -1.0;
        },
        [](std::int32_t) { return 1.0; });
}

std::vector<std::shared_ptr<Location>> Pathfinder::FindPath(const Location& src, const Location& dst,
                                                            const Passability& passability) const
{
    std::vector<std::shared_ptr<Location>> rooms;
    if (const auto path = FindPathInternal(src, dst, passability))
        for (const std::int32_t node : path->Nodes())
            rooms.push_back(_map[static_cast<std::size_t>(node)].location);
    return rooms;
}

float Pathfinder::EstimatePath(const Location& src, const Location& dst, const Passability& passability) const
{
    const auto path = FindPathInternal(src, dst, passability);
    return path ? static_cast<float>(path->TotalCost()) : 0.0f;
}

} // namespace Raid
