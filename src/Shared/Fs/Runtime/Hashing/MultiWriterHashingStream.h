#pragma once
// A hashing stream that forwards every write to destination streams in the same pass, so a file is
// read once while it is both copied into memory and hashed for its integrity check.
//
// The hasher absorbs the bytes of every write before any destination sees them, so the digest is
// that of everything written whatever the destinations do. Destinations are not owned: the stream
// never closes, seeks or disposes them, and they must outlive it.
//
// Order of destination writes: the synchronous writes and the span WriteAsync reach the
// destinations one at a time in array order (a failing one stops the loop); the array-range
// WriteAsync and FlushAsync run all destinations at once and join them, failing with the failures
// of those that failed, or cancelled when one was cancelled and none failed.

#include <cstdint>
#include <span>
#include <vector>

#include "Shared/Base/Runtime/Hashing/Hash.h"

namespace Core::Fs::Util {

class MultiWriterHashingStream final : public Core::Util::Hash::HashingStream {
public:
    MultiWriterHashingStream(Core::Util::IHasher& hasher, std::vector<Sys::Stream*> forwardedStreams = {});

    // Forgets the destinations (leaving them open), then closes the hashing stream.
    void Close() override;
    void Flush() override;
    Sys::Task<> FlushAsync(Sys::CancellationToken token) override;
    using HashingStream::FlushAsync;

    using HashingStream::Write;
    using HashingStream::WriteAsync;
    void Write(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t count) override;
    void Write(std::span<const std::uint8_t> data) override;
    Sys::Task<> WriteAsync(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t count,
                          Sys::CancellationToken token) override;
    Sys::Task<> WriteAsync(std::span<const std::uint8_t> data, Sys::CancellationToken token) override;

    std::size_t DestinationCount() const noexcept { return forwardedStreams.size(); }
    std::string_view TypeName() const override { return "MultiWriterHashingStream"; }

private:
    std::vector<Sys::Stream*> forwardedStreams;
};

} // namespace Core::Fs::Util
