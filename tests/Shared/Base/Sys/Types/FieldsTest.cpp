#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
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
