#include "incw/numtext.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <charconv>

#include "incw/crt_numbers.h"

namespace {

const char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

unsigned digits32(uint32_t v) {
    if (v < 100000) {
        if (v < 100) return v < 10 ? 1 : 2;
        if (v < 1000) return 3;
        return v < 10000 ? 4 : 5;
    }
    if (v < 10000000) return v < 1000000 ? 6 : 7;
    if (v < 100000000) return 8;
    return v < 1000000000 ? 9 : 10;
}

void write_pair(char *p, uint32_t two) { memcpy(p, kDigitPairs + 2 * two, 2); }

// Digits by fixed point: t = n * ceil(2^K / P) holds n / P in its bits from
// K up and the rest of n, as a fraction of P, below; each multiplication of
// the fraction by 100 brings the next two digits above bit K. With n * P
// below 2^K the fraction stays within one unit of its last digits, and with
// K at most 57 nothing passes 2^64, so every digit is exact.
template <int K, uint64_t P>
inline uint64_t scaled(uint32_t n) {
    static_assert(K <= 57, "the fraction times 100 fits in 64 bits");
    return static_cast<uint64_t>(n) * (((uint64_t(1) << K) + P - 1) / P);
}

template <int K>
inline uint32_t lead(uint64_t t) { return static_cast<uint32_t>(t >> K); }

// The next `pairs` pairs of digits of t into p.
template <int K, int pairs>
inline void pairs_of(char *p, uint64_t t) {
    const uint64_t mask = (uint64_t(1) << K) - 1;
#pragma GCC unroll 4
    for (int i = 0; i < pairs; i++) {
        t = (t & mask) * 100;
        write_pair(p + 2 * i, lead<K>(t));
    }
}

// A first digit alone, then pairs.
template <int K, uint64_t P, int pairs>
inline void odd_digits(char *p, uint32_t n) {
    const uint64_t t = scaled<K, P>(n);
    p[0] = static_cast<char>('0' + lead<K>(t));
    pairs_of<K, pairs>(p + 1, t);
}

// Pairs only.
template <int K, uint64_t P, int pairs>
inline void even_digits(char *p, uint32_t n) {
    const uint64_t t = scaled<K, P>(n);
    write_pair(p, lead<K>(t));
    pairs_of<K, pairs>(p + 2, t);
}

// Exactly eight digits of v (below 10^8), leading zeros written.
void write_eight(char *p, uint32_t v) { even_digits<48, 1000000, 3>(p, v); }

size_t write_u32(char *buf, uint32_t n) {
    const unsigned len = digits32(n);
    switch (len) {
    case 1: buf[0] = static_cast<char>('0' + n); break;
    case 2: write_pair(buf, n); break;
    case 3: odd_digits<32, 100, 1>(buf, n); break;
    case 4: even_digits<32, 100, 1>(buf, n); break;
    case 5: odd_digits<32, 10000, 2>(buf, n); break;
    case 6: even_digits<40, 10000, 2>(buf, n); break;
    case 7: odd_digits<48, 1000000, 3>(buf, n); break;
    case 8: even_digits<48, 1000000, 3>(buf, n); break;
    case 9: odd_digits<57, 100000000, 4>(buf, n); break;
    default: {
        const uint32_t high = n / 100000000;
        write_pair(buf, high);
        write_eight(buf + 2, n - high * 100000000);
    }
    }
    buf[len] = '\0';
    return len;
}

// A number past 32 bits: its leading part and groups of eight digits.
__attribute__((noinline)) size_t write_wide(char *buf, uint64_t v) {
    const uint64_t high = v / 100000000;
    const uint32_t low = static_cast<uint32_t>(v - high * 100000000);
    size_t n;
    if (high < 100000000) {
        n = write_u32(buf, static_cast<uint32_t>(high));
    } else {
        const uint64_t top = high / 100000000;
        n = write_u32(buf, static_cast<uint32_t>(top));
        write_eight(buf + n, static_cast<uint32_t>(high - top * 100000000));
        n += 8;
    }
    write_eight(buf + n, low);
    buf[n + 8] = '\0';
    return n + 8;
}

size_t write_u64(char *buf, uint64_t v) {
    if (!(v >> 32)) return write_u32(buf, static_cast<uint32_t>(v));
    return write_wide(buf, v);
}

// The last `count` digits of v, leading zeros written, ending before end.
void write_places(char *end, uint64_t v, int count) {
    for (; count >= 8; count -= 8, end -= 8) {
        const uint64_t q = v / 100000000;
        write_eight(end - 8, static_cast<uint32_t>(v - q * 100000000));
        v = q;
    }
    uint32_t w = static_cast<uint32_t>(v % 100000000);
    for (; count >= 2; count -= 2, end -= 2) {
        const uint32_t q = w / 100;
        write_pair(end - 2, w - q * 100);
        w = q;
    }
    if (count) end[-1] = static_cast<char>('0' + w % 10);
}

}  // namespace

size_t format_i64(char *buf, int64_t v) {
    if (v >= 0) return write_u64(buf, static_cast<uint64_t>(v));
    buf[0] = '-';
    return 1 + write_u64(buf + 1, 0 - static_cast<uint64_t>(v));
}

size_t format_u64(char *buf, uint64_t v) { return write_u64(buf, v); }

namespace {

const uint64_t kPow5[18] = {1ULL, 5ULL, 25ULL, 125ULL, 625ULL, 3125ULL, 15625ULL, 78125ULL, 390625ULL,
                            1953125ULL, 9765625ULL, 48828125ULL, 244140625ULL, 1220703125ULL,
                            6103515625ULL, 30517578125ULL, 152587890625ULL, 762939453125ULL};
const uint64_t kPow10[18] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
                             100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL,
                             1000000000000ULL, 10000000000000ULL, 100000000000000ULL,
                             1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL};

// |v| * 10^places rounded to an integer exactly as printf rounds it (the
// exact binary value, ties to even), for values below 2^63 and at most 17
// places: v is m * 2^e, so v * 10^places is m * 5^places shifted, which fits
// in 128 bits. False outside that range.
bool scaled_exact(double v, int places, unsigned __int128 *out, bool *negative) {
    if (places < 0 || places > 17 || !(fabs(v) < 9223372036854775808.0)) return false;
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    *negative = bits >> 63;
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t m = bits & ((1ULL << 52) - 1);
    int e;
    if (field == 0) {
        e = -1074;  // subnormal (or zero)
    } else {
        m |= 1ULL << 52;
        e = field - 1075;
    }
    unsigned __int128 q = static_cast<unsigned __int128>(m) * kPow5[places];  // below 2^93
    int shift = e + places;
    if (shift >= 0) {
        if (shift > 30) return false;
        q <<= shift;
    } else if (-shift < 64) {
        // The bits shifted out are all in the low word (the usual case).
        const int s = -shift;
        const uint64_t rest = static_cast<uint64_t>(q) & ((1ULL << s) - 1), half = 1ULL << (s - 1);
        q >>= s;
        if (rest > half || (rest == half && (q & 1))) q++;
    } else if (-shift >= 100) {
        q = 0;  // far below half a unit of the last place
    } else {
        const int s = -shift;
        const unsigned __int128 rest = q & ((static_cast<unsigned __int128>(1) << s) - 1);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
        q >>= s;
        if (rest > half || (rest == half && (q & 1))) q++;
    }
    *out = q;
    return true;
}

const int kRealPlaces = 15;

int fixed_15_wide(char *buf, size_t size, double v);

// "%.15f" of v from scaled_real_15: the whole digits, the point and fifteen
// places; larger values by their whole and fractional parts.
int fixed_15(char *buf, size_t size, double v) {
    uint64_t q;
    bool negative;
    if (size < 23) return -1;
    if (!scaled_real_15(v, &q, &negative)) return fixed_15_wide(buf, size, v);
    return format_scaled_15(buf, q, negative);
}

// From 2^14 to 2^63 the digits pass 64 bits, so the whole part is written
// apart: v less its whole part is exact, and its fifteen places rounded as
// printf rounds them round v's (10^15 is even, so a tie goes the same way);
// a fraction rounded up to one carries into the whole part.
__attribute__((noinline)) int fixed_15_wide(char *buf, size_t size, double v) {
    const double a = fabs(v);
    if (!(a < 9223372036854775808.0) || size < 42) return -1;
    uint64_t whole = static_cast<uint64_t>(a), frac;
    bool unused;
    if (!scaled_real_15(a - static_cast<double>(whole), &frac, &unused)) return -1;
    if (frac == kPow10[kRealPlaces]) {
        whole++;
        frac = 0;
    }
    char *p = buf;
    if (signbit(v)) *p++ = '-';
    p += write_u64(p, whole);
    *p++ = '.';
    write_places(p + kRealPlaces, frac, kRealPlaces);
    p[kRealPlaces] = '\0';
    return static_cast<int>(p + kRealPlaces - buf);
}

}  // namespace

int format_scaled_15(char *buf, uint64_t q, bool negative) {
    const uint64_t whole = q / kPow10[kRealPlaces], frac = q - whole * kPow10[kRealPlaces];
    const uint32_t high = static_cast<uint32_t>(frac / 100000000);
    char *p = buf;
    if (negative) *p++ = '-';
    if (whole < 10) {
        *p++ = static_cast<char>('0' + whole);
    } else {
        p += write_u32(p, static_cast<uint32_t>(whole));  // below 2^14 * 10: five digits at most
    }
    p[0] = '.';
    odd_digits<48, 1000000, 3>(p + 1, high);
    write_eight(p + 8, static_cast<uint32_t>(frac - static_cast<uint64_t>(high) * 100000000));
    p[16] = '\0';
    return static_cast<int>(p + 16 - buf);
}

bool scaled_real_15_small(uint64_t bits, int field, uint64_t *out) {
    // Below 2^-26 the shift passes 63 bits; from 2^-60 down (and for the
    // subnormals) the product lies below half a unit of the last place.
    const uint64_t m = bits & ((1ULL << 52) - 1);
    if (field < 963) {
        *out = 0;
        return true;
    }
    const unsigned __int128 p = static_cast<unsigned __int128>(m | (1ULL << 52)) * 30517578125ULL;
    const int s = 1060 - field;  // 64 to 97
    const unsigned __int128 one = 1;
    uint64_t q = static_cast<uint64_t>(p >> s);
    const unsigned __int128 rest = p & ((one << s) - 1), half = one << (s - 1);
    if (rest > half || (rest == half && (q & 1))) q++;
    *out = q;
    return true;
}

namespace {

// The "%.*f" text of v from scaled_exact; -1 outside its range.
int fixed_exact(char *buf, size_t size, double v, int places) {
    unsigned __int128 q;
    bool negative;
    if (!scaled_exact(v, places, &q, &negative)) return -1;
    uint64_t whole64, frac;
    if (!(q >> 64)) {
        // The usual size: 64-bit division, far cheaper than the 128-bit one.
        const uint64_t q64 = static_cast<uint64_t>(q);
        whole64 = q64 / kPow10[places];
        frac = q64 % kPow10[places];
    } else {
        const unsigned __int128 whole = q / kPow10[places];
        if (whole >> 64) return -1;
        whole64 = static_cast<uint64_t>(whole);
        frac = static_cast<uint64_t>(q % kPow10[places]);
    }
    char tmp[64];
    size_t n = 0;
    if (negative) tmp[n++] = '-';
    n += format_u64(tmp + n, whole64);
    if (places > 0) {
        tmp[n++] = '.';
        n += static_cast<size_t>(places);
        write_places(tmp + n, frac, places);
    }
    if (n + 1 > size) return -1;
    memcpy(buf, tmp, n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

}  // namespace

namespace {

// format_fixed past fixed_15's range, apart so that the common call is short.
__attribute__((noinline)) int fixed_general(char *buf, size_t size, double v, int places) {
    if (!isfinite(v) || size < 2 || places < 0) return -1;
    int n = fixed_exact(buf, size, v, places);
    if (n >= 0) return n;
    auto r = std::to_chars(buf, buf + size - 1, v, std::chars_format::fixed, places);
    if (r.ec != std::errc()) return -1;
    *r.ptr = '\0';
    return static_cast<int>(r.ptr - buf);
}

}  // namespace

int format_fixed(char *buf, size_t size, double v, int places) {
    // fixed_15 takes no infinity or NaN: their exponent field is past its range.
    const int n = places == kRealPlaces ? fixed_15(buf, size, v) : -1;
    return n >= 0 ? n : fixed_general(buf, size, v, places);
}

namespace {

// The runtime's name stands in for the first digits; more places are zeros.
std::string nonfinite_text(double v, int places) {
    std::string text = isnan(v) || signbit(v) ? "-1." : "1.";
    text += isnan(v) ? "#IND" : "#INF";
    if (places > 4) text.append(static_cast<size_t>(places - 4), '0');
    return text;
}

}  // namespace

namespace {

__attribute__((noinline)) int real_general(char *buf, size_t size, double v, int places) {
    if (size == 0) return 0;
    if (places < 0) places = 0;
    int n = isfinite(v) ? format_fixed(buf, size, v, places) : -1;
    if (n >= 0) return n;
    if (isfinite(v)) {
        n = snprintf(buf, size, "%.*f", places, v);
        return n < 0 ? 0 : (static_cast<size_t>(n) < size ? n : static_cast<int>(size - 1));
    }
    const std::string text = nonfinite_text(v, places);
    const size_t len = text.size() < size ? text.size() : size - 1;
    memcpy(buf, text.data(), len);
    buf[len] = '\0';
    return static_cast<int>(len);
}

}  // namespace

int format_real(char *buf, size_t size, double v, int places) {
    const int n = places == kRealPlaces ? fixed_15(buf, size, v) : -1;
    return n >= 0 ? n : real_general(buf, size, v, places);
}

namespace {

__attribute__((noinline)) double text_value_general(double v, int places) {
    unsigned __int128 q;
    bool negative;
    if (!isfinite(v) || !scaled_exact(v, places, &q, &negative)) return crt_atof(real_text(v, places).c_str());
    // The text is the digits of q with the point before the last `places`.
    // Up to 2^53 the reader divides q by the power of ten, as here; beyond,
    // it rounds the text correctly, and the text lies within half a unit of
    // its last place of v, less than half the step between doubles there
    // (that step is over 10^-places once q passes 2^53), so it reads as v.
    if (q > (static_cast<unsigned __int128>(1) << 53)) return v;
    const double r = static_cast<double>(static_cast<uint64_t>(q)) / static_cast<double>(kPow10[places]);
    return negative ? -r : r;
}

}  // namespace

double fixed_text_value(double v, int places) {
    double r;
    if (places == kRealPlaces) {
        if (real_text_value_15(v, &r)) return r;
        // From 2^14 to 2^63 the digits are past 2^53: see text_value_general.
        if (fabs(v) < 9223372036854775808.0) return v;
    }
    return text_value_general(v, places);
}

std::string real_text(double v, int places, int width) {
    if (places < 0) places = 0;
    std::string text;
    if (!isfinite(v)) {
        text = nonfinite_text(v, places);
    } else {
        char small[64];
        int n = format_fixed(small, sizeof small, v, places);
        if (n >= 0) {
            text.assign(small, static_cast<size_t>(n));
        } else {
            n = snprintf(nullptr, 0, "%.*f", places, v);
            text.resize(n > 0 ? static_cast<size_t>(n) : 0);
            if (n > 0) snprintf(&text[0], text.size() + 1, "%.*f", places, v);
        }
    }
    if (width > 0 && text.size() < static_cast<size_t>(width))
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}
