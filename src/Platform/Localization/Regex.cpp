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
    if (!_impl->code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw std::logic_error("bad pattern at " + std::to_string(errorOffset) + ": " +
                               reinterpret_cast<const char*>(message));
    }
    pcre2_jit_compile(_impl->code, PCRE2_JIT_COMPLETE);
}

Regex::~Regex() { pcre2_code_free(_impl->code); }

std::vector<RegexMatch> Regex::Matches(std::string_view text) const
{
    std::vector<RegexMatch> matches;
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(_impl->code, nullptr), &pcre2_match_data_free);
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    std::size_t start = 0;
    while (start <= text.size()) {
        const int rc = pcre2_match(_impl->code, subject, text.size(), start, 0, data.get(), nullptr);
        if (rc < 0)
            break;
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
        const std::uint32_t pairs = pcre2_get_ovector_count(data.get());
        RegexMatch match;
        match.groups.resize(pairs);
        for (std::uint32_t i = 0; i < pairs; ++i) {
            if (i < static_cast<std::uint32_t>(rc) && ovector[2 * i] != PCRE2_UNSET) {
                match.groups[i] = {true, ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i]};
            }
        }
        const std::size_t end = match.End();
        const bool empty = match.Length() == 0;
        matches.push_back(std::move(match));
        if (!empty) {
            start = end;
            continue;
        }
        // Past one whole UTF-8 character.
        start = end + 1;
        while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            ++start;
    }
    return matches;
}

} // namespace Platform::Localization
