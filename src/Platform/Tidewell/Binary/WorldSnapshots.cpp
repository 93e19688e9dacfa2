#include "Platform/Tidewell/Binary/WorldSnapshots.h"

#include <algorithm>

#include "Platform/Tidewell/Binary/Detail/ShortBytes.h"

namespace Tidewell::Binary {

using Detail::PutLittleEndian;

WorldSnapshots::WorldSnapshots(const ObjectMap& objects)
    : _objects(&objects), _pool(std::max(objects.Count(), MinCapacity))
{
}

std::size_t WorldSnapshots::LowerBound(std::uint32_t id) const
{
    const auto it = std::lower_bound(_active.begin(), _active.end(), id,
                                     [](const WorldObjectSnapshot* entry, std::uint32_t key) { return entry->Id() < key; });
    return static_cast<std::size_t>(it - _active.begin());
}

WorldObjectSnapshot& WorldSnapshots::Add(std::uint32_t objId, const FieldsInfo* info)
{
    const std::int32_t index = _pool.Acquire();
    WorldObjectSnapshot& entry = _pool[index];
    try {
        if (objId < NearIds) {
            if (objId >= _near.size()) {
                const std::size_t grown = std::max<std::size_t>(objId + std::size_t{1}, 2 * _near.size());
                _near.resize(std::min<std::size_t>(grown, NearIds), nullptr);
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
    // Ids are handed out in ascending order, so a new entry nearly always goes last.
    if (_active.empty() || _active.back()->Id() < objId)
        _active.push_back(&entry);
    else
        _active.insert(_active.begin() + static_cast<std::ptrdiff_t>(LowerBound(objId)), &entry);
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
}

std::uint32_t WorldSnapshots::Crc()
{
    if (_crcTotal != 0 || _active.empty())
        return _crcTotal;
    return UpdateCrc();
}

std::uint32_t WorldSnapshots::UpdateCrc()
{
    if (_crcTotal != 0)
        return _crcTotal;
    const std::size_t need = 4 * _active.size() + 4;
    if (crcCache_.size() < need)
        crcCache_.resize(need);
    // The count goes first but is known only after the walk: destroyed objects wait in the store
    // for the next Sync while a replica drops them at once, and both must agree on the checksum.
    // The buffer is sized for every entry above, so the walk writes without a check per entry.
    std::uint8_t* const begin = crcCache_.data();
    std::uint8_t* out = begin + 4;
    const auto put = [&out](WorldObjectSnapshot& entry) {
        if (!entry.IsCounted()) {
            if (entry.IsRemoved())
                return;
            entry.UpdateCrc();
        }
        PutLittleEndian(out, entry.Crc());
        out += 4;
    };
    // Most entries are counted as they are: taken four at a time, their flags tested together.
    WorldObjectSnapshot* const* const entries = _active.data();
    const std::size_t count = _active.size();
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
    const auto position = static_cast<std::size_t>(out - begin);
    PutLittleEndian(begin, static_cast<std::uint32_t>(position / 4 - 1));
    _crcTotal = WorldObjectSnapshot::Checksum(std::span<const std::uint8_t>(begin, position));
    return _crcTotal;
}

} // namespace Tidewell::Binary
