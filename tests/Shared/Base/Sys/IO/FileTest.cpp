/*
 * Checks File and Directory on a real tree that each test builds in its own TempFolder. After an
 * operation, and especially after a refused one, the tests look at the disk again to see what
 * changed and what had to stay. Where a state lies outside these classes, such as permission bits
 * or symbolic links, it is set up or read with plain POSIX calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Support/TempFolder.h"

using namespace Sys;
using TestSupport::TempFolder;

namespace {

// Cuts root and the separator after it from each path, so root must not end in a slash: with root
// "/t", "/t/a/top.txt" becomes "a/top.txt". The order is kept, so comparing the result also checks
// the order of the listing.
std::vector<std::string> Names(const std::vector<std::string>& paths, const std::string& root)
{
    std::vector<std::string> names;
    for (const auto& p : paths)
        names.push_back(p.substr(root.size() + 1));
    return names;
}

} // namespace

TEST(File, MoveNeverReplacesAnExistingFile)
{
    TempFolder dir;
    const std::string a = dir / "a.tmp";
    const std::string b = dir / "b";
    File::WriteAllText(a, "second download");
    File::WriteAllText(b, "published");
    try {
        File::Move(a, b);
        FAIL() << "the move must not overwrite";
    } catch (const IOException& e) {
        EXPECT_EQ(e.Message(), "The file '" + b + "' already exists.");
    }
    EXPECT_EQ(File::ReadAllText(a), "second download");
    EXPECT_EQ(File::ReadAllText(b), "published");

    const std::string c = dir / "sub/c";
    Directory::CreateDirectory(dir / "sub");
    File::Move(a, c);
    EXPECT_FALSE(File::Exists(a));
    EXPECT_EQ(File::ReadAllText(c), "second download");

    try {
        // The previous move took a away, so here the source is what is missing and the exception
        // names it, not the target.
        File::Move(a, dir / "d");
        FAIL();
    } catch (const FileNotFoundException& e) {
        EXPECT_EQ(e.Message(), "Could not find file '" + a + "'.");
        EXPECT_EQ(e.FileName(), a);
    }
    // Now the source exists and the target's folder does not, which gives a different exception
    // type; the source must survive the failed move.
    EXPECT_THROW(File::Move(c, dir / "missing/d"), DirectoryNotFoundException);
    EXPECT_TRUE(File::Exists(c));
}

TEST(File, AtomicWriteReplacesWholeOrNotAtAll)
{
    TempFolder dir;
    const std::string path = dir / "profile.json";
    File::WriteAllText(path, "old");
    ::chmod(path.c_str(), 0600);

    File::WriteAllTextAtomic(path, "new");
    EXPECT_EQ(File::ReadAllText(path), "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file-type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u); // the replacement keeps the file's permissions

    // A writer that fails half-way leaves the old content and no temporary file behind.
    EXPECT_THROW(File::WriteAtomic(path,
                                   [](Stream& s) {
                                       s.WriteByte('X');
                                       throw IOException("disk full");
                                   }),
                 IOException);
    EXPECT_EQ(File::ReadAllText(path), "new");
    // The whole folder is listed, so a leftover temporary file under whatever name would show up
    // as a second entry.
    EXPECT_EQ(Directory::GetFiles(dir.Path()), std::vector<std::string>{path});

    const std::string orphan = dir / "none/x.json";
    try {
        // The error must name the path the caller gave, not that of some temporary file.
        File::WriteAllTextAtomic(orphan, "x");
        FAIL();
    } catch (const DirectoryNotFoundException& e) {
        EXPECT_EQ(e.Message(), "Could not find a part of the path '" + orphan + "'.");
    }
    // The atomic write also has to work when there is no earlier file to replace.
    File::WriteAllBytesAtomic(dir / "fresh.bin", std::vector<uint8_t>{1, 2});
    EXPECT_EQ(File::ReadAllBytes(dir / "fresh.bin"), (std::vector<uint8_t>{1, 2}));
}

TEST(File, WholeFileReadsWritesAndDeletes)
{
    TempFolder dir;
    const std::string path = dir / "t.txt";
    // The first three bytes are the UTF-8 byte-order mark. Reading as text drops them and leaves
    // two characters, while the byte read and the length count all five.
    File::WriteAllBytes(path, std::vector<uint8_t>{0xEF, 0xBB, 0xBF, 'h', 'i'});
    EXPECT_EQ(File::ReadAllText(path), "hi"); // the byte-order mark is not text
    EXPECT_EQ(File::ReadAllBytes(path).size(), 5u);
    EXPECT_EQ(File::GetLength(path), 5);
    File::WriteAllText(path, "");
    EXPECT_EQ(File::GetLength(path), 0);

    EXPECT_TRUE(File::Exists(path));
    EXPECT_FALSE(File::Exists(dir.Path())); // a folder is not a file
    EXPECT_FALSE(File::Exists(""));
    File::Delete(path);
    File::Delete(path); // a missing file is fine
    EXPECT_FALSE(File::Exists(path));
    // Deleting tolerates a missing file but not a missing folder on the way to it.
    EXPECT_THROW(File::Delete(dir / "no/file"), DirectoryNotFoundException);

    try {
        File::ReadAllBytes(path);
        FAIL();
    } catch (const FileNotFoundException& e) {
        EXPECT_EQ(e.Message(), "Could not find file '" + path + "'.");
    }
    EXPECT_THROW(File::GetLength(path), FileNotFoundException);
    EXPECT_THROW(File::ReadAllBytes(dir / "no/file"), DirectoryNotFoundException);

    File::WriteAllText(dir / "src", "content");
    File::Copy(dir / "src", dir / "dst");
    EXPECT_THROW(File::Copy(dir / "src", dir / "dst"), IOException);
    // The source is changed first, so a copy that silently did nothing would still show the old
    // "content" in dst.
    File::WriteAllText(dir / "src", "changed");
    File::Copy(dir / "src", dir / "dst", true);
    EXPECT_EQ(File::ReadAllText(dir / "dst"), "changed");
}

TEST(Directory, CreatesListsAndDeletesTrees)
{
    TempFolder dir;
    Directory::CreateDirectory(dir / "a/b/c");
    Directory::CreateDirectory(dir / "a/b"); // existing is fine
    EXPECT_TRUE(Directory::Exists(dir / "a/b/c"));
    File::WriteAllText(dir / "a/b/c/deep.txt", "1");
    File::WriteAllText(dir / "a/top.txt", "2");
    File::WriteAllText(dir / "z.txt", "3");
    File::WriteAllText(dir / ".tmp", "4");
    // A regular file stands where a parent folder would be needed.
    EXPECT_THROW(Directory::CreateDirectory(dir / "z.txt/sub"), IOException);

    EXPECT_EQ(Names(Directory::GetFiles(dir.Path()), dir.Path()), (std::vector<std::string>{".tmp", "z.txt"}));
    // Entries are ordered by their whole path, across folders: "a/b/c/deep.txt" comes before
    // "a/top.txt" because "b" sorts before "t".
    EXPECT_EQ(Names(Directory::GetFiles(dir.Path(), SearchOption::AllDirectories), dir.Path()),
              (std::vector<std::string>{".tmp", "a/b/c/deep.txt", "a/top.txt", "z.txt"}));
    EXPECT_EQ(Names(Directory::GetDirectories(dir.Path(), SearchOption::AllDirectories), dir.Path()),
              (std::vector<std::string>{"a", "a/b", "a/b/c"}));
    try {
        Directory::GetFiles(dir / "missing");
        FAIL();
    } catch (const DirectoryNotFoundException& e) {
        EXPECT_EQ(e.Message(), "Could not find a part of the path '" + (dir / "missing") + "'.");
    }

    EXPECT_THROW(Directory::Delete(dir / "a"), IOException); // not empty
    Directory::Delete(dir / "a", true);
    EXPECT_FALSE(Directory::Exists(dir / "a"));
    EXPECT_TRUE(File::Exists(dir / "z.txt"));
    // Unlike a missing file in File::Delete, a missing folder is an error here.
    EXPECT_THROW(Directory::Delete(dir / "a"), DirectoryNotFoundException);
}

TEST(Directory, RecursiveDeleteRemovesLinksNotTheirTargets)
{
    TempFolder dir;
    Directory::CreateDirectory(dir / "keep");
    File::WriteAllText(dir / "keep/precious", "x");
    Directory::CreateDirectory(dir / "cache");
    // The link leads out of the folder about to be deleted, so a delete that followed it would
    // destroy "precious". ASSERT stops the test if the link cannot be made, since the later checks
    // would prove nothing without it.
    ASSERT_EQ(::symlink((dir / "keep").c_str(), (dir / "cache/link").c_str()), 0);
    // The listing does not walk into the linked folder either.
    EXPECT_TRUE(Directory::GetFiles(dir / "cache", SearchOption::AllDirectories).empty());
    Directory::Delete(dir / "cache", true);
    EXPECT_TRUE(File::Exists(dir / "keep/precious"));
}
