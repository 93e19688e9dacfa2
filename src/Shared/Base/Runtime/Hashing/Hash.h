#pragma once
// SHA-256 digests of content: the hasher abstraction, digest operations on bytes, text and
// streams, digest comparison, and a write-only stream that hashes whatever passes through it.
// Content integrity of the file system rests on these: a file is hashed while it streams by and
// compared with the digest its manifest expects.
//
// Hashers and hashing streams are used by one thread at a time; the process-wide counters of
// hashing streams are atomic.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/Stream.h"
#include "Shared/Base/Sys/Tasks/TasksFwd.h"

namespace Core::Util {

using Digest = std::vector<std::uint8_t>;

class IHasher {
public:
    virtual ~IHasher() = default;
    virtual void AppendData(std::span<const std::uint8_t> data) = 0;
    // The digest of everything appended since the last reset; the hasher starts again empty.
    virtual Digest GetHashAndReset() = 0;
    // The digest of data alone, whatever was appended before; leaves the hasher empty.
    virtual Digest ComputeHashAndReset(std::span<const std::uint8_t> data) = 0;
    virtual void Reset() = 0;
};

class IHasherFactory {
public:
    virtual ~IHasherFactory() = default;
    virtual std::unique_ptr<IHasher> CreateHasher() = 0;
};

// SHA-256 (FIPS 180-4) over the platform's incremental digest.
class ManagedSha256Hasher final : public IHasher {
public:
    ManagedSha256Hasher();
    ~ManagedSha256Hasher() override;
    ManagedSha256Hasher(const ManagedSha256Hasher&) = delete;
    ManagedSha256Hasher& operator=(const ManagedSha256Hasher&) = delete;

    void AppendData(std::span<const std::uint8_t> data) override;
    Digest GetHashAndReset() override;
    Digest ComputeHashAndReset(std::span<const std::uint8_t> data) override;
    void Reset() override;
    // Releases the digest state; using the hasher afterwards fails as disposed. Idempotent.
    void Dispose() noexcept;

private:
    void* Context() const; // the digest context, or ObjectDisposedException

    std::int64_t _appendedBytes = 0;
    void* _incrementalHash = nullptr; // EVP_MD_CTX, kept out of this header
    std::unique_ptr<std::uint8_t[]> _temp; // 32-byte scratch, made on first need
};

class ManagedSha256HasherFactory final : public IHasherFactory {
public:
    std::unique_ptr<IHasher> CreateHasher() override { return std::make_unique<ManagedSha256Hasher>(); }
};

// A digest that differs from the one expected. The path is the failure's file name.
class HashException : public Sys::FileLoadException {
public:
    // "HashException " + message + " " + expectHash + " (expect) != " + calcHash + " (calc)"; an
    // empty message leaves two blanks after the first word.
    HashException(std::string path, std::string_view expectHash, std::string_view calcHash,
                  std::string_view message = {});
    std::string_view TypeName() const noexcept override { return "Core.Util.HashException"; }
};

// A stream that can only be written. Reading, seeking, positioning and SetLength fail with
// Sys::NotSupportedException whose message is the concrete type's name and a fixed suffix.
class WriteOnlySteamBase : public Sys::Stream {
public:
    bool CanRead() const override { return false; }
    bool CanSeek() const override { return false; }
    bool CanWrite() const override { return true; }

    std::int64_t Position() const override;
    void SetPosition(std::int64_t value) override;
    std::int64_t Seek(std::int64_t offset, Sys::SeekOrigin origin) override;
    void SetLength(std::int64_t value) override;
    std::int32_t Read(std::span<std::uint8_t> buffer) override;
    Sys::Task<std::int32_t> ReadAsync(std::span<std::uint8_t> buffer, Sys::CancellationToken token) override;
    using Sys::Stream::ReadAsync;

    using Sys::Stream::Write;
    using Sys::Stream::WriteAsync;
    // The runtime's array-range forms: count bytes of array from offset. The range is checked
    // (Sys::ArgumentOutOfRangeException) before anything is written. Subclasses that treat the two
    // forms differently override them.
    virtual void Write(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t count);
    virtual Sys::Task<> WriteAsync(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t count,
                                  Sys::CancellationToken token);
    // Writes the one byte through the array-range Write.
    void WriteByte(std::uint8_t value) override;
    void Flush() override {}

    std::string_view TypeName() const override { return "WriteOnlySteamBase"; }

private:
    [[noreturn]] void ThrowNotSupported(std::string_view suffix) const;

    std::uint8_t byteBuffer[4] = {};
};

class Hash {
public:
    Hash() = delete;

    class HashingStream;

    // "[0-9a-fA-F]{64}": a digest's text, digits of either case.
    static const std::string& HashRegexStr();
    // Whether text is exactly a digest's text (HashRegexStr matching the whole text).
    static bool IsHashText(std::string_view text) noexcept;

    // The process-wide hasher factory, created on first use.
    static IHasherFactory& HasherFactory();
    static std::unique_ptr<IHasher> GetHasher() { return HasherFactory().CreateHasher(); }

    // The digest of bytes (an empty span hashes as empty input).
    static Digest CalculateHash(IHasher& hasher, std::span<const std::uint8_t> bytes);
    // The digest of the text's UTF-8 bytes.
    static Digest CalculateHash(IHasher& hasher, std::string_view text);
    // The digest of the rest of the stream and the number of bytes hashed, copied in chunks of
    // 81920 bytes; the awaits do not return to the caller's context. A failure or cancellation of
    // the copy propagates. hasher and stream must outlive the task.
    static Sys::Task<std::pair<Digest, std::int32_t>> CalculateHash(IHasher& hasher, Sys::Stream& stream,
                                                                  Sys::CancellationToken token);

    // The 32 bytes of a 64-digit hex text. Fails with Sys::ArgumentException for parameter "hex":
    // "hex string is null or invalid length: null" (no text), "... actual lenght {n}, expected 64",
    // or, for a text of the right length with a character that is no hex digit, "hex string has
    // an invalid character at {index}".
    static Digest BytesFromHexStringOrThrow(std::optional<std::string_view> hex);

    // True when both digests are equal (or the same object, or both absent). Exactly one absent:
    // a Fatal log line, then Sys::ArgumentNullException. Different: false, or HashException with
    // both digests in hex (the expected one first) when shouldThrowIfInvalid.
    static bool IsEqualHashOrThrow(const Digest* calculatedHash, const Digest* expectedHash, std::string_view path,
                                   bool shouldThrowIfInvalid);

    static std::string_view IsNullToStr(const void* value) noexcept { return value ? "is not null" : "is null"; }
};

// Hashes every byte written and counts them. The hasher is not owned: the stream resets it at
// construction and drops it at Close; its owner disposes it after the stream.
class Hash::HashingStream : public WriteOnlySteamBase {
public:
    explicit HashingStream(IHasher& hasher);
    ~HashingStream() override;

    // Bytes accounted so far (written and advanced).
    std::int64_t Length() const override { return bytesWritten; }

    using WriteOnlySteamBase::Write;
    using WriteOnlySteamBase::WriteAsync;
    void Write(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t count) override;
    void Write(std::span<const std::uint8_t> data) override;
    // Both forms write synchronously and return a completed task; the token is not consulted.
    Sys::Task<> WriteAsync(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t count,
                          Sys::CancellationToken token) override;
    Sys::Task<> WriteAsync(std::span<const std::uint8_t> data, Sys::CancellationToken token) override;

    // Counts bytes that were not hashed here (a subclass that hashed them elsewhere).
    void AdvanceBytesWritten(std::int64_t count) noexcept;

    // Ends the hashing: the digest of everything written. Called once, before Close.
    Digest FinalizeStreamAndCalcHash();

    std::string_view TypeName() const override { return "HashingStream"; }

    // Process-wide: streams constructed and neither finalised nor closed, and bytes accounted by
    // all of them.
    static std::int32_t OpenStreamCount() noexcept { return _hashingStreams.load(); }
    static std::int64_t HashedByteCount() noexcept { return _hashedBytes.load(); }

protected:
    // Drops the hasher; later writes fail as on a closed stream.
    void Dispose(bool disposing) override;
    IHasher& Hasher() const;

private:
    static inline std::atomic<std::int32_t> _hashingStreams{0};
    static inline std::atomic<std::int64_t> _hashedBytes{0};

    IHasher* hasher;
    std::int64_t bytesWritten = 0;
};

class HexUtils {
public:
    HexUtils() = delete;

    static constexpr std::string_view Chars = "0123456789abcdef";

    // Two lower-case digits per byte, high nibble first.
    static std::string ToHumanReadable(std::span<const std::uint8_t> bytes);
    // "[null]" when bytes is absent.
    static std::string ToHumanReadableSafe(const std::vector<std::uint8_t>* bytes);
    // length / 2 bytes (an odd last character is ignored). Never fails: a character that is no hex
    // digit gives an arbitrary nibble, so check the text first where it comes from outside.
    static std::vector<std::uint8_t> ToBytes(std::string_view text);
};

} // namespace Core::Util
