#pragma once
// The formula contexts of the raid's battle objects. They form one tree per raid below the raid's
// global context: a player's context, below it the player's fighter's, below that the contexts of
// the fighter's cards and buffs; items of a player (relics, events, potions) hang below the
// player's. Each context names the objects a formula reaches with "host.name" ("owner.hp",
// "card.Id"), answers the script variables of its data asset as bare names and passes everything
// else up.
//
// The objects own their contexts, so every context refers to its object weakly; a context whose
// object is gone answers no host for it. Host names are compared exactly.
//
// Each context is defined beside the object it reads: the battle's in Raid/Logic/Battle
// (BattleContexts.cpp), the player's and its items' in Raid/Logic/Player (PlayerContexts.cpp), the
// dungeon event's in Raid/Logic/Events (Event.cpp), the rest in ItemContexts.cpp.
//
// Registered names: "Vorlenmark.Raid.<Class>" for every context of this file.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Common/Logic/Scripts/Contexts.h"
#include "Raid/Logic/World/BattleObjects.h"

namespace Raid {

class BattleContext;

// A player's context, below the raid's global context: "player" is the player.
class PlayerContext : public Common::BaseContext {
    SYS_OBJECT(PlayerContext)

public:
    PlayerContext(const BattleContext& battle, const std::shared_ptr<Raid::Player>& player);

    std::shared_ptr<Raid::Player> Player() const { return _player.lock(); }

    std::shared_ptr<Common::ScriptVar> GetScriptVariable(std::string_view) override { return nullptr; }
    std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override;

private:
    std::weak_ptr<Raid::Player> _player;
};

// A fighter's context: below its player's context for a player's fighter, below the raid's global
// context for a creature. "owner" is the fighter; "bdamage" and "rdamage" act on it.
class FighterContext : public Common::BaseContext {
    SYS_OBJECT(FighterContext)

public:
    FighterContext(const BattleContext& battle, const FighterPtr& owner);

    FighterPtr Owner() const { return _owner.lock(); }

    // `amount` through the outgoing modifiers of the fighter's buffs (no source, no target,
    // Standard); the relics are not asked. `amount` itself once the fighter is gone.
    std::int32_t GetBuffedDamage(std::int32_t amount);
    std::int32_t GetRawDamage(std::int32_t damage) { return damage; }
    // The value of that buff on the fighter; 0 when it holds none.
    std::int32_t GetBuffValue(Resources::EBuff type) const;

    std::shared_ptr<Common::ScriptVar> GetScriptVariable(std::string_view) override { return nullptr; }
    std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override;
    FunctionRoutine GetFunction(std::string_view path) override;

private:
    std::weak_ptr<Fighter> _owner;
};

// A buff's context, below its fighter's: "buff" is the buff; bare names find the buff data's
// script variables.
class BuffContext : public Common::BaseContext {
    SYS_OBJECT(BuffContext)

public:
    explicit BuffContext(const std::shared_ptr<BattleBuff>& buff);

    std::shared_ptr<BattleBuff> Buff() const { return _buff.lock(); }

    std::shared_ptr<Common::ScriptVar> GetScriptVariable(std::string_view name) override;
    std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override;

private:
    std::weak_ptr<BattleBuff> _buff;
};

// A card in battle, below its fighter's context: "owner" is the fighter, "card" the card,
// "deckcard" the deck card it was dealt from (none for a spawned card). Bare names find the card
// data's variables: the deck card's data when dealt from one, else the card's own.
class BattleCardContext : public Common::BaseContext {
    SYS_OBJECT(BattleCardContext)

public:
    explicit BattleCardContext(const std::shared_ptr<BattleCard>& card);
    // Below `parent`, taken as the card's fighter's context earlier.
    BattleCardContext(const std::shared_ptr<BattleCard>& card, std::shared_ptr<Common::BaseContext> parent);

    FighterPtr Owner() const;
    std::shared_ptr<BattleCard> Card() const { return card_.lock(); }

    std::shared_ptr<Common::ScriptVar> GetScriptVariable(std::string_view name) override;
    std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override;

private:
    std::weak_ptr<BattleCard> card_;
};

// A deck card, made afresh for each evaluation: below its player's context (a root without a
// player). "owner" is the player; "card" and "deckcard" the deck card.
class DeckCardContext : public Common::BaseContext {
    SYS_OBJECT(DeckCardContext)

public:
    explicit DeckCardContext(const std::shared_ptr<Raid::DeckCard>& card);

    std::shared_ptr<Raid::DeckCard> Card() const { return _card.lock(); }
    std::shared_ptr<Raid::Player> Owner() const;

    std::shared_ptr<Common::ScriptVar> GetScriptVariable(std::string_view name) override;
    std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override;

private:
    std::weak_ptr<Raid::DeckCard> _card;
};

// A dungeon event of a player, below the player's context (a root without event or player):
// "owner" is the player, "event" the event.
class EventContext : public Common::BaseContext {
    SYS_OBJECT(EventContext)

public:
    explicit EventContext(const std::shared_ptr<Raid::Event>& evt);

    std::shared_ptr<Raid::Event> Event() const { return _evt.lock(); }

    std::shared_ptr<Common::ScriptVar> GetScriptVariable(std::string_view name) override;
    std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override;

private:
    std::weak_ptr<Raid::Event> _evt;
};

// A relic of a player, below the player's context (a root without relic or player): "owner" is
// the player, "relic" the relic.
class RelicContext : public Common::BaseContext {
    SYS_OBJECT(RelicContext)

public:
    explicit RelicContext(const std::shared_ptr<Raid::Relic>& relic);

    std::shared_ptr<Raid::Relic> Relic() const { return _relic.lock(); }

    std::shared_ptr<Common::ScriptVar> GetScriptVariable(std::string_view name) override;
    std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override;

private:
    std::weak_ptr<Raid::Relic> _relic;
};

// One application of a card or an ability, below the owner fighter's context: "owner" and
// "fighter" are the owner, "target" the first target.
class ApplyItemContext : public Common::BaseContext {
    SYS_OBJECT(ApplyItemContext)

public:
    FighterPtr Owner() const { return _owner.lock(); }

    // Fighters that are gone by now read as none, in their places.
    std::vector<FighterPtr> Targets() const;
    void Targets(const std::vector<FighterPtr>& targets);
    // Targets() of an empty list, without one made: an ability's context at each turn's end.
    void ClearTargets() noexcept
    {
        _count = 0;
        _first.reset();
        _rest.clear();
    }
    // Enumerated once, now.
    void Targets(const FighterSequence& targets) { Targets(targets.ToVector()); }
    // None when there are no targets or the index is not below their count.
    FighterPtr GetTarget(std::int32_t index) const;

    std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override;

protected:
    ApplyItemContext(const FighterPtr& owner, std::span<const FighterPtr> targets);
    // The owner and the one target of a new application, as the constructor sets them.
    void Retarget(const FighterPtr& owner, const FighterPtr& target);

private:
    std::weak_ptr<Fighter> _owner;
    // Weak: an ability's context keeps its targets between applications. The first is held in
    // place: a card's use makes a context for its one target at every use.
    std::weak_ptr<Fighter> _first;
    std::vector<std::weak_ptr<Fighter>> _rest;
    std::size_t _count = 0;
};

// One use of a card, made for the use or renewed from the raid's last one (BattleContext::
// CardUseContext); the targets are the main target alone.
// "card" is the card, "deckcard" its deck card; bare names as in BattleCardContext.
class ApplyCardContext final : public ApplyItemContext {
    SYS_OBJECT(ApplyCardContext)

public:
    ApplyCardContext(const std::shared_ptr<BattleCard>& card, const FighterPtr& target);

    std::shared_ptr<BattleCard> Card() const { return _card.lock(); }

    // Set up in place as a new context for a use of `card` on `target` would be: the owner, the
    // target and the parent of now. False, with nothing changed, where a new one would differ
    // (one made without a parent holds the root constants).
    bool Renew(const std::shared_ptr<BattleCard>& card, const FighterPtr& target);

    std::shared_ptr<Common::ScriptVar> GetScriptVariable(std::string_view name) override;
    std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override;

private:
    std::weak_ptr<BattleCard> _card;
};

// A creature ability; its targets start empty and are set before each application. "card" and
// "ability" are the ability; a bare name is the first variable of that name along the entry's
// Apply list (each element: its Ability asset's variables, then its own overrides).
class ApplyAbilityContext final : public ApplyItemContext {
    SYS_OBJECT(ApplyAbilityContext)

public:
    explicit ApplyAbilityContext(const std::shared_ptr<BattleAbility>& ability);

    std::shared_ptr<BattleAbility> Ability() const { return _ability.lock(); }

    std::shared_ptr<Common::ScriptVar> GetScriptVariable(std::string_view name) override;
    std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override;

private:
    std::weak_ptr<BattleAbility> _ability;
};

// An item's context that is also a variable host under the item's name ("potion.upgrade"). It is a
// GlobalContext without a generator of its own: "range" is answered here and fails when it needs
// a draw, instead of drawing from the raid random.
class BaseItemContext : public Common::GlobalContext, public std::enable_shared_from_this<BaseItemContext> {
    SYS_OBJECT(BaseItemContext)

public:
    const std::string& Name() const noexcept { return _name; }
    std::int32_t Upgrade() const noexcept { return _upgrade; }
    void Upgrade(std::int32_t value) noexcept { _upgrade = value; }

    // The item as a host: "upgrade" reads the upgrade; other names are the context's own variables.
    virtual bool Get(std::string_view name, Sys::Box& value) const;
    void Set(std::string_view name, Sys::Box value);
    void Remove(std::string_view name);
    const Common::VariableMap& Values() const;

    std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override;

protected:
    BaseItemContext(std::shared_ptr<Common::BaseContext> parent, std::string name, std::int32_t upgrade);

private:
    // The context's face as a host; a member, so a host handed out lives as long as the context.
    class Host final : public Common::IVariableHost {
    public:
        explicit Host(BaseItemContext& owner) noexcept : _owner(owner) {}
        bool Get(std::string_view name, Sys::Box& value) const override { return _owner.Get(name, value); }
        const Common::VariableMap& Values() const override { return _owner.Values(); }
        void Set(std::string_view name, Sys::Box value) override { _owner.Set(name, std::move(value)); }
        void Remove(std::string_view name) override { _owner.Remove(name); }
        Platform::Expressions::FunctionRoutine GetFunction(std::string_view) override { return {}; }

    private:
        BaseItemContext& _owner;
    };

    std::string _name;
    std::int32_t _upgrade = 0;
    Host _host{*this};
};

// An item context over a rarity item: bare names find the item's script variables, and the host
// also answers "is_max_upgrade" (the upgrade at or above the item's MaxUpgrade).
class SimpleItemContext : public BaseItemContext {
    SYS_OBJECT(SimpleItemContext)

public:
    const std::shared_ptr<Resources::RarityItem>& Item() const noexcept { return _item; }

    bool Get(std::string_view name, Sys::Box& value) const override;
    std::shared_ptr<Common::ScriptVar> GetScriptVariable(std::string_view name) override;

protected:
    SimpleItemContext(std::shared_ptr<Common::BaseContext> parent, std::string name,
                      std::shared_ptr<Resources::RarityItem> item, std::int32_t upgrade);

private:
    std::shared_ptr<Resources::RarityItem> _item;
};

// A potion's context "potion", below its owner's context: "owner" and "fighter" are the owner's
// fighter in the battle the owner is in (none outside), "target" the chosen target, "player" the
// owner and "potion" the context itself.
class ApplyPotionContext final : public SimpleItemContext {
    SYS_OBJECT(ApplyPotionContext)

public:
    ApplyPotionContext(std::shared_ptr<BattleContext> battle, const std::shared_ptr<Raid::Potion>& potion);

    std::shared_ptr<Raid::Potion> Potion() const { return _potion.lock(); }
    std::shared_ptr<Raid::Player> Player() const { return _player.lock(); }
    FighterPtr Fighter() const;
    FighterPtr Target() const { return _target.lock(); }
    void Target(const FighterPtr& target) { _target = target; }
    // The first of the targets; none for none.
    void RefreshTargets(const std::vector<FighterPtr>& targets);

    std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override;

private:
    std::shared_ptr<BattleContext> _battle;
    std::weak_ptr<Raid::Potion> _potion;
    std::weak_ptr<Raid::Player> _player;
    std::weak_ptr<Raid::Fighter> _target;
};

} // namespace Raid
