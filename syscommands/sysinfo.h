// System information: info and the single-purpose queries beside it.
#pragma once

#include "engine/core/interp.h"

int zemloCommandInfo(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandHostname(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandFunctions(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandUsername(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandGetsid(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandMemUsed(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandGetWinError(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandWinError(zemloInterp *interp, int argc, char **argv, void *privdata);

// info winver ?-list? ?-vernum? ?-truever? (argv[0] is "info", argv[1] "winver").
int zemloInfoWinver(zemloInterp *interp, int argc, char **argv, void *privdata);
// A new heap string describing the system's version: braced as a list,
// the number alone, or the true version number.
char *windows_version_text(short braced, short numbers_only, short true_version);
