#include "Shared/Base/Runtime/Hashing/Hash.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Core::Util {

namespace {

constexpr std::size_t kDigestSize = 32;
constexpr std::int32_t kHashTextLength = 64;
constexpr std::int32_t kStreamCopyChunk = 81920;

EVP_MD_CTX* NewSha256Context()
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (ctx == nullptr || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(ctx);
        throw Sys::CryptographicException("SHA-256 is not available.");
    }
    return ctx;
}

void Restart(EVP_MD_CTX* ctx)
{
    if (EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1)
        throw Sys::CryptographicException("SHA-256 could not be restarted.");
}

void Finish(EVP_MD_CTX* ctx, std::uint8_t* out)
{
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx, out, &size) != 1 || size != kDigestSize)
        throw Sys::CryptographicException("SHA-256 could not be finished.");
    Restart(ctx);
}

bool IsHexDigit(char c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The runtime's nibble rule: right for 0-9, A-F and a-f, arbitrary otherwise.
std::uint8_t Nibble(char c) noexcept
{
    const auto code = static_cast<unsigned char>(c);
    return static_cast<std::uint8_t>((code < 'A' ? code : code + 9) & 0xF);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ManagedSha256Hasher

ManagedSha256Hasher::ManagedSha256Hasher() : _incrementalHash(NewSha256Context()) {}

ManagedSha256Hasher::~ManagedSha256Hasher() { Dispose(); }

void ManagedSha256Hasher::Dispose() noexcept
{
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(_incrementalHash));
    _incrementalHash = nullptr;
    _temp.reset();
}

void* ManagedSha256Hasher::Context() const
{
    if (_incrementalHash == nullptr)
        throw Sys::ObjectDisposedException("ManagedSha256Hasher");
    return _incrementalHash;
}

void ManagedSha256Hasher::AppendData(std::span<const std::uint8_t> data)
{
    auto* ctx = static_cast<EVP_MD_CTX*>(Context());
    _appendedBytes += static_cast<std::int64_t>(data.size());
    if (!data.empty() && EVP_DigestUpdate(ctx, data.data(), data.size()) != 1)
        throw Sys::CryptographicException("SHA-256 update failed.");
}

Digest ManagedSha256Hasher::GetHashAndReset()
{
    auto* ctx = static_cast<EVP_MD_CTX*>(Context());
    _appendedBytes = 0;
    Digest digest(kDigestSize);
    Finish(ctx, digest.data());
    return digest;
}

Digest ManagedSha256Hasher::ComputeHashAndReset(std::span<const std::uint8_t> data)
{
    if (_appendedBytes != 0)
        Reset();
    AppendData(data);
    return GetHashAndReset();
}

void ManagedSha256Hasher::Reset()
{
    auto* ctx = static_cast<EVP_MD_CTX*>(Context());
    if (_appendedBytes == 0)
        return;
    if (!_temp)
        _temp = std::make_unique<std::uint8_t[]>(kDigestSize);
    Finish(ctx, _temp.get());
    _appendedBytes = 0;
}

// ---------------------------------------------------------------------------------------------
// HashException

HashException::HashException(std::string path, std::string_view expectHash, std::string_view calcHash,
                             std::string_view message)
    : Sys::FileLoadException("HashException " + std::string(message) + " " + std::string(expectHash) +
                                " (expect) != " + std::string(calcHash) + " (calc)",
                            std::move(path))
{
}

// ---------------------------------------------------------------------------------------------
// WriteOnlySteamBase

void WriteOnlySteamBase::ThrowNotSupported(std::string_view suffix) const
{
    throw Sys::NotSupportedException(std::string(TypeName()) + std::string(suffix));
}

std::int64_t WriteOnlySteamBase::Position() const { ThrowNotSupported(": $Position get is not supported"); }
void WriteOnlySteamBase::SetPosition(std::int64_t) { ThrowNotSupported(": $Position set is not supported"); }
std::int64_t WriteOnlySteamBase::Seek(std::int64_t, Sys::SeekOrigin) { ThrowNotSupported(": $Seek get is not supported"); }
void WriteOnlySteamBase::SetLength(std::int64_t) { ThrowNotSupported(": $SetLength get is not supported"); }
std::int32_t WriteOnlySteamBase::Read(std::span<std::uint8_t>) { ThrowNotSupported(": $Read get is not supported"); }

Sys::Task<std::int32_t> WriteOnlySteamBase::ReadAsync(std::span<std::uint8_t>, Sys::CancellationToken)
{
    ThrowNotSupported(": $Read get is not supported");
}

void WriteOnlySteamBase::Write(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t count)
{
    ValidateBufferArguments(static_cast<std::int64_t>(array.size()), offset, count);
    Write(array.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
}

Sys::Task<> WriteOnlySteamBase::WriteAsync(std::span<const std::uint8_t> array, std::int32_t offset,
                                          std::int32_t count, Sys::CancellationToken token)
{
    ValidateBufferArguments(static_cast<std::int64_t>(array.size()), offset, count);
    return WriteAsync(array.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)),
                      std::move(token));
}

void WriteOnlySteamBase::WriteByte(std::uint8_t value)
{
    byteBuffer[0] = value;
    Write(std::span<const std::uint8_t>(byteBuffer, 1), 0, 1);
}

// ---------------------------------------------------------------------------------------------
// Hash

const std::string& Hash::HashRegexStr()
{
    static const std::string pattern = Sys::Format("[0-9a-fA-F]{{{0}}}", kHashTextLength);
    return pattern;
}

bool Hash::IsHashText(std::string_view text) noexcept
{
    return text.size() == static_cast<std::size_t>(kHashTextLength) && std::all_of(text.begin(), text.end(), IsHexDigit);
}

IHasherFactory& Hash::HasherFactory()
{
    static ManagedSha256HasherFactory factory;
    return factory;
}

Digest Hash::CalculateHash(IHasher& hasher, std::span<const std::uint8_t> bytes)
{
    return hasher.ComputeHashAndReset(bytes);
}

Digest Hash::CalculateHash(IHasher& hasher, std::string_view text)
{
    return hasher.ComputeHashAndReset(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Sys::Task<std::pair<Digest, std::int32_t>> Hash::CalculateHash(IHasher& hasher, Sys::Stream& stream,
                                                              Sys::CancellationToken token)
{
    HashingStream hashing(hasher);
    try {
        co_await stream.CopyToAsync(hashing, kStreamCopyChunk, token).ConfigureAwait(false);
    } catch (...) {
        hashing.Close();
        throw;
    }
    Digest digest = hashing.FinalizeStreamAndCalcHash();
    const auto count = static_cast<std::int32_t>(hashing.Length());
    hashing.Close();
    co_return std::pair<Digest, std::int32_t>(std::move(digest), count);
}

Digest Hash::BytesFromHexStringOrThrow(std::optional<std::string_view> hex)
{
    constexpr std::string_view prefix = "hex string is null or invalid length: ";
    if (!hex)
        throw Sys::ArgumentException(std::string(prefix) + "null", "hex");
    if (hex->size() != static_cast<std::size_t>(kHashTextLength))
        throw Sys::ArgumentException(
            std::string(prefix) + Sys::Format("actual lenght {0}, expected {1}", hex->size(), kHashTextLength), "hex");
    // Malformed digits would otherwise turn into an arbitrary digest that no content can match.
    const auto bad = std::find_if_not(hex->begin(), hex->end(), IsHexDigit);
    if (bad != hex->end())
        throw Sys::ArgumentException(Sys::Format("hex string has an invalid character at {0}", bad - hex->begin()),
                                    "hex");
    return HexUtils::ToBytes(*hex);
}

bool Hash::IsEqualHashOrThrow(const Digest* calculatedHash, const Digest* expectedHash, std::string_view path,
                              bool shouldThrowIfInvalid)
{
    if (calculatedHash == expectedHash)
        return true;
    if (calculatedHash == nullptr || expectedHash == nullptr) {
        Log::Fatal(std::string("Called with expectedHash:") + std::string(IsNullToStr(expectedHash)) +
                   ", calculatedHash:" + std::string(IsNullToStr(calculatedHash)));
        throw Sys::ArgumentNullException(calculatedHash == nullptr ? "calculatedHash" : "expectedHash");
    }
    if (*calculatedHash == *expectedHash)
        return true;
    if (!shouldThrowIfInvalid)
        return false;
    throw HashException(std::string(path), HexUtils::ToHumanReadable(*expectedHash),
                        HexUtils::ToHumanReadable(*calculatedHash));
}

// ---------------------------------------------------------------------------------------------
// Hash::HashingStream

Hash::HashingStream::HashingStream(IHasher& hasher) : hasher(&hasher)
{
    hasher.Reset();
    _hashingStreams.fetch_add(1);
}

Hash::HashingStream::~HashingStream()
{
    HashingStream::Dispose(true);
}

IHasher& Hash::HashingStream::Hasher() const
{
    if (hasher == nullptr)
        ThrowStreamClosed(TypeName());
    return *hasher;
}

// The forms call each other non-virtually: a subclass that forwards writes overrides every form,
// and a virtual call from one form into another would forward the same bytes twice.
void Hash::HashingStream::Write(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t count)
{
    ValidateBufferArguments(static_cast<std::int64_t>(array.size()), offset, count);
    HashingStream::Write(array.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
}

void Hash::HashingStream::Write(std::span<const std::uint8_t> data)
{
    Hasher().AppendData(data);
    AdvanceBytesWritten(static_cast<std::int64_t>(data.size()));
}

Sys::Task<> Hash::HashingStream::WriteAsync(std::span<const std::uint8_t> array, std::int32_t offset,
                                           std::int32_t count, Sys::CancellationToken)
{
    try {
        HashingStream::Write(array, offset, count);
    } catch (...) {
        return Sys::Task<>::FromException(std::current_exception());
    }
    return Sys::Task<>::CompletedTask();
}

Sys::Task<> Hash::HashingStream::WriteAsync(std::span<const std::uint8_t> data, Sys::CancellationToken)
{
    try {
        HashingStream::Write(data);
    } catch (...) {
        return Sys::Task<>::FromException(std::current_exception());
    }
    return Sys::Task<>::CompletedTask();
}

void Hash::HashingStream::AdvanceBytesWritten(std::int64_t count) noexcept
{
    _hashedBytes.fetch_add(count);
    bytesWritten += count;
}

Digest Hash::HashingStream::FinalizeStreamAndCalcHash()
{
    IHasher& h = Hasher();
    _hashingStreams.fetch_sub(1);
    Digest digest = h.GetHashAndReset();
    hasher = nullptr;
    return digest;
}

void Hash::HashingStream::Dispose(bool disposing)
{
    // A stream closed without being finalised (its copy failed) is no longer open either.
    if (hasher != nullptr)
        _hashingStreams.fetch_sub(1);
    hasher = nullptr;
    WriteOnlySteamBase::Dispose(disposing);
}

// ---------------------------------------------------------------------------------------------
// HexUtils

std::string HexUtils::ToHumanReadable(std::span<const std::uint8_t> bytes)
{
    std::string text(bytes.size() * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text[2 * i] = Chars[bytes[i] >> 4];
        text[2 * i + 1] = Chars[bytes[i] & 0xF];
    }
    return text;
}

std::string HexUtils::ToHumanReadableSafe(const std::vector<std::uint8_t>* bytes)
{
    return bytes == nullptr ? std::string("[null]") : ToHumanReadable(*bytes);
}

std::vector<std::uint8_t> HexUtils::ToBytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(Nibble(text[2 * i]) * 16 + Nibble(text[2 * i + 1]));
    return bytes;
}

} // namespace Core::Util
