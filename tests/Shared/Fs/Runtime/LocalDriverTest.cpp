/*
 * Checks LocalDriver against real files in a temporary folder: reads with optional hash and size
 * expectations, the listing of names, and the refusal of names that could lead outside the root. A
 * test writes files into the fixture's folder, reads them back through the fixture's Read, and
 * compares the result or the failure's type and message. The expected size, or the file's length
 * when none is given, selects a whole read or a streamed one, so similar mismatches can end in
 * different errors. Messages are compared word for word, so rewording one in the driver fails a
 * test here.
 */
#include <gtest/gtest.h>

#include "FsTestSupport.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Fs/Runtime/LocalDriver.h"

using namespace Core::Fs;
using namespace FsTest;

namespace {

// The period of 251 does not divide any power of two, so a block copied twice or to the wrong
// place changes the content. Index 250 holds 250, index 251 holds 0 and index 256 holds 5.
ByteVector Filled(std::size_t size)
{
    ByteVector bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}

// gtest builds a new fixture for each test, so files and any names the driver has already listed
// do not carry over from one test to the next.
class LocalDriverTest : public ::testing::Test {
protected:
    Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token = {})
    {
        return driver.Read(std::move(name), std::move(options), std::move(token));
    }

    // Must stay declared before driver: members are initialised in declaration order, and the
    // driver's root is built from this path.
    TempFolder folder;
    LocalDriver driver{folder.Path() + "/"};
};

} // namespace

TEST_F(LocalDriverTest, MissingAndEmptyFiles)
{
    HookScope hook;
    auto missing = FailureOf(Read("none.json", Options()));
    EXPECT_EQ(missing.type, "System.IO.FileNotFoundException");
    EXPECT_EQ(missing.message, "LocalDriver: file not found: " + folder / "none.json");
    try {
        // Rethrowing the kept exception gives the typed object, whose file name can be checked
        // apart from the message text. An exception of another type would escape the catch and
        // fail the test.
        std::rethrow_exception(missing.error);
    } catch (const Sys::FileNotFoundException& e) {
        EXPECT_EQ(e.FileName(), folder / "none.json");
    }
    const auto notFound = hook->Of("read", static_cast<int>(DriverReadEvent::NotFound));
    ASSERT_EQ(notFound.size(), 1u);
    EXPECT_EQ(notFound[0].name, "none.json");
    EXPECT_EQ(notFound[0].level, Core::ELogLevel::Debug);

    // An empty file fails before any size or hash check.
    folder.Write("empty.json", "");
    auto empty = FailureOf(Read("empty.json", Options(ReadMode::Default, Sha("x"), 5)));
    EXPECT_EQ(empty.type, "System.IO.FileLoadException");
    EXPECT_EQ(empty.message, "file is empty " + folder / "empty.json");

    // The file is missing here as well, so this also fixes the order: a token that is already
    // cancelled wins over the lookup.
    EXPECT_TRUE(FailureOf(Read("none.json", Options(), Sys::CancellationToken::Canceled())).type.find("Canceled") !=
                std::string::npos);
}

TEST_F(LocalDriverTest, SmallFilesAreCheckedInMemory)
{
    folder.Write("a.json", "{\"a\":1}");
    const auto result = Read("a.json", Options(ReadMode::Default, Sha("{\"a\":1}"), 7)).GetResult();
    EXPECT_EQ(Text(result.Bytes), "{\"a\":1}");
    EXPECT_EQ(result.HostPath, folder / "a.json");
    EXPECT_EQ(driver.Root(), folder.Path());

    // No size is given, so only the digest can fail.
    EXPECT_EQ(FailureOf(Read("a.json", Options(ReadMode::Default, Sha("other")))).type, "Core.Util.HashException");
    EXPECT_EQ(FailureOf(Read("a.json", Options(ReadMode::Default, std::nullopt, 8))).type,
              "Core.Fs.InvalidContentSizeException");
    // Trusted local copies skip the digest, never the size.
    EXPECT_EQ(Text(Read("a.json", Options(ReadMode::SkipLocalHashCheck, Sha("other"))).GetResult().Bytes),
              "{\"a\":1}");
    // The wrong digest is passed over, but 8 expected bytes against 7 present still fail.
    EXPECT_TRUE(FailureOf(Read("a.json", Options(ReadMode::SkipLocalHashCheck, Sha("other"), 8))));
    // A small file's bytes come back even when none were asked for.
    EXPECT_EQ(Text(Read("a.json", Options(ReadMode::NoBytes)).GetResult().Bytes), "{\"a\":1}");
}

TEST_F(LocalDriverTest, SizeChoosesTheWay)
{
    // With NoBytes the result shows which way was taken: a whole read hands its bytes back anyway,
    // a streamed one does not. 65536 is the last length read whole, 65537 the first that is
    // streamed.
    folder.Write("64k", Filled(65536));
    folder.Write("64k1", Filled(65537));
    folder.Write("small", Filled(100));

    // Without an expected size the file's length decides: at most 64 KiB is read whole.
    EXPECT_TRUE(Read("64k", Options(ReadMode::NoBytes)).GetResult().Bytes);
    EXPECT_FALSE(Read("64k1", Options(ReadMode::NoBytes)).GetResult().Bytes);
    // With one, the expected size decides: the stream way finds the short file by its length.
    auto shortFile = FailureOf(Read("small", Options(ReadMode::NoBytes, Sha(Filled(100)), 70000)));
    // 70000 lies above 65536, so the 100-byte file is streamed. The digest given is the right one,
    // which leaves the length as the only cause.
    EXPECT_EQ(shortFile.type, "System.IO.FileLoadException");
    EXPECT_EQ(shortFile.message, "LocalDriver, path=" + folder / "small" + ", wrong bytes size 70000 (expect) != 100 (read)");
    // A negative expected size is taken as the size: the small-file way, and no size check.
    EXPECT_EQ(Read("64k1", Options(ReadMode::NoBytes, std::nullopt, -1)).GetResult().Bytes->size(), 65537u);
}

TEST_F(LocalDriverTest, LargeFilesAreHashedWhileCopied)
{
    const ByteVector content = Filled(200000);
    folder.Write("big.bin", content);
    const auto result = Read("big.bin", Options(ReadMode::Default, Sha(content))).GetResult();
    EXPECT_EQ(*result.Bytes, content);
    EXPECT_EQ(result.HostPath, folder / "big.bin");
    EXPECT_EQ(*Read("big.bin", Options(ReadMode::Default, std::nullopt, 200000)).GetResult().Bytes, content);
    // The digest is still computed when no bytes are kept, as the NoBytes failure below shows.
    EXPECT_FALSE(Read("big.bin", Options(ReadMode::NoBytes, Sha(content), 200000)).GetResult().Bytes);

    EXPECT_EQ(FailureOf(Read("big.bin", Options(ReadMode::Default, Sha("x")))).type, "Core.Util.HashException");
    EXPECT_EQ(FailureOf(Read("big.bin", Options(ReadMode::NoBytes, Sha("x")))).type, "Core.Util.HashException");
    // Shorter than expected: the length check; longer: the fixed buffer refuses the rest.
    EXPECT_EQ(FailureOf(Read("big.bin", Options(ReadMode::Default, std::nullopt, 210000))).message,
              "LocalDriver, path=" + folder / "big.bin" + ", wrong bytes size 210000 (expect) != 200000 (read)");
    EXPECT_EQ(FailureOf(Read("big.bin", Options(ReadMode::Default, Sha(content), 100000))).message,
              "Memory stream is not expandable.");
    // Without bytes to keep there is no fixed buffer to overrun, so the surplus is reported as a
    // size error instead.
    EXPECT_EQ(FailureOf(Read("big.bin", Options(ReadMode::NoBytes, std::nullopt, 100000))).type,
              "Core.Fs.InvalidContentSizeException");
}

TEST_F(LocalDriverTest, NamesAreListedOnceWithSlashes)
{
    folder.Write("a.json", "a");
    folder.Write("sub/deeper/b.txt", "b");
    const auto names = driver.GetNames({}).GetResult();
    // Only files count: the folders sub and sub/deeper add no entries of their own.
    EXPECT_EQ(names->Count(), 2);
    EXPECT_TRUE(names->Contains("a.json"));
    EXPECT_TRUE(names->Contains("sub/deeper/b.txt"));
    EXPECT_EQ(Text(Read("sub/deeper/b.txt", Options()).GetResult().Bytes), "b");

    folder.Write("late.json", "l");
    const auto again = driver.GetNames({}).GetResult();
    EXPECT_EQ(again, names); // the same set object, without the later file
    EXPECT_FALSE(again->Contains("late.json"));

    // A root that does not exist gives an empty set, not a failure.
    LocalDriver absent(folder / "nowhere");
    EXPECT_EQ(absent.GetNames({}).GetResult()->Count(), 0);
}

TEST_F(LocalDriverTest, UnsafeNamesNeverReachTheFileSystem)
{
    TempFolder outside;
    // The file really exists, so a name that was let through could read it instead of merely
    // failing as not found.
    outside.Write("secret.txt", "secret");
    folder.Write("inner/x.txt", "x");
    const std::string escape = "../" + Sys::Path::GetFileName(outside.Path()) + "/secret.txt";
    // Empty, absolute, climbing, climbing from within a subfolder, backslash, drive-like and
    // embedded-null names. The explicit length 3 keeps the null; without it the string would end
    // after "a".
    for (const std::string& name : {std::string(), outside / "secret.txt", escape, std::string("inner/../../x"),
                                   std::string("inner\\x.txt"), std::string("C:x"), std::string("a\0b", 3)}) {
        const auto failure = FailureOf(Read(name, Options()));
        EXPECT_EQ(failure.type, "System.ArgumentException") << name;
        EXPECT_THROW(driver.GetPath(name), Sys::ArgumentException) << name;
    }
    EXPECT_EQ(driver.GetPath("inner/x.txt"), folder / "inner/x.txt");
}
