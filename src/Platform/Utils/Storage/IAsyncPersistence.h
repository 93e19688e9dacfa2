#pragma once
// The asynchronous key-value persistence: what the encrypted storage and the meta client's
// storages sit on. Objects travel as JSON documents; the typed forms GetObject<T>, SetObject<T>
// and Push<T> over them are in PersistenceObjects.h, so that this header stays free of the JSON
// library.
//
// `types` is the mask of the places to read or write; stores with one place ignore it, as they
// ignore `addTimeStamp`. No store interprets Version or Revision: what was written is read back.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Utils/Storage/EStorageType.h"
#include "Platform/Utils/Storage/RevisionedText.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Platform::Utils::Storage {

class IAsyncPersistence {
public:
    // Member order is not part of any stored object: readers go by name.
    using Json = nlohmann::json;

    virtual ~IAsyncPersistence() = default;

    // The stored object as a document; null when nothing is stored or the text does not parse.
    virtual Sys::Task<Json> GetObject(const std::string& key) = 0;
    virtual Sys::Task<> SetObject(const std::string& key, const Json& value, bool addTimeStamp) = 0;
    virtual Sys::Task<std::string> GetString(const std::string& key) = 0;
    virtual Sys::Task<> SetString(const std::string& key, const std::string& content) = 0;
    // Appends the object under a new child of the key (remote trees only).
    virtual Sys::Task<> Push(const std::string& key, const Json& value, bool addTimeStamp) = 0;
    virtual Sys::Task<> Delete(const std::string& key) = 0;
    virtual void Flush() = 0;
    virtual Sys::Task<> SetRevisioned(const std::string& key, std::int32_t version, std::uint32_t revision,
                                     const std::string& content, EStorageType types) = 0;
    virtual Sys::Task<RevisionedText> GetRevisioned(const std::string& key, EStorageType types) = 0;
};

} // namespace Platform::Utils::Storage
