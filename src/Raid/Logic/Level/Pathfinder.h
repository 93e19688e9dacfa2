#pragma once
// Ways through the rooms of a level: corridor counts between every pair of rooms, filled once when
// the level is built or loaded, and the way a player walks under a rule of which rooms may be
// entered. The way is the one the generic A* below finds with its choices fixed (unit steps, a
// constant estimate, first in first out among equal priorities), so that every replay walks the
// same way; the level finds it through that search's flat breadth-first form (Pathfinder's
// FindNodes, the same rooms tried in the same order), which needs no shared paths or heap.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Collections/Array.h"

namespace Raid {

class Location;

namespace AStar {

// An immutable path; adding a step makes a new path that shares this one.
template <class Node>
class Path {
public:
    explicit Path(Node start) : _lastStep(std::move(start)) {}
    Path(Node lastStep, std::shared_ptr<const Path> previousSteps, double totalCost)
        : _lastStep(std::move(lastStep)), _previousSteps(std::move(previousSteps)), _totalCost(totalCost)
    {
    }

    const Node& LastStep() const noexcept { return _lastStep; }
    const std::shared_ptr<const Path>& PreviousSteps() const noexcept { return _previousSteps; }
    double TotalCost() const noexcept { return _totalCost; }

    static std::shared_ptr<const Path> AddStep(const std::shared_ptr<const Path>& path, Node step, double stepCost)
    {
        return std::make_shared<const Path>(std::move(step), path, path->_totalCost + stepCost);
    }
    // The nodes from the last step back to the start.
    std::vector<Node> Nodes() const
    {
        std::vector<Node> nodes;
        for (const Path* p = this; p != nullptr; p = p->_previousSteps.get())
            nodes.push_back(p->_lastStep);
        return nodes;
    }

private:
    Node _lastStep;
    std::shared_ptr<const Path> _previousSteps;
    double _totalCost = 0;
};

// Ascending priorities, first in first out among equal ones. A heap ordered by priority and then
// by arrival, which keeps that order without a list per priority.
template <class P, class V>
class PriorityQueue {
public:
    void Enqueue(const P& priority, V value)
    {
        _items.push_back(Item{priority, _arrivals++, std::move(value)});
        std::push_heap(_items.begin(), _items.end(), &ComesLater);
    }
    // Requires a non-empty queue.
    V Dequeue()
    {
        std::pop_heap(_items.begin(), _items.end(), &ComesLater);
        V value = std::move(_items.back().value);
        _items.pop_back();
        return value;
    }
    bool IsEmpty() const noexcept { return _items.empty(); }

private:
    struct Item {
        P priority;
        std::uint64_t arrival;
        V value;
    };
    // The heap's top is the item no other comes before.
    static bool ComesLater(const Item& a, const Item& b)
    {
        if (b.priority < a.priority)
            return true;
        if (a.priority < b.priority)
            return false;
        return a.arrival > b.arrival;
    }

    std::vector<Item> _items;
    std::uint64_t _arrivals = 0;
};

// The cheapest path from start to destination; none when there is none. `neighbours(node)` gives
// the nodes next to one in order; `distance(a, b)` the cost of a step, negative for a node that
// may not be entered; `estimate(node)` the estimated rest.
template <class Node, class Neighbours, class Distance, class Estimate>
std::shared_ptr<const Path<Node>> FindPath(const Node& start, const Node& destination, Neighbours&& neighbours,
                                           Distance&& distance, Estimate&& estimate)
{
    using P = Path<Node>;
    std::set<Node> closed;
    PriorityQueue<double, std::shared_ptr<const P>> queue;
    queue.Enqueue(0.0, std::make_shared<const P>(start));
    while (!queue.IsEmpty()) {
        std::shared_ptr<const P> path = queue.Dequeue();
        const Node& last = path->LastStep();
        if (closed.count(last) != 0)
            continue;
        if (last == destination)
            return path;
        closed.insert(last);
        for (const Node& next : neighbours(last)) {
            const double cost = distance(last, next);
            if (cost < 0)
                continue;
            auto step = P::AddStep(path, next, cost);
            const double priority = step->TotalCost() + estimate(next);
            queue.Enqueue(priority, std::move(step));
        }
    }
    return nullptr;
}

} // namespace AStar

class Pathfinder {
public:
    // The corridor count of two rooms no way joins.
    static constexpr std::int32_t Unreachable = 2147483647;
    // Which rooms may be entered; an empty rule lets every room in.
    using Passability = std::function<bool(const Location& location)>;

    explicit Pathfinder(const Sys::Array<std::shared_ptr<Location>>& locations);

    // Corridors on a shortest way; 0 from a room to itself. Both rooms belong to the level.
    std::int32_t PathLength(const Location& src, const Location& dst) const;
    // The way from src to dst, beginning with dst and ending with src; empty when there is none.
    std::vector<std::shared_ptr<Location>> FindPath(const Location& src, const Location& dst,
                                                    const Passability& passability) const;
    // The cost of that way (its corridor count when every room is passable); 0 without a way, and
    // from a room to itself.
    float EstimatePath(const Location& src, const Location& dst, const Passability& passability) const;
    // The room count of the way FindPath finds from src to every room at once, by the room's index
    // (Find); 0 where there is none. The rule is asked about the rooms the walk reaches.
    void WayLengths(const Location& src, const Passability& passability, std::vector<std::int32_t>& lengths) const;
    // The room's index; -1 for a room of another level.
    std::int32_t Find(const Location& location) const;

private:
    std::int32_t IndexOf(const Location& location) const;
    // The rooms linked to a room, by index, in the order of its corridors.
    std::span<const std::int32_t> Neighbours(std::size_t node) const
    {
        return {_links.data() + _linksStart[node], _links.data() + _linksStart[node + 1]};
    }
    // The rooms of the way by index, from dst back to src; false when there is none.
    bool FindNodes(const Location& src, const Location& dst, const Passability& passability,
                   std::vector<std::int32_t>& nodes) const;
    void FillShortestPaths() const;

    // The rooms by index, in the level's order, each once.
    std::vector<std::shared_ptr<Location>> _rooms;
    // Room n's neighbours are _links[_linksStart[n]] up to _links[_linksStart[n + 1]].
    std::vector<std::int32_t> _linksStart;
    std::vector<std::int32_t> _links;
    // The slot a room's look-up starts from; the table is a power of two at least twice the rooms.
    std::size_t SlotOf(const Location* room) const noexcept
    {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(room) >> 4) * 0x9E3779B97F4A7C15ull >> 32) &
               (_slots.size() - 1);
    }
    // Each room's index by the room's address, open addressing with linear probing: every way
    // search and every corridor count asks for its rooms' indices.
    std::vector<std::pair<const Location*, std::int32_t>> _slots;
    // The corridor count from room a to room b at [a * rooms + b]; empty until PathLength first asks
    // (a level and its pathfinder are read by their world's thread alone).
    mutable std::vector<std::int32_t> _shortestPaths;
};

} // namespace Raid
