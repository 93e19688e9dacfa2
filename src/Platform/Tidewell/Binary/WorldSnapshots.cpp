#include "Platform/Tidewell/Binary/WorldSnapshots.h"

#include <algorithm>

#include "Platform/Tidewell/Binary/Detail/ShortBytes.h"

namespace Tidewell::Binary {

using Detail::PutLittleEndian;

WorldSnapshots::WorldSnapshots(const ObjectMap& objects)
    : _objects(&objects), _pool(std::max(objects.Count(), MinCapacity))
{
    // The id table starts as long as the pool: a world's ids start small and climb with its
    // objects, and grown from the first id by doubling it would be made again nine times or so.
    // Its new places here and in Add are value-made nulls, set as zero bytes at once, where a fill
    // with a given pointer stores them one by one.
    _near.resize(std::min(static_cast<std::size_t>(_pool.Capacity()), std::size_t{NearIds}));
}

std::size_t WorldSnapshots::LowerBound(std::uint32_t id) const
{
    const auto it = std::lower_bound(_active.begin(), _active.end(), id,
                                     [](const WorldObjectSnapshot* entry, std::uint32_t key) { return entry->Id() < key; });
    return static_cast<std::size_t>(it - _active.begin());
}

WorldObjectSnapshot& WorldSnapshots::Add(std::uint32_t objId, const FieldsInfo* info)
{
    std::int32_t index = 0;
    WorldObjectSnapshot& entry = _pool.AcquireItem(index);
    try {
        if (objId < NearIds) {
            if (objId >= _near.size()) {
                const std::size_t grown = std::max<std::size_t>(objId + std::size_t{1}, 2 * _near.size());
                _near.resize(std::min<std::size_t>(grown, NearIds));
            }
            WorldObjectSnapshot*& slot = _near[objId];
            // The map's own refusal, so that a duplicate reads the same whatever the id.
            if (slot != nullptr)
                Sys::Detail::ThrowDuplicateKeyOf(objId);
            slot = &entry;
        } else {
            _far.Add(objId, &entry);
        }
    } catch (...) {
        _pool.Release(index);
        throw;
    }
    entry.Set(objId, info, index);
    entry.ListChangesIn(&_changed);
    // Ids are handed out in ascending order, so a new entry nearly always goes last.
    if (_active.empty() || _active.back()->Id() < objId) {
        _active.push_back(&entry);
        // Its place follows the others': the checksum's input grows at its end.
        if (_appended == 0)
            _firstAppendedId = objId;
        entry._place = static_cast<std::uint32_t>(_baseCount + _appended++);
    } else {
        _active.insert(_active.begin() + static_cast<std::ptrdiff_t>(LowerBound(objId)), &entry);
        _changed.Reshaped = true;
    }
    return entry;
}

WorldObjectSnapshot* WorldSnapshots::FindFar(std::uint32_t id) const
{
    WorldObjectSnapshot* const* entry = _far.Find(id);
    return entry ? *entry : nullptr;
}

void WorldSnapshots::MarkAsRemoved(std::uint32_t id)
{
    if (WorldObjectSnapshot* entry = GetSnapshot(id))
        entry->IsRemoved(true);
}

inline WorldObjectSnapshot* WorldSnapshots::Unlink(std::uint32_t id)
{
    WorldObjectSnapshot* entry = nullptr;
    if (id < NearIds) {
        if (id >= _near.size() || _near[id] == nullptr)
            return nullptr;
        entry = _near[id];
        _near[id] = nullptr;
    } else if (!_far.Remove(id, entry)) {
        return nullptr;
    }
    // A removed-marked entry already stays out of the checksum.
    if (!entry->IsRemoved())
        _changed.Left(entry->_place, id);
    entry->Unbind();
    _pool.Release(entry->Index());
    return entry;
}

bool WorldSnapshots::Remove(std::uint32_t id)
{
    WorldObjectSnapshot* const entry = Unlink(id);
    if (entry == nullptr)
        return false;
    const std::size_t pos = LowerBound(id);
    if (pos < _active.size() && _active[pos] == entry)
        _active.erase(_active.begin() + static_cast<std::ptrdiff_t>(pos));
    return true;
}

std::size_t WorldSnapshots::RemoveAll(std::span<const std::uint32_t> ids)
{
    // The objects of a room or a battle go together: one search and one walk over the list from
    // the smallest id on, rather than a search and an erase for each.
    std::size_t freed = 0;
    std::uint32_t first = 0;
    for (const std::uint32_t id : ids) {
        if (Unlink(id) == nullptr)
            continue;
        if (freed++ == 0 || id < first)
            first = id;
    }
    if (freed == 0)
        return 0;
    const auto from = _active.begin() + static_cast<std::ptrdiff_t>(LowerBound(first));
    const auto freedEntry = [](const WorldObjectSnapshot* entry) { return entry->IsFreed(); };
    _active.erase(std::remove_if(from, _active.end(), freedEntry), _active.end());
    return freed;
}

void WorldSnapshots::Reset()
{
    for (WorldObjectSnapshot* entry : _active) {
        entry->Unbind();
        _pool.Release(entry->Index());
    }
    _active.clear();
    // Emptied rather than dropped: the next world's ids are as small again.
    std::fill(_near.begin(), _near.end(), nullptr);
    _far.Clear();
    _crcTotal = 0;
    _changed.Reshaped = true;
}

std::uint32_t WorldSnapshots::Crc()
{
    if (_crcTotal != 0 || _active.empty())
        return _crcTotal;
    return UpdateCrc();
}

[[gnu::always_inline]] inline bool WorldSnapshots::PutCounted(WorldObjectSnapshot& entry, std::uint8_t* out,
                                                              std::uint32_t place)
{
    if (!entry.IsCounted()) {
        if (entry.IsRemoved())
            return false;
        entry.UpdateCrc();
    }
    PutLittleEndian(out, entry.Crc());
    entry._place = place;
    return true;
}

[[gnu::always_inline]] inline std::uint32_t WorldSnapshots::PutAllCounted(WorldObjectSnapshot* const* entries,
                                                                          std::size_t count, std::uint8_t* words,
                                                                          std::uint32_t place)
{
    std::uint8_t* out = words + 4 * std::size_t{place};
    const auto put = [&out, &place](WorldObjectSnapshot& entry) {
        if (PutCounted(entry, out, place)) {
            ++place;
            out += 4;
        }
    };
    // Most entries are counted as they are: taken four at a time, their flags tested together.
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        WorldObjectSnapshot& e0 = *entries[i];
        WorldObjectSnapshot& e1 = *entries[i + 1];
        WorldObjectSnapshot& e2 = *entries[i + 2];
        WorldObjectSnapshot& e3 = *entries[i + 3];
        if ((e0.UncountedBits() | e1.UncountedBits() | e2.UncountedBits() | e3.UncountedBits()) == 0) {
            PutLittleEndian(out, e0.Crc());
            PutLittleEndian(out + 4, e1.Crc());
            PutLittleEndian(out + 8, e2.Crc());
            PutLittleEndian(out + 12, e3.Crc());
            e0._place = place;
            e1._place = place + 1;
            e2._place = place + 2;
            e3._place = place + 3;
            place += 4;
            out += 16;
        } else {
            put(e0);
            put(e1);
            put(e2);
            put(e3);
        }
    }
    for (; i < count; ++i)
        put(*entries[i]);
    return place;
}

std::uint32_t WorldSnapshots::UpdateCrc()
{
    if (_crcTotal != 0)
        return _crcTotal;
    // The shifts of the update reach the count's word, past every entry's.
    if (!_changed.Reshaped && WorldObjectSnapshot::CanShiftFlip(_baseCount + _appended))
        return UpdateChangedCrc();
    const std::size_t need = 4 * _active.size() + 4;
    if (crcCache_.size() < need)
        crcCache_.resize(need);
    // The count goes first but is known only after the walk: destroyed objects wait in the store
    // for the next Sync while a replica drops them at once, and both must agree on the checksum.
    // The buffer is sized for every entry above, so the walk writes without a check per entry.
    std::uint8_t* const begin = crcCache_.data();
    // Each counted entry's place, for the checksums taken from this one.
    const std::uint32_t place = PutAllCounted(_active.data(), _active.size(), begin + 4, 0);
    PutLittleEndian(begin, place);
    _crcTotal = WorldObjectSnapshot::Checksum(std::span<const std::uint8_t>(begin, 4 * std::size_t{place} + 4));
    _baseCrc = _crcTotal;
    _baseCount = place;
    _changed.Count = 0;
    _changed.Reshaped = false;
    _changed.LeftPlace = NoPlace;
    _appended = 0;
    return _crcTotal;
}

std::uint32_t WorldSnapshots::UpdateChangedCrc()
{
    if (_changed.LeftPlace != NoPlace)
        return UpdateLeftCrc();
    // The entries changed since, put in their places: the checksum moves by their words' changes.
    std::uint32_t crc = _baseCrc ^ WorldObjectSnapshot::PutChangedCrcs(
                                       std::span<WorldObjectSnapshot* const>(_changed.Entries.data(), _changed.Count),
                                       crcCache_.data() + 4, _baseCount);
    _changed.Count = 0;
    if (_appended > 0) {
        // The count's word changes, and the new entries' CRCs follow: the CRC of two messages
        // one after the other is the first's carried past the second's bytes, added to the second's.
        const std::size_t count = _baseCount + _appended;
        crc ^= WorldObjectSnapshot::ShiftedFlip(static_cast<std::uint32_t>(_baseCount ^ count), _baseCount);
        if (crcCache_.size() < 4 * count + 4)
            crcCache_.resize(4 * count + 4);
        std::uint8_t* const begin = crcCache_.data();
        PutLittleEndian(begin, static_cast<std::uint32_t>(count));
        std::uint8_t* out = begin + 4 + 4 * _baseCount;
        for (std::size_t i = _active.size() - _appended; i < _active.size(); ++i) {
            WorldObjectSnapshot& entry = *_active[i];
            if (entry.IsDirty())
                entry.UpdateCrc();
            PutLittleEndian(out, entry.Crc());
            out += 4;
        }
        crc = WorldObjectSnapshot::ShiftedFlip(crc, _appended - 1) ^
              WorldObjectSnapshot::Checksum(std::span<const std::uint8_t>(begin + 4 + 4 * _baseCount, 4 * _appended));
        _baseCount = count;
        _appended = 0;
    }
    _baseCrc = crc;
    _crcTotal = crc;
    return crc;
}

std::uint32_t WorldSnapshots::UpdateLeftCrc()
{
    // The entries before the first that left keep their places: the changed ones among them have
    // their CRCs put in. From there on the entries are walked as the full walk takes them, and the
    // checksum is taken over the whole input again.
    std::uint32_t from = _changed.LeftPlace;
    std::uint32_t fromId = _changed.LeftId;
    // New entries before the first that left were never put in.
    if (_appended > 0 && _baseCount < from) {
        from = static_cast<std::uint32_t>(_baseCount);
        fromId = _firstAppendedId;
    }
    std::uint8_t* const words = crcCache_.data() + 4;
    for (std::size_t i = 0; i < _changed.Count; ++i) {
        WorldObjectSnapshot& entry = *_changed.Entries[i];
        if (entry.IsRemoved() || entry._place >= from)
            continue;
        if (entry.IsDirty())
            entry.UpdateCrc();
        PutLittleEndian(words + 4 * std::size_t{entry._place}, entry.Crc());
    }
    const std::size_t at = LowerBound(fromId);
    const std::size_t need = 4 * (std::size_t{from} + (_active.size() - at)) + 4;
    if (crcCache_.size() < need)
        crcCache_.resize(need);
    std::uint8_t* const begin = crcCache_.data();
    const std::uint32_t place = PutAllCounted(_active.data() + at, _active.size() - at, begin + 4, from);
    PutLittleEndian(begin, place);
    _changed.Count = 0;
    _changed.LeftPlace = NoPlace;
    _baseCount = place;
    _appended = 0;
    _baseCrc = WorldObjectSnapshot::Checksum(std::span<const std::uint8_t>(begin, 4 * std::size_t{place} + 4));
    _crcTotal = _baseCrc;
    return _crcTotal;
}

} // namespace Tidewell::Binary
