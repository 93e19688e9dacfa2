#pragma once
// The root of a world's object graph: the first object registered in a world (id 1). A root type
// has a constructor taking the world core alone (`explicit MyRoot(Tidewell::IWorld& world)`) that
// creates the initial children and registers every command handler of the world; it must run
// without outside data, because the type registry builds a throwaway world only to read the
// command and event types.

#include "Platform/Tidewell/World/WorldObject.h"

namespace Tidewell {

class WorldRootObject : public WorldObject {
    SYS_OBJECT(WorldRootObject)

public:
    explicit WorldRootObject(Sys::Blank b) noexcept : WorldObject(b) {}
    // Joins `world`; as its first object (id 1) it becomes the world's root.
    explicit WorldRootObject(IWorld& world);

    // Called for every object that arrives through a replica update or a load, to attach run-time
    // context (services, generators) that is not part of the replicated state.
    virtual void Initialize(WorldObject& obj);
    // The common base type of this world's event types (null: the world has no event types).
    virtual const Sys::TypeInfo* EventsParentType() const;
    // True once the world has finished; its owner stops stepping it.
    virtual bool IsStopped() const;
};

} // namespace Tidewell
