// Formulas from data assets and scripts: the raw and infix tokenizers, the postfix conversion and
// the evaluator, in a context with a few variables and functions. Only the runtime layer's errors
// are acceptable failures; anything else escaping (or a crash) is a finding, and so is a compiled
// formula (folded, on the number stack) whose outcome differs from the plain evaluation of its
// postfix tokens. The parsed form is
// built here rather than through the process-wide formula cache, which would grow without end.

#include <bit>
#include <cmath>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "Shared/Base/Runtime/Expressions/Evaluator.h"
#include "Shared/Base/Runtime/Expressions/ExpressionToken.h"
#include "Shared/Base/Runtime/Expressions/FormulaProgram.h"
#include "Shared/Base/Runtime/Expressions/InfixTokenizer.h"
#include "Shared/Base/Runtime/Expressions/RawTokenizer.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using namespace Platform::Expressions;

class FuzzContext final : public IContext {
public:
    using IContext::GetVariable;

    bool GetVariable(std::string_view path, DynamicValue& value) override
    {
        static const std::map<std::string, DynamicValue, std::less<>> variables = {
            {"x", DynamicValue(3)},          {"owner.health", DynamicValue(10.25f)},
            {"name", DynamicValue("Ann")},   {"flag", DynamicValue(true)},
            {"big", DynamicValue(INT64_MAX)}, {"d", DynamicValue(-0.5)},
        };
        const auto it = variables.find(path);
        if (it == variables.end())
            return false;
        value = it->second;
        return true;
    }

    FunctionRoutine GetFunction(std::string_view name) override
    {
        if (name == "count")
            return [](std::span<const DynamicValue> args) { return DynamicValue(static_cast<std::int32_t>(args.size())); };
        if (name == "first")
            return [](std::span<const DynamicValue> args) { return args.empty() ? DynamicValue() : args[0]; };
        return {};
    }
};

// The value's kind and exact bits, or the error's message.
template <class Run>
std::string Outcome(Run run)
{
    try {
        const DynamicValue value = run();
        const std::string kind = std::to_string(static_cast<int>(value.TypeCode())) + ":";
        if (value.TypeCode() == TypeCode::Single)
            return kind + (std::isnan(value.ToSingle()) ? "nan" : std::to_string(std::bit_cast<std::uint32_t>(value.ToSingle())));
        if (value.TypeCode() == TypeCode::Double)
            return kind + (std::isnan(value.ToDouble()) ? "nan" : std::to_string(std::bit_cast<std::uint64_t>(value.ToDouble())));
        return kind + value.ToString();
    } catch (const Sys::Exception& e) {
        return std::string("error: ") + e.what();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(Fuzz::Text({data, size}));
    try {
        RawTokenizer::Tokenize(text);
        InfixTokenizer::Tokenize(text);
        const InputTokens tokens(text);
        FuzzContext context;
        const FormulaProgram written(tokens.Items(), /*fold=*/false);
        // (A formula without tokens is None, which its empty program does not say.)
        FUZZ_CHECK(tokens.Items().empty() ||
                       Outcome([&] { return Evaluator(false).Eval(context, written, text); }) ==
                           Outcome([&] { return Evaluator().Eval(context, &tokens); }),
                   text);
        Evaluator evaluator;
        const DynamicValue value = evaluator.Eval(context, &tokens);
        value.ToString();
        // The evaluator is reused from call to call: a second run of the same tokens agrees.
        FUZZ_CHECK(evaluator.Eval(context, &tokens).ToString() == value.ToString(), text);
    } catch (const Sys::Exception&) {
    }
    return 0;
}
