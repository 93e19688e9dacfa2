#pragma once
// The registry of one world: every registered object by id (held weakly: the registry never
// keeps an object alive), and the pending change records of the current step in the order they
// happened. Once per step the world folds the records into a change set (Sync).
//
// An object the registry lets go of while it is still alive (destroyed, or dropped by a reset) is
// remembered weakly until it ends its life, so that a circle of strong references through it can
// still be found and broken (WorldCycles.h): otherwise nothing would know of it any more.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "Platform/Tidewell/World/IWorld.h"
#include "Platform/Tidewell/World/WorldChanges.h"

namespace Tidewell {

class WorldObjects {
public:
    static constexpr std::int32_t DefaultChangesCapacity = 256;
    // The map's room up front: a raid's world holds a few hundred objects at once, and a map
    // grown from empty moves every entry and rebuilds its buckets at each doubling on the way.
    static constexpr std::int32_t DefaultObjectsCapacity = 256;
    // The room of the list of objects let go of, up front: a battle's end lets go of dozens in one
    // step, and a list grown from empty reallocates at each doubling on the way, in every world.
    static constexpr std::size_t LetGoCapacity = 64;

    WorldObjects();
    WorldObjects(const WorldObjects&) = delete;
    WorldObjects& operator=(const WorldObjects&) = delete;
    ~WorldObjects();

    const ObjectMap& Objects() const noexcept { return _objects; }
    // Change records in use (zero when nothing is pending).
    std::int32_t Acquired() const noexcept { return static_cast<std::int32_t>(_pendingCount); }

    // Pending records; each holds its object or event alive until the synchronisation.
    void OnAdd(const std::shared_ptr<WorldObject>& obj);
    void OnUpdate(const std::shared_ptr<WorldObject>& obj);
    void OnDestroy(const std::shared_ptr<WorldObject>& obj);
    // The same, taking over the caller's reference. In line, as is the event's record: an object
    // marked changed and an event sent record here, many times a step.
    void OnUpdate(std::shared_ptr<WorldObject>&& obj) { Record(Change::EType::Updated, std::move(obj)); }
    // The same from the object's own weak reference, its owner taken straight into the record; an
    // object in the middle of its end of life has no owner left and is not recorded.
    void OnUpdate(const std::weak_ptr<WorldObject>& self) { RecordLocked(Change::EType::Updated, self); }
    void OnDestroy(const std::weak_ptr<WorldObject>& self) { RecordLocked(Change::EType::Destroyed, self); }
    void OnAdd(std::shared_ptr<WorldObject>&& obj) { Record(Change::EType::Added, std::move(obj)); }
    void OnEvent(const std::shared_ptr<WorldEvent>& evt) { OnEvent(std::shared_ptr<WorldEvent>(evt)); }
    void OnEvent(std::shared_ptr<WorldEvent>&& evt)
    {
        Change& record = Take();
        record.Type = Change::EType::Event;
        Fill(record.Event, std::move(evt));
    }

    // Enters `obj` under `id`; an id already present is refused (Sys::ArgumentException of the map).
    void Add(std::uint32_t id, const std::shared_ptr<WorldObject>& obj);
    bool Remove(std::uint32_t id);
    // False (and no object) when the id is not registered or its object no longer exists.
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

    // Folds the pending records into `changes` (may be null: flags, hooks and the map are settled
    // all the same and nothing is reported).
    void Sync(WorldChanges* changes);
    // A replica applies received destructions: the ids leave the map, get Destroyed, OnDestroy
    // runs only when `isWritable`, OnDispose always. Records nothing.
    void OnDestroy(std::span<const std::uint32_t> ids, bool isWritable);
    // Drops everything: live objects get Finalized (their end of life is not reported), the map
    // and the pending records are emptied, nothing is reported.
    void Clear();

    // Frees the objects let go of that only references among themselves keep alive (see
    // FreeUnreachableCycles); those still held elsewhere are looked at again at the next call,
    // until they end their life. `holder`, when given, is a change set whose records hold their
    // objects right now (the one the synchronisation just filled): what it holds is passed over.
    void CollectCycles(const WorldChanges* holder = nullptr);
    // Objects for which `held` answers true are passed over by CollectCycles (they stay for a
    // later call): a holder outside the world keeps them alive, and all they reach.
    void HeldReferences(std::function<bool(const WorldObject&)> held) { _held = std::move(held); }
    // Every live object the map lists or the registry let go of, weakly; the world's end hands
    // them to FreeUnreachableCycles once its own owners are gone.
    std::vector<std::weak_ptr<WorldObject>> TakeKnown();

    // Detaches every live object from its world (the world is going away).
    void DetachAll() noexcept;
    // A constructor failed after the object had joined: forget its id and its pending records.
    void Abandon(std::uint32_t id, const void* object) noexcept;

private:
    // A free record holds no owner (Release lets go of them before it frees a record, and a new
    // one has none), so filling one only puts the value in.
    Change& Take()
    {
        if (_pendingCount == _recordCount)
            AddRecord();
        return *_records[_pendingCount++];
    }
    // More free records, out of line so that taking a record is a compare, a load and a store.
    static constexpr std::size_t RecordsAtATime = 16;
    void AddRecord();
    // A record of `type` holding the owner locked from `self`, none when it has no owner left.
    void RecordLocked(Change::EType type, const std::weak_ptr<WorldObject>& self)
    {
        // The growth is a call at the end: a record that finds a free one makes none.
        if (_pendingCount == _recordCount) [[unlikely]] {
            RecordLockedGrowing(type, self);
            return;
        }
        Change& record = *_records[_pendingCount++];
        Fill(record.Object, self.lock());
        if (record.Object) {
            record.Type = type;
            return;
        }
        // Untaken: the record is the last pending one and the first free one again, still empty.
        --_pendingCount;
    }
    // RecordLocked when every record is pending.
    [[gnu::noinline]] void RecordLockedGrowing(Change::EType type, const std::weak_ptr<WorldObject>& self);
    // Add's entry of an id not above every id entered before: searched for first.
    [[gnu::noinline]] void AddSearched(std::uint32_t id, const std::shared_ptr<WorldObject>& obj);
    void Record(Change::EType type, std::shared_ptr<WorldObject>&& obj)
    {
        Change& record = Take();
        record.Type = type;
        Fill(record.Object, std::move(obj));
    }
    // Puts an owner into a field of a record just taken. The field is empty (see Take), so the
    // owner is made in its place: an assignment would test for a former owner to let go of, at
    // every mark and every event.
    template <class P>
    static void Fill(P& field, P&& owner) noexcept
    {
        ::new (static_cast<void*>(&field)) P(std::move(owner));
    }
    // Lists in `_walked` the live candidates that no record of `holder` holds; true when it left
    // any out.
    bool LeaveOutHeldBy(const WorldChanges& holder, const std::vector<std::weak_ptr<WorldObject>>& candidates);
    // The same for a list of up to MaskedCandidates, which it marks by bits.
    static constexpr std::size_t MaskedCandidates = 64;
    bool LeaveOutHeldByMask(const WorldChanges& holder, const std::vector<std::weak_ptr<WorldObject>>& candidates);
    // Empties the first `count` pending records (their objects and events let go of in order) and
    // keeps them for reuse.
    void Release(std::size_t count);
    // Lets go of the owners of the first `count` pending records, in order.
    void LetGo(std::size_t count) noexcept;
    // The first `count` pending records, already emptied, become free ones.
    void Recycle(std::size_t count) noexcept;
    // Lets go of an owner; an empty one (an object a change set took over) is passed over.
    template <class P>
    static void ResetOwner(P& owner) noexcept
    {
        if (P{}.owner_before(owner))
            P{}.swap(owner);
    }

    ObjectMap _objects;
    // The largest id entered since the map was last emptied (see Add).
    std::uint32_t _idCeiling = 0;
    std::vector<std::weak_ptr<WorldObject>> _letGo;
    std::function<bool(const WorldObject&)> _held;
    // CollectCycles' list of the candidates a holder outside the world does not keep, between two
    // uses.
    std::vector<std::weak_ptr<WorldObject>> _unheld;
    // CollectCycles' scratch lists for the candidates a change set holds, between two uses.
    struct LiveCandidate {
        const WorldObject* address = nullptr;
        std::size_t index = 0;
        bool held = false;
    };
    std::vector<LiveCandidate> _liveCandidates;
    std::vector<std::weak_ptr<WorldObject>> _walked;
    // Records are kept for reuse (the store never moves one), listed in one list: first the
    // pending ones in the order they happened, then the free ones. Taking a record moves the
    // boundary between them, and a record freed stays where it is listed: all free records are
    // alike, which one a change takes is never seen.
    std::deque<Change> _store;
    std::vector<Change*> _records;
    std::size_t _pendingCount = 0;
    // The store's size: every record is listed.
    std::size_t _recordCount = 0;
};

} // namespace Tidewell
