// Unary, increment, inline-conditional, precision and string-comparison
// commands. Operands are texts read by radix prefix on every call.
#pragma once

struct zemloInterp;

int zemloCommandNot(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIncr(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandTripleIncr(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandTernary(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandPrecision(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStrCompare(zemloInterp *interp, int argc, char **argv, void *privdata);
