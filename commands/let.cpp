// let: assignment to one or more targets from a copied variable, a list or
// an expression, and in-place steps and sums.
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "commands/errors.h"
#include "engine/core/value_limits.h"
#include "engine/expr/expr_infix.h"
#include "engine/zemlo.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/numtext.h"

namespace {

const char *const kLetOperators[] = {"=", ":=", "++", "--", "+=", "-="};

bool is_let_operator(const char *w)
{
    for (const char *op : kLetOperators)
        if (!strcmp(w, op)) return true;
    return false;
}

// Reads a target: a plain variable of the current frame or an array element.
bool read_target(zemloInterp *interp, const char *name, std::string *out)
{
    if (is_array_reference(name)) {
        char *value = NULL;
        if (!zemloGetArrayElementRef(interp, name, &value, 0)) return false;
        *out = value ? value : "";
        return true;
    }
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v) return false;
    *out = zemloVarText(v) ? zemloVarText(v) : "";
    return true;
}

// Returns nonzero on failure, the reverse of read_target's true for success.
int write_target(zemloInterp *interp, const char *name, const std::string &value)
{
    if (is_array_reference(name)) return zemloSetArrayElementRef(interp, name, value.c_str(), 0, 0, 0);
    return set_var(interp, name, value.c_str());
}

// The value after the operator: a copied variable, a list (:=) or an expression.
int let_value(zemloInterp *interp, int argc, char **argv, int op, std::string *value)
{
    int first = op + 1;
    // With nothing after the operator the value stays empty, so `let a =` stores an empty text.
    if (first >= argc) return 0;
    // A lone word beginning with "$" copies that variable's text as it is, even after ":=". When
    // the variable is absent, the word goes on to be a list or an expression.
    if (argc - first == 1 && argv[first][0] == '$' && read_target(interp, argv[first] + 1, value)) return 0;
    if (!strcmp(argv[op], ":=")) {
        char *list = zemloArgsToList(argv, argc, first);
        *value = list ? list : "";
        heapstr_free(&list);
        return 0;
    }
    // The words are joined without spaces: 1, + and 2 are evaluated as "1+2".
    std::string text;
    for (int i = first; i < argc; i++) text += argv[i];
    char *result = NULL;
    int rc = zemloEvalExpr(interp, text.c_str(), &result);
    *value = result ? result : "";
    heapstr_free(&result);
    return rc;
}

int let_step(zemloInterp *interp, const char *target, bool up)
{
    std::string current;
    bool found = read_target(interp, target, &current);
    // An absent array element is left alone, but an absent plain variable counts from 0, so `let n
    // ++` makes it 1 and `let n --` makes it -1.
    if (!found && is_array_reference(target)) return 0;
    int64_t v = found ? crt_atoi64(current.c_str()) : 0;
    // Stepping as unsigned makes the ends wrap, where signed overflow would be undefined:
    // 9223372036854775807 steps up to -9223372036854775808.
    v = (int64_t)(up ? (uint64_t)v + 1 : (uint64_t)v - 1);
    char buf[32];
    snprintf(buf, sizeof buf, "%" PRId64, v);
    if (write_target(interp, target, buf)) return 1;
    zemloSetResult(interp, buf, 0);
    return 0;
}

// Returns 1 only when the write fails. A nonzero code from the expression goes into *code with a
// return of 0, and the target keeps its value.
int let_add(zemloInterp *interp, const char *target, const char *expr, bool add, int *code)
{
    char *result = NULL;
    int rc = zemloEvalExpr(interp, expr, &result);
    double delta = crt_atof(result);
    heapstr_free(&result);
    if (rc) {
        *code = rc;
        return 0;
    }
    std::string current;
    // An absent target counts as 0, an array element included, unlike in let_step.
    double v = read_target(interp, target, &current) ? crt_atof(current.c_str()) : 0.0;
    v = add ? v + delta : v - delta;
    char buf[400];
    format_real(buf, sizeof buf, v, 6);
    if (write_target(interp, target, buf)) return 1;
    zemloSetResult(interp, buf, 0);
    return 0;
}

// A constant target, a whole array's included, is refused before anything is
// evaluated or stored.
bool refuses_a_target(zemloInterp *interp, char **argv, int op)
{
    // For "a(1)" the constant check looks at the record of a. Checking every target first means a
    // refusal leaves none of them changed.
    for (int t = 1; t < op; t++) {
        std::string base = argv[t];
        if (is_array_reference(argv[t])) base.erase(base.find('('));
        if (zemloRefuseConst(interp, argv[0], argv[t], zemloGetVar(interp, base.c_str(), -1))) return true;
    }
    return false;
}

} // namespace

int zemloCommandLet(zemloInterp *interp, int argc, char **argv, void *)
{
    int op = 0;
    // The search starts at the second word, so the first is a target whatever it reads. The first
    // operator found wins: in `let a b = 3` op is 3 and the targets are a and b.
    for (int i = 2; i < argc && !op; i++)
        if (is_let_operator(argv[i])) op = i;
    if (argc < 3 || !op) return zemloArityError(interp, argc, argv);
    try {
        if (refuses_a_target(interp, argv, op)) return 1;
        const char *oper = argv[op];
        std::string value;
        bool needs_value = !strcmp(oper, "=") || !strcmp(oper, ":=");
        int code = needs_value ? let_value(interp, argc, argv, op, &value) : 0;
        // Cleared after the value is worked out, so nothing left by the evaluation shows when no
        // target sets a result.
        zemloSetResult(interp, "", 0);
        for (int t = 1; t < op; t++) {
            if (!strcmp(oper, "++") || !strcmp(oper, "--")) {
                if (let_step(interp, argv[t], oper[0] == '+')) return 1;
            } else if (!strcmp(oper, "+=") || !strcmp(oper, "-=")) {
                // The expression is the last word alone and is evaluated anew for each target, so
                // it sees what earlier targets have become; the value for "=" and ":=" is worked
                // out once.
                if (let_add(interp, argv[t], argv[argc - 1], oper[0] == '+', &code)) return 1;
                // Such a code stops at once. After another nonzero code the remaining targets are
                // still handled, and the latest one is returned at the end.
                if (zemloEndsEveryLevel(code)) return code;
            } else {
                if (write_target(interp, argv[t], value)) return 1;
                zemloSetResult(interp, value.c_str(), 0);
            }
        }
        return code;
    } catch (...) {
        zemloPassOnNoMemory();
        zemloReportException("zemloCommandLet", NULL);
        return 1;
    }
}
