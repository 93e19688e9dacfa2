/*
 * Holds typed preferences in a dictionary, filled from a JSON file at construction and written
 * back by Save. Reads and writes touch memory only, under _mutex, and changes raise _isDirty so
 * that Save can skip the disk when nothing is pending. Save copies the values into a document
 * under that lock and writes the file after releasing it. A second mutex, taken before the first,
 * keeps saves in order.
 */
#include "Platform/Utils/Storage/PreferencesStore.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "Platform/Utils/Storage/Detail/JsonFile.h"
#include "Platform/Utils/Storage/StorageLocation.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/NumberFormat.h"
#include "Shared/Base/Sys/Core/NumberParse.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Base/Sys/Json/JsonNumber.h"

namespace Platform::Utils::Storage {

namespace {

// These tags are part of the file format, shared by Load and Save. Renaming one makes existing
// files fail to load, since an unknown tag counts as a bad entry.
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

[[noreturn]] void ThrowBadEntry(const std::string& key)
{
    throw Sys::FormatException("Bad preferences entry (key='" + key + "')");
}

} // namespace

PreferencesStore::PreferencesStore(std::string persistentDataPath)
    : _filePath(Sys::Path::Combine(persistentDataPath, FileName))
{
    // Needs no lock: no other thread can reach the object before its constructor ends.
    Load();
}

std::shared_ptr<PreferencesStore> PreferencesStore::Shared()
{
    static std::mutex mutex;
    static std::shared_ptr<PreferencesStore> instance;
    std::lock_guard lock(mutex);
    if (!instance)
        instance = std::make_shared<PreferencesStore>(StorageLocation::PersistentDataPath());
    return instance;
}

void PreferencesStore::Load()
{
    // Entries are gathered here and moved into _values only after the whole document is accepted,
    // so a bad entry halfway through can't leave a partly filled store.
    Sys::Dictionary<std::string, Value> loaded;
    const bool ok = Detail::LoadJsonFile(_filePath, [&loaded](const nlohmann::ordered_json& document) {
        if (!document.is_object())
            throw Sys::FormatException("The preferences file does not hold an object");
        for (const auto& [key, entry] : document.items()) {
            // The single member's name gives the type and its value the content, as in {"int":60};
            // with two members the type would be ambiguous.
            if (!entry.is_object() || entry.size() != 1)
                ThrowBadEntry(key);
            const auto first = entry.begin();
            const std::string& kind = first.key();
            const auto& value = first.value();
            if (kind == kInt && value.is_number_integer()) {
                const auto number = Sys::JsonWholeNumber<std::int32_t>(value);
                // A whole number that doesn't fit 32 bits, such as 3000000000, rejects the file
                // instead of being cut down to another value.
                if (!number)
                    ThrowBadEntry(key);
                loaded.Set(key, *number);
            } else if (kind == kFloat && value.is_string()) {
                float number = 0;
                // No group separators: the writer never emits one, so a comma is damage.
                if (!Sys::TryParseSingle(value.get_ref<const std::string&>(), number, Sys::NumberStyles::Float))
                    ThrowBadEntry(key);
                loaded.Set(key, number);
            } else if (kind == kString && value.is_string()) {
                loaded.Set(key, value.get<std::string>());
            } else {
                ThrowBadEntry(key);
            }
        }
    });
    if (ok)
        _values = std::move(loaded);
}

std::int32_t PreferencesStore::GetInt(const std::string& key, std::int32_t defaultValue) const
{
    std::lock_guard lock(_mutex);
    const Value* value = _values.Find(key);
    // Yields null when the key holds another type, so a mismatch takes the same path to the
    // default as a missing key.
    const auto* number = value ? std::get_if<std::int32_t>(value) : nullptr;
    return number ? *number : defaultValue;
}

void PreferencesStore::SetInt(const std::string& key, std::int32_t value)
{
    std::lock_guard lock(_mutex);
    _values.Set(key, value);
    // Raised even when the new value equals the old one, so the next Save writes the file again.
    _isDirty = true;
}

float PreferencesStore::GetFloat(const std::string& key, float defaultValue) const
{
    std::lock_guard lock(_mutex);
    const Value* value = _values.Find(key);
    const auto* number = value ? std::get_if<float>(value) : nullptr;
    return number ? *number : defaultValue;
}

void PreferencesStore::SetFloat(const std::string& key, float value)
{
    std::lock_guard lock(_mutex);
    _values.Set(key, value);
    _isDirty = true;
}

std::optional<std::string> PreferencesStore::GetString(const std::string& key,
                                                       const std::optional<std::string>& defaultValue) const
{
    std::lock_guard lock(_mutex);
    const Value* value = _values.Find(key);
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    // The text is copied while the lock is held; a pointer into the dictionary could dangle once
    // another thread changes the key.
    return text ? std::optional<std::string>(*text) : defaultValue;
}

void PreferencesStore::SetString(const std::string& key, std::string value)
{
    std::lock_guard lock(_mutex);
    _values.Set(key, std::move(value));
    _isDirty = true;
}

bool PreferencesStore::HasKey(const std::string& key) const
{
    std::lock_guard lock(_mutex);
    return _values.ContainsKey(key);
}

void PreferencesStore::DeleteKey(const std::string& key)
{
    std::lock_guard lock(_mutex);
    // Deleting an absent key leaves the flag alone and so causes no write.
    if (_values.Remove(key))
        _isDirty = true;
}

void PreferencesStore::DeleteAll()
{
    std::lock_guard lock(_mutex);
    _values.Clear();
    _isDirty = true;
}

bool PreferencesStore::IsDirty() const
{
    std::lock_guard lock(_mutex);
    return _isDirty;
}

void PreferencesStore::Save()
{
    // One save at a time: two racing writers could otherwise rename an older snapshot last.
    std::lock_guard saving(_saveMutex);
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    {
        // Covers only the snapshot, so other threads can read and set preferences while the file
        // is being written.
        std::lock_guard lock(_mutex);
        if (!_isDirty)
            return;
        for (const auto& [key, value] : _values) {
            nlohmann::ordered_json entry = nlohmann::ordered_json::object();
            if (const auto* i = std::get_if<std::int32_t>(&value))
                entry[kInt] = *i;
            else if (const auto* f = std::get_if<float>(&value))
                entry[kFloat] = Sys::ToString(*f, "R");
            else
                entry[kString] = std::get<std::string>(value);
            document[key] = std::move(entry);
        }
        // Cleared together with the snapshot, not after the write. If 60 is in the snapshot and
        // another thread sets 30 during the write, the flag is raised again and the next Save
        // writes 30.
        _isDirty = false;
    }
    try {
        Detail::SaveJsonFile(_filePath, document);
    } catch (...) {
        // Changes made meanwhile set the flag themselves; this puts back the ones just lost.
        std::lock_guard lock(_mutex);
        _isDirty = true;
        // Passed on so that the caller learns the values didn't reach the disk.
        throw;
    }
}

} // namespace Platform::Utils::Storage
