/*
 * Checks how NetFit decides about server certificates, first by calling its checks directly with
 * hand-made error flags, then over TLS connections to a loopback server that presents a
 * certificate made by the test. The decision is read back from the captured log, where the tag at
 * the start of a line ([hdl], [srv] or [unk]) also tells which entry point made it. The pinned
 * thumbprint, the service callback, the connection limit and the log are shared by the whole
 * process. The fixture therefore clears the pin and the log, and a test that replaces the callback
 * has to put the default one back itself.
 */
#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Fs/Runtime/Net/EngineHttpMessageHandler.h"
#include "Shared/Fs/Runtime/Net/NetFit.h"
#include "Support/LogCapture.h"

using namespace Core::Net;
using namespace Core::Net::Http;
using NetTest::Reply;
using NetTest::LoopbackServer;
using NetTest::Request;
using NetTest::TlsIdentity;
using TestSupport::LogCapture;

namespace {

// Keeps the lines in the order they were logged and returns only their text. Module and level are
// used up by the filter, so a line logged at the wrong level shows up as a wrong count, not as
// wrong text.
std::vector<std::string> NetFitLines(Core::ELogLevel level)
{
    std::vector<std::string> lines;
    for (auto& line : LogCapture::Instance().Lines())
        if (line.module == "NetFit" && line.level == level)
            lines.push_back(line.content);
    return lines;
}

// NetFit's handler under a NetHandler that does not retry, so that a refused certificate fails at once.
std::shared_ptr<HttpClient> SingleAttemptClient(std::string trustPem = {})
{
    auto handler = NetFit::CreateHttpClientHandler();
    // Trust is set on this one handler only. Without a PEM the handler keeps the trust it was
    // created with, and a self-signed certificate then gives a chain error.
    if (!trustPem.empty())
        handler->SetCustomTrustStorePem(std::move(trustPem));
    // NetHandler takes a factory, not a policy object, so each call builds a policy of its own.
    auto policies = [] {
        auto policy = std::make_shared<DefaultRetryPolicy>();
        // Zero repeats makes the first failure final. With repeats, each new handshake would run
        // the check again, and the tests that expect exactly one refusal line would count several.
        policy->MaxRetries = 0;
        return policy;
    };
    return NetFit::CreateHttpClient(std::make_shared<NetHandler>(handler, policies));
}

// Blocks until the body is complete. A failed request leaves through GetResult as an exception, so
// callers that expect a refusal wrap this call.
std::string Get(HttpClient& client, const std::string& uri)
{
    const ResponsePtr response = client.GetAsync(uri, HttpCompletionOption::ResponseContentRead).GetResult();
    const auto body = response->Content()->ReadAsByteArrayAsync().GetResult();
    return std::string(body.begin(), body.end());
}

// Every test starts with an empty log and no pin, and the pin is dropped again afterwards so that
// it can't let a certificate through in a test outside this fixture.
class NetFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LogCapture::Instance().Clear();
        NetFit::SetTrustedThumbprint({});
    }
    void TearDown() override { NetFit::SetTrustedThumbprint({}); }
};

// Subject, issuer, serial number and thumbprint come in that order; the check prints them as the
// quoted subject, the issuer in brackets, SN= and SHA1=. No real certificate is needed, because
// the direct calls take the policy errors as an argument.
X509Certificate Certificate()
{
    return {"CN=content.example, O=Example", "CN=Example CA", "0A1B", "00112233445566778899AABBCCDDEEFF00112233", ""};
}

} // namespace

// Calls the check without any connection: a table covers pin, errors and a missing certificate,
// then three calls show how each entry point names the peer in its log line.
TEST_F(NetFitTest, CheckAcceptsValidCertificatesAndOverridesOnlyChainErrorsOfThePinnedOne)
{
    const X509Certificate certificate = Certificate();
    const std::string described =
        "<X509Certificate2>\"CN=content.example, O=Example\" (\"CN=Example CA\") SN=0A1B "
        "SHA1=00112233445566778899AABBCCDDEEFF00112233";
    const auto chain = SslPolicyErrors::RemoteCertificateChainErrors;
    const auto name = SslPolicyErrors::RemoteCertificateNameMismatch;
    // The expected log level is not a field, since it follows from accepted: Message for an
    // accepted certificate, Error for a refused one.
    struct Case {
        std::string pin;
        SslPolicyErrors errors;
        bool withCertificate;
        bool accepted;
        std::string line;
    };
    // In the third row the pin equals the thumbprint and the chain error is the only one, so the
    // answer is yes, yet the line still names the error. Adding the name mismatch to the same pin
    // turns it into a refusal. The last row has no errors but no certificate either, and is
    // refused: the absence of errors is not enough.
    const Case cases[] = {
        {"", SslPolicyErrors::None, true, true, "[hdl] https://h.example " + described},
        {"", chain, true, false, "[hdl] <RemoteCertificateChainErrors> https://h.example " + described},
        {certificate.Thumbprint, chain, true, true, "[hdl] <RemoteCertificateChainErrors> https://h.example " + described},
        {"FFFF", chain, true, false, "[hdl] <RemoteCertificateChainErrors> https://h.example " + described},
        // A certificate for another host is never accepted, pinned or not.
        {certificate.Thumbprint, name, true, false, "[hdl] <RemoteCertificateNameMismatch> https://h.example " + described},
        {certificate.Thumbprint, name | chain, true, false,
         "[hdl] <RemoteCertificateNameMismatch, RemoteCertificateChainErrors> https://h.example " + described},
        {"", SslPolicyErrors::RemoteCertificateNotAvailable, false, false,
         "[hdl] <RemoteCertificateNotAvailable> https://h.example <NO-CERTIFICATE>"},
        {"", SslPolicyErrors::None, false, false, "[hdl] https://h.example <NO-CERTIFICATE>"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, because the check below expects exactly one line.
        LogCapture::Instance().Clear();
        NetFit::SetTrustedThumbprint(c.pin);
        EXPECT_EQ(NetFit::Check("hdl", "https://h.example", c.withCertificate ? &certificate : nullptr, nullptr, c.errors),
                  c.accepted)
            << c.line;
        // Looking only at the level that fits the verdict tests the level as well: an accepted
        // certificate logged as an error would give no line here.
        const auto lines = NetFitLines(c.accepted ? Core::ELogLevel::Message : Core::ELogLevel::Error);
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0], c.line);
    }

    // An empty pin never matches a certificate whose thumbprint is unknown either.
    X509Certificate blank = certificate;
    // The pin is still the one set by the last row of the table, as nothing resets it in between.
    blank.Thumbprint.clear();
    EXPECT_FALSE(NetFit::Check("hdl", "x", &blank, nullptr, chain));

    // The port and the path are there to see what the log keeps: scheme, host and the port 8443
    // stay, while path and query are dropped.
    const HttpRequestMessage request(HttpMethod::Get(), "https://h.example:8443/a/b?c");
    LogCapture::Instance().Clear();
    EXPECT_TRUE(NetFit::HandlerCheck(request, &certificate, nullptr, SslPolicyErrors::None));
    // A service sender carries a request pointer and a name. With a request the line is tagged
    // [srv] and shows its origin; with a null request, as in the next call, it is tagged [unk] and
    // shows the name instead.
    EXPECT_TRUE(NetFit::ServiceCheck({&request, {}}, &certificate, nullptr, SslPolicyErrors::None));
    EXPECT_TRUE(NetFit::ServiceCheck({nullptr, "Some.Sender"}, &certificate, nullptr, SslPolicyErrors::None));
    const auto lines = NetFitLines(Core::ELogLevel::Message);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("[hdl] https://h.example:8443 <")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("[srv] https://h.example:8443 <")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("[unk] Some.Sender <")) << lines[2];
}

// Creating a client has side effects on the whole process, so the order matters here: the first
// client installs the defaults, and a second one made after the callback was swapped notices the
// change.
TEST_F(NetFitTest, SetsTheProcessWideDefaultsOnceAndBuildsTheStandardChain)
{
    auto client = NetFit::CreateHttpClient();
    EXPECT_EQ(ServicePointManager::DefaultConnectionLimit(), 4);
    // Compares pointers, so the installed callback has to be the very object NetFit hands out, not
    // just one that behaves alike.
    EXPECT_EQ(ServicePointManager::GetServerCertificateValidationCallback(), NetFit::DefaultServiceCallback());
    const auto started = NetFitLines(Core::ELogLevel::Message);
    ASSERT_EQ(started.size(), 1u);
    // The text names the old limit, so the test relies on the limit still being 2 when it starts.
    EXPECT_EQ(started[0], "DefaultConnectionLimit 2 -> 4, CheckCertificateRevocationList=False");

    const auto handler = NetFit::CreateHttpClientHandler();
    EXPECT_EQ(handler->GetSslProtocols(), SslProtocols::Tls12 | SslProtocols::Tls13);
    EXPECT_EQ(handler->AutomaticDecompression(), DecompressionMethods::GZip | DecompressionMethods::Deflate);
    EXPECT_EQ(handler->MaxConnectionsPerServer(), 4);
    // No error so far means that the callback was found as NetFit left it, which makes the single
    // error line below the result of the swap alone.
    EXPECT_TRUE(NetFitLines(Core::ELogLevel::Error).empty());

    // Someone else replaced the process-wide check: reported, not restored.
    auto other = std::make_shared<const ServerCertificateValidationCallback>(
        [](const CertificateSender&, const X509Certificate*, const X509Chain*, SslPolicyErrors) { return false; });
    ServicePointManager::SetServerCertificateValidationCallback(other);
    auto second = NetFit::CreateHttpClient();
    EXPECT_EQ(NetFitLines(Core::ELogLevel::Error), std::vector<std::string>{"service callback is changed"});
    EXPECT_EQ(ServicePointManager::GetServerCertificateValidationCallback(), other);
    // The callback outlives this test. Left in place, the replacement would refuse every
    // certificate, and the engine handler test below, which needs the default check to accept its
    // server, would fail.
    ServicePointManager::SetServerCertificateValidationCallback(NetFit::DefaultServiceCallback());
}

// Goes through the same server three times: refused without trust, accepted through the trust
// store, and accepted through the pin in spite of the chain error.
TEST_F(NetFitTest, OnlyACertificateThatPassesValidationIsAcceptedOverTls)
{
    // The names cover the host in the server's URL, so the chain is the only thing the check can
    // object to.
    const TlsIdentity identity("127.0.0.1", {"IP:127.0.0.1", "localhost"});
    LoopbackServer server([](const Request&, Reply& c) { c.Send(200, "secret"); }, &identity);
    const std::string uri = server.BaseUrl() + "a";

    // Self-signed and no pin: refused before anything was sent.
    auto client = SingleAttemptClient();
    try {
        (void)Get(*client, uri);
        FAIL();
    } catch (const Sys::HttpRequestException& e) {
        // The outer exception only says that the request failed. The reason sits in the inner one,
        // whose status separates a refused certificate from, say, a lost connection.
        try {
            std::rethrow_exception(e.InnerException());
        } catch (const WebException& inner) {
            EXPECT_EQ(inner.Status(), WebExceptionStatus::TrustFailure);
        }
    }
    // Counts HTTP requests, not connections: the client did connect, but gave up in the handshake
    // before it sent a request.
    EXPECT_EQ(server.RequestCount(), 0u);
    const auto refused = NetFitLines(Core::ELogLevel::Error);
    ASSERT_EQ(refused.size(), 1u);
    // Subject and issuer are the same text because the certificate signed itself.
    EXPECT_EQ(refused[0], "[hdl] <RemoteCertificateChainErrors> https://127.0.0.1:" + std::to_string(server.Port()) +
                              " <X509Certificate2>\"CN=127.0.0.1, O=Loopback Test\" (\"CN=127.0.0.1, O=Loopback "
                              "Test\") SN=1234AB SHA1=" +
                              identity.Sha1Thumbprint());

    // Trusted through the store: valid chain and name, no policy errors.
    LogCapture::Instance().Clear();
    // A new client for each step, since the trusted PEM belongs to the handler inside it; the
    // pinned step below, built without one, meets the chain error again.
    EXPECT_EQ(Get(*SingleAttemptClient(identity.CertificatePem()), uri), "secret");
    const auto accepted = NetFitLines(Core::ELogLevel::Message);
    // Creating a client can log at this level too, so the last line is taken instead of an exact
    // count.
    ASSERT_FALSE(accepted.empty());
    EXPECT_TRUE(accepted.back().starts_with("[hdl] https://127.0.0.1:")) << accepted.back();

    // Pinned: the chain error is overridden, and logged as such.
    LogCapture::Instance().Clear();
    // The pin may be set while the server is running, as it only concerns the client side of the
    // handshake.
    NetFit::SetTrustedThumbprint(identity.Sha1Thumbprint());
    EXPECT_EQ(Get(*SingleAttemptClient(), uri), "secret");
    ASSERT_FALSE(NetFitLines(Core::ELogLevel::Message).empty());
    EXPECT_TRUE(NetFitLines(Core::ELogLevel::Message).back().starts_with("[hdl] <RemoteCertificateChainErrors> "));
}

TEST_F(NetFitTest, ACertificateForAnotherHostIsRefusedEvenWhenTrustedAndPinned)
{
    const TlsIdentity identity("other.example", {"other.example"});
    LoopbackServer server([](const Request&, Reply& c) { c.Send(200, "secret"); }, &identity);
    NetFit::SetTrustedThumbprint(identity.Sha1Thumbprint());
    // The trust store removes the chain error and the pin would override one, which leaves the
    // name as the only ground for refusal.
    auto client = SingleAttemptClient(identity.CertificatePem());
    EXPECT_THROW((void)Get(*client, server.BaseUrl() + "a"), Sys::HttpRequestException);
    EXPECT_EQ(server.RequestCount(), 0u);
    const auto refused = NetFitLines(Core::ELogLevel::Error);
    ASSERT_EQ(refused.size(), 1u);
    // The bracket closes right after the name mismatch, which shows that the chain was accepted
    // and the name alone caused the refusal.
    EXPECT_TRUE(refused[0].starts_with("[hdl] <RemoteCertificateNameMismatch> ")) << refused[0];
}

// Covers the handler that goes through the process-wide callback: one GET in full, then the kinds
// of request it refuses.
TEST_F(NetFitTest, EngineHandlerPerformsGetsOnlyThroughTheProcessWideCheck)
{
    const TlsIdentity identity("127.0.0.1", {"IP:127.0.0.1"});
    LoopbackServer server(
        [](const Request& request, Reply& c) {
            // Echoes the request header back, so the client side of the test can see what went
            // over the wire.
            c.Send(201, "body", {{"X-Seen", request.Header("X-Multi")}, {"Content-Type", "text/plain"}});
        },
        &identity);
    (void)NetFit::CreateHttpClient(); // installs the process-wide check
    // Made directly, not by NetFit, so the transport brings no check of NetFit's own; the trusted
    // PEM makes the chain valid.
    auto transport = std::make_shared<HttpClientHandler>();
    transport->SetCustomTrustStorePem(identity.CertificatePem());
    HttpClient client(std::make_shared<EngineHttpMessageHandler>(transport));

    auto get = std::make_shared<HttpRequestMessage>(HttpMethod::Get(), server.BaseUrl() + "g");
    get->Headers().Add("X-Multi", std::vector<std::string>{"a", "b"});
    // Asks for the headers only, so a buffered body below is the handler's own doing and not the
    // effect of the completion option.
    const ResponsePtr response = client.SendAsync(get, HttpCompletionOption::ResponseHeadersRead, {}).GetResult();
    EXPECT_EQ(response->StatusCode(), HttpStatusCode::Created);
    EXPECT_TRUE(response->Content()->IsBuffered()) << "the whole body is collected before the response is handed over";
    const auto body = response->Content()->ReadAsByteArrayAsync().GetResult();
    EXPECT_EQ(std::string(body.begin(), body.end()), "body");
    // The server reads only the first value of a header. Getting both shows that they were sent as
    // one value joined with a semicolon.
    EXPECT_EQ(response->Headers().TryGetValues("X-Seen")->front(), "a;b");
    EXPECT_EQ(response->Content()->Headers().TryGetValues("Content-Type")->front(), "text/plain");
    const auto checked = NetFitLines(Core::ELogLevel::Message);
    ASSERT_FALSE(checked.empty());
    // The [srv] tag proves that the process-wide callback decided, and not a handler check, which
    // would log [hdl].
    EXPECT_TRUE(checked.back().starts_with("[srv] https://127.0.0.1:")) << checked.back();

    for (const auto& method : {HttpMethod::Post(), HttpMethod::Put(), HttpMethod::Head()}) {
        auto other = std::make_shared<HttpRequestMessage>(method, server.BaseUrl() + "p");
        EXPECT_THROW((void)client.SendAsync(other).GetResult(), Sys::NotSupportedException) << method.Method();
    }
    // A GET is refused as well once it carries content, even a single byte.
    auto getWithBody = std::make_shared<HttpRequestMessage>(HttpMethod::Get(), server.BaseUrl() + "b");
    getWithBody->SetContent(std::make_shared<ByteArrayContent>(std::vector<std::uint8_t>{1}));
    EXPECT_THROW((void)client.SendAsync(getWithBody).GetResult(), Sys::NotSupportedException);
    // The one request is the successful GET from above.
    EXPECT_EQ(server.RequestCount(), 1u) << "refused requests never reach the server";
}
