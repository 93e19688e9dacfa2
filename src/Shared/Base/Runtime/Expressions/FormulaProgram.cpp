/*
 * Compiles the postfix tokens of a formula into steps for the evaluator, in two stages. The
 * constructor walks the tokens once, writes steps with their constants and names, and replaces
 * operations on constants by their results. It then derives the numeric form of the constants,
 * which Fuse copies into its operands, so these tables must be complete before Fuse runs. Fuse
 * follows the operand stack to give operators and calls a fixed register, and leaves no fused form
 * when an operand is missing or the formula does not end with exactly one value. The plain steps
 * remain in either case.
 */
#include "Shared/Base/Runtime/Expressions/FormulaProgram.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <utility>

#include "Shared/Base/Runtime/Expressions/ExpressionToken.h"
#include "Shared/Base/Runtime/Expressions/NumberStack.h"
#include "Shared/Base/Runtime/Expressions/OperatorRules.h"

namespace Platform::Expressions {

FormulaProgram::FormulaProgram(const std::vector<ExpressionToken>& tokens, bool fold)
{
    using Kind = FormulaStep::Kind;
    // One entry per operand the evaluation would hold at this point: true when the operand is a
    // constant, which is then the last step written for it. Once the stack shape is beyond what
    // the evaluation would accept, nothing more is folded and the steps are written as they come.
    std::vector<bool> operands;
    // Once cleared it stays cleared: from then on `operands` no longer mirrors the stack, and
    // folding by it could merge steps that do not belong together.
    bool folding = fold;

    const auto emitConstant = [&](DynamicValue value) {
        // The index is taken before the value is appended, so it names the slot the value is about
        // to fill.
        _steps.push_back({Kind::Constant, FormulaStep::kConstantCode, OperatorType::None, 0, static_cast<std::uint32_t>(_constants.size())});
        _constants.push_back(std::move(value));
        operands.push_back(true);
    };
    const auto emitName = [&](Kind kind, std::string_view name, std::int32_t param) {
        _steps.push_back({kind, FormulaStep::CodeOf(kind, OperatorType::None), OperatorType::None, param, static_cast<std::uint32_t>(_names.size())});
        _names.emplace_back(name);
    };
    const auto allConstant = [&](std::size_t count) {
        if (operands.size() < count)
            return false;
        for (std::size_t i = operands.size() - count; i < operands.size(); ++i)
            if (!operands[i])
                return false;
        return true;
    };
    // Replaces the operator's constant operands by its result; false when it fails on them.
    const auto foldOperation = [&](OperatorType type, int arity) {
        // Constants and their steps are added and removed together, so the operands of a fold sit
        // at the ends of both lists.
        DynamicValue& last = _constants[_steps.back().Index];
        try {
            if (arity == 1) {
                // Computed on a copy, because the operator works in place and a failure must leave
                // the written constant as it was.
                DynamicValue value = last;
                ApplyUnary(type, value);
                last = std::move(value);
                return true;
            }
            const DynamicValue& left = _constants[_steps[_steps.size() - 2].Index];
            DynamicValue value = ApplyBinary(type, left, last);
            // `left` and `last` refer into the table and must not be used from here on; `value` is
            // a separate object. For 1 + 2 * 3 the product turns the constants 1, 2, 3 into 1, 6,
            // and the sum then leaves the single constant 7.
            _constants.resize(_constants.size() - 2);
            _steps.resize(_steps.size() - 2);
            operands.resize(operands.size() - 2);
            emitConstant(std::move(value));
            return true;
        } catch (const std::exception&) {
            // A failing operator throws before anything is removed, so the caller can append it
            // behind its untouched operands.
            return false;
        }
    };

    for (const ExpressionToken& token : tokens) {
        switch (token.TokenType()) {
        case ExpressionTokenType::Constant:
            emitConstant(token.Value());
            break;
        case ExpressionTokenType::Field:
            emitName(Kind::Field, token.RawValue(), 0);
            operands.push_back(false);
            break;
        case ExpressionTokenType::Function: {
            emitName(Kind::Function, token.RawValue(), token.Param());
            // A negative count is read as zero, since the cast would turn it into a huge size.
            const auto count = static_cast<std::size_t>(token.Param() > 0 ? token.Param() : 0);
            if (count > operands.size())
                folding = false;
            else
                operands.resize(operands.size() - count);
            // A call's result counts as not constant even when its arguments all are, so neither
            // the call nor an operator using its result is folded.
            operands.push_back(false);
            break;
        }
        case ExpressionTokenType::Operator: {
            const OperatorType type = token.OperatorType();
            const int arity = OperatorArity(type);
            if (folding && arity > 0 && allConstant(static_cast<std::size_t>(arity)) && foldOperation(type, arity))
                break;
            // An operator whose fold failed arrives here too. Its result is marked as not constant
            // below, so operators that depend on it stay unfolded as well.
            _steps.push_back({Kind::Operator, FormulaStep::CodeOf(Kind::Operator, type), type, 0, 0});
            if (arity == 0 || operands.size() < static_cast<std::size_t>(arity)) {
                folding = false;
                break;
            }
            operands.resize(operands.size() - static_cast<std::size_t>(arity));
            operands.push_back(false);
            break;
        }
        default:
            break;
        }
    }
    _stackSize = _steps.size();
    // Parallel to the constants and read by the same index. It is filled after the walk because
    // folding still removes and replaces entries during it.
    _numbers.resize(_constants.size());
    for (std::size_t i = 0; i < _constants.size(); ++i)
        if (!ToNumber(_constants[i], _numbers[i]))
            _numbers[i] = {0, TypeCode::Empty};
    // A lone constant needs no registers. For the rest, a step raises the depth by at most one, so
    // the step limit also keeps register numbers below kFusedRegisters.
    if (_steps.size() == 1 && _steps[0].StepKind == Kind::Constant)
        _single = true;
    else if (_steps.size() <= kFusedRegisters)
        Fuse();
}

void FormulaProgram::Fuse()
{
    using Source = FusedOperand::Source;
    // The constants and variables of the steps right before, not read yet. An operator reads
    // the ones it takes itself; every other step has them read first, in written order, so the
    // context is asked in the order it always was.
    std::vector<FusedOperand> pending;
    // Counts the registers filled so far; pending reads are not included until they are loaded or
    // taken.
    std::uint32_t depth = 0;
    std::vector<FusedStep> fused;
    const auto load = [&](std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            FusedStep step;
            step.Code = FusedStep::kLoadCode;
            step.Position = depth++;
            step.Step = pending[k].Step;
            step.Operands[0] = pending[k];
            fused.push_back(step);
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
    };
    for (std::uint32_t i = 0; i < _steps.size(); ++i) {
        const FormulaStep& step = _steps[i];
        switch (step.StepKind) {
        case FormulaStep::Kind::Constant:
        case FormulaStep::Kind::Field:
            // A fused step has room for two operands, so a third read in a row forces the oldest
            // one into a register.
            if (pending.size() == 2)
                load(1);
            pending.push_back({step.StepKind == FormulaStep::Kind::Constant ? Source::Constant : Source::Field,
                               step.Index, i});
            break;
        case FormulaStep::Kind::Function: {
            // A call of one or two arguments reads those of them right before it itself, as an
            // operator does.
            const auto argc = static_cast<std::uint32_t>(step.Param > 0 ? step.Param : 0);
            // With three or more arguments nothing is taken, and the pending reads all go to
            // registers first.
            const auto taken = argc <= 2 ? std::min<std::uint32_t>(argc, static_cast<std::uint32_t>(pending.size())) : 0;
            load(pending.size() - taken);
            // Checked before the subtraction below, which is unsigned and would wrap on a missing
            // argument.
            if (argc > depth + taken)
                return;
            FusedStep call;
            call.Code = FormulaStep::kFunctionCode;
            call.Position = depth + taken - argc;
            call.Param = step.Param;
            call.Index = step.Index;
            call.Step = i;
            for (std::uint32_t k = 0; k < taken; ++k)
                call.Operands[argc - taken + k] = pending[k];
            pending.clear();
            depth = call.Position + 1;
            fused.push_back(call);
            break;
        }
        case FormulaStep::Kind::Operator: {
            // A unary plus changes nothing and asks for no operand.
            if (step.Operator == OperatorType::UnaryPlus)
                break;
            const auto arity = static_cast<std::uint32_t>(OperatorArity(step.Operator));
            if (arity == 0)
                return;
            // Operands that are not pending are in registers already and are the left ones. In a -
            // b * c, a went to register 0 when c arrived, so the product takes b and c at position
            // 1 + 2 - 2 = 1 and leaves depth 2; the subtraction takes none and gets position 2 + 0
            // - 2 = 0.
            const auto taken = std::min<std::uint32_t>(arity, static_cast<std::uint32_t>(pending.size()));
            load(pending.size() - taken);
            if (depth + taken < arity)
                return;
            FusedStep operation;
            operation.Code = step.Code;
            operation.Position = depth + taken - arity;
            operation.Step = i;
            for (std::uint32_t k = 0; k < taken; ++k)
                operation.Operands[arity - taken + k] = pending[k];
            pending.clear();
            depth = operation.Position + 1;
            fused.push_back(operation);
            break;
        }
        }
    }
    // A formula that is just a name still has its read pending here and becomes a single load.
    load(pending.size());
    if (depth != 1)
        return;
    for (FusedStep& step : fused) {
        bool plain = true;
        for (FusedOperand& operand : step.Operands) {
            if (operand.From != Source::Constant)
                continue;
            // One constant without a numeric form is enough to keep the whole step at kGeneral.
            operand.Number = _numbers[operand.Index];
            plain = plain && operand.Number.Code != TypeCode::Empty;
        }
        if (!plain)
            continue;
        const Source first = step.Operands[0].From;
        // Loads and calls are told apart first, because their codes are not operators and must not
        // reach the cast. A multiplication of a field by a constant gets shape 16 + 0 + 2 * 3 + 1
        // = 23.
        if (step.Code == FusedStep::kLoadCode)
            step.Shape = first == Source::Constant ? FusedStep::kLoadConstant : FusedStep::kLoadField;
        else if (step.Code == FormulaStep::kFunctionCode)
            step.Shape = FusedStep::kCall;
        else if (const auto type = static_cast<OperatorType>(step.Code); FusedStep::UnaryIndex(type) >= 0)
            step.Shape = FusedStep::UnaryShape(type, first);
        else if (FusedStep::IsFusedBinary(type))
            step.Shape = FusedStep::BinaryShape(type, first, step.Operands[1].From);
    }
    // Reached only when the whole program fits; the early returns above leave the fused form
    // empty.
    _fused = std::move(fused);
}

} // namespace Platform::Expressions
