#pragma once
// The tag list of a published build: every file of the build with its size and SHA-256, stored in
// the tag store under "ls/" + its own digest as raw DEFLATE of UTF-8 JSON:
//
//   {"Items":[{"Name":"config.json","Size":120,"Hash":"<64 hex digits>"}, ...]}
//
// The list comes from the network, so everything in it is checked before it is used: item names
// must be safe relative paths (not empty, not absolute, no drive prefix, no ".." segment, no
// backslash, no NUL) and unique, sizes must not be negative, hashes must be 64 hex digits, and the
// decompressed text is capped. Any violation fails the whole list.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Core {
class Json;
}

namespace Core::Fs {

class TagList {
public:
    struct Item {
        // The file name as readers ask for it (may contain "/").
        std::string Name;
        // Size in bytes of the stored file.
        std::int32_t Size = 0;
        // SHA-256 of the stored file, as written in the list.
        std::string Hash;
        // The 32 bytes of Hash, derived after reading.
        std::vector<std::uint8_t> HashBytes;

        const std::string& HashHex() const noexcept { return Hash; }
        // Recomputes HashBytes from Hash (Sys::ArgumentException for a malformed digest) and checks
        // the name and the size (Sys::InvalidDataException).
        void AfterDeserialize();
    };

    // The cap on a list's decompressed text: far above any real build (a hundred thousand files
    // take some 15 MB), far below what would exhaust a phone.
    static constexpr std::int64_t kMaxDecompressedSize = 64LL * 1024 * 1024;

    std::vector<Item> Items;

    // Inflates and parses a stored list. Fails with the inflater's Sys::InvalidDataException (also
    // beyond maxDecompressedSize), the JSON reader's Sys::FormatException, the hex parser's
    // Sys::ArgumentException, Sys::InvalidDataException for an unsafe name or a negative size, and
    // the duplicate-key Sys::ArgumentException for a repeated name.
    static TagList Deserialize(std::span<const std::uint8_t> compressedBytes,
                               std::int64_t maxDecompressedSize = kMaxDecompressedSize);

    // The item of that name, or none.
    const Item* GetItem(std::string_view name) const;

private:
    friend class Core::Json;
    // Derives every item's hash bytes and builds the name map.
    void OnDeserialized();
    static std::vector<void (TagList::*)()> JsonDeserializedHooks() { return {&TagList::OnDeserialized}; }

    Sys::Dictionary<std::string, std::size_t> _byName;
};

class CompressionHelper {
public:
    CompressionHelper() = delete;

    // Inflates raw DEFLATE (no zlib or gzip wrapper) and decodes the result as UTF-8, malformed
    // sequences becoming U+FFFD. Damaged input, or output beyond maxDecompressedSize bytes, fails
    // with Sys::InvalidDataException.
    static std::string UnGZipString(std::span<const std::uint8_t> compressedBytes,
                                    std::int64_t maxDecompressedSize = INT32_MAX);
};

// UTF-8 text with every malformed sequence replaced by U+FFFD, as the runtime's decoder gives it.
std::string DecodeUtf8Text(std::span<const std::uint8_t> bytes);

} // namespace Core::Fs
