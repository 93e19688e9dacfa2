#include "Shared/Base/Runtime/Cryptography/Crc32.h"

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Runtime/Cryptography/CrcTables.h"

namespace Platform::Security::Cryptography {

namespace {
// Built at compile time: every call with the default polynomial shares it, and no thread ever
// races to create it.
constinit const Crc32::TableType _tableDefault = Detail::MakeReflectedTable<uint32_t>(Crc32::DefaultPolynomial);

std::shared_ptr<const Crc32::TableType> TableFor(uint32_t polynomial)
{
    if (polynomial == Crc32::DefaultPolynomial)
        return std::shared_ptr<const Crc32::TableType>(std::shared_ptr<const Crc32::TableType>(), &_tableDefault);
    return std::make_shared<const Crc32::TableType>(Crc32::BuildTable(polynomial));
}
} // namespace

namespace Detail {
void CheckRange(size_t length, size_t start, size_t size)
{
    if (start > length)
        throw Sys::ArgumentOutOfRangeException("start");
    if (size > length - start)
        throw Sys::ArgumentOutOfRangeException("size");
}
} // namespace Detail

const Crc32::TableType& Crc32::DefaultTable() noexcept
{
    return _tableDefault;
}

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
    return ~Update(_tableDefault, DefaultSeed, buffer);
}

uint32_t Crc32::Compute(uint32_t seed, std::span<const uint8_t> buffer)
{
    return ~Update(_tableDefault, seed, buffer);
}

uint32_t Crc32::Compute(uint32_t polynomial, uint32_t seed, std::span<const uint8_t> buffer)
{
    if (polynomial == DefaultPolynomial)
        return ~Update(_tableDefault, seed, buffer);
    const TableType table = BuildTable(polynomial);
    return ~Update(table, seed, buffer);
}

uint32_t Crc32::Compute(std::string_view text)
{
    return Compute(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Crc32::Crc32(uint32_t polynomial, uint32_t seed) : _table(TableFor(polynomial)), _seed(seed), _hash(seed) {}

void Crc32::HashCore(std::span<const uint8_t> array, size_t start, size_t size)
{
    Detail::CheckRange(array.size(), start, size);
    _hash = Update(*_table, _hash, array.subspan(start, size));
}

std::array<uint8_t, 4> Crc32::HashFinal() const noexcept
{
    const uint32_t value = ~_hash;
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

} // namespace Platform::Security::Cryptography
