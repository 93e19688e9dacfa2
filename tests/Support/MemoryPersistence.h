/*
 * Stands in for stored preferences by keeping texts and integers in two separate maps and counting
 * flushes. Writes show up in reads at once, without a Flush, and the public members let a test
 * fill or inspect the state directly.
 */
#pragma once
// An in-memory preference persistence for the tests of libraries that use platform_storage: texts
// and raw integers in maps, with the number of flushes.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Platform/Utils/Storage/IPersistence.h"

namespace TestSupport {

class MemoryPersistence final : public Platform::Utils::Storage::IPersistence {
public:
    std::optional<std::string> GetString(const std::string& key, const std::optional<std::string>& valueDefault) override
    {
        // Only a missing key gives the default; a stored empty text comes back as an empty text.
        const auto found = Texts.find(key);
        return found == Texts.end() ? valueDefault : std::optional<std::string>(found->second);
    }
    void SetString(const std::string& key, const std::string& content) override { Texts[key] = content; }
    Platform::Utils::Storage::RevisionedText GetRevisioned(const std::string&) override { return {}; }
    void SetRevisioned(const std::string&, std::int32_t, std::uint32_t, const std::string&) override {}
    // One key may sit in both maps at once, so both are erased; an unknown key is no error.
    void Delete(const std::string& key) override
    {
        Texts.erase(key);
        Ints.erase(key);
    }
    void SetRawInt(const std::string& key, std::int32_t value) override { Ints[key] = value; }
    std::int32_t GetRawInt(const std::string& key, std::int32_t valueDefault) override
    {
        const auto found = Ints.find(key);
        return found == Ints.end() ? valueDefault : found->second;
    }
    void Flush() override { ++Flushes; }

    std::map<std::string, std::string> Texts;
    std::map<std::string, std::int32_t> Ints;
    int Flushes = 0;
};

} // namespace TestSupport
