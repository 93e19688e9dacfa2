/*
 * Serves the entries of one archive from memory and passes other names on to the host. Validation
 * reads and parses the archive, collects its names and publishes both together as one snapshot,
 * which the name queries and reads obtain through Validated. Each of these calls holds its own
 * reference to the snapshot, so the final Dispose can clear the shared pointer while a read is
 * still running.
 */
#include "Shared/Fs/Runtime/Archives/CompressedMemoryDictDriver.h"

#include <optional>

#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Shared/Base/Runtime/Hashing/Hash.h"
#include "Shared/Fs/Runtime/Archives/ArchiveLimits.h"
#include "Shared/Fs/Runtime/Archives/CompressibleMemoryDataDict.h"
#include "Shared/Fs/Runtime/FsLogger.h"

namespace Core::Fs {

// NameSetOf reads the member _name, not the moved-from parameter, which relies on _name being
// declared before _handledHostNames.
CompressedMemoryDictDriver::CompressedMemoryDictDriver(std::shared_ptr<IDriver> host, std::string name)
    : ValidatingDriver(std::move(host)), _name(std::move(name)), _handledHostNames(NameSetOf(_name))
{
    FsLogger::Debug(this, DriverEvent::Ctor, std::string(Host()->TypeName()) + "; " + _name);
}

CompressedMemoryDictDriver::~CompressedMemoryDictDriver() = default;

Sys::Task<> CompressedMemoryDictDriver::OnValidate(Sys::CancellationToken token)
{
    ThrowIfDisposed();
    // An archive that is already published is kept, so validating again reads nothing.
    if (_dict.load(std::memory_order_acquire))
        co_return;
    const BytesPtr bytes = co_await Archives::ReadArchive(*Host(), _name, "MemoryDictDriver(" + _name + ")", token);

    Sys::MemoryStream stream{std::span<const std::uint8_t>(*bytes)};
    auto loaded = std::make_shared<Loaded>();
    loaded->_dict = Utils::CompressibleMemoryDataDict::Deserialize(stream, _name);
    // The name set is built once here, and the name queries then hand out this same shared set.
    auto entries = std::make_shared<NameSet>();
    for (const auto& [key, entry] : loaded->_dict->Entries())
        entries->Add(key);
    loaded->_entries = std::move(entries);
    // The driver may have been disposed while the host read was suspended; without this second
    // check a dropped archive would be published again.
    ThrowIfDisposed();
    // The store comes last and with release order, so a reader that sees the pointer also sees a
    // filled Loaded.
    _dict.store(std::move(loaded), std::memory_order_release);
}

Sys::Task<NameSetPtr> CompressedMemoryDictDriver::GetNames(Sys::CancellationToken token)
{
    const auto loaded = co_await Validated(_dict, std::move(token));
    co_return loaded->_entries;
}

Sys::Task<NameSetPtr> CompressedMemoryDictDriver::GetArchiveNames(Sys::CancellationToken token)
{
    const auto loaded = co_await Validated(_dict, std::move(token));
    co_return loaded->_entries;
}

Sys::Task<NameSetPtr> CompressedMemoryDictDriver::GetHandledHostNames(Sys::CancellationToken)
{
    return Sys::Task<NameSetPtr>::FromResult(_handledHostNames);
}

Sys::Task<ReadResult> CompressedMemoryDictDriver::Read(std::string name, ReadOptions options,
                                                      Sys::CancellationToken token)
{
    const auto loaded = co_await Validated(_dict, token);
    BytesPtr entry;
    // The false turns memoising off: reads that share this snapshot must not change its
    // dictionary.
    if (!loaded->_dict->TryGetData(name, false, entry))
        co_return co_await Host()->Read(std::move(name), std::move(options), std::move(token));

    // The cast loses nothing: a stored length came from an int32, and a decompressed one is capped
    // at 256 MiB, or 268435456.
    const auto readSize = static_cast<std::int32_t>(entry->size());
    const ByteVector* expectedHash = options.ExpectedHashBytes();
    std::optional<ByteVector> digest;
    // The digest is computed only when there is a hash to compare, and then also for a read that
    // returns no bytes.
    if (expectedHash != nullptr) {
        token.ThrowIfCancellationRequested();
        digest = Util::Hash::CalculateHash(*Util::Hash::GetHasher(), *entry);
    }
    // The bytes are immutable and shared, so a stored entry is handed out without a copy; a
    // compressed one was decompressed for this read alone.
    BytesPtr data = options.ReadBytes() ? entry : nullptr;
    // data may be null here, while the size and the digest still describe the whole entry.
    options.Validator().IsValidOrThrow("MemoryDictDriver(" + _name + "): " + name, data.get(), expectedHash,
                                       digest ? &*digest : nullptr, options.ExpectedSize(), readSize, true);
    co_return ReadResult{std::move(data), {}};
}

void CompressedMemoryDictDriver::Dispose()
{
    if (--_refs > 0)
        return;
    _dict.store(nullptr, std::memory_order_release);
    ValidatingDriver::Dispose();
}

bool CompressedMemoryDictFactory::CanHandle(std::string_view name) const
{
    return name.ends_with(".fsgz");
}

std::shared_ptr<IDecompressorDriver> CompressedMemoryDictFactory::Construct(std::shared_ptr<IDriver> host,
                                                                          std::string name) const
{
    return std::make_shared<CompressedMemoryDictDriver>(std::move(host), std::move(name));
}

} // namespace Core::Fs
