/*
 * Exercises two families of text edits: those that work inside a caller's buffer and those that
 * may reallocate a heap string. In-place cases run from tables, each on its own copy with a guard
 * byte behind it, so a wrong result and a write past the end are told apart. Capacity-limited
 * replacements are checked against the size they were told, not the real one. Heap edits take the
 * address of the pointer, and the tests read the text back through that pointer. Separate tests
 * cover null, empty and otherwise refused arguments.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>

#include "incw/heapstr.h"
#include "incw/textedit.h"

namespace {

// An in-place edit applied to a copy of `input`; `expected` is the text after.
struct EditCase {
  const char *name;
  const char *input;
  // Gets a writable, terminated text. The wrappers drop the edit's return value, so return values
  // are tested separately.
  std::function<void(char *)> edit;
  const char *expected;
};

void run_edits(const EditCase *cases, size_t n) {
  for (size_t i = 0; i < n; i++) {
    const EditCase &c = cases[i];
    // A guard byte past the terminator catches writes beyond the text.
    std::string buf = std::string(c.input) + '\0' + '#';
    c.edit(&buf[0]);
    EXPECT_STREQ(buf.c_str(), c.expected) << c.name;
    // The guard's place follows from the original input, not the edited text: for abc the
    // terminator is at index 3 and the guard at 4. An edit may therefore shorten the text but not
    // lengthen it.
    EXPECT_EQ(buf[strlen(c.input) + 1], '#') << c.name << ": wrote past the text";
  }
}

// An emptied heap string may be held as null or as an empty text; both count as empty here.
std::string heap_text(const char *s) { return s ? s : ""; }

}  // namespace

// Squeezing goes once from left to right and turns each pair into one character, so five x become
// three, and runs of 2, 3 and 4 blanks become 1, 2 and 2. A shift by the whole length still fills;
// a longer or negative one changes nothing. A fill of 0 ends the text early instead of padding it.
// The 0xE9 row makes sure a high byte matches even where char is signed.
TEST(TextEdit, DeleteAndTrim) {
  const EditCase cases[] = {
      {"shift fill", "abcdef", [](char *s) { shift_left_fill(s, 2, '*'); }, "cdef**"},
      {"shift no fill", "abcdef", [](char *s) { shift_left_fill(s, 2, 0); }, "cdef"},
      {"shift whole", "abc", [](char *s) { shift_left_fill(s, 3, '-'); }, "---"},
      {"shift too far", "abcdef", [](char *s) { shift_left_fill(s, 7, '*'); }, "abcdef"},
      {"shift negative", "abc", [](char *s) { shift_left_fill(s, -1, '*'); }, "abc"},
      {"squeeze runs", "a  b   c    d", [](char *s) { squeeze_char(s, ' '); }, "a b  c  d"},
      {"squeeze five", "xxxxx", [](char *s) { squeeze_char(s, 'x'); }, "xxx"},
      {"squeeze trailing", "ab  ", [](char *s) { squeeze_char(s, ' '); }, "ab "},
      {"squeeze high byte", "\xE9\xE9\xE9", [](char *s) { squeeze_char(s, 0xE9); }, "\xE9\xE9"},
      {"strip first", "{x}", [](char *s) { strip_first_if(s, "{"); }, "x}"},
      {"strip first only one", "{{x", [](char *s) { strip_first_if(s, "{"); }, "{x"},
      {"strip first absent", "x}", [](char *s) { strip_first_if(s, "{"); }, "x}"},
      {"strip last", "x}}", [](char *s) { strip_last_if(s, "}"); }, "x}"},
      {"strip last empty", "", [](char *s) { strip_last_if(s, "}"); }, ""},
      {"ltrim set", " \t ab ", [](char *s) { ltrim_set(s, " \t"); }, "ab "},
      {"ltrim char", "00120", [](char *s) { ltrim_char(s, '0'); }, "120"},
      {"ltrim char NUL", "abc", [](char *s) { ltrim_char(s, 0); }, "abc"},
      {"rtrim line end", "abc\r\n", [](char *s) { rtrim_set(s, "\r\n"); }, "abc"},
      {"rtrim all set", "\r\n\r", [](char *s) { rtrim_set(s, "\r\n"); }, ""},
      {"rtrim char", "1.500", [](char *s) { rtrim_char(s, '0'); }, "1.5"},
      {"trim set", "  ab  ", [](char *s) { trim_set(s, "\t "); }, "ab"},
      {"trim blanks only", "   ", [](char *s) { trim_set(s, " "); }, ""},
      {"trim empty set", " a ", [](char *s) { trim_set(s, ""); }, " a "},
  };
  run_edits(cases, sizeof cases / sizeof cases[0]);
}

TEST(TextEdit, GuardsAndResults) {
  EXPECT_EQ(rtrim_char(nullptr, 'a'), nullptr);
  EXPECT_EQ(trim_set(nullptr, " "), nullptr);
  char buf[] = "ab";
  EXPECT_EQ(trim_set(buf, nullptr), nullptr);
  EXPECT_EQ(ltrim_set(nullptr, " "), nullptr);
  EXPECT_EQ(shift_left_fill(nullptr, 1, 0), nullptr);
  char run[] = "aa  ";
  // Four characters, two of them blanks, shrink to three. The next line squeezes the result again,
  // which finds no pair left and again returns the end.
  EXPECT_EQ(squeeze_char(run, ' '), run + 3);  // points at the new terminator
  EXPECT_EQ(*squeeze_char(run, ' '), '\0');
  EXPECT_EQ(squeeze_char(nullptr, ' '), nullptr);
}

// A zero replacement means two different things: replace_char writes it as a terminator, so
// ab-cd-e ends at ab, while replace_set_chars drops the matching characters and closes the gaps.
TEST(TextEdit, ReplaceBytes) {
  const EditCase cases[] = {
      {"replace char", "a-b-c", [](char *s) { replace_char(s, '-', '+'); }, "a+b+c"},
      {"replace char to NUL", "ab-cd-e", [](char *s) { replace_char(s, '-', 0); }, "ab"},
      {"replace high byte", "x\xFFy", [](char *s) { replace_char(s, 0xFF, '?'); }, "x?y"},
      {"set to dot", "a-b_c", [](char *s) { replace_set_chars(s, "-_", '.'); }, "a.b.c"},
      {"set deleted", "a-b_c", [](char *s) { replace_set_chars(s, "-_", 0); }, "abc"},
      {"set all deleted", "--", [](char *s) { replace_set_chars(s, "-", 0); }, ""},
  };
  run_edits(cases, sizeof cases / sizeof cases[0]);
}

// The text can't grow in place, so a longer replacement is refused as a whole, and so is an empty
// one. Replaced text is not searched again: aaaa has matches at 0 and 2 and gives aa, where a
// rescan would give a.
TEST(TextEdit, ReplaceAllInPlace) {
  const EditCase cases[] = {
      {"shorter", "a--b--c", [](char *s) { replace_all(s, "--", "+", 0); }, "a+b+c"},
      {"longer refused", "a-b", [](char *s) { replace_all(s, "-", "++", 0); }, "a-b"},
      {"no rescan", "aaaa", [](char *s) { replace_all(s, "aa", "a", 0); }, "aa"},
      {"case kept", "xAbyab", [](char *s) { replace_all(s, "ab", "Z", 0); }, "xAbyZ"},
      {"caseless", "xAbyab", [](char *s) { replace_all(s, "ab", "Z", 1); }, "xZyZ"},
      {"empty repl refused", "a-b", [](char *s) { replace_all(s, "-", "", 0); }, "a-b"},
      {"same length", "cat hat", [](char *s) { replace_all(s, "at", "og", 0); }, "cog hog"},
  };
  run_edits(cases, sizeof cases / sizeof cases[0]);
}

TEST(TextEdit, ReplaceFirstInBuffer) {
  struct Case {
    const char *name;
    bool checked;
    const char *input;
    // The size the function is told, terminator included. Hello World needs 12; putting Everyone
    // in place of World needs 11 - 5 + 8 + 1 = 15, so 12 is refused and 15 just fits.
    int cap;
    const char *find, *repl;
    bool ok;  // a NULL result leaves the text as it was
    const char *expected;
  };
  // Both variants ignore case. They part on an empty replacement: the plain one succeeds but
  // leaves the text alone, the checked one deletes the match. A text already longer than the
  // capacity is refused, even for a replacement of equal length.
  const Case cases[] = {
      {"fits exactly", false, "Hello World", 12, "WORLD", "There", true, "Hello There"},
      {"no room", false, "Hello World", 12, "world", "Everyone", false, "Hello World"},
      {"room", false, "Hello World", 15, "world", "Everyone", true, "Hello Everyone"},
      {"shrinks", false, "Hello World", 12, "hello ", "", true, "Hello World"},
      {"shorter", false, "Hello World", 12, "hello", "Hi", true, "Hi World"},
      {"first only", false, "abab", 5, "B", "x", true, "axab"},
      {"absent", false, "abc", 4, "z", "y", false, "abc"},
      {"text over cap", false, "abcdef", 4, "a", "b", false, "abcdef"},
      {"checked fits", true, "Hello World", 12, "WORLD", "There", true, "Hello There"},
      {"checked no room", true, "Hello World", 12, "o", "oo", false, "Hello World"},
      {"checked deletes", true, "Hello World", 12, " world", "", true, "Hello"},
      {"checked absent", true, "abc", 4, "z", "y", false, "abc"},
  };
  for (const auto &c : cases) {
    char buf[32];
    // Filling the buffer with a visible character makes a lost terminator show up as extra text in
    // the comparison.
    memset(buf, '#', sizeof buf);
    strcpy(buf, c.input);
    char *r = c.checked ? replace_first_nocase_checked(buf, c.cap, c.find, c.repl)
                        : replace_first_nocase(buf, c.cap, c.find, c.repl);
    EXPECT_EQ(r != nullptr, c.ok) << c.name;
    EXPECT_STREQ(buf, c.expected) << c.name;
    size_t used = strlen(buf) + 1;
    // The larger of the two sizes is the limit because one case starts over its capacity: abcdef
    // takes 7 bytes where 4 are allowed, and has to stay whole.
    EXPECT_LE(used, (size_t)std::max(c.cap, (int)strlen(c.input) + 1)) << c.name;
  }
  char buf[] = "abc";
  // A non-null return from the plain variant therefore does not prove a replacement; the checked
  // variant returns null for the same arguments.
  EXPECT_EQ(replace_first_nocase(buf, 0, "a", "b"), buf);  // guards return the text
  EXPECT_EQ(replace_first_nocase(nullptr, 4, "a", "b"), nullptr);
  EXPECT_EQ(replace_first_nocase_checked(buf, 0, "a", "b"), nullptr);
  EXPECT_EQ(replace_first_nocase_checked(buf, 4, nullptr, "b"), nullptr);
  EXPECT_STREQ(buf, "abc");
}

// Of the three functions, the exact one alone treats an empty replacement as deletion; the
// caseless ones leave the text as it was. It also accepts a replacement that contains the search
// text, since it moves on past what it wrote: abab with a turned into aa gives aabaab.
TEST(TextEdit, HeapReplacements) {
  struct Case {
    const char *name;
    int which;  // 0 first caseless, 1 all caseless, 2 all exact
    const char *input, *find, *repl;
    const char *expected;
  };
  const Case cases[] = {
      {"first grows", 0, "a $H b $h", "$h", "<D>", "a <D> b $h"},
      {"first shrinks", 0, "a <D> b", "<d>", "x", "a x b"},
      {"first absent", 0, "abc", "zz", "yyy", "abc"},
      {"first empty repl", 0, "abc", "b", "", "abc"},
      {"all caseless", 1, "$H-$h-$H", "$h", "<D>", "<D>-<D>-<D>"},
      {"all caseless shrinks", 1, "xXyXx", "x", "-", "--y--"},
      {"all empty repl", 1, "abc", "b", "", "abc"},
      {"all exact", 2, "a-b-c", "-", "::", "a::b::c"},
      {"all exact no rescan", 2, "abab", "a", "aa", "aabaab"},
      {"all exact deletes", 2, "abab", "ab", "", ""},
      {"all exact case kept", 2, "aAa", "a", "b", "bAb"},
      {"all exact absent", 2, "abc", "z", "y", "abc"},
  };
  for (const auto &c : cases) {
    char *text = NULL;
    heapstr_append(&text, c.input, 0);
    // The two replace-all functions return the text pointer, which may have moved. EXPECT_EQ holds
    // text by reference, so the comparison sees the value after the call and not the one before.
    if (c.which == 0)
      replace_first_nocase_heap(&text, c.find, c.repl);
    else if (c.which == 1)
      EXPECT_EQ(replace_all_dynamic_nocase(&text, c.find, c.repl), text) << c.name;
    else
      EXPECT_EQ(replaces_all_dynamic(&text, c.find, c.repl), text) << c.name;
    EXPECT_EQ(heap_text(text), c.expected) << c.name;
    heapstr_free(&text);
  }
}

TEST(TextEdit, HeapReplacementGuards) {
  char *text = NULL;
  heapstr_append(&text, "a $h b", 0);
  // A replacement holding its own text would loop for ever: refused.
  EXPECT_EQ(replace_all_dynamic_nocase(&text, "$h", "x$H"), nullptr);
  EXPECT_STREQ(text, "a $h b");
  EXPECT_EQ(replace_all_dynamic_nocase(nullptr, "a", "b"), nullptr);
  // An empty search text is no error: the text comes back unchanged, unlike the null returned for
  // a refused replacement.
  EXPECT_EQ(replaces_all_dynamic(&text, "", "x"), text);
  EXPECT_STREQ(text, "a $h b");
  replace_first_nocase_heap(nullptr, "a", "b");
  heapstr_free(&text);
  // Freeing has set text to null, so these calls get a valid address that holds no string. Neither
  // of them may create one.
  EXPECT_EQ(replaces_all_dynamic(&text, "a", "b"), nullptr);
  replace_first_nocase_heap(&text, "a", "b");
  EXPECT_EQ(text, nullptr);
}
