#include "Shared/Base/Runtime/Expressions/Evaluator.h"


#include "Shared/Base/Sys/Collections/ConcurrentDictionary.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Runtime/Expressions/ListReader.h"

namespace Platform::Expressions {

DynamicValue IContext::GetVariable(std::string_view path)
{
    DynamicValue value;
    if (!GetVariable(path, value))
        throw Sys::InvalidOperationException(Sys::Format("Variable not found (path='{0}')", path));
    return value;
}

namespace {

const DynamicValue& Flag(bool value) noexcept
{
    return value ? DynamicValue::True : DynamicValue::False;
}

// A context for formulas evaluated without one: it knows no names.
class NoContext final : public IContext {
public:
    using IContext::GetVariable;
    bool GetVariable(std::string_view, DynamicValue&) override { return false; }
    FunctionRoutine GetFunction(std::string_view) override { return {}; }
};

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

void Evaluator::Push(const DynamicValue& value)
{
    SYS_ASSERT(_count < _capacity, "operand stack sized by the token count");
    std::construct_at(&_stack[_count], value);
    ++_count;
}

void Evaluator::Push(DynamicValue&& value)
{
    SYS_ASSERT(_count < _capacity, "operand stack sized by the token count");
    std::construct_at(&_stack[_count], std::move(value));
    ++_count;
}

DynamicValue& Evaluator::Top(size_t depth)
{
    if (_count <= depth)
        throw Sys::InvalidOperationException("Stack empty.");
    return _stack[_count - 1 - depth];
}

void Evaluator::Drop() noexcept
{
    --_count;
    std::destroy_at(&_stack[_count]);
}

DynamicValue Evaluator::Eval(IContext& context, const InputTokens* tokens)
{
    if (!tokens || tokens->Items().empty())
        return DynamicValue();
    Reset();
    _context = &context;
    const size_t needed = tokens->Items().size();
    if (needed <= kInline) {
        _stack = reinterpret_cast<DynamicValue*>(_inline);
    } else {
        static_assert(alignof(DynamicValue) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        _heap.reset(new std::byte[needed * sizeof(DynamicValue)]);
        _stack = reinterpret_cast<DynamicValue*>(_heap.get());
    }
    _capacity = needed;

    ListReader<ExpressionToken> reader(tokens->Items());
    while (!reader.IsEnd()) {
        const ExpressionToken& token = reader.Read();
        switch (token.TokenType()) {
        case ExpressionTokenType::Operator:
            Operate(token.OperatorType());
            break;
        case ExpressionTokenType::Function:
            Call(token);
            break;
        case ExpressionTokenType::Field:
            // The value read belongs to this evaluation only; the cached token is never written.
            Push(_context->GetVariable(token.RawValue()));
            break;
        case ExpressionTokenType::Constant:
            Push(token.Value());
            break;
        default:
            break;
        }
    }
    if (_count != 1)
        throw Sys::NotSupportedException(Sys::Format("Unbalanced expression (input='{0}')", tokens->Input()));
    DynamicValue result = std::move(_stack[0]);
    Drop();
    return result;
}

void Evaluator::Operate(OperatorType type)
{
    // Operands are combined where they lie on the stack: the result replaces the left operand.
    const auto unary = [this](auto op) {
        DynamicValue& operand = Top(0);
        operand = op(operand);
    };
    const auto binary = [this](auto op) {
        DynamicValue& right = Top(0);
        DynamicValue& left = Top(1);
        DynamicValue result = op(left, right);
        Drop();
        left = std::move(result);
    };
    switch (type) {
    case OperatorType::PreIncrement: unary([](auto& v) { return v + DynamicValue::One; }); return;
    case OperatorType::PreDecrement: unary([](auto& v) { return v - DynamicValue::One; }); return;
    case OperatorType::UnaryPlus: return;
    case OperatorType::UnaryMinus: unary([](auto& v) { return -v; }); return;
    case OperatorType::LogicalNegation: unary([](auto& v) { return Flag(!v.ToBoolean()); }); return;
    case OperatorType::Multiplication: binary([](auto& l, auto& r) { return l * r; }); return;
    case OperatorType::Division: binary([](auto& l, auto& r) { return l / r; }); return;
    case OperatorType::Modulus: binary([](auto& l, auto& r) { return l % r; }); return;
    case OperatorType::Addition: binary([](auto& l, auto& r) { return l + r; }); return;
    case OperatorType::Subtraction: binary([](auto& l, auto& r) { return l - r; }); return;
    case OperatorType::LessThan: binary([](auto& l, auto& r) { return Flag(l < r); }); return;
    case OperatorType::LessThanOrEqual: binary([](auto& l, auto& r) { return Flag(l <= r); }); return;
    case OperatorType::GreaterThan: binary([](auto& l, auto& r) { return Flag(l > r); }); return;
    case OperatorType::GreaterThanOrEqual: binary([](auto& l, auto& r) { return Flag(l >= r); }); return;
    case OperatorType::Equal: binary([](auto& l, auto& r) { return Flag(l.Equals(r)); }); return;
    case OperatorType::NotEqual: binary([](auto& l, auto& r) { return Flag(!l.Equals(r)); }); return;
    case OperatorType::BitwiseAnd: binary([](auto& l, auto& r) { return l & r; }); return;
    case OperatorType::BitwiseOr: binary([](auto& l, auto& r) { return l | r; }); return;
    // Both operands are already evaluated (the postfix form has no short cut); the operands are
    // combined bitwise before the test, so 2 && 1 is false.
    case OperatorType::LogicalAnd:
        binary([](auto& l, auto& r) { return Flag(IsFalse(l) ? l.ToBoolean() : (l & r).ToBoolean()); });
        return;
    case OperatorType::LogicalOr:
        binary([](auto& l, auto& r) { return Flag(IsTrue(l) ? true : (l | r).ToBoolean()); });
        return;
    default:
        throw Sys::NotSupportedException(
            Sys::Format("The {0} operation is not currently supported.", OperatorTypeName(type)));
    }
}

void Evaluator::Call(const ExpressionToken& token)
{
    const std::string_view name = token.RawValue();
    FunctionRoutine routine = _context->GetFunction(name);
    if (!routine)
        throw Sys::InvalidOperationException(Sys::Format("Null routine (name='{0}')", name));
    const auto count = static_cast<size_t>(token.Param() > 0 ? token.Param() : 0);
    if (count > _count)
        throw Sys::InvalidOperationException("Stack empty.");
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

} // namespace

std::shared_ptr<const InputTokens> ParseHost::GetTokens(const std::string& formula)
{
    return Parsers().GetOrAdd(formula, [](const std::string& text) -> std::shared_ptr<const InputTokens> {
        return std::make_shared<const InputTokens>(text);
    });
}

DynamicValue ParseHost::Eval(const std::string& formula, IContext& context)
{
    const auto tokens = GetTokens(formula);
    Evaluator evaluator;
    return evaluator.Eval(context, tokens.get());
}

DynamicValue ParseHost::Eval(const std::string& formula)
{
    NoContext context;
    return Eval(formula, context);
}

} // namespace Platform::Expressions
