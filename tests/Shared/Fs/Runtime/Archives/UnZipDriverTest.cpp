/*
 * Checks how UnZipDriver lays the entries of one zip file over its host: entry names are unpacked
 * from the archive, other names are passed to the host. ZipStack holds both drivers; a test adds
 * an archive made with ZipBuilder, calls Build, then lists or reads. The archive is fetched on
 * first need and then kept, so the host's read log shows each load. WithRecordedSize changes the
 * size a header states, to see what a read does when header and content disagree.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include "Shared/Base/Sys/Tasks/ThreadPool.h"
#include "Shared/Base/Sys/Tasks/WhenAll.h"
#include "Shared/Fs/Runtime/Archives/ArchiveTestSupport.h"
#include "Shared/Fs/Runtime/Archives/UnZipDriver.h"

using namespace Core::Fs;
using namespace FsTest;
using namespace ArchiveTest;

namespace {

// driver is null until Build has run, so Read must come after it.
struct ZipStack {
    std::shared_ptr<FakeDriver> host = std::make_shared<FakeDriver>("Tests.Host");
    std::shared_ptr<UnZipDriver> driver;

    // Reads nothing from the host yet. An unreadable archive is therefore reported by the first
    // listing or read, not here.
    UnZipDriver& Build(const std::string& archive = "c.zip")
    {
        driver = std::make_shared<UnZipDriver>(host, archive);
        return *driver;
    }
    ReadResult Read(const std::string& name, ReadOptions options = Options())
    {
        return driver->Read(name, std::move(options), {}).GetResult();
    }
};

// Records what a read reported to its validator, and accepts it.
struct RecordingValidator final : IContentValidator {
    // Notes just whether data and hash were present, and copies the path into a string, because a
    // view need not stay valid after the call.
    bool IsValidOrThrow(std::string_view path, const ByteVector* data, const ByteVector*, const ByteVector* calculated,
                        std::int32_t, std::int32_t readSize, bool) override
    {
        seenPath = path;
        hadData = data != nullptr;
        hadHash = calculated != nullptr;
        seenSize = readSize;
        return true;
    }
    std::string seenPath;
    bool hadData = false;
    bool hadHash = false;
    // No real size is negative, so -1 shows that the validator was not called.
    std::int32_t seenSize = -1;
};

// 53 characters, the length that the wrong sizes in the tests below are measured against.
const std::string kText = "a text that compresses: text text text text text text";

// The most memory this process has had resident so far, in KiB.
long PeakResidentKiB()
{
    rusage usage{};
    // This is a high-water mark that does not fall when memory is freed, so two readings show how
    // far the work between them raised it.
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One entry of each kind: a directory, a deflated file, a stored one (last argument true) and an
// empty one.
std::string SampleZip()
{
    return ZipBuilder().Dir("docs/").File("docs/a.txt", kText).File("b.bin", "stored bytes", true).File("e.txt", "").Build();
}

} // namespace

TEST(UnZipDriverTest, ListsFileEntriesAndReadsThem)
{
    HookScope hook;
    ZipStack stack;
    stack.host->Add("c.zip", SampleZip()).Add("other.txt", "from the host");
    auto& driver = stack.Build();
    EXPECT_EQ(hook->Of("driver", static_cast<int>(DriverEvent::Ctor))[0].message, "Tests.Host; c.zip");

    // The handled name is the archive name given to the constructor, so answering takes no read of
    // the host.
    EXPECT_EQ(driver.GetHandledHostNames({}).GetResult()->ToVector(), std::vector<std::string>{"c.zip"});
    EXPECT_EQ(stack.host->Reads(), 0);

    // Lists the entries alone: neither c.zip nor other.txt appears, although both can still be
    // read through this driver.
    EXPECT_EQ(driver.GetNames({}).GetResult()->ToVector(), (std::vector<std::string>{"docs/a.txt", "b.bin", "e.txt"}));
    EXPECT_EQ(driver.GetArchiveNames({}).GetResult(), driver.GetNames({}).GetResult());
    EXPECT_EQ(Text(stack.Read("docs/a.txt").Bytes), kText);
    EXPECT_EQ(Text(stack.Read("b.bin").Bytes), "stored bytes");
    // An empty entry gives a buffer of length zero. Null is kept for reads that ask for no bytes.
    const auto empty = stack.Read("e.txt");
    ASSERT_NE(empty.Bytes, nullptr);
    EXPECT_TRUE(empty.Bytes->empty());
    EXPECT_TRUE(empty.HostPath.empty());

    // Names that are not entries are the host's, the archive itself included.
    EXPECT_EQ(Text(stack.Read("c.zip").Bytes), stack.host->files["c.zip"]);
    EXPECT_EQ(Text(stack.Read("other.txt").Bytes), "from the host");
    // Directory entries are not kept as names, so docs/ goes to the host and the host's own error
    // comes back.
    EXPECT_EQ(FailureOf(driver.Read("docs/", Options(), {})).message, "not here: docs/");
    // The first c.zip is the driver loading the archive, the second the direct read above. The
    // three entry reads add nothing.
    EXPECT_EQ(stack.host->ReadNames(), (std::vector<std::string>{"c.zip", "c.zip", "other.txt", "docs/"}));
}

TEST(UnZipDriverTest, ChecksEntriesAgainstTheOptions)
{
    ZipStack stack;
    stack.host->Add("c.zip", SampleZip());
    stack.Build();
    const auto size = static_cast<std::int32_t>(kText.size());

    EXPECT_EQ(Text(stack.Read("docs/a.txt", Options(ReadMode::Default, Sha(kText), size)).Bytes), kText);
    // With a hash to check, a NoBytes read still has to unpack the entry and merely returns no
    // buffer. The wrong hash below fails in this mode too.
    EXPECT_EQ(stack.Read("docs/a.txt", Options(ReadMode::NoBytes, Sha(kText), size)).Bytes, nullptr);

    const auto wrongHash = FailureOf(stack.driver->Read("docs/a.txt", Options(ReadMode::NoBytes, Sha("other")), {}));
    // ASSERT instead of EXPECT, because rethrow_exception must not be given a null pointer; a
    // matching type means there was an exception to keep.
    ASSERT_EQ(wrongHash.type, "Core.Util.HashException");
    try {
        std::rethrow_exception(wrongHash.error);
    } catch (const Sys::FileLoadException& e) {
        EXPECT_EQ(e.FileName(), "ZipDriver(c.zip): docs/a.txt");
    }
    EXPECT_EQ(FailureOf(stack.driver->Read("b.bin", Options(ReadMode::Default, std::nullopt, 3), {})).message,
              "Invalid content size of received data 3 (expect) != 12 (calc), path: ZipDriver(c.zip): b.bin");
}

TEST(UnZipDriverTest, ANoBytesReadWithoutAHashOpensNothing)
{
    ZipStack stack;
    // The entry's stored bytes are damaged: only opening and reading it would notice (its CRC).
    std::string zip = ZipBuilder().File("a.txt", kText, true).Build();
    // Finds the text because the entry is stored and stands in the archive as it is; a deflated
    // one would not contain it.
    const auto at = zip.find(kText);
    ASSERT_NE(at, std::string::npos);
    // XOR with a non-zero value always changes the byte. Lengths and headers stay as they were, so
    // the checksum alone gives the damage away.
    zip[at + 3] ^= 0x5A;
    stack.host->Add("c.zip", zip);
    stack.Build();

    auto validator = std::make_shared<RecordingValidator>();
    EXPECT_EQ(stack.Read("a.txt", Options(ReadMode::NoBytes, std::nullopt, 0, validator)).Bytes, nullptr);
    EXPECT_EQ(validator->seenPath, "ZipDriver(c.zip): a.txt");
    EXPECT_FALSE(validator->hadData);
    EXPECT_FALSE(validator->hadHash);
    // Nothing was unpacked that could be counted, so the reported size, 53, is the one the archive
    // records.
    EXPECT_EQ(validator->seenSize, static_cast<std::int32_t>(kText.size()));

    // The same entry read with its bytes does fail, which shows that the damage is real and the
    // earlier read did not touch it.
    EXPECT_EQ(FailureOf(stack.driver->Read("a.txt", Options(), {})).type, "System.IO.InvalidDataException");
}

TEST(UnZipDriverTest, RefusesWhatTheArchiveMisstates)
{
    // a.txt is stored and b.txt deflated, so the loop below takes each wrong size through both
    // forms.
    const std::string zip = ZipBuilder().File("a.txt", kText, true).File("b.txt", kText).Build();
    // Builds a new stack for each call, so no case works on an archive that an earlier one loaded.
    const auto fails = [](const std::string& archive, const std::string& entry, ReadMode mode = ReadMode::Default,
                          std::optional<ByteVector> hash = std::nullopt) {
        ZipStack stack;
        stack.host->Add("c.zip", archive);
        stack.Build();
        return FailureOf(stack.driver->Read(entry, Options(mode, std::move(hash)), {}));
    };

    // A recorded size that would make the read allocate beyond the cap is refused before anything
    // is allocated.
    const auto huge = fails(WithRecordedSize(zip, "a.txt", 0xFFFFFFF0u), "a.txt");
    EXPECT_EQ(huge.type, "System.IO.InvalidDataException");
    EXPECT_EQ(huge.message, "ZipDriver(c.zip): the entry 'a.txt' records 4294967280 bytes, more than the 268435456 "
                            "an entry may hold");

    // Content longer or shorter than recorded never comes back as the recorded size.
    for (const char* entry : {"a.txt", "b.txt"}) {
        // The header says 10 but 53 bytes follow. The default read writes into a stream that
        // cannot grow past the recorded size, so it fails instead of returning the first ten
        // bytes.
        const auto longer = fails(WithRecordedSize(zip, entry, 10), entry);
        EXPECT_EQ(longer.type, "System.NotSupportedException") << entry;
        EXPECT_EQ(longer.message, "Memory stream is not expandable.") << entry;
        // Hashed without keeping the bytes, the read still stops at the recorded size.
        const auto longerHashed = fails(WithRecordedSize(zip, entry, 10), entry, ReadMode::NoBytes, Sha(kText));
        EXPECT_EQ(longerHashed.message, "ZipDriver(c.zip): " + std::string(entry) +
                                            ": the entry holds more bytes than its header records");
        // Now the header says 63 and the content ends after 53, ten bytes short.
        const auto shorter = fails(WithRecordedSize(zip, entry, static_cast<std::uint32_t>(kText.size() + 10)), entry);
        EXPECT_EQ(shorter.type, "System.IO.InvalidDataException") << entry << ": " << shorter.message;
    }
}

TEST(UnZipDriverTest, AClaimedSizeCostsNoMemoryUntilTheBytesArrive)
{
    // A few hundred bytes whose headers claim 250 MB per entry, below the cap: every read fails as
    // short content without having set aside what the headers claim.
    constexpr std::uint32_t kClaimed = 250u * 1024 * 1024;
    const std::string zip =
        WithRecordedSize(WithRecordedSize(ZipBuilder().File("a.txt", kText).File("b.txt", kText, true).Build(),
                                          "a.txt", kClaimed),
                         "b.txt", kClaimed);
    ASSERT_LT(zip.size(), 1000u);
    ZipStack stack;
    stack.host->Add("c.zip", zip);
    stack.Build();

    const long before = PeakResidentKiB();
    for (const std::string entry : {"a.txt", "b.txt"}) {
        // Both entries are read without and with a hash, four reads in all, since either way could
        // set memory aside up front.
        for (const auto& hash : {std::optional<ByteVector>(), std::optional<ByteVector>(Sha(kText))}) {
            const auto failure = FailureOf(stack.driver->Read(entry, Options(ReadMode::Default, hash), {}));
            EXPECT_EQ(failure.type, "System.IO.InvalidDataException") << entry;
            // rfind with start 0 can match nowhere but at the beginning, so this checks the prefix
            // and leaves the rest of the message open.
            EXPECT_EQ(failure.message.rfind("ZipDriver(c.zip): " + entry + ": ", 0), 0u) << failure.message;
        }
    }
    // 64 MiB is about a quarter of one claimed entry, so filling a single buffer of the claimed
    // size would go past it.
    EXPECT_LT(PeakResidentKiB() - before, 64 * 1024) << "KiB of peak resident memory";
}

TEST(UnZipDriverTest, RejectsUnsafeEntryNames)
{
    // One name for each rule: a parent segment, an absolute path, a backslash and a drive letter.
    // fine.txt comes first in the archive, yet the whole listing fails; the bad entry is not just
    // left out.
    for (const std::string name : {"../evil.txt", "/abs.txt", "dir\\x.txt", "C:x.txt"}) {
        ZipStack stack;
        stack.host->Add("c.zip", ZipBuilder().File("fine.txt", "ok").File(name, "bad").Build());
        stack.Build();
        const auto failure = FailureOf(stack.driver->GetNames({}));
        EXPECT_EQ(failure.type, "System.IO.InvalidDataException") << name;
        EXPECT_EQ(failure.message.rfind("ZipDriver(c.zip): the entry name '" + name + "' is not a safe relative path", 0), 0u)
            << failure.message;
    }
}

TEST(UnZipDriverTest, AnUnreadableArchiveFailsUntilTheHostHasAGoodOne)
{
    ZipStack stack;
    stack.host->Add("c.zip", "this is no zip archive");
    auto& driver = stack.Build();
    const auto failure = FailureOf(driver.GetNames({}));
    EXPECT_EQ(failure.type, "System.IO.InvalidDataException");
    EXPECT_EQ(failure.message.rfind("ZipDriver(c.zip): ", 0), 0u) << failure.message;

    // Puts a good archive under the same name. The failed load was not remembered, so the next
    // read fetches c.zip again, the second one in the log below.
    stack.host->files["c.zip"] = SampleZip();
    EXPECT_EQ(Text(stack.Read("b.bin").Bytes), "stored bytes");
    EXPECT_EQ(stack.host->ReadNames(), (std::vector<std::string>{"c.zip", "c.zip"}));
}

// Nothing has loaded the archive when the reads start, so they may also meet while it is being
// opened. A stream position shared between reads would mix up their contents.
TEST(UnZipDriverTest, ConcurrentReadsEachGetTheirOwnEntryStream)
{
    ZipStack stack;
    const std::string big = LargeText(200000);
    const std::string small = LargeText(3000);
    stack.host->Add("c.zip", ZipBuilder().File("big.bin", big).File("small.bin", small, true).Build());
    stack.Build();

    std::vector<Sys::Task<ReadResult>> reads;
    // Even numbers read the deflated big.bin, odd ones the stored small.bin. Every third read also
    // checks a hash: 0, 6, 12 and 18 for big.bin, 3, 9, 15 and 21 for small.bin.
    for (int i = 0; i < 24; ++i) {
        const std::string name = i % 2 == 0 ? "big.bin" : "small.bin";
        const std::string& content = i % 2 == 0 ? big : small;
        std::optional<ByteVector> hash;
        if (i % 3 == 0)
            hash = Sha(content);
        auto driver = stack.driver;
        // Captures copies, because the pool may run this after the loop pass has ended and
        // references to its locals would dangle.
        reads.push_back(Sys::ThreadPool::Shared().Run([driver, name, hash] {
            return driver->Read(name, Options(ReadMode::Default, hash), {});
        }));
    }
    const auto results = Sys::WhenAll(std::move(reads)).GetResult();
    // Results stand in the order of the tasks, so the index tells which content to expect.
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(Text(results[i].Bytes), i % 2 == 0 ? big : small) << i;
}

TEST(UnZipDriverTest, DisposalClosesTheArchiveOnceAndLeavesTheHost)
{
    ZipStack stack;
    stack.host->Add("c.zip", SampleZip());
    auto& driver = stack.Build();
    // Loads the archive first, so that Dispose has an open one to close.
    EXPECT_EQ(Text(stack.Read("b.bin").Bytes), "stored bytes");
    driver.Dispose();
    // A repeated Dispose has to pass without an error.
    driver.Dispose();
    EXPECT_EQ(FailureOf(driver.Read("b.bin", Options(), {})).type, "System.ObjectDisposedException");
    EXPECT_EQ(FailureOf(driver.GetNames({})).type, "System.ObjectDisposedException");
    EXPECT_EQ(stack.host->disposals.load(), 0);
}
