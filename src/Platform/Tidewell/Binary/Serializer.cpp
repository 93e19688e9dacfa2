#include "Platform/Tidewell/Binary/Serializer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Platform/Logic/Resources/Resource.h"
#include "Platform/Tidewell/Binary/Detail/HeldReferences.h"
#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"
#include "Platform/Tidewell/Binary/Detail/PublishedPlaces.h"
#include "Platform/Tidewell/Binary/Detail/WritePlan.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/HalfFloat.h"
#include "Platform/Tidewell/Binary/SerializableByteSpan.h"
#include "Platform/Tidewell/Binary/SerializationUtils.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/Serialization/FastBitConverter.h"

namespace Tidewell::Binary {

using Platform::Serialization::FastBitConverter;

namespace {

// The scalar kind a value of `type` is written as (an enumeration as its underlying integer), from
// the type's descriptor code; Empty for types that are not scalars.
TypeInfoCode ScalarKindOf(const Sys::TypeInfo& type, TypeInfoCode code) noexcept
{
    const TypeInfoCode kind = KindOf(code);
    if (type.IsEnum() || FlagsOf(code) == TypeInfoCode::Empty)
        return kind;
    return TypeInfoCode::Empty;
}

[[noreturn]] void ThrowUnsupportedCode(TypeInfoCode code)
{
    const std::string_view name = TypeInfoCodeName(code);
    throw Sys::NotSupportedException(name.empty() ? std::to_string(static_cast<std::int32_t>(code)) : std::string(name));
}

// Counts levels of nesting for as long as a value is being written.
class Nesting {
public:
    Nesting(std::int32_t& depth, std::int32_t levels) : _depth(depth), _levels(levels) { _depth += levels; }
    ~Nesting() { _depth -= _levels; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    std::int32_t& _depth;
    std::int32_t _levels;
};

[[noreturn]] void ThrowNotContainer(const Sys::TypeInfo& type)
{
    throw Sys::InvalidCastException("Unable to cast object of type '" + type.FullName() + "' to a container.");
}

inline const Sys::ContainerInfo& ContainerOf(const Sys::TypeInfo& type, Sys::ContainerKind kind)
{
    const Sys::ContainerInfo* c = type.Container();
    if (!c || c->Kind() != kind)
        ThrowNotContainer(type);
    return *c;
}

// Every element of a list, array or set, in order: side by side elements are walked here, in the
// caller's own loop, the others through the container's call per element.
template <class F>
void EachElement(const Sys::ContainerInfo& c, const void* container, std::int32_t count, F&& visit)
{
    if (!c.IsContiguous()) {
        c.ForEach(container, visit);
        return;
    }
    const auto* at = static_cast<const std::uint8_t*>(c.Elements(container));
    const std::size_t stride = c.ElementStride();
    for (std::int32_t i = 0; i < count; ++i, at += stride)
        visit(static_cast<const void*>(at));
}

// The common case of Detail::PutAsset, a live asset whose GUID is parsed and is its written form,
// stored: the address past it; null, having stored nothing, for any other asset.
[[gnu::always_inline]] inline std::uint8_t* PutParsedAsset(std::uint8_t* out, const Resource* asset) noexcept
{
    if constexpr (Detail::GuidIsItsForm()) {
        if (asset && Platform::Logic::Resources::IsAlive(asset)) {
            if (const Sys::Guid* guid = asset->CachedGuid()) {
                std::memcpy(out, guid, 16);
                return out + 16;
            }
        }
    }
    return nullptr;
}

// Detail::PutAsset with its common case in the caller's loop: the compiler leaves the whole of it
// out of line in the container writers' loops, where a call costs about what the store does.
[[gnu::always_inline]] inline std::uint8_t* PutAssetInLine(std::uint8_t* out, const Resource* asset)
{
    if (std::uint8_t* const to = PutParsedAsset(out, asset))
        return to;
    return Detail::PutAsset(out, asset);
}

// A container's records of a fixed plan held by reference from `at` on, each stored by
// `put(object, out)` (the record's whole object) after its presence byte where there is one, from
// `into` (which has room for all of them), up to the first element that this loop or `put` (by
// answering null, having stored nothing past `out`) leaves to PutHeldRecordsApart: one that holds
// no record whose type record is the table's class's own, or a record `put` has no short form
// for. Where it stopped. A loop for each presence stores no passed-over byte, and what `put`
// needs is joined before it: fewer locals for the loop to keep, and no call in it, so that it
// keeps them in registers.
// `ByName`: the class is also found by its type record's name, as the exact instance test does
// where one class has more than one type record (PutHeldRecordsApart's loop).
template <bool WithPresence, bool ByName = false, class Put>
[[gnu::always_inline]] inline const std::uint8_t* PutHeldRecords(const std::uint8_t* at, const std::uint8_t* const end,
                                                                 const std::size_t stride, const std::ptrdiff_t distance,
                                                                 const std::type_info* const cpp,
                                                                 const std::uint8_t presence, std::uint8_t*& into,
                                                                 Put put) noexcept
{
    std::uint8_t* out = into;
    for (; at != end; at += stride) {
        auto* const held = *reinterpret_cast<std::uint8_t* const*>(at);
        if (!held)
            break;
        // What the storage's peekBorrowed answers (borrowedIsStoredPointer), of exactly the
        // table's class (Detail::IsExactInstance) by its type record's address.
        const auto& object = *reinterpret_cast<const Sys::Object*>(held + distance);
        if (&typeid(object) != cpp && (!ByName || typeid(object) != *cpp))
            break;
        std::uint8_t* to;
        if constexpr (WithPresence) {
            *out = presence;
            to = put(reinterpret_cast<std::uintptr_t>(&object), out + 1);
        } else {
            to = put(reinterpret_cast<std::uintptr_t>(&object), out);
        }
        if (!to)
            break;
        out = to;
    }
    into = out;
    return at;
}

struct HeldRecordsRun {
    const std::uint8_t* At;
    std::uint8_t* Out;
};

// The elements from `at`, where PutHeldRecords stopped, each stored at `out` as PutFixed stores it
// after its presence byte (if any), up to the first that holds no record of exactly the table's
// class: where that stopped, and the address past what it stored. Out of line, so that the run's
// own loop makes no call.
[[gnu::noinline]] HeldRecordsRun PutHeldRecordsApart(const std::uint8_t* at, const std::uint8_t* const end,
                                                     const std::size_t stride, const std::ptrdiff_t distance,
                                                     const std::type_info& cpp, const std::uint8_t presence,
                                                     const Detail::WritePlan& plan, std::uint8_t* out) noexcept
{
    const auto put = [&plan](std::uintptr_t object, std::uint8_t* to) {
        return Detail::PutFixed(plan, object + plan.ObjectOffset, to);
    };
    at = presence != 0 ? PutHeldRecords<true, true>(at, end, stride, distance, &cpp, presence, out, put)
                       : PutHeldRecords<false, true>(at, end, stride, distance, &cpp, presence, out, put);
    return {at, out};
}

} // namespace

Serializer::Serializer(GetFieldsByTypeFunc getFieldsFunc, GetCrcByTypeFunc getCrcByTypeFunc, std::uint32_t capacity,
                       bool supportDefaultReferenceValuesInContainers)
    : _buffer(capacity), _bufferSize(capacity), _supportDefaultReferenceValues(supportDefaultReferenceValuesInContainers),
      _getFieldsFunc(std::move(getFieldsFunc)), _getCrcByTypeFunc(std::move(getCrcByTypeFunc))
{
}

// ---- buffer operations ----

void Serializer::Rewind(std::int32_t position)
{
    if (position < 0 || static_cast<std::size_t>(position) > _bufferSize.Value)
        throw Sys::ArgumentOutOfRangeException("position");
    _position.Value = position;
}

void Serializer::Shift(std::int32_t count)
{
    const std::int64_t target = static_cast<std::int64_t>(_position.Value) + count;
    if (count < 0 || target > static_cast<std::int64_t>(_bufferSize.Value))
        throw Sys::ArgumentOutOfRangeException("count");
    _position.Value = static_cast<std::int32_t>(target);
}

void Serializer::EnsureCapacity(std::int32_t size)
{
    if (size > 0 && _bufferSize.Value < static_cast<std::size_t>(size)) {
        _buffer.resize(static_cast<std::size_t>(size));
        _bufferSize = ZeroedOnMove<std::size_t>(_buffer.size());
    }
}

void Serializer::WriteBuffer(std::span<const std::uint8_t> bytes, std::int32_t offset, std::int32_t length)
{
    if (offset < 0 || length < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) > bytes.size())
        throw Sys::ArgumentOutOfRangeException("length");
    WriteBytesRaw(bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
}

void Serializer::WriteBytesRaw(std::span<const std::uint8_t> bytes)
{
    // One block copy, with the bounds of every other write: past the end nothing is written.
    const auto at = static_cast<std::size_t>(_position.Value);
    if (bytes.size() > _bufferSize.Value || at > _bufferSize.Value - bytes.size())
        throw Sys::IndexOutOfRangeException();
    if (!bytes.empty())
        std::memmove(_buffer.data() + at, bytes.data(), bytes.size());
    _position.Value += static_cast<std::int32_t>(bytes.size());
}

std::int32_t Serializer::WriteBytes(std::span<std::uint8_t> buffer, std::int32_t start, double value)
{
    return FastBitConverter::WriteBytes(buffer, start, std::bit_cast<std::uint64_t>(value));
}

std::int32_t Serializer::WriteBytesAsSingle(std::span<std::uint8_t> buffer, std::int32_t start, float value)
{
    return FastBitConverter::WriteBytes(buffer, start, std::bit_cast<std::uint32_t>(value));
}

std::int32_t Serializer::WriteBytesAsHalf(std::span<std::uint8_t> buffer, std::int32_t start, float value)
{
    return FastBitConverter::WriteBytes(buffer, start, HalfFloat::FromSingle(value));
}

// ---- scalars ----

void Serializer::Write(double value) { WriteLittleEndian(std::bit_cast<std::uint64_t>(value)); }

void Serializer::Write(std::string_view value)
{
    // 0xFFFF is the null string, so the longest text is one byte shorter than the length allows.
    if (value.size() > static_cast<std::size_t>(MaxStringBytes))
        throw Sys::ArgumentOutOfRangeException(
            "value", Sys::Format("Too large string (length={0} limit={1})", value.size(), MaxStringBytes));
    // Most texts are short: the length and the bytes go straight into the buffer when they fit.
    if (TryWriteTextInPlace(value))
        return;
    Write(static_cast<std::uint16_t>(value.size()));
    WriteBytesRaw(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(value.data()), value.size()));
}


void Serializer::WriteAsSingle(const Sys::Vector4& value)
{
    WriteAsSingle(value.x);
    WriteAsSingle(value.y);
    WriteAsSingle(value.z);
    WriteAsSingle(value.w);
}
void Serializer::WriteAsHalf(const Sys::Vector4& value)
{
    WriteAsHalf(value.x);
    WriteAsHalf(value.y);
    WriteAsHalf(value.z);
    WriteAsHalf(value.w);
}
void Serializer::WriteAsSingle(const Sys::Vector3& value)
{
    WriteAsSingle(value.x);
    WriteAsSingle(value.y);
    WriteAsSingle(value.z);
}
void Serializer::WriteAsHalf(const Sys::Vector3& value)
{
    WriteAsHalf(value.x);
    WriteAsHalf(value.y);
    WriteAsHalf(value.z);
}
void Serializer::WriteAsSingle(const Sys::Vector2& value)
{
    WriteAsSingle(value.x);
    WriteAsSingle(value.y);
}
void Serializer::WriteAsHalf(const Sys::Vector2& value)
{
    WriteAsHalf(value.x);
    WriteAsHalf(value.y);
}
void Serializer::WriteAsSingle(const Sys::Quaternion& value)
{
    WriteAsSingle(value.x);
    WriteAsSingle(value.y);
    WriteAsSingle(value.z);
    WriteAsSingle(value.w);
}
void Serializer::WriteAsHalf(const Sys::Quaternion& value)
{
    WriteAsHalf(value.x);
    WriteAsHalf(value.y);
    WriteAsHalf(value.z);
    WriteAsHalf(value.w);
}

void Serializer::Write(const Sys::Vector2Int& value)
{
    Write(value.x);
    Write(value.y);
}

void Serializer::Write(const Sys::Guid& value) { WriteBytesRaw(value.ToByteArray()); }

void Serializer::Write(const Resource* value) { Detail::WriteAsset(*this, value); }

void Serializer::Write(const Sys::DateTime& value)
{
    const Sys::DateTime utc = value.Kind() == Sys::DateTimeKind::Utc ? value : value.ToUniversalTime();
    Write(utc.Ticks());
}

void Serializer::Write(const SerializableByteSpan& value)
{
    const std::int32_t size = value.Length();
    if (size > MaxSpanBytes) {
        const std::string text = Sys::Format("Too large span (length={0} limit={1})", size, MaxSpanBytes);
        Core::Log::Error(text);
        // A truncated length would make the reader take the rest of the span for the next values.
        throw Sys::ArgumentOutOfRangeException("value", text);
    }
    Write(static_cast<std::uint16_t>(size));
    WriteBytesRaw(value.AsSpan());
}

void Serializer::Write(const WorldObject* value)
{
    const bool named = value && (!_referenceFilter || _referenceFilter(*value));
    Write(named ? value->Id() : std::uint32_t{0});
}

void Serializer::WriteProtected(const Sys::TypeInfo* type, const void* value, bool)
{
    switch (type && value ? Detail::ProtectedKindOf(*type) : Detail::ProtectedKind::None) {
    case Detail::ProtectedKind::Int: Write(Detail::PIntValue(value)); return;
    case Detail::ProtectedKind::Float: WriteAsSingle(Detail::PFloatValue(value)); return;
    case Detail::ProtectedKind::Long: Write(Detail::PLongValue(value)); return;
    default: throw Sys::Exception("Wrong type (type=" + (type ? type->FullName() : std::string()) + ")");
    }
}

// ---- descriptors and value forms ----

// Ahead of the element types' table, which takes the address of a writer calling it: clang leaves
// the instantiations unmade when the definition comes later in the file.
template <class T>
void Serializer::WriteScalar(const T& value, bool useFullPrecision)
{
    if constexpr (Sys::ValueKindOf<T>::Kind::Has(Sys::ValueKind::Half)) {
        if (useFullPrecision)
            WriteAsSingle(value);
        else
            WriteAsHalf(value);
    } else {
        Write(value);
    }
}

Serializer::ElementTypeEntry Serializer::ElementTypeMiss(const Sys::TypeInfo* type)
{
    ElementTypeEntry entry{};
    if (!type) {
        SerializationUtils::GetElementType(type, _getCrcByTypeFunc, entry.Code, entry.Crc);
        entry.ScalarKind = IsScalarKind(KindOf(entry.Code));
        EncodeDescriptor(entry);
        return entry;
    }
    // All of the entry but its type id (which only the writer's own function gives) follows from
    // the type alone, and every writer on every thread meets the same few dozen types first: that
    // part is worked out once in the process. Its records are made before they are published
    // (release), read after they are found (acquire), never changed and never let go of (the
    // types are the process's). A type that finds the table full works its part out each time.
    struct Shared {
        const Sys::TypeInfo* Type = nullptr;
        // The type whose id follows the code, or none.
        const Sys::TypeInfo* CrcOf = nullptr;
        ElementTypeEntry Entry{};
    };
    static constexpr std::size_t SharedSlots = 1024;
    static std::atomic<const Shared*> shared[SharedSlots];
    const auto make = [type] {
        Shared made;
        made.Type = type;
        made.Entry = EntryWithoutId(*type, made.CrcOf);
        return made;
    };
    const Shared* found = nullptr;
    std::unique_ptr<Shared> own;
    for (std::size_t probe = 0, at = static_cast<std::size_t>(Sys::MixAddress(type) >> 40) % SharedSlots;
         probe < SharedSlots && !found; ++probe, at = (at + 1) % SharedSlots) {
        const Shared* held = shared[at].load(std::memory_order_acquire);
        if (!held) {
            if (!own)
                own = std::make_unique<Shared>(make());
            // Another thread's record may have come first: it is then looked at as any other.
            if (shared[at].compare_exchange_strong(held, own.get(), std::memory_order_acq_rel,
                                                   std::memory_order_acquire)) {
                found = own.release();
                break;
            }
        }
        if (held->Type == type)
            found = held;
    }
    if (!found) {
        if (!own)
            own = std::make_unique<Shared>(make());
        found = own.get();
    }
    entry = WithId(found->Entry, found->CrcOf);
    TypeSlots& made = _typeSlots.Make();
    const std::size_t index = SlotOf(type);
    made.Elements[index] = {type, entry};
    made.ForgetHeld(index);
    return entry;
}

Serializer::ElementTypeEntry Serializer::EntryWithoutId(const Sys::TypeInfo& type, const Sys::TypeInfo*& crcOf)
{
    ElementTypeEntry e{};
    crcOf = nullptr;
    // The classification asks for the id of the type it names, if any: that type is noted.
    const GetCrcByTypeFunc note = [&crcOf](const Sys::TypeInfo& named) {
        crcOf = &named;
        return std::uint32_t{0};
    };
    SerializationUtils::GetElementType(&type, note, e.Code, e.Crc);
    if (e.Code == (TypeInfoCode::Object | TypeInfoCode::SingleInstance) && Detail::IsWorldObjectType(type))
        e.Form = ReferenceForm::WorldObject;
    else if (KindOf(e.Code) == TypeInfoCode::Resource || KindOf(e.Code) == TypeInfoCode::ResourceSuccessor)
        e.Form = ReferenceForm::Resource;
    e.ScalarKind = IsScalarKind(KindOf(e.Code));
    e.Scalar = e.ScalarKind && ScalarKindOf(type, e.Code) == KindOf(e.Code);
    if (e.Scalar) {
        VisitScalarKind(KindOf(e.Code), false, [&]<class K>(K) {
            e.WriteScalar = &WriteScalarAt<typename K::Type>;
            return true;
        });
    }
    return e;
}

Serializer::ElementTypeEntry Serializer::WithId(ElementTypeEntry entry, const Sys::TypeInfo* crcOf) const
{
    if (crcOf && _getCrcByTypeFunc)
        entry.Crc = _getCrcByTypeFunc(*crcOf);
    EncodeDescriptor(entry);
    return entry;
}

void Serializer::ElementTypeOf(const Sys::TypeInfo* type, TypeInfoCode& code, std::uint32_t& crc)
{
    const ElementTypeEntry entry = ElementTypeOf(type);
    code = entry.Code;
    crc = entry.Crc;
}

const FieldsInfo* Serializer::FieldsMiss(const Sys::TypeInfo& type)
{
    const std::size_t index = SlotOf(&type);
    const auto holds = [&type](const FieldsSlot& way) { return way.Type == &type; };
    const FieldsInfo* info = nullptr;
    // A type without a table may still get one: only tables are remembered (and a writer's own
    // slots are made for the first of them).
    if (!holds(_typeSlots.Slots->Fields[index].Second)) {
        info = _getFieldsFunc ? _getFieldsFunc(type) : nullptr;
        if (!info) {
            ++_tablesNotFound;
            return nullptr;
        }
    }
    TypeSlots& made = _typeSlots.Make();
    made.ForgetHeld(index);
    return Sys::Detail::RememberedIn(made.Fields[index], holds, [&] { return FieldsSlot{&type, info}; }).Fields;
}

TypeInfoCode Serializer::WriteElementType(const Sys::TypeInfo* type) { return WriteElementTypeEntry(type).Code; }

Serializer::ElementTypeEntry Serializer::WriteElementTypeEntry(const Sys::TypeInfo* type)
{
    const ElementTypeEntry entry = ElementTypeOf(type);
    WriteDescriptor(entry);
    return entry;
}

void Serializer::EncodeDescriptor(ElementTypeEntry& entry) noexcept
{
    entry.Descriptor[0] = ToByte(entry.Code);
    entry.DescriptorSize = 1;
    if (entry.Crc != 0 && SerializationUtils::CarriesCrc(entry.Code))
        entry.DescriptorSize += static_cast<std::uint8_t>(FastBitConverter::WriteBytes(entry.Descriptor, 1, entry.Crc));
}

void Serializer::WriteDescriptor(TypeInfoCode code, std::uint32_t crc)
{
    Write(ToByte(code));
    if (crc != 0 && SerializationUtils::CarriesCrc(code))
        Write(crc);
}

void Serializer::WriteSerializable(const Sys::TypeInfo* type, const void* value, bool useFullPrecision)
{
    if (!type) {
        // No value (an absent record held by reference, in every write of its holder): the code of
        // no type, then the absent value's byte where absent values are carried, in place where
        // they fit short of the nesting limit, as the generic write of no value writes them.
        const auto at = static_cast<std::size_t>(_position.Value);
        const std::size_t size = _supportDefaultReferenceValues ? 2 : 1;
        if (_depth + 1 <= MaxNestingDepth && _bufferSize.Value - at >= size) {
            _buffer[at] = ToByte(TypeInfoCode::Empty);
            if (_supportDefaultReferenceValues)
                _buffer[at + 1] = 0;
            _position.Value += static_cast<std::int32_t>(size);
            return;
        }
        WriteElementType(nullptr);
        WriteValue(TypeInfoCode::Serializable, nullptr, nullptr, useFullPrecision, false);
        return;
    }
    // A present value of a serializable type is its descriptor, its presence byte and its fields:
    // written here without the two generic levels (polymorphic value, then serializable value)
    // that it passes through otherwise, and which it still counts for the nesting limit.
    // The entry is read in its slot: nothing else is looked up before the descriptor is written.
    const ElementTypeEntry& own = ElementTypeAt(*type);
    const FieldsInfo* info = value && KindOf(own.Code) == TypeInfoCode::Serializable &&
                                     _depth + 2 <= MaxNestingDepth
                                 ? RecordFieldsOf(*type)
                                 : nullptr;
    if (!info) {
        WriteBoxed(TypeInfoCode::Object, type, value, useFullPrecision);
        return;
    }
    // The descriptor and the presence byte go in at once when they fit.
    const auto at = static_cast<std::size_t>(_position.Value);
    const std::size_t size = own.DescriptorSize + (_supportDefaultReferenceValues ? 1 : 0);
    if (_bufferSize.Value - at >= size) {
        std::uint8_t* out = PutDescriptor(_buffer.data() + at, own);
        if (_supportDefaultReferenceValues)
            *out = PresenceOf(*info);
        _position.Value += static_cast<std::int32_t>(size);
    } else {
        WriteDescriptor(own);
        WritePresence(*info);
    }
    const Nesting nesting(_depth, 2);
    info->WriteFields(value, *this);
}

void Serializer::WritePresence(const FieldsInfo& info)
{
    if (!_supportDefaultReferenceValues)
        return;
    const auto at = static_cast<std::size_t>(_position.Value);
    if (_bufferSize.Value > at) {
        _buffer[at] = PresenceOf(info);
        ++_position.Value;
        return;
    }
    Write(PresenceOf(info));
}

void Serializer::WriteBoxed(TypeInfoCode code, const Sys::TypeInfo* type, const void* value, bool useFullPrecision)
{
    WriteValue(code, type, value, useFullPrecision, false);
}

// `positionHasType`: the value sits where the reader knows its type (a container element), so an
// absent serializable value needs its presence byte.
void Serializer::WriteValue(TypeInfoCode code, const Sys::TypeInfo* type, const void* value, bool useFullPrecision,
                            bool positionHasType)
{
    const Nesting nesting(_depth, 1);
    if (_depth > MaxNestingDepth)
        throw Sys::InvalidOperationException("Values nest too deeply to be serialized (type=" +
                                            (type ? type->FullName() : std::string()) + ")");
    switch (KindOf(code)) {
    case TypeInfoCode::Empty:
        if (_supportDefaultReferenceValues)
            Write(std::uint8_t{0});
        return;
    case TypeInfoCode::Object:
        if (EnumExtension::IsAnySet(code, TypeInfoCode::SingleInstance)) {
            if (!type || !value) {
                Write(std::uint32_t{0});
                return;
            }
            if (const WorldObject* object = Detail::AsWorldObject(*type, value)) {
                Write(object);
                return;
            }
            if (Detail::ProtectedKindOf(*type) != Detail::ProtectedKind::None) {
                WriteProtected(type, value, useFullPrecision);
                return;
            }
            throw Sys::Exception("Failed to serialize type as WorldObject (type=" + type->FullName() + ")");
        }
        if (EnumExtension::IsAnySet(code, TypeInfoCode::Array)) {
            if (!type)
                Write(std::int32_t{-1});
            else
                WriteArray(value, *type, useFullPrecision);
            return;
        }
        if (EnumExtension::IsAnySet(code, TypeInfoCode::List)) {
            if (!type)
                Write(std::int32_t{-1});
            else
                WriteList(value, *type, useFullPrecision);
            return;
        }
        // A polymorphic value: its own type's descriptor, then the value in that code's form.
        if (!type) {
            WriteElementType(nullptr);
            WriteValue(TypeInfoCode::Empty, nullptr, nullptr, useFullPrecision, false);
            return;
        }
        {
            const ElementTypeEntry own = ElementTypeOf(type);
            // The reader would take a plain Object descriptor for the root object type and find no
            // form for the value.
            if (own.Code == TypeInfoCode::Object)
                throw Sys::NotSupportedException("Type can't be serialized as a polymorphic value (type=" +
                                                type->FullName() + ")");
            WriteDescriptor(own);
            // A scalar (a boxed number or text, mostly) is what the value's own form ends in, short
            // of the nesting limit, where that fails.
            if (own.Scalar && value && _depth < MaxNestingDepth)
                own.WriteScalar(*this, value, useFullPrecision);
            else
                WriteValue(own.Code, type, value, useFullPrecision, false);
        }
        return;
    case TypeInfoCode::Serializable: {
        if (!type || !value) {
            if (_supportDefaultReferenceValues)
                Write(std::uint8_t{0});
            else if (positionHasType)
                throw Sys::InvalidOperationException(
                    "An absent serializable value can't be written without default reference values in containers");
            return;
        }
        const FieldsInfo* info = FieldsOf(*type);
        if (!info)
            throw Sys::Exception("Get fields for serializable type returns null. Is type registered? (type=" +
                                type->FullName() + ")");
        WritePresence(*info);
        info->WriteFields(value, *this);
        return;
    }
    case TypeInfoCode::Resource:
    case TypeInfoCode::ResourceSuccessor: {
        if (!type || !value) {
            Write(static_cast<const Resource*>(nullptr));
            return;
        }
        const Resource* resource = Detail::AsResource(*type, value);
        if (!resource)
            throw Sys::InvalidCastException("Unable to cast object of type '" + type->FullName() + "' to type 'Resource'.");
        Write(resource);
        return;
    }
    default:
        // A kind of the table without a form of its own is named, any other number shown.
        if (!IsScalarKind(KindOf(code)))
            ThrowUnsupportedCode(TypeInfoCodeName(KindOf(code)).empty() ? code : KindOf(code));
        if (!type || !value)
            throw Sys::ArgumentNullException("value");
        TypeInfoCode own;
        std::uint32_t crc;
        ElementTypeOf(type, own, crc);
        if (ScalarKindOf(*type, own) != KindOf(code))
            throw Sys::InvalidCastException("Unable to cast object of type '" + type->FullName() + "' to type '" +
                                           std::string(TypeInfoCodeName(KindOf(code))) + "'.");
        WriteScalarValue(code, value, useFullPrecision);
        return;
    }
}

void Serializer::WriteScalarValue(TypeInfoCode code, const void* value, bool useFullPrecision)
{
    VisitScalarKind(KindOf(code), false, [&]<class K>(K) {
        WriteScalar(*static_cast<const typename K::Type*>(value), useFullPrecision);
        return true;
    });
}

// ---- containers ----

bool Serializer::WriteHeldReference(ReferenceForm form, const Sys::StorageOps& ops, const void* storage,
                                    std::shared_ptr<Sys::Object>& keep)
{
    // The value's own form would count one more level of nesting.
    if (_depth >= MaxNestingDepth)
        return false;
    if (form == ReferenceForm::WorldObject)
        Write(Detail::WorldObjectIn(ops, storage, keep));
    else
        Detail::WriteAsset(*this, Detail::ResourceIn(ops, storage, keep));
    return true;
}

void Serializer::WriteHeld(const ElementTypeEntry& element, const Sys::StorageOps& ops, const void* storage,
                           bool useFullPrecision)
{
    if (ops.storage == Sys::FieldStorage::Value) {
        // What WriteValue ends in for a scalar (short of the nesting limit, where it fails).
        if (element.Scalar && _depth < MaxNestingDepth)
            element.WriteScalar(*this, storage, useFullPrecision);
        else
            WriteValue(element.Code, &ops.type(), storage, useFullPrecision, true);
        return;
    }
    Detail::HeldValue value;
    if (element.Form != ReferenceForm::None && ops.storage != Sys::FieldStorage::Boxed &&
        WriteHeldReference(element.Form, ops, storage, value.Keep))
        return;
    Detail::ReadHeld(ops, storage, value);
    SerializationUtils::CheckRecordOfElementType(element.Code, value.Type, ops.type());
    WriteValue(element.Code, value.Type, value.Data, useFullPrecision, true);
}

void Serializer::WriteObjectIds(const Sys::ContainerInfo& c, const void* container, std::int32_t count,
                                const ContainerSlot* learn)
{
    // With room for every id of side by side elements they are stored one after the other, here;
    // any other walk is another function's, so that this one's few locals all stay in registers
    // across the call per element.
    const auto at = static_cast<std::size_t>(_position.Value);
    if (std::endian::native != std::endian::little || !c.IsContiguous() ||
        (_bufferSize.Value - at) / 4 < static_cast<std::size_t>(count)) {
        WriteObjectIdsOneByOne(c, container, count);
        return;
    }
    // Only ids are written, with no filter to ask, and nothing lets go of a target meanwhile: a
    // weak element needs no lock (an expired one is read as none, as its lock would be). Reading
    // the references moves nothing of the writer's, so the position is moved past them first.
    Sys::Object* (*const peek)(const void*) = c.Element().peekBorrowed;
    std::uint8_t* to = _buffer.data() + at;
    std::uint8_t* const end = to + 4 * static_cast<std::size_t>(count);
    _position.Value += 4 * count;
    const auto* e = static_cast<const std::uint8_t*>(c.Elements(container));
    const std::size_t stride = c.ElementStride();
    for (; to != end; e += stride, to += sizeof(std::uint32_t)) {
        const auto* object = static_cast<const WorldObject*>(peek(e));
        const std::uint32_t id = object ? object->Id() : std::uint32_t{0};
        std::memcpy(to, &id, sizeof(id));
        if (object && learn && !learn->IdDistanceKnown && c.Element().borrowedIsStoredPointer) {
            learn->IdDistance = reinterpret_cast<const std::uint8_t*>(object) -
                                *reinterpret_cast<const std::uint8_t* const*>(e);
            learn->IdDistanceKnown = true;
        }
    }
}

void Serializer::WriteObjectIdsOneByOne(const Sys::ContainerInfo& c, const void* container, std::int32_t count)
{
    const Sys::StorageOps& ops = c.Element();
    const auto idOf = [&](const void* e) {
        const auto* object = static_cast<const WorldObject*>(ops.peekBorrowed(e));
        return object ? object->Id() : std::uint32_t{0};
    };
    const auto at = static_cast<std::size_t>(_position.Value);
    if (std::endian::native == std::endian::little && (_bufferSize.Value - at) / 4 >= static_cast<std::size_t>(count)) {
        std::uint8_t* out = _buffer.data() + at;
        EachElement(c, container, count, [&](const void* e) {
            const std::uint32_t id = idOf(e);
            std::memcpy(out, &id, sizeof(id));
            out += sizeof(id);
        });
        _position.Value += 4 * count;
        return;
    }
    // Where they do not fit, one by one: the write fails where the buffer ends.
    EachElement(c, container, count, [&](const void* e) { Write(idOf(e)); });
}

void Serializer::WriteElements(const Sys::ContainerInfo& c, const void* container, std::int32_t count,
                               const ElementTypeEntry& element, bool useFullPrecision)
{
    const TypeInfoCode code = element.Code;
    // Most containers hold records or references: only a scalar kind asks for the scalar loops.
    if (element.ScalarKind && WriteScalarElements(c, container, count, code, useFullPrecision))
        return;
    switch (KindOf(code)) {
    case TypeInfoCode::Object:
    case TypeInfoCode::Serializable:
    case TypeInfoCode::Resource:
    case TypeInfoCode::ResourceSuccessor: break;
    default: ThrowUnsupportedCode(code);
    }
    const Sys::StorageOps& ops = c.Element();
    const bool isReference = ops.storage == Sys::FieldStorage::Shared || ops.storage == Sys::FieldStorage::Weak;
    if (element.Form != ReferenceForm::None && _depth < MaxNestingDepth && isReference) {
        // Every instance of the declared class is one of the form's: the reference is the value.
        if (element.Form == ReferenceForm::WorldObject && !_referenceFilter) {
            WriteObjectIds(c, container, count);
            return;
        }
        std::shared_ptr<Sys::Object> keep;
        // With room for every element's form (an asset's 16 bytes) the forms are stored one after
        // the other and the position moved once.
        const auto at = static_cast<std::size_t>(_position.Value);
        const std::size_t room = _bufferSize.Value - at;
        if (element.Form == ReferenceForm::WorldObject) {
            EachElement(c, container, count, [&](const void* e) { Write(Detail::WorldObjectIn(ops, e, keep)); });
        } else if (room / 16 >= static_cast<std::size_t>(count)) {
            std::uint8_t* out = _buffer.data() + at;
            EachElement(c, container, count, [&](const void* e) {
                std::uint8_t bytes[16] = {};
                if (const Resource* asset = Detail::ResourceIn(ops, e, keep))
                    Detail::GuidBytesOf(*asset, bytes);
                std::memcpy(out, bytes, sizeof(bytes));
                out += sizeof(bytes);
            });
            _position.Value += 16 * count;
        } else {
            EachElement(c, container, count,
                        [&](const void* e) { Detail::WriteAsset(*this, Detail::ResourceIn(ops, e, keep)); });
        }
        return;
    }
    // Values of the declared serializable type itself: their presence byte and fields, one level
    // deeper. Anything else (no value, another type, a boxed value) takes the generic path.
    const Sys::TypeInfo* declaredType = KindOf(code) == TypeInfoCode::Serializable && _depth < MaxNestingDepth &&
                                                (isReference || ops.storage == Sys::FieldStorage::Value)
                                            ? &ops.type()
                                            : nullptr;
    const FieldsInfo* info = declaredType ? FieldsOf(*declaredType) : nullptr;
    if (info && !isReference) {
        EachElement(c, container, count, [&](const void* e) { WriteSerializableElement(*info, e); });
        return;
    }
    if (info && c.IsContiguous()) {
        WriteHeldRecords(*info, c, container, count, element, useFullPrecision);
        return;
    }
    if (info) {
        const Sys::TypeInfo& declared = *declaredType;
        std::shared_ptr<Sys::Object> keep;
        // Where an instance of exactly the declared class lies from its root object is the same
        // for every such element: the first one asks the type, the others add.
        bool placed = false;
        std::uintptr_t offset = 0;
        EachElement(c, container, count, [&](const void* e) {
            Sys::Object* object = ops.peek(e, keep);
            if (object && Detail::IsExactInstance(*object, declared)) {
                const auto root = reinterpret_cast<std::uintptr_t>(object);
                if (placed) {
                    WriteSerializableElement(*info, reinterpret_cast<const void*>(root + offset));
                    return;
                }
                const void* value = declared.FromObject(object);
                if (value != nullptr) {
                    offset = reinterpret_cast<std::uintptr_t>(value) - root;
                    placed = true;
                }
                WriteSerializableElement(*info, value);
            } else
                WriteHeld(element, ops, e, useFullPrecision);
        });
        return;
    }
    EachElement(c, container, count, [&](const void* e) { WriteHeld(element, ops, e, useFullPrecision); });
}

void Serializer::WriteHeldRecords(const FieldsInfo& info, const Sys::ContainerInfo& c, const void* container,
                                  std::int32_t count, const ElementTypeEntry& element, bool useFullPrecision,
                                  std::int32_t first)
{
    // The table walks the run of elements of exactly the declared class, one level deeper; an
    // element it stops at (no value, another class) takes the generic path at this level.
    for (std::int32_t i = first; i < count; ++i) {
        {
            const Nesting nesting(_depth, 1);
            i = info.WriteHeldInstances(c, container, i, count, *this);
        }
        if (i < count) {
            const auto* elements = static_cast<const std::uint8_t*>(c.Elements(container));
            WriteHeld(element, c.Element(), elements + static_cast<std::size_t>(i) * c.ElementStride(),
                      useFullPrecision);
        }
    }
}

void Serializer::WriteRecordElements(const ContainerSlot& slot, const void* container, std::int32_t count,
                                     bool useFullPrecision)
{
    // Most such containers hold items' entries (an asset and two numbers), each after its presence
    // byte: a player's decks and loot pools, written whole at every dirty check. Those are stored
    // here, from what their plan keeps for them, without a call that would need the arguments kept
    // across it; every other form, and a run that stops short, goes the general way, which writes
    // from the same position again.
    // Its elements are strong references (FindFixedRecords takes no other), whose size the loop then
    // steps by as a constant, one register fewer to keep.
    constexpr std::size_t stride = sizeof(std::shared_ptr<Sys::Object>);
    if (slot.AssetPairs != AssetPairRecords::None && _supportDefaultReferenceValues) {
        const Detail::WritePlan* const fixed = slot.FixedRecords;
        constexpr std::size_t each = 1 + 16 + 8;
        if (std::uint8_t* out = RoomFor(static_cast<std::size_t>(count) * each)) {
            const auto* const first = *static_cast<const std::uint8_t* const*>(container);
            const std::uint8_t* const end = first + static_cast<std::size_t>(count) * stride;
            const std::uintptr_t assetAt = fixed->AssetAt;
            const std::uintptr_t copyAt = fixed->CopyAt;
            // As PutHeldRecords stores them with the put of WriteRecordElementsOfSlot's loop of this
            // size. A loop of its own where both distances are none (every item's entry): they then
            // take no register and no addition, and the loop's other values fit in the registers
            // they leave.
            const auto entries = [&](auto zero) __attribute__((always_inline)) {
                const std::ptrdiff_t recordDistance = decltype(zero)::value ? 0 : slot.RecordDistance;
                return PutHeldRecords<true>(
                    first, end, stride, recordDistance, fixed->Cpp, fixed->Presence, out,
                    [=](std::uintptr_t root, std::uint8_t* to) __attribute__((always_inline)) {
                        const std::ptrdiff_t distance = decltype(zero)::value ? 0 : fixed->AssetDistance;
                        to = PutParsedAsset(
                            to, static_cast<const Resource*>(Detail::StoredTarget(root + assetAt, distance)));
                        if (!to)
                            return to;
                        std::memcpy(to, reinterpret_cast<const std::uint8_t*>(root + copyAt), 8);
                        return to + 8;
                    });
            };
            const auto* const at = slot.AssetPairs == AssetPairRecords::InPlace ? entries(std::true_type{})
                                                                                : entries(std::false_type{});
            if (at == end) {
                EndAt(out);
                return;
            }
        }
    }
    WriteRecordElementsOfSlot(slot, container, count, useFullPrecision);
}

void Serializer::WriteRecordElementsOfSlot(const ContainerSlot& slot, const void* container, std::int32_t count,
                                           bool useFullPrecision)
{
    // Read before the first record is written: the records' own containers may put another type
    // in the slot.
    const FieldsInfo& info = *slot.Records;
    const Sys::ContainerInfo& c = *slot.Container;
    std::int32_t i = 0;
    const Detail::WritePlan* fixed = slot.FixedRecords;
    if (!fixed && !slot.NoFixedRecords)
        fixed = FindFixedRecords(slot, container);
    // Records of a fixed plan, with room for them all (what the table's run of them stores, each
    // without a check per field), here rather than through the table's call: the containers of
    // an object's records mostly hold a few elements each. They write no record of their own, so
    // the slot and the nesting level stay as they are.
    if (fixed && !(fixed->FixedNamesObjects && FiltersReferences())) {
        const std::uint8_t presence = _supportDefaultReferenceValues ? info.Presence() : std::uint8_t{0};
        const std::size_t each = fixed->FixedSize + (presence != 0 ? std::size_t{1} : std::size_t{0});
        if (std::uint8_t* out = RoomFor(static_cast<std::size_t>(count) * each)) {
            // In locals: the stores of the bytes could change any memory as far as the compiler
            // knows.
            const auto* const first = static_cast<const std::uint8_t*>(c.Elements(container));
            const std::size_t stride = c.ElementStride();
            const std::ptrdiff_t distance = slot.RecordDistance;
            const Detail::WriteStep* const steps = fixed->Joined.data();
            const std::uintptr_t offset = fixed->ObjectOffset;
            // FindFixedRecords takes only a type that names its C++ class.
            const std::type_info* const cpp = info.Type().CppType();
            const std::uint8_t* at = first;
            const std::uint8_t* const end = first + static_cast<std::size_t>(count) * stride;
            const auto records = [&](auto put) __attribute__((always_inline)) {
                at = presence != 0 ? PutHeldRecords<true>(at, end, stride, distance, cpp, presence, out, put)
                                   : PutHeldRecords<false>(at, end, stride, distance, cpp, presence, out, put);
                if (at != end) {
                    const HeldRecordsRun rest =
                        PutHeldRecordsApart(at, end, stride, distance, *cpp, presence, *fixed, out);
                    at = rest.At;
                    out = rest.Out;
                }
            };
            if (fixed->AssetThenCopy) {
                // As Detail::AssetThenCopyForm stores the record, each distance from the record's
                // object joined with the plan's object offset, in a loop for each copy size class.
                const std::uintptr_t assetAt = offset + fixed->AssetOffset;
                const std::ptrdiff_t assetDistance = fixed->AssetDistance;
                const std::uintptr_t copyAt = offset + fixed->CopyOffset;
                const std::size_t copySize = fixed->CopySize;
                // A size class of the copy: 0 up to 8 bytes, 1 more, 2 exactly 8 (two numbers, every
                // item's entry), stored as one word.
                const auto assetThenCopy = [&](auto sizeClass) __attribute__((always_inline)) {
                    records([=](std::uintptr_t root, std::uint8_t* to) __attribute__((always_inline)) {
                        // Any other asset than a live one with its GUID parsed is left to
                        // PutHeldRecordsApart, as PutFixed stores it.
                        to = PutParsedAsset(to, static_cast<const Resource*>(
                                                    Detail::StoredTarget(root + assetAt, assetDistance)));
                        if (!to)
                            return to;
                        const auto* from = reinterpret_cast<const std::uint8_t*>(root + copyAt);
                        if constexpr (decltype(sizeClass)::value == 2) {
                            std::memcpy(to, from, 8);
                            return to + 8;
                        } else {
                            if constexpr (decltype(sizeClass)::value == 1)
                                Detail::CopyEnds<std::uint64_t>(to, from, copySize);
                            else
                                Detail::CopyEnds<std::uint32_t>(to, from, copySize);
                            return to + copySize;
                        }
                    });
                };
                if (copySize == 8)
                    assetThenCopy(std::integral_constant<int, 2>{});
                else if (copySize > 8)
                    assetThenCopy(std::integral_constant<int, 1>{});
                else
                    assetThenCopy(std::integral_constant<int, 0>{});
            } else {
                records([steps, offset](std::uintptr_t root, std::uint8_t* to) __attribute__((always_inline)) {
                    return Detail::PutFixedSteps(steps, root + offset, to);
                });
            }
            i = at == end ? count : static_cast<std::int32_t>(static_cast<std::size_t>(at - first) / stride);
            EndAt(out);
            if (i != count)
                WriteRecordElementsFrom(info, c, container, count, i, useFullPrecision);
            return;
        }
    }
    if (const Detail::WritePlan* plan = info.Plan(); plan && plan->HeldThenFixedSize != 0) {
        i = WriteHeldThenFixed(info, *plan, c, container, count);
    } else {
        const Nesting nesting(_depth, 1);
        i = info.WriteHeldInstances(c, container, 0, count, *this);
    }
    if (i != count)
        WriteRecordElementsFrom(info, c, container, count, i, useFullPrecision);
}

std::int32_t Serializer::WriteHeldThenFixed(const FieldsInfo& info, const Detail::WritePlan& plan,
                                            const Sys::ContainerInfo& c, const void* container, std::int32_t count)
{
    const Nesting nesting(_depth, 1);
    const Sys::StorageOps& ops = c.Element();
    // What depends on the plan alone was asked when it was made (WritePlan::HeldThenFixedSize).
    if (ops.storage != Sys::FieldStorage::Shared || !ops.borrowedIsStoredPointer || !ops.peekBorrowed)
        return info.WriteHeldInstances(c, container, 0, count, *this);
    const Detail::WriteStep* const steps = plan.Joined.data();
    const Detail::WriteStep& heldStep = steps[0];
    const std::type_info* const cpp = plan.Cpp;
    const std::type_info* const heldCpp = plan.HeldCpp;
    const auto* const first = static_cast<const std::uint8_t*>(c.Elements(container));
    const std::size_t stride = c.ElementStride();
    const std::uint8_t* const end = first + static_cast<std::size_t>(count) * stride;
    const std::uint8_t presence = _supportDefaultReferenceValues ? info.Presence() : std::uint8_t{0};
    const std::uintptr_t offset = plan.ObjectOffset;
    const std::ptrdiff_t heldDistance = heldStep.StoredDistance;
    // The fixed steps after the held record mostly are one run of 4 to 16 bytes of numbers (an
    // offer's prices): copied as two words of its size class, without the step's dispatch (where
    // they are not, the steps are walked).
    const bool oneRun = plan.HeldThenOneRun;
    const bool shortRun = plan.HeldThenShortRun;
    const std::size_t restWords = steps[1].Size;
    // From the root object, as the loop reads them.
    const std::uintptr_t heldFrom = plan.HeldFrom;
    const std::uintptr_t restFrom = plan.RestFrom;
    const std::size_t heldIndex = heldStep.TypeSlot;
    std::ptrdiff_t distance = 0;
    bool measured = false;
    std::int32_t i = 0;
    while (i < count) {
        const std::uint8_t* at = first + static_cast<std::size_t>(i) * stride;
        // What WriteHeldSerializableInline asks before it stores a held record from the remembered
        // header; the stores of a run change none of it.
        const HeldSlot& held = _typeSlots.Slots->Held[heldIndex];
        const auto* const pointer = *reinterpret_cast<const std::uint8_t* const*>(at);
        if (!measured && pointer) {
            distance = reinterpret_cast<const std::uint8_t*>(ops.peekBorrowed(at)) - pointer;
            measured = true;
        }
        // Nothing remembered in the type's slot (another type took the slot since): what the first
        // record's write would remember, as WriteHeldSerializableInline does.
        if (held.Type != heldStep.Type) {
            if (const std::ptrdiff_t slot = InlineRecordSlot(heldStep.Type, heldIndex); slot >= 0) {
                const auto index = static_cast<std::size_t>(slot);
                const Detail::WritePlan* own = _typeSlots.Slots->Fields[index].First.Fields->Plan();
                if (own && own->FromObject)
                    RememberHeld(heldStep.Type, index, own);
            }
        }
        std::uint8_t* out = nullptr;
        if (measured && held.Type == heldStep.Type && held.FixedTotal != 0 && _depth + 2 <= MaxNestingDepth) {
            const std::size_t each = std::size_t{presence != 0 ? 1u : 0u} + held.FixedTotal + plan.HeldThenFixedSize;
            out = RoomFor(static_cast<std::size_t>(count - i) * each);
        }
        if (out) {
            // In locals, as the run of fixed records keeps them (WriteRecordElements).
            const std::uint64_t header = held.Header;
            const std::size_t headerSize = held.HeaderSize;
            const Detail::WritePlan& own = *held.Plan;
            const std::uintptr_t assetAt = own.ObjectOffset + own.AssetOffset;
            const std::ptrdiff_t assetDistance = own.AssetDistance;
            const std::uintptr_t copyAt = own.ObjectOffset + own.CopyOffset;
            const std::size_t copySize = own.CopySize;
            // A loop of its own for the most common form, where the held record's numbers and the
            // run after it are of 4 to 8 bytes each (an entry of a number or two, then a price or
            // two): each copied as two words of 32 bits, without the tests of their size classes.
            const auto run = [&](auto small) __attribute__((always_inline)) {
                // An element whose held record is absent or of another class is left to the walk.
                const auto put = [&](std::uintptr_t root, std::uint8_t* to) __attribute__((always_inline)) {
                    const auto* const record = Detail::StoredTarget(root + heldFrom, heldDistance);
                    if (!record || &typeid(*record) != heldCpp)
                        return static_cast<std::uint8_t*>(nullptr);
                    // As PutHeldAssetThenCopy stores it, then the fixed steps after it.
                    const auto base = reinterpret_cast<std::uintptr_t>(record);
                    std::memcpy(to, &header, sizeof(header));
                    to = PutAssetInLine(to + headerSize, static_cast<const Resource*>(
                                                             Detail::StoredTarget(base + assetAt, assetDistance)));
                    const auto* const numbers = reinterpret_cast<const std::uint8_t*>(base + copyAt);
                    const auto* const rest = reinterpret_cast<const std::uint8_t*>(root + restFrom);
                    if constexpr (decltype(small)::value) {
                        Detail::CopyEnds<std::uint32_t>(to, numbers, copySize);
                        to += copySize;
                        Detail::CopyEnds<std::uint32_t>(to, rest, restWords);
                        return to + restWords;
                    } else {
                        Detail::CopyWords(to, numbers, copySize);
                        to += copySize;
                        if (oneRun) {
                            Detail::CopyWords(to, rest, restWords);
                            return to + restWords;
                        }
                        return Detail::PutFixedSteps(steps + 1, root + offset, to);
                    }
                };
                return presence != 0 ? PutHeldRecords<true>(at, end, stride, distance, cpp, presence, out, put)
                                     : PutHeldRecords<false>(at, end, stride, distance, cpp, presence, out, put);
            };
            at = copySize <= 8 && shortRun ? run(std::true_type{}) : run(std::false_type{});
            EndAt(out);
            i = static_cast<std::int32_t>(static_cast<std::size_t>(at - first) / stride);
            if (i == count)
                break;
        }
        const std::int32_t next = info.WriteHeldInstances(c, container, i, i + 1, *this);
        if (next == i)
            return i;
        i = next;
    }
    return count;
}

const Detail::WritePlan* Serializer::FindFixedRecords(const ContainerSlot& slot, const void* container)
{
    const Sys::ContainerInfo& c = *slot.Container;
    const Sys::StorageOps& ops = c.Element();
    const Detail::WritePlan* plan = slot.Records->Plan();
    if (!plan)
        return nullptr;
    // What the plan and the types answer stays: only the first element is asked again.
    if (!plan->FromObject || plan->FixedSize == 0 || ops.storage != Sys::FieldStorage::Shared ||
        !ops.borrowedIsStoredPointer || !ops.peekBorrowed || !slot.Records->Type().CppType()) {
        slot.NoFixedRecords = true;
        return nullptr;
    }
    // The caller writes at least one element.
    const void* first = c.Elements(container);
    const auto* held = *static_cast<const std::uint8_t* const*>(first);
    const Sys::Object* object = ops.peekBorrowed(first);
    if (!held || !object)
        return nullptr;
    slot.RecordDistance = reinterpret_cast<const std::uint8_t*>(object) - held;
    slot.FixedRecords = plan;
    if (plan->AssetPair && c.ElementsInFirstWord() && c.ElementStride() == sizeof(std::shared_ptr<Sys::Object>))
        slot.AssetPairs = slot.RecordDistance == 0 && plan->AssetDistance == 0 ? AssetPairRecords::InPlace
                                                                                : AssetPairRecords::Apart;
    return plan;
}

void Serializer::WriteRecordElementsFrom(const FieldsInfo& info, const Sys::ContainerInfo& c, const void* container,
                                         std::int32_t count, std::int32_t stop, bool useFullPrecision)
{
    // The element's descriptor as the slot was made with (a type's never changes).
    const ElementTypeEntry element = ElementTypeOf(&c.ElementType());
    const auto* elements = static_cast<const std::uint8_t*>(c.Elements(container));
    WriteHeld(element, c.Element(), elements + static_cast<std::size_t>(stop) * c.ElementStride(), useFullPrecision);
    WriteHeldRecords(info, c, container, count, element, useFullPrecision, stop + 1);
}

void Serializer::WriteSerializableElement(const FieldsInfo& info, const void* value)
{
    const Nesting nesting(_depth, 1);
    WritePresence(info);
    info.WriteFields(value, *this);
}

// Scalar elements are written straight from their storage, one typed loop per container.
bool Serializer::WriteScalarElements(const Sys::ContainerInfo& c, const void* container, std::int32_t count,
                                     TypeInfoCode code, bool useFullPrecision)
{
    return VisitScalarKind(KindOf(code), false, [&]<class K>(K) {
        using T = typename K::Type;
        // Side by side integers are their own little-endian bytes: copied at once when they fit
        // (else element by element, which fails where the buffer ends).
        if constexpr (std::endian::native == std::endian::little && std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                      !std::is_same_v<T, char16_t> && !std::is_same_v<T, char>) {
            const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(T);
            const auto at = static_cast<std::size_t>(_position.Value);
            if (c.IsContiguous() && c.ElementStride() == sizeof(T) && _bufferSize.Value - at >= bytes) {
                if (bytes != 0)
                    std::memcpy(_buffer.data() + at, c.Elements(container), bytes);
                _position.Value += static_cast<std::int32_t>(bytes);
                return true;
            }
        }
        EachElement(c, container, count, [&](const void* e) { WriteScalar(*static_cast<const T*>(e), useFullPrecision); });
        return true;
    });
}

template <class T>
void Serializer::WriteVectorElements(Serializer& writer, const void* list, bool useFullPrecision)
{
    const auto& elements = *static_cast<const std::vector<T>*>(list);
    // Integers are their own little-endian bytes on a little-endian machine: the vector's storage is
    // then the elements' form, copied at once when it fits (else element by element, which fails
    // where the buffer ends).
    if constexpr (std::endian::native == std::endian::little && std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                  !std::is_same_v<T, char16_t> && !std::is_same_v<T, char>) {
        const std::size_t bytes = elements.size() * sizeof(T);
        const auto at = static_cast<std::size_t>(writer._position.Value);
        if (writer._bufferSize.Value - at >= bytes) {
            std::memcpy(writer._buffer.data() + at, elements.data(), bytes);
            writer._position.Value += static_cast<std::int32_t>(bytes);
            return;
        }
    }
    for (const auto& element : elements)
        writer.WriteScalar(static_cast<const T&>(element), useFullPrecision);
}

// Slots as a writer works them out before its first write of their types (nothing learnt yet),
// one per type, in published places (Detail::PublishedPlaces).
class SharedContainerSlots {
public:
    // The slot of `type`, or null; `empty` is then the place where it may be published, if any.
    const Serializer::ContainerSlot* Find(const Sys::TypeInfo& type,
                                          std::atomic<const Serializer::ContainerSlot*>*& empty) noexcept
    {
        return _places.Find(
            static_cast<std::size_t>(Sys::MixAddress(&type) >> 40),
            [&type](const Serializer::ContainerSlot& held) { return held.Type == &type; }, empty);
    }
    static void Publish(std::atomic<const Serializer::ContainerSlot*>& place, const Serializer::ContainerSlot& slot)
    {
        Detail::Publish(place, slot);
    }

private:
    Detail::PublishedPlaces<Serializer::ContainerSlot, 512> _places;
};

std::shared_ptr<SharedContainerSlots> Serializer::MakeSharedContainerSlots()
{
    return std::make_shared<SharedContainerSlots>();
}

const Serializer::ContainerSlot& Serializer::ContainerMiss(const Sys::TypeInfo& type, Sys::ContainerKind kind)
{
    // The hit looks at every way of the set: the type is in none of them. A shared slot of the
    // type of another kind is no answer: the slot is worked out, and refused, below.
    ContainerSlot slot;
    std::atomic<const ContainerSlot*>* place = nullptr;
    const ContainerSlot* shared = _sharedContainers ? _sharedContainers->Find(type, place) : nullptr;
    if (shared && shared->Kind == kind) {
        slot = *shared;
    } else {
        const std::uint32_t tablesNotFound = _tablesNotFound;
        slot = MakeContainerSlot(type, kind);
        if (place && _tablesNotFound == tablesNotFound)
            SharedContainerSlots::Publish(*place, slot);
    }
    TypedSlots<ContainerSlot, ContainerSlots>& made = _containerSlots.Make();
    // The newest type of a set comes first; the others move one way back, the last one out (as
    // bytes: a way never filled holds only its type).
    ContainerSlot* const set = SlotsAt(made.data(), ContainerSetOf(type));
    std::memmove(static_cast<void*>(set + 1), set, (ContainerWays - 1) * sizeof(ContainerSlot));
    set[0] = slot;
    return set[0];
}

Serializer::ContainerSlot Serializer::MakeContainerSlot(const Sys::TypeInfo& type, Sys::ContainerKind kind)
{
    // A type's slot is of its own kind, which ContainerOf refuses any other for.
    ContainerSlot slot;
    slot.Type = &type;
    slot.Container = &ContainerOf(type, kind);
    slot.Kind = kind;
    if (kind == Sys::ContainerKind::Dictionary) {
        slot.Element = ElementTypeOf(&slot.Container->KeyType());
        slot.Value = ElementTypeOf(&slot.Container->ValueType());
        slot.KeyPart = EntryPartOf(slot.Element, slot.Container->Key());
        slot.ValuePart = EntryPartOf(slot.Value, slot.Container->Value());
        RecordOrProtectedPart(slot.KeyPart, slot.KeyRecords, slot.Element, slot.Container->Key());
        RecordOrProtectedPart(slot.ValuePart, slot.ValueRecords, slot.Value, slot.Container->Value());
        const auto fixedBytes = [](EntryPart part) -> std::uint8_t {
            switch (part) {
            case EntryPart::Word:
            case EntryPart::WorldObject: return 4;
            case EntryPart::Resource: return 16;
            default: return 0;
            }
        };
        const std::uint8_t keyBytes = fixedBytes(slot.KeyPart);
        const std::uint8_t valueBytes = fixedBytes(slot.ValuePart);
        if (std::endian::native == std::endian::little && keyBytes != 0 && valueBytes != 0) {
            slot.FixedEntryBytes = static_cast<std::uint8_t>(keyBytes + valueBytes);
            slot.FixedNamesObjects = slot.KeyPart == EntryPart::WorldObject || slot.ValuePart == EntryPart::WorldObject;
            // Reference parts read in place once their targets have shown it works; a part that
            // cannot be (a weak reference, whose target may have expired) keeps the calls.
            const auto placeable = [](EntryPart part, const Sys::StorageOps& ops) {
                return part == EntryPart::Word || ops.borrowedIsStoredPointer;
            };
            slot.FixedWalk = FixedWalkOf(slot.KeyPart, slot.ValuePart);
            if (slot.FixedWalk != 0 && placeable(slot.KeyPart, slot.Container->Key()) &&
                placeable(slot.ValuePart, slot.Container->Value()))
                slot.FixedWalk = static_cast<std::uint8_t>(slot.FixedWalk + FixedWalkToLearn);
        }
    } else {
        slot.Element = ElementTypeOf(&slot.Container->ElementType());
    }
    // A dictionary has no element storage, only its key's and value's.
    if (kind != Sys::ContainerKind::Dictionary && slot.Element.Form == ReferenceForm::WorldObject) {
        const Sys::FieldStorage storage = slot.Container->Element().storage;
        slot.ObjectIds = storage == Sys::FieldStorage::Shared || storage == Sys::FieldStorage::Weak;
    }
    if (kind != Sys::ContainerKind::Dictionary && slot.Element.Form == ReferenceForm::Resource &&
        !slot.Element.ScalarKind && slot.Container->IsContiguous()) {
        const Sys::StorageOps& ops = slot.Container->Element();
        slot.Assets = ops.storage == Sys::FieldStorage::Shared && ops.peekBorrowed;
    }
    // What WriteElements comes to for side by side references to a serializable class with a
    // table: no scalar kind, no reference form, the class's own table. A table, once there, stays.
    if (kind != Sys::ContainerKind::Dictionary && slot.Container->IsContiguous() && !slot.Element.ScalarKind &&
        slot.Element.Form == ReferenceForm::None && KindOf(slot.Element.Code) == TypeInfoCode::Serializable) {
        const Sys::StorageOps& ops = slot.Container->Element();
        if (ops.storage == Sys::FieldStorage::Shared || ops.storage == Sys::FieldStorage::Weak)
            slot.Records = FieldsOf(ops.type());
        else if (ops.storage == Sys::FieldStorage::Value)
            slot.RecordValues = FieldsOf(ops.type());
    }
    slot.HeaderSize =
        PutEmptyHeader(slot.Header, slot.Element, kind == Sys::ContainerKind::Dictionary ? &slot.Value : nullptr);
    slot.Unsupported = kind == Sys::ContainerKind::Array && ArrayUnsupported(slot.Element, slot.Container->ElementType());
    // The C++ type is compared, not the element kind alone: an enumeration's list has the kind of
    // its underlying integer but is no vector of it.
    if (kind == Sys::ContainerKind::List) {
        VisitScalarKind(KindOf(slot.Element.Code), false, [&]<class K>(K) {
            using T = typename K::Type;
            if (type.CppType() && *type.CppType() == typeid(std::vector<T>))
                slot.Elements = &WriteVectorElements<T>;
            return true;
        });
        if constexpr (std::endian::native == std::endian::little) {
            if (slot.Elements == &WriteVectorElements<std::int32_t>)
                slot.Words32 = Words32List::Signed;
            else if (slot.Elements == &WriteVectorElements<std::uint32_t>)
                slot.Words32 = Words32List::Unsigned;
        }
    }
    return slot;
}

std::uint8_t Serializer::PutEmptyHeader(std::array<std::uint8_t, 16>& header, const ElementTypeEntry& element,
                                       const ElementTypeEntry* value) noexcept
{
    // A count and two descriptors of at most five bytes each.
    static_assert(sizeof(header) >= 4 + 2 * sizeof(ElementTypeEntry::Descriptor));
    std::uint8_t* out = PutDescriptor(header.data() + sizeof(std::int32_t), element);
    if (value)
        out = PutDescriptor(out, *value);
    return static_cast<std::uint8_t>(out - header.data());
}

bool Serializer::ArrayUnsupported(const ElementTypeEntry& element, const Sys::TypeInfo& elementType)
{
    return element.Code == (TypeInfoCode::Object | TypeInfoCode::SingleInstance) &&
           element.Form != ReferenceForm::WorldObject &&
           Detail::ProtectedKindOf(elementType) == Detail::ProtectedKind::None;
}

Serializer::EmptyHeader Serializer::PlannedEmptyHeader(const Sys::TypeInfo& type, Sys::ContainerKind kind) const
{
    // The descriptors as the slot's (MakeContainerSlot), from the types alone and this writer's
    // ids, with nothing it remembers looked at or changed: a plan is made in the middle of a write.
    EmptyHeader made;
    if (!_sharedContainers || std::endian::native != std::endian::little)
        return made;
    const Sys::ContainerInfo& c = ContainerOf(type, kind);
    const auto entryOf = [this](const Sys::TypeInfo& described) {
        const Sys::TypeInfo* crcOf = nullptr;
        ElementTypeEntry entry = EntryWithoutId(described, crcOf);
        return WithId(entry, crcOf);
    };
    if (kind == Sys::ContainerKind::Dictionary) {
        const ElementTypeEntry key = entryOf(c.KeyType());
        const ElementTypeEntry value = entryOf(c.ValueType());
        made.Size = PutEmptyHeader(made.Bytes, key, &value);
    } else {
        const ElementTypeEntry element = entryOf(c.ElementType());
        if (kind == Sys::ContainerKind::Array && ArrayUnsupported(element, c.ElementType()))
            return made;
        made.Size = PutEmptyHeader(made.Bytes, element, nullptr);
    }
    made.For = _sharedContainers;
    return made;
}

// The writes of a container's elements (inner containers) may put another type in the
// container's slot: what the element loop reads of the slot is copied before it starts.

void Serializer::WriteList(const void* list, const Sys::TypeInfo& listType, bool useFullPrecision)
{
    WriteListInline(list, listType, useFullPrecision, ContainerSetOf(listType));
}

void Serializer::WriteListElements(const ContainerSlot& slot, const void* list, std::int32_t count,
                                   bool useFullPrecision)
{
    if (const VectorElementsFunc elements = slot.Elements) {
        elements(*this, list, useFullPrecision);
        return;
    }
    WriteSequenceElements(slot, list, count, useFullPrecision);
}

void Serializer::WriteArray(const void* array, const Sys::TypeInfo& arrayType, bool useFullPrecision)
{
    WriteArrayInline(array, arrayType, useFullPrecision, ContainerSetOf(arrayType));
}

void Serializer::ThrowArrayUnsupported(const Sys::ContainerInfo& c)
{
    throw Sys::NotImplementedException("Arrays of this element type are not supported (type=" +
                                       c.ElementType().FullName() + ")");
}

void Serializer::WriteSequenceElements(const ContainerSlot& slot, const void* container, std::int32_t count,
                                       bool useFullPrecision)
{
    // Side by side assets with room for all their GUIDs, stored one after the other as
    // WriteElements stores them, without its tests of the element's kind and storage. Most are
    // strong references read in place from the container's first word, each to a live asset whose
    // GUID is parsed: those are stored first, by a loop that makes no call (so that nothing is
    // saved before it); a container with any other goes on from its first element again.
    constexpr std::size_t strongStride = sizeof(std::shared_ptr<Sys::Object>);
    if (const Sys::ContainerInfo& c = *slot.Container; slot.Assets && slot.AssetDistanceKnown &&
                                                       c.ElementsInFirstWord() && c.ElementStride() == strongStride &&
                                                       _depth < MaxNestingDepth) {
        const auto at = static_cast<std::size_t>(_position.Value);
        if ((_bufferSize.Value - at) / 16 >= static_cast<std::size_t>(count)) {
            const auto* e = *static_cast<const std::uint8_t* const*>(container);
            const std::uint8_t* const end = e + static_cast<std::size_t>(count) * strongStride;
            const std::ptrdiff_t distance = slot.AssetDistance;
            std::uint8_t* out = _buffer.data() + at;
            for (; e != end; e += strongStride) {
                out = PutParsedAsset(out, static_cast<const Resource*>(
                                              Detail::StoredTarget(reinterpret_cast<std::uintptr_t>(e), distance)));
                if (!out)
                    break;
            }
            if (e == end) {
                _position.Value += 16 * count;
                return;
            }
        }
    }
    WriteOtherSequenceElements(slot, container, count, useFullPrecision);
}

void Serializer::WriteOtherSequenceElements(const ContainerSlot& slot, const void* container, std::int32_t count,
                                            bool useFullPrecision)
{
    if (slot.Assets && _depth < MaxNestingDepth) {
        const auto at = static_cast<std::size_t>(_position.Value);
        if ((_bufferSize.Value - at) / 16 >= static_cast<std::size_t>(count)) {
            const Sys::ContainerInfo& c = *slot.Container;
            const auto* e = static_cast<const std::uint8_t*>(c.Elements(container));
            const std::size_t stride = c.ElementStride();
            std::uint8_t* out = _buffer.data() + at;
            if (slot.AssetDistanceKnown) {
                const std::ptrdiff_t distance = slot.AssetDistance;
                for (std::int32_t i = 0; i < count; ++i, e += stride)
                    out = PutAssetInLine(out, static_cast<const Resource*>(
                                                  Detail::StoredTarget(reinterpret_cast<std::uintptr_t>(e), distance)));
            } else {
                Sys::Object* (*const peek)(const void*) = c.Element().peekBorrowed;
                const bool learn = c.Element().borrowedIsStoredPointer;
                for (std::int32_t i = 0; i < count; ++i, e += stride) {
                    const Sys::Object* asset = peek(e);
                    out = PutAssetInLine(out, static_cast<const Resource*>(asset));
                    if (asset && learn && !slot.AssetDistanceKnown) {
                        slot.AssetDistance = reinterpret_cast<const std::uint8_t*>(asset) -
                                             *reinterpret_cast<const std::uint8_t* const*>(e);
                        slot.AssetDistanceKnown = true;
                    }
                }
            }
            _position.Value += 16 * count;
            return;
        }
    }
    // Records held by value whose table's plan is fixed, with room for them all: each stored
    // after its presence byte without a check per field, as WriteElements' call per record writes
    // it. They write no record of their own, so the slot and the nesting level stay as they are.
    if (const FieldsInfo* values = slot.RecordValues; values && _depth < MaxNestingDepth) {
        const Detail::WritePlan* plan = values->Plan();
        if (plan && plan->FixedSize != 0 && !(plan->FixedNamesObjects && FiltersReferences())) {
            const std::uint8_t presence = _supportDefaultReferenceValues ? values->Presence() : std::uint8_t{0};
            const std::size_t each = plan->FixedSize + (presence != 0 ? std::size_t{1} : std::size_t{0});
            if (std::uint8_t* out = RoomFor(static_cast<std::size_t>(count) * each)) {
                const Sys::ContainerInfo& c = *slot.Container;
                auto e = reinterpret_cast<std::uintptr_t>(c.Elements(container));
                const std::size_t stride = c.ElementStride();
                // Stored and passed over where there is none, as for the records held by reference.
                const std::size_t presenceBytes = presence != 0 ? 1 : 0;
                for (const std::uintptr_t end = e + static_cast<std::size_t>(count) * stride; e != end; e += stride) {
                    *out = presence;
                    out = Detail::PutFixed(*plan, e, out + presenceBytes);
                }
                EndAt(out);
                return;
            }
        }
    }
    // A copy: the element writes may put another type in the container's slot.
    const ElementTypeEntry element = slot.Element;
    WriteElements(*slot.Container, container, count, element, useFullPrecision);
}

void Serializer::WriteDictionary(const void* dictionary, const Sys::TypeInfo& dictionaryType, bool useFullPrecision)
{
    WriteDictionaryInline(dictionary, dictionaryType, useFullPrecision, ContainerSetOf(dictionaryType));
}

Serializer::EntryPart Serializer::EntryPartOf(const ElementTypeEntry& element, const Sys::StorageOps& ops) noexcept
{
    if (ops.storage == Sys::FieldStorage::Value) {
        if (!element.Scalar)
            return EntryPart::Held;
        if (element.WriteScalar == &WriteScalarAt<std::int32_t> || element.WriteScalar == &WriteScalarAt<std::uint32_t>)
            return EntryPart::Word;
        return element.WriteScalar == &WriteScalarAt<std::string> ? EntryPart::Text : EntryPart::Scalar;
    }
    if (ops.storage == Sys::FieldStorage::Boxed)
        return element.Code == TypeInfoCode::Object ? EntryPart::Boxed : EntryPart::Held;
    switch (element.Form) {
    case ReferenceForm::WorldObject: return EntryPart::WorldObject;
    case ReferenceForm::Resource: return EntryPart::Resource;
    default: return EntryPart::Held;
    }
}

void Serializer::RecordOrProtectedPart(EntryPart& part, const FieldsInfo*& records, const ElementTypeEntry& element,
                                       const Sys::StorageOps& ops)
{
    if (part != EntryPart::Held)
        return;
    const Sys::TypeInfo& type = ops.type();
    // A reference of no reference form (the part would be one): WriteHeld reads the instance and
    // writes it as a value of its own type, which for an instance of exactly a serializable
    // declared class is the table's record.
    if (ops.storage == Sys::FieldStorage::Shared || ops.storage == Sys::FieldStorage::Weak) {
        if (KindOf(element.Code) != TypeInfoCode::Serializable)
            return;
        if (const FieldsInfo* info = FieldsOf(type)) {
            part = EntryPart::HeldRecord;
            records = info;
        }
        return;
    }
    // What WriteHeld comes to for a value held as itself that is no scalar: WriteValue of the
    // element's code and the declared type, which is the value's own.
    if (ops.storage != Sys::FieldStorage::Value || element.Scalar)
        return;
    if (KindOf(element.Code) == TypeInfoCode::Serializable) {
        // Without a table the write fails, as it must go on to.
        if (const FieldsInfo* info = FieldsOf(type)) {
            part = EntryPart::Record;
            records = info;
        }
        return;
    }
    // A single instance that is no world object and is a protected number is its plain value.
    if (KindOf(element.Code) != TypeInfoCode::Object ||
        !EnumExtension::IsAnySet(element.Code, TypeInfoCode::SingleInstance) || Detail::IsWorldObjectType(type))
        return;
    switch (Detail::ProtectedKindOf(type)) {
    case Detail::ProtectedKind::Int: part = EntryPart::ProtectedInt; return;
    case Detail::ProtectedKind::Float: part = EntryPart::ProtectedFloat; return;
    case Detail::ProtectedKind::Long: part = EntryPart::ProtectedLong; return;
    default: return;
    }
}

bool Serializer::WriteHeldRecordPart(const FieldsInfo& info, const Sys::StorageOps& ops, const void* storage)
{
    // Locked for the record's write alone, as WriteHeld locks it.
    std::shared_ptr<Sys::Object> held;
    const Sys::Object* object = ops.peek(storage, held);
    if (!object || !Detail::IsExactInstance(*object, info.Type()))
        return false;
    // A record of a fixed plan (an item's entry, a key of the counts by entry) is stored with its
    // presence byte after one check of the room, as a container's run of them is: it holds no
    // record, so the level it would count is never looked at.
    if (const Detail::WritePlan* plan = info.Plan();
        plan && plan->FromObject && plan->FixedSize != 0 && !(plan->FixedNamesObjects && FiltersReferences())) {
        const std::size_t presence = _supportDefaultReferenceValues ? 1 : 0;
        if (std::uint8_t* out = RoomFor(presence + plan->FixedSize)) {
            if (presence != 0)
                *out++ = PresenceOf(info);
            EndAt(Detail::PutFixed(*plan, reinterpret_cast<std::uintptr_t>(object) + plan->ObjectOffset, out));
            return true;
        }
    }
    // The value write's own level, then the record's presence byte and fields.
    const Nesting nesting(_depth, 1);
    WritePresence(info);
    info.WriteFields(*object, *this);
    return true;
}

// In line in the walks over a dictionary's entries: a key held by a strong reference to a record
// of an asset and then numbers (an item's entry, as the counts by entry hold) is stored as
// WriteHeldRecordPart stores it, after one check of the room, without its call, its lock and the
// asset's call; false, nothing written, for any other part, which it is left to.
[[gnu::always_inline]] inline bool Serializer::PutAssetThenCopyPart(const FieldsInfo& info, const Sys::StorageOps& ops,
                                                                    const void* storage)
{
    const Detail::WritePlan* const plan = info.Plan();
    if (!plan || !plan->AssetThenCopy || !plan->FromObject || plan->FixedNamesObjects ||
        ops.storage != Sys::FieldStorage::Shared || !_supportDefaultReferenceValues)
        return false;
    // A strong reference's target is what the lock would hand out, and stays alive while it is read.
    const Sys::Object* const object = ops.peekBorrowed(storage);
    if (!object || !Detail::IsExactInstance(*object, info.Type()))
        return false;
    std::uint8_t* out = RoomFor(1 + std::size_t{plan->FixedSize});
    if (!out)
        return false;
    *out++ = PresenceOf(info);
    EndAt(Detail::AssetThenCopyForm(*plan).Put<&PutAssetInLine>(
        reinterpret_cast<std::uintptr_t>(object) + plan->ObjectOffset, out));
    return true;
}

// In line in the walks over a dictionary's entries: the boxed values of the variables' dictionaries
// are mostly texts and integers, whose writes are the Text and Word parts' own, without the calls.
[[gnu::always_inline]] inline bool Serializer::WriteBoxedScalar(const Sys::Box& box, bool useFullPrecision)
{
    // The generic write counts a level for the polymorphic value and writes the scalar only below
    // the limit then.
    const Sys::TypeInfo* type = box.Type();
    if (!type || _depth + 1 >= MaxNestingDepth)
        return false;
    const void* value = box.Data();
    const ElementTypeEntry& own = ElementTypeAt(*type);
    if (!own.Scalar || !value)
        return false;
    // The descriptor in place where it fits (WriteDescriptor's own way, which the compiler leaves
    // out of line here).
    const auto at = static_cast<std::size_t>(_position.Value);
    if (_bufferSize.Value - at >= own.DescriptorSize) {
        PutDescriptor(_buffer.data() + at, own);
        _position.Value += own.DescriptorSize;
    } else {
        WriteDescriptor(own.Code, own.Crc);
    }
    // As EntryPartOf tells the Text and Word parts from a scalar's write.
    if (own.WriteScalar == &WriteScalarAt<std::string>) {
        if (const std::string& text = *static_cast<const std::string*>(value); !TryWriteTextInPlace(text))
            Write(std::string_view(text));
    } else {
        own.WriteScalar(*this, value, useFullPrecision);
    }
    return true;
}

// What WriteHeld writes for the part short of the nesting limit, the part's own way.
[[gnu::always_inline]] inline void Serializer::WriteEntryPart(EntryPart part, const ElementTypeEntry& element,
                                                              const Sys::StorageOps& ops, const FieldsInfo* records,
                                                              const void* storage, std::shared_ptr<Sys::Object>& keep,
                                                              bool useFullPrecision)
{
    switch (part) {
    case EntryPart::Word: {
        // Either integer's bytes are its little-endian form there, as its own write stores them.
        const auto at = static_cast<std::size_t>(_position.Value);
        if (std::endian::native == std::endian::little && _bufferSize.Value - at >= sizeof(std::uint32_t)) {
            std::memcpy(_buffer.data() + at, storage, sizeof(std::uint32_t));
            _position.Value += static_cast<std::int32_t>(sizeof(std::uint32_t));
            return;
        }
        std::uint32_t word;
        std::memcpy(&word, storage, sizeof(word));
        Write(word);
        return;
    }
    case EntryPart::Text: WriteText(*static_cast<const std::string*>(storage)); return;
    case EntryPart::Scalar: element.WriteScalar(*this, storage, useFullPrecision); return;
    case EntryPart::WorldObject:
        // Only the id is written: without a filter to run, the target is read without a lock.
        if (!_referenceFilter) {
            const auto* object = static_cast<const WorldObject*>(ops.peekBorrowed(storage));
            Write(object ? object->Id() : std::uint32_t{0});
            return;
        }
        Write(Detail::WorldObjectIn(ops, storage, keep));
        return;
    case EntryPart::Resource: Detail::WriteAsset(*this, Detail::ResourceIn(ops, storage, keep)); return;
    case EntryPart::Boxed:
        if (WriteBoxedScalar(*static_cast<const Sys::Box*>(storage), useFullPrecision))
            return;
        break;
    // The value write's own level, then the record's presence byte and fields.
    case EntryPart::Record: WriteSerializableElement(*records, storage); return;
    case EntryPart::HeldRecord:
        if (PutAssetThenCopyPart(*records, ops, storage) || WriteHeldRecordPart(*records, ops, storage))
            return;
        break;
    case EntryPart::ProtectedInt: Write(Detail::PIntValue(storage)); return;
    case EntryPart::ProtectedFloat: WriteAsSingle(Detail::PFloatValue(storage)); return;
    case EntryPart::ProtectedLong: Write(Detail::PLongValue(storage)); return;
    case EntryPart::Held: break;
    default:
        // A slot holds only the parts above: the dispatch at every key and value needs no test of
        // its range first.
#if defined(__GNUC__) || defined(__clang__)
        __builtin_unreachable();
#endif
        break;
    }
    WriteHeld(element, ops, storage, useFullPrecision);
}

std::uint8_t Serializer::FixedWalkOf(EntryPart key, EntryPart value) noexcept
{
    const auto of = [](EntryPart part) {
        return part == EntryPart::Word ? 0u : part == EntryPart::WorldObject ? 1u : 2u;
    };
    return static_cast<std::uint8_t>(3u * of(key) + of(value));
}

std::uint8_t Serializer::LearnFixedWalk(const ContainerSlot& slot, const void* const* parts, std::int32_t count)
{
    const auto calls = static_cast<std::uint8_t>(slot.FixedWalk - FixedWalkToLearn);
    const auto inPlace = static_cast<std::uint8_t>(calls + FixedWalkInPlace);
    const Sys::ContainerInfo& c = *slot.Container;
    const EntryPart sides[2] = {slot.KeyPart, slot.ValuePart};
    const Sys::StorageOps* const ops[2] = {&c.Key(), &c.Value()};
    bool allSeen = true;
    for (std::size_t side = 0; side < 2; ++side) {
        const auto seen = static_cast<std::uint8_t>(1u << side);
        if (sides[side] == EntryPart::Word || (slot.FixedWalkSeen & seen) != 0)
            continue;
        allSeen = false;
        for (const void* const* at = parts + side; at < parts + 2 * count; at += 2) {
            if (const Sys::Object* target = ops[side]->peekBorrowed(*at)) {
                if (reinterpret_cast<const std::uint8_t*>(target) != *static_cast<const std::uint8_t* const*>(*at))
                    return slot.FixedWalk = calls;
                slot.FixedWalkSeen = static_cast<std::uint8_t>(slot.FixedWalkSeen | seen);
                allSeen = true;
                break;
            }
        }
        if (!allSeen)
            break;
    }
    if (allSeen) {
        const bool keySeen = sides[0] == EntryPart::Word || (slot.FixedWalkSeen & 1u) != 0;
        const bool valueSeen = sides[1] == EntryPart::Word || (slot.FixedWalkSeen & 2u) != 0;
        if (keySeen && valueSeen)
            slot.FixedWalk = inPlace;
    }
    return inPlace;
}

void Serializer::WriteDictionaryEntries(const ContainerSlot& slot, const void* dictionary, std::int32_t count,
                                        bool useFullPrecision)
{
    // Parts of a fixed size that write no record (the slot's FixedEntryBytes). Their entries cannot
    // reach the slot table, so the slot is read in place, and they are stored after one check of
    // the room for all of them.
    const auto writeFixed = [&]() __attribute__((always_inline)) -> bool {
        const std::size_t entryBytes = slot.FixedEntryBytes;
        if (entryBytes == 0 || _depth >= MaxNestingDepth)
            return false;
        // A filter runs code of its own for every world object named.
        if (slot.FixedNamesObjects && _referenceFilter)
            return false;
        std::uint8_t* out = RoomFor(static_cast<std::size_t>(count) * entryBytes);
        // Where they do not fit, the general walk writes them and fails where the buffer ends.
        if (!out)
            return false;
        const Sys::ContainerInfo& c = *slot.Container;
        const void* parts[2 * DictionaryBatch];
        c.EntryAddresses(dictionary, parts);
        // The walk of the slot's parts (FixedWalk), where its reference parts may be read in place
        // (each stored pointer the very address of its target's root object, as the first target
        // of each part has shown: none shown yet is a null pointer, read in place as none too)
        // without the storage's call. One jump for both parts and the form of their read.
        const auto put = [](auto part, auto place, Sys::Object* (*peek)(const void*), const void* storage,
                            std::uint8_t* to) __attribute__((always_inline)) -> std::uint8_t* {
            const auto target = [&]() __attribute__((always_inline)) -> const Sys::Object* {
                if constexpr (decltype(place)::value)
                    return reinterpret_cast<const Sys::Object*>(*static_cast<const std::uint8_t* const*>(storage));
                else
                    return peek(storage);
            };
            if constexpr (decltype(part)::value == EntryPart::Word) {
                std::memcpy(to, storage, sizeof(std::uint32_t));
                return to + sizeof(std::uint32_t);
            } else if constexpr (decltype(part)::value == EntryPart::WorldObject) {
                const auto* object = static_cast<const WorldObject*>(target());
                const std::uint32_t id = object ? object->Id() : std::uint32_t{0};
                std::memcpy(to, &id, sizeof(id));
                return to + sizeof(id);
            } else {
                return PutAssetInLine(to, static_cast<const Resource*>(target()));
            }
        };
        const auto walk = [&](auto key, auto value, auto place) __attribute__((always_inline)) {
            // A reference part's target as WriteEntryPart reads it: without a lock (what lock()
            // would hand out), as only its id or GUID is taken. Read in place, it needs no call.
            Sys::Object* (*keyPeek)(const void*) = nullptr;
            Sys::Object* (*valuePeek)(const void*) = nullptr;
            if constexpr (!decltype(place)::value) {
                keyPeek = c.Key().peekBorrowed;
                valuePeek = c.Value().peekBorrowed;
            }
            for (const void** at = parts; at != parts + 2 * count; at += 2) {
                out = put(key, place, keyPeek, at[0], out);
                out = put(value, place, valuePeek, at[1], out);
            }
        };
        using Word = std::integral_constant<EntryPart, EntryPart::Word>;
        using Object = std::integral_constant<EntryPart, EntryPart::WorldObject>;
        using Asset = std::integral_constant<EntryPart, EntryPart::Resource>;
        using Calls = std::false_type;
        using InPlace = std::true_type;
        // The learning is the jump's own out of range case.
        std::uint8_t form = slot.FixedWalk;
        for (bool walked = false; !walked;) {
            walked = true;
            switch (form) {
            case 0:
            case FixedWalkInPlace: walk(Word{}, Word{}, Calls{}); break;
            case 1: walk(Word{}, Object{}, Calls{}); break;
            case 2: walk(Word{}, Asset{}, Calls{}); break;
            case 3: walk(Object{}, Word{}, Calls{}); break;
            case 4: walk(Object{}, Object{}, Calls{}); break;
            case 5: walk(Object{}, Asset{}, Calls{}); break;
            case 6: walk(Asset{}, Word{}, Calls{}); break;
            case 7: walk(Asset{}, Object{}, Calls{}); break;
            case 8: walk(Asset{}, Asset{}, Calls{}); break;
            case 10: walk(Word{}, Object{}, InPlace{}); break;
            case 11: walk(Word{}, Asset{}, InPlace{}); break;
            case 12: walk(Object{}, Word{}, InPlace{}); break;
            case 13: walk(Object{}, Object{}, InPlace{}); break;
            case 14: walk(Object{}, Asset{}, InPlace{}); break;
            case 15: walk(Asset{}, Word{}, InPlace{}); break;
            case 16: walk(Asset{}, Object{}, InPlace{}); break;
            case 17: walk(Asset{}, Asset{}, InPlace{}); break;
            // Still to be learnt: the walk is chosen again, from what the entries show.
            default: form = LearnFixedWalk(slot, parts, count); walked = false; break;
            }
        }
        EndAt(out);
        return true;
    };
    if (count <= DictionaryBatch && writeFixed())
        return;
    const Sys::ContainerInfo& c = *slot.Container;
    const ElementTypeEntry keyElement = slot.Element;
    const ElementTypeEntry valueElement = slot.Value;
    const Sys::StorageOps& keyOps = c.Key();
    const Sys::StorageOps& valueOps = c.Value();
    // The depth is the same at every entry (the writes that go deeper give their levels back): at
    // the nesting limit every part is held.
    const bool nested = _depth >= MaxNestingDepth;
    const EntryPart keyPart = nested ? EntryPart::Held : slot.KeyPart;
    const EntryPart valuePart = nested ? EntryPart::Held : slot.ValuePart;
    const FieldsInfo* const keyRecords = slot.KeyRecords;
    const FieldsInfo* const valueRecords = slot.ValueRecords;
    // A locked weak reference is held until the next one replaces it.
    std::shared_ptr<Sys::Object> keep;
    // Most dictionaries hold a few entries: their addresses come in one call, without the two
    // calls per entry of the visitor. The writes change no dictionary, so the addresses stay good.
    if (count <= DictionaryBatch) {
        const void* parts[2 * DictionaryBatch];
        c.EntryAddresses(dictionary, parts);
        for (const void** at = parts; at != parts + 2 * count; at += 2) {
            WriteEntryPart(keyPart, keyElement, keyOps, keyRecords, at[0], keep, useFullPrecision);
            WriteEntryPart(valuePart, valueElement, valueOps, valueRecords, at[1], keep, useFullPrecision);
        }
        return;
    }
    // The parts and the precision are held in the walk's own closure, read at every entry.
    c.ForEachEntry(dictionary, [this, keyPart, valuePart, useFullPrecision, &keyElement, &valueElement, &keyOps,
                                &valueOps, keyRecords, valueRecords, &keep](const void* key, const void* value) {
        WriteEntryPart(keyPart, keyElement, keyOps, keyRecords, key, keep, useFullPrecision);
        WriteEntryPart(valuePart, valueElement, valueOps, valueRecords, value, keep, useFullPrecision);
    });
}

void Serializer::WriteHashset(const void* set, const Sys::TypeInfo& setType, bool useFullPrecision)
{
    const Sys::ContainerInfo& c = ContainerOf(setType, Sys::ContainerKind::HashSet);
    // Writing nothing for such a set would leave its bytes to the next value's reader.
    if (!SerializationUtils::IsSetElementCarried(c.ElementType(), SerializationUtils::Format::Binary))
        throw Sys::NotSupportedException("Set of this element type can't be serialized (type=" + setType.FullName() + ")");
    Write(c.Count(set));
    const TypeInfoCode code = WriteElementType(&c.ElementType());
    c.ForEach(set, [&](const void* element) { WriteValue(code, &c.ElementType(), element, useFullPrecision, true); });
}

} // namespace Tidewell::Binary
