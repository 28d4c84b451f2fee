// Unary, increment, inline-conditional, precision and string-comparison
// commands. Operands are texts read by radix prefix on every call.
#pragma once

#include <stdint.h>

struct zemloInterp;

int zemloCommandNot(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandTripleIncr(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandTernary(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandPrecision(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStrCompare(zemloInterp *interp, int argc, char **argv, void *privdata);
// What the string comparison command of name (eq, ne, lt, le, gt, ge)
// answers for the two operands a and b: 1 or 0, or -1 when name is another.
int ops_string_relation(const char *name, const char *a, const char *b);
