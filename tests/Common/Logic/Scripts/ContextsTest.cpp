/*
 * Tests the evaluation of formula texts against a chain of script contexts. A formula goes through
 * Eval; a dotted name in it is looked for among variable hosts, own variables and script variables
 * of the context at hand, and then in the parent, up to a root that holds constants such as
 * maxint. ScriptContext below supplies the named hosts and script variables for these tests. The
 * later tests turn to randomness: range must draw from the generator of the nearest GlobalContext,
 * and scripted numbers make its results and those of ChooseWeighted predictable.
 */
#include "Common/Logic/Scripts/Contexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Platform/Logic/Resources/Resource.h"
#include "Common/Logic/Scripts/RandomUtils.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/MathUtils/RecordingRandom.h"
#include "Support/Failures.h"
#include "Support/LogCapture.h"

using namespace Common;
using Platform::Expressions::DynamicValue;
using Platform::Expressions::TypeCode;

namespace ContextsTest {

enum class EPile : std::int32_t { Hand = 0, Exhausted = 2, Discarded = 1 }; // declared out of value order
SYS_TYPE_OF(EPile);

// A script context: named hosts and the variables of its script's data asset.
class ScriptContext : public BaseContext {
    SYS_OBJECT(ScriptContext)

public:
    explicit ScriptContext(std::shared_ptr<BaseContext> parent) : BaseContext(std::move(parent)) {}

    using BaseContext::GetVariable;
    std::shared_ptr<ScriptVar> GetScriptVariable(std::string_view name) override { return vars.Item(name); }
    std::shared_ptr<IVariableHost> GetVariableHost(std::string_view name) override
    {
        // A host named here hides one of the same name that the base would find; the base is asked
        // only for names the map lacks.
        const auto found = hosts.find(std::string(name));
        return found != hosts.end() ? found->second : BaseContext::GetVariableHost(name);
    }

    std::map<std::string, std::shared_ptr<IVariableHost>> hosts;
    ScriptVars vars;
};

// Members are registered in the order of declaration, 0, 2, 1, so the later check for value order
// shows that RegisterEnum does not just follow registration.
SYS_DEFINE_TYPE_OF(EPile, "ContextsTest.EPile")
{
    t.Module("ContextsTest").Member("Hand", EPile::Hand).Member("Exhausted", EPile::Exhausted);
    t.Member("Discarded", EPile::Discarded);
}

} // namespace ContextsTest

SYS_DEFINE_TYPE(ContextsTest::ScriptContext, "ContextsTest.ScriptContext")
{
    t.Module("ContextsTest").Base<Common::BaseContext>();
}

namespace {

using ContextsTest::ScriptContext;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

std::shared_ptr<GlobalContext> Root(std::shared_ptr<Sys::IRandom> random = nullptr)
{
    return Sys::MakeShared<GlobalContext>(std::move(random));
}

template <class E>
std::string ErrorOf(BaseContext& context, const std::string& formula)
{
    return TestSupport::MessageOf<E>([&] { context.Eval(formula); });
}

TEST(ContextsTest, RootConstantsAreReachedFromChildren)
{
    const auto root = Root();
    const auto child = Sys::MakeShared<SimpleContext>(root);
    EXPECT_EQ(child->Eval("maxint").ToInt32(), kMax);
    EXPECT_EQ(child->Eval("intmax").ToInt32(), kMax);
    EXPECT_EQ(child->Eval("minint").ToInt32(), kMin);
    EXPECT_EQ(child->Eval("intmin").ToInt32(), kMin);
    const DynamicValue infinity = child->Eval("infinity");
    EXPECT_EQ(infinity.TypeCode(), TypeCode::Single);
    EXPECT_EQ(infinity.ToSingle(), std::numeric_limits<float>::infinity());
    // Only a root holds them.
    EXPECT_EQ(child->OwnVariables(), nullptr);
    ASSERT_NE(root->OwnVariables(), nullptr);
    EXPECT_EQ(root->OwnVariables()->Values().Count(), 5);
}

// Every root starts with the same constants; what one root stores or removes is its own.
TEST(ContextsTest, ARootsChangedConstantsAreItsOwn)
{
    const auto changed = Root();
    const auto other = Root();
    // Storing under a name that exists replaces the value and adds no entry, so removing minint
    // takes the count from 5 to 4.
    changed->RegisterConstant("maxint", Sys::Box::From(std::int32_t{7}));
    changed->RemoveVariableInternal("minint");
    EXPECT_EQ(changed->Eval("maxint").ToInt32(), 7);
    EXPECT_EQ(changed->OwnVariables()->Values().Count(), 4);
    for (const auto& root : {other, Root()}) {
        EXPECT_EQ(root->Eval("maxint").ToInt32(), kMax);
        EXPECT_EQ(root->Eval("minint").ToInt32(), kMin);
        EXPECT_EQ(root->OwnVariables()->Values().Count(), 5);
    }
}

TEST(ContextsTest, BuiltInFunctions)
{
    const auto root = Root();
    struct Case {
        const char* formula;
        const char* expected;
    };
    // intdiv drops the fraction toward zero, -7 / 2 being -3, while floor(-2.5) goes down to -3.
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4, in round and in the float
    // form of intdiv alike. Division by zero gives 0, sign counts 0.0 as positive, and lookup
    // starts at index 0.
    const Case cases[] = {
        {"intdiv(7, 2)", "3"},          {"intdiv(-7, 2)", "-3"},        {"intdiv(5, 0)", "0"},
        {"intdiv(minint, -1)", "-2147483648"}, {"intdiv(2.5, 1.0)", "2"}, {"intdiv(3.5, 1.0)", "4"},
        {"ifthen(1 < 2, 10, 20)", "10"}, {"ifthen(false, 1.5, 2.5)", "2.5"}, {"clamp(5, 1, 3)", "3"},
        {"clamp(0.5, 1.0, 3.0)", "1"},  {"max(2, 9)", "9"},            {"min(2.5, 1.5)", "1.5"},
        {"floor(2.7)", "2"},            {"floor(-2.5)", "-3"},         {"abs(-3)", "3"},
        {"abs(-2.5)", "2.5"},           {"round(2.5)", "2"},           {"round(3.5)", "4"},
        {"round(-0.5)", "0"},           {"pow(2.0, 10.0)", "1024"},    {"sign(0.0)", "1"},
        {"sign(-0.1)", "-1"},           {"lookup(1, 10, 20, 30)", "20"}, {"getvar('nothing', 7)", "7"},
        {"getvar('maxint', 7)", "2147483647"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(root->Eval(c.formula).ToString(), c.expected) << c.formula;

    EXPECT_EQ(ErrorOf<Sys::InvalidOperationException>(*root, "nosuch(1)"), "Function not found (name='nosuch')");
    EXPECT_THROW(root->Eval("lookup(-1, 10, 20)"), Sys::IndexOutOfRangeException);
    // The default sets the type wanted: 0 is an integer and infinity a float, and the two are not
    // converted.
    EXPECT_THROW(root->Eval("getvar('infinity', 0)"), Sys::InvalidCastException);
}

TEST(ContextsTest, LookupPastTheEndClampsAndLogs)
{
    auto& log = TestSupport::LogCapture::Instance();
    const auto root = Root();
    // The capture is one shared instance, so lines of earlier tests must go before counting.
    log.Clear();
    EXPECT_EQ(root->Eval("lookup(5, 10, 20, 30)").ToInt32(), 30);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Core::ELogLevel::Error);
    EXPECT_EQ(log.Lines()[0].content, "Array out of bound, clamping (index=5 length=3)");
    // An empty list has no last value to clamp to, so it throws.
    EXPECT_THROW(root->Lookup(0, {}), Sys::IndexOutOfRangeException);
}

TEST(ContextsTest, NumericEdgesOfTheFunctions)
{
    const auto root = Root();
    const float inf = std::numeric_limits<float>::infinity();
    // The float form first turns its operands into integers. Infinity becomes the minimum, whereas
    // the finite 3.0e9 below is held at the maximum, and NaN becomes 0.
    EXPECT_EQ(root->IntegerDivision(inf, 1.0f), kMin);
    EXPECT_EQ(root->IntegerDivision(-inf, -1.0f), kMin); // the nearer end, then MIN / -1
    EXPECT_EQ(root->IntegerDivision(std::nanf(""), 1.0f), 0);
    EXPECT_EQ(root->IntegerDivision(3.0e9f, 1.0f), kMax);
    EXPECT_EQ(root->IntegerDivision(kMin, -1), kMin);
    EXPECT_EQ(FormulaMath::Min(std::span<const float>{}), 0.0f);
    const float values[] = {3, -1, 2};
    EXPECT_EQ(FormulaMath::Min(values), -1.0f);
    // Unlike the division of kMin by -1 above, this overflow throws: the minimum has no positive
    // counterpart in int32.
    EXPECT_THROW(FormulaMath::Abs(kMin), Sys::OverflowException);
    EXPECT_EQ(FormulaMath::Round(-2.5f), -2.0f);
    const std::int32_t drawn = root->GenerateRandom(3, 4);
    EXPECT_TRUE(drawn == 3 || drawn == 4) << drawn;
    EXPECT_EQ(root->GenerateRandom(6, 6), 6);
}

TEST(ContextsTest, PathsGoThroughHostsOwnVariablesScriptVariablesThenParent)
{
    const auto root = Root();
    // The root keeps player.hp as one whole name, not as hp inside a player. Each step below adds
    // a source that comes earlier in the search and leaves the weaker ones in place, so each new
    // value shows who wins.
    root->SetVariableInternal("player.hp", Sys::Box::From(std::int32_t{1}));
    const auto player = Sys::MakeShared<SimpleVariableHost>();
    auto context = Sys::MakeShared<ScriptContext>(root);
    // The host is there but still empty, so a path that it cannot answer goes on to the next
    // source.
    context->hosts["player"] = player;

    EXPECT_EQ(context->Eval("player.hp").ToInt32(), 1); // the parent, asked with the whole path
    context->vars.Variables = Sys::Array<std::shared_ptr<ScriptVar>>{ScriptVar::MakeInt("hp", 2)};
    EXPECT_EQ(context->Eval("player.hp").ToInt32(), 2); // the script variable named after the dot
    context->SetVariableInternal("player.hp", Sys::Box::From(std::int32_t{3}));
    EXPECT_EQ(context->Eval("player.hp").ToInt32(), 3); // an own variable under the full name
    player->Set("hp", Sys::Box::From(std::int32_t{4}));
    EXPECT_EQ(context->Eval("player.hp").ToInt32(), 4); // the host itself

    // Unknown names are not an error here; the evaluator reports them.
    Sys::Box value = Sys::Box::From(std::int32_t{9});
    EXPECT_FALSE(context->GetVariable("missing", value));
    // A failed lookup also overwrites the caller's value with null; the 9 does not survive.
    EXPECT_TRUE(value.IsNull());
    EXPECT_THROW(context->Eval("missing + 1"), Sys::InvalidOperationException);
}

TEST(ContextsTest, SetVariableStoresOnlyThroughAHost)
{
    const auto root = Sys::MakeShared<ScriptContext>(nullptr);
    const auto host = Sys::MakeShared<SimpleVariableHost>();
    // The host hangs on the root, yet the child can store through it, since the search for a host
    // goes up the chain.
    root->hosts["h"] = host;
    const auto child = Sys::MakeShared<SimpleContext>(root);

    EXPECT_FALSE(child->SetVariable("x", Sys::Box::From(std::int32_t{1})));
    EXPECT_TRUE(child->Item("x").IsNull());
    // Only the first dot divides: h is the host and x.y, dot included, is the name handed to it.
    EXPECT_TRUE(child->SetVariable("h.x.y", Sys::Box::From(std::int32_t{5})));
    Sys::Box stored;
    EXPECT_TRUE(host->Get("x.y", stored));
    EXPECT_EQ(stored.Get<std::int32_t>(), 5);
    EXPECT_EQ(child->Eval("h.x.y").ToInt32(), 5);
    EXPECT_FALSE(child->SetVariable("nohost.x", Sys::Box::From(std::int32_t{1})));
}

TEST(ContextsTest, ScriptVariablesResolveByKind)
{
    const auto root = Root();
    auto context = Sys::MakeShared<ScriptContext>(root);
    auto asset = Sys::MakeShared<Platform::Logic::Resources::Resource>();
    context->vars.Variables = Sys::Array<std::shared_ptr<ScriptVar>>{
        ScriptVar::MakeInt("dmg", 6), ScriptVar::MakeFormula("twice", "dmg * 2 + base"),
        ScriptVar::MakeResource("card", asset), ScriptVar::MakeByte("small", 3)};

    // A formula variable is computed in the context that resolves it, each time it is read; a
    // temporary variable of a child evaluation is not seen there.
    context->SetVariableInternal("base", Sys::Box::From(std::int32_t{1}));
    EXPECT_EQ(context->Eval("twice").ToInt32(), 13);
    context->SetVariableInternal("base", Sys::Box::From(std::int32_t{5}));
    // Inside twice, base is the 5 of context, so it gives 17; the temporary 100 counts only in the
    // outer formula, and 17 + 100 = 117.
    EXPECT_EQ(context->Eval("twice + base", "base", Sys::Box::From(std::int32_t{100})).ToInt32(), 117);
    Sys::Box value;
    EXPECT_TRUE(context->ResolveScriptVariable("card", value));
    EXPECT_EQ(value.TryGetShared<Platform::Logic::Resources::Resource>(), asset);
    EXPECT_FALSE(context->ResolveScriptVariable("small", value)); // bytes are not read by formulas
    EXPECT_FALSE(context->ResolveScriptVariable("none", value));

    EXPECT_EQ(context->GetVariableDefault("dmg", 0), 6);
    EXPECT_THROW(context->GetVariableDefault("twice", 0), Sys::InvalidCastException); // an evaluator value
    // An asset under the name is a wrong type, not a missing variable, so the default is not used
    // and it throws.
    EXPECT_THROW(context->GetVariableDefault("card", 0), Sys::InvalidCastException);
}

TEST(ContextsTest, EvalForms)
{
    const auto root = Root();
    EXPECT_EQ(root->Eval("").TypeCode(), TypeCode::Boolean);
    EXPECT_FALSE(root->Eval("").ToBoolean());
    // With a temporary variable given, an empty text gives that variable's value instead of false.
    const DynamicValue five = root->Eval("", "x", Sys::Box::From(std::int32_t{5}));
    EXPECT_EQ(five.TypeCode(), TypeCode::Int32);
    EXPECT_EQ(five.ToInt32(), 5);
    EXPECT_EQ(root->Eval("x * x", "x", Sys::Box::From(std::int32_t{4})).ToInt32(), 16);
    // The temporary variable does not outlive its evaluation, also after a failure.
    EXPECT_THROW(root->Eval("x + missing", "x", Sys::Box::From(std::int32_t{4})), Sys::InvalidOperationException);
    Sys::Box value;
    EXPECT_FALSE(root->GetVariable("x", value));
}

TEST(ContextsTest, SimpleContextTakesAMapOfVariables)
{
    VariableMap vars;
    vars.Set("a", Sys::Box::From(std::int32_t{1}));
    vars.Set("b.c", Sys::Box::From(std::string("text")));
    const auto context = Sys::MakeShared<SimpleContext>(Root(), &vars);
    EXPECT_EQ(context->Eval("a + 1").ToInt32(), 2);
    EXPECT_EQ(context->Item("b.c").Get<std::string>(), "text");
    context->Item("a", Sys::Box::From(std::int32_t{7}));
    EXPECT_EQ(context->Eval("a").ToInt32(), 7);
}

TEST(GlobalContextTest, RangeDrawsFromTheWorldGenerator)
{
    auto random = std::make_shared<TestSupport::RecordingRandom>(7);
    const auto root = Root(random);
    // The second argument is how far above the first the draw may go. With 0 there is one answer,
    // so no number is drawn, and the generator's sequence stays as it was.
    EXPECT_EQ(root->Range(3, 0), 3);
    EXPECT_EQ(root->Range(3.5f, 0.0f), 3.5f);
    EXPECT_TRUE(random->calls.empty());

    random->scriptedNext = {10, 11};
    // The upper end is included: 10 % (2 + 1) = 1, so the result is 4.
    EXPECT_EQ(root->Range(3, 2), 3 + 10 % 3);
    // The float form also adds 1 to the width, so a second argument of 1 spreads the draw over 2.
    EXPECT_EQ(root->Range(1.0f, 1.0f), 1.0f + 2.0f * (11.0f * 4.656613e-10f));
    EXPECT_EQ(random->calls.size(), 2u);
    for (int i = 0; i < 50; ++i) {
        const std::int32_t value = root->Eval("range(3, 2)").ToInt32();
        EXPECT_TRUE(value >= 3 && value <= 5) << value;
    }
}

TEST(GlobalContextTest, RangeIsAnsweredByTheNearestGlobalContext)
{
    auto random = std::make_shared<TestSupport::RecordingRandom>(1);
    const auto root = Root(random);
    // The item context has range itself, so the call stops there and fails for want of a
    // generator; it does not go on to its parent, whose generator is untouched.
    const auto item = Sys::MakeShared<GlobalContext>(nullptr, root); // an item context: no generator
    EXPECT_EQ(item->Range(3, 0), 3);
    EXPECT_THROW(item->Range(3, 2), Sys::InvalidOperationException);
    EXPECT_THROW(item->Eval("range(3, 2)"), Sys::InvalidOperationException);
    EXPECT_TRUE(random->calls.empty());
    // A plain child still reaches the root's "range".
    EXPECT_NO_THROW(Sys::MakeShared<SimpleContext>(root)->Eval("range(3, 2)"));
}

TEST(GlobalContextTest, RegisterEnumAddsPrefixedConstantsInValueOrder)
{
    const auto root = Root();
    root->RegisterEnum<ContextsTest::EPile>("Pile");
    std::vector<std::string> names;
    for (const auto& [name, value] : root->OwnVariables()->Values())
        names.push_back(name);
    // The built-in constants keep their places, then the enum's follow by value: Hand 0, Discarded
    // 1, Exhausted 2.
    EXPECT_EQ(names, (std::vector<std::string>{"maxint", "intmax", "minint", "intmin", "infinity", "Pile_Hand",
                                               "Pile_Discarded", "Pile_Exhausted"}));
    EXPECT_EQ(root->Eval("Pile_Discarded").ToInt32(), 1);
    EXPECT_EQ(root->Eval("Pile_Exhausted + Pile_Hand").ToInt32(), 2);
    const auto child = Sys::MakeShared<SimpleContext>(root);
    EXPECT_EQ(child->GetVariableDefault("Pile_Exhausted", 0), 2);
}

TEST(RandomUtilsTest, ChooseWeighted)
{
    TestSupport::RecordingRandom random(3);
    const float zeros[] = {0, 0};
    // Nothing can be chosen when the weights add up to 0, and callers must be ready for -1 as an
    // index.
    EXPECT_EQ(RandomUtils::ChooseWeighted(random, zeros), -1);
    const float mixed[] = {-1, 2};
    // A lowest, a middle and a near-highest draw all reach index 1, because the weight of -1
    // counts as nothing.
    for (std::int32_t draw : {0, 1 << 30, kMax - 1}) {
        random.scriptedNext = {draw};
        EXPECT_EQ(RandomUtils::ChooseWeighted(random, mixed), 1) << draw;
    }
    const float weights[] = {1, 0, 2};
    random.scriptedNext = {0};
    EXPECT_EQ(RandomUtils::ChooseWeighted(random, weights, 3.0f), 0);
    random.scriptedNext = {kMax - 1};
    // A high draw lands near 3, past the 1 of the first weight; index 1 has weight 0 and is passed
    // over.
    EXPECT_EQ(RandomUtils::ChooseWeighted(random, weights, 3.0f), 2);
    random.scriptedNext = {kMax - 1};
    // A draw near 10 lies beyond the real sum of 3, so no weight is reached and nothing is chosen.
    // The total given must match the weights.
    EXPECT_EQ(RandomUtils::ChooseWeighted(random, weights, 10.0f), -1); // a total above the weights
    EXPECT_EQ(GlobalConstants::MonthInSeconds, 30 * GlobalConstants::DayInSeconds);
}

} // namespace
