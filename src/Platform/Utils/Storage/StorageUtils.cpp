/*
 * Wraps compression and encryption for stored values. The steps are separate: a writer compresses
 * first and then encrypts, while a reader strips the flag byte, decrypts, and inflates if the flag
 * was set.
 */
#include "Platform/Utils/Storage/StorageUtils.h"

#include <exception>
#include <string>

#include "Shared/Base/Sys/IO/DeflateStream.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/Ciphers/StringCipher.h"

namespace Platform::Utils::Storage {

std::vector<std::uint8_t> StorageUtils::Compress(std::span<const std::uint8_t> data)
{
    return Sys::Deflate::Compress(data, Sys::CompressionLevel::Optimal);
}

std::vector<std::uint8_t> StorageUtils::Decompress(std::span<const std::uint8_t> inputData)
{
    return Sys::Deflate::Decompress(inputData);
}

std::vector<std::uint8_t> StorageUtils::Encrypt(std::string_view passPhrase, std::span<const std::uint8_t> payload,
                                                bool compress)
{
    // The payload is encrypted exactly as given; compress is only recorded in the flag, so the
    // caller must already have compressed the data when passing true.
    const std::vector<std::uint8_t> cipher = Core::Utils::StringCipher::Encrypt(payload, passPhrase);
    std::vector<std::uint8_t> encoded;
    // A 20-byte payload gives 16 + 16 + 32 = 64 cipher bytes, so 65 are reserved.
    encoded.reserve(cipher.size() + HeaderSize);
    encoded.push_back(compress ? 1 : 0);
    encoded.insert(encoded.end(), cipher.begin(), cipher.end());
    return encoded;
}

bool StorageUtils::Decrypt(std::string_view passPhrase, std::span<const std::uint8_t> contentEncrypted,
                           ByteRange& contentDecrypted)
{
    try {
        std::int32_t count = 0;
        auto plain = Core::Utils::StringCipher::Decrypt(contentEncrypted, passPhrase, count);
        // The length comes from count, as reported by the cipher, and not from the vector's size.
        contentDecrypted = ByteRange{std::make_shared<const std::vector<std::uint8_t>>(std::move(plain)), 0, count};
        return true;
    } catch (const std::exception& e) {
        // Clears whatever range the caller passed in, so old content cannot pass for a result.
        contentDecrypted = ByteRange{};
        // The cipher's own message: it never carries the pass phrase or the key.
        Core::Log::Error(std::string("Failed to decrypt (message='") + e.what() + "')");
        return false;
    }
}

} // namespace Platform::Utils::Storage
