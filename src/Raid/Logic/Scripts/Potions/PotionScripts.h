#pragma once
// The scripts of the raid player's potions. A potion data asset names one class; its script
// variables fill the class's fields, so one class serves many potions. String fields are formulas
// evaluated in the potion's context each time they are read; a number is the formula's value as a
// 32-bit integer. The user's battle fighter is the source of every damage, stat change and buff,
// the potion object its tool; outside a battle there is no fighter and the targets are empty.
// Scripts that need a player fighter do nothing without one.
//
// Registered names: "Vorlenmark.Raid.Scripts.Potions.<Class>".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Raid::Resources {
class Buff;
class Card;
} // namespace Raid::Resources

namespace Raid::Scripts::Potions {

// The concrete potion scripts, in registration order.
std::vector<const Sys::TypeInfo*> PotionScriptTypes();

// ---- Bases ----

// The Buff asset with Value on every target.
class BuffStarter : public PotionScript {
    SYS_OBJECT(BuffStarter)

public:
    BuffStarter() = default;
    void OnApply() override;

    std::shared_ptr<Resources::Buff> Buff;
    std::string Value;
};

// Buff, then BuffDown, each with Value (read again).
class BuffAndBuffDownStarter : public BuffStarter {
    SYS_OBJECT(BuffAndBuffDownStarter)

public:
    BuffAndBuffDownStarter() = default;
    void OnApply() override;

    std::shared_ptr<Resources::Buff> BuffDown;
};

// Count hits of Damage on every target.
class BaseStrikePotion : public PotionScript {
    SYS_OBJECT(BaseStrikePotion)

public:
    BaseStrikePotion() = default;
    std::string ApplyCount() const override { return Count; }
    void OnApply() override;

    std::string Damage;
    std::string Count;
};

// Offers SelectFrom random cards of a pool; up to Amount picks are spawned Copies times into the
// hand, free for the turn.
class ChooseRandomCard : public PotionScript {
    SYS_OBJECT(ChooseRandomCard)

public:
    ChooseRandomCard() = default;
    void OnInit(IPotionContext& ctx) override;
    void OnApply() override;
    // The cards the offer is drawn from, in pool order.
    virtual std::vector<std::shared_ptr<Resources::Card>> GetCandidates(IPotionContext& ctx) = 0;

    std::string Amount;
    std::string SelectFrom;
    std::string Copies;
    std::string Upgrade;

private:
    void OnSelect(const std::vector<CardDialogEntry>& selection);
};

#define RAID_POTION_POOL(Name)                                                                                         \
    class Name final : public ChooseRandomCard {                                                                       \
        SYS_OBJECT(Name)                                                                                               \
    public:                                                                                                            \
        Name() = default;                                                                                              \
        std::vector<std::shared_ptr<Resources::Card>> GetCandidates(IPotionContext& ctx) override;                     \
    };
RAID_POTION_POOL(Attack)
RAID_POTION_POOL(Skill)
RAID_POTION_POOL(Power)
RAID_POTION_POOL(Colorless)
#undef RAID_POTION_POOL

// ---- Scripts with an effect of their own ----

class AuroraEssence final : public PotionScript {
    SYS_OBJECT(AuroraEssence)

public:
    AuroraEssence() = default;
    void OnApply() override;

    std::string Heal;
    std::string Energy;
};

class ElixirOfLife final : public PotionScript {
    SYS_OBJECT(ElixirOfLife)

public:
    ElixirOfLife() = default;
    void OnApply() override;

    std::string HealthValue;
    std::string ShieldValue;
};

// Discards any cards of the hand and draws as many.
class GamblersBrew final : public PotionScript {
    SYS_OBJECT(GamblersBrew)

public:
    GamblersBrew() = default;
    void OnInit(IPotionContext& ctx) override;
    void OnApply() override;

private:
    void OnSelect(const std::vector<CardDialogEntry>& selection);
};

// Value percent of the user's maximum health, halves to even.
class HealingPotion final : public PotionScript {
    SYS_OBJECT(HealingPotion)

public:
    HealingPotion() = default;
    void OnApply() override;

    std::string Value;
};

// Burns every target; when enough creatures burned already, gives mana and cards; may come back.
class InfernoFlask final : public PotionScript {
    SYS_OBJECT(InfernoFlask)

public:
    InfernoFlask() = default;
    void OnApply() override;

    std::shared_ptr<Resources::Buff> BurningSigilData;
    std::string BurningSigilAmount;
    std::string EnemiesThreshold;
    std::string ManaAmount;
    std::string CardsAmount;
    std::string ProbabilityToKeep;
};

class MiraclePotion final : public PotionScript {
    SYS_OBJECT(MiraclePotion)

public:
    MiraclePotion() = default;
    void OnApply() override;

    std::string Heal;
    std::string Energy;
};

// Fills the free potion slots with random loot potions.
class PotionOfPlenty final : public PotionScript {
    SYS_OBJECT(PotionOfPlenty)

public:
    PotionOfPlenty() = default;
    void OnApply() override;

    std::string Upgrade;
    std::string MaxUpgrade;
};

// Upgrades the next Amount cards: hand, then draw pile, then discard pile.
class PotionOfPotence final : public PotionScript {
    SYS_OBJECT(PotionOfPotence)

public:
    PotionOfPotence() = default;
    void OnApply() override;

    std::string Amount;
};

// Exhausts picked hand cards, then draws.
class PotionOfRemoval final : public PotionScript {
    SYS_OBJECT(PotionOfRemoval)

public:
    PotionOfRemoval() = default;
    void OnInit(IPotionContext& ctx) override;
    void OnApply() override;

    std::string Amount;
    std::string CardsToDraw;

private:
    void OnSelect(const std::vector<CardDialogEntry>& selection);
};

// Takes picked cards back from the discard pile at a new cost.
class PotionOfReturn final : public PotionScript {
    SYS_OBJECT(PotionOfReturn)

public:
    PotionOfReturn() = default;
    void OnInit(IPotionContext& ctx) override;
    void OnApply() override;

    std::string Amount;
    std::string ReturnedEnergyCost;

private:
    void OnSelect(const std::vector<CardDialogEntry>& selection);
};

// Block, then plays cards from the top of the draw pile for free.
class PotionOfTopThree final : public PotionScript {
    SYS_OBJECT(PotionOfTopThree)

public:
    PotionOfTopThree() = default;
    void OnApply() override;

    std::string Amount;
    std::string AddBlock;
};

class QuickPotion final : public PotionScript {
    SYS_OBJECT(QuickPotion)

public:
    QuickPotion() = default;
    void OnApply() override;

    std::string Amount;
};

// Value percent of the maximum health, truncated; the owner player itself outside a battle.
class Rest final : public PotionScript {
    SYS_OBJECT(Rest)

public:
    Rest() = default;
    void OnApply() override;

    std::string Value;
};

// Escape after some turns (not from a boss), and a heal.
class SmokeVial final : public PotionScript {
    SYS_OBJECT(SmokeVial)

public:
    SmokeVial() = default;
    void OnApply() override;

    std::shared_ptr<Resources::Buff> Buff;
    std::string TurnsBeforeEscape;
    std::string Heal;
};

// Maximum health up by MaxHPValue percent, then health by HealValue percent of the new maximum.
class SuperHeal final : public PotionScript {
    SYS_OBJECT(SuperHeal)

public:
    SuperHeal() = default;
    void OnApply() override;

    std::string HealValue;
    std::string MaxHPValue;
};

// Draws, then gives every card of the hand a new random cost for good.
class WeirdPotion final : public PotionScript {
    SYS_OBJECT(WeirdPotion)

public:
    WeirdPotion() = default;
    void OnApply() override;

    std::string Amount;
    std::string MinCost;
    std::string MaxCost;
};

// ---- Classes that only name their base ----

#define RAID_POTION_NAMED(Name, BaseClass)                                                                             \
    class Name final : public BaseClass {                                                                              \
        SYS_OBJECT(Name)                                                                                               \
    public:                                                                                                            \
        Name() = default;                                                                                              \
    };
RAID_POTION_NAMED(AcidVial, BaseStrikePotion)
RAID_POTION_NAMED(Grenade, BaseStrikePotion)
RAID_POTION_NAMED(Dexterity, BuffStarter)
RAID_POTION_NAMED(Duplication, BuffStarter)
RAID_POTION_NAMED(EssenceOfSteel, BuffStarter)
RAID_POTION_NAMED(FairyInABottle, BuffStarter)
RAID_POTION_NAMED(JockPotion, BuffStarter)
RAID_POTION_NAMED(LiquidBronze, BuffStarter)
RAID_POTION_NAMED(PotionOfDeflection, BuffStarter)
RAID_POTION_NAMED(PotionOfInsecurity, BuffStarter)
RAID_POTION_NAMED(PotionOfIronSkin, BuffStarter)
RAID_POTION_NAMED(PotionOfRegeneration, BuffStarter)
RAID_POTION_NAMED(Strength, BuffStarter)
RAID_POTION_NAMED(Weak, BuffStarter)
RAID_POTION_NAMED(Speed, BuffAndBuffDownStarter)
RAID_POTION_NAMED(SpinachPotion, BuffAndBuffDownStarter)
RAID_POTION_NAMED(Energy, StatChangePotion)
RAID_POTION_NAMED(ShieldPotion, StatChangePotion)
RAID_POTION_NAMED(VitalityPotion, StatChangePotion)
#undef RAID_POTION_NAMED

} // namespace Raid::Scripts::Potions
