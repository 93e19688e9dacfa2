#pragma once
// Where the scheduler keeps the notifications it will reschedule: JSON under one preference key,
// or a small binary file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/GameNotifications/GameNotification.h"

namespace Platform::Utils::Storage {
class IPersistence;
}

namespace Platform::GameNotifications {

using CreateCallback = std::function<NotificationPtr(std::optional<std::int32_t> id, const std::string& title,
                                                     const std::string& body, const std::string& data,
                                                     std::int32_t badgeNumber)>;

class IPendingNotificationsSerializer {
public:
    virtual ~IPendingNotificationsSerializer() = default;
    virtual void Serialize(const std::vector<PendingPtr>& notifications) = 0;
    // The saved list, an empty list, or no list.
    virtual std::optional<std::vector<PendingPtr>> Deserialize(const CreateCallback& createFunc) = 0;
};

class GameNotificationsSerializer final : public IPendingNotificationsSerializer {
public:
    static constexpr std::size_t SizeMax = 2048;
    static constexpr const char* Key = "ScheduledNotifications";

    explicit GameNotificationsSerializer(Utils::Storage::IPersistence& prefs) : _prefs(prefs) {}
    // Stored only below 2048 characters (UTF-16 units); otherwise the old text stays.
    void Serialize(const std::vector<PendingPtr>& notifications) override;
    // Unreadable text gives an empty list and an Error line.
    std::optional<std::vector<PendingPtr>> Deserialize(const CreateCallback& createFunc) override;

    static std::string ToJson(const std::vector<PendingPtr>& notifications);

private:
    Utils::Storage::IPersistence& _prefs;
};

// Little-endian: version byte, int32 count, then per record hasId, [id], title, body, data
// (absent before version 1), badge, delivery ticks of local time; strings as LEB128 byte counts
// and UTF-8 bytes.
class DefaultSerializer final : public IPendingNotificationsSerializer {
public:
    static constexpr std::uint8_t Version = 1;

    explicit DefaultSerializer(std::string filename) : _filename(std::move(filename)) {}
    // Replaces the file atomically; errors reach the caller.
    void Serialize(const std::vector<PendingPtr>& notifications) override;
    // A missing file gives no list; a short or damaged one gives no list and an Error line.
    std::optional<std::vector<PendingPtr>> Deserialize(const CreateCallback& createFunc) override;

    static std::vector<std::uint8_t> Encode(const std::vector<PendingPtr>& notifications);
    // Throws Sys::FormatException (or an IO error kind) naming what is damaged.
    static std::vector<PendingPtr> Decode(const std::vector<std::uint8_t>& bytes, const CreateCallback& createFunc);

private:
    std::string _filename;
};

} // namespace Platform::GameNotifications
