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
inline void CheckBinaryRoundTrip(Tidewell::ISerializableWorld& world)
{
    if (!world.RootObj())
        return;
    const SavedWorld saved = SaveBinary(world);
    FUZZ_CHECK(!saved.empty(), "a world with a root saves");
    const Tidewell::Binary::WorldSerializer::Options options;
    const auto loaded = Tidewell::Binary::WorldSerializerHelpers::InstantiateRoot<FuzzWorld::Root>(
        FuzzWorld::Registry(), nullptr,
        Tidewell::Binary::SerializableByteSpan(std::make_shared<const SavedWorld>(saved)), {}, options, false);
    FUZZ_CHECK(loaded != nullptr, "a saved world loads");
    FUZZ_CHECK(SaveBinary(*loaded) == saved, "the loaded world saves other bytes");
}

} // namespace Fuzz
