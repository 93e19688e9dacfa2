// The script contexts of the battle's objects: a fighter, a buff, a battle card and the contexts a
// card and a creature ability apply in, and what the scripts' contexts read of those objects.
// Declared with the script framework (Scripts/ItemContexts.h, ScriptContexts.h), defined here
// beside the objects they read.

#include "Raid/Logic/Scripts/ItemContexts.h"

#include "Common/Logic/Scripts/ScriptVars.h"
#include "Raid/Logic/Battle/BattleAbility.h"
#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ContextSupport.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Shared/Base/Runtime/Expressions/ReflectionContext.h"
#include "Shared/Base/Sys/Types/CachedCast.h"

namespace Raid {

using Common::BaseContext;
using Common::IVariableHost;
using Common::ScriptVar;
using ContextSupport::ContextOf;
using ContextSupport::VariableOf;
using HostPtr = std::shared_ptr<IVariableHost>;

namespace {

// A card's formulas read the deck card's data when it was dealt from one, else its own.
std::shared_ptr<Resources::Card> CardData(const BattleCard& card)
{
    // Each return copies the shared pointer, so the caller has its own share of the data, and the
    // deck card need not outlive this call.
    if (const auto deckCard = card.DeckCard())
        return deckCard->Data();
    return card.Data();
}

// Both card contexts look names up through here, so a formula finds the same variable whether the
// card is shown or being applied. The pointer from CardData is a temporary that lives until the
// lookup ends, which keeps the raw pointer valid. A null card gives no variable.
std::shared_ptr<ScriptVar> CardVariable(const std::shared_ptr<BattleCard>& card, std::string_view name)
{
    return card ? VariableOf(CardData(*card).get(), name) : nullptr;
}

} // namespace

// ---- FighterContext ----

namespace {

// Picks what a fighter's formulas fall back on: for a player fighter the context of its owning
// player, otherwise the global context of the battle's host. A player fighter whose owner has no
// context takes the global one too.
std::shared_ptr<BaseContext> FighterParent(const BattleContext& battle, const FighterPtr& owner)
{
    if (const auto player = Sys::CachedPointerCast<PlayerFighter>(owner))
        if (auto context = ContextOf(player->Owner()))
            return context;
    return battle.Host()->GlobalContext();
}

} // namespace

// The parent is chosen before `_owner` is set, so FighterParent gets the owner as an argument and
// must not be changed to ask this object for it.
FighterContext::FighterContext(const BattleContext& battle, const FighterPtr& owner)
    : BaseContext(FighterParent(battle, owner)), _owner(owner)
{
}

// Runs the amount through the owner's buffs and returns what they leave in it. The Damage is a
// local that the buffs change in place, so this computes a number and deals no damage itself.
// Without an owner the amount comes back unchanged.
std::int32_t FighterContext::GetBuffedDamage(std::int32_t amount)
{
    const auto owner = Owner();
    if (owner == nullptr)
        return amount;
    Damage damage(amount, true, 1.5f);
    owner->Buffs().ModifyOutcomeDamage(nullptr, damage, nullptr, EDamageModifier::Standard);
    return damage.Amount;
}

std::int32_t FighterContext::GetBuffValue(Resources::EBuff type) const
{
    const auto owner = Owner();
    std::shared_ptr<BattleBuff> buff;
    // The tests run left to right, so the owner is known before it is asked, and a lookup that
    // succeeds but leaves a null buff is caught as well. A formula reads 0 in these cases and
    // cannot tell them from a buff whose value is 0.
    if (owner == nullptr || !owner->GetBuff(type, buff) || buff == nullptr)
        return 0;
    return buff->Value();
}

HostPtr FighterContext::GetVariableHost(std::string_view name)
{
    if (name == "owner")
        return Owner();
    return BaseContext::GetVariableHost(name);
}

// Maps the short names used in formulas to methods found by reflection. The method names are plain
// strings that the compiler does not check, so renaming GetBuffedDamage or GetRawDamage means
// changing them here too.
FighterContext::FunctionRoutine FighterContext::GetFunction(std::string_view path)
{
    if (path == "bdamage")
        return Platform::Expressions::ReflectionContext::CreateRoutine(*this, "GetBuffedDamage");
    if (path == "rdamage")
        return Platform::Expressions::ReflectionContext::CreateRoutine(*this, "GetRawDamage");
    return BaseContext::GetFunction(path);
}

// ---- BuffContext ----

BuffContext::BuffContext(const std::shared_ptr<BattleBuff>& buff)
    : BaseContext(buff ? ContextOf(buff->Fighter()) : nullptr), _buff(buff)
{
}

// Variables come from the buff's data, not from its state in the battle. A null buff gives no
// variable.
std::shared_ptr<ScriptVar> BuffContext::GetScriptVariable(std::string_view name)
{
    const auto buff = Buff();
    return buff ? VariableOf(buff->Data().get(), name) : nullptr;
}

HostPtr BuffContext::GetVariableHost(std::string_view name)
{
    if (name == "buff")
        return Buff();
    return BaseContext::GetVariableHost(name);
}

// ---- BattleCardContext ----

BattleCardContext::BattleCardContext(const std::shared_ptr<BattleCard>& card)
    : BattleCardContext(card, card ? ContextOf(card->Fighter()) : nullptr)
{
}

// Takes the parent from the caller instead of reading it from the card. BattleCard makes its
// context late but keeps the fighter's context that Initialize found, and this form lets the two
// be joined afterwards.
BattleCardContext::BattleCardContext(const std::shared_ptr<BattleCard>& card, std::shared_ptr<Common::BaseContext> parent)
    : BaseContext(std::move(parent)), card_(card)
{
}

// Asks the card at each call, so the answer follows the card's current fighter and is null without
// a card.
FighterPtr BattleCardContext::Owner() const
{
    const auto card = Card();
    return card ? card->Fighter() : nullptr;
}

std::shared_ptr<ScriptVar> BattleCardContext::GetScriptVariable(std::string_view name)
{
    return CardVariable(Card(), name);
}

HostPtr BattleCardContext::GetVariableHost(std::string_view name)
{
    if (name == "owner")
        return Owner();
    if (name == "card")
        return Card();
    // A spawned card has no deck card, so the answer is null. The name is settled here and does
    // not go on to the parent class.
    if (name == "deckcard") {
        const auto card = Card();
        return card ? card->DeckCard() : nullptr;
    }
    return BaseContext::GetVariableHost(name);
}

// ---- ApplyCardContext ----

ApplyCardContext::ApplyCardContext(const std::shared_ptr<BattleCard>& card, const FighterPtr& target)
    : ApplyItemContext(card ? card->Fighter() : nullptr, std::span<const FighterPtr>(&target, 1)), _card(card)
{
}

// Points an existing context at another card and target, sparing a new object. On false the
// context is untouched and the caller has to construct a new one.
bool ApplyCardContext::Renew(const std::shared_ptr<BattleCard>& card, const FighterPtr& target)
{
    // The constructor's reads, in its order.
    const FighterPtr owner = card ? card->Fighter() : nullptr;
    auto parent = ContextOf(owner);
    // Both refusals come before the first write, so a failed call leaves no half-changed context.
    // Variables set on the context itself would otherwise carry over from the previous application
    // into the next.
    if (parent == nullptr || OwnVariables() != nullptr)
        return false;
    Reparent(std::move(parent));
    Retarget(owner, target);
    _card = card;
    return true;
}

std::shared_ptr<ScriptVar> ApplyCardContext::GetScriptVariable(std::string_view name)
{
    return CardVariable(Card(), name);
}

// Unlike BattleCardContext, "owner" is not answered here and goes on to ApplyItemContext, which
// was given the card's fighter.
HostPtr ApplyCardContext::GetVariableHost(std::string_view name)
{
    if (name == "card")
        return Card();
    if (name == "deckcard") {
        const auto card = Card();
        return card ? card->DeckCard() : nullptr;
    }
    return ApplyItemContext::GetVariableHost(name);
}

// ---- ApplyAbilityContext ----

ApplyAbilityContext::ApplyAbilityContext(const std::shared_ptr<BattleAbility>& ability)
    : ApplyItemContext(ability ? ability->Fighter() : nullptr, {}), _ability(ability)
{
}

std::shared_ptr<ScriptVar> ApplyAbilityContext::GetScriptVariable(std::string_view name)
{
    const auto ability = Ability();
    const auto entry = ability ? ability->Data() : nullptr;
    if (entry == nullptr)
        return nullptr;
    // The first entry that knows the name wins, so the order of the list matters. With a null
    // entry, then one lacking the name, then two that have it, the third entry's variable is
    // returned and the fourth is not looked at.
    for (const auto& apply : entry->Apply) {
        if (apply == nullptr)
            continue;
        if (auto variable = apply->Item(name))
            return variable;
    }
    return nullptr;
}

HostPtr ApplyAbilityContext::GetVariableHost(std::string_view name)
{
    // An ability answers to "card" as well, so a formula written against "card" also works when a
    // creature's ability is applied.
    if (name == "card" || name == "ability")
        return Ability();
    return ApplyItemContext::GetVariableHost(name);
}

// ---- The script contexts' reach into the battle's objects (declared in Scripts/ScriptContexts.h) ----

FighterPtr IScriptContext::GetCaster(const WorldObjectPtr& source)
{
    if (source == nullptr)
        return nullptr;
    // A fighter is its own caster, while a buff, card or ability names the fighter it belongs to.
    // A source of another type falls through to null, so a new kind of source needs its own branch
    // here.
    if (auto fighter = Sys::CachedPointerCast<Raid::Fighter>(source))
        return fighter;
    if (const auto buff = Sys::CachedPointerCast<BattleBuff>(source))
        return buff->Fighter();
    if (const auto card = Sys::CachedPointerCast<BattleCard>(source))
        return card->Fighter();
    if (const auto ability = Sys::CachedPointerCast<BattleAbility>(source))
        return ability->Fighter();
    return nullptr;
}


// The world is read through the card at each call and not stored, so the result is null without a
// card and callers have to allow for that.
Tidewell::IWorld* ICardContext::World() const
{
    const auto item = Card();
    return item ? item->World() : nullptr;
}

Tidewell::IWorld* IAbilityContext::World() const
{
    const auto item = Ability();
    return item ? item->World() : nullptr;
}

// As for cards and abilities, the local pointer holds the buff while its world is read.
Tidewell::IWorld* IBuffContext::World() const
{
    const auto item = Buff();
    return item ? item->World() : nullptr;
}

} // namespace Raid
