// The exact bytes of the delta packets, whole-world saves and checksums of one fixed match: any
// change to how a world is written or read that alters a single byte fails here.

#include <cstdint>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "WorldSerializerTestSupport.h"

namespace SerializerTest {
namespace {

using Tidewell::Binary::WorldSerializerHelpers;

// EVP_EncodeBlock returns the encoded length without the terminating NUL it also writes, so the
// buffer is sized with one spare byte and then trimmed. For 4 input bytes that is 4 * 2 + 1 = 9
// characters, cut to 8; empty input gives an empty string.
std::string Base64(std::span<const std::uint8_t> bytes)
{
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    text.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                                         static_cast<int>(bytes.size()))));
    return text;
}

// One row per recorded step, used for both the actual and the expected results. The checksums are
// those held after the step's packet has been applied.
struct Pinned {
    const char* what;
    std::string bytes; // base64
    std::uint32_t serverCrc;
    std::uint32_t mirrorCrc;
};

// The steps form one sequence: each packet depends on the state left by those before it, so
// inserting, removing or reordering a step can change the later rows too.
TEST(WireBytesTest, FixedMatchWritesTheSameBytesAsAlways)
{
    Match m;
    // A replica that keeps snapshots, as a server-side mirror would: its checksums are pinned too.
    WorldSerializer::Options mirrorOptions = Match::ClientOptions();
    // These two settings are overridden on a copy of the client options, so the mirror otherwise
    // runs with the same configuration.
    mirrorOptions.EnableSnaphots = true;
    mirrorOptions.CapacityTotal = 256;
    Tidewell::World<Board> mirror(0.0f, Tidewell::EWorldFlags::None);
    WorldSerializer mirrorIn(mirror, Registry(), {}, &mirrorOptions);

    std::vector<Pinned> actual;
    // Both replicas apply the packet before either checksum is read. The checks are non-fatal, so
    // a rejected packet still adds its row and later rows keep their positions.
    auto record = [&](const char* what, const Bytes& packet) {
        EXPECT_TRUE(m.Apply(packet)) << what;
        EXPECT_TRUE(mirrorIn.ApplyChanges(packet, nullptr, nullptr, Tidewell::EApplyFlag::None)) << what;
        actual.push_back({what, Base64(packet), m.out.SnapshotCrc(), mirrorIn.SnapshotCrc()});
    };

    record("resync", m.Resync());
    m.Process(Sys::MakeShared<SpawnCommand>(8, true));
    m.Process(Sys::MakeShared<HitCommand>(1, 4));
    m.Root()->pieces[0]->name = "first";
    m.Root()->pieces[0]->speed = 0.3f;
    m.Root()->pieces[0]->exact = -1.25e-3f;
    m.Root()->pieces[0]->MakeDirty();
    // The two commands and the direct field edits above share this one step, so a single packet is
    // recorded for all of them.
    record("spawn, hit, edit", m.Step());
    m.Process(Sys::MakeShared<DropCommand>(1));
    m.Root()->turn = 7;
    record("drop", m.Step());
    // No command or edit comes between this step and the last, and the expected checksums stay at
    // 3875262605 while the packet still has pinned bytes of its own.
    record("finalized", m.Step());
    m.Root()->pieces[0]->exact = 2.5f;
    m.Root()->pieces[0]->MakeDirty();
    record("channel 2", m.Step(2));
    // This piece is marked dirty without any of its own fields being assigned here; only its child
    // gets new values, including a negative and a large one.
    m.Root()->pieces[1]->MakeDirty();
    m.Root()->pieces[1]->child->marks = {1, -2, 300000};
    m.Root()->pieces[1]->child->MakeDirty();
    record("unchanged and list", m.Step());

    // Whole-world saves of the authoritative world and of the replica hold the same bytes.
    const auto save = WorldSerializerHelpers::SerializeRoot(m.server, Registry(), nullptr, nullptr);
    // No packet is applied for this row, so its checksums repeat those of the previous one,
    // 2736757098.
    actual.push_back({"save", Base64(save.AsSpan()), m.out.SnapshotCrc(), mirrorIn.SnapshotCrc()});
    EXPECT_EQ(Base64(WorldSerializerHelpers::SerializeRoot(m.client, Registry(), nullptr, nullptr).AsSpan()),
              actual.back().bytes);

    // Rows are matched by position, not by label, so they must stay in the order of the recorded
    // steps, with the save last.
    const std::vector<Pinned> expected = {
        {"resync",
         "AAAAAAMABAABAAAAkJs2JAIAAAD0u6o4AwAAAPS7qjgCAAAAIfS7qjgCAAAAAwAAAAAAAAAKAAAAAAAAAAAAAAAAAAAACQAA"
         "AAAAAAAAFAAAAAAAAAAAAAAAAAAAAAkAAAAAAAAAAA==",
         2714477936u, 2714477936u},
        {"spawn, hit, edit",
         "AQAAAAYALFAGBAAAAPS7qjgFAAAA9LuqOAEAAAADAAAAERxN9QQAAAADAAAAAgAAAAgAAAAAAAAAAAAAAAAAAAAJBQAAAAAA"
         "AAAEAAAAAAAAAAAAAAAAAAAACQAAAAAEAAAAF4ABAAMAAAAh9LuqOAIAAAADAAAABAAAABCAAgAQAAAABAEAAAAJBAAAABGA"
         "AwHMNAIK16O6AwUAZmlyc3Q=",
         3868709777u, 3868709777u},
        {"drop", "AgAAAAIAGAcDAAAAAQAAABiAAgACAAAAIfS7qjgCAAAABAAAAAEHAAAA", 3875262605u, 3875262605u},
        {"finalized", "AwAAAAAAQAEAAAAKAwAAAA==", 3875262605u, 3875262605u},
        {"channel 2", "BAAAAAEACgECAAAABoABAgAAIEA=", 1609122554u, 1609122554u},
        {"unchanged and list", "BQAAAAIACAUEAAAABQAAAAGAABOAAQQDAAAACQEAAAD+////4JMEAA==", 2736757098u, 2736757098u},
        {"save",
         "BQAAAAQABAABAAAAkJs2JAIAAAD0u6o4BAAAAPS7qjgFAAAA9LuqOAIAAAAh9LuqOAIAAAAEAAAABwAAAAoAAADMNAAAIEAF"
         "AGZpcnN0AAAAAAkAAAAAAAAAAAgAAAAAAAAAAAAAAAAAAAAJBQAAAAAAAAAEAAAAAAAAAAAAAAADAAAACQEAAAD+////4JME"
         "AAAAAAAEAAAA",
         2736757098u, 2736757098u},
    };
    // This check is fatal because the loop indexes both vectors by the same i, and a shorter
    // actual would be read past its end.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].what);
        EXPECT_EQ(actual[i].bytes, expected[i].bytes);
        EXPECT_EQ(actual[i].serverCrc, expected[i].serverCrc);
        EXPECT_EQ(actual[i].mirrorCrc, expected[i].mirrorCrc);
    }
}

} // namespace
} // namespace SerializerTest
