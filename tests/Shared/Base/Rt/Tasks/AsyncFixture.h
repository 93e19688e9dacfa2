#pragma once
// A main thread with its dispatcher, virtual time as the process clock, and a record of the
// failures reported as unobserved.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Shared/Base/Rt/Tasks/Tasks.h"

namespace TaskTests {

class AsyncFixture : public ::testing::Test {
protected:
    AsyncFixture() : _savedFlow(Rt::ExecutionContext::Exchange(nullptr))
    {
        _previous = Rt::SetUnobservedTaskExceptionHandler([this](Rt::UnobservedTaskExceptionEventArgs& e) {
            std::lock_guard lock(_mutex);
            _unobserved.push_back(e.Exception().Message());
        });
    }
    ~AsyncFixture() override
    {
        Rt::SetUnobservedTaskExceptionHandler(std::move(_previous));
        Rt::ExecutionContext::Exchange(std::move(_savedFlow));
    }

    std::vector<std::string> Unobserved()
    {
        std::lock_guard lock(_mutex);
        return _unobserved;
    }

    Rt::ManualClock clock;
    Rt::ClockScope clockScope{clock};
    Rt::MainDispatcher main;

private:
    Rt::ExecutionContext::Ptr _savedFlow; // each test starts with no async-local values
    std::mutex _mutex;
    std::vector<std::string> _unobserved;
    Rt::UnobservedTaskExceptionHandler _previous;
};

// Awaits `task` and returns what it threw (null when it succeeded).
inline Rt::Task<std::exception_ptr> Catch(Rt::Task<> task)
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
