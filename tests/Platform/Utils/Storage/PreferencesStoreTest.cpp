/*
 * Checks PreferencesStore, a typed key-value store kept in one JSON file, by saving, reloading
 * through a second instance and comparing the file text itself. Changes stay in memory and mark
 * the store dirty until Save writes them; the constructor does the loading. Much of the attention
 * goes to damaged files and failed writes, where neither the old file nor the unsaved changes may
 * be lost.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "Platform/Utils/Storage/PreferencesStore.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "StorageTestSupport.h"
#include "Support/DeepJson.h"
#include "Support/LogCapture.h"

namespace {

using Platform::Utils::Storage::PreferencesStore;
using StorageTest::ReadFile;
using StorageTest::TempFolder;
using StorageTest::WriteFile;
using TestSupport::LogCapture;

TEST(PreferencesStore, KeepsTypedValuesAcrossASaveAndReload)
{
    TempFolder folder;
    {
        PreferencesStore store(folder.Path());
        store.SetInt("FrameRate", 60);
        store.SetFloat("MusicVolume", 0.75f);
        store.SetString("Nickname", "Ann \"the\" \xC3\xA9");
        store.SetString("Replaced", "text");
        store.SetInt("Replaced", -7); // a key holds one value, whatever its type
        store.Save();
    }
    // Each entry names its type, which is how a reload tells 60 from "60"; floats are written as
    // strings. The expected text is in two literals because a raw string would not process the \x
    // escapes.
    EXPECT_EQ(ReadFile(folder / "preferences.json"),
              R"({"FrameRate":{"int":60},"MusicVolume":{"float":"0.75"},"Nickname":{"string":"Ann \"the\" )"
              "\xC3\xA9\"},\"Replaced\":{\"int\":-7}}");

    PreferencesStore reloaded(folder.Path());
    // Loading fills the store without marking it changed, so a later Save has nothing to write.
    EXPECT_FALSE(reloaded.IsDirty());
    EXPECT_EQ(reloaded.GetInt("FrameRate"), 60);
    EXPECT_EQ(reloaded.GetFloat("MusicVolume"), 0.75f);
    EXPECT_EQ(reloaded.GetString("Nickname"), "Ann \"the\" \xC3\xA9");
    EXPECT_EQ(reloaded.GetInt("Replaced"), -7);

    // Reading a key as another type, or a missing key, gives the default.
    EXPECT_EQ(reloaded.GetInt("Nickname", 5), 5);
    // An int is not converted to float on reading: 60 is present, but the default 1.5 comes back.
    EXPECT_EQ(reloaded.GetFloat("FrameRate", 1.5f), 1.5f);
    EXPECT_EQ(reloaded.GetString("Replaced", "none"), "none");
    EXPECT_EQ(reloaded.GetString("Missing", std::nullopt), std::nullopt);
    EXPECT_TRUE(reloaded.HasKey("Replaced"));
    EXPECT_FALSE(reloaded.HasKey("replaced"));
}

// A facet that prints numbers the way many devices' locales do, to show the file does not follow it.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(PreferencesStore, WritesFloatsInTheInvariantFormatAndReadsThemBackExactly)
{
    // The locale object takes ownership of the facet, so there is no delete here. The setting is
    // global to the process and is put back at the end for the tests that follow.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    TempFolder folder;
    // Values at the edges of the format: the largest and the smallest positive float, infinity,
    // and 16777217, which a float cannot hold and which is already rounded to 16777216 here.
    const std::vector<float> values = {0.1f,
                                       -2.5f,
                                       1e-10f,
                                       3.4028235e38f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::infinity(),
                                       16777217.0f};
    {
        PreferencesStore store(folder.Path());
        for (std::size_t i = 0; i < values.size(); ++i)
            store.SetFloat("f" + std::to_string(i), values[i]);
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("negativeZero", -0.0f);
        store.Save();
    }
    const std::string text = ReadFile(folder / "preferences.json");
    EXPECT_NE(text.find(R"("f0":{"float":"0.1"})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("f1":{"float":"-2.5"})"), std::string::npos) << text;
    // Looks at the character before each comma. A number written as 0,1 would have a digit there
    // instead of the brace that closes an entry.
    for (std::size_t i = text.find(','); i != std::string::npos; i = text.find(',', i + 1))
        EXPECT_EQ(text[i - 1], '}') << "a comma only between entries: " << text;

    PreferencesStore reloaded(folder.Path());
    // Compares bit patterns, so even a difference in the last digit fails.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(reloaded.GetFloat("f" + std::to_string(i))),
                  std::bit_cast<std::uint32_t>(values[i]))
            << i;
    // Kept out of the list above because a reload only has to give some NaN, not the same bits.
    EXPECT_TRUE(std::isnan(reloaded.GetFloat("nan")));
    // The invariant reader, like the runtime's, reads every zero as +0.
    EXPECT_EQ(reloaded.GetFloat("negativeZero", 1.0f), 0.0f);
    std::locale::global(previous);
}

TEST(PreferencesStore, SavesOnlyWhenSomethingChanged)
{
    TempFolder folder;
    PreferencesStore store(folder.Path());
    EXPECT_FALSE(store.IsDirty());
    store.DeleteKey("absent"); // changes nothing
    EXPECT_FALSE(store.IsDirty());
    // With nothing changed, Save does not even create the file, as the empty folder shows.
    store.Save();
    EXPECT_TRUE(folder.Entries().empty());

    store.DeleteAll(); // marks the store changed even when it was empty
    EXPECT_TRUE(store.IsDirty());
    store.Save();
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(ReadFile(store.FilePath()), "{}");

    store.SetInt("a", 1);
    store.Save();
    store.DeleteKey("a");
    // Unlike the delete of an absent key above, this one removed an entry and so counts as a
    // change.
    EXPECT_TRUE(store.IsDirty());
    store.Save();
    EXPECT_EQ(ReadFile(store.FilePath()), "{}");
}

TEST(PreferencesStore, AFailedSaveKeepsThePreviousFileAndTheUnsavedChanges)
{
    TempFolder folder;
    PreferencesStore store(folder.Path());
    store.SetInt("kept", 1);
    store.Save();
    const std::string before = ReadFile(store.FilePath());

    // Far larger than the limit set below, so the write fails part way through.
    store.SetString("big", std::string(4096, 'x'));
    {
        // The limit ends with the block, which lets the later Save succeed.
        StorageTest::FileSizeLimit limit(1024);
        EXPECT_THROW(store.Save(), Sys::IOException);
    }
    EXPECT_EQ(ReadFile(store.FilePath()), before);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"preferences.json"}) << "no temporary file is left";
    // The dirty mark may be cleared only after a successful write; otherwise the next Save would
    // skip the value.
    EXPECT_TRUE(store.IsDirty());

    // Nothing else changed, yet the next save writes what the failed one could not.
    store.Save();
    EXPECT_FALSE(store.IsDirty());
    // Read by a new instance, so the value comes from the file and not from memory.
    EXPECT_EQ(PreferencesStore(folder.Path()).GetString("big"), std::string(4096, 'x'));
}

TEST(PreferencesStore, MovesAnUnreadableFileAsideAndStartsEmpty)
{
    // Besides broken syntax, the list holds valid JSON that breaks the entry format: a bare
    // number, an int given as a string or above 2147483647, a float with a decimal comma, two
    // types in one entry, and an unknown type.
    std::vector<std::string> unreadable = {
        "{\"a\":{\"int\":1}", // cut short
        "[1,2]",
        R"({"a":5})",
        R"({"a":{"int":"1"}})",
        R"({"a":{"int":3000000000}})",
        R"({"a":{"float":"1,5"}})",
        R"({"a":{"int":1,"float":"1"}})",
        R"({"a":{"double":"1"}})",
        "{\"a\":{\"string\":\"\xFF\"}}", // not UTF-8
    };
    for (const auto& deep : TestSupport::DeepJsonValues()) {
        unreadable.push_back(deep.text);
        // Nested inside an entry too, so the depth limit is tested below the top level as well.
        unreadable.push_back("{\"a\":" + deep.text + "}");
    }
    for (const auto& content : unreadable) {
        TempFolder folder;
        const std::string path = folder / "preferences.json";
        WriteFile(path, content);
        LogCapture::Instance().Clear();

        // The constructor alone does the work: it reads the file, moves it aside and logs, before
        // any Save.
        PreferencesStore store(folder.Path());
        EXPECT_FALSE(store.HasKey("a")) << content.substr(0, 80);
        EXPECT_EQ(ReadFile(path + ".unreadable"), content) << "the file is kept byte for byte";
        const auto lines = LogCapture::Instance().Lines();
        ASSERT_EQ(lines.size(), 1u) << content.substr(0, 80);
        EXPECT_EQ(lines[0].level, Core::ELogLevel::Error);
        // Searching backwards from position 0 can match only at the start, so this checks a prefix
        // and leaves the parser's own message open.
        EXPECT_EQ(lines[0].content.rfind("Unreadable file moved aside (path='" + path + "' backup='" + path +
                                             ".unreadable' message='",
                                         0),
                  0u)
            << lines[0].content.substr(0, 200);
        // Deep nesting is refused by the parse itself, before anything walks the document.
        if (content.size() > TestSupport::kHostileJsonDepth) {
            EXPECT_NE(lines[0].content.find("nested deeper than"), std::string::npos) << lines[0].content;
        }
    }
}

TEST(PreferencesStore, KeepsEveryEarlierBackupAndWritesAFreshFile)
{
    TempFolder folder;
    const std::string path = folder / "preferences.json";
    WriteFile(path, "first damage");
    // Loading in the constructor is what moves the first damaged file to its backup name.
    PreferencesStore(folder.Path()).Save();
    WriteFile(path, "second damage");
    // The plain backup name is taken by now, so this file gets a numbered one and the first backup
    // is not overwritten.
    PreferencesStore store(folder.Path());
    store.SetInt("a", 1);
    store.Save();

    EXPECT_EQ(ReadFile(path + ".unreadable"), "first damage");
    EXPECT_EQ(ReadFile(path + ".unreadable.1"), "second damage");
    EXPECT_EQ(ReadFile(path), R"({"a":{"int":1}})");
}

TEST(PreferencesStore, AnEmptyOrNullFileIsAnEmptyStore)
{
    // The last case begins with the UTF-8 byte order mark, which must be skipped before parsing.
    for (const std::string content : {"", "null", "\xEF\xBB\xBFnull"}) {
        TempFolder folder;
        WriteFile(folder / "preferences.json", content);
        LogCapture::Instance().Clear();
        PreferencesStore store(folder.Path());
        EXPECT_FALSE(store.IsDirty());
        EXPECT_TRUE(LogCapture::Instance().Lines().empty());
        // No backup appears: these files count as empty, not as damaged.
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"preferences.json"});
    }
}

TEST(PreferencesStore, CreatesAMissingFolderWhenItSaves)
{
    TempFolder folder;
    // Neither folder level exists yet, so loading must accept that and Save must create both.
    PreferencesStore store(folder / "sub/dir");
    store.SetInt("a", 2);
    store.Save();
    EXPECT_EQ(PreferencesStore(folder / "sub/dir").GetInt("a"), 2);
}

} // namespace
