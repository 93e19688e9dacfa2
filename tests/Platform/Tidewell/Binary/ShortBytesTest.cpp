// The in-line compare of whole contents: each size class (short words, one and two vector pairs,
// the library's compare) must find a single differing byte wherever it lies, and nothing past
// the length.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Tidewell/Binary/Detail/ShortBytes.h"

namespace {

using Tidewell::Binary::Detail::SameContent;

TEST(ShortBytesTest, SameContentFindsAnyOneDifferingByteOfEverySizeClass)
{
    constexpr std::size_t MaxLength = 80;
    std::vector<std::uint8_t> a(MaxLength + 1), b(MaxLength + 1);
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = static_cast<std::uint8_t>(37 * i + 11);
    for (std::size_t n = 0; n <= MaxLength; ++n) {
        b = a;
        // A byte past the length is no part of the content.
        b[n] ^= 0x5A;
        EXPECT_TRUE(SameContent(a.data(), b.data(), n)) << "length " << n;
        b[n] = a[n];
        for (std::size_t at = 0; at < n; ++at) {
            for (const std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0x80}}) {
                b[at] ^= flip;
                EXPECT_FALSE(SameContent(a.data(), b.data(), n)) << "length " << n << ", byte " << at;
                b[at] ^= flip;
            }
        }
    }
}

} // namespace
