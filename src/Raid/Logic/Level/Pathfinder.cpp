#include "Raid/Logic/Level/Pathfinder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "Raid/Logic/Level/Level.h"
#include "Shared/Base/Sys/Core/Assert.h"

namespace Raid {

namespace {

// A way search's queued step: the room, and the entry it extends (FindNodes) or the way's room
// count up to it (WayLengths).
struct Step {
    std::int32_t node;
    std::int32_t from;
};

// A walk's scratch of a known size, on the stack up to Inline elements, else on the heap; zeroed
// where asked (the queues are written before they are read).
template <class T, std::size_t Inline = 256>
class WalkRoom {
public:
    WalkRoom(std::size_t size, bool zeroed)
    {
        if (size > Inline) {
            _heap.resize(size);
            _at = _heap.data();
        } else if (zeroed) {
            std::fill_n(_at, size, T{});
        }
    }
    WalkRoom(const WalkRoom&) = delete;
    WalkRoom& operator=(const WalkRoom&) = delete;
    T& operator[](std::size_t i) noexcept { return _at[i]; }

private:
    std::array<T, Inline> _inline;
    std::vector<T> _heap;
    T* _at = _inline.data();
};

} // namespace

Pathfinder::Pathfinder(const Sys::Array<std::shared_ptr<Location>>& locations)
{
    _rooms.reserve(locations.size());
    std::size_t slots = 8;
    while (slots < 2 * locations.size())
        slots *= 2;
    _slots.assign(slots, {nullptr, -1});
    for (const auto& location : locations) {
        if (!location)
            continue;
        // The first of a room given twice keeps its place.
        std::size_t at = SlotOf(location.get());
        while (_slots[at].first != nullptr && _slots[at].first != location.get())
            at = (at + 1) & (_slots.size() - 1);
        if (_slots[at].first != nullptr)
            continue;
        _slots[at] = {location.get(), static_cast<std::int32_t>(_rooms.size())};
        _rooms.push_back(location);
    }
    _linksStart.reserve(_rooms.size() + 1);
    _linksStart.push_back(0);
    for (const auto& room : _rooms) {
        // The rooms LinkedLocations() gives, in its order, read from the corridors in place.
        for (const auto& corridor : room->Links())
            if (const LocationPtr* linked = corridor->OtherEnd(*room); linked && *linked)
                if (const std::int32_t found = Find(**linked); found >= 0)
                    _links.push_back(found);
        _linksStart.push_back(static_cast<std::int32_t>(_links.size()));
    }
}

std::int32_t Pathfinder::Find(const Location& location) const
{
    for (std::size_t at = SlotOf(&location);; at = (at + 1) & (_slots.size() - 1)) {
        const auto& slot = _slots[at];
        if (slot.first == &location)
            return slot.second;
        if (slot.first == nullptr)
            return -1;
    }
}

std::int32_t Pathfinder::IndexOf(const Location& location) const
{
    const std::int32_t found = Find(location);
    SYS_ASSERT(found >= 0, "the room belongs to another level");
    return found;
}

void Pathfinder::FillShortestPaths() const
{
    // A breadth-first walk from every room, each filling its room's row. Every corridor joins its
    // rooms both ways (each end lists it), so a row is also its room's column, and the walk needs
    // no record of the rooms it reached but the row: a room not yet reached still reads Unreachable.
    // Filled aside and kept only when complete: a failed allocation leaves the table empty, to be
    // filled at the next count asked for, never one of Unreachable read as the level's.
    const std::size_t count = _rooms.size();
    std::vector<std::int32_t> table(count * count, Unreachable);
    // Each room is queued at most once a walk, so the queue is one slot per room.
    std::vector<std::int32_t> queue(count);
    for (std::size_t r = 0; r < count; ++r) {
        std::int32_t* const row = table.data() + r * count;
        row[r] = 0;
        queue[0] = static_cast<std::int32_t>(r);
        std::size_t tail = 1;
        for (std::size_t head = 0; head < tail; ++head) {
            const auto u = static_cast<std::size_t>(queue[head]);
            const std::int32_t next = row[u] + 1;
            for (const std::int32_t neighbour : Neighbours(u)) {
                std::int32_t& distance = row[static_cast<std::size_t>(neighbour)];
                if (distance != Unreachable)
                    continue;
                distance = next;
                queue[tail++] = neighbour;
            }
        }
    }
    _shortestPaths = std::move(table);
}

std::int32_t Pathfinder::PathLength(const Location& src, const Location& dst) const
{
    // Filled at the first count asked for: only the level's generation counts corridors, and a
    // level loaded or replicated never does. The table reads only the links, fixed at making.
    if (_shortestPaths.empty())
        FillShortestPaths();
    return _shortestPaths[static_cast<std::size_t>(IndexOf(src)) * _rooms.size() + static_cast<std::size_t>(IndexOf(dst))];
}

bool Pathfinder::FindNodes(const Location& src, const Location& dst, const Passability& passability,
                           std::vector<std::int32_t>& nodes) const
{
    // The walk of AStar::FindPath with unit steps and a constant estimate: every priority is the
    // step count plus one and a step is queued one above the path it extends, so the queue's order
    // (priority, then arrival) is the order of arrival. The same rooms are tried in the same order,
    // the rule asked about the same rooms, and the same way is found; each queued step is one entry
    // of a flat list naming the entry it extends, in place of a shared path and a heap.
    const std::int32_t destination = IndexOf(dst);
    // A room is queued once per corridor end at most, and the start once. A level's rooms and
    // corridors fit the walk's room on the stack (every move and every room's reach asks for a way);
    // a larger one takes it from the heap.
    WalkRoom<Step> queue(_links.size() + 1, false);
    WalkRoom<std::uint8_t> closed(_rooms.size(), true);
    std::size_t tail = 0;
    queue[tail++] = {IndexOf(src), -1};
    for (std::size_t head = 0; head < tail; ++head) {
        const std::int32_t last = queue[head].node;
        if (closed[static_cast<std::size_t>(last)] != 0)
            continue;
        if (last == destination) {
            // The way's length first, so the list takes its room once.
            std::size_t length = 0;
            for (auto at = static_cast<std::int32_t>(head); at >= 0; at = queue[static_cast<std::size_t>(at)].from)
                ++length;
            nodes.clear();
            nodes.reserve(length);
            for (auto at = static_cast<std::int32_t>(head); at >= 0; at = queue[static_cast<std::size_t>(at)].from)
                nodes.push_back(queue[static_cast<std::size_t>(at)].node);
            return true;
        }
        closed[static_cast<std::size_t>(last)] = 1;
        // The rule is asked about every room as before; a closed room is not queued, as its entry
        // would be passed over.
        for (const std::int32_t next : Neighbours(static_cast<std::size_t>(last)))
            if ((!passability || passability(*_rooms[static_cast<std::size_t>(next)])) &&
                closed[static_cast<std::size_t>(next)] == 0)
                queue[tail++] = {next, static_cast<std::int32_t>(head)};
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
            rooms.push_back(_rooms[static_cast<std::size_t>(node)]);
    }
    return rooms;
}

void Pathfinder::WayLengths(const Location& src, const Passability& passability,
                            std::vector<std::int32_t>& lengths) const
{
    // FindNodes's walk, not stopped at a destination: up to a room's first turn it is the very walk
    // FindNodes makes for that room, which ends there with the way the room's entry closes.
    lengths.assign(_rooms.size(), 0);
    // A room is queued once per corridor end at most, and the start once.
    WalkRoom<Step> queue(_links.size() + 1, false);
    std::size_t tail = 0;
    queue[tail++] = {IndexOf(src), 1};
    for (std::size_t head = 0; head < tail; ++head) {
        const Step entry = queue[head];
        std::int32_t& length = lengths[static_cast<std::size_t>(entry.node)];
        if (length != 0)
            continue;
        length = entry.from;
        // The rule is asked about every room as before; a room already measured is not queued, as
        // its entry would be passed over.
        for (const std::int32_t next : Neighbours(static_cast<std::size_t>(entry.node)))
            if ((!passability || passability(*_rooms[static_cast<std::size_t>(next)])) &&
                lengths[static_cast<std::size_t>(next)] == 0)
                queue[tail++] = {next, entry.from + 1};
    }
}

float Pathfinder::EstimatePath(const Location& src, const Location& dst, const Passability& passability) const
{
    // The cost of unit steps: one per corridor of the way.
    std::vector<std::int32_t> nodes;
    return FindNodes(src, dst, passability, nodes) ? static_cast<float>(nodes.size() - 1) : 0.0f;
}

} // namespace Raid
