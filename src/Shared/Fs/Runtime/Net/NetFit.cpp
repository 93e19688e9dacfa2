/*
 * Builds the download clients and decides about server certificates. Each Create method first runs
 * EnsureStarted, which installs the process-wide limit and certificate check once; the client is
 * then stacked on a NetHandler, and that on an HttpClientHandler. Both certificate callbacks end
 * in Check, which logs its verdict, so they differ only in the tag and target they report. The
 * pinned thumbprint is shared state behind a mutex, read anew for each certificate that has
 * errors.
 */
#include "Shared/Fs/Runtime/Net/NetFit.h"

#include <mutex>

#include "Shared/Base/Sys/Core/NumberFormat.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Core::Net {
namespace {

const RefModule& Module()
{
    static const RefModule module("NetFit", "Shared/Net/Runtime/Net/NetFit");
    return module;
}

void Write(ELogLevel level, std::string_view content, std::string_view member, int line)
{
    Log::Write(level, content, Module(), member, line);
}

struct ThumbprintSetting {
    std::mutex mutex;
    std::string value; // shipped empty
};

ThumbprintSetting& Thumbprint()
{
    // A local static is built on first use, so a setter that runs during static initialisation
    // already finds it ready.
    static ThumbprintSetting setting;
    return setting;
}

} // namespace

const std::shared_ptr<const Http::ServerCertificateValidationCallback>& NetFit::DefaultServiceCallback()
{
    // One shared object for the whole run: CreateHttpClient compares pointers, so a new shared_ptr
    // around the same function would count as changed.
    static const auto callback = std::make_shared<const Http::ServerCertificateValidationCallback>(&NetFit::ServiceCheck);
    return callback;
}

const Http::ServerCertificateCustomValidationCallback& NetFit::DefaultHandlerCallback()
{
    static const Http::ServerCertificateCustomValidationCallback callback = &NetFit::HandlerCheck;
    return callback;
}

const INetPolicy::Factory& NetFit::PolicyFactory()
{
    // The factory object is shared, while each call of it makes a separate policy.
    static const INetPolicy::Factory factory = [] { return std::make_shared<DefaultRetryPolicy>(); };
    return factory;
}

void NetFit::EnsureStarted()
{
    static std::once_flag once;
    // Concurrent first callers wait until the defaults are in place. If the lambda throws,
    // call_once lets a later call try again.
    std::call_once(once, [] {
        (void)DefaultServiceCallback();
        (void)DefaultHandlerCallback();
        // Read before the setter below runs, because the log line shows the old limit beside the
        // new one.
        const int previous = Http::ServicePointManager::DefaultConnectionLimit();
        Write(ELogLevel::Message,
              Sys::Format("DefaultConnectionLimit {0} -> {1}, CheckCertificateRevocationList={2}", previous,
                         kConnectionLimit, Http::ServicePointManager::CheckCertificateRevocationList()),
              "NetFit", __LINE__);
        Http::ServicePointManager::SetDefaultConnectionLimit(kConnectionLimit);
        Http::ServicePointManager::SetServerCertificateValidationCallback(DefaultServiceCallback());
    });
}

std::shared_ptr<Http::HttpClient> NetFit::CreateHttpClient(std::shared_ptr<Http::HttpMessageHandler> handler)
{
    // Must precede the comparison, which on first use would otherwise see a callback that is not
    // yet installed and log an error.
    EnsureStarted();
    if (Http::ServicePointManager::GetServerCertificateValidationCallback() != DefaultServiceCallback())
        Write(ELogLevel::Error, "service callback is changed", "CreateHttpClient", __LINE__);
    if (!handler)
        handler = CreateNetHandler();
    return std::make_shared<Http::HttpClient>(std::move(handler), true);
}

std::shared_ptr<NetHandler> NetFit::CreateNetHandler()
{
    EnsureStarted();
    return std::make_shared<NetHandler>(CreateHttpClientHandler(), PolicyFactory());
}

std::shared_ptr<Http::HttpClientHandler> NetFit::CreateHttpClientHandler()
{
    EnsureStarted();
    auto handler = std::make_shared<Http::HttpClientHandler>();
    handler->SetServerCertificateCustomValidationCallback(DefaultHandlerCallback());
    handler->SetSslProtocols(kSslProtocols);
    handler->SetAutomaticDecompression(Http::DecompressionMethods::GZip | Http::DecompressionMethods::Deflate);
    return handler;
}

bool NetFit::ServiceCheck(const Http::CertificateSender& sender, const Http::X509Certificate* certificate,
                          const Http::X509Chain* chain, Http::SslPolicyErrors errors)
{
    // The temporary string from SchemeAndAuthority lives until Check returns, so the string_view
    // parameter stays valid during the call.
    if (sender.Request != nullptr)
        return Check("srv", sender.Request->RequestUri().SchemeAndAuthority(), certificate, chain, errors);
    return Check("unk", sender.TypeName, certificate, chain, errors);
}

bool NetFit::HandlerCheck(const Http::HttpRequestMessage& request, const Http::X509Certificate* certificate,
                          const Http::X509Chain* chain, Http::SslPolicyErrors errors)
{
    return Check("hdl", request.RequestUri().SchemeAndAuthority(), certificate, chain, errors);
}

bool NetFit::Check(std::string_view caller, std::string_view target, const Http::X509Certificate* certificate,
                   const Http::X509Chain*, Http::SslPolicyErrors errors)
{
    std::string line;
    line.reserve(256);
    line += '[';
    line += caller;
    line += ']';
    bool accepted = true;
    if (errors != Http::SslPolicyErrors::None) {
        // Only a broken chain can be overridden, and only for the one pinned certificate: a
        // certificate for another host is never accepted.
        const std::string trusted = TrustedThumbprint();
        // The equality test refuses combined flags: chain errors together with a name mismatch
        // form a different value. The thumbprint comparison is case-sensitive. Working on one copy
        // of the setting keeps the empty test and the comparison consistent if another thread
        // changes it meanwhile.
        accepted = errors == Http::SslPolicyErrors::RemoteCertificateChainErrors && certificate != nullptr &&
                   !trusted.empty() && certificate->Thumbprint == trusted;
        line += " <";
        line += Http::ToString(errors);
        line += '>';
    }
    line += ' ';
    line += target;
    // Covers the error-free case too: errors of None with a null certificate still end in refusal.
    accepted = accepted && certificate != nullptr;
    line += ' ';
    if (certificate != nullptr) {
        line += '<';
        line += Http::X509Certificate::TypeName;
        line += ">\"";
        line += certificate->Subject;
        line += "\" (\"";
        line += certificate->Issuer;
        line += "\") SN=";
        line += certificate->SerialNumber;
        line += " SHA1=";
        line += certificate->Thumbprint;
    } else {
        line += "<NO-CERTIFICATE>";
    }
    // Comes after the last change to accepted, so that the log level matches the returned verdict.
    Write(accepted ? ELogLevel::Message : ELogLevel::Error, line, "Check", __LINE__);
    return accepted;
}

std::string NetFit::TrustedThumbprint()
{
    auto& setting = Thumbprint();
    // The returned copy is made while the lock is held; a reference would expose the string to a
    // concurrent setter.
    std::lock_guard lock(setting.mutex);
    return setting.value;
}

void NetFit::SetTrustedThumbprint(std::string thumbprint)
{
    auto& setting = Thumbprint();
    std::lock_guard lock(setting.mutex);
    setting.value = std::move(thumbprint);
}

} // namespace Core::Net
