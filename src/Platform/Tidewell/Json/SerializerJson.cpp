/*
 * Builds a JSON document as UTF-8 text in one growing buffer, from fields, records, containers and
 * boxed values. A write puts the comma and, in named form, the key first, then the value, then
 * counts itself in the open container; a stack of these counts decides where commas go. Named
 * writes take their key from the current field, while brief writes have none and serve as array
 * elements. Records call back into this writer through their field table. Reset opens the root
 * object, and Finalize needs it to be the one container still open.
 */
#include "Platform/Tidewell/Json/SerializerJson.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "Platform/Logic/Resources/Resource.h"
#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/FieldsInfoBinaryExtensions.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Platform/Tidewell/Binary/SerializableByteSpan.h"
#include "Platform/Tidewell/Binary/SerializationUtils.h"
#include "Shared/Base/Sys/Core/Base64.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/NumberFormat.h"
#include "Shared/Base/Sys/Core/Utf.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell::Json {

using Binary::TypeInfoCode;
namespace KnownTypes = Binary::Detail;

namespace {

constexpr char kHex[] = "0123456789abcdef";

[[noreturn]] void ThrowUnsupportedCode(TypeInfoCode code)
{
    const std::string_view name = Binary::TypeInfoCodeName(code);
    throw Sys::NotSupportedException(name.empty() ? std::to_string(static_cast<std::int32_t>(code)) : std::string(name));
}

// Checks that the type is a container of the wanted kind before its storage is walked; a type with
// no container data fails the same way as one of another kind.
const Sys::ContainerInfo& ContainerOf(const Sys::TypeInfo& type, Sys::ContainerKind kind)
{
    const Sys::ContainerInfo* c = type.Container();
    if (!c || c->Kind() != kind)
        throw Sys::InvalidCastException("Unable to cast object of type '" + type.FullName() + "' to a container.");
    return *c;
}

// The scalar kind a value of `type` is written as (an enumeration as its underlying integer);
// Empty for types that are not scalars.
TypeInfoCode ScalarKindOf(const Sys::TypeInfo& type) noexcept
{
    TypeInfoCode code;
    std::uint32_t crc;
    Binary::SerializationUtils::GetElementType(&type, nullptr, code, crc);
    // Flags such as Array or List mark a code as something other than a plain scalar, so a flagged
    // code gives Empty unless the type is an enumeration. WriteBoxed compares the result with the
    // kind it was asked for.
    if (type.IsEnum() || Binary::FlagsOf(code) == TypeInfoCode::Empty)
        return Binary::KindOf(code);
    return TypeInfoCode::Empty;
}

} // namespace

// Counts how deep values nest inside values while a write runs.
class SerializerJson::Nesting {
public:
    explicit Nesting(SerializerJson& writer, const Sys::TypeInfo* type) : _writer(writer)
    {
        // A constructor that throws gets no destructor call, so the count is taken back by hand
        // here. Guards are made before the opening bracket is written, and they bound the
        // recursion of values that contain themselves.
        if (++_writer._depth > MaxNestingDepth) {
            --_writer._depth;
            throw Sys::InvalidOperationException("Values nest too deeply to be serialized (type=" +
                                                (type ? type->FullName() : std::string()) + ")");
        }
    }
    ~Nesting() { --_writer._depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    SerializerJson& _writer;
};

SerializerJson::SerializerJson(Binary::GetFieldsByTypeFunc getFieldsFunc, Binary::GetCrcByTypeFunc getCrcByTypeFunc,
                               bool usePrettyPrint)
    : _getFieldsFunc(std::move(getFieldsFunc)), _getCrcByTypeFunc(std::move(getCrcByTypeFunc)),
      _usePrettyPrint(usePrettyPrint)
{
    Reset();
}

// ---- text primitives ----

void SerializerJson::Reset()
{
    // Drops the text and the container stack, then opens the root again. The current field and the
    // reference filter are left as they are.
    _content.clear();
    _counts.clear();
    _extraBytes = 0;
    _nameOverride = nullptr;
    _depth = 0;
    StartObject();
}

std::int32_t SerializerJson::Position() const
{
    // The length in UTF-16 units, not bytes: _extraBytes holds how many more bytes than units were
    // written. The letter é takes 2 bytes and 1 unit, so it adds 1.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(_content.size()) - _extraBytes);
}

std::string_view SerializerJson::TakeName()
{
    // An override serves one write and is cleared when taken, so the next named write falls back
    // to the current field. WriteBoxed uses this to name a payload "v", which no field stands for.
    if (_nameOverride) {
        const std::string_view name = _nameOverride;
        _nameOverride = nullptr;
        return name;
    }
    if (!Field)
        throw Sys::InvalidOperationException("A named value is written without a current field");
    return Field->Name();
}

void SerializerJson::BeginBare()
{
    // No comma goes before the first item, because the count of the open container is still 0
    // then. With no container open, as for the root itself, nothing is written.
    if (!_counts.empty() && _counts.back() > 0)
        _content += ',';
}

void SerializerJson::BeginNamed(std::string_view name)
{
    BeginBare();
    _content += '"';
    AppendName(name);
    _content += "\":";
}

void SerializerJson::Begin(bool isBrief)
{
    if (isBrief)
        BeginBare();
    else
        BeginNamed(TakeName());
}

void SerializerJson::End() noexcept
{
    // Must follow the value, since the count drives the next comma. The root finds no container to
    // be counted in.
    if (!_counts.empty())
        ++_counts.back();
}

void SerializerJson::StartContainer(bool isBrief, char opener)
{
    Begin(isBrief);
    _content += opener;
    // The new container is counted in its parent as soon as it opens, before its own count is
    // pushed; after the push, End would count it inside itself. That is why EndContainer pops
    // without counting.
    End();
    _counts.push_back(0);
}

void SerializerJson::EndContainer(char closer)
{
    if (_counts.empty())
        throw Sys::InvalidOperationException("No open container to close");
    _content += closer;
    _counts.pop_back();
}

void SerializerJson::StartObject()
{
    BeginBare();
    _content += '{';
    End();
    _counts.push_back(0);
}

void SerializerJson::StartObject(std::string_view name)
{
    BeginNamed(name);
    _content += '{';
    End();
    _counts.push_back(0);
}

void SerializerJson::StartArray()
{
    BeginBare();
    _content += '[';
    End();
    _counts.push_back(0);
}

void SerializerJson::StartArray(std::string_view name)
{
    BeginNamed(name);
    _content += '[';
    End();
    _counts.push_back(0);
}

void SerializerJson::EndObject() { EndContainer('}'); }
void SerializerJson::EndArray() { EndContainer(']'); }

void SerializerJson::AppendField(std::string_view value, bool quote)
{
    BeginBare();
    // Without `quote` the value goes in as it is, so it must already be JSON text, such as 12 or
    // true.
    if (quote)
        AppendQuoted(value);
    else
        AppendName(value);
    End();
}

void SerializerJson::AppendField(std::string_view name, std::string_view value, bool quote)
{
    BeginNamed(name);
    if (quote)
        AppendQuoted(value);
    else
        AppendName(value);
    End();
}

// Keys and number texts are written as they are; only their UTF-16 length is tracked.
void SerializerJson::AppendName(std::string_view name)
{
    // Counts bytes beyond UTF-16 units. Continuation bytes add 1 and a four-byte lead takes 1
    // back: a four-byte character gives 3 - 1 = 2, and 4 bytes less 2 leaves its 2 units.
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) == 0x80)
            ++_extraBytes;
        else if (c >= 0xF0)
            --_extraBytes;
    }
    _content += name;
}

// A JSON string literal. Text that is not well-formed UTF-8 is written with U+FFFD in place of
// each bad sequence, so the document always decodes.
void SerializerJson::AppendQuoted(std::string_view text)
{
    _content += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '"': _content += "\\\""; break;
            case '\\': _content += "\\\\"; break;
            case '\b': _content += "\\b"; break;
            case '\f': _content += "\\f"; break;
            case '\n': _content += "\\n"; break;
            case '\r': _content += "\\r"; break;
            case '\t': _content += "\\t"; break;
            default:
                if (c < 0x20) {
                    _content += "\\u00";
                    _content += kHex[c >> 4];
                    _content += kHex[c & 15];
                } else {
                    _content += static_cast<char>(c);
                }
                break;
            }
            ++i;
            continue;
        }
        // Moves i past the sequence it decodes, which is what advances the loop for non-ASCII
        // text.
        const char32_t cp = Sys::DecodeUtf8(text, i);
        const std::size_t before = _content.size();
        Sys::AppendUtf8(_content, cp);
        // ASCII text and escapes are one byte per unit and need no correction. Other characters
        // add bytes minus units: 2 - 1 for é, 4 - 2 above U+FFFF, where UTF-16 needs a surrogate
        // pair.
        const auto bytes = static_cast<std::int64_t>(_content.size() - before);
        _extraBytes += bytes - (cp > 0xFFFF ? 2 : 1);
    }
    _content += '"';
}

void SerializerJson::AppendInt(std::int64_t value)
{
    // The longest int64, -9223372036854775808, takes 20 characters, so the buffer suffices and
    // to_chars cannot fail. The text has no terminating zero and is appended up to the returned
    // end pointer.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    _content.append(buffer, result.ptr);
}

void SerializerJson::AppendUInt(std::uint64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    _content.append(buffer, result.ptr);
}

// Non-finite values are strings, so that the document stays valid JSON.
void SerializerJson::AppendDouble(double value)
{
    if (std::isnan(value))
        _content += "\"NaN\"";
    else if (std::isinf(value))
        _content += value > 0 ? "\"+INF\"" : "\"-INF\"";
    else
        _content += Sys::ToString(value);
}

void SerializerJson::AppendFloat(float value)
{
    if (std::isnan(value))
        _content += "\"NaN\"";
    else if (std::isinf(value))
        _content += value > 0 ? "\"+INF\"" : "\"-INF\"";
    else
        _content += Sys::ToString(value);
}

void SerializerJson::AppendGuid(const Sys::Guid& value)
{
    _content += '"';
    _content += value.ToString();
    _content += '"';
}

void SerializerJson::AppendResource(const Resource* value)
{
    // A missing or dead resource is null; a live one is its GUID in 32 digits without hyphens,
    // unlike the hyphenated form of plain GUID values.
    if (!Platform::Logic::Resources::IsAlive(value)) {
        _content += "null";
        return;
    }
    _content += '"';
    _content += value->Guid().ToString("N");
    _content += '"';
}

void SerializerJson::AppendTicks(const Sys::DateTime& value)
{
    // Converts other kinds to UTC first, so the same instant gives the same number whatever kind
    // the value had.
    AppendInt(value.Kind() == Sys::DateTimeKind::Utc ? value.Ticks() : value.ToUniversalTime().Ticks());
}

void SerializerJson::AppendByteSpan(const Binary::SerializableByteSpan& value)
{
    _content += '"';
    _content += Sys::Base64::Encode(value.AsSpan());
    _content += '"';
}

void SerializerJson::AppendVector(const float* components, int count)
{
    _content += '[';
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            _content += ", ";
        AppendFloat(components[i]);
    }
    _content += ']';
}

// ---- document frame ----

void SerializerJson::Start(std::uint32_t objId, std::string_view op, std::uint32_t crc)
{
    // The object has no key, so it is valid JSON directly inside an array. It is left open for the
    // caller to write into and to close with EndObject.
    StartObject();
    BeginNamed("__id");
    AppendUInt(objId);
    End();
    AppendField("__op", op, true);
    if (crc != NoCrc) {
        BeginNamed("__crc");
        AppendUInt(crc);
        End();
    }
}

std::int32_t SerializerJson::Finalize(std::vector<std::uint8_t>& payload, std::uint32_t step, std::uint8_t flags)
{
    // An unclosed container would give broken JSON, so it is refused before the closing members
    // are added. Closing the root below empties the stack, and another Finalize throws until Reset
    // has run.
    if (_counts.size() != 1)
        throw Sys::InvalidOperationException("Only the root container may be open when the document is finalized");
    BeginNamed("step");
    AppendUInt(step);
    End();
    BeginNamed("flags");
    AppendUInt(flags);
    End();
    EndObject();
    // Sized from UTF-16 units: one unit takes at most 3 bytes of UTF-8, so the text fits.
    // {"step":5,"flags":0} has 20 units, and (20 + 1) * 3 = 63 bytes are required. A buffer that
    // is big enough keeps its size and old tail, so the returned count, not the size, tells where
    // the document ends.
    const auto required = (static_cast<std::size_t>(Position()) + 1) * 3;
    if (payload.size() < required)
        payload = std::vector<std::uint8_t>(required);
    std::memcpy(payload.data(), _content.data(), _content.size());
    return static_cast<std::int32_t>(_content.size());
}

// ---- values ----

// One value in its text form: integers in decimal (a uint64 as the int64 of the same bits, the
// form readers of the format expect; a char as its code), floats with 7 significant digits,
// doubles with 15, vectors as [x, y, z], GUIDs hyphenated, date-times as their UTC ticks.
template <class T>
void SerializerJson::AppendValue(const T& value)
{
    // The order of the branches matters: bool and uint64 would also match the integer tests below
    // them, and a type with w also has z.
    if constexpr (std::is_same_v<T, bool>) {
        _content += value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        // The bits are kept and the sign is not: 18446744073709551615 is written as -1.
        AppendInt(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        AppendInt(value);
    } else if constexpr (std::is_integral_v<T>) {
        AppendUInt(value);
    } else if constexpr (std::is_same_v<T, float>) {
        AppendFloat(value);
    } else if constexpr (std::is_same_v<T, double>) {
        AppendDouble(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        AppendQuoted(value);
    } else if constexpr (std::is_same_v<T, Sys::Guid>) {
        AppendGuid(value);
    } else if constexpr (std::is_same_v<T, Sys::DateTime>) {
        AppendTicks(value);
    } else if constexpr (std::is_same_v<T, Binary::SerializableByteSpan>) {
        AppendByteSpan(value);
    } else if constexpr (std::is_same_v<T, const Resource*>) {
        AppendResource(value);
    } else if constexpr (std::is_same_v<T, const WorldObject*>) {
        AppendUInt(value ? NamedId(*value) : 0u);
    } else if constexpr (std::is_same_v<T, Sys::Vector2Int>) {
        _content += '[';
        AppendInt(value.x);
        _content += ", ";
        AppendInt(value.y);
        _content += ']';
    } else if constexpr (requires { value.w; }) {
        const float c[] = {value.x, value.y, value.z, value.w};
        AppendVector(c, 4);
    } else if constexpr (requires { value.z; }) {
        const float c[] = {value.x, value.y, value.z};
        AppendVector(c, 3);
    } else {
        // What is left must be a Vector2; another type stops the build here instead of being
        // written as two numbers.
        static_assert(std::is_same_v<T, Sys::Vector2>, "no text form for this type");
        const float c[] = {value.x, value.y};
        AppendVector(c, 2);
    }
}

// Keeps the order that the comma logic needs: prefix, value, then count. T picks the text form at
// compile time, so the named half and single writes give the same text for the same value.
template <class T>
void SerializerJson::Put(const T& value, bool isBrief)
{
    Begin(isBrief);
    AppendValue(value);
    End();
}

// Named: the current field's member. The precision flag of a field never changes the text.
void SerializerJson::Write(bool value) { Put(value, false); }
void SerializerJson::Write(std::uint8_t value) { Put(value, false); }
void SerializerJson::Write(char16_t value) { Put(value, false); }
void SerializerJson::Write(std::int32_t value) { Put(value, false); }
void SerializerJson::Write(std::uint32_t value) { Put(value, false); }
void SerializerJson::Write(std::int64_t value) { Put(value, false); }
void SerializerJson::Write(std::uint64_t value) { Put(value, false); }
void SerializerJson::Write(double value) { Put(value, false); }
void SerializerJson::Write(std::int16_t value) { Put(value, false); }
void SerializerJson::Write(std::uint16_t value) { Put(value, false); }
void SerializerJson::Write(std::string_view value) { Put(value, false); }
void SerializerJson::WriteAsSingle(float value) { Put(value, false); }
void SerializerJson::WriteAsHalf(float value) { Put(value, false); }
void SerializerJson::WriteAsSingle(const Sys::Vector4& value) { Put(value, false); }
void SerializerJson::WriteAsHalf(const Sys::Vector4& value) { Put(value, false); }
void SerializerJson::WriteAsSingle(const Sys::Vector3& value) { Put(value, false); }
void SerializerJson::WriteAsHalf(const Sys::Vector3& value) { Put(value, false); }
void SerializerJson::WriteAsSingle(const Sys::Vector2& value) { Put(value, false); }
void SerializerJson::WriteAsHalf(const Sys::Vector2& value) { Put(value, false); }
void SerializerJson::WriteAsSingle(const Sys::Quaternion& value) { Put(value, false); }
void SerializerJson::WriteAsHalf(const Sys::Quaternion& value) { Put(value, false); }
void SerializerJson::Write(const Sys::Vector2Int& value) { Put(value, false); }
void SerializerJson::Write(const Sys::Guid& value) { Put(value, false); }
void SerializerJson::Write(const Resource* value) { Put(value, false); }
void SerializerJson::Write(const Sys::DateTime& value) { Put(value, false); }
void SerializerJson::Write(const Binary::SerializableByteSpan& value) { Put(value, false); }

std::uint32_t SerializerJson::NamedId(const WorldObject& object) const
{
    // Without a filter an object is named by its id. A refused object gets 0, the same text as no
    // object.
    return !_referenceFilter || _referenceFilter(object) ? KnownTypes::IdOf(object) : 0u;
}

void SerializerJson::Write(const WorldObject* value) { Put(value, false); }

void SerializerJson::WriteNull()
{
    Begin(false);
    _content += "null";
    End();
}

// Brief: the bare value. A float alone is widened to 64 bits and gets 15 digits.
void SerializerJson::WriteBrief(bool value) { Put(value, true); }
void SerializerJson::WriteBrief(std::uint8_t value) { Put(value, true); }
void SerializerJson::WriteBrief(char16_t value) { Put(value, true); }
void SerializerJson::WriteBrief(std::int32_t value) { Put(value, true); }
void SerializerJson::WriteBrief(std::uint32_t value) { Put(value, true); }
void SerializerJson::WriteBrief(std::int64_t value) { Put(value, true); }
void SerializerJson::WriteBrief(std::uint64_t value) { Put(value, true); }
void SerializerJson::WriteBrief(double value) { Put(value, true); }
void SerializerJson::WriteBrief(std::int16_t value) { Put(value, true); }
void SerializerJson::WriteBrief(std::uint16_t value) { Put(value, true); }
void SerializerJson::WriteBrief(std::string_view value) { Put(value, true); }
void SerializerJson::WriteBrief(const Sys::Vector2Int& value) { Put(value, true); }
void SerializerJson::WriteBrief(const Sys::Guid& value) { Put(value, true); }
void SerializerJson::WriteBrief(const Resource* value) { Put(value, true); }
void SerializerJson::WriteBrief(const Sys::DateTime& value) { Put(value, true); }
void SerializerJson::WriteBrief(const Binary::SerializableByteSpan& value) { Put(value, true); }
void SerializerJson::WriteBrief(const WorldObject* value) { Put(value, true); }
// Widening shows more digits of the float's exact value: 0.1f becomes 0.100000001490116 here and
// 0.1 in the named form.
void SerializerJson::WriteAsSingleBrief(float value) { Put(static_cast<double>(value), true); }
void SerializerJson::WriteAsHalfBrief(float value) { WriteAsSingleBrief(value); }
void SerializerJson::WriteAsSingleBrief(const Sys::Vector4& value) { Put(value, true); }
void SerializerJson::WriteAsHalfBrief(const Sys::Vector4& value) { Put(value, true); }
void SerializerJson::WriteAsSingleBrief(const Sys::Vector3& value) { Put(value, true); }
void SerializerJson::WriteAsHalfBrief(const Sys::Vector3& value) { Put(value, true); }
void SerializerJson::WriteAsSingleBrief(const Sys::Vector2& value) { Put(value, true); }
void SerializerJson::WriteAsHalfBrief(const Sys::Vector2& value) { Put(value, true); }
void SerializerJson::WriteAsSingleBrief(const Sys::Quaternion& value) { Put(value, true); }
void SerializerJson::WriteAsHalfBrief(const Sys::Quaternion& value) { Put(value, true); }

void SerializerJson::WriteNullBrief()
{
    BeginBare();
    _content += "null";
    End();
}

// ---- records and protected numbers ----

void SerializerJson::WriteSerializable(const Sys::TypeInfo* type, const void* value, bool)
{
    std::uint32_t crc = 0;
    if (type && value && _getCrcByTypeFunc)
        crc = _getCrcByTypeFunc(*type);
    WriteRecord(type, value, TypeInfoCode::Serializable, crc, false);
}

void SerializerJson::WriteObject(const Sys::Box& value, bool useFullPrecision)
{
    WriteBoxed(value.Type(), value.Data(), TypeInfoCode::Object, 0, useFullPrecision, false);
}

void SerializerJson::WriteSerializableBrief(const Sys::TypeInfo* type, const void* value, bool)
{
    // The 0 is not used: a brief record has no header, so its type has to be known from elsewhere,
    // such as the header of the container that holds it.
    WriteRecord(type, value, TypeInfoCode::Serializable, 0, true);
}

// Named: {"__code":code,"__crc":crc, fields...}, a null record {"__code":2}. Brief: the fields
// alone, a null record null.
void SerializerJson::WriteRecord(const Sys::TypeInfo* type, const void* value, TypeInfoCode code, std::uint32_t crc,
                                 bool isBrief)
{
    if (!type || !value) {
        if (isBrief) {
            WriteNullBrief();
            return;
        }
        // A named null is still an object with a header; the code alone, with no fields and no
        // "__crc", says that the record is absent.
        StartContainer(false, '{');
        BeginNamed("__code");
        AppendInt(static_cast<std::int32_t>(TypeInfoCode::Serializable));
        End();
        EndContainer('}');
        return;
    }
    const Binary::FieldsInfo* info = _getFieldsFunc ? _getFieldsFunc(*type) : nullptr;
    if (!info)
        throw Sys::Exception("Get fields for serializable type returns null. Is type registered? (type=" +
                            type->FullName() + ")");
    const Nesting nesting(*this, type);
    StartContainer(isBrief, '{');
    if (!isBrief)
        WriteType(code, crc);
    // The field table moves Field through the nested record, so the outer field is saved and put
    // back for the code that continues after it.
    const Sys::FieldInfo* field = Field;
    Binary::FieldsInfoBinaryExtensions::Serialize(*info, value, *this);
    Field = field;
    EndContainer('}');
}

void SerializerJson::WriteProtected(const Sys::TypeInfo* type, const void* value, bool useFullPrecision)
{
    WriteProtected(type, value, useFullPrecision, false);
}

void SerializerJson::WriteProtected(const Sys::TypeInfo* type, const void* value, bool, bool isBrief)
{
    // A missing type or value counts as no protected number and ends in the exception, so the
    // accessors below do not get null.
    const KnownTypes::ProtectedKind kind =
        type && value ? KnownTypes::ProtectedKindOf(*type) : KnownTypes::ProtectedKind::None;
    switch (kind) {
    case KnownTypes::ProtectedKind::Int:
        Begin(isBrief);
        AppendInt(KnownTypes::PIntValue(value));
        End();
        return;
    case KnownTypes::ProtectedKind::Float:
        Begin(isBrief);
        // Widened before writing, so the number gets 15 digits even in the named form, where a
        // plain float gets 7.
        AppendDouble(static_cast<double>(KnownTypes::PFloatValue(value)));
        End();
        return;
    case KnownTypes::ProtectedKind::Long:
        Begin(isBrief);
        AppendInt(KnownTypes::PLongValue(value));
        End();
        return;
    default: throw Sys::Exception("Wrong type (type=" + (type ? type->FullName() : std::string()) + ")");
    }
}

// ---- boxed values ----

void SerializerJson::WriteType(TypeInfoCode code, std::uint32_t crc)
{
    BeginNamed("__code");
    AppendInt(static_cast<std::int32_t>(code));
    End();
    // An id of 0 stands for none and leaves out "__crc", as happens when no lookup function was
    // given.
    if (crc != 0) {
        BeginNamed("__crc");
        AppendUInt(crc);
        End();
    }
}

void SerializerJson::WriteBoxed(const Sys::TypeInfo* type, const void* value, TypeInfoCode code, std::uint32_t crc,
                                bool useFullPrecision, bool isBrief)
{
    // Null data is treated as having no type, so the branches below test one thing, `type`, for an
    // absent value.
    if (!value)
        type = nullptr;
    const TypeInfoCode kind = Binary::KindOf(code);
    switch (kind) {
    case TypeInfoCode::Empty:
        Begin(isBrief);
        _content += "null";
        End();
        return;
    // Arrays, lists, world objects, protected numbers and values with their own header share this
    // kind. The flags of the code tell them apart, and a code without these flags falls through to
    // the last block.
    case TypeInfoCode::Object:
        if (Binary::EnumExtension::IsAnySet(code, TypeInfoCode::SingleInstance)) {
            if (!type) {
                Begin(isBrief);
                _content += '0';
                End();
                return;
            }
            if (const WorldObject* object = KnownTypes::AsWorldObject(*type, value)) {
                Begin(isBrief);
                AppendUInt(NamedId(*object));
                End();
                return;
            }
            // Protected numbers share this code with world objects, so the type decides after the
            // object test has failed. The number is written without a header.
            if (KnownTypes::ProtectedKindOf(*type) != KnownTypes::ProtectedKind::None) {
                WriteProtected(type, value, useFullPrecision, isBrief);
                return;
            }
            throw Sys::Exception("Failed to serialize type as WorldObject (type=" + type->FullName() + ")");
        }
        if (Binary::EnumExtension::IsAnySet(code, TypeInfoCode::Array)) {
            // An absent array is null, while an empty one is an object with an empty "v", so the
            // two stay apart.
            if (!type) {
                Begin(isBrief);
                _content += "null";
                End();
            } else {
                WriteArray(value, *type, useFullPrecision, isBrief);
            }
            return;
        }
        if (Binary::EnumExtension::IsAnySet(code, TypeInfoCode::List)) {
            if (!type) {
                Begin(isBrief);
                _content += "null";
                End();
            } else {
                WriteList(value, *type, useFullPrecision, isBrief);
            }
            return;
        }
        {
            // A value whose type travels with it.
            TypeInfoCode own = TypeInfoCode::Empty;
            std::uint32_t ownCrc = 0;
            // An object the filter refuses is written as the empty box its load makes of it.
            if (type && _referenceFilter) {
                if (const WorldObject* object = KnownTypes::AsWorldObject(*type, value);
                    object && !_referenceFilter(*object)) {
                    type = nullptr;
                    value = nullptr;
                }
            }
            // An empty box keeps the code Empty: it gets a header with that code, and "v":null
            // through the first case of this switch.
            if (type)
                Binary::SerializationUtils::GetElementType(type, _getCrcByTypeFunc, own, ownCrc);
            // Its own code would be this one again, and the value would never be written.
            if (own == TypeInfoCode::Object)
                throw Sys::NotSupportedException("Type can't be serialized as a boxed value (type=" + type->FullName() +
                                                ")");
            const Nesting nesting(*this, type);
            StartContainer(isBrief, '{');
            WriteType(own, ownCrc);
            const Sys::FieldInfo* field = Field;
            // Names the payload. A boxed Int32 5 in field "x" gives "x":{"__code":c,"v":5}, with c
            // the number of its code and a "__crc" when the id is not 0. The payload is written in
            // named form even if the box is brief, because it is a member of the object just
            // opened.
            _nameOverride = "v";
            WriteBoxed(type, value, own, ownCrc, useFullPrecision, false);
            _nameOverride = nullptr;
            Field = field;
            EndContainer('}');
        }
        return;
    case TypeInfoCode::Serializable:
        WriteRecord(type, value, code, crc, isBrief);
        return;
    case TypeInfoCode::Resource:
    case TypeInfoCode::ResourceSuccessor: {
        const Resource* resource = nullptr;
        // An absent resource needs no cast and is written as null. A value of another type is an
        // error instead of null, so its loss cannot pass unnoticed.
        if (type) {
            resource = KnownTypes::AsResource(*type, value);
            if (!resource)
                throw Sys::InvalidCastException("Unable to cast object of type '" + type->FullName() +
                                               "' to type 'Resource'.");
        }
        Begin(isBrief);
        AppendResource(resource);
        End();
        return;
    }
    default: break;
    }
    if (!IsScalarKind(kind))
        ThrowUnsupportedCode(code);
    // A scalar code has no text for an absent value, unlike the branches above.
    if (!type)
        throw Sys::ArgumentNullException("value");
    // WriteScalar reads the memory as the type the kind names, so a mismatch must stop here. An
    // enumeration passes through its underlying integer kind.
    if (ScalarKindOf(*type) != kind)
        throw Sys::InvalidCastException("Unable to cast object of type '" + type->FullName() + "' to type '" +
                                       std::string(Binary::TypeInfoCodeName(kind)) + "'.");
    WriteScalar(kind, value, useFullPrecision, isBrief);
}

// One scalar in its value form (a float with 7 digits, a date-time as its UTC ticks).
void SerializerJson::WriteScalar(TypeInfoCode kind, const void* value, bool, bool isBrief)
{
    // Maps the run-time kind to a C++ type and calls the lambda with it, so Put picks the text
    // form for that type. `value` must point at exactly that type, which the cast does not check.
    // A kind for which nothing was written throws.
    const bool written = Binary::VisitScalarKind(kind, false, [&]<class K>(K) {
        Put(*static_cast<const typename K::Type*>(value), isBrief);
        return true;
    });
    if (!written)
        ThrowUnsupportedCode(kind);
}

// ---- containers ----

// The member "v": every element in brief form, scalars straight from their storage (a float
// widened to 15 digits, a date-time as its UTC ticks), everything else through WriteBoxed.
void SerializerJson::WriteElements(const Sys::ContainerInfo& c, const void* container, TypeInfoCode code,
                                   std::uint32_t crc, bool useFullPrecision)
{
    // One code and id from the header serve the whole array, so elements are brief: the integers 1
    // and 2 come out as "v":[1,2]. Elements whose code is a plain Object still bring their own
    // header.
    BeginNamed("v");
    _content += '[';
    End();
    _counts.push_back(0);
    const TypeInfoCode kind = Binary::KindOf(code);
    const Sys::StorageOps& ops = c.Element();
    switch (kind) {
    case TypeInfoCode::Object:
    case TypeInfoCode::Serializable:
    case TypeInfoCode::Resource:
    case TypeInfoCode::ResourceSuccessor:
        c.ForEach(container, [&](const void* element) {
            // How an element is stored decides how it is reached: in place, inside a Box, or
            // through `get`, which returns a Box. That Box can hold another type than the declared
            // one, so it is checked against the shared code before it is written.
            switch (ops.storage) {
            case Sys::FieldStorage::Value: WriteBoxed(&ops.type(), element, code, crc, useFullPrecision, true); break;
            case Sys::FieldStorage::Boxed:
                WriteBoxed(*static_cast<const Sys::Box*>(element), code, crc, useFullPrecision, true);
                break;
            default: {
                const Sys::Box value = ops.get(element);
                Binary::SerializationUtils::CheckRecordOfElementType(code, value.Type(), ops.type());
                WriteBoxed(value, code, crc, useFullPrecision, true);
                break;
            }
            }
        });
        break;
    // Taken out of the default case to get 15 digits; WriteScalar would write the float with 7.
    case TypeInfoCode::Single:
        c.ForEach(container, [&](const void* e) { WriteAsSingleBrief(*static_cast<const float*>(e)); });
        break;
    default:
        // An unknown kind throws even when the container is empty, because the test comes before
        // the loop.
        if (!IsScalarKind(kind))
            ThrowUnsupportedCode(code);
        c.ForEach(container, [&](const void* e) { WriteScalar(kind, e, useFullPrecision, true); });
        break;
    }
    EndContainer(']');
}

// {"__code":c,"__crc":n,"v":[...]} with the element type's code and id.
void SerializerJson::WriteContainer(const Sys::ContainerInfo& c, const void* container, const Sys::TypeInfo& elementType,
                                    bool useFullPrecision, bool isBrief)
{
    TypeInfoCode code;
    std::uint32_t crc;
    // Code and id come from the declared element type and not from the elements found, so an empty
    // container has the full header too.
    Binary::SerializationUtils::GetElementType(&elementType, _getCrcByTypeFunc, code, crc);
    const Nesting nesting(*this, &elementType);
    StartContainer(isBrief, '{');
    WriteType(code, crc);
    WriteElements(c, container, code, crc, useFullPrecision);
    EndContainer('}');
}

void SerializerJson::WriteList(const void* list, const Sys::TypeInfo& listType, bool useFullPrecision)
{
    WriteList(list, listType, useFullPrecision, false);
}

void SerializerJson::WriteList(const void* list, const Sys::TypeInfo& listType, bool useFullPrecision, bool isBrief)
{
    const Sys::ContainerInfo& c = ContainerOf(listType, Sys::ContainerKind::List);
    WriteContainer(c, list, c.ElementType(), useFullPrecision, isBrief);
}

void SerializerJson::WriteHashset(const void* set, const Sys::TypeInfo& setType, bool useFullPrecision)
{
    WriteHashset(set, setType, useFullPrecision, false);
}

void SerializerJson::WriteHashset(const void* set, const Sys::TypeInfo& setType, bool useFullPrecision, bool isBrief)
{
    const Sys::ContainerInfo& c = ContainerOf(setType, Sys::ContainerKind::HashSet);
    // A set the reader cannot build again would make the whole document unloadable.
    if (!Binary::SerializationUtils::IsSetElementCarried(c.ElementType(), Binary::SerializationUtils::Format::Json))
        throw Sys::NotSupportedException("Set of this element type can't be serialized (type=" + setType.FullName() + ")");
    WriteContainer(c, set, c.ElementType(), useFullPrecision, isBrief);
}

void SerializerJson::WriteArray(const void* array, const Sys::TypeInfo& arrayType, bool useFullPrecision)
{
    WriteArray(array, arrayType, useFullPrecision, false);
}

void SerializerJson::WriteArray(const void* array, const Sys::TypeInfo& arrayType, bool useFullPrecision, bool isBrief)
{
    const Sys::ContainerInfo& c = ContainerOf(arrayType, Sys::ContainerKind::Array);
    const Sys::TypeInfo& element = c.ElementType();
    TypeInfoCode code;
    std::uint32_t crc;
    Binary::SerializationUtils::GetElementType(&element, nullptr, code, crc);
    // WriteBoxed would throw for such an element, but not for an empty array or one of nulls.
    // Testing the type first makes the result independent of the content.
    if (code == (TypeInfoCode::Object | TypeInfoCode::SingleInstance) && !KnownTypes::IsWorldObjectType(element) &&
        KnownTypes::ProtectedKindOf(element) == KnownTypes::ProtectedKind::None)
        throw Sys::NotImplementedException("Arrays of this element type are not supported (type=" + element.FullName() +
                                          ")");
    WriteContainer(c, array, element, useFullPrecision, isBrief);
}

void SerializerJson::WriteDictionary(const void* dictionary, const Sys::TypeInfo& dictionaryType, bool useFullPrecision)
{
    WriteDictionary(dictionary, dictionaryType, useFullPrecision, false);
}

void SerializerJson::WriteDictionary(const void* dictionary, const Sys::TypeInfo& dictionaryType, bool useFullPrecision,
                                     bool isBrief)
{
    const Sys::ContainerInfo& c = ContainerOf(dictionaryType, Sys::ContainerKind::Dictionary);
    TypeInfoCode keyCode, valueCode;
    std::uint32_t keyCrc, valueCrc;
    // Keys and values have separate codes and ids, written as two small header objects ahead of
    // the entries.
    Binary::SerializationUtils::GetElementType(&c.KeyType(), _getCrcByTypeFunc, keyCode, keyCrc);
    Binary::SerializationUtils::GetElementType(&c.ValueType(), _getCrcByTypeFunc, valueCode, valueCrc);
    const Nesting nesting(*this, &dictionaryType);
    StartContainer(isBrief, '{');
    StartObject(DictNames[0]);
    WriteType(keyCode, keyCrc);
    EndObject();
    StartObject(DictNames[1]);
    WriteType(valueCode, valueCrc);
    EndObject();
    StartArray("v");
    // Writes a key or a value by its storage, as WriteElements does. There is no separate float
    // case, so a float goes through WriteScalar and gets 7 digits.
    auto write = [&](const Sys::StorageOps& ops, const void* item, TypeInfoCode code, std::uint32_t crc) {
        switch (ops.storage) {
        case Sys::FieldStorage::Value: WriteBoxed(&ops.type(), item, code, crc, useFullPrecision, true); break;
        case Sys::FieldStorage::Boxed:
            WriteBoxed(*static_cast<const Sys::Box*>(item), code, crc, useFullPrecision, true);
            break;
        default: {
            const Sys::Box value = ops.get(item);
            Binary::SerializationUtils::CheckRecordOfElementType(code, value.Type(), ops.type());
            WriteBoxed(value, code, crc, useFullPrecision, true);
            break;
        }
        }
    };
    // An entry keyed by an object the filter refuses is left out: its key would be written as no
    // object, and the load leaves out an entry keyed by none.
    const bool keysFiltered = _referenceFilter && KnownTypes::IsWorldObjectType(c.KeyType());
    c.ForEachEntry(dictionary, [&](const void* key, const void* value) {
        if (keysFiltered) {
            // `get` returns a Box whatever the storage is, so one test covers the different kinds
            // of key. A key that is already none does not match, and its entry is written.
            const Sys::Box boxed = c.Key().get(key);
            const WorldObject* object = boxed.Type() ? KnownTypes::AsWorldObject(*boxed.Type(), boxed.Data()) : nullptr;
            // The test comes before the entry's bracket opens, so an entry left out leaves no text
            // and no comma.
            if (object && !_referenceFilter(*object))
                return;
        }
        // An entry is an array of two, so keys need not be strings: 1 mapped to true is [1,true].
        StartArray();
        write(c.Key(), key, keyCode, keyCrc);
        write(c.Value(), value, valueCode, valueCrc);
        EndArray();
    });
    EndArray();
    EndContainer('}');
}

} // namespace Tidewell::Json
