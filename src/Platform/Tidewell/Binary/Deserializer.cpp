#include "Platform/Tidewell/Binary/Deserializer.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "Platform/Tidewell/Binary/Detail/HeldReferences.h"
#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"
#include "Platform/Tidewell/Binary/Detail/ShortBytes.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/HalfFloat.h"
#include "Platform/Tidewell/Binary/SerializableByteSpan.h"
#include "Platform/Tidewell/Binary/SerializationUtils.h"
#include "Platform/Tidewell/Binary/SharedReadTables.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Core/AddressMix.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/IO/Stream.h"
#include "Shared/Base/Sys/Types/ExactCast.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Tidewell::Binary {

namespace {

// A value read for a slot of this storage form fits it: a value type exactly, a reference an
// instance of the declared class; no value fits every slot (it stores the zero value).
bool Fits(const Sys::StorageOps& ops, const Sys::Box& value)
{
    if (!value)
        return true;
    switch (ops.storage) {
    case Sys::FieldStorage::Value: return value.Type() == &ops.type();
    case Sys::FieldStorage::Boxed: return true;
    default: return value.Type()->IsAssignableTo(ops.type());
    }
}

const Sys::ContainerInfo* ContainerOf(const Sys::TypeInfo& type, Sys::ContainerKind kind) noexcept
{
    const Sys::ContainerInfo* c = type.Container();
    return c && c->Kind() == kind ? c : nullptr;
}

// Reads one value of a scalar kind into a value of its C++ type. A container's elements are all
// of one kind, so its reader is chosen once, not per element.
using ScalarReader = bool (*)(Deserializer& reader, void* destination, bool useFullPrecision);

template <class K>
bool ReadScalarAs(Deserializer& reader, void* destination, bool useFullPrecision)
{
    auto& value = *static_cast<typename K::Type*>(destination);
    if constexpr (K::Has(Sys::ValueKind::Half))
        return useFullPrecision ? reader.ReadAsSingle(value) : reader.ReadAsHalf(value);
    else
        return reader.Read(value);
}

// By kind (the code without its flags, five bits); null for the kinds without a scalar form.
constexpr std::array<ScalarReader, 32> ScalarReaders = [] {
    std::array<ScalarReader, 32> readers{};
    for (std::size_t kind = 0; kind < readers.size(); ++kind)
        readers[kind] = VisitScalarKind(static_cast<TypeInfoCode>(kind), ScalarReader{nullptr},
                                        []<class K>(K) -> ScalarReader { return &ReadScalarAs<K>; });
    return readers;
}();

ScalarReader ScalarReaderOf(TypeInfoCode code) noexcept
{
    const auto kind = static_cast<std::size_t>(KindOf(code));
    return kind < ScalarReaders.size() ? ScalarReaders[kind] : nullptr;
}

// The bytes of a scalar's value as its reader stores it, by kind, for the kinds whose value is
// those bytes and nothing else (numbers, enumerations over them); 0 for the others.
constexpr std::array<std::uint8_t, 32> ScalarSizes = [] {
    std::array<std::uint8_t, 32> sizes{};
    for (std::size_t kind = 0; kind < sizes.size(); ++kind)
        sizes[kind] = VisitScalarKind(static_cast<TypeInfoCode>(kind), std::uint8_t{0}, []<class K>(K) -> std::uint8_t {
            using T = typename K::Type;
            if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
                return sizeof(T);
            else
                return 0;
        });
    return sizes;
}();

std::size_t ScalarSizeOf(TypeInfoCode code) noexcept
{
    const auto kind = static_cast<std::size_t>(KindOf(code));
    return kind < ScalarSizes.size() ? ScalarSizes[kind] : 0;
}

// Whether two scalars of `size` bytes (ScalarSizeOf: a number's, 16 at most) are the same bytes.
[[gnu::always_inline]] inline bool SameScalar(const void* a, const void* b, std::size_t size) noexcept
{
    return Detail::SameShort(static_cast<const std::uint8_t*>(a), static_cast<const std::uint8_t*>(b), size);
}

// The bytes of a number of one, two, four or eight bytes copied by copies of a known size (a
// copy of any other size would be a call).
[[gnu::always_inline]] inline void CopyNumber(void* to, const void* from, std::size_t size) noexcept
{
    switch (size) {
    case 1: std::memcpy(to, from, 1); break;
    case 2: std::memcpy(to, from, 2); break;
    case 4: std::memcpy(to, from, 4); break;
    default: std::memcpy(to, from, 8); break;
    }
}
// Whether a number of `size` bytes can be written into a prior in place (CopyNumber's sizes).
constexpr bool WritesInPlace(std::size_t size) noexcept { return size == 1 || size == 2 || size == 4 || size == 8; }

// The number at `from` written over the prior's at `to`, where it differs, the bytes it held
// logged first.
[[gnu::always_inline]] inline void WriteIntoPrior(std::vector<Deserializer::PriorWrite>& log, void* to,
                                                  const void* from, std::size_t size)
{
    if (SameScalar(to, from, size))
        return;
    // The entry is made whole and appended: one made blank by the append and filled through the
    // reference it returned took more stores and kept more registers across the append.
    std::uint64_t former = 0;
    CopyNumber(&former, to, size);
    log.push_back(Deserializer::PriorWrite{to, former, static_cast<std::uint32_t>(size)});
    CopyNumber(to, from, size);
}

// Whether the bytes at `read` (`remaining` of them readable) start with a list's or an array's
// element descriptor kept as ListSlot keeps it, which every such read asks about: compared as one
// word under the size's mask when eight bytes are readable; in line in both reads.
[[gnu::always_inline]] inline bool SameListDescriptor(const std::uint8_t* read, std::int32_t remaining,
                                                      std::uint64_t word, std::uint64_t mask, std::size_t size) noexcept
{
    if (std::endian::native != std::endian::little || remaining < 8)
        return remaining >= static_cast<std::int32_t>(size) && std::memcmp(read, &word, size) == 0;
    std::uint64_t readWord;
    std::memcpy(&readWord, read, 8);
    return ((readWord ^ word) & mask) == 0;
}

} // namespace

// Counts how deep values nest inside values while a read runs.
class Deserializer::Nesting {
public:
    explicit Nesting(Deserializer& reader) noexcept : _reader(reader) { ++_reader._depth; }
    ~Nesting() { --_reader._depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    bool TooDeep() const noexcept { return _reader._depth > MaxNestingDepth; }

private:
    Deserializer& _reader;
};

Deserializer::Deserializer(GetFieldsByTypeFunc fieldsFunc, GetTypeByCrcFunc typesFunc, ResourceFunc resourcesFunc,
                           WorldObjectFunc worldObjFunc, bool supportDefaultReferenceValuesInContainers)
    : _typesFunc(std::move(typesFunc)), _fieldsFunc(std::move(fieldsFunc)), _resourcesFunc(std::move(resourcesFunc)),
      _worldObjFunc(std::move(worldObjFunc)), _supportDefaultReferenceValues(supportDefaultReferenceValuesInContainers)
{
}

Deserializer::Deserializer(const Deserializer& other)
    : _buffer(other._buffer), _own(other._own), _limit(other._limit), _position(other._position), _depth(0),
      _typesFunc(other._typesFunc), _fieldsFunc(other._fieldsFunc), _resourcesFunc(other._resourcesFunc),
      _worldObjFunc(other._worldObjFunc), _sharedTables(other._sharedTables), _resolve(other._resolve),
      _resolveObject(other._resolveObject), _resolveContext(other._resolveContext),
      _supportDefaultReferenceValues(other._supportDefaultReferenceValues)
{
    if (!other._own.empty() && other._buffer.data() == other._own.data())
        _buffer = std::span<const std::uint8_t>(_own).first(other._buffer.size());
}

Deserializer& Deserializer::operator=(const Deserializer& other)
{
    if (this != &other) {
        Deserializer copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// ---- buffer operations ----

void Deserializer::Fill(std::span<const std::uint8_t> buffer, std::int32_t offset, std::int32_t length)
{
    if (offset < 0 || length < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) > buffer.size())
        throw Sys::ArgumentOutOfRangeException("length");
    _buffer = buffer;
    _position = offset;
    _limit = offset + length;
}

void Deserializer::FillContent(std::span<const std::uint8_t> source, std::int32_t offset, std::int32_t size)
{
    if (offset < 0 || size < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(size) > source.size())
        throw Sys::ArgumentOutOfRangeException("size");
    if (_own.size() < static_cast<std::size_t>(size))
        _own = std::vector<std::uint8_t>(static_cast<std::size_t>(size));
    if (size > 0)
        std::memcpy(_own.data(), source.data() + offset, static_cast<std::size_t>(size));
    _buffer = _own;
    _position = 0;
    _limit = size;
}

bool Deserializer::Fill(Sys::Stream& stream, std::int32_t size)
{
    if (size < 0)
        throw Sys::ArgumentOutOfRangeException("size");
    if (_own.size() < static_cast<std::size_t>(size))
        _own = std::vector<std::uint8_t>(static_cast<std::size_t>(size));
    const std::int32_t got = size > 0 ? stream.Read(std::span<std::uint8_t>(_own).first(static_cast<std::size_t>(size))) : 0;
    _buffer = _own;
    _position = 0;
    _limit = got;
    return got == size;
}

bool Deserializer::Shift(std::int32_t count) noexcept
{
    if (count < 0 || Remaining() < count)
        return false;
    _position += count;
    return true;
}

bool Deserializer::ReadBuffer(std::span<std::uint8_t> destination, std::int32_t offset, std::int32_t length)
{
    if (offset < 0 || length < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) > destination.size())
        throw Sys::ArgumentOutOfRangeException("length");
    if (Remaining() < length)
        return false;
    if (length > 0)
        std::memcpy(destination.data() + offset, _buffer.data() + _position, static_cast<std::size_t>(length));
    _position += length;
    return true;
}

bool Deserializer::ReadUShort(std::int32_t& value)
{
    std::uint16_t v;
    if (!ReadLittleEndian(v))
        return false;
    value = v;
    return true;
}

// ---- scalars ----

bool Deserializer::Read(char16_t& value)
{
    std::uint8_t v;
    if (!ReadLittleEndian(v))
        return false;
    value = v;
    return true;
}

bool Deserializer::Read(std::int16_t& value)
{
    std::uint16_t raw;
    if (!ReadLittleEndian(raw))
        return false;
    value = static_cast<std::int16_t>(raw);
    return true;
}
bool Deserializer::Read(std::int64_t& value)
{
    std::uint64_t raw;
    if (!ReadLittleEndian(raw))
        return false;
    value = static_cast<std::int64_t>(raw);
    return true;
}
bool Deserializer::Read(std::uint64_t& value) { return ReadLittleEndian(value); }

bool Deserializer::Read(double& value)
{
    std::uint64_t raw;
    if (!ReadLittleEndian(raw))
        return false;
    value = std::bit_cast<double>(raw);
    return true;
}

bool Deserializer::ReadAsSingle(Sys::Vector4& v) { return ReadAsSingle(v.x) && ReadAsSingle(v.y) && ReadAsSingle(v.z) && ReadAsSingle(v.w); }
bool Deserializer::ReadAsHalf(Sys::Vector4& v) { return ReadAsHalf(v.x) && ReadAsHalf(v.y) && ReadAsHalf(v.z) && ReadAsHalf(v.w); }
bool Deserializer::ReadAsSingle(Sys::Vector3& v) { return ReadAsSingle(v.x) && ReadAsSingle(v.y) && ReadAsSingle(v.z); }
bool Deserializer::ReadAsHalf(Sys::Vector3& v) { return ReadAsHalf(v.x) && ReadAsHalf(v.y) && ReadAsHalf(v.z); }
bool Deserializer::ReadAsSingle(Sys::Vector2& v) { return ReadAsSingle(v.x) && ReadAsSingle(v.y); }
bool Deserializer::ReadAsHalf(Sys::Vector2& v) { return ReadAsHalf(v.x) && ReadAsHalf(v.y); }
bool Deserializer::ReadAsSingle(Sys::Quaternion& v) { return ReadAsSingle(v.x) && ReadAsSingle(v.y) && ReadAsSingle(v.z) && ReadAsSingle(v.w); }
bool Deserializer::ReadAsHalf(Sys::Quaternion& v) { return ReadAsHalf(v.x) && ReadAsHalf(v.y) && ReadAsHalf(v.z) && ReadAsHalf(v.w); }
bool Deserializer::Read(Sys::Vector2Int& v) { return Read(v.x) && Read(v.y); }

bool Deserializer::Read(Sys::Guid& value)
{
    if (Remaining() < 16)
        return false;
    std::array<std::uint8_t, 16> bytes;
    std::memcpy(bytes.data(), _buffer.data() + _position, 16);
    _position += 16;
    value = Sys::Guid(bytes);
    return true;
}

bool Deserializer::Read(std::string& value)
{
    std::uint16_t length;
    if (!ReadLittleEndian(length))
        return false;
    if (length == 0xFFFF) {
        // Strings are never null here: a null string reads as the empty one.
        value.clear();
        return true;
    }
    if (Remaining() < length)
        return false;
    value.assign(reinterpret_cast<const char*>(_buffer.data() + _position), length);
    _position += length;
    return true;
}

bool Deserializer::Read(Sys::DateTime& value)
{
    std::int64_t ticks;
    if (!Read(ticks))
        return false;
    value = Sys::DateTime(ticks, Sys::DateTimeKind::Utc);
    return true;
}

bool Deserializer::ReadSerializableByteSpan(SerializableByteSpan& value)
{
    std::uint16_t length;
    if (!ReadLittleEndian(length) || Remaining() < length) {
        value = SerializableByteSpan();
        return false;
    }
    value = SerializableByteSpan::CopyOf(_buffer.subspan(static_cast<std::size_t>(_position), length));
    _position += length;
    return true;
}

// ---- references ----

bool Deserializer::ReadUnresolved(std::shared_ptr<WorldObject>& value, std::uint32_t id, std::string_view fieldName,
                                  const Sys::TypeInfo& declaredType)
{
    if (!_worldObjFunc) {
        value = nullptr;
        return true;
    }
    value = _worldObjFunc(id);
    if (!value)
        LogObjectNotFound(id, fieldName, declaredType);
    return true;
}

bool Deserializer::ReadUnresolved(std::shared_ptr<Sys::Object>& value, std::uint32_t id, std::string_view fieldName,
                                  const Sys::TypeInfo& declaredType)
{
    std::shared_ptr<WorldObject> object;
    if (!_resolve)
        ReadUnresolved(object, id, fieldName, declaredType);
    else {
        _resolve(_resolveContext, id, object);
        if (!object)
            LogObjectNotFound(id, fieldName, declaredType);
    }
    value = std::move(object);
    return true;
}

void Deserializer::Drop(std::shared_ptr<WorldObject>& value) noexcept { value.reset(); }
void Deserializer::Drop(std::shared_ptr<Sys::Object>& value) noexcept { value.reset(); }

void Deserializer::LogMissed(std::string_view fieldName, const Sys::TypeInfo& declaredType)
{
    // The id is the four bytes just read.
    const std::uint8_t* p = _buffer.data() + _position - 4;
    const auto id = static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    LogObjectNotFound(id, fieldName, declaredType);
}

// The logs of references that resolve to nothing stay out of the reads' own code, which every
// reference goes through.
void Deserializer::LogObjectNotFound(std::uint32_t id, std::string_view fieldName, const Sys::TypeInfo& declaredType)
{
    Core::Log::Warning(Sys::Format("Object not found (id={0} name='{1}' type='{2}')", id, fieldName, declaredType.Name()));
}

namespace {

// Asked of the value's bytes as two words: content GUIDs start with zeros, and the GUID's own
// comparison goes through its tail byte by byte.
bool IsEmptyGuid(const Sys::Guid& guid) noexcept
{
    static_assert(sizeof(Sys::Guid) == 16 && std::is_trivially_copyable_v<Sys::Guid> &&
                      std::has_unique_object_representations_v<Sys::Guid>,
                  "the empty GUID is the one of all zero bytes");
    std::uint64_t halves[2];
    std::memcpy(halves, &guid, sizeof(halves));
    return (halves[0] | halves[1]) == 0;
}

} // namespace

void Deserializer::LogResourceNotFound(const Sys::Guid& guid)
{
    Core::Log::Error("Resource not found (guid='" + guid.ToString() + "')");
}

bool Deserializer::Read(std::shared_ptr<Resource>& value, const Sys::TypeInfo& declaredType)
{
    Sys::Guid guid;
    if (!Read(guid))
        return false;
    if (IsEmptyGuid(guid) || !_resourcesFunc)
        return true;
    value = _resourcesFunc(guid, declaredType);
    if (!value)
        LogResourceNotFound(guid);
    return true;
}

bool Deserializer::ReadProtected(Sys::Box& value, const Sys::TypeInfo& requestedType, bool)
{
    switch (Detail::ProtectedKindOf(requestedType)) {
    case Detail::ProtectedKind::Int: {
        std::int32_t v;
        if (!Read(v))
            return false;
        value = Detail::MakePInt(v);
        return true;
    }
    case Detail::ProtectedKind::Float: {
        float v;
        if (!ReadAsSingle(v))
            return false;
        value = Detail::MakePFloat(v);
        return true;
    }
    case Detail::ProtectedKind::Long: {
        std::int64_t v;
        if (!Read(v))
            return false;
        value = Detail::MakePLong(v);
        return true;
    }
    default: throw Sys::Exception("Wrong type (type=" + requestedType.FullName() + ")");
    }
}

// ---- descriptors and value forms ----

bool Deserializer::ReadType(TypeInfoCode& code, const Sys::TypeInfo*& type)
{
    if (Remaining() < 1)
        return false;
    const std::uint8_t byte = _buffer[static_cast<std::size_t>(_position)];
    ++_position;
    code = static_cast<TypeInfoCode>(byte);
    type = nullptr;
    if (code == TypeInfoCode::Empty)
        return true;
    if (SerializationUtils::CarriesCrc(code)) {
        std::uint32_t crc = 0;
        if (!ReadLittleEndian(crc))
            return false;
        const DescriptorSlot& slot = _descriptorSlots[DescriptorSlotOf(crc, byte)];
        if (slot.Type != nullptr && slot.Crc == crc && slot.Code == byte) {
            type = slot.Type;
            return true;
        }
        return LearnType(code, crc, type);
    }
    if (const Sys::TypeInfo* known = _codeTypes[byte]) {
        type = known;
        return true;
    }
    return LearnType(code, 0, type);
}

std::size_t Deserializer::DescriptorSlotOf(std::uint32_t crc, std::uint8_t byte) noexcept
{
    return (crc ^ (crc >> 11) ^ (crc >> 23) ^ byte) % DescriptorSlots;
}

// A descriptor not remembered yet (out of ReadType, which every value's descriptor goes through).
bool Deserializer::LearnType(TypeInfoCode code, std::uint32_t crc, const Sys::TypeInfo*& type)
{
    const auto byte = static_cast<std::uint8_t>(code);
    const bool carriesCrc = SerializationUtils::CarriesCrc(code);
    // Another reader of the registry may have learnt it: its entry was made once checked.
    std::atomic<const SharedReadTables::Descriptor*>* place = nullptr;
    if (_sharedTables) {
        if (carriesCrc) {
            if (const SharedReadTables::Descriptor* shared = _sharedTables->FindDescriptor(crc, byte, place)) {
                type = shared->Type;
                _descriptorSlots[DescriptorSlotOf(crc, byte)] = {crc, byte, type};
                return true;
            }
        } else if (const Sys::TypeInfo* shared = _sharedTables->CodeType(byte)) {
            type = shared;
            _codeTypes[byte] = type;
            return true;
        }
    }
    // The registry's count of tables the answer is made with (see SharedReadTables::Descriptor).
    const std::size_t tables = _sharedTables ? _sharedTables->Tables() : 0;
    if (carriesCrc) {
        const Sys::TypeInfo* named = _typesFunc ? _typesFunc(crc) : nullptr;
        if (!named)
            return false;
        if (EnumExtension::IsAnySet(code, TypeInfoCode::SingleInstance) || FlagsOf(code) == TypeInfoCode::Empty)
            type = named;
        else if (EnumExtension::IsAnySet(code, TypeInfoCode::Array))
            type = Sys::TypeCatalog::ArrayOf(*named);
        else
            type = Sys::TypeCatalog::ListOf(*named);
    } else {
        // Signed bytes have no form (no writer emits them), so their code is refused like an
        // unknown one.
        type = SerializationUtils::FindTypeOfCode(code);
    }
    if (!type)
        return false;
    // The code decides how the value is stored, the type where: a code that is not the type's
    // own (a flipped bit, a forged packet) would store one kind of value in another's place.
    if (code != OwnCodeOf(*type))
        SerializationUtils::CheckDescribes(code, *type);
    // Remembered only once checked: a descriptor that fails is looked at, and refused, every time.
    if (carriesCrc) {
        _descriptorSlots[DescriptorSlotOf(crc, byte)] = {crc, byte, type};
        if (place)
            SharedReadTables::Publish(*place, SharedReadTables::Descriptor{crc, byte, type, tables});
    } else {
        _codeTypes[byte] = type;
        if (_sharedTables)
            _sharedTables->PublishCodeType(byte, *type);
    }
    return true;
}

TypeInfoCode Deserializer::OwnCodeOf(const Sys::TypeInfo& type)
{
    CodeSlot& slot = _codeSlots[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % CodeSlots];
    if (slot.Type != &type)
        slot = {&type, SerializationUtils::CodeOf(type)};
    return slot.Code;
}

// The data names the value's type; the caller's expectation is checked where the value is stored.
bool Deserializer::ReadSerializable(Sys::Box& value, const Sys::TypeInfo*, bool useFullPrecision)
{
    TypeInfoCode code;
    const Sys::TypeInfo* type;
    if (!ReadType(code, type))
        return false;
    if (code == TypeInfoCode::Empty)
        return ReadBoxed(TypeInfoCode::Serializable, value, nullptr, useFullPrecision);
    // A plain Object descriptor never starts a value: the writer refuses such values.
    if (code == TypeInfoCode::Object)
        return false;
    return ReadBoxed(code, value, type, useFullPrecision);
}

bool Deserializer::ReadSerializable(Sys::Box& value, const Sys::TypeInfo& declaredType, bool useFullPrecision,
                                    const void* prior, std::uint64_t* leftAsHeld)
{
    if (leftAsHeld)
        *leftAsHeld = 0;
    TypeInfoCode code;
    const Sys::TypeInfo* type;
    if (!ReadType(code, type))
        return false;
    // A record of the declared type is read where the value of that type lies, as ReadValueOf
    // reads one into `into`: the value changes hands neither way.
    if (type == &declaredType && KindOf(code) == TypeInfoCode::Serializable && value &&
        value.Type() == &declaredType && !value.IsReference()) {
        const Nesting nesting(*this);
        if (nesting.TooDeep())
            return false;
        bool present;
        if (!ReadPresence(present))
            return false;
        if (!present) {
            value = Sys::Box();
            return true;
        }
        const FieldsInfo* info = _fieldsFunc ? _fieldsFunc(declaredType) : nullptr;
        if (!info)
            return false;
        if (const FieldsInfo::ReadStep* steps = leftAsHeld && prior ? info->ReadPlanOf(value.Data()) : nullptr)
            return ReadPlannedSteps<false, true>(steps, value.Data(), prior, nullptr, Position(), leftAsHeld);
        return ReadWhole<false, true>(*info, value.Data(), prior, nullptr);
    }
    Sys::Box into = std::move(value);
    value = Sys::Box();
    if (code == TypeInfoCode::Empty)
        return ReadBoxed(TypeInfoCode::Serializable, value, nullptr, useFullPrecision);
    if (code == TypeInfoCode::Object)
        return false;
    // The prior and the value to read into are of the declared type: a record of another type is
    // read without them.
    if (type != &declaredType || KindOf(code) != TypeInfoCode::Serializable)
        return ReadBoxed(code, value, type, useFullPrecision);
    const Nesting nesting(*this);
    if (nesting.TooDeep())
        return false;
    const RecordInto record{prior, &into};
    return ReadValueOf(code, value, type, useFullPrecision, &record);
}

namespace {

// Reads a value's descriptor, as ReadSerializable reads it: whether it names exactly `declaredType`
// as a record. The reads that take such a record rewind, to go the general way, when it does not.
bool NamesRecordOf(Deserializer& r, const Sys::TypeInfo& declaredType)
{
    TypeInfoCode code;
    const Sys::TypeInfo* type;
    return r.ReadType(code, type) && type == &declaredType && KindOf(code) == TypeInfoCode::Serializable;
}

} // namespace

bool Deserializer::ReadRecordInPlace(const Sys::TypeInfo& declaredType, void* record, bool& taken)
{
    taken = false;
    const std::int32_t start = _position;
    // Any other descriptor, an absent record and a table read field by field go the general way,
    // from the start.
    if (!NamesRecordOf(*this, declaredType) ||
        (_supportDefaultReferenceValues && (Remaining() < 1 || _buffer[static_cast<std::size_t>(_position)] == 0))) {
        _position = start;
        return false;
    }
    const FieldsInfo* info = _fieldsFunc ? _fieldsFunc(declaredType) : nullptr;
    const FieldsInfo::ReadStep* steps = info ? info->WholeReadPlanOf(record) : nullptr;
    if (!steps) {
        _position = start;
        return false;
    }
    taken = true;
    // One level deeper, as ReadBoxed reads the record.
    const Nesting nesting(*this);
    if (nesting.TooDeep())
        return false;
    if (_supportDefaultReferenceValues)
        ++_position;
    return ReadPlannedSteps<false, false>(steps, record, nullptr, nullptr, Position());
}

bool Deserializer::ReadSharedRecord(const Sys::TypeInfo& declaredType, const Sys::StorageOps& ops, void* storage,
                                    bool& taken)
{
    taken = false;
    const std::int32_t start = _position;
    if (!NamesRecordOf(*this, declaredType)) {
        _position = start;
        return false;
    }
    taken = true;
    // From here as ReadBoxed and ReadValueOf read it: one level deeper, then its presence.
    const Nesting nesting(*this);
    if (nesting.TooDeep())
        return false;
    bool present;
    if (!ReadPresence(present))
        return false;
    if (!present)
        return Detail::StoreObject(ops, storage, std::shared_ptr<Sys::Object>(), declaredType);
    const FieldsInfo* info = _fieldsFunc ? _fieldsFunc(declaredType) : nullptr;
    if (!info)
        return false;
    std::shared_ptr<Sys::Object> made = declaredType.CreateObject();
    if (!ReadWhole<false>(*info, declaredType.FromObject(made.get()), nullptr, nullptr))
        return false;
    return Detail::StoreObject(ops, storage, std::move(made), declaredType);
}

bool Deserializer::ReadBoxed(TypeInfoCode code, Sys::Box& value, const Sys::TypeInfo* declaredType, bool useFullPrecision)
{
    const Nesting nesting(*this);
    if (nesting.TooDeep())
        return false;
    return ReadValueOf(code, value, declaredType, useFullPrecision);
}

bool Deserializer::ReadValueOf(TypeInfoCode code, Sys::Box& value, const Sys::TypeInfo* declaredType, bool useFullPrecision,
                               const RecordInto* into)
{
    const TypeInfoCode kind = KindOf(code);
    switch (kind) {
    case TypeInfoCode::Empty:
        if (_supportDefaultReferenceValues) {
            std::uint8_t presence;
            if (!Read(presence))
                return false;
        }
        value = Sys::Box();
        return true;
    case TypeInfoCode::Object: {
        if (EnumExtension::IsAnySet(code, TypeInfoCode::SingleInstance)) {
            if (declaredType && Detail::ProtectedKindOf(*declaredType) != Detail::ProtectedKind::None)
                return ReadProtected(value, *declaredType, useFullPrecision);
            std::shared_ptr<WorldObject> object;
            if (!Read(object, {}, declaredType ? *declaredType : Detail::WorldObjectType()))
                return false;
            value = Detail::BoxOf(object);
            return true;
        }
        const bool isArray = EnumExtension::IsAnySet(code, TypeInfoCode::Array);
        if (isArray || EnumExtension::IsAnySet(code, TypeInfoCode::List)) {
            if (!declaredType || !ContainerOf(*declaredType, isArray ? Sys::ContainerKind::Array : Sys::ContainerKind::List))
                return false;
            // A negative count is no container at all.
            if (Remaining() >= 4) {
                std::int32_t count;
                const std::int32_t at = _position;
                Read(count);
                _position = at;
                if (count < 0) {
                    _position += 4;
                    value = Sys::Box();
                    return true;
                }
            }
            Sys::Box container = declaredType->Create();
            const bool read = isArray ? ReadArray(container.Data(), *declaredType, useFullPrecision)
                                      : ReadList(container.Data(), *declaredType, useFullPrecision);
            if (!read)
                return false;
            value = std::move(container);
            return true;
        }
        TypeInfoCode own;
        const Sys::TypeInfo* type;
        if (!ReadType(own, type) || own == TypeInfoCode::Object)
            return false;
        return ReadBoxed(own, value, type, useFullPrecision);
    }
    case TypeInfoCode::Serializable: {
        bool present;
        if (!ReadPresence(present))
            return false;
        if (!declaredType || !present) {
            value = Sys::Box();
            return true;
        }
        const FieldsInfo* info = _fieldsFunc ? _fieldsFunc(*declaredType) : nullptr;
        if (!info)
            return false;
        Sys::Box instance;
        if (into && into->Box->Type() == declaredType && !into->Box->IsReference())
            instance = std::move(*into->Box);
        else if (declaredType->CanCreate())
            instance = declaredType->Create();
        else if (declaredType->CanCreateBlank())
            instance = declaredType->CreateBlank();
        else
            return false;
        if (!ReadWhole<false>(*info, instance.Data(), into ? into->Prior : nullptr, nullptr))
            return false;
        value = std::move(instance);
        return true;
    }
    case TypeInfoCode::Resource:
    case TypeInfoCode::ResourceSuccessor: {
        std::shared_ptr<Resource> resource;
        if (!Read(resource, declaredType ? *declaredType : Detail::ResourceType()))
            return false;
        value = Detail::BoxOf(resource);
        return true;
    }
    default:
        break;
    }
    if (!IsScalarKind(kind))
        return false;
    // An enumeration (a numeric kind with the single-instance flag) reads as its underlying integer
    // into a value of the enumeration's type.
    const Sys::TypeInfo* type = SerializationUtils::FindTypeOfCode(kind);
    if (EnumExtension::IsAnySet(code, TypeInfoCode::SingleInstance)) {
        if (!declaredType || !declaredType->IsEnum() || declaredType->EnumUnderlyingType() != type)
            return false;
        type = declaredType;
    }
    Sys::Box scalar = type->Create();
    if (!ReadScalarInto(kind, scalar.Data(), useFullPrecision))
        return false;
    value = std::move(scalar);
    return true;
}

[[gnu::always_inline]] inline bool Deserializer::ReadScalarInto(TypeInfoCode code, void* d, bool useFullPrecision)
{
    const ScalarReader read = ScalarReaderOf(code);
    return read != nullptr && read(*this, d, useFullPrecision);
}

// Type records lie in a few regular strides: each address is multiplied by its own odd constant
// and the slot is the top bits of the mix. A level not found here is cast through the remembered
// casts (Sys::CastExact), whose table is as large and mixes the pair the other way round: with the
// same mix, two pairs that take turns in one slot here would take turns there too, and each miss
// would walk the type's bases.
std::size_t Deserializer::LevelSlotOf(const Sys::TypeInfo* type, const Sys::TypeInfo* level) noexcept
{
    const auto mix = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type)) * 0xC2B2AE3D27D4EB4Full ^
                     static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(level)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mix >> (64 - LevelSlotBits));
}

void* Deserializer::LearnLevel(const FieldsInfo& info, void* instance, const FieldMetaInfo& field)
{
    void* owner = info.OwnerOf(instance, field);
    // A table names only levels of its own type, so the cast finds one.
    if (owner)
        _levelSlots[LevelSlotOf(&info.Type(), &field.Field->DeclaringType())] =
            LevelSlot{&info.Type(), &field.Field->DeclaringType(),
                      reinterpret_cast<std::uintptr_t>(owner) - reinterpret_cast<std::uintptr_t>(instance)};
    return owner;
}

// In line in each entry: every event, record held by value and new object of a packet comes
// through here, and a call's frame costs about as much as the walk over a few fields.
// The plan's first read (which makes it) and the tables without one are left to a call of their
// own, so that the entry saves no registers on the way to the steps.
template <bool KeepEnds, bool Emptied>
[[gnu::always_inline]] inline bool Deserializer::ReadWhole(const FieldsInfo& info, void* instance, const void* prior,
                                                           std::vector<std::int32_t>* fieldEnds)
{
    if (const FieldsInfo::ReadStep* steps = info.MadeReadPlan()) [[likely]]
        return ReadPlannedSteps<KeepEnds, Emptied>(steps, instance, prior, fieldEnds, Position());
    return ReadUnplanned<KeepEnds, Emptied>(info, instance, prior, fieldEnds);
}

template <bool KeepEnds, bool Emptied>
bool Deserializer::ReadUnplanned(const FieldsInfo& info, void* instance, const void* prior,
                                 std::vector<std::int32_t>* fieldEnds)
{
    if (const FieldsInfo::ReadStep* steps = info.ReadPlanOf(instance))
        return ReadPlannedSteps<KeepEnds, Emptied>(steps, instance, prior, fieldEnds, Position());
    return ReadFieldByField(info, instance, prior, fieldEnds);
}

bool Deserializer::ReadNew(const FieldsInfo& info, void* instance)
{
    return ReadWhole<false>(info, instance, nullptr, nullptr);
}

bool Deserializer::ReadNew(const FieldsInfo& info, void* instance, std::vector<std::int32_t>& fieldEnds)
{
    return ReadWhole<true>(info, instance, nullptr, &fieldEnds);
}

bool Deserializer::ReadFieldByField(const FieldsInfo& info, void* instance, const void* prior,
                                    std::vector<std::int32_t>* fieldEnds)
{
    const std::int32_t start = Position();
    // The cast to a field's class level is made once per run of fields of that level.
    const Sys::TypeInfo* level = nullptr;
    void* owner = nullptr;
    const void* priorOwner = nullptr;
    for (const FieldMetaInfo& field : info.Fields()) {
        if (&field.Field->DeclaringType() != level) {
            level = &field.Field->DeclaringType();
            // Most fields are declared by the type itself, which needs no cast.
            const bool own = level == &info.Type();
            if (own) {
                owner = instance;
            } else {
                // Where the level lies in the last instance of the type read.
                const LevelSlot& slot = _levelSlots[LevelSlotOf(&info.Type(), level)];
                owner = slot.Type == &info.Type() && slot.Level == level
                            ? reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(instance) + slot.Offset)
                            : LearnLevel(info, instance, field);
            }
            // The prior is of the same type: its level lies at the same place.
            priorOwner = !prior || !owner ? nullptr
                         : own            ? prior
                                : reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(prior) +
                                                                (reinterpret_cast<std::uintptr_t>(owner) -
                                                                 reinterpret_cast<std::uintptr_t>(instance)));
        }
        Field = field.Field;
        // An empty container is what the field's own read starts from (a new one, assigned when
        // complete), and lists, arrays and dictionaries come out of an assignment as they went in.
        // Sets may not (a copy compacts a sparse one), and a container its constructor filled is
        // not empty: those go the field's own way.
        // Numbers (they have a move of their own) are never containers: their type is not asked.
        const Sys::TypeInfo* type = field.Move || field.Field->Storage() != Sys::FieldStorage::Value
                                        ? nullptr
                                        : &field.Field->FieldType();
        const Sys::ContainerInfo* c = type ? type->Container() : nullptr;
        void* address = c ? field.Field->Address(owner) : nullptr;
        if (c && c->Count(address) != 0)
            c = nullptr;
        bool read;
        const void* priorAddress = c && priorOwner ? field.Field->Address(priorOwner) : nullptr;
        switch (c ? c->Kind() : Sys::ContainerKind::None) {
        case Sys::ContainerKind::List:
            read = ReadListInternal(address, *type, field.UseFullPrecision, ListStart::Empty, priorAddress);
            break;
        case Sys::ContainerKind::Dictionary:
            read = ReadDictionaryFrom(field.ScratchHome, address, *type, field.UseFullPrecision, priorAddress);
            break;
        case Sys::ContainerKind::Array: read = ReadArray(address, *type, field.UseFullPrecision); break;
        default: read = field.Read(field, owner, *this); break;
        }
        if (!read)
            return false;
        if (fieldEnds)
            fieldEnds->push_back(Position() - start);
    }
    return true;
}

[[gnu::always_inline]] inline Deserializer::ScratchPair* Deserializer::StepPair(const FieldsInfo::ReadStep& step) noexcept
{
    ScratchPair* const home = &_scratchPairs[step.ScratchHome];
    // A type whose home slot another took when it came lies further on.
    if (home->Dictionary == step.Type) [[likely]]
        return home;
    return ScratchOf(*step.Type, step.ScratchHome);
}

[[gnu::always_inline]] inline bool Deserializer::ReadEmptyDictionary(const FieldsInfo::ReadStep& step, void* storage,
                                                                     const void* prior, bool& left)
{
    const std::int32_t remaining = Remaining();
    if (remaining < 4)
        return false;
    const std::uint8_t* const at = _buffer.data() + _position;
    const auto count = static_cast<std::int32_t>(at[0] | at[1] << 8 | at[2] << 16 |
                                                 static_cast<std::uint32_t>(at[3]) << 24);
    // The dictionaries that are not empty leave after the count; those of other keys than assets
    // without the call.
    if (count != 0) {
        if (count < 0)
            return false;
        ScratchPair* const pair = StepPair(step);
        if (pair == nullptr || pair->KeyReference != Reference::Asset ||
            !ReadHeldAssetKeys(step, *pair, storage, prior, count))
            return false;
        left = true;
        return true;
    }
    const ScratchPair* pair = StepPair(step);
    if (pair == nullptr || !pair->Names(at + 4, remaining - 4))
        return false;
    _position += 4 + pair->DescriptorSize;
    // An empty prior with vacated slots would place later entries where a new one does not.
    const void* held[2];
    left = step.Container->CompactEntries(prior, held) && held[0] == nullptr;
    return true;
}

[[gnu::always_inline]] inline bool Deserializer::ReadEmptyDictionary(const FieldsInfo::ReadStep& step, void* storage)
{
    const std::int32_t remaining = Remaining();
    if (remaining < 4)
        return false;
    const std::uint8_t* const at = _buffer.data() + _position;
    if ((at[0] | at[1] | at[2] | at[3]) != 0)
        return false;
    const ScratchPair* pair = StepPair(step);
    if (pair == nullptr || !pair->Names(at + 4, remaining - 4))
        return false;
    _position += 4 + pair->DescriptorSize;
    // As ReadDictionary leaves the dictionary it reads into: cleared, vacated slots and all.
    step.Container->Clear(storage);
    return true;
}

// The walk above over a table's read plan: the same reads in the same order, with the places
// of the fields and the kinds of their reads found once for the table.
template <bool KeepEnds, bool Emptied>
bool Deserializer::ReadPlannedSteps(const FieldsInfo::ReadStep* steps, void* instance,
                                    const void* prior, std::vector<std::int32_t>* fieldEnds, std::int32_t start,
                                    std::uint64_t* leftAsHeld)
{
    using ReadOp = FieldsInfo::ReadStep::ReadOp;
    const auto base = reinterpret_cast<std::uintptr_t>(instance);
    const auto priorBase = reinterpret_cast<std::uintptr_t>(prior);
    // Walked by address to the plan's End, with no count or index kept: the walk over an emptied
    // record tells which of its first 64 steps it left as held by a bit that moves along with it
    // (none past the 64th, and none at all where there is no prior to leave a container as or no
    // word to tell it in).
    std::uint64_t bit = leftAsHeld && prior ? 1 : 0;
    for (const FieldsInfo::ReadStep* at = steps;; ++at, bit = Emptied ? bit << 1 : bit) {
        const FieldsInfo::ReadStep& step = *at;
        Field = step.Field;
        void* const storage = reinterpret_cast<void*>(base + step.StorageOffset);
        bool read;
        switch (step.Op) {
        case ReadOp::Int32:
        case ReadOp::UInt32:
        case ReadOp::Float:
        case ReadOp::Byte:
        case ReadOp::Bool:
            // A run of numbers with room for all of them is one copy; one without goes step by
            // step, to stop where the walk always stopped. Only the walk over an emptied record's
            // room copies runs: it meets most of them, and in the other walks the test of every
            // number step cost more than the runs saved.
            if constexpr (Emptied && !KeepEnds) {
                if (step.RunSteps != 0 && Remaining() >= step.RunBytes) {
                    std::memcpy(storage, _buffer.data() + _position, step.RunBytes);
                    _position += step.RunBytes;
                    at += step.RunSteps - 1u;
                    bit = step.RunSteps - 1u < 64u ? bit << (step.RunSteps - 1u) : 0;
                    Field = at->Field;
                    continue;
                }
            }
            read = ReadNumberAt(step, storage);
            break;
        case ReadOp::At:
            // The walk over a new record (an event's, mostly: most hold a few references) reads a
            // reference in line, as the step's read would. In the other walks the room the read
            // took in the walk's frame cost more than its call.
            if constexpr (!KeepEnds && !Emptied) {
                if (step.ReadsObject) {
                    read = ReadObjectAt(step, storage);
                    break;
                }
            }
            read = step.At(*this, step, storage);
            break;
        case ReadOp::SharedWorldObject: {
            // Every event holds a few of these. A field that holds nothing yet (a new instance's)
            // takes the resolver's answer in place, without a reference of its own moved in; one
            // that holds an object goes the step's way, which lets it go only once the new one is
            // found. A refused object does not stay: the field holds nothing, as before the read.
            auto& value = *static_cast<std::shared_ptr<WorldObject>*>(storage);
            if (value.use_count() != 0) [[unlikely]] {
                read = step.At(*this, step, storage);
                break;
            }
            read = ReadUnownedWorldObject(value, step);
            // A resolver answers world objects only, so a field declared as any world object (an
            // event's target) takes whatever it answers: the cast is looked up for narrower ones.
            if (read && value && !step.TakesAnyObject &&
                !Sys::ObjectCastOf(*value, *step.Type).Assignable) [[unlikely]] {
                value.reset();
                read = false;
            }
            break;
        }
        case ReadOp::List:
        case ReadOp::Dictionary:
        case ReadOp::Array:
            // A container its constructor filled goes the field's own way.
            if (Emptied || step.Container->Count(storage) == 0) {
                const void* priorStorage =
                    prior ? reinterpret_cast<const void*>(priorBase + step.StorageOffset) : nullptr;
                if constexpr (Emptied) {
                    if (bit != 0 && step.Op != ReadOp::Array) {
                        // An empty list whose prior is empty, most of a record's lists at each
                        // update, is left here, as ReadListOrLeave would leave it: its count, then
                        // its element descriptor read and checked as that read checks it.
                        if (step.Op == ReadOp::List && Remaining() >= 4 &&
                            (_buffer[static_cast<std::size_t>(_position)] | _buffer[static_cast<std::size_t>(_position) + 1] |
                             _buffer[static_cast<std::size_t>(_position) + 2] |
                             _buffer[static_cast<std::size_t>(_position) + 3]) == 0 &&
                            step.Container->Count(priorStorage) == 0) {
                            _position += 4;
                            TypeInfoCode code;
                            Reference reference = Reference::Unknown;
                            const Sys::TypeInfo* element;
                            read = ReadListDescriptor(*step.Type, *step.Container, code, reference, element);
                            if (read)
                                *leftAsHeld |= bit;
                            break;
                        }
                        if (step.Op == ReadOp::List) {
                            const EReadOrLeave list =
                                ReadListOrLeave(storage, *step.Type, step.UseFullPrecision, priorStorage);
                            read = list != EReadOrLeave::Failed;
                            if (list == EReadOrLeave::Left)
                                *leftAsHeld |= bit;
                            break;
                        }
                        bool left = false;
                        if (ReadEmptyDictionary(step, storage, priorStorage, left)) {
                            read = true;
                        } else {
                            const EReadOrLeave dictionary = ReadDictionaryOrLeave(
                                step.ScratchHome, storage, *step.Type, step.UseFullPrecision, priorStorage);
                            read = dictionary != EReadOrLeave::Failed;
                            left = dictionary == EReadOrLeave::Left;
                        }
                        if (left)
                            *leftAsHeld |= bit;
                        break;
                    }
                }
                read = step.Op == ReadOp::List ? ReadListInternal(storage, *step.Type, step.UseFullPrecision,
                                                                  ListStart::Empty, priorStorage)
                       : step.Op == ReadOp::Dictionary
                           ? ReadEmptyDictionary(step, storage) ||
                                 ReadDictionaryFrom(step.ScratchHome, storage, *step.Type, step.UseFullPrecision,
                                                    priorStorage)
                           : ReadArrayInto(storage, *step.Type, step.UseFullPrecision, true);
                break;
            }
            [[fallthrough]];
        default:
            // The End among the entry's reads, not a case of its own: one more case made the
            // dispatch a table jump, which cost every step more than the walk's end did.
            if (step.Op == ReadOp::End)
                return true;
            read = step.Meta->Read(*step.Meta, reinterpret_cast<void*>(base + step.OwnerOffset), *this);
            break;
        }
        if (!read)
            return false;
        if constexpr (KeepEnds)
            fieldEnds->push_back(Position() - start);
    }
}

// ---- containers ----

bool Deserializer::StoreElement(const Sys::ContainerInfo& c, void* container, std::size_t index, const Sys::Box& value)
{
    const Sys::StorageOps& ops = c.Element();
    if (!Fits(ops, value))
        return false;
    ops.set(c.At(container, index), value);
    return true;
}

Deserializer::Reference Deserializer::ReferenceOf(TypeInfoCode code, const Sys::StorageOps& ops,
                                                 const Sys::TypeInfo& declaredType)
{
    // Only strong and weak references can be looked at in place.
    if (ops.storage != Sys::FieldStorage::Shared && ops.storage != Sys::FieldStorage::Weak)
        return Reference::None;
    const TypeInfoCode kind = KindOf(code);
    if (kind == TypeInfoCode::Resource || kind == TypeInfoCode::ResourceSuccessor)
        return Reference::Asset;
    // As ReadValueOf tells a world object from a protected number.
    if (kind == TypeInfoCode::Object && EnumExtension::IsAnySet(code, TypeInfoCode::SingleInstance) &&
        Detail::ProtectedKindOf(declaredType) == Detail::ProtectedKind::None)
        return Reference::WorldObject;
    return Reference::None;
}

namespace {

// The GUID of the asset held at `held` (not null) into `own`, where it is alive: the first half of
// SkipHeldAsset and SkipHeldAssetAndNumber32 (below).
[[gnu::always_inline]] inline bool HeldAssetGuid(const Sys::StorageOps& ops, const void* held,
                                                std::uint64_t (&own)[2])
{
    const auto* asset = static_cast<const Resource*>(ops.peekBorrowed(held));
    if (!asset)
        return false;
    if constexpr (Detail::GuidIsItsForm()) {
        // Compared from where it lies. A destroyed asset reads as the empty GUID, never skipped.
        if (!Platform::Logic::Resources::IsAlive(asset))
            return false;
        std::memcpy(own, &asset->Guid(), sizeof(own));
    } else {
        std::uint8_t bytes[16];
        Detail::GuidBytesOf(*asset, bytes);
        std::memcpy(own, bytes, sizeof(own));
    }
    return true;
}

// An asset reference read against `held` (not null) that is the GUID the held asset was resolved
// from, skipped: the resolver would answer it with that asset again. Asked in the containers'
// loops, ahead of the general reference read, which is then left out. The held asset must be
// alive and its GUID (never the empty one, which reads as no asset) that of the next 16 bytes;
// those are found only once the asset is, so that nothing of the reader is kept across the call,
// and their room is checked next to the move past them, which then needs no check of its own.
// The asset is borrowed, not locked: the caller's prior holds the reference, and nothing between
// here and the compare can let it go. In line: the loops ask it for nearly every asset they read,
// and the call cost about as much as the compare.
[[gnu::always_inline]] inline bool SkipHeldAsset(Deserializer& reader, const Sys::StorageOps& ops, const void* held)
{
    std::uint64_t own[2], read[2];
    if (!HeldAssetGuid(ops, held, own))
        return false;
    if (reader.Remaining() < 16)
        return false;
    std::memcpy(read, reader.Memory().data() + reader.Position(), sizeof(read));
    return (own[0] | own[1]) != 0 && own[0] == read[0] && own[1] == read[1] && reader.Shift(16);
}

// SkipHeldAsset then SkipHeldNumber32 (below) for a dictionary entry of an asset key and a 32-bit
// number, `held` and `heldNumber` the prior's: moved past when both are the prior's, with one
// check of the room of both, and left where it was otherwise, as the two in turn leave it when
// the caller puts back the position after a number that differs.
[[gnu::always_inline]] inline bool SkipHeldAssetAndNumber32(Deserializer& reader, const Sys::StorageOps& ops,
                                                           const void* held, const void* heldNumber)
{
    std::uint64_t own[2], read[2];
    if (!HeldAssetGuid(ops, held, own))
        return false;
    if (reader.Remaining() < 20)
        return false;
    const std::uint8_t* const at = reader.Memory().data() + reader.Position();
    std::memcpy(read, at, sizeof(read));
    const std::uint32_t number = at[16] | at[17] << 8 | at[18] << 16 | static_cast<std::uint32_t>(at[19]) << 24;
    std::int32_t ownNumber;
    std::memcpy(&ownNumber, heldNumber, sizeof(ownNumber));
    return (own[0] | own[1]) != 0 && own[0] == read[0] && own[1] == read[1] &&
           number == static_cast<std::uint32_t>(ownNumber) && reader.Shift(20);
}

// Whether the next four bytes are the 32-bit number at `held` (a count the data repeats), moved
// past when they are: compared where they lie, where a read would copy them into the pair's box
// and compare the copy. Their room is checked first, as the read checks it.
[[gnu::always_inline]] inline bool SkipHeldNumber32(Deserializer& reader, const void* held)
{
    if (reader.Remaining() < 4)
        return false;
    const std::uint8_t* const at = reader.Memory().data() + reader.Position();
    const std::uint32_t read = at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    std::int32_t own;
    std::memcpy(&own, held, sizeof(own));
    return read == static_cast<std::uint32_t>(own) && reader.Shift(4);
}

} // namespace

bool Deserializer::ReadHeldAssetKeys(const FieldsInfo::ReadStep& step, ScratchPair& pair, const void* storage,
                                     const void* prior, std::int32_t count)
{
    // The conditions of ReadDictionary's read of the prior's asset keys in place, in its order:
    // a pair that learned asset keys (references, so not read as scalars: the caller's test),
    // values of a number. A pair learns its keys' kind only for values held by value, and asset
    // keys only of keys held by reference (ReferenceOf): neither storage needs a test here.
    if (!pair.Names(_buffer.data() + _position + 4, Remaining() - 4))
        return false;
    const Sys::ContainerInfo& c = *step.Container;
    const std::size_t valueSize = pair.ValueSize;
    if (!pair.Value || valueSize == 0 || storage == prior || !_resourcesFunc || _depth >= MaxNestingDepth ||
        c.Count(prior) != count)
        return false;
    const void* entries[2];
    const std::int32_t start = _position;
    _position += 4 + pair.DescriptorSize;
    if (count > Remaining() || !c.CompactEntries(prior, entries)) {
        _position = start;
        return false;
    }
    const ScalarReader readScalar = pair.ValueReader;
    const bool int32Values = readScalar == &ReadScalarAs<Sys::ValueKinds::Int32>;
    const auto readValue = [&](void* to) __attribute__((always_inline)) {
        return int32Values ? ReadScalarAs<Sys::ValueKinds::Int32>(*this, to, step.UseFullPrecision)
                           : readScalar(*this, to, step.UseFullPrecision);
    };
    // The entries' compare with the prior's takes a count that stays from where it lies, with its
    // key and one check of the room of both.
    const auto sameValue = [&](void* to, const void* held) __attribute__((always_inline)) {
        return readValue(to) && SameScalar(to, held, valueSize);
    };
    void* const value = pair.Value.Data();
    const std::size_t stride = c.CopiedStride();
    const auto* heldKey = static_cast<const std::uint8_t*>(entries[0]);
    const auto* heldValue = static_cast<const std::uint8_t*>(entries[1]);
    std::int32_t same = 0;
    if (int32Values) {
        while (same < count && SkipHeldAssetAndNumber32(*this, c.Key(), heldKey, heldValue)) {
            ++same;
            heldKey += stride;
            heldValue += stride;
        }
    } else {
        for (; same < count; ++same, heldKey += stride, heldValue += stride) {
            const std::int32_t at = _position;
            if (!SkipHeldAsset(*this, c.Key(), heldKey))
                break;
            if (!sameValue(value, heldValue)) {
                _position = at;
                break;
            }
        }
    }
    if (same == count)
        return true;
    // The prior's keys with other values: the values from the first that differs go into the
    // prior's entries, put back when another key comes.
    if (_priorWrites && WritesInPlace(valueSize)) {
        const std::size_t logged = _priorWrites->size();
        auto* heldAt = const_cast<std::uint8_t*>(heldValue);
        std::int32_t at = same;
        for (; at < count && SkipHeldAsset(*this, c.Key(), heldKey) && readValue(value);
             ++at, heldKey += stride, heldAt += stride)
            WriteIntoPrior(*_priorWrites, heldAt, value, valueSize);
        if (at == count)
            return true;
        PutBack(*_priorWrites, logged);
    }
    _position = start;
    return false;
}

bool Deserializer::ReadReference(Reference kind, const Sys::TypeInfo& declaredType, const Sys::StorageOps& ops,
                                 const void* held, ReadReferenceResult& result)
{
    const Nesting nesting(*this);
    if (nesting.TooDeep())
        return false;
    const Sys::Object* read = nullptr;
    std::shared_ptr<WorldObject> object;
    std::shared_ptr<Resource> asset;
    if (kind == Reference::WorldObject) {
        if (!Read(object, {}, declaredType))
            return false;
        read = object.get();
    } else {
        if (!Read(asset, declaredType))
            return false;
        read = asset.get();
    }
    std::shared_ptr<Sys::Object> keep;
    result.Same = read != nullptr && held != nullptr && read == ops.peek(held, keep);
    if (!result.Same) {
        if (kind == Reference::WorldObject)
            result.Value = std::move(object);
        else
            result.Value = std::move(asset);
    }
    return true;
}

namespace {

// The elements of a container, found by their stride where they lie side by side rather than
// asked for one at a time (each ask counts the container to check the index). Indices are the
// caller's to keep below the count (none for no container); nothing may resize the container
// meanwhile.
class ElementsOf {
public:
    ElementsOf(const Sys::ContainerInfo& c, const void* container) noexcept
        : _c(c), _container(const_cast<void*>(container)), _stride(c.ElementStride()),
          _first(_stride != 0 && container ? static_cast<std::uint8_t*>(const_cast<void*>(c.Elements(container)))
                                           : nullptr)
    {
    }
    void* operator[](std::size_t index) const
    {
        return _stride != 0 ? _first + index * _stride : _c.At(_container, index);
    }
    // The distance between neighbouring elements, 0 where they are asked for one by one.
    std::size_t Stride() const noexcept { return _stride; }

private:
    const Sys::ContainerInfo& _c;
    void* _container;
    std::size_t _stride;
    std::uint8_t* _first;
};

} // namespace

// Fills the elements [start, start + count), which the container already holds, new (made by its
// resize).
bool Deserializer::ReadElements(const Sys::ContainerInfo& c, const Sys::TypeInfo& element, void* container,
                                std::size_t start, std::int32_t count, TypeInfoCode code, bool useFullPrecision,
                                const void* prior, Reference known)
{
    const TypeInfoCode kind = KindOf(code);
    const std::size_t end = start + static_cast<std::size_t>(count);
    const ElementsOf elements(c, container);
    if (const ScalarReader read = ScalarReaderOf(kind)) {
        // Numbers of four bytes that lie side by side (most of an event's arrays hold ids) are the
        // data's bytes on a little-endian machine: copied in one run as far as the data has whole
        // ones, the values and the stop of a read of each.
        if constexpr (std::endian::native == std::endian::little) {
            if (elements.Stride() == sizeof(std::uint32_t) &&
                (read == &ReadScalarAs<Sys::ValueKinds::UInt32> || read == &ReadScalarAs<Sys::ValueKinds::Int32>)) {
                static_assert(sizeof(Sys::ValueKinds::UInt32::Type) == 4 && sizeof(Sys::ValueKinds::Int32::Type) == 4);
                const std::size_t wanted = end - start;
                const std::size_t whole = std::min(wanted, static_cast<std::size_t>(Remaining()) / 4);
                if (whole != 0)
                    std::memcpy(elements[start], _buffer.data() + _position, whole * 4);
                _position += static_cast<std::int32_t>(whole * 4);
                return whole == wanted;
            }
        }
        for (std::size_t i = start; i < end; ++i) {
            if (void* element = elements[i]) {
                if (!read(*this, element, useFullPrecision))
                    return false;
            } else {
                // Packed booleans have no address.
                bool flag;
                if (!Read(flag))
                    return false;
                c.Set(container, i, &flag);
            }
        }
        return true;
    }
    const bool nestedContainer = kind == TypeInfoCode::Object && c.Element().storage == Sys::FieldStorage::Value &&
                                 (EnumExtension::IsAnySet(code, TypeInfoCode::List) ||
                                  EnumExtension::IsAnySet(code, TypeInfoCode::Array));
    // References are told apart from other values once for the container, not per element.
    const Reference reference = known != Reference::Unknown ? known : ReferenceOf(code, c.Element(), element);
    // Records held by value are read into their elements, which are new (made by the parameterless
    // constructor, as ReadValueOf makes a record), rather than into a box copied over them.
    const bool records = kind == TypeInfoCode::Serializable && c.Element().storage == Sys::FieldStorage::Value &&
                         element.IsValueType();
    const FieldsInfo* recordFields = nullptr;
    if (reference == Reference::WorldObject)
        return ReadObjectElements(c, element, container, start, count);
    const std::size_t priorEnd =
        reference != Reference::None && prior ? start + static_cast<std::size_t>(c.Count(prior)) : start;
    const ElementsOf priorElements(c, prior);
    // Records held by reference, as ReadValueOf reads one into a box that is then stored: each a new
    // instance of the element's class, read where it lies and stored as the owner it was made
    // with. Each is read one level deeper than the container, the same level for all of them.
    if (kind == TypeInfoCode::Serializable && c.Element().storage == Sys::FieldStorage::Shared && element.IsClass() &&
        element.CanCreate()) {
        if (start == end)
            return true;
        const Nesting nesting(*this);
        if (nesting.TooDeep())
            return false;
        for (std::size_t i = start; i < end; ++i) {
            bool present;
            if (!ReadPresence(present))
                return false;
            if (!present) {
                if (!StoreElement(c, container, i, Sys::Box()))
                    return false;
                continue;
            }
            if (!recordFields && !(recordFields = _fieldsFunc ? _fieldsFunc(element) : nullptr))
                return false;
            std::shared_ptr<Sys::Object> made = element.CreateObject();
            if (!ReadWhole<false>(*recordFields, element.FromObject(made.get()), nullptr, nullptr) ||
                !Detail::StoreObject(c.Element(), elements[i], std::move(made), element))
                return false;
        }
        return true;
    }
    // An asset read one level deeper than the container, as ReadReference reads it.
    const bool skipHeld = reference == Reference::Asset && _resourcesFunc && _depth < MaxNestingDepth;
    for (std::size_t i = start; i < end; ++i) {
        if (reference != Reference::None) {
            void* held = i < priorEnd ? priorElements[i - start] : nullptr;
            if (skipHeld && held && SkipHeldAsset(*this, c.Element(), held)) {
                c.SetBelowCount(container, i, held);
                continue;
            }
            ReadReferenceResult read;
            if (!ReadReference(reference, element, c.Element(), held, read))
                return false;
            if (read.Same)
                c.SetBelowCount(container, i, held);
            else if (!Detail::StoreObject(c.Element(), elements[i], std::move(read.Value), element))
                return false;
            continue;
        }
        if (nestedContainer) {
            // Lists and arrays inside containers are filled in place.
            const Nesting nesting(*this);
            if (nesting.TooDeep())
                return false;
            void* slot = c.At(container, i);
            const bool read = EnumExtension::IsAnySet(code, TypeInfoCode::List) ? ReadList(slot, element, useFullPrecision)
                                                                                : ReadArray(slot, element, useFullPrecision);
            if (!read)
                return false;
            continue;
        }
        if (records) {
            const Nesting nesting(*this);
            if (nesting.TooDeep())
                return false;
            std::uint8_t presence = 1;
            if (_supportDefaultReferenceValues && !Read(presence))
                return false;
            if (presence == 0) {
                if (!StoreElement(c, container, i, Sys::Box()))
                    return false;
                continue;
            }
            if (!recordFields && !(recordFields = _fieldsFunc ? _fieldsFunc(element) : nullptr))
                return false;
            if (!ReadNew(*recordFields, elements[i]))
                return false;
            continue;
        }
        Sys::Box value;
        if (!ReadBoxed(code, value, &element, useFullPrecision) || !StoreElement(c, container, i, value))
            return false;
    }
    return true;
}

// ReadReference's read of an object, in line. Each is read one level deeper than the container,
// the same level for all of them, so the depth is checked once. An element that is the object the
// prior holds there is stored as any other: the resolver's owner is taken over, where a copy of
// the prior's would be counted up and the resolver's let go of. Each is stored with the cast of
// the element before kept for the next: the cast is the same for every object of one C++ class.
[[gnu::always_inline]] inline bool Deserializer::ReadObjectElements(const Sys::ContainerInfo& c,
                                                                    const Sys::TypeInfo& element, void* container,
                                                                    std::size_t start, std::int32_t count)
{
    if (count == 0)
        return true;
    const Nesting nesting(*this);
    if (nesting.TooDeep())
        return false;
    const Sys::StorageOps& ops = c.Element();
    Detail::KeptCast kept;
    const auto readInto = [&](void* storage) __attribute__((always_inline)) {
        std::shared_ptr<Sys::Object> object;
        return ReadWorldObjectNamed(object, NamedByElement{element}) &&
               Detail::StoreObject(ops, storage, std::move(object), element, &kept);
    };
    const std::size_t end = start + static_cast<std::size_t>(count);
    // Elements that lie side by side are walked by their stride, the others asked for one by one.
    if (const std::size_t stride = c.ElementStride(); stride != 0) {
        auto* at = static_cast<std::uint8_t*>(const_cast<void*>(c.Elements(container))) + start * stride;
        for (std::size_t i = start; i < end; ++i, at += stride) {
            if (!readInto(at))
                return false;
        }
        return true;
    }
    for (std::size_t i = start; i < end; ++i) {
        if (!readInto(c.At(container, i)))
            return false;
    }
    return true;
}

bool Deserializer::ReadList(void* list, const Sys::TypeInfo& listType, bool useFullPrecision)
{
    return ReadListInternal(list, listType, useFullPrecision, ListStart::Clear);
}

bool Deserializer::ReadList(void* list, const Sys::TypeInfo& listType, bool useFullPrecision, const void* prior)
{
    return ReadListInternal(list, listType, useFullPrecision, ListStart::Clear, prior);
}

bool Deserializer::ReadListAppend(void* list, const Sys::TypeInfo& listType, bool useFullPrecision)
{
    return ReadListInternal(list, listType, useFullPrecision, ListStart::Append);
}

// The element descriptor at the reader's position for a list or array of `type`: taken from the
// type's slot when the bytes are those read last for it (they passed `check` then), else read,
// checked and remembered. False when the bytes end first; `check` throws for an element type
// the container cannot hold. In line in both reads, which every record and event makes.
template <class Check>
[[gnu::always_inline]] inline bool Deserializer::ReadElementDescriptor(const Sys::TypeInfo& type,
                                                                       const Sys::ContainerInfo& c, TypeInfoCode& code,
                                                                       Reference& reference,
                                                                       const Sys::TypeInfo*& element, Check&& check)
{
    const auto home = static_cast<std::size_t>(Sys::MixAddress(&type) >> (64 - ListSlotBits));
    ListSlot* found = &_listSlots[home];
    bool kept = found->List == &type;
    if (!kept && _listSlots[home ^ 1].List == &type) {
        found = &_listSlots[home ^ 1];
        kept = true;
    }
    if (kept && SameListDescriptor(_buffer.data() + _position, Remaining(), found->Word, found->Mask, found->Size)) {
        const ListSlot& slot = *found;
        _position += slot.Size;
        code = slot.Code;
        reference = slot.Kind;
        element = slot.Element;
        return true;
    }
    const std::int32_t descriptor = _position;
    const Sys::TypeInfo* named;
    if (!ReadType(code, named))
        return false;
    check(code, named);
    element = &c.ElementType();
    // A type not kept yet takes its home, or the home's neighbour while another type holds the
    // home: two types whose addresses meet in one place both stay.
    if (!kept && found->List != nullptr && _listSlots[home ^ 1].List == nullptr)
        found = &_listSlots[home ^ 1];
    ListSlot& slot = *found;
    if (const auto size = static_cast<std::size_t>(_position - descriptor); size <= sizeof(slot.Word)) {
        slot.List = &type;
        slot.Size = static_cast<std::uint8_t>(size);
        slot.Word = 0;
        std::memcpy(&slot.Word, _buffer.data() + descriptor, size);
        slot.Mask = size == sizeof(slot.Word) ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
        slot.Code = code;
        slot.Kind = code == TypeInfoCode::Empty ? Reference::Unknown : ReferenceOf(code, c.Element(), *element);
        slot.Element = element;
        reference = slot.Kind;
    }
    return true;
}

[[gnu::always_inline]] inline bool Deserializer::ReadListDescriptor(const Sys::TypeInfo& listType,
                                                                    const Sys::ContainerInfo& c, TypeInfoCode& code,
                                                                    Reference& reference,
                                                                    const Sys::TypeInfo*& element)
{
    return ReadElementDescriptor(listType, c, code, reference, element,
                                 [&](TypeInfoCode read, const Sys::TypeInfo* named) {
        if (read != TypeInfoCode::Empty && named != &c.ElementType())
            SerializationUtils::ThrowUnfit(named, listType);
    });
}

// Counts are bounded by the bytes left, so a damaged count cannot make a huge allocation.
bool Deserializer::ReadListInternal(void* list, const Sys::TypeInfo& listType, bool useFullPrecision, ListStart from,
                                    const void* prior)
{
    const Sys::ContainerInfo* c = ContainerOf(listType, Sys::ContainerKind::List);
    if (!c)
        return false;
    std::int32_t count;
    if (!Read(count))
        return false;
    if (count < 0)
        return true;
    TypeInfoCode code;
    Reference reference = Reference::Unknown;
    const Sys::TypeInfo* element;
    if (!ReadListDescriptor(listType, *c, code, reference, element))
        return false;
    if (from == ListStart::Clear)
        c->Clear(list);
    if (count == 0)
        return true;
    if (count > Remaining())
        return false;
    // A list not appended to holds nothing here.
    const auto start = from == ListStart::Append ? static_cast<std::size_t>(c->Count(list)) : std::size_t{0};
    c->Resize(list, start + static_cast<std::size_t>(count));
    if (code == TypeInfoCode::Empty)
        return true;
    if (reference == Reference::WorldObject)
        return ReadObjectElements(*c, *element, list, start, count);
    return ReadElements(*c, *element, list, start, count, code, useFullPrecision, prior, reference);
}

Deserializer::EReadOrLeave Deserializer::ReadListOrLeave(void* list, const Sys::TypeInfo& listType, bool useFullPrecision,
                                                      const void* prior)
{
    const Sys::ContainerInfo* c = ContainerOf(listType, Sys::ContainerKind::List);
    const std::int32_t start = _position;
    std::int32_t count;
    // Everything but a list of the prior's own goes the general way, from the start: its count,
    // its descriptor (remembered as the general read remembers it) and its checks come again.
    if (c && Read(count) && count >= 0 && count == c->Count(prior)) {
        TypeInfoCode code;
        Reference reference = Reference::Unknown;
        const Sys::TypeInfo* element;
        if (!ReadListDescriptor(listType, *c, code, reference, element))
            return EReadOrLeave::Failed;
        // An asset is read one level deeper than the list, and only the prior's live assets are
        // told apart without the resolver; the elements' read would store each of them, and a
        // count that runs past the data fails that read.
        bool same = count == 0;
        if (!same && code != TypeInfoCode::Empty && reference == Reference::Asset && _resourcesFunc &&
            _depth < MaxNestingDepth && count <= Remaining()) {
            std::int32_t i = 0;
            const Sys::StorageOps& ops = c->Element();
            if (const std::size_t stride = c->ElementStride(); stride != 0) {
                // Side by side: walked by address, the first found where the list keeps it.
                const void* first;
                if (c->ElementsInFirstWord())
                    std::memcpy(&first, prior, sizeof(first));
                else
                    first = c->Elements(prior);
                for (const auto* at = static_cast<const std::uint8_t*>(first);
                     i < count && SkipHeldAsset(*this, ops, at); at += stride)
                    ++i;
            } else {
                const ElementsOf held(*c, prior);
                while (i < count && SkipHeldAsset(*this, ops, held[static_cast<std::size_t>(i)]))
                    ++i;
            }
            same = i == count;
        }
        if (same) {
            // The list is empty, as the record read into holds its containers.
            return EReadOrLeave::Left;
        }
    }
    _position = start;
    return ReadListInternal(list, listType, useFullPrecision, ListStart::Empty, prior) ? EReadOrLeave::Read
                                                                                         : EReadOrLeave::Failed;
}

bool Deserializer::ReadArray(void* array, const Sys::TypeInfo& arrayType, bool useFullPrecision)
{
    return ReadArrayInto(array, arrayType, useFullPrecision, false);
}

bool Deserializer::ReadArrayInto(void* array, const Sys::TypeInfo& arrayType, bool useFullPrecision, bool empty)
{
    const Sys::ContainerInfo* c = ContainerOf(arrayType, Sys::ContainerKind::Array);
    if (!c)
        return false;
    std::int32_t count;
    if (!Read(count))
        return false;
    if (count < 0)
        return true;
    TypeInfoCode code;
    Reference reference = Reference::Unknown;
    const Sys::TypeInfo* element;
    if (!ReadElementDescriptor(arrayType, *c, code, reference, element,
                               [&](TypeInfoCode read, const Sys::TypeInfo* named) {
            if (named != &c->ElementType())
                SerializationUtils::ThrowUnfit(named, arrayType);
            if (read == (TypeInfoCode::Object | TypeInfoCode::SingleInstance) && !Detail::IsWorldObjectType(*named) &&
                Detail::ProtectedKindOf(*named) == Detail::ProtectedKind::None)
                throw Sys::NotImplementedException("Arrays of this element type are not supported (type=" +
                                                  named->FullName() + ")");
        }))
        return false;
    if (count > Remaining())
        return false;
    // An array cannot shrink in place: clearing makes it the empty one, which an empty array is.
    if (!empty)
        c->Clear(array);
    // The empty array is the one the data names: no resize to no elements and no read of them.
    if (count == 0)
        return true;
    c->Resize(array, static_cast<std::size_t>(count));
    if (reference == Reference::WorldObject)
        return ReadObjectElements(*c, *element, array, 0, count);
    return ReadElements(*c, *element, array, 0, count, code, useFullPrecision, nullptr, reference);
}

// A null text reads as the empty one.
[[gnu::always_inline]] inline bool Deserializer::SameText(const void* held)
{
    const std::string& text = *static_cast<const std::string*>(held);
    std::uint16_t length;
    if (!ReadLittleEndian(length))
        return false;
    if (length == 0xFFFF)
        return text.empty();
    if (length != text.size() || Remaining() < length ||
        std::memcmp(_buffer.data() + _position, text.data(), length) != 0)
        return false;
    _position += length;
    return true;
}

bool Deserializer::ReadDictionary(void* dictionary, const Sys::TypeInfo& dictionaryType, bool useFullPrecision)
{
    return ReadDictionary(dictionary, dictionaryType, useFullPrecision, nullptr);
}

bool Deserializer::ReadDictionaryFrom(std::size_t home, void* dictionary, const Sys::TypeInfo& dictionaryType,
                                      bool useFullPrecision, const void* prior)
{
    return ReadDictionaryIn(home, dictionary, dictionaryType, useFullPrecision, prior, nullptr);
}

Deserializer::EReadOrLeave Deserializer::ReadDictionaryOrLeave(std::size_t home, void* dictionary,
                                                                  const Sys::TypeInfo& dictionaryType,
                                                                  bool useFullPrecision, const void* prior)
{
    bool left = false;
    if (!ReadDictionaryIn(home, dictionary, dictionaryType, useFullPrecision, prior, &left))
        return EReadOrLeave::Failed;
    return left ? EReadOrLeave::Left : EReadOrLeave::Read;
}

[[gnu::always_inline]] inline bool Deserializer::ReadDictionaryIn(std::size_t home, void* dictionary,
                                                                  const Sys::TypeInfo& dictionaryType,
                                                                  bool useFullPrecision, const void* prior,
                                                                  bool* left)
{
    const Sys::ContainerInfo* c = ContainerOf(dictionaryType, Sys::ContainerKind::Dictionary);
    if (!c)
        return false;
    std::int32_t count;
    if (!Read(count))
        return false;
    if (count < 0)
        return true;
    TypeInfoCode keyCode, valueCode;
    // Descriptors that repeat the pair's last ones name the types checked then, the dictionary's
    // own, asked for only by the reads that need them: empty dictionaries, those of scalars and
    // those of the prior's keys do not.
    const Sys::TypeInfo* keyType = nullptr;
    const Sys::TypeInfo* valueType = nullptr;
    ScratchPair* scratch = ScratchOf(dictionaryType, home);
    const std::int32_t descriptors = _position;
    if (scratch && scratch->DescriptorSize != 0 && !scratch->Lent &&
        scratch->StartsWithDescriptors(_buffer.data() + _position, Remaining())) {
        _position += scratch->DescriptorSize;
        keyCode = scratch->KeyCode;
        valueCode = scratch->ValueCode;
    } else {
        scratch = nullptr;
        if (!ReadType(keyCode, keyType) || !ReadType(valueCode, valueType))
            return false;
        if (keyType != &c->KeyType())
            SerializationUtils::ThrowUnfit(keyType, dictionaryType);
        if (valueType != &c->ValueType())
            SerializationUtils::ThrowUnfit(valueType, dictionaryType);
    }
    if (count > Remaining())
        return false;
    // One read to be left in place is of a dictionary that was just cleared (see the header).
    if (!left)
        c->Clear(dictionary);
    if (count == 0) {
        // An empty dictionary's descriptors are remembered as well: a field may stay empty for a
        // whole world, and its descriptors would be looked up and checked on every read.
        if (!scratch) {
            if (ScratchPair* pair = LendScratch(dictionaryType, home, {keyCode, valueCode}, keyType, valueType)) {
                RememberDescriptors(*pair, descriptors);
                pair->Lent = false;
            }
        }
        // An empty prior with vacated slots would place later entries where a new one does not.
        const void* held[2];
        if (left && prior && c->CompactEntries(prior, held) && held[0] == nullptr)
            *left = true;
        return true;
    }
    // Keys and values of a scalar kind are read into one box each, lent for the dictionary (the
    // entry copies them); the others into a box of their own.
    std::unique_ptr<ScratchPair> own;
    if (scratch) {
        scratch->Lent = true;
    } else if ((scratch = LendScratch(dictionaryType, home, {keyCode, valueCode}, keyType, valueType))) {
        RememberDescriptors(*scratch, descriptors);
    } else {
        own = std::make_unique<ScratchPair>();
        own->Key = ScratchFor(keyCode, keyType);
        own->Value = ScratchFor(valueCode, valueType);
        scratch = own.get();
    }
    // Given back however the read ends.
    const struct GiveBack {
        ScratchPair& pair;
        ~GiveBack() { pair.Lent = false; }
    } giveBack{*scratch};
    Sys::Box* const keyScratch = scratch->Key ? &scratch->Key : nullptr;
    Sys::Box* const valueScratch = scratch->Value ? &scratch->Value : nullptr;
    if (keyScratch && valueScratch && c->Key().storage == Sys::FieldStorage::Value &&
        c->Value().storage == Sys::FieldStorage::Value) {
        // Both scratch values are of exactly the entry's types, in their storage form: the entry
        // is made from them directly.
        const ScalarReader readKey = ScalarReaderOf(keyCode);
        const ScalarReader readValue = ScalarReaderOf(valueCode);
        void* key = keyScratch->Data();
        void* value = valueScratch->Data();
        // Entries that read as the prior's, all of them in its order, would make the prior again
        // where it holds no vacated slot: it stays. Else the read starts over (one that fails
        // there fails again).
        const std::size_t keySize = left ? ScalarSizeOf(keyCode) : 0;
        const std::size_t valueSize = ScalarSizeOf(valueCode);
        // A text key (counts by name) is compared with the prior's where it lies, not copied out:
        // the same text, or the empty one for a null text, is the key the read would make.
        const bool textKeys = left && KindOf(keyCode) == TypeInfoCode::String;
        const auto sameKey = [&](const std::uint8_t* held) __attribute__((always_inline)) {
            return textKeys ? SameText(held)
                            : readKey(*this, key, useFullPrecision) && SameScalar(key, held, keySize);
        };
        const void* entries[2];
        if ((keySize != 0 || textKeys) && valueSize != 0 && prior && dictionary != prior &&
            c->CompactEntries(prior, entries) && c->Count(prior) == count) {
            const std::int32_t start = _position;
            const std::size_t stride = c->CopiedStride();
            const auto* heldKey = static_cast<const std::uint8_t*>(entries[0]);
            const auto* heldValue = static_cast<const std::uint8_t*>(entries[1]);
            std::int32_t same = 0;
            for (; same < count && sameKey(heldKey) && readValue(*this, value, useFullPrecision) &&
                   SameScalar(value, heldValue, valueSize);
                 ++same, heldKey += stride, heldValue += stride) {
            }
            if (same == count) {
                *left = true;
                return true;
            }
            // The prior's keys with other values: the values go into the prior's entries.
            if (_priorWrites && WritesInPlace(valueSize)) {
                _position = start;
                const std::size_t logged = _priorWrites->size();
                heldKey = static_cast<const std::uint8_t*>(entries[0]);
                auto* heldAt = const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(entries[1]));
                std::int32_t at = 0;
                for (; at < count && sameKey(heldKey) && readValue(*this, value, useFullPrecision);
                     ++at, heldKey += stride, heldAt += stride)
                    WriteIntoPrior(*_priorWrites, heldAt, value, valueSize);
                if (at == count) {
                    *left = true;
                    return true;
                }
                PutBack(*_priorWrites, logged);
            }
            _position = start;
        }
        for (std::int32_t i = 0; i < count; ++i) {
            if (!readKey(*this, key, useFullPrecision) || !readValue(*this, value, useFullPrecision) ||
                !c->TryAdd(dictionary, key, value))
                return false;
        }
        return true;
    }
    // Keys of objects or assets against a prior: a key that is the prior's key at the same index
    // is that key, with the value read as a scalar, and the entry is made from the two directly.
    Reference priorKeys = Reference::None;
    if (prior && valueScratch && c->Value().storage == Sys::FieldStorage::Value) {
        if (scratch->KeyReference == Reference::Unknown)
            scratch->KeyReference = ReferenceOf(keyCode, c->Key(), c->KeyType());
        priorKeys = scratch->KeyReference;
    }
    if (priorKeys != Reference::None) {
        const std::size_t base = _priorTop;
        const ScalarReader readScalar = ScalarReaderOf(valueCode);
        // Counts by key, the most common values, are read by a direct call, in line, rather than
        // through the reader chosen for the kind: the same function.
        const bool int32Values = readScalar == &ReadScalarAs<Sys::ValueKinds::Int32>;
        const auto readValue = [&](Deserializer& reader, void* to, bool fullPrecision) __attribute__((always_inline)) {
            return int32Values ? ReadScalarAs<Sys::ValueKinds::Int32>(reader, to, fullPrecision)
                               : readScalar(reader, to, fullPrecision);
        };
        void* value = valueScratch->Data();
        const bool skipHeld = priorKeys == Reference::Asset && _resourcesFunc && _depth < MaxNestingDepth;
        // Most reads (a record's counts by asset, read again at each of its updates) name the
        // prior's keys in its order, and maybe more after them: the prior is copied whole, slot for
        // slot as adding its entries one by one would lay them out, and the values are read into the
        // copies, each key checked against its copy. A key that is not the prior's at its index
        // empties the dictionary again, and the read starts over the general way.
        std::int32_t first = 0;
        if (skipHeld && dictionary != prior) {
            const std::int32_t priorCount = c->Count(prior);
            const std::int32_t start = _position;
            const std::size_t stride = c->CopiedStride();
            // A read that may leave the prior in place first compares the data's entries with the
            // prior's, where they lie: when the data holds the prior's and no more, the copy would
            // be the prior again, and the prior stays; otherwise the copy's first entries hold the
            // values read already, and the read goes on after them, from where the entry that
            // differs starts.
            std::int32_t same = 0;
            const std::size_t valueSize = left ? ScalarSizeOf(valueCode) : 0;
            const void* entries[2];
            if (valueSize != 0 && priorCount != 0 && priorCount <= count && c->CompactEntries(prior, entries)) {
                const auto* heldKey = static_cast<const std::uint8_t*>(entries[0]);
                const auto* heldValue = static_cast<const std::uint8_t*>(entries[1]);
                for (; same < priorCount; ++same, heldKey += stride, heldValue += stride) {
                    const std::int32_t at = _position;
                    if (!SkipHeldAsset(*this, c->Key(), heldKey))
                        break;
                    if (int32Values ? !SkipHeldNumber32(*this, heldValue)
                                    : !readValue(*this, value, useFullPrecision) ||
                                          !SameScalar(value, heldValue, valueSize)) {
                        _position = at;
                        break;
                    }
                }
                if (same == count) {
                    *left = true;
                    return true;
                }
                // The prior's keys with other values: the values from the first that differs go
                // into the prior's entries. Any other data starts over from that entry.
                if (_priorWrites && priorCount == count && WritesInPlace(valueSize)) {
                    const std::int32_t from = _position;
                    const std::size_t logged = _priorWrites->size();
                    heldKey = static_cast<const std::uint8_t*>(entries[0]) + stride * static_cast<std::size_t>(same);
                    auto* heldAt = const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(entries[1])) +
                                   stride * static_cast<std::size_t>(same);
                    std::int32_t at = same;
                    for (; at < count && SkipHeldAsset(*this, c->Key(), heldKey) &&
                           readValue(*this, value, useFullPrecision);
                         ++at, heldKey += stride, heldAt += stride)
                        WriteIntoPrior(*_priorWrites, heldAt, value, valueSize);
                    if (at == count) {
                        *left = true;
                        return true;
                    }
                    PutBack(*_priorWrites, logged);
                    _position = from;
                }
            }
            void* copied[2];
            if (priorCount != 0 && priorCount <= count && c->CopyCompact(dictionary, prior, copied)) {
                const auto* key = static_cast<const std::uint8_t*>(copied[0]) + stride * static_cast<std::size_t>(same);
                auto* to = static_cast<std::uint8_t*>(copied[1]) + stride * static_cast<std::size_t>(same);
                std::int32_t at = same;
                for (; at < priorCount && SkipHeldAsset(*this, c->Key(), key); ++at, key += stride, to += stride) {
                    if (!readValue(*this, to, useFullPrecision))
                        return false;
                }
                if (at == priorCount) {
                    first = priorCount;
                } else {
                    c->Clear(dictionary);
                    _position = start;
                }
            } else {
                _position = start;
            }
        }
        // The keys past the copied ones are none of the prior's.
        const std::size_t held = first != 0 ? 0 : HoldPriorEntries(*c, prior);
        // While every key added is the prior's key at its own index, the prior's next key cannot
        // be among them: the prior's keys are distinct.
        bool priorsOnly = true;
        const auto addHeld = [&](const void* heldKey) __attribute__((always_inline)) {
            return priorsOnly ? c->AddAbsent(dictionary, heldKey, value) : c->TryAdd(dictionary, heldKey, value);
        };
        bool read = true;
        for (std::int32_t i = first; read && i < count; ++i) {
            const auto index = static_cast<std::size_t>(i);
            const void* heldKey = index < held ? _priorKeys[base + 2 * index] : nullptr;
            if (skipHeld && heldKey && SkipHeldAsset(*this, c->Key(), heldKey)) {
                read = readValue(*this, value, useFullPrecision) && addHeld(heldKey);
                continue;
            }
            ReadReferenceResult keyRead;
            read = ReadReference(priorKeys, c->KeyType(), c->Key(), heldKey, keyRead) &&
                   readValue(*this, value, useFullPrecision);
            if (!read)
                break;
            if (keyRead.Same) {
                read = addHeld(_priorKeys[base + 2 * index]);
                continue;
            }
            const Sys::Box key = Sys::Box::OfObject(std::move(keyRead.Value));
            if (!key) {
                Core::Log::Error("Skipped dict item (path=" + dictionaryType.Name() + ")");
                continue;
            }
            priorsOnly = false;
            read = Fits(c->Key(), key) && c->TryAddValues(dictionary, key, *valueScratch);
        }
        _priorTop = base;
        return read;
    }
    if (!keyType) {
        keyType = &c->KeyType();
        valueType = &c->ValueType();
    }
    // Keys that are records held by reference (entry records, keys by identity) against a prior:
    // each is read into a scratch record as the general way reads it into a new one, one level
    // deeper; one whose fields are those of the prior's key at the same index is that key, any
    // other is the scratch record itself, and the next key gets a new one.
    if (prior && valueScratch && c->Value().storage == Sys::FieldStorage::Value &&
        keyCode == TypeInfoCode::Serializable && c->Key().storage == Sys::FieldStorage::Shared &&
        keyType->CanCreate()) {
        if (!scratch->KeyRecordChecked) {
            if (!scratch->KeyRecord)
                scratch->KeyRecord = std::make_unique<RecordKeyLayout>();
            scratch->KeyRecord->Spare = keyType->Create();
            scratch->KeyRecordsCompared = LearnRecordKeys(*c, *keyType, scratch->KeyRecord->Spare, *scratch->KeyRecord);
            scratch->KeyRecordChecked = true;
        }
        if (scratch->KeyRecordsCompared) {
            // The spare is a record no dictionary took: every field of it is read, or put back from
            // the prior's key, before a key is kept, as for a record reused within a read.
            Sys::Box& record = scratch->KeyRecord->Spare;
            if (!record)
                record = keyType->Create();
            // Entries that read as the prior's, all of them in its order, would make the prior
            // again where it holds no vacated slot: it stays. Else the read starts over (one that
            // fails there fails again), into a record whose every field it reads or puts back.
            const std::size_t valueSize = left ? ScalarSizeOf(valueCode) : 0;
            const void* entries[2];
            if (valueSize != 0 && dictionary != prior && c->CompactEntries(prior, entries) &&
                c->Count(prior) == count) {
                const RecordKeyLayout& layout = *scratch->KeyRecord;
                const auto fields = layout.Info->Fields();
                const std::size_t stride = c->CopiedStride();
                const auto* heldKey = static_cast<const std::uint8_t*>(entries[0]);
                const auto* heldValue = static_cast<const std::uint8_t*>(entries[1]);
                auto* const read = reinterpret_cast<std::uint8_t*>(record.Data()) - layout.InstanceOffset;
                void* const value = valueScratch->Data();
                const auto sameEntry = [&]() __attribute__((always_inline)) {
                    const Nesting nesting(*this);
                    bool present = true;
                    if (nesting.TooDeep() || !ReadPresence(present) || !present)
                        return false;
                    std::shared_ptr<Sys::Object> keep;
                    const Sys::Object* heldRecord = c->Key().peek(heldKey, keep);
                    if (!heldRecord || typeid(*heldRecord) != *layout.Class)
                        return false;
                    const auto* from = reinterpret_cast<const std::uint8_t*>(heldRecord);
                    for (std::size_t f = 0; f < layout.Count; ++f) {
                        const RecordKeyField& field = layout.Fields[f];
                        // An asset other than the prior's is read only by the read that keeps it: a
                        // read here would log an unknown one a second time.
                        if (field.Size == 0) {
                            if (SkipHeldAsset(*this, *field.Ops, from + field.Offset))
                                continue;
                            return false;
                        }
                        const FieldMetaInfo& meta = fields[f];
                        Field = meta.Field;
                        if (!meta.Read(meta, read + field.OwnerOffset, *this))
                            return false;
                        const std::uint8_t* const got = read + field.Offset;
                        const std::uint8_t* const held = from + field.Offset;
                        if (field.Size <= 16 ? !Detail::SameShort(got, held, field.Size)
                                             : std::memcmp(got, held, field.Size) != 0)
                            return false;
                    }
                    return ReadScalarInto(valueCode, value, useFullPrecision) &&
                           SameScalar(value, heldValue, valueSize);
                };
                const std::int32_t start = _position;
                std::int32_t same = 0;
                for (; same < count && sameEntry(); ++same, heldKey += stride, heldValue += stride) {
                }
                if (same == count) {
                    *left = true;
                    return true;
                }
                _position = start;
            }
            return ReadRecordKeys({*c, dictionary, dictionaryType, *keyType, *scratch->KeyRecord, record, valueCode,
                                   *valueScratch, count, useFullPrecision, prior});
        }
    }
    // An asset key is its GUID alone, read one level deeper than the dictionary, as a general
    // value would be; that depth is the same for every key, so it is checked once.
    const TypeInfoCode keyKind = KindOf(keyCode);
    const bool assetKeys = keyKind == TypeInfoCode::Resource || keyKind == TypeInfoCode::ResourceSuccessor;
    bool keysTooDeep = false;
    if (assetKeys) {
        const Nesting nesting(*this);
        keysTooDeep = nesting.TooDeep();
    }
    const auto readPart = [&](TypeInfoCode code, const Sys::TypeInfo* type, Sys::Box* scratch,
                              Sys::Box& own) -> const Sys::Box* {
        if (scratch)
            return ReadScalarInto(code, scratch->Data(), useFullPrecision) ? scratch : nullptr;
        return ReadBoxed(code, own, type, useFullPrecision) ? &own : nullptr;
    };
    // The asset key's box is made where it is kept.
    const auto readAsset = [&](bool& read) -> Sys::Box {
        std::shared_ptr<Resource> asset;
        read = !keysTooDeep && Read(asset, *keyType);
        return read ? Detail::BoxOf(asset) : Sys::Box();
    };
    // A key read into its scratch, of exactly the entry's key type, and a value that the entry
    // holds as a box, as it was read: the entry is copied from the two directly, without the
    // conversions from boxes into a key and value of the entry's own types.
    const bool directEntries = !assetKeys && keyScratch && c->Key().storage == Sys::FieldStorage::Value &&
                               c->Value().storage == Sys::FieldStorage::Boxed;
    // Untyped values by name (script variables) against the prior, out of line.
    if (left && prior && directEntries && valueCode == TypeInfoCode::Object && KindOf(keyCode) == TypeInfoCode::String &&
        dictionary != prior && ReadValuesIntoPrior(*c, prior, count, useFullPrecision)) {
        *left = true;
        return true;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        bool keyRead = true;
        Sys::Box ownKey = assetKeys ? readAsset(keyRead) : Sys::Box();
        Sys::Box ownValue;
        const Sys::Box* key = assetKeys ? &ownKey : readPart(keyCode, keyType, keyScratch, ownKey);
        if (!keyRead || !key)
            return false;
        const Sys::Box* value = readPart(valueCode, valueType, valueScratch, ownValue);
        if (!value)
            return false;
        if (!*key) {
            Core::Log::Error("Skipped dict item (path=" + dictionaryType.Name() + ")");
            continue;
        }
        // A repeated key is damaged data. The scratch value is of exactly the entry's value type.
        if (!Fits(c->Key(), *key) || (value != valueScratch && !Fits(c->Value(), *value)))
            return false;
        if (directEntries ? !c->TryAdd(dictionary, keyScratch->Data(), value)
                          : !c->TryAddValues(dictionary, *key, *value))
            return false;
    }
    return true;
}

// Each value is its descriptor and then its scalar, two levels deeper than the dictionary, as the
// general read finds it; a number or a text whose type is not the entry's, and any other value,
// leave the read to the general way, with what was written put back.
bool Deserializer::ReadValuesIntoPrior(const Sys::ContainerInfo& c, const void* prior, std::int32_t count,
                                       bool useFullPrecision)
{
    const void* entries[2];
    if (!_priorWrites || !_priorTexts || _depth + 2 > MaxNestingDepth || !c.CompactEntries(prior, entries) ||
        c.Count(prior) != count)
        return false;
    const std::int32_t start = _position;
    const std::size_t logged = _priorWrites->size();
    const std::size_t textsLogged = _priorTexts->size();
    const std::size_t stride = c.CopiedStride();
    const auto* heldKey = static_cast<const std::uint8_t*>(entries[0]);
    const auto* heldValue = static_cast<const std::uint8_t*>(entries[1]);
    const auto intoHeld = [&](const Sys::Box& held) {
        if (Remaining() < 1 || held.IsReference())
            return false;
        const std::uint8_t byte = _buffer[static_cast<std::size_t>(_position)];
        const auto kind = static_cast<TypeInfoCode>(byte);
        if (KindOf(kind) != kind || !IsScalarKind(kind) || _codeTypes[byte] == nullptr || _codeTypes[byte] != held.Type())
            return false;
        ++_position;
        void* const data = const_cast<Sys::Box&>(held).Data();
        if (kind == TypeInfoCode::String) {
            const std::int32_t at = _position;
            if (SameText(data))
                return true;
            _position = at;
            PriorText& text = _priorTexts->emplace_back();
            text.Address = static_cast<std::string*>(data);
            text.Former.swap(*text.Address);
            return Read(*text.Address);
        }
        const std::size_t size = ScalarSizeOf(kind);
        std::uint64_t number = 0;
        if (!WritesInPlace(size) || !ScalarReaderOf(kind)(*this, &number, useFullPrecision))
            return false;
        WriteIntoPrior(*_priorWrites, data, &number, size);
        return true;
    };
    std::int32_t at = 0;
    for (; at < count && SameText(heldKey) && intoHeld(*reinterpret_cast<const Sys::Box*>(heldValue));
         ++at, heldKey += stride, heldValue += stride) {
    }
    if (at == count)
        return true;
    PutBack(*_priorTexts, textsLogged);
    PutBack(*_priorWrites, logged);
    _position = start;
    return false;
}

void Deserializer::PutBack(std::vector<PriorText>& log, std::size_t kept) noexcept
{
    for (std::size_t i = log.size(); i > kept; --i) {
        PriorText& text = log[i - 1];
        text.Address->swap(text.Former);
    }
    log.resize(kept);
}

void Deserializer::PutBack(std::vector<PriorWrite>& log, std::size_t kept) noexcept
{
    for (std::size_t i = log.size(); i > kept; --i) {
        const PriorWrite& write = log[i - 1];
        CopyNumber(write.Address, &write.Former, write.Size);
    }
    log.resize(kept);
}

// The prior dictionary's entries, key then value address, pushed at _priorTop in one call rather
// than one per entry; the count of entries. The storage only grows, so that a read does not
// clear room it overwrites anyway. The keys are read by index, as nested reads may push their
// own and move the storage.
std::size_t Deserializer::HoldPriorEntries(const Sys::ContainerInfo& c, const void* prior)
{
    const auto held = static_cast<std::size_t>(c.Count(prior));
    const std::size_t base = _priorTop;
    _priorTop = base + 2 * held;
    if (_priorTop > _priorKeys.size())
        _priorKeys.resize(_priorTop);
    if (held != 0)
        c.EntryAddresses(prior, _priorKeys.data() + base);
    return held;
}

bool Deserializer::LearnRecordKeys(const Sys::ContainerInfo& c, const Sys::TypeInfo& keyType, Sys::Box& record,
                                   RecordKeyLayout& layout) const
{
    // As the general way: a record of a type without a table, or that the key's place does not
    // take, fails there.
    const FieldsInfo* info = _fieldsFunc ? _fieldsFunc(keyType) : nullptr;
    if (!info || !record.IsReference() || !Fits(c.Key(), record))
        return false;
    const auto fields = info->Fields();
    // A registered field the table leaves out would be state a reused key keeps.
    std::size_t registered = 0;
    for (const Sys::TypeInfo* level = &keyType; level; level = level->BaseType()) {
        for (const Sys::FieldInfo& field : level->Fields())
            registered += field.IsStatic() ? 0 : 1;
    }
    if (fields.size() > RecordKeyLayout::MaxFields || registered != fields.size())
        return false;
    void* instance = record.Data();
    const Sys::Object* object = keyType.ToObject(instance);
    if (!object)
        return false;
    const auto base = reinterpret_cast<std::uintptr_t>(object);
    layout.Count = 0;
    for (const FieldMetaInfo& field : fields) {
        const Sys::FieldInfo& f = *field.Field;
        RecordKeyField entry;
        if (field.TrivialSize != 0) {
            entry.Size = field.TrivialSize;
        } else {
            // A strong reference to an asset, read as the field kinds tell assets apart.
            const Sys::TypeInfo& type = f.FieldType();
            if (f.Storage() != Sys::FieldStorage::Shared || type.IsValueType() || type.IsInterface() ||
                &type == &Detail::ObjectType() || Detail::IsWorldObjectType(type) || !Detail::IsResourceType(type))
                return false;
            entry.Ops = &f.Ops();
        }
        void* owner = info->OwnerOf(instance, field);
        if (!owner)
            return false;
        entry.Offset = reinterpret_cast<std::uintptr_t>(f.Address(owner)) - base;
        entry.OwnerOffset = reinterpret_cast<std::uintptr_t>(owner) - base;
        layout.Fields[layout.Count++] = entry;
    }
    layout.Info = info;
    layout.Class = &typeid(*object);
    layout.InstanceOffset = reinterpret_cast<std::uintptr_t>(instance) - base;
    return true;
}

bool Deserializer::ReadRecordKeys(const RecordKeysRead& keys)
{
    const Sys::ContainerInfo& c = keys.Container;
    void* const dictionary = keys.Dictionary;
    const Sys::TypeInfo& dictionaryType = keys.DictionaryType;
    const Sys::TypeInfo& keyType = keys.KeyType;
    const RecordKeyLayout& layout = keys.Layout;
    Sys::Box& record = keys.Record;
    const TypeInfoCode valueCode = keys.ValueCode;
    Sys::Box& value = keys.Value;
    const std::int32_t count = keys.Count;
    const bool useFullPrecision = keys.UseFullPrecision;
    const void* const prior = keys.Prior;
    const std::size_t base = _priorTop;
    const std::size_t held = HoldPriorEntries(c, prior);
    // Taken back however the read ends.
    const struct TakeBack {
        std::size_t& top;
        std::size_t base;
        ~TakeBack() { top = base; }
    } takeBack{_priorTop, base};
    const auto fields = layout.Info->Fields();
    // While every key added is the prior's key at its own index, the prior's next key cannot be
    // among them: the prior's keys are distinct.
    bool priorsOnly = true;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const void* heldKey = index < held ? _priorKeys[base + 2 * index] : nullptr;
        bool present = true;
        // The prior's key is the one read while every field read so far is its own.
        bool same = false;
        {
            const Nesting nesting(*this);
            if (nesting.TooDeep())
                return false;
            if (!ReadPresence(present))
                return false;
            if (present) {
                if (!record)
                    record = keyType.Create();
                auto* const read = reinterpret_cast<std::uint8_t*>(record.Data()) - layout.InstanceOffset;
                std::shared_ptr<Sys::Object> keep;
                const Sys::Object* heldRecord = heldKey ? c.Key().peek(heldKey, keep) : nullptr;
                if (heldRecord && typeid(*heldRecord) == *layout.Class) {
                    const auto* from = reinterpret_cast<const std::uint8_t*>(heldRecord);
                    same = true;
                    // Asset fields left to the prior's key, put into the record should it differ.
                    std::uint32_t skipped = 0;
                    for (std::size_t f = 0; f < layout.Count; ++f) {
                        const RecordKeyField& field = layout.Fields[f];
                        if (same && field.Size == 0 && SkipHeldAsset(*this, *field.Ops, from + field.Offset)) {
                            skipped |= 1u << f;
                            continue;
                        }
                        const FieldMetaInfo& meta = fields[f];
                        Field = meta.Field;
                        if (!meta.Read(meta, read + field.OwnerOffset, *this))
                            return false;
                        if (same) {
                            std::shared_ptr<Sys::Object> keepRead, keepHeld;
                            same = field.Size != 0
                                       ? std::memcmp(read + field.Offset, from + field.Offset, field.Size) == 0
                                       : field.Ops->peek(read + field.Offset, keepRead) ==
                                             field.Ops->peek(from + field.Offset, keepHeld);
                        }
                    }
                    if (!same) {
                        for (std::size_t f = 0; f < layout.Count; ++f) {
                            if ((skipped & (1u << f)) != 0)
                                layout.Fields[f].Ops->set(read + layout.Fields[f].Offset,
                                                          layout.Fields[f].Ops->get(from + layout.Fields[f].Offset));
                        }
                    }
                } else if (!ReadNew(*layout.Info, record.Data())) {
                    return false;
                }
            }
        }
        if (!ReadScalarInto(valueCode, value.Data(), useFullPrecision))
            return false;
        if (!present) {
            Core::Log::Error("Skipped dict item (path=" + dictionaryType.Name() + ")");
            continue;
        }
        if (same) {
            if (!(priorsOnly ? c.AddAbsent(dictionary, heldKey, value.Data())
                             : c.TryAdd(dictionary, heldKey, value.Data())))
                return false;
            continue;
        }
        priorsOnly = false;
        if (!c.TryAddValues(dictionary, record, value))
            return false;
        record = Sys::Box();
    }
    return true;
}

Sys::Box Deserializer::ScratchFor(TypeInfoCode code, const Sys::TypeInfo* type)
{
    // Exactly the values ReadValueOf reads as scalars of `type`: its own kind, or an enumeration
    // over it; anything else goes the general way and fails there.
    const TypeInfoCode kind = KindOf(code);
    if (!type || !IsScalarKind(kind))
        return {};
    const Sys::TypeInfo* scalar = SerializationUtils::FindTypeOfCode(kind);
    const bool fits = EnumExtension::IsAnySet(code, TypeInfoCode::SingleInstance)
                          ? type->IsEnum() && type->EnumUnderlyingType() == scalar
                          : type == scalar;
    return fits ? type->Create() : Sys::Box();
}

std::size_t Deserializer::ScratchHomeOf(const Sys::TypeInfo& dictionaryType) noexcept
{
    // Container type records lie a stride apart that one multiply folds onto a few of the top bits
    // (four of a record's dictionary types took turns in one slot of 64): the product's halves are
    // mixed once more.
    const std::uint64_t mix = Sys::MixAddress(&dictionaryType);
    return PlacedScratchHomes +
           static_cast<std::size_t>(((mix >> 32) ^ mix) * 0xC2B2AE3D27D4EB4Full >> (64 - AddressScratchBits));
}

Deserializer::ScratchPair* Deserializer::ScratchOf(const Sys::TypeInfo& dictionaryType, std::size_t home) noexcept
{
    for (std::size_t probe = 0; probe < ScratchSlots; ++probe) {
        ScratchPair& pair = _scratchPairs[(home + probe) % ScratchSlots];
        if (pair.Dictionary == &dictionaryType)
            return &pair;
        if (!pair.Dictionary)
            return nullptr;
    }
    return nullptr;
}

Deserializer::ScratchPair* Deserializer::LendScratch(const Sys::TypeInfo& dictionaryType, std::size_t home,
                                                    PairCodes codes, const Sys::TypeInfo* keyType,
                                                    const Sys::TypeInfo* valueType)
{
    const TypeInfoCode keyCode = codes.Key;
    const TypeInfoCode valueCode = codes.Value;
    ScratchPair* found = ScratchOf(dictionaryType, home);
    if (!found) {
        // The first free slot from its own, or (all taken) its own, which the type takes over.
        found = &_scratchPairs[home % ScratchSlots];
        for (std::size_t probe = 0; probe < ScratchSlots; ++probe) {
            ScratchPair& pair = _scratchPairs[(home + probe) % ScratchSlots];
            if (!pair.Dictionary) {
                found = &pair;
                break;
            }
        }
    }
    ScratchPair& pair = *found;
    if (pair.Lent)
        return nullptr;
    if (pair.Dictionary != &dictionaryType || pair.KeyCode != keyCode || pair.ValueCode != valueCode) {
        pair.Key = ScratchFor(keyCode, keyType);
        pair.Value = ScratchFor(valueCode, valueType);
        pair.Dictionary = &dictionaryType;
        pair.KeyCode = keyCode;
        pair.ValueCode = valueCode;
        pair.ValueSize = static_cast<std::uint8_t>(ScalarSizeOf(valueCode));
        pair.ValueReader = ScalarReaderOf(valueCode);
        pair.KeyRecordChecked = false;
        pair.KeyRecordsCompared = false;
        pair.KeyReference = Reference::Unknown;
    }
    pair.Lent = true;
    return &pair;
}

void Deserializer::RememberDescriptors(ScratchPair& pair, std::int32_t descriptors) noexcept
{
    const auto read = static_cast<std::size_t>(_position - descriptors);
    pair.DescriptorSize = read <= 10 ? static_cast<std::uint8_t>(read) : 0;
    if (pair.DescriptorSize == 0)
        return;
    std::uint8_t bytes[10] = {};
    std::memcpy(bytes, _buffer.data() + descriptors, read);
    std::memcpy(&pair.DescriptorHead, bytes, 8);
    std::memcpy(&pair.DescriptorTail, bytes + 8, 2);
}

bool Deserializer::ReadHashSet(void* set, const Sys::TypeInfo& setType, bool useFullPrecision)
{
    const Sys::ContainerInfo* c = ContainerOf(setType, Sys::ContainerKind::HashSet);
    if (!c)
        return false;
    std::int32_t count;
    if (!Read(count))
        return false;
    if (count < 0)
        return true;
    TypeInfoCode code;
    const Sys::TypeInfo* element;
    if (!ReadType(code, element))
        return false;
    if (element != &c->ElementType())
        SerializationUtils::ThrowUnfit(element, setType);
    if (!SerializationUtils::IsSetElementCarried(*element, SerializationUtils::Format::Binary))
        return false;
    if (count > Remaining())
        return false;
    c->Clear(set);
    Sys::Box item = element->Create();
    const ScalarReader read = ScalarReaderOf(code);
    for (std::int32_t i = 0; i < count; ++i) {
        if (read == nullptr || !read(*this, item.Data(), useFullPrecision))
            return false;
        c->Add(set, item.Data());
    }
    return true;
}

} // namespace Tidewell::Binary
