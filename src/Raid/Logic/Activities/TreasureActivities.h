#pragma once
// Activities whose players take loot by index: the base of them, the treasure chest, and the relic
// offers of buff rooms (re-rolls counted as enchantment re-rolls) and of debuff rooms (counted as
// hex re-rolls). A looting activity owns its loot and destroys it with itself.
// Registered names: "Vorlenmark.Raid.<Class>".

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/World/Activity.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Sys {
class IRandom;
} // namespace Sys

namespace Raid {

class LootResult;
class LootResults;

class LootingActivity : public Activity, public IJoinableActivity {
    SYS_OBJECT(LootingActivity)

public:
    IJoinableActivity* AsJoinable() noexcept override { return this; }
    explicit LootingActivity(Sys::Blank b) noexcept;
    LootingActivity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location);
    ~LootingActivity() override;

    const std::shared_ptr<LootResults>& Results() const noexcept { return _results; }
    // Not marked: the constructors of the concrete offers set it.
    void Results(std::shared_ptr<LootResults> results) { _results = std::move(results); }

    // No player has loot left (or there never was any).
    bool IsFinished() const override;
    // The player still has loot here.
    bool IsAllowed(const std::shared_ptr<Player>& player) const;
    bool Join(const std::shared_ptr<Player>& player) override;
    bool Leave(const std::shared_ptr<Player>& player, bool forced) override;
    // Finished when no loot is left, Pending when some is, Failed when the claim was refused.
    ELootResult ClaimLoot(const std::shared_ptr<Player>& player, const std::string& location,
                          const Sys::Array<std::int32_t>& cardIndices, const Sys::Array<std::int32_t>& potionIndices,
                          const Sys::Array<std::int32_t>& relicIndices, const Sys::Array<std::int32_t>& tokenIndices,
                          const Sys::Array<std::int32_t>& currencyIndices);
    // Replaces the player's loot; false when the activity cannot re-roll. The player pays first.
    virtual bool ReRollLoot(const std::shared_ptr<Player>& player, const std::shared_ptr<BattleContext>& context);
    virtual Common::Resources::PriceEntry GetReRollPrice(const std::shared_ptr<Player>& player) const;
    // The results hold an entry for the player's id, loot left or not.
    bool FindPlayer(const Player& player) const;

protected:
    void OnDestroy() override;

private:
    // Only the keys matter.
    Sys::Dictionary<std::shared_ptr<Player>, bool> _players;
    std::shared_ptr<LootResults> _results;
};

// A chest: one relic drawn per player, silver by chance, tokens for relics the player owns.
class TreasureRoom final : public LootingActivity {
    SYS_OBJECT(TreasureRoom)

public:
    explicit TreasureRoom(Sys::Blank b) noexcept : LootingActivity(b), _type(Resources::EChest::None) {}
    TreasureRoom(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                 const std::shared_ptr<BattleContext>& context, const std::vector<std::shared_ptr<Player>>& players);

    Resources::ELocation LocationType() const override { return Resources::ELocation::Treasure; }
    Resources::EChest Type() const noexcept { return _type; }

    // The chest size and the loot of the non-dormant players; (None, none) when the raid's drop
    // options give no chest. Every draw is the raid generator's.
    static std::pair<Resources::EChest, std::shared_ptr<LootResults>> GenerateLoot(
        Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
        const std::shared_ptr<BattleContext>& context, const std::vector<std::shared_ptr<Player>>& players);

private:
    Resources::EChest _type = Resources::EChest::None;
};

// The relics offered from a player's village characters, one to pick. Each re-roll starts from a
// generator seeded by the room, so the n-th re-roll is the same whoever asks for it.
class DungeonBuffActivity : public LootingActivity {
    SYS_OBJECT(DungeonBuffActivity)

public:
    explicit DungeonBuffActivity(Sys::Blank b) noexcept : LootingActivity(b), _startingRelicsCount(0), _seed(0) {}
    DungeonBuffActivity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                        const std::shared_ptr<BattleContext>& context,
                        const std::vector<std::shared_ptr<Player>>& players, std::int32_t seed);

    Resources::ELocation LocationType() const override { return Resources::ELocation::Start; }
    std::shared_ptr<LootResult> GenerateRelics(Tidewell::IWorld& world, const std::shared_ptr<Player>& player,
                                               Sys::IRandom& rnd) const;
    bool ReRollLoot(const std::shared_ptr<Player>& player, const std::shared_ptr<BattleContext>& context) override;
    Common::Resources::PriceEntry GetReRollPrice(const std::shared_ptr<Player>& player) const override;

    // The offer of one player: `count` relics of the characters whose negativity matches, without
    // the relics the player holds, shuffled on rnd, each at an upgrade rolled from its first
    // character's odds.
    static std::shared_ptr<LootResult> GenerateLootResultFromCharacters(Tidewell::IWorld& world,
                                                                        const std::shared_ptr<Player>& player,
                                                                        Sys::IRandom& rnd, std::int32_t count,
                                                                        bool negativeCharacters);

private:
    std::int32_t _startingRelicsCount = 0;
    std::int32_t _seed = 0;
};

class DungeonDebuffActivity : public LootingActivity {
    SYS_OBJECT(DungeonDebuffActivity)

public:
    explicit DungeonDebuffActivity(Sys::Blank b) noexcept : LootingActivity(b), _count(0), _seed(0) {}
    DungeonDebuffActivity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                          const std::vector<std::shared_ptr<Player>>& players, std::int32_t seed);

    Resources::ELocation LocationType() const override { return Resources::ELocation::Debuff; }
    std::shared_ptr<LootResult> GenerateRelics(Tidewell::IWorld& world, const std::shared_ptr<Player>& player,
                                               Sys::IRandom& rnd) const;
    bool ReRollLoot(const std::shared_ptr<Player>& player, const std::shared_ptr<BattleContext>& context) override;
    Common::Resources::PriceEntry GetReRollPrice(const std::shared_ptr<Player>& player) const override;

private:
    std::int32_t _count = 1;
    std::int32_t _seed = 0;
};

} // namespace Raid
