// Commands that list, test and change the command table, and `inspect`,
// which shows one variable record.
#pragma once

#include "engine/core/interp.h"

// 1 when the current frame runs the proc name, 2 when a calling frame does,
// else 0 (also at the top level).
int zemloProcIsActive(zemloInterp *interp, const char *name);

int zemloCommandIsCommand(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandCommands(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandProcs(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsActive(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandRename(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandUndef(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandClearprocs(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandInspect(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandCheckheap(zemloInterp *interp, int argc, char **argv, void *privdata);
