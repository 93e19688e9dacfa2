#pragma once
// The raid's battle context: one per raid, joining the raid's expression host to the raid root
// seen as a battle environment. Every battle object and every script context reaches the host,
// the data and the script classes through it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Raid/Logic/Scripts/RaidScriptsHost.h"

namespace Tidewell {
class WorldObject;
} // namespace Tidewell

namespace Common {
class ScriptType;
class ScriptVars;
} // namespace Common

namespace Raid::Resources {
class Ability;
class Card;
class Event;
class Potion;
class Relic;
} // namespace Raid::Resources

namespace Raid {

// The battle's objects (World/BattleObjects.h).
class Battle;
class BattleCard;
class Fighter;
class FighterSequence;
class Player;
class PlayerFighter;
// The raid root's face towards scripts; the raid world implements it.
class IBattleEnvironment;
// A card use's formula context (ItemContexts.h).
class ApplyCardContext;

using WorldObjectPtr = std::shared_ptr<Tidewell::WorldObject>;
using FighterPtr = std::shared_ptr<Fighter>;

// The cards drawn per player fighter, in target order.
using DrawnCards = std::vector<std::pair<FighterPtr, std::vector<std::shared_ptr<BattleCard>>>>;
using CardFilter = std::function<bool(const BattleCard&)>;

// Held by std::shared_ptr: the raid root owns it and every script context shares it.
class BattleContext {
public:
    // The root owns its battle context, so the context refers back to it weakly.
    BattleContext(std::shared_ptr<ParsersHost> host, std::weak_ptr<IBattleEnvironment> env);

    const std::shared_ptr<ParsersHost>& Host() const noexcept { return _host; }
    // None once the root is gone.
    std::shared_ptr<IBattleEnvironment> Env() const { return _env.lock(); }
    // The same without an owner taken, while it lives: for look-ups answered at once.
    IBattleEnvironment* PeekEnv() const noexcept { return _env.expired() ? nullptr : _envAt; }
    std::shared_ptr<Resources::DataRoot> Data() const;
    const std::shared_ptr<Sys::IRandom>& Random() const;

    // The host's base buff of that type applied to every fighter among the targets, in order, with
    // "base" = `value` in `context`; nothing when the host has no such buff. Other targets are
    // skipped.
    void ApplyBaseBuff(const std::shared_ptr<Common::BaseContext>& context, const std::vector<WorldObjectPtr>& targets,
                       const WorldObjectPtr& source, Resources::EBuff buff, std::int32_t value,
                       const WorldObjectPtr& tool) const;
    // The same with the given buff data; nothing without data.
    void ApplyBuff(const std::shared_ptr<Common::BaseContext>& context, const std::vector<WorldObjectPtr>& targets,
                   const WorldObjectPtr& source, const std::shared_ptr<Resources::Buff>& buff, std::int32_t value,
                   const WorldObjectPtr& tool) const;
    // `amount` cards for every player fighter among the targets, in order; every card made, in
    // spawning order. Other targets are skipped.
    std::vector<std::shared_ptr<BattleCard>> SpawnCard(const std::vector<WorldObjectPtr>& targets,
                                                       const std::shared_ptr<Resources::Card>& data,
                                                       std::int32_t upgrade, Resources::EDestination dest,
                                                       std::int32_t amount, const FighterPtr& sourceFighter,
                                                       bool showBlink, bool showPopup) const;
    // One entry per player fighter among the targets, in order; other targets get none. A fighter
    // named twice draws twice into its one entry.
    DrawnCards DrawCards(const std::vector<WorldObjectPtr>& targets, std::int32_t amount, bool useDiscarded,
                         Resources::ECardType type, const CardFilter& filter, bool showBlink, bool showPopup) const;
    // Lazy: each enumeration looks the owner's battle up on its first step (none: empty), then
    // yields that battle's targets. The sequence holds the owner and target weakly; a given target
    // that is gone by then yields nothing.
    FighterSequence EnumTargets(const FighterPtr& owner, const FighterPtr& target, Resources::ETarget mode,
                                bool allVariants) const;
    // The same targets taken now (Battle::CollectTargets, Battle::HasTargets on the owner's
    // battle): none, and false, without an owner or a battle.
    std::vector<FighterPtr> CollectTargets(const FighterPtr& owner, const FighterPtr& target, Resources::ETarget mode,
                                           bool allVariants) const;
    // Appended to `into`.
    void CollectTargets(const FighterPtr& owner, const FighterPtr& target, Resources::ETarget mode,
                        bool allVariants, std::vector<FighterPtr>& into) const;
    void CollectTargetObjects(const FighterPtr& owner, const FighterPtr& target, Resources::ETarget mode,
                              bool allVariants, std::vector<WorldObjectPtr>& into) const;
    bool HasTargets(const FighterPtr& owner, const FighterPtr& target, Resources::ETarget mode,
                    bool allVariants) const;
    // The player's fighter in the battle the player is in; none outside a battle.
    FighterPtr FindFighter(const Player& player) const;
    // Battle::EnqueueCard on the battle of `player`; false when there is none.
    bool EnqueueCard(const std::shared_ptr<PlayerFighter>& player, const std::shared_ptr<BattleCard>& card,
                     const FighterPtr& target, Resources::EDeck dest, bool autoUse) const;

    // The asset's ScriptType when set, else the asset's resource name (empty when the raid's
    // resource manager does not know the asset).
    std::string GetScriptTypeName(const Resources::EffectsHost& data) const;
    // The resource name of the asset as the raid's resource manager files it; empty when unknown.
    std::string GetResourceName(const Resources::EffectsHost& data) const;

    const Common::ScriptType* GetScriptType(const Resources::Card& data) const;
    const Common::ScriptType* GetScriptType(const Resources::Relic& data) const;
    const Common::ScriptType* GetScriptType(const Resources::Buff& data) const;
    const Common::ScriptType* GetScriptType(const Resources::Potion& data) const;
    const Common::ScriptType* GetScriptType(const Resources::Ability& data) const;
    const Common::ScriptType* GetScriptType(const Resources::Event& data) const;

    // The owners' script creation: the class the asset names, filled with the asset's variables
    // and then `overrides`. No class: Sys::InvalidCastException "Missed script type (name='...')";
    // a class of another family: the registry's invalid-cast error.
    template <class TScript, class TData>
    std::shared_ptr<TScript> CreateScript(const TData& data, const Common::ScriptVars* overrides = nullptr) const
    {
        return std::static_pointer_cast<TScript>(
            CreateScript(GetScriptType(data), data, Sys::TypeOf<TScript>(), overrides));
    }

    // The apply context of a use of `card` on `target`: the raid's last card use's, set up anew,
    // when nothing else kept it; else a new one. Cards are used at nearly every turn of a raid.
    std::shared_ptr<ApplyCardContext> CardUseContext(const std::shared_ptr<BattleCard>& card, const FighterPtr& target);
    // An empty list for a card use's targets: one an earlier use left behind, else a new one.
    std::shared_ptr<std::vector<WorldObjectPtr>> TargetList();
    // A card's wrapper is done with `done` (it holds it no more once it lets this copy go): a list
    // nothing else holds is emptied now, its fighters let go in order as its end would, and kept
    // for TargetList. A list a script kept, or a computed sequence, is left as it is.
    void KeepTargetList(const FighterSequence& done);

private:
    // The battle `owner` fights in, read at once without owners taken; none without an owner, an
    // environment or a battle.
    Battle* PeekBattleOf(const FighterPtr& owner) const;
    std::shared_ptr<Sys::Object> CreateScript(const Common::ScriptType* type, const Resources::EffectsHost& data,
                                             const Sys::TypeInfo& family, const Common::ScriptVars* overrides) const;

    std::shared_ptr<ParsersHost> _host;
    std::weak_ptr<IBattleEnvironment> _env;
    // Where `_env` points, taken once: a reference that has expired never lives again.
    IBattleEnvironment* _envAt = nullptr;
    std::shared_ptr<ApplyCardContext> _lastCardUse;
    // At most one a card that has been used, so few.
    std::vector<std::shared_ptr<std::vector<WorldObjectPtr>>> _targetLists;
};

} // namespace Raid
