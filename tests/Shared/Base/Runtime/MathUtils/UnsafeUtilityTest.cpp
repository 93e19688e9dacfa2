#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Runtime/MathUtils/UnsafeUtility.h"

using Platform::MathUtils::UnsafeUtility;

namespace {

// Two word-aligned buffers holding the same pattern, so ranges can be taken at any alignment.
struct Buffers {
    alignas(8) std::array<std::uint8_t, 96> a{};
    alignas(8) std::array<std::uint8_t, 96> b{};

    Buffers()
    {
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    // The same content at a[offsetA] and b[offsetB].
    void Align(int offsetA, int offsetB, int length)
    {
        for (int i = 0; i < length; ++i)
            b[static_cast<size_t>(offsetB + i)] = a[static_cast<size_t>(offsetA + i)];
    }
};

} // namespace

TEST(UnsafeUtility, ComparesAtEveryAlignmentAndLength)
{
    // Ranges that share their position in an 8-byte unit and ranges that do not, at every length
    // from a few bytes through several words with a tail.
    const std::array<std::array<int, 2>, 5> offsets{{{0, 0}, {3, 11}, {0, 1}, {5, 2}, {7, 7}}};
    for (const auto& [offsetA, offsetB] : offsets) {
        for (int length = 1; length <= 40; ++length) {
            Buffers buffers;
            buffers.Align(offsetA, offsetB, length);
            SCOPED_TRACE(testing::Message() << "offsets " << offsetA << "/" << offsetB << " length " << length);
            EXPECT_TRUE(UnsafeUtility::AreBuffersEqual(buffers.a.data(), offsetA, length, buffers.b.data(), offsetB,
                                                       length));
            // A difference at any single position is found, and nothing past the range is compared.
            for (int at = 0; at < length; ++at) {
                buffers.b[static_cast<size_t>(offsetB + at)] ^= 0x10;
                EXPECT_FALSE(UnsafeUtility::AreBuffersEqual(buffers.a.data(), offsetA, length, buffers.b.data(),
                                                            offsetB, length))
                    << "difference at " << at;
                buffers.b[static_cast<size_t>(offsetB + at)] ^= 0x10;
            }
            buffers.b[static_cast<size_t>(offsetB + length)] ^= 0x10;
            EXPECT_TRUE(UnsafeUtility::AreBuffersEqual(buffers.a.data(), offsetA, length, buffers.b.data(), offsetB,
                                                       length));
        }
    }
}

TEST(UnsafeUtility, LengthsDecideBeforeAnyByteIsRead)
{
    // Null addresses prove that nothing is read.
    EXPECT_FALSE(UnsafeUtility::AreBuffersEqual(nullptr, 0, 3, nullptr, 0, 4));
    EXPECT_TRUE(UnsafeUtility::AreBuffersEqual(nullptr, 0, 0, nullptr, 0, 0));
    EXPECT_TRUE(UnsafeUtility::AreBuffersEqual(nullptr, 0, -5, nullptr, 0, -5));

    const std::vector<std::uint8_t> three{1, 2, 3};
    const std::vector<std::uint8_t> four{1, 2, 3, 4};
    const std::vector<std::uint8_t> empty;
    EXPECT_FALSE(UnsafeUtility::AreBuffersEqual(three, four));
    EXPECT_TRUE(UnsafeUtility::AreBuffersEqual(empty, std::span<const std::uint8_t>{}));
    EXPECT_TRUE(UnsafeUtility::AreBuffersEqual(std::span(four).first(3), three));
}

TEST(UnsafeUtility, ArrayRangesMustLieInsideTheirArrays)
{
    const std::vector<std::uint8_t> a{1, 2, 3, 4, 5, 6};
    const std::vector<std::uint8_t> b{9, 3, 4, 5};
    EXPECT_TRUE(UnsafeUtility::AreBuffersEqual(a, 2, 3, b, 1, 3));
    EXPECT_FALSE(UnsafeUtility::AreBuffersEqual(a, 1, 3, b, 1, 3));
    EXPECT_FALSE(UnsafeUtility::AreBuffersEqual(a, 0, 3, b, 0, 4)); // lengths first: no range check

    auto failsNaming = [](auto call, const std::string& parameter) {
        try {
            call();
            ADD_FAILURE() << "no error for " << parameter;
        } catch (const Sys::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), parameter);
        }
    };
    failsNaming([&] { UnsafeUtility::AreBuffersEqual(a, 4, 3, b, 0, 3); }, "lengthA");
    failsNaming([&] { UnsafeUtility::AreBuffersEqual(a, -1, 3, b, 0, 3); }, "offsetA");
    failsNaming([&] { UnsafeUtility::AreBuffersEqual(a, 0, 3, b, 2, 3); }, "lengthB");
    failsNaming([&] { UnsafeUtility::AreBuffersEqual(a, 0, 3, b, 5, 3); }, "offsetB");
}
