/*
 * Drives NetHandler against a loopback server and checks how often a request is sent, which delays
 * lie between the attempts, what is logged and how the call ends. Two clocks stand in for waiting:
 * one goes to the retry policy and receives the delays between attempts, the other goes to
 * NetHandler itself and runs the timeout of an attempt. Requests that must hang wait on the
 * server's gate. Such a test first waits until the request has arrived, then moves the clock or
 * cancels, and opens the gate at the end.
 */
#include <gtest/gtest.h>

#include <regex>

#include "LoopbackServer.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Clock.h"
#include "Shared/Fs/Runtime/Net/Http/HttpClient.h"
#include "Shared/Fs/Runtime/Net/Http/HttpClientHandler.h"
#include "Shared/Fs/Runtime/Net/NetHandler.h"
#include "Shared/Fs/Runtime/Net/NetPolicy.h"
#include "Support/LogCapture.h"
#include "TestClocks.h"

using namespace Core::Net;
using namespace Core::Net::Http;
using NetTest::Reply;
using NetTest::LoopbackServer;
using NetTest::Request;
using TestSupport::LogCapture;

namespace {

// Returns whole log lines and not just their text, because the level and the tail, which holds the
// key context, are checked too.
std::vector<TestSupport::LogLine> NetHandlerLines()
{
    std::vector<TestSupport::LogLine> lines;
    for (auto& line : LogCapture::Instance().Lines())
        if (line.module == "NetHandler")
            lines.push_back(line);
    return lines;
}

// Builds the factory NetHandler takes its policies from. The clock is kept as a bare pointer, so
// it must outlive the client; the tests declare it first for that reason. maxRetries counts the
// repeats after the first attempt, so the default of 2 gives up to three requests.
INetPolicy::Factory Policies(Sys::IClock* clock, int maxRetries = 2)
{
    return [clock, maxRetries] {
        auto policy = std::make_shared<DefaultRetryPolicy>(clock);
        policy->MaxRetries = maxRetries;
        return policy;
    };
}

class NetHandlerTest : public ::testing::Test {
protected:
    // The log is one instance for the whole process, and lines left by an earlier test would break
    // the counts and positions checked below.
    void SetUp() override { LogCapture::Instance().Clear(); }
};

} // namespace

// Follows one failing request through its three attempts and compares requests, delays and log
// lines.
TEST_F(NetHandlerTest, AnUnsuccessfulStatusIsAskedThreeTimesWithGrowingDelays)
{
    LoopbackServer server([](const Request&, Reply& c) { c.Send(404, "no"); });
    NetTest::ImmediateClock delays;
    HttpClient client(std::make_shared<NetHandler>(std::make_shared<HttpClientHandler>(), Policies(&delays)));
    const std::string uri = server.BaseUrl() + "x";
    try {
        (void)client.GetAsync(uri, HttpCompletionOption::ResponseHeadersRead).GetResult();
        FAIL();
    } catch (const Sys::HttpRequestException& e) {
        EXPECT_EQ(e.Message(), "Response status code does not indicate success: 404 (Not Found).");
    }
    EXPECT_EQ(server.RequestCount(), 3u);
    // Two delays for three attempts: nothing is waited for after the last failure.
    EXPECT_EQ(delays.Delays(), (std::vector<long long>{500, 1000}));

    // Per attempt: an empty line carrying only the key context, the status line, the failure;
    // between attempts the policy's delay.
    const auto lines = NetHandlerLines();
    // Three attempts of three lines each and two delay lines make 11.
    ASSERT_EQ(lines.size(), 11u);
    const std::string request = "request=GET('" + uri + "'); ";
    // The times depend on the machine, so only their form is checked.
    const std::regex status(R"(NotFound elapsed=\d+ms total=\d+ms)");
    const std::regex failure(
        R"re(HttpRequestException\("Response status code does not indicate success: 404 \(Not Found\)\."\) elapsed=\d+ms total=\d+ms)re");
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The retry key is missing on the first attempt and counts from 1 after that, placed
        // before the request.
        const std::string context = attempt == 0 ? " | " + request : " | retry=" + std::to_string(attempt) + "; " + request;
        // Each attempt starts four lines after the one before: 0, 4 and 8. The last one has no
        // delay line, so it ends at 10, and the guard below keeps the loop from reading index 11.
        const auto& empty = lines[static_cast<std::size_t>(attempt * 4)];
        EXPECT_EQ(empty.content, "");
        EXPECT_EQ(empty.level, Core::ELogLevel::Message);
        EXPECT_TRUE(empty.tail.ends_with(context)) << empty.tail;
        EXPECT_TRUE(std::regex_match(lines[static_cast<std::size_t>(attempt * 4 + 1)].content, status));
        const auto& error = lines[static_cast<std::size_t>(attempt * 4 + 2)];
        EXPECT_EQ(error.level, Core::ELogLevel::Error);
        EXPECT_TRUE(std::regex_match(error.content, failure)) << error.content;
        if (attempt < 2) {
            const auto& delay = lines[static_cast<std::size_t>(attempt * 4 + 3)];
            EXPECT_EQ(delay.content, attempt == 0 ? "retry delay=500ms" : "retry delay=1000ms");
            EXPECT_TRUE(delay.tail.ends_with(context)) << delay.tail;
        }
    }
}

// The first answer is a 503 and the next a 200, so the caller should see only the success, after a
// single delay.
TEST_F(NetHandlerTest, ASuccessIsReturnedAtOnceAndAFailureIsRetriedUntilItSucceeds)
{
    int calls = 0;
    LoopbackServer server([&](const Request&, Reply& c) {
        if (++calls == 1)
            c.Send(503, "busy");
        else
            c.Send(200, "fine");
    });
    NetTest::ImmediateClock delays;
    HttpClient client(std::make_shared<NetHandler>(std::make_shared<HttpClientHandler>(), Policies(&delays)));
    const ResponsePtr response =
        client.GetAsync(server.BaseUrl() + "x", HttpCompletionOption::ResponseContentRead).GetResult();
    EXPECT_EQ(response->StatusCode(), HttpStatusCode::OK);
    const auto body = response->Content()->ReadAsByteArrayAsync().GetResult();
    EXPECT_EQ(std::string(body.begin(), body.end()), "fine");
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(delays.Delays(), (std::vector<long long>{500}));
    // The response still refers to its request, from which the short form used in the log context
    // is built.
    EXPECT_EQ(NetHandler::DescribeShort(*response->RequestMessage()), "GET('" + server.BaseUrl() + "x')");
}

// Checks the limit to the millisecond: still pending at 9999 ms, failed at 10000 ms.
TEST_F(NetHandlerTest, AnAttemptWithoutHeadersTimesOutAndIsAbandoned)
{
    LoopbackServer server([](const Request&, Reply& c) { c.WaitForGate(); });
    Sys::ManualClock clock;
    NetTest::ImmediateClock delays;
    // No repeats, so the first timeout is the final result. The manual clock goes in last and
    // moves only when the test advances it.
    HttpClient client(std::make_shared<NetHandler>(std::make_shared<HttpClientHandler>(), Policies(&delays, 0),
                                                   NetHandler::kDefaultAttemptTimeout, &clock));
    auto pending = client.GetAsync(server.BaseUrl() + "stall", HttpCompletionOption::ResponseHeadersRead);
    // Makes sure that the attempt is under way; if the clock moved earlier, the time could pass
    // before there was anything to time.
    server.WaitForRequests(1);
    clock.Advance(std::chrono::milliseconds(9999));
    EXPECT_FALSE(pending.IsCompleted());
    clock.Advance(std::chrono::milliseconds(1));
    try {
        (void)pending.GetResult();
        FAIL();
    } catch (const Sys::TimeoutException& e) {
        EXPECT_NE(e.Message().find("10000ms"), std::string::npos) << e.Message();
    }
    const auto lines = NetHandlerLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().level, Core::ELogLevel::Error);
    EXPECT_TRUE(lines.back().content.starts_with("TimeoutException(\"")) << lines.back().content;
    // The client has given up, but the server's handler still waits at the gate and has to be let
    // go.
    server.OpenGate();
}

// Cancels at two different moments, during an attempt and during the wait between attempts, and
// expects no further request in either case.
TEST_F(NetHandlerTest, CancellationIsNeverRetriedAndEndsTheRetryWait)
{
    LoopbackServer server([](const Request& request, Reply& c) {
        if (request.target == "/stall")
            c.WaitForGate();
        else
            c.Send(500);
    });
    // This clock holds the retry delay, so the wait can't run out before the test cancels it.
    NetTest::HoldingClock held;
    HttpClient client(std::make_shared<NetHandler>(std::make_shared<HttpClientHandler>(), Policies(&held)));

    // Cancelled while the request is out: one attempt, no retry.
    Sys::CancellationTokenSource first;
    auto stalled = client.GetAsync(server.BaseUrl() + "stall", HttpCompletionOption::ResponseHeadersRead, first.Token());
    server.WaitForRequests(1);
    first.Cancel();
    EXPECT_THROW((void)stalled.GetResult(), Sys::OperationCanceledException);

    // Cancelled while the policy waits before the second attempt.
    Sys::CancellationTokenSource second;
    auto failing = client.GetAsync(server.BaseUrl() + "fail", HttpCompletionOption::ResponseHeadersRead, second.Token());
    // Returns once the policy has asked for its delay, which puts the cancellation inside the wait
    // and not inside the first attempt.
    held.WaitForSchedule();
    second.Cancel();
    EXPECT_THROW((void)failing.GetResult(), Sys::OperationCanceledException);
    // One request for each of the two calls; a repeat of either would raise the count.
    EXPECT_EQ(server.RequestCount(), 2u);
    server.OpenGate();
}
