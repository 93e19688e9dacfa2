#pragma once
// CRC-32 computed 16 or 8 bytes per step (slicing tables), with results identical to Crc32 for
// every input. Used where CRCs run over large buffers (world snapshot checksums).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "Shared/Base/Runtime/Cryptography/Crc32.h"

namespace Platform::Security::Cryptography {

namespace Detail {

// The shared implementation of the two sliced forms; Rows is 16 or 8 (the bytes per step).
template <int Rows>
class Crc32Sliced {
public:
    // Row 0 is the byte-wise table; row k entry i is (row k-1 entry i >> 8) ^ row0[row k-1 entry i & 0xFF].
    using TableType = std::array<std::array<uint32_t, 256>, Rows>;

    static constexpr uint32_t DefaultPolynomial = Crc32::DefaultPolynomial;
    static constexpr uint32_t DefaultSeed = Crc32::DefaultSeed;
    static constexpr int32_t HashSize = 32;

    static uint32_t Compute(std::span<const uint8_t> buffer);
    static uint32_t Compute(uint32_t seed, std::span<const uint8_t> buffer);
    // `size` bytes beginning at `start` (a range outside the buffer is an argument error).
    static uint32_t Compute(std::span<const uint8_t> buffer, size_t start, size_t size);
    static uint32_t Compute(uint32_t polynomial, uint32_t seed, std::span<const uint8_t> buffer, size_t start,
                            size_t size);
    static uint32_t Compute(uint32_t polynomial, uint32_t seed, std::span<const uint8_t> buffer);

    // The tables of the default polynomial, built once for the process.
    static const TableType& DefaultTable() noexcept;
    static std::unique_ptr<TableType> BuildTable(uint32_t polynomial);
    // The register after folding the buffer in, not complemented.
    static uint32_t Update(const TableType& table, uint32_t hash, std::span<const uint8_t> buffer) noexcept;

    explicit Crc32Sliced(uint32_t polynomial = DefaultPolynomial, uint32_t seed = DefaultSeed);
    void Initialize() noexcept { _hash = _seed; }
    void HashCore(std::span<const uint8_t> array, size_t start, size_t size);
    void HashCore(std::span<const uint8_t> array) { HashCore(array, 0, array.size()); }
    // The complemented register, most significant byte first.
    std::array<uint8_t, 4> HashFinal() const noexcept;

private:
    std::shared_ptr<const TableType> _table;
    uint32_t _seed;
    uint32_t _hash;
};

extern template class Crc32Sliced<16>;
extern template class Crc32Sliced<8>;

} // namespace Detail

class Crc32Slice16 : public Detail::Crc32Sliced<16> {
public:
    using Crc32Sliced::Crc32Sliced;
};

class Crc32Slice8 : public Detail::Crc32Sliced<8> {
public:
    using Crc32Sliced::Crc32Sliced;
};

} // namespace Platform::Security::Cryptography
