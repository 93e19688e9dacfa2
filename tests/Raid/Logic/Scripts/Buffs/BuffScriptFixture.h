#pragma once
// A small battle for the buff scripts: real creatures with their real buff collections on two
// sides of a battle double, the raid's base buffs, a scripted random generator, and the
// environment double that records every damage and stat call a script makes. Buff assets name a
// script and carry its variables; applying one builds the script as a battle does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Scripts/ScriptVars.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Resources/RaidFixtures.h"
#include "Raid/Logic/Scripts/BattleDoubles.h"
#include "Raid/Logic/Scripts/Buffs/BuffScripts.h"
#include "Raid/Logic/World/RaidEvents.h"

namespace BuffScriptsTest {

namespace Res = Raid::Resources;
using Common::ScriptVar;
using Raid::FighterPtr;
using Raid::WorldObjectPtr;
using Vars = std::vector<std::shared_ptr<ScriptVar>>;

inline std::shared_ptr<ScriptVar> F(std::string name, std::string formula)
{
    return ScriptVar::MakeFormula(std::move(name), std::move(formula));
}
inline std::shared_ptr<ScriptVar> I(std::string name, std::int32_t value)
{
    return ScriptVar::MakeInt(std::move(name), value);
}
inline std::shared_ptr<ScriptVar> R(std::string name, std::shared_ptr<Platform::Logic::Resources::Resource> asset)
{
    return ScriptVar::MakeResource(std::move(name), std::move(asset));
}

class BuffScripts : public ::testing::Test {
protected:
    BuffScripts() : scene(BaseBuffs(), rng)
    {
        Raid::ScriptTypes::Instantiate();
        battle = scene.MakeBattle({});
        world().Post()->SubscribeAuto<Raid::ItemAppliedEvent>(
            [this](const std::shared_ptr<Raid::ItemAppliedEvent>& evt) { announced.push_back(evt->Targets.size()); });
    }
    ~BuffScripts() override
    {
        for (const auto& fighter : fighters)
            fighter->ClearBuffs();
    }

    // The base buffs a script may apply: additive, alive while above 0 (Strength while not 0).
    static std::shared_ptr<Res::DataRoot> BaseBuffs()
    {
        auto root = RaidDoubles::NewDataRoot();
        std::vector<std::shared_ptr<Res::BaseBuff>> bases;
        for (Res::EBuff type : {Res::EBuff::Strength, Res::EBuff::StrengthDown, Res::EBuff::Vulnerable,
                                Res::EBuff::Weak, Res::EBuff::FerociousAssault, Res::EBuff::ShieldMastery,
                                Res::EBuff::Intangible, Res::EBuff::Dexterity}) {
            auto base = Sys::MakeShared<Res::BaseBuff>();
            base->Type = type;
            base->Flags = Res::EBuffFlag::IsEmbedded;
            base->Value = "base";
            base->UpdateOp = Res::EUpdateOp::Keep;
            base->AliveOp = type == Res::EBuff::Strength ? Res::EAliveOp::NonEqualZero : Res::EAliveOp::GreaterZero;
            base->Kind = type == Res::EBuff::Weak || type == Res::EBuff::Vulnerable ? Res::EBuffKind::Debuff
                                                                                    : Res::EBuffKind::Buff;
            base->SetName(Sys::EnumToString(type));
            base->SetGuid(Sys::Guid::NewGuid());
            bases.push_back(base);
        }
        root->BaseBuffs = Sys::Array<std::shared_ptr<Res::BaseBuff>>(bases.size());
        std::copy(bases.begin(), bases.end(), root->BaseBuffs.begin());
        return root;
    }

    Tidewell::IWorld& world() { return scene.world.Stub(); }

    // A creature of that asset (a fresh one without) on that side of the battle.
    std::shared_ptr<Raid::CreatureFighter> Creature(std::uint32_t side, std::int32_t health = 20,
                                                    std::int32_t healthMax = 20,
                                                    std::shared_ptr<Res::Creature> data = nullptr)
    {
        Res::CreatureInfo info;
        info.Data = data ? std::move(data) : Rat();
        auto creature = Tidewell::MakeObject<Raid::CreatureFighter>(world(), info, scene.battle, health, healthMax);
        creature->Join(side, static_cast<std::int32_t>(fighters.size()));
        battle->AddFighter(side, creature);
        battle->added.clear();
        fighters.push_back(creature);
        return creature;
    }
    // A creature asset whose default abilities carry these names.
    static std::shared_ptr<Res::Creature> Rat(std::vector<std::string> abilities = {})
    {
        auto data = Sys::MakeShared<Res::Creature>();
        data->SetName("Rat");
        data->UseByDefault = Sys::Array<Res::CreatureAbilityUsage>(abilities.size());
        for (std::size_t i = 0; i < abilities.size(); ++i) {
            auto entry = Sys::MakeShared<Res::CreatureAbilityEntry>();
            entry->Target = Res::ETarget::Enemy;
            data->UseByDefault[i] = Res::CreatureAbilityUsage{abilities[i], {}, "1", entry};
        }
        return data;
    }

    // A buff asset of that script: stacks by adding, alive above 0, no per-turn change.
    std::shared_ptr<Res::Buff> Asset(const std::string& script, Vars vars = {},
                                     Res::EAliveOp alive = Res::EAliveOp::GreaterZero)
    {
        auto data = scene.Item<Res::Buff>(script + std::to_string(++made), script);
        data->Value = "base";
        data->StackOp = Res::EStackOp::Add;
        data->AliveOp = alive;
        data->UpdateOp = Res::EUpdateOp::Keep;
        data->Variables = std::make_shared<Common::ScriptVars>(Sys::Array<std::shared_ptr<ScriptVar>>(vars.size()));
        std::copy(vars.begin(), vars.end(), data->Variables->Variables.begin());
        return data;
    }
    // Applies the asset to the fighter (the fighter as source) and answers its battle buff.
    std::shared_ptr<Raid::BattleBuff> Apply(const FighterPtr& fighter, const std::shared_ptr<Res::Buff>& data,
                                            std::int32_t value)
    {
        fighter->ApplyBuff(fighter->Context(), data, fighter, Sys::Box::From(value), nullptr);
        return fighter->Buffs().Item(data);
    }
    static std::int32_t ValueOf(const FighterPtr& fighter, const std::shared_ptr<Res::Buff>& data)
    {
        const auto buff = fighter->Buffs().Item(data);
        return buff ? buff->Value() : -1000;
    }
    static std::int32_t BaseOf(const FighterPtr& fighter, Res::EBuff type) { return fighter->GetBuffValue(type); }

    // A battle card double of that type and flags.
    std::shared_ptr<RaidDoubles::BattleCard> Card(Res::ECardType type, Res::ECardFlag flags = Res::ECardFlag::None)
    {
        auto card = scene.Make<RaidDoubles::BattleCard>();
        card->data = Sys::MakeShared<Res::Card>();
        card->data->Type = type;
        card->data->Flags = flags;
        return card;
    }

    // One hit through the attacker's outgoing and the target's incoming buff passes.
    Raid::Damage Hit(const FighterPtr& attacker, const FighterPtr& target, std::int32_t amount,
                     const WorldObjectPtr& weapon = nullptr,
                     Raid::EDamageModifier modify = Raid::EDamageModifier::Standard)
    {
        Raid::Damage damage(amount, true, 1.5f);
        if (attacker)
            attacker->Buffs().ModifyOutcomeDamage(weapon, damage, target, modify);
        if (target)
            target->Buffs().ModifyIncomeDamage(weapon, damage, modify);
        return damage;
    }

    template <class E, class... A>
    void Send(A&&... args)
    {
        world().SendEvent(Sys::MakeShared<E>(std::forward<A>(args)...));
    }
    // The damage event of a hit on the victim with that much past block.
    void Damaged(const FighterPtr& victim, std::int32_t passed, const WorldObjectPtr& attacker = nullptr,
                 const WorldObjectPtr& weapon = nullptr)
    {
        Raid::DamageInfo info;
        info.Victim = victim;
        info.Initial = info.Actual = passed;
        info.Health = victim->Health();
        world().SendEvent(Sys::MakeShared<Raid::DamageAppliedEvent>(victim, attacker, weapon, info));
    }

    std::shared_ptr<RaidTest::ScriptedRandom> rng = std::make_shared<RaidTest::ScriptedRandom>();
    RaidDoubles::Scene scene;
    std::shared_ptr<RaidDoubles::Battle> battle;
    std::vector<std::shared_ptr<Raid::Fighter>> fighters;
    // The number of targets of each announcement, in order.
    std::vector<std::size_t> announced;
    int made = 0;
};

} // namespace BuffScriptsTest
