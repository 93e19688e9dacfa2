#pragma once
// Runs the postfix form of a formula on a small stack machine. A new evaluator serves each
// evaluation, so evaluations nest: a function or variable lookup may evaluate further formulas.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Shared/Base/Runtime/Expressions/DynamicValue.h"
#include "Shared/Base/Runtime/Expressions/ExpressionToken.h"
#include "Shared/Base/Runtime/Expressions/IContext.h"
#include "Shared/Base/Runtime/Expressions/ParseHost.h"

namespace Platform::Expressions {

class Evaluator {
public:
    Evaluator() = default;
    Evaluator(const Evaluator&) = delete;
    Evaluator& operator=(const Evaluator&) = delete;
    ~Evaluator();

    // The value of one postfix sequence; none (Empty) for a missing or empty one.
    DynamicValue Eval(IContext& context, const InputTokens* tokens);

private:
    void Push(const DynamicValue& value);
    void Push(DynamicValue&& value);
    // The operand `depth` places below the top; an empty-stack error when there is none.
    DynamicValue& Top(size_t depth);
    void Drop() noexcept;
    void Operate(OperatorType type);
    void Call(const ExpressionToken& token);
    void Reset() noexcept;

    // The operand stack never grows beyond the number of tokens, so it is sized once per
    // evaluation and a routine's argument span stays valid while the routine runs. Short formulas
    // use the inline cells and allocate nothing.
    static constexpr size_t kInline = 16;

    IContext* _context = nullptr;
    DynamicValue* _stack = nullptr;
    size_t _count = 0;
    size_t _capacity = 0;
    std::unique_ptr<std::byte[]> _heap;
    alignas(DynamicValue) std::byte _inline[kInline * sizeof(DynamicValue)];
};

} // namespace Platform::Expressions
