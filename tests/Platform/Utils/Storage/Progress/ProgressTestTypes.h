#pragma once
// A small world for the progress storage: a camp (the root) with tents, and an object of a type
// the camp's registry never meets.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Platform/Tidewell/World/WorldRootObject.h"

namespace ProgressTest {

class Tent : public Tidewell::WorldObject {
    SYS_OBJECT(Tent)

public:
    explicit Tent(Sys::Blank b) noexcept : WorldObject(b) {}
    Tent(Tidewell::IWorld& world, std::int32_t beds, std::string owner)
        : WorldObject(world), size(beds), name(std::move(owner))
    {
    }

    std::int32_t size = 0;
    std::string name;
};

class Stray : public Tidewell::WorldObject {
    SYS_OBJECT(Stray)

public:
    explicit Stray(Sys::Blank b) noexcept : WorldObject(b) {}
    explicit Stray(Tidewell::IWorld& world) : WorldObject(world) {}
};

class Camp : public Tidewell::WorldRootObject {
    SYS_OBJECT(Camp)

public:
    explicit Camp(Sys::Blank b) noexcept : WorldRootObject(b) {}
    // Two tents (ids 2 and 3).
    explicit Camp(Tidewell::IWorld& world);

    std::vector<std::shared_ptr<Tent>> tents;
    std::int32_t gold = 0;
    std::shared_ptr<Stray> stray; // not replicated
};

} // namespace ProgressTest
