/*
 * Runs RemoteDriver against a loopback server and checks what a read returns, how a wrong size or
 * hash comes out, and when a download is repeated. The driver gets its client from a handler and,
 * for each read, an item handler that is told of the start, the progress, errors and the finish.
 * The answer to an error decides whether the download runs again or the exception goes to the
 * caller. RecordingHandler writes these calls down as strings, so a test can compare their order;
 * a later test uses StubRemoteHandler over a retrying client to see both layers of repeats
 * together.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "LoopbackServer.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Runtime/Hashing/Hash.h"
#include "Shared/Fs/Runtime/Net/Http/HttpClientHandler.h"
#include "Shared/Fs/Runtime/Net/NetHandler.h"
#include "Shared/Fs/Runtime/Net/RemoteDriver.h"
#include "Support/Failures.h"
#include "Support/LogCapture.h"
#include "TestClocks.h"

using namespace Core::Fs;
using Core::Net::Http::HttpClient;
using Core::Net::Http::HttpClientHandler;
using NetTest::LoopbackServer;
using NetTest::Reply;
using NetTest::Request;
using TestSupport::ErrorOf;

namespace {

ByteVector Bytes(std::string_view text) { return {text.begin(), text.end()}; }
std::string Text(const BytesPtr& bytes) { return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>"; }
// Takes the hasher from the same place as the program, so the tests don't depend on which
// algorithm it is.
ByteVector Sha(std::string_view text) { return Core::Util::Hash::CalculateHash(*Core::Util::Hash::GetHasher(), Bytes(text)); }

// A size of 0 stands for no expected size: the chunked test passes it and still gets its five
// bytes. The fixed 32 is the priority, which appears again in the recorded item text.
ReadOptions Options(std::int32_t size = 0, std::optional<ByteVector> hash = std::nullopt, ReadMode mode = ReadMode::Default)
{
    return ReadOptions(mode, 32, std::move(hash), std::nullopt, size);
}

// Records what the driver tells it; repeats a failed download while `repeats` allows.
class RecordingHandler final : public RemoteDriver::IHandler {
public:
    // Made anew for each read, so the count of failures starts at zero every time, while the
    // recorded calls go to the shared owner. It holds the owner by reference and must not outlive
    // it.
    class Items final : public RemoteDriver::IItemHandler {
    public:
        explicit Items(RecordingHandler& owner) : _owner(owner) {}
        void OnStart(const RemoteDriver::ItemPtr&, std::uint64_t totalSize) override
        {
            // Printed as a signed number, so a total with all bits set would read -1 instead of a
            // 20-digit value.
            _owner.Add("start " + std::to_string(static_cast<std::int64_t>(totalSize)));
        }
        void OnProgress(const RemoteDriver::ItemPtr&, std::uint64_t downloaded) override
        {
            // Keeps the latest value, not a sum. The callback then runs inside the driver's own
            // call, which lets a test cancel in the middle of a body.
            _owner.progress = downloaded;
            if (_owner.onProgress)
                _owner.onProgress(downloaded);
        }
        Sys::Task<RemoteDriver::ErrorAction> OnError(const RemoteDriver::ItemPtr&, std::exception_ptr error) override
        {
            _owner.Add("error " + RemoteDriver::MessageWithInnerException(error));
            // Recorded before it throws, so the original error is in the list even when the
            // handler itself fails.
            if (_owner.throwOnError)
                throw Sys::InvalidOperationException("handler broke");
            // Compares before counting up: with repeats at 2 the failures numbered 0 and 1 are
            // repeated and the third is thrown, which makes three downloads.
            const bool repeat = _failures++ < _owner.repeats;
            co_return repeat ? RemoteDriver::ErrorAction::RepeatDownload : RemoteDriver::ErrorAction::ThrowException;
        }
        void OnFinish(const RemoteDriver::ItemPtr&, std::exception_ptr error) override
        {
            // Only the type of the final error is kept, since its message was already recorded by
            // OnError if that was called.
            std::string kind = "none";
            if (error) {
                try {
                    std::rethrow_exception(error);
                } catch (const Sys::Exception& e) {
                    kind = std::string(e.TypeName());
                }
            }
            _owner.Add("finish " + kind);
        }

    private:
        RecordingHandler& _owner;
        int _failures = 0;
    };

    // The client has no NetHandler in its chain and so no retries of its own: the requests the
    // server counts are the driver's downloads. The extra header lets a test see that the driver
    // really uses this client.
    std::shared_ptr<HttpClient> OnInit() override
    {
        auto client = std::make_shared<HttpClient>(std::make_shared<HttpClientHandler>());
        client->DefaultRequestHeaders().Add("X-Test", "1");
        return client;
    }
    // The driver gives the client back here, and the handler that made it disposes of it.
    void OnTerm(std::shared_ptr<HttpClient> client) override
    {
        Add("term");
        client->Dispose();
    }
    std::shared_ptr<RemoteDriver::IItemHandler> OnRead(const RemoteDriver::ItemPtr& item) override
    {
        Add("read " + item->ToString());
        return std::make_shared<Items>(*this);
    }

    // Returns a copy made under the lock, so a test can look through it while calls may still be
    // added from another thread.
    std::vector<std::string> Calls()
    {
        std::lock_guard lock(_mutex);
        return _calls;
    }
    void Add(std::string call)
    {
        std::lock_guard lock(_mutex);
        _calls.push_back(std::move(call));
    }

    // The settings below are plain fields without a lock and are set before the read starts; only
    // the progress is atomic, because it is written during a download and read by the test.
    int repeats = 0;
    bool throwOnError = false;
    std::atomic<std::uint64_t> progress{0};
    std::function<void(std::uint64_t)> onProgress;

private:
    std::mutex _mutex;
    std::vector<std::string> _calls;
};

} // namespace

// Reads the good cases through one driver: size and hash given, neither given, no bytes wanted,
// and a name that needs escaping.
TEST(RemoteDriverTest, ReadsStreamHashAndValidateTheBody)
{
    LoopbackServer server([](const Request& request, Reply& c) {
        if (request.target == "/root/db/chunked")
            c.SendChunked(200, {"hello"});
        else
            c.Send(200, "body of " + request.target);
    });
    auto handler = std::make_shared<RecordingHandler>();
    RemoteDriver driver(server.BaseUrl() + "root/", handler);

    // Expected size and hash given: the body lands in an array of exactly that size.
    const std::string expected = "body of /root/db/a.json";
    auto forward = std::make_shared<Sys::MemoryStream>();
    // The same options object is needed later, because its request id is part of the recorded
    // text.
    const auto options = ReadOptionsHelpers::WithStream(Options(static_cast<std::int32_t>(expected.size()), Sha(expected)), forward);
    const ReadResult result = driver.Read("db/a.json", options, {}).GetResult();
    EXPECT_EQ(Text(result.Bytes), expected);
    EXPECT_EQ(result.HostPath, server.BaseUrl() + "root/db/a.json");
    const auto forwarded = forward->ToArray();
    EXPECT_EQ(std::string(forwarded.begin(), forwarded.end()), expected);
    // All 23 bytes were reported: 8 for "body of " and 15 for the path.
    EXPECT_EQ(handler->progress.load(), expected.size());
    EXPECT_EQ(server.Requests().at(0).Header("X-Test"), "1");
    // The whole sequence for a good read: one read, one start with the total, one finish without
    // an error. Progress is not in the list, as it goes to its own field.
    EXPECT_EQ(handler->Calls(),
              (std::vector<std::string>{"read Name: db/a.json, Hash: " + Core::Util::HexUtils::ToHumanReadable(Sha(expected)) +
                                            ", priority: 32, size: 23, requestId:" + std::to_string(options.RequestId()),
                                        "start 23", "finish none"}));

    // No size anywhere (a chunked body): collected in a growable buffer, no size check.
    EXPECT_EQ(Text(driver.Read("db/chunked", Options(), {}).GetResult().Bytes), "hello");
    // Without bytes the checks still run and the forwarding stream still gets the body.
    auto second = std::make_shared<Sys::MemoryStream>();
    const ReadResult none =
        driver.Read("db/b", ReadOptionsHelpers::WithStream(Options(0, Sha("body of /root/db/b"), ReadMode::NoBytes), second), {})
            .GetResult();
    EXPECT_EQ(none.Bytes, nullptr);
    // The length of "body of /root/db/b", 8 plus 10 characters.
    EXPECT_EQ(second->Length(), 18);

    // A name is escaped segment by segment before it joins the base.
    (void)driver.Read("db/a b?.json", Options(), {}).GetResult();
    // The slash between the segments stays, while the space and the question mark are escaped. A
    // bare question mark would have cut the name off and begun a query.
    EXPECT_EQ(server.Requests().back().target, "/root/db/a%20b%3F.json");

    // A base without a trailing "/" runs straight into the name.
    RemoteDriver noSlash(server.BaseUrl() + "root", std::make_shared<RecordingHandler>());
    EXPECT_EQ(noSlash.Read("db/x", Options(), {}).GetResult().HostPath, server.BaseUrl() + "rootdb/x");

    // Disposing the driver is what hands the client back to the handler.
    driver.Dispose();
    EXPECT_EQ(handler->Calls().back(), "term");
}

TEST(RemoteDriverTest, UnsafeNamesNeverReachTheServer)
{
    LoopbackServer server([](const Request&, Reply& c) { c.Send(200, "x"); });
    auto handler = std::make_shared<RecordingHandler>();
    RemoteDriver driver(server.BaseUrl(), handler);
    // Covers a step to the parent, a rooted path, a dot segment in the middle and a backslash,
    // among others. Each has to fail as a bad argument, before a URL is built from it and
    // requested.
    for (const char* name : {"../secret", "/etc/passwd", "a/./b", "a\\b", ""})
        EXPECT_THROW((void)driver.Read(name, Options(), {}).GetResult(), Sys::ArgumentException) << name;
    EXPECT_EQ(server.RequestCount(), 0u);
    // Not even the read is recorded, so the name is checked before the handler is asked for an
    // item handler.
    EXPECT_TRUE(handler->Calls().empty()) << "refused before any handler call";
}

// The server sends 120 bytes where 100 are expected, and 6 where 10 are.
TEST(RemoteDriverTest, ABodyOfTheWrongSizeFailsEveryAttempt)
{
    LoopbackServer server([](const Request& request, Reply& c) {
        c.Send(200, request.target == "/long" ? std::string(120, 'x') : std::string(6, 'y'));
    });
    auto handler = std::make_shared<RecordingHandler>();
    // Two repeats allow three downloads for each read.
    handler->repeats = 2;
    RemoteDriver driver(server.BaseUrl(), handler);

    // Longer than expected: the fixed buffer refuses it, on each of the three attempts.
    const auto longError = ErrorOf(driver.Read("long", Options(100), {}));
    EXPECT_THROW(std::rethrow_exception(longError), Sys::NotSupportedException);
    EXPECT_EQ(server.RequestCount(), 3u);
    auto calls = handler->Calls();
    // Each failed download reports its own error, but the finish comes once, after the last of
    // them.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "error Memory stream is not expandable."), 3);
    EXPECT_EQ(calls.back(), "finish System.NotSupportedException");

    // Shorter than expected: the bytes received count, not the buffer allocated for them.
    try {
        (void)driver.Read("short", Options(10), {}).GetResult();
        FAIL();
    } catch (const InvalidContentSizeException& e) {
        // The exception carries both sizes: 10 as asked for and 6 as received. A check against the
        // allocated buffer would have seen 10 and passed.
        EXPECT_EQ(e.ExpectedSize(), 10);
        EXPECT_EQ(e.ReadSize(), 6);
    }
}

TEST(RemoteDriverTest, ARepeatedDownloadStartsTheForwardingStreamAfresh)
{
    int calls = 0;
    // Both bodies are 7 bytes long, so the size check passes for either and only the hash can tell
    // the first one is wrong.
    LoopbackServer server([&](const Request&, Reply& c) { c.Send(200, ++calls == 1 ? "broken!" : "correct"); });
    auto handler = std::make_shared<RecordingHandler>();
    handler->repeats = 1;
    RemoteDriver driver(server.BaseUrl(), handler);
    auto forward = std::make_shared<Sys::MemoryStream>();
    const ReadResult result =
        driver.Read("f", ReadOptionsHelpers::WithStream(Options(7, Sha("correct")), forward), {}).GetResult();
    EXPECT_EQ(Text(result.Bytes), "correct");
    const auto forwarded = forward->ToArray();
    // The first body had the right size and failed on its hash. Had it stayed in the stream, the
    // result would be "broken!correct".
    EXPECT_EQ(std::string(forwarded.begin(), forwarded.end()), "correct");
    const auto recorded = handler->Calls();
    // Read and finish appear once for the whole read, while start appears once for each download:
    // read, start, error, start, finish.
    ASSERT_EQ(recorded.size(), 5u);
    EXPECT_EQ(recorded[1], "start 7");
    EXPECT_TRUE(recorded[2].starts_with("error HashException")) << recorded[2];
    EXPECT_EQ(recorded[3], "start 7");
    EXPECT_EQ(recorded[4], "finish none");
}

TEST(RemoteDriverTest, CancellationDuringTheBodyEndsTheReadWithoutRepeating)
{
    LoopbackServer server([](const Request&, Reply& c) {
        // Announces 100 bytes, sends 10 and then holds, so the client is sure to be in the middle
        // of the body when it is cancelled.
        c.SendInParts(200, 100, [](NetTest::Body& body) {
            body.Write("first part");
            body.WaitForGate();
        });
    });
    auto handler = std::make_shared<RecordingHandler>();
    // Repeats are allowed on purpose: the single request counted below then shows that
    // cancellation doesn't use them.
    handler->repeats = 5;
    Sys::CancellationTokenSource source;
    // The first progress report cancels, so the test needs no timing of its own.
    handler->onProgress = [&](std::uint64_t) { source.Cancel(); };
    RemoteDriver driver(server.BaseUrl(), handler);
    const auto error = ErrorOf(driver.Read("slow", Options(), source.Token()));
    EXPECT_THROW(std::rethrow_exception(error), Sys::OperationCanceledException);
    const auto calls = handler->Calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.starts_with("error"); }), 0);
    // The finish still comes and carries an error, though which cancellation type it is stays open
    // here.
    EXPECT_TRUE(calls.back().starts_with("finish ") && calls.back() != "finish none") << calls.back();
    EXPECT_EQ(server.RequestCount(), 1u);
    // Opened only after the checks, so the rest of the answer can't interfere with them; it lets
    // the server's handler end.
    server.OpenGate();

    // A token cancelled before the read calls no handler at all.
    auto fresh = std::make_shared<RecordingHandler>();
    RemoteDriver other(server.BaseUrl(), fresh);
    EXPECT_THROW((void)other.Read("x", Options(), Sys::CancellationToken::Canceled()).GetResult(),
                 Sys::OperationCanceledException);
    EXPECT_TRUE(fresh->Calls().empty());
}

// Two things fail here: the download with a 500, and then the handler that is asked what to do
// about it.
TEST(RemoteDriverTest, AFailingErrorHandlerGivesAnAggregateOfBothErrors)
{
    LoopbackServer server([](const Request&, Reply& c) { c.Send(500); });
    auto handler = std::make_shared<RecordingHandler>();
    handler->throwOnError = true;
    RemoteDriver driver(server.BaseUrl(), handler);
    const auto error = ErrorOf(driver.Read("x", Options(), {}));
    try {
        std::rethrow_exception(error);
    } catch (const Sys::AggregateException& e) {
        ASSERT_EQ(e.InnerExceptions().size(), 2u);
        // The order is fixed: the handler's own failure first, the download error that led to it
        // second.
        EXPECT_THROW(std::rethrow_exception(e.InnerExceptions()[0]), Sys::InvalidOperationException);
        EXPECT_THROW(std::rethrow_exception(e.InnerExceptions()[1]), Sys::HttpRequestException);
    }
    // The finish is told the combined error, the same type the caller gets.
    EXPECT_EQ(handler->Calls().back(), "finish System.AggregateException");
}

// Both layers repeat: the client makes up to three requests per download, and the handler allows
// two more downloads after the first.
TEST(RemoteDriverTest, TheStandardHandlerRepeatsTwiceOverARetryingClient)
{
    LoopbackServer server([](const Request&, Reply& c) { c.Send(404); });
    NetTest::ImmediateClock delays;
    // Builds the message handler chain with the default policy. It captures the clock by
    // reference, so the clock is declared before everything that uses it.
    auto messageHandlers = [&delays] {
        auto policies = [&delays] { return std::make_shared<Core::Net::DefaultRetryPolicy>(&delays); };
        return std::make_shared<Core::Net::NetHandler>(std::make_shared<HttpClientHandler>(), policies);
    };
    auto stub = std::make_shared<StubRemoteHandler>(1000, 2, messageHandlers, &delays);
    // These tests have no fixture that clears the log, and the warnings are counted below.
    TestSupport::LogCapture::Instance().Clear();
    RemoteDriver driver(server.BaseUrl(), stub);
    try {
        (void)driver.Read("missing.json", Options(), {}).GetResult();
        FAIL();
    } catch (const Sys::HttpRequestException& e) {
        EXPECT_EQ(e.Message(), "Response status code does not indicate success: 404 (Not Found).");
    }
    // Three downloads of three requests each; the client waits 500 and 1000 ms within a download,
    // the handler 1000 ms between downloads.
    EXPECT_EQ(server.RequestCount(), 9u);
    // Both layers write to the same clock, so the list also shows the order: 500 and 1000 inside a
    // download, then 1000 before the next. After the third download there is no further wait,
    // which leaves eight entries.
    EXPECT_EQ(delays.Delays(), (std::vector<long long>{500, 1000, 1000, 500, 1000, 1000, 500, 1000}));
    std::vector<std::string> warnings;
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        if (line.module == "RemoteDriver" && line.level == Core::ELogLevel::Warning)
            warnings.push_back(line.content);
    // One warning for each failed download, not for each of the nine requests; the numbers run
    // from #0 to #2.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0], "failed #0: missing.json: Response status code does not indicate success: 404 (Not Found).");
    EXPECT_TRUE(warnings[2].starts_with("failed #2: ")) << warnings[2];

    // Checks the type first; the second call below is only there to read the message.
    EXPECT_THROW((void)driver.GetNames({}).GetResult(), Sys::NotImplementedException);
    try {
        (void)driver.GetNames({}).GetResult();
    } catch (const Sys::NotImplementedException& e) {
        EXPECT_EQ(e.Message(), "TODO: RemoteDriver.GetNames");
    }

    // The cast is null if the default factory returns another kind of handler, so it is checked
    // before the values are read. They match the 1000 ms and two repeats used above.
    const auto standard = std::dynamic_pointer_cast<StubRemoteHandler>(RemoteDriver::DefaultHandlerFactory()->ObtainHandler(driver));
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->RepeatTimeoutMs(), 1000);
    EXPECT_EQ(standard->MaxRepeatAttempts(), 2);
}

// Covers the text that goes into the recorded error lines.
TEST(RemoteDriverTest, MessageWithInnerExceptionAddsADifferentInnerMessage)
{
    const auto inner = std::make_exception_ptr(Sys::IOException("socket closed"));
    EXPECT_EQ(RemoteDriver::MessageWithInnerException(std::make_exception_ptr(Sys::HttpRequestException("send failed", inner))),
              "send failed, InnerException: socket closed");
    // An inner message equal to the outer one is left out, so the text doesn't say the same thing
    // twice.
    EXPECT_EQ(RemoteDriver::MessageWithInnerException(std::make_exception_ptr(Sys::HttpRequestException(
                  "same", std::make_exception_ptr(Sys::IOException("same"))))),
              "same");
    EXPECT_EQ(RemoteDriver::MessageWithInnerException(std::make_exception_ptr(Sys::IOException("alone"))), "alone");
    // A null exception gives an empty text instead of being rethrown.
    EXPECT_EQ(RemoteDriver::MessageWithInnerException(nullptr), "");
}
