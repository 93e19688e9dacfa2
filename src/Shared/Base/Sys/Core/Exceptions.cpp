/*
 * Builds the messages of the error kinds and renders errors as log text. FullText and the
 * ExceptionFullText overloads call each other to follow a chain of inner errors, ending at an
 * error that has none or is foreign to this layer. The constructors compose the final message
 * before handing it to their base class, so what() needs no further work.
 */
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Sys {

Exception::Exception(std::string message, std::exception_ptr inner)
    : _what(std::move(message)), _inner(std::move(inner))
{
}

// TypeName is virtual, so the text starts with the most derived kind. A nested error reads "Kind:
// message ---> Kind: message".
std::string Exception::FullText() const
{
    std::string text(TypeName());
    text += ": ";
    text += Message();
    if (_inner) {
        text += " ---> ";
        text += ExceptionFullText(_inner);
    }
    return text;
}

std::string ExceptionFullText(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->FullText();
    std::string text(ExceptionTypeName(e));
    text += ": ";
    text += e.what();
    return text;
}

std::string ExceptionFullText(const std::exception_ptr& e)
{
    if (!e)
        return {};
    try {
        // An exception_ptr can only be inspected by rethrowing it. The null check above is
        // required, as rethrowing a null pointer is undefined.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ExceptionFullText(ex);
    } catch (...) {
        return "System.Exception: unknown error";
    }
}

std::string_view ExceptionTypeName(const std::exception& e) noexcept
{
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->TypeName();
    return "System.Exception";
}

namespace {
std::string WithParam(const std::string& message, const std::string& paramName)
{
    if (paramName.empty())
        return message;
    return message + " (Parameter '" + paramName + "')";
}

// Gives the message of this error itself and does not follow its inner chain. The pointer must not
// be null; AggregateMessage skips null entries first.
std::string Innermost(const std::exception_ptr& e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown error";
    }
}

// With inner messages "a" and "b" the default text becomes "One or more errors occurred. (a) (b)".
std::string AggregateMessage(std::string message, const std::vector<std::exception_ptr>& inner)
{
    for (const auto& e : inner) {
        if (!e)
            continue;
        message += " (";
        message += Innermost(e);
        message += ")";
    }
    return message;
}
} // namespace

// The base class is initialised first, so WithParam reads both strings before they are moved into
// the members.
ArgumentException::ArgumentException(std::string message, std::string paramName, std::exception_ptr inner)
    : SystemException(WithParam(message, paramName), std::move(inner)),
      _bare(std::move(message)),
      _paramName(std::move(paramName))
{
}

FileNotFoundException::FileNotFoundException(std::string message, std::string fileName)
    : IOException(std::move(message)), _fileName(std::move(fileName))
{
}

FileNotFoundException FileNotFoundException::ForFile(const std::string& fileName)
{
    return FileNotFoundException("Could not find file '" + fileName + "'.", fileName);
}

FileLoadException::FileLoadException(std::string message, std::string fileName)
    : IOException(std::move(message)), _fileName(std::move(fileName))
{
}

ObjectDisposedException::ObjectDisposedException(std::string objectName)
    : InvalidOperationException("Cannot access a disposed object.\nObject name: '" + objectName + "'."),
      _objectName(std::move(objectName))
{
}

// An empty name leaves the message as given, without an object line.
ObjectDisposedException::ObjectDisposedException(std::string objectName, std::string message)
    : InvalidOperationException(objectName.empty() ? std::move(message)
                                                   : message + "\nObject name: '" + objectName + "'."),
      _objectName(std::move(objectName))
{
}

AggregateException::AggregateException(std::vector<std::exception_ptr> inner)
    : AggregateException(std::string(kDefaultMessage), std::move(inner))
{
}

// The first entry also becomes InnerException, so FullText follows only that one, while the
// message lists them all. The list is moved last, after the base class has read it.
AggregateException::AggregateException(std::string message, std::vector<std::exception_ptr> inner)
    : Exception(AggregateMessage(std::move(message), inner), inner.empty() ? nullptr : inner.front()),
      _inner(std::move(inner))
{
}

} // namespace Sys
