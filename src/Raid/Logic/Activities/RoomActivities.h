#pragma once
// The activities of rooms without a battle, stall, event or loot: the card upgrades of camps and
// dragon altars, and the passage to the next level. Registered names: "Vorlenmark.Raid.<Class>".

#include <cstdint>
#include <memory>

#include "Raid/Logic/World/Activity.h"

namespace Raid {

class Level;

// A camp or a dragon altar: a number of card upgrades shared by the players who come.
class UpgradeActivity : public Activity, public IJoinableActivity {
    SYS_OBJECT(UpgradeActivity)

public:
    IJoinableActivity* AsJoinable() noexcept override { return this; }
    // The player variable a relic sets to grant extra upgrades to the player who joins.
    static constexpr const char* AddonVariableName = "upgrade_activity_addon";

    explicit UpgradeActivity(Sys::Blank b) noexcept
        : Activity(b), _upgradesLeft(0), _upgradesInitial(0), _upgradesAddon(0), _finished(false)
    {
    }
    UpgradeActivity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location, std::int32_t upgrades);

    // Upgrades still to give, the add-on included.
    std::int32_t UpgradesLeft() const noexcept;
    bool WasUpgradePerformed() const noexcept { return _upgradesLeft < _upgradesInitial; }
    bool IsFinished() const override { return UpgradesLeft() < 1 || _finished; }
    bool IsAllowed(const std::shared_ptr<Player>&) const { return !IsFinished(); }

    // Takes the add-on of the joining player when it has one.
    bool Join(const std::shared_ptr<Player>& player) override;
    bool Leave(const std::shared_ptr<Player>&, bool) override { return true; }
    // Spends one upgrade; false when none is left.
    bool OnUpgrade(const std::shared_ptr<Player>& player);
    // Ends the activity whatever is left (a rest at a camp).
    void MarkFinished(const std::shared_ptr<Player>& player);

private:
    // May fall below 0 while the add-on covers it.
    std::int32_t _upgradesLeft = 0;
    std::int32_t _upgradesInitial = 0;
    std::int32_t _upgradesAddon = 0;
    bool _finished = false;
};

class RestRoomActivity final : public UpgradeActivity {
    SYS_OBJECT(RestRoomActivity)

public:
    explicit RestRoomActivity(Sys::Blank b) noexcept : UpgradeActivity(b) {}
    RestRoomActivity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location, std::int32_t upgrades)
        : UpgradeActivity(world, location, upgrades)
    {
    }

    Resources::ELocation LocationType() const override { return Resources::ELocation::Rest; }
};

class DragonAltarActivity final : public UpgradeActivity {
    SYS_OBJECT(DragonAltarActivity)

public:
    explicit DragonAltarActivity(Sys::Blank b) noexcept : UpgradeActivity(b) {}
    DragonAltarActivity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                        std::int32_t upgrades)
        : UpgradeActivity(world, location, upgrades)
    {
    }

    Resources::ELocation LocationType() const override { return Resources::ELocation::DragonAltar; }
};

// The way down to the next level (PassageDown) or out of the raid (Unknown). It never finishes. The
// first player to go down fixes the target, so every later player arrives in the same room.
class PassageRoomActivity final : public Activity, public IJoinableActivity {
    SYS_OBJECT(PassageRoomActivity)

public:
    IJoinableActivity* AsJoinable() noexcept override { return this; }
    explicit PassageRoomActivity(Sys::Blank b) noexcept : Activity(b), _type(Resources::ELocation::None) {}
    PassageRoomActivity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                        Resources::ELocation type);

    Resources::ELocation LocationType() const override { return _type; }
    bool IsFinished() const override { return false; }
    // The passage of type Unknown leads out of the dungeon.
    bool EndsRaid() const override { return _type == Resources::ELocation::Unknown; }
    const std::shared_ptr<Level>& LevelTarget() const noexcept { return _levelTarget; }
    const std::shared_ptr<Raid::Location>& LocationTarget() const noexcept { return _locationTarget; }
    bool IsAllowed(const std::shared_ptr<Player>& player) const { return _players.ContainsKey(player); }

    // Who stands in the passage is stored (a loaded passage must still let its players leave), so
    // a change of it is marked like any other.
    bool Join(const std::shared_ptr<Player>& player) override;
    bool Leave(const std::shared_ptr<Player>& player, bool) override;
    void Set(const std::shared_ptr<Level>& level, const std::shared_ptr<Raid::Location>& location);

private:
    std::shared_ptr<Level> _levelTarget;
    std::shared_ptr<Raid::Location> _locationTarget;
    Resources::ELocation _type = Resources::ELocation::None;
    // Only the keys matter.
    Sys::Dictionary<std::shared_ptr<Player>, bool> _players;
};

} // namespace Raid
