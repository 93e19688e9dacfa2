/*
 * Parses the JSON build record, renders its short display texts and checks its signature. A driver
 * read passes through BuildInfoContentValidator, which hands the decoded text to ReadFromText;
 * that fills the record through from_json and then compares its Signature with a hash of the same
 * text. ReadFromDriverAsync parses the accepted text once more to obtain the record. The display
 * texts are cached inside the record on first use, so Ci, Sha, Branch and Id must have their final
 * values before the first call of ShortSha, ShortBranch or ToString.
 */
#include "Shared/Fs/Runtime/BuildInfo.h"

#include <algorithm>

#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Core/Utf.h"
#include "Shared/Base/Sys/Json/JsonNumber.h"
#include "Shared/Base/Runtime/Hashing/Hash.h"
#include "Shared/Fs/Runtime/DriverExtensions.h"
#include "Shared/Fs/Runtime/Json.h"
#include "Shared/Fs/Runtime/TagList.h"

namespace Core::Aux {

namespace {

// Gives null both for a missing key and for an explicit JSON null. The pointer refers into object,
// so it must not outlive it.
const nlohmann::json* Member(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void ThrowKind(const char* key, const char* kind, const nlohmann::json& value)
{
    throw Sys::FormatException(std::string("BuildInfo: \"") + key + "\" is not " + kind + ": " + value.dump());
}

void ReadText(const nlohmann::json& object, const char* key, std::string& value)
{
    if (const auto* member = Member(object, key)) {
        if (!member->is_string())
            ThrowKind(key, "a string", *member);
        value = member->get<std::string>();
    }
}

} // namespace

// Fields are assigned as they are read, so a failure part way leaves the earlier ones set: a bad
// "Id" throws after Ci, Sha and Branch have changed.
void from_json(const nlohmann::json& json, BuildInfo& info)
{
    if (!json.is_object())
        throw Sys::FormatException("BuildInfo: the record is not a JSON object");
    if (const auto* ci = Member(json, "Ci")) {
        if (!ci->is_boolean())
            ThrowKind("Ci", "a boolean", *ci);
        info.Ci = ci->get<bool>();
    }
    ReadText(json, "Sha", info.Sha);
    ReadText(json, "Branch", info.Branch);
    if (const auto* id = Member(json, "Id")) {
        // The check that follows is for an absent number, not for a zero one.
        const auto number = Sys::JsonWholeNumber<std::int32_t>(*id);
        if (!number)
            ThrowKind("Id", "a 32-bit integer", *id);
        info.Id = *number;
    }
    ReadText(json, "Payload", info.Payload);
    ReadText(json, "Signature", info.Signature);
}

// ---------------------------------------------------------------------------------------------

std::string BuildInfo::ShortSha() const
{
    return _shortSha.Get([this] {
        if (Sha.empty())
            return std::string("-");
        // Counts UTF-16 units rather than bytes. The cap on the count lets a Sha shorter than 8
        // come back whole.
        return Sys::Utf16Substring(Sha, 0, std::min<std::size_t>(8, Sys::Utf16Length(Sha)));
    });
}

std::string BuildInfo::ShortBranch() const
{
    return _shortBranch.Get([this] {
        // Tested before the comparison with Sha, since an empty Branch equals an empty Sha and
        // would otherwise give "+".
        if (Branch.empty())
            return std::string("-");
        if (Branch == Sha)
            return std::string("+");
        const std::size_t length = Sys::Utf16Length(Branch);
        if (length <= 10)
            return Branch;
        const std::size_t slash = Branch.rfind('/');
        const bool found = slash != std::string::npos;
        // rfind gives a byte offset while the lengths are in UTF-16 units, so the text before the
        // slash is measured again. For "release/2024-05" length is 15, p is 7 and rest is 8, which
        // gives "/2024-05".
        const std::size_t p = found ? Sys::Utf16Length(std::string_view(Branch).substr(0, slash)) : 0;
        const std::size_t rest = length - p;
        if (found && rest <= 10)
            return Sys::Utf16Substring(Branch, p);
        // "feature/very-long-name" has length 22, p 7 and rest 15, so it becomes "/very-long..".
        // The two dots come on top of the 10 characters.
        return Sys::Utf16Substring(Branch, p, std::min<std::size_t>(10, rest)) + "..";
    });
}

std::string BuildInfo::ToString() const
{
    return _text.Get([this] { return Sys::Format("{0}{1} {2} ({3})", CiMarker(), ShortSha(), ShortBranch(), Id); });
}

std::pair<BuildInfo, bool> BuildInfo::ReadFromText(std::string_view text)
{
    BuildInfo info = Json::Deserialize<BuildInfo>(text);
    // Must run before the record is moved into the returned pair, because it reads info.Signature.
    const bool valid = IsSignatureValid(&info, text);
    return {std::move(info), valid};
}

Sys::Task<BuildInfo> BuildInfo::ReadFromDriverAsync(Fs::IDriver& driver, std::string name, Sys::CancellationToken token)
{
    // The validator has enforced the signature during the read.
    const Fs::BytesPtr bytes = co_await Fs::DriverExtensions::Read(driver, std::move(name), std::move(token),
                                                                   DefaultValidator());
    const std::string text = bytes ? Fs::DecodeUtf8Text(*bytes) : std::string();
    co_return ReadFromText(text).first;
}

namespace {

bool IsHexDigit(char c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The end of a "Signature" value starting at `at` (a quoted run of at least one hex digit, or
// null), or npos.
std::size_t MatchSignatureValue(std::string_view text, std::size_t at)
{
    if (at < text.size() && text[at] == '"') {
        std::size_t end = at + 1;
        while (end < text.size() && IsHexDigit(text[end]))
            ++end;
        // An empty "" is no match and stays in the text. That is already the blanked form, so a
        // record hashes the same before and after its signature is filled in.
        if (end > at + 1 && end < text.size() && text[end] == '"')
            return end + 1;
        return std::string_view::npos;
    }
    if (text.substr(at, 4) == "null")
        return at + 4;
    return std::string_view::npos;
}

} // namespace

std::pair<std::string, std::string> BuildInfo::CalculateJsonSignature(std::string_view toSign)
{
    // The value follows the key, its colon and a run of white space. The value cannot begin with
    // white space, so it begins exactly where the longest run ends; matches never overlap, since
    // a value holds no white space and no key.
    static constexpr std::string_view kKey = "\"Signature\":";
    std::string blanked;
    // Blanking never lengthens the text: the shortest match, a quoted single digit, takes 3 bytes
    // and its replacement 2.
    blanked.reserve(toSign.size());
    std::size_t copied = 0;
    for (std::size_t key = toSign.find(kKey); key != std::string_view::npos; key = toSign.find(kKey, key + 1)) {
        std::size_t valueStart = key + kKey.size();
        bool sawWhiteSpace = false;
        while (valueStart < toSign.size()) {
            std::size_t next = valueStart;
            // DecodeUtf8 moves next past one whole character, and valueStart follows only when
            // that was white space. It therefore stops on the first byte of the value, even after
            // multi-byte spaces.
            if (!Sys::IsWhiteSpace(Sys::DecodeUtf8(toSign, next)))
                break;
            valueStart = next;
            sawWhiteSpace = true;
        }
        if (!sawWhiteSpace || valueStart < copied)
            continue;
        const std::size_t valueEnd = MatchSignatureValue(toSign, valueStart);
        if (valueEnd == std::string_view::npos)
            continue;
        // Copies everything since the previous match, including the key and its white space, then
        // skips the old value. `"Signature": "ab12"` becomes `"Signature": ""`, with copied just
        // past the closing quote.
        blanked.append(toSign, copied, valueStart - copied);
        blanked += "\"\"";
        copied = valueEnd;
    }
    // Adds the text after the last match, or the whole input when nothing matched.
    blanked.append(toSign, copied);

    auto hasher = Util::Hash::GetHasher();
    const auto digest = Util::Hash::CalculateHash(*hasher, std::string_view(blanked));
    hasher.reset();
    return {std::move(blanked), Util::HexUtils::ToHumanReadable(digest)};
}

bool BuildInfo::IsSignatureValid(const BuildInfo* info, std::string_view receivedInfo)
{
    if (info == nullptr || info->Signature.empty())
        return false;
    std::string normalized;
    normalized.reserve(receivedInfo.size());
    for (std::size_t i = 0; i < receivedInfo.size(); ++i) {
        // Drops a CR only when an LF follows; a lone CR stays and counts towards the hash.
        if (receivedInfo[i] == '\r' && i + 1 < receivedInfo.size() && receivedInfo[i + 1] == '\n')
            continue;
        normalized += receivedInfo[i];
    }
    const std::string computed = CalculateJsonSignature(normalized).second;
    // This form of std::equal also compares the lengths, so a truncated signature is unequal
    // rather than read past its end. Folding ASCII letters is enough for hex digits.
    return std::equal(info->Signature.begin(), info->Signature.end(), computed.begin(), computed.end(),
                      [](char a, char b) {
                          const auto lower = [](char c) {
                              return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                          };
                          return lower(a) == lower(b);
                      });
}

const std::shared_ptr<Fs::IContentValidator>& BuildInfo::DefaultValidator()
{
    // The language initialises this static once even when first calls race, so callers on
    // different threads share one validator.
    static const std::shared_ptr<Fs::IContentValidator> instance = std::make_shared<BuildInfoContentValidator>();
    return instance;
}

// ---------------------------------------------------------------------------------------------

bool BuildInfoContentValidator::IsValidOrThrow(std::string_view path, const Fs::ByteVector* data,
                                               const Fs::ByteVector* expectedHash,
                                               const Fs::ByteVector* calculatedHash, std::int32_t expectedSize,
                                               std::int32_t readSize, bool shouldThrowIfInvalid)
{
    // The generic checks come first, so content that fails them is never parsed as JSON.
    if (!GenericContentValidator::IsValidOrThrow(path, data, expectedHash, calculatedHash, expectedSize, readSize,
                                                 shouldThrowIfInvalid))
        return false;
    // The generic check can pass without data, so this must stand before the dereference below.
    if (data == nullptr) {
        if (shouldThrowIfInvalid)
            throw Sys::ArgumentNullException({}, "readResult should not be null for BuildInfo @ " + std::string(path));
        return false;
    }
    const std::string text = Fs::DecodeUtf8Text(*data);
    auto [info, valid] = BuildInfo::ReadFromText(text);
    if (valid || !shouldThrowIfInvalid)
        return valid;
    throw Fs::InvalidSignatureException(std::string(path), text, info.Signature);
}

} // namespace Core::Aux
