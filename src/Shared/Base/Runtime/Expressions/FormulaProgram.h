#pragma once
// The form of a formula that the evaluator runs: its postfix tokens as a flat list of steps over
// tables of constants and names, with every operation on constants already done.
//
// Folding applies the evaluator's own operator rules (OperatorRules.h) to constant operands, so
// a folded value equals what the evaluation would have computed, kind included. An operation that
// fails on its constants is left in place, so the evaluation fails there as it always did, after
// the variables and functions before it have been read in written order.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/Runtime/Expressions/DynamicValue.h"
#include "Shared/Base/Runtime/Expressions/KnownOperators.h"
#include "Shared/Base/Runtime/Expressions/TypeCode.h"

namespace Platform::Expressions {

class ExpressionToken;

// A value as the evaluator's number stack holds it: the double its operators read (a flag is 0 or
// 1) and the kind the value has. A constant the number stack cannot hold has the kind Empty.
// No member initialisers: the evaluator leaves its stack of them unwritten until it pushes.
struct FormulaNumber {
    double Value;
    TypeCode Code;
};

struct FormulaStep {
    enum class Kind : std::uint8_t { Constant, Field, Function, Operator };

    // One code for the kind and the operator together, so that the evaluator dispatches each
    // step once: an operator's own number, or one of the codes below for the other kinds.
    static constexpr std::uint8_t kConstantCode = 29;
    static constexpr std::uint8_t kFieldCode = 30;
    static constexpr std::uint8_t kFunctionCode = 31;
    static constexpr std::uint8_t CodeOf(Kind kind, OperatorType type) noexcept
    {
        switch (kind) {
        case Kind::Constant: return kConstantCode;
        case Kind::Field: return kFieldCode;
        case Kind::Function: return kFunctionCode;
        default:
            return type >= OperatorType::None && type < OperatorType::Assignment ? static_cast<std::uint8_t>(type)
                                                                                : std::uint8_t{0};
        }
    }

    Kind StepKind = Kind::Constant;
    std::uint8_t Code = kConstantCode;
    OperatorType Operator = OperatorType::None;
    // A function's argument count as the parser counted it.
    std::int32_t Param = 0;
    // The constant's or the name's index.
    std::uint32_t Index = 0;
};

// An operand of a fused step: in its register already, or a constant or variable the step reads
// into its register itself.
struct FusedOperand {
    enum class Source : std::uint8_t { Register, Constant, Field };

    Source From = Source::Register;
    // The constant's or the name's index.
    std::uint32_t Index = 0;
    // The step of the program that pushes it.
    std::uint32_t Step = 0;
    // A constant as the registers hold it, kept here so that reading it follows no index.
    FormulaNumber Number = {0, TypeCode::Empty};
};

// A step of the fused form of a program (FormulaProgram::Fused): an operator together with the
// constants and variables pushed right before it, a call, or a lone read. The operands live in
// registers numbered by the stack depth the program has at that point, so that no step counts
// its operands at run time.
struct FusedStep {
    // An operator's code, FormulaStep::kFunctionCode for a call, kLoadCode for a lone read.
    static constexpr std::uint8_t kLoadCode = FormulaStep::kFieldCode;

    // The shape of a step the evaluator runs on a path of its own, the operator and where each
    // operand comes from in one code, so that one dispatch selects code with nothing left to
    // decide. kGeneral for every other step (those with constants the registers cannot hold).
    static constexpr std::uint8_t kGeneral = 0;
    static constexpr std::uint8_t kLoadConstant = 1;
    static constexpr std::uint8_t kLoadField = 2;
    static constexpr std::uint8_t kCall = 3;
    static constexpr std::uint8_t kFirstUnary = 4;
    static constexpr std::uint8_t kFirstBinary = kFirstUnary + 4 * 3;
    static constexpr int kSources = 3;
    // The four unary operators the registers compute, in the order of their shape codes; -1 for
    // the others.
    static constexpr int UnaryIndex(OperatorType type) noexcept
    {
        switch (type) {
        case OperatorType::PreIncrement: return 0;
        case OperatorType::PreDecrement: return 1;
        case OperatorType::UnaryMinus: return 2;
        case OperatorType::LogicalNegation: return 3;
        default: return -1;
        }
    }
    static constexpr bool IsFusedBinary(OperatorType type) noexcept
    {
        return type >= OperatorType::Multiplication && type <= OperatorType::LogicalOr;
    }
    static constexpr std::uint8_t UnaryShape(OperatorType type, FusedOperand::Source operand) noexcept
    {
        return static_cast<std::uint8_t>(kFirstUnary + UnaryIndex(type) * kSources + static_cast<int>(operand));
    }
    static constexpr std::uint8_t BinaryShape(OperatorType type, FusedOperand::Source left,
                                              FusedOperand::Source right) noexcept
    {
        return static_cast<std::uint8_t>(
            kFirstBinary +
            (static_cast<int>(type) - static_cast<int>(OperatorType::Multiplication)) * kSources * kSources +
            static_cast<int>(left) * kSources + static_cast<int>(right));
    }

    std::uint8_t Code = kLoadCode;
    std::uint8_t Shape = kGeneral;
    // The register of the first operand, which takes the result.
    std::uint32_t Position = 0;
    // A call's argument count and name index.
    std::int32_t Param = 0;
    std::uint32_t Index = 0;
    // The step of the program this one stands for (the operator's or the call's).
    std::uint32_t Step = 0;
    FusedOperand Operands[2];
};

class FormulaProgram {
public:
    FormulaProgram() = default;
    // `fold` false keeps every operation as written (the reference the tests compare folding with).
    explicit FormulaProgram(const std::vector<ExpressionToken>& tokens, bool fold = true);

    std::span<const FormulaStep> Steps() const noexcept { return _steps; }
    const DynamicValue& Constant(std::uint32_t index) const noexcept { return _constants[index]; }
    const FormulaNumber& ConstantNumber(std::uint32_t index) const noexcept { return _numbers[index]; }
    // The value of a program that is one constant; none otherwise.
    const DynamicValue* SingleConstant() const noexcept
    {
        return _single ? &_constants[_steps[0].Index] : nullptr;
    }
    std::string_view Name(std::uint32_t index) const noexcept { return _names[index]; }
    std::size_t NameCount() const noexcept { return _names.size(); }
    // An upper bound of the operand stack's depth.
    std::size_t StackSize() const noexcept { return _stackSize; }
    // The steps fused, for a program of at most kFusedRegisters steps whose every step finds the
    // operands it needs and which leaves one value; empty for every other program (longer ones,
    // and those whose evaluation fails somewhere).
    static constexpr std::size_t kFusedRegisters = 32;
    std::span<const FusedStep> Fused() const noexcept { return _fused; }

private:
    void Fuse();

    std::vector<FusedStep> _fused;
    std::vector<FormulaStep> _steps;
    std::vector<DynamicValue> _constants;
    std::vector<FormulaNumber> _numbers;
    bool _single = false;
    std::vector<std::string> _names;
    std::size_t _stackSize = 0;
};

} // namespace Platform::Expressions
