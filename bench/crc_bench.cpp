// CRC-32 throughput over 1 MiB: the byte-wise and sliced forms next to zlib's crc32 on the same
// bytes, which is the yardstick for the sliced forms.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include <zlib.h>

#include "Shared/Base/Runtime/Cryptography/Crc32.h"
#include "Shared/Base/Runtime/Cryptography/Crc32Slice.h"

namespace {

using namespace Platform::Security::Cryptography;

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

template <uint32_t (*Compute)(std::span<const uint8_t>)>
void Crc(benchmark::State& state)
{
    const auto& data = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(Compute(data));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

void ZlibCrc32(benchmark::State& state)
{
    const auto& data = Data();
    // The same check as the system's CRC, so the comparison is like for like.
    if (crc32(0L, data.data(), static_cast<uInt>(data.size())) != Crc32::Compute(data))
        state.SkipWithError("zlib and Crc32 disagree");
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0L, data.data(), static_cast<uInt>(data.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

} // namespace

BENCHMARK_TEMPLATE(Crc, &Crc32::Compute)->Name("Crc32/1MiB");
BENCHMARK_TEMPLATE(Crc, &Crc32Slice8::Compute)->Name("Crc32Slice8/1MiB");
BENCHMARK_TEMPLATE(Crc, &Crc32Slice16::Compute)->Name("Crc32Slice16/1MiB");
BENCHMARK(ZlibCrc32)->Name("zlib_crc32/1MiB");
