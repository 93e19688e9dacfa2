#pragma once
// The engine's own log: what the engine reports about itself (a failing per-frame callback, a
// routine that threw, a misuse it refuses) and what code writes through it. Handlers receive every
// message on the calling thread, in the order written; the application's log facade hooks in here.
// Without any handler, messages go to standard error.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LogType : std::uint8_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Debug {
public:
    using Handler = std::function<void(LogType type, const std::string& message, const std::string& stackTrace)>;
    using HandlerId = std::uint64_t;

    // Any thread. A handler that throws is skipped for that message.
    static HandlerId AddHandler(Handler handler);
    static bool RemoveHandler(HandlerId id);
    // Whether messages are also written to standard error while handlers are installed
    // (off by default; always on while there is no handler).
    static void SetEchoToStderr(bool echo);

    static void Write(LogType type, std::string_view message);
    static void Log(std::string_view message) { Write(LogType::Log, message); }
    static void LogWarning(std::string_view message) { Write(LogType::Warning, message); }
    static void LogError(std::string_view message) { Write(LogType::Error, message); }
    // "<context>: <error text>" at type Exception.
    static void LogException(const std::exception_ptr& error, std::string_view context);
};

} // namespace Engine
