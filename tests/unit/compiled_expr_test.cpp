// A compiled expression answers as the scanner answers: its value, code,
// result, message, the commands counted, the frame's words and the last
// result's tag, also where it computes steps itself, where values it counted
// on are missing (a group or a call that gives nothing, a bracketed command
// with no result) and the scanner takes over, and where tracing or a
// redefined operator sends steps or the whole text the general way. Each
// case runs compiled and scanned (zemloExprScanOnly) on the same state.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/compiled/expr_store.h"
#include "engine/expr/expr_infix.h"
#include "engine/expr/expr_normalise.h"
#include "incw/heapstr.h"
#include "tests/unit/test_interp.h"

namespace {

// What one evaluation leaves that a script or a host can see.
struct Outcome {
    int code = 0;
    int last_code = 0;
    std::string value, result, message, words;
    int32_t counted = 0;
    int32_t result_type = 0;
};

std::string describe(const Outcome &o) {
    return "code " + std::to_string(o.code) + " last " + std::to_string(o.last_code) + " value [" + o.value +
           "] result [" + o.result + "] message [" + o.message + "] words [" + o.words + "] counted " +
           std::to_string(o.counted) + " tag " + std::to_string(o.result_type);
}

bool same(const Outcome &a, const Outcome &b) {
    return a.code == b.code && a.last_code == b.last_code && a.value == b.value && a.result == b.result &&
           a.message == b.message && a.words == b.words && a.counted == b.counted && a.result_type == b.result_type;
}

// Operand texts at the edges of what the operators read: integers at and
// past the 64-bit limits, radix prefixes, reals of many digits, negative
// zero, the texts of non-finite reals, and texts that look partly numeric.
const char *const kOperands[] = {
    "0", "1", "-1", "7", "-13", "+5", "007", "9223372036854775807", "-9223372036854775808",
    "9223372036854775808", "18446744073709551615", "99999999999999999999", "0x10", "0XfF", "0x", "0b101",
    "&h1F", "&b11", "&x", "0o17", "2.5", "-0.5", ".5", "5.", "-0.0", "0.1", "3.14159265358979323846",
    "123456789012345.678", "4294967296.0", "9007199254740993.0", "1.#INF00000000000", "-1.#IND00000000000",
    "1e5", "abc", "12abc", "1.2.3", "-", "", "{}", " 5", "64", "255", "256", "-nocase"};

const char *const kBinary[] = {"+",  "-",  "*",  "/",  "%",  "**", "<<", ">>", "&",  "|",  "^",  "&&",
                               "||", "==", "!=", "<",  "<=", ">",  ">=", "eq", "ne", "lt"};

class CompiledExpressions : public QuietInterpTest {
protected:
    void SetUp() override {
        QuietInterpTest::SetUp();
        saved_stacktrace = opt_stacktrace;
    }
    void TearDown() override {
        opt_stacktrace = saved_stacktrace;
        zemloExprScanOnly(false);
        QuietInterpTest::TearDown();
    }
    int32_t saved_stacktrace = 0;

    Outcome &observed(Outcome &o, int32_t before) {
        o.counted = interp.cmd_counter - before;
        o.last_code = interp.last_code;
        o.result = result();
        o.message = message();
        o.result_type = interp.last_result_type;
        for (int i = 0; i < interp.callframe->argc && interp.callframe->argv; i++)
            o.words += std::string(i ? "|" : "") + interp.callframe->argv[i];
        return o;
    }
    void fresh_state() {
        set_var(&interp, "::errorMsg", "");
        interp.last_result_type = 7;
        interp.last_code = 0;
        interp.callframe->argc = 0;
        interp.callframe->argv = nullptr;
        zemloSetResult(&interp, "before", 0);
    }
    // zemloEvalExpr of text, compiled or scanned.
    Outcome evaluate(const std::string &text, bool scanned) { return evaluate_in(text.c_str(), scanned); }
    Outcome evaluate_in(const char *text, bool scanned) {
        zemloExprScanOnly(scanned);
        fresh_state();
        const int32_t before = interp.cmd_counter;
        char *value = nullptr;
        Outcome o;
        o.code = zemloEvalExpr(&interp, text, &value);
        o.value = value ? value : "<none>";
        heapstr_free(&value);
        zemloExprScanOnly(false);
        return observed(o, before);
    }
    // The expr command on one word.
    Outcome command(const std::string &text, bool scanned) {
        std::string word = text;
        return command_in(&word[0], scanned);
    }
    // The same on the word in place: a prepared word hands its text so.
    Outcome command_in(char *word, bool scanned) {
        zemloExprScanOnly(scanned);
        fresh_state();
        const int32_t before = interp.cmd_counter;
        char name[] = "expr";
        char *argv[] = {name, word, nullptr};
        Outcome o;
        o.code = zemloCommandExpr(&interp, 2, argv, nullptr);
        zemloExprScanOnly(false);
        return observed(o, before);
    }
    void set_operands(const char *a, const char *b, const char *c) {
        set_var(&interp, "a", a);
        set_var(&interp, "b", b);
        set_var(&interp, "c", c);
    }
    // Whether text's program is compiled (it is on its second sight).
    bool compiled(const std::string &text) {
        std::shared_ptr<const compiled::Code> code = compiled::find(compiled::Kind::kEvaluate, text);
        if (!code) code = compiled::find(compiled::Kind::kEvaluate, text);
        return code && code->compiled;
    }
    // text with operands a, b, c: compiled (warmed on other operands first),
    // then scanned; both must leave the same.
    void compare(const std::string &text, const char *a, const char *b, const char *c = "0") {
        set_operands("1", "2", "3");
        for (int i = 0; i < 2; i++) evaluate(text, false);
        set_operands(a, b, c);
        cases++;
        if (compiled(text)) compiled_cases++;
        const Outcome ran = evaluate(text, false);
        set_operands(a, b, c);
        const Outcome scanned = evaluate(text, true);
        EXPECT_TRUE(same(ran, scanned)) << text << " with a=[" << a << "] b=[" << b << "] c=[" << c
                                        << "]\n  compiled: " << describe(ran) << "\n  scanned:  " << describe(scanned);
    }
    int cases = 0, compiled_cases = 0;
};

// Every binary operator on every pair of edge operands, read from variables.
TEST_F(CompiledExpressions, OperandsFromVariables) {
    for (const char *op : kBinary) {
        const std::string text = std::string("$a ") + op + " $b";
        for (const char *a : kOperands)
            for (const char *b : kOperands) compare(text, a, b);
    }
    for (const char *a : kOperands) {
        compare("! $a", a, "0");
        compare("~ $a", a, "0");
    }
    EXPECT_EQ(compiled_cases, cases);
}

// Results of every kind (integers signed and unsigned, reals, non-finite
// reals, truth values) read by the next operator as numbers, with operator
// steps inside groups that may fail (the scan then goes on without the
// group's value).
TEST_F(CompiledExpressions, ResultsReadByTheNextOperator) {
    const char *const first[] = {"+", "-", "*", "/", "%", "**", "<<", ">>", "&&", "==", "<"};
    const size_t n = sizeof kOperands / sizeof kOperands[0];
    uint32_t seed = 12345;
    auto pick = [&]() {
        seed = seed * 1103515245u + 12345u;
        return kOperands[(seed >> 16) % n];
    };
    for (const char *op1 : first) {
        for (const char *op2 : kBinary) {
            const std::string text = std::string("($a ") + op1 + " $b) " + op2 + " ($c " + op1 + " $b)";
            for (int k = 0; k < 40; k++) compare(text, pick(), pick(), pick());
        }
        const std::string negated = std::string("! ($a ") + op1 + " $b)";
        const std::string inverted = std::string("~ ($a ") + op1 + " $b)";
        for (int k = 0; k < 40; k++) {
            compare(negated, pick(), pick());
            compare(inverted, pick(), pick());
        }
    }
    EXPECT_EQ(compiled_cases, cases);
}

// Literal operands, and chains of reals whose texts round at the fifteenth
// place.
TEST_F(CompiledExpressions, LiteralOperandsAndRoundedReals) {
    const char *const literals[] = {"7", "-13", "9223372036854775807", "0x10", "0b101", "2.5", "-0.0", "0.1",
                                    "3.14159265358979323846", "1.#INF00000000000", "12abc", "abc", "{}", "\"a b\""};
    for (const char *op : kBinary)
        for (const char *a : literals)
            for (const char *b : literals) compare(std::string(a) + " " + op + " " + b, "0", "0");
    const std::vector<std::string> reals = {
        "$a * $a - $b * $b + $c", "2.0 * $a * $b + $c", "($a + $b) / $c - 0.1", "$a / 3.0 * 3.0 - $a",
        "($a * 1000000000000.0) * $b % 7.5"};
    const char *const values[] = {"0.1", "0.2", "-1.7499999999999999", "2.675", "1.0000000000000002",
                                  "1e-7", "0.000000000000000499", "123456789.123456789", "8.0000000000000005"};
    for (const std::string &text : reals)
        for (const char *a : values)
            for (const char *b : values) compare(text, a, b, "0.3");
    EXPECT_EQ(compiled_cases, cases);
}

// Operands that are array elements (the subscript written out, a
// variable's value, or variables' values with text between them), signed
// references, quoted texts, and the value a lone operand names; also with
// the element or a variable missing, a key variable that is an array or a
// key made empty.
TEST_F(CompiledExpressions, ElementsReferencesAndLookups) {
    ASSERT_EQ(run("set r(1) 2.5; set r(x) 7; set r(0x10) abc; set k 1; set y a; set w(1) 1"), 0);
    ASSERT_EQ(run("set r(3,1) 4; set r(x,x) 0x10; set r(,9) 6; set r(row3) -2; set r(31) 8.5; set r(9) 1; "
                  "set r(3-1) abc; set r(y,0x10) 3; set r(1,2,3) 5; set r(3.x) 9"),
              0);
    const char *const texts[] = {"$r(1) * $a", "$r($k) + $r(x)", "$r($b) - 1", "$r(0x10) eq abc", "-$a * 2",
                                 "$a + -$b", "$a", "($a)", "y", "$y", "$q + 1", "$r(2) + 1", "\"$a\" + 1",
                                 "$a == {}", "$r( 1 ) + 0", "$r($a,$b) * 2", "$r(row$a) + $r($a$b)",
                                 "$r($a-$b) eq abc", "$r($a,$b) < $r($k,$b,$c)", "$r( $a,$b ) + 0",
                                 "$r($a.x) + 1", "$r($w,1) + 1", "$r($q,1) + 1", "$r($a$b) + 1"};
    const char *const operands[][3] = {{"3", "1", "5"}, {"x", "x", "0"},  {"", "9", "0"},
                                       {"y", "0x10", "2"}, {"", "", ""}, {"1", "2", "3"}};
    for (const char *text : texts)
        for (const auto &ops : operands) compare(text, ops[0], ops[1], ops[2]);
}

// Functions, ternaries and bracketed commands: values that may be missing,
// branches run as scripts, codes from bracketed commands.
TEST_F(CompiledExpressions, FunctionsTernariesAndBrackets) {
    ASSERT_EQ(run("proc none {} {return {}}; proc two {} {return 2}; proc fails {} {error boom}"), 0);
    const char *const texts[] = {"sqrt($a) + 1", "max($a, $b) * 2", "sqrt(-1) + $a", "$a + pow($b, 2000)",
                                 "abs($a - $b)", "$a ? $b : $c", "$a ? : $c", "$a ? [two] : 5", "($a ? 1 : 2) + 3",
                                 "[two] * $a", "[none] + $a", "[fails] + 1", "[two] + [none] - $b",
                                 "[set a] + [incr b]", "($a / $b) + 1", "(($a / $b) * 2) + $c", "nofunc(1) + 2",
                                 "$a + ($b % $c)", "round($a) + 0", "int($a / 3)", "[break] + 1",
                                 "[return 4] * $a",
                                 // Child values read as numbers by the steps, or not.
                                 "[two] < $a", "([two] * 3) > ($b - [two])", "[set a] * 1.5 + [set b]",
                                 "[list 1 2] + 1", "[set c] == [set a]", "([two] + 1) * ([none] + 2)",
                                 "[string length abc] <= $a + [two]"};
    const char *const operands[][3] = {{"4", "2", "3"}, {"9", "0", "0"}, {"-2.5", "x", "1"}, {"0", "", "7"}};
    for (const char *text : texts)
        for (const auto &ops : operands) compare(text, ops[0], ops[1], ops[2]);
}

// Bracketed values of every kind the steps may meet, held short or long
// (around the length a cell keeps in place), read by the quick course, by
// the operators' commands, as text, and in branches run as scripts.
TEST_F(CompiledExpressions, BracketValuesOfEveryFormAndLength) {
    const char *const values[] = {"5", "-13", "+5", "007", "0x10", "2.5", "1e5", "abc", "a b", "{}", "",
                                  "[x]", "$y", "-nocase", "9223372036854775808", "1234567890123456789012",
                                  "12345678901234567890123", "123456789012345678901234",
                                  "1234567890123456789012345", "abcdefghijklmnopqrstuvw",
                                  "abcdefghijklmnopqrstuvwx", "3.14159265358979323846264"};
    const char *const texts[] = {"[set a] + [set b]", "[set a] * 2 - $c", "[set a] < [set b]",
                                 "[set a] == $b", "[set a] eq [set b]", "[set a] ne $c", "([set a] + 1) >= [set b]",
                                 "[set a] ? [set b] : [set c]", "$c ? [set a] : [set b] + 1",
                                 "[set a] && [set b]", "![set a]", "[set a] ** 2 + [set b] % 7",
                                 "[string length [set a]] + [set b]", "abs([set a]) + [set c]"};
    for (const char *text : texts)
        for (const char *a : values) {
            compare(text, a, "3", "1");
            compare(text, "2", a, a);
            compare(text, a, a, "0");
        }
}

// A compiled run really computes: it makes fewer results than the scan.
TEST_F(CompiledExpressions, ComputedStepsSetNoResultOfTheirOwn) {
    if (zemlo_kept_verifying) GTEST_SKIP() << "the checking build scans each compiled run again";
    set_var(&interp, "a", "3");
    for (int i = 0; i < 3; i++) evaluate("$a * 2 + $a - 1", false);
    uint64_t before = zemlo_result_serial;
    const Outcome ran = evaluate("$a * 2 + $a - 1", false);
    const uint64_t results = zemlo_result_serial - before;
    before = zemlo_result_serial;
    const Outcome scanned = evaluate("$a * 2 + $a - 1", true);
    EXPECT_LT(results, zemlo_result_serial - before);
    EXPECT_TRUE(same(ran, scanned)) << describe(ran) << "\n" << describe(scanned);
    EXPECT_EQ(ran.value, "8");
    EXPECT_EQ(ran.counted, 3);
}

// Tracing, the call trace or an operator redefined as a proc: every step
// goes the general way, or the whole text is scanned, with the same account.
TEST_F(CompiledExpressions, TracedAndRedefinedOperators) {
    const char *const texts[] = {"$a + $b * 2", "($a - $b) / $c", "$a < $b", "[set a] + 1"};
    for (const char *text : texts) {
        set_operands("1", "2", "3");
        for (int i = 0; i < 3; i++) evaluate(text, false);
        opt_stacktrace = 1;
        set_operands("5", "6", "0");
        const Outcome ran = evaluate(text, false);
        const Outcome scanned = evaluate(text, true);
        opt_stacktrace = 0;
        EXPECT_TRUE(same(ran, scanned)) << text << "\n  " << describe(ran) << "\n  " << describe(scanned);
    }
    ASSERT_EQ(run("rename + plus; proc + {x y} {return [expr {$x - $y}]}"), 0);
    const Outcome ran = evaluate("$a + $b", false);
    const Outcome scanned = evaluate("$a + $b", true);
    EXPECT_TRUE(same(ran, scanned)) << describe(ran) << "\n" << describe(scanned);
    EXPECT_EQ(ran.value, "-1");
}

// Texts of one shape share a program with their numbers as parameters, and
// every text answers as its scan.
TEST_F(CompiledExpressions, ShapesServeEveryTextOfTheirForm) {
    const char *const texts[] = {"3 + 4 * 2", "7 + 1 * 9", "-5 + 2 * 3", "1.5 + 2 * 0.25", "9 + 0 * 1",
                                 "sqrt(16) + 2", "(2 < 3) && (4 > 1)", "10 / 0 + 1", "1 - -2"};
    for (const char *text : texts) {
        for (int i = 0; i < 2; i++) command(text, false);
        const Outcome ran = command(text, false), scanned = command(text, true);
        EXPECT_TRUE(same(ran, scanned)) << text << "\n  " << describe(ran) << "\n  " << describe(scanned);
    }
    // Texts of one shape, the program made for the first run for the others:
    // where the scanner takes a level up, it reads the numbers of the text run.
    const char *const shaped[][3] = {{"42 << (~qz) ^ 5", "7 << (~qz) ^ 1", "0 << (~qz) ^ 12"},
                                     {"3 + (~x) * 2", "8 + (~x) * 5", "1 + (~x) * 0"},
                                     {"(1 + nofunc(2)) * 3", "(4 + nofunc(5)) * 6", "(0 + nofunc(0)) * 1"},
                                     {"2 > (1 < y) - 3", "9 > (7 < y) - 1", "0 > (0 < y) - 0"},
                                     // Numbers read unwritten as integers, and those that are not.
                                     {"007 + 3 < 99999999999999999999", "1 + -3 < 18446744073709551616",
                                      "2.5 + -0 < 1.2.3"},
                                     {"5 - -5 == 10", "0 - -9223372036854775808 == 0", "1.0 - -0.5 == 1.5"}};
    for (const auto &texts_of_shape : shaped) {
        for (int i = 0; i < 2; i++) {
            command(texts_of_shape[0], false);
            evaluate(texts_of_shape[0], false);
        }
        for (const char *text : texts_of_shape) {
            Outcome ran = command(text, false), scanned = command(text, true);
            EXPECT_TRUE(same(ran, scanned)) << text << "\n  " << describe(ran) << "\n  " << describe(scanned);
            ran = evaluate(text, false);
            scanned = evaluate(text, true);
            EXPECT_TRUE(same(ran, scanned)) << text << "\n  " << describe(ran) << "\n  " << describe(scanned);
        }
    }
}

// The expr command leaves a compiled text's value as the result itself, the
// same as the scan; among the texts, values that name a variable, groups,
// bracketed commands and texts with no value.
TEST_F(CompiledExpressions, TheExprCommandLeavesTheValueAsItsResult) {
    const char *const texts[] = {"$a + $b * 2 - 1", "$a", "($a)", "$a - ($b * $c)", "($a + $b)",
                                 "$a < $b", "! $a", "$a * 1.5 + $b", "[set a] + $b", "$a + [set b] * 2",
                                 "$a / $b", "$a $b", "$a + ", "", "$a ** $c + 0x10", "$a && $b || $c"};
    const char *const operands[][3] = {{"3", "4", "5"},    {"8", "0", "0"},  {"2.5", "-1", "3"}, {"", "", ""},
                                       {"abc", "2", "1"},  {"7", "1", "0"},  {"0x1F", "007", "2"},
                                       {"9223372036854775807", "1", "1"}, {"-", "1.#INF00000000000", "2"}};
    // A variable named like a value the operators give: a value that names
    // a variable stands for that variable's value.
    set_var(&interp, "8", "eight");
    set_var(&interp, "11", "");
    for (const char *text : texts) {
        for (const auto &ops : operands) {
            for (int warm = 0; warm < 3; warm++) {
                set_operands("1", "2", "3");
                command(text, false);
            }
            set_operands(ops[0], ops[1], ops[2]);
            const Outcome ran = command(text, false);
            set_operands(ops[0], ops[1], ops[2]);
            const Outcome scanned = command(text, true);
            EXPECT_TRUE(same(ran, scanned)) << text << " with " << ops[0] << "," << ops[1] << "," << ops[2]
                                            << "\n  compiled: " << describe(ran) << "\n  scanned:  " << describe(scanned);
        }
    }
}

// A text that comes where another was found (the same bytes of memory,
// rewritten) is evaluated as itself, not as the program found there before;
// so is one that comes at another place than where it was found.
TEST_F(CompiledExpressions, ATextInThePlaceOfAnotherRunsItsOwnProgram) {
    const char *const pairs[][2] = {{"$a + $b", "$a - $b"}, {"$a < $b", "$b < $a"}, {"$a * 2", "$a * 3"},
                                    {"$a + $b * 2 - 1", "$a - $b * 2 + 1"}, {"$a == $b", "$a != $b"},
                                    {"$a + 10", "[set a]"}};
    for (const auto &pair : pairs) {
        ASSERT_EQ(strlen(pair[0]), strlen(pair[1]));
        char place[64];
        set_operands("7", "3", "0");
        for (int warm = 0; warm < 3; warm++) {
            snprintf(place, sizeof place, "%s", pair[0]);
            command_in(place, false);
            evaluate(pair[1], false);
            evaluate_in(place, false);
        }
        snprintf(place, sizeof place, "%s", pair[1]);
        Outcome ran = command_in(place, false), scanned = command_in(place, true);
        EXPECT_TRUE(same(ran, scanned)) << pair[1] << " where " << pair[0] << " was\n  " << describe(ran)
                                        << "\n  " << describe(scanned);
        ran = evaluate_in(place, false);
        scanned = evaluate_in(place, true);
        EXPECT_TRUE(same(ran, scanned)) << pair[1] << " where " << pair[0] << " was\n  " << describe(ran)
                                        << "\n  " << describe(scanned);
        // And the first text, found at another place now.
        std::string elsewhere = pair[0];
        ran = command_in(&elsewhere[0], false);
        scanned = command_in(&elsewhere[0], true);
        EXPECT_TRUE(same(ran, scanned)) << pair[0] << "\n  " << describe(ran) << "\n  " << describe(scanned);
    }
}

}  // namespace
