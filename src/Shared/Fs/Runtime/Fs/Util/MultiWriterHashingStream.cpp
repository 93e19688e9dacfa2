/*
 * Hashes the bytes written to it and hands the same bytes to a list of destination streams it does
 * not own. The base class takes each block first, then the destinations. FlushAsync and the offset
 * form of WriteAsync start all destinations and await them as a group; the other calls go through
 * them one at a time.
 */
#include "Shared/Fs/Runtime/Fs/Util/MultiWriterHashingStream.h"

#include <exception>
#include <utility>

#include "Shared/Base/Rt/Tasks/Cancellation.h"
#include "Shared/Base/Rt/Tasks/Task.h"
#include "Shared/Base/Rt/Tasks/WhenAll.h"

namespace Core::Fs::Util {

namespace {

// A destination that throws instead of returning a task still joins the group as a failure, so the
// others are not abandoned half-way.
template <class Start>
Rt::Task<> Started(Start&& start)
{
    try {
        // The callable runs before this returns, so the callers' lambdas may capture their loop
        // variable by reference.
        return start();
    } catch (...) {
        return Rt::Task<>::FromException(std::current_exception());
    }
}

} // namespace

MultiWriterHashingStream::MultiWriterHashingStream(Core::Util::IHasher& hasher, std::vector<Rt::Stream*> destinations)
    : HashingStream(hasher), forwardedStreams(std::move(destinations))
{
}

void MultiWriterHashingStream::Close()
{
    // Only the list is dropped; the destinations are neither flushed nor closed and stay with
    // their owner.
    forwardedStreams.clear();
    HashingStream::Close();
}

void MultiWriterHashingStream::Flush()
{
    // An exception from one destination ends the loop, so the later ones are not flushed.
    for (auto* stream : forwardedStreams)
        stream->Flush();
}

Rt::Task<> MultiWriterHashingStream::FlushAsync(Rt::CancellationToken token)
{
    std::vector<Rt::Task<>> flushes;
    flushes.reserve(forwardedStreams.size());
    for (auto* stream : forwardedStreams)
        flushes.push_back(Started([&] { return stream->FlushAsync(token); }));
    return Rt::WhenAll(std::move(flushes));
}

void MultiWriterHashingStream::Write(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t count)
{
    // If the base call throws, no destination receives the block.
    HashingStream::Write(array, offset, count);
    // Offset 4 with count 10 forwards bytes 4 to 13.
    const auto range = array.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
    for (auto* stream : forwardedStreams)
        stream->Write(range);
}

void MultiWriterHashingStream::Write(std::span<const std::uint8_t> data)
{
    HashingStream::Write(data);
    for (auto* stream : forwardedStreams)
        stream->Write(data);
}

Rt::Task<> MultiWriterHashingStream::WriteAsync(std::span<const std::uint8_t> array, std::int32_t offset,
                                                std::int32_t count, Rt::CancellationToken token)
{
    // This is not a coroutine, so the exception is turned into a failed task and the caller meets
    // it on awaiting, as with a failed destination.
    try {
        HashingStream::Write(array, offset, count);
    } catch (...) {
        return Rt::Task<>::FromException(std::current_exception());
    }
    const auto range = array.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
    std::vector<Rt::Task<>> writes;
    writes.reserve(forwardedStreams.size());
    // All destinations read the same span, so the caller's buffer must stay alive and unchanged
    // until the returned task completes.
    for (auto* stream : forwardedStreams)
        writes.push_back(Started([&] { return stream->WriteAsync(range, token); }));
    return Rt::WhenAll(std::move(writes));
}

Rt::Task<> MultiWriterHashingStream::WriteAsync(std::span<const std::uint8_t> data, Rt::CancellationToken token)
{
    HashingStream::Write(data);
    // A copy of the list: the stream may be closed while an await is pending.
    const auto destinations = forwardedStreams;
    // Each destination is awaited before the next starts. A failure leaves the later ones without
    // a block that the hash has already taken in.
    for (auto* stream : destinations)
        co_await stream->WriteAsync(data, token);
}

} // namespace Core::Fs::Util
