#pragma once
// Whole-world save and load: a world as one delta packet (every object as added, in ascending id
// order, as Resync reports them) and back. A saved world is read exactly like the first packet a
// replica receives.
//
//     SerializableByteSpan bytes = WorldSerializerHelpers::SerializeRoot(world, registry, &resources, nullptr);
//     std::unique_ptr<World<RaidRoot>> copy =
//         WorldSerializerHelpers::LoadRoot<RaidRoot>(registry, &resources, bytes, nullptr, options, false);

#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string_view>

#include "Platform/Tidewell/Binary/SerializableByteSpan.h"
#include "Platform/Tidewell/Binary/WorldSerializer.h"
#include "Platform/Tidewell/World/World.h"
#include "Shared/Base/Sys/Tasks/Stopwatch.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Platform::Logic::Resources {
class IResourceManager;
} // namespace Platform::Logic::Resources

namespace Tidewell::Binary {

class WorldSerializerHelpers {
public:
    using Options = WorldSerializer::Options;
    using IResourceManager = Platform::Logic::Resources::IResourceManager;

    WorldSerializerHelpers() = delete;

    // The data-asset lookup of a resource manager (null: every asset is missing). The manager must
    // outlive the function.
    static ResourceFunc ResourceLookup(const IResourceManager* rdata);

    // The world as one packet (the span's array may be longer than it), or the empty span when the
    // registry has errors or anything fails (logged). Never throws. Snapshots are taken whatever
    // `options` says, since the packet is written from them. A reference to an object the world no
    // longer registers (destroyed) is saved as no object: the save does not carry it.
    static SerializableByteSpan SerializeRoot(ISerializableWorld& root, const std::shared_ptr<TypeRegistry>& registry,
                                              const IResourceManager* rdata, const Options* options);

    // Applies a saved world to `world`: the content's root (id 1) resets it, then `callback` runs
    // with the new root. False when the registry has errors or the packet failed (both logged).
    static bool Load(ISerializableWorld& world, const std::shared_ptr<TypeRegistry>& registry,
                     const IResourceManager* rdata, const SerializableByteSpan& content,
                     const WorldSerializer::OnLoadFunc& callback, const Options& options, bool showStats);

    // A new world of root type T (step time 0, every flag) holding the loaded objects, or null.
    template <class T>
    static std::unique_ptr<World<T>> InstantiateRoot(const std::shared_ptr<TypeRegistry>& registry,
                                                     const IResourceManager* rdata, const SerializableByteSpan& content,
                                                     const WorldSerializer::OnLoadFunc& callback,
                                                     const Options& options, bool showStats)
    {
        auto world = std::make_unique<World<T>>(0.0f, EWorldFlags::FullMask);
        if (!Load(*world, registry, rdata, content, callback, options, showStats))
            return nullptr;
        return world;
    }

    // InstantiateRoot with a timing line; an exception from the world, the registry or the reader
    // is logged and passed on.
    template <class T>
    static std::unique_ptr<World<T>> LoadRoot(const std::shared_ptr<TypeRegistry>& registry,
                                              const IResourceManager* rdata, const SerializableByteSpan& content,
                                              const WorldSerializer::OnLoadFunc& callback, const Options& options,
                                              bool showStats)
    {
        const Sys::Stopwatch watch = Sys::Stopwatch::StartNew();
        try {
            std::unique_ptr<World<T>> world = InstantiateRoot<T>(registry, rdata, content, callback, options, showStats);
            LogLoaded(Sys::TypeOf<T>().FullName(), content.Length(), watch.ElapsedMilliseconds());
            return world;
        } catch (...) {
            LogInstantiateFailed(Sys::TypeOf<T>().FullName(), std::current_exception());
            throw;
        }
    }

private:
    static void LogLoaded(std::string_view typeName, std::int32_t size, std::int64_t milliseconds);
    static void LogInstantiateFailed(std::string_view typeName, const std::exception_ptr& error);
};

} // namespace Tidewell::Binary
