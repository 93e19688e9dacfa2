/*
 * Sends log events past an optional hook and then to the log facade. The public log calls fix a
 * level and delegate to DriverLine, ReadLine or QueueLine, which offer the event to the hook and
 * call WriteLine unless it returns false. The hook is one process-wide atomic shared pointer,
 * loaded again for each event, so it can be swapped while other threads are logging.
 */
#include "Shared/Fs/Runtime/FsLogger.h"

#include <atomic>

#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Fs/Runtime/Driver.h"

namespace Core::Fs {

namespace {

std::atomic<std::shared_ptr<ILogger>>& Hook()
{
    // Being local to the function, the pointer is constructed on first use, so logging during
    // another file's static initialisation finds it ready.
    static std::atomic<std::shared_ptr<ILogger>> hook;
    return hook;
}

void WriteLine(ELogLevel level, const std::optional<std::string>& message, const std::source_location& loc)
{
    // The module is derived from the path of the calling source file, so callers do not name one.
    const RefModule module = RefModule::FromPath(loc.file_name());
    // An absent message is written as an empty text; the line itself is not dropped.
    Log::Write(level, message ? std::string_view(*message) : std::string_view(), module, Log::MemberName(loc),
               static_cast<std::int32_t>(loc.line()));
}

// The message is taken by value because the hook receives it by reference and may rewrite it;
// WriteLine then gets the rewritten text. The level is passed to the hook as a copy, so it cannot
// be changed there.
void DriverLine(const IDriver* driver, DriverEvent event, ELogLevel level, std::optional<std::string> message,
                const std::source_location& loc)
{
    // The local shared pointer keeps the hook alive during the call, even if SetInstance replaces
    // it meanwhile. Without a hook the condition is false and the line is written.
    if (const auto hook = FsLogger::Instance();
        hook && !hook->ProcessEvent(driver, event, level, message, loc.file_name(), Log::MemberName(loc),
                                    static_cast<std::int32_t>(loc.line())))
        return;
    WriteLine(level, message, loc);
}

// Name and options go to the hook only. The written line carries just the message, so a caller
// that wants the name in the log must put it there.
void ReadLine(const IDriver* driver, DriverReadEvent event, ELogLevel level, std::string_view name,
              const ReadOptions& options, std::optional<std::string> message, const std::source_location& loc)
{
    if (const auto hook = FsLogger::Instance();
        hook && !hook->ProcessReadEvent(driver, event, level, name, options, message, loc.file_name(),
                                        Log::MemberName(loc), static_cast<std::int32_t>(loc.line())))
        return;
    WriteLine(level, message, loc);
}

void QueueLine(const void* queueHost, QueueEvent event, ELogLevel level, std::string_view name,
               std::optional<std::string> message, const std::source_location& loc)
{
    if (const auto hook = FsLogger::Instance();
        hook && !hook->ProcessQueueEvent(queueHost, event, level, name, message, loc.file_name(),
                                         Log::MemberName(loc), static_cast<std::int32_t>(loc.line())))
        return;
    WriteLine(level, message, loc);
}

} // namespace

std::shared_ptr<ILogger> FsLogger::Instance() noexcept
{
    // Acquire pairs with the release store in SetInstance, so a thread that sees a new hook also
    // sees it fully built.
    return Hook().load(std::memory_order_acquire);
}

void FsLogger::SetInstance(std::shared_ptr<ILogger> hook) noexcept
{
    // Storing null removes the hook. A call already running in the old one finishes there, since
    // it holds its own reference.
    Hook().store(std::move(hook), std::memory_order_release);
}

void FsLogger::Debug(const IDriver* driver, DriverEvent event, Text message, Loc loc)
{
    // The default argument captured the position at the caller, so loc is handed down; taking it
    // again here would report this file.
    DriverLine(driver, event, ELogLevel::Debug, std::move(message), loc);
}

void FsLogger::Message(const IDriver* driver, DriverEvent event, Text message, Loc loc)
{
    DriverLine(driver, event, ELogLevel::Message, std::move(message), loc);
}

void FsLogger::Error(const IDriver* driver, DriverEvent event, Text message, Loc loc)
{
    DriverLine(driver, event, ELogLevel::Error, std::move(message), loc);
}

void FsLogger::ReadMessage(const IDriver* driver, DriverReadEvent event, std::string_view name,
                           const ReadOptions& options, Text message, Loc loc)
{
    ReadLine(driver, event, ELogLevel::Message, name, options, std::move(message), loc);
}

void FsLogger::ReadWarning(const IDriver* driver, DriverReadEvent event, std::string_view name,
                           const ReadOptions& options, Text message, Loc loc)
{
    ReadLine(driver, event, ELogLevel::Warning, name, options, std::move(message), loc);
}

void FsLogger::ReadError(const IDriver* driver, DriverReadEvent event, std::string_view name,
                         const ReadOptions& options, Text message, Loc loc)
{
    // The hook is given Debug as well, so it has to recognise a failed read by its event and not
    // by its level.
    ReadLine(driver, event, ELogLevel::Debug, name, options, std::move(message), loc);
}

void FsLogger::QueueDebug(const void* queueHost, QueueEvent event, std::string_view name, Text message, Loc loc)
{
    QueueLine(queueHost, event, ELogLevel::Debug, name, std::move(message), loc);
}

void FsLogger::QueueError(const void* queueHost, QueueEvent event, std::string_view name, Text message, Loc loc)
{
    QueueLine(queueHost, event, ELogLevel::Error, name, std::move(message), loc);
}

std::string FsLogger::FormatHitEvent(std::string_view name, const ReadOptions& options)
{
    // For name "a.bin", request 7 and priority 32 the text is "hit: a.bin, id=7, p=32, f="
    // followed by the read mode's text.
    return Sys::Format("hit: {0}, id={1}, p={2}, f={3}", name, options.RequestId(), options.Priority(),
                      ToString(options.ReadMode()));
}

} // namespace Core::Fs
