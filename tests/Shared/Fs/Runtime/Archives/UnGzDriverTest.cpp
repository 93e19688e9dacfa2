/*
 * Checks how UnGzDriver shows a host's .gz files under their names without the extension and
 * unpacks them when read. GzStack pairs a FakeDriver host with the driver on top of it: a test
 * fills the host, calls Build, then lists or reads. The host counts listings and records read
 * names, which shows what was really fetched. Packed content is raw deflate without a gzip header.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Shared/Fs/Runtime/Archives/ArchiveTestSupport.h"
#include "Shared/Fs/Runtime/Archives/UnGzDriver.h"

using namespace Core::Fs;
using namespace FsTest;
using namespace ArchiveTest;

namespace {

// Puts the names in a fixed order, so the tests do not depend on the order in which the driver
// lists them.
std::vector<std::string> Sorted(const NameSetPtr& names)
{
    std::vector<std::string> list(names->begin(), names->end());
    std::sort(list.begin(), list.end());
    return list;
}

// Build has to run before Read, since driver is null until then. The host stays reachable, so a
// test can change its names or replace onRead later.
struct GzStack {
    std::shared_ptr<FakeDriver> host = std::make_shared<FakeDriver>("Tests.Host");
    std::shared_ptr<UnGzDriver> driver;

    UnGzDriver& Build()
    {
        driver = std::make_shared<UnGzDriver>(host);
        return *driver;
    }
    ReadResult Read(const std::string& name, ReadOptions options = Options())
    {
        // Unwraps the result, which suits reads that should succeed. Where a failure is expected,
        // the tests call driver->Read and give the task itself to FailureOf.
        return driver->Read(name, std::move(options), {}).GetResult();
    }
};

} // namespace

// GetNames mixes unpacked names with plain host files, GetArchiveNames holds the unpacked names
// alone and GetHandledHostNames their packed originals. One listing of the host answers all three.
TEST(UnGzDriverTest, ListsPackedFilesByTheirPlainNames)
{
    HookScope hook;
    GzStack stack;
    stack.host->Add("a.json.gz", Str(Packed("{\"a\":1}"))).Add("b.txt", "plain");
    auto& driver = stack.Build();
    EXPECT_EQ(hook->Of("driver", static_cast<int>(DriverEvent::Ctor))[0].message, "Tests.Host");

    EXPECT_EQ(Sorted(driver.GetNames({}).GetResult()), (std::vector<std::string>{"a.json", "b.txt"}));
    EXPECT_EQ(Sorted(driver.GetArchiveNames({}).GetResult()), (std::vector<std::string>{"a.json"}));
    EXPECT_EQ(Sorted(driver.GetHandledHostNames({}).GetResult()), (std::vector<std::string>{"a.json.gz"}));
    EXPECT_EQ(stack.host->listings.load(), 1);

    EXPECT_EQ(Text(stack.Read("a.json").Bytes), "{\"a\":1}");
    // The packed file itself is still the host's, unchanged.
    EXPECT_EQ(Text(stack.Read("a.json.gz").Bytes), Str(Packed("{\"a\":1}")));
    EXPECT_EQ(Text(stack.Read("b.txt").Bytes), "plain");
    // The first a.json.gz is what reading a.json fetched; the second is the direct read, passed on
    // without unpacking.
    EXPECT_EQ(stack.host->ReadNames(), (std::vector<std::string>{"a.json.gz", "a.json.gz", "b.txt"}));
}

// c.gz would unpack to c, which the host already has. The name appears once, and the read goes
// straight to the host's c without fetching c.gz at all.
TEST(UnGzDriverTest, AnUnpackedHostFileWinsOverItsPackedForm)
{
    GzStack stack;
    stack.host->Add("c", "unpacked on the host").Add("c.gz", Str(Packed("packed")));
    auto& driver = stack.Build();
    EXPECT_EQ(Sorted(driver.GetNames({}).GetResult()), (std::vector<std::string>{"c"}));
    EXPECT_EQ(Text(stack.Read("c").Bytes), "unpacked on the host");
    EXPECT_EQ(stack.host->ReadNames(), (std::vector<std::string>{"c"}));
}

// Hash and size describe the unpacked bytes, not the packed ones the host delivers. The content
// has 20 characters, so 20 passes and 19 fails. The size error names the packed file a.json.gz,
// not the name that was asked for.
TEST(UnGzDriverTest, ChecksTheUnpackedContentAgainstTheOptions)
{
    GzStack stack;
    const std::string content = "the unpacked content";
    stack.host->Add("a.json.gz", Str(Packed(content)));
    stack.Build();

    EXPECT_EQ(Text(stack.Read("a.json", Options(ReadMode::Default, Sha(content), 20)).Bytes), content);

    const auto wrongHash = FailureOf(stack.driver->Read("a.json", Options(ReadMode::Default, Sha("other")), {}));
    EXPECT_EQ(wrongHash.type, "Core.Util.HashException");
    const auto wrongSize = FailureOf(stack.driver->Read("a.json", Options(ReadMode::Default, std::nullopt, 19), {}));
    EXPECT_EQ(wrongSize.type, "Core.Fs.InvalidContentSizeException");
    EXPECT_EQ(wrongSize.message, "Invalid content size of received data 19 (expect) != 20 (calc), path: a.json.gz");
}

// The content is far larger than in the other tests, and every byte has to come back both without
// checks and with hash and size given.
TEST(UnGzDriverTest, UnpacksLargeContentOnTheAsynchronousPath)
{
    GzStack stack;
    const std::string content = LargeText(300000);
    stack.host->Add("big.bin.gz", Str(Packed(content)));
    stack.Build();
    EXPECT_EQ(Text(stack.Read("big.bin").Bytes), content);
    EXPECT_EQ(Text(stack.Read("big.bin", Options(ReadMode::Default, Sha(content), 300000)).Bytes), content);
}

TEST(UnGzDriverTest, ANoBytesReadReadsThePackedFileButUnpacksNothing)
{
    HookScope hook;
    GzStack stack;
    stack.host->Add("a.json.gz", "not even deflate");
    std::vector<ReadMode> hostModes;
    // Records the mode that reaches the host and answers without a buffer. A default read reports
    // that as an error; a NoBytes read has to accept it.
    stack.host->onRead = [&](std::string, ReadOptions options, Sys::CancellationToken) {
        hostModes.push_back(options.ReadMode());
        return Sys::Task<ReadResult>::FromResult(ReadResult{});
    };
    stack.Build();
    const auto result = stack.Read("a.json", Options(ReadMode::NoBytes));
    EXPECT_EQ(result.Bytes, nullptr);
    EXPECT_TRUE(result.HostPath.empty());
    EXPECT_EQ(hostModes, std::vector<ReadMode>{ReadMode::NoBytes});
    const auto skipped = hook->Of("read", static_cast<int>(DriverReadEvent::Generic));
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].message, "Skipping file a.json because ReadBytes is false");
    EXPECT_EQ(skipped[0].level, Core::ELogLevel::Message);
}

// Each kind of bad input gets its own error. The last word of "Buffer is empty empty" and of
// "returned null buffer null" is the file name asked for, without .gz.
TEST(UnGzDriverTest, FailuresNameTheFile)
{
    HookScope hook;
    GzStack stack;
    stack.host->Add("gzip.txt.gz", Str(Gzipped("a gzip file, not raw deflate")))
        .Add("empty.gz", "")
        .Add("null.gz", "");
    // A replaced onRead has to look up the content itself. null.gz gets a result with no buffer,
    // while empty.gz gets a buffer with no bytes in it.
    stack.host->onRead = [&](std::string name, ReadOptions, Sys::CancellationToken) {
        if (name == "null.gz")
            return Sys::Task<ReadResult>::FromResult(ReadResult{});
        return Sys::Task<ReadResult>::FromResult(ReadResult::Of(Bytes(stack.host->files[name])));
    };
    stack.Build();

    // The extension does not make a gzip header acceptable: the bytes are taken as raw deflate,
    // and the header breaks that.
    EXPECT_EQ(FailureOf(stack.driver->Read("gzip.txt", Options(), {})).type, "System.IO.InvalidDataException");
    const auto empty = FailureOf(stack.driver->Read("empty", Options(), {}));
    EXPECT_EQ(empty.type, "System.Exception");
    EXPECT_EQ(empty.message, "Buffer is empty empty");
    EXPECT_EQ(FailureOf(stack.driver->Read("null", Options(), {})).message, "Driver Host returned null buffer null");

    const auto missing = FailureOf(stack.driver->Read("missing", Options(), {}));
    EXPECT_EQ(missing.type, "System.IO.FileNotFoundException");
    EXPECT_EQ(missing.message, "UnGzDriver: file not found missing");
    const auto notFound = hook->Of("read", static_cast<int>(DriverReadEvent::NotFound));
    // Exactly one event: the three failures before it concern files that exist, so they do not
    // count as not found.
    ASSERT_EQ(notFound.size(), 1u);
    EXPECT_EQ(notFound[0].name, "missing");
    EXPECT_EQ(notFound[0].level, Core::ELogLevel::Debug);
    EXPECT_FALSE(notFound[0].message.has_value());
}

// Taking .gz off "dir/...gz" leaves "dir/..". The packed name has no '..' segment, so the check
// must run on the name after the extension is removed.
TEST(UnGzDriverTest, APackedNameThatUnpacksToAnUnsafeNameFailsTheListing)
{
    GzStack stack;
    stack.host->Add("dir/...gz", Str(Packed("x")));
    stack.Build();
    const auto failure = FailureOf(stack.driver->GetNames({}));
    EXPECT_EQ(failure.type, "System.IO.InvalidDataException");
    EXPECT_EQ(failure.message, "UnGzDriver: the entry name 'dir/..' is not a safe relative path: it has a '..' segment.");
    // Nothing was published: the next call lists the host again.
    stack.host->names.erase("dir/...gz");
    EXPECT_TRUE(stack.driver->GetNames({}).GetResult()->Count() == 0);
    EXPECT_EQ(stack.host->listings.load(), 2);
}
