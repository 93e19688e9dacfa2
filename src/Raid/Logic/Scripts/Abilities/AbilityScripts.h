#pragma once
// The scripts of creature abilities: each entry of an ability names one class, filled from the
// ability asset's script variables overridden by the entry's own. String fields are formulas
// evaluated through the context when read. The creature is the source of every damage, stat
// change and buff, its battle ability the tool. A target-mode field of Inherit takes the entry's
// targets; any other mode enumerates anew on each application (a random mode draws again).
// Scripts that need a creature, a player fighter or a target and find none do nothing.
//
// Registered names: "Vorlenmark.Raid.Scripts.Abilities.<Class>".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Raid {
class DeathEvent;
} // namespace Raid

namespace Raid::Resources {
class Buff;
class Card;
class Creature;
} // namespace Raid::Resources

namespace Raid::Scripts::Abilities {

// The concrete ability scripts, in registration order.
std::vector<const Sys::TypeInfo*> AbilityScriptTypes();

// ---- Strikes ----

// Count hits of one damage, Damage read once per application of the entry.
class BaseStrike : public AbilityScript {
    SYS_OBJECT(BaseStrike)

public:
    BaseStrike() : DamageTarget(Resources::ETarget::Inherit) {}
    void OnStartApply() override;
    std::string ApplyCount() const override { return Count; }
    void OnApply() override;

    Resources::ETarget DamageTarget;
    std::string Damage;
    std::string Count;
    // The damage of every hit of this application.
    std::int32_t CalculatedDamage = 0;

protected:
    // The hit on the entry's own targets (DamageTarget not used).
    DamageTotals HitEntryTargets();
};

class BaseStrikeAndBaseBuff final : public BaseStrike {
    SYS_OBJECT(BaseStrikeAndBaseBuff)

public:
    BaseStrikeAndBaseBuff() : Buff(Resources::EBuff::None), BuffTarget(Resources::ETarget::Inherit) {}
    void OnApply() override;

    Resources::EBuff Buff;
    std::string BuffValue;
    Resources::ETarget BuffTarget;
};

class BaseStrikeAndChangeStat final : public BaseStrike {
    SYS_OBJECT(BaseStrikeAndChangeStat)

public:
    BaseStrikeAndChangeStat() : Stat(Resources::EStat::None), StatTarget(Resources::ETarget::Inherit) {}
    void OnApply() override;

    Resources::EStat Stat;
    std::string StatValue;
    Resources::ETarget StatTarget;
};

// A hit that, when some damage passed block, adds Card to the discard pile of the targeted players.
class PainfulStab final : public BaseStrike {
    SYS_OBJECT(PainfulStab)

public:
    PainfulStab() = default;
    void OnApply() override;

    std::shared_ptr<Resources::Card> Card;
};

// A hit that heals the creature by the damage that passed block.
class Suck final : public BaseStrike {
    SYS_OBJECT(Suck)

public:
    Suck() = default;
    void OnApply() override;
};

// Damage and count fixed once per creature, in its variables, so they outlive the script.
class ConstantStrike final : public AbilityScript {
    SYS_OBJECT(ConstantStrike)

public:
    static constexpr const char* DamageVar = "owner.damage";
    static constexpr const char* CountVar = "owner.count";

    ConstantStrike() = default;
    void OnInit(IAbilityContext& ctx) override;
    std::string ApplyCount() const override;
    void OnApply() override;

    std::string Damage;
    std::string Count;
};

// ---- Buffs and stats ----

class BaseBuffStarter : public AbilityScript {
    SYS_OBJECT(BaseBuffStarter)

public:
    BaseBuffStarter() : Buff(Resources::EBuff::None), BuffTarget(Resources::ETarget::Inherit) {}
    void OnApply() override;

    Resources::EBuff Buff;
    std::string BuffValue;
    Resources::ETarget BuffTarget;
};

class BaseBuffAndChangeStat final : public BaseBuffStarter {
    SYS_OBJECT(BaseBuffAndChangeStat)

public:
    BaseBuffAndChangeStat() : Stat(Resources::EStat::None), StatTarget(Resources::ETarget::Inherit) {}
    void OnApply() override;

    Resources::EStat Stat;
    std::string StatValue;
    Resources::ETarget StatTarget;
};

class BuffStarter final : public AbilityScript {
    SYS_OBJECT(BuffStarter)

public:
    BuffStarter() : Target(Resources::ETarget::Inherit) {}
    void OnApply() override;

    std::shared_ptr<Resources::Buff> Buff;
    std::string BuffValue;
    Resources::ETarget Target;
};

class StatChanger final : public AbilityScript {
    SYS_OBJECT(StatChanger)

public:
    StatChanger() : Stat(Resources::EStat::None), StatTarget(Resources::ETarget::Inherit) {}
    void OnApply() override;

    Resources::EStat Stat;
    std::string StatValue;
    Resources::ETarget StatTarget;
};

// Changes the stat of every ally (the creature too) whose data is Creature.
class CreatureStatChanger final : public AbilityScript {
    SYS_OBJECT(CreatureStatChanger)

public:
    CreatureStatChanger() : Stat(Resources::EStat::None) {}
    void OnApply() override;

    Resources::EStat Stat;
    std::string StatValue;
    std::shared_ptr<Resources::Creature> Creature;
};

// The end of a dormant phase: vulnerable again, healed by a share, the dormant buff ended.
class Awakening final : public AbilityScript {
    SYS_OBJECT(Awakening)

public:
    Awakening() = default;
    void OnApply() override;

    std::string PercentToHeal;
    std::shared_ptr<Resources::Buff> UnawakenedBuff;
};

// Runs the effect of the creature's own ExplodeBuff, then the creature dies.
class Explode final : public AbilityScript {
    SYS_OBJECT(Explode)

public:
    Explode() = default;
    void OnApply() override;

    std::shared_ptr<Resources::Buff> ExplodeBuff;
};

// Ends every buff of the creature of that kind.
class RemoveAllBuffs final : public AbilityScript {
    SYS_OBJECT(RemoveAllBuffs)

public:
    RemoveAllBuffs() : Kind(Resources::EBuffKind::None) {}
    void OnApply() override;

    Resources::EBuffKind Kind;
};

// Writes the integer VarValue at the variable path VarName.
class SetVar final : public AbilityScript {
    SYS_OBJECT(SetVar)

public:
    SetVar() = default;
    void OnApply() override;

    std::string VarName;
    std::string VarValue;
};

// ---- Cards ----

class ShuffleCards final : public AbilityScript {
    SYS_OBJECT(ShuffleCards)

public:
    ShuffleCards() : ShuffleDest(Resources::EDestination::None) {}
    void OnApply() override;

    std::shared_ptr<Resources::Card> ShuffleCard;
    Resources::EDestination ShuffleDest;
    std::string ShuffleAmount;
    std::string ShuffleUpgrade;
};

// Upgrades the first targeted player's cards of that data in the chosen piles.
class UpgradeCards final : public AbilityScript {
    SYS_OBJECT(UpgradeCards)

public:
    UpgradeCards() : Decks(Resources::EDeckFlags::None) {}
    void OnApply() override;

    std::shared_ptr<Resources::Card> Card;
    Resources::EDeckFlags Decks;
};

// Takes the victim's most valuable cards into stasis until the creature dies; a player fighter
// that kills it gets them back on its draw pile. The taken cards are kept in the ability's own
// variables, so they outlive the script and come back with a loaded world.
class Stasis final : public AbilityScript {
    SYS_OBJECT(Stasis)

public:
    static constexpr const char* CardsInStasisVar = "owner.cardsinstasis";
    using CardList = std::vector<std::shared_ptr<BattleCard>>;

    Stasis() = default;
    void OnInit(IAbilityContext& ctx) override;
    void OnApply() override;

    // The cards held, in the order they were taken; none without an ability.
    CardList CardsInStasis() const;

    std::string Amount;
    std::shared_ptr<Resources::Buff> CardStealTarget;
    std::shared_ptr<Resources::Buff> CardStealOwner;

private:
    void OnDeath(const std::shared_ptr<DeathEvent>& evt);
    // Up to `wanted` cards of that pile, highest rarity first; the number taken.
    std::int32_t Steal(const std::shared_ptr<PlayerFighter>& victim, Resources::EDeck pile, std::int32_t wanted);
    void Store(CardList cards);
};

// ---- Creatures ----

class SpawnAllMinions final : public AbilityScript {
    SYS_OBJECT(SpawnAllMinions)

public:
    SpawnAllMinions() = default;
    void OnApply() override;
};

class SpawnRandomMinions final : public AbilityScript {
    SYS_OBJECT(SpawnRandomMinions)

public:
    SpawnRandomMinions() = default;
    void OnApply() override;

    std::string Amount;
};

// The creature disappears and two others take its place, each with its current health.
class Split final : public AbilityScript {
    SYS_OBJECT(Split)

public:
    Split() = default;
    void OnApply() override;

    std::shared_ptr<Resources::Creature> Creature1;
    std::shared_ptr<Resources::Creature> Creature2;
};

// A turn that does nothing.
class Skip final : public AbilityScript {
    SYS_OBJECT(Skip)

public:
    Skip() = default;
};

} // namespace Raid::Scripts::Abilities
