#pragma once
// A village with quests: MetaQuestTest::Village adds quests to the standard small village before
// the profile is made, then opens it for play (the quests are set up and checked once) and steps.
//
//     MetaQuestTest::QuestData data;  auto kill = data.Quest("Kill", "", "OnMonsterKilled", "3");
//     MetaQuestTest::Village village(std::move(data));

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Logic/Rewards/RewardData.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Resources/QuestData.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Meta/Logic/Root/Quests.h"
#include "Platform/Tidewell/World/World.h"

namespace MetaQuestTest {

using QuestPtr = std::shared_ptr<Meta::Resources::Quest>;

inline Meta::Resources::QuestScriptInfo Script(std::string type, std::vector<std::shared_ptr<Common::ScriptVar>> vars = {})
{
    Meta::Resources::QuestScriptInfo info;
    info.ScriptType = std::move(type);
    if (!vars.empty())
        info.Variables = Sys::MakeShared<Common::ScriptVars>(MetaTest::ArrayOf(std::move(vars)));
    return info;
}

struct QuestData {
    MetaTest::MetaContentBuilder content = MetaTest::MetaContentBuilder::Village();

    // A quest with the scripts (empty: none) and target formula, listed in the data's quests.
    QuestPtr Quest(const std::string& name, Meta::Resources::QuestScriptInfo spawn, Meta::Resources::QuestScriptInfo success,
                   std::string valueMax = "1")
    {
        auto quest = content.Add<Meta::Resources::Quest>(name);
        quest->Spawn = std::move(spawn);
        quest->Success = std::move(success);
        quest->Value = "0";
        quest->ValueMax = std::move(valueMax);
        auto& all = content.MetaRoot->AllQuests;
        std::vector<QuestPtr> quests(all.begin(), all.end());
        quests.push_back(quest);
        all = MetaTest::ArrayOf(std::move(quests));
        return quest;
    }
    // A reward of `silver` silver.
    std::shared_ptr<Common::Resources::CurrenciesRewardData> Silver(const std::string& name, const std::string& silver)
    {
        auto reward = content.Add<Common::Resources::CurrenciesRewardData>(name);
        reward->Items = MetaTest::ArrayOf<Common::Resources::CurrencyReward>(
            {{Common::Resources::CurrencyEntry(Common::Resources::ECurrency::Silver),
              Sys::MakeShared<Platform::Logic::Resources::PStringData>(silver)}});
        return reward;
    }
};

struct Village : MetaTest::MetaWorld {
    explicit Village(QuestData data) : MetaWorld(1.0f, 7, std::move(data.content))
    {
        Quests().CheckItems();
        Step();
    }

    Meta::Quests& Quests() const { return *Root().Quests(); }
    std::shared_ptr<Meta::Quest> Active(const QuestPtr& data) const
    {
        return Quests().Active().GetValueOrDefault(data, nullptr);
    }
    bool IsDone(const QuestPtr& data) const { return Quests().Done().ContainsKey(data); }
    // Posts the event and steps once (the quests check after the step's updates).
    void Post(const std::shared_ptr<Tidewell::WorldEvent>& evt)
    {
        world->Stub().SendEvent(evt);
        Step();
    }
    // A finished raid of that kind whose statistics `fill` sets.
    template <class Fill>
    void FinishRaid(Raid::Resources::EDungeonKind kind, Fill fill, Raid::ELeave leave = Raid::ELeave::Full)
    {
        auto evt = Sys::MakeShared<Meta::DungeonFinishedEvent>();
        evt->Kind = kind;
        evt->Leave = leave;
        fill(evt->Stats);
        Post(evt);
    }
};

} // namespace MetaQuestTest
