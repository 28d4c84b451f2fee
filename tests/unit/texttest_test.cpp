/*
 * Checks text helpers for bracket matching, character counting, wildcards, digit grouping,
 * repeated printing, comparison and sorting. Tables of inputs and expected results feed loops,
 * with single expectations beside them for null arguments and numeric extremes. The sorting tests
 * go through sorted(), which builds a heap list, sorts it in place and hands back a plain vector.
 * same_key() then picks entries out of that vector with the caseless comparator, so the tests
 * group strings by the same folding as the sort.
 */
#include <gtest/gtest.h>

#include <limits.h>
#include <string.h>

#include <string>
#include <vector>

#include "incw/strarray.h"
#include "incw/texttest.h"

namespace {

// Reduces a comparator's result to -1, 0 or 1, so the tests depend on its sign and not its size,
// and a descending result can be checked by negation.
int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

TEST(TextTest, Brackets) {
  struct Case {
    const char *text;
    char open, close;
    int full, simple;
  };
  // Positions are 1-based: in "{a{b}c}" the outer brace closes at index 6, giving 7. When the
  // first byte is not the opening bracket, match_bracket gives 1, while match_bracket_simple goes
  // on to where the brackets balance: 3 for "x{}" and 2 for ")(".
  const Case cases[] = {
      {"{a{b}c}", '{', '}', 7, 7},
      {"{a{b}", '{', '}', -1, 0},
      {"x{}", '{', '}', 1, 3},
      {"", '{', '}', -3, 0},
      {"\"a\"", '"', '"', -4, 0},
      {"(a)b", '(', ')', 3, 3},
      {"(a", '(', ')', -1, 0},
      {")(", '(', ')', 1, 2},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(match_bracket(c.text, c.open, c.close), c.full) << c.text;
    EXPECT_EQ(match_bracket_simple(c.text, c.open, c.close), c.simple) << c.text;
  }
  EXPECT_EQ(match_bracket(nullptr, '{', '}'), -3);
  EXPECT_EQ(match_bracket_simple(nullptr, '{', '}'), 0);
  // The balance is opens minus closes and may go negative: two opens and one close give 1 here,
  // two closes alone give -2 below.
  EXPECT_EQ(bracket_balance("f((x)", "(", ")"), 1);
  EXPECT_EQ(bracket_balance("a)b)", "(", ")"), -2);
  EXPECT_EQ(bracket_balance("[x]", "[{", "]}"), 0);  // only the first byte counts
  EXPECT_EQ(bracket_balance(nullptr, "(", ")"), 0);
  EXPECT_EQ(bracket_balance("((", nullptr, ")"), 0);
}

TEST(TextTest, ClassesAndCounts) {
  for (int c : {0x09, 0x0A, 0x0D, 0x20}) EXPECT_EQ(is_space_char(c), 1) << c;
  // Adding 0 promotes 'a' to int; a braced list mixing char and int would not deduce a single
  // element type and would not compile.
  for (int c : {0x0B, 0x0C, 'a' + 0, 0, 0xA0}) EXPECT_EQ(is_space_char(c), 0) << c;
  for (const char *s : {"+1", "-", "/", "*", "%", "!", "~", "&", "|", "^", "<", ">", "?", "="})
    EXPECT_EQ(is_operator_start(s), 1) << s;
  for (const char *s : {"a+", "", "(", "."}) EXPECT_EQ(is_operator_start(s), 0) << s;
  EXPECT_EQ(is_operator_start(nullptr), 0);

  struct ClassCase {
    const char *text;
    int alnum, alpha;
  };
  // An empty text passes both checks, since no byte in it fails. Bytes above ASCII and the
  // underscore count as neither letters nor digits.
  const ClassCase classes[] = {
      {"", 1, 1}, {"abcXYZ", 1, 1}, {"abc123", 1, 0}, {"ab c", 0, 0}, {"\xE9t\xE9", 0, 0}, {"a_b", 0, 0},
  };
  for (const auto &c : classes) {
    EXPECT_EQ(is_all_alnum(c.text), c.alnum) << c.text;
    EXPECT_EQ(is_all_alpha(c.text), c.alpha) << c.text;
  }

  EXPECT_EQ(count_char("banana", 'a'), 3);
  // Where char is signed, the byte 0xFF reads as -1, so a plain comparison with the int 255 would
  // miss it.
  EXPECT_EQ(count_char("a\xFF\xFF", 0xFF), 2);
  EXPECT_EQ(count_char(nullptr, 'a'), 0);
  // Two adjacent backslashes count as one: three make a pair and a single, so 2, and four make two
  // pairs, also 2.
  EXPECT_EQ(count_set_chars("\\\\\\", "\\"), 2);  // three backslashes
  EXPECT_EQ(count_set_chars("\\\\\\\\", "\\"), 2);
  EXPECT_EQ(count_set_chars("a\\\\b", "\\ab"), 3);
  EXPECT_EQ(count_set_chars("a,b;c", ",;"), 2);
  EXPECT_EQ(count_set_chars("aa", "A"), 0);
  EXPECT_EQ(count_set_chars(nullptr, "a"), 0);
  EXPECT_EQ(count_set_chars_nocase("aAbB", "a"), 2);
  EXPECT_EQ(count_set_chars_nocase("\xE9\xC9", "\xE9"), 1);  // no folding beyond ASCII
  EXPECT_EQ(count_set_chars_nocase("abc", nullptr), 0);
}

TEST(TextTest, WildcardMatch) {
  struct Case {
    const char *text, *pattern;
    short nocase;
    int expected;
  };
  // A match must cover the whole text, "*" may stand for nothing and "?" needs exactly one byte.
  // For "abcbc" and "*bc", the first "bc" leaves text over, so the star has to grow from "a" to
  // "abc".
  const Case cases[] = {
      {"Hello", "h*O", 0, 0},
      {"Hello", "h*O", 1, 1},
      {"abc", "a?c", 0, 1},
      {"abc", "*", 0, 1},
      {"", "**", 0, 1},
      {"", "", 0, 1},
      {"", "?", 0, 0},
      {"ab", "a", 0, 0},
      {"a", "ab", 0, 0},
      {"abc", "a*", 0, 1},
      {"abc", "*c", 0, 1},
      {"abcbc", "*bc", 0, 1},  // retries past an early partial match
      {"abcbd", "a*bc", 0, 0},
      {"mississippi", "m*iss*ppi", 0, 1},
      {"mississippi", "m*iss*x", 0, 0},
      {"axbxc", "a*?c", 0, 1},
      {"a*b", "a\\*b", 0, 0},  // no escapes
      {"[a]", "[a]", 0, 1},    // no classes
      {"\xC9", "\xE9", 1, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(wildcard_match(c.text, c.pattern, c.nocase), c.expected) << c.text << " ~ " << c.pattern;
  EXPECT_EQ(wildcard_match(nullptr, "*", 0), 0);
  EXPECT_EQ(wildcard_match("a", nullptr, 0), 0);
}

TEST(TextTest, FormatThousands) {
  struct Case {
    const char *src;
    int decimals;
    char sep;
    int group;
    const char *expected;  // nullptr: refused
  };
  // Extra decimals are cut, not rounded, and missing ones are not padded: "123.4567" gives
  // "123.45" and "12" stays "12". With zero or negative decimals the point itself remains. Leading
  // blanks survive in "  12", which needs no separator, but go once "  1234  " is grouped.
  const Case cases[] = {
      {"1234567.891", 2, ',', 3, "1,234,567.89"},
      {"-123456", 2, ',', 3, "-123,456"},
      {"+1234", 2, ',', 3, "+1,234"},
      {"123.4567", 2, ',', 3, "123.45"},
      {"12", 2, ',', 3, "12"},
      {"-123", 2, ',', 3, "-123"},
      {"  12", 2, ',', 3, "  12"},
      {"1234.5", 0, ',', 3, "1,234."},
      {"12.345", 0, ',', 3, "12."},
      {"1234.", 2, ',', 3, "1,234."},
      {"  1234  ", 2, ',', 3, "1,234"},
      {"12345678", 2, '.', 4, "1234.5678"},
      {"123456", 2, ',', 3, "123,456"},
      {"1234.5", -3, ',', 3, "1,234."},
      {"", 2, ',', 3, ""},
      {" \t ", 2, ',', 3, ""},
      {"1234", 2, ',', 0, ""},
  };
  // Shared by all cases, so an expected empty string also proves that the previous case's text was
  // overwritten.
  char out[FORMAT_THOUSANDS_SIZE];
  for (const auto &c : cases) {
    char *r = format_thousands(c.src, out, c.decimals, c.sep, c.group);
    if (!c.expected) {
      EXPECT_EQ(r, nullptr) << c.src;
      continue;
    }
    ASSERT_EQ(r, out) << c.src;
    EXPECT_STREQ(out, c.expected) << c.src;
  }
  EXPECT_STREQ(format_thousands(nullptr, out, 2, ',', 3), "");
  EXPECT_STREQ(format_thousands_static("9876543", 0, ' ', 3), "9 876 543");
  EXPECT_STREQ(format_int_thousands(1234567, 2, ',', 3), "1,234,567");
  // The magnitude of INT_MIN, 2147483648, does not fit in an int, so negating the number before
  // formatting it would overflow.
  EXPECT_STREQ(format_int_thousands(INT_MIN, 2, ',', 3), "-2,147,483,648");
}

TEST(TextTest, FormatThousandsStaysInItsBuffer) {
  struct Case {
    const char *name;
    std::string src;
    int decimals;
    int group;
    size_t expected_len;  // 0: refused
  };
  const std::string many(400, '7');
  // Grouped text has a tighter limit than ungrouped text. 150 digits with a group of 200 need no
  // separator and come back whole, but 90 digits with 29 separators would make 119 characters and
  // are refused, while 75 digits with 24 separators make 99 and pass.
  const Case cases[] = {
      {"long text kept", "12." + many, 1000, 3, FORMAT_THOUSANDS_SIZE - 1},
      {"long fraction", "1234567." + many, 1000, 3, FORMAT_THOUSANDS_SIZE - 1},
      {"huge decimals short fraction", "1234.5", INT_MAX, 3, 7},
      {"wide group keeps text", std::string(150, '1'), 2, 200, 150},
      {"grouped too long", std::string(90, '1'), 2, 3, 0},
      {"grouped just fits", std::string(75, '1'), 2, 3, 99},
  };
  for (const auto &c : cases) {
    // The bytes beyond the documented buffer must stay untouched.
    std::vector<char> buf(FORMAT_THOUSANDS_SIZE + 64, '#');
    char *r = format_thousands(c.src.c_str(), buf.data(), c.decimals, ',', c.group);
    // Runs before the refusal check, so a refused call is also held to leaving the bytes past the
    // buffer alone.
    for (size_t i = FORMAT_THOUSANDS_SIZE; i < buf.size(); i++)
      ASSERT_EQ(buf[i], '#') << c.name << ": wrote past the buffer";
    if (c.expected_len == 0) {
      EXPECT_EQ(r, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(strlen(r), c.expected_len) << c.name;
  }
}

TEST(TextTest, PrintRepeat) {
  testing::internal::CaptureStdout();
  // A last argument of 1 adds a line end, even for a count of zero: the newline after "===" in the
  // expected output comes from the third call.
  print_repeat('-', 5, 1);
  print_repeat('=', 3, 0);
  print_repeat('x', 0, 1);
  print_repeat('x', -4, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "-----\n===\n");
}

TEST(TextTest, Comparators) {
  struct Case {
    const char *a, *b;
    int exact, caseless;  // signs
  };
  // "_" (0x5F) lies between "A" (0x41) and "a" (0x61), so it sorts after "A" exactly but before it
  // once "A" is folded to lower case.
  const Case cases[] = {
      {"abc", "abd", -1, -1},
      {"abc", "abc", 0, 0},
      {"ab", "abc", -1, -1},
      {"B", "a", -1, 1},
      {"ABC", "abc", -1, 0},
      {"\xE9", "z", 1, 1},   // bytes compare unsigned
      {"_", "A", 1, -1},     // caseless folds to lower case, as the C runtime does
      {"\xC9", "\xE9", -1, -1},
      {nullptr, "", 0, 0},   // NULL entries are empty
      {nullptr, "a", -1, -1},
  };
  for (const auto &c : cases) {
    const char *a = c.a, *b = c.b;
    // Building a std::string from a null pointer is undefined, hence the substitute text for a; b
    // is non-null in every case.
    SCOPED_TRACE(std::string(a ? a : "(null)") + " vs " + b);
    EXPECT_EQ(sign(compare_str_asc(&a, &b)), c.exact);
    EXPECT_EQ(sign(compare_str_desc(&a, &b)), -c.exact);
    EXPECT_EQ(sign(compare_stri_asc(&a, &b)), c.caseless);
    EXPECT_EQ(sign(compare_stri_desc(&a, &b)), -c.caseless);
  }
  // The difference is -0.5, which would become 0, and so "equal", if it were simply converted to
  // int.
  double lo = 0.2, hi = 0.7;
  EXPECT_EQ(compare_doubles(&lo, &hi), -1);  // closer than 1 yet not equal
  EXPECT_EQ(compare_doubles(&hi, &lo), 1);
  EXPECT_EQ(compare_doubles(&lo, &lo), 0);
  // Subtracting these in 32 bits gives 1 - 0xFFFFFFFF = 2, which would wrongly rank the small
  // value above the big one.
  unsigned small = 1, big = 0xFFFFFFFFu;
  EXPECT_EQ(compare_uint(&small, &big), -1);  // no signed wrap-around
  EXPECT_EQ(compare_uint(&big, &small), 1);
  EXPECT_EQ(compare_uint(&big, &big), 0);
}

namespace {

std::vector<std::string> sorted(const std::vector<std::string> &in, short ascending, short nocase) {
  char **list = NULL;
  int n = 0;
  for (const auto &s : in) {
    const char *p = s.c_str();
    // The returned count must be carried into the next call, as it tells argv_append how many
    // entries the list already holds.
    n = argv_append(&list, n, &p, 1, 0);
  }
  sort_strings(&list, n, ascending, nocase);
  // The strings are copied out before argv_free releases the list.
  std::vector<std::string> out(list, list + n);
  argv_free(&list, n);
  return out;
}

bool same_key(const std::string &s, const char *key) {
  const char *p = s.c_str();
  return compare_stri_asc(&p, &key) == 0;
}

}  // namespace

TEST(TextTest, SortStrings) {
  using V = std::vector<std::string>;
  EXPECT_EQ(sorted({"b", "c", "a"}, 1, 0), (V{"a", "b", "c"}));
  EXPECT_EQ(sorted({"b", "c", "a"}, 0, 0), (V{"c", "b", "a"}));
  EXPECT_EQ(sorted({"b", "c", "a"}, 2, 0), (V{"c", "b", "a"}));  // only exactly 1 ascends
  EXPECT_EQ(sorted({"b", "B", "a", "A"}, 1, 0), (V{"A", "B", "a", "b"}));
  EXPECT_EQ(sorted({"b", "A", "a", "B"}, 1, 1), (V{"A", "a", "b", "B"}));
  // Equal keys keep their input order when descending too, so "b" stays before "B" and "A" before
  // "a"; reversing an ascending result would swap them.
  EXPECT_EQ(sorted({"b", "A", "a", "B"}, 0, 1), (V{"b", "B", "A", "a"}));
  // An empty list and a null list address with a non-zero count must both simply return; there is
  // no result to compare.
  char **none = NULL;
  sort_strings(&none, 0, 1, 0);
  sort_strings(nullptr, 3, 1, 0);
}

TEST(TextTest, SortStringsIsStable) {
  // Many entries equal under case folding: each key's spellings must come
  // out in the order they went in, whichever direction is sorted.
  const char *spellings[][3] = {{"key", "KEY", "Key"}, {"mid", "MID", "Mid"}, {"zed", "ZED", "Zed"}};
  std::vector<std::string> in;
  // Gives 120 entries, 40 for each key, with the keys in descending order and the spelling
  // changing every round.
  for (int round = 0; round < 40; round++)
    for (int k = 2; k >= 0; k--) in.push_back(spellings[k][round % 3]);
  for (short ascending : {1, 0}) {
    std::vector<std::string> out = sorted(in, ascending, 1);
    for (int k = 0; k < 3; k++) {
      std::vector<std::string> want, got;
      for (const auto &s : in)
        if (same_key(s, spellings[k][0])) want.push_back(s);
      for (const auto &s : out)
        if (same_key(s, spellings[k][0])) got.push_back(s);
      EXPECT_EQ(got, want) << "key " << k << (ascending ? " ascending" : " descending");
    }
    // The comparison of groups would also pass on an unsorted list, so the first entry is checked
    // to show that sorting took place in the requested direction.
    EXPECT_TRUE(same_key(out.front(), ascending ? "key" : "zed"));
  }
}
