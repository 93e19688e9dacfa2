/*
 * Serves files from one archive that is read through the host driver and then answered from
 * memory. OnValidate reads and parses the archive and publishes the dictionary and its name set as
 * one object. GetNames, GetArchiveNames and Read obtain that object through GetLoaded, which
 * validates on demand, and Read passes names the archive lacks on to the host. The object sits
 * behind an atomic shared pointer, so a call that already holds it can finish after Dispose has
 * cleared it.
 */
#include "Shared/Fs/Runtime/Fs/Archives/CompressedMemoryDictDriver.h"

#include <optional>

#include "Shared/Base/Rt/IO/MemoryStream.h"
#include "Shared/Base/Runtime/Util/Hash.h"
#include "Shared/Fs/Runtime/Fs/Archives/CompressibleMemoryDataDict.h"
#include "Shared/Fs/Runtime/Fs/DriverExtensions.h"
#include "Shared/Fs/Runtime/Fs/FsLogger.h"

namespace Core::Fs {

namespace {

NameSetPtr SetOf(const std::string& name)
{
    auto set = std::make_shared<NameSet>();
    set->Add(name);
    return set;
}

} // namespace

// The set is built from the member _name because the parameter has been moved from by then, so
// _name must be declared before _handledHostNames.
CompressedMemoryDictDriver::CompressedMemoryDictDriver(std::shared_ptr<IDriver> host, std::string name)
    : ValidatingDriver(std::move(host)), _name(std::move(name)), _handledHostNames(SetOf(_name))
{
    FsLogger::Debug(this, DriverEvent::Ctor, std::string(Host()->TypeName()) + "; " + _name);
}

CompressedMemoryDictDriver::~CompressedMemoryDictDriver() = default;

Rt::Task<> CompressedMemoryDictDriver::OnValidate(Rt::CancellationToken token)
{
    ThrowIfDisposed();
    // Once an archive is loaded, validating again does not read the host.
    if (_dict.load(std::memory_order_acquire))
        co_return;
    const BytesPtr bytes = co_await DriverExtensions::Read(*Host(), _name, token);
    if (!bytes)
        throw Rt::InvalidDataException("MemoryDictDriver(" + _name + "): the host returned no bytes for the archive");

    // The stream reads over the span, so bytes has to stay alive in this frame until Deserialize
    // returns.
    Rt::MemoryStream stream{std::span<const std::uint8_t>(*bytes)};
    auto loaded = std::make_shared<Loaded>();
    loaded->_dict = Utils::CompressibleMemoryDataDict::Deserialize(stream, _name);
    auto entries = std::make_shared<NameSet>();
    for (const auto& [key, entry] : loaded->_dict->Entries())
        entries->Add(key);
    loaded->_entries = std::move(entries);
    // The driver may have been disposed while the host was reading, so this is checked again
    // before publishing.
    ThrowIfDisposed();
    // Stored last and with release order, so a thread that loads the pointer also sees the filled
    // dictionary and names.
    _dict.store(std::move(loaded), std::memory_order_release);
}

Rt::Task<std::shared_ptr<const CompressedMemoryDictDriver::Loaded>> CompressedMemoryDictDriver::GetLoaded(
    Rt::CancellationToken token)
{
    ThrowIfDisposed();
    auto loaded = _dict.load(std::memory_order_acquire);
    if (!loaded) {
        co_await Validate(token);
        loaded = _dict.load(std::memory_order_acquire);
        // Validated but nothing loaded: the final disposal came in between.
        if (!loaded)
            throw Rt::ObjectDisposedException(std::string(TypeName()));
    }
    co_return loaded;
}

Rt::Task<NameSetPtr> CompressedMemoryDictDriver::GetNames(Rt::CancellationToken token)
{
    const auto loaded = co_await GetLoaded(std::move(token));
    // The host's names are not merged in, although Read can still serve them.
    co_return loaded->_entries;
}

Rt::Task<NameSetPtr> CompressedMemoryDictDriver::GetArchiveNames(Rt::CancellationToken token)
{
    const auto loaded = co_await GetLoaded(std::move(token));
    co_return loaded->_entries;
}

Rt::Task<NameSetPtr> CompressedMemoryDictDriver::GetHandledHostNames(Rt::CancellationToken)
{
    // Known from construction, so the answer does not load the archive.
    return Rt::Task<NameSetPtr>::FromResult(_handledHostNames);
}

Rt::Task<ReadResult> CompressedMemoryDictDriver::Read(std::string name, ReadOptions options,
                                                      Rt::CancellationToken token)
{
    const auto loaded = co_await GetLoaded(token);
    BytesPtr entry;
    // The name is moved only on a miss; on a hit the validator's message still needs it.
    if (!loaded->_dict->TryGetData(name, false, entry))
        co_return co_await Host()->Read(std::move(name), std::move(options), std::move(token));

    const auto readSize = static_cast<std::int32_t>(entry->size());
    const ByteVector* expectedHash = options.ExpectedHashBytes();
    std::optional<ByteVector> digest;
    // Hashing costs a pass over the whole entry, so it is done only when there is a hash to
    // compare, with a last token check before it.
    if (expectedHash != nullptr) {
        token.ThrowIfCancellationRequested();
        digest = Util::Hash::CalculateHash(*Util::Hash::GetHasher(), *entry);
    }
    // The bytes are immutable and shared, so a stored entry is handed out without a copy; a
    // compressed one was decompressed for this read alone.
    BytesPtr data = options.ReadBytes() ? entry : nullptr;
    // Size and digest come from the entry even when ReadBytes is off, so such a read is still
    // validated while its data is null.
    options.Validator().IsValidOrThrow("MemoryDictDriver(" + _name + "): " + name, data.get(), expectedHash,
                                       digest ? &*digest : nullptr, options.ExpectedSize(), readSize, true);
    co_return ReadResult{std::move(data), {}};
}

void CompressedMemoryDictDriver::Dispose()
{
    // With two references, the first call lowers the count to 1 and returns; the second reaches 0
    // and releases the dictionary.
    if (--_refs > 0)
        return;
    _dict.store(nullptr, std::memory_order_release);
    ValidatingDriver::Dispose();
}

bool CompressedMemoryDictFactory::CanHandle(std::string_view name) const
{
    // The match is case-sensitive: "data.fsgz" is handled, "data.FSGZ" is not.
    return name.ends_with(".fsgz");
}

std::shared_ptr<IDecompressorDriver> CompressedMemoryDictFactory::Construct(std::shared_ptr<IDriver> host,
                                                                          std::string name) const
{
    return std::make_shared<CompressedMemoryDictDriver>(std::move(host), std::move(name));
}

} // namespace Core::Fs
