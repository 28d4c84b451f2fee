/*
 * Forwards an expression to the engine if that is linked in, and otherwise reports the lack and
 * returns 1.
 */
#include "commands/expr_link.h"

#include "engine/zemlo.h"

int control_eval_expr(zemloInterp *interp, const char *text, char **out)
{
    if (zemloEvalExpr) return zemloEvalExpr(interp, text, out);
    zemloReportError(interp, "expr: Expression engine not available at level %i in %s\r\n",
                     interp && interp->callframe ? interp->callframe->level : 0, zemloProcName(interp));
    if (interp) interp->last_code = 1;
    return 1;
}
