// assert: checks a value against a condition run with it in a temporary variable.
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "commands/errors.h"
#include "commands/flow_util.h"
#include "engine/zemlo.h"
#include "incw/crt_numbers.h"
#include "incw/console.h"
#include "incw/heapstr.h"

namespace {

// Puts a value in a temporary variable, evaluates a condition script that can refer to it, and
// passes when the result text is "1". The options are read once into this record, which the later
// steps share. The variable must not exist beforehand and is unset straight after the evaluation,
// before the outcome is judged, so a failed condition does not leave it behind.
struct AssertRequest {
    std::string temp = "_";
    bool has_line = false;
    int32_t line = 0;
    bool verbose = false, crlf = false, trace = false, unescape = false, debug = false;
    // Counts option values too, so the handler can tell whether a condition word is left over.
    int option_words = 0;
};

AssertRequest read_assert_options(int argc, char **argv)
{
    AssertRequest r;
    for (int i = 2; i < argc; i++) {
        // Words that match no option are left uncounted, since one of them may be the condition.
        const char *w = argv[i];
        if ((!strcmp(w, "-var") || !strcmp(w, "-line")) && i + 1 < argc) {
            // Only -var and -line reach this point, so the second character is enough to tell them
            // apart.
            if (w[1] == 'v') r.temp = argv[i + 1];
            else {
                r.has_line = true;
                r.line = crt_atol(argv[i + 1]);
            }
            r.option_words += 2;
            i++;
        } else if (!strcmp(w, "-v")) { r.verbose = true; r.option_words++; }
        else if (!strcmp(w, "-crlf")) { r.crlf = true; r.option_words++; }
        else if (!strcmp(w, "-trace")) { r.trace = true; r.option_words++; }
        else if (!strcmp(w, "-unescape")) { r.unescape = true; r.option_words++; }
        else if (!strcmp(w, "-debug")) { r.debug = true; r.option_words++; }
    }
    return r;
}

std::string unescaped(const std::string &s)
{
    // The unescaping works in place and needs a writable buffer with a terminating zero.
    std::vector<char> buf(s.begin(), s.end());
    buf.push_back(0);
    zemloUnescapeCrLfTab(buf.data());
    return buf.data();
}

// Formats must take two strings, then the level, then the procedure name. The constant return of 1
// lets callers report and fail in one statement.
int report_assert(zemloInterp *interp, const char *fmt, const char *a, const char *b)
{
    zemloReportError(interp, fmt, a, b, flow::level(interp), zemloProcName(interp));
    return 1;
}

// Makes the temporary variable; 1 after a report.
int make_temp(zemloInterp *interp, const char *cmd, const AssertRequest &r, const std::string &lvalue)
{
    zemloVar *existing = zemloGetVar(interp, r.temp.c_str(), -1);
    // An existing variable is refused instead of overwritten, because the handler unsets this name
    // afterwards.
    if (existing)
        return report_assert(interp,
                             existing->is_constant ? "%s: Local constant '%s' already exists at level %i in %s\r\n"
                                                   : "%s: Local variable '%s' already exists at level %i in %s\r\n",
                             cmd, r.temp.c_str());
    if (set_var(interp, r.temp.c_str(), lvalue.c_str()))
        return report_assert(interp, "%s: Failed to set local variable '%s' at level %i in %s\r\n", cmd,
                             r.temp.c_str());
    return 0;
}

int assert_outcome(zemloInterp *interp, const char *cmd, const AssertRequest &r, const std::string &lvalue,
                   const std::string &rvalue)
{
    // Only the exact text "1" passes. A condition that yields "2" or "true" fails.
    if (!strcmp(zemloResultText(interp), "1")) {
        if (r.verbose) {
            set_text_attr(10);
            printf("assert: ");
            if (r.has_line) printf("Line %" PRId32 ": ", r.line);
            printf("PASS '%s'\r\n", rvalue.c_str());
            reset_text_attr();
        }
        zemloSetResult(interp, "1", 0);
        return 0;
    }
    set_text_attr(12);
    if (r.has_line)
        printf("%s: Line %" PRId32 ": Assertion failed: '%s' != '%s'\r\n", cmd, r.line, lvalue.c_str(), rvalue.c_str());
    else
        printf("%s: Assertion failed: '%s' != '%s'\r\n", cmd, lvalue.c_str(), rvalue.c_str());
    reset_text_attr();
    return 1;
}

} // namespace

int zemloCommandAssert(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // The word count is still checked when assertions are switched off, but nothing is evaluated.
    if (zemlo_ndebug) return 0;
    AssertRequest r = read_assert_options(argc, argv);
    // The condition must be the third word, ahead of the options. "assert 5 -v" gives 3 - 2 - 1 =
    // 0, so the default applies, which tests the default temporary variable against zero. With a
    // condition added the sum is 1 and argv[2] is used.
    std::string rvalue = (argc - 2 - r.option_words > 0) ? argv[2] : "!= $_ 0";
    if (r.debug) {
        set_text_attr(11);
        for (int i = 0; i < argc; i++) printf("assert %d: '%.30s'...\r\n", i, argv[i]);
        reset_text_attr();
    }
    std::string lvalue = r.unescape ? unescaped(argv[1]) : std::string(argv[1]);
    if (r.trace) {
        printf("assert trace: lvalue '%.40s'...\r\n", lvalue.c_str());
        printf("assert trace: setting var '%.40s'... to lvalue\r\n", r.temp.c_str());
    }
    if (make_temp(interp, argv[0], r, lvalue)) return 1;
    if (r.unescape) rvalue = unescaped(rvalue);
    if (r.trace) printf("assert trace: rvalue '%.40s'...\r\n", rvalue.c_str());
    int rc = zemloEval(interp, rvalue.c_str(), 0);
    if (r.crlf) printf("\r\n");
    // The result text is saved before the unset, which may replace it, and put back below for
    // assert_outcome to read.
    std::string outcome = zemloResultText(interp);
    // Unsetting comes before the check of rc, so a condition that fails to evaluate still has its
    // variable removed. A zero return means the unset failed.
    if (!zemloUnsetVar(interp, r.temp.c_str())) {
        zemloReportError(interp,
                         rc == 0 ? "assert: Failed to unset temporary var '%s' at level %i in %s\r\n"
                                 : "assert: Failed to unset temporary variable '%s' at level %i in %s\r\n",
                         r.temp.c_str(), flow::level(interp), zemloProcName(interp));
        return 1;
    }
    if (rc != 0) {
        std::string msg = "assert: Failed to evaluate '" + rvalue + "'";
        if (r.has_line) msg += " at line " + std::to_string(r.line);
        msg += "\r\n";
        zemloReportError(interp, "%s", msg.c_str());
        return 1;
    }
    zemloSetResult(interp, outcome.c_str(), 0);
    return assert_outcome(interp, argv[0], r, lvalue, rvalue);
}
