// Preparing and running a script the way both programs do: deep recursion
// (procs nested to the proc limit, long [..] chains, #if and #exec scripts)
// must end in an error message, not a crash, so both steps run on a thread
// with room for the engine's nesting limits.
#pragma once

struct zemloInterp;

// The macro preprocessor over *script (name as given to it); its result.
int preprocess_on_large_stack(char **script, const char *name);
// Eval of the whole script; an exception already reported counts as an error.
int eval_on_large_stack(zemloInterp *interp, const char *script);
