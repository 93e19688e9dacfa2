// Data from the network chooses how values are stored through the codes of its descriptors. A
// code that its destination cannot hold (a flipped bit, a forged packet or command) must fail the
// read before anything is stored, never write one kind of value into another's place.

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "BinaryTestSupport.h"
#include "Platform/Tidewell/Binary/FieldsInfoBinaryExtensions.h"
#include "Platform/Tidewell/Binary/TypeSerializer.h"
#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/LogCapture.h"
#include "Support/Tidewell/WorldSerializerTestTypes.h"

using namespace BinaryTest;
using Tidewell::Binary::Deserializer;
using Tidewell::Binary::Serializer;
using Tidewell::Binary::TypeUtils;
using Sys::TypeOf;

namespace {

Bytes Crc(const Sys::TypeInfo& type)
{
    const std::uint32_t crc = TypeUtils::ComputeTypeCrc(type);
    return {static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc >> 16),
            static_cast<std::uint8_t>(crc >> 24)};
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Reads the field `name` of `object` (an instance of exactly T) from `data` through its field
// table, as a packet's reader does; false for a failed read, also when the reader throws.
template <class T>
bool ReadField(Fixture& f, T& object, std::string_view name, const Bytes& data)
{
    const Tidewell::Binary::FieldsInfo* info = f.registry->GetFieldsByType(TypeOf<T>());
    for (const auto& entry : info->Fields()) {
        if (entry.Field->Name() != name)
            continue;
        Deserializer r = f.Reader();
        r.Fill(data, 0, static_cast<std::int32_t>(data.size()));
        try {
            return entry.Read(entry, info->OwnerOf(static_cast<void*>(&object), entry), r);
        } catch (const Sys::InvalidDataException&) {
            return false;
        }
    }
    ADD_FAILURE() << "no field " << name;
    return false;
}

template <class T>
Bytes Full(Fixture& f, const T& object)
{
    Serializer w = f.Writer();
    Tidewell::Binary::FieldsInfoBinaryExtensions::Serialize(*f.registry->GetFieldsByType(TypeOf<T>()), object, w);
    return Written(w);
}

// A container field and where in its data the forged descriptor goes.
struct Destination {
    const char* field;
    Bytes before; // the descriptors ahead of the forged one
    Bytes after;  // the descriptors behind it
    const Sys::TypeInfo& named;
    std::vector<int> legit; // codes that are this position's own
};

// String, Vector4 and Int32 as single instances, a world object, a record, a data asset, a list
// of Int32, lists and arrays of the named type; each followed by the id of the type the field's
// descriptor names, and by bytes enough for any element form.
template <class T>
void ExpectRefused(Fixture& f, std::span<const Destination> destinations)
{
    const int forged[] = {0x32, 0x33, 0x29, 0x21, 0x02, 0x15, 0x89, 0x81, 0x41};
    const Bytes payload = {0x01, 0x00, 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes untouched = Full(f, *Tidewell::MakeObject<T>(Sys::Blank{}));
    for (const Destination& d : destinations) {
        for (const int code : forged) {
            if (std::find(d.legit.begin(), d.legit.end(), code) != d.legit.end())
                continue;
            SCOPED_TRACE(std::string(d.field) + " code " + std::to_string(code));
            auto object = Tidewell::MakeObject<T>(Sys::Blank{});
            const Bytes data =
                Join({{1, 0, 0, 0}, d.before, {static_cast<std::uint8_t>(code)}, Crc(d.named), d.after, payload});
            EXPECT_FALSE(ReadField(f, *object, d.field, data));
            EXPECT_EQ(Full(f, *object), untouched);
        }
    }
}

bool LogHas(const std::string& text)
{
    const auto lines = TestSupport::LogCapture::Instance().Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line.content == text; });
}

} // namespace

TEST(BinaryForgedData, ContainerElementsWhoseCodeTheFieldCannotHoldAreRefused)
{
    const Destination units[] = {
        {"_marks", {}, {}, TypeOf<std::int32_t>(), {}},
        {"_tags", {}, {0x12}, TypeOf<std::int32_t>(), {}}, // dictionary key
        {"_tags", {0x09}, {}, TypeOf<std::string>(), {}},  // dictionary value
    };
    const Destination bags[] = {
        {"_colors", {}, {}, TypeOf<EColor>(), {0x29}},
        {"_ids", {}, {}, TypeOf<std::int32_t>(), {}},
        {"_nested", {}, {}, TypeOf<std::int32_t>(), {0x81}},
        {"_rows", {}, {}, TypeOf<std::int32_t>(), {0x81}},
        {"_units", {}, {}, TypeOf<Unit>(), {0x21}},
        {"_unitArray", {}, {}, TypeOf<Unit>(), {0x21}},
        // Untyped elements carry their own descriptor: a list or array of Int32 is theirs to hold.
        {"_anything", {0x01}, {}, TypeOf<std::int32_t>(), {0x81, 0x41}},
    };
    Fixture f;
    ExpectRefused<Unit>(f, units);
    ExpectRefused<Bag>(f, bags);
}

TEST(BinaryForgedData, ACommandWithAForgedElementCodeIsRefusedWithItsReason)
{
    auto& log = TestSupport::LogCapture::Instance();
    const Sys::TypeInfo* types[] = {&TypeOf<MarkCommand>()};
    Tidewell::Binary::TypeSerializer commands = Tidewell::Binary::TypeSerializer::Create(types);
    auto reader = commands.CreateDeserializer({});
    // The marks [7], then no colours; the same bytes with the marks' Int32 code forged into a
    // string code that names Int32.
    const auto command = [&](const Bytes& marks) {
        return Join({Crc(TypeOf<MarkCommand>()), {1, 0, 0, 0}, marks, {0, 0, 0, 0, 0x29}, Crc(TypeOf<EColor>())});
    };
    const Bytes sound = command({0x09, 7, 0, 0, 0});
    reader.Fill(sound, 0, static_cast<std::int32_t>(sound.size()));
    const auto read = commands.Deserialize(reader);
    ASSERT_NE(read.Instance, nullptr);
    EXPECT_EQ(std::static_pointer_cast<MarkCommand>(read.Instance)->Marks, (std::vector<std::int32_t>{7}));

    log.Clear();
    const Bytes forged = command(Join({{0x32}, Crc(TypeOf<std::int32_t>()), {1, 0, 'a'}}));
    reader.Fill(forged, 0, static_cast<std::int32_t>(forged.size()));
    const auto refused = commands.Deserialize(reader);
    EXPECT_EQ(refused.Instance, nullptr);
    EXPECT_EQ(refused.Type, &TypeOf<MarkCommand>());
    EXPECT_TRUE(LogHas("Record read failed (type=MarkCommand id=" + std::to_string(refused.Id) +
                       "): Value code 50 does not describe type 'System.Int32' (its code is 9)"));

    // The reader remembers the descriptors it has checked: taking turns, the sound bytes still
    // read and the forged ones are still refused.
    for (const bool isForged : {false, true, false, true}) {
        log.Clear();
        const Bytes& bytes = isForged ? forged : sound;
        reader.Fill(bytes, 0, static_cast<std::int32_t>(bytes.size()));
        const auto again = commands.Deserialize(reader);
        EXPECT_EQ(again.Instance == nullptr, isForged);
        EXPECT_EQ(LogHas("Record read failed (type=MarkCommand id=" + std::to_string(refused.Id) +
                         "): Value code 50 does not describe type 'System.Int32' (its code is 9)"),
                  isForged);
    }
}

// One flipped bit turns the descriptor of a list of world objects (33) into one of 32-bit
// integers (41) naming the same type: the packet fails, and no integer lands in a pointer.
TEST(BinaryForgedData, AFlippedBitInAWholeWorldPacketFailsTheObjectRead)
{
    using SerializerTest::Board;
    using Tidewell::Binary::WorldSerializerHelpers;
    auto& log = TestSupport::LogCapture::Instance();
    Tidewell::World<Board> master(0.0f, Tidewell::EWorldFlags::FullMask);
    master.Sync();
    auto registry = Tidewell::Binary::TypeRegistry::Create<Board>();
    const auto saved = WorldSerializerHelpers::SerializeRoot(master, registry, nullptr, nullptr);
    Bytes packet(saved.AsSpan().begin(), saved.AsSpan().end());
    const Bytes pieces = Join({{0x21}, Crc(TypeOf<SerializerTest::Piece>())});
    const auto at = std::search(packet.begin(), packet.end(), pieces.begin(), pieces.end());
    ASSERT_NE(at, packet.end());

    const auto load = [&](const Bytes& bytes, Tidewell::World<Board>& replica) {
        return WorldSerializerHelpers::Load(replica, registry, nullptr,
                                            Tidewell::Binary::SerializableByteSpan::CopyOf(bytes), {},
                                            WorldSerializerHelpers::Options{}, false);
    };
    Tidewell::World<Board> sound(0.0f, Tidewell::EWorldFlags::None);
    ASSERT_TRUE(load(packet, sound));
    EXPECT_EQ(sound.Root()->pieces.size(), 2u);

    *at ^= 0x08;
    log.Clear();
    Tidewell::World<Board> replica(0.0f, Tidewell::EWorldFlags::None);
    const auto before = replica.Root() ? replica.Root()->pieces : decltype(replica.Root()->pieces){};
    EXPECT_FALSE(load(packet, replica));
    EXPECT_TRUE(LogHas("Object read failed (type='Board' id=1): Value code 41 does not describe type "
                       "'SerializerTest.Piece' (its code is 33)"));
    // A refused packet changes nothing: the replica keeps the pieces it had.
    if (replica.Root()) {
        EXPECT_EQ(replica.Root()->pieces, before);
    }
}
