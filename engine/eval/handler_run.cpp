// Which running handlers an error report belongs to: those run as commands
// at the nesting the report is made at, so not one whose nested script made
// it (that script's failure is the handler's to pass on or to catch).
#include "engine/core/handler_run.h"

#include "engine/core/textutil.h"
#include "engine/core/value_limits.h"
#include "engine/eval/eval_internal.h"
#include "engine/vars/kept_forms.h"

ZemloHandlerRun *zemlo_innermost_run = nullptr;
unsigned char zemlo_handler_checks = 0;

namespace {
const char *name_of(char **argv) { return argv && argv[0] ? argv[0] : ""; }
}  // namespace

int zemloRunHandler(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv,
                    void *privdata) {
    return zemloRunRecorded(interp, handler, argc, argv, privdata, evalx::g_eval_depth);
}

int zemloCallGuarded(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata) {
    return zemloCallGuardedAt(interp, handler, argc, argv, privdata, evalx::g_eval_depth);
}

int zemloCallGuardedFlagged(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata,
                            int32_t eval_depth) {
    const int outer = heapstr_alloc_failed;
    heapstr_alloc_failed = 0;
    const int code = zemloCallGuardedAt(interp, handler, argc, argv, privdata, eval_depth);
    heapstr_alloc_failed = outer;
    return code;
}

int zemloGuardedCaught(zemloInterp *interp, char **argv, bool too_long) {
    heapstr_alloc_failed = 0;
    return too_long ? zemloReportTooLong(interp, name_of(argv)) : zemloReportNoMemory(interp, name_of(argv));
}

int zemloGuardedFailure(zemloInterp *interp, char **argv, int code, int failed, uint64_t reports) {
    // A command that failed and said why keeps its own message.
    const bool explained = (code == ZEMLO_ERROR && reports != zemlo_report_serial) || code == 6;
    if (explained) return code;
    return failed == HEAPSTR_TOO_LONG ? zemloReportTooLong(interp, name_of(argv))
                                      : zemloReportNoMemory(interp, name_of(argv));
}

void zemloNoteEnding(zemloInterp *interp, ZemloHandlerRun *run, int code) {
    if (!run) run = zemlo_innermost_run;
    if (!run) return;
    run->ending = code;
    free(run->ending_result);
    run->ending_result = zemlo_strdup(zemloResultText(interp));
}

int zemloPassEnding(zemloInterp *interp, ZemloHandlerRun &run, int code) {
    // A handler that ends the run its own other way after all keeps its code.
    if (zemloEndsEveryLevel(code) && code != run.ending) return code;
    if (run.ending_result) zemloSetResult(interp, run.ending_result, 0);
    return run.ending;
}

namespace {

// While it lives, the handler now running shows no ending that a script run
// meanwhile met; then it shows again what it showed before.
struct EndingsTaken {
    ZemloHandlerRun *run;
    int32_t ending = 0;
    char *result = nullptr;
    EndingsTaken() : run(zemlo_innermost_run) {
        if (!run) return;
        ending = run->ending;
        result = run->ending_result;
        run->ending = 0;
        run->ending_result = nullptr;
    }
    ~EndingsTaken() {
        if (!run) return;
        free(run->ending_result);
        run->ending = ending;
        run->ending_result = result;
    }
    EndingsTaken(const EndingsTaken &) = delete;
    EndingsTaken &operator=(const EndingsTaken &) = delete;
};

}  // namespace

int zemloEvalTakingEndings(zemloInterp *interp, const char *script) {
    EndingsTaken taken;
    return zemloEval(interp, script, 0);
}

void zemloNoteReport(void) {
    // A handler that calls another directly runs at the same nesting: the
    // report is the failure of both.
    for (ZemloHandlerRun *r = zemlo_innermost_run; r && r->eval_depth == evalx::g_eval_depth; r = r->outer)
        r->reported = true;
}

int zemloCallCheckedHandler(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata) {
    if (!zemlo_plugin_handlers_known || !zemloFindPluginHandler(handler)) return handler(interp, argc, argv, privdata);
    // What a library may reach is its own to write: the result too.
    zemloResultMakeOwn(interp);
    ZemloRawWrites raw;
    return handler(interp, argc, argv, privdata);
}
