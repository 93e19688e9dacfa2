#include "Shared/Fs/Runtime/Net/Http/HttpClient.h"

#include "Shared/Base/Rt/Core/Exceptions.h"

namespace Core::Net::Http {

DelegatingHandler::DelegatingHandler(std::shared_ptr<HttpMessageHandler> innerHandler)
    : _inner(std::move(innerHandler))
{
    if (!_inner)
        throw Rt::ArgumentNullException("innerHandler");
}

Rt::Task<ResponsePtr> DelegatingHandler::SendAsync(RequestPtr request, Rt::CancellationToken token)
{
    return _inner->SendAsync(std::move(request), std::move(token));
}

void DelegatingHandler::Dispose()
{
    _inner->Dispose();
}

HttpClient::HttpClient(std::shared_ptr<HttpMessageHandler> handler, bool disposeHandler)
    : _handler(std::move(handler)), _disposeHandler(disposeHandler)
{
    if (!_handler)
        throw Rt::ArgumentNullException("handler");
}

HttpClient::~HttpClient()
{
    Dispose();
}

void HttpClient::Dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    if (_disposeHandler)
        _handler->Dispose();
}

namespace {

Rt::Task<ResponsePtr> SendAndRead(std::shared_ptr<HttpMessageHandler> handler, RequestPtr request,
                                  HttpCompletionOption option, Rt::CancellationToken token)
{
    ResponsePtr response = co_await handler->SendAsync(request, token);
    if (option == HttpCompletionOption::ResponseContentRead) {
        std::exception_ptr error;
        try {
            co_await response->Content()->LoadIntoBufferAsync(token);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            response->Dispose();
            std::rethrow_exception(error);
        }
    }
    co_return response;
}

} // namespace

Rt::Task<ResponsePtr> HttpClient::SendAsync(RequestPtr request, HttpCompletionOption option,
                                            Rt::CancellationToken token)
{
    if (!request)
        throw Rt::ArgumentNullException("request");
    if (_disposed)
        throw Rt::ObjectDisposedException("System.Net.Http.HttpClient");
    if (!request->MarkSent())
        throw Rt::InvalidOperationException(
            "The request message was already sent. Cannot send the same request message multiple times.");
    for (const auto& entry : _defaultHeaders.Entries())
        if (!request->Headers().Contains(entry.Name))
            request->Headers().Add(entry.Name, entry.Values);
    return SendAndRead(_handler, std::move(request), option, std::move(token));
}

Rt::Task<ResponsePtr> HttpClient::SendAsync(RequestPtr request, Rt::CancellationToken token)
{
    return SendAsync(std::move(request), HttpCompletionOption::ResponseContentRead, std::move(token));
}

Rt::Task<ResponsePtr> HttpClient::GetAsync(std::string_view requestUri, HttpCompletionOption option,
                                           Rt::CancellationToken token)
{
    return SendAsync(std::make_shared<HttpRequestMessage>(HttpMethod::Get(), requestUri), option, std::move(token));
}

} // namespace Core::Net::Http
