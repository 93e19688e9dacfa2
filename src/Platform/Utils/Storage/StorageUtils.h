#pragma once
// The byte-level steps of a stored value. The encoded bytes, from the outside in:
//
//   offset  size  field
//   0       1     compression flag: 1 when the payload is raw DEFLATE, 0 when not (any non-zero
//                 byte reads as compressed)
//   1       16    salt, fresh from a cryptographic source on every write
//   17      16    initialisation vector, the same
//   33      n     the payload under AES-128-CBC with PKCS#7 padding, n = 16 * (length / 16 + 1)
//
// Offsets 1 on are exactly the output of Core::Utils::StringCipher, whose key derivation
// (PBKDF2-HMAC-SHA1 of the UTF-8 pass phrase and the salt, 1000 iterations) binds stored values.
// There is no integrity check beyond the padding: a caller that parses the plaintext must treat
// a parse failure as a failed load.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "Platform/Utils/Storage/RevisionedBytes.h"

namespace Platform::Utils::Storage {

class StorageUtils {
public:
    StorageUtils() = delete;

    // The number of bytes in front of the cipher output.
    static constexpr std::int32_t HeaderSize = 1;

    // Raw DEFLATE at the optimal level, complete (the compressor is closed).
    static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data);
    // Inflates raw DEFLATE to its end; damaged input is an Sys::InvalidDataException.
    static std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> inputData);
    // The flag byte followed by the cipher output of `payload`.
    static std::vector<std::uint8_t> Encrypt(std::string_view passPhrase, std::span<const std::uint8_t> payload,
                                             bool compress);
    // The plaintext of the cipher output `contentEncrypted` (the bytes after the flag). A wrong pass
    // phrase or damaged bytes give false and an empty range, after an Error line with the cipher's
    // message.
    static bool Decrypt(std::string_view passPhrase, std::span<const std::uint8_t> contentEncrypted,
                        ByteRange& contentDecrypted);
};

} // namespace Platform::Utils::Storage
