#include "Platform/Tidewell/Binary/TypeSerializer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/ExactCast.h"
#include "Shared/Base/Sys/Types/Object.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell::Binary {

TypeSerializer TypeSerializer::Create(std::span<const Sys::TypeInfo* const> types, ResourceFunc resourceFunc,
                                      std::function<std::int32_t(const Sys::FieldInfo&)> offsetFunc,
                                      bool halfFloatPrecision,
                                      std::function<std::uint32_t(const Sys::TypeInfo&)> crcCalcOverrideFunc)
{
    auto registry = TypeRegistry::Create(std::move(offsetFunc), halfFloatPrecision, std::move(crcCalcOverrideFunc));
    for (const Sys::TypeInfo* type : types)
        registry->RegisterSimpleType(*type);
    return TypeSerializer(std::move(registry), std::move(resourceFunc));
}

TypeSerializer::TypeSerializer(std::shared_ptr<TypeRegistry> typeRegistry, ResourceFunc resourceFunc)
    : _typeRegistry(std::move(typeRegistry)), _resourceFunc(std::move(resourceFunc))
{
}

std::optional<std::vector<TypeError>> TypeSerializer::Errors() const
{
    std::vector<const FieldsInfo*> tables;
    for (const auto& [type, info] : _typeRegistry->Types())
        tables.push_back(info);
    std::vector<TypeError> errors;
    FieldsInfo::FetchErrors(tables, errors);
    if (errors.empty())
        return std::nullopt;
    return errors;
}

const FieldsInfo* TypeSerializer::GetFieldsByType(const Sys::TypeInfo& type) const
{
    return _typeRegistry->GetFieldsByType(type);
}

const FieldsInfo* TypeSerializer::RegisterSimpleType(const Sys::TypeInfo& type)
{
    return _typeRegistry->RegisterSimpleType(type);
}

std::int32_t TypeSerializer::Serialize(const Sys::Object& cmd, Serializer& writer)
{
    const Sys::TypeInfo& type = cmd.GetType();
    const FieldsInfo* info = GetFieldsByType(type);
    if (info == nullptr) {
        Core::Log::Error("type isn't registered (possible race condition): type=" + type.Name());
        info = RegisterSimpleType(type);
        if (info == nullptr)
            throw Sys::InvalidOperationException("type can't be serialized: type=" + type.FullName());
    }
    const std::int32_t start = writer.Position();
    writer.Write(info->Crc());
    // The table is the one of the record's own type, so the record is an instance of exactly it.
    info->WriteFields(cmd, writer);
    CheckWithinMemory(writer, type);
    return writer.Position() - start;
}

void TypeSerializer::ReportMemoryDamage(const Serializer& writer, const Sys::TypeInfo& type)
{
    // The writer's own address is its identity: enough to tell two writers apart in a log.
    const auto identity = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&writer) >> 4);
    Core::Log::Error("memory damage detected: type=" + type.Name() + " writer=" + std::to_string(identity));
}

void TypeSerializer::LogReadFailed(const Sys::TypeInfo& type, std::uint32_t id, const Sys::Exception& e)
{
    Core::Log::Error("Record read failed (type=" + type.Name() + " id=" + std::to_string(id) + "): " + e.Message());
}

const TypeSerializer::CrcSlot* TypeSerializer::LearnCrc(std::uint32_t crc) const
{
    CrcSlot& slot = _crcSlots[CrcSlotOf(crc)];
    // Another reader of the registry may have learnt it; an id without a table is never shared.
    SharedReadTables* const shared = _typeRegistry->ReaderTables();
    std::atomic<const CrcSlot*>* place = nullptr;
    if (const CrcSlot* known = shared->FindRecordType(crc, place)) {
        slot = *known;
        return &slot;
    }
    const FieldsInfo* info = nullptr;
    if (!_typeRegistry->GetInfoByCrc(crc, info) || info == nullptr)
        return nullptr;
    slot = CrcSlot{.Crc = crc, .Info = info};
    // Exactly the types whose CreateObject and FromObject are these two calls.
    const Sys::TypeInfo& type = info->Type();
    const Sys::Detail::ObjectOps* ops = Sys::Detail::MetadataAccess::Objects(type);
    if (!Sys::Detail::MetadataAccess::Values(type) && ops && ops->newDefault && ops->fromObject && type.CanCreate()) {
        slot.New = ops->newDefault;
        slot.FromObject = ops->fromObject;
        // The event's place is the class's alone, so one event made here finds it for every
        // record of the id, by the cast that would otherwise be asked for each. Only events are
        // made: the ids of world objects come here too, and making one of those is not free of
        // effects.
        const Sys::TypeInfo& eventType = Sys::TypeOf<WorldEvent>();
        if (type.IsSubclassOf(eventType)) {
            const std::shared_ptr<Sys::Object> probe = slot.New();
            const auto at = reinterpret_cast<std::uintptr_t>(probe.get());
            const void* const evt = Sys::CastExact(type, slot.FromObject(probe.get()), eventType);
            const auto before = static_cast<std::intptr_t>(at - reinterpret_cast<std::uintptr_t>(evt));
            if (evt && before >= 0 && before <= std::intptr_t{UINT16_MAX}) {
                slot.Event = true;
                slot.EventBefore = static_cast<std::uint16_t>(before);
            }
        }
    }
    if (place)
        SharedReadTables::Publish(*place, slot);
    return &slot;
}

Serializer TypeSerializer::CreateSerializer(std::uint32_t capacity) const
{
    Serializer writer(_typeRegistry->FieldsFunc(), _typeRegistry->CrcFunc(), capacity, true);
    writer.ShareContainerSlots(_typeRegistry->WriterContainerSlots());
    return writer;
}

Deserializer TypeSerializer::CreateDeserializer(WorldObjectFunc func) const
{
    Deserializer reader(_typeRegistry->FieldsFunc(), _typeRegistry->TypesFunc(), _resourceFunc, std::move(func), true);
    reader.ShareReadTables(_typeRegistry->ReaderTables());
    return reader;
}

} // namespace Tidewell::Binary
