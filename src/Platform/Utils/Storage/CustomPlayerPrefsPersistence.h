#pragma once
// A persistence over a table of texts kept in the file "customPlayerPrefs.json" of the
// persistent-data folder: one compact JSON object, one member per entry in the table's order, the
// value a JSON string (null for an entry without a value).
//
// The file is read once, at construction; an unreadable one is moved aside and logged, and the
// table starts empty. Changes live in memory until Save, which the application calls on focus loss
// and quit (FocusHandler, QuitHandler) and Flush calls. Save replaces the file atomically; when it
// fails, the previous file stays and the changes stay unsaved, so the next Save writes them.
//
// For the main thread: no operation takes a lock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Utils/Storage/Detail/AsyncPersistenceAdapter.h"
#include "Platform/Utils/Storage/IAsyncPersistence.h"
#include "Platform/Utils/Storage/IPersistence.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Platform::Utils::Storage {

class CustomPlayerPrefsPersistence final : public IPersistence,
                                           public std::enable_shared_from_this<CustomPlayerPrefsPersistence> {
public:
    static constexpr std::string_view FileName = "customPlayerPrefs.json";

    explicit CustomPlayerPrefsPersistence(std::string persistentDataPath);

    // The shared instance over StorageLocation's folder, created on first use.
    static std::shared_ptr<IPersistence> Default();
    static std::shared_ptr<IAsyncPersistence> DefaultAsync();

    std::shared_ptr<IAsyncPersistence> AsAsync();
    const std::string& FilePath() const noexcept { return _filePath; }
    bool IsDirty() const noexcept { return _isDirty; }

    std::optional<std::string> GetString(const std::string& key,
                                         const std::optional<std::string>& valueDefault) override;
    void SetString(const std::string& key, const std::string& content) override;
    RevisionedText GetRevisioned(const std::string& key) override;
    void SetRevisioned(const std::string& key, std::int32_t version, std::uint32_t revision,
                       const std::string& content) override;
    void Delete(const std::string& key) override;
    // The decimal text of the number.
    void SetRawInt(const std::string& key, std::int32_t value) override;
    // valueDefault for a missing key and for a text that is not a 32-bit integer (optional sign,
    // surrounding white space allowed).
    std::int32_t GetRawInt(const std::string& key, std::int32_t valueDefault) override;
    void Flush() override;

    // The invariant round-trip text of the number, so a change of locale never changes a value.
    void SetFloat(const std::string& key, float value);
    float GetFloat(const std::string& key, float defaultValue);
    void DeleteKey(const std::string& key);
    bool HasKey(const std::string& key) const;
    // Marks the table changed even when it was empty already.
    void DeleteAll();

    // Writes the table when it changed since the last successful save.
    void Save();
    // The application's quit and focus events. Losing focus saves; regaining it saves nothing. A
    // failed save is logged here, since nobody up the event's road could act on it.
    void QuitHandler();
    void FocusHandler(bool hasFocus);

private:
    static std::shared_ptr<CustomPlayerPrefsPersistence> Instance();
    void SaveLogged();

    std::string _filePath;
    Sys::Dictionary<std::string, std::optional<std::string>> _prefs;
    bool _isDirty = false;
    Detail::AsyncPersistenceAdapter _async{*this};
};

} // namespace Platform::Utils::Storage
