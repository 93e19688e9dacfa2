#pragma once
// Relics that react to hits, health and block changes, buff toggles and deaths in their owner's
// battles, or change the damage the owner's fighter receives. Unless a class says "its fighter",
// a relic hears the event for every fighter of the raid world; "the fighter" is the owner's fighter
// in the running battle, the source of every effect unless told otherwise.

#include <cstdint>
#include <memory>
#include <string>

#include "Raid/Logic/Scripts/Relics/RelicBases.h"

namespace Raid::Resources {
class Creature;
} // namespace Raid::Resources

namespace Raid {
class BuffToggledEvent;
class DamageAppliedEvent;
class StatChangedEvent;
} // namespace Raid

// X(Name) for each damage, buff and death relic, in registration order.
#define RAID_DAMAGE_RELICS(X)                                                                                          \
    X(BackFire) X(BlackMirror) X(PoisonAttack) X(Strain) X(EmberCore) X(Needle) X(VoodooDoll) X(Whetstone)            \
    X(WoodenBird) X(Viola) X(CunningEvasion) X(HealingProficiency) X(ShieldedRetribution) X(VampiricStrikes)         \
    X(Mushroom) X(PhoenixPendant) X(SpawnPet) X(SteelTiger)

namespace Raid::Scripts::Relics {

// Damage to the fighter for every hit of an attack card on any other fighter.
class BackFire final : public RelicScript {
    SYS_OBJECT(BackFire)

public:
    BackFire() = default;
    void MakeBattleSubscriptions() override;

    std::string Damage;
};

// A chance to copy onto the fighter every debuff applied or stacked on a fighter of another side.
class BlackMirror final : public RelicScript {
    SYS_OBJECT(BlackMirror)

public:
    BlackMirror() = default;
    void MakeBattleSubscriptions() override;

    std::string ProbabilityPercent;
};

// Each creature whose ability hits the fighter has one chance per battle to give it the buff. The
// creatures that had theirs are kept on the relic; the poison's turns on the fighter.
class PoisonAttack final : public BuffRelic {
    SYS_OBJECT(PoisonAttack)

public:
    static constexpr const char* MonstersVar = "Monsters";
    static constexpr const char* TurnsVar = "poison_attack_turns";

    PoisonAttack() = default;
    void OnStartBattle() override;
    void MakeBattleSubscriptions() override;

    std::string Probability;
    std::string Turns;

private:
    void OnDamage(const DamageAppliedEvent& evt);
};

// Piercing damage to its fighter for every block its own cards give it.
class Strain final : public RelicScript {
    SYS_OBJECT(Strain)

public:
    Strain() = default;
    void MakeBattleSubscriptions() override;

    std::string Damage;
};

// The burning sigil comes with a bonus when applied, and each of its hits lands twice.
class EmberCore final : public RelicScript {
    SYS_OBJECT(EmberCore)

public:
    EmberCore() = default;
    void MakeBattleSubscriptions() override;

    std::shared_ptr<Resources::Buff> BurningSigilData;
    std::string BurningSigilBonus;

private:
    void OnToggled(const BuffToggledEvent& evt);
    void OnDamage(const DamageAppliedEvent& evt);
};

// Every toggle of a Vulnerable the fighter caused: a debuff on its target and a buff on the fighter.
class Needle final : public RelicScript {
    SYS_OBJECT(Needle)

public:
    Needle() = default;
    void MakeBattleSubscriptions() override;

    Resources::EBuff Debuff = Resources::EBuff::None;
    std::string DebuffValue;
    Resources::EBuff Buff = Resources::EBuff::None;
    std::string BuffValue;
};

// Absorbs up to Amount damage from enemies per battle; the counter holds what is left.
class VoodooDoll final : public RelicScript {
    SYS_OBJECT(VoodooDoll)

public:
    VoodooDoll() = default;
    void OnStartBattle() override;
    void ModifyIncomeDamage(const WorldObjectPtr& source, Raid::Damage& damage, const FighterPtr& attacker,
                            EDamageModifier modify) override;

    std::string Amount;
};

// The first attack-card hit of a battle, by anyone, hits its victim once more. The counter is 1
// after it.
class Whetstone final : public RelicScript {
    SYS_OBJECT(Whetstone)

public:
    Whetstone() = default;
    void MakeBattleSubscriptions() override;
    void OnFinishBattle() override;

    std::string Damage;
};

// Cards whenever a hit passes its fighter's block.
class WoodenBird final : public RelicScript {
    SYS_OBJECT(WoodenBird)

public:
    WoodenBird() = default;
    void MakeBattleSubscriptions() override;

    std::string DrawAmount;
};

// Every health gain of its fighter is Value percent larger.
class Viola final : public RelicScript {
    SYS_OBJECT(Viola)

public:
    Viola() = default;
    void MakeBattleSubscriptions() override;

    std::string Value;
};

// A chance of extra block for every block a card gives a fighter of the owner's side.
class CunningEvasion final : public StartRelic {
    SYS_OBJECT(CunningEvasion)

public:
    CunningEvasion() = default;
    void MakeBattleSubscriptions() override;

    std::string Probability;
    std::string Bonus;
};

// Every heal of a fighter, unless both it and its healer are enemies of the owner, is Amount larger.
class HealingProficiency final : public StartRelic {
    SYS_OBJECT(HealingProficiency)

public:
    HealingProficiency() = default;
    void MakeBattleSubscriptions() override;

    std::string Amount;
};

// Damage back to whoever hits a block of the owner's side.
class ShieldedRetribution final : public StartRelic {
    SYS_OBJECT(ShieldedRetribution)

public:
    ShieldedRetribution() = default;
    void MakeBattleSubscriptions() override;

    std::string Amount;
};

// Health for every hit of the fighter that passes another fighter's block.
class VampiricStrikes final : public StartRelic {
    SYS_OBJECT(VampiricStrikes)

public:
    VampiricStrikes() = default;
    void MakeBattleSubscriptions() override;

    std::string Amount;
};

// Energy and cards for every enemy that dies.
class Mushroom final : public RelicScript {
    SYS_OBJECT(Mushroom)

public:
    Mushroom() = default;
    void MakeBattleSubscriptions() override;

    std::string Energy;
    std::string DrawAmount;
};

// Once, when a battle of the owner's side is about to stop with one of the side dead: the dead come
// back and the living heal up to PercentOfHP percent of their maximum; then the relic is gone.
class PhoenixPendant final : public RelicScript {
    SYS_OBJECT(PhoenixPendant)

public:
    PhoenixPendant() = default;
    void MakeBattleSubscriptions() override;

    std::string PercentOfHP;

private:
    void OnStopping();
};

// A pet creature fights beside the owner in every battle; its health and maximum carry over between
// battles in the relic's variables. With KillMaster 1 the owner dies with its pet, and a resurrected
// owner brings its dead pet back.
class SpawnPet final : public RelicScript {
    SYS_OBJECT(SpawnPet)

public:
    static constexpr const char* PetVar = "relic.pet_body";
    static constexpr const char* HealthVar = "relic.pet_health";
    static constexpr const char* HealthMaxVar = "relic.pet_health_max";
    // The stored health before the first pet.
    static constexpr std::int32_t NoPet = -2147483647 - 1;

    SpawnPet() = default;
    void OnStartBattle() override;
    void MakeBattleSubscriptions() override;
    void OnEndBattle() override;

    std::shared_ptr<Resources::Creature> Pet;
    std::int32_t PetUpgrade = 0;
    std::int32_t KillMaster = 0;

private:
    FighterPtr PetBody() const;
};

// Extra strength while its fighter's health is at or below Limit percent of its maximum; the
// counter is 1 while the bonus is on.
class SteelTiger final : public RelicScript {
    SYS_OBJECT(SteelTiger)

public:
    SteelTiger() = default;
    void OnStartBattle() override;
    void MakeBattleSubscriptions() override;
    void OnFinishBattle() override;

    std::string Limit;
    std::string Strength;

private:
    void Check();
};

} // namespace Raid::Scripts::Relics
