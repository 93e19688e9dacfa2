/*
 * Gives running scripts their way into the world: it finds the battle and targets, hands buffs,
 * cards and draws to the fighters, and turns assets into script objects. Battle look-ups go
 * through the environment, which is not owned, so a missing environment or battle ends in null,
 * false or an empty result instead of an error. Making a script runs from the asset's class name
 * to its type and then to CreateScript, the step that throws when there is no type. Card-use
 * contexts and target lists are reused between uses, but only when their use count shows that
 * nobody else holds them.
 */
#include "Raid/Logic/Scripts/RaidContexts.h"

#include <algorithm>

#include "Common/Logic/Scripts/Contexts.h"
#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Platform/Logic/Resources/IResourceManager.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidScriptsRegistry.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/CachedCast.h"

namespace Raid {

// The owner made by lock() ends with the initialiser, so _envAt keeps nothing alive and is null if
// the environment had already expired. It is read from _env, so _env must be declared before
// _envAt in the class: members are initialised in declaration order.
BattleContext::BattleContext(std::shared_ptr<ParsersHost> host, std::weak_ptr<IBattleEnvironment> env)
    : _host(std::move(host)), _env(std::move(env)), _envAt(_env.lock().get())
{
    // Other methods use _host without a check, so a null host has to be stopped here.
    SYS_ASSERT(_host != nullptr, "a battle context needs the raid's expression host");
}

std::shared_ptr<Resources::DataRoot> BattleContext::Data() const { return _host->Data(); }

const std::shared_ptr<Sys::IRandom>& BattleContext::Random() const { return _host->Random(); }

void BattleContext::ApplyBaseBuff(const std::shared_ptr<Common::BaseContext>& context,
                                  const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                                  Resources::EBuff buff, std::int32_t value, const WorldObjectPtr& tool) const
{
    // The host's index operator turns the enum value into a buff asset; should that be null,
    // ApplyBuff returns without touching a target.
    ApplyBuff(context, targets, source, (*_host)[buff], value, tool);
}

void BattleContext::ApplyBuff(const std::shared_ptr<Common::BaseContext>& context,
                              const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                              const std::shared_ptr<Resources::Buff>& buff, std::int32_t value,
                              const WorldObjectPtr& tool) const
{
    // A buff link missing from the data would reach every fighter as a buff without data.
    if (buff == nullptr)
        return;
    // Boxed once, ahead of the loop, so each fighter receives the same box. Targets that are not
    // fighters are skipped.
    const Sys::Box valueBase = Sys::Box::From(value);
    // The cast is remembered per class: every buff a card or an ability gives comes this way.
    for (const WorldObjectPtr& target : targets)
        if (const auto fighter = Sys::CachedPointerCast<Fighter>(target))
            fighter->ApplyBuff(context, buff, source, valueBase, tool);
}

std::vector<std::shared_ptr<BattleCard>> BattleContext::SpawnCard(const std::vector<WorldObjectPtr>& targets,
                                                                  const std::shared_ptr<Resources::Card>& data,
                                                                  std::int32_t upgrade, Resources::EDestination dest,
                                                                  std::int32_t amount, const FighterPtr& sourceFighter,
                                                                  bool showBlink, bool showPopup) const
{
    // Grouped by target, in target order: two players and an amount of 3 give six entries, the
    // first player's three in front. An amount of zero or less spawns nothing, and a player listed
    // twice is served twice.
    std::vector<std::shared_ptr<BattleCard>> cards;
    for (const WorldObjectPtr& target : targets) {
        const auto player = std::dynamic_pointer_cast<PlayerFighter>(target);
        if (player == nullptr)
            continue;
        for (std::int32_t i = 0; i < amount; ++i)
            cards.push_back(player->SpawnCard(data, upgrade, dest, sourceFighter, showBlink, showPopup));
    }
    return cards;
}

DrawnCards BattleContext::DrawCards(const std::vector<WorldObjectPtr>& targets, std::int32_t amount,
                                    bool useDiscarded, Resources::ECardType type, const CardFilter& filter,
                                    bool showBlink, bool showPopup) const
{
    // One entry per player, in the order the players first appear. The amount counts for each
    // target in the list and is not shared out between them.
    DrawnCards drawn;
    for (const WorldObjectPtr& target : targets) {
        auto player = std::dynamic_pointer_cast<PlayerFighter>(target);
        if (player == nullptr)
            continue;
        auto cards = player->DrawCards(amount, useDiscarded, type, filter, showBlink, showPopup);
        // A player listed twice draws twice but keeps one entry: targets A, B, A with amount 2
        // give A up to four cards and B up to two. The search must come before the emplace, which
        // moves the player pointer away.
        auto entry = std::find_if(drawn.begin(), drawn.end(), [&](const auto& e) { return e.first == player; });
        if (entry == drawn.end())
            drawn.emplace_back(std::move(player), std::move(cards));
        else
            entry->second.insert(entry->second.end(), cards.begin(), cards.end());
    }
    return drawn;
}

FighterSequence BattleContext::EnumTargets(const FighterPtr& owner, const FighterPtr& target, Resources::ETarget mode,
                                           bool allVariants) const
{
    // Weak, so a stored sequence (an ability's targets) keeps no fighter alive.
    return FighterSequence([env = _env, ownerRef = std::weak_ptr<Fighter>(owner),
                            targetRef = std::weak_ptr<Fighter>(target), hasTarget = target != nullptr, mode,
                            allVariants]() -> FighterSequence::Step {
        const auto environment = env.lock();
        const auto ownerNow = ownerRef.lock();
        const auto targetNow = targetRef.lock();
        // hasTarget tells a target that was never given from one that has since gone. The first is
        // passed on to the battle as null; the second ends the sequence empty, so that it does not
        // turn into an untargeted one.
        if (environment == nullptr || ownerNow == nullptr || (hasTarget && targetNow == nullptr))
            return {};
        const auto battle = environment->FindBattleByFighter(*ownerNow);
        if (battle == nullptr)
            return {};
        return battle->EnumTargets(ownerNow, targetNow, mode, allVariants).Steps();
    });
}

// The result is a borrowed pointer for use at once; storing it would not keep the battle alive. A
// null owner gives null, so callers need to test only the result.
Battle* BattleContext::PeekBattleOf(const FighterPtr& owner) const
{
    IBattleEnvironment* environment = PeekEnv();
    return environment == nullptr || owner == nullptr ? nullptr : environment->PeekBattleByFighter(*owner);
}

std::vector<FighterPtr> BattleContext::CollectTargets(const FighterPtr& owner, const FighterPtr& target,
                                                      Resources::ETarget mode, bool allVariants) const
{
    std::vector<FighterPtr> found;
    CollectTargets(owner, target, mode, allVariants, found);
    return found;
}

// Without a battle, into stays exactly as it was passed, so a caller that reuses a vector must not
// take its old contents for new targets.
void BattleContext::CollectTargets(const FighterPtr& owner, const FighterPtr& target, Resources::ETarget mode,
                                   bool allVariants, std::vector<FighterPtr>& into) const
{
    // Asked at every use: the environment and the battle are read at once, without owners taken
    // (the walk makes and ends no object).
    if (Battle* battle = PeekBattleOf(owner))
        battle->CollectTargets(owner, target, mode, allVariants, into);
}

// Fills world objects instead of fighters, the element type that ApplyBuff, SpawnCard and
// DrawCards take, so the list can go to them without conversion.
void BattleContext::CollectTargetObjects(const FighterPtr& owner, const FighterPtr& target, Resources::ETarget mode,
                                         bool allVariants, std::vector<WorldObjectPtr>& into) const
{
    if (Battle* battle = PeekBattleOf(owner))
        battle->CollectTargetObjects(owner, target, mode, allVariants, into);
}

bool BattleContext::HasTargets(const FighterPtr& owner, const FighterPtr& target, Resources::ETarget mode,
                               bool allVariants) const
{
    Battle* battle = PeekBattleOf(owner);
    // No battle counts as no targets.
    return battle != nullptr && battle->HasTargets(owner, target, mode, allVariants);
}

FighterPtr BattleContext::FindFighter(const Player& player) const
{
    // A relic's script asks for its fighter often: the look-up is read at once, without owners.
    IBattleEnvironment* env = PeekEnv();
    if (env == nullptr)
        return nullptr;
    const Battle* battle = env->PeekBattleByPlayer(player);
    return battle ? battle->FindFighter(player) : nullptr;
}

bool BattleContext::EnqueueCard(const std::shared_ptr<PlayerFighter>& player, const std::shared_ptr<BattleCard>& card,
                                const FighterPtr& target, Resources::EDeck dest, bool autoUse) const
{
    // Unlike the peeking look-ups, this one holds the environment while the card is queued. False
    // can mean no player, no environment, no battle, or the battle's own refusal; a null target is
    // not checked here but passed on.
    const auto env = Env();
    if (player == nullptr || env == nullptr)
        return false;
    const auto battle = env->FindBattleByFighter(*player);
    return battle ? battle->EnqueueCard(player, card, target, dest, autoUse) : false;
}

std::string BattleContext::GetResourceName(const Resources::EffectsHost& data) const
{
    const auto& manager = _host->ResourcesHost();
    if (manager == nullptr)
        return {};
    // A missing manager and an asset without a known name both come out as an empty string.
    return manager->GetResourceName(data.Guid()).value_or(std::string());
}

std::string BattleContext::GetScriptTypeName(const Resources::EffectsHost& data) const
{
    return data.ScriptType.empty() ? GetResourceName(data) : data.ScriptType;
}

namespace {

// GetScriptTypeName's choice, looked up from the asset's own text when it names a class: a script
// is looked up each time one is made, and the name need not be copied for that.
template <class TData>
const Common::ScriptType* ScriptTypeOf(const BattleContext& context, const TData& data)
{
    // The asset keeps its own static type through the template, so the registry call is resolved
    // for cards, relics or buffs separately and not for their common base.
    if (!data.ScriptType.empty())
        return ScriptTypes::GetScriptType(data.ScriptType, data);
    return ScriptTypes::GetScriptType(context.GetResourceName(data), data);
}

} // namespace

const Common::ScriptType* BattleContext::GetScriptType(const Resources::Card& data) const
{
    return ScriptTypeOf(*this, data);
}
const Common::ScriptType* BattleContext::GetScriptType(const Resources::Relic& data) const
{
    return ScriptTypeOf(*this, data);
}
const Common::ScriptType* BattleContext::GetScriptType(const Resources::Buff& data) const
{
    return ScriptTypeOf(*this, data);
}
const Common::ScriptType* BattleContext::GetScriptType(const Resources::Potion& data) const
{
    return ScriptTypeOf(*this, data);
}
const Common::ScriptType* BattleContext::GetScriptType(const Resources::Ability& data) const
{
    return ScriptTypeOf(*this, data);
}
const Common::ScriptType* BattleContext::GetScriptType(const Resources::Event& data) const
{
    return ScriptTypeOf(*this, data);
}

std::shared_ptr<Sys::Object> BattleContext::CreateScript(const Common::ScriptType* type,
                                                        const Resources::EffectsHost& data, const Sys::TypeInfo& family,
                                                        const Common::ScriptVars* overrides) const
{
    // The message carries the asset's resource name, even when the class that was not found came
    // from its ScriptType.
    if (type == nullptr)
        throw Sys::InvalidCastException("Missed script type (name='" + GetResourceName(data) + "')");
    return type->InstantiateObject(family, data.Variables.get(), overrides);
}

std::shared_ptr<ApplyCardContext> BattleContext::CardUseContext(const std::shared_ptr<BattleCard>& card,
                                                                 const FighterPtr& target)
{
    // One kept beyond its use (by a script, a buff or a use still running) stays as it was: this
    // use gets a context of its own.
    if (_lastCardUse == nullptr || _lastCardUse.use_count() != 1 || !_lastCardUse->Renew(card, target))
        _lastCardUse = Sys::MakeShared<ApplyCardContext>(card, target);
    // The caller's copy raises the count to 2. A nested card use therefore finds the context taken
    // and makes a new one, while a use that starts after the copy is dropped can renew the old
    // one.
    return _lastCardUse;
}

std::shared_ptr<std::vector<WorldObjectPtr>> BattleContext::TargetList()
{
    if (_targetLists.empty())
        return std::make_shared<std::vector<WorldObjectPtr>>();
    // Moved out, so the pool keeps no share and the caller holds the list alone, as KeepTargetList
    // later requires. The pop then removes the null pointer left behind.
    auto list = std::move(_targetLists.back());
    _targetLists.pop_back();
    return list;
}

void BattleContext::KeepTargetList(const FighterSequence& done)
{
    // A count of 1 means that only the finished sequence holds the list. With any other holder it
    // is left alone, since clearing it would empty that holder's targets too.
    const auto& list = done.List();
    if (list == nullptr || list.use_count() != 1)
        return;
    // Every fixed list is made modifiable (FighterSequence::OfObjects).
    auto kept = std::const_pointer_cast<std::vector<WorldObjectPtr>>(list);
    // Clearing lets go of the world objects, so the pool keeps none alive, while the vector's
    // capacity stays for the next use. The sequence still points to this list, so it must not be
    // walked again.
    kept->clear();
    _targetLists.push_back(std::move(kept));
}

} // namespace Raid
