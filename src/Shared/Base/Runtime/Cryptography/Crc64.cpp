/*
 * Computes CRC-64 one byte at a time through a 256-entry table. HashCore folds ranges into a
 * running register that HashFinal writes out, while the static Compute functions make a single
 * pass and complement it; both go through Update.
 */
#include "Shared/Base/Runtime/Cryptography/Crc64.h"

#include "Shared/Base/Runtime/Cryptography/Crc32.h"
#include "Shared/Base/Runtime/Cryptography/CrcTables.h"

namespace Platform::Security::Cryptography {

namespace {
// Built at compile time, so it is ready even for code that runs during static initialisation.
constinit const Crc64::TableType _isoTable = Detail::MakeReflectedTable<uint64_t>(Crc64Iso::Iso3309Polynomial);
} // namespace

Crc64::TableType Crc64::BuildTable(uint64_t polynomial) noexcept
{
    return Detail::MakeReflectedTable<uint64_t>(polynomial);
}

uint64_t Crc64::Update(const TableType& t, uint64_t h, std::span<const uint8_t> buffer) noexcept
{
    // The low byte of the register picks the entry; an empty buffer returns h unchanged.
    for (uint8_t b : buffer)
        h = t[(h ^ b) & 0xFFu] ^ (h >> 8);
    return h;
}

// For the ISO polynomial the pointer has no owner and refers to the static table, so nothing is
// built or freed. Any other polynomial gets a table of its own.
Crc64::Crc64(uint64_t polynomial, uint64_t seed)
    : Crc64(polynomial == Crc64Iso::Iso3309Polynomial
                ? std::shared_ptr<const TableType>(std::shared_ptr<const TableType>(), &_isoTable)
                : std::make_shared<const TableType>(BuildTable(polynomial)),
            seed)
{
}

Crc64::Crc64(std::shared_ptr<const TableType> t, uint64_t s) : table(std::move(t)), seed(s), hash(s) {}

void Crc64::HashCore(std::span<const uint8_t> array, size_t start, size_t size)
{
    // Must come before subspan, whose behaviour is undefined for a range outside the span.
    Detail::CheckRange(array.size(), start, size);
    hash = Update(*table, hash, array.subspan(start, size));
}

std::array<uint8_t, 8> Crc64::HashFinal() const noexcept
{
    std::array<uint8_t, 8> bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(hash >> (56 - 8 * i));
    return bytes;
}

const Crc64::TableType& Crc64Iso::Table() noexcept
{
    return _isoTable;
}

uint64_t Crc64Iso::Compute(std::span<const uint8_t> buffer)
{
    return ~Update(_isoTable, DefaultSeed, buffer);
}

// The seed is the raw register: to continue over a second buffer, pass the complement of the first
// result.
uint64_t Crc64Iso::Compute(uint64_t seed, std::span<const uint8_t> buffer)
{
    return ~Update(_isoTable, seed, buffer);
}

uint64_t Crc64Iso::Compute(uint64_t seed, std::span<const uint8_t> buffer, size_t start, size_t size)
{
    Detail::CheckRange(buffer.size(), start, size);
    return ~Update(_isoTable, seed, buffer.subspan(start, size));
}

Crc64Iso::Crc64Iso(uint64_t seed) : Crc64(Iso3309Polynomial, seed) {}

} // namespace Platform::Security::Cryptography
