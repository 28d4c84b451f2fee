// The variable commands: setresult, global, setat, item, unset, static,
// append, clear, const, swap and enum.
#pragma once

#include "engine/core/interp.h"

int zemloCommandSetResult(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandGlobal(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSetAt(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandItem(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandUnset(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStatic(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandAppend(zemloInterp *interp, int argc, char **argv, void *privdata);
// zemloCommandAppend with the variable named by argv[1] looked up through
// memo, kept by the caller for that very name (zemloGetVarMemo).
int zemloAppendWithMemo(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo);
int ruvekCommandClear(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandConst(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSwap(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandEnum(zemloInterp *interp, int argc, char **argv, void *privdata);
