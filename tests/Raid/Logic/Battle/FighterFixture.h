/*
 * Builds a battle scene in which a test can set a fighter's health and buffs directly and then
 * read back what the fighter did. For the life of one test the fixture registers its own buff and
 * ability factories with the production classes, so creatures built from production code get the
 * doubles too, and then it restores the former ones. Handlers subscribed in the fixture's
 * constructor fill the logs that tests read. Fighters built on WithHealth name the buff double
 * themselves and send changes of health to their own field, leaving other stats to the base class.
 */
#pragma once
// Small fighters for the fighter and side tests: a buff collection that holds buffs by type, a
// fighter that keeps its own health, and a creature with data; all in a scene of the script
// doubles (a world, the raid's expression host, an environment, a battle context). Every event a
// fighter sends is logged by name, in sending order.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Tidewell/World/WorldPost.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Resources/RaidFixtures.h"
#include "Raid/Logic/Scripts/BattleDoubles.h"
#include "Raid/Logic/World/StatUtils.h"

namespace FighterTest {

namespace Res = Raid::Resources;
using Raid::FighterPtr;
using Raid::WorldObjectPtr;

// Buffs by type, each a buff double with its own data; Change sets the value and drops buffs whose
// value fell to 0 or below, as the default alive rule does.
class Buffs final : public Raid::Buffs {
    SYS_OBJECT(Buffs)

public:
    explicit Buffs(Tidewell::IWorld& world) : Raid::Buffs(world) {}
    static std::shared_ptr<Raid::Buffs> Make(Tidewell::IWorld& world, const std::shared_ptr<Raid::BattleContext>&)
    {
        return Tidewell::MakeObject<Buffs>(world);
    }

    // A buff of that type and value (made on first use, then its value set).
    void Put(Res::EBuff type, std::int32_t value, bool infinite = false)
    {
        // Indexing adds an empty slot for a new type, which is filled at once. Each buff gets a
        // data object of its own because the lookups by data compare pointers. A repeated Put
        // keeps the buff and its data and overwrites value and flag. It runs no expiry check, so a
        // value of 0 stays held until CheckBuffs is called.
        auto& buff = items[type];
        if (!buff) {
            buff = Tidewell::MakeObject<RaidDoubles::BattleBuff>(*World());
            buff->data = Sys::MakeShared<Res::Buff>();
        }
        buff->value = value;
        buff->infinite = infinite;
    }

    void ModifyOutcomeDamage(const WorldObjectPtr&, Raid::Damage&, const FighterPtr&, Raid::EDamageModifier) override {}
    void ModifyIncomeDamage(const WorldObjectPtr&, Raid::Damage&, Raid::EDamageModifier) override {}
    bool GetBuff(Res::EBuff type, std::shared_ptr<Raid::BattleBuff>& buff) const override
    {
        const auto found = items.find(type);
        buff = found == items.end() ? nullptr : found->second;
        return buff != nullptr;
    }
    // A missing buff gives false and 0, while a held buff whose value is 0 gives true and 0.
    bool GetBuffValue(Res::EBuff type, std::int32_t& value) const override
    {
        std::shared_ptr<Raid::BattleBuff> buff;
        value = GetBuff(type, buff) ? buff->Value() : 0;
        return buff != nullptr;
    }
    bool GetBuff(const std::shared_ptr<Res::Buff>& data, std::shared_ptr<Raid::BattleBuff>& buff) const override
    {
        buff.reset();
        // Matches the data object by identity, not by content.
        for (const auto& [type, held] : items)
            if (held->data == data)
                buff = held;
        return buff != nullptr;
    }
    void Apply(const FighterPtr&, const std::shared_ptr<Common::BaseContext>&, const std::shared_ptr<Res::Buff>& data,
               const WorldObjectPtr&, const Sys::Box& valueBase, const WorldObjectPtr&) override
    {
        // Only records the request: nothing enters items, so a test that needs a buff in force
        // uses Put. The box must hold a std::int32_t.
        applied.emplace_back(data, valueBase.Get<std::int32_t>());
    }
    void Change(const std::shared_ptr<Res::Buff>& data, std::int32_t value) override
    {
        for (auto& [type, held] : items)
            if (held->data == data)
                held->value = value;
        CheckBuffs();
    }
    // Goes through the data overload, so the same expiry check runs; a type that is not held is
    // ignored without a check. The reference passed on lives inside the entry that CheckBuffs may
    // erase, so the other overload must finish with it before that call.
    void Change(Res::EBuff type, std::int32_t value) override
    {
        if (const auto found = items.find(type); found != items.end())
            Change(found->second->data, value);
    }
    void CheckBuffs() override
    {
        ++checks;
        // An infinite buff survives whatever its value: at -2 an ordinary buff is dropped here and
        // an infinite one stays.
        std::erase_if(items, [](const auto& entry) { return entry.second->value <= 0 && !entry.second->infinite; });
    }
    void RefreshCrc() override { ++crcRefreshes; }
    void Clear() override
    {
        ++clears;
        items.clear();
    }
    void Initialize(std::shared_ptr<Raid::BattleContext>) override { ++initialized; }

    std::map<Res::EBuff, std::shared_ptr<RaidDoubles::BattleBuff>> items;
    std::vector<std::pair<std::shared_ptr<Res::Buff>, std::int32_t>> applied;
    int checks = 0, crcRefreshes = 0, clears = 0, initialized = 0;
};

// Health between 0 and its maximum; no other stat of its own.
template <class TBase>
class WithHealth : public TBase {
public:
    WithHealth(Tidewell::IWorld& world, std::shared_ptr<Raid::BattleContext> bcontext)
        : TBase(world, nullptr, std::move(bcontext), &Buffs::Make)
    {
    }

    std::int32_t Health() const override { return health; }
    std::int32_t HealthMax() const override { return healthMax; }
    std::int32_t Silver() const override { return 0; }
    std::int32_t PotionsMax() const override { return 0; }
    void OnAfterStep() override { ++afterSteps; }
    bool AfterStepIdle() const override { return false; }
    std::int32_t GetStat(Res::EStat type) const override
    {
        return type == Res::EStat::Health ? health : TBase::GetStat(type);
    }
    std::int32_t ChangeStatInternal(Res::EStat type, std::int32_t change, const WorldObjectPtr& source,
                                    const WorldObjectPtr& weapon) override
    {
        // Other stats, block among them, stay with the base class, which may refuse one by
        // throwing.
        if (type != Res::EStat::Health)
            return TBase::ChangeStatInternal(type, change, source, weapon);
        // A fighter that has left is dormant, so its health stays as it was and the change
        // reported is 0.
        if (change == 0 || this->IsDormant())
            return 0;
        // Updates the health field in place; the caller gets the returned number as the change
        // made.
        return Raid::StatUtils::ChangeStat(health, change, 0, healthMax);
    }

    // The base depends on the template argument, so a bare Buffs means the double in this
    // namespace, and the base's accessor of the same name is reached only through this->. The cast
    // is unchecked and relies on the constructor passing Buffs::Make.
    Buffs& Held() { return static_cast<Buffs&>(this->Buffs()); }

    // Public so that a test can set a starting health without sending events or counting a hit.
    std::int32_t health = 10;
    std::int32_t healthMax = 10;
    int afterSteps = 0;
};

// The plain fighter, neither player nor creature, that Make() builds by default.
class Fighter final : public WithHealth<Raid::Fighter> {
    SYS_OBJECT(Fighter)

public:
    using WithHealth::WithHealth;
};

// A creature ability that records where it was played.
class Ability final : public Raid::BattleAbility {
    SYS_OBJECT(Ability)

public:
    Ability(Tidewell::IWorld& world, const std::shared_ptr<Raid::CreatureFighter>& owner, std::uint32_t id)
        : BattleAbility(world), owner(owner), id(id)
    {
    }
    static std::shared_ptr<Raid::BattleAbility> Make(Tidewell::IWorld& world, const std::shared_ptr<Raid::CreatureFighter>& owner,
                                                     const std::shared_ptr<Raid::BattleContext>&, std::uint32_t id)
    {
        auto made = Tidewell::MakeObject<Ability>(world, owner, id);
        return made;
    }
    // Every application of every ability, in order: (id, target).
    static std::vector<std::pair<std::uint32_t, FighterPtr>>& Played()
    {
        // A function-local static outlives the single test, so the fixture empties it at both
        // ends.
        static std::vector<std::pair<std::uint32_t, FighterPtr>> played;
        return played;
    }

    FighterPtr Fighter() const override { return owner.lock(); }
    std::shared_ptr<Res::CreatureAbilityEntry> Data() const override { return nullptr; }
    std::shared_ptr<Raid::ApplyAbilityContext> Context() const override { return nullptr; }
    void Initialize(std::shared_ptr<Raid::BattleContext>) override {}
    void Apply(const FighterPtr& target) override { Played().emplace_back(id, target); }
    void OnEndTurn() override { ++turnsEnded; }

    // Weak, so an ability does not keep its creature alive; Fighter() gives null once the creature
    // is gone.
    std::weak_ptr<Raid::CreatureFighter> owner;
    std::uint32_t id = 0;
    int turnsEnded = 0;
};

// A fighter scene that logs the fighters' events.
class Fixture : public ::testing::Test {
protected:
    Fixture()
    {
        // Registering returns the factory that was in place. Both are kept, since the registration
        // is static and would otherwise carry over into later tests.
        previousBuffs = Raid::Buffs::RegisterFactory(&Buffs::Make);
        previousAbility = Raid::BattleAbility::RegisterFactory(&Ability::Make);
        Ability::Played().clear();
        Log<Raid::StatChangedEvent>("StatChanged");
        Log<Raid::DamageAppliedEvent>("DamageApplied");
        Log<Raid::PreDeathEvent>("PreDeath");
        Log<Raid::DeathEvent>("Death");
        Log<Raid::LeaveEvent>("Leave");
        Log<Raid::ResurrectEvent>("Resurrect");
        Log<Raid::EndTurnEvent>("EndTurn");
        Log<Raid::FighterStatusChangedEvent>("StatusChanged");
    }

    ~Fixture() override
    {
        // The record holds strong pointers to fighters. This body runs before the members are
        // destroyed, so they are let go while the scene still exists.
        Ability::Played().clear();
        Raid::Buffs::RegisterFactory(previousBuffs);
        Raid::BattleAbility::RegisterFactory(previousAbility);
    }

    // A creature of that data at full health (no draw).
    std::shared_ptr<Raid::CreatureFighter> Creature(std::shared_ptr<Res::Creature> data, std::int32_t health = 5,
                                                    Sys::Array<std::shared_ptr<Res::CreatureSharedAbility>> shared = {})
    {
        Res::CreatureInfo info;
        // Null data is replaced by an empty creature, so a test that does not care about it can
        // pass nullptr.
        info.Data = data ? std::move(data) : Sys::MakeShared<Res::Creature>();
        info.Abilities = std::move(shared);
        auto creature = Tidewell::MakeObject<Raid::CreatureFighter>(world(), info, scene.battle, health, health);
        made.push_back(creature);
        return creature;
    }

    template <class F = Fighter>
    std::shared_ptr<F> Make()
    {
        auto fighter = Tidewell::MakeObject<F>(world(), scene.battle);
        made.push_back(fighter);
        return fighter;
    }
    // A battle card double of that type, owned by nobody.
    std::shared_ptr<RaidDoubles::BattleCard> Card(Res::ECardType type)
    {
        auto card = scene.Make<RaidDoubles::BattleCard>();
        card->data = Sys::MakeShared<Res::Card>();
        card->data->Type = type;
        return card;
    }
    template <class E>
    void Log(std::string name)
    {
        // The handler outlives this call, so it keeps its own copy of the name.
        world().Post()->SubscribeAuto<E>([this, name](const std::shared_ptr<E>& evt) {
            events.push_back(name);
            if constexpr (std::is_same_v<E, Raid::StatChangedEvent>)
                statChanges.push_back(evt);
            if constexpr (std::is_same_v<E, Raid::DamageAppliedEvent>)
                damages.push_back(evt->Damage);
            if constexpr (std::is_same_v<E, Raid::PreDeathEvent>) {
                preDeathKinds.push_back(evt->Kind);
                // Runs while the event is being delivered, after the kind is logged, so the hook
                // can still change the fighter before its death is settled.
                if (onPreDeath)
                    onPreDeath();
            }
        });
    }
    Tidewell::IWorld& world() { return scene.world.Stub(); }
    // Unchecked cast: the fighter's buffs must have come from Buffs::Make.
    static Buffs& BuffsOf(Raid::Fighter& fighter) { return static_cast<Buffs&>(fighter.Buffs()); }

    // Must stay above scene, whose initializer uses it.
    std::shared_ptr<RaidTest::ScriptedRandom> rng = std::make_shared<RaidTest::ScriptedRandom>();
    RaidDoubles::Scene scene{RaidDoubles::NewDataRoot(), rng};
    // Keeps fighters alive to the end of the test, even those made inside a loop. Declared after
    // scene, it is destroyed before it.
    std::vector<std::shared_ptr<Raid::Fighter>> made;
    std::vector<std::string> events;
    std::vector<std::shared_ptr<Raid::StatChangedEvent>> statChanges;
    std::vector<Raid::DamageInfo> damages;
    std::vector<Raid::EKind> preDeathKinds;
    std::function<void()> onPreDeath;

private:
    Raid::Buffs::Factory previousBuffs = nullptr;
    Raid::BattleAbility::Factory previousAbility = nullptr;
};

} // namespace FighterTest

RAID_DOUBLE_TYPE(FighterTest::Buffs, "FighterTest.Buffs", Raid::Buffs)
RAID_DOUBLE_TYPE(FighterTest::Fighter, "FighterTest.Fighter", Raid::Fighter)
RAID_DOUBLE_TYPE(FighterTest::Ability, "FighterTest.Ability", Raid::BattleAbility)
