#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/ExactCast.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "TestTypes.h"

using namespace TypesTest;
using Sys::Box;
using Sys::TypeOf;

namespace {

std::vector<std::string> FieldNames(const Sys::TypeInfo& type)
{
    std::vector<std::string> names;
    for (const auto& f : type.Fields())
        names.push_back(f.Name());
    return names;
}

} // namespace

TEST(TypeFields, OwnFieldsInDeclarationOrderWithTheirMarkers)
{
    const auto& marked = TypeOf<Marked>();
    EXPECT_EQ(FieldNames(marked),
              (std::vector<std::string>{"fast", "exact", "channelled", "masked", "version", "_hidden", "_skipped"}));
    struct Expect {
        const char* name;
        bool isPublic, isStatic, serializeField, nonSerialized, fullPrecision, hasChannel;
        std::uint32_t channel;
    };
    const Expect expected[] = {
        {"fast", true, false, false, false, false, false, 0},
        {"exact", true, false, false, false, true, false, 0},
        {"channelled", true, false, false, false, false, true, 2},
        {"masked", true, false, false, false, false, false, 0},
        {"version", true, true, false, false, false, false, 0},
        {"_hidden", false, false, true, false, false, false, 0},
        {"_skipped", false, false, false, true, false, false, 0},
    };
    const auto fields = marked.Fields();
    ASSERT_EQ(fields.size(), std::size(expected));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& f = fields[i];
        const auto& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(f.IsPublic(), e.isPublic);
        EXPECT_EQ(f.IsStatic(), e.isStatic);
        EXPECT_EQ(f.IsSerializeField(), e.serializeField);
        EXPECT_EQ(f.IsNonSerialized(), e.nonSerialized);
        EXPECT_EQ(f.IsFullPrecision(), e.fullPrecision);
        EXPECT_EQ(f.HasChannel(), e.hasChannel);
        EXPECT_EQ(f.Channel(), e.channel);
        EXPECT_EQ(&f.DeclaringType(), &marked);
    }
    EXPECT_EQ(&fields[0].FieldType(), &TypeOf<float>());
    EXPECT_EQ(&fields[3].FieldType(), &TypeOf<std::vector<std::int32_t>>());

    // Type markers, including the implicit types and a marker record with a value.
    EXPECT_TRUE(marked.IsSerializable());
    EXPECT_TRUE(marked.IsRaw());
    EXPECT_TRUE(marked.HasRegisterImplicitTypes());
    EXPECT_EQ(marked.ImplicitTypes(), (std::vector<const Sys::TypeInfo*>{&TypeOf<Point>(), &TypeOf<EColor>()}));
    EXPECT_FALSE(TypeOf<Hero>().IsSerializable() || TypeOf<Hero>().IsRaw() || TypeOf<Hero>().HasRegisterImplicitTypes());
    ASSERT_NE(marked.GetAttribute<MaskAttribute>(), nullptr);
    EXPECT_EQ(marked.GetAttribute<MaskAttribute>()->Mask, 9u);
    EXPECT_NE(marked.FindAttribute(TypeOf<Sys::Attribute>()), nullptr); // found by a base of its type
    EXPECT_EQ(marked.Fields()[3].GetAttribute<MaskAttribute>()->Mask, 4u);
    EXPECT_EQ(marked.Fields()[2].GetAttribute<MaskAttribute>(), nullptr);
}

TEST(TypeFields, StorageKindsAndBoxedAccess)
{
    auto hero = Sys::MakeShared<Hero>();
    auto other = Sys::MakeShared<Unit>();
    const auto& unit = TypeOf<Unit>();
    void* self = TypeOf<Hero>().CastTo(hero.get(), unit); // fields of Unit live in the Unit subobject
    ASSERT_EQ(self, static_cast<Unit*>(hero.get()));

    const auto* hp = unit.FindField("hp");
    const auto* name = unit.FindField("name");
    const auto* child = unit.FindField("child");
    const auto* parent = unit.FindField("parent");
    const auto* tag = unit.FindField("tag");
    const auto* color = unit.FindField("color");
    ASSERT_TRUE(hp && name && child && parent && tag && color);
    EXPECT_EQ(hp->Storage(), Sys::FieldStorage::Value);
    EXPECT_EQ(child->Storage(), Sys::FieldStorage::Shared);
    EXPECT_EQ(parent->Storage(), Sys::FieldStorage::Weak);
    EXPECT_EQ(tag->Storage(), Sys::FieldStorage::Boxed);
    EXPECT_EQ(&child->FieldType(), &unit);
    EXPECT_EQ(&tag->FieldType(), &TypeOf<Sys::Object>());

    // The raw storage is the member itself.
    EXPECT_EQ(hp->Address(self), &hero->hp);
    *static_cast<std::int32_t*>(hp->Address(self)) = 41;
    EXPECT_EQ(hero->hp, 41);

    hp->SetValue(self, Box::From(std::int32_t{12}));
    name->SetValue(self, Box::From(std::string("ayla")));
    child->SetValue(self, Box::From(other));
    parent->SetValue(self, Box::From(other));
    tag->SetValue(self, Box::From(Point{1, 2}));
    color->SetValue(self, Box::From(EColor::Green));
    EXPECT_EQ(hero->hp, 12);
    EXPECT_EQ(hero->name, "ayla");
    EXPECT_EQ(hero->child, other);
    EXPECT_EQ(hero->parent.lock(), other);
    EXPECT_EQ(hero->tag.Get<Point>(), (Point{1, 2}));
    EXPECT_EQ(hero->color, EColor::Green);
    EXPECT_EQ(hp->GetValue(self).Get<std::int32_t>(), 12);
    EXPECT_EQ(child->GetValue(self).Type(), &unit);
    EXPECT_EQ(parent->GetValue(self).GetShared<Unit>(), other);

    // Peeking reads a reference in place: the instance as the root object type, a weak one locked
    // into the keeper; values and boxes give none.
    {
        std::shared_ptr<Sys::Object> keep;
        const auto peek = [&](const Sys::FieldInfo* field) { return field->Ops().peek(field->Address(self), keep); };
        EXPECT_EQ(peek(child), static_cast<Sys::Object*>(other.get()));
        EXPECT_EQ(keep, nullptr);
        EXPECT_EQ(peek(parent), static_cast<Sys::Object*>(other.get()));
        EXPECT_EQ(keep.get(), static_cast<Sys::Object*>(other.get()));
        EXPECT_EQ(peek(hp), nullptr);
        EXPECT_EQ(peek(tag), nullptr);
        // Sharing gives a strong reference's instance with its owner; nothing else shares.
        const auto share = [&](const Sys::FieldInfo* field) { return field->Ops().share(field->Address(self)); };
        const std::shared_ptr<Sys::Object> shared = share(child);
        EXPECT_EQ(shared.get(), static_cast<Sys::Object*>(other.get()));
        EXPECT_FALSE(shared.owner_before(other) || other.owner_before(shared));
        for (const Sys::FieldInfo* none : {parent, hp, tag})
            EXPECT_EQ(share(none), nullptr);
    }

    // A value of another type is refused; the null box stores the zero value.
    EXPECT_THROW(hp->SetValue(self, Box::From(std::int64_t{12})), Sys::InvalidCastException);
    EXPECT_THROW(child->SetValue(self, Box::From(Sys::MakeShared<Calc>())), Sys::InvalidCastException);
    child->SetValue(self, Box());
    name->SetValue(self, Box());
    EXPECT_EQ(hero->child, nullptr);
    EXPECT_EQ(hero->name, "");

    // A weak reference is zero only when it never pointed anywhere.
    other.reset();
    EXPECT_TRUE(parent->GetValue(self).IsNull());
    EXPECT_FALSE(parent->IsZero(self));
    std::shared_ptr<Sys::Object> keep;
    EXPECT_EQ(parent->Ops().peek(parent->Address(self), keep), nullptr);
    EXPECT_EQ(child->Ops().peek(child->Address(self), keep), nullptr);

    // Static fields ignore the instance.
    const auto* version = &TypeOf<Marked>().Fields()[4];
    EXPECT_EQ(version->GetValue(nullptr).Get<std::int32_t>(), 3);
}

namespace {

// What a reference storage holds after storing an object one way or the other.
struct StoreOutcome {
    const void* held = nullptr; // the instance as the declared class (null after a refusal)
    bool sharesOwner = false;   // with the object stored (with the former one after a refusal)
    std::string error;          // the cast's message, empty when it stored
    bool operator==(const StoreOutcome&) const = default;
};

// Stores through the box (`throughBox`), or as a reader does: the object's remembered cast to the
// declared class, then the storage's own store.
template <class M>
StoreOutcome StoreInto(const std::shared_ptr<Sys::Object>& object, bool throughBox)
{
    const Sys::StorageOps& ops = Sys::Detail::kStorageOps<M>;
    // Filled beforehand, so that a refused cast shows it left the storage alone.
    const auto before = Sys::MakeShared<Hero>();
    M storage = before;
    StoreOutcome outcome;
    try {
        if (throughBox) {
            ops.set(&storage, Box::OfObject(object));
        } else if (!object) {
            ops.store(&storage, nullptr, nullptr);
        } else {
            const Sys::ObjectCast& cast = Sys::ObjectCastOf(*object, ops.type());
            if (!cast.Found)
                Sys::ThrowInvalidCast(*cast.Type, ops.type());
            void* instance = reinterpret_cast<char*>(object.get()) + cast.Offset;
            ops.store(&storage, std::shared_ptr<Sys::Object>(object), instance);
        }
    } catch (const Sys::InvalidCastException& e) {
        outcome.error = e.what();
    }
    std::shared_ptr<typename M::element_type> held;
    if constexpr (requires { storage.lock(); })
        held = storage.lock();
    else
        held = storage;
    const auto& owner = outcome.error.empty() ? object : std::shared_ptr<Sys::Object>(before);
    outcome.sharesOwner = held ? !held.owner_before(owner) && !owner.owner_before(held) : !owner;
    // The former instance is a new one each time: the owner shows it stayed.
    outcome.held = outcome.error.empty() ? held.get() : nullptr;
    return outcome;
}

} // namespace

// Storing an object cast as remembered is setting the box of it: the same instance, at whatever
// offset the declared class lies, the same owner, the same refusal. One object is cast to several
// classes in turn, so a remembered cast taken for another class shows.
TEST(TypeFields, StoringACastObjectIsSettingItsBox)
{
    const std::shared_ptr<Unit> unit = Sys::MakeShared<Unit>();
    const std::shared_ptr<Hero> hero = Sys::MakeShared<Hero>();
    const std::shared_ptr<Sys::Object> calc = Sys::MakeShared<Calc>();
    struct Case {
        const char* name;
        StoreOutcome (*store)(const std::shared_ptr<Sys::Object>&, bool);
        std::shared_ptr<Sys::Object> object;
        const void* expected; // null for a refusal and for null
        bool assignable;
    };
    const Case cases[] = {
        {"exact class", &StoreInto<std::shared_ptr<Unit>>, unit, static_cast<Unit*>(unit.get()), true},
        {"subclass", &StoreInto<std::shared_ptr<Unit>>, hero, static_cast<Unit*>(hero.get()), true},
        {"interface", &StoreInto<std::shared_ptr<ITarget>>, hero, static_cast<ITarget*>(hero.get()), true},
        {"root base", &StoreInto<std::shared_ptr<Entity>>, hero, static_cast<Entity*>(hero.get()), true},
        {"unrelated class", &StoreInto<std::shared_ptr<Unit>>, calc, nullptr, false},
        {"interface, unrelated class", &StoreInto<std::shared_ptr<ITarget>>, calc, nullptr, false},
        {"null", &StoreInto<std::shared_ptr<Unit>>, nullptr, nullptr, true},
        {"weak, exact class", &StoreInto<std::weak_ptr<Unit>>, unit, static_cast<Unit*>(unit.get()), true},
        {"weak, interface", &StoreInto<std::weak_ptr<ITarget>>, unit, static_cast<ITarget*>(unit.get()), true},
        {"weak, subclass", &StoreInto<std::weak_ptr<Unit>>, hero, static_cast<Unit*>(hero.get()), true},
        {"weak, unrelated class", &StoreInto<std::weak_ptr<Hero>>, unit, nullptr, false},
        {"weak, null", &StoreInto<std::weak_ptr<Unit>>, nullptr, nullptr, true},
    };
    // The interface lies past the class's first base, so a cast that forgot the offset shows.
    ASSERT_NE(static_cast<const void*>(static_cast<ITarget*>(hero.get())), static_cast<const void*>(hero.get()));
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (round == 0 ? "" : ", remembered"));
            const StoreOutcome stored = c.store(c.object, false);
            EXPECT_EQ(stored, c.store(c.object, true));
            EXPECT_EQ(stored.held, c.expected);
            EXPECT_EQ(stored.error.empty(), c.assignable);
            EXPECT_TRUE(stored.sharesOwner);
        }
    }
    // Assignable is the types' own relation, asked of the declared class.
    EXPECT_TRUE(Sys::ObjectCastOf(*hero, TypeOf<ITarget>()).Assignable);
    EXPECT_FALSE(Sys::ObjectCastOf(*unit, TypeOf<Hero>()).Assignable);
    EXPECT_EQ(Sys::ObjectCastOf(*calc, TypeOf<Unit>()).Type, &TypeOf<Calc>());
    // Value and boxed storage have no object store.
    EXPECT_EQ(Sys::Detail::kStorageOps<std::int32_t>.store, nullptr);
    EXPECT_EQ(Sys::Detail::kStorageOps<Box>.store, nullptr);
}

// Peeking without an owner finds what peeking finds, for every storage form and every state of a
// weak reference (alive, expired, never set, aliased to no instance, held as an interface at an
// offset), and takes no owner of the target.
TEST(TypeFields, PeekingBorrowedFindsWhatPeekingFindsWithoutAnOwner)
{
    const std::shared_ptr<Hero> hero = Sys::MakeShared<Hero>();
    std::shared_ptr<Unit> gone = Sys::MakeShared<Unit>();
    const std::shared_ptr<Unit> strong = hero;
    const std::weak_ptr<Unit> alive = hero;
    const std::weak_ptr<ITarget> asInterface = std::shared_ptr<ITarget>(hero);
    const std::weak_ptr<Unit> expired = gone;
    gone.reset();
    const std::weak_ptr<Unit> never;
    const std::weak_ptr<Unit> aliasedToNone = std::shared_ptr<Unit>(hero, static_cast<Unit*>(nullptr));
    const std::int32_t value = 7;
    const Box boxed = Box::From(Point{1, 2});
    struct Case {
        const char* name;
        const Sys::StorageOps& ops;
        const void* storage;
        const Sys::Object* expected;
    };
    const Sys::Object* heroObject = hero.get();
    const Case cases[] = {
        {"strong", Sys::Detail::kStorageOps<std::shared_ptr<Unit>>, &strong, heroObject},
        {"weak, alive", Sys::Detail::kStorageOps<std::weak_ptr<Unit>>, &alive, heroObject},
        {"weak, interface", Sys::Detail::kStorageOps<std::weak_ptr<ITarget>>, &asInterface, heroObject},
        {"weak, expired", Sys::Detail::kStorageOps<std::weak_ptr<Unit>>, &expired, nullptr},
        {"weak, never set", Sys::Detail::kStorageOps<std::weak_ptr<Unit>>, &never, nullptr},
        {"weak, aliased to none", Sys::Detail::kStorageOps<std::weak_ptr<Unit>>, &aliasedToNone, nullptr},
        {"value", Sys::Detail::kStorageOps<std::int32_t>, &value, nullptr},
        {"boxed", Sys::Detail::kStorageOps<Box>, &boxed, nullptr},
    };
    // The interface lies past the class's first base, so a read that forgot the cast shows.
    ASSERT_NE(static_cast<const void*>(static_cast<ITarget*>(hero.get())), static_cast<const void*>(hero.get()));
    const long owners = hero.use_count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Sys::Object> keep;
        EXPECT_EQ(c.ops.peek(c.storage, keep), c.expected);
        keep.reset();
        EXPECT_EQ(c.ops.peekBorrowed(c.storage), c.expected);
        EXPECT_EQ(hero.use_count(), owners);
    }
}

TEST(TypeFields, LookupFindsOwnFieldsThenInheritedPublicOnes)
{
    const auto& hero = TypeOf<Hero>();
    EXPECT_EQ(FieldNames(hero), (std::vector<std::string>{"gold", "party"}));
    ASSERT_NE(hero.FindField("hp"), nullptr);
    EXPECT_EQ(&hero.FindField("hp")->DeclaringType(), &TypeOf<Unit>());
    EXPECT_EQ(&hero.FindField("id")->DeclaringType(), &TypeOf<Entity>());
    EXPECT_EQ(hero.FindField("created"), nullptr); // static
    EXPECT_EQ(hero.FindField("missing"), nullptr);
}
