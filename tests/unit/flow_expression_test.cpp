// Conditions handed to the expression engine (conditions as expressions)
// rather than run as scripts.
#include <gtest/gtest.h>

#include <string>

#include "engine/expr/expr_infix.h"
#include "engine/zemlo.h"
#include "registry/registry.h"

namespace {

// Gives each test a fresh interpreter with the commands registered and opt_flow_uses_eval switched
// off, so that conditions go to the expression engine. The flag is global: it is saved before it
// is changed and put back in TearDown, or later tests in the same program would run in the wrong
// mode.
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
    // Joins the return code and the result text, as in 0:big, so one comparison covers both. The
    // interpreter lives on between calls within a test, and variables set by one script are still
    // there for the next.
    std::string run(const std::string &script)
    {
        int rc = zemloEval(&interp, script.c_str(), 0);
        return std::to_string(rc) + ":" + zemloResultText(&interp);
    }
};

TEST_F(ExpressionConditions, BranchesAndLoopsReadExpressionValues)
{
    struct Case { const char *script, *expected; };
    // The misspelled elsif and els end with code 1 before the closing set r runs, and the text
    // left is the 0 of the failed condition; the real keywords are taken in any letter case. An
    // empty condition is false, and g, never set before, counts as 0, so g -= 2 gives -2.000000.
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
        {"if {0} {set r a} ELSEIF {1} {set r b} Else {set r c}", "0:b"},
        {"if {0} {set r a} eLsE {set r c}", "0:c"},
        {"set r none; if {0} {set r a} elsif {1} {set r b}; set r", "1:0"},
        {"set r none; if {0} {set r a} elseif {1} {set r b} els {set r c}; set r", "1:0"},
    };
    for (const Case &c : cases) EXPECT_EQ(run(c.script), c.expected) << c.script;
}

// The first condition of if is substituted as words, then evaluated: the
// same answer, the same commands counted and the same result left whether
// its values are numbers, texts, missing or of another kind, and as the
// values change from pass to pass.
TEST_F(ExpressionConditions, FirstConditionsSubstituteTheirWordsFirst)
{
    // within sets up the variables and show runs the script in that same frame through uplevel, so
    // every case starts from the same values. show answers with the caught code, the result (a
    // dash after an error) and the number of commands counted meanwhile. Only the leading 0 of the
    // setup's answer is checked, which is its return code.
    ASSERT_EQ(run("proc show {script} {set c0 [info cmdcount]; set rc [catch {uplevel 1 $script} r]; "
                  "set c1 [info cmdcount]; if {$rc} {set r -}; return \"$rc <$r> [- $c1 $c0]\"}; "
                  "proc within {script} {set i 5; set n 9; set a(3) 33; set a(x) 7; set k 3; set e {}; "
                  "set s {1 + 1}; set t abc; set v i; set neg -5; set x 2.5; set z 007; set d 1.2.3; "
                  "set b \"1\\\\t\"; set q 4; set a(3,9) 40; set a(row3) 2; set a(3-9) 5; set a(39) 1; "
                  "set a(3,x) 0x10; show $script}")
                  .substr(0, 1),
              "0");
    struct Case { const char *script, *expected; };
    // The last number is 6 for the harness and the if itself, plus one for each operator run and
    // each command in the script or its branch. {$neg * 2 == -10} runs two operators and one set,
    // hence 9; {$i > 50} runs one operator and no branch, hence 7. An unreadable variable stops at
    // 6, before an operator or branch is counted. Changing show or within shifts these numbers in
    // all cases.
    const Case cases[] = {
        {"if {($i < $n) && ($n > 0)} {set r yes} else {set r no}", "0 <yes> 10"},
        {"if {$neg < 0} {set r neg} else {set r pos}", "0 <neg> 8"},
        {"if {$neg * 2 == -10} {set r ten} else {set r other}", "0 <ten> 9"},
        {"if {$x * 2 == 5} {set r five} else {set r no}", "0 <five> 9"},
        {"if {($a($k) > 20) && ($a($k) < 50)} {set r in} else {set r out}", "0 <in> 10"},
        {"if {$a(3) == 33} {set r lit} else {set r no}", "0 <lit> 8"},
        {"if {$a(x) + 1 == 8} {set r eight} else {set r no}", "0 <eight> 9"},
        {"if {$a($q) > 1} {set r x} else {set r y}", "1 <-> 6"},
        // Subscripts of several variables and text between them.
        {"if {$a($k,$n) > 20} {set r in} else {set r out}", "0 <in> 8"},
        {"if {$a(row$k) * 2 == 4} {set r four} else {set r no}", "0 <four> 9"},
        {"if {$a($k-$n) == 5} {set r five} else {set r no}", "0 <five> 8"},
        {"if {$a($k$n)} {set r one}", "0 <one> 7"},
        {"if {$a($k,x) == 16} {set r hex} else {set r no}", "0 <hex> 8"},
        {"if {$a($k,$q) > 1} {set r x} else {set r y}", "1 <-> 6"},
        {"if {$a($k,$nope) > 1} {set r x} else {set r y}", "1 <-> 6"},
        {"if {$a($k,$e) == 1} {set r x} else {set r y}", "1 <-> 6"},
        {"if {$a($e$e) == 1} {set r x} else {set r y}", "1 <-> 6"},
        {"if {$a($k.x) == 1} {set r x} else {set r y}", "1 <-> 6"},
        {"set a($i,$n) {2 3}; if {$a($i,$n) == 1} {set r x} else {set r y}", "0 <y> 9"},
        {"set w {}; foreach j {1 2 3} {set a($k,$j) [* $j 10]}; "
         "foreach j {1 2 3 9} {if {$a($k,$j) > 15} {lappend w $j}}; set w",
         "0 <2 3 9> 26"},
        {"if {$nope > 1} {set r x} else {set r y}", "1 <-> 6"},
        {"if {$e == 1} {set r one} else {set r other}", "0 <other> 8"},
        {"if {$s == 2} {set r two} else {set r no}", "0 <two> 9"},
        {"if {$t eq abc} {set r same} else {set r differ}", "0 <same> 8"},
        {"if {$v} {set r named} else {set r not}", "0 <named> 7"},
        {"if {\n  $i >\t\t3\r\n} {set r gt} else {set r le}", "0 <gt> 8"},
        {"if {$i > 50} {set r big}", "0 <0> 7"},
        // No branch runs: the condition's value, or its substituted text
        // when no operator wrote one, is the result.
        {"set c 0; if {$c} {set r big}", "0 <0> 7"},
        {"set c 0; if {($c)} {set r big}", "0 <(0)> 7"},
        {"set a(3) 0; if {$a($k)} {set r big}", "0 <0> 7"},
        {"if {$i} {set r big}", "0 <big> 7"},
        {"if {$i + 1} {set r big}", "0 <big> 8"},
        {"if {$z == 7} {set r seven} else {set r no}", "0 <seven> 8"},
        {"if {$d == 1} {set r one} else {set r no}", "0 <no> 8"},
        {"if {$b == 1} {set r one} else {set r no}", "0 <no> 8"},
        {"if {$i.x == 1} {set r one} else {set r no}", "1 <-> 6"},
        {"if {$i + } {set r one} else {set r no}", "0 <one> 8"},
        {"if {$n-$i == 4} {set r four} else {set r no}", "0 <four> 9"},
        {"if {-$i < 0} {set r below} else {set r no}", "0 <below> 8"},
        {"if {$i < n} {set r lt} else {set r no}", "0 <lt> 8"},
        {"if {(($i))} {set r p} else {set r no}", "0 <p> 7"},
        {"if {  } {set r e} else {set r none}", "0 <none> 7"},
        {"set s2 0; for {set j 0} {$j < 12} {incr j} {if {$j % 3 == 0} {incr s2 $j} elseif {$j > 7} {incr s2 100}}; set s2", "0 <318> 84"},
        {"set s3 0; set j 0; while {$j < 6} {if {($j % 2 == 0) || ($j == 5)} {incr s3} ; incr j}; set s3", "0 <4> 56"},
        {"set j 0; set w {}; while {$j < 5} {set y [lindex {1 -1 {} 2.5 x} $j]; if {$y > 0} {lappend w p} else {lappend w n}; incr j}; set w", "0 <p n n p p> 45"},
        {"if {[set i] > 1} {set r br} else {set r no}", "0 <br> 9"},
        {"set h 9223372036854775807; if {$h + 1 < 0} {set r wrap} else {set r no}", "0 <wrap> 10"},
        {"if {$t < abd} {set r lt} else {set r no}", "0 <lt> 8"},
    };
    for (const Case &c : cases) {
        // The braces hand the script over unsubstituted, so its variables are looked up in the
        // frame of within and not at the top level.
        const std::string call = "within {" + std::string(c.script) + "}";
        EXPECT_EQ(run(call), std::string("0:") + c.expected) << c.script;
    }
}

// Each loop and branch reads its condition's value as it always has: as a
// real (if, elseif), as a 32-bit integer (while, for, do), a text that is no
// number as zero.
TEST_F(ExpressionConditions, ConditionValuesAreReadAsEachCommandReadsThem)
{
    // Each letter in the answer stands for one way to use the value: w and x are while loops, i is
    // if, e is elseif, d is do, f and g are for loops. The digit is 0 or 1 for a branch, or the
    // number of passes. w, d and f pass the value through && first, while x and g let the loop
    // read an arithmetic result directly. The bounds on n and k, or the break, keep a true value
    // from looping forever.
    ASSERT_EQ(run("proc reads {v} {set out {}; set n 0; while {($v + 0) && ($n < 1)} {incr n}; lappend out w$n; "
                  "set n 0; while {$v * 1} {incr n; break}; lappend out x$n; "
                  "if {$v * 1} {lappend out i1} else {lappend out i0}; "
                  "if {0} {} elseif {$v * 1} {lappend out e1} else {lappend out e0}; "
                  "set n 0; do {incr n} while {($v * 1) && ($n < 3)}; lappend out d$n; "
                  "set n 0; for {set k 0} {($v * 1) && ($k < 3)} {incr k} {incr n}; lappend out f$n; "
                  "set m 0; for {set k 0} {($k < 3) * $v} {incr k} {incr m}; lappend out g$m; join $out}")
                  .substr(0, 1),
              "0");
    struct Case { const char *value, *expected; };
    // 0.5 is true for if and elseif, which read a real, but x0 for while, which cuts it to the
    // integer 0. 4294967296 is 2 to the 32nd: its low 32 bits are zero, giving x0 and g1, while &&
    // makes it a plain 1, giving w1 and f3. One more sets the lowest bit, and x1 and g3 follow.
    // 2.0 is the reverse, false to && but true to the loop itself. A for body runs once even when
    // its condition is false from the start, so f and g do not fall below 1.
    const Case cases[] = {
        {"0", "w0 x0 i0 e0 d1 f1 g1"},
        {"1", "w1 x1 i1 e1 d3 f3 g3"},
        {"-1", "w1 x1 i1 e1 d3 f3 g3"},
        {"0.5", "w0 x0 i1 e1 d1 f1 g1"},
        {"4294967296", "w1 x0 i1 e1 d3 f3 g1"},
        {"4294967297", "w1 x1 i1 e1 d3 f3 g3"},
        {"abc", "w0 x0 i0 e0 d1 f1 g1"},
        {"", "w0 x0 i0 e0 d1 f1 g1"},
        {"2.0", "w0 x1 i1 e1 d1 f1 g3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(std::string("reads {") + c.value + "}"), std::string("0:") + c.expected) << c.value;
    // A wide integer as a do condition.
    EXPECT_EQ(run("set n 0; do {incr n} while {((1 << 63) >> 31) && ($n < 2)}; set n"), "0:2");
}

// A loop holds its condition's program for its passes: what changes on the
// way (an operator redefined and put back, a value's kind, the variable
// itself) is read as a loop that looked the condition up on every pass
// reads it, with the same commands counted and the same result left. Each
// script runs scanned, then compiled.
TEST_F(ExpressionConditions, LoopConditionsFollowWhatChangesOnTheirPasses)
{
    // Each call deletes the previous body and defines it anew, with catch covering the first call,
    // when there is none. The starting count is taken after that, so the setup is not counted, and
    // body runs under catch so that a failing script still gives a code, a text and a count to
    // compare.
    ASSERT_EQ(run("proc counted {script} {catch {rename body {}}; proc body {} $script; "
                  "set c0 [info cmdcount]; set rc [catch body r]; return \"$rc <$r> [- [info cmdcount] $c0]\"}")
                  .substr(0, 1),
              "0");
    // There are no expected values here, since the scanned run serves as the reference for the
    // compiled one. A script that replaces < must put it back before it ends, because both runs
    // and all later scripts share one interpreter; the catch around some of the renames covers
    // scripts that may already have done so. Other scripts change the kind of value read on each
    // pass, turn the variable into an array halfway, or nest one loop in another.
    const char *const scripts[] = {
        "set i 0; while {$i < 6} {incr i; if {$i == 3} {rename < less; proc < {a b} {return 0}}}; "
        "rename < {}; rename less <; set i",
        "set i 0; while {$i < 6} {incr i; if {$i == 2} {rename < less; proc < {a b} {less $a $b}}; "
        "if {$i == 4} {rename < {}; rename less <}}; catch {rename < {}; rename less <}; set i",
        "set k 0; for {set j 0} {$j < 5} {incr j} {incr k $j; if {$j == 2} {rename < less; "
        "proc < {a b} {return 0}}}; rename < {}; rename less <; list $j $k",
        "set vals {3 2.5 abc {} 0 7}; set n 0; set v 1; for {set k 0} {$v * 1} {incr k; set v [lindex $vals $k]} "
        "{incr n}; list $k $n",
        "set n 0; for {set k 0} {($k < 3) * 1.5} {incr k} {incr n}; set n",
        "set n 0; for {set k 1} {$k << 62} {set k [expr {$k * 2}]} {incr n}; list $k $n",
        "set i 0; while {$i < 3} {incr i; if {$i == 2} {unset i; set i(x) 1}}",
        "set i 0; set s 0; while {$i < 4} {incr i; set j 0; while {$j < $i} {incr j; incr s}}; "
        "set j 0; while {$j < 3} {incr j}; list $s $j",
        "set i 0; while {$i < 3.5} {incr i}; set i",
        "set i 0; do {incr i; if {$i == 2} {rename < less; proc < {a b} {return 0}}} while {$i < 5}; "
        "catch {rename < {}; rename less <}; set i",
        "set i 0; do {incr i} until {$i * 1.5 > 6}; set i",
        // More texts in turn than the programs found last are kept for.
        "set s {}; for {set i 1} {$i < 40} {incr i} {lappend s [expr {$i + 1}] [expr {$i * 2}] [expr {$i - 3}] "
        "[expr {$i / 2}] [expr {$i % 5}] [expr {$i << 1}] [expr {$i >> 1}] [expr {$i & 6}] [expr {$i | 8}] "
        "[expr {$i ^ 3}] [expr {$i * 1.5}] [expr {$i == 7}] [expr {$i != 7}] [expr {($i + 2) * 3}] "
        "[expr {$i - 0.25}] [expr {$i < 20}] [expr {$i >= 30}] [expr {$i + $i}] [expr {$i * $i}] "
        "[expr {10 - $i}] [expr {100 / $i}] [expr {100 % $i}] [expr {$i && 0}] [expr {$i || 0}] "
        "[expr {$i + 0.5}] [expr {$i * 3 + 1}] [expr {$i * 4 - 2}] [expr {($i - 1) / 3}] "
        "[expr {$i % 7 == 0}] [expr {$i % 3 != 1}] [expr {-$i}] [expr {$i * 2.5}] [expr {$i + 11}] "
        "[expr {$i - 12}] [expr {$i * 13}] [expr {$i % 14}] [expr {$i / 15}]}; set s",
        "set i 8; while {$i} {set i [expr {$i >> 1}]}; set i",
    };
    for (const char *script : scripts) {
        const std::string call = "counted {" + std::string(script) + "}";
        // The switch outlives the call, so it is turned off again straight after the reference
        // run. Otherwise the second run would scan as well, and the comparison would prove
        // nothing.
        zemloExprScanOnly(true);
        const std::string scanned = run(call);
        zemloExprScanOnly(false);
        EXPECT_EQ(run(call), scanned) << script;
    }
    // The first: the redefined operator ends the loop on its next pass.
    EXPECT_EQ(run("counted {" + std::string(scripts[0]) + "}").substr(0, 6), "0:0 <3");
}

} // namespace
