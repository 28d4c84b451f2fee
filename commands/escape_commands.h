// The commands escape, unescape and subst.
#pragma once

#include "engine/core/interp.h"

// Handlers with the common command signature: the result goes into interp, the return value is the
// code.
int zemloCommandEscape(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandUnescape(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSubst(zemloInterp *interp, int argc, char **argv, void *privdata);
