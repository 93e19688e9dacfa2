#pragma once
// The persistence over the device's preferences store: texts and revisioned texts are text
// preferences, raw integers integer preferences, and Flush saves the store to disk. The same
// instance serves both interfaces; AsAsync gives its asynchronous face, whose operations complete
// at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Utils/Storage/Detail/AsyncPersistenceAdapter.h"
#include "Platform/Utils/Storage/IAsyncPersistence.h"
#include "Platform/Utils/Storage/IPersistence.h"

namespace Platform::Utils::Storage {

class PreferencesStore;

class PlayerPrefsPersistence final : public IPersistence,
                                     public std::enable_shared_from_this<PlayerPrefsPersistence> {
public:
    explicit PlayerPrefsPersistence(std::shared_ptr<PreferencesStore> store);

    // The shared instance over PreferencesStore::Shared(), created on first use.
    static std::shared_ptr<IPersistence> Default();
    static std::shared_ptr<IAsyncPersistence> DefaultAsync();

    // This instance as an IAsyncPersistence (it must be owned by a std::shared_ptr).
    std::shared_ptr<IAsyncPersistence> AsAsync();

    std::optional<std::string> GetString(const std::string& key,
                                         const std::optional<std::string>& valueDefault) override;
    void SetString(const std::string& key, const std::string& content) override;
    RevisionedText GetRevisioned(const std::string& key) override;
    void SetRevisioned(const std::string& key, std::int32_t version, std::uint32_t revision,
                       const std::string& content) override;
    void Delete(const std::string& key) override;
    void SetRawInt(const std::string& key, std::int32_t value) override;
    std::int32_t GetRawInt(const std::string& key, std::int32_t valueDefault) override;
    void Flush() override;

private:
    static std::shared_ptr<PlayerPrefsPersistence> Instance();

    std::shared_ptr<PreferencesStore> _store;
    Detail::AsyncPersistenceAdapter _async{*this};
};

} // namespace Platform::Utils::Storage
