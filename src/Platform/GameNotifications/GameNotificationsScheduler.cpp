/*
 * Keeps the list of pending notifications in step with the centre and the store across focus
 * changes. In queue mode ScheduleNotification only adds to the list; losing focus hands the
 * entries over and saves those that must survive, and gaining focus empties the list and rebuilds
 * it from the store. Initialize has to come first, since the scheduling, cancelling and dismissing
 * calls throw without it. Update removes entries whose time has passed, and a delivery in the
 * foreground removes the one with the same id.
 */
#include "Platform/GameNotifications/GameNotificationsScheduler.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Tasks/Clock.h"
#include "Shared/Base/Sys/Tasks/Delay.h"

namespace Platform::GameNotifications {

namespace {

constexpr const char* kNotInitialized = "Must call Initialize() first.";

// FNV-1a over the text's bytes, as a signed 32-bit value.
std::int32_t Hash32(std::string_view text)
{
    std::uint32_t hash = 2166136261u;
    // Read as unsigned char so that a byte such as 0xE9 is mixed in as 233; a signed char would be
    // sign-extended and flip the upper 24 bits as well.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<std::int32_t>(hash);
}

} // namespace

std::int32_t NonNegativeId(std::int32_t hash) noexcept
{
    // Negating INT32_MIN overflows a signed 32-bit integer, which is undefined behaviour, so it is
    // caught before the negation below. Opposite hashes share an id: -5 and 5 both give 5.
    if (hash == std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::max();
    return hash < 0 ? -hash : hash;
}

GameNotificationsScheduler::GameNotificationsScheduler(INotificationCenter& center, std::string persistentDataPath,
                                                       Sys::IClock* clock)
    : _center(center), _persistentDataPath(std::move(persistentDataPath)),
      _clock(clock != nullptr ? clock : &Sys::IClock::Current())
{
}

GameNotificationsScheduler::~GameNotificationsScheduler() { Dispose(); }

std::unique_ptr<GameNotificationsScheduler> GameNotificationsScheduler::CreateScheduler(
    INotificationCenter& center, Utils::Storage::IPersistence& prefs, std::string persistentDataPath)
{
    auto scheduler = std::make_unique<GameNotificationsScheduler>(center, std::move(persistentDataPath));
    scheduler->Serializer = std::make_unique<GameNotificationsSerializer>(prefs);
    return scheduler;
}

void GameNotificationsScheduler::RequireInitialized() const
{
    if (!_initialized)
        throw Sys::InvalidOperationException(kNotInitialized);
}

void GameNotificationsScheduler::Initialize()
{
    if (_initialized)
        throw Sys::InvalidOperationException("NotificationsManager already initialized.");
    // Set before the permission request: a centre may answer at once, and OnForegrounding can then
    // reach ScheduleNotification, which throws while this is false.
    _initialized = true;
    _center.Initialize("notifications", "Notifications", "Game notifications");
    _center.SetReceivedHandler([this](const NotificationRecord& record) { OnReceived(record); });
    _pending.clear();
    if (!Serializer)
        Serializer = std::make_unique<DefaultSerializer>(_persistentDataPath + "/" + DefaultFilename);
    _center.RequestPermission([this] { OnForegrounding(); });
}

void GameNotificationsScheduler::Dispose()
{
    _center.SetReceivedHandler(nullptr);
    _inForeground = false;
}

// NotificationReceived fires for every delivery, pending or not and with or without focus;
// OnDelivered then applies the narrower rule.
void GameNotificationsScheduler::OnReceived(const NotificationRecord& record)
{
    NotificationPtr notification = std::make_shared<GameNotification>(record);
    if (NotificationReceived)
        NotificationReceived(notification);
    OnDelivered(notification);
}

void GameNotificationsScheduler::OnDelivered(const NotificationPtr& delivered)
{
    if (!_inForeground)
        return;
    const auto found = std::find_if(_pending.begin(), _pending.end(), [&](const PendingPtr& pending) {
        return pending->Notification()->Id() == delivered->Id();
    });
    if (found == _pending.end())
        return;
    const PendingPtr pending = *found;
    if (LocalNotificationDelivered)
        LocalNotificationDelivered(pending);
    _pending.erase(std::find(_pending.begin(), _pending.end(), pending));
}

NotificationPtr GameNotificationsScheduler::CreateNotification(std::optional<std::int32_t> id, const std::string& title,
                                                               const std::string& body, const std::string& data,
                                                               std::int32_t badgeNumber)
{
    RequireInitialized();
    return std::make_shared<GameNotification>(id, title, body, data, badgeNumber);
}

void GameNotificationsScheduler::ScheduleAtTime(const NotificationPtr& notification, Sys::DateTime deliveryTime)
{
    const auto* game = dynamic_cast<const GameNotification*>(notification.get());
    if (game == nullptr)
        throw Sys::ArgumentNullException("gameNotification");
    // The centre's id replaces any earlier one, so that a later cancel or delivery can be matched
    // by the id the centre uses.
    notification->SetId(_center.Schedule(game->InternalNotification(), deliveryTime));
}

PendingPtr GameNotificationsScheduler::ScheduleNotification(const NotificationPtr& notification,
                                                            Sys::DateTime notifyTime)
{
    RequireInitialized();
    if (!notification)
        return nullptr;
    // In queue mode nothing reaches the centre yet, so an entry without an id gets a local one by
    // which it can be cancelled while it waits.
    const bool queue = HasFlag(Mode, OperatingMode::Queue);
    if (!queue)
        ScheduleAtTime(notification, notifyTime);
    else if (!notification->Id())
        notification->SetId(NonNegativeId(Hash32(Sys::DateTime::Now().ToString("yyMMddHHmmssffffff"))));
    auto pending = std::make_shared<PendingNotification>(notification, notifyTime, !queue);
    _pending.push_back(pending);
    return pending;
}

void GameNotificationsScheduler::CancelNotification(std::int32_t notificationId)
{
    RequireInitialized();
    _center.Cancel(notificationId);
    const auto found = std::find_if(_pending.begin(), _pending.end(), [&](const PendingPtr& pending) {
        return pending->Notification()->Id() == notificationId;
    });
    if (found != _pending.end())
        _pending.erase(found);
}

void GameNotificationsScheduler::CancelAllNotifications()
{
    RequireInitialized();
    _center.CancelAll();
    _pending.clear();
}

void GameNotificationsScheduler::DismissNotification(std::int32_t notificationId)
{
    RequireInitialized();
    _center.RemoveDelivered(notificationId);
}

void GameNotificationsScheduler::DismissAllNotifications()
{
    RequireInitialized();
    _center.RemoveAllDelivered();
}

void GameNotificationsScheduler::Update()
{
    if (_pending.empty() || !HasFlag(Mode, OperatingMode::Queue))
        return;
    const Sys::DateTime now = Sys::DateTime::Now();
    for (std::size_t i = _pending.size(); i-- > 0;) {
        // The handler below may cancel entries and shrink the list, so the index is checked again:
        // with five entries and a handler that cancels all at index 4, indexes 3 to 0 are skipped.
        if (i >= _pending.size() || _pending[i]->DeliveryTime >= now)
            continue;
        const PendingPtr expired = _pending[i];
        _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
        if (LocalNotificationExpired)
            LocalNotificationExpired(expired);
    }
}

void GameNotificationsScheduler::OnApplicationFocus(bool hasFocus)
{
    if (!_initialized)
        return;
    _inForeground = hasFocus;
    if (hasFocus) {
        OnForegrounding();
        return;
    }
    if (HasFlag(Mode, OperatingMode::Queue)) {
        const Sys::DateTime now = Sys::DateTime::Now();
        const std::int64_t minimum = MinimumNotificationTimeSeconds * Sys::TimeSpan::TicksPerSecond;
        for (std::size_t i = _pending.size(); i-- > 0;) {
            const auto& pending = _pending[i];
            // An entry due in 1.5 seconds or already past is dropped, while one due in exactly 2
            // seconds stays. Walking backwards keeps the indexes still to come valid after an
            // erase.
            if (!pending->Scheduled() && pending->DeliveryTime.Ticks() - now.Ticks() < minimum)
                _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
        }
        const bool number =
            AutoBadging && std::all_of(_pending.begin(), _pending.end(), [](const PendingPtr& pending) {
                return pending->Notification()->BadgeNumber() == 0;
            });
        if (number) {
            // Numbers follow delivery order: entries queued for 18:00, 09:00 and 12:00 get 3, 1
            // and 2. Equal times keep their list order. This must precede the handover, which
            // passes the number to the centre in the record.
            std::stable_sort(_pending.begin(), _pending.end(), [](const PendingPtr& a, const PendingPtr& b) {
                return a->DeliveryTime < b->DeliveryTime;
            });
            std::int32_t badge = 1;
            for (const auto& pending : _pending)
                if (!pending->Scheduled())
                    pending->Notification()->SetBadgeNumber(badge++);
        }
        for (std::size_t i = _pending.size(); i-- > 0;) {
            const auto& pending = _pending[i];
            if (pending->Scheduled())
                continue;
            ScheduleAtTime(pending->Notification(), pending->DeliveryTime);
            pending->Schedule();
        }
        // Back to zero, or the next focus loss would take these numbers for the game's own and
        // stop numbering; the entries saved below carry zero too.
        if (number)
            for (const auto& pending : _pending)
                pending->Notification()->SetBadgeNumber(0);
    }
    std::vector<PendingPtr> toSave;
    const bool clear = HasFlag(Mode, OperatingMode::ClearOnForegrounding);
    const bool reschedule = HasFlag(Mode, OperatingMode::RescheduleAfterClearing);
    for (const auto& pending : _pending) {
        // With clearing on, mode 7 saves only the handed-over entries marked Reschedule and mode 3
        // saves none, because the centre is emptied on return. Without clearing, every scheduled
        // entry is saved, as the centre is not emptied.
        if (clear ? (reschedule && pending->Reschedule && pending->Scheduled()) : pending->Scheduled())
            toSave.push_back(pending);
    }
    Serializer->Serialize(toSave);
}

void GameNotificationsScheduler::OnForegrounding()
{
    _pending.clear();
    _center.ClearBadge();
    const bool clear = HasFlag(Mode, OperatingMode::ClearOnForegrounding);
    if (!Serializer) {
        if (clear)
            _center.CancelAll();
        return;
    }
    const auto saved = Serializer->Deserialize(
        [](std::optional<std::int32_t> id, const std::string& title, const std::string& body, const std::string& data,
           std::int32_t badge) { return std::make_shared<GameNotification>(id, title, body, data, badge); });
    const Sys::DateTime now = Sys::DateTime::Now();
    if (clear) {
        // Has to come before the rescheduling, which outside queue mode goes straight to the
        // centre and would be cancelled again.
        _center.CancelAll();
        if (!saved || !HasFlag(Mode, OperatingMode::RescheduleAfterClearing))
            return;
        for (const auto& record : *saved) {
            if (record->DeliveryTime <= now)
                continue;
            // ScheduleNotification makes a new entry with Reschedule false; without setting it
            // again the notification would be lost at the second return. In mode 7 the entry only
            // waits in the queue until focus is lost.
            if (const auto again = ScheduleNotification(record->Notification(), record->DeliveryTime))
                again->Reschedule = true;
        }
        return;
    }
    // These were handed to the centre before they were saved, so they go back into the list
    // without being scheduled a second time; those already due are left out.
    if (saved)
        for (const auto& record : *saved)
            if (record->DeliveryTime > now)
                _pending.push_back(record);
}

Sys::Task<NotificationPtr> GameNotificationsScheduler::GetLastRespondedNotification()
{
    // Escaping the coroutine, the error faults the returned task.
    RequireInitialized();
    // Errors from here on, the timeout included, are logged and give a null result, unlike the
    // check above.
    try {
        const auto query = _center.QueryLastResponded();
        if (!query)
            co_return nullptr;
        const auto start = _clock->Now();
        while (query->State() == LastRespondedState::Pending) {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(_clock->Now() - start).count();
            // The limit itself still counts as in time: at 2000 ms the loop goes on waiting, at
            // 2001 it gives up.
            if (elapsed > TimeoutInMs)
                throw Sys::TimeoutException(Sys::Format("elapsed={0}", static_cast<std::int64_t>(elapsed)));
            co_await Sys::Delay(*_clock, std::chrono::milliseconds(1));
        }
        const auto record = query->Notification();
        co_return record ? std::make_shared<GameNotification>(*record) : nullptr;
    } catch (...) {
        Core::Log::Error(std::current_exception());
    }
    co_return nullptr;
}

} // namespace Platform::GameNotifications
