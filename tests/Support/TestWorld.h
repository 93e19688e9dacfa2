#pragma once
// World types the tests of several layers share: a root that makes nothing, for tests that only
// need a world to make their own objects in, and a world object whose type no test registry
// meets, for tests of what happens to an object that cannot be written.

#include "Platform/Tidewell/World/WorldObject.h"
#include "Platform/Tidewell/World/WorldRootObject.h"

namespace TestWorld {

class EmptyRoot : public Tidewell::WorldRootObject {
    SYS_OBJECT(EmptyRoot)

public:
    explicit EmptyRoot(Sys::Blank b) noexcept : WorldRootObject(b) {}
    explicit EmptyRoot(Tidewell::IWorld& world) : WorldRootObject(world) {}
};

class Stray : public Tidewell::WorldObject {
    SYS_OBJECT(Stray)

public:
    explicit Stray(Sys::Blank b) noexcept : WorldObject(b) {}
    explicit Stray(Tidewell::IWorld& world) : WorldObject(world) {}
};

} // namespace TestWorld
