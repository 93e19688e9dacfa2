#pragma once
// The world the world fuzz targets replicate: a root holding items whose fields cover the field
// kinds the serializers carry (numbers of each width, flags, texts, enumerations, value records,
// date-times, vectors, lists, nested lists, arrays, sets, dictionaries, strong and weak
// references), commands that create, change, move and destroy items, and an event.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Platform/Tidewell/World/WorldRootObject.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"

namespace FuzzWorld {

enum class EKind : std::int32_t { Fire = 0, Ice = 1, Storm = 2 };
SYS_TYPE_OF(EKind);

struct Spot {
    SYS_TYPE(Spot)
    std::int32_t X = 0;
    float Y = 0;
};

class Item : public Tidewell::WorldObject {
    SYS_OBJECT(Item)

public:
    explicit Item(Sys::Blank b) noexcept : WorldObject(b) {}
    Item(Tidewell::IWorld& world, std::int32_t startHp) : WorldObject(world), hp(startHp) {}

    std::int32_t hp = 0;
    std::int64_t gold = 0;
    std::uint8_t level = 0;
    float speed = 0;
    double exact = 0;
    bool alive = true;
    EKind kind = EKind::Fire;
    std::string name;
    Spot spot;
    Sys::Vector3 position{};
    Sys::DateTime when;
    std::vector<std::int32_t> marks;
    std::vector<EKind> kinds;
    std::vector<std::string> labels;
    std::vector<Spot> spots;
    std::vector<std::vector<std::int32_t>> nested;
    Sys::Array<std::int32_t> row;
    Sys::HashSet<std::int32_t> ids;
    Sys::Dictionary<std::int32_t, std::string> tags;
    std::vector<std::shared_ptr<Item>> items;
    std::shared_ptr<Item> child;
    std::weak_ptr<Item> parent;
};

class SpawnCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(SpawnCommand)

public:
    SpawnCommand() = default;
    explicit SpawnCommand(Sys::Blank b) noexcept : WorldCommand(b) {}

    std::int32_t hp = 0;
    std::string name;
    bool linked = false;
};

class EditCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(EditCommand)

public:
    EditCommand() = default;
    explicit EditCommand(Sys::Blank b) noexcept : WorldCommand(b) {}

    std::int32_t index = 0;
    std::int32_t hp = 0;
    EKind kind = EKind::Fire;
    std::string label;
    Spot spot;
    std::vector<std::int32_t> marks;
};

// Moves an item from the root's list into another item's list, within one step.
class MoveCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(MoveCommand)

public:
    MoveCommand() = default;
    explicit MoveCommand(Sys::Blank b) noexcept : WorldCommand(b) {}

    std::int32_t from = 0;
    std::int32_t to = 0;
};

class DropCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(DropCommand)

public:
    DropCommand() = default;
    explicit DropCommand(Sys::Blank b) noexcept : WorldCommand(b) {}

    std::int32_t index = 0;
};

class ItemEvent : public Tidewell::WorldEvent {
    SYS_OBJECT(ItemEvent)

public:
    ItemEvent() = default;
    explicit ItemEvent(Sys::Blank b) noexcept : WorldEvent(b) {}
    ItemEvent(std::shared_ptr<Tidewell::WorldObject> target, std::int32_t value)
        : WorldEvent(std::move(target)), amount(value)
    {
    }

    std::int32_t amount = 0;
};

class Root : public Tidewell::WorldRootObject {
    SYS_OBJECT(Root)

public:
    explicit Root(Sys::Blank b) noexcept : WorldRootObject(b) {}
    // Two items, the first with a child, and the handlers of the commands above.
    explicit Root(Tidewell::IWorld& world);

    const Sys::TypeInfo* EventsParentType() const override;

    std::vector<std::shared_ptr<Item>> items;
    std::int32_t turn = 0;
    Sys::Dictionary<std::string, std::shared_ptr<Item>> byName;
};

const std::shared_ptr<Tidewell::Binary::TypeRegistry>& Registry();

// A master world after a few commands of each kind.
std::unique_ptr<Tidewell::World<Root>> SampleWorld();

} // namespace FuzzWorld
