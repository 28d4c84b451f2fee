// Conditions handed to the expression engine (conditions as expressions)
// rather than run as scripts.
#include <gtest/gtest.h>

#include <string>

#include "engine/zemlo.h"
#include "registry/registry.h"

namespace {

class ExpressionConditions : public ::testing::Test {
protected:
    zemloInterp interp{};
    int16_t saved = 0;
    void SetUp() override
    {
        saved = opt_flow_uses_eval;
        opt_flow_uses_eval = 0;
        zemloInitInterp(&interp);
        zemloRegisterCommands(&interp, 0);
        zemloSetStartupVars(&interp, 0, nullptr);
    }
    void TearDown() override
    {
        zemloFreeInterp(&interp);
        opt_flow_uses_eval = saved;
    }
    std::string run(const std::string &script)
    {
        int rc = zemloEval(&interp, script.c_str(), 0);
        return std::to_string(rc) + ":" + zemloResultText(&interp);
    }
};

TEST_F(ExpressionConditions, BranchesAndLoopsReadExpressionValues)
{
    struct Case { const char *script, *expected; };
    const Case cases[] = {
        {"set n 3; if {$n > 2} {set r big} else {set r small}", "0:big"},
        {"set n 1; if {\n  $n > 2\r\n} {set r big} elseif {$n == 1} {set r one}", "0:one"},
        {"set n 1; if {} {set r yes} else {set r no}", "0:no"},
        {"set i 0; set s 0; while {$i < 4} {incr i; += s $i}; set s", "0:10"},
        {"set i 0; do {incr i} while {$i < 3}; set i", "0:3"},
        {"set i 0; do {incr i} until {$i >= 5}; set i", "0:5"},
        {"set s {}; for {set i 0} {$i < 3} {incr i} {set s $s$i}; set s", "0:012"},
        {"? {2 > 1} {set r yes} {set r no}", "0:yes"},
        {"? {2 < 1} {set r yes} : {set r no}", "0:no"},
        {"switch -eval 4 {{2 + 2} {set r four} default {set r other}}", "0:four"},
        {"let x = 2 * 3; set x", "0:6"},
        {"let a b = 1 + 2; set b", "0:3"},
        {"set f 1; let f += 2.5; set f", "0:3.500000"},
        {"let g -= 2; set g", "0:-2.000000"},
    };
    for (const Case &c : cases) EXPECT_EQ(run(c.script), c.expected) << c.script;
}

} // namespace
