#include <gtest/gtest.h>

#include <string>

#include "engine/expr/mathfuncs.h"
#include "engine/zemlo.h"
#include "incw/heapstr.h"
#include "tests/unit/test_interp.h"

namespace {

class MathFunctions : public QuietInterpTest {
protected:
    // The result of name(args), or "<none>".
    std::string call(const char *name, const char *args) {
        // The callee moves the pointer it is given, so it gets a local copy.
        const char *p = args;
        char *r = zemloCallMathFunction(&interp, name, &p);
        std::string s = r ? r : "<none>";
        heapstr_free(&r);
        return s;
    }
};

struct Case {
    const char *name;
    const char *args;
    const char *result;
};

// The texts pin down the kind of number as well as its value: floating results carry 15 decimals,
// integer ones none. They also separate near twins: int rounds down (-2.5 gives -3) while fix cuts
// toward zero (-2.7 gives -2), and incr wraps from the largest 64-bit value to the smallest.
TEST_F(MathFunctions, ResultTexts) {
    const Case cases[] = {
        {"abs", "(-3)", "3.000000000000000"},
        {"ABS", "(-3)", "3.000000000000000"},
        {"sgn", "(-2.5)", "-1"},
        {"fix", "(-2.7)", "-2"},
        {"int", "(-2.5)", "-3"},
        {"int", "(2.9)", "2"},
        {"wide", "(12345678901)", "12345678901"},
        {"round", "(2.5)", "3"},
        {"round", "(-2.5)", "-3"},
        {"round", "(3.14159, 2)", "3.14"},
        {"max", "(2, 2)", "2.000000000000000"},
        {"min", "(2, 3)", "2.000000000000000"},
        {"div", "(1, 0)", "0.000000000000000"},
        {"div", "(1, 4)", "0.250000000000000"},
        {"pow", "(2, 10)", "1024.000000000000000"},
        {"pow", "(2, 1001)", "<none>"},
        {"bool", "(TRUE)", "1"},
        {"bool", "(yes)", "0"},
        {"bool", "(0.0)", "0"},
        {"bool", "(2)", "1"},
        {"fib", "(90)", "2880067194370816120"},
        {"fib", "(-4)", "0"},
        {"incr", "(9223372036854775807)", "-9223372036854775808"},
        {"decr", "(0)", "-1"},
        {"integral", "(7.9)", "7"},
        {"fraction", "(-1.25)", "-0.250000000000000"},
        {"sqr", "(1.5)", "2.250000000000000"},
        {"sqrt", "(16)", "4.000000000000000"},
        {"sqrt", "(-1)", "<none>"},
        {"log", "(-1)", "<none>"},
        {"acos", "(2)", "<none>"},
        {"hypot", "(3, 4)", "5.000000000000000"},
        {"fmod", "(7, 3)", "1.000000000000000"},
        {"degrees", "(1)", "57.295779514719953"},
        {"srand", "(5)", "0"},
        {"max", "(3)", "0.000000000000000"},
        {"abs", "(1, 2)", "0"},
        {"abs", "()", "0.000000000000000"},
        {"max", "(, 2)", "0.000000000000000"},
        {"sqrt", "16", "<none>"},
        {"sqrt", "(16", "<none>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(call(c.name, c.args), c.result) << c.name << c.args;
}

TEST_F(MathFunctions, LargeResultsAreWhole) {
    std::string big = call("pow", "(10, 300)");
    EXPECT_EQ(big.size(), 301u + 16u);   // 1 and 300 digits, the point and 15 decimals
    // Just the leading digits are compared, because 10 to the 300th has no exact double and the
    // later digits are not zeros.
    EXPECT_EQ(big.substr(0, 2), "10");
}

TEST_F(MathFunctions, RandomDrawsStayInRange) {
    for (int k = 0; k < 200; k++) {
        int v = std::stoi(call("rnd", "(5, 1)"));
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 5);
        v = std::stoi(call("rnd", "(-3, 2)"));
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 2);
        double r = std::stod(call("rand", "()"));
        EXPECT_GE(r, 0.0);
        EXPECT_LE(r, 1.0);
    }
}

TEST_F(MathFunctions, CallLeavesTheTextAtTheClosingParenthesis) {
    const char *text = "  (1, (2)) + 3";
    const char *p = text;
    char *r = zemloCallMathFunction(&interp, "max", &p);
    EXPECT_STREQ(r, "2.000000000000000");
    // Offset 9 is the outer closing parenthesis: the one at 8 ends the nested (2). The pointer
    // stops on it, not after it.
    EXPECT_EQ(p, text + 9);
    heapstr_free(&r);
}

TEST_F(MathFunctions, FunctAndArityCommands) {
    struct CommandCase {
        const char *script;
        int code;
        const char *result;
    } cases[] = {
        {"arity ABS", 0, "-1"},
        {"arity abs", 0, "1"},
        {"arity srand", 0, "0"},
        {"arity round", 0, "2"},
        // Reported, so failed, with the value the function gives.
        {"funct error 1", 1, "0.000000000000000"},
        {"funct sqrt 16", 0, "4.000000000000000"},
        {"funct SQRT 16", 1, ""},
        {"funct pow 2 2000", 1, ""},
    };
    // Names are matched by case here: arity ABS gives -1 and funct SQRT fails, though the direct
    // call above accepts ABS.
    for (const CommandCase &c : cases) {
        int code = zemloEval(&interp, c.script, 0);
        EXPECT_EQ(code, c.code) << c.script;
        EXPECT_STREQ(zemloResultText(&interp), c.result) << c.script;
    }
}

}  // namespace
