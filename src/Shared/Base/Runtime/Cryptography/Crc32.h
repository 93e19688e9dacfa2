#pragma once
// CRC-32/ISO-HDLC (reflected polynomial 0xEDB88320, register start 0xFFFFFFFF, complemented
// result). Type ids and snapshot checksums are CRCs that are stored and compared across builds, so
// these parameters are fixed for good. They are zlib's CRC; the default polynomial is computed by
// ISA-L, which gives the same values in far fewer instructions, and any other polynomial goes a
// byte at a time through a table of its own.
//
// A seed is the raw register value, not complemented: to continue a CRC from an earlier result r,
// pass ~r as the seed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace Platform::Security::Cryptography {

class Crc32 {
public:
    using TableType = std::array<uint32_t, 256>;

    static constexpr uint32_t DefaultPolynomial = 0xEDB88320u;
    static constexpr uint32_t DefaultSeed = 0xFFFFFFFFu;
    static constexpr int32_t HashSize = 32;

    static uint32_t Compute(std::span<const uint8_t> buffer);
    static uint32_t Compute(uint32_t seed, std::span<const uint8_t> buffer);
    static uint32_t Compute(uint32_t polynomial, uint32_t seed, std::span<const uint8_t> buffer);
    // The CRC of a text's UTF-8 bytes, as type ids and seeds are derived from names.
    static uint32_t Compute(std::string_view text);

    static TableType BuildTable(uint32_t polynomial) noexcept;
    // One byte-wise pass over the buffer from the given register; returns the register, not
    // complemented.
    static uint32_t Update(const TableType& table, uint32_t hash, std::span<const uint8_t> buffer) noexcept;

    // Incremental form: Initialize, HashCore over as many ranges as needed, then HashFinal.
    explicit Crc32(uint32_t polynomial = DefaultPolynomial, uint32_t seed = DefaultSeed);
    void Initialize() noexcept { _hash = _seed; }
    void HashCore(std::span<const uint8_t> array, size_t start, size_t size);
    void HashCore(std::span<const uint8_t> array) { HashCore(array, 0, array.size()); }
    // The complemented register, most significant byte first.
    std::array<uint8_t, 4> HashFinal() const noexcept;

private:
    // Absent for the default polynomial, which ISA-L computes.
    std::shared_ptr<const TableType> _table;
    uint32_t _seed;
    uint32_t _hash;
};

namespace Detail {
// Checks that [start, start + size) lies inside a buffer of the given length.
void CheckRange(size_t length, size_t start, size_t size);
} // namespace Detail

} // namespace Platform::Security::Cryptography
