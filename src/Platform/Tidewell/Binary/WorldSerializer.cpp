#include "Platform/Tidewell/Binary/WorldSerializer.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/FieldsInfoBinaryExtensions.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Binary/WorldObjectSnapshot.h"
#include "Platform/Tidewell/Binary/WorldSnapshots.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Platform/Tidewell/World/WorldRootObject.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/MathUtils/UnsafeUtility.h"
#include "Shared/Base/Runtime/Serialization/FastBitConverter.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell::Binary {

namespace {

using EPacketResult = WorldSerializer::EPacketResult;

constexpr bool Has(ETrackChange filter, ETrackChange kind) noexcept
{
    return (static_cast<std::uint8_t>(filter) & static_cast<std::uint8_t>(kind)) != 0;
}

constexpr std::uint8_t Bit(ETrafficFlags flag) noexcept { return static_cast<std::uint8_t>(flag); }

const Sys::TypeInfo& IdListType() { return Sys::TypeOf<std::vector<std::uint32_t>>(); }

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
      _writerHeader(_typeRegistry->FieldsFunc(), _typeRegistry->CrcFunc(), CapacityHeader,
                    _options.SupportDefaultReferenceValuesInContainers),
      _reader(_typeRegistry->FieldsFunc(), _typeRegistry->TypesFunc(), resourcesFunc,
              [this](std::uint32_t id) { return GetWorldObjectById(id); },
              _options.SupportDefaultReferenceValuesInContainers),
      _addedCache(AddDefaultCapacity)
{
    if (_options.EnableSnaphots)
        _snapshots = std::make_unique<WorldSnapshots>(world.Objects());
    StatsEnabled(_options.EnableStats);
    if (_options.StoreUpdateSteps)
        _updateSteps.emplace();
    if (_options.HoldStrongReferences)
        _objReferences.emplace();
}

WorldSerializer::~WorldSerializer() = default;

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

const FieldsInfo* WorldSerializer::FieldsOf(const WorldObject& obj) const
{
    return _typeRegistry->GetFieldsByType(obj.GetType());
}

void WorldSerializer::ClearScratch() noexcept
{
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
    if (!_addedIds.empty())
        _addedIds.clear();
}

// ---- Authoritative side ----

bool WorldSerializer::Resync(WorldChanges* changes)
{
    if (_snapshots)
        _snapshots->Reset();
    ClearScratch();
    _garbageCache.clear();
    if (_objReferences)
        _objReferences->Clear();

    for (const auto& [id, entry] : _world->Objects()) {
        if (std::shared_ptr<WorldObject> obj = entry.lock())
            _objectsUpdated.push_back(std::move(obj));
    }
    std::sort(_objectsUpdated.begin(), _objectsUpdated.end(), SortById);

    const std::uint32_t step = _world->Step();
    bool taken = false;
    for (const std::shared_ptr<WorldObject>& obj : _objectsUpdated) {
        const FieldsInfo* info = FieldsOf(*obj);
        if (info == nullptr) {
            Core::Log::Error("Type not found (type='" + obj->GetType().FullName() + "')");
            ClearScratch();
            return false;
        }
        if (_snapshots) {
            _snapshots->Add(obj->Id(), info).Serialize(step, *obj, _writer);
            taken = true;
        }
        if (changes)
            changes->AddAdded(obj);
        if (_objReferences)
            _objReferences->Set(obj->Id(), obj);
    }
    if (taken)
        _snapshots->ResetCrc();
    ClearScratch();
    if (changes)
        changes->Step = step;
    return true;
}

bool WorldSerializer::Sync(WorldChanges& changes)
{
    if (_snapshots) {
        for (const std::uint32_t id : _garbageCache)
            _snapshots->Remove(id);
    }
    _garbageCache.clear();
    changes.Step = _world->Step();
    ClearScratch();

    for (const std::shared_ptr<WorldObject>& obj : changes.Added()) {
        const FieldsInfo* info = FieldsOf(*obj);
        if (info == nullptr) {
            Core::Log::Error("Type not found " + obj->GetType().FullName());
            ClearScratch();
            return false;
        }
        if (_snapshots) {
            _snapshotsCache.push_back(&_snapshots->Add(obj->Id(), info));
            _objectsUpdated.push_back(obj);
        }
        if (_objReferences)
            _objReferences->Set(obj->Id(), obj);
    }
    if (_snapshots) {
        for (const std::shared_ptr<WorldObject>& obj : changes.Updated()) {
            if (WorldObjectSnapshot* snapshot = _snapshots->GetSnapshot(obj->Id())) {
                _snapshotsCache.push_back(snapshot);
                _objectsUpdated.push_back(obj);
            } else {
                Core::Log::Error(Sys::Format("No snapshot {0}", obj->Id()));
            }
        }
    }
    for (std::size_t i = 0; i < _snapshotsCache.size(); ++i)
        _snapshotsCache[i]->Serialize(changes.Step, *_objectsUpdated[i], _writer);
    const bool taken = !_snapshotsCache.empty();

    const auto& destroyed = changes.Destroyed();
    for (const std::uint32_t id : destroyed) {
        _garbageCache.push_back(id);
        if (_snapshots)
            _snapshots->MarkAsRemoved(id);
    }
    if (_objReferences) {
        for (const std::uint32_t id : changes.Finalized())
            _objReferences->Remove(id);
    }
    if (_snapshots && (taken || destroyed.Count() > 0))
        _snapshots->ResetCrc();
    if (_snapshots && _options.EnableIsDirtyCheck)
        CheckIsDirty(changes.Step);
    ClearScratch();
    return true;
}

void WorldSerializer::CheckIsDirty(std::uint32_t step)
{
    bool retaken = false;
    for (WorldObjectSnapshot& snapshot : _snapshots->Active()) {
        if (snapshot.StepUpdated() == step || snapshot.Info() == nullptr)
            continue;
        const std::weak_ptr<WorldObject>* entry = _world->Objects().Find(snapshot.Id());
        const std::shared_ptr<WorldObject> obj = entry ? entry->lock() : nullptr;
        if (!obj)
            continue;
        _writer.Reset();
        FieldsInfoBinaryExtensions::Serialize(*snapshot.Info(), *obj, _writer);
        if (Platform::MathUtils::UnsafeUtility::AreBuffersEqual(_writer.Written(), snapshot.ContentPrevious()))
            continue;
        Core::Log::Error("Object updated but not dirty (type='" + obj->GetType().Name() + "')");
        snapshot.Serialize(step, *obj, _writer);
        retaken = true;
    }
    // The checksum may already have been asked for since the reset of this Sync.
    if (retaken)
        _snapshots->ResetCrc();
}

std::int32_t WorldSerializer::SaveChanges(std::vector<std::uint8_t>& payload, const WorldChanges& changes,
                                          ETrackChange filter, std::uint32_t channel)
{
    using Platform::Serialization::FastBitConverter;
    if (changes.Count() > 65535)
        throw Sys::InvalidOperationException(Sys::Format("Changes count overflow (count={0})", changes.Count()));
    // The channel shares the flags byte with the kinds' bits: a larger value would forge them.
    if (channel != AllChannels && channel > Bit(ETrafficFlags::ChannelMask))
        throw Sys::ArgumentOutOfRangeException("channel", "The channel is 0 to 3, or all bits set for all channels.");

    _writer.Reset();
    _compressor.Reset();
    _updatedCache.clear();
    _snapshotsCache.clear();
    std::uint8_t flags = channel == AllChannels ? 0 : static_cast<std::uint8_t>(channel);

    for (const Change& change : changes) {
        switch (change.Type) {
        case Change::EType::Added: {
            if (!Has(filter, ETrackChange::Added) || !_snapshots)
                break;
            WorldObjectSnapshot* snapshot = _snapshots->GetSnapshot(change.Object->Id());
            if (snapshot == nullptr)
                break;
            _compressor.Add(EChange::Added);
            _writer.Write(change.Object->Id());
            _writer.Write(snapshot->Info()->Crc());
            _snapshotsCache.push_back(snapshot);
            flags |= Bit(ETrafficFlags::Added);
            break;
        }
        case Change::EType::Updated:
            if (!Has(filter, ETrackChange::Updated))
                break;
            _compressor.Add(EChange::Updated);
            _writer.Write(change.Object->Id());
            _updatedCache.push_back(change.Object->Id());
            flags |= Bit(ETrafficFlags::Updated);
            break;
        case Change::EType::Destroyed:
            if (!Has(filter, ETrackChange::Destroyed))
                break;
            _compressor.Add(EChange::Destroyed);
            _writer.Write(change.Id);
            flags |= Bit(ETrafficFlags::Destroyed);
            break;
        case Change::EType::Event: {
            if (!Has(filter, ETrackChange::Events))
                break;
            _compressor.Add(EChange::Event);
            const std::int32_t size = _commands.Serialize(*change.Event, _writer);
            if (_statsSerialization)
                _statsSerialization->OnEvent(change.Event->GetType(), size);
            flags |= Bit(ETrafficFlags::Events);
            break;
        }
        case Change::EType::Finalized:
        case Change::EType::None:
            break;
        }
    }

    if ((flags & Bit(ETrafficFlags::Added)) != 0) {
        for (const WorldObjectSnapshot* snapshot : _snapshotsCache) {
            const std::int32_t start = _writer.Position();
            std::uint32_t mask = 0;
            snapshot->Write(_writer, AllChannels, mask);
            const std::int32_t size = _writer.Position() - start;
            if (size > ObjectMaxAddSize)
                throw WorldSerializerBufferOverflowException(snapshot->Info(), snapshot->Id(), size, ObjectMaxAddSize,
                                                             "Added");
            if (_statsSerialization)
                _statsSerialization->OnAdd(snapshot->Info()->Type(), size);
        }
    }

    for (const std::uint32_t id : _updatedCache) {
        const std::int32_t headerPosition = _writer.Position();
        _writer.Shift(2);
        WorldObjectSnapshot* snapshot = _snapshots ? _snapshots->GetSnapshot(id) : nullptr;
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
        FastBitConverter::WriteBytes(_writer.Data(), headerPosition, header);
    }

    if (Has(filter, ETrackChange::Finalized) && changes.Finalized().Count() > 0) {
        _finalizedCache.clear();
        for (const std::uint32_t id : changes.Finalized())
            _finalizedCache.push_back(id);
        _writer.WriteList(&_finalizedCache, IdListType(), false);
        flags |= Bit(ETrafficFlags::Finalized);
    }

    _writerHeader.Reset();
    _writerHeader.Write(changes.Step);
    _writerHeader.Write(static_cast<std::uint16_t>(_compressor.Count()));
    _writerHeader.Write(flags);
    _writerHeader.WriteBytesRaw(_compressor.Data());

    const std::int32_t headerLength = _writerHeader.Length();
    const std::int32_t bodyLength = _writer.Length();
    const std::int32_t total = headerLength + bodyLength;
    if (payload.size() < static_cast<std::size_t>(total))
        payload.resize(static_cast<std::size_t>(total));
    std::memcpy(payload.data(), _writerHeader.Data().data(), static_cast<std::size_t>(headerLength));
    if (bodyLength > 0)
        std::memcpy(payload.data() + headerLength, _writer.Data().data(), static_cast<std::size_t>(bodyLength));
    _snapshotsCache.clear();
    _updatedCache.clear();
    return total;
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

bool WorldSerializer::Run(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t size,
                          WorldChanges* changes, UnappliedUpdates* unapplied, EApplyFlag flags,
                          const OnLoadFunc& onLoadFunc, const std::shared_ptr<const void>& owner)
{
    if (offset < 0 || size < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(size) > array.size())
        throw Sys::ArgumentOutOfRangeException("size");
    std::uint32_t step = 0;
    EPacketResult result;
    try {
        result = Apply(array, offset, size, changes, unapplied, flags, onLoadFunc, owner, step);
    } catch (...) {
        ClearScratch();
        throw;
    }
    ClearScratch();
    _lastResult = result;
    if (result != EPacketResult::Ok)
        LogPacketFailed(result, step,
                        array.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size)));
    return result == EPacketResult::Ok;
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

EPacketResult WorldSerializer::CheckAdded(std::uint32_t id, bool rootSeen)
{
    // 0 is the wire form of "no object" and NullId is never handed out: neither names an object.
    if (id == 0 || id == NullId || _addedIds.contains(id))
        return EPacketResult::AddHeader;
    // Once a root arrived, the world is emptied before these objects are registered.
    if (!rootSeen && (_world->Objects().ContainsKey(id) || (_snapshots && _snapshots->GetSnapshot(id))))
        return EPacketResult::AddHeader;
    if ((_updateSteps && _updateSteps->ContainsKey(id)) || (_objReferences && _objReferences->ContainsKey(id)))
        return EPacketResult::AddHeader;
    return EPacketResult::Ok;
}

EPacketResult WorldSerializer::Apply(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t size,
                                     WorldChanges* changes, UnappliedUpdates* unapplied, EApplyFlag flags,
                                     const OnLoadFunc& onLoadFunc, const std::shared_ptr<const void>& owner,
                                     std::uint32_t& step)
{
    ClearScratch();
    _reader.Fill(array, offset, size);
    std::uint32_t packetStep = 0;
    std::uint16_t count = 0;
    std::uint8_t trafficFlags = 0;
    if (!_reader.Read(packetStep))
        return EPacketResult::Header;
    step = packetStep;
    if (!_reader.Read(count) || !_reader.Read(trafficFlags))
        return EPacketResult::Header;
    // A kinds list that runs past the packet is a truncated header, never bytes beyond it.
    const std::int32_t kindsSize = ChangeCompressor::CalculateSize(count);
    if (_reader.Remaining() < kindsSize)
        return EPacketResult::Header;
    _compressor.Parse(array, _reader.Position(), count);
    _reader.Shift(kindsSize);

    bool rootSeen = false;
    bool snapshotChanged = false;
    for (std::int32_t i = 0; i < count; ++i) {
        switch (_compressor.Item(i)) {
        case EChange::Added: {
            std::uint32_t id = 0;
            std::uint32_t typeId = 0;
            const FieldsInfo* info = nullptr;
            if (!_reader.Read(id) || !_reader.Read(typeId) || !_typeRegistry->GetInfoByCrc(typeId, info) ||
                info == nullptr)
                return EPacketResult::AddHeader;
            if (id == 1 && !rootSeen) {
                rootSeen = true;
                StartOver();
            }
            if (const EPacketResult check = CheckAdded(id, rootSeen); check != EPacketResult::Ok)
                return check;
            std::shared_ptr<WorldObject> obj;
            try {
                obj = info->Type().CreateBlankAs<WorldObject>();
            } catch (const Sys::Exception&) {
                // A type without a blank constructor yields no object.
            }
            if (!obj)
                return EPacketResult::AddCreate;
            _addedCache.AddChecked(AddedObject{id, obj, info});
            _addedIds.insert(id);
            if (_updateSteps)
                _updateSteps->Add(id, packetStep);
            if (_objReferences)
                _objReferences->Add(id, obj);
            if (changes)
                changes->AddAdded(obj);
            break;
        }
        case EChange::Updated: {
            std::uint32_t id = 0;
            if (!_reader.Read(id))
                return EPacketResult::AddHeader;
            if (changes) {
                std::shared_ptr<WorldObject> obj;
                if (FindWorldObject(id, obj) && obj)
                    changes->AddUpdated(obj);
            }
            _updatedCache.push_back(id);
            break;
        }
        case EChange::Event: {
            const std::int32_t start = _reader.Position();
            const TypeSerializer::Record record = _commands.Deserialize(_reader);
            if (record.Type && _statsDeserialization)
                _statsDeserialization->OnEvent(*record.Type, _reader.Position() - start);
            std::shared_ptr<WorldEvent> evt = std::dynamic_pointer_cast<WorldEvent>(record.Instance);
            if (!evt) {
                Core::Log::Error(Sys::Format("Failed to deserialize event (evt={0}/{1} crc={2} type='{3}')", packetStep,
                                            i, record.Id, record.Type ? record.Type->Name() : std::string("null")));
                return EPacketResult::EventsDeserialize;
            }
            if (changes)
                changes->AddEvent(evt);
            break;
        }
        case EChange::Destroyed: {
            std::uint32_t id = 0;
            if (!_reader.Read(id))
                return EPacketResult::Header;
            if (changes)
                changes->AddDestroyed(id);
            if (_snapshots && _snapshots->GetSnapshot(id)) {
                _snapshots->Remove(id);
                snapshotChanged = true;
            }
            if (_updateSteps)
                _updateSteps->Remove(id);
            _destroyedCache.push_back(id);
            break;
        }
        }
    }

    bool rootInstalled = false;
    if (_addedCache.Count() > 0) {
        // Everything is registered before any field is read, so that references among the new
        // objects, and to older ones, resolve.
        rootInstalled = _world->OnAdd(_addedCache.Items(), _addedCache.Count());
        for (std::int32_t i = 0; i < _addedCache.Count(); ++i) {
            const AddedObject& entry = _addedCache[i];
            const std::int32_t start = _reader.Position();
            bool read = false;
            try {
                read = FieldsInfoBinaryExtensions::Deserialize(*entry.Info, *entry.Obj, _reader, false);
            } catch (const Sys::Exception& e) {
                Core::Log::Error(Sys::Format("Object read failed (type='{0}' id={1}): {2}", entry.Info->Type().Name(),
                                            entry.Id, e.Message()));
            }
            if (!read)
                return EPacketResult::AddDeserialize;
            const std::int32_t length = _reader.Position() - start;
            if (_statsDeserialization)
                _statsDeserialization->OnAdd(entry.Info->Type(), length);
            _objectsAdded.push_back(entry.Obj);
            if (_snapshots) {
                _snapshots->Add(entry.Id, entry.Info).Update(packetStep, _reader.Memory(), start, length);
                snapshotChanged = true;
            }
        }
    }

    const bool checkStep = HasAnyFlag(flags, EApplyFlag::CheckUpdateStep);
    for (const std::uint32_t id : _updatedCache) {
        const std::int32_t headerPosition = _reader.Position();
        const EPacketResult result = ApplyUpdate(id, packetStep, checkStep, snapshotChanged);
        switch (result) {
        case EPacketResult::Ok:
            if (_updateSteps && HasAnyFlag(flags, EApplyFlag::RefreshUpdateStep))
                _updateSteps->Set(id, packetStep);
            break;
        case EPacketResult::CantApply:
            if (unapplied) {
                const UnappliedUpdate* kept = unapplied->Find(id);
                if (!kept || kept->Step < packetStep)
                    unapplied->Set(id, UnappliedUpdate{packetStep, array, headerPosition,
                                                       _reader.Position() - headerPosition, owner});
            }
            break;
        case EPacketResult::TooOld:
        case EPacketResult::ZeroUpdate:
            break;
        default:
            return result;
        }
    }

    if ((trafficFlags & Bit(ETrafficFlags::Finalized)) != 0) {
        _finalizedCache.clear();
        bool read = false;
        try {
            read = _reader.ReadList(&_finalizedCache, IdListType(), false);
        } catch (const Sys::Exception&) {
        }
        if (!read)
            return EPacketResult::DestroyDeserialize;
        if (_objReferences) {
            for (const std::uint32_t id : _finalizedCache)
                _objReferences->Remove(id);
        }
    }

    if (_snapshots && snapshotChanged)
        _snapshots->ResetCrc();
    if (rootInstalled && onLoadFunc)
        onLoadFunc(_world->RootObj());
    if (changes)
        changes->Step = packetStep;
    _world->OnChange(std::max(packetStep, _world->Step()), _objectsAdded, _objectsUpdated, _destroyedCache);
    return _reader.Remaining() == 0 ? EPacketResult::Ok : EPacketResult::FailRemaining;
}

EPacketResult WorldSerializer::ApplyUpdate(std::uint32_t id, std::uint32_t step, bool checkStep,
                                           bool& snapshotChanged)
{
    std::uint16_t header = 0;
    if (!_reader.Read(header))
        return EPacketResult::UpdateHeader0;
    const std::int32_t length = header & 0x7FFF;
    const bool isDiff = (header & IsDiffFlag) != 0;

    const std::weak_ptr<WorldObject>* entry = _world->Objects().Find(id);
    if (entry == nullptr)
        return _reader.Shift(length) ? EPacketResult::CantApply : EPacketResult::UpdateHeader2;
    const std::shared_ptr<WorldObject> obj = entry->lock();
    if (!obj) {
        Core::Log::Error(Sys::Format("Tried accessing gc-freed world object (id={0})", id));
        return EPacketResult::UpdateHeader3;
    }
    const FieldsInfo* info = FieldsOf(*obj);
    if (info == nullptr)
        return EPacketResult::UpdateHeader4;

    bool apply = true;
    if (_updateSteps) {
        const std::uint32_t* recorded = _updateSteps->Find(id);
        apply = recorded != nullptr && (!checkStep || step >= *recorded);
    }
    if (!apply)
        return _reader.Shift(length) ? EPacketResult::TooOld : EPacketResult::UpdateHeader5;
    if (length == 0)
        return EPacketResult::ZeroUpdate;
    if (_reader.Remaining() < length)
        return EPacketResult::UpdateDeserialize;

    const std::int32_t start = _reader.Position();
    bool read = false;
    try {
        read = FieldsInfoBinaryExtensions::Deserialize(*info, *obj, _reader, isDiff);
    } catch (const Sys::Exception& e) {
        Core::Log::Error(Sys::Format("Object read failed (type='{0}' id={1}): {2}", info->Type().Name(), id,
                                    e.Message()));
    }
    // Data that does not end where its header says belongs to no update.
    if (!read || _reader.Position() - start != length)
        return EPacketResult::UpdateDeserialize;
    if (_statsDeserialization)
        _statsDeserialization->OnUpdate(info->Type(), length);
    _objectsUpdated.push_back(obj);

    if (_snapshots) {
        if (WorldObjectSnapshot* snapshot = _snapshots->GetSnapshot(id)) {
            if (isDiff) {
                // The new full form exceeds the old one by at most the diff's own length.
                _writer.EnsureCapacity(static_cast<std::int32_t>(snapshot->ContentPrevious().size()) + length);
                snapshot->Serialize(step, *obj, _writer);
            } else {
                snapshot->Update(step, _reader.Memory(), start, length);
            }
            snapshotChanged = true;
        }
    }
    return EPacketResult::Ok;
}

bool WorldSerializer::ApplyUpdates(WorldChanges* changes, UnappliedUpdates& unapplied, EApplyFlag flags)
{
    ClearScratch();
    const bool checkStep = HasAnyFlag(flags, EApplyFlag::CheckUpdateStep);
    bool snapshotChanged = false;
    EPacketResult stop = EPacketResult::Ok;
    const UnappliedUpdate* failed = nullptr;
    for (const auto& [id, kept] : unapplied) {
        _reader.Fill(kept.Buffer, kept.Position, kept.Size);
        EPacketResult result = ApplyUpdate(id, kept.Step, checkStep, snapshotChanged);
        if (_reader.Remaining() != 0)
            result = EPacketResult::FailRemaining;
        if (result == EPacketResult::Ok) {
            if (_updateSteps && HasAnyFlag(flags, EApplyFlag::RefreshUpdateStep))
                _updateSteps->Set(id, kept.Step);
            if (changes)
                changes->AddUpdated(_objectsUpdated.back());
            continue;
        }
        if (result == EPacketResult::CantApply || result == EPacketResult::TooOld ||
            result == EPacketResult::ZeroUpdate)
            continue;
        stop = result;
        failed = &kept;
        break;
    }
    if (_snapshots && snapshotChanged)
        _snapshots->ResetCrc();
    _lastResult = stop;
    if (failed) {
        LogPacketFailed(stop, failed->Step,
                        failed->Buffer.subspan(static_cast<std::size_t>(failed->Position),
                                               static_cast<std::size_t>(failed->Size)));
        ClearScratch();
        return false;
    }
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
    _reader.Fill(array, offset, size);
    std::uint32_t packetStep = 0;
    std::uint16_t count = 0;
    std::uint8_t flags = 0;
    if (!_reader.Read(packetStep) || !_reader.Read(count) || !_reader.Read(flags))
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
