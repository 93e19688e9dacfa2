#pragma once
// Error kinds of the runtime layer. The game's code was designed around a managed runtime whose
// error kinds callers catch and whose default messages appear in logs and popups, so every kind is
// its own class with the runtime's default text. `Message()` is the full message (argument errors
// append the parameter name the way the runtime does); `what()` returns the same text.

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Sys {

class Exception : public std::exception {
public:
    explicit Exception(std::string message = {}, std::exception_ptr inner = nullptr);

    const char* what() const noexcept override { return _what.c_str(); }
    // The message as the runtime reports it (what() returns the same text).
    const std::string& Message() const noexcept { return _what; }
    const std::exception_ptr& InnerException() const noexcept { return _inner; }
    // The runtime's full name of the error kind, e.g. "System.InvalidOperationException".
    virtual std::string_view TypeName() const noexcept { return "System.Exception"; }
    // Kind, message and the chain of inner errors, as written into logs (there is no stack trace).
    std::string FullText() const;

protected:
    // For kinds whose message is composed after construction (argument errors).
    void SetMessage(std::string message) { _what = std::move(message); }

private:
    std::string _what;
    std::exception_ptr _inner;
};

// Full text of any error: the runtime layer's kinds as FullText(), others by their what().
std::string ExceptionFullText(const std::exception& e);
std::string ExceptionFullText(const std::exception_ptr& e);
// The kind's runtime name ("System.Exception" for foreign errors).
std::string_view ExceptionTypeName(const std::exception& e) noexcept;

#define SYS_DECLARE_EXCEPTION(Name, Base, FullName, DefaultMessage)                                   \
    class Name : public Base {                                                                       \
    public:                                                                                          \
        static constexpr std::string_view kDefaultMessage = DefaultMessage;                          \
        Name() : Base(std::string(kDefaultMessage)) {}                                               \
        explicit Name(std::string message, std::exception_ptr inner = nullptr)                       \
            : Base(std::move(message), std::move(inner)) {}                                          \
        std::string_view TypeName() const noexcept override { return FullName; }                    \
    };

SYS_DECLARE_EXCEPTION(SystemException, Exception, "System.SystemException", "System error.")
SYS_DECLARE_EXCEPTION(InvalidOperationException, SystemException, "System.InvalidOperationException",
                     "Operation is not valid due to the current state of the object.")
SYS_DECLARE_EXCEPTION(FormatException, SystemException, "System.FormatException",
                     "One of the identified items was in an invalid format.")
SYS_DECLARE_EXCEPTION(ArithmeticException, SystemException, "System.ArithmeticException",
                     "Overflow or underflow in the arithmetic operation.")
SYS_DECLARE_EXCEPTION(OverflowException, ArithmeticException, "System.OverflowException",
                     "Arithmetic operation resulted in an overflow.")
SYS_DECLARE_EXCEPTION(DivideByZeroException, ArithmeticException, "System.DivideByZeroException",
                     "Attempted to divide by zero.")
SYS_DECLARE_EXCEPTION(InvalidCastException, SystemException, "System.InvalidCastException",
                     "Specified cast is not valid.")
SYS_DECLARE_EXCEPTION(NotSupportedException, SystemException, "System.NotSupportedException",
                     "Specified method is not supported.")
SYS_DECLARE_EXCEPTION(NotImplementedException, SystemException, "System.NotImplementedException",
                     "The method or operation is not implemented.")
SYS_DECLARE_EXCEPTION(IndexOutOfRangeException, SystemException, "System.IndexOutOfRangeException",
                     "Index was outside the bounds of the array.")
SYS_DECLARE_EXCEPTION(InvalidDataException, SystemException, "System.IO.InvalidDataException",
                     "Found invalid data while decoding.")
SYS_DECLARE_EXCEPTION(KeyNotFoundException, SystemException, "System.Collections.Generic.KeyNotFoundException",
                     "The given key was not present in the dictionary.")
SYS_DECLARE_EXCEPTION(TimeoutException, SystemException, "System.TimeoutException",
                     "The operation has timed out.")
SYS_DECLARE_EXCEPTION(IOException, SystemException, "System.IO.IOException", "I/O error occurred.")
SYS_DECLARE_EXCEPTION(DirectoryNotFoundException, IOException, "System.IO.DirectoryNotFoundException",
                     "Attempted to access a path that is not on the disk.")
SYS_DECLARE_EXCEPTION(EndOfStreamException, IOException, "System.IO.EndOfStreamException",
                     "Attempted to read past the end of the stream.")
SYS_DECLARE_EXCEPTION(CryptographicException, SystemException,
                     "System.Security.Cryptography.CryptographicException",
                     "Error occurred during a cryptographic operation.")
SYS_DECLARE_EXCEPTION(HttpRequestException, Exception, "System.Net.Http.HttpRequestException",
                     "An error occurred while sending the request.")

// Argument errors carry the parameter's name and show it as " (Parameter 'name')".
class ArgumentException : public SystemException {
public:
    static constexpr std::string_view kDefaultMessage = "Value does not fall within the expected range.";
    ArgumentException() : ArgumentException(std::string(kDefaultMessage)) {}
    explicit ArgumentException(std::string message, std::string paramName = {},
                               std::exception_ptr inner = nullptr);
    const std::string& ParamName() const noexcept { return _paramName; }
    // The message without the parameter suffix.
    const std::string& BareMessage() const noexcept { return _bare; }
    std::string_view TypeName() const noexcept override { return "System.ArgumentException"; }

private:
    std::string _bare;
    std::string _paramName;
};

class ArgumentNullException : public ArgumentException {
public:
    static constexpr std::string_view kDefaultMessage = "Value cannot be null.";
    explicit ArgumentNullException(std::string paramName)
        : ArgumentException(std::string(kDefaultMessage), std::move(paramName)) {}
    ArgumentNullException(std::string paramName, std::string message)
        : ArgumentException(std::move(message), std::move(paramName)) {}
    std::string_view TypeName() const noexcept override { return "System.ArgumentNullException"; }
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    static constexpr std::string_view kDefaultMessage = "Specified argument was out of the range of valid values.";
    explicit ArgumentOutOfRangeException(std::string paramName)
        : ArgumentException(std::string(kDefaultMessage), std::move(paramName)) {}
    ArgumentOutOfRangeException(std::string paramName, std::string message)
        : ArgumentException(std::move(message), std::move(paramName)) {}
    std::string_view TypeName() const noexcept override { return "System.ArgumentOutOfRangeException"; }
};

// A file that is not there; keeps the file's name.
class FileNotFoundException : public IOException {
public:
    explicit FileNotFoundException(std::string message, std::string fileName = {});
    // "Could not find file '<path>'."
    static FileNotFoundException ForFile(const std::string& fileName);
    const std::string& FileName() const noexcept { return _fileName; }
    std::string_view TypeName() const noexcept override { return "System.IO.FileNotFoundException"; }

private:
    std::string _fileName;
};

class FileLoadException : public IOException {
public:
    explicit FileLoadException(std::string message, std::string fileName = {});
    const std::string& FileName() const noexcept { return _fileName; }
    std::string_view TypeName() const noexcept override { return "System.IO.FileLoadException"; }

private:
    std::string _fileName;
};

class ObjectDisposedException : public InvalidOperationException {
public:
    explicit ObjectDisposedException(std::string objectName);
    ObjectDisposedException(std::string objectName, std::string message);
    const std::string& ObjectName() const noexcept { return _objectName; }
    std::string_view TypeName() const noexcept override { return "System.ObjectDisposedException"; }

private:
    std::string _objectName;
};

// A general cancellation. Task cancellation is its own kind below: some callers treat the two
// differently (a cancelled task is expected, a cancelled operation may not be).
class OperationCanceledException : public SystemException {
public:
    static constexpr std::string_view kDefaultMessage = "The operation was canceled.";
    OperationCanceledException() : SystemException(std::string(kDefaultMessage)) {}
    explicit OperationCanceledException(std::string message, std::exception_ptr inner = nullptr)
        : SystemException(std::move(message), std::move(inner)) {}
    std::string_view TypeName() const noexcept override { return "System.OperationCanceledException"; }
};

class TaskCanceledException : public OperationCanceledException {
public:
    static constexpr std::string_view kDefaultMessage = "A task was canceled.";
    TaskCanceledException() : OperationCanceledException(std::string(kDefaultMessage)) {}
    explicit TaskCanceledException(std::string message, std::exception_ptr inner = nullptr)
        : OperationCanceledException(std::move(message), std::move(inner)) {}
    std::string_view TypeName() const noexcept override
    {
        return "System.Threading.Tasks.TaskCanceledException";
    }
};

// Several errors at once, in the order they happened. The message lists each inner message in
// parentheses after the default text, as the runtime does.
class AggregateException : public Exception {
public:
    static constexpr std::string_view kDefaultMessage = "One or more errors occurred.";
    explicit AggregateException(std::vector<std::exception_ptr> inner);
    AggregateException(std::string message, std::vector<std::exception_ptr> inner);
    const std::vector<std::exception_ptr>& InnerExceptions() const noexcept { return _inner; }
    std::string_view TypeName() const noexcept override { return "System.AggregateException"; }

private:
    std::vector<std::exception_ptr> _inner;
};

} // namespace Sys
