// A kept expression computes its arithmetic, relational and `!`/`~` steps
// itself and hands numbers from step to step; everything that leaves must be
// what the operator commands leave when eval runs them: values, codes,
// messages, the command count, the frame's words, the result, the last
// result's tag. Each case runs both ways on the same plan (eval's way forced
// by the call-trace option) and the two are compared.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/expr_infix.h"
#include "engine/expr_normalise.h"
#include "engine/expr_plan.h"
#include "incw/heapstr.h"
#include "tests/unit/test_interp.h"

namespace {

// What one evaluation leaves that a script or a host can see.
struct Outcome {
    int code = 0;
    std::string value, result, message, words;
    int32_t counted = 0;
    int32_t result_type = 0;
};

std::string describe(const Outcome &o) {
    return "code " + std::to_string(o.code) + " value [" + o.value + "] result [" + o.result + "] message [" +
           o.message + "] words [" + o.words + "] counted " + std::to_string(o.counted) + " tag " +
           std::to_string(o.result_type);
}

bool same(const Outcome &a, const Outcome &b) {
    return a.code == b.code && a.value == b.value && a.result == b.result && a.message == b.message &&
           a.words == b.words && a.counted == b.counted && a.result_type == b.result_type;
}

// Operand texts at the edges of what the operators read: integers at and
// past the 64-bit limits, radix prefixes, reals of many digits, negative
// zero, the texts of non-finite reals, and texts that look partly numeric.
const char *const kOperands[] = {
    "0", "1", "-1", "7", "-13", "+5", "007", "9223372036854775807", "-9223372036854775808",
    "9223372036854775808", "18446744073709551615", "99999999999999999999", "0x10", "0XfF", "0x", "0b101",
    "&h1F", "&b11", "&x", "0o17", "2.5", "-0.5", ".5", "5.", "-0.0", "0.1", "3.14159265358979323846",
    "123456789012345.678", "4294967296.0", "9007199254740993.0", "1.#INF00000000000", "-1.#IND00000000000",
    "1e5", "abc", "12abc", "1.2.3", "-", "", "{}", " 5", "64", "255", "256"};

const char *const kBinary[] = {"+",  "-",  "*",  "/",  "%",  "**", "<<", ">>", "&",  "|",  "^",  "&&",
                               "||", "==", "!=", "<",  "<=", ">",  ">=", "eq", "ne", "lt"};

class ReplayedOperators : public QuietInterpTest {
protected:
    void SetUp() override {
        QuietInterpTest::SetUp();
        saved_stacktrace = opt_stacktrace;
    }
    void TearDown() override {
        opt_stacktrace = saved_stacktrace;
        QuietInterpTest::TearDown();
    }
    int32_t saved_stacktrace = 0;

    // What a run left that a script could see: the commands counted since
    // before, the result, the message, the result type and the frame's words.
    Outcome &observed(Outcome &o, int32_t before) {
        o.counted = interp.cmd_counter - before;
        opt_stacktrace = 0;
        o.result = result();
        o.message = message();
        o.result_type = interp.last_result_type;
        for (int i = 0; i < interp.callframe->argc && interp.callframe->argv; i++)
            o.words += std::string(i ? "|" : "") + interp.callframe->argv[i];
        return o;
    }

    Outcome evaluate(const std::string &text, bool through_eval) {
        set_var(&interp, "::errorMsg", "");
        interp.last_result_type = 7;
        interp.callframe->argc = 0;
        interp.callframe->argv = nullptr;
        opt_stacktrace = through_eval ? 1 : 0;
        const int32_t before = interp.cmd_counter;
        char *value = nullptr;
        Outcome o;
        o.code = zemloEvalExpr(&interp, text.c_str(), &value);
        o.value = value ? value : "<none>";
        heapstr_free(&value);
        return observed(o, before);
    }

    // Runs text with operands a, b, c both ways: on its plan, made first
    // from runs that succeed (a run that fails makes none), or, for a text
    // no run of which can succeed, as scanned.
    void compare(const std::string &text, const char *a, const char *b, const char *c = "0") {
        static const char *const warm[][3] = {{"1", "1", "1"}, {"7", "2", "5"}, {"7", "9", "5"}};
        std::shared_ptr<const exprplan::Plan> plan;
        for (const auto &w : warm) {
            set_operands(w[0], w[1], w[2]);
            for (int i = 0; i < 2 && !plan; i++) {
                evaluate(text, false);
                plan = exprplan::find(text);
            }
        }
        set_operands(a, b, c);
        cases++;
        if (plan && plan->usable) replayed++;
        const Outcome direct = evaluate(text, false), through = evaluate(text, true);
        EXPECT_TRUE(same(direct, through)) << text << " with a=[" << a << "] b=[" << b << "] c=[" << c
                                           << "]\n  kept:  " << describe(direct) << "\n  eval:  " << describe(through);
    }
    int cases = 0, replayed = 0;

    // The expr command on text, which takes its value as the result.
    Outcome command(const std::string &text, bool through_eval) {
        set_var(&interp, "::errorMsg", "");
        interp.last_result_type = 7;
        interp.callframe->argc = 0;
        interp.callframe->argv = nullptr;
        zemloSetResult(&interp, "before", 0);
        opt_stacktrace = through_eval ? 1 : 0;
        const int32_t before = interp.cmd_counter;
        char name[] = "expr";
        std::string word = text;
        char *argv[] = {name, &word[0], nullptr};
        Outcome o;
        o.code = zemloCommandExpr(&interp, 2, argv, nullptr);
        return observed(o, before);
    }
    void set_operands(const char *a, const char *b, const char *c) {
        set_var(&interp, "a", a);
        set_var(&interp, "b", b);
        set_var(&interp, "c", c);
    }
};

// Every binary operator on every pair of edge operands, read from variables.
TEST_F(ReplayedOperators, OperandsFromVariables) {
    for (const char *op : kBinary) {
        const std::string text = std::string("$a ") + op + " $b";
        for (const char *a : kOperands)
            for (const char *b : kOperands) compare(text, a, b);
    }
    for (const char *a : kOperands) {
        compare("! $a", a, "0");
        compare("~ $a", a, "0");
    }
    EXPECT_EQ(replayed, cases);
}

// Results of every kind (integers signed and unsigned, reals, non-finite
// reals, truth values) read by the next operator as numbers.
TEST_F(ReplayedOperators, ResultsReadByTheNextOperator) {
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
    EXPECT_EQ(replayed, cases);
}

// Literal operands, read once when the plan is first replayed, and chains of
// reals whose texts round at the fifteenth place.
TEST_F(ReplayedOperators, LiteralOperandsAndRoundedReals) {
    const char *const literals[] = {"7", "-13", "9223372036854775807", "0x10", "0b101", "2.5", "-0.0", "0.1",
                                    "3.14159265358979323846", "1.#INF00000000000", "12abc", "abc"};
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
    EXPECT_GT(replayed, cases * 3 / 4);
}

// The kept way really runs: it makes fewer results than eval's way would.
TEST_F(ReplayedOperators, KeptStepsSetNoResultOfTheirOwn) {
    set_var(&interp, "a", "3");
    for (int i = 0; i < 2; i++) evaluate("$a * 2 + $a - 1", false);
    uint64_t before = zemlo_result_serial;
    const Outcome direct = evaluate("$a * 2 + $a - 1", false);
    const uint64_t kept = zemlo_result_serial - before;
    before = zemlo_result_serial;
    const Outcome through = evaluate("$a * 2 + $a - 1", true);
    EXPECT_LT(kept, zemlo_result_serial - before);
    EXPECT_TRUE(same(direct, through)) << describe(direct) << "\n" << describe(through);
    EXPECT_EQ(direct.value, "8");
    EXPECT_EQ(direct.words, "");  // the last operator's words left with it
    EXPECT_EQ(direct.counted, 3);
}

// The expr command leaves a kept text's value as the result itself: the same
// result, code, count, words and message as when each operator runs through
// eval, and the value evaluation alone gives; among the texts, values that
// name a variable, groups, bracketed commands and texts with no value.
TEST_F(ReplayedOperators, TheExprCommandLeavesTheValueAsItsResult) {
    const char *const texts[] = {"$a + $b * 2 - 1", "$a", "($a)", "$a - ($b * $c)", "($a + $b)",
                                 "$a < $b", "! $a", "$a * 1.5 + $b", "[set a] + $b", "$a + [set b] * 2",
                                 "$a / $b", "$a $b", "$a + ", "", "$a ** $c + 0x10"};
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
            const Outcome kept = command(text, false), through = command(text, true);
            EXPECT_TRUE(same(kept, through)) << text << " with " << ops[0] << "," << ops[1] << "," << ops[2]
                                             << "\n  kept: " << describe(kept) << "\n  eval: " << describe(through);
            // The command evaluates the text's normal form.
            char *normal = nullptr;
            heapstr_append(&normal, *text ? text : "{}", -1);
            aop(&normal);
            const Outcome alone = evaluate(normal, true);
            heapstr_free(&normal);
            if (kept.code == 0) EXPECT_EQ(kept.result, alone.value) << text << " with " << ops[0];
            else EXPECT_EQ(kept.result, "Error found in expr. Check expression arguments") << text;
        }
    }
}

}  // namespace
