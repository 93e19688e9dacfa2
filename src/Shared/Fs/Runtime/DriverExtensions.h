#pragma once
// Operations every driver shares: reading a whole file through a driver, copying a stream with
// cancellation checks, and hashing a stream (optionally while copying it elsewhere). The choice of
// a root driver for a folder is declared with the packaged-files driver (StreamingAssetsDriver.h).
//
// Small content is copied synchronously on the calling thread; larger content is copied
// asynchronously on the worker pool, so a caller's thread is not held for the whole file.

#include <cstdint>
#include <string>
#include <vector>

#include "Shared/Fs/Runtime/Driver.h"

namespace Core::Fs::DriverExtensions {

enum class AsyncMode : std::int32_t { Auto = 0, ForceAsync = 1, ForceSync = 2 };

// Up to this many bytes the Auto mode copies synchronously.
inline constexpr std::int32_t kSizeToRunInThread = 65536;
inline constexpr std::int32_t kCopyBufferSize = 81920;
// The priority of the system's own readers.
inline constexpr std::int32_t kDefaultPriority = 32;

// The bytes of name, read with default options (priority 32, no hash, no size) and the validator
// (the default one when null). The driver must outlive the task.
Sys::Task<BytesPtr> Read(IDriver& driver, std::string name, Sys::CancellationToken token,
                        std::shared_ptr<IContentValidator> validator = nullptr);

// Copies the rest of source into destination and flushes it. Auto resolves to ForceAsync when
// sourceStreamSize > sizeToRunInThread, else ForceSync (an unknown size of 0 copies synchronously).
// ForceSync copies on the calling thread with the stream's default chunk; ForceAsync moves to the
// worker pool and copies with copyBufferSize-byte chunks, observing the token, and the task
// completes there. The token is checked before and after; another mode value fails with
// Sys::ArgumentOutOfRangeException("asyncMode"). Both streams must outlive the task.
Sys::Task<> CopyStreamOrThrowIfCancelled(Sys::Stream& source, std::int64_t sourceStreamSize, Sys::Stream& destination,
                                        Sys::CancellationToken token, AsyncMode asyncMode,
                                        std::int32_t sizeToRunInThread, std::int32_t copyBufferSize);

struct HashAndLength {
    ByteVector Hash;
    std::int64_t Length = 0;
};

// The digest of the rest of source with a new hasher, and the bytes hashed; the options'
// ExpectedSize chooses the copy mode under Auto. options is read before the first suspension.
Sys::Task<HashAndLength> CalculateHashOrThrowIfCancelled(Sys::Stream& source, const ReadOptions& options,
                                                        Sys::CancellationToken token, AsyncMode asyncMode);

// The same while copying the bytes into every destination in one pass (MultiWriterHashingStream).
// The destinations are not owned and must outlive the task.
Sys::Task<ByteVector> CalculateHashAndCopyOrThrowIfCancelled(Sys::Stream& source, const ReadOptions& options,
                                                            AsyncMode asyncMode, Sys::CancellationToken token,
                                                            std::vector<Sys::Stream*> destinations);

} // namespace Core::Fs::DriverExtensions
