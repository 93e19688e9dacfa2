#include "Platform/Tidewell/World/WorldObjects.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>

#include "Platform/Tidewell/World/WorldCycles.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Core/SameOwner.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Tidewell {

WorldObjects::WorldObjects()
{
    // Records are made when first needed: a world that is only loaded, checked or thrown away
    // never pays for a full store. The lists are sized up front all the same.
    _records.reserve(DefaultChangesCapacity);
    _objects.EnsureCapacity(DefaultObjectsCapacity);
    _letGo.reserve(LetGoCapacity);
}

WorldObjects::~WorldObjects() = default;

void WorldObjects::AddRecord()
{
    // A few records at a time: a busy step takes hundreds, each a call here otherwise, and a world
    // that records little still makes few. Taken only when every record is pending, so that the
    // new ones, listed at the end, are the free ones. The list has room for them first, so that a
    // record is never made that it could not hold.
    if (_records.capacity() < _recordCount + RecordsAtATime)
        _records.reserve(std::max(_recordCount + RecordsAtATime, 2 * _records.capacity()));
    for (std::size_t i = 0; i < RecordsAtATime; ++i) {
        _store.emplace_back();
        _records.push_back(&_store.back());
        ++_recordCount;
    }
}

void WorldObjects::RecordLockedGrowing(Change::EType type, const std::weak_ptr<WorldObject>& self)
{
    AddRecord();
    RecordLocked(type, self);
}

void WorldObjects::Release(std::size_t count)
{
    // The records let go of their objects in order; an object's end of life may record more, which
    // go after the pending ones and stay. Those take free records (or new ones), never one of the
    // records let go of here: these become free together once all of them are empty.
    LetGo(count);
    Recycle(count);
}

void WorldObjects::LetGo(std::size_t count) noexcept
{
    // A pending record holds the owner of its kind only (see Take). Read by index: an end of life
    // here may record more, and a record made for it may move the list.
    for (std::size_t i = 0; i < count; ++i) {
        Change* const record = _records[i];
        // The kind stays: a free record's kind is set when it is taken, and only pending ones are
        // read.
        const Change::EType type = record->Type;
        if (type == Change::EType::Event)
            ResetOwner(record->Event);
        else
            ResetOwner(record->Object);
    }
}

void WorldObjects::Recycle(std::size_t count) noexcept
{
    // Records taken meanwhile (by hooks and ends of life) stay pending, in their order, ahead of the
    // ones freed; mostly there are none, and nothing moves.
    if (_pendingCount != count) {
        const auto begin = _records.begin();
        std::rotate(begin, begin + static_cast<std::ptrdiff_t>(count), begin + static_cast<std::ptrdiff_t>(_pendingCount));
    }
    _pendingCount -= count;
}

void WorldObjects::OnAdd(const std::shared_ptr<WorldObject>& obj)
{
    Record(Change::EType::Added, std::shared_ptr<WorldObject>(obj));
}

void WorldObjects::OnUpdate(const std::shared_ptr<WorldObject>& obj)
{
    Record(Change::EType::Updated, std::shared_ptr<WorldObject>(obj));
}

void WorldObjects::OnDestroy(const std::shared_ptr<WorldObject>& obj)
{
    Record(Change::EType::Destroyed, std::shared_ptr<WorldObject>(obj));
}

void WorldObjects::Add(std::uint32_t id, const std::shared_ptr<WorldObject>& obj)
{
    // A world hands its ids out one after the other, so a new object's id is above every id the
    // map has held since it was last emptied: such an id cannot be present, and is stored without
    // the search that refuses one.
    // The search and its error line are a call of their own, so that the common path, with the
    // map's insertion in line, makes no call and saves no registers.
    if (id > _idCeiling) [[likely]] {
        _idCeiling = id;
        _objects.AddAbsentInLine(id, obj);
        return;
    }
    AddSearched(id, obj);
}

void WorldObjects::AddSearched(std::uint32_t id, const std::shared_ptr<WorldObject>& obj)
{
    _objects.Add(id, obj);
}

bool WorldObjects::Remove(std::uint32_t id)
{
    return _objects.Remove(id);
}

bool WorldObjects::TryGetObject(std::uint32_t objId, std::shared_ptr<WorldObject>& result) const
{
    const std::weak_ptr<WorldObject>* entry = _objects.Find(objId);
    if (entry == nullptr) {
        result.reset();
        return false;
    }
    result = entry->lock();
    return result != nullptr;
}

void WorldObjects::Sync(WorldChanges* changes)
{
    // Hooks run here (OnDispose) may record new changes; they belong to the next synchronisation,
    // so only the records that were pending when the walk began are visited. A record that goes
    // into the change set hands its reference over: the set holds the object past the walk anyway.
    const std::size_t pending = _pendingCount;
    // With a change set, most records hand their owner over; those are emptied as the walk goes,
    // and the others are moved to the front of the pending list in their order (`holding` of
    // them), so that only these are let go of afterwards, where a pass over every record would
    // mostly find nothing to let go of. The walk has visited every place it moves a record from or
    // to, and every one of them joins the free list after, where their order is never seen; nor is
    // the kind of a record handed over, which is not reset: a free record's kind is set when it is
    // taken, and only pending ones are read.
    std::size_t holding = 0;
    // The pending list's places, read again only after a hook has run: nothing else the walk calls
    // records a change, so the list moves only there.
    Change** records = _records.data();
    const auto hold = [&](std::size_t at) {
        if (holding != at)
            std::swap(records[holding], records[at]);
        ++holding;
    };
    // One walk with a change set and one without, so that a record's path tests neither.
    const auto walk = [&]<bool Report>() {
        for (std::size_t i = 0; i < pending; ++i) {
            Change& record = *records[i];
            WorldObject* obj = record.Object.get();
            // Changed objects and events make most records: each is told by one test, ahead of
            // the table of the rest.
            const Change::EType type = record.Type;
            if (type == Change::EType::Updated) {
                if constexpr (Report) {
                    if (obj->IsDirty()) {
                        changes->AddUpdated(std::move(record.Object));
                        obj->ClearFlag(ESystemFlags::Updated);
                        continue;
                    }
                    hold(i);
                } else {
                    // Cleared whether set or not: with nothing to report, the test decides nothing.
                    obj->ClearFlag(ESystemFlags::Updated);
                }
                continue;
            }
            if (type == Change::EType::Event) {
                if constexpr (Report)
                    changes->AddEvent(std::move(record.Event));
                continue;
            }
            switch (type) {
            case Change::EType::Added:
                if (obj->IsAdded()) {
                    obj->ClearFlag(ESystemFlags::Added | ESystemFlags::Updated);
                    if constexpr (Report) {
                        changes->AddAdded(std::move(record.Object));
                        break;
                    }
                }
                if constexpr (Report)
                    hold(i);
                break;
            case Change::EType::Destroyed:
                if constexpr (Report)
                    hold(i);
                if (obj->IsAdded())
                    obj->ClearFlag(ESystemFlags::Updated);
                else if constexpr (Report)
                    changes->AddDestroyed(obj->Id());
                obj->ClearFlag(ESystemFlags::Added);
                Detail::ObjectAccess::OnDispose(*obj);
                records = _records.data();
                _objects.Remove(obj->Id());
                // Made in place from the record's owner: a weak reference made first and moved
                // in went through a call of the list's, and had its own end to run after.
                _letGo.emplace_back(record.Object);
                break;
            default:
                // A record of an object whose constructor failed.
                if constexpr (Report)
                    hold(i);
                break;
            }
        }
    };
    // The records let go of their objects only after the walk, so an object whose last owner was
    // a record ends its life here, with its flags settled.
    if (changes != nullptr) {
        walk.template operator()<true>();
        LetGo(holding);
        Recycle(pending);
    } else {
        walk.template operator()<false>();
        Release(pending);
    }
}

void WorldObjects::OnDestroy(std::span<const std::uint32_t> ids, bool isWritable)
{
    for (const std::uint32_t id : ids) {
        std::weak_ptr<WorldObject> entry;
        if (!_objects.Remove(id, entry))
            continue;
        const std::shared_ptr<WorldObject> obj = entry.lock();
        if (!obj)
            continue;
        if (!obj->IsDestroyed()) {
            obj->SetFlag(ESystemFlags::Destroyed);
            if (isWritable)
                Detail::ObjectAccess::OnDestroy(*obj);
        }
        Detail::ObjectAccess::OnDispose(*obj);
        // The map's own weak reference: the same owners as `obj`'s.
        _letGo.push_back(std::move(entry));
    }
}

void WorldObjects::Clear()
{
    for (const auto& [id, entry] : _objects) {
        if (const std::shared_ptr<WorldObject> obj = entry.lock()) {
            obj->SetFlag(ESystemFlags::Finalized);
            _letGo.push_back(obj);
        }
    }
    _objects.Clear();
    _idCeiling = 0;
    // Records let go of their objects after the map is empty, so an object that ends its life now
    // already carries Finalized. Such an end of life may run game code that records new changes;
    // those stay pending.
    Release(_pendingCount);
}

bool WorldObjects::LeaveOutHeldBy(const WorldChanges& holder, const std::vector<std::weak_ptr<WorldObject>>& candidates)
{
    if (holder.Added().Count() == 0 && holder.Updated().Count() == 0)
        return false;
    if (candidates.size() <= MaskedCandidates)
        return LeaveOutHeldByMask(holder, candidates);
    // A longer list: the live candidates by address, each record looked up among them, one pass
    // over the set's records.
    std::vector<LiveCandidate>& live = _liveCandidates;
    live.clear();
    // Each live one's address as the reference stores it, with no owner taken and let go of.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i].expired())
            live.push_back(LiveCandidate{Sys::Detail::StoredPointerOf(candidates[i]), i, false});
    }
    if (live.empty())
        return false;
    const auto before = [](const LiveCandidate& a, const LiveCandidate& b) {
        return std::less<const WorldObject*>()(a.address, b.address);
    };
    std::sort(live.begin(), live.end(), before);
    std::size_t held = 0;
    const auto mark = [&](const std::shared_ptr<WorldObject>& record) {
        // What the registry lets go of is destroyed or dropped by a reset, so a record of an object
        // neither destroyed nor finalized holds no candidate (most records of a step).
        if (!record || !HasAnyFlag(record->SFlags(), ESystemFlags::Destroyed | ESystemFlags::Finalized))
            return;
        const LiveCandidate key{record.get(), 0, false};
        // The same owner as well as the same address: only a record that shares the candidate's
        // own count is one of its owners.
        for (auto at = std::lower_bound(live.begin(), live.end(), key, before);
             at != live.end() && at->address == record.get(); ++at) {
            const std::weak_ptr<WorldObject>& entry = candidates[at->index];
            if (!at->held && Sys::SameOwner(record, entry)) {
                at->held = true;
                ++held;
            }
        }
    };
    // Until every live candidate is found held (the common case ends early).
    for (const WorldChanges::ChangeObjectList* list : {&holder.Updated(), &holder.Added()}) {
        for (std::int32_t i = 0, count = list->Count(); i < count && held < live.size(); ++i)
            mark((*list)[i]);
    }
    const bool leftOut = held > 0;
    if (leftOut) {
        // In the candidates' order.
        std::sort(live.begin(), live.end(), [](const LiveCandidate& a, const LiveCandidate& b) { return a.index < b.index; });
        _walked.clear();
        for (const LiveCandidate& candidate : live) {
            if (!candidate.held)
                _walked.push_back(candidates[candidate.index]);
        }
    }
    live.clear();
    return leftOut;
}

bool WorldObjects::LeaveOutHeldByMask(const WorldChanges& holder, const std::vector<std::weak_ptr<WorldObject>>& candidates)
{
    // A step lets go of a handful, mostly: one bit each tells whether it lives and whether a record
    // holds it, and each record of an ended object looks through the live ones not yet held, in
    // place of sorting them by address for a search and back into their order after.
    using Mask = std::uint64_t;
    static_assert(MaskedCandidates <= 64, "a bit for each candidate");
    Mask alive = 0;
    Mask bit = 1;
    for (const std::weak_ptr<WorldObject>& candidate : candidates) {
        if (!candidate.expired())
            alive |= bit;
        bit <<= 1;
    }
    if (alive == 0)
        return false;
    Mask held = 0;
    // Whether every live candidate is held now, asked only where a record holds one.
    const auto mark = [&](const std::shared_ptr<WorldObject>& record) {
        // What the registry lets go of is destroyed or dropped by a reset, so a record of an object
        // neither destroyed nor finalized holds no candidate (most records of a step).
        if (!record || !HasAnyFlag(record->SFlags(), ESystemFlags::Destroyed | ESystemFlags::Finalized))
            return false;
        // The same owner as well as the same address: only a record that shares the candidate's
        // own count is one of its owners. The address as the reference stores it, with no owner
        // taken and let go of.
        for (Mask open = alive & ~held; open != 0; open &= open - 1) {
            const auto at = static_cast<std::size_t>(std::countr_zero(open));
            const std::weak_ptr<WorldObject>& entry = candidates[at];
            if (Sys::Detail::StoredPointerOf(entry) == record.get() && Sys::SameOwner(record, entry))
                held |= Mask{1} << at;
        }
        return held == alive;
    };
    // Until every live candidate is found held (the common case ends early).
    [&] {
        for (const WorldChanges::ChangeObjectList* list : {&holder.Updated(), &holder.Added()}) {
            for (const std::shared_ptr<WorldObject>& record : *list) {
                if (mark(record))
                    return;
            }
        }
    }();
    if (held == 0)
        return false;
    // In the candidates' order.
    _walked.clear();
    for (Mask open = alive & ~held; open != 0; open &= open - 1)
        _walked.push_back(candidates[static_cast<std::size_t>(std::countr_zero(open))]);
    return true;
}

void WorldObjects::CollectCycles(const WorldChanges* holder)
{
    if (_letGo.empty())
        return;
    // Objects ending their life here may run code that lets go of more; those join afterwards.
    std::vector<std::weak_ptr<WorldObject>> candidates;
    candidates.swap(_letGo);
    // Leaves in `list` the live ones of its candidates that the walk left, in their order.
    const auto walk = [this, holder](std::vector<std::weak_ptr<WorldObject>>& list) {
        // What a change set's records hold (the set the synchronisation has just filled: the
        // objects changed or made in the step that are destroyed in it, most of what is let go of)
        // is left out of the walk, as below. Those candidates keep their places in the list; only
        // the walk leaves them out, and what it frees is the same, so the list then holds the live
        // candidates in their order, as a walk of all of them would leave it.
        if (holder != nullptr && LeaveOutHeldBy(*holder, list)) {
            // Taken out of the member for the walk, whatever the objects that end their life do.
            std::vector<std::weak_ptr<WorldObject>> walked;
            walked.swap(_walked);
            if (!walked.empty())
                FreeUnreachableCycles(walked);
            walked.clear();
            _walked.swap(walked);
            std::erase_if(list, [](const std::weak_ptr<WorldObject>& entry) { return entry.expired(); });
        } else {
            FreeUnreachableCycles(list);
        }
    };
    if (!_held) {
        if (!candidates.empty())
            walk(candidates);
    } else {
        // Walking what a holder outside the world still keeps would only find it kept again, with
        // everything it reaches; leaving it out of the walk frees exactly the same objects, because
        // a reference from outside the walked set counts as an owner. It waits for a later call,
        // after the ones walked now. A replica's holder keeps the same ones from step to step,
        // each step asking again and mostly finding every one held: those stay where they are, in
        // their order, and only the others move to the list walked.
        std::vector<std::weak_ptr<WorldObject>> walked;
        walked.swap(_unheld);
        walked.clear();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            std::weak_ptr<WorldObject>& entry = candidates[i];
            if (entry.expired())
                continue;
            // Read in place, with no owner taken and let go of: the holder's answer is a look-up
            // that lets go of nothing, so the object's owners keep it while it is asked.
            if (!_held(*Sys::Detail::StoredPointerOf(entry))) {
                walked.push_back(std::move(entry));
                continue;
            }
            if (kept != i)
                candidates[kept] = std::move(entry);
            ++kept;
        }
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(kept), candidates.end());
        if (!walked.empty()) {
            walk(walked);
            // Moved, not copied: the list they come from is emptied right after.
            walked.insert(walked.end(), std::make_move_iterator(candidates.begin()),
                          std::make_move_iterator(candidates.end()));
            candidates.clear();
            candidates.swap(walked);
        }
        _unheld.swap(walked);
    }
    if (!_letGo.empty())
        candidates.insert(candidates.end(), std::make_move_iterator(_letGo.begin()), std::make_move_iterator(_letGo.end()));
    _letGo.swap(candidates);
}

std::vector<std::weak_ptr<WorldObject>> WorldObjects::TakeKnown()
{
    std::vector<std::weak_ptr<WorldObject>> known;
    known.swap(_letGo);
    for (const auto& [id, entry] : _objects) {
        if (!entry.expired())
            known.push_back(entry);
    }
    return known;
}

void WorldObjects::Abandon(std::uint32_t id, const void* object) noexcept
{
    _objects.Remove(id);
    // By index: letting go of a record's object may record more.
    for (std::size_t i = 0; i < _pendingCount; ++i) {
        Change* record = _records[i];
        if (record->Object.get() == object) {
            record->Type = Change::EType::None;
            record->Object.reset();
        }
    }
}

} // namespace Tidewell
