/*
 * Pins the numeric helpers at the edges of their ranges, where integer results wrap at 64 bits and
 * doubles turn into infinities or NaN. The Fibonacci forms are checked against each other as well
 * as against literals. The split product tests go through two steps: split_multiply fills the
 * fields, then format_split_product turns them into text.
 */
#include <gtest/gtest.h>

#include <math.h>

#include "incw/numhelpers.h"

namespace {

TEST(NumHelpers, Fibonacci) {
  EXPECT_EQ(fib_iterative(0), 0u);
  EXPECT_EQ(fib_iterative(1), 1u);
  EXPECT_EQ(fib_iterative(2), 1u);
  EXPECT_EQ(fib_iterative(-4), 1u);
  EXPECT_EQ(fib_iterative(93), 12200160415121876738ull);
  // F(93) is the last Fibonacci number that fits in 64 bits; the iterative form answers 0 past it,
  // while the recursive one wraps.
  EXPECT_EQ(fib_iterative(94), 0u);
  EXPECT_EQ(fib_lookup(90), 2880067194370816120ull);
  EXPECT_EQ(fib_lookup(0), 0u);
  // Past the table the recurrence wraps at 64 bits; large arguments answer at once.
  for (int n = 1; n <= 93; n++) EXPECT_EQ(fib_recursive(n), fib_iterative(n)) << n;
  EXPECT_EQ(fib_recursive(94), fib_recursive(93) + fib_recursive(92));
  EXPECT_EQ(fib_recursive(0), 0u);
  EXPECT_EQ(fib_recursive(-3), 0u);
  EXPECT_EQ(fib_lookup((unsigned)-1), 0u);
  uint64_t big = fib_lookup(2000000000u);
  // F(n+1) - F(n-1) = F(n) also holds modulo 2^64, so the wrapped values can be checked without a
  // literal.
  EXPECT_EQ(fib_recursive(2000000001) - fib_recursive(1999999999), big);
}

TEST(NumHelpers, RoundToPlaces) {
  // Halves go away from zero, so -2.5 gives -3. The double nearest 2.675 lies just below it, hence
  // 2.67. A places value of -1 rounds 7.77 to 8, not to tens.
  struct { double x; short places; double out; } cases[] = {
      {2.5, 0, 3},     {-2.5, 0, -3},   {1.25, 1, 1.3}, {2.675, 2, 2.67},
      {2.4, 0, 2},     {-2.4, 0, -2},   {7.77, -1, 8},  {0.0, 3, 0.0},
      {-1.005, 2, -1}, {123.456, 1, 123.5},
  };
  for (const auto &c : cases)
    EXPECT_DOUBLE_EQ(round_to_places(c.x, c.places), c.out) << c.x << " " << c.places;
  // Past the double range the scale, or the scaled value, is an infinity.
  EXPECT_TRUE(std::isnan(round_to_places(2, 400)));
  EXPECT_TRUE(std::isnan(round_to_places(-2, 32767)));
  // The scale 1e300 is still finite here and only the product overflows, so dividing back keeps a
  // signed infinity instead of NaN.
  EXPECT_EQ(round_to_places(1e300, 300), HUGE_VAL);
  EXPECT_EQ(round_to_places(-1e300, 300), -HUGE_VAL);
  EXPECT_DOUBLE_EQ(round_to_places(2, 300), 2);
}

TEST(NumHelpers, PartsAndSigns) {
  // The whole part is 2^32, so a 32-bit integer on the way would lose it.
  EXPECT_DOUBLE_EQ(frac_part(4294967296.5), 0.5);
  EXPECT_DOUBLE_EQ(frac_part(-1.25), -0.25);
  EXPECT_DOUBLE_EQ(int_part(-1.75), -1.0);
  EXPECT_EQ(sign_of(-0.0), 0);
  EXPECT_EQ(sign_of(NAN), 0);
  EXPECT_EQ(sign_of(-3), -1);
  EXPECT_EQ(sign_of(1e-300), 1);
  EXPECT_EQ(trunc_to_i64(-7.9), -7);
  EXPECT_EQ(trunc_to_i64(7.9), 7);
  EXPECT_EQ(trunc_to_i64(1e30), INT64_MIN);
  EXPECT_EQ(trunc_to_i64(NAN), INT64_MIN);
  // -2^63 is in range, so here INT64_MIN is the true value and not the mark of a failed
  // conversion.
  EXPECT_EQ(x86_double_to_i64(-9223372036854775808.0), INT64_MIN);
  EXPECT_EQ(frac_digit_count(0.05), 14);
  EXPECT_EQ(frac_digit_count(0.5), 15);
  EXPECT_EQ(frac_digit_count(0.0), 0);
}

TEST(NumHelpers, SplitMultiplyKeepsFractionZeros) {
  struct { double a, b; const char *text; } cases[] = {
      // 3 * 0.35 leaves the carry .05: its leading zero must survive.
      {3.0, 1.35, "4.05000000000000"},
      {2147483647.5, 2147483647.5, "4611686016279904256.250000000000000"},
      // The products are formed in double precision, as the operator does.
      {2147483647.0, 2147483647.0, "4611686014132420608.0"},
      // Past 2^63 the truncation gives the x86 indefinite value: both fields 0.
      {4294967296.0, 4294967296.0, "0.0"},
  };
  for (const auto &c : cases) {
    split_product p;
    split_multiply(c.a, c.b, &p);
    char text[64];
    EXPECT_STREQ(format_split_product(&p, text, sizeof text), c.text) << c.a << " * " << c.b;
  }
  // The fraction 5000000000000 has 13 digits and the width is 14, so one zero is put in front:
  // 05000000000000.
  split_product p{1, 5000000000000, 14};
  char text[64];
  EXPECT_STREQ(format_split_product(&p, text, sizeof text), "1.05000000000000");
}

TEST(NumHelpers, Int64Arithmetic) {
  EXPECT_EQ(int64_pow(2, 63), INT64_MIN);
  EXPECT_EQ(int64_pow(5, 0), 1);
  EXPECT_EQ(int64_pow(7, -2), 7);
  EXPECT_EQ(int64_pow(-3, 3), -27);
  EXPECT_EQ(int64_pow(10, 18), 1000000000000000000LL);
  // 3^41 is past 2^64; what is expected is its low 64 bits.
  EXPECT_EQ(int64_pow(3, 41), (int64_t)18026252303461234787ull);
  EXPECT_EQ(int64_abs(INT64_MIN), 0);
  EXPECT_EQ(int64_abs(-5), 5);
  EXPECT_EQ(int64_abs(INT64_MAX), INT64_MAX);
  int64_t a = 1, b = 2;
  swap_int64(&a, &b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

TEST(NumHelpers, ReverseBits) {
  EXPECT_EQ(reverse_bits64(1), 1ull << 63);
  EXPECT_EQ(reverse_bits64(1ull << 32), 1ull << 31);
  EXPECT_EQ(reverse_bits32(1), 0x80000000u);
  EXPECT_EQ(reverse_bits32(0x12345678u), 0x1E6A2C48u);
  EXPECT_EQ(reverse_bits16(0x0001), 0x8000);
  EXPECT_EQ(reverse_bits16(0x00F0), 0x0F00);
  EXPECT_EQ(reverse_bits8(0x01), 0x80);
  EXPECT_EQ(reverse_bits8(0xA0), 0x05);
}

}  // namespace
