/*
 * Resolves the names that item formulas ask for by answering a few itself and leaving the rest to
 * the base context. The card context evaluates its card's formulas in itself, so Get can be
 * re-entered through Eval, and a flag stops that loop. The potion evaluator builds a context for
 * one formula and disposes it on leaving, while the relic context stores its extra values once, at
 * construction.
 */
#include "Platform/Localization/Items/SimpleContexts.h"

#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::Localization::Items {

// The base takes a copy of the pointer and is initialized first; only then is the parameter moved
// into _card. Moving it into the base as well would leave _card null.
SimpleCardContext::SimpleCardContext(std::shared_ptr<Raid::Resources::Card> card, std::int32_t upgrade)
    : SimpleItemContext(nullptr, "card", card, upgrade), _card(std::move(card))
{
}

bool SimpleCardContext::Get(std::string_view name, Sys::Box& value) const
{
    if (name == "exhaust") {
        value = Sys::Box::From(false);
        return true;
    }
    // One flag covers both names, so a cost formula that reads "innate" throws too. Without a card
    // both names fall through to the base.
    if (_card && (name == "innate" || name == "cost")) {
        if (_evaluating)
            throw Sys::InvalidOperationException("the card's formula refers to itself (" + std::string(name) + ")");
        // Cleared by the destructor, so a formula that throws does not leave the context refusing
        // later requests.
        struct Guard {
            bool& flag;
            explicit Guard(bool& f) : flag(f) { flag = true; }
            ~Guard() { flag = false; }
        } guard(_evaluating);
        // Formulas evaluate in this very context; evaluation does not change what it answers.
        auto& self = const_cast<SimpleCardContext&>(*this);
        if (name == "innate")
            value = Sys::Box::From(_card->Innate.empty() ? false : self.Eval(_card->Innate).Bool());
        else
            value = Sys::Box::From(_card->EnergyCost.empty() ? 0 : self.Eval(_card->EnergyCost).Int32());
        return true;
    }
    return SimpleItemContext::Get(name, value);
}

std::shared_ptr<Common::IVariableHost> SimpleCardContext::GetVariableHost(std::string_view name)
{
    // Both names reach the same host, since the base was given the item as "card".
    return SimpleItemContext::GetVariableHost(name == "deckcard" ? std::string_view("card") : name);
}

SimplePotionContext::SimplePotionContext(std::shared_ptr<Raid::Resources::Potion> potion, std::int32_t upgrade)
    : SimpleItemContext(nullptr, "potion", std::move(potion), upgrade)
{
}

std::string PotionFormulaEvaluator::EvalFormula(const std::string& formula,
                                                const std::shared_ptr<Raid::Resources::Potion>& potion,
                                                std::int32_t upgrade)
{
    auto context = std::make_shared<SimplePotionContext>(potion, upgrade);
    // Declared after the context, so it runs while the context is still alive, and after the
    // returned string has been made.
    struct Disposer {
        Common::BaseContext& context;
        ~Disposer() { context.Dispose(); }
    } disposer{*context};
    return context->Eval(formula).String();
}

SimpleRelicContext::SimpleRelicContext(std::shared_ptr<Raid::Resources::Relic> relic, std::int32_t upgrade)
    : SimpleItemContext(nullptr, "relic", relic, upgrade)
{
    Set("value", Sys::Box::From(0));
    // An upgrade equal to MaxUpgrade already counts: 2 of 2 is true, 1 of 2 false. A null relic
    // gives false.
    Set("is_max_upgrade", Sys::Box::From(relic ? upgrade >= relic->MaxUpgrade : false));
}

SimpleEventContext::SimpleEventContext(std::shared_ptr<Raid::Resources::Event> evt, std::int32_t upgrade)
    : SimpleItemContext(nullptr, "event", std::move(evt), upgrade)
{
}

SimpleBuffContext::SimpleBuffContext(std::shared_ptr<Raid::Resources::Buff> buff)
    : BaseItemContext(nullptr, "buff", 0), _buff(std::move(buff))
{
}

} // namespace Platform::Localization::Items
