/*
 * Checks the small value types around the manifest: how versions are parsed, printed and compared,
 * how script entries are ordered, and how the manifest and the bundle settings turn into text. The
 * tests work in memory and share no state, so they can run in any order. Manifest data goes out
 * through Serialize and back through Deserialize, and malformed input has to surface as a
 * FormatException.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Configs/BundlesData.h"
#include "Platform/Configs/Manifest.h"

namespace {

using namespace Platform::Configs;
using ScriptInfo = Manifest::ScriptInfo;

TEST(Manifest, VersionsParseAndPrintInDottedForm)
{
    struct Case {
        const char* text;
        bool valid;
        const char* printed;
    };
    // A version has two to four numeric parts, and zero is allowed. Empty parts, signs, trailing
    // letters and numbers beyond the 32-bit range, such as 99999999999, are refused.
    for (const auto& c : std::vector<Case>{{"1.2", true, "1.2"},
                                           {"1.2.3", true, "1.2.3"},
                                           {"1.2.3.4", true, "1.2.3.4"},
                                           {"0.0", true, "0.0"},
                                           {"1", false, ""},
                                           {"1.2.3.4.5", false, ""},
                                           {"1..2", false, ""},
                                           {"1.-2", false, ""},
                                           {"1.2a", false, ""},
                                           {"99999999999.1", false, ""},
                                           {"", false, ""}}) {
        DataVersion version;
        EXPECT_EQ(DataVersion::TryParse(c.text, version), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(version.ToString(), c.printed);
        }
    }
    // Parse throws for the kind of text that TryParse answers with false.
    EXPECT_THROW(DataVersion::Parse("one.two"), Sys::FormatException);
}

TEST(Manifest, IncompatibleVersionExceptionNamesBothVersions)
{
    // The constructor takes the configuration's version first, while the message prints the
    // runtime's version first; swapping the arguments would still compile.
    const IncompatibleVersionException error(DataVersion::Parse("2.0.1"), DataVersion::Parse("1.3"));
    EXPECT_STREQ(error.what(),
                 "IncompatibleVersionException Incompatible versions: runtimeVersion: 1.3, configVersion: 2.0.1");
    EXPECT_EQ(error.ConfigVersion(), DataVersion::Parse("2.0.1"));
    // Compatibility rests on the first number: 1.9 and 1.0.7 agree on 1, while 2.0 and 1.0 do not
    // agree.
    EXPECT_TRUE(IncompatibleVersionException::AreCompatible(DataVersion::Parse("1.9"), DataVersion::Parse("1.0.7")));
    EXPECT_FALSE(IncompatibleVersionException::AreCompatible(DataVersion::Parse("2.0"), DataVersion::Parse("1.0")));
}

TEST(Manifest, ScriptInfoOrdersByTypenameThenGuid)
{
    std::vector<ScriptInfo> scripts{{"b", "1"}, {"a", "2"}, {"a", "1"}, {"B", "9"}};
    std::sort(scripts.begin(), scripts.end());
    // Names compare by character code, so "B" (66) comes before "a" (97). The guid decides only
    // between equal names, as with the two "a" entries.
    EXPECT_EQ(scripts, (std::vector<ScriptInfo>{{"B", "9"}, {"a", "1"}, {"a", "2"}, {"b", "1"}}));
    // Equal entries must hash alike. Nothing is asked of the hashes of unequal entries, since
    // those may collide.
    EXPECT_EQ((ScriptInfo{"a", "1"}).GetHashCode(), (ScriptInfo{"a", "1"}).GetHashCode());
    EXPECT_NE((ScriptInfo{"a", "1"}), (ScriptInfo{"a", "2"}));
}

TEST(Manifest, ManifestDataRoundTripsThroughItsFile)
{
    Manifest::ManifestData data;
    data.Scripts = Sys::Array<ScriptInfo>{{"Raid.Cards.Strike", "0f8f"}};
    data.ReferencedTypes = Sys::Array<std::string>{"Ns.A", "Ns.B"};
    data.TypeTreeHash = std::string(64, 'a');
    data.Version = "1.4";

    const auto text = Manifest::ManifestData::Serialize(data);
    // Pins the key as it is spelled in the file. The round trip below would still pass if writer
    // and reader both changed it.
    EXPECT_NE(text.find("\"typename\": \"Raid.Cards.Strike\""), std::string::npos) << text;
    const auto back = Manifest::ManifestData::Deserialize(text);
    EXPECT_EQ(back.Scripts, data.Scripts);
    EXPECT_EQ(back.ReferencedTypes, data.ReferencedTypes);
    EXPECT_EQ(back.TypeTreeHash, data.TypeTreeHash);
    EXPECT_EQ(back.Version, "1.4");

    // A missing key leaves its member at the default, but a key with the wrong kind of value is an
    // error: an object for the list, a number for the text, or an array as the whole document.
    EXPECT_EQ(Manifest::ManifestData::Deserialize("{}").Version, "");
    EXPECT_THROW(Manifest::ManifestData::Deserialize("{\"Scripts\": {}}"), Sys::FormatException);
    EXPECT_THROW(Manifest::ManifestData::Deserialize("{\"Version\": 3}"), Sys::FormatException);
    EXPECT_THROW(Manifest::ManifestData::Deserialize("[1]"), Sys::FormatException);
}

TEST(Manifest, BundlesSettingsText)
{
    BundlesSettings settings;
    settings.ShaMode = BundlesShaMode::Auto;
    EXPECT_EQ(settings.ToString(), "Auto");
    settings.ShaMode = BundlesShaMode::ForceConfig;
    settings.FixedSha = "ab12";
    EXPECT_EQ(settings.ToString(), "ForceConfig(ab12)");
}

} // namespace
