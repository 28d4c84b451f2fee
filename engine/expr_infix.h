// The infix expression engine behind `expr`: bracket substitution, a
// strictly left-to-right scanner, and operators carried out by the operator
// commands through eval.
#pragma once

#include "engine/interp.h"

// Evaluates text; *out must be empty and receives the value. Returns a
// completion code, also left in the interpreter's last code.
int zemloEvalExpr(zemloInterp *interp, const char *text, char **out);

// Scans and evaluates *textp, advancing it to where scanning stopped.
// Returns a new heap string, or NULL; *err (optional) receives an abort code.
char *zemloExprInfix(zemloInterp *interp, const char **textp, int *err);

// While on, no expression plan is found or made, and every expression is
// scanned: a replay's answer can then be compared with the scan's.
void zemloExprScanOnly(bool on);

// The `expr` command.
int zemloCommandExpr(zemloInterp *interp, int argc, char **argv, void *privdata);
