#pragma once
// Byte-wise reflected CRC-64. Crc64 takes any polynomial; Crc64Iso uses the ISO 3309 one
// (x^64 + x^4 + x^3 + x + 1), starts from seed 0 and complements the result. That is not
// CRC-64/GO-ISO, which starts from all ones: fingerprints derived from it are stored, so the start
// value stays as it is.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace Platform::Security::Cryptography {

class Crc64 {
public:
    using TableType = std::array<uint64_t, 256>;

    static constexpr uint64_t DefaultSeed = 0;
    static constexpr int32_t HashSize = 64;

    static TableType BuildTable(uint64_t polynomial) noexcept;
    // One byte-wise pass over the buffer from the given register; returns the register, not
    // complemented.
    static uint64_t Update(const TableType& table, uint64_t hash, std::span<const uint8_t> buffer) noexcept;

    explicit Crc64(uint64_t polynomial, uint64_t seed = DefaultSeed);
    void Initialize() noexcept { hash = seed; }
    void HashCore(std::span<const uint8_t> array, size_t start, size_t size);
    void HashCore(std::span<const uint8_t> array) { HashCore(array, 0, array.size()); }
    // The register most significant byte first. Unlike Compute and unlike the CRC-32 classes, the
    // incremental result is not complemented; digests of this form exist, so it stays so.
    std::array<uint8_t, 8> HashFinal() const noexcept;

protected:
    Crc64(std::shared_ptr<const TableType> table, uint64_t seed);

private:
    std::shared_ptr<const TableType> table;
    uint64_t seed;
    uint64_t hash;
};

class Crc64Iso : public Crc64 {
public:
    static constexpr uint64_t Iso3309Polynomial = 0xD800000000000000ull;

    // The table of the ISO 3309 polynomial, built once for the process.
    static const TableType& Table() noexcept;

    static uint64_t Compute(std::span<const uint8_t> buffer);
    static uint64_t Compute(uint64_t seed, std::span<const uint8_t> buffer);
    static uint64_t Compute(uint64_t seed, std::span<const uint8_t> buffer, size_t start, size_t size);

    explicit Crc64Iso(uint64_t seed = DefaultSeed);
};

} // namespace Platform::Security::Cryptography
