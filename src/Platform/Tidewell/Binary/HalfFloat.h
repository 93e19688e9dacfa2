#pragma once
// IEEE 754 binary16 conversion by the published table-driven method. Float to half truncates the
// mantissa (never rounds): magnitudes above the half range become infinity and magnitudes below
// the smallest half subnormal become a zero of the same sign. Replicas and saves compare these
// bits, so the truncation is part of the format. Half to float is exact.

#include <cstdint>

namespace Tidewell::Binary::HalfFloat {

std::uint16_t FromSingle(float value) noexcept;
float ToSingle(std::uint16_t half) noexcept;

} // namespace Tidewell::Binary::HalfFloat
