#include "Platform/Tidewell/World/IWorld.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Tidewell/World/WorldChanges.h"
#include "Platform/Tidewell/World/WorldObjects.h"
#include "Platform/Tidewell/World/WorldPost.h"
#include "Platform/Tidewell/World/WorldUpdater.h"
#include "Shared/Base/Sys/Core/Assert.h"

namespace Tidewell {

namespace Detail {

// The queue's lock: held only for a push or a trade of two buffers, and taken at every end of life,
// where a system mutex costs a library call each way. A thread that finds it held gives way until
// it is free.
class QueueLock {
public:
    void lock() noexcept
    {
        while (_held.exchange(true, std::memory_order_acquire)) {
            while (_held.load(std::memory_order_relaxed))
                std::this_thread::yield();
        }
    }
    void unlock() noexcept { _held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> _held{false};
};

// End-of-life reports, filled from any thread, drained by the world's own thread. Two buffers
// traded under the lock, so draining allocates nothing once both have grown.
class GarbageQueue {
public:
    struct Report {
        std::uint32_t Id = 0;
        ESystemFlags Flags{};
        const Sys::TypeInfo* Type = nullptr;
    };

    // Room in both buffers at the start: a battle's end lets go of dozens of objects in one step,
    // and the buffers would otherwise grow to them one doubling after the other.
    GarbageQueue()
    {
        _reports.reserve(InitialRoom);
        _draining.reserve(InitialRoom);
    }

    void Push(const Report& report) noexcept
    {
        const std::lock_guard<QueueLock> guard(_lock);
        if (_closed)
            return;
        if (_reports.size() == _reports.capacity()) [[unlikely]] {
            Grow();
            if (_reports.size() == _reports.capacity())
                return;
        }
        _reports.push_back(report);
        _waiting.store(true, std::memory_order_release);
    }

    // The reports so far, in the order they came; the returned buffer is valid until the next call.
    // Most synchronisations find none: those take no lock. A report pushed meanwhile waits for the
    // next call, as one pushed just after the lock would.
    std::vector<Report>& Take()
    {
        _draining.clear();
        if (!_waiting.load(std::memory_order_acquire))
            return _draining;
        const std::lock_guard<QueueLock> guard(_lock);
        _draining.swap(_reports);
        _waiting.store(false, std::memory_order_relaxed);
        return _draining;
    }

    void Close() noexcept
    {
        const std::lock_guard<QueueLock> guard(_lock);
        _closed = true;
    }

private:
    // More room for reports, out of line: a push is in line in every end of life, and mostly finds
    // room.
    [[gnu::noinline]] void Grow() noexcept
    {
        try {
            _reports.reserve(_reports.empty() ? 16 : 2 * _reports.size());
        } catch (...) {
            // Out of memory at an end of life: the report is lost, the process goes on.
        }
    }

    static constexpr std::size_t InitialRoom = 64;

    QueueLock _lock;
    std::vector<Report> _reports;
    std::vector<Report> _draining;
    // Whether `_reports` has any; written under the lock.
    std::atomic<bool> _waiting{false};
    bool _closed = false;
};

} // namespace Detail

IWorld::IWorld(float stepTime, EWorldFlags flags)
    : _updater(std::make_unique<WorldUpdater>()),
      _objs(std::make_unique<WorldObjects>()),
      _garbage(std::make_unique<Detail::GarbageQueue>()),
      _flags(flags),
      _stepTime(stepTime)
{
    Step(0);
}

IWorld::~IWorld()
{
    Shutdown();
}

void IWorld::Shutdown() noexcept
{
    _garbage->Close();
}

void IWorld::Bind(WorldObject& obj, std::uint32_t id, IWorld* world, const std::shared_ptr<WorldObject>& self)
{
    // In line, as for an object made in the world (WorldWrapper::New): a replica binds every object
    // it receives.
    obj.JoinWorld(id, world, world != nullptr ? world->weak_from_this() : std::weak_ptr<IWorld>(),
                  world != nullptr && world->IsWritable());
    if (obj.self_.expired())
        obj.self_ = self;
}

void IWorld::Subscribe(std::uint32_t id, UpdateHandler func, std::int32_t layer)
{
    if (CanSubscribe())
        _updater->Subscribe(id, func, layer);
}

void IWorld::Unsubscribe(std::uint32_t id, const UpdateHandler& func)
{
    if (CanSubscribe())
        _updater->Unsubscribe(id, func);
}

// OnDestroy is defined beside WorldObject::Destroy (WorldObject.cpp), its one caller.

// WorldObject's end of life, beside the queue it reports to: the push is in line here (flattened),
// where a call into the world at every object that ends would set up a second frame for it. An
// object of a world that is not writable (a replica's objects end their life as often as the
// owner's) has returned before the call (EndLife); the world may be gone.
[[gnu::flatten]] void WorldObject::ReportEnd(const Sys::TypeInfo& (*typeOf)(const WorldObject&)) noexcept
{
    if (id_ == 0)
        return;
    // The flags' word whole is the public flags here: DropsEnd is clear on this path.
    if (const std::shared_ptr<IWorld> world = worldLink_.lock())
        world->_garbage->Push(Detail::GarbageQueue::Report{id_, sflags_, &typeOf(*this)});
}

// AddDirty is defined beside WorldObject::ChangeDirty (WorldObject.cpp), which records a mark the same way.

bool IWorld::TryGetObject(std::uint32_t objId, std::shared_ptr<WorldObject>& result) const
{
    return _objs->TryGetObject(objId, result);
}

const ObjectMap& IWorld::Objects() const noexcept
{
    return _objs->Objects();
}

void IWorld::Update()
{
    _updater->Do(_stepTime);
    Step(_step + 1);
}

void IWorld::SendAtOnce(const WorldObject& about, std::uint64_t data, EventMaker make)
{
    SendEvent(make(about.SharedFromThis(), data));
}

void IWorld::SendIfHeard(const std::type_info& id, const Sys::TypeInfo& (*type)(), const WorldObject& about,
                         std::uint64_t data, EventMaker make)
{
    if (_post->WouldPost(id, type))
        SendAtOnce(about, data, make);
}

void IWorld::SendUnrecorded(const std::type_info& id, const Sys::TypeInfo& (*type)(), const WorldObject& about,
                            std::uint64_t data, EventMaker make)
{
    if (_post != nullptr && _post->IsPosting()) {
        _post->PostMade(id, type, about.SharedFromThis(), data, make);
        return;
    }
    SendAtOnce(about, data, make);
}

void IWorld::Sync(WorldChanges* changes)
{
    SYS_ASSERT(changes == nullptr || _recordEvents, "a world that records no events reports no changes");
    for (const Detail::GarbageQueue::Report& report : _garbage->Take()) {
        if (HasAnyFlag(report.Flags, ESystemFlags::Finalized))
            continue;
        if (changes != nullptr)
            changes->AddFinalized(report.Id);
        // Only the entry of the object that ended: after a reset the id may belong to a new one.
        bool wasRegistered = false;
        if (const std::weak_ptr<WorldObject>* entry = _objs->Objects().Find(report.Id); entry != nullptr && entry->expired())
            wasRegistered = _objs->Remove(report.Id);
        if (wasRegistered && !HasAnyFlag(report.Flags, ESystemFlags::Destroyed) && changes != nullptr)
            changes->AddDestroyed(report.Id);
    }
    _objs->Sync(changes);
    // After the records let go: what only a record still held has ended its life by now. What the
    // change set holds waits for a later synchronisation.
    _objs->CollectCycles(changes);
}

void IWorld::Step(std::uint32_t value) noexcept
{
    _step = value;
    _time = _stepTime * static_cast<float>(_step);
}

void IWorld::Abandon(std::uint32_t id, const void* object) noexcept
{
    _objs->Abandon(id, object);
    _updater->UnsubscribeAll(id);
}

void IWorld::OnRootConstructed(const std::shared_ptr<WorldRootObject>&) noexcept {}

} // namespace Tidewell
