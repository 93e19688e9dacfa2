/*
 * Joins an executing backend world and its replica in one process, passing only encoded bytes
 * between them. The constructor lists the whole backend as changes and applies them to the replica
 * as a first packet. After that ApplyCommand sends a command through Transfer, steps the backend
 * and brings the step back as a packet. All calls share one set of serializers, one writer and one
 * reader, so they must not overlap.
 */
#include "Platform/Meta/LocalMetaClientBase.h"

#include <utility>
#include <vector>

#include "Platform/Tidewell/Binary/Deserializer.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Platform/Tidewell/Binary/TypeSerializer.h"
#include "Platform/Tidewell/Binary/WorldSerializer.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Platform::Meta {

using Tidewell::Binary::WorldSerializer;

namespace {

WorldSerializer::Options ClientOptions()
{
    WorldSerializer::Options options;
    options.CapacityTotal = 0;
    options.EnableSnaphots = false;
    options.HoldStrongReferences = true;
    options.HalfFloatPrecision = false;
    return options;
}

// Precision is copied from the client's options, so the two sides cannot be given different
// settings. Options not set here keep their defaults.
WorldSerializer::Options BackendOptions(const WorldSerializer::Options& client)
{
    WorldSerializer::Options options;
    options.EnableIsDirtyCheck = true;
    options.HalfFloatPrecision = client.HalfFloatPrecision;
    return options;
}

// A packet the replica refuses means the two worlds no longer agree: carrying on would show the
// player a state the backend does not have, so the caller hears of it.
[[noreturn]] void ThrowApplyFailed(const WorldSerializer& serializer, std::uint32_t step)
{
    throw Sys::InvalidOperationException(Sys::Format("Replica failed to apply the step (step={0} result={1})", step,
                                                   WorldSerializer::ToString(serializer.LastResult())));
}

} // namespace

// Members are initialised in the order they are declared, and that order is needed: each
// serializer takes the address of the options above it, and the writer and reader are made from a
// serializer above them. The reader's callback captures `this`, so the struct has to stay at one
// address, which holding it through a unique_ptr ensures.
struct LocalMetaClientCore::Serializers {
    Serializers(Tidewell::WorldBase& backend, Tidewell::WorldBase& client,
                const std::shared_ptr<Tidewell::Binary::TypeRegistry>& registry,
                const Tidewell::Binary::ResourceFunc& resourceFunc)
        : optionsClient(ClientOptions()),
          serializerClient(client, registry, resourceFunc, &optionsClient),
          writerClient(serializerClient.Commands().CreateSerializer(WorldCapacity)),
          optionsBackend(BackendOptions(optionsClient)),
          serializerBackend(backend, registry, resourceFunc, &optionsBackend),
          readerBackend(serializerBackend.Commands().CreateDeserializer(
              [this](std::uint32_t id) { return serializerBackend.GetWorldObjectById(id); }))
    {
    }

    WorldSerializer::Options optionsClient;
    WorldSerializer serializerClient;
    Tidewell::Binary::Serializer writerClient;
    WorldSerializer::Options optionsBackend;
    WorldSerializer serializerBackend;
    Tidewell::Binary::Deserializer readerBackend;
};

LocalMetaClientCore::LocalMetaClientCore(std::shared_ptr<Tidewell::WorldBase> worldBackend,
                                         std::unique_ptr<Tidewell::WorldBase> worldClient,
                                         std::shared_ptr<Tidewell::Binary::TypeRegistry> registry,
                                         Tidewell::Binary::ResourceFunc resourceFunc, const LoadCallback& loadCallback)
    : _worldBackend(std::move(worldBackend)), _worldClient(std::move(worldClient))
{
    if (!_worldBackend)
        throw Sys::ArgumentNullException("worldBackend");
    if (!registry)
        throw Sys::ArgumentNullException("registry");
    // Both worlds are dereferenced here, so the null check on the backend has to come first. The
    // replica needs none, as LocalMetaClientBase passes in a world it has just made.
    _serializers = std::make_unique<Serializers>(*_worldBackend, *_worldClient, registry, resourceFunc);

    // What happened before the runner existed is already part of the state the replica copies.
    _worldBackend->Sync(nullptr);

    // The replica starts empty, so the first packet must carry the backend's full state and not
    // just the changes of its last step.
    Tidewell::WorldChanges changes;
    if (!_serializers->serializerBackend.Resync(&changes))
        throw Sys::InvalidOperationException("Backend world could not be listed for the replica");
    std::vector<std::uint8_t> packet;
    const std::int32_t length = _serializers->serializerBackend.SaveChanges(packet, changes, Tidewell::ETrackChange::All,
                                                                            WorldSerializer::AllChannels);
    changes.Clear();
    // The load callback runs inside this call, while the runner is still being constructed, so it
    // must work with the root it is given and not with the runner.
    if (!_serializers->serializerClient.ApplyChanges(packet, 0, length, nullptr, nullptr, Tidewell::EApplyFlag::None,
                                                     loadCallback))
        ThrowApplyFailed(_serializers->serializerClient, _worldBackend->Step());
}

// Defaulted here and not in the header because the unique_ptr can only delete Serializers where
// that type is complete.
LocalMetaClientCore::~LocalMetaClientCore() = default;

std::shared_ptr<Tidewell::WorldCommand> LocalMetaClientCore::Transfer(const Tidewell::WorldCommand& cmdIn)
{
    Serializers& s = *_serializers;
    // The writer is reused for every command, so it has to start afresh before the next one is
    // written.
    s.writerClient.Reset();
    const std::int32_t length = s.serializerClient.Commands().Serialize(cmdIn, s.writerClient);
    s.readerBackend.Fill(s.writerClient.Data(), 0, length);
    Core::Log::Message(Sys::Format("type='{0}' size={1}", cmdIn.GetType().Name(), length));

    // Object ids in the command are looked up through the callback given to the reader, so its
    // references become backend objects and not the replica's.
    const Tidewell::Binary::TypeSerializer::Record record = s.serializerBackend.Commands().Deserialize(s.readerBackend);
    // The cast gives null both for a missing instance and for an object that is not a command, so
    // one check covers both.
    auto cmd = std::dynamic_pointer_cast<Tidewell::WorldCommand>(record.Instance);
    if (!cmd)
        throw Sys::InvalidOperationException(
            Sys::Format("Command could not be read back (type='{0}' size={1})", cmdIn.GetType().Name(), length));
    return cmd;
}

LocalMetaCommandResult LocalMetaClientCore::ApplyCommand(const Tidewell::WorldCommand& cmdIn)
{
    const std::shared_ptr<Tidewell::WorldCommand> cmd = Transfer(cmdIn);
    Serializers& s = *_serializers;

    LocalMetaCommandResult result;
    result.Handled = _worldBackend->Process(0, 0, cmd);

    result.Changes = std::make_shared<Tidewell::WorldChanges>();
    Tidewell::WorldChanges& changes = *result.Changes;
    // From here the backend has moved on and nothing rolls it back: an exception further down
    // leaves the replica behind it.
    _worldBackend->DoStep(changes);
    if (!s.serializerBackend.Sync(changes))
        throw Sys::InvalidOperationException(
            Sys::Format("Step could not be prepared for the replica (step={0})", _worldBackend->Step()));

    std::vector<std::uint8_t> packet;
    const std::int32_t length =
        s.serializerBackend.SaveChanges(packet, changes, Tidewell::ETrackChange::All, WorldSerializer::AllChannels);

    // The step is already encoded in `packet`, so the list can be emptied and filled again by
    // ApplyChanges. It is the same object as `result.Changes`; without the clear, the caller would
    // find backend objects among the replica's.
    changes.Clear();
    if (!s.serializerClient.ApplyChanges(packet, 0, length, &changes, nullptr, Tidewell::EApplyFlag::None))
        ThrowApplyFailed(s.serializerClient, _worldBackend->Step());
    return result;
}

} // namespace Platform::Meta
