#include "Shared/Base/Sys/IO/IoErrors.h"

#include <cerrno>
#include <system_error>

#include <sys/stat.h>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/Path.h"

namespace Sys::Detail {
namespace {

// The core kind composes its own text from the object name; the runtime's streams pass their own
// message ("Cannot access a closed Stream.") and may leave the name out.
class ClosedObjectException final : public ObjectDisposedException {
public:
    ClosedObjectException(std::string_view objectName, std::string_view message)
        : ObjectDisposedException(std::string(objectName))
    {
        std::string text(message);
        if (!objectName.empty()) {
            text += "\nObject name: '";
            text += objectName;
            text += "'.";
        }
        SetMessage(std::move(text));
    }
};

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Quoted(std::string_view before, const std::string& path, std::string_view after)
{
    std::string text(before);
    text += path;
    text += after;
    return text;
}

} // namespace

void ThrowClosed(std::string_view objectName, std::string_view message)
{
    throw ClosedObjectException(objectName, message);
}

std::string SystemErrorText(int err)
{
    return std::system_category().message(err);
}

void ThrowIoError(int err, const std::string& fullPath, bool isDirectory)
{
    switch (err) {
    case ENOENT:
        if (!isDirectory) {
            const std::string parent = Path::GetDirectoryName(fullPath);
            if (parent.empty() || IsDirectory(parent))
                throw FileNotFoundException::ForFile(fullPath);
        }
        throw DirectoryNotFoundException(Quoted("Could not find a part of the path '", fullPath, "'."));
    case ENOTDIR:
        throw DirectoryNotFoundException(Quoted("Could not find a part of the path '", fullPath, "'."));
    case EEXIST:
        throw IOException(Quoted("The file '", fullPath, "' already exists."));
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        throw IOException(Quoted("Access to the path '", fullPath, "' is denied."));
    case ENAMETOOLONG:
        throw IOException(Quoted("The path '", fullPath,
                                 "' is too long, or a component of the specified path is too long."));
    case EWOULDBLOCK:
        throw IOException(Quoted("The process cannot access the file '", fullPath,
                                 "' because it is being used by another process."));
    default:
        throw IOException(SystemErrorText(err) + Quoted(" : '", fullPath, "'"));
    }
}

void CheckPathArgument(std::string_view path, const char* paramName)
{
    if (path.empty())
        throw ArgumentException("Empty path name is not legal.", paramName);
    if (path.find('\0') != std::string_view::npos)
        throw ArgumentException("Illegal characters in path.", paramName);
}

} // namespace Sys::Detail
