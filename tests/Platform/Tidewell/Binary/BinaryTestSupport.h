#pragma once
// Writers, readers and a registry over the test types, with resolvers for object ids and asset
// GUIDs, and byte helpers for expected layouts.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "Support/Tidewell/BinaryTestTypes.h"
#include "Platform/Tidewell/Binary/Deserializer.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"

namespace BinaryTest {

using Bytes = std::vector<std::uint8_t>;

// Concatenated byte groups, written as they appear on the wire.
inline Bytes B(std::initializer_list<std::initializer_list<int>> groups)
{
    Bytes out;
    for (const auto& group : groups)
        for (int b : group)
            out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

inline Bytes Written(const Tidewell::Binary::Serializer& writer)
{
    const auto span = writer.Written();
    return Bytes(span.begin(), span.end());
}

// A registry of the test world-object types, and the objects and assets its readers resolve.
struct Fixture {
    std::shared_ptr<Tidewell::Binary::TypeRegistry> registry = Tidewell::Binary::TypeRegistry::Create();
    std::map<std::uint32_t, std::shared_ptr<Tidewell::WorldObject>> objects;
    std::map<Sys::Guid, std::shared_ptr<Platform::Logic::Resources::Resource>> assets;

    Fixture()
    {
        registry->RegisterComplexType(Sys::TypeOf<Hero>());
        registry->RegisterComplexType(Sys::TypeOf<Bag>());
    }

    Tidewell::Binary::Serializer Writer(bool support = true, std::uint32_t capacity = 1 << 17) const
    {
        return Tidewell::Binary::Serializer(registry->FieldsFunc(), registry->CrcFunc(), capacity, support);
    }

    Tidewell::Binary::Deserializer Reader(bool support = true)
    {
        return Tidewell::Binary::Deserializer(
            registry->FieldsFunc(), registry->TypesFunc(),
            [this](const Sys::Guid& guid, const Sys::TypeInfo&) -> std::shared_ptr<Platform::Logic::Resources::Resource> {
                const auto it = assets.find(guid);
                return it == assets.end() ? nullptr : it->second;
            },
            [this](std::uint32_t id) -> std::shared_ptr<Tidewell::WorldObject> {
                const auto it = objects.find(id);
                return it == objects.end() ? nullptr : it->second;
            },
            support);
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
};

} // namespace BinaryTest
