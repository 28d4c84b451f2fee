/*
 * Exercises the functions of incw/strarray.h on arrays of C strings that the caller owns:
 * allocation, appending, removal and the splitters. An array is a pointer plus a separate count;
 * append, remove and split return the count, and argv_free needs it again to release the entries.
 * Small factory functions give the splitters one common signature, so that a single table of texts
 * and expected fields can drive them. Results are compared through contents(), which hides the
 * difference between a NULL entry and an empty one; tests that care about it look at the pointers
 * directly.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "incw/strarray.h"

namespace {

using Strings = std::vector<std::string>;

// NULL entries read as empty, as every holder of an array reads them.
Strings contents(char **list, int count) {
  // Entries are reached by count, not up to a terminator, so a NULL list is fine with count 0.
  Strings out;
  for (int i = 0; i < count; i++) out.push_back(list[i] ? list[i] : "");
  return out;
}

// Builds an owned array from literals.
struct Array {
  // The destructor releases count entries, so a test that appends must store the returned count
  // back here.
  char **list = NULL;
  int count = 0;
  explicit Array(const Strings &items) {
    for (const auto &s : items) {
      const char *p = s.c_str();
      // One append per item, with cap 0 meaning no cap. The text is copied, so the pointer into s
      // need not outlive the call.
      count = argv_append(&list, count, &p, 1, 0);
    }
  }
  ~Array() { argv_free(&list, count); }
  Strings get() const { return contents(list, count); }
};

using Splitter = std::function<int(const char *, char ***)>;

// expected is matched through contents(), so "" in a row stands for a NULL field as well as for an
// allocated empty one.
struct SplitCase {
  const char *name;
  Splitter split;
  const char *text;
  Strings expected;
};

// The lambda copies the pointer, not the characters, so set must outlive the Splitter; the table
// passes string literals. The same holds for the string arguments of the factories below.
Splitter on_chars(const char *set, int nocase = 0) {
  return [=](const char *t, char ***l) { return split_on_chars(t, l, set, nocase); };
}
Splitter on_chars_keep(const char *set) {
  return [=](const char *t, char ***l) { return split_on_chars_keep_empty(t, l, set); };
}
// A nonzero keep stores empty fields, except the one after a trailing separator: "a::b::" gives a
// and b either way.
Splitter on_str(const char *sep, int keep) {
  return [=](const char *t, char ***l) { return split_on_str(t, l, sep, keep); };
}
Splitter on_str_nocase(const char *sep) {
  return [=](const char *t, char ***l) { return split_on_str_nocase(t, l, sep); };
}
Splitter on_strtok(const char *delims) {
  return [=](const char *t, char ***l) { return split_strtok(t, l, delims); };
}
// A max of 0 sets no limit; a positive one ends the split after that many stored fields.
Splitter on_csv(int max) {
  return [=](const char *t, char ***l) { return split_csv(t, l, max); };
}

}  // namespace

TEST(StringArray, AllocAndFree) {
  char **list = NULL;
  EXPECT_EQ(argv_alloc(&list, 0, 5), nullptr);  // count <= 0 leaves *list alone
  // Length 0 gives an array of NULL entries; a positive length, as below, gives writable empty
  // strings.
  ASSERT_NE(argv_alloc(&list, 3, 0), nullptr);
  for (int i = 0; i < 3; i++) EXPECT_EQ(list[i], nullptr);
  argv_free(&list, 3);
  EXPECT_EQ(list, nullptr);
  ASSERT_NE(argv_alloc(&list, 2, 8), nullptr);
  for (int i = 0; i < 2; i++) {
    ASSERT_NE(list[i], nullptr);
    EXPECT_STREQ(list[i], "");
    // Eight characters and the final NUL take 9 bytes, one more than the length asked for.
    strcpy(list[i], "12345678");  // room for len characters
  }
  argv_free(&list, 2);
  argv_free(&list, 2);  // freeing a NULL array does nothing
  EXPECT_EQ(list, nullptr);
}

TEST(StringArray, AppendCopiesAndCaps) {
  const char *abc[] = {"a", "b", "c"};
  char **list = NULL;
  int n = argv_append(&list, 0, abc, 2, 0);
  EXPECT_EQ(n, 2);
  EXPECT_NE(list[0], abc[0]);  // entries are copies
  EXPECT_EQ(argv_append(&list, n, abc, 3, 2), 2);  // at the cap: nothing added
  n = argv_append(&list, n, abc, 3, 4);           // only what fits under the cap
  EXPECT_EQ(contents(list, n), (Strings{"a", "b", "a", "b"}));
  // A cap of 0 means no limit, but a negative one adds nothing.
  EXPECT_EQ(argv_append(&list, n, abc, 3, -1), 4);
  EXPECT_EQ(argv_append(&list, n, abc, 0, 0), 4);
  // Without a list address the answer is 0, not the old count, so it is not stored in n, which
  // still counts the entries to free.
  EXPECT_EQ(argv_append(nullptr, n, abc, 1, 0), 0);
  const char *gap[] = {NULL};
  n = argv_append(&list, n, gap, 1, 0);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(list[4], nullptr);
  argv_free(&list, n);
}

TEST(StringArray, AppendWidens) {
  Array a({"x", "y", "z"});
  // A null source adds that many NULL entries, here 3 + 2 = 5.
  a.count = argv_append(&a.list, a.count, nullptr, 2, 0);
  EXPECT_EQ(a.get(), (Strings{"x", "y", "z", "", ""}));
  EXPECT_EQ(a.list[3], nullptr);
  // A cap below the count keeps only the first entries; the rest are released.
  a.count = argv_append(&a.list, a.count, nullptr, 1, 2);
  // With a null source the cap does not limit the count: 5 + 1 = 6, with entries 2 to 5 reading as
  // empty.
  EXPECT_EQ(a.count, 6);
  EXPECT_EQ(a.get(), (Strings{"x", "y", "", "", "", ""}));
  char **none = NULL;
  EXPECT_EQ(argv_append(&none, 0, nullptr, 3, 0), 0);
  EXPECT_EQ(none, nullptr);
}

// argv_remove takes out the first match and moves the last entry into its place, so order is not
// kept. An empty search text removes nothing, even when an empty entry is there.
TEST(StringArray, Remove) {
  struct Case {
    const char *name;
    Strings start;
    const char *text;
    short nocase;
    Strings expected;
  };
  const Case cases[] = {
      {"first moves last in", {"a", "b", "c"}, "a", 0, {"c", "b"}},
      {"middle", {"a", "b", "c"}, "b", 0, {"a", "c"}},
      {"last", {"a", "b", "c"}, "c", 0, {"a", "b"}},
      {"first match only", {"a", "b", "a"}, "a", 0, {"a", "b"}},
      {"absent", {"a", "b"}, "z", 0, {"a", "b"}},
      {"exact case", {"A", "b"}, "a", 0, {"A", "b"}},
      {"caseless", {"x", "Ab"}, "aB", 1, {"x"}},
      {"caseless not prefix", {"abc"}, "AB", 1, {"abc"}},
      {"empty text", {"a", ""}, "", 0, {"a", ""}},
  };
  for (const auto &c : cases) {
    Array a(c.start);
    // The returned count and the one updated through the pointer must agree, because get() reads
    // a.count.
    EXPECT_EQ(argv_remove(&a.list, &a.count, c.text, c.nocase), (int)c.expected.size()) << c.name;
    EXPECT_EQ(a.get(), c.expected) << c.name;
  }
  Array one({"only"});
  EXPECT_EQ(argv_remove(&one.list, &one.count, "only", 0), 0);
  // Taking out the final entry also frees the array, so the next call starts from NULL and count
  // 0.
  EXPECT_EQ(one.list, nullptr);
  EXPECT_EQ(argv_remove(&one.list, &one.count, "only", 0), 0);
  Array holes({"a"});
  holes.count = argv_append(&holes.list, holes.count, nullptr, 1, 0);
  EXPECT_EQ(argv_remove(&holes.list, &holes.count, "b", 0), 2);  // NULL entries are skipped
}

TEST(StringArray, SplitterFieldRules) {
  // split_on_chars treats a run of delimiters as one: a leading run gives one empty field, a
  // trailing run none. The keep-empty form gives one field more than there are delimiters, so even
  // "" gives one. split_on_str matches from the left without overlap: "aaab" cut at "aa" is "" and
  // "ab". In split_csv a quote character is never stored, and line ends are dropped, ending a
  // field only outside quotes.
  const SplitCase cases[] = {
      {"chars runs", on_chars(","), "a,,b,", {"a", "b"}},
      {"chars leading run", on_chars(","), ",a", {"", "a"}},
      {"chars only delims", on_chars(","), ",,,", {""}},
      {"chars blanks", on_chars(" "), " a  b ", {"", "a", "b"}},
      {"chars no delim", on_chars(","), "abc", {"abc"}},
      {"chars set", on_chars(",;"), "a;,b", {"a", "b"}},
      {"chars exact case", on_chars("x"), "aXbxc", {"aXb", "c"}},
      {"chars nocase", on_chars("x", 1), "aXbxc", {"a", "b", "c"}},
      {"chars empty", on_chars(","), "", {}},
      {"keep middle", on_chars_keep(","), "a,,b", {"a", "", "b"}},
      {"keep trailing", on_chars_keep(","), "a,b,", {"a", "b", ""}},
      {"keep lone", on_chars_keep(","), ",", {"", ""}},
      {"keep empty text", on_chars_keep(","), "", {""}},
      {"keep exact case", on_chars_keep("x"), "aXb", {"aXb"}},
      {"str drops", on_str("--", 0), "x--y----z", {"x", "y", "z"}},
      {"str keeps", on_str("--", 1), "x--y----z", {"x", "y", "", "z"}},
      {"str trailing", on_str("::", 0), "a::b::", {"a", "b"}},
      {"str trailing kept", on_str("::", 1), "a::b::", {"a", "b"}},
      {"str leading", on_str("::", 0), "::a", {"a"}},
      {"str leading kept", on_str("::", 1), "::a", {"", "a"}},
      {"str no overlap", on_str("aa", 1), "aaab", {"", "ab"}},
      {"str exact case", on_str("AB", 0), "xabyABz", {"xaby", "z"}},
      {"str empty", on_str(",", 1), "", {}},
      {"str nocase", on_str_nocase("AB"), "xabyABz", {"x", "y", "z"}},
      {"str nocase drops", on_str_nocase("-"), "-a--b-", {"a", "b"}},
      {"str nocase empty", on_str_nocase("-"), "", {}},
      {"strtok runs", on_strtok(" ,"), "  a, b,,c  ", {"a", "b", "c"}},
      {"strtok only delims", on_strtok(","), ",,,", {}},
      {"strtok empty delims", on_strtok(""), "a b", {"a b"}},
      {"strtok empty", on_strtok(","), "", {}},
      {"csv quoted comma", on_csv(0), "a,\"b,c\",d", {"a", "b,c", "d"}},
      {"csv empty fields skipped", on_csv(0), "a,,b,", {"a", "b"}},
      {"csv doubled quote vanishes", on_csv(0), "\"say \"\"hi\"\"\"", {"say hi"}},
      {"csv line ends", on_csv(0), "a\r\nb\n", {"a", "b"}},
      {"csv line end in quotes", on_csv(0), "\"a\r\nb\",c", {"ab", "c"}},
      {"csv blanks kept", on_csv(0), " a , b ", {" a ", " b "}},
      {"csv max", on_csv(2), "a,b,c,d", {"a", "b"}},
      {"csv max counts stored", on_csv(2), ",,a,,b,c", {"a", "b"}},
      {"csv empty", on_csv(0), "", {}},
  };
  for (const auto &c : cases) {
    char **list = NULL;
    // list has to be NULL again for each row, since split_csv returns 0 for an array that is
    // already held.
    int n = c.split(c.text, &list);
    EXPECT_EQ(n, (int)c.expected.size()) << c.name;
    EXPECT_EQ(contents(list, n), c.expected) << c.name;
    if (n == 0) {
      EXPECT_EQ(list, nullptr) << c.name << ": nothing is allocated";
    }
    argv_free(&list, n);
  }
}

TEST(StringArray, EmptyFieldRepresentation) {
  char **list = NULL;
  // split_on_chars leaves the leading empty field NULL...
  ASSERT_EQ(split_on_chars(",a", &list, ",", 0), 2);
  // Code that uses these fields as strings must test for NULL first.
  EXPECT_EQ(list[0], nullptr);
  argv_free(&list, 2);
  // ...split_on_str stores kept empty fields as allocated empty strings.
  ASSERT_EQ(split_on_str("::a", &list, "::", 1), 2);
  ASSERT_NE(list[0], nullptr);
  EXPECT_STREQ(list[0], "");
  argv_free(&list, 2);
}

TEST(StringArray, SplitterGuards) {
  char **list = NULL;
  EXPECT_EQ(split_on_chars(nullptr, &list, ",", 0), 0);
  EXPECT_EQ(split_on_chars("a", &list, nullptr, 0), 0);
  EXPECT_EQ(split_on_chars_keep_empty(nullptr, &list, ","), 0);
  // An empty separator is refused here, while split_strtok with empty delimiters returns the whole
  // text as one field.
  EXPECT_EQ(split_on_str("a", &list, "", 0), 0);
  EXPECT_EQ(split_on_str_nocase("a", &list, nullptr), 0);
  EXPECT_EQ(split_strtok("a", &list, nullptr), 0);
  EXPECT_EQ(split_csv(nullptr, &list, 0), 0);
  EXPECT_EQ(list, nullptr);
  // split_csv refuses to overwrite an array the caller still holds.
  Array held({"keep"});
  EXPECT_EQ(split_csv("a,b", &held.list, 0), 0);
  EXPECT_EQ(held.get(), (Strings{"keep"}));
}

TEST(StringArray, LongTextsSplitQuickly) {
  // A walk that rescans the entry it grows would take minutes here.
  std::string text(4 << 20, 'x');
  // The comma sits at index 2097152 of 4194304 characters, which leaves 2097151 for the second
  // field.
  text[text.size() / 2] = ',';
  char **list = NULL;
  ASSERT_EQ(split_on_chars_keep_empty(text.c_str(), &list, ","), 2);
  EXPECT_EQ(strlen(list[1]), text.size() / 2 - 1);
  argv_free(&list, 2);
  ASSERT_EQ(split_csv(text.c_str(), &list, 0), 2);
  argv_free(&list, 2);
  // Many short fields: each search for the next separator must not measure
  // the rest of the text again.
  std::string fields;
  for (int i = 0; i < (1 << 20); i++) fields += "ab::";
  int n = split_on_str(fields.c_str(), &list, "::", 0);
  // The text ends with a separator, which adds no field, so the count equals the number of rounds,
  // 1048576.
  EXPECT_EQ(n, 1 << 20);
  argv_free(&list, n);
  n = split_on_str_nocase(fields.c_str(), &list, "::");
  EXPECT_EQ(n, 1 << 20);
  argv_free(&list, n);
}
