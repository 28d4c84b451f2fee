/*
 * Checks aop, which rewrites an expression by adding parentheses for an evaluator that works from
 * left to right, and the splitting of text at top-level commas. normalised passes aop the address
 * of a heap copy, returns the resulting text and hands on the code: 0 for done, 1 for a refused
 * run of signs, 2 for nesting too deep.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/expr/expr_normalise.h"
#include "incw/heapstr.h"

namespace {

struct AopCase {
    const char *in;
    const char *out;
};

std::string normalised(const char *in, int *rc) {
    char *t = NULL;
    heapstr_append(&t, in, -1);
    *rc = aop(&t);
    std::string s = t ? t : "";
    heapstr_free(&t);
    return s;
}

TEST(Aop, GroupsForLeftToRightEvaluation) {
    // Without the added group, 2 + 3 * 4 would be worked out as 20 instead of 14; a product that
    // comes first needs none. && and || share one level here and group from the left, so in
    // 1&&2||3&&4 the last && is outermost.
    const AopCase cases[] = {
        {"2 + 3 * 4", "2 +( 3 * 4)"},
        {"2 - 3 * 4 + 5", "2 -( 3 * 4 )+ 5"},
        {"2*3+4", "2*3+4"},
        {"-5 + 1", "0-5 + 1"},
        {"2 + 7 % 3", "2 + 7 % 3"},
        {"\"a b\" + 1", "a b + 1"},
        {"(1", "(1"},
        {"(1 + 2", "1 + 2"},
        {"-(5)", "0-(5)"},
        {"2 - -3", "2 - -3"},
        {"max(1+2, 3)", "max(1+2, 3)"},
        {"1 + [set a 2]*3", "1 +( [set a 2]*3)"},
        {"A && B", "(A )&&( B)"},
        {"A && B && C", "((A )&&( B ))&&( C)"},
        {"1&&2||3&&4", "(((1)&&(2))||(3))&&(4)"},
        {"2 ** 3 + 1", "2 ** 3 + 1"},
        {"$a+$b*2", "$a+($b*2)"},
    };
    for (const AopCase &c : cases) {
        int rc = -1;
        EXPECT_EQ(normalised(c.in, &rc), c.out) << "input: " << c.in;
        EXPECT_EQ(rc, 0) << "input: " << c.in;
    }
}

TEST(Aop, RefusesRunsOfSignsAndKeepsTheText) {
    for (const char *in : {"1---2", "1+-+2", "a ++- b"}) {
        int rc = -1;
        EXPECT_EQ(normalised(in, &rc), in);
        EXPECT_EQ(rc, 1) << in;
    }
    int rc = -1;
    EXPECT_EQ(normalised("1 - - - 2", &rc), "1 - - - 2");  // blanks break a run
    EXPECT_EQ(rc, 0);
}

TEST(Aop, LeavesTextWithoutAdditiveOrLogicalOperatorsAlone) {
    int rc = -1;
    // The quotes survive here, whereas "a b" + 1 loses them, because this text is not rewritten.
    EXPECT_EQ(normalised("\"a b\" eq \"a b\"", &rc), "\"a b\" eq \"a b\"");
    EXPECT_EQ(rc, 0);
}

TEST(Aop, DeepNestingIsAnErrorNotACrash) {
    std::string deep(100000, '(');
    deep += "1+2";
    deep += std::string(100000, ')');
    int rc = -1;
    normalised(deep.c_str(), &rc);
    EXPECT_EQ(rc, 2);
    // A flat chain has no parentheses, yet 5000 additions also reach the bound.
    std::string longtext;
    for (int i = 0; i < 5000; i++) longtext += "1+";
    longtext += "1";
    normalised(longtext.c_str(), &rc);
    EXPECT_EQ(rc, 2);
}

TEST(Aop, LogicalChainsGrowByTheirOperatorsOnly) {
    // Each operator is grouped once: grouping the groups again at every level
    // doubled the text per operator, and a condition of nine terms was refused.
    for (int terms : {9, 40, 150}) {
        std::string chain = "$v0";
        for (int i = 1; i < terms; i++) chain += (i % 3 ? " && $v" : " || $v") + std::to_string(i);
        int rc = -1;
        std::string out = normalised(chain.c_str(), &rc);
        EXPECT_EQ(rc, 0) << terms << " terms";
        // Each operator adds two pairs of parentheses, four characters: nine terms have eight
        // operators and grow by 32, below the limit of 36.
        EXPECT_LT(out.size(), chain.size() + 4 * terms) << terms << " terms";
        EXPECT_EQ(out.substr(0, terms), std::string(terms - 1, '(') + "$") << terms << " terms";
    }
}

TEST(TopLevelComma, IgnoresCommasInsideParentheses) {
    EXPECT_EQ(HasTopLevelComma("max(1,2)"), 0);
    EXPECT_EQ(HasTopLevelComma("1, max(1,2)"), 1);
    char **list = NULL;
    // The empty piece between the two commas is dropped, which leaves three pieces.
    int n = SplitTopLevel("a,,max(1,2),b", &list, ',');
    ASSERT_EQ(n, 3);
    EXPECT_STREQ(list[0], "a");
    EXPECT_STREQ(list[1], "max(1,2)");
    EXPECT_STREQ(list[2], "b");
    // The pieces are freed before the array, since they are reached through it.
    for (int i = 0; i < n; i++) heapstr_free(&list[i]);
    free(list);
}

}  // namespace
