// Small numeric commands: statistics, range and truth tests, random
// numbers, the floating remainder, Fibonacci numbers and fraction parts.
#pragma once

#include "engine/core/interp.h"

// Statistics and tests.
int zemloCommandMode(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandMedian(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandMean(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandInRange(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandAll(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandAny(zemloInterp *interp, int argc, char **argv, void *privdata);

// Random numbers.
int zemloCommandSrand(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandRnd(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandRndSeq(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandRnd64(zemloInterp *interp, int argc, char **argv, void *privdata);

// Values.
int zemloCommandFmod(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandFib(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandBool(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandFPart(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandFraction(zemloInterp *interp, int argc, char **argv, void *privdata);

// Every result is cut to this many characters.
enum { ZEMLO_NUMERIC_FIELD = 42 };
