#pragma once
// The binary writer: writes the binary form of values and field tables into a byte buffer
// allocated once at its capacity and reused for every packet or command (Reset). The buffer never
// grows by itself: a write past its end fails with Sys::IndexOutOfRangeException, the position not
// advanced (bytes before the end may already be stored); EnsureCapacity replaces it. The position
// thus never passes the buffer's end, and the room left at any write is one subtraction.
//
// Types are classified and named through the registry's callbacks: the field table of a nested
// serializable value and the type id of the types that descriptors name.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Tidewell/Binary/Detail/ShortBytes.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/HalfFloat.h"
#include "Platform/Tidewell/Binary/ISerializer.h"
#include "Platform/Tidewell/Binary/TypeInfoCode.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Runtime/Serialization/FastBitConverter.h"
#include "Shared/Base/Sys/Core/AddressMix.h"
#include "Shared/Base/Sys/Types/ExactCast.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Sys {
struct StorageOps;
enum class ContainerKind : std::uint8_t;
} // namespace Sys

namespace Tidewell::Binary {

class Serializer final : public ISerializer {
public:
    // The 16 bytes written for no data asset.
    static constexpr std::array<std::uint8_t, 16> GuidBufferNull{};
    // The longest string (UTF-8 bytes) and byte span the 16-bit length can carry; a string of
    // 0xFFFF bytes would read back as a null string.
    static constexpr std::int32_t MaxStringBytes = 65534;
    static constexpr std::int32_t MaxSpanBytes = 65535;
    // Values nested deeper than this (a serializable object graph with a cycle, say) fail the
    // write instead of the stack.
    static constexpr std::int32_t MaxNestingDepth = 256;

    Serializer(GetFieldsByTypeFunc getFieldsFunc, GetCrcByTypeFunc getCrcByTypeFunc, std::uint32_t capacity,
               bool supportDefaultReferenceValuesInContainers = true);

    // The container slots that every writer of one registry's types works out alike, shared by
    // them on any thread: a writer's first write of a container type then copies its slot from
    // there, where each new world's writer would work out every slot again. `shared` outlives
    // the writer (the registry owns it, and the writer's callbacks keep the registry alive); the
    // writer's callbacks must be that registry's.
    static std::shared_ptr<SharedContainerSlots> MakeSharedContainerSlots();
    void ShareContainerSlots(SharedContainerSlots* shared) noexcept { _sharedContainers = shared; }

    // The whole buffer; the written bytes are its first Length() bytes. Bytes never written hold
    // no set value: the buffer is made and grown without being filled.
    std::span<std::uint8_t> Data() noexcept { return _buffer; }
    std::span<const std::uint8_t> Data() const noexcept { return _buffer; }
    // The bytes written since the last Reset.
    std::span<const std::uint8_t> Written() const noexcept
    {
        return std::span<const std::uint8_t>(_buffer).first(static_cast<std::size_t>(_position.Value));
    }
    std::int32_t Length() const noexcept { return _position.Value; }
    std::int32_t Position() const override { return _position.Value; }
    bool SupportDefaultReferenceValuesInContainers() const noexcept { return _supportDefaultReferenceValues; }

    // Which objects a reference may name: one the filter refuses is written as no object (0).
    // Without a filter every reference is written as its object's id.
    using ReferenceFilter = std::function<bool(const WorldObject&)>;
    void SetReferenceFilter(ReferenceFilter filter) { _referenceFilter = std::move(filter); }
    // Without a filter a reference is its object's id (0 for none): a field table's writer then
    // stores the id itself, without the call that asks the filter.
    bool FiltersReferences() const noexcept { return static_cast<bool>(_referenceFilter); }

    // Where the next `size` bytes go, for a caller that stores them itself and then ends the
    // write at the address past what it stored (EndAt); null when they do not fit, nothing moved.
    std::uint8_t* RoomFor(std::size_t size) noexcept
    {
        const auto at = static_cast<std::size_t>(_position.Value);
        return _bufferSize.Value - at >= size ? _buffer.data() + at : nullptr;
    }
    // The same as a test, and where the bytes go when they fit: for a caller whose test would
    // otherwise be followed by one of RoomFor's null.
    bool HasRoomFor(std::size_t size) const noexcept
    {
        return _bufferSize.Value - static_cast<std::size_t>(_position.Value) >= size;
    }
    std::uint8_t* Cursor() noexcept { return _buffer.data() + _position.Value; }
    // `end` lies between the position and the end of the room RoomFor gave.
    void EndAt(const std::uint8_t* end) noexcept { _position.Value = static_cast<std::int32_t>(end - _buffer.data()); }

    // Starts over at position 0, keeping the buffer and its old bytes.
    void Reset() noexcept { _position.Value = 0; }
    void Rewind(std::int32_t position);
    // Advances the position without writing.
    void Shift(std::int32_t count);
    // When the buffer is shorter than `size`, replaces it by one of exactly `size` bytes holding
    // the old content.
    void EnsureCapacity(std::int32_t size);

    // Raw bytes.
    void WriteBuffer(std::span<const std::uint8_t> bytes, std::int32_t offset, std::int32_t length);
    void WriteBytesRaw(std::span<const std::uint8_t> bytes);
    // An asset's 16 bytes (its GUID's written form, zeros for no asset) in place when they fit;
    // past the end, WriteBytesRaw fails without writing. Forced in line: the dictionary entry walk,
    // with its many parts, is past the size up to which the compiler would choose to.
    [[gnu::always_inline]] void WriteGuidBytes(const std::uint8_t (&bytes)[16])
    {
        const auto at = static_cast<std::size_t>(_position.Value);
        if (_bufferSize.Value - at < sizeof(bytes)) {
            WriteBytesRaw(bytes);
            return;
        }
        std::memcpy(_buffer.data() + at, bytes, sizeof(bytes));
        _position.Value += static_cast<std::int32_t>(sizeof(bytes));
    }
    // The same for a few bytes copied from a value's storage (a field table's run of neighbouring
    // numbers): a run of 2 to 64 bytes goes in as a content's copy takes it (overlapping words, then
    // vectors) rather than through a library call. Forced in line: in the field table walks (the
    // dirty check's among them) a longer run was a call to the checked raw write and the library's,
    // which cost more than its bytes.
    [[gnu::always_inline]] void WriteStorageBytes(const std::uint8_t* bytes, std::size_t size)
    {
        const auto at = static_cast<std::size_t>(_position.Value);
        if (size < 2 || size > 64 || _bufferSize.Value - at < size) {
            WriteBytesRaw(std::span<const std::uint8_t>(bytes, size));
            return;
        }
        Detail::CopyContent(_buffer.data() + at, bytes, size);
        _position.Value += static_cast<std::int32_t>(size);
    }

    // Where the first of the slots a container type may take lies in any writer's table of them,
    // in bytes: the same for every writer, so that a field table can keep it with the field, and
    // a look-up adds it as it is.
    static std::size_t ContainerSetOf(const Sys::TypeInfo& type) noexcept
    {
        return SlotOf(&type) % (ContainerSlots / ContainerWays) * ContainerWays * sizeof(ContainerSlot);
    }
    // The same for the slot a type takes in any writer's tables of types (its elements, field
    // tables and held records), which a byte holds.
    static std::uint8_t TypeSlotOf(const Sys::TypeInfo& type) noexcept
    {
        static_assert(ElementTypeSlots <= 256);
        return static_cast<std::uint8_t>(SlotOf(&type));
    }

    // The same for a run of sizeof(W) to 2 * sizeof(W) bytes, whose size class the caller knows.
    template <class W>
    void WriteStorageWords(const std::uint8_t* bytes, std::size_t size)
    {
        const auto at = static_cast<std::size_t>(_position.Value);
        if (_bufferSize.Value - at < size) {
            WriteBytesRaw(std::span<const std::uint8_t>(bytes, size));
            return;
        }
        Detail::CopyEnds<W>(_buffer.data() + at, bytes, size);
        _position.Value += static_cast<std::int32_t>(size);
    }

    // A value into any buffer at an offset; the number of bytes written (8, 4 or 2).
    static std::int32_t WriteBytes(std::span<std::uint8_t> buffer, std::int32_t start, double value);
    static std::int32_t WriteBytesAsSingle(std::span<std::uint8_t> buffer, std::int32_t start, float value);
    static std::int32_t WriteBytesAsHalf(std::span<std::uint8_t> buffer, std::int32_t start, float value);

    // The plain value of a protected number.
    void WritePInt(std::int32_t value) { Write(value); }
    void WritePFloat(float value) { WriteAsSingle(value); }
    void WritePLong(std::int64_t value) { Write(value); }

    // The type descriptor of `type` (null: no type): the code and, for codes that name a
    // registered type, its id when that is nonzero. Returns the code.
    TypeInfoCode WriteElementType(const Sys::TypeInfo* type);
    // A value in the value form of `code`: `type` is the value's exact type and `value` its storage
    // (for a class instance, the instance of exactly that type); a null type is no value.
    void WriteBoxed(TypeInfoCode code, const Sys::TypeInfo* type, const void* value, bool useFullPrecision);
    void WriteBoxed(TypeInfoCode code, const Sys::Box& value, bool useFullPrecision)
    {
        WriteBoxed(code, value.Type(), value.Data(), useFullPrecision);
    }

    using ISerializer::Write;
    using ISerializer::WriteSerializable;
    // The plain numbers are written here, in the header, so that a field table's writers for this
    // writer (FieldMetaInfo::WriteTo) store them in place.
    void Write(bool value) override { WriteLittleEndian(value); }
    void Write(std::uint8_t value) override { WriteLittleEndian(value); }
    void Write(char16_t value) override { WriteLittleEndian(value); }
    void Write(std::int32_t value) override { WriteLittleEndian(value); }
    void Write(std::uint32_t value) override { WriteLittleEndian(value); }
    void Write(std::int64_t value) override { WriteLittleEndian(value); }
    void Write(std::uint64_t value) override { WriteLittleEndian(value); }
    void Write(double value) override;
    void Write(std::int16_t value) override { WriteLittleEndian(value); }
    void Write(std::uint16_t value) override { WriteLittleEndian(value); }
    // Sys::ArgumentOutOfRangeException for more than MaxStringBytes bytes, before anything is written.
    void Write(std::string_view value) override;
    // The same, with the common case inline: a text that fits, its length and bytes in place.
    void WriteText(std::string_view value)
    {
        if (!TryWriteTextInPlace(value))
            Write(value);
    }
    void WriteAsSingle(float value) override { WriteLittleEndian(std::bit_cast<std::uint32_t>(value)); }
    void WriteAsHalf(float value) override { WriteLittleEndian(HalfFloat::FromSingle(value)); }
    void WriteAsSingle(const Sys::Vector4& value) override;
    void WriteAsHalf(const Sys::Vector4& value) override;
    void WriteAsSingle(const Sys::Vector3& value) override;
    void WriteAsHalf(const Sys::Vector3& value) override;
    void WriteAsSingle(const Sys::Vector2& value) override;
    void WriteAsHalf(const Sys::Vector2& value) override;
    void WriteAsSingle(const Sys::Quaternion& value) override;
    void WriteAsHalf(const Sys::Quaternion& value) override;
    void Write(const Sys::Vector2Int& value) override;
    void Write(const Sys::Guid& value) override;
    void Write(const Resource* value) override;
    // The ticks of the value's UTC form.
    void Write(const Sys::DateTime& value) override;
    // Logs "Too large span ..." and fails (Sys::ArgumentOutOfRangeException) for more than
    // MaxSpanBytes bytes, before anything is written.
    void Write(const SerializableByteSpan& value) override;
    void WriteSerializable(const Sys::TypeInfo* type, const void* value, bool useFullPrecision) override;
    void WriteProtected(const Sys::TypeInfo* type, const void* value, bool useFullPrecision) override;
    void Write(const WorldObject* value) override;
    void WriteList(const void* list, const Sys::TypeInfo& listType, bool useFullPrecision) override;
    void WriteDictionary(const void* dictionary, const Sys::TypeInfo& dictionaryType, bool useFullPrecision) override;
    // Sets carry booleans, characters, bytes, the 16-, 32- and 64-bit integers, floats, doubles and
    // strings; any other element type is an Sys::NotSupportedException naming the set's type.
    void WriteHashset(const void* set, const Sys::TypeInfo& setType, bool useFullPrecision) override;
    void WriteArray(const void* array, const Sys::TypeInfo& arrayType, bool useFullPrecision) override;
    // WriteSerializable for a present value of a type whose descriptor and table the writer holds,
    // its descriptor and presence byte written in line up to the call for its fields: a field table
    // writes every record field of every object this way. Any other value goes the full way, the
    // only one to read the precision (taken by reference so that the others do not). `index` is
    // the type's slot (TypeSlotOf), looked at only for a present value of a type.
    [[gnu::always_inline]] void WriteSerializableInline(const Sys::TypeInfo* type, std::size_t index,
                                                        const void* value, const bool& useFullPrecision)
    {
        if (value) {
            if (const std::ptrdiff_t slot = InlineRecordSlot(type, index); slot >= 0) {
                const FieldsInfo& fields = PutRecordHeader(static_cast<std::size_t>(slot));
                const RecordLevels levels{_depth};
                if (const Detail::WritePlan* plan = fields.Plan())
                    fields.WritePlanned(*plan, value, *this);
                else
                    fields.WriteFields(value, *this);
                return;
            }
        }
        WriteSerializable(type, value, useFullPrecision);
    }
    // The same for an object held by reference whose class is exactly `type` (or none), whose slot
    // (TypeSlotOf) is `index`: once its table's plan places an instance from its root object, the
    // instance is found by that offset rather than by a cast through the type. Defined with the
    // plan (Detail/WritePlan.h).
    [[gnu::always_inline]] inline void WriteHeldSerializableInline(const Sys::TypeInfo* type, std::size_t index,
                                                                   Sys::Object* object, const bool& useFullPrecision);
    // The same three with the count and the descriptors written in line, and only the elements
    // (when there are any) through a call: most containers of a world's objects are empty, and a
    // field table writes every container field of every object this way. `set` is the type's
    // ContainerSetOf, which a field table works out once per field. `ofKind`: the type is known to
    // be a container of the write's kind (a field table's step is made only for one), so that a
    // slot found for it needs no test of its kind. The precision is taken by reference, to be read
    // only where there are elements to write.
    [[gnu::always_inline]] void WriteListInline(const void* list, const Sys::TypeInfo& listType,
                                                const bool& useFullPrecision, std::size_t set, bool ofKind = false)
    {
        const ContainerSlot& slot = ContainerSlotOf(listType, Sys::ContainerKind::List, set, ofKind);
        WriteListOfSlot(slot, list, slot.Container->Count(list), useFullPrecision);
    }
    // WriteListInline for a list whose type is a std::vector of 32-bit integers (a field table's
    // step is made only for one): where its slot says the elements are the storage's bytes, the
    // count is read from the vector and the bytes are copied here, without the three calls of the
    // container's count and the element loop.
    [[gnu::always_inline]] void WriteWords32ListInline(const void* list, const Sys::TypeInfo& listType,
                                                       const bool& useFullPrecision, std::size_t set)
    {
        const ContainerSlot& slot = ContainerSlotOf(listType, Sys::ContainerKind::List, set, true);
        if (slot.Words32 == Words32List::None) {
            WriteListInline(list, listType, useFullPrecision, set, true);
            return;
        }
        // Either signedness: the bytes are the same.
        const void* data;
        std::size_t size;
        if (slot.Words32 == Words32List::Signed) {
            const auto& elements = *static_cast<const std::vector<std::int32_t>*>(list);
            data = elements.data();
            size = elements.size();
        } else {
            const auto& elements = *static_cast<const std::vector<std::uint32_t>*>(list);
            data = elements.data();
            size = elements.size();
        }
        const auto count = static_cast<std::int32_t>(size);
        WriteSlotHeader(count, slot);
        if (count == 0)
            return;
        const std::size_t bytes = size * sizeof(std::int32_t);
        const auto at = static_cast<std::size_t>(_position.Value);
        // Where they do not fit, the element loop writes them, and fails where the buffer ends.
        if (_bufferSize.Value - at < bytes) {
            WriteListElements(slot, list, count, useFullPrecision);
            return;
        }
        // Such lists hold a few numbers mostly (at least one here): two overlapping words cover up
        // to four of them, without the library call.
        const auto* from = static_cast<const std::uint8_t*>(data);
        std::uint8_t* const to = _buffer.data() + at;
        if (bytes <= 8)
            Detail::CopyEnds<std::uint32_t>(to, from, bytes);
        else if (bytes <= 16)
            Detail::CopyEnds<std::uint64_t>(to, from, bytes);
        else
            std::memcpy(to, from, bytes);
        _position.Value += static_cast<std::int32_t>(bytes);
    }
    [[gnu::always_inline]] void WriteDictionaryInline(const void* dictionary, const Sys::TypeInfo& dictionaryType,
                                                      const bool& useFullPrecision, std::size_t set, bool ofKind = false)
    {
        const ContainerSlot& slot = ContainerSlotOf(dictionaryType, Sys::ContainerKind::Dictionary, set, ofKind);
        WriteDictionaryOfSlot(slot, dictionary, slot.Container->Count(dictionary), useFullPrecision);
    }
    [[gnu::always_inline]] void WriteArrayInline(const void* array, const Sys::TypeInfo& arrayType,
                                                 const bool& useFullPrecision, std::size_t set, bool ofKind = false)
    {
        const ContainerSlot& slot = ContainerSlotOf(arrayType, Sys::ContainerKind::Array, set, ofKind);
        if (slot.Unsupported)
            ThrowArrayUnsupported(*slot.Container);
        WriteArrayOfSlot(slot, array, slot.Container->Count(array), useFullPrecision);
    }
    // The three for a container whose count the caller has read where the type's
    // Sys::CountLayout places it (a field table's step, made only for a container of the kind). A
    // list's type keeps its elements between its first two words (the layout's span): a list of ids
    // is read from there, without the call that finds the elements. `Unfiltered`: the caller knows
    // the writer has no reference filter (WritesObjectIds).
    template <bool Unfiltered = false>
    [[gnu::always_inline]] void WriteSpanListInline(const void* list, const Sys::TypeInfo& listType,
                                                    const bool& useFullPrecision, std::size_t set,
                                                    std::int32_t count)
    {
        WriteSequenceOfSlot<Sys::ContainerKind::List, Unfiltered>(
            ContainerSlotOf(listType, Sys::ContainerKind::List, set, true), list, count, useFullPrecision, true);
    }
    [[gnu::always_inline]] void WriteCountedDictionaryInline(const void* dictionary,
                                                             const Sys::TypeInfo& dictionaryType,
                                                             const bool& useFullPrecision, std::size_t set,
                                                             std::int32_t count)
    {
        WriteDictionaryOfSlot(ContainerSlotOf(dictionaryType, Sys::ContainerKind::Dictionary, set, true), dictionary,
                              count, useFullPrecision);
    }
    template <bool Unfiltered = false>
    [[gnu::always_inline]] void WriteCountedArrayInline(const void* array, const Sys::TypeInfo& arrayType,
                                                        const bool& useFullPrecision, std::size_t set,
                                                        std::int32_t count)
    {
        const ContainerSlot& slot = ContainerSlotOf(arrayType, Sys::ContainerKind::Array, set, true);
        if (slot.Unsupported)
            ThrowArrayUnsupported(*slot.Container);
        WriteSequenceOfSlot<Sys::ContainerKind::Array, Unfiltered>(slot, array, count, useFullPrecision);
    }
    // The same for an empty one (most containers of a world's objects are): its slot's header with
    // a count of zero, and no count worked out, kept or tested again.
    template <Sys::ContainerKind Kind>
    [[gnu::always_inline]] void WriteEmptyInline(const Sys::TypeInfo& type, std::size_t set)
    {
        const ContainerSlot& slot = ContainerSlotOf(type, Kind, set, true);
        if constexpr (Kind == Sys::ContainerKind::Array) {
            if (slot.Unsupported)
                ThrowArrayUnsupported(*slot.Container);
        }
        // The header's bytes hold a count of zero: they are copied as they are, without the count
        // stored over them.
        const auto at = static_cast<std::size_t>(_position.Value);
        if (std::endian::native == std::endian::little && _bufferSize.Value - at >= sizeof(slot.Header)) {
            std::memcpy(_buffer.data() + at, slot.Header.data(), sizeof(slot.Header));
            _position.Value += slot.HeaderSize;
            return;
        }
        WriteSlotHeader(0, slot);
    }
    // The header WriteEmptyInline writes for a container type, worked out once for a field table's
    // plan, which keeps it with the field's step: that write then needs no look-up of the type's
    // slot. Its descriptors hold type ids, which are a registry's: the header is for the writers
    // that share this one's container slots (ShareContainerSlots), whose callbacks are all that
    // registry's, and for no other writer (For holds Unplanned for a writer that shares none).
    struct EmptyHeader {
        static constexpr char Unplanned = 0;
        const void* For = &Unplanned;
        std::array<std::uint8_t, 16> Bytes{};
        std::uint8_t Size = 0;
    };
    // Unplanned, too, for an array whose elements its write refuses: that write throws.
    EmptyHeader PlannedEmptyHeader(const Sys::TypeInfo& type, Sys::ContainerKind kind) const;
    // The header where it is this writer's and its bytes fit; false, nothing written, else.
    [[gnu::always_inline]] bool TryPutEmpty(const EmptyHeader& header) noexcept
    {
        return header.For == _sharedContainers && TryPutOwnEmpty(header);
    }
    // The same for a header known to be this writer's (planned for the container slots it shares).
    [[gnu::always_inline]] bool TryPutOwnEmpty(const EmptyHeader& header) noexcept
    {
        const auto at = static_cast<std::size_t>(_position.Value);
        if (_bufferSize.Value - at < sizeof(header.Bytes))
            return false;
        std::memcpy(_buffer.data() + at, header.Bytes.data(), sizeof(header.Bytes));
        _position.Value += header.Size;
        return true;
    }
    // The container slots this writer shares (ShareContainerSlots), which the empty headers a
    // plan holds were planned for: null for none.
    const void* SharedContainers() const noexcept { return _sharedContainers; }

private:
    // What a reference to a type is written as when every instance of the type is a world object
    // (its id) or a data asset (its GUID): then an element held by reference is read in place,
    // without looking up its exact type.
    enum class ReferenceForm : std::uint8_t { None, WorldObject, Resource };
    // How a dictionary's keys or values are written short of the nesting limit, found from their
    // element type and storage when the dictionary's slot is made rather than from both at every
    // entry: a 32-bit integer (or an enumeration of one), a text, another scalar, a reference to a
    // world object or to a data asset, an untyped box (a scalar in it without the generic value
    // write), or Held: through WriteHeld, whose bytes every other part writes as well. Held by value,
    // a record of a type with a table (its presence byte and fields, as the generic value write
    // comes to) and a protected number (its plain value) are parts of their own too, and so is a
    // reference to a class with a table, whose instances of exactly that class are its records.
    enum class EntryPart : std::uint8_t {
        Held,
        Word,
        Text,
        Scalar,
        WorldObject,
        Resource,
        Boxed,
        Record,
        HeldRecord,
        ProtectedInt,
        ProtectedFloat,
        ProtectedLong,
    };
    struct ElementTypeEntry {
        TypeInfoCode Code = TypeInfoCode::Empty;
        std::uint32_t Crc = 0;
        ReferenceForm Form = ReferenceForm::None;
        // A value stored as the type itself is a scalar of the code's kind (an enumeration as its
        // underlying integer): its form is the scalar's bytes, with nothing to look up.
        bool Scalar = false;
        // The code's kind is one that containers carry in its scalar form (IsScalarKind), found
        // once rather than at every container of the type written.
        bool ScalarKind = false;
        // For a scalar, the write of its kind, chosen once rather than per value.
        void (*WriteScalar)(Serializer& writer, const void* value, bool useFullPrecision) = nullptr;
        // The descriptor's bytes: the code and, when it carries one, the type id.
        std::uint8_t DescriptorSize = 0;
        std::array<std::uint8_t, 5> Descriptor{};
    };

    // A text of at most MaxStringBytes bytes whose length and bytes fit the buffer, stored; false,
    // nothing written, for any other.
    [[gnu::always_inline]] bool TryWriteTextInPlace(std::string_view value) noexcept
    {
        const auto at = static_cast<std::size_t>(_position.Value);
        const std::size_t size = 2 + value.size();
        if (value.size() > static_cast<std::size_t>(MaxStringBytes) || _bufferSize.Value - at < size)
            return false;
        std::uint8_t* out = _buffer.data() + at;
        out[0] = static_cast<std::uint8_t>(value.size() & 0xFF);
        out[1] = static_cast<std::uint8_t>(value.size() >> 8);
        // Field texts are mostly a few bytes long.
        Detail::CopyShort(out + 2, reinterpret_cast<const std::uint8_t*>(value.data()), value.size());
        _position.Value += static_cast<std::int32_t>(size);
        return true;
    }
    // In line wherever it is used (the dirty check's walk among them), the rare write at the
    // buffer's end behind a call.
    template <class T>
    [[gnu::always_inline]] void WriteLittleEndian(T value)
    {
        // An integer's bytes are its little-endian form on a little-endian machine; the position
        // never passes the buffer's end (every write and move checks it), so the room left is one
        // subtraction. Booleans and characters have forms of their own.
        if constexpr (std::endian::native == std::endian::little && std::is_integral_v<T> &&
                      !std::is_same_v<T, bool> && !std::is_same_v<T, char16_t>) {
            const auto at = static_cast<std::size_t>(_position.Value);
            if (_bufferSize.Value - at >= sizeof(T)) {
                std::memcpy(_buffer.data() + at, &value, sizeof(T));
                _position.Value += static_cast<std::int32_t>(sizeof(T));
                return;
            }
        } else if constexpr (std::is_same_v<T, bool>) {
            // One byte, 1 or 0.
            const auto at = static_cast<std::size_t>(_position.Value);
            if (_bufferSize.Value > at) {
                _buffer[at] = value ? 1 : 0;
                ++_position.Value;
                return;
            }
        }
        WriteLittleEndianAtEnd(value);
    }
    template <class T>
    [[gnu::noinline]] void WriteLittleEndianAtEnd(T value)
    {
        _position.Value += Platform::Serialization::FastBitConverter::WriteBytes(_buffer, _position.Value, value);
    }
    struct ContainerSlot;
    // The ids of a list's or array's references to world objects (0 for none), for a writer
    // without a reference filter. With a slot, the distance its elements' objects lie from their
    // stored pointers is learnt there.
    void WriteObjectIds(const Sys::ContainerInfo& c, const void* container, std::int32_t count,
                        const ContainerSlot* learn = nullptr);
    // WriteObjectIds of a slot's container: once the slot knows the distance, the ids are read in
    // place, without a call per element. In line in the container writes: most such lists hold an
    // id or two, which cost less than the call's own entry and exit.
    // `spanned`: the container's type keeps its elements from its first word on (Sys::CountLayout's
    // span), read there rather than through the call that finds them.
    [[gnu::always_inline]] void WriteSlotObjectIds(const ContainerSlot& slot, const void* container,
                                                   std::int32_t count, bool spanned = false)
    {
        const Sys::ContainerInfo& c = *slot.Container;
        const auto at = static_cast<std::size_t>(_position.Value);
        if (std::endian::native != std::endian::little || !slot.IdDistanceKnown || (!spanned && !c.IsContiguous()) ||
            (_bufferSize.Value - at) / 4 < static_cast<std::size_t>(count)) {
            WriteObjectIds(c, container, count, &slot);
            return;
        }
        // Every element's stored pointer is its declared class's (borrowedIsStoredPointer), which
        // reaches its world object by the same distance; what is read and written is what the call
        // per element reads (a world object's id, 0 for none).
        const std::ptrdiff_t distance = slot.IdDistance;
        std::uint8_t* to = _buffer.data() + at;
        std::uint8_t* const end = to + 4 * static_cast<std::size_t>(count);
        _position.Value += 4 * count;
        const auto* e = spanned ? *static_cast<const std::uint8_t* const*>(container)
                                : static_cast<const std::uint8_t*>(c.Elements(container));
        const std::size_t stride = c.ElementStride();
        for (; to != end; e += stride, to += sizeof(std::uint32_t)) {
            const auto* held = *reinterpret_cast<const std::uint8_t* const*>(e);
            const std::uint32_t id =
                held ? reinterpret_cast<const WorldObject*>(held + distance)->Id() : std::uint32_t{0};
            std::memcpy(to, &id, sizeof(id));
        }
    }
    // The same for elements that do not lie side by side or whose ids do not all fit.
    [[gnu::noinline]] void WriteObjectIdsOneByOne(const Sys::ContainerInfo& c, const void* container,
                                                  std::int32_t count);
    // The `count` elements of a list or array.
    void WriteElements(const Sys::ContainerInfo& c, const void* container, std::int32_t count,
                       const ElementTypeEntry& element, bool useFullPrecision);
    // One element, key or value of a container, of the given storage, in the form of `element`.
    void WriteHeld(const ElementTypeEntry& element, const Sys::StorageOps& ops, const void* storage,
                   bool useFullPrecision);
    // The same for a reference of a type of a reference form, when the form may stand in for the
    // value's own (not nested too deeply); false, nothing written, when it may not.
    bool WriteHeldReference(ReferenceForm form, const Sys::StorageOps& ops, const void* storage,
                            std::shared_ptr<Sys::Object>& keep);
    bool WriteScalarElements(const Sys::ContainerInfo& c, const void* container, std::int32_t count, TypeInfoCode code,
                             bool useFullPrecision);
    void WriteValue(TypeInfoCode code, const Sys::TypeInfo* type, const void* value, bool useFullPrecision,
                    bool positionHasType);
    void WriteScalarValue(TypeInfoCode code, const void* value, bool useFullPrecision);
    // The byte in front of a present serializable value's fields, when absent values are carried.
    void WritePresence(const FieldsInfo& info);
    static std::uint8_t PresenceOf(const FieldsInfo& info) noexcept { return info.Presence(); }
    // A present container element of exactly the type of `info`, one level deeper than the
    // container (the caller has checked the nesting limit).
    void WriteSerializableElement(const FieldsInfo& info, const void* value);
    // One value of a type of the kinds table: floats and the types made of them in the given
    // precision.
    template <class T>
    void WriteScalar(const T& value, bool useFullPrecision);
    template <class T>
    static void WriteScalarAt(Serializer& writer, const void* value, bool useFullPrecision)
    {
        writer.WriteScalar(*static_cast<const T*>(value), useFullPrecision);
    }
    // SerializationUtils::GetElementType with this writer's type ids, remembered per type: a type's
    // descriptor never changes, and a world writes the same few types over and over.
    ElementTypeEntry ElementTypeOf(const Sys::TypeInfo* type)
    {
        const ElementTypeSlot& slot = _typeSlots.Slots->Elements[SlotOf(type)];
        return type && slot.Type == type ? slot.Entry : ElementTypeMiss(type);
    }
    // ElementTypeOf for a type its slot does not hold (or no type).
    ElementTypeEntry ElementTypeMiss(const Sys::TypeInfo* type);
    // All of a type's entry but its type id, which follows from the type alone, and the type whose
    // id follows the code (or none); then the entry with that id, by this writer's function.
    static ElementTypeEntry EntryWithoutId(const Sys::TypeInfo& type, const Sys::TypeInfo*& crcOf);
    ElementTypeEntry WithId(ElementTypeEntry entry, const Sys::TypeInfo* crcOf) const;
    // The same read in the type's slot (which a miss fills): valid until the next look-up of a
    // type of the same slot.
    const ElementTypeEntry& ElementTypeAt(const Sys::TypeInfo& type)
    {
        const std::size_t index = SlotOf(&type);
        if (_typeSlots.Slots->Elements[index].Type != &type)
            ElementTypeMiss(&type);
        // Read after the miss, which may have made the writer's own table.
        return _typeSlots.Slots->Elements[index].Entry;
    }
    void ElementTypeOf(const Sys::TypeInfo* type, TypeInfoCode& code, std::uint32_t& crc);
    // WriteElementType, answering the whole entry.
    ElementTypeEntry WriteElementTypeEntry(const Sys::TypeInfo* type);
    // A type descriptor from its parts (ElementTypeOf's answer).
    void WriteDescriptor(TypeInfoCode code, std::uint32_t crc);
    // The same from its bytes; where they do not fit, from its parts, which fail as they do.
    void WriteDescriptor(const ElementTypeEntry& entry)
    {
        const auto at = static_cast<std::size_t>(_position.Value);
        if (_bufferSize.Value - at < entry.DescriptorSize) {
            WriteDescriptor(entry.Code, entry.Crc);
            return;
        }
        // Most descriptors are a code alone.
        if (entry.DescriptorSize == 1)
            _buffer[at] = entry.Descriptor[0];
        else
            std::memcpy(_buffer.data() + at, entry.Descriptor.data(), entry.DescriptorSize);
        _position.Value += entry.DescriptorSize;
    }
    // A container's count and the descriptors of its elements (of a dictionary, its keys' and
    // values'), in place when they fit; else one by one, which fail as they do.
    [[gnu::always_inline]] void WriteContainerHeader(std::int32_t count, const ElementTypeEntry& first,
                                                     const ElementTypeEntry* second)
    {
        const auto at = static_cast<std::size_t>(_position.Value);
        const std::size_t size = 4 + first.DescriptorSize + (second ? second->DescriptorSize : 0);
        if (std::endian::native != std::endian::little || _bufferSize.Value - at < size) {
            Write(count);
            WriteDescriptor(first);
            if (second)
                WriteDescriptor(*second);
            return;
        }
        std::uint8_t* out = _buffer.data() + at;
        std::memcpy(out, &count, sizeof(count));
        out = PutDescriptor(out + sizeof(count), first);
        if (second)
            PutDescriptor(out, *second);
        _position.Value += static_cast<std::int32_t>(size);
    }
    // A descriptor's bytes at `out`, which has room for them; the address past them. A descriptor
    // is its code alone or the code and a 4-byte type id.
    [[gnu::always_inline]] static std::uint8_t* PutDescriptor(std::uint8_t* out, const ElementTypeEntry& entry) noexcept
    {
        if (entry.DescriptorSize == 1)
            out[0] = entry.Descriptor[0];
        else
            std::memcpy(out, entry.Descriptor.data(), entry.Descriptor.size());
        return out + entry.DescriptorSize;
    }
    static void EncodeDescriptor(ElementTypeEntry& entry) noexcept;
    // The registry's field table of a serializable type, remembered per type. Either way of its
    // slot answers and neither moves: the record writers in line look at the first way alone, and
    // a container's element type that shares the slot with a record type must not push it out.
    const FieldsInfo* FieldsOf(const Sys::TypeInfo& type)
    {
        const FieldsWays& ways = _typeSlots.Slots->Fields[SlotOf(&type)];
        if (ways.First.Type == &type)
            return ways.First.Fields;
        return ways.Second.Type == &type ? ways.Second.Fields : FieldsMiss(type);
    }
    // The same for a record that the writers in line did not find: it is brought first, so that
    // its next record is written in line again.
    const FieldsInfo* RecordFieldsOf(const Sys::TypeInfo& type)
    {
        const FieldsSlot& first = _typeSlots.Slots->Fields[SlotOf(&type)].First;
        return first.Type == &type ? first.Fields : FieldsMiss(type);
    }
    // The table remembered first in its slot (from the second way, or from the registry).
    const FieldsInfo* FieldsMiss(const Sys::TypeInfo& type);
    // Type records are heap blocks of one size, so their addresses step by a stride that a plain
    // modulo folds onto few slots; a multiplicative hash spreads them.
    static std::size_t SlotOf(const Sys::TypeInfo* type) noexcept
    {
        return static_cast<std::size_t>(Sys::MixAddress(type) >> 40) % ElementTypeSlots;
    }

    // What a container's write needs of its type, remembered per type: its container, the
    // descriptors of its elements (a dictionary's keys and values) and, for a list that is a
    // std::vector of its element kind's own C++ type, the loop that writes the elements straight
    // from the vector.
    using VectorElementsFunc = void (*)(Serializer& writer, const void* list, bool useFullPrecision);
    enum class Words32List : std::uint8_t { None, Signed, Unsigned };
    // Whether a container's fixed records are items' entries stored by WriteRecordElements' own
    // loop: InPlace where each record's world object and its asset's lie at their stored pointers,
    // Apart where either lies at a distance.
    enum class AssetPairRecords : std::uint8_t { None, Apart, InPlace };
    struct ContainerSlot {
        const Sys::TypeInfo* Type = nullptr;
        const Sys::ContainerInfo* Container = nullptr;
        // The container's kind, kept beside it so that a hit reads no further.
        Sys::ContainerKind Kind{};
        ElementTypeEntry Element{};
        ElementTypeEntry Value{};
        VectorElementsFunc Elements = nullptr;
        // For an array: its elements are of a kind arrays do not carry, which its write refuses
        // before writing anything.
        bool Unsupported = false;
        // A list or array of references to a world object type: short of the nesting limit and
        // without a reference filter, its elements are their objects' ids.
        bool ObjectIds = false;
        // For ObjectIds of strong references read in place (borrowedIsStoredPointer): whether the
        // first instance written has shown how far a world object lies from the pointer stored.
        mutable bool IdDistanceKnown = false;
        // For a list or array of side by side records held by value, of a serializable type with a
        // table: the table, whose records of a fixed plan the sequence write stores itself.
        const FieldsInfo* RecordValues = nullptr;
        // A list or array of side by side strong references to an asset type: short of the nesting
        // limit, its elements are their assets' GUIDs, read in place.
        bool Assets = false;
        // For Assets whose references are read in place (borrowedIsStoredPointer): whether the
        // first element written with an asset has shown how far it lies from the pointer stored.
        mutable bool AssetDistanceKnown = false;
        mutable std::ptrdiff_t AssetDistance = 0;
        // A std::vector of 32-bit integers, and which: for WriteWords32ListInline, its elements
        // are its storage's bytes (Elements is WriteVectorElements of its integer).
        Words32List Words32 = Words32List::None;
        // For a dictionary: how its keys and its values are written short of the nesting limit.
        EntryPart KeyPart = EntryPart::Held;
        EntryPart ValuePart = EntryPart::Held;
        // For a dictionary whose parts both have a fixed size and write no record (a 32-bit number,
        // a world object's id, an asset's GUID): an entry's bytes, else 0; and whether a part names
        // a world object, which a reference filter is asked about.
        std::uint8_t FixedEntryBytes = 0;
        bool FixedNamesObjects = false;
        // For a FixedEntryBytes dictionary, its walk (Serializer::FixedWalkOf its parts): through
        // its reference parts' calls; plus FixedWalkInPlace where they are read in place; plus
        // FixedWalkToLearn while that is still to be learnt (LearnFixedWalk). And which parts (1 the
        // key, 2 the value) have shown a target.
        mutable std::uint8_t FixedWalk = 0;
        mutable std::uint8_t FixedWalkSeen = 0;
        // For a part that is a Record or a HeldRecord: its type's table.
        const FieldsInfo* KeyRecords = nullptr;
        const FieldsInfo* ValueRecords = nullptr;
        // For a list or array of side by side references to a serializable class: the class's
        // table, which writes the elements short of the nesting limit (WriteElements would come to
        // it after its kind checks).
        const FieldsInfo* Records = nullptr;
        // For Records held by strong references read in place (borrowedIsStoredPointer), once the
        // table's plan is made and is fixed (WritePlan::FixedSize) from the root object: the plan
        // (a table keeps it once made), so that the container's write stores the records itself,
        // and how far an element's root object lies from its stored pointer, as the first element
        // written with an instance showed. Null before, and for any other.
        mutable const Detail::WritePlan* FixedRecords = nullptr;
        mutable std::ptrdiff_t RecordDistance = 0;
        // Set once the table's plan is made and shows there are no FixedRecords to find.
        mutable bool NoFixedRecords = false;
        // For FixedRecords of an AssetPair plan whose elements are strong references kept from the
        // container's first word on: WriteRecordElements' own loop of them, and which, asked once
        // here.
        mutable AssetPairRecords AssetPairs = AssetPairRecords::None;
        // The header's bytes: room for the count (left zero), then the descriptors of the
        // elements (of a dictionary, its keys' and its values'), HeaderSize bytes in all.
        std::array<std::uint8_t, 16> Header{};
        std::uint8_t HeaderSize = 0;
        mutable std::ptrdiff_t IdDistance = 0;
    };
    // WriteContainerHeader from the header's bytes kept in a container's slot: where the whole
    // template fits, one copy of it with the count stored over its first four bytes (what it holds
    // past the header is left to the next write).
    [[gnu::always_inline]] void WriteSlotHeader(std::int32_t count, const ContainerSlot& slot)
    {
        const auto at = static_cast<std::size_t>(_position.Value);
        if (std::endian::native == std::endian::little && _bufferSize.Value - at >= sizeof(slot.Header)) {
            std::uint8_t* out = _buffer.data() + at;
            std::memcpy(out, slot.Header.data(), sizeof(slot.Header));
            std::memcpy(out, &count, sizeof(count));
            _position.Value += slot.HeaderSize;
            return;
        }
        WriteContainerHeader(count, slot.Element, slot.Kind == Sys::ContainerKind::Dictionary ? &slot.Value : nullptr);
    }
    // The count, the descriptors and the elements of a list, dictionary or array whose count its
    // caller has read, with the slot of its type. A list and an array differ only in the loop of
    // their plain elements.
    // `spanned`: as WriteSlotObjectIds takes it; `Unfiltered` as WritesObjectIds.
    template <Sys::ContainerKind Kind, bool Unfiltered = false>
    [[gnu::always_inline]] void WriteSequenceOfSlot(const ContainerSlot& slot, const void* sequence,
                                                    std::int32_t count, const bool& useFullPrecision,
                                                    bool spanned = false)
    {
        WriteSlotHeader(count, slot);
        // Lists of references to world objects are the most common: their ids go in without the
        // element dispatch's calls (a slot with ObjectIds has no vector function: its elements
        // are of no scalar kind).
        if (count != 0) {
            if (WritesObjectIds<Unfiltered>(slot))
                WriteSlotObjectIds(slot, sequence, count, spanned);
            else if (WritesRecords(slot))
                WriteRecordElements(slot, sequence, count, useFullPrecision);
            else if constexpr (Kind == Sys::ContainerKind::List)
                WriteListElements(slot, sequence, count, useFullPrecision);
            else
                WriteSequenceElements(slot, sequence, count, useFullPrecision);
        }
    }
    [[gnu::always_inline]] void WriteListOfSlot(const ContainerSlot& slot, const void* list, std::int32_t count,
                                                const bool& useFullPrecision)
    {
        WriteSequenceOfSlot<Sys::ContainerKind::List>(slot, list, count, useFullPrecision);
    }
    [[gnu::always_inline]] void WriteArrayOfSlot(const ContainerSlot& slot, const void* array, std::int32_t count,
                                                 const bool& useFullPrecision)
    {
        WriteSequenceOfSlot<Sys::ContainerKind::Array>(slot, array, count, useFullPrecision);
    }
    [[gnu::always_inline]] void WriteDictionaryOfSlot(const ContainerSlot& slot, const void* dictionary,
                                                      std::int32_t count, const bool& useFullPrecision)
    {
        WriteSlotHeader(count, slot);
        if (count != 0)
            WriteDictionaryEntries(slot, dictionary, count, useFullPrecision);
    }
    // Sys::InvalidCastException (as ContainerOf) when the type is no container of that kind. The
    // slot is the table's: a container's write copies what its element loop reads of it, since the
    // writes of its elements (inner containers) may put another type in its place.
    [[gnu::always_inline]] const ContainerSlot& ContainerSlotOf(const Sys::TypeInfo& type, Sys::ContainerKind kind,
                                                                std::size_t set, bool ofKind)
    {
        // Every container field of every object asks: the hit stays in the caller.
        const ContainerSlot* slot = SlotsAt(_containerSlots.Slots->data(), set);
        if (slot->Type != &type && (++slot)->Type != &type && (++slot)->Type != &type && (++slot)->Type != &type)
            return ContainerMiss(type, kind);
        // A slot holds a type of the kind it was made for (ContainerMiss refuses any other).
        return ofKind || slot->Kind == kind ? *slot : ContainerMiss(type, kind);
    }
    // The first slot of the set at `set` (ContainerSetOf) among the slots from `slots`.
    static const ContainerSlot* SlotsAt(const ContainerSlot* slots, std::size_t set) noexcept
    {
        return reinterpret_cast<const ContainerSlot*>(reinterpret_cast<const std::byte*>(slots) + set);
    }
    static ContainerSlot* SlotsAt(ContainerSlot* slots, std::size_t set) noexcept
    {
        return reinterpret_cast<ContainerSlot*>(reinterpret_cast<std::byte*>(slots) + set);
    }
    const ContainerSlot& ContainerMiss(const Sys::TypeInfo& type, Sys::ContainerKind kind);
    ContainerSlot MakeContainerSlot(const Sys::TypeInfo& type, Sys::ContainerKind kind);
    // A container slot's Header from the descriptors of its elements (of a dictionary, its keys'
    // and its values'); its HeaderSize.
    static std::uint8_t PutEmptyHeader(std::array<std::uint8_t, 16>& header, const ElementTypeEntry& element,
                                       const ElementTypeEntry* value) noexcept;
    // An array of these elements is refused (ContainerSlot::Unsupported).
    static bool ArrayUnsupported(const ElementTypeEntry& element, const Sys::TypeInfo& elementType);
    friend class SharedContainerSlots;
    // Whether a list's or array's elements go straight to their objects' ids here: what
    // WriteElements would come to for them, without its kind checks. `Unfiltered`: the caller knows
    // there is no reference filter to ask (a field table's own walk).
    template <bool Unfiltered = false>
    bool WritesObjectIds(const ContainerSlot& slot) const noexcept
    {
        return slot.ObjectIds && (Unfiltered || !_referenceFilter) && _depth < MaxNestingDepth;
    }
    // Whether a list's or array's elements are references to one serializable class whose table
    // writes them: what WriteSequenceElements would come to for them, without its other tests.
    bool WritesRecords(const ContainerSlot& slot) const noexcept
    {
        return slot.Records && _depth < MaxNestingDepth;
    }
    // Their elements (WritesRecords): the table's run of records straight from the container's
    // write, without the two calls on the way, and the general loop only from an element the run
    // stops at.
    void WriteRecordElements(const ContainerSlot& slot, const void* container, std::int32_t count,
                             bool useFullPrecision);
    // The same for every form of their records: WriteRecordElements keeps only the most common in
    // its own frame.
    [[gnu::noinline]] void WriteRecordElementsOfSlot(const ContainerSlot& slot, const void* container,
                                                     std::int32_t count, bool useFullPrecision);
    // The slot's FixedRecords, found from the container's first element where the slot has none
    // yet; null where there is none to find.
    [[gnu::noinline]] static const Detail::WritePlan* FindFixedRecords(const ContainerSlot& slot,
                                                                       const void* container);
    // The elements of a container of records of a plan with a HeldThenFixedSize, one level deeper,
    // as WriteHeldInstances writes them: the runs of those whose held record is of the remembered
    // asset-then-numbers form (HeldSlot) stored each after one check of the room, each other
    // element through WriteHeldInstances alone. Returns where that stopped, as it does.
    [[gnu::noinline]] std::int32_t WriteHeldThenFixed(const FieldsInfo& info, const Detail::WritePlan& plan,
                                                      const Sys::ContainerInfo& c, const void* container,
                                                      std::int32_t count);
    // From the element the run stopped at (`stop`, which holds no instance of the class or one of
    // another class): that element the generic way at this level, then the run again after it.
    [[gnu::noinline]] void WriteRecordElementsFrom(const FieldsInfo& info, const Sys::ContainerInfo& c,
                                                   const void* container, std::int32_t count, std::int32_t stop,
                                                   bool useFullPrecision);
    // The elements of a container whose count and descriptors are written, from its slot.
    void WriteListElements(const ContainerSlot& slot, const void* list, std::int32_t count, bool useFullPrecision);
    // Up to DictionaryBatch entries are taken as addresses in one call and walked here; a larger
    // dictionary is walked through its entry visitor.
    static constexpr std::int32_t DictionaryBatch = 32;
    static constexpr std::uint8_t FixedWalkInPlace = 9;
    static constexpr std::uint8_t FixedWalkToLearn = 18;
    // The walk of a FixedEntryBytes dictionary of these parts (each a Word, a WorldObject or a
    // Resource), reading its references through their calls: 0 to 8.
    static std::uint8_t FixedWalkOf(EntryPart key, EntryPart value) noexcept;
    // How a FixedEntryBytes dictionary whose walk is still to be learnt reads its `count` entries at
    // `parts` (key and value addresses): in place where every reference part's stored pointer
    // has shown to be its target's root object (none shown yet is a null pointer, read in place
    // too), kept in the slot once every part has shown one; else by calls, kept at once.
    [[gnu::noinline]] static std::uint8_t LearnFixedWalk(const ContainerSlot& slot, const void* const* parts,
                                                         std::int32_t count);
    void WriteDictionaryEntries(const ContainerSlot& slot, const void* dictionary, std::int32_t count,
                                bool useFullPrecision);
    // The elements of a side by side container of references to the class of `info`, short of the
    // nesting limit.
    void WriteHeldRecords(const FieldsInfo& info, const Sys::ContainerInfo& c, const void* container,
                          std::int32_t count, const ElementTypeEntry& element, bool useFullPrecision,
                          std::int32_t first = 0);
    static EntryPart EntryPartOf(const ElementTypeEntry& element, const Sys::StorageOps& ops) noexcept;
    // A Held part made a Record, HeldRecord or protected number part where the generic value write
    // comes to one of those for every value of its type (for a HeldRecord, every instance of exactly
    // the declared class).
    void RecordOrProtectedPart(EntryPart& part, const FieldsInfo*& records, const ElementTypeEntry& element,
                               const Sys::StorageOps& ops);
    // An untyped element's box holding a scalar, short of the nesting limit: its descriptor and
    // value, as its generic write comes to; false, nothing written, for any other box.
    bool WriteBoxedScalar(const Sys::Box& box, bool useFullPrecision);
    // A held record part of an asset and then numbers stored in line; false, nothing written, for
    // any other.
    bool PutAssetThenCopyPart(const FieldsInfo& info, const Sys::StorageOps& ops, const void* storage);
    // A HeldRecord part whose reference holds an instance of exactly the class of `info`: its
    // record, as WriteHeld writes it; false, nothing written, for any other.
    [[gnu::noinline]] bool WriteHeldRecordPart(const FieldsInfo& info, const Sys::StorageOps& ops, const void* storage);
    void WriteEntryPart(EntryPart part, const ElementTypeEntry& element, const Sys::StorageOps& ops,
                        const FieldsInfo* records, const void* storage, std::shared_ptr<Sys::Object>& keep,
                        bool useFullPrecision);
    // An array's elements, and a list's without a typed vector write, that are neither ids nor
    // records of one class (the containers' writes take those first): the general element write.
    void WriteSequenceElements(const ContainerSlot& slot, const void* container, std::int32_t count,
                               bool useFullPrecision);
    // The same for every form of elements: WriteSequenceElements keeps only the most common in its
    // own frame.
    [[gnu::noinline]] void WriteOtherSequenceElements(const ContainerSlot& slot, const void* container,
                                                      std::int32_t count, bool useFullPrecision);
    [[noreturn]] static void ThrowArrayUnsupported(const Sys::ContainerInfo& c);
    template <class T>
    static void WriteVectorElements(Serializer& writer, const void* list, bool useFullPrecision);

    // In front of the map, the latest descriptors by a hash of their type: most lookups end here.
    struct ElementTypeSlot {
        const Sys::TypeInfo* Type = nullptr;
        ElementTypeEntry Entry{};
    };
    static constexpr std::size_t ElementTypeSlots = 256;
    // Makes bytes without zeroing them: every byte of a buffer is written before it is read, and a
    // writer is made at its full capacity (128 KB for a world's body) for every world serializer.
    template <class T>
    struct UnfilledAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = UnfilledAllocator<U>;
        };
        UnfilledAllocator() = default;
        template <class U>
        UnfilledAllocator(const UnfilledAllocator<U>&) noexcept
        {
        }
        // Default-initialised, which leaves a byte as it was; every other construction as usual.
        template <class U>
        void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
        {
            ::new (static_cast<void*>(at)) U;
        }
        template <class U, class... Args>
        void construct(U* at, Args&&... args)
        {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };
    std::vector<std::uint8_t, UnfilledAllocator<std::uint8_t>> _buffer;
    // A number copied as itself and taken along on a move, which leaves 0 behind: the writer's
    // room and position go with its buffer, so that a writer moved from has no room and stands at 0.
    template <class T>
    struct ZeroedOnMove {
        T Value = 0;
        ZeroedOnMove() = default;
        explicit ZeroedOnMove(T value) noexcept : Value(value) {}
        ZeroedOnMove(const ZeroedOnMove&) = default;
        ZeroedOnMove& operator=(const ZeroedOnMove&) = default;
        ZeroedOnMove(ZeroedOnMove&& other) noexcept : Value(std::exchange(other.Value, T{0})) {}
        ZeroedOnMove& operator=(ZeroedOnMove&& other) noexcept
        {
            Value = std::exchange(other.Value, T{0});
            return *this;
        }
    };
    // The buffer's size, which every write asks for, kept beside it (one load rather than the
    // vector's two and a subtraction).
    ZeroedOnMove<std::size_t> _bufferSize;
    // The field tables of serializable values, likewise (a table, once there, stays). Two ways
    // per slot: which record types share a slot follows where the allocator put their records,
    // and two that a world writes object after object would otherwise take turns in it at every
    // record. The first way is the one a hit reads (and the one the record writers in line read
    // with the descriptor of the same slot); the second is behind the miss.
    struct FieldsSlot {
        const Sys::TypeInfo* Type = nullptr;
        const FieldsInfo* Fields = nullptr;
    };
    using FieldsWays = Sys::Detail::TwoWays<FieldsSlot>;
    // N slots of which only each one's Type is set when they are made: every look-up compares it
    // first, and the miss that sets a slot's type writes the rest of the slot with it, before any
    // hit reads it. A writer's first miss then stores N pointers rather than every byte of its
    // tables (some 50 KB, made with every world serializer's writer). Slots are plain aggregates,
    // which the bytes hold from their start, and copied as bytes.
    template <class Slot, std::size_t N>
    struct TypedSlots {
        static_assert(std::is_aggregate_v<Slot> && std::is_trivially_copyable_v<Slot> &&
                      std::is_trivially_destructible_v<Slot>);
        TypedSlots() noexcept
        {
            for (std::size_t i = 0; i < N; ++i) {
                if constexpr (requires(Slot& slot) { slot.Type; }) {
                    data()[i].Type = nullptr;
                } else {
                    data()[i].First.Type = nullptr;
                    data()[i].Second.Type = nullptr;
                }
            }
        }
        Slot* data() noexcept { return std::launder(reinterpret_cast<Slot*>(_bytes)); }
        const Slot* data() const noexcept { return std::launder(reinterpret_cast<const Slot*>(_bytes)); }
        Slot& operator[](std::size_t i) noexcept { return data()[i]; }
        const Slot& operator[](std::size_t i) const noexcept { return data()[i]; }

    private:
        alignas(Slot) std::byte _bytes[sizeof(Slot) * N];
    };
    // The slot of a record of `type`, whose slot (TypeSlotOf) is `index`, that the record writers
    // write in line (its descriptor known, room for it and the presence byte), or -1.
    [[gnu::always_inline]] std::ptrdiff_t InlineRecordSlot(const Sys::TypeInfo* type, std::size_t index) const noexcept
    {
        if (!type || !_supportDefaultReferenceValues || _depth + 2 > MaxNestingDepth)
            return -1;
        const TypeSlots& slots = *_typeSlots.Slots;
        const ElementTypeSlot& own = slots.Elements[index];
        const auto at = static_cast<std::size_t>(_position.Value);
        const std::size_t size = own.Entry.DescriptorSize + std::size_t{1};
        return own.Type == type && slots.Fields[index].First.Type == type &&
                       KindOf(own.Entry.Code) == TypeInfoCode::Serializable && _bufferSize.Value - at >= size
                   ? static_cast<std::ptrdiff_t>(index)
                   : -1;
    }
    // Stores the descriptor and presence byte of the record in `slot` (InlineRecordSlot) and counts
    // its two levels, as WriteSerializable counts them; a RecordLevels gives them back however the
    // fields end. The record's table.
    [[gnu::always_inline]] const FieldsInfo& PutRecordHeader(std::size_t slot) noexcept
    {
        const TypeSlots& slots = *_typeSlots.Slots;
        const ElementTypeEntry& own = slots.Elements[slot].Entry;
        const FieldsInfo& fields = *slots.Fields[slot].First.Fields;
        // Read before the stores, once: the compiler cannot tell the bytes stored from the slot's.
        const std::size_t size = own.DescriptorSize;
        const std::uint8_t presence = fields.Presence();
        std::uint8_t* const out = _buffer.data() + _position.Value;
        PutDescriptor(out, own);
        out[size] = presence;
        _position.Value += static_cast<std::int32_t>(size + 1);
        _depth += 2;
        return fields;
    }
    // A record of the slot's type whose plan is fixed (WritePlan::FixedSize), for the instance at
    // `instance`: its header and fields stored at once, as PutRecordHeader and the plan's walk
    // store them; false, nothing written, for a plan that is not fixed (or asks the filter) or
    // where the whole record does not fit. Defined with the plan (Detail/WritePlan.h).
    [[gnu::always_inline]] inline bool PutFixedRecord(std::size_t slot, const Detail::WritePlan& plan,
                                                      std::uintptr_t instance);
    // A held record of the slot's type by its plan, which places its instance from `object`.
    [[gnu::always_inline]] inline void WriteHeldPlanned(std::size_t slot, const Detail::WritePlan& plan,
                                                        Sys::Object* object);
    struct RecordLevels {
        std::int32_t& Depth;
        ~RecordLevels() { Depth -= 2; }
    };
    // A record held by reference that was written from its root object by its plan, remembered in
    // its type's slot (SlotOf): its type, plan and header size. Deck after deck holds cards of one
    // type, whose next record then needs no look-up of the slot's tables; and a player's cards,
    // relics and potions come in turn, each type in a slot of its own. Forgotten by a miss that
    // stores in its slot, which may give the slot to another type; a miss elsewhere (an empty
    // reference's, at every one) leaves it.
    struct HeldSlot {
        const Sys::TypeInfo* Type = nullptr;
        const Detail::WritePlan* Plan = nullptr;
        std::size_t HeaderSize = 0;
        // For a plan of an asset and then numbers (WritePlan::AssetThenCopy, every item's entry),
        // the header and the fields' bytes together, else 0; and the header's bytes (descriptor
        // and presence) as the first of one word: such a record is stored after one check of the
        // room, its header with one store, with nothing read from the slot's tables again.
        std::size_t FixedTotal = 0;
        std::uint64_t Header = 0;
    };
    // Remembers `type`, in `index` (InlineRecordSlot) with its plan, which places an instance from
    // its root object, as the held record the next ones of its type are stored after. Defined with
    // the plan (Detail/WritePlan.h).
    [[gnu::always_inline]] inline void RememberHeld(const Sys::TypeInfo* type, std::size_t index,
                                                    const Detail::WritePlan* plan) noexcept;
    // A held record of the remembered type's asset-then-numbers form, stored where the room for
    // FixedTotal bytes was checked. Defined with the plan (Detail/WritePlan.h).
    [[gnu::always_inline]] inline void PutHeldAssetThenCopy(const HeldSlot& held, Sys::Object* object) noexcept;
    struct TypeSlots {
        // Provided, so that a table made by value-initialisation is not zeroed first.
        TypeSlots() noexcept {}
        TypedSlots<ElementTypeSlot, ElementTypeSlots> Elements;
        TypedSlots<FieldsWays, ElementTypeSlots> Fields;
        TypedSlots<HeldSlot, ElementTypeSlots> Held;
        void ForgetHeld(std::size_t slot) noexcept { Held[slot].Type = nullptr; }
    };
    // A writer's tables of remembered look-ups are made on its first miss: a packet header's writer
    // never needs them, nor does a world's writer before its first object, and every writer is made
    // with a world serializer. Until then look-ups read a table shared by every writer and never
    // written, in which nothing is found, so that a hit needs no test of its own first. A copy has
    // a table of its own; a writer moved from is back on the shared one.
    template <class T>
    struct MadeOnMiss {
        static inline const T Unmade{};
        std::unique_ptr<T> Made;
        const T* Slots = &Unmade;

        MadeOnMiss() = default;
        MadeOnMiss(const MadeOnMiss& other)
            : Made(other.Made ? std::make_unique<T>(*other.Made) : nullptr), Slots(SlotsOf(Made))
        {
        }
        MadeOnMiss(MadeOnMiss&& other) noexcept : Made(std::move(other.Made)), Slots(SlotsOf(Made))
        {
            other.Slots = &Unmade;
        }
        MadeOnMiss& operator=(const MadeOnMiss& other) { return *this = MadeOnMiss(other); }
        MadeOnMiss& operator=(MadeOnMiss&& other) noexcept
        {
            if (this != &other) {
                Made = std::move(other.Made);
                Slots = SlotsOf(Made);
                other.Slots = &Unmade;
            }
            return *this;
        }
        T& Make()
        {
            if (!Made) {
                Made = std::make_unique<T>();
                Slots = Made.get();
            }
            return *Made;
        }
        static const T* SlotsOf(const std::unique_ptr<T>& made) noexcept { return made ? made.get() : &Unmade; }
    };
    MadeOnMiss<TypeSlots> _typeSlots;
    // Made on the first container written: the packet header's writer never needs them. Four ways
    // per set, every one of which a hit looks at: a world writes a few dozen container types,
    // enough for some sets to get three or four, and two that share one are often written by the
    // same object. Which types share a set follows the addresses of their records, so that a hit
    // found past the ways it looks at (with two ways, or with two of four looked at and the others
    // moved to the front) lets a build's layout alone make three of them displace one another at
    // every object written.
    static constexpr std::size_t ContainerSlots = ElementTypeSlots;
    static constexpr std::size_t ContainerWays = 4;
    MadeOnMiss<TypedSlots<ContainerSlot, ContainerSlots>> _containerSlots;
    bool _supportDefaultReferenceValues;
    // The write position; a write to a writer moved from fails instead of landing past its empty
    // buffer.
    ZeroedOnMove<std::int32_t> _position;
    std::int32_t _depth = 0;
    GetFieldsByTypeFunc _getFieldsFunc;
    GetCrcByTypeFunc _getCrcByTypeFunc;
    ReferenceFilter _referenceFilter;
    SharedContainerSlots* _sharedContainers = nullptr;
    // The look-ups of a table that found none: a container slot worked out meanwhile may name a
    // table that is still to come, and is not shared.
    std::uint32_t _tablesNotFound = 0;
};

} // namespace Tidewell::Binary
