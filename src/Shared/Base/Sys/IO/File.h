#pragma once
// Whole-file and folder operations with the runtime's semantics and error kinds, plus the two the
// system's safety depends on: a move that never replaces an existing file, and an atomic write.
// Errors name the full path: Sys::FileNotFoundException "Could not find file '<path>'.",
// Sys::DirectoryNotFoundException "Could not find a part of the path '<path>'.", Sys::IOException
// otherwise (an existing destination, a held lock, a denied access, a full disk).
// Text is UTF-8; a UTF-8 byte-order mark at the start of a file is skipped when reading.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/Sys/IO/FileStream.h"

namespace Sys {

enum class SearchOption : int32_t { TopDirectoryOnly = 0, AllDirectories = 1 };

class File {
public:
    File() = delete;

    // True for an existing regular file; false for folders, bad or empty paths and on any error.
    static bool Exists(std::string_view path) noexcept;
    // The file's size in bytes.
    static int64_t GetLength(std::string_view path);

    static std::vector<uint8_t> ReadAllBytes(std::string_view path);
    static std::string ReadAllText(std::string_view path);
    // Create or overwrite in place. Use the atomic forms for anything that must survive a crash.
    static void WriteAllBytes(std::string_view path, std::span<const uint8_t> bytes);
    static void WriteAllText(std::string_view path, std::string_view text);

    // Writes a temporary file in the target's folder, flushes it to disk and renames it over the
    // target, so the target is always either the old or the new content, never a torn mix. When
    // writing fails (write throws, the disk is full) the old file stays as it was and the temporary
    // file is removed. An existing target keeps its permission bits.
    static void WriteAllBytesAtomic(std::string_view path, std::span<const uint8_t> bytes);
    static void WriteAllTextAtomic(std::string_view path, std::string_view text);
    // The general form: write receives the temporary file's stream.
    static void WriteAtomic(std::string_view path, const std::function<void(Stream&)>& write);

    // Deletes the file; a missing file is not an error, a missing folder is.
    static void Delete(std::string_view path);
    // Moves (renames) a file. Fails with Sys::IOException "The file '<dest>' already exists." when
    // destFileName exists, leaving both files untouched: concurrent publishers of one cache entry
    // rely on the second move failing. Works across file systems (copy, then delete).
    static void Move(std::string_view sourceFileName, std::string_view destFileName);
    // Copies a file; without overwrite an existing destination fails as in Move.
    static void Copy(std::string_view sourceFileName, std::string_view destFileName, bool overwrite = false);

    static std::unique_ptr<FileStream> Open(std::string_view path, FileMode mode,
                                            FileAccess access = FileAccess::ReadWrite,
                                            FileShare share = FileShare::None);
    // Read access, sharing reads.
    static std::unique_ptr<FileStream> OpenRead(std::string_view path);
    // Create or truncate for writing, sharing nothing.
    static std::unique_ptr<FileStream> Create(std::string_view path);
};

class Directory {
public:
    Directory() = delete;

    static bool Exists(std::string_view path) noexcept;
    // Creates the folder and every missing parent; an existing folder is fine, an existing file
    // at the path fails.
    static void CreateDirectory(std::string_view path);
    // Without recursive, a non-empty folder fails. Symbolic links inside are removed, never
    // followed.
    static void Delete(std::string_view path, bool recursive = false);
    // Paths of the files (or folders) under path, each path combined with the entry's relative
    // name, sorted by ordinal comparison. The recursive walk does not follow linked folders.
    static std::vector<std::string> GetFiles(std::string_view path,
                                             SearchOption option = SearchOption::TopDirectoryOnly);
    static std::vector<std::string> GetDirectories(std::string_view path,
                                                   SearchOption option = SearchOption::TopDirectoryOnly);
    static std::string GetCurrentDirectory();
};

} // namespace Sys
