#pragma once
// Cards whose play has an effect of its own rather than one of a family base's: each class's
// OnApply is its whole effect, and none reacts to events. Draws from the generator use the raid's
// script generator, in the order each card states.

#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Scripts/Cards/CardBases.h"

namespace Raid::Scripts::Cards {
// Raises the first `Amount` cards of the hand, draw, exhausted and discard piles by one upgrade.
class Ascension : public CardScript {
    SYS_OBJECT(Ascension)

public:
    Ascension() = default;
    void OnApply() override;

    std::string Amount;
};

// The base buff `Buff` for good, then block.
class Bastion : public CardScript {
    SYS_OBJECT(Bastion)

public:
    Bastion() = default;
    void OnApply() override;

    Resources::EBuff Buff = Resources::EBuff::None;
    std::string BonusBlock;
};

// Spawns attacks drawn from the player's loot and colorless cards into the hand, each costing
// `CardsCost` for the rest of the battle.
class CallOfTheVoid : public CardScript {
    SYS_OBJECT(CallOfTheVoid)

public:
    CallOfTheVoid() = default;
    void OnApply() override;

    std::string CardsToAdd;
    std::string CardsCost;
};

// Queues free plays of the draw pile's cards, then buffs and changes a stat.
class Catch : public CardScript {
    SYS_OBJECT(Catch)

public:
    Catch() = default;
    void OnApply() override;

    std::string Amount;
    Resources::EBuff Buff = Resources::EBuff::None;
    std::shared_ptr<Resources::Buff> BuffDown;
    std::string BuffValue;
    Resources::EStat Stat = Resources::EStat::None;
    std::string StatValue;
};

// Hits the targets one by one in shuffled rounds, each hit weaker by `DamageDec`.
class ChainLightning : public CardScript {
    SYS_OBJECT(ChainLightning)

public:
    ChainLightning() = default;
    void OnApply() override;

    std::string Damage;
    std::string DamageDec;
};

// A kill raises the owner's maximum health.
class Devourer : public CardScript {
    SYS_OBJECT(Devourer)

public:
    Devourer() = default;
    void OnApply() override;

    std::string Damage;
    std::string HealthMax;
};

// Exhausts the whole hand and hits once for `Damage` per card exhausted.
class DragonBreath : public CardScript {
    SYS_OBJECT(DragonBreath)

public:
    DragonBreath() = default;
    void OnApply() override;

    std::string Damage;
};

// A kill of a creature that is no minion raises the deck card's "deckcard.upgraded"; the card's
// formulas read `DamageInc`, the script does not.
class DragonFang : public CardScript {
    SYS_OBJECT(DragonFang)

public:
    static constexpr const char* UpgradedVar = "deckcard.upgraded";

    DragonFang() = default;
    void OnApply() override;

    std::string Damage;
    std::string DamageInc;
};

// A kill of a creature that is no minion gives silver.
class EcstasyOfSilver : public CardScript {
    SYS_OBJECT(EcstasyOfSilver)

public:
    EcstasyOfSilver() = default;
    void OnApply() override;

    std::string Damage;
    std::string CurrencyAmount;
};

// Harder on a burning creature, whose burn then spreads to a random enemy; else the target starts
// burning.
class FirebrandSlash : public CardScript {
    SYS_OBJECT(FirebrandSlash)

public:
    FirebrandSlash() = default;
    void OnApply() override;

    std::string Damage;
    std::shared_ptr<Resources::Buff> BurningSigilData;
    std::string RandonEnemyBurningAmount;
    std::string TargetBurningAmount;
    std::string DamageBonus;
};

// A kill of any creature gives energy.
class FrozenBurst : public CardScript {
    SYS_OBJECT(FrozenBurst)

public:
    FrozenBurst() = default;
    void OnApply() override;

    std::string Damage;
    std::string Energy;
};

// Draws from the draw pile only, with the popup.
class InnerReserve : public CardScript {
    SYS_OBJECT(InnerReserve)

public:
    InnerReserve() = default;
    void OnApply() override;

    std::string DrawAmount;
};

// Energy and cards for each burning target; the others start burning.
class KindleFuel : public CardScript {
    SYS_OBJECT(KindleFuel)

public:
    KindleFuel() = default;
    void OnApply() override;

    std::shared_ptr<Resources::Buff> BurningSigilData;
    std::string ManaAmount;
    std::string CardsAmount;
    std::string BurningSigilAmount;
};

// Exhausts the hand's cards that are no attacks, `Block` per card exhausted.
class LastResort : public CardScript {
    SYS_OBJECT(LastResort)

public:
    LastResort() = default;
    void OnApply() override;

    std::string Block;
};

// Strength counts `StrengthMul` times; the hit adds none of its own, Weak still applies.
class MightySwing : public CardScript {
    SYS_OBJECT(MightySwing)

public:
    MightySwing() = default;
    void OnApply() override;

    std::string BaseDamage;
    std::string StrengthMul;
};

// Shuffles the discard pile in, then draws `Amount` cards picked at random.
class Nostalgia : public CardScript {
    SYS_OBJECT(Nostalgia)

public:
    Nostalgia() = default;
    void OnApply() override;

    std::string Amount;
};

// Health and energy for the targets.
class RedEnergy : public CardScript {
    SYS_OBJECT(RedEnergy)

public:
    RedEnergy() = default;
    void OnApply() override;

    std::string Health;
    std::string Energy;
};

// RedEnergy, then the player fighters among the targets draw.
class SacrificeRed : public RedEnergy {
    SYS_OBJECT(SacrificeRed)

public:
    SacrificeRed() = default;
    void OnApply() override;

    std::string DrawAmount;
};

// Hands the health loss and the draw to the buff of its name through owner variables.
class RedTrade : public CardScript {
    SYS_OBJECT(RedTrade)

public:
    RedTrade() = default;
    void OnApply() override;

    std::shared_ptr<Resources::Buff> Buff;
    std::string Health;
    std::string Draw;
};

// Turns the victims' debuffs into damage; from upgrade `UpgradeAllEnemies` on, every enemy is a
// victim.
class ShadowSword : public CardScript {
    SYS_OBJECT(ShadowSword)

public:
    ShadowSword() = default;
    void OnApply() override;

    std::string Damage;
    std::string UpgradeAllEnemies;
};

// A stat change, then a buff.
class ShieldingBloom : public CardScript {
    SYS_OBJECT(ShieldingBloom)

public:
    ShieldingBloom() = default;
    void OnApply() override;

    Resources::EStat Stat = Resources::EStat::None;
    std::string StatValue;
    std::shared_ptr<Resources::Buff> Buff;
    std::string BuffValue;
};

// Hits harder by `ShieldBonus` percent while the owner has block.
class SpringStrike : public CardScript {
    SYS_OBJECT(SpringStrike)

public:
    SpringStrike() = default;
    void OnApply() override;

    std::string Damage;
    std::string ShieldBonus;
};

// Heals the owner by the damage that passed.
class StealLife : public CardScript {
    SYS_OBJECT(StealLife)

public:
    StealLife() = default;
    void OnApply() override;

    std::string Damage;
};

// Each play hits `Increment` harder, for the rest of the battle.
class StormBlade : public CardScript {
    SYS_OBJECT(StormBlade)

public:
    static constexpr const char* AddonVarName = "card.addon_damage";

    StormBlade() = default;
    void OnApply() override;

    std::string Increment;
    std::string Damage;
};

// As ShieldingBloom.
class ThornedVengeance : public CardScript {
    SYS_OBJECT(ThornedVengeance)

public:
    ThornedVengeance() = default;
    void OnApply() override;

    Resources::EStat Stat = Resources::EStat::None;
    std::string StatValue;
    std::shared_ptr<Resources::Buff> Buff;
    std::string BuffValue;
};

// Weak, then Vulnerable.
class Tremor : public CardScript {
    SYS_OBJECT(Tremor)

public:
    Tremor() = default;
    void OnApply() override;

    std::string Weak;
    std::string Vulnerable;
};

// A hit, then Tremor's buffs.
class KneeStrike : public Tremor {
    SYS_OBJECT(KneeStrike)

public:
    KneeStrike() = default;
    void OnApply() override;

    std::string Damage;
};

// Block and the base buff `Buff`, both of one value.
class UnyieldingDefense : public CardScript {
    SYS_OBJECT(UnyieldingDefense)

public:
    UnyieldingDefense() = default;
    void OnApply() override;

    std::string Block;
    Resources::EBuff Buff = Resources::EBuff::None;
};

// Hits a target with block harder and gives it the base buff `Buff`.
class VineChain : public CardScript {
    SYS_OBJECT(VineChain)

public:
    VineChain() = default;
    void OnApply() override;

    std::string Damage;
    std::string ShieldBonus;
    Resources::EBuff Buff = Resources::EBuff::None;
};

// Hits harder for every strike card in the hand, draw pile and discard pile.
class WayOfTheSword : public CardScript {
    SYS_OBJECT(WayOfTheSword)

public:
    WayOfTheSword() = default;
    void OnApply() override;

    std::string Damage;
    std::string DamageMult;
};

// In registration order.
std::vector<const Sys::TypeInfo*> OwnEffectCardScriptTypes();

} // namespace Raid::Scripts::Cards
