/*
 * Checks how DataDriver turns a folder or an address into a stack of file system drivers, and how
 * it treats cached, packaged and local paths. DataDriver is used through static calls and keeps
 * its settings, registered drivers and remote queue between them, so the fixture sets the paths
 * before each test and ends the queues after it. Tests of a stack either walk down it through
 * Host() or read through it, with GatedHandler in place of the network. Much of the behaviour is
 * observed through the log lines that LogCapture collects.
 */
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Configs/DataDriver.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Fs/Runtime/CacheDriver.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Fs/Runtime/FsTestSupport.h"
#include "Shared/Fs/Runtime/LayersDriver.h"
#include "Shared/Fs/Runtime/LocalDriver.h"
#include "Shared/Fs/Runtime/PackagedFileReader.h"
#include "Shared/Fs/Runtime/RequestCancellationDriver.h"
#include "Shared/Fs/Runtime/TagDriver.h"
#include "Shared/Fs/Runtime/TagDriverTestSupport.h"
#include "Shared/Fs/Runtime/Net/Http/HttpContent.h"
#include "Shared/Fs/Runtime/Net/Http/HttpMessageHandler.h"
#include "Shared/Fs/Runtime/Net/RemoteDriver.h"
#include "Shared/Fs/Runtime/Queue/PriorityQueueDriver.h"
#include "Shared/Fs/Runtime/Queue/PriorityQueueManager.h"
#include "Support/Failures.h"
#include "Support/LogCapture.h"

namespace {

using Platform::Configs::DataDriver;
using TestSupport::FailureOf;

// Keeps only lines of level Message, so tests can compare the whole list without other levels
// getting in the way. The capture is one shared instance, so a test clears it before the step it
// wants to observe.
std::vector<std::string> Messages()
{
    std::vector<std::string> lines;
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        if (line.level == Core::ELogLevel::Message)
            lines.push_back(line.content);
    return lines;
}

// Holds every request until the test answers it, so a test sees how many downloads run at once.
class GatedHandler final : public Core::Net::Http::HttpMessageHandler {
public:
    // Records the path and returns a task that is still unfinished, so the download keeps its slot
    // until Answer completes it. The cancellation token is not observed.
    Sys::Task<Core::Net::Http::ResponsePtr> SendAsync(Core::Net::Http::RequestPtr request, Sys::CancellationToken) override
    {
        Sys::TaskCompletionSource<Core::Net::Http::ResponsePtr> response;
        {
            std::lock_guard lock(_mutex);
            // The list holds a copy of the completion source and Answer completes yet another
            // copy, so all of them must share one state with the task returned below.
            _requests.push_back({request->RequestUri().AbsolutePath(), response});
        }
        // Signalled after the lock is released, so a woken waiter does not run straight into a
        // held mutex.
        _changed.notify_all();
        return response.Task();
    }
    std::string_view TypeName() const noexcept override { return "Tests.GatedHandler"; }

    // Waits (without a time limit of the test's own) until `count` requests have arrived.
    bool WaitForRequests(std::size_t count)
    {
        std::unique_lock lock(_mutex);
        // Returns false after 60 seconds, so callers assert on the result. The predicate is tested
        // before waiting, which covers requests that came earlier. The count is of all requests so
        // far, since answered ones stay in the list.
        return _changed.wait_for(lock, std::chrono::seconds(60), [&] { return _requests.size() >= count; });
    }
    std::vector<std::string> Paths()
    {
        // Copied under the lock, because requests may arrive on other threads while the test looks
        // at the result.
        std::lock_guard lock(_mutex);
        std::vector<std::string> paths;
        for (const auto& request : _requests)
            paths.push_back(request.path);
        return paths;
    }
    // Answers request `index` with its own path as the body.
    void Answer(std::size_t index)
    {
        Request request;
        {
            std::lock_guard lock(_mutex);
            // Indexes follow the order of arrival and stay valid because nothing is removed. at()
            // throws for a request that has not arrived, so tests wait for the count first.
            request = _requests.at(index);
        }
        auto response = std::make_shared<Core::Net::Http::HttpResponseMessage>();
        response->SetContent(std::make_shared<Core::Net::Http::ByteArrayContent>(
            std::vector<std::uint8_t>(request.path.begin(), request.path.end())));
        // Completed outside the lock: finishing a task may run code that sends the next request,
        // and SendAsync would then lock the same non-recursive mutex.
        request.response.SetResult(std::move(response));
    }

private:
    struct Request {
        std::string path;
        Sys::TaskCompletionSource<Core::Net::Http::ResponsePtr> response;
    };
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<Request> _requests;
};

// Gives each test its own temporary folders and resets the static settings, which would otherwise
// carry over from one test to the next.
class DataDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DataDriver::SetPersistentDataPath(persistent.Path());
        Core::Fs::PackagedFiles::SetFolder("");
        TestSupport::LogCapture::Instance().Clear();
    }
    void TearDown() override
    {
        // The temporary folders are members and outlive TearDown, so the queues end while their
        // cache folder still exists.
        DataDriver::TerminateQueues();
        Core::Fs::PackagedFiles::SetFolder("");
    }

    FsTest::TempFolder persistent;
    FsTest::TempFolder folder;
};

TEST(DataDriverPaths, ParsePathSplitsRemoteTagAddresses)
{
    struct Case {
        std::string url;
        std::optional<std::string> base;
        std::string tag;
    };
    // Forty hexadecimal digits, the length of a SHA-1, so the tag may be a hash as well as a word
    // like latest.
    const std::string sha(40, 'a');
    for (const auto& c : std::vector<Case>{
             {"http://h/x/tag/latest", "http://h/x/", "tag/latest"},
             {"https://cdn.example.org/games/data/tag/" + sha, "https://cdn.example.org/games/data/", "tag/" + sha},
             {"http://h/x/tag/latest?v=2", "http://h/x/", "tag/latest"},
             {"/srv/data/tag/latest", std::nullopt, "/srv/data/tag/latest"},
             {"file:///srv/data/tag/latest", std::nullopt, "file:///srv/data/tag/latest"},
             {"data/tag/latest", std::nullopt, "data/tag/latest"},
         }) {
        const auto split = DataDriver::ParsePath(c.url);
        EXPECT_EQ(split.BaseAddress, c.base) << c.url;
        EXPECT_EQ(split.TagPath, c.tag) << c.url;
    }
}

// The path has to start with one or two dots followed directly by a slash or backslash. So ".."
// fails for lack of a separator, "...\a" for its third dot, and "a/./b" because the dot is not at
// the start.
TEST(DataDriverPaths, RelativePathPattern)
{
    for (const char* path : {"./a", "../a", ".\\a", "..\\a", "./"})
        EXPECT_TRUE(DataDriver::IsRelativePath(path)) << path;
    for (const char* path : {"a/b", "...\\a", ".a", "..", ".", "", "/abs", "a/./b"})
        EXPECT_FALSE(DataDriver::IsRelativePath(path)) << path;
}

TEST_F(DataDriverTest, FoldersComeFromTheSettings)
{
    EXPECT_EQ(DataDriver::CacheDir(), persistent.Path() + "/.cache");
    // The name adds a subfolder for one source: the remote stacks below use "data" for configs and
    // "bd" for bundles, so their files stay apart.
    EXPECT_EQ(DataDriver::CacheDir("bd"), persistent.Path() + "/.cache/bd");
    EXPECT_FALSE(DataDriver::HasEmbeddedData());
    // While HasEmbeddedData() is false there is no folder to build on, so this throws instead of
    // returning a path.
    EXPECT_THROW(DataDriver::EmbeddedDir("data"), Sys::InvalidOperationException);
    Core::Fs::PackagedFiles::SetFolder(folder.Path());
    EXPECT_EQ(DataDriver::EmbeddedDir("data"), Sys::Path::GetFullPath(folder.Path()) + "/data");
}

// A plain folder needs neither cache nor queue: the stack is a LocalDriver without a Tag, and
// nothing is registered for cancellation. TerminateQueues therefore leaves it usable.
TEST_F(DataDriverTest, PlainFolderGivesALocalDriverAndIsNotRegistered)
{
    const auto stack = DataDriver::CreateForConfigs(folder.Path());
    EXPECT_NE(std::dynamic_pointer_cast<Core::Fs::LocalDriver>(stack.Driver), nullptr);
    EXPECT_EQ(stack.Tag, nullptr);
    EXPECT_TRUE(DataDriver::CancellationDrivers().empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"(data): " + folder.Path()});

    DataDriver::TerminateQueues();
    // Written after the driver was created and the queues ended, so the read has to look at the
    // disk when it is called.
    folder.Write("a.txt", "still readable");
    EXPECT_EQ(FsTest::Text(stack.Driver->Read("a.txt", FsTest::Options(), {}).GetResult().Bytes), "still readable");
}

// A tagged local path needs a host folder that exists and is not the cache. The cache folder is
// created first, so that case is refused for being a cache and not for being absent.
TEST_F(DataDriverTest, DeployedPathMustNameAFolderOutsideTheCache)
{
    const std::string cache = DataDriver::CacheDir("data");
    std::filesystem::create_directories(cache + "/tag");
    const std::string missing = folder / "missing";
    struct Case {
        std::string url;
        std::string host;
    };
    // The host is what stands before the tag part: the cache folder, then a folder that does not
    // exist, then nothing at all for "tag/latest".
    for (const auto& c : std::vector<Case>{{cache + "/tag/latest", cache},
                                           {missing + "/tag/latest", missing},
                                           {"tag/latest", ""}}) {
        EXPECT_EQ(FailureOf([&] { (void)DataDriver::CreateForConfigs(c.url); }).message,
                  "DataDriver: cannot find directly deployed data (or pointing to a cache): " + c.url +
                      " host=" + c.host);
    }
    // Here the host folder exists, so the check above passes and the TagDriver is the one to
    // refuse the tag name.
    EXPECT_EQ(FailureOf([&] { (void)DataDriver::CreateForConfigs(folder / "tag/nope"); }).message,
              "TagDriver: path doesn't match acceptable pattern: tag/nope");
    // A creation that fails must not leave a driver registered.
    EXPECT_TRUE(DataDriver::CancellationDrivers().empty());
}

// Walks both stacks from the Tag down through the layers, the disk cache and the queue to the
// remote driver. With the cache above the queue, a request the cache can answer need not take a
// download slot. Each source has its own cache folder, but both queues use the same manager.
TEST_F(DataDriverTest, RemoteSourcesShareOneQueueBelowTheirCaches)
{
    const auto configs = DataDriver::CreateForConfigs("http://127.0.0.1:9/cfg/tag/latest");
    const auto bundles = DataDriver::CreateForBundles("http://127.0.0.1:9/bd/tag/latest");

    struct Expect {
        // A reference is enough, since configs and bundles outlive the list of expectations.
        const DataDriver::Stack& stack;
        std::string cacheRoot;
        std::string remoteUrl;
    };
    for (const auto& e : {Expect{configs, DataDriver::CacheDir("data"), "http://127.0.0.1:9/cfg/"},
                          Expect{bundles, DataDriver::CacheDir("bd"), "http://127.0.0.1:9/bd/"}}) {
        ASSERT_NE(e.stack.Tag, nullptr);
        EXPECT_EQ(e.stack.Tag->Path(), "tag/latest");
        const auto layers = std::dynamic_pointer_cast<Core::Fs::LayersDriver>(e.stack.Tag->Host());
        ASSERT_NE(layers, nullptr);
        const auto cache = std::dynamic_pointer_cast<Core::Fs::CacheDriver>(layers->Host());
        ASSERT_NE(cache, nullptr);
        EXPECT_EQ(cache->Root(), e.cacheRoot);
        const auto queue = std::dynamic_pointer_cast<Core::Fs::RemotePriorityQueueDriver>(cache->Host());
        ASSERT_NE(queue, nullptr);
        EXPECT_EQ(queue->Manager(), DataDriver::RemoteQueueManager());
        const auto remote = std::dynamic_pointer_cast<Core::Fs::RemoteDriver>(queue->Host());
        ASSERT_NE(remote, nullptr);
        EXPECT_EQ(remote->Url(), e.remoteUrl);
    }
    EXPECT_EQ(DataDriver::RemoteQueueManager()->BackgroundTaskPriority(), 128);

    // Copied before the shutdown, because TerminateQueues empties the list and the drivers are
    // still needed to ask whether they were terminated. The order is that of creation: configs,
    // then bundles.
    const auto registered = DataDriver::CancellationDrivers();
    ASSERT_EQ(registered.size(), 2u);
    EXPECT_EQ(registered[0], configs.Driver);
    EXPECT_EQ(registered[0]->HostPath(), "(data): http://127.0.0.1:9/cfg/tag/latest");
    EXPECT_EQ(registered[1]->HostPath(), "(bd): http://127.0.0.1:9/bd/tag/latest");

    // Removes the lines logged while the stacks were created, so that the first line below comes
    // from TerminateQueues.
    TestSupport::LogCapture::Instance().Clear();
    DataDriver::TerminateQueues();
    EXPECT_TRUE(DataDriver::CancellationDrivers().empty());
    for (const auto& driver : registered)
        EXPECT_TRUE(driver->IsTerminated());
    const auto lines = Messages();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "terminating queues");
    // The registered driver is the top of the stack, so a read after the shutdown fails there,
    // with a message that names the source.
    EXPECT_EQ(FailureOf([&] { configs.Driver->Read("Manifest.json", FsTest::Options(), {}).GetResult(); }).message,
              "RequestCancellationDriver hostPath=(data): http://127.0.0.1:9/cfg/tag/latest is terminated");
}

// Starts three reads on one source and two on the other against a shared limit of four. With a
// limit of four for each source all five would start at once, so the fifth request having to wait
// shows that the limit is common.
TEST_F(DataDriverTest, TwoRemoteSourcesRunAtMostFourDownloadsTogether)
{
    const auto gate = std::make_shared<GatedHandler>();
    const auto previous = Core::Fs::StubRemoteHandler::DefaultMessageHandlerFactory();
    Core::Fs::StubRemoteHandler::SetDefaultMessageHandlerFactory([gate] { return gate; });
    const auto configs = DataDriver::CreateForConfigs("http://127.0.0.1:9/cfg/tag/latest");
    const auto bundles = DataDriver::CreateForBundles("http://127.0.0.1:9/bd/tag/latest");
    // The factory matters only while the stacks are created, so the previous one is put back at
    // once and later tests do not get this gate. The reads below still reach it.
    Core::Fs::StubRemoteHandler::SetDefaultMessageHandlerFactory(previous);

    // The disk caches of the two stacks, each over its queued download.
    const auto cacheOf = [](const DataDriver::Stack& stack) {
        // Entering at the disk cache passes by the Tag and the layers above it, so the handler
        // sees requests for the five files and no others that would upset the counts.
        return std::dynamic_pointer_cast<Core::Fs::CacheDriver>(
            std::dynamic_pointer_cast<Core::Fs::LayersDriver>(stack.Tag->Host())->Host());
    };
    std::vector<Sys::Task<Core::Fs::ReadResult>> reads;
    for (const char* name : {"db/a", "db/b", "db/c"})
        reads.push_back(cacheOf(configs)->Read(name, FsTest::Options(), {}));
    for (const char* name : {"db/d", "db/e"})
        reads.push_back(cacheOf(bundles)->Read(name, FsTest::Options(), {}));

    const auto manager = DataDriver::RemoteQueueManager();
    // Without this wait the counters below could be read before the downloads have started.
    ASSERT_TRUE(gate->WaitForRequests(4));
    // Five reads are in the queue, four of them downloading; the fifth waits for a slot.
    EXPECT_EQ(manager->ActiveQueue().QueueLength(), 5);
    // This is the number of free slots, not of running downloads: with four of four taken it is 0.
    EXPECT_EQ(manager->ActiveQueue().CurrentCount(), 0);
    EXPECT_EQ(gate->Paths().size(), 4u);

    // One answer frees one slot, which lets the fifth request through. Only then may the loop
    // below answer index 4, as it would not exist before.
    gate->Answer(0);
    ASSERT_TRUE(gate->WaitForRequests(5));
    for (std::size_t i = 1; i < 5; ++i)
        gate->Answer(i);
    std::set<std::string> bodies;
    for (const auto& read : reads)
        bodies.insert(FsTest::Text(read.GetResult().Bytes));
    // Each body is the path of its request, so five different paths show that every read got its
    // own file from its own source. Comparing sets makes the order irrelevant.
    EXPECT_EQ(bodies, (std::set<std::string>{"/cfg/db/a", "/cfg/db/b", "/cfg/db/c", "/bd/db/d", "/bd/db/e"}));
}

// Packs a complete tag store with the application and reads it through a remote stack. The handler
// must see no request at all; if one were sent, the read would wait for an answer that this test
// never gives.
TEST_F(DataDriverTest, FilesPackedWithTheApplicationComeBeforeTheNetwork)
{
    FsTest::TagStore store;
    store.Add("config.json", "{\"packed\": true}");
    // The prefix puts the files where EmbeddedDir("data") points, which is the packaged
    // counterpart of the configs cache.
    for (const auto& [name, content] : store.Files())
        folder.Write("data/" + name, content);
    Core::Fs::PackagedFiles::SetFolder(folder.Path());

    const auto gate = std::make_shared<GatedHandler>();
    const auto previous = Core::Fs::StubRemoteHandler::DefaultMessageHandlerFactory();
    Core::Fs::StubRemoteHandler::SetDefaultMessageHandlerFactory([gate] { return gate; });
    const auto stack = DataDriver::CreateForConfigs("http://127.0.0.1:9/cfg/tag/latest");
    Core::Fs::StubRemoteHandler::SetDefaultMessageHandlerFactory(previous);

    EXPECT_EQ(FsTest::Text(stack.Driver->Read("config.json", FsTest::Options(), {}).GetResult().Bytes),
              "{\"packed\": true}");
    EXPECT_TRUE(gate->Paths().empty());
}

TEST_F(DataDriverTest, RemoveCachedDataDeletesTheWholeCache)
{
    // A cache that does not exist is no error; the call only logs exists=False.
    DataDriver::RemoveCachedData();
    EXPECT_EQ(Messages(), std::vector<std::string>{persistent.Path() + "/.cache (exists=False)"});

    persistent.Write(".cache/data/db/x.db", "cached");
    TestSupport::LogCapture::Instance().Clear();
    DataDriver::RemoveCachedData();
    EXPECT_EQ(Messages(), std::vector<std::string>{persistent.Path() + "/.cache (exists=True)"});
    EXPECT_FALSE(Sys::Directory::Exists(persistent / ".cache"));
    // Only the .cache folder goes; the persistent folder around it must stay.
    EXPECT_TRUE(Sys::Directory::Exists(persistent.Path()));
}

// Covers the outcomes of NormalizePath: an existing relative path becomes a full one and is
// logged, a full path is returned as it is, and a missing path is either kept or refused,
// depending on its form.
TEST_F(DataDriverTest, NormalizePathResolvesWhatExists)
{
    folder.Write("sub/file.json", "{}");
    const std::string full = Sys::Path::GetFullPath(folder / "sub/file.json");
    // The leading "./" makes the text count as relative for IsRelativePath whatever follows, for
    // example "./../x". generic_string() gives forward slashes on every platform.
    const std::string relative =
        "./" + std::filesystem::relative(full, std::filesystem::current_path()).generic_string();
    EXPECT_EQ(DataDriver::NormalizePath(relative), full);
    EXPECT_EQ(Messages(), std::vector<std::string>{relative + " -> " + full});
    EXPECT_TRUE(DataDriver::IsLocal(relative));
    EXPECT_TRUE(DataDriver::IsLocal(folder.Path()));

    // A full path maps to itself without a log line; a missing path that is not relative is kept.
    TestSupport::LogCapture::Instance().Clear();
    EXPECT_EQ(DataDriver::NormalizePath(full), full);
    EXPECT_EQ(DataDriver::NormalizePath("remote/data"), "remote/data");
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(DataDriver::IsLocal("remote/data"));

    // Unlike "remote/data", a path starting with "./" can only mean a local file, so a missing one
    // throws. The message shows the full path that was tried, while FileName() keeps the path as
    // it was passed in.
    try {
        DataDriver::NormalizePath("./no-such-folder-here");
        ADD_FAILURE() << "no failure";
    } catch (const Sys::FileNotFoundException& e) {
        EXPECT_EQ(std::string(e.what()), "DataDriver: File or directory not found " +
                                             Sys::Path::GetFullPath("./no-such-folder-here"));
        EXPECT_EQ(e.FileName(), "./no-such-folder-here");
    }
}

// Only files below data/ are listed, with names relative to it, so other/c.json is left out and
// the first line gives the count as [2].
TEST_F(DataDriverTest, StreamingAssetsListingLogsEveryPackagedDataFile)
{
    folder.Write("data/a.json", "1");
    folder.Write("data/sub/b.json", "2");
    folder.Write("other/c.json", "3");
    Core::Fs::PackagedFiles::SetFolder(folder.Path());
    DataDriver::TstStreamingAssets().GetResult();
    auto lines = Messages();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[2]");
    // The order of the listing is not relied on, so the names are compared as a set. The ASSERT
    // above guarantees that there is a first line to skip.
    EXPECT_EQ(std::set<std::string>(lines.begin() + 1, lines.end()), (std::set<std::string>{"a.json", "sub/b.json"}));

    Core::Fs::PackagedFiles::SetFolder("");
    // Without packaged files the listing fails with the same exception type as EmbeddedDir,
    // instead of logging an empty list.
    EXPECT_THROW(DataDriver::TstStreamingAssets().GetResult(), Sys::InvalidOperationException);
}

} // namespace
