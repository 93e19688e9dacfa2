/*
 * Holds the state of a raid level: a graph of rooms joined by corridors, with each room's content,
 * activities, players and visit marks. A Corridor adds itself to both its rooms when built, and a
 * room finds its neighbours by asking its corridors for their other end. Rooms and corridors thus
 * own each other, a cycle that the Level breaks in its destructor. Methods that change a room flag
 * it through IsDirty, and the type definitions at the end name the fields to serialise. Destroying
 * a level passes down to its rooms and on to what they hold.
 */
#include "Raid/Logic/Level/Level.h"

#include <algorithm>

#include "Raid/Logic/Level/Pathfinder.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/TokenRewards.h"
#include "Raid/Logic/World/Activity.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

using Resources::ELocation;

namespace {

// Matches by address, not by value, and takes out the first match only. The flag lets callers mark
// themselves dirty just when the list really changed.
template <class T>
void Remove(std::vector<std::shared_ptr<T>>& list, const T* item, bool& removed)
{
    const auto found = std::find_if(list.begin(), list.end(), [item](const auto& entry) { return entry.get() == item; });
    removed = found != list.end();
    if (removed)
        list.erase(found);
}

} // namespace

// ---- Content objects ----

ELocation Passage::Type() const
{
    switch (_type) {
    case EType::Up:
        return ELocation::PassageUp;
    case EType::Down:
        return ELocation::PassageDown;
    // An Immediate passage reports Unknown, so a search by PassageUp or PassageDown passes over
    // it.
    default:
        return ELocation::Unknown;
    }
}

Encounter::Encounter(Tidewell::IWorld& world, Sys::Array<Resources::EBattleKind> kinds,
                     std::shared_ptr<Resources::TokenRewards> tokens)
    : LocationObject(world)
{
    _info.Kinds = std::move(kinds);
    _info.Tokens = std::move(tokens);
}

Encounter::Encounter(Tidewell::IWorld& world, const EncounterInfo& info, Sys::Array<Resources::CreatureInfo> creatures)
    : LocationObject(world), _info(info), _creatures(std::move(creatures))
{
}

void Encounter::EncountersBefore(std::int32_t value)
{
    // OrderEncounters sets this count for each encounter it meets; an equal value returns early
    // and does not flag the object as changed.
    if (_encountersBefore == value)
        return;
    _encountersBefore = value;
    IsDirty(true);
}

// ---- Corridor ----

Corridor::Corridor(Tidewell::IWorld& world, const LocationPtr& l0, const LocationPtr& l1)
    : WorldObject(world), _nodes(2)
{
    // Both ends are stored before the rooms learn of the corridor, so it can already answer
    // OtherEnd once it is in their lists. Neither room may be null, as both are called here.
    _nodes[0] = l0;
    _nodes[1] = l1;
    const auto self = SharedFromThisAs<Corridor>();
    l0->AddCorridor(self);
    l1->AddCorridor(self);
}

LocationPtr Corridor::GetOther(const Location& location) const
{
    const LocationPtr* other = OtherEnd(location);
    return other ? *other : nullptr;
}

// Returns a pointer into _nodes, which spares a shared pointer copy but is valid only while the
// array stays in place. Null means that the location is not an end of this corridor; the
// pointed-to room may itself be null, so callers test both.
const LocationPtr* Corridor::OtherEnd(const Location& location) const noexcept
{
    // The Level destructor empties _nodes, so a corridor still held elsewhere afterwards has no
    // ends to give.
    if (_nodes.size() != 2)
        return nullptr;
    if (_nodes[0].get() == &location)
        return &_nodes[1];
    if (_nodes[1].get() == &location)
        return &_nodes[0];
    return nullptr;
}

// ---- Location ----

Location::Location(Tidewell::IWorld& world, std::int32_t seed) : WorldObject(world), _seed(seed) {}

void Location::AddActivity(const std::shared_ptr<Activity>& activity)
{
    _activities.push_back(activity);
    IsDirty(true);
    // The sort is stable, so activities of equal type stay in order of arrival. LastActivity
    // therefore gives the newest of the highest type, which need not be the one added last.
    if (_activities.size() > 1)
        std::stable_sort(_activities.begin(), _activities.end(),
                         [](const auto& a, const auto& b) { return a->LocationType() < b->LocationType(); });
}

void Location::RemoveActivity(const std::shared_ptr<Activity>& activity)
{
    bool removed = false;
    Remove(_activities, activity.get(), removed);
    if (removed)
        IsDirty(true);
}

std::shared_ptr<Activity> Location::LastActivity() const
{
    return _activities.empty() ? nullptr : _activities.back();
}

std::shared_ptr<Raid::Battle> Location::Battle() const
{
    // With several battles in the room, the first in the sorted order is returned.
    for (const auto& activity : _activities)
        if (auto battle = Sys::CachedPointerCast<Raid::Battle>(activity))
            return battle;
    return nullptr;
}

void Location::AddContent(const std::shared_ptr<LocationObject>& obj)
{
    _content.push_back(obj);
    // Content stays sorted by type whatever the order of the calls, and objects of one type keep
    // the order they were added in.
    if (_content.size() > 1)
        std::stable_sort(_content.begin(), _content.end(),
                         [](const auto& a, const auto& b) { return a->Type() < b->Type(); });
    if (obj->Type() == ELocation::Start)
        _isStart = true;
    IsDirty(true);
}

void Location::RemoveContentAt(std::size_t index)
{
    // The copy keeps the object alive through Destroy and the erase. Later objects move down by
    // one, so removing several by index must go from the back.
    const std::shared_ptr<LocationObject> obj = _content.at(index);
    obj->Destroy();
    _content.erase(_content.begin() + static_cast<std::ptrdiff_t>(index));
    IsDirty(true);
}

std::shared_ptr<Passage> Location::GetPassage(bool isDown) const
{
    for (const auto& obj : _content)
        if (auto passage = Sys::CachedPointerCast<Passage>(obj))
            if (passage->IsDown() == isDown)
                return passage;
    return nullptr;
}

void Location::AddCorridor(const std::shared_ptr<Corridor>& corridor)
{
    // The Corridor constructor calls this on both rooms, so a corridor shows up in two lists.
    _links.push_back(corridor);
    IsDirty(true);
}

// Gives one entry per corridor, in link order. An entry is null when the corridor has no other
// end, so callers must test it.
std::vector<LocationPtr> Location::LinkedLocations() const
{
    std::vector<LocationPtr> rooms;
    rooms.reserve(_links.size());
    for (const auto& corridor : _links)
        rooms.push_back(corridor->GetOther(*this));
    return rooms;
}

bool Location::IsVisited(const Player& player) const { return IsVisited(player.PlayerId()); }

void Location::MarkVisited(const Player& player)
{
    _visits |= VisitBit(player.PlayerId());
    IsDirty(true);
}

bool Location::Enter(const std::shared_ptr<Player>& player)
{
    // Read before the bit is set, or the result would always be false. The first entry returns
    // true; after Leave a second one returns false, since Leave keeps the visit bit. MarkVisited
    // beforehand has the same effect.
    const bool visited = IsVisited(*player);
    _visits |= VisitBit(player->PlayerId());
    _players.push_back(player);
    IsDirty(true);
    return !visited;
}

void Location::Leave(const std::shared_ptr<Player>& player)
{
    // Drops one entry for the player, who stays marked as visited.
    bool removed = false;
    Remove(_players, player.get(), removed);
    if (removed)
        IsDirty(true);
}

// Looks one corridor deep and does no search: true if a neighbour is the given room or has been
// visited by the player. In a chain A, B, C with only B visited, both A and C answer true whatever
// room is passed.
bool Location::CanReach(const Location* location, std::uint32_t playerId) const
{
    // Each end read where the corridor holds it: the pathfinder asks this of every room it weighs.
    for (const auto& corridor : _links) {
        const LocationPtr* other = corridor->OtherEnd(*this);
        if (other != nullptr && *other && (other->get() == location || (*other)->IsVisited(playerId)))
            return true;
    }
    return false;
}

// Activities go first, then content, then corridors. When a whole level is destroyed, a corridor
// gets the call from each of its two rooms, so its Destroy must bear being called twice.
void Location::OnDestroy()
{
    // Copies: destroying an activity may reach back into this room.
    for (const auto& activity : std::vector(_activities))
        activity->Destroy();
    for (const auto& obj : std::vector(_content))
        obj->Destroy();
    for (const auto& corridor : std::vector(_links))
        corridor->Destroy();
}

// ---- Level ----

Level::Level(Sys::Blank b) noexcept : WorldObject(b) {}

Level::Level(Tidewell::IWorld& world, Sys::Array<LocationPtr> locations)
    : WorldObject(world), _locations(std::move(locations))
{
    Initialize();
}

Level::~Level()
{
    // A room and its corridors name each other; without the level nothing else can reach them.
    for (const auto& location : _locations)
        if (location)
            for (const auto& corridor : location->_links)
                corridor->_nodes = Sys::Array<LocationPtr>();
}

// Needs _locations in place. The pathfinder is not among the registered fields, so a Level made by
// the Blank constructor has to get it through this call.
void Level::Initialize() { _pathfinder = std::make_unique<Raid::Pathfinder>(_locations); }

// This and the four setters below flag the level even when the value is unchanged, unlike
// Encounter::EncountersBefore.
void Level::Data(std::shared_ptr<Resources::LevelGenerationOptions> value)
{
    _data = std::move(value);
    IsDirty(true);
}

void Level::Depth(std::int32_t value)
{
    _depth = value;
    IsDirty(true);
}

void Level::LeaveCost(std::int32_t value)
{
    _costLeave = value;
    IsDirty(true);
}

void Level::Visitors(std::int32_t value)
{
    _guests = value;
    IsDirty(true);
}

void Level::Seed(std::int32_t value)
{
    _seed = value;
    IsDirty(true);
}

std::vector<std::shared_ptr<Corridor>> Level::Corridors() const
{
    // A corridor is linked from both its rooms, so repeats are dropped and the order of first
    // sight kept. A chain of three rooms has four link entries and yields two corridors.
    std::vector<std::shared_ptr<Corridor>> corridors;
    for (const auto& location : _locations)
        for (const auto& corridor : location->Links())
            if (std::find(corridors.begin(), corridors.end(), corridor) == corridors.end())
                corridors.push_back(corridor);
    return corridors;
}

// Goes by visits, not by battles won: one unvisited room with an encounter makes it false. A level
// without encounters gives true.
bool Level::EncounterLocationsEnded(std::uint32_t playerId) const
{
    for (const auto& location : _locations)
        if (!location->IsVisited(playerId) && location->GetContent<Encounter>() != nullptr)
            return false;
    return true;
}

// A room is listed once per matching object, not once in all: one holding both a Start and a
// PassageUp comes twice when both types are asked for. Callers that count rooms must allow for
// this.
std::vector<LocationPtr> Level::GetLocations(std::span<const ELocation> types) const
{
    std::vector<LocationPtr> rooms;
    for (const auto& location : _locations)
        for (const auto& obj : location->Content())
            if (std::find(types.begin(), types.end(), obj->Type()) != types.end())
                rooms.push_back(location);
    return rooms;
}

std::vector<LocationPtr> Level::GetPassageLocations(bool isDown) const
{
    static constexpr ELocation Down[] = {ELocation::PassageDown};
    // A player arrives either by a passage up or at the start marker, so both count as the way in.
    static constexpr ELocation Arrival[] = {ELocation::PassageUp, ELocation::Start};
    return isDown ? GetLocations(Down) : GetLocations(Arrival);
}

void Level::OnDestroy()
{
    for (const auto& location : _locations)
        if (location)
            location->Destroy();
}

} // namespace Raid

using namespace Raid;

SYS_DEFINE_TYPE(Raid::LocationObject, "Vorlenmark.Raid.LocationObject")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>().Abstract();
    // Names the concrete content types of this base; a new subclass belongs in this list as well
    // as in a definition of its own.
    t.RegisterImplicitTypes<TypedLocationObject, Passage, Encounter, Arena>();
}
SYS_DEFINE_TYPE(Raid::TypedLocationObject, "Vorlenmark.Raid.TypedLocationObject")
{
    t.Module("Raid.Logic").Base<LocationObject>();
    // The underscore comes last here, unlike in Passage's _type, and the registered name follows
    // the member's spelling.
    t.Field("type_", &TypedLocationObject::type_).NonPublic().SerializeField();
}
SYS_DEFINE_TYPE(Raid::Passage, "Vorlenmark.Raid.Passage")
{
    t.Module("Raid.Logic").Base<LocationObject>();
    t.Field("_type", &Passage::_type).NonPublic().SerializeField();
}
SYS_DEFINE_TYPE(Raid::Encounter, "Vorlenmark.Raid.Encounter")
{
    t.Module("Raid.Logic").Base<LocationObject>();
    t.Field("_info", &Encounter::_info).NonPublic().SerializeField();
    t.Field("_creatures", &Encounter::_creatures).NonPublic().SerializeField();
    t.Field("_encountersBefore", &Encounter::_encountersBefore).NonPublic().SerializeField();
}
SYS_DEFINE_TYPE(Raid::Arena, "Vorlenmark.Raid.Arena") { t.Module("Raid.Logic").Base<LocationObject>(); }
SYS_DEFINE_TYPE(Raid::Corridor, "Vorlenmark.Raid.Corridor")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    t.Field("_nodes", &Corridor::_nodes).NonPublic().SerializeField();
}
// Links, visit bits and present players are registered along with the content, so they are part of
// a room's serialised state.
SYS_DEFINE_TYPE(Raid::Location, "Vorlenmark.Raid.Location")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    t.Field("_links", &Location::_links).NonPublic().SerializeField();
    t.Field("_content", &Location::_content).NonPublic().SerializeField();
    t.Field("_activities", &Location::_activities).NonPublic().SerializeField();
    t.Field("_visits", &Location::_visits).NonPublic().SerializeField();
    t.Field("_players", &Location::_players).NonPublic().SerializeField();
    t.Field("_isStart", &Location::_isStart).NonPublic().SerializeField();
    t.Field("_seed", &Location::_seed).NonPublic().SerializeField();
}
SYS_DEFINE_TYPE(Raid::Level, "Vorlenmark.Raid.Level")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    t.Field("_data", &Level::_data).NonPublic().SerializeField();
    t.Field("_depth", &Level::_depth).NonPublic().SerializeField();
    t.Field("_locations", &Level::_locations).NonPublic().SerializeField();
    t.Field("_costLeave", &Level::_costLeave).NonPublic().SerializeField();
    t.Field("_guests", &Level::_guests).NonPublic().SerializeField();
    t.Field("_seed", &Level::_seed).NonPublic().SerializeField();
}

namespace Raid {
// The plus sign in the name marks a nested type, in step with the DeclaringType given below.
SYS_DEFINE_TYPE_OF(Passage::EType, "Vorlenmark.Raid.Passage+EType")
{
    using E = Passage::EType;
    t.DeclaringType<Passage>().Module("Raid.Logic");
    t.Member("Up", E::Up).Member("Down", E::Down).Member("Immediate", E::Immediate);
}
} // namespace Raid
