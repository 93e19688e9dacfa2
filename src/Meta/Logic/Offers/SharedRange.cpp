/*
 * Sends each draw through one atomic function pointer, which starts at the process-wide generator
 * and can be swapped while other threads draw; null puts the default back.
 */
#include "Meta/Logic/Offers/SharedRange.h"

#include <atomic>

#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"

namespace Meta {

namespace {

std::int32_t ProcessRange(std::int32_t min, std::int32_t max) { return Platform::MathUtils::RandomExtensions::Range(min, max); }

std::atomic<SharedRangeFunc> g_range{&ProcessRange};

} // namespace

std::int32_t SharedRange(std::int32_t min, std::int32_t max) { return g_range.load()(min, max); }

SharedRangeFunc SetSharedRange(SharedRangeFunc range) noexcept { return g_range.exchange(range ? range : &ProcessRange); }

} // namespace Meta
