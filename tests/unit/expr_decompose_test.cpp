/*
 * Checks how infix expressions become nested prefix commands, and which commands count as
 * constant. The fixture switches constant folding and verbose reporting off, so that 1+2 can be
 * expected as [+ 1 2], and restores both globals after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/expr/expr_decompose.h"
#include "engine/zemlo.h"
#include "incw/heapstr.h"

namespace {

class Decomposer : public testing::Test {
protected:
    void SetUp() override {
        saved_fold = zemlo_fold_constants;
        saved_verbose = opt_verbose;
        zemlo_fold_constants = 0;
        opt_verbose = 0;
    }
    void TearDown() override {
        zemlo_fold_constants = saved_fold;
        opt_verbose = saved_verbose;
    }
    // A null output is returned as an empty string, so failure shows only in rc.
    static std::string translate(const char *text, int *rc) {
        char *out = NULL;
        *rc = DecomposeExpression(text, &out, NULL);
        std::string s = out ? out : "";
        heapstr_free(&out);
        return s;
    }
    int saved_fold = 1;
    int16_t saved_verbose = 0;
};

TEST_F(Decomposer, TranslatesInfixIntoPrefixCommands) {
    // Equal operators group from the left, so [+ 1 2] becomes the first operand in 1+2+3. A minus
    // before a group stays outside the brackets, a top-level comma gives two results side by side,
    // and \x05 serves as the colon of a conditional.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"1+2", "[+ 1 2]"},
        {"1+(2*3)", "[+ 1 [* 2 3]]"},
        {"1+2+3", "[+ [+ 1 2] 3]"},
        {"$x+1", "[+ $x 1]"},
        {"$::g * 2", "[* $::g 2]"},
        {"sqrt(16)", "[funct sqrt 16]"},
        {"MAX(1,2)", "[funct MAX 1 2]"},
        {"-(a+b)", "-([+ a b])"},
        {"$c ? 1 : 2", "[? $c 1 2]"},
        {"$c ? 1 \x05 2", "[? $c 1 2]"},
        {"[set a] + 1", "[+ [set a] 1]"},
        {"1, 2+3", "1 [+ 2 3]"},
        {"\"4*5\"", "[* 4 5]"},
        {"", ""},
    };
    for (const auto &c : cases) {
        int rc = -1;
        EXPECT_EQ(translate(c.in, &rc), c.out) << c.in;
        EXPECT_EQ(rc, 0) << c.in;
    }
}

TEST_F(Decomposer, UnmatchedGroupsFail) {
    for (const char *in : {"[set a", "sqrt(4", "(1+2"}) {
        int rc = 0;
        translate(in, &rc);
        EXPECT_EQ(rc, 1) << in;
    }
}

TEST_F(Decomposer, AnArityFaultIsAnErrorNotAnExit) {
    int rc = -1;
    EXPECT_EQ(translate("?", &rc), "");
    EXPECT_EQ(rc, 0);   // quiet: the operator is passed over
    opt_verbose = 1;
    testing::internal::CaptureStdout();
    translate("?", &rc);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 1);
    EXPECT_NE(printed.find("decompose_expression: Mismatched arguments"), std::string::npos);
}

TEST_F(Decomposer, NestingBeyondTheBoundFails) {
    // The parentheses balance, so only their depth can cause the failure.
    std::string deep = std::string(5000, '(') + "1+2" + std::string(5000, ')');
    int rc = 0;
    translate(deep.c_str(), &rc);
    EXPECT_EQ(rc, 1);
}

TEST(ConstantCommand, OnlyNumbersOperatorsAndFunctWords) {
    EXPECT_EQ(IsConstantCommand("[+ 1 [* 2 3]]"), 1);
    EXPECT_EQ(IsConstantCommand("[funct sqrt 16]"), 1);
    EXPECT_EQ(IsConstantCommand("[+ $x 1]"), 0);
    EXPECT_EQ(IsConstantCommand("[puts 1]"), 0);
    // A function name without an operand is not constant, although the same name with 16 is.
    EXPECT_EQ(IsConstantCommand("[funct sqrt]"), 0);
}

}  // namespace
