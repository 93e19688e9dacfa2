#pragma once
// Round trips shared by the world fuzz targets: a world saved whole and loaded again saves to
// the same bytes, in the binary and in the JSON form.

#include <vector>

#include "FuzzSupport.h"
#include "FuzzWorld.h"
#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"

namespace Fuzz {

using SavedWorld = std::vector<std::uint8_t>;

inline SavedWorld SaveBinary(Tidewell::ISerializableWorld& world)
{
    const auto bytes = Tidewell::Binary::WorldSerializerHelpers::SerializeRoot(world, FuzzWorld::Registry(), nullptr, nullptr);
    const auto span = bytes.AsSpan();
    return SavedWorld(span.begin(), span.end());
}

// A world that holds a root saves, and what it saves loads to a world that saves the same bytes.
// A save carries every registered object, also one the root does not own (an object a packet added
// that the change set or the replica's serializer still holds, a child of a destroyed holder); a
// loaded world holds its objects weakly and would drop those at once. So the loader here holds
// what it loads, as a replica's serializer does, for as long as the second save.
inline void CheckBinaryRoundTrip(Tidewell::ISerializableWorld& world)
{
    if (!world.RootObj())
        return;
    const SavedWorld saved = SaveBinary(world);
    FUZZ_CHECK(!saved.empty(), "a world with a root saves");
    Tidewell::Binary::WorldSerializer::Options options;
    options.HoldStrongReferences = true;
    Tidewell::World<FuzzWorld::Root> loaded{0.0f, Tidewell::EWorldFlags::FullMask};
    Tidewell::Binary::WorldSerializer loader(loaded, FuzzWorld::Registry(), {}, &options);
    FUZZ_CHECK(loader.ApplyChanges(saved, nullptr, nullptr, Tidewell::EApplyFlag::None) && loaded.RootObj(),
               "a saved world loads");
    FUZZ_CHECK(SaveBinary(loaded) == saved, "the loaded world saves other bytes");
}

} // namespace Fuzz
