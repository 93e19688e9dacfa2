// Delta packets arriving at a replica. Bit 0 of the first byte has the replica take the master's
// whole-world packet first, so that the input can update, move and destroy objects it knows; bit 1
// has it keep weak references only. A packet the replica accepts leaves a world that saves and
// loads back to the same bytes.

#include <vector>

#include "FuzzSupport.h"
#include "FuzzWorld.h"
#include "WorldChecks.h"
#include "Platform/Tidewell/Binary/WorldSerializer.h"
#include "Platform/Tidewell/World/WorldChanges.h"

namespace {

using Tidewell::Binary::WorldSerializer;

const std::vector<std::uint8_t>& WholeWorld()
{
    static const std::vector<std::uint8_t> packet = [] {
        auto world = FuzzWorld::SampleWorld();
        const WorldSerializer::Options options;
        WorldSerializer out(*world, FuzzWorld::Registry(), {}, &options);
        Tidewell::WorldChanges changes;
        out.Resync(&changes);
        std::vector<std::uint8_t> bytes;
        bytes.resize(static_cast<std::size_t>(
            out.SaveChanges(bytes, changes, Tidewell::ETrackChange::All, WorldSerializer::AllChannels)));
        return bytes;
    }();
    return packet;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [selector, packet] = Fuzz::Select(data, size);
    WorldSerializer::Options options;
    options.CapacityTotal = 0;
    options.EnableSnaphots = false;
    options.HoldStrongReferences = (selector & 2) == 0;
    Tidewell::World<FuzzWorld::Root> replica{0.0f, Tidewell::EWorldFlags::None};
    WorldSerializer in(replica, FuzzWorld::Registry(), {}, &options);
    Tidewell::WorldChanges changes;
    Tidewell::Binary::UnappliedUpdates unapplied;
    if (selector & 1)
        FUZZ_CHECK(in.ApplyChanges(WholeWorld(), &changes, &unapplied, Tidewell::EApplyFlag::None), "whole world");
    changes.Clear();
    if (!in.ApplyChanges(packet, &changes, &unapplied, Tidewell::EApplyFlag::None))
        return 0;
    if (unapplied.Count() > 0)
        in.ApplyUpdates(&changes, unapplied, Tidewell::EApplyFlag::None);
    Fuzz::CheckBinaryRoundTrip(replica);
    return 0;
}
