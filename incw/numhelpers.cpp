#include "incw/numhelpers.h"

#include <inttypes.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "incw/numtext.h"

uint64_t fib_iterative(int n) {
  if (n < 0) return 1;
  if (n == 0 || n > 93) return 0;
  uint64_t a = 0, b = 1;  // F(0), F(1)
  for (int i = 1; i < n; i++) {
    uint64_t next = a + b;
    a = b;
    b = next;
  }
  return b;
}

// Fast doubling gives the recurrence's values modulo 2^64 in log n steps:
// F(2k) = F(k)(2F(k+1) - F(k)), F(2k+1) = F(k)^2 + F(k+1)^2.
uint64_t fib_recursive(int n) {
  if (n <= 0) return 0;
  uint64_t a = 0, b = 1;  // F(k), F(k+1) with k = 0
  for (int bit = 30; bit >= 0; bit--) {
    uint64_t c = a * (2 * b - a);
    uint64_t d = a * a + b * b;
    if ((n >> bit) & 1) {
      a = d;
      b = c + d;
    } else {
      a = c;
      b = d;
    }
  }
  return a;
}

uint64_t fib_lookup(unsigned n) {
  static uint64_t table[81];
  static bool ready = false;
  if (!ready) {
    table[0] = 0;
    table[1] = 1;
    for (int i = 2; i <= 80; i++) table[i] = table[i - 1] + table[i - 2];
    ready = true;
  }
  if (n <= 80) return table[n];
  // A negative argument arrives as a large unsigned one and gives 0.
  return fib_recursive((int)n);
}

double square(double x) { return x * x; }
double abs_double(double x) { return fabs(x); }

int sign_of(double x) {
  if (x > 0) return 1;
  if (x < 0) return -1;
  return 0;
}

double int_part(double x) {
  double ip;
  modf(x, &ip);
  return ip;
}

double frac_part(double x) {
  double ip;
  return modf(x, &ip);
}

int64_t x86_double_to_i64(double x) {
  if (isnan(x) || x >= 9223372036854775808.0 || x < -9223372036854775808.0) return INT64_MIN;
  return (int64_t)x;
}

int64_t trunc_to_i64(double x) {
  uint64_t magnitude = (uint64_t)x86_double_to_i64(fabs(x));
  return (int64_t)(x < 0 ? 0 - magnitude : magnitude);
}

// The scaled value is formed in extended precision, as the x87 unit does, so
// that 2.675 to two places keeps its binary fraction just below .5 and
// rounds down to 2.67; plain double products would round it up to 267.5.
double round_to_places(double x, short places) {
  if (x == 0) return x;
  long double scale = powl(10.0L, places < 0 ? 0 : places);
  const long double y = (long double)x * scale;
  // The runtime's pow and modf hand doubles over: past their range the scale
  // or the scaled value is an infinity, and the result infinity / scale.
  if (!isfinite((double)scale) || !isfinite((double)y)) return (x > 0 ? HUGE_VAL : -HUGE_VAL) / (double)scale;
  long double ip;
  long double f = modfl(y, &ip);
  if (x > 0) return (double)((f >= 0.5L ? ip + 1 : ip) / scale);
  return (double)((f <= -0.5L ? ip - 1 : ip) / scale);
}

int frac_digit_count(double x) {
  char text[400];
  format_real(text, sizeof text, x, 15);
  const char *p = text;
  while (*p == '0' || *p == '.') p++;
  return (int)strlen(p);
}

// Adds the integer part of t to *integer in floating point, truncating the
// sum as the x86 conversion does; returns the fraction of t as the carry.
static double add_whole_part(int64_t *integer, double t) {
  double ip;
  double carry = modf(t, &ip);
  *integer = x86_double_to_i64((double)*integer + ip);
  return carry;
}

void split_multiply(double a, double b, split_product *out) {
  double ia, ib;
  double fa = modf(a, &ia);
  double fb = modf(b, &ib);
  out->integer = 0;
  out->fraction = 0;
  out->frac_width = 0;
  int64_t integer = x86_double_to_i64(ia * ib);
  double carry = add_whole_part(&integer, ia * fb);
  carry = add_whole_part(&integer, ib * fa + carry);
  carry = add_whole_part(&integer, fa * fb + carry);
  if (integer < 0) return;
  int k = frac_digit_count(carry);
  out->integer = integer;
  out->fraction = x86_double_to_i64(int_part(carry * pow(10.0, k)));
  out->frac_width = k;
}

char *format_split_product(const split_product *p, char *buf, int len) {
  if (!buf || len <= 0) return buf;
  snprintf(buf, (size_t)len, "%" PRId64 ".%0*" PRId64, p->integer, p->frac_width, p->fraction);
  return buf;
}

int64_t int64_pow(int64_t base, int n) {
  if (n == 0) return 1;
  if (n < 0) return base;
  uint64_t b = (uint64_t)base, r = 1;
  for (; n > 0; n >>= 1) {
    if (n & 1) r *= b;
    b *= b;
  }
  return (int64_t)r;
}

void swap_int64(int64_t *a, int64_t *b) {
  int64_t t = *a;
  *a = *b;
  *b = t;
}

int64_t int64_abs(int64_t x) {
  uint64_t u = (uint64_t)x;
  if (x < 0) u = 0 - u;
  return (int64_t)(u & (uint64_t)INT64_MAX);
}

uint64_t reverse_bits64(uint64_t v) {
  uint64_t r = 0;
  for (int i = 0; i < 64; i++, v >>= 1) r = (r << 1) | (v & 1);
  return r;
}

uint32_t reverse_bits32(uint32_t v) { return (uint32_t)(reverse_bits64(v) >> 32); }
uint16_t reverse_bits16(uint16_t v) { return (uint16_t)(reverse_bits64(v) >> 48); }
uint8_t reverse_bits8(uint8_t v) { return (uint8_t)(reverse_bits64(v) >> 56); }
