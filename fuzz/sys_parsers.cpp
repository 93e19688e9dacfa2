// The runtime layer's text parsers and format strings: integers in every style, floating values,
// booleans, decimals, date-times, GUIDs, time spans, Base64 and UTF-8. The first byte picks the
// parser; every value a parser accepts is written back in its round-trip form and must read back
// equal.

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "FuzzSupport.h"
#include "Shared/Base/Sys/Core/Base64.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/NumberFormat.h"
#include "Shared/Base/Sys/Core/NumberParse.h"
#include "Shared/Base/Sys/Core/Utf.h"
#include "Shared/Base/Sys/Time/DateTime.h"
#include "Shared/Base/Sys/Time/Guid.h"
#include "Shared/Base/Sys/Time/TimeSpan.h"

namespace {

using Sys::NumberStyles;

// The position in these tables is part of the input's meaning: mode 10 picks entry 10 % 6 = 4,
// HexNumber. Reordering or adding entries makes saved inputs test other styles.
constexpr NumberStyles kIntegerStyles[] = {Sys::kIntegerStyles, NumberStyles::Number, NumberStyles::Any,
                                           NumberStyles::Currency, NumberStyles::HexNumber, NumberStyles::None};
constexpr NumberStyles kFloatStyles[] = {Sys::kFloatStyles, NumberStyles::Float, NumberStyles::Any,
                                         NumberStyles::Number, NumberStyles::Currency};
constexpr Sys::DateTimeStyles kDateStyles[] = {
    Sys::DateTimeStyles::None, Sys::DateTimeStyles::RoundtripKind, Sys::DateTimeStyles::AdjustToUniversal,
    Sys::DateTimeStyles::AssumeLocal, Sys::DateTimeStyles::AssumeUniversal,
    Sys::DateTimeStyles::AssumeUniversal | Sys::DateTimeStyles::AdjustToUniversal};

template <class T>
void Integer(std::string_view text, std::uint8_t mode)
{
    const NumberStyles styles = kIntegerStyles[mode % std::size(kIntegerStyles)];
    T value{};
    if (!Sys::TryParse(text, value, styles))
        return;
    // The written form decides the style of the second read, not the style that took the input. A
    // hex reading of 26 is written as "1A", which needs HexNumber; values from the other styles
    // are read back with the plain integer styles. For signed types the hex digits must bring back
    // the sign as well.
    const bool hex = styles == NumberStyles::HexNumber;
    const std::string written = Sys::ToString(value, hex ? "X" : "");
    T again{};
    FUZZ_CHECK(Sys::TryParse(written, again, hex ? NumberStyles::HexNumber : Sys::kIntegerStyles), written);
    FUZZ_CHECK(again == value, written);
}

// The "R" text has to restore the value bit for bit, so a last-digit error fails even where the
// two numbers print alike. NaN is the exception besides zero: it never equals itself, so the
// second read just has to be NaN too, with any payload.
template <class T>
void Floating(std::string_view text, std::uint8_t mode)
{
    T value{};
    if (!Sys::TryParse(text, value, kFloatStyles[mode % std::size(kFloatStyles)]))
        return;
    const std::string written = Sys::ToString(value, "R");
    T again{};
    FUZZ_CHECK(Sys::TryParse(written, again), written);
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    // The runtime's number texts never show "-0", so a negative zero comes back as zero.
    FUZZ_CHECK(std::isnan(value)   ? std::isnan(again)
               : value == T(0)     ? again == T(0)
                                   : std::bit_cast<Bits>(again) == std::bit_cast<Bits>(value),
               written);
}

// A format string from outside (a template or a data asset may carry one) over a fixed value.
template <class F>
void Format(F&& format)
{
    // Only FormatException counts as a refusal of the format; other exceptions escape. The text
    // produced is not looked at.
    try {
        format();
    } catch (const Sys::FormatException&) {
    }
}

// Whatever style took the input, the "o" text is read with RoundtripKind. Ticks alone are
// compared, so a value that came back with another kind would still pass.
void DateTime(std::string_view text, std::uint8_t mode)
{
    Sys::DateTime value;
    if (!Sys::DateTime::TryParse(text, value, kDateStyles[mode % std::size(kDateStyles)]))
        return;
    const std::string written = value.ToString("o");
    Sys::DateTime again;
    FUZZ_CHECK(Sys::DateTime::TryParse(written, again, Sys::DateTimeStyles::RoundtripKind), written);
    FUZZ_CHECK(again.Ticks() == value.Ticks(), written);
}

void Guid(std::string_view text, std::uint8_t mode)
{
    static constexpr std::string_view kFormats[] = {"N", "D", "B", "P", "X"};
    Sys::Guid value;
    // Bit 3 of the mode asks for an exact parse, and the format comes from the whole mode modulo
    // 5. Modes 8 to 15 therefore reach all five: 8 gives "P", 9 "X", 10 "N", 11 "D" and 12 "B".
    // Below 8 the format is picked but not used.
    const bool exact = mode & 8;
    const std::string_view format = kFormats[mode % std::size(kFormats)];
    if (!(exact ? Sys::Guid::TryParseExact(text, format, value) : Sys::Guid::TryParse(text, value)))
        return;
    // An accepted value is tried in all the formats, not just the one it was read in, and each
    // text must satisfy the exact parser for its own format.
    for (const std::string_view f : kFormats) {
        const std::string written = value.ToString(f);
        Sys::Guid again;
        FUZZ_CHECK(Sys::Guid::TryParseExact(written, f, again) && again == value, written);
    }
}

// The default text must carry the full value, since equality is checked after reading it back.
void TimeSpan(std::string_view text)
{
    Sys::TimeSpan value;
    if (!Sys::TimeSpan::TryParse(text, value))
        return;
    const std::string written = value.ToString();
    Sys::TimeSpan again;
    FUZZ_CHECK(Sys::TimeSpan::TryParse(written, again), written);
    FUZZ_CHECK(again == value, written);
}

void Base64(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = Sys::Base64::Decode(text);
    } catch (const Sys::FormatException&) {
        return;
    }
    // Bytes are compared rather than texts, because different Base64 texts can stand for the same
    // bytes. The second Decode has no try: a refusal of the encoder's own text must not pass as
    // bad input.
    const std::string written = Sys::Base64::Encode(bytes);
    FUZZ_CHECK(Sys::Base64::Decode(written) == bytes, written);
}

void Utf(std::string_view text)
{
    // Malformed sequences become U+FFFD once; after that the text is stable.
    const std::string once = Sys::ToUtf8(Sys::ToUtf16(text));
    FUZZ_CHECK(Sys::ToUtf8(Sys::ToUtf16(once)) == once, once);
    // The length counted straight from UTF-8 must agree with a real conversion, in code units: a
    // character above U+FFFF counts as two.
    FUZZ_CHECK(Sys::Utf16Length(once) == Sys::ToUtf16(once).size(), once);
    // Walks the raw input, not the repaired copy, so malformed sequences reach the decoder. The
    // loop ends only if every call moves pos forward, even on a bad byte.
    std::size_t pos = 0;
    while (pos < text.size())
        Sys::DecodeUtf8(text, pos);
    Sys::Trim(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [selector, rest] = Fuzz::Select(data, size);
    const std::string_view text = Fuzz::Text(rest);
    // The low four bits pick the parser and the high four its mode, 0 to 15. A first byte of 0x97
    // runs DateTime (7) with mode 9, and 9 % 6 = 3 selects AssumeLocal.
    const std::uint8_t mode = selector >> 4;
    switch (selector % 16) {
    case 0: Integer<std::int32_t>(text, mode); break;
    case 1: Integer<std::int64_t>(text, mode); break;
    case 2: Integer<std::uint32_t>(text, mode); break;
    case 3: Integer<std::uint64_t>(text, mode); break;
    case 4: Floating<double>(text, mode); break;
    case 5: Floating<float>(text, mode); break;
    case 6: {
        bool value = false;
        if (Sys::TryParseBoolean(text, value))
            FUZZ_CHECK(Sys::ParseBoolean(Sys::ToString(value)) == value, text);
        // Runs on every text, boolean or not; it merely has to return.
        Sys::IsDecimalNumber(text);
        break;
    }
    case 7: DateTime(text, mode); break;
    case 8: Guid(text, mode); break;
    case 9: TimeSpan(text); break;
    case 10: Base64(text); break;
    case 11: Utf(text); break;
    // From here on the roles swap: the input is the format and the value is fixed. Negative
    // numbers bring in the sign handling, and the date is a leap day. At 100 ns a tick, the time
    // span is minus 1 day 10:17:36.7890123, so no component is zero.
    case 12: Format([&] { Sys::ToString(-1234.5678, text); }); break;
    case 13: Format([&] { Sys::ToString(std::int32_t{-987654321}, text); }); break;
    case 14: Format([&] { Sys::DateTime(2024, 2, 29, 13, 5, 9, 7).ToString(text); }); break;
    case 15: Format([&] { Sys::TimeSpan::FromTicks(-1234567890123).ToString(text); }); break;
    }
    return 0;
}
