/*
 * Turns bytes into Base64 text and back, with both directions sharing one 64-character alphabet.
 * Decoding looks each character up in a table built at compile time from that alphabet, which
 * gives a 6-bit value or a marker for fill, white space or an illegal character. It walks the text
 * twice: the first pass does all the validation, so the second can build bytes without error
 * checks.
 */
#include "Shared/Base/Sys/Core/Base64.h"

#include <array>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Sys {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Data values run from 0 to 63, so the three markers sit above that range and cannot collide with
// one.
constexpr std::uint8_t kInvalid = 0xFF;
constexpr std::uint8_t kPad = 0xFE;
constexpr std::uint8_t kSpace = 0xFD;

constexpr std::array<std::uint8_t, 256> MakeTable()
{
    std::array<std::uint8_t, 256> table{};
    // Zero is the value of 'A', so entries left at zero would pass as data.
    for (auto& v : table)
        v = kInvalid;
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    table['='] = kPad;
    table[' '] = kSpace;
    table['\t'] = kSpace;
    table['\r'] = kSpace;
    table['\n'] = kSpace;
    return table;
}

constexpr std::array<std::uint8_t, 256> kTable = MakeTable();

// The runtime gives this one message for every malformed input, a bad length included.
[[noreturn]] void ThrowBadCharacter()
{
    throw Sys::FormatException("The input is not a valid Base-64 string as it contains a non-base 64 character, "
                              "more than two padding characters, or an illegal character among the padding "
                              "characters.");
}

} // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form 24 bits, cut from the top into four 6-bit indexes: 77, 97, 110 give 19,
        // 22, 5, 46, which is "TWFu".
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back(kAlphabet[v & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        // A single left-over byte needs two characters, the second padded with four zero bits: 77
        // gives 19 and 16, so "TQ==".
        const std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back('=');
    }
    return out;
}

std::vector<std::uint8_t> Base64::Decode(std::string_view text)
{
    // First pass: count the significant characters and check where the fill may stand.
    std::size_t significant = 0;
    std::size_t padding = 0;
    for (const char c : text) {
        const std::uint8_t v = kTable[static_cast<unsigned char>(c)];
        if (v == kSpace)
            continue;
        if (v == kInvalid)
            ThrowBadCharacter();
        if (v == kPad) {
            ++padding;
        } else if (padding > 0) {
            ThrowBadCharacter(); // data after the fill
        }
        // Fill counts towards the whole groups of four; white space does not.
        ++significant;
    }
    if (significant % 4 != 0 || padding > 2)
        ThrowBadCharacter();

    std::vector<std::uint8_t> out;
    // This cannot underflow, because fill that got this far belongs to at least one whole group:
    // "TQ==" reserves 4 / 4 * 3 - 2 = 1.
    out.reserve(significant / 4 * 3 - padding);
    std::uint32_t group = 0;
    int count = 0;
    for (const char c : text) {
        const std::uint8_t v = kTable[static_cast<unsigned char>(c)];
        if (v == kSpace || v == kPad)
            continue;
        group = (group << 6) | v;
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            count = 0;
        }
    }
    // The last group was cut short by the fill: 2 characters carry one byte, 3 carry two.
    if (count == 2) {
        // For "TQ==" the group is 19 * 64 + 16 = 1232, and 1232 >> 4 is 77. A count of 1 cannot
        // occur after the first pass.
        out.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return out;
}

} // namespace Sys
