/*
 * Serves the entries of one zip file, which is read whole from the host, kept in memory and
 * unpacked with libzip. OnValidate walks the zip's directory once, builds an index from entry name
 * to position and recorded size, and publishes the finished Archive atomically. Read looks a name
 * up in that index, leases a libzip handle and streams the entry into an EntryBuffer, or through a
 * hash alone when no bytes are wanted. Names outside the index go to the host. Handles return to a
 * pool in the Archive, which Dispose closes once its reference count has run down.
 */
#include "Shared/Fs/Runtime/Archives/UnZipDriver.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include <zip.h>

#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/Stream.h"
#include "Shared/Fs/Runtime/Archives/ArchiveLimits.h"
#include "Shared/Fs/Runtime/DriverExtensions.h"
#include "Shared/Fs/Runtime/FsLogger.h"

namespace Core::Fs {

namespace {

// Takes over error and releases it, so callers must not release it again. The message is built
// first because the text from zip_error_strerror belongs to the error object.
[[noreturn]] void ThrowZipError(const std::string& label, zip_error_t& error)
{
    std::string message = label + ": " + zip_error_strerror(&error);
    zip_error_fini(&error);
    throw Sys::InvalidDataException(std::move(message));
}

// One entry's content as the zip reader inflates it. maxBytes, when not negative, is the most the
// entry may deliver: more fails as invalid data rather than running on.
class ZipEntryStream final : public Sys::Stream {
public:
    ZipEntryStream(zip_t* archive, zip_uint64_t index, std::string path, std::int64_t maxBytes)
        : _path(std::move(path)), _maxBytes(maxBytes)
    {
        // The opened entry depends on archive, so that handle must stay open for as long as this
        // stream lives. If opening fails, the reason is read from the archive handle, and there is
        // no entry to close.
        _file = zip_fopen_index(archive, index, 0);
        if (_file == nullptr)
            throw Sys::InvalidDataException(_path + ": " + zip_strerror(archive));
    }
    ~ZipEntryStream() override { Dispose(true); }

    bool CanRead() const override { return _file != nullptr; }
    bool CanWrite() const override { return false; }
    bool CanSeek() const override { return false; }

    std::int32_t Read(std::span<std::uint8_t> buffer) override
    {
        if (_file == nullptr)
            ThrowStreamClosed();
        // Answered before libzip is called. For a buffer with room, a result of 0 means the end of
        // the content.
        if (buffer.empty())
            return 0;
        const zip_int64_t read = zip_fread(_file, buffer.data(), buffer.size());
        if (read < 0)
            throw Sys::InvalidDataException(_path + ": " + zip_file_strerror(_file));
        // The bytes just read are counted before the test. With a limit of 10, reads of 8 and 4
        // bring the total to 12 and the second one throws, while a total of exactly 10 passes.
        _produced += read;
        if (_maxBytes >= 0 && _produced > _maxBytes)
            throw Sys::InvalidDataException(_path + ": the entry holds more bytes than its header records");
        return static_cast<std::int32_t>(read);
    }
    void Flush() override {}
    std::string_view TypeName() const override { return "ZipEntryStream"; }

protected:
    void Dispose(bool) override
    {
        if (_file != nullptr) {
            zip_fclose(_file);
            // Cleared so that a second disposal does not close the entry twice, and so that
            // CanRead and Read see the stream as closed.
            _file = nullptr;
        }
    }

private:
    zip_file_t* _file = nullptr;
    std::string _path;
    std::int64_t _maxBytes;
    std::int64_t _produced = 0;
};

// An entry's content as it arrives, never more than the size its header records. The storage
// grows with the bytes actually inflated, so a header that claims a huge size costs nothing until
// the bytes exist; a write past the recorded size fails as a fixed-size memory stream's does,
// before any of it is stored.
class EntryBuffer final : public Sys::Stream {
public:
    explicit EntryBuffer(std::size_t recordedSize) : _limit(recordedSize) {}

    bool CanRead() const override { return false; }
    bool CanWrite() const override { return true; }
    bool CanSeek() const override { return false; }
    // The number of bytes written.
    std::int64_t Position() const override { return static_cast<std::int64_t>(_bytes.size()); }

    void Write(std::span<const std::uint8_t> data) override
    {
        // Written as a subtraction because _bytes never grows past _limit, so the difference
        // cannot wrap, whereas adding the two sizes could.
        if (data.size() > _limit - _bytes.size())
            throw Sys::NotSupportedException("Memory stream is not expandable.");
        const std::size_t needed = _bytes.size() + data.size();
        // Doubles the storage but stops at the recorded size. With a limit of 100 and 40 bytes
        // filling a capacity of 40, writing 10 more reserves 80; once those are full, the next
        // write reserves 100 rather than 160.
        if (needed > _bytes.capacity())
            _bytes.reserve(std::min(_limit, std::max(needed, 2 * _bytes.capacity())));
        _bytes.insert(_bytes.end(), data.begin(), data.end());
    }
    void WriteByte(std::uint8_t value) override { Write(std::span<const std::uint8_t>(&value, 1)); }
    void Flush() override {}
    std::string_view TypeName() const override { return "EntryBuffer"; }

    // Hands the storage over without copying, so Position has to be read before this call.
    ByteVector Take() noexcept { return std::move(_bytes); }

private:
    const std::size_t _limit;
    ByteVector _bytes;
};

} // namespace

// The archive bytes with the entry tables, and the reader handles over them. A reader handle is
// not safe for concurrent use, so each read leases one of its own; idle handles are kept for the
// next read rather than parsing the archive's directory again.
struct UnZipDriver::Archive {
    // The index is the entry's position in the zip's directory. Each handle is opened over the
    // same bytes, so a position found through one handle is valid on another.
    struct EntryInfo {
        zip_uint64_t index = 0;
        std::int64_t size = 0;
    };

    // Returns its handle to the archive on every way out of a read.
    class Lease {
    public:
        // If Acquire throws, the lease was never constructed and its destructor does not run, so
        // nothing is returned to the pool.
        explicit Lease(Archive& archive) : _archive(archive), handle(archive.Acquire()) {}
        ~Lease() { _archive.Release(handle); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

    private:
        Archive& _archive;

    public:
        zip_t* const handle;
    };

    Archive(BytesPtr archiveBytes, std::string archiveLabel)
        : bytes(std::move(archiveBytes)), label(std::move(archiveLabel))
    {
    }
    ~Archive() { Close(); }

    zip_t* Open() const
    {
        zip_error_t error;
        zip_error_init(&error);
        // The 0 tells libzip not to free the buffer. The handles read straight from bytes, so the
        // Archive must outlive each handle opened here.
        zip_source_t* source = zip_source_buffer_create(bytes->data(), bytes->size(), 0, &error);
        if (source == nullptr)
            ThrowZipError(label, error);
        zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (archive == nullptr) {
            // A successful open takes over the source, while a failed one leaves it with the
            // caller. It is therefore freed on this path only.
            zip_source_free(source);
            ThrowZipError(label, error);
        }
        zip_error_fini(&error);
        return archive;
    }

    // The lock covers only the pool. Opening a handle parses the zip's directory, and doing that
    // outside the lock keeps other reads from waiting for it. The pool has no upper limit, so it
    // can grow to the largest number of reads that ran at once.
    zip_t* Acquire()
    {
        {
            std::lock_guard lock(mutex);
            if (!idle.empty()) {
                zip_t* handle = idle.back();
                idle.pop_back();
                return handle;
            }
        }
        return Open();
    }

    void Release(zip_t* handle)
    {
        {
            std::lock_guard lock(mutex);
            // A read that outlasts Close must not put its handle back, since the pool has already
            // been emptied; the handle is discarded below instead.
            if (!closed) {
                idle.push_back(handle);
                return;
            }
        }
        zip_discard(handle);
    }

    // Closes the idle handles; leased ones close when their read returns them.
    void Close()
    {
        std::vector<zip_t*> handles;
        {
            std::lock_guard lock(mutex);
            // The flag is set and the list taken under one lock. A handle being returned at that
            // moment either is already in the list or finds closed set and is discarded by
            // Release, so none is left behind. A repeated call finds an empty list.
            closed = true;
            handles.swap(idle);
        }
        for (zip_t* handle : handles)
            zip_discard(handle);
    }

    const BytesPtr bytes;
    const std::string label;
    // The names and the index are filled during validation, before the Archive is published, and
    // are only read afterwards. That is why the mutex does not cover them.
    NameSetPtr entries;
    Sys::Dictionary<std::string, EntryInfo> index;

private:
    std::mutex mutex;
    std::vector<zip_t*> idle;
    bool closed = false;
};

// By the time the set of handled names is built, name has been moved from, so the set is made from
// _name. This needs _name to be declared before _handledHostNames.
UnZipDriver::UnZipDriver(std::shared_ptr<IDriver> host, std::string name)
    : ValidatingDriver(std::move(host)), _name(std::move(name)), _handledHostNames(NameSetOf(_name))
{
    FsLogger::Debug(this, DriverEvent::Ctor, std::string(Host()->TypeName()) + "; " + _name);
}

UnZipDriver::~UnZipDriver() = default;

Sys::Task<> UnZipDriver::OnValidate(Sys::CancellationToken token)
{
    ThrowIfDisposed();
    // An archive that is already loaded is kept, so a repeated validation does not read the file
    // again.
    if (_zip.load(std::memory_order_acquire))
        co_return;
    const std::string label = "ZipDriver(" + _name + ")";
    const BytesPtr bytes = co_await Archives::ReadArchive(*Host(), _name, label, token);

    auto archive = std::make_shared<Archive>(bytes, label);
    auto entries = std::make_shared<NameSet>();
    {
        // The block ends the lease before the archive is published, so the first read can reuse
        // this handle instead of parsing the directory again.
        const Archive::Lease lease(*archive);
        const zip_int64_t count = zip_get_num_entries(lease.handle, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t stat;
            zip_stat_init(&stat);
            if (zip_stat_index(lease.handle, static_cast<zip_uint64_t>(i), 0, &stat) != 0)
                throw Sys::InvalidDataException(label + ": " + zip_strerror(lease.handle));
            // libzip marks in valid which fields it has filled in, so name and size may be used
            // only after this test.
            if ((stat.valid & ZIP_STAT_NAME) == 0 || stat.name == nullptr || (stat.valid & ZIP_STAT_SIZE) == 0)
                throw Sys::InvalidDataException(label + ": the entry at " + std::to_string(i) +
                                               " has no name or size");
            std::string entryName = stat.name;
            // A name ending in a slash stands for a folder and has no content to serve.
            if (entryName.ends_with('/'))
                continue;
            Archives::ThrowIfUnsafeEntryName(label, entryName);
            // Compared as unsigned, before the cast to a signed size below. A recorded size of
            // 2^63 or more would turn negative there and slip under the limit.
            if (stat.size > static_cast<zip_uint64_t>(Archives::kMaxDecompressedSize))
                throw Sys::InvalidDataException(label + ": the entry '" + Archives::PrintableName(entryName) +
                                               "' records " + std::to_string(stat.size) + " bytes, more than the " +
                                               std::to_string(Archives::kMaxDecompressedSize) +
                                               " an entry may hold");
            const Archive::EntryInfo info{static_cast<zip_uint64_t>(i), static_cast<std::int64_t>(stat.size)};
            // When a zip holds a name twice, the first entry keeps it and later ones are ignored,
            // so the listing and the index stay in step.
            if (archive->index.TryAdd(entryName, info))
                entries->Add(std::move(entryName));
        }
    }
    archive->entries = std::move(entries);
    // Checked again because Dispose may have run during the read of the archive. If this throws,
    // the local pointer is the last owner, and the Archive's destructor closes the pooled handle.
    ThrowIfDisposed();
    _zip.store(std::move(archive), std::memory_order_release);
}

// Lists the archive's entries alone, although Read also passes other names on to the host.
Sys::Task<NameSetPtr> UnZipDriver::GetNames(Sys::CancellationToken token)
{
    const auto archive = co_await Validated(_zip, std::move(token));
    co_return archive->entries;
}

Sys::Task<NameSetPtr> UnZipDriver::GetArchiveNames(Sys::CancellationToken token)
{
    const auto archive = co_await Validated(_zip, std::move(token));
    co_return archive->entries;
}

// The answer is known from construction, so it needs no validation and does not load the zip.
Sys::Task<NameSetPtr> UnZipDriver::GetHandledHostNames(Sys::CancellationToken)
{
    return Sys::Task<NameSetPtr>::FromResult(_handledHostNames);
}

Sys::Task<ReadResult> UnZipDriver::Read(std::string name, ReadOptions options, Sys::CancellationToken token)
{
    const auto archive = co_await Validated(_zip, token);
    const Archive::EntryInfo* found = archive->index.Find(name);
    if (found == nullptr)
        co_return co_await Host()->Read(std::move(name), std::move(options), std::move(token));

    const Archive::EntryInfo entry = *found;
    const std::string path = archive->label + ": " + name;
    const ByteVector* expectedHash = options.ExpectedHashBytes();
    std::optional<ByteVector> calculatedHash;
    const auto size = static_cast<std::int32_t>(entry.size);
    // Starts at the recorded size so that a read wanting neither bytes nor a hash passes the
    // comparison below without opening the entry.
    std::int64_t readSize = size;
    BytesPtr data;

    if (options.ReadBytes()) {
        // The recorded size comes from outside: it bounds the buffer but never sizes it up front.
        EntryBuffer buffer(static_cast<std::size_t>(size));
        {
            // Declared before entryStream, so the stream is destroyed first and the entry is
            // closed before its handle goes back to the pool, where another read could pick it up.
            const Archive::Lease lease(*archive);
            // The stream gets no limit of its own here, because EntryBuffer already refuses a
            // write past the recorded size.
            ZipEntryStream entryStream(lease.handle, entry.index, path, -1);
            if (expectedHash != nullptr) {
                std::vector<Sys::Stream*> destinations(1, &buffer);
                calculatedHash = co_await DriverExtensions::CalculateHashAndCopyOrThrowIfCancelled(
                    entryStream, options, DriverExtensions::AsyncMode::Auto, token, std::move(destinations));
            } else {
                co_await DriverExtensions::CopyStreamOrThrowIfCancelled(
                    entryStream, entry.size, buffer, token, DriverExtensions::AsyncMode::Auto,
                    DriverExtensions::kSizeToRunInThread, DriverExtensions::kCopyBufferSize);
            }
            readSize = buffer.Position();
        }
        data = std::make_shared<const ByteVector>(buffer.Take());
    } else if (expectedHash != nullptr) {
        const Archive::Lease lease(*archive);
        // Nothing stores the bytes in this case, so the stream itself enforces the recorded size.
        ZipEntryStream entryStream(lease.handle, entry.index, path, entry.size);
        auto hashed = co_await DriverExtensions::CalculateHashOrThrowIfCancelled(entryStream, options, token,
                                                                                 DriverExtensions::AsyncMode::Auto);
        calculatedHash = std::move(hashed.Hash);
        readSize = hashed.Length;
    }
    // Short content would otherwise come back padded with zeros up to the recorded size.
    if (readSize != size)
        throw Sys::InvalidDataException(path + ": the entry holds " + std::to_string(readSize) +
                                       " bytes where its header records " + std::to_string(size));

    // data is null when no bytes were asked for. With no expected hash either, the size passed
    // here is the recorded one, and the content has not been read.
    options.Validator().IsValidOrThrow(path, data.get(), expectedHash,
                                       calculatedHash ? &*calculatedHash : nullptr, options.ExpectedSize(),
                                       static_cast<std::int32_t>(readSize), true);
    co_return ReadResult{std::move(data), {}};
}

// Each call gives up one reference: with _refs at 2 the first call returns early and the second
// closes the archive. Reads still running hold their own shared pointer to the Archive, and their
// handles are discarded when the lease ends.
void UnZipDriver::Dispose()
{
    if (--_refs > 0)
        return;
    // Taken out once, so a later disposal finds nothing left to close.
    if (auto archive = _zip.exchange(nullptr, std::memory_order_acq_rel))
        archive->Close();
    ValidatingDriver::Dispose();
}

bool UnZipDriverDriverFactory::CanHandle(std::string_view name) const
{
    // The comparison is case-sensitive, so "A.ZIP" is not taken as an archive.
    return name.ends_with(".zip");
}

std::shared_ptr<IDecompressorDriver> UnZipDriverDriverFactory::Construct(std::shared_ptr<IDriver> host,
                                                                        std::string name) const
{
    // The name decides which host file is unpacked, so each zip gets a driver of its own.
    return std::make_shared<UnZipDriver>(std::move(host), std::move(name));
}

} // namespace Core::Fs
