/*
 * Runs a relic's script on a small battle of doubles and turns what the doubles recorded into one
 * string. A test makes a relic, calls StartBattle, delivers events through Send, Post or Play, and
 * reads the outcome with Trace. The records lie in the trace vector, in the hero and rat doubles
 * and in the scene's environment; Trace empties the ones it prints, so a call shows what happened
 * since the call before. StartBattle has to come before turn starts and EndBattle, because both
 * use the battle it stores.
 */
#pragma once
// A relic of a real raid player among the battle doubles: a hero (the player's fighter, side 0)
// and a rat (side 1) in a battle the relic's owner is in, built-in buffs named after their type,
// and a trace of what the relic's script asked of the battle, so one table row states a class's
// whole effect.
//
//     RelicsTest::Fixture f;
//     auto relic = f.Relic("Helmet", {F("Value", "3"), F("Turns", "2")});
//     f.StartBattle();
//     f.Send<Raid::EndTurnEvent>(f.hero);
//     EXPECT_EQ(f.Trace(), "act(hero) hero.Block+3");

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Scripts/ScriptVars.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Scripts/BattleDoubles.h"
#include "Raid/Logic/Scripts/Relics/RelicBases.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace RelicsTest {

namespace Res = Raid::Resources;
using Common::ScriptVar;
using Vars = std::vector<std::shared_ptr<ScriptVar>>;

inline std::shared_ptr<ScriptVar> F(std::string name, std::string formula)
{
    return ScriptVar::MakeFormula(std::move(name), std::move(formula));
}
// Enum values travel this way too: a Stat or Buff variable is the enumerator cast to an int.
inline std::shared_ptr<ScriptVar> I(std::string name, std::int32_t value) { return ScriptVar::MakeInt(std::move(name), value); }
inline std::shared_ptr<ScriptVar> R(std::string name, std::shared_ptr<Platform::Logic::Resources::Resource> asset)
{
    return ScriptVar::MakeResource(std::move(name), std::move(asset));
}

// Test members of the bases whose shipped members come with later relic families.
class TestCardPlay final : public Raid::Scripts::Relics::CardPlayRelic {
    SYS_OBJECT(TestCardPlay)

public:
    TestCardPlay() = default;
    void OnCardPlay(const Raid::CardAppliedEvent&) override { fired.push_back(Touch()); }
    // Static, so the results of Touch() from every instance land in one list, which lives as long
    // as the test program; a test that counts entries has to clear it first.
    static inline std::vector<bool> fired;
};

// Supplies nothing but the card type, so a test that uses it exercises the dialog and the bottling
// of the base class.
class TestBottle final : public Raid::Scripts::Relics::BottledCardRelic {
    SYS_OBJECT(TestBottle)

public:
    TestBottle() = default;
    Res::ECardType CardType() const override { return Res::ECardType::Attack; }
};

// Declared ahead because Fixture's constructor calls it; the body stands below the
// RAID_DOUBLE_TYPE lines, since it asks for the types of both test classes.
inline void RegisterTestRelics();

// A data root holding the five built-in buffs the tests may name by type. A relic test that needs
// another EBuff has to add it to the table here. The guids are new at each call, so they differ
// between two fixtures and can't be compared across them.
inline std::shared_ptr<Res::DataRoot> RootWithBaseBuffs()
{
    auto root = RaidDoubles::NewDataRoot();
    std::vector<std::shared_ptr<Res::BaseBuff>> buffs;
    const std::pair<Res::EBuff, const char*> types[] = {{Res::EBuff::Strength, "Strength"},
                                                        {Res::EBuff::Weak, "Weak"},
                                                        {Res::EBuff::Artifact, "Artifact"},
                                                        {Res::EBuff::NoDiscard, "NoDiscard"},
                                                        {Res::EBuff::Vulnerable, "Vulnerable"}};
    for (const auto& [type, name] : types) {
        auto buff = Sys::MakeShared<Res::BaseBuff>();
        buff->Type = type;
        // Trace prints this name, which is how a Strength buff of 1 on the hero becomes
        // "hero+Strength=1".
        buff->SetName(name);
        buff->SetGuid(Sys::Guid::NewGuid());
        buffs.push_back(buff);
    }
    root->BaseBuffs = Sys::Array<std::shared_ptr<Res::BaseBuff>>(buffs.size());
    for (std::size_t i = 0; i < buffs.size(); ++i)
        root->BaseBuffs[i] = buffs[i];
    return root;
}

struct Fixture {
    explicit Fixture(Raid::PlayerCreationData data = {}) : creation(std::move(data))
    {
        // Comes before any relic is made, since Relic names its script by a string that has to be
        // registered by then.
        RegisterTestRelics();
        // Turns an activation into one "act(...)" entry with the target names joined by commas; a
        // null target prints as "none", so an event with one gives "act(none)". The handler
        // captures this, so a Fixture has to stay where it was constructed.
        activations = scene.world.Stub().Post()->SubscribeAuto<Raid::ItemAppliedEvent>(
            [this](const std::shared_ptr<Raid::ItemAppliedEvent>& evt) {
                std::string names;
                for (const auto& target : evt->Targets)
                    names += (names.empty() ? "" : ",") + Name(target);
                trace.push_back("act(" + names + ")");
            });
        scene.world.Sync();
        rat->healthMax = 30;
    }

    // A relic of the player whose asset names `script` with these variables; not applied.
    std::shared_ptr<Raid::Relic> Relic(const std::string& script, const Vars& vars = {})
    {
        // The running number gives two relics of one script different asset names, such as "Rose0"
        // and "Rose1".
        auto data = scene.Item<Res::Relic>(script + std::to_string(relicsMade++), script);
        data->Variables = std::make_shared<Common::ScriptVars>(Sys::Array<std::shared_ptr<ScriptVar>>(vars.size()));
        for (std::size_t i = 0; i < vars.size(); ++i)
            data->Variables->Variables[i] = vars[i];
        // The pick-up effect has not run at this point; a test that needs it calls
        // Script()->OnApply() on the result.
        return scene.MakeRelic(player, data);
    }
    std::shared_ptr<Res::Buff> Buff(const std::string& name) { return scene.Item<Res::Buff>(name); }

    // A battle of the hero against the rat, which every enemy query answers.
    std::shared_ptr<RaidDoubles::Battle> StartBattle(Res::EBattleKind kind = Res::EBattleKind::Normal)
    {
        battle = scene.MakeBattle({hero, rat});
        // The kind and the targets are set before the event goes out, because a script may look at
        // them while handling the battle start, as a relic limited to elite battles does.
        battle->kind = kind;
        battle->targets = {rat};
        Send<Raid::StartBattleEvent>(battle);
        return battle;
    }
    void EndBattle()
    {
        Send<Raid::FinishBattleEvent>(battle);
        Send<Raid::EndBattleEvent>(battle);
        // The battle leaves the environment's list, but the battle member still points to it until
        // the next StartBattle.
        scene.env->battles.clear();
    }

    template <class TEvent>
    std::shared_ptr<TEvent> Send(const Raid::WorldObjectPtr& target, std::int32_t turn = 0)
    {
        // Serves events that can be built from a target alone; one that needs more arguments or
        // filled fields is made by the caller and handed to Post.
        auto evt = Sys::MakeShared<TEvent>(target);
        // An event type without a Turn member compiles as well, and the turn argument is then
        // ignored without notice.
        if constexpr (requires { evt->Turn; })
            evt->Turn = turn;
        if constexpr (std::is_same_v<TEvent, Raid::StartTurnEvent>)
            evt->Battle = battle;
        scene.world.Stub().SendEvent(evt);
        return evt;
    }
    template <class TEvent>
    void Post(std::shared_ptr<TEvent> evt)
    {
        scene.world.Stub().SendEvent(std::move(evt));
    }

    // Steps of turn events for the hero, each followed by its trace: "S<n>" starts turn n, "E<n>"
    // ends a turn with n block left.
    std::vector<std::string> Play(const std::vector<std::string>& steps)
    {
        std::vector<std::string> traces;
        for (const auto& step : steps) {
            // "S3" gives 3. A step without digits makes std::stoi throw, and a first letter other
            // than S is taken as a turn end.
            const std::int32_t n = std::stoi(step.substr(1));
            if (step[0] == 'S') {
                Send<Raid::StartTurnEvent>(hero, n);
            } else {
                auto evt = Sys::MakeShared<Raid::EndTurnEvent>(hero);
                evt->Block = n;
                Post(evt);
            }
            // One entry per step, empty when nothing happened. Records left from before Play would
            // show up in the first entry, which is why tests call Trace() once after StartBattle.
            traces.push_back(Trace());
        }
        return traces;
    }

    std::string Name(const Raid::WorldObjectPtr& object) const
    {
        // Null is tested first and the known objects before the relic cast; a battle, for one,
        // ends up as "other".
        if (object == nullptr)
            return "none";
        if (object == hero)
            return "hero";
        if (object == rat)
            return "rat";
        if (object == player)
            return "player";
        if (std::dynamic_pointer_cast<Raid::Relic>(object))
            return "relic";
        return "other";
    }

    // Activations (in order), then buffs applied to the hero and the rat, stat changes, hits and draws,
    // each "target.what+value"; the records are cleared.
    std::string Trace()
    {
        std::vector<std::string> lines = trace;
        // The source is printed when it is not the hero himself, so an unexpected giver shows up
        // as "/from:rat". The rat's lines below leave the source out.
        for (const auto& call : hero->applied)
                lines.push_back("hero+" + call.data->Name() + "=" + std::to_string(call.valueBase.Get<std::int32_t>()) +
                                (call.source == hero ? "" : "/from:" + Name(call.source)));
        for (const auto& call : rat->applied)
            lines.push_back("rat+" + call.data->Name() + "=" + std::to_string(call.valueBase.Get<std::int32_t>()));
        // The stat appears as its enum number and the sign of the amount follows the plus, so a
        // loss of 2 maximum health on the player reads "player.2+-2".
        for (const auto& stat : scene.env->stats)
            for (const auto& target : stat.targets)
                lines.push_back(Name(target) + "." + std::to_string(static_cast<std::int32_t>(stat.stat)) + "+" +
                                std::to_string(stat.amount));
        for (const auto& hit : scene.env->damages)
            for (const auto& target : hit.targets)
                lines.push_back("hit(" + Name(target) + ")" + std::to_string(hit.amount));
        for (const auto& draw : hero->draws)
            lines.push_back("draw" + std::to_string(draw.amount));
        // Card moves, spawned cards and the battle's queue are neither printed nor cleared here;
        // tests that look at them read and reset them directly.
        trace.clear();
        hero->draws.clear();
        hero->applied.clear();
        rat->applied.clear();
        scene.env->stats.clear();
        scene.env->damages.clear();
        std::string text;
        for (const auto& line : lines)
            text += (text.empty() ? "" : " ") + line;
        return text;
    }

    // The order of these members matters: player is built from scene and creation, and hero from
    // player. The subscription is declared after trace, so it is destroyed first and its handler
    // can't write into a dead vector.
    RaidDoubles::Scene scene{RootWithBaseBuffs()};
    Raid::PlayerCreationData creation;
    std::shared_ptr<Raid::Player> player = scene.MakePlayer(creation);
    std::shared_ptr<RaidDoubles::PlayerFighter> hero = scene.WithContext(scene.MakePlayerFighter(player, 0));
    std::shared_ptr<RaidDoubles::Fighter> rat = scene.MakeFighter(1);
    std::shared_ptr<RaidDoubles::Battle> battle;
    std::vector<std::string> trace;
    Tidewell::WorldPost::AutoSubscription activations;
    std::int32_t relicsMade = 0;
};

} // namespace RelicsTest

RAID_DOUBLE_TYPE(RelicsTest::TestCardPlay, "RelicsTest.TestCardPlay", Raid::Scripts::Relics::CardPlayRelic)
RAID_DOUBLE_TYPE(RelicsTest::TestBottle, "RelicsTest.TestBottle", Raid::Scripts::Relics::BottledCardRelic)

namespace RelicsTest {

inline void RegisterTestRelics()
{
    // A static local of an inline function exists once in the whole program, so the registration
    // runs a single time however many fixtures and test files ask for it.
    static const bool done = [] {
        Raid::ScriptTypes::Instantiate();
        Common::ScriptTypes::RegisterScript(Sys::TypeOf<TestCardPlay>());
        Common::ScriptTypes::RegisterScript(Sys::TypeOf<TestBottle>());
        return true;
    }();
    (void)done;
}

} // namespace RelicsTest
