#pragma once
// The driver at the bottom of the remote branch: reads a name with one HTTP GET below a base
// address, streams the body into memory (and into the caller's forwarding stream, the disk
// cache's temporary file), hashes it on the way and validates hash and size. A pluggable handler
// watches each download and decides whether a failed one is repeated.
//
// Names are checked before they reach an address (no empty, rooted, "..", "." or backslash
// names) and every segment is percent-encoded; they are then appended to the base path as they
// stand, so a base meant as a folder ends with "/".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Shared/Base/Runtime/Hashing/Hash.h"
#include "Shared/Fs/Runtime/Driver.h"
#include "Shared/Fs/Runtime/Net/Http/HttpClient.h"
#include "Shared/Fs/Runtime/Net/Http/Uri.h"

namespace Sys {
class IClock;
}

namespace Core::Fs {

class RemoteDriver : public IDriver {
public:
    // One read, shared with its item handler.
    struct Item {
        std::string Name;
        std::optional<ByteVector> Hash;
        std::int32_t priority = 0;
        // The expected size, replaced by the size decided for the download at each attempt.
        std::int32_t size = 0;
        std::int32_t requestId = 0;

        // "Name: {name}, Hash: {hex or [null]}, priority: {p}, size: {s}, requestId:{id}"
        std::string ToString() const;
    };
    using ItemPtr = std::shared_ptr<Item>;

    enum class ErrorAction : std::int32_t { ThrowException = 0, RepeatDownload = 1 };

    // Watches one read. Calls of one read come one after another, possibly on different threads.
    class IItemHandler {
    public:
        virtual ~IItemHandler() = default;
        // At the start of every attempt; totalSize is the size decided for it (a negative size
        // widened with its sign).
        virtual void OnStart(const ItemPtr& item, std::uint64_t totalSize) = 0;
        // Bytes received so far in this attempt, from inside the copy.
        virtual void OnProgress(const ItemPtr& item, std::uint64_t downloadedSize) = 0;
        // A failed attempt: repeat it or give up.
        virtual Sys::Task<ErrorAction> OnError(const ItemPtr& item, std::exception_ptr exception) = 0;
        // Exactly once per read that got an item handler; exception is null on success.
        virtual void OnFinish(const ItemPtr& item, std::exception_ptr exception) = 0;
    };

    class IHandler {
    public:
        virtual ~IHandler() = default;
        virtual std::shared_ptr<Net::Http::HttpClient> OnInit() = 0;
        virtual void OnTerm(std::shared_ptr<Net::Http::HttpClient> client) = 0;
        virtual std::shared_ptr<IItemHandler> OnRead(const ItemPtr& item) = 0;
    };

    class IHandlerFactory {
    public:
        virtual ~IHandlerFactory() = default;
        virtual std::shared_ptr<IHandler> ObtainHandler(RemoteDriver& driver) = 0;
    };

    // Counts what is written to it and reports the count to the item handler; keeps no bytes.
    class ProgressStream final : public Core::Util::WriteOnlySteamBase {
    public:
        ProgressStream(ItemPtr item, std::shared_ptr<IItemHandler> itemHandler);
        std::int64_t Length() const override { return bytesWritten; }
        using WriteOnlySteamBase::Write;
        void Write(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t count) override;
        void Write(std::span<const std::uint8_t> data) override;
        std::string_view TypeName() const override { return "ProgressStream"; }

    private:
        ItemPtr _item;
        std::shared_ptr<IItemHandler> _itemHandler;
        std::int64_t bytesWritten = 0;
    };

    // handler: the given one, or DefaultHandlerFactory's. The HTTP client comes from the handler's
    // OnInit. A base that is no valid address fails every read with Net::Http::UriFormatException.
    explicit RemoteDriver(std::string url, std::shared_ptr<IHandler> handler = nullptr);
    ~RemoteDriver() override;

    // Not supported: Sys::NotImplementedException "TODO: RemoteDriver.GetNames".
    Sys::Task<NameSetPtr> GetNames(Sys::CancellationToken token) override;
    Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token) override;
    // Hands the client back to the handler. Idempotent.
    void Dispose() override;
    std::string_view TypeName() const noexcept override { return "Core.Fs.RemoteDriver"; }

    const std::string& Url() const noexcept { return _url; }
    const std::shared_ptr<IHandler>& Handler() const noexcept { return _handler; }

    // The message, then ", InnerException: " and the inner message when there is one that differs;
    // empty for no error.
    static std::string MessageWithInnerException(const std::exception_ptr& exception);
    static std::string ExMessage(const std::exception_ptr& exception) { return MessageWithInnerException(exception); }

    // A StubHandlerFactory, created on first use.
    static std::shared_ptr<IHandlerFactory> DefaultHandlerFactory();

private:
    std::string _url;
    std::optional<Net::Http::Uri> _baseUri;
    std::exception_ptr _urlError;
    std::shared_ptr<IHandler> _handler;
    std::shared_ptr<Net::Http::HttpClient> _httpClient;
    bool _disposed = false;
};

// The handler of this system: the HTTP client comes from NetFit, and a failed download is repeated
// at most maxRepeatAttempts times, repeatTimeoutMs apart, whatever the failure.
class StubRemoteHandler : public RemoteDriver::IHandler {
public:
    using MessageHandlerFactory = std::function<std::shared_ptr<Net::Http::HttpMessageHandler>()>;

    // messageHandlerFactory, when given, replaces DefaultMessageHandlerFactory for this handler;
    // the repeat delays run on clock (the process-wide current clock when null).
    StubRemoteHandler(std::int32_t repeatTimeoutMs, std::int32_t maxRepeatAttempts,
                      MessageHandlerFactory messageHandlerFactory = nullptr, Sys::IClock* clock = nullptr);

    // NetFit::CreateHttpClient over the factory's handler, or NetFit's standard chain.
    std::shared_ptr<Net::Http::HttpClient> OnInit() override;
    void OnTerm(std::shared_ptr<Net::Http::HttpClient> client) override;
    std::shared_ptr<RemoteDriver::IItemHandler> OnRead(const RemoteDriver::ItemPtr& item) override;

    std::int32_t RepeatTimeoutMs() const noexcept { return _repeatTimeoutMs; }
    std::int32_t MaxRepeatAttempts() const noexcept { return _maxRepeatAttempts; }

    // Unset unless the application sets it.
    static MessageHandlerFactory DefaultMessageHandlerFactory();
    static void SetDefaultMessageHandlerFactory(MessageHandlerFactory factory);

    class ItemHandler final : public RemoteDriver::IItemHandler {
    public:
        ItemHandler(const StubRemoteHandler& hostHandler, RemoteDriver::ItemPtr item);
        void OnStart(const RemoteDriver::ItemPtr&, std::uint64_t) override {}
        void OnProgress(const RemoteDriver::ItemPtr&, std::uint64_t) override {}
        Sys::Task<RemoteDriver::ErrorAction> OnError(const RemoteDriver::ItemPtr& item,
                                                    std::exception_ptr exception) override;
        void OnFinish(const RemoteDriver::ItemPtr& item, std::exception_ptr exception) override;

    private:
        std::int32_t _repeatTimeoutMs;
        std::int32_t _maxRepeatAttempts;
        Sys::IClock* _clock;
        RemoteDriver::ItemPtr _item;
        std::int32_t _doneRepeatAttempts = 0;
    };

private:
    std::int32_t _repeatTimeoutMs;
    std::int32_t _maxRepeatAttempts;
    MessageHandlerFactory _messageHandlerFactory;
    Sys::IClock* _clock;
};

// Gives every remote driver a StubRemoteHandler that repeats twice, 1000 ms apart.
class StubHandlerFactory final : public RemoteDriver::IHandlerFactory {
public:
    static constexpr std::int32_t kRepeatTimeoutMs = 1000;
    static constexpr std::int32_t kMaxRepeatAttempts = 2;
    std::shared_ptr<RemoteDriver::IHandler> ObtainHandler(RemoteDriver& driver) override;
};

} // namespace Core::Fs
