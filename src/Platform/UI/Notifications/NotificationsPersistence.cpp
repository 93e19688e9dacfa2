/*
 * Loads notification categories from the preferences store and writes changed ones back in
 * batches. The wrapper listens to each category it holds; a reported change puts the category on a
 * dirty list, and Update, driven by the singleton's LateUpdate, writes that list and, when a
 * category was added, the name index. Stored data belongs to one fingerprint: a wrapper built for
 * a different one deletes what it has loaded and starts empty.
 */
#include "Platform/UI/Notifications/NotificationsPersistence.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "Engine/Runtime/Time.h"
#include "Platform/Utils/Storage/PreferencesStore.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Json/JsonNumber.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::UI {

namespace {

using Json = nlohmann::ordered_json;
using ItemMap = ICategoryNotifications::ItemMap;

// A missing member counts as 0, while one that is present but does not convert gives nothing,
// which makes ParseItems reject the whole text.
std::optional<std::int32_t> Count(const Json& item, const char* member)
{
    const auto it = item.find(member);
    if (it == item.end())
        return 0;
    return Sys::JsonWholeNumber<std::int32_t>(*it);
}

// The stored items, or nothing when the text is not a dictionary of GUIDs to counts.
std::optional<ItemMap> ParseItems(const std::string& text)
{
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the next check.
    const Json document = Json::parse(text, nullptr, false);
    if (!document.is_object())
        return std::nullopt;
    ItemMap items;
    for (const auto& [key, value] : document.items()) {
        Sys::Guid guid;
        // One bad key or value rejects the whole category, so a half-read set of counts is never
        // returned.
        if (!Sys::Guid::TryParse(key, guid) || !value.is_object())
            return std::nullopt;
        const auto actual = Count(value, "Actual");
        const auto viewed = Count(value, "Viewed");
        if (!actual || !viewed)
            return std::nullopt;
        items.Set(guid, ItemInfo{*actual, *viewed});
    }
    return items;
}

std::vector<std::string> ParseIndex(const std::string& text)
{
    const Json document = Json::parse(text, nullptr, false);
    std::vector<std::string> names;
    if (!document.is_array())
        return {};
    for (const Json& name : document) {
        // As with the items, a single entry of the wrong type voids the whole list.
        if (!name.is_string())
            return {};
        names.push_back(name.get<std::string>());
    }
    return names;
}

std::string WriteItems(const ItemMap& items)
{
    Json document = Json::object();
    // The nested braces make an object because each inner pair starts with a string; the ordered
    // JSON type keeps Actual before Viewed.
    for (const auto& entry : items)
        document[entry.Key.ToString()] = Json{{"Actual", entry.Value.Actual}, {"Viewed", entry.Value.Viewed}};
    return document.dump();
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

std::string PlayerPrefsNotificationsPersistenceWrapper::GetKey(const std::string& key, const std::string& postfix)
{
    return key + postfix + "_" + std::to_string(StorageVersion);
}

PlayerPrefsNotificationsPersistenceWrapper::PlayerPrefsNotificationsPersistenceWrapper(
    std::shared_ptr<Utils::Storage::PreferencesStore> prefs, std::string fingerPrint)
    : _prefs(std::move(prefs))
{
    const std::optional<std::string> stored = _prefs->GetString(GetKey(FingerPrintKey), std::nullopt);
    const std::string index = _prefs->GetString(GetKey(IndexKey), std::string()).value_or(std::string());
    const std::vector<std::string> names = index.empty() ? std::vector<std::string>{} : ParseIndex(index);
    for (const std::string& name : names) {
        const std::optional<std::string> text = _prefs->GetString(GetKey(name), std::nullopt);
        if (!text)
            continue;
        std::optional<ItemMap> items = ParseItems(*text);
        if (!items || items->Count() == 0)
            continue;
        // Goes around AttachCategory so that the index is not flagged as changed: loading alone
        // causes no write.
        CreateCategory(name, std::move(*items));
    }
    // An absent fingerprint differs from every string, even an empty one. The loading has to come
    // first, because Clear finds the item keys to delete through the held categories.
    if (stored != fingerPrint) {
        Clear();
        // Written after Clear, which deletes this key too.
        _prefs->SetString(GetKey(FingerPrintKey), fingerPrint);
    }
    _fingerPrint = std::move(fingerPrint);
    if (_categories.Count() > 0)
        Core::Log::Message("Loaded categories (count=" + std::to_string(_categories.Count()) + " names=[" +
                           Joined(names) + "])");
}

PlayerPrefsNotificationsPersistenceWrapper::~PlayerPrefsNotificationsPersistenceWrapper()
{
    // Only detaches the listeners; the stored data stays for the next start.
    Forget();
}

std::shared_ptr<CategoryNotifications>
PlayerPrefsNotificationsPersistenceWrapper::CreateCategory(const std::string& name, ItemMap items)
{
    Held held;
    held.category = std::make_shared<CategoryNotifications>(name, std::move(items));
    CategoryNotifications* raw = held.category.get();
    // The lambda holds a plain pointer, since a shared one would make the category own itself
    // through its own listener. The ids are kept so that Forget can remove both listeners before
    // the captured wrapper goes away.
    held.totalListener = raw->AddTotalChanged([this, raw](std::int32_t) { MarkDirty(raw); });
    held.itemListener = raw->AddItemChanged([this, raw](const Sys::Guid&, std::int32_t) { MarkDirty(raw); });
    _categories.Set(name, held);
    return held.category;
}

std::shared_ptr<ICategoryNotifications> PlayerPrefsNotificationsPersistenceWrapper::AttachCategory(const std::string& name)
{
    if (const Held* held = _categories.Find(name))
        return held->category;
    // Only a new name alters the index; the next due Update writes it.
    _indexChanged = true;
    return CreateCategory(name, {});
}

void PlayerPrefsNotificationsPersistenceWrapper::MarkDirty(CategoryNotifications* category)
{
    // One change can fire both the item and the total listener, so the category is entered once.
    if (std::find(_dirtyCategories.begin(), _dirtyCategories.end(), category) == _dirtyCategories.end())
        _dirtyCategories.push_back(category);
}

void PlayerPrefsNotificationsPersistenceWrapper::Update(float now)
{
    // Checked before the clock, so idle frames do not move the save time. After a save at 10.0 the
    // next is due at 11.0: a change at 10.3 waits for the first frame from 11.0 on, while one at
    // 15.0 is written by the next call.
    if (!_indexChanged && _dirtyCategories.empty())
        return;
    if (now < _saveTime)
        return;
    _saveTime = now + SaveTimePeriod;

    const auto started = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    if (_indexChanged) {
        std::vector<std::string> names;
        for (const auto& entry : _categories)
            names.push_back(entry.Key);
        // Sorting makes the text independent of the dictionary's order.
        std::sort(names.begin(), names.end());
        const std::string text = Json(names).dump();
        bytes += text.size();
        _prefs->SetString(GetKey(IndexKey), text);
        _indexChanged = false;
    }
    std::size_t items = 0;
    for (CategoryNotifications* category : _dirtyCategories) {
        const std::string text = WriteItems(category->Items());
        bytes += text.size();
        items += static_cast<std::size_t>(category->Items().Count());
        _prefs->SetString(GetKey(category->Name()), text);
    }
    const std::size_t written = _dirtyCategories.size();
    _dirtyCategories.clear();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    Core::Log::Message("time=" + std::to_string(elapsed) + "ms bytes=" + std::to_string(bytes) +
                       " categories=" + std::to_string(written) + " items=" + std::to_string(items));
}

void PlayerPrefsNotificationsPersistenceWrapper::Forget()
{
    // Views may keep a category beyond its wrapper: it must not call back into a wrapper that is gone.
    for (const auto& entry : _categories) {
        entry.Value.category->RemoveTotalChanged(entry.Value.totalListener);
        entry.Value.category->RemoveItemChanged(entry.Value.itemListener);
    }
    // The dirty list points into categories owned by this map, so both are emptied together.
    _categories.Clear();
    _dirtyCategories.clear();
}

void PlayerPrefsNotificationsPersistenceWrapper::Clear()
{
    _prefs->DeleteKey(GetKey(FingerPrintKey));
    _prefs->DeleteKey(GetKey(IndexKey));
    // Must run before Forget, which empties the map that supplies the names.
    for (const auto& entry : _categories)
        _prefs->DeleteKey(GetKey(entry.Key));
    Forget();
    // Otherwise the next Update would write an empty index back.
    _indexChanged = false;
    Core::Log::Message(".");
}

INotificationsPersistence& PlayerPrefsNotificationsPersistence::Attach(const std::string& fingerPrint)
{
    if (_wrapper && _wrapper->FingerPrint() == fingerPrint)
        return *_wrapper;
    if (_wrapper)
        _wrapper->Clear();
    if (!_prefs)
        _prefs = Utils::Storage::PreferencesStore::Shared();
    // Replacing the wrapper ends the life of the previous one, so a reference returned by an
    // earlier Attach is valid only until the fingerprint changes.
    _wrapper = std::make_unique<PlayerPrefsNotificationsPersistenceWrapper>(_prefs, fingerPrint);
    return *_wrapper;
}

void PlayerPrefsNotificationsPersistence::Clear()
{
    if (_wrapper)
        _wrapper->Clear();
}

void PlayerPrefsNotificationsPersistence::SetPreferences(std::shared_ptr<Utils::Storage::PreferencesStore> prefs)
{
    // Takes effect with the next wrapper; an attached one keeps the store it was built with.
    _prefs = std::move(prefs);
}

void PlayerPrefsNotificationsPersistence::LateUpdate()
{
    if (_wrapper)
        _wrapper->Update(Engine::Time::time());
}

} // namespace Platform::UI

SYS_DEFINE_TYPE(Platform::UI::PlayerPrefsNotificationsPersistence, "Platform.UI.PlayerPrefsNotificationsPersistence")
{
    t.Base<Engine::Component>().Module("Platform");
}
