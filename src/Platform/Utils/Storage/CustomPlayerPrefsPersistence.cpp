#include "Platform/Utils/Storage/CustomPlayerPrefsPersistence.h"

#include <exception>
#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "Platform/Utils/Storage/Detail/JsonFile.h"
#include "Platform/Utils/Storage/PlayerPrefsPersistenceUtils.h"
#include "Platform/Utils/Storage/StorageLocation.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/NumberFormat.h"
#include "Shared/Base/Sys/Core/NumberParse.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Platform::Utils::Storage {

CustomPlayerPrefsPersistence::CustomPlayerPrefsPersistence(std::string persistentDataPath)
    : _filePath(Sys::Path::Combine(persistentDataPath, FileName))
{
    Sys::Dictionary<std::string, std::optional<std::string>> loaded;
    const bool ok = Detail::LoadJsonFile(_filePath, [&loaded](const nlohmann::ordered_json& document) {
        if (!document.is_object())
            throw Sys::FormatException("The preferences file does not hold an object");
        for (const auto& [key, value] : document.items()) {
            if (value.is_string())
                loaded.Set(key, value.get<std::string>());
            else if (value.is_null())
                loaded.Set(key, std::nullopt);
            else
                throw Sys::FormatException("Bad preferences entry (key='" + key + "')");
        }
    });
    if (ok)
        _prefs = std::move(loaded);
}

std::shared_ptr<CustomPlayerPrefsPersistence> CustomPlayerPrefsPersistence::Instance()
{
    static std::mutex mutex;
    static std::shared_ptr<CustomPlayerPrefsPersistence> instance;
    std::lock_guard lock(mutex);
    if (!instance)
        instance = std::make_shared<CustomPlayerPrefsPersistence>(StorageLocation::PersistentDataPath());
    return instance;
}

std::shared_ptr<IPersistence> CustomPlayerPrefsPersistence::Default()
{
    return Instance();
}

std::shared_ptr<IAsyncPersistence> CustomPlayerPrefsPersistence::DefaultAsync()
{
    return Instance()->AsAsync();
}

std::shared_ptr<IAsyncPersistence> CustomPlayerPrefsPersistence::AsAsync()
{
    return std::shared_ptr<IAsyncPersistence>(shared_from_this(), &_async);
}

std::optional<std::string> CustomPlayerPrefsPersistence::GetString(const std::string& key,
                                                                   const std::optional<std::string>& valueDefault)
{
    const auto* value = _prefs.Find(key);
    return value ? *value : valueDefault;
}

void CustomPlayerPrefsPersistence::SetString(const std::string& key, const std::string& content)
{
    _prefs.Set(key, content);
    _isDirty = true;
}

RevisionedText CustomPlayerPrefsPersistence::GetRevisioned(const std::string& key)
{
    return PlayerPrefsPersistenceUtils::GetRevisionedContent(GetString(key, std::nullopt));
}

void CustomPlayerPrefsPersistence::SetRevisioned(const std::string& key, std::int32_t version,
                                                 std::uint32_t revision, const std::string& content)
{
    auto [storedKey, text] = PlayerPrefsPersistenceUtils::GetRevisionedData(key, version, revision, content);
    SetString(storedKey, text);
}

void CustomPlayerPrefsPersistence::Delete(const std::string& key)
{
    DeleteKey(key);
}

void CustomPlayerPrefsPersistence::DeleteKey(const std::string& key)
{
    if (_prefs.Remove(key))
        _isDirty = true;
}

bool CustomPlayerPrefsPersistence::HasKey(const std::string& key) const
{
    return _prefs.ContainsKey(key);
}

void CustomPlayerPrefsPersistence::DeleteAll()
{
    _prefs.Clear();
    _isDirty = true;
}

void CustomPlayerPrefsPersistence::SetRawInt(const std::string& key, std::int32_t value)
{
    SetString(key, Sys::ToString(value));
}

std::int32_t CustomPlayerPrefsPersistence::GetRawInt(const std::string& key, std::int32_t valueDefault)
{
    const std::string text = GetString(key, std::string()).value_or(std::string());
    std::int32_t value = 0;
    return Sys::TryParse(text, value) ? value : valueDefault;
}

void CustomPlayerPrefsPersistence::SetFloat(const std::string& key, float value)
{
    SetString(key, Sys::ToString(value, "R"));
}

float CustomPlayerPrefsPersistence::GetFloat(const std::string& key, float defaultValue)
{
    const std::string text = GetString(key, std::string()).value_or(std::string());
    float value = 0;
    // No group separators: a comma here would be a locale's decimal comma, which must not read
    // as a number ten times larger.
    return Sys::TryParseSingle(text, value, Sys::NumberStyles::Float) ? value : defaultValue;
}

void CustomPlayerPrefsPersistence::Flush()
{
    Save();
}

void CustomPlayerPrefsPersistence::Save()
{
    if (!_isDirty)
        return;
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    for (const auto& [key, value] : _prefs) {
        if (value)
            document[key] = *value;
        else
            document[key] = nullptr;
    }
    _isDirty = false;
    try {
        Detail::SaveJsonFile(_filePath, document);
    } catch (...) {
        _isDirty = true;
        throw;
    }
}

void CustomPlayerPrefsPersistence::SaveLogged()
{
    try {
        Save();
    } catch (const std::exception&) {
        Core::Log::Error(std::current_exception());
    }
}

void CustomPlayerPrefsPersistence::QuitHandler()
{
    SaveLogged();
}

void CustomPlayerPrefsPersistence::FocusHandler(bool hasFocus)
{
    if (!hasFocus)
        SaveLogged();
}

} // namespace Platform::Utils::Storage
