#pragma once
// `BaseProgressStorage` keeps one saved world under one storage key: the world's root serialized
// as one JSON document or one binary packet, stored compressed through an IStorage with the world
// format's major version as the stored version and the world's step as the revision. A fetch hands
// the content back with its version, so the caller can refuse or upgrade an old one.
//
//     MetaProgressStorage storage(encrypted);                     // fixes key and current major
//     bool saved = co_await storage.SaveRootJson(storage.Key(), world, storage.Major(), registry,
//                                                &resources, nullptr, EStorageType::All);
//     RevisionedBytes stored = co_await storage.Fetch(EStorageType::Local);
//     if (stored.Version != storage.Major()) ... upgrade or discard ...
//
// Saves are neither queued nor merged: each serializes and stores on its own, and the order in
// which concurrent stores of one key arrive is the persistence's. The world is read only during
// the call itself (before anything is awaited), so the saved state is the one at the call.
//
// Every operation that returns a task delivers its errors through the task.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "Platform/Tidewell/Binary/WorldSerializer.h"
#include "Platform/Tidewell/Json/WorldSerializerJson.h"
#include "Platform/Utils/Storage/EStorageType.h"
#include "Platform/Utils/Storage/IStorage.h"
#include "Platform/Utils/Storage/RevisionedBytes.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Platform::Logic::Resources {
class IResourceManager;
} // namespace Platform::Logic::Resources

namespace Platform::Meta {

using Platform::Utils::Storage::ByteRange;
using Platform::Utils::Storage::EStorageType;
using Platform::Utils::Storage::IStorage;
using Platform::Utils::Storage::RevisionedBytes;

class BaseProgressStorage {
public:
    // The expected major that accepts whatever major was stored.
    static constexpr std::int32_t AnyMajor = 2147483647;

    // The world's root in stored form; an empty range when nothing could be serialized (the
    // serializer has logged why).
    using SerializeCallback = std::function<ByteRange(Tidewell::ISerializableWorld& world)>;

    BaseProgressStorage(std::shared_ptr<IStorage> storage, std::string key, std::int32_t major);
    virtual ~BaseProgressStorage() = default;

    const std::string& Key() const noexcept { return _key; }
    std::int32_t Major() const noexcept { return _major; }
    const std::shared_ptr<IStorage>& Storage() const noexcept { return _storage; }

    // Deletes this storage's key.
    Sys::Task<> Clear();
    // Has the storage write its pending data out; returns when it has.
    void Flush();

    // This storage's key, whatever major it was stored with.
    Sys::Task<RevisionedBytes> Fetch(EStorageType types);
    // The stored record. When `majorExpected` is not AnyMajor and the stored version differs, the
    // record comes back with an empty content (version, revision, token and source kept) after a
    // Message line "Content not supported (...)". A key never stored gives an empty content. A
    // failing retrieval is logged as an Error and fails the task with the same error.
    Sys::Task<RevisionedBytes> FetchRoot(std::string key, EStorageType types, std::int32_t majorExpected);

    // StoreRoot under this storage's key and major.
    Sys::Task<std::int32_t> Store(std::span<const std::uint8_t> content, std::uint32_t revision, EStorageType types);
    // Stores the bytes compressed, `major` as the version; the length the storage reports. The
    // bytes are read before the call returns.
    Sys::Task<std::int32_t> StoreRoot(std::string key, std::span<const std::uint8_t> contentDecrypted, std::int32_t major,
                                     std::uint32_t revision, EStorageType types);

    // The whole world as one binary packet (null options: the binary serializer's defaults).
    Sys::Task<bool> SaveRootBinary(std::string key, Tidewell::ISerializableWorld& root, std::int32_t major,
                                  std::shared_ptr<Tidewell::Binary::TypeRegistry> registry,
                                  const Platform::Logic::Resources::IResourceManager* rdata,
                                  const Tidewell::Binary::WorldSerializer::Options* options, EStorageType types);
    // The whole world as one JSON document (null options: the JSON form's defaults).
    Sys::Task<bool> SaveRootJson(std::string key, Tidewell::ISerializableWorld& root, std::int32_t major,
                                std::shared_ptr<Tidewell::Binary::TypeRegistry> registry,
                                const Platform::Logic::Resources::IResourceManager* rdata,
                                const Tidewell::Json::WorldSerializerJson::Options* options, EStorageType types);
    // Serializes `root` at once with `callback` and stores the result under `key` with the
    // world's step as the revision; false, with nothing stored, when the callback gives an empty
    // range. Logs "key='{0}' size={1}->{2} serialize={3}ms store={4}ms" after the store.
    Sys::Task<bool> SaveRootInternal(std::string key, Tidewell::ISerializableWorld& root, std::int32_t major,
                                    SerializeCallback callback, EStorageType types);

private:
    const std::shared_ptr<IStorage> _storage;
    const std::string _key;
    const std::int32_t _major;
};

// The static data of a data asset could not be loaded: the message is the hash that names the
// static data set, the inner error the reason.
class StaticDataException : public Sys::Exception {
public:
    StaticDataException(std::string dataSha, std::exception_ptr ex)
        : Sys::Exception(dataSha, std::move(ex)), DataSha(std::move(dataSha))
    {
    }
    std::string_view TypeName() const noexcept override { return "Platform.Meta.StaticDataException"; }

    const std::string DataSha;
};

} // namespace Platform::Meta
