#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigsTestTypes.h"
#include "Platform/Configs/DataAssetFormat.h"
#include "Platform/Configs/Manifest.h"
#include "Platform/Configs/TypeTree.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/DeepJson.h"

namespace {

using namespace Platform::Configs;

// Static data arrives with downloaded content. Nesting deep enough to exhaust the stack of a
// reader's walk, or of the messages that quote a value, is each reader's own format error, whether
// it is the whole document or a member the reader would otherwise look into or skip.
TEST(StaticDataReaders, RefuseDeepNestingWithTheirFormatError)
{
    struct Reader {
        const char* name;
        std::function<void(const std::string&)> read;
        std::string messageStart;
    };
    const Reader readers[] = {
        {"data asset", [](const std::string& text) { (void)DataAssetReader::Read(text, "card.asset"); },
         "card.asset: "},
        {"type tree", [](const std::string& text) { (void)TypeTreeData::Deserialize(text); }, ""},
        {"manifest", [](const std::string& text) { (void)Manifest::ManifestData::Deserialize(text); },
         "Manifest.json: "},
    };
    const std::string card = R"({"$type": "ConfigsTest.Card", "$guid": "0f8fad5bd9cb469fa16570867728950e", )";
    for (const auto& reader : readers) {
        for (const auto& deep : TestSupport::DeepJsonValues()) {
            for (const std::string& text : {deep.text, card + R"("Levels": )" + deep.text + "}",
                                            R"({"types": [], "Scripts": [], "x": )" + deep.text + "}"}) {
                SCOPED_TRACE(std::string(reader.name) + ", " + deep.shape + ": " + text.substr(0, 60));
                try {
                    reader.read(text);
                    ADD_FAILURE() << "accepted";
                } catch (const Sys::FormatException& e) {
                    const std::string message = e.what();
                    EXPECT_EQ(message.rfind(reader.messageStart, 0), 0u) << message;
                    EXPECT_NE(message.find("nested deeper than"), std::string::npos) << message;
                }
            }
        }
    }
}

} // namespace
