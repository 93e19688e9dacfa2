/*
 * Presents a PreferencesStore through the synchronous persistence interface and, by way of the
 * adapter member, the asynchronous one. Plain texts and integers pass straight to the store, while
 * revisioned values are first packed into a single text and unpacked again on reading. Writes stay
 * in the store's memory until Flush saves them.
 */
#include "Platform/Utils/Storage/PlayerPrefsPersistence.h"

#include <mutex>
#include <utility>

#include "Platform/Utils/Storage/PlayerPrefsPersistenceUtils.h"
#include "Platform/Utils/Storage/PreferencesStore.h"
#include "Shared/Base/Sys/Core/Assert.h"

namespace Platform::Utils::Storage {

PlayerPrefsPersistence::PlayerPrefsPersistence(std::shared_ptr<PreferencesStore> store) : _store(std::move(store))
{
    SYS_ASSERT(_store != nullptr, "a preference persistence needs a store");
}

std::shared_ptr<PlayerPrefsPersistence> PlayerPrefsPersistence::Instance()
{
    // The mutex makes first use from several threads create one instance, so both default faces
    // share the same store and adapter.
    static std::mutex mutex;
    static std::shared_ptr<PlayerPrefsPersistence> instance;
    std::lock_guard lock(mutex);
    if (!instance)
        instance = std::make_shared<PlayerPrefsPersistence>(PreferencesStore::Shared());
    return instance;
}

std::shared_ptr<IPersistence> PlayerPrefsPersistence::Default()
{
    return Instance();
}

std::shared_ptr<IAsyncPersistence> PlayerPrefsPersistence::DefaultAsync()
{
    return Instance()->AsAsync();
}

std::shared_ptr<IAsyncPersistence> PlayerPrefsPersistence::AsAsync()
{
    // The returned pointer addresses the adapter member but shares ownership of this whole object.
    // The adapter refers back to its owner, so holding the asynchronous face alone must keep the
    // persistence alive.
    return std::shared_ptr<IAsyncPersistence>(shared_from_this(), &_async);
}

std::optional<std::string> PlayerPrefsPersistence::GetString(const std::string& key,
                                                             const std::optional<std::string>& valueDefault)
{
    return _store->GetString(key, valueDefault);
}

void PlayerPrefsPersistence::SetString(const std::string& key, const std::string& content)
{
    _store->SetString(key, content);
}

RevisionedText PlayerPrefsPersistence::GetRevisioned(const std::string& key)
{
    // An absent key is passed on as no text, which unpacks to a default result with no source
    // instead of an error.
    return PlayerPrefsPersistenceUtils::GetRevisionedContent(GetString(key, std::nullopt));
}

void PlayerPrefsPersistence::SetRevisioned(const std::string& key, std::int32_t version, std::uint32_t revision,
                                           const std::string& content)
{
    // Plain and revisioned values share one key space: after SetRevisioned("k", 5, 7, "abc"),
    // GetString("k") returns "BQAAAAcAAAA=abc", header included. A key should be read the way it
    // was written.
    auto [storedKey, text] = PlayerPrefsPersistenceUtils::GetRevisionedData(key, version, revision, content);
    SetString(storedKey, text);
}

void PlayerPrefsPersistence::Delete(const std::string& key)
{
    _store->DeleteKey(key);
}

void PlayerPrefsPersistence::SetRawInt(const std::string& key, std::int32_t value)
{
    _store->SetInt(key, value);
}

std::int32_t PlayerPrefsPersistence::GetRawInt(const std::string& key, std::int32_t valueDefault)
{
    return _store->GetInt(key, valueDefault);
}

void PlayerPrefsPersistence::Flush()
{
    _store->Save();
}

} // namespace Platform::Utils::Storage
