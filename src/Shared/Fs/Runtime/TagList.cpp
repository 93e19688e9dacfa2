/*
 * Turns a stored tag list into a searchable one in stages: inflate under a size cap, decode as
 * UTF-8, parse the JSON, then check the items and index them by name. The from_json functions
 * check only JSON types; the rules for names, sizes and digests wait for OnDeserialized, which is
 * offered to the JSON reader as a hook. GetItem relies on the index built there, so a TagList
 * filled by hand finds nothing.
 */
#include "Shared/Fs/Runtime/TagList.h"


#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Utf.h"
#include "Shared/Base/Sys/IO/DeflateStream.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Base/Sys/Json/JsonNumber.h"
#include "Shared/Base/Runtime/Hashing/Hash.h"
#include "Shared/Fs/Runtime/Json.h"

namespace Core::Fs {

namespace {

// A name quoted for a message: control characters (a NUL above all) shown as escapes.
std::string Printable(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : text) {
        // As a signed char, UTF-8 bytes from 0x80 up would be negative, pass the test below and be
        // escaped by mistake. A line feed, 0x0A, comes out as the four characters \x0a.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// A JSON null counts as absent, so the field keeps its default: a missing Size stays 0, while a
// missing Name stays empty and is refused in AfterDeserialize.
const nlohmann::json* Member(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

void ReadText(const nlohmann::json& object, const char* key, std::string& value)
{
    if (const auto* member = Member(object, key)) {
        if (!member->is_string())
            throw Sys::FormatException(std::string("TagList: \"") + key + "\" is not a string");
        value = member->get<std::string>();
    }
}

void ReadInt32(const nlohmann::json& object, const char* key, std::int32_t& value)
{
    const auto* member = Member(object, key);
    if (!member)
        return;
    if (const auto number = Sys::JsonWholeNumber<std::int32_t>(*member)) {
        value = *number;
        return;
    }
    throw Sys::FormatException(std::string("TagList: \"") + key + "\" is not a 32-bit integer: " + member->dump());
}

} // namespace

void from_json(const nlohmann::json& json, TagList::Item& item)
{
    if (!json.is_object())
        throw Sys::FormatException("TagList: an item is not a JSON object");
    ReadText(json, "Name", item.Name);
    ReadInt32(json, "Size", item.Size);
    ReadText(json, "Hash", item.Hash);
}

void from_json(const nlohmann::json& json, TagList& list)
{
    if (!json.is_object())
        throw Sys::FormatException("TagList: the list is not a JSON object");
    const auto* items = Member(json, "Items");
    // A list without "Items" is accepted and stays empty, unlike one whose "Items" has the wrong
    // type.
    if (!items)
        return;
    if (!items->is_array())
        throw Sys::FormatException("TagList: \"Items\" is not an array");
    list.Items.reserve(items->size());
    for (const auto& item : *items)
        list.Items.push_back(item.get<TagList::Item>());
}

void TagList::Item::AfterDeserialize()
{
    if (const auto reason = Sys::Path::UnsafeNameReason(Name); !reason.empty())
        throw Sys::InvalidDataException("TagList: item name '" + Printable(Name) + "' is not a safe relative path: " +
                                       std::string(reason) + ".");
    if (Size < 0)
        throw Sys::InvalidDataException("TagList: item '" + Printable(Name) + "' has a negative size " +
                                       std::to_string(Size) + ".");
    HashBytes = Util::Hash::BytesFromHexStringOrThrow(Hash);
}

void TagList::OnDeserialized()
{
    for (auto& item : Items)
        item.AfterDeserialize();
    Sys::Dictionary<std::string, std::size_t> byName(static_cast<std::int32_t>(Items.size()));
    // The index holds positions, not pointers, so it stays right when the TagList is moved or
    // copied. Reordering or erasing Items afterwards would make it stale.
    for (std::size_t i = 0; i < Items.size(); ++i)
        byName.Add(Items[i].Name, i);
    // Assigned last, so a repeated name, which makes Add throw, leaves no half-built index behind.
    _byName = std::move(byName);
}

TagList TagList::Deserialize(std::span<const std::uint8_t> compressedBytes, std::int64_t maxDecompressedSize)
{
    return Json::Deserialize<TagList>(CompressionHelper::UnGZipString(compressedBytes, maxDecompressedSize));
}

const TagList::Item* TagList::GetItem(std::string_view name) const
{
    // The pointer returned below refers into Items, so it is valid only while this list lives and
    // Items is unchanged.
    const auto* index = _byName.Find(std::string(name));
    return index ? &Items[*index] : nullptr;
}

std::string CompressionHelper::UnGZipString(std::span<const std::uint8_t> compressedBytes,
                                            std::int64_t maxDecompressedSize)
{
    return DecodeUtf8Text(Sys::Deflate::Decompress(compressedBytes, maxDecompressedSize));
}

std::string DecodeUtf8Text(std::span<const std::uint8_t> bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Well-formed text (the normal case) is taken as it is; only malformed text is rebuilt.
    bool wellFormed = true;
    for (std::size_t pos = 0; pos < text.size() && wellFormed;) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        // A genuine U+FFFD decodes to the same value as an error, so the consumed bytes decide: EF
        // BF BD is well-formed, a lone 0xFF is not. The substr needs pos as DecodeUtf8 left it,
        // which holds because && evaluates its left side first.
        if (Sys::DecodeUtf8(text, pos) == U'\uFFFD' && text.substr(start, pos - start) != "\xEF\xBF\xBD")
            wellFormed = false;
    }
    if (wellFormed)
        return std::string(text);
    std::string rebuilt;
    // Only a starting size: a single bad byte replaced by U+FFFD grows to three.
    rebuilt.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        Sys::AppendUtf8(rebuilt, Sys::DecodeUtf8(text, pos));
    return rebuilt;
}

} // namespace Core::Fs
