// Eval: runs script text, substituting words and dispatching commands.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "engine/interp.h"
#include "engine/tokeniser.h"

// Command handlers now running under eval (process-wide).
extern int32_t zemlo_handler_depth;
// Last line at which the preprocessor met a {*} (0 when none).
extern int32_t zemlo_expand_line;

// C linkage, so that plug-ins find it by this name in the running program.
extern "C" int zemloEval(zemloInterp *interp, const char *script, short substOnly);
char *zemloMergeArgs(char **out, int argc, char **argv);
int evalResolveArray(zemloInterp *interp, zemloParser *parser, const char *name, char **out);

struct zemloVar;

// For a handler whose result is the whole value of var (len bytes of text)
// that it has just written, such as lappend's list. When eval has offered it
// for this very call (nothing can read the result before the next command
// replaces it), the result is left unmade and is made from var only if
// something needs it after all. Returns 1 when the result was left so, 0 when
// the handler sets it itself.
int zemloResultFromValue(zemloInterp *interp, char **argv, zemloVar *var, size_t len);
// Makes a result left waiting; every error report does so first.
void zemloSettleResult(void);

// For a handler while it runs: the variable whose whole value argv[i] is,
// when eval made that word of exactly one reference to a plain variable
// ("$l", not "$l$m", "${l}x", "$a(1)" or a struct field) and the variable
// still holds that very text (no record was freed since either); else NULL.
// A handler asks before it edits argv[i] in place, and uses the answer only
// until it changes a variable or runs a script.
zemloVar *zemloWordVar(zemloInterp *interp, char **argv, int i);
