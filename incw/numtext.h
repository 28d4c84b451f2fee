// Number texts written without the printf machinery: the same texts as
// "%I64i", "%I64u", "%i" and "%.Nf" give, at a fraction of the cost.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

// Longest text format_i64 or format_u64 writes, with its NUL.
const size_t kIntTextSize = 24;

// Writes the decimal text of v and a NUL into buf (kIntTextSize bytes);
// returns the text's length.
size_t format_i64(char *buf, int64_t v);
size_t format_u64(char *buf, uint64_t v);

// Writes v with `places` digits after the point ("%.*f") and a NUL into buf;
// returns the length, or -1 when v is not finite or the text does not fit.
int format_fixed(char *buf, size_t size, double v, int places);

// Real texts as the Windows C runtime writes them, for every real a script
// sees. A finite value is "%.*f" of it; an infinity is "1.#INF" or "-1.#INF"
// and a NaN (the processor's "indefinite") "-1.#IND", padded with zeros to
// the places, so "%.15f" of a NaN is "-1.#IND00000000000", the text of $NAN.
// format_real writes at most size - 1 characters and returns the length.
int format_real(char *buf, size_t size, double v, int places);

// What crt_atof reads from the text format_real(v, places) writes, found
// without writing and reading that text where it can be.
double fixed_text_value(double v, int places);

// scaled_real_15 below 2^-26 (exponent field below 997), apart so that the
// common call stays short.
bool scaled_real_15_small(uint64_t bits, int field, uint64_t *out);

// |v| * 10^15 rounded as printf rounds it (the exact binary value, ties to
// even), for |v| < 2^14, zero and the subnormals too: the product of the
// 53-bit mantissa and 5^15 stays below 2^88 and the result below 2^64; false
// from 2^14 up (infinities and NaNs too).
inline bool scaled_real_15(double v, uint64_t *out, bool *negative) {
    uint64_t bits;
    __builtin_memcpy(&bits, &v, sizeof bits);
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    if (field > 1036) return false;
    *negative = bits >> 63;
    if (field < 997) return scaled_real_15_small(bits, field, out);
    const uint64_t m = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
    const unsigned __int128 p = static_cast<unsigned __int128>(m) * 30517578125ULL;  // 5^15
    const int s = 1060 - field;  // 1075 - field - 15: 24 to 63
    const uint64_t lo = static_cast<uint64_t>(p), hi = static_cast<uint64_t>(p >> 64);
    uint64_t q = (hi << (64 - s)) | (lo >> s);
    const uint64_t rest = lo & ((1ULL << s) - 1), half = 1ULL << (s - 1);
    if (rest > half || (rest == half && (q & 1))) q++;
    *out = q;
    return true;
}

// The text format_real(v, 15) writes for a v that scaled_real_15 takes,
// from what it gave (buf of 23 bytes at least): also the text of the value
// real_text_value_15 reads back, as that reads as the same digits.
int format_scaled_15(char *buf, uint64_t q, bool negative);

// fixed_text_value(v, 15) in line where scaled_real_15 takes v: up to 2^53
// the reader divides the digits by the power of ten, as here; past it the
// text lies within half a unit of its last place of v, less than half the
// step between doubles there, so it reads as v itself.
inline bool real_text_value_15(double v, double *out, uint64_t *scaled = nullptr, bool *negative_out = nullptr) {
    uint64_t q;
    bool negative;
    if (!scaled_real_15(v, &q, &negative)) return false;
    if (q > (1ULL << 53)) {
        *out = v;
    } else {
        const double r = static_cast<double>(q) / 1e15;
        *out = negative ? -r : r;
    }
    if (scaled) *scaled = q;
    if (negative_out) *negative_out = negative;
    return true;
}

// The same text of any length, right-aligned in `width` as "%*.*f" does.
std::string real_text(double v, int places, int width = 0);
