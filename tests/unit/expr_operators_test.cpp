/*
 * Checks the helpers that split an expression into operators and function names. zemloReadOperator
 * takes the operator at the start of a text, copies it to the caller's buffer and sets len to the
 * characters used. The arity lookups are checked separately on plain operator and function names.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/expr/expr_operators.h"
#include "engine/expr/mathfunc_table.h"

namespace {

struct OpCase {
    const char *text;
    const char *op;   // NULL: no operator
    int len;
};

TEST(ReadOperator, RecognisesTheOperatorTexts) {
    // Adjacent opposite signs fold into one minus that uses two characters, while "--3" yields a
    // single minus. Skipped leading blanks stay out of len. A word operator must end at a blank,
    // so "eqx" gives none.
    const OpCase cases[] = {
        {"**2", "**", 2}, {"*=", "*=", 2},  {"/ 2", "/", 1},  {"+-3", "-", 2},
        {"-+3", "-", 2},  {"--3", "-", 1},  {"++", "+", 1},   {"<-1", "<", 1},
        {"&&b", "&&", 2}, {"<=", "<=", 2},  {"!=", "!=", 2},  {"+=", "+=", 2},
        {"~x", "~", 1},   {"  ? a", "?", 1}, {"eq b", "eq", 2}, {"eqx", NULL, 0},
        {"ge\tb", "ge", 2}, {"abc", NULL, 0}, {"5", NULL, 0},
    };
    for (const OpCase &c : cases) {
        char buf[4] = "zz";
        int len = -1;
        char *r = zemloReadOperator(c.text, buf, &len);
        if (c.op) {
            ASSERT_NE(r, nullptr) << c.text;
            EXPECT_STREQ(buf, c.op) << c.text;
            EXPECT_EQ(len, c.len) << c.text;
        } else {
            EXPECT_EQ(r, nullptr) << c.text;
        }
    }
    // The preset "zz" and -1 prove that a blank text still clears both outputs.
    char buf[4] = "zz";
    int len = -1;
    EXPECT_EQ(zemloReadOperator("   ", buf, &len), nullptr);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(len, 0);
}

TEST(OperatorArity, ClassifiesOperators) {
    const struct {
        const char *op;
        int arity;
    } cases[] = {{"+", 2}, {"**", 2}, {"++", 1}, {"!", 1},  {"!=", 2}, {"~", 1},
                 {",", 1}, {"?", 3},  {"eq", 2}, {"ge", 2}, {"x", 0},  {"", 0}};
    for (const auto &c : cases) EXPECT_EQ(zemloOperatorArity(c.op), c.arity) << c.op;
}

TEST(MathFunctionTable, NamesAndDeclaredArities) {
    // The name check ignores case but the arity lookup does not: "ABS" gives -1, the answer for an
    // unknown name.
    EXPECT_EQ(zemloIsMathFunction("SQRT"), 1);
    EXPECT_EQ(zemloIsMathFunction("error"), 0);
    EXPECT_EQ(zemloIsMathFunction(NULL), 0);
    EXPECT_EQ(zemloMathFunctionArity("abs"), 1);
    EXPECT_EQ(zemloMathFunctionArity("ABS"), -1);
    EXPECT_EQ(zemloMathFunctionArity("srand"), 0);
    EXPECT_EQ(zemloMathFunctionArity("round"), 2);
    EXPECT_EQ(zemloMathFunctionArity("error"), 1);
    EXPECT_EQ(zemloMathFunctionArity("wide"), 1);
}

}  // namespace
