#pragma once
// Relics that act on the raid player rather than on a battle fighter: deck dialogs when obtained,
// stat changes when obtained or after battles, player flags, and the player variables that the
// loot, the rest activity and item creation read later. Player stat changes come from the player,
// the relic as tool.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Raid/Logic/Scripts/Relics/RelicBases.h"

namespace Raid {
class ActionExecuteEvent;
class ActivityIncomingEvent;
} // namespace Raid

// X(Name) for each deck, dialog and run relic, in registration order.
#define RAID_RUN_RELICS(X)                                                                                             \
    X(BagOfHolding) X(BlackBook) X(Mirror) X(Magnet) X(ObsidianStone) X(YoYo) X(ArchonsFeather) X(SimpleBand) X(YellowBand)          \
    X(Waterskin) X(StoneDragon) X(StoneLion) X(StoneRabbit) X(LuckyCoin) X(HoledCoin) X(MarkOfTheBloom) X(Leech)     \
    X(FallensMark) X(LootMagnet) X(SilverToad) X(UncommonShardLuck) X(RareShardLuck) X(EpicShardLuck)               \
    X(RelicAscendant) X(EmpoweredProwess) X(CampsiteArtisan) X(RedChest)

namespace Raid::Scripts::Relics {

// Offers Amount loot cards drawn with the card drop rates of the current battle kind, each at
// most at upgrade Level, to take up to Amount of them.
class BagOfHolding final : public DialogRelic {
    SYS_OBJECT(BagOfHolding)

public:
    BagOfHolding() = default;
    std::vector<CardDialogEntry> GetCandidates() override;
    void DoPrimary(const std::vector<CardDialogEntry>& selection) override;
    std::pair<std::int32_t, std::int32_t> GetAmounts() override;

    std::string Amount;
    std::string Level;
};

// Offers every run-deck card, in deck order, to remove up to RemoveAmount of them.
class BlackBook final : public DialogRelic {
    SYS_OBJECT(BlackBook)

public:
    BlackBook() = default;
    std::vector<CardDialogEntry> GetCandidates() override;
    void DoPrimary(const std::vector<CardDialogEntry>& selection) override;
    std::pair<std::int32_t, std::int32_t> GetAmounts() override;

    std::string RemoveAmount;
};

// Offers every run-deck card to copy up to Count of them; each copy costs EnergyCostReduce less,
// never below 0.
class Mirror final : public DialogRelic {
    SYS_OBJECT(Mirror)

public:
    Mirror() = default;
    std::vector<CardDialogEntry> GetCandidates() override;
    void DoPrimary(const std::vector<CardDialogEntry>& selection) override;
    std::pair<std::int32_t, std::int32_t> GetAmounts() override;

    std::string Count;
    std::string EnergyCostReduce;
};

class Magnet final : public BottledCardRelic {
    SYS_OBJECT(Magnet)

public:
    Magnet() = default;
    Resources::ECardType CardType() const override { return Resources::ECardType::Attack; }
};

class ObsidianStone final : public BottledCardRelic {
    SYS_OBJECT(ObsidianStone)

public:
    ObsidianStone() = default;
    Resources::ECardType CardType() const override { return Resources::ECardType::Power; }
};

class YoYo final : public BottledCardRelic {
    SYS_OBJECT(YoYo)

public:
    YoYo() = default;
    Resources::ECardType CardType() const override { return Resources::ECardType::Skill; }
};

// After every battle: the stat, then HealAmount health.
class ArchonsFeather final : public StatChangeRelic {
    SYS_OBJECT(ArchonsFeather)

public:
    ArchonsFeather() = default;
    void OnFinishBattle() override;

    std::string HealAmount;
};

// After every battle the player ends alive and hurt: the stat.
class SimpleBand : public StatChangeRelic {
    SYS_OBJECT(SimpleBand)

public:
    SimpleBand() = default;
    void OnFinishBattle() override;
};

RAID_EMPTY_RELIC(YellowBand, SimpleBand)

// After every battle the player ends at or below PercentOfHealth percent: HealAmount health.
class Waterskin final : public RelicScript {
    SYS_OBJECT(Waterskin)

public:
    Waterskin() = default;
    void OnFinishBattle() override;

    std::string PercentOfHealth;
    std::string HealAmount;
};

// When obtained: a higher maximum and a full heal.
class StoneDragon final : public RelicScript {
    SYS_OBJECT(StoneDragon)

public:
    StoneDragon() = default;
    void OnApply() override;

    std::string HealthMax;
};

// When obtained: the stat.
class StoneLion final : public StatChangeRelic {
    SYS_OBJECT(StoneLion)

public:
    StoneLion() = default;
    void OnApply() override;
};

class StoneRabbit final : public StatChangeRelic {
    SYS_OBJECT(StoneRabbit)

public:
    StoneRabbit() = default;
    void OnApply() override;
};

// The stat at the first dungeon stall after each descent; the counter holds the stalls reached
// since the last descent.
class LuckyCoin final : public StatChangeRelic {
    SYS_OBJECT(LuckyCoin)

public:
    LuckyCoin() = default;
    void OnInit(IRelicContext& ctx) override;

private:
    void OnAction(const ActionExecuteEvent& evt);
    void OnActivity(const ActivityIncomingEvent& evt);
};

// A chance at every elite battle's start of one more relic reward for the rest of the raid.
class HoledCoin final : public RelicScript {
    SYS_OBJECT(HoledCoin)

public:
    HoledCoin() = default;
    void OnStartBattle() override;
    void OnDestroy() override;

    std::string Chance;
};

// When obtained: the player heals no more, for the rest of the raid.
class MarkOfTheBloom final : public RelicScript {
    SYS_OBJECT(MarkOfTheBloom)

public:
    MarkOfTheBloom() = default;
    void OnApply() override;
};

// The stat down by StatValue for every card that leaves the run deck.
class Leech : public RelicScript {
    SYS_OBJECT(Leech)

public:
    Leech() = default;
    void OnInit(IRelicContext& ctx) override;

    // Accepted from the data; the behaviour never reads it.
    std::shared_ptr<Resources::Card> Card;
    Resources::EStat Stat = Resources::EStat::None;
    std::string StatValue;
};

RAID_EMPTY_RELIC(FallensMark, Leech)

// A chance after every battle of a silver bonus for its loot; a failed roll turns any bonus off.
class LootMagnet final : public StartRelic {
    SYS_OBJECT(LootMagnet)

public:
    LootMagnet() = default;
    void OnFinishBattle() override;

    std::string Probability;
    std::string BonusSilverMultiplier;
};

// A silver multiplier of 1 + Value percent for every battle's loot.
class SilverToad final : public RelicScript {
    SYS_OBJECT(SilverToad)

public:
    SilverToad() = default;
    void OnStartBattle() override;

    std::string Value;
};

// The shard lucks store their Value as the bonus weight of their rarity when obtained.
class UncommonShardLuck final : public ShardLuck {
    SYS_OBJECT(UncommonShardLuck)

public:
    UncommonShardLuck() = default;
    void OnApply() override;
    Common::Resources::ERarity Rarity() const override { return Common::Resources::ERarity::Uncommon; }
};

class RareShardLuck final : public ShardLuck {
    SYS_OBJECT(RareShardLuck)

public:
    RareShardLuck() = default;
    void OnApply() override;
    Common::Resources::ERarity Rarity() const override { return Common::Resources::ERarity::Rare; }
};

class EpicShardLuck final : public ShardLuck {
    SYS_OBJECT(EpicShardLuck)

public:
    EpicShardLuck() = default;
    void OnApply() override;
    Common::Resources::ERarity Rarity() const override { return Common::Resources::ERarity::Epic; }
};

// The next AmountRelics relics the player gets come BonusUpgrades levels higher.
class RelicAscendant final : public StartRelic {
    SYS_OBJECT(RelicAscendant)

public:
    RelicAscendant() = default;
    void OnApply() override;

    std::string AmountRelics;
    std::string BonusUpgrades;
};

// The next AmountPotions potions the player gets come BonusUpgrades levels higher.
class EmpoweredProwess final : public StartRelic {
    SYS_OBJECT(EmpoweredProwess)

public:
    EmpoweredProwess() = default;
    void OnApply() override;

    std::string AmountPotions;
    std::string BonusUpgrades;
};

// Extra card upgrades at rest; written on every build, so a load restores it.
class CampsiteArtisan final : public StartRelic {
    SYS_OBJECT(CampsiteArtisan)

public:
    CampsiteArtisan() = default;
    void OnInit(IRelicContext& ctx) override;

    std::string Addon;
};

// When obtained: silver, a higher maximum, loot potions and cards, and random card upgrades.
class RedChest final : public RelicScript {
    SYS_OBJECT(RedChest)

public:
    RedChest() = default;
    void OnApply() override;

    std::string PotionAmount;
    std::string SilverAmount;
    std::string HealthMax;
    std::string CardAmount;
    std::string UpgradeAmount;
};

} // namespace Raid::Scripts::Relics
