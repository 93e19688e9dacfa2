#pragma once
// What every fuzz target shares: the libFuzzer entry point, views of the input, and the check that
// turns a broken round trip into a crash, so the fuzzer keeps the input as it keeps a sanitizer's.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace Fuzz {

inline std::string_view Text(std::span<const std::uint8_t> bytes) noexcept
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

[[noreturn]] inline void Fail(const char* check, std::string_view detail, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n%.*s\n", file, line, check, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

// Splits off the first byte as a selector: targets with several decoders or modes pick one by it.
struct Selected {
    std::uint8_t selector = 0;
    std::span<const std::uint8_t> rest;
};
inline Selected Select(const std::uint8_t* data, std::size_t size) noexcept
{
    if (size == 0)
        return {};
    return {data[0], std::span<const std::uint8_t>(data + 1, size - 1)};
}

} // namespace Fuzz

// A property the decoder promises for every input it accepts (a re-encoded value reads back equal).
#define FUZZ_CHECK(cond, detail)                                      \
    do {                                                              \
        if (!(cond))                                                  \
            ::Fuzz::Fail(#cond, (detail), __FILE__, __LINE__);        \
    } while (false)
