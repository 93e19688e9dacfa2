#include "Engine/Core/Debug.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<Debug::HandlerId, std::shared_ptr<Debug::Handler>>> handlers;
    Debug::HandlerId nextId = 1;
    bool echo = false;
};

LogState& State()
{
    static LogState state;
    return state;
}

const char* TypeTag(LogType type)
{
    switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
    }
    return "Log";
}

} // namespace

Debug::HandlerId Debug::AddHandler(Handler handler)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    const HandlerId id = state.nextId++;
    state.handlers.emplace_back(id, std::make_shared<Handler>(std::move(handler)));
    return id;
}

bool Debug::RemoveHandler(HandlerId id)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    for (auto it = state.handlers.begin(); it != state.handlers.end(); ++it) {
        if (it->first == id) {
            state.handlers.erase(it);
            return true;
        }
    }
    return false;
}

void Debug::SetEchoToStderr(bool echo)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.echo = echo;
}

void Debug::Write(LogType type, std::string_view message)
{
    auto& state = State();
    std::vector<std::shared_ptr<Handler>> handlers;
    bool echo;
    {
        std::lock_guard lock(state.mutex);
        handlers.reserve(state.handlers.size());
        for (auto& entry : state.handlers)
            handlers.push_back(entry.second);
        echo = state.echo || handlers.empty();
    }
    const std::string text(message);
    if (echo)
        std::fprintf(stderr, "[engine %s] %s\n", TypeTag(type), text.c_str());
    static const std::string noStackTrace;
    for (auto& handler : handlers) {
        try {
            (*handler)(type, text, noStackTrace);
        } catch (...) {
            // A broken sink must not take the frame down with it; the other sinks still get it.
        }
    }
}

void Debug::LogException(const std::exception_ptr& error, std::string_view context)
{
    std::string text(context);
    if (!text.empty())
        text += ": ";
    text += error ? Sys::ExceptionFullText(error) : std::string("unknown error");
    Write(LogType::Exception, text);
}

} // namespace Engine
