#pragma once
// Encryption of stored values (profile, sign-in token, raid progress) under a pass phrase.
//
// Record layout, fixed because records written by one build are read by the next:
//   salt (16 bytes) | initialisation vector (16 bytes) | AES-128-CBC ciphertext, PKCS#7 padded
// The key is PBKDF2-HMAC-SHA1 of the UTF-8 pass phrase with the record's salt, 1000 iterations,
// 16 bytes. Salt and vector are drawn anew for every record. The record carries no MAC, so a damaged
// record is detected only when its padding fails; callers treat any failure as an unreadable value.
//
// Pass phrases belong to the callers (settings); none is built in here.
//
// Stateless and safe to call from any thread.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Core::Utils {

class StringCipher {
public:
    StringCipher() = delete;

    static constexpr int32_t SaltSize = 16;
    static constexpr int32_t IvSize = 16;
    static constexpr int32_t HeaderSize = SaltSize + IvSize;
    static constexpr int32_t KeySize = 16;
    static constexpr int32_t DerivationIterations = 1000;

    // One record: salt, vector and ciphertext. Fails with Sys::CryptographicException when the
    // random generator or the cipher fails.
    static std::vector<uint8_t> Encrypt(std::span<const uint8_t> bytes, std::string_view passPhrase);

    // Decrypts one record. The result has the ciphertext's length; `decryptedByteCount` receives
    // how many of its leading bytes are plaintext (padding makes the plaintext 1 to 16 bytes
    // shorter). A record shorter than its header fails with Sys::ArgumentOutOfRangeException; a wrong
    // pass phrase or damaged ciphertext with Sys::CryptographicException.
    static std::vector<uint8_t> Decrypt(std::span<const uint8_t> cipherTextBytesWithSaltAndIv,
                                        std::string_view passPhrase, int32_t& decryptedByteCount);

    // 16 bytes from the cryptographically secure generator.
    static std::array<uint8_t, 16> Generate128BitsOfRandomEntropy();
};

namespace Detail {
// Encrypt with a given salt and vector. Only for tests that pin the record bytes; real records
// always draw both anew.
std::vector<uint8_t> EncryptWith(std::span<const uint8_t> bytes, std::string_view passPhrase,
                                 const std::array<uint8_t, 16>& salt, const std::array<uint8_t, 16>& iv);
} // namespace Detail

} // namespace Core::Utils
