#pragma once
// Relics that react to the cards their owner plays and moves in a battle: every N cards of a type,
// exhausted cards, an empty playable hand, a reshuffled draw pile, cards entering the hand, and an
// attack bonus after enough block cards. "Its fighter" is the owner's fighter in the running battle.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Scripts/Relics/RelicBases.h"

namespace Raid {
class BattleCard;
class CardMovedEvent;
class DamageAppliedEvent;
class DrawShuffledEvent;
class StatChangedEvent;
} // namespace Raid

// X(Name) for each card-play relic, in registration order.
#define RAID_CARD_PLAY_RELICS(X)                                                                                       \
    X(Beads) X(DragonScepter) X(FrozenCrown) X(GreenLeaf) X(InkBottle) X(Knuckle) X(CharonsAshes)                     \
    X(FlamekeepersSigil) X(TurquoiseStone) X(WoodenFox) X(YellowBook) X(WoodenTower) X(XBalm) X(BlessedStrikes)      \
    X(RunicInsight) X(DruidsRing)

namespace Raid::Scripts::Relics {

// Energy every PlayAmount attack cards.
class Beads final : public CardPlayRelic {
    SYS_OBJECT(Beads)

public:
    Beads() = default;
    void OnCardPlay(const CardAppliedEvent& evt) override;

    std::string Energy;
};

// Every PlayAmount power cards, up to Amount other cards of the hand cost at most
// EnergyCostThreshold for the turn.
class DragonScepter final : public CardPlayRelic {
    SYS_OBJECT(DragonScepter)

public:
    DragonScepter() = default;
    void OnCardPlay(const CardAppliedEvent& evt) override;

    std::string Amount;
    std::string EnergyCostThreshold;
};

// Block for every card costing at least EnergyCost.
class FrozenCrown final : public CardPlayRelic {
    SYS_OBJECT(FrozenCrown)

public:
    FrozenCrown() = default;
    void OnCardPlay(const CardAppliedEvent& evt) override;

    std::string EnergyCost;
    std::string BlockAmount;
};

// At a turn start after a turn without attack cards: a stat change and two buffs.
class GreenLeaf final : public CardPlayRelic {
    SYS_OBJECT(GreenLeaf)

public:
    GreenLeaf() = default;
    void OnCardPlay(const CardAppliedEvent& evt) override;
    void OnStartTurn(const StartTurnEvent& evt) override;
    void OnFinishBattle() override;

    Resources::EStat Stat = Resources::EStat::None;
    std::string StatValue;
    Resources::EBuff Buff = Resources::EBuff::None;
    std::shared_ptr<Resources::Buff> BuffDown;
    std::string BuffValue;
};

// Cards every PlayAmount cards.
class InkBottle final : public CardPlayRelic {
    SYS_OBJECT(InkBottle)

public:
    InkBottle() = default;
    void OnCardPlay(const CardAppliedEvent& evt) override;

    std::string DrawAmount;
};

// Strength every PlayAmount distinct attack cards of a turn. The cards seen this turn are a plain
// list, rebuilt every turn.
class Knuckle final : public CardPlayRelic {
    SYS_OBJECT(Knuckle)

public:
    Knuckle() = default;
    void OnCardPlay(const CardAppliedEvent& evt) override;
    void OnStartTurn(const StartTurnEvent& evt) override;

    std::string Strength;

private:
    std::vector<std::shared_ptr<BattleCard>> _processedCards;
};

// Damage to every enemy for each card exhausted.
class CharonsAshes final : public RelicScript {
    SYS_OBJECT(CharonsAshes)

public:
    CharonsAshes() = default;
    void MakeBattleSubscriptions() override;

    std::string Damage;

private:
    void OnCardMoved(const CardMovedEvent& evt);
};

// Health and cards once CardsPlayed burning-sigil cards are played; the counter holds the cards left.
class FlamekeepersSigil final : public RelicScript {
    SYS_OBJECT(FlamekeepersSigil)

public:
    FlamekeepersSigil() = default;
    void OnStartBattle() override;
    void MakeBattleSubscriptions() override;

    std::string CardsPlayed;
    std::string HealthAmount;
    std::string CardsAmount;

private:
    void OnCardPlay(const CardAppliedEvent& evt);
};

// The owning player's stat for every power card.
class TurquoiseStone final : public StatChangeRelic {
    SYS_OBJECT(TurquoiseStone)

public:
    TurquoiseStone() = default;
    void MakeBattleSubscriptions() override;

private:
    void OnCardPlay(const CardAppliedEvent& evt);
};

// Cards at a turn start after a turn of at most PlayCount cards.
class WoodenFox final : public RelicScript {
    SYS_OBJECT(WoodenFox)

public:
    WoodenFox() = default;
    void MakeBattleSubscriptions() override;
    void OnStartTurn(const StartTurnEvent& evt) override;

    std::string PlayCount;
    std::string DrawAmount;
};

// Cards when the hand holds nothing playable any more during the turn.
class YellowBook final : public RelicScript {
    SYS_OBJECT(YellowBook)

public:
    YellowBook() = default;
    void MakeBattleSubscriptions() override;

    std::string DrawAmount;

private:
    void OnCardMoved(const CardMovedEvent& evt);
};

// The stat each time the discard pile is shuffled into the draw pile.
class WoodenTower final : public StatChangeRelic {
    SYS_OBJECT(WoodenTower)

public:
    WoodenTower() = default;
    void MakeBattleSubscriptions() override;
};

// Cards of variable energy cost get an X bonus of Value while in the hand.
class XBalm final : public RelicScript {
    SYS_OBJECT(XBalm)

public:
    XBalm() = default;
    void OnApply() override;
    void OnDestroy() override;
    void MakeBattleSubscriptions() override;

    std::string Value;

private:
    void SetBonus(BattleCard& card, bool enable);
    void SetHandBonus(bool enable);
};

// A chance per attack card, of any fighter, to give its fighter the buff and the attack bonus.
class BlessedStrikes final : public StartRelic {
    SYS_OBJECT(BlessedStrikes)

public:
    static constexpr const char* AttackBonusVar = "blessed_strikes_attack_bonus";

    BlessedStrikes() = default;
    void MakeBattleSubscriptions() override;

    std::shared_ptr<Resources::Buff> Buff;
    std::string BuffValue;
    std::string Probability;
};

// Skill cards give the fighter an attack bonus that the next attack card hit on an enemy uses up.
class RunicInsight final : public StartRelic {
    SYS_OBJECT(RunicInsight)

public:
    static constexpr const char* AttackBonusVar = "runic_insight_attack_bonus";

    RunicInsight() = default;
    void MakeBattleSubscriptions() override;

    std::shared_ptr<Resources::Buff> Buff;
    std::string Amount;
};

// After CardsCount block changes made by cards, the next attack card hit on an enemy deals
// DamageBonus percent more. The counter holds the block changes left.
class DruidsRing final : public RelicScript {
    SYS_OBJECT(DruidsRing)

public:
    DruidsRing() = default;
    void OnStartBattle() override;
    void OnEndBattle() override;
    void ModifyOutcomeDamage(const WorldObjectPtr& source, Raid::Damage& damage, const FighterPtr& target,
                             EDamageModifier modify) override;

    std::string CardsCount;
    std::string DamageBonus;

private:
    void OnStatChanged(const StatChangedEvent& evt);
};

} // namespace Raid::Scripts::Relics
