#pragma once
// The level model: a level is a graph of rooms (Location) joined by corridors; each room holds
// content objects that the raid root turns into activities one by one, the players standing in it
// and a mask of the players who have visited it.
//
// The order of a level's rooms and of each room's corridors is observable (the client lays the map
// out from it), and a room keeps its content and its activities sorted by kind, so the root always
// takes the content of the highest kind first.
//
// Ownership: a level owns its rooms, a room its content, activities and corridors; a corridor names
// its two rooms, so a room and its corridors refer to each other, and the level breaks that cycle
// when it goes away. A room refers to the players in it, who refer to their room weakly.
// Registered names: "Vorlenmark.Raid.<Class>", the passage kind "Vorlenmark.Raid.Passage+EType".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Platform/Tidewell/World/WorldObject.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Raid::Resources {
class LevelGenerationOptions;
class TokenRewards;
} // namespace Raid::Resources

namespace Raid {

class Activity;
class Battle;
class Corridor;
class Level;
class Location;
class Pathfinder;
class Player;

using LocationPtr = std::shared_ptr<Location>;

// A content object of a room: what the room becomes when a player arrives.
class LocationObject : public Tidewell::WorldObject {
    SYS_OBJECT(LocationObject)

public:
    explicit LocationObject(Sys::Blank b) noexcept : WorldObject(b) {}
    explicit LocationObject(Tidewell::IWorld& world) : WorldObject(world) {}

    virtual Resources::ELocation Type() const = 0;
};

class TypedLocationObject final : public LocationObject {
    SYS_OBJECT(TypedLocationObject)

public:
    explicit TypedLocationObject(Sys::Blank b) noexcept : LocationObject(b), type_(Resources::ELocation::None) {}
    TypedLocationObject(Tidewell::IWorld& world, Resources::ELocation type) : LocationObject(world), type_(type) {}

    Resources::ELocation Type() const override { return type_; }

private:
    Resources::ELocation type_ = Resources::ELocation::None;
};

class Passage final : public LocationObject {
    SYS_OBJECT(Passage)

public:
    enum class EType : std::int32_t { Up = 0, Down = 1, Immediate = 2 };
    friend SYS_TYPE_OF(EType);

    explicit Passage(Sys::Blank b) noexcept : LocationObject(b), _type(EType::Up) {}
    Passage(Tidewell::IWorld& world, EType type) : LocationObject(world), _type(type) {}

    // Up is PassageUp, Down is PassageDown, anything else Unknown.
    Resources::ELocation Type() const override;
    EType TypeRaw() const noexcept { return _type; }
    bool IsDown() const noexcept { return _type == EType::Down; }

private:
    EType _type = EType::Up;
};

// A battle room before its battle exists.
class Encounter final : public LocationObject {
    SYS_OBJECT(Encounter)

public:
    explicit Encounter(Sys::Blank b) noexcept : LocationObject(b), _encountersBefore(0) {}
    // The level generators' form: the kinds and tokens, no rewards pack, no creatures.
    Encounter(Tidewell::IWorld& world, Sys::Array<Resources::EBattleKind> kinds,
              std::shared_ptr<Resources::TokenRewards> tokens);
    // A battle started by a script with given creatures.
    Encounter(Tidewell::IWorld& world, const EncounterInfo& info, Sys::Array<Resources::CreatureInfo> creatures);

    Resources::ELocation Type() const override { return Resources::ELocation::Encounter; }
    const EncounterInfo& Info() const noexcept { return _info; }
    // Empty when the battle's generator chooses the creatures.
    const Sys::Array<Resources::CreatureInfo>& Creatures() const noexcept { return _creatures; }
    std::int32_t EncountersBefore() const noexcept { return _encountersBefore; }
    void EncountersBefore(std::int32_t value);

private:
    EncounterInfo _info;
    Sys::Array<Resources::CreatureInfo> _creatures;
    std::int32_t _encountersBefore = 0;
};

class Arena final : public LocationObject {
    SYS_OBJECT(Arena)

public:
    explicit Arena(Sys::Blank b) noexcept : LocationObject(b) {}
    explicit Arena(Tidewell::IWorld& world) : LocationObject(world) {}

    Resources::ELocation Type() const override { return Resources::ELocation::Arena; }
};

class Corridor final : public Tidewell::WorldObject {
    SYS_OBJECT(Corridor)

public:
    explicit Corridor(Sys::Blank b) noexcept : WorldObject(b) {}
    // Joins the rooms and adds itself to the links of l0, then of l1.
    Corridor(Tidewell::IWorld& world, const LocationPtr& l0, const LocationPtr& l1);

    const Sys::Array<LocationPtr>& Nodes() const noexcept { return _nodes; }
    // The room at the other end; none for a room this corridor does not join.
    LocationPtr GetOther(const Location& location) const;
    // The same end as it is held here, without an owner taken of it; null likewise.
    const LocationPtr* OtherEnd(const Location& location) const noexcept;

private:
    friend class Level;
    Sys::Array<LocationPtr> _nodes;
};

class Location final : public Tidewell::WorldObject {
    SYS_OBJECT(Location)

public:
    explicit Location(Sys::Blank b) noexcept : WorldObject(b), _visits(0), _isStart(false), _seed(0) {}
    Location(Tidewell::IWorld& world, std::int32_t seed);

    std::int32_t Seed() const noexcept { return _seed; }
    bool IsStart() const noexcept { return _isStart; }

    // ---- Activities, sorted by kind ----
    void AddActivity(const std::shared_ptr<Activity>& activity);
    void RemoveActivity(const std::shared_ptr<Activity>& activity);
    const std::vector<std::shared_ptr<Activity>>& Activities() const noexcept { return _activities; }
    // The activity of the highest kind; none without activities.
    std::shared_ptr<Activity> LastActivity() const;
    std::shared_ptr<Raid::Battle> Battle() const;

    // ---- Content, sorted by kind ----
    void AddContent(const std::shared_ptr<LocationObject>& obj);
    // Destroys the object and drops it.
    void RemoveContentAt(std::size_t index);
    const std::vector<std::shared_ptr<LocationObject>>& Content() const noexcept { return _content; }
    bool HasContent() const noexcept { return !_content.empty(); }
    template <class T>
    std::shared_ptr<T> GetContent() const
    {
        for (const auto& obj : _content)
            if (auto typed = std::dynamic_pointer_cast<T>(obj))
                return typed;
        return nullptr;
    }
    // The first passage down (true) or up or out (false).
    std::shared_ptr<Passage> GetPassage(bool isDown) const;

    // ---- Corridors ----
    const std::vector<std::shared_ptr<Corridor>>& Links() const noexcept { return _links; }
    void AddCorridor(const std::shared_ptr<Corridor>& corridor);
    // Room for that many corridors (a room made from a level's graph knows its count).
    void ReserveLinks(std::size_t count) { _links.reserve(count); }
    // The room at the other end of each corridor, in link order.
    std::vector<LocationPtr> LinkedLocations() const;

    // ---- Visitors; player ids share bits modulo 32 ----
    bool IsVisited(std::uint32_t playerId) const noexcept { return (_visits & VisitBit(playerId)) != 0; }
    bool IsVisited(const Player& player) const;
    void MarkVisited(const Player& player);
    std::uint32_t Visits() const noexcept { return _visits; }
    // Marks the visit and adds the player; true on the player's first visit.
    bool Enter(const std::shared_ptr<Player>& player);
    void Leave(const std::shared_ptr<Player>& player);
    const std::vector<std::shared_ptr<Player>>& Players() const noexcept { return _players; }
    // A neighbour is `location` (the player's room; may be none) or a room that player has
    // visited: a player may step into an unknown room next to the known ones.
    bool CanReach(const Location* location, std::uint32_t playerId) const;

protected:
    void OnDestroy() override;

private:
    friend class Level;
    static constexpr std::uint32_t VisitBit(std::uint32_t playerId) noexcept { return 1u << (playerId & 31u); }

    std::vector<std::shared_ptr<Corridor>> _links;
    std::vector<std::shared_ptr<LocationObject>> _content;
    std::vector<std::shared_ptr<Activity>> _activities;
    std::uint32_t _visits = 0;
    std::vector<std::shared_ptr<Player>> _players;
    bool _isStart = false;
    std::int32_t _seed = 0;
};

class Level final : public Tidewell::WorldObject {
    SYS_OBJECT(Level)

public:
    // The leave cost of the last level.
    static constexpr std::int32_t LeaveCostFinal = 2147483647;

    explicit Level(Sys::Blank b) noexcept;
    Level(Tidewell::IWorld& world, Sys::Array<LocationPtr> locations);
    ~Level() override;

    // Builds the path finder over the rooms (after construction and after a load).
    void Initialize();

    const std::shared_ptr<Resources::LevelGenerationOptions>& Data() const noexcept { return _data; }
    void Data(std::shared_ptr<Resources::LevelGenerationOptions> value);
    std::int32_t Depth() const noexcept { return _depth; }
    void Depth(std::int32_t value);
    std::int32_t LeaveCost() const noexcept { return _costLeave; }
    void LeaveCost(std::int32_t value);
    std::int32_t Visitors() const noexcept { return _guests; }
    void Visitors(std::int32_t value);
    std::int32_t Seed() const noexcept { return _seed; }
    void Seed(std::int32_t value);
    bool IsFinal() const noexcept { return _costLeave == LeaveCostFinal; }

    const Sys::Array<LocationPtr>& Locations() const noexcept { return _locations; }
    // None until initialised.
    const Raid::Pathfinder* Pathfinder() const noexcept { return _pathfinder.get(); }
    // Each corridor once, rooms in order and each room's links in order.
    std::vector<std::shared_ptr<Corridor>> Corridors() const;
    // No room is both unvisited by the player and still holding an encounter.
    bool EncounterLocationsEnded(std::uint32_t playerId) const;
    // For each room and each of its content objects of one of the kinds, that room (a room with two
    // matching objects comes twice).
    std::vector<LocationPtr> GetLocations(std::span<const Resources::ELocation> types) const;
    // The rooms a player may arrive in: down passages, or (from above) up passages and starts.
    std::vector<LocationPtr> GetPassageLocations(bool isDown) const;

protected:
    void OnDestroy() override;

private:
    std::shared_ptr<Resources::LevelGenerationOptions> _data;
    std::int32_t _depth = 0;
    Sys::Array<LocationPtr> _locations;
    std::int32_t _costLeave = 0;
    std::int32_t _guests = 0;
    std::int32_t _seed = 0;
    std::unique_ptr<Raid::Pathfinder> _pathfinder;
};

} // namespace Raid
