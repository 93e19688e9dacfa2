/*
 * Runs one POST on a curl multi handle that holds a single easy handle. The constructor sets the
 * options and polls once to start the request. Each later Poll moves the transfer on and, when
 * curl reports the end, stores the status or the error. Once _done is set, Poll and Abort leave
 * the result as it is.
 */
#include "Platform/Analytics/Net/HttpPost.h"

#include <mutex>

#include <curl/curl.h>

namespace Platform::Analytics {

namespace {

void EnsureCurl()
{
    // curl_global_init has to run before the handles are made, and once serves the whole process.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user)
{
    // curl hands over the answer in pieces, and returning any other count makes it abort the
    // transfer.
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

} // namespace

struct HttpPost::Impl {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;

    // The easy handle leaves the multi handle before either is freed. The header list goes last
    // because curl uses it without copying.
    ~Impl()
    {
        if (easy != nullptr) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        if (multi != nullptr)
            curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }
};

HttpPost::HttpPost(const std::string& url, const HttpHeaderList& headers, std::string body, long timeoutMs)
    : _impl(std::make_unique<Impl>()), _body(std::move(body))
{
    EnsureCurl();
    _impl->multi = curl_multi_init();
    _impl->easy = curl_easy_init();
    if (_impl->multi == nullptr || _impl->easy == nullptr) {
        _error = "could not create a transfer";
        _done = true;
        return;
    }
    for (const auto& [name, value] : headers)
        _impl->headers = curl_slist_append(_impl->headers, (name + ": " + value).c_str());
    // curl adds "Expect: 100-continue" to larger bodies, which costs a round trip per batch.
    _impl->headers = curl_slist_append(_impl->headers, "Expect:");
    CURL* easy = _impl->easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // curl keeps this pointer, not a copy, so _body must stay unchanged while the transfer runs.
    // The explicit size lets the body contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, _body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, _impl->headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &_response);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_multi_add_handle(_impl->multi, easy);
    Poll();
}

HttpPost::~HttpPost() = default;

bool HttpPost::Poll()
{
    // Abort leaves _impl null, so this test must come before any use of it.
    if (_done)
        return true;
    int running = 0;
    if (curl_multi_perform(_impl->multi, &running) != CURLM_OK) {
        _error = "transfer failed";
        _done = true;
        return true;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(_impl->multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        const CURLcode code = message->data.result;
        _done = true;
        // CURLE_OK covers any HTTP status: a 404 sets _transferOk and leaves 404 in _status.
        if (code == CURLE_OK) {
            _transferOk = true;
            curl_easy_getinfo(_impl->easy, CURLINFO_RESPONSE_CODE, &_status);
        } else {
            _error = curl_easy_strerror(code);
        }
    }
    return _done;
}

void HttpPost::Abort()
{
    if (_done)
        return;
    _impl.reset();
    _error = "aborted";
    _done = true;
}

} // namespace Platform::Analytics
