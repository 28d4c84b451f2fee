/*
 * Checks list joining, escaping and in-place unescaping against exact result strings. The joining
 * and escaping calls return heap text, which take copies and frees, so one expression can hold the
 * whole check. Unescaping changes the caller's own buffer and is checked there.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "engine/eval/escapes.h"

namespace {

std::string take(char *s) {
    std::string r = s ? s : "<null>";
    free(s);
    return r;
}

TEST(ListJoin, BracesOnlyWhereBlanksOrTabsNeedThem) {
    std::string a = "a", bc = "b c", empty = "", xy = "{x y}", tab = "t\tu", nl = "n\nl";
    char *words[] = {&a[0], &bc[0], &empty[0], &xy[0], &tab[0], &nl[0], nullptr};
    // The seventh entry is null and joins as {}, just like the empty string; {x y} already has its
    // braces and gets no second pair.
    EXPECT_EQ(take(zemloListJoin(words, 7, 0)), "a {b c} {} {x y} {t\tu} n\nl {}");
    EXPECT_EQ(take(zemloListJoin(words, 7, 2)), "a {b c}");
    EXPECT_EQ(zemloListJoin(words, 0, 0), nullptr);
    EXPECT_EQ(zemloListJoin(nullptr, 3, 0), nullptr);
}

TEST(Escape, ProtectsAgainstSubstitution) {
    EXPECT_EQ(take(zemloEscape("a$b[c]\\d{e}")), "a\\$b\\[c\\]\\\\d\\{e\\}");
    EXPECT_EQ(take(zemloEscape(nullptr)), "");
    EXPECT_EQ(take(zemloEscapeListChars("$x")), "\\$x");
}

TEST(Unescape, DecodesInPlace) {
    struct {
        const char *in, *out;
    } cases[] = {{"x\\ty\\\\z", "x\ty\\z"}, {"end\\", "end\\"}, {"\\q", "q"},
                 {"\\r\\n", "\r\n"},        {"a\\ b", "a b"},   {"", ""}};
    for (auto &c : cases) {
        std::string s = c.in;
        zemloUnescapeCrLfTab(&s[0]);
        EXPECT_STREQ(s.c_str(), c.out) << c.in;
    }
    EXPECT_EQ(zemloUnescapeCrLfTab(nullptr), nullptr);
}

}  // namespace
