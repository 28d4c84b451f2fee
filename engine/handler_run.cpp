// Which running handlers an error report belongs to: those run as commands
// at the nesting the report is made at, so not one whose nested script made
// it (that script's failure is the handler's to pass on or to catch).
#include "engine/handler_run.h"

#include <stdint.h>

#include <new>
#include <stdexcept>

#include "engine/errors.h"
#include "engine/eval_internal.h"
#include "engine/kept_forms.h"
#include "engine/plugin.h"
#include "engine/value_limits.h"
#include "incw/heapstr.h"

namespace {

struct Run {
    Run *outer;
    int32_t eval_depth;  // the nesting its own code runs at
    bool reported;
};

Run *g_innermost = nullptr;

// Makes run the innermost while it lives, however the handler ends.
struct Innermost {
    Run &run;
    explicit Innermost(Run &r) : run(r) { g_innermost = &run; }
    ~Innermost() { g_innermost = run.outer; }
    Innermost(const Innermost &) = delete;
    Innermost &operator=(const Innermost &) = delete;
};

// The handler's code, a failure it reported itself being its failure.
inline int run_recorded(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata) {
    Run run{g_innermost, evalx::g_eval_depth, false};
    Innermost scope(run);
    int code = zemloCallHandler(interp, handler, argc, argv, privdata);
    return code == 0 && run.reported ? 1 : code;
}

const char *name_of(char **argv) { return argv && argv[0] ? argv[0] : ""; }

}  // namespace

int zemloRunHandler(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv,
                    void *privdata) {
    return run_recorded(interp, handler, argc, argv, privdata);
}

// Kept beside the run record so that each command's call is one call deep.
int zemloCallGuarded(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata) {
    // A failure that a command inside this one met was reported there; the
    // flag is this command's own while it runs, and the caller's again after.
    const int outer = heapstr_alloc_failed;
    heapstr_alloc_failed = 0;
    const uint64_t reports = zemlo_report_serial;
    int code;
    try {
        code = run_recorded(interp, handler, argc, argv, privdata);
    } catch (const std::bad_alloc &) {
        heapstr_alloc_failed = 0;
        code = zemloReportNoMemory(interp, name_of(argv));
    } catch (const std::length_error &) {
        heapstr_alloc_failed = 0;
        code = zemloReportTooLong(interp, name_of(argv));
    }
    const int failed = heapstr_alloc_failed;
    heapstr_alloc_failed = outer;
    // A command that failed and said why keeps its own message.
    const bool explained = (code == ZEMLO_ERROR && reports != zemlo_report_serial) || code == 6;
    if (failed && !explained)
        code = failed == HEAPSTR_TOO_LONG ? zemloReportTooLong(interp, name_of(argv))
                                          : zemloReportNoMemory(interp, name_of(argv));
    return code;
}

void zemloNoteReport(void) {
    // A handler that calls another directly runs at the same nesting: the
    // report is the failure of both.
    for (Run *r = g_innermost; r && r->eval_depth == evalx::g_eval_depth; r = r->outer) r->reported = true;
}

int zemloCallCheckedHandler(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata) {
    if (!zemloFindPluginHandler(handler)) return handler(interp, argc, argv, privdata);
    ZemloRawWrites raw;
    return handler(interp, argc, argv, privdata);
}
