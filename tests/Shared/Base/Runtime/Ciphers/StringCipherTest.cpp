#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <openssl/evp.h>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Runtime/Ciphers/StringCipher.h"

using Core::Utils::StringCipher;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(std::string_view s)
{
    return Bytes(s.begin(), s.end());
}

Bytes FromHex(std::string_view hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

std::array<uint8_t, 16> Sequence(uint8_t first)
{
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

// A record computed outside this code base: PBKDF2-HMAC-SHA1 (1000 iterations, 16 bytes) of the
// UTF-8 pass phrase "pässwörd" with salt 00..0f, then AES-128-CBC/PKCS#7 with vector 10..1f.
const std::string_view kPassPhrase = "p\xC3\xA4ssw\xC3\xB6rd";
const std::string_view kFox = "The quick brown fox jumps over the lazy dog";
const Bytes kFoxRecord = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"
                                 "e03a16ecc13f409cac9141f1c4a094dfc0d12ef653232e9d5246798190b88386"
                                 "4176ef2f566bada7ea783a3baf52ed5b");
const Bytes kEmptyRecord = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"
                                   "5c298e7b1e3ce12d184abdcb401f2cdc");

// A record assembled directly with OpenSSL, as a build with a different code path would write it.
Bytes HandBuiltRecord(const Bytes& plaintext, std::string_view passPhrase, const std::array<uint8_t, 16>& salt,
                      const std::array<uint8_t, 16>& iv)
{
    std::array<uint8_t, 16> key{};
    EXPECT_EQ(PKCS5_PBKDF2_HMAC(passPhrase.data(), static_cast<int>(passPhrase.size()), salt.data(), 16, 1000,
                                EVP_sha1(), 16, key.data()),
              1);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    EXPECT_EQ(EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data()), 1);
    Bytes record(32 + plaintext.size() + 16);
    std::copy(salt.begin(), salt.end(), record.begin());
    std::copy(iv.begin(), iv.end(), record.begin() + 16);
    int n = 0;
    int last = 0;
    EXPECT_EQ(EVP_EncryptUpdate(ctx.get(), record.data() + 32, &n, plaintext.data(), static_cast<int>(plaintext.size())),
              1);
    EXPECT_EQ(EVP_EncryptFinal_ex(ctx.get(), record.data() + 32 + n, &last), 1);
    record.resize(static_cast<size_t>(32 + n + last));
    return record;
}

Bytes Plaintext(const Bytes& decrypted, int32_t count)
{
    return Bytes(decrypted.begin(), decrypted.begin() + count);
}

} // namespace

TEST(StringCipher, WritesTheFixedRecordLayout)
{
    const auto record = Core::Utils::Detail::EncryptWith(Text(kFox), kPassPhrase, Sequence(0x00), Sequence(0x10));
    EXPECT_EQ(record, kFoxRecord);
    EXPECT_EQ(Core::Utils::Detail::EncryptWith({}, kPassPhrase, Sequence(0x00), Sequence(0x10)), kEmptyRecord);
}

TEST(StringCipher, ReadsRecordsWrittenElsewhere)
{
    int32_t count = -1;
    auto decrypted = StringCipher::Decrypt(kFoxRecord, kPassPhrase, count);
    EXPECT_EQ(decrypted.size(), 48u);
    EXPECT_EQ(count, 43);
    EXPECT_EQ(Plaintext(decrypted, count), Text(kFox));

    // A 48-byte record always gives a 16-byte array.
    decrypted = StringCipher::Decrypt(kEmptyRecord, kPassPhrase, count);
    EXPECT_EQ(decrypted.size(), 16u);
    EXPECT_EQ(count, 0);

    const Bytes sixteen = Text("0123456789abcdef");
    const auto record = HandBuiltRecord(sixteen, "profile-key", Sequence(0x40), Sequence(0x90));
    ASSERT_EQ(record.size(), 64u);
    decrypted = StringCipher::Decrypt(record, "profile-key", count);
    EXPECT_EQ(decrypted.size(), 32u);
    EXPECT_EQ(Plaintext(decrypted, count), sixteen);
}

TEST(StringCipher, RoundTripsEveryLength)
{
    for (size_t n : {0, 1, 15, 16, 17, 31, 32, 1000}) {
        SCOPED_TRACE(n);
        Bytes plaintext(n);
        for (size_t i = 0; i < n; ++i)
            plaintext[i] = static_cast<uint8_t>(i * 7 + 1);
        const auto record = StringCipher::Encrypt(plaintext, "pass");
        // Salt, vector, then whole blocks with always at least one byte of padding.
        EXPECT_EQ(record.size(), 32 + (n / 16 + 1) * 16);
        int32_t count = -1;
        const auto decrypted = StringCipher::Decrypt(record, "pass", count);
        EXPECT_EQ(decrypted.size(), record.size() - 32);
        EXPECT_EQ(Plaintext(decrypted, count), plaintext);
    }
    // The empty pass phrase is a pass phrase like any other.
    int32_t count = -1;
    const auto decrypted = StringCipher::Decrypt(StringCipher::Encrypt(Text("x"), ""), "", count);
    EXPECT_EQ(Plaintext(decrypted, count), Text("x"));
}

TEST(StringCipher, EveryRecordDrawsNewSaltAndVector)
{
    const Bytes plaintext = Text("same text");
    const auto a = StringCipher::Encrypt(plaintext, "pass");
    const auto b = StringCipher::Encrypt(plaintext, "pass");
    EXPECT_NE(Bytes(a.begin(), a.begin() + 16), Bytes(b.begin(), b.begin() + 16));
    EXPECT_NE(Bytes(a.begin() + 16, a.begin() + 32), Bytes(b.begin() + 16, b.begin() + 32));
    EXPECT_NE(a, b);
    for (const auto* record : {&a, &b}) {
        int32_t count = 0;
        const auto decrypted = StringCipher::Decrypt(*record, "pass", count);
        EXPECT_EQ(Plaintext(decrypted, count), plaintext);
    }
}

TEST(StringCipher, HonoursSegments)
{
    // Only the segment's bytes are encrypted...
    const Bytes around = Text("[[secret]]");
    const auto record = StringCipher::Encrypt(std::span<const uint8_t>(around).subspan(2, 6), "pass");
    // ...and a record embedded in a larger array decrypts when the segment points at it.
    Bytes embedded = Text("prefix");
    embedded.insert(embedded.end(), record.begin(), record.end());
    embedded.push_back(0xEE);
    int32_t count = 0;
    const auto decrypted =
        StringCipher::Decrypt(std::span<const uint8_t>(embedded).subspan(6, record.size()), "pass", count);
    EXPECT_EQ(Plaintext(decrypted, count), Text("secret"));
}

TEST(StringCipher, UnreadableRecordsFail)
{
    int32_t count = 0;
    // Too short for salt and vector: the header ranges are cut.
    for (size_t n : {0, 16, 31}) {
        SCOPED_TRACE(n);
        EXPECT_THROW(StringCipher::Decrypt(Bytes(n), "pass", count), Sys::ArgumentOutOfRangeException);
    }
    // A header with no or a partial block.
    EXPECT_THROW(StringCipher::Decrypt(Bytes(32), "pass", count), Sys::CryptographicException);
    EXPECT_THROW(StringCipher::Decrypt(Bytes(kFoxRecord.begin(), kFoxRecord.end() - 1), kPassPhrase, count),
                 Sys::CryptographicException);
    // A wrong pass phrase and a damaged last block both fail the padding of this record.
    EXPECT_THROW(StringCipher::Decrypt(kFoxRecord, "wrong", count), Sys::CryptographicException);
    Bytes damaged = kFoxRecord;
    damaged.back() ^= 0x01;
    EXPECT_THROW(StringCipher::Decrypt(damaged, kPassPhrase, count), Sys::CryptographicException);
}
