// The compiled form of formulas against the plain evaluation of their postfix tokens: folded
// constants and the number stack must give the same value, kind included, the same error, and
// the same lookups and calls in the same order, for every formula.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "Shared/Base/Runtime/Expressions/Evaluator.h"
#include "Shared/Base/Runtime/Expressions/FormulaProgram.h"

using namespace Platform::Expressions;

namespace {

// Variables of every kind the evaluator treats apart, functions that answer several kinds, and
// a record of every name asked for. With `bind`, its names are bound to slots; with `table` as
// well, it hands over its array of values (whose reads it cannot record).
class RecordingContext final : public IContext {
public:
    using IContext::GetVariable;

    explicit RecordingContext(bool bind, bool table = false) : _bind(bind), _table(table)
    {
        const auto add = [this](const char* name, DynamicValue value) {
            _names.emplace_back(name);
            _values.push_back(std::move(value));
        };
        add("i", DynamicValue(7));
        add("imin", DynamicValue(std::numeric_limits<std::int32_t>::min()));
        add("u", DynamicValue(4000000000u));
        add("l", DynamicValue(std::int64_t{1152921504606846977})); // 2^60 + 1: no double holds it
        add("f", DynamicValue(0.1f));
        add("nan", DynamicValue(std::numeric_limits<float>::quiet_NaN()));
        add("nz", DynamicValue(-0.0f));
        add("d", DynamicValue(1e300));
        add("inf", DynamicValue(std::numeric_limits<double>::infinity()));
        add("t", DynamicValue(true));
        add("n", DynamicValue(false));
        add("s", DynamicValue("knight"));
        add("by", DynamicValue(std::uint8_t{200}));
        add("z", DynamicValue(0));
        add("e", DynamicValue());
    }

    bool GetVariable(std::string_view path, DynamicValue& value) override
    {
        log += "v:" + std::string(path) + ";";
        for (size_t k = 0; k < _names.size(); ++k) {
            if (_names[k] == path) {
                value = _values[k];
                return true;
            }
        }
        return false;
    }

    const void* BindingKey() const noexcept override
    {
        static const char key = 0;
        return _bind ? &key : nullptr;
    }
    std::int32_t BindVariable(std::string_view path) override
    {
        for (size_t k = 0; k < _names.size(); ++k)
            if (_names[k] == path)
                return static_cast<std::int32_t>(k);
        return -1;
    }
    bool GetBoundVariable(std::int32_t slot, DynamicValue& value) override
    {
        const auto k = static_cast<size_t>(slot);
        log += "v:" + _names[k] + ";";
        value = _values[k];
        return true;
    }
    const DynamicValue* BoundValues() noexcept override { return _table ? _values.data() : nullptr; }

    FunctionRoutine GetFunction(std::string_view name) override
    {
        log += "f:" + std::string(name) + ";";
        if (name == "first")
            return [](std::span<const DynamicValue> args) { return args.empty() ? DynamicValue(0) : args[0]; };
        if (name == "text")
            return [](std::span<const DynamicValue>) { return DynamicValue("word"); };
        if (name == "wide")
            return [](std::span<const DynamicValue>) { return DynamicValue(std::int64_t{-5}); };
        if (name == "count")
            return [](std::span<const DynamicValue> args) { return DynamicValue(static_cast<int>(args.size())); };
        return {};
    }

    std::string log;

private:
    bool _bind;
    bool _table;
    std::vector<std::string> _names;
    std::vector<DynamicValue> _values;
};

// The value with its kind and exact bits, or the error's kind and message.
std::string Outcome(const std::function<DynamicValue()>& run)
{
    try {
        const DynamicValue value = run();
        std::string text = std::to_string(static_cast<int>(value.TypeCode())) + ":";
        switch (value.TypeCode()) {
        case TypeCode::Single: {
            const float f = value.ToSingle();
            return text + (std::isnan(f) ? "nan" : std::to_string(std::bit_cast<std::uint32_t>(f)));
        }
        case TypeCode::Double: {
            const double d = value.ToDouble();
            return text + (std::isnan(d) ? "nan" : std::to_string(std::bit_cast<std::uint64_t>(d)));
        }
        default: return text + value.ToString();
        }
    } catch (const std::exception& e) {
        return std::string("error ") + typeid(e).name() + ": " + e.what();
    }
}

// Random formulas over the operators, literals, variables and functions above; `numeric` keeps to
// numbers and flags, where the number stack carries the whole evaluation.
class FormulaMaker {
public:
    FormulaMaker(std::uint32_t seed, bool numeric) : _random(seed), _numeric(numeric) {}

    std::string Make() { return Expr(4); }

private:
    std::string Pick(const std::vector<std::string>& from)
    {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(_random)];
    }

    std::string Expr(int depth)
    {
        static const std::vector<std::string> numbers = {
            "0",          "1",          "7",          "2.5",        "0.1",       "1e10",       "3000000000",
            "1e20",       "1e40",       "255",        "0.5",        "16777217",  "2147483647", "2147483648",
            "4294967296", "1e19",       "3.5e38",     "1e-50",      "0.3",       "9007199254740993"};
        static const std::vector<std::string> others = {"'txt'", "true", "false"};
        static const std::vector<std::string> numberVariables = {"i", "imin", "u", "f", "nan", "nz",
                                                                 "d", "inf", "t", "n", "z",  "l"};
        static const std::vector<std::string> otherVariables = {"s", "by", "missing"};
        static const std::vector<std::string> arithmetic = {"+", "-", "*", "/", "%", "<", ">=", "==", "!=", "&&", "||"};
        static const std::vector<std::string> binary = {"+",  "-",  "*",  "/", "%",  "<",  "<=", ">",
                                                        ">=", "==", "!=", "&", "|", "&&", "||"};
        static const std::vector<std::string> unary = {"-", "!", "+", "++", "--"};
        static const std::vector<std::string> functions = {"first", "text", "wide", "count", "nofunc"};
        const auto mostly = [&](const std::vector<std::string>& usual, const std::vector<std::string>& rare) {
            return _numeric || std::uniform_int_distribution<int>(0, 3)(_random) ? Pick(usual) : Pick(rare);
        };
        const int choice = std::uniform_int_distribution<int>(0, depth > 0 ? 9 : 1)(_random);
        switch (choice) {
        case 0: return mostly(numbers, others);
        case 1: return mostly(numberVariables, otherVariables);
        case 2: return Pick(unary) + Expr(depth - 1);
        case 3: return "(" + Expr(depth - 1) + ")";
        case 4: {
            if (_numeric)
                return "first(" + Expr(depth - 1) + ")";
            std::string call = Pick(functions) + "(";
            const int args = std::uniform_int_distribution<int>(0, 3)(_random);
            for (int k = 0; k < args; ++k)
                call += (k ? ", " : "") + Expr(depth - 1);
            return call + ")";
        }
        default: return Expr(depth - 1) + " " + Pick(_numeric ? arithmetic : binary) + " " + Expr(depth - 1);
        }
    }

    std::mt19937 _random;
    bool _numeric;
};

// The record without the reads of known names, which a context with a table of values does not
// see; the reads of unknown names and the calls stay.
std::string WithoutKnownReads(const std::string& log)
{
    static const std::vector<std::string> known = {"i", "imin", "u", "l", "f", "nan", "nz",
                                                   "d", "inf", "t", "n",    "s", "by", "z", "e"};
    std::string kept;
    for (size_t start = 0; start < log.size();) {
        const size_t end = log.find(';', start) + 1;
        const std::string entry = log.substr(start, end - start);
        const bool knownRead = entry.rfind("v:", 0) == 0 &&
                               std::find(known.begin(), known.end(), entry.substr(2, entry.size() - 3)) != known.end();
        if (!knownRead)
            kept += entry;
        start = end;
    }
    return kept;
}

} // namespace

namespace {

// Evaluates the formula the plain way and the four compiled ways and compares outcomes and
// lookups; false (with a test failure) on a difference. Formulas that do not parse are skipped.
bool SameEverywhere(const std::string& formula, int& values)
{
    std::unique_ptr<InputTokens> tokens;
    try {
        tokens = std::make_unique<InputTokens>(formula);
    } catch (const std::exception&) {
        return true; // a formula that does not parse has no program
    }
    if (tokens->Items().empty())
        return true; // none, whatever the program
    const FormulaProgram written(tokens->Items(), /*fold=*/false);

    RecordingContext plain(false);
    const std::string expected = Outcome([&] { return Evaluator(false).Eval(plain, written, formula); });
    values += expected.rfind("error", 0) != 0;

    RecordingContext folded(false);
    const std::string foldedOutcome = Outcome([&] { return Evaluator(false).Eval(folded, tokens.get()); });
    RecordingContext numbers(false);
    const std::string numbersOutcome = Outcome([&] { return Evaluator(true).Eval(numbers, tokens.get()); });
    RecordingContext bound(true);
    const std::string boundOutcome = Outcome([&] { return ParseHost::Eval(formula, bound); });
    RecordingContext table(true, true);
    const std::string tableOutcome = Outcome([&] { return ParseHost::Eval(formula, table); });

    EXPECT_EQ(foldedOutcome, expected) << formula;
    EXPECT_EQ(numbersOutcome, expected) << formula;
    EXPECT_EQ(boundOutcome, expected) << formula;
    EXPECT_EQ(folded.log, plain.log) << formula;
    EXPECT_EQ(numbers.log, plain.log) << formula;
    EXPECT_EQ(bound.log, plain.log) << formula;
    EXPECT_EQ(tableOutcome, expected) << formula;
    EXPECT_EQ(WithoutKnownReads(table.log), WithoutKnownReads(plain.log)) << formula;
    return foldedOutcome == expected && numbersOutcome == expected && boundOutcome == expected &&
           tableOutcome == expected && folded.log == plain.log && numbers.log == plain.log &&
           bound.log == plain.log && WithoutKnownReads(table.log) == WithoutKnownReads(plain.log);
}

} // namespace

TEST(FormulaProgram, EdgesOfKindsAndNumbers)
{
    // Signed zeros, the ends of the integer kinds, float rounding, NaN, mixed kinds, flags used
    // as numbers and numbers used as flags.
    const char* formulas[] = {
        "1 / (nz * 1)", "1 / (z * -1)", "1 / (0 * -1)", "1 / -(nz)", "1 / -(z)", "-imin", "-(imin) / 2",
        "u * 2", "u - 4000000001", "l + 1", "l == l", "16777217 * 1", "16777217 + f", "i / 3 * 3",
        "f * 3 == 0.3", "nan == nan", "nan != nan", "nan < 1", "f == 0.1", "i == 7.0", "i == 7",
        "t && i", "n && s", "n && i", "t || i", "i || t", "n || n", "!nan", "!z", "!f", "++t", "-t",
        "--i", "inf - inf", "1e40 * 1e-50", "3000000000 + 3000000000", "9223372036854775807 + 1",
        "18446744073709551615 + 1", "1e19 + 1e19", "first(u) - 1", "wide() + 1", "-wide()",
        "count(1, 2, 3) * 2", "i % -3", "-7 % 3", "d * d", "-(nz)", "t == true", "t != 1", "t & n",
        "t | n", "i & 3", "by + 1", "-by", "s + 's'", "s == 's'", "1 +", "+", "i i", "missing * 0",
        "nofunc(1)", "first()", "count()",
        // More arguments, names and operands than the evaluator keeps inline.
        "count(1, 2, 3, 4, 5, 6, 7, 8, 9, 10) * 2", "first(f, 2, 3, 4, 5, 6, 7, 8, 9) + 1",
        "i + i + i + i + i + i + i + i + i + i + i + i + i + i + i + i + i + f",
        "1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+i))))))))))))))))))))))))))))))))",
    };
    int values = 0;
    for (const char* formula : formulas)
        SameEverywhere(formula, values);
}

TEST(FormulaProgram, EveryPairOfKindsThroughEveryOperandSource)
{
    // Each operator on each pair of kinds, with the operands read by the operator step itself
    // (variables and constants) and taken from registers (a call's results), against the plain
    // evaluation.
    const char* operands[] = {"i", "imin", "u", "l", "f", "nan", "nz", "d",  "inf",    "t",    "n",
                              "s", "by",   "z", "e", "7", "2.5", "1e40", "'txt'", "true", "missing"};
    const char* binary[] = {"+", "-", "*", "/", "%", "<", "<=", ">", ">=", "==", "!=", "&", "|", "&&", "||"};
    const char* unary[] = {"-", "!", "+", "++", "--"};
    int values = 0;
    for (const char* left : operands) {
        for (const char* op : unary) {
            SameEverywhere(std::string(op) + left, values);
            SameEverywhere(std::string(op) + "first(" + left + ")", values);
        }
        for (const char* right : operands) {
            for (const char* op : binary) {
                const std::string l = left;
                const std::string r = right;
                const std::string o = std::string(" ") + op + " ";
                SameEverywhere(l + o + r, values);
                SameEverywhere("first(" + l + ")" + o + r, values);
                SameEverywhere("first(" + l + ")" + o + "first(" + r + ")", values);
                SameEverywhere("i * (" + l + o + r + ") + 1", values);
            }
        }
    }
    EXPECT_GT(values, 5000);
}

TEST(FormulaProgram, FoldingAndTheNumberStackChangeNoOutcome)
{
    FormulaMaker anything(20261227, false);
    FormulaMaker numeric(1227, true);
    int values = 0;
    for (int n = 0; n < 40000; ++n)
        ASSERT_TRUE(SameEverywhere(n % 2 ? anything.Make() : numeric.Make(), values));
    // The random formulas reach values, not only errors.
    EXPECT_GT(values, 8000);
}

TEST(FormulaProgram, ConstantsAreFoldedAndFailingOperationsKept)
{
    struct Case {
        const char* formula;
        size_t steps;
    };
    const Case cases[] = {
        {"1 + 2 * 3", 1},
        {"x + 2 * 3", 3},          // x, 6, +
        {"-(4 / 8) + x", 3},       // -0.5, x, +
        {"'a' + 'b' == 'ab'", 1},
        {"1 + 'a'", 3},            // fails when evaluated, so it stays
        {"f(1 + 1, 2)", 3},        // 2, 2, f: calls are never folded
        {"1 +", 2},                // too few operands: left for the evaluation to refuse
    };
    for (const Case& c : cases) {
        const InputTokens tokens(c.formula);
        EXPECT_EQ(tokens.Program().Steps().size(), c.steps) << c.formula;
    }
}

TEST(FormulaProgram, BoundNamesFollowTheContextsKey)
{
    // Two contexts with different keys and different slots for the same name: each evaluation
    // reads its own context's slot, also when the formula was bound for the other one before.
    class SlotContext final : public IContext {
    public:
        using IContext::GetVariable;
        SlotContext(const void* key, std::int32_t slot, int value) : _key(key), _slot(slot), _value(value) {}
        bool GetVariable(std::string_view, DynamicValue&) override { return false; }
        FunctionRoutine GetFunction(std::string_view) override { return {}; }
        const void* BindingKey() const noexcept override { return _key; }
        std::int32_t BindVariable(std::string_view path) override { return path == "hp" ? _slot : -1; }
        bool GetBoundVariable(std::int32_t slot, DynamicValue& value) override
        {
            if (slot != _slot)
                return false;
            value = DynamicValue(_value);
            return true;
        }

    private:
        const void* _key;
        std::int32_t _slot;
        int _value;
    };
    static const char keyA = 0;
    static const char keyB = 0;
    SlotContext a(&keyA, 3, 10);
    SlotContext b(&keyB, 5, 20);
    const std::string formula = "hp * 2";
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(ParseHost::Eval(formula, a).ToInt32(), 20);
        EXPECT_EQ(ParseHost::Eval(formula, b).ToInt32(), 40);
    }
}

TEST(FormulaProgram, ABoundFormulaEvaluatedAgainReadsEachEvaluationsValues)
{
    // The same text and key over and over, its slots bound once: each evaluation reads the values
    // the context holds then, from an array that moves between evaluations or by call, for a
    // formula run on the fused steps and for one too long for them.
    class TableContext final : public IContext {
    public:
        using IContext::GetVariable;
        explicit TableContext(bool table) : _table(table) {}
        bool GetVariable(std::string_view, DynamicValue&) override { return false; }
        FunctionRoutine GetFunction(std::string_view) override { return {}; }
        const void* BindingKey() const noexcept override
        {
            static const char key = 0;
            return &key;
        }
        std::int32_t BindVariable(std::string_view path) override { return path == "hp" ? 1 : -1; }
        bool GetBoundVariable(std::int32_t slot, DynamicValue& value) override
        {
            ++calls;
            value = _values[static_cast<size_t>(slot)];
            return true;
        }
        const DynamicValue* BoundValues() noexcept override { return _table ? _values.data() : nullptr; }
        // A new array each time, so that a read from the one before would show.
        void Set(int hp) { _values = std::vector<DynamicValue>{DynamicValue(-1), DynamicValue(hp)}; }

        int calls = 0;

    private:
        bool _table;
        std::vector<DynamicValue> _values;
    };
    std::string unfused = "hp";
    for (int k = 0; k < 40; ++k)
        unfused += " + 1";
    const std::string formulas[] = {"hp * 2 + 1", unfused};
    for (const bool table : {true, false}) {
        for (const std::string& formula : formulas) {
            TableContext context(table);
            const int added = formula == unfused ? 40 : 0;
            for (int hp = 0; hp < 4; ++hp) {
                context.Set(hp);
                const int expected = formula == unfused ? hp + added : hp * 2 + 1;
                EXPECT_EQ(ParseHost::Eval(formula, context).ToInt32(), expected) << formula << " " << table;
            }
            // A context that hands over its array is not asked by call; one that does not, on
            // every read.
            EXPECT_EQ(context.calls, table ? 0 : 4) << formula;
        }
    }
}

TEST(FormulaProgram, ARoutineMayMoveTheTableOfBoundValues)
{
    // "grow" changes hp and moves the array its values live in: the reads after the call see the
    // new array, the read before it the old value.
    class GrowingContext final : public IContext {
    public:
        using IContext::GetVariable;
        bool GetVariable(std::string_view, DynamicValue&) override { return false; }
        FunctionRoutine GetFunction(std::string_view name) override
        {
            if (name != "grow")
                return {};
            return [this](std::span<const DynamicValue>) {
                std::vector<DynamicValue> moved(_values.size() + 1000, DynamicValue(0));
                moved[0] = DynamicValue(8);
                moved[1] = _values[1];
                _values = std::move(moved);
                return DynamicValue(0);
            };
        }
        const void* BindingKey() const noexcept override
        {
            static const char key = 0;
            return &key;
        }
        std::int32_t BindVariable(std::string_view path) override { return path == "hp" ? 0 : path == "name" ? 1 : -1; }
        bool GetBoundVariable(std::int32_t slot, DynamicValue& value) override
        {
            value = _values[static_cast<size_t>(slot)];
            return true;
        }
        const DynamicValue* BoundValues() noexcept override { return _values.data(); }

    private:
        std::vector<DynamicValue> _values{DynamicValue(7), DynamicValue("knight")};
    };
    struct Case {
        const char* formula;
        const char* outcome;
    };
    const Case cases[] = {
        {"hp + grow() + hp", "9:15"},
        {"grow() + hp * 2", "9:16"},
        // The text hands over to the full values, after the call and before it.
        {"grow() == 0 && name == 'knight' && hp == 8", "3:True"},
        {"name == 'knight' && grow() == 0 && hp == 8", "3:True"},
    };
    for (const Case& c : cases) {
        GrowingContext context;
        EXPECT_EQ(Outcome([&] { return ParseHost::Eval(c.formula, context); }), c.outcome) << c.formula;
    }
}

TEST(FormulaProgram, NestedEvaluationsKeepTheOuterBinding)
{
    // Binding a name and calling a routine both evaluate hundreds of other bound formulas, which
    // take over this thread's recent entries (the outer formula's among them) and bind in turn:
    // the outer evaluation still reads its own slots.
    class NestingContext final : public IContext {
    public:
        using IContext::GetVariable;
        bool GetVariable(std::string_view, DynamicValue&) override { return false; }
        FunctionRoutine GetFunction(std::string_view name) override
        {
            if (name != "spin")
                return {};
            return [this](std::span<const DynamicValue>) { return DynamicValue(Spin()); };
        }
        const void* BindingKey() const noexcept override
        {
            static const char key = 0;
            return &key;
        }
        std::int32_t BindVariable(std::string_view path) override
        {
            Spin();
            return path == "b" ? 2 : path == "a" ? 1 : path == "c" ? 0 : -1;
        }
        bool GetBoundVariable(std::int32_t slot, DynamicValue& value) override
        {
            value = DynamicValue(_values[static_cast<size_t>(slot)]);
            return true;
        }

    private:
        int Spin()
        {
            if (_depth > 0)
                return 0;
            ++_depth;
            int sum = 0;
            for (int i = 0; i < 300; ++i)
                sum += ParseHost::Eval("c + " + std::to_string(i), *this).ToInt32();
            --_depth;
            return sum - 300 * 5 - 299 * 150;
        }
        int _depth = 0;
        int _values[3] = {5, 100, 7};
    };
    const std::string formulas[] = {"a - b + spin()", "spin() + a - b", "a * 2 - b"};
    for (int round = 0; round < 2; ++round)
        for (const std::string& formula : formulas) {
            NestingContext context;
            EXPECT_EQ(ParseHost::Eval(formula, context).ToInt32(), formula == "a * 2 - b" ? 193 : 93) << formula;
        }
}

TEST(FormulaProgram, KeptRoutinesFollowTheContextsKey)
{
    // Contexts that keep their routines are asked for a name's routine once per formula and key,
    // each key's own routine serves its evaluations, and a name without a routine is asked for
    // (and fails) every time; a context that does not keep them is asked on every call. Both on
    // the steps that read the array of bound values and on those that ask by call.
    class KeepingContext final : public IContext {
    public:
        using IContext::GetVariable;
        KeepingContext(const void* key, int factor, bool keeps, bool table)
            : _key(key), _factor(factor), _keeps(keeps), _table(table)
        {
        }
        bool GetVariable(std::string_view, DynamicValue&) override { return false; }
        FunctionRoutine GetFunction(std::string_view name) override
        {
            ++asks;
            if (name != "scale")
                return {};
            return [factor = _factor](std::span<const DynamicValue> args) {
                return DynamicValue(args[0].ToInt32() * factor);
            };
        }
        const void* BindingKey() const noexcept override { return _key; }
        std::int32_t BindVariable(std::string_view path) override { return path == "hp" ? 0 : -1; }
        bool GetBoundVariable(std::int32_t, DynamicValue& value) override
        {
            value = _hp;
            return true;
        }
        const DynamicValue* BoundValues() noexcept override { return _table ? &_hp : nullptr; }
        bool KeepsRoutines() const noexcept override { return _keeps; }

        int asks = 0;

    private:
        const void* _key;
        int _factor;
        bool _keeps;
        bool _table;
        DynamicValue _hp = DynamicValue(5);
    };
    static const char keys[2][4] = {};
    for (const bool table : {true, false}) {
        const std::string formula = table ? "scale(hp) + 1" : "scale(hp) + 2";
        const std::string missing = table ? "none(hp) + 1" : "none(hp) + 2";
        const int added = table ? 1 : 2;
        KeepingContext a(&keys[table][0], 2, true, table);
        KeepingContext b(&keys[table][1], 3, true, table);
        KeepingContext asking(&keys[table][2], 4, false, table);
        KeepingContext failing(&keys[table][3], 1, true, table);
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(ParseHost::Eval(formula, a).ToInt32(), 10 + added);
            EXPECT_EQ(ParseHost::Eval(formula, b).ToInt32(), 15 + added);
            EXPECT_EQ(ParseHost::Eval(formula, asking).ToInt32(), 20 + added);
            EXPECT_NE(Outcome([&] { return ParseHost::Eval(missing, failing); }).find("Null routine (name='none')"),
                      std::string::npos);
        }
        EXPECT_EQ(a.asks, 1) << table;
        EXPECT_EQ(b.asks, 1) << table;
        EXPECT_EQ(asking.asks, 3) << table;
        EXPECT_EQ(failing.asks, 3) << table;
    }
}
