#pragma once
// The cheap entry point of the logic-world framework: forward declarations, the flag enumerations
// and the id constants. Headers that only pass world types around include this one.

#include <cstdint>
#include <memory>

#include "Shared/Base/Sys/Core/FlagEnum.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Tidewell {

class WorldObject;
class WorldRootObject;
class WorldCommand;
class WorldEvent;
class IWorldCommandInvoker;
class IWorldEventInvoker;
class IBaseWorld;
class ISerializableWorld;
class IWorld;
class WorldWrapper;
class WorldObjects;
class WorldChanges;
class WorldPost;
class WorldUpdater;
class UpdateCollection;
class UpdateHandler;
struct Change;
struct AddedObject;
template <class T>
class World;

namespace Binary {
class FieldsInfo;
} // namespace Binary

// Makes an event about `about` from one word of data: an event whose making waits for its turn in
// a delivery (IWorld::SendMade, WorldPost::PostMade).
using EventMaker = std::shared_ptr<WorldEvent> (*)(std::shared_ptr<WorldObject>&& about, std::uint64_t data);

// The id that stands for no object; a world never hands it out.
inline constexpr std::uint32_t NullId = 4294967295u;

// The state of an object since the last synchronisation of its world.
// No flag at all is `ESystemFlags{}` (the enumeration has no member for it).
enum class ESystemFlags : std::uint32_t {
    Updated = 1,
    Destroyed = 2,
    Added = 4,
    Finalized = 8,
    DirectUpdateEnabled = 16,
    IndirectUpdateDisabled = 32,
    Changed = 5,
};
SYS_TYPE_OF(ESystemFlags);
SYS_FLAG_ENUM(ESystemFlags);

// What a world may do; fixed when it is created.
enum class EWorldFlags : std::uint32_t {
    None = 0,
    CanUpdate = 1,
    CanAdd = 2,
    CanSendEvent = 4,
    CanSubscribe = 8,
    WritableMask = 3,
    FullMask = 15,
};
SYS_TYPE_OF(EWorldFlags);
SYS_FLAG_ENUM(EWorldFlags);

} // namespace Tidewell
