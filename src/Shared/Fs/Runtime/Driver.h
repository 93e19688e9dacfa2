#pragma once
// The common ground of every content driver: the driver interface, what a read asks for and what
// it gives back, content validation and its two failures, and the two base classes of drivers
// that sit on a host.
//
// A driver answers two asynchronous questions: which names it holds (GetNames) and what the
// content of one name is (Read). Names are relative paths with "/" separators, compared
// ordinally. Failures are exceptions inside the returned task: a name the driver does not hold is
// a file-not-found (or a driver's own) failure, a content mismatch is Core::Util::HashException,
// InvalidContentSizeException or InvalidSignatureException, a cancellation is
// Sys::OperationCanceledException.
//
// Lifetime: drivers are shared (a layer and a host may both be reachable from several drivers),
// so a stack holds its parts by shared_ptr. Dispose releases what a driver holds and, for a wrap
// driver, its host only when Owner is set; a driver must outlive the reads it has started.
// Parameters of the asynchronous operations are taken by value, so a read never refers to a
// caller's temporary after its first suspension.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/Sys/Collections/HashSet.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/FlagEnum.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Sys {
class Stream;
}

namespace Core::Fs {

using ByteVector = std::vector<std::uint8_t>;
// Content bytes are shared rather than copied: a read's result passes through every driver of a
// stack and every awaiter of its task.
using BytesPtr = std::shared_ptr<const ByteVector>;
using NameSet = Sys::HashSet<std::string>;
// The same set object on every call of a driver that lists once.
using NameSetPtr = std::shared_ptr<const NameSet>;

// A set of that one name.
NameSetPtr NameSetOf(std::string name);

// The listing of a driver that lists once: the set already in slot, else the one list(NameSet&)
// fills, kept in slot for every later call. Racing first calls may each list; the first set
// stored is the one all of them return. A failing list reaches the caller through the task and
// keeps nothing, so the next call lists again.
template <class List>
Sys::Task<NameSetPtr> ListOnce(std::atomic<NameSetPtr>& slot, List&& list)
{
    if (auto names = slot.load(std::memory_order_acquire))
        return Sys::Task<NameSetPtr>::FromResult(std::move(names));
    try {
        auto names = std::make_shared<NameSet>();
        list(*names);
        NameSetPtr stored;
        NameSetPtr built = std::move(names);
        if (!slot.compare_exchange_strong(stored, built, std::memory_order_acq_rel))
            built = std::move(stored);
        return Sys::Task<NameSetPtr>::FromResult(std::move(built));
    } catch (...) {
        return Sys::Task<NameSetPtr>::FromException(std::current_exception());
    }
}

struct ReadResult {
    // Absent (null) when the read was asked not to return bytes.
    BytesPtr Bytes;
    // The local file the content came from when a driver knows one (the cache file), else empty.
    std::string HostPath;

    static ReadResult Of(ByteVector bytes, std::string hostPath = {})
    {
        return {std::make_shared<const ByteVector>(std::move(bytes)), std::move(hostPath)};
    }
};

// Flags; combinations are allowed.
enum class ReadMode : std::int32_t {
    Default = 0,
    // The read runs with its checks and side effects, but ReadResult::Bytes stays absent.
    NoBytes = 1,
    // A local copy (cache or packaged file) is trusted without hashing it.
    SkipLocalHashCheck = 2,
};

SYS_FLAG_ENUM(ReadMode);

namespace ReadModeExtensions {
constexpr bool HasFlagFast(ReadMode value, ReadMode flag) noexcept
{
    return HasAnyFlag(value, flag);
}
} // namespace ReadModeExtensions

// The runtime's text of a flags value: "Default", "NoBytes", "NoBytes, SkipLocalHashCheck"; bits
// without a member make the whole value print as its number.
std::string ToString(ReadMode mode);

class IContentValidator {
public:
    virtual ~IContentValidator() = default;
    // path is used only in messages; data, expectedHash and calculatedHash may each be absent
    // (null). Returns whether the content is valid; when it is not and shouldThrowIfInvalid is
    // set, throws the failure that describes the mismatch instead.
    virtual bool IsValidOrThrow(std::string_view path, const ByteVector* data, const ByteVector* expectedHash,
                                const ByteVector* calculatedHash, std::int32_t expectedSize,
                                std::int32_t readSize, bool shouldThrowIfInvalid) = 0;
};

// Checks the digest (when one is expected) and the size (when one above 0 is expected). Subclasses
// add checks and call this one.
class GenericContentValidator : public IContentValidator {
public:
    bool IsValidOrThrow(std::string_view path, const ByteVector* data, const ByteVector* expectedHash,
                        const ByteVector* calculatedHash, std::int32_t expectedSize, std::int32_t readSize,
                        bool shouldThrowIfInvalid) override;

    // The one shared instance, used whenever options are built without a validator.
    static const std::shared_ptr<IContentValidator>& DefaultValidator();
};

// What one read asks for. Immutable once built; copies are cheap enough to pass by value.
class ReadOptions {
public:
    // A new logical request: takes the next request id; no forwarding stream; an absent validator
    // becomes the default one. An expectedHashHex that is present but empty is replaced by the hex
    // of expectedHashBytes, which must then be present (ArgumentNullException otherwise).
    ReadOptions(Fs::ReadMode readMode, std::int32_t priority, std::optional<ByteVector> expectedHashBytes,
                std::optional<std::string> expectedHashHex, std::int32_t expectedSize,
                std::shared_ptr<IContentValidator> validator = nullptr);
    // A derivation of an existing request: every argument kept as given (the same normalisation of
    // the hex text applies).
    ReadOptions(Fs::ReadMode readMode, std::int32_t priority, std::optional<ByteVector> expectedHashBytes,
                std::optional<std::string> expectedHashHex, std::int32_t expectedSize,
                std::shared_ptr<IContentValidator> validator, std::shared_ptr<Sys::Stream> remoteDriverOnlyWriteStream,
                std::int32_t requestId);

    // Atomically takes the next process-wide request id; the first one of a process is 1.
    static std::int32_t GetRequestId() noexcept;

    // The digest the content must have; null = no hash check.
    const ByteVector* ExpectedHashBytes() const noexcept
    {
        return _expectedHashBytes ? &*_expectedHashBytes : nullptr;
    }
    const std::optional<ByteVector>& ExpectedHash() const noexcept { return _expectedHashBytes; }
    const std::optional<std::string>& ExpectedHashHex() const noexcept { return _expectedHashHex; }
    // 0 or below: no size given, no size check.
    std::int32_t ExpectedSize() const noexcept { return _expectedSize; }
    // Smaller is served sooner; the system's own readers use 32.
    std::int32_t Priority() const noexcept { return _priority; }
    Fs::ReadMode ReadMode() const noexcept { return _readMode; }
    std::int32_t RequestId() const noexcept { return _requestId; }
    // Never absent.
    IContentValidator& Validator() const noexcept { return *_validator; }
    const std::shared_ptr<IContentValidator>& ValidatorPtr() const noexcept { return _validator; }
    // The stream a remote driver writes the fetched bytes into while reading. Null or
    // Sys::Stream::Null() means no forwarding (HasForwardingStream tells).
    const std::shared_ptr<Sys::Stream>& RemoteDriverOnlyWriteStream() const noexcept { return _writeStream; }
    bool HasForwardingStream() const noexcept;

    bool ReadBytes() const noexcept { return !ReadModeExtensions::HasFlagFast(_readMode, Fs::ReadMode::NoBytes); }
    bool CheckLocalFileHash() const noexcept
    {
        return !ReadModeExtensions::HasFlagFast(_readMode, Fs::ReadMode::SkipLocalHashCheck);
    }

private:
    std::optional<ByteVector> _expectedHashBytes;
    std::optional<std::string> _expectedHashHex;
    std::int32_t _expectedSize = 0;
    std::int32_t _priority = 0;
    Fs::ReadMode _readMode = Fs::ReadMode::Default;
    std::int32_t _requestId = 0;
    std::shared_ptr<IContentValidator> _validator;
    std::shared_ptr<Sys::Stream> _writeStream;
};

namespace ReadOptionsHelpers {
// The same request with the forwarding stream replaced; the request id is kept.
ReadOptions WithStream(const ReadOptions& options, std::shared_ptr<Sys::Stream> stream);
} // namespace ReadOptionsHelpers

class InvalidContentSizeException : public Sys::Exception {
public:
    // "Invalid content size of received data {expected} (expect) != {read} (calc), path: {path}"
    InvalidContentSizeException(std::string path, std::int32_t expectedSize, std::int32_t readSize);
    const std::string& Path() const noexcept { return _path; }
    std::int32_t ExpectedSize() const noexcept { return _expectedSize; }
    std::int32_t ReadSize() const noexcept { return _readSize; }
    std::string_view TypeName() const noexcept override { return "Core.Fs.InvalidContentSizeException"; }

private:
    std::string _path;
    std::int32_t _expectedSize;
    std::int32_t _readSize;
};

class InvalidSignatureException : public Sys::Exception {
public:
    // "Invalid signature for data:" + data + ", signature:" + signature + ", path: " + path
    InvalidSignatureException(std::string path, std::string_view data, std::string signature);
    const std::string& Path() const noexcept { return _path; }
    const std::string& Signature() const noexcept { return _signature; }
    std::string_view TypeName() const noexcept override { return "Core.Fs.InvalidSignatureException"; }

private:
    std::string _path;
    std::string _signature;
};

class IDriver {
public:
    virtual ~IDriver() = default;
    // The names the driver holds.
    virtual Sys::Task<NameSetPtr> GetNames(Sys::CancellationToken token) = 0;
    virtual Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token) = 0;
    virtual void Dispose() = 0;
    // The full type name other drivers print when they name this one ("Core.Fs.CacheDriver").
    virtual std::string_view TypeName() const noexcept = 0;
};

class IWrapDriver {
public:
    virtual ~IWrapDriver() = default;
    virtual void SetOwner(bool owner) = 0;
};

// The part of a type name after its last '.': "CacheDriver" for "Core.Fs.CacheDriver".
std::string_view ShortTypeName(std::string_view fullTypeName) noexcept;

// A driver over a host: forwards what it does not handle. Disposing it disposes the host only when
// Owner is set. Once disposed, the forwarding operations fail with Sys::ObjectDisposedException
// naming the driver, rather than reaching a host that may have been released.
class WrapDriver : public IDriver, public IWrapDriver {
public:
    explicit WrapDriver(std::shared_ptr<IDriver> host);

    const std::shared_ptr<IDriver>& Host() const noexcept { return _host; }
    virtual bool Owner() const noexcept { return _owner.load(std::memory_order_acquire); }
    void SetOwner(bool owner) override { _owner.store(owner, std::memory_order_release); }

    void Dispose() override;
    Sys::Task<NameSetPtr> GetNames(Sys::CancellationToken token) override;
    Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token) override;

protected:
    bool IsDisposed() const noexcept { return _disposed.load(std::memory_order_acquire); }
    // For subclasses whose Dispose releases something other than the host.
    void MarkDisposed() noexcept { _disposed.store(true, std::memory_order_release); }
    // Sys::ObjectDisposedException naming TypeName() once Dispose has run.
    void ThrowIfDisposed() const;

private:
    const std::shared_ptr<IDriver> _host;
    std::atomic<bool> _owner{false};
    std::atomic<bool> _disposed{false};
};

// A wrap driver that builds its tables in one asynchronous step before first use. Subclasses
// publish their tables from OnValidate and take them through Validated at the start of GetNames
// and Read, which validates while they are missing. Concurrent first users run OnValidate once; a
// failed OnValidate reaches its caller and leaves the driver unvalidated, so the next Validate
// runs it again (OnValidate must then build its tables afresh, never on top of a failed attempt's
// leftovers).
class ValidatingDriver : public WrapDriver {
public:
    explicit ValidatingDriver(std::shared_ptr<IDriver> host);
    ~ValidatingDriver() override;

    Sys::Task<> Validate(Sys::CancellationToken token);
    bool IsValidated() const noexcept { return isInitialized.load(std::memory_order_acquire) == 1; }

protected:
    virtual Sys::Task<> OnValidate(Sys::CancellationToken token) = 0;

    // What validation publishes into slot: the value there, else the one a validation run now
    // leaves. Fails with Sys::ObjectDisposedException once Dispose has run, and when a disposal
    // took the value away while the validation ran.
    template <class T>
    Sys::Task<std::shared_ptr<T>> Validated(const std::atomic<std::shared_ptr<T>>& slot, Sys::CancellationToken token)
    {
        ThrowIfDisposed();
        auto value = slot.load(std::memory_order_acquire);
        if (!value) {
            co_await Validate(std::move(token));
            value = slot.load(std::memory_order_acquire);
            if (!value)
                throw Sys::ObjectDisposedException(std::string(TypeName()));
        }
        co_return value;
    }

private:
    std::atomic<std::int32_t> isInitialized{0};
    std::unique_ptr<Sys::AsyncGate> semaphoreSlim_;
};

} // namespace Core::Fs
