#pragma once
// What players do in a room: the activity base, the two interfaces the raid root drives activities
// through, and the per-player done marks of one-time activities.
//
// An activity belongs to one room for its whole life; the room's activity list owns it and the
// activity refers back to its room weakly. A player that still names an activity after the root
// destroyed it keeps it alive as a destroyed object, so the player never holds a freed one.
// Registered names: "Vorlenmark.Raid.<Class>".

#include <cstdint>
#include <memory>

#include "Platform/Tidewell/World/WorldObject.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Raid {

class Battle;
class BattleContext;
class ICheckable;
class IJoinableActivity;
class Location;
class Player;

// What a loot claim did.
enum class ELootResult : std::int32_t { Failed = 0, Finished = 1, Pending = 2 };
SYS_TYPE_OF(ELootResult);

class Activity : public Tidewell::WorldObject {
    SYS_OBJECT(Activity)

public:
    explicit Activity(Sys::Blank b) noexcept : WorldObject(b) {}
    Activity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location);

    std::shared_ptr<Raid::Location> Location() const { return _location.lock(); }

    // The kind of room the activity stands for.
    virtual Resources::ELocation LocationType() const = 0;
    virtual bool IsFinished() const = 0;
    // A way out of the dungeon: a player standing in it has finished the raid.
    virtual bool EndsRaid() const { return false; }
    // This activity as a battle, or none: what a cast answers, without the cast's look-up (a
    // player's battle is asked for many times a step).
    virtual const Raid::Battle* AsBattle() const noexcept { return nullptr; }
    // This activity as one a player joins, or as one the root asks each step, or none: the same
    // answers as casts, which for these cross casts search the class tree whenever the remembered
    // answer was pushed out (the root asks for every activity it makes, and each step).
    virtual IJoinableActivity* AsJoinable() noexcept { return nullptr; }
    virtual ICheckable* AsCheckable() noexcept { return nullptr; }

private:
    std::weak_ptr<Raid::Location> _location;
};

// The activity as a battle, sharing its ownership, or none.
inline std::shared_ptr<Raid::Battle> BattleOf(const std::shared_ptr<Activity>& activity) noexcept
{
    const Raid::Battle* battle = activity ? activity->AsBattle() : nullptr;
    return battle ? std::shared_ptr<Raid::Battle>(activity, const_cast<Raid::Battle*>(battle)) : nullptr;
}

class IJoinableActivity {
public:
    SYS_TYPE(IJoinableActivity)
    virtual ~IJoinableActivity() = default;

    // True when the player is now part of the activity.
    virtual bool Join(const std::shared_ptr<Player>& player) = 0;
    // True when the player may leave; false keeps the player inside.
    virtual bool Leave(const std::shared_ptr<Player>& player, bool forced) = 0;
};

// The activity as one a player joins, or none.
inline IJoinableActivity* JoinableOf(Activity* activity) noexcept
{
    return activity ? activity->AsJoinable() : nullptr;
}

// Activities the root asks once per world step, before it asks whether they are finished.
class ICheckable {
public:
    SYS_TYPE(ICheckable)
    virtual ~ICheckable() = default;

    virtual void CheckStatus() = 0;
};

class OneTimeActivity : public Activity {
    SYS_OBJECT(OneTimeActivity)

public:
    explicit OneTimeActivity(Sys::Blank b) noexcept : Activity(b) {}
    OneTimeActivity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                    std::shared_ptr<BattleContext> bcontext);

    // Binds the raid's services again (after a load).
    void Initialize(std::shared_ptr<BattleContext> bcontext) { _bcontext = std::move(bcontext); }
    const std::shared_ptr<BattleContext>& Context() const noexcept { return _bcontext; }

    // Every player that joined has finished; nobody joined counts as finished.
    bool IsFinished() const override;
    // False when the player has finished it already.
    bool JoinInternal(const std::shared_ptr<Player>& player);
    bool LeaveInternal(const std::shared_ptr<Player>&) { return true; }
    void MarkFinished(const std::shared_ptr<Player>& player);
    // The player joined and has not finished.
    bool IsAllowed(const std::shared_ptr<Player>& player) const;

private:
    // 0 while the player is at it, 1 once finished.
    Sys::Dictionary<std::shared_ptr<Player>, std::int32_t> _marks;
    std::shared_ptr<BattleContext> _bcontext;
};

} // namespace Raid
