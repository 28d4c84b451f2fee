// What eval keeps between runs (tokenised scripts, the commands their words
// name, expression plans) never shows: a changed text, a changed command
// table or another interpreter gets what a first run would get.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "engine/eval/prepared.h"
#include "tests/unit/test_interp.h"

namespace {

int g_calls_a = 0, g_calls_b = 0;

int handler_a(zemloInterp *interp, int, char **, void *) {
    g_calls_a++;
    zemloSetResult(interp, "a", 0);
    return 0;
}

int handler_b(zemloInterp *interp, int, char **, void *) {
    g_calls_b++;
    zemloSetResult(interp, "b", 0);
    return 0;
}

// Runs the same text (the same storage) several times, as a loop body is run.
std::string run_times(zemloInterp *in, char *text, int times) {
    std::string all;
    for (int i = 0; i < times; i++) {
        zemloEval(in, text, 0);
        all += zemloResultText(in);
    }
    return all;
}

}  // namespace

TEST_F(QuietInterpTest, CommandWordsFollowEveryChangeOfTheTable) {
    ASSERT_EQ(run("option autoexec off"), 0);
    g_calls_a = g_calls_b = 0;
    ASSERT_EQ(zemloRegisterCommand(&interp, "probe", handler_a, nullptr, 0), 0);
    char text[] = "probe; probe";
    EXPECT_EQ(run_times(&interp, text, 4), "aaaa");
    // Removed and registered again with another handler.
    ASSERT_EQ(zemloDeleteCommand(&interp, "probe"), 1);
    ASSERT_EQ(zemloRegisterCommand(&interp, "probe", handler_b, nullptr, 0), 0);
    EXPECT_EQ(run_times(&interp, text, 3), "bbb");
    // Other entries added before it move it in the table.
    for (const char *name : {"aaa1", "aaa2", "aaa3"})
        ASSERT_EQ(zemloRegisterCommand(&interp, name, handler_a, nullptr, 0), 0);
    EXPECT_EQ(run_times(&interp, text, 2), "bb");
    // Renamed in place: the old name no longer answers.
    zemloCmd *c = zemloGetCommand(&interp, "probe");
    ASSERT_NE(c, nullptr);
    free(c->name);
    c->name = strdup("probe2");
    zemloSortCommandTable(&interp);
    EXPECT_EQ(zemloEval(&interp, text, 0), 1);  // an unknown command
    char text2[] = "probe2";
    EXPECT_EQ(run_times(&interp, text2, 3), "bbb");
    EXPECT_EQ(g_calls_a, 8);
}

TEST_F(InterpTest, ATextChangedInItsStorageRunsAsWritten) {
    char text[] = "set v 1";
    EXPECT_EQ(run_times(&interp, text, 3), "111");
    text[6] = '2';
    EXPECT_EQ(run_times(&interp, text, 3), "222");
    char expr_text[] = "expr {3 * 4}";
    EXPECT_EQ(run_times(&interp, expr_text, 3), "121212");
    expr_text[6] = '5';
    EXPECT_EQ(run_times(&interp, expr_text, 3), "202020");
}

TEST(KeptForms, EachInterpreterHasItsOwnCommands) {
    TestInterp one, two;
    ASSERT_EQ(zemloRegisterCommand(&one.in, "probe", handler_a, nullptr, 0), 0);
    ASSERT_EQ(zemloRegisterCommand(&two.in, "probe", handler_b, nullptr, 0), 0);
    char text[] = "probe";
    std::string seen;
    for (int i = 0; i < 3; i++) {
        seen += run_times(&one.in, text, 1);
        seen += run_times(&two.in, text, 1);
    }
    EXPECT_EQ(seen, "ababab");
}

TEST_F(InterpTest, TextsMadeAfreshStayWithinTheBudget) {
    // Every pass evaluates a new text: what is kept stays bounded.
    for (int i = 0; i < 20000; i++) {
        std::string text = "set v" + std::to_string(i % 50) + " [list " + std::to_string(i) + " x y z]";
        for (int k = 0; k < 2; k++) ASSERT_EQ(run(text), 0);
    }
    EXPECT_LE(prepared::bytes_held(), prepared::byte_budget());
    EXPECT_EQ(result(), "19999 x y z");
}

TEST_F(QuietInterpTest, AParseErrorIsReportedOnEveryRun) {
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(run("set ::errorMsg none"), 0);
        EXPECT_EQ(run("set a 1; puts $(x)"), 1);
        EXPECT_EQ(run("set a"), 0);
        EXPECT_EQ(result(), "1");  // what ran before the error still ran
        EXPECT_EQ(run("set ::errorMsg"), 0);
        EXPECT_EQ(result(), "Syntax error");
    }
}
