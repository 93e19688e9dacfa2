#pragma once
// Red-dot categories kept in the preferences store under one fingerprint (the profile's user
// fingerprint), so that the dots survive a restart and are dropped when another profile is
// loaded. Every key is a base key followed by "_1": the fingerprint ("FingerPrint_1"), the sorted
// JSON array of category names ("NotificationsIndex_1"), and one JSON object per category under
// its name, mapping item GUIDs ("D" form) to {"Actual":n,"Viewed":n}. Changes are written at the
// end of a frame, at most once a second; unreadable stored text is ignored, so the dots start empty.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Notifications/CategoryNotifications.h"
#include "Platform/UI/Utils/EngineSingleton.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Platform::Utils::Storage {
class PreferencesStore;
}

namespace Platform::UI {

class INotificationsPersistence {
public:
    virtual ~INotificationsPersistence() = default;
    // The category of that name, created (empty) when missing.
    virtual std::shared_ptr<ICategoryNotifications> AttachCategory(const std::string& name) = 0;
};

class PlayerPrefsNotificationsPersistenceWrapper final : public INotificationsPersistence {
public:
    static constexpr std::int32_t StorageVersion = 1;
    static constexpr const char* IndexKey = "NotificationsIndex";
    static constexpr const char* FingerPrintKey = "FingerPrint";
    static constexpr float SaveTimePeriod = 1.0f;

    // Loads the stored categories, or deletes them when they belong to another fingerprint.
    PlayerPrefsNotificationsPersistenceWrapper(std::shared_ptr<Utils::Storage::PreferencesStore> prefs,
                                               std::string fingerPrint);
    ~PlayerPrefsNotificationsPersistenceWrapper() override;
    PlayerPrefsNotificationsPersistenceWrapper(const PlayerPrefsNotificationsPersistenceWrapper&) = delete;
    PlayerPrefsNotificationsPersistenceWrapper& operator=(const PlayerPrefsNotificationsPersistenceWrapper&) = delete;

    static std::string GetKey(const std::string& key, const std::string& postfix = {});

    const std::string& FingerPrint() const noexcept { return _fingerPrint; }
    std::shared_ptr<ICategoryNotifications> AttachCategory(const std::string& name) override;
    // The save; `now` is the frame clock in seconds.
    void Update(float now);
    // Deletes the stored dots and forgets every category.
    void Clear();

private:
    struct Held {
        std::shared_ptr<CategoryNotifications> category;
        ICategoryNotifications::ListenerId totalListener = 0;
        ICategoryNotifications::ListenerId itemListener = 0;
    };

    std::shared_ptr<CategoryNotifications> CreateCategory(const std::string& name, ICategoryNotifications::ItemMap items);
    void MarkDirty(CategoryNotifications* category);
    void Forget();

    std::shared_ptr<Utils::Storage::PreferencesStore> _prefs;
    Sys::Dictionary<std::string, Held> _categories;
    std::vector<CategoryNotifications*> _dirtyCategories;
    std::string _fingerPrint;
    bool _indexChanged = false;
    float _saveTime = 0.0f;
};

class PlayerPrefsNotificationsPersistence final : public Utils::EngineSingleton<PlayerPrefsNotificationsPersistence> {
    SYS_OBJECT(PlayerPrefsNotificationsPersistence)

public:
    // The wrapper for the fingerprint: the attached one when it serves it, else a new one (the
    // previous one's stored dots deleted first).
    INotificationsPersistence& Attach(const std::string& fingerPrint);
    void Clear();
    // The store the wrappers read and write; the device's shared store when none is set.
    void SetPreferences(std::shared_ptr<Utils::Storage::PreferencesStore> prefs);

protected:
    void LateUpdate() override;

private:
    std::shared_ptr<Utils::Storage::PreferencesStore> _prefs;
    std::unique_ptr<PlayerPrefsNotificationsPersistenceWrapper> _wrapper;
};

} // namespace Platform::UI
