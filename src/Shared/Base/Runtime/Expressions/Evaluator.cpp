#include "Shared/Base/Runtime/Expressions/Evaluator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Shared/Base/Sys/Collections/ConcurrentDictionary.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Runtime/Expressions/DynamicValueAccess.h"
#include "Shared/Base/Runtime/Expressions/NumberStack.h"
#include "Shared/Base/Runtime/Expressions/OperatorRules.h"

namespace Platform::Expressions {

namespace {

[[noreturn]] void ThrowVariableNotFound(std::string_view path)
{
    throw Sys::InvalidOperationException(Sys::Format("Variable not found (path='{0}')", path));
}

} // namespace

DynamicValue IContext::GetVariable(std::string_view path)
{
    DynamicValue value;
    if (!GetVariable(path, value))
        ThrowVariableNotFound(path);
    return value;
}

namespace {

// A context for formulas evaluated without one: it knows no names.
class NoContext final : public IContext {
public:
    using IContext::GetVariable;
    bool GetVariable(std::string_view, DynamicValue&) override { return false; }
    FunctionRoutine GetFunction(std::string_view) override { return {}; }
};

// The operand as a double, for the kinds formulas mostly carry; ToDouble gives the same for them.
inline bool QuickDouble(const DynamicValue& value, double& out) noexcept
{
    const ValueContainer& content = DynamicValueAccess::Content(value);
    switch (value.TypeCode()) {
    case TypeCode::Int32: out = content._i; return true;
    case TypeCode::Single: out = content._f; return true;
    case TypeCode::Double: out = content._d; return true;
    default: return false;
    }
}

// DynamicValue::Parse(double) with its most frequent outcome, a 32-bit integer, taken inline.
inline void StoreNumber(DynamicValue& slot, double value)
{
    if (value >= -2147483648.0 && value <= 2147483647.0) {
        const auto whole = static_cast<std::int32_t>(value);
        if (static_cast<double>(whole) == value) {
            slot.Set(whole);
            return;
        }
    }
    slot = DynamicValue::Parse(value);
}

// Arithmetic and ordering on two numbers read as doubles, as the value operators compute them;
// false for every other operator.
inline bool QuickBinary(OperatorType type, double a, double b, DynamicValue& left)
{
    switch (type) {
    case OperatorType::Multiplication: StoreNumber(left, a * b); return true;
    case OperatorType::Division: StoreNumber(left, a / b); return true;
    case OperatorType::Modulus: StoreNumber(left, std::fmod(a, b)); return true;
    case OperatorType::Addition: StoreNumber(left, a + b); return true;
    case OperatorType::Subtraction: StoreNumber(left, a - b); return true;
    case OperatorType::LessThan: left.Set(a < b); return true;
    case OperatorType::LessThanOrEqual: left.Set(a <= b); return true;
    case OperatorType::GreaterThan: left.Set(a > b); return true;
    case OperatorType::GreaterThanOrEqual: left.Set(a >= b); return true;
    default: return false;
    }
}

// ---- The number stack ----

// A formula value of a kind the number stack carries, as the double its operators read
// (ToDouble); a flag is 0 or 1. Every such value converts back exactly.
using Number = FormulaNumber;

DynamicValue FromOtherNumber(const Number& number)
{
    constexpr double two63 = 9223372036854775808.0;
    constexpr double two64 = 18446744073709551616.0;
    switch (number.Code) {
    case TypeCode::Boolean: return DynamicValue(number.Value != 0);
    case TypeCode::Int32: return DynamicValue(static_cast<std::int32_t>(number.Value));
    case TypeCode::UInt32: return DynamicValue(static_cast<std::uint32_t>(number.Value));
    case TypeCode::Int64:
        return DynamicValue(number.Value == two63 ? std::numeric_limits<std::int64_t>::max()
                                                  : static_cast<std::int64_t>(number.Value));
    case TypeCode::UInt64:
        return DynamicValue(number.Value == two64 ? std::numeric_limits<std::uint64_t>::max()
                                                  : static_cast<std::uint64_t>(number.Value));
    case TypeCode::Single: return DynamicValue(static_cast<float>(number.Value));
    default: return DynamicValue(number.Value);
    }
}

// A number back as its value; the most frequent kinds (a 32-bit integer, a fraction, a flag)
// inline, each content word made whole before it is stored (a routine's arguments are read
// right after they are built).
inline DynamicValue FromNumber(const Number& number)
{
    switch (number.Code) {
    case TypeCode::Int32:
        return DynamicValueAccess::FromWord(
            TypeCode::Int32, static_cast<std::uint32_t>(static_cast<std::int32_t>(number.Value)));
    case TypeCode::Single:
        return DynamicValueAccess::FromWord(TypeCode::Single,
                                            std::bit_cast<std::uint32_t>(static_cast<float>(number.Value)));
    case TypeCode::Boolean: return DynamicValueAccess::FromWord(TypeCode::Boolean, number.Value != 0 ? 1 : 0);
    default: return FromOtherNumber(number);
    }
}

// Narrow beyond the 32-bit range, and for NaN.
Number NarrowWide(double value) noexcept
{
    double whole = std::trunc(value);
    if (value - whole == 0) {
        if (whole == 0)
            whole = 0; // an integer zero reads back without a sign
        if (whole >= -2147483648.0 && whole <= 2147483647.0)
            return {whole, TypeCode::Int32};
        if (whole >= 0 && whole <= 4294967295.0)
            return {whole, TypeCode::UInt32};
        if (whole >= -9223372036854775808.0 && whole <= 9223372036854775808.0)
            return {whole, TypeCode::Int64};
        if (whole >= 0 && whole <= 18446744073709551616.0)
            return {whole, TypeCode::UInt64};
    }
    constexpr double maxSingle = 3.4028234663852886e38;
    if (value >= -maxSingle && value <= maxSingle)
        return {static_cast<double>(static_cast<float>(value)), TypeCode::Single};
    return {value, TypeCode::Double};
}

// DynamicValue::Parse(double): the smallest kind that holds the value, with the value that kind
// reads back as.
[[gnu::always_inline]] inline Number Narrow(double value) noexcept
{
#if defined(__SSE2__)
    // The truncating conversion answers the integer indefinite (the most negative integer) for
    // values beyond the range and NaN, so one conversion and compare find the common case, a
    // 32-bit integer (whose zero has no sign), and tell the in-range fractions from the rest.
    const std::int32_t small = _mm_cvttsd_si32(_mm_set_sd(value));
    if (static_cast<double>(small) == value)
        return {static_cast<double>(small), TypeCode::Int32};
    // Not whole and within the range: a fraction, which a Single holds.
    if (small != std::numeric_limits<std::int32_t>::min())
        return {static_cast<double>(static_cast<float>(value)), TypeCode::Single};
    return NarrowWide(value);
#else
    // The common case first: a 32-bit integer (whose zero has no sign).
    if (value >= -2147483648.0 && value <= 2147483647.0) {
        const auto small = static_cast<std::int32_t>(value);
        if (static_cast<double>(small) == value)
            return {static_cast<double>(small), TypeCode::Int32};
        // Within that range and not whole: a fraction, which a Single holds.
        return {static_cast<double>(static_cast<float>(value)), TypeCode::Single};
    }
    return NarrowWide(value);
#endif
}

constexpr Number NumberFlag(bool value) noexcept
{
    return {value ? 1.0 : 0.0, TypeCode::Boolean};
}

// The unary operators on the number stack; false where the full values must decide (they fail,
// or a kind's own rule applies).
[[gnu::always_inline]] inline bool NumberUnary(OperatorType type, Number& operand) noexcept
{
    const bool numeric = operand.Code != TypeCode::Boolean;
    switch (type) {
    case OperatorType::PreIncrement:
        if (!numeric)
            return false;
        operand = Narrow(operand.Value + 1);
        return true;
    case OperatorType::PreDecrement:
        if (!numeric)
            return false;
        operand = Narrow(operand.Value - 1);
        return true;
    case OperatorType::UnaryMinus:
        switch (operand.Code) {
        case TypeCode::Int32:
            // The most negative value negates to itself.
            operand.Value = static_cast<double>(Sys::WrappingNeg(static_cast<std::int32_t>(operand.Value)));
            return true;
        case TypeCode::Single:
        case TypeCode::Double: operand.Value = -operand.Value; return true;
        default: return false;
        }
    case OperatorType::LogicalNegation: operand = NumberFlag(operand.Value == 0); return true;
    default: return false;
    }
}

// The binary operators on the number stack, the result in `left`; false where the full values
// must decide.
[[gnu::always_inline]] inline bool NumberBinary(OperatorType type, Number& left, const Number& right) noexcept
{
    // Asked only by the operators that need them.
    const auto flags = [&] { return left.Code == TypeCode::Boolean && right.Code == TypeCode::Boolean; };
    const auto numbers = [&] { return left.Code != TypeCode::Boolean && right.Code != TypeCode::Boolean; };
    const double a = left.Value;
    const double b = right.Value;
    switch (type) {
    case OperatorType::Multiplication: if (!numbers()) return false; left = Narrow(a * b); return true;
    case OperatorType::Division: if (!numbers()) return false; left = Narrow(a / b); return true;
    case OperatorType::Modulus: if (!numbers()) return false; left = Narrow(std::fmod(a, b)); return true;
    case OperatorType::Addition: if (!numbers()) return false; left = Narrow(a + b); return true;
    case OperatorType::Subtraction: if (!numbers()) return false; left = Narrow(a - b); return true;
    case OperatorType::LessThan: if (!numbers()) return false; left = NumberFlag(a < b); return true;
    case OperatorType::LessThanOrEqual: if (!numbers()) return false; left = NumberFlag(a <= b); return true;
    case OperatorType::GreaterThan: if (!numbers()) return false; left = NumberFlag(a > b); return true;
    case OperatorType::GreaterThanOrEqual: if (!numbers()) return false; left = NumberFlag(a >= b); return true;
    case OperatorType::Equal:
    case OperatorType::NotEqual: {
        if (!flags() && !numbers())
            return false;
        // Values of different kinds are never equal; two NaNs are.
        const bool equal = left.Code == right.Code && (a == b || (std::isnan(a) && std::isnan(b)));
        left = NumberFlag(type == OperatorType::Equal ? equal : !equal);
        return true;
    }
    case OperatorType::BitwiseAnd: if (!flags()) return false; left = NumberFlag(a != 0 && b != 0); return true;
    case OperatorType::BitwiseOr: if (!flags()) return false; left = NumberFlag(a != 0 || b != 0); return true;
    case OperatorType::LogicalAnd:
        // A false left side decides without looking at the right one.
        if (a == 0) {
            left = NumberFlag(false);
            return true;
        }
        if (!flags())
            return false;
        left = NumberFlag(b != 0);
        return true;
    case OperatorType::LogicalOr:
        if (left.Code != TypeCode::Boolean)
            return false;
        if (a != 0)
            return true;
        if (!flags())
            return false;
        left = NumberFlag(b != 0);
        return true;
    default: return false;
    }
}

// The arguments of a call made from the number stack, as the full values a routine reads. Calls
// with few arguments build them in place and allocate nothing.
class NumberArguments {
public:
    NumberArguments(const Number* numbers, size_t count) : _count(count)
    {
        if (count > kInline) {
            _heap = std::make_unique<std::byte[]>(count * sizeof(DynamicValue));
            _values = reinterpret_cast<DynamicValue*>(_heap.get());
        }
        // Each value is made in its place (construct_at would move it there from a temporary).
        for (size_t k = 0; k < count; ++k)
            ::new (static_cast<void*>(&_values[k])) DynamicValue(FromNumber(numbers[k]));
    }
    NumberArguments(const NumberArguments&) = delete;
    NumberArguments& operator=(const NumberArguments&) = delete;
    // Numbers and flags hold no reference, so their values are left without a destructor run.
    ~NumberArguments() = default;

    std::span<const DynamicValue> Values() const noexcept { return {_values, _count}; }

private:
    static constexpr size_t kInline = 8;
    alignas(DynamicValue) std::byte _inline[kInline * sizeof(DynamicValue)];
    std::unique_ptr<std::byte[]> _heap;
    DynamicValue* _values = reinterpret_cast<DynamicValue*>(_inline);
    size_t _count;
};

DynamicValue AskAndCall(IContext& context, std::string_view name, const Number* args, size_t count,
                        FunctionRoutine* kept);

// A call made from the number stack: the routine of the name on the arguments as full values.
// `kept`, when given, is where the routine of a context that keeps its routines stays between
// evaluations; the context is asked only while it is empty.
// Inline, so that calling a kept routine costs no more than the routine and its arguments.
[[gnu::always_inline]] inline DynamicValue CallRoutine(IContext& context, std::string_view name, const Number* args,
                                                       size_t count, FunctionRoutine* kept)
{
    if (kept && *kept)
        return (*kept)(NumberArguments(args, count).Values());
    return AskAndCall(context, name, args, count, kept);
}

// The call whose routine is asked for.
DynamicValue AskAndCall(IContext& context, std::string_view name, const Number* args, size_t count,
                        FunctionRoutine* kept)
{
    FunctionRoutine routine = context.GetFunction(name);
    if (!routine)
        throw Sys::InvalidOperationException(Sys::Format("Null routine (name='{0}')", name));
    if (!kept)
        return routine(NumberArguments(args, count).Values());
    // Kept before the call: a routine that evaluates this formula again finds it there.
    *kept = std::move(routine);
    return (*kept)(NumberArguments(args, count).Values());
}

} // namespace

Evaluator::~Evaluator()
{
    Reset();
}

void Evaluator::Reset() noexcept
{
    for (size_t i = 0; i < _count; ++i)
        std::destroy_at(&_stack[i]);
    _count = 0;
}

void Evaluator::ThrowStackEmpty()
{
    throw Sys::InvalidOperationException("Stack empty.");
}

DynamicValue Evaluator::Eval(IContext& context, const InputTokens* tokens, const std::int32_t* bound)
{
    if (!tokens || tokens->Items().empty())
        return DynamicValue();
    return Eval(context, tokens->Program(), tokens->Input(), bound);
}

DynamicValue Evaluator::Eval(IContext& context, const FormulaProgram& program, std::string_view input,
                             const std::int32_t* bound)
{
    if (_numbersFirst)
        return Run(context, program, input, bound);
    // A formula that is (or folded into) one constant needs no stack.
    const std::span<const FormulaStep> steps = program.Steps();
    if (steps.size() == 1 && steps[0].StepKind == FormulaStep::Kind::Constant)
        return program.Constant(steps[0].Index);
    Start(context, program);
    RunValues(program, bound, 0);
    return Finish(input);
}

void Evaluator::Start(IContext& context, const FormulaProgram& program)
{
    Reset();
    _context = &context;
    const size_t needed = program.StackSize();
    if (needed <= kInline) {
        _stack = reinterpret_cast<DynamicValue*>(_inline);
    } else {
        static_assert(alignof(DynamicValue) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        _heap.reset(new std::byte[needed * sizeof(DynamicValue)]);
        _stack = reinterpret_cast<DynamicValue*>(_heap.get());
    }
    _capacity = needed;
}

DynamicValue Evaluator::Finish(std::string_view input)
{
    if (_count != 1)
        throw Sys::NotSupportedException(Sys::Format("Unbalanced expression (input='{0}')", input));
    DynamicValue result = std::move(_stack[0]);
    Drop();
    return result;
}

DynamicValue Evaluator::Resume(IContext& context, const FormulaProgram& program, std::string_view input,
                               const std::int32_t* bound, const FormulaNumber* numbers, size_t count,
                               DynamicValue* extra, size_t from)
{
    Evaluator evaluator;
    evaluator.Start(context, program);
    for (size_t k = 0; k < count; ++k)
        evaluator.Push(FromNumber(numbers[k]));
    if (extra)
        evaluator.Push(std::move(*extra));
    evaluator.RunValues(program, bound, from);
    return evaluator.Finish(input);
}

inline bool Evaluator::LookUp(IContext& context, const FormulaProgram& program, const std::int32_t* bound,
                              const FormulaStep& step, DynamicValue& value)
{
    return bound && bound[step.Index] >= 0 ? context.GetBoundVariable(bound[step.Index], value)
                                           : context.GetVariable(program.Name(step.Index), value);
}

void Evaluator::RunValues(const FormulaProgram& program, const std::int32_t* bound, size_t from)
{
    const std::span<const FormulaStep> steps = program.Steps();
    for (size_t i = from; i < steps.size(); ++i) {
        const FormulaStep& step = steps[i];
        switch (step.StepKind) {
        case FormulaStep::Kind::Operator:
            Operate(step.Operator);
            break;
        case FormulaStep::Kind::Function:
            Call(program.Name(step.Index), step.Param);
            break;
        case FormulaStep::Kind::Field:
            // The value read belongs to this evaluation only; the cached program is never written.
            if (!LookUp(*_context, program, bound, step, PushEmpty()))
                ThrowVariableNotFound(program.Name(step.Index));
            break;
        case FormulaStep::Kind::Constant:
            Push(program.Constant(step.Index));
            break;
        }
    }
}

DynamicValue Evaluator::Run(IContext& context, const FormulaProgram& program, std::string_view input,
                            const std::int32_t* bound)
{
    // A formula that is (or folded into) one constant needs no stack.
    if (const DynamicValue* constant = program.SingleConstant())
        return *constant;
    return RunVariable(context, program, input, bound);
}

inline DynamicValue Evaluator::RunVariable(IContext& context, const FormulaProgram& program, std::string_view input,
                                           const std::int32_t* bound, FunctionRoutine* routines)
{
    // The fused steps read variables from the context's array of bound values; a context asked
    // by call is served as well by the steps as written.
    const DynamicValue* values = bound ? context.BoundValues() : nullptr;
    if (values && !program.Fused().empty())
        return RunFused(context, program, input, bound, values, routines);
    return RunSteps(context, program, input, bound, values, routines);
}

DynamicValue Evaluator::RunSteps(IContext& context, const FormulaProgram& program, std::string_view input,
                                 const std::int32_t* bound, const DynamicValue* values, FunctionRoutine* routines)
{
    const std::span<const FormulaStep> steps = program.Steps();
    constexpr size_t kInlineNumbers = 32;
    std::array<Number, kInlineNumbers> inlineNumbers; // left uninitialised: written before read
    std::unique_ptr<Number[]> heapNumbers;
    Number* numbers = inlineNumbers.data();
    if (program.StackSize() > kInlineNumbers) {
        heapNumbers = std::make_unique<Number[]>(program.StackSize());
        numbers = heapNumbers.get();
    }
    size_t count = 0;

    // One operator step with its operator fixed, so that the operator's own switch folds away.
    const auto unary = [&]<OperatorType type>() {
        if (count < 1)
            ThrowStackEmpty();
        return NumberUnary(type, numbers[count - 1]);
    };
    const auto binary = [&]<OperatorType type>() {
        if (count < 2)
            ThrowStackEmpty();
        if (!NumberBinary(type, numbers[count - 2], numbers[count - 1]))
            return false;
        --count;
        return true;
    };
    using Op = OperatorType;
    constexpr auto code = [](Op type) { return static_cast<std::uint8_t>(type); };

    for (size_t i = 0; i < steps.size(); ++i) {
        const FormulaStep& step = steps[i];
        bool done = true;
        switch (step.Code) {
        case FormulaStep::kConstantCode: {
            const Number& constant = program.ConstantNumber(step.Index);
            done = constant.Code != TypeCode::Empty;
            if (done)
                numbers[count++] = constant;
            break;
        }
        case FormulaStep::kFieldCode: {
            if (values && bound[step.Index] >= 0) {
                const DynamicValue& held = values[bound[step.Index]];
                if (ToNumber(held, numbers[count])) {
                    ++count;
                    break;
                }
                DynamicValue value = held;
                return Resume(context, program, input, bound, numbers, count, &value, i + 1);
            }
            DynamicValue value;
            if (!LookUp(context, program, bound, step, value))
                ThrowVariableNotFound(program.Name(step.Index));
            if (!ToNumber(value, numbers[count]))
                return Resume(context, program, input, bound, numbers, count, &value, i + 1);
            ++count;
            break;
        }
        case FormulaStep::kFunctionCode: {
            // The routine sees full values; its result comes back onto the numbers when it can.
            const auto argc = static_cast<size_t>(step.Param > 0 ? step.Param : 0);
            // A call short of arguments fails on the full values, which ask for its routine
            // first: a name without one is then the error, as in the evaluation of the tokens.
            if (argc > count)
                return Resume(context, program, input, bound, numbers, count, nullptr, i);
            count -= argc;
            DynamicValue answer = CallRoutine(context, program.Name(step.Index), numbers + count, argc,
                                              routines ? &routines[step.Index] : nullptr);
            if (values)
                values = context.BoundValues();
            if (!ToNumber(answer, numbers[count]))
                return Resume(context, program, input, bound, numbers, count, &answer, i + 1);
            ++count;
            break;
        }
        // A unary plus changes nothing, and asks for no operand either.
        case code(Op::UnaryPlus): break;
        case code(Op::PreIncrement): done = unary.template operator()<Op::PreIncrement>(); break;
        case code(Op::PreDecrement): done = unary.template operator()<Op::PreDecrement>(); break;
        case code(Op::UnaryMinus): done = unary.template operator()<Op::UnaryMinus>(); break;
        case code(Op::LogicalNegation): done = unary.template operator()<Op::LogicalNegation>(); break;
        case code(Op::Multiplication): done = binary.template operator()<Op::Multiplication>(); break;
        case code(Op::Division): done = binary.template operator()<Op::Division>(); break;
        case code(Op::Modulus): done = binary.template operator()<Op::Modulus>(); break;
        case code(Op::Addition): done = binary.template operator()<Op::Addition>(); break;
        case code(Op::Subtraction): done = binary.template operator()<Op::Subtraction>(); break;
        case code(Op::LessThan): done = binary.template operator()<Op::LessThan>(); break;
        case code(Op::LessThanOrEqual): done = binary.template operator()<Op::LessThanOrEqual>(); break;
        case code(Op::GreaterThan): done = binary.template operator()<Op::GreaterThan>(); break;
        case code(Op::GreaterThanOrEqual): done = binary.template operator()<Op::GreaterThanOrEqual>(); break;
        case code(Op::Equal): done = binary.template operator()<Op::Equal>(); break;
        case code(Op::NotEqual): done = binary.template operator()<Op::NotEqual>(); break;
        case code(Op::BitwiseAnd): done = binary.template operator()<Op::BitwiseAnd>(); break;
        case code(Op::BitwiseOr): done = binary.template operator()<Op::BitwiseOr>(); break;
        case code(Op::LogicalAnd): done = binary.template operator()<Op::LogicalAnd>(); break;
        case code(Op::LogicalOr): done = binary.template operator()<Op::LogicalOr>(); break;
        default: ThrowUnsupportedOperator(step.Operator);
        }
        if (!done)
            return Resume(context, program, input, bound, numbers, count, nullptr, i);
    }
    if (count == 1)
        return FromNumber(numbers[0]);
    return Resume(context, program, input, bound, numbers, count, nullptr, steps.size());
}

namespace {

// Where a fused run hands over to the full values: the registers below `Count`, then `Extra`
// when `HasExtra`, from the step `From` on.
struct Handover {
    size_t Count = 0;
    size_t From = 0;
    bool HasExtra = false;
    DynamicValue Extra;
};

// An operand read into its register, for the cases the inline read leaves (a constant the
// registers cannot hold, a variable asked for by call); false where the full values take over.
bool ReadOther(IContext& context, const FormulaProgram& program, const std::int32_t* bound,
               const DynamicValue* values, const FusedOperand& operand, Number& out, size_t below, Handover& handover)
{
    handover.Count = below;
    if (operand.From == FusedOperand::Source::Constant) {
        out = program.ConstantNumber(operand.Index);
        if (out.Code != TypeCode::Empty)
            return true;
        handover.From = operand.Step;
        return false;
    }
    const std::int32_t slot = bound ? bound[operand.Index] : -1;
    if (values && slot >= 0) {
        handover.Extra = values[slot];
    } else {
        const bool found = slot >= 0 ? context.GetBoundVariable(slot, handover.Extra)
                                     : context.GetVariable(program.Name(operand.Index), handover.Extra);
        if (!found)
            ThrowVariableNotFound(program.Name(operand.Index));
    }
    if (ToNumber(handover.Extra, out))
        return true;
    handover.HasExtra = true;
    handover.From = operand.Step + 1;
    return false;
}

// The steps of the usual shapes, each with its operator and operand sources fixed. They read
// only what needs no call and compute on the registers, and change nothing until they succeed,
// so the general path runs any step they cannot finish from its start. Forced inline: the
// evaluator's one loop holds them all, and a call per step would cost more than the step.
using Src = FusedOperand::Source;

template <Src source>
[[gnu::always_inline]] inline bool Fetch(const DynamicValue* values, const std::int32_t* bound,
                                         const FusedOperand& operand, Number& out) noexcept
{
    if constexpr (source == Src::Constant) {
        out = operand.Number;
        return true;
    } else {
        if (!values)
            return false;
        const std::int32_t slot = bound[operand.Index];
        return slot >= 0 && ToNumber(values[slot], out);
    }
}

// An operand of a step whose sources are not fixed by its shape (a call's).
[[gnu::always_inline]] inline bool FetchAny(const DynamicValue* values, const std::int32_t* bound,
                                            const FusedOperand& operand, Number& out) noexcept
{
    switch (operand.From) {
    case Src::Register: return true;
    case Src::Constant: return Fetch<Src::Constant>(values, bound, operand, out);
    default: return Fetch<Src::Field>(values, bound, operand, out);
    }
}

// A register operand is read and written where it lies, and a fetched result is stored a field at
// a time: no copy of a register through a local, and no merge of the bytes after the kind into
// the word stored.
template <OperatorType type, Src source>
[[gnu::always_inline]] inline bool FastUnary(Number* numbers, const DynamicValue* values, const std::int32_t* bound,
                                             const FusedStep& step) noexcept
{
    if constexpr (source == Src::Register) {
        return NumberUnary(type, numbers[step.Position]);
    } else {
        Number operand;
        if (!Fetch<source>(values, bound, step.Operands[0], operand) || !NumberUnary(type, operand))
            return false;
        numbers[step.Position].Value = operand.Value;
        numbers[step.Position].Code = operand.Code;
        return true;
    }
}

template <OperatorType type, Src first, Src second>
[[gnu::always_inline]] inline bool FastBinary(Number* numbers, const DynamicValue* values, const std::int32_t* bound,
                                              const FusedStep& step) noexcept
{
    Number fetchedLeft;
    Number fetchedRight;
    Number& left = first == Src::Register ? numbers[step.Position] : fetchedLeft;
    const Number& right = second == Src::Register ? numbers[step.Position + 1] : fetchedRight;
    if constexpr (first != Src::Register)
        if (!Fetch<first>(values, bound, step.Operands[0], fetchedLeft))
            return false;
    if constexpr (second != Src::Register)
        if (!Fetch<second>(values, bound, step.Operands[1], fetchedRight))
            return false;
    // The operators write their left operand only when they succeed.
    if (!NumberBinary(type, left, right))
        return false;
    if constexpr (first != Src::Register) {
        numbers[step.Position].Value = left.Value;
        numbers[step.Position].Code = left.Code;
    }
    return true;
}

} // namespace

#define VM_FUSED_UNARY_SOURCE(OP, SOURCE)                                                                          \
    case FusedStep::UnaryShape(Op::OP, Src::SOURCE):                                                               \
        if (FastUnary<Op::OP, Src::SOURCE>(numbers, values, bound, step))                                          \
            continue;                                                                                              \
        break;
#define VM_FUSED_UNARY(OP)                                                                                         \
    VM_FUSED_UNARY_SOURCE(OP, Register) VM_FUSED_UNARY_SOURCE(OP, Constant) VM_FUSED_UNARY_SOURCE(OP, Field)
#define VM_FUSED_BINARY_SOURCES(OP, FIRST, SECOND)                                                                 \
    case FusedStep::BinaryShape(Op::OP, Src::FIRST, Src::SECOND):                                                  \
        if (FastBinary<Op::OP, Src::FIRST, Src::SECOND>(numbers, values, bound, step))                             \
            continue;                                                                                              \
        break;
#define VM_FUSED_BINARY_SECOND(OP, FIRST)                                                                          \
    VM_FUSED_BINARY_SOURCES(OP, FIRST, Register)                                                                   \
    VM_FUSED_BINARY_SOURCES(OP, FIRST, Constant) VM_FUSED_BINARY_SOURCES(OP, FIRST, Field)
#define VM_FUSED_BINARY(OP)                                                                                        \
    VM_FUSED_BINARY_SECOND(OP, Register) VM_FUSED_BINARY_SECOND(OP, Constant) VM_FUSED_BINARY_SECOND(OP, Field)

// The steps of the usual shapes; a call's routine sees full values, and its result comes back
// onto the numbers when it can.
#define VM_FUSED_FAST_CASES                                                                                        \
    case FusedStep::kLoadConstant: numbers[step.Position] = step.Operands[0].Number; continue;                     \
    case FusedStep::kCall: {                                                                                       \
        if (!FetchAny(values, bound, step.Operands[0], numbers[step.Position]) ||                                  \
            !FetchAny(values, bound, step.Operands[1], numbers[step.Position + 1]))                                \
            break;                                                                                                 \
        const auto argc = static_cast<size_t>(step.Param > 0 ? step.Param : 0);                                    \
        DynamicValue answer = CallRoutine(context, program.Name(step.Index), numbers + step.Position, argc,        \
                                          routines ? &routines[step.Index] : nullptr);                             \
        if (values)                                                                                                \
            values = context.BoundValues();                                                                        \
        if (ToNumber(answer, numbers[step.Position]))                                                              \
            continue;                                                                                              \
        return Resume(context, program, input, bound, numbers, step.Position, &answer, step.Step + 1);             \
    }                                                                                                              \
    case FusedStep::kLoadField:                                                                                    \
        if (Fetch<Src::Field>(values, bound, step.Operands[0], numbers[step.Position]))                            \
            continue;                                                                                              \
        break;                                                                                                     \
    VM_FUSED_UNARY(PreIncrement)                                                                                   \
    VM_FUSED_UNARY(PreDecrement)                                                                                   \
    VM_FUSED_UNARY(UnaryMinus)                                                                                     \
    VM_FUSED_UNARY(LogicalNegation)                                                                                \
    VM_FUSED_BINARY(Multiplication)                                                                                \
    VM_FUSED_BINARY(Division)                                                                                      \
    VM_FUSED_BINARY(Modulus)                                                                                       \
    VM_FUSED_BINARY(Addition)                                                                                      \
    VM_FUSED_BINARY(Subtraction)                                                                                   \
    VM_FUSED_BINARY(LessThan)                                                                                      \
    VM_FUSED_BINARY(LessThanOrEqual)                                                                               \
    VM_FUSED_BINARY(GreaterThan)                                                                                   \
    VM_FUSED_BINARY(GreaterThanOrEqual)                                                                            \
    VM_FUSED_BINARY(Equal)                                                                                         \
    VM_FUSED_BINARY(NotEqual)                                                                                      \
    VM_FUSED_BINARY(BitwiseAnd)                                                                                    \
    VM_FUSED_BINARY(BitwiseOr)                                                                                     \
    VM_FUSED_BINARY(LogicalAnd)                                                                                    \
    VM_FUSED_BINARY(LogicalOr)                                                                                     \

static_assert(FusedStep::BinaryShape(OperatorType::LogicalOr, Src::Field, Src::Field) ==
                  FusedStep::kFirstBinary + 15 * FusedStep::kSources * FusedStep::kSources - 1,
              "the fast cases cover the fifteen binary operators of the fused shapes");

DynamicValue Evaluator::RunFused(IContext& context, const FormulaProgram& program, std::string_view input,
                                 const std::int32_t* bound, const DynamicValue* values, FunctionRoutine* routines)
{
    // The registers, left uninitialised: each is written before it is read.
    std::array<Number, FormulaProgram::kFusedRegisters> registers;
    Number* const numbers = registers.data();
    using Op = OperatorType;
    // The steps of the usual shapes here; the first one of any other shape, or one that cannot
    // finish on its own path, goes on out of line with everything the general path needs.
    const std::span<const FusedStep> fused = program.Fused();
    for (const FusedStep& step : fused) {
        switch (step.Shape) {
        VM_FUSED_FAST_CASES
        case FusedStep::kGeneral: break;
        // Every shape the fusing makes has a case above (the nineteen operators of the fast cases
        // are those of FusedStep::UnaryIndex and IsFusedBinary), so the dispatch needs no range
        // test.
        default: __builtin_unreachable();
        }
        return RunFusedFrom(context, program, input, bound, values, routines, numbers,
                            static_cast<size_t>(&step - fused.data()));
    }
    return FromNumber(numbers[0]);
}

DynamicValue Evaluator::RunFusedFrom(IContext& context, const FormulaProgram& program, std::string_view input,
                                     const std::int32_t* bound, const DynamicValue* values,
                                     FunctionRoutine* routines, Number* numbers, size_t first)
{
    Handover handover;

    // The usual operands, a numeric constant and a number from the context's array, inline.
    const auto read = [&](const FusedOperand& operand, Number& out, size_t below) {
        if (operand.From == FusedOperand::Source::Constant) {
            out = program.ConstantNumber(operand.Index);
            if (out.Code != TypeCode::Empty)
                return true;
        } else if (values) {
            const std::int32_t slot = bound[operand.Index];
            if (slot >= 0 && ToNumber(values[slot], out))
                return true;
        }
        return ReadOther(context, program, bound, values, operand, out, below, handover);
    };
    // One operator step with its operator fixed, so that the operator's own switch folds away.
    const auto unary = [&]<OperatorType type>(const FusedStep& step) {
        if (NumberUnary(type, numbers[step.Position]))
            return true;
        handover.Count = step.Position + 1;
        handover.From = step.Step;
        return false;
    };
    const auto binary = [&]<OperatorType type>(const FusedStep& step) {
        if (NumberBinary(type, numbers[step.Position], numbers[step.Position + 1]))
            return true;
        handover.Count = step.Position + 2;
        handover.From = step.Step;
        return false;
    };
    using Op = OperatorType;
    constexpr auto code = [](Op type) { return static_cast<std::uint8_t>(type); };

    using Src = FusedOperand::Source;
    for (const FusedStep& step : program.Fused().subspan(first)) {
        switch (step.Shape) {
        VM_FUSED_FAST_CASES
        default: break;
        }

        // The operands the step reads itself first, in written order; then what it does.
        bool done = (step.Operands[0].From == FusedOperand::Source::Register ||
                     read(step.Operands[0], numbers[step.Position], step.Position)) &&
                    (step.Operands[1].From == FusedOperand::Source::Register ||
                     read(step.Operands[1], numbers[step.Position + 1], step.Position + 1));
        if (done) {
            switch (step.Code) {
            case FusedStep::kLoadCode: break;
            case FormulaStep::kFunctionCode: {
                // The routine sees full values; its result comes back onto the numbers when it can.
                const auto argc = static_cast<size_t>(step.Param > 0 ? step.Param : 0);
                DynamicValue answer = CallRoutine(context, program.Name(step.Index), numbers + step.Position, argc,
                                                  routines ? &routines[step.Index] : nullptr);
                if (values)
                    values = context.BoundValues();
                done = ToNumber(answer, numbers[step.Position]);
                if (!done) {
                    handover.Extra = std::move(answer);
                    handover.HasExtra = true;
                    handover.Count = step.Position;
                    handover.From = step.Step + 1;
                }
                break;
            }
            case code(Op::PreIncrement): done = unary.template operator()<Op::PreIncrement>(step); break;
            case code(Op::PreDecrement): done = unary.template operator()<Op::PreDecrement>(step); break;
            case code(Op::UnaryMinus): done = unary.template operator()<Op::UnaryMinus>(step); break;
            case code(Op::LogicalNegation): done = unary.template operator()<Op::LogicalNegation>(step); break;
            case code(Op::Multiplication): done = binary.template operator()<Op::Multiplication>(step); break;
            case code(Op::Division): done = binary.template operator()<Op::Division>(step); break;
            case code(Op::Modulus): done = binary.template operator()<Op::Modulus>(step); break;
            case code(Op::Addition): done = binary.template operator()<Op::Addition>(step); break;
            case code(Op::Subtraction): done = binary.template operator()<Op::Subtraction>(step); break;
            case code(Op::LessThan): done = binary.template operator()<Op::LessThan>(step); break;
            case code(Op::LessThanOrEqual): done = binary.template operator()<Op::LessThanOrEqual>(step); break;
            case code(Op::GreaterThan): done = binary.template operator()<Op::GreaterThan>(step); break;
            case code(Op::GreaterThanOrEqual): done = binary.template operator()<Op::GreaterThanOrEqual>(step); break;
            case code(Op::Equal): done = binary.template operator()<Op::Equal>(step); break;
            case code(Op::NotEqual): done = binary.template operator()<Op::NotEqual>(step); break;
            case code(Op::BitwiseAnd): done = binary.template operator()<Op::BitwiseAnd>(step); break;
            case code(Op::BitwiseOr): done = binary.template operator()<Op::BitwiseOr>(step); break;
            case code(Op::LogicalAnd): done = binary.template operator()<Op::LogicalAnd>(step); break;
            case code(Op::LogicalOr): done = binary.template operator()<Op::LogicalOr>(step); break;
            default: SYS_ASSERT(false, "a fused program holds only the operators it runs"); break;
            }
        }
        if (!done)
            return Resume(context, program, input, bound, numbers, handover.Count,
                          handover.HasExtra ? &handover.Extra : nullptr, handover.From);
    }
    return FromNumber(numbers[0]);
}

#undef VM_FUSED_FAST_CASES
#undef VM_FUSED_BINARY
#undef VM_FUSED_BINARY_SECOND
#undef VM_FUSED_BINARY_SOURCES
#undef VM_FUSED_UNARY
#undef VM_FUSED_UNARY_SOURCE

void Evaluator::Operate(OperatorType type)
{
    // Operands are combined where they lie on the stack: the result replaces the left operand.
    // A unary plus changes nothing, and asks for no operand either.
    if (type == OperatorType::UnaryPlus)
        return;
    const int arity = OperatorArity(type);
    if (arity == 0)
        ThrowUnsupportedOperator(type);
    if (arity == 1) {
        ApplyUnary(type, Top(0));
        return;
    }
    DynamicValue& right = Top(0);
    DynamicValue& left = Top(1);
    double a = 0;
    double b = 0;
    if (QuickDouble(left, a) && QuickDouble(right, b) && QuickBinary(type, a, b, left)) {
        Drop();
        return;
    }
    DynamicValue result = ApplyBinary(type, left, right);
    Drop();
    left = std::move(result);
}

void Evaluator::Call(std::string_view name, std::int32_t param)
{
    FunctionRoutine routine = _context->GetFunction(name);
    if (!routine)
        throw Sys::InvalidOperationException(Sys::Format("Null routine (name='{0}')", name));
    const auto count = static_cast<size_t>(param > 0 ? param : 0);
    if (count > _count)
        ThrowStackEmpty();
    DynamicValue result = routine(std::span<const DynamicValue>(_stack + (_count - count), count));
    for (size_t i = 0; i < count; ++i)
        Drop();
    Push(std::move(result));
}

namespace {

using Cache = Sys::ConcurrentDictionary<std::string, std::shared_ptr<const InputTokens>>;

Cache& Parsers()
{
    static Cache parsers;
    return parsers;
}

// The slots of a program's names for one binding key, and the routines kept for its calls when
// the contexts of that key keep their routines (none otherwise).
struct Binding {
    const InputTokens* Tokens = nullptr;
    std::unique_ptr<std::int32_t[]> Slots;
    std::unique_ptr<FunctionRoutine[]> Routines;
};

} // namespace

// Each thread keeps the programs it used last, found by the address of the formula text (data
// assets hold their formulas for as long as they evaluate them) and confirmed by the text itself,
// so a text changed in place or a new text at an old address is looked up again. The shared cache
// never lets go of a program, so the thread's plain pointers stay valid.
struct ParseHost::Recent {
    const InputTokens* Tokens = nullptr;
    // The value of a formula that is (or folded into) one constant, or none (Empty) for one
    // without tokens: such a formula asks the context nothing.
    const DynamicValue* Constant = nullptr;
    // The binding key the slots were made for, and the slots of the program's names (see
    // Bindings).
    const void* BindingKey = nullptr;
    const Binding* Bound = nullptr;
};

namespace {

using RecentFormula = ParseHost::Recent;

// Two texts alike. Formulas are short, so they are compared a word at a time without a call.
inline std::uint64_t TextWord(const char* at) noexcept
{
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Two texts of one size of 8 to 16 characters alike: the first word and the last (which may
// overlap it).
inline bool SameShortText(const char* p, const char* q, size_t size) noexcept
{
    return TextWord(p) == TextWord(q) && TextWord(p + size - 8) == TextWord(q + size - 8);
}

inline bool SameText(const std::string& a, const std::string& b) noexcept
{
    const size_t size = a.size();
    if (size != b.size())
        return false;
    const char* p = a.data();
    const char* q = b.data();
    if (size < 8 || size > 64)
        return std::memcmp(p, q, size) == 0;
    // Whole words, then the last word (which may overlap the one before); most texts take two.
    if (size <= 16)
        return SameShortText(p, q, size);
    for (size_t i = 0; i + 8 < size; i += 8)
        if (TextWord(p + i) != TextWord(q + i))
            return false;
    return TextWord(p + size - 8) == TextWord(q + size - 8);
}

// The program of a text this thread has met before, at any address: a battle's cards each hold
// their own copy of a cost formula, so most texts the recent table misses are known ones. Found
// here without the shared cache's lock; a new text is parsed (or found) there and remembered.
const InputTokens* KnownTokens(const std::string& formula)
{
    thread_local std::unordered_map<std::string, const InputTokens*> known;
    if (const auto found = known.find(formula); found != known.end())
        return found->second;
    const auto tokens = ParseHost::GetTokens(formula);
    known.emplace(formula, tokens.get());
    return tokens.get();
}

// Out of line, as is the binding of a formula's names, so that the look-up of a recent formula
// and the answer of a constant one stay a short path of their own.
[[gnu::noinline]] RecentFormula& Refill(RecentFormula& slot, const std::string& formula)
{
    const InputTokens* tokens = KnownTokens(formula);
    slot.Tokens = tokens;
    slot.Constant = tokens->Items().empty() ? &DynamicValue::None : tokens->Program().SingleConstant();
    slot.BindingKey = nullptr;
    slot.Bound = nullptr;
    return slot;
}

// The entry a formula text has in this thread's table, whatever it holds.
inline RecentFormula& RecentSlot(const std::string& formula) noexcept
{
    thread_local std::array<RecentFormula, 256> recent;
    const auto address = reinterpret_cast<std::uintptr_t>(formula.data());
    return recent[((address >> 3) ^ (address >> 11) ^ formula.size()) & (recent.size() - 1)];
}

// True when the entry holds the text and the text is of 8 to 16 characters: the test of a
// constant formula's entry that calls nothing (the other sizes take the full test after it).
inline bool HoldsShort(const RecentFormula& slot, const std::string& formula) noexcept
{
    const std::string& held = slot.Tokens->Input();
    const size_t size = formula.size();
    return held.size() == size && size - 8 <= 8 && SameShortText(held.data(), formula.data(), size);
}

// The slots of a program's names for one binding key, made once per thread and kept for the
// thread's life: programs live as long, and so an evaluation reads its slots in place, even when
// the formulas it evaluates in turn take this thread's recent entry for themselves.
struct BindingId {
    const InputTokens* Tokens;
    const void* Key;
    bool operator==(const BindingId&) const = default;
};

struct BindingIdHash {
    size_t operator()(const BindingId& id) const noexcept
    {
        return std::hash<const void*>()(id.Tokens) * 31 + std::hash<const void*>()(id.Key);
    }
};

[[gnu::noinline]] const Binding* Bindings(const InputTokens& tokens, const void* key, IContext& context)
{
    // Nodes keep their place as the map grows, so a binding (and a routine kept in it) stays
    // where it is while its evaluation makes others.
    thread_local std::unordered_map<BindingId, Binding, BindingIdHash> made;
    const BindingId id{&tokens, key};
    if (const auto found = made.find(id); found != made.end())
        return &found->second;
    // A binding may evaluate other formulas (which may bind in turn), so the slots are made aside.
    const FormulaProgram& program = tokens.Program();
    Binding binding;
    binding.Tokens = &tokens;
    binding.Slots = std::make_unique<std::int32_t[]>(std::max<size_t>(program.NameCount(), 1));
    std::fill_n(binding.Slots.get(), program.NameCount(), -1);
    bool calls = false;
    for (const FormulaStep& step : program.Steps()) {
        if (step.StepKind == FormulaStep::Kind::Field)
            binding.Slots[step.Index] = context.BindVariable(program.Name(step.Index));
        calls = calls || step.StepKind == FormulaStep::Kind::Function;
    }
    if (calls && context.KeepsRoutines())
        binding.Routines = std::make_unique<FunctionRoutine[]>(program.NameCount());
    return &made.try_emplace(id, std::move(binding)).first->second;
}

} // namespace

std::shared_ptr<const InputTokens> ParseHost::GetTokens(const std::string& formula)
{
    return Parsers().GetOrAdd(formula, [](const std::string& text) -> std::shared_ptr<const InputTokens> {
        return std::make_shared<const InputTokens>(text);
    });
}

DynamicValue ParseHost::Eval(const std::string& formula, IContext& context)
{
    // Nothing is called on the way to a recent constant formula's value, so that way needs next
    // to no frame.
    RecentFormula& recent = RecentSlot(formula);
    if (recent.Constant && HoldsShort(recent, formula))
        return *recent.Constant;
    return EvalRecent(recent, formula, context);
}

DynamicValue ParseHost::EvalRecent(Recent& recent, const std::string& formula, IContext& context)
{
    if (!recent.Tokens || !SameText(recent.Tokens->Input(), formula)) [[unlikely]]
        Refill(recent, formula);
    if (recent.Constant)
        return *recent.Constant;
    const void* key = context.BindingKey();
    if (key != recent.BindingKey || !key) [[unlikely]] {
        // A context without a key is asked for each name, by the steps as written.
        if (!key) {
            const InputTokens& tokens = *recent.Tokens;
            return Evaluator::RunSteps(context, tokens.Program(), tokens.Input(), nullptr, nullptr, nullptr);
        }
        return EvalBinding(recent, context, key);
    }
    // The usual way: the entry's slots were made for this key. Only the binding is kept across
    // the context's answer, so that little is saved around the call.
    const Binding& bound = *recent.Bound;
    const DynamicValue* values = context.BoundValues();
    const InputTokens& tokens = *bound.Tokens;
    const FormulaProgram& program = tokens.Program();
    if (values && !program.Fused().empty()) [[likely]]
        return Evaluator::RunFused(context, program, tokens.Input(), bound.Slots.get(), values, bound.Routines.get());
    return Evaluator::RunSteps(context, program, tokens.Input(), bound.Slots.get(), values, bound.Routines.get());
}

DynamicValue ParseHost::EvalBinding(Recent& recent, IContext& context, const void* key)
{
    const InputTokens& tokens = *recent.Tokens;
    const Binding* bound = Bindings(tokens, key, context);
    // The binding may have evaluated other formulas, which may have taken the entry meanwhile.
    if (recent.Tokens == &tokens) {
        recent.BindingKey = key;
        recent.Bound = bound;
    }
    return Evaluator::RunVariable(context, tokens.Program(), tokens.Input(), bound->Slots.get(),
                                  bound->Routines.get());
}

DynamicValue ParseHost::Eval(const std::string& formula)
{
    NoContext context;
    return Eval(formula, context);
}

} // namespace Platform::Expressions
