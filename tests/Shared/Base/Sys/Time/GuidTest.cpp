// Expectations about the runtime's behaviour (texts, messages, rounding, binary forms) were printed
// by the reference runtime; reference/RuntimeValues.cs prints them again.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Time/Guid.h"

using Sys::Guid;

namespace {

// Checks how a 16-byte identifier moves between fields, bytes and text, and how it is ordered,
// hashed and generated. kSample is parsed once during static initialization and then only read, so
// the tests do not depend on their order; if Parse threw on it, the program would end before the
// first test. Its sixteen bytes all differ, so a swapped byte shows in any comparison.
const Guid kSample = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");

} // namespace

TEST(Guid, ByteFormIsMixedEndian)
{
    // The first three groups are integers stored low byte first, so 00112233 becomes 33 22 11 00
    // and 4455 becomes 55 44; the last eight bytes keep the order of the text.
    const std::array<std::uint8_t, 16> expected = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                                   0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    EXPECT_EQ(kSample.ToByteArray(), expected);
    EXPECT_EQ(Guid(expected), kSample);
    EXPECT_EQ(Guid(std::span<const std::uint8_t>(expected)), kSample);
    const std::uint8_t tail[8] = {0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    EXPECT_EQ(Guid(0x00112233, 0x4455, 0x6677, tail), kSample);
    // 0x80112233 and 0xC455 set the sign bit of their signed parameters, hence the casts. The text
    // must still show the plain bits, without a sign.
    EXPECT_EQ(Guid(static_cast<std::int32_t>(0x80112233), static_cast<std::int16_t>(0xC455), 0x6677, 1, 2, 3, 4, 5, 6,
                   7, 8)
                  .ToString(),
              "80112233-c455-6677-0102-030405060708");
    EXPECT_EQ(Guid::Empty.ToByteArray(), (std::array<std::uint8_t, 16>{}));

    const std::uint8_t fifteen[15] = {};
    try {
        // The span knows its length only at run time, so the constructor has to check it. FAIL
        // keeps a missing exception from counting as a pass.
        Guid{std::span<const std::uint8_t>(fifteen)};
        FAIL();
    } catch (const Sys::ArgumentException& e) {
        EXPECT_EQ(e.BareMessage(), "Byte array for GUID must be exactly 16 bytes long.");
        EXPECT_EQ(e.ParamName(), "b");
    }
    EXPECT_THROW(Guid(16, 0, 0, std::span<const std::uint8_t>(fifteen, 7)), Sys::ArgumentException);
}

TEST(Guid, TextForms)
{
    EXPECT_EQ(kSample.ToString(), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(kSample.ToString(""), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(kSample.ToString("D"), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(kSample.ToString("N"), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(kSample.ToString("n"), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(kSample.ToString("B"), "{00112233-4455-6677-8899-aabbccddeeff}");
    EXPECT_EQ(kSample.ToString("P"), "(00112233-4455-6677-8899-aabbccddeeff)");
    EXPECT_EQ(kSample.ToString("X"), "{0x00112233,0x4455,0x6677,{0x88,0x99,0xaa,0xbb,0xcc,0xdd,0xee,0xff}}");
    EXPECT_EQ(Guid::Empty.ToString("N"), "00000000000000000000000000000000");
    try {
        (void)Guid::Empty.ToString("Q");
        FAIL();
    } catch (const Sys::FormatException& e) {
        EXPECT_STREQ(e.what(), "Format String can be only 'D', 'd', 'N', 'n', 'P', 'p', 'B', 'b', 'X' or 'x'.");
    }
}

TEST(Guid, ParsesEveryFormInEitherCase)
{
    for (const char* text : {"00112233-4455-6677-8899-aabbccddeeff", "00112233-4455-6677-8899-AABBCCDDEEFF",
                             "00112233445566778899aabbccddeeff", "00112233445566778899AaBbCcDdEeFf",
                             "{00112233-4455-6677-8899-aabbccddeeff}", "(00112233-4455-6677-8899-aabbccddeeff)",
                             "  {00112233-4455-6677-8899-AABBCCDDEEFF}  ",
                             "{0x00112233,0x4455,0x6677,{0x88,0x99,0xaa,0xbb,0xcc,0xdd,0xee,0xff}}",
                             "{0x112233,0x4455,0x6677,{0x88,0x99,0xaa,0xbb,0xcc,0xdd,0xee,0xff}}",
                             " { 0x00112233 , 0x4455,0x6677,{0x88,0x99,0xaa,0xbb,0xcc,0xdd,0xee,0xff}}"}) {
        // Case, wrapping, outer blanks and, in the X form, dropped leading zeros (0x112233) may
        // vary, yet both entry points must give the same value.
        EXPECT_EQ(Guid::Parse(text), kSample) << text;
        Guid parsed;
        EXPECT_TRUE(Guid::TryParse(text, parsed)) << text;
        EXPECT_EQ(parsed, kSample) << text;
    }
    for (const char* form : {"N", "D", "B", "P", "X"})
        EXPECT_EQ(Guid::ParseExact(kSample.ToString(form), form), kSample) << form;
    // ParseExact does not fall back to other forms: the bare digits that Parse accepts are refused
    // when D is asked for.
    EXPECT_THROW(Guid::ParseExact(kSample.ToString("N"), "D"), Sys::FormatException);
    EXPECT_THROW(Guid::ParseExact(kSample.ToString("N"), "Q"), Sys::FormatException);
}

TEST(Guid, RejectsMalformedText)
{
    // The reference runtime also takes a sign in place of a leading digit ("+0112233-..."); that
    // is not a GUID digit and is refused here.
    for (const char* text : {"xyz", "", "00112233-4455-6677-8899-aabbccddeefg", "00112233445566778899aabbccddeef",
                             "00112233-4455-6677-8899-aabbccddeeff00", "{00112233445566778899aabbccddeeff}",
                             "{00112233-4455-6677-8899-aabbccddeeff)", "0x00112233-4455-6677-8899-aabbccddeeff",
                             "+0112233-4455-6677-8899-aabbccddeeff", "00112233-4455-6677-8899-aabbccddeef ",
                             "001122334-455-6677-8899-aabbccddeeff",
                             "{0x00112233,0x4455,0x6677,{0x88,0x99,0xaa,0xbb,0xcc,0xdd,0xee}}",
                             "{0x001122334,0x4455,0x6677,{0x88,0x99,0xaa,0xbb,0xcc,0xdd,0xee,0xff}}"}) {
        // The near misses include 32 digits with a dash one place late (001122334-455), mismatched
        // brackets, and nine digits in a hex field even though the extra one is a leading zero.
        EXPECT_THROW(Guid::Parse(text), Sys::FormatException) << text;
        // Starts out non-empty, so the last check proves that a failed TryParse overwrites the
        // output with Empty.
        Guid parsed = kSample;
        EXPECT_FALSE(Guid::TryParse(text, parsed)) << text;
        EXPECT_EQ(parsed, Guid::Empty) << text;
    }
    try {
        Guid::Parse("xyz");
        FAIL();
    } catch (const Sys::FormatException& e) {
        EXPECT_STREQ(e.what(), "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).");
    }
}

// 7fff before 8000 exposes a signed comparison, which would take 8000 as negative. Comparing
// stored bytes would fail too, since they are ff 7f and 00 80.
TEST(Guid, OrdersByUnsignedFieldsNotBytes)
{
    // Field order, unsigned: a, then b, then c, then the eight bytes.
    const std::vector<const char*> sorted = {
        "00000000-0000-0000-0000-000000000001", "00000000-0000-0000-0100-000000000000",
        "00000000-0000-0001-0000-000000000000", "00000000-7fff-0000-0000-000000000001",
        "00000000-8000-0000-0000-000000000000", "00000001-0000-0000-0000-000000000000",
        "80000000-0000-0000-0000-000000000000",
    };
    std::vector<Guid> guids;
    // Filled in reverse, so the sort has to move elements for the loop below to pass.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        guids.push_back(Guid::Parse(*it));
    std::sort(guids.begin(), guids.end());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(guids[i].ToString(), sorted[i]);
    EXPECT_EQ(Guid::Parse("80000000-0000-0000-0000-000000000000").CompareTo(Guid::Parse(sorted[0])), 1);
    EXPECT_EQ(kSample.CompareTo(kSample), 0);
}

TEST(Guid, HashIsTheRuntimes)
{
    // The little-endian words 00112233, 66774455, bbaa9988 and ffeeddcc xor to 22222222 in hex,
    // which is 572662306.
    EXPECT_EQ(kSample.GetHashCode(), 572662306);
    EXPECT_EQ(Guid(static_cast<std::int32_t>(0x80112233), static_cast<std::int16_t>(0xC455),
                   static_cast<std::int16_t>(0xE677), 1, 2, 3, 4, 5, 6, 7, 0xF8)
                  .GetHashCode(),
              -1704795550);
    const std::unordered_set<Guid> set = {kSample, Guid::Empty, kSample};
    EXPECT_EQ(set.size(), 2u);
}

TEST(Guid, HashIsTheXorOfTheByteFormsWords)
{
    for (const char* text : {"00000000-0000-0000-0000-000000000001", "ffffffff-ffff-ffff-ffff-ffffffffffff",
                             "80112233-c455-e677-0102-0304050607f8", "01234567-89ab-cdef-fedc-ba9876543210"}) {
        SCOPED_TRACE(text);
        const Guid guid = Guid::Parse(text);
        const auto bytes = guid.ToByteArray();
        std::uint32_t hash = 0;
        // Byte i goes into the word at bit 8 * (i % 4). In the first text only byte 15 is set,
        // giving 0x01000000; with all bytes ff the four equal words cancel to 0.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            hash ^= static_cast<std::uint32_t>(bytes[i]) << (8 * (i % 4));
        EXPECT_EQ(static_cast<std::uint32_t>(guid.GetHashCode()), hash);
    }
}

TEST(Guid, NewGuidIsRandomVersionFour)
{
    std::unordered_set<Guid> seen;
    for (int i = 0; i < 1000; ++i) {
        const Guid g = Guid::NewGuid();
        const auto bytes = g.ToByteArray();
        // The version digit is the top half of the third field, whose high byte is stored second,
        // at index 7. In the text it follows 8 + 1 + 4 + 1 characters, at index 14.
        EXPECT_EQ(bytes[7] >> 4, 4);
        EXPECT_EQ(bytes[8] >> 6, 2);
        EXPECT_EQ(g.ToString()[14], '4');
        seen.insert(g);
    }
    // With 122 random bits in each value, a repeat among a thousand is practically impossible.
    EXPECT_EQ(seen.size(), 1000u);
}
