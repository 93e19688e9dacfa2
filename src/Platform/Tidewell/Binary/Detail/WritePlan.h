#pragma once
// The write plan of a field table, and the walk over one step of it: in a header so that a walk
// that writes many objects of many tables, one after the other (the dirty check), can keep its
// own loop and the steps' dispatch in one function, without a call per object into the table.

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "Platform/Tidewell/Binary/Detail/HeldReferences.h"
#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"
#include "Platform/Tidewell/Binary/Detail/ShortBytes.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell::Binary::Detail {

enum class StepKind : std::uint8_t {
    Generic,
    Bool,
    Byte,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Double,
    Single,
    Half,
    String,
    Record,
    HeldRecord,
    List,
    Dictionary,
    Array,
    WorldObjectReference,
    SharedWorldObject,
    // A strong reference to an asset is read in place, with no owner to take. Assets are shared
    // beyond the world, so a weak one gets its target locked while its GUID is read.
    ResourceReference,
    WeakResourceReference,
    // Neighbouring fields whose storage is their written form, copied at once.
    Stored,
    // The same for runs of 4 to 8 and of 9 to 16 bytes, the most common: two words each.
    StoredWords4,
    StoredWords8,
    // A HeldRecord whose reference is strong: its instance is read in place, with no owner to take
    // (and none to let go of) around the record's write.
    SharedHeldRecord,
    // A List whose type is a std::vector of 32-bit integers, the most common list of numbers.
    Words32List,
    // A List, Dictionary or Array whose type states where its count lies (Sys::CountLayout): a
    // span's ends (every vector) or a stored count (the runtime's dictionaries and arrays). The
    // count is read here, without the call through the container's operations.
    SpanList,
    StoredCountDictionary,
    StoredCountArray,
    // The head of a run of fixed steps (each one PutFixedSteps stores) that follow it: with room
    // for the run's bytes they are stored without a check and a move of the position each; else
    // (or with a reference filter to ask, for a run that names objects) the steps are walked.
    FixedRun,
    // A WorldObjectReference or ResourceReference to a class whose storage's first word is the
    // pointer of the declared class, a fixed distance from what its peekBorrowed answers
    // (Sys::StorageOps::borrowedIsStoredPointer): with the distance measured on the plan's first
    // instance, the target is read in place, without the storage's call.
    StoredPointerObject,
    StoredPointerResource,
    // The same for a SharedHeldRecord: its instance is read in place, without the storage's call.
    StoredHeldRecord,
    // Neighbouring fields whose storage is their written form, in the walk that notes where each
    // field ends (WritePlan::EndsWalk): copied at once, with one check of the room, and the ends of
    // all but the last of its RunSteps fields from the run's RunEnds. Of 4 to 8 and of 9 to 16
    // bytes, as two words.
    StoredEnds,
    StoredEndsWords4,
    StoredEndsWords8,
    // A SpanList or StoredCount step of WritePlan::OwnWalk, whose empty header was planned for the
    // container slots of every writer that takes that walk: the header is stored after the check
    // of the room alone, without the test of whose it is at every empty container.
    OwnSpanList,
    OwnStoredCountDictionary,
    OwnStoredCountArray,
    // A FixedRun of WritePlan::OwnWalk, whose writers have no reference filter to ask about a run
    // that names objects: the run is stored after the check of the room alone.
    OwnFixedRun,
    // A reference to a world object outside a run, in WritePlan::OwnWalk: its id is stored without
    // asking first whether the writer has a filter.
    OwnWorldObjectReference,
    OwnSharedWorldObject,
    OwnStoredPointerObject,
    // The step past the last of a plan's joined steps: a walk over them tests for it in the
    // steps' own dispatch rather than comparing its place with their end at every step.
    End,
};

// A Walk's last step, where it is of a kind a walk's last mostly is (an empty container, a
// number), is marked: its kind with this bit. The walk then ends with that step, without the
// dispatch of the End after it, which most objects the dirty check writes (four in five) would
// pay: their walks end with an empty container mostly.
constexpr std::uint8_t LastStepBit = 0x40;
static_assert(static_cast<std::uint8_t>(StepKind::End) < LastStepBit);
constexpr StepKind LastOf(StepKind kind) noexcept
{
    return static_cast<StepKind>(static_cast<std::uint8_t>(kind) | LastStepBit);
}
// A FixedRun's last step in a Walk is marked with this bit, of its own: the run's stores end with
// it, with no test of the run's end after every step. Walked one by one (the run not stored at
// once), the marked step is written as its unmarked kind. The last joined step of a plan whose
// joined steps are stored at once (PutFixedSteps) is marked the same way.
constexpr std::uint8_t RunLastBit = 0x80;
static_assert((LastStepBit & RunLastBit) == 0 && (static_cast<std::uint8_t>(StepKind::End) & RunLastBit) == 0);
constexpr StepKind RunLastOf(StepKind kind) noexcept
{
    return static_cast<StepKind>(static_cast<std::uint8_t>(kind) | RunLastBit);
}
// The kinds a walk's last step is marked for.
constexpr bool EndsWalkMarked(StepKind kind) noexcept
{
    switch (kind) {
    case StepKind::Int32:
    case StepKind::UInt32:
    case StepKind::Single:
    case StepKind::SpanList:
    case StepKind::StoredCountDictionary:
    case StepKind::StoredCountArray: return true;
    default: return false;
    }
}
// The kind a step of WritePlan::Walk takes in WritePlan::OwnWalk, its mark kept.
constexpr StepKind OwnKindOf(StepKind kind) noexcept
{
    const auto mark = static_cast<std::uint8_t>(static_cast<std::uint8_t>(kind) & LastStepBit);
    const auto own = [](StepKind unmarked) {
        switch (unmarked) {
        case StepKind::SpanList: return StepKind::OwnSpanList;
        case StepKind::StoredCountDictionary: return StepKind::OwnStoredCountDictionary;
        case StepKind::StoredCountArray: return StepKind::OwnStoredCountArray;
        case StepKind::FixedRun: return StepKind::OwnFixedRun;
        case StepKind::WorldObjectReference: return StepKind::OwnWorldObjectReference;
        case StepKind::SharedWorldObject: return StepKind::OwnSharedWorldObject;
        case StepKind::StoredPointerObject: return StepKind::OwnStoredPointerObject;
        default: return unmarked;
        }
    }(static_cast<StepKind>(static_cast<std::uint8_t>(kind) & ~LastStepBit));
    return static_cast<StepKind>(static_cast<std::uint8_t>(own) | mark);
}

struct WriteStep {
    StepKind Kind = StepKind::Generic;
    bool UseFullPrecision = false;
    // A SpanList's or StoredCount step's Sys::CountLayout shift and word.
    std::uint8_t CountShift = 0;
    std::uint32_t CountWord = 0;
    // From the instance to the field's declaring object (Generic) or to the field's storage.
    std::uintptr_t Offset = 0;
    const Sys::FieldInfo* Field = nullptr;
    const FieldMetaInfo* Meta = nullptr;
    // The declared type, for records and containers; the storage's operations, for references.
    const Sys::TypeInfo* Type = nullptr;
    const Sys::StorageOps* Ops = nullptr;
    // Ops' peekBorrowed, kept with the step: a reference read in place costs one load less.
    Sys::Object* (*PeekBorrowed)(const void* storage) = nullptr;
    // The bytes of a Stored step; of any step of a fixed plan (WritePlan::FixedSize) or of a run,
    // its bytes; of a FixedRun, the run's.
    std::uint32_t Size = 0;
    // A FixedRun's steps, and whether any of them is a reference to a world object.
    std::uint32_t RunSteps = 0;
    bool RunNamesObjects = false;
    // A StoredEnds step's field ends but the last, from the run's first byte; and whether four
    // ends from the run's first field on lie within the object's fields, so that all four are
    // stored at once, those past the run's own to be stored over by the fields after it. In the
    // room the members around them leave, so that a step stays as long.
    static constexpr std::size_t MaxEndsRun = 5;
    std::uint8_t RunEnds[MaxEndsRun - 1] = {};
    bool EndsWide = false;
    // A record step's declared type's slot in a writer's tables of types (Serializer::TypeSlotOf),
    // the same for every writer: a record of exactly that type (a record held by value always is)
    // finds its slot without the hash.
    std::uint8_t TypeSlot = 0;
    // Where a container step's type lies in a writer's container slots (Serializer::ContainerSetOf).
    std::size_t ContainerSet = 0;
    // A StoredPointer step's distance from the stored pointer to its target's root object.
    std::ptrdiff_t StoredDistance = 0;
    // A SpanList's or StoredCount step's header when the container is empty, as most are, for the
    // writers of the registry whose writer made the plan.
    Serializer::EmptyHeader Empty;
};

struct WritePlan {
    // One step per field, for walks that note where each field ends, and an End step after them.
    std::vector<WriteStep> Steps;
    // The same with each run of neighbouring stored fields (up to WriteStep::MaxEndsRun of them)
    // joined into one StoredEnds step: the walk WriteWithEnds takes.
    std::vector<WriteStep> EndsWalk;
    // The same with neighbouring stored fields joined into one step, for walks that do not, and
    // an End step after them (JoinedSteps() leaves it out). The last step before the End is marked
    // (RunLastOf) where FixedSize or HeldThenFixedSize is set.
    std::vector<WriteStep> Joined;
    std::span<const WriteStep> JoinedSteps() const noexcept
    {
        return std::span<const WriteStep>(Joined).first(Joined.size() - 1);
    }
    // The joined steps again, each run of fixed ones long enough to pay for its head led by a
    // FixedRun step, and each run's last step marked (RunLastOf): the walk WriteJoined takes. Its
    // last step may be marked (LastOf), with an unmarked copy of it and another End after the End.
    std::vector<WriteStep> Walk;
    // The Walk again, its runs' heads and its container steps whose empty header was planned
    // (WriteStep::Empty) of their Own kinds, for a writer of the container slots the headers were
    // planned for (OwnWalkFor) without a reference filter: the walk the dirty check takes, once its
    // writer is known to be one. Empty, and OwnWalkFor null, where the plan's writer shares no
    // slots or the own walk would be the Walk itself.
    std::vector<WriteStep> OwnWalk;
    const void* OwnWalkFor = nullptr;
    // Where the instance lies from its root object, for a class of the root object type: fixed
    // for an object of exactly the table's type, so that writing an object needs no cast.
    bool FromObject = false;
    std::uintptr_t ObjectOffset = 0;
    // Where every joined step writes a fixed number of bytes straight from the instance (stored
    // runs, numbers stored as their form, strong asset references, world object references as
    // ids), their sum, else 0: a run of such records (the items of a container of them) then gets
    // its room checked once, and each record is stored without a check per field (PutFixed).
    // References to world objects are ids only for a writer without a reference filter.
    std::uint32_t FixedSize = 0;
    bool FixedNamesObjects = false;
    // A fixed plan of two joined steps, an asset read in place (StoredPointerResource) and then 4
    // to 16 bytes of numbers copied as they lie: the form of every item's entry, which containers
    // of them and the cards' own entries store over and over. PutFixed then stores it without the
    // dispatch and the end test of each step.
    bool AssetThenCopy = false;
    std::uint32_t CopySize = 0;
    std::uintptr_t AssetOffset = 0;
    std::uintptr_t CopyOffset = 0;
    std::ptrdiff_t AssetDistance = 0;
    // An AssetThenCopy plan of two 32-bit numbers from the root object, of a table with a presence
    // byte and a class that names its C++ type: every item's entry. A container's run of them then
    // needs nothing more than these to store each one after its presence byte: where the asset's
    // reference and the numbers lie from the root object, the class's C++ type and the byte. A
    // HeldThenFixedSize plan keeps its class's C++ type here too.
    bool AssetPair = false;
    std::uint8_t Presence = 0;
    std::uintptr_t AssetAt = 0;
    std::uintptr_t CopyAt = 0;
    const std::type_info* Cpp = nullptr;
    // Where the first joined step is a StoredHeldRecord and every other one is a fixed step that
    // names no object (an offer: the entry of the item offered, then its prices), the others'
    // bytes, else 0: a container's run of such records whose held ones are of the writer's
    // remembered asset-then-numbers form is stored after one check of the room, each record without
    // a check per field (Serializer::WriteHeldThenFixed). Only for a plan from the root object
    // whose class and held record's declared class name their C++ types (Cpp and HeldCpp), with
    // what each such container's write asks worked out here once: where the held record's
    // reference and the steps after it lie from the root object, and whether those steps are one
    // run of 4 to 16 bytes of numbers (HeldThenOneRun), of 4 to 8 (HeldThenShortRun).
    std::uint32_t HeldThenFixedSize = 0;
    bool HeldThenOneRun = false;
    bool HeldThenShortRun = false;
    std::uintptr_t HeldFrom = 0;
    std::uintptr_t RestFrom = 0;
    const std::type_info* HeldCpp = nullptr;
};

template <class T>
T Load(std::uintptr_t at) noexcept
{
    T value;
    std::memcpy(&value, reinterpret_cast<const void*>(at), sizeof(T));
    return value;
}

template <class T>
const T& StorageAt(std::uintptr_t at) noexcept
{
    return *reinterpret_cast<const T*>(at);
}

// The target of a StoredPointer step's reference at `at`: what its storage's peekBorrowed answers.
[[gnu::always_inline]] inline const Sys::Object* StoredTarget(std::uintptr_t at, std::ptrdiff_t distance) noexcept
{
    const auto* held = *reinterpret_cast<const std::uint8_t* const*>(at);
    return held ? reinterpret_cast<const Sys::Object*>(held + distance) : nullptr;
}

[[gnu::always_inline]] inline const Sys::Object* StoredTarget(const WriteStep& step, std::uintptr_t at) noexcept
{
    return StoredTarget(at, step.StoredDistance);
}

// The id a reference to `object` is written as.
[[gnu::always_inline]] inline std::uint32_t ReferenceId(const WorldObject* object) noexcept
{
    return object ? object->Id() : std::uint32_t{0};
}

// A reference as its object's id, stored here when the writer has no filter to ask.
[[gnu::always_inline]] inline void WriteReference(const WorldObject* object, Serializer& w)
{
    if (w.FiltersReferences())
        w.Write(object);
    else
        w.Write(ReferenceId(object));
}

// The instance a record step's reference holds, with its own (most derived) type: what HeldOf
// reads, in place. Mostly it is of the declared class itself, whose type needs no call to the object.
[[gnu::always_inline]] inline void WriteHeldRecord(const WriteStep& step, Sys::Object* object, Serializer& w)
{
    const Sys::TypeInfo* type = nullptr;
    std::size_t slot = 0;
    if (object) {
        if (Detail::IsExactInstance(*object, *step.Type)) {
            type = step.Type;
            slot = step.TypeSlot;
        } else {
            type = &object->GetType();
            slot = Serializer::TypeSlotOf(*type);
        }
    }
    w.WriteHeldSerializableInline(type, slot, object, step.UseFullPrecision);
}

// What WriteStepTo writes for a step of a fixed plan of kind `Kind` (or of a kind of its size that
// shares its form), stored at `out`, which has room for it (a writer without a reference filter);
// the address past it.
template <StepKind Kind>
[[gnu::always_inline]] inline std::uint8_t* PutStepOf(const WriteStep& step, std::uintptr_t at, std::uint8_t* out)
{
    const auto* from = reinterpret_cast<const std::uint8_t*>(at);
    if constexpr (Kind == StepKind::ResourceReference) {
        return Detail::PutAsset(out,
                                static_cast<const Resource*>(step.PeekBorrowed(reinterpret_cast<const void*>(at))));
    } else if constexpr (Kind == StepKind::WorldObjectReference || Kind == StepKind::SharedWorldObject ||
                         Kind == StepKind::StoredPointerObject) {
        const WorldObject* object = nullptr;
        if constexpr (Kind == StepKind::WorldObjectReference)
            object = static_cast<const WorldObject*>(step.PeekBorrowed(reinterpret_cast<const void*>(at)));
        else if constexpr (Kind == StepKind::SharedWorldObject)
            object = StorageAt<std::shared_ptr<WorldObject>>(at).get();
        else
            object = static_cast<const WorldObject*>(StoredTarget(step, at));
        const std::uint32_t id = ReferenceId(object);
        std::memcpy(out, &id, sizeof(id));
        return out + sizeof(id);
    } else if constexpr (Kind == StepKind::StoredPointerResource) {
        return Detail::PutAsset(out, static_cast<const Resource*>(StoredTarget(step, at)));
    } else if constexpr (Kind == StepKind::StoredWords4) {
        CopyEnds<std::uint32_t>(out, from, step.Size);
        return out + step.Size;
    } else if constexpr (Kind == StepKind::StoredWords8) {
        CopyEnds<std::uint64_t>(out, from, step.Size);
        return out + step.Size;
    } else if constexpr (Kind == StepKind::Stored) {
        CopyShort(out, from, step.Size);
        return out + step.Size;
    } else {
        // A number whose storage is its form, of its kind's size.
        constexpr std::size_t size = Kind == StepKind::Byte    ? 1
                                     : Kind == StepKind::Int16 ? 2
                                     : Kind == StepKind::Int32 ? 4
                                                               : 8;
        static_assert(size != 8 || Kind == StepKind::Int64);
        std::memcpy(out, from, size);
        return out + size;
    }
}

// A run's last step (RunLastOf), stored as its unmarked kind, and `last` set.
template <StepKind Kind>
[[gnu::always_inline]] inline std::uint8_t* PutRunLastOf(const WriteStep& step, std::uintptr_t at, std::uint8_t* out,
                                                        bool& last)
{
    last = true;
    return PutStepOf<Kind>(step, at, out);
}

// The names of marked kinds are values the enumeration holds without naming them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wswitch"

// PutStepOf for the step's kind, and `last` set where the step is a run's marked last one.
[[gnu::always_inline]] inline std::uint8_t* PutStepIn(const WriteStep& step, std::uintptr_t instance,
                                                     std::uint8_t* out, bool& last)
{
    const std::uintptr_t at = instance + step.Offset;
    switch (step.Kind) {
    case StepKind::ResourceReference: return PutStepOf<StepKind::ResourceReference>(step, at, out);
    case StepKind::WorldObjectReference: return PutStepOf<StepKind::WorldObjectReference>(step, at, out);
    case StepKind::SharedWorldObject: return PutStepOf<StepKind::SharedWorldObject>(step, at, out);
    case StepKind::StoredPointerResource: return PutStepOf<StepKind::StoredPointerResource>(step, at, out);
    case StepKind::StoredPointerObject: return PutStepOf<StepKind::StoredPointerObject>(step, at, out);
    case StepKind::StoredWords4: return PutStepOf<StepKind::StoredWords4>(step, at, out);
    case StepKind::StoredWords8: return PutStepOf<StepKind::StoredWords8>(step, at, out);
    case StepKind::Stored: return PutStepOf<StepKind::Stored>(step, at, out);
    case StepKind::Bool:
    case StepKind::Byte: return PutStepOf<StepKind::Byte>(step, at, out);
    case StepKind::Int16:
    case StepKind::UInt16: return PutStepOf<StepKind::Int16>(step, at, out);
    case StepKind::Int32:
    case StepKind::UInt32:
    case StepKind::Single: return PutStepOf<StepKind::Int32>(step, at, out);
    case StepKind::Int64:
    case StepKind::UInt64:
    case StepKind::Double: return PutStepOf<StepKind::Int64>(step, at, out);
    case RunLastOf(StepKind::ResourceReference):
        return PutRunLastOf<StepKind::ResourceReference>(step, at, out, last);
    case RunLastOf(StepKind::WorldObjectReference):
        return PutRunLastOf<StepKind::WorldObjectReference>(step, at, out, last);
    case RunLastOf(StepKind::SharedWorldObject):
        return PutRunLastOf<StepKind::SharedWorldObject>(step, at, out, last);
    case RunLastOf(StepKind::StoredPointerResource):
        return PutRunLastOf<StepKind::StoredPointerResource>(step, at, out, last);
    case RunLastOf(StepKind::StoredPointerObject):
        return PutRunLastOf<StepKind::StoredPointerObject>(step, at, out, last);
    case RunLastOf(StepKind::StoredWords4): return PutRunLastOf<StepKind::StoredWords4>(step, at, out, last);
    case RunLastOf(StepKind::StoredWords8): return PutRunLastOf<StepKind::StoredWords8>(step, at, out, last);
    case RunLastOf(StepKind::Stored): return PutRunLastOf<StepKind::Stored>(step, at, out, last);
    case RunLastOf(StepKind::Bool):
    case RunLastOf(StepKind::Byte): return PutRunLastOf<StepKind::Byte>(step, at, out, last);
    case RunLastOf(StepKind::Int16):
    case RunLastOf(StepKind::UInt16): return PutRunLastOf<StepKind::Int16>(step, at, out, last);
    case RunLastOf(StepKind::Int32):
    case RunLastOf(StepKind::UInt32):
    case RunLastOf(StepKind::Single): return PutRunLastOf<StepKind::Int32>(step, at, out, last);
    case RunLastOf(StepKind::Int64):
    case RunLastOf(StepKind::UInt64):
    case RunLastOf(StepKind::Double): return PutRunLastOf<StepKind::Int64>(step, at, out, last);
    default:
        // A fixed plan holds only the kinds above (FieldsInfo's plan making): as in WriteStepTo,
        // the dispatch then needs no test of its range, paid at every step of every record.
#if defined(__GNUC__) || defined(__clang__)
        __builtin_unreachable();
#endif
        return PutStepOf<StepKind::Stored>(step, at, out);
    }
}

#pragma GCC diagnostic pop

// A fixed plan's Joined steps from `step`, its first, over the instance at `instance`, stored at
// `out` as PutStepOf does. The plan's last joined step is marked (RunLastOf): the stores end with
// it, in the steps' own dispatch, with no load and test of the next step's kind after every step.
[[gnu::always_inline]] inline std::uint8_t* PutFixedSteps(const WriteStep* step, std::uintptr_t instance,
                                                          std::uint8_t* out)
{
    for (;;) {
        bool last = false;
        out = PutStepIn(*step++, instance, out, last);
        if (last)
            return out;
    }
}

// A FixedRun step and its run, `step` left at the last step walked. `Own`: an OwnFixedRun, whose
// writer has no filter.
template <bool Own = false>
[[gnu::always_inline]] inline void WriteFixedRun(const WriteStep*& step, std::uintptr_t instance, Serializer& w)
{
    const WriteStep& head = *step;
    if (!Own && head.RunNamesObjects && w.FiltersReferences())
        return;
    // Where the run does not fit, its steps are walked one by one, and fail where the buffer ends.
    if (!w.HasRoomFor(head.Size))
        return;
    // The run ends with its marked last step, in the steps' own dispatch: no count of its steps nor
    // its end is kept through the stores. The step walked is kept here rather than in the caller's
    // place, which cost a copy of it at every step.
    std::uint8_t* out = w.Cursor();
    const WriteStep* walked = step;
    for (;;) {
        bool last = false;
        out = PutStepIn(*++walked, instance, out, last);
        if (last)
            break;
    }
    step = walked;
    w.EndAt(out);
}

// A StoredEnds step's run, and the ends of its fields but the last at `fieldEnds`, moved past them.
// Where the run does not fit, the copy fails as the fields' own writes would.
[[gnu::always_inline]] inline void WriteStoredEnds(const WriteStep& step, std::uintptr_t at, Serializer& w,
                                                   std::int32_t*& fieldEnds)
{
    const std::int32_t start = w.Position();
    const auto* from = reinterpret_cast<const std::uint8_t*>(at);
    if (step.Kind == StepKind::StoredEndsWords4)
        w.WriteStorageWords<std::uint32_t>(from, step.Size);
    else if (step.Kind == StepKind::StoredEndsWords8)
        w.WriteStorageWords<std::uint64_t>(from, step.Size);
    else
        w.WriteStorageBytes(from, step.Size);
#if defined(__SSE2__)
    if (step.EndsWide) {
        std::int32_t packed;
        std::memcpy(&packed, step.RunEnds, sizeof(packed));
        const __m128i zero = _mm_setzero_si128();
        const __m128i ends = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(packed), zero), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(fieldEnds), _mm_add_epi32(ends, _mm_set1_epi32(start)));
        fieldEnds += step.RunSteps - 1;
        return;
    }
#endif
    for (std::uint32_t i = 0; i + 1 < step.RunSteps; ++i)
        *fieldEnds++ = start + step.RunEnds[i];
}

// An empty container's header, from its step where the plan holds it for this writer (known to,
// for an Own step).
template <Sys::ContainerKind Kind, bool Own = false>
[[gnu::always_inline]] inline void WriteEmpty(const WriteStep& step, Serializer& w)
{
    if (!(Own ? w.TryPutOwnEmpty(step.Empty) : w.TryPutEmpty(step.Empty)))
        w.WriteEmptyInline<Kind>(*step.Type, step.ContainerSet);
}

// A marked last step that is no empty container is written by its unmarked copy, which the walk
// keeps after its End (and an End after it): the walk goes on there. The write of each kind is then
// in line once in each walk, not once more for its marked form.
[[gnu::always_inline]] inline bool WriteMarkedCopy(const WriteStep*& walked) noexcept
{
    ++walked;
    return true;
}

// A marked last span: its empty header and the end, or its unmarked copy.
template <bool Own>
[[gnu::always_inline]] inline bool WriteMarkedSpanList(const WriteStep*& walked, const WriteStep& step,
                                                       std::uintptr_t at, Serializer& w)
{
    std::uintptr_t ends[2];
    std::memcpy(ends, reinterpret_cast<const void*>(at), sizeof(ends));
    if (ends[0] != ends[1])
        return WriteMarkedCopy(walked);
    WriteEmpty<Sys::ContainerKind::List, Own>(step, w);
    return false;
}

// A marked last container of a stored count: its empty header and the end, or its unmarked copy.
template <Sys::ContainerKind Kind, bool Own = false>
[[gnu::always_inline]] inline bool WriteMarkedStoredCount(const WriteStep*& walked, const WriteStep& step,
                                                          std::uintptr_t at, Serializer& w)
{
    if (Sys::CountLayout::StoredCount(reinterpret_cast<const void*>(at), step.CountWord) != 0)
        return WriteMarkedCopy(walked);
    WriteEmpty<Kind, Own>(step, w);
    return false;
}

// The container steps of a stored count or span: the count read in place, and an empty one's
// header from the step (an Own step's known to be the writer's, whose writer has no filter).
template <bool Own>
[[gnu::always_inline]] inline void WriteSpanList(const WriteStep& step, std::uintptr_t at, Serializer& w)
{
    const auto list = reinterpret_cast<const void*>(at);
    // An empty span's ends are one address: its header alone, without its count worked out.
    std::uintptr_t ends[2];
    std::memcpy(ends, list, sizeof(ends));
    if (ends[0] == ends[1]) {
        WriteEmpty<Sys::ContainerKind::List, Own>(step, w);
        return;
    }
    w.WriteSpanListInline<Own>(list, *step.Type, step.UseFullPrecision, step.ContainerSet,
                               Sys::CountLayout::SpanCount(list, step.CountShift, step.CountWord));
}

template <bool Own>
[[gnu::always_inline]] inline void WriteStoredCountDictionary(const WriteStep& step, std::uintptr_t at, Serializer& w)
{
    const auto dictionary = reinterpret_cast<const void*>(at);
    if (const std::int32_t count = Sys::CountLayout::StoredCount(dictionary, step.CountWord); count != 0)
        w.WriteCountedDictionaryInline(dictionary, *step.Type, step.UseFullPrecision, step.ContainerSet, count);
    else
        WriteEmpty<Sys::ContainerKind::Dictionary, Own>(step, w);
}

template <bool Own>
[[gnu::always_inline]] inline void WriteStoredCountArray(const WriteStep& step, std::uintptr_t at, Serializer& w)
{
    const auto array = reinterpret_cast<const void*>(at);
    if (const std::int32_t count = Sys::CountLayout::StoredCount(array, step.CountWord); count != 0)
        w.WriteCountedArrayInline<Own>(array, *step.Type, step.UseFullPrecision, step.ContainerSet, count);
    else
        WriteEmpty<Sys::ContainerKind::Array, Own>(step, w);
}

// The walk with field ends holds no marked step and no Own one: its dispatch needs none of their
// code.
[[gnu::always_inline]] inline void MarkedInWalkOnly() noexcept
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_unreachable();
#endif
}

// The names of marked kinds are values the enumeration holds without naming them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wswitch"

// In line in each walk over the steps: a call per field costs about as much as most fields' writes.
// False, nothing written, for the end of a walk, and after a marked last step. A run's head leaves
// `walked` at the run's last step where it wrote the run itself. `fieldEnds`: for the walk that
// notes field ends (EndsWalk), where a StoredEnds step stores the ends of its fields but the last,
// and moves on.
template <bool WithEnds = false>
[[gnu::always_inline]] inline bool WriteStepTo(const WriteStep*& walked, std::uintptr_t instance, Serializer& w,
                                               std::int32_t** fieldEnds = nullptr)
{
    const WriteStep& step = *walked;
    const std::uintptr_t at = instance + step.Offset;
    switch (step.Kind) {
    case StepKind::End: return false;
    // A walk's marked last step (only a Walk has one): a number, or an empty container's header,
    // and the end.
    case LastOf(StepKind::Int32):
    case LastOf(StepKind::UInt32):
    case LastOf(StepKind::Single):
        if constexpr (WithEnds)
            MarkedInWalkOnly();
        w.Write(Load<std::uint32_t>(at));
        return false;
    case LastOf(StepKind::SpanList):
        if constexpr (WithEnds)
            MarkedInWalkOnly();
        return WriteMarkedSpanList<false>(walked, step, at, w);
    case LastOf(StepKind::StoredCountDictionary):
        if constexpr (WithEnds)
            MarkedInWalkOnly();
        return WriteMarkedStoredCount<Sys::ContainerKind::Dictionary>(walked, step, at, w);
    case LastOf(StepKind::StoredCountArray):
        if constexpr (WithEnds)
            MarkedInWalkOnly();
        return WriteMarkedStoredCount<Sys::ContainerKind::Array>(walked, step, at, w);
    case LastOf(StepKind::OwnSpanList):
        if constexpr (WithEnds)
            MarkedInWalkOnly();
        return WriteMarkedSpanList<true>(walked, step, at, w);
    case LastOf(StepKind::OwnStoredCountDictionary):
        if constexpr (WithEnds)
            MarkedInWalkOnly();
        return WriteMarkedStoredCount<Sys::ContainerKind::Dictionary, true>(walked, step, at, w);
    case LastOf(StepKind::OwnStoredCountArray):
        if constexpr (WithEnds)
            MarkedInWalkOnly();
        return WriteMarkedStoredCount<Sys::ContainerKind::Array, true>(walked, step, at, w);
    case StepKind::OwnSpanList:
        if constexpr (WithEnds)
            MarkedInWalkOnly();
        WriteSpanList<true>(step, at, w);
        return true;
    case StepKind::OwnStoredCountDictionary:
        if constexpr (WithEnds)
            MarkedInWalkOnly();
        WriteStoredCountDictionary<true>(step, at, w);
        return true;
    case StepKind::OwnStoredCountArray:
        if constexpr (WithEnds)
            MarkedInWalkOnly();
        WriteStoredCountArray<true>(step, at, w);
        return true;
    case StepKind::OwnFixedRun:
        if constexpr (WithEnds)
            MarkedInWalkOnly();
        WriteFixedRun<true>(walked, instance, w);
        return true;
    case StepKind::OwnWorldObjectReference:
        if constexpr (WithEnds)
            MarkedInWalkOnly();
        w.Write(ReferenceId(static_cast<const WorldObject*>(step.PeekBorrowed(reinterpret_cast<const void*>(at)))));
        return true;
    case StepKind::OwnSharedWorldObject:
        if constexpr (WithEnds)
            MarkedInWalkOnly();
        w.Write(ReferenceId(StorageAt<std::shared_ptr<WorldObject>>(at).get()));
        return true;
    case StepKind::OwnStoredPointerObject:
        if constexpr (WithEnds)
            MarkedInWalkOnly();
        w.Write(ReferenceId(static_cast<const WorldObject*>(StoredTarget(step, at))));
        return true;
    case StepKind::StoredEnds:
    case StepKind::StoredEndsWords4:
    case StepKind::StoredEndsWords8:
        if constexpr (WithEnds) {
            WriteStoredEnds(step, at, w, *fieldEnds);
            return true;
        }
#if defined(__GNUC__) || defined(__clang__)
        __builtin_unreachable();
#endif
        return false;
    case StepKind::FixedRun: WriteFixedRun(walked, instance, w); return true;
    case StepKind::Generic:
        // The binary writer names no values: only an entry's own writer is told its field.
        w.Field = step.Field;
        step.Meta->WriteTo(*step.Meta, reinterpret_cast<const void*>(at), w);
        return true;
    // A run's steps, where the run was not stored at once, are walked as their unmarked kinds.
    case RunLastOf(StepKind::Bool):
    case StepKind::Bool: w.Write(Load<bool>(at)); return true;
    case RunLastOf(StepKind::Byte):
    case StepKind::Byte: w.Write(Load<std::uint8_t>(at)); return true;
    case RunLastOf(StepKind::Int16):
    case StepKind::Int16: w.Write(Load<std::int16_t>(at)); return true;
    case RunLastOf(StepKind::UInt16):
    case StepKind::UInt16: w.Write(Load<std::uint16_t>(at)); return true;
    case RunLastOf(StepKind::Int32):
    case StepKind::Int32: w.Write(Load<std::int32_t>(at)); return true;
    case RunLastOf(StepKind::UInt32):
    case StepKind::UInt32: w.Write(Load<std::uint32_t>(at)); return true;
    case RunLastOf(StepKind::Int64):
    case StepKind::Int64: w.Write(Load<std::int64_t>(at)); return true;
    case RunLastOf(StepKind::UInt64):
    case StepKind::UInt64: w.Write(Load<std::uint64_t>(at)); return true;
    case RunLastOf(StepKind::Double):
    case StepKind::Double: w.Write(Load<double>(at)); return true;
    case RunLastOf(StepKind::Single):
    case StepKind::Single: w.WriteAsSingle(Load<float>(at)); return true;
    case StepKind::Half: w.WriteAsHalf(Load<float>(at)); return true;
    case StepKind::String: w.WriteText(StorageAt<std::string>(at)); return true;
    case StepKind::Record:
        w.WriteSerializableInline(step.Type, step.TypeSlot, reinterpret_cast<const void*>(at), step.UseFullPrecision);
        return true;
    case StepKind::HeldRecord: {
        std::shared_ptr<Sys::Object> keep;
        WriteHeldRecord(step, step.Ops->peek(reinterpret_cast<const void*>(at), keep), w);
        return true;
    }
    case StepKind::SharedHeldRecord:
        WriteHeldRecord(step, step.PeekBorrowed(reinterpret_cast<const void*>(at)), w);
        return true;
    case StepKind::StoredHeldRecord:
        WriteHeldRecord(step, const_cast<Sys::Object*>(StoredTarget(step, at)), w);
        return true;
    case StepKind::List:
        w.WriteListInline(reinterpret_cast<const void*>(at), *step.Type, step.UseFullPrecision, step.ContainerSet,
                          true);
        return true;
    case StepKind::Words32List:
        w.WriteWords32ListInline(reinterpret_cast<const void*>(at), *step.Type, step.UseFullPrecision,
                                 step.ContainerSet);
        return true;
    case StepKind::SpanList: WriteSpanList<false>(step, at, w); return true;
    case StepKind::StoredCountDictionary: WriteStoredCountDictionary<false>(step, at, w); return true;
    case StepKind::StoredCountArray: WriteStoredCountArray<false>(step, at, w); return true;
    case StepKind::Dictionary:
        w.WriteDictionaryInline(reinterpret_cast<const void*>(at), *step.Type, step.UseFullPrecision,
                                step.ContainerSet, true);
        return true;
    case StepKind::Array:
        w.WriteArrayInline(reinterpret_cast<const void*>(at), *step.Type, step.UseFullPrecision, step.ContainerSet,
                           true);
        return true;
    case RunLastOf(StepKind::SharedWorldObject):
    case StepKind::SharedWorldObject: WriteReference(StorageAt<std::shared_ptr<WorldObject>>(at).get(), w); return true;
    case RunLastOf(StepKind::WorldObjectReference):
    case StepKind::WorldObjectReference: {
        // Only the id is written, and nothing lets go of the target meanwhile; a filter runs code
        // of its own and gets the target locked.
        if (!w.FiltersReferences()) {
            const auto* object =
                static_cast<const WorldObject*>(step.PeekBorrowed(reinterpret_cast<const void*>(at)));
            w.Write(ReferenceId(object));
            return true;
        }
        std::shared_ptr<Sys::Object> keep;
        WriteReference(Detail::WorldObjectIn(*step.Ops, reinterpret_cast<const void*>(at), keep), w);
        return true;
    }
    case RunLastOf(StepKind::ResourceReference):
    case StepKind::ResourceReference:
        Detail::WriteAsset(w, static_cast<const Resource*>(step.PeekBorrowed(reinterpret_cast<const void*>(at))));
        return true;
    case RunLastOf(StepKind::StoredPointerResource):
    case StepKind::StoredPointerResource:
        Detail::WriteAsset(w, static_cast<const Resource*>(StoredTarget(step, at)));
        return true;
    case RunLastOf(StepKind::StoredPointerObject):
    case StepKind::StoredPointerObject: {
        if (!w.FiltersReferences()) {
            const auto* object = static_cast<const WorldObject*>(StoredTarget(step, at));
            w.Write(ReferenceId(object));
            return true;
        }
        std::shared_ptr<Sys::Object> keep;
        WriteReference(Detail::WorldObjectIn(*step.Ops, reinterpret_cast<const void*>(at), keep), w);
        return true;
    }
    case StepKind::WeakResourceReference: {
        std::shared_ptr<Sys::Object> keep;
        Detail::WriteAsset(w, Detail::ResourceIn(*step.Ops, reinterpret_cast<const void*>(at), keep));
        return true;
    }
    case RunLastOf(StepKind::Stored):
    case StepKind::Stored:
        w.WriteStorageBytes(reinterpret_cast<const std::uint8_t*>(at), step.Size);
        return true;
    case RunLastOf(StepKind::StoredWords4):
    case StepKind::StoredWords4:
        w.WriteStorageWords<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(at), step.Size);
        return true;
    case RunLastOf(StepKind::StoredWords8):
    case StepKind::StoredWords8:
        w.WriteStorageWords<std::uint64_t>(reinterpret_cast<const std::uint8_t*>(at), step.Size);
        return true;
    default:
        // A plan holds only the kinds above: the dispatch needs no test of its range first, which
        // would be paid at every field.
#if defined(__GNUC__) || defined(__clang__)
        __builtin_unreachable();
#endif
        return false;
    }
}

#pragma GCC diagnostic pop

// What PutFixedSteps stores for an AssetThenCopy plan's two steps, from its numbers kept in locals
// by a caller's loop (the stores could change any memory as far as the compiler knows).
struct AssetThenCopyForm {
    std::uintptr_t AssetOffset;
    std::ptrdiff_t AssetDistance;
    std::uintptr_t CopyOffset;
    std::uint32_t CopySize;

    explicit AssetThenCopyForm(const WritePlan& plan) noexcept
        : AssetOffset(plan.AssetOffset), AssetDistance(plan.AssetDistance), CopyOffset(plan.CopyOffset),
          CopySize(plan.CopySize)
    {
    }

    // The asset is stored by `PutAssetOf` (PutAsset's form, which a writer's loop may have in line).
    template <std::uint8_t* (*PutAssetOf)(std::uint8_t*, const Resource*) = &Detail::PutAsset>
    [[gnu::always_inline]] std::uint8_t* Put(std::uintptr_t instance, std::uint8_t* out) const noexcept
    {
        // As PutFixedSteps stores its StoredPointerResource step.
        out = PutAssetOf(out, static_cast<const Resource*>(StoredTarget(instance + AssetOffset, AssetDistance)));
        CopyWords(out, reinterpret_cast<const std::uint8_t*>(instance + CopyOffset), CopySize);
        return out + CopySize;
    }
};

// The fixed plan's FixedSize bytes for the instance at `instance`, stored at `out`.
[[gnu::always_inline]] inline std::uint8_t* PutFixed(const WritePlan& plan, std::uintptr_t instance, std::uint8_t* out)
{
    if (plan.AssetThenCopy)
        return AssetThenCopyForm(plan).Put(instance, out);
    return PutFixedSteps(plan.Joined.data(), instance, out);
}

// A plan's Walk from `step`, its first, over the instance at `instance`: for a caller that keeps
// where the walk lies (a snapshot).
[[gnu::always_inline]] inline void WriteWalk(const WriteStep* step, std::uintptr_t instance, Serializer& w)
{
    while (WriteStepTo(step, instance, w))
        ++step;
}

// The plan's joined steps (the walk without field ends) over the instance at `instance`.
[[gnu::always_inline]] inline void WriteJoined(const WritePlan& plan, std::uintptr_t instance, Serializer& w)
{
    WriteWalk(plan.Walk.data(), instance, w);
}

// The plan's steps field by field, the writer's position after each field stored at `fieldEnds`
// (one per field).
[[gnu::always_inline]] inline void WriteWithEnds(const WritePlan& plan, std::uintptr_t instance, Serializer& w,
                                                 std::int32_t* fieldEnds)
{
    for (const WriteStep* step = plan.EndsWalk.data(); WriteStepTo<true>(step, instance, w, &fieldEnds); ++step)
        *fieldEnds++ = w.Position();
}

} // namespace Tidewell::Binary::Detail

namespace Tidewell::Binary {

[[gnu::always_inline]] inline void Serializer::WriteHeldSerializableInline(const Sys::TypeInfo* type,
                                                                           std::size_t index, Sys::Object* object,
                                                                           const bool& useFullPrecision)
{
    if (object) {
        // A type remembered in its slot: its plan as it was, only the depth and the room for the
        // header tested again.
        if (type) {
            const HeldSlot& held = _typeSlots.Slots->Held[index];
            if (type == held.Type && _depth + 2 <= MaxNestingDepth) {
                const std::size_t room = _bufferSize.Value - static_cast<std::size_t>(_position.Value);
                if (held.FixedTotal != 0 && room >= held.FixedTotal) {
                    PutHeldAssetThenCopy(held, object);
                    return;
                }
                // Where the whole record does not fit, the plan's write fails where the buffer ends.
                if (room >= held.HeaderSize) {
                    WriteHeldPlanned(index, *held.Plan, object);
                    return;
                }
            }
        }
        // The slot worked out again rather than kept from above, where the compiler would hold it
        // through the remembered record's write.
        if (const std::ptrdiff_t slot = InlineRecordSlot(type, SlotOf(type)); slot >= 0) {
            // Before the first write of the type there is no plan yet: the cast below makes it.
            const auto index = static_cast<std::size_t>(slot);
            const Detail::WritePlan* plan = _typeSlots.Slots->Fields[index].First.Fields->Plan();
            if (plan && plan->FromObject) {
                RememberHeld(type, index, plan);
                WriteHeldPlanned(index, *plan, object);
                return;
            }
        }
    }
    WriteSerializableInline(type, SlotOf(type), type ? type->FromObject(object) : nullptr, useFullPrecision);
}

[[gnu::always_inline]] inline void Serializer::RememberHeld(const Sys::TypeInfo* type, std::size_t index,
                                                            const Detail::WritePlan* plan) noexcept
{
    // A slot found is in the writer's own tables.
    const ElementTypeEntry& own = _typeSlots.Slots->Elements[index].Entry;
    HeldSlot& made = _typeSlots.Made->Held[index];
    made = {type, plan, std::size_t{own.DescriptorSize} + 1, 0, 0};
    // The header as PutFixedRecord stores it: the descriptor, then the presence byte. Bytes past it
    // are stored over by the fields: the descriptor is copied whole, in one move of its known size,
    // whatever its own size.
    if (plan->AssetThenCopy && !plan->FixedNamesObjects) {
        std::uint8_t header[sizeof(made.Header)] = {};
        std::memcpy(header, own.Descriptor.data(), own.Descriptor.size());
        header[own.DescriptorSize] = _typeSlots.Slots->Fields[index].First.Fields->Presence();
        std::memcpy(&made.Header, header, sizeof(header));
        made.FixedTotal = made.HeaderSize + plan->FixedSize;
    }
}

[[gnu::always_inline]] inline void Serializer::WriteHeldPlanned(std::size_t slot, const Detail::WritePlan& plan,
                                                                Sys::Object* object)
{
    const std::uintptr_t instance = reinterpret_cast<std::uintptr_t>(object) + plan.ObjectOffset;
    // A record of fixed size (an item's entry: its asset and a number or two) is stored with its
    // header after one check of the room, without the call for its walk.
    if (PutFixedRecord(slot, plan, instance))
        return;
    const auto value = reinterpret_cast<const void*>(instance);
    const FieldsInfo& fields = PutRecordHeader(slot);
    const RecordLevels levels{_depth};
    fields.WritePlanned(plan, value, *this);
}

[[gnu::always_inline]] inline void Serializer::PutHeldAssetThenCopy(const HeldSlot& held, Sys::Object* object) noexcept
{
    // The room holds the header's word: the record's fields (an asset's 16 bytes among them)
    // follow the header within it, over the word's bytes past the header.
    std::uint8_t* const out = _buffer.data() + _position.Value;
    std::memcpy(out, &held.Header, sizeof(held.Header));
    const Detail::WritePlan& plan = *held.Plan;
    EndAt(Detail::AssetThenCopyForm(plan).Put(reinterpret_cast<std::uintptr_t>(object) + plan.ObjectOffset,
                                              out + held.HeaderSize));
}

[[gnu::always_inline]] inline bool Serializer::PutFixedRecord(std::size_t slot, const Detail::WritePlan& plan,
                                                              std::uintptr_t instance)
{
    if (plan.FixedSize == 0 || (plan.FixedNamesObjects && FiltersReferences()))
        return false;
    const TypeSlots& slots = *_typeSlots.Slots;
    const ElementTypeEntry& own = slots.Elements[slot].Entry;
    // Read before the stores, as PutRecordHeader reads them.
    const std::uint8_t presence = slots.Fields[slot].First.Fields->Presence();
    std::uint8_t* out = RoomFor(std::size_t{own.DescriptorSize} + 1 + plan.FixedSize);
    if (!out)
        return false;
    out = PutDescriptor(out, own);
    *out++ = presence;
    EndAt(Detail::PutFixed(plan, instance, out));
    return true;
}

} // namespace Tidewell::Binary
