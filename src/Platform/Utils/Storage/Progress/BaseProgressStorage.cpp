/*
 * Serializes a world into bytes and passes them to an IStorage, and reads them back with a check
 * on the format version. Both save methods only supply a serializing callback; SaveRootInternal
 * runs it, skips empty results and sends the bytes through StoreRoot, which Store also uses. Fetch
 * and Store are the short forms that fill in the object's own key and major. The members are const
 * after construction, so calls share no changing state here apart from the storage itself.
 */
#include "Platform/Utils/Storage/Progress/BaseProgressStorage.h"

#include <utility>
#include <vector>

#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Tasks/Stopwatch.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Platform::Meta {

BaseProgressStorage::BaseProgressStorage(std::shared_ptr<IStorage> storage, std::string key, std::int32_t major)
    : _storage(std::move(storage)), _key(std::move(key)), _major(major)
{
    // Tests the member, since the parameter has already been moved from and is null by now.
    if (!_storage)
        throw Sys::ArgumentNullException("storage");
}

Sys::Task<> BaseProgressStorage::Clear()
{
    co_await _storage->Delete(_key);
}

void BaseProgressStorage::Flush()
{
    _storage->Flush();
}

Sys::Task<RevisionedBytes> BaseProgressStorage::Fetch(EStorageType types)
{
    // AnyMajor switches off the version check in FetchRoot, so content of an older major arrives
    // intact and the caller has to compare Version itself.
    return FetchRoot(_key, types, AnyMajor);
}

Sys::Task<RevisionedBytes> BaseProgressStorage::FetchRoot(std::string key, EStorageType types,
                                                         std::int32_t majorExpected)
{
    RevisionedBytes data;
    try {
        data = co_await _storage->Retrieve(key, types);
    } catch (...) {
        // Logged here because the key's owner may never look at the task; the rethrow still
        // delivers the same error to whoever awaits it.
        Core::Log::Error(std::current_exception());
        throw;
    }
    if (majorExpected != AnyMajor && data.Version != majorExpected) {
        Core::Log::Message(Sys::Format("Content not supported (key='{0}' expected={1} actual={2})", key,
                                      majorExpected, data.Version));
        // Only the content is dropped. With expected 3 and stored 2, the caller gets an empty
        // range with Version still 2, which tells a mismatch from a matching record that is empty.
        data.Content = ByteRange{};
    }
    co_return data;
}

Sys::Task<std::int32_t> BaseProgressStorage::Store(std::span<const std::uint8_t> content, std::uint32_t revision,
                                                  EStorageType types)
{
    return StoreRoot(_key, content, _major, revision, types);
}

Sys::Task<std::int32_t> BaseProgressStorage::StoreRoot(std::string key, std::span<const std::uint8_t> contentDecrypted,
                                                      std::int32_t major, std::uint32_t revision, EStorageType types)
{
    // The storage reads the bytes during this call, before anything here is suspended, so the
    // caller's buffer is no longer needed once StoreRoot has returned.
    co_return co_await _storage->Store(key, major, revision, contentDecrypted, true, types);
}

Sys::Task<bool> BaseProgressStorage::SaveRootBinary(std::string key, Tidewell::ISerializableWorld& root,
                                                   std::int32_t major,
                                                   std::shared_ptr<Tidewell::Binary::TypeRegistry> registry,
                                                   const Platform::Logic::Resources::IResourceManager* rdata,
                                                   const Tidewell::Binary::WorldSerializer::Options* options,
                                                   EStorageType types)
{
    // The callback runs before SaveRootInternal first suspends, while registry, rdata and options
    // are still the caller's.
    return SaveRootInternal(
        std::move(key), root, major,
        [registry = std::move(registry), rdata, options](Tidewell::ISerializableWorld& world) {
            const Tidewell::Binary::SerializableByteSpan span =
                Tidewell::Binary::WorldSerializerHelpers::SerializeRoot(world, registry, rdata, options);
            // An empty range is the signal SaveRootInternal turns into false; otherwise the range
            // shares ownership of the buffer, so the bytes outlive the local span.
            if (span.Length() == 0)
                return ByteRange{};
            return ByteRange{span.Memory(), span.Offset(), span.Length()};
        },
        types);
}

Sys::Task<bool> BaseProgressStorage::SaveRootJson(std::string key, Tidewell::ISerializableWorld& root,
                                                 std::int32_t major,
                                                 std::shared_ptr<Tidewell::Binary::TypeRegistry> registry,
                                                 const Platform::Logic::Resources::IResourceManager* rdata,
                                                 const Tidewell::Json::WorldSerializerJson::Options* options,
                                                 EStorageType types)
{
    return SaveRootInternal(
        std::move(key), root, major,
        [registry = std::move(registry), rdata, options](Tidewell::ISerializableWorld& world) {
            // The vector is local to the callback, so it is moved into a shared buffer that the
            // returned range keeps alive.
            std::vector<std::uint8_t> bytes =
                Tidewell::Json::WorldSerializerHelpersJson::SerializeRoot(world, registry, rdata, options);
            if (bytes.empty())
                return ByteRange{};
            return ByteRange::Of(std::move(bytes));
        },
        types);
}

Sys::Task<bool> BaseProgressStorage::SaveRootInternal(std::string key, Tidewell::ISerializableWorld& root,
                                                     std::int32_t major, SerializeCallback callback,
                                                     EStorageType types)
{
    // Everything that reads the world happens before the first suspension: the saved state is the
    // state at the call, and the world may change as soon as the call has returned.
    Sys::Stopwatch timer = Sys::Stopwatch::StartNew();
    // Kept as a local of the coroutine, so the span passed to StoreRoot and the size logged
    // afterwards stay valid across the await.
    const ByteRange content = callback(root);
    // Leaving before StoreRoot means a failed serialization does not replace what is already
    // stored under the key.
    if (content.IsEmpty())
        co_return false;
    // Must be read before Restart, which sets the timer back to zero for the store measurement.
    const std::int64_t serializeMs = timer.ElapsedMilliseconds();
    timer.Restart();
    // Taken before the await, because root is a reference the caller may change or destroy once
    // this suspends.
    const std::uint32_t revision = root.Step();

    const std::int32_t stored = co_await StoreRoot(key, content.AsSpan(), major, revision, types);
    // Reached only when the store succeeded; 5000 serialized bytes for which the storage reports
    // 1200 read as size=5000->1200.
    Core::Log::Message(Sys::Format("key='{0}' size={1}->{2} serialize={3}ms store={4}ms", key, content.Count, stored,
                                  serializeMs, timer.ElapsedMilliseconds()));
    co_return true;
}

} // namespace Platform::Meta
