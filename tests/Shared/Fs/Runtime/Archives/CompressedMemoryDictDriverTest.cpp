/*
 * Tests the in-memory form of an .fsgz archive and the driver that serves its entries in front of
 * a host driver. Archives are put together in memory, packed with raw DEFLATE and then either
 * loaded directly through Load or placed on a fake host under the name b.fsgz. The dictionary
 * tests cover layout, entry names and the size limit; the driver tests cover loading on demand,
 * fallback to the host, checks against the read options, and disposal. Expected messages are
 * compared word for word in most cases, so rewording an error breaks them.
 */
#include <gtest/gtest.h>

#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Shared/Fs/Runtime/Archives/ArchiveTestSupport.h"
#include "Shared/Fs/Runtime/Archives/CompressedMemoryDictDriver.h"
#include "Shared/Fs/Runtime/Archives/CompressibleMemoryDataDict.h"

using namespace Core::Fs;
using namespace FsTest;
using namespace ArchiveTest;
using Core::Fs::Utils::CompressibleMemoryDataDict;

namespace {

// Takes the unpacked layout and packs it itself, so a case only has to describe what lies inside.
// The name b.fsgz turns up again in the expected messages.
std::unique_ptr<CompressibleMemoryDataDict> Load(const ByteVector& content, std::int64_t cap = Archives::kMaxDecompressedSize)
{
    // Declared before the stream, which is given a span over these bytes, so the buffer outlives
    // its reader.
    const ByteVector file = Packed(content);
    Sys::MemoryStream stream{std::span<const std::uint8_t>(file)};
    return CompressibleMemoryDataDict::Deserialize(stream, "b.fsgz", cap);
}

// Returns the type and message of the exception as plain values. If the load succeeds the result
// is an empty Failure, which then fails the caller's comparison with the expected type.
Failure LoadFailure(const ByteVector& content, std::int64_t cap = Archives::kMaxDecompressedSize)
{
    try {
        Load(content, cap);
    } catch (const std::exception& e) {
        return {std::string(Sys::ExceptionTypeName(e)), e.what(), std::current_exception()};
    }
    return {};
}

// Holds the fake host and the driver over it. Build must be called before Read, because driver is
// null until then.
struct DictStack {
    std::shared_ptr<FakeDriver> host = std::make_shared<FakeDriver>("Tests.Host");
    std::shared_ptr<CompressedMemoryDictDriver> driver;

    CompressedMemoryDictDriver& Build(const std::string& archive = "b.fsgz")
    {
        driver = std::make_shared<CompressedMemoryDictDriver>(host, archive);
        return *driver;
    }
    ReadResult Read(const std::string& name, ReadOptions options = Options())
    {
        return driver->Read(name, std::move(options), {}).GetResult();
    }
};

// One stored and one compressed entry, so both ways of reading are covered; tests also rely on
// this order when they compare names.
const std::vector<FsgzEntry> kTwoEntries{{"stored.txt", "stored as is", false},
                                         {"dir/packed.json", "{\"packed\":true,\"again\":\"packed packed packed\"}", true}};

} // namespace

TEST(CompressibleMemoryDataDictTest, KeepsEntriesAsStoredAndDecompressesOnEachRequest)
{
    auto dict = Load(FsgzContent(kTwoEntries));
    EXPECT_EQ(dict->Keys(), (std::vector<std::string>{"stored.txt", "dir/packed.json"}));

    BytesPtr stored;
    ASSERT_TRUE(dict->TryGetData("stored.txt", false, stored));
    EXPECT_EQ(Text(stored), "stored as is");
    // Compares the pointers, not the text: a stored entry is handed out without a copy.
    EXPECT_EQ(stored, dict->Entries().Find("stored.txt")->Data); // the stored array itself

    BytesPtr first;
    BytesPtr second;
    ASSERT_TRUE(dict->TryGetData("dir/packed.json", false, first));
    ASSERT_TRUE(dict->TryGetData("dir/packed.json", false, second));
    EXPECT_EQ(Text(first), kTwoEntries[1].content);
    // The texts agree but the arrays differ, so the second request unpacked the entry again.
    EXPECT_NE(first, second);
    EXPECT_TRUE(dict->Entries().Find("dir/packed.json")->Compressed);

    // Memoised, the entry turns into its decompressed form and is no longer decompressed.
    BytesPtr memoised;
    // The true argument asks the dictionary to keep the unpacked bytes, so this call changes the
    // entry for later readers.
    ASSERT_TRUE(dict->TryGetData("dir/packed.json", true, memoised));
    EXPECT_FALSE(dict->Entries().Find("dir/packed.json")->Compressed);
    BytesPtr after;
    ASSERT_TRUE(dict->TryGetData("dir/packed.json", false, after));
    EXPECT_EQ(after, memoised);

    // Starts out non-null, so the check below proves that a miss clears the output and does not
    // merely leave it alone.
    BytesPtr none = stored;
    EXPECT_FALSE(dict->TryGetData("missing", false, none));
    EXPECT_EQ(none, nullptr);
}

TEST(CompressibleMemoryDataDictTest, EmptyArchivesAndRepeatedNames)
{
    EXPECT_TRUE(Load(FsgzContent({}))->Keys().empty());

    // The second "a" takes over the content but keeps the place of the first, hence the order a,
    // b. It is also compressed while the first was stored, so reading "later" shows that the flag
    // was replaced together with the data.
    const auto dict = Load(FsgzContent({{"a", "first"}, {"b", "other"}, {"a", "later", true}}));
    EXPECT_EQ(dict->Keys(), (std::vector<std::string>{"a", "b"}));
    BytesPtr data;
    ASSERT_TRUE(dict->TryGetData("a", false, data));
    EXPECT_EQ(Text(data), "later");
}

TEST(CompressibleMemoryDataDictTest, RejectsDamagedLayouts)
{
    const ByteVector body = Bytes("data");
    // One damaged layout, with the exception type and the full message it must lead to; what only
    // labels a failed check.
    struct Case {
        const char* what;
        ByteVector content;
        const char* type;
        const char* message;
    };
    // The byte counts in the messages follow from the layout. For the oversized count, 15 bytes
    // remain: a 7-byte header (name length 1, name 1, flag 1, data length 4) and an 8-byte body
    // (guard 4, data 4). For the oversized data length only the 4 data bytes remain, as the guard
    // is already past. The name length FF FF FF FF 0F decodes to 4294967295, above the int32
    // maximum of 2147483647.
    const std::vector<Case> cases{
        {"wrong magic", FsgzWriter().Int32(0x7A677367).Int32(0).Int32(0x00C0FFEE).bytes, "System.Exception",
         "Invalid header exception"},
        {"wrong first guard", FsgzWriter().Head(0, 0x00C0FFEF).bytes, "System.Exception", "Invalid guard bytes"},
        {"wrong body guard", FsgzWriter().Head(1).Header("a", false, 4).Body(body, 0x00C0FFED).bytes,
         "System.Exception", "Invalid guard bytes"},
        {"ends inside the head", FsgzWriter().Int32(0x7A677366).Int32(0).bytes, "System.IO.EndOfStreamException",
         "Unable to read beyond the end of the stream."},
        {"not even deflate", Bytes(""), "System.IO.EndOfStreamException",
         "Unable to read beyond the end of the stream."},
        {"negative count", FsgzWriter().Head(-1).bytes, "System.IO.InvalidDataException",
         "Invalid .fsgz archive b.fsgz: the entry count -1 does not fit in the 0 bytes that follow"},
        {"count beyond the content", FsgzWriter().Head(0x7FFFFFFF).Header("a", false, 4).Body(body).bytes,
         "System.IO.InvalidDataException",
         "Invalid .fsgz archive b.fsgz: the entry count 2147483647 does not fit in the 15 bytes that follow"},
        {"name length over 5 bytes",
         FsgzWriter().Head(1).Raw("\x80\x80\x80\x80\x80\x01").Raw(std::string(20, 'x')).bytes,
         "System.IO.InvalidDataException",
         "Invalid .fsgz archive b.fsgz: the name length of entry 0 is not a valid 7-bit encoded length"},
        {"name length above the int32 range",
         FsgzWriter().Head(1).Raw("\xFF\xFF\xFF\xFF\x0F").Raw(std::string(20, 'x')).bytes,
         "System.IO.InvalidDataException",
         "Invalid .fsgz archive b.fsgz: the name length of entry 0 is not a valid 7-bit encoded length"},
        {"name beyond the content", FsgzWriter().Head(1).Length7Bit(1000).Raw(std::string(20, 'x')).bytes,
         "System.IO.InvalidDataException",
         "Invalid .fsgz archive b.fsgz: the name length 1000 of entry 0 exceeds the 20 bytes that follow"},
        {"negative data length", FsgzWriter().Head(1).Header("a", false, -4).Body(body).bytes,
         "System.IO.InvalidDataException", "Invalid .fsgz archive b.fsgz: the entry 'a' has the negative data length -4"},
        {"data beyond the content", FsgzWriter().Head(1).Header("a", false, 0x7FFFFFF0).Body(body).bytes,
         "System.IO.InvalidDataException",
         "Invalid .fsgz archive b.fsgz: the data length 2147483632 of entry 'a' exceeds the 4 bytes that follow"},
    };
    for (const auto& c : cases) {
        const auto failure = LoadFailure(c.content);
        EXPECT_EQ(failure.type, c.type) << c.what;
        EXPECT_EQ(failure.message, c.message) << c.what;
    }
}

TEST(CompressibleMemoryDataDictTest, RejectsUnsafeEntryNames)
{
    // Every name breaks one rule, and the message gives that rule. The name with a NUL needs its
    // explicit length of 3, or the string would end after "a".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "'' is not a safe relative path: it is empty."},
        {"/etc/passwd", "'/etc/passwd' is not a safe relative path: it is rooted."},
        {"db/../../x", "'db/../../x' is not a safe relative path: it has a '..' segment."},
        {"a\\b", "'a\\b' is not a safe relative path: it contains a backslash."},
        {std::string("a\0b", 3), "'a\\x00b' is not a safe relative path: it contains a NUL character."},
        {"C:x", "'C:x' is not a safe relative path: it starts with a drive prefix."},
    };
    for (const auto& [name, reason] : cases) {
        // An acceptable entry comes first, so the case shows that one bad name refuses the whole
        // archive and not just its own entry.
        const auto failure = LoadFailure(FsgzContent({{"fine", "ok"}, {name, "bad"}}));
        EXPECT_EQ(failure.type, "System.IO.InvalidDataException") << name;
        EXPECT_EQ(failure.message, ".fsgz archive b.fsgz: the entry name " + reason) << name;
    }
}

TEST(CompressibleMemoryDataDictTest, CapsWhatTheArchiveAndAnEntryUnpackTo)
{
    // A tiny file that unpacks to a lot: refused at the cap instead of filling memory.
    const ByteVector bomb = FsgzContent({{"zeros", std::string(1 << 20, '\0')}});
    // 64 * 1024 is the 65536 quoted in the message, well below the content.
    const auto failure = LoadFailure(bomb, 64 * 1024);
    EXPECT_EQ(failure.type, "System.IO.InvalidDataException");
    EXPECT_NE(failure.message.find("exceeds the limit of 65536"), std::string::npos) << failure.message;
    // The same bytes load under a cap of 2097152, so the refusal above came from the limit and not
    // from the layout. The content is 1048603 bytes: the zeros, 12 for the head, 11 for the entry
    // header and 4 for the guard.
    EXPECT_EQ(Load(bomb, 2 << 20)->Keys().size(), 1u);
}

TEST(CompressedMemoryDictDriverTest, ServesEntriesAndLeavesOtherNamesToTheHost)
{
    // Must exist before Build, because the event checked first is raised while the driver is being
    // constructed.
    HookScope hook;
    DictStack stack;
    stack.host->Add("b.fsgz", Fsgz(kTwoEntries)).Add("plain.txt", "from the host");
    auto& driver = stack.Build();
    EXPECT_EQ(hook->Of("driver", static_cast<int>(DriverEvent::Ctor))[0].message, "Tests.Host; b.fsgz");

    // The handled name is known without loading anything.
    EXPECT_EQ(driver.GetHandledHostNames({}).GetResult()->ToVector(), std::vector<std::string>{"b.fsgz"});
    // No host read so far: the archive is fetched only when its names or entries are needed.
    EXPECT_EQ(stack.host->Reads(), 0);

    EXPECT_EQ(driver.GetNames({}).GetResult()->ToVector(), (std::vector<std::string>{"stored.txt", "dir/packed.json"}));
    EXPECT_EQ(driver.GetArchiveNames({}).GetResult(), driver.GetNames({}).GetResult());
    EXPECT_EQ(Text(stack.Read("stored.txt").Bytes), "stored as is");
    EXPECT_EQ(Text(stack.Read("dir/packed.json").Bytes), kTwoEntries[1].content);
    // The bytes came out of the archive, so there is no host path to report.
    EXPECT_TRUE(stack.Read("dir/packed.json").HostPath.empty());
    EXPECT_EQ(Text(stack.Read("plain.txt").Bytes), "from the host");
    // The archive does not hold this name, so the request goes on to the host, as the list of host
    // reads below confirms.
    EXPECT_EQ(FailureOf(driver.Read("missing", Options(), {})).type, "System.IO.FileNotFoundException");
    // Loaded once; the other host reads are the names the archive does not hold.
    EXPECT_EQ(stack.host->ReadNames(), (std::vector<std::string>{"b.fsgz", "plain.txt", "missing"}));
}

TEST(CompressedMemoryDictDriverTest, ChecksEntriesAgainstTheOptions)
{
    DictStack stack;
    stack.host->Add("b.fsgz", Fsgz(kTwoEntries));
    stack.Build();
    const std::string& packed = kTwoEntries[1].content;
    // The length of the unpacked text, which is what the size option is compared with, not the
    // packed length inside the archive.
    const auto size = static_cast<std::int32_t>(packed.size());

    EXPECT_EQ(Text(stack.Read("dir/packed.json", Options(ReadMode::Default, Sha(packed), size)).Bytes), packed);

    // NoBytes: no bytes back, but the size check still sees the entry's length.
    EXPECT_EQ(stack.Read("dir/packed.json", Options(ReadMode::NoBytes, Sha(packed), size)).Bytes, nullptr);
    // No hash is given, so only the size, one too large, can cause the failure.
    const auto wrongSize = FailureOf(stack.driver->Read("dir/packed.json", Options(ReadMode::NoBytes, std::nullopt, size + 1), {}));
    EXPECT_EQ(wrongSize.message, Sys::Format("Invalid content size of received data {0} (expect) != {1} (calc), path: "
                                            "MemoryDictDriver(b.fsgz): dir/packed.json",
                                            size + 1, size));

    const auto wrongHash = FailureOf(stack.driver->Read("stored.txt", Options(ReadMode::Default, Sha("other")), {}));
    // ASSERT stops the test here if the type is wrong, so the rethrow below runs only when there
    // is an exception to rethrow.
    ASSERT_EQ(wrongHash.type, "Core.Util.HashException");
    try {
        // Rethrown to reach FileName, which Failure does not carry. Catching it as
        // FileLoadException also checks the base class, since any other type would escape and fail
        // the test.
        std::rethrow_exception(wrongHash.error);
    } catch (const Sys::FileLoadException& e) {
        EXPECT_EQ(e.FileName(), "MemoryDictDriver(b.fsgz): stored.txt");
    }
}

TEST(CompressedMemoryDictDriverTest, AFailedLoadIsRetriedAndADisposedDriverRefusesReads)
{
    DictStack stack;
    // The guard is 7 where the format expects another value, so the first load fails.
    stack.host->Add("b.fsgz", Str(Packed(FsgzWriter().Head(0, 7).bytes)));
    auto& driver = stack.Build();
    EXPECT_EQ(FailureOf(driver.GetNames({})).message, "Invalid guard bytes");

    // The host file is replaced under the same driver. A remembered failure would make the next
    // call fail as well; two names show that the archive was read again.
    stack.host->files["b.fsgz"] = Fsgz({{"x", "1"}, {"y", "2"}});
    EXPECT_EQ(driver.GetNames({}).GetResult()->Count(), 2);

    driver.Dispose();
    // "x" was already loaded, so the refusal comes from the disposed state and not from a missing
    // entry.
    EXPECT_EQ(FailureOf(driver.Read("x", Options(), {})).type, "System.ObjectDisposedException");
    EXPECT_EQ(FailureOf(driver.GetNames({})).type, "System.ObjectDisposedException");
    // A second Dispose must pass without an exception.
    driver.Dispose();
    // The driver shares the host with the stack and leaves it undisposed, even after two Dispose
    // calls.
    EXPECT_EQ(stack.host->disposals.load(), 0);
}
