#pragma once
// A registry over the test types, resolvers for object ids and asset GUIDs, and helpers that write
// or read single fields of a test object.

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Support/Tidewell/JsonTestTypes.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/FieldsInfoBinaryExtensions.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Json/DeserializerJson.h"
#include "Platform/Tidewell/Json/SerializerJson.h"
#include "Shared/Base/Sys/Time/DateTime.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace JsonTest {

using Tidewell::Json::JsonValue;

// A fixed local zone three hours east of UTC, so that local-to-UTC conversions are known.
inline void UseFixedTimeZone()
{
    setenv("TZ", "UTC-3", 1);
    tzset();
    Sys::LocalTimeZone::Refresh();
}

struct Fixture {
    std::shared_ptr<Tidewell::Binary::TypeRegistry> registry = Tidewell::Binary::TypeRegistry::Create();
    std::map<std::uint32_t, std::shared_ptr<Tidewell::WorldObject>> objects;
    std::map<Sys::Guid, std::shared_ptr<Platform::Logic::Resources::Resource>> assets;

    Fixture() { registry->RegisterComplexType(Sys::TypeOf<Sample>()); }

    std::uint32_t Crc(const Sys::TypeInfo& type) const { return registry->GetCrcByType(type); }
    template <class T>
    std::uint32_t Crc() const
    {
        return Crc(Sys::TypeOf<T>());
    }

    Tidewell::Json::SerializerJson Writer() const
    {
        return Tidewell::Json::SerializerJson(registry->FieldsFunc(), registry->CrcFunc());
    }

    Tidewell::Json::DeserializerJson Reader()
    {
        return Tidewell::Json::DeserializerJson(
            registry->FieldsFunc(), registry->TypesFunc(),
            [this](const Sys::Guid& guid, const Sys::TypeInfo&) -> std::shared_ptr<Platform::Logic::Resources::Resource> {
                const auto it = assets.find(guid);
                return it == assets.end() ? nullptr : it->second;
            },
            [this](std::uint32_t id) -> std::shared_ptr<Tidewell::WorldObject> {
                const auto it = objects.find(id);
                return it == objects.end() ? nullptr : it->second;
            });
    }

    // A detached object of T under `id`, known to the readers.
    template <class T>
    std::shared_ptr<T> Object(std::uint32_t id)
    {
        auto object = Tidewell::MakeObject<T>(Sys::Blank{});
        object->SetWorld(id, nullptr);
        objects[id] = object;
        return object;
    }

    std::shared_ptr<Card> Asset(const Sys::Guid& guid)
    {
        auto card = Sys::MakeShared<Card>();
        card->SetGuid(guid);
        assets[guid] = card;
        return card;
    }

    const Tidewell::Binary::FieldsInfo& Table(const Sys::TypeInfo& type) const
    {
        const auto* info = registry->GetFieldsByType(type);
        if (!info)
            std::abort();
        return *info;
    }

    const Tidewell::Binary::FieldMetaInfo& Entry(const Sys::TypeInfo& type, std::string_view name) const
    {
        for (const auto& entry : Table(type).Fields()) {
            if (entry.Field->Name() == name)
                return entry;
        }
        std::abort();
    }

    // The member one field of `object` becomes, as written into a fresh document: "name":value.
    template <class T>
    std::string Member(const T& object, std::string_view name) const
    {
        auto writer = Writer();
        const auto& entry = Entry(Sys::TypeOf<T>(), name);
        writer.Field = entry.Field;
        entry.Write(entry, &object, writer);
        return std::string(writer.Text().substr(1));
    }

    // Reads the one field `name` of `object` from the JSON object text.
    template <class T>
    bool ReadMember(T& object, std::string_view name, const std::string& objectText)
    {
        const JsonValue json = JsonValue::parse(objectText);
        auto reader = Reader();
        reader.PushValue(json);
        const auto& entry = Entry(Sys::TypeOf<T>(), name);
        reader.Field = entry.Field;
        const bool read = entry.Read(entry, &object, reader);
        reader.PopValue();
        return read;
    }
};

} // namespace JsonTest
