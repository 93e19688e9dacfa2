#pragma once
// The entry point of every formula evaluation in the game. Parsed formulas are cached for the
// life of the process by their exact text; evaluation may run on several threads at once, each
// evaluation with its own context.

#include <memory>
#include <string>

#include "Shared/Base/Runtime/Expressions/DynamicValue.h"
#include "Shared/Base/Runtime/Expressions/IContext.h"

namespace Platform::Expressions {

class InputTokens;

class ParseHost {
public:
    // The formula's value, or none (Empty) for a formula without tokens.
    static DynamicValue Eval(const std::string& formula, IContext& context);
    // The same for formulas without names: any field or function fails as unknown.
    static DynamicValue Eval(const std::string& formula);

    // The parsed form, built on first use of the text. A formula that fails to parse is not
    // cached and fails again next time.
    static std::shared_ptr<const InputTokens> GetTokens(const std::string& formula);

    // A thread's entry of a formula it evaluated lately; the evaluator's own business.
    struct Recent;

private:
    // Eval past the answer of a recent constant formula, for the formula's entry.
    static DynamicValue EvalRecent(Recent& recent, const std::string& formula, IContext& context);
    // Its way for a key the entry holds no slots for.
    [[gnu::noinline]] static DynamicValue EvalBinding(Recent& recent, IContext& context, const void* key);
};

} // namespace Platform::Expressions
