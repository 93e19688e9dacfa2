#include "Raid/Logic/Scripts/ItemContexts.h"

#include <utility>

#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Battle/BattleAbility.h"
#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Runtime/Expressions/ReflectionContext.h"

namespace Raid {

using Common::BaseContext;
using Common::IVariableHost;
using Common::ScriptVar;
using HostPtr = std::shared_ptr<IVariableHost>;

namespace {

// The context of the player, or none.
std::shared_ptr<BaseContext> ContextOf(const std::shared_ptr<Player>& player)
{
    return player ? std::shared_ptr<BaseContext>(player->Context()) : nullptr;
}

std::shared_ptr<BaseContext> ContextOf(const FighterPtr& fighter)
{
    return fighter ? std::shared_ptr<BaseContext>(fighter->Context()) : nullptr;
}

std::shared_ptr<ScriptVar> VariableOf(const Resources::EffectsHost* data, std::string_view name)
{
    return data ? data->Item(name) : nullptr;
}

// A card's formulas read the deck card's data when it was dealt from one, else its own.
std::shared_ptr<Resources::Card> CardData(const BattleCard& card)
{
    if (const auto deckCard = card.DeckCard())
        return deckCard->Data();
    return card.Data();
}

std::shared_ptr<ScriptVar> CardVariable(const std::shared_ptr<BattleCard>& card, std::string_view name)
{
    return card ? VariableOf(CardData(*card).get(), name) : nullptr;
}

} // namespace

// ---- PlayerContext ----

PlayerContext::PlayerContext(const BattleContext& battle, const std::shared_ptr<Raid::Player>& player)
    : BaseContext(battle.Host()->GlobalContext()), _player(player)
{
}

HostPtr PlayerContext::GetVariableHost(std::string_view name)
{
    if (name == "player")
        return Player();
    return BaseContext::GetVariableHost(name);
}

// ---- FighterContext ----

namespace {

std::shared_ptr<BaseContext> FighterParent(const BattleContext& battle, const FighterPtr& owner)
{
    if (const auto player = std::dynamic_pointer_cast<PlayerFighter>(owner))
        if (auto context = ContextOf(player->Owner()))
            return context;
    return battle.Host()->GlobalContext();
}

} // namespace

FighterContext::FighterContext(const BattleContext& battle, const FighterPtr& owner)
    : BaseContext(FighterParent(battle, owner)), _owner(owner)
{
}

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
    : BaseContext(card ? ContextOf(card->Fighter()) : nullptr), card_(card)
{
}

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
    if (name == "deckcard") {
        const auto card = Card();
        return card ? card->DeckCard() : nullptr;
    }
    return BaseContext::GetVariableHost(name);
}

// ---- DeckCardContext ----

DeckCardContext::DeckCardContext(const std::shared_ptr<Raid::DeckCard>& card)
    : BaseContext(card ? ContextOf(card->Player()) : nullptr), _card(card)
{
}

std::shared_ptr<Raid::Player> DeckCardContext::Owner() const
{
    const auto card = Card();
    return card ? card->Player() : nullptr;
}

std::shared_ptr<ScriptVar> DeckCardContext::GetScriptVariable(std::string_view name)
{
    const auto card = Card();
    return card ? VariableOf(card->Data().get(), name) : nullptr;
}

HostPtr DeckCardContext::GetVariableHost(std::string_view name)
{
    if (name == "owner")
        return Owner();
    if (name == "card" || name == "deckcard")
        return Card();
    return BaseContext::GetVariableHost(name);
}

// ---- EventContext ----

EventContext::EventContext(const std::shared_ptr<Raid::Event>& evt)
    : BaseContext(evt ? ContextOf(evt->Owner()) : nullptr), _evt(evt)
{
}

std::shared_ptr<ScriptVar> EventContext::GetScriptVariable(std::string_view name)
{
    const auto evt = Event();
    return evt ? VariableOf(evt->Data().get(), name) : nullptr;
}

HostPtr EventContext::GetVariableHost(std::string_view name)
{
    if (name == "owner") {
        const auto evt = Event();
        return evt ? evt->Owner() : nullptr;
    }
    if (name == "event")
        return Event();
    return BaseContext::GetVariableHost(name);
}

// ---- RelicContext ----

RelicContext::RelicContext(const std::shared_ptr<Raid::Relic>& relic)
    : BaseContext(relic ? ContextOf(relic->Owner()) : nullptr), _relic(relic)
{
}

std::shared_ptr<ScriptVar> RelicContext::GetScriptVariable(std::string_view name)
{
    const auto relic = Relic();
    return relic ? VariableOf(relic->Data().get(), name) : nullptr;
}

HostPtr RelicContext::GetVariableHost(std::string_view name)
{
    if (name == "owner") {
        const auto relic = Relic();
        return relic ? relic->Owner() : nullptr;
    }
    if (name == "relic")
        return Relic();
    return BaseContext::GetVariableHost(name);
}

// ---- ApplyItemContext ----

ApplyItemContext::ApplyItemContext(const FighterPtr& owner, const std::vector<FighterPtr>& targets)
    : BaseContext(ContextOf(owner)), _owner(owner)
{
    Targets(targets);
}

std::vector<FighterPtr> ApplyItemContext::Targets() const
{
    std::vector<FighterPtr> targets;
    targets.reserve(_targets.size());
    for (const auto& target : _targets)
        targets.push_back(target.lock());
    return targets;
}

void ApplyItemContext::Targets(const std::vector<FighterPtr>& targets)
{
    _targets.assign(targets.begin(), targets.end());
}

FighterPtr ApplyItemContext::GetTarget(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= _targets.size())
        return nullptr;
    return _targets[static_cast<std::size_t>(index)].lock();
}

HostPtr ApplyItemContext::GetVariableHost(std::string_view name)
{
    if (name == "owner" || name == "fighter")
        return Owner();
    if (name == "target")
        return GetTarget(0);
    return BaseContext::GetVariableHost(name);
}

// ---- ApplyCardContext ----

ApplyCardContext::ApplyCardContext(const std::shared_ptr<BattleCard>& card, const FighterPtr& target)
    : ApplyItemContext(card ? card->Fighter() : nullptr, {target}), _card(card)
{
}

std::shared_ptr<ScriptVar> ApplyCardContext::GetScriptVariable(std::string_view name)
{
    return CardVariable(Card(), name);
}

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
    if (name == "card" || name == "ability")
        return Ability();
    return ApplyItemContext::GetVariableHost(name);
}

// ---- BaseItemContext ----

BaseItemContext::BaseItemContext(std::shared_ptr<BaseContext> parent, std::string name, std::int32_t upgrade)
    : GlobalContext(nullptr, std::move(parent)), _name(std::move(name)), _upgrade(upgrade)
{
}

bool BaseItemContext::Get(std::string_view name, Sys::Box& value) const
{
    if (name == "upgrade") {
        value = Sys::Box::From(_upgrade);
        return true;
    }
    if (const IVariableHost* own = OwnVariables())
        return own->Get(name, value);
    value = Sys::Box();
    return false;
}

void BaseItemContext::Set(std::string_view name, Sys::Box value) { SetVariableInternal(name, std::move(value)); }

void BaseItemContext::Remove(std::string_view name)
{
    RemoveVariableInternal(name);
}

const Common::VariableMap& BaseItemContext::Values() const
{
    static const Common::VariableMap empty;
    const IVariableHost* own = OwnVariables();
    return own ? own->Values() : empty;
}

HostPtr BaseItemContext::GetVariableHost(std::string_view name)
{
    // The host is a part of this context, so it shares the context's owner: a caller that keeps
    // the host keeps the context. A context not owned by a std::shared_ptr (one on the stack)
    // hands it out without an owner; only the immediate use is safe then.
    if (name == _name)
        return HostPtr(weak_from_this().lock(), &_host);
    return GlobalContext::GetVariableHost(name);
}

// ---- SimpleItemContext ----

SimpleItemContext::SimpleItemContext(std::shared_ptr<BaseContext> parent, std::string name,
                                     std::shared_ptr<Resources::RarityItem> item, std::int32_t upgrade)
    : BaseItemContext(std::move(parent), std::move(name), upgrade), _item(std::move(item))
{
}

bool SimpleItemContext::Get(std::string_view name, Sys::Box& value) const
{
    if (name == "is_max_upgrade" && _item != nullptr) {
        value = Sys::Box::From(Upgrade() >= _item->MaxUpgrade);
        return true;
    }
    return BaseItemContext::Get(name, value);
}

std::shared_ptr<ScriptVar> SimpleItemContext::GetScriptVariable(std::string_view name)
{
    return VariableOf(_item.get(), name);
}

// ---- ApplyPotionContext ----

ApplyPotionContext::ApplyPotionContext(std::shared_ptr<BattleContext> battle, const std::shared_ptr<Raid::Potion>& potion)
    : SimpleItemContext(potion ? ContextOf(potion->Owner()) : nullptr, "potion", potion ? potion->Data() : nullptr,
                        potion ? potion->Upgrade() : 0),
      _battle(std::move(battle)), _potion(potion), _player(potion ? potion->Owner() : nullptr)
{
    SYS_ASSERT(_battle != nullptr, "a potion's context needs the raid's battle context");
}

FighterPtr ApplyPotionContext::Fighter() const
{
    const auto player = Player();
    return player ? _battle->FindFighter(*player) : nullptr;
}

void ApplyPotionContext::RefreshTargets(const std::vector<FighterPtr>& targets)
{
    _target = targets.empty() ? nullptr : targets.front();
}

HostPtr ApplyPotionContext::GetVariableHost(std::string_view name)
{
    if (name == "owner" || name == "fighter")
        return Fighter();
    if (name == "target")
        return Target();
    if (name == "player")
        return Player();
    return SimpleItemContext::GetVariableHost(name);
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::PlayerContext, "Vorlenmark.Raid.PlayerContext") { t.Module("Raid.Logic").Base<Common::BaseContext>(); }
SYS_DEFINE_TYPE(Raid::FighterContext, "Vorlenmark.Raid.FighterContext")
{
    using Raid::FighterContext;
    t.Module("Raid.Logic").Base<Common::BaseContext>();
    t.Method("GetBuffedDamage", &FighterContext::GetBuffedDamage);
    t.Method("GetRawDamage", &FighterContext::GetRawDamage);
}
SYS_DEFINE_TYPE(Raid::BuffContext, "Vorlenmark.Raid.BuffContext") { t.Module("Raid.Logic").Base<Common::BaseContext>(); }
SYS_DEFINE_TYPE(Raid::BattleCardContext, "Vorlenmark.Raid.BattleCardContext")
{
    t.Module("Raid.Logic").Base<Common::BaseContext>();
}
SYS_DEFINE_TYPE(Raid::DeckCardContext, "Vorlenmark.Raid.DeckCardContext")
{
    t.Module("Raid.Logic").Base<Common::BaseContext>();
}
SYS_DEFINE_TYPE(Raid::EventContext, "Vorlenmark.Raid.EventContext") { t.Module("Raid.Logic").Base<Common::BaseContext>(); }
SYS_DEFINE_TYPE(Raid::RelicContext, "Vorlenmark.Raid.RelicContext") { t.Module("Raid.Logic").Base<Common::BaseContext>(); }
SYS_DEFINE_TYPE(Raid::ApplyItemContext, "Vorlenmark.Raid.ApplyItemContext")
{
    t.Module("Raid.Logic").Base<Common::BaseContext>();
}
SYS_DEFINE_TYPE(Raid::ApplyCardContext, "Vorlenmark.Raid.ApplyCardContext")
{
    t.Module("Raid.Logic").Base<Raid::ApplyItemContext>();
}
SYS_DEFINE_TYPE(Raid::ApplyAbilityContext, "Vorlenmark.Raid.ApplyAbilityContext")
{
    t.Module("Raid.Logic").Base<Raid::ApplyItemContext>();
}
SYS_DEFINE_TYPE(Raid::BaseItemContext, "Vorlenmark.Raid.BaseItemContext")
{
    t.Module("Raid.Logic").Abstract().Base<Common::GlobalContext>();
}
SYS_DEFINE_TYPE(Raid::SimpleItemContext, "Vorlenmark.Raid.SimpleItemContext")
{
    t.Module("Raid.Logic").Abstract().Base<Raid::BaseItemContext>();
}
SYS_DEFINE_TYPE(Raid::ApplyPotionContext, "Vorlenmark.Raid.ApplyPotionContext")
{
    t.Module("Raid.Logic").Base<Raid::SimpleItemContext>();
}
