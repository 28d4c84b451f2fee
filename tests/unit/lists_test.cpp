/*
 * Checks the splitters that turn a text into list elements, and the joining of words back into a
 * list. Small wrappers run a splitter, copy its elements into a vector and free its array, so that
 * tests compare plain values. The splitters differ in how they treat quotes, braces, tabs and line
 * ends, and each has its own table of cases. The faster ways to read a list, the one-block split
 * and the in-place element read, are held to the results of the ordinary list splitter.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/vars/lists.h"
#include "incw/strarray.h"

namespace {

using List = std::vector<std::string>;

// A null item counts as an empty string, so a splitter may store either for an empty element. The
// strings are copies, which lets the callers free the array at once.
List collect(char **items, int n) {
    List out;
    for (int i = 0; i < n; i++) out.push_back(items[i] ? items[i] : "");
    return out;
}

List tcl3(const char *text) {
    // The array must start as null, since a splitter given a filled one returns 0 and splits
    // nothing.
    char **items = nullptr;
    int n = TclTokenised3(text, &items, 0);
    List out = collect(items, n);
    argv_free(&items, n);
    return out;
}

List split_list(const char *text, short keep_empty, int *quote_eol = nullptr) {
    char **items = nullptr;
    int n = zemloSplitList(text, &items, quote_eol, 0, keep_empty);
    List out = collect(items, n);
    argv_free(&items, n);
    return out;
}

List split_lines(const char *text) {
    char **items = nullptr;
    int n = zemloSplitListLines(text, &items, 0);
    List out = collect(items, n);
    argv_free(&items, n);
    return out;
}

List split_blocks(const char *text) {
    char **items = nullptr;
    int n = zemloSplitBlocks(text, &items);
    List out = collect(items, n);
    argv_free(&items, n);
    return out;
}

struct Case {
    const char *text;
    List expected;
};

class WordSplitter : public ::testing::TestWithParam<Case> {};
TEST_P(WordSplitter, Splits) { EXPECT_EQ(tcl3(GetParam().text), GetParam().expected) << GetParam().text; }
// Text straight after a closing brace is dropped, so "{a}b c" gives a and c, but text after a
// closing quote becomes an element of its own. A bracket group comes back wrapped in braces, yet
// an unclosed bracket is ordinary text. A line break inside quotes separates elements.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordSplitter,
    ::testing::Values(Case{" a  b ", {"a", "b"}},
                      Case{"\"x y\" {p {q}} [c d] e\\ f", {"x y", "p {q}", "{[c d]}", "e\\ f"}},
                      Case{"\"\" {}", {"", ""}},
                      Case{"\"a\nb\"", {"a", "b"}},
                      Case{"\"a\r\nb\"", {"a", "b"}},
                      Case{"ab\"c d\"", {"ab\"c", "d\""}},
                      Case{"\"a\"\"b\"", {"a", "\"b\""}},
                      Case{"{a}b c", {"a", "c"}},
                      Case{"a [b c] d", {"a", "{[b c]}", "d"}},
                      Case{"{unclosed group", {"unclosed group"}},
                      Case{"[no close", {"[no", "close"}},
                      Case{"\"open quote", {"open quote"}}));

class ListSplitter : public ::testing::TestWithParam<Case> {};
TEST_P(ListSplitter, SplitsKeepingEmpty) {
    EXPECT_EQ(split_list(GetParam().text, 1), GetParam().expected) << GetParam().text;
}
// Here a group inside a word joins it, so x{y z}w is the single element "xy zw". A tab outside a
// group is dropped without separating, and a CR LF inside a group becomes a single LF.
INSTANTIATE_TEST_SUITE_P(Cases, ListSplitter,
                         ::testing::Values(Case{"a\tb", {"ab"}},
                                           Case{"a \"b c\" d", {"a", "b c", "d"}},
                                           Case{"x{y z}w", {"xy zw"}},
                                           Case{"a \"\" b", {"a", "", "b"}},
                                           Case{"a \"\"", {"a", ""}},
                                           Case{"a \n\nb", {"a", "b"}},
                                           Case{"{a\r\nb}", {"a\nb"}}));

// The flag matters only for an empty element at the very end; one between others is kept either
// way.
TEST(ListSplitterRules, EmptyLastElementNeedsKeepEmpty) {
    EXPECT_EQ(split_list("a \"\"", 0), (List{"a"}));
    EXPECT_EQ(split_list("a \"\" b", 0), (List{"a", "", "b"}));
}

TEST(ListSplitterRules, QuoteBeforeLineEndIsFlagged) {
    int flag = 0;
    split_list("\"a b\"\r\nc", 1, &flag);
    EXPECT_EQ(flag, 1);
    // The flag still holds 1 from the first call, so this also shows that the splitter writes 0
    // when no line end follows the quote.
    split_list("\"a b\" c", 1, &flag);
    EXPECT_EQ(flag, 0);
}

TEST(ListSplitterRules, CountMatchesElementAccess) {
    EXPECT_EQ(zemloListCount("a {b c} \"\" d"), 4);
    EXPECT_EQ(zemloListCount(""), 0);
}

// The block holds offsets into its own text rather than pointers, and kSplitEmpty marks an empty
// element that has no text to point at. The elements are copied out before the block goes out of
// scope.
List split_into(const char *text, int how) {
    zemloSplitBlock block;
    const int n = zemloSplitInto(text, how, nullptr, block);
    List out;
    for (int i = 0; i < n; i++) out.push_back(block.at[i] == kSplitEmpty ? "" : &block.text[block.at[i]]);
    return out;
}

// The one-block split (its plain words ended where they lie in a copy of the
// text, the rest split after them) and the element read in place from a plain
// text both give what the list splitter gives.
TEST(ListSplitterRules, BlockAndInPlaceReadsMatchTheSplitter) {
    const char *texts[] = {"a b c", "  a   b  ", "\ta b\r\n", "one", "a b {c d} e", "a b \"c d\" e",
                           "a\tb c", "a\nb c", "x y\n z", "a \"\" b", "p q {", "\\a b\\ c", "   ",
                           "a  b\tc  {d}"};
    for (const char *t : texts) {
        EXPECT_EQ(split_into(t, ZEMLO_SPLIT_LIST_EMPTY), split_list(t, 1)) << t;
        EXPECT_EQ(split_into(t, ZEMLO_SPLIT_LIST), split_list(t, 0)) << t;
        const List whole = split_list(t, 1);
        zemloTextRun run;
        // Asks for element 1 and gets the element count of the whole text back, or -1 if the text
        // is not plain enough to read in place. The run is compared by its length, as it lies
        // inside the text. A text with fewer than two elements has no element 1, so an empty run
        // is expected.
        const int plain = zemloPlainElement(t, 1, run);
        if (plain < 0) continue;
        EXPECT_EQ(plain, static_cast<int>(whole.size())) << t;
        EXPECT_EQ(std::string(run.at, run.len), whole.size() > 1 ? whole[1] : "") << t;
    }
    zemloTextRun run;
    // The loop passes over refused texts, so these fix the border: a brace or a tab between words
    // is refused, while outer blanks and a final line end are accepted.
    EXPECT_EQ(zemloPlainElement("a {b}", 0, run), -1);
    EXPECT_EQ(zemloPlainElement("a\tb", 0, run), -1);
    EXPECT_EQ(zemloPlainElement(" x y \n", 1, run), 2);
}

class LineSplitter : public ::testing::TestWithParam<Case> {};
TEST_P(LineSplitter, Splits) { EXPECT_EQ(split_lines(GetParam().text), GetParam().expected) << GetParam().text; }
// A quote in the middle of a word ends that word and opens a new element, so x"y z gives x and "y
// z". An empty group yields no element, and blanks at the start of a group are kept.
INSTANTIATE_TEST_SUITE_P(Cases, LineSplitter,
                         ::testing::Values(Case{"one \"two three\" {four five}", {"one", "two three", "four five"}},
                                           Case{"x\"y z", {"x", "y z"}},
                                           Case{"a\r\nb\n{}  c", {"a", "b", "c"}},
                                           Case{"{  kept lead}", {"  kept lead"}}));

class BlockSplitter : public ::testing::TestWithParam<Case> {};
TEST_P(BlockSplitter, Splits) { EXPECT_EQ(split_blocks(GetParam().text), GetParam().expected) << GetParam().text; }
// Outside braces a whole line is one element with its outer blanks trimmed, so "  c d  " gives "c
// d". Only the outer braces of a group are removed, and an empty group yields nothing.
INSTANTIATE_TEST_SUITE_P(Cases, BlockSplitter,
                         ::testing::Values(Case{"{a b}\n  c d  \n{}", {"a b", "c d"}},
                                           Case{"x\r\n{p {q} r}", {"x", "p {q} r"}}));

TEST(Splitters, RefuseAFilledArrayOrEmptyText) {
    char *one[] = {const_cast<char *>("x")};
    char **items = nullptr;
    // The array already holds one element, so all four splitters must return 0. The count from the
    // append is what the array is freed with.
    int n = argv_append(&items, 0, one, 1, 0);
    EXPECT_EQ(TclTokenised3("a b", &items, 0), 0);
    EXPECT_EQ(zemloSplitList("a b", &items, nullptr, 0, 1), 0);
    EXPECT_EQ(zemloSplitListLines("a b", &items, 0), 0);
    EXPECT_EQ(zemloSplitBlocks("a b", &items), 0);
    argv_free(&items, n);
    EXPECT_EQ(TclTokenised3("", &items, 0), 0);
    EXPECT_EQ(TclTokenised3(nullptr, &items, 0), 0);
}

TEST(Splitters, CountOnlyStoresNothing) {
    char **items = nullptr;
    // In count-only mode the empty quotes and the empty group both count, giving 3. No array is
    // made, so there is nothing to free.
    EXPECT_EQ(TclTokenised3("\"\" {} x", &items, 1), 3);
    EXPECT_EQ(items, nullptr);
}

TEST(ArgsToList, JoinsAndBracesWords) {
    // A word that is already braced gets no second pair, "d e" gains one because of its blank, and
    // the empty last word adds nothing. The words are writable strings because the function takes
    // char pointers that are not const.
    std::string w0 = "{a b}", w1 = "c", w2 = "d e", w3 = "";
    char *words[] = {&w0[0], &w1[0], &w2[0], &w3[0]};
    char *r = zemloArgsToList(words, 4, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r, "{a b} c {d e}");
    free(r);
    std::string single = "{x}";
    char *one[] = {&single[0]};
    r = zemloArgsToList(one, 1, 0);
    EXPECT_STREQ(r, "{x}");
    free(r);
    // No words give null rather than an empty string, so a caller has to check before using the
    // result.
    EXPECT_EQ(zemloArgsToList(nullptr, 0, 0), nullptr);
}

}  // namespace

namespace {

// Texts of words and braced groups, which the list splitter reads in one
// pass, and ones that only look like them: each split, by the block and the
// argument-array splitters, with empty elements kept and dropped.
TEST(ListSplitterRules, WordsAndGroupsSplitAsAnyText) {
    // The keep and drop lists differ only where the text ends in an empty element, and then by
    // that one alone: "p {} {}" keeps three elements or drops to p and one empty.
    struct Split {
        const char *text;
        List keep, drop;
    };
    // Some rows look like plain words and groups but are not: text touching a closing brace joins
    // the group, so {a b}y is "a by", and an unclosed brace still gives its content.
    const Split kSplits[] = {
        {"a {b c} d", {"a", "b c", "d"}, {"a", "b c", "d"}},
        {"{a b} {} x", {"a b", "", "x"}, {"a b", "", "x"}},
        {"p {} {}", {"p", "", ""}, {"p", ""}},
        {"{t\tu} {q\"r} w", {"t\tu", "q\"r", "w"}, {"t\tu", "q\"r", "w"}},
        {"{{}} {a {b} c}", {"{}", "a {b} c"}, {"{}", "a {b} c"}},
        {"x {a b}y", {"x", "a by"}, {"x", "a by"}},
        {"x {a b} ", {"x", "a b"}, {"x", "a b"}},
        {"x {a\nb} y", {"x", "a\nb", "y"}, {"x", "a\nb", "y"}},
        {"x {a\r\nb} y", {"x", "a\nb", "y"}, {"x", "a\nb", "y"}},
        {"{a b}  c", {"a b", "c"}, {"a b", "c"}},
        {"a {b", {"a", "b"}, {"a", "b"}},
        {"a x{b c}", {"a", "xb c"}, {"a", "xb c"}},
    };
    for (const Split &s : kSplits) {
        EXPECT_EQ(split_list(s.text, 1), s.keep) << s.text;
        EXPECT_EQ(split_list(s.text, 0), s.drop) << s.text;
        EXPECT_EQ(split_into(s.text, ZEMLO_SPLIT_LIST_EMPTY), s.keep) << s.text;
        EXPECT_EQ(split_into(s.text, ZEMLO_SPLIT_LIST), s.drop) << s.text;
        // The count includes a trailing empty element, so it is compared with the keep list.
        EXPECT_EQ(zemloListCount(s.text), static_cast<int>(s.keep.size())) << s.text;
    }
}

}  // namespace
