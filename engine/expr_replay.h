// The replay of a kept expression plan: the operator commands of the plan
// run again, in order, on this run's operands. Where nothing traces or steps,
// an arithmetic, relational or `!`/`~` step computes what its command would,
// and hands its value to the next step as a number; the account the command
// would have left (its count, the frame's words, the result) is kept as the
// command would keep it.
#pragma once

#include <string>
#include <vector>

#include "engine/expr_plan.h"

namespace exprplan {

// Runs an expression by its plan, as its scan would run it, from scanner
// nesting depth; *out receives the value, *err an abort code. Returns false,
// having run nothing, when the plan does not fit this run (bracketed values
// missing, nesting too deep, an operator that is no longer the one planned,
// or an operator inside a group that the compact form cannot compute: that
// one might fail, and the scan goes on past a failing group its own way).
// With into_result, a value is left as the interpreter's result instead, and
// *into_result set (it stays false when the expression has no value).
// With whole, it also returns false, having run nothing, unless the compact
// form computes every step: no operator fails or needs its command then.
bool replay(zemloInterp *interp, const Plan &plan, const std::vector<std::string> &brackets, int depth,
            char **out, int *err, bool *into_result = nullptr, bool whole = false);

// After the texts of the given literals were replaced by texts of the same
// kind (plain words): what replays read of them is read again.
void literals_changed(const Plan &plan, const std::vector<int> &changed);

}  // namespace exprplan
