/*
 * Checks the host that supplies formulas with the raid's constants, random numbers and base buffs.
 * Each host owns a global context whose enum constants may come from a shared table, so the tests
 * compare it with a context filled one enum at a time and make sure that changing one host leaves
 * the others alone. Further tests follow names from a child context up to the root, compare range
 * draws with a twin generator, and look up base buffs by type. The last one reads single variables
 * from an asset through an evaluator passed in by the caller.
 */
#include "Raid/Logic/Scripts/RaidScriptsHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Common/Logic/Scripts/Contexts.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Platform/Logic/Resources/Manager/ResourceManager.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/RaidFixtures.h"
#include "Raid/Logic/World/BattleEnums.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Time/Guid.h"

using namespace Raid::Resources;
using Platform::Logic::Resources::ResourceManagerOf;
using Platform::Expressions::DynamicValue;
using RaidTest::ArrayOf;
using RaidTest::Asset;

namespace {

std::shared_ptr<DataRoot> Root()
{
    auto root = Sys::MakeShared<DataRoot>();
    root->SetGuid(Sys::Guid::NewGuid());
    return root;
}

std::shared_ptr<BaseBuff> Base(const std::string& name, EBuff type)
{
    auto buff = Asset<BaseBuff>(name);
    buff->SetGuid(Sys::Guid::NewGuid());
    buff->Type = type;
    return buff;
}

// Builds a host over the given root. Without a random source it takes a generator of fixed seed,
// so that runs are repeatable.
std::unique_ptr<Raid::ParsersHost> MakeHost(std::shared_ptr<DataRoot> root, std::shared_ptr<Sys::IRandom> random = nullptr)
{
    auto manager = std::make_shared<ResourceManagerOf<DataRoot>>(std::move(root));
    return std::make_unique<Raid::ParsersHost>(manager, random ? random : std::make_shared<Sys::Random>(1));
}

// The own variables in order: name, kind, and the value of the integers.
using Listing = std::vector<std::tuple<std::string, const Sys::TypeInfo*, std::int32_t>>;

// Flattens a context's own variables into comparable rows, keeping their order, so two listings
// are equal only if the order agrees too. A value that is not an int32 is recorded as 0 with its
// type, so a change of such a value goes unseen. No own variables give an empty list.
Listing ListOf(const Common::BaseContext& context)
{
    Listing listing;
    if (const auto* own = context.OwnVariables())
        for (const auto& [name, value] : own->Values())
            listing.emplace_back(name, value.Type(),
                                 value.Type() == &Sys::TypeOf<std::int32_t>() ? value.Get<std::int32_t>() : 0);
    return listing;
}

// The plain way of registering, used as the yardstick for the quicker one. Its enums and prefixes
// must stay in the same order as kRaidEnums, because the listings are compared in order.
void RegisterOneByOne(Common::GlobalContext& context)
{
    context.RegisterEnum<EDeck>("Pile");
    context.RegisterEnum<ECardType>("Card");
    context.RegisterEnum<EIntent>("Intent");
    context.RegisterEnum<Raid::EKind>("Kind");
}

// The prefix is joined to the member name with an underscore, as in Pile_Discarded. A new raid
// enum has to be added both here and in RegisterOneByOne.
const Common::GlobalContext::EnumPrefix kRaidEnums[] = {
    {&Sys::TypeOf<EDeck>(), "Pile"},
    {&Sys::TypeOf<ECardType>(), "Card"},
    {&Sys::TypeOf<EIntent>(), "Intent"},
    {&Sys::TypeOf<Raid::EKind>(), "Kind"},
};

} // namespace

TEST(RaidParsersHost, EveryHostsConstantsAreTheOneByOneRegistrationAndItsOwn)
{
    Common::GlobalContext expected(nullptr);
    RegisterOneByOne(expected);
    const Listing want = ListOf(expected);
    // Guards against an empty success: if nothing were registered, the listings below would be
    // equal and prove nothing.
    ASSERT_GT(want.size(), 5u);

    // The first host fills the copied table, the later ones copy it; a change of one is no other's
    // (each host's table is shared only until it changes).
    auto first = MakeHost(Root());
    auto second = MakeHost(Root());
    EXPECT_EQ(ListOf(*first->GlobalContext()), want);
    EXPECT_EQ(ListOf(*second->GlobalContext()), want);
    // One constant is overwritten and another removed, since either change could leak through a
    // shared table. The second host must go on answering 1 and 5.
    first->GlobalContext()->RegisterConstant("Pile_Discarded", Sys::Box::From(std::int32_t{42}));
    first->GlobalContext()->RemoveVariableInternal("Card_Curse");
    EXPECT_EQ(second->GlobalContext()->Eval("Pile_Discarded").ToInt32(), 1);
    EXPECT_EQ(second->GlobalContext()->Eval("Card_Curse").ToInt32(), 5);
    // A host made after the change is compared too, which would show if the first host had written
    // into the table that later hosts start from.
    EXPECT_EQ(ListOf(*MakeHost(Root())->GlobalContext()), want);
    EXPECT_EQ(first->GlobalContext()->Eval("Pile_Discarded").ToInt32(), 42);
    // The same in the other direction: the second host drops the name, and the first must keep its
    // own 42.
    second->GlobalContext()->RemoveVariableInternal("Pile_Discarded");
    EXPECT_EQ(first->GlobalContext()->Eval("Pile_Discarded").ToInt32(), 42);
    EXPECT_EQ(ListOf(*MakeHost(Root())->GlobalContext()), want);
}

TEST(RaidParsersHost, RegisterEnumsOnAChangedOrChildContextRegistersOneByOne)
{
    // Kind_Rules is also a name that the enum registration supplies, with the value 1. Storing -3
    // beforehand makes the two ways meet a name already taken, and they must settle it alike.
    const auto stored = [](Common::BaseContext& context) {
        context.RegisterConstant("Kind_Rules", Sys::Box::From(std::int32_t{-3}));
        context.RegisterConstant("extra", Sys::Box::From(std::int32_t{9}));
    };
    // Removes a constant that a root context has from the start, so the context no longer equals a
    // fresh one. A ready-made table copied over it would bring maxint back.
    const auto removed = [](Common::BaseContext& context) { context.RemoveVariableInternal("maxint"); };
    // The two lambdas have different types, so std::function is needed to hold them in one array.
    const std::function<void(Common::BaseContext&)> befores[] = {stored, removed};
    for (const auto& before : befores) {
        Common::GlobalContext expected(nullptr);
        before(expected);
        RegisterOneByOne(expected);
        Common::GlobalContext actual(nullptr);
        before(actual);
        actual.RegisterEnums(kRaidEnums);
        EXPECT_EQ(ListOf(actual), ListOf(expected));
    }
    // A context with a parent holds no root constants of its own.
    const auto parent = std::make_shared<Common::GlobalContext>(nullptr);
    Common::GlobalContext expected(nullptr, parent);
    RegisterOneByOne(expected);
    Common::GlobalContext actual(nullptr, parent);
    actual.RegisterEnums(kRaidEnums);
    EXPECT_EQ(ListOf(actual), ListOf(expected));
    // The child's own listing does not have to hold maxint for this to work: the name is found by
    // going up to the parent.
    EXPECT_EQ(actual.Eval("maxint").ToInt32(), INT32_MAX);
}

TEST(RaidParsersHost, GlobalContextHoldsRaidConstantsForEveryDescendant)
{
    auto host = MakeHost(Root());
    // Two contexts lie between the reader and the global one, so a look-up that went up just one
    // level would fail.
    const auto child = std::make_shared<Common::SimpleContext>(
        std::make_shared<Common::SimpleContext>(host->GlobalContext()));
    const std::pair<const char*, std::int32_t> cases[] = {
        {"Intent_AggressiveAttack", 129}, {"Intent_Fly", 2048}, {"Intent_None", 0}, {"Pile_Stasis", 6},
        {"Pile_Discarded", 1}, {"Card_Curse", 5}, {"Kind_Debug", 7}, {"Kind_Rules", 1}, {"maxint", INT32_MAX},
    };
    for (const auto& [name, value] : cases)
        EXPECT_EQ(child->Eval(name).ToInt32(), value) << name;
    EXPECT_EQ(host->GlobalContext()->Parent(), nullptr);
}

TEST(RaidParsersHost, RangeDrawsFromTheRaidRandom)
{
    const auto random = std::make_shared<Sys::Random>(42);
    auto host = MakeHost(Root(), random);
    EXPECT_EQ(host->Random(), random);

    // The same seed in a plain global context gives the same draws, and the raid random advances.
    Common::GlobalContext reference(std::make_shared<Sys::Random>(42));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(host->GlobalContext()->Eval("range(3, 10)").ToInt32(), reference.Range(3, 10)) << i;
    // After five draws each, the next raw numbers must agree as well. This shows that the host
    // used the generator passed in, not a copy, and took no extra draws.
    EXPECT_EQ(random->Next(), reference.Random()->Next());
}

TEST(RaidParsersHost, BaseBuffsAreFiledByTypeLaterEntriesWinAndCustomIsNeverFiled)
{
    const auto weakFirst = Base("WeakA", EBuff::Weak);
    const auto weakSecond = Base("WeakB", EBuff::Weak);
    const auto custom = Base("Custom", EBuff::Custom);
    auto root = Root();
    // The order matters: WeakB comes after WeakA and replaces it. The null entry in between must
    // be passed over without ending the walk, or WeakB would never be filed.
    root->BaseBuffs = ArrayOf<std::shared_ptr<BaseBuff>>({weakFirst, nullptr, custom, weakSecond});
    auto host = MakeHost(root);

    EXPECT_EQ((*host)[EBuff::Weak], weakSecond);
    EXPECT_EQ((*host)[EBuff::Custom], nullptr);
    EXPECT_EQ((*host)[EBuff::None], nullptr);
    // A type below the valid range is answered with null, so callers may pass a cast integer
    // without checking it first.
    EXPECT_EQ((*host)[static_cast<EBuff>(-1)], nullptr);
    EXPECT_EQ(host->Data(), root);
}

TEST(RaidParsersHost, DataRootWithoutBaseBuffsAnswersNone)
{
    auto host = MakeHost(Root());
    // Goes through the values from 0 to 255, including those that name no buff, to show that an
    // unfilled table gives null and no exception.
    for (std::int32_t type = 0; type <= 255; ++type)
        EXPECT_EQ((*host)[static_cast<EBuff>(type)], nullptr) << type;
}

TEST(RaidEffectsHostExtensions, EvalVariableReadsIntegersAndFormulasOnly)
{
    auto card = Asset<Card>("Strike");
    // One variable of each of four kinds. The integer and the formula can be read, the byte and
    // the resource cannot, although both are present under their names.
    card->Variables = Sys::MakeShared<Common::ScriptVars>(ArrayOf<std::shared_ptr<Common::ScriptVar>>({
        Common::ScriptVar::MakeInt("damage", 6),
        Common::ScriptVar::MakeFormula("block", "2 + 3"),
        Common::ScriptVar::MakeByte("hits", 2),
        Common::ScriptVar::MakeResource("spawn", Asset<Card>("Shiv")),
    }));
    const auto global = std::make_shared<Common::GlobalContext>(nullptr);
    const auto eval = [&](const std::string& formula) { return global->Eval(formula); };

    DynamicValue value;
    ASSERT_TRUE(Raid::EffectsHostExtensions::EvalVariable(*card, "damage", eval, value));
    EXPECT_EQ(value.ToInt32(), 6);
    ASSERT_TRUE(Raid::EffectsHostExtensions::EvalVariable(*card, "block", eval, value));
    EXPECT_EQ(value.ToInt32(), 5);
    // With no evaluator the formula is still found, but its text comes back unevaluated: "2 + 3"
    // and not 5.
    ASSERT_TRUE(Raid::EffectsHostExtensions::EvalVariable(*card, "block", nullptr, value));
    EXPECT_EQ(value.ToString(), "2 + 3");

    for (const char* name : {"hits", "spawn", "missing"}) {
        // The 7 is a marker. On failure the output must be left as it was, so a caller may set a
        // default beforehand.
        DynamicValue untouched(7);
        EXPECT_FALSE(Raid::EffectsHostExtensions::EvalVariable(*card, name, eval, untouched)) << name;
        EXPECT_EQ(untouched.ToInt32(), 7) << name;
    }
    // An asset whose Variables were not set answers false, just like one that lacks the name.
    EXPECT_FALSE(Raid::EffectsHostExtensions::EvalVariable(*Asset<Card>("Bare"), "damage", eval, value));
}
