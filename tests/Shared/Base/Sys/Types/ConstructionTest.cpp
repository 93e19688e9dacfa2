#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/ValueMove.h"
#include "TestTypes.h"

using namespace TypesTest;
using Sys::Box;
using Sys::TypeOf;

TEST(TypeConstruction, BlankInstancesAreZeroAndRunNoConstructorLogic)
{
    const int before = constructorRuns;
    const auto* type = Sys::TypeCatalog::FindByName("TypesTest.Hero");
    ASSERT_EQ(type, &TypeOf<Hero>());
    ASSERT_TRUE(type->CanCreateBlank());

    // Known only by its TypeInfo, reached through the base the caller works with.
    std::shared_ptr<Entity> entity = type->CreateBlankAs<Entity>();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(constructorRuns, before);
    EXPECT_EQ(&entity->GetType(), &TypeOf<Hero>());
    const auto& hero = static_cast<const Hero&>(*entity);
    EXPECT_EQ(hero.id, 0u);
    EXPECT_EQ(hero.hp, 0); // its initializer says 100
    EXPECT_EQ(hero.name, "");
    EXPECT_TRUE(hero.levels.empty());
    EXPECT_EQ(hero.child, nullptr);
    EXPECT_TRUE(hero.tag.IsNull());
    EXPECT_EQ(hero.gold, 0);
    // Every registered field, inherited ones too, is at its zero value.
    for (const auto* level = type; level && level->Storage() == Sys::TypeStorage::Shared; level = level->BaseType()) {
        for (const auto& f : level->Fields()) {
            if (!f.IsStatic()) {
                EXPECT_TRUE(f.IsZero(type->CastTo(const_cast<Hero*>(&hero), *level))) << f.Name();
            }
        }
    }

    // The parameterless constructor runs its logic.
    Box made = type->Create();
    EXPECT_EQ(constructorRuns, before + 2); // Entity's and Unit's
    EXPECT_EQ(made.GetShared<Hero>()->hp, 100);
    EXPECT_EQ(made.GetShared<Hero>()->id, 7u);

    // A value type's blank instance is its zero value.
    Box record = TypeOf<Record>().CreateBlank();
    EXPECT_TRUE(TypeOf<Record>().IsZero(record.Data()));
    EXPECT_EQ(record.Get<Record>().points.size(), 0u);
}

TEST(TypeConstruction, CastsToRegisteredBasesAndNothingElse)
{
    const auto& hero = TypeOf<Hero>();
    EXPECT_NE(hero.CreateBlankAs<Unit>(), nullptr);
    EXPECT_NE(hero.CreateBlankAs<ITarget>(), nullptr);
    EXPECT_NE(hero.CreateBlankAs<Sys::Object>(), nullptr);
    EXPECT_EQ(hero.CreateBlankAs<Calc>(), nullptr);
    // An interface is a different subobject: the cast adjusts the address.
    Box box = hero.CreateBlank();
    auto target = box.GetShared<ITarget>();
    EXPECT_EQ(static_cast<const void*>(target.get()),
              static_cast<const void*>(static_cast<ITarget*>(box.GetShared<Hero>().get())));
    EXPECT_EQ(target->Priority(), 0);
    // One owner behind every view.
    const auto object = box.GetObject();
    EXPECT_FALSE(target.owner_before(object) || object.owner_before(target));
}

// Boxing and casting remember their answers per class: each view asked twice (the second reads
// what the first left), from boxes of different classes in turn, must still be the C++ cast, and
// the box's type the class's own.
TEST(TypeConstruction, BoxedInstancesCastAsTheirClassesDo)
{
    const std::shared_ptr<Hero> hero = Sys::MakeShared<Hero>();
    const std::shared_ptr<Unit> unit = Sys::MakeShared<Unit>();
    const std::shared_ptr<Calc> calc = Sys::MakeShared<Calc>();
    const std::vector<std::pair<Box, const Sys::Object*>> boxes = {
        {Box::From(hero), hero.get()},
        {Box::From(std::shared_ptr<ITarget>(unit)), unit.get()},
        {Box::From(calc), calc.get()},
        {Box::From(std::shared_ptr<Unit>(hero)), hero.get()},
    };
    const auto same = [](const auto& cast, const auto* expected) {
        return static_cast<const void*>(cast.get()) == static_cast<const void*>(expected);
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& [box, object] : boxes) {
            SCOPED_TRACE(testing::Message() << round << ' ' << object->GetType().Name());
            EXPECT_EQ(box.Type(), &object->GetType());
            EXPECT_TRUE(same(box.TryGetShared<ITarget>(), dynamic_cast<const ITarget*>(object)));
            EXPECT_TRUE(same(box.TryGetShared<Unit>(), dynamic_cast<const Unit*>(object)));
            EXPECT_TRUE(same(box.TryGetShared<Entity>(), dynamic_cast<const Entity*>(object)));
            EXPECT_TRUE(same(box.TryGetShared<Calc>(), dynamic_cast<const Calc*>(object)));
            EXPECT_TRUE(same(box.TryGetShared<Sys::Object>(), object));
            EXPECT_EQ(box.Is<Hero>(), dynamic_cast<const Hero*>(object) != nullptr);
        }
    }
    EXPECT_THROW((void)boxes[0].first.GetShared<Calc>(), Sys::InvalidCastException);
}

// A reference box holds exactly one share: a move hands it over and leaves the source null and
// usable, an assignment or the box's end lets go of what it held.
TEST(TypeConstruction, AReferenceBoxHoldsOneShareThroughMovesAndItsEnd)
{
    const std::shared_ptr<Hero> hero = Sys::MakeShared<Hero>();
    {
        Box first = Box::From(hero);
        EXPECT_EQ(hero.use_count(), 2);
        Box second = std::move(first);
        EXPECT_TRUE(first.IsNull());
        EXPECT_EQ(hero.use_count(), 2);
        Box third = Box::From(std::int32_t{1});
        third = std::move(second);
        EXPECT_TRUE(second.IsNull());
        EXPECT_EQ(third.GetShared<Hero>(), hero);
        EXPECT_EQ(hero.use_count(), 2);
        third = Box::From(std::string(64, 'x'));
        EXPECT_EQ(hero.use_count(), 1);
        first = Box::From(hero);
        second = Box::From(hero);
        EXPECT_EQ(hero.use_count(), 3);
    }
    EXPECT_EQ(hero.use_count(), 1);
}

TEST(TypeConstruction, TypesWithoutTheConstructorSaySo)
{
    EXPECT_FALSE(TypeOf<Entity>().CanCreate()); // abstract
    EXPECT_FALSE(TypeOf<Entity>().CanCreateBlank());
    EXPECT_FALSE(TypeOf<ITarget>().CanCreate());
    EXPECT_FALSE(TypeOf<AbstractEvent>().CanCreate());
    EXPECT_FALSE(TypeOf<BrokenBlank>().CanCreate()); // no parameterless constructor
    try {
        (void)TypeOf<Entity>().CreateBlank();
        FAIL();
    } catch (const Sys::NotSupportedException& e) {
        EXPECT_STREQ(e.what(), "No blank constructor defined for type 'TypesTest.Entity'.");
    }
    EXPECT_THROW((void)TypeOf<BrokenBlank>().Create(), Sys::NotSupportedException);
}

TEST(TypeConstruction, ConstructorsWithArgumentsByParameterTypes)
{
    const Sys::TypeInfo* params[] = {&TypeOf<std::string>(), &TypeOf<std::int32_t>()};
    const auto* ctor = TypeOf<Unit>().FindConstructor(params);
    ASSERT_NE(ctor, nullptr);
    const Box args[] = {Box::From(std::string("golem")), Box::From(std::int32_t{55})};
    auto unit = ctor->Invoke(args).GetShared<Unit>();
    EXPECT_EQ(unit->name, "golem");
    EXPECT_EQ(unit->hp, 55);
    const Sys::TypeInfo* other[] = {&TypeOf<std::int32_t>()};
    EXPECT_EQ(TypeOf<Unit>().FindConstructor(other), nullptr);
}

TEST(TypeConstruction, FinalizeRunsOnceWhenTheLastOwnerLetsGo)
{
    Tracked::finalized.clear();
    {
        Box box = TypeOf<Tracked>().CreateBlank();
        auto second = box.GetShared<Sys::Object>();
        box = Box();
        EXPECT_TRUE(Tracked::finalized.empty());
    }
    { auto made = Sys::MakeShared<Tracked>(); }
    // The hook sees the whole object, so its exact type.
    EXPECT_EQ(Tracked::finalized, (std::vector<std::string>{"Tracked", "Tracked"}));
}

namespace {
// An object that hands out owners of itself.
class SelfSharing : public Sys::Object, public std::enable_shared_from_this<SelfSharing> {
public:
    static inline int finalized = 0;

protected:
    void Finalize() noexcept override { ++finalized; }
};
} // namespace

TEST(TypeConstruction, AMadeObjectEndsWithItsLastOwnerWhileWeakReferencesRemain)
{
    Tracked::finalized.clear();
    SelfSharing::finalized = 0;
    std::weak_ptr<Tracked> tracked;
    std::weak_ptr<SelfSharing> selfSharing;
    {
        auto made = Sys::MakeShared<Tracked>();
        tracked = made;
        auto sharing = Sys::MakeShared<SelfSharing>();
        // Owners of itself share the count of the one MakeShared returned.
        const std::shared_ptr<SelfSharing> again = sharing->shared_from_this();
        EXPECT_EQ(again, sharing);
        EXPECT_EQ(sharing.use_count(), 2);
        selfSharing = again;
    }
    EXPECT_TRUE(tracked.expired());
    EXPECT_TRUE(selfSharing.expired());
    EXPECT_EQ(Tracked::finalized, (std::vector<std::string>{"Tracked"}));
    EXPECT_EQ(SelfSharing::finalized, 1);
}

TEST(TypeConstruction, EveryWayOfMakingAnObjectRunsItsHookThenItsDestructorWithTheLastOwner)
{
    using Owner = std::shared_ptr<Sys::Object>;
    const Sys::TypeInfo& type = TypeOf<Tracked>();
    const struct {
        const char* way;
        Owner (*make)(const Sys::TypeInfo&);
    } cases[] = {
        {"MakeShared", [](const Sys::TypeInfo&) -> Owner { return Sys::MakeShared<Tracked>(); }},
        {"Create", [](const Sys::TypeInfo& t) { return t.Create().GetShared<Sys::Object>(); }},
        {"CreateBlank", [](const Sys::TypeInfo& t) { return t.CreateBlank().GetShared<Sys::Object>(); }},
        {"CreateObject", [](const Sys::TypeInfo& t) { return t.CreateObject(); }},
        {"CreateBlankObject", [](const Sys::TypeInfo& t) { return t.CreateBlankObject(); }},
        {"CreateBlankAs", [](const Sys::TypeInfo& t) -> Owner { return t.CreateBlankAs<Tracked>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        Tracked::ends.clear();
        Owner made = c.make(type);
        ASSERT_NE(made, nullptr);
        // The one owner handed over is the only one: nothing else keeps the object.
        EXPECT_EQ(made.use_count(), 1);
        const std::weak_ptr<Sys::Object> weak = made;
        Owner second = made;
        made.reset();
        EXPECT_TRUE(Tracked::ends.empty());
        second.reset();
        // The object ends with its last owner though a weak reference remains, the hook first,
        // while the object is whole (it still answers its exact type).
        EXPECT_TRUE(weak.expired());
        EXPECT_EQ(Tracked::ends, (std::vector<std::string>{"hook Tracked", "destroyed"}));
    }
    Tracked::ends.clear();
    Tracked::finalized.clear();
}

TEST(TypeConstruction, AValueMovedByItsTypeReplacesTheOldOneWithoutACopy)
{
    // The elements' storage changes hands: the destination ends up with the very buffer the
    // source had, and the source with nothing.
    std::vector<std::string> from{"a", "b", std::string(40, 'c')};
    std::vector<std::string> to{"old"};
    const std::string* buffer = from.data();
    Sys::MoveValueInto(TypeOf<std::vector<std::string>>(), &to, &from);
    EXPECT_EQ(to, (std::vector<std::string>{"a", "b", std::string(40, 'c')}));
    EXPECT_EQ(to.data(), buffer);
    EXPECT_TRUE(from.empty());

    Sys::MoveValueInto(TypeOf<std::vector<std::string>>(), &to, &to);
    EXPECT_EQ(to.size(), 3u) << "onto itself: nothing changes";

    Point point{3, 4};
    Point target{};
    Sys::MoveValueInto(TypeOf<Point>(), &target, &point);
    EXPECT_EQ(target.x, 3);
    EXPECT_EQ(target.y, 4);
}

TEST(TypeConstruction, ValuesSwappedByTheirTypeKeepTheirBuffers)
{
    std::vector<std::string> a{"a", std::string(40, 'a')};
    std::vector<std::string> b{"b"};
    b.reserve(100);
    const std::string* aBuffer = a.data();
    const std::string* bBuffer = b.data();
    Sys::SwapValues(TypeOf<std::vector<std::string>>(), &a, &b);
    EXPECT_EQ(a, (std::vector<std::string>{"b"}));
    EXPECT_EQ(b, (std::vector<std::string>{"a", std::string(40, 'a')}));
    EXPECT_EQ(a.data(), bBuffer);
    EXPECT_EQ(a.capacity(), 100u);
    EXPECT_EQ(b.data(), aBuffer);
    Sys::SwapValues(TypeOf<std::vector<std::string>>(), &a, &a);
    EXPECT_EQ(a, (std::vector<std::string>{"b"})) << "with itself: nothing changes";

    Point p{1, 2};
    Point q{3, 4};
    Sys::SwapValues(TypeOf<Point>(), &p, &q);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(q.y, 2);

    // A dictionary keeps its vacated slot: the next entry still takes it, on either side.
    using Counts = Sys::Dictionary<std::string, int>;
    Counts left{{"x", 1}, {"y", 2}, {"z", 3}};
    left.Remove("x");
    Counts right{{"w", 9}};
    Sys::SwapValues(TypeOf<Counts>(), &left, &right);
    right.Add("v", 4);
    std::vector<std::string> order;
    for (const auto& [key, value] : right)
        order.push_back(key);
    EXPECT_EQ(order, (std::vector<std::string>{"v", "y", "z"}));
    ASSERT_EQ(left.Count(), 1);
    EXPECT_EQ(left["w"], 9);
}
