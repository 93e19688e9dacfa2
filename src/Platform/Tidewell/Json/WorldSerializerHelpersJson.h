#pragma once
// A whole world as one JSON document and back: the saved-profile form.
//
//     auto bytes = WorldSerializerHelpersJson::SerializeRoot(world, registry, &resources, nullptr);
//     auto loaded = WorldSerializerHelpersJson::LoadRoot<MetaRoot>(registry, &resources, bytes,
//                                                                  completeRoot, options, false);
//
// A load either gives a complete world or fails: a document that does not parse, holds no root of
// the requested type, or whose objects cannot be read throws, and no partly filled world escapes.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Platform/Tidewell/Json/WorldSerializerJson.h"
#include "Platform/Tidewell/World/World.h"

namespace Platform::Logic::Resources {
class IResourceManager;
} // namespace Platform::Logic::Resources

namespace Tidewell::Json::WorldSerializerHelpersJson {

using IResourceManager = Platform::Logic::Resources::IResourceManager;
using Options = WorldSerializerJson::Options;
using LoadCallback = WorldSerializerJson::LoadCallback;

// The resource lookup of the serializers over a resource manager (empty for none).
Binary::ResourceFunc ResourcesOf(const IResourceManager* rdata);

// Fills a new world from the document: Sys::NotSupportedException "Unsupported fields:\n" + the
// registry's errors when it has any, the errors of ApplyChanges, and Sys::InvalidOperationException
// when the document installed no root. `callback` runs with the new root before any object is
// initialised (callers complete the root there: commands, static data).
void LoadInto(WorldBase& world, const std::shared_ptr<Binary::TypeRegistry>& registry, const IResourceManager* rdata,
              std::span<const std::uint8_t> content, const LoadCallback& callback, const Options& options,
              bool showStats);

// A new World<T> (step time 0, every capability) holding the document's objects.
template <class T>
std::unique_ptr<World<T>> InstantiateRoot(const std::shared_ptr<Binary::TypeRegistry>& registry,
                                          const IResourceManager* rdata, std::span<const std::uint8_t> content,
                                          const LoadCallback& callback, const Options& options, bool showStats)
{
    auto world = std::make_unique<World<T>>(0.0f, EWorldFlags::FullMask);
    LoadInto(*world, registry, rdata, content, callback, options, showStats);
    return world;
}

namespace Detail {
// Times `load` and logs the Message "type='{0}' size={1} time={2}ms", or on failure the Error
// "Failed to instantiate root (type='...' message='...' trace='...')" before the failure goes on.
void TimedLoad(const Sys::TypeInfo& rootType, std::size_t size, const std::function<void()>& load);
} // namespace Detail

// InstantiateRoot with a timing line and a failure line.
template <class T>
std::unique_ptr<World<T>> LoadRoot(const std::shared_ptr<Binary::TypeRegistry>& registry, const IResourceManager* rdata,
                                   std::span<const std::uint8_t> content, const LoadCallback& callback,
                                   const Options& options, bool showStats)
{
    std::unique_ptr<World<T>> world;
    Detail::TimedLoad(Sys::TypeOf<T>(), content.size(), [&] {
        world = InstantiateRoot<T>(registry, rdata, content, callback, options, showStats);
    });
    return world;
}

// Every live object of `root` as one document of added entries ("flags" 4); empty when the
// registry has errors, an object's type is not registered or anything fails (logged).
std::vector<std::uint8_t> SerializeRoot(ISerializableWorld& root, const std::shared_ptr<Binary::TypeRegistry>& registry,
                                        const IResourceManager* rdata, const Options* options);

} // namespace Tidewell::Json::WorldSerializerHelpersJson
