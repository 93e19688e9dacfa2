/*
 * Runs HttpClient over real sockets against a LoopbackServer in the same process, and compares
 * both the response and what the server recorded. Handlers run on the server's threads while the
 * test thread drives the client, so timing is set by two tools: WaitForRequests tells the test
 * that a request has arrived, and the gate holds a handler until OpenGate. ResponseHeadersRead is
 * used where the body must still be under way when the call completes, ResponseContentRead where
 * the body should already be in. Failures are expected partly from the call itself and partly from
 * the task's GetResult, and the tests tell the two apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Shared/Base/Sys/IO/Stream.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/WhenAll.h"
#include "Shared/Fs/Runtime/Net/Http/HttpClient.h"
#include "Shared/Fs/Runtime/Net/Http/HttpClientHandler.h"
#include "Support/Failures.h"

using namespace Core::Net::Http;
using NetTest::LoopbackServer;
using NetTest::Reply;
using NetTest::Request;
using TestSupport::ErrorOf;

namespace {

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Reads from the stream's present position, so bytes taken earlier are not returned again. The
// 7-byte copy buffer makes anything longer need several reads.
std::string ReadAll(Sys::Stream& stream)
{
    Sys::MemoryStream memory;
    stream.CopyToAsync(memory, 7, Sys::CancellationToken::None()).GetResult();
    const auto bytes = memory.ToArray();
    return Text(bytes);
}

} // namespace

TEST(HttpClientTest, GetReturnsStatusHeadersAndBodyAndSendsOnlyTheRequestsHeaders)
{
    LoopbackServer server([](const Request& request, Reply& c) {
        if (request.target == "/missing")
            c.Send(404, "nope", {{"X-Why", "gone"}});
        else
            c.Send(200, "hello " + request.target, {{"Content-Type", "text/plain"}, {"X-Id", "7"}});
    });
    HttpClient client(std::make_shared<HttpClientHandler>());
    client.DefaultRequestHeaders().Add("X-Client", "tests");

    // BaseUrl ends in a slash, so the path is appended without one and the server sees "/a/b?x=1"
    // as the target.
    auto request = std::make_shared<HttpRequestMessage>(HttpMethod::Get(), server.BaseUrl() + "a/b?x=1");
    request->Headers().Add("X-Multi", std::vector<std::string>{"1", "2"});
    const ResponsePtr ok = client.SendAsync(request).GetResult();
    EXPECT_EQ(ok->StatusCode(), HttpStatusCode::OK);
    EXPECT_EQ(ok->ReasonPhrase(), "OK");
    EXPECT_EQ(Text(ok->Content()->ReadAsByteArrayAsync().GetResult()), "hello /a/b?x=1");
    // Looked up in lower case here and in the sent spelling below: header names match without
    // regard to case.
    ASSERT_NE(ok->Headers().TryGetValues("x-id"), nullptr);
    EXPECT_EQ(ok->Headers().TryGetValues("X-Id")->front(), "7");
    // Content headers belong to the content, not to the message.
    EXPECT_FALSE(ok->Headers().Contains("Content-Type"));
    // "hello " is 6 bytes and "/a/b?x=1" is 8, which makes 14.
    EXPECT_EQ(ok->Content()->ContentLength(), 14);
    EXPECT_EQ(ok->RequestMessage(), request);

    // The server records a request before it runs the handler, so once an answer has come back
    // entry 0 is there.
    const Request seen = server.Requests().at(0);
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.Header("X-Client"), "tests");
    // Two values under one name are received as a single, comma-joined header value.
    EXPECT_EQ(seen.Header("X-Multi"), "1, 2");
    EXPECT_FALSE(seen.HasHeader("Accept")) << "the transfer library's own default must not be sent";
    EXPECT_FALSE(seen.HasHeader("Accept-Encoding")) << "no decoding was asked for";

    const ResponsePtr missing =
        client.GetAsync(server.BaseUrl() + "missing", HttpCompletionOption::ResponseContentRead).GetResult();
    // An error status is an ordinary response: the task completes, and only
    // EnsureSuccessStatusCode turns it into an exception.
    EXPECT_EQ(missing->StatusCode(), HttpStatusCode::NotFound);
    EXPECT_FALSE(missing->IsSuccessStatusCode());
    EXPECT_EQ(ToString(missing->StatusCode()), "NotFound");
    try {
        missing->EnsureSuccessStatusCode();
        // Reached only if nothing was thrown; without it a silent return would pass the test.
        FAIL();
    } catch (const Sys::HttpRequestException& e) {
        EXPECT_EQ(e.Message(), "Response status code does not indicate success: 404 (Not Found).");
    }
    EXPECT_EQ(server.ConnectionCount(), 1) << "the connection is kept alive between requests";

    // A request goes through a client once.
    EXPECT_THROW((void)client.SendAsync(request), Sys::InvalidOperationException);
}

TEST(HttpClientTest, PostSendsTheBody)
{
    LoopbackServer server([](const Request& request, Reply& c) { c.Send(200, request.method + ":" + request.body); });
    HttpClient client(std::make_shared<HttpClientHandler>());
    auto request = std::make_shared<HttpRequestMessage>(HttpMethod::Post(), server.BaseUrl() + "upload");
    auto content = std::make_shared<ByteArrayContent>(std::vector<std::uint8_t>{'a', 'b', 'c'});
    // Set on the content rather than on the request, yet it is expected among the headers the
    // server receives.
    content->Headers().Add("Content-Type", "application/octet-stream");
    request->SetContent(content);
    const ResponsePtr response = client.SendAsync(request).GetResult();
    EXPECT_EQ(Text(response->Content()->ReadAsByteArrayAsync().GetResult()), "POST:abc");
    const Request seen = server.Requests().at(0);
    EXPECT_EQ(seen.Header("Content-Type"), "application/octet-stream");
    // The test never sets a length; it follows from the three bytes of the content.
    EXPECT_EQ(seen.Header("Content-Length"), "3");
    EXPECT_FALSE(seen.HasHeader("Expect"));
}

TEST(HttpClientTest, HeadersArriveBeforeTheBodyAndTheBodyStreams)
{
    LoopbackServer server([](const Request&, Reply& c) {
        // Ten bytes are announced: "first" and "-rest" are five each. The second half waits for
        // the gate, which stays closed until the test has seen the first.
        c.SendInParts(200, 10, [](NetTest::Body& body) {
            body.Write("first");
            body.WaitForGate();
            body.Write("-rest");
        });
    });
    HttpClient client(std::make_shared<HttpClientHandler>());
    const ResponsePtr response =
        client.GetAsync(server.BaseUrl() + "slow", HttpCompletionOption::ResponseHeadersRead).GetResult();
    EXPECT_EQ(response->Content()->ContentLength(), 10);
    const auto stream = response->Content()->ReadAsStreamAsync().GetResult();
    std::vector<std::uint8_t> buffer(64);
    // The read must return the five bytes at hand. If it waited to fill all 64, it would hang,
    // because the gate opens only after this line.
    const int n = stream->ReadAsync(buffer).GetResult();
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + n), "first");
    server.OpenGate();
    EXPECT_EQ(ReadAll(*stream), "-rest");
    // Zero marks the end of the body, and reading again after the end is allowed.
    EXPECT_EQ(stream->ReadAsync(buffer).GetResult(), 0);
}

TEST(HttpClientTest, LargeBodiesArriveWhole)
{
    // More than the transfer holds in memory while nobody reads: the transfer waits for the reader.
    std::string body(3 * 1024 * 1024 + 17, '\0');
    // 7 and 26 share no factor, so the pattern runs through all 26 letters before it repeats: a,
    // h, o, v, c and so on. Since 4096 is not a multiple of 26, a lost or repeated buffer would
    // shift the text.
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + (i * 7) % 26);
    // The handler holds a reference to body, which is declared before the server and so outlives
    // the server's threads.
    LoopbackServer server([&](const Request&, Reply& c) { c.Send(200, body); });
    HttpClient client(std::make_shared<HttpClientHandler>());
    const ResponsePtr response =
        client.GetAsync(server.BaseUrl() + "big", HttpCompletionOption::ResponseHeadersRead).GetResult();
    const auto stream = response->Content()->ReadAsStreamAsync().GetResult();
    Sys::MemoryStream memory;
    std::vector<std::uint8_t> buffer(4096);
    for (;;) {
        const int n = stream->Read(buffer); // the synchronous form waits for data too
        if (n == 0)
            break;
        // Only the first n bytes belong to this read; the rest of the buffer is left from earlier
        // ones. The extra 17 bytes of the body mean that it cannot end on a full buffer.
        memory.Write(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)));
    }
    EXPECT_EQ(Text(memory.ToArray()), body);
}

TEST(HttpClientTest, DecodesTheEncodingsItAskedFor)
{
    const std::string plain = "decoded text, decoded text, decoded text";
    LoopbackServer server([&](const Request& request, Reply& c) {
        // Compresses only when asked, so a missing Accept-Encoding shows up as the body "plain".
        if (request.Header("Accept-Encoding").find("gzip") == std::string::npos)
            c.Send(200, "plain");
        else
            c.Send(200, NetTest::GzipCompress(plain), {{"Content-Encoding", "gzip"}});
    });
    auto handler = std::make_shared<HttpClientHandler>();
    handler->SetAutomaticDecompression(DecompressionMethods::GZip | DecompressionMethods::Deflate);
    HttpClient client(handler);
    const ResponsePtr response =
        client.GetAsync(server.BaseUrl() + "z", HttpCompletionOption::ResponseContentRead).GetResult();
    EXPECT_EQ(Text(response->Content()->ReadAsByteArrayAsync().GetResult()), plain);
    // The announced length and encoding described the bytes on the wire, not the body handed over.
    EXPECT_FALSE(response->Content()->Headers().Contains("Content-Encoding"));
    EXPECT_FALSE(response->Content()->ContentLength().has_value());
    EXPECT_EQ(server.Requests().at(0).Header("Accept-Encoding"), "gzip, deflate");
}

TEST(HttpClientTest, FollowsRedirects)
{
    LoopbackServer server([](const Request& request, Reply& c) {
        // The Location is relative, so the client has to resolve it against the address it asked
        // for.
        if (request.target == "/old")
            c.Send(302, "moved", {{"Location", "/new"}});
        else
            c.Send(200, "at " + request.target);
    });
    HttpClient client(std::make_shared<HttpClientHandler>());
    const ResponsePtr response =
        client.GetAsync(server.BaseUrl() + "old", HttpCompletionOption::ResponseHeadersRead).GetResult();
    EXPECT_EQ(response->StatusCode(), HttpStatusCode::OK);
    EXPECT_EQ(Text(response->Content()->ReadAsByteArrayAsync().GetResult()), "at /new");

    auto noRedirects = std::make_shared<HttpClientHandler>();
    // The first client leaves this setting alone and follows the redirect, so following is the
    // default; here the 302 and its own body come back.
    noRedirects->SetAllowAutoRedirect(false);
    HttpClient plain(noRedirects);
    const ResponsePtr held =
        plain.GetAsync(server.BaseUrl() + "old", HttpCompletionOption::ResponseContentRead).GetResult();
    EXPECT_EQ(held->StatusCode(), HttpStatusCode::Found);
    EXPECT_EQ(Text(held->Content()->ReadAsByteArrayAsync().GetResult()), "moved");
}

TEST(HttpClientTest, TransportFailuresAreRequestErrorsWithTheirStatusInside)
{
    // A server is started only to learn a port that was free. It is gone at the end of the block,
    // so nothing listens there and connecting is refused.
    int port;
    {
        LoopbackServer closed([](const Request&, Reply&) {});
        port = closed.Port();
    }
    HttpClient client(std::make_shared<HttpClientHandler>());
    const auto error = ErrorOf([&] {
        (void)client.GetAsync("http://127.0.0.1:" + std::to_string(port) + "/x", HttpCompletionOption::ResponseHeadersRead)
            .GetResult();
    });
    try {
        // The outer exception carries a general message; the cause is one level down, so both are
        // rethrown to reach their typed members.
        std::rethrow_exception(error);
    } catch (const Sys::HttpRequestException& e) {
        EXPECT_EQ(e.Message(), "An error occurred while sending the request.");
        try {
            std::rethrow_exception(e.InnerException());
        } catch (const WebException& inner) {
            EXPECT_EQ(inner.Status(), WebExceptionStatus::ConnectFailure);
            EXPECT_EQ(ToString(inner.Status()), "ConnectFailure");
        }
    }

    // A connection that ends in the middle of the body fails the read, not the headers.
    LoopbackServer cut([](const Request&, Reply& c) {
        // Writes 4 of the 100 announced bytes and returns, upon which the server drops the
        // connection.
        c.SendInParts(200, 100, [](NetTest::Body& body) { body.Write("part"); });
    });
    const ResponsePtr response =
        client.GetAsync(cut.BaseUrl() + "cut", HttpCompletionOption::ResponseHeadersRead).GetResult();
    EXPECT_THROW((void)response->Content()->ReadAsByteArrayAsync().GetResult(), Sys::IOException);

    EXPECT_THROW((void)client.GetAsync("ftp://127.0.0.1/x", HttpCompletionOption::ResponseHeadersRead).GetResult(),
                 Sys::NotSupportedException);
}

TEST(HttpClientTest, CancellationEndsTheWaitForHeadersAndForTheBody)
{
    LoopbackServer server([](const Request& request, Reply& c) {
        // Two stages to cancel in: "/stall" is held before any header goes out, "/body" after two
        // of its ten bytes.
        if (request.target != "/body") {
            c.WaitForGate();
            return;
        }
        c.SendInParts(200, 10, [](NetTest::Body& body) {
            body.Write("ab");
            body.WaitForGate();
        });
    });
    HttpClient client(std::make_shared<HttpClientHandler>());

    Sys::CancellationTokenSource beforeHeaders;
    auto pending = client.GetAsync(server.BaseUrl() + "stall", HttpCompletionOption::ResponseHeadersRead,
                                   beforeHeaders.Token());
    // Without this wait the cancel could come before the request had reached the server, and a
    // different stage would be tested.
    server.WaitForRequests(1);
    beforeHeaders.Cancel();
    EXPECT_THROW((void)pending.GetResult(), Sys::TaskCanceledException);

    const ResponsePtr response =
        client.GetAsync(server.BaseUrl() + "body", HttpCompletionOption::ResponseHeadersRead).GetResult();
    const auto stream = response->Content()->ReadAsStreamAsync().GetResult();
    std::vector<std::uint8_t> buffer(16);
    // Takes the "ab" already sent, so that the next read has nothing to return and must wait on
    // the closed gate.
    EXPECT_EQ(stream->ReadAsync(buffer).GetResult(), 2);
    Sys::CancellationTokenSource duringBody;
    auto read = stream->ReadAsync(buffer, duringBody.Token());
    duringBody.Cancel();
    EXPECT_THROW((void)read.GetResult(), Sys::OperationCanceledException);
    // An abandoned read leaves the stream unusable rather than out of step.
    EXPECT_THROW((void)stream->ReadAsync(buffer).GetResult(), Sys::OperationCanceledException);
    // Releases the handlers still waiting. Stopping the server would do so too.
    server.OpenGate();
}

TEST(HttpClientTest, ConnectionsPerServerAreLimited)
{
    LoopbackServer server([](const Request&, Reply& c) {
        // Holding each answer keeps its connection busy, so the client cannot serve the six
        // requests one after another on an idle one.
        c.WaitForGate();
        c.Send(200, "done");
    });
    auto handler = std::make_shared<HttpClientHandler>();
    handler->SetMaxConnectionsPerServer(2);
    HttpClient client(handler);
    std::vector<Sys::Task<ResponsePtr>> requests;
    for (int i = 0; i < 6; ++i)
        requests.push_back(
            client.GetAsync(server.BaseUrl() + std::to_string(i), HttpCompletionOption::ResponseContentRead));
    // Two is the most that can arrive while the gate is shut; waiting for a third would never end.
    server.WaitForRequests(2);
    server.OpenGate();
    for (const auto& response : Sys::WhenAll(requests).GetResult())
        EXPECT_EQ(Text(response->Content()->ReadAsByteArrayAsync().GetResult()), "done");
    EXPECT_EQ(server.RequestCount(), 6u);
    // The count covers connections accepted since the start, not just open ones, so the four later
    // requests must have reused the first two.
    EXPECT_LE(server.ConnectionCount(), 2);
}

TEST(HttpClientTest, DisposingTheHandlerFailsWhatIsInFlight)
{
    // Never answers, and the gate is never opened; the handler gets free when the server stops.
    LoopbackServer server([](const Request&, Reply& c) { c.WaitForGate(); });
    auto handler = std::make_shared<HttpClientHandler>();
    HttpClient client(handler);
    auto pending = client.GetAsync(server.BaseUrl() + "x", HttpCompletionOption::ResponseHeadersRead);
    server.WaitForRequests(1);
    client.Dispose();
    // The request already under way fails through its task, whereas the new one below is refused
    // by the call itself, with no GetResult.
    EXPECT_THROW((void)pending.GetResult(), Sys::ObjectDisposedException);
    EXPECT_THROW((void)client.GetAsync(server.BaseUrl() + "y", HttpCompletionOption::ResponseHeadersRead),
                 Sys::ObjectDisposedException);
}

TEST(HttpClientTest, HeadersThatWouldSplitALineAreRefused)
{
    HttpHeaders headers;
    // A line break inside the value would end this header and start another one on the wire.
    EXPECT_THROW(headers.Add("X-A", "v\r\nX-Injected: 1"), Sys::FormatException);
    EXPECT_THROW(headers.Add("Bad Name", "v"), Sys::FormatException);
    // The unvalidated form still refuses a null character, but reports it by returning false
    // instead of throwing.
    EXPECT_FALSE(headers.TryAddWithoutValidation("X-A", std::string("a\0b", 3)));
    EXPECT_TRUE(headers.TryAddWithoutValidation("X-A", "1"));
    headers.Add("x-a", "2");
    // The refused attempts left nothing behind, and "x-a" joined the existing entry, which keeps
    // its first spelling.
    EXPECT_EQ(headers.ToString(), "X-A: 1, 2\r\n");
}
