#pragma once
// The device's preferences store: typed values (32-bit integers, single-precision numbers and
// texts) under string keys, kept in memory and written to one JSON file in the persistent-data
// folder on Save. Each key holds one value; setting a key replaces its value whatever its type,
// and reading a key as another type than it holds gives the default.
//
// File form, one compact JSON object, entries in the order they were added:
//     {"FrameRate":{"int":60},"MusicVolume":{"float":"0.75"},"Nickname":{"string":"Ann"}}
// Numbers of type float are texts in the invariant format, so a change of the device's locale
// never changes how they read. Save replaces the file atomically; a save that fails keeps both the
// previous file and the unsaved changes (the next Save writes them). A file that cannot be read
// is moved aside and logged, and the store starts empty.
//
// Safe to use from any thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Platform::Utils::Storage {

class PreferencesStore {
public:
    static constexpr std::string_view FileName = "preferences.json";

    // Loads the file FileName in `persistentDataPath` when there is one.
    explicit PreferencesStore(std::string persistentDataPath);
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // The store of the device, in StorageLocation's folder, created on first use.
    static std::shared_ptr<PreferencesStore> Shared();

    const std::string& FilePath() const noexcept { return _filePath; }

    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const;
    void SetInt(const std::string& key, std::int32_t value);
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    void SetFloat(const std::string& key, float value);
    std::optional<std::string> GetString(const std::string& key,
                                         const std::optional<std::string>& defaultValue = std::string()) const;
    void SetString(const std::string& key, std::string value);

    bool HasKey(const std::string& key) const;
    // A missing key changes nothing.
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the values when anything changed since the last successful save.
    void Save();
    bool IsDirty() const;

private:
    using Value = std::variant<std::int32_t, float, std::string>;

    void Load();

    std::string _filePath;
    mutable std::mutex _mutex;
    std::mutex _saveMutex;
    Sys::Dictionary<std::string, Value> _values;
    bool _isDirty = false;
};

} // namespace Platform::Utils::Storage
