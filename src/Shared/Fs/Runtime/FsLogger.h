#pragma once
// The content file system's log calls. Every line goes through the log facade at the level of its
// kind, tagged with the calling source position; an optional hook installed by the application
// sees each event first and may rewrite its message or suppress it.

#include <cstdint>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "Shared/Base/Runtime/Log/Log.h"

namespace Core::Fs {

class IDriver;
class ReadOptions;

enum class DriverEvent : std::int32_t { Ctor = 0, Generic = 1, Validate = 2, GetNamesFailed = 3 };
enum class DriverReadEvent : std::int32_t { Generic = 0, ReadHit = 1, NotFound = 2, Exception = 3 };
enum class QueueEvent : std::int32_t {
    BackgroundQueuePaused = 0,
    BackgroundQueueResumed = 1,
    Queued = 2,
    UnQueued = 3,
    Error = 4,
};

// The log hook. Called from any thread. A hook may replace the message (an absent message stays
// absent unless it sets one); returning false suppresses the line.
class ILogger {
public:
    virtual ~ILogger() = default;
    virtual bool ProcessEvent(const IDriver* driver, DriverEvent event, ELogLevel level,
                              std::optional<std::string>& message, std::string_view path, std::string_view member,
                              std::int32_t line) = 0;
    virtual bool ProcessReadEvent(const IDriver* driver, DriverReadEvent event, ELogLevel level,
                                  std::string_view name, const ReadOptions& options,
                                  std::optional<std::string>& message, std::string_view path,
                                  std::string_view member, std::int32_t line) = 0;
    // queueHost is the read queue's callback object, passed on opaquely.
    virtual bool ProcessQueueEvent(const void* queueHost, QueueEvent event, ELogLevel level, std::string_view name,
                                   std::optional<std::string>& message, std::string_view path,
                                   std::string_view member, std::int32_t line) = 0;
};

class FsLogger {
public:
    FsLogger() = delete;

    // The hook; none unless the application installs one (this application installs none).
    static std::shared_ptr<ILogger> Instance() noexcept;
    static void SetInstance(std::shared_ptr<ILogger> hook) noexcept;

    using Text = std::optional<std::string>;
    using Loc = std::source_location;

    // Level Debug (5).
    static void Debug(const IDriver* driver, DriverEvent event, Text message, Loc loc = Loc::current());
    // Level Message (4).
    static void Message(const IDriver* driver, DriverEvent event, Text message, Loc loc = Loc::current());
    // Level Error (2).
    static void Error(const IDriver* driver, DriverEvent event, Text message, Loc loc = Loc::current());

    // Level Message (4).
    static void ReadMessage(const IDriver* driver, DriverReadEvent event, std::string_view name,
                            const ReadOptions& options, Text message, Loc loc = Loc::current());
    // Level Warning (3).
    static void ReadWarning(const IDriver* driver, DriverReadEvent event, std::string_view name,
                            const ReadOptions& options, Text message, Loc loc = Loc::current());
    // Level Debug (5): a failed read is usually followed by a fallback, so it is not an error yet.
    static void ReadError(const IDriver* driver, DriverReadEvent event, std::string_view name,
                          const ReadOptions& options, Text message, Loc loc = Loc::current());

    // Level Debug (5).
    static void QueueDebug(const void* queueHost, QueueEvent event, std::string_view name, Text message,
                           Loc loc = Loc::current());
    // Level Error (2).
    static void QueueError(const void* queueHost, QueueEvent event, std::string_view name, Text message,
                           Loc loc = Loc::current());

    // "hit: {name}, id={RequestId}, p={Priority}, f={read mode}"
    static std::string FormatHitEvent(std::string_view name, const ReadOptions& options);
};

} // namespace Core::Fs
