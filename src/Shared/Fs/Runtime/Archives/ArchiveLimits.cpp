/*
 * Refuses unsafe entry names, fetches a whole archive from its host and makes names printable for
 * error messages.
 */
#include "Shared/Fs/Runtime/Archives/ArchiveLimits.h"

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Fs/Runtime/DriverExtensions.h"

namespace Core::Fs::Archives {

void ThrowIfUnsafeEntryName(std::string_view archive, std::string_view entry)
{
    // An empty reason means that the name is accepted.
    const std::string_view reason = Sys::Path::UnsafeNameReason(entry);
    if (reason.empty())
        return;
    throw Sys::InvalidDataException(std::string(archive) + ": the entry name '" + PrintableName(entry) +
                                   "' is not a safe relative path: " + std::string(reason) + ".");
}

// The strings and the token come by value because the coroutine can outlive the caller's
// arguments; host is only referenced and must live until the task ends.
Sys::Task<BytesPtr> ReadArchive(IDriver& host, std::string name, std::string label, Sys::CancellationToken token)
{
    BytesPtr bytes = co_await DriverExtensions::Read(host, std::move(name), std::move(token));
    if (!bytes)
        throw Sys::InvalidDataException(label + ": the host returned no bytes for the archive");
    co_return bytes;
}

std::string PrintableName(std::string_view name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(name.size());
    for (const char ch : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
        // character without this cast.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            // A line feed, 0x0A, becomes \x0A: high nibble 0, low nibble 10.
            text += "\\x";
            text += kHex[c >> 4];
            text += kHex[c & 0xF];
        } else {
            text += ch;
        }
    }
    return text;
}

} // namespace Core::Fs::Archives
