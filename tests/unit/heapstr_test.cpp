/*
 * Checks the C-string helpers one family at a time: strings that grow on the heap, bounded copies,
 * case folding and searches. The heap helpers take the address of a char pointer, so one variable
 * carries the string from call to call until heapstr_free sets it back to null. The search helpers
 * return 1-based positions with 0 for no match, so a hit on the first byte is 1. The tests share
 * no state.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "incw/heapstr.h"

TEST(HeapString, AppendRules) {
  char *s = NULL;
  heapstr_append(&s, NULL, 0);
  EXPECT_EQ(s, nullptr);  // appending NULL leaves it NULL
  heapstr_append(&s, "", 0);
  ASSERT_NE(s, nullptr);  // appending empty allocates
  EXPECT_STREQ(s, "");
  // The count is an upper limit, not a length: 3 takes "abc" out of "abcdef", while 10 stops at
  // the end of "ab", which gives "abcab".
  heapstr_append(&s, "abcdef", 3);
  heapstr_append(&s, "ab", 10);
  EXPECT_STREQ(s, "abcab");
  heapstr_append_char(&s, 'z');
  EXPECT_STREQ(s, "abcabz");
  EXPECT_EQ(heapstr_free(&s), nullptr);
  EXPECT_EQ(s, nullptr);
  heapstr_free(&s);  // freeing NULL again is harmless
  EXPECT_EQ(s, nullptr);
}

TEST(HeapString, MakestrFillsAtLeastOne) {
  char *s = NULL;
  makestr(&s, 0, '*');
  EXPECT_STREQ(s, "*");
  heapstr_free(&s);
  makestr(&s, 4, '*');
  EXPECT_STREQ(s, "****");
  heapstr_free(&s);
}

TEST(HeapString, WideToAnsi) {
  // 0x00E9 keeps its value, the euro sign 0x20AC becomes byte 0x80 as in Windows-1252, and 0x4E2D
  // has no such byte and becomes '?'. The surrogate pair 0xD83D 0xDE00 is one character, so it
  // adds one '?' and not two.
  const char16_t text[] = {u'A', 0x00E9, 0x20AC, 0x4E2D, 0xD83D, 0xDE00, u'z', 0};
  char *s = wide_to_ansi(text, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "A\xE9\x80??z");
  free(s);
  EXPECT_EQ(wide_to_ansi(text, 3), nullptr);  // longer than max: no truncation
  EXPECT_EQ(wide_to_ansi(nullptr, 0), nullptr);
}

TEST(BoundedCopy, CopiesAndLengths) {
  char buf[16] = "xyz";
  // A limit of 0 copies nothing here but still terminates the buffer, so the old "xyz" is gone.
  // For copy_until_chars below, 0 means no limit.
  strcpy_max(buf, "hello", 0);
  EXPECT_STREQ(buf, "");
  strcpy_max(buf, "hello", 3);
  EXPECT_STREQ(buf, "hel");
  char *end = strcat_max(buf, "lo world", 2);
  EXPECT_STREQ(buf, "hello");
  EXPECT_EQ(end, buf + 5);
  EXPECT_EQ(*end, '\0');
  EXPECT_EQ(strlen_max("hello", 3), 3);
  EXPECT_EQ(strlen_max("hi", 30), 2);
  EXPECT_EQ(strlen_max(nullptr, 3), 0);
  EXPECT_EQ(strlen_upto("hello", 0), 0);
  copy_until_chars(buf, "1234.56", ".,", 0);
  EXPECT_STREQ(buf, "1234");
  copy_until_chars(buf, "1234.56", ".,", 2);
  EXPECT_STREQ(buf, "12");
  copy_until_chars(buf, "1234.56", "", 0);
  EXPECT_STREQ(buf, "1234.56");
}

TEST(CaseFolding, AsciiOnly) {
  EXPECT_EQ(ascii_toupper('a'), 'A');
  EXPECT_EQ(ascii_tolower('Z'), 'z');
  EXPECT_EQ(ascii_toupper('{'), '{');
  EXPECT_EQ((unsigned char)fold_upper(0xE9), 0xE9);
  EXPECT_EQ(instr_nocase("\xC9t\xE9", "\xC9"), 1);
  // The 't' does match 'T', so a hit at 2 would mean that 0xE9 had been folded to 0xC9.
  EXPECT_EQ(instr_nocase("\xC9t\xE9", "T\xC9"), 0);  // accented letters never fold
  EXPECT_TRUE(equal_nocase("ElseIf", "elseif"));
  EXPECT_FALSE(equal_nocase("else", "elseif"));
  EXPECT_FALSE(equal_nocase("\xC9", "\xE9"));
  EXPECT_FALSE(equal_nocase(nullptr, ""));
}

struct SearchCase {
  const char *name;
  int (*fn)(const char *, const char *);
  const char *a, *b;
  int expected;
};

TEST(Search, SubstringAndSetTable) {
  // The overlap rows tell the two directions apart: "aa" fits in "aaa" at 1 and at 2, so instr
  // must give 1 and rinstr 2.
  const SearchCase cases[] = {
      {"instr", instr, "abcabc", "bc", 2},
      {"rinstr", rinstr, "abcabc", "bc", 5},
      {"instr overlap", instr, "aaa", "aa", 1},
      {"rinstr overlap", rinstr, "aaa", "aa", 2},
      {"instr empty needle", instr, "abc", "", 0},
      {"instr null hay", instr, nullptr, "a", 0},
      {"instr longer needle", instr, "ab", "abc", 0},
      {"rinstr longer needle", rinstr, "ab", "abc", 0},
      {"instr_nocase", instr_nocase, "ABC", "bc", 2},
      {"rinstr_nocase", rinstr_nocase, "xAbxab", "AB", 5},
      {"strpbrk_pos", strpbrk_pos, "hello", "xyzl", 3},
      {"strrpbrk_pos", strrpbrk_pos, "hello", "xyzl", 4},
      {"strpbrk empty set", strpbrk_pos, "hello", "", 0},
      {"strpbrk null", strpbrk_pos, nullptr, "a", 0},
      {"strpbrk_pos_nocase", strpbrk_pos_nocase, "hello", "L", 3},
      {"strrpbrk_pos_nocase", strrpbrk_pos_nocase, "hello", "LH", 4},
      {"find_any_of", find_any_of, "a-b", "-", 2},
      {"find_set_char empty", find_set_char, "abc", "", 0},
      {"find_set_char_nocase", find_set_char_nocase, "abc", "C", 3},
  };
  for (const auto &c : cases) EXPECT_EQ(c.fn(c.a, c.b), c.expected) << c.name;
}

TEST(Search, SingleByte) {
  EXPECT_EQ(strrchr_pos("a/b/c", '/'), 4);
  EXPECT_EQ(strchr_pos("abc", 0), 0);
  EXPECT_EQ(strrchr_pos("abc", 0), 4);  // NUL found at the terminator
  EXPECT_EQ(strrchr_pos(nullptr, 'a'), 0);
  EXPECT_EQ(strchr_pos("", 'a'), 0);
  EXPECT_EQ(strchr_pos_nocase("abC", 'c'), 3);
  // The byte is passed as the int 255, while a plain char holding it may read as -1, so the match
  // depends on comparing both as the same type.
  EXPECT_EQ(strchr_pos("ab\xFF", 0xFF), 3);
}
