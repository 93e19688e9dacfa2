#pragma once
// The draws of the offers that come from the process-wide clock-seeded generator (the fortunes
// calendar's next reward, a bought bundle's random shards): not reproducible from the profile.
// Tests put a generator of their own behind the seam.

#include <cstdint>

namespace Meta {

// min + a draw below max - min; min when they are equal.
using SharedRangeFunc = std::int32_t (*)(std::int32_t min, std::int32_t max);

std::int32_t SharedRange(std::int32_t min, std::int32_t max);
// Answers the previous one; none restores the process-wide generator.
SharedRangeFunc SetSharedRange(SharedRangeFunc range) noexcept;

} // namespace Meta
