// Formula evaluation: the compiled form comes from the cache, so each iteration is one evaluation
// of a cached formula against a context that answers its variables from a small table.
//
// Three runs per formula, side by side:
//   Evaluate      the context answers every name by looking it up (a scan of its table);
//   EvaluateBound the same table, with the names bound to slots once (IContext::BindingKey), the
//                 values read in place (IContext::BoundValues) and the routines kept
//                 (IContext::KeepsRoutines);
//   MuParser      a well-known C++ expression library on the same formula and values, as the
//                 yardstick (numbers only: its flags are doubles, and its `!` is defined here).

#include <benchmark/benchmark.h>

#include <muParser.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "Shared/Base/Runtime/Expressions/Evaluator.h"

using namespace Platform::Expressions;

namespace {

using Table = std::array<std::pair<std::string_view, DynamicValue>, 9>;

Table MakeTable()
{
    return {{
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
}

class NamedContext : public IContext {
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

protected:
    Table _variables = MakeTable();
};

// Its names are slots of an array of the same values, which it hands over whole.
class BoundContext final : public NamedContext {
public:
    BoundContext()
    {
        for (size_t i = 0; i < _variables.size(); ++i)
            _slots[i] = _variables[i].second;
    }

    const void* BindingKey() const noexcept override
    {
        static const char key = 0;
        return &key;
    }
    std::int32_t BindVariable(std::string_view path) override
    {
        for (size_t i = 0; i < _variables.size(); ++i)
            if (_variables[i].first == path)
                return static_cast<std::int32_t>(i);
        return -1;
    }
    bool GetBoundVariable(std::int32_t slot, DynamicValue& value) override
    {
        value = _slots[static_cast<size_t>(slot)];
        return true;
    }
    const DynamicValue* BoundValues() noexcept override { return _slots.data(); }
    // Its one routine reads only its arguments.
    bool KeepsRoutines() const noexcept override { return true; }

private:
    std::array<DynamicValue, std::tuple_size_v<Table>> _slots;
};

template <class Context>
void Evaluate(benchmark::State& state, const std::string& formula)
{
    Context context;
    ParseHost::Eval(formula, context); // parse and cache once
    for (auto _ : state) {
        DynamicValue value = ParseHost::Eval(formula, context);
        benchmark::DoNotOptimize(value);
    }
}

void EvaluateNamed(benchmark::State& state, const std::string& formula)
{
    Evaluate<NamedContext>(state, formula);
}

void EvaluateBound(benchmark::State& state, const std::string& formula)
{
    Evaluate<BoundContext>(state, formula);
}

double Not(double value)
{
    return value == 0 ? 1 : 0;
}

void MuParser(benchmark::State& state, const std::string& formula)
{
    double hp = 7, x = 2, a = 3, b = 4, c = 5, dmg = 6, bonus = 0.5, stunned = 0;
    mu::Parser parser;
    parser.DefineVar("hp", &hp);
    parser.DefineVar("x", &x);
    parser.DefineVar("a", &a);
    parser.DefineVar("b", &b);
    parser.DefineVar("c", &c);
    parser.DefineVar("dmg", &dmg);
    parser.DefineVar("bonus", &bonus);
    parser.DefineVar("stunned", &stunned);
    parser.DefineInfixOprt("!", Not);
    parser.SetExpr(formula);
    parser.Eval();
    for (auto _ : state) {
        double value = parser.Eval();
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

#define VM_FORMULA(name, text)                                                                                   \
    BENCHMARK_CAPTURE(EvaluateNamed, name, std::string(text));                                                  \
    BENCHMARK_CAPTURE(EvaluateBound, name, std::string(text));                                                  \
    BENCHMARK_CAPTURE(MuParser, name, std::string(text))

VM_FORMULA(call_and_negation, "max(hp, 3) - -x");
VM_FORMULA(arithmetic, "(a + b) * 2 / c");
VM_FORMULA(condition, "dmg * (1 + bonus) >= 10 && !stunned");
VM_FORMULA(constant, "1 + 2 * 3");
BENCHMARK_CAPTURE(Parse, condition_uncached, std::string("dmg * (1 + bonus) >= 10 && !stunned"));
