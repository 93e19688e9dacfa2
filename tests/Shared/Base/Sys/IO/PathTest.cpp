/*
 * Fixes the text rules for combining, normalising and splitting paths, for random file names, and
 * for keeping a name from outside below a given root. The checks compare strings and create no
 * files; only a relative path without a base depends on the process, through its current
 * directory. The larger case tables run under SCOPED_TRACE, so a failure shows which row it came
 * from.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/Path.h"

using namespace Sys;

TEST(Path, CombineLetsARootedPartReplaceWhatCameBefore)
{
    EXPECT_EQ(Path::Combine("/cache", "a/b.db"), "/cache/a/b.db");
    EXPECT_EQ(Path::Combine("/cache/", "a"), "/cache/a");
    EXPECT_EQ(Path::Combine("/cache", "/etc/passwd"), "/etc/passwd");
    EXPECT_EQ(Path::Combine("/cache", ""), "/cache");
    EXPECT_EQ(Path::Combine("", "a"), "a");
    // The rooted "/c" discards "a" and "b", and joining then goes on from there with "d".
    EXPECT_EQ(Path::Combine("a", "b", "/c", "d"), "/c/d");
    // An empty part is skipped and leaves no doubled separator.
    EXPECT_EQ(Path::Combine({"a", "", "b"}), "a/b");
}

TEST(Path, FullPathResolvesDotsTextually)
{
    EXPECT_EQ(Path::GetFullPath("/a/./b/../c"), "/a/c");
    // Repeated separators collapse into one, but a trailing one is kept.
    EXPECT_EQ(Path::GetFullPath("/a//b/"), "/a/b/");
    // Going up from the root stays at the root.
    EXPECT_EQ(Path::GetFullPath("/../.."), "/");
    EXPECT_EQ(Path::GetFullPath("x/../y", "/base"), "/base/y");
    EXPECT_EQ(Path::GetFullPath("rel"), Path::Combine(Directory::GetCurrentDirectory(), "rel"));
    EXPECT_THROW(Path::GetFullPath(""), ArgumentException);
    EXPECT_THROW(Path::GetFullPath(std::string("a\0b", 3)), ArgumentException);
}

TEST(Path, NamePartsFollowTheRuntime)
{
    struct Case {
        const char* path;
        const char* fileName;
        const char* extension;
        const char* withoutExtension;
        const char* directory;
    };
    // Only the last dot of the last segment starts an extension, so "dir.x/file" has none and
    // "item.abc.db" has ".db". A leading dot counts as well, which makes ".profile" all extension
    // with an empty stem, while a final dot yields no extension and is dropped from the stem.
    const std::vector<Case> cases = {
        {"/data/db/item.abc.db", "item.abc.db", ".db", "item.abc", "/data/db"},
        {"a/b/", "", "", "", "a/b"},
        {"name", "name", "", "name", ""},
        {"/top", "top", "", "top", "/"},
        {"dir.x/file", "file", "", "file", "dir.x"},
        {".profile", ".profile", ".profile", "", ""},
        {"trailing.", "trailing.", "", "trailing", ""},
        {"a//b//c", "c", "", "c", "a/b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Path::GetFileName(c.path), c.fileName);
        EXPECT_EQ(Path::GetExtension(c.path), c.extension);
        EXPECT_EQ(Path::GetFileNameWithoutExtension(c.path), c.withoutExtension);
        EXPECT_EQ(Path::GetDirectoryName(c.path), c.directory);
    }
}

TEST(Path, RandomFileNamesAreEightDotThreeAndFresh)
{
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string name = Path::GetRandomFileName();
        // Eight characters, a dot and three more make 12.
        ASSERT_EQ(name.size(), 12u);
        for (size_t k = 0; k < name.size(); ++k) {
            const char c = name[k];
            if (k == 8)
                EXPECT_EQ(c, '.');
            else
                EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << name;
        }
        seen.insert(name);
    }
    // The set drops duplicates, so 50 entries mean that no name came twice.
    EXPECT_EQ(seen.size(), 50u);
}

TEST(Path, NamesFromOutsideStayUnderTheRoot)
{
    const std::string root = "/var/cache/vm";
    struct Case {
        std::string name;
        const char* reason; // "" = accepted
    };
    // Only a whole ".." segment is refused, so "..a/b..c" passes, while "a/.." fails even though
    // it would not climb above the root. The "." row names the root itself, which does not count
    // as below it.
    const std::vector<Case> cases = {
        {"db/item.0123.db", ""},
        {"./a", ""},
        {"..a/b..c", ""},
        {"", "it is empty"},
        {"/etc/passwd", "it is rooted"},
        {"..", "it has a '..' segment"},
        {"a/../../x", "it has a '..' segment"},
        {"a/..", "it has a '..' segment"},
        {"a\\..\\x", "it contains a backslash"},
        {std::string("a\0b", 3), "it contains a NUL character"},
        {"C:evil", "it starts with a drive prefix"},
        {".", "it does not lie below the root"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto resolved = Path::TryResolveUnderRoot(root, c.name);
        if (*c.reason == '\0') {
            ASSERT_TRUE(resolved.has_value());
            // Searching backwards from index 0 can only match at the very start, which makes this
            // a prefix test. The added slash keeps a sibling such as "/var/cache/vm2" from
            // matching.
            EXPECT_EQ(resolved->rfind(root + "/", 0), 0u);
            continue;
        }
        EXPECT_FALSE(resolved.has_value());
        try {
            // Both variants must refuse the same names: one returns an empty optional, the other
            // throws with the reason.
            Path::ResolveUnderRoot(root, c.name);
            ADD_FAILURE() << "expected a refusal";
        } catch (const ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "name");
            EXPECT_NE(e.BareMessage().find(c.reason), std::string::npos) << e.BareMessage();
        }
    }
    // A root that already ends in a slash, or is just "/", must not lead to a doubled separator.
    EXPECT_EQ(Path::ResolveUnderRoot("/var/cache/vm/", "a/./b"), "/var/cache/vm/a/b");
    EXPECT_EQ(Path::ResolveUnderRoot("/", "x"), "/x");
}
