#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Base64.h"
#include "Platform/Utils/Storage/PlayerPrefsPersistenceUtils.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using Sys::Base64;
using Platform::Utils::Storage::EStorageType;
using Platform::Utils::Storage::PlayerPrefsPersistenceUtils;
using Platform::Utils::Storage::RevisionedText;

std::vector<std::uint8_t> B(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes;
    for (int v : values)
        bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

TEST(Base64, EncodesAndDecodesTheStandardAlphabetWithFill)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {B({'f'}), "Zg=="},
        {B({'f', 'o'}), "Zm8="},
        {B({'f', 'o', 'o'}), "Zm9v"},
        {B({'f', 'o', 'o', 'b', 'a', 'r'}), "Zm9vYmFy"},
        {B({0xFB, 0xFF, 0xBF}), "+/+/"},
        {B({1, 0, 0, 0, 2, 0, 0, 0}), "AQAAAAIAAAA="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sys::Base64::Encode(c.bytes), c.text);
        EXPECT_EQ(Sys::Base64::Decode(c.text), c.bytes) << c.text;
    }
}

TEST(Base64, SkipsWhiteSpaceAndRejectsWhatTheRuntimeRejects)
{
    EXPECT_EQ(Sys::Base64::Decode(" Zm9v\r\nYmFy\t"), B({'f', 'o', 'o', 'b', 'a', 'r'}));
    EXPECT_EQ(Sys::Base64::Decode("   "), std::vector<std::uint8_t>{});
    EXPECT_EQ(Sys::Base64::Decode("Zg= ="), B({'f'}));

    // The reference runtime's one message for every malformed input.
    const std::string message = "The input is not a valid Base-64 string as it contains a non-base 64 character, "
                                "more than two padding characters, or an illegal character among the padding "
                                "characters.";
    for (const char* bad : {"abc", "ab!d", "AA=A", "A===", "Zg==Zg==", "Zm9v-A==", "Zm9v\xC3\xA9"}) {
        try {
            Sys::Base64::Decode(bad);
            ADD_FAILURE() << bad;
        } catch (const Sys::FormatException& e) {
            EXPECT_EQ(e.Message(), message) << bad;
        }
    }
}

TEST(RevisionedText, WritesTheHeaderAsTwelveBase64CharactersBeforeTheContent)
{
    // A header of twelve characters alone would read as headerless content; an empty content is
    // written in the older form, made longer by a space, and reads back as written.
    EXPECT_EQ(PlayerPrefsPersistenceUtils::GetRevisionedData("k", 1, 2, "").second, " AQAAAAIAAAA=");
    EXPECT_EQ(PlayerPrefsPersistenceUtils::GetRevisionedContent(" AQAAAAIAAAA="),
              (RevisionedText{1, 2, "", std::nullopt, EStorageType::Local}));
    const auto [key, text] = PlayerPrefsPersistenceUtils::GetRevisionedData("Progress", 5, 7, "abc");
    EXPECT_EQ(key, "Progress");
    EXPECT_EQ(text, "BQAAAAcAAAA=abc");

    // The extremes of both numbers survive the round trip, and the content is appended unchanged.
    const auto extreme = PlayerPrefsPersistenceUtils::GetRevisionedData(
        "k", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::uint32_t>::max(), "é=\n");
    EXPECT_EQ(extreme.second, "AAAAgP////8=é=\n");
    const RevisionedText read = PlayerPrefsPersistenceUtils::GetRevisionedContent(extreme.second);
    EXPECT_EQ(read.Version, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(read.Revision, std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(read.Content, "é=\n");
}

TEST(RevisionedText, ReadsEachStoredFormByItsRule)
{
    struct Case {
        std::optional<std::string> stored;
        RevisionedText expected;
    };
    const std::vector<Case> cases = {
        // Nothing stored.
        {std::nullopt, {}},
        {"", {}},
        // Twelve characters or fewer: content without a header. Characters are counted as the
        // runtime counts them, so twelve two-byte characters are still headerless.
        {"AQAAAAIAAAA=", {0, 0, "AQAAAAIAAAA=", std::nullopt, EStorageType::Local}},
        {"short", {0, 0, "short", std::nullopt, EStorageType::Local}},
        {"éééééééééééé", {0, 0, "éééééééééééé", std::nullopt, EStorageType::Local}},
        // The current form: header, then the content.
        {"BQAAAAcAAAA=abc", {5, 7, "abc", std::nullopt, EStorageType::Local}},
        {"BQAAAAcAAAA=not base64 at all!", {5, 7, "not base64 at all!", std::nullopt, EStorageType::Local}},
        // The older form: one Base64 text; the content is the Base64 of the bytes after the header.
        {"BQAAAAcAAABhYmM=", {5, 7, "YWJj", std::nullopt, EStorageType::Local}},
        {"BQAAAAcAAAA=", {0, 0, "BQAAAAcAAAA=", std::nullopt, EStorageType::Local}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerPrefsPersistenceUtils::GetRevisionedContent(c.stored), c.expected)
            << c.stored.value_or("<none>");
}

TEST(RevisionedText, TextThatIsNotItsBase64FormIsAFormatError)
{
    for (const char* bad : {
             "plain text that is long", // 13+ characters, no "=" at index 11, not Base64
             "BQAAAAc!AAA=abc",         // a damaged header
             "AAAAAAAAAA==abc",         // a valid header text of only seven bytes
             "AAAA         ",           // Base64 of three bytes: no room for the header
         })
        EXPECT_THROW(PlayerPrefsPersistenceUtils::GetRevisionedContent(std::string(bad)), Sys::FormatException) << bad;
}

} // namespace
