#pragma once
// The two text steps the rules take most often, on every field of every
// contract: a text equal to a Latin-1 code, and a digit text's value.
#include <QStringView>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rules {

// The words below hold characters in memory order, lowest first.
static_assert(std::endian::native == std::endian::little);

// Equal to the Latin-1 text. Four characters are compared at once: result
// codes are four long, and with a literal the other side is a constant.
inline bool SameAsLatin1(QStringView s, std::string_view v) {
    const std::size_t n = v.size();
    if (std::size_t(s.size()) != n) return false;
    const char16_t* p = s.utf16();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t a;
        std::memcpy(&a, p + i, sizeof a);
        const std::uint64_t b = std::uint64_t(static_cast<unsigned char>(v[i])) |
                                std::uint64_t(static_cast<unsigned char>(v[i + 1])) << 16 |
                                std::uint64_t(static_cast<unsigned char>(v[i + 2])) << 32 |
                                std::uint64_t(static_cast<unsigned char>(v[i + 3])) << 48;
        if (a != b) return false;
    }
    for (; i < n; ++i)
        if (p[i] != static_cast<unsigned char>(v[i])) return false;
    return true;
}

// Every character "0" to "9" (true of none).
inline bool AllDigitChars(QStringView s) {
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8) {
        const __m128i d = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), _mm_set1_epi16('0'));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(d, _mm_set1_epi16(9)), _mm_setzero_si128())) != 0xffff)
            return false;
    }
#endif
    for (; i < n; ++i)
        if (unsigned(p[i]) - u'0' > 9) return false;
    return true;
}

// Every character "0" (true of none), four at a time.
inline bool AllZeroChars(QStringView s) {
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t a;
        std::memcpy(&a, p + i, sizeof a);
        if (a != 0x0030003000300030u) return false;
    }
    for (; i < n; ++i)
        if (p[i] != u'0') return false;
    return true;
}

// The value of a text of 1 to 18 digits "0"-"9"; -1 for anything else.
inline long long DigitsOf(QStringView s) {
    const qsizetype n = s.size();
    if (n == 0 || n > 18) return -1;
    const char16_t* p = s.utf16();
    long long value = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight digits at a time, as amounts and dates are mostly eight or more.
    for (; i + 8 <= n; i += 8) {
        const __m128i d = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), _mm_set1_epi16('0'));
        // Below "0" wraps around: above 9 either way.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(d, _mm_set1_epi16(9)), _mm_setzero_si128())) != 0xffff)
            return -1;
        const __m128i pairs = _mm_madd_epi16(d, _mm_setr_epi16(10, 1, 10, 1, 10, 1, 10, 1));  // 4 x 2 digits
        const __m128i quads = _mm_madd_epi16(_mm_packs_epi32(pairs, pairs), _mm_setr_epi16(100, 1, 100, 1, 0, 0, 0, 0));
        const long long high = _mm_cvtsi128_si32(quads), low = _mm_cvtsi128_si32(_mm_srli_si128(quads, 4));
        value = value * 100000000 + high * 10000 + low;
    }
#endif
    for (; i < n; ++i) {
        const unsigned d = unsigned(p[i]) - u'0';
        if (d > 9) return -1;
        value = value * 10 + d;
    }
    return value;
}

// The same of a text's UTF-8 bytes, eight at a time in one word.
inline long long DigitsOf(std::string_view s) {
    const std::size_t n = s.size();
    if (n == 0 || n > 18) return -1;
    long long value = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, s.data() + i, sizeof v);
        // Every byte "0" to "9": its high half 3, and still 3 with 6 added.
        if ((v & 0xF0F0F0F0F0F0F0F0u) != 0x3030303030303030u ||
            ((v + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) != 0x3030303030303030u)
            return -1;
        // The first byte is the lowest: pairs, then fours, then all eight.
        v = ((v & 0x0F0F0F0F0F0F0F0Fu) * 2561) >> 8;
        v = ((v & 0x00FF00FF00FF00FFu) * 6553601) >> 16;
        v = ((v & 0x0000FFFF0000FFFFu) * 42949672960001u) >> 32;
        value = value * 100000000 + (long long)(std::uint32_t(v));
    }
    for (; i < n; ++i) {
        const unsigned d = unsigned(static_cast<unsigned char>(s[i])) - '0';
        if (d > 9) return -1;
        value = value * 10 + d;
    }
    return value;
}

}  // namespace rules
