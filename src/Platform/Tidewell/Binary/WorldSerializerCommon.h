#pragma once
// What the binary and the JSON world serializers share: the change filter of SaveChanges, the
// apply flags, the options every world serializer has, and the error of an object too large to be
// written.

#include <cstdint>

#include "Platform/Tidewell/Binary/WorldSerializerBufferOverflowException.h"
#include "Shared/Base/Sys/Core/FlagEnum.h"

namespace Tidewell {

// Which kinds of changes SaveChanges writes.
enum class ETrackChange : std::uint8_t {
    None = 0,
    Added = 4,
    Updated = 8,
    Destroyed = 16,
    Events = 32,
    Finalized = 64,
    All = 255,
};

SYS_FLAG_ENUM(ETrackChange);

// How ApplyChanges treats updates (the JSON form accepts and ignores them).
enum class EApplyFlag : std::uint32_t {
    None = 0,
    // Skip an update older than the step recorded for its object.
    CheckUpdateStep = 1,
    // Record the step of every applied update.
    RefreshUpdateStep = 2,
};

SYS_FLAG_ENUM(EApplyFlag);

struct WorldSerializerOptionsBase {
    // Not read by the serializers: precision is fixed in the registry's field tables, which
    // callers build with this value.
    bool HalfFloatPrecision = true;
    bool EnableStats = false;
    // The serializer keeps every object it received or listed alive until its id is reported
    // finalized, since the world holds its objects only weakly.
    bool HoldStrongReferences = false;
    // Write a reference to an object the world does not register (destroyed and disposed, or
    // never of this world) as no object. Whole-world saves of either form set it: such an object
    // is not in the save, so its id would name nothing when the save is loaded. Delta packets and
    // change documents keep the id, since a replica still holds the object.
    bool OmitUnregisteredReferences = false;
};

} // namespace Tidewell
