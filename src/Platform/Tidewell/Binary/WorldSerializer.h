#pragma once
// `WorldSerializer`: binary replication of one logic world through delta packets.
//
// Authoritative side, once per step (after World::DoStep filled `changes`):
//     serializer.Sync(changes);                                  // snapshots of what changed
//     std::int32_t length = serializer.SaveChanges(payload, changes, ETrackChange::All, AllChannels);
//     changes.Clear();
// `Resync(&changes)` instead reports the whole world as added: the first packet of a match, or a
// whole-world save. Replica side, per packet:
//     changes.Clear();
//     serializer.ApplyChanges(packet, &changes, &unapplied, EApplyFlag::None);   // then hand `changes` to the views
//
// The delta packet (little-endian, no padding):
//     step u32 | count u16 | flags u8 (ETrafficFlags: channel in bits 0-1, one bit per kind present)
//     | kinds: 2 bits per listed change (ChangeCompressor)
//     | records in order: Added = id u32 + type id u32, Updated = id u32, Event = type id + fields,
//       Destroyed = id u32
//     | added data: each added object's full form, in record order
//     | update data: per update a u16 header (bit 15 set: a field diff follows, clear: the full form;
//       bits 0-14: the length L) and L bytes, in record order
//     | finalized ids as a list of u32 (only with the Finalized flag)
//
// A serializer and its world belong to one thread; every scratch list, writer and reader is reused
// from call to call, so calls must never overlap.
//
// Failures. A packet is applied whole or not at all: it is read and checked to its last byte
// before the world, the snapshots or the change set see any of it. A step whose packet cannot be
// written (Sync or SaveChanges throws, or Sync answers false) leaves the snapshots as they were
// before that Sync, and its changes travel with the next step's packet. Where that cannot be done
// (the failed packet was a Resync's, or another packet of the same step had already been written)
// the serializer needs a Resync: until then Sync and SaveChanges throw
// Sys::InvalidOperationException, and ResyncNeeded() says so.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Tidewell/Binary/BinaryFwd.h"
#include "Platform/Tidewell/Binary/ChangeCompressor.h"
#include "Platform/Tidewell/Binary/Deserializer.h"
#include "Platform/Tidewell/Binary/OperationalStats.h"
#include "Platform/Tidewell/Binary/SerializableByteSpan.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Platform/Tidewell/Binary/TypeSerializer.h"
#include "Platform/Tidewell/Binary/WorldObjectSnapshot.h"
#include "Platform/Tidewell/Binary/WorldSerializerCommon.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Runtime/Containers/CachedBuffer.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Types/ValueMove.h"

namespace Tidewell::Binary {

class WorldSnapshots;
class WorldObjectSnapshot;

// The flags byte of a packet.
enum class ETrafficFlags : std::uint8_t {
    None = 0,
    ChannelMask = 3,
    Added = 4,
    Updated = 8,
    Destroyed = 16,
    Events = 32,
    Finalized = 64,
};

// An update a replica could not apply yet (its object had not arrived), kept by the caller of
// ApplyChanges for ApplyUpdates. `Buffer` is the whole packet array; `Position` is the absolute
// position of the update's 2-byte header in it and `Size` the length of header and data. The
// caller keeps the array unchanged while an entry refers to it; `Owner` keeps it alive when the
// packet came as a SerializableByteSpan.
struct UnappliedUpdate {
    std::uint32_t Step = 0;
    std::span<const std::uint8_t> Buffer;
    std::int32_t Position = 0;
    std::int32_t Size = 0;
    std::shared_ptr<const void> Owner;
};
// By object id, in the order the updates were kept.
using UnappliedUpdates = Sys::Dictionary<std::uint32_t, UnappliedUpdate>;

class WorldSerializer {
public:
    static constexpr std::uint32_t DefSerializerCapacityConst = 131072;
    // The packet header's room as the interface has it; the header itself is stored straight into
    // the payload, which is sized to it.
    static constexpr std::uint32_t CapacityHeader = 16384;
    static constexpr std::uint16_t IsDiffFlag = 32768;
    static constexpr std::int32_t ObjectMaxAddSize = 131040;
    static constexpr std::int32_t ObjectMaxUpdateSize = 32767;
    static constexpr std::int32_t AddDefaultCapacity = 128;
    // The channel argument of SaveChanges for a packet of every channel.
    static constexpr std::uint32_t AllChannels = 4294967295u;
    // Packet bytes shown by the "Packet failed" log line: packets of the meta world are the
    // player's profile and logs are uploaded, so only the head of a packet is dumped.
    static constexpr std::int32_t MaxLoggedPacketBytes = 256;

    struct Options : WorldSerializerOptionsBase {
        // Initial capacity of the body writer, in bytes; it never grows on its own, so a packet's
        // records and data, and every object's full form while its snapshot is taken, must fit.
        std::uint32_t CapacityTotal = DefSerializerCapacityConst;
        // Keep snapshots (needed by Sync, Resync and SaveChanges).
        bool EnableSnaphots = true;
        // After each Sync, check that no object changed without being marked.
        bool EnableIsDirtyCheck = false;
        // Log the names of the fields of every diff written.
        bool DebugChangedFields = false;
        // Remember per object the step of its last applied update.
        bool StoreUpdateSteps = false;
        bool SupportDefaultReferenceValuesInContainers = true;
    };

    enum class EPacketResult : std::int32_t {
        Ok = 0,
        Header = 1,
        AddHeader = 2,
        AddCreate = 3,
        AddDeserialize = 4,
        DestroyDeserialize = 5,
        UpdateHeader0 = 6,
        UpdateHeader1 = 7,
        UpdateHeader2 = 8,
        UpdateHeader3 = 9,
        UpdateHeader4 = 10,
        UpdateHeader5 = 11,
        UpdateDeserialize = 12,
        EventsDeserialize = 13,
        FailRemaining = 14,
        CantApply = 15,
        TooOld = 16,
        ZeroUpdate = 17,
    };

    // Called with the world's root when a packet installed a new one.
    using OnLoadFunc = std::function<void(const std::shared_ptr<WorldRootObject>& root)>;

    // `world` is not owned and must outlive the serializer; null `options` means the defaults.
    WorldSerializer(ISerializableWorld& world, std::shared_ptr<TypeRegistry> typeRegistry, ResourceFunc resourcesFunc,
                    const Options* options = nullptr);
    WorldSerializer(const WorldSerializer&) = delete;
    WorldSerializer& operator=(const WorldSerializer&) = delete;
    ~WorldSerializer();

    // ---- Authoritative side ----

    // Folds a step's change set into the snapshots (and sets changes.Step to the world's step).
    // False, after logging, when an added object's type has no field table. The changes of a
    // step whose packet failed are folded in too, ahead of this step's.
    bool Sync(WorldChanges& changes);
    // Snapshots the whole world and reports every object as added (in ascending id order).
    bool Resync(WorldChanges* changes);
    // True after a failure that only a Resync mends (see the head of this file).
    bool ResyncNeeded() const noexcept { return _resyncNeeded; }

    // Writes the packet of `changes` into `payload` (grown when too small, never shrunk) and
    // returns its length; for the change set of the last Sync it also carries what an earlier
    // failed step left. `channel` is AllChannels or 0 to 3. Throws Sys::InvalidOperationException
    // for more than 65535 changes and WorldSerializerBufferOverflowException for an object too
    // large to be carried, before anything reaches `payload`. The body writer grows as needed:
    // CapacityTotal is only where it starts.
    std::int32_t SaveChanges(std::vector<std::uint8_t>& payload, const WorldChanges& changes, ETrackChange filter,
                             std::uint32_t channel);
    // The packet in an array of exactly its length.
    SerializableByteSpan SaveChanges(const WorldChanges& changes, ETrackChange filter, std::uint32_t channel);

    // ---- Replica side ----

    // Applies the packet [offset, offset + size) of `array`: true when it was applied completely
    // (LastResult() Ok). Malformed data is reported by result and logged ("Packet failed ...");
    // such a packet changes nothing. `changes` (may be null) receives what happened; `unapplied`
    // (may be null) keeps updates for objects not yet known. A packet that brings a root (id 1)
    // replaces the world and sets its step to the packet's.
    bool ApplyChanges(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t size,
                      WorldChanges* changes, UnappliedUpdates* unapplied, EApplyFlag flags,
                      const OnLoadFunc& onLoadFunc = {});
    bool ApplyChanges(const SerializableByteSpan& payload, WorldChanges* changes, UnappliedUpdates* unapplied,
                      EApplyFlag flags, const OnLoadFunc& onLoadFunc = {});
    bool ApplyChanges(std::span<const std::uint8_t> array, WorldChanges* changes, UnappliedUpdates* unapplied,
                      EApplyFlag flags, const OnLoadFunc& onLoadFunc = {});
    // Retries the kept updates; true when the walk went through (the table is then emptied). When
    // one of them is malformed, none is applied and the table stays as it was.
    bool ApplyUpdates(WorldChanges* changes, UnappliedUpdates& unapplied, EApplyFlag flags);
    // The result of the last ApplyChanges or ApplyUpdates.
    EPacketResult LastResult() const noexcept { return _lastResult; }

    // The packet's step and channel bits without applying it; both are all bits set (-1) when the
    // header is incomplete (false).
    bool PeekChanges(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t size, std::uint32_t& step,
                     std::int32_t& channel);
    bool PeekChanges(const SerializableByteSpan& payload, std::uint32_t& step, std::int32_t& channel);
    bool PeekChanges(std::span<const std::uint8_t> array, std::uint32_t& step, std::int32_t& channel);

    // ---- Lookups and properties ----

    // The object the serializer holds for the id, else the world's live object, else null.
    std::shared_ptr<WorldObject> GetWorldObjectById(std::uint32_t objId) const;
    // Whether the world's map has the id; `obj` is its live object or null.
    bool FindWorldObject(std::uint32_t objId, std::shared_ptr<WorldObject>& obj) const;

    // The world checksum of the snapshots (0 without snapshots).
    std::uint32_t SnapshotCrc();
    TypeSerializer& Commands() noexcept { return _commands; }
    const std::shared_ptr<TypeRegistry>& Registry() const noexcept { return _typeRegistry; }
    ISerializableWorld& World() const noexcept { return *_world; }
    // The snapshot store, null without snapshots.
    WorldSnapshots* Shapshots() const noexcept { return _snapshots.get(); }
    const Options& GetOptions() const noexcept { return _options; }

    bool StatsEnabled() const noexcept { return _statsSerialization != nullptr; }
    // True creates both statistics objects, false drops them.
    void StatsEnabled(bool value);
    OperationalStats* StatsSerialization() const noexcept { return _statsSerialization.get(); }
    OperationalStats* StatsDeserialization() const noexcept { return _statsDeserialization.get(); }

    // Orders objects by id.
    static bool SortById(const std::shared_ptr<WorldObject>& x, const std::shared_ptr<WorldObject>& y) noexcept;
    static std::string_view ToString(EPacketResult result) noexcept;

private:
    // One record of a packet being applied, in packet order, for the change set.
    struct PacketRecord {
        EChange Kind = EChange::Added;
        std::uint32_t Id = 0;
        // Added: the new object; Updated: the world's live object of the id, if any.
        std::shared_ptr<WorldObject> Obj;
        std::shared_ptr<WorldEvent> Event;
        std::int32_t Size = 0;
        // Updated: whether the world's map had the id.
        bool Registered = false;
    };
    // One update of a packet, read into a blank copy of its object's type: the object itself is
    // changed only once the whole packet has been read.
    struct StagedUpdate {
        // Made from the update's header, the rest as the defaults say: each member is written
        // once, where a value-initialised entry was zeroed whole before its header was put in.
        // `reader` stands just past the header. Few arguments: the vector's growth takes them by
        // reference, and with six the caller kept the header's position, length and the memory
        // in its frame for it, its own values read back from there after every call.
        StagedUpdate(std::uint32_t id, std::uint32_t step, const Deserializer& reader, std::uint16_t header) noexcept
            : Id(id), Step(step), IsDiff((header & IsDiffFlag) != 0), Memory(reader.Memory()),
              HeaderPosition(reader.Position() - static_cast<std::int32_t>(sizeof(header))), Length(header & 0x7FFF)
        {
        }

        std::uint32_t Id = 0;
        EPacketResult Result = EPacketResult::Ok;
        std::uint32_t Step = 0;
        // An owner only where nothing else in the scratch holds the object (StageUpdate says).
        std::shared_ptr<WorldObject> Target;
        std::shared_ptr<WorldObject> Copy;
        const FieldsInfo* Info = nullptr;
        // Target's instance of Info's type.
        void* Instance = nullptr;
        bool IsDiff = false;
        std::span<const std::uint8_t> Memory;
        std::int32_t HeaderPosition = 0;
        std::int32_t Start = 0;
        std::int32_t Length = 0;
        // The fields read, as a range of _stagedFields.
        std::int32_t FieldsBegin = 0;
        std::int32_t FieldsEnd = 0;
        // A diff's fields with their bytes, as a range of _diffSpans.
        std::int32_t SpansBegin = 0;
        std::int32_t SpansEnd = 0;
    };
    // A part of a kept value at Offset bytes into it: a container (a plain container is its own
    // one part), exchanged by its member swap where it has one, else by SwapValues of Type; or
    // Size bytes of numbers (Container null), copied. `Field`: a record's container part's bit
    // among the fields a read left as they were, bit 0 for a plain container (0 for numbers).
    struct KeptPart {
        std::size_t Offset = 0;
        std::size_t Size = 0;
        const Sys::TypeInfo* Type = nullptr;
        const Sys::ContainerInfo* Container = nullptr;
        Sys::ValueSwap Swap = nullptr;
        std::uint64_t Field = 0;
    };
    // The parts of a kept value laid out for the hand-over, which walks only those it moves: the
    // containers without a bit (fields past the 64th) first, then those with one, both in their
    // order (last field first, as the destructor lets go of them, so the bits fall), then the
    // numbers. `At` is the position of the part of each bit among Bits. `Single`: the one part
    // is a container (most kept values are a plain container), handed over in line.
    struct KeptParts {
        std::vector<KeptPart> Parts;
        bool Single = false;
        std::uint32_t Unbitted = 0;
        std::uint32_t Containers = 0;
        std::uint64_t Bits = 0;
        std::array<std::uint16_t, 64> At{};
    };
    // A value of a container or record type that an update replaced, emptied at once and kept for
    // the next update of its type to be read into, so that its containers keep their room; one per
    // type, and more for packets that update several fields of the type (see Next). `Keeps`: the
    // type's values can be emptied that way (see KeepsValues).
    // How a field of a type held by value is read into a box of its own; None: by the field's own
    // read function.
    enum class EBoxRead : std::uint8_t { Unknown, None, List, Dictionary, Array, Record };
    struct SpareValue {
        const Sys::TypeInfo* Type = nullptr;
        const FieldsInfo* Info = nullptr;
        bool Checked = false;
        bool Keeps = false;
        // Told on the first read of a field of the type.
        EBoxRead Read = EBoxRead::Unknown;
        Sys::Box Value;
        // `Value` holds a field's read of the packet being applied, to be put in place by its
        // commit (a StagedField with Value InSpare), rather than the emptied value kept.
        bool Lent = false;
        // Where a kept value's parts lie and how each changes places, found once (HandOverKept).
        KeptParts Parts;
        // The fields of the record read into `Value` that read as what its place holds, left
        // there on commit (Deserializer::ReadSerializable's leftAsHeld); for a dictionary, bit 0
        // where the field's own dictionary stays (Deserializer::ReadDictionary's left).
        std::uint64_t LeftAsHeld = 0;
        // The type's next spare (-1: none), for the next field of the type a packet reads while
        // this one is lent: the first entry of a type is the one SpareOf finds.
        std::int32_t Next = -1;
    };
    // The spares a type keeps at most: a packet updating more fields of one type reads the
    // others into boxes of their own.
    static constexpr std::int32_t MaxSparesOfAType = 16;
    // A field read for a staged update: from the blank copy (Value -1), from the box of one of
    // its type's spares (Value InSpare; Spare is that one) or from _stagedValues (Spare is the
    // type's first spare), with positions in _spareValues.
    struct StagedField {
        static constexpr std::int32_t InSpare = -2;
        std::int32_t Index = 0;
        std::int32_t Value = -1;
        std::int32_t Spare = -1;
    };
    // Where the bytes of one field of a diff lie in its packet: what a snapshot splices.
    using FieldSpan = WorldObjectSnapshot::FieldBytes;
    // A field of a trivially copyable scalar kind is read straight into its object; this keeps
    // the bytes it held, so that a packet refused later takes it back. Bytes of a number of one,
    // two, four or eight bytes are kept in `Small`, the others in _directBytes from `Offset`.
    struct DirectRead {
        void* Address = nullptr;
        std::uint32_t Offset = 0;
        std::uint32_t Size = 0;
        std::uint64_t Small = 0;
        // Whether the bytes are in `Small`: a number of one, two, four or eight bytes.
        bool InSmall() const noexcept { return Size == 1 || Size == 2 || Size == 4 || Size == 8; }
    };
    // How to take back the last Sync: in the order done.
    struct SyncUndo {
        enum class EKind : std::uint8_t { Added, Taken, Marked };
        EKind Kind = EKind::Added;
        std::uint32_t Id = 0;
    };
    enum class EBasis : std::uint8_t { None, Sync, Resync };

    EPacketResult Apply(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t size,
                        WorldChanges* changes, UnappliedUpdates* unapplied, EApplyFlag flags,
                        const OnLoadFunc& onLoadFunc, const std::shared_ptr<const void>& owner, std::uint32_t& step);
    bool Run(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t size, WorldChanges* changes,
             UnappliedUpdates* unapplied, EApplyFlag flags, const OnLoadFunc& onLoadFunc,
             const std::shared_ptr<const void>& owner);
    // Moves the objects and events of the packet's records into `changes` (may be null).
    void HandOverRecords(WorldChanges* changes);
    // Commits the packet's staged updates, keeping those for objects not there yet in `unapplied`.
    // The packet by reference, so that the call's arguments all go in registers.
    void CommitStaged(const std::span<const std::uint8_t>& array, std::uint32_t packetStep,
                      UnappliedUpdates* unapplied, const std::shared_ptr<const void>& owner, bool& snapshotChanged);
    // Tells the world of the packet's new objects and takes their snapshots; whether the root was
    // installed. Out of Apply, as the snapshot's and the world's calls push arguments.
    [[gnu::noinline]] bool InstallAdded(std::uint32_t packetStep, bool& snapshotChanged);
    // Tells the world of the packet's changes at `step`. Out of Apply, as the call pushes arguments.
    [[gnu::noinline]] void TellChanges(std::uint32_t step);
    PacketRecord& NewRecord(EChange kind, std::uint32_t id);
    // An update's checks of its step and whether the packet has named its root, in one register,
    // so that the staging's arguments all go in registers.
    struct StageChecks {
        bool CheckStep;
        bool RefreshStep;
        bool RootSeen;
    };
    // `record`, when given, is the update's record, which has looked the id up in the world.
    EPacketResult StageUpdate(std::uint32_t id, std::uint32_t step, StageChecks checks,
                              const PacketRecord* record = nullptr);
    // `targetHeld`: the scratch holds the update's object for as long as its direct reads last.
    // In StageUpdate's frame, its only caller: a diff of a field or two costs little more than
    // the call's saves and restores.
    [[gnu::always_inline]] inline bool ReadStaged(StagedUpdate& staged, bool targetHeld);
    // `prior` is the field's address in the object being updated; `value` is set to where the
    // value read lies (see StagedField). `target`: the object; a record's fields may be left as
    // it holds them only while no update before in the scratch is of the same object, whose
    // commit would change them first. `held`: as ReadStaged's, set where the read may write into
    // the object (its record's dictionaries, taken back with the direct reads). In line in
    // ReadStaged, its only caller.
    [[gnu::always_inline]] inline std::int32_t ReadIntoBox(const FieldMetaInfo& field, const void* prior,
                                                           const std::shared_ptr<WorldObject>& target, bool& held,
                                                           bool& read, std::int32_t& value);
    // Whether an update staged before the last one is of `target`.
    bool StagedBefore(const WorldObject* target) const noexcept;
    static EBoxRead BoxReadOf(const Sys::TypeInfo& type);
    // Ends the values of the packet's reads in their order, those lent spares hold included.
    void DropStagedValues() noexcept;
    // In line in its two loops (CommitStaged's and ApplyUpdates').
    [[gnu::always_inline]] inline void CommitUpdate(StagedUpdate& staged, bool& snapshotChanged);
    // The position of the type's entry in _spareValues, made when there is none.
    std::int32_t SpareOf(const Sys::TypeInfo& type);
    static KeptParts KeptPartsOf(const Sys::TypeInfo& type, const FieldsInfo* info, void* probe);
    // The containers of `left` (KeptPart::Field bits) stay at `to`, and empty at `from`.
    [[gnu::always_inline]] static inline void HandOverKept(const KeptParts& kept, void* to, void* from,
                                                           std::uint64_t left = 0);
    static void HandOverParts(const KeptParts& kept, void* to, void* from, std::uint64_t left);
    [[gnu::always_inline]] static inline void ExchangePart(const KeptPart& part, void* to, void* from);
    // Puts the staged `value` in place at `to` (a field of exactly its type), keeping what was
    // there, emptied, as a spare of the type (whose first spare is at `spareAt`) when it can be.
    void CommitValue(Sys::Box& value, void* to, std::int32_t spareAt);
    std::shared_ptr<WorldObject> ResolveForRead(std::uint32_t id) const;
    // The same into `object`, which owns nothing on entry (the reader's resolvers): a world
    // object's reference, or a root object's (the form a read stores into a narrower field).
    template <class Held>
    void ResolveInto(std::uint32_t id, std::shared_ptr<Held>& object) const;
    // The packet reader, made on first use; every read of a packet starts with its Fill here.
    Deserializer& Reader()
    {
        if (!_reader) [[unlikely]]
            MakeReader();
        return *_reader;
    }
    [[gnu::noinline, gnu::cold]] void MakeReader();
    // Its last step: the world's own table, for an id neither the packet nor what is held names.
    template <class Held>
    [[gnu::noinline]] void ResolveInWorld(std::uint32_t id, std::shared_ptr<Held>& object) const;
    const std::uint32_t* RecordedStep(std::uint32_t id, bool rootSeen) const;
    // Whether a packet's new object may take `id`. The id is entered among the packet's new
    // objects, under the entry the object is to take next, unless the packet already has it.
    // `objects`: the world's table, which the packet's read looks up once.
    EPacketResult CheckAdded(std::uint32_t id, bool rootSeen, const ObjectMap& objects);
    bool SyncSet(const WorldChanges& set);
    const WorldChanges& EffectiveChanges(const WorldChanges& changes);
    std::int32_t WritePacket(std::vector<std::uint8_t>& payload, const WorldChanges& changes, ETrackChange filter,
                             std::uint32_t channel);
    void TakeSnapshot(WorldObjectSnapshot& snapshot, std::uint32_t step, const WorldObject& obj);
    // The object's new snapshot from the fields of its last one and the diff's bytes; false when
    // the snapshot does not know where its fields lie or the diff names a field twice or out of
    // order.
    bool SpliceSnapshot(WorldObjectSnapshot& snapshot, const StagedUpdate& staged);
    void TakeBack(const WorldChanges& set);
    void OnWriteFailed(const WorldChanges& set);
    void SetBasis(const WorldChanges* basis, EBasis kind);
    void NeedResync();
    void ThrowIfResyncNeeded() const;
    void StartOver();
    void ClearScratch() noexcept;
    // Its part for a packet's read, which may have left something in any list.
    [[gnu::noinline]] void ClearApplyScratch() noexcept;
    // Restores the fields read straight into their objects (in reverse order) and forgets them.
    void TakeBackDirectReads() noexcept;
    // The packet is being applied: the direct reads stay.
    void KeepDirectReads() noexcept;
    // ClearScratch after a packet that was refused or threw.
    void DropUnapplied();
    void LogPacketFailed(EPacketResult result, std::uint32_t step, std::span<const std::uint8_t> packet) const;
    void CheckIsDirty(std::uint32_t step);
    // The dirty check of one snapshot whose table has no walk; whether it was taken again.
    [[gnu::noinline]] bool CheckUnwalked(WorldObjectSnapshot& snapshot, std::uint32_t step);
    // The rest of the dirty check of one snapshot whose id the world has, out of the walk's way:
    // its bound object, when that is the world's entry, was already found to differ. Whether the
    // snapshot was taken again.
    bool RecheckDirty(WorldObjectSnapshot& snapshot, std::uint32_t step);
    const FieldsInfo* FieldsOf(const WorldObject& obj) const;
    // FieldsOf for an update's read, and where the object's instance of the table's type lies
    // (TypeInfo::FromObject), both remembered by the object's C++ class: for that class the
    // instance is at one distance from the object.
    const FieldsInfo* TableOf(WorldObject& obj, void*& instance) const;
    // TableOf's answer for a class it has not remembered, remembered in `slot` (the class's place)
    // when there is one.
    struct ReadTableSlot;
    [[gnu::noinline]] const FieldsInfo* LearnTable(WorldObject& obj, void*& instance, ReadTableSlot& slot) const;
    // Writes an event as the record serializer does (its table's id, then its fields); the size
    // written. Its table is remembered as FieldsOf remembers an object's, in a table of its own: a
    // step sends events of a few classes, many times each, and they would take the objects'
    // classes' slots.
    std::int32_t WriteEvent(const WorldEvent& evt);
    // WriteEvent's store of an event of a fixed size (most are) whose class's table is remembered
    // and whose bytes fit: in line in the packet writer, which writes every event of a step. The
    // size written, or -1 with nothing written for any other event.
    std::int32_t PutFixedEvent(const WorldEvent& evt);

    Options _options;
    std::shared_ptr<TypeRegistry> _typeRegistry;
    ISerializableWorld* _world;
    std::unique_ptr<WorldSnapshots> _snapshots;
    TypeSerializer _commands;
    std::vector<WorldObjectSnapshot*> _snapshotsCache;
    std::vector<std::shared_ptr<WorldObject>> _objectsUpdated;
    std::vector<std::shared_ptr<WorldObject>> _objectsAdded;
    std::vector<std::uint32_t> _garbageCache;
    std::vector<std::uint32_t> _destroyedCache;
    std::vector<std::uint32_t> _finalizedCache;
    std::vector<std::uint32_t> _updatedCache;
    std::unique_ptr<OperationalStats> _statsSerialization;
    std::unique_ptr<OperationalStats> _statsDeserialization;
    Serializer _writer;
    // Made for the first packet read (Reader): a serializer that only writes never reads one, and
    // a reader's direct-mapped tables are many kilobytes to clear.
    std::optional<Deserializer> _reader;
    ResourceFunc _readerResources;
    std::optional<Sys::Dictionary<std::uint32_t, std::uint32_t>> _updateSteps;
    std::optional<Sys::Dictionary<std::uint32_t, std::shared_ptr<WorldObject>>> _objReferences;
    ChangeCompressor _compressor;
    Platform::Containers::CachedBuffer<AddedObject> _addedCache;
    // Ids added by the packet being applied (a packet that adds one id twice is refused), with
    // their entries in _addedCache, and where each one's data lies.
    // Its room is kept from one packet to the next: no entry is allocated on its own.
    Sys::Dictionary<std::uint32_t, std::int32_t> _addedIds;
    // The least of those ids, the greatest id when there is none: ids are handed out in rising
    // order, so most references and updates name an object older than all of the packet's new
    // ones, which needs no search.
    std::uint32_t _addedIdsLeast = ~std::uint32_t{0};
    std::vector<std::pair<std::int32_t, std::int32_t>> _addedSpans;
    // Where each field of each added object ends in its data, the objects one after the other: a
    // snapshot of the bytes received takes in the object's next diff without a write of its own.
    std::vector<std::int32_t> _addedEnds;
    // Entries past the count hold no object. A packet handed over into a change set leaves every
    // live entry without one too (_recordsHandedOver): the next packet's clear then walks none.
    // Its length is the room made so far (_recordRoom, kept apart so that a new record is
    // told from the counts alone); the first _recordCount entries are the packet's.
    std::vector<PacketRecord> _records;
    std::int32_t _recordCount = 0;
    std::int32_t _recordRoom = 0;
    bool _recordsHandedOver = false;
    // Whether a packet's read may have left anything in the lists only the apply fills (Apply
    // and StageUpdate say so): the writing side's clears, and a packet's clear before its read,
    // skip them otherwise.
    bool _applyScratch = false;
    // The records of a packet's updates, in order (indices into _records).
    std::vector<std::int32_t> _updatedRecords;
    std::vector<StagedUpdate> _staged;
    std::vector<StagedField> _stagedFields;
    std::vector<Sys::Box> _stagedValues;
    std::vector<FieldSpan> _diffSpans;
    std::vector<SpareValue> _spareValues;
    // How many spares are lent to reads that no commit has taken over yet.
    std::int32_t _lentSpares = 0;
    // Positions in _spareValues plus one (0: none) by type, direct-mapped.
    std::array<std::int32_t, 64> _spareSlots{};
    // What ReadIntoBox found for a field of a table, direct-mapped by the field's entry: the
    // position of its type's spare, or -1 for a field read by its own read function. Both are
    // the same for every read of the field (a table's entries, like the spares, stay put).
    struct FieldSpareSlot {
        const FieldMetaInfo* Field = nullptr;
        std::int32_t Spare = -1;
    };
    // A world's packets read a few hundred such fields: a smaller table has them take turns in
    // its slots, and each turn looks up the type's spare again.
    static constexpr unsigned FieldSpareBits = 8;
    std::array<FieldSpareSlot, std::size_t{1} << FieldSpareBits> _fieldSpares{};
    // The tables FieldsOf found, by the objects' C++ classes, direct-mapped.
    struct TableSlot {
        const std::type_info* Class = nullptr;
        const FieldsInfo* Info = nullptr;
    };
    mutable std::array<TableSlot, 64> _tableSlots{};
    mutable std::array<TableSlot, 64> _eventTableSlots{};
    // TableOf's, by a mix of the class's address: a replica updates objects of a few dozen
    // classes, which a direct map by the address's low bits put in the same places.
    struct ReadTableSlot {
        const std::type_info* Class = nullptr;
        const FieldsInfo* Info = nullptr;
        std::ptrdiff_t Instance = 0;
    };
    static constexpr std::size_t ReadTableSlotBits = 8;
    mutable std::array<ReadTableSlot, std::size_t{1} << ReadTableSlotBits> _readTableSlots{};
    // Fields read straight into their objects by the packet being applied, and their former bytes.
    std::vector<DirectRead> _directReads;
    std::vector<std::uint8_t> _directBytes;
    // The dictionary values of a kept record's read written into the object's own dictionaries
    // (Deserializer::KeepPriorWrites), taken back or kept with the direct reads.
    std::vector<Deserializer::PriorWrite> _priorWrites;
    std::vector<Deserializer::PriorText> _priorTexts;
    // The objects of the direct reads that nothing else in the scratch holds for as long as the
    // reads last, one per update: a take-back must not write into an object that is gone.
    std::vector<std::shared_ptr<WorldObject>> _directHolds;
    // The step records of _updateSteps as the packet being read leaves them (no value: removed).
    std::unordered_map<std::uint32_t, std::optional<std::uint32_t>> _stepOverlay;
    // While a packet is read: references resolve against its own new objects first, and only
    // against them once it brought a root. The least id that may name one of them: _addedIdsLeast
    // then (0 once a root came, as every id is looked for among them), the greatest id otherwise.
    // Its one test passes by most references, which name older objects, and while no packet is
    // read every one but NullId's, which the search among the new objects never finds.
    std::uint32_t _stagingLeast = ~std::uint32_t{0};
    bool _stagingRoot = false;
    EPacketResult _lastResult = EPacketResult::Ok;

    // ---- writing side: what a failed step needs ----
    std::vector<SyncUndo> _undo;
    // The change set the snapshots were last advanced from, and whether a packet of it went out.
    const WorldChanges* _basis = nullptr;
    EBasis _basisKind = EBasis::None;
    bool _basisWritten = false;
    // Changes of steps whose packet failed, and the last Sync's set merged with them.
    std::unique_ptr<WorldChanges> _carried;
    std::unique_ptr<WorldChanges> _merged;
    bool _mergedActive = false;
    bool _resyncNeeded = false;
};

} // namespace Tidewell::Binary
