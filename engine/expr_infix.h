// The infix expression engine behind `expr`: bracket substitution, a
// strictly left-to-right scanner, and operators carried out by the operator
// commands through eval.
#pragma once

#include <string>

#include "engine/interp.h"

// Evaluates text; *out must be empty and receives the value. Returns a
// completion code, also left in the interpreter's last code.
int zemloEvalExpr(zemloInterp *interp, const char *text, char **out);

// zemloEvalExpr with the value in the caller's text (present: whether there
// was one), as a condition reads it: no heap string made for it.
int zemloEvalExprText(zemloInterp *interp, const char *text, std::string &value, bool &present);

// The first condition of `if` with conditions as expressions: cond trimmed
// of its edge blanks and its line breaks, its words substituted and joined,
// and the join evaluated as by zemloEvalExprText. No value is present when
// nothing is left to evaluate.
int zemloEvalSubstitutedExpr(zemloInterp *interp, const char *cond, std::string &value, bool &present);

// Scans and evaluates *textp, advancing it to where scanning stopped.
// Returns a new heap string, or NULL; *err (optional) receives an abort code.
char *zemloExprInfix(zemloInterp *interp, const char **textp, int *err);

// The `expr` command.
int zemloCommandExpr(zemloInterp *interp, int argc, char **argv, void *privdata);

// The compiled form of expressions (engine/compiled), which a program that
// holds it links here before main runs: zemloEvalExpr and expr hand their
// texts to it, and it evaluates what it has compiled and hands the rest back
// to the general path (engine/expr_general.h). Without it every expression
// is scanned.
struct zemloExprCompiled {
    int (*evaluate)(zemloInterp *interp, const char *text, char **out);
    int (*evaluate_text)(zemloInterp *interp, const char *text, std::string *value, bool *present);
    // expr past its arity check and its calc form.
    int (*command)(zemloInterp *interp, int argc, char **argv);
    // zemloEvalSubstitutedExpr's work, or -1 (nothing done) for the general path.
    int (*substituted)(zemloInterp *interp, const char *cond, std::string *value, bool *present);
    // Drops every program not in use.
    void (*forget)();
};
void zemloLinkExprCompiled(const zemloExprCompiled *compiled);

// While on, nothing compiled is found or made and every expression is
// scanned: a compiled run's answer can then be compared with the scan's.
void zemloExprScanOnly(bool on);
