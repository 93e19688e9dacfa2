#pragma once
// Runs the compiled form of a formula (FormulaProgram.h) on a small stack machine. A new evaluator
// serves each evaluation, so evaluations nest: a function or variable lookup may evaluate further
// formulas.
//
// Most formulas compute with integers, floats and flags only, so an evaluation starts on a stack
// of plain numbers that carry the kind their value would have (NumberStack); the operators there
// compute exactly as the value operators do. The first operand or operation outside that set
// moves the operands onto the stack of full values and the evaluation goes on there, so nothing
// is looked up or called twice.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"
#include "Shared/Base/Runtime/Expressions/ExpressionToken.h"
#include "Shared/Base/Runtime/Expressions/IContext.h"
#include "Shared/Base/Runtime/Expressions/ParseHost.h"

namespace Platform::Expressions {

class Evaluator {
public:
    // `numbersFirst` false runs every step on the full values (the reference the tests compare
    // the number stack with).
    explicit Evaluator(bool numbersFirst = true) noexcept : _numbersFirst(numbersFirst) {}
    Evaluator(const Evaluator&) = delete;
    Evaluator& operator=(const Evaluator&) = delete;
    ~Evaluator();

    // The value of one postfix sequence; none (Empty) for a missing or empty one. `bound`, when
    // given, holds the context's slot (or -1) for each name of the tokens' program.
    DynamicValue Eval(IContext& context, const InputTokens* tokens, const std::int32_t* bound = nullptr);
    // The same for a program of the tokens of `input` (which names the formula in errors).
    DynamicValue Eval(IContext& context, const FormulaProgram& program, std::string_view input,
                      const std::int32_t* bound = nullptr);

    // The value of a program, run on the number stack first; an evaluator object is made only
    // when the full values take over.
    static DynamicValue Run(IContext& context, const FormulaProgram& program, std::string_view input,
                            const std::int32_t* bound);

private:
    // The cache's evaluation runs a program's fused form or steps itself.
    friend class ParseHost;
    // Run for a program that is not one constant. `routines`, when given, holds a kept routine
    // (or an empty one) for each name of the program, filled in as the calls ask
    // (IContext::KeepsRoutines).
    static DynamicValue RunVariable(IContext& context, const FormulaProgram& program, std::string_view input,
                                    const std::int32_t* bound, FunctionRoutine* routines = nullptr);

    void Push(const DynamicValue& value)
    {
        SYS_ASSERT(_count < _capacity, "operand stack sized by the step count");
        std::construct_at(&_stack[_count], value);
        ++_count;
    }
    void Push(DynamicValue&& value)
    {
        SYS_ASSERT(_count < _capacity, "operand stack sized by the step count");
        std::construct_at(&_stack[_count], std::move(value));
        ++_count;
    }
    // A new Empty operand on top of the stack, for a lookup to fill in place.
    DynamicValue& PushEmpty()
    {
        SYS_ASSERT(_count < _capacity, "operand stack sized by the step count");
        DynamicValue* slot = std::construct_at(&_stack[_count]);
        ++_count;
        return *slot;
    }
    // The operand `depth` places below the top; an empty-stack error when there is none.
    DynamicValue& Top(size_t depth)
    {
        if (_count <= depth)
            ThrowStackEmpty();
        return _stack[_count - 1 - depth];
    }
    void Drop() noexcept
    {
        --_count;
        std::destroy_at(&_stack[_count]);
    }
    [[noreturn]] static void ThrowStackEmpty();
    void Operate(OperatorType type);
    void Call(std::string_view name, std::int32_t param);
    // The steps from `from` on, on the full values.
    void RunValues(const FormulaProgram& program, const std::int32_t* bound, size_t from);
    // Where the number stack hands over: its `count` operands, then `extra` (a value already
    // read) move onto the full values, which run the steps from `from` on.
    static DynamicValue Resume(IContext& context, const FormulaProgram& program, std::string_view input,
                               const std::int32_t* bound, const FormulaNumber* numbers, size_t count,
                               DynamicValue* extra, size_t from);
    // Run for a program with a fused form, and for every other; `values` is the context's array
    // of bound values, when it has one.
    static DynamicValue RunFused(IContext& context, const FormulaProgram& program, std::string_view input,
                                 const std::int32_t* bound, const DynamicValue* values, FunctionRoutine* routines);
    // The fused steps from `first` on, every shape, with the registers `numbers` as the steps
    // before left them.
    static DynamicValue RunFusedFrom(IContext& context, const FormulaProgram& program, std::string_view input,
                                     const std::int32_t* bound, const DynamicValue* values,
                                     FunctionRoutine* routines, FormulaNumber* numbers, size_t first);
    static DynamicValue RunSteps(IContext& context, const FormulaProgram& program, std::string_view input,
                                 const std::int32_t* bound, const DynamicValue* values, FunctionRoutine* routines);
    void Start(IContext& context, const FormulaProgram& program);
    // The one operand left, or the unbalanced-expression error.
    DynamicValue Finish(std::string_view input);
    static bool LookUp(IContext& context, const FormulaProgram& program, const std::int32_t* bound,
                       const FormulaStep& step, DynamicValue& value);
    void Reset() noexcept;

    // The operand stack never grows beyond the number of steps, so it is sized once per
    // evaluation and a routine's argument span stays valid while the routine runs. Short formulas
    // use the inline cells and allocate nothing.
    static constexpr size_t kInline = 16;

    bool _numbersFirst = true;
    IContext* _context = nullptr;
    DynamicValue* _stack = nullptr;
    size_t _count = 0;
    size_t _capacity = 0;
    std::unique_ptr<std::byte[]> _heap;
    alignas(DynamicValue) std::byte _inline[kInline * sizeof(DynamicValue)];
};

} // namespace Platform::Expressions
