#include "Platform/Tidewell/Binary/WorldSerializer.h"

#include <openssl/evp.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <unordered_set>

#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"
#include "Platform/Tidewell/Binary/Detail/ShortBytes.h"
#include "Platform/Tidewell/Binary/Detail/WritePlan.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Binary/WorldObjectSnapshot.h"
#include "Platform/Tidewell/Binary/WorldSnapshots.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Platform/Tidewell/World/WorldCycles.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Platform/Tidewell/World/WorldRootObject.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/AddressMix.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/ExactCast.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeCodes.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Sys/Types/ValueMove.h"

namespace Tidewell::Binary {

namespace {

// Out of the readers' frames: the message's arguments went on the stack, and a frame that pushes
// any keeps a frame pointer, one register fewer for the read.
[[gnu::cold, gnu::noinline]] void LogReadFailure(const FieldsInfo& info, std::uint32_t id, const Sys::Exception& e)
{
    Core::Log::Error(Sys::Format("Object read failed (type='{0}' id={1}): {2}", info.Type().Name(), id, e.Message()));
}

using EPacketResult = WorldSerializer::EPacketResult;

// The containers an update reads in place of a field's (sets are read the field's own way).
bool IsReadAsAWhole(const Sys::ContainerInfo& c) noexcept
{
    const Sys::ContainerKind kind = c.Kind();
    return kind == Sys::ContainerKind::List || kind == Sys::ContainerKind::Dictionary ||
           kind == Sys::ContainerKind::Array;
}

// Whether the fields of the table make up the whole of a record (FieldsInfo::IsMadeOfItsFields). A
// member the type does not register would hold state a new record does not have, and be let go of
// last.
bool IsMadeOfItsFields(const Sys::TypeInfo& type, const FieldsInfo& info)
{
    if (!Sys::Detail::MetadataAccess::Values(type) || !type.CanCreate())
        return false;
    const Sys::Box probe = type.Create();
    return info.IsMadeOfItsFields(probe.Data());
}

// Values that, once their containers are emptied, are what a new value of their type is when the
// reader has read into it: lists, dictionaries and arrays, and records made of the fields of their
// table alone, each a trivially copyable number or such a container (a read stores all of them).
// Nothing else is kept: a kept value must hold no reference, or objects would live on through it.
bool KeepsValues(const Sys::TypeInfo& type, const FieldsInfo* info)
{
    if (const Sys::ContainerInfo* c = type.Container())
        return IsReadAsAWhole(*c);
    if (!info || type.IsClass())
        return false;
    for (const Sys::TypeInfo* base = type.BaseType(); base; base = base->BaseType()) {
        if (!base->IsBaseLibrary() || !base->Fields().empty())
            return false;
    }
    std::int32_t instanceFields = 0;
    for (const Sys::FieldInfo& field : type.Fields())
        instanceFields += field.IsStatic() ? 0 : 1;
    if (instanceFields != info->FieldsCount())
        return false;
    for (const FieldMetaInfo& field : info->Fields()) {
        if (&field.Field->DeclaringType() != &type)
            return false;
        if (field.TrivialSize != 0)
            continue;
        const Sys::ContainerInfo* c = field.Field->FieldType().Container();
        if (field.Move || field.Field->Storage() != Sys::FieldStorage::Value || !c || !IsReadAsAWhole(*c))
            return false;
    }
    return IsMadeOfItsFields(type, *info);
}

constexpr bool Has(ETrackChange filter, ETrackChange kind) noexcept
{
    return (static_cast<std::uint8_t>(filter) & static_cast<std::uint8_t>(kind)) != 0;
}

constexpr std::uint8_t Bit(ETrafficFlags flag) noexcept { return static_cast<std::uint8_t>(flag); }

const Sys::TypeInfo& IdListType() { return Sys::TypeOf<std::vector<std::uint32_t>>(); }

// The writers start at their configured capacity and never grow by themselves; these make room
// for what a packet or a snapshot turns out to need, up to what a 32-bit position can address.
constexpr std::int64_t MaxWriterSize = std::int64_t{1} << 30;

[[gnu::noinline]] void GrowTo(Serializer& writer, std::int64_t need)
{
    const auto size = static_cast<std::int64_t>(writer.Data().size());
    if (need > MaxWriterSize)
        throw Sys::InvalidOperationException(Sys::Format("Packet too large (size={0})", need));
    writer.EnsureCapacity(static_cast<std::int32_t>(std::min(std::max(need, 2 * size), MaxWriterSize)));
}

using Detail::PutLittleEndian;

// An id of a record whose room the packet writer made before its records: stored in place.
inline void PutId(Serializer& writer, std::uint32_t id) noexcept
{
    std::uint8_t* const at = writer.Data().data() + writer.Position();
    PutLittleEndian(at, id);
    writer.EndAt(at + sizeof(id));
}

// In line: the packet writer asks before every record and the buffer nearly always has the room.
inline void EnsureRoom(Serializer& writer, std::int64_t bytes)
{
    const std::int64_t need = writer.Position() + bytes;
    if (need > static_cast<std::int64_t>(writer.Data().size()))
        GrowTo(writer, need);
}

// Runs `write` from the writer's current position, again with a larger buffer whenever it runs
// out of room: for writes whose size is known only once done (a snapshot, an event). In line: the
// dirty check runs one for every object at every step.
template <class F>
[[gnu::always_inline]] inline decltype(auto) GrowOnOverflow(Serializer& writer, F&& write)
{
    const std::int32_t start = writer.Position();
    for (;;) {
        try {
            return write();
        } catch (const Sys::IndexOutOfRangeException&) {
            const auto size = static_cast<std::int64_t>(writer.Data().size());
            if (size >= MaxWriterSize)
                throw;
            writer.Rewind(start);
            writer.EnsureCapacity(static_cast<std::int32_t>(std::min(std::max<std::int64_t>(2 * size, 4096), MaxWriterSize)));
        }
    }
}

// Whether the object's full form, written through `writer`, is the snapshot's latest content. In
// line in the dirty check's walk, which asks it of every object at every step.
// `instance` is where the walk the snapshot keeps writes the object from; `object()` gives the
// object itself, asked for only without a walk (the walk then need not keep it).
template <class Object>
[[gnu::always_inline]] inline bool IsWrittenAsLatest(Serializer& writer, const WorldObjectSnapshot& snapshot,
                                                     std::uintptr_t instance, Object&& object)
{
    // From the start, which a retry after a failed write goes back to.
    writer.Reset();
    GrowOnOverflow(writer, [&]() __attribute__((always_inline)) {
        // The walk over the steps is here rather than behind a call per object into the table:
        // the snapshot taken before the first check made the plan, and keeps its walk. The table
        // writes the rare object without one, by its plan when it has one since, as here.
        if (const Detail::WriteStep* walk = snapshot.Walk()) {
            Detail::WriteWalk(walk, instance, writer);
        } else {
            const WorldObject& obj = object();
            snapshot.Info()->WriteFields(static_cast<const Sys::Object&>(obj), writer);
        }
    });
    const std::span<const std::uint8_t> written = writer.Written();
    const std::span<const std::uint8_t> previous = snapshot.ContentPrevious();
    return written.size() == previous.size() && Detail::SameContent(written.data(), previous.data(), written.size());
}

// IsWrittenAsLatest for a snapshot that keeps its walk: the walk without a test for none, paid by
// every object the dirty check writes.
[[gnu::always_inline]] inline bool IsWalkedAsLatest(Serializer& writer, const WorldObjectSnapshot& snapshot,
                                                    std::uintptr_t instance)
{
    writer.Reset();
    GrowOnOverflow(writer, [&]() __attribute__((always_inline)) { Detail::WriteWalk(snapshot.Walk(), instance, writer); });
    const std::span<const std::uint8_t> written = writer.Written();
    const std::span<const std::uint8_t> previous = snapshot.ContentPrevious();
    return written.size() == previous.size() && Detail::SameContent(written.data(), previous.data(), written.size());
}

// `object`, of exactly `type`, as a T (one of its bases), or null when it is none: the remembered
// cast of the type, with where the base lies from the root object remembered too, per thread (the
// types are the process's), two ways per slot of the type (Sys::Detail::TwoWays: the type's
// address is the allocator's pick). Every new object and event of a packet goes through here.
template <class T>
T* ExactAs(const Sys::TypeInfo& type, Sys::Object* object)
{
    struct Slot {
        const Sys::TypeInfo* Type = nullptr;
        std::uintptr_t Offset = 0;
        bool Found = false;
    };
    thread_local std::array<Sys::Detail::TwoWays<Slot>, 64> slots{};
    Sys::Detail::TwoWays<Slot>& ways = slots[static_cast<std::size_t>(Sys::MixAddress(&type) >> 58)];
    const auto at = reinterpret_cast<std::uintptr_t>(object);
    const Slot* slot = &ways.First;
    if (slot->Type != &type) [[unlikely]] {
        slot = &Sys::Detail::RememberedIn(
            ways, [&](const Slot& s) { return s.Type == &type; },
            [&] {
                void* cast = Detail::CastExact(type, type.FromObject(object), Sys::TypeOf<T>());
                return Slot{&type, cast ? reinterpret_cast<std::uintptr_t>(cast) - at : 0, cast != nullptr};
            });
    }
    return slot->Found ? reinterpret_cast<T*>(at + slot->Offset) : nullptr;
}

// The bytes of a number of one, two, four or eight bytes (DirectRead::InSmall) at `from`, copied
// into the first bytes of `word` by copies of a known size (a copy of any other size would be a
// call); false for others.
bool KeepSmall(const void* from, std::uint32_t size, std::uint64_t& word) noexcept
{
    switch (size) {
    case 1: std::memcpy(&word, from, 1); return true;
    case 2: std::memcpy(&word, from, 2); return true;
    case 4: std::memcpy(&word, from, 4); return true;
    case 8: std::memcpy(&word, from, 8); return true;
    default: return false;
    }
}

// A new object of a packet as TypeInfo::CreateBlankAs makes one, without the box CreateBlank hands
// it over in; null when the type makes no world object.
std::shared_ptr<WorldObject> NewBlankObject(const Sys::TypeInfo& type)
{
    std::shared_ptr<Sys::Object> made = type.CreateBlankObject();
    if (!made)
        return nullptr;
    auto* obj = ExactAs<WorldObject>(type, made.get());
    return obj ? std::shared_ptr<WorldObject>(std::move(made), obj) : nullptr;
}

// FieldsInfo::OwnerOf, without the call into the remembered casts for a field the type declares
// itself, as most are: every field of every update read and committed asks.
template <class V>
V* OwnerIn(const FieldsInfo& info, V* instance, const FieldMetaInfo& field)
{
    return &field.Field->DeclaringType() == &info.Type() ? instance : info.OwnerOf(instance, field);
}

// The event a record read from a packet holds, or null when it is none. The record's type is its
// instance's exact type, so where its entry knows the event's place it is that, and otherwise the
// remembered cast of that type stands in for a dynamic_cast.
WorldEvent* EventOf(const TypeSerializer::Record& record)
{
    if (!record.Instance || !record.Type)
        return nullptr;
    if (record.Entry && record.Entry->Event) [[likely]]
        return reinterpret_cast<WorldEvent*>(reinterpret_cast<std::uintptr_t>(record.Instance.get()) -
                                             record.Entry->EventBefore);
    return ExactAs<WorldEvent>(*record.Type, record.Instance.get());
}

std::string Base64(std::span<const std::uint8_t> bytes)
{
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(std::max(written, 0)));
    return text;
}

} // namespace

WorldSerializer::WorldSerializer(ISerializableWorld& world, std::shared_ptr<TypeRegistry> typeRegistry,
                                 ResourceFunc resourcesFunc, const Options* options)
    : _options(options ? *options : Options{}), _typeRegistry(std::move(typeRegistry)), _world(&world),
      _commands(_typeRegistry, resourcesFunc),
      _writer(_typeRegistry->FieldsFunc(), _typeRegistry->CrcFunc(), _options.CapacityTotal,
              _options.SupportDefaultReferenceValuesInContainers),
      _readerResources(resourcesFunc), _addedCache(AddDefaultCapacity)
{
    _writer.ShareContainerSlots(_typeRegistry->WriterContainerSlots());
    if (_options.EnableSnaphots)
        _snapshots = std::make_unique<WorldSnapshots>(world.Objects());
    StatsEnabled(_options.EnableStats);
    if (_options.StoreUpdateSteps)
        _updateSteps.emplace();
    if (_options.HoldStrongReferences)
        _objReferences.emplace();
    if (_options.OmitUnregisteredReferences) {
        _writer.SetReferenceFilter([this](const WorldObject& obj) { return Registers(_world->Objects(), obj); });
    }
    _carried = std::make_unique<WorldChanges>();
    _merged = std::make_unique<WorldChanges>();
    // Last, once nothing else can throw: the world keeps this callback until the destructor takes
    // it back, which a constructor that threw would never run.
    if (_objReferences) {
        world.HeldReferences([this](const WorldObject& obj) {
            const std::shared_ptr<WorldObject>* held = _objReferences->Find(obj.Id());
            return held != nullptr && held->get() == &obj;
        });
    }
}

WorldSerializer::~WorldSerializer()
{
    if (_objReferences)
        _world->HeldReferences({});
}

// ---- Lookups and properties ----

std::shared_ptr<WorldObject> WorldSerializer::GetWorldObjectById(std::uint32_t objId) const
{
    if (_objReferences) {
        if (const std::shared_ptr<WorldObject>* held = _objReferences->Find(objId))
            return *held;
    }
    if (const std::weak_ptr<WorldObject>* entry = _world->Objects().Find(objId))
        return entry->lock();
    return nullptr;
}

bool WorldSerializer::FindWorldObject(std::uint32_t objId, std::shared_ptr<WorldObject>& obj) const
{
    const std::weak_ptr<WorldObject>* entry = _world->Objects().Find(objId);
    obj = entry ? entry->lock() : nullptr;
    return entry != nullptr;
}

std::uint32_t WorldSerializer::SnapshotCrc() { return _snapshots ? _snapshots->Crc() : 0u; }

void WorldSerializer::StatsEnabled(bool value)
{
    if (value == StatsEnabled())
        return;
    if (value) {
        _statsSerialization = std::make_unique<OperationalStats>();
        _statsDeserialization = std::make_unique<OperationalStats>();
    } else {
        _statsSerialization.reset();
        _statsDeserialization.reset();
    }
}

bool WorldSerializer::SortById(const std::shared_ptr<WorldObject>& x, const std::shared_ptr<WorldObject>& y) noexcept
{
    return x->Id() < y->Id();
}

std::string_view WorldSerializer::ToString(EPacketResult result) noexcept
{
    switch (result) {
    case EPacketResult::Ok: return "Ok";
    case EPacketResult::Header: return "Header";
    case EPacketResult::AddHeader: return "AddHeader";
    case EPacketResult::AddCreate: return "AddCreate";
    case EPacketResult::AddDeserialize: return "AddDeserialize";
    case EPacketResult::DestroyDeserialize: return "DestroyDeserialize";
    case EPacketResult::UpdateHeader0: return "UpdateHeader0";
    case EPacketResult::UpdateHeader1: return "UpdateHeader1";
    case EPacketResult::UpdateHeader2: return "UpdateHeader2";
    case EPacketResult::UpdateHeader3: return "UpdateHeader3";
    case EPacketResult::UpdateHeader4: return "UpdateHeader4";
    case EPacketResult::UpdateHeader5: return "UpdateHeader5";
    case EPacketResult::UpdateDeserialize: return "UpdateDeserialize";
    case EPacketResult::EventsDeserialize: return "EventsDeserialize";
    case EPacketResult::FailRemaining: return "FailRemaining";
    case EPacketResult::CantApply: return "CantApply";
    case EPacketResult::TooOld: return "TooOld";
    case EPacketResult::ZeroUpdate: return "ZeroUpdate";
    }
    return "Unknown";
}

namespace {

// A class's place in a direct-mapped table of what was remembered for it.
template <class Slots>
[[gnu::always_inline]] inline auto& ClassSlot(Slots& slots, const std::type_info& cls) noexcept
{
    return slots[(reinterpret_cast<std::uintptr_t>(&cls) >> 4) % slots.size()];
}

// GetType answers the same for every instance of a class, and a registered table stays its
// type's: what the registry found is remembered by the class's id, one load where GetType is a
// virtual call and a check. A type without a table is asked again next time.
template <class Slots>
[[gnu::always_inline]] inline const FieldsInfo* RememberedFieldsOf(Slots& slots, const TypeRegistry& registry,
                                                                  const Sys::Object& obj)
{
    const std::type_info& cls = typeid(obj);
    auto& slot = ClassSlot(slots, cls);
    if (slot.Class == &cls)
        return slot.Info;
    const FieldsInfo* info = registry.GetFieldsByType(obj.GetType());
    if (info)
        slot = {&cls, info};
    return info;
}

// An event of a fixed size (most are a target and a number or two) with its table's id, stored
// after one check of the room, as a container's fixed records are: the size, or -1 with nothing
// written for any other event, or where the bytes do not fit.
[[gnu::always_inline]] inline std::int32_t PutFixedEventOf(const FieldsInfo& info, const Sys::Object& object,
                                                           Serializer& writer)
{
    // The table is the one of the event's own type, so the event is an instance of exactly it.
    const Detail::WritePlan* plan = info.Plan();
    if (!plan || !plan->FromObject || plan->FixedSize == 0 || (plan->FixedNamesObjects && writer.FiltersReferences()))
        return -1;
    std::uint8_t* const out = writer.RoomFor(sizeof(std::uint32_t) + plan->FixedSize);
    if (!out)
        return -1;
    PutLittleEndian(out, info.Crc());
    const std::uintptr_t instance = reinterpret_cast<std::uintptr_t>(&object) + plan->ObjectOffset;
    std::uint8_t* const end = Detail::PutFixed(*plan, instance, out + sizeof(std::uint32_t));
    writer.EndAt(end);
    return static_cast<std::int32_t>(end - out);
}

// An event's type id and fields through its table's walk: out of line, so that the events of a
// fixed size, most of them, are written without saving the registers the walk needs.
[[gnu::noinline]] void WriteEventFields(const FieldsInfo& info, const Sys::Object& object, Serializer& writer)
{
    writer.Write(info.Crc());
    const Detail::WritePlan* plan = info.Plan();
    if (plan && plan->FromObject)
        Detail::WriteJoined(*plan, reinterpret_cast<std::uintptr_t>(&object) + plan->ObjectOffset, writer);
    else
        info.WriteFields(object, writer);
}

} // namespace

// In line: every new object of a step asks, and a remembered class is a few instructions, which
// registers saved for the call would outweigh.
[[gnu::always_inline]] inline const FieldsInfo* WorldSerializer::FieldsOf(const WorldObject& obj) const
{
    return RememberedFieldsOf(_tableSlots, *_typeRegistry, obj);
}

[[gnu::always_inline]] inline std::int32_t WorldSerializer::PutFixedEvent(const WorldEvent& evt)
{
    // Only a class already remembered: the registry's look-up stays with WriteEvent.
    const std::type_info& cls = typeid(evt);
    const TableSlot& slot = ClassSlot(_eventTableSlots, cls);
    return slot.Class == &cls ? PutFixedEventOf(*slot.Info, evt, _writer) : -1;
}

// In line where an update asks for it, the look-up of a class not seen yet out of its way: a hit
// is a few instructions, which registers saved for the call would outweigh.
[[gnu::always_inline]] inline const FieldsInfo* WorldSerializer::TableOf(WorldObject& obj, void*& instance) const
{
    const std::type_info& cls = typeid(obj);
    ReadTableSlot& slot = _readTableSlots[static_cast<std::size_t>(Sys::MixAddress(&cls) >> (64 - ReadTableSlotBits))];
    if (slot.Class != &cls) [[unlikely]]
        return LearnTable(obj, instance, slot);
    instance = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(static_cast<Sys::Object*>(&obj)) +
                                       static_cast<std::uintptr_t>(slot.Instance));
    return slot.Info;
}

const FieldsInfo* WorldSerializer::LearnTable(WorldObject& obj, void*& instance, ReadTableSlot& slot) const
{
    // A type without a table, or whose cast finds no instance, is asked again next time (and
    // never shared). Another world's reader of the registry may have learnt the class.
    const std::type_info& cls = typeid(obj);
    const auto at = reinterpret_cast<std::uintptr_t>(static_cast<Sys::Object*>(&obj));
    SharedReadTables* const shared = _typeRegistry->ReaderTables();
    std::atomic<const SharedReadTables::ClassTable*>* place = nullptr;
    if (const SharedReadTables::ClassTable* known = shared->FindClass(cls, place)) {
        slot = ReadTableSlot{&cls, known->Info, known->Instance};
        instance = reinterpret_cast<void*>(at + static_cast<std::uintptr_t>(known->Instance));
        return known->Info;
    }
    const FieldsInfo* info = _typeRegistry->GetFieldsByType(obj.GetType());
    instance = info ? info->Type().FromObject(&obj) : nullptr;
    if (info && instance) {
        slot = ReadTableSlot{&cls, info, static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(instance) - at)};
        if (place)
            SharedReadTables::Publish(*place, SharedReadTables::ClassTable{&cls, info, slot.Instance});
    }
    return info;
}

void WorldSerializer::TakeBackDirectReads() noexcept
{
    // Each wrote other places than the direct reads: the order between the two does not matter.
    if (!_priorWrites.empty())
        Deserializer::PutBack(_priorWrites, 0);
    if (!_priorTexts.empty())
        Deserializer::PutBack(_priorTexts, 0);
    for (auto it = _directReads.rbegin(); it != _directReads.rend(); ++it)
        std::memcpy(it->Address, it->InSmall() ? static_cast<const void*>(&it->Small) : _directBytes.data() + it->Offset,
                    it->Size);
    KeepDirectReads();
}

void WorldSerializer::KeepDirectReads() noexcept
{
    _directReads.clear();
    _directBytes.clear();
    _priorWrites.clear();
    if (!_priorTexts.empty())
        _priorTexts.clear();
    if (!_directHolds.empty())
        _directHolds.clear();
}

void WorldSerializer::DropStagedValues() noexcept
{
    for (const StagedField& read : _stagedFields) {
        if (read.Value >= 0) {
            _stagedValues[static_cast<std::size_t>(read.Value)] = Sys::Box();
        } else if (read.Value == StagedField::InSpare) {
            SpareValue& spare = _spareValues[static_cast<std::size_t>(read.Spare)];
            if (spare.Lent) {
                spare.Value = Sys::Box();
                spare.Lent = false;
            }
        }
    }
    _lentSpares = 0;
}

namespace {

// The object `owner` points at, without a count of its own: for the scratch's lists, where
// something else in the scratch holds the object for as long as they do.
std::shared_ptr<WorldObject> Unowned(const std::shared_ptr<WorldObject>& owner) noexcept
{
    return std::shared_ptr<WorldObject>(std::shared_ptr<WorldObject>(), owner.get());
}

[[gnu::noinline]] void ReleaseAll(std::vector<std::shared_ptr<WorldObject>>& owners) noexcept
{
    owners.clear();
}

} // namespace

void WorldSerializer::ClearScratch() noexcept
{
    // Most calls find the lists only the apply fills empty (the writing side's, and a packet's
    // before its read): they pay no more than these three clears, not the frame of the rest.
    if (_applyScratch) {
        ClearApplyScratch();
        return;
    }
    _snapshotsCache.clear();
    _updatedCache.clear();
    // The owners' walk is out of line: its registers would otherwise be saved on every call.
    if (!_objectsUpdated.empty())
        ReleaseAll(_objectsUpdated);
}

void WorldSerializer::ClearApplyScratch() noexcept
{
    // Reads that no commit took over belong to a packet that is not applied. Most calls have none
    // (the writing side never has any): no call then.
    if (!_directReads.empty() || !_directBytes.empty() || !_priorWrites.empty() || !_priorTexts.empty())
        TakeBackDirectReads();
    _snapshotsCache.clear();
    _objectsUpdated.clear();
    _objectsAdded.clear();
    _destroyedCache.clear();
    _updatedCache.clear();
    // Entries past the count keep what they held: the objects must not stay alive through them.
    const auto items = _addedCache.Items();
    for (std::int32_t i = 0; i < _addedCache.Count(); ++i)
        items[static_cast<std::size_t>(i)].Obj.reset();
    _addedCache.Clear();
    if (_addedIds.Count() != 0)
        _addedIds.Clear();
    _addedIdsLeast = ~std::uint32_t{0};
    _addedSpans.clear();
    _addedEnds.clear();
    if (!_recordsHandedOver) {
        for (std::int32_t i = 0; i < _recordCount; ++i) {
            PacketRecord& record = _records[static_cast<std::size_t>(i)];
            record.Obj.reset();
            record.Event.reset();
        }
    }
    _recordCount = 0;
    _recordsHandedOver = false;
    _updatedRecords.clear();
    _staged.clear();
    // Values read into spares that no commit took over end where their boxes in _stagedValues
    // would have, in the order of the reads.
    if (_lentSpares != 0)
        DropStagedValues();
    _stagedFields.clear();
    _stagedValues.clear();
    _diffSpans.clear();
    if (!_stepOverlay.empty())
        _stepOverlay.clear();
    _applyScratch = false;
}

// ---- Authoritative side ----

void WorldSerializer::ThrowIfResyncNeeded() const
{
    if (_resyncNeeded)
        throw Sys::InvalidOperationException(
            "Resync needed: a packet could not be written and its changes cannot follow in the next one");
}

void WorldSerializer::SetBasis(const WorldChanges* basis, EBasis kind)
{
    _undo.clear();
    _mergedActive = false;
    _basis = basis;
    _basisKind = kind;
    _basisWritten = false;
}

void WorldSerializer::NeedResync()
{
    _resyncNeeded = true;
    _carried->Clear();
    SetBasis(nullptr, EBasis::None);
}

// In line: each step takes a snapshot of every object it changed or made.
[[gnu::always_inline]] inline void WorldSerializer::TakeSnapshot(WorldObjectSnapshot& snapshot, std::uint32_t step,
                                                                 const WorldObject& obj)
{
    GrowOnOverflow(_writer, [&] { snapshot.Serialize(step, obj, _writer); });
}

bool WorldSerializer::Resync(WorldChanges* changes)
{
    if (_snapshots)
        _snapshots->Reset();
    ClearScratch();
    _garbageCache.clear();
    if (_objReferences)
        _objReferences->Clear();
    // A whole world supersedes whatever earlier steps could not send.
    _resyncNeeded = false;
    _carried->Clear();
    SetBasis(changes, EBasis::Resync);

    for (const auto& [id, entry] : _world->Objects()) {
        if (std::shared_ptr<WorldObject> obj = entry.lock())
            _objectsUpdated.push_back(std::move(obj));
    }
    std::sort(_objectsUpdated.begin(), _objectsUpdated.end(), SortById);

    const std::uint32_t step = _world->Step();
    bool taken = false;
    try {
        for (const std::shared_ptr<WorldObject>& obj : _objectsUpdated) {
            const FieldsInfo* info = FieldsOf(*obj);
            if (info == nullptr) {
                Core::Log::Error("Type not found (type='" + obj->GetType().FullName() + "')");
                ClearScratch();
                NeedResync();
                return false;
            }
            if (_snapshots) {
                WorldObjectSnapshot& snapshot = _snapshots->Add(obj->Id(), info);
                snapshot.BindObject(obj);
                TakeSnapshot(snapshot, step, *obj);
                taken = true;
            }
            if (changes)
                changes->AddAdded(obj);
            if (_objReferences)
                _objReferences->Set(obj->Id(), obj);
        }
    } catch (...) {
        ClearScratch();
        NeedResync();
        throw;
    }
    if (taken)
        _snapshots->ResetCrc();
    ClearScratch();
    if (changes)
        changes->Step = step;
    return true;
}

const WorldChanges& WorldSerializer::EffectiveChanges(const WorldChanges& changes)
{
    _mergedActive = false;
    if (_carried->Count() == 0)
        return changes;
    // The carried steps first, then this one; an object is listed once (added wins over updated,
    // since its full form goes out anyway), and nothing twice should the caller have kept the set.
    _merged->Clear();
    std::unordered_set<const void*> seen;
    std::unordered_set<std::uint64_t> seenIds;
    for (const WorldChanges* from : {static_cast<const WorldChanges*>(_carried.get()), &changes}) {
        for (const Change& change : *from) {
            switch (change.Type) {
            case Change::EType::Added:
                if (seen.insert(change.Object.get()).second)
                    _merged->AddAdded(change.Object);
                break;
            case Change::EType::Updated:
                if (seen.insert(change.Object.get()).second)
                    _merged->AddUpdated(change.Object);
                break;
            case Change::EType::Event:
                if (seen.insert(change.Event.get()).second)
                    _merged->AddEvent(change.Event);
                break;
            case Change::EType::Destroyed:
                if (seenIds.insert(change.Id).second)
                    _merged->AddDestroyed(change.Id);
                break;
            case Change::EType::Finalized:
                if (seenIds.insert((std::uint64_t{1} << 32) | change.Id).second)
                    _merged->AddFinalized(change.Id);
                break;
            case Change::EType::None:
                break;
            }
        }
    }
    _merged->Step = changes.Step;
    _carried->Clear();
    _mergedActive = true;
    return *_merged;
}

void WorldSerializer::TakeBack(const WorldChanges& set)
{
    if (_snapshots) {
        for (auto it = _undo.rbegin(); it != _undo.rend(); ++it) {
            switch (it->Kind) {
            case SyncUndo::EKind::Added:
                _snapshots->Remove(it->Id);
                break;
            case SyncUndo::EKind::Taken:
                if (WorldObjectSnapshot* snapshot = _snapshots->GetSnapshot(it->Id))
                    snapshot->Revert();
                break;
            case SyncUndo::EKind::Marked:
                if (WorldObjectSnapshot* snapshot = _snapshots->GetSnapshot(it->Id))
                    snapshot->IsRemoved(false);
                break;
            }
        }
        _snapshots->ResetCrc();
    }
    _undo.clear();
    _garbageCache.clear();
    // The set is the caller's or _merged; either way it is copied before anything clears it.
    _carried->Clear();
    for (const Change& change : set) {
        switch (change.Type) {
        case Change::EType::Added: _carried->AddAdded(change.Object); break;
        case Change::EType::Updated: _carried->AddUpdated(change.Object); break;
        case Change::EType::Event: _carried->AddEvent(change.Event); break;
        case Change::EType::Destroyed: _carried->AddDestroyed(change.Id); break;
        case Change::EType::Finalized: _carried->AddFinalized(change.Id); break;
        case Change::EType::None: break;
        }
    }
    SetBasis(nullptr, EBasis::None);
    if (_carried->Count() > 65535) {
        // More than one packet can list: only a whole world brings the replicas back.
        Core::Log::Error(Sys::Format("Changes kept for the next packet overflow (count={0})", _carried->Count()));
        NeedResync();
        return;
    }
    Core::Log::Error(Sys::Format("Step {0} not written: its {1} changes go with the next packet", set.Step,
                                set.Count()));
}

void WorldSerializer::OnWriteFailed(const WorldChanges& set)
{
    const bool ofBasis = _basis != nullptr && (&set == _basis || (_mergedActive && &set == _merged.get()));
    if (!ofBasis)
        return; // a set the snapshots never saw: nothing was advanced for it
    if (_basisKind == EBasis::Sync && !_basisWritten) {
        TakeBack(set);
        return;
    }
    Core::Log::Error(Sys::Format("Packet of step {0} not written: a resync is needed", set.Step));
    NeedResync();
}

bool WorldSerializer::Sync(WorldChanges& changes)
{
    ThrowIfResyncNeeded();
    if (_snapshots)
        _snapshots->RemoveAll(_garbageCache);
    _garbageCache.clear();
    changes.Step = _world->Step();
    ClearScratch();
    SetBasis(&changes, EBasis::Sync);
    const WorldChanges& set = EffectiveChanges(changes);
    bool synced = false;
    try {
        synced = SyncSet(set);
    } catch (...) {
        ClearScratch();
        TakeBack(set);
        throw;
    }
    ClearScratch();
    if (!synced)
        TakeBack(set);
    return synced;
}

bool WorldSerializer::SyncSet(const WorldChanges& set)
{
    const std::uint32_t step = set.Step;
    bool taken = false;
    for (const std::shared_ptr<WorldObject>& obj : set.Added()) {
        const FieldsInfo* info = FieldsOf(*obj);
        if (info == nullptr) {
            Core::Log::Error("Type not found " + obj->GetType().FullName());
            return false;
        }
        if (_snapshots) {
            WorldObjectSnapshot& snapshot = _snapshots->Add(obj->Id(), info);
            snapshot.BindObject(obj);
            _snapshotsCache.push_back(&snapshot);
            _undo.push_back({SyncUndo::EKind::Added, obj->Id()});
        }
        if (_objReferences)
            _objReferences->Set(obj->Id(), obj);
    }
    if (_snapshots) {
        // An updated object without a snapshot keeps its place in the list as a null entry, so that
        // the list and the set's views stay side by side; the set holds the objects meanwhile.
        for (const std::shared_ptr<WorldObject>& obj : set.Updated()) {
            WorldObjectSnapshot* snapshot = _snapshots->GetSnapshot(obj->Id());
            if (snapshot == nullptr)
                Core::Log::Error(Sys::Format("No snapshot {0}", obj->Id()));
            _snapshotsCache.push_back(snapshot);
        }
        std::size_t i = 0;
        for (const std::shared_ptr<WorldObject>& obj : set.Added()) {
            TakeSnapshot(*_snapshotsCache[i++], step, *obj);
            taken = true;
        }
        for (const std::shared_ptr<WorldObject>& obj : set.Updated()) {
            if (WorldObjectSnapshot* snapshot = _snapshotsCache[i++]) {
                TakeSnapshot(*snapshot, step, *obj);
                _undo.push_back({SyncUndo::EKind::Taken, snapshot->Id()});
                taken = true;
            }
        }
    }

    const auto& destroyed = set.Destroyed();
    for (const std::uint32_t id : destroyed) {
        _garbageCache.push_back(id);
        if (_snapshots) {
            WorldObjectSnapshot* snapshot = _snapshots->GetSnapshot(id);
            if (snapshot != nullptr && !snapshot->IsRemoved()) {
                snapshot->IsRemoved(true);
                _undo.push_back({SyncUndo::EKind::Marked, id});
            }
        }
    }
    if (_objReferences) {
        for (const std::uint32_t id : set.Finalized())
            _objReferences->Remove(id);
    }
    if (_snapshots && (taken || destroyed.Count() > 0))
        _snapshots->ResetCrc();
    if (_snapshots && _options.EnableIsDirtyCheck)
        CheckIsDirty(step);
    return true;
}

namespace {

// Whether the object the snapshot is bound to is, for certain, the registry's entry of the
// snapshot's id, known without a look-up: the object lives, and was neither destroyed nor let go
// of by a reset of its world. It was the entry of that id when bound (an object made or found in
// the registry, under the id the world gave it once); the registry lets go of an entry only when
// its object is destroyed (the flag set first), has ended (its reference expired), is finalized
// by a reset or never finished its construction (never bound), and never takes an id over while
// its entry is held; neither flag is ever cleared. A world synchronised without handing this
// serializer its changes leaves a destroyed object's snapshot unmarked and bound: the flag sends
// that one to the registry, as it does one destroyed since the world's synchronisation, which the
// world still holds until its next.
bool IsStillRegistered(const WorldObjectSnapshot& snapshot) noexcept
{
    return snapshot.HoldsLiveObject() &&
           !HasAnyFlag(snapshot.BoundAddress()->SFlags(), ESystemFlags::Destroyed | ESystemFlags::Finalized);
}

} // namespace

void WorldSerializer::CheckIsDirty(std::uint32_t step)
{
    bool retaken = false;
    const ObjectMap& objects = _world->Objects();
    Serializer& writer = _writer;
    // Only a retake runs code that could reach the store (the log's sinks): the list is read again
    // after one, and once per walk otherwise.
    std::span<WorldObjectSnapshot* const> entries = _snapshots->Entries();
    // The position is advanced as the entry is read: each way on to the next entry is then the
    // one test of the end, where an advance after the entry was a jump back to it.
    for (auto at = entries.begin(), end = entries.end(); at != end;) {
        WorldObjectSnapshot& snapshot = **at++;
        if (snapshot.StepUpdated() == step)
            continue;
        // A snapshot with a walk has a table and is not marked removed: one test for nearly every
        // one. An entry's first check keeps its table's walk.
        bool checked = false;
        if (snapshot.Walk() == nullptr) {
            if (snapshot.IsRemoved() || snapshot.Info() == nullptr)
                continue;
            // A table without a walk is written by its table, out of the walk's way.
            if (!snapshot.KeepWalk(&writer)) {
                if (!CheckUnwalked(snapshot, step))
                    continue;
                checked = true;
            }
        }
        if (!checked) {
            // Writing only reads the object, and nothing lets go of the world's objects meanwhile,
            // so the object the snapshot was taken from needs no owner for the comparison.
            // The entry and the object are found again where they differ, rather than kept across
            // the walk, which needs every register.
            // One walk for both ways of knowing the object the world's: inlined twice, it would
            // leave the walk's own steps out of line.
            bool bound = IsStillRegistered(snapshot);
            if (!bound) {
                const std::weak_ptr<WorldObject>* entry = objects.Find(snapshot.Id());
                if (entry == nullptr)
                    continue;
                bound = snapshot.IsBoundTo(*entry);
            }
            if (bound && IsWalkedAsLatest(writer, snapshot, snapshot.BoundInstance()))
                continue;
            checked = RecheckDirty(snapshot, step);
        }
        if (checked) {
            retaken = true;
            const auto done = at - entries.begin();
            entries = _snapshots->Entries();
            at = entries.begin() + done;
            end = entries.end();
        }
    }
    // The checksum may already have been asked for since the reset of this Sync.
    if (retaken)
        _snapshots->ResetCrc();
}

bool WorldSerializer::CheckUnwalked(WorldObjectSnapshot& snapshot, std::uint32_t step)
{
    const std::weak_ptr<WorldObject>* entry = _world->Objects().Find(snapshot.Id());
    if (entry == nullptr)
        return false;
    if (const WorldObject* obj = snapshot.BoundObject(*entry);
        obj != nullptr && IsWrittenAsLatest(_writer, snapshot, 0, [&]() -> const WorldObject& { return *obj; }))
        return false;
    return RecheckDirty(snapshot, step);
}

bool WorldSerializer::RecheckDirty(WorldObjectSnapshot& snapshot, std::uint32_t step)
{
    // The walk found the entry, or knew the object the world's without looking (a live object
    // neither destroyed nor finalized); should a misused world have lost it all the same, there
    // is nothing to retake.
    const std::weak_ptr<WorldObject>* found = _world->Objects().Find(snapshot.Id());
    if (found == nullptr)
        return false;
    const std::weak_ptr<WorldObject>& entry = *found;
    // The log's sinks run outside code: the retake holds the object.
    const std::shared_ptr<WorldObject> held = entry.lock();
    const WorldObject* obj = snapshot.BoundObject(entry);
    if (obj == nullptr) {
        if (!held)
            return false;
        // Its type was checked against the table when the snapshot's first content was taken.
        obj = held.get();
        SYS_ASSERT(Detail::IsExactInstance(*obj, snapshot.Info()->Type()),
                   "an object is written with the table of its exact type");
        const Sys::Object& root = *obj;
        const std::uintptr_t instance = reinterpret_cast<std::uintptr_t>(&root) + snapshot.InstanceOffset();
        if (IsWrittenAsLatest(_writer, snapshot, instance, [&]() -> const WorldObject& { return *obj; }))
            return false;
    }
    Core::Log::Error("Object updated but not dirty (type='" + obj->GetType().Name() + "')");
    TakeSnapshot(snapshot, step, *obj);
    _undo.push_back({SyncUndo::EKind::Taken, snapshot.Id()});
    return true;
}

std::int32_t WorldSerializer::SaveChanges(std::vector<std::uint8_t>& payload, const WorldChanges& changes,
                                          ETrackChange filter, std::uint32_t channel)
{
    ThrowIfResyncNeeded();
    // The channel shares the flags byte with the kinds' bits: a larger value would forge them.
    if (channel != AllChannels && channel > Bit(ETrafficFlags::ChannelMask))
        throw Sys::ArgumentOutOfRangeException("channel", "The channel is 0 to 3, or all bits set for all channels.");
    const WorldChanges& set = _mergedActive && &changes == _basis ? *_merged : changes;
    std::int32_t length = 0;
    try {
        length = WritePacket(payload, set, filter, channel);
    } catch (...) {
        _snapshotsCache.clear();
        _updatedCache.clear();
        OnWriteFailed(set);
        throw;
    }
    if (&changes == _basis)
        _basisWritten = true;
    return length;
}

std::int32_t WorldSerializer::WritePacket(std::vector<std::uint8_t>& payload, const WorldChanges& changes,
                                          ETrackChange filter, std::uint32_t channel)
{
    if (changes.Count() > 65535)
        throw Sys::InvalidOperationException(Sys::Format("Changes count overflow (count={0})", changes.Count()));

    _writer.Reset();
    ChangeCompressor::Packer kinds = _compressor.Begin(changes.Count());
    _updatedCache.clear();
    _snapshotsCache.clear();
    std::uint8_t flags = channel == AllChannels ? 0 : static_cast<std::uint8_t>(channel);
    // Every record is at most an id and a type id.
    EnsureRoom(_writer, 8 * static_cast<std::int64_t>(changes.Count()));

    // Nothing here changes the set: its records are walked by address.
    changes.ForEachRecord([&](const Change& change) {
        switch (change.Type) {
        case Change::EType::Added: {
            if (!Has(filter, ETrackChange::Added) || !_snapshots)
                break;
            WorldObjectSnapshot* snapshot = _snapshots->GetSnapshot(change.Object->Id());
            if (snapshot == nullptr)
                break;
            kinds.Add(EChange::Added);
            PutId(_writer, change.Object->Id());
            PutId(_writer, snapshot->Info()->Crc());
            _snapshotsCache.push_back(snapshot);
            flags |= Bit(ETrafficFlags::Added);
            break;
        }
        case Change::EType::Updated:
            if (!Has(filter, ETrackChange::Updated))
                break;
            kinds.Add(EChange::Updated);
            PutId(_writer, change.Object->Id());
            _updatedCache.push_back(change.Object->Id());
            flags |= Bit(ETrafficFlags::Updated);
            break;
        case Change::EType::Destroyed:
            if (!Has(filter, ETrackChange::Destroyed))
                break;
            kinds.Add(EChange::Destroyed);
            PutId(_writer, change.Id);
            flags |= Bit(ETrafficFlags::Destroyed);
            break;
        case Change::EType::Event: {
            if (!Has(filter, ETrackChange::Events))
                break;
            kinds.Add(EChange::Event);
            std::int32_t size = PutFixedEvent(*change.Event);
            if (size < 0)
                size = GrowOnOverflow(_writer, [&] { return WriteEvent(*change.Event); });
            EnsureRoom(_writer, 8 * static_cast<std::int64_t>(changes.Count()));
            if (_statsSerialization)
                _statsSerialization->OnEvent(change.Event->GetType(), size);
            flags |= Bit(ETrafficFlags::Events);
            break;
        }
        case Change::EType::Finalized:
        case Change::EType::None:
            break;
        }
    });

    if ((flags & Bit(ETrafficFlags::Added)) != 0) {
        for (const WorldObjectSnapshot* snapshot : _snapshotsCache) {
            const std::span<const std::uint8_t> content = snapshot->ContentPrevious();
            EnsureRoom(_writer, static_cast<std::int64_t>(content.size()));
            const std::int32_t start = _writer.Position();
            // Nearly every new object is in its first packet: its whole content, as Write gives it,
            // copied here into the room made above rather than behind the diff's call.
            if (snapshot->WritesWhole()) {
                std::uint8_t* const to = _writer.Cursor();
                Detail::CopyContent(to, content.data(), content.size());
                _writer.EndAt(to + content.size());
            } else {
                std::uint32_t mask = 0;
                snapshot->Write(_writer, AllChannels, mask);
            }
            const std::int32_t size = _writer.Position() - start;
            if (size > ObjectMaxAddSize)
                throw WorldSerializerBufferOverflowException(snapshot->Info(), snapshot->Id(), size, ObjectMaxAddSize,
                                                             "Added");
            if (_statsSerialization)
                _statsSerialization->OnAdd(snapshot->Info()->Type(), size);
        }
    }

    for (const std::uint32_t id : _updatedCache) {
        WorldObjectSnapshot* snapshot = _snapshots ? _snapshots->GetSnapshot(id) : nullptr;
        // A diff is at most a count byte, an index byte per field and the whole content.
        EnsureRoom(_writer, 3 + (snapshot ? static_cast<std::int64_t>(snapshot->ContentPrevious().size()) +
                                                snapshot->Info()->FieldsCount()
                                          : 0));
        const std::int32_t headerPosition = _writer.Position();
        // The header's room was made above.
        _writer.EndAt(_writer.Data().data() + headerPosition + 2);
        std::int32_t written = 0;
        std::uint32_t mask = 0;
        if (snapshot)
            written = snapshot->Write(_writer, channel, mask);
        else
            Core::Log::Error(Sys::Format("No snapshot found (id={0})", id));
        const std::int32_t length = _writer.Position() - headerPosition - 2;
        if (length > ObjectMaxUpdateSize)
            throw WorldSerializerBufferOverflowException(snapshot ? snapshot->Info() : nullptr, id, length,
                                                         ObjectMaxUpdateSize, "Updated");
        if (snapshot && _statsSerialization)
            _statsSerialization->OnUpdate(snapshot->Info()->Type(), length);
        const auto header = static_cast<std::uint16_t>(written == -1 ? length : (length | IsDiffFlag));
        if (_options.DebugChangedFields && written > 0)
            OperationalStats::OutputChangedFields(*snapshot->Info(), written, mask);
        // In the room made above.
        PutLittleEndian(_writer.Data().data() + headerPosition, header);
    }

    if (Has(filter, ETrackChange::Finalized) && changes.Finalized().Count() > 0) {
        _finalizedCache.clear();
        for (const std::uint32_t id : changes.Finalized())
            _finalizedCache.push_back(id);
        GrowOnOverflow(_writer, [&] { _writer.WriteList(&_finalizedCache, IdListType(), false); });
        flags |= Bit(ETrafficFlags::Finalized);
    }

    _compressor.End(kinds);
    // The header is stored straight into the payload, in front of the body: the step, the count of
    // changes listed, the flags and the changes' packed kinds.
    const std::span<const std::uint8_t> packed = _compressor.Data();
    const auto headerLength = static_cast<std::int32_t>(7 + packed.size());
    const std::int32_t bodyLength = _writer.Length();
    const std::int32_t total = headerLength + bodyLength;
    // A payload shorter than the packet (a caller that keeps its buffer cuts it to each packet's
    // length) takes the body's bytes past its end appended, not first made as zeros and then
    // copied over; its bytes past the packet, where it is longer, stay as they were.
    const auto body = static_cast<std::size_t>(bodyLength);
    const std::uint8_t* const bodyBytes = _writer.Data().data();
    if (payload.size() < static_cast<std::size_t>(total)) {
        if (payload.size() < static_cast<std::size_t>(headerLength))
            payload.resize(static_cast<std::size_t>(headerLength));
        const std::size_t inPlace = payload.size() - static_cast<std::size_t>(headerLength);
        if (inPlace > 0)
            std::memcpy(payload.data() + headerLength, bodyBytes, inPlace);
        payload.insert(payload.end(), bodyBytes + inPlace, bodyBytes + body);
    } else if (body > 0) {
        std::memcpy(payload.data() + headerLength, bodyBytes, body);
    }
    PutLittleEndian(payload.data(), changes.Step);
    PutLittleEndian(payload.data() + 4, static_cast<std::uint16_t>(_compressor.Count()));
    payload[6] = flags;
    Detail::CopyShort(payload.data() + 7, packed.data(), packed.size());
    _snapshotsCache.clear();
    _updatedCache.clear();
    return total;
}

std::int32_t WorldSerializer::WriteEvent(const WorldEvent& evt)
{
    const FieldsInfo* const info = RememberedFieldsOf(_eventTableSlots, *_typeRegistry, evt);
    // A type without a table goes to the record serializer, which registers one or refuses it.
    if (info == nullptr)
        return _commands.Serialize(evt, _writer);
    if (const std::int32_t size = PutFixedEventOf(*info, evt, _writer); size >= 0)
        return size;
    const std::int32_t start = _writer.Position();
    WriteEventFields(*info, evt, _writer);
    TypeSerializer::CheckWithinMemory(_writer, info->Type());
    return _writer.Position() - start;
}

SerializableByteSpan WorldSerializer::SaveChanges(const WorldChanges& changes, ETrackChange filter,
                                                  std::uint32_t channel)
{
    std::vector<std::uint8_t> payload;
    const std::int32_t length = SaveChanges(payload, changes, filter, channel);
    payload.resize(static_cast<std::size_t>(length));
    return SerializableByteSpan(std::make_shared<const std::vector<std::uint8_t>>(std::move(payload)));
}

// ---- Replica side ----

bool WorldSerializer::ApplyChanges(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t size,
                                   WorldChanges* changes, UnappliedUpdates* unapplied, EApplyFlag flags,
                                   const OnLoadFunc& onLoadFunc)
{
    return Run(array, offset, size, changes, unapplied, flags, onLoadFunc, nullptr);
}

bool WorldSerializer::ApplyChanges(const SerializableByteSpan& payload, WorldChanges* changes,
                                   UnappliedUpdates* unapplied, EApplyFlag flags, const OnLoadFunc& onLoadFunc)
{
    const SerializableByteSpan::Buffer& memory = payload.Memory();
    const std::span<const std::uint8_t> array = memory ? std::span<const std::uint8_t>(*memory)
                                                       : std::span<const std::uint8_t>();
    return Run(array, payload.Offset(), payload.Length(), changes, unapplied, flags, onLoadFunc, memory);
}

bool WorldSerializer::ApplyChanges(std::span<const std::uint8_t> array, WorldChanges* changes,
                                   UnappliedUpdates* unapplied, EApplyFlag flags, const OnLoadFunc& onLoadFunc)
{
    return Run(array, 0, static_cast<std::int32_t>(array.size()), changes, unapplied, flags, onLoadFunc, nullptr);
}

void WorldSerializer::MakeReader()
{
    _reader.emplace(_typeRegistry->FieldsFunc(), _typeRegistry->TypesFunc(), _readerResources,
                    [this](std::uint32_t id) { return ResolveForRead(id); },
                    _options.SupportDefaultReferenceValuesInContainers);
    _reader->ShareReadTables(_typeRegistry->ReaderTables());
    // Every reference a packet names is resolved here: directly, not through the function.
    _reader->SetWorldObjectResolver(
        [](const void* self, std::uint32_t id, std::shared_ptr<WorldObject>& object) {
            static_cast<const WorldSerializer*>(self)->ResolveInto(id, object);
        },
        this,
        [](const void* self, std::uint32_t id, std::shared_ptr<Sys::Object>& object) {
            static_cast<const WorldSerializer*>(self)->ResolveInto(id, object);
        });
}

bool WorldSerializer::Run(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t size,
                          WorldChanges* changes, UnappliedUpdates* unapplied, EApplyFlag flags,
                          const OnLoadFunc& onLoadFunc, const std::shared_ptr<const void>& owner)
{
    if (offset < 0 || size < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(size) > array.size())
        throw Sys::ArgumentOutOfRangeException("size");
    // Apply reads through the reader as it is, made here.
    Reader();
    std::uint32_t step = 0;
    EPacketResult result;
    try {
        result = Apply(array, offset, size, changes, unapplied, flags, onLoadFunc, owner, step);
    } catch (...) {
        DropUnapplied();
        throw;
    }
    if (result == EPacketResult::Ok)
        ClearScratch();
    else
        DropUnapplied();
    _lastResult = result;
    if (result != EPacketResult::Ok)
        LogPacketFailed(result, step,
                        array.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size)));
    return result == EPacketResult::Ok;
}

void WorldSerializer::DropUnapplied()
{
    // The new objects of a packet that was not applied joined no world, so no registry would ever
    // look at them again: circles the packet made among them are broken here.
    std::vector<std::weak_ptr<WorldObject>> made;
    made.reserve(static_cast<std::size_t>(_addedCache.Count()));
    for (std::int32_t i = 0; i < _addedCache.Count(); ++i)
        made.push_back(_addedCache[i].Obj);
    ClearScratch();
    FreeUnreachableCycles(made);
}

void WorldSerializer::LogPacketFailed(EPacketResult result, std::uint32_t step,
                                      std::span<const std::uint8_t> packet) const
{
    const std::size_t shown = std::min(packet.size(), static_cast<std::size_t>(MaxLoggedPacketBytes));
    Core::Log::Error(Sys::Format("Packet failed (result={0} step={1} content='{2}' size={3})", ToString(result), step,
                                Base64(packet.first(shown)), packet.size()));
}

void WorldSerializer::StartOver()
{
    // A packet that brings a root replaces the whole world: what was held for the old one goes.
    if (_objReferences)
        _objReferences->Clear();
    if (_updateSteps)
        _updateSteps->Clear();
    if (_snapshots)
        _snapshots->Reset();
}

std::shared_ptr<WorldObject> WorldSerializer::ResolveForRead(std::uint32_t id) const
{
    std::shared_ptr<WorldObject> object;
    ResolveInto(id, object);
    return object;
}

template <class Held>
void WorldSerializer::ResolveInto(std::uint32_t id, std::shared_ptr<Held>& object) const
{
    // As GetWorldObjectById. Every reference a packet names comes here: the answer is found in a
    // frame that calls nothing and so saves no registers (the world's table is reached by a jump).
    // `object` owns nothing on entry, so its copy is made in place, without the release of a
    // previous owner that an assignment makes room for.
    if (id >= _stagingLeast) {
        if (const std::int32_t* added = _addedIds.Find(id)) {
            std::construct_at(&object, _addedCache[*added].Obj);
            return;
        }
        // The world is replaced by the packet: none of its objects is named any more.
        if (_stagingRoot)
            return;
    }
    if (_objReferences) {
        if (const std::shared_ptr<WorldObject>* held = _objReferences->Find(id)) {
            std::construct_at(&object, *held);
            return;
        }
    }
    ResolveInWorld(id, object);
}

template <class Held>
void WorldSerializer::ResolveInWorld(std::uint32_t id, std::shared_ptr<Held>& object) const
{
    if (const std::weak_ptr<WorldObject>* entry = _world->Objects().Find(id))
        object = entry->lock();
}

const std::uint32_t* WorldSerializer::RecordedStep(std::uint32_t id, bool rootSeen) const
{
    if (const auto it = _stepOverlay.find(id); it != _stepOverlay.end())
        return it->second ? &*it->second : nullptr;
    return rootSeen ? nullptr : _updateSteps->Find(id);
}

EPacketResult WorldSerializer::CheckAdded(std::uint32_t id, bool rootSeen, const ObjectMap& objects)
{
    // 0 is the wire form of "no object" and NullId is never handed out: neither names an object.
    // The id takes the packet's next new object's entry in the same search that finds it new to
    // the packet; a packet refused from here on clears its scratch, the id with it.
    if (id == 0 || id == NullId || !_addedIds.TryAdd(id, _addedCache.Count()))
        return EPacketResult::AddHeader;
    _addedIdsLeast = std::min(_addedIdsLeast, id);
    // After a root, every id is looked for among the new objects, 0 as well.
    _stagingLeast = rootSeen ? 0 : _addedIdsLeast;
    // Once a root arrived, the world and what is held for it are emptied before these objects are
    // registered.
    if (rootSeen)
        return EPacketResult::Ok;
    if (objects.ContainsKey(id) || (_snapshots && _snapshots->GetSnapshot(id)))
        return EPacketResult::AddHeader;
    if ((_updateSteps && _updateSteps->ContainsKey(id)) || (_objReferences && _objReferences->ContainsKey(id)))
        return EPacketResult::AddHeader;
    return EPacketResult::Ok;
}

// Filled where it lies: an entry past the count holds no object (ClearScratch), so only its
// numbers are set afresh. Room is made one entry at a time, as each record is read.
inline WorldSerializer::PacketRecord& WorldSerializer::NewRecord(EChange kind, std::uint32_t id)
{
    if (_recordCount == _recordRoom) [[unlikely]] {
        _records.emplace_back();
        ++_recordRoom;
    }
    PacketRecord& record = _records[static_cast<std::size_t>(_recordCount++)];
    record.Kind = kind;
    record.Id = id;
    record.Size = 0;
    record.Registered = false;
    return record;
}

EPacketResult WorldSerializer::Apply(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t size,
                                     WorldChanges* changes, UnappliedUpdates* unapplied, EApplyFlag flags,
                                     const OnLoadFunc& onLoadFunc, const std::shared_ptr<const void>& owner,
                                     std::uint32_t& step)
{
    ClearScratch();
    _applyScratch = true;
    _reader->Fill(array, offset, size);
    std::uint32_t packetStep = 0;
    std::uint16_t count = 0;
    std::uint8_t trafficFlags = 0;
    if (!_reader->Read(packetStep))
        return EPacketResult::Header;
    step = packetStep;
    if (!_reader->Read(count) || !_reader->Read(trafficFlags))
        return EPacketResult::Header;
    // A kinds list that runs past the packet is a truncated header, never bytes beyond it.
    const std::int32_t kindsSize = ChangeCompressor::CalculateSize(count);
    if (_reader->Remaining() < kindsSize)
        return EPacketResult::Header;
    // The kinds are read where the packet holds them, which outlives the read: four to a byte
    // from the low bits, every index below the count.
    static_assert(ChangeCompressor::BitsPerChange == 2 && ChangeCompressor::ChangesPerByte == 4);
    const std::uint8_t* const kinds = _reader->Memory().data() + _reader->Position();
    _reader->Shift(kindsSize);

    // ---- Read and check the whole packet; nothing outside the scratch lists changes yet ----
    struct Staging {
        WorldSerializer& self;
        explicit Staging(WorldSerializer& s) : self(s) { self._stagingLeast = self._addedIdsLeast; }
        ~Staging() { End(); }
        // References resolve against the world again: at the read's end, or as it fails.
        void End() noexcept
        {
            self._stagingLeast = ~std::uint32_t{0};
            self._stagingRoot = false;
        }
    } staging(*this);
    const bool refreshStep = HasAnyFlag(flags, EApplyFlag::RefreshUpdateStep);
    bool rootSeen = false;
    // Looked up once for the packet: nothing registers an object while a packet is read.
    const ObjectMap& objects = _world->Objects();
    // A byte's kinds are shifted out of it one by one.
    std::uint32_t packed = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        if (i % 4 == 0)
            packed = kinds[i / 4];
        const auto kind = static_cast<EChange>(packed & static_cast<std::uint32_t>(EChange::FullMask));
        packed >>= 2;
        switch (kind) {
        case EChange::Added: {
            std::uint32_t id = 0;
            std::uint32_t typeId = 0;
            const FieldsInfo* info = nullptr;
            // The commands' serializer remembers the registry's tables by id, for events and objects.
            if (!_reader->Read(id) || !_reader->Read(typeId) || (info = _commands.FieldsByCrc(typeId)) == nullptr)
                return EPacketResult::AddHeader;
            if (id == 1) {
                // The root replaces the world, so it comes before every other new object.
                if (_addedCache.Count() > 0)
                    return EPacketResult::AddHeader;
                rootSeen = true;
                _stagingRoot = true;
            }
            if (const EPacketResult check = CheckAdded(id, rootSeen, objects); check != EPacketResult::Ok)
                return check;
            std::shared_ptr<WorldObject> obj;
            try {
                obj = NewBlankObject(info->Type());
            } catch (const Sys::Exception&) {
                // A type without a blank constructor yields no object.
            }
            if (!obj)
                return EPacketResult::AddCreate;
            // Filled where it lies: an entry past the count holds no object (ClearScratch).
            AddedObject& added = _addedCache.AddChecked();
            added.Id = id;
            added.Obj = obj;
            added.Info = info;
            if (_updateSteps)
                _stepOverlay[id] = packetStep;
            NewRecord(EChange::Added, id).Obj = std::move(obj);
            break;
        }
        case EChange::Updated: {
            std::uint32_t id = 0;
            if (!_reader->Read(id))
                return EPacketResult::AddHeader;
            // Looked up once, for the change set and for the update's read: nothing registers an
            // object while a packet is read, and the record keeps what it found alive. Records
            // are made in place: a packet has a record for each of its changes.
            _updatedRecords.push_back(_recordCount);
            PacketRecord& record = NewRecord(EChange::Updated, id);
            const std::weak_ptr<WorldObject>* entry = objects.Find(id);
            record.Registered = entry != nullptr;
            if (entry)
                record.Obj = entry->lock();
            break;
        }
        case EChange::Event: {
            const std::int32_t start = _reader->Position();
            TypeSerializer::Record record = _commands.Deserialize(*_reader);
            WorldEvent* const evt = EventOf(record);
            if (!evt) {
                Core::Log::Error(Sys::Format("Failed to deserialize event (evt={0}/{1} crc={2} type='{3}')", packetStep,
                                            i, record.Id, record.Type ? record.Type->Name() : std::string("null")));
                return EPacketResult::EventsDeserialize;
            }
            PacketRecord& made = NewRecord(EChange::Event, 0);
            // The record's owner passes to the event's entry (a reused entry's former owner, if
            // one were left, is let go of rather than lost).
            made.Event = std::shared_ptr<WorldEvent>(std::move(record.Instance), evt);
            made.Size = _reader->Position() - start;
            break;
        }
        case EChange::Destroyed: {
            std::uint32_t id = 0;
            if (!_reader->Read(id))
                return EPacketResult::Header;
            if (_updateSteps)
                _stepOverlay[id] = std::nullopt;
            NewRecord(EChange::Destroyed, id);
            _destroyedCache.push_back(id);
            break;
        }
        }
    }

    // The root goes only with the world: a packet may replace it (bringing a new one) but never
    // destroy it, or the replica would go on with a root its registry no longer knows, whose
    // saves no world can load. That holds for a root the packet brings too: the replica is emptied
    // for it, so a destroy of id 1 could only end the new one.
    if (std::find(_destroyedCache.begin(), _destroyedCache.end(), 1u) != _destroyedCache.end()) {
        Core::Log::Error("Packet destroys the root (id=1)");
        return EPacketResult::DestroyDeserialize;
    }

    // The new objects are read before they are registered; references among them, and to older
    // ones, resolve through ResolveForRead.
    for (std::int32_t i = 0; i < _addedCache.Count(); ++i) {
        const AddedObject& entry = _addedCache[i];
        const std::int32_t start = _reader->Position();
        bool read = false;
        try {
            read = _reader->ReadNew(*entry.Info, entry.Info->Type().FromObject(entry.Obj.get()), _addedEnds);
        } catch (const Sys::Exception& e) {
            LogReadFailure(*entry.Info, entry.Id, e);
        }
        if (!read)
            return EPacketResult::AddDeserialize;
        _addedSpans.emplace_back(start, _reader->Position() - start);
    }

    const bool checkStep = HasAnyFlag(flags, EApplyFlag::CheckUpdateStep);
    for (const std::int32_t at : _updatedRecords) {
        const PacketRecord& record = _records[static_cast<std::size_t>(at)];
        const EPacketResult result = StageUpdate(record.Id, packetStep, {checkStep, refreshStep, rootSeen}, &record);
        if (result != EPacketResult::Ok && result != EPacketResult::CantApply && result != EPacketResult::TooOld &&
            result != EPacketResult::ZeroUpdate)
            return result;
    }

    if ((trafficFlags & Bit(ETrafficFlags::Finalized)) != 0) {
        _finalizedCache.clear();
        bool read = false;
        try {
            read = _reader->ReadList(&_finalizedCache, IdListType(), false);
        } catch (const Sys::Exception&) {
        }
        if (!read)
            return EPacketResult::DestroyDeserialize;
    }
    if (_reader->Remaining() != 0)
        return EPacketResult::FailRemaining;
    staging.End();

    // ---- Apply ----
    if (rootSeen)
        StartOver();
    HandOverRecords(changes);
    if (_updateSteps) {
        for (const auto& [id, recorded] : _stepOverlay) {
            if (recorded)
                _updateSteps->Set(id, *recorded);
            else
                _updateSteps->Remove(id);
        }
    }

    bool snapshotChanged = false;
    const bool rootInstalled = _addedCache.Count() > 0 && InstallAdded(packetStep, snapshotChanged);
    KeepDirectReads();
    CommitStaged(array, packetStep, unapplied, owner, snapshotChanged);
    // After the new objects' snapshots: an object made and destroyed in one step leaves none.
    if (_snapshots && _snapshots->RemoveAll(_destroyedCache) > 0)
        snapshotChanged = true;
    if (_objReferences && (trafficFlags & Bit(ETrafficFlags::Finalized)) != 0) {
        for (const std::uint32_t id : _finalizedCache)
            _objReferences->Remove(id);
    }

    if (_snapshots && snapshotChanged)
        _snapshots->ResetCrc();
    if (rootInstalled && onLoadFunc)
        onLoadFunc(_world->RootObj());
    if (changes)
        changes->Step = packetStep;
    // A whole world is the state at its own step, whatever step the replica had reached.
    TellChanges(rootInstalled ? packetStep : std::max(packetStep, _world->Step()));
    return EPacketResult::Ok;
}

bool WorldSerializer::InstallAdded(std::uint32_t packetStep, bool& snapshotChanged)
{
    const bool rootInstalled = _world->OnAdd(_addedCache.Items(), _addedCache.Count());
    std::size_t endsAt = 0;
    for (std::int32_t i = 0; i < _addedCache.Count(); ++i) {
        const AddedObject& entry = _addedCache[i];
        const auto [start, length] = _addedSpans[static_cast<std::size_t>(i)];
        const auto ends = std::span<const std::int32_t>(_addedEnds).subspan(endsAt, entry.Info->Fields().size());
        endsAt += ends.size();
        if (_statsDeserialization)
            _statsDeserialization->OnAdd(entry.Info->Type(), length);
        // The entry holds the object until the scratch is cleared, after the world was told.
        _objectsAdded.push_back(Unowned(entry.Obj));
        if (_snapshots) {
            _snapshots->Add(entry.Id, entry.Info).Update(packetStep, _reader->Memory(), start, length, ends);
            snapshotChanged = true;
        }
    }
    return rootInstalled;
}

void WorldSerializer::TellChanges(std::uint32_t step)
{
    _world->OnChange(step, _objectsAdded, _objectsUpdated, _destroyedCache);
}

// A walk of its own, out of Apply, with each commit in line: Apply's frame is too crowded for it.
void WorldSerializer::CommitStaged(const std::span<const std::uint8_t>& array, std::uint32_t packetStep,
                                   UnappliedUpdates* unapplied, const std::shared_ptr<const void>& owner,
                                   bool& snapshotChanged)
{
    for (StagedUpdate& staged : _staged) {
        if (staged.Result == EPacketResult::Ok) {
            CommitUpdate(staged, snapshotChanged);
        } else if (staged.Result == EPacketResult::CantApply && unapplied) {
            const UnappliedUpdate* kept = unapplied->Find(staged.Id);
            if (!kept || kept->Step < packetStep)
                unapplied->Set(staged.Id, UnappliedUpdate{packetStep, array, staged.HeaderPosition,
                                                          staged.Start + staged.Length - staged.HeaderPosition, owner});
        }
    }
}

// A walk of its own, out of Apply: the change set's in-line hand-overs stay in line here, where
// Apply's size would have them called.
void WorldSerializer::HandOverRecords(WorldChanges* changes)
{
    // The records are done with after this walk (ClearScratch drops them): their objects and
    // events move into the change set. The statistics are taken once: the set's additions write
    // through pointers the member could lie behind, so each event would load it again.
    OperationalStats* const stats = _statsDeserialization.get();
    for (PacketRecord& record : std::span<PacketRecord>(_records).first(static_cast<std::size_t>(_recordCount))) {
        switch (record.Kind) {
        case EChange::Added:
            // A new object's id is held for no other: CheckAdded refused one that was, and a root
            // emptied what was held (StartOver).
            if (_objReferences)
                _objReferences->AddAbsent(record.Id, record.Obj);
            if (changes)
                changes->AddAdded(std::move(record.Obj));
            break;
        case EChange::Updated:
            if (changes && record.Obj)
                changes->AddUpdated(std::move(record.Obj));
            break;
        case EChange::Event:
            if (stats)
                stats->OnEvent(record.Event->GetType(), record.Size);
            if (changes)
                changes->AddEvent(std::move(record.Event));
            break;
        case EChange::Destroyed:
            if (changes)
                changes->AddDestroyed(record.Id);
            break;
        }
    }
    // Each owner was moved into the set, which leaves none behind (its records take no owner).
    _recordsHandedOver = changes != nullptr;
}

EPacketResult WorldSerializer::StageUpdate(std::uint32_t id, std::uint32_t step, StageChecks checks,
                                           const PacketRecord* record)
{
    const bool checkStep = checks.CheckStep;
    const bool refreshStep = checks.RefreshStep;
    const bool rootSeen = checks.RootSeen;
    // Made in place; taken back unless the update is kept (read, or for an object not there yet).
    _applyScratch = true;
    std::uint16_t header = 0;
    if (!_reader->Read(header))
        return EPacketResult::UpdateHeader0;
    StagedUpdate& staged = _staged.emplace_back(id, step, *_reader, header);
    struct Keep {
        std::vector<StagedUpdate>& staged;
        bool kept = false;
        ~Keep()
        {
            if (!kept)
                staged.pop_back();
        }
    } keep{_staged};

    // The object as the world will hold it once the packet's new objects are in. A new object's
    // entry and the update's record hold it until the scratch is cleared, which takes back the
    // direct reads first; a record handed over leaves its owner in the change set, which outlives
    // the commit and the world's word. The target then points at the object without owning it.
    bool targetHeld = record != nullptr;
    if (const std::int32_t* added = id < _addedIdsLeast ? nullptr : _addedIds.Find(id)) {
        staged.Target = Unowned(_addedCache[*added].Obj);
        staged.Info = _addedCache[*added].Info;
        staged.Instance = staged.Info->Type().FromObject(staged.Target.get());
        targetHeld = true;
    } else {
        const bool registered = rootSeen ? false : record ? record->Registered : FindWorldObject(id, staged.Target);
        if (!registered) {
            staged.Start = _reader->Position();
            if (!_reader->Shift(staged.Length))
                return EPacketResult::UpdateHeader2;
            staged.Result = EPacketResult::CantApply;
            keep.kept = true;
            return EPacketResult::CantApply;
        }
        if (record)
            staged.Target = Unowned(record->Obj);
        if (!staged.Target) {
            Core::Log::Error(Sys::Format("Tried accessing gc-freed world object (id={0})", id));
            return EPacketResult::UpdateHeader3;
        }
        staged.Info = TableOf(*staged.Target, staged.Instance);
        if (staged.Info == nullptr)
            return EPacketResult::UpdateHeader4;
    }

    if (_updateSteps) {
        const std::uint32_t* recorded = RecordedStep(id, rootSeen);
        if (recorded == nullptr || (checkStep && step < *recorded))
            return _reader->Shift(staged.Length) ? EPacketResult::TooOld : EPacketResult::UpdateHeader5;
    }
    if (staged.Length == 0)
        return EPacketResult::ZeroUpdate;
    if (_reader->Remaining() < staged.Length)
        return EPacketResult::UpdateDeserialize;

    staged.Start = _reader->Position();
    bool read = false;
    try {
        read = ReadStaged(staged, targetHeld);
    } catch (const Sys::Exception& e) {
        LogReadFailure(*staged.Info, id, e);
    }
    // Data that does not end where its header says belongs to no update.
    if (!read || _reader->Position() - staged.Start != staged.Length)
        return EPacketResult::UpdateDeserialize;
    if (_updateSteps && refreshStep)
        _stepOverlay[id] = step;
    keep.kept = true;
    return EPacketResult::Ok;
}

bool WorldSerializer::StagedBefore(const WorldObject* target) const noexcept
{
    // By address to the last, which is the update being read: the entries' count would be a
    // division of the vector's span.
    const StagedUpdate* const last = &_staged.back();
    for (const StagedUpdate* at = _staged.data(); at != last; ++at) {
        if (at->Target.get() == target)
            return true;
    }
    return false;
}

// A field held by value whose value the reader makes in a box of its own (a container, a
// serializable record): the box is kept and stored into the object on commit, so the value is
// copied once, not into a blank copy of the object and from there through another box. Reads
// as the field's own read function does, into a spare of the type that keeps a value and is not
// lent to another field of the packet, else into a new last entry of _stagedValues; either is
// taken back when the read fails or throws, as a box of the read's own would end there. -1 when
// the field is not such a one, else the position of the spare read into, or of the type's first.
inline std::int32_t WorldSerializer::ReadIntoBox(const FieldMetaInfo& field, const void* prior,
                                                 const std::shared_ptr<WorldObject>& target, bool& held, bool& read,
                                                 std::int32_t& valueAt)
{
    FieldSpareSlot& slot = _fieldSpares[static_cast<std::size_t>(Sys::MixAddress(&field) >> (64 - FieldSpareBits))];
    if (slot.Field != &field) {
        std::int32_t found = -1;
        if (!field.Move && field.Field->Storage() == Sys::FieldStorage::Value) {
            const Sys::TypeInfo& fieldType = field.Field->FieldType();
            found = SpareOf(fieldType);
            SpareValue& spare = _spareValues[static_cast<std::size_t>(found)];
            if (spare.Read == EBoxRead::Unknown)
                spare.Read = BoxReadOf(fieldType);
            if (spare.Read == EBoxRead::None)
                found = -1;
        }
        slot = FieldSpareSlot{&field, found};
    }
    const std::int32_t spareAt = slot.Spare;
    if (spareAt < 0)
        return -1;
    SpareValue& spare = _spareValues[static_cast<std::size_t>(spareAt)];
    const Sys::TypeInfo& type = *spare.Type;
    // In line at both reads: as a call of its own it saved and restored the registers of a frame
    // around what is mostly one call of the reader.
    const auto readInto = [&](Sys::Box& value) __attribute__((always_inline)) {
        // A value of another type than the field's is invalid data. A spare record is read into.
        if (spare.Read == EBoxRead::Record)
            return _reader->ReadSerializable(value, type, field.UseFullPrecision, prior) &&
                   (!value || value.Type() == &type);
        return spare.Read == EBoxRead::List ? _reader->ReadList(value.Data(), type, field.UseFullPrecision, prior)
               : spare.Read == EBoxRead::Dictionary
                   ? _reader->ReadDictionaryFrom(field.ScratchHome, value.Data(), type, field.UseFullPrecision, prior)
                   : _reader->ReadArray(value.Data(), type, field.UseFullPrecision);
    };
    // The first of the type's spares that no other field of the packet borrows.
    std::int32_t keptAt = spareAt;
    for (const SpareValue* at = &spare; at->Lent && at->Next >= 0; at = &_spareValues[static_cast<std::size_t>(keptAt)])
        keptAt = at->Next;
    if (SpareValue& kept = _spareValues[static_cast<std::size_t>(keptAt)]; kept.Value && !kept.Lent) {
        // Read where it lies: the box changes hands neither now nor on commit. No read in between
        // adds a spare, which could move this one.
        const struct Drop {
            Sys::Box& value;
            const bool& kept;
            ~Drop()
            {
                if (!kept)
                    value = Sys::Box();
            }
        } drop{kept.Value, read};
        read = false;
        // A kept record is put in place part by part on commit, which can leave the fields that
        // read as the object holds them where they are.
        kept.LeftAsHeld = 0;
        const bool leaves = spare.Read == EBoxRead::Record || spare.Read == EBoxRead::Dictionary;
        if (leaves && kept.Keeps && !StagedBefore(target.get())) {
            // The prior is the object's own field: a dictionary of its keys with other numbers
            // takes them in place, and a packet that is not applied puts them back with the
            // direct reads, for which the object is held. A later update of the object in the
            // packet reads against them. A dictionary field that stays is the one part of its
            // spare left as held.
            if (!held) {
                _directHolds.push_back(target);
                held = true;
            }
            const struct Log {
                Deserializer& reader;
                explicit Log(Deserializer& r, std::vector<Deserializer::PriorWrite>& log,
                             std::vector<Deserializer::PriorText>& texts)
                    : reader(r)
                {
                    reader.KeepPriorWrites(&log, &texts);
                }
                ~Log() { reader.KeepPriorWrites(nullptr); }
            } log(*_reader, _priorWrites, _priorTexts);
            if (spare.Read == EBoxRead::Dictionary) {
                const Deserializer::EReadOrLeave dictionary = _reader->ReadDictionaryOrLeave(
                    field.ScratchHome, kept.Value.Data(), type, field.UseFullPrecision, prior);
                read = dictionary != Deserializer::EReadOrLeave::Failed;
                kept.LeftAsHeld = dictionary == Deserializer::EReadOrLeave::Left ? 1 : 0;
            } else {
                read = _reader->ReadSerializable(kept.Value, type, field.UseFullPrecision, prior, &kept.LeftAsHeld) &&
                       (!kept.Value || kept.Value.Type() == &type);
            }
        } else
            read = readInto(kept.Value);
        if (read) {
            kept.Lent = true;
            ++_lentSpares;
            valueAt = StagedField::InSpare;
        }
        return keptAt;
    }
    struct Drop {
        std::vector<Sys::Box>& values;
        bool kept = false;
        ~Drop()
        {
            if (!kept)
                values.pop_back();
        }
    };
    valueAt = static_cast<std::int32_t>(_stagedValues.size());
    Sys::Box& value = spare.Read == EBoxRead::Record ? _stagedValues.emplace_back()
                                                     : _stagedValues.emplace_back(type.Create());
    Drop drop{_stagedValues};
    read = readInto(value);
    drop.kept = read;
    return spareAt;
}

// How a field of `type` held by value is read into a box (see ReadIntoBox). Sets are left to the
// field's own read: a set's copy compacts a sparse one, so the number of copies made on the way
// could show.
WorldSerializer::EBoxRead WorldSerializer::BoxReadOf(const Sys::TypeInfo& type)
{
    if (const Sys::ContainerInfo* c = type.Container()) {
        if (!IsReadAsAWhole(*c))
            return EBoxRead::None;
        const Sys::ContainerKind kind = c->Kind();
        return kind == Sys::ContainerKind::List         ? EBoxRead::List
               : kind == Sys::ContainerKind::Dictionary ? EBoxRead::Dictionary
                                                        : EBoxRead::Array;
    }
    if (Sys::ValueKindCodeOf(type) != 0 || !type.IsValueType() || !type.IsSerializable() ||
        &type == &Detail::ByteSpanType())
        return EBoxRead::None;
    return EBoxRead::Record;
}

inline bool WorldSerializer::ReadStaged(StagedUpdate& staged, bool targetHeld)
{
    const FieldsInfo& info = *staged.Info;
    // Plain values go straight into the object (their former bytes are kept to take them back);
    // containers and records into boxes of their own; the rest into a blank copy, made only when
    // needed. Both are moved over on commit.
    void* copy = nullptr;
    void* target = staged.Instance;
    const auto fields = info.Fields();
    // Where the numbers lie and how each is read, as the full reads of the type find them: a diff
    // of a few numbers is otherwise mostly calls to find and read each. Null for a table read
    // field by field.
    const FieldsInfo::ReadStep* const steps = info.ReadPlanOf(target);
    const auto base = reinterpret_cast<std::uintptr_t>(target);
    staged.FieldsBegin = static_cast<std::int32_t>(_stagedFields.size());
    // Counted as the fields are staged: the vector's count is a division of its span.
    std::int32_t fieldsEnd = staged.FieldsBegin;
    // The update's first direct read holds the object for all of them (they are taken back, or
    // forgotten, together), unless the scratch holds it past them anyway.
    bool held = targetHeld;
    // In line: a diff reads a field or two per update, and the call cost more than the read of a
    // number.
    auto readField = [&](std::int32_t index) __attribute__((always_inline)) {
        const FieldMetaInfo& field = fields[static_cast<std::size_t>(index)];
        _reader->Field = field.Field;
        if (field.TrivialSize != 0) {
            const FieldsInfo::ReadStep* const step = steps ? &steps[static_cast<std::size_t>(index)] : nullptr;
            void* const owner = step ? reinterpret_cast<void*>(base + step->OwnerOffset) : OwnerIn(info, target, field);
            void* const address =
                step ? reinterpret_cast<void*>(base + step->StorageOffset) : field.Field->Address(owner);
            std::uint64_t small = 0;
            std::uint32_t offset = 0;
            if (!KeepSmall(address, field.TrivialSize, small)) {
                offset = static_cast<std::uint32_t>(_directBytes.size());
                const auto* bytes = static_cast<const std::uint8_t*>(address);
                _directBytes.insert(_directBytes.end(), bytes, bytes + field.TrivialSize);
            }
            _directReads.push_back(DirectRead{address, offset, field.TrivialSize, small});
            if (!held) {
                _directHolds.push_back(staged.Target);
                held = true;
            }
            return step && step->IsNumber() ? _reader->ReadNumberAt(*step, address) : field.Read(field, owner, *_reader);
        }
        bool read = false;
        // What the object holds now is what the update is read against.
        std::int32_t valueAt = -1;
        if (const std::int32_t spareAt =
                ReadIntoBox(field, field.Field->Address(OwnerIn(info, static_cast<const void*>(target), field)),
                            staged.Target, held, read, valueAt);
            spareAt >= 0) {
            if (!read)
                return false;
            _stagedFields.push_back(StagedField{index, valueAt, spareAt});
            ++fieldsEnd;
            return true;
        }
        if (copy == nullptr) {
            staged.Copy = info.Type().CreateBlankAs<WorldObject>();
            if (!staged.Copy)
                return false;
            copy = info.Type().FromObject(staged.Copy.get());
        }
        if (!field.Read(field, OwnerIn(info, copy, field), *_reader))
            return false;
        _stagedFields.push_back(StagedField{index, -1});
        ++fieldsEnd;
        return true;
    };
    // One loop for both forms: a diff names its fields, the full form has them all in order.
    const bool diff = staged.IsDiff;
    // Kept at hand: the reads write through pointers the table's count could be behind, so it
    // would be counted again for every field a diff names.
    const std::int32_t fieldsCount = info.FieldsCount();
    std::int32_t count = fieldsCount;
    if (diff && !_reader->ReadByte(count))
        return false;
    // The spans are what a snapshot splices: a replica without snapshots keeps none.
    const bool spans = diff && _snapshots != nullptr;
    // Each field read makes one span where spans are kept: the range is told here, where the
    // count is at hand, an update whose read fails being taken back whole.
    if (diff) {
        staged.SpansBegin = static_cast<std::int32_t>(_diffSpans.size());
        staged.SpansEnd = staged.SpansBegin + (spans ? count : 0);
    }
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t index = i;
        if (diff && (!_reader->ReadByte(index) || index >= fieldsCount))
            return false;
        const std::int32_t begin = _reader->Position();
        if (!readField(index))
            return false;
        if (spans)
            _diffSpans.push_back(FieldSpan{index, begin, _reader->Position()});
    }
    staged.FieldsEnd = fieldsEnd;
    return true;
}

// One container part changes places, and the one it takes is emptied, keeping its room.
inline void WorldSerializer::ExchangePart(const KeptPart& part, void* to, void* from)
{
    auto* const place = static_cast<std::uint8_t*>(to) + part.Offset;
    auto* const read = static_cast<std::uint8_t*>(from) + part.Offset;
    if (part.Swap)
        part.Swap(place, read);
    else
        Sys::SwapValues(*part.Type, place, read);
    part.Container->Clear(read);
}

// Puts the value read at `from` in the place `to`, and leaves at `from` what `to` held, its
// containers emptied as its destructor would have let go of them but with their room. The parts
// change places one by one: a container's swap exchanges its buffers, where a swap of a whole
// record would move all of it three times. Numbers are copied: the next read into the kept value
// writes every field. Most updates of a record leave most of its containers as held: only those
// that change places are visited, by the bits not left, the highest (the last field) first.
// A kept value of one container, the most usual, is handed over in line.
inline void WorldSerializer::HandOverKept(const KeptParts& kept, void* to, void* from, std::uint64_t left)
{
    if (kept.Single) {
        // A field past the 64th has no bit, and is never left.
        if (const KeptPart& part = kept.Parts.front(); (left & part.Field) == 0)
            ExchangePart(part, to, from);
        return;
    }
    HandOverParts(kept, to, from, left);
}

inline void WorldSerializer::CommitUpdate(StagedUpdate& staged, bool& snapshotChanged)
{
    const FieldsInfo& info = *staged.Info;
    // An update of numbers alone has nothing staged: they are in place already.
    void* from = nullptr;
    void* to = nullptr;
    if (staged.FieldsBegin < staged.FieldsEnd) {
        from = staged.Copy ? info.Type().FromObject(staged.Copy.get()) : nullptr;
        to = staged.Instance;
    }
    const auto fields = info.Fields();
    // The copy is dropped once the packet is applied, so its values may be taken rather than copied.
    for (std::int32_t i = staged.FieldsBegin; i < staged.FieldsEnd; ++i) {
        const StagedField& read = _stagedFields[static_cast<std::size_t>(i)];
        const FieldMetaInfo& field = fields[static_cast<std::size_t>(read.Index)];
        if (read.Value == StagedField::InSpare) {
            SpareValue& spare = _spareValues[static_cast<std::size_t>(read.Spare)];
            spare.Lent = false;
            --_lentSpares;
            void* owner = OwnerIn(info, to, field);
            // A spare was kept (HandOverKept), so its type's values are, and a value read into it
            // is of that type, the field's, or none (a record the data says is absent): the value
            // read goes in place and the field's former one stays in the spare, emptied.
            if (spare.Value) {
                HandOverKept(spare.Parts, field.Field->Address(owner), spare.Value.Data(), spare.LeftAsHeld);
                spare.LeftAsHeld = 0;
            } else {
                field.Field->SetValue(owner, spare.Value);
                spare.Value = Sys::Box();
            }
        } else if (read.Value >= 0) {
            Sys::Box& value = _stagedValues[static_cast<std::size_t>(read.Value)];
            void* owner = OwnerIn(info, to, field);
            // A staged container or record is the box's own: it changes hands rather than being
            // copied (the box is dropped with the packet's scratch).
            if (value && !value.IsReference() && field.Field->Storage() == Sys::FieldStorage::Value &&
                value.Type() == &field.Field->FieldType())
                CommitValue(value, field.Field->Address(owner), read.Spare);
            else
                field.Field->SetValue(owner, value);
        } else if (field.Move)
            field.Move(field, OwnerIn(info, to, field), OwnerIn(info, from, field));
        else
            field.Field->SetValue(OwnerIn(info, to, field), field.Field->GetValue(OwnerIn(info, from, field)));
    }
    if (_statsDeserialization)
        _statsDeserialization->OnUpdate(info.Type(), staged.Length);
    // The staged entry's owner of the object changes places with an empty one: the entry is done
    // with once committed (a move into a new element was called out of line).
    std::shared_ptr<WorldObject>& updated = _objectsUpdated.emplace_back();
    updated.swap(staged.Target);
    const WorldObject& target = *updated;

    if (_snapshots) {
        if (WorldObjectSnapshot* snapshot = _snapshots->GetSnapshot(staged.Id)) {
            if (!staged.IsDiff)
                snapshot->Update(staged.Step, staged.Memory, staged.Start, staged.Length);
            else if (!SpliceSnapshot(*snapshot, staged))
                TakeSnapshot(*snapshot, staged.Step, target);
            snapshotChanged = true;
        }
    }
}

std::int32_t WorldSerializer::SpareOf(const Sys::TypeInfo& type)
{
    // Found by a direct-mapped table of positions first. Type records lie in a few regular
    // strides, which the low bits of their addresses fold onto the same slots (types taking turns
    // in one then walk the list): the slot is the top of a mix.
    std::int32_t& slot = _spareSlots[static_cast<std::size_t>(Sys::MixAddress(&type) >> 40) % _spareSlots.size()];
    if (slot > 0 && _spareValues[static_cast<std::size_t>(slot - 1)].Type == &type)
        return slot - 1;
    // A slot is written with every type's first spare that falls on it, and spares stay for the
    // serializer's life: one never written has no type of its own yet, so no walk finds one.
    for (std::size_t i = 0; slot > 0 && i < _spareValues.size(); ++i) {
        if (_spareValues[i].Type == &type) {
            slot = static_cast<std::int32_t>(i + 1);
            return static_cast<std::int32_t>(i);
        }
    }
    SpareValue& spare = _spareValues.emplace_back();
    spare.Type = &type;
    slot = static_cast<std::int32_t>(_spareValues.size());
    return slot - 1;
}

// The parts of a kept value of `type` (see KeptPart), last field first as its destructor lets go
// of them: the fields are the record's members in their order, each at the same place in every
// value of the type (`probe`, one of them, tells where), and a record's value is its fields
// (KeepsValues). Numbers that lie side by side are one part.
WorldSerializer::KeptParts WorldSerializer::KeptPartsOf(const Sys::TypeInfo& type, const FieldsInfo* info, void* probe)
{
    KeptParts kept;
    // The fields past the 64th, which have no bit, come first: the walk is from the last.
    const auto addContainer = [&kept](const KeptPart& part) {
        if (part.Field == 0) {
            ++kept.Unbitted;
        } else {
            kept.At[static_cast<std::size_t>(std::countr_zero(part.Field))] =
                static_cast<std::uint16_t>(kept.Parts.size());
            kept.Bits |= part.Field;
        }
        kept.Parts.push_back(part);
    };
    if (const Sys::ContainerInfo* c = type.Container()) {
        addContainer({0, 0, &type, c, Sys::MemberSwapOf(type), 1});
        kept.Containers = 1;
        kept.Single = true;
        return kept;
    }
    std::vector<KeptPart> numbers;
    bool afterNumber = false;
    const auto fields = info->Fields();
    for (auto field = fields.rbegin(); field != fields.rend(); ++field) {
        const auto offset = static_cast<std::size_t>(static_cast<std::uint8_t*>(field->Field->Address(probe)) -
                                                     static_cast<std::uint8_t*>(probe));
        if (field->TrivialSize != 0) {
            if (afterNumber && offset + field->TrivialSize == numbers.back().Offset) {
                numbers.back().Offset = offset;
                numbers.back().Size += field->TrivialSize;
            } else {
                numbers.push_back({offset, field->TrivialSize, nullptr, nullptr, nullptr, 0});
            }
            afterNumber = true;
            continue;
        }
        afterNumber = false;
        const Sys::TypeInfo& fieldType = field->Field->FieldType();
        const auto index = static_cast<std::size_t>(fields.rend() - field - 1);
        addContainer({offset, 0, &fieldType, fieldType.Container(), Sys::MemberSwapOf(fieldType),
                      index < 64 ? std::uint64_t{1} << index : 0});
    }
    kept.Containers = static_cast<std::uint32_t>(kept.Parts.size());
    kept.Parts.insert(kept.Parts.end(), numbers.begin(), numbers.end());
    kept.Single = kept.Parts.size() == 1 && kept.Containers == 1;
    return kept;
}

void WorldSerializer::HandOverParts(const KeptParts& kept, void* to, void* from, std::uint64_t left)
{
    const KeptPart* const parts = kept.Parts.data();
    for (std::uint32_t i = 0; i < kept.Unbitted; ++i)
        ExchangePart(parts[i], to, from);
    for (std::uint64_t moved = kept.Bits & ~left; moved != 0;) {
        const int bit = 63 - std::countl_zero(moved);
        moved &= ~(std::uint64_t{1} << bit);
        ExchangePart(parts[kept.At[static_cast<std::size_t>(bit)]], to, from);
    }
    const std::size_t count = kept.Parts.size();
    for (std::size_t i = kept.Containers; i < count; ++i) {
        const KeptPart& part = parts[i];
        std::memcpy(static_cast<std::uint8_t*>(to) + part.Offset, static_cast<const std::uint8_t*>(from) + part.Offset,
                    part.Size);
    }
}

void WorldSerializer::CommitValue(Sys::Box& value, void* to, std::int32_t spareAt)
{
    const Sys::TypeInfo& type = *value.Type();
    SpareValue& first = _spareValues[static_cast<std::size_t>(spareAt)];
    // Told once a value of the type was read, when its table is sure to be there.
    if (!first.Checked) {
        first.Info = type.Container() ? nullptr : _typeRegistry->GetFieldsByType(type);
        first.Keeps = KeepsValues(type, first.Info);
        if (first.Keeps)
            first.Parts = KeptPartsOf(type, first.Info, value.Data());
        first.Checked = true;
    }
    if (!first.Keeps) {
        Sys::MoveValueInto(type, to, value.Data());
        return;
    }
    // A spare of the type that keeps nothing and is lent to no read; a new one after the last
    // while the type has fewer than it may keep.
    std::int32_t freeAt = spareAt;
    std::int32_t spares = 1;
    for (;;) {
        const SpareValue& at = _spareValues[static_cast<std::size_t>(freeAt)];
        if (!at.Value && !at.Lent)
            break;
        const std::int32_t next = at.Next;
        if (next >= 0) {
            freeAt = next;
            ++spares;
            continue;
        }
        if (spares >= MaxSparesOfAType) {
            Sys::MoveValueInto(type, to, value.Data());
            return;
        }
        const auto made = static_cast<std::int32_t>(_spareValues.size());
        SpareValue& added = _spareValues.emplace_back();
        const SpareValue& head = _spareValues[static_cast<std::size_t>(spareAt)];
        added.Type = head.Type;
        added.Info = head.Info;
        added.Checked = true;
        added.Keeps = true;
        added.Read = head.Read;
        added.Parts = head.Parts;
        _spareValues[static_cast<std::size_t>(freeAt)].Next = made;
        freeAt = made;
        break;
    }
    SpareValue& spare = _spareValues[static_cast<std::size_t>(freeAt)];
    // What the field held ends here as it would have, but its containers' room stays.
    HandOverKept(spare.Parts, to, value.Data());
    spare.Value = std::move(value);
}

// A full form received is stored as the bytes that came; a diff's fields are too, and the fields
// it leaves out keep the bytes they had: the form the sender's own snapshot holds, put together
// in the snapshot without writing the object out again.
bool WorldSerializer::SpliceSnapshot(WorldObjectSnapshot& snapshot, const StagedUpdate& staged)
{
    // A diff that names a field twice or out of order is refused by the splice, which walks the
    // fields in order anyway: the staging's loop, short of registers, does not tell it.
    const auto spans = std::span<const FieldSpan>(_diffSpans).subspan(
        static_cast<std::size_t>(staged.SpansBegin), static_cast<std::size_t>(staged.SpansEnd - staged.SpansBegin));
    return snapshot.Splice(staged.Step, staged.Memory, spans);
}

bool WorldSerializer::ApplyUpdates(WorldChanges* changes, UnappliedUpdates& unapplied, EApplyFlag flags)
{
    ClearScratch();
    const bool checkStep = HasAnyFlag(flags, EApplyFlag::CheckUpdateStep);
    const bool refreshStep = HasAnyFlag(flags, EApplyFlag::RefreshUpdateStep);
    EPacketResult stop = EPacketResult::Ok;
    const UnappliedUpdate* failed = nullptr;
    for (const auto& [id, kept] : unapplied) {
        Reader().Fill(kept.Buffer, kept.Position, kept.Size);
        EPacketResult result = StageUpdate(id, kept.Step, {checkStep, refreshStep, false});
        if (_reader->Remaining() != 0)
            result = EPacketResult::FailRemaining;
        if (result == EPacketResult::Ok || result == EPacketResult::CantApply || result == EPacketResult::TooOld ||
            result == EPacketResult::ZeroUpdate)
            continue;
        stop = result;
        failed = &kept;
        break;
    }
    _lastResult = stop;
    if (failed) {
        LogPacketFailed(stop, failed->Step,
                        failed->Buffer.subspan(static_cast<std::size_t>(failed->Position),
                                               static_cast<std::size_t>(failed->Size)));
        ClearScratch();
        return false;
    }
    bool snapshotChanged = false;
    KeepDirectReads();
    for (StagedUpdate& staged : _staged) {
        if (staged.Result != EPacketResult::Ok)
            continue;
        CommitUpdate(staged, snapshotChanged);
        if (_updateSteps && refreshStep)
            _updateSteps->Set(staged.Id, staged.Step);
        // Committed: the commit's owner of the object is the last one the scratch holds.
        if (changes)
            changes->AddUpdated(std::move(_objectsUpdated.back()));
    }
    if (_snapshots && snapshotChanged)
        _snapshots->ResetCrc();
    unapplied.Clear();
    if (changes)
        changes->Step = _world->Step();
    ClearScratch();
    return true;
}

bool WorldSerializer::PeekChanges(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t size,
                                  std::uint32_t& step, std::int32_t& channel)
{
    step = 4294967295u;
    channel = -1;
    Reader().Fill(array, offset, size);
    std::uint32_t packetStep = 0;
    std::uint16_t count = 0;
    std::uint8_t flags = 0;
    if (!_reader->Read(packetStep) || !_reader->Read(count) || !_reader->Read(flags))
        return false;
    step = packetStep;
    channel = flags & Bit(ETrafficFlags::ChannelMask);
    return true;
}

bool WorldSerializer::PeekChanges(const SerializableByteSpan& payload, std::uint32_t& step, std::int32_t& channel)
{
    const SerializableByteSpan::Buffer& memory = payload.Memory();
    const std::span<const std::uint8_t> array = memory ? std::span<const std::uint8_t>(*memory)
                                                       : std::span<const std::uint8_t>();
    return PeekChanges(array, payload.Offset(), payload.Length(), step, channel);
}

bool WorldSerializer::PeekChanges(std::span<const std::uint8_t> array, std::uint32_t& step, std::int32_t& channel)
{
    return PeekChanges(array, 0, static_cast<std::int32_t>(array.size()), step, channel);
}

} // namespace Tidewell::Binary
