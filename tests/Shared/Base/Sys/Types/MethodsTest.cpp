#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "TestTypes.h"

using namespace TypesTest;
using Sys::Box;
using Sys::TypeOf;

namespace {

const Sys::MethodInfo& Overload(const char* name, const Sys::TypeInfo& first)
{
    for (const auto* m : TypeOf<Calc>().FindMethods(name))
        if (!m->Parameters().empty() && &m->Parameters()[0].Type() == &first)
            return *m;
    throw std::runtime_error("no such overload");
}

template <class... T>
std::vector<Box> Args(T... values)
{
    return {Box::From(values)...};
}

} // namespace

TEST(TypeMethods, OverloadsAreListedInTableOrderWithTheirParameters)
{
    const auto methods = TypeOf<Calc>().FindMethods("IntegerDivision");
    ASSERT_EQ(methods.size(), 2u);
    EXPECT_EQ(&methods[0]->Parameters()[0].Type(), &TypeOf<std::int32_t>());
    EXPECT_EQ(&methods[1]->Parameters()[1].Type(), &TypeOf<float>());
    EXPECT_EQ(methods[1]->ReturnType(), &TypeOf<float>());
    EXPECT_FALSE(methods[0]->IsStatic());

    const auto lookup = TypeOf<Calc>().FindMethods("Lookup")[0]->Parameters();
    ASSERT_EQ(lookup.size(), 2u);
    EXPECT_FALSE(lookup[0].IsParams());
    EXPECT_TRUE(lookup[1].IsParams());
    EXPECT_EQ(&lookup[1].Type(), &TypeOf<Sys::Object>()); // the tail's element type
    EXPECT_TRUE(TypeOf<Calc>().FindMethods("Twice")[0]->IsStatic());
    EXPECT_FALSE(TypeOf<Calc>().FindMethods("Reset")[0]->IsPublic());
    EXPECT_EQ(TypeOf<Calc>().FindMethods("Reset")[0]->ReturnType(), nullptr);
    // Methods of a base are found after the type's own.
    EXPECT_EQ(&TypeOf<Hero>().FindMethods("Describe")[0]->DeclaringType(), &TypeOf<Entity>());
}

TEST(TypeMethods, InvokeWithBoxedArguments)
{
    Calc calc;
    EXPECT_EQ(Overload("IntegerDivision", TypeOf<std::int32_t>()).Invoke(&calc, Args(7, 2)).Get<std::int32_t>(), 3);
    EXPECT_EQ(Overload("IntegerDivision", TypeOf<float>()).Invoke(&calc, Args(7.5f, 2.0f)).Get<float>(), 3.0f);

    // A params tail of untyped values takes every remaining argument as it is.
    const auto* lookup = TypeOf<Calc>().FindMethods("Lookup")[0];
    std::vector<Box> args{Box::From(1), Box::From(std::string("a")), Box(), Box::From(2.5)};
    EXPECT_EQ(lookup->Invoke(&calc, args).Get<std::string>(), "1:StringnullDouble");
    EXPECT_EQ(lookup->Invoke(&calc, Args(4)).Get<std::string>(), "4:");
    EXPECT_EQ(TypeOf<Calc>().FindMethods("Sum")[0]->Invoke(&calc, Args(1, 2, 3)).Get<std::int32_t>(), 6);

    // Class parameters take subclasses; a list argument is a value box of the list's type.
    std::vector<std::shared_ptr<Unit>> units{Sys::MakeShared<Unit>("a", 4), Sys::MakeShared<Unit>("b", 9)};
    EXPECT_EQ(TypeOf<Calc>().FindMethods("Strongest")[0]->Invoke(&calc, Args(units)).Get<std::int32_t>(), 9);
    EXPECT_EQ(TypeOf<Calc>().FindMethods("HpOf")[0]->Invoke(&calc, Args(Sys::MakeShared<Hero>())).Get<std::int32_t>(), 100);

    // Free functions registered as instance methods, static methods, and the null box for a
    // value parameter (its zero value).
    EXPECT_EQ(TypeOf<Calc>().FindMethods("Negate")[0]->Invoke(&calc, Args(2)).Get<std::int32_t>(), -6);
    EXPECT_EQ(TypeOf<Calc>().FindMethods("Twice")[0]->Invoke(nullptr, Args(1.5)).Get<double>(), 3.0);
    EXPECT_EQ(Overload("IntegerDivision", TypeOf<std::int32_t>()).Invoke(&calc, std::vector<Box>{Box(), Box::From(1)}).Get<std::int32_t>(), 0);

    // A method of a base, on a boxed subclass target.
    const Box hero = Box::From(Sys::MakeShared<Hero>());
    EXPECT_EQ(TypeOf<Hero>().FindMethods("Describe")[0]->Invoke(hero, Args(3)).Get<std::int32_t>(), 23);
    TypeOf<Calc>().FindMethods("Reset")[0]->Invoke(&calc, std::vector<Box>{});
    EXPECT_EQ(calc.scale, 1);
}

TEST(TypeMethods, ArgumentMismatchesUseTheRuntimesMessages)
{
    Calc calc;
    const auto& division = Overload("IntegerDivision", TypeOf<std::int32_t>());
    struct Case {
        std::vector<Box> args;
        const char* message;
    };
    const Case cases[] = {
        {Args(1), "Parameter count mismatch."},
        {Args(1, 2, 3), "Parameter count mismatch."},
        {{Box::From(std::string("x")), Box::From(1)}, "Object of type 'System.String' cannot be converted to type 'System.Int32'."},
        {Args(1, 2.5f), "Object of type 'System.Single' cannot be converted to type 'System.Int32'."},
    };
    for (const auto& c : cases) {
        try {
            division.Invoke(&calc, c.args);
            ADD_FAILURE() << c.message;
        } catch (const Sys::ArgumentException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_THROW(TypeOf<Calc>().FindMethods("HpOf")[0]->Invoke(&calc, Args(Sys::MakeShared<Calc>())),
                 Sys::ArgumentException);
    EXPECT_THROW(TypeOf<Calc>().FindMethods("HpOf")[0]->Invoke(&calc, std::vector<Box>{Box()}), Sys::ArgumentException);
    EXPECT_THROW(division.Invoke(Box(), Args(1, 2)), Sys::ArgumentNullException);
    EXPECT_THROW(division.Invoke(Box::From(Sys::MakeShared<Hero>()), Args(1, 2)), Sys::ArgumentException);
}

TEST(TypeMethods, PropertiesByName)
{
    Calc calc;
    const auto* scale = TypeOf<Calc>().FindProperty("Scale");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(&scale->PropertyType(), &TypeOf<std::int32_t>());
    EXPECT_EQ(scale->GetValue(&calc).Get<std::int32_t>(), 3);
    scale->SetValue(&calc, Box::From(8));
    EXPECT_EQ(calc.scale, 8);
    const auto* doubled = TypeOf<Calc>().FindProperty("Doubled");
    EXPECT_FALSE(doubled->CanWrite());
    EXPECT_EQ(doubled->GetValue(Box::From(Sys::MakeShared<Calc>())).Get<std::int32_t>(), 6);
    EXPECT_THROW(doubled->SetValue(&calc, Box::From(1)), Sys::ArgumentException);
    const auto* name = TypeOf<Calc>().FindProperty("Name");
    EXPECT_TRUE(name->IsStatic());
    EXPECT_EQ(name->GetValue(nullptr).Get<std::string>(), "calc");
    EXPECT_EQ(TypeOf<Calc>().FindProperty("Missing"), nullptr);
}
