/*
 * Runs formulas given as text against C++ objects and checks which methods and properties they
 * reach, how arguments pick an overload and which errors come back. A function name goes to the
 * context's GetFunction, which maps it to a registered method name and asks ReflectionContext for
 * a routine; variables go through GetVariable instead. What a formula can reach is set by the
 * registration blocks, not by the C++ classes alone, so a changed entry there shifts the results
 * expected in the tests. The last test uses ReflectionContext itself as the context over one
 * object, with no name mapping in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/Runtime/Expressions/Evaluator.h"
#include "Shared/Base/Runtime/Expressions/ReflectionContext.h"
#include "Support/Failures.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

using namespace Platform::Expressions;

namespace ExpressionsTest {

// The starting health of 30 is built into expected results: heal(hero, 5) gives 35, and Health * 2
// + Damage(3) gives 60 + 30 = 90.
class Hero : public Sys::Object {
    SYS_OBJECT(Hero)
public:
    Hero() = default;
    int32_t Health() const { return health; }
    int32_t Hidden() const { return 1; }
    static int32_t Level() { return 9; }
    int32_t Damage(int32_t amount) const { return amount * 10; }
    int32_t health = 30;
};

enum class EElement : int32_t { Fire = 1, Ice = 2 };
SYS_TYPE_OF(EElement);

// A game-style context: its registered methods are its formula functions.
class ScriptContext : public IContext {
    SYS_OBJECT(ScriptContext)
public:
    using IContext::GetVariable;

    bool GetVariable(std::string_view path, DynamicValue& value) override
    {
        // Names are matched exactly, and for any other path the value is left untouched and false
        // is returned.
        if (path == "hero") {
            value = DynamicValue(hero);
            return true;
        }
        return false;
    }

    FunctionRoutine GetFunction(std::string_view name) override
    {
        // Formula names are lower case; the registered methods keep their own names.
        for (const auto& [formula, method] : kNames) {
            // The routine is bound to this context, so a formula that changes state changes the
            // fields of this very object. CreateRoutine throws when the mapped name is not
            // registered.
            if (formula == name)
                return ReflectionContext::CreateRoutine(*this, method);
        }
        // An empty routine means the name is unknown here; the evaluator turns it into the "Null
        // routine" error.
        return {};
    }

    // A zero divisor gives 0 instead of undefined behaviour. Division truncates toward zero, so 7
    // / 2 is 3.
    int32_t IntegerDivision(int32_t a, int32_t b) { return b == 0 ? 0 : a / b; }
    // Rounds each operand to the nearest integer (ties to even) first.
    int32_t IntegerDivision(float a, float b)
    {
        // Rounding comes before dividing: 7.5 and 2 become 8 / 2 = 4, while 6.5 and 2.5 become 6 /
        // 2 = 3. The int32_t casts pick the integer overload; without them this method would call
        // itself.
        return IntegerDivision(static_cast<int32_t>(std::nearbyint(a)), static_cast<int32_t>(std::nearbyint(b)));
    }
    int32_t IfThenElse(bool condition, int32_t a, int32_t b) { return condition ? a : b; }
    float IfThenElse(bool condition, float a, float b) { return condition ? a : b; }
    // The index counts within the variable list, not the whole call: lookup(1, 5, 'a', true)
    // returns 'a'. There is no range check, so a formula must pass an index from 0 to the list's
    // size minus 1.
    DynamicValue Lookup(int32_t index, std::span<const DynamicValue> values) { return values[static_cast<size_t>(index)]; }
    // Counts the boxes that hold a DynamicValue rather than the plain value inside it. A result of
    // 3 for three arguments shows that all of them arrive wrapped; the size_t result reaches the
    // formula as UInt64.
    size_t Count(std::span<const Sys::Box> values)
    {
        size_t dynamicValues = 0;
        for (const Sys::Box& box : values)
            dynamicValues += box.Is<DynamicValue>() ? 1 : 0;
        return dynamicValues;
    }
    double Sum(std::span<const double> values)
    {
        double sum = 0;
        for (double v : values)
            sum += v;
        return sum;
    }
    // The null test has to come first, so that Type() is not asked of an empty box.
    std::string Describe(Sys::Box value) { return value.IsNull() ? "null" : value.Type()->FullName(); }
    // Changes the target in place and returns the new health, so repeated calls add up.
    int32_t Heal(std::shared_ptr<Hero> target, int32_t amount) { return target->health += amount; }
    // The formula passes a plain number: element(2) arrives as EElement::Ice and returns 2 * 100 =
    // 200.
    int32_t ElementCode(EElement element) { return static_cast<int32_t>(element) * 100; }
    int32_t YearOf(Sys::DateTime date) { return date.Year(); }
    // Passes the largest Int32 through as Int64, so that adding 1 in the formula gives 2147483648
    // as UInt32 instead of overflowing.
    int64_t Widen(int64_t value) { return value; }
    static float Twice(float x) { return x * 2; }
    int32_t Total(Sys::Array<int32_t> values) { return static_cast<int32_t>(values.Length()); }
    void Nothing() {}
    int32_t Seven() { return 7; }
    int32_t Secret() { return 42; } // not in the table

    // GetVariable hands out this same shared object, so what a formula does to the hero can be
    // read back here.
    std::shared_ptr<Hero> hero = Sys::MakeShared<Hero>();

private:
    // Maps formula names to registered names. An entry here does not make a method callable:
    // "secret" is mapped, yet Secret has no registration, so its lookup fails later, in the type's
    // table.
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"intdiv", "IntegerDivision"}, {"ifthen", "IfThenElse"}, {"lookup", "Lookup"}, {"count", "Count"},
        {"sum", "Sum"}, {"describe", "Describe"}, {"heal", "Heal"}, {"element", "ElementCode"},
        {"yearof", "YearOf"}, {"widen", "Widen"}, {"twice", "Twice"}, {"total", "Total"},
        {"nothing", "Nothing"}, {"seven", "Seven"}, {"secret", "Secret"},
    };
};

// Static functions only, like a math library.
struct MathLib {
    SYS_TYPE(MathLib)
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
};

} // namespace ExpressionsTest

using ExpressionsTest::EElement;
using ExpressionsTest::Hero;
using ExpressionsTest::MathLib;
using ExpressionsTest::ScriptContext;

SYS_DEFINE_TYPE(ExpressionsTest::Hero, "ExpressionsTest.Hero")
{
    // Bound to the getter, so a formula sees the health at the time it is evaluated.
    t.Property("Health", &Hero::Health);
    // NonPublic keeps the property out of reach of formulas, which get the same error as for a
    // name that does not exist.
    t.Property("Hidden", &Hero::Hidden).NonPublic();
    // A static property can still be read through a context made over an instance.
    t.StaticProperty("Level", &Hero::Level);
    t.Method("Damage", &Hero::Damage);
}

namespace ExpressionsTest {
SYS_DEFINE_TYPE_OF(EElement, "ExpressionsTest.EElement")
{
    t.Member("Fire", EElement::Fire).Member("Ice", EElement::Ice);
}
} // namespace ExpressionsTest

SYS_DEFINE_TYPE(ExpressionsTest::ScriptContext, "ExpressionsTest.ScriptContext")
{
    using C = ScriptContext;
    // Registering one name twice builds the overload set that arguments choose from. Sys::Overload
    // spells out the signature because the bare member name would be ambiguous.
    t.Method("IntegerDivision", Sys::Overload<int32_t(int32_t, int32_t)>(&C::IntegerDivision));
    t.Method("IntegerDivision", Sys::Overload<int32_t(float, float)>(&C::IntegerDivision));
    t.Method("IfThenElse", Sys::Overload<int32_t(bool, int32_t, int32_t)>(&C::IfThenElse));
    t.Method("IfThenElse", Sys::Overload<float(bool, float, float)>(&C::IfThenElse));
    // Unlike the NonPublic property of Hero, this method stays callable: the lookup formulas still
    // find it.
    t.Method("Lookup", &C::Lookup).NonPublic();
    t.Method("Count", &C::Count);
    t.Method("Sum", &C::Sum);
    t.Method("Describe", &C::Describe);
    t.Method("Heal", &C::Heal);
    t.Method("ElementCode", &C::ElementCode);
    t.Method("YearOf", &C::YearOf);
    t.Method("Widen", &C::Widen);
    // Twice needs no instance, but formulas call it by the same route as the instance methods.
    t.StaticMethod("Twice", &C::Twice);
    t.Method("Total", &C::Total);
    t.Method("Nothing", &C::Nothing);
    t.Method("Seven", &C::Seven);
}

SYS_DEFINE_TYPE(ExpressionsTest::MathLib, "ExpressionsTest.MathLib")
{
    t.StaticMethod("Max", Sys::Overload<int32_t(int32_t, int32_t)>(&MathLib::Max));
    t.StaticMethod("Max", Sys::Overload<float(float, float)>(&MathLib::Max));
}

namespace {

template <class E>
std::string ErrorOf(const std::string& formula, IContext& context)
{
    // The lambda delays the evaluation until MessageOf runs it, and the caller names the exception
    // type whose message is wanted.
    return TestSupport::MessageOf<E>([&] { ParseHost::Eval(formula, context); });
}

} // namespace

TEST(ReflectionContext, OverloadsByArgumentKinds)
{
    // One context serves all the cases, so side effects carry over from one to the next. The heal
    // case must run exactly once for the final health check to hold.
    ScriptContext context;
    struct Case {
        const char* formula;
        TypeCode kind;
        const char* text;
    };
    const Case cases[] = {
        {"intdiv(7, 2)", TypeCode::Int32, "3"},
        // Single exactly for the first argument, Int32 through its widening to Single.
        {"intdiv(7.5, 2)", TypeCode::Int32, "4"},
        {"intdiv(6.5, 2.5)", TypeCode::Int32, "3"},
        {"ifthen(true, 1, 2)", TypeCode::Int32, "1"},
        {"ifthen(false, 1.5, 2)", TypeCode::Single, "2"},
        // A variable argument list of values receives the argument values themselves.
        {"lookup(1, 5, 'a', true)", TypeCode::String, "a"},
        {"lookup(2, 5, 'a', 2.5)", TypeCode::Single, "2.5"},
        {"count(1, 'b', hero)", TypeCode::UInt64, "3"},
        // A typed variable argument list converts each argument.
        {"sum(1, 2.5, 3)", TypeCode::Double, "6.5"},
        {"describe(5)", TypeCode::String, "System.Int32"},
        {"describe(hero)", TypeCode::String, "ExpressionsTest.Hero"},
        {"heal(hero, 5)", TypeCode::Int32, "35"},
        {"element(2)", TypeCode::Int32, "200"},
        {"yearof('2024-05-01')", TypeCode::Int32, "2024"},
        {"widen(2147483647) + 1", TypeCode::UInt32, "2147483648"},
        {"twice(1.25)", TypeCode::Single, "2.5"},
        {"nothing()", TypeCode::Empty, ""},
        // A call without arguments is one argument of the call around it.
        {"intdiv(seven(), 2)", TypeCode::Int32, "3"},
        {"intdiv(seven(), seven())", TypeCode::Int32, "1"},
        {"lookup(1, seven(), 'x')", TypeCode::String, "x"},
    };
    for (const Case& c : cases) {
        const DynamicValue v = ParseHost::Eval(c.formula, context);
        EXPECT_EQ(v.TypeCode(), c.kind) << c.formula;
        EXPECT_EQ(v.ToString(), c.text) << c.formula;
    }
    // The formula worked on the context's own hero, not on a copy: 30 + 5.
    EXPECT_EQ(context.hero->health, 35);
}

TEST(ReflectionContext, NoOverloadForTheArguments)
{
    ScriptContext context;
    // The first argument fixes the branch: after Int32 a Single has no way on.
    EXPECT_EQ(ErrorOf<Sys::InvalidCastException>("intdiv(7, 2.5)", context),
              "Params are not supported (name='ScriptContext::IntegerDivision' args=[Int32, Single])");
    EXPECT_EQ(ErrorOf<Sys::InvalidCastException>("intdiv('a', 1)", context),
              "Params are not supported (name='ScriptContext::IntegerDivision' args=[String, Int32])");
    // Fewer arguments than every overload takes.
    EXPECT_EQ(ErrorOf<Sys::InvalidCastException>("intdiv(7)", context),
              "Params are not supported (name='ScriptContext::IntegerDivision' args=[Int32])");
    // Too many arguments are refused like too few, because neither overload ends in a variable
    // list.
    EXPECT_EQ(ErrorOf<Sys::InvalidCastException>("intdiv(1, 2, 3)", context),
              "Params are not supported (name='ScriptContext::IntegerDivision' args=[Int32, Int32, Int32])");
    // A variable argument list is reached through its first element's kind, and is never empty.
    EXPECT_EQ(ErrorOf<Sys::InvalidCastException>("lookup(1)", context),
              "Params are not supported (name='ScriptContext::Lookup' args=[Int32])");
    // Index 0 would be in range, so it is the kind of 'a' that is refused. In lookup(1, 5, 'a',
    // true) a text is accepted because the list starts with a number.
    EXPECT_EQ(ErrorOf<Sys::InvalidCastException>("lookup(0, 'a')", context),
              "Params are not supported (name='ScriptContext::Lookup' args=[Int32, String])");
    EXPECT_EQ(ErrorOf<Sys::InvalidCastException>("count()", context),
              "Params are not supported (name='ScriptContext::Count' args=[])");
    // Texts stand in for nothing, not even an untyped parameter.
    EXPECT_EQ(ErrorOf<Sys::InvalidCastException>("describe('x')", context),
              "Params are not supported (name='ScriptContext::Describe' args=[String])");
    // An object of the wrong class reaches the call, which refuses it.
    EXPECT_THROW(ParseHost::Eval("heal(1, 5)", context), Sys::ArgumentException);
}

TEST(ReflectionContext, OnlyRegisteredFunctionsAreReachable)
{
    ScriptContext context;
    // The message shows the registered name 'Secret', not the formula's 'secret', because the
    // context has already mapped it.
    EXPECT_EQ(ErrorOf<Sys::InvalidDataException>("secret()", context), "Unknown function: 'Secret'");
    // A method whose array parameter a formula cannot pass leaves no usable overload; the answer
    // is kept and given again.
    EXPECT_EQ(ErrorOf<Sys::NotImplementedException>("total(1)", context), "Method not found (name='ScriptContext::Total')");
    EXPECT_EQ(ErrorOf<Sys::NotImplementedException>("total(1)", context), "Method not found (name='ScriptContext::Total')");
    // Names the context does not map are not functions at all.
    EXPECT_EQ(ErrorOf<Sys::InvalidOperationException>("Secret()", context), "Null routine (name='Secret')");
}

TEST(ReflectionContext, TreesAreBuiltFromTheTable)
{
    const auto& type = Sys::TypeOf<ScriptContext>();
    // The class is registered as "ExpressionsTest.ScriptContext", but the namespace is dropped
    // from the full method name.
    EXPECT_EQ(ReflectionContext::GetFullMethodName(type, "Lookup"), "ScriptContext::Lookup");
    EXPECT_EQ(ReflectionContext::FindMethods(type, "IntegerDivision").size(), 2u);
    // Two failures differ here: an unregistered name throws, while a registered name without a
    // usable overload yields a null tree that the caller must check for.
    EXPECT_THROW(ReflectionContext::FindMethods(type, "Secret"), Sys::InvalidDataException);
    EXPECT_EQ(ReflectionContext::CreateTree(type, "Total"), nullptr);
    const auto tree = ReflectionContext::CreateTree(type, "IfThenElse");
    // A fatal assertion, because the lines after it dereference the tree.
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->Name, "ScriptContext::IfThenElse");
    const DynamicValue args[] = {DynamicValue(true), DynamicValue(1.5f), DynamicValue(2)};
    // The Single as second argument leads to the float overload, and the Int32 after it is widened
    // to match.
    EXPECT_EQ(tree->FindMethod(args).ReturnType(), &Sys::TypeOf<float>());
}

TEST(ReflectionContext, StaticFunctions)
{
    // The type alone is enough to make this routine, since static functions need no target object.
    const FunctionRoutine max = ReflectionContext::CreateRoutine(Sys::TypeOf<MathLib>(), "Max");
    const DynamicValue ints[] = {DynamicValue(3), DynamicValue(9)};
    EXPECT_EQ(max(ints).TypeCode(), TypeCode::Int32);
    EXPECT_EQ(max(ints).ToInt32(), 9);
    // Mixed arguments reach the float overload: 3.5 stays as it is and 2 widens to Single.
    const DynamicValue floats[] = {DynamicValue(3.5f), DynamicValue(2)};
    EXPECT_EQ(max(floats).ToString(), "3.5");
    // The missing name is reported when the routine is created, before any call.
    EXPECT_THROW(ReflectionContext::CreateRoutine(Sys::TypeOf<MathLib>(), "Min"), Sys::InvalidDataException);
}

TEST(ReflectionContext, ContextOverOneObject)
{
    const auto hero = Sys::MakeShared<Hero>();
    // The box shares the hero instead of copying it, which the later change to its health relies
    // on.
    ReflectionContext context{Sys::Box::From(hero)};
    EXPECT_EQ(ParseHost::Eval("Health * 2 + Damage(3)", context).ToInt32(), 90);
    EXPECT_EQ(ParseHost::Eval("Level", context).ToInt32(), 9);
    hero->health = 1;
    EXPECT_EQ(ParseHost::Eval("Health", context).ToInt32(), 1);
    EXPECT_EQ(ErrorOf<Sys::InvalidDataException>("Mana + 1", context), "Unknown property (name='Mana')");
    EXPECT_EQ(ErrorOf<Sys::InvalidDataException>("Hidden", context), "Unknown property (name='Hidden')");
    // Heal is registered for ScriptContext, not for Hero, and this context looks only at the type
    // of its own object.
    EXPECT_EQ(ErrorOf<Sys::InvalidDataException>("Heal(1)", context), "Unknown function: 'Heal'");
}
