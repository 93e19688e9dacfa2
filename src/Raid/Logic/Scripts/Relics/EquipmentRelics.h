#pragma once
// Equipment pieces and the relics that act when their owner's battle starts (most of them only
// then), when they are obtained, or at the first turns of a battle. "Its fighter" is the owner's
// fighter in the battle that starts; buffs and stat changes come from that fighter unless a class
// says otherwise.

#include <cstdint>
#include <memory>
#include <string>

#include "Raid/Logic/Scripts/Relics/RelicBases.h"

namespace Raid {
class BuffDeflectedEvent;
} // namespace Raid

namespace Raid::Scripts::Relics {

RAID_EMPTY_RELIC(Boots, EquipBaseBuffStarter)
RAID_EMPTY_RELIC(Cloak, EquipBaseBuffStarter)
RAID_EMPTY_RELIC(Gloves, EquipBaseBuffStarter)
RAID_EMPTY_RELIC(Bracers, EquipBuffStarter)
RAID_EMPTY_RELIC(Plate, EquipBuffStarter)
RAID_EMPTY_RELIC(Shoulders, EquipBuffStarter)
RAID_EMPTY_RELIC(Sword, EquipBuffStarter)

// Value block at each of the first Turns turn ends of a battle; the counter holds the turns left.
class Helmet final : public RelicScript {
    SYS_OBJECT(Helmet)

public:
    Helmet() = default;
    void OnStartBattle() override;
    void OnEndTurn(const EndTurnEvent& evt) override;

    std::string Value;
    std::string Turns;
};

// Raises the owner's maximum health once, when obtained.
class Pants final : public RelicScript {
    SYS_OBJECT(Pants)

public:
    Pants() = default;
    void OnApply() override;

    std::string Value;
};

class BladeMaster final : public StartRelic {
    SYS_OBJECT(BladeMaster)

public:
    BladeMaster() = default;
    void OnStartBattle() override;

    std::shared_ptr<Resources::Buff> Buff;
    std::string BuffValue;
};

// The built-in buff at battle start with the counter as value; every Weak any fighter deflects in
// the battle lowers the counter and applies the buff again with it.
class BowlOfSoup : public BaseBuffRelic {
    SYS_OBJECT(BowlOfSoup)

public:
    BowlOfSoup() = default;
    void OnStartBattle() override;
    void MakeBattleSubscriptions() override;

private:
    void OnBuffDeflected(const BuffDeflectedEvent& evt);
};

RAID_EMPTY_RELIC(Turnip, BowlOfSoup)

class ClockworkSouvenir final : public RelicScript {
    SYS_OBJECT(ClockworkSouvenir)

public:
    ClockworkSouvenir() = default;
    void OnStartBattle() override;

    std::string Artifact;
};

// Amount power cards drawn from the owner's card pools into the hand, their cost capped at
// EnergyThreshold for the turn.
class CrystalDragon final : public RelicScript {
    SYS_OBJECT(CrystalDragon)

public:
    CrystalDragon() = default;
    void OnStartBattle() override;

    std::string Amount;
    std::string EnergyThreshold;
};

// Common cards of the fighter gain Level upgrades for the battle, never past their maximum.
class EmpoweredCommons final : public StartRelic {
    SYS_OBJECT(EmpoweredCommons)

public:
    EmpoweredCommons() = default;
    void OnStartBattle() override;

    std::string Level;
};

class FerociousAssault final : public BuffRelic {
    SYS_OBJECT(FerociousAssault)

public:
    static constexpr const char* AttackBonusVar = "fercious_assault_attack_bonus";
    static constexpr const char* DamageIncreaseVar = "fercious_assault_damage_increase";

    FerociousAssault() = default;
    void OnStartBattle() override;

    std::string AttackBonus;
    std::string DamageIncrease;
};

class FuryOfTheBerserker final : public BuffRelic {
    SYS_OBJECT(FuryOfTheBerserker)

public:
    static constexpr const char* DamageMulVar = "fury_of_the_berserker_damage_mul";
    static constexpr const char* ProbabilityVar = "fury_of_the_berserker_probability";

    FuryOfTheBerserker() = default;
    void OnStartBattle() override;

    std::string DamageX;
    std::string Probability;
};

class GourdPumpkinBottle final : public BuffRelic {
    SYS_OBJECT(GourdPumpkinBottle)

public:
    GourdPumpkinBottle() = default;
    void OnStartBattle() override;
};

class GremlinVisage final : public BaseBuffRelic {
    SYS_OBJECT(GremlinVisage)

public:
    GremlinVisage() = default;
    void OnStartBattle() override;
};

class OddlySmoothStone : public BaseBuffRelic {
    SYS_OBJECT(OddlySmoothStone)

public:
    OddlySmoothStone() = default;
    void OnStartBattle() override;
};

RAID_EMPTY_RELIC(Kettlebell, OddlySmoothStone)

class SnakeCirclet final : public BaseBuffRelic {
    SYS_OBJECT(SnakeCirclet)

public:
    SnakeCirclet() = default;
    void OnStartBattle() override;
};

class GreenBook final : public RelicScript {
    SYS_OBJECT(GreenBook)

public:
    GreenBook() = default;
    void OnStartBattle() override;
    void OnEndTurn(const EndTurnEvent& evt) override;

    std::string Amount;
};

class Hibiscus final : public RelicScript {
    SYS_OBJECT(Hibiscus)

public:
    Hibiscus() = default;
    void OnStartBattle() override;
    void OnStartTurn(const StartTurnEvent& evt) override;

    std::string Energy;
    std::string Strength;
};

// Damage to every enemy, Count times (once for an empty Count), the enemies chosen anew each time.
class MercuryHourglass final : public RelicScript {
    SYS_OBJECT(MercuryHourglass)

public:
    MercuryHourglass() = default;
    void OnStartBattle() override;

    std::string Damage;
    std::string Count;
};

class MutagenicStrength final : public BaseBuffRelic {
    SYS_OBJECT(MutagenicStrength)

public:
    MutagenicStrength() = default;
    void OnStartBattle() override;

    std::shared_ptr<Resources::Buff> BuffDown;
};

// Sets every enemy's maximum health to HealthMax in the first ActivateCount battles after it was
// obtained; the counter holds the battles left and never refills.
class NeowsLament final : public RelicScript {
    SYS_OBJECT(NeowsLament)

public:
    NeowsLament() = default;
    void OnApply() override;
    void OnStartBattle() override;

    std::string HealthMax;
    std::string ActivateCount;
};

class ShieldMastery final : public BuffRelic {
    SYS_OBJECT(ShieldMastery)

public:
    ShieldMastery() = default;
    void OnStartBattle() override;
};

class Spike final : public BuffRelic {
    SYS_OBJECT(Spike)

public:
    Spike() = default;
    void OnStartBattle() override;
};

class StrikeDummy final : public BuffRelic {
    SYS_OBJECT(StrikeDummy)

public:
    StrikeDummy() = default;
    void OnStartBattle() override;
};

class ThreadAndNeedle final : public BuffRelic {
    SYS_OBJECT(ThreadAndNeedle)

public:
    ThreadAndNeedle() = default;
    void OnStartBattle() override;
};

// Only in elite battles.
class TigerTooth final : public BaseBuffRelic {
    SYS_OBJECT(TigerTooth)

public:
    TigerTooth() = default;
    void OnStartBattle() override;
};

class WeakenedStrikes final : public BuffRelic {
    SYS_OBJECT(WeakenedStrikes)

public:
    WeakenedStrikes() = default;
    void OnStartBattle() override;
};

} // namespace Raid::Scripts::Relics
