// The general path of expressions: the preparation of a working copy and
// its scan (engine/expr/expr_infix.cpp), the reference every other way of
// evaluating an expression answers as. The compiled form (engine/compiled)
// runs what it has proved it can follow and hands the rest to these.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

#include "engine/core/interp.h"
#include "engine/expr/expr_operands.h"

namespace exprgen {

// The numbers that tell the reporting places apart in "expr@N" messages;
// fixed, so that editing the sources does not change what scripts see.
enum { kSiteUnaryOperand = 387, kSiteBinaryOperand = 398, kSiteSubExpression = 446 };

// zemloEvalExpr's general course: the working copy made, then scanned.
int evaluate(zemloInterp *interp, const char *text, char **out);

// expr's general course once its arity and the calc form are dealt with:
// the words joined, normalised and evaluated; the result set.
int command(zemloInterp *interp, int argc, char **argv);

// The end of evaluate for a working copy made by the caller (its values in
// a live exprv::ValueTable): the balance check and the scan.
int scan_copy(zemloInterp *interp, const std::string &copy, char **out);

// What a bracketed command of an expression gave, having run with code rc
// and left its value as the result: 0, with *added telling whether the value
// counts; or the code that ends the evaluation, reported. nested: its text
// holds brackets of its own, whose failures its run has reported already.
int report_sub_expression(zemloInterp *interp, int rc, const char *command);
inline int bracket_outcome(zemloInterp *interp, int rc, const char *command, bool nested, bool *added) {
    const char *r = zemloResultText(interp);
    if (nested) {
        *added = (rc == 0 || rc == 4) && *r;
        return 0;
    }
    interp->last_code = rc;
    if (rc != 0 && rc != 2 && rc != 4) {
        *added = false;
        return report_sub_expression(interp, rc, command);
    }
    *added = *r != '\0';
    return 0;
}

// expr's answer when its expression gave no value: the failure's text, code 1.
int expr_failed(zemloInterp *interp);

// A first condition as it is substituted (zemloEvalSubstitutedExpr): its
// edge blanks and line breaks dropped, the line breaks inside removed.
std::string trimmed_condition(const char *cond);

// The code an evaluation ends with, also left in the interpreter, for a
// value present or not and the scan's abort code.
inline int finish_code(zemloInterp *interp, bool value, int err) {
    if (err) interp->last_code = 1;
    else if (interp->last_code == 0 && !value) interp->last_code = 1;
    return interp->last_code;
}

// Nesting of scanner levels now open, across function arguments.
extern int g_depth;
inline int &depth() { return g_depth; }
// Whether a scan nested inside hit the nesting bound since last asked (the
// outermost evaluation then fails).
extern bool g_too_deep;
inline bool take_too_deep() {
    const bool was = g_too_deep;
    g_too_deep = false;
    return was;
}

// A scan of one level taken up at text[at] with the state a compiled run
// had reached there: the level's operands, the operator pending, and
// whether a function call's value was just pushed (its operator then
// applies first). As zemloExprInfix: the value, or NULL; *err its abort code.
char *resume_scan(zemloInterp *interp, const std::string &text, size_t at, std::vector<exprop::Operand> stack,
                  const char *pending, bool after_call, int *err);

}  // namespace exprgen
