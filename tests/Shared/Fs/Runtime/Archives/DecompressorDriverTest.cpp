/*
 * Checks how DecompressorDriver replaces archive files in a host's listing with their entries and
 * sends each read to the right archive or to the host. The first two tests run the default
 * factories on real packed bytes. The others pass in FakeFactory, which makes FakeArchive objects
 * from maps that a test fills before the listing that builds them. These objects write
 * construction, ownership and disposal into a Journal held by the test, so the exact order of
 * those calls can be compared.
 */
#include <gtest/gtest.h>

#include "Shared/Fs/Runtime/Archives/ArchiveTestSupport.h"
#include "Shared/Fs/Runtime/Archives/CompressedMemoryDictDriver.h"
#include "Shared/Fs/Runtime/Archives/DecompressorDriver.h"
#include "Shared/Fs/Runtime/Archives/UnGzDriver.h"

using namespace Core::Fs;
using namespace FsTest;
using namespace ArchiveTest;

namespace {

// What the fake archives were asked to do, in order.
using Journal = std::vector<std::string>;

// Implements all three interfaces, so the driver under test can list, read, disown and dispose it
// like a real archive. Listings and reads are not logged, which keeps the journal down to
// construction, ownership and disposal.
class FakeArchive final : public IDriver, public IWrapDriver, public IDecompressorDriver {
public:
    FakeArchive(std::string name, std::vector<std::string> entries, std::vector<std::string> handled, Journal& journal)
        : _name(std::move(name)), _journal(journal)
    {
        // Names go in while the sets are still local and mutable; after that they are shared
        // through NameSetPtr and not changed again.
        auto entrySet = std::make_shared<NameSet>();
        for (auto& e : entries)
            entrySet->Add(std::move(e));
        auto handledSet = std::make_shared<NameSet>();
        for (auto& h : handled)
            handledSet->Add(std::move(h));
        _entries = std::move(entrySet);
        _handled = std::move(handledSet);
        _journal.push_back("construct " + _name);
    }

    Sys::Task<NameSetPtr> GetNames(Sys::CancellationToken) override { return Sys::Task<NameSetPtr>::FromResult(_entries); }
    Sys::Task<ReadResult> Read(std::string name, ReadOptions, Sys::CancellationToken) override
    {
        // The answer carries archive and entry name, so a test can tell which archive served a
        // read: p2 from p.fake gives "p.fake:p2". The name is not checked against _entries, so a
        // refusal has to come from the driver under test.
        return Sys::Task<ReadResult>::FromResult(ReadResult::Of(Bytes(_name + ":" + name)));
    }
    void Dispose() override { _journal.push_back("dispose " + _name); }
    std::string_view TypeName() const noexcept override { return "Tests.FakeArchive"; }
    // The expected journals hold "disown" directly after each "construct": the driver settles
    // ownership of one archive before it builds the next.
    void SetOwner(bool owner) override { _journal.push_back(std::string(owner ? "own " : "disown ") + _name); }
    // Hands out the same set as GetNames, because this fake adds no host names to its entries.
    Sys::Task<NameSetPtr> GetArchiveNames(Sys::CancellationToken) override
    {
        return Sys::Task<NameSetPtr>::FromResult(_entries);
    }
    Sys::Task<NameSetPtr> GetHandledHostNames(Sys::CancellationToken) override
    {
        return Sys::Task<NameSetPtr>::FromResult(_handled);
    }

private:
    std::string _name;
    NameSetPtr _entries;
    // Host files this archive answers for. The driver under test drops them from its listing and
    // builds no further archive for them.
    NameSetPtr _handled;
    // A reference, so the journal must outlive the archives that write to it. The tests declare it
    // before the driver, and locals are destroyed in reverse order.
    Journal& _journal;
};

// Makes fake archives for host files with its extension: entries[host name] are the entries, and
// each archive takes over its own host file plus alsoHandled[host name].
class FakeFactory final : public IDecompressorDriverFactory {
public:
    FakeFactory(std::optional<std::string> extension, Journal& journal) : _extension(std::move(extension)), _journal(journal) {}

    // Refuses by full host name and not by extension, so s.fake can be turned down while p.fake is
    // accepted.
    bool CanHandle(std::string_view name) const override { return !refuse.count(std::string(name)); }
    std::optional<std::string> HandledExtension() const override { return _extension; }
    // Reads the maps as they stand at the time of the call. A change between two listings
    // therefore shows up in the next archive, which the retry test relies on.
    std::shared_ptr<IDecompressorDriver> Construct(std::shared_ptr<IDriver>, std::string name) const override
    {
        std::vector<std::string> handled;
        // An archive normally handles the file it was made from. Names in handlesNothing lose just
        // that one; whatever alsoHandled holds for them is still added.
        if (!handlesNothing.count(name))
            handled.push_back(name);
        if (auto it = alsoHandled.find(name); it != alsoHandled.end())
            handled.insert(handled.end(), it->second.begin(), it->second.end());
        // The method is const, and operator[] does not exist on a const map, hence find. A host
        // file without a record gives an archive with no entries, not an error.
        const auto it = entries.find(name);
        return std::make_shared<FakeArchive>(name, it == entries.end() ? std::vector<std::string>{} : it->second,
                                             handled, _journal);
    }

    // Public, so that a test can fill or change the maps while a driver already holds the factory.
    std::map<std::string, std::vector<std::string>> entries;
    std::map<std::string, std::vector<std::string>> alsoHandled;
    std::set<std::string> handlesNothing;
    std::set<std::string> refuse;

private:
    std::optional<std::string> _extension;
    Journal& _journal;
};

std::vector<std::string> Messages(const std::vector<RecordingHook::Event>& events)
{
    std::vector<std::string> messages;
    for (const auto& e : events)
        messages.push_back(e.message.value_or("<none>"));
    return messages;
}

} // namespace

// Entries take the place of their host file, in host order: b.fsgz becomes x and y, c.zip becomes
// z without its directory entry. One UnGzDriver covers both .gz files, so it is constructed once
// with two handled files, and f.txt.gz does not lead to a second one.
TEST(DecompressorDriverTest, TheDefaultFactoriesShowArchiveEntriesAsPlainNames)
{
    HookScope hook;
    auto host = std::make_shared<FakeDriver>("Tests.Host");
    host->Add("a.json", "plain")
        .Add("b.fsgz", Fsgz({{"x", "x from fsgz"}, {"y", "y from fsgz", true}}))
        .Add("c.zip", ZipBuilder().Dir("dir/").File("z", "z from zip").Build())
        .Add("d.GZ", "upper case is no archive")
        .Add("e.txt.gz", Str(Packed("e unpacked")))
        .Add("f.txt.gz", Str(Packed("f unpacked")));
    auto driver = std::make_shared<DecompressorDriver>(host);

    const NameSetPtr names = driver->GetNames({}).GetResult();
    EXPECT_EQ(names->ToVector(), (std::vector<std::string>{"a.json", "x", "y", "z", "d.GZ", "e.txt", "f.txt"}));
    // Compares the pointers, not the contents: the second call hands back the set already built,
    // without a new validation.
    EXPECT_EQ(driver->GetNames({}).GetResult(), names);
    EXPECT_EQ(Messages(hook->Of("driver", static_cast<int>(DriverEvent::Validate))),
              (std::vector<std::string>{"Constructing driver CompressedMemoryDictDriver, total files:2, handled host files:1",
                                        "Constructing driver UnZipDriver, total files:1, handled host files:1",
                                        "Constructing driver UnGzDriver, total files:2, handled host files:2"}));

    const auto read = [&](const std::string& name) { return Text(driver->Read(name, Options(), {}).GetResult().Bytes); };
    EXPECT_EQ(read("a.json"), "plain");
    EXPECT_EQ(read("x"), "x from fsgz");
    EXPECT_EQ(read("y"), "y from fsgz");
    EXPECT_EQ(read("z"), "z from zip");
    // Extensions are matched case-sensitively, so .GZ finds no factory and the file passes through
    // under its own name.
    EXPECT_EQ(read("d.GZ"), "upper case is no archive");
    EXPECT_EQ(read("e.txt"), "e unpacked");
    EXPECT_EQ(read("f.txt"), "f unpacked");

    // An archive that was taken over cannot be read under its own name, and a directory entry is
    // no file. Both are reported like a name that does not exist.
    for (const std::string archive : {"b.fsgz", "c.zip", "e.txt.gz", "dir/", "missing"}) {
        const auto failure = FailureOf(driver->Read(archive, Options(), {}));
        EXPECT_EQ(failure.type, "System.IO.FileNotFoundException") << archive;
        EXPECT_EQ(failure.message, "DecompressorDriver: File not found " + archive);
    }
    const auto notFound = hook->Of("read", static_cast<int>(DriverReadEvent::NotFound));
    ASSERT_FALSE(notFound.empty());
    // The event has to name the outer driver as its source, not one of the archive drivers it
    // built.
    EXPECT_EQ(notFound[0].source, driver.get());
    EXPECT_EQ(notFound[0].level, Core::ELogLevel::Debug);
    EXPECT_EQ(host->listings.load(), 2); // once here, once by the gzip driver
}

// The name is listed once and the entry hides the host file. Two archives that share an entry name
// are treated differently: that fails the whole listing with a duplicate key.
TEST(DecompressorDriverTest, AnEntryNamedLikeAPlainFileIsServedByItsArchive)
{
    auto host = std::make_shared<FakeDriver>();
    host->Add("a.json", "plain").Add("b.fsgz", Fsgz({{"a.json", "from the archive"}}));
    DecompressorDriver driver(host);
    EXPECT_EQ(driver.GetNames({}).GetResult()->ToVector(), std::vector<std::string>{"a.json"});
    EXPECT_EQ(Text(driver.Read("a.json", Options(), {}).GetResult().Bytes), "from the archive");
}

// A missing leading dot is added before registration, so "gz" and ".gz" clash as .gz. The
// constructor itself reports this, before any listing.
TEST(DecompressorDriverTest, RegistersEachExtensionOnce)
{
    Journal journal;
    auto host = std::make_shared<FakeDriver>();
    using Factories = std::vector<DecompressorDriver::Factory>;
    try {
        DecompressorDriver(host, Factories{std::make_shared<FakeFactory>("gz", journal),
                                           std::make_shared<FakeFactory>(".gz", journal)});
        // Reached when nothing is thrown; without this line the test would then pass silently.
        ADD_FAILURE() << "two factories for one extension were accepted";
    } catch (const Sys::Exception& e) {
        EXPECT_EQ(e.TypeName(), "System.Exception");
        EXPECT_EQ(e.Message(), "Extension .gz is already registered in factoryLookups");
    }

    // A factory without an extension is not registered; "fake" gains its dot.
    auto fake = std::make_shared<FakeFactory>("fake", journal);
    fake->entries["p.fake"] = {"p1"};
    host->Add("p.fake", "").Add("q.gz", "");
    // The list passed in replaces the default factories, so q.gz has no taker and stays a plain
    // name.
    DecompressorDriver driver(host, Factories{std::make_shared<FakeFactory>(std::nullopt, journal), fake});
    EXPECT_EQ(driver.GetNames({}).GetResult()->ToVector(), (std::vector<std::string>{"p1", "q.gz"}));
    EXPECT_EQ(journal, (Journal{"construct p.fake", "disown p.fake"}));
}

// Three ways off the usual path. p.fake also handles q.fake, so no archive is built for q.fake.
// r.fake handles no host file, yet its entry r1 is listed. s.fake is refused by CanHandle and
// stays a host file.
TEST(DecompressorDriverTest, TakenOverHostFilesAreSkippedAndRefusedOnesPassThrough)
{
    HookScope hook;
    Journal journal;
    auto host = std::make_shared<FakeDriver>();
    host->Add("p.fake", "").Add("q.fake", "").Add("r.fake", "").Add("s.fake", "q's own content");
    auto fake = std::make_shared<FakeFactory>(".fake", journal);
    fake->entries = {{"p.fake", {"p1", "p2"}}, {"r.fake", {"r1"}}};
    fake->alsoHandled["p.fake"] = {"q.fake"};
    fake->handlesNothing = {"r.fake"};
    fake->refuse = {"s.fake"};
    DecompressorDriver driver(host, std::vector<DecompressorDriver::Factory>{fake});

    EXPECT_EQ(driver.GetNames({}).GetResult()->ToVector(), (std::vector<std::string>{"p1", "p2", "r1", "s.fake"}));
    EXPECT_EQ(journal, (Journal{"construct p.fake", "disown p.fake", "construct r.fake", "disown r.fake"}));
    // An archive that handles host files is logged with their count, here p.fake and q.fake. One
    // that handles none is logged with the host file it was built from.
    EXPECT_EQ(Messages(hook->Of("driver", static_cast<int>(DriverEvent::Validate))),
              (std::vector<std::string>{"Constructing driver FakeArchive, total files:2, handled host files:2",
                                        "Constructing driver FakeArchive for r.fake, total files:1"}));
    EXPECT_EQ(Text(driver.Read("p2", Options(), {}).GetResult().Bytes), "p.fake:p2");
    EXPECT_EQ(Text(driver.Read("s.fake", Options(), {}).GetResult().Bytes), "q's own content");
    // Taken over by p.fake but not among its entries, so the name has vanished from listing and
    // reads alike.
    EXPECT_EQ(FailureOf(driver.Read("q.fake", Options(), {})).type, "System.IO.FileNotFoundException");
}

// Both archives already exist when the clash over x is reported, so both are disposed, in the
// order they were constructed. Otherwise each failed attempt would leave its archives behind
// undisposed.
TEST(DecompressorDriverTest, AFailedValidationDisposesItsArchivesAndTheRetryStartsAfresh)
{
    Journal journal;
    auto host = std::make_shared<FakeDriver>();
    host->Add("p.fake", "").Add("q.fake", "");
    auto fake = std::make_shared<FakeFactory>(".fake", journal);
    fake->entries = {{"p.fake", {"x"}}, {"q.fake", {"x"}}};
    DecompressorDriver driver(host, std::vector<DecompressorDriver::Factory>{fake});

    const auto duplicate = FailureOf(driver.GetNames({}));
    EXPECT_EQ(duplicate.type, "System.ArgumentException");
    EXPECT_EQ(duplicate.message, "An item with the same key has already been added. Key: x");
    EXPECT_EQ(journal, (Journal{"construct p.fake", "disown p.fake", "construct q.fake", "disown q.fake",
                                "dispose p.fake", "dispose q.fake"}));

    // Every archive is listed again, the one the failed attempt had already taken over included.
    journal.clear();
    fake->entries["q.fake"] = {"y"};
    EXPECT_EQ(driver.GetNames({}).GetResult()->ToVector(), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(Text(driver.Read("x", Options(), {}).GetResult().Bytes), "p.fake:x");

    // Drops the records of the retry, so that the comparison below sees nothing but disposals.
    journal.clear();
    driver.Dispose();
    EXPECT_EQ(journal, (Journal{"dispose p.fake", "dispose q.fake"}));
    // Dispose reaches the archives the driver built but not the host, which was handed in from
    // outside.
    EXPECT_EQ(host->disposals.load(), 0);
    EXPECT_EQ(FailureOf(driver.Read("x", Options(), {})).type, "System.ObjectDisposedException");
    EXPECT_EQ(FailureOf(driver.GetNames({})).type, "System.ObjectDisposedException");
}

// FakeArchive checks no names, so the refusal comes from DecompressorDriver and holds for whatever
// kind of archive a factory makes. One bad name fails the listing, although "fine" alone would
// pass.
TEST(DecompressorDriverTest, EntryNamesOfAnyArchiveMustBeSafe)
{
    Journal journal;
    auto host = std::make_shared<FakeDriver>();
    host->Add("p.fake", "");
    auto fake = std::make_shared<FakeFactory>(".fake", journal);
    fake->entries["p.fake"] = {"fine", "../../etc/passwd"};
    DecompressorDriver driver(host, std::vector<DecompressorDriver::Factory>{fake});
    const auto failure = FailureOf(driver.GetNames({}));
    EXPECT_EQ(failure.type, "System.IO.InvalidDataException");
    EXPECT_EQ(failure.message, "FakeArchive for p.fake: the entry name '../../etc/passwd' is not a safe relative path: "
                               "it has a '..' segment.");
    // The archive was already built when its names were checked, so this failure has to dispose it
    // too.
    EXPECT_EQ(journal.back(), "dispose p.fake");
}
