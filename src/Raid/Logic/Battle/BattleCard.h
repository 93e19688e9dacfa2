#pragma once
// `BattleCard`: one card in a battle, dealt from a deck card or spawned, held in a pile of its
// player fighter (the owner). It has its own upgrade override and energy cost for the battle,
// flags that make it unusable for a while, and, in the writable world, the card's script.
// Registered "Vorlenmark.Raid.BattleCard"; its flags "Vorlenmark.Raid.EBattleCardFlag".

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "Raid/Logic/World/BattleObjects.h"
#include "Raid/Logic/World/EventsUser.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"

namespace Raid {

class CardWrapper;
class EndTurnEvent;
class ModifiableParam;

enum class EBattleCardFlag : std::uint32_t { None = 0, Allowed = 1, Frozen = 2, Silenced = 4 };
SYS_TYPE_OF(EBattleCardFlag);
SYS_FLAG_ENUM(EBattleCardFlag);

class BattleCard : public EventsUser<PlayerFighter> {
    SYS_OBJECT(BattleCard)

public:
    using DynamicValue = Platform::Expressions::DynamicValue;

    // The override that means "the deck card's upgrade".
    static constexpr std::int32_t NoUpgrade = std::numeric_limits<std::int32_t>::max();

    using Factory = std::shared_ptr<BattleCard> (*)(Tidewell::IWorld& world, const std::shared_ptr<Raid::DeckCard>& card,
                                                    const std::shared_ptr<Resources::Card>& data,
                                                    const std::shared_ptr<PlayerFighter>& owner,
                                                    const std::shared_ptr<BattleContext>& bcontext);

    explicit BattleCard(Sys::Blank b) noexcept;
    // `deckCard` for a dealt card, `data` for a spawned one. Missing script classes raise
    // Sys::InvalidCastException in the writable world.
    BattleCard(Tidewell::IWorld& world, const std::shared_ptr<Raid::DeckCard>& deckCard,
               std::shared_ptr<Resources::Card> data, const std::shared_ptr<PlayerFighter>& owner,
               std::shared_ptr<BattleContext> bcontext);
    ~BattleCard() override;

    // The card a fighter makes: the concrete one, or a test double's when one was put in place.
    static std::shared_ptr<BattleCard> Create(Tidewell::IWorld& world, const std::shared_ptr<Raid::DeckCard>& card,
                                              const std::shared_ptr<Resources::Card>& data,
                                              const std::shared_ptr<PlayerFighter>& owner,
                                              const std::shared_ptr<BattleContext>& bcontext);
    // Puts a test double's maker in place (none: the concrete card again); returns the previous one.
    static Factory RegisterFactory(Factory factory) noexcept;

    // Script, end-of-turn subscription, cost and context; also after a load. Without an owner it
    // logs "No owner" and binds nothing.
    virtual void Initialize(std::shared_ptr<BattleContext> bcontext);

    virtual FighterPtr Fighter() const { return Owner(); }
    // The deck card's data when dealt, else the card's own; by reference, as the deck card's.
    virtual const std::shared_ptr<Resources::Card>& Data() const;
    virtual std::shared_ptr<Raid::DeckCard> DeckCard() const { return _card; }
    std::shared_ptr<Raid::DeckCard> Source() const { return _card; }
    // The override, or the deck card's upgrade (0 without one).
    virtual std::int32_t Upgrade() const;
    virtual std::shared_ptr<BattleCardContext> Context() const { return OwnContext(); }
    CardWrapper* Script() const noexcept { return _wrapper.get(); }
    const std::shared_ptr<ModifiableParam>& EnergyCostParam() const noexcept { return _energyCostParam; }

    std::int32_t UpgradeMax() const;
    std::int32_t UpgradeAllowed() const;
    bool IsUpgraded() const;
    bool CanUpgrade() const { return CanUpgradeTo(NextUpgrade(), false); }
    bool CanUpgradeForced() const { return CanUpgradeTo(NextUpgrade(), true); }
    bool CanUpgradeTo(std::int32_t value, bool forced) const;
    // True without a change for the current level; NoUpgrade always returns to the deck card's.
    virtual bool SetUpgrade(std::int32_t value, bool forced, bool showBlink);
    bool AddUpgrade(bool forced, bool showBlink) { return SetUpgrade(NextUpgrade(), forced, showBlink); }

    EBattleCardFlag Flags() const noexcept { return _flags; }
    // Whether the flags changed (each change sends one CardUpdatedEvent).
    bool SetFlag(EBattleCardFlag flags, bool value);
    virtual bool IsAllowed() const { return HasAnyFlag(_flags, EBattleCardFlag::Allowed); }
    virtual void IsAllowed(bool value) { SetFlag(EBattleCardFlag::Allowed, value); }
    bool IsFrozen() const noexcept { return HasAnyFlag(_flags, EBattleCardFlag::Frozen); }
    bool IsSilenced() const noexcept { return HasAnyFlag(_flags, EBattleCardFlag::Silenced); }
    bool IsPlayable() const;
    bool IsVariableEnergy() const;
    virtual bool IsExhaust() const;
    bool IsInnate() const;
    std::shared_ptr<PlayerCardEntry> Entry() const;

    std::int32_t DialogChoice() const noexcept { return _dialogChoice; }
    void DialogChoice(std::int32_t value);
    std::int32_t XCardBonus() const noexcept { return _xBonus; }
    void XCardBonus(std::int32_t value);

    // The deck card's cost as a number, else the data's formula.
    std::string EnergyCostBase() const;
    // The cost formula as it stands, evaluated in the card's context.
    virtual std::int32_t EnergyCost() const;
    bool IsEnergyCostModified() const;
    // `turns`: 0, 1 or 4294967295 (else Sys::ArgumentOutOfRangeException).
    void SetEnergyCost(const std::string& formula, std::uint32_t turns);
    void ResetEnergyCost();
    void AddEnergyCostMultiplier(const std::string& formula, std::uint32_t turns);
    void RemoveEnergyCostMultiplier(const std::string& formula);
    // Once per application of the card: changes that last until the next use drop.
    virtual void OnCardUsed();

    // The script's apply count (0 without a script); the wrapper keeps the context and target.
    virtual std::int32_t StartApply(std::shared_ptr<Common::BaseContext> context, const FighterPtr& target);
    virtual void Apply(FighterSequence targets);
    virtual void FinishApply();

    DynamicValue Eval(const std::string& formula) const;
    bool EvalVariable(std::string_view name, DynamicValue& value) const;
    // "upgrade", "is_max_upgrade", "innate", "exhaust", "x_bonus", "cost", "cost_base"; then the
    // card's own variables.
    bool GetEmbeddedVariable(std::string_view name, Sys::Box& value) const override;

protected:
    // For test doubles: a card without data or owner.
    explicit BattleCard(Tidewell::IWorld& world);
    void OnDestroy() override;

private:
    // One level up, wrapping as the runtime's integers do.
    std::int32_t NextUpgrade() const;
    void Notify(bool showBlink);
    void NotifyIf(bool changed)
    {
        if (changed)
            Notify(false);
    }
    void OnEndTurn(const EndTurnEvent& evt);
    // The context Initialize gave the card, made at its first use: most cards of a battle never
    // evaluate a text in it, and every card is made for every battle.
    const std::shared_ptr<BattleCardContext>& OwnContext() const;
    // Initialize past its owner's check. A card `made` (in its constructor) is its owner's and
    // `_card`'s, where the virtual reads of another moment may answer otherwise.
    void Bind(const std::shared_ptr<PlayerFighter>& owner, bool made);
    bool HasContext() const noexcept { return _context != nullptr || _contextDue; }

    std::shared_ptr<Resources::Card> _data;
    std::int32_t _upgrade = 0;
    std::shared_ptr<Raid::DeckCard> _card;
    EBattleCardFlag _flags = EBattleCardFlag::None;
    std::int32_t _dialogChoice = 0;
    std::int32_t _xBonus = 0;
    std::shared_ptr<ModifiableParam> _energyCostParam;
    std::unique_ptr<CardWrapper> _wrapper;
    std::shared_ptr<BattleContext> _bcontext;
    mutable std::shared_ptr<BattleCardContext> _context;
    // Until the context is made: its parent, the fighter's context as Initialize found it.
    mutable std::shared_ptr<Common::BaseContext> _contextParent;
    mutable bool _contextDue = false;
};

} // namespace Raid
