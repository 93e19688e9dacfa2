#pragma once
// Relics that act at the starts and ends of their owner's turns in a battle: every turn, on one
// turn, or every N turns counted in the relic's counter. A countdown lowers the counter at each
// start of its fighter's turn and fires when the new counter is 0 or below. Turn numbers are those
// of the turn events: 0 at a fighter's first turn of a battle.

#include <cstdint>
#include <memory>
#include <string>

#include "Raid/Logic/Scripts/Relics/RelicBases.h"

namespace Raid {
class DamageAppliedEvent;
class StatChangedEvent;
class TurnStartedEvent;
class SideTurnToggledEvent;
} // namespace Raid

// X(Name) for each turn-cycle relic, in registration order.
#define RAID_TURN_RELICS(X)                                                                                            \
    X(StoneTower) X(BloodVial) X(Lantern) X(Calipers) X(Chrysanthemums) X(CoffeeDripper) X(GlassTower) X(Lily)         \
    X(MarkOfPain) X(MeditationPendant) X(ObsidianTower) X(SilverTower) X(Rose) X(ShatteredDefense) X(SkunkTail)       \
    X(StoneCalendar) X(WoodenDummy) X(WintersEmbrace) X(GlowingSphere) X(Baldric) X(DisruptedConnection)             \
    X(Duplicator)

namespace Raid::Scripts::Relics {

// Changes the stat at its fighter's first turn of each battle.
class StoneTower : public StatChangeRelic {
    SYS_OBJECT(StoneTower)

public:
    StoneTower() = default;
    void OnStartTurn(const StartTurnEvent& evt) override;
};

RAID_EMPTY_RELIC(BloodVial, StoneTower)
RAID_EMPTY_RELIC(Lantern, StoneTower)

class Calipers final : public StatChangeRelic {
    SYS_OBJECT(Calipers)

public:
    Calipers() = default;
    void OnStartTurn(const StartTurnEvent& evt) override;
};

// Energy every Turn turns; while held, the owner gets CardDropPenalty fewer card rewards.
class Chrysanthemums final : public RelicScript {
    SYS_OBJECT(Chrysanthemums)

public:
    static constexpr const char* CardDropPenaltyVar = "CardDropPenalty";

    Chrysanthemums() = default;
    void OnApply() override;
    void OnDestroy() override;
    void OnStartBattle() override;
    void OnStartTurn(const StartTurnEvent& evt) override;

    std::string Energy;
    std::string Turn;
    std::string CardDropPenalty;
};

// Energy every turn; the owner can no longer rest, for good.
class CoffeeDripper final : public RelicScript {
    SYS_OBJECT(CoffeeDripper)

public:
    CoffeeDripper() = default;
    void OnApply() override;
    void OnStartTurn(const StartTurnEvent& evt) override;

    std::string Energy;
};

// The stat at every turn end without block left.
class GlassTower final : public StatChangeRelic {
    SYS_OBJECT(GlassTower)

public:
    GlassTower() = default;
    void OnEndTurn(const EndTurnEvent& evt) override;
};

// In elite and boss battles only: the stat at the Turn-th turn start and at every one after it.
class Lily final : public StatChangeRelic {
    SYS_OBJECT(Lily)

public:
    Lily() = default;
    void OnStartBattle() override;
    void OnStartTurn(const StartTurnEvent& evt) override;

    std::string Turn;
};

class MarkOfPain final : public DrawCardRelic {
    SYS_OBJECT(MarkOfPain)

public:
    MarkOfPain() = default;
    void OnStartTurn(const StartTurnEvent& evt) override;

    Resources::EStat Stat = Resources::EStat::None;
    std::string StatValue;
};

// The built-in buff at every Turn-th turn end, taken back by its value at each turn start the
// fighter has that buff.
class MeditationPendant final : public BaseBuffRelic {
    SYS_OBJECT(MeditationPendant)

public:
    MeditationPendant() = default;
    void OnStartBattle() override;
    void OnStartTurn(const StartTurnEvent& evt) override;
    void OnEndTurn(const EndTurnEvent& evt) override;

    std::string Turn;
};

// The stat every Turn turns.
class ObsidianTower : public StatChangeRelic {
    SYS_OBJECT(ObsidianTower)

public:
    ObsidianTower() = default;
    void OnStartBattle() override;
    void OnStartTurn(const StartTurnEvent& evt) override;

    std::string Turn;
};

RAID_EMPTY_RELIC(SilverTower, ObsidianTower)

// Energy every Turn turns, counted over the whole raid.
class Rose final : public RelicScript {
    SYS_OBJECT(Rose)

public:
    Rose() = default;
    void OnApply() override;
    void OnStartTurn(const StartTurnEvent& evt) override;

    std::string Energy;
    std::string Turn;
};

// Takes Amount block off at every turn end that leaves block.
class ShatteredDefense final : public RelicScript {
    SYS_OBJECT(ShatteredDefense)

public:
    ShatteredDefense() = default;
    void OnEndTurn(const EndTurnEvent& evt) override;

    std::string Amount;
};

// The built-in buff on every enemy at two turn starts in a row every Turn turns.
class SkunkTail final : public BaseBuffRelic {
    SYS_OBJECT(SkunkTail)

public:
    SkunkTail() = default;
    void OnStartBattle() override;
    void OnStartTurn(const StartTurnEvent& evt) override;

    std::string Turn;

private:
    // A value below 0 is stored as Turn (0 when that is negative).
    void WriteCounter(std::int32_t value);
};

// Damage to every enemy at the turn numbered Turn; the counter keeps the last turn number seen.
class StoneCalendar final : public RelicScript {
    SYS_OBJECT(StoneCalendar)

public:
    StoneCalendar() = default;
    void OnStartTurn(const StartTurnEvent& evt) override;
    void OnFinishBattle() override;

    std::string Turn;
    std::string Damage;
    std::string Count;
};

class WoodenDummy final : public RelicScript {
    SYS_OBJECT(WoodenDummy)

public:
    WoodenDummy() = default;
    void OnStartTurn(const StartTurnEvent& evt) override;

    std::string StrengthOwn;
    std::string StrengthEnemy;
};

// Energy at a turn start after at least Damage health lost since the last one.
class WintersEmbrace final : public RelicScript {
    SYS_OBJECT(WintersEmbrace)

public:
    WintersEmbrace() = default;
    void MakeBattleSubscriptions() override;
    void OnStartTurn(const StartTurnEvent& evt) override;

    std::string Damage;
    std::string Energy;

private:
    void OnDamage(const DamageAppliedEvent& evt);
};

// Block for every change of its fighter's health since the last turn start, heals included.
class GlowingSphere final : public RelicScript {
    SYS_OBJECT(GlowingSphere)

public:
    GlowingSphere() = default;
    void MakeBattleSubscriptions() override;
    void OnStartTurn(const StartTurnEvent& evt) override;
    void OnFinishBattle() override;

    std::string Block;

private:
    void OnStatChanged(const StatChangedEvent& evt);
};

// Extra cards at the first turn of a battle, their cost changed for that turn.
class Baldric final : public RelicScript {
    SYS_OBJECT(Baldric)

public:
    Baldric() = default;
    void MakeBattleSubscriptions() override;

    std::string DrawAmount;
    std::string CostChange;

private:
    void OnTurnStarted(const TurnStartedEvent& evt);
};

// Every Turn turns, swaps up to CardsAmount cards of the hand for copies of Card.
class DisruptedConnection final : public RelicScript {
    SYS_OBJECT(DisruptedConnection)

public:
    DisruptedConnection() = default;
    void MakeBattleSubscriptions() override;

    std::shared_ptr<Resources::Card> Card;
    std::string CardsAmount;
    std::string Turn;

private:
    void OnSideTurn(const SideTurnToggledEvent& evt);
};

// In the first Turns turns of each battle the first attack card of a turn is played again for
// free. The counter holds the turns left.
class Duplicator final : public RelicScript {
    SYS_OBJECT(Duplicator)

public:
    static constexpr const char* CardUsedVarName = "relic.cardused";

    Duplicator() = default;
    void MakeBattleSubscriptions() override;
    void OnEndTurn(const EndTurnEvent& evt) override;

    std::string Turns;

private:
    void OnCardApplied(const CardAppliedEvent& evt);
};

} // namespace Raid::Scripts::Relics
