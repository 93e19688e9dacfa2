/*
 * Maps names under a root to files in the application package. The constructor works out _sub, the
 * part of the root below the packed-assets folder, and both listing and reading build on it, so
 * they agree on what a name means. A read opens the file only for what the options ask, then makes
 * one validator call over whatever was gathered. RootDriver applies the constructor's folder test,
 * so a root it routes here is one the constructor accepts.
 */
#include "Shared/Fs/Runtime/StreamingAssetsDriver.h"

#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Base/Sys/IO/Stream.h"
#include "Shared/Fs/Runtime/DriverExtensions.h"
#include "Shared/Fs/Runtime/FsLogger.h"
#include "Shared/Fs/Runtime/LocalDriver.h"

namespace Core::Fs {

namespace {

// Whether path is folder or lies below it. A plain prefix test would take "/pkg/data2" for a
// folder below "/pkg/data".
bool IsAtOrBelow(std::string_view path, std::string_view folder) noexcept
{
    if (folder.empty() || !path.starts_with(folder))
        return false;
    // Past the size test path is longer than folder, so indexing at folder.size() is in range. The
    // back() test covers a folder of "/", where "/x" has no second separator to find.
    return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}

std::string_view Trimmed(std::string_view path) noexcept
{
    // Stops at one character so that "/" stays itself; "/pkg/data//" becomes "/pkg/data". The
    // result is a view into the argument's text, which must outlive it.
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

const std::shared_ptr<IPackagedFileReader>& RequireReader(const std::shared_ptr<IPackagedFileReader>& reader)
{
    if (!reader)
        throw Sys::InvalidOperationException("StreamingAssetsDriver: no packaged-files folder is set");
    return reader;
}

} // namespace

StreamingAssetsDriver::StreamingAssetsDriver(std::string root, std::shared_ptr<IPackagedFileReader> reader)
    : _reader(RequireReader(reader)), _root(std::move(root))
{
    const std::string& folder = _reader->PackedAssetsPath();
    const std::string_view trimmed = Trimmed(_root);
    if (!IsAtOrBelow(trimmed, folder))
        throw Sys::ArgumentException("The root '" + _root + "' is not below the packed-assets folder '" + folder + "'.",
                                    "root");
    // With folder "/pkg/data" and root "/pkg/data/a/b/", the trimmed root is cut after 9 + 1
    // characters, leaving "a/b". Folder "/" has no extra separator to skip, so "/a" is cut after
    // 1, leaving "a".
    _sub = trimmed.size() > folder.size() ? std::string(trimmed.substr(folder.size() + (folder == "/" ? 0 : 1)))
                                          : std::string();
    // The folder path was already read above, so a reader must be able to give it before it is
    // initialised. A refused root throws earlier and never gets this far.
    if (!_reader->IsInitialized()) {
        FsLogger::Debug(this, DriverEvent::Ctor, "Initialising the packaged-file reader of " + folder);
        _reader->Initialize();
    }
    FsLogger::Debug(this, DriverEvent::Ctor, _root + " -> " + _sub);
}

std::string StreamingAssetsDriver::RelativePath(std::string_view name) const
{
    if (const auto reason = Sys::Path::UnsafeNameReason(name); !reason.empty())
        throw Sys::ArgumentException("The name '" + std::string(name) + "' is refused: " + std::string(reason), "name");
    return _sub.empty() ? std::string(name) : _sub + "/" + std::string(name);
}

Sys::Task<NameSetPtr> StreamingAssetsDriver::GetNames(Sys::CancellationToken)
{
    return ListOnce(_names, [this](NameSet& names) {
        if (!_reader->DirectoryExists(_sub))
            return;
        // Listed paths start with _sub, while names are relative to the root: with _sub "a/b" the
        // cut is 4, so "a/b/c.json" is added as "c.json".
        const std::size_t cut = _sub.empty() ? 0 : _sub.size() + 1;
        for (const auto& file : _reader->GetFiles(_sub))
            names.Add(file.substr(cut));
    });
}

Sys::Task<ReadResult> StreamingAssetsDriver::Read(std::string name, ReadOptions options, Sys::CancellationToken token)
{
    token.ThrowIfCancellationRequested();
    const std::string path = RelativePath(name);
    BytesPtr bytes;
    std::optional<ByteVector> calculated;
    std::int32_t readSize = 0;
    const ByteVector* expectedHash = options.CheckLocalFileHash() ? options.ExpectedHashBytes() : nullptr;

    if (options.ReadBytes()) {
        std::unique_ptr<Sys::Stream> file = _reader->Open(path);
        Sys::MemoryStream buffer;
        if (expectedHash != nullptr) {
            std::vector<Sys::Stream*> destinations(1, &buffer);
            calculated = co_await DriverExtensions::CalculateHashAndCopyOrThrowIfCancelled(
                *file, options, DriverExtensions::AsyncMode::Auto, token, std::move(destinations));
        } else {
            co_await DriverExtensions::CopyStreamOrThrowIfCancelled(
                *file, options.ExpectedSize(), buffer, token, DriverExtensions::AsyncMode::Auto,
                DriverExtensions::kSizeToRunInThread, DriverExtensions::kCopyBufferSize);
        }
        file->Close();
        readSize = static_cast<std::int32_t>(buffer.Length());
        bytes = std::make_shared<const ByteVector>(buffer.ToArray());
    } else if (expectedHash != nullptr) {
        std::unique_ptr<Sys::Stream> file = _reader->Open(path);
        auto hashed = co_await DriverExtensions::CalculateHashOrThrowIfCancelled(*file, options, token,
                                                                                DriverExtensions::AsyncMode::Auto);
        file->Close();
        calculated = std::move(hashed.Hash);
        readSize = static_cast<std::int32_t>(hashed.Length);
    } else if (options.ExpectedSize() >= 1) {
        // Neither bytes nor a digest are wanted, so only the length is taken. With an expected
        // size below 1 nothing is opened and the validator gets a readSize of 0.
        std::unique_ptr<Sys::Stream> file = _reader->Open(path);
        readSize = static_cast<std::int32_t>(file->Length());
        file->Close();
    }

    // Runs before the result is built, so refused bytes do not reach the caller. Null pointers
    // mark what was not gathered: a hash-only read passes null bytes with both hashes set.
    options.Validator().IsValidOrThrow(path, bytes.get(), expectedHash, calculated ? &*calculated : nullptr,
                                       options.ExpectedSize(), readSize, true);
    co_return ReadResult{std::move(bytes), _root + "/" + name};
}

std::shared_ptr<IDriver> DriverExtensions::RootDriver(std::string_view root)
{
    if (auto reader = PackagedFiles::Reader(); reader && IsAtOrBelow(Trimmed(root), reader->PackedAssetsPath()))
        return std::make_shared<StreamingAssetsDriver>(std::string(root), std::move(reader));
    return std::make_shared<LocalDriver>(root);
}

} // namespace Core::Fs
