#pragma once
// String comparison and casing as the runtime does them, on UTF-8 text.
//
// Ordinal comparison is the default everywhere: it orders by UTF-16 code units, which differs from
// UTF-8 byte order only for characters above U+FFFF (they sort before U+E000-U+FFFF). Ordinal
// ignore-case compares the invariant upper-case forms unit by unit (simple one-to-one mappings; "ß"
// stays "ß", and U+0130/U+0131 map to themselves, as in the runtime's invariant culture).
//
// Culture comparison ("the platform's default text comparison") is the ICU root collator: letters
// alphabetical first, accents next, case last with lower case first ("apple" < "Banana",
// "a" < "A"). It is safe to call from any thread.
//
// Every comparison returns a negative number, zero or a positive number.

#include <string>
#include <string_view>

namespace Sys {

int CompareOrdinal(std::string_view a, std::string_view b) noexcept;
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) noexcept;
bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b) noexcept;

// The invariant culture's comparison (ICU root collator, tertiary strength).
int CompareCulture(std::string_view a, std::string_view b);
// The invariant culture's comparison ignoring case (secondary strength: accents still count).
int CompareCultureIgnoreCase(std::string_view a, std::string_view b);

// Simple per-character case mapping of the invariant culture (the length in UTF-16 units never
// changes).
std::string ToUpperInvariant(std::string_view text);
std::string ToLowerInvariant(std::string_view text);
// The same for a named culture ("tr-TR", "az"): Turkic cultures map i <-> İ and ı <-> I; every
// other culture (and an empty name) maps as the invariant culture does.
std::string ToUpper(std::string_view text, std::string_view cultureName);
std::string ToLower(std::string_view text, std::string_view cultureName);

// Function objects for ordered containers and sorts.
struct OrdinalLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return CompareOrdinal(a, b) < 0; }
};
struct OrdinalIgnoreCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept
    {
        return CompareOrdinalIgnoreCase(a, b) < 0;
    }
};
struct CultureLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareCulture(a, b) < 0; }
};

} // namespace Sys
