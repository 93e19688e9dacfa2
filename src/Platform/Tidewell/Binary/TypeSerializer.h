#pragma once
// The binary form of commands and events, the small records that travel on their own: a command
// from a client to the world that runs the match, an event inside a delta packet. One record is
// its type id (32-bit unsigned, little-endian: the id of the record type's field table) followed
// by every field of the table in table order, in the full form. There is no length prefix: the
// reader learns the extent from the field table.
//
// It sits on a type registry that knows the field table of every command and event type, and hands
// out writers and readers wired to that registry. Used by one thread at a time; the registry may be
// read by others meanwhile.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Platform/Tidewell/Binary/BinaryFwd.h"
#include "Platform/Tidewell/Binary/Deserializer.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Platform/Tidewell/Binary/SharedReadTables.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell::Binary {

class TypeSerializer {
public:
    // What one read found. The three outcomes tell missing data (id 0, no type), an id without a
    // field table (id, no type) and broken fields (id and type, no record) apart.
    struct Record {
        std::shared_ptr<Sys::Object> Instance;
        std::uint32_t Id = 0;
        const Sys::TypeInfo* Type = nullptr;
        // The id's entry, with the record: what the reader of a record asks of its type next.
        // Valid until the serializer's next read.
        const SharedReadTables::RecordType* Entry = nullptr;
    };

    // A registry with the builtin types, and `types` registered as simple types in the given order.
    static TypeSerializer Create(std::span<const Sys::TypeInfo* const> types, ResourceFunc resourceFunc = {},
                                 std::function<std::int32_t(const Sys::FieldInfo&)> offsetFunc = {},
                                 bool halfFloatPrecision = true,
                                 std::function<std::uint32_t(const Sys::TypeInfo&)> crcCalcOverrideFunc = {});
    // Wraps an existing registry, shared with its other users.
    TypeSerializer(std::shared_ptr<TypeRegistry> typeRegistry, ResourceFunc resourceFunc);

    const std::shared_ptr<TypeRegistry>& Registry() const noexcept { return _typeRegistry; }
    // The errors of the registry's field tables (not the registry's own), or none.
    std::optional<std::vector<TypeError>> Errors() const;
    const FieldsInfo* GetFieldsByType(const Sys::TypeInfo& type) const;
    const FieldsInfo* RegisterSimpleType(const Sys::TypeInfo& type);

    // Writes one command or event at the writer's position; the number of bytes written. A type
    // without a table is logged ("type isn't registered (possible race condition): type=...") and
    // registered on the spot.
    std::int32_t Serialize(const Sys::Object& cmd, Serializer& writer);
    // Logs "memory damage detected: ..." when a write of a record of `type` left `writer` past the
    // end of its memory; for writers of records that go past Serialize. The test is in line: every
    // record written asks it (the packet writer's events among them), and it almost never logs.
    static void CheckWithinMemory(const Serializer& writer, const Sys::TypeInfo& type)
    {
        if (static_cast<std::size_t>(writer.Position()) > writer.Data().size()) [[unlikely]]
            ReportMemoryDamage(writer, type);
    }
    // Reads one record at the reader's position; never throws for bad data. After a failure the
    // reader's position is wherever the failed read left it. In line: a packet's events are read
    // one after another, most of a few fields, and the call's frame and its returned record cost
    // a good part of such a read.
    [[gnu::always_inline]] Record Deserialize(Deserializer& reader) const
    {
        std::uint32_t id = 0;
        if (!reader.Read(id))
            return {};
        const CrcSlot* const slot = SlotOfCrc(id);
        if (slot == nullptr)
            return {nullptr, id, nullptr};
        const FieldsInfo* const info = slot->Info;
        const Sys::TypeInfo& type = info->Type();
        try {
            std::shared_ptr<Sys::Object> instance = slot->New ? slot->New() : type.CreateObject();
            // Ids of value records have tables too; a packet naming one as a command or event is
            // broken. The record is new and nobody else's yet: its containers are filled in place.
            if (!instance ||
                !reader.ReadNew(*info, slot->New ? slot->FromObject(instance.get()) : type.FromObject(instance.get())))
                return {nullptr, id, &type};
            return {std::move(instance), id, &type, slot};
        } catch (const Sys::Exception& e) {
            // A value the reader refuses (a date out of range, say) is broken data like any other;
            // the caller learns of it from the result, the log keeps the reason.
            LogReadFailed(type, id, e);
            return {nullptr, id, &type};
        }
    }
    // The field table registered for a type id, or null: the registry's answer, remembered once
    // there is one.
    const FieldsInfo* FieldsByCrc(std::uint32_t crc) const
    {
        const CrcSlot* slot = SlotOfCrc(crc);
        return slot ? slot->Info : nullptr;
    }

    // A writer of `capacity` bytes using this registry's tables and ids.
    Serializer CreateSerializer(std::uint32_t capacity) const;
    // A reader using this registry, this serializer's resource resolver and `func` for object ids.
    Deserializer CreateDeserializer(WorldObjectFunc func) const;

private:
    [[gnu::cold]] static void ReportMemoryDamage(const Serializer& writer, const Sys::TypeInfo& type);

    // The tables of the type ids read, direct-mapped by id: a world's packets name about a hundred
    // event and object types over and over, and the registry's look-up is a hash search. With 256
    // places few ids share one (with 128, a raid's ids looked the registry up twice as often as
    // there are ids, taking turns in their places). An id's table never changes once registered
    // (the registry only grows); an id without one is not remembered, as a later registration may
    // give it one.
    // The table of an id, and the maker and cast of the table's type when it is a class made by
    // its parameterless constructor (null for the others, which Sys::TypeInfo makes or refuses):
    // every record read makes one, and the type's own calls ask the same questions of it every time.
    using CrcSlot = SharedReadTables::RecordType;
    static constexpr std::size_t CrcSlotBits = 8;
    static std::size_t CrcSlotOf(std::uint32_t crc) noexcept
    {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(crc) * 0x9E3779B97F4A7C15ull) >> (64 - CrcSlotBits));
    }
    // The slot of an id that has a table, or null.
    const CrcSlot* SlotOfCrc(std::uint32_t crc) const
    {
        const CrcSlot& slot = _crcSlots[CrcSlotOf(crc)];
        if (slot.Info && slot.Crc == crc) [[likely]]
            return &slot;
        return LearnCrc(crc);
    }
    const CrcSlot* LearnCrc(std::uint32_t crc) const;
    [[gnu::cold]] static void LogReadFailed(const Sys::TypeInfo& type, std::uint32_t id, const Sys::Exception& e);

    std::shared_ptr<TypeRegistry> _typeRegistry;
    ResourceFunc _resourceFunc;
    mutable std::array<CrcSlot, std::size_t{1} << CrcSlotBits> _crcSlots{};
};

} // namespace Tidewell::Binary
