// The math functions of expressions (name(arg) or name(arg1, arg2)) and the
// commands `funct` and `arity`.
#pragma once

#include <string>

#include "engine/core/interp.h"

// *textp points (after blanks) at the "(" of the call and is left at its
// matching ")". Returns a new heap string with the result, or NULL.
char *zemloCallMathFunction(zemloInterp *interp, const char *name, const char **textp);

// The rest of a call once its count arguments are evaluated into a and b
// (good: every one gave a value): the function of name (lower_name its
// lower-case form) computed, or its report. The result as above.
char *zemloApplyMathFunction(zemloInterp *interp, const char *name, const char *lower_name, int count, bool good,
                             const std::string &a, const std::string &b);

// While non-zero, the expressions of function arguments treat every operand
// as a value (the words of `funct` were substituted already). The setter
// returns the previous state.
int zemloMathArgumentsAreLiteral();
int zemloSetMathArgumentsLiteral(int on);

int zemloCommandFunct(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandArity(zemloInterp *interp, int argc, char **argv, void *privdata);
