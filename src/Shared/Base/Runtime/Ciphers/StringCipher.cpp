/*
 * Turns bytes into self-contained encrypted records and back, using OpenSSL's EVP interface.
 * Encrypt draws a salt and a vector and hands them to Detail::EncryptWith, which derives the key,
 * writes both values in front and appends the ciphertext. Decrypt cuts a record at the same
 * offsets, derives the same key from the stored salt and reverses the cipher. OpenSSL failures
 * leave through Fail as exceptions, so keys and contexts are held by objects that clean up during
 * unwinding.
 */
#include "Shared/Base/Runtime/Ciphers/StringCipher.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Core::Utils {

namespace {

// The AES block length, which is also the most that padding can add.
constexpr size_t kBlockSize = 16;
// EVP takes int lengths; larger inputs go through in whole-block chunks of this size.
constexpr size_t kChunk = size_t{1} << 30;

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const noexcept { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// The derived key is wiped when it goes out of scope.
struct Key {
    std::array<uint8_t, StringCipher::KeySize> bytes{};
    // A plain memset just before destruction could be optimised away; OPENSSL_cleanse is not. It
    // also runs when a later step throws.
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

[[noreturn]] void Fail(std::string message = std::string(Sys::CryptographicException::kDefaultMessage))
{
    // Leave nothing behind in this thread's error queue for the next unrelated OpenSSL user.
    ERR_clear_error();
    throw Sys::CryptographicException(std::move(message));
}

// Fills the caller's Key in place, so no second copy of the key bytes is left unwiped.
void DeriveKey(std::string_view passPhrase, std::span<const uint8_t> salt, Key& key)
{
    // OpenSSL takes the length as an int, so a longer phrase must be refused before the cast
    // below.
    if (passPhrase.size() > static_cast<size_t>(INT_MAX))
        throw Sys::ArgumentOutOfRangeException("passPhrase");
    // An empty pass phrase is a valid password; OpenSSL wants a non-null pointer for it.
    const char* password = passPhrase.empty() ? "" : passPhrase.data();
    if (PKCS5_PBKDF2_HMAC_SHA1(password, static_cast<int>(passPhrase.size()), salt.data(),
                               static_cast<int>(salt.size()), StringCipher::DerivationIterations,
                               static_cast<int>(key.bytes.size()), key.bytes.data()) != 1)
        Fail();
}

CipherCtx NewContext()
{
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        Fail();
    return ctx;
}

} // namespace

std::array<uint8_t, 16> StringCipher::Generate128BitsOfRandomEntropy()
{
    std::array<uint8_t, 16> bytes{};
    // RAND_bytes reports failure as 0 or -1, so only a comparison with 1 is correct.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        Fail();
    return bytes;
}

std::vector<uint8_t> StringCipher::Encrypt(std::span<const uint8_t> bytes, std::string_view passPhrase)
{
    // The salt is drawn before the vector.
    const auto salt = Generate128BitsOfRandomEntropy();
    const auto iv = Generate128BitsOfRandomEntropy();
    return Detail::EncryptWith(bytes, passPhrase, salt, iv);
}

std::vector<uint8_t> Detail::EncryptWith(std::span<const uint8_t> bytes, std::string_view passPhrase,
                                         const std::array<uint8_t, 16>& salt, const std::array<uint8_t, 16>& iv)
{
    Key key;
    DeriveKey(passPhrase, salt, key);

    // Padding is always added, even to whole blocks: 0 or 15 bytes give 16, while 16 bytes give
    // 32.
    const size_t cipherLength = (bytes.size() / kBlockSize + 1) * kBlockSize;
    std::vector<uint8_t> record(StringCipher::HeaderSize + cipherLength + kBlockSize);
    std::copy(salt.begin(), salt.end(), record.begin());
    std::copy(iv.begin(), iv.end(), record.begin() + StringCipher::SaltSize);

    CipherCtx ctx = NewContext();
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.bytes.data(), iv.data()) != 1)
        Fail();
    size_t written = StringCipher::HeaderSize;
    // Empty input skips the loop, and the final call then writes a single block of padding.
    for (size_t done = 0; done < bytes.size();) {
        const size_t n = std::min(kChunk, bytes.size() - done);
        int outLength = 0;
        if (EVP_EncryptUpdate(ctx.get(), record.data() + written, &outLength, bytes.data() + done,
                              static_cast<int>(n)) != 1)
            Fail();
        // Advance by what was written, not by n: a trailing partial block stays in the context
        // until the final call. For 20 bytes the update yields 16 and the final call 16, so the
        // record ends at 32 + 32 = 64.
        written += static_cast<size_t>(outLength);
        done += n;
    }
    int finalLength = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), record.data() + written, &finalLength) != 1)
        Fail();
    written += static_cast<size_t>(finalLength);
    if (written != StringCipher::HeaderSize + cipherLength)
        Fail();
    // The spare block only served OpenSSL's documented output margin.
    record.resize(written);
    return record;
}

std::vector<uint8_t> StringCipher::Decrypt(std::span<const uint8_t> cipherTextBytesWithSaltAndIv,
                                           std::string_view passPhrase, int32_t& decryptedByteCount)
{
    const auto record = cipherTextBytesWithSaltAndIv;
    if (record.size() < static_cast<size_t>(HeaderSize))
        throw Sys::ArgumentOutOfRangeException("cipherTextBytesWithSaltAndIv",
                                              "An encrypted value is at least 32 bytes long (salt and vector).");
    // These are views into the caller's record, not copies; the header length check above keeps
    // the cuts in range.
    const auto salt = record.first(SaltSize);
    const auto iv = record.subspan(SaltSize, IvSize);
    const auto cipherText = record.subspan(HeaderSize);
    // The plaintext count is reported as an int32_t, so the ciphertext must fit that range.
    if (cipherText.size() > static_cast<size_t>(INT32_MAX))
        throw Sys::ArgumentOutOfRangeException("cipherTextBytesWithSaltAndIv");

    // Failures from here on leave the count at 0, while the two argument errors above leave the
    // caller's value untouched.
    decryptedByteCount = 0;
    if (cipherText.empty() || cipherText.size() % kBlockSize != 0)
        Fail("The input data is not a complete block.");

    Key key;
    DeriveKey(passPhrase, salt, key);

    std::vector<uint8_t> result(cipherText.size() + kBlockSize);
    CipherCtx ctx = NewContext();
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.bytes.data(), iv.data()) != 1)
        Fail();
    size_t count = 0;
    for (size_t done = 0; done < cipherText.size();) {
        const size_t n = std::min(kChunk, cipherText.size() - done);
        int outLength = 0;
        if (EVP_DecryptUpdate(ctx.get(), result.data() + count, &outLength, cipherText.data() + done,
                              static_cast<int>(n)) != 1)
            Fail();
        // The update holds back the last block because it may be padding. With 32 bytes of
        // ciphertext for 20 of plaintext, it yields 16 and the final call 4.
        count += static_cast<size_t>(outLength);
        done += n;
    }
    int finalLength = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), result.data() + count, &finalLength) != 1) {
        // The buffer may already hold decrypted blocks, so it is wiped before the exception
        // releases it.
        OPENSSL_cleanse(result.data(), result.size());
        Fail("Padding is invalid and cannot be removed.");
    }
    count += static_cast<size_t>(finalLength);
    // The result keeps the ciphertext's length; only the first `count` bytes are plaintext.
    result.resize(cipherText.size());
    decryptedByteCount = static_cast<int32_t>(count);
    return result;
}

} // namespace Core::Utils
