#pragma once
// The instance a reference (strong or weak) of a declared world object or data asset class holds.
// Every reference of every object written goes through here, so these are inline, and live apart
// from KnownTypes.h, whose users need none of these classes' headers.

#include <memory>

#include "Platform/Logic/Resources/Resource.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Platform/Tidewell/Binary/BinaryFwd.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell::Binary::Detail {

// Every instance of such a declared class is one of these, so no look-up of its exact type is
// needed. `keep` holds a locked weak reference.
inline const WorldObject* WorldObjectIn(const Sys::StorageOps& ops, const void* storage,
                                        std::shared_ptr<Sys::Object>& keep)
{
    return static_cast<const WorldObject*>(ops.peek(storage, keep));
}

inline const Resource* ResourceIn(const Sys::StorageOps& ops, const void* storage, std::shared_ptr<Sys::Object>& keep)
{
    return static_cast<const Resource*>(ops.peek(storage, keep));
}

} // namespace Tidewell::Binary::Detail
