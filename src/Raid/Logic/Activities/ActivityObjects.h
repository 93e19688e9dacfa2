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
#include "Raid/Logic/Activities/EventActivity.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Raid {

class BattleContext;
class DeckCard;
class PlayerCardEntry;
class PlayerPotionEntry;
class PlayerRelicEntry;

// Loot the joined players claim by index.
class LootingActivity : public Activity, public IJoinableActivity {
    SYS_OBJECT(LootingActivity)

public:
    using Activity::Activity;

    // The chosen items of each category; Finished when no loot is left, Pending when some is,
    // Failed when the claim was refused.
    virtual ELootResult ClaimLoot(const std::shared_ptr<Player>& player, const std::string& location,
                                  const Sys::Array<std::int32_t>& cardIndices,
                                  const Sys::Array<std::int32_t>& potionIndices,
                                  const Sys::Array<std::int32_t>& relicIndices,
                                  const Sys::Array<std::int32_t>& tokenIndices,
                                  const Sys::Array<std::int32_t>& currencyIndices) = 0;
    // Replaces the player's loot; false when the activity cannot re-roll. The player pays first.
    virtual bool ReRollLoot(const std::shared_ptr<Player>& player, const std::shared_ptr<BattleContext>& context) = 0;
    virtual Common::Resources::PriceEntry GetReRollPrice(const std::shared_ptr<Player>& player) const = 0;
};

// The relic offers of buff rooms (re-rolls counted as enchantment re-rolls) and of debuff rooms
// (counted as hex re-rolls).
class DungeonBuffActivity : public LootingActivity {
    SYS_OBJECT(DungeonBuffActivity)

public:
    using LootingActivity::LootingActivity;
};

class DungeonDebuffActivity : public LootingActivity {
    SYS_OBJECT(DungeonDebuffActivity)

public:
    using LootingActivity::LootingActivity;
};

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

} // namespace Raid
