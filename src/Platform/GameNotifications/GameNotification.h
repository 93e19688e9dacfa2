/*
 * Carries a notification from the game's request to the centre and back. A NotificationRecord is
 * the plain data the centre takes and delivers; GameNotification wraps one, and
 * PendingNotification adds the delivery time and whether the centre has it yet. The notification
 * is shared, so an id or badge number set by the scheduler shows up for each holder of the
 * pointer. OperatingMode is a bit set that chooses between queuing, clearing and rescheduling.
 * RecordingNotificationCenter keeps its state in memory and delivers a notification only when
 * Deliver is called.
 */
#pragma once
// Local notifications as the scheduler tracks them, and the local notification centre of the
// device they go to (an interface; RecordingNotificationCenter is the project's own).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Time/DateTime.h"

namespace Platform::GameNotifications {

// One notification record of the notification centre.
struct NotificationRecord {
    // Empty when no id was given; the scheduler fills it in when it queues the notification and
    // replaces it with the centre's id at handover.
    std::optional<std::int32_t> Identifier;
    std::string Title;
    std::string Text;
    std::string Data;
    // Zero counts as not numbered: auto badging runs only while each pending notification has zero
    // here.
    std::int32_t BadgeNumber = 0;
    bool ShowInForeground = false;
};

class IGameNotification {
public:
    virtual ~IGameNotification() = default;
    virtual std::optional<std::int32_t> Id() const = 0;
    virtual const std::string& Title() const = 0;
    virtual const std::string& Body() const = 0;
    virtual const std::string& Data() const = 0;
    virtual std::int32_t BadgeNumber() const = 0;
    virtual void SetBadgeNumber(std::int32_t value) = 0;
    virtual void SetId(std::optional<std::int32_t> notificationId) = 0;
};

class GameNotification final : public IGameNotification {
public:
    // Sets ShowInForeground to true, unlike a default NotificationRecord, where it is false.
    GameNotification(std::optional<std::int32_t> id, std::string title, std::string body, std::string data,
                     std::int32_t badgeNumber)
        : _record{id, std::move(title), std::move(body), std::move(data), badgeNumber, true}
    {
    }
    explicit GameNotification(NotificationRecord delivered) : _record(std::move(delivered)) {}

    std::optional<std::int32_t> Id() const override { return _record.Identifier; }
    const std::string& Title() const override { return _record.Title; }
    const std::string& Body() const override { return _record.Text; }
    const std::string& Data() const override { return _record.Data; }
    std::int32_t BadgeNumber() const override { return _record.BadgeNumber; }
    void SetBadgeNumber(std::int32_t value) override { _record.BadgeNumber = value; }
    void SetId(std::optional<std::int32_t> notificationId) override { _record.Identifier = notificationId; }
    // Missing from IGameNotification, so the scheduler has to cast to GameNotification to reach
    // the record; another implementation of the interface is refused when it is handed over.
    const NotificationRecord& InternalNotification() const noexcept { return _record; }

private:
    NotificationRecord _record;
};

using NotificationPtr = std::shared_ptr<IGameNotification>;

class PendingNotification {
public:
    // An empty notification is an ArgumentNullException naming "notification".
    PendingNotification(NotificationPtr notification, Sys::DateTime deliveryTime, bool scheduled);

    // Read only in modes that clear: there, a scheduled entry without this mark is left out of the
    // store and so does not come back after the next foregrounding.
    bool Reschedule = false;
    bool Scheduled() const noexcept { return _scheduled; }
    // One way: there is no method to undo it, so the focus-loss pass hands an entry to the centre
    // at most once.
    void Schedule() noexcept { _scheduled = true; }
    const NotificationPtr& Notification() const noexcept { return _notification; }
    // Local time.
    Sys::DateTime DeliveryTime;

private:
    NotificationPtr _notification;
    bool _scheduled;
};

using PendingPtr = std::shared_ptr<PendingNotification>;

// Bits that combine: QueueAndClear is 1 + 2 = 3 and QueueClearAndReschedule is 1 + 2 + 4 = 7.
// RescheduleAfterClearing has an effect in the scheduler only together with ClearOnForegrounding.
enum class OperatingMode : std::int32_t {
    NoQueue = 0,
    Queue = 1,
    ClearOnForegrounding = 2,
    QueueAndClear = 3,
    RescheduleAfterClearing = 4,
    QueueClearAndReschedule = 7,
};

constexpr bool HasFlag(OperatingMode mode, OperatingMode flag) noexcept
{
    // Comparing with the flag, not with zero, demands all of its bits: Queue (1) tested for
    // QueueAndClear (3) gives 1 & 3 = 1, which is not 3, so false. Testing for NoQueue (0) is true
    // for every mode.
    return (static_cast<std::int32_t>(mode) & static_cast<std::int32_t>(flag)) == static_cast<std::int32_t>(flag);
}

enum class LastRespondedState { Pending, None, Present };

// The centre's query of the notification the player last responded to.
class ILastRespondedQuery {
public:
    virtual ~ILastRespondedQuery() = default;
    virtual LastRespondedState State() const = 0;
    virtual std::optional<NotificationRecord> Notification() const = 0;
};

class INotificationCenter {
public:
    virtual ~INotificationCenter() = default;
    virtual void Initialize(const std::string& channelId, const std::string& channelName,
                            const std::string& channelDescription) = 0;
    // Raised with a notification delivered while the application runs; an empty handler
    // unsubscribes.
    virtual void SetReceivedHandler(std::function<void(const NotificationRecord&)> handler) = 0;
    // `finished` runs when the request is over, whatever the answer.
    virtual void RequestPermission(std::function<void()> finished) = 0;
    // Schedules once at a local time; returns the id the centre gave it.
    virtual std::int32_t Schedule(const NotificationRecord& record, Sys::DateTime localTime) = 0;
    virtual void Cancel(std::int32_t id) = 0;
    virtual void CancelAll() = 0;
    virtual void RemoveDelivered(std::int32_t id) = 0;
    virtual void RemoveAllDelivered() = 0;
    virtual void ClearBadge() = 0;
    // Nothing when the platform offers no query.
    virtual std::shared_ptr<ILastRespondedQuery> QueryLastResponded() = 0;
};

class RecordingNotificationCenter final : public INotificationCenter {
public:
    struct Scheduled {
        std::int32_t Id;
        NotificationRecord Record;
        Sys::DateTime Time;
    };
    struct Query final : ILastRespondedQuery {
        LastRespondedState State() const override { return state; }
        std::optional<NotificationRecord> Notification() const override { return record; }
        LastRespondedState state = LastRespondedState::None;
        std::optional<NotificationRecord> record;
    };

    void Initialize(const std::string& channelId, const std::string& channelName,
                    const std::string& channelDescription) override
    {
        Calls.push_back("init " + channelId + "|" + channelName + "|" + channelDescription);
    }
    void SetReceivedHandler(std::function<void(const NotificationRecord&)> handler) override
    {
        _received = std::move(handler);
    }
    void RequestPermission(std::function<void()> finished) override
    {
        Calls.push_back("permission");
        PendingPermission = std::move(finished);
        if (AnswerPermissionAtOnce)
            AnswerPermission();
    }
    void AnswerPermission()
    {
        // The callback is taken out before it runs, so a second answer does nothing and a new
        // request made from inside the callback is not overwritten.
        if (auto finished = std::exchange(PendingPermission, nullptr))
            finished();
    }
    // Writes to Active and History but not to Calls. With the initial NextId of 1000 the first two
    // calls return 1000 and 1001; the id goes into the entry, not into Record.Identifier.
    std::int32_t Schedule(const NotificationRecord& record, Sys::DateTime localTime) override
    {
        const std::int32_t id = NextId++;
        Active.push_back({id, record, localTime});
        History.push_back(Active.back());
        return id;
    }
    void Cancel(std::int32_t id) override
    {
        Calls.push_back("cancel " + std::to_string(id));
        // Removes from Active only; History still shows what was scheduled, and an unknown id
        // changes nothing but the log.
        std::erase_if(Active, [id](const Scheduled& s) { return s.Id == id; });
    }
    void CancelAll() override
    {
        Calls.push_back("cancel all");
        Active.clear();
    }
    void RemoveDelivered(std::int32_t id) override { Calls.push_back("remove " + std::to_string(id)); }
    void RemoveAllDelivered() override { Calls.push_back("remove all"); }
    void ClearBadge() override { Calls.push_back("clear badge"); }
    std::shared_ptr<ILastRespondedQuery> QueryLastResponded() override { return LastResponded; }

    // Delivers a notification while the application runs.
    void Deliver(const NotificationRecord& record)
    {
        if (_received)
            _received(record);
    }
    bool Subscribed() const noexcept { return static_cast<bool>(_received); }

    // True answers inside RequestPermission itself; when false, the callback waits in
    // PendingPermission until AnswerPermission is called.
    bool AnswerPermissionAtOnce = true;
    std::function<void()> PendingPermission;
    std::int32_t NextId = 1000;
    std::vector<Scheduled> Active;
    std::vector<Scheduled> History;
    std::vector<std::string> Calls;
    std::shared_ptr<Query> LastResponded;

private:
    std::function<void(const NotificationRecord&)> _received;
};

} // namespace Platform::GameNotifications
