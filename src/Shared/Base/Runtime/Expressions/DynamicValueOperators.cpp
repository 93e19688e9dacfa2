// The operators of formula values.

#include <cmath>

#include "Shared/Base/Sys/Core/Collation.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"
#include "Shared/Base/Runtime/Expressions/DynamicValueAccess.h"

namespace Platform::Expressions {

// Implements the operators of formula values by looking at the kinds of the operands first and
// reading their content second. Arithmetic, ordering and bitwise operators each share one template
// that takes the operator's text and a small lambda, while unary minus works on the payload
// directly. A pair of kinds an operator does not take ends in an invalid-operation error that
// names the operator and both kinds. The evaluator computes the common kinds inline under the same
// rules, so a rule changed here has to change in its quick paths too, or a formula's result would
// depend on the path taken.
std::string InvalidOperands(std::string_view op, TypeCode left, TypeCode right)
{
    return Sys::Format("Operator '{0}' cannot be applied to operands of type '{1}' and '{2}'", op, TypeCodeName(left),
                       TypeCodeName(right));
}

namespace {

using Access = DynamicValueAccess;

// Does not return, which is why Order and Bitwise may end with it instead of a value.
[[noreturn]] void Reject(std::string_view op, const DynamicValue& left, const DynamicValue& right)
{
    throw Sys::InvalidOperationException(InvalidOperands(op, left.TypeCode(), right.TypeCode()));
}

// There is no integer arithmetic: both operands are read as doubles and the result is narrowed to
// the smallest kind that holds it, so 7 / 2 is 3.5 and 0.5 + 0.5 is the integer 1.
template <class Op>
DynamicValue Arithmetic(std::string_view text, const DynamicValue& left, const DynamicValue& right, Op op)
{
    if (!left.IsNumeric() || !right.IsNumeric())
        Reject(text, left, right);
    // Doubles hold whole numbers exactly only up to 2^53, so an Int64 of 9007199254740993 takes
    // part as 9007199254740992.
    return DynamicValue::Parse(op(left.ToDouble(), right.ToDouble()));
}

// Gives a reference, so the value must outlive its use; a null text gets the static empty one.
// Other kinds would read as empty too, so the caller checks for String first.
const std::string& TextOf(const DynamicValue& value)
{
    static const std::string empty;
    const std::string* text = Access::Text(value);
    return text ? *text : empty;
}

// Any comparison involving NaN is false, as the floating comparisons are.
template <class Cmp>
bool Order(std::string_view text, const DynamicValue& left, const DynamicValue& right, Cmp cmp)
{
    // Numbers of different kinds compare by value: Int32 1 and Single 1 satisfy both <= and >=,
    // although Equals tells them apart.
    if (left.IsNumeric() && right.IsNumeric())
        return cmp(left.ToDouble(), right.ToDouble());
    if (left.TypeCode() == TypeCode::DateTime && right.TypeCode() == TypeCode::DateTime)
        return cmp(left.ToDateTime().Ticks(), right.ToDateTime().Ticks());
    if (left.TypeCode() == TypeCode::String && right.TypeCode() == TypeCode::String) {
        // A null text orders before every other text, the empty text included.
        const std::string* a = Access::Text(left);
        const std::string* b = Access::Text(right);
        // With a null on either side the order comes from presence alone: null against text is 0 -
        // 1 = -1, text against null is 1, two nulls are 0. The culture comparison therefore never
        // dereferences a null.
        const int order = !a || !b ? (a ? 1 : 0) - (b ? 1 : 0) : Sys::CompareCulture(*a, *b);
        return cmp(order, 0);
    }
    Reject(text, left, right);
}

// Bitwise combination of integral kinds. The result kind follows the promotion rules of the
// runtime's integer operators; "|" additionally refuses a signed operand narrower than the result,
// where sign extension would set bits the narrower value never had.
enum class Promotion { Rejected, Int32, UInt32, Int64, UInt64 };

// Relies on the order of the enumeration: any code placed between Char and UInt64 counts as
// integral.
bool IsIntegral(TypeCode code) noexcept
{
    return code >= TypeCode::Char && code <= TypeCode::UInt64;
}
bool IsSigned(TypeCode code) noexcept
{
    return Sys::VisitValueKind(static_cast<int>(code), false, []<class K>(K) {
        using T = typename K::Type;
        // The integral test is needed because is_signed is also true of float and double.
        return std::is_integral_v<T> && std::is_signed_v<T>;
    });
}
// The width of a signed integer kind in bits.
int SignedWidth(TypeCode code) noexcept
{
    return Sys::VisitValueKind(static_cast<int>(code), 64, []<class K>(K) {
        // Kinds that are not integral answer 64, the widest result, so they never count as too
        // narrow.
        if constexpr (std::is_integral_v<typename K::Type>)
            return static_cast<int>(sizeof(typename K::Type) * 8);
        else
            return 64;
    });
}

Promotion Promote(TypeCode a, TypeCode b, bool isOr) noexcept
{
    if (!IsIntegral(a) || !IsIntegral(b))
        return Promotion::Rejected;
    Promotion result;
    // The widest kinds are tested first, since each later branch assumes the earlier ones are
    // absent. Two Bytes reach the last branch and give Int32.
    if (a == TypeCode::UInt64 || b == TypeCode::UInt64) {
        const TypeCode other = a == TypeCode::UInt64 ? b : a;
        // No 64-bit kind holds both negative numbers and the whole UInt64 range, so the pair is
        // refused by kind, even when the signed value is positive.
        if (IsSigned(other))
            return Promotion::Rejected;
        result = Promotion::UInt64;
    } else if (a == TypeCode::Int64 || b == TypeCode::Int64) {
        result = Promotion::Int64;
    } else if (a == TypeCode::UInt32 || b == TypeCode::UInt32) {
        const TypeCode other = a == TypeCode::UInt32 ? b : a;
        // SByte with UInt32 gives Int64, which holds both ranges; Byte with UInt32 stays UInt32.
        result = IsSigned(other) ? Promotion::Int64 : Promotion::UInt32;
    } else {
        result = Promotion::Int32;
    }
    // Int32 | Int64 is refused here (32 < 64), and so is Int32 | UInt32, whose result is Int64.
    // Byte | Int32 passes because the narrower side is unsigned, and SByte | SByte passes because
    // the kinds are equal.
    if (isOr && a != b) {
        const int width = result == Promotion::Int32 || result == Promotion::UInt32 ? 32 : 64;
        if ((IsSigned(a) && SignedWidth(a) < width) || (IsSigned(b) && SignedWidth(b) < width))
            return Promotion::Rejected;
    }
    return result;
}

// The operand widened to 64 bits: signed kinds with their sign, the others with zeros.
uint64_t Widen(const DynamicValue& value) noexcept
{
    const ValueContainer& v = Access::Content(value);
    return Sys::VisitValueKind(static_cast<int>(value.TypeCode()), v._ul, [&]<class K>(K) {
        using T = typename K::Type;
        // The cell is read at the kind's own width before widening: an SByte -1 lies there as
        // 0xFF, and the whole word would read as 255.
        if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
            return static_cast<uint64_t>(static_cast<int64_t>(v.Get<T>()));
        else if constexpr (std::is_integral_v<T>)
            return static_cast<uint64_t>(v.Get<T>());
        else
            return v._ul;
    });
}

template <class Op>
DynamicValue Bitwise(std::string_view text, const DynamicValue& left, const DynamicValue& right, Op op)
{
    if (left.TypeCode() == TypeCode::Boolean && right.TypeCode() == TypeCode::Boolean)
        return DynamicValue(static_cast<bool>(op(left.ToBoolean() ? 1u : 0u, right.ToBoolean() ? 1u : 0u)));
    // Computed before the kinds are checked; for a rejected pair the bits are simply dropped.
    const uint64_t bits = op(Widen(left), Widen(right));
    // The operator's text is more than message content here: it switches on the stricter rule of
    // "|".
    switch (Promote(left.TypeCode(), right.TypeCode(), text == "|")) {
    // The low half is enough, as both operands were sign-extended: -1 & 255 gives 255, and -1 & -2
    // gives -2.
    case Promotion::Int32: return DynamicValue(static_cast<int32_t>(static_cast<uint32_t>(bits)));
    case Promotion::UInt32: return DynamicValue(static_cast<uint32_t>(bits));
    case Promotion::Int64: return DynamicValue(static_cast<int64_t>(bits));
    case Promotion::UInt64: return DynamicValue(bits);
    case Promotion::Rejected: break;
    }
    Reject(text, left, right);
}

} // namespace

DynamicValue operator+(const DynamicValue& left, const DynamicValue& right)
{
    // Only two texts join. A text with a number goes on to Arithmetic and is refused there.
    if (left.TypeCode() == TypeCode::String && right.TypeCode() == TypeCode::String)
        return DynamicValue(TextOf(left) + TextOf(right));
    return Arithmetic("+", left, right, [](double a, double b) { return a + b; });
}

DynamicValue operator-(const DynamicValue& left, const DynamicValue& right)
{
    return Arithmetic("-", left, right, [](double a, double b) { return a - b; });
}

DynamicValue operator*(const DynamicValue& left, const DynamicValue& right)
{
    return Arithmetic("*", left, right, [](double a, double b) { return a * b; });
}

// A zero divisor raises no error: 1 / 0 is infinity and 0 / 0 is NaN.
DynamicValue operator/(const DynamicValue& left, const DynamicValue& right)
{
    return Arithmetic("/", left, right, [](double a, double b) { return a / b; });
}

DynamicValue operator%(const DynamicValue& left, const DynamicValue& right)
{
    // Truncated remainder: the sign of the left operand (-7 % 3 is -1).
    return Arithmetic("%", left, right, [](double a, double b) { return std::fmod(a, b); });
}

bool operator<(const DynamicValue& left, const DynamicValue& right)
{
    return Order("<", left, right, [](auto a, auto b) { return a < b; });
}

// Has its own comparison instead of negating ">", which would turn NaN <= 1 into true.
bool operator<=(const DynamicValue& left, const DynamicValue& right)
{
    return Order("<=", left, right, [](auto a, auto b) { return a <= b; });
}

bool operator>(const DynamicValue& left, const DynamicValue& right)
{
    return Order(">", left, right, [](auto a, auto b) { return a > b; });
}

bool operator>=(const DynamicValue& left, const DynamicValue& right)
{
    return Order(">=", left, right, [](auto a, auto b) { return a >= b; });
}

DynamicValue operator-(const DynamicValue& operand)
{
    const ValueContainer& v = Access::Content(operand);
    switch (operand.TypeCode()) {
    // Kinds below 32 bits widen to Int32, which holds each of their negations: SByte -128 gives
    // 128, UInt16 65535 gives -65535.
    case TypeCode::Char: return DynamicValue(-static_cast<int32_t>(v._c));
    case TypeCode::SByte: return DynamicValue(-static_cast<int32_t>(v._sb));
    case TypeCode::Byte: return DynamicValue(-static_cast<int32_t>(v._ub));
    case TypeCode::Int16: return DynamicValue(-static_cast<int32_t>(v._s));
    case TypeCode::UInt16: return DynamicValue(-static_cast<int32_t>(v._us));
    // The most negative values negate to themselves, as two's-complement negation does.
    case TypeCode::Int32: return DynamicValue(Sys::WrappingNeg(v._i));
    // Widened before negating, so 4294967295 gives -4294967295.
    case TypeCode::UInt32: return DynamicValue(-static_cast<int64_t>(v._ui));
    case TypeCode::Int64: return DynamicValue(Sys::WrappingNeg(v._l));
    // Floats keep their kind; unlike the arithmetic operators, nothing is narrowed, so Single 2
    // gives Single -2 and not an Int32.
    case TypeCode::Single: return DynamicValue(-v._f);
    case TypeCode::Double: return DynamicValue(-v._d);
    // UInt64 lands here along with flags, texts and date-times, as no signed kind holds all its
    // negations.
    default:
        throw Sys::InvalidOperationException(Sys::Format("Operator '-' can't be applied to operand of type '{0}'",
                                                        TypeCodeName(operand.TypeCode())));
    }
}

DynamicValue operator&(const DynamicValue& left, const DynamicValue& right)
{
    return Bitwise("&", left, right, [](auto a, auto b) { return a & b; });
}

DynamicValue operator|(const DynamicValue& left, const DynamicValue& right)
{
    return Bitwise("|", left, right, [](auto a, auto b) { return a | b; });
}

bool IsTrue(const DynamicValue& value)
{
    if (value.TypeCode() != TypeCode::Boolean)
        throw Sys::InvalidOperationException(
            Sys::Format("Cannot implicitly convert '{0}' to '{1}'", TypeCodeName(value.TypeCode()), "Boolean"));
    return value.ToBoolean();
}

// Not the mirror of IsTrue: a number is converted here, where IsTrue raises an error.
bool IsFalse(const DynamicValue& value)
{
    return !value.ToBoolean();
}

} // namespace Platform::Expressions
