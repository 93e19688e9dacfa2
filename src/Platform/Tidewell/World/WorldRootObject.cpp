#include "Platform/Tidewell/World/WorldRootObject.h"

#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Tidewell::WorldRootObject, "Tidewell.WorldRootObject")
{
    t.Module("Tidewell").Base<WorldObject>().Abstract();
}

namespace Tidewell {

WorldRootObject::WorldRootObject(IWorld& world) : WorldObject(world)
{
    // The core met this object as a plain WorldObject (its constructor was running); from here on
    // it is a root. Only the first object of a world is one.
    if (Id() == 1)
        world.OnRootConstructed(std::static_pointer_cast<WorldRootObject>(SharedFromThis()));
}

void WorldRootObject::Initialize(WorldObject&) {}

const Sys::TypeInfo* WorldRootObject::EventsParentType() const
{
    return nullptr;
}

bool WorldRootObject::IsStopped() const
{
    return false;
}

} // namespace Tidewell
