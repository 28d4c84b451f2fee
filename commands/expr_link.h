// The expression engine and the preprocessor come from their own units. Until
// those are linked in, the weak declarations below leave these entry points
// NULL and the callers report that the facility is missing.
#pragma once

struct zemloInterp;

int zemloEvalExpr(zemloInterp *interp, const char *text, char **out) __attribute__((weak));
int zemloPreprocess(char **script, const char *name, short eval_if, short flag) __attribute__((weak));
int zemloConvertNumberLiterals(char **text) __attribute__((weak));

// zemloEvalExpr, or a reported failure (code 1) when it is not linked in.
int control_eval_expr(zemloInterp *interp, const char *text, char **out);
