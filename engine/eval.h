// Eval: runs script text, substituting words and dispatching commands.
#pragma once

#include <stdint.h>

#include "engine/interp.h"
#include "engine/tokeniser.h"

// Command handlers now running under eval (process-wide).
extern int32_t zemlo_handler_depth;
// Last line at which the preprocessor met a {*} (0 when none).
extern int32_t zemlo_expand_line;

int zemloEval(zemloInterp *interp, const char *script, short substOnly);
char *zemloMergeArgs(char **out, int argc, char **argv);
int evalResolveArray(zemloInterp *interp, zemloParser *parser, const char *name, char **out);
