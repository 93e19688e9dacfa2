/*
 * Describes the types of the BinaryTest namespace to the type system and builds its two world
 * roots. Plain records are marked Serializable and list their fields bare, while world objects
 * mark each field to be stored with SerializeField; commands and events list their fields without
 * either mark. A derived type lists only its own fields and names its parent through Base. The
 * field strings are written by hand beside the member pointers, so renaming a member means
 * changing both. Many types differ in just one flag, position or parent, and that difference is
 * what must survive an edit.
 */
#include "Support/Tidewell/BinaryTestTypes.h"

#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace BinaryTest {

SYS_DEFINE_TYPE_OF(EColor, "BinaryTest.EColor")
{
    // The values come from the enumerators, so renumbering the enum needs no change here, but a
    // new enumerator needs its own Member call.
    t.Module("BinaryTest").Member("Red", EColor::Red).Member("Green", EColor::Green).Member("Blue", EColor::Blue);
}

SYS_DEFINE_TYPE_OF(ESmall, "BinaryTest.ESmall")
{
    t.Module("BinaryTest").Member("Zero", ESmall::Zero).Member("Big", ESmall::Big);
}

TestRoot::TestRoot(Tidewell::IWorld& world) : WorldRootObject(world)
{
    // The unit is made through the world, as every world object in this code is, and kept in a
    // field that the type description marks for storage.
    _unit = Tidewell::MakeObject<Unit>(world);
    // Accepts each MoveCommand and changes nothing, so a test can send one without side effects on
    // the root. The lambda captures nothing and does not depend on the root's lifetime.
    world.RegisterCommand<MoveCommand>([](std::uint32_t, std::uint32_t, const std::shared_ptr<MoveCommand>&) { return true; });
}

// HitEvent is described with TestEvent as its base, so it falls under this parent; a new event for
// this root should derive from TestEvent as well.
const Sys::TypeInfo* TestRoot::EventsParentType() const { return &Sys::TypeOf<TestEvent>(); }

// Makes a Hero, a Unit and a Bag in this order. The root's other described fields are not touched
// here and start with whatever their declarations give them.
FormsRoot::FormsRoot(Tidewell::IWorld& world) : WorldRootObject(world)
{
    _hero = Tidewell::MakeObject<Hero>(world);
    _other = Tidewell::MakeObject<Unit>(world);
    _bag = Tidewell::MakeObject<Bag>(world);
}

} // namespace BinaryTest

using namespace BinaryTest;

SYS_DEFINE_TYPE(BinaryTest::Point, "BinaryTest.Point")
{
    t.Module("BinaryTest").Serializable();
    t.Field("X", &Point::X);
    t.Field("Y", &Point::Y);
    // Described but opted out. In a Serializable record the fields carry no mark of their own, so
    // leaving one out has to be said explicitly.
    t.Field("Cache", &Point::Cache).NonSerialized();
}

// A record with no fields at all, yet still Serializable. TestRoot names it in its own
// description.
SYS_DEFINE_TYPE(BinaryTest::Nothing, "BinaryTest.Nothing")
{
    t.Module("BinaryTest").Serializable();
}

// Has a field but no Serializable mark, which is what sets it apart from records such as Point;
// adding the mark would remove that contrast.
SYS_DEFINE_TYPE(BinaryTest::Plain, "BinaryTest.Plain")
{
    t.Module("BinaryTest");
    t.Field("V", &Plain::V);
}

SYS_DEFINE_TYPE(BinaryTest::Note, "BinaryTest.Note")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Text", &Note::Text);
    t.Field("Level", &Note::Level);
}

// Lists one field of its own and takes Text and Level from Note, three in all. Serializable is
// repeated here, as on the other derived records in this code.
SYS_DEFINE_TYPE(BinaryTest::LongNote, "BinaryTest.LongNote")
{
    t.Module("BinaryTest").Base<Note>().Serializable();
    t.Field("Pages", &LongNote::Pages);
}

SYS_DEFINE_TYPE(BinaryTest::Chain, "BinaryTest.Chain")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Next", &Chain::Next);
}

SYS_DEFINE_TYPE(BinaryTest::Branch, "BinaryTest.Branch")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Twigs", &Branch::Twigs);
}

// Derives from Resource rather than from WorldObject and adds no described fields.
SYS_DEFINE_TYPE(BinaryTest::Card, "BinaryTest.Card")
{
    t.Module("BinaryTest").Base<Platform::Logic::Resources::Resource>();
}

// Thirteen fields are described and twelve of them carry SerializeField. Each carries NonPublic.
SYS_DEFINE_TYPE(BinaryTest::Unit, "BinaryTest.Unit")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_hp", &Unit::_hp).NonPublic().SerializeField();
    t.Field("_speed", &Unit::_speed).NonPublic().SerializeField();
    // The only field described here with a Channel, and the only one in this type with
    // FullPrecision; the other fields keep the defaults for both.
    t.Field("_exact", &Unit::_exact).NonPublic().SerializeField().FullPrecision().Channel(2);
    t.Field("_name", &Unit::_name).NonPublic().SerializeField();
    t.Field("_color", &Unit::_color).NonPublic().SerializeField();
    t.Field("_marks", &Unit::_marks).NonPublic().SerializeField();
    t.Field("_target", &Unit::_target).NonPublic().SerializeField();
    t.Field("_gold", &Unit::_gold).NonPublic().SerializeField();
    t.Field("_spot", &Unit::_spot).NonPublic().SerializeField();
    t.Field("_note", &Unit::_note).NonPublic().SerializeField();
    t.Field("_card", &Unit::_card).NonPublic().SerializeField();
    t.Field("_tags", &Unit::_tags).NonPublic().SerializeField();
    // Has no SerializeField, and that is the point of the field: a world object's field is opted
    // in one by one, so being described is not enough.
    t.Field("_notSerialized", &Unit::_notSerialized).NonPublic();
}

// Inherits Unit's twelve marked fields and adds two, which makes fourteen. A field added to Unit
// therefore changes Hero as well.
SYS_DEFINE_TYPE(BinaryTest::Hero, "BinaryTest.Hero")
{
    t.Module("BinaryTest").Base<Unit>();
    t.Field("_level", &Hero::_level).NonPublic().SerializeField();
    t.Field("_leader", &Hero::_leader).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(BinaryTest::Bag, "BinaryTest.Bag")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_colors", &Bag::_colors).NonPublic().SerializeField();
    t.Field("_weights", &Bag::_weights).NonPublic().SerializeField();
    t.Field("_labels", &Bag::_labels).NonPublic().SerializeField();
    t.Field("_anything", &Bag::_anything).NonPublic().SerializeField();
    t.Field("_units", &Bag::_units).NonPublic().SerializeField();
    t.Field("_points", &Bag::_points).NonPublic().SerializeField();
    t.Field("_nested", &Bag::_nested).NonPublic().SerializeField();
    t.Field("_flags", &Bag::_flags).NonPublic().SerializeField();
    t.Field("_times", &Bag::_times).NonPublic().SerializeField();
    t.Field("_unitArray", &Bag::_unitArray).NonPublic().SerializeField();
    t.Field("_golds", &Bag::_golds).NonPublic().SerializeField();
    t.Field("_rows", &Bag::_rows).NonPublic().SerializeField();
    t.Field("_ids", &Bag::_ids).NonPublic().SerializeField();
    t.Field("_names", &Bag::_names).NonPublic().SerializeField();
    t.Field("_scores", &Bag::_scores).NonPublic().SerializeField();
    // FullPrecision sets this field apart from the fifteen before it, which are registered without
    // it.
    t.Field("_path", &Bag::_path).NonPublic().SerializeField().FullPrecision();
}

SYS_DEFINE_TYPE(BinaryTest::Odd, "BinaryTest.Odd")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_signed", &Odd::_signed).NonPublic().SerializeField();
    t.Field("_fine", &Odd::_fine).NonPublic().SerializeField();
    t.Field("_letter", &Odd::_letter).NonPublic().SerializeField();
    t.Field("_colorSet", &Odd::_colorSet).NonPublic().SerializeField();
}

// Nothing in these calls differs from how Bag or Odd registers its fields. Whatever makes this
// type special lies in the declared types of the fields, so changing those changes what the type
// is good for.
SYS_DEFINE_TYPE(BinaryTest::Refused, "BinaryTest.Refused")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_colorSet", &Refused::_colorSet).NonPublic().SerializeField();
    t.Field("_plains", &Refused::_plains).NonPublic().SerializeField();
}

// Described without a base or fields; Thing, ThingUnit and LaterUnit name it through Implements.
SYS_DEFINE_TYPE(BinaryTest::IThing, "BinaryTest.IThing")
{
    t.Module("BinaryTest");
}

SYS_DEFINE_TYPE(BinaryTest::Unreadable, "BinaryTest.Unreadable")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_sets", &Unreadable::_sets).NonPublic().SerializeField();
    t.Field("_signed", &Unreadable::_signed).NonPublic().SerializeField();
    t.Field("_maps", &Unreadable::_maps).NonPublic().SerializeField();
    t.Field("_maybes", &Unreadable::_maybes).NonPublic().SerializeField();
    t.Field("_fine", &Unreadable::_fine).NonPublic().SerializeField();
}

// Implements the interface without being a world object, in contrast to ThingUnit.
SYS_DEFINE_TYPE(BinaryTest::Thing, "BinaryTest.Thing")
{
    t.Module("BinaryTest").Implements<IThing>();
}

SYS_DEFINE_TYPE(BinaryTest::ThingUnit, "BinaryTest.ThingUnit")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>().Implements<IThing>();
}

// States the same facts as ThingUnit, but with Implements ahead of Base. Keep the calls in this
// order: sorting them would leave two types that test the same thing.
SYS_DEFINE_TYPE(BinaryTest::LaterUnit, "BinaryTest.LaterUnit")
{
    t.Module("BinaryTest").Implements<IThing>().Base<Tidewell::WorldObject>();
}

SYS_DEFINE_TYPE(BinaryTest::Holder, "BinaryTest.Holder")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_thing", &Holder::_thing).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(BinaryTest::Keeper, "BinaryTest.Keeper")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_seen", &Keeper::_seen).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(BinaryTest::Reader, "BinaryTest.Reader")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_lastRead", &Reader::_lastRead).NonPublic().SerializeField();
    t.Field("_pages", &Reader::_pages).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(BinaryTest::Counters, "BinaryTest.Counters")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_a", &Counters::_a).NonPublic().SerializeField();
    t.Field("_b", &Counters::_b).NonPublic().SerializeField();
    t.Field("_c", &Counters::_c).NonPublic().SerializeField();
    t.Field("_d", &Counters::_d).NonPublic().SerializeField();
    t.Field("_e", &Counters::_e).NonPublic().SerializeField();
    t.Field("_f", &Counters::_f).NonPublic().SerializeField();
    t.Field("_g", &Counters::_g).NonPublic().SerializeField();
    t.Field("_h", &Counters::_h).NonPublic().SerializeField();
    t.Field("_i", &Counters::_i).NonPublic().SerializeField();
    t.Field("_half", &Counters::_half).NonPublic().SerializeField();
    // These two carry FullPrecision and _half, just before them, does not, so the type holds both
    // kinds of field side by side.
    t.Field("_full", &Counters::_full).NonPublic().SerializeField().FullPrecision();
    t.Field("_fuller", &Counters::_fuller).NonPublic().SerializeField().FullPrecision();
    t.Field("_j", &Counters::_j).NonPublic().SerializeField();
    t.Field("_k", &Counters::_k).NonPublic().SerializeField();
    t.Field("_l", &Counters::_l).NonPublic().SerializeField();
    t.Field("_m", &Counters::_m).NonPublic().SerializeField();
}

// The sixteen fields form runs of six, two, two and three, with a single field between
// neighbouring runs: 6+1+2+1+2+1+3. Inserting, removing or moving a field changes the length of a
// run.
SYS_DEFINE_TYPE(BinaryTest::SpacedNumbers, "BinaryTest.SpacedNumbers")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_a0", &SpacedNumbers::_a0).NonPublic().SerializeField();
    t.Field("_a1", &SpacedNumbers::_a1).NonPublic().SerializeField();
    t.Field("_a2", &SpacedNumbers::_a2).NonPublic().SerializeField();
    t.Field("_a3", &SpacedNumbers::_a3).NonPublic().SerializeField();
    t.Field("_a4", &SpacedNumbers::_a4).NonPublic().SerializeField();
    t.Field("_a5", &SpacedNumbers::_a5).NonPublic().SerializeField();
    t.Field("_t1", &SpacedNumbers::_t1).NonPublic().SerializeField();
    t.Field("_w0", &SpacedNumbers::_w0).NonPublic().SerializeField();
    t.Field("_w1", &SpacedNumbers::_w1).NonPublic().SerializeField();
    t.Field("_t2", &SpacedNumbers::_t2).NonPublic().SerializeField();
    t.Field("_b0", &SpacedNumbers::_b0).NonPublic().SerializeField();
    t.Field("_b1", &SpacedNumbers::_b1).NonPublic().SerializeField();
    t.Field("_t3", &SpacedNumbers::_t3).NonPublic().SerializeField();
    t.Field("_s0", &SpacedNumbers::_s0).NonPublic().SerializeField();
    t.Field("_s1", &SpacedNumbers::_s1).NonPublic().SerializeField();
    t.Field("_s2", &SpacedNumbers::_s2).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(BinaryTest::Links, "BinaryTest.Links")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_before", &Links::_before).NonPublic().SerializeField();
    t.Field("_first", &Links::_first).NonPublic().SerializeField();
    t.Field("_count", &Links::_count).NonPublic().SerializeField();
    t.Field("_card", &Links::_card).NonPublic().SerializeField();
    t.Field("_second", &Links::_second).NonPublic().SerializeField();
    t.Field("_flag", &Links::_flag).NonPublic().SerializeField();
    t.Field("_after", &Links::_after).NonPublic().SerializeField();
}

// Sits between WorldCommand and MoveCommand, so that a command's described fields are spread over
// more than one level.
SYS_DEFINE_TYPE(BinaryTest::BaseCommand, "BinaryTest.BaseCommand")
{
    t.Module("BinaryTest").Base<Tidewell::WorldCommand>();
    t.Field("Player", &BaseCommand::Player);
}

// Four fields of its own and Player from BaseCommand make five. TestRoot registers the handler for
// this type.
SYS_DEFINE_TYPE(BinaryTest::MoveCommand, "BinaryTest.MoveCommand")
{
    t.Module("BinaryTest").Base<BaseCommand>();
    t.Field("To", &MoveCommand::To);
    t.Field("Payload", &MoveCommand::Payload);
    t.Field("Id", &MoveCommand::Id);
    t.Field("Share", &MoveCommand::Share);
}

// Derives straight from WorldCommand, so it has no Player field. Neither root here registers a
// handler for it.
SYS_DEFINE_TYPE(BinaryTest::MarkCommand, "BinaryTest.MarkCommand")
{
    t.Module("BinaryTest").Base<Tidewell::WorldCommand>();
    t.Field("Marks", &MarkCommand::Marks);
    t.Field("Colors", &MarkCommand::Colors);
}

// Only the module is given: no base, no fields and no Serializable mark.
SYS_DEFINE_TYPE(BinaryTest::Outer, "BinaryTest.Outer")
{
    t.Module("BinaryTest");
}

// The parent type that TestRoot reports for its events. Unlike the village's event base it is not
// marked Abstract.
SYS_DEFINE_TYPE(BinaryTest::TestEvent, "BinaryTest.TestEvent")
{
    t.Module("BinaryTest").Base<Tidewell::WorldEvent>();
}

SYS_DEFINE_TYPE(BinaryTest::HitEvent, "BinaryTest.HitEvent")
{
    t.Module("BinaryTest").Base<TestEvent>();
    t.Field("Damage", &HitEvent::Damage);
}

SYS_DEFINE_TYPE(BinaryTest::TestRoot, "BinaryTest.TestRoot")
{
    // The root's one described field holds a Unit, so Nothing is named here by hand rather than
    // left to be reached through that field.
    t.Module("BinaryTest").Base<Tidewell::WorldRootObject>().RegisterImplicitTypes<Nothing>();
    t.Field("_unit", &TestRoot::_unit).NonPublic().SerializeField();
}

// Describes seven fields, of which the constructor fills the first three.
SYS_DEFINE_TYPE(BinaryTest::FormsRoot, "BinaryTest.FormsRoot")
{
    t.Module("BinaryTest").Base<Tidewell::WorldRootObject>();
    t.Field("_hero", &FormsRoot::_hero).NonPublic().SerializeField();
    t.Field("_other", &FormsRoot::_other).NonPublic().SerializeField();
    t.Field("_bag", &FormsRoot::_bag).NonPublic().SerializeField();
    t.Field("_deep", &FormsRoot::_deep).NonPublic().SerializeField();
    t.Field("_colorRows", &FormsRoot::_colorRows).NonPublic().SerializeField();
    t.Field("_curves", &FormsRoot::_curves).NonPublic().SerializeField();
    t.Field("_boxed", &FormsRoot::_boxed).NonPublic().SerializeField();
}

// Sixteen of the numbered fields f<n>0 ... f<n>f of a wide record.
#define BINARY_TEST_R(C, n) t.Field("f" #n, &C::f##n);
// Pastes a hex digit onto each of the sixteen last digits, then hands the pair on.
// BINARY_TEST_R16(Wide, a) registers fa0 to faf, and the first of these becomes t.Field("fa0",
// &Wide::fa0). The pair is used only as text and as part of a name, so 0e or 0f is never read as a
// number. The semicolons are inside the inner macro, so the uses need none.
#define BINARY_TEST_R16(C, n)                                                                                \
    BINARY_TEST_R(C, n##0) BINARY_TEST_R(C, n##1) BINARY_TEST_R(C, n##2) BINARY_TEST_R(C, n##3)              \
    BINARY_TEST_R(C, n##4) BINARY_TEST_R(C, n##5) BINARY_TEST_R(C, n##6) BINARY_TEST_R(C, n##7)              \
    BINARY_TEST_R(C, n##8) BINARY_TEST_R(C, n##9) BINARY_TEST_R(C, n##a) BINARY_TEST_R(C, n##b)              \
    BINARY_TEST_R(C, n##c) BINARY_TEST_R(C, n##d) BINARY_TEST_R(C, n##e) BINARY_TEST_R(C, n##f)

// Sixteen groups of sixteen give 256 fields, f00 to fff, in ascending order.
SYS_DEFINE_TYPE(BinaryTest::Wide, "BinaryTest.Wide")
{
    t.Module("BinaryTest").Serializable();
    BINARY_TEST_R16(Wide, 0) BINARY_TEST_R16(Wide, 1) BINARY_TEST_R16(Wide, 2) BINARY_TEST_R16(Wide, 3)
    BINARY_TEST_R16(Wide, 4) BINARY_TEST_R16(Wide, 5) BINARY_TEST_R16(Wide, 6) BINARY_TEST_R16(Wide, 7)
    BINARY_TEST_R16(Wide, 8) BINARY_TEST_R16(Wide, 9) BINARY_TEST_R16(Wide, a) BINARY_TEST_R16(Wide, b)
    BINARY_TEST_R16(Wide, c) BINARY_TEST_R16(Wide, d) BINARY_TEST_R16(Wide, e) BINARY_TEST_R16(Wide, f)
}

SYS_DEFINE_TYPE(BinaryTest::Twin1, "BinaryTest.Twin1")
{
    t.Module("BinaryTest").Serializable();
    t.Field("A", &Twin1::A);
}

// Has the same shape as Twin1, one field in a Serializable record, but under another type name and
// another field name. Merging the two would lose the pair.
SYS_DEFINE_TYPE(BinaryTest::Twin2, "BinaryTest.Twin2")
{
    t.Module("BinaryTest").Serializable();
    t.Field("B", &Twin2::B);
}

SYS_DEFINE_TYPE(BinaryTest::PickBase, "BinaryTest.PickBase")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Item", &PickBase::Item);
    t.Field("Upgrade", &PickBase::Upgrade);
    t.Field("Weight", &PickBase::Weight);
}

// Adds no fields, so everything it describes comes from PickBase: Item, Upgrade and Weight.
SYS_DEFINE_TYPE(BinaryTest::Pick, "BinaryTest.Pick")
{
    t.Module("BinaryTest").Base<PickBase>().Serializable();
}

SYS_DEFINE_TYPE(BinaryTest::Stamp, "BinaryTest.Stamp")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Item", &Stamp::Item);
    t.Field("Owner", &Stamp::Owner);
    t.Field("Holder", &Stamp::Holder);
    t.Field("Count", &Stamp::Count);
    t.Field("Level", &Stamp::Level);
}

// The first of the ticket records. Those without a ticket base start with Item and differ in the
// fields that follow it or in how these are declared.
SYS_DEFINE_TYPE(BinaryTest::Ticket4, "BinaryTest.Ticket4")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Item", &Ticket4::Item);
    t.Field("A", &Ticket4::A);
}

SYS_DEFINE_TYPE(BinaryTest::Ticket8, "BinaryTest.Ticket8")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Item", &Ticket8::Item);
    t.Field("A", &Ticket8::A);
    t.Field("B", &Ticket8::B);
}

// Extends Ticket8 by one field, so the base's three come to four here; Ticket12Plus does the same
// to Ticket12 and gets five.
SYS_DEFINE_TYPE(BinaryTest::Ticket8Plus, "BinaryTest.Ticket8Plus")
{
    t.Module("BinaryTest").Base<Ticket8>().Serializable();
    t.Field("D", &Ticket8Plus::D);
}

// Registers the same field names in the same order as Ticket8, so these calls alone do not tell
// the two apart; the declarations do. Ticket16 repeats the same list too.
SYS_DEFINE_TYPE(BinaryTest::ShiftedTicket8, "BinaryTest.ShiftedTicket8")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Item", &ShiftedTicket8::Item);
    t.Field("A", &ShiftedTicket8::A);
    t.Field("B", &ShiftedTicket8::B);
}

SYS_DEFINE_TYPE(BinaryTest::Ticket12, "BinaryTest.Ticket12")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Item", &Ticket12::Item);
    t.Field("A", &Ticket12::A);
    t.Field("B", &Ticket12::B);
    t.Field("C", &Ticket12::C);
}

SYS_DEFINE_TYPE(BinaryTest::Ticket12Plus, "BinaryTest.Ticket12Plus")
{
    t.Module("BinaryTest").Base<Ticket12>().Serializable();
    t.Field("D", &Ticket12Plus::D);
}

SYS_DEFINE_TYPE(BinaryTest::Ticket16, "BinaryTest.Ticket16")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Item", &Ticket16::Item);
    t.Field("A", &Ticket16::A);
    t.Field("B", &Ticket16::B);
}

SYS_DEFINE_TYPE(BinaryTest::Wallet, "BinaryTest.Wallet")
{
    t.Module("BinaryTest").Serializable();
    t.Field("First", &Wallet::First);
    t.Field("Second", &Wallet::Second);
}

// Ten fields with word names alternate with nine single-letter ones, nineteen in all, starting
// with Lit and ending with Weight. A new field has to keep that alternation, or two neighbours
// would no longer be separated.
SYS_DEFINE_TYPE(BinaryTest::Gauge, "BinaryTest.Gauge")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Lit", &Gauge::Lit);
    t.Field("A", &Gauge::A);
    t.Field("Tier", &Gauge::Tier);
    t.Field("B", &Gauge::B);
    t.Field("Pitch", &Gauge::Pitch);
    t.Field("C", &Gauge::C);
    t.Field("Notch", &Gauge::Notch);
    t.Field("D", &Gauge::D);
    t.Field("Span", &Gauge::Span);
    t.Field("E", &Gauge::E);
    t.Field("Mask", &Gauge::Mask);
    t.Field("F", &Gauge::F);
    // The one FullPrecision field of the record; Mass and Weight are registered without it.
    t.Field("Ratio", &Gauge::Ratio).FullPrecision();
    t.Field("G", &Gauge::G);
    t.Field("Mass", &Gauge::Mass);
    t.Field("H", &Gauge::H);
    t.Field("Seal", &Gauge::Seal);
    t.Field("I", &Gauge::I);
    t.Field("Weight", &Gauge::Weight);
}

SYS_DEFINE_TYPE(BinaryTest::Tally, "BinaryTest.Tally")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Total", &Tally::Total);
    t.Field("Cards", &Tally::Cards);
    t.Field("Units", &Tally::Units);
    t.Field("Uses", &Tally::Uses);
    t.Field("Scores", &Tally::Scores);
}

SYS_DEFINE_TYPE(BinaryTest::Spent, "BinaryTest.Spent")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Times", &Spent::Times);
    t.Field("ByColor", &Spent::ByColor);
}

// A world object, so its two fields need SerializeField, while Tally and Spent are records and
// rely on their Serializable mark.
SYS_DEFINE_TYPE(BinaryTest::Ledger, "BinaryTest.Ledger")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_tally", &Ledger::_tally).NonPublic().SerializeField();
    t.Field("_spent", &Ledger::_spent).NonPublic().SerializeField();
}

// Counting from 0, Low is field 0, f00 to f3f are fields 1 to 64, High is 65 and HighColors 66.
// The filler between Low and High is what pushes the last two past the first 64 positions, so
// dropping a group would bring them back below that.
SYS_DEFINE_TYPE(BinaryTest::Shelf, "BinaryTest.Shelf")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Low", &Shelf::Low);
    BINARY_TEST_R16(Shelf, 0) BINARY_TEST_R16(Shelf, 1) BINARY_TEST_R16(Shelf, 2) BINARY_TEST_R16(Shelf, 3)
    t.Field("High", &Shelf::High);
    t.Field("HighColors", &Shelf::HighColors);
}

SYS_DEFINE_TYPE(BinaryTest::Cupboard, "BinaryTest.Cupboard")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_shelf", &Cupboard::_shelf).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(BinaryTest::Figures, "BinaryTest.Figures")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_byName", &Figures::_byName).NonPublic().SerializeField();
    t.Field("_byCard", &Figures::_byCard).NonPublic().SerializeField();
    t.Field("_vars", &Figures::_vars).NonPublic().SerializeField();
}
