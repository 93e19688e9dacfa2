/*
 * Performs whole-file and folder operations with FileStream and direct POSIX calls. Throwing
 * operations resolve their paths to absolute form first, so that errors name the full path.
 * Content passes through FileStream, which brings its locking and error mapping, while renames,
 * links, deletions and type checks go straight to the system and hand errno to
 * Detail::ThrowIoError. No state survives a call, so Move and WriteAtomic depend purely on the
 * order of their system calls: the new content is complete before the old name is given up.
 * CopyFile backs both Copy and the moves that can neither rename nor link.
 */
#include "Shared/Base/Sys/IO/File.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/IoErrors.h"
#include "Shared/Base/Sys/IO/Path.h"

namespace Sys {
namespace {

namespace fs = std::filesystem;

// The runtime's largest byte array: whole-file reads beyond it are refused up front.
constexpr int64_t kMaxArrayLength = 0x7FFFFFC7;
// Bounds the memory a copy holds at once, and is also the step size for reading files whose length
// is unknown.
constexpr int32_t kCopyBufferSize = 81920;

// The argument is checked before it is resolved; paramName lets that check refer to the public
// method's own parameter, such as "destFileName".
std::string FullPath(std::string_view path, const char* paramName)
{
    Detail::CheckPathArgument(path, paramName);
    return Path::GetFullPath(path);
}

// An embedded NUL must be refused here because c_str() ends at it: "a\0b" would otherwise answer
// for the file "a". The Exists methods use this test since they return false for bad text where
// the others throw.
bool ValidPathText(std::string_view path) noexcept
{
    return !path.empty() && path.find('\0') == std::string_view::npos;
}

// Only a view: the text must stay alive and unchanged while the span is in use.
std::span<const uint8_t> AsBytes(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Follows links and yields nothing for a missing or non-regular file, which callers take as "leave
// the mode alone". The mask keeps the set-id and sticky bits along with rwx, and drops the file
// type: 0100644 becomes 0644.
std::optional<mode_t> PermissionBits(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return st.st_mode & 07777;
}

// Copies from the current position of each stream until Read returns 0. A short read is normal, so
// just the n bytes received are written. Flushing and closing stay with the caller.
void CopyContent(Stream& source, Stream& destination)
{
    std::vector<uint8_t> buffer(kCopyBufferSize);
    for (;;) {
        const int32_t n = source.Read(buffer);
        if (n <= 0)
            return;
        destination.Write(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(n)));
    }
}

// Copies source to dest; without overwrite an existing dest fails and a partial dest is removed.
void CopyFile(const std::string& source, const std::string& dest, bool overwrite, bool durable)
{
    // The source is opened first, so a missing source fails before any destination is created or
    // truncated. Copying a file onto itself with overwrite also fails before truncation where
    // locks work, as this shared lock blocks the exclusive one below.
    FileStream input(source, FileMode::Open, FileAccess::Read, FileShare::Read, 1);
    // Opened outside the try block on purpose: when CreateNew finds an existing file, the cleanup
    // below must not run, or it would delete a file this call did not create.
    FileStream output(dest, overwrite ? FileMode::Create : FileMode::CreateNew, FileAccess::Write,
                      FileShare::None, 1);
    try {
        CopyContent(input, output);
        output.Flush(durable);
        // An explicit Close lets a late write error reach the catch block; the destructor would
        // swallow it.
        output.Close();
    } catch (...) {
        if (!overwrite)
            ::unlink(dest.c_str());
        throw;
    }
    // Runs after the content is complete, so a read-only source mode cannot hinder the writing.
    // The result of chmod is ignored: a copy with default bits still counts as a success.
    if (const auto mode = PermissionBits(source))
        ::chmod(dest.c_str(), *mode);
}

void SyncFolder(const std::string& folder)
{
    // Makes the rename itself durable. File systems that cannot sync a folder refuse with EINVAL;
    // the file's own content is already on disk then, so nothing more can be done.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Follows links, so a link to a folder counts as one. Every stat failure, including that of an
// empty path, gives false.
bool IsDirectoryPath(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Collects either regular files or folders below path. The root is checked with stat first, so a
// missing path or a plain file is reported as a directory error before the walk starts.
std::vector<std::string> List(std::string_view path, SearchOption option, bool wantFiles)
{
    const std::string full = FullPath(path, "path");
    struct stat st {};
    if (::stat(full.c_str(), &st) != 0)
        Detail::ThrowIoError(errno, full, true);
    if (!S_ISDIR(st.st_mode))
        Detail::ThrowIoError(ENOTDIR, full, true);

    std::vector<std::string> result;
    std::error_code ec;
    // The type test follows links, so a link to a file is listed as a file. An entry whose type
    // cannot be read, such as a dangling link or one deleted meanwhile, is skipped without failing
    // the listing.
    const auto take = [&](const fs::directory_entry& entry) {
        std::error_code typeEc;
        const bool match = wantFiles ? entry.is_regular_file(typeEc) : entry.is_directory(typeEc);
        if (match)
            result.push_back(entry.path().string());
    };
    // Built from the caller's text and not from full, so results keep its form: "data" yields
    // "data/a.txt", not an absolute path.
    const fs::path root{std::string(path)};
    if (option == SearchOption::AllDirectories) {
        fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            take(*it);
    } else {
        fs::directory_iterator it(root, fs::directory_options::none, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec))
            take(*it);
    }
    // A failed open or increment ends the loop with ec set. Checking it here means a partial
    // listing is never returned as if it were complete.
    if (ec)
        Detail::ThrowIoError(ec.value(), full, true);
    // Directory order is unspecified; sorting makes the result repeatable for the same set of
    // names.
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

bool File::Exists(std::string_view path) noexcept
{
    if (!ValidPathText(path))
        return false;
    struct stat st {};
    return ::stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t File::GetLength(std::string_view path)
{
    const std::string full = FullPath(path, "path");
    struct stat st {};
    if (::stat(full.c_str(), &st) != 0) {
        // A missing parent is reported as a missing file here, unlike in List or Delete, and so is
        // a folder found at the path.
        if (errno == ENOENT || errno == ENOTDIR)
            throw FileNotFoundException::ForFile(full);
        Detail::ThrowIoError(errno, full);
    }
    if (S_ISDIR(st.st_mode))
        throw FileNotFoundException::ForFile(full);
    return st.st_size;
}

std::vector<uint8_t> File::ReadAllBytes(std::string_view path)
{
    // A buffer size of 1 turns FileStream's buffering off, since the reads below already use large
    // blocks.
    FileStream stream(path, FileMode::Open, FileAccess::Read, FileShare::Read, 1);
    std::vector<uint8_t> bytes;
    const int64_t length = stream.CanSeek() ? stream.Length() : 0;
    if (length > kMaxArrayLength)
        throw IOException("The file is too long. This operation is currently limited to supporting files less "
                          "than 2 gigabytes in size.");
    // The length is a snapshot. Read may return less than asked, hence the loop; if the file
    // shrinks meanwhile, the vector is cut to the bytes received, and bytes appended beyond the
    // snapshot are not read.
    if (length > 0) {
        bytes.resize(static_cast<size_t>(length));
        size_t got = 0;
        while (got < bytes.size()) {
            const int32_t n = stream.Read(std::span<uint8_t>(bytes).subspan(got));
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    }
    // Files that report no size (system files, pipes) are read to their end.
    std::vector<uint8_t> chunk(kCopyBufferSize);
    for (;;) {
        const int32_t n = stream.Read(chunk);
        if (n <= 0)
            return bytes;
        // Checked before the insert, in 64 bits, so the sum cannot overflow and the vector never
        // grows past the limit.
        if (static_cast<int64_t>(bytes.size()) + n > kMaxArrayLength)
            throw IOException("The file is too long. This operation is currently limited to supporting files "
                              "less than 2 gigabytes in size.");
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
    }
}

std::string File::ReadAllText(std::string_view path)
{
    const std::vector<uint8_t> bytes = ReadAllBytes(path);
    size_t start = 0;
    // Just the three mark bytes are dropped: EF BB BF 68 69 gives "hi". The rest is passed on
    // without checking that it is valid UTF-8.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        start = 3;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
}

void File::WriteAllBytes(std::string_view path, std::span<const uint8_t> bytes)
{
    FileStream stream(path, FileMode::Create, FileAccess::Write, FileShare::Read, 1);
    stream.Write(bytes);
    // Close is called explicitly because the destructor discards errors.
    stream.Close();
}

void File::WriteAllText(std::string_view path, std::string_view text)
{
    WriteAllBytes(path, AsBytes(text));
}

void File::WriteAllBytesAtomic(std::string_view path, std::span<const uint8_t> bytes)
{
    // Capturing the span by value is enough, as WriteAtomic calls the function before it returns.
    WriteAtomic(path, [bytes](Stream& stream) { stream.Write(bytes); });
}

void File::WriteAllTextAtomic(std::string_view path, std::string_view text)
{
    WriteAllBytesAtomic(path, AsBytes(text));
}

void File::WriteAtomic(std::string_view path, const std::function<void(Stream&)>& write)
{
    const std::string full = FullPath(path, "path");
    const std::string folder = Path::GetDirectoryName(full);
    const std::string name = Path::GetFileName(full);
    // A path ending in a separator has no file name and is treated like an existing folder.
    if (name.empty() || IsDirectoryPath(full))
        Detail::ThrowIoError(EISDIR, full);
    if (!IsDirectoryPath(folder))
        Detail::ThrowIoError(ENOENT, full, true);

    // Hidden, in the same folder (a rename never crosses file systems), and unique per writer.
    const std::string temp = Path::Combine(folder, "." + name + "." + Path::GetRandomFileName() + ".tmp");
    // Read before the rename, while the old file is still there to ask; empty when the target is
    // new.
    const auto mode = PermissionBits(full);
    try {
        FileStream stream(temp, FileMode::CreateNew, FileAccess::Write, FileShare::None);
        write(stream);
        // The content must reach the disk before the rename. In the other order a crash could
        // leave the new name pointing at missing or partial data.
        stream.Flush(true);
        stream.Close();
        // Set on the temporary file, so the target's name never shows the new content with
        // different permission bits.
        if (mode)
            ::chmod(temp.c_str(), *mode);
        if (::rename(temp.c_str(), full.c_str()) != 0)
            Detail::ThrowIoError(errno, full);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    SyncFolder(folder);
}

void File::Delete(std::string_view path)
{
    const std::string full = FullPath(path, "path");
    if (::unlink(full.c_str()) == 0)
        return;
    const int err = errno;
    if (err == ENOENT) {
        // ENOENT can mean the file or its folder is missing. Looking at the folder separates the
        // harmless case from the error.
        const std::string folder = Path::GetDirectoryName(full);
        if (folder.empty() || IsDirectoryPath(folder))
            return;
        Detail::ThrowIoError(ENOENT, full, true);
    }
    Detail::ThrowIoError(err, full);
}

void File::Move(std::string_view sourceFileName, std::string_view destFileName)
{
    const std::string source = FullPath(sourceFileName, "sourceFileName");
    const std::string dest = FullPath(destFileName, "destFileName");
    struct stat st {};
    // lstat examines the link itself, so a dangling link can still be moved. Folders are refused
    // as "file not found".
    if (::lstat(source.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        throw FileNotFoundException::ForFile(source);

    const auto fail = [&](int err) {
        // The source is known to exist, so a missing entry is the destination's folder.
        Detail::ThrowIoError(err, dest, err == ENOENT);
    };
    // A plain rename would silently replace an existing destination.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) == 0)
        return;
    int err = errno;
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
        // File systems without the no-replace flag: a hard link fails on an existing name too.
        if (::link(source.c_str(), dest.c_str()) == 0) {
            // Both names now refer to the same file. If the old one cannot be removed, the new one
            // is taken back so that the move fails without a trace; errno is saved first because
            // the second unlink may change it.
            if (::unlink(source.c_str()) != 0) {
                err = errno;
                ::unlink(dest.c_str());
                Detail::ThrowIoError(err, source);
            }
            return;
        }
        err = errno;
        // These codes mean a link is impossible here, so copying is worth a try. Others, such as
        // EEXIST for a taken name, are final.
        if (err != EXDEV && err != EPERM && err != ENOTSUP && err != EMLINK)
            fail(err);
        err = EXDEV; // no links here either: copy
    }
    if (err != EXDEV)
        fail(err);
    // Checked ahead of the copy so that a missing destination folder is reported as such, and not
    // as a missing file by FileStream.
    if (!IsDirectoryPath(Path::GetDirectoryName(dest)))
        fail(ENOENT);
    // Overwrite is off, so an existing destination still fails, and the copy is synced because the
    // source is deleted next.
    CopyFile(source, dest, false, true);
    if (::unlink(source.c_str()) != 0)
        Detail::ThrowIoError(errno, source);
}

void File::Copy(std::string_view sourceFileName, std::string_view destFileName, bool overwrite)
{
    const std::string source = FullPath(sourceFileName, "sourceFileName");
    const std::string dest = FullPath(destFileName, "destFileName");
    CopyFile(source, dest, overwrite, false);
}

std::unique_ptr<FileStream> File::Open(std::string_view path, FileMode mode, FileAccess access, FileShare share)
{
    return std::make_unique<FileStream>(path, mode, access, share);
}

std::unique_ptr<FileStream> File::OpenRead(std::string_view path)
{
    return std::make_unique<FileStream>(path, FileMode::Open, FileAccess::Read, FileShare::Read);
}

std::unique_ptr<FileStream> File::Create(std::string_view path)
{
    return std::make_unique<FileStream>(path, FileMode::Create, FileAccess::ReadWrite, FileShare::None);
}

bool Directory::Exists(std::string_view path) noexcept
{
    if (!ValidPathText(path))
        return false;
    return IsDirectoryPath(std::string(path));
}

void Directory::CreateDirectory(std::string_view path)
{
    const std::string full = FullPath(path, "path");
    // Each missing level in turn, so a folder made by someone else meanwhile is no error.
    size_t end = 1;
    // Each round extends the prefix to the next separator: "/a/b" gives "/a", then "/a/b".
    // Advancing end past the separator is what lets the next search move on.
    while (end <= full.size()) {
        end = full.find(Path::DirectorySeparatorChar, end);
        if (end == std::string::npos)
            end = full.size();
        const std::string level = full.substr(0, end);
        ++end;
        if (level.empty() || level == "/")
            continue;
        if (::mkdir(level.c_str(), 0777) == 0)
            continue;
        const int err = errno;
        if (err == EEXIST) {
            if (IsDirectoryPath(level))
                continue;
            Detail::ThrowIoError(EEXIST, level);
        }
        Detail::ThrowIoError(err, level, true);
    }
}

void Directory::Delete(std::string_view path, bool recursive)
{
    const std::string full = FullPath(path, "path");
    struct stat st {};
    // lstat keeps a link to a folder from being taken for the folder; it is refused with ENOTDIR.
    if (::lstat(full.c_str(), &st) != 0)
        Detail::ThrowIoError(errno, full, true);
    if (!S_ISDIR(st.st_mode))
        Detail::ThrowIoError(ENOTDIR, full, true);
    if (!recursive) {
        if (::rmdir(full.c_str()) != 0)
            Detail::ThrowIoError(errno, full, true);
        return;
    }
    std::error_code ec;
    // Not atomic: an error partway leaves the entries already removed gone.
    fs::remove_all(fs::path(full), ec); // removes links themselves, never what they point to
    if (ec)
        Detail::ThrowIoError(ec.value(), full, true);
}

std::vector<std::string> Directory::GetFiles(std::string_view path, SearchOption option)
{
    return List(path, option, true);
}

std::vector<std::string> Directory::GetDirectories(std::string_view path, SearchOption option)
{
    return List(path, option, false);
}

std::string Directory::GetCurrentDirectory()
{
    return Path::GetFullPath(".");
}

} // namespace Sys
