#pragma once
// The frame quest scripts run in. A quest's spawn and success conditions are script classes chosen
// by name in the quest data; each runs inside a `QuestWrapper`, its view of the quest
// (`IQuestContext`): it follows meta world events through the wrapper's subscriptions, reads and
// raises the quest's value, and calls MarkReady() whenever its condition holds. The container
// decides what readiness means (start or finish).
//
// Quest formulas are evaluated in a `QuestContext` (the quest data's script variables) below the
// root context of the meta world; `ItemContext` and `DungeonContext` put one item or dungeon in
// between. Registered "Vorlenmark.Meta.QuestScript", "Vorlenmark.Meta.Conditionable",
// "Vorlenmark.Meta.QuestContext", "Vorlenmark.Meta.ItemContext", "Vorlenmark.Meta.DungeonContext".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Scripts/Contexts.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Shared/Base/Sys/Types/Object.h"

namespace Tidewell {
class IWorld;
class WorldObject;
} // namespace Tidewell
namespace Meta::Resources {
class Dungeon;
class Quest;
class ResearchItemBase;
} // namespace Meta::Resources

namespace Meta {

class IVillageEnvironment;
class Quest;
class Quests;

class IQuestContext {
public:
    using DynamicValue = Platform::Expressions::DynamicValue;
    using EventCallback = std::function<void(const std::shared_ptr<Tidewell::WorldEvent>&)>;

    virtual ~IQuestContext() = default;

    virtual Tidewell::IWorld* World() const = 0;
    virtual const std::shared_ptr<Resources::Quest>& Data() const = 0;
    virtual const std::shared_ptr<IVillageEnvironment>& Env() const = 0;
    virtual std::shared_ptr<Common::BaseContext> RootContext() const = 0;
    // The active quest's; 0 while the quest is not active.
    virtual std::int32_t IndexTarget() const = 0;
    virtual std::uint32_t ValueTarget() const = 0;
    // "0" while the quest is not active.
    virtual std::string Value() const = 0;
    // Sys::InvalidOperationException "No active quest" while the quest is not active.
    virtual void Value(std::string value) = 0;
    virtual bool IsActive() const = 0;
    virtual bool IsSpawn() const = 0;
    // In a quest context below `ctx` (the root context when none); an empty formula is false.
    virtual DynamicValue Eval(const std::string& formula, const std::shared_ptr<Common::BaseContext>& ctx = nullptr) = 0;
    virtual void MarkReady() = 0;

    // Value = the current value (itself a formula until first counted) + inc, as decimal text.
    void IncreaseValue(std::int32_t inc, const std::shared_ptr<Common::BaseContext>& ctx = nullptr);
    // Raises the value to n when it is below n; never lowers it.
    void RaiseValue(std::int64_t n);
    // The current value evaluated as an integer.
    std::int64_t ValueNumber();
    // Events of exactly T, from every target.
    template <class T>
    void Subscribe(std::function<void(const std::shared_ptr<T>&)> callback)
    {
        Subscribe(Sys::TypeOf<T>(), [callback = std::move(callback)](const std::shared_ptr<Tidewell::WorldEvent>& evt) {
            callback(std::static_pointer_cast<T>(evt));
        });
    }
    virtual void Subscribe(const Sys::TypeInfo& type, EventCallback callback) = 0;
    virtual void UnsubscribeAll() = 0;

    // Live: the quest is active, or this is a spawn script.
    bool IsLive() const { return IsSpawn() || IsActive(); }
};

class QuestScript : public Sys::Object {
    SYS_OBJECT(QuestScript)

public:
    QuestScript() = default;
    explicit QuestScript(Sys::Blank b) noexcept : Object(b) {}

    // Stores the context; scripts subscribe here.
    virtual void OnInit(IQuestContext& ctx) { _ctx = &ctx; }
    // Re-reads the meta world; the base does nothing.
    virtual void Check() {}
    virtual void OnDestroy() {}

protected:
    // The wrapper owns the script and outlives it.
    IQuestContext* _ctx = nullptr;
};

class Conditionable : public QuestScript {
    SYS_OBJECT(Conditionable)

public:
    Conditionable() = default;
    explicit Conditionable(Sys::Blank b) noexcept : QuestScript(b) {}

    // Ready (and true) unless a non-empty Condition evaluates false in `ctx`.
    bool CheckCondition(const std::shared_ptr<Common::BaseContext>& ctx = nullptr);

    std::string Condition;
};

class QuestWrapper final : public IQuestContext {
public:
    using ReadyCallback = std::function<void(const std::shared_ptr<Resources::Quest>&)>;

    // Calls the script's OnInit.
    QuestWrapper(Tidewell::IWorld& world, std::shared_ptr<Resources::Quest> data, std::shared_ptr<QuestScript> script,
                 std::shared_ptr<IVillageEnvironment> env, ReadyCallback readyCallback,
                 std::weak_ptr<const Quests> quests, bool isSpawn);
    ~QuestWrapper() override;
    QuestWrapper(const QuestWrapper&) = delete;
    QuestWrapper& operator=(const QuestWrapper&) = delete;

    Tidewell::IWorld* World() const override { return _world; }
    const std::shared_ptr<Resources::Quest>& Data() const override { return _data; }
    const std::shared_ptr<IVillageEnvironment>& Env() const override { return _env; }
    std::shared_ptr<Common::BaseContext> RootContext() const override;
    std::int32_t IndexTarget() const override;
    std::uint32_t ValueTarget() const override;
    std::string Value() const override;
    void Value(std::string value) override;
    bool IsActive() const override { return ActiveQuest() != nullptr; }
    bool IsSpawn() const override { return _isSpawn; }
    DynamicValue Eval(const std::string& formula, const std::shared_ptr<Common::BaseContext>& ctx = nullptr) override;
    void MarkReady() override;
    void Subscribe(const Sys::TypeInfo& type, EventCallback callback) override;
    void UnsubscribeAll() override;
    using IQuestContext::Subscribe;

    std::int32_t IndexTargetMax() const;
    const std::shared_ptr<QuestScript>& Script() const noexcept { return _script; }
    // The script's Check(); a failure is logged at Error and goes no further.
    void Check();
    // The script's OnDestroy(), then every subscription goes.
    void OnDestroy();

private:
    std::shared_ptr<Quest> ActiveQuest() const;

    Tidewell::IWorld* _world;
    std::shared_ptr<Resources::Quest> _data;
    std::shared_ptr<QuestScript> _script;
    std::shared_ptr<IVillageEnvironment> _env;
    ReadyCallback _readyCallback;
    std::weak_ptr<const Quests> _quests;
    bool _isSpawn;
    std::int32_t _key = 0;
    std::vector<std::int32_t> _subscriptions;
    // Callbacks check it, so a dropped wrapper is never called back.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// The quest data's script variables (spawn script first) below a parent context.
class QuestContext final : public Common::BaseContext {
    SYS_OBJECT(QuestContext)

public:
    QuestContext(std::shared_ptr<Common::BaseContext> parent, std::shared_ptr<Resources::Quest> data,
                 std::shared_ptr<Quest> quest);

    std::shared_ptr<Common::ScriptVar> GetScriptVariable(std::string_view name) override;

private:
    std::shared_ptr<Resources::Quest> _data;
    std::shared_ptr<Quest> _quest;
};

// The formula in a new quest context below `parent`, disposed afterwards.
Platform::Expressions::DynamicValue EvalInQuestContext(std::shared_ptr<Common::BaseContext> parent,
                                                       std::shared_ptr<Resources::Quest> data,
                                                       std::shared_ptr<Quest> quest, const std::string& formula);

// "item" is one research item at a level: "level" and "type" (the item kind as a number).
class ItemContext final : public Common::BaseContext {
    SYS_OBJECT(ItemContext)

public:
    ItemContext(std::shared_ptr<Common::BaseContext> parent, std::shared_ptr<Resources::ResearchItemBase> item,
                std::int32_t level);

    std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override;
    std::shared_ptr<Common::ScriptVar> GetScriptVariable(std::string_view) override { return nullptr; }

private:
    std::shared_ptr<Common::IVariableHost> _host;
};

// "dungeon" names one dungeon but exposes no values yet (every read is not found, writes fail).
class DungeonContext final : public Common::BaseContext {
    SYS_OBJECT(DungeonContext)

public:
    DungeonContext(std::shared_ptr<Common::BaseContext> parent, std::shared_ptr<Resources::Dungeon> dungeon);

    std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override;
    std::shared_ptr<Common::ScriptVar> GetScriptVariable(std::string_view) override { return nullptr; }

private:
    std::shared_ptr<Common::IVariableHost> _host;
};

// The trigger scripts in the shared script registry, once (defined with them, Meta/Logic/Scripts).
void RegisterQuestScripts();

} // namespace Meta
