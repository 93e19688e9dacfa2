#pragma once
// What one player did in a raid (`Raid.Statistics`, registered "Vorlenmark.Raid.Statistics"), and
// the time functions that count elapsed periods (`TickUtils`).
//
// The record goes to the meta world with the raid's result, where quests read its totals. Entry
// records (PlayerPotionEntry, PlayerRelicEntry) are keys by identity, so every use or find adds a
// key of its own. Containers are values here: "absent" is empty.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"
#include "Raid/Logic/Resources/RaidEnums.h"

namespace Platform::Logic {
class PInt;
} // namespace Platform::Logic

namespace Common::Resources {
class VillageCharacter;
} // namespace Common::Resources

namespace Raid::Resources {
class Buff;
class Card;
class Creature;
class Potion;
class RarityItem;
class Relic;
} // namespace Raid::Resources

namespace Raid {

class PlayerPotionEntry;
class PlayerRelicEntry;

struct Statistics {
    SYS_TYPE(Statistics)

    template <class K>
    using Counts = Sys::Dictionary<std::shared_ptr<K>, std::int32_t>;

    Sys::Dictionary<std::shared_ptr<Common::Resources::VillageCharacter>, std::int32_t> LastShowedDialogs;
    std::vector<std::shared_ptr<Resources::Card>> LastBattleCardsDrop;
    std::vector<std::shared_ptr<Resources::Card>> LastEliteBattleCardsDrop;
    std::uint32_t LevelMaxReached = 0;
    std::uint32_t TotalRoomsInDungeon = 0;
    std::uint32_t RoomsExplored = 0;
    std::uint32_t TimeSpentInSeconds = 0;
    std::uint32_t Wins = 0;
    std::uint32_t Deaths = 0;
    std::int32_t EncounterCounter = 0;
    Counts<Resources::Creature> Kills;
    std::uint32_t EnemiesNormalKilled = 0;
    std::uint32_t EnemiesEliteKilled = 0;
    std::uint32_t EnemiesBossKilled = 0;
    Sys::Dictionary<Common::Resources::ECurrency, std::uint32_t> Spends;
    Counts<PlayerPotionEntry> PotionsUsed;
    Counts<Resources::Card> CardsUsed;
    Counts<PlayerRelicEntry> RelicsFound;
    Counts<Resources::Card> CardsUpgraded;
    std::vector<std::shared_ptr<Resources::Card>> CardsDropped;
    std::vector<std::shared_ptr<Resources::Potion>> PotionsDropped;
    std::vector<std::shared_ptr<Resources::Relic>> RelicsDropped;
    Counts<Resources::RarityItem> HealedByItems;
    Counts<Resources::Buff> BuffsAppliedOnEnemies;
    Counts<Resources::Buff> BuffsAppliedOnSelf;

    Statistics();
    Statistics(const Statistics&);
    Statistics(Statistics&&) noexcept;
    Statistics& operator=(const Statistics&);
    Statistics& operator=(Statistics&&) noexcept;
    ~Statistics();

    // ---- Totals; sums wrap on 32 bits ----
    std::uint32_t TotalKilled() const noexcept;
    std::int32_t TotalPotionsUsed() const;
    std::int32_t TotalRelicsFound() const;
    std::int32_t TotalHealedByItems() const;
    std::int32_t TotalCardsUpgraded() const;
    std::int32_t TotalCardsUsed() const;
    std::int32_t TotalBuffAppliedOnEnemies() const;
    std::int32_t TotalBuffAppliedOnSelf() const;
    std::int32_t TotalBuffApplied() const;
    std::uint32_t SilverSpent() const;
    void SilverSpent(std::uint32_t value);

    // ---- Records ----
    void AddDroppedCard(const std::shared_ptr<Resources::Card>& card);
    void AddDroppedPotion(const std::shared_ptr<Resources::Potion>& potion);
    void AddDroppedRelic(const std::shared_ptr<Resources::Relic>& relic);
    void AddPotionUsed(const std::shared_ptr<PlayerPotionEntry>& entry);
    void AddRelicFound(const std::shared_ptr<PlayerRelicEntry>& entry);
    void AddKill(const std::shared_ptr<Resources::Creature>& creature);
    void AddCardUpgraded(const std::shared_ptr<Resources::Card>& card);
    void AddCardUsed(const std::shared_ptr<Resources::Card>& card);
    void AddSpend(Common::Resources::ECurrency kind, std::uint32_t amount);
    void AddHeal(const std::shared_ptr<Resources::RarityItem>& item, std::int32_t amount);
    void AddBuffApplied(const std::shared_ptr<Resources::Buff>& buff, bool onEnemy);
    void AddShowedDialog(const std::shared_ptr<Common::Resources::VillageCharacter>& character, std::int32_t index);
    // The last battle's list becomes `cards`; an elite battle's also becomes the elite list.
    void AddLastBattleCardsDrop(Resources::EBattleKind kind, std::vector<std::shared_ptr<Resources::Card>> cards);

    // ---- Queries ----
    // The uses of every potion object made from that data asset, and the finds of that relic.
    std::int32_t GetPotionUsedAmount(const Resources::Potion& potion) const;
    std::int32_t GetRelicFoundAmount(const Resources::Relic& relic) const;
    std::int32_t GetMonsterKillsAmount(const std::shared_ptr<Resources::Creature>& creature) const;
    std::int32_t GetHealedByItemAmount(const std::shared_ptr<Resources::RarityItem>& item) const;
    std::int32_t GetCardUpgradedAmount(const std::shared_ptr<Resources::Card>& card) const;
    std::int32_t GetCardUsedAmount(const std::shared_ptr<Resources::Card>& card) const;
    std::int32_t GetBuffAppliedAmount(const std::shared_ptr<Resources::Buff>& buff, bool onEnemy) const;
    // In the last battle's drop, or, asked for an elite battle, in the last elite battle's drop.
    bool IsCardDroppedInLastBattle(Resources::EBattleKind kind, const std::shared_ptr<Resources::Card>& card) const;
};

// Times are seconds; a last-tick time of 0 means no tick yet. A period is positive; what 0 and -1
// do is fixed too (no division by zero, no overflow).
class TickUtils {
public:
    TickUtils() = delete;

    // Fires on the first call (elapsed 0) and whenever a period has passed; the last-tick time then
    // moves to the end of the last full period.
    static bool Tick(std::int64_t now, std::int64_t& tickTmLast, std::int32_t period, std::int64_t& elapsed);
    // Adds the periods elapsed, up to accMax; a caption logs what was added. True when it fired.
    static bool Replenish(std::string_view caption, std::int64_t now, std::int64_t& tickTmLast, std::int32_t period,
                          std::int32_t& acc, std::int32_t accMax);
    static bool Replenish(std::string_view caption, std::int64_t now, std::int64_t& tickTmLast, std::int32_t period,
                          Platform::Logic::PInt& acc, std::int32_t accMax);
    // The same for a known elapsed time.
    static void ReplenishElapsed(std::string_view caption, std::int64_t now, std::int64_t elapsed, std::int32_t period,
                                 std::int32_t& acc, std::int32_t accMax);
    static void ReplenishElapsed(std::string_view caption, std::int64_t now, std::int64_t elapsed, std::int32_t period,
                                 Platform::Logic::PInt& acc, std::int32_t accMax);
    // When the accumulator will be full; 0 when it is full or that time has come.
    static std::int64_t ReplenishFullTime(std::int64_t now, std::int64_t tickTmLast, std::int32_t period,
                                          std::int32_t acc, std::int32_t accMax);
    static bool Refresh(std::string_view caption, std::int64_t now, std::int64_t& tickTmLast, std::int32_t period);
    // Seconds until the next refresh, at least 0.
    static std::int64_t RefreshTime(std::int64_t now, std::int64_t tickTmLast, std::int32_t period);
};

} // namespace Raid
