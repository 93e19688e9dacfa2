// The script wrappers of the battle's objects: a battle card's, a creature ability's and a buff's,
// and their making. Declared with the script framework (Scripts/ScriptWrappers.h), defined here
// beside the objects they run scripts for.

#include "Raid/Logic/Scripts/ScriptWrappers.h"

#include <source_location>
#include <string_view>
#include <utility>

#include "Raid/Logic/Battle/BattleAbility.h"
#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/Scripts/WrapperSupport.h"
#include "Raid/Logic/World/PlainNumber.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Assert.h"

namespace Raid {

using WrapperSupport::ApplyCountOf;
using WrapperSupport::EvalIn;
using WrapperSupport::FighterContextOf;
using WrapperSupport::Guarded;
using WrapperSupport::IsStrike;
using WrapperSupport::IsWritable;
using WrapperSupport::kConstructor;
using WrapperSupport::RestoreItemDialog;
using WrapperSupport::ShowItemDialog;
using WrapperSupport::ThrowMissedScriptType;

namespace {

// The log names each wrapper as the rest of the system knows it, one source file per wrapper.
const Core::RefModule& CardModule()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid; C++ makes this initialization happen once even if threads race for it.
    static const Core::RefModule module = Core::RefModule::FromPath("Raid/Logic/Scripts/CardWrapper");
    return module;
}
const Core::RefModule& AbilityModule()
{
    static const Core::RefModule module = Core::RefModule::FromPath("Raid/Logic/Scripts/AbilityWrapper");
    return module;
}
const Core::RefModule& BuffModule()
{
    static const Core::RefModule module = Core::RefModule::FromPath("Raid/Logic/Scripts/BuffWrapper");
    return module;
}

} // namespace

// ---- CardWrapper ----

CardWrapper::CardWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<CardScript> script,
                         const std::shared_ptr<BattleCard>& card)
    : ICardContext(std::move(battle)), _script(std::move(script)), _card(card)
{
    SYS_ASSERT(_script != nullptr, "a card wrapper needs its script");
    // OnInit already runs inside the constructor, after _script and _card are set, so the script
    // may call back into this wrapper. No apply context exists yet: Eval goes to the card's own
    // context, and EvalInt skips its shortcut for plain numbers.
    Guarded(CardModule(), kConstructor, [&] { _script->OnInit(*this); });
}

CardWrapper::~CardWrapper()
{
    // A script may be held beyond its wrapper (Script() hands out a shared owner); the wrapper that
    // goes away must not stay behind as its context.
    if (_script->_ctx == this)
        _script->_ctx = nullptr;
    // Last of all, where the list's end would have come.
    if (BattleEnv())
        BattleEnv()->KeepTargetList(_targets);
}

std::int32_t CardWrapper::StartApply(std::shared_ptr<Common::BaseContext> context, const FighterPtr&)
{
    // An application runs as StartApply, then Apply for each repetition, then FinishApply. The
    // context is stored before the count is worked out, because ApplyCountOf gets this wrapper and
    // anything it evaluates through it should see the apply context.
    _context = std::move(context);
    return ApplyCountOf(*_script, *this);
}

void CardWrapper::Apply(FighterSequence targets)
{
    // The last repetition's fighters are let go here, as the end of its list would let them go.
    {
        // The new targets are in place before the script runs, so Targets() answers for the
        // current repetition.
        const FighterSequence last = std::exchange(_targets, std::move(targets));
        if (BattleEnv())
            BattleEnv()->KeepTargetList(last);
    }
    _script->Apply();
}

// From here on Eval and Context fall back to the card's own context. _targets is left alone, so
// Targets() still gives the last repetition's fighters until the next Apply.
void CardWrapper::FinishApply() { _context.reset(); }

void CardWrapper::OnEndTurn()
{
    // The card's own cost bookkeeping happens in the card; nothing the script sees changes.
}

void CardWrapper::OnDestroy()
{
    // The script cleans up while its subscriptions still stand; dropping them afterwards also
    // catches any it adds during its own OnDestroy.
    _script->OnDestroy();
    UnsubscribeAll();
}

FighterPtr CardWrapper::Fighter() const
{
    // Asked by every card script's steps at each use: the card is read in place.
    const BattleCard* card = WrapperSupport::Peek(_card);
    // The card is held weakly, so a wrapper that outlives it answers null here, and callers have
    // to expect that.
    return card ? card->Fighter() : nullptr;
}

IScriptContext::DynamicValue CardWrapper::Eval(const std::string& formula)
{
    if (_context != nullptr)
        return _context->Eval(formula);
    const auto card = _card.lock();
    // Unlike Context(), this does not fall back to the fighter's context: if the card is gone or
    // has no context yet, EvalIn is given null.
    return EvalIn(card ? std::shared_ptr<Common::BaseContext>(card->Context()) : nullptr, formula);
}

std::int32_t CardWrapper::EvalInt(const std::string& formula)
{
    // A plain number is its own value in the apply context. Without one, Eval looks for the card's
    // own context and fails when there is none, so that way stays Eval's.
    std::int32_t plain = 0;
    // During an application a formula such as "5" returns 5 without going through the evaluator;
    // any text ReadPlainNumber refuses goes the full way through Eval.
    if (_context != nullptr && ReadPlainNumber(formula, plain))
        return plain;
    return Eval(formula).Int32();
}

std::shared_ptr<Common::BaseContext> CardWrapper::Context() const
{
    // The apply context comes first, then the card's own, then the fighter's, so a script gets the
    // most specific one that exists at the moment of the call. Null comes back at once when the
    // card is gone.
    if (_context != nullptr)
        return _context;
    const auto card = _card.lock();
    if (card == nullptr)
        return nullptr;
    // The card builds its own context only after its script, so OnInit sees the fighter's.
    if (auto own = card->Context())
        return own;
    return FighterContextOf(card->Fighter());
}

std::shared_ptr<Raid::Player> CardWrapper::Player() const
{
    const BattleCard* card = WrapperSupport::Peek(_card);
    // A creature holding a card has no player; the fighter's class says which it is.
    const auto fighter = card ? card->Fighter() : nullptr;
    const PlayerFighter* player = fighter ? fighter->AsPlayerFighter() : nullptr;
    return player ? player->Owner() : nullptr;
}

bool CardWrapper::ShowCardDialog(std::vector<CardDialogEntry> candidates, std::int32_t amountMin,
                                 std::int32_t amountMax, CardDialogCallback callback)
{
    // The callback passes through Guard both here and in RestoreCardDialog, so a restored dialog
    // answers under the same guard as a newly shown one.
    return ShowItemDialog(_card.lock(), Player(), std::move(candidates), amountMin, amountMax,
                          Guard(std::move(callback)));
}

void CardWrapper::RestoreCardDialog(CardDialogCallback callback)
{
    RestoreItemDialog(_card.lock(), Player(), Guard(std::move(callback)));
}

std::shared_ptr<BattleCard> CardWrapper::Card() const { return _card.lock(); }

FighterSequence CardWrapper::Targets() const { return _targets; }

// ---- AbilityWrapper ----

AbilityWrapper::AbilityWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<AbilityScript> script,
                               const std::shared_ptr<BattleAbility>& ability)
    : IAbilityContext(std::move(battle)), _script(std::move(script)), _ability(ability)
{
    SYS_ASSERT(_script != nullptr, "an ability wrapper needs its script");
    // Set before OnInit, so a script that asks during its initialization already gets the value
    // derived from its type.
    _isAttack = IsStrike(_script->GetType());
    Guarded(AbilityModule(), kConstructor, [&] { _script->OnInit(*this); });
}

AbilityWrapper::~AbilityWrapper()
{
    // Clears the link only if it still points here; a script that has since been bound to another
    // context keeps that one.
    if (_script->_ctx == this)
        _script->_ctx = nullptr;
}

std::int32_t AbilityWrapper::StartApply(std::shared_ptr<Common::BaseContext> context,
                                       const std::vector<FighterPtr>& targets)
{
    _context = std::move(context);
    // Targets arrive once for the whole application, not per repetition as with cards, and are
    // kept as weak references, so the wrapper does not keep a fighter alive.
    _targets.assign(targets.begin(), targets.end());
    // Runs after context and targets are set and before the count is taken, so the script can
    // prepare values that its repeat count depends on.
    _script->OnStartApply();
    return ApplyCountOf(*_script, *this);
}

void AbilityWrapper::Apply() { _script->Apply(); }

// Only the context ends with the application; the targets stay readable until OnEndTurn clears
// them.
void AbilityWrapper::FinishApply() { _context.reset(); }

void AbilityWrapper::OnEndTurn() { _targets.clear(); }

void AbilityWrapper::OnDestroy()
{
    _script->OnDestroy();
    UnsubscribeAll();
}

FighterPtr AbilityWrapper::Fighter() const
{
    // Asked by an ability's scripts at each application: the ability is read in place.
    const BattleAbility* ability = WrapperSupport::Peek(_ability);
    return ability ? ability->Fighter() : nullptr;
}

IScriptContext::DynamicValue AbilityWrapper::Eval(const std::string& formula)
{
    if (_context != nullptr)
        return _context->Eval(formula);
    const auto ability = _ability.lock();
    return EvalIn(ability ? std::shared_ptr<Common::BaseContext>(ability->Context()) : nullptr, formula);
}

std::int32_t AbilityWrapper::EvalInt(const std::string& formula)
{
    std::int32_t plain = 0;
    // The shortcut needs an apply context, as in the card wrapper; without one, even a plain
    // number goes through Eval and the ability's own context.
    if (_context != nullptr && ReadPlainNumber(formula, plain))
        return plain;
    return Eval(formula).Int32();
}

void AbilityWrapper::ApplyBaseBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                                   Resources::EBuff buff, std::int32_t value, const WorldObjectPtr& tool)
{
    // The battle receives the apply context with the buff, so this works only between StartApply
    // and FinishApply. A script that reacts to an event outside that span gets the exception, and
    // so does one calling ApplyBuff.
    if (_context == nullptr)
        throw Sys::InvalidOperationException("Buff applied outside an application");
    _battle->ApplyBaseBuff(_context, targets, source, buff, value, tool);
}

void AbilityWrapper::ApplyBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                               const std::shared_ptr<Resources::Buff>& buff, std::int32_t value,
                               const WorldObjectPtr& tool)
{
    if (_context == nullptr)
        throw Sys::InvalidOperationException("Buff applied outside an application");
    _battle->ApplyBuff(_context, targets, source, buff, value, tool);
}

std::shared_ptr<Common::BaseContext> AbilityWrapper::Context() const
{
    if (_context != nullptr)
        return _context;
    // Outside an application this is the fighter's context, whereas Eval then uses the ability's
    // own, so the two can see different values.
    return FighterContextOf(Fighter());
}

std::shared_ptr<BattleAbility> AbilityWrapper::Ability() const { return _ability.lock(); }

FighterSequence AbilityWrapper::Targets() const
{
    // Fighters that no longer exist are left out and the rest keep their order: of three targets
    // with the second gone, the first and third are returned. The result can be empty even though
    // the application had targets.
    std::vector<WorldObjectPtr> live;
    live.reserve(_targets.size());
    for (const auto& target : _targets)
        if (auto fighter = target.lock())
            live.push_back(std::move(fighter));
    return FighterSequence::OfObjects(std::move(live));
}

// ---- BuffWrapper ----

BuffWrapper::BuffWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<BuffScript> script,
                         const std::shared_ptr<BattleBuff>& buff)
    : IBuffContext(std::move(battle)), _script(std::move(script)), _buff(buff)
{
    SYS_ASSERT(_script != nullptr, "a buff wrapper needs its script");
    Guarded(BuffModule(), kConstructor, [&] { _script->OnInit(*this); });
}

BuffWrapper::~BuffWrapper()
{
    if (_script->_ctx == this)
        _script->_ctx = nullptr;
}

void BuffWrapper::OnApply()
{
    // OnApply runs through Guarded under the buff's module name. The damage hooks below call the
    // script directly, so an exception thrown there travels on to whoever is computing the damage.
    Guarded(BuffModule(), "OnApply", [&] { _script->OnApply(); });
}

void BuffWrapper::ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                                      EDamageModifier modify)
{
    // The damage is passed by reference, so the script's changes land in the caller's own value.
    _script->ModifyOutcomeDamage(source, damage, target, modify);
}

void BuffWrapper::ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, EDamageModifier modify)
{
    _script->ModifyIncomeDamage(source, damage, modify);
}

void BuffWrapper::OnDestroy()
{
    _script->OnDestroy();
    UnsubscribeAll();
}

FighterPtr BuffWrapper::Fighter() const
{
    const auto buff = _buff.lock();
    return buff ? buff->Fighter() : nullptr;
}

namespace {
std::shared_ptr<Common::BaseContext> OwnContextOf(const std::weak_ptr<BattleBuff>& buff)
{
    // Null has two meanings here: the buff is gone, or it has no context. Callers that need to
    // tell them apart must lock the buff themselves.
    const auto locked = buff.lock();
    return locked ? std::shared_ptr<Common::BaseContext>(locked->Context()) : nullptr;
}
} // namespace

IScriptContext::DynamicValue BuffWrapper::Eval(const std::string& formula)
{
    // A buff has no apply context, so its formulas are evaluated in the buff's own context at any
    // time.
    return EvalIn(OwnContextOf(_buff), formula);
}

void BuffWrapper::ApplyBaseBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                                Resources::EBuff buff, std::int32_t value, const WorldObjectPtr& tool)
{
    // Unlike an ability, a buff may do this at any moment, since its own context is passed along;
    // that context is null once the buff is gone.
    _battle->ApplyBaseBuff(OwnContextOf(_buff), targets, source, buff, value, tool);
}

void BuffWrapper::ApplyBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                            const std::shared_ptr<Resources::Buff>& buff, std::int32_t value,
                            const WorldObjectPtr& tool)
{
    _battle->ApplyBuff(OwnContextOf(_buff), targets, source, buff, value, tool);
}

std::shared_ptr<Common::BaseContext> BuffWrapper::Context() const
{
    if (auto own = OwnContextOf(_buff))
        return own;
    return FighterContextOf(Fighter());
}

std::shared_ptr<BattleBuff> BuffWrapper::Buff() const { return _buff.lock(); }

std::int32_t BuffWrapper::Value() const
{
    const auto buff = _buff.lock();
    // A buff that is gone reads as 0, the same as one whose value is 0.
    return buff ? buff->Value() : 0;
}

void BuffWrapper::Value(std::int32_t value)
{
    const auto buff = _buff.lock();
    if (buff == nullptr)
        return;
    // The change goes through the fighter, addressed by the buff's data, and not straight into the
    // buff object. Without a fighter the call does nothing.
    if (const auto fighter = buff->Fighter())
        fighter->ChangeBuff(buff->Data(), value);
}

// ---- Script creation ----

namespace {

// A writable card's wrapper; the card was dealt from `deckCard` (or from none).
std::unique_ptr<CardWrapper> WrapCard(const std::shared_ptr<BattleContext>& battle,
                                      const std::shared_ptr<BattleCard>& card, const std::shared_ptr<DeckCard>& deckCard)
{
    // Read where it lies: nothing runs between here and the script's making, which reads it.
    const auto& data = deckCard && deckCard->Data() ? deckCard->Data() : card->Data();
    // Reached when the deck card offers no data and the card has none either. The call has to
    // throw, because the next statement dereferences data.
    if (data == nullptr)
        ThrowMissedScriptType(*battle, nullptr);
    return std::make_unique<CardWrapper>(battle, battle->CreateScript<CardScript>(*data), card);
}

} // namespace

std::unique_ptr<CardWrapper> MakeCardWrapper(const std::shared_ptr<BattleContext>& battle,
                                             const std::shared_ptr<BattleCard>& card)
{
    SYS_ASSERT(battle != nullptr && card != nullptr, "a card script needs the battle context and the card");
    // Checked before IsWritable, so a card without a fighter is logged even when it would get no
    // wrapper anyway. Callers must handle a null result in both cases.
    if (card->Fighter() == nullptr) {
        Core::Log::Error("No owner");
        return nullptr;
    }
    if (!IsWritable(*card))
        return nullptr;
    return WrapCard(battle, card, card->DeckCard());
}

std::unique_ptr<CardWrapper> MakeCardWrapper(const std::shared_ptr<BattleContext>& battle,
                                             const std::shared_ptr<BattleCard>& card,
                                             const std::shared_ptr<DeckCard>& deckCard)
{
    SYS_ASSERT(battle != nullptr && card != nullptr, "a card script needs the battle context and the card");
    // This overload takes the deck card from the caller and does not ask for a fighter. A null
    // deckCard is fine: WrapCard then reads the card's own data.
    return IsWritable(*card) ? WrapCard(battle, card, deckCard) : nullptr;
}

std::vector<std::unique_ptr<AbilityWrapper>> MakeAbilityWrappers(const std::shared_ptr<BattleContext>& battle,
                                                                 const std::shared_ptr<BattleAbility>& ability)
{
    SYS_ASSERT(battle != nullptr && ability != nullptr, "an ability script needs the battle context and the ability");
    std::vector<std::unique_ptr<AbilityWrapper>> wrappers;
    const auto entry = ability->Data();
    // Either case gives an empty list and no error, so callers can loop over the result without a
    // check.
    if (!IsWritable(*ability) || entry == nullptr)
        return wrappers;
    for (const auto& apply : entry->Apply) {
        // Skipped entries leave no gap: three entries with the second lacking an ability give two
        // wrappers, so a wrapper's index need not match its entry's index in Apply.
        if (apply == nullptr || apply->Ability == nullptr)
            continue;
        // Each entry gets a script of its own with that entry's variables, while all the wrappers
        // refer to the same ability.
        auto script = battle->CreateScript<AbilityScript>(*apply->Ability, apply->Variables.get());
        wrappers.push_back(std::make_unique<AbilityWrapper>(battle, std::move(script), ability));
    }
    return wrappers;
}

std::unique_ptr<BuffWrapper> MakeBuffWrapper(const std::shared_ptr<BattleContext>& battle,
                                             const std::shared_ptr<BattleBuff>& buff)
{
    SYS_ASSERT(battle != nullptr && buff != nullptr, "a buff script needs the battle context and the buff");
    const auto data = buff->Data();
    // The null test must come before IsEmbedded, which reads the data. Missing data means a buff
    // without a script here, whereas for a card it is an error.
    if (!IsWritable(*buff) || data == nullptr || data->IsEmbedded())
        return nullptr;
    return std::make_unique<BuffWrapper>(battle, battle->CreateScript<BuffScript>(*data), buff);
}

} // namespace Raid
