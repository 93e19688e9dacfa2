#pragma once
// Captures log lines in tests. Sinks can never be removed from the log facade, so one capture sink
// is installed per test process and cleared by each test that reads it.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Shared/Base/Runtime/Log/Log.h"

namespace TestSupport {

struct LogLine {
    Core::ELogLevel level;
    std::string module;
    std::string member;
    std::int32_t line;
    std::string content;
    std::string tail; // "/member(line): content | key context"
    bool hasException;
};

class LogCapture final : public Core::Log::ILogger {
public:
    // The process's capture sink, installed on first use.
    static LogCapture& Instance()
    {
        static std::shared_ptr<LogCapture> instance = [] {
            auto sink = std::make_shared<LogCapture>();
            Core::Log::AddLogger(sink);
            return sink;
        }();
        return *instance;
    }

    void Write(Core::Log::Item& item) override
    {
        std::string tail;
        Core::Log::AppendLogItemTail(tail, item);
        std::lock_guard lock(_mutex);
        _lines.push_back({item.Level, item.Module->Name, std::string(item.Member), item.Line,
                          std::string(item.Content), std::move(tail), item.Exception != nullptr});
        _events.push_back("write");
    }
    void Flush() override
    {
        std::lock_guard lock(_mutex);
        _events.push_back("flush");
    }

    void Clear()
    {
        std::lock_guard lock(_mutex);
        _lines.clear();
        _events.clear();
    }
    std::vector<LogLine> Lines()
    {
        std::lock_guard lock(_mutex);
        return _lines;
    }
    // "write" and "flush" in call order.
    std::vector<std::string> Events()
    {
        std::lock_guard lock(_mutex);
        return _events;
    }

private:
    std::mutex _mutex;
    std::vector<LogLine> _lines;
    std::vector<std::string> _events;
};

} // namespace TestSupport
