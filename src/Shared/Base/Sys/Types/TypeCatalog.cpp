/*
 * Keeps the process-wide registry of type descriptions. A type enters through
 * MetadataAccess::Complete, which derives its names and lookup key and hands it to Publish; the
 * TypeCatalog lookups read the indexes that Publish and Complete fill. Calling a type's getter can
 * bring further types in, so a lookup that misses, and a full listing, first runs ResolveAll to
 * follow the references of the types already present. The shared State is guarded by one
 * reader-writer lock, which is let go before any getter runs because a getter may itself publish.
 * Validate then checks the completed table against its own naming rules and against live blank
 * instances, and reports problems as text.
 */
#include "Shared/Base/Sys/Types/TypeCatalog.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Sys {

namespace {

using Detail::MetadataAccess;

// Together with std::equal_to<> this lets find() take a string_view directly, without building a
// std::string for each lookup.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using NameMap = std::unordered_map<std::string, const TypeInfo*, NameHash, std::equal_to<>>;

// Entries are added and not removed, and the maps are filled with try_emplace, so the first type
// to claim a key keeps it. The vector stays in publication order.
struct State {
    std::shared_mutex mutex;
    std::vector<const TypeInfo*> types;
    // types.size(), stored under the lock as each type joins: the count is asked for on hot paths
    // of many threads at once (whether a table made from the catalog still stands), where even a
    // shared lock is a write to one line that every thread shares.
    std::atomic<std::size_t> count{0};
    NameMap byName;
    NameMap byCanonicalName;
    // Keyed by the definition's full name with its arity suffix, such as List`1 after its
    // namespace. Complete fills it, before the definition itself is published.
    NameMap definitions;
    std::unordered_map<std::type_index, const TypeInfo*> byCpp;
    // [definition (System.Array for arrays), arguments...] -> the instance.
    std::map<std::vector<const TypeInfo*>, const TypeInfo*> generics;
    // Name clashes noted by Publish; Validate copies them to the front of its result.
    std::vector<std::string> problems;
};

// Never destroyed: types are looked up from static destructors too.
State& Catalog()
{
    // A function-local static is initialised once, on first use and thread-safely, so types may
    // register during static initialisation of other translation units.
    static State* const state = new State();
    return *state;
}

// Splits off the namespace and the innermost name: "A.B.Outer+Inner" gives ns "A.B" and name
// "Inner", and a bare "C" gives an empty ns and name "C". The dot is sought only before the first
// plus. The outputs must not alias full, which is read again after ns is written.
void SplitName(const std::string& full, std::string& name, std::string& ns)
{
    const auto firstPlus = full.find('+');
    const std::string top = full.substr(0, firstPlus);
    const auto dot = top.rfind('.');
    ns = dot == std::string::npos ? std::string() : top.substr(0, dot);
    const auto lastPlus = full.rfind('+');
    name = lastPlus != std::string::npos ? full.substr(lastPlus + 1)
                                         : (dot == std::string::npos ? top : top.substr(dot + 1));
}

// A type that is not generic uses its full name. A generic one is built from namespace, declaring
// types, name and arguments: N.Pair`2 over A.X and A.Y becomes "N/Pair`2[A.XA.Y]", the arguments
// following one another without a separator. Name, namespace, declaring type and arguments must be
// set before the call.
std::string CanonicalOf(const TypeInfo& t)
{
    if (!t.IsGenericType())
        return t.FullName();
    std::string s = t.Namespace() + "/";
    if (const TypeInfo* declaring = t.DeclaringType()) {
        s += '[';
        // Walks outwards, so the innermost declaring type comes first.
        for (const TypeInfo* d = declaring; d; d = d->DeclaringType()) {
            if (d != declaring)
                s += '/';
            s += d->CanonicalName();
        }
        s += ']';
    }
    s += t.Name();
    s += '[';
    for (const TypeInfo* a : t.GenericArguments())
        s += a->CanonicalName();
    s += ']';
    return s;
}

// Makes t visible to other threads, so its names and key must be final by now: the maps copy the
// strings and would not follow a later change. Only the address is stored, so t must stay alive as
// long as the catalog.
void Publish(const TypeInfo& t, std::vector<const TypeInfo*> genericKey)
{
    auto& c = Catalog();
    std::unique_lock lock(c.mutex);
    c.types.push_back(&t);
    c.count.store(c.types.size(), std::memory_order_release);
    // A second type with the same full name does not replace the first. It still joins the list
    // and the other indexes, and the clash is recorded for Validate.
    const auto [it, added] = c.byName.try_emplace(t.FullName(), &t);
    if (!added) {
        const auto cppName = [](const TypeInfo* x) { return x->CppType() ? x->CppType()->name() : "-"; };
        c.problems.push_back(t.FullName() + ": two types are registered under this name (C++ " + cppName(it->second) +
                             " and " + cppName(&t) + ")");
    }
    c.byCanonicalName.try_emplace(t.CanonicalName(), &t);
    if (t.CppType())
        c.byCpp.try_emplace(std::type_index(*t.CppType()), &t);
    // An empty key means a plain type or a definition; without the test those would all compete
    // for one empty entry.
    if (!genericKey.empty())
        c.generics.try_emplace(std::move(genericKey), &t);
}

// Follows every reference of every registered type until no new type appears, so that each type
// reachable from a table is in the catalog.
void ResolveAll()
{
    auto& c = Catalog();
    // Types published during one pass are still unresolved, so the next pass picks them up; the
    // loop ends on a pass that finds none.
    for (;;) {
        std::vector<const TypeInfo*> pending;
        {
            // The lock covers only the snapshot. Resolving calls getters, which can reach Publish
            // and its exclusive lock, and holding the shared lock on the same thread would
            // deadlock there.
            std::shared_lock lock(c.mutex);
            for (const TypeInfo* t : c.types)
                if (!MetadataAccess::IsResolved(*t))
                    pending.push_back(t);
        }
        if (pending.empty())
            return;
        // The mark comes after the references are followed. Set earlier, it would let a concurrent
        // lookup skip this type and report a miss while its references were still on their way in.
        for (const TypeInfo* t : pending) {
            MetadataAccess::ResolveReferences(*t);
            MetadataAccess::MarkResolved(*t);
        }
    }
}

// Tries the indexes as they stand, and only on a miss completes the catalog and tries once more,
// so a hit avoids the scan. The find callback runs under the shared lock and must not call
// anything that publishes; it returns null for a miss.
template <class Find>
const TypeInfo* FindCompleting(Find&& find)
{
    auto& c = Catalog();
    {
        std::shared_lock lock(c.mutex);
        if (const TypeInfo* t = find(c))
            return t;
    }
    ResolveAll();
    std::shared_lock lock(c.mutex);
    return find(c);
}

std::vector<const TypeInfo*> SortedTypes()
{
    ResolveAll();
    std::vector<const TypeInfo*> all;
    {
        auto& c = Catalog();
        std::shared_lock lock(c.mutex);
        all = c.types;
    }
    std::sort(all.begin(), all.end(), [](const TypeInfo* a, const TypeInfo* b) {
        // Types that share a full name are ordered by address, so their relative order can differ
        // between runs.
        return a->FullName() != b->FullName() ? a->FullName() < b->FullName() : a < b;
    });
    return all;
}

} // namespace

// ---- building ----

namespace Detail {

TypeInfo* MetadataAccess::NewType() { return new TypeInfo(); }

// The returned type is already published, since Complete runs last; every field Complete reads has
// to be assigned before it.
TypeInfo* MetadataAccess::NewAbstract(std::string_view fullName, TypeKind kind, TypeGetter base, std::uint32_t flags)
{
    TypeInfo* t = NewType();
    t->_fullName = fullName;
    t->_kind = kind;
    t->_base = base;
    t->_flags = flags;
    t->_module = "System";
    Complete(*t);
    return t;
}

// Derives an open definition from one of its instances, taking over kind, base, declaring type,
// module and just the four masked flags. The result is not yet published; Complete does that if it
// wins the race for the name.
TypeInfo* MetadataAccess::NewDefinition(const TypeInfo& instance, std::string_view fullName)
{
    TypeInfo* d = NewType();
    d->_fullName = fullName;
    SplitName(d->_fullName, d->_name, d->_namespace);
    d->_kind = instance._kind;
    d->_flags = TypeInfo::kGenericDefinition |
                (instance._flags & (TypeInfo::kAbstract | TypeInfo::kBaseLibrary | TypeInfo::kSerializable | TypeInfo::kRaw));
    d->_declaring = instance._declaring;
    d->_base = instance._base;
    d->_module = instance._module;
    // An empty module is inherited from the declaring type. This calls a getter, so the catalog
    // lock must not be held here.
    if (d->_module.empty() && d->_declaring)
        d->_module = d->_declaring().Module();
    d->_canonicalName = CanonicalOf(*d);
    return d;
}

// Finishes a type whose raw fields are filled in, then publishes it. There are three cases: an
// instance of a generic definition, an array, and a plain type whose full name is already given.
// Call it once per type, as each call appends to the catalog.
void MetadataAccess::Complete(TypeInfo& t)
{
    std::vector<const TypeInfo*> key;
    if (!t._pendingDefinition.empty()) {
        auto& c = Catalog();
        const TypeInfo* definition = nullptr;
        {
            std::shared_lock lock(c.mutex);
            if (auto it = c.definitions.find(t._pendingDefinition); it != c.definitions.end())
                definition = it->second;
        }
        // The definition is built outside the lock because NewDefinition may call a getter. Two
        // threads can therefore both build one; try_emplace picks the winner, which alone is
        // published, and the loser deletes its own copy and uses the winner's.
        if (!definition) {
            TypeInfo* made = NewDefinition(t, t._pendingDefinition);
            bool added = false;
            {
                std::unique_lock lock(c.mutex);
                const auto [it, inserted] = c.definitions.try_emplace(t._pendingDefinition, made);
                definition = it->second;
                added = inserted;
            }
            if (added)
                Publish(*made, {});
            else
                delete made; // another thread made it first
        }
        t._genericDefinition = definition;
        t._name = definition->Name();
        t._namespace = definition->Namespace();
        // N.Pair`2 over A.X and A.Y gets the full name "N.Pair`2[A.X,A.Y]", while its short name
        // stays "Pair`2" as in the definition.
        std::string full = t._pendingDefinition + "[";
        for (std::size_t i = 0; i < t._genericArguments.size(); ++i) {
            if (i)
                full += ',';
            full += t._genericArguments[i]->FullName();
        }
        t._fullName = full + "]";
        // The definition comes first, then the arguments in order. FindGeneric builds the same
        // sequence, so the two must change together.
        key.push_back(definition);
        key.insert(key.end(), t._genericArguments.begin(), t._genericArguments.end());
    } else if (t._container && t._container->Kind() == ContainerKind::Array) {
        const TypeInfo& element = t._container->ElementType();
        t._fullName = element.FullName() + "[]";
        t._name = element.Name() + "[]";
        t._namespace = element.Namespace();
        // Arrays have no definition of their own, so ArrayTypeInfo() takes that place in the key;
        // ArrayOf searches with the same pair.
        key = {&ArrayTypeInfo(), &element};
    } else {
        SplitName(t._fullName, t._name, t._namespace);
    }
    // An enum carries the code of its underlying type, which must be non-null here.
    if (t._kind == TypeKind::Enum)
        t._code = t.EnumUnderlyingType()->Code();
    if (t._module.empty() && t._declaring)
        t._module = t._declaring().Module();
    // Depends on the names set above, and Publish needs the canonical name, hence this order.
    t._canonicalName = CanonicalOf(t);
    Publish(t, std::move(key));
}

// The getters are called for their effect of bringing the types in, and their results are dropped.
// A new kind of reference in TypeInfo has to be touched here too, or types reachable only through
// it will not be found.
void MetadataAccess::ResolveReferences(const TypeInfo& t)
{
    const auto touch = [](TypeGetter get) {
        if (get)
            (void)get();
    };
    touch(t._declaring);
    touch(t._base);
    touch(t._underlying);
    for (const auto& link : t._links)
        touch(link.type);
    for (TypeGetter i : t._interfaces)
        touch(i);
    for (TypeGetter i : t._implicitTypes)
        touch(i);
    if (t._container) {
        for (const StorageOps* ops : {t._container->_element, t._container->_key, t._container->_value})
            if (ops)
                touch(ops->type);
    }
    for (const auto& f : t._fields)
        touch(f._ops->type);
    for (const auto& m : t._methods) {
        for (const auto& p : m._parameters)
            touch(p._type);
        touch(m._return);
    }
    for (const auto& p : t._properties)
        touch(p._type);
    for (const auto& c : t._constructors)
        for (const auto& p : c._parameters)
            touch(p._type);
}

// Compares field by field, so padding bytes do not count: a char and an int that are both zero
// pass whatever lies between them. Static fields are ignored.
bool StructIsZero(const TypeInfo& type, const void* value, std::size_t trivialSize)
{
    bool anyField = false;
    for (const auto& f : type.Fields()) {
        if (f.IsStatic())
            continue;
        anyField = true;
        if (!f.IsZero(value))
            return false;
    }
    // With no instance field registered, the first trivialSize raw bytes decide instead. If
    // trivialSize is 0 as well, the value counts as zero.
    if (!anyField && trivialSize) {
        const auto* bytes = static_cast<const unsigned char*>(value);
        return std::all_of(bytes, bytes + trivialSize, [](unsigned char b) { return b == 0; });
    }
    return true;
}

} // namespace Detail

// ---- lookups ----

const TypeInfo* TypeCatalog::FindByName(std::string_view fullName)
{
    return FindCompleting([&](State& c) -> const TypeInfo* {
        const auto it = c.byName.find(fullName);
        return it == c.byName.end() ? nullptr : it->second;
    });
}

const TypeInfo* TypeCatalog::FindByCanonicalName(std::string_view canonicalName)
{
    return FindCompleting([&](State& c) -> const TypeInfo* {
        const auto it = c.byCanonicalName.find(canonicalName);
        return it == c.byCanonicalName.end() ? nullptr : it->second;
    });
}

const TypeInfo* TypeCatalog::FindByCppType(const std::type_info& type)
{
    return FindCompleting([&](State& c) -> const TypeInfo* {
        const auto it = c.byCpp.find(std::type_index(type));
        return it == c.byCpp.end() ? nullptr : it->second;
    });
}

std::vector<const TypeInfo*> TypeCatalog::All() { return SortedTypes(); }

// Unlike All, this keeps publication order, in which later types are appended at the end.
std::vector<const TypeInfo*> TypeCatalog::Registered()
{
    ResolveAll();
    auto& c = Catalog();
    std::shared_lock lock(c.mutex);
    return c.types;
}

std::size_t TypeCatalog::Count()
{
    // Does not run ResolveAll, so it can be lower than the size of a listing taken right after.
    // The acquire pairs with the release store in Publish.
    return Catalog().count.load(std::memory_order_acquire);
}

std::vector<const TypeInfo*> TypeCatalog::ModuleTypes(std::string_view module)
{
    auto all = SortedTypes();
    std::erase_if(all, [&](const TypeInfo* t) { return t->Module() != module; });
    return all;
}

// Looks only in the parent's own module; a subclass registered under another module is left out,
// as are abstract and generic classes.
std::vector<const TypeInfo*> TypeCatalog::GetTypeChildren(const TypeInfo& parent)
{
    auto types = ModuleTypes(parent.Module());
    std::erase_if(types, [&](const TypeInfo* t) {
        return !t->IsClass() || t->IsGenericType() || t->IsAbstract() || !t->IsSubclassOf(parent);
    });
    return types;
}

// Finds an instance that is already registered and does not create one. Arguments match by address
// and position, so (A, B) and (B, A) are different keys.
const TypeInfo* TypeCatalog::FindGeneric(const TypeInfo& definition, std::span<const TypeInfo* const> arguments)
{
    std::vector<const TypeInfo*> key;
    key.reserve(arguments.size() + 1);
    key.push_back(&definition);
    key.insert(key.end(), arguments.begin(), arguments.end());
    return FindCompleting([&](State& c) -> const TypeInfo* {
        const auto it = c.generics.find(key);
        return it == c.generics.end() ? nullptr : it->second;
    });
}

const TypeInfo* TypeCatalog::FindDefinition(std::string_view fullName)
{
    return FindCompleting([&](State& c) -> const TypeInfo* {
        const auto it = c.definitions.find(fullName);
        return it == c.definitions.end() ? nullptr : it->second;
    });
}

namespace {
const TypeInfo* InstanceOf(std::string_view definitionName, std::initializer_list<const TypeInfo*> arguments)
{
    const TypeInfo* definition = TypeCatalog::FindDefinition(definitionName);
    if (!definition)
        return nullptr;
    // The span borrows the initializer list's array, which lives until the caller's full
    // expression ends; FindGeneric copies it into its own key.
    return TypeCatalog::FindGeneric(*definition, std::span<const TypeInfo* const>(arguments.begin(), arguments.size()));
}
} // namespace

const TypeInfo* TypeCatalog::ListOf(const TypeInfo& element)
{
    return InstanceOf("System.Collections.Generic.List`1", {&element});
}

const TypeInfo* TypeCatalog::ArrayOf(const TypeInfo& element)
{
    const TypeInfo* key[] = {&element};
    return FindGeneric(Detail::ArrayTypeInfo(), key);
}

const TypeInfo* TypeCatalog::HashSetOf(const TypeInfo& element)
{
    return InstanceOf("System.Collections.Generic.HashSet`1", {&element});
}

const TypeInfo* TypeCatalog::DictionaryOf(const TypeInfo& key, const TypeInfo& value)
{
    return InstanceOf("System.Collections.Generic.Dictionary`2", {&key, &value});
}

const TypeInfo* TypeCatalog::NullableOf(const TypeInfo& element)
{
    return InstanceOf("System.Nullable`1", {&element});
}

// ---- validation ----

namespace {

void CheckNames(const TypeInfo& t, std::vector<std::string>& problems)
{
    const std::string& full = t.FullName();
    const auto problem = [&](const std::string& text) { problems.push_back(full + ": " + text); };
    if (t.Name().empty()) {
        problem("the registration gives no name");
        return;
    }
    // Complete derives array names from the element type, so there is nothing separate to check.
    if (t.IsArray())
        return;
    if (t.GenericTypeDefinition() && !t.IsGenericTypeDefinition()) {
        // One argument requires the definition's name to end in "`1", two in "`2". The length test
        // comes first because the subtraction below would otherwise wrap around.
        const std::string suffix = "`" + std::to_string(t.GenericArguments().size());
        const std::string& definition = t.GenericTypeDefinition()->FullName();
        if (definition.size() < suffix.size() || definition.compare(definition.size() - suffix.size(), suffix.size(), suffix) != 0)
            problem("the definition's arity suffix does not match " + std::to_string(t.GenericArguments().size()) +
                    " generic arguments");
        return; // the definition's own entry checks the nesting
    }
    if (!t.IsGenericTypeDefinition() && t.Name().find('`') != std::string::npos)
        problem("an arity suffix on a type that is not generic");
    const TypeInfo* declaring = t.DeclaringType();
    // Inner declared in A.Outer must be called exactly "A.Outer+Inner"; a plus without a declaring
    // type, or the reverse, is a problem too.
    if (full.find('+') != std::string::npos) {
        if (!declaring)
            problem("a nested name needs its declaring type in the table");
        else if (full != declaring->FullName() + "+" + t.Name())
            problem("the name does not continue its declaring type's name ('" + declaring->FullName() + "')");
    } else if (declaring) {
        problem("a declaring type is given but the name does not nest in it");
    }
}

void CheckMembers(const TypeInfo& t, std::vector<std::string>& problems)
{
    // insert() reports false for a name already present, so a name used three times gives two
    // problems. The set is cleared in between because fields and enumeration members are checked
    // separately.
    std::set<std::string_view> names;
    for (const auto& f : t.Fields())
        if (!names.insert(f.Name()).second)
            problems.push_back(t.FullName() + ": field '" + f.Name() + "' is registered twice");
    names.clear();
    for (const auto& m : t.EnumMembers())
        if (!names.insert(m.Name).second)
            problems.push_back(t.FullName() + ": enumeration member '" + m.Name + "' is registered twice");
}

// A blank instance: every field zero, fields at ascending addresses, and the registered bases and
// interfaces agreeing with the C++ class.
void CheckBlankInstance(const TypeInfo& t, const std::vector<const TypeInfo*>& all, std::set<const TypeInfo*>& orderChecked,
                        std::vector<std::string>& problems)
{
    Box instance;
    try {
        // A failing construction becomes a reported problem, so the remaining types are still
        // checked.
        instance = t.CreateBlank();
    } catch (const std::exception& e) {
        problems.push_back(t.FullName() + ": blank construction fails: " + e.what());
        return;
    }
    void* p = instance.Data();
    for (const TypeInfo* level = &t; level && level->Storage() != TypeStorage::None; level = level->BaseType()) {
        // Moves the pointer to the part of the object that belongs to this base, because the field
        // accessors of a level expect an address of that level's class.
        void* q = t.CastTo(p, *level);
        if (!q)
            break;
        const void* previous = nullptr;
        const FieldInfo* previousField = nullptr;
        // Field order is a property of the level and is checked the first time it is met, so a
        // shared base is not reported once per derived type. The zero test repeats for each type,
        // since a derived constructor may change a base field.
        const bool checkOrder = orderChecked.insert(level).second;
        for (const auto& f : level->Fields()) {
            if (f.IsStatic())
                continue;
            if (!f.IsZero(q))
                problems.push_back(t.FullName() + ": a blank instance leaves field '" + f.Name() + "' (of " +
                                   level->FullName() + ") non-zero");
            const void* address = f.Address(q);
            // Offsets 0, 16, 8 report the third field, and equal addresses pass. std::less gives a
            // total order over pointers, which the plain operator does not promise.
            if (checkOrder && previous && std::less<const void*>()(address, previous))
                problems.push_back(level->FullName() + ": field '" + f.Name() + "' is registered after '" +
                                   previousField->Name() + "' but declared before it");
            previous = address;
            previousField = &f;
        }
    }
    if (!instance.IsReference())
        return;
    const Object* object = t.ToObject(p);
    // Sets the registered bases and interfaces against the C++ class's own test, for every type
    // that supplies one. A relation missing from the table is reported just like one that is
    // wrongly present.
    for (const TypeInfo* other : all) {
        const auto* ops = MetadataAccess::Objects(*other);
        if (!ops || !ops->isInstance)
            continue;
        const bool registered = t.IsAssignableTo(*other);
        const bool actual = ops->isInstance(object);
        if (registered != actual)
            problems.push_back(t.FullName() + ": the table says it " + (registered ? "is" : "is not") + " a " +
                               other->FullName() + ", the C++ class says it " + (actual ? "is" : "is not"));
    }
}

} // namespace

std::vector<std::string> TypeCatalog::Validate()
{
    // SortedTypes completes the catalog first, so the problems copied below include name clashes
    // that only surfaced while references were followed.
    const auto all = SortedTypes();
    std::vector<std::string> problems;
    {
        auto& c = Catalog();
        std::shared_lock lock(c.mutex);
        problems = c.problems;
    }
    // Shared across the whole loop so that each level's field order is examined once per
    // validation.
    std::set<const TypeInfo*> orderChecked;
    for (const TypeInfo* t : all) {
        CheckNames(*t, problems);
        CheckMembers(*t, problems);
        if (t->Storage() != TypeStorage::None && t->CanCreateBlank())
            CheckBlankInstance(*t, all, orderChecked, problems);
    }
    return problems;
}

} // namespace Sys
