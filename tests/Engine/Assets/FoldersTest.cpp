/*
 * Checks how the persistent and the packaged folder are chosen from command line, environment and
 * defaults. The tests go through one helper that replaces the real environment with a map and
 * fixes the packaged default, so only the test of relative paths depends on where it runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Engine/Assets/Folders.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using Engine::Folders;

// The lookup answers nullopt for a name that the map lacks, which keeps an unset variable apart
// from an empty one.
Folders ResolveWith(std::vector<std::string_view> args, std::map<std::string, std::string> env)
{
    return Folders::Resolve(
        args,
        [env](const char* name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end())
                return std::nullopt;
            return it->second;
        },
        "/opt/game/share/vorlenmark/content");
}

TEST(FoldersTest, CommandLineThenEnvironmentThenDefaults)
{
    struct Case {
        const char* name;
        std::vector<std::string_view> args;
        std::map<std::string, std::string> env;
        std::string persistent;
        std::string packaged;
    };
    // Options are given both as two arguments and with an equals sign, and an unknown option
    // between them is passed over. In the last row "/b/x/.." is normalised to "/b/", keeping the
    // slash at the end; it needs no HOME, because the command line already names the folder.
    const std::vector<Case> cases = {
        {"defaults under HOME", {}, {{"HOME", "/home/u"}}, "/home/u/.local/share/vorlenmark",
         "/opt/game/share/vorlenmark/content"},
        {"XDG_DATA_HOME", {}, {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data"}}, "/data/vorlenmark",
         "/opt/game/share/vorlenmark/content"},
        {"relative XDG_DATA_HOME is ignored", {}, {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "rel"}},
         "/home/u/.local/share/vorlenmark", "/opt/game/share/vorlenmark/content"},
        {"environment",
         {},
         {{"VORLENMARK_PERSISTENT_DATA", "/p"}, {"VORLENMARK_PACKAGED_FILES", "/c"}},
         "/p",
         "/c"},
        {"command line wins",
         {"--persistent-data", "/p1", "--other", "--packaged-files=/c1"},
         {{"VORLENMARK_PERSISTENT_DATA", "/p"}, {"VORLENMARK_PACKAGED_FILES", "/c"}},
         "/p1",
         "/c1"},
        {"last occurrence wins", {"--persistent-data=/a", "--persistent-data=/b/x/.."}, {}, "/b/", "/opt/game/share/vorlenmark/content"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folders = ResolveWith(c.args, c.env);
        EXPECT_EQ(folders.persistentDataPath, c.persistent);
        EXPECT_EQ(folders.packagedFilesPath, c.packaged);
    }
}

TEST(FoldersTest, RelativeFoldersBecomeAbsolute)
{
    const auto folders = ResolveWith({"--persistent-data=saves"}, {});
    EXPECT_EQ(folders.persistentDataPath, (std::filesystem::current_path() / "saves").string());
}

TEST(FoldersTest, BadInputIsReported)
{
    // The three failures are an option with no value after it, an option with an empty value, and
    // no source for the persistent folder, which has no default without HOME.
    EXPECT_THROW(ResolveWith({"--persistent-data"}, {}), Sys::ArgumentException);
    EXPECT_THROW(ResolveWith({"--packaged-files="}, {{"HOME", "/h"}}), Sys::ArgumentException);
    EXPECT_THROW(ResolveWith({}, {}), Sys::InvalidOperationException);
}

} // namespace
