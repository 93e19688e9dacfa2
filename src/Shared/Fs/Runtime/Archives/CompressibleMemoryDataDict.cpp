/*
 * Parses an archive into a dictionary of named entries and unpacks compressed entries on request.
 * Deserialize inflates the whole stream into one buffer and walks it once with a Cursor: a fixed
 * header, then a table of names, flags and lengths, then the bodies in the same order, each behind
 * a guard. Compression thus has two layers: the container's, removed at load, and an entry's own,
 * which stays until TryGetData removes it. A parse that fails throws and yields no dictionary.
 */
#include "Shared/Fs/Runtime/Archives/CompressibleMemoryDataDict.h"

#include <chrono>
#include <limits>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Core/Utf.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Shared/Base/Sys/Tasks/Stopwatch.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Fs/Runtime/Archives/ArchiveLimits.h"

namespace Core::Fs::Utils {

namespace {

const RefModule& Module()
{
    static const RefModule module("CompressibleMemoryDataDict", "Shared/Fs/Runtime/Utils/CompressibleMemoryDataDict");
    return module;
}

// The smallest entry: a one-byte name length, an empty name, the flag, the data length and the
// body's guard.
constexpr std::int64_t kMinEntrySize = 1 + 1 + 4 + 4;

// Reads the decompressed content with every length checked against what is left.
class Cursor {
public:
    // The label goes into the error texts, so the name is made printable once, here.
    Cursor(std::span<const std::uint8_t> content, std::string_view archiveName)
        : _content(content), _archive(archiveName.empty() ? std::string(".fsgz archive")
                                                          : ".fsgz archive " + Archives::PrintableName(archiveName))
    {
    }

    std::int64_t Remaining() const noexcept { return static_cast<std::int64_t>(_content.size() - _position); }
    const std::string& Archive() const noexcept { return _archive; }

    // Reads little-endian whatever the host's byte order: 2C 01 00 00 gives 0x012C, or 300.
    // Negative values come through as they are, so callers check the sign of counts and lengths.
    std::int32_t Int32()
    {
        Need(4);
        const std::uint8_t* p = _content.data() + _position;
        _position += 4;
        return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                         std::uint32_t{p[3]} << 24);
    }

    std::uint8_t Byte()
    {
        Need(1);
        return _content[_position++];
    }

    // A non-negative 32-bit length in 7-bit groups; more than 5 bytes, or a value above the int32
    // range, is no length of this format.
    std::int32_t Length7Bit(std::int32_t entryIndex)
    {
        std::uint32_t value = 0;
        // The lowest group comes first: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300, and the
        // clear top bit of 02 ends the number.
        for (int shift = 0; shift < 35; shift += 7) {
            const std::uint8_t b = Byte();
            // The fifth byte may add only bits 28 to 30, so 0x07 allows at most 0x7FFFFFFF; a
            // higher byte would reach the sign bit, overflow or ask for a sixth byte.
            if (shift == 28 && b > 0x07)
                Fail(Sys::Format("the name length of entry {0} is not a valid 7-bit encoded length", entryIndex));
            value |= std::uint32_t{b & 0x7Fu} << shift;
            if ((b & 0x80) == 0)
                return static_cast<std::int32_t>(value);
        }
        Fail(Sys::Format("the name length of entry {0} is not a valid 7-bit encoded length", entryIndex));
    }

    // The span borrows the cursor's content. count must not be negative, since Need tests only the
    // upper bound.
    std::span<const std::uint8_t> Take(std::int64_t count)
    {
        Need(count);
        const auto view = _content.subspan(_position, static_cast<std::size_t>(count));
        _position += static_cast<std::size_t>(count);
        return view;
    }

    [[noreturn]] void Fail(const std::string& detail) const
    {
        throw Sys::InvalidDataException("Invalid " + _archive + ": " + detail);
    }

private:
    void Need(std::int64_t count) const
    {
        // Comparing with what is left, rather than adding count to the position, cannot overflow
        // for a huge count.
        if (count > Remaining())
            throw Sys::EndOfStreamException("Unable to read beyond the end of the stream.");
    }

    std::span<const std::uint8_t> _content;
    std::size_t _position = 0;
    std::string _archive;
};

// The runtime's reader decodes names as UTF-8 with ill-formed bytes replaced by U+FFFD.
std::string DecodeName(std::span<const std::uint8_t> bytes)
{
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string name;
    name.reserve(raw.size());
    // DecodeUtf8 moves pos past what it decoded, so the loop has no step of its own.
    for (std::size_t pos = 0; pos < raw.size();)
        Sys::AppendUtf8(name, Sys::DecodeUtf8(raw, pos));
    return name;
}

// Keeps one table row until its body is reached, as the bodies start only after the last row.
struct Header {
    std::string name;
    bool compressed = false;
    std::int32_t length = 0;
};

} // namespace

CompressibleMemoryDataDict::CompressibleMemoryDataDict(Sys::CompressionLevel compressionLevel)
    : _compressionLevel(compressionLevel)
{
}

std::unique_ptr<CompressibleMemoryDataDict> CompressibleMemoryDataDict::Deserialize(Sys::Stream& stream,
                                                                                     std::string_view archiveName,
                                                                                     std::int64_t maxContentSize)
{
    const Sys::Stopwatch watch = Sys::Stopwatch::StartNew();
    auto dict = std::make_unique<CompressibleMemoryDataDict>(Sys::CompressionLevel::Optimal);

    // The whole content is unpacked first, under the cap, so that every length below is checked
    // against bytes that exist rather than trusted for an allocation.
    Sys::MemoryStream content;
    {
        Sys::DeflateStream decompressor(stream, Sys::CompressionMode::Decompress, false, maxContentSize);
        decompressor.CopyTo(content);
        decompressor.Close();
    }
    // The cursor views content's buffer, so content must be complete by now and outlive the
    // cursor.
    Cursor cursor(content.View(), archiveName);

    if (cursor.Int32() != kMagic)
        throw Sys::Exception("Invalid header exception");
    const std::int32_t count = cursor.Int32();
    if (cursor.Int32() != kGuard)
        throw Sys::Exception("Invalid guard bytes");
    // This bounds the reserve below: 25 bytes left have room for 2 entries of at least 10 bytes,
    // so a count of 3 fails.
    if (count < 0 || count > cursor.Remaining() / kMinEntrySize)
        cursor.Fail(Sys::Format("the entry count {0} does not fit in the {1} bytes that follow", count,
                               cursor.Remaining()));

    std::vector<Header> headers;
    headers.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        Header header;
        const std::int32_t nameLength = cursor.Length7Bit(i);
        if (nameLength > cursor.Remaining())
            cursor.Fail(Sys::Format("the name length {0} of entry {1} exceeds the {2} bytes that follow", nameLength,
                                   i, cursor.Remaining()));
        header.name = DecodeName(cursor.Take(nameLength));
        // The check runs on the decoded name, because that is the text that becomes the key.
        Archives::ThrowIfUnsafeEntryName(cursor.Archive(), header.name);
        header.compressed = cursor.Byte() != 0;
        header.length = cursor.Int32();
        if (header.length < 0)
            cursor.Fail(Sys::Format("the entry '{0}' has the negative data length {1}",
                                   Archives::PrintableName(header.name), header.length));
        headers.push_back(std::move(header));
    }

    for (Header& header : headers) {
        // A guard in its place shows that the lengths used so far still line up with the content.
        if (cursor.Int32() != kGuard)
            throw Sys::Exception("Invalid guard bytes");
        if (header.length > cursor.Remaining())
            cursor.Fail(Sys::Format("the data length {0} of entry '{1}' exceeds the {2} bytes that follow",
                                   header.length, Archives::PrintableName(header.name), cursor.Remaining()));
        const auto body = cursor.Take(header.length);
        // The body is copied because content ends with this function while the dictionary lives
        // on; a compressed body stays compressed.
        auto data = std::make_shared<const ByteVector>(body.begin(), body.end());
        dict->dataDict.Set(std::move(header.name), Entry{header.compressed, std::move(data)});
    }

    const double elapsedMs = std::chrono::duration<double, std::milli>(watch.Elapsed()).count();
    Log::Write(ELogLevel::Debug, Sys::Format("Deserialized in {0:F2}ms", elapsedMs), Module(), "Deserialize",
               __LINE__);
    return dict;
}

bool CompressibleMemoryDataDict::TryGetData(const std::string& key, bool memoise, BytesPtr& data)
{
    Entry* entry = dataDict.Find(key);
    if (entry == nullptr) {
        data = nullptr;
        return false;
    }
    if (!entry->Compressed) {
        data = entry->Data;
        return true;
    }
    data = std::make_shared<const ByteVector>(Decompress(*entry->Data));
    // Later calls then take the uncompressed branch above and share this buffer. This writes to
    // the dictionary, so a memoising call must not run alongside other uses of it.
    if (memoise)
        *entry = Entry{false, data};
    return true;
}

// The cap applies to this entry alone: a small body inside an accepted container can still unpack
// to far more than its stored length.
ByteVector CompressibleMemoryDataDict::Decompress(std::span<const std::uint8_t> compressed)
{
    return Sys::Deflate::Decompress(compressed, Archives::kMaxDecompressedSize);
}

// stream is taken by reference, so it must live as long as the returned decompressor uses it.
std::unique_ptr<Sys::Stream> CompressibleMemoryDataDict::CreateDecompressor(Sys::Stream& stream, bool leaveOpen)
{
    return std::make_unique<Sys::DeflateStream>(stream, Sys::CompressionMode::Decompress, leaveOpen,
                                               Archives::kMaxDecompressedSize);
}

// The keys are copies, so the list stays valid when the dictionary changes later.
std::vector<std::string> CompressibleMemoryDataDict::Keys() const
{
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(dataDict.Count()));
    for (const auto& [key, entry] : dataDict)
        keys.push_back(key);
    return keys;
}

} // namespace Core::Fs::Utils
