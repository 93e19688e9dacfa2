/*
 * Folds a buffer into a CRC register 16 or 8 bytes per step by table lookups, then finishes the
 * remainder one byte at a time. The static Compute forms and the incremental HashCore both end in
 * Update and differ in where the table and the starting register come from. Tables for the default
 * polynomial are constants shared by all callers; any other polynomial gets a heap table, built
 * per call by Compute or once per object by the constructor.
 */
#include "Shared/Base/Runtime/Cryptography/Crc32Slice.h"

#include "Shared/Base/Runtime/Cryptography/CrcTables.h"

namespace Platform::Security::Cryptography::Detail {

namespace {

// Entry i of row k is what byte i contributes to the register once k further bytes have followed
// it. Each row pushes the previous one through one more zero byte, so rows must be filled in
// ascending order, with row 0 complete before the rest.
template <int Rows>
constexpr void FillSliceTable(typename Crc32Sliced<Rows>::TableType& table, uint32_t polynomial) noexcept
{
    table[0] = MakeReflectedTable<uint32_t>(polynomial);
    for (int k = 1; k < Rows; ++k)
        for (int i = 0; i < 256; ++i) {
            const uint32_t previous = table[k - 1][i];
            table[k][i] = (previous >> 8) ^ table[0][previous & 0xFFu];
        }
}

template <int Rows>
constexpr typename Crc32Sliced<Rows>::TableType MakeSliceTable(uint32_t polynomial) noexcept
{
    typename Crc32Sliced<Rows>::TableType table{};
    FillSliceTable<Rows>(table, polynomial);
    return table;
}

// Built at compile time, shared by every call with the default polynomial.
constinit const Crc32Sliced<16>::TableType _defaultTable16 = MakeSliceTable<16>(Crc32::DefaultPolynomial);
constinit const Crc32Sliced<8>::TableType _defaultTable8 = MakeSliceTable<8>(Crc32::DefaultPolynomial);

template <int Rows>
const typename Crc32Sliced<Rows>::TableType& DefaultSliceTable() noexcept
{
    if constexpr (Rows == 16)
        return _defaultTable16;
    else
        return _defaultTable8;
}

template <int Rows>
std::shared_ptr<const typename Crc32Sliced<Rows>::TableType> SliceTableFor(uint32_t polynomial)
{
    using TableType = typename Crc32Sliced<Rows>::TableType;
    // An aliasing pointer with an empty owner: it points at the static table but has no reference
    // count and never tries to delete it. The table lives as long as the process, so nothing needs
    // to own it.
    if (polynomial == Crc32::DefaultPolynomial)
        return std::shared_ptr<const TableType>(std::shared_ptr<const TableType>(), &DefaultSliceTable<Rows>());
    return Crc32Sliced<Rows>::BuildTable(polynomial);
}

// Words are loaded little-endian, so Byte0 is the byte that comes first in the buffer and Byte3
// the last of the four.
inline uint32_t Byte0(uint32_t w) noexcept { return w & 0xFFu; }
inline uint32_t Byte1(uint32_t w) noexcept { return (w >> 8) & 0xFFu; }
inline uint32_t Byte2(uint32_t w) noexcept { return (w >> 16) & 0xFFu; }
inline uint32_t Byte3(uint32_t w) noexcept { return w >> 24; }

} // namespace

template <int Rows>
const typename Crc32Sliced<Rows>::TableType& Crc32Sliced<Rows>::DefaultTable() noexcept
{
    return DefaultSliceTable<Rows>();
}

template <int Rows>
std::unique_ptr<typename Crc32Sliced<Rows>::TableType> Crc32Sliced<Rows>::BuildTable(uint32_t polynomial)
{
    // Filled in place: the 16-row table is 16 KiB, more than a temporary on the stack should be.
    auto table = std::make_unique<TableType>();
    FillSliceTable<Rows>(*table, polynomial);
    return table;
}

template <int Rows>
uint32_t Crc32Sliced<Rows>::Update(const TableType& t, uint32_t crc, std::span<const uint8_t> buffer) noexcept
{
    const uint8_t* p = buffer.data();
    size_t n = buffer.size();
    // XOR is associative, so the terms may be combined in any order: the terms of the later words
    // do not depend on the register and are combined first, leaving only four lookups and three
    // XORs on the chain from one step's register to the next.
    while (n >= Rows) {
        // Only the first four bytes of a step meet the old register, which is 32 bits wide.
        const uint32_t x = crc ^ LoadLittleEndian32(p);
        const uint32_t w1 = LoadLittleEndian32(p + 4);
        uint32_t rest;
        if constexpr (Rows == 16) {
            const uint32_t w2 = LoadLittleEndian32(p + 8);
            const uint32_t w3 = LoadLittleEndian32(p + 12);
            // A byte's row is the number of bytes after it in the step: byte 4 of 16 has 11 after
            // it and uses t[11], byte 15 has none and uses t[0].
            rest = ((t[11][Byte0(w1)] ^ t[10][Byte1(w1)]) ^ (t[9][Byte2(w1)] ^ t[8][Byte3(w1)])) ^
                   ((t[7][Byte0(w2)] ^ t[6][Byte1(w2)]) ^ (t[5][Byte2(w2)] ^ t[4][Byte3(w2)])) ^
                   ((t[3][Byte0(w3)] ^ t[2][Byte1(w3)]) ^ (t[1][Byte2(w3)] ^ t[0][Byte3(w3)]));
        } else {
            rest = (t[3][Byte0(w1)] ^ t[2][Byte1(w1)]) ^ (t[1][Byte2(w1)] ^ t[0][Byte3(w1)]);
        }
        constexpr int top = Rows - 1;
        // The first four bytes take the highest rows, 15 to 12 with 16 rows or 7 to 4 with 8.
        crc = rest ^ ((t[top][Byte0(x)] ^ t[top - 1][Byte1(x)]) ^ (t[top - 2][Byte2(x)] ^ t[top - 3][Byte3(x)]));
        p += Rows;
        n -= Rows;
    }
    const auto& t0 = t[0];
    // At most Rows - 1 bytes are left: 35 bytes with 16 rows take two steps and leave 3. A buffer
    // shorter than Rows is handled here entirely, and an empty one returns the register unchanged.
    for (; n > 0; --n, ++p)
        crc = t0[(crc ^ *p) & 0xFFu] ^ (crc >> 8);
    return crc;
}

template <int Rows>
uint32_t Crc32Sliced<Rows>::Compute(std::span<const uint8_t> buffer)
{
    return ~Update(DefaultTable(), DefaultSeed, buffer);
}

template <int Rows>
uint32_t Crc32Sliced<Rows>::Compute(uint32_t seed, std::span<const uint8_t> buffer)
{
    return ~Update(DefaultTable(), seed, buffer);
}

template <int Rows>
uint32_t Crc32Sliced<Rows>::Compute(std::span<const uint8_t> buffer, size_t start, size_t size)
{
    // The check must come before subspan, which has undefined behaviour for a range outside the
    // buffer.
    CheckRange(buffer.size(), start, size);
    return ~Update(DefaultTable(), DefaultSeed, buffer.subspan(start, size));
}

template <int Rows>
uint32_t Crc32Sliced<Rows>::Compute(uint32_t polynomial, uint32_t seed, std::span<const uint8_t> buffer,
                                    size_t start, size_t size)
{
    CheckRange(buffer.size(), start, size);
    const auto range = buffer.subspan(start, size);
    if (polynomial == DefaultPolynomial)
        return ~Update(DefaultTable(), seed, range);
    // The temporary pointer owns the table until the full expression ends, so it outlives the
    // Update call.
    return ~Update(*BuildTable(polynomial), seed, range);
}

template <int Rows>
uint32_t Crc32Sliced<Rows>::Compute(uint32_t polynomial, uint32_t seed, std::span<const uint8_t> buffer)
{
    return Compute(polynomial, seed, buffer, 0, buffer.size());
}

template <int Rows>
Crc32Sliced<Rows>::Crc32Sliced(uint32_t polynomial, uint32_t seed)
    : _table(SliceTableFor<Rows>(polynomial)), _seed(seed), _hash(seed)
{
}

template <int Rows>
void Crc32Sliced<Rows>::HashCore(std::span<const uint8_t> array, size_t start, size_t size)
{
    CheckRange(array.size(), start, size);
    _hash = Update(*_table, _hash, array.subspan(start, size));
}

template <int Rows>
std::array<uint8_t, 4> Crc32Sliced<Rows>::HashFinal() const noexcept
{
    // The register is only read, so more HashCore calls may continue from it; an unrelated buffer
    // needs Initialize first.
    const uint32_t value = ~_hash;
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

// The member templates are defined only in this file, so these instantiations supply the code that
// the header's extern declarations promise.
template class Crc32Sliced<16>;
template class Crc32Sliced<8>;

} // namespace Platform::Security::Cryptography::Detail
