#pragma once
// Compile-time construction of the reflected CRC tables, shared by the CRC sources only.

#include <array>
#include <cstdint>

namespace Platform::Security::Cryptography::Detail {

// Entry i is i shifted right eight times, the polynomial XOR-ed in whenever a 1 is shifted out.
template <class U>
constexpr std::array<U, 256> MakeReflectedTable(U polynomial) noexcept
{
    std::array<U, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        U entry = static_cast<U>(i);
        for (int bit = 0; bit < 8; ++bit)
            entry = (entry & 1u) != 0 ? static_cast<U>((entry >> 1) ^ polynomial) : static_cast<U>(entry >> 1);
        table[i] = entry;
    }
    return table;
}

} // namespace Platform::Security::Cryptography::Detail
