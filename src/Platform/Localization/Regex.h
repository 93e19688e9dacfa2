#pragma once
// A compiled regular expression (PCRE2, UTF-8) for the localization texts: all matches left to
// right, with each group's place and whether it took part. Compiled once, then shared read-only;
// every search uses its own match data, so searches may run anywhere.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Localization {

struct RegexGroup {
    bool matched = false;
    std::size_t offset = 0;
    std::size_t length = 0;
};

struct RegexMatch {
    // Group 0 is the whole match.
    std::vector<RegexGroup> groups;
    std::size_t Offset() const { return groups[0].offset; }
    std::size_t Length() const { return groups[0].length; }
    std::size_t End() const { return groups[0].offset + groups[0].length; }
    bool Matched(std::size_t group) const { return group < groups.size() && groups[group].matched; }
    std::string_view Group(std::string_view text, std::size_t group) const
    {
        if (!Matched(group))
            return {};
        return text.substr(groups[group].offset, groups[group].length);
    }
};

class Regex {
public:
    enum Options : std::uint32_t { None = 0, IgnoreCase = 1, Singleline = 2 };

    // A pattern that does not compile is a programmer error: std::logic_error with PCRE2's message.
    Regex(std::string_view pattern, std::uint32_t options);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // Non-overlapping matches; after an empty match the search moves on by one character, as the
    // runtime's matcher does, so an empty match is found at every place it can be.
    std::vector<RegexMatch> Matches(std::string_view text) const;
    // Past one whole UTF-8 character.
    static std::size_t NextCharacterAfter(std::string_view text, std::size_t at);
    // The first match at or after `start`, or none.
    std::optional<RegexMatch> Match(std::string_view text, std::size_t start) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Platform::Localization
