/*
 * Downloads a named item over HTTP and repeats failed attempts as a pluggable handler decides. The
 * constructor obtains the handler and, from its OnInit, the client; Dispose gives the client back
 * through OnTerm. Read creates one item and one item handler, then loops: each attempt sends a new
 * request, copies the body into a byte counter and the wanted targets while hashing it, and
 * validates the outcome. Failures are gathered after the try block, where OnError chooses between
 * another pass and giving up. The stub handler at the end supplies a fixed delay and a limited
 * number of repeats.
 */
#include "Shared/Fs/Runtime/Net/RemoteDriver.h"

#include <atomic>
#include <mutex>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Shared/Base/Sys/Tasks/Clock.h"
#include "Shared/Base/Sys/Tasks/Delay.h"
#include "Shared/Fs/Runtime/DriverExtensions.h"
#include "Shared/Fs/Runtime/FsLogger.h"
#include "Shared/Fs/Runtime/Net/Http/HttpMessages.h"
#include "Shared/Fs/Runtime/Net/NetFit.h"

namespace Core::Fs {
namespace {

using Net::Http::HttpCompletionOption;
using Net::Http::HttpMethod;
using Net::Http::HttpRequestMessage;
using Net::Http::ResponsePtr;

// The response of one attempt lives exactly as long as the attempt.
struct ResponseScope {
    ResponsePtr response;
    ~ResponseScope()
    {
        // Still null when the send failed before a response was assigned.
        if (response)
            response->Dispose();
    }
};

std::string MessageOf(const std::exception_ptr& error, std::exception_ptr* inner)
{
    try {
        std::rethrow_exception(error);
    } catch (const Sys::Exception& e) {
        // Only a Sys::Exception can report an inner error; for other types *inner keeps the
        // caller's value, so callers set it to null beforehand.
        if (inner)
            *inner = e.InnerException();
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

// Copies the caught exception into holder, because a reference to it may not outlive the catch
// block. The returned pointer points into holder and is valid only as long as holder is; null
// means the error is not an E.
template <class E>
const E* As(const std::exception_ptr& error, std::optional<E>& holder)
{
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        holder.emplace(e);
        return &*holder;
    } catch (...) {
        return nullptr;
    }
}

// Types derived from OperationCanceledException count as cancellations too.
bool IsCancellation(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Sys::OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// ---- Item and ProgressStream ----

std::string RemoteDriver::Item::ToString() const
{
    return Sys::Format("{0}: {1}, {2}: {3}, {4}: {5}, {6}: {7}, {8}:{9}", "Name", Name, "Hash",
                      Core::Util::HexUtils::ToHumanReadableSafe(Hash ? &*Hash : nullptr), "priority", priority, "size",
                      size, "requestId", requestId);
}

RemoteDriver::ProgressStream::ProgressStream(ItemPtr item, std::shared_ptr<IItemHandler> itemHandler)
    : _item(std::move(item)), _itemHandler(std::move(itemHandler))
{
}

void RemoteDriver::ProgressStream::Write(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t count)
{
    ValidateBufferArguments(static_cast<std::int64_t>(array.size()), offset, count);
    bytesWritten += count;
    // Reports the running total, not the size of this write: writes of 100 and 50 bytes report 100
    // and then 150.
    _itemHandler->OnProgress(_item, static_cast<std::uint64_t>(bytesWritten));
}

void RemoteDriver::ProgressStream::Write(std::span<const std::uint8_t> data)
{
    // Goes through the overload above, so both forms count and report alike.
    Write(data, 0, static_cast<std::int32_t>(data.size()));
}

// ---- RemoteDriver ----

std::shared_ptr<RemoteDriver::IHandlerFactory> RemoteDriver::DefaultHandlerFactory()
{
    // One factory is shared by all drivers that were given no handler; as a local static it is
    // created once even when threads race for it.
    static const std::shared_ptr<IHandlerFactory> factory = std::make_shared<StubHandlerFactory>();
    return factory;
}

RemoteDriver::RemoteDriver(std::string url, std::shared_ptr<IHandler> handler) : _url(std::move(url))
{
    try {
        _baseUri.emplace(_url);
    } catch (...) {
        // Kept instead of thrown, so that a driver with a bad address can still be built; Read
        // rethrows it.
        _urlError = std::current_exception();
    }
    // The factory receives a driver still under construction, whose handler and client are not set
    // yet, so it must not use them.
    _handler = handler ? std::move(handler) : DefaultHandlerFactory()->ObtainHandler(*this);
    // The client is dereferenced by the log line that follows, so OnInit must not return null.
    _httpClient = _handler->OnInit();
    FsLogger::Debug(this, DriverEvent::Ctor,
                    Sys::Format("{0} default-headers={1}", _url, _httpClient->DefaultRequestHeaders().ToString()));
}

RemoteDriver::~RemoteDriver()
{
    // Virtual dispatch no longer reaches derived classes in a destructor; the qualified name makes
    // that plain.
    RemoteDriver::Dispose();
}

void RemoteDriver::Dispose()
{
    if (_disposed)
        return;
    // Set before OnTerm runs, so a nested or later call returns at once and the client is handed
    // back only once.
    _disposed = true;
    // Leaves the member null. A read already under way holds its own pointer to the client.
    _handler->OnTerm(std::move(_httpClient));
}

Sys::Task<NameSetPtr> RemoteDriver::GetNames(Sys::CancellationToken)
{
    // The error travels in the task, so a caller meets it when awaiting and not at the call.
    return Sys::Task<NameSetPtr>::FromException(
        std::make_exception_ptr(Sys::NotImplementedException("TODO: RemoteDriver.GetNames")));
}

std::string RemoteDriver::MessageWithInnerException(const std::exception_ptr& exception)
{
    if (!exception)
        return {};
    std::exception_ptr inner;
    std::string message = MessageOf(exception, &inner);
    if (inner) {
        const std::string innerMessage = MessageOf(inner, nullptr);
        // Goes one level deep: "a" wrapping "b" gives "a, InnerException: b", and an inner error
        // of "b" is not followed further.
        if (!innerMessage.empty() && innerMessage != message)
            message += ", InnerException: " + innerMessage;
    }
    return message;
}

Sys::Task<ReadResult> RemoteDriver::Read(std::string name, ReadOptions options, Sys::CancellationToken token)
{
    // The checks up to the OnRead call come before there is an item handler, so a failure here is
    // thrown straight to the caller without OnError, OnFinish or a repeat.
    token.ThrowIfCancellationRequested();
    if (_disposed)
        throw Sys::ObjectDisposedException(std::string(TypeName()));
    if (_urlError)
        std::rethrow_exception(_urlError);
    // The name comes from a downloaded list: checked and escaped before it becomes part of an address.
    const Net::Http::Uri uri = _baseUri->WithAppendedPath(Net::Http::Uri::EscapeRelativeName(name));
    const std::string uriStr = uri.ToString();

    auto item = std::make_shared<Item>();
    item->Name = name;
    item->Hash = options.ExpectedHash();
    item->priority = options.Priority();
    item->size = options.ExpectedSize();
    item->requestId = options.RequestId();
    const std::shared_ptr<IItemHandler> itemHandler = _handler->OnRead(item);
    std::int32_t attempt = 0;
    std::string prefix = Sys::Format("uri={0}, id={1}, priority={2}", uriStr, options.RequestId(), options.Priority());
    // Null when the caller wants no second copy of the body; the attempts below test for that.
    Sys::Stream* forward = options.HasForwardingStream() ? options.RemoteDriverOnlyWriteStream().get() : nullptr;
    // A copy of the pointer, because Dispose moves the member away and a later attempt would
    // otherwise find it null.
    const std::shared_ptr<Net::Http::HttpClient> client = _httpClient;

    for (;;) {
        // Declared outside the try because the handling below awaits OnError, which C++ does not
        // allow inside a catch block.
        std::exception_ptr e;
        try {
            token.ThrowIfCancellationRequested();
            FsLogger::ReadMessage(this, DriverReadEvent::Generic, name, options,
                                  Sys::Format("{0}, attempt={1}", prefix, attempt));
            if (forward != nullptr)
                forward->SetLength(0); // what an earlier attempt wrote is discarded
            auto request = std::make_shared<HttpRequestMessage>(HttpMethod::Get(), uri);
            ResponseScope scope;
            // Completes once the headers are in, so the status can be checked before any of the
            // body is read as a stream.
            scope.response = co_await client->SendAsync(request, HttpCompletionOption::ResponseHeadersRead, token);
            scope.response->EnsureSuccessStatusCode();
            token.ThrowIfCancellationRequested();

            std::int32_t size = options.ExpectedSize();
            // The caller's expected size wins over the announced length. With an expected size of
            // 0 and a Content-Length of 2048 the size becomes 2048; without a usable length it
            // stays 0 or negative, which means unknown.
            if (size <= 0) {
                const auto length = scope.response->Content()->ContentLength();
                if (length && *length >= 1)
                    size = static_cast<std::int32_t>(*length); // cut to 32 bits
            }
            item->size = size;
            // Widening through the signed type turns a size of -1 into 18446744073709551615, so a
            // handler must not take the total as exact without checking.
            itemHandler->OnStart(item, static_cast<std::uint64_t>(static_cast<std::int64_t>(size)));

            // Created anew for each attempt, so the reported progress starts again from zero after
            // a failure.
            ProgressStream progress(item, itemHandler);
            ReadResult result;
            result.HostPath = uriStr;
            if (!options.ReadBytes()) {
                const auto body = co_await scope.response->Content()->ReadAsStreamAsync(token);
                token.ThrowIfCancellationRequested();
                // The body is not kept in this branch: the progress stream only counts it, and the
                // forwarding stream, if present, is the only target that receives it for the
                // caller.
                std::vector<Sys::Stream*> targets{&progress};
                if (forward != nullptr)
                    targets.push_back(forward);
                const ByteVector hash = co_await DriverExtensions::CalculateHashAndCopyOrThrowIfCancelled(
                    *body, options, DriverExtensions::AsyncMode::ForceAsync, token, std::move(targets));
                // No bytes are passed because none were kept, so the check rests on the hash and
                // the counted length. The expected size comes from the options, not from the
                // Content-Length used above.
                options.Validator().IsValidOrThrow(uriStr, nullptr, options.ExpectedHashBytes(), &hash,
                                                   options.ExpectedSize(),
                                                   static_cast<std::int32_t>(progress.Length()), true);
            } else {
                // With a known size the result is allocated once at its final size; a longer body
                // fails the copy rather than being cut.
                std::shared_ptr<ByteVector> preallocated;
                // Declared after the vector it may write into, so it is destroyed before it.
                std::unique_ptr<Sys::MemoryStream> memory;
                if (size > 0) {
                    preallocated = std::make_shared<ByteVector>(static_cast<std::size_t>(size));
                    // Writes straight into the vector's storage, which lets the vector be handed
                    // out below without a copy.
                    memory = std::make_unique<Sys::MemoryStream>(std::span<std::uint8_t>(*preallocated), true);
                } else {
                    // With no size to go by, the stream has to grow as the body arrives, and its
                    // content is copied out at the end.
                    memory = std::make_unique<Sys::MemoryStream>();
                }
                const auto body = co_await scope.response->Content()->ReadAsStreamAsync(token);
                token.ThrowIfCancellationRequested();
                std::vector<Sys::Stream*> targets{&progress, memory.get()};
                if (forward != nullptr)
                    targets.push_back(forward);
                const ByteVector hash = co_await DriverExtensions::CalculateHashAndCopyOrThrowIfCancelled(
                    *body, options, DriverExtensions::AsyncMode::ForceAsync, token, std::move(targets));
                if (preallocated)
                    result.Bytes = preallocated;
                else
                    result.Bytes = std::make_shared<const ByteVector>(memory->ToArray());
                // The bytes received, not the buffer's length: a body shorter than the size it was
                // announced with must not pass as complete.
                options.Validator().IsValidOrThrow(uriStr, result.Bytes.get(), options.ExpectedHashBytes(), &hash,
                                                   options.ExpectedSize(),
                                                   static_cast<std::int32_t>(memory->Position()), true);
            }
            itemHandler->OnFinish(item, nullptr);
            co_return result;
        } catch (...) {
            e = std::current_exception();
        }

        // Two errors are kept apart from here on: ex is what the handler and the log see, while e
        // is the original that the caller gets.
        std::exception_ptr ex = e;
        std::optional<Net::Http::WebException> web;
        if (const auto* webError = As<Net::Http::WebException>(e, web)) {
            FsLogger::ReadWarning(this, DriverReadEvent::Generic, name, options,
                                  "WebException: " + std::string(Net::Http::ToString(webError->Status())));
            // A cancelled web request is shown to the handler as a cancellation, with the original
            // error inside it.
            if (webError->Status() == Net::Http::WebExceptionStatus::RequestCanceled)
                ex = std::make_exception_ptr(Sys::OperationCanceledException(
                    "RemoteDriver WebException: RequestCanceled, " + webError->Message(), e));
        }
        // Both conditions are needed. When the caller cancelled, OnError is skipped, so no repeat
        // is considered. A cancellation that the caller did not ask for, such as a request
        // cancelled lower down, counts as an ordinary failure and may be repeated.
        if (IsCancellation(ex) && token.IsCancellationRequested()) {
            itemHandler->OnFinish(item, ex);
            std::rethrow_exception(e);
        }

        std::exception_ptr handlerError;
        ErrorAction action = ErrorAction::ThrowException;
        try {
            FsLogger::ReadWarning(this, DriverReadEvent::Generic, name, options,
                                  Sys::Format("failed #{0}: {1}: {2}", attempt, name, MessageWithInnerException(ex)));
            action = co_await itemHandler->OnError(item, ex);
        } catch (...) {
            handlerError = std::current_exception();
        }
        if (handlerError) {
            FsLogger::ReadError(this, DriverReadEvent::Generic, name, options,
                                "handler failed: " + name + ": " + MessageWithInnerException(handlerError));
            // The handler's own failure comes first and the download error second, so neither
            // hides the other. Here the caller gets the aggregate instead of the original error.
            const auto aggregate =
                std::make_exception_ptr(Sys::AggregateException(std::vector<std::exception_ptr>{handlerError, ex}));
            itemHandler->OnFinish(item, aggregate);
            std::rethrow_exception(aggregate);
        }
        if (action == ErrorAction::RepeatDownload) {
            ++attempt;
            // Replaces the first prefix, so the next pass logs "retry #1: " with the address and
            // then ", attempt=1"; the id and priority are no longer part of it.
            prefix = Sys::Format("retry #{0}: {1}", attempt, uriStr);
            continue;
        }
        // Giving up: the handler learns of ex, which may be the converted cancellation, and the
        // caller gets e.
        itemHandler->OnFinish(item, ex);
        std::rethrow_exception(e);
    }
}

// ---- StubRemoteHandler ----

namespace {

struct DefaultFactorySetting {
    // Guards factory, which can be read and replaced from different threads.
    std::mutex mutex;
    StubRemoteHandler::MessageHandlerFactory factory;
};

DefaultFactorySetting& DefaultFactory()
{
    // Created on first use, so it is ready even if another static object's constructor sets the
    // factory.
    static DefaultFactorySetting setting;
    return setting;
}

} // namespace

StubRemoteHandler::MessageHandlerFactory StubRemoteHandler::DefaultMessageHandlerFactory()
{
    auto& setting = DefaultFactory();
    std::lock_guard lock(setting.mutex);
    // Returns a copy made under the lock, so the caller runs the factory after the lock is
    // released.
    return setting.factory;
}

// Takes effect for handlers whose OnInit runs later; a driver that already has its client keeps
// it. An empty function clears the setting.
void StubRemoteHandler::SetDefaultMessageHandlerFactory(MessageHandlerFactory factory)
{
    auto& setting = DefaultFactory();
    std::lock_guard lock(setting.mutex);
    setting.factory = std::move(factory);
}

StubRemoteHandler::StubRemoteHandler(std::int32_t repeatTimeoutMs, std::int32_t maxRepeatAttempts,
                                     MessageHandlerFactory messageHandlerFactory, Sys::IClock* clock)
    : _repeatTimeoutMs(repeatTimeoutMs), _maxRepeatAttempts(maxRepeatAttempts),
      _messageHandlerFactory(std::move(messageHandlerFactory)), _clock(clock)
{
    Log::Write(ELogLevel::Debug, Sys::Format("repeats={0} delay={1}ms", _maxRepeatAttempts, _repeatTimeoutMs),
               RefModule("StubRemoteHandler", "Shared/Fs/Runtime/StubRemoteHandler"), "StubRemoteHandler",
               __LINE__);
}

std::shared_ptr<Net::Http::HttpClient> StubRemoteHandler::OnInit()
{
    // The handler's own factory comes first, then the process-wide one; if both are empty,
    // CreateHttpClient receives null.
    const MessageHandlerFactory factory = _messageHandlerFactory ? _messageHandlerFactory : DefaultMessageHandlerFactory();
    return Net::NetFit::CreateHttpClient(factory ? factory() : nullptr);
}

void StubRemoteHandler::OnTerm(std::shared_ptr<Net::Http::HttpClient> client)
{
    if (client)
        client->Dispose();
}

std::shared_ptr<RemoteDriver::IItemHandler> StubRemoteHandler::OnRead(const RemoteDriver::ItemPtr& item)
{
    // A new object for each read, so that reads running side by side do not use up each other's
    // repeats.
    return std::make_shared<ItemHandler>(*this, item);
}

// Copies the settings out of the host, so it keeps no reference to it and can outlive it.
StubRemoteHandler::ItemHandler::ItemHandler(const StubRemoteHandler& hostHandler, RemoteDriver::ItemPtr item)
    : _repeatTimeoutMs(hostHandler._repeatTimeoutMs), _maxRepeatAttempts(hostHandler._maxRepeatAttempts),
      _clock(hostHandler._clock), _item(std::move(item))
{
}

Sys::Task<RemoteDriver::ErrorAction> StubRemoteHandler::ItemHandler::OnError(const RemoteDriver::ItemPtr&,
                                                                            std::exception_ptr)
{
    // Counts after reading: with a limit of 2, failures one and two see 0 and 1 and are repeated,
    // and the third sees 2 and gives up, which makes three attempts in all. A limit of 0 or less
    // never repeats.
    const std::int32_t done = _doneRepeatAttempts++;
    if (done >= _maxRepeatAttempts)
        co_return RemoteDriver::ErrorAction::ThrowException;
    Sys::IClock& clock = _clock ? *_clock : Sys::IClock::Current();
    co_await Sys::Delay(clock, std::chrono::milliseconds(_repeatTimeoutMs));
    co_return RemoteDriver::ErrorAction::RepeatDownload;
}

void StubRemoteHandler::ItemHandler::OnFinish(const RemoteDriver::ItemPtr&, std::exception_ptr)
{
    // Drops this handler's share of the item, so a handler kept longer does not keep the item
    // alive.
    _item.reset();
}

std::shared_ptr<RemoteDriver::IHandler> StubHandlerFactory::ObtainHandler(RemoteDriver&)
{
    // Each driver gets a handler of its own, and the driver passed in is not used. No message
    // factory or clock is given, so the process-wide defaults apply.
    return std::make_shared<StubRemoteHandler>(kRepeatTimeoutMs, kMaxRepeatAttempts);
}

} // namespace Core::Fs
