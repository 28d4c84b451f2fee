#include "incw/crt_numbers.h"

#include <stdlib.h>
#include <string.h>

#include <charconv>
#include <string>

static bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads [blanks][sign]digits, saturating at the limits of a signed type of
// the given magnitude bounds; the accumulation is unsigned so nothing overflows.
static int64_t read_saturating(const char *s, uint64_t max_pos) {
  if (!s) return 0;
  while (is_space(*s)) s++;
  bool neg = false;
  if (*s == '+' || *s == '-') neg = (*s++ == '-');
  uint64_t limit = neg ? max_pos + 1 : max_pos;
  uint64_t v = 0;
  bool over = false;
  for (; is_digit(*s); s++) {
    unsigned d = (unsigned)(*s - '0');
    if (over) continue;
    if (v > (limit - d) / 10) {
      over = true;
      v = limit;
    } else {
      v = v * 10 + d;
    }
  }
  if (!neg) return (int64_t)v;
  // -(limit) of a 64-bit range is INT64_MIN, computed without signed overflow.
  return v == 0 ? 0 : (int64_t)(0 - v);
}

int32_t crt_atoi(const char *s) { return (int32_t)read_saturating(s, INT32_MAX); }
int32_t crt_atol(const char *s) { return crt_atoi(s); }
int64_t crt_atoi64(const char *s) { return read_saturating(s, INT64_MAX); }

double crt_atof(const char *s) {
  if (!s) return 0.0;
  while (is_space(*s)) s++;
  const char *p = s;
  if (*p == '+' || *p == '-') p++;
  const char *digits = p;
  while (is_digit(*p)) p++;
  if (*p == '.') {
    p++;
    while (is_digit(*p)) p++;
  }
  if (p == digits || (p == digits + 1 && *digits == '.')) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char *q = p + 1;
    if (*q == '+' || *q == '-') q++;
    if (is_digit(*q)) {
      while (is_digit(*q)) q++;
      p = q;
    }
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
