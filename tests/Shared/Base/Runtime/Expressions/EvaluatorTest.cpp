/*
 * Feeds formula texts to ParseHost::Eval and checks the kind, text or error message that results.
 * A text is first turned into a token form, which GetTokens caches by the exact text, and then
 * evaluated against a context that supplies variables and functions by name. MapContext provides
 * both from maps that a test fills beforehand. The later tests are about reuse: cached forms,
 * texts changed in place, nested evaluations, several threads and deep nesting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Runtime/Expressions/Evaluator.h"
#include "Support/Failures.h"

using namespace Platform::Expressions;

namespace {

// A context over a map of variables and a map of functions; a name it lacks is not found.
class MapContext : public IContext {
public:
    using IContext::GetVariable;

    // Writes to value only when the name is found, so a caller has to look at the result before
    // using it. A false return is what surfaces as "Variable not found".
    bool GetVariable(std::string_view path, DynamicValue& value) override
    {
        ++lookups;
        // The map is keyed by std::string without a transparent comparator, so the view has to be
        // copied into a string for the search.
        const auto it = variables.find(std::string(path));
        if (it == variables.end())
            return false;
        value = it->second;
        return true;
    }

    // A missing name gives a default-made routine and does not throw; the evaluator is then
    // expected to report "Null routine" with the name.
    FunctionRoutine GetFunction(std::string_view name) override
    {
        const auto it = functions.find(std::string(name));
        return it == functions.end() ? FunctionRoutine() : it->second;
    }

    std::map<std::string, DynamicValue> variables;
    std::map<std::string, FunctionRoutine> functions;
    int lookups = 0;
};

// Passes no context, so a formula evaluated here that names a variable ends in the "Variable not
// found" error.
DynamicValue Eval(const std::string& formula)
{
    return ParseHost::Eval(formula);
}

// The message of the error a formula raises, or "" when it evaluates.
template <class E>
std::string ErrorOf(const std::string& formula, IContext* context = nullptr)
{
    return TestSupport::MessageOf<E>([&] { context ? ParseHost::Eval(formula, *context) : ParseHost::Eval(formula); });
}

} // namespace

TEST(Evaluator, Formulas)
{
    struct Case {
        const char* formula;
        TypeCode kind;
        const char* text;
    };
    // Integers under && are combined bit by bit before becoming a Boolean: 2 && 1 is False because
    // 2 & 1 is 0, while 3 && 1 is True. Division leaves the integers, so 7 / 2 is a Single of 3.5.
    // Subtraction groups from the left: 2 - 3 - 4 is -5 and not 3. 6 & 3 | 8 is 2 | 8, which is
    // 10. 'apple' < 'Banana' holds although 'B' has the lower character code, so the comparison is
    // not by code.
    const Case cases[] = {
        {"1 + 2 * 3", TypeCode::Int32, "7"},
        {"(1 + 2) * 3", TypeCode::Int32, "9"},
        {"7 / 2", TypeCode::Single, "3.5"},
        {"-2 * -3", TypeCode::Int32, "6"},
        {"2 - 3 - 4", TypeCode::Int32, "-5"},
        {"10 % 4 + 1", TypeCode::Int32, "3"},
        {"+'abc'", TypeCode::String, "abc"},
        {"'ab' + \"cd\"", TypeCode::String, "abcd"},
        {"++4", TypeCode::Int32, "5"},
        {"--4", TypeCode::Int32, "3"},
        {"true && false", TypeCode::Boolean, "False"},
        {"2 && 1", TypeCode::Boolean, "False"},
        {"3 && 1", TypeCode::Boolean, "True"},
        {"0 && 1", TypeCode::Boolean, "False"},
        {"true || 5", TypeCode::Boolean, "True"},
        {"false || true", TypeCode::Boolean, "True"},
        {"1 < 2 AND 2 < 3", TypeCode::Boolean, "True"},
        {"1 > 2 OR 2 > 3", TypeCode::Boolean, "False"},
        {"!0", TypeCode::Boolean, "True"},
        {"!'False'", TypeCode::Boolean, "True"},
        {"!!3", TypeCode::Boolean, "True"},
        {"1 == 1", TypeCode::Boolean, "True"},
        {"1 == 1.5", TypeCode::Boolean, "False"},
        {"1 != 2", TypeCode::Boolean, "True"},
        {"'a' == 'a'", TypeCode::Boolean, "True"},
        {"2.5 <= 3", TypeCode::Boolean, "True"},
        {"'apple' < 'Banana'", TypeCode::Boolean, "True"},
        {"6 & 3 | 8", TypeCode::Int32, "10"},
        {"'2024-05-01' < '2024-06-01'", TypeCode::Boolean, "True"},
    };
    for (const Case& c : cases) {
        const DynamicValue v = Eval(c.formula);
        // The kind is checked as well as the text, because "7" alone would not tell an Int32 from
        // a Single or a String.
        EXPECT_EQ(v.TypeCode(), c.kind) << c.formula;
        EXPECT_EQ(v.ToString(), c.text) << c.formula;
    }
}

// With no operand to work on, the result is of kind Empty and no error is raised, even for a bare
// pair of parentheses.
TEST(Evaluator, FormulasWithoutTokensGiveNone)
{
    EXPECT_EQ(Eval("").TypeCode(), TypeCode::Empty);
    EXPECT_EQ(Eval("   ").TypeCode(), TypeCode::Empty);
    EXPECT_EQ(Eval("()").TypeCode(), TypeCode::Empty);
}

TEST(Evaluator, ErrorMessages)
{
    EXPECT_EQ(ErrorOf<Sys::NotSupportedException>("1 += 1"),
              "The AdditionAssignment operation is not currently supported.");
    EXPECT_EQ(ErrorOf<Sys::NotSupportedException>("1 2"), "Unbalanced expression (input='1 2')");
    EXPECT_EQ(ErrorOf<Sys::NotSupportedException>("+"), "Unbalanced expression (input='+')");
    EXPECT_EQ(ErrorOf<Sys::NotSupportedException>("(1, 2)"), "Unbalanced parenthesis in expression.");
    // This formula gets past the parser and fails during evaluation, when the operator finds one
    // operand too few; the lone "+" above is already rejected as unbalanced.
    EXPECT_EQ(ErrorOf<Sys::InvalidOperationException>("1 *"), "Stack empty.");
    // A false on the left does not settle ||, so the operands are combined and the kind of the
    // right one matters. With true on the left, "true || 5" evaluates to True.
    EXPECT_EQ(ErrorOf<Sys::InvalidOperationException>("false || 5"),
              "Operator '|' cannot be applied to operands of type 'Boolean' and 'Int32'");
    EXPECT_EQ(ErrorOf<Sys::InvalidOperationException>("1 || true"), "Cannot implicitly convert 'Int32' to 'Boolean'");
    EXPECT_EQ(ErrorOf<Sys::InvalidOperationException>("true && 1"),
              "Operator '&' cannot be applied to operands of type 'Boolean' and 'Int32'");
    // != is reported under the name '==', so a message about '==' may come from either operator.
    EXPECT_EQ(ErrorOf<Sys::InvalidOperationException>("1 != '1'"),
              "Operator '==' cannot be applied to operands of type 'Int32' and 'String'");
    EXPECT_EQ(ErrorOf<Sys::InvalidOperationException>("++'abc'"),
              "Operator '+' cannot be applied to operands of type 'String' and 'Int32'");
    EXPECT_EQ(ErrorOf<Sys::InvalidOperationException>("f(1, 2)"), "Null routine (name='f')");
    EXPECT_EQ(ErrorOf<Sys::InvalidOperationException>("hp + 1"), "Variable not found (path='hp')");

    // Assignments and postfix increments parse, and fail when evaluated.
    MapContext context;
    context.variables["x"] = DynamicValue(4);
    EXPECT_EQ(ErrorOf<Sys::NotSupportedException>("x = 1", &context),
              "The Assignment operation is not currently supported.");
    EXPECT_EQ(ErrorOf<Sys::NotSupportedException>("x++", &context),
              "The PostIncrement operation is not currently supported.");
    EXPECT_EQ(ErrorOf<Sys::NotSupportedException>("x--", &context),
              "The PostDecrement operation is not currently supported.");

    // A call short of its arguments (`t` is left one value: `count` takes the quotient) names the
    // routine it lacks before the stack it lacks; one whose routine is there lacks the stack.
    context.functions["count"] = [](std::span<const DynamicValue> args) {
        return DynamicValue(static_cast<std::int32_t>(args.size()));
    };
    EXPECT_EQ(ErrorOf<Sys::InvalidOperationException>("t(1 3 count(/))", &context), "Null routine (name='t')");
    EXPECT_EQ(ErrorOf<Sys::InvalidOperationException>("count(1 3 count(/))", &context), "Stack empty.");
}

TEST(Evaluator, VariablesAreReadPerEvaluationAndNeverWritten)
{
    MapContext context;
    context.variables["x"] = DynamicValue(4);
    context.variables["owner.health"] = DynamicValue(10);
    context.variables["buff value"] = DynamicValue(0.5f);
    EXPECT_EQ(ParseHost::Eval("++x", context).ToInt32(), 5);
    // Prefix ++ only yields the increased value: the formula gives 5 and the variable in the
    // context stays 4.
    EXPECT_EQ(context.variables["x"].ToInt32(), 4);
    // A dotted path reaches the context whole, as one key, and braces allow a name with a blank in
    // it. The sum is 10 * 2 + 0.5.
    EXPECT_EQ(ParseHost::Eval("owner.health * 2 + {buff value}", context).ToString(), "20.5");

    // The cached form is shared; each evaluation reads the variable anew.
    context.variables["x"] = DynamicValue(7);
    EXPECT_EQ(ParseHost::Eval("++x", context).ToInt32(), 8);
}

// The right side is looked up even where the left one already decides the result, as with true
// before || and false before &&. A formula therefore cannot use its left side to guard a variable
// that may be missing.
TEST(Evaluator, BothSidesOfLogicalOperatorsAreEvaluated)
{
    MapContext context;
    context.variables["t"] = DynamicValue(true);
    EXPECT_EQ(ErrorOf<Sys::InvalidOperationException>("t || missing", &context),
              "Variable not found (path='missing')");
    EXPECT_EQ(ErrorOf<Sys::InvalidOperationException>("!t && missing", &context),
              "Variable not found (path='missing')");
}

TEST(Evaluator, FunctionsGetTheirArgumentsInWrittenOrder)
{
    MapContext context;
    std::vector<std::string> calls;
    context.functions["sub"] = [&](std::span<const DynamicValue> args) {
        // Logs the name with the argument count, so the test can tell which call ran first and how
        // many values it received.
        calls.push_back("sub/" + std::to_string(args.size()));
        // Subtraction depends on the order, so arguments handed over in reverse would give -7 for
        // sub(10, 3).
        return args[0] - args[1];
    };
    context.functions["count"] = [&](std::span<const DynamicValue> args) {
        calls.push_back("count/" + std::to_string(args.size()));
        return DynamicValue(static_cast<int32_t>(args.size()));
    };
    context.functions["nothing"] = [](std::span<const DynamicValue>) { return DynamicValue(); };
    context.variables["hp"] = DynamicValue(2);

    EXPECT_EQ(ParseHost::Eval("sub(10, 3)", context).ToInt32(), 7);
    // The inner call gives 3 and hp * 5 gives 10, so the outer call gives 7, and taking away -1
    // makes 8. The inner call must not consume operands that belong to the outer one.
    EXPECT_EQ(ParseHost::Eval("sub(hp * 5, sub(4, 1)) - -1", context).ToInt32(), 8);
    EXPECT_EQ(ParseHost::Eval("count()", context).ToInt32(), 0);
    // A call without arguments counts as one argument of the call around it.
    EXPECT_EQ(ParseHost::Eval("count(count(), 1)", context).ToInt32(), 2);
    EXPECT_EQ(ParseHost::Eval("count(1, count())", context).ToInt32(), 2);
    // The nested call and the + 1 form a single expression, so count receives one argument.
    EXPECT_EQ(ParseHost::Eval("count(count() + 1)", context).ToInt32(), 1);
    EXPECT_EQ(ParseHost::Eval("sub(count(), 5)", context).ToInt32(), -5);
    EXPECT_EQ(ParseHost::Eval("nothing()", context).TypeCode(), TypeCode::Empty);
    EXPECT_EQ(calls.front(), "sub/2");
}

// A function may start another evaluation in the same context while the outer one is still
// running. The first call gives 3 * 2 = 6 and the second, itself nested twice, gives 3. An inner
// run that disturbed the operands of the outer one would break the sum of 9.
TEST(Evaluator, EvaluationsNest)
{
    MapContext context;
    context.variables["base"] = DynamicValue(3);
    context.functions["eval"] = [&](std::span<const DynamicValue> args) {
        return ParseHost::Eval(args[0].ToString(), context);
    };
    EXPECT_EQ(ParseHost::Eval("eval('base * 2') + eval('eval(\\'base\\')')", context).ToInt32(), 9);
}

TEST(ParseHost, CachesTheParsedFormByText)
{
    const auto first = ParseHost::GetTokens("cache_probe + 1");
    // Equality of the returned pointers is the point here: the second request must give the same
    // object and not an equal one parsed again.
    EXPECT_EQ(ParseHost::GetTokens("cache_probe + 1"), first);
    EXPECT_EQ(first->Input(), "cache_probe + 1");
    // The variable, the number and the operator; the blanks leave no items behind.
    EXPECT_EQ(first->Items().size(), 3u);
    // Texts differing only in blanks are different formulas.
    EXPECT_NE(ParseHost::GetTokens("cache_probe+1"), first);
    // A formula that fails to parse is not kept and fails again.
    EXPECT_THROW(ParseHost::GetTokens("(cache_probe"), Sys::NotSupportedException);
    // The repeat matters: a failed parse that left an entry behind could make the second request
    // succeed.
    EXPECT_THROW(ParseHost::GetTokens("(cache_probe"), Sys::NotSupportedException);
}

// The thread's memory of programs, by address and by text, answers for the text as it is now:
// copies at new addresses (more than the memory by address holds), a text changed in place, and
// a text that fails to parse, which fails each time.
TEST(ParseHost, EachEvaluationRunsTheTextItIsGiven)
{
    MapContext context;
    context.variables["memo_n"] = DynamicValue(1000);
    for (int round = 0; round < 2; ++round) {
        std::vector<std::string> texts;
        for (int i = 0; i < 300; ++i)
            texts.push_back("memo_n + " + std::to_string(i));
        // Since 7 and 300 share no factor, i * 7 + round visits each of the 300 texts once per
        // round, in an order that jumps about. Neighbouring texts are therefore not simply run one
        // after another.
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(ParseHost::Eval(texts[static_cast<std::size_t>((i * 7 + round) % 300)], context).ToInt32(),
                      1000 + (i * 7 + round) % 300);
        std::string text = texts[5];
        EXPECT_EQ(ParseHost::Eval(text, context).ToInt32(), 1005);
        // Length and buffer stay the same and only the last character changes, from "memo_n + 5"
        // to "memo_n + 6". A lookup that trusted the address alone would still answer 1005.
        text.back() = '6';
        EXPECT_EQ(ParseHost::Eval(text, context).ToInt32(), 1006) << "changed in place";
    }
    for (int i = 0; i < 2; ++i)
        EXPECT_THROW(ParseHost::Eval(std::string("(memo_n"), context), Sys::NotSupportedException);
}

TEST(ParseHost, SameFormulaFromManyThreadsWithTheirOwnContexts)
{
    constexpr int kThreads = 8;
    // Counts mismatches from all threads in an atomic, and the single expectation is made on the
    // main thread after they have finished.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs. wrong
        // is captured by reference and stays alive until the joins below are done.
        threads.emplace_back([t, &wrong] {
            // Each thread owns its context, so the maps need no lock; what the threads have in
            // common is the formula text and whatever is kept for it.
            MapContext context;
            context.variables["threaded_x"] = DynamicValue(t);
            for (int i = 0; i < 2000; ++i) {
                context.variables["threaded_y"] = DynamicValue(i);
                // With t = 3 and i = 5 the formula must give 3005. A value taken from another
                // thread's context would change the result.
                const int expected = t * 1000 + i;
                if (ParseHost::Eval("threaded_x * 1000 + threaded_y", context).ToInt32() != expected)
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// The two formulas nest in opposite directions. The first, ((0 + 1) + 2) and so on, can add as it
// goes, while the second keeps each leading 1 waiting until the innermost parentheses are done, so
// some 30 operands are pending at once.
TEST(Evaluator, LongFormulasUseAHeapStack)
{
    std::string formula = "0";
    for (int i = 1; i <= 40; ++i)
        formula = "(" + formula + " + " + std::to_string(i) + ")";
    // The sum of 1 to 40 is 40 * 41 / 2 = 820.
    EXPECT_EQ(ParseHost::Eval(formula).ToInt32(), 820);
    std::string nested = "1";
    for (int i = 0; i < 30; ++i)
        nested = "1 + (" + nested + ")";
    // One starting 1 and 30 more added around it give 31, so an operand lost when the stack grows
    // would show in the result.
    EXPECT_EQ(ParseHost::Eval(nested).ToInt32(), 31);
}
