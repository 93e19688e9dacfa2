#include "Platform/Utils/Storage/PlayerPrefsPersistenceUtils.h"

#include <array>
#include <span>
#include <vector>

#include "Shared/Base/Sys/Core/Base64.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Utf.h"
#include "Shared/Base/Runtime/Serialization/FastBitConverter.h"

namespace Platform::Utils::Storage {

namespace {

std::uint32_t ReadUInt32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return std::uint32_t{bytes[offset]} | (std::uint32_t{bytes[offset + 1]} << 8) |
           (std::uint32_t{bytes[offset + 2]} << 16) | (std::uint32_t{bytes[offset + 3]} << 24);
}

void ReadHeader(std::span<const std::uint8_t> bytes, RevisionedText& result)
{
    // "AAAAAAAAAA==" is valid Base64 of seven bytes: too short to hold both numbers.
    if (bytes.size() < static_cast<std::size_t>(PlayerPrefsPersistenceUtils::HeaderBinaryLength))
        throw Sys::FormatException("The revisioned header is shorter than 8 bytes.");
    result.Version = static_cast<std::int32_t>(ReadUInt32(bytes, 0));
    result.Revision = ReadUInt32(bytes, 4);
}

} // namespace

RevisionedText PlayerPrefsPersistenceUtils::GetRevisionedContent(const std::optional<std::string>& dataStr)
{
    RevisionedText result;
    if (!dataStr || dataStr->empty())
        return result;

    const std::string& text = *dataStr;
    result.Source = EStorageType::Local;
    // Lengths and positions count the runtime's UTF-16 characters. Past this check any
    // non-ASCII character among the first twelve makes the text undecodable whichever branch is
    // taken, so byte 11 stands for character 11.
    if (Sys::Utf16Length(text) <= static_cast<std::size_t>(HeaderBase64Length)) {
        result.Content = text;
        return result;
    }
    if (text[HeaderBase64Length - 1] == '=') {
        const auto header = Sys::Base64::Decode(std::string_view(text).substr(0, HeaderBase64Length));
        ReadHeader(header, result);
        result.Content = text.substr(HeaderBase64Length);
        return result;
    }
    const auto bytes = Sys::Base64::Decode(text);
    ReadHeader(bytes, result);
    result.Content = Sys::Base64::Encode(std::span<const std::uint8_t>(bytes).subspan(HeaderBinaryLength));
    return result;
}

std::pair<std::string, std::string> PlayerPrefsPersistenceUtils::GetRevisionedData(std::string key,
                                                                                    std::int32_t version,
                                                                                    std::uint32_t revision,
                                                                                    std::string_view content)
{
    std::array<std::uint8_t, HeaderBinaryLength> header{};
    auto offset = Platform::Serialization::FastBitConverter::WriteBytes(header, 0, version);
    Platform::Serialization::FastBitConverter::WriteBytes(header, offset, revision);
    std::string text = Sys::Base64::Encode(header);
    // The header alone is twelve characters, which read back as content without a header: the
    // value would come back with another content and no version. The older form with a leading
    // space (Base64 skips white space) is longer and reads back as this header and no content.
    if (content.empty())
        return {std::move(key), " " + text};
    text.append(content);
    return {std::move(key), std::move(text)};
}

} // namespace Platform::Utils::Storage
