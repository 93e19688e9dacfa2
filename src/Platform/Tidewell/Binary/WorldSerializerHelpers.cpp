/*
 * Saves a whole world into one packet and loads it back, each time through a WorldSerializer that
 * lives for the one call. Saving first lets Resync list the world's objects as changes, then has
 * SaveChanges write that list; loading hands the packet to ApplyChanges. Both build the serializer
 * before asking the registry for errors, and stop there if it reports some. The two logging
 * functions serve the LoadRoot template in the header, which times the load around them.
 */
#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"

#include <string>
#include <vector>

#include "Platform/Logic/Resources/IResourceManager.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace Tidewell::Binary {

ResourceFunc WorldSerializerHelpers::ResourceLookup(const IResourceManager* rdata)
{
    return [rdata](const Sys::Guid& guid, const Sys::TypeInfo& type) -> std::shared_ptr<Resource> {
        return rdata ? rdata->GetResource(guid, type) : nullptr;
    };
}

SerializableByteSpan WorldSerializerHelpers::SerializeRoot(ISerializableWorld& root,
                                                           const std::shared_ptr<TypeRegistry>& registry,
                                                           const IResourceManager* rdata, const Options* options)
{
    try {
        // A copy, so that the two settings forced below do not show up in the caller's options.
        Options saving = options ? *options : Options{};
        // Without snapshots Resync keeps nothing to write, and the save would come out empty.
        saving.EnableSnaphots = true;
        saving.OmitUnregisteredReferences = true;
        WorldSerializer serializer(root, registry, ResourceLookup(rdata), &saving);
        // Asked before Resync, so nothing is written from field tables that hold unsupported
        // fields.
        if (const auto errors = registry->Errors()) {
            Core::Log::Error("Unsupported fields:\n" + FieldsInfo::GetErrorsText(&*errors));
            return {};
        }
        WorldChanges changes;
        // Resync fills the list that SaveChanges writes from, so the two calls cannot change
        // places.
        if (!serializer.Resync(&changes))
            return {};
        auto payload = std::make_shared<std::vector<std::uint8_t>>();
        const std::int32_t length = serializer.SaveChanges(*payload, changes, ETrackChange::All,
                                                           WorldSerializer::AllChannels);
        // The length SaveChanges returned bounds the span, not the vector's size, which may be
        // larger.
        return SerializableByteSpan(std::move(payload), 0, length);
    } catch (...) {
        // A failed save reaches the caller as an empty span. Load has no such handler: what its
        // serializer throws passes through to LoadRoot.
        Core::Log::Error(std::current_exception());
        return {};
    }
}

bool WorldSerializerHelpers::Load(ISerializableWorld& world, const std::shared_ptr<TypeRegistry>& registry,
                                  const IResourceManager* rdata, const SerializableByteSpan& content,
                                  const WorldSerializer::OnLoadFunc& callback, const Options& options, bool showStats)
{
    WorldSerializer serializer(world, registry, ResourceLookup(rdata), &options);
    if (showStats || options.EnableStats)
        serializer.StatsEnabled(true);
    if (const auto errors = registry->Errors()) {
        Core::Log::Error("Unsupported fields:\n" + FieldsInfo::GetErrorsText(&*errors));
        return false;
    }
    // With no apply flag set, updates are not compared with recorded steps and their steps are not
    // recorded.
    const bool loaded = serializer.ApplyChanges(content, nullptr, nullptr, EApplyFlag::None, callback);
    if (OperationalStats* stats = serializer.StatsDeserialization()) {
        std::vector<OperationalStats::Entry> add;
        std::vector<OperationalStats::Entry> update;
        std::vector<OperationalStats::Entry> events;
        // ExchangeStats hands out three lists together, of which the log line uses the additions
        // alone.
        stats->ExchangeStats(add, update, events);
        std::string line;
        for (const auto& [type, counter] : add)
            line += Sys::Format("{0}: ({1}, {2}) ", type->Name(), counter.Count, counter.Bytes);
        Core::Log::Message(line);
    }
    serializer.StatsEnabled(options.EnableStats);
    return loaded;
}

void WorldSerializerHelpers::LogLoaded(std::string_view typeName, std::int32_t size, std::int64_t milliseconds)
{
    Core::Log::Message(Sys::Format("type='{0}' size={1} time={2}ms", typeName, size, milliseconds));
}

void WorldSerializerHelpers::LogInstantiateFailed(std::string_view typeName, const std::exception_ptr& error)
{
    std::string message;
    try {
        // Rethrowing is how an exception_ptr gives up its message. A null one would be undefined
        // behaviour; LoadRoot calls this from inside its handler, where the pointer is set.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown error";
    }
    // There is no stack trace in this runtime; the full text (kind, message, inner errors) stands in.
    Core::Log::Error("Failed to instantiate root (type='" + std::string(typeName) + "' message='" + message +
                     "' trace='" + Sys::ExceptionFullText(error) + "')");
}

} // namespace Tidewell::Binary
