#include "Shared/Fs/Runtime/LocalDriver.h"

#include <limits>

#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/FileStream.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Base/Runtime/Hashing/Hash.h"
#include "Shared/Fs/Runtime/DriverExtensions.h"
#include "Shared/Fs/Runtime/FsLogger.h"

namespace Core::Fs {

namespace {

std::string WithoutTrailingSeparator(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

[[noreturn]] void ThrowWrongSize(const std::string& path, std::int64_t size, std::int64_t read)
{
    throw Sys::FileLoadException(
        Sys::Format("{0}, path={1}, wrong bytes size {2} (expect) != {3} (read)", "LocalDriver", path, size, read),
        path);
}

std::int32_t ClampToInt32(std::int64_t value) noexcept
{
    return value > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                            : static_cast<std::int32_t>(value);
}

} // namespace

LocalDriver::LocalDriver(std::string_view root) : _root(WithoutTrailingSeparator(Sys::Path::GetFullPath(root)))
{
    FsLogger::Debug(this, DriverEvent::Ctor, std::string(root));
}

std::string LocalDriver::GetPath(std::string_view name) const
{
    return Sys::Path::ResolveUnderRoot(_root, name);
}

std::string LocalDriver::GetInternalPath(std::string_view path) const
{
    return Sys::Path::Combine(_root, path);
}

Sys::Task<NameSetPtr> LocalDriver::GetNames(Sys::CancellationToken)
{
    return ListOnce(_names, [this](NameSet& names) {
        if (!Sys::Directory::Exists(_root))
            return;
        const std::size_t cut = _root == "/" ? 1 : _root.size() + 1;
        for (const auto& file : Sys::Directory::GetFiles(_root, Sys::SearchOption::AllDirectories))
            names.Add(file.substr(cut));
    });
}

Sys::Task<ReadResult> LocalDriver::Read(std::string name, ReadOptions options, Sys::CancellationToken token)
{
    token.ThrowIfCancellationRequested();
    std::string path = GetPath(name);
    co_return co_await ReadPath(std::move(name), std::move(path), std::move(options), std::move(token));
}

Sys::Task<ReadResult> LocalDriver::ReadPath(std::string name, std::string path, ReadOptions options,
                                           Sys::CancellationToken token)
{
    token.ThrowIfCancellationRequested();
    if (!Sys::File::Exists(path)) {
        FsLogger::ReadError(this, DriverReadEvent::NotFound, name, options, std::nullopt);
        throw Sys::FileNotFoundException("LocalDriver: file not found: " + path, path);
    }
    const std::int64_t length = Sys::File::GetLength(path);
    if (length == 0)
        throw Sys::FileLoadException("file is empty " + path, path);

    const std::int64_t size = options.ExpectedSize() != 0 ? options.ExpectedSize() : length;
    const ByteVector* expectedHash = options.CheckLocalFileHash() ? options.ExpectedHashBytes() : nullptr;
    IContentValidator& validator = options.Validator();

    if (size <= kSmallFileSize) {
        // A small file's bytes are returned even when none were asked for: reading them is the check.
        auto bytes = Sys::File::ReadAllBytes(path);
        std::optional<ByteVector> computed;
        if (expectedHash != nullptr)
            computed = Util::Hash::CalculateHash(*Util::Hash::GetHasher(), bytes);
        token.ThrowIfCancellationRequested();
        validator.IsValidOrThrow(path, &bytes, expectedHash, computed ? &*computed : nullptr, options.ExpectedSize(),
                                 static_cast<std::int32_t>(bytes.size()), true);
        co_return ReadResult::Of(std::move(bytes), std::move(path));
    }

    auto file = std::make_unique<Sys::FileStream>(path, Sys::FileMode::Open, Sys::FileAccess::Read, Sys::FileShare::Read,
                                                 65536,
                                                 Sys::FileOptions::Asynchronous | Sys::FileOptions::SequentialScan);
    if (!options.ReadBytes()) {
        std::optional<ByteVector> computed;
        std::int64_t read = 0;
        if (expectedHash != nullptr) {
            auto hashed = co_await DriverExtensions::CalculateHashOrThrowIfCancelled(
                *file, options, token, DriverExtensions::AsyncMode::Auto);
            computed = std::move(hashed.Hash);
            read = hashed.Length;
            if (read != size)
                ThrowWrongSize(path, size, read);
        } else {
            read = file->Length();
            token.ThrowIfCancellationRequested();
        }
        file->Close();
        validator.IsValidOrThrow(path, nullptr, expectedHash, computed ? &*computed : nullptr, options.ExpectedSize(),
                                 ClampToInt32(read), true);
        co_return ReadResult{nullptr, std::move(path)};
    }

    if (size > std::numeric_limits<std::int32_t>::max())
        throw Sys::FileLoadException(
            Sys::Format("{0}, path={1}, file too large to read into memory: {2} bytes", "LocalDriver", path, size),
            path);
    // The array has its final size from the start; a longer file fails the copy rather than
    // growing it, a shorter one is caught by the length check below.
    ByteVector bytes(static_cast<std::size_t>(size));
    Sys::MemoryStream memory(std::span<std::uint8_t>(bytes), true);
    std::optional<ByteVector> computed;
    // Named rather than braced: g++ 12 miscompiles an initializer list inside a co_await.
    std::vector<Sys::Stream*> destinations(1, &memory);
    if (expectedHash != nullptr)
        computed = co_await DriverExtensions::CalculateHashAndCopyOrThrowIfCancelled(
            *file, options, DriverExtensions::AsyncMode::Auto, token, std::move(destinations));
    else
        co_await DriverExtensions::CopyStreamOrThrowIfCancelled(*file, size, memory, token,
                                                                DriverExtensions::AsyncMode::Auto,
                                                                DriverExtensions::kSizeToRunInThread,
                                                                DriverExtensions::kCopyBufferSize);
    file->Close();
    const std::int64_t read = memory.Position();
    if (read != size)
        ThrowWrongSize(path, size, read);
    validator.IsValidOrThrow(path, &bytes, expectedHash, computed ? &*computed : nullptr, options.ExpectedSize(),
                             static_cast<std::int32_t>(read), true);
    co_return ReadResult::Of(std::move(bytes), std::move(path));
}

} // namespace Core::Fs
