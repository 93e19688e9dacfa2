/*
 * Checks CRC-32 and CRC-64 code against known check values, a byte-wise table and itself, computed
 * in one call, in continued calls and through hash objects. The one-shot calls share a convention:
 * a seed is the raw register and the result is its complement, so a caller continues by
 * complementing the last result and passing it as the seed. A hash object takes input through
 * HashCore, gives big-endian bytes from HashFinal and starts over with Initialize. The 32-bit
 * object's digest is complemented, the 64-bit object's is not.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Runtime/Cryptography/Crc32.h"
#include "Shared/Base/Runtime/Cryptography/Crc64.h"

using namespace Platform::Security::Cryptography;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(std::string_view s)
{
    return Bytes(s.begin(), s.end());
}

// The fixed seed gives the same bytes on every run, so a failing length or offset can be repeated.
Bytes RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 gen(seed);
    Bytes bytes(n);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(gen());
    return bytes;
}

const Bytes kCheck = Text("123456789");
// CRC-32C (Castagnoli), reflected: a second polynomial with a well-known check value.
constexpr uint32_t kCastagnoli = 0x82F63B78u;

// Reads a digest as a number, first byte highest: the bytes 0x12, 0x34 become 0x1234, which can be
// compared directly with a CRC constant.
template <class T, size_t N>
uint64_t BigEndian(const std::array<T, N>& bytes)
{
    uint64_t value = 0;
    for (auto b : bytes)
        value = (value << 8) | b;
    return value;
}

} // namespace

TEST(Crc32, CheckValues)
{
    EXPECT_EQ(Crc32::Compute(kCheck), 0xCBF43926u);
    // The default seed is all ones; with no bytes to fold in, its complement is 0.
    EXPECT_EQ(Crc32::Compute(std::span<const uint8_t>{}), 0u);
    // A seed is the raw register, not complemented.
    EXPECT_EQ(Crc32::Compute(0, {}), 0xFFFFFFFFu);
    EXPECT_EQ(Crc32::Compute(0xFFFFFFFFu, {}), 0u);
    EXPECT_EQ(Crc32::Compute(0, kCheck), 0xD202D277u);
    EXPECT_EQ(Crc32::Compute(Crc32::DefaultSeed, kCheck), 0xCBF43926u);
    EXPECT_EQ(Crc32::Compute(std::string_view("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32::Compute(Crc32::DefaultPolynomial, 0, kCheck), 0xD202D277u);
    EXPECT_EQ(Crc32::Compute(kCastagnoli, 0xFFFFFFFFu, kCheck), 0xE3069283u);
    EXPECT_EQ(Crc32::Compute(kCastagnoli, 0, {}), 0xFFFFFFFFu);
    const Crc32::TableType table = Crc32::BuildTable(Crc32::DefaultPolynomial);
    EXPECT_EQ(table[1], 0x77073096u);
    // Index 128 has only its top bit set. In the reflected form seven shifts bring that bit to the
    // bottom, and the eighth step leaves exactly the polynomial.
    EXPECT_EQ(table[128], 0xEDB88320u);
}

TEST(Crc32, DefaultPolynomialEqualsTheByteWiseTableOnEveryLengthAndOffset)
{
    // The default polynomial runs through a folding library with paths by length, any other
    // through a table: both must be the same CRC, from any seed.
    const Bytes data = RandomBytes(4200, 7);
    const Crc32::TableType table = Crc32::BuildTable(Crc32::DefaultPolynomial);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 70; ++n)
        lengths.push_back(n);
    lengths.insert(lengths.end(), {127, 128, 129, 255, 256, 257, 511, 512, 513, 1023, 1024, 4099});
    // The furthest range ends at 17 + 4099 = 4116, within the 4200 bytes, as subspan requires.
    for (size_t start : {0, 1, 3, 5, 8, 13, 16, 17}) {
        for (size_t n : lengths) {
            SCOPED_TRACE(testing::Message() << "start " << start << " length " << n);
            const auto range = std::span<const uint8_t>(data).subspan(start, n);
            // Update returns the bare register, so it is complemented before it is compared with
            // Compute.
            EXPECT_EQ(Crc32::Compute(range), ~Crc32::Update(table, Crc32::DefaultSeed, range));
            EXPECT_EQ(Crc32::Compute(0x12345678u, range), ~Crc32::Update(table, 0x12345678u, range));
        }
    }
}

TEST(Crc32, ContinuingFromAResultEqualsOneShot)
{
    const Bytes data = RandomBytes(100, 11);
    const auto all = std::span<const uint8_t>(data);
    // Splits at 0 and 100 leave one part empty, which has to pass the register through unchanged.
    for (size_t split : {0, 1, 37, 64, 100}) {
        SCOPED_TRACE(split);
        EXPECT_EQ(Crc32::Compute(~Crc32::Compute(all.first(split)), all.subspan(split)), Crc32::Compute(all));
        EXPECT_EQ(Crc32::Compute(kCastagnoli, ~Crc32::Compute(kCastagnoli, ~0u, all.first(split)), all.subspan(split)),
                  Crc32::Compute(kCastagnoli, ~0u, all));
    }
}

TEST(Crc32, IncrementalFormEqualsOneShot)
{
    const Bytes data = RandomBytes(300, 3);
    const uint32_t expected = Crc32::Compute(data);

    Crc32 crc;
    Crc32 castagnoli(kCastagnoli);
    for (int round = 0; round < 2; ++round) {
        // Initialize starts over, so a second round gives the same digest.
        crc.Initialize();
        castagnoli.Initialize();
        // The pieces join without gap or overlap up to 300, and the empty one at 107 must leave
        // the register as it was.
        for (auto [start, size] : {std::pair<size_t, size_t>{0, 7}, {7, 100}, {107, 0}, {107, 193}}) {
            crc.HashCore(data, start, size);
            castagnoli.HashCore(data, start, size);
        }
        EXPECT_EQ(BigEndian(crc.HashFinal()), expected);
        EXPECT_EQ(BigEndian(castagnoli.HashFinal()), Crc32::Compute(kCastagnoli, ~0u, data));
    }

    Crc32 check(kCastagnoli);
    check.HashCore(kCheck);
    EXPECT_EQ(BigEndian(check.HashFinal()), 0xE3069283u);
    Crc32 seeded(Crc32::DefaultPolynomial, 0);
    seeded.HashCore(kCheck);
    EXPECT_EQ(BigEndian(seeded.HashFinal()), 0xD202D277u);
    EXPECT_EQ(Crc32::HashSize, 32);
}

TEST(Crc32, RangesOutsideTheBufferAreRejected)
{
    const Bytes data(8);
    Crc32 crc;
    EXPECT_THROW(crc.HashCore(data, 8, 1), Sys::ArgumentOutOfRangeException);
    // A start past the end is refused even when no bytes are asked for.
    EXPECT_THROW(crc.HashCore(data, 9, 0), Sys::ArgumentOutOfRangeException);
    EXPECT_THROW(crc.HashCore(data, 5, 4), Sys::ArgumentOutOfRangeException);
    // Start 8 with length 0 sits exactly at the end and is accepted. The digest is then that of
    // empty input, which shows that the refused calls fed nothing into the register.
    crc.HashCore(data, 8, 0);
    EXPECT_EQ(BigEndian(crc.HashFinal()), 0u);
}

TEST(Crc64, IsoCheckValues)
{
    EXPECT_EQ(Crc64Iso::Compute(kCheck), 0xB95A56C775A41001ull);
    // The seed defaults to 0 here, so empty input gives all ones after the complement, where
    // CRC-32 gives 0.
    EXPECT_EQ(Crc64Iso::Compute({}), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(Crc64Iso::Compute(0, kCheck), 0xB95A56C775A41001ull);

    const Bytes data = RandomBytes(50, 5);
    const auto all = std::span<const uint8_t>(data);
    EXPECT_EQ(Crc64Iso::Compute(0, data, 9, 30), Crc64Iso::Compute(all.subspan(9, 30)));
    EXPECT_EQ(Crc64Iso::Compute(~Crc64Iso::Compute(all.first(20)), all.subspan(20)), Crc64Iso::Compute(all));
    // 40 + 11 is 51, one past the 50 bytes.
    EXPECT_THROW(Crc64Iso::Compute(0, data, 40, 11), Sys::ArgumentOutOfRangeException);
    EXPECT_EQ(Crc64Iso::Table()[128], Crc64Iso::Iso3309Polynomial);
}

TEST(Crc64, IncrementalFormGivesTheRegisterUncomplemented)
{
    Crc64Iso iso;
    iso.HashCore(kCheck, 0, 4);
    iso.HashCore(kCheck, 4, 5);
    EXPECT_EQ(BigEndian(iso.HashFinal()), ~0xB95A56C775A41001ull);
    iso.Initialize();
    iso.HashCore(kCheck);
    EXPECT_EQ(BigEndian(iso.HashFinal()), ~0xB95A56C775A41001ull);

    // Any polynomial: with CRC-64/XZ's polynomial and start, the register is that CRC's check value
    // before its final complement.
    Crc64 xz(0xC96C5795D7870F42ull, ~0ull);
    xz.HashCore(kCheck);
    EXPECT_EQ(BigEndian(xz.HashFinal()), ~0x995DC9BBDF1939FAull);
    // HashSize counts bits, not bytes.
    EXPECT_EQ(Crc64::HashSize, 64);
}
