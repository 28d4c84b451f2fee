// Which running handlers an error report belongs to: those run as commands
// at the nesting the report is made at, so not one whose nested script made
// it (that script's failure is the handler's to pass on or to catch).
#include "engine/handler_run.h"

#include <stdint.h>

#include "engine/eval_internal.h"
#include "engine/kept_forms.h"
#include "engine/plugin.h"

namespace {

struct Run {
    Run *outer;
    int32_t eval_depth;  // the nesting its own code runs at
    bool reported;
};

Run *g_innermost = nullptr;

}  // namespace

int zemloRunHandler(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv,
                    void *privdata) {
    Run run{g_innermost, evalx::g_eval_depth, false};
    struct Scope {
        Run &run;
        explicit Scope(Run &r) : run(r) { g_innermost = &run; }
        ~Scope() { g_innermost = run.outer; }
    } scope(run);
    int code = zemloCallHandler(interp, handler, argc, argv, privdata);
    return code == 0 && run.reported ? 1 : code;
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
