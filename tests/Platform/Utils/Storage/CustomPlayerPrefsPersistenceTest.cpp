/*
 * Checks a key-value store that keeps all its values as text in one JSON file. The constructor
 * reads customPlayerPrefs.json from the given folder, setters and deletions change only the table
 * in memory and mark it dirty, and Flush, Save, loss of focus or quitting write it back. The tests
 * go through real files in a temporary folder, so they see the exact bytes on disk and any stray
 * file. The captured log is shared by the whole process, so tests that count its lines clear it
 * first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Utils/Storage/CustomPlayerPrefsPersistence.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "StorageTestSupport.h"
#include "Support/DeepJson.h"
#include "Support/LogCapture.h"

namespace {

using Platform::Utils::Storage::CustomPlayerPrefsPersistence;
using StorageTest::ReadFile;
using StorageTest::TempFolder;
using StorageTest::WriteFile;
using TestSupport::LogCapture;

TEST(CustomPlayerPrefsPersistence, WritesOneCompactObjectInTheTablesOrder)
{
    TempFolder folder;
    const std::string path = folder / "customPlayerPrefs.json";
    WriteFile(path, R"({"a":"1","gone":"x","n":null})");
    CustomPlayerPrefsPersistence prefs(folder.Path());

    // An entry without a value is present, and reads as no value rather than the default.
    EXPECT_TRUE(prefs.HasKey("n"));
    // The default is for missing keys only. The key exists with a null value, so the result is
    // empty.
    EXPECT_EQ(prefs.GetString("n", "default"), std::nullopt);

    // A new entry takes the slot the last removal freed, as the table enumerates.
    prefs.Delete("gone");
    prefs.SetString("new", "line\nquote\"");
    // Overwriting a key keeps its place. The slots were a, gone, n, so the file ends up in the
    // order a, new, n, and the null entry is written back as null.
    prefs.SetString("a", "2");
    prefs.Flush();
    EXPECT_EQ(ReadFile(path), R"({"a":"2","new":"line\nquote\"","n":null})");
}

TEST(CustomPlayerPrefsPersistence, SavesOnFocusLossAndQuitOnlyWhenChanged)
{
    TempFolder folder;
    const std::string path = folder / "customPlayerPrefs.json";
    CustomPlayerPrefsPersistence prefs(folder.Path());

    // Deleting a key that is not there changes nothing, so the table stays clean and losing focus
    // creates no file.
    prefs.Delete("absent");
    prefs.DeleteKey("absent");
    EXPECT_FALSE(prefs.IsDirty());
    prefs.FocusHandler(false);
    EXPECT_TRUE(folder.Entries().empty());

    prefs.DeleteAll(); // an empty table still counts as changed
    prefs.FocusHandler(true);
    EXPECT_TRUE(folder.Entries().empty()) << "regaining focus saves nothing";
    prefs.FocusHandler(false);
    EXPECT_EQ(ReadFile(path), "{}");
    EXPECT_FALSE(prefs.IsDirty());

    // Numbers are stored as text, so the file holds "1" in quotes and not a bare 1.
    prefs.SetRawInt("n", 1);
    prefs.QuitHandler();
    EXPECT_EQ(ReadFile(path), R"({"n":"1"})");
}

TEST(CustomPlayerPrefsPersistence, ReadsNumbersFromTheirInvariantText)
{
    TempFolder folder;
    CustomPlayerPrefsPersistence prefs(folder.Path());
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    // 99 is the default and marks a refused text. Surrounding spaces and a sign are accepted, but
    // trailing letters, a decimal point and 2147483648, one above the 32-bit maximum, are not.
    for (const Case& c : std::vector<Case>{{"12", 12},
                                           {" -5 ", -5},
                                           {"+7", 7},
                                           {"12x", 99},
                                           {"1.0", 99},
                                           {"2147483648", 99},
                                           {"", 99}}) {
        prefs.SetString("n", c.text);
        EXPECT_EQ(prefs.GetRawInt("n", 99), c.expected) << c.text;
    }
    prefs.SetRawInt("n", -42);
    EXPECT_EQ(prefs.GetString("n", std::nullopt), "-42");

    prefs.SetFloat("f", 0.1f);
    EXPECT_EQ(prefs.GetString("f", std::nullopt), "0.1");
    EXPECT_EQ(prefs.GetFloat("f", 0), 0.1f);
    // A float can't hold 16777217, so the literal is rounded to 16777216 here and in the
    // comparison alike. What counts is that the stored text has enough digits to give back the
    // same float.
    prefs.SetFloat("f", 16777217.0f);
    EXPECT_EQ(prefs.GetFloat("f", 0), 16777217.0f);
    // The comma is no decimal separator here, whatever the machine's locale. "1,5" is refused
    // rather than read as 1.5 or 15.
    for (const char* bad : {"abc", "1,5", ""}) {
        prefs.SetString("f", bad);
        EXPECT_EQ(prefs.GetFloat("f", 2.5f), 2.5f) << bad;
    }
    EXPECT_EQ(prefs.GetFloat("missing", 2.5f), 2.5f);
}

TEST(CustomPlayerPrefsPersistence, AFailedSaveKeepsThePreviousFileAndTheUnsavedChanges)
{
    TempFolder folder;
    const std::string path = folder / "customPlayerPrefs.json";
    CustomPlayerPrefsPersistence prefs(folder.Path());
    prefs.SetString("kept", "1");
    // Puts a small valid file in place, which the failed saves below must leave untouched.
    prefs.Save();

    prefs.SetString("big", std::string(4096, 'x'));
    LogCapture::Instance().Clear();
    {
        // The big value alone exceeds the limit of 1024 bytes, so every write in this block fails.
        // The limit ends with the block, which lets the last Save succeed.
        StorageTest::FileSizeLimit limit(1024);
        EXPECT_THROW(prefs.Flush(), Sys::IOException);
        // From the focus event the failure can only be logged.
        prefs.FocusHandler(false);
    }
    // Flush reports by throwing and logs nothing, so the single line comes from the focus handler.
    EXPECT_EQ(LogCapture::Instance().Lines().size(), 1u);
    EXPECT_EQ(ReadFile(path), R"({"kept":"1"})");
    // The failed attempts must not leave a partly written file beside the good one.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"customPlayerPrefs.json"});
    // Were the table marked clean after a failure, the next save would be skipped and the big
    // value lost.
    EXPECT_TRUE(prefs.IsDirty());

    prefs.Save();
    // A second store on the same folder proves that the value comes from the file and not from the
    // first one's memory.
    EXPECT_EQ(CustomPlayerPrefsPersistence(folder.Path()).GetString("big", std::nullopt), std::string(4096, 'x'));
}

TEST(CustomPlayerPrefsPersistence, MovesAnUnreadableFileAsideAndStartsEmpty)
{
    // The four are a truncated object, a number where a text is required, an array, and a bare
    // string. The middle two and the last are valid JSON but not a table of texts.
    std::vector<std::string> unreadable = {"{\"a\":\"1\"", R"({"a":1})", R"(["a"])", "\"a\""};
    for (const auto& deep : TestSupport::DeepJsonValues())
        unreadable.push_back("{\"a\":" + deep.text + "}");
    for (const std::string& content : unreadable) {
        TempFolder folder;
        const std::string path = folder / "customPlayerPrefs.json";
        WriteFile(path, content);
        LogCapture::Instance().Clear();

        CustomPlayerPrefsPersistence prefs(folder.Path());
        EXPECT_FALSE(prefs.HasKey("a")) << content.substr(0, 80);
        // The empty table counts as unchanged, so merely opening the store gives it nothing to
        // save.
        EXPECT_FALSE(prefs.IsDirty());
        // The backup must hold the same bytes as the original, so the contents can still be
        // recovered by hand.
        EXPECT_EQ(ReadFile(path + ".unreadable"), content);
        const auto lines = LogCapture::Instance().Lines();
        // This has to be an assertion that stops the test, since the next lines read the first
        // entry.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, Core::ELogLevel::Error);
        EXPECT_NE(lines[0].content.find("backup='" + path + ".unreadable'"), std::string::npos);
        // Deep nesting is refused by the parse itself, before anything walks the document.
        if (content.size() > TestSupport::kHostileJsonDepth) {
            EXPECT_NE(lines[0].content.find("nested deeper than"), std::string::npos) << lines[0].content;
        }
    }
    for (const std::string content : {"", "null"}) {
        TempFolder folder;
        WriteFile(folder / "customPlayerPrefs.json", content);
        CustomPlayerPrefsPersistence prefs(folder.Path());
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"customPlayerPrefs.json"}) << "nothing to keep aside";
    }
}

} // namespace
