/*
 * Checks that the type of the object itself, not of the pointer it is reached through, decides
 * what GetType reports and what a Box will hand out. Type descriptions are compared and used as
 * map keys by address. The death tests cover a class that inherits a registration but has none of
 * its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "TestTypes.h"

using namespace TypesTest;
using Sys::Box;
using Sys::TypeOf;

TEST(TypeDispatch, ExactTypeThroughABasePointer)
{
    std::shared_ptr<EventBase> events[] = {Sys::MakeShared<HitEvent>(), Sys::MakeShared<CriticalHitEvent>(),
                                           Sys::MakeShared<HealEvent>()};
    // Handlers keyed by exact type: one registered for a base does not catch its subclasses.
    std::unordered_map<const Sys::TypeInfo*, std::function<std::string()>> handlers{
        {&TypeOf<HitEvent>(), [] { return std::string("hit"); }},
        {&TypeOf<HealEvent>(), [] { return std::string("heal"); }},
    };
    std::string seen;
    for (const auto& e : events) {
        // The critical hit is looked up under its own type's address, finds no handler and yields
        // "-", although a handler exists for HitEvent.
        const auto it = handlers.find(&e->GetType());
        seen += it == handlers.end() ? std::string("-") : it->second();
        seen += ' ';
    }
    EXPECT_EQ(seen, "hit - heal ");

    const Sys::Object& asObject = *events[1];
    EXPECT_EQ(asObject.GetType().FullName(), "TypesTest.CriticalHitEvent");
    EXPECT_EQ(asObject.ToString(), "TypesTest.CriticalHitEvent");
    const auto& second = *events[1];
    // Applied to a reference to a polymorphic object, typeid gives the dynamic type.
    EXPECT_EQ(Sys::TypeCatalog::FindByCppType(typeid(second)), &TypeOf<CriticalHitEvent>());
}

TEST(TypeDispatch, BoxesKnowTheExactTypeOfWhatTheyHold)
{
    std::shared_ptr<ITarget> target = Sys::MakeShared<Hero>();
    Box box = Box::From(target); // reached through an interface
    EXPECT_EQ(box.Type(), &TypeOf<Hero>());
    EXPECT_TRUE(box.Is<Unit>());
    EXPECT_TRUE(box.Is<ITarget>());
    EXPECT_FALSE(box.Is<Calc>());
    EXPECT_EQ(box.GetShared<ITarget>(), target);
    EXPECT_EQ(box.TryGetShared<Calc>(), nullptr);
    try {
        (void)box.GetShared<Calc>();
        // Reached only if the cast did not throw.
        FAIL();
    } catch (const Sys::InvalidCastException& e) {
        EXPECT_STREQ(e.what(), "Unable to cast object of type 'TypesTest.Hero' to type 'TypesTest.Calc'.");
    }

    // Values are copies of exactly their type.
    Box number = Box::From(std::int32_t{5});
    EXPECT_TRUE(number.Is<std::int32_t>());
    // No numeric conversion is tried, not even a widening one.
    EXPECT_FALSE(number.Is<std::int64_t>());
    EXPECT_EQ(number.TryGet<std::int64_t>(), nullptr);
    EXPECT_THROW((void)number.Get<float>(), Sys::InvalidCastException);
    std::string text(64, 'x'); // past any inline buffer
    Box s = Box::From(text);
    Box copy = s;
    *copy.TryGet<std::string>() = "changed";
    // The copy has its own string, so changing it leaves the first box alone.
    EXPECT_EQ(s.Get<std::string>(), text);
    Box moved = std::move(copy);
    EXPECT_TRUE(copy.IsNull());
    EXPECT_EQ(moved.Get<std::string>(), "changed");
    EXPECT_TRUE(Box::From(std::shared_ptr<Hero>()).IsNull());
}

TEST(TypeDispatchDeathTest, AClassWithoutItsOwnRegistrationStopsLoudly)
{
    // The pointer keeps its real class, so the conversion to Hero below changes only the static
    // type.
    auto unregistered = Sys::MakeShared<Unregistered>();
    const Sys::Object& object = *unregistered;
    EXPECT_DEATH((void)object.GetType(), "needs its own SYS_OBJECT");
    // Its base's box, made first, leaves nothing for it to pass itself off with.
    (void)Box::From(Sys::MakeShared<Hero>());
    EXPECT_DEATH((void)Box::From(std::shared_ptr<Hero>(unregistered)), "needs its own SYS_OBJECT");
}
