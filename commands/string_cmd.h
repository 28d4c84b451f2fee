// The string command and the standalone text commands it reaches or shares
// rules with.
#pragma once

#include "engine/core/interp.h"

// Picks the subcommand by argv[1]. The commands it forwards to get argc - 1 and argv + 1, so they
// find the subcommand's name in argv[0] and their text in argv[1], just as when called alone.
int zemloCommandString(zemloInterp *interp, int argc, char **argv, void *privdata);

int zemloCommandLeft(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandRight(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandMids(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSlice(zemloInterp *interp, int argc, char **argv, void *privdata);
// The pattern comes before the text, and the result is "1" or "0".
int zemloCommandMatch(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandTolower(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandToupper(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandTrim(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandTrimprefix(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandTrimsuffix(zemloInterp *interp, int argc, char **argv, void *privdata);
// Cuts decimal places from the number's text without rounding.
int zemloCommandTrunc(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLen(zemloInterp *interp, int argc, char **argv, void *privdata);
