/*
 * Tests how TagList::Deserialize turns a raw DEFLATE stream of JSON into items, and which lists it
 * refuses. The helpers assemble the JSON as text, so that malformed values can be put in, then
 * Packed compresses it and ParseFailure turns a thrown exception into a Failure to compare.
 * Further tests cover the limit on decompressed size and the text decoding of
 * CompressionHelper::UnGZipString.
 */
#include <gtest/gtest.h>

#include "Shared/Base/Sys/IO/DeflateStream.h"
#include "Shared/Fs/Runtime/TagList.h"
#include "Support/DeepJson.h"
#include "TagDriverTestSupport.h"

using namespace Core::Fs;
using namespace FsTest;

namespace {

// Has the 64 hex digits a SHA-256 digest needs, so it parses as a hash without belonging to any
// content.
const std::string kHash = std::string(64, 'a');

ByteVector Packed(std::string_view json) { return Sys::Deflate::Compress(Bytes(json)); }

std::string ListOf(const std::string& items) { return "{\"Items\":[" + items + "]}"; }
// size is a string so that a case can pass something other than a valid number; "\"1\"" produces a
// JSON string. Nothing is escaped here, so callers write JSON escapes themselves.
std::string ItemJson(const std::string& name, const std::string& size = "1", const std::string& hash = kHash)
{
    return "{\"Name\":\"" + name + "\",\"Size\":" + size + ",\"Hash\":\"" + hash + "\"}";
}

// Returns an empty Failure, which tests as false, when the list parses. The exception is captured
// inside the handler, because std::current_exception yields null once no exception is being
// handled.
Failure ParseFailure(const ByteVector& bytes, std::int64_t cap = TagList::kMaxDecompressedSize)
{
    try {
        (void)TagList::Deserialize(bytes, cap);
    } catch (const std::exception& e) {
        return {std::string(Sys::ExceptionTypeName(e)), e.what(), std::current_exception()};
    }
    return {};
}

} // namespace

TEST(TagListTest, ParsesItemsWithTheirDigests)
{
    TagStore store;
    store.Add("config.json", "{}").Add("bundles/ui.bundle", "bundle bytes");
    const TagList list = TagList::Deserialize(store.ListBytes());
    ASSERT_EQ(list.Items.size(), 2u);
    EXPECT_EQ(list.Items[1].Name, "bundles/ui.bundle");
    // 12 is the number of bytes in "bundle bytes", the item's content as stored.
    EXPECT_EQ(list.Items[1].Size, 12);
    EXPECT_EQ(list.Items[1].HashBytes, Sha("bundle bytes"));
    EXPECT_EQ(list.Items[1].HashHex(), Hex(Sha("bundle bytes")));
    // GetItem returns a pointer into Items, not a copy, so it is valid only as long as the list
    // and its vector are left alone.
    EXPECT_EQ(list.GetItem("config.json"), &list.Items[0]);
    EXPECT_EQ(list.GetItem("Config.json"), nullptr); // names are compared ordinally
    EXPECT_EQ(list.GetItem("missing"), nullptr);

    // Unknown keys are ignored; a list without items is an empty build.
    const TagList empty = TagList::Deserialize(Packed("{\"Version\":3}"));
    EXPECT_TRUE(empty.Items.empty());
}

TEST(TagListTest, RejectsUnsafeOrMalformedLists)
{
    struct Case {
        const char* what;
        std::string json;
        const char* type;
        const char* messageStart;
    };
    std::vector<Case> cases = {
        {"empty name", ListOf(ItemJson("")), "System.IO.InvalidDataException",
         "TagList: item name '' is not a safe relative path: it is empty."},
        {"missing name", ListOf("{\"Size\":1,\"Hash\":\"" + kHash + "\"}"), "System.IO.InvalidDataException",
         "TagList: item name ''"},
        {"absolute", ListOf(ItemJson("/etc/passwd")), "System.IO.InvalidDataException",
         "TagList: item name '/etc/passwd' is not a safe relative path: it is rooted."},
        {"parent", ListOf(ItemJson("a/../../b")), "System.IO.InvalidDataException",
         "TagList: item name 'a/../../b' is not a safe relative path: it has a '..' segment."},
        {"backslash", ListOf(ItemJson("a\\\\b")), "System.IO.InvalidDataException",
         "TagList: item name 'a\\b' is not a safe relative path: it contains a backslash."},
        {"NUL", ListOf(ItemJson("a\\u0000b")), "System.IO.InvalidDataException",
         "TagList: item name 'a\\x00b' is not a safe relative path: it contains a NUL character."},
        {"drive", ListOf(ItemJson("C:x")), "System.IO.InvalidDataException",
         "TagList: item name 'C:x' is not a safe relative path: it starts with a drive prefix."},
        {"negative size", ListOf(ItemJson("a", "-1")), "System.IO.InvalidDataException",
         "TagList: item 'a' has a negative size -1."},
        {"size beyond 32 bits", ListOf(ItemJson("a", "2147483648")), "System.FormatException",
         "TagList: \"Size\" is not a 32-bit integer: 2147483648"},
        {"size as text", ListOf(ItemJson("a", "\"1\"")), "System.FormatException", "TagList: \"Size\""},
        {"short hash", ListOf(ItemJson("a", "1", std::string(63, 'a'))), "System.ArgumentException",
         "hex string is null or invalid length"},
        {"hash not hex", ListOf(ItemJson("a", "1", std::string(63, 'a') + "g")), "System.ArgumentException",
         "hex string has an invalid character at 63"},
        {"duplicate", ListOf(ItemJson("a") + "," + ItemJson("b") + "," + ItemJson("a")), "System.ArgumentException",
         "An item with the same key has already been added. Key: a"},
        {"items not an array", "{\"Items\":{}}", "System.FormatException", "TagList: \"Items\" is not an array"},
        {"not JSON", "Items: none", "System.FormatException", ""},
        {"not an object", "[1,2]", "System.FormatException", "TagList: the list is not a JSON object"},
    };
    // Deeply nested values take the place of an item and must end in an ordinary parse error, like
    // any other malformed JSON.
    for (const auto& deep : TestSupport::DeepJsonValues())
        cases.push_back({deep.shape, ListOf(deep.text), "System.FormatException",
                         "[json.exception.parse_error.101] parse error at byte "});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto failure = ParseFailure(Packed(c.json));
        // Stops here if the list was accepted, as an empty Failure has no type or message worth
        // comparing.
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure.type, c.type);
        EXPECT_EQ(failure.message.rfind(c.messageStart, 0), 0u) << failure.message;
    }
}

TEST(TagListTest, TheCompressedFormIsCheckedAndCapped)
{
    // A gzip stream is not raw DEFLATE.
    EXPECT_EQ(ParseFailure(ByteVector{0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0}).type, "System.IO.InvalidDataException");
    // A list that inflates beyond the cap fails instead of filling memory.
    const std::string big = ListOf(ItemJson(std::string(4000, 'n')));
    // The cap is inclusive and counts decompressed bytes: a list of exactly size bytes passes, and
    // a cap one lower rejects it. The 4000 equal letters pack into far fewer bytes, so a limit on
    // the compressed length would not notice them.
    const auto size = static_cast<std::int64_t>(big.size());
    EXPECT_FALSE(ParseFailure(Packed(big), size));
    EXPECT_EQ(ParseFailure(Packed(big), size - 1).type, "System.IO.InvalidDataException");
}

TEST(TagListTest, UnGZipStringDecodesUtf8LikeTheRuntime)
{
    // The two bytes C3 A9 are one valid UTF-8 character and come back unchanged. In the literals
    // below, the string is split after \xFF because b is a hex digit and would otherwise be read
    // as part of the escape.
    EXPECT_EQ(CompressionHelper::UnGZipString(Packed("caf\xC3\xA9")), "caf\xC3\xA9");
    // A malformed sequence becomes U+FFFD; a literal U+FFFD stays as it is.
    EXPECT_EQ(CompressionHelper::UnGZipString(Packed("a\xFF" "b\xEF\xBF\xBD")), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    // Empty input gives empty text and no error, although it contains no DEFLATE block at all.
    EXPECT_EQ(CompressionHelper::UnGZipString({}), "");
}
