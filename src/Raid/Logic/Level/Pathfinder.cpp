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

bool Pathfinder::FindNodes(const Location& src, const Location& dst, const Passability& passability,
                           std::vector<std::int32_t>& nodes) const
{
    // The walk of AStar::FindPath with unit steps and a constant estimate: every priority is the
    // step count plus one and a step is queued one above the path it extends, so the queue's order
    // (priority, then arrival) is the order of arrival. The same rooms are tried in the same order,
    // the rule asked about the same rooms, and the same way is found; each queued step is one entry
    // of a flat list naming the entry it extends, in place of a shared path and a heap.
    struct Entry {
        std::int32_t node;
        std::int32_t from;
    };
    const std::int32_t destination = IndexOf(dst);
    std::vector<Entry> queue;
    queue.reserve(_map.size());
    queue.push_back({IndexOf(src), -1});
    std::vector<bool> closed(_map.size(), false);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::int32_t last = queue[head].node;
        if (closed[static_cast<std::size_t>(last)])
            continue;
        if (last == destination) {
            nodes.clear();
            for (auto at = static_cast<std::int32_t>(head); at >= 0; at = queue[static_cast<std::size_t>(at)].from)
                nodes.push_back(queue[static_cast<std::size_t>(at)].node);
            return true;
        }
        closed[static_cast<std::size_t>(last)] = true;
        for (const std::int32_t next : _map[static_cast<std::size_t>(last)].neighbours)
            if (!passability || passability(*_map[static_cast<std::size_t>(next)].location))
                queue.push_back({next, static_cast<std::int32_t>(head)});
    }
    return false;
}

std::vector<std::shared_ptr<Location>> Pathfinder::FindPath(const Location& src, const Location& dst,
                                                            const Passability& passability) const
{
    std::vector<std::shared_ptr<Location>> rooms;
    std::vector<std::int32_t> nodes;
    if (FindNodes(src, dst, passability, nodes)) {
        rooms.reserve(nodes.size());
        for (const std::int32_t node : nodes)
            rooms.push_back(_map[static_cast<std::size_t>(node)].location);
    }
    return rooms;
}

float Pathfinder::EstimatePath(const Location& src, const Location& dst, const Passability& passability) const
{
    // The cost of unit steps: one per corridor of the way.
    std::vector<std::int32_t> nodes;
    return FindNodes(src, dst, passability, nodes) ? static_cast<float>(nodes.size() - 1) : 0.0f;
}

} // namespace Raid
