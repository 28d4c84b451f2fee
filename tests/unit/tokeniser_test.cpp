#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/eval/tokeniser.h"

namespace {

struct Tok {
    int type;
    std::string text;
    bool operator==(const Tok &o) const { return type == o.type && text == o.text; }
};

std::ostream &operator<<(std::ostream &os, const Tok &t) {
    return os << "{" << t.type << ",'" << t.text << "'}";
}

// Tokens of a text up to and including PT_EOF; a parse error ends the list
// with a token of type -1.
std::vector<Tok> tokens(const std::string &text) {
    zemloParser p;
    zemloInitParser(&p, text.c_str());
    std::vector<Tok> out;
    for (int guard = 0; guard < 1000; guard++) {
        if (zemloGetToken(&p) != 0) {
            out.push_back({-1, ""});
            break;
        }
        std::string t = p.end >= p.start ? std::string(p.start, p.end - p.start + 1) : "";
        out.push_back({p.type, t});
        if (p.type == PT_EOF) break;
    }
    return out;
}

// Only the word-bearing tokens (no separators or line ends).
std::vector<Tok> words(const std::string &text) {
    std::vector<Tok> out;
    for (const Tok &t : tokens(text))
        if (t.type != PT_SEP && t.type != PT_EOL && t.type != PT_EOF) out.push_back(t);
    return out;
}

struct WordCase {
    const char *text;
    std::vector<Tok> expected;
};

class TokeniserWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(TokeniserWords, SplitsAsTheLanguageDoes) {
    EXPECT_EQ(words(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TokeniserWords,
    ::testing::Values(
        // A "#" at the start of a command is a comment; inside a word it is text.
        WordCase{"set a 1; # note", {{PT_ESC, "set"}, {PT_ESC, "a"}, {PT_ESC, "1"}}},
        WordCase{"puts a#b", {{PT_ESC, "puts"}, {PT_ESC, "a#b"}}},
        // Quotes are not part of the token; references inside quotes split it.
        WordCase{"puts \"a b\"", {{PT_ESC, "puts"}, {PT_ESC, "a b"}}},
        WordCase{"\"a $x c\"", {{PT_ESC, "a "}, {PT_VAR, "x"}, {PT_ESC, " c"}}},
        WordCase{"$::count", {{PT_VAR, "::count"}}},
        WordCase{"$$p", {{PT_VAR, "$p"}}},
        WordCase{"${a b}", {{PT_VAR, "{a b}"}}},
        WordCase{"a $ b", {{PT_ESC, "a"}, {PT_STR, "$"}, {PT_ESC, "b"}}},
        WordCase{"{*}$list", {{PT_EXPAND, ""}, {PT_VAR, "list"}}},
        WordCase{"{a {*} b}", {{PT_STR, "a {*} b"}}},
        // Braces between quotes inside braces are not counted.
        WordCase{"{a \"}\" b} c", {{PT_STR, "a \"}\" b"}, {PT_ESC, "c"}}},
        // Brackets are counted inside quotes too.
        WordCase{"[a \"]\" b]", {{PT_CMD, "a \""}, {PT_ESC, "\" b]"}}},
        WordCase{"a\\ b", {{PT_ESC, "a\\ b"}}},
        WordCase{"x a\\ ", {{PT_ESC, "x"}, {PT_ESC, "a\\ "}}},
        WordCase{"[set x [y]] z", {{PT_CMD, "set x [y]"}, {PT_ESC, "z"}}},
        // A quote closing before ")" belongs to the token.
        WordCase{"\"ab\")", {{PT_ESC, "ab\""}, {PT_ESC, ")"}}}));

TEST(Tokeniser, SubscriptIsRecorded) {
    zemloParser p;
    const char *text = "$a(1 2) x";
    zemloInitParser(&p, text);
    ASSERT_EQ(zemloGetToken(&p), 0);
    EXPECT_EQ(p.type, PT_VAR);
    EXPECT_EQ(std::string(p.start, p.end - p.start + 1), "a");
    ASSERT_EQ(p.has_subscript, 1);
    EXPECT_EQ(std::string(p.sub_start, p.sub_len), "1 2");
    EXPECT_EQ(*p.sub_end, ')');
    EXPECT_EQ(*p.p, ' ');
}

TEST(Tokeniser, UnmatchedSubscriptIsLeftToTheNextToken) {
    zemloParser p;
    zemloInitParser(&p, "$a(1");
    ASSERT_EQ(zemloGetToken(&p), 0);
    EXPECT_EQ(p.has_subscript, 0);
    EXPECT_EQ(*p.p, '(');
}

TEST(Tokeniser, EveryTextEndsWithEndOfCommandThenEof) {
    EXPECT_EQ(tokens(""), (std::vector<Tok>{{PT_EOF, ""}}));
    std::vector<Tok> t = tokens("puts x");
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[t.size() - 2].type, PT_EOL);
    EXPECT_EQ(t.back().type, PT_EOF);
}

TEST(Tokeniser, ParseErrors) {
    for (const char *text : {"$(x)", "$)", "${abc", "{*} x"}) {
        std::vector<Tok> t = tokens(text);
        EXPECT_EQ(t.back().type, -1) << text;
    }
}

TEST(Tokeniser, BlanksAtCommandStartStayWithTheLineEnd) {
    std::vector<Tok> t = tokens("a\n  b");
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[1], (Tok{PT_EOL, "\n  "}));
    EXPECT_EQ(t[2], (Tok{PT_ESC, "b"}));
}

TEST(Tokeniser, UnclosedConstructsRunToTheEnd) {
    EXPECT_EQ(words("{abc"), (std::vector<Tok>{{PT_STR, "abc"}}));
    EXPECT_EQ(words("[abc"), (std::vector<Tok>{{PT_CMD, "abc"}}));
    EXPECT_EQ(words("\"abc"), (std::vector<Tok>{{PT_ESC, "abc"}}));
}

}  // namespace
