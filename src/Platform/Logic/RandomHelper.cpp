#include "Platform/Logic/RandomHelper.h"

#include <atomic>
#include <memory>

#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Platform::Logic {

Sys::IRandom& RandomHelper::Value()
{
    // Made on the thread's first request: threads that never touch a protected number pay nothing.
    thread_local std::unique_ptr<Sys::Random> generator;
    if (!generator)
        generator = std::make_unique<Sys::Random>();
    return *generator;
}

namespace {
std::atomic<std::uint64_t> g_tamperCount{0};
}

namespace Detail {

std::uint32_t SeedMaskState() noexcept
{
    std::uint32_t seed = 0;
    // xorshift has one fixed point, 0; the generator's draws lie in [0, 2^31) so retry until one
    // is not zero.
    while (seed == 0)
        seed = static_cast<std::uint32_t>(RandomHelper::Value().Next()) * 2654435761u + 1u;
    return seed;
}

void ReportTampered(const char* typeName) noexcept
{
    if (g_tamperCount.fetch_add(1, std::memory_order_relaxed) != 0)
        return;
    try {
        Core::Log::Error(std::string("Protected value changed outside its type (type=") + typeName + ")");
    } catch (...) {
        // Reading a number must not fail because the log cannot take the line.
    }
}

} // namespace Detail

std::uint64_t ProtectedTamperCount() noexcept { return g_tamperCount.load(std::memory_order_relaxed); }

} // namespace Platform::Logic
