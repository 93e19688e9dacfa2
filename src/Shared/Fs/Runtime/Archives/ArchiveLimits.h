#pragma once
// What the archive drivers refuse to believe. Archives arrive with the downloaded content, so the
// counts, lengths and names they state about themselves are checked before anything is allocated
// for them or handed on as a name of the content stack.

#include <cstdint>
#include <string>
#include <string_view>

#include "Shared/Fs/Runtime/Driver.h"

namespace Core::Fs::Archives {

// The most content one archive, or one entry of it, may unpack to. Content is held in memory
// whole, so this bounds what a hostile archive (a "bomb") can make a reader allocate; it is far
// above any file the content stack ships.
inline constexpr std::int64_t kMaxDecompressedSize = std::int64_t{256} * 1024 * 1024;

// Fails with Sys::InvalidDataException when entry is not a safe relative name (empty, rooted, with
// a drive prefix, a ".." segment, a backslash or a NUL): "<archive>: the entry name '<entry>' is
// not a safe relative path: <reason>.". archive describes the archive in the message.
void ThrowIfUnsafeEntryName(std::string_view archive, std::string_view entry);

// The whole archive file name of host, for a driver that loads its archive at validation; a host
// that returns no bytes fails with Sys::InvalidDataException "<label>: the host returned no bytes
// for the archive".
Sys::Task<BytesPtr> ReadArchive(IDriver& host, std::string name, std::string label, Sys::CancellationToken token);

// The name with control characters written as \xNN, so a hostile name cannot break a message or
// a log line.
std::string PrintableName(std::string_view name);

} // namespace Core::Fs::Archives
