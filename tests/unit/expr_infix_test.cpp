/*
 * Runs expression commands in an interpreter and compares return code and result text. The rows of
 * a table share one interpreter and run in order, so a variable set in one row is still there in
 * the next; keep this in mind when adding or moving rows.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/zemlo.h"
#include "tests/unit/test_interp.h"

namespace {

class Expressions : public QuietInterpTest {
protected:
    // Unknown commands are errors here, not system commands.
    void SetUp() override {
        QuietInterpTest::SetUp();
        saved_autoexec = opt_autoexec;
        opt_autoexec = 0;
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the switch first, then the base fixture.
        opt_autoexec = saved_autoexec;
        QuietInterpTest::TearDown();
    }
    int16_t saved_autoexec = 0;
    bool exists(const char *name) { return zemloGetVar(&interp, name, -1) != nullptr; }
};

struct Case {
    const char *script;
    int code;
    const char *result;
};

// Paths of the engine that need no operator command.
TEST_F(Expressions, ValuesWithoutOperators) {
    // A bare name is read as a variable if one exists, so x gives 7, and otherwise stands for its
    // own text. max with one argument fails but still leaves a number as the result, while an
    // unknown function leaves a message.
    const Case cases[] = {
        {"expr 1", 0, "1"},
        {"set x 7; expr x", 0, "7"},
        {"expr nosuchvar", 0, "nosuchvar"},
        {"set x 3; expr {${x}}", 0, "3"},
        {"set a(1) 5; expr {$a(1)}", 0, "5"},
        {"expr {1 ? 5 : 6}", 0, "5"},
        {"expr {0 ? 5 : 6}", 0, "6"},
        {"set v 1; expr {$v ? 5 : 6}", 0, "5"},
        {"set v 0; expr {$v ? 5 : 6}", 0, "6"},
        {"expr {}", 0, "{}"},
        {"expr {[set b 2]}", 0, "2"},
        {"expr {sqrt(16)}", 0, "4.000000000000000"},
        {"expr {max(3)}", 1, "0.000000000000000"},
        {"expr {foo(1)}", 1, "Error found in expr. Check expression arguments"},
        {"expr \"(1\"", 1, "Error found in expr. Check expression arguments"},
        {"expr {[nosuchcommand]}", 1, "Error found in expr. Check expression arguments"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.script), c.code) << c.script;
        EXPECT_EQ(result(), c.result) << c.script;
    }
}

// A value is an operand or the answer, never a command to run.
TEST_F(Expressions, ValuesNeverRunAsScript) {
    // boom marks that it ran by setting ::ran, so running a value as script is noticed even when
    // the result text looks right.
    run("proc boom {} {set ::ran 1}; proc name_of_boom {} {return boom}");
    const Case cases[] = {
        {"set c boom; expr {1 ? $c : 0}", 0, "boom"},
        {"expr {1 ? [name_of_boom] : 0}", 0, "boom"},
        {"set w {[boom]}; expr {$w}", 0, "[boom]"},
        {"set w {[boom]}; expr {0 ? 1 : $w}", 0, "[boom]"},
        {"proc fetch {} {return {[boom]}}; expr {[fetch]}", 0, "[boom]"},
        {"set w {[boom]}; funct sqrt $w", 0, "0.000000000000000"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.script), c.code) << c.script;
        EXPECT_EQ(result(), c.result) << c.script;
        // ::ran is not cleared between rows: once one row runs boom, the rows after it fail here
        // too.
        EXPECT_FALSE(exists("::ran")) << c.script;
    }
    // Brackets written in the expression itself still run.
    EXPECT_EQ(run("expr {[boom]}"), 0);
    // Also proves that boom does set the marker, without which the checks above would mean
    // nothing.
    EXPECT_TRUE(exists("::ran"));
}

TEST_F(Expressions, NestingBeyondTheBoundIsAnError) {
    std::string deep = "expr {" + std::string(300, '(') + "1" + std::string(300, ')') + "}";
    EXPECT_EQ(run(deep), 1);
    // Nested function calls must meet a bound as well, not only bare parentheses.
    std::string calls = "expr {" ;
    for (int k = 0; k < 300; k++) calls += "abs(";
    calls += "1" + std::string(300, ')') + "}";
    EXPECT_EQ(run(calls), 1);
    EXPECT_EQ(run("expr {sqrt(16)}"), 0);   // the bound resets for the next expression
}

TEST_F(Expressions, CalcNameOfExprExplains) {
    zemloDeleteCommand(&interp, "calc");
    zemloRegisterCommand(&interp, "calc", zemloCommandExpr, nullptr, 0);
    // Under the name calc the same handler returns the translated command instead of the value 7,
    // and without -explain it leaves an empty result.
    EXPECT_EQ(run("calc {1 + 2 * 3} -explain"), 0);
    EXPECT_EQ(result(), "[+ 1 [* 2 3]]");
    EXPECT_EQ(run("calc {1 + 2}"), 0);
    EXPECT_EQ(result(), "");
}

}  // namespace
