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
#include "Raid/Logic/Activities/Stall.h"
#include "Raid/Logic/Activities/TreasureActivities.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Raid {

class BattleContext;
class DeckCard;
class Event;
class PlayerCardEntry;
class PlayerPotionEntry;
class PlayerRelicEntry;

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
