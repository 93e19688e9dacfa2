/*
 * Values of many types are written into byte buffers and the stored bytes, the returned count and
 * the untouched surroundings are compared. One table drives the WriteBytes overloads through a
 * common function type, while WriteLittleEndian is checked separately for its three widths. The
 * last test covers the bounds rule: a write that does not fit throws and leaves the buffer exactly
 * as it was.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Runtime/Serialization/FastBitConverter.h"

using Platform::Serialization::FastBitConverter;

namespace {

using Bytes = std::vector<uint8_t>;

// The std::function hides the value's type, so overloads for integers, flags, characters and lists
// can share one table. The size of expected doubles as the count the write must return.
struct WriteCase {
    const char* name;
    std::function<int32_t(std::span<uint8_t>, int32_t)> write;
    Bytes expected;
};

} // namespace

TEST(FastBitConverter, StoresEveryKindLeastSignificantByteFirst)
{
    // The braced type in each lambda selects the overload under test; a bare literal would pick
    // the int one. Negative numbers are stored in two's complement, so int16 -32768 is 0x8000 and
    // becomes 00 80.
    const std::vector<WriteCase> cases = {
        {"int32", [](auto b, int32_t i) { return FastBitConverter::WriteBytes(b, i, int32_t{0x01020304}); }, {4, 3, 2, 1}},
        {"negative int32", [](auto b, int32_t i) { return FastBitConverter::WriteBytes(b, i, int32_t{-2}); },
         {0xFE, 0xFF, 0xFF, 0xFF}},
        {"uint32", [](auto b, int32_t i) { return FastBitConverter::WriteBytes(b, i, uint32_t{0xA1B2C3D4}); },
         {0xD4, 0xC3, 0xB2, 0xA1}},
        {"int16", [](auto b, int32_t i) { return FastBitConverter::WriteBytes(b, i, int16_t{-32768}); }, {0x00, 0x80}},
        {"uint16", [](auto b, int32_t i) { return FastBitConverter::WriteBytes(b, i, uint16_t{0xBEEF}); }, {0xEF, 0xBE}},
        {"int64", [](auto b, int32_t i) { return FastBitConverter::WriteBytes(b, i, int64_t{0x0102030405060708}); },
         {8, 7, 6, 5, 4, 3, 2, 1}},
        {"int64 min",
         [](auto b, int32_t i) { return FastBitConverter::WriteBytes(b, i, std::numeric_limits<int64_t>::min()); },
         {0, 0, 0, 0, 0, 0, 0, 0x80}},
        {"uint64", [](auto b, int32_t i) { return FastBitConverter::WriteBytes(b, i, uint64_t{0xF0E0D0C0B0A09080}); },
         {0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0}},
        {"true", [](auto b, int32_t i) { return FastBitConverter::WriteBytes(b, i, true); }, {1}},
        {"false", [](auto b, int32_t i) { return FastBitConverter::WriteBytes(b, i, false); }, {0}},
        {"byte", [](auto b, int32_t i) { return FastBitConverter::WriteBytes(b, i, uint8_t{0x9C}); }, {0x9C}},
        // Only the low 8 bits of a character are kept.
        {"char", [](auto b, int32_t i) { return FastBitConverter::WriteBytes(b, i, char16_t{0x0141}); }, {0x41}},
        {"byte list",
         [](auto b, int32_t i) { return FastBitConverter::WriteBytes(b, i, std::span<const uint8_t>(Bytes{7, 8, 9})); },
         {7, 8, 9}},
        {"empty list", [](auto b, int32_t i) { return FastBitConverter::WriteBytes(b, i, std::span<const uint8_t>()); },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // At a non-zero position, with the bytes around the value left as they were.
        Bytes buffer(12, 0xAA);
        // Position 3 is unaligned for the wider types, and the longest value ends at 3 + 8 = 11,
        // so at least one filler byte remains after it to reveal an overrun.
        EXPECT_EQ(c.write(buffer, 3), static_cast<int32_t>(c.expected.size()));
        Bytes expected(12, 0xAA);
        // Only the value's own bytes replace the filler, so comparing whole buffers checks both
        // sides of it as well.
        std::copy(c.expected.begin(), c.expected.end(), expected.begin() + 3);
        EXPECT_EQ(buffer, expected);
    }
}

TEST(FastBitConverter, WriteLittleEndianStoresEachWidth)
{
    // The widths 8 + 4 + 2 add up to 14, so the three writes fill the buffer with no gap, and any
    // byte written out of place shows up.
    Bytes buffer(14, 0);
    FastBitConverter::WriteLittleEndian(buffer, 0, uint64_t{0x1122334455667788});
    FastBitConverter::WriteLittleEndian(buffer, 8, uint32_t{0x99AABBCC});
    FastBitConverter::WriteLittleEndian(buffer, 12, uint16_t{0xDDEE});
    EXPECT_EQ(buffer, (Bytes{0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA, 0x99, 0xEE, 0xDD}));
}

TEST(FastBitConverter, AWriteThatDoesNotFitFailsAndStoresNothing)
{
    Bytes buffer(6, 0xAA);
    // Exactly fitting at the end is fine.
    EXPECT_EQ(FastBitConverter::WriteBytes(buffer, 2, uint32_t{0x01020304}), 4);

    // Taken after the successful write, so the later comparison covers only the failing ones.
    const Bytes before = buffer;
    // Position 3 plus 4 bytes needs 7 of the 6 available. The first three bytes would fit, so this
    // also catches a write that stores bytes before checking the whole range.
    EXPECT_THROW(FastBitConverter::WriteBytes(buffer, 3, uint32_t{0}), Sys::IndexOutOfRangeException);
    EXPECT_THROW(FastBitConverter::WriteBytes(buffer, -1, uint8_t{0}), Sys::IndexOutOfRangeException);
    // Position 6 is one past the end: too far for a single byte, though an empty list is accepted
    // there below.
    EXPECT_THROW(FastBitConverter::WriteBytes(buffer, 6, true), Sys::IndexOutOfRangeException);
    EXPECT_THROW(FastBitConverter::WriteBytes(buffer, 0, uint64_t{0}), Sys::IndexOutOfRangeException);
    // The temporary list lives until the whole call has finished, so the span stays valid during
    // the write.
    EXPECT_THROW(FastBitConverter::WriteBytes(buffer, 4, std::span<const uint8_t>(Bytes{1, 2, 3})),
                 Sys::IndexOutOfRangeException);
    EXPECT_THROW(FastBitConverter::WriteLittleEndian(buffer, 5, uint16_t{0}), Sys::IndexOutOfRangeException);
    EXPECT_EQ(buffer, before);

    // An empty list fits anywhere up to the end.
    EXPECT_EQ(FastBitConverter::WriteBytes(buffer, 6, std::span<const uint8_t>()), 0);
}
