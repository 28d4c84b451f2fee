#include "incw/crt_numbers.h"

#include <stdlib.h>
#include <string.h>

#include <charconv>
#include <string>

static bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

static const double kTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// m followed by the decimal digits from..to (all digits; m and them at most
// 19 digits together, so nothing overflows). Eight digits at a time where
// the byte order allows it.
static uint64_t gather_digits(uint64_t m, const char *from, const char *to) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  for (; to - from >= 8; from += 8) {
    uint64_t v;
    memcpy(&v, from, 8);
    v -= 0x3030303030303030ULL;
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >> 32;
    m = m * 100000000ULL + (uint32_t)v;
  }
#endif
  for (; from < to; from++) m = m * 10 + (unsigned)(*from - '0');
  return m;
}

// Reads [blanks][sign]digits as a 64-bit value that wraps on overflow, as
// the operators' arithmetic does; the accumulation is unsigned so nothing is
// undefined.
static uint64_t read_wrapping(const char *s) {
  if (!s) return 0;
  unsigned d = (unsigned char)*s - '0';
  bool neg = false;
  if (d > 9) {
    // Blanks and a sign first; most texts start with their digits.
    while (is_space(*s)) s++;
    if (*s == '+' || *s == '-') neg = (*s++ == '-');
    d = (unsigned char)*s - '0';
  }
  uint64_t v = 0;
  for (; d <= 9; d = (unsigned char)*++s - '0') v = v * 10 + d;
  return neg ? 0 - v : v;
}

// A 32-bit read keeps the low 32 bits of the 64-bit one.
int32_t crt_atoi(const char *s) { return (int32_t)(uint32_t)read_wrapping(s); }
int32_t crt_atol(const char *s) { return crt_atoi(s); }
int64_t crt_atoi64(const char *s) { return (int64_t)read_wrapping(s); }

double crt_atof(const char *s) {
  if (!s) return 0.0;
  // A lone digit, as comparisons and truth values give, needs no reading.
  const unsigned lone = (unsigned char)*s - '0';
  if (lone <= 9 && s[1] == '\0') return (double)lone;
  while (is_space(*s)) s++;
  const char *p = s;
  if (*p == '+' || *p == '-') p++;
  const char *digits = p;
  // The digits are gathered on the way: while they make an integer of at
  // most 2^53 with at most 22 of them after the point, the integer and the
  // power of ten are exact doubles and one division gives the correctly
  // rounded value, as a full reading does.
  uint64_t m = 0;
  int after = 0;
  bool exact = true;
  // Most texts have at most 19 digits, which cannot overflow 64 bits: they
  // are gathered without a check per digit, and the bounds are tested once
  // at the end (the integer only grows as digits come, so that is the same).
  const char *end = p;
  while (is_digit(*end)) end++;
  const char *point = end;
  if (*end == '.') {
    end++;
    while (is_digit(*end)) end++;
  }
  const long count = (long)(end - p) - (*point == '.' ? 1 : 0);
  if (count <= 19) {
    m = gather_digits(m, p, point);
    p = point;
    if (*p == '.') {
      m = gather_digits(m, point + 1, end);
      p = end;
      after = (int)(end - point - 1);
    }
    exact = m <= (1ULL << 53) && after <= 22;
  } else {
    for (; is_digit(*p); p++) {
      m = m * 10 + (unsigned)(*p - '0');
      if (m > (1ULL << 53)) exact = false;
      if (!exact) m = 1ULL << 53;
    }
    if (*p == '.') {
      p++;
      for (; is_digit(*p); p++) {
        m = m * 10 + (unsigned)(*p - '0');
        if (m > (1ULL << 53) || ++after > 22) exact = false;
        if (!exact) m = 1ULL << 53;
      }
    }
  }
  if (p == digits || (p == digits + 1 && *digits == '.')) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char *q = p + 1;
    if (*q == '+' || *q == '-') q++;
    if (is_digit(*q)) {
      while (is_digit(*q)) q++;
      p = q;
      exact = false;
    }
  }
  if (exact) {
    double v = (double)m;
    if (after > 0) v /= kTen[after];
    return *s == '-' ? -v : v;
  }
  // Only the decimal prefix is read, so hex and inf forms never apply.
  const char *from = *s == '+' ? s + 1 : s;
  double v = 0.0;
  auto r = std::from_chars(from, p, v, std::chars_format::general);
  if (r.ec == std::errc() && r.ptr == p) return v;
  // Beyond the range of a double: the C runtime's own answer (infinity, or
  // the nearest value towards zero).
  std::string prefix(s, (size_t)(p - s));
  return strtod(prefix.c_str(), NULL);
}

int crt_read_plain_real(const char *s, double *out) {
  if (!s) return 0;
  const char *p = s;
  if (*p == '+' || *p == '-') p++;
  const char *point = p;
  while (is_digit(*point)) point++;
  if (*point != '.') return 0;
  const char *end = point + 1;
  while (is_digit(*end)) end++;
  if (*end || end - p < 2) return 0;
  // What crt_atof reads of such a text, without reading it twice.
  const long count = (long)(end - p) - 1;
  const int after = (int)(end - point - 1);
  uint64_t m = count <= 19 ? gather_digits(gather_digits(0, p, point), point + 1, end) : 0;
  if (count <= 19 && m <= (1ULL << 53) && after <= 22) {
    double v = (double)m;
    if (after > 0) v /= kTen[after];
    *out = *s == '-' ? -v : v;
  } else {
    *out = crt_atof(s);
  }
  return 1;
}
