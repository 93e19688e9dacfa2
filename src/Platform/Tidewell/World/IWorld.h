#pragma once
// The world as its objects and its serializers see it.
//
// IBaseWorld / ISerializableWorld: what every world shows, and what the binary and JSON world
// serializers use (World<T> implements both). IWorld: the core that objects see: it hands out
// ids, keeps the registry, the update handlers, the event post and the command handlers, and
// knows what the world may do. A core is always owned by a std::shared_ptr (its World<T> holds
// it), so the end-of-life reports of objects can reach it weakly from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <typeinfo>
#include <utility>

#include "Platform/Tidewell/World/UpdateHandler.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Platform/Tidewell/World/WorldFwd.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Platform/Tidewell/World/WorldPost.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Tidewell {

// Every registered object by id, held weakly.
using ObjectMap = Sys::Dictionary<std::uint32_t, std::weak_ptr<WorldObject>>;

// Whether `objects` registers `object` itself under its id: a destroyed object does not once its
// step is synchronised, nor does one of another world that has the same id.
inline bool Registers(const ObjectMap& objects, const WorldObject& object)
{
    const std::weak_ptr<WorldObject>* entry = objects.Find(object.Id());
    return entry && entry->lock().get() == &object;
}

// One new object of a received packet or a load: its id, the object (usually made blank, not yet
// registered) and its type's field table (not used by the world).
struct AddedObject {
    std::uint32_t Id = 0;
    std::shared_ptr<WorldObject> Obj;
    const Binary::FieldsInfo* Info = nullptr;
};

class IBaseWorld {
public:
    virtual ~IBaseWorld() = default;
    virtual const ObjectMap& Objects() const = 0;
    virtual std::uint32_t Step() const = 0;
    virtual void Step(std::uint32_t value) = 0;
};

class ISerializableWorld : public IBaseWorld {
public:
    // The command types that have a handler, in the order each was first registered.
    virtual std::span<const Sys::TypeInfo* const> Commands() const = 0;
    // The root's EventsParentType (null without a root or without event types).
    virtual const Sys::TypeInfo* EventsParentType() const = 0;
    virtual const Sys::TypeInfo* RootType() const = 0;
    virtual std::shared_ptr<WorldRootObject> RootObj() const = 0;
    // A packet's new objects, in order. An entry with id 1 resets the world first and becomes the
    // root; true when a root arrived. Only the first `addedCount` entries are read. An id that is
    // already registered is refused with Sys::ArgumentException (nothing of that entry is applied).
    virtual bool OnAdd(std::span<const AddedObject> added, std::int32_t addedCount) = 0;
    // A packet's other changes: the step, Initialize of each added object by the root, and the
    // destroyed ids (OnDestroy runs only in a writable world). `updated` is not used here. The
    // caller holds every object for the call, and its pointers need not own them (a replica's apply
    // passes them without a count of their own): an owner kept past the call is taken from the
    // object itself (`SharedFromThis`), never copied from these.
    virtual void OnChange(std::uint32_t step, std::span<const std::shared_ptr<WorldObject>> added,
                          std::span<const std::shared_ptr<WorldObject>> updated,
                          std::span<const std::uint32_t> destroyed) = 0;
    // A serializer that keeps strong references to objects tells, through `held`, whether it holds
    // an object right now: what it holds cannot be freed, nor anything it reaches, so the search
    // for circles of references passes over it until it is let go. An empty function: nothing is
    // held. The serializer clears it before it goes away.
    virtual void HeldReferences(std::function<bool(const WorldObject&)> held) = 0;
};

namespace Detail {
class GarbageQueue;
struct ConstructionFrame;
} // namespace Detail

class IWorld : public std::enable_shared_from_this<IWorld> {
public:
    IWorld(float stepTime, EWorldFlags flags);
    IWorld(const IWorld&) = delete;
    IWorld& operator=(const IWorld&) = delete;
    virtual ~IWorld();

    // ---- The core's own operations ----

    // Registers a newly constructed object. Only the WorldObject constructor calls it, as its last
    // step, before it has set anything of its own; `frame` is the MakeObject call making it, which
    // it lies in and which nothing has claimed yet. The frame's owner is claimed for it, then: next
    // id, bound, entered in the registry, Added record (which takes the owner over) and flag, and
    // the frame told what to undo should the construction fail. No flag of the world is tested.
    virtual void New(WorldObject& made, Detail::ConstructionFrame& frame) = 0;
    // Enters the handler of a command type, replacing an earlier one.
    virtual void RegisterCommand(const Sys::TypeInfo& type, std::shared_ptr<IWorldCommandInvoker> invoker) = 0;
    template <class T>
    void RegisterCommand(CommandHandler<T> callback)
    {
        RegisterCommand(Sys::TypeOf<T>(), std::make_shared<WorldCommandInvoker<T>>(std::move(callback)));
    }
    virtual void UnregisterCommands() = 0;
    // Moves at every change of the command table: each registration, whether it replaces a
    // handler or not, and each clearing. Never 0. Two equal answers of one world: nothing changed
    // the table between them.
    virtual std::uint64_t CommandsVersion() const noexcept = 0;
    // Records the event in the step's changes and, when the world can send events, delivers it
    // through the post before returning; otherwise logs an error (the event stays recorded).
    virtual void SendEvent(const std::shared_ptr<WorldEvent>& evt) = 0;
    // The same, taking over the sender's reference (an event made for the send, or one converted
    // from its own class): what keeps the event (the record, the post) takes that one first, so a
    // send counts one owner fewer up and down. The event lives as long as the sender's reference
    // would have: to the end of its delivery at least.
    virtual void SendEvent(std::shared_ptr<WorldEvent>&& evt) = 0;
    virtual std::shared_ptr<WorldRootObject> Root() const = 0;
    // The event post; null without CanSendEvent.
    virtual WorldPost* Post() const = 0;
    // Whether SendEvent of an event of exactly class T would do anything now: the world records
    // events, has no post (the send logs), or its post would call or queue someone
    // (WorldPost::WouldPost). A sender of events that mostly go unheard asks first, and leaves an
    // event no one would hear unmade.
    // In line, up to the post's table of the classes it has met: the battle's senders ask a few
    // thousand times a raid, and its registration is looked up only for a class the table lacks.
    // The two frequent answers make no call: yes inside a delivery (most of a turn's end), no for
    // a class the post knows at once to have no subscriber.
    template <class T>
    bool WouldSend()
    {
        WorldPost* const post = _askedPost;
        return post == nullptr || post->WouldPost(typeid(T), &Sys::TypeOf<T>);
    }

    // SendEvent of the event `make(about's owner, data)` of exactly class T, made only when sending
    // it would do anything (WouldSend). Inside a delivery of the post, where a sent event waits for
    // the batch to end and a subscription made meanwhile would hear it, it waits unmade and is made
    // at its turn only if its class then has a subscriber (WorldPost::PostMade). For senders of
    // events that mostly go unheard and that read nothing back from their event.
    // WouldSend is asked in place: each answer ends in a call made last or in none, so the sender
    // sets up no frame of its own for a notice no one hears, nor for one that waits in a delivery.
    template <class T>
    void SendMade(const WorldObject& about, std::uint64_t data, EventMaker make)
    {
        // A recorded event is made at once, as WouldSend answers at once.
        if (_recordEvents) {
            SendAtOnce(about, data, make);
            return;
        }
        WorldPost* const post = _askedPost;
        if (post != nullptr && !post->IsPosting()) {
            if (!post->KnownUnheard(typeid(T)))
                SendIfHeard(typeid(T), &Sys::TypeOf<T>, about, data, make);
            return;
        }
        SendUnrecorded(typeid(T), &Sys::TypeOf<T>, about, data, make);
    }

    // ---- Flags ----

    EWorldFlags Flags() const noexcept { return _flags; }
    bool IsWritable() const noexcept { return HasAnyFlag(_flags, EWorldFlags::WritableMask); }
    bool CanSendEvents() const noexcept { return HasAnyFlag(_flags, EWorldFlags::CanSendEvent); }
    bool CanSubscribe() const noexcept { return HasAnyFlag(_flags, EWorldFlags::CanSubscribe); }
    // Whether sent events are recorded in the step's changes (the default). A world whose changes
    // no one reads (stepped without a change set, with no serializer) need not keep its events
    // until the synchronisation: each then lives as long as its sender holds it. Such a world is
    // synchronised without a change set only.
    void RecordEvents(bool value) noexcept
    {
        _recordEvents = value;
        _askedPost = value ? nullptr : _post;
    }
    bool RecordsEvents() const noexcept { return _recordEvents; }

    // ---- Update handlers (ignored without CanSubscribe) ----

    void Subscribe(std::uint32_t id, UpdateHandler func, std::int32_t layer);
    void Unsubscribe(std::uint32_t id, const UpdateHandler& func);

    // ---- Objects ----

    // WorldObject::Destroy: a Destroyed record, then every update handler of the id removed.
    void OnDestroy(WorldObject& obj);
    // Records an Updated change when the world has CanUpdate or `force`; otherwise raises
    // Sys::InvalidOperationException "World is readonly".
    void AddDirty(WorldObject& obj, bool force);
    // The registry's lookup: false when the id is not registered, its object is gone, or it is
    // not a T.
    bool TryGetObject(std::uint32_t objId, std::shared_ptr<WorldObject>& result) const;
    template <class T>
    bool TryGetObject(std::uint32_t objId, std::shared_ptr<T>& result) const
    {
        std::shared_ptr<WorldObject> found;
        if (TryGetObject(objId, found))
            result = std::dynamic_pointer_cast<T>(std::move(found));
        else
            result.reset();
        return result != nullptr;
    }
    const ObjectMap& Objects() const noexcept;
    WorldObjects& Registry() noexcept { return *_objs; }
    const WorldObjects& Registry() const noexcept { return *_objs; }
    WorldUpdater& Updater() noexcept { return *_updater; }

    // ---- Stepping ----

    // The update handlers' step and the step counter, without the synchronisation.
    void Update();
    // The end-of-life reports, then the registry's records, folded into `changes` (may be null).
    void Sync(WorldChanges* changes);

    float StepTime() const noexcept { return _stepTime; }
    void StepTime(float value) noexcept { _stepTime = value; }
    // StepTime × Step, recomputed whenever Step is set.
    float Time() const noexcept { return _time; }
    std::uint32_t Step() const noexcept { return _step; }
    void Step(std::uint32_t value) noexcept;

protected:
    // The world is going away: end-of-life reports are dropped from now on, and every object that
    // is still alive is detached (it keeps its id and flags, has no world any more).
    void Shutdown() noexcept;
    static void Bind(WorldObject& obj, std::uint32_t id, IWorld* world, const std::shared_ptr<WorldObject>& self);

    // The object with id 1 has become a WorldRootObject (its constructor got that far).
    virtual void OnRootConstructed(const std::shared_ptr<WorldRootObject>& root) noexcept;
    // A constructor failed after `id` had joined this world.
    virtual void Abandon(std::uint32_t id, const void* object) noexcept;
    // The post that Post() answers, told once by the implementation that owns it: the senders of
    // a step ask WouldSend a few thousand times, and this spares each ask a virtual call.
    void AttachPost(WorldPost* post) noexcept
    {
        _post = post;
        _askedPost = _recordEvents ? nullptr : post;
    }

private:
    // The event made and sent at once: SendMade's in a world that records its events, and in one
    // that records none once the event is known to be heard outside a delivery.
    void SendAtOnce(const WorldObject& about, std::uint64_t data, EventMaker make);
    // SendMade in a world that records no events, outside a delivery, where the post's answer is not
    // known at once: sent at once when the post would call someone.
    void SendIfHeard(const std::type_info& id, const Sys::TypeInfo& (*type)(), const WorldObject& about,
                     std::uint64_t data, EventMaker make);
    // SendMade in a world that records no events, once WouldSend has said yes: inside a delivery
    // the event waits unmade, otherwise it is made and sent. The class's registration is `type()`.
    void SendUnrecorded(const std::type_info& id, const Sys::TypeInfo& (*type)(), const WorldObject& about,
                        std::uint64_t data, EventMaker make);

    friend void Detail::AbandonConstruction(const Detail::ConstructionFrame& frame) noexcept;
    friend class WorldRootObject;
    // Its end of life queues its report itself, the world's writability known to it (ReportEnd).
    friend class WorldObject;

    std::unique_ptr<WorldUpdater> _updater;
    float _time = 0;
    std::uint32_t _step = 0;
    std::unique_ptr<WorldObjects> _objs;
    std::unique_ptr<Detail::GarbageQueue> _garbage;
    EWorldFlags _flags;
    float _stepTime = 0;
    bool _recordEvents = true;
    WorldPost* _post = nullptr;
    // The post WouldSend asks, null where it answers yes without asking: the world records its
    // events or has no post. Both facts in one word spare every ask a load and a test.
    WorldPost* _askedPost = nullptr;
};

// `world` when an event of exactly class E sent in it now would do anything (IWorld::WouldSend),
// else null, as for no world: a sender of events that mostly go unheard makes one only then.
template <class E>
IWorld* WorldToSend(IWorld* world)
{
    return world != nullptr && world->WouldSend<E>() ? world : nullptr;
}

} // namespace Tidewell
