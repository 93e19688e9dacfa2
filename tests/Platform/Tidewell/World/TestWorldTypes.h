#pragma once
// Test-only world types: a root with two cards and command handlers, commands and events.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Platform/Tidewell/World/WorldRootObject.h"

namespace WorldTest {

class Card : public Tidewell::WorldObject {
    SYS_OBJECT(Card)

public:
    explicit Card(Sys::Blank b) noexcept : WorldObject(b), level(0), keepStepping(false) {}
    explicit Card(Tidewell::IWorld& world, std::int32_t startLevel = 1) : WorldObject(world), level(startLevel) {}

    // The setter pattern of game code: return early on no change, store, mark.
    void SetLevel(std::int32_t value)
    {
        if (level == value)
            return;
        level = value;
        IsDirty(true);
    }

    std::int32_t level = 1;
    float power = 0;
    std::shared_ptr<Card> child;
    std::weak_ptr<Card> parent;

    std::int32_t destroyCalls = 0;
    std::int32_t disposeCalls = 0;
    std::int32_t steps = 0;
    bool keepStepping = true;

    bool OnStep(float)
    {
        ++steps;
        return keepStepping;
    }

protected:
    void OnDestroy() override
    {
        ++destroyCalls;
        if (child)
            child->Destroy();
    }
    void OnDispose() override { ++disposeCalls; }
};

// A card whose constructor fails after it has joined its world.
class BrokenCard : public Card {
    SYS_OBJECT(BrokenCard)

public:
    explicit BrokenCard(Sys::Blank b) noexcept : Card(b) {}
    explicit BrokenCard(Tidewell::IWorld& world) : Card(world) { throw std::runtime_error("broken"); }
};

class PlayCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(PlayCommand)

public:
    PlayCommand() = default;
    explicit PlayCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
    explicit PlayCommand(std::int32_t index) : cardIndex(index) {}

    std::int32_t cardIndex = 0;
};

// Derived from a command that has a handler; has none of its own.
class LatePlayCommand : public PlayCommand {
    SYS_OBJECT(LatePlayCommand)

public:
    LatePlayCommand() = default;
    explicit LatePlayCommand(Sys::Blank b) noexcept : PlayCommand(b) {}
};

class SpawnCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(SpawnCommand)

public:
    SpawnCommand() = default;
    explicit SpawnCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
};

// The common base of the test world's events.
class TestEvent : public Tidewell::WorldEvent {
    SYS_OBJECT(TestEvent)

protected:
    TestEvent() = default;
    explicit TestEvent(Sys::Blank b) noexcept : WorldEvent(b) {}
    explicit TestEvent(std::shared_ptr<Tidewell::WorldObject> target) noexcept : WorldEvent(std::move(target)) {}
};

class HitEvent : public TestEvent {
    SYS_OBJECT(HitEvent)

public:
    HitEvent() = default;
    explicit HitEvent(Sys::Blank b) noexcept : TestEvent(b) {}
    explicit HitEvent(std::shared_ptr<Tidewell::WorldObject> target, std::int32_t value = 0)
        : TestEvent(std::move(target)), amount(value)
    {
    }

    std::int32_t amount = 0;
};

class HealEvent : public HitEvent {
    SYS_OBJECT(HealEvent)

public:
    HealEvent() = default;
    explicit HealEvent(Sys::Blank b) noexcept : HitEvent(b) {}
    explicit HealEvent(std::shared_ptr<Tidewell::WorldObject> target, std::int32_t value = 0)
        : HitEvent(std::move(target), value)
    {
    }
};

class Root : public Tidewell::WorldRootObject {
    SYS_OBJECT(Root)

public:
    explicit Root(Sys::Blank b) noexcept : WorldRootObject(b) {}
    // Two cards (ids 2 and 3) and the handlers of PlayCommand and SpawnCommand.
    explicit Root(Tidewell::IWorld& world);

    const Sys::TypeInfo* EventsParentType() const override;
    void Initialize(Tidewell::WorldObject& obj) override { initialized.push_back(obj.Id()); }
    bool IsStopped() const override { return stopped; }

    std::vector<std::shared_ptr<Card>> cards;
    std::vector<std::uint32_t> initialized;
    std::vector<std::string> handled;
    bool stopped = false;
};

// A root type without a constructor taking the world.
class BlankOnlyRoot : public Tidewell::WorldRootObject {
    SYS_OBJECT(BlankOnlyRoot)

public:
    explicit BlankOnlyRoot(Sys::Blank b) noexcept : WorldRootObject(b) {}
};

} // namespace WorldTest
