/*
 * Loads and saves whole worlds through a WorldSerializerJson that lives for one call. A load
 * passes through TimedLoad into LoadInto, which refuses a registry with errors, applies the
 * document and then insists that it brought a root. A save lets Resync list the live objects as
 * added changes and gives that list to SaveChanges. The two directions fail differently: a load
 * lets the exception reach the caller, while SerializeRoot answers with an empty buffer.
 */
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"

#include <string>

#include "Platform/Logic/Resources/IResourceManager.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Tasks/Stopwatch.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Tidewell::Json::WorldSerializerHelpersJson {

namespace {

const Core::RefModule& Module()
{
    // Built on first use, so a log call made during static initialization still finds it
    // constructed.
    static const Core::RefModule module("WorldSerializerHelpersJson", __FILE__);
    return module;
}

} // namespace

Binary::ResourceFunc ResourcesOf(const IResourceManager* rdata)
{
    if (!rdata)
        return {};
    // The lambda keeps the bare pointer, so the resource manager has to outlive the function and
    // any serializer that holds it.
    return [rdata](const Sys::Guid& guid, const Sys::TypeInfo& type) { return rdata->GetResource(guid, type); };
}

void LoadInto(WorldBase& world, const std::shared_ptr<Binary::TypeRegistry>& registry, const IResourceManager* rdata,
              std::span<const std::uint8_t> content, const LoadCallback& callback, const Options& options,
              bool showStats)
{
    WorldSerializerJson serializer(world, registry, ResourcesOf(rdata), &options);
    if (showStats || options.EnableStats)
        serializer.StatsEnabled(true);
    // Tested before ApplyChanges, so the world is still untouched when the registry is refused.
    if (const auto errors = registry->Errors())
        throw Sys::NotSupportedException("Unsupported fields:\n" + Binary::FieldsInfo::GetErrorsText(&*errors));
    // ApplyChanges returns nothing, and it runs the callback only when a root arrived, so the
    // callback is what records the arrival. It is passed even when the caller gave none.
    bool rootArrived = false;
    serializer.ApplyChanges(content, nullptr, EApplyFlag::None, [&](const std::shared_ptr<WorldRootObject>& root) {
        rootArrived = true;
        if (callback)
            callback(root);
    });
    // Without its own root the document would leave the freshly constructed one in place: a world
    // that was never saved.
    if (!rootArrived)
        throw Sys::InvalidOperationException("The document holds no root (type='" + world.RootType()->FullName() + "')");
}

namespace Detail {

void TimedLoad(const Sys::TypeInfo& rootType, std::size_t size, const std::function<void()>& load)
{
    Sys::Stopwatch watch = Sys::Stopwatch::StartNew();
    try {
        load();
    } catch (const std::exception& e) {
        const auto* rt = dynamic_cast<const Sys::Exception*>(&e);
        const std::string message = rt ? rt->Message() : std::string(e.what());
        // There are no stack traces here: the error's full text (kind, message, inner errors)
        // stands in for one.
        Core::Log::Write(Core::ELogLevel::Error,
                         "Failed to instantiate root (type='" + rootType.FullName() + "' message='" + message +
                             "' trace='" + Sys::ExceptionFullText(e) + "')",
                         Module(), "LoadRoot", __LINE__);
        // A bare throw passes on the original exception object; throwing `e` would cut it down to
        // std::exception and lose its type.
        throw;
    }
    Core::Log::Write(Core::ELogLevel::Message,
                     Sys::Format("type='{0}' size={1} time={2}ms", rootType.FullName(), size, watch.ElapsedMilliseconds()),
                     Module(), "LoadRoot", __LINE__);
}

} // namespace Detail

std::vector<std::uint8_t> SerializeRoot(ISerializableWorld& root, const std::shared_ptr<Binary::TypeRegistry>& registry,
                                        const IResourceManager* rdata, const Options* options)
{
    try {
        // As the binary save: an object the world no longer registers is not in the save.
        WorldSerializerJson::Options saving = options ? *options : WorldSerializerJson::Options{};
        // Set on a copy, so the caller's options keep their value.
        saving.OmitUnregisteredReferences = true;
        WorldSerializerJson serializer(root, registry, ResourcesOf(rdata), &saving);
        if (registry->HasErrors())
            return {};
        WorldChanges changes;
        // A false result means a live object's type is not registered, which Resync has already
        // logged.
        if (!serializer.Resync(&changes))
            return {};
        std::vector<std::uint8_t> payload;
        const std::int32_t length =
            serializer.SaveChanges(payload, changes, ETrackChange::All, WorldSerializerJson::AllChannels);
        // SaveChanges returns 0 after an error it has logged, so the cut also empties a buffer
        // that was partly filled.
        payload.resize(static_cast<std::size_t>(length));
        return payload;
    } catch (...) {
        // The buffer overflow exception, which SaveChanges lets through, ends here like any other
        // failure.
        Core::Log::Write(Core::ELogLevel::Error, Sys::ExceptionFullText(std::current_exception()), Module(),
                         "SerializeRoot", __LINE__, std::current_exception());
        return {};
    }
}

} // namespace Tidewell::Json::WorldSerializerHelpersJson
