#pragma once
// The room activities the raid commands and the player reach before the loot, the stall and the
// dungeon events are built: declared here with the members the callers rely on, under their
// registered names, and completed in place by the steps that build them (as the battle objects of
// the script seam are). Registered names: "Vorlenmark.Raid.<Class>".

#include <cstdint>
#include <memory>
#include <string>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Raid/Logic/Activities/Activity.h"
#include "Raid/Logic/Activities/TreasureActivities.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Raid {

class BattleContext;
class DeckCard;
class Event;
class PlayerCardEntry;
class PlayerPotionEntry;
class PlayerRelicEntry;

// One player's stock at a stall.
class DungeonStallInventory : public Tidewell::WorldObject {
    SYS_OBJECT(DungeonStallInventory)

public:
    using WorldObject::WorldObject;

    // Once per stock; false after that.
    virtual bool ReRollInventory() = 0;
    // Pays first, then gives; false without change when the offer is missing or not affordable.
    virtual bool Buy(const std::shared_ptr<PlayerCardEntry>& entry) = 0;
    virtual bool Buy(const std::shared_ptr<PlayerRelicEntry>& entry) = 0;
    virtual bool Buy(const std::shared_ptr<PlayerPotionEntry>& entry) = 0;
    // The paid removal of a deck card.
    virtual bool RemoveCard(const std::shared_ptr<DeckCard>& card) = 0;
    // Binds the raid's services again (after a load).
    virtual void Initialize(std::shared_ptr<BattleContext> bcontext) = 0;
};

class DungeonStallActivity : public Activity, public IJoinableActivity {
    SYS_OBJECT(DungeonStallActivity)

public:
    using Activity::Activity;

    Resources::ELocation LocationType() const override { return Resources::ELocation::DungeonStall; }
    // The player's stock; none for a player that never joined.
    virtual std::shared_ptr<DungeonStallInventory> GetInventory(const Player& player) const = 0;
    // Binds the raid's services again (after a load).
    virtual void Initialize(std::shared_ptr<BattleContext> bcontext) = 0;
};

// The two activities that hold a player's dungeon event.
class EventActivity : public Activity, public IJoinableActivity, public ICheckable {
    SYS_OBJECT(EventActivity)

public:
    using Activity::Activity;

    Resources::ELocation LocationType() const override { return Resources::ELocation::Event; }
    virtual std::shared_ptr<Raid::Event> GetEvent(const Player& player) const = 0;
    // Binds the raid's services again (after a load).
    virtual void Initialize(std::shared_ptr<BattleContext> bcontext) = 0;
};

class BattleEventStarter : public Activity, public IJoinableActivity, public ICheckable {
    SYS_OBJECT(BattleEventStarter)

public:
    using Activity::Activity;

    Resources::ELocation LocationType() const override { return Resources::ELocation::None; }
    virtual std::shared_ptr<Raid::Event> GetEvent(const Player& player) const = 0;
    // Binds the raid's services again (after a load).
    virtual void Initialize(std::shared_ptr<BattleContext> bcontext) = 0;
};

} // namespace Raid
