#include "Shared/Fs/Runtime/Net/Http/HttpClient.h"

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Core::Net::Http {

DelegatingHandler::DelegatingHandler(std::shared_ptr<HttpMessageHandler> innerHandler)
    : _inner(std::move(innerHandler))
{
    if (!_inner)
        throw Sys::ArgumentNullException("innerHandler");
}

Sys::Task<ResponsePtr> DelegatingHandler::SendAsync(RequestPtr request, Sys::CancellationToken token)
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
        throw Sys::ArgumentNullException("handler");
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

Sys::Task<ResponsePtr> SendAndRead(std::shared_ptr<HttpMessageHandler> handler, RequestPtr request,
                                  HttpCompletionOption option, Sys::CancellationToken token)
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

Sys::Task<ResponsePtr> HttpClient::SendAsync(RequestPtr request, HttpCompletionOption option,
                                            Sys::CancellationToken token)
{
    if (!request)
        throw Sys::ArgumentNullException("request");
    if (_disposed)
        throw Sys::ObjectDisposedException("System.Net.Http.HttpClient");
    if (!request->MarkSent())
        throw Sys::InvalidOperationException(
            "The request message was already sent. Cannot send the same request message multiple times.");
    for (const auto& entry : _defaultHeaders.Entries())
        if (!request->Headers().Contains(entry.Name))
            request->Headers().Add(entry.Name, entry.Values);
    return SendAndRead(_handler, std::move(request), option, std::move(token));
}

Sys::Task<ResponsePtr> HttpClient::SendAsync(RequestPtr request, Sys::CancellationToken token)
{
    return SendAsync(std::move(request), HttpCompletionOption::ResponseContentRead, std::move(token));
}

Sys::Task<ResponsePtr> HttpClient::GetAsync(std::string_view requestUri, HttpCompletionOption option,
                                           Sys::CancellationToken token)
{
    return SendAsync(std::make_shared<HttpRequestMessage>(HttpMethod::Get(), requestUri), option, std::move(token));
}

} // namespace Core::Net::Http
