#include "Shared/Fs/Runtime/Net/EngineHttpMessageHandler.h"

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Core::Net {

EngineHttpMessageHandler::EngineHttpMessageHandler(std::shared_ptr<Http::HttpMessageHandler> transport)
    : _transport(transport ? std::move(transport) : std::make_shared<Http::HttpClientHandler>())
{
}

void EngineHttpMessageHandler::Dispose()
{
    _transport->Dispose();
}

Sys::Task<Http::ResponsePtr> EngineHttpMessageHandler::SendAsync(Http::RequestPtr request, Sys::CancellationToken token)
{
    if (!request)
        throw Sys::ArgumentNullException("request");
    if (!(request->Method() == Http::HttpMethod::Get()))
        throw Sys::NotSupportedException("EngineHttpMessageHandler performs GET requests only; " +
                                        request->Method().Method() + " '" + request->RequestUri().ToString() +
                                        "' was not sent.");
    if (request->Content())
        throw Sys::NotSupportedException("EngineHttpMessageHandler sends GET requests without a body; GET '" +
                                        request->RequestUri().ToString() + "' with content was not sent.");

    auto webRequest = std::make_shared<Http::HttpRequestMessage>(Http::HttpMethod::Get(), request->RequestUri());
    for (const auto& entry : request->Headers().Entries()) {
        std::string joined;
        for (std::size_t i = 0; i < entry.Values.size(); ++i) {
            if (i > 0)
                joined += ";";
            joined += entry.Values[i];
        }
        webRequest->Headers().TryAddWithoutValidation(entry.Name, joined);
    }

    Http::ResponsePtr received = co_await _transport->SendAsync(webRequest, token);
    std::vector<std::uint8_t> body;
    std::exception_ptr error;
    try {
        body = co_await received->Content()->ReadAsByteArrayAsync(token);
    } catch (...) {
        error = std::current_exception();
    }
    received->Dispose();
    if (error)
        std::rethrow_exception(error);

    auto response = std::make_shared<Http::HttpResponseMessage>(received->StatusCode());
    response->SetReasonPhrase(received->ReasonPhrase());
    auto content = std::make_shared<Http::ByteArrayContent>(std::move(body));
    // The body is handed over as received, so its length is the buffer's and not a header's.
    auto addHeaders = [&](const Http::HttpHeaders& headers) {
        for (const auto& entry : headers.Entries()) {
            if (Http::HttpHeaders::NameEquals(entry.Name, "Content-Length"))
                continue;
            for (const auto& value : entry.Values) {
                if (Http::IsContentHeader(entry.Name))
                    content->Headers().TryAddWithoutValidation(entry.Name, value);
                else
                    response->Headers().TryAddWithoutValidation(entry.Name, value);
            }
        }
    };
    addHeaders(received->Headers());
    addHeaders(received->Content()->Headers());
    response->SetContent(std::move(content));
    response->SetRequestMessage(std::move(request));
    co_return response;
}

} // namespace Core::Net
