#include "Platform/Tidewell/World/WorldCycles.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <unordered_map>

#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/FunctionRef.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell {

namespace {

// What the walk reads of one type, worked out once per type: a type's answer never changes.
struct TypePlan {
    struct Level {
        const Sys::TypeInfo* type = nullptr;
        // The level's own fields that may hold a strong reference.
        std::vector<const Sys::FieldInfo*> fields;
    };
    // Whether a value of the type (held inline) can contain a strong reference anywhere inside.
    bool mayHold = false;
    // The class levels from the type itself towards its roots, up to the first one an instance
    // cannot be cast to; levels without such fields are left out once the casts are known.
    std::vector<Level> levels;
    bool castsKnown = false;
};

// Both tables are keyed by the type metadata, which lives as long as the program.
using MayHoldTable = std::unordered_map<const Sys::TypeInfo*, bool>;
using PlanTable = std::unordered_map<const Sys::TypeInfo*, TypePlan>;

// Hashes an address: heap blocks of one size step by a stride that the low bits alone would fold
// onto few places.
std::size_t AddressHash(const void* address) noexcept
{
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32);
}

// In front of the plan table, the latest plans by a hash of their type: a walk meets few types,
// each many times. The table's nodes never move, so the addresses stay good.
struct PlanSlot {
    const Sys::TypeInfo* type = nullptr;
    TypePlan* plan = nullptr;
};
constexpr std::size_t PlanSlots = 64;
using PlanSlotTable = std::array<PlanSlot, PlanSlots>;

// Where each object of a run stands in the node list: one probe finds or adds it. The places used
// are listed, so a run clears only those.
class NodeIndex {
public:
    // The index of `key`, or `fresh` stored for it when it is new (and true with it).
    std::pair<std::size_t, bool> FindOrAdd(const Sys::Object* key, std::size_t fresh)
    {
        if (2 * (_used.size() + 1) > _entries.size())
            Grow();
        const std::size_t mask = _entries.size() - 1;
        for (std::size_t at = AddressHash(key) & mask;; at = (at + 1) & mask) {
            Entry& entry = _entries[at];
            if (entry.key == key)
                return {entry.value, false};
            if (entry.key == nullptr) {
                entry = Entry{key, fresh};
                _used.push_back(at);
                return {fresh, true};
            }
        }
    }

    void Clear() noexcept
    {
        for (const std::size_t at : _used)
            _entries[at] = Entry{};
        _used.clear();
    }

private:
    struct Entry {
        const Sys::Object* key = nullptr;
        std::size_t value = 0;
    };

    void Grow()
    {
        std::vector<Entry> old;
        old.swap(_entries);
        _entries.assign(old.empty() ? 64 : 2 * old.size(), Entry{});
        const std::size_t mask = _entries.size() - 1;
        _used.clear();
        for (const Entry& entry : old) {
            if (entry.key == nullptr)
                continue;
            std::size_t at = AddressHash(entry.key) & mask;
            while (_entries[at].key != nullptr)
                at = (at + 1) & mask;
            _entries[at] = entry;
            _used.push_back(at);
        }
    }

    std::vector<Entry> _entries;
    std::vector<std::size_t> _used;
};

// The strong references an instance holds in its registered fields, through the type metadata.
class ReferenceWalker {
public:
    // The tables may come from earlier walks.
    ReferenceWalker(MayHoldTable& mayHold, PlanTable& plans, PlanSlotTable& planSlots)
        : _mayHold(mayHold), _plans(plans), _planSlots(planSlots)
    {
    }

    // Every strong reference of `object`, once per place that holds one. The visitor is a template
    // parameter so that the per-reference call is inlined: the walk meets every reference of every
    // object it reaches.
    template <class Visit>
    void References(Sys::Object& object, Visit& visit)
    {
        const Sys::TypeInfo& type = object.GetType();
        if (void* instance = type.FromObject(&object))
            Members(type, instance, visit);
    }

    // Resets every field of `object` that may hold a strong reference.
    void Release(Sys::Object& object)
    {
        const Sys::TypeInfo& type = object.GetType();
        if (void* instance = type.FromObject(&object)) {
            ForEachField(type, PlanOf(type), instance, [&](const Sys::FieldInfo& field, void* owner) {
                field.Ops().set(field.Address(owner), Sys::Box());
            });
        }
    }

private:
    template <class F>
    void ForEachField(const Sys::TypeInfo& type, TypePlan& plan, void* instance, F&& onField)
    {
        if (!plan.castsKnown)
            LearnCasts(type, plan, instance);
        for (const TypePlan::Level& level : plan.levels) {
            void* owner = type.CastTo(instance, *level.type);
            if (!owner)
                break;
            for (const Sys::FieldInfo* field : level.fields)
                onField(*field, owner);
        }
    }

    // Which levels an instance reaches is a fact of its type; a level whose cast fails ends the
    // walk, so it stays in the plan (and what lies beyond goes), while the other levels without
    // fields are no longer cast to.
    void LearnCasts(const Sys::TypeInfo& type, TypePlan& plan, void* instance)
    {
        // Compacted in place: the levels kept keep their order, and no second list is made.
        std::vector<TypePlan::Level>& levels = plan.levels;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const bool reached = type.CastTo(instance, *levels[i].type) != nullptr;
            if (!reached || !levels[i].fields.empty()) {
                if (kept != i)
                    levels[kept] = std::move(levels[i]);
                ++kept;
            }
            if (!reached)
                break;
        }
        levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(kept), levels.end());
        plan.castsKnown = true;
    }

    template <class Visit>
    void Members(const Sys::TypeInfo& type, void* instance, Visit& visit)
    {
        Members(type, PlanOf(type), instance, visit);
    }

    template <class Visit>
    void Members(const Sys::TypeInfo& type, TypePlan& plan, void* instance, Visit& visit)
    {
        ForEachField(type, plan, instance,
                     [&](const Sys::FieldInfo& field, void* owner) { Stored(field.Ops(), field.Address(owner), visit); });
    }

    template <class Visit>
    void Stored(const Sys::StorageOps& ops, const void* at, Visit& visit)
    {
        switch (ops.storage) {
        case Sys::FieldStorage::Shared:
            if (std::shared_ptr<Sys::Object> target = ops.share(at))
                visit(std::move(target));
            break;
        case Sys::FieldStorage::Boxed: {
            const auto& box = *static_cast<const Sys::Box*>(at);
            if (box.IsReference()) {
                if (std::shared_ptr<Sys::Object> target = box.GetObject())
                    visit(std::move(target));
            } else if (box.Type() != nullptr) {
                Value(*box.Type(), box.Data(), visit);
            }
            break;
        }
        case Sys::FieldStorage::Value:
            Value(ops.type(), at, visit);
            break;
        case Sys::FieldStorage::Weak:
            break;
        }
    }

    template <class Visit>
    void Value(const Sys::TypeInfo& type, const void* at, Visit& visit)
    {
        if (type.IsPrimitive() || type.IsEnum())
            return;
        TypePlan& plan = PlanOf(type);
        if (!plan.mayHold)
            return;
        if (const Sys::ContainerInfo* container = type.Container()) {
            if (container->Kind() == Sys::ContainerKind::Dictionary) {
                container->ForEachEntry(at, [&](const void* key, const void* value) {
                    Stored(container->Key(), key, visit);
                    Stored(container->Value(), value, visit);
                });
            } else {
                container->ForEach(at, [&](const void* element) { Stored(container->Element(), element, visit); });
            }
            return;
        }
        Members(type, plan, const_cast<void*>(at), visit);
    }

    TypePlan& PlanOf(const Sys::TypeInfo& type)
    {
        PlanSlot& slot = _planSlots[AddressHash(&type) % PlanSlots];
        if (slot.type != &type)
            slot = PlanSlot{&type, &PlanOfNew(type)};
        return *slot.plan;
    }

    TypePlan& PlanOfNew(const Sys::TypeInfo& type)
    {
        const auto [it, fresh] = _plans.try_emplace(&type);
        TypePlan& plan = it->second;
        if (!fresh)
            return plan;
        plan.mayHold = MayHold(type);
        // A thread's first walks build a plan for every type they meet; sized once, the lists do
        // not regrow.
        std::size_t depth = 0;
        for (const Sys::TypeInfo* level = &type; level && level->Storage() != Sys::TypeStorage::None;
             level = level->BaseType())
            ++depth;
        plan.levels.reserve(depth);
        for (const Sys::TypeInfo* level = &type; level && level->Storage() != Sys::TypeStorage::None;
             level = level->BaseType()) {
            TypePlan::Level& entry = plan.levels.emplace_back(TypePlan::Level{level, {}});
            for (const Sys::FieldInfo& field : level->Fields()) {
                if (!field.IsStatic() && MayHold(field.Ops()))
                    entry.fields.push_back(&field);
            }
        }
        return plan;
    }

    bool MayHold(const Sys::StorageOps& ops)
    {
        switch (ops.storage) {
        case Sys::FieldStorage::Shared:
        case Sys::FieldStorage::Boxed: return true;
        case Sys::FieldStorage::Weak: return false;
        case Sys::FieldStorage::Value: break;
        }
        return MayHold(ops.type());
    }

    // Whether a value of `type` (held inline) can contain a strong reference anywhere inside.
    bool MayHold(const Sys::TypeInfo& type)
    {
        if (type.IsPrimitive() || type.IsEnum())
            return false;
        const auto [it, fresh] = _mayHold.try_emplace(&type, true);
        if (!fresh)
            return it->second; // a type met inside itself counts as holding: walking it is merely slower
        // The entry stays put while the inner calls add theirs (only iterators move on a rehash).
        bool& answer = it->second;
        bool holds = false;
        if (const Sys::ContainerInfo* container = type.Container()) {
            holds = container->Kind() == Sys::ContainerKind::Dictionary
                        ? MayHold(container->Key()) || MayHold(container->Value())
                        : MayHold(container->Element());
        } else if (type.Kind() == Sys::TypeKind::Struct) {
            for (const Sys::TypeInfo* level = &type; level && !holds; level = level->BaseType()) {
                for (const Sys::FieldInfo& field : level->Fields()) {
                    if (!field.IsStatic() && MayHold(field.Ops())) {
                        holds = true;
                        break;
                    }
                }
            }
        }
        answer = holds;
        return holds;
    }

    MayHoldTable& _mayHold;
    PlanTable& _plans;
    PlanSlotTable& _planSlots;
};

struct Node {
    std::shared_ptr<Sys::Object> object;
    // The node's targets: a range of the edge list.
    std::size_t edgesBegin = 0;
    std::size_t edgesEnd = 0;
    // Owners outside the set: the object's owner count less the references from inside it.
    std::int64_t outside = 0;
    // Reached through an owner of another control block: its count says nothing about those.
    bool foreign = false;
    bool kept = false;
};

bool SameOwner(const std::shared_ptr<Sys::Object>& a, const std::shared_ptr<Sys::Object>& b) noexcept
{
    return !a.owner_before(b) && !b.owner_before(a);
}

// The lists of a run, kept from run to run on each thread: a world looks for circles after every
// step and every applied packet. A run that starts while another is under way (an object's end of
// life may end a world of its own) takes fresh lists.
struct Scratch {
    std::vector<Node> nodes;
    std::vector<std::size_t> edges;
    std::vector<std::size_t> pending;
    NodeIndex index;
    MayHoldTable mayHold;
    PlanTable plans;
    PlanSlotTable planSlots{};
    bool busy = false;
};
thread_local Scratch threadScratch;

// Takes a thread's lists for one run and leaves them empty, whatever way the run ends, so that
// they keep no object alive.
class ScratchLease {
public:
    ScratchLease() : _scratch(threadScratch.busy ? _own.emplace() : threadScratch) { _scratch.busy = true; }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    ~ScratchLease()
    {
        _scratch.nodes.clear();
        _scratch.edges.clear();
        _scratch.pending.clear();
        _scratch.index.Clear();
        _scratch.busy = false;
    }
    Scratch& operator*() noexcept { return _scratch; }

private:
    std::optional<Scratch> _own;
    Scratch& _scratch;
};

} // namespace

std::size_t FreeUnreachableCycles(std::vector<std::weak_ptr<WorldObject>>& candidates)
{
    std::erase_if(candidates, [](const std::weak_ptr<WorldObject>& entry) { return entry.expired(); });
    if (candidates.empty())
        return 0;

    // Every candidate and everything it reaches, each held once by this list and by nothing else of
    // this function while the owners are counted.
    ScratchLease lease;
    Scratch& scratch = *lease;
    std::vector<Node>& nodes = scratch.nodes;
    std::vector<std::size_t>& edges = scratch.edges;
    auto indexOf = [&](std::shared_ptr<Sys::Object> object) {
        const auto [at, fresh] = scratch.index.FindOrAdd(object.get(), nodes.size());
        if (fresh)
            nodes.push_back(Node{std::move(object)});
        else if (!SameOwner(nodes[at].object, object))
            nodes[at].foreign = true;
        return at;
    };
    for (const std::weak_ptr<WorldObject>& entry : candidates) {
        if (std::shared_ptr<WorldObject> object = entry.lock())
            indexOf(std::shared_ptr<Sys::Object>(std::move(object)));
    }
    ReferenceWalker walker(scratch.mayHold, scratch.plans, scratch.planSlots);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Sys::Object& object = *nodes[i].object; // stays put while the list grows
        nodes[i].edgesBegin = edges.size();
        auto addEdge = [&](std::shared_ptr<Sys::Object> target) { edges.push_back(indexOf(std::move(target))); };
        walker.References(object, addEdge);
        nodes[i].edgesEnd = edges.size();
    }

    for (Node& node : nodes)
        node.outside = node.object.use_count() - 1;
    for (const std::size_t target : edges)
        --nodes[target].outside;
    // What is held from outside stays, and so does everything it reaches. A count below zero means
    // the references were not what they seemed: nothing it touches is freed either.
    std::vector<std::size_t>& pending = scratch.pending;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].outside != 0 || nodes[i].foreign) {
            nodes[i].kept = true;
            pending.push_back(i);
        }
    }
    while (!pending.empty()) {
        const Node& node = nodes[pending.back()];
        pending.pop_back();
        for (std::size_t e = node.edgesBegin; e < node.edgesEnd; ++e) {
            Node& target = nodes[edges[e]];
            if (!target.kept) {
                target.kept = true;
                pending.push_back(edges[e]);
            }
        }
    }

    // The list still holds every node, so nothing ends its life before all circles are cut.
    std::size_t freed = 0;
    for (Node& node : nodes) {
        if (!node.kept) {
            walker.Release(*node.object);
            ++freed;
        }
    }
    nodes.clear();
    std::erase_if(candidates, [](const std::weak_ptr<WorldObject>& entry) { return entry.expired(); });
    return freed;
}

} // namespace Tidewell
