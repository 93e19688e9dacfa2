/*
 * Implements the parts shared by content drivers: read options, content checks, the two content
 * failures and the base classes that sit on a host. A read's options carry its expected hash and
 * size, its validator and a request id, and pass down the stack by value; a driver that adds a
 * forwarding stream derives new options under the same id. Wrap drivers hand calls to their host
 * until disposed, then answer with failed tasks. Validating drivers add a one-time asynchronous
 * step, guarded by a flag and a gate, that has to finish before their tables are used.
 */
#include "Shared/Fs/Runtime/Driver.h"

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/IO/Stream.h"
#include "Shared/Base/Sys/Tasks/AsyncSemaphore.h"
#include "Shared/Base/Runtime/Hashing/Hash.h"

namespace Core::Fs {

namespace {

std::atomic<std::int32_t> readId{0};

// An absent hex text stays absent even when bytes are given, and a non-empty one is kept without
// being compared with the bytes.
std::optional<std::string> NormaliseHex(const std::optional<ByteVector>& bytes, std::optional<std::string> hex)
{
    if (hex && hex->empty()) {
        if (!bytes)
            throw Sys::ArgumentNullException("expectedHashBytes",
                                            "An empty hash text is filled from the hash bytes, which are missing.");
        return Util::HexUtils::ToHumanReadable(*bytes);
    }
    return hex;
}

} // namespace

std::string ToString(ReadMode mode)
{
    const auto value = static_cast<std::int32_t>(mode);
    if (value == 0)
        return "Default";
    // A bit outside 1 and 2 makes the whole value numeric: 5 & ~3 is 4, so 5 prints as "5", while
    // 3 prints both names.
    if ((value & ~3) != 0)
        return std::to_string(value);
    std::string text;
    if ((value & 1) != 0)
        text = "NoBytes";
    if ((value & 2) != 0)
        text += text.empty() ? "SkipLocalHashCheck" : ", SkipLocalHashCheck";
    return text;
}

// ---------------------------------------------------------------------------------------------

bool GenericContentValidator::IsValidOrThrow(std::string_view path, const ByteVector*, const ByteVector* expectedHash,
                                             const ByteVector* calculatedHash, std::int32_t expectedSize,
                                             std::int32_t readSize, bool shouldThrowIfInvalid)
{
    // The hash is compared before the size, so content wrong in both is reported as a hash
    // mismatch. The content bytes themselves are not looked at, only the digest and the count.
    if (expectedHash != nullptr &&
        !Util::Hash::IsEqualHashOrThrow(calculatedHash, expectedHash, path, shouldThrowIfInvalid))
        return false;
    // With an expected size of 0 or -1 every read size passes; with 10, only a read of exactly 10
    // does.
    const bool sizeValid = expectedSize < 1 || expectedSize == readSize;
    if (sizeValid || !shouldThrowIfInvalid)
        return sizeValid;
    throw InvalidContentSizeException(std::string(path), expectedSize, readSize);
}

const std::shared_ptr<IContentValidator>& GenericContentValidator::DefaultValidator()
{
    // A function-local static is built on first use, once even under concurrent calls, so it does
    // not depend on initialisation order between source files.
    static const std::shared_ptr<IContentValidator> instance = std::make_shared<GenericContentValidator>();
    return instance;
}

// ---------------------------------------------------------------------------------------------

ReadOptions::ReadOptions(Fs::ReadMode readMode, std::int32_t priority, std::optional<ByteVector> expectedHashBytes,
                         std::optional<std::string> expectedHashHex, std::int32_t expectedSize,
                         std::shared_ptr<IContentValidator> validator)
    : ReadOptions(readMode, priority, std::move(expectedHashBytes), std::move(expectedHashHex), expectedSize,
                  validator ? std::move(validator) : GenericContentValidator::DefaultValidator(), nullptr,
                  GetRequestId())
{
}

// The hex text is derived from the member _expectedHashBytes, not from the parameter, which has
// already been moved from. This relies on the bytes being declared before the hex in the class,
// since members are initialised in declaration order.
ReadOptions::ReadOptions(Fs::ReadMode readMode, std::int32_t priority, std::optional<ByteVector> expectedHashBytes,
                         std::optional<std::string> expectedHashHex, std::int32_t expectedSize,
                         std::shared_ptr<IContentValidator> validator,
                         std::shared_ptr<Sys::Stream> remoteDriverOnlyWriteStream, std::int32_t requestId)
    : _expectedHashBytes(std::move(expectedHashBytes)),
      _expectedHashHex(NormaliseHex(_expectedHashBytes, std::move(expectedHashHex))),
      _expectedSize(expectedSize),
      _priority(priority),
      _readMode(readMode),
      _requestId(requestId),
      _validator(validator ? std::move(validator) : GenericContentValidator::DefaultValidator()),
      _writeStream(std::move(remoteDriverOnlyWriteStream))
{
}

std::int32_t ReadOptions::GetRequestId() noexcept
{
    // fetch_add returns the value before the addition, so the 1 added here makes the first id 1
    // and matches the stored counter.
    return readId.fetch_add(1) + 1;
}

bool ReadOptions::HasForwardingStream() const noexcept
{
    // The null stream is recognised by its address, as the one shared object.
    return _writeStream != nullptr && _writeStream.get() != &Sys::Stream::Null();
}

ReadOptions ReadOptionsHelpers::WithStream(const ReadOptions& options, std::shared_ptr<Sys::Stream> stream)
{
    // The shorter constructor would take a new request id, so the full one is called with the
    // existing id.
    return ReadOptions(options.ReadMode(), options.Priority(), options.ExpectedHash(), options.ExpectedHashHex(),
                       options.ExpectedSize(), options.ValidatorPtr(), std::move(stream), options.RequestId());
}

// ---------------------------------------------------------------------------------------------

InvalidContentSizeException::InvalidContentSizeException(std::string path, std::int32_t expectedSize,
                                                         std::int32_t readSize)
    : Sys::Exception(Sys::Format("Invalid content size of received data {0} (expect) != {1} (calc), path: {2}",
                               expectedSize, readSize, path)),
      _path(std::move(path)),
      _expectedSize(expectedSize),
      _readSize(readSize)
{
}

// The base class is initialised first, so the message is built from path and signature before they
// are moved into the members.
InvalidSignatureException::InvalidSignatureException(std::string path, std::string_view data, std::string signature)
    : Sys::Exception("Invalid signature for data:" + std::string(data) + ", signature:" + signature +
                    ", path: " + path),
      _path(std::move(path)),
      _signature(std::move(signature))
{
}

// ---------------------------------------------------------------------------------------------

NameSetPtr NameSetOf(std::string name)
{
    auto set = std::make_shared<NameSet>();
    set->Add(std::move(name));
    return set;
}

std::string_view ShortTypeName(std::string_view fullTypeName) noexcept
{
    const auto dot = fullTypeName.rfind('.');
    // "Core.Fs.CacheDriver" has its last dot at index 7, so the view starts at 8. The result
    // points into the caller's text and must not outlive it.
    return dot == std::string_view::npos ? fullTypeName : fullTypeName.substr(dot + 1);
}

WrapDriver::WrapDriver(std::shared_ptr<IDriver> host) : _host(std::move(host))
{
    SYS_ASSERT(_host, "a wrap driver needs a host");
}

void WrapDriver::Dispose()
{
    // The flag is set before the host is disposed, so calls starting from here on fail in this
    // driver instead of reaching a host being released.
    _disposed.store(true, std::memory_order_release);
    if (Owner() && _host)
        _host->Dispose();
}

void WrapDriver::ThrowIfDisposed() const
{
    if (IsDisposed())
        throw Sys::ObjectDisposedException(std::string(TypeName()));
}

Sys::Task<NameSetPtr> WrapDriver::GetNames(Sys::CancellationToken token)
{
    // This is not a coroutine, so ThrowIfDisposed would throw straight at the caller; the failure
    // is put into the task, where callers of a driver expect it.
    if (IsDisposed())
        return Sys::Task<NameSetPtr>::FromException(
            std::make_exception_ptr(Sys::ObjectDisposedException(std::string(TypeName()))));
    return _host->GetNames(std::move(token));
}

Sys::Task<ReadResult> WrapDriver::Read(std::string name, ReadOptions options, Sys::CancellationToken token)
{
    if (IsDisposed())
        return Sys::Task<ReadResult>::FromException(
            std::make_exception_ptr(Sys::ObjectDisposedException(std::string(TypeName()))));
    return _host->Read(std::move(name), std::move(options), std::move(token));
}

// ---------------------------------------------------------------------------------------------

ValidatingDriver::ValidatingDriver(std::shared_ptr<IDriver> host)
    : WrapDriver(std::move(host)), semaphoreSlim_(std::make_unique<Sys::AsyncGate>())
{
}

// Destroying the unique_ptr needs the complete gate type, so the destructor is defined here, where
// AsyncSemaphore.h is included.
ValidatingDriver::~ValidatingDriver() = default;

Sys::Task<> ValidatingDriver::Validate(Sys::CancellationToken token)
{
    // Once validated, callers return without touching the gate. The acquire load also makes what
    // OnValidate wrote visible to them.
    if (isInitialized.load(std::memory_order_acquire) == 1)
        co_return;
    // The wait comes before the release guard exists, so a wait that ends in cancellation does not
    // release a gate it never entered.
    co_await semaphoreSlim_->WaitAsync(token);
    // Released on every way out, so a failed validation never leaves later callers waiting.
    struct Release {
        Sys::AsyncGate& gate;
        ~Release() { gate.Release(); }
    } release{*semaphoreSlim_};
    // Another caller may have validated during the wait: if A and B both saw 0 and A went first, B
    // finds 1 here and skips OnValidate.
    if (isInitialized.load(std::memory_order_acquire) == 1)
        co_return;
    co_await OnValidate(token);
    // Reached only when OnValidate succeeds; an exception leaves the flag at 0 for the next caller
    // to try again. The gate is still held here, so the next waiter cannot enter before the flag
    // is set.
    isInitialized.exchange(1);
}

} // namespace Core::Fs
