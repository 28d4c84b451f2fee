/*
 * Checks the helpers behind the list commands: reading an index, stripping braces, replacing an
 * element along a path, sorting, and picking at random. Replacing and sorting return a new string
 * that the caller must free, or null when there is no result. The random tests seed the generator
 * first, so that the picked element is known.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "commands/lists.h"
#include "engine/vars/list_sort.h"
#include "incw/heapstr.h"
#include "incw/random.h"
#include "test_interp.h"

namespace {

// "end-2" with last index 9 gives 7, and "end-20" stops at 0. Malformed forms also give 0, while a
// plain negative number passes through. With last at -1, as for an empty list, "end" is -1.
TEST(ParseEndIndex, NumbersEndAndEndMinus) {
    struct Case {
        const char *text;
        int last, want;
    } cases[] = {
        {"3", 9, 3},      {"-2", 9, -2},   {"end", 9, 9},    {"END", 9, 9},     {"end-2", 9, 7},
        {"End-2", 9, 7},  {"end-20", 9, 0}, {"end-", 9, 0},  {"endx", 9, 0},    {"end+1", 9, 0},
        {"x", 9, 0},      {"end", -1, -1},
    };
    for (const Case &c : cases) EXPECT_EQ(zemloParseEndIndex(c.text, c.last), c.want) << c.text;
}

TEST(ListUnbrace, KeepsWhatLiesBetweenTheOuterBraces) {
    struct Case {
        const char *text;
        int found;
        const char *after;
    } cases[] = {
        {"{a b}", 1, "a b"}, {"x{a {b}}y", 1, "a {b}"}, {"abc", 0, "abc"},
        {"{a", 0, "{a"},     {"a}", 0, "a}"},           {"{a} {", 0, "{a} {"},
        {"{}", 1, ""},
    };
    for (const Case &c : cases) {
        std::string buf = c.text;
        // The check with 0 must come before the call with 1, which edits this same buffer in place
        // and also drops text outside the braces.
        EXPECT_EQ(zemloListUnbrace(&buf[0], 0), c.found) << c.text;
        EXPECT_STREQ(buf.c_str(), c.text) << "a check alone changes nothing";
        EXPECT_EQ(zemloListUnbrace(&buf[0], 1), c.found) << c.text;
        EXPECT_STREQ(buf.c_str(), c.after) << c.text;
    }
}

// A null result becomes "<null>", so failures compare like texts. The path is taken by value
// because the function wants a writable array.
std::string replaced(const char *list, std::vector<int> path, int pos, const char *value, int *kind) {
    char *text = zemloListReplaceIndexed(list, path.data(), static_cast<int>(path.size()), pos, value, kind);
    std::string out = text ? text : "<null>";
    heapstr_free(&text);
    return out;
}

TEST(ListReplaceIndexed, ReplacesAlongThePathOrNamesTheFailure) {
    int kind = -1;
    EXPECT_EQ(replaced("a b c", {1}, 0, "X", &kind), "a X c");
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(replaced("  a {b c}\t", {1, 0}, 0, "Q", &kind), "a {Q c}");
    EXPECT_EQ(replaced("a b", {0}, 0, "", &kind), "{} b");
    // Starting at position 1 skips the first step, so the remaining index 1 applies to the whole
    // list and replaces {b c}.
    EXPECT_EQ(replaced("a {b c}", {1, 1}, 1, "Z", &kind), "a Z") << "starts at the given position";

    // The failure kinds differ by place: 1 for an index out of range with more steps to follow, 2
    // for a start position past the path, 3 for a last index out of range.
    EXPECT_EQ(replaced("a b", {5, 0}, 0, "X", &kind), "<null>");
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(replaced("a b", {0}, 1, "X", &kind), "<null>");
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(replaced("a b", {2}, 0, "X", &kind), "<null>");
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(replaced("a {b c}", {1, 2}, 0, "X", &kind), "<null>");
    EXPECT_EQ(kind, 3);
}

TEST(SortList, OrdersAndOwnsItsResult) {
    EXPECT_EQ(zemloSortList("", 1, 0, 0, 0), nullptr);
    EXPECT_EQ(zemloSortList("{} {}", 1, 0, 0, 0), nullptr);
    char *text = zemloSortList("b {x y} a", 2, 0, 0, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "{x y} b a");
    free(text);
    // As text, -1 would come before -10, being its prefix, so this order shows a comparison by
    // number.
    text = zemloSortList("-1 -10 5", 1, 0, 1, 1);
    EXPECT_STREQ(text, "-10 -1 5");
    free(text);
}

// Every random pick a script sees comes from the Twister.
TEST_F(InterpTest, ListPicksDrawFromTheTwister) {
    mt_seed(5489);  // first draw 3499211612, so a range of ten gives 2
    ASSERT_EQ(run("lrand {a b c d e f g h i j}"), 0);
    EXPECT_EQ(result(), "c");
    mt_seed(5489);
    // With no previous pick recorded, the first draw cannot count as a repeat, so index 2 is
    // accepted and then stored.
    zemlo_lrand_previous = -1;
    ASSERT_EQ(run("lrand {a b c d e f g h i j} -norepeat"), 0);
    EXPECT_EQ(result(), "c");
    EXPECT_EQ(zemlo_lrand_previous, 2);
}

}  // namespace
