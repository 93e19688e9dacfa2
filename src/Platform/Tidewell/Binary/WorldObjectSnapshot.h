#pragma once
// One object's entry in a world serializer's snapshot store: the object's last two serialized
// forms (its full form: every field of its table in order), with the end offset of every field in
// each, so that a packet can carry only the fields that changed, found by comparing bytes rather
// than values. The two slots alternate: the next form always goes into the slot of the one before
// the latest, so nothing is copied to make room. Entries are pooled by WorldSnapshots and keep
// their buffers from one object to the next.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Platform/Tidewell/Binary/BinaryFwd.h"
#include "Shared/Base/Sys/Core/SameOwner.h"

namespace Tidewell::Binary {

namespace Detail {
struct WriteStep;
} // namespace Detail

class WorldObjectSnapshot;

// The entries of a store that changed since its checksum was last taken, so that the next one is
// updated by them rather than by a walk over every entry: most steps change a few objects of many.
struct ChangedEntries {
    // More changes than this in one step make the next checksum walk all the entries.
    static constexpr std::size_t Capacity = 128;
    // The entries' places in the checksum's input may have moved since it was taken (an entry
    // added among others, unmarked removed, or more changed than the list holds): the next
    // checksum walks every entry, and nothing is listed until then.
    bool Reshaped = true;
    // The first place an entry left since (marked removed, or freed unmarked), and its id; none
    // (all bits set) while none left: the entries from there on are walked again.
    std::uint32_t LeftPlace = 4294967295u;
    std::uint32_t LeftId = 0;
    std::size_t Count = 0;
    std::array<WorldObjectSnapshot*, Capacity> Entries;

    void Left(std::uint32_t place, std::uint32_t id) noexcept
    {
        if (place < LeftPlace) {
            LeftPlace = place;
            LeftId = id;
        }
    }

    void Note(WorldObjectSnapshot* entry) noexcept
    {
        if (Reshaped)
            return;
        if (Count == Capacity)
            Reshaped = true;
        else
            Entries[Count++] = entry;
    }
};

class WorldObjectSnapshot {
public:
    // `_crc` must be recomputed. Content stored with the very bytes of the latest one leaves the
    // flag as it was.
    static constexpr std::uint32_t DirtyFlag = 1;
    // The object was destroyed; the entry waits for its removal.
    static constexpr std::uint32_t RemovedFlag = 2;
    // The entry went back to the pool: set by Unbind, cleared by Set. The store drops a batch of
    // freed entries from its ordered list in one walk by this flag.
    static constexpr std::uint32_t FreedFlag = 4;
    // Every channel, for Write.
    static constexpr std::uint32_t AllChannels = 4294967295u;

    WorldObjectSnapshot() = default;

    // Binds the entry to an object id and its type's table: both slots empty, no flags.
    void Set(std::uint32_t id, const FieldsInfo* info, std::int32_t index);
    // Takes the object's full form through `writer` (from position 0) as the latest content,
    // recording where each field ends. `obj` is an instance of exactly the table's type.
    void Serialize(std::uint32_t step, const WorldObject& obj, Serializer& writer);
    // Stores bytes received as the latest content. No field offsets are recorded: a receiving
    // serializer never writes diffs from such an entry.
    void Update(std::uint32_t step, std::span<const std::uint8_t> data, std::int32_t offset, std::int32_t length);
    // The same with the end offset of every field of the bytes (ascending, the last one `length`),
    // as Serialize records them: for bytes put together from the fields of earlier contents.
    // Sys::ArgumentException when the offsets do not describe the bytes.
    void Update(std::uint32_t step, std::span<const std::uint8_t> data, std::int32_t offset, std::int32_t length,
                std::span<const std::int32_t> fieldEnds);
    // Writes the object for a packet: the whole latest content (-1) when there is no previous one
    // and all channels are asked for, else a field diff whose count is returned. Bit i mod 32 of
    // `writtenFieldsMask` is set for each field i written.
    std::int32_t Write(Serializer& writer, std::uint32_t channel, std::uint32_t& writtenFieldsMask) const;
    // Whether Write gives the whole latest content for all channels because there is no previous
    // one (a new object's first packet).
    bool WritesWhole() const noexcept { return _sizes[static_cast<std::size_t>(_selector)] < 0; }
    // `_crc` from the latest content (0 when it is empty); clears DirtyFlag. In line: the store's
    // checksum walk takes it for each entry changed since the walk before.
    void UpdateCrc()
    {
        _crc = Checksum(ContentPrevious());
        _flags &= ~DirtyFlag;
    }
    // The CRC-32 of `bytes` that Crc32::Compute gives (0 for none): a content's checksum, and the
    // store's over the list of them.
    static std::uint32_t Checksum(std::span<const std::uint8_t> bytes) noexcept;
    // Whether ShiftedFlip can answer for a word followed by `wordsAfter` words.
    static bool CanShiftFlip(std::size_t wordsAfter) noexcept;
    // What the Checksum of a list of 32-bit words becomes XORed with when one of them, followed
    // by `wordsAfter` more, has the bits of `flipped` flipped (the CRC is linear in its message):
    // a store's checksum after a few of its entries changed, without the others read again.
    static std::uint32_t ShiftedFlip(std::uint32_t flipped, std::size_t wordsAfter) noexcept;
    // For the entries changed since a store's checksum input was taken (`words`: its `count` CRC
    // words, in the entries' places): each one's CRC brought up to date and put in its place, and
    // the XOR of ShiftedFlip of each word's change, which is what the input's checksum moves by.
    // Entries marked removed, or without a place among the words, are passed over. Only where
    // CanShiftFlip answers for `count` words; the shifts' products are added before one reduction.
    static std::uint32_t PutChangedCrcs(std::span<WorldObjectSnapshot* const> entries, std::uint8_t* words,
                                        std::size_t count) noexcept;
    // Takes back the last Serialize or Update: the content before it is the latest again. The
    // slot that held the one before that is left empty, so only one step can be taken back; the
    // next content goes into it.
    void Revert() noexcept;

    // The latest content (empty when there is none).
    std::span<const std::uint8_t> ContentPrevious() const noexcept
    {
        return std::span<const std::uint8_t>(_latestBytes, _latestSize);
    }
    // Where each field of the latest content ends, or empty when that is not known (no content,
    // or bytes received without field boundaries).
    std::span<const std::int32_t> FieldEndsPrevious() const noexcept
    {
        const auto slot = static_cast<std::size_t>(Latest());
        if (_sizes[slot] < 0 || !_hasOffsets[slot] || !_info)
            return {};
        return std::span<const std::int32_t>(EndsOf(slot), _fieldsCount);
    }

    std::uint32_t Id() const noexcept { return _id; }
    // The walk of the table's write plan (Detail::WritePlan::Walk, or its OwnWalk) and where an
    // instance lies from its root object, once KeepWalk found them; null before, and from the
    // entry's mark as removed on (KeepWalk finds it again should the mark be taken back). Kept
    // here because the dirty check writes every object at every step, and the plan is two loads
    // away behind the table; the check's one test of it passes over removed entries too.
    const Detail::WriteStep* Walk() const noexcept { return _walk; }
    std::uintptr_t InstanceOffset() const noexcept { return _instanceOffset; }
    // Where the bound object's instance lies, with a walk kept: what the walk writes it from.
    std::uintptr_t BoundInstance() const noexcept { return _boundInstance; }
    // Keeps the table's walk, once the table has a plan that writes from the root object; whether
    // it has. A table keeps its plan once made, and the entry forgets the walk with the table. The
    // walk is the plan's OwnWalk where `writer`, the one the walk is kept for, is one the own walk
    // is for (of the slots its headers were planned for, without a reference filter).
    bool KeepWalk(const Serializer* writer = nullptr) noexcept;
    std::int32_t Index() const noexcept { return _index; }
    const FieldsInfo* Info() const noexcept { return _info; }
    std::uint32_t Crc() const noexcept { return _crc; }
    // The world step of the latest content; all bits set until the first one.
    std::uint32_t StepUpdated() const noexcept { return _stepLast; }
    bool IsDirty() const noexcept { return (_flags & DirtyFlag) != 0; }
    void IsDirty(bool value) noexcept
    {
        if (value)
            MarkChanged();
        else
            _flags &= ~DirtyFlag;
    }
    bool IsRemoved() const noexcept { return (_flags & RemovedFlag) != 0; }
    // Neither removed nor dirty: the entry counts in the world checksum with its `_crc` as it is.
    bool IsCounted() const noexcept { return UncountedBits() == 0; }
    // The flags that keep the entry from counting as it is, for walks that test several at once.
    std::uint32_t UncountedBits() const noexcept { return _flags & (DirtyFlag | RemovedFlag); }
    void IsRemoved(bool value) noexcept
    {
        if (_changes != nullptr && value != IsRemoved()) {
            if (value)
                _changes->Left(_place, _id);
            else
                _changes->Reshaped = true;
        }
        SetFlag(RemovedFlag, value);
        if (value)
            _walk = nullptr;
    }
    // The store's list this entry enters when its content changes (null: none).
    void ListChangesIn(ChangedEntries* changes) noexcept { _changes = changes; }
    // Lets go of the table and the object (the entry is back in the pool).
    void Unbind() noexcept
    {
        _info = nullptr;
        _walk = nullptr;
        _fieldsCount = 0;
        _object.reset();
        _objectAddress = nullptr;
        _flags |= FreedFlag;
    }
    bool IsFreed() const noexcept { return (_flags & FreedFlag) != 0; }
    // Remembers the object the entry is taken from, without owning it. A reference to no object
    // is not remembered at all: a remembered owner then always comes with an address. The walk is
    // kept again, with the new object's instance.
    void BindObject(const std::shared_ptr<WorldObject>& obj) noexcept
    {
        if (obj)
            _object = obj;
        else
            _object.reset();
        _objectAddress = obj.get();
        _walk = nullptr;
    }
    // Whether `entry` (the world's reference of the id) is alive and refers to the remembered
    // object (not when no object is remembered, the object is gone, or another one has the id).
    // A world object has an owner of its own (MakeObject), so a reference with the same owner is
    // the same object.
    bool IsBoundTo(const std::weak_ptr<WorldObject>& entry) const noexcept
    {
        // The owners first: with the same one, whether `entry` expired is whether the entry's own
        // reference did.
        return Sys::SameOwner(_object, entry) && !_object.expired();
    }
    // Whether an object is remembered and still lives (its address, BoundAddress, is then safe to
    // read while nothing lets go of the world's objects), whatever the world's entry of the id is.
    bool HoldsLiveObject() const noexcept { return !_object.expired(); }
    // The remembered object, where IsBoundTo says it is the world's: never null then. No owner is
    // taken: the caller must not let go of the world's objects while it uses the result.
    const WorldObject* BoundAddress() const noexcept { return _objectAddress; }
    // The remembered object when `entry` refers to it (IsBoundTo), else null.
    const WorldObject* BoundObject(const std::weak_ptr<WorldObject>& entry) const noexcept
    {
        return IsBoundTo(entry) ? _objectAddress : nullptr;
    }

    // Where the bytes of one field lie in a buffer of received bytes.
    struct FieldBytes {
        std::int32_t Index = 0;
        std::int32_t Begin = 0;
        std::int32_t End = 0;
    };
    // Stores as the latest content the latest one with the fields of `fields` (ascending indices,
    // each once) taken from `data`, and the others' bytes kept: a diff received, put together in
    // the next slot itself. The field ends move by what the fields before them grew or shrank.
    // False, with nothing changed, when the latest content's field ends are not known or `fields`
    // does not fit them and `data`.
    bool Splice(std::uint32_t step, std::span<const std::uint8_t> data, std::span<const FieldBytes> fields);

private:
    friend class WorldSnapshots;

    // Flags the checksum as to be taken again, listing the entry with its store the first time.
    void MarkChanged() noexcept
    {
        if ((_flags & DirtyFlag) != 0)
            return;
        _flags |= DirtyFlag;
        if (_changes != nullptr)
            _changes->Note(this);
    }
    void SetFlag(std::uint32_t flag, bool value) noexcept { _flags = value ? (_flags | flag) : (_flags & ~flag); }
    std::int32_t* EndsOf(std::size_t slot) const noexcept
    {
        return _block.get() + 1 + slot * std::size_t{_endsStride};
    }
    std::int32_t Latest() const noexcept { return _selector ^ 1; }
    // In line in each of its callers: Serialize, which every taken snapshot goes through, would
    // otherwise spend a call on it.
    [[gnu::always_inline]] void Store(std::uint32_t step, std::span<const std::uint8_t> data, std::int32_t offset,
                                      std::int32_t length, bool hasOffsets);
    // The slot's buffer, at least `size` bytes long, for a content to be written whole into it:
    // what the slot held is not kept when it grows.
    std::uint8_t* Room(std::size_t slot, std::size_t size)
    {
        if (std::size_t{_room[slot]} < size)
            Grow(slot, size);
        return _contents[slot];
    }
    void Grow(std::size_t slot, std::size_t size);
    // Set's steps that a pooled entry seldom needs: letting go of a remembered object, and a block
    // for a table of `fields` fields where the one it has is too small or there is none. Out of
    // line, so that the common binding makes no call and saves no registers.
    [[gnu::noinline]] void Rebind(std::uint32_t fields);
    // Makes `slot`, just filled with `size` bytes, the latest content of `step`; `same`: the bytes
    // are the former latest ones, whose checksum then still holds.
    // In line in Store and Splice, as Store is.
    [[gnu::always_inline]] void Commit(std::size_t slot, std::int32_t size, bool hasOffsets, std::uint32_t step,
                                       bool same) noexcept;
    // `_latestBytes` and `_latestSize` from the latest slot.
    void KeepLatest() noexcept
    {
        const auto slot = static_cast<std::size_t>(Latest());
        const bool has = _sizes[slot] >= 0;
        _latestBytes = has ? _contents[slot] : nullptr;
        _latestSize = has ? static_cast<std::uint32_t>(_sizes[slot]) : 0;
    }

    // The members of 32 bits lie together, as do those of 64: the store keeps an entry per object.
    std::uint32_t _crc = 0;
    // The entry's place among the counted ones in the store's checksum input, while the store
    // keeps them (its own walks set them).
    std::uint32_t _place = 0;
    ChangedEntries* _changes = nullptr;
    std::uint32_t _id = 0;
    std::int32_t _index = 0;
    std::uint32_t _flags = 0;
    // The table's field count, 0 without a table (a table's count is 32 bits).
    std::uint32_t _fieldsCount = 0;
    const FieldsInfo* _info = nullptr;
    // Walk() and InstanceOffset(): the table's, which keeps its plan once made.
    const Detail::WriteStep* _walk = nullptr;
    std::uintptr_t _instanceOffset = 0;
    std::uintptr_t _boundInstance = 0;
    // Bytes of each slot's content in the block, until it needs more.
    static constexpr std::size_t InitialRoom = 64;
    // Field ends of each slot the block has room for at least. A pooled entry goes from table to
    // table, and a block too small for the next one is made again: most tables have fewer fields.
    static constexpr std::uint32_t InitialEnds = 16;
    // Both slots' field ends, slot s's from 1 + s * _endsStride, each slot's after a 0 that is
    // never written over (its first field's begin: every field's begin is then the end before
    // it, with no test for the first), then InitialRoom bytes for each slot's content: most
    // entries are bound once, to a fresh pool element, and most contents are short, so that one
    // allocation serves both slots.
    std::unique_ptr<std::int32_t[]> _block;
    // Per slot, a buffer of `_room` bytes, at least as long as its content: the first `_sizes`
    // bytes are the content. Bytes past it are never read, so a buffer is not filled when made.
    // It lies in the block, or in `_grown` once the content outgrew its room there. A content's
    // size is 32 bits, and so is a room (Grow holds it there).
    std::array<std::uint8_t*, 2> _contents{nullptr, nullptr};
    std::array<std::unique_ptr<std::uint8_t[]>, 2> _grown;
    std::array<std::uint32_t, 2> _room{0, 0};
    std::array<std::int32_t, 2> _sizes{-1, -1};
    // The latest content's bytes and size, kept apart from its slot (null and 0 for none): the
    // dirty check compares with them for every object at every step.
    const std::uint8_t* _latestBytes = nullptr;
    std::uint32_t _latestSize = 0;
    // A slot's room for ends and its 0 before them: one more than the ends it has room for.
    std::uint32_t _endsStride = 0;
    // Per slot: the content came from Serialize, so its field ends describe it.
    std::array<bool, 2> _hasOffsets{false, false};
    // Per slot: its content was stored as the very bytes of the latest one before it (Commit's
    // `same`), which the other slot holds as long as it has a content; a diff between the two then
    // has no field where their ends agree. An object marked changed without a change is common.
    std::array<bool, 2> _repeats{false, false};
    std::int32_t _selector = 0;
    std::uint32_t _stepLast = 4294967295u;
    // `_stepLast` before the latest content, for Revert.
    std::uint32_t _stepBefore = 4294967295u;
    // The object bound by BindObject: the reference says whether the world's entry is still that
    // object, the address reaches it without locking.
    std::weak_ptr<WorldObject> _object;
    const WorldObject* _objectAddress = nullptr;
};

} // namespace Tidewell::Binary
