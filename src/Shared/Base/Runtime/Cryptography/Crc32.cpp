/*
 * Folds bytes into a 32-bit CRC register, through ISA-L for the default polynomial and through a
 * 256-entry table for others. The static Compute forms do this in one call, while an object
 * carries the register in _hash from one HashCore to the next. The register stays uncomplemented
 * between steps and is complemented only when a result is returned.
 */
#include "Shared/Base/Runtime/Cryptography/Crc32.h"

#include <isa-l/crc.h>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Runtime/Cryptography/CrcTables.h"

namespace Platform::Security::Cryptography {

namespace {

// The register after the buffer under the default polynomial. ISA-L takes and returns the
// complemented register, as zlib does, and gives zlib's values; an empty buffer (its span may hold
// a null pointer) never reaches it.
uint32_t UpdateDefault(uint32_t hash, std::span<const uint8_t> buffer) noexcept
{
    if (buffer.empty())
        return hash;
    return ~crc32_gzip_refl(~hash, buffer.data(), buffer.size());
}

} // namespace

namespace Detail {
void CheckRange(size_t length, size_t start, size_t size)
{
    if (start > length)
        throw Sys::ArgumentOutOfRangeException("start");
    // Subtracting after the first check cannot wrap, whereas start + size could. With length 10
    // and start 4, a size of 6 passes and 7 throws; start 10 with size 0 is a valid empty range.
    if (size > length - start)
        throw Sys::ArgumentOutOfRangeException("size");
}
} // namespace Detail

Crc32::TableType Crc32::BuildTable(uint32_t polynomial) noexcept
{
    return Detail::MakeReflectedTable<uint32_t>(polynomial);
}

uint32_t Crc32::Update(const TableType& table, uint32_t hash, std::span<const uint8_t> buffer) noexcept
{
    for (uint8_t b : buffer)
        hash = table[(hash ^ b) & 0xFFu] ^ (hash >> 8);
    return hash;
}

uint32_t Crc32::Compute(std::span<const uint8_t> buffer)
{
    // An empty buffer leaves the seed as it is, so its CRC is ~0xFFFFFFFF = 0.
    return ~UpdateDefault(DefaultSeed, buffer);
}

uint32_t Crc32::Compute(uint32_t seed, std::span<const uint8_t> buffer)
{
    return ~UpdateDefault(seed, buffer);
}

uint32_t Crc32::Compute(uint32_t polynomial, uint32_t seed, std::span<const uint8_t> buffer)
{
    if (polynomial == DefaultPolynomial)
        return ~UpdateDefault(seed, buffer);
    // The table is rebuilt on every such call; an object builds it once and keeps it.
    return ~Update(BuildTable(polynomial), seed, buffer);
}

uint32_t Crc32::Compute(std::string_view text)
{
    return Compute(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Crc32::Crc32(uint32_t polynomial, uint32_t seed)
    : _table(polynomial == DefaultPolynomial ? nullptr : std::make_shared<const TableType>(BuildTable(polynomial))),
      _seed(seed),
      _hash(seed)
{
}

void Crc32::HashCore(std::span<const uint8_t> array, size_t start, size_t size)
{
    Detail::CheckRange(array.size(), start, size);
    const auto range = array.subspan(start, size);
    _hash = _table ? Update(*_table, _hash, range) : UpdateDefault(_hash, range);
}

std::array<uint8_t, 4> Crc32::HashFinal() const noexcept
{
    const uint32_t value = ~_hash;
    // Shifting fixes the byte order whatever the host's: 0x12345678 gives 12 34 56 78.
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

} // namespace Platform::Security::Cryptography
