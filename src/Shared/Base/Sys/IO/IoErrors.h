#pragma once
// Error construction shared by the streams and the file helpers of this folder, so that every
// path reports the same kinds and texts for the same operating-system failure.

#include <string>
#include <string_view>

namespace Sys::Detail {

// Sys::ObjectDisposedException with the runtime's message for the case: message alone, or message,
// a line break and "Object name: '<name>'." when a name is given.
[[noreturn]] void ThrowClosed(std::string_view objectName, std::string_view message);

// The runtime's error for errno err on fullPath: "Could not find file '<path>'." (or "Could not
// find a part of the path '<path>'." when isDirectory or the parent folder is missing), "The file
// '<path>' already exists.", "Access to the path '<path>' is denied.", a sharing violation, or the
// system's text followed by " : '<path>'".
[[noreturn]] void ThrowIoError(int err, const std::string& fullPath, bool isDirectory = false);

// A path handed to the operating system: empty text or a NUL (which would silently cut the path
// short at the system call) fail as argument errors naming paramName.
void CheckPathArgument(std::string_view path, const char* paramName);

std::string SystemErrorText(int err);

} // namespace Sys::Detail
