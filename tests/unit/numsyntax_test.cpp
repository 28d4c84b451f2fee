/*
 * Checks the number recognisers against one shared table, then on null and on bare digit strings.
 * Each row runs through six functions, so a change to one of them shows up beside the answers of
 * the others for the same text.
 */
#include <gtest/gtest.h>

#include "incw/numsyntax.h"

namespace {

// The first five results are flags. classify is 0 for no number, 1 for an integer and 2 for a real
// with a point; it also gives 1 for 0x1F and 0b101, which is_integer refuses.
struct SyntaxCase {
  const char *in;
  int decimal, integer, real_point, numeric_chars, exponent, classify;
};

// One row per text, one column per test, so the borders between the tests
// can be read side by side.
const SyntaxCase kSyntax[] = {
    //  text      dec int rwp nch exp cls
    {"12",        1, 1, 0, 1, 0, 1},
    {" 12",       1, 1, 0, 0, 0, 1},
    {"12 ",       0, 0, 0, 0, 0, 0},
    {"+.5",       1, 0, 1, 1, 0, 2},
    {"-",         0, 0, 0, 1, 0, 0},
    {".",         0, 0, 0, 1, 0, 0},
    {"-.",        0, 0, 0, 1, 0, 0},
    {"1.2.3",     0, 0, 0, 0, 0, 0},
    {"1e5",       0, 0, 0, 0, 1, 0},
    {"+-1",       0, 0, 0, 1, 0, 0},
    {"+5",        1, 1, 0, 1, 0, 1},
    {"5-",        0, 0, 0, 1, 0, 0},
    {"-+5",       0, 0, 0, 1, 0, 0},
    {"  42",      1, 1, 0, 0, 0, 1},
    {"4.0",       1, 0, 1, 1, 0, 2},
    {"5.",        1, 0, 1, 1, 0, 2},
    {".5",        1, 0, 1, 1, 0, 2},
    {"-1.5",      1, 0, 1, 1, 0, 2},
    {"5",         1, 1, 0, 1, 0, 1},
    {"",          0, 0, 0, 1, 0, 0},
    {"+-+-",      0, 0, 0, 1, 0, 0},
    {"1..2",      0, 0, 0, 0, 0, 0},
    {".5.",       0, 0, 0, 1, 0, 0},
    {"1a",        0, 0, 0, 0, 0, 0},
    {"e5",        0, 0, 0, 0, 1, 0},
    {"1e",        0, 0, 0, 0, 0, 0},
    {"1.5E-3",    0, 0, 0, 0, 1, 0},
    {"1e5e5",     0, 0, 0, 0, 0, 0},
    {"15",        1, 1, 0, 1, 0, 1},
    {"0x1F",      0, 0, 0, 0, 0, 1},
    {"0xFF",      0, 0, 0, 0, 0, 0},
    {"0b101",     0, 0, 0, 0, 0, 1},
    {" 7",        1, 1, 0, 0, 0, 1},
    {"7 ",        0, 0, 0, 0, 0, 0},
    {"\t-3",      1, 1, 0, 0, 0, 1},
};

TEST(NumSyntax, TestsAgreeOnEachText) {
  for (const auto &c : kSyntax) {
    // The quotes make the empty text and leading or trailing blanks visible in a failure message.
    SCOPED_TRACE(std::string("'") + c.in + "'");
    EXPECT_EQ(is_decimal(c.in), c.decimal);
    EXPECT_EQ(is_integer(c.in), c.integer);
    EXPECT_EQ(is_real_with_point(c.in), c.real_point);
    // This test is looser than is_decimal on signs, passing "5-" and the empty text, yet stricter
    // on blanks: it refuses " 12", which is_decimal takes.
    EXPECT_EQ(is_numeric_chars(c.in), c.numeric_chars);
    EXPECT_EQ(is_exponent_number(c.in), c.exponent);
    EXPECT_EQ(classify_number(c.in), c.classify);
  }
}

// Null differs from the empty text, for which is_numeric_chars and the three digit tests answer 1.
TEST(NumSyntax, NullIsNeverANumber) {
  EXPECT_EQ(is_decimal(nullptr), 0);
  EXPECT_EQ(is_integer(nullptr), 0);
  EXPECT_EQ(is_real_with_point(nullptr), 0);
  EXPECT_EQ(is_numeric_chars(nullptr), 0);
  EXPECT_EQ(is_octal_digits(nullptr), 0);
  EXPECT_EQ(is_binary_digits(nullptr), 0);
  EXPECT_EQ(is_hex_digits(nullptr), 0);
  EXPECT_EQ(is_exponent_number(nullptr), 0);
  EXPECT_EQ(classify_number(nullptr), 0);
}

TEST(NumSyntax, DigitSets) {
  // The empty text passes all three sets, as it holds no wrong digit. Signs and blanks belong to
  // none of them, so "-1" and "1 0" fail throughout.
  struct { const char *in; int oct, bin, hex; } cases[] = {
      {"", 1, 1, 1},     {"0101", 1, 1, 1}, {"017", 1, 0, 1}, {"8", 0, 0, 1},
      {"aF09", 0, 0, 1}, {"g", 0, 0, 0},    {"1 0", 0, 0, 0}, {"-1", 0, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(is_octal_digits(c.in), c.oct);
    EXPECT_EQ(is_binary_digits(c.in), c.bin);
    EXPECT_EQ(is_hex_digits(c.in), c.hex);
  }
}

}  // namespace
