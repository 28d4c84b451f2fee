// The infix expression engine behind `expr`: bracket substitution, a
// strictly left-to-right scanner, and operators carried out by the operator
// commands through eval.
#pragma once

#include "engine/core/interp.h"
#include "engine/eval/eval.h"

// Evaluates text; *out must be empty and receives the value. Returns a
// completion code, also left in the interpreter's last code.
int zemloEvalExpr(zemloInterp *interp, const char *text, char **out);

// Scans and evaluates *textp, advancing it to where scanning stopped.
// Returns a new heap string, or NULL; *err (optional) receives an abort code.
char *zemloExprInfix(zemloInterp *interp, const char **textp, int *err);

// The `expr` command, zemloCommandExpr, is declared with eval
// (engine/eval/eval.h), which runs a bracketed `expr WORD` itself.

// The compiled form of expressions (engine/compiled), which a program that
// holds it links here before main runs: zemloEvalExpr and expr hand their
// texts to it, and it evaluates what it has compiled and hands the rest back
// to the general path (engine/expr/expr_general.h). Without it every expression
// is scanned.
struct zemloExprCompiled {
    int (*evaluate)(zemloInterp *interp, const char *text, char **out);
    // expr past its arity check and its calc form.
    int (*command)(zemloInterp *interp, int argc, char **argv);
    // Drops every program not in use.
    void (*forget)();
};
void zemloLinkExprCompiled(const zemloExprCompiled *compiled);

// While on, nothing compiled is found or made and every expression is
// scanned: a compiled run's answer can then be compared with the scan's.
void zemloExprScanOnly(bool on);
