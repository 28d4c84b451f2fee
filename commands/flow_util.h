// Small helpers the flow-control units share.
#pragma once

struct zemloInterp;

namespace flow {

// The command name without a leading "::".
const char *bare_name(const char *name);
int level(zemloInterp *interp);

// A code that has no name (outside 0..8), as `error` and `return -code` can
// raise: no rule of a loop covers it, so it ends the loop and is passed on.
inline bool is_unnamed_code(int rc) { return rc < 0 || rc > 8; }

// Runs a condition as a script and reports whether its result reads as
// non-zero by atof. Returns eval's code; *truth is set only on code 0.
int script_truth(zemloInterp *interp, const char *cond, bool *truth);

// Runs a condition through the expression engine; *truth from atof of the
// value (false when there is none). Returns the engine's code.
int expr_truth(zemloInterp *interp, const char *cond, bool *truth);

} // namespace flow
