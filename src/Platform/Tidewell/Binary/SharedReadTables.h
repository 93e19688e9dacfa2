#pragma once
// What every reader of one registry's types works out alike before its first read of a type: the
// type a descriptor names, the table and maker of a record's type id, the table and cast of an
// object's class. Each new world's reader worked all of them out again, in the first packets of
// every raid. The registry owns one set, which its readers on any thread share.
//
// Only answers that cannot change are shared: a descriptor, id or class without a table is never
// kept as absent (a later registration may give it one), and a descriptor that fails its checks is
// never kept at all, so each reader refuses it as a reader of its own does.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>

#include "Platform/Tidewell/Binary/BinaryFwd.h"
#include "Platform/Tidewell/Binary/Detail/PublishedPlaces.h"

namespace Sys {
class Object;
} // namespace Sys

namespace Tidewell::Binary {

class SharedReadTables {
public:
    // A descriptor that carries a type id, checked to describe the type it names. It holds the
    // registry's table count when it was made: a table registered later under an id that named a
    // builtin type would name another, so it is an answer only while no table came.
    struct Descriptor {
        std::uint32_t Crc = 0;
        std::uint8_t Code = 0;
        const Sys::TypeInfo* Type = nullptr;
        std::size_t Tables = 0;
    };
    // A record type id's table, and the maker and cast of its type when it is a class made by its
    // parameterless constructor (null for the others); for such a class that is a world event,
    // how many bytes before the Sys::Object of its objects the event begins (every event of a
    // packet is cast so). Event is false where that is not known: the place is kept in the room
    // beside the id, as each reader clears 256 entries when it is made and four words clear fast.
    struct RecordType {
        std::uint32_t Crc = 0;
        bool Event = false;
        std::uint16_t EventBefore = 0;
        const FieldsInfo* Info = nullptr;
        std::shared_ptr<Sys::Object> (*New)() = nullptr;
        void* (*FromObject)(Sys::Object* object) = nullptr;
    };
    // An object class's table and where the table's type lies in its objects.
    struct ClassTable {
        const std::type_info* Class = nullptr;
        const FieldsInfo* Info = nullptr;
        std::ptrdiff_t Instance = 0;
    };
    SharedReadTables() = default;
    SharedReadTables(const SharedReadTables&) = delete;
    SharedReadTables& operator=(const SharedReadTables&) = delete;

    // The registry counts its tables here as it registers them.
    void CountTable() noexcept { _tables.fetch_add(1, std::memory_order_acq_rel); }
    std::size_t Tables() const noexcept { return _tables.load(std::memory_order_acquire); }

    // The type of a descriptor without a type id (null: not known yet), and its publication: such
    // a descriptor names one base-library type, or none, for good.
    const Sys::TypeInfo* CodeType(std::uint8_t code) const noexcept
    {
        return _codeTypes[code].load(std::memory_order_acquire);
    }
    void PublishCodeType(std::uint8_t code, const Sys::TypeInfo& type) noexcept
    {
        const Sys::TypeInfo* none = nullptr;
        _codeTypes[code].compare_exchange_strong(none, &type, std::memory_order_acq_rel, std::memory_order_relaxed);
    }

    // Each: the entry of its key still valid, or null and then the place to publish one at, if any.
    const Descriptor* FindDescriptor(std::uint32_t crc, std::uint8_t code,
                                     std::atomic<const Descriptor*>*& empty) noexcept
    {
        const Descriptor* found =
            _descriptors.Find(Detail::HomeOf((std::uint64_t{crc} << 8) | code, DescriptorBits),
                              [&](const Descriptor& d) { return d.Crc == crc && d.Code == code; }, empty);
        return found && found->Tables == Tables() ? found : nullptr;
    }
    const RecordType* FindRecordType(std::uint32_t crc, std::atomic<const RecordType*>*& empty) noexcept
    {
        return _recordTypes.Find(Detail::HomeOf(crc, RecordTypeBits), [&](const RecordType& r) { return r.Crc == crc; },
                                 empty);
    }
    const ClassTable* FindClass(const std::type_info& cls, std::atomic<const ClassTable*>*& empty) noexcept
    {
        return _classes.Find(Detail::HomeOf(reinterpret_cast<std::uintptr_t>(&cls), ClassBits),
                             [&](const ClassTable& c) { return c.Class == &cls; }, empty);
    }
    template <class Entry>
    static void Publish(std::atomic<const Entry*>& place, const Entry& entry)
    {
        Detail::Publish(place, entry);
    }

private:
    // A world's packets name a few hundred descriptors and about a hundred record types and classes.
    static constexpr unsigned DescriptorBits = 10;
    static constexpr unsigned RecordTypeBits = 9;
    static constexpr unsigned ClassBits = 9;
    std::atomic<std::size_t> _tables{0};
    std::atomic<const Sys::TypeInfo*> _codeTypes[256]{};
    Detail::PublishedPlaces<Descriptor, std::size_t{1} << DescriptorBits> _descriptors;
    Detail::PublishedPlaces<RecordType, std::size_t{1} << RecordTypeBits> _recordTypes;
    Detail::PublishedPlaces<ClassTable, std::size_t{1} << ClassBits> _classes;
};

} // namespace Tidewell::Binary
