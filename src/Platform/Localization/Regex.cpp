// Compiles a pattern and finds its matches in UTF-8 text, with places given as byte offsets. Match
// runs one search from an offset, and Matches repeats it, moving the offset past each find. The
// width macro must stand before pcre2.h, which picks its 8-bit functions by it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "Platform/Localization/Regex.h"

#include <stdexcept>

#include <pcre2.h>

namespace Platform::Localization {

struct Regex::Impl {
    pcre2_code* code = nullptr;
};

Regex::Regex(std::string_view pattern, std::uint32_t options) : _impl(std::make_unique<Impl>())
{
    // Invalid UTF-8 in a text matches nothing there instead of failing the whole search.
    std::uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (options & IgnoreCase)
        flags |= PCRE2_CASELESS;
    if (options & Singleline)
        flags |= PCRE2_DOTALL;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    _impl->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &error,
                                &errorOffset, nullptr);
    // If this throws, the destructor does not run, but code is still null and the unique_ptr frees
    // Impl.
    if (!_impl->code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw std::logic_error("bad pattern at " + std::to_string(errorOffset) + ": " +
                               reinterpret_cast<const char*>(message));
    }
    // The result can be ignored: without JIT code pcre2_match interprets the pattern, only slower.
    pcre2_jit_compile(_impl->code, PCRE2_JIT_COMPLETE);
}

Regex::~Regex() { pcre2_code_free(_impl->code); }

std::optional<RegexMatch> Regex::Match(std::string_view text, std::size_t start) const
{
    if (start > text.size())
        return std::nullopt;
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(_impl->code, nullptr), &pcre2_match_data_free);
    const int rc = pcre2_match(_impl->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0,
                               data.get(), nullptr);
    // No match and a failed search are both negative, so callers cannot tell them apart.
    if (rc < 0)
        return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    const std::uint32_t pairs = pcre2_get_ovector_count(data.get());
    RegexMatch match;
    match.groups.resize(pairs);
    // rc is one more than the highest group that took part. For (a)|(b)|(c) on "b", pairs is 4 and
    // rc is 3: group 1 is unset, group 2 is filled, group 3 keeps its unmatched default.
    for (std::uint32_t i = 0; i < pairs && i < static_cast<std::uint32_t>(rc); ++i)
        if (ovector[2 * i] != PCRE2_UNSET)
            match.groups[i] = {true, ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i]};
    return match;
}

std::size_t Regex::NextCharacterAfter(std::string_view text, std::size_t at)
{
    ++at;
    // Bytes of the form 10xxxxxx continue a character, so from a two-byte character at 0 this
    // stops at 2.
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

std::vector<RegexMatch> Regex::Matches(std::string_view text) const
{
    std::vector<RegexMatch> matches;
    std::size_t start = 0;
    while (auto match = Match(text, start)) {
        // Without the extra step an empty match would be found again forever. "x*" on "ab" matches
        // at 0, 1 and 2; start then becomes 3, past the size, and the loop ends.
        start = match->Length() == 0 ? NextCharacterAfter(text, match->End()) : match->End();
        matches.push_back(std::move(*match));
        if (start > text.size())
            break;
    }
    return matches;
}

} // namespace Platform::Localization
