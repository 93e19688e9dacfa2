#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Logic/PInt.h"
#include "Platform/Tidewell/Binary/FieldsInfoBinaryExtensions.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Binary/TypeSerializer.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Runtime/Cryptography/Crc32.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Support/LogCapture.h"

namespace TypeSerializerTest {

// A command with no fields.
class Ping : public Tidewell::WorldCommand {
    SYS_OBJECT(Ping)

public:
    Ping() = default;
    explicit Ping(Sys::Blank b) : WorldCommand(b) {}
};

class Move : public Tidewell::WorldCommand {
    SYS_OBJECT(Move)

public:
    Move() = default;
    explicit Move(Sys::Blank b) : WorldCommand(b) {}

    std::int32_t Steps = 0;
    float Speed = 0;      // half precision where the registry says so
    float Heading = 0;    // always full precision
    std::string Label;
    Platform::Logic::PInt Score;
    std::vector<std::int32_t> Path;
};

// Never named in a list given to the serializer.
class Late : public Tidewell::WorldCommand {
    SYS_OBJECT(Late)

public:
    Late() = default;
    explicit Late(Sys::Blank b) : WorldCommand(b) {}
    std::int32_t Value = 0;
};

// An event: its one field is the world's own reference to an object (Target).
class Struck : public Tidewell::WorldEvent {
    SYS_OBJECT(Struck)

public:
    Struck() = default;
    explicit Struck(Sys::Blank b) : WorldEvent(b) {}
};

// A marker that comes first in an event's layout, so that the event's own bases lie past it.
class IMarked {
public:
    SYS_TYPE(IMarked)
    virtual ~IMarked() = default;
    virtual int Mark() const = 0;
};

// Two events with fields on two levels, their own and the world event's (Target): in Marked the
// world event lies past the marker, in Plain at the start.
class Plain : public Tidewell::WorldEvent {
    SYS_OBJECT(Plain)

public:
    Plain() = default;
    explicit Plain(Sys::Blank b) : WorldEvent(b) {}
    std::int32_t Value = 0;
};

class Marked : public IMarked, public Tidewell::WorldEvent {
    SYS_OBJECT(Marked)

public:
    Marked() = default;
    explicit Marked(Sys::Blank b) : WorldEvent(b) {}
    int Mark() const override { return 5; }
    std::int32_t Value = 0;
};

class Dummy : public Tidewell::WorldObject {
    SYS_OBJECT(Dummy)

public:
    explicit Dummy(Sys::Blank b) : WorldObject(b) {}
};

// An event with references of each kind a record's read stores in place besides Target: a strong
// and a weak one to a declared class, with a number between them, and a list of the class.
class Aimed : public Tidewell::WorldEvent {
    SYS_OBJECT(Aimed)
public:
    Aimed() = default;
    explicit Aimed(Sys::Blank b) : WorldEvent(b) {}
    std::shared_ptr<Dummy> Foe;
    std::vector<std::shared_ptr<Dummy>> Crowd;
    std::int32_t Value = 0;
    std::weak_ptr<Dummy> Ally;
};

// An event of a number of each kind a read plan stores itself, and a strong reference to a
// declared class among them.
class Gauged : public Tidewell::WorldEvent {
    SYS_OBJECT(Gauged)

public:
    Gauged() = default;
    explicit Gauged(Sys::Blank b) : WorldEvent(b) {}
    bool On = false;
    std::uint8_t Level = 0;
    float Ratio = 0; // half precision
    float Angle = 0; // full precision
    std::uint32_t Mask = 0;
    std::shared_ptr<Dummy> Foe;
    std::int32_t Count = 0;
};

// A world object that is no Dummy.
class Stranger : public Tidewell::WorldObject {
    SYS_OBJECT(Stranger)

public:
    explicit Stranger(Sys::Blank b) : WorldObject(b) {}
};

class Broken : public Tidewell::WorldCommand {
    SYS_OBJECT(Broken)

public:
    Broken() = default;
    explicit Broken(Sys::Blank b) : WorldCommand(b) {}
    std::int8_t Tiny = 0; // no binary form
};

// Tells which constructor made it, and counts its ends.
class Counted : public Tidewell::WorldCommand {
    SYS_OBJECT(Counted)

public:
    Counted() = default;
    explicit Counted(Sys::Blank b) : WorldCommand(b), MadeBlank(true) {}
    static inline int Ends = 0;
    bool MadeBlank = false;
    std::int32_t Value = 0;

protected:
    void Finalize() noexcept override
    {
        ++Ends;
        WorldCommand::Finalize();
    }
};

// Only a blank constructor.
class BlankOnly : public Tidewell::WorldCommand {
    SYS_OBJECT(BlankOnly)

public:
    explicit BlankOnly(Sys::Blank b) : WorldCommand(b) {}
    std::int32_t Value = 0;
};

// A value record: it has a table, but no record of a packet is one.
struct Reading {
    SYS_TYPE(Reading)
    std::int32_t Value = 0;
};

} // namespace TypeSerializerTest

SYS_DEFINE_TYPE(TypeSerializerTest::Ping, "TypeSerializerTest.Ping")
{
    t.Module("TypeSerializerTest").Base<Tidewell::WorldCommand>();
}

SYS_DEFINE_TYPE(TypeSerializerTest::Move, "TypeSerializerTest.Move")
{
    t.Module("TypeSerializerTest").Base<Tidewell::WorldCommand>();
    t.Field("Steps", &Move::Steps);
    t.Field("Speed", &Move::Speed);
    t.Field("Heading", &Move::Heading).FullPrecision();
    t.Field("Label", &Move::Label);
    t.Field("Score", &Move::Score);
    t.Field("Path", &Move::Path);
}

SYS_DEFINE_TYPE(TypeSerializerTest::Late, "TypeSerializerTest.Late")
{
    t.Module("TypeSerializerTest").Base<Tidewell::WorldCommand>();
    t.Field("Value", &Late::Value);
}

SYS_DEFINE_TYPE(TypeSerializerTest::Struck, "TypeSerializerTest.Struck")
{
    t.Module("TypeSerializerTest").Base<Tidewell::WorldEvent>();
}

SYS_DEFINE_TYPE(TypeSerializerTest::IMarked, "TypeSerializerTest.IMarked")
{
    t.Module("TypeSerializerTest");
}

SYS_DEFINE_TYPE(TypeSerializerTest::Plain, "TypeSerializerTest.Plain")
{
    t.Module("TypeSerializerTest").Base<Tidewell::WorldEvent>();
    t.Field("Value", &Plain::Value);
}

SYS_DEFINE_TYPE(TypeSerializerTest::Marked, "TypeSerializerTest.Marked")
{
    t.Module("TypeSerializerTest").Base<Tidewell::WorldEvent>().Implements<IMarked>();
    t.Field("Value", &Marked::Value);
}

SYS_DEFINE_TYPE(TypeSerializerTest::Dummy, "TypeSerializerTest.Dummy")
{
    t.Module("TypeSerializerTest").Base<Tidewell::WorldObject>();
}

SYS_DEFINE_TYPE(TypeSerializerTest::Aimed, "TypeSerializerTest.Aimed")
{
    t.Module("TypeSerializerTest").Base<Tidewell::WorldEvent>();
    t.Field("Foe", &Aimed::Foe);
    t.Field("Crowd", &Aimed::Crowd);
    t.Field("Value", &Aimed::Value);
    t.Field("Ally", &Aimed::Ally);
}

SYS_DEFINE_TYPE(TypeSerializerTest::Gauged, "TypeSerializerTest.Gauged")
{
    t.Module("TypeSerializerTest").Base<Tidewell::WorldEvent>();
    t.Field("On", &Gauged::On);
    t.Field("Level", &Gauged::Level);
    t.Field("Ratio", &Gauged::Ratio);
    t.Field("Angle", &Gauged::Angle).FullPrecision();
    t.Field("Mask", &Gauged::Mask);
    t.Field("Foe", &Gauged::Foe);
    t.Field("Count", &Gauged::Count);
}

SYS_DEFINE_TYPE(TypeSerializerTest::Stranger, "TypeSerializerTest.Stranger")
{
    t.Module("TypeSerializerTest").Base<Tidewell::WorldObject>();
}

SYS_DEFINE_TYPE(TypeSerializerTest::Broken, "TypeSerializerTest.Broken")
{
    t.Module("TypeSerializerTest").Base<Tidewell::WorldCommand>();
    t.Field("Tiny", &Broken::Tiny);
}

SYS_DEFINE_TYPE(TypeSerializerTest::Counted, "TypeSerializerTest.Counted")
{
    t.Module("TypeSerializerTest").Base<Tidewell::WorldCommand>();
    t.Field("Value", &Counted::Value);
}

SYS_DEFINE_TYPE(TypeSerializerTest::BlankOnly, "TypeSerializerTest.BlankOnly")
{
    t.Module("TypeSerializerTest").Base<Tidewell::WorldCommand>();
    t.Field("Value", &BlankOnly::Value);
}

SYS_DEFINE_TYPE(TypeSerializerTest::Reading, "TypeSerializerTest.Reading")
{
    t.Module("TypeSerializerTest");
    t.Field("Value", &Reading::Value);
}

namespace TypeSerializerTest {
namespace {

using Tidewell::Binary::Deserializer;
using Tidewell::Binary::Serializer;
using Tidewell::Binary::TypeSerializer;
using Bytes = std::vector<std::uint8_t>;

TypeSerializer MakeSerializer(bool halfFloats = true)
{
    const Sys::TypeInfo* types[] = {&Sys::TypeOf<Ping>(), &Sys::TypeOf<Move>()};
    return TypeSerializer::Create(types, {}, {}, halfFloats);
}

std::uint32_t IdOf(const char* name) { return Platform::Security::Cryptography::Crc32::Compute(name); }

Bytes Write(TypeSerializer& serializer, const Sys::Object& record)
{
    Serializer writer = serializer.CreateSerializer(256);
    const std::int32_t length = serializer.Serialize(record, writer);
    EXPECT_EQ(length, writer.Length());
    return {writer.Written().begin(), writer.Written().end()};
}

TypeSerializer::Record Read(const TypeSerializer& serializer, const Bytes& bytes, std::size_t length)
{
    Deserializer reader = serializer.CreateDeserializer({});
    reader.Fill(bytes, 0, static_cast<std::int32_t>(length));
    return serializer.Deserialize(reader);
}

Move SampleMove()
{
    Move move;
    move.Steps = -3;
    move.Speed = 0.1f;
    move.Heading = 0.1f;
    move.Label = "north";
    move.Score = 1234567;
    move.Path = {4, 5, 6};
    return move;
}

TEST(TypeSerializer, ARecordWithoutFieldsIsItsTypeId)
{
    auto serializer = MakeSerializer();
    const std::uint32_t id = IdOf("TypeSerializerTest.Ping");
    EXPECT_EQ(Write(serializer, Ping()), (Bytes{static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
                                                static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 24)}));
    const auto bytes = Write(serializer, Ping());
    const auto record = Read(serializer, bytes, bytes.size());
    ASSERT_NE(record.Instance, nullptr);
    EXPECT_EQ(record.Id, id);
    EXPECT_EQ(record.Type, &Sys::TypeOf<Ping>());
    EXPECT_EQ(&record.Instance->GetType(), &Sys::TypeOf<Ping>());
}

TEST(TypeSerializer, RoundTripKeepsFieldsWithTheRegistrysPrecision)
{
    for (const bool halfFloats : {true, false}) {
        SCOPED_TRACE(halfFloats);
        auto serializer = MakeSerializer(halfFloats);
        const Move sent = SampleMove();
        const auto bytes = Write(serializer, sent);
        const auto record = Read(serializer, bytes, bytes.size());
        ASSERT_NE(record.Instance, nullptr);
        const auto& got = static_cast<const Move&>(*record.Instance);
        EXPECT_EQ(got.Steps, sent.Steps);
        EXPECT_EQ(got.Heading, 0.1f);
        if (halfFloats) {
            EXPECT_NE(got.Speed, 0.1f);
            EXPECT_NEAR(got.Speed, 0.1f, 1e-4f);
        } else {
            EXPECT_EQ(got.Speed, 0.1f);
        }
        EXPECT_EQ(got.Label, "north");
        EXPECT_EQ(got.Score.Value(), 1234567);
        EXPECT_EQ(got.Path, sent.Path);
    }
}

TEST(TypeSerializer, RecordsFollowEachOtherWithoutFraming)
{
    auto serializer = MakeSerializer();
    Serializer writer = serializer.CreateSerializer(256);
    const std::int32_t first = serializer.Serialize(SampleMove(), writer);
    const std::int32_t second = serializer.Serialize(Ping(), writer);
    EXPECT_EQ(second, 4);
    EXPECT_EQ(writer.Length(), first + second);

    Deserializer reader = serializer.CreateDeserializer({});
    reader.Fill(writer.Data(), 0, writer.Length());
    EXPECT_EQ(serializer.Deserialize(reader).Type, &Sys::TypeOf<Move>());
    EXPECT_EQ(serializer.Deserialize(reader).Type, &Sys::TypeOf<Ping>());
    const auto end = serializer.Deserialize(reader);
    EXPECT_EQ(end.Instance, nullptr);
    EXPECT_EQ(end.Id, 0u);
    EXPECT_EQ(end.Type, nullptr);
}

TEST(TypeSerializer, AnEventsTargetIsTheObjectItsIdNamesOrNone)
{
    const Sys::TypeInfo* types[] = {&Sys::TypeOf<Struck>()};
    auto serializer = TypeSerializer::Create(types, {}, {}, true);
    const auto known = Tidewell::MakeObject<Dummy>(Sys::Blank{});
    known->SetWorld(7, nullptr);
    const auto unknown = Tidewell::MakeObject<Dummy>(Sys::Blank{});
    unknown->SetWorld(9, nullptr);
    const auto earlier = Tidewell::MakeObject<Dummy>(Sys::Blank{});
    earlier->SetWorld(3, nullptr);
    const Tidewell::Binary::FieldsInfo& table = *serializer.GetFieldsByType(Sys::TypeOf<Struck>());

    const struct {
        std::shared_ptr<Tidewell::WorldObject> sent;
        std::shared_ptr<Tidewell::WorldObject> read;
    } cases[] = {{known, known}, {nullptr, nullptr}, {unknown, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent ? c.sent->Id() : 0u);
        Struck sent;
        sent.Target = c.sent;
        const auto bytes = Write(serializer, sent);
        Deserializer reader = serializer.CreateDeserializer(
            [&](std::uint32_t id) { return id == 7 ? std::shared_ptr<Tidewell::WorldObject>(known) : nullptr; });
        // Past the type id, into an event that already has a target: the read one replaces it.
        reader.Fill(bytes, 4, static_cast<std::int32_t>(bytes.size()) - 4);
        Struck into;
        into.Target = earlier;
        ASSERT_TRUE(Tidewell::Binary::FieldsInfoBinaryExtensions::Deserialize(table, into, reader, false));
        EXPECT_EQ(reader.Remaining(), 0);
        EXPECT_EQ(into.Target, c.read);
    }
}

// A resolver answers in place of the function, into a reference that held another object, in
// copies of the reader too, until a function is set again. It is handed a reference that owns
// nothing, even where the one read into owned an object without pointing at it: a resolver that
// copies in place would otherwise leave that owner counted for ever.
TEST(TypeSerializer, AReaderResolverAnswersIdsUntilAFunctionIsSetAgain)
{
    const Sys::TypeInfo* types[] = {&Sys::TypeOf<Struck>()};
    auto serializer = TypeSerializer::Create(types, {}, {}, true);
    const auto known = Tidewell::MakeObject<Dummy>(Sys::Blank{});
    known->SetWorld(7, nullptr);
    const auto other = Tidewell::MakeObject<Dummy>(Sys::Blank{});
    other->SetWorld(9, nullptr);
    const Tidewell::Binary::FieldsInfo& table = *serializer.GetFieldsByType(Sys::TypeOf<Struck>());
    const auto readTarget = [&](Deserializer& reader, const std::shared_ptr<Tidewell::WorldObject>& sent) {
        Struck event;
        event.Target = sent;
        const auto bytes = Write(serializer, event);
        reader.Fill(bytes, 4, static_cast<std::int32_t>(bytes.size()) - 4);
        Struck into;
        into.Target = other;
        EXPECT_TRUE(Tidewell::Binary::FieldsInfoBinaryExtensions::Deserialize(table, into, reader, false));
        return into.Target;
    };
    Deserializer reader = serializer.CreateDeserializer([](std::uint32_t) { return nullptr; });
    const auto resolve = [](const void* context, std::uint32_t id, std::shared_ptr<Tidewell::WorldObject>& object) {
        EXPECT_EQ(object.use_count(), 0);
        if (id == 7)
            object = *static_cast<const std::shared_ptr<Dummy>*>(context);
    };
    reader.SetWorldObjectResolver(resolve, &known);
    EXPECT_EQ(readTarget(reader, known), known);
    EXPECT_EQ(readTarget(reader, other), nullptr);
    EXPECT_EQ(readTarget(reader, nullptr), nullptr);
    // A reference read straight into one that holds an object; the miss names the id, field and
    // declared type of that read, not of an earlier one.
    auto& log = TestSupport::LogCapture::Instance();
    const std::uint8_t ids[] = {7, 0, 0, 0, 0x39, 0x30, 0x01, 0x80};
    reader.Fill(ids, 0, 8);
    std::shared_ptr<Tidewell::WorldObject> held = other;
    ASSERT_TRUE(reader.Read(held, "First", Sys::TypeOf<Dummy>()));
    EXPECT_EQ(held, known);
    log.Clear();
    ASSERT_TRUE(reader.Read(held, "Target", Sys::TypeOf<Tidewell::WorldObject>()));
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(reader.Remaining(), 0);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].content, "Object not found (id=2147561529 name='Target' type='WorldObject')");
    // Owning `other` with a null pointer: the read gives that ownership back, hit or miss.
    const long othersOwners = other.use_count();
    for (const std::uint8_t id : {std::uint8_t{7}, std::uint8_t{8}}) {
        const std::uint8_t one[] = {id, 0, 0, 0};
        reader.Fill(one, 0, 4);
        std::shared_ptr<Tidewell::WorldObject> aliased(other, nullptr);
        ASSERT_TRUE(reader.Read(aliased, "Target", Sys::TypeOf<Tidewell::WorldObject>()));
        EXPECT_EQ(aliased, id == 7 ? std::shared_ptr<Tidewell::WorldObject>(known) : nullptr);
        EXPECT_EQ(aliased.use_count(), id == 7 ? known.use_count() : 0);
        EXPECT_EQ(other.use_count(), othersOwners);
    }
    Deserializer copy(reader);
    EXPECT_EQ(readTarget(copy, known), known);
    // The function handed out is still the one the reader was made with.
    EXPECT_EQ(reader.GetWorldObjectFunc()(7), nullptr);
    reader.SetWorldObjectFunc([&](std::uint32_t) { return std::shared_ptr<Tidewell::WorldObject>(other); });
    EXPECT_EQ(readTarget(reader, known), other);
}

// Records of two types whose base level lies at different places, read in turns by one reader:
// each base field lands in its own record.
// A record's references are read where its fields lie, each reference that names no object
// logged with the name and declared type of its own field (a list's element with no name and the
// element's type, after a field that named one), by the reader's function, by its resolver and by
// the resolver with its root-object form (which the fields of a narrower class read through)
// alike; the others land in their fields.
TEST(TypeSerializer, AReferenceOfARecordThatNamesNoObjectIsLoggedWithItsOwnField)
{
    const Sys::TypeInfo* types[] = {&Sys::TypeOf<Aimed>()};
    auto serializer = TypeSerializer::Create(types, {}, {}, true);
    const auto known = Tidewell::MakeObject<Dummy>(Sys::Blank{});
    known->SetWorld(7, nullptr);
    const auto gone = Tidewell::MakeObject<Dummy>(Sys::Blank{});
    gone->SetWorld(9, nullptr);
    const struct {
        std::shared_ptr<Tidewell::WorldObject> target;
        std::shared_ptr<Dummy> foe;
        std::vector<std::shared_ptr<Dummy>> crowd;
        std::shared_ptr<Dummy> ally;
        const char* missed;
    } cases[] = {
        {gone, known, {known}, known, "Object not found (id=9 name='Target' type='WorldObject')"},
        {known, gone, {known}, known, "Object not found (id=9 name='Foe' type='Dummy')"},
        {known, known, {known, gone, known}, known, "Object not found (id=9 name='' type='Dummy')"},
        {known, known, {known}, gone, "Object not found (id=9 name='Ally' type='Dummy')"},
    };
    auto& log = TestSupport::LogCapture::Instance();
    const auto resolve = [](const void* context, std::uint32_t id, std::shared_ptr<Tidewell::WorldObject>& object) {
        if (id == 7)
            object = *static_cast<const std::shared_ptr<Dummy>*>(context);
    };
    // The same answers, handed an empty reference as the other is.
    const auto resolveObject = [](const void* context, std::uint32_t id, std::shared_ptr<Sys::Object>& object) {
        EXPECT_EQ(object.use_count(), 0);
        if (id == 7)
            object = *static_cast<const std::shared_ptr<Dummy>*>(context);
    };
    enum class Resolve { ByFunction, ByResolver, ByBothForms };
    for (const auto& c : cases) {
        for (const Resolve resolver : {Resolve::ByFunction, Resolve::ByResolver, Resolve::ByBothForms}) {
            SCOPED_TRACE(std::string(c.missed) + " (way " + std::to_string(static_cast<int>(resolver)) + ")");
            Aimed sent;
            sent.Target = c.target;
            sent.Foe = c.foe;
            sent.Crowd = c.crowd;
            sent.Value = -5;
            sent.Ally = c.ally;
            const auto bytes = Write(serializer, sent);
            Deserializer reader = serializer.CreateDeserializer(
                [&](std::uint32_t id) { return id == 7 ? std::shared_ptr<Tidewell::WorldObject>(known) : nullptr; });
            if (resolver == Resolve::ByResolver)
                reader.SetWorldObjectResolver(resolve, &known);
            else if (resolver == Resolve::ByBothForms)
                reader.SetWorldObjectResolver(resolve, &known, resolveObject);
            reader.Fill(bytes, 0, static_cast<std::int32_t>(bytes.size()));
            log.Clear();
            const auto record = serializer.Deserialize(reader);
            ASSERT_NE(record.Instance, nullptr);
            EXPECT_EQ(reader.Remaining(), 0);
            const auto& read = static_cast<const Aimed&>(*record.Instance);
            EXPECT_EQ(read.Target, c.target == known ? known : nullptr);
            EXPECT_EQ(read.Foe, c.foe == known ? known : nullptr);
            ASSERT_EQ(read.Crowd.size(), c.crowd.size());
            for (std::size_t i = 0; i < c.crowd.size(); ++i)
                EXPECT_EQ(read.Crowd[i], c.crowd[i] == known ? known : nullptr) << i;
            EXPECT_EQ(read.Value, -5);
            EXPECT_EQ(read.Ally.lock(), c.ally == known ? known : nullptr);
            const auto lines = log.Lines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].content, c.missed);
        }
    }
}

// A record's numbers and references land in their fields. A reference to an object of another
// class than its field's refuses the record with the reader just past its id, on that field, the
// fields after it unread; data cut anywhere refuses it too. A type's first read, which makes its
// read plan, and the later ones, which find it made, read alike.
TEST(TypeSerializer, ARecordIsReadOrRefusedWhereAFieldFails)
{
    const auto foe = Tidewell::MakeObject<Dummy>(Sys::Blank{});
    foe->SetWorld(7, nullptr);
    const auto stranger = Tidewell::MakeObject<Stranger>(Sys::Blank{});
    stranger->SetWorld(8, nullptr);
    const Sys::TypeInfo* types[] = {&Sys::TypeOf<Gauged>()};
    Gauged sent;
    sent.Target = foe;
    sent.On = true;
    sent.Level = 200;
    sent.Ratio = 0.5f;
    sent.Angle = 0.1f;
    sent.Mask = 0xDEADBEEF;
    sent.Foe = foe;
    sent.Count = -9;
    auto writerSide = TypeSerializer::Create(types, {}, {}, true);
    Bytes whole = Write(writerSide, sent);
    // The type id, On, Level, Ratio, Angle, Mask, Foe, Count, then the world event's Target.
    ASSERT_EQ(whole.size(), 28u);
    whole[4] = 2; // any byte but 0 is true
    Bytes refused = whole;
    refused[16] = 8; // Foe names the stranger
    // Bytes past the record are left for what follows.
    for (Bytes* data : {&whole, &refused})
        data->insert(data->end(), {0xAA, 0xBB});

    struct Outcome {
        bool Made = false;
        std::int32_t Position = 0;
        std::string Field;
    };
    const auto read = [&](const TypeSerializer& serializer, const Bytes& data, std::size_t length) {
        Deserializer reader = serializer.CreateDeserializer([&](std::uint32_t id) -> std::shared_ptr<Tidewell::WorldObject> {
            return id == 7 ? std::shared_ptr<Tidewell::WorldObject>(foe)
                 : id == 8 ? std::shared_ptr<Tidewell::WorldObject>(stranger)
                           : nullptr;
        });
        reader.Fill(data, 0, static_cast<std::int32_t>(length));
        const TypeSerializer::Record record = serializer.Deserialize(reader);
        EXPECT_EQ(record.Type, &Sys::TypeOf<Gauged>());
        if (const auto* event = dynamic_cast<const Gauged*>(record.Instance.get())) {
            EXPECT_EQ(event->Target, foe);
            EXPECT_TRUE(event->On);
            EXPECT_EQ(event->Level, 200);
            EXPECT_EQ(event->Ratio, 0.5f);
            EXPECT_EQ(event->Angle, 0.1f);
            EXPECT_EQ(event->Mask, 0xDEADBEEFu);
            EXPECT_EQ(event->Foe, foe);
            EXPECT_EQ(event->Count, -9);
        }
        return Outcome{record.Instance != nullptr, reader.Position(),
                       reader.Field ? std::string(reader.Field->Name()) : std::string()};
    };

    struct Case {
        const Bytes* Data;
        std::size_t Length;
    };
    std::vector<Case> cases = {{&whole, whole.size()}, {&refused, refused.size()}};
    for (std::size_t cut = 4; cut < 28; ++cut)
        cases.push_back({&whole, cut});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Data == &whole ? "whole" : "refused") + " of " + std::to_string(c.Length));
        // A registry of its own: its table has no plan before the first read.
        const auto serializer = TypeSerializer::Create(types, {}, {}, true);
        const Outcome first = read(serializer, *c.Data, c.Length);
        const Outcome again = read(serializer, *c.Data, c.Length);
        EXPECT_EQ(again.Made, first.Made);
        EXPECT_EQ(again.Position, first.Position);
        EXPECT_EQ(again.Field, first.Field);
        if (c.Length < 28) {
            EXPECT_FALSE(again.Made);
        } else if (c.Data == &whole) {
            EXPECT_TRUE(again.Made);
            EXPECT_EQ(again.Position, 28);
            EXPECT_EQ(again.Field, "Target");
        } else {
            // Refused past Foe's id, the fields after it unread.
            EXPECT_FALSE(again.Made);
            EXPECT_EQ(again.Position, 20);
            EXPECT_EQ(again.Field, "Foe");
        }
    }
}

TEST(TypeSerializer, BaseFieldsOfRecordsReadInTurnsLandWhereEachRecordHoldsThem)
{
    const Sys::TypeInfo* types[] = {&Sys::TypeOf<Plain>(), &Sys::TypeOf<Marked>()};
    auto serializer = TypeSerializer::Create(types, {}, {}, true);
    std::vector<std::shared_ptr<Dummy>> objects;
    for (std::uint32_t id = 1; id <= 4; ++id) {
        objects.push_back(Tidewell::MakeObject<Dummy>(Sys::Blank{}));
        objects.back()->SetWorld(id, nullptr);
    }
    Deserializer reader = serializer.CreateDeserializer([&](std::uint32_t id) {
        return id >= 1 && id <= objects.size() ? std::shared_ptr<Tidewell::WorldObject>(objects[id - 1]) : nullptr;
    });
    // Writes a record of type E for the object and reads it back as one.
    const auto roundTrip = [&]<class E>(E sent, const std::shared_ptr<Dummy>& target, std::int32_t value) {
        sent.Target = target;
        sent.Value = value;
        const Bytes bytes = Write(serializer, sent);
        reader.Fill(bytes, 0, static_cast<std::int32_t>(bytes.size()));
        const TypeSerializer::Record record = serializer.Deserialize(reader);
        const auto* read = dynamic_cast<const E*>(record.Instance.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Target, target);
        EXPECT_EQ(read->Value, value);
        // The marker's part of the record is untouched.
        if constexpr (std::is_same_v<E, Marked>) {
            EXPECT_EQ(read->Mark(), 5);
        }
    };
    for (std::int32_t round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const std::shared_ptr<Dummy>& target = objects[static_cast<std::size_t>(round)];
        if (round % 2 != 0)
            roundTrip(Marked{}, target, 100 + round);
        else
            roundTrip(Plain{}, target, 100 + round);
    }
}

TEST(TypeSerializer, ReadOutcomesTellTheFailuresApart)
{
    auto serializer = MakeSerializer();
    // No data at all: id 0.
    const auto empty = Read(serializer, Bytes{}, 0);
    EXPECT_EQ(empty.Id, 0u);
    EXPECT_EQ(empty.Type, nullptr);
    EXPECT_EQ(Read(serializer, Bytes{1, 2, 3}, 3).Id, 0u);

    // An id without a table: the id, no type.
    const auto unknown = Read(serializer, Bytes{0x78, 0x56, 0x34, 0x12}, 4);
    EXPECT_EQ(unknown.Instance, nullptr);
    EXPECT_EQ(unknown.Id, 0x12345678u);
    EXPECT_EQ(unknown.Type, nullptr);

    // Data ending inside the fields: the id and the type, no record.
    const auto bytes = Write(serializer, SampleMove());
    for (const std::size_t cut : {std::size_t{5}, bytes.size() - 1}) {
        const auto truncated = Read(serializer, bytes, cut);
        EXPECT_EQ(truncated.Instance, nullptr) << cut;
        EXPECT_EQ(truncated.Id, IdOf("TypeSerializerTest.Move"));
        EXPECT_EQ(truncated.Type, &Sys::TypeOf<Move>());
    }
}

TEST(TypeSerializer, AnUnregisteredTypeIsLoggedRegisteredAndWritten)
{
    auto serializer = MakeSerializer();
    ASSERT_EQ(serializer.GetFieldsByType(Sys::TypeOf<Late>()), nullptr);
    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    Late late;
    late.Value = 77;
    const auto bytes = Write(serializer, late);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Error);
    EXPECT_EQ(lines[0].content, "type isn't registered (possible race condition): type=Late");
    EXPECT_NE(serializer.GetFieldsByType(Sys::TypeOf<Late>()), nullptr);

    const auto record = Read(serializer, bytes, bytes.size());
    ASSERT_NE(record.Instance, nullptr);
    EXPECT_EQ(static_cast<const Late&>(*record.Instance).Value, 77);
}

// An id read before its type is registered names no type, and once the type is registered the
// same bytes read as its record: the reader does not keep the first answer. Reads of other types
// in between do not change what either id names.
TEST(TypeSerializer, AnIdReadBeforeItsTypeIsRegisteredNamesItOnceItIs)
{
    auto serializer = MakeSerializer();
    Late late;
    late.Value = 41;
    const Sys::TypeInfo* known[] = {&Sys::TypeOf<Late>()};
    TypeSerializer writerSide = TypeSerializer::Create(known);
    const auto bytes = Write(writerSide, late);
    const auto moveBytes = Write(serializer, SampleMove());
    for (int round = 0; round < 2; ++round) {
        const auto unknown = Read(serializer, bytes, bytes.size());
        EXPECT_EQ(unknown.Instance, nullptr);
        EXPECT_EQ(unknown.Id, IdOf("TypeSerializerTest.Late"));
        EXPECT_EQ(unknown.Type, nullptr);
        EXPECT_EQ(Read(serializer, moveBytes, moveBytes.size()).Type, &Sys::TypeOf<Move>());
    }
    ASSERT_NE(serializer.RegisterSimpleType(Sys::TypeOf<Late>()), nullptr);
    for (int round = 0; round < 2; ++round) {
        const auto record = Read(serializer, bytes, bytes.size());
        ASSERT_NE(record.Instance, nullptr);
        EXPECT_EQ(record.Type, &Sys::TypeOf<Late>());
        EXPECT_EQ(static_cast<const Late&>(*record.Instance).Value, 41);
        EXPECT_EQ(Read(serializer, moveBytes, moveBytes.size()).Type, &Sys::TypeOf<Move>());
    }
}

// A record read is made as TypeInfo::Create makes one: by the parameterless constructor, owned so
// that its end-of-life hook runs once when the last owner lets go. A type Create cannot make, or
// one whose values are no records, yields no record.
TEST(TypeSerializer, ARecordReadIsMadeAsTheTypeMakesOne)
{
    const Sys::TypeInfo* types[] = {&Sys::TypeOf<Counted>(), &Sys::TypeOf<BlankOnly>(), &Sys::TypeOf<Reading>()};
    auto serializer = TypeSerializer::Create(types);
    const auto idBytes = [](const char* name) {
        const std::uint32_t id = IdOf(name);
        return Bytes{static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
                     static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 24), 42, 0, 0, 0};
    };

    Counted::Ends = 0;
    {
        const auto bytes = idBytes("TypeSerializerTest.Counted");
        auto record = Read(serializer, bytes, bytes.size());
        ASSERT_NE(record.Instance, nullptr);
        EXPECT_EQ(&record.Instance->GetType(), &Sys::TypeOf<Counted>());
        const auto& counted = static_cast<const Counted&>(*record.Instance);
        EXPECT_FALSE(counted.MadeBlank);
        EXPECT_EQ(counted.Value, 42);
        const std::shared_ptr<Sys::Object> other = record.Instance;
        record.Instance.reset();
        EXPECT_EQ(Counted::Ends, 0);
    }
    EXPECT_EQ(Counted::Ends, 1);

    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    const auto blankOnly = idBytes("TypeSerializerTest.BlankOnly");
    const auto noConstructor = Read(serializer, blankOnly, blankOnly.size());
    EXPECT_EQ(noConstructor.Instance, nullptr);
    EXPECT_EQ(noConstructor.Type, &Sys::TypeOf<BlankOnly>());
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].content.rfind("Record read failed (type=BlankOnly id=", 0), 0u) << lines[0].content;

    const auto reading = idBytes("TypeSerializerTest.Reading");
    const auto value = Read(serializer, reading, reading.size());
    EXPECT_EQ(value.Instance, nullptr);
    EXPECT_EQ(value.Type, &Sys::TypeOf<Reading>());
}

// A record's entry tells an event from a command, and places the event where the C++ cast does,
// for the reader that learnt the id and for one that found it shared; Marked's world event lies
// past its marker.
TEST(TypeSerializer, ARecordsEntryPlacesItsEvent)
{
    const Sys::TypeInfo* types[] = {&Sys::TypeOf<Ping>(), &Sys::TypeOf<Plain>(), &Sys::TypeOf<Marked>()};
    auto first = TypeSerializer::Create(types);
    TypeSerializer second(first.Registry(), {});
    Plain plain;
    plain.Value = 3;
    Marked marked;
    marked.Value = 4;
    const Bytes records[] = {Write(first, Ping{}), Write(first, plain), Write(first, marked)};
    for (const TypeSerializer* reader : {&first, &second}) {
        for (const Bytes& bytes : records) {
            const auto record = Read(*reader, bytes, bytes.size());
            ASSERT_NE(record.Instance, nullptr);
            ASSERT_NE(record.Entry, nullptr);
            auto* const evt = dynamic_cast<Tidewell::WorldEvent*>(record.Instance.get());
            EXPECT_EQ(record.Entry->Event, evt != nullptr) << record.Type->Name();
            if (evt) {
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record.Instance.get()) - record.Entry->EventBefore,
                          reinterpret_cast<std::uintptr_t>(evt))
                    << record.Type->Name();
            }
        }
    }
}

// Serializers of one registry share what their readers learn of record ids: one reads a record as
// the other does once that one has read it, and an id without a table stays without one for both
// until it is registered, after which both read its records.
TEST(TypeSerializer, SerializersOfOneRegistryReadIdsAlike)
{
    auto first = MakeSerializer();
    TypeSerializer second(first.Registry(), {});
    Late late;
    late.Value = 9;
    const Sys::TypeInfo* known[] = {&Sys::TypeOf<Late>()};
    TypeSerializer writerSide = TypeSerializer::Create(known);
    const auto lateBytes = Write(writerSide, late);
    const auto moveBytes = Write(first, SampleMove());
    for (const TypeSerializer* reader : {&first, &second, &first}) {
        const auto move = Read(*reader, moveBytes, moveBytes.size());
        ASSERT_NE(move.Instance, nullptr);
        EXPECT_EQ(static_cast<const Move&>(*move.Instance).Path, SampleMove().Path);
        const auto unknown = Read(*reader, lateBytes, lateBytes.size());
        EXPECT_EQ(unknown.Type, nullptr);
        EXPECT_EQ(unknown.Id, IdOf("TypeSerializerTest.Late"));
    }
    ASSERT_NE(first.RegisterSimpleType(Sys::TypeOf<Late>()), nullptr);
    for (const TypeSerializer* reader : {&second, &first}) {
        const auto record = Read(*reader, lateBytes, lateBytes.size());
        ASSERT_NE(record.Instance, nullptr);
        EXPECT_EQ(static_cast<const Late&>(*record.Instance).Value, 9);
    }
}

TEST(TypeSerializer, ErrorsAreThoseOfTheFieldTables)
{
    EXPECT_FALSE(MakeSerializer().Errors().has_value());
    const Sys::TypeInfo* types[] = {&Sys::TypeOf<Broken>()};
    const auto serializer = TypeSerializer::Create(types);
    const auto errors = serializer.Errors();
    ASSERT_TRUE(errors.has_value());
    ASSERT_EQ(errors->size(), 1u);
    EXPECT_EQ((*errors)[0].Type, &Sys::TypeOf<Broken>());
    ASSERT_NE((*errors)[0].Field, nullptr);
    EXPECT_EQ((*errors)[0].Field->Name(), "Tiny");
}

} // namespace
} // namespace TypeSerializerTest
