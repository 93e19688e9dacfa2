#include "Platform/Tidewell/World/WorldCycles.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <concepts>
#include <cstring>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Core/SameOwner.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/ExactCast.h"
#include "Shared/Base/Sys/Types/FunctionRef.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell {

namespace {

// What the walk reads of one type, worked out once per type: a type's answer never changes.
struct TypePlan {
    // Where a field lies from the instance of the plan's type, and how it holds its value: a
    // field's place is a fixed offset (its level's, from the casts, and the member pointer's), so
    // the walk adds it where reading the field's address would be a call per field.
    struct Place {
        const Sys::StorageOps* ops = nullptr;
        std::ptrdiff_t offset = 0;
        // For a value held inline, its type and plan: the walk goes straight to the value's
        // own walk (null for references and boxes).
        const Sys::TypeInfo* valueType = nullptr;
        TypePlan* valuePlan = nullptr;
        // For a container held inline whose count lies in its own storage, where it lies: most
        // containers a walk meets are empty (an object's variables, mostly), and such a one is
        // passed over on a load, where the value's walk is a call and its count another.
        Sys::CountLayout count;
    };
    struct Level {
        const Sys::TypeInfo* type = nullptr;
        // The level's own fields that may hold a strong reference.
        std::vector<const Sys::FieldInfo*> fields;
        // Once the casts are known: whether an instance reaches the level, and where the level
        // lies from the instance (a fact of the exact type, as the runtime's remembered casts
        // take it), so that the walk adds an offset where a cast would be a call per level.
        bool reached = true;
        std::ptrdiff_t offset = 0;
    };
    // Whether a value of the type (held inline) can contain a strong reference anywhere inside.
    bool mayHold = false;
    // The class levels from the type itself towards its roots, up to the first one an instance
    // cannot be cast to; levels without such fields are left out once the casts are known.
    std::vector<Level> levels;
    bool castsKnown = false;
    // Once the casts are known, the places of the fields of every level an instance reaches, level
    // by level from the type itself, each level's in their order: the walk reads them in one loop,
    // with no test per level.
    std::vector<Place> places;
    // For the search for a circle: those of `places` that may hold what the search takes, as the
    // reach table of that generation tells (0: none yet).
    std::vector<Place> leadingPlaces;
    std::uint64_t leadingGeneration = 0;
    // For a container: whether its keys and its values (a list's elements count as values) may
    // hold what the search for a circle takes, by the reach table of that generation (0: not
    // asked yet).
    bool keysLead = false;
    bool valuesLead = false;
    std::uint64_t containerGeneration = 0;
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

// In front of the runtime's remembered forms, the latest C++ classes a walk met, by a hash of the
// class, each with its exact type, where the instance lies and the type's plan: every node of a
// walk asks, mostly of a few classes, and the runtime's look-up is a call where this is a load.
struct FormSlot {
    const std::type_info* cpp = nullptr;
    const Sys::TypeInfo* type = nullptr;
    std::uintptr_t offset = 0;
    // Null when the type does not reach its instance from the object's base.
    TypePlan* plan = nullptr;
};
// A class may take either place of the pair its hash chooses: two classes a walk meets in turn
// whose hashes fall on one place both stay, where with one place each they would push each other
// out at every node (which classes do depends on where the linker lays their ids out).
constexpr std::size_t FormPairs = 64;
using FormSlotTable = std::array<FormSlot, 2 * FormPairs>;

// The pair of places of a class in a table of such pairs, and the place that holds the class
// (null: neither does).
template <class Place, std::size_t N>
Place* PairOf(std::array<Place, N>& table, const std::type_info& cpp) noexcept
{
    return &table[2 * (AddressHash(&cpp) % (N / 2))];
}
template <class Place>
Place* HolderIn(Place* pair, const std::type_info& cpp) noexcept
{
    return pair[0].cpp == &cpp ? pair : pair[1].cpp == &cpp ? pair + 1 : nullptr;
}
// A class learnt goes to the first place, and the one there moves to the second.
template <class Place>
Place& LearntIn(Place* pair, const Place& learnt) noexcept
{
    pair[1] = pair[0];
    pair[0] = learnt;
    return pair[0];
}

// Moves the used entries of `old` into `entries`, all free and a power of two of them, each to the
// first free place from its key's hash on (an entry is free while its `Key` member is null), and
// tells `placed` each place it takes.
template <auto Key, class Entry, class Placed>
void Rehash(std::vector<Entry>& entries, const std::vector<Entry>& old, Placed placed)
{
    const std::size_t mask = entries.size() - 1;
    for (const Entry& entry : old) {
        if (entry.*Key == nullptr)
            continue;
        std::size_t at = AddressHash(entry.*Key) & mask;
        while (entries[at].*Key != nullptr)
            at = (at + 1) & mask;
        entries[at] = entry;
        placed(at);
    }
}

// Where each object of a run stands in the node list: one probe finds or adds it. The places used
// are listed, so a run clears only those.
class NodeIndex {
public:
    struct Entry {
        const Sys::Object* key = nullptr;
        std::size_t value = 0;
    };

    NodeIndex() { Grow(); }

    // The index of `key`, or `fresh` stored for it when it is new (and true with it).
    std::pair<std::size_t, bool> FindOrAdd(const Sys::Object* key, std::size_t fresh)
    {
        Entry& entry = Probe(key);
        if (entry.key == key)
            return {entry.value, false};
        Take(entry, key, fresh);
        return {fresh, true};
    }

    // The place of `key`, or the free one it takes. A look-up that finds its key makes no call:
    // the walk's step for a reference to a node it has already then saves no registers.
    Entry& Probe(const Sys::Object* key) noexcept
    {
        // The table stays under half full; its mask is kept, where working it out from the
        // list's size costs instructions at every look-up (the walk makes one per reference).
        Entry* const entries = _entries.data();
        const std::size_t mask = _mask;
        for (std::size_t at = AddressHash(key) & mask;; at = (at + 1) & mask) {
            Entry& entry = entries[at];
            if (entry.key == key || entry.key == nullptr)
                return entry;
        }
    }

    // Gives `key` the free place Probe found for it. The table grows as a key fills it to half,
    // so that a probe always finds a free place.
    void Take(Entry& entry, const Sys::Object* key, std::size_t value)
    {
        entry = Entry{key, value};
        _used.push_back(static_cast<std::size_t>(&entry - _entries.data()));
        if (--_room == 0)
            Grow();
    }

    void Clear() noexcept
    {
        for (const std::size_t at : _used)
            _entries[at] = Entry{};
        _used.clear();
        _room = _entries.size() / 2;
    }

private:
    // Out of line: the look-up is in line in the walk's step for each reference it takes, which
    // with the growth in line saved and restored registers for it at every reference.
    [[gnu::noinline]] void Grow()
    {
        std::vector<Entry> old;
        old.swap(_entries);
        _entries.assign(old.empty() ? 64 : 2 * old.size(), Entry{});
        _mask = _entries.size() - 1;
        _used.clear();
        Rehash<&Entry::key>(_entries, old, [this](std::size_t at) { _used.push_back(at); });
        _room = _entries.size() / 2 - _used.size();
    }

    std::vector<Entry> _entries;
    std::vector<std::size_t> _used;
    std::size_t _mask = 0;
    // Keys the table takes before it grows.
    std::size_t _room = 0;
};

// What the reach table's build learns of each type it meets, all facts of a type found by one
// probe: the build asks thousands of times, and a set of the runtime's kind per fact (its order of
// enumeration kept, which no answer here needs) cost several times as much per question.
class TypeFacts {
public:
    enum Fact : std::uint8_t {
        // The class leads.
        Leading = 1,
        // A reference declared as the type may hold an instance that leads.
        Declared = 2,
        // The type's bases and interfaces are declared (ReachBuilder::DeclareAbove).
        AboveDeclared = 4,
        // The interfaces it implements are declared (ReachBuilder::DeclareInterfaces).
        InterfacesDeclared = 8,
        // A reference declared as the type may hold an object the search for a circle admits (see
        // ReachTable::MayAdmit).
        Admitting = 16,
        // The search admits an object of exactly this class (ReachTable::Admits).
        Admitted = 32,
    };
    struct Entry {
        const Sys::TypeInfo* type = nullptr;
        // 1 + the index of the first class that declares a reference as the type (0: none).
        std::uint32_t holders = 0;
        // 1 + the index of the value type's answer (0: none, not met as a value).
        std::uint32_t value = 0;
        std::uint8_t facts = 0;
    };

    // Room for `expected` types before it grows.
    explicit TypeFacts(std::size_t expected = 0)
    {
        std::size_t size = 64;
        while (size * 3 < expected * 4)
            size *= 2;
        _entries.assign(size, Entry{});
        _mask = size - 1;
    }

    // The type's entry, made empty when the type is new. Valid until the next entry is made.
    Entry& At(const Sys::TypeInfo* type)
    {
        for (std::size_t at = AddressHash(type) & _mask;; at = (at + 1) & _mask) {
            Entry& entry = _entries[at];
            if (entry.type == type)
                return entry;
            if (entry.type == nullptr) {
                if ((_count + 1) * 4 > _entries.size() * 3)
                    return Grown(type);
                ++_count;
                entry.type = type;
                return entry;
            }
        }
    }

    const Entry* Find(const Sys::TypeInfo* type) const noexcept
    {
        for (std::size_t at = AddressHash(type) & _mask;; at = (at + 1) & _mask) {
            const Entry& entry = _entries[at];
            if (entry.type == type)
                return &entry;
            if (entry.type == nullptr)
                return nullptr;
        }
    }

    bool Has(const Sys::TypeInfo* type, Fact fact) const noexcept
    {
        const Entry* entry = Find(type);
        return entry != nullptr && (entry->facts & fact) != 0;
    }

    // Gives the type the fact; false when it had it already.
    bool Learn(const Sys::TypeInfo* type, Fact fact)
    {
        Entry& entry = At(type);
        if ((entry.facts & fact) != 0)
            return false;
        entry.facts = static_cast<std::uint8_t>(entry.facts | fact);
        return true;
    }

private:
    // Twice the room, then the new type's entry.
    [[gnu::noinline]] Entry& Grown(const Sys::TypeInfo* type)
    {
        std::vector<Entry> old(2 * _entries.size(), Entry{});
        old.swap(_entries);
        _mask = _entries.size() - 1;
        Rehash<&Entry::type>(_entries, old, [](std::size_t) {});
        return At(type);
    }

    std::vector<Entry> _entries;
    std::size_t _mask = 0;
    std::size_t _count = 0;
};

// Which classes may lead, through strong references in registered fields, to a world object,
// worked out from the type metadata. Every circle that frees anything passes through a world object
// the registry let go of (see FreeUnreachableCycles), so the part of a walk that cannot lead back
// to a world object has no say in what is freed.
//
// A class leads when it is a world object, when a field may hold an untyped value, or when a field
// may hold an instance of a class that leads: a reference declared as a base or an interface may
// hold any class below it. The classes of a generic definition may have instances no one has
// registered yet, with any fields: whatever is above a generic class counts as holding a class
// that leads.
class ReachBuilder {
public:
    struct Holds {
        std::vector<const Sys::TypeInfo*> references;
        bool untyped = false;
    };
    // A value type: what it holds while the build runs (complete once `done`), then whether that
    // may lead.
    struct ValueEntry {
        Holds holds;
        bool done = false;
        bool leads = true;
    };
    struct Answers {
        // Which classes lead and which reference types may hold an instance that leads.
        TypeFacts facts;
        // Whether a value type (held inline) may hold what leads, for the value types met (an
        // entry's `value`); a list whose elements never move while the build adds more.
        std::deque<ValueEntry> values;
        // Every class that leads, and every generic type: what the table's own pass over the
        // complete answers reads (ReachTable), a few of the catalog's types.
        std::vector<const Sys::TypeInfo*> leading;
        std::vector<const Sys::TypeInfo*> generic;
    };

    Answers Work(const std::vector<const Sys::TypeInfo*>& all)
    {
        // Sized up front, so that the lists do not regrow while they fill. A build meets about a
        // third of the catalog's types; a table with room for all of them probes less often.
        _facts = TypeFacts(all.size());
        _holders.reserve(all.size());
        const Sys::TypeInfo& world = Sys::TypeOf<WorldObject>();
        std::vector<const Sys::TypeInfo*> generic;
        Holds holds;
        for (const Sys::TypeInfo* type : all) {
            if (type->IsGenericType())
                generic.push_back(type);
            if (type->IsGenericTypeDefinition() || type->Storage() != Sys::TypeStorage::Shared)
                continue;
            // A world object leads whatever it holds, so what its references are declared as is
            // not asked; its fields are read all the same, for the value types they hold (a value
            // type's answer is worked out where it is first met, in the order of the full read).
            holds.references.clear();
            holds.untyped = false;
            if (ClassFields(*type, world, holds)) {
                Lead(*type);
                continue;
            }
            if (holds.untyped) {
                Lead(*type);
                continue;
            }
            // Each reference type's holders are linked from its entry: a type declared later
            // walks its own, with no sort and no search.
            for (const Sys::TypeInfo* declared : holds.references) {
                TypeFacts::Entry& entry = _facts.At(declared);
                _holders.push_back(Holder{type, entry.holders});
                entry.holders = static_cast<std::uint32_t>(_holders.size());
            }
        }
        // What lies above a generic class may hold its unregistered siblings; the class itself is
        // judged by its fields like any other.
        for (const Sys::TypeInfo* type : generic)
            DeclareAbove(*type);
        while (!_leading.empty()) {
            const Sys::TypeInfo* type = _leading.back();
            _leading.pop_back();
            Declare(*type);
            DeclareAbove(*type);
        }
        for (ValueEntry& entry : _values) {
            bool leads = entry.holds.untyped;
            for (std::size_t i = 0; !leads && i < entry.holds.references.size(); ++i)
                leads = _facts.Has(entry.holds.references[i], TypeFacts::Declared);
            entry.leads = leads;
            entry.holds.references = {};
        }
        Answers answers;
        answers.values = std::move(_values);
        answers.facts = std::move(_facts);
        answers.leading = std::move(_leaders);
        answers.generic = std::move(generic);
        return answers;
    }

private:
    // A class that declares a reference as some type, and 1 + the index of the next such class of
    // that type (0: none).
    struct Holder {
        const Sys::TypeInfo* type = nullptr;
        std::uint32_t next = 0;
    };

    // The storage of each instance field of a class, its own level first, then its bases'.
    template <class Visit>
    static void EachField(const Sys::TypeInfo& type, Visit&& visit)
    {
        for (const Sys::TypeInfo* level = &type; level && level->Storage() != Sys::TypeStorage::None;
             level = level->BaseType()) {
            for (const Sys::FieldInfo& field : level->Fields()) {
                if (!field.IsStatic())
                    visit(field.Ops());
            }
        }
    }

    void Fields(const Sys::TypeInfo& type, Holds& holds)
    {
        EachField(type, [&](const Sys::StorageOps& ops) { Collect(ops, holds); });
    }

    // Fields for a class, and whether it is `world` or a class below it: the walk up the levels
    // that reads the fields tells, where asking for the subclass would walk them again.
    bool ClassFields(const Sys::TypeInfo& type, const Sys::TypeInfo& world, Holds& holds)
    {
        bool below = false;
        const Sys::TypeInfo* level = &type;
        for (; level && level->Storage() != Sys::TypeStorage::None; level = level->BaseType()) {
            below = below || level == &world;
            for (const Sys::FieldInfo& field : level->Fields()) {
                if (!field.IsStatic())
                    Collect(field.Ops(), holds);
            }
        }
        // The levels without storage that end the read may still have the class above them.
        if (!below && level != nullptr)
            below = level == &world || level->IsSubclassOf(world);
        return below;
    }

    // In line in the loops over fields, which mostly meet references and numbers; the rest of a
    // value's read is out of line.
    [[gnu::always_inline]] void Collect(const Sys::StorageOps& ops, Holds& holds)
    {
        switch (ops.storage) {
        case Sys::FieldStorage::Boxed: holds.untyped = true; return;
        case Sys::FieldStorage::Weak: return;
        case Sys::FieldStorage::Shared: holds.references.push_back(&ops.type()); return;
        case Sys::FieldStorage::Value: break;
        }
        const Holds& inner = Value(ops.type());
        if (inner.untyped)
            holds.untyped = true;
        if (!inner.references.empty())
            holds.references.insert(holds.references.end(), inner.references.begin(), inner.references.end());
    }

    // What a value held inline may hold. A value type met inside itself (its answer not complete
    // yet) counts as holding an untyped value. In line up to the answers already found, which a
    // few value types (texts, mostly) meet in field after field: they are kept by a hash of their
    // type in front of the table.
    [[gnu::always_inline]] const Holds& Value(const Sys::TypeInfo& type)
    {
        if (type.IsPrimitive() || type.IsEnum())
            return _none;
        const DoneValue& slot = _doneValues[AddressHash(&type) % DoneValues];
        return slot.type == &type ? *slot.holds : LearnValue(type);
    }

    [[gnu::noinline]] const Holds& LearnValue(const Sys::TypeInfo& type)
    {
        TypeFacts::Entry& entry = _facts.At(&type);
        if (entry.value != 0) {
            ValueEntry& known = _values[entry.value - 1];
            if (!known.done)
                return _untyped;
            _doneValues[AddressHash(&type) % DoneValues] = DoneValue{&type, &known.holds};
            return known.holds;
        }
        const std::size_t index = _values.size();
        _values.emplace_back();
        entry.value = static_cast<std::uint32_t>(index + 1);
        Holds holds;
        if (const Sys::ContainerInfo* container = type.Container()) {
            if (container->Kind() == Sys::ContainerKind::Dictionary) {
                Collect(container->Key(), holds);
                Collect(container->Value(), holds);
            } else {
                Collect(container->Element(), holds);
            }
        } else {
            Fields(type, holds);
        }
        // The answer stays put while the inner calls add theirs (the list never moves one).
        ValueEntry& learnt = _values[index];
        learnt.holds = std::move(holds);
        learnt.done = true;
        return learnt.holds;
    }

    void Lead(const Sys::TypeInfo& type)
    {
        if (_facts.Learn(&type, TypeFacts::Leading)) {
            _leading.push_back(&type);
            _leaders.push_back(&type);
        }
    }

    // A field declared as `type` may hold an instance that leads: the classes declaring it lead.
    void Declare(const Sys::TypeInfo& type)
    {
        if (!_facts.Learn(&type, TypeFacts::Declared))
            return;
        // By index: a class that leads may make an entry, which moves the others.
        for (std::uint32_t at = _facts.At(&type).holders; at != 0; at = _holders[at - 1].next)
            Lead(*_holders[at - 1].type);
    }

    // The same for the bases and interfaces of `type`: a reference declared as an interface may be
    // a field of a world object or of a value, whose references are not listed as holders, so the
    // interfaces are declared whoever declares them. What lies above a type is declared once: the
    // classes that lead share most of their bases, and a base's own part is its own call's.
    void DeclareAbove(const Sys::TypeInfo& type)
    {
        if (!_facts.Learn(&type, TypeFacts::AboveDeclared))
            return;
        if (const Sys::TypeInfo* base = type.BaseType()) {
            Declare(*base);
            DeclareAbove(*base);
        }
        for (const Sys::TypeGetter get : type.OwnInterfaces()) {
            const Sys::TypeInfo& implemented = get();
            Declare(implemented);
            DeclareInterfaces(implemented);
        }
    }

    // The interfaces `type` implements (its own, theirs and its bases'), each type's once; its
    // bases themselves are not declared here.
    void DeclareInterfaces(const Sys::TypeInfo& type)
    {
        if (!_facts.Learn(&type, TypeFacts::InterfacesDeclared))
            return;
        for (const Sys::TypeGetter get : type.OwnInterfaces()) {
            const Sys::TypeInfo& implemented = get();
            Declare(implemented);
            DeclareInterfaces(implemented);
        }
        if (const Sys::TypeInfo* base = type.BaseType())
            DeclareInterfaces(*base);
    }

    const Holds _none;
    const Holds _untyped{{}, true};
    // The value types whose answers are complete; the list never moves an answer.
    struct DoneValue {
        const Sys::TypeInfo* type = nullptr;
        const Holds* holds = nullptr;
    };
    static constexpr std::size_t DoneValues = 64;
    std::array<DoneValue, DoneValues> _doneValues{};
    TypeFacts _facts;
    std::deque<ValueEntry> _values;
    std::vector<Holder> _holders;
    // The classes that lead whose part is still to be declared, and all that lead.
    std::vector<const Sys::TypeInfo*> _leading;
    std::vector<const Sys::TypeInfo*> _leaders;
};

// The answers for the types registered when it was made. A type that joins the catalog later is
// not known to it: a table is trusted only while the catalog holds no more types than it knows
// (see TypeCount), and a new one is made when it does.
class ReachTable {
public:
    ReachTable()
    {
        static std::atomic<std::uint64_t> generations{0};
        _generation = ++generations;
        // Types only join the catalog, so the list is the first TypeCount() of them.
        const std::vector<const Sys::TypeInfo*> all = Sys::TypeCatalog::Registered();
        _typeCount = all.size();
        _answers = ReachBuilder().Work(all);
        // What the search admits is known now: a class that leads and holds what may lead. A
        // generic class (or definition) stands for its unregistered siblings too, which may be
        // anything; a generic type held inline has no reference declared as it or its siblings.
        for (const Sys::TypeInfo* type : _answers.leading) {
            if (HoldsLeading(*type)) {
                _answers.facts.Learn(type, TypeFacts::Admitted);
                LearnAdmitting(*type);
            }
        }
        for (const Sys::TypeInfo* type : _answers.generic) {
            if (type->Storage() != Sys::TypeStorage::Value)
                LearnAdmitting(*type);
        }
        _answers.leading = {};
        _answers.generic = {};
    }

    std::size_t TypeCount() const noexcept { return _typeCount; }
    // Tells tables apart for the plans that remember an answer per table.
    std::uint64_t Generation() const noexcept { return _generation; }

    // Whether an object of exactly this class gets a node in the search for a circle: it may lead
    // to a world object and holds, in a field of its own, something that may (see Scratch::Admits).
    bool Admits(const Sys::TypeInfo& type) const { return _answers.facts.Has(&type, TypeFacts::Admitted); }

    // Whether what a field or element in this storage holds may lead to a world object.
    bool MayLead(const Sys::StorageOps& ops) const
    {
        switch (ops.storage) {
        case Sys::FieldStorage::Boxed: return true;
        case Sys::FieldStorage::Weak: return false;
        case Sys::FieldStorage::Shared: return _answers.facts.Has(&ops.type(), TypeFacts::Declared);
        case Sys::FieldStorage::Value: break;
        }
        return ValueMayLead(ops.type());
    }

    bool ValueMayLead(const Sys::TypeInfo& type) const
    {
        if (type.IsPrimitive() || type.IsEnum())
            return false;
        const TypeFacts::Entry* entry = _answers.facts.Find(&type);
        return entry == nullptr || entry->value == 0 || _answers.values[entry->value - 1].leads;
    }

    // MayLead for the search for a circle, which turns away every target of a class it does not
    // admit (Scratch::Admits): a reference declared as a type with no admitted class at or below
    // it holds nothing the search takes, and is not read at all.
    bool MayAdmit(const Sys::StorageOps& ops) const
    {
        if (ops.storage == Sys::FieldStorage::Shared)
            return _answers.facts.Has(&ops.type(), TypeFacts::Admitting);
        return MayLead(ops);
    }

    // The table for the catalog as it is now; shared by every thread, made again when types join.
    static std::shared_ptr<const ReachTable> Current()
    {
        struct Shared {
            std::mutex lock;
            std::shared_ptr<const ReachTable> current;
        };
        // Never destroyed: worlds may end, and look for circles, in static destructors.
        static Shared* const shared = new Shared();
        const std::size_t count = Sys::TypeCatalog::Count();
        const std::lock_guard<std::mutex> guard(shared->lock);
        if (!shared->current || shared->current->TypeCount() != count)
            shared->current = std::make_shared<const ReachTable>();
        return shared->current;
    }

private:
    // Whether an object of exactly this class holds, in a field of its own, what may lead to a
    // world object: one that holds nothing of the kind has no way on from it, and a walk of what
    // may lead finds no reference in it.
    bool HoldsLeading(const Sys::TypeInfo& type) const
    {
        for (const Sys::TypeInfo* level = &type; level && level->Storage() != Sys::TypeStorage::None;
             level = level->BaseType()) {
            for (const Sys::FieldInfo& field : level->Fields()) {
                if (!field.IsStatic() && MayLead(field.Ops()))
                    return true;
            }
        }
        return false;
    }

    // `type` and everything above it: its bases and the interfaces it implements, theirs too.
    void LearnAdmitting(const Sys::TypeInfo& type)
    {
        if (!_answers.facts.Learn(&type, TypeFacts::Admitting))
            return;
        if (const Sys::TypeInfo* base = type.BaseType())
            LearnAdmitting(*base);
        for (const Sys::TypeGetter get : type.OwnInterfaces())
            LearnAdmitting(get());
    }

    std::uint64_t _generation = 0;
    std::size_t _typeCount = 0;
    ReachBuilder::Answers _answers;
};

// The walk that follows every strong reference (a ReachTable follows those that may lead to a
// world object).
struct AllReferences {
    bool MayLead(const Sys::StorageOps&) const noexcept { return true; }
    bool ValueMayLead(const Sys::TypeInfo&) const noexcept { return true; }
};

// A visitor that may turn targets away (`bool Admits(const Sys::Object&)`) is asked before it is
// handed an owner; one without takes every target.
template <class Visit>
concept Admitting = requires(Visit& visit, const Sys::Object& target) {
    { visit.Admits(target) } -> std::convertible_to<bool>;
};

// A visitor that takes a strong reference where it is stored (`Stored(ops, at, target)`, the
// target as the reference's peekBorrowed reads it) may find it has the target already and take no
// owner; one without is handed an owner of every target.
template <class Visit>
concept TakingStored = requires(Visit& visit, const Sys::StorageOps& ops, const void* at, Sys::Object& target) {
    visit.Stored(ops, at, target);
};

template <class Visit>
bool Admitted(Visit& visit, const Sys::Object& target)
{
    if constexpr (Admitting<Visit>)
        return visit.Admits(target);
    else
        return true;
}

// The strong references an instance holds in its registered fields, through the type metadata.
class ReferenceWalker {
public:
    // The tables may come from earlier walks.
    ReferenceWalker(MayHoldTable& mayHold, PlanTable& plans, PlanSlotTable& planSlots, FormSlotTable& formSlots)
        : _mayHold(mayHold), _plans(plans), _planSlots(planSlots), _formSlots(formSlots)
    {
    }

    // The strong references of `object` that `follow` lets through (AllReferences: every one,
    // once per place that holds one); what it passes over is not looked into. The visitor is a
    // template parameter so that the per-reference call is inlined: the walk meets every reference
    // of every object it reaches.
    template <class Follow, class Visit>
    void References(Sys::Object& object, const Follow& follow, Visit& visit)
    {
        const std::type_info& cpp = typeid(object);
        FormSlot* const pair = PairOf(_formSlots, cpp);
        const FormSlot* held = HolderIn(pair, cpp);
        const FormSlot& slot = held != nullptr ? *held : LearnForm(object, cpp, pair);
        if (slot.plan != nullptr) {
            void* instance = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(&object) + slot.offset);
            Members(*slot.type, *slot.plan, instance, follow, visit);
        }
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
    // The exact type and where its instance lies, remembered per C++ class by the runtime.
    [[gnu::noinline]] const FormSlot& LearnForm(const Sys::Object& object, const std::type_info& cpp, FormSlot* pair)
    {
        const Sys::ExactForm& form = Sys::ExactFormOf(object);
        return LearntIn(pair, FormSlot{&cpp, form.Type, form.Offset, form.Reachable ? &PlanOf(*form.Type) : nullptr});
    }

    template <class F>
    void ForEachField(const Sys::TypeInfo& type, TypePlan& plan, void* instance, F&& onField)
    {
        if (!plan.castsKnown)
            LearnCasts(type, plan, instance);
        for (const TypePlan::Level& level : plan.levels) {
            if (!level.reached)
                break;
            void* owner = static_cast<char*>(instance) + level.offset;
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
            void* const cast = type.CastTo(instance, *levels[i].type);
            const bool reached = cast != nullptr;
            levels[i].reached = reached;
            levels[i].offset = reached ? static_cast<char*>(cast) - static_cast<char*>(instance) : 0;
            if (reached) {
                plan.places.reserve(plan.places.size() + levels[i].fields.size());
                for (const Sys::FieldInfo* field : levels[i].fields) {
                    const Sys::StorageOps& ops = field->Ops();
                    const std::ptrdiff_t at = static_cast<char*>(field->Address(cast)) - static_cast<char*>(instance);
                    // A value that may hold a reference is neither a primitive nor an enum (see
                    // MayHold); its plan's node stays put in the table.
                    const Sys::TypeInfo* valueType = ops.storage == Sys::FieldStorage::Value ? &ops.type() : nullptr;
                    TypePlan* valuePlan = valueType != nullptr ? &PlanOf(*valueType) : nullptr;
                    const Sys::ContainerInfo* container = valueType != nullptr ? valueType->Container() : nullptr;
                    plan.places.push_back(TypePlan::Place{&ops, at, valueType, valuePlan,
                                                          container != nullptr ? container->CountIn() : Sys::CountLayout{}});
                }
            }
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

    // The places that `follow` lets through: all that may hold a strong reference, or those that
    // may hold what the search for a circle takes by the reach table the plan last met.
    static const std::vector<TypePlan::Place>& Places(TypePlan& plan, const AllReferences&) { return plan.places; }

    static const std::vector<TypePlan::Place>& Places(TypePlan& plan, const ReachTable& reach)
    {
        if (plan.leadingGeneration != reach.Generation()) {
            plan.leadingPlaces.clear();
            for (const TypePlan::Place& place : plan.places) {
                if (reach.MayAdmit(*place.ops))
                    plan.leadingPlaces.push_back(place);
            }
            plan.leadingGeneration = reach.Generation();
        }
        return plan.leadingPlaces;
    }

    // Whether a container's keys and values may lead: every one for a walk of all references; for
    // the search for a circle, as the plan's reach table of that generation answered.
    static std::pair<bool, bool> ContainerLeads(TypePlan&, const Sys::ContainerInfo&, const AllReferences&)
    {
        return {true, true};
    }

    static std::pair<bool, bool> ContainerLeads(TypePlan& plan, const Sys::ContainerInfo& container,
                                                const ReachTable& reach)
    {
        if (plan.containerGeneration != reach.Generation()) {
            const bool dictionary = container.Kind() == Sys::ContainerKind::Dictionary;
            plan.keysLead = dictionary && reach.MayAdmit(container.Key());
            plan.valuesLead = reach.MayAdmit(dictionary ? container.Value() : container.Element());
            plan.containerGeneration = reach.Generation();
        }
        return {plan.keysLead, plan.valuesLead};
    }

    template <class Follow, class Visit>
    void Members(const Sys::TypeInfo& type, TypePlan& plan, void* instance, const Follow& follow, Visit& visit)
    {
        if (!plan.castsKnown)
            LearnCasts(type, plan, instance);
        const char* const base = static_cast<const char*>(instance);
        for (const TypePlan::Place& place : Places(plan, follow)) {
            const char* const at = base + place.offset;
            if (place.valuePlan == nullptr)
                Stored(*place.ops, at, follow, visit);
            else if (place.count.form == Sys::CountLayout::Form::Call || place.count.Read(at) != 0)
                Inline(*place.valueType, *place.valuePlan, at, follow, visit);
        }
    }

    // In the caller's loop: most places a walk reads are strong references, and a call per place
    // would cost about as much as reading one.
    template <class Follow, class Visit>
    [[gnu::always_inline]] void Stored(const Sys::StorageOps& ops, const void* at, const Follow& follow, Visit& visit)
    {
        if (ops.storage == Sys::FieldStorage::Shared) {
            if constexpr (TakingStored<Visit>) {
                Sys::Object* const target = ops.peekBorrowed(at);
                if (target == nullptr || !Admitted(visit, *target))
                    return;
                visit.Stored(ops, at, *target);
                return;
            } else if constexpr (Admitting<Visit>) {
                // A strong reference is read in place: a target the visitor turns away costs no
                // owner taken and let go of (two atomic operations). Read borrowed, as peek reads
                // a strong reference too, without the empty owner peek may fill to let go of.
                const Sys::Object* target = ops.peekBorrowed(at);
                if (target == nullptr || !visit.Admits(*target))
                    return;
            }
            if (std::shared_ptr<Sys::Object> target = ops.share(at))
                visit(std::move(target));
        } else if (ops.storage != Sys::FieldStorage::Weak) {
            Held(ops, at, follow, visit);
        }
    }

    // A boxed value or one held inline. The value's walk is in line, once: most places read here
    // are containers, and a second call per place would cost about as much as an empty one's walk.
    template <class Follow, class Visit>
    [[gnu::noinline]] void Held(const Sys::StorageOps& ops, const void* at, const Follow& follow, Visit& visit)
    {
        const Sys::TypeInfo* type = nullptr;
        if (ops.storage == Sys::FieldStorage::Boxed) {
            const auto& box = *static_cast<const Sys::Box*>(at);
            if (box.IsReference()) {
                if (std::shared_ptr<Sys::Object> target = box.GetObject())
                    if (Admitted(visit, *target))
                        visit(std::move(target));
                return;
            }
            type = box.Type();
            if (type == nullptr || !follow.ValueMayLead(*type))
                return;
            at = box.Data();
        } else {
            type = &ops.type();
        }
        Value(*type, at, follow, visit);
    }

    // A container's count, read in line where the container's type tells where it lies.
    static std::int32_t CountOf(const Sys::ContainerInfo& container, const void* at)
    {
        const Sys::CountLayout& layout = container.CountIn();
        return layout.form == Sys::CountLayout::Form::Call ? container.Count(at) : layout.Read(at);
    }

    // A member's value held inline, its plan known.
    template <class Follow, class Visit>
    [[gnu::noinline]] void Inline(const Sys::TypeInfo& type, TypePlan& plan, const void* at, const Follow& follow, Visit& visit)
    {
        Value(type, plan, at, follow, visit);
    }

    template <class Follow, class Visit>
    [[gnu::always_inline]] void Value(const Sys::TypeInfo& type, const void* at, const Follow& follow, Visit& visit)
    {
        if (type.IsPrimitive() || type.IsEnum())
            return;
        Value(type, PlanOf(type), at, follow, visit);
    }

    template <class Follow, class Visit>
    [[gnu::always_inline]] void Value(const Sys::TypeInfo& type, TypePlan& plan, const void* at, const Follow& follow,
                                      Visit& visit)
    {
        if (!plan.mayHold)
            return;
        if (const Sys::ContainerInfo* container = type.Container()) {
            const std::pair<bool, bool> leads = ContainerLeads(plan, *container, follow);
            const bool keys = leads.first;
            const bool values = leads.second;
            if (container->Kind() == Sys::ContainerKind::Dictionary) {
                // Most dictionaries met are empty (an object's variables, mostly), and the count is
                // one call where the walk of entries is three.
                if ((!keys && !values) || CountOf(*container, at) == 0)
                    return;
                container->ForEachEntry(at, [&](const void* key, const void* value) {
                    if (keys)
                        Stored(container->Key(), key, follow, visit);
                    if (values)
                        Stored(container->Value(), value, follow, visit);
                });
            } else if (values) {
                const Sys::StorageOps& element = container->Element();
                if (container->IsContiguous()) {
                    // Elements side by side are read in this loop, in their order: the container's
                    // own walk costs two calls per element (most are lists of references).
                    const auto* item = static_cast<const char*>(container->Elements(at));
                    const std::size_t stride = container->ElementStride();
                    for (std::int32_t i = 0, count = CountOf(*container, at); i < count; ++i, item += stride)
                        Stored(element, item, follow, visit);
                } else {
                    container->ForEach(at, [&](const void* item) { Stored(element, item, follow, visit); });
                }
            }
            return;
        }
        Members(type, plan, const_cast<void*>(at), follow, visit);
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
            TypePlan::Level& entry = plan.levels.emplace_back(TypePlan::Level{level, {}, true, 0});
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
    FormSlotTable& _formSlots;
};

struct Node {
    std::shared_ptr<Sys::Object> object;
    // The node's targets: a range of the edge list.
    std::size_t edgesBegin = 0;
    std::size_t edgesEnd = 0;
    // Owners outside the set: the object's owner count less the references from inside it. Less
    // the references only while the walk runs (each counted as its edge is listed), the owners
    // being added once it is over.
    std::int64_t outside = 0;
    // Reached through an owner of another control block: its count says nothing about those.
    bool foreign = false;
    bool kept = false;
};

// Whether the strong reference stored at `at` (a shared pointer of the field's class) shares
// `owner`'s control block, as SameOwner tells. The standard libraries hold a shared pointer as its
// stored pointer and then its owner, whatever its class, so the owners are compared in place where
// a copy of the reference would take and let go of a count; elsewhere the reference is copied.
bool SameOwnerAsStored(const std::shared_ptr<Sys::Object>& owner, [[maybe_unused]] const Sys::StorageOps& ops,
                       const void* at) noexcept
{
#if defined(__GLIBCXX__) || defined(_LIBCPP_VERSION)
    static_assert(std::is_standard_layout_v<std::shared_ptr<Sys::Object>> &&
                      sizeof(std::shared_ptr<Sys::Object>) == 2 * sizeof(void*),
                  "a shared pointer is its stored pointer and its owner");
    const void* ours = nullptr;
    const void* theirs = nullptr;
    std::memcpy(&ours, reinterpret_cast<const char*>(&owner) + sizeof(void*), sizeof(void*));
    std::memcpy(&theirs, static_cast<const char*>(at) + sizeof(void*), sizeof(void*));
    return ours == theirs;
#else
    return Sys::SameOwner(owner, ops.share(at));
#endif
}

// In front of the thread's answers, the latest ones by a hash of their C++ class (an object's
// registered type is the same for every object of its class, and the class is one load away where
// the type is a virtual call).
struct LeadSlot {
    const std::type_info* cpp = nullptr;
    bool admitted = true;
};
// In pairs, as the forms are.
constexpr std::size_t LeadPairs = 64;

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
    FormSlotTable formSlots{};
    std::shared_ptr<const ReachTable> reach;
    std::array<LeadSlot, 2 * LeadPairs> leadSlots{};
    bool busy = false;

    // The reach table for the catalog as it is now, with this thread's answers in front of it.
    const ReachTable& Reach()
    {
        // The thread's table stands while the catalog has not grown: the shared one (behind a
        // process-wide lock) is asked for only when it may have been made again.
        if (reach && reach->TypeCount() == Sys::TypeCatalog::Count())
            return *reach;
        std::shared_ptr<const ReachTable> current = ReachTable::Current();
        if (reach != current) {
            reach = std::move(current);
            leadSlots = {};
        }
        return *reach;
    }

    // Whether a target reached in the search for a circle gets a node: its class may lead to a
    // world object and holds something that may. A target that holds nothing of the kind is on no
    // circle, and what it holds decides nothing about what the search marks (see
    // FreeUnreachableCycles).
    bool Admits(const Sys::Object& object)
    {
        const std::type_info& cpp = typeid(object);
        LeadSlot* const pair = PairOf(leadSlots, cpp);
        if (const LeadSlot* held = HolderIn(pair, cpp))
            return held->admitted;
        return LearnAdmits(object, cpp, pair);
    }

    // Out of line: the walk asks for every reference it meets, and almost always of a class in
    // its pair.
    [[gnu::noinline]] bool LearnAdmits(const Sys::Object& object, const std::type_info& cpp, LeadSlot* pair)
    {
        return LearntIn(pair, LeadSlot{&cpp, reach->Admits(object.GetType())}).admitted;
    }

    // Empties the lists of a run (not the tables). The pending list is room only, indices of no
    // run in particular, and keeps its size.
    void Reset() noexcept
    {
        nodes.clear();
        edges.clear();
        index.Clear();
    }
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
        _scratch.Reset();
        _scratch.busy = false;
    }
    Scratch& operator*() noexcept { return _scratch; }

private:
    std::optional<Scratch> _own;
    Scratch& _scratch;
};

// How many objects the full walks of the process have met, and how many make the reach table
// worth its making.
std::atomic<std::size_t> fullyWalked{0};
constexpr std::size_t ReachTableAfter = 1536;

// Lists every live candidate and what it reaches by `walk` (each object once, held by the list),
// counts the owners each has outside the list and marks what they keep; returns how many are left
// unmarked, which only references among themselves keep alive.
template <class Walk>
std::size_t MarkKept(const std::vector<std::weak_ptr<WorldObject>>& candidates, Scratch& scratch, Walk&& walk)
{
    std::vector<Node>& nodes = scratch.nodes;
    std::vector<std::size_t>& edges = scratch.edges;
    // Flattened: the node list's push is otherwise a call per new node, though its room is kept
    // from run to run and it almost never grows. The owners are handed on by reference down to the
    // node that takes one: an owner that is not taken is let go of where the walk read it. The
    // nodes are counted apart: the list's size is a division by the size of a node (three
    // instructions at every look-up and every node walked).
    std::size_t nodeCount = nodes.size();
    auto indexOf = [&](std::shared_ptr<Sys::Object>&& object) __attribute__((flatten)) {
        const auto [at, fresh] = scratch.index.FindOrAdd(object.get(), nodeCount);
        if (fresh) {
            nodes.push_back(Node{std::move(object)});
            ++nodeCount;
        } else if (!Sys::SameOwner(nodes[at].object, object)) {
            nodes[at].foreign = true;
        }
        return at;
    };
    for (const std::weak_ptr<WorldObject>& entry : candidates) {
        if (std::shared_ptr<WorldObject> object = entry.lock())
            indexOf(std::shared_ptr<Sys::Object>(std::move(object)));
    }
    // Flattened as well: the walk calls it for every reference it takes, and the node's look-up
    // would otherwise be a second call, with its own entry and exit. A reference stored in a field
    // is looked up by the address it holds: a target that has its node already (most do) is told
    // by its owner read in place, and only a new one takes an owner, for its node.
    struct AddEdge {
        std::vector<Node>& nodes;
        std::vector<std::size_t>& edges;
        NodeIndex& index;
        std::size_t& nodeCount;
        decltype(indexOf)& indexOfOwner;

        __attribute__((flatten)) void operator()(std::shared_ptr<Sys::Object>&& target)
        {
            const std::size_t slot = indexOfOwner(std::move(target));
            --nodes[slot].outside;
            edges.push_back(slot);
        }
        // A reference to a node the run has already, with room for its edge, makes no call, so
        // that its step saves and restores no registers: a new node takes an owner (a call
        // through the field's storage), and a list may grow, both out of line.
        void Stored(const Sys::StorageOps& ops, const void* at, Sys::Object& target)
        {
            NodeIndex::Entry& entry = index.Probe(&target);
            if (entry.key == nullptr || edges.size() == edges.capacity())
                return StoredOutOfLine(ops, at, target, entry);
            edges.push_back(entry.value);
            Known(entry.value, ops, at);
        }
        [[gnu::noinline]] __attribute__((flatten)) void StoredOutOfLine(const Sys::StorageOps& ops, const void* at,
                                                                        Sys::Object& target, NodeIndex::Entry& entry)
        {
            if (entry.key != nullptr) {
                edges.push_back(entry.value);
                Known(entry.value, ops, at);
                return;
            }
            const std::size_t slot = nodeCount;
            index.Take(entry, &target, slot);
            nodes.push_back(Node{ops.share(at), 0, 0, -1});
            ++nodeCount;
            edges.push_back(slot);
        }
        void Known(std::size_t slot, const Sys::StorageOps& ops, const void* at)
        {
            Node& known = nodes[slot];
            --known.outside;
            if (!SameOwnerAsStored(known.object, ops, at))
                known.foreign = true;
        }
    } addEdge{nodes, edges, scratch.index, nodeCount, indexOf};
    // A node's edges begin where the one before it ends: the list's size is read once a node.
    std::size_t edgesEnd = edges.size();
    for (std::size_t i = 0; i < nodeCount; ++i) {
        Node& walked = nodes[i];
        Sys::Object& object = *walked.object; // stays put while the list grows
        walked.edgesBegin = edgesEnd;
        walk(object, addEdge);
        edgesEnd = edges.size();
        nodes[i].edgesEnd = edgesEnd; // the node may have moved
    }

    // The lists no longer change: read through their starts, which a store to a node or to the
    // pending list would otherwise make the loops load again.
    Node* const node = nodes.data();
    const std::size_t count = nodes.size();
    const std::size_t* const edge = edges.data();
    // What is held from outside stays, and so does everything it reaches. A count below zero means
    // the references were not what they seemed: nothing it touches is freed either. A node joins
    // the pending ones once at most, when it is first marked: room for every node is enough.
    std::vector<std::size_t>& pendingList = scratch.pending;
    if (pendingList.size() < count)
        pendingList.resize(count);
    std::size_t* const pending = pendingList.data();
    std::size_t pendingCount = 0;
    std::size_t left = count;
    for (std::size_t i = 0; i < count; ++i) {
        node[i].outside += node[i].object.use_count() - 1;
        if (node[i].outside != 0 || node[i].foreign) {
            node[i].kept = true;
            --left;
            pending[pendingCount++] = i;
        }
    }
    // Once every node is marked, what is still pending can mark no more.
    while (left != 0 && pendingCount != 0) {
        const Node& from = node[pending[--pendingCount]];
        for (std::size_t e = from.edgesBegin; e < from.edgesEnd; ++e) {
            Node& target = node[edge[e]];
            if (!target.kept) {
                target.kept = true;
                --left;
                pending[pendingCount++] = edge[e];
            }
        }
    }
    return left;
}

} // namespace

std::size_t FreeUnreachableCycles(std::vector<std::weak_ptr<WorldObject>>& candidates)
{
    std::erase_if(candidates, [](const std::weak_ptr<WorldObject>& entry) { return entry.expired(); });
    if (candidates.empty())
        return 0;

    ScratchLease lease;
    Scratch& scratch = *lease;
    ReferenceWalker walker(scratch.mayHold, scratch.plans, scratch.planSlots, scratch.formSlots);

    // First over what may lead back to a world object only. Everything else owns nothing that
    // does, so each object of this part has the same owners inside the part as in the whole, and
    // is marked alike; and every circle that frees anything runs through a candidate (a world
    // object) and objects leading back to it, all of this part. When this part is all kept,
    // nothing is freed, and the walk through everything else (static data, mostly, which world
    // objects refer to at every turn) is left out. The table costs about as much as full walks of
    // fifteen hundred objects (some 350 instructions an object), once, and saves about three
    // quarters of every later walk: a process starts using it when its full walks have met that
    // many objects (a raid's worth and a little more), near where what they cost has paid for the
    // table, so that a process that looks for circles only briefly never pays for it, and one that
    // goes on pays for the full walks no more than the table would have cost.
    //
    // This part also leaves out every object, other than a candidate, that holds nothing which may
    // lead (most of what world objects own: their parameters, their records of state). Such an
    // object has no reference for the walk to follow, so it is on no circle and its owners are
    // marked as if it were not there; and it is left unmarked only when each of its owners is, so
    // leaving it out changes nothing of whether everything is kept, the one answer this part gives.
    // A candidate of such a class is listed as ever: whether it is kept is what is asked.
    if (fullyWalked.load(std::memory_order_relaxed) >= ReachTableAfter) {
        const ReachTable& reach = scratch.Reach();
        const std::size_t leadingLeft = MarkKept(candidates, scratch, [&](Sys::Object& object, auto& addEdge) {
            struct AddLeading {
                Scratch& scratch;
                decltype(addEdge)& add;
                bool Admits(const Sys::Object& target) { return scratch.Admits(target); }
                void operator()(std::shared_ptr<Sys::Object>&& target) { add(std::move(target)); }
                void Stored(const Sys::StorageOps& ops, const void* at, Sys::Object& target)
                {
                    add.Stored(ops, at, target);
                }
            } addLeading{scratch, addEdge};
            walker.References(object, reach, addLeading);
        });
        // No object ends its life here: each listed one has an owner besides the list. A type
        // that joined the catalog during the walk (a first use) is not known to the table: the
        // answer stands only when none did.
        scratch.Reset();
        if (leadingLeft == 0 && Sys::TypeCatalog::Count() == reach.TypeCount())
            return 0;
    }

    // Every candidate and everything it reaches, each held once by the list and by nothing else of
    // this function while the owners are counted.
    MarkKept(candidates, scratch,
             [&](Sys::Object& object, auto& addEdge) { walker.References(object, AllReferences{}, addEdge); });
    // Counted only until the table is worth making: the threads need not share the counter's line
    // after that.
    if (fullyWalked.load(std::memory_order_relaxed) < ReachTableAfter)
        fullyWalked.fetch_add(scratch.nodes.size(), std::memory_order_relaxed);

    // The list still holds every node, so nothing ends its life before all circles are cut.
    std::vector<Node>& nodes = scratch.nodes;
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
