#pragma once
// Puts the game's local notifications into the device's notification centre: notifications asked
// for in the foreground are queued and handed over when the application loses focus; on return
// everything the centre still holds is cleared and the notifications marked for it are
// rescheduled from the pending-notification store.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/GameNotifications/GameNotification.h"
#include "Platform/GameNotifications/NotificationStores.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Sys {
class IClock;
}

namespace Platform::GameNotifications {

class IGameNotificationsScheduler {
public:
    virtual ~IGameNotificationsScheduler() = default;
    virtual void CancelAllNotifications() = 0;
    virtual void CancelNotification(std::int32_t notificationId) = 0;
    virtual void DismissAllNotifications() = 0;
    virtual void DismissNotification(std::int32_t notificationId) = 0;
    virtual NotificationPtr CreateNotification(std::optional<std::int32_t> id, const std::string& title,
                                               const std::string& body, const std::string& data,
                                               std::int32_t badgeNumber) = 0;
    virtual Sys::Task<NotificationPtr> GetLastRespondedNotification() = 0;
    virtual void Initialize() = 0;
    virtual void OnApplicationFocus(bool hasFocus) = 0;
    virtual PendingPtr ScheduleNotification(const NotificationPtr& notification, Sys::DateTime notifyTime) = 0;
    virtual void Update() = 0;
};

// A non-negative id from a 32-bit hash; the hash's absolute value, with the one value that has
// none (INT32_MIN) taken to INT32_MAX.
std::int32_t NonNegativeId(std::int32_t hash) noexcept;

class GameNotificationsScheduler final : public IGameNotificationsScheduler {
public:
    static constexpr std::int64_t MinimumNotificationTimeSeconds = 2;
    static constexpr std::int32_t TimeoutInMs = 2000;
    static constexpr const char* DefaultFilename = "notifications.bin";

    // `persistentDataPath` holds the binary store used when no store is given; the last-responded
    // wait runs on `clock` (the process's current clock when none is given).
    GameNotificationsScheduler(INotificationCenter& center, std::string persistentDataPath,
                               Sys::IClock* clock = nullptr);
    ~GameNotificationsScheduler() override;

    // The scheduler of the notification rules, over the preference store.
    static std::unique_ptr<GameNotificationsScheduler> CreateScheduler(INotificationCenter& center,
                                                                        Utils::Storage::IPersistence& prefs,
                                                                        std::string persistentDataPath);

    void CancelAllNotifications() override;
    void CancelNotification(std::int32_t notificationId) override;
    void DismissAllNotifications() override;
    void DismissNotification(std::int32_t notificationId) override;
    NotificationPtr CreateNotification(std::optional<std::int32_t> id, const std::string& title,
                                       const std::string& body, const std::string& data,
                                       std::int32_t badgeNumber) override;
    Sys::Task<NotificationPtr> GetLastRespondedNotification() override;
    // Subscribes, then asks for permission; the foregrounding steps run when the request is over.
    void Initialize() override;
    void OnApplicationFocus(bool hasFocus) override;
    PendingPtr ScheduleNotification(const NotificationPtr& notification, Sys::DateTime notifyTime) override;
    void Update() override;
    void Dispose();

    // Thin wrappers over the centre.
    void OnForeground() { _center.ClearBadge(); }
    void OnBackground() {}
    void RequestNotificationPermission(std::function<void()> finished) { _center.RequestPermission(std::move(finished)); }
    void CancelNotificationInternal(std::int32_t id) { _center.Cancel(id); }
    void CancelAllScheduledNotificationsInternal() { _center.CancelAll(); }

    std::function<void(const NotificationPtr&)> NotificationReceived;
    std::function<void(const PendingPtr&)> LocalNotificationDelivered;
    std::function<void(const PendingPtr&)> LocalNotificationExpired;

    OperatingMode Mode = OperatingMode::QueueClearAndReschedule;
    bool AutoBadging = true;
    std::unique_ptr<IPendingNotificationsSerializer> Serializer;

    bool Initialized() const noexcept { return _initialized; }
    bool InForeground() const noexcept { return _inForeground; }
    const std::vector<PendingPtr>& PendingNotifications() const noexcept { return _pending; }

private:
    void RequireInitialized() const;
    void ScheduleAtTime(const NotificationPtr& notification, Sys::DateTime deliveryTime);
    void OnForegrounding();
    void OnReceived(const NotificationRecord& record);
    void OnDelivered(const NotificationPtr& delivered);

    INotificationCenter& _center;
    std::string _persistentDataPath;
    Sys::IClock* _clock;
    bool _initialized = false;
    bool _inForeground = true;
    std::vector<PendingPtr> _pending;
};

} // namespace Platform::GameNotifications
