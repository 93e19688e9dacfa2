#pragma once
// What a call or a task threw, for tests that check a failure's kind and text rather than only
// that something was thrown.

#include <exception>
#include <functional>
#include <string>

namespace TestSupport {

// A failure's kind (the runtime layer's type name, "System.Exception" for other errors), its
// message and the error itself; empty when the call returned.
struct Failure {
    std::string type;
    std::string message;
    std::exception_ptr error;

    explicit operator bool() const noexcept { return error != nullptr; }
    // "<type>: <message>", or "no failure".
    std::string Text() const;
};

Failure FailureOf(const std::function<void()>& call);
// The error a call threw, or null when it returned.
std::exception_ptr ErrorOf(const std::function<void()>& call);

// The same for a task, run to its end.
template <class Task>
    requires requires(const Task& task) { task.GetResult(); }
Failure FailureOf(const Task& task)
{
    return FailureOf([&] { (void)task.GetResult(); });
}
template <class Task>
    requires requires(const Task& task) { task.GetResult(); }
std::exception_ptr ErrorOf(const Task& task)
{
    return ErrorOf([&] { (void)task.GetResult(); });
}

// The message of the E a call throws, or "" when it returns; any other error reaches the test.
template <class E>
std::string MessageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const E& e) {
        return e.what();
    }
    return {};
}

} // namespace TestSupport
