/*
 * Registers the types of the JSON tests with the reflection system and builds the small object
 * graph they work on. Each SYS_DEFINE_TYPE body fills a type builder with a module, a base,
 * markers and a table of fields, where a field is a registered name paired with a member pointer.
 * The tables differ on purpose of contrast: value records list plain public fields, world objects
 * mark theirs one by one, and a few types have no fields of their own. TestRoot's constructor
 * creates the linked units, and its Initialize counts calls on each unit.
 */
#include "Support/Tidewell/JsonTestTypes.h"

#include "Platform/Tidewell/World/IWorld.h"

namespace JsonTest {

// The names are given as strings apart from the enumerators, so renaming an enumerator in C++
// leaves its registered name as it was.
SYS_DEFINE_TYPE_OF(EColor, "JsonTest.EColor")
{
    t.Module("JsonTest").Member("Red", EColor::Red).Member("Green", EColor::Green).Member("Blue", EColor::Blue);
}

// Makes a graph with cycles: the two units name each other, and the first also refers back to this
// root. The second unit's _root is not set here, nor is _gold, so both keep their initial values.
TestRoot::TestRoot(Tidewell::IWorld& world) : WorldRootObject(world)
{
    auto first = Tidewell::MakeObject<Unit>(world, 10, "first");
    auto second = Tidewell::MakeObject<Unit>(world, 20, "second");
    // Both units must exist before either can name the other, hence the links are set after the
    // two MakeObject calls.
    first->_friend = second;
    second->_friend = first;
    first->_root = SharedFromThisAs<TestRoot>();
    // The list order is part of the result: the unit with 10 and "first" is at index 0, the one
    // with 20 and "second" at index 1.
    _units = {first, second};
}

void TestRoot::Initialize(Tidewell::WorldObject& obj)
{
    // The cast gives null for an object that is not a Unit, the root for example, which is then
    // passed over. The counter adds up rather than being set as a flag, so two calls on one unit
    // raise it by 2 and a repeated call shows.
    if (auto* unit = dynamic_cast<Unit*>(&obj))
        ++unit->initialized;
}

} // namespace JsonTest

using namespace JsonTest;

SYS_DEFINE_TYPE(JsonTest::Point, "JsonTest.Point")
{
    t.Module("JsonTest").Serializable();
    t.Field("X", &Point::X);
    t.Field("Y", &Point::Y);
}

SYS_DEFINE_TYPE(JsonTest::Note, "JsonTest.Note")
{
    t.Module("JsonTest").Serializable();
    t.Field("Text", &Note::Text);
    t.Field("Level", &Note::Level);
    t.Field("Weight", &Note::Weight);
}

SYS_DEFINE_TYPE(JsonTest::LongNote, "JsonTest.LongNote")
{
    // Only the field LongNote adds is listed below; Text, Level and Weight are in the table of
    // Note, which Base names.
    t.Module("JsonTest").Base<Note>().Serializable();
    t.Field("Pages", &LongNote::Pages);
}

SYS_DEFINE_TYPE(JsonTest::Loose, "JsonTest.Loose")
{
    t.Module("JsonTest").Serializable();
    t.Field("A", &Loose::A);
}

SYS_DEFINE_TYPE(JsonTest::Plain, "JsonTest.Plain")
{
    // Unlike Point, Note and Loose, this record has a field but no Serializable marker.
    t.Module("JsonTest");
    t.Field("V", &Plain::V);
}

SYS_DEFINE_TYPE(JsonTest::Card, "JsonTest.Card")
{
    t.Module("JsonTest").Base<Platform::Logic::Resources::Resource>();
}

SYS_DEFINE_TYPE(JsonTest::Sample, "JsonTest.Sample")
{
    // A Field call learns its type from the member pointer, which tells only the declared type.
    // LongNote, a class derived from Note, is therefore named explicitly.
    t.Module("JsonTest").Base<Tidewell::WorldObject>().RegisterImplicitTypes<LongNote>();
    // NonPublic and SerializeField are separate markers, and the fields of this table carry both.
    // A new field needs its own line here, since nothing is gathered from the class itself.
    t.Field("_flag", &Sample::_flag).NonPublic().SerializeField();
    t.Field("_byte", &Sample::_byte).NonPublic().SerializeField();
    t.Field("_short", &Sample::_short).NonPublic().SerializeField();
    t.Field("_ushort", &Sample::_ushort).NonPublic().SerializeField();
    t.Field("_int", &Sample::_int).NonPublic().SerializeField();
    t.Field("_uint", &Sample::_uint).NonPublic().SerializeField();
    t.Field("_long", &Sample::_long).NonPublic().SerializeField();
    t.Field("_ulong", &Sample::_ulong).NonPublic().SerializeField();
    t.Field("_float", &Sample::_float).NonPublic().SerializeField();
    t.Field("_double", &Sample::_double).NonPublic().SerializeField();
    t.Field("_text", &Sample::_text).NonPublic().SerializeField();
    t.Field("_color", &Sample::_color).NonPublic().SerializeField();
    t.Field("_guid", &Sample::_guid).NonPublic().SerializeField();
    t.Field("_time", &Sample::_time).NonPublic().SerializeField();
    t.Field("_position", &Sample::_position).NonPublic().SerializeField();
    // The only field of this table marked FullPrecision; _float, _position, _weights and _path go
    // without it.
    t.Field("_rotation", &Sample::_rotation).NonPublic().SerializeField().FullPrecision();
    t.Field("_cell", &Sample::_cell).NonPublic().SerializeField();
    t.Field("_bytes", &Sample::_bytes).NonPublic().SerializeField();
    t.Field("_point", &Sample::_point).NonPublic().SerializeField();
    t.Field("_note", &Sample::_note).NonPublic().SerializeField();
    t.Field("_gold", &Sample::_gold).NonPublic().SerializeField();
    t.Field("_share", &Sample::_share).NonPublic().SerializeField();
    t.Field("_total", &Sample::_total).NonPublic().SerializeField();
    t.Field("_target", &Sample::_target).NonPublic().SerializeField();
    t.Field("_card", &Sample::_card).NonPublic().SerializeField();
    t.Field("_marks", &Sample::_marks).NonPublic().SerializeField();
    t.Field("_colors", &Sample::_colors).NonPublic().SerializeField();
    t.Field("_weights", &Sample::_weights).NonPublic().SerializeField();
    t.Field("_times", &Sample::_times).NonPublic().SerializeField();
    t.Field("_letters", &Sample::_letters).NonPublic().SerializeField();
    t.Field("_bits", &Sample::_bits).NonPublic().SerializeField();
    t.Field("_words", &Sample::_words).NonPublic().SerializeField();
    t.Field("_anything", &Sample::_anything).NonPublic().SerializeField();
    t.Field("_notes", &Sample::_notes).NonPublic().SerializeField();
    t.Field("_points", &Sample::_points).NonPublic().SerializeField();
    t.Field("_rows", &Sample::_rows).NonPublic().SerializeField();
    t.Field("_path", &Sample::_path).NonPublic().SerializeField();
    t.Field("_golds", &Sample::_golds).NonPublic().SerializeField();
    t.Field("_others", &Sample::_others).NonPublic().SerializeField();
    t.Field("_shares", &Sample::_shares).NonPublic().SerializeField();
    t.Field("_samples", &Sample::_samples).NonPublic().SerializeField();
    t.Field("_ids", &Sample::_ids).NonPublic().SerializeField();
    t.Field("_colorSet", &Sample::_colorSet).NonPublic().SerializeField();
    t.Field("_names", &Sample::_names).NonPublic().SerializeField();
    t.Field("_counts", &Sample::_counts).NonPublic().SerializeField();
    t.Field("_labels", &Sample::_labels).NonPublic().SerializeField();
    t.Field("_byId", &Sample::_byId).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(JsonTest::GuidSetHolder, "JsonTest.GuidSetHolder")
{
    t.Module("JsonTest").Base<Tidewell::WorldObject>();
    t.Field("_guids", &GuidSetHolder::_guids).NonPublic().SerializeField();
    t.Field("_plains", &GuidSetHolder::_plains).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(JsonTest::Odd, "JsonTest.Odd")
{
    t.Module("JsonTest").Base<Tidewell::WorldObject>();
    t.Field("_letter", &Odd::_letter).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(JsonTest::Unit, "JsonTest.Unit")
{
    t.Module("JsonTest").Base<Tidewell::WorldObject>();
    t.Field("_hp", &Unit::_hp).NonPublic().SerializeField();
    t.Field("_name", &Unit::_name).NonPublic().SerializeField();
    // This field and _root are the ones that close the cycles built by TestRoot's constructor.
    t.Field("_friend", &Unit::_friend).NonPublic().SerializeField();
    t.Field("_root", &Unit::_root).NonPublic().SerializeField();
    // Registered with neither NonPublic nor SerializeField, unlike the four fields above: it is
    // the counter that TestRoot::Initialize raises.
    t.Field("initialized", &Unit::initialized);
}

SYS_DEFINE_TYPE(JsonTest::TestRoot, "JsonTest.TestRoot")
{
    t.Module("JsonTest").Base<Tidewell::WorldRootObject>();
    t.Field("_units", &TestRoot::_units).NonPublic().SerializeField();
    t.Field("_gold", &TestRoot::_gold).NonPublic().SerializeField();
}

// A second root class beside TestRoot, with the same base but a different table: a single _level
// in place of _units and _gold.
SYS_DEFINE_TYPE(JsonTest::OtherRoot, "JsonTest.OtherRoot")
{
    t.Module("JsonTest").Base<Tidewell::WorldRootObject>();
    t.Field("_level", &OtherRoot::_level).NonPublic().SerializeField();
}

// Has a base and no fields of its own, so its table adds nothing to that of WorldObject.
SYS_DEFINE_TYPE(JsonTest::Stray, "JsonTest.Stray")
{
    t.Module("JsonTest").Base<Tidewell::WorldObject>();
}

SYS_DEFINE_TYPE(JsonTest::PingEvent, "JsonTest.PingEvent")
{
    t.Module("JsonTest").Base<Tidewell::WorldEvent>();
}
