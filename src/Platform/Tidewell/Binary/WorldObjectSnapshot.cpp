#include "Platform/Tidewell/Binary/WorldObjectSnapshot.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define TIDEWELL_FOLDED_CRC 1
#endif

#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"
#include "Platform/Tidewell/Binary/Detail/ShortBytes.h"
#include "Platform/Tidewell/Binary/Detail/WritePlan.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Runtime/Cryptography/Crc32.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell::Binary {

namespace {

using Detail::SameEnds;

// Most fields are a few bytes: those compare and copy as two overlapping words (or three single
// bytes), not through a library call. Declared inline so that the diff's loop and the splice's
// each keep them in place: with two callers the compiler otherwise calls them.
inline bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length) noexcept
{
    const auto n = static_cast<std::size_t>(length);
    if (length <= 0)
        return true;
    if (length < 4)
        return a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1];
    if (length <= 8)
        return SameEnds<std::uint32_t>(a, b, n);
    if (length <= 16)
        return SameEnds<std::uint64_t>(a, b, n);
    return std::memcmp(a, b, n) == 0;
}

inline void CopyBytes(std::uint8_t* to, const std::uint8_t* from, std::int32_t length) noexcept
{
    if (length > 0)
        Detail::CopyShort(to, from, static_cast<std::size_t>(length));
}

// A received field's bytes into a splice: whole containers come in diffs as often as numbers, so
// up to 64 bytes are copied in line as a content's are.
inline void CopyField(std::uint8_t* to, const std::uint8_t* from, std::int32_t length) noexcept
{
    if (length > 0)
        Detail::CopyContent(to, from, static_cast<std::size_t>(length));
}

// A content's field ends into the other slot's: as few words as most tables have, copied in line
// as the content's bytes are, where the library's copy was a call for a few dozen bytes.
inline void CopyEnds(std::int32_t* to, std::span<const std::int32_t> ends) noexcept
{
    Detail::CopyContent(reinterpret_cast<std::uint8_t*>(to), reinterpret_cast<const std::uint8_t*>(ends.data()),
                        ends.size() * sizeof(std::int32_t));
}

// Whether the `count` field ends at `ends` ascend from 0: each at least the one before it, the
// first at least 0. A whole form received comes with an end for every field: four are compared
// with the four before them at once.
inline bool Ascending(const std::int32_t* ends, std::size_t count) noexcept
{
#if defined(__SSE2__)
    if (count >= 4) {
        const auto load = [ends](std::size_t at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(ends + at));
        };
        // The first four against 0 and the three before them.
        const __m128i first = load(0);
        __m128i descends = _mm_cmpgt_epi32(_mm_slli_si128(first, 4), first);
        std::size_t i = 4;
        for (; i + 4 <= count; i += 4)
            descends = _mm_or_si128(descends, _mm_cmpgt_epi32(load(i - 1), load(i)));
        // Fewer than four left: the last four, those before `i` compared again.
        if (i < count)
            descends = _mm_or_si128(descends, _mm_cmpgt_epi32(load(count - 5), load(count - 4)));
        return _mm_movemask_epi8(descends) == 0;
    }
#endif
    std::int32_t before = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (ends[i] < before)
            return false;
        before = ends[i];
    }
    return true;
}

#if defined(__SSE2__)
// Bit i set where byte i of the sixteen at `a` and at `b` is the same.
inline std::uint32_t SameBytes16(const std::uint8_t* a, const std::uint8_t* b) noexcept
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
}
#endif

// The first byte at or after `from` where `a` and `b` differ, or `size` when none does. Most of a
// content is the same as the step before, so the walk takes as many bytes a step as it can: with
// vector compares, thirty-two and then sixteen, the rest as the last sixteen of the content;
// without, eight, the differing byte found in the word's difference. Kept in the diff's loop: a
// call per run costs about what the vector compares save on a run of a few dozen bytes.
[[gnu::always_inline]] inline std::size_t FirstDifference(const std::uint8_t* a, const std::uint8_t* b,
                                                          std::size_t from, std::size_t size) noexcept
{
#if defined(__SSE2__)
    if (size >= 16) {
        for (; from + 32 <= size; from += 32) {
            const __m128i same =
                _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + from)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + from))),
                              _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + from + 16)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + from + 16))));
            if (_mm_movemask_epi8(same) != 0xFFFF) {
                const std::uint32_t low = SameBytes16(a + from, b + from);
                const std::uint32_t high = SameBytes16(a + from + 16, b + from + 16);
                const std::uint32_t differ = ~(low | (high << 16));
                return from + static_cast<std::size_t>(std::countr_zero(differ));
            }
        }
        if (from + 16 <= size) {
            if (const std::uint32_t differ = ~SameBytes16(a + from, b + from) & 0xFFFFu; differ != 0)
                return from + static_cast<std::size_t>(std::countr_zero(differ));
            from += 16;
        }
        if (from >= size)
            return size;
        // Fewer than sixteen left: the content's last sixteen, without the bytes before `from`
        // (compared already, and perhaps different).
        const std::size_t last = size - 16;
        const std::uint32_t differ = (~SameBytes16(a + last, b + last) & 0xFFFFu) >> (from - last);
        return differ == 0 ? size : from + static_cast<std::size_t>(std::countr_zero(differ));
    }
#endif
    for (; from + sizeof(std::uint64_t) <= size; from += sizeof(std::uint64_t)) {
        std::uint64_t x, y;
        std::memcpy(&x, a + from, sizeof(x));
        std::memcpy(&y, b + from, sizeof(y));
        if (const std::uint64_t diff = x ^ y; diff != 0) {
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(diff) : std::countl_zero(diff);
            return from + static_cast<std::size_t>(bit / 8);
        }
    }
    if (from >= size)
        return size;
    if constexpr (std::endian::native == std::endian::little) {
        // The bytes left are fewer than a word: the content's last word, without the bytes
        // before `from` (compared already, and perhaps different).
        if (size >= sizeof(std::uint64_t)) {
            const std::size_t last = size - sizeof(std::uint64_t);
            std::uint64_t x, y;
            std::memcpy(&x, a + last, sizeof(x));
            std::memcpy(&y, b + last, sizeof(y));
            const std::uint64_t diff = (x ^ y) >> (8 * (from - last));
            return diff == 0 ? size : from + static_cast<std::size_t>(std::countr_zero(diff) / 8);
        }
    }
    for (; from < size; ++from) {
        if (a[from] != b[from])
            return from;
    }
    return size;
}

#if defined(__SSE2__)
// The runs the diff compares are mostly a few dozen bytes: for 8 to 64 of them, bit i set where
// byte i of `a` and `b` differs, from one compare per sixteen bytes (eight for fewer than sixteen),
// the last one taken as the run's last bytes. The diff then finds every changed field of the run
// in the mask, rather than walking the bytes again after each one.
inline std::uint64_t DifferingBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) noexcept
{
    std::uint64_t same;
    if (n < 16) {
        const auto eight = [](const std::uint8_t* x, const std::uint8_t* y) {
            const __m128i p = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(x));
            const __m128i q = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(y));
            return static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(p, q)) & 0xFF);
        };
        same = eight(a, b) | (eight(a + n - 8, b + n - 8) << (n - 8));
    } else {
        same = std::uint64_t{SameBytes16(a + n - 16, b + n - 16)} << (n - 16);
        for (std::size_t at = 0; at + 16 < n; at += 16)
            same |= std::uint64_t{SameBytes16(a + at, b + at)} << at;
    }
    const std::uint64_t bytes = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    return ~same & bytes;
}
#endif

// Until a field grows or shrinks, the fields that kept their lengths have the same ends in both
// contents: compared two at a time, the first index from `i` on where a pair differs (or the odd
// last one); the caller goes on one by one from there.
inline std::size_t SameEndsUpTo(const std::int32_t* a, const std::int32_t* b, std::size_t i, std::size_t count) noexcept
{
    for (; i + 2 <= count; i += 2) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, sizeof(x));
        std::memcpy(&y, b + i, sizeof(y));
        if (x != y)
            break;
    }
    return i;
}

#if defined(TIDEWELL_FOLDED_CRC)
// An object's checksum is taken each step it changes, of a content of a few dozen bytes, and the
// store's of a list of a few hundred: the library's call, dispatch and set-up cost about what the
// CRC itself does there. Such bytes are folded here, sixteen at a time by carry-less
// multiplication; longer runs go to the library, whose wider folds pay off on them. The values
// are the library's (CRC-32, reflected 0xEDB88320).
constexpr std::size_t FoldedCrcMaxSize = 2048;

// The register after `n` zero bytes from the standard start (all ones): the CRC is linear in its
// start and in the message, so the start is left out of the folds (which then may pad a message
// with zeros in front) and added back as this.
constexpr std::array<std::uint32_t, FoldedCrcMaxSize + 1> ZerosFromStart = [] {
    std::array<std::uint32_t, FoldedCrcMaxSize + 1> table{};
    std::uint32_t reg = 0xFFFFFFFFu;
    for (std::size_t n = 0; n <= FoldedCrcMaxSize; ++n) {
        table[n] = reg;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg >> 1) ^ ((reg & 1u) != 0 ? 0xEDB88320u : 0u);
    }
    return table;
}();

// Loaded at `k`, the shuffle that moves a register's first k bytes to its last k, zeros below.
constexpr std::uint8_t ToTopBytes[32] = {
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15};

bool CanFoldCrc() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("avx");
}

// The block before the sixteen bytes at `next`, carried past them by `fold16`, added to them.
[[gnu::always_inline]] __attribute__((target("pclmul,avx"))) inline __m128i FoldInto(__m128i x, __m128i fold16,
                                                                                     const std::uint8_t* next) noexcept
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, fold16, 0x00), _mm_clmulepi64_si128(x, fold16, 0x11)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(next)));
}

// The register, from a start of zero, after the message whose last 64 bits, folded, are the low
// half of `x` (the upper half zero): to 32 bits with x^64 mod P, then the reflected Barrett
// reduction.
[[gnu::always_inline]] __attribute__((target("pclmul,avx"))) inline std::uint32_t FoldedRegister64(__m128i x) noexcept
{
    const __m128i low32 = _mm_set_epi32(0, -1, 0, -1);
    x = _mm_xor_si128(_mm_srli_si128(x, 4),
                      _mm_clmulepi64_si128(_mm_and_si128(x, low32), _mm_set_epi64x(0, 0x0163cd6124), 0x00));
    const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    __m128i t = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10), low32);
    t = _mm_clmulepi64_si128(t, barrett, 0x00);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(_mm_xor_si128(x, t), 4)));
}

// The register, from a start of zero, after the message whose last sixteen bytes, folded, are `x`:
// 128 bits to 64 by a block's fold constants (their upper half), then as above.
[[gnu::always_inline]] __attribute__((target("pclmul,avx"))) inline std::uint32_t FoldedRegister(__m128i x) noexcept
{
    const __m128i fold16 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    return FoldedRegister64(_mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(x, fold16, 0x10)));
}

// The CRC of 1 to FoldedCrcMaxSize bytes: a message padded in front to whole blocks of sixteen,
// each block folded into the next, and the last 128 bits reduced to the register. The
// three-operand forms (AVX) spare a copy of the register in each fold.
[[gnu::always_inline]] __attribute__((target("pclmul,avx"))) inline std::uint32_t FoldedCrc(const std::uint8_t* p,
                                                                                           std::size_t n) noexcept
{
    // x^(128+32) and x^(128-32) mod P (bit-reflected, shifted), for one block's fold.
    const __m128i fold16 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const std::size_t head = n % 16;
    const auto toTop = [](std::size_t k) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(ToTopBytes + k));
    };
    __m128i x;
    std::size_t at;
    if (n < 16) {
        // Read within the bytes: the first and last words, overlapping, or three single bytes.
        __m128i bytes;
        if (n >= 8) {
            std::uint64_t first, last;
            std::memcpy(&first, p, 8);
            std::memcpy(&last, p + n - 8, 8);
            bytes = _mm_or_si128(_mm_shuffle_epi8(_mm_cvtsi64_si128(static_cast<long long>(first)), toTop(n)),
                                 _mm_slli_si128(_mm_cvtsi64_si128(static_cast<long long>(last)), 8));
        } else if (n >= 4) {
            std::uint32_t first, last;
            std::memcpy(&first, p, 4);
            std::memcpy(&last, p + n - 4, 4);
            bytes = _mm_or_si128(_mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(first)), toTop(n)),
                                 _mm_slli_si128(_mm_cvtsi32_si128(static_cast<int>(last)), 12));
        } else {
            const std::uint32_t word = std::uint32_t{p[0]} | std::uint32_t{p[n / 2]} << (8 * (n / 2)) |
                                       std::uint32_t{p[n - 1]} << (8 * (n - 1));
            bytes = _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(word)), toTop(n));
        }
        x = bytes;
        at = n;
    } else if (head != 0) {
        x = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), toTop(head));
        at = head;
    } else {
        x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        at = 16;
    }
    // The bytes left are whole blocks: four a turn, then two, then one, as many as are left.
    for (; at + 64 <= n; at += 64) {
        x = FoldInto(FoldInto(x, fold16, p + at), fold16, p + at + 16);
        x = FoldInto(FoldInto(x, fold16, p + at + 32), fold16, p + at + 48);
    }
    if (at + 32 <= n) {
        x = FoldInto(FoldInto(x, fold16, p + at), fold16, p + at + 16);
        at += 32;
    }
    if (at < n)
        x = FoldInto(x, fold16, p + at);
    return ~(FoldedRegister(x) ^ ZerosFromStart[n]);
}

// x^(32 m) mod P at m, bit-reflected as the register is (x^0 is the top bit): how far a word
// followed by m words is carried by them.
constexpr std::size_t ShiftedWordsMax = 1024;
constexpr std::array<std::uint32_t, ShiftedWordsMax> WordPowers = [] {
    std::array<std::uint32_t, ShiftedWordsMax> table{};
    std::uint32_t power = 0x80000000u;
    for (std::size_t m = 0; m < ShiftedWordsMax; ++m) {
        table[m] = power;
        for (int bit = 0; bit < 32; ++bit)
            power = (power >> 1) ^ ((power & 1u) != 0 ? 0xEDB88320u : 0u);
    }
    return table;
}();

// a b mod P, both bit-reflected: b carried one bit further for each bit of a, from x^0 on.
constexpr std::uint32_t TimesModP(std::uint32_t a, std::uint32_t b) noexcept
{
    std::uint32_t product = 0;
    for (std::uint32_t bit = 0x80000000u; bit != 0 && (a & (2 * bit - 1)) != 0; bit >>= 1) {
        if ((a & bit) != 0)
            product ^= b;
        b = (b >> 1) ^ ((b & 1u) != 0 ? 0xEDB88320u : 0u);
    }
    return product;
}

// Past a table's reach, a shift is carried on by the larger ones: at h, x^(32 n h - 32) mod P for
// the n words of the table below, which the fold's own x^32 makes up (h = 0 is never looked up).
// Each entry is the one before times x^(32 n): one product, where stepping bit by bit would take
// the compiler's evaluation past its limits.
template <std::size_t Size>
constexpr std::array<std::uint32_t, Size> CarriedPowers(std::uint32_t first, std::uint32_t stride) noexcept
{
    std::array<std::uint32_t, Size> table{};
    std::uint32_t power = first;
    for (std::size_t h = 1; h < Size; ++h) {
        table[h] = power;
        power = TimesModP(power, stride);
    }
    return table;
}
constexpr std::size_t KiloWordsMax = 1024;
constexpr std::uint32_t KiloWordsPower = TimesModP(WordPowers[1023], WordPowers[1]);
constexpr std::array<std::uint32_t, KiloWordsMax> KiloWordPowers =
    CarriedPowers<KiloWordsMax>(WordPowers[1023], KiloWordsPower);
// Up to 2^31 words: a store counts its entries in 31 bits.
constexpr std::size_t MegaWordsMax = 2048;
constexpr std::uint32_t MegaWordsPower = TimesModP(TimesModP(KiloWordPowers[1023], KiloWordsPower), WordPowers[1]);
constexpr std::array<std::uint32_t, MegaWordsMax> MegaWordPowers =
    CarriedPowers<MegaWordsMax>(TimesModP(KiloWordPowers[1023], KiloWordsPower), MegaWordsPower);

// `flipped` times `power` times x^32 mod P: their product (one carry-less multiplication, the
// reflected product one bit short of its 64), as the eight bytes of a message, whose register is
// that times x^32 mod P.
__attribute__((target("pclmul,avx"))) std::uint32_t FoldedTimes(std::uint32_t flipped, std::uint32_t power) noexcept
{
    const __m128i product = _mm_clmulepi64_si128(_mm_cvtsi32_si128(static_cast<int>(flipped)),
                                                 _mm_cvtsi32_si128(static_cast<int>(power)), 0x00);
    return FoldedRegister64(_mm_slli_epi64(product, 1));
}

// The register, from zero, after the word `flipped` and `wordsAfter` zero words: the word times
// x^(32 m) by the first table, then carried on by the larger ones, one more product each that is
// reached (a store past a thousand entries, as a big world's is, where a walk would take them all).
__attribute__((target("pclmul,avx"))) std::uint32_t FoldedShift(std::uint32_t flipped, std::size_t wordsAfter) noexcept
{
    std::uint32_t shifted = FoldedTimes(flipped, WordPowers[wordsAfter % ShiftedWordsMax]);
    if (wordsAfter >= ShiftedWordsMax) {
        const std::size_t kilo = wordsAfter / ShiftedWordsMax;
        if (kilo % KiloWordsMax != 0)
            shifted = FoldedTimes(shifted, KiloWordPowers[kilo % KiloWordsMax]);
        if (kilo >= KiloWordsMax)
            shifted = FoldedTimes(shifted, MegaWordPowers[kilo / KiloWordsMax]);
    }
    return shifted;
}
#endif

// The library's CRC of a content, 0 for none.
std::uint32_t LibraryCrc(const std::uint8_t* data, std::size_t size) noexcept
{
    return size == 0 ? 0u
                     : Platform::Security::Cryptography::Crc32::Compute(std::span<const std::uint8_t>(data, size));
}

using ContentCrcFunc = std::uint32_t (*)(const std::uint8_t*, std::size_t) noexcept;

#if defined(TIDEWELL_FOLDED_CRC)
// The same, folded here up to FoldedCrcMaxSize bytes: chosen only where the processor has the
// folds' instructions, so that the test of its size is the only one before them.
__attribute__((target("pclmul,avx"))) std::uint32_t FoldedOrLibraryCrc(const std::uint8_t* data,
                                                                       std::size_t size) noexcept
{
    if (size - 1 >= FoldedCrcMaxSize)
        return LibraryCrc(data, size);
    return FoldedCrc(data, size);
}
#endif

// The CRC of a content, as chosen at start-up; a checksum taken before then goes to the library.
constinit ContentCrcFunc ContentCrc = LibraryCrc;

#if defined(TIDEWELL_FOLDED_CRC)
// Whether the folds are taken: set once at start-up, with the CRC of contents.
const bool FoldCrc = [] {
    if (!CanFoldCrc())
        return false;
    ContentCrc = FoldedOrLibraryCrc;
    return true;
}();
#endif

} // namespace

std::uint32_t WorldObjectSnapshot::Checksum(std::span<const std::uint8_t> bytes) noexcept
{
    return ContentCrc(bytes.data(), bytes.size());
}

bool WorldObjectSnapshot::CanShiftFlip(std::size_t wordsAfter) noexcept
{
#if defined(TIDEWELL_FOLDED_CRC)
    return FoldCrc && wordsAfter < ShiftedWordsMax * KiloWordsMax * MegaWordsMax;
#else
    (void)wordsAfter;
    return false;
#endif
}

std::uint32_t WorldObjectSnapshot::ShiftedFlip(std::uint32_t flipped, std::size_t wordsAfter) noexcept
{
#if defined(TIDEWELL_FOLDED_CRC)
    return FoldedShift(flipped, wordsAfter);
#else
    (void)flipped;
    (void)wordsAfter;
    return 0;
#endif
}

#if defined(TIDEWELL_FOLDED_CRC)
namespace {

// An entry's latest CRC put over the word at `at` where the two differ: whether they did, and the
// word it replaced (`was`).
[[gnu::always_inline]] inline bool PutChangedCrc(const WorldObjectSnapshot& entry, std::uint8_t* at,
                                                 std::uint32_t& was) noexcept
{
    was = std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
    if (was == entry.Crc())
        return false;
    Detail::PutLittleEndian(at, entry.Crc());
    return true;
}

} // namespace

// The reduction is linear: the products of the flips within the first table's reach are summed
// unreduced (each fits 63 bits) and reduced once; a flip past it is shifted on its own.
__attribute__((target("pclmul,avx"))) std::uint32_t WorldObjectSnapshot::PutChangedCrcs(
    std::span<WorldObjectSnapshot* const> entries, std::uint8_t* words, std::size_t count) noexcept
{
    __m128i products = _mm_setzero_si128();
    std::uint32_t far = 0;
    for (WorldObjectSnapshot* const changed : entries) {
        WorldObjectSnapshot& entry = *changed;
        // Marked removed before the words were taken (after, the store would be reshaped), or
        // added since: no place there.
        if (entry.IsRemoved() || entry._place >= count)
            continue;
        if (entry.IsDirty())
            entry.UpdateCrc();
        std::uint32_t was = 0;
        if (!PutChangedCrc(entry, words + 4 * std::size_t{entry._place}, was))
            continue;
        const std::uint32_t flipped = was ^ entry.Crc();
        const std::size_t after = count - 1 - entry._place;
        if (after < ShiftedWordsMax) {
            products = _mm_xor_si128(products, _mm_clmulepi64_si128(_mm_cvtsi32_si128(static_cast<int>(flipped)),
                                                                    _mm_cvtsi32_si128(static_cast<int>(WordPowers[after])),
                                                                    0x00));
        } else {
            far ^= FoldedShift(flipped, after);
        }
    }
    return FoldedRegister64(_mm_slli_epi64(products, 1)) ^ far;
}
#else
// Never asked: CanShiftFlip answers no without the folds, as for ShiftedFlip.
std::uint32_t WorldObjectSnapshot::PutChangedCrcs(std::span<WorldObjectSnapshot* const> entries, std::uint8_t* words,
                                                  std::size_t count) noexcept
{
    (void)entries;
    (void)words;
    (void)count;
    return 0;
}
#endif

void WorldObjectSnapshot::Set(std::uint32_t id, const FieldsInfo* info, std::int32_t index)
{
    _id = id;
    _info = info;
    _walk = nullptr;
    _index = index;
    _objectAddress = nullptr;
    const auto fields = static_cast<std::uint32_t>(info ? info->FieldsCount() : 0);
    _fieldsCount = fields;
    _sizes = {-1, -1};
    _latestBytes = nullptr;
    _latestSize = 0;
    _hasOffsets = {false, false};
    _repeats = {false, false};
    _flags = 0;
    _selector = 0;
    _stepLast = 4294967295u;
    _stepBefore = 4294967295u;
    // The pool hands entries out again: a checksum left from the former object must not count for
    // this one before its first content.
    _crc = 0;
    // A pooled entry comes unbound (Unbind let go of the object), mostly with a block that fits.
    if (_endsStride <= fields || !_block || std::weak_ptr<WorldObject>{}.owner_before(_object)) [[unlikely]]
        Rebind(fields);
}

void WorldObjectSnapshot::Rebind(std::uint32_t fields)
{
    _object.reset();
    if (_endsStride > fields && _block)
        return;
    // Not filled: a slot's ends are read only while the slot says it has them, and its bytes only
    // up to its size. No content is kept over a new binding, so a slot that has not outgrown the
    // former block starts in the new one.
    // Set took the new table's field count already: none until the block holds them, so that an
    // allocation that fails leaves no count past the ends the entry has.
    _fieldsCount = 0;
    const std::uint32_t capacity = std::max(fields, InitialEnds);
    const std::size_t ends = 2 * (std::size_t{capacity} + 1);
    _block = std::make_unique_for_overwrite<std::int32_t[]>(ends + 2 * InitialRoom / sizeof(std::int32_t));
    _endsStride = capacity + 1;
    _fieldsCount = fields;
    EndsOf(0)[-1] = 0;
    EndsOf(1)[-1] = 0;
    auto* const rooms = reinterpret_cast<std::uint8_t*>(_block.get() + ends);
    for (std::size_t slot = 0; slot < 2; ++slot) {
        if (!_grown[slot]) {
            _contents[slot] = rooms + slot * InitialRoom;
            _room[slot] = InitialRoom;
        }
    }
}

inline void WorldObjectSnapshot::Store(std::uint32_t step, std::span<const std::uint8_t> data, std::int32_t offset,
                                std::int32_t length, bool hasOffsets)
{
    const auto slot = static_cast<std::size_t>(_selector);
    // An object taken again without a change (it was marked updated, or its change was undone)
    // keeps the checksum of its latest content: the same bytes have the same CRC.
    const auto latest = static_cast<std::size_t>(Latest());
    const std::uint8_t* const from = data.data() + offset;
    const auto size = static_cast<std::size_t>(length);
    const bool same =
        (_flags & DirtyFlag) == 0 && _sizes[latest] == length && Detail::SameContent(_contents[latest], from, size);
    if (length > 0)
        Detail::CopyContent(Room(slot, size), from, size);
    Commit(slot, length, hasOffsets, step, same);
}

void WorldObjectSnapshot::Serialize(std::uint32_t step, const WorldObject& obj, Serializer& writer)
{
    SYS_ASSERT(_info != nullptr, "a snapshot is bound before it is taken");
    const FieldsInfo& info = *_info;
    SYS_ASSERT(Detail::IsExactInstance(obj, info.Type()), "an object is written with the table of its exact type");
    std::int32_t* const offsets = EndsOf(static_cast<std::size_t>(_selector));
    // The offsets are overwritten from here on; should the write fail half-way, the slot's old
    // content must not be compared through them.
    _hasOffsets[static_cast<std::size_t>(_selector)] = false;

    writer.Reset();
    // The walk over the table's steps is here rather than behind two calls into the table: every
    // object a step changes is taken, and its fields are few.
    const Sys::Object& object = obj;
    const Detail::WritePlan* plan = info.Plan();
    if (plan && plan->FromObject) {
        Detail::WriteWithEnds(*plan, reinterpret_cast<std::uintptr_t>(&object) + plan->ObjectOffset, writer, offsets);
    } else {
        info.WriteFields(object, writer, offsets);
    }
    writer.Field = nullptr;
    Store(step, writer.Data(), 0, writer.Position(), true);
}

bool WorldObjectSnapshot::KeepWalk(const Serializer* writer) noexcept
{
    const Detail::WritePlan* plan = _info ? _info->Plan() : nullptr;
    if (!plan || !plan->FromObject)
        return false;
    const bool own = writer && plan->OwnWalkFor && writer->SharedContainers() == plan->OwnWalkFor &&
                     !writer->FiltersReferences();
    _walk = own ? plan->OwnWalk.data() : plan->Walk.data();
    _instanceOffset = plan->ObjectOffset;
    const Sys::Object* root = _objectAddress;
    _boundInstance = root ? reinterpret_cast<std::uintptr_t>(root) + _instanceOffset : 0;
    return true;
}

void WorldObjectSnapshot::Update(std::uint32_t step, std::span<const std::uint8_t> data, std::int32_t offset,
                                 std::int32_t length)
{
    if (offset < 0 || length < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) > data.size())
        throw Sys::ArgumentOutOfRangeException("length");
    Store(step, data, offset, length, false);
}

void WorldObjectSnapshot::Update(std::uint32_t step, std::span<const std::uint8_t> data, std::int32_t offset,
                                 std::int32_t length, std::span<const std::int32_t> fieldEnds)
{
    if (offset < 0 || length < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) > data.size())
        throw Sys::ArgumentOutOfRangeException("length");
    // The table's count as the binding kept it (0 without a table).
    const std::size_t fields = _fieldsCount;
    const bool described = fieldEnds.size() == fields &&
                           (fields == 0 ? length == 0 : fieldEnds.back() == length) &&
                           Ascending(fieldEnds.data(), fields);
    if (!described)
        throw Sys::ArgumentException("The field offsets do not describe the content", "fieldEnds");
    CopyEnds(EndsOf(static_cast<std::size_t>(_selector)), fieldEnds);
    Store(step, data, offset, length, true);
}

void WorldObjectSnapshot::Grow(std::size_t slot, std::size_t size)
{
    // A little more than asked: contents of an object grow a few bytes at a time. A content's
    // size is 32 bits (a Splice past it is refused, a length is an int32), so the room is too.
    const std::size_t grown = std::size_t{_room[slot]} + _room[slot] / 2;
    const std::size_t room = std::max(size, std::min<std::size_t>(grown, std::numeric_limits<std::uint32_t>::max()));
    SYS_ASSERT(room <= std::numeric_limits<std::uint32_t>::max(), "a content's size is 32 bits");
    _grown[slot] = std::make_unique_for_overwrite<std::uint8_t[]>(room);
    _contents[slot] = _grown[slot].get();
    _room[slot] = static_cast<std::uint32_t>(room);
}

inline void WorldObjectSnapshot::Commit(std::size_t slot, std::int32_t size, bool hasOffsets, std::uint32_t step,
                                 bool same) noexcept
{
    _sizes[slot] = size;
    _hasOffsets[slot] = hasOffsets;
    _repeats[slot] = same;
    _selector ^= 1;
    _latestBytes = _contents[slot];
    _latestSize = static_cast<std::uint32_t>(size);
    _stepBefore = _stepLast;
    _stepLast = step;
    if (!same)
        MarkChanged();
}

void WorldObjectSnapshot::Revert() noexcept
{
    _selector ^= 1;
    const auto slot = static_cast<std::size_t>(_selector);
    _sizes[slot] = -1;
    _hasOffsets[slot] = false;
    _repeats[slot] = false;
    KeepLatest();
    _stepLast = _stepBefore;
    MarkChanged();
}

std::int32_t WorldObjectSnapshot::Write(Serializer& writer, std::uint32_t channel, std::uint32_t& writtenFieldsMask) const
{
    writtenFieldsMask = 0;
    const std::int32_t latest = Latest();
    const std::int32_t previous = _selector;
    const auto latestSlot = static_cast<std::size_t>(latest);
    const auto previousSlot = static_cast<std::size_t>(previous);
    const std::int32_t latestSize = std::max(_sizes[latestSlot], 0);
    const bool allChannels = channel == AllChannels;
    // Kept with the binding: the table's own count is a division of its list's length.
    const std::size_t fieldCount = _fieldsCount;

    // The full form wherever a diff cannot be made soundly: nothing to compare with (all channels),
    // content received as bytes without field boundaries, or a table whose indices do not fit the
    // diff's index byte (the registry refuses such tables).
    if ((allChannels && _sizes[previousSlot] < 0) || !_hasOffsets[latestSlot] ||
        fieldCount > static_cast<std::size_t>(TypeRegistry::MaxFieldsCount)) {
        // Copied in place where the writer has the room (the packet writer makes it), else
        // through the checked write, which fails where the buffer ends.
        const auto size = static_cast<std::size_t>(latestSize);
        if (std::uint8_t* const to = writer.RoomFor(size)) {
            Detail::CopyContent(to, _contents[latestSlot], size);
            writer.EndAt(to + size);
        } else {
            writer.WriteBuffer(ContentPrevious(), 0, latestSize);
        }
        return -1;
    }
    const bool compare = _sizes[previousSlot] >= 0 && _hasOffsets[previousSlot];

    const std::uint8_t* latestBytes = _contents[latestSlot];
    const std::uint8_t* previousBytes = _contents[previousSlot];
    const std::int32_t* latestEnds = EndsOf(latestSlot);
    // The latest content repeats the previous one byte for byte and field for field: every field
    // is the same, and the diff is its count alone, as the walks below would find it.
    if (compare && _repeats[latestSlot] &&
        Detail::SameContent(reinterpret_cast<const std::uint8_t*>(latestEnds),
                            reinterpret_cast<const std::uint8_t*>(EndsOf(previousSlot)),
                            fieldCount * sizeof(std::int32_t))) {
        writer.Write(static_cast<std::uint8_t>(0));
        return 0;
    }
    // Without a previous content to compare with, its slot's ends may never have been written:
    // the walk below reads the latest ones in their place and does not use them.
    const std::int32_t* previousEnds = compare ? EndsOf(previousSlot) : latestEnds;
    const std::int32_t countPosition = writer.Position();
    const FieldMetaInfo* const fields = _info->Fields().data();
    // With room for the largest diff (the count, an index per field and every byte) the diff is
    // written in place; without, through the checked writes, which fail where the buffer ends.
    const std::span<std::uint8_t> buffer = writer.Data();
    const bool inPlace = buffer.size() - static_cast<std::size_t>(countPosition) >=
                         1 + fieldCount + static_cast<std::size_t>(latestSize);
    std::uint8_t* out = inPlace ? buffer.data() + countPosition + 1 : nullptr;
    if (!inPlace)
        writer.Write(static_cast<std::uint8_t>(0));
    std::int32_t count = 0;
    // One field of the diff written in place: its index and its latest bytes.
    const auto putField = [&](std::size_t index, std::int32_t fieldBegin, std::int32_t fieldEnd) {
        writtenFieldsMask |= 1u << (index % 32);
        ++count;
        *out++ = static_cast<std::uint8_t>(index);
        CopyBytes(out, latestBytes + fieldBegin, fieldEnd - fieldBegin);
        out += fieldEnd - fieldBegin;
    };
    // Each field's begin is the end of the one before it, carried along the walk.
    std::int32_t begin = 0;
    std::int32_t previousBegin = 0;
    std::size_t first = 0;
    if (allChannels && compare && inPlace) {
        // A run of fields that kept their lengths lies the same distance apart in the two contents
        // (no distance at all until a field grew or shrank, which is most often all of them): the
        // fields written in it are the ones holding a changed byte, found by comparing the run a
        // word at a time rather than field by field. A field that changed its length is written
        // whatever its bytes, and the next run starts after it.
        std::size_t i = 0;
        while (i < fieldCount) {
            const std::int32_t shift = begin - previousBegin;
            std::size_t next = shift == 0 ? SameEndsUpTo(latestEnds, previousEnds, i, fieldCount) : i;
            while (next < fieldCount && latestEnds[next] - previousEnds[next] == shift)
                ++next;
            const std::int32_t runEnd = next == i ? begin : latestEnds[next - 1];
            const auto runLength = static_cast<std::size_t>(runEnd - begin);
            const std::uint8_t* const runLatest = latestBytes + begin;
            const std::uint8_t* const runPrevious = previousBytes + previousBegin;
            std::size_t k = i;
            // The field holding the run's byte `at` is written (the run's last field ends past
            // it); where in the run it ends, up to which the bytes are written.
            const auto putFieldAt = [&](std::size_t at) __attribute__((always_inline)) {
                // The first field ending past the byte (the ends ascend from the run's begin, and
                // the byte lies in the run): four ends compared at a time while four are left.
                const auto byte = static_cast<std::int32_t>(static_cast<std::size_t>(begin) + at);
#if defined(__SSE2__)
                const __m128i wanted = _mm_set1_epi32(byte);
                for (; k + 4 <= fieldCount; k += 4) {
                    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(latestEnds + k));
                    if (const int past = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(four, wanted)));
                        past != 0) {
                        k += static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(past)));
                        break;
                    }
                }
#endif
                while (latestEnds[k] <= byte)
                    ++k;
                const std::int32_t fieldEnd = latestEnds[k];
                // The end before the first field is its slot's 0.
                putField(k, latestEnds[static_cast<std::ptrdiff_t>(k) - 1], fieldEnd);
                ++k;
                return static_cast<std::size_t>(fieldEnd - begin);
            };
#if defined(__SSE2__)
            if (runLength >= 8 && runLength <= 64) {
                for (std::uint64_t differ = DifferingBytes(runLatest, runPrevious, runLength); differ != 0;) {
                    // Only differences past the written field count.
                    const std::size_t written = putFieldAt(static_cast<std::size_t>(std::countr_zero(differ)));
                    differ = written >= 64 ? 0 : differ & (~std::uint64_t{0} << written);
                }
            } else
#endif
            {
                for (std::size_t at = FirstDifference(runLatest, runPrevious, 0, runLength); at < runLength;)
                    at = FirstDifference(runLatest, runPrevious, putFieldAt(at), runLength);
            }
            if (next == fieldCount)
                break;
            const std::int32_t fieldEnd = latestEnds[next];
            putField(next, runEnd, fieldEnd);
            begin = fieldEnd;
            previousBegin = previousEnds[next];
            i = next + 1;
        }
        first = fieldCount;
    }
    for (std::size_t i = first; i < fieldCount; ++i) {
        const std::int32_t fieldBegin = begin;
        const std::int32_t length = latestEnds[i] - fieldBegin;
        const std::int32_t previousFieldBegin = previousBegin;
        begin = latestEnds[i];
        previousBegin = previousEnds[i];
        if (!allChannels && fields[i].Channel != channel)
            continue;
        if (compare && length == previousBegin - previousFieldBegin &&
            SameBytes(latestBytes + fieldBegin, previousBytes + previousFieldBegin, length))
            continue;
        if (inPlace) {
            putField(i, fieldBegin, begin);
        } else {
            writtenFieldsMask |= 1u << (i % 32);
            ++count;
            writer.Write(static_cast<std::uint8_t>(i));
            writer.WriteBuffer(ContentPrevious(), fieldBegin, length);
        }
    }
    if (inPlace) {
        buffer[static_cast<std::size_t>(countPosition)] = static_cast<std::uint8_t>(count);
        // Within the room checked above.
        writer.EndAt(out);
    } else if (count > 0) {
        buffer[static_cast<std::size_t>(countPosition)] = static_cast<std::uint8_t>(count);
    }
    return count;
}

bool WorldObjectSnapshot::Splice(std::uint32_t step, std::span<const std::uint8_t> data,
                                 std::span<const FieldBytes> fields)
{
    const std::span<const std::int32_t> ends = FieldEndsPrevious();
    const auto latest = static_cast<std::size_t>(Latest());
    if (ends.empty() || ends.back() != _sizes[latest])
        return false;
    // The spliced form's size is known before a byte is copied: its slot is sized once.
    std::int64_t size = _sizes[latest];
    // The least index the next field may have: each comes once, in ascending order.
    std::size_t least = 0;
    const std::size_t count = ends.size();
    // The latest content's ends, from its slot: the begin of field i is the end at i - 1, a 0
    // kept before the first end.
    const std::int32_t* const endAt = ends.data();
    const auto beginOf = [endAt](std::size_t index) { return endAt[static_cast<std::ptrdiff_t>(index) - 1]; };
    // Zero while every field received has its old length (most diffs): no field moves.
    std::int32_t moved = 0;
    for (const FieldBytes& field : fields) {
        // As unsigned numbers, a negative index lies past the table, a negative begin past a
        // non-negative end, and a negative end (sign-extended) past the bytes: one compare each
        // for the index's range and for the bytes' order and end.
        const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(field.Index));
        if (index - least >= count - least ||
            static_cast<std::uint32_t>(field.Begin) > static_cast<std::uint32_t>(field.End) ||
            static_cast<std::size_t>(field.End) > data.size())
            return false;
        least = index + 1;
        const std::int32_t grown = (field.End - field.Begin) - (ends[index] - beginOf(index));
        moved |= grown;
        size += grown;
    }
    const bool unmoved = moved == 0;
    if (size > std::numeric_limits<std::int32_t>::max())
        return false;

    const auto slot = static_cast<std::size_t>(_selector);
    std::uint8_t* const out = Room(slot, static_cast<std::size_t>(size));
    const std::uint8_t* const kept = _contents[latest];
    std::int32_t* const splicedEnds = EndsOf(slot);
    // The same bytes as the latest content when every field received has its old bytes (the
    // checksum then stays); a field that only moved a boundary costs a checksum, never a wrong one.
    // Told while the checksum is still to be taken too, where it changes nothing but the slot's
    // mark as a repeat, which lets the next splice copy no bytes.
    bool same = true;
    // The latest content's ends whole, in line: where no field moved they are the spliced ones,
    // and elsewhere those of the fields before the first one that moved are.
    CopyEnds(splicedEnds, ends);
    if (unmoved) {
        // The latest content whole, the fields received written over their bytes. A latest
        // content that repeated the one before it left the same bytes in this slot, untouched
        // since (only a commit writes a slot's bytes, and a revert empties it): an object updated
        // without a change for steps on end copies no bytes at all.
        if (!_repeats[latest] || _sizes[slot] != _sizes[latest])
            Detail::CopyContent(out, kept, static_cast<std::size_t>(size));
        for (const FieldBytes& field : fields) {
            const auto index = static_cast<std::size_t>(field.Index);
            const std::int32_t begin = beginOf(index);
            const std::int32_t length = field.End - field.Begin;
            if (same)
                same = SameBytes(data.data() + field.Begin, kept + begin, length);
            CopyField(out + begin, data.data() + field.Begin, length);
        }
        Commit(slot, static_cast<std::int32_t>(size), true, step, same);
        return true;
    }
    std::int32_t at = 0;
    // Runs of fields left out are copied whole, their ends moved by what the received fields
    // before them grew or shrank: a run that nothing before it moved (the first one always)
    // keeps the ends copied.
    std::int32_t shift = 0;
    std::size_t next = 0;
    const auto keepUpTo = [&](std::size_t stop) {
        if (next >= stop)
            return;
        const std::int32_t begin = beginOf(next);
        const std::int32_t length = ends[stop - 1] - begin;
        if (length > 0)
            Detail::CopyContent(out + at, kept + begin, static_cast<std::size_t>(length));
        at += length;
        if (shift == 0) {
            next = stop;
            return;
        }
        for (; next < stop; ++next)
            splicedEnds[next] += shift;
    };
    for (const FieldBytes& field : fields) {
        const auto index = static_cast<std::size_t>(field.Index);
        keepUpTo(index);
        const std::int32_t length = field.End - field.Begin;
        const std::int32_t oldBegin = beginOf(index);
        if (same)
            same = length == ends[index] - oldBegin && SameBytes(data.data() + field.Begin, kept + oldBegin, length);
        CopyField(out + at, data.data() + field.Begin, length);
        at += length;
        splicedEnds[index] = at;
        shift = at - ends[index];
        next = index + 1;
    }
    keepUpTo(ends.size());

    Commit(slot, at, true, step, same);
    return true;
}

} // namespace Tidewell::Binary
