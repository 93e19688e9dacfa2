#include <gtest/gtest.h>

#include "FsTestSupport.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Fs/Runtime/CacheDriver.h"

using namespace Core::Fs;
using namespace FsTest;

namespace {

std::string FileText(const std::string& path)
{
    const auto bytes = Sys::File::ReadAllBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A download source like the remote driver: it forwards what it serves into the options' write
// stream (unless told not to), can hold its reads until released, fail, or wait for cancellation.
class Host final : public IDriver {
public:
    struct Call {
        std::string name;
        bool forwarding;
        std::int32_t priority;
    };

    std::map<std::string, std::string> files;
    bool forward = true;
    int failuresLeft = 0;       // the next reads that fail with an I/O error
    bool firstWaitsForCancel = false;
    std::optional<Sys::TaskCompletionSource<bool>> gate; // reads wait for it while set
    std::atomic<int> disposals{0};

    std::vector<Call> Calls()
    {
        std::lock_guard lock(_mutex);
        return _calls;
    }

    Sys::Task<NameSetPtr> GetNames(Sys::CancellationToken) override { co_return std::make_shared<NameSet>(); }

    Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token) override
    {
        bool waitForCancel = false;
        {
            std::lock_guard lock(_mutex);
            waitForCancel = firstWaitsForCancel && _calls.empty();
            _calls.push_back({name, options.HasForwardingStream(), options.Priority()});
        }
        const auto it = files.find(name);
        const std::string content = it == files.end() ? std::string() : it->second;
        if (waitForCancel) {
            // Part of the body has arrived when the read is cancelled.
            options.RemoteDriverOnlyWriteStream()->Write(Bytes(content.substr(0, 2)));
            co_await Sys::Delay(Sys::InfiniteTimeout, token);
        }
        if (gate)
            co_await gate->Task();
        if (failuresLeft > 0) {
            --failuresLeft;
            throw Sys::IOException("connection reset");
        }
        if (it == files.end())
            throw Sys::FileNotFoundException("not on the server: " + name, name);
        if (forward && options.HasForwardingStream())
            options.RemoteDriverOnlyWriteStream()->Write(Bytes(content));
        co_return ReadResult::Of(Bytes(content), "host:" + name);
    }

    void Dispose() override { ++disposals; }
    std::string_view TypeName() const noexcept override { return "Tests.Host"; }

private:
    std::mutex _mutex;
    std::vector<Call> _calls;
};

class CacheDriverTest : public ::testing::Test {
protected:
    ReadResult Read(const std::string& name, std::int32_t priority = 32)
    {
        return cache->Read(name, ReadOptions(ReadMode::Default, priority, std::nullopt, std::nullopt, 0), {})
            .GetResult();
    }
    std::vector<std::string> TmpFiles() const
    {
        return Sys::Directory::Exists(cache->TmpRoot()) ? Sys::Directory::GetFiles(cache->TmpRoot())
                                                       : std::vector<std::string>{};
    }
    std::vector<std::string> Messages(const std::vector<RecordingHook::Event>& events)
    {
        std::vector<std::string> texts;
        for (const auto& e : events)
            texts.push_back(e.message.value_or("<none>"));
        return texts;
    }

    HookScope hook;
    TempFolder folder;
    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::shared_ptr<CacheDriver> cache = std::make_shared<CacheDriver>(host, folder.Path() + "/cache/");
};

constexpr int kGeneric = static_cast<int>(DriverEvent::Generic);

} // namespace

TEST_F(CacheDriverTest, MissDownloadsIntoTheCacheThenHits)
{
    host->files["db/a.json"] = "{\"a\":1}";
    const auto ctor = hook->Of("driver", static_cast<int>(DriverEvent::Ctor));
    ASSERT_EQ(ctor.size(), 2u); // the local driver's line, then the cache's
    EXPECT_EQ(ctor[1].message, "Tests.Host; " + folder.Path() + "/cache/ (" + folder.Path() + "/cache)");

    const auto first = Read("db/a.json");
    EXPECT_EQ(Text(first.Bytes), "{\"a\":1}");
    EXPECT_EQ(first.HostPath, folder / "cache/db/a.json");
    EXPECT_EQ(FileText(folder / "cache/db/a.json"), "{\"a\":1}");
    EXPECT_TRUE(TmpFiles().empty());
    ASSERT_EQ(host->Calls().size(), 1u);
    EXPECT_TRUE(host->Calls()[0].forwarding);
    EXPECT_TRUE(hook->Of("read", static_cast<int>(DriverReadEvent::ReadHit)).empty());

    auto options = ReadOptions(ReadMode::Default, 32, Sha("{\"a\":1}"), std::nullopt, 7);
    const auto second = cache->Read("db/a.json", options, {}).GetResult();
    EXPECT_EQ(Text(second.Bytes), "{\"a\":1}");
    EXPECT_EQ(second.HostPath, folder / "cache/db/a.json");
    EXPECT_EQ(host->Calls().size(), 1u);
    const auto hits = hook->Of("read", static_cast<int>(DriverReadEvent::ReadHit));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].message, "hit: db/a.json, id=" + std::to_string(options.RequestId()) + ", p=32, f=Default");
    EXPECT_EQ(hits[0].level, Core::ELogLevel::Message);
}

TEST_F(CacheDriverTest, AHostThatDoesNotForwardIsCachedFromItsResult)
{
    host->forward = false;
    host->files["a.bin"] = "content";
    host->files["empty"] = "";
    EXPECT_EQ(Text(Read("a.bin").Bytes), "content");
    EXPECT_EQ(FileText(folder / "cache/a.bin"), "content");
    EXPECT_EQ(Text(Read("a.bin").Bytes), "content");
    EXPECT_EQ(host->Calls().size(), 1u);

    // Nothing to cache: an empty file would be refused by every later read.
    const auto empty = Read("empty");
    EXPECT_EQ(Text(empty.Bytes), "");
    EXPECT_EQ(empty.HostPath, "host:empty");
    EXPECT_FALSE(Sys::File::Exists(folder / "cache/empty"));
    EXPECT_TRUE(TmpFiles().empty());
}

TEST_F(CacheDriverTest, AnEquallyUrgentReaderWaitsForTheWriter)
{
    host->files["db/a"] = "payload";
    host->gate.emplace();
    auto first = cache->Read("db/a", Options(), {});
    auto secondOptions = Options();
    auto second = cache->Read("db/a", secondOptions, {});
    EXPECT_EQ(cache->Deduplicator().RegisteredPriority("db/a"), 32);
    EXPECT_EQ(Messages(hook->Of("driver", kGeneric)),
              std::vector<std::string>{"Waiting for read: name=db/a id=" + std::to_string(secondOptions.RequestId()) +
                                       " priority=32, existingPriority=32"});

    host->gate->SetResult(true);
    EXPECT_EQ(Text(first.GetResult().Bytes), "payload");
    const auto waited = second.GetResult();
    EXPECT_EQ(Text(waited.Bytes), "payload");
    EXPECT_EQ(waited.HostPath, folder / "cache/db/a");
    EXPECT_EQ(host->Calls().size(), 1u);
    EXPECT_EQ(Messages(hook->Of("driver", kGeneric)).back(),
              "Wait over for: name=db/a id=" + std::to_string(secondOptions.RequestId()));
    EXPECT_EQ(hook->Of("read", static_cast<int>(DriverReadEvent::ReadHit)).size(), 1u);
    EXPECT_FALSE(cache->Deduplicator().RegisteredPriority("db/a"));
}

TEST_F(CacheDriverTest, AMoreUrgentReaderDownloadsInParallelAndReadsThePublishedFile)
{
    host->files["db/a"] = "payload";
    host->gate.emplace();
    auto background = cache->Read("db/a", Options(), {});
    auto urgent = cache->Read("db/a", ReadOptions(ReadMode::Default, 10, std::nullopt, std::nullopt, 0), {});
    EXPECT_TRUE(hook->Of("driver", kGeneric).empty()); // nobody waited
    EXPECT_EQ(cache->Deduplicator().RegisteredPriority("db/a"), 10);
    ASSERT_EQ(host->Calls().size(), 2u);
    EXPECT_EQ(host->Calls()[1].priority, 10);

    host->gate->SetResult(true);
    EXPECT_EQ(background.GetResult().HostPath, folder / "cache/db/a");
    const auto second = urgent.GetResult();
    EXPECT_EQ(Text(second.Bytes), "payload");
    EXPECT_EQ(second.HostPath, folder / "cache/db/a");
    // The second publish found the file there: the move never replaces it.
    const auto generic = Messages(hook->Of("driver", kGeneric));
    ASSERT_EQ(generic.size(), 1u);
    EXPECT_EQ(generic[0], "failed: name=db/a (on cache-write): The file '" + folder / "cache/db/a" +
                              "' already exists.");
    EXPECT_EQ(hook->Of("driver", kGeneric)[0].level, Core::ELogLevel::Message);
    EXPECT_TRUE(TmpFiles().empty());
    EXPECT_FALSE(cache->Deduplicator().RegisteredPriority("db/a"));
}

TEST_F(CacheDriverTest, ABrokenCachedFileIsDeletedAndFetchedAgain)
{
    host->files["db/a"] = "good";
    folder.Write("cache/db/a", "bad!");
    const auto result =
        cache->Read("db/a", ReadOptions(ReadMode::Default, 32, Sha("good"), std::nullopt, 4), {}).GetResult();
    EXPECT_EQ(Text(result.Bytes), "good");
    EXPECT_EQ(FileText(folder / "cache/db/a"), "good");
    EXPECT_EQ(host->Calls().size(), 1u);
    const auto failed = hook->Of("read", static_cast<int>(DriverReadEvent::Exception));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].level, Core::ELogLevel::Debug);
    EXPECT_EQ(failed[0].message->rfind("failed: db/a: HashException ", 0), 0u) << *failed[0].message;
}

TEST_F(CacheDriverTest, AFailingDownloadIsRetriedOnceWithoutCaching)
{
    host->files["db/a"] = "payload";
    host->failuresLeft = 1;
    const auto result = Read("db/a");
    EXPECT_EQ(Text(result.Bytes), "payload");
    EXPECT_EQ(result.HostPath, "host:db/a");
    const auto calls = host->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].forwarding);
    EXPECT_FALSE(calls[1].forwarding); // the null stream: forward nothing
    const auto errors = hook->Of("driver", kGeneric);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "failed: db/a (on host-read): connection reset");
    EXPECT_EQ(errors[0].level, Core::ELogLevel::Error);
    EXPECT_FALSE(Sys::File::Exists(folder / "cache/db/a"));
    EXPECT_TRUE(TmpFiles().empty());

    // When the plain read fails too, its failure is the read's.
    host->failuresLeft = 2;
    const auto failure = FailureOf(cache->Read("db/a", Options(), {}));
    EXPECT_EQ(failure.type, "System.IO.IOException");
    EXPECT_EQ(failure.message, "connection reset");
}

TEST_F(CacheDriverTest, CancellationDuringTheDownloadCleansUpAndReleasesWaiters)
{
    host->files["db/a"] = "payload";
    host->firstWaitsForCancel = true;
    Sys::CancellationTokenSource source;
    auto cancelled = cache->Read("db/a", Options(), source.Token());
    auto waiting = cache->Read("db/a", Options(), {});
    ASSERT_EQ(TmpFiles().size(), 1u); // the partial download
    EXPECT_EQ(Sys::Path::GetFileName(TmpFiles()[0]).rfind("a-", 0), 0u);

    source.Cancel();
    EXPECT_TRUE(FailureOf(cancelled).type.find("Canceled") != std::string::npos);
    // The waiter was released, downloaded for itself and cached the content.
    EXPECT_EQ(Text(waiting.GetResult().Bytes), "payload");
    EXPECT_EQ(host->Calls().size(), 2u);
    EXPECT_EQ(FileText(folder / "cache/db/a"), "payload");
    EXPECT_TRUE(TmpFiles().empty());
    EXPECT_FALSE(cache->Deduplicator().RegisteredPriority("db/a"));
}

TEST_F(CacheDriverTest, CleanupKeepsOnlyTheNamedFiles)
{
    cache->CleanupCache({"db/a"}); // no cache folder yet: nothing to do
    folder.Write("cache/db/a", "a");
    folder.Write("cache/db/b", "b");
    folder.Write("cache/ls/x", "x");
    folder.Write("cache/.tmp/b-12345678.abc", "partial");
    folder.Write("outside", "o");
    cache->CleanupCache({"db/a", "../outside", "/etc/passwd"});

    EXPECT_EQ(Sys::Directory::GetFiles(folder / "cache", Sys::SearchOption::AllDirectories),
              std::vector<std::string>{folder / "cache/db/a"});
    EXPECT_TRUE(Sys::File::Exists(folder / "outside"));
    const auto lines = hook->Of("driver", kGeneric);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "[3]:\n/.tmp/b-12345678.abc\n/db/b\n/ls/x");

    cache->CleanupCache({"db/a"}); // nothing left to remove: no line
    EXPECT_EQ(hook->Of("driver", kGeneric).size(), 1u);
}

TEST_F(CacheDriverTest, UnsafeNamesNeverReachTheDisk)
{
    folder.Write("secret", "s");
    for (const std::string name : {"../secret", "/etc/passwd", "a\\b", "", "db/../../secret", "C:x"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FailureOf(cache->Read(name, Options(), {})).type, "System.ArgumentException");
        EXPECT_FALSE(cache->Clean(name, false));
    }
    EXPECT_TRUE(host->Calls().empty());
    EXPECT_TRUE(Sys::File::Exists(folder / "secret"));
    EXPECT_TRUE(cache->Clean("never-cached", true));
}

TEST_F(CacheDriverTest, LockerRegistrationRules)
{
    auto& registry = cache->Deduplicator();
    {
        CacheDriver::ScopedLocker writer("n", 32, registry);
        writer.SetWriteLock();
        writer.SetWriteLock(); // already the writer
        EXPECT_EQ(registry.RegisteredPriority("n"), 32);

        CacheDriver::ScopedLocker lessUrgent("n", 40, registry);
        lessUrgent.SetWriteLock(); // a writer, but the registered entry is kept
        EXPECT_TRUE(lessUrgent.HasWriteLocker());
        EXPECT_EQ(registry.RegisteredPriority("n"), 32);

        CacheDriver::ScopedLocker moreUrgent("n", 5, registry);
        moreUrgent.SetWriteLock();
        EXPECT_EQ(registry.RegisteredPriority("n"), 5);

        // The first writer to finish removes the entry, whoever registered it.
        writer.Dispose();
        EXPECT_FALSE(registry.RegisteredPriority("n"));
        try {
            writer.SetWriteLock();
            FAIL() << "a finalized locker became a writer";
        } catch (const Sys::InvalidOperationException& e) {
            EXPECT_STREQ(e.what(), "Locker was already finalized");
        }
    }
    // A locker that never wrote leaves a registration of someone else alone.
    CacheDriver::ScopedLocker writer("m", 32, registry);
    writer.SetWriteLock();
    CacheDriver::ScopedLocker(std::string("m"), 32, registry).Dispose();
    EXPECT_EQ(registry.RegisteredPriority("m"), 32);
}

TEST_F(CacheDriverTest, DisposeReleasesTheHost)
{
    cache->Dispose();
    cache->Dispose();
    EXPECT_EQ(host->disposals.load(), 1);
    EXPECT_EQ(FailureOf(cache->Read("db/a", Options(), {})).type, "System.ObjectDisposedException");
}
