/*
 * Describes a root and a world object, neither with fields of its own.
 */
#include "Support/TestWorld.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(TestWorld::EmptyRoot, "TestWorld.EmptyRoot")
{
    t.Module("TestWorld").Base<Tidewell::WorldRootObject>();
}

SYS_DEFINE_TYPE(TestWorld::Stray, "TestWorld.Stray")
{
    t.Module("TestWorld").Base<Tidewell::WorldObject>();
}
