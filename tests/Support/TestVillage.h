#pragma once
// A small village world for the tests that run, replicate and store whole worlds: buildings under
// a root, commands that build, upgrade and demolish them, an event, and a root that counts its
// steps.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Platform/Tidewell/World/WorldRootObject.h"
#include "Support/TestWorld.h"

namespace TestWorld {

class Building : public Tidewell::WorldObject {
    SYS_OBJECT(Building)

public:
    explicit Building(Sys::Blank b) noexcept : WorldObject(b) {}
    Building(Tidewell::IWorld& world, std::int32_t startLevel, std::string title)
        : WorldObject(world), level(startLevel), name(std::move(title))
    {
    }

    std::int32_t level = 0;
    std::string name;
    // 0.1 has no exact half-float form: it tells whether the replica rounds.
    float output = 0;
};

class BuildCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(BuildCommand)

public:
    BuildCommand() = default;
    explicit BuildCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
    explicit BuildCommand(std::int32_t startLevel) : level(startLevel) {}

    std::int32_t level = 0;
};

class UpgradeCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(UpgradeCommand)

public:
    UpgradeCommand() = default;
    explicit UpgradeCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
    UpgradeCommand(std::shared_ptr<Building> building, std::int32_t count)
        : target(std::move(building)), levels(count)
    {
    }

    std::shared_ptr<Building> target;
    std::int32_t levels = 0;
};

class DemolishCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(DemolishCommand)

public:
    DemolishCommand() = default;
    explicit DemolishCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
    explicit DemolishCommand(std::shared_ptr<Building> building) : target(std::move(building)) {}

    std::shared_ptr<Building> target;
};

// Makes an object of a type the registry does not know.
class StrayCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(StrayCommand)

public:
    StrayCommand() = default;
    explicit StrayCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
};

// No handler takes it.
class NoteCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(NoteCommand)

public:
    NoteCommand() = default;
    explicit NoteCommand(Sys::Blank b) noexcept : WorldCommand(b) {}

    std::vector<std::int32_t> data;
};

class VillageEvent : public Tidewell::WorldEvent {
    SYS_OBJECT(VillageEvent)

protected:
    VillageEvent() = default;
    explicit VillageEvent(Sys::Blank b) noexcept : WorldEvent(b) {}
    explicit VillageEvent(std::shared_ptr<Tidewell::WorldObject> target) noexcept : WorldEvent(std::move(target)) {}
};

class UpgradedEvent : public VillageEvent {
    SYS_OBJECT(UpgradedEvent)

public:
    UpgradedEvent() = default;
    explicit UpgradedEvent(Sys::Blank b) noexcept : VillageEvent(b) {}
    UpgradedEvent(std::shared_ptr<Tidewell::WorldObject> target, std::int32_t count)
        : VillageEvent(std::move(target)), levels(count)
    {
    }

    std::int32_t levels = 0;
};

class Village : public Tidewell::WorldRootObject {
    SYS_OBJECT(Village)

public:
    explicit Village(Sys::Blank b) noexcept : WorldRootObject(b) {}
    // A hall (id 2) and a mill (id 3), the command handlers, and a step counter.
    explicit Village(Tidewell::IWorld& world);

    const Sys::TypeInfo* EventsParentType() const override;
    void Initialize(Tidewell::WorldObject& obj) override { initialized.push_back(obj.Id()); }

    std::vector<std::shared_ptr<Building>> buildings;
    std::int32_t ticks = 0;
    std::shared_ptr<Stray> stray;           // not replicated
    std::vector<std::uint32_t> initialized; // not replicated

private:
    bool OnStep(float dt);
};

} // namespace TestWorld
