// Whose failure a report is: the handler that made it fails, whatever the
// reporter answered; one that ran a failing script may still succeed.
#include <gtest/gtest.h>

#include "engine/zemlo.h"
#include "tests/unit/test_interp.h"

namespace {

// Reports, then passes on what the reporter answered (0 when on_error took it).
int reports_and_passes_answer(zemloInterp *interp, int, char **, void *) {
    return zemloReportError(interp, "probe: bad\r\n");
}

// Reports and says it succeeded.
int reports_and_succeeds(zemloInterp *interp, int, char **, void *) {
    zemloReportError(interp, "probe: bad\r\n");
    return 0;
}

// Runs its word as a script and succeeds whatever it gave, as catch does.
int runs_and_succeeds(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc > 1) zemloEval(interp, argv[1], 0);
    return 0;
}

// Calls the handler above directly and succeeds whatever it gave.
int calls_and_succeeds(zemloInterp *interp, int argc, char **argv, void *) {
    reports_and_succeeds(interp, argc, argv, nullptr);
    return 0;
}

int g_on_error_calls = 0;
int count_on_error(zemloInterp *, int, char **, void *) {
    g_on_error_calls++;
    return 0;
}

class HandlerRun : public QuietInterpTest {
protected:
    void SetUp() override {
        QuietInterpTest::SetUp();
        zemloRegisterCommand(&interp, "passes_answer", reports_and_passes_answer, nullptr, 0);
        zemloRegisterCommand(&interp, "succeeds", reports_and_succeeds, nullptr, 0);
        zemloRegisterCommand(&interp, "runs", runs_and_succeeds, nullptr, 0);
        zemloRegisterCommand(&interp, "calls", calls_and_succeeds, nullptr, 0);
        g_on_error_calls = 0;
    }
    void take_reports() { zemloRegisterCommand(&interp, "on_error", count_on_error, nullptr, 0); }
};

TEST_F(HandlerRun, AReportFailsTheHandlerThatMadeIt) {
    const struct {
        const char *script;
        int code;
    } cases[] = {
        {"passes_answer", 1},
        {"succeeds", 1},
        {"calls", 1},
        {"runs succeeds", 0},
        {"runs {set nosuch}", 0},
        {"runs {runs succeeds}", 0},
        {"catch succeeds", 0},
        {"set r [succeeds]; set after 1", 1},
    };
    for (bool taken : {false, true}) {
        if (taken) take_reports();
        for (const auto &c : cases) EXPECT_EQ(run(c.script), c.code) << c.script << (taken ? " (on_error)" : "");
    }
    EXPECT_GT(g_on_error_calls, 0);
    EXPECT_EQ(zemloGetVar(&interp, "after", -1), nullptr);
}

TEST_F(HandlerRun, CatchSeesTheCodeAndTheAnswerStaysTheReporters) {
    take_reports();
    ASSERT_EQ(run("catch passes_answer"), 0);
    EXPECT_EQ(result(), "1");
    // The reporter's own answer is kept for whoever needs to know.
    EXPECT_EQ(zemloReportError(&interp, "probe: direct\r\n"), 0);
    EXPECT_EQ(run("undef on_error"), 0);
    EXPECT_EQ(zemloReportError(&interp, "probe: direct\r\n"), 1);
}

}  // namespace
