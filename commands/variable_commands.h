// The variable commands: setresult, global, setat, item, unset, static,
// append, clear, const, swap and enum.
#pragma once

#include "engine/interp.h"

int zemloCommandSetResult(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandGlobal(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSetAt(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandItem(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandUnset(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStatic(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandAppend(zemloInterp *interp, int argc, char **argv, void *privdata);
int ruvekCommandClear(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandConst(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSwap(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandEnum(zemloInterp *interp, int argc, char **argv, void *privdata);
