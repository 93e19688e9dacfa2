/*
 * Fills in the metadata tables of the fixture types: a block gets a builder t and puts a C++ type
 * under a registered name, with its module, base and members. Registered names are plain strings,
 * so renaming a C++ member leaves them unchanged. Tables point at other types by C++ type, through
 * Base, Implements and DeclaringType. The last tables, in the module TypesTest.Broken, disagree
 * with their C++ types or with one another. Three Calc method bodies and two static fields come
 * first.
 */
#include "TestTypes.h"

#include <string>

#include "Shared/Base/Sys/Types/TypeBuilder.h"

using namespace TypesTest;

// The header only declares these two statics. The tables of Unit and Marked take their addresses,
// so each needs its one definition here to link.
std::int32_t Unit::created = 0;
std::int32_t Marked::version = 3;

// Joins the index, a colon and one word per box with no separator between the words: index 7 with
// two null boxes gives "7:nullnull", and with no boxes "7:".
std::string Calc::Lookup(std::int32_t index, std::span<const Sys::Box> rest) const
{
    std::string text = std::to_string(index) + ":";
    for (const auto& b : rest)
        text += b.IsNull() ? std::string("null") : b.Type()->Name();
    return text;
}

// Reads the caller's numbers through a span without copying them; {1, 2, 3} gives 6 and an empty
// span gives 0.
std::int32_t Calc::Sum(std::span<const std::int32_t> values) const
{
    std::int32_t total = 0;
    for (auto v : values)
        total += v;
    return total;
}

// The search starts from 0, so an empty list gives 0, and so does a list where no hp is above 0.
// With hp 40, 100 and 70 the result is 100. Every pointer in the list must be set, as each one is
// dereferenced.
std::int32_t Calc::Strongest(const std::vector<std::shared_ptr<Unit>>& units) const
{
    std::int32_t best = 0;
    for (const auto& u : units)
        best = std::max(best, u->hp);
    return best;
}

// ---- names ----

SYS_DEFINE_TYPE(TypesTest::Outer, "Ns.Outer")
{
    t.Module("TypesTest");
}

// In a nested name the part before the last "+" is the registered name of the declaring type, here
// "Ns.Outer". Change the two together.
SYS_DEFINE_TYPE(TypesTest::Outer::Inner, "Ns.Outer+Inner")
{
    t.DeclaringType<Outer>();
}

SYS_DEFINE_TYPE(TypesTest::Outer::Inner::Deep, "Ns.Outer+Inner+Deep")
{
    t.DeclaringType<Outer::Inner>();
}

namespace TypesTest {

// This block stands inside the namespace because the enumeration is registered through a friend of
// Outer, which belongs to the enclosing namespace and not to the class.
SYS_DEFINE_TYPE_OF(Outer::E, "Ns.Outer+E")
{
    t.DeclaringType<Outer>().Member("X", Outer::E::X);
}

// ---- enumerations ----

SYS_DEFINE_TYPE_OF(EColor, "TypesTest.EColor")
{
    t.Module("TypesTest");
    t.Member("None", EColor::None).Member("Red", EColor::Red).Member("Green", EColor::Green);
}

SYS_DEFINE_TYPE_OF(EFlags, "Ns.F")
{
    t.Module("TypesTest").Flags();
    t.Member("None", EFlags::None).Member("A", EFlags::A).Member("B", EFlags::B).Member("C", EFlags::C);
    // AC equals A | C (1 | 4 = 5), so the value 5 has a member of its own besides being a
    // combination.
    t.Member("AC", EFlags::AC).Member("Big", EFlags::Big);
}

SYS_DEFINE_TYPE_OF(EPlain, "Ns.Plain")
{
    t.Module("TypesTest");
    t.Member("Zero", EPlain::Zero).Member("One", EPlain::One).Member("Minus", EPlain::Minus);
}

// A flags enumeration with no member for 0, so neither 0 nor the combination A | B = 3 has a name
// of its own.
SYS_DEFINE_TYPE_OF(ENoZero, "Ns.NoZero")
{
    t.Module("TypesTest").Flags();
    t.Member("A", ENoZero::A).Member("B", ENoZero::B);
}

} // namespace TypesTest

// ---- values ----

SYS_DEFINE_TYPE(TypesTest::Point, "TypesTest.Point")
{
    t.Module("TypesTest").Serializable().Implements<ITarget>();
    t.Field("x", &Point::x);
    t.Field("y", &Point::y);
}

// Fields are listed in the order the struct declares them, the order that BrokenOrder departs
// from.
SYS_DEFINE_TYPE(TypesTest::Record, "TypesTest.Record")
{
    t.Module("TypesTest").Serializable();
    t.Field("label", &Record::label);
    t.Field("points", &Record::points);
    t.Field("limit", &Record::limit);
    t.Field("color", &Record::color);
    t.Field("tags", &Record::tags);
    t.Field("grid", &Record::grid);
    t.Field("scores", &Record::scores);
    t.Field("seen", &Record::seen);
}

// ---- classes ----

SYS_DEFINE_TYPE(TypesTest::ITarget, "TypesTest.ITarget")
{
    t.Module("TypesTest");
}

SYS_DEFINE_TYPE(TypesTest::Entity, "TypesTest.Entity")
{
    t.Module("TypesTest");
    t.Field("id", &Entity::id);
    t.Method("Describe", &Entity::Describe);
}

SYS_DEFINE_TYPE(TypesTest::Unit, "TypesTest.Unit")
{
    t.Module("TypesTest").Base<Entity>().Implements<ITarget>();
    // Names the parameter types of the constructor taking a name and an hp.
    t.Constructor<std::string, std::int32_t>();
    t.Field("hp", &Unit::hp);
    t.Field("speed", &Unit::speed);
    t.Field("name", &Unit::name);
    t.Field("levels", &Unit::levels);
    t.Field("child", &Unit::child);
    t.Field("parent", &Unit::parent);
    t.Field("tag", &Unit::tag);
    t.Field("color", &Unit::color);
    t.StaticField("created", &Unit::created);
}

// Lists only what Hero adds; hp, name and the rest are in the table of its base, Unit.
SYS_DEFINE_TYPE(TypesTest::Hero, "TypesTest.Hero")
{
    t.Module("TypesTest").Base<Unit>();
    t.Field("gold", &Hero::gold);
    t.Field("party", &Hero::party);
}

SYS_DEFINE_TYPE(TypesTest::Tracked, "TypesTest.Tracked")
{
    t.Module("TypesTest");
}

// ---- markers ----

SYS_DEFINE_TYPE(TypesTest::MaskAttribute, "TypesTest.MaskAttribute")
{
    t.Module("TypesTest").Base<Sys::Attribute>();
    t.Field("Mask", &MaskAttribute::Mask);
}

SYS_DEFINE_TYPE(TypesTest::Marked, "TypesTest.Marked")
{
    t.Module("TypesTest").Serializable().Raw().RegisterImplicitTypes<Point, EColor>();
    // Called on t, this marks the type itself, while the call further down on a Field result marks
    // that field. The masks differ, 9 and 4, so a test can tell which of the two it has read.
    t.WithAttribute(std::make_shared<MaskAttribute>(9u));
    t.Field("fast", &Marked::fast);
    t.Field("exact", &Marked::exact).FullPrecision();
    t.Field("channelled", &Marked::channelled).Channel(2);
    t.Field("masked", &Marked::masked).WithAttribute(std::make_shared<MaskAttribute>(4u));
    t.StaticField("version", &Marked::version);
    // Both underscore fields are private in C++, so taking their addresses relies on the member
    // access this table body has.
    t.Field("_hidden", &Marked::_hidden).NonPublic().SerializeField();
    t.Field("_skipped", &Marked::_skipped).NonPublic().NonSerialized();
}

// ---- methods ----

SYS_DEFINE_TYPE(TypesTest::Calc, "TypesTest.Calc")
{
    t.Module("TypesTest");
    // The method has two overloads, so its bare address would be ambiguous; Overload picks one by
    // signature. Both go under the same name and differ only in their parameter types.
    t.Method("IntegerDivision", Sys::Overload<std::int32_t(std::int32_t, std::int32_t) const>(&Calc::IntegerDivision));
    t.Method("IntegerDivision", Sys::Overload<float(float, float) const>(&Calc::IntegerDivision));
    t.Method("Lookup", &Calc::Lookup);
    t.Method("Sum", &Calc::Sum);
    t.Method("Strongest", &Calc::Strongest);
    t.Method("HpOf", &Calc::HpOf);
    // NonPublic is a statement of the table alone: Reset is a public member in C++.
    t.Method("Reset", &Calc::Reset).NonPublic();
    // The plus turns the lambda into a plain function pointer whose first parameter stands for the
    // object. With the initial scale of 3, Negate of 4 gives -12.
    t.Method("Negate", +[](Calc& self, std::int32_t v) { return -v * self.scale; });
    t.StaticMethod("Twice", &Calc::Twice);
    t.Property("Scale", &Calc::GetScale).Setter(&Calc::SetScale);
    // Computed on each call and given no Setter, unlike Scale; a scale of 3 reads as 6.
    t.Property("Doubled", +[](const Calc& self) { return self.scale * 2; });
    t.StaticProperty("Name", +[]() { return std::string("calc"); });
}

// ---- a module's classes ----

SYS_DEFINE_TYPE(TypesTest::EventBase, "TypesTest.EventBase")
{
    t.Module("TypesTest");
}
SYS_DEFINE_TYPE(TypesTest::HitEvent, "TypesTest.HitEvent")
{
    t.Module("TypesTest").Base<EventBase>();
    t.Field("damage", &HitEvent::damage);
}
SYS_DEFINE_TYPE(TypesTest::HealEvent, "TypesTest.HealEvent")
{
    t.Module("TypesTest").Base<EventBase>();
}
SYS_DEFINE_TYPE(TypesTest::CriticalHitEvent, "TypesTest.CriticalHitEvent")
{
    // Its base is HitEvent, so EventBase is reached in two steps and damage comes from HitEvent's
    // table.
    t.Module("TypesTest").Base<HitEvent>();
}
SYS_DEFINE_TYPE(TypesTest::AbstractEvent, "TypesTest.AbstractEvent")
{
    t.Module("TypesTest").Base<EventBase>();
}
SYS_DEFINE_TYPE(TypesTest::ForeignEvent, "Other.ForeignEvent")
{
    // The module differs from that of its base, so the link between the two crosses modules.
    t.Module("TypesTest.Other").Base<EventBase>();
}

// ---- broken tables ----

SYS_DEFINE_TYPE(TypesTest::BrokenBlank, "TypesTest.Broken.BrokenBlank")
{
    t.Module("TypesTest.Broken");
    t.Field("hp", &BrokenBlank::hp);
}

SYS_DEFINE_TYPE(TypesTest::BrokenOrder, "TypesTest.Broken.BrokenOrder")
{
    t.Module("TypesTest.Broken");
    // second lies after first in the struct, so the offsets in this table go down.
    t.Field("second", &BrokenOrder::second);
    t.Field("first", &BrokenOrder::first);
}

SYS_DEFINE_TYPE(TypesTest::BrokenBase, "TypesTest.Broken.BrokenBase")
{
    // There is no Base<Unit>() call, although the C++ class derives from Unit.
    t.Module("TypesTest.Broken");
}

SYS_DEFINE_TYPE(TypesTest::BrokenNested, "TypesTest.Broken.Wrong+BrokenNested")
{
    // The name puts the type inside "Wrong", while the declaring type is registered as "Ns.Outer".
    t.Module("TypesTest.Broken").DeclaringType<Outer>();
}

SYS_DEFINE_TYPE(TypesTest::DuplicateA, "TypesTest.Broken.Duplicate")
{
    t.Module("TypesTest.Broken");
}

// DuplicateA has the same registered name and module; only the C++ type differs.
SYS_DEFINE_TYPE(TypesTest::DuplicateB, "TypesTest.Broken.Duplicate")
{
    t.Module("TypesTest.Broken");
}
