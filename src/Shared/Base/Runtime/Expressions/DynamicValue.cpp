/*
 * Implements a value that carries its kind at run time: a kind code beside one payload cell, which
 * holds numbers and dates in place and text and objects by shared reference. SetBox and Parse
 * choose the kind on the way in, and the To functions, Value and ToStringInternal read the cell
 * back according to that code. The code and the cell must therefore be changed together. Kinds
 * without a sensible conversion throw an invalid-cast error, while None and a String without text
 * mostly convert to zero, false or empty text.
 */
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"

#include <bit>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/NumberFormat.h"
#include "Shared/Base/Sys/Core/NumberParse.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Core/Utf.h"
#include "Shared/Base/Sys/Types/Object.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/Expressions/DynamicValueAccess.h"

namespace Platform::Expressions {

// The shared constants are constant-initialised: they exist before any code runs, in every
// thread, without an initialisation order to get wrong.
constinit const DynamicValue DynamicValue::One{int32_t{1}};
constinit const DynamicValue DynamicValue::False{false};
constinit const DynamicValue DynamicValue::True{true};
constinit const DynamicValue DynamicValue::None{};

} // namespace Platform::Expressions

SYS_DEFINE_TYPE(Platform::Expressions::DynamicValue, "Platform.Expressions.DynamicValue") {}

namespace Platform::Expressions {

// A code without a member name prints as its number, so an error about an unknown kind still tells
// which code it was.
std::string TypeCodeName(TypeCode code)
{
    const std::string_view name = Sys::TypeCodeMember(code);
    return name.empty() ? std::to_string(static_cast<int32_t>(code)) : std::string(name);
}

namespace {

using Access = DynamicValueAccess;

[[noreturn]] void ThrowInvalidCast(TypeCode from, TypeCode to)
{
    throw Sys::InvalidCastException(Sys::Format("Invalid cast from '{0}' to '{1}'.", TypeCodeName(from), TypeCodeName(to)));
}

[[noreturn]] void ThrowNoValue()
{
    throw Sys::InvalidOperationException("Object reference not set to an instance of an object.");
}

// The kinds a value can hold: every runtime row of the kinds table, none and objects.
bool IsValidCode(TypeCode code) noexcept
{
    return code == TypeCode::Empty || code == TypeCode::Object || Sys::IsRuntimeValueKind(static_cast<int>(code));
}

// The integer kinds, SByte to UInt64.
template <class K>
constexpr bool IsIntegerKind =
    std::is_integral_v<typename K::Type> && !std::is_same_v<typename K::Type, bool> &&
    !std::is_same_v<typename K::Type, char16_t>;

// A range test: it relies on the integer kinds being numbered in one run, with Boolean and Char
// outside it, since the conversions handle those two separately.
bool IsIntegerCode(TypeCode code) noexcept
{
    return code >= TypeCode::SByte && code <= TypeCode::UInt64;
}

// The payload of an integer kind, widened without loss; any other kind's cell as a UInt64.
template <class R, class F>
R WithInteger(const ValueContainer& v, TypeCode code, F&& f)
{
    if (!IsIntegerCode(code))
        return f(v._ul);
    // The visitor is compiled for every row of the kinds table, so the non-integer branch must
    // exist although the test above keeps such codes from reaching it.
    return Sys::VisitValueKind(static_cast<int>(code), R{}, [&]<class K>(K) -> R {
        if constexpr (IsIntegerKind<K>)
            return f(v.Get<typename K::Type>());
        else
            return f(v._ul);
    });
}

// Converts to an integer kind from any other kind. Integers are widened to their own C++ type
// first, so the sign survives until Sys::Convert sees the number; dates and objects are refused
// with the target kind in the message.
template <class T>
T ToIntegerKind(const DynamicValue& value, TypeCode target)
{
    const ValueContainer& v = Access::Content(value);
    const TypeCode code = value.TypeCode();
    if (IsIntegerCode(code))
        return WithInteger<T>(v, code, [](auto n) { return Sys::Convert::To<T>(n); });
    switch (code) {
    case TypeCode::Empty: return 0;
    case TypeCode::Boolean: return v._bool ? 1 : 0;
    // A Char converts by its code unit number, so 'A' gives 65.
    case TypeCode::Char: return Sys::Convert::To<T>(static_cast<uint16_t>(v._c));
    case TypeCode::Single: return Sys::Convert::To<T>(v._f);
    case TypeCode::Double: return Sys::Convert::To<T>(v._d);
    case TypeCode::String: {
        const std::string* text = Access::Text(value);
        // A String can have a null reference, as InitEmpty creates it; that counts as zero,
        // whereas text that is present has to parse.
        return text ? Sys::Parse<T>(*text) : T{0};
    }
    default: ThrowInvalidCast(code, target);
    }
}

template <class T>
T ToFloatingKind(const DynamicValue& value, TypeCode target)
{
    const ValueContainer& v = Access::Content(value);
    const TypeCode code = value.TypeCode();
    // Large integers may be rounded here: Int64 9007199254740993 becomes the double
    // 9007199254740992.
    if (IsIntegerCode(code))
        return WithInteger<T>(v, code, [](auto n) { return static_cast<T>(n); });
    switch (code) {
    case TypeCode::Empty: return 0;
    case TypeCode::Boolean: return v._bool ? 1 : 0;
    case TypeCode::Single: return static_cast<T>(v._f);
    case TypeCode::Double:
        if constexpr (std::is_same_v<T, float>)
            return Sys::ToSingle(v._d);
        else
            return v._d;
    case TypeCode::String: {
        const std::string* text = Access::Text(value);
        if (!text)
            return 0;
        if constexpr (std::is_same_v<T, float>)
            return Sys::ParseSingle(*text);
        else
            return Sys::ParseDouble(*text);
    }
    default: ThrowInvalidCast(code, target);
    }
}

} // namespace

DynamicValue::DynamicValue(std::string text)
{
    Set(std::move(text));
}

DynamicValue::DynamicValue(const Sys::DateTime& value)
{
    Set(value);
}

// Makes a value of the given kind with a null reference. For String this means "no text", which is
// why each reader of the text tests the pointer first.
void DynamicValue::InitEmpty(Expressions::TypeCode code)
{
    // Checked before either field is written, so a refused code leaves the value as it was.
    if (!IsValidCode(code))
        throw Sys::InvalidOperationException(Sys::Format("Unknown type (code={0})", TypeCodeName(code)));
    _code = code;
    _value.SetRefValue(nullptr);
}

void DynamicValue::Set(std::string text)
{
    _code = Expressions::TypeCode::String;
    // Text is stored by reference even when it has no characters, which keeps it distinct from a
    // String whose reference is null; only the latter counts as holding nothing.
    _value.SetRefValue(std::make_shared<std::string>(std::move(text)));
}

void DynamicValue::Set(const Sys::DateTime& value)
{
    // A date-time is small and immutable, so the payload cell serves as its reference.
    _code = Expressions::TypeCode::DateTime;
    // Drops any text or object held before; the date itself is written to the cell afterwards.
    _value.SetRefValue(nullptr);
    // bit_cast compiles only while Sys::DateTime is trivially copyable and exactly eight bytes, so
    // a change to that type shows up here.
    _value._ul = std::bit_cast<uint64_t>(value);
}

namespace {

// Guards the casts of raw box data below: the pointer is read as T only when the registered C++
// type is exactly T.
template <class T>
bool Holds(const Sys::TypeInfo& type) noexcept
{
    return type.CppType() && *type.CppType() == typeid(T);
}

} // namespace

// Unpacks a box into the most direct kind that fits. The tests run from the special to the
// general, and whatever passes them all is kept as an Object, so a new special case has to go
// before the end.
void DynamicValue::SetBox(const Sys::Box& object)
{
    const Sys::TypeInfo* type = object.Type();
    if (!type) {
        *this = DynamicValue();
        return;
    }
    const void* data = object.Data();
    // A boxed DynamicValue is copied out rather than wrapped, so values do not nest.
    if (type == &Sys::TypeOf<DynamicValue>()) {
        *this = *static_cast<const DynamicValue*>(data);
        return;
    }
    if (type->IsEnum()) {
        // An enumeration value counts as its underlying integer.
        const uint64_t bits = type->ReadEnum(data);
        const bool set = Sys::VisitValueKind(static_cast<int>(type->EnumUnderlyingType()->Code()), false,
                                             [&]<class K>(K) {
                                                 if constexpr (IsIntegerKind<K>) {
                                                     // The cast keeps the low bits, which restores the
                                                     // sign: for an Int32 enumeration, bits
                                                     // 0xFFFFFFFFFFFFFFFE become -2.
                                                     SetPrimitive(static_cast<typename K::Type>(bits));
                                                     return true;
                                                 } else {
                                                     return false;
                                                 }
                                             });
        // An underlying kind that is not an integer row of the table falls back to UInt64 with the
        // bits unchanged.
        if (!set)
            SetPrimitive(bits);
        return;
    }
    const auto code = type->Code();
    // Refused explicitly, because the general case at the end takes any type.
    if (code == Expressions::TypeCode::DBNull || code == Expressions::TypeCode::Decimal)
        throw Sys::InvalidOperationException(Sys::Format("Unknown type (code={0})", TypeCodeName(code)));
    if (type->IsPrimitive()) {
        const bool set = Sys::VisitValueKind(static_cast<int>(code), false, [&]<class K>(K) {
            using T = typename K::Type;
            if constexpr (std::is_arithmetic_v<T>) {
                // A type may report a primitive code yet have another C++ type; it is then not
                // read as a number and goes on to the tests below.
                if (Holds<T>(*type)) {
                    SetPrimitive(*static_cast<const T*>(data));
                    return true;
                }
            }
            return false;
        });
        if (set)
            return;
    }
    if (Holds<std::string>(*type))
        return Set(*static_cast<const std::string*>(data));
    if (Holds<Sys::DateTime>(*type))
        return Set(*static_cast<const Sys::DateTime*>(data));
    _code = Expressions::TypeCode::Object;
    // The box is copied into shared storage, so the value does not depend on the lifetime of the
    // caller's box.
    _value.SetRefValue(std::make_shared<const Sys::Box>(object));
}

// The way back from SetBox, except that an enumeration comes out as its underlying integer, since
// its type was not kept. None and a String without text give an empty box.
Sys::Box DynamicValue::Value() const
{
    using Sys::Box;
    switch (_code) {
    case Expressions::TypeCode::String: {
        const std::string* text = Access::Text(*this);
        return text ? Box::From(*text) : Box();
    }
    case Expressions::TypeCode::DateTime: return Box::From(Access::Date(*this));
    case Expressions::TypeCode::Object: return *ObjectBox();
    default:
        // Each number is boxed in its own width, so an Int16 does not come out as an Int32. A code
        // without a row yields the empty box passed as the fallback.
        return Sys::VisitValueKind(static_cast<int>(_code), Box(), [&]<class K>(K) {
            if constexpr (std::is_arithmetic_v<typename K::Type>)
                return Box::From(_value.Get<typename K::Type>());
            else
                return Box();
        });
    }
}

// Handles the kinds other than Boolean. Boolean has no case here and would throw, so the caller
// must answer it first; Char, DateTime and Object are refused.
bool DynamicValue::OtherToBoolean() const
{
    const Expressions::TypeCode code = _code;
    if (IsIntegerCode(code))
        return WithInteger<bool>(_value, code, [](auto n) { return n != 0; });
    switch (code) {
    case TypeCode::Empty: return false;
    // NaN differs from zero and so counts as true; negative zero counts as false.
    case TypeCode::Single: return _value._f != 0;
    case TypeCode::Double: return _value._d != 0;
    case TypeCode::String: {
        const std::string* text = Access::Text(*this);
        return text ? Sys::ParseBoolean(*text) : false;
    }
    default: ThrowInvalidCast(code, TypeCode::Boolean);
    }
}

// Integers are taken as code unit numbers. Boolean and the floating kinds are refused, although
// they do convert to integers.
char16_t DynamicValue::ToChar() const
{
    const Expressions::TypeCode code = _code;
    if (code == TypeCode::Char)
        return _value._c;
    if (IsIntegerCode(code))
        return WithInteger<char16_t>(_value, code, [](auto n) { return Sys::Convert::ToChar(n); });
    switch (code) {
    case TypeCode::Empty: return u'\0';
    case TypeCode::String: {
        const std::string* text = Access::Text(*this);
        if (!text)
            return u'\0';
        // The length is counted in UTF-16 units, not bytes: "é" takes two bytes in UTF-8 but is
        // one unit and passes, while a character outside the basic plane needs two units and is
        // refused, as is text with no characters.
        if (Sys::Utf16Length(*text) != 1)
            throw Sys::FormatException("String must be exactly one character long.");
        return Sys::Utf16CodeUnitAt(*text, 0);
    }
    default: ThrowInvalidCast(code, TypeCode::Char);
    }
}

// Picks the conversion at compile time, so each instantiation contains a single path. The named
// integer functions below go through it as well, except OtherToInt32.
template <class T>
T DynamicValue::To() const
{
    if constexpr (std::is_same_v<T, bool>)
        return ToBoolean();
    else if constexpr (std::is_same_v<T, char16_t>)
        return ToChar();
    else if constexpr (std::is_same_v<T, float>)
        return ToSingle();
    else if constexpr (std::is_same_v<T, double>)
        return ToDouble();
    else if constexpr (std::is_same_v<T, std::string>)
        return ToStringInternal();
    else if constexpr (std::is_same_v<T, Sys::DateTime>)
        return ToDateTime();
    else {
        // The integer kinds: their own payload unchanged, else converted.
        constexpr auto code = static_cast<Expressions::TypeCode>(Sys::ValueKindOf<T>::Kind::Code);
        // A value already of the requested kind is returned straight from the cell; only a
        // different kind pays for the conversion.
        return _code == code ? _value.Get<T>() : ToIntegerKind<T>(*this, code);
    }
}

// The template's body is visible only in this source, so each runtime kind is instantiated
// explicitly. ArgsTree calls To for the parameter's type and would not link without this.
#define VM_DYNAMIC_VALUE_TO(name, number, type, ...) template type DynamicValue::To<type>() const;
SYS_RUNTIME_VALUE_KINDS(VM_DYNAMIC_VALUE_TO)
#undef VM_DYNAMIC_VALUE_TO

int8_t DynamicValue::ToSByte() const { return To<int8_t>(); }
uint8_t DynamicValue::ToByte() const { return To<uint8_t>(); }
int16_t DynamicValue::ToInt16() const { return To<int16_t>(); }
uint16_t DynamicValue::ToUInt16() const { return To<uint16_t>(); }
// Goes straight to the conversion, without the own-kind shortcut that To has.
int32_t DynamicValue::OtherToInt32() const { return ToIntegerKind<int32_t>(*this, TypeCode::Int32); }
uint32_t DynamicValue::ToUInt32() const { return To<uint32_t>(); }
int64_t DynamicValue::ToInt64() const { return To<int64_t>(); }
uint64_t DynamicValue::ToUInt64() const { return To<uint64_t>(); }

float DynamicValue::ToSingle() const
{
    if (_code == TypeCode::Single)
        return _value._f;
    // A Char converts to integers but not to floating kinds. ArgsTree accepts one for a floating
    // parameter by going through ToUInt16 first.
    if (_code == TypeCode::Char)
        ThrowInvalidCast(TypeCode::Char, TypeCode::Single);
    return ToFloatingKind<float>(*this, TypeCode::Single);
}

double DynamicValue::ToDouble() const
{
    if (_code == TypeCode::Double)
        return _value._d;
    if (_code == TypeCode::Char)
        ThrowInvalidCast(TypeCode::Char, TypeCode::Double);
    return ToFloatingKind<double>(*this, TypeCode::Double);
}

// Any other kind, text included, gives a default date-time; nothing is parsed and no error is
// raised.
Sys::DateTime DynamicValue::ToDateTime() const
{
    return _code == TypeCode::DateTime ? Access::Date(*this) : Sys::DateTime();
}

std::string DynamicValue::ToStringInternal() const
{
    const Expressions::TypeCode code = _code;
    // SByte and Byte print as numbers because std::to_string promotes them to int: 65 gives "65",
    // not "A".
    if (IsIntegerCode(code))
        return WithInteger<std::string>(_value, code, [](auto n) { return std::to_string(n); });
    switch (code) {
    case TypeCode::String: {
        const std::string* text = Access::Text(*this);
        return text ? *text : std::string();
    }
    case TypeCode::Boolean: return _value._bool ? "True" : "False";
    case TypeCode::Char: return Sys::ToUtf8(static_cast<char32_t>(_value._c));
    case TypeCode::Single: return Sys::ToString(_value._f);
    case TypeCode::Double: return Sys::ToString(_value._d);
    case TypeCode::DateTime: return Access::Date(*this).ToString();
    case TypeCode::Object: {
        // The object's own text; a value of a registered type without one prints its type's name.
        const Sys::Box* box = ObjectBox();
        if (!box || box->IsNull())
            return std::string();
        if (const auto object = box->GetObject())
            return object->ToString();
        return box->Type()->FullName();
    }
    // None ends here and prints as empty text.
    default: return std::string();
    }
}

namespace {

// Whether the value's plain value is none: nothing to compare or hash.
bool HoldsNothing(const DynamicValue& value) noexcept
{
    // Zero, false and a default date are still values; a null reference matters only for the kinds
    // that live behind one.
    switch (value.TypeCode()) {
    case TypeCode::Empty: return true;
    case TypeCode::String: return !Access::Content(value)._rvalue;
    case TypeCode::Object: {
        const Sys::Box* box = value.ObjectBox();
        return !box || box->IsNull();
    }
    default: return false;
    }
}

} // namespace

// Stricter than EqualsObject: operands of different kinds are an error unless both are numeric.
// Two numeric values of different kinds pass this check, but EqualsObject then answers false, as
// it compares only within one kind.
bool DynamicValue::Equals(const DynamicValue& other) const
{
    if (!(IsNumeric() && other.IsNumeric()) && _code != other._code)
        throw Sys::InvalidOperationException(InvalidOperands("==", _code, other._code));
    return EqualsObject(other);
}

bool DynamicValue::EqualsObject(const DynamicValue& other) const
{
    // The two sides are not treated alike: nothing on the left throws, nothing on the right is
    // merely unequal. Comparing None with None therefore throws.
    if (HoldsNothing(*this))
        ThrowNoValue();
    if (_code != other._code || HoldsNothing(other))
        return false;
    const ValueContainer& a = _value;
    const ValueContainer& b = other._value;
    switch (_code) {
    case TypeCode::Boolean: return a._bool == b._bool;
    case TypeCode::Char: return a._c == b._c;
    // Floating values are equal when numerically equal, and two NaNs are equal.
    case TypeCode::Single: return a._f == b._f || (std::isnan(a._f) && std::isnan(b._f));
    case TypeCode::Double: return a._d == b._d || (std::isnan(a._d) && std::isnan(b._d));
    case TypeCode::DateTime: return Access::Date(*this) == Access::Date(other);
    // Neither pointer can be null here, as the HoldsNothing tests have already dealt with both
    // sides.
    case TypeCode::String: return *Access::Text(*this) == *Access::Text(other);
    case TypeCode::Object:
        // Objects are equal to themselves: the same instance, or the same boxed value.
        return a._rvalue == b._rvalue || ObjectBox()->Data() == other.ObjectBox()->Data();
    default: {
        // Same kind: the bit patterns widened alike are equal exactly when the numbers are.
        const auto bits = [](auto n) { return static_cast<uint64_t>(n); };
        // This holds only because the kinds match: an Int64 of -1 and the largest UInt64 widen to
        // the same bits.
        return WithInteger<uint64_t>(a, _code, bits) == WithInteger<uint64_t>(b, _code, bits);
    }
    }
}

// Must agree with EqualsObject: whatever that calls equal has to hash alike, so a change to one
// usually needs a change to the other. A value that holds nothing throws, as it does on the left
// of a comparison.
size_t DynamicValue::GetHashCode() const
{
    if (HoldsNothing(*this))
        ThrowNoValue();
    switch (_code) {
    case TypeCode::Boolean: return std::hash<bool>{}(_value._bool);
    case TypeCode::Char: return std::hash<char16_t>{}(_value._c);
    case TypeCode::Single: {
        // Equal values hash alike: all NaNs, and both zeros.
        const float f = _value._f;
        return std::isnan(f) ? 0x7FC00000u : f == 0 ? 0 : std::hash<float>{}(f);
    }
    case TypeCode::Double: {
        const double d = _value._d;
        return std::isnan(d) ? 0x7FF8000000000000u : d == 0 ? 0 : std::hash<double>{}(d);
    }
    case TypeCode::DateTime: return std::hash<Sys::DateTime>{}(Access::Date(*this));
    case TypeCode::String: return std::hash<std::string>{}(*Access::Text(*this));
    // Hashes the address of the boxed data, not its content, to match the identity test in
    // EqualsObject.
    case TypeCode::Object: return std::hash<const void*>{}(ObjectBox()->Data());
    default: return WithInteger<size_t>(_value, _code, [](auto n) { return std::hash<decltype(n)>{}(n); });
    }
}

// Chooses the first kind whose range takes the number, in the order Int32, UInt32, Int64, UInt64,
// Single, Double. For example, 5 becomes Int32, 3000000000 becomes UInt32, -3000000000 becomes
// Int64 and 1e19 becomes UInt64.
DynamicValue DynamicValue::Parse(double value)
{
    const double t = std::trunc(value);
    // NaN and the infinities are not integral: their difference to t is NaN.
    const bool integral = value - t == 0;
    if (integral) {
        constexpr double two31 = 2147483648.0;
        constexpr double two63 = 9223372036854775808.0;
        constexpr double two64 = 18446744073709551616.0;
        if (t >= -two31 && t <= 2147483647.0)
            return DynamicValue(static_cast<int32_t>(t));
        if (t >= 0 && t <= 4294967295.0)
            return DynamicValue(static_cast<uint32_t>(t));
        // The largest Int64 has no exact double; the nearest is 2^63, one beyond the range, where
        // the cast would be undefined. That single value is mapped to the maximum instead, and the
        // UInt64 test below treats 2^64 the same way.
        if (t >= -two63 && t <= two63)
            return DynamicValue(t == two63 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(t));
        if (t >= 0 && t <= two64)
            return DynamicValue(t == two64 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(t));
    }
    constexpr double maxSingle = 3.4028234663852886e38;
    // Tests the range only, not the precision: 0.1 becomes the nearest Single. Whole numbers above
    // 2^64, such as 1e20, also arrive here.
    if (value >= -maxSingle && value <= maxSingle)
        return DynamicValue(static_cast<float>(value));
    // What is left is too large for a Single, such as 1e39, or is an infinity or NaN, which fail
    // the comparisons above.
    return DynamicValue(value);
}

// Tries a number, then a Boolean, and otherwise keeps the text as it is, so unrecognised input is
// not an error. The spelling of a number is lost: "1.0" comes back as Int32 1.
DynamicValue DynamicValue::Parse(std::string_view text)
{
    double number = 0;
    if (Sys::TryParseDouble(text, number))
        return Parse(number);
    bool flag = false;
    if (Sys::TryParseBoolean(text, flag))
        return DynamicValue(flag);
    return DynamicValue(text);
}

} // namespace Platform::Expressions
