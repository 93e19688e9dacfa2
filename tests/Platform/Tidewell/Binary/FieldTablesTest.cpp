#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "BinaryTestSupport.h"
#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"
#include "Platform/Tidewell/Binary/Detail/WritePlan.h"
#include "Platform/Tidewell/Binary/FieldsInfoBinaryExtensions.h"
#include "Platform/Tidewell/Binary/WorldObjectSnapshot.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

using namespace BinaryTest;
using Sys::TypeOf;
using Tidewell::Binary::Deserializer;
using Tidewell::Binary::Serializer;
namespace Fields = Tidewell::Binary::FieldsInfoBinaryExtensions;

namespace {

const std::initializer_list<int> kPoint = {0xc6, 0xaf, 0x07, 0xb9}; // "BinaryTest.Point"

struct UnitFixture : Fixture {
    std::shared_ptr<Unit> target = Object<Unit>(7);
    Sys::Guid guid = Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
    std::shared_ptr<Card> card = Asset(guid);

    std::shared_ptr<Unit> MakeUnit()
    {
        auto unit = Object<Unit>(5);
        unit->_hp = 10;
        unit->_speed = 1.5f;
        unit->_exact = 0.25f;
        unit->_name = "ab";
        unit->_color = EColor::Blue;
        unit->_marks = {3};
        unit->_target = target;
        unit->_gold = 100;
        unit->_spot = Point{1, 2.0f};
        unit->_card = card;
        unit->_notSerialized = 9;
        return unit;
    }

    // Writers share the registry's container slots, as a world's writers do, with `share`; with
    // `ids`, they name types by ids of their own, as a writer of no registry's slots may.
    bool share = false;
    Tidewell::Binary::GetCrcByTypeFunc ids;
    Serializer Writer(bool support = true, std::uint32_t capacity = 1 << 17) const
    {
        Serializer w(registry->FieldsFunc(), ids ? ids : registry->CrcFunc(), capacity, support);
        if (share)
            w.ShareContainerSlots(registry->WriterContainerSlots());
        return w;
    }

    const Tidewell::Binary::FieldsInfo& Table(const Sys::TypeInfo& type) const { return *registry->GetFieldsByType(type); }

    Bytes Full(const Sys::Object& object)
    {
        Serializer w = Writer();
        Fields::Serialize(Table(object.GetType()), object, w);
        return Written(w);
    }

    bool Read(const Bytes& data, Sys::Object& into, bool isDiff)
    {
        Deserializer r = Reader();
        r.Fill(data, 0, static_cast<std::int32_t>(data.size()));
        return Fields::Deserialize(Table(into.GetType()), into, r, isDiff) && r.Remaining() == 0;
    }
};

} // namespace

TEST(BinaryFieldTables, FullFormIsEveryFieldInTableOrder)
{
    UnitFixture f;
    const auto unit = f.MakeUnit();
    const auto g = f.guid.ToByteArray();
    const Bytes expected = B({
        {0x0A, 0, 0, 0},                                // _hp
        {0x00, 0x3E},                                   // _speed, half
        {0x00, 0x00, 0x80, 0x3E},                       // _exact, full
        {0x02, 0x00, 0x61, 0x62},                       // _name
        {0x02, 0, 0, 0},                                // _color
        {0x01, 0, 0, 0}, {0x09}, {0x03, 0, 0, 0},       // _marks
        {0x07, 0, 0, 0},                                // _target
        {0x64, 0, 0, 0},                                // _gold
        {0x02}, kPoint, {0x02}, {1, 0, 0, 0}, {0x00, 0x40}, // _spot: descriptor, presence, X, Y
        {0x00, 0x00},                                   // _note: none
        {g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]}, // _card
        {0, 0, 0, 0}, {0x09}, {0x12},                   // _tags: empty
    });
    EXPECT_EQ(f.Full(*unit), expected);

    auto back = Tidewell::MakeObject<Unit>(Sys::Blank{});
    ASSERT_TRUE(f.Read(expected, *back, false));
    EXPECT_EQ(back->_hp, 10);
    EXPECT_EQ(back->_speed, 1.5f);
    EXPECT_EQ(back->_exact, 0.25f);
    EXPECT_EQ(back->_name, "ab");
    EXPECT_EQ(back->_color, EColor::Blue);
    EXPECT_EQ(back->_marks, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(back->_target, f.target);
    EXPECT_EQ(back->_gold.Value(), 100);
    EXPECT_EQ(back->_spot.X, 1);
    EXPECT_EQ(back->_spot.Y, 2.0f);
    EXPECT_EQ(back->_note, nullptr);
    EXPECT_EQ(back->_card, f.card);
    EXPECT_EQ(back->_notSerialized, 0);
}

TEST(BinaryFieldTables, DiffFormNamesFieldsByIndex)
{
    UnitFixture f;
    auto unit = f.MakeUnit();
    // Two fields: _hp (index 0) and _color (index 4).
    ASSERT_TRUE(f.Read(B({{0x02}, {0x00}, {0x05, 0, 0, 0}, {0x04}, {0x01, 0, 0, 0}}), *unit, true));
    EXPECT_EQ(unit->_hp, 5);
    EXPECT_EQ(unit->_color, EColor::Green);
    EXPECT_EQ(unit->_name, "ab");
    // No change is the single byte 0.
    EXPECT_TRUE(f.Read(B({{0x00}}), *unit, true));
    // An index at the table's length fails.
    const auto count = f.Table(TypeOf<Unit>()).FieldsCount();
    EXPECT_FALSE(f.Read(B({{0x01}, {count}, {0, 0, 0, 0}}), *unit, true));
}

TEST(BinaryFieldTables, AFailedFieldKeepsItsValueAndStopsTheRead)
{
    UnitFixture f;
    auto unit = f.MakeUnit();
    // _hp, _speed, _exact, then a name that announces more bytes than follow.
    const Bytes cut = B({{0x01, 0, 0, 0}, {0x00, 0x3C}, {0, 0, 0x80, 0x3F}, {0x05, 0x00, 0x61}});
    EXPECT_FALSE(f.Read(cut, *unit, false));
    EXPECT_EQ(unit->_hp, 1);
    EXPECT_EQ(unit->_exact, 1.0f);
    EXPECT_EQ(unit->_name, "ab");
    EXPECT_EQ(unit->_color, EColor::Blue);

    // A list that fails keeps the old one.
    unit->_marks = {8};
    const Bytes badList = B({{0x01}, {0x05}, {0x02, 0, 0, 0}, {0x09}, {1, 0, 0, 0}});
    EXPECT_FALSE(f.Read(badList, *unit, true));
    EXPECT_EQ(unit->_marks, (std::vector<std::int32_t>{8}));

    // A reference to an object of another class is damaged data.
    f.Object<Bag>(12);
    EXPECT_FALSE(f.Read(B({{0x01}, {0x06}, {12, 0, 0, 0}}), *unit, true));
    EXPECT_EQ(unit->_target, f.target);
    // Whether a class fits is remembered per pair of types: asked again, in turn with the
    // classes that fit (a subclass, the class itself), the answers stay.
    auto hero = f.Object<Hero>(13);
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(f.Read(B({{0x01}, {0x06}, {13, 0, 0, 0}}), *unit, true));
        EXPECT_EQ(unit->_target, hero);
        EXPECT_FALSE(f.Read(B({{0x01}, {0x06}, {12, 0, 0, 0}}), *unit, true));
        EXPECT_EQ(unit->_target, hero);
        EXPECT_TRUE(f.Read(B({{0x01}, {0x06}, {7, 0, 0, 0}}), *unit, true));
        EXPECT_EQ(unit->_target, f.target);
    }
}

// A reference of an interface holds the object's interface part, which lies apart from its world
// object part; an object without the interface is damaged data and keeps what the field held. The
// answers are remembered per pair of classes, so each is asked again after the others.
TEST(BinaryFieldTables, AnInterfaceReferenceReadHoldsTheInterfacePartOfTheObject)
{
    UnitFixture f;
    f.registry->RegisterComplexType(TypeOf<Holder>());
    f.registry->RegisterComplexType(TypeOf<ThingUnit>());
    ASSERT_FALSE(f.registry->HasErrors());
    const auto thingUnit = f.Object<ThingUnit>(22);
    const IThing* const part = thingUnit.get();
    ASSERT_NE(static_cast<const void*>(part), static_cast<const void*>(thingUnit.get()));
    auto holder = f.Object<Holder>(21);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(f.Read(B({{22, 0, 0, 0}}), *holder, false));
        EXPECT_EQ(holder->_thing.get(), part);
        EXPECT_EQ(holder->_thing->Size(), 2);
        // The field shares the object's owner.
        EXPECT_FALSE(holder->_thing.owner_before(thingUnit) || thingUnit.owner_before(holder->_thing));
        // Unit 7 is no IThing.
        EXPECT_FALSE(f.Read(B({{7, 0, 0, 0}}), *holder, false));
        EXPECT_EQ(holder->_thing.get(), part);
        ASSERT_TRUE(f.Read(B({{0, 0, 0, 0}}), *holder, false));
        EXPECT_EQ(holder->_thing, nullptr);
    }
}

// A list element naming an object of another class is damaged data as a field is, whether or not
// a prior holds an element at its place; the elements that fit keep their instance and owner.
TEST(BinaryFieldTables, AListElementOfAnotherClassFailsTheRead)
{
    UnitFixture f;
    using Units = std::vector<std::shared_ptr<Unit>>;
    const auto hero = f.Object<Hero>(40);
    f.Object<Bag>(41);
    const Units units = {f.target, hero, nullptr};
    Serializer w = f.Writer();
    w.WriteList(&units, TypeOf<Units>(), true);
    const Bytes sound = Written(w);
    // The hero's id is the second of the three at the end.
    Bytes forged = sound;
    ASSERT_EQ(forged[forged.size() - 8], 40);
    forged[forged.size() - 8] = 41;
    const Units prior = units;
    for (const Units* held : {static_cast<const Units*>(nullptr), &prior}) {
        SCOPED_TRACE(held ? "against a prior" : "without a prior");
        for (const bool isForged : {false, true, false}) {
            Deserializer r = f.Reader();
            const Bytes& data = isForged ? forged : sound;
            r.Fill(data, 0, static_cast<std::int32_t>(data.size()));
            Units back;
            EXPECT_EQ(r.ReadList(&back, TypeOf<Units>(), true, held), !isForged);
            if (!isForged) {
                EXPECT_EQ(back, units);
                // The element is the hero itself, not another owner of its address.
                EXPECT_FALSE(back[1].owner_before(hero) || hero.owner_before(back[1]));
            }
        }
    }
}

TEST(BinaryFieldTables, ObjectsRoundTripWithEveryContainerKind)
{
    UnitFixture f;
    auto leader = f.MakeUnit();
    auto hero = f.Object<Hero>(9);
    hero->_level = 4;
    hero->_leader = leader;
    hero->_note = Sys::MakeShared<Note>();
    hero->_note->Text = "n";
    hero->_tags.Add(2, "two");

    auto bag = f.Object<Bag>(11);
    bag->_colors = {EColor::Green, EColor::Red};
    bag->_weights = {0.5f, 1.5f};
    bag->_labels = {"x", "yz"};
    bag->_anything = {Sys::Box::From(std::int32_t{1}), Sys::Box::From(std::string("s")), Sys::Box::From(Point{2, 0.5f}),
                      Sys::Box::From(std::static_pointer_cast<Unit>(hero)), Sys::Box()};
    bag->_units = {leader, nullptr};
    bag->_points = {Point{1, 1.0f}};
    bag->_nested = {{1, 2}, {}};
    bag->_flags = {true, false, true};
    bag->_times = {Sys::DateTime(2020, 5, 6, 7, 8, 9, Sys::DateTimeKind::Utc)};
    bag->_unitArray = Sys::Array<std::shared_ptr<Unit>>{leader};
    bag->_golds = Sys::Array<Platform::Logic::PInt>{Platform::Logic::PInt(-3), Platform::Logic::PInt(4)};
    bag->_rows = Sys::Array<std::vector<std::int32_t>>{std::vector<std::int32_t>{7}, std::vector<std::int32_t>{}};
    bag->_ids.Add(5);
    bag->_names.Add("a");
    bag->_scores.Add(leader, 3);
    bag->_path = {Sys::Vector3(0.1f, 0.2f, 0.3f)};

    const Bytes heroBytes = f.Full(*hero);
    const Bytes bagBytes = f.Full(*bag);
    auto heroBack = Tidewell::MakeObject<Hero>(Sys::Blank{});
    auto bagBack = Tidewell::MakeObject<Bag>(Sys::Blank{});
    ASSERT_TRUE(f.Read(heroBytes, *heroBack, false));
    ASSERT_TRUE(f.Read(bagBytes, *bagBack, false));

    EXPECT_EQ(heroBack->_level, 4);
    EXPECT_EQ(heroBack->_leader.lock(), leader);
    ASSERT_TRUE(heroBack->_note);
    EXPECT_EQ(heroBack->_note->Text, "n");
    EXPECT_EQ(heroBack->_tags[2], "two");

    EXPECT_EQ(bagBack->_colors, bag->_colors);
    EXPECT_EQ(bagBack->_weights, bag->_weights);
    EXPECT_EQ(bagBack->_labels, bag->_labels);
    ASSERT_EQ(bagBack->_anything.size(), 5u);
    EXPECT_EQ(bagBack->_anything[0].Get<std::int32_t>(), 1);
    EXPECT_EQ(bagBack->_anything[1].Get<std::string>(), "s");
    EXPECT_EQ(bagBack->_anything[2].Get<Point>().Y, 0.5f);
    EXPECT_EQ(bagBack->_anything[3].GetShared<Hero>(), hero);
    EXPECT_TRUE(bagBack->_anything[4].IsNull());
    EXPECT_EQ(bagBack->_units, bag->_units);
    ASSERT_EQ(bagBack->_points.size(), 1u);
    EXPECT_EQ(bagBack->_points[0].X, 1);
    EXPECT_EQ(bagBack->_nested, bag->_nested);
    EXPECT_EQ(bagBack->_flags, bag->_flags);
    ASSERT_EQ(bagBack->_times.size(), 1u);
    EXPECT_EQ(bagBack->_times[0], bag->_times[0]);
    EXPECT_EQ(bagBack->_unitArray, bag->_unitArray);
    ASSERT_EQ(bagBack->_golds.Length(), 2u);
    EXPECT_EQ(bagBack->_golds[0].Value(), -3);
    EXPECT_EQ(bagBack->_rows, bag->_rows);
    EXPECT_TRUE(bagBack->_ids.Contains(5));
    EXPECT_TRUE(bagBack->_names.Contains("a"));
    EXPECT_EQ(bagBack->_scores[leader], 3);
    ASSERT_EQ(bagBack->_path.size(), 1u);
    EXPECT_TRUE(bagBack->_path[0].Equals(bag->_path[0])); // a full-precision field
}

TEST(BinaryFieldTables, WritesThatWouldCorruptTheStreamFail)
{
    UnitFixture f;
    f.registry->RegisterComplexType(TypeOf<Refused>());
    f.registry->RegisterComplexType(TypeOf<Holder>());
    EXPECT_FALSE(f.registry->HasErrors());

    auto refused = f.Object<Refused>(20);
    refused->_colorSet.Add(EColor::Blue);
    EXPECT_THROW(f.Full(*refused), Sys::NotSupportedException);
    refused->_colorSet.Clear();
    EXPECT_THROW(f.Full(*refused), Sys::NotSupportedException); // also when empty: the type decides

    // An interface field carries world objects only.
    auto holder = f.Object<Holder>(21);
    auto thingUnit = f.Object<ThingUnit>(22);
    holder->_thing = thingUnit;
    EXPECT_EQ(f.Full(*holder), B({{22, 0, 0, 0}}));
    holder->_thing = Sys::MakeShared<Thing>();
    try {
        f.Full(*holder);
        FAIL() << "an interface field wrote an object that is no world object";
    } catch (const Sys::InvalidCastException& e) {
        EXPECT_STREQ(e.what(), "Can't cast to WorldObject (type='IThing')");
    }
}

// Casts are remembered per pair of types: every answer, the first and the remembered ones, on
// another instance and on another thread, is the type's own walk, bases at an offset included.
TEST(BinaryFieldTables, RememberedCastsAgreeWithTheTypesOwnWalk)
{
    using Tidewell::Binary::Detail::CastExact;
    const std::vector<std::pair<const Sys::TypeInfo*, const Sys::TypeInfo*>> pairs = {
        {&TypeOf<Hero>(), &TypeOf<Unit>()},           {&TypeOf<Hero>(), &TypeOf<Tidewell::WorldObject>()},
        {&TypeOf<Thing>(), &TypeOf<IThing>()},         {&TypeOf<ThingUnit>(), &TypeOf<IThing>()},
        {&TypeOf<ThingUnit>(), &TypeOf<Tidewell::WorldObject>()}, {&TypeOf<Thing>(), &TypeOf<Tidewell::WorldObject>()},
        {&TypeOf<LongNote>(), &TypeOf<Note>()},        {&TypeOf<Note>(), &TypeOf<LongNote>()},
        {&TypeOf<Unit>(), &TypeOf<Unit>()},
    };
    const auto check = [&] {
        for (int round = 0; round < 2; ++round) {
            for (const auto& [from, to] : pairs) {
                Sys::Box instance = from->CreateBlank();
                void* data = instance.Data();
                EXPECT_EQ(CastExact(*from, data, *to), from->CastTo(data, *to)) << from->Name() << " to " << to->Name();
            }
        }
    };
    check();
    std::thread other(check);
    other.join();
    EXPECT_EQ(CastExact(TypeOf<Hero>(), static_cast<void*>(nullptr), TypeOf<Unit>()), nullptr);
}

// The binary writer walks a table through a plan measured on the first instance it writes; every
// instance after it (objects elsewhere in memory, references absent, expired or to destroyed
// objects or assets, containers empty or filled) gets the bytes of the entries' generic writers.
TEST(BinaryFieldTables, PlannedWritesMatchTheGenericWriters)
{
    UnitFixture f;
    f.registry->RegisterComplexType(TypeOf<Holder>());
    f.registry->RegisterComplexType(TypeOf<LongNote>());
    f.registry->RegisterComplexType(TypeOf<Counters>());
    f.registry->RegisterComplexType(TypeOf<Keeper>());
    f.registry->RegisterComplexType(TypeOf<Reader>());
    ASSERT_FALSE(f.registry->HasErrors());
    const auto generic = [&](const Sys::Object& object) {
        Serializer w = f.Writer();
        Fields::Serialize(f.Table(object.GetType()), object, static_cast<Tidewell::Binary::ISerializer&>(w));
        return Written(w);
    };

    auto leader = f.MakeUnit();
    // Of an id of its own, so that letting go of it (and of the fixture's hold) expires the
    // references to it.
    auto gone = f.Object<Unit>(31);
    auto destroyed = f.Object<Unit>(30);
    destroyed->Destroy();

    auto full = f.Object<Hero>(9);
    full->_hp = -7;
    full->_speed = 3.25f;
    full->_exact = -0.125f;
    full->_name = "hero";
    full->_color = EColor::Green;
    full->_marks = {1, 2, 3};
    full->_target = destroyed;
    full->_gold = Platform::Logic::PInt(12);
    full->_spot = Point{4, 8.5f};
    full->_note = Sys::MakeShared<Note>();
    full->_note->Text = "n";
    full->_card = f.card;
    full->_tags.Add(1, "one");
    full->_level = 3;
    full->_leader = leader;
    auto expired = f.Object<Hero>(10);
    expired->_leader = gone;
    // A record held by reference is written with its own type, a derived one here.
    auto longNote = Sys::MakeShared<LongNote>();
    longNote->Text = "long";
    longNote->Pages = {4, 5};
    expired->_note = longNote;
    gone.reset();
    f.objects.erase(31);
    ASSERT_TRUE(expired->_leader.expired());
    auto blank = f.Object<Hero>(12);

    auto bag = f.Object<Bag>(11);
    bag->_colors = {EColor::Blue};
    bag->_weights = {0.5f, -2.0f};
    bag->_labels = {"", "ab"};
    bag->_anything = {Sys::Box::From(std::int32_t{1}), Sys::Box::From(Point{2, 0.5f}), Sys::Box()};
    bag->_units = {leader, nullptr, destroyed};
    bag->_points = {Point{1, 1.0f}};
    bag->_nested = {{1, 2}, {}};
    bag->_flags = {true, false};
    bag->_unitArray = Sys::Array<std::shared_ptr<Unit>>{leader, nullptr};
    bag->_golds = Sys::Array<Platform::Logic::PInt>{Platform::Logic::PInt(-3)};
    bag->_rows = Sys::Array<std::vector<std::int32_t>>{std::vector<std::int32_t>{}};
    bag->_ids.Add(5);
    bag->_names.Add("a");
    bag->_scores.Add(leader, 3);
    bag->_path = {Sys::Vector3(0.1f, 0.2f, 0.3f)};
    auto emptyBag = f.Object<Bag>(13);

    auto holder = f.Object<Holder>(14);
    holder->_thing = f.Object<ThingUnit>(15);
    auto emptyHolder = f.Object<Holder>(16);

    auto counters = f.Object<Counters>(17);
    counters->_a = -2;
    counters->_b = 0x80000001u;
    counters->_c = -0x123456789ll;
    counters->_d = -1.5;
    counters->_e = 0xAB;
    counters->_f = -300;
    counters->_g = 0xFEDC;
    counters->_h = ESmall::Big;
    counters->_i = 7;
    counters->_half = 0.3f;
    counters->_full = -0.1f;
    counters->_fuller = 1e-30f;
    counters->_j = 0xFFFFFFFF00000001ull;
    counters->_k = true;
    counters->_l = "l";
    counters->_m = 9;
    auto zeroCounters = f.Object<Counters>(18);

    // An asset held weakly: alive, let go of, destroyed, never set.
    auto keeper = f.Object<Keeper>(19);
    keeper->_seen = f.card;
    auto lostKeeper = f.Object<Keeper>(20);
    auto lost = Sys::MakeShared<Card>();
    lost->SetGuid(Sys::Guid::Parse("10112233-4455-6677-8899-aabbccddeeff"));
    lostKeeper->_seen = lost;
    lost.reset();
    auto destroyedKeeper = f.Object<Keeper>(21);
    auto destroyedCard = Sys::MakeShared<Card>();
    destroyedCard->SetGuid(Sys::Guid::Parse("20112233-4455-6677-8899-aabbccddeeff"));
    destroyedCard->Destroy();
    destroyedKeeper->_seen = destroyedCard;
    auto emptyKeeper = f.Object<Keeper>(22);
    ASSERT_EQ(generic(*keeper).size(), 16u);
    ASSERT_NE(generic(*keeper), generic(*emptyKeeper));

    // A record held weakly: of its declared class, of a derived one, let go of, never set.
    auto note = Sys::MakeShared<Note>();
    note->Text = "kept";
    note->Level = 2;
    auto reader = f.Object<Reader>(23);
    reader->_lastRead = note;
    reader->_pages = 4;
    auto longReader = f.Object<Reader>(24);
    longReader->_lastRead = longNote;
    auto lostReader = f.Object<Reader>(25);
    auto lostNote = Sys::MakeShared<Note>();
    lostReader->_lastRead = lostNote;
    lostNote.reset();
    auto emptyReader = f.Object<Reader>(26);
    ASSERT_NE(generic(*reader), generic(*emptyReader));
    ASSERT_EQ(generic(*lostReader), generic(*emptyReader));

    const std::vector<std::shared_ptr<Tidewell::WorldObject>> objects = {
        full, expired, blank, leader, destroyed, bag, emptyBag, holder, emptyHolder, counters, zeroCounters,
        keeper, lostKeeper, destroyedKeeper, emptyKeeper, reader, longReader, lostReader, emptyReader};
    for (const auto& object : objects) {
        const Bytes expected = generic(*object);
        EXPECT_EQ(f.Full(*object), expected) << object->GetType().Name() << " " << object->Id();
        // The diff's field boundaries come from the same walk: where each entry's own write ends.
        const Tidewell::Binary::FieldsInfo& table = f.Table(object->GetType());
        const void* instance = object->GetType().FromObject(object.get());
        Serializer w = f.Writer();
        std::vector<std::int32_t> ends(static_cast<std::size_t>(table.FieldsCount()));
        table.WriteFields(instance, w, ends.data());
        EXPECT_EQ(Written(w), expected);
        Serializer byEntry = f.Writer();
        std::vector<std::int32_t> entryEnds;
        for (const Tidewell::Binary::FieldMetaInfo& entry : table.Fields()) {
            byEntry.Field = entry.Field;
            entry.WriteTo(entry, table.OwnerOf(instance, entry), byEntry);
            entryEnds.push_back(byEntry.Position());
        }
        EXPECT_EQ(ends, entryEnds);
        EXPECT_TRUE(std::is_sorted(ends.begin(), ends.end()));
        EXPECT_EQ(ends.empty() ? 0 : ends.back(), static_cast<std::int32_t>(expected.size()));
    }
    // One writer for all of them, twice over: the second time a record held by reference (of its
    // declared class and of a derived one) is found in the writer's own slots with its table's
    // plan made, the way a world's writer meets most of them.
    Bytes expected;
    Serializer w = f.Writer();
    for (int round = 0; round < 2; ++round) {
        for (const auto& object : objects) {
            const Bytes one = generic(*object);
            expected.insert(expected.end(), one.begin(), one.end());
            Fields::Serialize(f.Table(object->GetType()), *object, w);
        }
    }
    EXPECT_EQ(Written(w), expected);
}

// The reader's walk over a table's plan reads what the entries' own reads read and fails where
// they fail, for tables with fields of a base class, of every container kind, of every kind of
// number, of references (strong, weak, of an interface, of assets) and of records held by reference
// (of their declared class and of a derived one), whatever length of their bytes arrives and whatever
// class the objects their ids name are of. A second object of each type is read through the plan
// the first one made.
TEST(BinaryFieldTables, PlannedReadsMatchTheEntriesReads)
{
    UnitFixture f;
    f.registry->RegisterComplexType(TypeOf<Counters>());
    f.registry->RegisterComplexType(TypeOf<Holder>());
    f.registry->RegisterComplexType(TypeOf<ThingUnit>());
    f.registry->RegisterComplexType(TypeOf<LongNote>());
    f.registry->RegisterComplexType(TypeOf<Keeper>());
    auto holder = f.Object<Holder>(21);
    holder->_thing = f.Object<ThingUnit>(22);
    auto hero = f.Object<Hero>(9);
    hero->_hp = -7;
    hero->_exact = -0.125f;
    hero->_name = "hero";
    hero->_color = EColor::Green;
    hero->_marks = {1, 2, 3};
    hero->_target = f.target;
    hero->_spot = Point{4, 8.5f};
    hero->_card = f.card;
    hero->_tags.Add(1, "one");
    hero->_level = 3;
    hero->_leader = f.target;
    hero->_note = Sys::MakeShared<Note>();
    hero->_note->Text = "n";
    hero->_note->Level = 2;
    auto longHero = f.Object<Hero>(10);
    longHero->_target = f.target;
    auto longNote = Sys::MakeShared<LongNote>();
    longNote->Text = "long";
    longNote->Pages = {4, 5};
    longHero->_note = longNote;
    auto bag = f.Object<Bag>(11);
    bag->_colors = {EColor::Blue};
    bag->_labels = {"", "ab"};
    bag->_units = {f.target, nullptr};
    bag->_flags = {true, false};
    bag->_unitArray = Sys::Array<std::shared_ptr<Unit>>{f.target, nullptr};
    bag->_ids.Add(5);
    bag->_scores.Add(f.target, 3);
    auto counters = f.Object<Counters>(17);
    counters->_a = -2;
    counters->_b = 0x80000001u;
    counters->_e = 0xAB;
    counters->_h = ESmall::Big;
    counters->_i = 7;
    counters->_k = true;
    counters->_l = "l";
    counters->_m = 9;

    auto keeper = f.Object<Keeper>(19);
    keeper->_seen = f.card;

    const std::vector<std::shared_ptr<Tidewell::WorldObject>> objects = {hero, longHero, bag, counters, holder, keeper};
    std::vector<Bytes> written;
    for (const auto& object : objects)
        written.push_back(f.Full(*object));
    const auto sameReads = [&](const Tidewell::WorldObject& object, const Bytes& bytes, std::size_t cut) {
        const Sys::TypeInfo& type = object.GetType();
        const auto& table = f.Table(type);
        const auto planned = type.CreateBlankAs<Tidewell::WorldObject>();
        const auto own = type.CreateBlankAs<Tidewell::WorldObject>();
        Deserializer r = f.Reader();
        r.Fill(bytes, 0, static_cast<std::int32_t>(cut));
        Deserializer g = f.Reader();
        g.Fill(bytes, 0, static_cast<std::int32_t>(cut));
        const bool read = r.ReadNew(table, type.FromObject(planned.get()));
        EXPECT_EQ(read, Fields::Deserialize(table, *own, g, false));
        // A failed read drops the new instance, which may hold part of a container.
        if (read) {
            EXPECT_EQ(r.Position(), g.Position());
            EXPECT_EQ(f.Full(*planned), bytes);
            EXPECT_EQ(f.Full(*own), bytes);
        }
        return read;
    };
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const Sys::TypeInfo& type = objects[k]->GetType();
        const Bytes& bytes = written[k];
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            SCOPED_TRACE(type.Name() + " cut at " + std::to_string(cut));
            EXPECT_EQ(sameReads(*objects[k], bytes, cut), cut == bytes.size());
        }
    }
    // The ids now name objects of other classes: a unit's references, and the holder's interface.
    const auto unit = f.objects[7];
    const auto thing = f.objects[22];
    f.objects[7] = f.Object<Bag>(23);
    f.objects[22] = f.Object<Unit>(24);
    for (std::size_t k = 0; k < objects.size(); ++k) {
        SCOPED_TRACE(objects[k]->GetType().Name() + " of other classes");
        EXPECT_EQ(sameReads(*objects[k], written[k], written[k].size()), objects[k] == counters || objects[k] == keeper);
    }
    f.objects[7] = unit;
    f.objects[22] = thing;
}

namespace {

// A class with a static field, which lies at one place whatever the instance.
class Census : public Tidewell::WorldObject {
    SYS_OBJECT(Census)
public:
    explicit Census(Sys::Blank b) : WorldObject(b) {}
    static std::int32_t s_total;
    std::int32_t _count = 0;
    std::vector<std::int32_t> _marks;
};
std::int32_t Census::s_total = 0;

// Lists of 32-bit integers of both signednesses, after a field, for writes cut short in each.
class WordLists : public Tidewell::WorldObject {
    SYS_OBJECT(WordLists)
public:
    explicit WordLists(Sys::Blank b) : WorldObject(b) {}
    std::int32_t _before = 0;
    std::vector<std::uint32_t> _counts;
    std::vector<std::int32_t> _marks;
};

} // namespace

SYS_DEFINE_TYPE(Census, "BinaryTest.Census")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.StaticField("s_total", &Census::s_total);
    t.Field("_count", &Census::_count).NonPublic().SerializeField();
    t.Field("_marks", &Census::_marks).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(WordLists, "BinaryTest.WordLists")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_before", &WordLists::_before).NonPublic().SerializeField();
    t.Field("_counts", &WordLists::_counts).NonPublic().SerializeField();
    t.Field("_marks", &WordLists::_marks).NonPublic().SerializeField();
}

namespace {

// The planned write of `object` and the entries' own write (`own`), each into a writer of `room`
// bytes seeing references through `filter`: whether each ran out of room, and what each wrote.
struct ShortWrites {
    bool plannedFailed = false;
    bool entriesFailed = false;
    Bytes planned;
    Bytes entries;
};
// `warm`: each writer first writes the object once in full (within `room`), so that the measured
// write is one by a writer that has met the object's classes.
template <class Own>
ShortWrites WriteInto(UnitFixture& f, const Tidewell::Binary::FieldsInfo& table, const Sys::Object& object,
                      const Own& own, std::uint32_t room, const Serializer::ReferenceFilter& filter = nullptr,
                      bool warm = false)
{
    ShortWrites result;
    Serializer planned = f.Writer(true, room);
    Serializer entries = f.Writer(true, room);
    if (filter) {
        planned.SetReferenceFilter(filter);
        entries.SetReferenceFilter(filter);
    }
    if (warm) {
        Fields::Serialize(table, object, planned);
        own(entries);
    }
    try {
        Fields::Serialize(table, object, planned);
    } catch (const Sys::IndexOutOfRangeException&) {
        result.plannedFailed = true;
    }
    try {
        own(entries);
    } catch (const Sys::IndexOutOfRangeException&) {
        result.entriesFailed = true;
    }
    result.planned = Written(planned);
    result.entries = Written(entries);
    return result;
}

// The planned write of `object` against its entries' own writes: the object written twice in a row
// is its bytes twice (the walk stops at its own end and goes on to no other step), and at every room,
// by a writer cold or warm, the planned write fails where the entries' writes fail, having written
// what they wrote. The bytes of one write; `name` leads each failure's message.
Bytes ExpectPlannedAsEntriesAtEveryRoom(UnitFixture& f, const Tidewell::Binary::FieldsInfo& table,
                                        const Sys::Object& object, const std::string& name)
{
    const auto own = [&](Serializer& w) {
        Fields::Serialize(table, object, static_cast<Tidewell::Binary::ISerializer&>(w));
    };
    Serializer whole = f.Writer();
    own(whole);
    const Bytes expected = Written(whole);
    Bytes twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    Serializer planned = f.Writer();
    Fields::Serialize(table, object, planned);
    Fields::Serialize(table, object, planned);
    EXPECT_EQ(Written(planned), twice) << name;
    for (const bool warm : {false, true}) {
        for (std::uint32_t room = 0; room <= expected.size(); ++room) {
            // A warm writer writes the object once in full first, then has `room` bytes left.
            const auto capacity = room + (warm ? static_cast<std::uint32_t>(expected.size()) : 0);
            const ShortWrites w = WriteInto(f, table, object, own, capacity, nullptr, warm);
            const std::string where = name + (warm ? " warm" : "") + " room " + std::to_string(room);
            EXPECT_EQ(w.plannedFailed, room < expected.size()) << where;
            EXPECT_EQ(w.entriesFailed, w.plannedFailed) << where;
            EXPECT_EQ(w.planned, w.entries) << where;
            if (!w.plannedFailed) {
                EXPECT_EQ(w.planned, warm ? twice : expected) << where;
            }
        }
    }
    return expected;
}

} // namespace

// A planned write copies a list of 32-bit integers as its storage's bytes where they fit; in a
// writer with less room it fails where the entry's own write fails, having written what that one
// wrote (the elements that fit go in one by one). Lists empty, of one element and of several: up
// to two, up to four and more than four, where the copy changes its way.
TEST(BinaryFieldTables, PlannedListsOfWordsFailWhereTheEntriesWritesFail)
{
    UnitFixture f;
    f.registry->RegisterComplexType(TypeOf<WordLists>());
    ASSERT_FALSE(f.registry->HasErrors());
    const auto& table = f.Table(TypeOf<WordLists>());
    struct Case {
        std::vector<std::uint32_t> counts;
        std::vector<std::int32_t> marks;
    };
    const Case cases[] = {
        {{}, {}},
        {{0x80000000u}, {}},
        {{}, {-1}},
        {{0x80000000u, 1, 2}, {-1, 5, 0x7FFFFFFF}},
        {{7, 0xFFFFFFFFu}, {1, 2, 3, 4}},
        {{1, 2, 3, 4, 5}, {-1, -2, -3, -4, -5, -6, -7, 0x01020304}},
    };
    for (const Case& c : cases) {
        const auto lists = Tidewell::MakeObject<WordLists>(Sys::Blank{});
        lists->_before = 6;
        lists->_counts = c.counts;
        lists->_marks = c.marks;
        const auto own = [&](Serializer& w) {
            Fields::Serialize(table, *lists, static_cast<Tidewell::Binary::ISerializer&>(w));
        };
        Serializer whole = f.Writer();
        own(whole);
        const Bytes expected = Written(whole);
        ASSERT_EQ(expected.size(), 4 + 2 * 5 + 4 * (c.counts.size() + c.marks.size()));
        EXPECT_EQ(f.Full(*lists), expected);
        for (std::uint32_t room = 0; room <= expected.size(); ++room) {
            const ShortWrites w = WriteInto(f, table, *lists, own, room);
            EXPECT_EQ(w.plannedFailed, room < expected.size()) << "room " << room;
            EXPECT_EQ(w.entriesFailed, w.plannedFailed) << "room " << room;
            EXPECT_EQ(w.planned, w.entries) << "room " << room;
        }
    }
}

// An empty container is written as its header alone where the header fits; in a writer with less
// room, whether or not it has met the container's type, the planned write fails where the entries'
// own write fails, having written what that one wrote. A bag with every container empty, and one
// with lists, an array and a dictionary of one element between empty ones.
TEST(BinaryFieldTables, PlannedEmptyContainersFailWhereTheEntriesWritesFail)
{
    UnitFixture f;
    const auto& table = f.Table(TypeOf<Bag>());
    auto leader = f.MakeUnit();
    auto empty = f.Object<Bag>(60);
    auto some = f.Object<Bag>(61);
    some->_weights = {0.5f};
    some->_units = {leader};
    some->_golds = Sys::Array<Platform::Logic::PInt>{Platform::Logic::PInt(4)};
    some->_scores.Add(leader, 3);
    some->_path = {Sys::Vector3(1.0f, 2.0f, 3.0f)};
    for (const Bag* bag : {empty.get(), some.get()}) {
        const Bytes expected = ExpectPlannedAsEntriesAtEveryRoom(f, table, *bag, std::to_string(bag->Id()));
        EXPECT_EQ(f.Full(*bag), expected);
    }
}

namespace {

class RefusedArray : public Tidewell::WorldObject {
    SYS_OBJECT(RefusedArray)
public:
    explicit RefusedArray(Sys::Blank b) : WorldObject(b) {}
    Sys::Array<Plain> _plains;
};

} // namespace

SYS_DEFINE_TYPE(RefusedArray, "BinaryTest.RefusedArray")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_plains", &RefusedArray::_plains).NonPublic().SerializeField();
}

// A table's plan keeps the headers of its empty containers for the writers of the registry whose
// writer made it, whose descriptors name types by that registry's ids. Whichever writer made the
// plan, a writer sharing the registry's slots and one of ids of its own each write their own
// descriptors, at every room as the entries' own writes do; and an empty array the write refuses
// is refused by both.
TEST(BinaryFieldTables, PlannedEmptyContainersAreTheirOwnWritersHeaders)
{
    const auto ownIds = [](const Sys::TypeInfo&) { return std::uint32_t{0x55667788}; };
    for (const bool sharedFirst : {true, false}) {
        UnitFixture f;
        f.registry->RegisterComplexType(TypeOf<RefusedArray>());
        ASSERT_FALSE(f.registry->HasErrors());
        const auto& table = f.Table(TypeOf<Bag>());
        auto leader = f.MakeUnit();
        auto empty = f.Object<Bag>(60);
        auto some = f.Object<Bag>(61);
        some->_units = {leader};
        some->_scores.Add(leader, 3);
        auto refused = f.Object<RefusedArray>(62);
        std::array<Bytes, 2> emptyBytes; // by `share`
        for (const bool share : {sharedFirst, !sharedFirst}) {
            f.share = share;
            f.ids = share ? Tidewell::Binary::GetCrcByTypeFunc{} : Tidewell::Binary::GetCrcByTypeFunc{ownIds};
            const std::string name = std::string(sharedFirst ? "shared first" : "own ids first") +
                                     (share ? ", shared" : ", own ids");
            emptyBytes[share] = ExpectPlannedAsEntriesAtEveryRoom(f, table, *empty, name);
            ExpectPlannedAsEntriesAtEveryRoom(f, table, *some, name);
            EXPECT_THROW(f.Full(*refused), Sys::NotImplementedException) << name;
        }
        // The ids are in the bytes.
        EXPECT_NE(emptyBytes[true], emptyBytes[false]);
    }
}

namespace {

// Tables whose last field is a number or a container: a walk ends with such a field itself.
class EndsInNumber : public Tidewell::WorldObject {
    SYS_OBJECT(EndsInNumber)
public:
    explicit EndsInNumber(Sys::Blank b) : WorldObject(b) {}
    std::string _name;
    std::int32_t _last = 0;
};
class EndsInList : public Tidewell::WorldObject {
    SYS_OBJECT(EndsInList)
public:
    explicit EndsInList(Sys::Blank b) : WorldObject(b) {}
    std::int32_t _first = 0;
    std::vector<std::int64_t> _last;
};
class EndsInArray : public Tidewell::WorldObject {
    SYS_OBJECT(EndsInArray)
public:
    explicit EndsInArray(Sys::Blank b) : WorldObject(b) {}
    std::int32_t _first = 0;
    Sys::Array<std::int32_t> _last;
};
class EndsInDictionary : public Tidewell::WorldObject {
    SYS_OBJECT(EndsInDictionary)
public:
    explicit EndsInDictionary(Sys::Blank b) : WorldObject(b) {}
    std::int32_t _first = 0;
    Sys::Dictionary<std::int32_t, std::int32_t> _last;
};

} // namespace

SYS_DEFINE_TYPE(EndsInNumber, "BinaryTest.EndsInNumber")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_name", &EndsInNumber::_name).NonPublic().SerializeField();
    t.Field("_last", &EndsInNumber::_last).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(EndsInList, "BinaryTest.EndsInList")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_first", &EndsInList::_first).NonPublic().SerializeField();
    t.Field("_last", &EndsInList::_last).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(EndsInArray, "BinaryTest.EndsInArray")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_first", &EndsInArray::_first).NonPublic().SerializeField();
    t.Field("_last", &EndsInArray::_last).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(EndsInDictionary, "BinaryTest.EndsInDictionary")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_first", &EndsInDictionary::_first).NonPublic().SerializeField();
    t.Field("_last", &EndsInDictionary::_last).NonPublic().SerializeField();
}

// A walk whose last field is a number or a container ends with that field, empty or not: the
// object written twice in a row is its bytes twice (the walk stops at its own end, and goes on to
// no other step), and in a writer with less room, cold or warm, the planned write fails where the
// entries' own writes fail, having written what they wrote.
TEST(BinaryFieldTables, AWalkEndingInANumberOrAContainerEndsThereEmptyOrNot)
{
    UnitFixture f;
    for (const Sys::TypeInfo* type : {&TypeOf<EndsInNumber>(), &TypeOf<EndsInList>(), &TypeOf<EndsInArray>(),
                                      &TypeOf<EndsInDictionary>()})
        f.registry->RegisterComplexType(*type);
    ASSERT_FALSE(f.registry->HasErrors());
    const auto number = [&](std::int32_t last) {
        auto made = f.Object<EndsInNumber>(70);
        made->_name = "ab";
        made->_last = last;
        return std::shared_ptr<Tidewell::WorldObject>(made);
    };
    const auto list = [&](std::vector<std::int64_t> last) {
        auto made = f.Object<EndsInList>(71);
        made->_first = 3;
        made->_last = std::move(last);
        return std::shared_ptr<Tidewell::WorldObject>(made);
    };
    const auto array = [&](Sys::Array<std::int32_t> last) {
        auto made = f.Object<EndsInArray>(72);
        made->_first = 4;
        made->_last = std::move(last);
        return std::shared_ptr<Tidewell::WorldObject>(made);
    };
    const auto dictionary = [&](std::initializer_list<std::pair<std::int32_t, std::int32_t>> last) {
        auto made = f.Object<EndsInDictionary>(73);
        made->_first = 5;
        for (const auto& [key, value] : last)
            made->_last.Add(key, value);
        return std::shared_ptr<Tidewell::WorldObject>(made);
    };
    const std::shared_ptr<Tidewell::WorldObject> objects[] = {
        number(0),
        number(-2),
        list({}),
        list({1}),
        list({-1, 0x0102030405060708, 9}),
        array(Sys::Array<std::int32_t>{}),
        array(Sys::Array<std::int32_t>{7}),
        array(Sys::Array<std::int32_t>{7, -8, 9}),
        dictionary({}),
        dictionary({{1, 2}}),
        dictionary({{1, 2}, {-3, 4}}),
    };
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        const Tidewell::WorldObject& object = *objects[i];
        ExpectPlannedAsEntriesAtEveryRoom(f, f.Table(object.GetType()), object,
                                          object.GetType().Name() + " case " + std::to_string(i));
    }
}

namespace {

// Numbers between references (which no copy of neighbouring numbers takes in), so that each field
// is a step of its own: each table's walk has a run of them, of 4 steps (the shortest led by a
// run's head) or longer, between texts, closing the walk, or before a last field that a walk ends
// with.
class RunOfFour : public Tidewell::WorldObject {
    SYS_OBJECT(RunOfFour)
public:
    explicit RunOfFour(Sys::Blank b) : WorldObject(b) {}
    std::string _name;
    std::int32_t _a = 0;
    std::shared_ptr<Card> _card;
    std::int32_t _b = 0;
    std::weak_ptr<Unit> _leader;
    std::string _tail;
};
// References to world objects in each of their forms, each alone between texts (in no run).
class LoneReferences : public Tidewell::WorldObject {
    SYS_OBJECT(LoneReferences)
public:
    explicit LoneReferences(Sys::Blank b) : WorldObject(b) {}
    std::string _name;
    std::weak_ptr<Unit> _leader;
    std::string _a;
    std::shared_ptr<Unit> _unit;
    std::string _b;
    std::shared_ptr<Tidewell::WorldObject> _any;
    std::string _tail;
};
class RunClosingTheWalk : public Tidewell::WorldObject {
    SYS_OBJECT(RunClosingTheWalk)
public:
    explicit RunClosingTheWalk(Sys::Blank b) : WorldObject(b) {}
    std::string _name;
    std::int32_t _a = 0;
    std::shared_ptr<Card> _card;
    std::uint8_t _b = 0;
    std::shared_ptr<Unit> _unit;
    std::int16_t _c = 0;
    std::weak_ptr<Unit> _leader;
    double _d = 0;
    std::shared_ptr<Card> _other;
    std::uint32_t _e = 0;
};
class RunBeforeAList : public Tidewell::WorldObject {
    SYS_OBJECT(RunBeforeAList)
public:
    explicit RunBeforeAList(Sys::Blank b) : WorldObject(b) {}
    std::int32_t _a = 0;
    std::shared_ptr<Card> _card;
    std::int64_t _b = 0;
    std::shared_ptr<Unit> _unit;
    std::vector<std::int64_t> _last;
};
class RunBeforeADictionary : public Tidewell::WorldObject {
    SYS_OBJECT(RunBeforeADictionary)
public:
    explicit RunBeforeADictionary(Sys::Blank b) : WorldObject(b) {}
    std::string _name;
    std::uint8_t _a = 0;
    std::shared_ptr<Card> _card;
    std::int32_t _b = 0;
    std::weak_ptr<Unit> _leader;
    std::uint8_t _c = 0;
    Sys::Dictionary<std::int32_t, std::int32_t> _last;
};

} // namespace

SYS_DEFINE_TYPE(LoneReferences, "BinaryTest.LoneReferences")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_name", &LoneReferences::_name).NonPublic().SerializeField();
    t.Field("_leader", &LoneReferences::_leader).NonPublic().SerializeField();
    t.Field("_a", &LoneReferences::_a).NonPublic().SerializeField();
    t.Field("_unit", &LoneReferences::_unit).NonPublic().SerializeField();
    t.Field("_b", &LoneReferences::_b).NonPublic().SerializeField();
    t.Field("_any", &LoneReferences::_any).NonPublic().SerializeField();
    t.Field("_tail", &LoneReferences::_tail).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(RunOfFour, "BinaryTest.RunOfFour")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_name", &RunOfFour::_name).NonPublic().SerializeField();
    t.Field("_a", &RunOfFour::_a).NonPublic().SerializeField();
    t.Field("_card", &RunOfFour::_card).NonPublic().SerializeField();
    t.Field("_b", &RunOfFour::_b).NonPublic().SerializeField();
    t.Field("_leader", &RunOfFour::_leader).NonPublic().SerializeField();
    t.Field("_tail", &RunOfFour::_tail).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(RunClosingTheWalk, "BinaryTest.RunClosingTheWalk")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_name", &RunClosingTheWalk::_name).NonPublic().SerializeField();
    t.Field("_a", &RunClosingTheWalk::_a).NonPublic().SerializeField();
    t.Field("_card", &RunClosingTheWalk::_card).NonPublic().SerializeField();
    t.Field("_b", &RunClosingTheWalk::_b).NonPublic().SerializeField();
    t.Field("_unit", &RunClosingTheWalk::_unit).NonPublic().SerializeField();
    t.Field("_c", &RunClosingTheWalk::_c).NonPublic().SerializeField();
    t.Field("_leader", &RunClosingTheWalk::_leader).NonPublic().SerializeField();
    t.Field("_d", &RunClosingTheWalk::_d).NonPublic().SerializeField();
    t.Field("_other", &RunClosingTheWalk::_other).NonPublic().SerializeField();
    t.Field("_e", &RunClosingTheWalk::_e).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(RunBeforeAList, "BinaryTest.RunBeforeAList")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_a", &RunBeforeAList::_a).NonPublic().SerializeField();
    t.Field("_card", &RunBeforeAList::_card).NonPublic().SerializeField();
    t.Field("_b", &RunBeforeAList::_b).NonPublic().SerializeField();
    t.Field("_unit", &RunBeforeAList::_unit).NonPublic().SerializeField();
    t.Field("_last", &RunBeforeAList::_last).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(RunBeforeADictionary, "BinaryTest.RunBeforeADictionary")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_name", &RunBeforeADictionary::_name).NonPublic().SerializeField();
    t.Field("_a", &RunBeforeADictionary::_a).NonPublic().SerializeField();
    t.Field("_card", &RunBeforeADictionary::_card).NonPublic().SerializeField();
    t.Field("_b", &RunBeforeADictionary::_b).NonPublic().SerializeField();
    t.Field("_leader", &RunBeforeADictionary::_leader).NonPublic().SerializeField();
    t.Field("_c", &RunBeforeADictionary::_c).NonPublic().SerializeField();
    t.Field("_last", &RunBeforeADictionary::_last).NonPublic().SerializeField();
}

// A plan made by a writer of shared container slots has an own walk for the dirty check's writer:
// its runs' heads, and its container steps whose empty header was planned, are of their Own kinds,
// which store them without asking the writer's reference filter or whose the header is. For a
// writer of those slots without a filter it writes what the plan's walk writes, at every room
// (failing where that one fails, having written the same), and a snapshot keeps it only for such a
// writer. A plan made by a writer of no shared slots has none.
TEST(BinaryFieldTables, AnOwnWalkWritesWhatTheWalkWritesAtEveryRoom)
{
    namespace Detail = Tidewell::Binary::Detail;
    for (const bool share : {true, false}) {
        UnitFixture f;
        f.share = share;
        for (const Sys::TypeInfo* type : {&TypeOf<EndsInList>(), &TypeOf<EndsInArray>(), &TypeOf<EndsInDictionary>(),
                                          &TypeOf<RunOfFour>(), &TypeOf<LoneReferences>()})
            f.registry->RegisterComplexType(*type);
        ASSERT_FALSE(f.registry->HasErrors());
        auto leader = f.MakeUnit();
        auto some = f.Object<Bag>(61);
        some->_weights = {0.5f};
        some->_units = {leader};
        some->_scores.Add(leader, 3);
        auto list = f.Object<EndsInList>(71);
        auto array = f.Object<EndsInArray>(72);
        array->_last = Sys::Array<std::int32_t>{7, -8};
        auto dictionary = f.Object<EndsInDictionary>(73);
        auto run = f.Object<RunOfFour>(74);
        run->_name = "ab";
        run->_a = 3;
        run->_card = f.card;
        run->_leader = leader;
        // The plan is made from the first, whose references name objects; the second names none.
        auto lone = f.Object<LoneReferences>(75);
        lone->_name = "c";
        lone->_leader = leader;
        lone->_unit = leader;
        lone->_any = run;
        auto none = f.Object<LoneReferences>(76);
        const std::shared_ptr<Tidewell::WorldObject> objects[] = {f.Object<Bag>(60), some, list, array, dictionary, run,
                                                                  lone, none};
        for (const auto& held : objects) {
            const Tidewell::WorldObject& object = *held;
            const std::string name = object.GetType().Name() + " " + std::to_string(object.Id()) +
                                     (share ? " shared" : " unshared");
            const auto& table = f.Table(object.GetType());
            Tidewell::Binary::WorldObjectSnapshot entry;
            const auto keep = [&](const Serializer& writer) {
                entry.Set(object.Id(), &table, 0);
                entry.BindObject(held);
                return entry.KeepWalk(&writer);
            };
            Serializer first = f.Writer();
            entry.Set(object.Id(), &table, 0);
            entry.BindObject(held);
            entry.Serialize(1, object, first);
            const Detail::WritePlan& plan = *table.Plan();
            ASSERT_TRUE(keep(first)) << name;
            if (!share) {
                EXPECT_TRUE(plan.OwnWalk.empty()) << name;
                EXPECT_EQ(plan.OwnWalkFor, nullptr) << name;
                EXPECT_EQ(entry.Walk(), plan.Walk.data()) << name;
                continue;
            }
            EXPECT_EQ(plan.OwnWalkFor, first.SharedContainers()) << name;
            EXPECT_EQ(entry.Walk(), plan.OwnWalk.data()) << name;
            ASSERT_EQ(plan.OwnWalk.size(), plan.Walk.size()) << name;
            EXPECT_FALSE(std::equal(plan.Walk.begin(), plan.Walk.end(), plan.OwnWalk.begin(),
                                    [](const Detail::WriteStep& a, const Detail::WriteStep& b) { return a.Kind == b.Kind; }))
                << name;
            // A reference alone takes an own kind in each of its forms.
            if (&object.GetType() == &TypeOf<LoneReferences>()) {
                for (const Detail::StepKind kind : {Detail::StepKind::OwnWorldObjectReference,
                                                    Detail::StepKind::OwnStoredPointerObject,
                                                    Detail::StepKind::OwnSharedWorldObject})
                    EXPECT_TRUE(std::any_of(plan.OwnWalk.begin(), plan.OwnWalk.end(),
                                            [&](const Detail::WriteStep& step) { return step.Kind == kind; }))
                        << name << " " << static_cast<int>(kind);
            }
            // Neither a writer of no shared slots nor one with a filter is one the own walk is for.
            Serializer filtered = f.Writer();
            filtered.SetReferenceFilter([](const Tidewell::WorldObject&) { return false; });
            f.share = false;
            const Serializer unshared = f.Writer();
            f.share = true;
            for (const Serializer* other : std::array<const Serializer*, 2>{&filtered, &unshared}) {
                ASSERT_TRUE(keep(*other)) << name;
                EXPECT_EQ(entry.Walk(), plan.Walk.data()) << name;
            }
            const Sys::Object& root = object;
            const std::uintptr_t instance = reinterpret_cast<std::uintptr_t>(&root) + plan.ObjectOffset;
            const auto walk = [&](const Detail::WriteStep* steps, std::uint32_t room, bool& failed) {
                Serializer w = f.Writer(true, room);
                failed = false;
                try {
                    Detail::WriteWalk(steps, instance, w);
                } catch (const Sys::IndexOutOfRangeException&) {
                    failed = true;
                }
                return Written(w);
            };
            bool failed = false;
            const Bytes expected = walk(plan.Walk.data(), 1 << 12, failed);
            for (std::uint32_t room = 0; room <= expected.size(); ++room) {
                bool walkFailed = false;
                bool ownFailed = false;
                const Bytes walked = walk(plan.Walk.data(), room, walkFailed);
                EXPECT_EQ(walk(plan.OwnWalk.data(), room, ownFailed), walked) << name << " room " << room;
                EXPECT_EQ(ownFailed, walkFailed) << name << " room " << room;
                EXPECT_EQ(walkFailed, room < expected.size()) << name << " room " << room;
            }
        }
    }
}

// A run of fixed fields stored at once ends where its bytes do, at its own last step: the walk
// goes on with the field after it (a text, a last list or dictionary, empty or not) or ends with
// it, so that the object written twice in a row is its bytes twice. In a writer with less room,
// cold or warm, the planned write fails where the entries' own writes fail, having written what
// they wrote (the run walked field by field where it does not fit).
TEST(BinaryFieldTables, ARunOfFixedFieldsEndsAtItsLastStepAtEveryRoom)
{
    using Tidewell::Binary::Detail::StepKind;
    UnitFixture f;
    for (const Sys::TypeInfo* type : {&TypeOf<RunOfFour>(), &TypeOf<RunClosingTheWalk>(), &TypeOf<RunBeforeAList>(),
                                      &TypeOf<RunBeforeADictionary>()})
        f.registry->RegisterComplexType(*type);
    ASSERT_FALSE(f.registry->HasErrors());
    const auto four = [&](std::int32_t first, bool linked) {
        auto made = f.Object<RunOfFour>(80);
        made->_name = "ab";
        made->_a = first;
        made->_b = 0x01020304;
        made->_tail = "cde";
        if (linked) {
            made->_card = f.card;
            made->_leader = f.target;
        }
        return std::shared_ptr<Tidewell::WorldObject>(made);
    };
    const auto closing = [&](bool linked) {
        auto made = f.Object<RunClosingTheWalk>(81);
        made->_name = "x";
        made->_a = -7;
        made->_b = 0xA5;
        made->_c = -300;
        made->_d = 0.1;
        made->_e = 0xFFFFFFFF;
        if (linked) {
            made->_card = f.card;
            made->_unit = f.target;
            made->_leader = f.target;
            made->_other = f.card;
        }
        return std::shared_ptr<Tidewell::WorldObject>(made);
    };
    const auto list = [&](std::vector<std::int64_t> last) {
        auto made = f.Object<RunBeforeAList>(82);
        made->_a = 1;
        made->_card = f.card;
        made->_b = -0x123456789ll;
        made->_unit = f.target;
        made->_last = std::move(last);
        return std::shared_ptr<Tidewell::WorldObject>(made);
    };
    const auto dictionary = [&](std::initializer_list<std::pair<std::int32_t, std::int32_t>> last) {
        auto made = f.Object<RunBeforeADictionary>(83);
        made->_name = "d";
        made->_a = 1;
        made->_card = f.card;
        made->_b = 0x7FFFFFFF;
        made->_c = 3;
        for (const auto& [key, value] : last)
            made->_last.Add(key, value);
        return std::shared_ptr<Tidewell::WorldObject>(made);
    };
    struct Case {
        std::shared_ptr<Tidewell::WorldObject> object;
        // The run's steps, and the kind of the walk's step after them.
        std::uint32_t runSteps;
        StepKind after;
    };
    const Case cases[] = {
        {four(0, true), 4, StepKind::String},
        {four(-1, false), 4, StepKind::String},
        {closing(false), 9, StepKind::End},
        {closing(true), 9, StepKind::End},
        {list({}), 4, Tidewell::Binary::Detail::LastOf(StepKind::SpanList)},
        {list({-1, 0x0102030405060708}), 4, Tidewell::Binary::Detail::LastOf(StepKind::SpanList)},
        {dictionary({}), 5, Tidewell::Binary::Detail::LastOf(StepKind::StoredCountDictionary)},
        {dictionary({{1, 2}, {-3, 4}}), 5, Tidewell::Binary::Detail::LastOf(StepKind::StoredCountDictionary)},
    };
    for (const Case& c : cases) {
        const Tidewell::WorldObject& object = *c.object;
        const auto& table = f.Table(object.GetType());
        const std::string name = object.GetType().Name() + " case " + std::to_string(&c - cases);
        ExpectPlannedAsEntriesAtEveryRoom(f, table, object, name);
        // The walk holds the run the case is about, led by its head.
        const Tidewell::Binary::Detail::WritePlan* plan = table.Plan();
        ASSERT_NE(plan, nullptr) << name;
        const auto head = std::find_if(plan->Walk.begin(), plan->Walk.end(),
                                       [](const auto& step) { return step.Kind == StepKind::FixedRun; });
        ASSERT_NE(head, plan->Walk.end()) << name;
        EXPECT_EQ(head->RunSteps, c.runSteps) << name;
        ASSERT_GT(plan->Walk.end() - head, static_cast<std::ptrdiff_t>(c.runSteps + 1)) << name;
        EXPECT_EQ(head[c.runSteps + 1].Kind, c.after) << name;
        // The run's stores end at its last step, the one step marked: marked early, the rest of
        // the run would be walked field by field, the same bytes more slowly.
        for (std::uint32_t i = 1; i <= c.runSteps; ++i)
            EXPECT_EQ((static_cast<std::uint8_t>(head[i].Kind) & Tidewell::Binary::Detail::RunLastBit) != 0,
                      i == c.runSteps)
                << name << " step " << i;
    }
}

// A run of fields whose bytes are fixed (numbers, stored runs, references to world objects and
// assets, the strong ones read in place, whatever class their targets are of) is stored at once
// where it fits; where it does not, or where a reference filter is asked about the
// objects it names, it is written field by field: in every case the entries' own writes' bytes,
// failing where they fail.
TEST(BinaryFieldTables, PlannedRunsOfFixedFieldsFailWhereTheEntriesWritesFail)
{
    UnitFixture f;
    f.registry->RegisterComplexType(TypeOf<Counters>());
    f.registry->RegisterComplexType(TypeOf<Links>());
    ASSERT_FALSE(f.registry->HasErrors());
    auto leader = f.MakeUnit();
    auto destroyed = f.Object<Unit>(30);
    destroyed->Destroy();
    const auto links = [&](std::uint32_t id, std::shared_ptr<Unit> first, std::shared_ptr<Unit> second) {
        auto made = f.Object<Links>(id);
        made->_before = "ab";
        made->_first = first;
        made->_count = 0x01020304;
        made->_card = f.card;
        made->_second = std::move(second);
        made->_flag = 0xA5;
        made->_after = {6, 7};
        return made;
    };
    // The run from _first to _flag: of live, destroyed, expired and no targets.
    auto both = links(40, leader, f.target);
    auto neither = links(41, nullptr, nullptr);
    auto gone = links(42, destroyed, destroyed);
    neither->_card = nullptr;
    // Let go of, with the fixture's hold: the weak reference to it expires.
    auto lost = f.Object<Unit>(31);
    auto expired = links(44, lost, leader);
    lost.reset();
    f.objects.erase(31);
    ASSERT_TRUE(expired->_first.expired());
    auto hero = f.Object<Hero>(9);
    hero->_level = 0x01020304;
    hero->_leader = leader;
    hero->_hp = -7;
    hero->_speed = 3.25f;
    hero->_name = "hero";
    // Targets of a class derived from the declared one, after a plan made with the declared one's.
    auto derived = links(43, hero, hero);
    auto counters = f.Object<Counters>(17);
    counters->_a = -2;
    counters->_c = -0x123456789ll;
    counters->_e = 0xAB;
    counters->_f = -300;
    counters->_i = 7;
    counters->_half = 0.3f;
    counters->_full = -0.1f;
    counters->_j = 0xFFFFFFFF00000001ull;
    counters->_l = "l";
    counters->_m = 9;
    const Tidewell::WorldObject* const objects[] = {both.get(),    neither.get(), gone.get(),    expired.get(),
                                                    derived.get(), hero.get(),    counters.get()};
    // No filter, one that names every object, one that names only the leader.
    const Serializer::ReferenceFilter filters[] = {nullptr, [](const Tidewell::WorldObject&) { return true; },
                                                   [](const Tidewell::WorldObject& o) { return o.Id() == 5; }};
    for (const Tidewell::WorldObject* object : objects) {
        const auto& table = f.Table(object->GetType());
        for (const Serializer::ReferenceFilter& filter : filters) {
            const auto own = [&](Serializer& w) {
                Fields::Serialize(table, *object, static_cast<Tidewell::Binary::ISerializer&>(w));
            };
            Serializer whole = f.Writer();
            whole.SetReferenceFilter(filter);
            own(whole);
            const Bytes expected = Written(whole);
            for (std::uint32_t room = 0; room <= expected.size(); ++room) {
                const ShortWrites w = WriteInto(f, table, *object, own, room, filter);
                const std::string where = object->GetType().Name() + " room " + std::to_string(room);
                EXPECT_EQ(w.plannedFailed, room < expected.size()) << where;
                EXPECT_EQ(w.entriesFailed, w.plannedFailed) << where;
                // A failed write leaves what it wrote to the retry, which starts over: a joined run
                // of numbers, which goes in whole or not at all, may leave less than the entries.
                EXPECT_TRUE(w.planned.size() <= w.entries.size() &&
                            std::equal(w.planned.begin(), w.planned.end(), expected.begin()))
                    << where;
            }
        }
    }
}

// The walk that notes where each field ends copies a run of neighbouring numbers at once: each
// field's end is still where the entries' own writes end it, from any starting position, and the
// walk fails where they fail. Runs of every size class, one longer than the walk joins, and one
// that closes the table (whose ends are never stored past the last field's).
TEST(BinaryFieldTables, FieldEndsOfRunsOfNumbersAreTheEntriesEndsAtEveryRoom)
{
    UnitFixture f;
    f.registry->RegisterComplexType(TypeOf<SpacedNumbers>());
    f.registry->RegisterComplexType(TypeOf<Counters>());
    ASSERT_FALSE(f.registry->HasErrors());
    auto spaced = f.Object<SpacedNumbers>(40);
    spaced->_a0 = 1;
    spaced->_a1 = -2;
    spaced->_a2 = 0x01020304;
    spaced->_a3 = 4;
    spaced->_a4 = -5;
    spaced->_a5 = 6;
    spaced->_t1 = "t";
    spaced->_w0 = -0x123456789ll;
    spaced->_w1 = 0x80000001u;
    spaced->_b0 = 0xA5;
    spaced->_b1 = 0x5A;
    spaced->_t3 = "three";
    spaced->_s0 = -300;
    spaced->_s1 = 0xFEDC;
    spaced->_s2 = 7;
    auto counters = f.Object<Counters>(17);
    counters->_a = -2;
    counters->_c = -0x123456789ll;
    counters->_f = -300;
    counters->_j = 0xFFFFFFFF00000001ull;
    counters->_k = true;
    counters->_m = 9;
    const Tidewell::WorldObject* const objects[] = {spaced.get(), counters.get()};
    const Bytes prefix = {0x11, 0x22, 0x33};
    for (const Tidewell::WorldObject* object : objects) {
        const auto& table = f.Table(object->GetType());
        const void* instance = object->GetType().FromObject(const_cast<Tidewell::WorldObject*>(object));
        for (const std::size_t start : {std::size_t{0}, prefix.size()}) {
            Serializer byEntry = f.Writer();
            byEntry.WriteBytesRaw(std::span<const std::uint8_t>(prefix).first(start));
            std::vector<std::int32_t> entryEnds;
            for (const Tidewell::Binary::FieldMetaInfo& entry : table.Fields()) {
                byEntry.Field = entry.Field;
                entry.WriteTo(entry, table.OwnerOf(instance, entry), byEntry);
                entryEnds.push_back(byEntry.Position());
            }
            const Bytes expected = Written(byEntry);
            for (std::uint32_t room = 0; room <= expected.size(); ++room) {
                const std::string where = object->GetType().Name() + " start " + std::to_string(start) +
                                          " room " + std::to_string(room);
                Serializer w = f.Writer(true, room);
                bool failed = false;
                // With guards past the last field's end, which no write may reach.
                std::vector<std::int32_t> ends(entryEnds.size() + 4, -1);
                try {
                    w.WriteBytesRaw(std::span<const std::uint8_t>(prefix).first(start));
                    table.WriteFields(instance, w, ends.data());
                } catch (const Sys::IndexOutOfRangeException&) {
                    failed = true;
                }
                EXPECT_EQ(failed, room < expected.size()) << where;
                const Bytes written = Written(w);
                EXPECT_TRUE(written.size() <= expected.size() &&
                            std::equal(written.begin(), written.end(), expected.begin()))
                    << where;
                EXPECT_EQ(std::count(ends.begin() + static_cast<std::ptrdiff_t>(entryEnds.size()), ends.end(), -1), 4)
                    << where;
                if (!failed) {
                    ends.resize(entryEnds.size());
                    EXPECT_EQ(ends, entryEnds) << where;
                }
            }
        }
    }
}

namespace {

// An item's entry held by strong reference, every field of a fixed size (an asset, a number, a
// world object), after a number of its holder.
class FixedEntry : public Sys::Object {
    SYS_OBJECT(FixedEntry)
public:
    FixedEntry() = default;
    explicit FixedEntry(Sys::Blank b) : Object(b) {}
    std::shared_ptr<Card> Item;
    std::int32_t Count = 0;
    std::shared_ptr<Unit> By;
};

class EntryHolder : public Tidewell::WorldObject {
    SYS_OBJECT(EntryHolder)
public:
    explicit EntryHolder(Sys::Blank b) : WorldObject(b) {}
    std::int32_t _before = 0;
    std::shared_ptr<FixedEntry> _entry;
};

} // namespace

SYS_DEFINE_TYPE(FixedEntry, "BinaryTest.FixedEntry")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Item", &FixedEntry::Item);
    t.Field("Count", &FixedEntry::Count);
    t.Field("By", &FixedEntry::By);
}

SYS_DEFINE_TYPE(EntryHolder, "BinaryTest.EntryHolder")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_before", &EntryHolder::_before).NonPublic().SerializeField();
    t.Field("_entry", &EntryHolder::_entry).NonPublic().SerializeField();
}

// A record held by reference whose fields are all of fixed sizes is stored whole, with its header,
// by a writer that has met its class before; where it does not fit, or where a reference filter is
// asked about the object it names, it is written as any record: the entries' own writes' bytes,
// failing where they fail.
TEST(BinaryFieldTables, PlannedRecordsOfFixedFieldsFailWhereTheEntriesWritesFail)
{
    UnitFixture f;
    f.registry->RegisterComplexType(TypeOf<EntryHolder>());
    ASSERT_FALSE(f.registry->HasErrors());
    const auto& table = f.Table(TypeOf<EntryHolder>());
    auto leader = f.MakeUnit();
    auto destroyed = f.Object<Unit>(30);
    destroyed->Destroy();
    const struct Case {
        bool held;
        std::shared_ptr<Card> item;
        std::shared_ptr<Unit> by;
    } cases[] = {{true, f.card, leader}, {true, nullptr, nullptr}, {true, f.card, destroyed}, {false, nullptr, nullptr}};
    const Serializer::ReferenceFilter filters[] = {nullptr, [](const Tidewell::WorldObject&) { return true; },
                                                   [](const Tidewell::WorldObject& o) { return o.Id() != 5; }};
    std::uint32_t id = 50;
    for (const Case& c : cases) {
        auto holder = f.Object<EntryHolder>(id++);
        holder->_before = 0x01020304;
        if (c.held) {
            holder->_entry = Sys::MakeShared<FixedEntry>();
            holder->_entry->Item = c.item;
            holder->_entry->Count = -9;
            holder->_entry->By = c.by;
        }
        for (const Serializer::ReferenceFilter& filter : filters) {
            const auto own = [&](Serializer& w) {
                Fields::Serialize(table, *holder, static_cast<Tidewell::Binary::ISerializer&>(w));
            };
            Serializer whole = f.Writer();
            whole.SetReferenceFilter(filter);
            own(whole);
            const Bytes expected = Written(whole);
            Bytes twice = expected;
            twice.insert(twice.end(), expected.begin(), expected.end());
            // Each writer writes the object once in full first, to meet the record's class.
            for (std::uint32_t room = 0; room <= expected.size(); ++room) {
                const auto capacity = static_cast<std::uint32_t>(expected.size()) + room;
                const ShortWrites w = WriteInto(f, table, *holder, own, capacity, filter, true);
                const std::string where = std::to_string(id) + " room " + std::to_string(room);
                EXPECT_EQ(w.plannedFailed, room < expected.size()) << where;
                EXPECT_EQ(w.entriesFailed, w.plannedFailed) << where;
                // A record that goes in whole or not at all may leave less than the entries.
                EXPECT_TRUE(w.planned.size() <= w.entries.size() &&
                            std::equal(w.planned.begin(), w.planned.end(), twice.begin()))
                    << where;
                if (!w.plannedFailed) {
                    EXPECT_EQ(w.planned, twice) << where;
                }
            }
        }
    }
}

// A writer that writes records held by reference one after another writes each as a writer of
// its own would: the same type again (a fixed record, one of a derived class, a record inside one
// of its own type, down to the nesting limit and past it), another type in between, and objects
// whose writes bring new types to the writer's tables between two records of one type.
TEST(BinaryFieldTables, HeldRecordsInARowAreWrittenAsEachAlone)
{
    UnitFixture f;
    f.registry->RegisterComplexType(TypeOf<EntryHolder>());
    f.registry->RegisterComplexType(TypeOf<Hero>());
    f.registry->RegisterComplexType(TypeOf<LongNote>());
    f.registry->RegisterComplexType(TypeOf<Bag>());
    f.registry->RegisterSimpleType(TypeOf<Chain>());
    ASSERT_FALSE(f.registry->HasErrors());
    std::uint32_t id = 60;
    const auto entry = [&](std::int32_t count) {
        auto holder = f.Object<EntryHolder>(id++);
        holder->_entry = Sys::MakeShared<FixedEntry>();
        holder->_entry->Item = f.card;
        holder->_entry->Count = count;
        return holder;
    };
    const auto hero = [&](std::shared_ptr<Note> note) {
        auto held = f.Object<Hero>(id++);
        held->_note = std::move(note);
        return held;
    };
    const auto note = [](const char* text) {
        auto made = Sys::MakeShared<Note>();
        made->Text = text;
        return made;
    };
    auto longNote = Sys::MakeShared<LongNote>();
    longNote->Text = "long";
    longNote->Pages = {1, 2};
    auto bag = f.Object<Bag>(id++);
    bag->_points = {Point{1, 1.0f}};
    bag->_units = {f.target};
    const std::shared_ptr<Sys::Object> e1 = entry(1), e2 = entry(-2), e3 = entry(3);
    const std::shared_ptr<Sys::Object> h1 = hero(note("a")), h2 = hero(longNote), h3 = hero(note("b")), h4 = hero(nullptr);
    const std::shared_ptr<Sys::Object> c1 = ChainOf(1), c3 = ChainOf(3), deep = ChainOf(127), deeper = ChainOf(128),
                                       past = ChainOf(129), further = ChainOf(130);
    const struct Case {
        const char* name;
        std::vector<std::shared_ptr<Sys::Object>> objects;
    } cases[] = {
        {"one type", {e1, e2, e3}},
        {"a derived class between", {h1, h2, h3, h2, h4, h1}},
        {"another type between", {e1, h1, e2, h2, e3}},
        {"new types between", {e1, bag, e2}},
        {"nested", {c1, c3, c1, c3}},
        {"to the limit", {c1, deep, c1, deeper}},
        {"a null past the limit", {c3, deeper, past}},
        {"a record past the limit", {c3, deeper, further}},
    };
    // A refused record leaves what the write stored up to the refusal: the same bytes too.
    const auto write = [&](Serializer& w, const Sys::Object& object, bool generic) {
        try {
            if (generic)
                Fields::Serialize(f.Table(object.GetType()), object, static_cast<Tidewell::Binary::ISerializer&>(w));
            else
                Fields::Serialize(f.Table(object.GetType()), object, w);
        } catch (const Sys::InvalidOperationException&) {
            return false;
        }
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Serializer w = f.Writer();
        Bytes expected;
        for (const auto& object : c.objects) {
            Serializer alone = f.Writer();
            const bool written = write(alone, *object, true);
            const Bytes one = Written(alone);
            expected.insert(expected.end(), one.begin(), one.end());
            EXPECT_EQ(write(w, *object, false), written);
            EXPECT_EQ(Written(w), expected);
            if (!written)
                break;
        }
    }
    // The cases' chains end at the limit, with their last link's empty reference past it, and with
    // a record past it.
    for (const auto& [chain, fits] : {std::pair{deeper, true}, {past, false}, {further, false}}) {
        Serializer alone = f.Writer();
        EXPECT_EQ(write(alone, *chain, true), fits);
    }
}

namespace {

// An item's entry of an asset and then numbers (Ticket12), held by strong reference.
class TicketHolder : public Tidewell::WorldObject {
    SYS_OBJECT(TicketHolder)
public:
    explicit TicketHolder(Sys::Blank b) : WorldObject(b) {}
    std::int32_t _before = 0;
    std::shared_ptr<Ticket12> _ticket;
};

} // namespace

SYS_DEFINE_TYPE(TicketHolder, "BinaryTest.TicketHolder")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_before", &TicketHolder::_before).NonPublic().SerializeField();
    t.Field("_ticket", &TicketHolder::_ticket).NonPublic().SerializeField();
}

// Entries of an asset and then numbers held by reference, one after another in one writer (the
// second and later of a type in a row stored from the header the writer keeps for it), are the
// bytes of each written alone, with a live, a destroyed and no asset, no entry and one of a derived
// class among them; at every room up to and past their bytes, a writer too short for them fails.
TEST(BinaryFieldTables, HeldEntriesOfAnAssetAndNumbersInARowAtEveryRoom)
{
    UnitFixture f;
    f.registry->RegisterComplexType(TypeOf<TicketHolder>());
    f.registry->RegisterSimpleType(TypeOf<Ticket12>());
    f.registry->RegisterSimpleType(TypeOf<Ticket12Plus>());
    ASSERT_FALSE(f.registry->HasErrors());
    auto gone = f.Asset(Sys::Guid::Parse("01010101-0202-0303-0405-060708090a0b"));
    gone->Destroy();
    std::uint32_t id = 80;
    const auto holder = [&](std::shared_ptr<Ticket12> ticket, std::shared_ptr<Card> item, std::int32_t n) {
        auto made = f.Object<TicketHolder>(id++);
        made->_before = n;
        if (ticket) {
            ticket->Item = std::move(item);
            ticket->A = n;
            ticket->B = -n;
            ticket->C = n * 1000;
        }
        made->_ticket = std::move(ticket);
        return made;
    };
    const auto ticket = [] { return Sys::MakeShared<Ticket12>(); };
    const std::vector<std::shared_ptr<TicketHolder>> holders = {
        holder(ticket(), f.card, 1),  holder(ticket(), f.card, 2),
        holder(ticket(), gone, 3),    holder(ticket(), nullptr, 4),
        holder(nullptr, nullptr, 5),  holder(ticket(), f.card, 6),
        holder(Sys::MakeShared<Ticket12Plus>(), f.card, 7),
        holder(ticket(), f.card, 8),
    };
    const auto& table = f.Table(TypeOf<TicketHolder>());
    Bytes expected;
    for (const auto& made : holders) {
        Serializer alone = f.Writer();
        Fields::Serialize(table, *made, static_cast<Tidewell::Binary::ISerializer&>(alone));
        const Bytes one = Written(alone);
        expected.insert(expected.end(), one.begin(), one.end());
    }
    for (std::size_t room = 1; room <= expected.size() + 24; ++room) {
        Serializer w = f.Writer(true, static_cast<std::uint32_t>(room));
        const auto all = [&] {
            for (const auto& made : holders)
                Fields::Serialize(table, *made, w);
        };
        if (room < expected.size()) {
            EXPECT_THROW(all(), Sys::IndexOutOfRangeException) << "room " << room;
            continue;
        }
        all();
        EXPECT_EQ(Written(w), expected) << "room " << room;
    }
}

namespace {

// The table of every field of Census, its static one included.
Tidewell::Binary::FieldsInfo CensusTable()
{
    std::vector<const Sys::FieldInfo*> fields;
    for (const Sys::FieldInfo& field : TypeOf<Census>().Fields())
        fields.push_back(&field);
    return Tidewell::Binary::FieldsInfo(0, TypeOf<Census>(), fields, Tidewell::Binary::SerializerFuncs{}, {});
}

} // namespace

// A table that names a static field has no plan: its instances are read field by field, the
// static one at its own place.
TEST(BinaryFieldTables, ATableWithAStaticFieldIsReadFieldByField)
{
    UnitFixture f;
    const Tidewell::Binary::FieldsInfo table = CensusTable();
    ASSERT_EQ(table.FieldsCount(), 3);
    const auto census = Tidewell::MakeObject<Census>(Sys::Blank{});
    EXPECT_EQ(table.ReadPlanOf(TypeOf<Census>().FromObject(census.get())), nullptr);
    for (const std::int32_t round : {1, 2}) {
        Deserializer r = f.Reader();
        const Bytes bytes = B({{41 + round, 0, 0, 0}, {round, 0, 0, 0}, {0x01, 0, 0, 0}, {0x09}, {round, 0, 0, 0}});
        r.Fill(bytes, 0, static_cast<std::int32_t>(bytes.size()));
        const auto read = Tidewell::MakeObject<Census>(Sys::Blank{});
        ASSERT_TRUE(r.ReadNew(table, TypeOf<Census>().FromObject(read.get())));
        EXPECT_EQ(r.Remaining(), 0);
        EXPECT_EQ(Census::s_total, 41 + round);
        EXPECT_EQ(read->_count, round);
        EXPECT_EQ(read->_marks, (std::vector<std::int32_t>{round}));
    }
}

// The same walk where the reader keeps each field's end, as a packet's new objects are read: the
// ends are those of the fields as they lie in the bytes, the static one's included.
TEST(BinaryFieldTables, ATableWithAStaticFieldKeepsItsFieldEndsWhenReadFieldByField)
{
    UnitFixture f;
    const Tidewell::Binary::FieldsInfo table = CensusTable();
    Deserializer r = f.Reader();
    // Two bytes before the instance: the ends count from where its first field starts.
    const Bytes bytes = B({{0xEE, 0xEE}, {7, 0, 0, 0}, {3, 0, 0, 0}, {0x02, 0, 0, 0}, {0x09}, {5, 0, 0, 0, 6, 0, 0, 0}});
    r.Fill(bytes, 0, static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(r.Shift(2));
    const auto read = Tidewell::MakeObject<Census>(Sys::Blank{});
    std::vector<std::int32_t> ends;
    ASSERT_TRUE(r.ReadNew(table, TypeOf<Census>().FromObject(read.get()), ends));
    EXPECT_EQ(r.Remaining(), 0);
    EXPECT_EQ(ends, (std::vector<std::int32_t>{4, 8, 21}));
    EXPECT_EQ(Census::s_total, 7);
    EXPECT_EQ(read->_count, 3);
    EXPECT_EQ(read->_marks, (std::vector<std::int32_t>{5, 6}));
}

namespace {

// A record made of its registered fields alone: a number, a text and a reference.
struct Receipt {
    SYS_TYPE(Receipt)
    std::int32_t Count = 0;
    std::string Label;
    std::shared_ptr<Unit> Owner;
};

// Records held by value: one made of its fields, and one with a member its table leaves out.
class Receipted : public Tidewell::WorldObject {
    SYS_OBJECT(Receipted)
public:
    explicit Receipted(Sys::Blank b) : WorldObject(b) {}
    Receipt _receipt;
    Point _spot;
};

} // namespace

SYS_DEFINE_TYPE(Receipt, "BinaryTest.Receipt")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Count", &Receipt::Count);
    t.Field("Label", &Receipt::Label);
    t.Field("Owner", &Receipt::Owner);
}

SYS_DEFINE_TYPE(Receipted, "BinaryTest.Receipted")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_receipt", &Receipted::_receipt).NonPublic().SerializeField();
    t.Field("_spot", &Receipted::_spot).NonPublic().SerializeField();
}

// A record held by value reads as a new record of its type would, whatever the one it replaces
// held: read where it lies only when its fields are the whole of it, so that a member outside
// its table is a new record's; an absent record is the zero value.
TEST(BinaryFieldTables, RecordsHeldByValueReadAsNewRecords)
{
    UnitFixture f;
    f.registry->RegisterComplexType(TypeOf<Receipted>());
    Receipt receipt;
    Point spot;
    EXPECT_NE(f.Table(TypeOf<Receipt>()).WholeReadPlanOf(&receipt), nullptr);
    EXPECT_EQ(f.Table(TypeOf<Point>()).WholeReadPlanOf(&spot), nullptr);

    auto sent = f.Object<Receipted>(31);
    sent->_receipt = Receipt{4, "four", f.target};
    sent->_spot = Point{2, 0.5f, 0};
    const Bytes bytes = f.Full(*sent);
    const auto& table = f.Table(TypeOf<Receipted>());
    const auto readOver = [&](const Bytes& data, std::vector<std::int32_t>& ends) {
        auto read = TypeOf<Receipted>().CreateBlankAs<Receipted>();
        read->_receipt = Receipt{9, "nine", f.Object<Unit>(32)};
        read->_spot = Point{7, 7.0f, 7};
        Deserializer r = f.Reader();
        r.Fill(data, 0, static_cast<std::int32_t>(data.size()));
        ends.clear();
        EXPECT_TRUE(r.ReadNew(table, TypeOf<Receipted>().FromObject(read.get()), ends));
        EXPECT_EQ(r.Remaining(), 0);
        return read;
    };
    std::vector<std::int32_t> ends;
    for (const std::int32_t round : {1, 2}) {
        SCOPED_TRACE(round);
        const auto read = readOver(bytes, ends);
        EXPECT_EQ(f.Full(*read), bytes);
        EXPECT_EQ(read->_receipt.Owner, f.target);
        EXPECT_EQ(read->_spot.Cache, 0);
    }
    // The receipt's descriptor (a code and a type id), then its presence byte.
    ASSERT_EQ(ends.size(), 2u);
    ASSERT_NE(bytes[5], 0);
    Bytes absent(bytes.begin(), bytes.begin() + 6);
    absent[5] = 0;
    absent.insert(absent.end(), bytes.begin() + ends[0], bytes.end());
    const auto read = readOver(absent, ends);
    EXPECT_EQ(read->_receipt.Count, 0);
    EXPECT_EQ(read->_receipt.Label, "");
    EXPECT_EQ(read->_receipt.Owner, nullptr);
    EXPECT_EQ(read->_spot.X, 2);
}

namespace {

// Neighbouring numbers of every kind a read plan stores itself: integers and bytes, a float in
// full and one in half precision, a boolean (read as any byte but 0), with padding in memory
// where the bytes on the wire have none.
class NumberRuns : public Tidewell::WorldObject {
    SYS_OBJECT(NumberRuns)
public:
    explicit NumberRuns(Sys::Blank b) : WorldObject(b) {}
    std::int32_t _a = 0;
    std::uint32_t _b = 0;
    std::uint8_t _c = 0;
    float _d = 0; // after three bytes of padding
    bool _flag = false;
    std::int32_t _e = 0;
    std::uint8_t _f = 0;
    float _half = 0;
    std::uint32_t _g = 0;
    std::int32_t _h = 0;
};

// Those numbers' bytes (-2, 0x80000001, 0xAB, 1.5, a boolean's 2, 7, 9, 1.0 in half precision, 3,
// 0x7FFFFFFF), and where each field ends.
Bytes NumberBytes()
{
    return B({{0xFE, 0xFF, 0xFF, 0xFF},
              {0x01, 0, 0, 0x80},
              {0xAB},
              {0, 0, 0xC0, 0x3F},
              {0x02},
              {7, 0, 0, 0},
              {9},
              {0x00, 0x3C},
              {3, 0, 0, 0},
              {0xFF, 0xFF, 0xFF, 0x7F}});
}
const std::vector<std::int32_t> NumberEnds = {4, 8, 9, 13, 14, 18, 19, 21, 25, 29};

} // namespace

SYS_DEFINE_TYPE(NumberRuns, "BinaryTest.NumberRuns")
{
    t.Module("BinaryTest").Base<Tidewell::WorldObject>();
    t.Field("_a", &NumberRuns::_a).NonPublic().SerializeField();
    t.Field("_b", &NumberRuns::_b).NonPublic().SerializeField();
    t.Field("_c", &NumberRuns::_c).NonPublic().SerializeField();
    t.Field("_d", &NumberRuns::_d).NonPublic().SerializeField().FullPrecision();
    t.Field("_flag", &NumberRuns::_flag).NonPublic().SerializeField();
    t.Field("_e", &NumberRuns::_e).NonPublic().SerializeField();
    t.Field("_f", &NumberRuns::_f).NonPublic().SerializeField();
    t.Field("_half", &NumberRuns::_half).NonPublic().SerializeField();
    t.Field("_g", &NumberRuns::_g).NonPublic().SerializeField();
    t.Field("_h", &NumberRuns::_h).NonPublic().SerializeField();
}

// A planned read of neighbouring numbers takes each field's bytes into its own place and keeps
// each field's end; a boolean's byte 2 is true as the entry reads it. Cut anywhere, it fails where
// the entries' read fails, at the same place and field, having read the same fields before it.
TEST(BinaryFieldTables, PlannedNumbersReadAsTheirEntriesDo)
{
    UnitFixture f;
    f.registry->RegisterComplexType(TypeOf<NumberRuns>());
    ASSERT_FALSE(f.registry->HasErrors());
    const auto& table = f.Table(TypeOf<NumberRuns>());
    const Bytes bytes = NumberBytes();
    {
        const auto read = TypeOf<NumberRuns>().CreateBlankAs<NumberRuns>();
        Deserializer r = f.Reader();
        r.Fill(bytes, 0, static_cast<std::int32_t>(bytes.size()));
        std::vector<std::int32_t> ends;
        ASSERT_TRUE(r.ReadNew(table, TypeOf<NumberRuns>().FromObject(read.get()), ends));
        EXPECT_EQ(r.Remaining(), 0);
        EXPECT_EQ(ends, NumberEnds);
        EXPECT_EQ(read->_a, -2);
        EXPECT_EQ(read->_b, 0x80000001u);
        EXPECT_EQ(read->_c, 0xAB);
        EXPECT_EQ(read->_d, 1.5f);
        EXPECT_EQ(std::bit_cast<std::uint8_t>(read->_flag), 1);
        EXPECT_EQ(read->_e, 7);
        EXPECT_EQ(read->_f, 9);
        EXPECT_EQ(read->_half, 1.0f);
        EXPECT_EQ(read->_g, 3u);
        EXPECT_EQ(read->_h, 0x7FFFFFFF);
    }
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const auto planned = TypeOf<NumberRuns>().CreateBlankAs<NumberRuns>();
        const auto own = TypeOf<NumberRuns>().CreateBlankAs<NumberRuns>();
        Deserializer r = f.Reader();
        r.Fill(bytes, 0, static_cast<std::int32_t>(cut));
        Deserializer g = f.Reader();
        g.Fill(bytes, 0, static_cast<std::int32_t>(cut));
        EXPECT_EQ(r.ReadNew(table, TypeOf<NumberRuns>().FromObject(planned.get())), cut == bytes.size());
        EXPECT_EQ(Fields::Deserialize(table, *own, g, false), cut == bytes.size());
        EXPECT_EQ(r.Position(), g.Position());
        EXPECT_EQ(r.Field, g.Field);
        EXPECT_EQ(f.Full(*planned), f.Full(*own));
    }
}

namespace {

// The same numbers in a record held by value, which a replica reads again into its emptied room:
// integers and bytes side by side, a full float after padding, a boolean and a half float
// between them.
struct NumberRecord {
    SYS_TYPE(NumberRecord)
    std::int32_t A = 0;
    std::uint32_t B = 0;
    std::uint8_t C = 0;
    float D = 0; // after three bytes of padding
    bool Flag = false;
    std::int32_t E = 0;
    std::uint8_t F = 0;
    float Half = 0;
    std::uint32_t G = 0;
    std::int32_t H = 0;
};

} // namespace

SYS_DEFINE_TYPE(NumberRecord, "BinaryTest.NumberRecord")
{
    t.Module("BinaryTest").Serializable();
    t.Field("A", &NumberRecord::A);
    t.Field("B", &NumberRecord::B);
    t.Field("C", &NumberRecord::C);
    t.Field("D", &NumberRecord::D).FullPrecision();
    t.Field("Flag", &NumberRecord::Flag);
    t.Field("E", &NumberRecord::E);
    t.Field("F", &NumberRecord::F);
    t.Field("Half", &NumberRecord::Half);
    t.Field("G", &NumberRecord::G);
    t.Field("H", &NumberRecord::H);
}

// A record read again against the one it replaces takes each number into its own field, a
// boolean's byte 2 as true. Cut anywhere in its fields, the read fails at the end of the last
// whole field, naming the field cut, with every field before it read and every later one as the
// room held it.
TEST(BinaryFieldTables, RecordNumbersReadAgainStopAtTheFieldCut)
{
    UnitFixture f;
    f.registry->RegisterSimpleType(TypeOf<NumberRecord>());
    ASSERT_FALSE(f.registry->HasErrors());
    const Bytes fields = NumberBytes();
    const std::vector<std::int32_t>& ends = NumberEnds;
    const std::vector<std::string_view> names = {"A", "B", "C", "D", "Flag", "E", "F", "Half", "G", "H"};
    // The record's descriptor and presence as the writer puts them, then the fields above.
    Serializer w = f.Writer();
    w.WriteSerializable(Sys::Box::From(NumberRecord{}), true);
    Bytes bytes = Written(w);
    ASSERT_GT(bytes.size(), 29u);
    const auto head = static_cast<std::int32_t>(bytes.size()) - 29;
    bytes.resize(static_cast<std::size_t>(head));
    bytes.insert(bytes.end(), fields.begin(), fields.end());

    const NumberRecord room{-5, 5, 5, 5.0f, false, -5, 5, 5.0f, 5, -5};
    const NumberRecord read{-2, 0x80000001u, 0xAB, 1.5f, true, 7, 9, 1.0f, 3, 0x7FFFFFFF};
    const auto fieldsOf = [](const NumberRecord& r) {
        return std::make_tuple(r.A, r.B, r.C, r.D, std::bit_cast<std::uint8_t>(r.Flag), r.E, r.F, r.Half, r.G, r.H);
    };
    // The fields of `read` before `whole`, the rest of `room`.
    const auto partly = [&](std::size_t whole) {
        NumberRecord r = room;
        const auto take = [&](std::size_t index, auto& to, const auto& from) {
            if (index < whole)
                to = from;
        };
        take(0, r.A, read.A);
        take(1, r.B, read.B);
        take(2, r.C, read.C);
        take(3, r.D, read.D);
        take(4, r.Flag, read.Flag);
        take(5, r.E, read.E);
        take(6, r.F, read.F);
        take(7, r.Half, read.Half);
        take(8, r.G, read.G);
        take(9, r.H, read.H);
        return r;
    };
    Deserializer r = f.Reader();
    const NumberRecord prior{};
    for (std::int32_t cut = 0; cut <= 29; ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        // Twice: the first read makes the table's plan, the second follows it.
        for (int round = 0; round < 2; ++round) {
            Sys::Box into = Sys::Box::From(room);
            r.Fill(bytes, 0, head + cut);
            std::uint64_t left = 0;
            const bool done = r.ReadSerializable(into, TypeOf<NumberRecord>(), true, &prior, &left);
            ASSERT_EQ(done, cut == 29);
            const std::size_t whole = static_cast<std::size_t>(
                std::upper_bound(ends.begin(), ends.end(), cut) - ends.begin());
            EXPECT_EQ(fieldsOf(into.Get<NumberRecord>()), fieldsOf(partly(whole)));
            EXPECT_EQ(r.Position(), head + (whole == 0 ? 0 : ends[whole - 1]));
            ASSERT_NE(r.Field, nullptr);
            EXPECT_EQ(r.Field->Name(), names[done ? names.size() - 1 : whole]);
        }
    }
}
