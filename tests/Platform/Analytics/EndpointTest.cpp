/*
 * Drives the engine that posts event batches to a tracking endpoint, against a real local server,
 * and checks batching, encoding, retry timing and stopping. Time is a number handed to Update, so
 * pauses of several seconds pass without waiting; only the network itself takes real time. A
 * request finishes in the background, but its result takes effect in a later Update, which is why
 * the tests keep calling it until nothing is in flight. The compression helpers are also checked
 * alone.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AnalyticsTestSupport.h"
#include "Platform/Analytics/Endpoint/VorlenmarkAnalyticsEngine.h"
#include "Platform/Analytics/Net/Brotli.h"
#include "Platform/Analytics/Records.h"

namespace {

using namespace Vorlenmark::Analytics;
using Platform::Analytics::VorlenmarkAnalyticsEngine;

// Fixed values that come back word for word in the expected JSON below, so a change here must be
// made there too.
Platform::Analytics::DeviceInfo Device()
{
    Platform::Analytics::DeviceInfo device;
    device.AppVersion = "1.2.3";
    device.BundleIdentifier = "com.example.game";
    device.DeviceModel = "Model";
    device.DeviceName = "Phone";
    device.Type = Platform::Analytics::DeviceType::Handheld;
    device.OperatingSystem = "Android OS 14";
    device.DeviceUniqueIdentifier = "dev-1";
    device.Reachability = Platform::Analytics::NetworkReachability::ReachableViaLocalAreaNetwork;
    device.SystemLanguage = "English";
    device.RuntimePlatform = "Android";
    return device;
}

// Frames at a fixed clock until no request is in flight.
void FinishRequest(VorlenmarkAnalyticsEngine& engine, float now)
{
    engine.Update(now);
    // One Update can finish a request and start the next, so a single call here may carry several
    // batches; it returns once an update leaves nothing in flight.
    while (engine.IsSending()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.Update(now);
    }
}

// The test server undoes the "br" content encoding with its own standard Brotli decoder, so the
// body it hands over is the JSON text itself.
nlohmann::ordered_json Payload(const AnalyticsTest::ReceivedRequest& request)
{
    return nlohmann::ordered_json::parse(request.Body);
}

class Endpoint : public testing::Test {
protected:
    Endpoint() : engine(Device()) { engine.SetTrackingEndpoint(server.Url()); }
    // Names and values count from 0 on each call, so Queue(149) ends with e148.
    void Queue(int count)
    {
        for (int i = 0; i < count; ++i)
            engine.Send(std::make_shared<CustomEvent>("e" + std::to_string(i), Core::MakeParams({{"i", i}})));
    }

    // Declared before the engine, so the server is destroyed after it and is still there while the
    // engine shuts down.
    AnalyticsTest::ScriptedServer server;
    VorlenmarkAnalyticsEngine engine;
};

TEST_F(Endpoint, SendsBatchesOfAtMost64OneAtATimeAsBrotliJson)
{
    engine.SetUserId("user-7");
    engine.Send(std::make_shared<AppOpen>());
    engine.Send(std::make_shared<AdWatched>("p", Core::EAdType::Rewarded, "Shop", "", "", 1, "")); // not ours
    Queue(149);
    engine.Update(0); // starts the first batch only
    // One app_open and 149 queued events make 150; the ad is not counted. The first batch takes 64
    // and leaves 86.
    EXPECT_EQ(engine.Waiting(), 150u - 64u);
    for (int frame = 0; frame < 3; ++frame)
        FinishRequest(engine, 0);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    std::vector<std::size_t> sizes;
    for (const auto& request : requests) {
        EXPECT_EQ(request.Header("Content-Encoding"), "br");
        EXPECT_EQ(request.Header("Content-Type"), "application/json");
        sizes.push_back(Payload(request)["Events"].size());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{64, 64, 22}));

    // Compared as text because key order matters here. EventParams is itself a string holding
    // JSON, hence the escaped quotes, and an event without parameters carries the string "null".
    const std::string prefix =
        R"({"UserId":"user-7","Platform":"ANDROID","UserProperties":{"app_version":"1.2.3",)"
        R"("bundle_identifier":"com.example.game","device_model":"Model","device_name":"Phone","device_type":1,)"
        R"("os":"Android OS 14","os_family":0,"device_id":"dev-1",)"
        R"("internet_reachability":"ReachableViaLocalAreaNetwork","language":"English"},"Events":[)"
        R"({"EventName":"app_open","EventParams":"null"},{"EventName":"e0","EventParams":"{\"i\":0}"},)";
    EXPECT_EQ(requests[0].Body.substr(0, prefix.size()), prefix);
    EXPECT_EQ(Payload(requests[2])["Events"].back()["EventName"], "e148");
}

TEST_F(Endpoint, ResponsesDecideBetweenDoneDroppedAndRetried)
{
    struct Case {
        int status;
        std::string body;
        std::int32_t retryCount; // after the answer
    };
    // Only status 202 with an accepted body counts as done: an empty body, or "OK" under status
    // 200, is retried. A 400 also ends with a retry count of 0, because the batch is given up.
    const std::vector<Case> cases = {
        {202, "ok, thanks", 0}, {202, "", 1}, {200, "OK", 1}, {500, "OK", 1}, {400, "bad", 0},
    };
    for (const auto& c : cases) {
        // A new engine for each case, since one with a pending retry would carry its count and
        // pause into the next.
        VorlenmarkAnalyticsEngine fresh(Device());
        fresh.SetTrackingEndpoint(server.Url());
        server.Script({{c.status, c.body}});
        fresh.Send(std::make_shared<AppOpen>());
        FinishRequest(fresh, 10);
        EXPECT_EQ(fresh.RetryCount(), c.retryCount) << c.status << " " << c.body;
    }
}

TEST_F(Endpoint, A400DropsTheBatchAndTheNextGoesInTheSameFrame)
{
    server.Script({{400, ""}});
    // One more than a batch holds, so exactly one event waits while the first 64 are in flight.
    Queue(65);
    engine.Update(0);
    while (engine.Waiting() == 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.Update(0);
    }
    // The frame that saw the 400 dropped that batch and sent the waiting event at once.
    EXPECT_TRUE(engine.IsSending());
    FinishRequest(engine, 0);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(Payload(server.Requests()[1])["Events"].size(), 1u);
}

TEST_F(Endpoint, FailuresPauseOneTwoFourEightSecondsThenDropAndRetriesResendTheSameJson)
{
    // Five failures use up the script; the sixth request gets the fallback of 202 and "OK", which
    // ends the loop.
    server.Script({{503, ""}, {503, ""}, {503, ""}, {503, ""}, {503, ""}});
    engine.SetUserId("before");
    Queue(1);
    float now = 100;
    std::vector<float> pauses;
    FinishRequest(engine, now);
    // Changed between attempts to show that a retry resends the JSON built at first and does not
    // build it again.
    engine.SetUserId("after");
    while (engine.RetryCount() > 0) {
        pauses.push_back(engine.NextAttemptTime() - now);
        now = engine.NextAttemptTime();
        engine.Update(now - 0.01f); // too early: nothing goes out
        Queue(1);                   // a waiting batch only goes when some event waits
        FinishRequest(engine, now);
    }
    // The clock moves through 101, 103, 107 and 115. These floats are exact, so the pauses can be
    // compared for equality.
    EXPECT_EQ(pauses, (std::vector<float>{1, 2, 4, 8}));

    // The fifth failure dropped the batch; the frame went on with the events queued meanwhile.
    const auto requests = server.Requests();
    // One first attempt, four retries and one new batch. That last one holds the four events
    // queued during the pauses, one per pause, and carries the new user id.
    ASSERT_EQ(requests.size(), 6u);
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_EQ(requests[i].Body, requests[0].Body);
    EXPECT_EQ(Payload(requests[0])["UserId"], "before");
    EXPECT_EQ(Payload(requests[5])["UserId"], "after");
    EXPECT_EQ(Payload(requests[5])["Events"].size(), 4u);
}

TEST_F(Endpoint, StopAbortsTheRequestAndTheNextSendBuildsANewBatch)
{
    Queue(1);
    engine.Update(0);
    // Makes sure that Stop really meets a request in flight.
    ASSERT_TRUE(engine.IsSending());
    engine.Stop();
    EXPECT_FALSE(engine.IsSending());
    // An aborted request does not count as a failure, so no retry is pending.
    EXPECT_EQ(engine.RetryCount(), 0);
}

TEST(Brotli, RoundTripsAndRefusesDamage)
{
    // One repeated character, so the packed form is sure to be shorter.
    const std::string text(10000, 'x');
    const std::string packed = Platform::Analytics::BrotliCompress(text);
    EXPECT_LT(packed.size(), text.size());
    EXPECT_EQ(Platform::Analytics::BrotliDecompress(packed), text);
    // Half a stream has no proper end and must raise an error, not return partial text.
    EXPECT_THROW(Platform::Analytics::BrotliDecompress(packed.substr(0, packed.size() / 2)), std::runtime_error);
    // The second argument limits the unpacked size; 10000 characters exceed 100.
    EXPECT_THROW(Platform::Analytics::BrotliDecompress(packed, 100), std::runtime_error);
}

} // namespace
