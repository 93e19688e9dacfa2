// The binary and the JSON form of one world, against each other.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Tidewell/Binary/Deserializer.h"
#include "Platform/Tidewell/Binary/FieldsInfoBinaryExtensions.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Platform/Tidewell/Json/DeserializerJson.h"
#include "Platform/Tidewell/Json/SerializerJson.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/Tidewell/BinaryTestTypes.h"

#include <nlohmann/json.hpp>

using namespace BinaryTest;
using Sys::TypeOf;
using Tidewell::Binary::TypeRegistry;
namespace BinaryForm = Tidewell::Binary;
namespace JsonForm = Tidewell::Json::WorldSerializerHelpersJson;

namespace {

using FormsWorld = Tidewell::World<FormsRoot>;
using Bytes = std::vector<std::uint8_t>;

// Every object by id: its exact type and its fields in the binary full form, every float in full
// precision (references by id, records by value), so that equal contents mean equal fields.
std::map<std::uint32_t, std::pair<const Sys::TypeInfo*, Bytes>> Contents(const FormsWorld& world)
{
    static const auto exact = TypeRegistry::Create<FormsRoot>({}, false);
    BinaryForm::Serializer writer(exact->FieldsFunc(), exact->CrcFunc(), 1 << 16);
    std::map<std::uint32_t, std::pair<const Sys::TypeInfo*, Bytes>> contents;
    for (const auto& [id, weak] : world.Objects()) {
        const auto object = weak.lock();
        if (!object)
            continue;
        const BinaryForm::FieldsInfo* info = exact->GetFieldsByType(object->GetType());
        if (!info) {
            ADD_FAILURE() << "no field table for " << object->GetType().FullName();
            continue;
        }
        writer.Reset();
        BinaryForm::FieldsInfoBinaryExtensions::Serialize(*info, *object, writer);
        contents[id] = {&object->GetType(), Bytes(writer.Written().begin(), writer.Written().end())};
    }
    return contents;
}

// Values both forms carry exactly: floats that half precision keeps.
void Fill(FormsRoot& root)
{
    Hero& hero = *root._hero;
    hero._hp = 12;
    hero._speed = 1.5f;
    hero._exact = 0.1f;
    hero._name = "Ana";
    hero._color = EColor::Blue;
    hero._marks = {3, -4};
    hero._target = root._other;
    hero._gold = Platform::Logic::PInt(40);
    hero._spot = Point{2, 0.25f, 0};
    hero._note = Sys::MakeShared<Note>();
    hero._note->Text = "note";
    hero._note->Level = 3;
    hero._tags.Add(1, "one");
    hero._level = 5;
    hero._leader = root._other;

    Bag& bag = *root._bag;
    bag._colors = {EColor::Green, EColor::Red};
    bag._weights = {0.5f, 2.0f};
    bag._labels = {"x", ""};
    bag._anything = {Sys::Box::From(std::int32_t{5}), Sys::Box::From(std::string("s")), Sys::Box(),
                     Sys::Box::From(EColor::Green), Sys::Box::From(Point{1, 2.0f, 0}), Sys::Box::From(root._other)};
    bag._units = {root._other, nullptr};
    bag._points = {Point{7, 0.5f, 0}};
    bag._nested = {{1}, {}};
    bag._flags = {true, false, true};
    bag._times = {Sys::DateTime(638500000000000000, Sys::DateTimeKind::Utc)};
    bag._unitArray = Sys::Array<std::shared_ptr<Unit>>{root._hero};
    bag._golds = Sys::Array<Platform::Logic::PInt>{Platform::Logic::PInt(7)};
    bag._rows = Sys::Array<std::vector<std::int32_t>>{std::vector<std::int32_t>{1, 2}};
    bag._ids.Add(4);
    bag._ids.Add(2);
    bag._names.Add("b");
    bag._scores.Add(root._other, 9);
    bag._path = {Sys::Vector3(1, 2, 3)};

    root._deep = {{{1, 2}, {}}, {}};
    root._colorRows = {{EColor::Blue}, {}};
    root._curves.Add("c", {Sys::Array<double>{0.5, 1.25}, Sys::Array<double>{}});
}

} // namespace

// Saved in each form and loaded into a fresh world, the same world gives the same objects with
// the same fields; empty lists of lists of lists included, which once made the binary save
// unreadable.
TEST(WorldForms, TheBinaryAndTheJsonFormOfAWorldAgree)
{
    auto registry = TypeRegistry::Create<FormsRoot>();
    ASSERT_FALSE(registry->HasErrors());
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "filled" : "at zero values");
        FormsWorld world(0.0f, Tidewell::EWorldFlags::FullMask);
        if (filled)
            Fill(*world.Root());
        world.Sync();
        const auto original = Contents(world);
        ASSERT_EQ(original.size(), 4u);

        const auto binary = BinaryForm::WorldSerializerHelpers::SerializeRoot(world, registry, nullptr, nullptr);
        ASSERT_GT(binary.Length(), 0);
        const auto fromBinary = BinaryForm::WorldSerializerHelpers::InstantiateRoot<FormsRoot>(
            registry, nullptr, binary, {}, BinaryForm::WorldSerializerHelpers::Options{}, false);
        ASSERT_NE(fromBinary, nullptr);
        EXPECT_EQ(Contents(*fromBinary), original);

        const Bytes json = JsonForm::SerializeRoot(world, registry, nullptr, nullptr);
        ASSERT_FALSE(json.empty());
        const auto fromJson = JsonForm::InstantiateRoot<FormsRoot>(registry, nullptr, json, {}, JsonForm::Options{}, false);
        ASSERT_NE(fromJson, nullptr);
        EXPECT_EQ(Contents(*fromJson), original);
    }
}

// An object destroyed while others still refer to it leaves the world, and neither form's save
// carries it: each saves such references as no object, so the two loads agree and the JSON save
// loads to a world that saves the same document (it once named the object's id, which the load
// read as none).
TEST(WorldForms, ReferencesToADestroyedObjectSaveAsNoObjectInBothForms)
{
    auto registry = TypeRegistry::Create<FormsRoot>();
    ASSERT_FALSE(registry->HasErrors());
    FormsWorld world(0.0f, Tidewell::EWorldFlags::FullMask);
    Fill(*world.Root());
    world.Sync();
    const std::shared_ptr<Unit> destroyed = world.Root()->_other;
    destroyed->Destroy();
    world.Sync();
    ASSERT_FALSE(world.Objects().ContainsKey(destroyed->Id()));

    const auto binary = BinaryForm::WorldSerializerHelpers::SerializeRoot(world, registry, nullptr, nullptr);
    const auto fromBinary = BinaryForm::WorldSerializerHelpers::InstantiateRoot<FormsRoot>(
        registry, nullptr, binary, {}, BinaryForm::WorldSerializerHelpers::Options{}, false);
    ASSERT_NE(fromBinary, nullptr);
    const Bytes json = JsonForm::SerializeRoot(world, registry, nullptr, nullptr);
    const auto fromJson = JsonForm::InstantiateRoot<FormsRoot>(registry, nullptr, json, {}, JsonForm::Options{}, false);
    ASSERT_NE(fromJson, nullptr);

    EXPECT_EQ(Contents(*fromJson), Contents(*fromBinary));
    EXPECT_EQ(fromJson->Root()->_other, nullptr);
    EXPECT_EQ(fromJson->Root()->_hero->_target, nullptr);
    EXPECT_TRUE(fromJson->Root()->_hero->_leader.expired());
    EXPECT_EQ(fromJson->Root()->_bag->_units, (std::vector<std::shared_ptr<Unit>>{nullptr, nullptr}));
    const Bytes again = JsonForm::SerializeRoot(*fromJson, registry, nullptr, nullptr);
    EXPECT_EQ(std::string(again.begin(), again.end()), std::string(json.begin(), json.end()));
    // The live world is untouched: its objects still hold the destroyed one.
    EXPECT_EQ(world.Root()->_hero->_target, destroyed);
}

// An untyped field holds any value and names the value's own type in both forms, so it comes back
// as a value of that type: a number, a text, an enumeration, a record, an object reference, none.
TEST(WorldForms, AnUntypedFieldComesBackAsTheValueItHeld)
{
    auto registry = TypeRegistry::Create<FormsRoot>();
    ASSERT_FALSE(registry->HasErrors());
    FormsWorld world(0.0f, Tidewell::EWorldFlags::FullMask);
    const std::vector<Sys::Box> values{Sys::Box::From(std::int32_t{-7}), Sys::Box::From(std::string("music")),
                                       Sys::Box::From(EColor::Green),     Sys::Box::From(Point{3, 0.5f, 0}),
                                       Sys::Box::From(world.Root()->_other), Sys::Box()};
    for (const Sys::Box& value : values) {
        SCOPED_TRACE(value ? value.Type()->FullName() : "null");
        world.Root()->_boxed = value;
        world.Sync();
        const auto original = Contents(world);
        const auto check = [&](const FormsRoot& root) {
            ASSERT_EQ(static_cast<bool>(root._boxed), static_cast<bool>(value));
            if (value) {
                EXPECT_EQ(root._boxed.Type(), value.Type());
            }
        };

        const auto binary = BinaryForm::WorldSerializerHelpers::SerializeRoot(world, registry, nullptr, nullptr);
        const auto fromBinary = BinaryForm::WorldSerializerHelpers::InstantiateRoot<FormsRoot>(
            registry, nullptr, binary, {}, BinaryForm::WorldSerializerHelpers::Options{}, false);
        ASSERT_NE(fromBinary, nullptr);
        check(*fromBinary->Root());
        EXPECT_EQ(Contents(*fromBinary), original);

        const Bytes json = JsonForm::SerializeRoot(world, registry, nullptr, nullptr);
        const auto fromJson = JsonForm::InstantiateRoot<FormsRoot>(registry, nullptr, json, {}, JsonForm::Options{}, false);
        ASSERT_NE(fromJson, nullptr);
        check(*fromJson->Root());
        EXPECT_EQ(Contents(*fromJson), original);
    }
}

// The one place where the forms differ on purpose: the JSON form of saves carries sets of
// enumerations, the binary form that peers exchange refuses them; sets of plain kinds travel in both.
TEST(WorldForms, SetsOfEnumerationsTravelInTheJsonFormOnly)
{
    auto registry = TypeRegistry::Create();
    registry->RegisterComplexType(TypeOf<Bag>());
    Sys::HashSet<std::int32_t> ints;
    ints.Add(4);
    ints.Add(2);
    Sys::HashSet<EColor> colors;
    colors.Add(EColor::Blue);
    colors.Add(EColor::Red);

    const auto binary = [&]<class T>(const Sys::HashSet<T>& set) {
        BinaryForm::Serializer writer(registry->FieldsFunc(), registry->CrcFunc(), 256);
        writer.WriteHashset(&set, TypeOf<Sys::HashSet<T>>(), true);
        BinaryForm::Deserializer reader(registry->FieldsFunc(), registry->TypesFunc(), {}, {});
        reader.Fill(writer.Written(), 0, writer.Length());
        Sys::HashSet<T> back;
        EXPECT_TRUE(reader.ReadHashSet(&back, TypeOf<Sys::HashSet<T>>(), true));
        return back.ToVector();
    };
    const auto json = [&]<class T>(const Sys::HashSet<T>& set) {
        Tidewell::Json::SerializerJson writer(registry->FieldsFunc(), registry->CrcFunc());
        writer.WriteHashset(&set, TypeOf<Sys::HashSet<T>>(), true, true);
        const auto token = Tidewell::Json::JsonValue::parse(writer.Text().substr(1));
        Tidewell::Json::DeserializerJson reader(registry->FieldsFunc(), registry->TypesFunc(), {}, {});
        Sys::HashSet<T> back;
        EXPECT_TRUE(reader.ReadHashSetBrief(&token, &back, TypeOf<Sys::HashSet<T>>(), true));
        return back.ToVector();
    };
    EXPECT_EQ(binary(ints), ints.ToVector());
    EXPECT_EQ(json(ints), ints.ToVector());
    EXPECT_EQ(json(colors), colors.ToVector());
    EXPECT_THROW(binary(colors), Sys::NotSupportedException);
}

// A record inside a container travels without its own type and is read back as the container's
// element type: a subclass instance there would come back as its base in the JSON form and make
// the binary reader misread every later byte, so both writers refuse it.
TEST(WorldForms, ARecordOfASubclassInAContainerIsRefusedByBothWriters)
{
    auto registry = TypeRegistry::Create();
    registry->RegisterSimpleType(TypeOf<Note>());
    registry->RegisterSimpleType(TypeOf<LongNote>());
    using Notes = std::vector<std::shared_ptr<Note>>;
    using NotesById = Sys::Dictionary<std::int32_t, std::shared_ptr<Note>>;
    const Notes plain{Sys::MakeShared<Note>(), nullptr};
    const Notes mixed{Sys::MakeShared<Note>(), Sys::MakeShared<LongNote>()};
    NotesById byId;
    byId.Add(1, Sys::MakeShared<LongNote>());

    BinaryForm::Serializer binary(registry->FieldsFunc(), registry->CrcFunc(), 1024);
    Tidewell::Json::SerializerJson json(registry->FieldsFunc(), registry->CrcFunc());
    EXPECT_NO_THROW(binary.WriteList(&plain, TypeOf<Notes>(), true));
    EXPECT_NO_THROW(json.WriteList(&plain, TypeOf<Notes>(), true, true));
    EXPECT_THROW(binary.WriteList(&mixed, TypeOf<Notes>(), true), Sys::NotSupportedException);
    EXPECT_THROW(json.WriteList(&mixed, TypeOf<Notes>(), true, true), Sys::NotSupportedException);
    EXPECT_THROW(binary.WriteDictionary(&byId, TypeOf<NotesById>(), true), Sys::NotSupportedException);
    EXPECT_THROW(json.WriteDictionary(&byId, TypeOf<NotesById>(), true, true), Sys::NotSupportedException);
}
