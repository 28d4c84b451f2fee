// The runner of compiled expressions: the children run for their values,
// then the operators in the scan's order. Where nothing traces or steps, an
// arithmetic, relational, `!`/`~` or string comparison step computes what
// its command would and hands its value on as a number; its account (the
// command counted, the last result's tag, the result it leaves) is kept as
// the command keeps it. Any other step runs its command line through eval.
// Where a value the program counted on is missing, the general scanner
// takes up the scan from the state the program noted.
#pragma once

#include <string>
#include <vector>

#include "engine/compiled/code.h"
#include "engine/expr/expr_general.h"
#include "engine/expr/expr_infix.h"
#include "engine/expr/expr_normalise.h"
#include "engine/expr/mathfuncs.h"

namespace compiled {

// The texts of a shape's numbers for one run (expr_store.h).
struct Params {
    const char *at[32];
    uint32_t len[32];
    int count = 0;
};

// What a run gave: its code (zemloEvalExpr's), and the value, either in
// *out (a heap string, left NULL when none) or, with into_result, as the
// interpreter's result (value_set then says whether there was one).
// pure: nothing ran that a second evaluation of the same text could not
// undo (no child, branch or function ran, no step went to its command, the
// course was the program's), so the run may be compared with the scanner's.
struct RunOutcome {
    int code = 0;
    bool value_set = false;
    bool pure = false;
};

// Whether code may run now: its operators are still commands that always
// answer with a value, the nesting leaves room for its levels and nothing
// has made operands literal. False: the general path evaluates the text.
// The check against the command table is made again only when the table
// changed (its epoch moved) or another interpreter asks.
bool recheck_commands(zemloInterp *interp, const Code &code);
inline bool may_run(zemloInterp *interp, const Code &code) {
    if (!code.compiled) return false;
    if (code.checked_epoch != zemlo_command_epoch || code.checked_interp != interp) {
        if (!recheck_commands(interp, code)) return false;
    } else if (!code.sound) {
        return false;
    }
    return !zemloMathArgumentsAreLiteral() && exprgen::depth() + code.nesting <= ZEMLO_EXPR_MAX_DEPTH;
}

// Runs code (may_run holds); params for a shape's program, else NULL. With
// value_out the value goes there instead of *out.
RunOutcome run_expression(zemloInterp *interp, const Code &code, const Params *params, char **out,
                          bool into_result, zemloExprValue *value_out = nullptr);

}  // namespace compiled
