// The infix expression engine behind `expr`: bracket substitution, a
// strictly left-to-right scanner, and operators carried out by the operator
// commands through eval.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>

#include "engine/core/interp.h"
#include "engine/eval/eval.h"

// Evaluates text; *out must be empty and receives the value. Returns a
// completion code, also left in the interpreter's last code.
int zemloEvalExpr(zemloInterp *interp, const char *text, char **out);

// The value of an expression as a condition reads it: none, an integer whose
// text was not written, or a text.
struct zemloExprValue {
    bool present = false;
    bool whole = false;  // the value is the signed integer number, its text the decimal one
    int64_t number = 0;
    std::string text;    // present and not whole: the value
    // crt_atof of the value's text is not zero.
    bool reads_nonzero() const;
    // crt_atoi (crt_atol) of the value's text is zero; false when none is present.
    bool reads_zero_int() const;
};

// zemloEvalExpr with the value where a condition reads it: no heap string
// made for it, an integer's text not written.
int zemloEvalExprValue(zemloInterp *interp, const char *text, zemloExprValue &value);

// A loop's condition, evaluated on every pass with the same text: the
// compiled form finds its program once and holds it while the loop runs
// (the text stays as it is for as long as the loop holds it).
struct zemloLoopCondition {
    const char *text;
    std::shared_ptr<const void> program;  // the compiled form's, once found
    int misses = 0;                       // passes it was looked for and not found
    explicit zemloLoopCondition(const char *t) : text(t ? t : "") {}
};
// zemloEvalExprValue of cond's text.
int zemloEvalLoopCondition(zemloInterp *interp, zemloLoopCondition &cond, zemloExprValue &value);

// The first condition of `if` with conditions as expressions: cond trimmed
// of its edge blanks and its line breaks, its words substituted and joined,
// and the join evaluated as by zemloEvalExprValue. No value is present when
// nothing is left to evaluate.
int zemloEvalSubstitutedExpr(zemloInterp *interp, const char *cond, zemloExprValue &value);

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
    int (*evaluate_value)(zemloInterp *interp, const char *text, zemloExprValue *value);
    // evaluate_value of a loop's condition.
    int (*loop_condition)(zemloInterp *interp, zemloLoopCondition *cond, zemloExprValue *value);
    // expr past its arity check and its calc form.
    int (*command)(zemloInterp *interp, int argc, char **argv);
    // zemloEvalSubstitutedExpr's work, or -1 (nothing done) for the general path.
    int (*substituted)(zemloInterp *interp, const char *cond, zemloExprValue *value);
    // Drops every program not in use.
    void (*forget)();
};
void zemloLinkExprCompiled(const zemloExprCompiled *compiled);

// While on, nothing compiled is found or made and every expression is
// scanned: a compiled run's answer can then be compared with the scan's.
void zemloExprScanOnly(bool on);
