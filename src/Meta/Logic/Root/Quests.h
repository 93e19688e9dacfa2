#pragma once
// `Meta.Quest`: one active quest of the profile (finished or not, until it is claimed), and
// `Quests`, the container that sets the quests up, turns ready ones into active or finished
// quests and pays claims. Only the active quests and the set of done quests are stored; the
// scripts and their subscriptions are rebuilt after every load.
//
// Declared here so that the root can hold and rebind the container; the code lives with the quest
// scripts in Meta/Logic/Quests (it works through the village environment, which sits above the
// root). Registered "Vorlenmark.Meta.Quest", "Vorlenmark.Meta.Quests" and
// "Vorlenmark.Meta.EDebugQuestCommand".

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Collections/HashSet.h"

namespace Sys {
class IRandom;
} // namespace Sys
namespace Meta::Resources {
class DataRoot;
class Quest;
} // namespace Meta::Resources

namespace Meta {

class FortunesCalendarOffer;
class FortunesCalendarOfferUpdateEvent;
class IVillageEnvironment;
class LiveOpsModeUpdatedEvent;
class LiveOpsSeasonUpdatedEvent;
class QuestWrapper;
class Root;

// What a debug command does to a quest.
enum class EDebugQuestCommand : std::int32_t { Spawn = 0, Finish = 1 };
SYS_TYPE_OF(EDebugQuestCommand);

class Quest final : public Tidewell::WorldObject {
    SYS_OBJECT(Quest)

public:
    explicit Quest(Sys::Blank b) noexcept : WorldObject(b), _valueTarget(0), _indexTarget(0), _isFinished(false) {}
    // The current value starts as the data's Value (unless the script makes it); the target is
    // ValueMax evaluated in the quest's context.
    Quest(Tidewell::IWorld& world, std::shared_ptr<Resources::Quest> data, std::shared_ptr<IVillageEnvironment> env);

    void Initialize(std::shared_ptr<IVillageEnvironment> env) { _env = std::move(env); }

    const std::shared_ptr<Resources::Quest>& Data() const noexcept { return _data; }
    const std::string& ValueCurrent() const noexcept { return _valueCur; }
    void ValueCurrent(std::string value);
    std::uint32_t ValueTarget() const noexcept { return _valueTarget; }
    std::int32_t IndexTarget() const noexcept { return _indexTarget; }
    void IndexTarget(std::int32_t value);
    bool IsFinished() const noexcept { return _isFinished; }
    void IsFinished(bool value);

    // The formula in a quest context below the environment's root context.
    Platform::Expressions::DynamicValue Eval(const std::string& formula);

private:
    std::shared_ptr<Resources::Quest> _data;
    std::string _valueCur;
    std::uint32_t _valueTarget = 0;
    std::int32_t _indexTarget = 0;
    bool _isFinished = false;

    std::shared_ptr<IVillageEnvironment> _env;
};

using ActiveQuests = Sys::Dictionary<std::shared_ptr<Resources::Quest>, std::shared_ptr<Quest>>;

class Quests final : public Tidewell::WorldObject {
    SYS_OBJECT(Quests)

public:
    static constexpr std::string_view QuestResourceChangeLocation = "ClaimQuestReward";

    explicit Quests(Sys::Blank b) noexcept;
    Quests(Tidewell::IWorld& world, std::shared_ptr<IVillageEnvironment> env, std::shared_ptr<Sys::IRandom> random);
    ~Quests() override;

    // After construction and every load. `random` is the profile's generator (target indices).
    void Initialize(std::shared_ptr<IVillageEnvironment> env, std::shared_ptr<Sys::IRandom> random);
    // Sets up every quest that can still run: not hidden, not done, not active and finished. A
    // quest that cannot be set up (an unknown script name: "Missed script type (name='...')") is
    // logged at Error and left out; the others still run. The daily-dungeon quests join while
    // that season can be joined; each fortunes calendar's ticket quest while it waits for its
    // free ticket.
    void InitQuests();
    // Once per load, after the mode's tutorial was shown: the quests of the daily-dungeon mode.
    void InitDailyDungeonQuests();
    // The active and done daily-dungeon quests go; they come back only after the next load.
    void RemoveDailyDungeonQuests();
    // An active calendar without its free ticket keeps its ticket quest set up; otherwise the
    // ticket quest leaves the active and done quests, so it can run for the next free ticket.
    void CheckFortunesCalendarQuests(const std::shared_ptr<FortunesCalendarOffer>& offer);
    // The per-step check: starts waiting quests, then finishes waiting ones, until a pass does
    // nothing. Always true.
    bool CheckQuests(float delta);
    // InitQuests, then CheckQuests: when a profile is opened for play.
    void CheckItems();
    // False for a quest that is not finished or not active (a second claim); else the quest is
    // removed and its reward applied under "ClaimQuestReward" (no reward counts as applied).
    bool ClaimQuestReward(const std::shared_ptr<Quest>& quest);

    // The first set-up quest of that asset name: Finish finishes it, Spawn starts it without asking
    // its prerequisites (false when it is done, active or waiting to start). False for a name that
    // is not set up.
    bool DebugChangeQuestCommand(EDebugQuestCommand command, std::string_view questName);

    const ActiveQuests& Active() const noexcept { return _questsActive; }
    const Sys::Dictionary<std::shared_ptr<Resources::Quest>, bool>& Done() const noexcept { return _questsDone; }
    // Whether the quest has its scripts set up.
    bool IsSetUp(const std::shared_ptr<Resources::Quest>& data) const { return _quests.ContainsKey(data); }

protected:
    void OnDestroy() override;

private:
    struct Wrappers {
        std::shared_ptr<QuestWrapper> Spawn;
        std::shared_ptr<QuestWrapper> Success;
    };

    // Quests whose set-up fails are left out with an Error line naming them.
    std::int32_t InitQuests(std::span<const std::shared_ptr<Resources::Quest>> source);
    // 1 when both scripts are set up.
    std::int32_t InitQuest(const std::shared_ptr<Resources::Quest>& data);
    std::shared_ptr<QuestWrapper> CreateScript(const std::shared_ptr<Resources::Quest>& data, bool isSpawn);
    void CheckQuestsValue();
    bool CheckStartingQuests();
    bool CheckFinishedQuests();
    std::int32_t InitIndexTarget(const std::shared_ptr<Resources::Quest>& data, const QuestWrapper& success);
    void DeinitializeQuest(const std::shared_ptr<Resources::Quest>& data);
    void DestroyAllWrappers();
    void SubscribeEvents();
    void OnLiveOpsModeUpdated(const std::shared_ptr<LiveOpsModeUpdatedEvent>& evt);
    void OnLiveOpsSeasonUpdated(const std::shared_ptr<LiveOpsSeasonUpdatedEvent>& evt);
    void OnFortunesCalendarOfferUpdate(const std::shared_ptr<FortunesCalendarOfferUpdateEvent>& evt);
    // Tears the quest down and drops it from `quests` when it is there.
    template <class Map>
    bool DropQuest(Map& quests, const std::shared_ptr<Resources::Quest>& data);
    void QuestStartedHandler(const std::shared_ptr<Resources::Quest>& data);
    void QuestFinishedHandler(const std::shared_ptr<Resources::Quest>& data);
    bool CanStartQuest(const std::shared_ptr<Resources::Quest>& data) const;
    bool CanFinishQuest(const std::shared_ptr<Resources::Quest>& data) const;
    bool CanSkipQuestInitialization(const std::shared_ptr<Resources::Quest>& data) const;
    bool IsDone(const std::shared_ptr<Resources::Quest>& data) const { return _questsDone.ContainsKey(data); }

    ActiveQuests _questsActive;
    Sys::Dictionary<std::shared_ptr<Resources::Quest>, bool> _questsDone;

    std::shared_ptr<IVillageEnvironment> _env;
    std::shared_ptr<Sys::IRandom> _random;
    std::shared_ptr<Resources::DataRoot> _mdata;
    Sys::Dictionary<std::shared_ptr<Resources::Quest>, Wrappers> _quests;
    Sys::HashSet<std::shared_ptr<Resources::Quest>> _questsStarted;
    Sys::HashSet<std::shared_ptr<Resources::Quest>> _questsFinished;
    bool _dailyDungeonQuestsInitialized = false;
};

} // namespace Meta
