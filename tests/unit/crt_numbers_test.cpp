#include <gtest/gtest.h>

#include "incw/crt_numbers.h"

TEST(CrtNumbers, Atoi32Saturates) {
  struct { const char *in; int32_t out; } cases[] = {
      {"42", 42}, {"  -17x", -17}, {"+5", 5}, {"abc", 0}, {"", 0}, {nullptr, 0},
      {"2147483647", 2147483647}, {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN}, {"-99999999999", INT32_MIN}, {"0x10", 0},
      {"\t\n 7", 7}, {"- 3", 0},
  };
  for (auto &c : cases) EXPECT_EQ(crt_atoi(c.in), c.out) << (c.in ? c.in : "NULL");
  EXPECT_EQ(crt_atol("99999999999"), INT32_MAX);
}

TEST(CrtNumbers, Atoi64Saturates) {
  EXPECT_EQ(crt_atoi64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(crt_atoi64("9223372036854775808"), INT64_MAX);
  EXPECT_EQ(crt_atoi64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(crt_atoi64("-99999999999999999999"), INT64_MIN);
  EXPECT_EQ(crt_atoi64("4294967296"), 4294967296LL);
}

TEST(CrtNumbers, AtofIsDecimalOnly) {
  struct { const char *in; double out; } cases[] = {
      {"1.5", 1.5}, {" -2.25e2x", -225.0}, {".5", 0.5}, {"5.", 5.0}, {"0x10", 0.0},
      {"inf", 0.0}, {"nan", 0.0}, {"1e", 1.0}, {"1e+", 1.0}, {".", 0.0}, {"", 0.0},
      {nullptr, 0.0}, {"-.5e1", -5.0},
  };
  for (auto &c : cases) EXPECT_DOUBLE_EQ(crt_atof(c.in), c.out) << (c.in ? c.in : "NULL");
}
