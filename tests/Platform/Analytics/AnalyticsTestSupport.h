/*
 * Gives the analytics tests observable ends for both directions: an in-process processor that
 * stores what it is handed, and a real HTTP listener that stores what is posted to it. The
 * listener runs on its own thread from constructor to destructor, and its handler shares the
 * script and the request list with the test thread under one mutex. A test queues answers first,
 * lets the code under test post to the server's URL, then reads back a copy of the requests.
 */
#pragma once
// What the analytics tests share: a processor that records what reaches it, an in-memory
// preference persistence, and a scripted HTTP server on 127.0.0.1.

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "Platform/Analytics/AnalyticsEvent.h"
#include "Support/MemoryPersistence.h"

namespace AnalyticsTest {

// The journal is optional and not owned: it must outlive the processor. Several processors may
// share one to show their relative order.
class RecordingProcessor final : public Core::IAnalyticProcessor {
public:
    explicit RecordingProcessor(std::string name, std::vector<std::string>* journal = nullptr)
        : _name(std::move(name)), _journal(journal)
    {
    }
    void SetUserId(const std::optional<std::string>& userId) override
    {
        UserIds.push_back(userId);
        if (_journal)
            _journal->push_back(_name + " user " + userId.value_or("<none>"));
    }
    void Send(const Core::AnalyticsEventPtr& event) override
    {
        // Throws before anything is stored, so a failed send leaves no trace in Events or the
        // journal.
        if (Throws)
            throw std::runtime_error("processor failed");
        Events.push_back(event);
        if (_journal)
            _journal->push_back(_name + " " + event->Name());
    }
    void Stop() override {}

    bool Throws = false;
    std::vector<std::optional<std::string>> UserIds;
    std::vector<Core::AnalyticsEventPtr> Events;

private:
    std::string _name;
    std::vector<std::string>* _journal;
};

using MemoryPersistence = TestSupport::MemoryPersistence;

struct ReceivedRequest {
    std::string Target;
    // The comparator ignores case, so a lookup works however the client spelled the header name.
    std::multimap<std::string, std::string, httplib::detail::ci> Headers;
    std::string Body;
    // A missing header gives an empty string, the same as a header with an empty value.
    std::string Header(const std::string& name) const
    {
        const auto found = Headers.find(name);
        return found == Headers.end() ? std::string() : found->second;
    }
};

// Answers POSTs from a script of (status, body), then with the fallback; records every request.
class ScriptedServer {
public:
    explicit ScriptedServer(std::pair<int, std::string> fallback = {202, "OK"}) : _fallback(std::move(fallback))
    {
        _server.Post(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::pair<int, std::string> answer;
            {
                // Recording and choosing the answer share one lock, so the nth recorded request is
                // the one that got the nth scripted answer.
                std::lock_guard lock(_mutex);
                _requests.push_back({request.target, {request.headers.begin(), request.headers.end()}, request.body});
                answer = _script.empty() ? _fallback : _script.front();
                if (!_script.empty())
                    _script.pop_front();
            }
            response.status = answer.first;
            response.set_content(answer.second, "text/plain");
        });
        // Binding happens before the thread starts, so the port is known and Url is valid once the
        // constructor returns.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // A stop before the listener runs would be missed, and the join would never return.
        while (!_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ScriptedServer()
    {
        // listen_after_bind returns only after a stop, so the join has to come second.
        _server.stop();
        _thread.join();
    }

    std::string Url(const std::string& path = "collect") const
    {
        return "http://127.0.0.1:" + std::to_string(_port) + "/" + path;
    }
    // Appends to answers still unused; it does not replace them.
    void Script(std::vector<std::pair<int, std::string>> answers)
    {
        std::lock_guard lock(_mutex);
        _script.insert(_script.end(), answers.begin(), answers.end());
    }
    std::vector<ReceivedRequest> Requests() const
    {
        // Returns a copy, so the caller can read it while further requests arrive.
        std::lock_guard lock(_mutex);
        return _requests;
    }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::deque<std::pair<int, std::string>> _script;
    std::pair<int, std::string> _fallback;
    std::vector<ReceivedRequest> _requests;
};

} // namespace AnalyticsTest
