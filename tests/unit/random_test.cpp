#include <gtest/gtest.h>

#include <limits.h>
#include <string.h>

#include <set>
#include <string>

#include "incw/random.h"

namespace {

// The raw tempered word, through the full-range draw.
uint32_t raw_word() { return (uint32_t)mt_rand_range(INT_MIN, INT_MAX) - (uint32_t)INT_MIN; }

TEST(Random, TwisterReferenceSequence) {
  mt_seed(5489);
  const uint32_t want[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
  for (uint32_t w : want) EXPECT_EQ(raw_word(), w);
  // The 10000th word of the reference generator seeded with 5489.
  mt_seed(5489);
  uint32_t last = 0;
  for (int i = 0; i < 10000; i++) last = raw_word();
  EXPECT_EQ(last, 4123659995u);
}

TEST(Random, RangeRules) {
  mt_seed(5489);
  EXPECT_EQ(mt_rand_range(0, 9), 2);  // 3499211612 mod 10
  mt_seed(5489);
  EXPECT_EQ(mt_rand_range(5, 5), 5);  // no draw consumed
  EXPECT_EQ(mt_rand_range(9, 0), 2);  // bounds swapped
  mt_seed(1);
  for (int i = 0; i < 1000; i++) {
    int v = mt_rand_range(10, 1);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 10);
  }
  // The full 32-bit range gives spread values, not a constant.
  std::set<int> seen;
  for (int i = 0; i < 100; i++) seen.insert(mt_rand_range(INT_MIN, INT_MAX));
  EXPECT_GT(seen.size(), 90u);
  int neg = 0;
  for (int i = 0; i < 1000; i++) neg += mt_rand_range(INT_MIN + 1, INT_MAX) < 0;
  EXPECT_GT(neg, 400);
  EXPECT_LT(neg, 600);
}

TEST(Random, RuntimeGeneratorSequence) {
  crt_srand(1);
  EXPECT_EQ(crt_rand(), 41);
  EXPECT_EQ(crt_rand(), 18467);
  EXPECT_EQ(crt_rand(), 6334);
  rand_seed(1);
  EXPECT_EQ(crt_rand(), 41);
  rand_seed(1);
  EXPECT_EQ(rand_mod(10), 1u);
  EXPECT_EQ(rand_mod(0), 18467u);
  for (int i = 0; i < 1000; i++) ASSERT_LE(crt_rand(), 32767);
  int a = 1, b = 2;
  swap_int(&a, &b);
  EXPECT_EQ(a * 10 + b, 21);
}

TEST(Random, StringModesUseTheirAlphabets) {
  struct { int mode; const char *alphabet; } cases[] = {
      {0, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {1, "abcdefghijklmnopqrstuvwxyz"},
      {2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {3, "0123456789"},
      {4, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
      {6, "0123456789ABCDEF"},
      {7, "01"},
      {8, "01"},
      {9, "01"},
      {10, "0123456789abcdef"},
      {12, "0123456789ABCDEFabcdef"},
      {13, "01234567"},
      {14, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:#"},
      {15, "abcdefghijkmnopqrstuvwxyzACDEFGHIJKLMNPRSTUVWXYZ0123456789"},
      {16, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {99, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
  };
  mt_seed(7);
  for (const auto &c : cases) {
    char buf[2001];
    random_string(buf, 2000, c.mode);
    ASSERT_EQ(strlen(buf), 2000u) << c.mode;
    std::set<char> used(buf, buf + 2000);
    for (char ch : used) EXPECT_NE(strchr(c.alphabet, ch), nullptr) << c.mode << " " << ch;
    // Over 2000 draws every character of the alphabet turns up.
    EXPECT_EQ(used.size(), strlen(c.alphabet)) << c.mode;
  }
}

TEST(Random, StringModeDetails) {
  char buf[4001];
  mt_seed(3);
  random_string(buf, 4000, 11);
  for (int i = 0; i < 4000; i++) {
    ASSERT_GE(buf[i], '!');
    ASSERT_LE(buf[i], '~');
    ASSERT_NE(buf[i], '`');
  }
  // Mode 8 gives '0' three times in four, mode 9 '1' three times in four.
  random_string(buf, 4000, 8);
  int zeros = (int)std::count(buf, buf + 4000, '0');
  EXPECT_GT(zeros, 2800);
  EXPECT_LT(zeros, 3200);
  random_string(buf, 4000, 9);
  int ones = (int)std::count(buf, buf + 4000, '1');
  EXPECT_GT(ones, 2800);
  EXPECT_LT(ones, 3200);
  // Mode 5 is binary: NUL bytes occur before the end.
  random_string(buf, 4000, 5);
  EXPECT_LT(strlen(buf), 4000u);
  EXPECT_STREQ(random_string(buf, 0, 1), "");
  EXPECT_STREQ(random_string(buf, -5, 1), "");
  EXPECT_EQ(random_string(nullptr, 5, 1), nullptr);
}

TEST(Random, StringDrawOrder) {
  // Mode 0 draws the case first, then the letter: words 3499211612 (even:
  // upper), 581869302 ('O'), 3890346734 (even), 3586334585 ('P').
  mt_seed(5489);
  char buf[3];
  EXPECT_STREQ(random_string(buf, 2, 0), "OP");
  mt_seed(5489);
  EXPECT_STREQ(random_string(buf, 1, 3), "2");
}

}  // namespace
