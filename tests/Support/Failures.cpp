/*
 * Runs a callable and turns what it throws into a value a test can compare, with null or an empty
 * Failure for a normal return.
 */
#include "Support/Failures.h"

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace TestSupport {

std::string Failure::Text() const
{
    return error ? type + ": " + message : "no failure";
}

Failure FailureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        // current_exception keeps the error's full type, though it is caught by base reference.
        return {std::string(Sys::ExceptionTypeName(e)), e.what(), std::current_exception()};
    } catch (...) {
        return {"System.Exception", "unknown error", std::current_exception()};
    }
    return {};
}

std::exception_ptr ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace TestSupport
