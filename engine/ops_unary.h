// Unary, increment, inline-conditional, precision and string-comparison
// commands. Operands are texts read by radix prefix on every call.
#pragma once

#include <stdint.h>

struct zemloInterp;
struct zemloVarMemo;

int zemloCommandNot(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIncr(zemloInterp *interp, int argc, char **argv, void *privdata);
// zemloCommandIncr with the variable named by argv[1] looked up through memo,
// kept by the caller for that very name (zemloGetVarMemo).
int zemloIncrWithMemo(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo);
// What zemloCommandIncr with these words adds to its variable's integer
// (wrapping), when they ask nothing but that of it (two or three words, no
// -unsigned): true with *step.
bool zemloIncrStep(int argc, char **argv, int64_t *step);
int zemloCommandTripleIncr(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandTernary(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandPrecision(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStrCompare(zemloInterp *interp, int argc, char **argv, void *privdata);
// What the string comparison command of name (eq, ne, lt, le, gt, ge)
// answers for the two operands a and b: 1 or 0, or -1 when name is another.
int ops_string_relation(const char *name, const char *a, const char *b);
