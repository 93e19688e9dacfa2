#pragma once
// The buff starters: cards whose play applies a buff asset (`BuffStarter`) or a base buff
// (`BaseBuffStarter`) to the targets, some with steps of their own around that base step. Three
// hand a value to the buff script of their name through an owner variable, written just before
// the buff is applied, so the buff reads the value of the play that applied it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Scripts/Cards/CardBases.h"

namespace Raid::Scripts::Cards {

// The script does not read LooseHealthValue; it is one of the asset's variables all the same.
class AngerOfRed : public BuffStarter {
    SYS_OBJECT(AngerOfRed)

public:
    AngerOfRed() = default;

    std::string LooseHealthValue;
};

class AnxiousActivity : public BuffStarter {
    SYS_OBJECT(AnxiousActivity)

public:
    AnxiousActivity() = default;
    void OnApply() override;

    std::string Exposed;
};

RAID_PLAIN_CARD(Berserk, BuffStarter)
RAID_PLAIN_CARD(CarefulPrick, BuffStarter)

class Combo : public BuffStarter {
    SYS_OBJECT(Combo)

public:
    static constexpr const char* DamageVar = "owner.combo_damage";

    Combo() = default;
    void OnApply() override;

    std::string Damage;
};

class DarkSide : public BuffStarter {
    SYS_OBJECT(DarkSide)

public:
    static constexpr const char* CostChangeVar = "owner.darkside_card_cost_change";

    DarkSide() = default;
    void OnApply() override;

    std::string CardsCostChange;
};

RAID_PLAIN_CARD(Defenceless, BuffStarter)

// After the buff, a base buff with the owner's raid player as its source.
class DoubleImpact : public BuffStarter {
    SYS_OBJECT(DoubleImpact)

public:
    DoubleImpact() = default;
    void OnApply() override;

    Resources::EBuff BaseBuff = Resources::EBuff::None;
    std::string Amount;
};

RAID_PLAIN_CARD(DragonWraith, BuffStarter)
RAID_PLAIN_CARD(FlamesOfAgony, BuffStarter)

class FrostbornFury : public BuffStarter {
    SYS_OBJECT(FrostbornFury)

public:
    FrostbornFury() = default;
    void OnApply() override;

    std::string Damage;
};

RAID_PLAIN_CARD(HiddenBlade, BuffStarter)
RAID_PLAIN_CARD(IronSkin, BuffStarter)
RAID_PLAIN_CARD(Overload, BuffStarter)
RAID_PLAIN_CARD(PoisonCloud, BuffStarter)
RAID_PLAIN_CARD(ReflexiveSlice, BuffStarter)
RAID_PLAIN_CARD(RoughDefense, BuffStarter)

class ShieldOfFire : public BuffStarter {
    SYS_OBJECT(ShieldOfFire)

public:
    ShieldOfFire() = default;
    void OnApply() override;

    std::string Block;
};

RAID_PLAIN_CARD(ShieldSpikes, BuffStarter)

class Surprise : public BuffStarter {
    SYS_OBJECT(Surprise)

public:
    static constexpr const char* DamageVar = "owner.surprise_damage";

    Surprise() = default;
    void OnApply() override;

    std::string Damage;
};

RAID_PLAIN_CARD(SystemReaction, BuffStarter)
RAID_PLAIN_CARD(Unrestraint, BuffStarter)

class BattleCry : public BaseBuffStarter {
    SYS_OBJECT(BattleCry)

public:
    BattleCry() = default;
    void OnApply() override;

    std::string Damage;
};

RAID_PLAIN_CARD(Blind, BaseBuffStarter)

// The base buff goes to the owner, and only when a target creature intends to attack.
class Counterfeint : public BaseBuffStarter {
    SYS_OBJECT(Counterfeint)

public:
    Counterfeint() = default;
    void OnApply() override;
};

RAID_PLAIN_CARD(Distress, BaseBuffStarter)

class DragonSpirit : public BaseBuffStarter {
    SYS_OBJECT(DragonSpirit)

public:
    DragonSpirit() = default;
    void OnApply() override;

    std::string BonusStrength;
};

// After the base buff, the buff asset BuffDown on the owner with the same value formula.
class Effort : public BaseBuffStarter {
    SYS_OBJECT(Effort)

public:
    Effort() = default;
    void OnApply() override;

    std::shared_ptr<Resources::Buff> BuffDown;
};

RAID_PLAIN_CARD(Fury, BaseBuffStarter)

// The base buff on the owner, then as much damage to the targets as the draw pile holds cards.
class QiChannel : public BaseBuffStarter {
    SYS_OBJECT(QiChannel)

public:
    QiChannel() = default;
    void OnApply() override;
};

// Draws (reshuffling when short); the cards drawn cost `CostChange` more until the turn ends.
class SecondWind : public BaseBuffStarter {
    SYS_OBJECT(SecondWind)

public:
    SecondWind() = default;
    void OnApply() override;

    std::string DrawAmount;
    std::string CostChange;
};

RAID_PLAIN_CARD(Trip, BaseBuffStarter)
RAID_PLAIN_CARD(WeakeningStrike, BaseBuffStarter)

// The subclasses of both bases, in registration order.
std::vector<const Sys::TypeInfo*> BuffStarterCardScriptTypes();

} // namespace Raid::Scripts::Cards
