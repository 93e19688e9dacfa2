#include <gtest/gtest.h>

#include "Shared/Fs/Runtime/BuildInfo.h"
#include "Support/DeepJson.h"
#include "TagDriverTestSupport.h"

using Core::Aux::BuildInfo;
using namespace FsTest;

namespace {

BuildInfo Info(bool ci, std::string sha, std::string branch, int id)
{
    BuildInfo info;
    info.Ci = ci;
    info.Sha = std::move(sha);
    info.Branch = std::move(branch);
    info.Id = id;
    return info;
}

template <class F>
Failure FailureOfCall(F&& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return {std::string(Sys::ExceptionTypeName(e)), e.what(), std::current_exception()};
    }
    return {};
}

const std::string kPayload = std::string(64, 'c');

} // namespace

TEST(BuildInfoTest, TextForm)
{
    EXPECT_EQ(Info(false, "0123456789abcdef", "release/2024-05", 417).ToString(), "*01234567 /2024-05 (417)");
    EXPECT_EQ(Info(true, "", "", 0).ToString(), "- - (0)");
    EXPECT_EQ(Info(true, "abc", "abc", -3).ToString(), "abc + (-3)");

    const std::vector<std::pair<std::string, std::string>> branches = {
        {"main", "main"},
        {"0123456789", "0123456789"},
        {"feature/very-long-branch-name", "/very-long.."},
        {"averyveryverylongname", "averyveryv.."},
        {"users/me/fix-12", "/fix-12"},
        {"users/me/fixes-1234", "/fixes-123.."}, // the tail with its "/" has 11 characters
        {"featurebranch/", "/"},
    };
    for (const auto& [branch, expected] : branches)
        EXPECT_EQ(Info(true, "x", branch, 0).ShortBranch(), expected) << branch;
    // Characters are counted as the runtime counts them (UTF-16 units), not as bytes.
    EXPECT_EQ(Info(true, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "", 0).ShortSha(), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(Info(true, "x", "br\xC3\xA9" "ches/ok", 0).ShortBranch(), "br\xC3\xA9" "ches/ok");
}

TEST(BuildInfoTest, SignatureValuesAreBlankedOnlyAfterTheKeyColonAndWhiteSpace)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"Signature\": \"abc123\"}", "{\"Signature\": \"\"}"},
        {"{\"Signature\":\t\r\n  \"ABCdef\"}", "{\"Signature\":\t\r\n  \"\"}"},
        {"{\"Signature\": null}", "{\"Signature\": \"\"}"},
        {"{\"Signature\":\xC2\xA0\"ab\"}", "{\"Signature\":\xC2\xA0\"\"}"},         // U+00A0
        {"{\"Signature\":\xE3\x80\x80\"ab\"}", "{\"Signature\":\xE3\x80\x80\"\"}"}, // U+3000
        // Not blanked: no white space, a zero-width space (no white space to the runtime), a value
        // that is not hex, an empty value, another key, a space before the colon.
        {"{\"Signature\":\"ab\"}", "{\"Signature\":\"ab\"}"},
        {"{\"Signature\":\xE2\x80\x8B\"ab\"}", "{\"Signature\":\xE2\x80\x8B\"ab\"}"},
        {"{\"Signature\": \"xyz\"}", "{\"Signature\": \"xyz\"}"},
        {"{\"Signature\": \"\"}", "{\"Signature\": \"\"}"},
        {"{\"signature\": \"ab\"}", "{\"signature\": \"ab\"}"},
        {"{\"Signature\" : \"ab\"}", "{\"Signature\" : \"ab\"}"},
        // Every occurrence, wherever it stands.
        {"{\"a\":\"\\\"Signature\\\": 1\",\"Signature\": \"aa\",\"b\":{\"Signature\": \"bb\"}}",
         "{\"a\":\"\\\"Signature\\\": 1\",\"Signature\": \"\",\"b\":{\"Signature\": \"\"}}"},
        {"\"Signature\": \"ab\"Signature\": null", "\"Signature\": \"\"Signature\": \"\""},
        // One pass over the text as received: a key that a blank makes is not blanked in turn.
        {"\"Signature\": nullSignature\": null", "\"Signature\": \"\"Signature\": null"},
    };
    for (const auto& [text, blanked] : cases) {
        const auto [signed_, hex] = BuildInfo::CalculateJsonSignature(text);
        EXPECT_EQ(signed_, blanked) << text;
        EXPECT_EQ(hex, Hex(Sha(blanked))) << text;
    }
}

TEST(BuildInfoTest, ReadFromTextChecksTheRawText)
{
    const std::string record = SignedRecord(kPayload, {false, "0123456789abcdef", "release/2024-05", 417});
    auto [info, valid] = BuildInfo::ReadFromText(record);
    EXPECT_TRUE(valid);
    EXPECT_FALSE(info.Ci);
    EXPECT_EQ(info.Sha, "0123456789abcdef");
    EXPECT_EQ(info.Id, 417);
    EXPECT_EQ(info.Payload, kPayload);
    EXPECT_EQ(info.Signature.size(), 64u);
    EXPECT_EQ(info.ToString(), "*01234567 /2024-05 (417)");

    auto upper = record;
    const auto at = upper.find(info.Signature);
    for (std::size_t i = at; i < at + 64; ++i)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
    const auto noSpace = [&] {
        auto text = record;
        text.replace(text.find("\"Signature\": "), 13, "\"Signature\":");
        return text;
    }();
    const auto reordered = [&] { // the same fields, another text: the signature no longer fits
        auto text = record;
        text.replace(text.find("\"Id\": 417"), 9, "\"Id\":  417");
        return text;
    }();
    const auto blank = [&] {
        auto text = record;
        text.replace(text.find(info.Signature), 64, "");
        return text;
    }();
    const std::vector<std::pair<std::string, bool>> cases = {
        {WithCrLf(record), true},
        {upper, true},
        {noSpace, false},
        {reordered, false},
        {blank, false},
        {"{\"Payload\": \"" + kPayload + "\"}", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(BuildInfo::ReadFromText(text).second, expected) << text;
    EXPECT_FALSE(BuildInfo::IsSignatureValid(nullptr, record));
}

TEST(BuildInfoTest, JsonMapping)
{
    const auto [defaults, valid] =
        BuildInfo::ReadFromText("{\"Sha\": null, \"Signature\": null, \"Extra\": [1, 2]}");
    EXPECT_FALSE(valid);
    EXPECT_FALSE(defaults.Ci);
    EXPECT_EQ(defaults.Sha, "");
    EXPECT_EQ(defaults.Id, 0);
    EXPECT_EQ(defaults.Signature, "");

    const std::vector<std::pair<std::string, std::string>> bad = {
        {"[]", "BuildInfo: the record is not a JSON object"},
        {"{\"Id\": 2147483648}", "BuildInfo: \"Id\" is not a 32-bit integer: 2147483648"},
        {"{\"Id\": -2147483649}", "BuildInfo: \"Id\" is not a 32-bit integer: -2147483649"},
        {"{\"Id\": 1.5}", "BuildInfo: \"Id\" is not a 32-bit integer: 1.5"},
        {"{\"Ci\": 1}", "BuildInfo: \"Ci\" is not a boolean: 1"},
        {"{\"Payload\": 5}", "BuildInfo: \"Payload\" is not a string: 5"},
        {"{\"Sha\": ", ""},
    };
    for (const auto& [text, message] : bad) {
        const auto failure = FailureOfCall([&] { (void)BuildInfo::ReadFromText(text); });
        EXPECT_EQ(failure.type, "System.FormatException") << text;
        if (!message.empty()) {
            EXPECT_EQ(failure.message, message);
        }
    }
    EXPECT_EQ(BuildInfo::ReadFromText("{\"Id\": -2147483648}").first.Id, INT32_MIN);

    // A record from the network nested deep enough to exhaust the stack while a message quotes it.
    for (const auto& deep : TestSupport::DeepJsonValues()) {
        for (const std::string& text : {deep.text, "{\"Sha\": " + deep.text + "}"}) {
            const auto failure = FailureOfCall([&] { (void)BuildInfo::ReadFromText(text); });
            EXPECT_EQ(failure.type, "System.FormatException") << deep.shape;
            EXPECT_NE(failure.message.find("nested deeper than"), std::string::npos) << failure.message;
        }
    }
}

TEST(BuildInfoTest, ContentValidator)
{
    auto& validator = *BuildInfo::DefaultValidator();
    const ByteVector good = Bytes(SignedRecord(kPayload));
    const std::int32_t size = static_cast<std::int32_t>(good.size());
    EXPECT_TRUE(validator.IsValidOrThrow("tag/latest", &good, nullptr, nullptr, 0, size, true));

    // The generic checks come first.
    EXPECT_FALSE(validator.IsValidOrThrow("tag/latest", &good, nullptr, nullptr, size + 1, size, false));
    EXPECT_EQ(FailureOfCall([&] { validator.IsValidOrThrow("p", &good, nullptr, nullptr, size + 1, size, true); }).type,
              "Core.Fs.InvalidContentSizeException");

    EXPECT_FALSE(validator.IsValidOrThrow("tag/latest", nullptr, nullptr, nullptr, 0, 0, false));
    const auto missing = FailureOfCall([&] { validator.IsValidOrThrow("tag/latest", nullptr, nullptr, nullptr, 0, 0, true); });
    EXPECT_EQ(missing.type, "System.ArgumentNullException");
    EXPECT_EQ(missing.message, "readResult should not be null for BuildInfo @ tag/latest");

    const std::string text = "{\"Payload\": \"x\", \"Signature\": \"00ff\"}";
    const ByteVector forged = Bytes(text);
    const auto forgedSize = static_cast<std::int32_t>(forged.size());
    EXPECT_FALSE(validator.IsValidOrThrow("tag/latest", &forged, nullptr, nullptr, 0, forgedSize, false));
    const auto invalid =
        FailureOfCall([&] { validator.IsValidOrThrow("tag/latest", &forged, nullptr, nullptr, 0, forgedSize, true); });
    EXPECT_EQ(invalid.type, "Core.Fs.InvalidSignatureException");
    EXPECT_EQ(invalid.message, "Invalid signature for data:" + text + ", signature:00ff, path: tag/latest");
    try {
        std::rethrow_exception(invalid.error);
    } catch (const Core::Fs::InvalidSignatureException& e) {
        EXPECT_EQ(e.Path(), "tag/latest");
        EXPECT_EQ(e.Signature(), "00ff");
    }
}
