/*
 * Tests StreamingAssetsDriver, which serves files below a root inside the packaged folder, against
 * a temporary folder registered with PackagedFiles. That registration is static state: the fixture
 * sets it before each test and clears it afterwards, and one test clears it early to see the
 * effect on driver choice. The cases cover listing, path checks, read modes and how
 * DriverExtensions::RootDriver picks between this driver and LocalDriver.
 */
#include <gtest/gtest.h>

#include "FsTestSupport.h"
#include "Shared/Fs/Runtime/LocalDriver.h"
#include "Shared/Fs/Runtime/StreamingAssetsDriver.h"

using namespace Core::Fs;
using namespace FsTest;

namespace {

// Records the path each check was asked about.
class PathRecorder final : public GenericContentValidator {
public:
    // Records before delegating, so a check that throws is recorded too. The verdict is the base
    // class's own, and the two vectors grow in step, one entry per call. A null calculatedHash
    // shows that no digest was handed to the check.
    bool IsValidOrThrow(std::string_view path, const ByteVector* data, const ByteVector* expectedHash,
                        const ByteVector* calculatedHash, std::int32_t expectedSize, std::int32_t readSize,
                        bool shouldThrowIfInvalid) override
    {
        paths.emplace_back(path);
        hashed.push_back(calculatedHash != nullptr);
        return GenericContentValidator::IsValidOrThrow(path, data, expectedHash, calculatedHash, expectedSize, readSize,
                                                       shouldThrowIfInvalid);
    }
    std::vector<std::string> paths;
    std::vector<bool> hashed;
};

// package is a member, so it exists before the constructor body registers its path and is
// destroyed only after the destructor body has cleared the reader.
class StreamingAssetsDriverTest : public ::testing::Test {
protected:
    StreamingAssetsDriverTest() { PackagedFiles::SetFolder(package.Path()); }
    ~StreamingAssetsDriverTest() override { PackagedFiles::SetReader(nullptr); }

    TempFolder package;
};

} // namespace

TEST_F(StreamingAssetsDriverTest, ListsAndReadsBelowItsRoot)
{
    package.Write("data/a.json", "{}");
    package.Write("data/sub/b.txt", "bee");
    package.Write("other/c.txt", "c");
    HookScope hook;
    StreamingAssetsDriver driver(package / "data");
    // Sub is the root relative to the package folder, so package/data gives "data".
    EXPECT_EQ(driver.Sub(), "data");
    const auto ctor = hook->Of("driver", static_cast<int>(DriverEvent::Ctor));
    ASSERT_EQ(ctor.size(), 2u); // the reader's initialisation, then root -> sub
    EXPECT_EQ(ctor[1].message, package / "data" + " -> data");
    EXPECT_TRUE(PackagedFiles::Reader()->IsInitialized());

    const auto names = driver.GetNames({}).GetResult();
    EXPECT_EQ(names->Count(), 2);
    EXPECT_TRUE(names->Contains("a.json"));
    EXPECT_TRUE(names->Contains("sub/b.txt"));
    // Compares the returned handles, not the names: the second listing must give back the same
    // set.
    EXPECT_EQ(driver.GetNames({}).GetResult(), names);

    auto validator = std::make_shared<PathRecorder>();
    const auto result = driver.Read("sub/b.txt", Options(ReadMode::Default, Sha("bee"), 3, validator), {}).GetResult();
    EXPECT_EQ(Text(result.Bytes), "bee");
    // The result carries the full host path, while the validator is asked about the path relative
    // to the package. The single entry also shows that one read is validated once.
    EXPECT_EQ(result.HostPath, package / "data" + "/sub/b.txt");
    EXPECT_EQ(validator->paths, std::vector<std::string>{"data/sub/b.txt"});

    EXPECT_EQ(FailureOf(driver.Read("sub/b.txt", Options(ReadMode::Default, Sha("wasp")), {})).type,
              "Core.Util.HashException");
    EXPECT_EQ(FailureOf(driver.Read("missing.txt", Options(), {})).type, "System.IO.FileNotFoundException");
    // ../other/c.txt exists in the package, so it is refused for its form and not for being
    // absent. A well-formed name without a file gives FileNotFoundException instead, as above.
    for (const std::string name : {"../other/c.txt", "/etc/passwd", "sub\\b.txt", ""})
        EXPECT_EQ(FailureOf(driver.Read(name, Options(), {})).type, "System.ArgumentException") << name;

    // A root without files can be constructed and lists as empty instead of failing.
    StreamingAssetsDriver absent(package / "nothing-here");
    EXPECT_EQ(absent.GetNames({}).GetResult()->Count(), 0);
}

TEST_F(StreamingAssetsDriverTest, ModesDecideWhatIsOpenedAndChecked)
{
    package.Write("data/a.bin", "abcdef");
    StreamingAssetsDriver driver(package / "data");
    auto validator = std::make_shared<PathRecorder>();

    // A trusted local copy: the digest is neither computed nor tested, the size still is.
    EXPECT_EQ(Text(driver.Read("a.bin", Options(ReadMode::SkipLocalHashCheck, Sha("x"), 0, validator), {})
                       .GetResult()
                       .Bytes),
              "abcdef");
    // The read passed with a digest that doesn't match and an expected size of 0 for six bytes, so
    // 0 sets no size expectation. The next read expects 5 and fails.
    EXPECT_FALSE(validator->hashed.back());
    EXPECT_EQ(FailureOf(driver.Read("a.bin", Options(ReadMode::SkipLocalHashCheck, Sha("x"), 5), {})).type,
              "Core.Fs.InvalidContentSizeException");

    // NoBytes without digest or size opens nothing, so even a missing file passes.
    const auto nothing = driver.Read("missing.bin", Options(ReadMode::NoBytes), {}).GetResult();
    EXPECT_FALSE(nothing.Bytes);
    // The host path is filled in even though no file was opened.
    EXPECT_EQ(nothing.HostPath, package / "data" + "/missing.bin");
    // NoBytes with a size compares it with the file's length; with a digest it hashes the file.
    EXPECT_TRUE(FailureOf(driver.Read("a.bin", Options(ReadMode::NoBytes, std::nullopt, 5), {})));
    // 6 is the length of "abcdef", so the check passes, and the result still has no bytes. The
    // same holds for the matching digest on the next line.
    EXPECT_FALSE(driver.Read("a.bin", Options(ReadMode::NoBytes, std::nullopt, 6), {}).GetResult().Bytes);
    EXPECT_FALSE(driver.Read("a.bin", Options(ReadMode::NoBytes, Sha("abcdef")), {}).GetResult().Bytes);
    EXPECT_EQ(FailureOf(driver.Read("a.bin", Options(ReadMode::NoBytes, Sha("x")), {})).type, "Core.Util.HashException");
}

TEST_F(StreamingAssetsDriverTest, RootDriverChoosesByThePackagedFolder)
{
    TempFolder elsewhere;
    // Nothing is written under data in this test, so the choice follows from the path and not from
    // what is on disk. The package folder itself counts as inside.
    EXPECT_EQ(DriverExtensions::RootDriver(package / "data")->TypeName(), "Core.Fs.StreamingAssetsDriver");
    EXPECT_EQ(DriverExtensions::RootDriver(package.Path())->TypeName(), "Core.Fs.StreamingAssetsDriver");
    EXPECT_EQ(DriverExtensions::RootDriver(elsewhere.Path())->TypeName(), "Core.Fs.LocalDriver");
    // A sibling whose name merely starts with the package's is not inside it.
    EXPECT_EQ(DriverExtensions::RootDriver(package.Path() + "-copy")->TypeName(), "Core.Fs.LocalDriver");
    EXPECT_THROW(StreamingAssetsDriver(package.Path() + "-copy"), Sys::ArgumentException);

    // With no reader set, the same path that gave a StreamingAssetsDriver above falls back to
    // LocalDriver, and direct construction fails with InvalidOperationException instead of
    // ArgumentException.
    PackagedFiles::SetReader(nullptr);
    EXPECT_EQ(DriverExtensions::RootDriver(package / "data")->TypeName(), "Core.Fs.LocalDriver");
    EXPECT_THROW(StreamingAssetsDriver(package / "data"), Sys::InvalidOperationException);
}

TEST_F(StreamingAssetsDriverTest, TheWholePackageAsRoot)
{
    package.Write("top.txt", "t");
    package.Write("d/e.txt", "e");
    StreamingAssetsDriver driver(package.Path());
    // When the root is the package folder itself, Sub is empty and a listed name is already the
    // path within the package.
    EXPECT_EQ(driver.Sub(), "");
    const auto names = driver.GetNames({}).GetResult();
    EXPECT_TRUE(names->Contains("top.txt"));
    EXPECT_TRUE(names->Contains("d/e.txt"));
    EXPECT_EQ(Text(driver.Read("d/e.txt", Options(), {}).GetResult().Bytes), "e");
}
