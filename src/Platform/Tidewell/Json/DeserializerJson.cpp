/*
 * Reads typed field values out of a parsed JSON document. A named read looks up the current
 * Field's name in the object on top of a stack and hands the token to a Brief read, which converts
 * it. Values that carry their own type go through ReadType, which turns a header into a type, and
 * ReadBoxed, which picks the read for its kind. Records and containers come back into these same
 * reads for their contents, so the stack, Field and the nesting depth must be put back after a
 * nested read. Bad data shows as false or as a thrown conversion error.
 */
#include "Platform/Tidewell/Json/DeserializerJson.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/FieldsInfoBinaryExtensions.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Platform/Tidewell/Binary/SerializableByteSpan.h"
#include "Platform/Tidewell/Binary/SerializationUtils.h"
#include "Shared/Base/Sys/Core/Base64.h"
#include "Platform/Tidewell/Json/Detail/JsonConvert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Tidewell::Json {

using Binary::TypeInfoCode;
namespace KnownTypes = Binary::Detail;

namespace {

using Detail::AsInteger;
using Detail::ThrowConvert;

// A code without a name is reported by its number, so the message is not blank.
[[noreturn]] void ThrowUnsupportedCode(TypeInfoCode code)
{
    const std::string_view name = Binary::TypeInfoCodeName(code);
    throw Sys::NotSupportedException(name.empty() ? std::to_string(static_cast<std::int32_t>(code)) : std::string(name));
}

std::int32_t AsInt32(const JsonValue& token)
{
    return static_cast<std::int32_t>(AsInteger(token, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max(), "Int32"));
}

std::int64_t AsInt64(const JsonValue& token)
{
    return AsInteger(token, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), "Int64");
}

std::uint32_t AsUInt32(const JsonValue& token)
{
    return static_cast<std::uint32_t>(AsInteger(token, 0, std::numeric_limits<std::uint32_t>::max(), "UInt32"));
}

// Floats: the strings the writer uses for the non-finite values, by their first character; any
// other string fails (false); numbers convert.
bool AsDouble(const JsonValue& token, double& value)
{
    if (token.is_string()) {
        const auto& text = token.get_ref<const std::string&>();
        if (text.empty())
            return false;
        // Case matters: "NaN" is read, while "nan" falls to the default and fails.
        switch (text[0]) {
        case '+': value = std::numeric_limits<double>::infinity(); return true;
        case '-': value = -std::numeric_limits<double>::infinity(); return true;
        case 'N': value = std::numeric_limits<double>::quiet_NaN(); return true;
        default: return false;
        }
    }
    // Null, booleans, arrays and objects throw here, whereas an unknown string above is a plain
    // false.
    if (!token.is_number())
        ThrowConvert(token, "Double");
    // Integer tokens convert as well; those beyond 2^53 may be rounded to the nearest double.
    value = token.get<double>();
    return true;
}

bool AsSingle(const JsonValue& token, float& value)
{
    double d = 0;
    // On failure the caller's value is left as it was, since the result goes to a local first.
    if (!AsDouble(token, d))
        return false;
    value = static_cast<float>(d);
    return true;
}

bool AsBoolean(const JsonValue& token)
{
    // Numbers count as true unless zero. One from 2^63 up turns negative in the conversion to
    // int64 but is still not zero. Fractions, strings and null throw.
    switch (token.type()) {
    case JsonValue::value_t::boolean: return token.get<bool>();
    case JsonValue::value_t::number_integer:
    case JsonValue::value_t::number_unsigned: return token.get<std::int64_t>() != 0;
    default: ThrowConvert(token, "Boolean");
    }
}


// A value fits a slot of this storage form: a value type exactly, a reference an instance of the
// declared class; no value fits every slot (it stores the zero value).
bool Fits(const Sys::StorageOps& ops, const Sys::Box& value)
{
    if (!value)
        return true;
    // Types are compared by descriptor address, so a boxed int32 does not fit an int64 slot
    // although its value would. A boxed slot takes a value of whatever type, and a reference slot
    // also takes derived classes.
    switch (ops.storage) {
    case Sys::FieldStorage::Value: return value.Type() == &ops.type();
    case Sys::FieldStorage::Boxed: return true;
    default: return value.Type()->IsAssignableTo(ops.type());
    }
}

// Null both for a type that is no container and for a container of another kind, so callers need a
// single test.
const Sys::ContainerInfo* ContainerOf(const Sys::TypeInfo& type, Sys::ContainerKind kind) noexcept
{
    const Sys::ContainerInfo* c = type.Container();
    return c && c->Kind() == kind ? c : nullptr;
}

// The result points into the document and is good for as long as the document lives unchanged. A
// token that is not an object simply has no such member.
const JsonValue* Find(const JsonValue& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A new instance by the parameterless constructor, else blank; the null box when neither exists.
Sys::Box NewInstance(const Sys::TypeInfo& type)
{
    if (type.CanCreate())
        return type.Create();
    if (type.CanCreateBlank())
        return type.CreateBlank();
    return Sys::Box();
}

// Searches depth first for the target by address, not by value, so an equal value elsewhere is not
// taken for it. The path grows on the way down and is cut back after a miss: for the second
// element of "items" inside "bag" it goes through "bag", "bag.items" and "bag.items[0]", is cut to
// "bag.items", and ends as "bag.items[1]".
bool FindPath(const JsonValue& node, const JsonValue& target, std::string& path)
{
    if (&node == &target)
        return true;
    // The length before this node's children, to which the path returns after each child that does
    // not lead to the target.
    const std::size_t length = path.size();
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            // The dot goes between names, so a top-level key gets none, while a key below an index
            // reads like "[1].id".
            if (!path.empty())
                path += '.';
            path += it.key();
            if (FindPath(*it, target, path))
                return true;
            path.resize(length);
        }
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i) {
            path += '[';
            path += std::to_string(i);
            path += ']';
            if (FindPath(node[i], target, path))
                return true;
            path.resize(length);
        }
    }
    return false;
}

} // namespace

// Counts how deep values nest inside values while a read runs.
class DeserializerJson::Nesting {
public:
    // Counted in the constructor and given back in the destructor, so the depth is right again
    // after an early return or a conversion error.
    explicit Nesting(DeserializerJson& reader) noexcept : _reader(reader) { ++_reader._depth; }
    ~Nesting() { --_reader._depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    // The guard has already counted itself, so a read at exactly MaxNestingDepth still goes
    // through and the next one inside it fails.
    bool TooDeep() const noexcept { return _reader._depth > MaxNestingDepth; }

private:
    DeserializerJson& _reader;
};

// Pushes an object for the extent of a record's read, whatever the read's outcome.
class DeserializerJson::Scope {
public:
    // If the push throws, the destructor does not run, and nothing is popped that was not pushed.
    Scope(DeserializerJson& reader, const JsonValue& object) : _reader(reader) { _reader.PushValue(object); }
    ~Scope() { _reader.PopValue(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    DeserializerJson& _reader;
};

// The lookups may be empty functions, as they are tested before use. Without a field lookup
// records fail, without a type lookup a header naming a type by its CRC fails, and without an
// object lookup references read as null.
DeserializerJson::DeserializerJson(Binary::GetFieldsByTypeFunc fieldsFunc, Binary::GetTypeByCrcFunc typesFunc,
                                   Binary::ResourceFunc resourcesFunc, Binary::WorldObjectFunc worldObjFunc)
    : _fieldsFunc(std::move(fieldsFunc)), _typesFunc(std::move(typesFunc)), _resourcesFunc(std::move(resourcesFunc)),
      _worldObjFunc(std::move(worldObjFunc))
{
}

// Keeps the address, not a copy, so the object must stay alive and in place until it is popped.
// _valueLast repeats the top of the stack and has to change together with it.
void DeserializerJson::PushValue(const JsonValue& object)
{
    _values.push_back(&object);
    _valueLast = &object;
}

void DeserializerJson::PopValue()
{
    if (!_values.empty())
        _values.pop_back();
    // After the last pop there is no current object, and Member then finds nothing.
    _valueLast = _values.empty() ? nullptr : _values.back();
}

// Null when there is no current object, no current Field, or no member of that name. A member that
// is present with JSON null is returned as a token, so the reads can tell absent from null.
const JsonValue* DeserializerJson::Member() const
{
    if (!_valueLast || !Field || !_valueLast->is_object())
        return nullptr;
    const auto it = _valueLast->find(Field->Name());
    return it == _valueLast->end() ? nullptr : &*it;
}

std::string DeserializerJson::PathOf(const JsonValue& token) const
{
    // The path starts at the whole document if one is set, else at the outermost object pushed. It
    // is empty when the token is not below that root, and also when it is the root itself.
    const JsonValue* root = _document ? _document : (_values.empty() ? nullptr : _values.front());
    std::string path;
    if (!root || !FindPath(*root, token, path))
        return {};
    return path;
}

// ---- brief scalars ----

namespace {

// Components past the wanted count are ignored. Those before a failing one are already written,
// which is why ReadToken passes a scratch array and not the caller's vector.
bool ReadComponents(const JsonValue& token, float* components, std::size_t count)
{
    if (!token.is_array() || token.size() < count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!AsSingle(token[i], components[i]))
            return false;
    }
    return true;
}

} // namespace

// One token as a value of a scalar kind. The 8- and 16-bit integers and char take the token as an
// int32 narrowed to their width; a uint64 from 2^63 up is written as the negative number of the
// same bits, and a plain large number from elsewhere is taken as it is; JSON null is the empty
// string and the empty GUID.
template <class T>
bool DeserializerJson::ReadToken(const JsonValue* token, T& value)
{
    // No token is a failure at this level; ReadMember is what turns an absent member into success.
    if (!token)
        return false;
    const JsonValue& t = *token;
    if constexpr (std::is_same_v<T, bool>) {
        value = AsBoolean(t);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        value = AsInt32(t);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        value = AsUInt32(t);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        value = AsInt64(t);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        // The parser stores non-negative integers as unsigned, so 5 is taken directly, while -1
        // goes through int64 and comes back as 18446744073709551615.
        value = t.is_number_unsigned() ? t.get<std::uint64_t>() : static_cast<std::uint64_t>(AsInt64(t));
    } else if constexpr (std::is_integral_v<T>) {
        // The cast keeps the low bits: for an 8-bit unsigned target 300 becomes 44 and -1 becomes
        // 255. A token outside the int32 range is not a valid input even so.
        value = static_cast<T>(AsInt32(t));
    } else if constexpr (std::is_same_v<T, double>) {
        return AsDouble(t, value);
    } else if constexpr (std::is_same_v<T, float>) {
        return AsSingle(t, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (t.is_null()) {
            value.clear();
            return true;
        }
        // Text of the wrong token type is a false, where a number of the wrong token type throws.
        if (!t.is_string())
            return false;
        value = t.get_ref<const std::string&>();
    } else if constexpr (std::is_same_v<T, Sys::DateTime>) {
        // The token is a bare integer that says nothing about the kind, so dates come back as UTC.
        value = Sys::DateTime(AsInt64(t), Sys::DateTimeKind::Utc);
    } else if constexpr (std::is_same_v<T, Sys::Guid>) {
        if (t.is_null()) {
            value = Sys::Guid::Empty;
            return true;
        }
        // Parsed into a local, so text that is not a GUID leaves the caller's value alone.
        Sys::Guid parsed;
        if (!t.is_string() || !Sys::Guid::TryParse(t.get_ref<const std::string&>(), parsed))
            return false;
        value = parsed;
    } else if constexpr (std::is_same_v<T, Sys::Vector2Int>) {
        // Longer arrays are accepted and their further elements ignored, as with the float
        // vectors.
        if (!t.is_array() || t.size() < 2)
            return false;
        value.x = AsInt32(t[0]);
        value.y = AsInt32(t[1]);
    } else {
        // The float vectors and the quaternion, component by component.
        constexpr std::size_t count = sizeof(T) / sizeof(float);
        // The count comes from the type's size: Vector3 takes 12 bytes, so 3 floats. This holds
        // only for types made of nothing but their float components. The array also keeps the
        // value untouched if a component fails.
        float c[count];
        if (!ReadComponents(t, c, count))
            return false;
        // Chosen by the number of components, so Vector4 and Quaternion share the first branch, in
        // the order their constructors take.
        if constexpr (count == 4)
            value = T(c[0], c[1], c[2], c[3]);
        else if constexpr (count == 3)
            value = T(c[0], c[1], c[2]);
        else
            value = T(c[0], c[1]);
    }
    return true;
}

// These overloads give ReadToken its type in the one place where the template's body is visible,
// so callers elsewhere need no template.
bool DeserializerJson::ReadBrief(const JsonValue* token, bool& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadBrief(const JsonValue* token, std::int32_t& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadBrief(const JsonValue* token, std::uint8_t& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadBrief(const JsonValue* token, char16_t& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadBrief(const JsonValue* token, std::uint32_t& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadBrief(const JsonValue* token, std::uint64_t& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadBrief(const JsonValue* token, std::int64_t& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadBrief(const JsonValue* token, std::int16_t& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadBrief(const JsonValue* token, std::uint16_t& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadBrief(const JsonValue* token, double& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadBrief(const JsonValue* token, std::string& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadBrief(const JsonValue* token, Sys::DateTime& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadBrief(const JsonValue* token, Sys::Guid& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadBrief(const JsonValue* token, Sys::Vector2Int& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadAsSingleBrief(const JsonValue* token, float& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadAsSingleBrief(const JsonValue* token, Sys::Vector4& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadAsSingleBrief(const JsonValue* token, Sys::Vector3& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadAsSingleBrief(const JsonValue* token, Sys::Vector2& value) { return ReadToken(token, value); }
bool DeserializerJson::ReadAsSingleBrief(const JsonValue* token, Sys::Quaternion& value)
{
    return ReadToken(token, value);
}

bool DeserializerJson::ReadSerializableByteSpanBrief(const JsonValue* token, Binary::SerializableByteSpan& value)
{
    if (!token)
        return false;
    // JSON null and the empty string below both give a default span, and both count as success.
    if (token->is_null()) {
        value = Binary::SerializableByteSpan();
        return true;
    }
    // Unlike the string and GUID reads, another token type throws here instead of returning false.
    if (!token->is_string())
        ThrowConvert(*token, "String");
    const auto& text = token->get_ref<const std::string&>();
    if (text.empty()) {
        value = Binary::SerializableByteSpan();
        return true;
    }
    const std::vector<std::uint8_t> bytes = Sys::Base64::Decode(text);
    // The decoded bytes go away on return, so the span needs an array of its own.
    value = Binary::SerializableByteSpan::CopyOf(bytes);
    return true;
}

// ---- references ----

bool DeserializerJson::ReadBrief(const JsonValue* token, std::shared_ptr<WorldObject>& value, std::string_view fieldName,
                                 const Sys::TypeInfo& declaredType)
{
    if (!token)
        return false;
    const std::uint32_t id = AsUInt32(*token);
    // Id 0 means no object. Without a lookup the reference is cleared as well, and the read still
    // succeeds.
    if (id == 0 || !_worldObjFunc) {
        value = nullptr;
        return true;
    }
    // An id the lookup does not know gives null and a warning, not a failure, so one dangling
    // reference does not stop the rest of the record.
    value = _worldObjFunc(id);
    if (!value)
        Core::Log::Warning(Sys::Format("Object not found (id={0} name='{1}' type='{2}')", id, fieldName, declaredType.Name()));
    return true;
}

bool DeserializerJson::ReadBrief(const JsonValue* token, std::shared_ptr<Resource>& value, const Sys::TypeInfo& declaredType)
{
    Sys::Guid guid;
    if (!ReadBrief(token, guid))
        return false;
    if (guid == Sys::Guid::Empty || !_resourcesFunc)
        return true;
    // As with world objects, an unknown GUID becomes null with a warning and the read goes on.
    value = _resourcesFunc(guid, declaredType);
    if (!value)
        Core::Log::Warning("Resource not found (guid='" + guid.ToString() + "')");
    return true;
}

// A boxed value has no field name, so the warning gets an empty one. The declared type serves just
// that warning's text; for a container element or dictionary entry, Fits later decides whether the
// object can be stored.
bool DeserializerJson::ReadReference(const JsonValue* token, Sys::Box& value, const Sys::TypeInfo* declaredType)
{
    std::shared_ptr<WorldObject> object;
    if (!ReadBrief(token, object, {}, declaredType ? *declaredType : KnownTypes::WorldObjectType()))
        return false;
    value = KnownTypes::BoxOf(object);
    return true;
}

// ---- named reads ----

// An absent member reads as success and leaves the value as it is.
template <class T>
bool DeserializerJson::ReadMember(T& value)
{
    const JsonValue* member = Member();
    return !member || ReadToken(member, value);
}

bool DeserializerJson::Read(bool& value) { return ReadMember(value); }
// The number stays a full int32 here, with no narrowing to eight bits as in the uint8 overload.
bool DeserializerJson::ReadByte(std::int32_t& value) { return ReadMember(value); }
bool DeserializerJson::Read(std::uint8_t& value) { return ReadMember(value); }
bool DeserializerJson::Read(char16_t& value) { return ReadMember(value); }
bool DeserializerJson::Read(Sys::Vector2Int& value) { return ReadMember(value); }
bool DeserializerJson::Read(Sys::Guid& value) { return ReadMember(value); }
bool DeserializerJson::Read(std::int32_t& value) { return ReadMember(value); }
bool DeserializerJson::Read(std::uint32_t& value) { return ReadMember(value); }
bool DeserializerJson::Read(std::int16_t& value) { return ReadMember(value); }
bool DeserializerJson::Read(std::uint16_t& value) { return ReadMember(value); }
bool DeserializerJson::Read(std::int64_t& value) { return ReadMember(value); }
bool DeserializerJson::Read(std::uint64_t& value) { return ReadMember(value); }
bool DeserializerJson::Read(double& value) { return ReadMember(value); }
bool DeserializerJson::Read(std::string& value) { return ReadMember(value); }
bool DeserializerJson::Read(Sys::DateTime& value) { return ReadMember(value); }

bool DeserializerJson::ReadAsSingle(float& value) { return ReadMember(value); }
// A JSON number has no width, so the half-precision reads of floats, vectors and quaternions are
// the single-precision ones.
bool DeserializerJson::ReadAsHalf(float& value) { return ReadAsSingle(value); }
bool DeserializerJson::ReadAsSingle(Sys::Vector4& value) { return ReadMember(value); }
bool DeserializerJson::ReadAsHalf(Sys::Vector4& value) { return ReadAsSingle(value); }
bool DeserializerJson::ReadAsSingle(Sys::Vector3& value) { return ReadMember(value); }
bool DeserializerJson::ReadAsHalf(Sys::Vector3& value) { return ReadAsSingle(value); }
bool DeserializerJson::ReadAsSingle(Sys::Vector2& value) { return ReadMember(value); }
bool DeserializerJson::ReadAsHalf(Sys::Vector2& value) { return ReadAsSingle(value); }
bool DeserializerJson::ReadAsSingle(Sys::Quaternion& value) { return ReadMember(value); }
bool DeserializerJson::ReadAsHalf(Sys::Quaternion& value) { return ReadAsSingle(value); }

// The field name and the declared type are passed along for the warning about an object that is
// not found.
bool DeserializerJson::Read(std::shared_ptr<WorldObject>& value, std::string_view fieldName,
                            const Sys::TypeInfo& declaredType)
{
    const JsonValue* m = Member();
    return !m || ReadBrief(m, value, fieldName, declaredType);
}

bool DeserializerJson::Read(std::shared_ptr<Resource>& value, const Sys::TypeInfo& declaredType)
{
    const JsonValue* m = Member();
    return !m || ReadBrief(m, value, declaredType);
}

bool DeserializerJson::ReadSerializableByteSpan(Binary::SerializableByteSpan& value)
{
    const JsonValue* m = Member();
    // Here an absent member empties the span, where most named reads would keep the old value.
    if (!m) {
        value = Binary::SerializableByteSpan();
        return true;
    }
    return ReadSerializableByteSpanBrief(m, value);
}

bool DeserializerJson::ReadSerializable(Sys::Box& value, const Sys::TypeInfo* declaredType, bool useFullPrecision)
{
    const JsonValue* m = Member();
    return !m || ReadSerializableBrief(m, value, declaredType, useFullPrecision);
}

bool DeserializerJson::ReadObject(Sys::Box& value, bool useFullPrecision)
{
    const JsonValue* m = Member();
    // Absent and null both clear the box, so an old value does not outlive a document that does
    // not mention it.
    if (!m || m->is_null()) {
        value = Sys::Box();
        return true;
    }
    // The Object code without a flag sends ReadBoxed to the form whose header and "v" sit in the
    // token itself, so no expected type is needed.
    return ReadBoxed(m, TypeInfoCode::Object, value, nullptr, useFullPrecision);
}

bool DeserializerJson::ReadProtected(Sys::Box& value, const Sys::TypeInfo& requestedType, bool)
{
    // Protected numbers are plain numbers in the JSON and are wrapped again after the read. As an
    // absent member leaves the local at 0, it gives a wrapped 0 and not the old value.
    switch (KnownTypes::ProtectedKindOf(requestedType)) {
    case KnownTypes::ProtectedKind::Int: {
        std::int32_t v = 0;
        if (!Read(v))
            return false;
        value = KnownTypes::MakePInt(v);
        return true;
    }
    case KnownTypes::ProtectedKind::Float: {
        float v = 0;
        if (!ReadAsSingle(v))
            return false;
        value = KnownTypes::MakePFloat(v);
        return true;
    }
    case KnownTypes::ProtectedKind::Long: {
        std::int64_t v = 0;
        if (!Read(v))
            return false;
        value = KnownTypes::MakePLong(v);
        return true;
    }
    // The requested type comes from the caller and not from the document, so a wrong one throws
    // instead of failing the read.
    default: throw Sys::Exception("Wrong type (type=" + requestedType.FullName() + ")");
    }
}

bool DeserializerJson::ReadList(void* list, const Sys::TypeInfo& listType, bool useFullPrecision)
{
    const JsonValue* m = Member();
    return !m || ReadListBrief(m, list, listType, useFullPrecision);
}

bool DeserializerJson::ReadListAppend(void* list, const Sys::TypeInfo& listType, bool useFullPrecision)
{
    return ReadList(list, listType, useFullPrecision);
}

bool DeserializerJson::ReadArray(void* array, const Sys::TypeInfo& arrayType, bool useFullPrecision)
{
    const JsonValue* m = Member();
    return !m || ReadArrayBrief(m, array, arrayType, useFullPrecision);
}

bool DeserializerJson::ReadHashSet(void* set, const Sys::TypeInfo& setType, bool useFullPrecision)
{
    const JsonValue* m = Member();
    return !m || ReadHashSetBrief(m, set, setType, useFullPrecision);
}

bool DeserializerJson::ReadDictionary(void* dictionary, const Sys::TypeInfo& dictionaryType, bool useFullPrecision)
{
    const JsonValue* m = Member();
    return !m || ReadDictionaryBrief(m, dictionary, dictionaryType, useFullPrecision);
}

// ---- headers and boxed values ----

bool DeserializerJson::ReadType(const JsonValue* object, TypeInfoCode& code, const Sys::TypeInfo*& type)
{
    // Both results are reset first, so after an early failure the caller sees the Empty code and
    // no type.
    code = TypeInfoCode::Empty;
    type = nullptr;
    if (!object || !object->is_object())
        return false;
    const JsonValue* codeToken = Find(*object, "__code");
    // A missing "__code" counts as 0, which is handled like a written Empty code: success without
    // a type.
    code = static_cast<TypeInfoCode>(codeToken ? AsInt32(*codeToken) : 0);
    if (code == TypeInfoCode::Empty)
        return true;
    // Object says that the value may be of whatever type, so there is no CRC to look up.
    if (code == TypeInfoCode::Object) {
        type = &KnownTypes::ObjectType();
        return true;
    }
    const bool named = Binary::SerializationUtils::CarriesCrc(code);
    if (named) {
        const JsonValue* crcToken = Find(*object, "__crc");
        // Success with a code but no type. Callers that read a value then treat it as Serializable
        // without a type, which leaves the value as it is; CheckHeader compares the code alone.
        if (!crcToken)
            return true;
        // A CRC that no known type answers to is a failure, since the code alone cannot say how to
        // read the value.
        const Sys::TypeInfo* found = _typesFunc ? _typesFunc(AsUInt32(*crcToken)) : nullptr;
        if (!found)
            return false;
        // The CRC names the element type and the flags say what is built from it: with
        // SingleInstance, or no flag, the type itself; with Array an array of it; otherwise a list
        // of it.
        if (Binary::EnumExtension::IsAnySet(code, TypeInfoCode::SingleInstance) ||
            Binary::FlagsOf(code) == TypeInfoCode::Empty)
            type = found;
        else if (Binary::EnumExtension::IsAnySet(code, TypeInfoCode::Array))
            type = Sys::TypeCatalog::ArrayOf(*found);
        else
            type = Sys::TypeCatalog::ListOf(*found);
        // The catalog may have no such container of the type, and then the header cannot be
        // honoured.
        if (!type)
            return false;
    } else {
        // A code that carries no CRC settles its type by itself.
        type = &Binary::SerializationUtils::GetTypeOfCode(code);
    }
    // A header whose code is not the descriptor of the type it names describes nothing: its code
    // would choose how a value of another type is stored.
    return Binary::SerializationUtils::CodeOf(*type) == code;
}

bool DeserializerJson::ReadBoxed(const JsonValue* token, TypeInfoCode code, Sys::Box& value,
                                 const Sys::TypeInfo* expectedType, bool useFullPrecision)
{
    // Lists, dictionaries and records come back here for their nested values, so this one guard
    // bounds the recursion and deep data fails before the call stack runs out. A value with its
    // own header takes two levels, one for the wrapper and one for its "v".
    const Nesting nesting(*this);
    if (nesting.TooDeep())
        return false;
    const TypeInfoCode kind = Binary::KindOf(code);
    switch (kind) {
    case TypeInfoCode::Empty: value = Sys::Box(); return true;
    case TypeInfoCode::Object: {
        // Object with SingleInstance is either a world object given by its id or a protected
        // number, and the expected type tells which. Without an expected type it is read as an id.
        if (Binary::EnumExtension::IsAnySet(code, TypeInfoCode::SingleInstance)) {
            const KnownTypes::ProtectedKind pkind =
                expectedType ? KnownTypes::ProtectedKindOf(*expectedType) : KnownTypes::ProtectedKind::None;
            if (pkind == KnownTypes::ProtectedKind::None)
                return ReadReference(token, value, expectedType);
            if (!token)
                return false;
            if (pkind == KnownTypes::ProtectedKind::Int) {
                value = KnownTypes::MakePInt(AsInt32(*token));
            } else if (pkind == KnownTypes::ProtectedKind::Long) {
                value = KnownTypes::MakePLong(AsInt64(*token));
            } else {
                float f = 0;
                if (!AsSingle(*token, f))
                    return false;
                value = KnownTypes::MakePFloat(f);
            }
            return true;
        }
        const bool isArray = Binary::EnumExtension::IsAnySet(code, TypeInfoCode::Array);
        if (isArray || Binary::EnumExtension::IsAnySet(code, TypeInfoCode::List)) {
            // A null container inside a box becomes a null box, where a list or array field keeps
            // its present contents on null.
            if (!token || token->is_null()) {
                value = Sys::Box();
                return true;
            }
            const Sys::ContainerKind wanted = isArray ? Sys::ContainerKind::Array : Sys::ContainerKind::List;
            const Sys::TypeInfo* containerType = expectedType;
            // The expected type is used if it is itself a container of the wanted kind. A field
            // declared as a plain object is not, and then the token's own header has to supply the
            // type.
            if (!containerType || !ContainerOf(*containerType, wanted)) {
                TypeInfoCode headerCode;
                if (!ReadType(token, headerCode, containerType) || !containerType)
                    return false;
                // The header names the element type; the container of it is what the data holds.
                containerType = isArray ? Sys::TypeCatalog::ArrayOf(*containerType) : Sys::TypeCatalog::ListOf(*containerType);
                if (!containerType)
                    return false;
            }
            // Filled as a new container and moved into the value at the end, so a failed read does
            // not leave a half-filled one with the caller.
            Sys::Box container = containerType->Create();
            const bool read = isArray ? ReadArrayBrief(token, container.Data(), *containerType, useFullPrecision)
                                      : ReadListBrief(token, container.Data(), *containerType, useFullPrecision);
            if (!read)
                return false;
            value = std::move(container);
            return true;
        }
        // A value whose type travels with it.
        if (!token || !token->is_object())
            return false;
        // The wrapper's header describes what lies in "v", so from here on the header's code and
        // type replace the ones passed in.
        TypeInfoCode own;
        const Sys::TypeInfo* ownType;
        if (!ReadType(token, own, ownType))
            return false;
        // A boxed null ({"__code":0,"v":null}).
        if (own == TypeInfoCode::Empty) {
            value = Sys::Box();
            return true;
        }
        // A header without a usable type goes on as Serializable with no expected type, which the
        // nested call accepts without setting a value.
        if (!ownType)
            own = TypeInfoCode::Serializable;
        // Its own code would read this object again as its own value.
        if (own == TypeInfoCode::Object)
            return false;
        const JsonValue* inner = Find(*token, "v");
        // A header with no "v" is taken as nothing to read: success, with the value as it was.
        if (!inner)
            return true;
        return ReadBoxed(inner, own, value, ownType, useFullPrecision);
    }
    case TypeInfoCode::Serializable:
        // With no type there is no field table to read by, so the value is passed over and the
        // surrounding read goes on.
        if (!expectedType)
            return true;
        if (!token)
            return false;
        if (token->is_null()) {
            value = Sys::Box();
            return true;
        }
        if (!token->is_object())
            return false;
        return ReadRecord(*token, value, *expectedType);
    case TypeInfoCode::Resource:
    case TypeInfoCode::ResourceSuccessor: {
        std::shared_ptr<Resource> resource;
        if (!ReadBrief(token, resource, expectedType ? *expectedType : KnownTypes::ResourceType()))
            return false;
        value = KnownTypes::BoxOf(resource);
        return true;
    }
    default: break;
    }
    // What is left must be a scalar, and a scalar needs a token; an unknown kind ends here as a
    // failure too.
    if (!IsScalarKind(kind) || !token)
        return false;
    const Sys::TypeInfo* type = Binary::SerializationUtils::FindTypeOfCode(kind);
    // An enumeration comes back as a value of its own type, so that it fits its container.
    if (Binary::EnumExtension::IsAnySet(code, TypeInfoCode::SingleInstance) && expectedType &&
        expectedType->IsEnum() && expectedType->EnumUnderlyingType() == type)
        type = expectedType;
    // The box gives storage of the right size. For an enumeration that storage is its underlying
    // integer, so the read by kind below can write into it directly.
    Sys::Box scalar = type->Create();
    if (!ReadScalarInto(kind, *token, scalar.Data()))
        return false;
    value = std::move(scalar);
    return true;
}

bool DeserializerJson::ReadRecord(const JsonValue& object, Sys::Box& value, const Sys::TypeInfo& type)
{
    // A type without a field table cannot be read, and this is found out before an instance is
    // made.
    const Binary::FieldsInfo* info = _fieldsFunc ? _fieldsFunc(type) : nullptr;
    if (!info)
        return false;
    Sys::Box instance = NewInstance(type);
    if (!instance)
        return false;
    // Reading the inner record moves Field along that record's own fields. Without putting it
    // back, the outer record would go on with the wrong name.
    const Sys::FieldInfo* field = Field;
    bool read;
    {
        // While this scope lives, Member looks names up in the inner object. The block ends it
        // before the outer record continues.
        const Scope scope(*this, object);
        read = Binary::FieldsInfoBinaryExtensions::Deserialize(*info, instance.Data(), *this, false);
    }
    Field = field;
    if (!read)
        return false;
    // Handed over only after the whole record was read, so a failure leaves the caller's value
    // unchanged.
    value = std::move(instance);
    return true;
}

// The declared type is ignored: the header in the token decides what is built, which lets a field
// hold a derived class.
bool DeserializerJson::ReadSerializableBrief(const JsonValue* token, Sys::Box& value, const Sys::TypeInfo*, bool useFullPrecision)
{
    if (!token || !token->is_object())
        return false;
    TypeInfoCode code;
    const Sys::TypeInfo* type;
    if (!ReadType(token, code, type))
        return false;
    if (!type)
        code = TypeInfoCode::Serializable;
    // The same token goes on, not a "v" inside it: a record's fields stand beside "__code" and
    // "__crc" in one object.
    return ReadBoxed(token, code, value, type, useFullPrecision);
}

// One scalar (or an enumeration's underlying integer) into its storage.
bool DeserializerJson::ReadScalarInto(TypeInfoCode kind, const JsonValue& token, void* d)
{
    // The visitor calls the lambda with a tag for the kind, whose Type picks the ReadToken
    // instance. The pointer must lead to storage of exactly that type, since nothing here can
    // check it.
    return Binary::VisitScalarKind(kind, false,
                                   [&]<class K>(K) { return ReadToken(&token, *static_cast<typename K::Type*>(d)); });
}

// ---- containers ----

// The header of a container object must describe the declared element (or key, or value) type:
// its code, and its type where the header names one.
bool DeserializerJson::CheckHeader(const JsonValue& object, const Sys::TypeInfo& declared, TypeInfoCode& code)
{
    const Sys::TypeInfo* type;
    if (!ReadType(&object, code, type))
        return false;
    TypeInfoCode expected;
    std::uint32_t crc;
    // The expected code is derived from the declared type, so a header of another kind, such as
    // strings for a list of integers, is refused before the container is cleared.
    Binary::SerializationUtils::GetElementType(&declared, nullptr, expected, crc);
    if (code != expected)
        return false;
    // A header may come without a type, and then the matching code is enough. Object is let
    // through because ReadType answers it with the general object type, which need not be the
    // declared descriptor.
    return !type || type == &declared || code == TypeInfoCode::Object;
}

bool DeserializerJson::ReadElement(const JsonValue& token, const Sys::ContainerInfo& c, void* container,
                                   std::size_t index, TypeInfoCode code, bool useFullPrecision)
{
    const TypeInfoCode kind = Binary::KindOf(code);
    if (IsScalarKind(kind)) {
        // Scalars are written straight into the container's slot, without a box for each element.
        void* slot = c.At(container, index);
        if (!slot) {
            // Packed booleans have no address.
            bool flag = false;
            if (!ReadBrief(&token, flag))
                return false;
            c.Set(container, index, &flag);
            return true;
        }
        return ReadScalarInto(kind, token, slot);
    }
    switch (kind) {
    case TypeInfoCode::Object:
    case TypeInfoCode::Serializable:
    case TypeInfoCode::Resource:
    case TypeInfoCode::ResourceSuccessor: break;
    // A kind that is neither a scalar nor one of these comes from the container's declared type
    // and not from the data, so it throws.
    default: ThrowUnsupportedCode(code);
    }
    Sys::Box value;
    // A read may succeed without setting the box, as for a header with no "v". The box is then
    // null, which Fits accepts, and the slot gets its zero value.
    if (!ReadBoxed(&token, code, value, &c.ElementType(), useFullPrecision))
        return false;
    const Sys::StorageOps& ops = c.Element();
    // Tested before the store, because the type of an Object element comes from the document and
    // set relies on a value that fits.
    if (!Fits(ops, value))
        return false;
    ops.set(c.At(container, index), value);
    return true;
}

// The "v" array into the (emptied) list or array, element by element; a list keeps the elements
// read before a failing one.
bool DeserializerJson::FillSequence(const JsonValue& object, const Sys::ContainerInfo& c, void* container, bool isArray,
                                    bool useFullPrecision)
{
    // The callers have already cleared the container, so without a "v" array it stays empty and
    // the read fails.
    const JsonValue* items = Find(object, "v");
    if (!items || !items->is_array())
        return false;
    TypeInfoCode code;
    std::uint32_t crc;
    // The same derivation as in CheckHeader, so this is the code the header was just found to
    // match.
    Binary::SerializationUtils::GetElementType(&c.ElementType(), nullptr, code, crc);
    const std::size_t count = items->size();
    // Sized once before the loop, so the slots exist before the elements are read into them.
    c.Resize(container, count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!ReadElement((*items)[i], c, container, i, code, useFullPrecision)) {
            // If the third of five elements fails, i is 2 and the list is cut to its first two. An
            // array keeps its length of five.
            if (!isArray)
                c.Resize(container, i);
            return false;
        }
    }
    return true;
}

bool DeserializerJson::ReadListBrief(const JsonValue* token, void* list, const Sys::TypeInfo& listType,
                                     bool useFullPrecision)
{
    const Sys::ContainerInfo* c = ContainerOf(listType, Sys::ContainerKind::List);
    if (!c)
        return false;
    // Null is success and leaves the list's present contents, the same as an absent member does.
    if (!token || token->is_null())
        return true;
    if (!token->is_object())
        return false;
    TypeInfoCode code;
    if (!CheckHeader(*token, c->ElementType(), code))
        return false;
    // Cleared only after the header was accepted, so a list of the wrong element type leaves the
    // old contents in place.
    c->Clear(list);
    return FillSequence(*token, *c, list, false, useFullPrecision);
}

bool DeserializerJson::ReadArrayBrief(const JsonValue* token, void* array, const Sys::TypeInfo& arrayType,
                                      bool useFullPrecision)
{
    const Sys::ContainerInfo* c = ContainerOf(arrayType, Sys::ContainerKind::Array);
    if (!c)
        return false;
    if (!token || token->is_null())
        return true;
    if (!token->is_object())
        return false;
    TypeInfoCode code;
    if (!CheckHeader(*token, c->ElementType(), code))
        return false;
    const Sys::TypeInfo& element = c->ElementType();
    // Of the elements stored as single references, arrays take world objects and protected
    // numbers. Others throw, and do so before the array is cleared.
    if (code == (TypeInfoCode::Object | TypeInfoCode::SingleInstance) && !KnownTypes::IsWorldObjectType(element) &&
        KnownTypes::ProtectedKindOf(element) == KnownTypes::ProtectedKind::None)
        throw Sys::NotImplementedException("Arrays of this element type are not supported (type=" + element.FullName() +
                                          ")");
    c->Clear(array);
    return FillSequence(*token, *c, array, true, useFullPrecision);
}

bool DeserializerJson::ReadHashSetBrief(const JsonValue* token, void* set, const Sys::TypeInfo& setType, bool)
{
    const Sys::ContainerInfo* c = ContainerOf(setType, Sys::ContainerKind::HashSet);
    if (!c)
        return false;
    if (!token || token->is_null())
        return true;
    if (!token->is_object())
        return false;
    TypeInfoCode code;
    const Sys::TypeInfo& element = c->ElementType();
    // The loop below reads entries as scalars, so an element type that the JSON form does not
    // carry in sets is turned away here, with the set still untouched.
    if (!CheckHeader(*token, element, code) ||
        !Binary::SerializationUtils::IsSetElementCarried(element, Binary::SerializationUtils::Format::Json))
        return false;
    const JsonValue* items = Find(*token, "v");
    if (!items || !items->is_array())
        return false;
    c->Clear(set);
    // One box is made for the whole loop and overwritten by each entry before it is added.
    Sys::Box item = element.Create();
    for (const JsonValue& entry : *items) {
        // The entries added before a failing one stay in the set.
        if (!ReadScalarInto(Binary::KindOf(code), entry, item.Data()))
            return false;
        c->Add(set, item.Data());
    }
    return true;
}

bool DeserializerJson::ReadDictionaryBrief(const JsonValue* token, void* dictionary, const Sys::TypeInfo& dictionaryType,
                                           bool useFullPrecision)
{
    const Sys::ContainerInfo* c = ContainerOf(dictionaryType, Sys::ContainerKind::Dictionary);
    if (!c)
        return false;
    if (!token || token->is_null())
        return true;
    // A plain 0 in place of the object is accepted like null: success, with the dictionary left as
    // it is.
    if ((token->is_number_integer() || token->is_number_unsigned()) && token->get<std::int64_t>() == 0)
        return true;
    if (!token->is_object())
        return false;
    // Keys and values each have a header of their own, and the entries are pairs:
    // {"ktype":{...},"vtype":{...},"v":[[1,"a"],[2,"b"]]}.
    const JsonValue* keyHeader = Find(*token, "ktype");
    const JsonValue* valueHeader = Find(*token, "vtype");
    TypeInfoCode keyCode, valueCode;
    if (!keyHeader || !valueHeader || !CheckHeader(*keyHeader, c->KeyType(), keyCode) ||
        !CheckHeader(*valueHeader, c->ValueType(), valueCode))
        return false;
    // Both headers have been accepted by now, so a mismatch in either leaves the old entries in
    // place.
    c->Clear(dictionary);
    const JsonValue* items = Find(*token, "v");
    // Without a "v" array the dictionary ends up empty and the read succeeds, unlike a list or a
    // set.
    if (!items || !items->is_array())
        return true;
    for (const JsonValue& entry : *items) {
        if (!entry.is_array())
            continue;
        // A pair that is too short gives a null token, and ReadBoxed decides by the code: a
        // missing scalar fails the whole dictionary, a missing list becomes null.
        const JsonValue* keyToken = !entry.empty() ? &entry[0] : nullptr;
        const JsonValue* valueToken = entry.size() > 1 ? &entry[1] : nullptr;
        Sys::Box key, value;
        if (!ReadBoxed(keyToken, keyCode, key, &c->KeyType(), useFullPrecision) ||
            !ReadBoxed(valueToken, valueCode, value, &c->ValueType(), useFullPrecision))
            return false;
        // The token is tested beside the box because a null string key has already been read as
        // the empty string, and a null GUID as the empty GUID, which would pass for real keys.
        if (!key || (keyToken && keyToken->is_null())) {
            // The path names the dictionary and not the entry within it.
            Core::Log::Warning("Skipped dict item (path=" + PathOf(*token) + ")");
            continue;
        }
        // The first entry of a key wins; an entry of other types is left out.
        if (!Fits(c->Key(), key) || !Fits(c->Value(), value))
            continue;
        c->TryAddValues(dictionary, key, value);
    }
    return true;
}

} // namespace Tidewell::Json
