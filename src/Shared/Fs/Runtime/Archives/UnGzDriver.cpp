/*
 * Works out the unpacked names from the host's listing once, and inflates a file only when it is
 * read. OnValidate turns the listing into four name sets and publishes them as one object, from
 * which the name getters each return a set. Read uses the same sets to choose between the host's
 * own file and the packed one, which it fetches whole and inflates in memory. The validator from
 * the read options then checks the inflated bytes before they are returned.
 */
#include "Shared/Fs/Runtime/Archives/UnGzDriver.h"

#include <optional>
#include <vector>

#include "Shared/Base/Sys/IO/DeflateStream.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Shared/Fs/Runtime/Archives/ArchiveLimits.h"
#include "Shared/Fs/Runtime/DriverExtensions.h"
#include "Shared/Fs/Runtime/FsLogger.h"

namespace Core::Fs {

namespace {

constexpr std::string_view kPackedSuffix = ".gz";

bool IsPackedName(std::string_view name) noexcept
{
    return name.ends_with(kPackedSuffix);
}

} // namespace

UnGzDriver::UnGzDriver(std::shared_ptr<IDriver> host, std::string) : ValidatingDriver(std::move(host))
{
    FsLogger::Debug(this, DriverEvent::Ctor, std::string(Host()->TypeName()));
}

Sys::Task<> UnGzDriver::OnValidate(Sys::CancellationToken token)
{
    // Sets that are already published stay as they are, so a repeated validation does not list the
    // host again.
    if (_sets.load(std::memory_order_acquire))
        co_return;
    const NameSetPtr names = co_await Host()->GetNames(token);

    auto handled = std::make_shared<NameSet>();
    auto archiveNames = std::make_shared<NameSet>();
    auto allNames = std::make_shared<NameSet>();
    for (const std::string& name : *names)
        if (IsPackedName(name))
            handled->Add(name);
    for (const std::string& name : *handled) {
        // Drops the three characters of the suffix: "maps/a.gz" becomes "maps/a". The check comes
        // before anything is published, so one bad name leaves no sets behind.
        std::string unpacked = name.substr(0, name.size() - kPackedSuffix.size());
        Archives::ThrowIfUnsafeEntryName("UnGzDriver", unpacked);
        archiveNames->Add(std::move(unpacked));
    }
    // When the host lists both "a" and "a.gz", both arrive here as "a".
    for (const std::string& name : *names)
        allNames->Add(IsPackedName(name) ? name.substr(0, name.size() - kPackedSuffix.size()) : name);

    auto sets = std::make_shared<Sets>();
    sets->_handledHostNames = std::move(handled);
    sets->_archiveNames = std::move(archiveNames);
    sets->_allNames = std::move(allNames);
    sets->_hostNames = names;
    // The sets are filled in before this release store and are const to whoever loads them, so
    // readers need no lock.
    _sets.store(std::move(sets), std::memory_order_release);
}

Sys::Task<NameSetPtr> UnGzDriver::GetNames(Sys::CancellationToken token)
{
    const auto sets = co_await Validated(_sets, std::move(token));
    co_return sets->_allNames;
}

Sys::Task<NameSetPtr> UnGzDriver::GetArchiveNames(Sys::CancellationToken token)
{
    const auto sets = co_await Validated(_sets, std::move(token));
    co_return sets->_archiveNames;
}

Sys::Task<NameSetPtr> UnGzDriver::GetHandledHostNames(Sys::CancellationToken token)
{
    const auto sets = co_await Validated(_sets, std::move(token));
    co_return sets->_handledHostNames;
}

Sys::Task<ReadResult> UnGzDriver::Read(std::string name, ReadOptions options, Sys::CancellationToken token)
{
    const auto sets = co_await Validated(_sets, token);
    // A ".gz" name is itself in the host's listing, so asking this driver for "a.gz" returns the
    // packed bytes untouched.
    if (sets->_hostNames->Contains(name))
        co_return co_await Host()->Read(std::move(name), std::move(options), std::move(token));
    if (!sets->_allNames->Contains(name)) {
        FsLogger::ReadError(this, DriverReadEvent::NotFound, name, options, std::nullopt);
        throw Sys::FileNotFoundException("UnGzDriver: file not found " + name, name);
    }

    // This always gives a listed host file. A name that is in _allNames but not in _hostNames got
    // there by losing its suffix, as "a" did from "a.gz".
    const std::string driverName = name + std::string(kPackedSuffix);
    // The options and token are passed without being moved, because the unpacking and the checks
    // below still need them.
    const ReadResult packedResult = co_await Host()->Read(driverName, options, token);
    if (!options.ReadBytes()) {
        FsLogger::ReadMessage(this, DriverReadEvent::Generic, name, options,
                              "Skipping file " + name + " because ReadBytes is false");
        co_return ReadResult{};
    }
    // Keeps the packed array alive while packedStream reads through a span over it.
    const BytesPtr packed = packedResult.Bytes;
    if (!packed)
        throw Sys::Exception("Driver " + std::string(ShortTypeName(Host()->TypeName())) + " returned null buffer " +
                            name);
    // Even empty content takes two bytes as raw DEFLATE, so zero bytes cannot be a complete packed
    // file.
    if (packed->empty())
        throw Sys::Exception("Buffer is empty " + name);

    Sys::MemoryStream packedStream{std::span<const std::uint8_t>(*packed)};
    // The cap applies to the inflated bytes, so a small packed file can reach it too: DEFLATE can
    // shrink repetitive data about a thousandfold.
    Sys::DeflateStream inflater(packedStream, Sys::CompressionMode::Decompress, true, Archives::kMaxDecompressedSize);
    Sys::MemoryStream buffer;
    const ByteVector* expectedHash = options.ExpectedHashBytes();
    std::optional<ByteVector> calculatedHash;
    // Hashing and copying share one pass over the inflater, so the content is inflated once.
    // Without an expected hash, calculatedHash stays empty and the validator gets null for it.
    if (expectedHash != nullptr) {
        std::vector<Sys::Stream*> destinations(1, &buffer);
        calculatedHash = co_await DriverExtensions::CalculateHashAndCopyOrThrowIfCancelled(
            inflater, options, DriverExtensions::AsyncMode::Auto, token, std::move(destinations));
    } else {
        // The packed size is what gets passed on, because the inflated length is not known until
        // the copy ends.
        const auto packedSize = static_cast<std::int64_t>(packed->size());
        co_await DriverExtensions::CopyStreamOrThrowIfCancelled(inflater, packedSize, buffer, token,
                                                                DriverExtensions::AsyncMode::Auto,
                                                                DriverExtensions::kSizeToRunInThread,
                                                                DriverExtensions::kCopyBufferSize);
    }
    inflater.Close();
    ByteVector data = buffer.ToArray();
    buffer.Close();

    // Runs on the finished array before it is moved into the result, so content that fails the
    // check is not returned.
    options.Validator().IsValidOrThrow(driverName, &data, expectedHash, calculatedHash ? &*calculatedHash : nullptr,
                                       options.ExpectedSize(), static_cast<std::int32_t>(data.size()), true);
    co_return ReadResult::Of(std::move(data));
}

bool UnGzDriverFactory::CanHandle(std::string_view name) const
{
    return IsPackedName(name);
}

std::shared_ptr<IDecompressorDriver> UnGzDriverFactory::Construct(std::shared_ptr<IDriver> host,
                                                                 std::string name) const
{
    return std::make_shared<UnGzDriver>(std::move(host), std::move(name));
}

} // namespace Core::Fs
