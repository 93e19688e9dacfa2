/*
 * Works as a tee with a hash: every block written goes to the base class for the digest and then
 * on to the destination streams, which belong to the caller. Synchronous calls and the plain span
 * form of WriteAsync serve the destinations in list order, one by one. FlushAsync and the offset
 * form of WriteAsync start them all and return one task for the group.
 */
#include "Shared/Fs/Runtime/Hashing/MultiWriterHashingStream.h"

#include <exception>
#include <utility>

#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Base/Sys/Tasks/WhenAll.h"

namespace Core::Fs::Util {

namespace {

// A destination that throws instead of returning a task still joins the group as a failure, so the
// others are not abandoned half-way.
template <class Start>
Sys::Task<> Started(Start&& start)
{
    try {
        // The call happens right here, inside the loop step that made the lambda, so its
        // by-reference captures are still valid.
        return start();
    } catch (...) {
        return Sys::Task<>::FromException(std::current_exception());
    }
}

} // namespace

MultiWriterHashingStream::MultiWriterHashingStream(Core::Util::IHasher& hasher, std::vector<Sys::Stream*> destinations)
    : HashingStream(hasher), forwardedStreams(std::move(destinations))
{
}

void MultiWriterHashingStream::Close()
{
    // Once the list is empty, a later flush reaches no destination. The streams themselves stay
    // open for their owner.
    forwardedStreams.clear();
    HashingStream::Close();
}

void MultiWriterHashingStream::Flush()
{
    // Destinations are flushed in list order, and the first exception skips the rest.
    for (auto* stream : forwardedStreams)
        stream->Flush();
}

Sys::Task<> MultiWriterHashingStream::FlushAsync(Sys::CancellationToken token)
{
    std::vector<Sys::Task<>> flushes;
    flushes.reserve(forwardedStreams.size());
    for (auto* stream : forwardedStreams)
        flushes.push_back(Started([&] { return stream->FlushAsync(token); }));
    return Sys::WhenAll(std::move(flushes));
}

void MultiWriterHashingStream::Write(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t count)
{
    // The base call comes first, so a block it rejects by throwing is not forwarded.
    HashingStream::Write(array, offset, count);
    // The destinations get only the selected part: offset 2 and count 3 forward bytes 2, 3 and 4.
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

Sys::Task<> MultiWriterHashingStream::WriteAsync(std::span<const std::uint8_t> array, std::int32_t offset,
                                                std::int32_t count, Sys::CancellationToken token)
{
    try {
        HashingStream::Write(array, offset, count);
    } catch (...) {
        // A failure while hashing is returned as a failed task because this function is not a
        // coroutine and would otherwise throw at the call itself.
        return Sys::Task<>::FromException(std::current_exception());
    }
    const auto range = array.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
    std::vector<Sys::Task<>> writes;
    writes.reserve(forwardedStreams.size());
    // The writes may overlap and share one span, so the buffer behind it must remain valid and
    // unmodified until the group task ends.
    for (auto* stream : forwardedStreams)
        writes.push_back(Started([&] { return stream->WriteAsync(range, token); }));
    return Sys::WhenAll(std::move(writes));
}

Sys::Task<> MultiWriterHashingStream::WriteAsync(std::span<const std::uint8_t> data, Sys::CancellationToken token)
{
    // This form is a coroutine, so an exception here lands in the task without a try block.
    HashingStream::Write(data);
    // A copy of the list: the stream may be closed while an await is pending.
    const auto destinations = forwardedStreams;
    // One destination finishes before the next begins, and a failure stops the loop with the later
    // ones not written.
    for (auto* stream : destinations)
        co_await stream->WriteAsync(data, token);
}

} // namespace Core::Fs::Util
