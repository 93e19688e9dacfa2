// Formula evaluation: the parsed form comes from the cache, so each iteration is one evaluation
// of a cached postfix sequence against a context that answers its variables from a small table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "Shared/Base/Runtime/Expressions/Evaluator.h"

using namespace Platform::Expressions;

namespace {

class BenchContext final : public IContext {
public:
    using IContext::GetVariable;

    bool GetVariable(std::string_view path, DynamicValue& value) override
    {
        for (const auto& [name, v] : _variables) {
            if (name == path) {
                value = v;
                return true;
            }
        }
        return false;
    }

    FunctionRoutine GetFunction(std::string_view name) override
    {
        if (name == "max")
            return [](std::span<const DynamicValue> args) {
                return DynamicValue(std::max(args[0].ToInt32(), args[1].ToInt32()));
            };
        return {};
    }

private:
    std::array<std::pair<std::string_view, DynamicValue>, 9> _variables{{
        {"hp", DynamicValue(7)},
        {"x", DynamicValue(2)},
        {"a", DynamicValue(3)},
        {"b", DynamicValue(4)},
        {"c", DynamicValue(5)},
        {"dmg", DynamicValue(6)},
        {"bonus", DynamicValue(0.5f)},
        {"stunned", DynamicValue(false)},
        {"name", DynamicValue("knight")},
    }};
};

void Evaluate(benchmark::State& state, const std::string& formula)
{
    BenchContext context;
    ParseHost::Eval(formula, context); // parse and cache once
    for (auto _ : state) {
        DynamicValue value = ParseHost::Eval(formula, context);
        benchmark::DoNotOptimize(value);
    }
}

void Parse(benchmark::State& state, const std::string& formula)
{
    for (auto _ : state) {
        InputTokens tokens(formula);
        benchmark::DoNotOptimize(tokens);
    }
}

} // namespace

BENCHMARK_CAPTURE(Evaluate, call_and_negation, std::string("max(hp, 3) - -x"));
BENCHMARK_CAPTURE(Evaluate, arithmetic, std::string("(a + b) * 2 / c"));
BENCHMARK_CAPTURE(Evaluate, condition, std::string("dmg * (1 + bonus) >= 10 && !stunned"));
BENCHMARK_CAPTURE(Evaluate, constant, std::string("1 + 2 * 3"));
BENCHMARK_CAPTURE(Parse, condition_uncached, std::string("dmg * (1 + bonus) >= 10 && !stunned"));
