#pragma once
// The synchronous key-value persistence: texts, raw integers and revisioned texts under string
// keys. Implementations write in memory and make the values durable on Flush.

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Utils/Storage/RevisionedText.h"

namespace Platform::Utils::Storage {

class IPersistence {
public:
    virtual ~IPersistence() = default;

    // The stored text, or valueDefault when the key is absent.
    virtual std::optional<std::string> GetString(const std::string& key,
                                                 const std::optional<std::string>& valueDefault) = 0;
    virtual void SetString(const std::string& key, const std::string& content) = 0;
    virtual RevisionedText GetRevisioned(const std::string& key) = 0;
    virtual void SetRevisioned(const std::string& key, std::int32_t version, std::uint32_t revision,
                               const std::string& content) = 0;
    virtual void Delete(const std::string& key) = 0;
    virtual void SetRawInt(const std::string& key, std::int32_t value) = 0;
    virtual std::int32_t GetRawInt(const std::string& key, std::int32_t valueDefault) = 0;
    virtual void Flush() = 0;
};

} // namespace Platform::Utils::Storage
