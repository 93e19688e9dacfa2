#include "Platform/Tidewell/World/WorldChanges.h"

#include <algorithm>
#include <utility>

#include "Platform/Tidewell/World/WorldCommand.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/Box.h"

namespace Tidewell {

std::string ToString(Change::EType type)
{
    switch (type) {
    case Change::EType::None: return "None";
    case Change::EType::Added: return "Added";
    case Change::EType::Updated: return "Updated";
    case Change::EType::Destroyed: return "Destroyed";
    case Change::EType::Event: return "Event";
    case Change::EType::Finalized: return "Finalized";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

std::string Change::ToString() const
{
    return Sys::Format("Change {{ Type = {0}, Object = {1}, Id = {2}, Event = {3} }}", Tidewell::ToString(Type),
                      Object ? Object->ToString() : std::string(), Id, Event ? Event->ToString() : std::string());
}

// ---- views ----

namespace {

// A record comes from Take with no owners and id 0 (Clear leaves every record in use so, and a new
// block's records are so), so filling it only puts the value in.
void Fill(Change& record, Change::EType type, std::uint32_t value)
{
    record.Type = type;
    record.Id = value;
}
void Fill(Change& record, Change::EType type, std::shared_ptr<WorldObject> value)
{
    record.Type = type;
    record.Object.swap(value);
}
void Fill(Change& record, Change::EType type, std::shared_ptr<WorldEvent> value)
{
    record.Type = type;
    record.Event.swap(value);
}

[[noreturn]] void NotImplemented()
{
    throw Sys::NotImplementedException();
}

} // namespace

template <class T>
void WorldChanges::MyList<T>::Add(Change& record, Change::EType type, const T& value)
{
    Fill(record, type, value);
    Append(record);
}

template <class T>
WorldChanges::UntypedList WorldChanges::MyList<T>::AsList() const noexcept
{
    return UntypedList(
        this, _store, [](const void* view, std::int32_t index) { return Sys::Box::From((*static_cast<const MyList*>(view))[index]); },
        [](const void* view) { return static_cast<const MyList*>(view)->Count(); });
}

template class WorldChanges::MyList<std::shared_ptr<WorldObject>>;
template class WorldChanges::MyList<std::uint32_t>;
template class WorldChanges::MyList<std::shared_ptr<WorldEvent>>;

std::int32_t WorldChanges::UntypedList::Count() const
{
    return _count(_view);
}

Sys::Box WorldChanges::UntypedList::Get(std::int32_t index) const
{
    return _get(_view, index);
}

void WorldChanges::UntypedList::Set(std::int32_t, const Sys::Box&) { NotImplemented(); }
std::int32_t WorldChanges::UntypedList::Add(const Sys::Box&) { NotImplemented(); }
void WorldChanges::UntypedList::Clear() { NotImplemented(); }
bool WorldChanges::UntypedList::Contains(const Sys::Box&) const { NotImplemented(); }
std::int32_t WorldChanges::UntypedList::IndexOf(const Sys::Box&) const { NotImplemented(); }
void WorldChanges::UntypedList::Insert(std::int32_t, const Sys::Box&) { NotImplemented(); }
void WorldChanges::UntypedList::Remove(const Sys::Box&) { NotImplemented(); }
void WorldChanges::UntypedList::RemoveAt(std::int32_t) { NotImplemented(); }
void WorldChanges::UntypedList::CopyTo(std::span<Sys::Box>, std::int32_t) const { NotImplemented(); }

// ---- the set ----

// The store is made at the first record taken (Take finds no room and makes the first block): a
// set that never records, such as a serializer's spare ones, allocates nothing for its views.
WorldChanges::WorldChanges() = default;

WorldChanges::~WorldChanges() = default;

void WorldChanges::Grow()
{
    auto chunk = std::make_unique<Change[]>(ChunkSize);
    // The views first: a failure leaves them larger and the store as it was, never a block whose
    // records a view has no room for.
    if (const std::size_t records = (_chunks.size() + 1) * ChunkSize; records > _viewRoom) {
        const std::size_t room = std::max(records, 2 * _viewRoom);
        _updated.RoomFor(room);
        _added.RoomFor(room);
        _destroyed.RoomFor(room);
        _finalized.RoomFor(room);
        _events.RoomFor(room);
        _viewRoom = room;
    }
    _chunks.push_back(std::move(chunk));
}

void WorldChanges::NextBlock()
{
    // Take has used every record of the blocks before, so `_used` starts the next one.
    const std::size_t block = _used / ChunkSize;
    if (block == _chunks.size())
        Grow();
    _next = _chunks[block].get();
    _blockEnd = _next + ChunkSize;
}

void WorldChanges::AddAdded(const std::shared_ptr<WorldObject>& obj)
{
    _added.Add(Take(), Change::EType::Added, obj);
}

void WorldChanges::AddUpdated(const std::shared_ptr<WorldObject>& obj)
{
    _updated.Add(Take(), Change::EType::Updated, obj);
}

void WorldChanges::AddEvent(const std::shared_ptr<WorldEvent>& evt)
{
    _events.Add(Take(), Change::EType::Event, evt);
}

void WorldChanges::AddUpdated(std::span<const std::shared_ptr<WorldObject>> objs)
{
    for (const auto& obj : objs)
        AddUpdated(obj);
}

void WorldChanges::AddDestroyed(std::span<const std::uint32_t> ids)
{
    for (const std::uint32_t id : ids)
        AddDestroyed(id);
}

void WorldChanges::AddEvents(std::span<const std::shared_ptr<WorldEvent>> events)
{
    for (const auto& evt : events)
        AddEvent(evt);
}

const Change& WorldChanges::operator[](std::int32_t index) const
{
    if (index < 0 || index >= Count())
        ThrowIndex(index);
    return RecordAt(static_cast<std::size_t>(index));
}

bool WorldChanges::HaveChanges() const noexcept
{
    return _added.Count() > 0 || _updated.Count() > 0 || _destroyed.Count() > 0;
}

void WorldChanges::Clear()
{
    _updated.Clear();
    _added.Clear();
    _destroyed.Clear();
    _finalized.Clear();
    _events.Clear();
    // Block by block, in the order the records were taken.
    for (std::size_t begin = 0; begin < _used; begin += ChunkSize) {
        Change* const chunk = _chunks[begin / ChunkSize].get();
        const std::size_t count = std::min(ChunkSize, _used - begin);
        for (std::size_t i = 0; i < count; ++i)
            chunk[i].Clear();
    }
    // One more than the version before: the records taken since the last Clear, and this one.
    _versionAtClear += static_cast<std::uint32_t>(_used) + 1;
    // With none taken, Take's place is still at the store's start, or there is no store yet.
    if (_used != 0) {
        _used = 0;
        Rewind();
    }
}

void WorldChanges::ThrowIndex(std::int32_t)
{
    throw Sys::ArgumentOutOfRangeException(
        "index", "Index was out of range. Must be non-negative and less than the size of the collection.");
}

void WorldChanges::ThrowModified()
{
    throw Sys::InvalidOperationException("Collection was modified; enumeration operation may not execute.");
}

} // namespace Tidewell
