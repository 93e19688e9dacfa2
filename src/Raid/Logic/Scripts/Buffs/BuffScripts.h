#pragma once
// The buff scripts: one class per kind of buff behaviour, chosen by the buff asset's script type
// and driven through the buff's wrapper. A script lives as long as its buff in memory and is built
// again after a saved raid is loaded, when only OnInit runs again; lasting state therefore lives in
// expression variables ("buff." on the buff, "owner." on its fighter), never in plain fields,
// except where a class says otherwise.
//
// String fields are formulas (script variables of the asset), evaluated in the buff's context each
// time they are used. Every damage, stat change and buff application a script makes has the buff's
// fighter as source and the buff as tool or weapon, unless a class says otherwise; a script
// announces its effect (BattleBuff::Activate) just before it applies it.
//
// Registered names: "Vorlenmark.Raid.Scripts.Buffs.<Class>".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/World/BattleObjects.h"

namespace Raid::Resources {
class Buff;
class Card;
class Creature;
} // namespace Raid::Resources

namespace Raid::Scripts::Buffs {

// ---- Bases ----

// Changes one stat by a formula.
class StatChanger : public BuffScript {
    SYS_OBJECT(StatChanger)

public:
    StatChanger() = default;

    Resources::EStat Stat = Resources::EStat::None;
    std::string StatValue;

protected:
    // Announces on the targets, then changes Stat by StatValue on each.
    void Apply(const std::vector<FighterPtr>& targets);
    void Apply(const FighterPtr& target);
};

// Starts a companion buff on its own fighter and can take it back off.
class BuffStarter : public BuffScript {
    SYS_OBJECT(BuffStarter)

public:
    static constexpr const char* ValueVarName = "buff.buffed_value";

    BuffStarter() = default;

    std::shared_ptr<Resources::Buff> Buff;
    std::string BuffValue;

protected:
    // BuffValue, or the buff's own value when that is empty, kept in ValueVarName and applied.
    void ApplyBuff();
    // Applies the companion with minus the amount kept (0 when none was).
    void CancelBuff();
};

// At its fighter's end of turn takes its value back off a built-in buff and off itself.
class BaseBuffDown : public BuffScript {
    SYS_OBJECT(BaseBuffDown)

public:
    BaseBuffDown() = default;
    void OnInit(IBuffContext& ctx) override;

    Resources::EBuff Buff = Resources::EBuff::None;
};

// Applies a built-in buff with a formula.
class BaseBuffChanger : public BuffScript {
    SYS_OBJECT(BaseBuffChanger)

public:
    BaseBuffChanger() = default;

    Resources::EBuff Buff = Resources::EBuff::None;
    std::string BuffValue;

protected:
    void Apply(const std::vector<FighterPtr>& targets);
    void Apply(const FighterPtr& target);
};

// The built-in buff at each start of its fighter's turn.
class DragonWraith : public BaseBuffChanger {
    SYS_OBJECT(DragonWraith)

public:
    DragonWraith() = default;
    void OnInit(IBuffContext& ctx) override;
};

// A last-hit guard: the hit that would bring health and block to nothing leaves 1, after which
// the fighter sheds its debuffs, turns invulnerable and is forced into Ability.
class Invulnerable : public BuffScript {
    SYS_OBJECT(Invulnerable)

public:
    Invulnerable() = default;
    void OnInit(IBuffContext& ctx) override;
    void ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, EDamageModifier modify) override;
    virtual void BecomeInvulnerable();

    std::string Ability;

protected:
    // Sets every buff of that kind on the fighter to 0.
    void RemoveAllBuffs(Resources::EBuffKind kind);
    void InterruptIntent();
    // The guard of ModifyIncomeDamage.
    void Guard(Damage& damage);

    // Set by a guarded hit until its damage event; a plain field, so a load clears it.
    bool _becomeInvulnerable = false;
};

// Keeps a formula's value in a variable: 0 on every build, VarValue on every application.
class SetVar : public BuffScript {
    SYS_OBJECT(SetVar)

public:
    SetVar() = default;
    void OnInit(IBuffContext& ctx) override;
    void OnApply() override;

    std::string VarName;
    std::string VarValue;
};

// ---- Damage modifiers ----

class BladeMaster final : public BuffScript {
    SYS_OBJECT(BladeMaster)
public:
    BladeMaster() = default;
    void OnApply() override;
    void ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                             EDamageModifier modify) override;
};

class BlessedStrikes final : public BuffScript {
    SYS_OBJECT(BlessedStrikes)
public:
    BlessedStrikes() = default;
    void OnApply() override;
    void ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                             EDamageModifier modify) override;
};

class BurningSigil final : public BuffScript {
    SYS_OBJECT(BurningSigil)
public:
    BurningSigil() = default;
    void OnInit(IBuffContext& ctx) override;
    void OnApply() override;
    void ModifyIncomeDamage(const WorldObjectPtr& source, Raid::Damage& damage, EDamageModifier modify) override;
    void ModifyOutcomeDamage(const WorldObjectPtr& source, Raid::Damage& damage, const FighterPtr& target,
                             EDamageModifier modify) override;

    std::string Damage;
    std::string ExplodeThreshold;
    std::string IncomeDamageBonus;
    std::string OutcomeDamagePenalty;
};

class FerociousAssault final : public BuffScript {
    SYS_OBJECT(FerociousAssault)
public:
    FerociousAssault() = default;
    void OnApply() override;
};

class Flying final : public BuffScript {
    SYS_OBJECT(Flying)
public:
    Flying() = default;
    void OnInit(IBuffContext& ctx) override;
    void ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, EDamageModifier modify) override;

    std::string FallingAbility;
};

class Frostbite final : public BuffScript {
    SYS_OBJECT(Frostbite)
public:
    Frostbite() = default;
    void ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                             EDamageModifier modify) override;

    std::string DamagePercent;
};

class FuryOfTheBerserker final : public BuffScript {
    SYS_OBJECT(FuryOfTheBerserker)
public:
    FuryOfTheBerserker() = default;
    void OnApply() override;
    void ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                             EDamageModifier modify) override;
};

class GourdPumpkinBottle final : public BuffScript {
    SYS_OBJECT(GourdPumpkinBottle)
public:
    GourdPumpkinBottle() = default;
    void ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, EDamageModifier modify) override;
};

// The guard holds only while the creature has an alive sibling; the last sibling's death kills it.
class LifeLink final : public Invulnerable {
    SYS_OBJECT(LifeLink)
public:
    LifeLink() = default;
    void OnInit(IBuffContext& ctx) override;
    void ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, EDamageModifier modify) override;
};

// The built-in MysticDefence does the work inside the hit.
class MysticDefence final : public BuffScript {
    SYS_OBJECT(MysticDefence)
public:
    MysticDefence() = default;
};

class RunicInsight final : public BuffScript {
    SYS_OBJECT(RunicInsight)
public:
    RunicInsight() = default;
    void OnApply() override;
    void ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                             EDamageModifier modify) override;
};

class ShieldMastery final : public BuffScript {
    SYS_OBJECT(ShieldMastery)
public:
    ShieldMastery() = default;
    void OnApply() override;
};

class Slow final : public BuffScript {
    SYS_OBJECT(Slow)
public:
    Slow() = default;
    void OnInit(IBuffContext& ctx) override;
    void ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, EDamageModifier modify) override;

    std::string DamageInc;
};

class StrikeDummy final : public BuffScript {
    SYS_OBJECT(StrikeDummy)
public:
    StrikeDummy() = default;
    void ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                             EDamageModifier modify) override;
};

class Unawakened final : public Invulnerable {
    SYS_OBJECT(Unawakened)
public:
    Unawakened() = default;
    void BecomeInvulnerable() override;

    std::shared_ptr<Resources::Buff> CuriosityBuff;
};

class WeakenedStrikes final : public BuffScript {
    SYS_OBJECT(WeakenedStrikes)
public:
    WeakenedStrikes() = default;
    void OnApply() override;
    void ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                             EDamageModifier modify) override;
};

class Weapon final : public BuffScript {
    SYS_OBJECT(Weapon)
public:
    Weapon() = default;
    void ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                             EDamageModifier modify) override;
};

// ---- Reactions to damage, stats, applications and deaths ----

class Adjustment final : public BuffStarter {
    SYS_OBJECT(Adjustment)
public:
    Adjustment() = default;
    void OnInit(IBuffContext& ctx) override;

    std::string EnqueueAbility;
};

class Angry final : public BuffScript {
    SYS_OBJECT(Angry)
public:
    Angry() = default;
    void OnInit(IBuffContext& ctx) override;
};

class Berserk final : public BuffScript {
    SYS_OBJECT(Berserk)
public:
    Berserk() = default;
    void OnInit(IBuffContext& ctx) override;

    std::string Strength;
};

class Defenceless final : public BuffScript {
    SYS_OBJECT(Defenceless)
public:
    Defenceless() = default;
    void OnInit(IBuffContext& ctx) override;
};

class DefensiveMode final : public StatChanger {
    SYS_OBJECT(DefensiveMode)
public:
    DefensiveMode() = default;
    void OnApply() override;
};

class Enslaved final : public BuffScript {
    SYS_OBJECT(Enslaved)
public:
    Enslaved() = default;
    void OnInit(IBuffContext& ctx) override;

    std::shared_ptr<Resources::Creature> Master;
};

class Explode final : public BuffScript {
    SYS_OBJECT(Explode)
public:
    Explode() = default;
    void OnApply() override;
};

class FairyInABottle final : public BuffScript {
    SYS_OBJECT(FairyInABottle)
public:
    FairyInABottle() = default;
    void OnInit(IBuffContext& ctx) override;
};

class Fission final : public SetVar {
    SYS_OBJECT(Fission)
public:
    Fission() = default;
    void OnInit(IBuffContext& ctx) override;
    void OnApply() override {}

    std::int32_t Threshold = 0;
    std::string AbilityName;
};

class HiddenBlade final : public BuffScript {
    SYS_OBJECT(HiddenBlade)
public:
    HiddenBlade() = default;
    void OnInit(IBuffContext& ctx) override;

    std::string Damage;
};

class IronCuddle final : public BuffScript {
    SYS_OBJECT(IronCuddle)
public:
    IronCuddle() = default;
    void OnInit(IBuffContext& ctx) override;
};

class Malleable final : public BuffScript {
    SYS_OBJECT(Malleable)
public:
    Malleable() = default;
    void OnInit(IBuffContext& ctx) override;

    std::string InitialAmount;
};

class PhaseChanger final : public BuffScript {
    SYS_OBJECT(PhaseChanger)
public:
    PhaseChanger() = default;
    void OnInit(IBuffContext& ctx) override;

    std::string Ability;
};

class Pickpocket final : public BuffScript {
    SYS_OBJECT(Pickpocket)
public:
    Pickpocket() = default;
    void OnInit(IBuffContext& ctx) override;
};

// Works in OnInit, so a loaded raid applies its companion and its block again.
class PlatedArmor final : public BuffStarter {
    SYS_OBJECT(PlatedArmor)
public:
    PlatedArmor() = default;
    void OnInit(IBuffContext& ctx) override;

    std::string StunnedHandle;
};

class Ratmad final : public BaseBuffChanger {
    SYS_OBJECT(Ratmad)
public:
    Ratmad() = default;
    void OnInit(IBuffContext& ctx) override;
};

class Reactive final : public BuffScript {
    SYS_OBJECT(Reactive)
public:
    Reactive() = default;
    void OnInit(IBuffContext& ctx) override;
};

// Subscribes in OnApply: one more new creature per application, none after a load.
class Rebirth final : public BuffScript {
    SYS_OBJECT(Rebirth)
public:
    Rebirth() = default;
    void OnApply() override;

    std::string Health;
};

class SearingGuard final : public BuffScript {
    SYS_OBJECT(SearingGuard)
public:
    SearingGuard() = default;
    void OnInit(IBuffContext& ctx) override;

    std::shared_ptr<Resources::Buff> BurningSigilData;
};

class ShieldOfFire final : public BuffScript {
    SYS_OBJECT(ShieldOfFire)
public:
    ShieldOfFire() = default;
    void OnInit(IBuffContext& ctx) override;

    std::string Damage;
};

class ShieldSpikes final : public BuffScript {
    SYS_OBJECT(ShieldSpikes)
public:
    ShieldSpikes() = default;
    void OnInit(IBuffContext& ctx) override;

    std::string Damage;
};

class ShieldingBloom final : public BuffScript {
    SYS_OBJECT(ShieldingBloom)
public:
    ShieldingBloom() = default;
    void OnInit(IBuffContext& ctx) override;
};

class Shifting final : public BuffScript {
    SYS_OBJECT(Shifting)
public:
    Shifting() = default;
    void OnInit(IBuffContext& ctx) override;
};

class Spikes final : public BuffScript {
    SYS_OBJECT(Spikes)
public:
    Spikes() = default;
    void OnInit(IBuffContext& ctx) override;

    std::shared_ptr<Resources::Buff> BlockedBy;
};

class Vampirism final : public BuffScript {
    SYS_OBJECT(Vampirism)
public:
    Vampirism() = default;
    void OnInit(IBuffContext& ctx) override;
    void OnDestroy() override;

    std::string PercentOfHeal;
};

// ---- Turn start and turn end ----

class AngerOfRed final : public BuffScript {
    SYS_OBJECT(AngerOfRed)
public:
    AngerOfRed() = default;
    void OnInit(IBuffContext& ctx) override;
    void OnApply() override;

    std::string Damage;
};

class AnxiousActivity final : public StatChanger {
    SYS_OBJECT(AnxiousActivity)
public:
    AnxiousActivity() = default;
    void OnInit(IBuffContext& ctx) override;
};

class Asleep final : public BuffStarter {
    SYS_OBJECT(Asleep)
public:
    Asleep() = default;
    void OnInit(IBuffContext& ctx) override;
    void OnApply() override;

    std::string DamageAbility;
};

class BlessedStrikesInit final : public BuffStarter {
    SYS_OBJECT(BlessedStrikesInit)
public:
    BlessedStrikesInit() = default;
    void OnInit(IBuffContext& ctx) override;
};

class BuffChecker final : public BuffScript {
    SYS_OBJECT(BuffChecker)
public:
    BuffChecker() = default;
    void OnInit(IBuffContext& ctx) override;

    std::shared_ptr<Resources::Buff> Buff;
};

class Constricted final : public BuffScript {
    SYS_OBJECT(Constricted)
public:
    Constricted() = default;
    void OnInit(IBuffContext& ctx) override;
};

// Subscribes in OnApply: one more pass per application, none after a load.
class Destruction final : public BuffScript {
    SYS_OBJECT(Destruction)
public:
    Destruction() = default;
    void OnApply() override;
    void OnDestroy() override;

    std::string CardsAmount;
};

class Disappear final : public BuffScript {
    SYS_OBJECT(Disappear)
public:
    Disappear() = default;
    void OnInit(IBuffContext& ctx) override;
    void OnApply() override;
};

// Subscribes in OnApply: one more pass per application, none after a load.
class Disarray final : public BuffScript {
    SYS_OBJECT(Disarray)
public:
    Disarray() = default;
    void OnApply() override;
    void OnDestroy() override;

    std::string CardsAmount;
};

class DodgeDown final : public BaseBuffDown {
    SYS_OBJECT(DodgeDown)
public:
    DodgeDown() = default;
};

class Fading final : public BuffScript {
    SYS_OBJECT(Fading)
public:
    Fading() = default;
    void OnInit(IBuffContext& ctx) override;
};

class Ferocity final : public DragonWraith {
    SYS_OBJECT(Ferocity)
public:
    Ferocity() = default;
};

class Flee final : public BuffScript {
    SYS_OBJECT(Flee)
public:
    Flee() = default;
    void OnInit(IBuffContext& ctx) override;
};

// Freezes once per fighter until destroyed. The list of frozen cards is kept in the buff's own
// store under the literal name FrozenCardsVar (not on the fighter).
class Freezing final : public BuffScript {
    SYS_OBJECT(Freezing)
public:
    Freezing() = default;
    void OnApply() override;
    void OnDestroy() override;

    std::string CardsAmount;

    static constexpr const char* FrozenCardsVar = "owner.frozencards";
};

class GuardianOfCreature final : public BuffScript {
    SYS_OBJECT(GuardianOfCreature)
public:
    GuardianOfCreature() = default;
    void OnInit(IBuffContext& ctx) override;

    std::shared_ptr<Resources::Creature> ProtectedCreature;
};

class Healer final : public BuffScript {
    SYS_OBJECT(Healer)
public:
    Healer() = default;
    void OnInit(IBuffContext& ctx) override;
};

class HeavyArmor final : public BuffScript {
    SYS_OBJECT(HeavyArmor)
public:
    HeavyArmor() = default;
    void OnInit(IBuffContext& ctx) override;
};

class HellShield final : public BuffScript {
    SYS_OBJECT(HellShield)
public:
    HellShield() = default;
    void OnInit(IBuffContext& ctx) override;
    void OnDestroy() override;

    std::string Damage;
};

class IntangibleApplier final : public BuffScript {
    SYS_OBJECT(IntangibleApplier)
public:
    IntangibleApplier() = default;
    void OnInit(IBuffContext& ctx) override;

    std::string Turn;
};

class IronSkin final : public StatChanger {
    SYS_OBJECT(IronSkin)
public:
    IronSkin() = default;
    void OnInit(IBuffContext& ctx) override;
};

// Counts "buff.turns_left" down from "owner.poison_attack_turns"; from 0 it never ends by count.
class Poisoning final : public BuffScript {
    SYS_OBJECT(Poisoning)
public:
    Poisoning() = default;
    void OnInit(IBuffContext& ctx) override;
    void OnApply() override;
};

class RedTrade final : public BuffScript {
    SYS_OBJECT(RedTrade)
public:
    RedTrade() = default;
    void OnInit(IBuffContext& ctx) override;
};

class Revitalize final : public BuffScript {
    SYS_OBJECT(Revitalize)
public:
    Revitalize() = default;
    void OnInit(IBuffContext& ctx) override;
};

class Ritual final : public BuffScript {
    SYS_OBJECT(Ritual)
public:
    Ritual() = default;
    void OnInit(IBuffContext& ctx) override;
};

class Sadness final : public BaseBuffDown {
    SYS_OBJECT(Sadness)
public:
    Sadness() = default;
};

class StrengthUp final : public BuffScript {
    SYS_OBJECT(StrengthUp)
public:
    StrengthUp() = default;
    void OnInit(IBuffContext& ctx) override;
};

class Surprise final : public BuffScript {
    SYS_OBJECT(Surprise)
public:
    Surprise() = default;
    void OnInit(IBuffContext& ctx) override;
    void OnApply() override;
};

class ThornedVengeance final : public BuffScript {
    SYS_OBJECT(ThornedVengeance)
public:
    ThornedVengeance() = default;
    void OnInit(IBuffContext& ctx) override;
};

class Unrestraint final : public BuffScript {
    SYS_OBJECT(Unrestraint)
public:
    Unrestraint() = default;
    void OnInit(IBuffContext& ctx) override;
};

// ---- Card reactions ----

class CardStealOwner final : public BuffScript {
    SYS_OBJECT(CardStealOwner)
public:
    CardStealOwner() = default;
};

class CardStealTarget final : public BuffScript {
    SYS_OBJECT(CardStealTarget)
public:
    CardStealTarget() = default;
};

class CarefulPrick final : public StatChanger {
    SYS_OBJECT(CarefulPrick)
public:
    CarefulPrick() = default;
    void OnInit(IBuffContext& ctx) override;
};

class Combo final : public BuffScript {
    SYS_OBJECT(Combo)
public:
    Combo() = default;
    void OnInit(IBuffContext& ctx) override;
    void OnApply() override;

    static constexpr const char* DamageVar = "buff.damage";
    static constexpr const char* CardsAmountVar = "buff.cards_amount";
};

// Subscribes in OnApply: a card is re-costed once per application, never after a load.
class Confused final : public BuffScript {
    SYS_OBJECT(Confused)
public:
    Confused() = default;
    void OnApply() override;

    std::string MinCost;
    std::string MaxCost;
};

class Curiosity final : public BuffScript {
    SYS_OBJECT(Curiosity)
public:
    Curiosity() = default;
    void OnInit(IBuffContext& ctx) override;
};

class DarkSide final : public BuffScript {
    SYS_OBJECT(DarkSide)
public:
    DarkSide() = default;
    void OnInit(IBuffContext& ctx) override;
    void OnApply() override;
};

class DoubleImpact final : public BuffScript {
    SYS_OBJECT(DoubleImpact)
public:
    DoubleImpact() = default;
    void OnInit(IBuffContext& ctx) override;
};

class Duplication final : public BuffScript {
    SYS_OBJECT(Duplication)
public:
    Duplication() = default;
    void OnInit(IBuffContext& ctx) override;
};

// Subscribes in OnApply: one more copy per application, none after a load.
class Hex final : public BuffScript {
    SYS_OBJECT(Hex)
public:
    Hex() = default;
    void OnApply() override;

    std::shared_ptr<Resources::Card> Card;
};

class Ire final : public BuffScript {
    SYS_OBJECT(Ire)
public:
    Ire() = default;
    void OnInit(IBuffContext& ctx) override;
};

class NailDefence final : public BuffScript {
    SYS_OBJECT(NailDefence)
public:
    NailDefence() = default;
    void OnInit(IBuffContext& ctx) override;
};

class Overload final : public BuffScript {
    SYS_OBJECT(Overload)
public:
    Overload() = default;
    void OnInit(IBuffContext& ctx) override;
    void OnApply() override;
};

class ReflexiveSlice final : public BuffScript {
    SYS_OBJECT(ReflexiveSlice)
public:
    ReflexiveSlice() = default;
    void OnInit(IBuffContext& ctx) override;

    std::string Damage;
};

class RoughDefense final : public StatChanger {
    SYS_OBJECT(RoughDefense)
public:
    RoughDefense() = default;
    void OnInit(IBuffContext& ctx) override;
};

// The list of silenced cards is kept in the buff's own store under the literal name
// SilencedCardsVar.
class Silence final : public BuffScript {
    SYS_OBJECT(Silence)
public:
    Silence() = default;
    void OnApply() override;
    void OnDestroy() override;

    static constexpr const char* SilencedCardsVar = "buff.silencedcards";
};

class SystemReaction final : public BuffScript {
    SYS_OBJECT(SystemReaction)
public:
    SystemReaction() = default;
    void OnInit(IBuffContext& ctx) override;
};

// Counts down every card played in the battle and refills from the value it was built with.
class TimeWarp final : public BuffScript {
    SYS_OBJECT(TimeWarp)
public:
    TimeWarp() = default;
    void OnInit(IBuffContext& ctx) override;

private:
    // The count to refill from: the value when the script was built (a load takes it again).
    std::int32_t _cardsAmount = 0;
};

} // namespace Raid::Scripts::Buffs
