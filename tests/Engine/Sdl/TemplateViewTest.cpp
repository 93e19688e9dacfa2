/*
 * Runs the sample templates through loading and drawing, and checks how bad templates and bad
 * texture keys are refused. The texture library registers with the catalog, the view builds a
 * template's objects using that catalog, and the renderer draws from the same library, so its
 * placeholder count shows whether the textures were found.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Engine/Assets/AssetCatalog.h"
#include "Engine/Sdl/SdlTest.h"
#include "Engine/Sdl/TemplateView.h"
#include "Engine/UI/Widgets/Label.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/TempFolder.h"

namespace {

using namespace EngineTest;

// VM_SOURCE_DIR has to be defined by the build as a string.
const std::filesystem::path kSamples = std::filesystem::path(VM_SOURCE_DIR) / "content" / "Ui";

// Every sample template of the content pack opens, finds every texture it names and draws text.
TEST_F(OffscreenFixture, EverySampleTemplateDrawsWithAllItsTextures)
{
    // The fixture's renderer is bound to a library made without this folder, so the test needs its
    // own pair.
    Engine::Sdl::TextureLibrary library(kSamples);
    Engine::AssetCatalog catalog;
    library.RegisterWith(catalog);
    Engine::Sdl::CanvasRenderer sampleRenderer(target.renderer(), library, fonts);
    int templates = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSamples)) {
        if (!entry.path().filename().string().ends_with(".template.json"))
            continue;
        ++templates;
        Engine::Sdl::TemplateView view(app, catalog, entry.path());
        ASSERT_TRUE(view.instance()) << entry.path();
        Frames(2);
        sampleRenderer.Draw();
        EXPECT_EQ(sampleRenderer.lastFrame().placeholders, 0) << entry.path();
        EXPECT_GT(sampleRenderer.lastFrame().images, 1) << entry.path();
        EXPECT_GT(sampleRenderer.lastFrame().labels, 1) << entry.path();
    }
    // Keeps the test from passing when the loop matched no files and so checked nothing.
    EXPECT_GE(templates, 2);
    // The streamed message is evaluated only on failure, so front() isn't called on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().message;
}

TEST_F(OffscreenFixture, ATemplateErrorNamesTheFileAndThePlace)
{
    TestSupport::TempFolder folder;
    // The rect says `size` where the loader tests use `sizeDelta`; the error must give the file's
    // path followed by the place in the JSON.
    const std::string path = folder.Write("broken.template.json",
                                          R"({"format": "engine-template/1", "objects": [{"name": "A", "rect": {"size": [1, 1]}}]})");
    Engine::AssetCatalog catalog;
    try {
        Engine::Sdl::TemplateView view(app, catalog, path);
        FAIL() << "loaded";
    } catch (const Sys::FormatException& error) {
        EXPECT_NE(error.Message().find(path + ": objects[0].rect"), std::string::npos) << error.Message();
    }
    EXPECT_THROW(Engine::Sdl::TemplateView(app, catalog, folder / "missing.json"), Sys::FileNotFoundException);
}

TEST(TextureLibraryTest, KeysThatCouldLeaveTheFolderAreRefused)
{
    struct Case {
        const char* key;
        bool valid;
    };
    // A dot within a name is fine, as in "a-b_c.d", but "." or ".." as a whole segment, a doubled,
    // leading or trailing slash, and a backslash are refused.
    for (const Case c : {Case{"images/button", true}, Case{"a-b_c.d", true}, Case{"../secret", false},
                         Case{"images/../../x", false}, Case{"/etc/passwd", false}, Case{"a//b", false},
                         Case{"a\\b", false}, Case{"", false}, Case{".", false}, Case{"images/", false}})
        EXPECT_EQ(Engine::Sdl::TextureLibrary::IsValidKey(c.key), c.valid) << c.key;

    Engine::Sdl::TextureLibrary library(kSamples);
    // From the Ui folder this path leads back to the texture loaded below, so the refusal must
    // come from the key's form and not from a missing file.
    EXPECT_THROW(library.Load("../Ui/images/button"), Sys::ArgumentException);
    EXPECT_THROW(library.Load("images/none"), Sys::FileNotFoundException);
    const auto sprite = library.Load("images/button");
    EXPECT_EQ(sprite->size(), (Sys::Vector2{32, 16}));
    EXPECT_EQ(sprite->name(), "images/button");
}

} // namespace
