// The raid player's place on its level: the rooms and levels it enters, what its level costs and
// holds, its paths over the rooms it may pass, and the player's type table. Members of Player
// (Player/Player.h), defined here beside the level and the path finder they walk.

#include "Raid/Logic/Player/Dialogs.h"
#include "Raid/Logic/Player/Player.h"

#include <algorithm>

#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Level/Pathfinder.h"
#include "Raid/Logic/World/SelfOwner.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

// Without a level, or with a level that has no data, entering a room costs 0.
std::int32_t Player::EnterRoomCost() const
{
    const auto level = Level();
    return level && level->Data() ? level->Data()->EnterCostRoom : 0;
}

// Without a level the answer is false, and energy equal to the leave cost is enough.
bool Player::CanLeaveLevel() const
{
    const auto level = Level();
    return level && EnergyMeta() >= level->LeaveCost();
}

std::int32_t Player::RoomsOnLevelTotal() const
{
    const auto level = Level();
    return level ? static_cast<std::int32_t>(level->Locations().size()) : 0;
}

// Depth counts from 0, so 1 is added before scaling: depth 4 with MaxDepth 10 gives 50. No level
// counts as depth 0.
std::int32_t Player::PercentPassed() const
{
    const auto level = Level();
    const std::int32_t depth = level ? level->Depth() : 0;
    const float percent = static_cast<float>(Sys::WrappingAdd(depth, 1)) * 100.0f / static_cast<float>(MaxDepth());
    // A half goes to the even neighbour: 12.5 becomes 12 and 37.5 becomes 38.
    return Sys::SaturatingCast<std::int32_t>(Sys::RoundHalfEven(percent));
}

// Moves the player between rooms; null takes it out of its room without entering another. The old
// room is left before _location changes, and the new one is entered only after, so Enter already
// finds the player placed there.
void Player::SetLocation(const std::shared_ptr<Raid::Location>& location)
{
    const auto self = SelfOwner(*this);
    if (const auto old = Location())
        old->Leave(self);
    _location = location;
    IsDirty(true);
    // Only an Enter that returns true counts as exploring, once in the lasting stats and once in
    // the counter that Level resets for each new level.
    if (location && location->Enter(self)) {
        _stats->RoomsExplored(_stats->RoomsExplored() + 1);
        ++_roomsOnLevelExplored;
    }
}

// Setting the level the player is already on must change nothing, or its visitors and the dungeon
// room total would be counted again. After a change the player stands in no room until SetLocation
// is called.
void Player::Level(const std::shared_ptr<Raid::Level>& value)
{
    const auto old = Level();
    if (old == value)
        return;
    if (old)
        old->Visitors(old->Visitors() - 1);
    // The room is left while _level still names the old level, so a player never holds a room of
    // one level and the pointer to another.
    SetLocation(nullptr);
    _level = value;
    IsDirty(true);
    if (!value)
        return;
    EncounterCounter(0);
    const auto rooms = static_cast<std::uint32_t>(value->Locations().size());
    // Stored as depth plus one, so the first level, depth 0, counts as 1; the maximum keeps a
    // shallower level from lowering it.
    _stats->LevelMaxReached(std::max(_stats->LevelMaxReached(), static_cast<std::uint32_t>(value->Depth()) + 1u));
    _stats->TotalRoomsInDungeon(_stats->TotalRoomsInDungeon() + rooms);
    _roomsOnLevelExplored = 0;
    value->Visitors(value->Visitors() + 1);
    static const std::string roomsCount = "location_rooms_count";
    SetValue(roomsCount, _levelRoomsSlot, static_cast<std::int32_t>(rooms));
}

// Reach is measured from the room the player stands in, not from the room a path search has come
// to, so unvisited rooms further along a way do not open up one after another.
bool Player::CheckPassability(const Raid::Location& location) const
{
    return location.IsVisited(PlayerId()) || location.CanReach(Location().get(), PlayerId());
}

// EstimatePath gives 0 both without a way and for the player's own room, so the current room
// counts as not reachable.
bool Player::CanReach(const Raid::Location& destination) const
{
    const auto level = Level();
    const auto location = Location();
    if (!level || !location || !level->Pathfinder())
        return false;
    return level->Pathfinder()->EstimatePath(*location, destination,
                                             [this](const Raid::Location& room) { return CheckPassability(room); }) > 0;
}

// Walks under the same rule as CanReach. A missing level, room or path finder gives an empty way,
// just as a blocked one does.
std::vector<std::shared_ptr<Raid::Location>> Player::FindPath(const Raid::Location& destination) const
{
    const auto level = Level();
    const auto location = Location();
    if (!level || !location || !level->Pathfinder())
        return {};
    return level->Pathfinder()->FindPath(*location, destination,
                                         [this](const Raid::Location& room) { return CheckPassability(room); });
}

} // namespace Raid

// The player's table sits here too: its fields hold its level and its room, whose types need
// the level's headers.
using namespace Raid;

// Each field is registered under a literal name of its own, so renaming a member does not rename
// its entry. _levelRoomsSlot, which Level passes to SetValue, is not among the serialized fields.
SYS_DEFINE_TYPE(Raid::Player, "Vorlenmark.Raid.Player")
{
    t.Module("Raid.Logic").Base<Common::WorldVariableHost>().Implements<IOwner>().Implements<Common::ICurrencyContainer>();
    t.Field("_data", &Player::_data).NonPublic().SerializeField();
    t.Field("_wallet", &Player::_wallet).NonPublic().SerializeField();
    t.Field("_deck", &Player::_deck).NonPublic().SerializeField();
    t.Field("_relics", &Player::_relics).NonPublic().SerializeField();
    t.Field("_equipments", &Player::_equipments).NonPublic().SerializeField();
    t.Field("_potions", &Player::_potions).NonPublic().SerializeField();
    t.Field("_location", &Player::_location).NonPublic().SerializeField();
    t.Field("_activity", &Player::_activity).NonPublic().SerializeField();
    t.Field("_level", &Player::_level).NonPublic().SerializeField();
    t.Field("_dropChances", &Player::_dropChances).NonPublic().SerializeField();
    t.Field("_dialogs", &Player::_dialogs).NonPublic().SerializeField();
    t.Field("_cardRemovePrice", &Player::_cardRemovePrice).NonPublic().SerializeField();
    t.Field("_stats", &Player::_stats).NonPublic().SerializeField();
    t.Field("_tickTmActiveLast", &Player::_tickTmActiveLast).NonPublic().SerializeField();
    t.Field("_potionsUsed", &Player::_potionsUsed).NonPublic().SerializeField();
    t.Field("_status", &Player::_status).NonPublic().SerializeField();
    t.Field("_state", &Player::_state).NonPublic().SerializeField();
    t.Field("_roomsOnLevelExplored", &Player::_roomsOnLevelExplored).NonPublic().SerializeField();
}
