/*
 * Tests TagDriver, which presents one build out of a content store. The record at the tag path
 * carries a payload naming the list, ls/<hash>, and each list item leads to db/<name>.<hash>.db.
 * The first GetNames or Read has to validate record and list, and later calls reuse them.
 * FakeDriver serves as host where the reads or options are inspected, and LocalDriver where
 * content must really be checked, since the leaf driver applies the validators and digests. The
 * last test puts the driver on top of a cache and layers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "Shared/Base/Sys/Core/Utf.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Shared/Fs/Runtime/CacheDriver.h"
#include "Shared/Fs/Runtime/LayersDriver.h"
#include "Shared/Fs/Runtime/LocalDriver.h"
#include "Shared/Fs/Runtime/TagDriver.h"
#include "TagDriverTestSupport.h"

using namespace Core::Fs;
using namespace FsTest;

namespace {

// The order of the items matters: tests refer to config.json as ItemPath(0) and to
// bundles/ui.bundle as ItemPath(1). Their contents are 7 and 12 bytes long, which the size checks
// rely on.
TagStore SmallStore()
{
    TagStore store;
    store.Add("config.json", "{\"v\":1}").Add("bundles/ui.bundle", "bundle bytes");
    return store;
}

// Copies the names into a sorted vector, so comparisons don't depend on the set's iteration order.
std::vector<std::string> Sorted(const NameSetPtr& names)
{
    std::vector<std::string> sorted(names->begin(), names->end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Deletes nothing. Each call is kept whole, so calls.size() is the number of cleanups requested.
class RecordingCleaner final : public ICacheCleaner {
public:
    void CleanupCache(const std::vector<std::string>& doNotRemoveNames) override { calls.push_back(doNotRemoveNames); }
    std::vector<std::vector<std::string>> calls;
};

} // namespace

TEST(TagDriverTest, OnlyTagPathsAreAccepted)
{
    HookScope hook;
    auto host = std::make_shared<FakeDriver>();
    const std::string hex40 = "0123456789abcdef0123456789abcdef01234567";
    for (const std::string& path : std::vector<std::string>{"tag/latest", "tag/" + hex40})
        EXPECT_TRUE(TagDriver::IsTagPath(path)) << path;
    // Position 10 holds an 'a', so this differs from the accepted name only in the case of one
    // digit.
    std::string upper = hex40;
    upper[10] = 'A';
    // The hashes with a digit cut or added have 39 and 41 digits instead of 40. The trailing
    // newline is listed because an end anchor in a pattern can match just before a final newline.
    // The constructor must refuse exactly what IsTagPath refuses, and its message repeats the
    // path.
    for (const std::string& path :
         std::vector<std::string>{"tag/" + upper, "tag/" + hex40.substr(1), "tag/" + hex40 + "0", "/tag/latest",
                                  "tag/latest/", "tag/latest\n", "tag/Latest", "ls/latest", ""}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(TagDriver::IsTagPath(path));
        try {
            TagDriver driver(host, path);
            FAIL() << "accepted";
        } catch (const Sys::ArgumentException& e) {
            EXPECT_EQ(e.Message(), "TagDriver: path doesn't match acceptable pattern: " + path);
        }
    }
    const TagDriver driver(host, "tag/latest");
    // back() takes the latest constructor line, whatever was logged by the drivers tried before
    // it.
    EXPECT_EQ(hook->Of("driver", static_cast<int>(DriverEvent::Ctor)).back().message, "Tests.FakeDriver; tag/latest");

    // The boolean argument makes no difference to either path.
    EXPECT_EQ(TagDriver::GetListPath("ab", false), "ls/ab");
    EXPECT_EQ(TagDriver::GetListPath("ab", true), "ls/ab");
    EXPECT_EQ(TagDriver::GetItemPath("a/b.json", "ff", false), "db/a/b.json.ff.db");
    EXPECT_EQ(TagDriver::GetItemPath("a/b.json", "ff", true), "db/a/b.json.ff.db");
}

TEST(TagDriverTest, PresentsTheListedFilesOfTheBuild)
{
    const TagStore store = SmallStore();
    auto host = std::make_shared<FakeDriver>();
    store.AddTo(*host);
    // other.json is present on the host both under its plain name and in the db/ layout, but the
    // list doesn't name it. It must therefore neither be listed nor be readable.
    host->Add("other.json", "not in the build").Add("db/other.json." + std::string(64, '0') + ".db", "x");
    TagDriver driver(host, "tag/latest");

    EXPECT_EQ(Sorted(driver.GetNames({}).GetResult()), (std::vector<std::string>{"bundles/ui.bundle", "config.json"}));
    EXPECT_EQ(Text(driver.Read("config.json", Options(), {}).GetResult().Bytes), "{\"v\":1}");
    EXPECT_EQ(Text(driver.Read("bundles/ui.bundle", Options(), {}).GetResult().Bytes), "bundle bytes");
    const auto missing = FailureOf(driver.Read("other.json", Options(), {}));
    EXPECT_EQ(missing.type, "System.IO.FileNotFoundException");
    EXPECT_EQ(missing.message, "TagDriver: file not found other.json");

    // Validated once: the record and the list were read once each.
    EXPECT_EQ(host->ReadNames(), (std::vector<std::string>{"tag/latest", "ls/" + store.ListHash(), store.ItemPath(0),
                                                           store.ItemPath(1)}));
    EXPECT_EQ(driver.GetBuildInfo()->Id, 7);
    EXPECT_EQ(driver.GetListHash()->ListPath, "ls/" + store.ListHash());
    // The digest is taken over the compressed list as stored, not over its JSON text.
    EXPECT_EQ(driver.GetListHash()->Bytes, Sha(store.ListBytes()));
}

TEST(TagDriverTest, ThePayloadIsTrimmedAndUsedAsWritten)
{
    const TagStore store = SmallStore();
    std::string upper = store.ListHash();
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The first payload has blanks around the hash. The second is in upper case and ends in a
    // backslash and an n, which the JSON parser turns into a newline for the trimming to remove.
    for (const std::string& payload : std::vector<std::string>{"  " + store.ListHash() + " ", upper + "\\n"}) {
        SCOPED_TRACE(payload);
        auto host = std::make_shared<FakeDriver>();
        const std::string hex = std::string(Sys::Trim(payload == upper + "\\n" ? upper : store.ListHash()));
        // The files are added by hand, because AddTo would write an unpadded payload and store the
        // list under its lower-case name.
        host->Add("tag/latest", SignedRecord(payload));
        host->Add("ls/" + hex, AsText(store.ListBytes()));
        for (std::size_t i = 0; i < store.items.size(); ++i)
            host->Add(store.ItemPath(i), AsText(store.items[i].stored));
        TagDriver driver(host, "tag/latest");
        EXPECT_EQ(Text(driver.Read("config.json", Options(), {}).GetResult().Bytes), "{\"v\":1}");
        // The path keeps the payload's letter case: an upper-case payload is looked up under an
        // upper-case name and is not converted.
        EXPECT_EQ(driver.GetListHash()->ListPath, "ls/" + hex);
    }
}

TEST(TagDriverTest, ABadRecordOrListFailsValidation)
{
    // Served by a local folder: the leaf driver applies the record's validator and the list's digest.
    const TagStore store = SmallStore();
    using Files = std::map<std::string, ByteVector>;
    // spoil damages a valid set of files before it is written out. messageStart is compared as a
    // prefix, so an empty one accepts any message.
    struct Case {
        const char* what;
        std::function<void(Files&)> spoil;
        const char* type;
        std::string messageStart;
    };
    // Replaces the first occurrence in the record and leaves the signature as it was. from must
    // occur in the text, otherwise find returns npos and replace throws.
    const auto edit = [](Files& files, const std::string& from, const std::string& to) {
        std::string text = AsText(files["tag/latest"]);
        text.replace(text.find(from), from.size(), to);
        files["tag/latest"] = Bytes(text);
    };
    // Each case is meant to get as far as the check it names. Removing the blank after the colon
    // changes no JSON value and still fails, so the signature depends on the text and not on the
    // parsed fields. The short payload is signed correctly and so reaches the hex parser with 63
    // digits. The replaced list is valid DEFLATE and valid JSON, which leaves only its digest to
    // give it away.
    const std::vector<Case> cases = {
        {"no record", [](Files& f) { f.erase("tag/latest"); }, "System.IO.FileNotFoundException",
         "LocalDriver: file not found: "},
        {"tampered record", [&](Files& f) { edit(f, "\"Id\": 7", "\"Id\": 8"); }, "Core.Fs.InvalidSignatureException",
         "Invalid signature for data:"},
        {"no blank after the signature's colon", [&](Files& f) { edit(f, "\"Signature\": ", "\"Signature\":"); },
         "Core.Fs.InvalidSignatureException", "Invalid signature for data:"},
        {"short payload", [](Files& f) { f["tag/latest"] = Bytes(SignedRecord(std::string(63, 'a'))); },
         "System.ArgumentException", "hex string is null or invalid length: actual lenght 63, expected 64"},
        {"record not JSON", [](Files& f) { f["tag/latest"] = Bytes("Signature: none"); }, "System.FormatException",
         ""},
        {"list does not match its hash",
         [&](Files& f) { f["ls/" + store.ListHash()] = Sys::Deflate::Compress(Bytes("{}")); },
         "Core.Util.HashException", "HashException"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // A fresh copy for each case, so the damage done by one doesn't reach the next.
        Files files = store.Files();
        c.spoil(files);
        for (const auto& [name, content] : files)
            folder.Write(name, content);
        TagDriver driver(std::make_shared<LocalDriver>(folder.Path()), "tag/latest");
        const auto failure = FailureOf(driver.GetNames({}));
        EXPECT_EQ(failure.type, c.type);
        // rfind with position 0 can match only at the start, which makes this a starts-with test.
        EXPECT_EQ(failure.message.rfind(c.messageStart, 0), 0u) << failure.message;
        // A failed validation must leave no list behind that a later call could take for a good
        // one.
        EXPECT_FALSE(driver.IsValidated());
        EXPECT_FALSE(driver.GetTagList());
    }
}

TEST(TagDriverTest, AListWithUnsafeOrRepeatedNamesDoesNotLoad)
{
    for (const char* name : {"../../outside", "/etc/passwd", "config.json"}) {
        SCOPED_TRACE(name);
        TagStore store = SmallStore();
        store.Add(name, "x"); // "config.json" a second time
        auto host = std::make_shared<FakeDriver>();
        store.AddTo(*host);
        TagDriver driver(host, "tag/latest");
        // config.json is itself a proper item, yet reading it fails: one bad name rejects the
        // whole list instead of just being skipped.
        const auto failure = FailureOf(driver.Read("config.json", Options(), {}));
        EXPECT_TRUE(failure.type == "System.IO.InvalidDataException" || failure.type == "System.ArgumentException")
            << failure.type;
        EXPECT_FALSE(driver.GetTagList());
    }
}

TEST(TagDriverTest, AFailedValidationIsRetriedReusingTheRecord)
{
    const TagStore store = SmallStore();
    auto host = std::make_shared<FakeDriver>();
    store.AddTo(*host);
    // Only the list fails, so the record is read and accepted first, and GetBuildInfo has a value
    // although validation as a whole failed.
    host->failing.insert("ls/" + store.ListHash());
    TagDriver driver(host, "tag/latest");
    EXPECT_EQ(FailureOf(driver.GetNames({})).message, "fake failure ls/" + store.ListHash());
    EXPECT_TRUE(driver.GetBuildInfo());

    host->failing.clear();
    EXPECT_EQ(driver.GetNames({}).GetResult()->Count(), 2);
    EXPECT_TRUE(driver.IsValidated());
    // tag/latest appears once and the list twice: the second attempt started at the list with the
    // record it already had.
    EXPECT_EQ(host->ReadNames(),
              (std::vector<std::string>{"tag/latest", "ls/" + store.ListHash(), "ls/" + store.ListHash()}));
}

TEST(TagDriverTest, ReadsKeepTheCallersRequestButExpectTheItemsDigestAndSize)
{
    const TagStore store = SmallStore();
    auto host = std::make_shared<FakeDriver>();
    store.AddTo(*host);
    std::optional<ReadOptions> seen;
    // The hook takes the place of the host's own serving, so the content comes from a second fake.
    // Calling host->Read from inside the hook would enter the hook again.
    auto inner = std::make_shared<FakeDriver>();
    store.AddTo(*inner);
    host->onRead = [&seen, inner](std::string name, ReadOptions options, Sys::CancellationToken token) {
        // The record and the list come through the same hook; only the options of an item read are
        // of interest.
        if (name.rfind("db/", 0) == 0)
            seen = options;
        return inner->Read(std::move(name), std::move(options), std::move(token));
    };
    TagDriver driver(host, "tag/latest");

    auto validator = std::make_shared<GenericContentValidator>();
    auto stream = std::make_shared<Sys::MemoryStream>();
    // The digest, the hex text and the size 99 are all wrong for config.json on purpose, so a
    // value passed on unchanged would show up below.
    const auto caller = ReadOptionsHelpers::WithStream(
        ReadOptions(ReadMode::NoBytes, 7, Sha("something else"), std::string("ab"), 99, validator), stream);
    driver.Read("config.json", caller, {}).GetResult();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->ReadMode(), ReadMode::NoBytes);
    EXPECT_EQ(seen->Priority(), 7);
    EXPECT_EQ(seen->RequestId(), caller.RequestId());
    EXPECT_EQ(seen->ValidatorPtr(), validator);
    EXPECT_EQ(seen->RemoteDriverOnlyWriteStream(), stream);
    // These three come from the list, replacing what the caller gave. The size 7 is the byte
    // length of {"v":1} and has nothing to do with the priority 7 above.
    EXPECT_EQ(*seen->ExpectedHashBytes(), Sha("{\"v\":1}"));
    EXPECT_EQ(seen->ExpectedHashHex(), Hex(Sha("{\"v\":1}")));
    EXPECT_EQ(seen->ExpectedSize(), 7);
}

TEST(TagDriverTest, TheCleanerKeepsExactlyTheBuildsFiles)
{
    const TagStore store = SmallStore();
    auto host = std::make_shared<FakeDriver>();
    store.AddTo(*host);
    auto cleaner = std::make_shared<RecordingCleaner>();
    TagDriver driver(host, "tag/latest", cleaner);
    driver.GetNames({}).GetResult();
    driver.Read("config.json", Options(), {}).GetResult();
    // Two operations ask for one cleanup, as the second finds the build already validated.
    ASSERT_EQ(cleaner->calls.size(), 1u);
    // The names are host paths, compared in order: items as listed, then the list, then the tag.
    // Leaving out the last two would let a cleaner remove the files that describe the build.
    EXPECT_EQ(cleaner->calls[0], (std::vector<std::string>{store.ItemPath(0), store.ItemPath(1),
                                                            "ls/" + store.ListHash(), "tag/latest"}));
}

TEST(TagDriverTest, StoredItemsAreCheckedAgainstTheList)
{
    const TagStore store = SmallStore();
    TempFolder folder;
    store.WriteTo(folder);
    // Both versions are 7 bytes long, so only the digest can tell them apart. The next file has 21
    // bytes where the list says 12, which the size check catches without a digest.
    folder.Write(store.ItemPath(0), "{\"v\":2}"); // same size, other content
    folder.Write(store.ItemPath(1), "bundle bytes and more");
    TagDriver driver(std::make_shared<LocalDriver>(folder.Path()), "tag/latest");
    EXPECT_EQ(FailureOf(driver.Read("config.json", Options(), {})).type, "Core.Util.HashException");
    // With the digest trusted, the size still has to match.
    EXPECT_EQ(FailureOf(driver.Read("bundles/ui.bundle", Options(ReadMode::SkipLocalHashCheck), {})).type,
              "Core.Fs.InvalidContentSizeException");
}

TEST(TagDriverTest, TheStandardStackCachesTheBuildAndDropsWhatItNoLongerNames)
{
    const TagStore store = SmallStore();
    TempFolder server;
    store.WriteTo(server);
    TempFolder persistent;
    // An item of another build and a leftover temporary file lie in the cache beforehand. The
    // build names neither, so both must be gone when the folder is listed below.
    persistent.Write("cache/db/old.json." + std::string(64, '1') + ".db", "from an earlier build");
    persistent.Write("cache/.tmp/config.json-abcdefgh.ijk", "left by a crash");

    auto remote = std::make_shared<LocalDriver>(server.Path());
    // The same cache object is used twice: beneath the layers, where reads fill it, and as the
    // TagDriver's cleaner. That way the cleanup works on the very folder the reads use.
    auto cache = std::make_shared<CacheDriver>(remote, persistent / "cache");
    auto layers = std::make_shared<LayersDriver>(cache, std::vector<std::shared_ptr<IDriver>>{});
    TagDriver driver(layers, "tag/latest", cache);

    EXPECT_EQ(Text(driver.Read("config.json", Options(), {}).GetResult().Bytes), "{\"v\":1}");
    EXPECT_EQ(Text(driver.Read("bundles/ui.bundle", Options(), {}).GetResult().Bytes), "bundle bytes");
    std::vector<std::string> cached;
    // Cutting off the folder with its trailing slash leaves names relative to the cache, in the
    // form ItemPath produces.
    for (const auto& file : Sys::Directory::GetFiles(persistent / "cache", Sys::SearchOption::AllDirectories))
        cached.push_back(file.substr((persistent / "cache/").size()));
    std::vector<std::string> expected{store.ItemPath(0), store.ItemPath(1), "ls/" + store.ListHash(), "tag/latest"};
    // Only the expected names are sorted here, so the comparison also needs GetFiles to return its
    // paths in sorted order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(cached, expected);

    // A second stack over the same cache reads the build without the server.
    std::filesystem::remove_all(server.Path());
    // A new CacheDriver can't profit from anything the first one held in memory, and its remote
    // folder is gone. The item is available because the first stack read it and so stored it.
    auto cache2 = std::make_shared<CacheDriver>(std::make_shared<LocalDriver>(server.Path()), persistent / "cache");
    TagDriver again(std::make_shared<LayersDriver>(cache2, std::vector<std::shared_ptr<IDriver>>{}), "tag/latest",
                    cache2);
    EXPECT_EQ(Text(again.Read("bundles/ui.bundle", Options(), {}).GetResult().Bytes), "bundle bytes");
}
