#pragma once
// The stat changers (a play adds `StatValue` to the targets' stat `Stat`), the card shuffler with a
// step of its own, and the dialog cards, whose play lets the player choose cards of one pile and
// then acts on the chosen ones.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Raid/Logic/Scripts/Cards/CardBases.h"

namespace Raid::Scripts::Cards {

class DefensiveStance : public StatChanger {
    SYS_OBJECT(DefensiveStance)

public:
    DefensiveStance() = default;
    void OnApply() override;

    std::string AddBlock;
};

// Exhausts one hand card drawn at random after the stat change.
class Determination : public StatChanger {
    SYS_OBJECT(Determination)

public:
    Determination() = default;
    void OnApply() override;
};

// Gives `Energy` whenever this card is exhausted, by whatever.
class GuardedMove : public StatChanger {
    SYS_OBJECT(GuardedMove)

public:
    GuardedMove() = default;
    void OnInit(ICardContext& ctx) override;

    std::string Energy;
};

RAID_PLAIN_CARD(ImprovisedDefense, StatChanger)
RAID_PLAIN_CARD(InnerSource, StatChanger)
RAID_PLAIN_CARD(Invincible, StatChanger)

class JAX : public StatChanger {
    SYS_OBJECT(JAX)

public:
    JAX() = default;
    void OnApply() override;

    std::string Strength;
};

RAID_PLAIN_CARD(MagicArmor, StatChanger)

class SearingGuard : public StatChanger {
    SYS_OBJECT(SearingGuard)

public:
    SearingGuard() = default;
    void OnApply() override;

    std::shared_ptr<Resources::Buff> BuffData;
    std::string BuffAmount;
};

RAID_PLAIN_CARD(Shield, StatChanger)

// Draws from the draw pile only.
class ShieldFeint : public StatChanger {
    SYS_OBJECT(ShieldFeint)

public:
    ShieldFeint() = default;
    void OnApply() override;

    std::string DrawAmount;
};

RAID_PLAIN_CARD(TraditionalMedicine, StatChanger)

// Draws, shuffling the discard pile in when the draw pile runs out.
class Trick : public StatChanger {
    SYS_OBJECT(Trick)

public:
    Trick() = default;
    void OnApply() override;

    std::string DrawAmount;
};

class Endurance : public CardShuffler {
    SYS_OBJECT(Endurance)

public:
    Endurance() = default;
    void OnApply() override;

    std::string Block;
};

// ---- Dialog cards ----

class AshesToAshes : public DialogCard {
    SYS_OBJECT(AshesToAshes)

public:
    AshesToAshes() = default;
    std::vector<CardDialogEntry> GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter) override;
    std::pair<std::int32_t, std::int32_t> GetAmounts() override;
    void DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries) override;

    std::string Amount;
};

class Duplicator : public DialogCard {
    SYS_OBJECT(Duplicator)

public:
    Duplicator() = default;
    std::vector<CardDialogEntry> GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter) override;
    std::pair<std::int32_t, std::int32_t> GetAmounts() override { return {1, 1}; }
    void DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries) override;

    std::string CopyAmount;
};

// Draws first (the drawn cards cheaper for the turn), then exhausts the chosen hand cards.
class Overreach : public DialogCard {
    SYS_OBJECT(Overreach)

public:
    Overreach() = default;
    std::vector<CardDialogEntry> GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter) override;
    std::pair<std::int32_t, std::int32_t> GetAmounts() override;
    void DoSecondary() override;
    void DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries) override;

    std::string DrawAmount;
    std::string ExhaustAmount;
    std::string CostChange;
};

// Hits first, then puts the chosen discarded card on top of the draw pile.
class Overwhelm : public DialogCard {
    SYS_OBJECT(Overwhelm)

public:
    Overwhelm() = default;
    std::vector<CardDialogEntry> GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter) override;
    std::pair<std::int32_t, std::int32_t> GetAmounts() override { return {1, 1}; }
    void DoSecondary() override;
    void DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries) override;

    std::string Damage;
    std::string Count;
};

class Preparation : public DialogCard {
    SYS_OBJECT(Preparation)

public:
    Preparation() = default;
    std::vector<CardDialogEntry> GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter) override;
    std::pair<std::int32_t, std::int32_t> GetAmounts() override { return {1, 1}; }
    void DoSecondary() override;
    void DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries) override;

    Resources::EStat Stat = Resources::EStat::None;
    std::string StatValue;
};

class QuickDraw : public DialogCard {
    SYS_OBJECT(QuickDraw)

public:
    QuickDraw() = default;
    std::vector<CardDialogEntry> GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter) override;
    std::pair<std::int32_t, std::int32_t> GetAmounts() override;
    void DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries) override;

    std::string Amount;
};

// Never offers an exhausted card of its own data.
class Return : public DialogCard {
    SYS_OBJECT(Return)

public:
    Return() = default;
    std::vector<CardDialogEntry> GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter) override;
    std::pair<std::int32_t, std::int32_t> GetAmounts() override { return {1, 1}; }
    void DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries) override;

    std::string CostChange;
};

// Sends the chosen cards to the bottom of the draw pile with the cost formula `EnergyCost`, which
// each keeps until it is next played; the cards still so changed are listed in "card.used".
class SleightOfHand : public DialogCard {
    SYS_OBJECT(SleightOfHand)

public:
    static constexpr const char* CardsVarName = "card.used";
    using CardList = Sys::Array<std::shared_ptr<BattleCard>>;

    SleightOfHand() = default;
    void OnInit(ICardContext& ctx) override;
    std::vector<CardDialogEntry> GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter) override;
    std::pair<std::int32_t, std::int32_t> GetAmounts() override;
    void DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries) override;

    std::string Amount;
    std::string EnergyCost;

private:
    // A missing value, or one that is no such list, is an empty list.
    CardList Used();
};

class SwiftChange : public DialogCard {
    SYS_OBJECT(SwiftChange)

public:
    SwiftChange() = default;
    void OnApply() override;
    std::vector<CardDialogEntry> GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter) override;
    std::pair<std::int32_t, std::int32_t> GetAmounts() override { return {1, 1}; }
    void DoSecondary() override;
    void DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries) override;

    std::string DrawAmount;
    std::string CostChange;
    Resources::EStat Stat = Resources::EStat::None;
    std::string StatValue;
};

// In registration order.
std::vector<const Sys::TypeInfo*> StatAndDialogCardScriptTypes();

} // namespace Raid::Scripts::Cards
