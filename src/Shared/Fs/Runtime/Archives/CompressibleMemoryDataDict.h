#pragma once
// The reader of the ".fsgz" archive: many files in one raw DEFLATE stream, loaded into memory whole
// and served from there. Its decompressed layout, all integers little-endian:
//   magic "fsgz" (int32 0x7A677366), entry count (int32), guard (int32 0x00C0FFEE);
//   per entry, a header: name length (7-bit groups, least significant first, 1 to 5 bytes), the
//     UTF-8 name, a compressed flag (one byte, 0 = stored), the data length (int32);
//   per entry, in the same order, a body: the guard again, then the data (the content itself, or
//     a raw DEFLATE stream of it when the flag is set).
// A name stored twice keeps the later data.
//
// The archive comes from outside, so nothing it states is trusted: the whole content may unpack
// to at most Archives::kMaxDecompressedSize bytes, every count and length is checked against the
// bytes actually present before it is used, and every entry name must be a safe relative name.
// Those failures are Sys::InvalidDataException naming the archive and the entry; a file that ends
// inside a fixed-size field fails with Sys::EndOfStreamException, and a wrong magic or guard with
// Sys::Exception "Invalid header exception" / "Invalid guard bytes".

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/IO/DeflateStream.h"
#include "Shared/Fs/Runtime/Archives/ArchiveLimits.h"
#include "Shared/Fs/Runtime/Driver.h"

namespace Core::Fs::Utils {

class CompressibleMemoryDataDict {
public:
    static constexpr std::int32_t kMagic = 0x7A677366;
    static constexpr std::int32_t kGuard = 0x00C0FFEE;

    struct Entry {
        // Data holds a raw DEFLATE stream of the content when set, the content itself otherwise.
        bool Compressed = false;
        BytesPtr Data;
    };

    explicit CompressibleMemoryDataDict(Sys::CompressionLevel compressionLevel);

    // Reads a whole archive from stream, closing it when done. archiveName names the archive in
    // the messages of the checks above; content over maxContentSize bytes fails as invalid data.
    // Logs "Deserialized in {0:F2}ms" at Debug.
    static std::unique_ptr<CompressibleMemoryDataDict> Deserialize(
        Sys::Stream& stream, std::string_view archiveName = {},
        std::int64_t maxContentSize = Archives::kMaxDecompressedSize);

    // False when the key is missing. A stored entry gives its stored bytes themselves; a
    // compressed one a newly decompressed array, which replaces the entry (as stored) when memoise
    // is set. Without memoise the dictionary is only read, so concurrent calls are safe; with it
    // the caller serialises them.
    bool TryGetData(const std::string& key, bool memoise, BytesPtr& data);

    // The whole raw DEFLATE stream decoded into a new array, refusing content over
    // Archives::kMaxDecompressedSize bytes (Sys::InvalidDataException).
    static ByteVector Decompress(std::span<const std::uint8_t> compressed);
    // A raw DEFLATE decompression stream over stream, capped like Decompress; it closes stream when
    // it is closed unless leaveOpen. stream must outlive it.
    static std::unique_ptr<Sys::Stream> CreateDecompressor(Sys::Stream& stream, bool leaveOpen);

    // The entry names, in archive order (a name stored twice keeps its first position).
    std::vector<std::string> Keys() const;
    const Sys::Dictionary<std::string, Entry>& Entries() const noexcept { return dataDict; }
    void Clear() noexcept { dataDict.Clear(); }
    // Kept for writers of the format; reading does not use it.
    Sys::CompressionLevel CompressionLevel() const noexcept { return _compressionLevel; }

private:
    Sys::Dictionary<std::string, Entry> dataDict;
    Sys::CompressionLevel _compressionLevel;
};

} // namespace Core::Fs::Utils
