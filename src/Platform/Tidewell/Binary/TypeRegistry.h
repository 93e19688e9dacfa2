#pragma once
// The serializable types of one kind of world: a field table and a 32-bit type id for every type
// reachable from the world's root, its commands and its events, plus the builtin types that the
// binary form names by id. Ids are the CRC-32 of each type's canonical name (TypeUtils), so both
// ends build equal registries from equal types. A registry is built on one thread, then shared:
// afterwards it is only read (the command serializer's registration of a missing type aside, which
// is why worlds that share one registry across threads have every command and event in it).
//
// Building never throws for an unsupported field: problems are collected in Errors(), and callers
// refuse to run a registry with errors.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Tidewell/Binary/BinaryFwd.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/SharedReadTables.h"
#include "Platform/Tidewell/World/WorldFwd.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Tidewell::Binary {

// Canonical type names and type ids, cached for the process (safe from any thread).
class TypeUtils {
public:
    TypeUtils() = delete;
    // The canonical name: the full name, or for a generic type its namespace, "/", the declaring
    // types in brackets when nested, the simple name and the arguments' canonical names in one
    // pair of brackets.
    static const std::string& GetTypeName(const Sys::TypeInfo& type) noexcept;
    // CRC-32 of the UTF-8 bytes of the canonical name.
    static std::uint32_t ComputeTypeCrc(const Sys::TypeInfo& type);
    static std::uint32_t ComputeTypeCrc(std::string_view name);
};

class TypeRegistry : public std::enable_shared_from_this<TypeRegistry> {
public:
    // The registry's limit for one field table: a diff names a field by a one-byte index.
    static constexpr std::int32_t MaxFieldsCount = 255;

    // A registry with its options and the builtin types.
    static std::shared_ptr<TypeRegistry> Create(std::function<std::int32_t(const Sys::FieldInfo&)> offsetFunc = {},
                                                bool halfFloatPrecision = true,
                                                std::function<std::uint32_t(const Sys::TypeInfo&)> crcCalcOverrideFunc = {});
    // A registry of a world's types: its root type and everything reachable from it, then its
    // command types, then the types derived from its events' parent type (the module's type order).
    static std::shared_ptr<TypeRegistry> Create(const ISerializableWorld& world,
                                                std::function<std::int32_t(const Sys::FieldInfo&)> offsetFunc = {},
                                                bool halfFloatPrecision = true,
                                                std::function<std::uint32_t(const Sys::TypeInfo&)> crcCalcOverrideFunc = {});
    // The same for root type T, read from a throwaway World<T> (step time 0, every flag). The
    // caller includes "Platform/Tidewell/World/World.h".
    template <class T>
    static std::shared_ptr<TypeRegistry> Create(std::function<std::int32_t(const Sys::FieldInfo&)> offsetFunc = {},
                                                bool halfFloatPrecision = true,
                                                std::function<std::uint32_t(const Sys::TypeInfo&)> crcCalcOverrideFunc = {})
    {
        const World<T> world(0.0f, EWorldFlags::FullMask);
        return Create(world, std::move(offsetFunc), halfFloatPrecision, std::move(crcCalcOverrideFunc));
    }
    explicit TypeRegistry(SerializerFuncs funcs);
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // A world-object type and everything reachable from it (breadth-first).
    void RegisterComplexType(const Sys::TypeInfo& type);
    // A command or event type and what its fields reach; its table, or null for a type that gets
    // none (an enumeration, a base-library type).
    const FieldsInfo* RegisterSimpleType(const Sys::TypeInfo& type);

    std::uint32_t GetCrcByType(const Sys::TypeInfo& type) const;
    // Records id -> type (no table) unless the id is taken.
    void RegisterBuiltinType(const Sys::TypeInfo& type);
    // Enters a table into the maps, each only where its key is not yet present.
    const FieldsInfo* RegisterType(std::unique_ptr<FieldsInfo> info);
    void AddError(const Sys::TypeInfo& type, const Sys::FieldInfo* field, std::string reason);

    // The table's type for an id with a table, else the builtin type of the id, else null.
    const Sys::TypeInfo* GetTypeByCrc(std::uint32_t crc) const;
    bool GetInfoByType(const Sys::TypeInfo& type, const FieldsInfo*& info) const;
    bool GetInfoByCrc(std::uint32_t crc, const FieldsInfo*& info) const;
    const FieldsInfo* GetFieldsByType(const Sys::TypeInfo& type) const;
    // A field table exists for the type.
    bool IsRegistered(const Sys::TypeInfo& type) const;
    // Every table by type, in registration order.
    const Sys::Dictionary<const Sys::TypeInfo*, const FieldsInfo*>& Types() const noexcept { return _fieldsByType; }

    // The errors of every table (in table order) followed by the registry's own; none when there
    // is no error at all.
    std::optional<std::vector<TypeError>> Errors() const;
    bool HasErrors() const { return Errors().has_value(); }
    const SerializerFuncs& Funcs() const noexcept { return _funcs; }

    // Callbacks for writers and readers; they keep the registry alive.
    GetFieldsByTypeFunc FieldsFunc() const;
    GetCrcByTypeFunc CrcFunc() const;
    GetTypeByCrcFunc TypesFunc() const;
    // What the writers of this registry's types work out alike and share (Serializer::ShareContainerSlots).
    SharedContainerSlots* WriterContainerSlots() const noexcept { return _writerContainerSlots.get(); }
    // What the readers of this registry's types work out alike and share.
    SharedReadTables* ReaderTables() const noexcept { return _readerTables.get(); }

private:
    using ProcessFunc = const FieldsInfo* (TypeRegistry::*)(const Sys::TypeInfo&);

    const FieldsInfo* Register(const Sys::TypeInfo& type, ProcessFunc process);
    const FieldsInfo* ProcessComplexType(const Sys::TypeInfo& type);
    const FieldsInfo* ProcessSimpleType(const Sys::TypeInfo& type);
    const FieldsInfo* BuildAndRegister(const Sys::TypeInfo& type, std::span<const Sys::FieldInfo* const> fields);
    void OnAddType(const Sys::TypeInfo& type);
    void OnAddTypes(std::span<const Sys::TypeInfo* const> types);
    void CheckCrc(const Sys::TypeInfo& type, std::uint32_t crc);
    void RegisterBuiltins();

    Sys::Dictionary<const Sys::TypeInfo*, const FieldsInfo*> _fieldsByType;
    Sys::Dictionary<std::uint32_t, const FieldsInfo*> _typeFieldsByCrc;
    Sys::Dictionary<std::uint32_t, const Sys::TypeInfo*> _typesByCrc;
    std::deque<const Sys::TypeInfo*> _queue;
    std::optional<std::vector<TypeError>> _errors;
    SerializerFuncs _funcs;
    // Owns every table; the maps refer into it.
    std::vector<std::unique_ptr<FieldsInfo>> _tables;
    std::shared_ptr<SharedContainerSlots> _writerContainerSlots;
    // The home slot of each dictionary type the tables' fields hold, in a reader's table of
    // dictionary types: handed out in the order the types come (Deserializer::PlacedScratchHome).
    Sys::Dictionary<const Sys::TypeInfo*, std::uint8_t> _dictionaryHomes;
    std::unique_ptr<SharedReadTables> _readerTables = std::make_unique<SharedReadTables>();
};

} // namespace Tidewell::Binary
