/*
 * Gives flow commands their condition tests, along with a name and level lookup. The script and
 * word forms evaluate through the interpreter, make the result ready and read its text as a real
 * number, while the expression form asks the engine's value directly. Each test hands back the
 * evaluator's code, and its truth counts only when that code is 0.
 */
#include "commands/flow_util.h"

#include "engine/expr/expr_infix.h"
#include "engine/zemlo.h"
#include "incw/crt_numbers.h"

namespace flow {

const char *bare_name(const char *name)
{
    if (!name) return "";
    return (name[0] == ':' && name[1] == ':') ? name + 2 : name;
}

int level(zemloInterp *interp)
{
    return (interp && interp->callframe) ? interp->callframe->level : 0;
}

namespace {

// Whether a condition's result reads as non-zero by atof; a lone digit, as a
// comparison leaves, is read at once.
bool result_truth(const char *r)
{
    if (!r) return false;
    if (static_cast<unsigned char>(r[0] - '0') <= 9 && r[1] == '\0') return r[0] != '0';
    // Read as a real number, so "0.5" is true although its whole part is 0.
    return crt_atof(r) != 0.0;
}

} // namespace

int script_truth(zemloInterp *interp, const char *cond, bool *truth)
{
    int rc = zemloEval(interp, cond, 0);
    zemloResultReady(interp);
    if (rc == 0) *truth = result_truth(interp->result);
    return rc;
}

int word_truth(zemloInterp *interp, char **argv, int i, bool *truth)
{
    int rc = zemloEvalWord(interp, argv, i);
    zemloResultReady(interp);
    if (rc == 0) *truth = result_truth(interp->result);
    return rc;
}

int expr_truth(zemloInterp *interp, const char *cond, bool *truth)
{
    zemloExprValue value;
    int rc = zemloEvalExprValue(interp, cond, value);
    if (rc == 0) *truth = value.reads_nonzero();
    return rc;
}


} // namespace flow
