#pragma once
// The text form in which a flat key-value store holds a revisioned value: the 8 header bytes
// (version, signed 32-bit, then revision, unsigned 32-bit, both little-endian) as their 12-character
// Base64 text, always ending in "=", followed directly by the content, unchanged:
//     version 5, revision 7, content "abc"  ->  "BQAAAAcAAAA=abc"
// Reading also accepts the two older forms still found in stored profiles: a text of 12 characters
// or fewer is content without a header, and a text whose 12th character is not "=" is one Base64
// text holding the header bytes and then the content bytes. So an empty content is written in the
// second of them, with a space in front: " BQAAAAcAAAA=" reads back as version 5, revision 7, "".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/Utils/Storage/RevisionedText.h"

namespace Platform::Utils::Storage {

class PlayerPrefsPersistenceUtils {
public:
    PlayerPrefsPersistenceUtils() = delete;

    static constexpr std::int32_t HeaderBinaryLength = 8;
    static constexpr std::int32_t HeaderBase64Length = 12;

    // Source is None for an absent or empty text and Local otherwise; Token is always absent.
    // Base64 that does not decode (or decodes to less than a header) is an Sys::FormatException.
    static RevisionedText GetRevisionedContent(const std::optional<std::string>& dataStr);

    // The key (unchanged) and the stored text.
    static std::pair<std::string, std::string> GetRevisionedData(std::string key, std::int32_t version,
                                                                 std::uint32_t revision, std::string_view content);
};

} // namespace Platform::Utils::Storage
