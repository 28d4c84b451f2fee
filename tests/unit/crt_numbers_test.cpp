/*
 * Checks the decimal readers that turn text into 32-bit, 64-bit and floating values, including
 * null, partial and overflowing input.
 */
#include <gtest/gtest.h>

#include "incw/crt_numbers.h"

// A 32-bit read keeps the low 32 bits of the wrapped 64-bit value.
TEST(CrtNumbers, Atoi32KeepsLow32Bits) {
  // One sign may stand directly before the digits, so "- 3" and "--5" give 0. 99999999999 less 23
  // times 2^32 leaves 1215752191, and the sign is applied to that.
  struct { const char *in; int32_t out; } cases[] = {
      {"42", 42}, {"  -17x", -17}, {"+5", 5}, {"abc", 0}, {"", 0}, {nullptr, 0},
      {"2147483647", 2147483647}, {"2147483648", INT32_MIN}, {"4294967297", 1},
      {"-2147483648", INT32_MIN}, {"-4294967297", -1}, {"-99999999999", -1215752191},
      {"18446744073709551617", 1}, {"0x10", 0},
      {"\t\n 7", 7}, {"- 3", 0}, {"--5", 0}, {" +7", 7}, {"12 34", 12}, {"\v\f\r9", 9}, {"7-", 7},
  };
  for (auto &c : cases) EXPECT_EQ(crt_atoi(c.in), c.out) << (c.in ? c.in : "NULL");
  EXPECT_EQ(crt_atol("99999999999"), 1215752191);
}

// Overflow wraps modulo 2^64, the sign applying to the wrapped magnitude.
TEST(CrtNumbers, Atoi64Wraps) {
  struct { const char *in; int64_t out; } cases[] = {
      {"9223372036854775807", INT64_MAX}, {"9223372036854775808", INT64_MIN},
      {"-9223372036854775808", INT64_MIN}, {"-9223372036854775809", INT64_MAX},
      {"18446744073709551615", -1}, {"18446744073709551616", 0},
      {"99999999999999999999", 7766279631452241919LL},
      {"-99999999999999999999", -7766279631452241919LL}, {"4294967296", 4294967296LL},
      {"000000000000000000000000000042", 42},
  };
  for (auto &c : cases) EXPECT_EQ(crt_atoi64(c.in), c.out) << c.in;
}

// "0x10" stops at the x and gives 0, and the words for infinity and not-a-number are not read
// either. An exponent without digits is ignored, so "1e+" is 1.
TEST(CrtNumbers, AtofIsDecimalOnly) {
  struct { const char *in; double out; } cases[] = {
      {"1.5", 1.5}, {" -2.25e2x", -225.0}, {".5", 0.5}, {"5.", 5.0}, {"0x10", 0.0},
      {"inf", 0.0}, {"nan", 0.0}, {"1e", 1.0}, {"1e+", 1.0}, {".", 0.0}, {"", 0.0},
      {nullptr, 0.0}, {"-.5e1", -5.0},
  };
  for (auto &c : cases) EXPECT_DOUBLE_EQ(crt_atof(c.in), c.out) << (c.in ? c.in : "NULL");
}
