/*
 * Turns reflected type descriptions into field tables and 32-bit ids, and answers lookups between
 * type, id and table. A registration processes one starting type; building its table hands the
 * types it meets to OnAddType, which either records a bare id or queues the type, and Register
 * drains that queue. The queue, the maps and the error list are plain members without a lock, so
 * registrations must not overlap each other or a lookup on another thread. Problems are recorded
 * and the walk goes on, so the errors have to be checked once registration is done.
 */
#include "Platform/Tidewell/Binary/TypeRegistry.h"

#include <string>
#include <utility>

#include "Platform/Tidewell/Binary/Deserializer.h"
#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Shared/Base/Sys/Collections/ConcurrentDictionary.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/Cryptography/Crc32.h"

namespace Tidewell::Binary {

// ---- TypeUtils ----

const std::string& TypeUtils::GetTypeName(const Sys::TypeInfo& type) noexcept { return type.CanonicalName(); }

// The outer cache is keyed by the descriptor's address, so a hit needs neither the name nor a
// string copy. A miss goes through the overload by name, which fills its own cache too. Two
// threads that miss together both compute the same value, and TryAdd keeps one of them.
std::uint32_t TypeUtils::ComputeTypeCrc(const Sys::TypeInfo& type)
{
    static Sys::ConcurrentDictionary<const Sys::TypeInfo*, std::uint32_t> byType;
    std::uint32_t crc = 0;
    if (byType.TryGetValue(&type, crc))
        return crc;
    crc = ComputeTypeCrc(GetTypeName(type));
    byType.TryAdd(&type, crc);
    return crc;
}

std::uint32_t TypeUtils::ComputeTypeCrc(std::string_view name)
{
    // One entry stays for each distinct name until the process ends, so this suits type names, not
    // an open-ended stream of strings.
    static Sys::ConcurrentDictionary<std::string, std::uint32_t> byName;
    std::string key(name);
    std::uint32_t crc = 0;
    if (byName.TryGetValue(key, crc))
        return crc;
    crc = Platform::Security::Cryptography::Crc32::Compute(name);
    byName.TryAdd(std::move(key), crc);
    return crc;
}

// ---- TypeRegistry ----

namespace {

bool IsListType(const Sys::TypeInfo& type) noexcept
{
    // Container() is null for a type that is no container, which counts as not a list.
    const auto* c = type.Container();
    return c && c->Kind() == Sys::ContainerKind::List;
}

} // namespace

std::shared_ptr<TypeRegistry> TypeRegistry::Create(std::function<std::int32_t(const Sys::FieldInfo&)> offsetFunc,
                                                   bool halfFloatPrecision,
                                                   std::function<std::uint32_t(const Sys::TypeInfo&)> crcCalcOverrideFunc)
{
    SerializerFuncs funcs;
    funcs.HalfFloatPrecision = halfFloatPrecision;
    funcs.OffsetFunc = std::move(offsetFunc);
    funcs.CrcCalcOverrideFunc = std::move(crcCalcOverrideFunc);
    // Shared ownership matters here: FieldsFunc, CrcFunc and TypesFunc can keep the registry alive
    // only when a shared_ptr owns it.
    return std::make_shared<TypeRegistry>(std::move(funcs));
}

std::shared_ptr<TypeRegistry> TypeRegistry::Create(const ISerializableWorld& world,
                                                   std::function<std::int32_t(const Sys::FieldInfo&)> offsetFunc,
                                                   bool halfFloatPrecision,
                                                   std::function<std::uint32_t(const Sys::TypeInfo&)> crcCalcOverrideFunc)
{
    // The order decides which rules shape a table. A type reached from the root is tabled by
    // ProcessComplexType, and a command or event that meets it later finds that table and keeps
    // it.
    auto registry = Create(std::move(offsetFunc), halfFloatPrecision, std::move(crcCalcOverrideFunc));
    if (const Sys::TypeInfo* root = world.RootType())
        registry->RegisterComplexType(*root);
    for (const Sys::TypeInfo* command : world.Commands())
        registry->RegisterSimpleType(*command);
    if (const Sys::TypeInfo* eventsParent = world.EventsParentType()) {
        for (const Sys::TypeInfo* event : Sys::TypeCatalog::GetTypeChildren(*eventsParent))
            registry->RegisterSimpleType(*event);
    }
    return registry;
}

TypeRegistry::TypeRegistry(SerializerFuncs funcs)
    : _funcs(std::move(funcs)), _writerContainerSlots(Serializer::MakeSharedContainerSlots())
{
    // _funcs has to be set by now, because each id recorded here goes through GetCrcByType, which
    // may call the override.
    RegisterBuiltins();
}

void TypeRegistry::RegisterBuiltins()
{
    // Every kind of the kinds table, so that a descriptor naming one (the element type of a list
    // inside a list) resolves; ids of distinct names never collide, so the order decides nothing.
    Sys::ForEachValueKind([this]<class K>(K) { RegisterBuiltinType(Sys::TypeOf<typename K::Type>()); });
    RegisterBuiltinType(Detail::PIntType());
    RegisterBuiltinType(Detail::PFloatType());
    RegisterBuiltinType(Detail::PLongType());
}

void TypeRegistry::RegisterComplexType(const Sys::TypeInfo& type) { Register(type, &TypeRegistry::ProcessComplexType); }

const FieldsInfo* TypeRegistry::RegisterSimpleType(const Sys::TypeInfo& type)
{
    return Register(type, &TypeRegistry::ProcessSimpleType);
}

// The starting type is processed first; the types it meets go to the front of the queue and are
// taken from the back, so the walk is breadth-first. The starting type stays at the back and is
// taken once more, when it is already registered.
const FieldsInfo* TypeRegistry::Register(const Sys::TypeInfo& type, ProcessFunc process)
{
    _queue.push_back(&type);
    // If A meets B and then C, the queue becomes C, B, A and is taken from the back as A, B, C.
    // Every type reached is handled by the same process as the start, so what a command reaches
    // gets the simple rules. Only this first result is returned; it is null when the start gets no
    // table.
    const FieldsInfo* result = (this->*process)(type);
    while (!_queue.empty()) {
        const Sys::TypeInfo* next = _queue.back();
        _queue.pop_back();
        (this->*process)(*next);
    }
    return result;
}

const FieldsInfo* TypeRegistry::ProcessComplexType(const Sys::TypeInfo& type)
{
    // This check ends cycles: a type that refers back to itself is queued again, but its second
    // turn stops here. It also absorbs a type queued several times before its first turn.
    if (const FieldsInfo* existing = GetFieldsByType(type))
        return existing;
    if (type.IsEnum()) {
        RegisterBuiltinType(type);
        return nullptr;
    }
    std::vector<const Sys::FieldInfo*> list;
    for (const Sys::TypeInfo* level = &type; level; level = level->BaseType()) {
        // A base-library level adds no fields, but the walk still climbs to its base. For a list
        // level the type arguments are passed on, so a class derived from a list gets its element
        // type registered.
        if (level->IsBaseLibrary()) {
            if (IsListType(*level))
                OnAddTypes(level->GenericArguments());
            continue;
        }
        // These types are named by the level itself, so they are registered even if no field
        // mentions them.
        if (level->HasRegisterImplicitTypes()) {
            const std::vector<const Sys::TypeInfo*> implicitTypes = level->ImplicitTypes();
            OnAddTypes(implicitTypes);
        }
        std::vector<const Sys::FieldInfo*> candidates;
        for (const Sys::FieldInfo& f : level->Fields()) {
            if (!f.IsStatic() && f.IsSerializeField())
                candidates.push_back(&f);
        }
        // The fallback is decided level by level. A level with one marked field and two unmarked
        // public ones contributes just the marked one; with no marked field, a serializable or raw
        // level contributes its public instance fields except those marked as not serialized.
        if (candidates.empty() && (level->IsSerializable() || level->IsRaw())) {
            for (const Sys::FieldInfo& f : level->Fields()) {
                if (!f.IsStatic() && f.IsPublic() && !f.IsNonSerialized())
                    candidates.push_back(&f);
            }
        }
        for (const Sys::FieldInfo* candidate : candidates) {
            // A name that does not resolve to an instance field is left out and recorded as an
            // error, while the table is still built from the rest.
            const Sys::FieldInfo* found = level->FindField(candidate->Name());
            if (found && !found->IsStatic())
                list.push_back(found);
            else
                AddError(type, nullptr, "field not found (name='" + candidate->Name() + "')");
        }
    }
    // Only a base-library type is dropped for having no fields. Any other type gets an empty
    // table, so it still counts as registered and its id still resolves to a table.
    if (list.empty() && type.IsBaseLibrary())
        return nullptr;
    return BuildAndRegister(type, list);
}

const FieldsInfo* TypeRegistry::ProcessSimpleType(const Sys::TypeInfo& type)
{
    if (const FieldsInfo* existing = GetFieldsByType(type))
        return existing;
    if (type.IsEnum()) {
        RegisterBuiltinType(type);
        return nullptr;
    }
    // No table is made for a base-library type: an array passes on its element type, another value
    // type gets a bare id, and the rest are ignored.
    if (type.IsBaseLibrary()) {
        if (type.IsArray())
            OnAddType(*type.ElementType());
        else if (type.IsValueType())
            RegisterBuiltinType(type);
        return nullptr;
    }
    // Unlike the complex rules, this takes every public instance field of every level, the most
    // derived level first, and consults no serialization marks.
    std::vector<const Sys::FieldInfo*> list;
    for (const Sys::TypeInfo* level = &type; level; level = level->BaseType()) {
        for (const Sys::FieldInfo& f : level->Fields()) {
            if (!f.IsStatic() && f.IsPublic())
                list.push_back(&f);
        }
    }
    return BuildAndRegister(type, list);
}

const FieldsInfo* TypeRegistry::BuildAndRegister(const Sys::TypeInfo& type, std::span<const Sys::FieldInfo* const> fields)
{
    // The callback feeds the types the table meets into the queue that Register is draining, so
    // they are processed after this type.
    auto info = std::make_unique<FieldsInfo>(GetCrcByType(type), type, fields, _funcs,
                                             [this](std::span<const Sys::TypeInfo* const> types) { OnAddTypes(types); });
    // A diff names a field by a one-byte index: a longer table would update the wrong fields.
    if (info->FieldsCount() > MaxFieldsCount)
        AddError(type, nullptr, Sys::Format("too many fields (count={0} limit={1})", info->FieldsCount(), MaxFieldsCount));
    // A table over the limit is registered all the same: 255 fields pass, 256 leave an error
    // beside a usable lookup entry.
    return RegisterType(std::move(info));
}

void TypeRegistry::OnAddType(const Sys::TypeInfo& type)
{
    // Tested first so that a resource type which is also serializable gets only an id and is never
    // queued for a table.
    if (Detail::IsResourceType(type)) {
        RegisterBuiltinType(type);
        return;
    }
    if (Detail::IsWorldObjectType(type) || type.IsEnum() || type.IsSerializable() || type.IsInterface()) {
        // An enumeration never gets a table, so it is queued each time it is met; its turn then
        // merely records its id again, which changes nothing.
        if (!IsRegistered(type))
            _queue.push_front(&type);
        return;
    }
    // A list or an array is described by its element type's id, and whatever it holds is
    // described in turn, so that every container a writer can write reads back.
    if (const Sys::ContainerInfo* c = type.Container()) {
        switch (c->Kind()) {
        case Sys::ContainerKind::List:
        case Sys::ContainerKind::Array:
            // The element's id is recorded at once, even if the next call queues the element for a
            // table. RegisterType later finds the same type under that id, which CheckCrc accepts.
            RegisterBuiltinType(c->ElementType());
            OnAddType(c->ElementType());
            return;
        // Sets and dictionaries record no id for themselves; what they hold is passed on and takes
        // whichever branch fits it.
        case Sys::ContainerKind::HashSet: OnAddType(c->ElementType()); return;
        case Sys::ContainerKind::Dictionary:
            OnAddType(c->KeyType());
            OnAddType(c->ValueType());
            return;
        default: return;
        }
    }
    // Any other type a descriptor names by id (a list of single instances that are no world
    // objects, written while empty).
    RegisterBuiltinType(type);
}

void TypeRegistry::OnAddTypes(std::span<const Sys::TypeInfo* const> types)
{
    for (const Sys::TypeInfo* type : types)
        OnAddType(*type);
}

std::uint32_t TypeRegistry::GetCrcByType(const Sys::TypeInfo& type) const
{
    // An override replaces the name-based id for every type, builtins included, and its answers
    // are not cached here.
    if (_funcs.CrcCalcOverrideFunc)
        return _funcs.CrcCalcOverrideFunc(type);
    return TypeUtils::ComputeTypeCrc(type);
}

// Two types under one id would travel as one: the reader would build the first for both.
void TypeRegistry::CheckCrc(const Sys::TypeInfo& type, std::uint32_t crc)
{
    // Meeting the same type again is no error, which lets callers register freely. On a real
    // collision the first holder keeps the id, since the maps are filled with TryAdd.
    if (const Sys::TypeInfo* const* holder = _typesByCrc.Find(crc); holder && *holder != &type)
        AddError(type, nullptr, Sys::Format("type id collision (crc={0} type='{1}')", crc, (*holder)->FullName()));
}

void TypeRegistry::RegisterBuiltinType(const Sys::TypeInfo& type)
{
    const std::uint32_t crc = GetCrcByType(type);
    CheckCrc(type, crc);
    _typesByCrc.TryAdd(crc, &type);
}

const FieldsInfo* TypeRegistry::RegisterType(std::unique_ptr<FieldsInfo> info)
{
    // The pointers and the id are read before the move below empties info. The table itself stays
    // at its heap address when _tables grows, so the pointers in the maps remain valid.
    const FieldsInfo* table = info.get();
    const Sys::TypeInfo* type = &table->Type();
    const std::uint32_t crc = table->Crc();
    // Registration precedes every read of the registry's types, on whichever thread.
    info->PlaceDictionaries([this](const Sys::TypeInfo& dictionaryType) {
        // A dictionary type used by several tables keeps the home it got first. A new one passes
        // the count before it is added, so the first type passes 0 and the second 1.
        if (const std::uint8_t* home = _dictionaryHomes.Find(&dictionaryType))
            return *home;
        const auto home = static_cast<std::uint8_t>(Deserializer::PlacedScratchHome(
            static_cast<std::size_t>(_dictionaryHomes.Count()), dictionaryType));
        _dictionaryHomes.TryAdd(&dictionaryType, home);
        return home;
    });
    _tables.push_back(std::move(info));
    CheckCrc(*type, crc);
    _fieldsByType.TryAdd(type, table);
    _typeFieldsByCrc.TryAdd(crc, table);
    _typesByCrc.TryAdd(crc, type);
    // The count rises after the maps hold the table. A shared descriptor made at 40 tables stops
    // matching at 41, and the reader resolves it again against the new maps.
    _readerTables->CountTable();
    return table;
}

void TypeRegistry::AddError(const Sys::TypeInfo& type, const Sys::FieldInfo* field, std::string reason)
{
    if (!_errors)
        _errors.emplace();
    _errors->push_back(TypeError{&type, field, std::move(reason)});
}

const Sys::TypeInfo* TypeRegistry::GetTypeByCrc(std::uint32_t crc) const
{
    // Tables come first because an id may already belong to a builtin type when a table arrives
    // under it. _typesByCrc then still holds the builtin, but the table's type is the answer.
    if (const FieldsInfo* const* info = _typeFieldsByCrc.Find(crc))
        return &(*info)->Type();
    if (const Sys::TypeInfo* const* type = _typesByCrc.Find(crc))
        return *type;
    return nullptr;
}

bool TypeRegistry::GetInfoByType(const Sys::TypeInfo& type, const FieldsInfo*& info) const
{
    info = GetFieldsByType(type);
    return info != nullptr;
}

bool TypeRegistry::GetInfoByCrc(std::uint32_t crc, const FieldsInfo*& info) const
{
    // An id recorded without a table is a miss here, although GetTypeByCrc resolves it. On a miss
    // info is overwritten with null.
    const FieldsInfo* const* found = _typeFieldsByCrc.Find(crc);
    info = found ? *found : nullptr;
    return info != nullptr;
}

const FieldsInfo* TypeRegistry::GetFieldsByType(const Sys::TypeInfo& type) const
{
    const FieldsInfo* const* found = _fieldsByType.Find(&type);
    return found ? *found : nullptr;
}

bool TypeRegistry::IsRegistered(const Sys::TypeInfo& type) const { return _fieldsByType.ContainsKey(&type); }

// The list is gathered anew on each call by walking every table in the map, and HasErrors does the
// same work.
std::optional<std::vector<TypeError>> TypeRegistry::Errors() const
{
    std::vector<TypeError> all;
    for (const auto& [type, table] : _fieldsByType) {
        if (const auto* errors = table->Errors())
            all.insert(all.end(), errors->begin(), errors->end());
    }
    if (_errors)
        all.insert(all.end(), _errors->begin(), _errors->end());
    if (all.empty())
        return std::nullopt;
    return all;
}

GetFieldsByTypeFunc TypeRegistry::FieldsFunc() const
{
    // The captured shared_ptr keeps the registry alive as long as the callback. Without a shared
    // owner the lock yields null and the callback holds a bare pointer, so the registry must then
    // outlive it. Storing such a callback inside the registry would form an ownership cycle.
    if (auto self = weak_from_this().lock())
        return [self](const Sys::TypeInfo& type) { return self->GetFieldsByType(type); };
    return [this](const Sys::TypeInfo& type) { return GetFieldsByType(type); };
}

GetCrcByTypeFunc TypeRegistry::CrcFunc() const
{
    if (auto self = weak_from_this().lock())
        return [self](const Sys::TypeInfo& type) { return self->GetCrcByType(type); };
    return [this](const Sys::TypeInfo& type) { return GetCrcByType(type); };
}

GetTypeByCrcFunc TypeRegistry::TypesFunc() const
{
    if (auto self = weak_from_this().lock())
        return [self](std::uint32_t crc) { return self->GetTypeByCrc(crc); };
    return [this](std::uint32_t crc) { return GetTypeByCrc(crc); };
}

} // namespace Tidewell::Binary
