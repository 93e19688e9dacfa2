/*
 * Carries out what a script asks of its context: battle requests go to the raid's battle context,
 * variable paths to whatever Context() gives, and subscriptions to the post of the world that
 * World() names. Both ways of subscribing wrap the handler with the alive token before
 * SubscribeGuarded enters it in the post. The key, the world and the list of slots belong
 * together: the first subscription sets them, and removals go through the list. A missing post,
 * context or variable throws, whereas a missing battle environment or event makes the call do
 * nothing or give a neutral value.
 */
#include "Raid/Logic/Scripts/ScriptContexts.h"

#include <algorithm>

#include "Common/Logic/Scripts/Contexts.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/World/Event.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

namespace {

// An item that is gone gives no world, so a subscription through its context ends in
// SubscribeGuarded's exception instead of a null dereference.
Tidewell::IWorld* WorldOf(const Tidewell::WorldObject* object) { return object ? object->World() : nullptr; }

// Asks Context() once and returns an owner, so the context stays alive for the whole look-up. The
// path serves only the message.
std::shared_ptr<Common::BaseContext> RequireContext(const IScriptContext& self, const std::string& path)
{
    auto context = self.Context();
    if (context == nullptr)
        throw Sys::InvalidOperationException("Missed context (path='" + path + "')");
    return context;
}

} // namespace

// ---- IScriptContext ----

IScriptContext::IScriptContext(std::shared_ptr<BattleContext> battle)
    : _battle(std::move(battle))
{
    // The services below use _battle without a check of their own, so the rule is set here once.
    SYS_ASSERT(_battle != nullptr, "a script context needs the raid's battle context");
}

// By now the derived part is gone and World() is pure virtual here, so the clean-up must not call
// it. UnsubscribeAll is not virtual and reaches the post through _world, which still exists while
// this body runs.
IScriptContext::~IScriptContext()
{
    // Callbacks are guarded by _alive already; this frees the post's slots too.
    UnsubscribeAll();
}

// The number in the token is never read; only its lifetime counts. Callers get it weakly, since a
// callback that owned it would still pass the guard after the context had gone.
std::weak_ptr<int> IScriptContext::AliveToken() const
{
    // Made at the first callback that needs it: most contexts (a card's, an ability's) never
    // subscribe nor guard a choice, and then have nothing to make and let go of.
    if (_alive == nullptr)
        _alive = std::make_shared<int>(0);
    return _alive;
}

// Asks the remembered world, not World(): the slot numbers belong to that world's post, and the
// item behind World() may be gone by now. The lock ends on return, so use the pointer at once and
// do not store it.
Tidewell::WorldPost* IScriptContext::LivePost() const
{
    const auto world = _world.lock();
    return world ? world->Post() : nullptr;
}

// An empty callback still takes a slot and gets an id; its wrapper then does nothing at each
// event.
std::int32_t IScriptContext::Subscribe(const Sys::TypeInfo& type, Tidewell::EventCallback callback,
                                       const WorldObjectPtr& target)
{
    // A dropped context is never called back, even before its removal reaches the post.
    auto guarded = [alive = AliveToken(),
                    callback = std::move(callback)](const std::shared_ptr<Tidewell::WorldEvent>& evt) {
        // Only whether the context is gone is asked: nothing is kept alive by the answer.
        if (!alive.expired() && callback)
            callback(evt);
    };
    // Not dispatched: an override that records subscriptions does so in its own Subscribe, and a
    // qualified call of this one (a relic's life-long subscriptions) records none.
    return IScriptContext::SubscribeGuarded(type, std::move(guarded), target);
}

// Example: the first subscription gets Id 7 and Index 3 from the post, so _key is 7 and the list
// {3}. The next one in the same world is entered under key 7, and its index 5 makes the list {3,
// 5}. The index is what the caller gets and hands to Unsubscribe.
std::int32_t IScriptContext::SubscribeGuarded(const Sys::TypeInfo& type, Tidewell::EventCallback guarded,
                                              const WorldObjectPtr& target)
{
    Tidewell::IWorld* world = World();
    Tidewell::WorldPost* post = world ? world->Post() : nullptr;
    if (post == nullptr)
        throw Sys::InvalidOperationException("No event post to subscribe to (type='" + type.FullName() + "')");

    // Once the old world is gone this is null and never equals the new world, even if that one
    // sits at the same address.
    const auto current = _world.lock();
    if (_key != 0 && current.get() == world) {
        const std::int32_t index = post->Subscribe(_key, type, std::move(guarded), target);
        _subscriptions.push_back(index);
        return index;
    }
    // Getting here with a key means the old world is gone or differs from this one. A second
    // living world is refused, because a new key would lose track of the slots still held in the
    // first.
    SYS_ASSERT(_key == 0 || current == nullptr, "a script context subscribes in one world only");
    // The first subscription (or the first since the old world went away) makes the key.
    std::weak_ptr<Tidewell::IWorld> owner = world->weak_from_this();
    // Without a shared owner the weak pointer would be empty, LivePost would find no post, and the
    // slots could not be given back.
    SYS_ASSERT(!owner.expired(), "a world that scripts subscribe in is owned by a std::shared_ptr");
    // Indices from a vanished world mean nothing in the new post; if kept, they could free slots
    // of other subscribers there.
    _subscriptions.clear();
    // The key and the world are set only after the post has answered, so a throw here cannot pair
    // the old key with the new world.
    const auto made = post->SubscribeAuto(type, std::move(guarded), target);
    _key = made.Id;
    _world = std::move(owner);
    _subscriptions.push_back(made.Index);
    return made.Index;
}

// Example: with {3, 5}, the first Unsubscribe(3) leaves {5} and tells the post; a second one finds
// nothing and returns.
void IScriptContext::Unsubscribe(std::int32_t id)
{
    const auto found = std::find(_subscriptions.begin(), _subscriptions.end(), id);
    if (found == _subscriptions.end())
        return;
    // Erased whether or not the post still exists: once the world is gone, only the list is left
    // to tidy.
    _subscriptions.erase(found);
    if (Tidewell::WorldPost* post = LivePost())
        post->Unsubscribe(id);
}

void IScriptContext::UnsubscribeAll()
{
    // The slots this context still holds, the same ones Unsubscribe accepts; one it removed on
    // its own is not queued for removal again. Most scripts hold none (and each context is asked
    // twice, when its owner goes and when it is freed): no world to reach for then.
    if (_subscriptions.empty())
        return;
    if (Tidewell::WorldPost* post = LivePost())
        for (const std::int32_t id : _subscriptions)
            post->Unsubscribe(id);
    // The key and the world stay, so a later subscription in the same world goes on under the same
    // key.
    _subscriptions.clear();
}

CardDialogCallback IScriptContext::Guard(CardDialogCallback callback) const
{
    // An empty callback stays empty instead of being wrapped, so a receiver that tests for one
    // still sees none.
    if (!callback)
        return callback;
    return [alive = AliveToken(),
            callback = std::move(callback)](const std::vector<CardDialogEntry>& chosen) {
        if (alive.lock() != nullptr)
            callback(chosen);
    };
}

const std::shared_ptr<Sys::IRandom>& IScriptContext::Random() const { return _battle->Random(); }

std::shared_ptr<Resources::DataRoot> IScriptContext::StaticData() const { return _battle->Data(); }

// Normal is also the answer when the environment, the fighter or its battle is missing, so it does
// not prove that a battle is running.
Resources::EBattleKind IScriptContext::BattleKind() const
{
    const auto env = _battle->Env();
    const auto fighter = Fighter();
    if (env == nullptr || fighter == nullptr)
        return Resources::EBattleKind::Normal;
    const auto battle = env->FindBattleByFighter(*fighter);
    return battle ? battle->BattleKind() : Resources::EBattleKind::Normal;
}

bool IScriptContext::EnqueueCard(const std::shared_ptr<BattleCard>& card, const FighterPtr& target,
                                 Resources::EDeck dest, bool autoUse)
{
    // The cast gives null both for no fighter and for one that is not a player's; the request goes
    // on either way.
    return _battle->EnqueueCard(std::dynamic_pointer_cast<PlayerFighter>(Fighter()), card, target, dest, autoUse);
}

void IScriptContext::AddFighter(std::uint32_t side, const FighterPtr& newFighter)
{
    const auto env = _battle->Env();
    const auto fighter = Fighter();
    if (env == nullptr || fighter == nullptr)
        return;
    // The battle is looked up by this context's own fighter, not by the newcomer.
    if (const auto battle = env->FindBattleByFighter(*fighter))
        battle->AddFighter(side, newFighter);
}

void IScriptContext::ChangeStat(const std::vector<WorldObjectPtr>& targets, Resources::EStat stat, std::int32_t amount,
                                const WorldObjectPtr& source, const WorldObjectPtr& tool)
{
    if (const auto env = _battle->Env())
        env->ChangeStat(targets, stat, amount, source, tool);
}

void IScriptContext::ChangeStat(const FighterPtr& target, Resources::EStat stat, std::int32_t amount,
                                const WorldObjectPtr& source, const WorldObjectPtr& tool)
{
    // Naming the vector type selects the list overload; a bare {target} could match this overload
    // again. A null target becomes a list with one null entry, not an empty list.
    ChangeStat(std::vector<WorldObjectPtr>{target}, stat, amount, source, tool);
}

DamageTotals IScriptContext::DealDamage(const std::vector<WorldObjectPtr>& targets, std::int32_t amount,
                                        const WorldObjectPtr& source, const WorldObjectPtr& weapon,
                                        EDamageModifier modify)
{
    const auto env = _battle->Env();
    return env ? env->DealDamage(targets, amount, source, weapon, modify) : DamageTotals{};
}

// The argument order differs between the overloads: source comes before amount here, but after it
// in the list form.
DamageTotals IScriptContext::DealDamage(const WorldObjectPtr& target, const WorldObjectPtr& source,
                                        std::int32_t amount, const WorldObjectPtr& tool, EDamageModifier modify)
{
    return DealDamage(std::vector<WorldObjectPtr>{target}, amount, source, tool, modify);
}

void IScriptContext::ApplyBaseBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                                   Resources::EBuff buff, std::int32_t value, const WorldObjectPtr& tool)
{
    _battle->ApplyBaseBuff(Context(), targets, source, buff, value, tool);
}

void IScriptContext::ApplyBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                               const std::shared_ptr<Resources::Buff>& buff, std::int32_t value,
                               const WorldObjectPtr& tool)
{
    _battle->ApplyBuff(Context(), targets, source, buff, value, tool);
}

// Calls the virtual list form, so a family's override, with its own evaluation context, also
// serves a single target.
void IScriptContext::ApplyBaseBuff(const FighterPtr& target, const WorldObjectPtr& source, Resources::EBuff buff,
                                   std::int32_t value, const WorldObjectPtr& tool)
{
    ApplyBaseBuff(std::vector<WorldObjectPtr>{target}, source, buff, value, tool);
}

void IScriptContext::ApplyBuff(const FighterPtr& target, const WorldObjectPtr& source,
                               const std::shared_ptr<Resources::Buff>& buff, std::int32_t value,
                               const WorldObjectPtr& tool)
{
    ApplyBuff(std::vector<WorldObjectPtr>{target}, source, buff, value, tool);
}

std::vector<std::shared_ptr<BattleCard>> IScriptContext::SpawnCard(const std::vector<WorldObjectPtr>& targets,
                                                                   const std::shared_ptr<Resources::Card>& data,
                                                                   std::int32_t upgrade, Resources::EDestination dest,
                                                                   std::int32_t amount, bool showBlink,
                                                                   bool showPopup)
{
    return _battle->SpawnCard(targets, data, upgrade, dest, amount, Fighter(), showBlink, showPopup);
}

std::vector<std::shared_ptr<BattleCard>> IScriptContext::SpawnCard(const FighterPtr& target,
                                                                   const std::shared_ptr<Resources::Card>& data,
                                                                   std::int32_t upgrade, Resources::EDestination dest,
                                                                   std::int32_t amount, bool showBlink,
                                                                   bool showPopup)
{
    return SpawnCard(std::vector<WorldObjectPtr>{target}, data, upgrade, dest, amount, showBlink, showPopup);
}

DrawnCards IScriptContext::DrawCards(const std::vector<WorldObjectPtr>& targets, std::int32_t amount,
                                     bool useDiscarded, Resources::ECardType type, const CardFilter& filter,
                                     bool showBlink, bool showPopup)
{
    return _battle->DrawCards(targets, amount, useDiscarded, type, filter, showBlink, showPopup);
}

DrawnCards IScriptContext::DrawCards(const FighterPtr& target, std::int32_t amount, bool useDiscarded,
                                     Resources::ECardType type, const CardFilter& filter, bool showBlink,
                                     bool showPopup)
{
    return _battle->DrawCards(std::vector<WorldObjectPtr>{target}, amount, useDiscarded, type, filter, showBlink,
                              showPopup);
}

FighterSequence IScriptContext::EnumTargets(const FighterPtr& owner, const FighterPtr& target, Resources::ETarget mode,
                                            bool allVariants)
{
    return _battle->EnumTargets(owner, target, mode, allVariants);
}

// Only a false from GetVariable counts as not found; an empty box that was found is returned as it
// is.
Sys::Box IScriptContext::Get(const std::string& path)
{
    const auto context = RequireContext(*this, path);
    Sys::Box value;
    if (!context->GetVariable(path, value))
        throw Sys::InvalidOperationException("Variable not found (path='" + path + "')");
    return value;
}

void IScriptContext::Set(const std::string& path, Sys::Box value)
{
    (void)RequireContext(*this, path)->SetVariable(path, std::move(value));
}

// Example: with nothing stored, a default of 5 is set and returned; if that write took, a later
// call with default 9 gives 5. A write that is not accepted goes unreported, and the default is
// returned all the same.
Sys::Box IScriptContext::Get(const std::string& path, Sys::Box valueDefault)
{
    const auto context = RequireContext(*this, path);
    Sys::Box value;
    if (context->GetVariable(path, value))
        return value;
    (void)context->SetVariable(path, valueDefault);
    return valueDefault;
}

// ---- The family's worlds (the battle's and the player's items beside them) ----

Tidewell::IWorld* IEventContext::World() const { return WorldOf(Event().get()); }

// ---- IEventContext ----

void IEventContext::Finish()
{
    // The local pointer shares ownership, so the event outlives the call even if finishing it
    // releases its other owners.
    if (const auto evt = Event())
        evt->Finish();
}

// Without an event no battle starts, and the creatures and rewards passed in are dropped.
void IEventContext::StartBattle(Resources::EBattleKind battleKind, std::vector<Resources::CreatureInfo> creatures,
                                std::shared_ptr<Resources::TokenRewards> tokens,
                                std::shared_ptr<Resources::RewardsPack> rewardsPack)
{
    if (const auto evt = Event())
        evt->StartBattle(battleKind, std::move(creatures), std::move(tokens), std::move(rewardsPack));
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::IScriptContext, "Vorlenmark.Raid.IScriptContext") { t.Module("Raid.Logic"); }
SYS_DEFINE_TYPE(Raid::IPlayerContext, "Vorlenmark.Raid.IPlayerContext")
{
    t.Module("Raid.Logic").Implements<Raid::IScriptContext>();
}
// Each player family below lists IScriptContext beside IPlayerContext, naming its whole chain of
// bases.
SYS_DEFINE_TYPE(Raid::ICardContext, "Vorlenmark.Raid.ICardContext")
{
    t.Module("Raid.Logic").Implements<Raid::IPlayerContext>().Implements<Raid::IScriptContext>();
}
SYS_DEFINE_TYPE(Raid::IPotionContext, "Vorlenmark.Raid.IPotionContext")
{
    t.Module("Raid.Logic").Implements<Raid::IPlayerContext>().Implements<Raid::IScriptContext>();
}
SYS_DEFINE_TYPE(Raid::IRelicContext, "Vorlenmark.Raid.IRelicContext")
{
    t.Module("Raid.Logic").Implements<Raid::IPlayerContext>().Implements<Raid::IScriptContext>();
}
SYS_DEFINE_TYPE(Raid::IEventContext, "Vorlenmark.Raid.IEventContext")
{
    t.Module("Raid.Logic").Implements<Raid::IPlayerContext>().Implements<Raid::IScriptContext>();
}
// Abilities and buffs derive straight from IScriptContext, so they have no player or card dialog
// and must not be registered as player contexts.
SYS_DEFINE_TYPE(Raid::IAbilityContext, "Vorlenmark.Raid.IAbilityContext")
{
    t.Module("Raid.Logic").Implements<Raid::IScriptContext>();
}
SYS_DEFINE_TYPE(Raid::IBuffContext, "Vorlenmark.Raid.IBuffContext")
{
    t.Module("Raid.Logic").Implements<Raid::IScriptContext>();
}
