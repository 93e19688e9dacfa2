/*
 * Ties a quest's script to the running world and evaluates quest formulas. A wrapper passes itself
 * to its script on construction; world events then reach the script through guarded subscriptions,
 * and the script reads or writes the quest value and reports readiness through the wrapper's
 * callback. The wrapper keeps no quest pointer but looks up the active one by its data on each
 * use, so it follows the quest as it starts and goes. Formulas run in a short-lived context whose
 * parent can answer for an item or a dungeon. OnDestroy must run before a wrapper is dropped from
 * a world that lives on.
 */
#include "Meta/Logic/Quests/QuestScript.h"

#include "Common/Logic/Scripts/ScriptVars.h"
#include "Meta/Logic/Root/Quests.h"
#include "Meta/Logic/Resources/QuestData.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Platform/Tidewell/World/WorldPost.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::QuestScript, "Vorlenmark.Meta.QuestScript") { t.Module("Meta.Logic"); }
SYS_DEFINE_TYPE(Meta::Conditionable, "Vorlenmark.Meta.Conditionable")
{
    t.Module("Meta.Logic").Base<Meta::QuestScript>();
    t.Field("Condition", &Meta::Conditionable::Condition).SerializeField();
}
SYS_DEFINE_TYPE(Meta::QuestContext, "Vorlenmark.Meta.QuestContext") { t.Module("Meta.Logic").Base<Common::BaseContext>(); }
SYS_DEFINE_TYPE(Meta::ItemContext, "Vorlenmark.Meta.ItemContext") { t.Module("Meta.Logic").Base<Common::BaseContext>(); }
SYS_DEFINE_TYPE(Meta::DungeonContext, "Vorlenmark.Meta.DungeonContext") { t.Module("Meta.Logic").Base<Common::BaseContext>(); }

namespace Meta {

// ---- IQuestContext ----

std::int64_t IQuestContext::ValueNumber() { return Eval(Value()).Int32(); }

void IQuestContext::IncreaseValue(std::int32_t inc, const std::shared_ptr<Common::BaseContext>& ctx)
{
    // The stored text is evaluated, not parsed, so a starting formula that gives 5 becomes the
    // plain text 7 after an increase of 2. With no active quest the value reads as 0 and the write
    // below throws.
    const std::int64_t current = Eval(Value(), ctx).Int32();
    // Adding as unsigned makes an overflow wrap instead of being undefined: 2147483647 plus 1 is
    // stored as -2147483648.
    Value(std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(current) + static_cast<std::uint32_t>(inc))));
}

void IQuestContext::RaiseValue(std::int64_t n)
{
    // With 7 stored, raising to 5 writes nothing and raising to 9 stores 9. Skipping equal values
    // also avoids marking the quest dirty for no change.
    if (ValueNumber() < n)
        Value(std::to_string(n));
}

// ---- Conditionable ----

bool Conditionable::CheckCondition(const std::shared_ptr<Common::BaseContext>& ctx)
{
    // An empty formula evaluates to false, so emptiness is tested first; otherwise a script
    // without a Condition would never become ready.
    if (!Condition.empty() && !_ctx->Eval(Condition, ctx).ToBoolean())
        return false;
    // This can run again each time the condition is checked and holds, so the ready callback has
    // to accept repeats.
    _ctx->MarkReady();
    return true;
}

// ---- QuestWrapper ----

QuestWrapper::QuestWrapper(Tidewell::IWorld& world, std::shared_ptr<Resources::Quest> data,
                           std::shared_ptr<QuestScript> script, std::shared_ptr<IVillageEnvironment> env,
                           ReadyCallback readyCallback, std::weak_ptr<const Quests> quests, bool isSpawn)
    : _world(&world), _data(std::move(data)), _script(std::move(script)), _env(std::move(env)),
      _readyCallback(std::move(readyCallback)), _quests(std::move(quests)), _isSpawn(isSpawn)
{
    // Runs last, once all members including _alive are set, because OnInit may already subscribe
    // or report readiness.
    if (_script)
        _script->OnInit(*this);
}

// No unsubscription here: a wrapper is dropped without OnDestroy only when its world goes, and its
// callbacks are guarded by _alive.
QuestWrapper::~QuestWrapper() = default;

std::shared_ptr<Quest> QuestWrapper::ActiveQuest() const
{
    // The container is held weakly, so a wrapper that outlives it sees no active quest. A null
    // result also covers a quest that has not started or was already claimed.
    const auto quests = _quests.lock();
    if (!quests)
        return nullptr;
    std::shared_ptr<Quest> quest;
    quests->Active().TryGetValue(_data, quest);
    return quest;
}

std::shared_ptr<Common::BaseContext> QuestWrapper::RootContext() const { return _env ? _env->RootContext() : nullptr; }

std::int32_t QuestWrapper::IndexTarget() const
{
    const auto quest = ActiveQuest();
    return quest ? quest->IndexTarget() : 0;
}

std::uint32_t QuestWrapper::ValueTarget() const
{
    const auto quest = ActiveQuest();
    return quest ? quest->ValueTarget() : 0;
}

std::string QuestWrapper::Value() const
{
    const auto quest = ActiveQuest();
    return quest ? quest->ValueCurrent() : "0";
}

void QuestWrapper::Value(std::string value)
{
    const auto quest = ActiveQuest();
    // The getters fall back to zero, but a write without an active quest throws, so progress is
    // not dropped silently.
    if (!quest)
        throw Sys::InvalidOperationException("No active quest");
    quest->ValueCurrent(std::move(value));
}

IQuestContext::DynamicValue QuestWrapper::Eval(const std::string& formula, const std::shared_ptr<Common::BaseContext>& ctx)
{
    // The active quest may be null here, for example when a spawn script evaluates its condition
    // before the quest starts.
    return EvalInQuestContext(ctx ? ctx : RootContext(), _data, ActiveQuest(), formula);
}

void QuestWrapper::MarkReady()
{
    if (_readyCallback)
        _readyCallback(_data);
}

void QuestWrapper::Subscribe(const Sys::TypeInfo& type, EventCallback callback)
{
    Tidewell::WorldPost* post = _world ? _world->Post() : nullptr;
    if (!post)
        throw Sys::InvalidOperationException("No event post to subscribe to (type='" + type.FullName() + "')");
    // The lambda holds the token weakly, so the post does not keep the wrapper alive. Once
    // OnDestroy resets the token, an event still being delivered is ignored.
    auto guarded = [alive = std::weak_ptr<int>(_alive), callback = std::move(callback)](
                       const std::shared_ptr<Tidewell::WorldEvent>& evt) {
        if (alive.lock() && callback)
            callback(evt);
    };
    // Zero means that no key was assigned yet. The first subscription takes its key from
    // SubscribeAuto and later ones join it, so one wrapper uses one key: if the first call yields
    // 41, the next subscribes under 41.
    if (_key != 0) {
        _subscriptions.push_back(post->Subscribe(_key, type, std::move(guarded)));
        return;
    }
    const auto made = post->SubscribeAuto(type, std::move(guarded));
    _key = made.Id;
    _subscriptions.push_back(made.Index);
}

void QuestWrapper::UnsubscribeAll()
{
    // The key is kept, so later subscriptions reuse it. Without a post only the list is emptied.
    if (Tidewell::WorldPost* post = _world ? _world->Post() : nullptr)
        for (const std::int32_t id : _subscriptions)
            post->Unsubscribe(id);
    _subscriptions.clear();
}

std::int32_t QuestWrapper::IndexTargetMax() const { return _data ? _data->TargetIndexMax() : 0; }

void QuestWrapper::Check()
{
    if (!_script)
        return;
    try {
        _script->Check();
    } catch (const std::exception& error) {
        Core::Log::Error(error.what());
    }
}

void QuestWrapper::OnDestroy()
{
    // The script goes first, while its subscriptions and context still work. Resetting _alive last
    // also silences callbacks subscribed after this point.
    if (_script)
        _script->OnDestroy();
    UnsubscribeAll();
    _alive.reset();
}

// ---- Contexts ----

QuestContext::QuestContext(std::shared_ptr<Common::BaseContext> parent, std::shared_ptr<Resources::Quest> data,
                           std::shared_ptr<Quest> quest)
    : BaseContext(std::move(parent)), _data(std::move(data)), _quest(std::move(quest))
{
}

Platform::Expressions::DynamicValue EvalInQuestContext(std::shared_ptr<Common::BaseContext> parent,
                                                       std::shared_ptr<Resources::Quest> data,
                                                       std::shared_ptr<Quest> quest, const std::string& formula)
{
    QuestContext context(std::move(parent), std::move(data), std::move(quest));
    auto value = context.Eval(formula);
    context.Dispose();
    return value;
}

std::shared_ptr<Common::ScriptVar> QuestContext::GetScriptVariable(std::string_view name)
{
    return _data ? _data->Item(name) : nullptr;
}

namespace {

// A host formulas read but never write.
class ReadOnlyHost : public Common::IVariableHost {
public:
    bool Get(std::string_view, Sys::Box& value) const override
    {
        // Clears the output, so a caller that ignores the result does not read a stale value.
        value = Sys::Box();
        return false;
    }
    const Common::VariableMap& Values() const override
    {
        // The map is returned by reference and must outlive the call, so one static empty map
        // serves all hosts.
        static const Common::VariableMap none;
        return none;
    }
    void Set(std::string_view name, Sys::Box) override { Refuse(name); }
    void Remove(std::string_view name) override { Refuse(name); }
    Platform::Expressions::FunctionRoutine GetFunction(std::string_view) override { return {}; }

private:
    [[noreturn]] static void Refuse(std::string_view name)
    {
        throw Sys::NotImplementedException("A read-only context (name='" + std::string(name) + "')");
    }
};

class ItemHost final : public ReadOnlyHost {
public:
    // The level is copied here, so a context built earlier does not follow a later level change.
    ItemHost(std::shared_ptr<Resources::ResearchItemBase> item, std::int32_t level) : _item(std::move(item)), _level(level)
    {
    }

    bool Get(std::string_view name, Sys::Box& value) const override
    {
        if (name == "level") {
            value = Sys::Box::From(_level);
            return true;
        }
        if (name == "type") {
            // Formulas compare against the numeric value of EItem, so renumbering that enum
            // changes what they mean.
            value = Sys::Box::From(static_cast<std::int32_t>(ItemType()));
            return true;
        }
        return ReadOnlyHost::Get(name, value);
    }

private:
    Resources::EItem ItemType() const
    {
        // A null item fails each cast and ends as None. The first match wins, so the order would
        // matter if one of these kinds derived from another.
        const auto* item = _item.get();
        if (dynamic_cast<const Resources::Card*>(item))
            return Resources::EItem::Card;
        if (dynamic_cast<const Resources::Relic*>(item))
            return Resources::EItem::Relic;
        if (dynamic_cast<const Resources::Potion*>(item))
            return Resources::EItem::Potion;
        if (dynamic_cast<const Resources::Equipment*>(item))
            return Resources::EItem::Equipment;
        return Resources::EItem::None;
    }

    std::shared_ptr<Resources::ResearchItemBase> _item;
    std::int32_t _level;
};

} // namespace

ItemContext::ItemContext(std::shared_ptr<Common::BaseContext> parent, std::shared_ptr<Resources::ResearchItemBase> item,
                         std::int32_t level)
    : BaseContext(std::move(parent)), _host(std::make_shared<ItemHost>(std::move(item), level))
{
}

std::shared_ptr<Common::IVariableHost> ItemContext::GetVariableHost(std::string_view name)
{
    // The name "item" is answered here even if a parent context has its own; other names take the
    // base lookup.
    return name == "item" ? _host : BaseContext::GetVariableHost(name);
}

DungeonContext::DungeonContext(std::shared_ptr<Common::BaseContext> parent, std::shared_ptr<Resources::Dungeon>)
    : BaseContext(std::move(parent)), _host(std::make_shared<ReadOnlyHost>())
{
}

std::shared_ptr<Common::IVariableHost> DungeonContext::GetVariableHost(std::string_view name)
{
    return name == "dungeon" ? _host : BaseContext::GetVariableHost(name);
}

} // namespace Meta
