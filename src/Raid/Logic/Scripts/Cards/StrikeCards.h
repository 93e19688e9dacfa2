#pragma once
// The strike family: cards whose play hits the targets once per pass, `Count` passes in all, most
// of them with one step of their own after each hit. Some react to battle events for as long as
// their card exists, wherever it lies.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Scripts/Cards/CardBases.h"

namespace Raid::Scripts::Cards {

// Cheaper by `Energy` for every `EnemiesAmount` enemies that carry `BuffData`, recounted when a
// toggle leaves an enemy creature carrying it.
class AvalancheSlam : public BaseStrike {
    SYS_OBJECT(AvalancheSlam)

public:
    AvalancheSlam() = default;
    void OnInit(ICardContext& ctx) override;

    std::shared_ptr<Resources::Buff> BuffData;
    std::string Energy;
    std::string EnemiesAmount;

private:
    void Recount();
};

// Heals the owner by `Health` after each hit.
class Bite : public BaseStrike {
    SYS_OBJECT(Bite)

public:
    Bite() = default;
    void OnApply() override;

    std::string Health;
};

RAID_PLAIN_CARD(BladeDance, BaseStrike)
RAID_PLAIN_CARD(BrutalChop, BaseStrike)
RAID_PLAIN_CARD(ButcherBlade, BaseStrike)
RAID_PLAIN_CARD(DramaticEntrance, BaseStrike)
RAID_PLAIN_CARD(FleshWounds, BaseStrike)

// Heals the owner's side by the damage each of its hits passes.
class HealingStrike : public BaseStrike {
    SYS_OBJECT(HealingStrike)

public:
    HealingStrike() = default;
    void OnInit(ICardContext& ctx) override;
};

class OffensiveShield : public BaseStrike {
    SYS_OBJECT(OffensiveShield)

public:
    OffensiveShield() = default;
    void OnApply() override;

    std::string Block;
};

RAID_PLAIN_CARD(PowerHack, BaseStrike)
RAID_PLAIN_CARD(QuickCuts, BaseStrike)

// Exhausts every card of the hand that is not an attack after each hit.
class Rage : public BaseStrike {
    SYS_OBJECT(Rage)

public:
    Rage() = default;
    void OnApply() override;
};

// One energy cheaper for the rest of the battle each time a hit passes the owner's block.
class RedBang : public BaseStrike {
    SYS_OBJECT(RedBang)

public:
    RedBang() = default;
    void OnInit(ICardContext& ctx) override;
};

class RedSlam : public BaseStrike {
    SYS_OBJECT(RedSlam)

public:
    RedSlam() = default;
    void OnApply() override;

    std::string Health;
};

RAID_PLAIN_CARD(SharpenedEdge, BaseStrike)

class ShieldBash : public BaseStrike {
    SYS_OBJECT(ShieldBash)

public:
    ShieldBash() = default;
    void OnApply() override;

    std::string BonusShield;
};

RAID_PLAIN_CARD(Shiv, BaseStrike)

// Energy and cards when the first target is vulnerable.
class SuckerPunch : public BaseStrike {
    SYS_OBJECT(SuckerPunch)

public:
    SuckerPunch() = default;
    void OnApply() override;

    std::string Energy;
    std::string DrawAmount;
};

RAID_PLAIN_CARD(SwiftSword, BaseStrike)
RAID_PLAIN_CARD(SwordCut, BaseStrike)

class SwordFeint : public BaseStrike {
    SYS_OBJECT(SwordFeint)

public:
    SwordFeint() = default;
    void OnApply() override;

    std::string DrawAmount;
};

// Playable only while the hand holds nothing but attacks.
class Thrust : public BaseStrike {
    SYS_OBJECT(Thrust)

public:
    Thrust() = default;
    void OnInit(ICardContext& ctx) override;
    void OnApply() override;

private:
    void Refresh();
};

RAID_PLAIN_CARD(TwinSwords, BaseStrike)
RAID_PLAIN_CARD(DragonRoar, BaseStrikeAndBaseBuff)
RAID_PLAIN_CARD(PenetratingSting, BaseStrikeAndBaseBuff)
RAID_PLAIN_CARD(PreciseCut, BaseStrikeAndBaseBuff)
RAID_PLAIN_CARD(Headbutt, BaseStrikeAndShuffle)
RAID_PLAIN_CARD(RecklessSword, BaseStrikeAndShuffle)
RAID_PLAIN_CARD(FencingForm, RecklessSword)
RAID_PLAIN_CARD(FlashOfSteel, SwordFeint)

// The family's members below the bases, in registration order.
std::vector<const Sys::TypeInfo*> StrikeCardScriptTypes();

} // namespace Raid::Scripts::Cards
