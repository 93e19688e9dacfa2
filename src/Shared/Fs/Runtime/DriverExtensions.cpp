/*
 * Reads whole files through a driver and pumps streams through hashers. Both hash functions pass a
 * hashing stream as the destination of CopyStreamOrThrowIfCancelled, so the digest builds up as
 * the copy writes and is finalised only after the copy has returned. Cancellation leaves the copy
 * as an exception, so a cancelled call yields no digest.
 */
#include "Shared/Fs/Runtime/DriverExtensions.h"

#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/IO/Stream.h"
#include "Shared/Base/Sys/Tasks/ThreadPool.h"
#include "Shared/Base/Runtime/Hashing/Hash.h"
#include "Shared/Fs/Runtime/Hashing/MultiWriterHashingStream.h"

namespace Core::Fs::DriverExtensions {

// Name, token and validator are taken by value, so the coroutine's frame holds them while the read
// is pending.
Sys::Task<BytesPtr> Read(IDriver& driver, std::string name, Sys::CancellationToken token,
                        std::shared_ptr<IContentValidator> validator)
{
    ReadOptions options(ReadMode::Default, kDefaultPriority, std::nullopt, std::nullopt, 0, std::move(validator));
    const ReadResult result = co_await driver.Read(std::move(name), std::move(options), std::move(token));
    co_return result.Bytes;
}

Sys::Task<> CopyStreamOrThrowIfCancelled(Sys::Stream& source, std::int64_t sourceStreamSize, Sys::Stream& destination,
                                        Sys::CancellationToken token, AsyncMode asyncMode,
                                        std::int32_t sizeToRunInThread, std::int32_t copyBufferSize)
{
    token.ThrowIfCancellationRequested();
    // With a limit of 65536, a size of 65536 resolves to ForceSync and 65537 to ForceAsync. The
    // result replaces the parameter, so the switch never sees Auto.
    if (asyncMode == AsyncMode::Auto)
        asyncMode = sourceStreamSize > sizeToRunInThread ? AsyncMode::ForceAsync : AsyncMode::ForceSync;
    switch (asyncMode) {
    case AsyncMode::ForceSync:
        // The token is not passed here, so a cancel during a synchronous copy is noticed only by
        // the check after the flush.
        source.CopyTo(destination);
        destination.Flush();
        break;
    case AsyncMode::ForceAsync:
        // The hop comes before the first read, so even reads that complete at once run on the pool
        // and not on the caller's thread.
        co_await Sys::ThreadPool::Shared().Schedule();
        co_await source.CopyToAsync(destination, copyBufferSize, token).ConfigureAwait(false);
        co_await destination.FlushAsync(token).ConfigureAwait(false);
        break;
    default:
        throw Sys::ArgumentOutOfRangeException(
            "asyncMode", Sys::Format("Unsupported copy mode {0}", static_cast<std::int32_t>(asyncMode)));
    }
    // A cancel that arrives late fails the call even though the destination may already hold all
    // the bytes.
    token.ThrowIfCancellationRequested();
}

namespace {

// The hashing stream and the hasher are released on every way out, the stream first.
template <class HashingStreamT>
struct HashingScope {
    std::unique_ptr<Core::Util::IHasher> hasher;
    std::unique_ptr<HashingStreamT> stream;
    ~HashingScope()
    {
        // The stream is still null when creating the hasher or the stream threw.
        if (stream)
            stream->Close();
        stream.reset();
        hasher.reset();
    }
};

} // namespace

Sys::Task<HashAndLength> CalculateHashOrThrowIfCancelled(Sys::Stream& source, const ReadOptions& options,
                                                        Sys::CancellationToken token, AsyncMode asyncMode)
{
    const std::int64_t expectedSize = options.ExpectedSize();
    HashingScope<Core::Util::Hash::HashingStream> scope;
    scope.hasher = Core::Util::Hash::GetHasher();
    scope.stream = std::make_unique<Core::Util::Hash::HashingStream>(*scope.hasher);
    // The expected size only picks the copy mode; it is not compared with the number of bytes
    // read.
    co_await CopyStreamOrThrowIfCancelled(source, expectedSize, *scope.stream, token, asyncMode, kSizeToRunInThread,
                                          kCopyBufferSize);
    token.ThrowIfCancellationRequested();
    HashAndLength result;
    result.Hash = scope.stream->FinalizeStreamAndCalcHash();
    result.Length = scope.stream->Length();
    co_return result;
}

Sys::Task<ByteVector> CalculateHashAndCopyOrThrowIfCancelled(Sys::Stream& source, const ReadOptions& options,
                                                            AsyncMode asyncMode, Sys::CancellationToken token,
                                                            std::vector<Sys::Stream*> destinations)
{
    const std::int64_t expectedSize = options.ExpectedSize();
    HashingScope<Util::MultiWriterHashingStream> scope;
    scope.hasher = Core::Util::Hash::GetHasher();
    scope.stream = std::make_unique<Util::MultiWriterHashingStream>(*scope.hasher, std::move(destinations));
    // The copy's single flush reaches every destination through the hashing stream, so they are
    // flushed before the digest is returned. After a failure they may hold part of the content.
    co_await CopyStreamOrThrowIfCancelled(source, expectedSize, *scope.stream, token, asyncMode, kSizeToRunInThread,
                                          kCopyBufferSize);
    token.ThrowIfCancellationRequested();
    co_return scope.stream->FinalizeStreamAndCalcHash();
}

} // namespace Core::Fs::DriverExtensions
