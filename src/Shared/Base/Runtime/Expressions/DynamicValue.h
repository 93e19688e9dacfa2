#pragma once
// The one value type of the expression evaluator: every constant of a formula, every variable a
// context hands over, every function argument and result. A value is a kind plus either a payload
// of that kind's width or a reference (a text, a date-time or any other object of the game).
//
// Values are built the way the evaluator builds them from the objects its contexts return: a
// number, flag or enumeration value keeps its own kind, a text becomes a String, a date-time a
// DateTime, a DynamicValue is copied, and any other object of the game becomes an Object. Objects
// are the runtime layer's untyped values (Sys::Box): an instance of a registered class (passed as
// its std::shared_ptr) or a value of a registered type. A null object is the absent value (Empty).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Shared/Base/Sys/Time/DateTime.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Runtime/Expressions/TypeCode.h"

namespace Platform::Expressions {

namespace Detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Arithmetic C++ types that stand for a kind: every integer width, the 16-bit code unit, the flag
// and both floats. Plain `char` and the other character types are not texts' code units here and
// are refused, so that 'a' is never silently stored as a number.
template <class T>
concept Primitive = std::is_arithmetic_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> &&
                    !std::is_same_v<T, char8_t> && !std::is_same_v<T, char32_t>;

template <class T>
concept TextLike = std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, std::nullptr_t>;

// The C++ type of the kind a Primitive stands for: integers by width and signedness, floats by
// width (a long double is a Double).
template <class T>
using KindType = std::conditional_t<
    std::is_same_v<T, bool> || std::is_same_v<T, char16_t>, T,
    std::conditional_t<std::is_floating_point_v<T>, std::conditional_t<sizeof(T) == sizeof(float), float, double>,
                       std::conditional_t<std::is_signed_v<T>,
                                          std::conditional_t<sizeof(T) == 1, int8_t,
                                                             std::conditional_t<sizeof(T) == 2, int16_t,
                                                                                std::conditional_t<sizeof(T) == 4, int32_t, int64_t>>>,
                                          std::conditional_t<sizeof(T) == 1, uint8_t,
                                                             std::conditional_t<sizeof(T) == 2, uint16_t,
                                                                                std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>>>>;

} // namespace Detail

// The content of a value: one payload cell viewed at the kind's width, and a reference.
struct ValueContainer {
    union {
        bool _bool;
        char16_t _c;
        int8_t _sb;
        uint8_t _ub;
        int16_t _s;
        uint16_t _us;
        int32_t _i;
        uint32_t _ui;
        int64_t _l;
        uint64_t _ul = 0;
        float _f;
        double _d;
    };
    // The text of a String (none for a null text), the object (an Sys::Box) of an Object. A
    // DateTime is small and immutable: the payload cell serves as its reference.
    std::shared_ptr<const void> _rvalue;

    constexpr ValueContainer() noexcept {}
    void SetRefValue(std::shared_ptr<const void> value) noexcept
    {
        _ul = 0;
        _rvalue = std::move(value);
    }

    // The payload cell at the width of T, the C++ type of an arithmetic kind.
    template <class T>
    constexpr T Get() const noexcept
    {
        if constexpr (std::is_same_v<T, bool>) return _bool;
        else if constexpr (std::is_same_v<T, char16_t>) return _c;
        else if constexpr (std::is_same_v<T, int8_t>) return _sb;
        else if constexpr (std::is_same_v<T, uint8_t>) return _ub;
        else if constexpr (std::is_same_v<T, int16_t>) return _s;
        else if constexpr (std::is_same_v<T, uint16_t>) return _us;
        else if constexpr (std::is_same_v<T, int32_t>) return _i;
        else if constexpr (std::is_same_v<T, uint32_t>) return _ui;
        else if constexpr (std::is_same_v<T, int64_t>) return _l;
        else if constexpr (std::is_same_v<T, uint64_t>) return _ul;
        else if constexpr (std::is_same_v<T, float>) return _f;
        else {
            static_assert(std::is_same_v<T, double>, "no payload view for this type");
            return _d;
        }
    }
    // Makes T's view of the cell the active one (constant-evaluable).
    template <class T>
    constexpr void Put(T value) noexcept
    {
        if constexpr (std::is_same_v<T, bool>) _bool = value;
        else if constexpr (std::is_same_v<T, char16_t>) _c = value;
        else if constexpr (std::is_same_v<T, int8_t>) _sb = value;
        else if constexpr (std::is_same_v<T, uint8_t>) _ub = value;
        else if constexpr (std::is_same_v<T, int16_t>) _s = value;
        else if constexpr (std::is_same_v<T, uint16_t>) _us = value;
        else if constexpr (std::is_same_v<T, int32_t>) _i = value;
        else if constexpr (std::is_same_v<T, uint32_t>) _ui = value;
        else if constexpr (std::is_same_v<T, int64_t>) _l = value;
        else if constexpr (std::is_same_v<T, uint64_t>) _ul = value;
        else if constexpr (std::is_same_v<T, float>) _f = value;
        else {
            static_assert(std::is_same_v<T, double>, "no payload view for this type");
            _d = value;
        }
    }
};

class DynamicValue {
public:
    // Registered as the runtime value type "Platform.Expressions.DynamicValue", so that values
    // travel as untyped values (function arguments, variable stores) and come back unchanged.
    SYS_TYPE(DynamicValue)

    static const DynamicValue One;   // Int32 1
    static const DynamicValue False; // Boolean false
    static const DynamicValue True;  // Boolean true
    static const DynamicValue None;  // Empty

    constexpr DynamicValue() noexcept = default;
    constexpr DynamicValue(std::nullptr_t) noexcept {}
    // A value of that kind with a zero payload and no reference. DBNull and Decimal cannot be
    // held and fail with "Unknown type (code=...)".
    explicit DynamicValue(Expressions::TypeCode code) { InitEmpty(code); }

    template <Detail::Primitive T>
    constexpr DynamicValue(T value) noexcept
    {
        InitPrimitive(value);
    }
    template <class E>
        requires std::is_enum_v<E> && (!std::is_same_v<E, Expressions::TypeCode>)
    constexpr DynamicValue(E value) noexcept
    {
        InitPrimitive(static_cast<std::underlying_type_t<E>>(value));
    }
    DynamicValue(std::string text);
    DynamicValue(std::string_view text) : DynamicValue(std::string(text)) {}
    DynamicValue(const char* text) : DynamicValue(std::string(text ? text : "")) {}
    DynamicValue(const Sys::DateTime& value);
    // An object by its own kind (see the class comment).
    DynamicValue(const Sys::Box& object) { SetValue(object); }
    // An instance of a registered class; a null pointer gives Empty, a pointer to a DynamicValue
    // copies it.
    template <class T>
    DynamicValue(const std::shared_ptr<T>& object)
    {
        SetObject(object);
    }

    void InitEmpty(Expressions::TypeCode code);

    template <Detail::Primitive T>
    void Set(T value) noexcept
    {
        SetPrimitive(value);
    }
    void Set(std::string text);
    void Set(std::string_view text) { Set(std::string(text)); }
    void Set(const char* text) { Set(std::string(text ? text : "")); }
    void Set(const Sys::DateTime& value);

    // Assignment from any object by its own kind (see the class comment).
    template <class T>
    void SetValue(T&& object)
    {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, DynamicValue>)
            *this = std::forward<T>(object);
        else if constexpr (std::is_same_v<U, std::nullptr_t>)
            *this = DynamicValue();
        else if constexpr (std::is_enum_v<U>)
            SetPrimitive(static_cast<std::underlying_type_t<U>>(object));
        else if constexpr (Detail::Primitive<U>)
            SetPrimitive(object);
        else if constexpr (std::is_same_v<U, Sys::DateTime>)
            Set(object);
        else if constexpr (Detail::TextLike<U>)
            Set(std::string(std::string_view(object)));
        else if constexpr (Detail::IsSharedPtr<U>::value)
            SetObject(object);
        else if constexpr (std::is_same_v<U, Sys::Box>)
            SetBox(object);
        else
            SetBox(Sys::Box::From(std::forward<T>(object)));
    }

    constexpr Expressions::TypeCode TypeCode() const noexcept { return _code; }
    constexpr bool IsNumeric() const noexcept { return IsNumericCode(_code); }

    // Typed readers: the conversions below under the reader's name.
    bool Bool() const { return ToBoolean(); }
    char16_t Char() const { return ToChar(); }
    int8_t SByte() const { return ToSByte(); }
    uint8_t Byte() const { return ToByte(); }
    int16_t Int16() const { return ToInt16(); }
    uint16_t UInt16() const { return ToUInt16(); }
    int32_t Int32() const { return ToInt32(); }
    uint32_t UInt32() const { return ToUInt32(); }
    int64_t Int64() const { return ToInt64(); }
    uint64_t UInt64() const { return ToUInt64(); }
    float Single() const { return ToSingle(); }
    double Double() const { return ToDouble(); }
    std::string String() const { return ToStringInternal(); }
    Sys::DateTime DateTime() const { return ToDateTime(); }

    // The value's own kind gives its payload unchanged; any other kind is converted by the
    // runtime's general rules, failing with its overflow, format or invalid-cast errors.
    // The two most frequent readers take their own kind inline.
    bool ToBoolean() const { return _code == Expressions::TypeCode::Boolean ? _value._bool : OtherToBoolean(); }
    char16_t ToChar() const;
    int8_t ToSByte() const;
    uint8_t ToByte() const;
    int16_t ToInt16() const;
    uint16_t ToUInt16() const;
    int32_t ToInt32() const { return _code == Expressions::TypeCode::Int32 ? _value._i : OtherToInt32(); }
    uint32_t ToUInt32() const;
    int64_t ToInt64() const;
    uint64_t ToUInt64() const;
    float ToSingle() const;
    double ToDouble() const;
    // A DateTime gives its date-time; every other kind the zero date-time, without conversion.
    Sys::DateTime ToDateTime() const;
    // The conversion to the C++ type of a runtime kind (To<int32_t>() is ToInt32(), To<std::string>()
    // the text form).
    template <class T>
    T To() const;

    // The invariant text form. A String gives its text (a null text gives the empty text, as
    // C++ texts cannot be null; IsNullString tells the two apart).
    std::string ToStringInternal() const;
    std::string ToString() const { return ToStringInternal(); }
    bool IsNullString() const noexcept { return _code == Expressions::TypeCode::String && !_value._rvalue; }

    explicit operator int32_t() const { return ToInt32(); }
    explicit operator uint32_t() const { return ToUInt32(); }
    explicit operator bool() const { return ToBoolean(); }
    explicit operator float() const { return ToSingle(); }

    // The value as an untyped value of the runtime layer: the null box for none (Empty, a null
    // text), the number, flag, text or date-time boxed with its own type, an Object's object.
    Sys::Box Value() const;
    // The object of an Object value; none for the other kinds.
    const Sys::Box* ObjectBox() const noexcept
    {
        return _code == Expressions::TypeCode::Object ? static_cast<const Sys::Box*>(_value._rvalue.get()) : nullptr;
    }
    // The instance of an Object value when it is a C (the class, a subclass or an implementation
    // of the interface C); none otherwise.
    template <class C>
    std::shared_ptr<C> AsObject() const noexcept
    {
        const Sys::Box* box = ObjectBox();
        return box ? box->TryGetShared<C>() : nullptr;
    }

    // Equality with another value: both numeric or both of one kind, else an invalid-operation
    // error naming "=="; equal only when kind and content are the same (Int32 1 is not Single 1).
    bool Equals(const DynamicValue& other) const;
    // Equality with any other object: the object's own kind and content must match; never an
    // error over the kinds.
    template <class T>
        requires(!std::is_same_v<std::remove_cvref_t<T>, DynamicValue>)
    bool Equals(T&& object) const
    {
        DynamicValue other;
        other.SetValue(std::forward<T>(object));
        return EqualsObject(other);
    }
    // Consistent with Equals. Equals and GetHashCode fail on a value that holds nothing (Empty, a
    // null text): there is nothing to compare or hash.
    size_t GetHashCode() const;

    // The numeric narrowing of a floating result into the smallest fitting kind; every arithmetic
    // result goes through it.
    static DynamicValue Parse(double value);
    // A number (narrowed), else a flag ("True"/"False" in any case), else the text unchanged.
    static DynamicValue Parse(std::string_view text);

private:
    // ToBoolean and ToInt32 for the other kinds.
    bool OtherToBoolean() const;
    int32_t OtherToInt32() const;

    // Every way of setting replaces kind, payload and reference together.
    template <class T>
    void SetPrimitive(T value) noexcept
    {
        _value._rvalue.reset();
        InitPrimitive(value);
    }

    // Constant-evaluable so that the shared constants are initialised before any other code runs.
    template <class T>
    constexpr void InitPrimitive(T value) noexcept
    {
        using Kind = typename Sys::ValueKindOf<Detail::KindType<T>>::Kind;
        _code = static_cast<Expressions::TypeCode>(Kind::Code);
        _value._ul = 0;
        _value.Put(static_cast<typename Kind::Type>(value));
    }

    template <class T>
    void SetObject(const std::shared_ptr<T>& object)
    {
        if constexpr (std::is_same_v<std::remove_cv_t<T>, DynamicValue>) {
            if (object)
                *this = *object;
            else
                *this = DynamicValue();
        } else {
            SetBox(Sys::Box::From(object));
        }
    }
    void SetBox(const Sys::Box& object);

    bool EqualsObject(const DynamicValue& other) const;

    friend struct DynamicValueAccess;

    Expressions::TypeCode _code = Expressions::TypeCode::Empty;
    ValueContainer _value;
};

// The message of a rejected operand pair: "Operator '{0}' cannot be applied to operands of type
// '{1}' and '{2}'".
std::string InvalidOperands(std::string_view op, TypeCode left, TypeCode right);

// Arithmetic is done in double precision on numeric operands and narrowed back with
// DynamicValue::Parse(double); "+" also joins two texts. Rejected pairs raise an invalid-operation
// error with InvalidOperands.
DynamicValue operator+(const DynamicValue& left, const DynamicValue& right);
DynamicValue operator-(const DynamicValue& left, const DynamicValue& right);
DynamicValue operator*(const DynamicValue& left, const DynamicValue& right);
DynamicValue operator/(const DynamicValue& left, const DynamicValue& right);
DynamicValue operator%(const DynamicValue& left, const DynamicValue& right);

// Numbers by value, date-times by instant, texts by the culture-aware order.
bool operator<(const DynamicValue& left, const DynamicValue& right);
bool operator<=(const DynamicValue& left, const DynamicValue& right);
bool operator>(const DynamicValue& left, const DynamicValue& right);
bool operator>=(const DynamicValue& left, const DynamicValue& right);

DynamicValue operator-(const DynamicValue& operand);

// Flags combine logically, integers bit by bit in the promoted kind.
DynamicValue operator&(const DynamicValue& left, const DynamicValue& right);
DynamicValue operator|(const DynamicValue& left, const DynamicValue& right);

// The true test accepts only a Boolean; the false test is the negation of ToBoolean.
bool IsTrue(const DynamicValue& value);
bool IsFalse(const DynamicValue& value);

} // namespace Platform::Expressions
