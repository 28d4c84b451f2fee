// Tracing and debugging: trace, debug, watch, cmdcount, explain, dump,
// dumpmem and dummy.
#pragma once

#include "engine/core/interp.h"

int zemloCommandTrace(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandDebug(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandWatch(zemloInterp *interp, int argc, char **argv, void *privdata);
// A script that fails inside the count still gives code 0; its error text goes to the named
// variable.
int zemloCommandCmdcount(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandExplain(zemloInterp *interp, int argc, char **argv, void *privdata);
// No word, or a first word starting with "-", selects the script; anything else is a variable
// name.
int zemloCommandDump(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandDumpmem(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandDummy(zemloInterp *interp, int argc, char **argv, void *privdata);
