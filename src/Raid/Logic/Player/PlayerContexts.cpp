// The script contexts of the raid player and its items: the player, a deck card, a relic and the
// context a potion applies in, and what the scripts' contexts do with the player and its items.
// Declared with the script framework (Scripts/ItemContexts.h, ScriptContexts.h, RaidScripts.h),
// defined here beside the objects they read.

#include "Raid/Logic/Scripts/ItemContexts.h"

#include <utility>

#include "Common/Logic/Scripts/ScriptVars.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ContextSupport.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Shared/Base/Sys/Core/Assert.h"

namespace Raid {

using Common::BaseContext;
using Common::IVariableHost;
using Common::ScriptVar;
using ContextSupport::ContextOf;
using ContextSupport::VariableOf;
using HostPtr = std::shared_ptr<IVariableHost>;

// A null player gives a null context, so the item contexts below can hand over an owner that is
// gone without testing it first.
std::shared_ptr<BaseContext> ContextSupport::ContextOf(const std::shared_ptr<Player>& player)
{
    return player ? std::shared_ptr<BaseContext>(player->Context()) : nullptr;
}

// ---- PlayerContext ----

PlayerContext::PlayerContext(const BattleContext& battle, const std::shared_ptr<Raid::Player>& player)
    : BaseContext(battle.Host()->GlobalContext()), _player(player)
{
}

// The name "player" is answered here before the base is asked, so nothing the base knows can stand
// in for this player under that name.
HostPtr PlayerContext::GetVariableHost(std::string_view name)
{
    if (name == "player")
        return Player();
    return BaseContext::GetVariableHost(name);
}

// ---- DeckCardContext ----

DeckCardContext::DeckCardContext(const std::shared_ptr<Raid::DeckCard>& card)
    : BaseContext(card ? ContextOf(card->Player()) : nullptr), _card(card)
{
}

// The card is fetched once into a local, so the test and the use work on the same pointer; without
// a card there is no owner.
std::shared_ptr<Raid::Player> DeckCardContext::Owner() const
{
    const auto card = Card();
    return card ? card->Player() : nullptr;
}

// Reads the variable from the card's resource data, not from the deck card itself; without a card
// the answer is null.
std::shared_ptr<ScriptVar> DeckCardContext::GetScriptVariable(std::string_view name)
{
    const auto card = Card();
    return card ? VariableOf(card->Data().get(), name) : nullptr;
}

HostPtr DeckCardContext::GetVariableHost(std::string_view name)
{
    // The owner here is the `Player`, whereas a potion's context answers the same name with the
    // fighter, so a script moved between the two meets another host.
    if (name == "owner")
        return Owner();
    if (name == "card" || name == "deckcard")
        return Card();
    return BaseContext::GetVariableHost(name);
}

// ---- RelicContext ----

RelicContext::RelicContext(const std::shared_ptr<Raid::Relic>& relic)
    : BaseContext(relic ? ContextOf(relic->Owner()) : nullptr), _relic(relic)
{
}

// Follows the same scheme as the deck card: the resource data is asked, and a missing relic gives
// null.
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
    // Other names go to the base, which the constructor set up with the context of the relic's
    // owner.
    return BaseContext::GetVariableHost(name);
}

// ---- ApplyPotionContext ----

ApplyPotionContext::ApplyPotionContext(std::shared_ptr<BattleContext> battle, const std::shared_ptr<Raid::Potion>& potion)
    : SimpleItemContext(potion ? ContextOf(potion->Owner()) : nullptr, "potion", potion ? potion->Data() : nullptr,
                        potion ? potion->Upgrade() : 0),
      _battle(std::move(battle)), _potion(potion), _player(potion ? potion->Owner() : nullptr)
{
    // `Fighter` dereferences the battle context without a test of its own, so a null one has to be
    // stopped here.
    SYS_ASSERT(_battle != nullptr, "a potion's context needs the raid's battle context");
}

// The fighter is looked up at each call rather than stored, so the result follows the battle
// context's present state; without a player it is null.
FighterPtr ApplyPotionContext::Fighter() const
{
    const auto player = Player();
    return player ? _battle->FindFighter(*player) : nullptr;
}

// Keeps just the first target for the name "target": a list of A and B leaves A, and an empty list
// clears what an earlier call stored.
void ApplyPotionContext::RefreshTargets(const std::vector<FighterPtr>& targets)
{
    _target = targets.empty() ? nullptr : targets.front();
}

HostPtr ApplyPotionContext::GetVariableHost(std::string_view name)
{
    // Both names mean the fighter in battle, which can be null; a script that needs the raid
    // participant asks for "player".
    if (name == "owner" || name == "fighter")
        return Fighter();
    if (name == "target")
        return Target();
    if (name == "player")
        return Player();
    return SimpleItemContext::GetVariableHost(name);
}

// ---- The scripts' reach into the player and its items (declared in Scripts/ScriptContexts.h and
// Scripts/RaidScripts.h) ----

void IScriptContext::ChangeStat(const std::shared_ptr<Raid::Player>& player, Resources::EStat stat,
                                std::int32_t amount, const WorldObjectPtr& source, const WorldObjectPtr& tool)
{
    // The change is routed through the battle's environment with the player as an ordinary world
    // object; while there is no environment, nothing happens.
    if (const auto env = _battle->Env())
        env->ChangeStat(WorldObjectPtr(player), stat, amount, source, tool);
}

// The world is reached through the potion, so it is null once there is no potion.
Tidewell::IWorld* IPotionContext::World() const
{
    const auto item = Potion();
    return item ? item->World() : nullptr;
}

Tidewell::IWorld* IRelicContext::World() const
{
    const auto item = Relic();
    return item ? item->World() : nullptr;
}

void StatChangePotion::OnApply()
{
    // The amount is evaluated once, before any target is touched, so every target gets the same
    // number even if the change alters a variable the formula reads. The targets are copied
    // because a vector of fighters does not convert to a vector of world objects, though each
    // pointer does.
    IPotionContext& ctx = Ctx();
    const std::int32_t amount = ctx.Eval(Value).Int32();
    std::vector<WorldObjectPtr> targets;
    for (const FighterPtr& target : ctx.Targets())
        targets.push_back(target);
    ctx.ChangeStat(targets, Stat, amount, ctx.Fighter(), ctx.Potion());
}

} // namespace Raid
