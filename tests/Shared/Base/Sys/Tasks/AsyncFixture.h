#pragma once
// A main thread with its dispatcher, virtual time as the process clock, and a record of the
// failures reported as unobserved.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Tasks/Tasks.h"

namespace TaskTests {

class AsyncFixture : public ::testing::Test {
protected:
    AsyncFixture() : _savedFlow(Sys::ExecutionContext::Exchange(nullptr))
    {
        _previous = Sys::SetUnobservedTaskExceptionHandler([this](Sys::UnobservedTaskExceptionEventArgs& e) {
            std::lock_guard lock(_mutex);
            _unobserved.push_back(e.Exception().Message());
        });
    }
    ~AsyncFixture() override
    {
        Sys::SetUnobservedTaskExceptionHandler(std::move(_previous));
        Sys::ExecutionContext::Exchange(std::move(_savedFlow));
    }

    std::vector<std::string> Unobserved()
    {
        std::lock_guard lock(_mutex);
        return _unobserved;
    }

    Sys::ManualClock clock;
    Sys::ClockScope clockScope{clock};
    Sys::MainDispatcher main;

private:
    Sys::ExecutionContext::Ptr _savedFlow; // each test starts with no async-local values
    std::mutex _mutex;
    std::vector<std::string> _unobserved;
    Sys::UnobservedTaskExceptionHandler _previous;
};

// Awaits `task` and returns what it threw (null when it succeeded).
inline Sys::Task<std::exception_ptr> Catch(Sys::Task<> task)
{
    try {
        co_await task;
    } catch (...) {
        co_return std::current_exception();
    }
    co_return nullptr;
}

inline std::string Message(const std::exception_ptr& e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    }
}

} // namespace TaskTests
