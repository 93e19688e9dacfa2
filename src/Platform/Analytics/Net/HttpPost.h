#pragma once
// One HTTP POST that never blocks its caller: the transfer advances each time it is polled (once
// per frame), as the engine's web requests do.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Platform::Analytics {

using HttpHeaderList = std::vector<std::pair<std::string, std::string>>;

class HttpPost {
public:
    // Starts the request at once; a malformed address shows as a failed transfer.
    HttpPost(const std::string& url, const HttpHeaderList& headers, std::string body, long timeoutMs = 30000);
    ~HttpPost();
    HttpPost(const HttpPost&) = delete;
    HttpPost& operator=(const HttpPost&) = delete;

    // Advances the transfer without waiting; true once it has finished (or was aborted).
    bool Poll();
    bool IsDone() const noexcept { return _done; }
    // The transfer reached the server and brought an answer back (any status).
    bool TransferSucceeded() const noexcept { return _transferOk; }
    long Status() const noexcept { return _status; }
    const std::string& ResponseBody() const noexcept { return _response; }
    const std::string& Error() const noexcept { return _error; }
    void Abort();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _body;
    std::string _response;
    std::string _error;
    long _status = 0;
    bool _done = false;
    bool _transferOk = false;
};

} // namespace Platform::Analytics
