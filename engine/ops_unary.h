// Unary, increment, inline-conditional, precision and string-comparison
// commands. Operands are texts read by radix prefix on every call.
#pragma once

struct zemloInterp;
struct zemloVarMemo;

int zemloCommandNot(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIncr(zemloInterp *interp, int argc, char **argv, void *privdata);
// zemloCommandIncr with the variable named by argv[1] looked up through memo,
// kept by the caller for that very name (zemloGetVarMemo).
int zemloIncrWithMemo(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo);
int zemloCommandTripleIncr(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandTernary(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandPrecision(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStrCompare(zemloInterp *interp, int argc, char **argv, void *privdata);
