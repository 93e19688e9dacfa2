#pragma once
// The store of saved byte contents: a byte range under a key, kept with a format version and a
// revision number that a reader learns before it decodes the content.

#include <cstdint>
#include <span>
#include <string>

#include "Platform/Utils/Storage/EStorageType.h"
#include "Platform/Utils/Storage/RevisionedBytes.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Platform::Utils::Storage {

class IStorage {
public:
    virtual ~IStorage() = default;

    // `types`: the places to read, passed to the persistence.
    virtual Sys::Task<RevisionedBytes> Retrieve(const std::string& key, EStorageType types) = 0;
    // The length of the encoded bytes. `data` is read before the call returns, so the caller's
    // buffer need not outlive it.
    virtual Sys::Task<std::int32_t> Store(const std::string& key, std::int32_t version, std::uint32_t revision,
                                         std::span<const std::uint8_t> data, bool compress,
                                         EStorageType types) = 0;
    virtual Sys::Task<> Delete(const std::string& key) = 0;
    virtual void Flush() = 0;
};

} // namespace Platform::Utils::Storage
