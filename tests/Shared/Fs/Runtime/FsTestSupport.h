#pragma once
// Shared pieces of the driver tests: a scriptable driver, a recording log hook and the helpers of
// the test support (a temporary folder, what a task threw) under the names the tests use.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Tasks.h"
#include "Shared/Base/Runtime/Hashing/Hash.h"
#include "Shared/Fs/Runtime/Driver.h"
#include "Shared/Fs/Runtime/FsLogger.h"
#include "Support/Failures.h"
#include "Support/TempFolder.h"

namespace FsTest {

using Core::Fs::ByteVector;

inline ByteVector Bytes(std::string_view text) { return {text.begin(), text.end()}; }
inline std::string Text(const Core::Fs::BytesPtr& bytes) { return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>"; }
inline ByteVector Sha(const ByteVector& bytes) { return Core::Util::Hash::CalculateHash(*Core::Util::Hash::GetHasher(), bytes); }
inline ByteVector Sha(std::string_view text) { return Sha(Bytes(text)); }

inline Core::Fs::ReadOptions Options(Core::Fs::ReadMode mode = Core::Fs::ReadMode::Default,
                                     std::optional<ByteVector> hash = std::nullopt, std::int32_t size = 0,
                                     std::shared_ptr<Core::Fs::IContentValidator> validator = nullptr)
{
    return Core::Fs::ReadOptions(mode, 32, std::move(hash), std::nullopt, size, std::move(validator));
}

using TestSupport::Failure;
using TestSupport::FailureOf;
using TestSupport::TempFolder;

// A driver whose names, contents and failures a test sets up, and which records what it was asked.
class FakeDriver : public Core::Fs::IDriver {
public:
    enum class Listing { Names, ThrowAtOnce, FaultedAtOnce, FailLater };

    explicit FakeDriver(std::string typeName = "Tests.FakeDriver") : _typeName(std::move(typeName)) {}

    // A file the driver serves and lists.
    FakeDriver& Add(const std::string& name, std::string content, bool listed = true)
    {
        files[name] = std::move(content);
        if (listed)
            names.insert(name);
        return *this;
    }

    std::map<std::string, std::string> files;
    std::set<std::string> names;
    std::set<std::string> failing; // reads of these fail with an I/O error
    Listing listing = Listing::Names;
    int listingFailures = 1000000; // listings that fail before they start succeeding
    // Replaces the whole read when set.
    std::function<Sys::Task<Core::Fs::ReadResult>(std::string, Core::Fs::ReadOptions, Sys::CancellationToken)> onRead;

    std::atomic<int> listings{0};
    std::atomic<int> disposals{0};

    std::vector<std::string> ReadNames()
    {
        std::lock_guard lock(_mutex);
        return _reads;
    }
    int Reads()
    {
        std::lock_guard lock(_mutex);
        return static_cast<int>(_reads.size());
    }

    Sys::Task<Core::Fs::NameSetPtr> GetNames(Sys::CancellationToken) override
    {
        const int attempt = listings++;
        const bool fail = attempt < listingFailures;
        if (fail && listing == Listing::ThrowAtOnce)
            throw Sys::IOException("listing refused");
        if (fail && listing == Listing::FaultedAtOnce)
            return Sys::Task<Core::Fs::NameSetPtr>::FromException(
                std::make_exception_ptr(Sys::IOException("listing refused")));
        auto set = std::make_shared<Core::Fs::NameSet>();
        for (const auto& name : names)
            set->Add(name);
        if (fail && listing == Listing::FailLater)
            return FailLater();
        return Sys::Task<Core::Fs::NameSetPtr>::FromResult(std::move(set));
    }

    Sys::Task<Core::Fs::ReadResult> Read(std::string name, Core::Fs::ReadOptions options,
                                        Sys::CancellationToken token) override
    {
        {
            std::lock_guard lock(_mutex);
            _reads.push_back(name);
        }
        if (onRead)
            return onRead(std::move(name), std::move(options), std::move(token));
        if (failing.count(name))
            return Sys::Task<Core::Fs::ReadResult>::FromException(
                std::make_exception_ptr(Sys::IOException("fake failure " + name)));
        const auto it = files.find(name);
        if (it == files.end())
            return Sys::Task<Core::Fs::ReadResult>::FromException(
                std::make_exception_ptr(Sys::FileNotFoundException("not here: " + name, name)));
        return Sys::Task<Core::Fs::ReadResult>::FromResult(
            Core::Fs::ReadResult::Of(Bytes(it->second), _typeName + ":" + name));
    }

    void Dispose() override { ++disposals; }
    std::string_view TypeName() const noexcept override { return _typeName; }

private:
    static Sys::Task<Core::Fs::NameSetPtr> FailLater()
    {
        // Well after the call has returned: a listing already failed by then counts as refused at
        // once, so a bare yield (which may finish on a pool thread before the caller looks) would
        // make the test depend on scheduling.
        co_await Sys::Delay(Sys::SystemClock::Instance(), std::chrono::milliseconds(50));
        throw Sys::IOException("listing failed later");
    }

    std::string _typeName;
    std::mutex _mutex;
    std::vector<std::string> _reads;
};

// A read that ends only when its token is cancelled.
inline Sys::Task<Core::Fs::ReadResult> ReadUntilCancelled(std::string, Core::Fs::ReadOptions, Sys::CancellationToken token)
{
    co_await Sys::Delay(Sys::InfiniteTimeout, token);
    co_return Core::Fs::ReadResult{};
}

// Records every file-system log event while installed, and keeps them out of the log.
class RecordingHook final : public Core::Fs::ILogger {
public:
    struct Event {
        std::string kind; // "driver", "read" or "queue"
        int code;
        Core::ELogLevel level;
        std::string name;
        std::optional<std::string> message;
        const void* source;
    };

    bool ProcessEvent(const Core::Fs::IDriver* driver, Core::Fs::DriverEvent event, Core::ELogLevel level,
                      std::optional<std::string>& message, std::string_view, std::string_view, std::int32_t) override
    {
        Add({"driver", static_cast<int>(event), level, {}, message, driver});
        return allowWrite;
    }
    bool ProcessReadEvent(const Core::Fs::IDriver* driver, Core::Fs::DriverReadEvent event, Core::ELogLevel level,
                          std::string_view name, const Core::Fs::ReadOptions&, std::optional<std::string>& message,
                          std::string_view, std::string_view, std::int32_t) override
    {
        Add({"read", static_cast<int>(event), level, std::string(name), message, driver});
        return allowWrite;
    }
    bool ProcessQueueEvent(const void* host, Core::Fs::QueueEvent event, Core::ELogLevel level, std::string_view name,
                           std::optional<std::string>& message, std::string_view, std::string_view,
                           std::int32_t) override
    {
        Add({"queue", static_cast<int>(event), level, std::string(name), message, host});
        return allowWrite;
    }

    std::vector<Event> Events()
    {
        std::lock_guard lock(_mutex);
        return _events;
    }
    std::vector<Event> Of(std::string_view kind, int code)
    {
        std::vector<Event> found;
        for (auto& e : Events())
            if (e.kind == kind && e.code == code)
                found.push_back(e);
        return found;
    }

    bool allowWrite = false;

private:
    void Add(Event e)
    {
        std::lock_guard lock(_mutex);
        _events.push_back(std::move(e));
    }
    std::mutex _mutex;
    std::vector<Event> _events;
};

// Installs a recording hook for the test's lifetime.
class HookScope {
public:
    HookScope() : hook(std::make_shared<RecordingHook>()) { Core::Fs::FsLogger::SetInstance(hook); }
    ~HookScope() { Core::Fs::FsLogger::SetInstance(nullptr); }
    RecordingHook* operator->() const { return hook.get(); }
    std::shared_ptr<RecordingHook> hook;
};

} // namespace FsTest
