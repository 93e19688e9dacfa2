#pragma once
// A small test world for the world serializer: a board (the root) holding pieces, commands that
// change it and an event, with their registration tables (WorldSerializerTestTypes.cpp).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Platform/Tidewell/World/WorldRootObject.h"

namespace SerializerTest {

class Piece : public Tidewell::WorldObject {
    SYS_OBJECT(Piece)

public:
    explicit Piece(Sys::Blank b) noexcept : WorldObject(b), hp(0) { ++Alive; }
    explicit Piece(Tidewell::IWorld& world, std::int32_t startHp = 10) : WorldObject(world), hp(startHp) { ++Alive; }
    ~Piece() override { --Alive; }

    // Pieces in the process, for tests that nothing outlives what held it.
    static inline std::atomic<std::int32_t> Alive{0};

    std::int32_t hp = 10;
    float speed = 0;  // half precision
    float exact = 0;  // full precision, channel 2
    std::string name;
    std::vector<std::int32_t> marks;
    std::shared_ptr<Piece> child;
    std::weak_ptr<Piece> parent;
    std::int32_t scratch = 0; // not replicated
};

// A world object whose type the registry never meets.
class Stray : public Tidewell::WorldObject {
    SYS_OBJECT(Stray)

public:
    explicit Stray(Sys::Blank b) noexcept : WorldObject(b) {}
    explicit Stray(Tidewell::IWorld& world) : WorldObject(world) {}
};

class SpawnCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(SpawnCommand)

public:
    SpawnCommand() = default;
    explicit SpawnCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
    SpawnCommand(std::int32_t startHp, bool withChild) : hp(startHp), linked(withChild) {}

    std::int32_t hp = 0;
    // The new piece gets a child that refers back to it.
    bool linked = false;
};

class HitCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(HitCommand)

public:
    HitCommand() = default;
    explicit HitCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
    HitCommand(std::int32_t pieceIndex, std::int32_t damage) : index(pieceIndex), amount(damage) {}

    std::int32_t index = 0;
    std::int32_t amount = 0;
};

class DropCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(DropCommand)

public:
    DropCommand() = default;
    explicit DropCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
    explicit DropCommand(std::int32_t pieceIndex) : index(pieceIndex) {}

    std::int32_t index = 0;
};

class BoardEvent : public Tidewell::WorldEvent {
    SYS_OBJECT(BoardEvent)

protected:
    BoardEvent() = default;
    explicit BoardEvent(Sys::Blank b) noexcept : WorldEvent(b) {}
    explicit BoardEvent(std::shared_ptr<Tidewell::WorldObject> target) noexcept : WorldEvent(std::move(target)) {}
};

class HitEvent : public BoardEvent {
    SYS_OBJECT(HitEvent)

public:
    HitEvent() = default;
    explicit HitEvent(Sys::Blank b) noexcept : BoardEvent(b) {}
    HitEvent(std::shared_ptr<Tidewell::WorldObject> target, std::int32_t damage)
        : BoardEvent(std::move(target)), amount(damage)
    {
    }

    std::int32_t amount = 0;
};

class Board : public Tidewell::WorldRootObject {
    SYS_OBJECT(Board)

public:
    explicit Board(Sys::Blank b) noexcept : WorldRootObject(b) {}
    // Two pieces (ids 2 and 3) and the handlers of the commands above.
    explicit Board(Tidewell::IWorld& world);

    const Sys::TypeInfo* EventsParentType() const override;
    void Initialize(Tidewell::WorldObject& obj) override { initialized.push_back(obj.Id()); }

    std::vector<std::shared_ptr<Piece>> pieces;
    std::int32_t turn = 0;
    std::shared_ptr<Stray> stray;           // not replicated
    std::vector<std::uint32_t> initialized; // not replicated
};

} // namespace SerializerTest
