// A bracketed `expr WORD` run from the step that holds it (engine/bracket_expr.h).
#include "engine/bracket_expr.h"

#include "engine/debug_state.h"
#include "engine/eval_dispatch_hot.h"
#include "engine/eval_internal.h"
#include "engine/expr_infix.h"
#include "engine/options.h"

namespace bracketexpr {

Site *g_calling = nullptr;

bool takes(zemloCmdFunc handler, size_t argc) { return handler == zemloCommandExpr && argc == 2; }

bool run(zemloInterp *interp, zemloCmd *cmd, Site &site, const char *text, int32_t len, int &code) {
    using namespace evalx;
    if (cmd->handler != zemloCommandExpr || interp->trace_on || opt_stacktrace || zemlo_single_step) return false;
    // As run_child: the check reports its failure itself.
    if (check_depth(interp, 0)) {
        code = 1;
        return true;
    }
    DepthGuard guard(text, len, 0);
    try {
        // What run_steps does before and around the command's dispatch.
        zemloSetEmptyResult(interp);
        Words &words = scratch_at(g_eval_depth).words;
        words.clear();
        words.interp = interp;
        int final_code = 0;
        g_calling = &site;
        const Step r = run_counted_as(interp, cmd, cmd->handler, cmd->privdata, 2, site.argv, final_code, nullptr);
        g_calling = nullptr;
        code = r.stop ? r.code : final_code;
    } catch (...) {
        g_calling = nullptr;
        code = eval_fault(interp);
    }
    return true;
}

}  // namespace bracketexpr
