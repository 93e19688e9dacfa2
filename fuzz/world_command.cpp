// Commands arriving at the authoritative world through the command serializer. A record that reads
// writes back to bytes that read and write the same again; a command that reads is run, and the
// step's packet must apply on the replica, after which both worlds save the same bytes.

#include <vector>

#include "FuzzSupport.h"
#include "FuzzWorld.h"
#include "WorldChecks.h"
#include "Platform/Tidewell/Binary/WorldSerializer.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using Tidewell::Binary::WorldSerializer;
using Bytes = std::vector<std::uint8_t>;

Bytes Write(Tidewell::Binary::TypeSerializer& commands, const Sys::Object& record)
{
    Tidewell::Binary::Serializer writer = commands.CreateSerializer(1 << 16);
    const std::int32_t length = commands.Serialize(record, writer);
    const auto written = writer.Written();
    FUZZ_CHECK(static_cast<std::size_t>(length) == written.size(), "written length");
    return Bytes(written.begin(), written.end());
}

Bytes Packet(WorldSerializer& out, Tidewell::WorldChanges& changes)
{
    Bytes packet;
    packet.resize(
        static_cast<std::size_t>(out.SaveChanges(packet, changes, Tidewell::ETrackChange::All, WorldSerializer::AllChannels)));
    changes.Clear();
    return packet;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto master = FuzzWorld::SampleWorld();
    const WorldSerializer::Options masterOptions;
    WorldSerializer out(*master, FuzzWorld::Registry(), {}, &masterOptions);
    auto lookup = [&out](std::uint32_t id) { return out.GetWorldObjectById(id); };
    Tidewell::Binary::Deserializer reader = out.Commands().CreateDeserializer(lookup);
    reader.Fill(std::span<const std::uint8_t>(data, size), 0, static_cast<std::int32_t>(size));
    const auto record = out.Commands().Deserialize(reader);
    if (!record.Instance)
        return 0;

    Bytes written;
    try {
        written = Write(out.Commands(), *record.Instance);
    } catch (const Sys::Exception&) {
        // Too large for a command's writer: a limit of the sending side, not of this decoder.
        return 0;
    }
    reader.Fill(written, 0, static_cast<std::int32_t>(written.size()));
    const auto again = out.Commands().Deserialize(reader);
    FUZZ_CHECK(again.Instance != nullptr && again.Type == record.Type, "a written record reads");
    FUZZ_CHECK(Write(out.Commands(), *again.Instance) == written, "the record read back writes other bytes");

    const auto cmd = std::dynamic_pointer_cast<Tidewell::WorldCommand>(record.Instance);
    if (!cmd)
        return 0;
    WorldSerializer::Options replicaOptions;
    replicaOptions.CapacityTotal = 0;
    replicaOptions.EnableSnaphots = false;
    replicaOptions.HoldStrongReferences = true;
    Tidewell::World<FuzzWorld::Root> replica{0.0f, Tidewell::EWorldFlags::None};
    WorldSerializer in(replica, FuzzWorld::Registry(), {}, &replicaOptions);
    Tidewell::WorldChanges changes;
    out.Resync(&changes);
    FUZZ_CHECK(in.ApplyChanges(Packet(out, changes), nullptr, nullptr, Tidewell::EApplyFlag::None), "whole world");

    master->Process(0, 0, cmd);
    master->DoStep(changes);
    FUZZ_CHECK(out.Sync(changes), "the step syncs");
    FUZZ_CHECK(in.ApplyChanges(Packet(out, changes), nullptr, nullptr, Tidewell::EApplyFlag::None), "the step applies");
    FUZZ_CHECK(Fuzz::SaveBinary(replica) == Fuzz::SaveBinary(*master), "replica and master differ");
    Fuzz::CheckBinaryRoundTrip(*master);
    return 0;
}
