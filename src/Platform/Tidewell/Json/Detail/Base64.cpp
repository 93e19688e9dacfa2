/*
 * Turns bytes into Base64 text and back with one shared alphabet, from which the decoding table is
 * built at compile time. Encoding appends to a string the caller owns. Decoding first drops white
 * space, then checks length and padding, and throws a format exception instead of returning
 * partial bytes.
 */
#include "Platform/Tidewell/Json/Detail/Base64.h"

#include <array>

#include "Shared/Base/Rt/Core/Exceptions.h"

namespace Tidewell::Json::Detail {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts the alphabet: a character's entry is its 6-bit value, and -1 marks characters outside
// it. '=' also maps to -1, so the decoder has to handle padding before it looks here.
constexpr std::array<std::int8_t, 256> MakeDecodeTable()
{
    std::array<std::int8_t, 256> table{};
    for (auto& v : table)
        v = -1;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr std::array<std::int8_t, 256> kDecode = MakeDecodeTable();

[[noreturn]] void ThrowBadText()
{
    throw Rt::FormatException("The input is not a valid Base-64 string as it contains a non-base 64 character, more "
                              "than two padding characters, or an illegal character among the padding characters.");
}

bool IsSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

void AppendBase64(std::string& out, std::span<const std::uint8_t> bytes)
{
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes may be left over. The byte 0x4D alone gives v = 0x4D0000 and the text TQ==;
    // 0x4D 0x61 gives TWE=.
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
}

std::vector<std::uint8_t> DecodeBase64(std::string_view text)
{
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (!IsSpace(c))
            compact += c;
    }
    if (compact.size() % 4 != 0)
        ThrowBadText();
    // Counts one or two '=' at the end; a third one is caught in the loop, where A=== fails
    // because k = 1 is below 4 - 2.
    std::size_t padding = 0;
    if (!compact.empty() && compact.back() == '=')
        padding = compact.size() >= 2 && compact[compact.size() - 2] == '=' ? 2 : 1;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(compact.size() / 4 * 3);
    for (std::size_t i = 0; i < compact.size(); i += 4) {
        const bool last = i + 4 == compact.size();
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = compact[i + k];
            std::int32_t d;
            if (c == '=') {
                // Padding only at the very end.
                if (!last || k < 4 - padding)
                    ThrowBadText();
                d = 0;
            } else {
                d = kDecode[static_cast<unsigned char>(c)];
                if (d < 0)
                    ThrowBadText();
            }
            v = (v << 6) | static_cast<std::uint32_t>(d);
        }
        // Three bytes come out of a full group of four characters. Padding drops the low ones:
        // TQ== has padding 2 and yields just 0x4D.
        bytes.push_back(static_cast<std::uint8_t>(v >> 16));
        if (!last || padding < 2)
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        if (!last || padding < 1)
            bytes.push_back(static_cast<std::uint8_t>(v));
    }
    return bytes;
}

} // namespace Tidewell::Json::Detail
