/*
 * Checks that Sys::ParseJson refuses nesting beyond Sys::kMaxJsonDepth and otherwise agrees with
 * nlohmann's own parser. Generated deep texts go through ExpectDepthLimit for both document kinds,
 * and a hand-made text then checks that brackets inside strings are not counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Shared/Base/Sys/Json/JsonParse.h"
#include "Support/DeepJson.h"

using TestSupport::DeepJsonValues;

namespace {

template <class JsonT>
void ExpectDepthLimit()
{
    // Exactly the limit must still parse. Comparing dump() with the input requires the generated
    // texts to be in compact form, without blanks.
    for (const auto& value : DeepJsonValues(Sys::kMaxJsonDepth)) {
        const JsonT document = Sys::ParseJson<JsonT>(value.text);
        EXPECT_EQ(document.dump(), value.text) << value.shape;
    }
    for (const int depth : {Sys::kMaxJsonDepth + 1, TestSupport::kHostileJsonDepth}) {
        for (const auto& value : DeepJsonValues(depth)) {
            const std::string_view text = value.text;
            // This goes through the iterator overload, while the accepted texts above use the one
            // taking the whole text, so both are covered.
            try {
                (void)Sys::ParseJson<JsonT>(text.begin(), text.end());
                ADD_FAILURE() << value.shape << " nested " << depth << " deep was accepted";
            } catch (const typename JsonT::parse_error& e) {
                // The bracket one level too deep, counting bytes from 1: each level is "[" or {"a":.
                const std::size_t level = std::string_view(value.shape) == "arrays" ? 1 : 5;
                // With a limit of 3, arrays fail at byte 1 * 3 + 1 = 4 and objects at 5 * 3 + 1 =
                // 16.
                const std::size_t at = level * Sys::kMaxJsonDepth + 1;
                EXPECT_EQ(std::string(e.what()), "[json.exception.parse_error.101] parse error at byte " +
                                                     std::to_string(at) + ": the document is nested deeper than " +
                                                     std::to_string(Sys::kMaxJsonDepth) + " levels")
                    << value.shape << " " << depth;
            }
        }
    }
}

} // namespace

TEST(JsonParse, RefusesNestingBeyondTheLimitInEitherDocumentKind)
{
    ExpectDepthLimit<nlohmann::json>();
    ExpectDepthLimit<nlohmann::ordered_json>();
}

TEST(JsonParse, CountsOnlyBracketsOutsideTexts)
{
    // Escaped quotes and backslashes do not end a text; its brackets are no nesting.
    const std::string texts = R"("s": "\"\\)" + std::string(600, '[') + R"(", "t": "{\"}")";
    // One level less than the limit, because the enclosing object takes the remaining one; the
    // extra array in the throwing case below is then exactly one too many.
    const std::string deepest = DeepJsonValues(Sys::kMaxJsonDepth - 1)[0].text;
    const auto document = Sys::ParseJson<nlohmann::ordered_json>("{" + texts + ", \"a\": " + deepest + "}");
    EXPECT_EQ(document["s"], "\"\\" + std::string(600, '['));
    EXPECT_EQ(document["t"], "{\"}");
    EXPECT_THROW((void)Sys::ParseJson<nlohmann::json>("{" + texts + ", \"a\": [" + deepest + "]}"),
                 nlohmann::json::parse_error);

    // Within the limit the document and the errors are the library's own.
    const std::string text = R"({"z": 1, "a": [1, {"b": null}], "m": 2.5})";
    // The ordered kind keeps z before a, so sorted keys would fail here.
    EXPECT_EQ(Sys::ParseJson<nlohmann::ordered_json>(text).dump(), R"({"z":1,"a":[1,{"b":null}],"m":2.5})");
    EXPECT_EQ(Sys::ParseJson<nlohmann::json>(text), nlohmann::json::parse(text));
    EXPECT_THROW((void)Sys::ParseJson<nlohmann::json>(std::string("[1,")), nlohmann::json::parse_error);
}
