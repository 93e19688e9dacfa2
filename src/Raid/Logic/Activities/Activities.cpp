/*
 * Keeps track of who has joined, who is done and what is left to give in the rooms built on these
 * activities. One-time activities hold a mark per player, upgrade activities one shared counter
 * with an add-on, and passages the players inside plus the target they lead to. Each change to
 * that state is followed by IsDirty(true), while a refused call returns before it. The type
 * descriptions at the end name the fields that are stored, and the base also registers the derived
 * types.
 */
#include "Raid/Logic/Activities/ActivityObjects.h"
#include "Raid/Logic/Activities/RoomActivities.h"
#include "Raid/Logic/Battle/BattleStarters.h"
#include "Raid/Logic/World/Activity.h"

#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Player/Player.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

Activity::Activity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location)
    : WorldObject(world), _location(location)
{
}

OneTimeActivity::OneTimeActivity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                                 std::shared_ptr<BattleContext> bcontext)
    : Activity(world, location), _bcontext(std::move(bcontext))
{
}

// A mark of 0 means joined and still open, 1 means done. With no marks at all the result is true,
// so an activity nobody has joined counts as finished.
bool OneTimeActivity::IsFinished() const
{
    for (const auto& [player, mark] : _marks)
        if (mark == 0)
            return false;
    return true;
}

// A repeated join keeps the old mark, so a player who is done gets false and cannot start over.
bool OneTimeActivity::JoinInternal(const std::shared_ptr<Player>& player)
{
    if (!_marks.ContainsKey(player)) {
        _marks.Add(player, 0);
        IsDirty(true);
    }
    return _marks[player] == 0;
}

void OneTimeActivity::MarkFinished(const std::shared_ptr<Player>& player)
{
    _marks.Set(player, 1);
    IsDirty(true);
}

// Looks the mark up without adding one, so a player who never joined is refused just like one who
// is done.
bool OneTimeActivity::IsAllowed(const std::shared_ptr<Player>& player) const
{
    const std::int32_t* mark = _marks.Find(player);
    return mark != nullptr && *mark == 0;
}

UpgradeActivity::UpgradeActivity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                                 std::int32_t upgrades)
    : Activity(world, location), _upgradesLeft(upgrades), _upgradesInitial(upgrades)
{
}

std::int32_t UpgradeActivity::UpgradesLeft() const noexcept
{
    // With 2 upgrades and an add-on of 1, three upgrades bring the counter to -1 and the sum to 0.
    return Sys::WrappingAdd(_upgradesLeft, _upgradesAddon);
}

// The add-on is replaced, not summed. A player without the variable, or with a value that is not a
// 32-bit integer, leaves the earlier add-on in place.
bool UpgradeActivity::Join(const std::shared_ptr<Player>& player)
{
    Sys::Box addon;
    if (player && player->Get(AddonVariableName, addon))
        if (const auto* value = addon.TryGet<std::int32_t>())
            _upgradesAddon = *value;
    IsDirty(true);
    return true;
}

bool UpgradeActivity::OnUpgrade(const std::shared_ptr<Player>&)
{
    // Tests the sum and not the counter, so the add-on can still be spent after the counter has
    // reached 0.
    if (UpgradesLeft() < 1)
        return false;
    --_upgradesLeft;
    IsDirty(true);
    return true;
}

void UpgradeActivity::MarkFinished(const std::shared_ptr<Player>&)
{
    _finished = true;
    IsDirty(true);
}

PassageRoomActivity::PassageRoomActivity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                                         Resources::ELocation type)
    : Activity(world, location), _type(type)
{
}

// False for a player already inside, with nothing marked as changed.
bool PassageRoomActivity::Join(const std::shared_ptr<Player>& player)
{
    if (!_players.TryAdd(player, false))
        return false;
    IsDirty(true);
    return true;
}

bool PassageRoomActivity::Leave(const std::shared_ptr<Player>& player, bool)
{
    if (!_players.Remove(player))
        return false;
    IsDirty(true);
    return true;
}

// Overwrites both targets on each call, so whoever calls it decides whether a target already set
// may change.
void PassageRoomActivity::Set(const std::shared_ptr<Level>& level, const std::shared_ptr<Raid::Location>& location)
{
    _levelTarget = level;
    _locationTarget = location;
    IsDirty(true);
}

SYS_DEFINE_TYPE_OF(ELootResult, "Vorlenmark.Raid.ELootResult")
{
    t.Module("Raid.Logic");
    t.Member("Failed", ELootResult::Failed).Member("Finished", ELootResult::Finished);
    t.Member("Pending", ELootResult::Pending);
}

} // namespace Raid

using namespace Raid;

SYS_DEFINE_TYPE(Raid::Activity, "Vorlenmark.Raid.Activity")
{
    // The activities of the rooms reach a world only through this base.
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>().Abstract();
    t.RegisterImplicitTypes<RestRoomActivity, DragonAltarActivity, PassageRoomActivity, TreasureRoom,
                             DungeonBuffActivity, DungeonDebuffActivity, DungeonStallActivity>();
    t.RegisterImplicitTypes<EventActivity, BattleEventStarter>();
    t.RegisterImplicitTypes<Battle, BattleAutoStarter, BattleArenaStarter>();
    t.Field("_location", &Activity::_location).NonPublic().SerializeField();
}
SYS_DEFINE_TYPE(Raid::IJoinableActivity, "Vorlenmark.Raid.IJoinableActivity") { t.Module("Raid.Logic"); }
SYS_DEFINE_TYPE(Raid::ICheckable, "Vorlenmark.Raid.ICheckable") { t.Module("Raid.Logic"); }
// The marks are the stored state; the battle context given to the constructor is not among the
// described fields.
SYS_DEFINE_TYPE(Raid::OneTimeActivity, "Vorlenmark.Raid.OneTimeActivity")
{
    t.Module("Raid.Logic").Base<Activity>().Abstract();
    t.Field("_marks", &OneTimeActivity::_marks).NonPublic().SerializeField();
}
// The starting count is stored beside the counter because WasUpgradePerformed compares the two.
SYS_DEFINE_TYPE(Raid::UpgradeActivity, "Vorlenmark.Raid.UpgradeActivity")
{
    t.Module("Raid.Logic").Base<Activity>().Implements<IJoinableActivity>().Abstract();
    t.Field("_upgradesLeft", &UpgradeActivity::_upgradesLeft).NonPublic().SerializeField();
    t.Field("_upgradesInitial", &UpgradeActivity::_upgradesInitial).NonPublic().SerializeField();
    t.Field("_upgradesAddon", &UpgradeActivity::_upgradesAddon).NonPublic().SerializeField();
    t.Field("_finished", &UpgradeActivity::_finished).NonPublic().SerializeField();
}
SYS_DEFINE_TYPE(Raid::RestRoomActivity, "Vorlenmark.Raid.RestRoomActivity")
{
    t.Module("Raid.Logic").Base<UpgradeActivity>();
}
SYS_DEFINE_TYPE(Raid::DragonAltarActivity, "Vorlenmark.Raid.DragonAltarActivity")
{
    t.Module("Raid.Logic").Base<UpgradeActivity>();
}
SYS_DEFINE_TYPE(Raid::PassageRoomActivity, "Vorlenmark.Raid.PassageRoomActivity")
{
    t.Module("Raid.Logic").Base<Activity>().Implements<IJoinableActivity>();
    t.Field("_levelTarget", &PassageRoomActivity::_levelTarget).NonPublic().SerializeField();
    t.Field("_locationTarget", &PassageRoomActivity::_locationTarget).NonPublic().SerializeField();
    t.Field("_type", &PassageRoomActivity::_type).NonPublic().SerializeField();
    t.Field("_players", &PassageRoomActivity::_players).NonPublic().SerializeField();
}
