// CRC-32 throughput over 1 MiB: the system's CRC (ISA-L's for the default polynomial), the
// byte-wise table it uses for any other polynomial, and zlib's crc32 called directly, which is
// the yardstick for the first.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include <zlib.h>

#include "Shared/Base/Runtime/Cryptography/Crc32.h"

namespace {

using namespace Platform::Security::Cryptography;

// CRC-32C (Castagnoli), reflected: a polynomial zlib does not compute.
constexpr uint32_t kCastagnoli = 0x82F63B78u;

const std::vector<uint8_t>& Data()
{
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> bytes(size_t{1} << 20);
        std::mt19937 gen(1);
        for (auto& b : bytes)
            b = static_cast<uint8_t>(gen());
        return bytes;
    }();
    return data;
}

template <class F>
void Run(benchmark::State& state, F compute)
{
    const auto& data = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(compute(data));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

void SystemCrc32(benchmark::State& state)
{
    Run(state, [](const std::vector<uint8_t>& data) { return Crc32::Compute(data); });
}

void ByteWiseCrc32(benchmark::State& state)
{
    Run(state, [](const std::vector<uint8_t>& data) { return Crc32::Compute(kCastagnoli, Crc32::DefaultSeed, data); });
}

void ZlibCrc32(benchmark::State& state)
{
    // The same check as the system's CRC, so the comparison is like for like.
    const auto& data = Data();
    if (crc32_z(0L, data.data(), data.size()) != Crc32::Compute(data))
        state.SkipWithError("zlib and Crc32 disagree");
    Run(state, [](const std::vector<uint8_t>& bytes) { return crc32_z(0L, bytes.data(), bytes.size()); });
}

} // namespace

BENCHMARK(SystemCrc32)->Name("Crc32/1MiB");
BENCHMARK(ByteWiseCrc32)->Name("Crc32_other_polynomial/1MiB");
BENCHMARK(ZlibCrc32)->Name("zlib_crc32/1MiB");
