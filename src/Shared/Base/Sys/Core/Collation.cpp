/*
 * Compares and re-cases UTF-8 text in two separate ways. The ordinal functions and the casing
 * functions decode one code point at a time and pass it through a small mapping function, so both
 * use the same invariant case rules. The culture comparisons instead hand the whole strings to an
 * ICU collator that belongs to the calling thread. Failures reported by ICU surface as
 * InvalidOperationException, while the ordinal comparisons are noexcept.
 */
#include "Shared/Base/Sys/Core/Collation.h"

#include <memory>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/utypes.h>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Utf.h"

namespace Sys {

namespace {

// Position of a code point in UTF-16 code-unit order: characters above U+FFFF are written with
// surrogates (D800-DFFF) and so sort before U+E000-U+FFFF.
char32_t Utf16OrderKey(char32_t c) noexcept { return c >= 0xE000 && c <= 0xFFFF ? c + 0x200000 : c; }

int Sign(long long d) noexcept { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// Walks both strings in step and decides at the first pair of mapped characters that differ. The
// two positions are separate because matching characters may differ in byte length: ignoring case,
// the two-byte U+017F equals the one-byte "s", as both map to "S".
template <class Map>
int CompareMapped(std::string_view a, std::string_view b, Map map) noexcept
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // Equal ASCII bytes are equal characters under every mapping here.
        if (a[i] == b[j] && static_cast<unsigned char>(a[i]) < 0x80) {
            ++i;
            ++j;
            continue;
        }
        // The order key is applied after the mapping, since it is the mapped character whose place
        // counts. U+FFFD becomes 0x20FFFD and so sorts after U+1F600, which keeps its value.
        const char32_t ca = Utf16OrderKey(map(DecodeUtf8(a, i)));
        const char32_t cb = Utf16OrderKey(map(DecodeUtf8(b, j)));
        // char32_t is unsigned, so the difference is taken in a wider signed type; otherwise a
        // smaller first value would wrap to a large positive one.
        if (ca != cb)
            return Sign(static_cast<long long>(ca) - static_cast<long long>(cb));
    }
    // At least one string is used up here. If the other has text left, it is the greater one, so a
    // prefix sorts before the longer string.
    const bool aLeft = i < a.size();
    const bool bLeft = j < b.size();
    return aLeft == bLeft ? 0 : aLeft ? 1 : -1;
}

char32_t UpperInvariant(char32_t c) noexcept
{
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? c - 0x20 : c;
    // This test has to precede the ICU call, whose simple mapping would turn U+0131 into "I".
    if (c == 0x130 || c == 0x131)
        return c; // the dotted capital and dotless small i keep their case outside Turkic cultures
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

char32_t LowerInvariant(char32_t c) noexcept
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    // ICU would lower U+0130 to a plain "i", so it is kept out here as well.
    if (c == 0x130 || c == 0x131)
        return c;
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

// Looks only at the language part before the first "-" or "_", in any case: "tr-TR" gives "tr". A
// name without a separator is taken whole, and an empty name matches neither language.
bool IsTurkic(std::string_view cultureName) noexcept
{
    const std::string_view language = cultureName.substr(0, cultureName.find_first_of("-_"));
    return EqualsOrdinalIgnoreCase(language, "tr") || EqualsOrdinalIgnoreCase(language, "az");
}

template <class Map>
std::string MapText(std::string_view text, Map map)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size())
        AppendUtf8(out, map(DecodeUtf8(text, pos)));
    return out;
}

// ICU collators may not be used by two threads at once, so each thread works on its own clone of
// a shared, never-modified prototype.
std::unique_ptr<icu::Collator> MakeRootCollator(icu::Collator::ECollationStrength strength)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !collator)
        throw InvalidOperationException(std::string("The root collator is unavailable: ") + u_errorName(status));
    collator->setStrength(strength);
    return collator;
}

// Both prototypes are built on the first call, whichever strength is asked for, and C++ guarantees
// that only one thread initialises them. A thread's clone is made when it first needs that
// strength and then reused, so the returned reference must not be passed to another thread.
icu::Collator& ThreadCollator(bool ignoreCase)
{
    static const std::unique_ptr<icu::Collator> tertiary = MakeRootCollator(icu::Collator::TERTIARY);
    static const std::unique_ptr<icu::Collator> secondary = MakeRootCollator(icu::Collator::SECONDARY);
    thread_local std::unique_ptr<icu::Collator> own[2];
    std::unique_ptr<icu::Collator>& mine = own[ignoreCase ? 1 : 0];
    if (!mine) {
        mine.reset((ignoreCase ? secondary : tertiary)->clone());
        if (!mine)
            throw InvalidOperationException("The root collator could not be cloned.");
    }
    return *mine;
}

int CollatorCompare(std::string_view a, std::string_view b, bool ignoreCase)
{
    // ICU calls do nothing when handed a status that already holds a failure, so each comparison
    // starts with a fresh one.
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        ThreadCollator(ignoreCase)
            .compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                         icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status))
        throw InvalidOperationException(std::string("Text comparison failed: ") + u_errorName(status));
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

} // namespace

int CompareOrdinal(std::string_view a, std::string_view b) noexcept
{
    return CompareMapped(a, b, [](char32_t c) { return c; });
}

int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) noexcept
{
    return CompareMapped(a, b, UpperInvariant);
}

bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b) noexcept
{
    return CompareOrdinalIgnoreCase(a, b) == 0;
}

int CompareCulture(std::string_view a, std::string_view b) { return CollatorCompare(a, b, false); }

int CompareCultureIgnoreCase(std::string_view a, std::string_view b) { return CollatorCompare(a, b, true); }

std::string ToUpperInvariant(std::string_view text) { return MapText(text, UpperInvariant); }

std::string ToLowerInvariant(std::string_view text) { return MapText(text, LowerInvariant); }

std::string ToUpper(std::string_view text, std::string_view cultureName)
{
    if (!IsTurkic(cultureName))
        return ToUpperInvariant(text);
    // The Turkic pairs are tested first because UpperInvariant would turn "i" into "I" and leave
    // U+0131 unchanged.
    return MapText(text, [](char32_t c) -> char32_t {
        if (c == 'i')
            return 0x130;
        if (c == 0x131)
            return 'I';
        return UpperInvariant(c);
    });
}

std::string ToLower(std::string_view text, std::string_view cultureName)
{
    if (!IsTurkic(cultureName))
        return ToLowerInvariant(text);
    // Mirrors ToUpper: "I" becomes U+0131 and U+0130 becomes "i", and other characters fall
    // through to the invariant mapping.
    return MapText(text, [](char32_t c) -> char32_t {
        if (c == 'I')
            return 0x131;
        if (c == 0x130)
            return 'i';
        return LowerInvariant(c);
    });
}

} // namespace Sys
