// for, do, loop, floop, while, break and continue.
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/flow.h"
#include "commands/flow_util.h"
#include "engine/expr/expr_infix.h"
#include "engine/vars/kept_lists.h"
#include "engine/zemlo.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/numtext.h"
#include "incw/strarray.h"

namespace {

// crt_atol(text) == 0; a lone digit, as a comparison leaves, is read at once.
inline bool reads_as_zero(const char *text)
{
    // The cast to unsigned char turns characters below '0' into large values, so one comparison
    // checks both ends of the digit range.
    if (text && static_cast<unsigned char>(text[0] - '0') <= 9 && text[1] == '\0') return text[0] == '0';
    return crt_atol(text) == 0;
}

} // namespace

// The body runs first, then the next script, then the condition, so one pass is made even when the
// condition is zero from the start. Code 3 from the body ends the loop with 0, codes 0 and 4 go
// on, and other codes are returned as they are.
int zemloCommandFor(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc != 5) return zemloArityError(interp, argc, argv);
    if (zemloEval(interp, argv[1], 0)) {
        zemloReportError(interp, "for: Failed to initialise for {%s} at level %i in %s\r\n", argv[1],
                         flow::level(interp), zemloProcName(interp));
        return 1;
    }
    // An empty condition becomes "1", which leaves ending the loop to the body's code or to a
    // failing next script.
    const char *cond = argv[2][0] ? argv[2] : "1";
    flow::LoopBody body(interp, argv, 4);
    zemloHeldScript next(argv[3]), cond_script(cond);
    zemloHeldWord(next, interp, argv, 3);
    // Only the real argv word is tied to its place in the command; the substituted "1" is not the
    // text of argv[2].
    if (cond == argv[2]) zemloHeldWord(cond_script, interp, argv, 2);
    zemloLoopCondition cond_expr(cond);
    for (;;) {
        int rc = body.run(interp);
        if (rc == 3) return 0;
        if (rc != 0 && rc != 4) return rc;
        // A nonzero code from the next script, 3 and 4 included, is reported as an error and not
        // treated as a loop code.
        if (zemloEvalHeld(interp, next)) {
            zemloReportError(interp, "for: Error processing arg 3 (%s) at level %i in %s\r\n", argv[3],
                             flow::level(interp), zemloProcName(interp));
            return 1;
        }
        if (opt_flow_uses_eval) {
            rc = zemloEvalHeld(interp, cond_script);
            if (rc) return rc;
            zemloResultReady(interp);
            if (reads_as_zero(interp->result)) return 0;
        } else {
            zemloExprValue value;
            rc = zemloEvalLoopCondition(interp, cond_expr, value);
            zemloResultReady(interp);
            // The result text and the value are both tested, and a condition that gives no value
            // ends the loop. A nonzero rc still takes precedence over end.
            bool end = crt_atol(interp->result) == 0 || !value.present || value.reads_zero_int();
            if (rc) return rc;
            if (end) return 0;
        }
    }
}

namespace {

// Evaluates a do-condition; *text receives the tested text (empty when none)
// and *present whether there was one.
int do_condition(zemloInterp *interp, zemloHeldScript &cond, zemloLoopCondition &cond_expr, std::string *text,
                 bool *present)
{
    if (opt_flow_uses_eval) {
        int rc = zemloEvalHeld(interp, cond);
        zemloResultReady(interp);
        *present = interp->result != NULL;
        *text = zemloResultText(interp);
        return rc;
    }
    zemloExprValue value;
    const int rc = zemloEvalLoopCondition(interp, cond_expr, value);
    *present = value.present;
    // A whole number is written out as text because the caller tests the text and may store it as
    // the result.
    if (value.whole) *text = std::to_string(value.number);
    else *text = value.present ? value.text : "";
    return rc;
}

} // namespace

// With argc 3 the order is body, condition. With argc 4 a leading while or until puts the
// condition before the body; otherwise the keyword stands between them, and a middle word other
// than exactly "until" means while.
int zemloCommandDo(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 3) return zemloArityError(interp, argc, argv);
    int body = 1, cond = 2;
    bool until = false;
    if (argc == 4) {
        if (equal_nocase(argv[1], "while") || equal_nocase(argv[1], "until")) {
            until = equal_nocase(argv[1], "until");
            body = 3;
        } else {
            cond = 3;
            until = !strcmp(argv[2], "until");
        }
    }
    flow::LoopBody pass(interp, argv, body);
    zemloHeldScript cond_script(argv[cond]);
    zemloHeldWord(cond_script, interp, argv, cond);
    zemloLoopCondition cond_expr(cond_script.text);
    for (;;) {
        int rc = pass.run(interp);
        // Of the body's codes, only 0 and 8 get as far as the condition; 4 starts the next pass
        // without evaluating it.
        if (rc == 1 || rc == 2 || rc == 5 || rc == 6 || flow::is_unnamed_code(rc)) return rc;
        if (rc == 3 || rc == 7) return 0;
        if (rc == 4) continue;
        std::string text;
        bool present = false;
        rc = do_condition(interp, cond_script, cond_expr, &text, &present);
        if (rc == 1 || rc == 5 || rc == 6 || flow::is_unnamed_code(rc)) {
            zemloSetResult(interp, "0", 0);
            return rc;
        }
        bool zero = crt_atol(text.c_str()) == 0;
        // A missing value keeps an until loop going but ends a while loop.
        if (until ? (present && !zero) : (!present || zero)) break;
        // Reached only when the test allows another pass: code 2, 3 or 7 from the condition still
        // ends the loop. The tested text stays as the result, and in eval mode it is already
        // there.
        if (rc == 2 || rc == 3 || rc == 7) {
            if (!opt_flow_uses_eval) zemloSetResult(interp, text.c_str(), 0);
            return 0;
        }
    }
    zemloSetResult(interp, "1", 0);
    return 0;
}

namespace {

int set_counter(zemloInterp *interp, const char *cmd, const char *name, int64_t v)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%" PRId64, v);
    return zemloSetVarAs(interp, cmd, name, buf);
}

// Adds step to counter; false when the sum would leave the 64-bit range.
bool advance(int64_t *counter, int64_t step)
{
    // The room left is compared before adding, since signed overflow is undefined. With counter
    // INT64_MAX - 1 and step 2, the limit is INT64_MAX - 2 and the sum is refused.
    if (step > 0 && *counter > INT64_MAX - step) return false;
    if (step < 0 && *counter < INT64_MIN - step) return false;
    *counter += step;
    return true;
}

// The counter starts at 0, is kept in no variable, and stops short of count: count 5 with step 2
// makes passes at 0, 2 and 4.
int loop_counting(zemloInterp *interp, int argc, char **argv)
{
    int64_t count = crt_atoi64(argv[1]);
    int64_t step = argc == 4 ? crt_atoi64(argv[2]) : 1;
    bool up = step > 0;
    int64_t counter = 0;
    flow::LoopBody pass(interp, argv, argc - 1);
    while (up ? counter < count : counter > count) {
        int rc = pass.run(interp);
        if (rc == 3) return 0;
        if (rc != 0 && rc != 4) return rc;
        // The loop ends with the last pass's result.
        if (!advance(&counter, step)) return rc;
    }
    return 0;
}

// Words are name, from, to, an optional step, and the body last. The limit is exclusive.
int loop_variable(zemloInterp *interp, int argc, char **argv)
{
    const char *name = argv[1];
    int64_t from = crt_atoi64(argv[2]), to = crt_atoi64(argv[3]);
    bool explicit_step = argc >= 6;
    int64_t step = explicit_step ? crt_atoi64(argv[4]) : 1;
    if (step == 0) {
        zemloReportError(interp, "%s: Invalid zero increment at level %i in %s\r\n", argv[0], flow::level(interp),
                         zemloProcName(interp));
        return 1;
    }
    if (from > to) {
        if (step > 0 && explicit_step) {
            zemloReportError(interp, "%s: Invalid decrement %" PRId64 " at level %i in %s\r\n", argv[0], step,
                             flow::level(interp), zemloProcName(interp));
            return 1;
        }
        // Only the default step is turned round to count down; this must happen before up is
        // worked out.
        if (step > 0) step = -1;
    } else if (step < 0) {
        // The variable is not touched here, not even when from equals to.
        return 0;
    }
    bool up = step > 0;
    int64_t counter = from;
    flow::LoopBody pass(interp, argv, argc - 1);
    for (;;) {
        int rc = set_counter(interp, argv[0], name, counter);
        // The counter is assigned before the limit is tested, so the variable ends on the value
        // that stopped the loop: from 0 to 5 by 2 runs at 0, 2 and 4 and leaves 6.
        if (rc || (up ? counter >= to : counter <= to)) return rc;
        rc = pass.run(interp);
        zemloVar *v = zemloGetVar(interp, name, -1);
        // Reading the variable back lets the body steer the loop by changing it. If the body
        // removed it, the counter kept here goes on.
        if (v) counter = crt_atoi64(zemloVarText(v));
        if (rc == 3) return 0;
        if (rc != 0 && rc != 4) return rc;
        // The loop ends with the last pass's result, and a failing assignment
        // of the counter leaves it standing.
        if (!advance(&counter, step)) return rc;
    }
}

} // namespace

int zemloCommandLoop(zemloInterp *interp, int argc, char **argv, void *)
{
    // This test must come first, because the arity check below would refuse the counting form.
    if (argc == 3 || argc == 4) return loop_counting(interp, argc, argv);
    if (argc < 5) return zemloArityError(interp, argc, argv);
    return loop_variable(interp, argc, argv);
}

// The real-number counterpart of loop_variable. An explicit step pointing away from the limit is
// no error here: the variable is set once and no pass is made.
int zemloCommandFloop(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 5) return zemloArityError(interp, argc, argv);
    const char *name = argv[1];
    double value = crt_atof(argv[2]), to = crt_atof(argv[3]);
    bool explicit_step = argc >= 6;
    double step = explicit_step ? crt_atof(argv[4]) : 1.0;
    if (step == 0.0) {
        zemloReportError(interp, "%s: Invalid zero increment at level %i in %s\r\n", argv[0], flow::level(interp),
                         zemloProcName(interp));
        return 1;
    }
    if (value > to && !explicit_step) step = -1.0;
    bool up = step > 0;
    flow::LoopBody pass(interp, argv, argc - 1);
    for (;;) {
        char buf[400];
        format_real(buf, sizeof buf, value, 15);
        int rc = zemloSetVarAs(interp, argv[0], name, buf);
        if (rc || (up ? value >= to : value <= to)) return rc;
        rc = pass.run(interp);
        zemloVar *v = zemloGetVar(interp, name, -1);
        // The step is added to the variable's text as read back, so the rounding done by
        // format_real, and changes by the body, carry into the next pass.
        if (v) value = crt_atof(zemloVarText(v));
        value += step;
        if (rc == 3) return 0;
        if (rc != 0 && rc != 4) return rc;
    }
}

// Judges by characters alone, without converting: "-0.00" and an empty string count as zero, while
// "0x0" and a null pointer do not.
int zemloIsZeroString(const char *text)
{
    if (!text) return 0;
    if (static_cast<unsigned char>(text[0] - '0') <= 9 && text[1] == '\0') return text[0] == '0';
    for (; *text; text++)
        if (!strchr("+-.0", *text)) return 0;
    return 1;
}

// The condition is tested before each pass, so the body may not run at all.
int zemloCommandWhile(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc != 3) return zemloArityError(interp, argc, argv);
    zemloHeldScript cond(argv[1]);
    zemloHeldWord(cond, interp, argv, 1);
    flow::LoopBody body(interp, argv, 2);
    zemloLoopCondition cond_expr(argv[1]);
    for (;;) {
        if (opt_flow_uses_eval) {
            int rc = zemloEvalHeld(interp, cond);
            if (rc == 1 || rc == 5 || rc == 6 || flow::is_unnamed_code(rc)) return rc;
            zemloResultReady(interp);
            // Text that is not a number, such as "abc", keeps the loop going.
            if (zemloIsZeroString(interp->result)) return 0;
        } else {
            zemloExprValue value;
            const int rc = zemloEvalLoopCondition(interp, cond_expr, value);
            bool end = interp->last_code == 1 || value.reads_zero_int();
            // Checked before end, so such a code is passed on even when the condition also reads
            // as zero.
            if (zemloEndsEveryLevel(rc)) return rc;
            if (end) return 0;
        }
        int rc = body.run(interp);
        if (rc == 0 || rc == 4) {
            continue;
        }
        return rc == 3 ? 0 : rc;
    }
}

// Serves both commands and tells them apart by the name it was called under: "continue" or
// "::continue" gives 4, another name gives 3.
int zemloCommandBreak(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc != 1) return zemloArityError(interp, argc, argv);
    return strcmp(flow::bare_name(argv[0]), "continue") ? 3 : 4;
}
