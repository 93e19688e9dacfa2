#pragma once
// The contexts item descriptions are evaluated in outside a battle: "card" (also "deckcard"),
// "potion", "relic", "event" and "buff".

#include <cstdint>
#include <memory>

#include "Raid/Logic/Scripts/ItemContexts.h"

namespace Raid::Resources {
class Card;
class Potion;
class Relic;
class Event;
class Buff;
} // namespace Raid::Resources

namespace Platform::Localization::Items {

// "exhaust" is false, "innate" the card's Innate formula as a flag, "cost" its EnergyCost formula.
class SimpleCardContext final : public Raid::SimpleItemContext {
public:
    SimpleCardContext(std::shared_ptr<Raid::Resources::Card> card, std::int32_t upgrade);
    bool Get(std::string_view name, Sys::Box& value) const override;
    std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override;

private:
    std::shared_ptr<Raid::Resources::Card> _card;
    // Set while a card formula is evaluated: a formula that asks for itself fails instead of
    // recursing without end.
    mutable bool _evaluating = false;
};

class SimplePotionContext final : public Raid::SimpleItemContext {
public:
    SimplePotionContext(std::shared_ptr<Raid::Resources::Potion> potion, std::int32_t upgrade);
};

class PotionFormulaEvaluator {
public:
    // The formula's value as text, evaluated in a new potion context at the upgrade; a failure of
    // the evaluation passes to the caller (the context is disposed either way).
    static std::string EvalFormula(const std::string& formula, const std::shared_ptr<Raid::Resources::Potion>& potion,
                                   std::int32_t upgrade);
};

// Sets its own "value" to 0 and "is_max_upgrade" at construction.
class SimpleRelicContext final : public Raid::SimpleItemContext {
public:
    SimpleRelicContext(std::shared_ptr<Raid::Resources::Relic> relic, std::int32_t upgrade);
};

class SimpleEventContext final : public Raid::SimpleItemContext {
public:
    SimpleEventContext(std::shared_ptr<Raid::Resources::Event> evt, std::int32_t upgrade);
};

// No item and no script variables: a buff's text reaches the buff's variables only through the
// variable set passed with the text.
class SimpleBuffContext final : public Raid::BaseItemContext {
public:
    explicit SimpleBuffContext(std::shared_ptr<Raid::Resources::Buff> buff);
    const std::shared_ptr<Raid::Resources::Buff>& Buff() const { return _buff; }

private:
    std::shared_ptr<Raid::Resources::Buff> _buff;
};

} // namespace Platform::Localization::Items
