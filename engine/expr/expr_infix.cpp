/*
 * Evaluates infix expressions in two stages: bracketed commands run first and their results go
 * into a value table, then the text, with placeholders for those results, is scanned operator by
 * operator. The expr command first joins its words and has aop parenthesise them, because the scan
 * gives no operator precedence of its own. Groups and function arguments can start further scans,
 * which share a depth counter and a too-deep flag. Failures come back as an abort code or a
 * missing value, which finish_code turns into a completion code. When a compiled form is linked
 * and not set aside, the public entry points at the end offer it the work first.
 */
#include "engine/expr/expr_infix.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/core/debug_state.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/eval/eval.h"
#include "engine/expr/expr_decompose.h"
#include "engine/expr/expr_general.h"
#include "engine/expr/expr_normalise.h"
#include "engine/expr/expr_operands.h"
#include "engine/expr/expr_operators.h"
#include "engine/expr/expr_scan.h"
#include "engine/expr/expr_values.h"
#include "engine/expr/mathfunc_table.h"
#include "engine/expr/mathfuncs.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/texttest.h"

namespace {

using namespace exprgen;

using exprscan::is_blank;

using exprop::Operand;
using exprop::OperandView;
using exprop::LiteralOff;
using exprop::kOperandCapacity;
using exprop::finish_lookup;
using exprop::is_reference;
using exprop::join_texts;
using exprop::run_operator;
using exprop::substitute_reference;

// The scan that runs each operator as it comes to it (exprscan::InfixScan).
class Scanner : public exprscan::InfixScan<Scanner, Operand> {
public:
    Scanner(zemloInterp *interp, const char *text)
        : InfixScan(text), interp(interp), all_values(zemloMathArgumentsAreLiteral() != 0) {}
    // A scan taken up at p with the state given (exprgen::resume_scan).
    Scanner(zemloInterp *interp, const char *at, std::vector<Operand> held, const char *op, bool after_call)
        : InfixScan(at), interp(interp), all_values(zemloMathArgumentsAreLiteral() != 0), resumed(true),
          after_call(after_call) {
        // The held operands go straight into the stack, past push, so its checks for empty text
        // and capacity are not applied to them.
        stack = std::move(held);
        strncpy(pending, op, sizeof pending - 1);
    }
    char *run(const char **endp, int *err);

private:
    friend class exprscan::InfixScan<Scanner, Operand>;
    zemloInterp *interp;
    bool all_values;   // every operand is a value (the words of funct)
    bool resumed = false;
    bool after_call = false;
    int abort = 0;
    // Kept apart from result because an empty branch result is still an answer, while a scan
    // without a value returns NULL.
    bool have_result = false;
    std::string result;   // set by a ternary, which ends the scan

    // A value the working copy holds (a placeholder), joined to the word.
    int take_value() {
        std::string v;
        size_t used = 0;
        // Returns -1 with nothing changed when p is not at a placeholder. Otherwise the value is
        // added to the text already read, so "a" followed by a held "5" becomes the single operand
        // "a5", and the whole word then counts as a value.
        if (!exprv::lookup(p, &v, &used)) return -1;
        word.text += v;
        word.value = true;
        p += used;
        push_word();
        return 1;
    }
    size_t value_length(const char *q) {
        std::string skipped;
        size_t used = 0;
        return exprv::lookup(q, &skipped, &used) ? used : 0;
    }
    bool started() const { return !word.text.empty(); }
    void start_word() {}
    // Empty text is dropped, and so is an operand that arrives when the stack already holds
    // kOperandCapacity. An operator or call that gives an empty result therefore leaves no operand
    // behind.
    void push(Operand o) {
        if (all_values) o.value = true;
        if (o.text.empty()) return;
        if ((int)stack.size() >= kOperandCapacity) return;
        stack.push_back(std::move(o));
    }
    void push_word() {
        if (!word.text.empty()) push(word);
        word = Operand();
    }
    static Operand literal(std::string text) { return Operand{std::move(text), false}; }
    bool ternary();
    bool run_branch(const std::string &part);
    bool function_call();
    bool after_function();
    bool apply(const char *op, const std::vector<Operand> &args);
    void group_value(const std::string &inner, size_t close);
    bool bad_operator(const char *op, int arity);
    bool missing_operand(int arity);
    void look_up(Operand top) { finish_lookup(interp, stack, std::move(top)); }
};

// Steps until the text ends or a step returns false. A resumed scan skips the empty-text and depth
// checks, since it may start at the very end of its text with operands still to combine. The two
// early failures leave *endp as it was.
char *Scanner::run(const char **endp, int *err) {
    if (!resumed && (!p || !*p)) {
        zemloReportError(interp, "expr: Empty expression at level %i in %s\r\n",
                         interp->callframe->level, zemloProcName(interp));
        if (err) *err = 1;
        return NULL;
    }
    // The flag is needed besides the error code because group_value passes no place for a code;
    // zemloExprInfix reads it at the outermost level.
    if (!resumed && g_depth >= ZEMLO_EXPR_MAX_DEPTH) {
        g_too_deep = true;
        zemloReportError(interp, "expr: Expression nested too deeply at level %i in %s\r\n",
                         interp->callframe->level, zemloProcName(interp));
        if (err) *err = 1;
        return NULL;
    }
    g_depth++;
    bool go_on = !after_call || after_function();
    while (*p && go_on) go_on = step();
    // Skipped after any step that stopped the scan, so an unknown function name or a failed
    // operator does not lead to further work on the operands.
    if (go_on && !have_result && !abort) finish();
    g_depth--;
    if (endp) *endp = p;
    if (err) *err = abort;
    if (have_result) {
        char *r = NULL;
        heapstr_append(&r, result.c_str(), -1);
        if (!r) heapstr_append(&r, "", -1);
        return r;
    }
    // Without an abort, whatever operands are left are joined into one text; an empty stack means
    // no value, which finish_code turns into code 1 if last_code is still 0.
    if (abort || stack.empty()) return NULL;
    std::string joined = join_texts(stack);
    char *r = NULL;
    heapstr_append(&r, joined.c_str(), -1);
    return r;
}

// The word just read is the function's name. An unknown name empties the stack and stops the scan
// without an abort code, so run returns NULL. For a known one, p is passed by address and moves
// past the arguments as the call reads them.
bool Scanner::function_call() {
    std::string name = word.text;
    word = Operand();
    if (!zemloIsMathFunction(name.c_str())) {
        stack.clear();
        return false;
    }
    char *r = zemloCallMathFunction(interp, name.c_str(), &p);
    if (r) push(Operand{r, true});
    heapstr_free(&r);
    return after_function();
}

// The rest of a call once its value is pushed (a compiled run may hand a
// scan over here): its operator applies, and the scan reads on past ")".
bool Scanner::after_function() {
    if (!apply_pending()) return false;
    if (*p) p++;
    return true;
}

// Runs "op a ?b?" through eval; results go back as value operands.
bool Scanner::apply(const char *op, const std::vector<Operand> &args) {
    // The views point into args instead of copying the texts, so args must stay unchanged until
    // run_operator returns.
    OperandView views[2];
    int n = 0;
    for (const Operand &a : args)
        if (n < 2) views[n++] = OperandView{&a.text, a.value};
    int rc = run_operator(interp, op, views, n, nullptr);
    // The operator's own code becomes the abort code, and pending is cleared only after success.
    if (rc) {
        abort = rc;
        interp->last_code = rc;
        return false;
    }
    pending[0] = '\0';
    push(Operand{zemloResultText(interp), true});
    return true;
}

bool Scanner::bad_operator(const char *op, int arity) {
    zemloReportError(interp, "expr: Unhandled operator '%s' arity '%i' at level %i in %s\r\n",
                     op, arity, interp->callframe->level, zemloProcName(interp));
    // The 3 here and the 4 in missing_operand reach direct callers of zemloExprInfix through err;
    // scan_copy reports both as 1, by way of finish_code.
    abort = 3;
    return false;
}

bool Scanner::missing_operand(int arity) {
    const int level = interp->callframe->level;
    if (arity == 1)
        zemloReportError(interp,
                         "expr@%li: Missing operand at '%s' (arity %li) in %s at level %i in %s\r\n",
                         (long)kSiteUnaryOperand, pending, 1L, zemloProcName(interp), level,
                         zemloProcName(interp));
    else
        zemloReportError(interp, "expr@%li: Missing operand at '%s' (arity %li) at level %i in %s\r\n",
                         (long)kSiteBinaryOperand, pending, 2L, level, zemloProcName(interp));
    abort = 4;
    return false;
}

// Scans the group's text as a level of its own. Its abort code is not asked for, and a group
// without a value adds no operand.
void Scanner::group_value(const std::string &inner, size_t) {
    const char *ip = inner.c_str();
    char *r = zemloExprInfix(interp, &ip, NULL);
    if (r) push(Operand{r, true});
    heapstr_free(&r);
}

// "cond ? then : else": the chosen branch runs as a script and its result
// ends the scan.
bool Scanner::ternary() {
    // The condition is the operand just before the "?". A reference is replaced by its value
    // first, then the text is read as an integer, so "0.5" counts as false.
    Operand cond = pop();
    std::string cond_text = cond.text;
    if (is_reference(cond)) substitute_reference(interp, cond.text, &cond_text);
    const int truth = crt_atoi(cond_text.c_str());
    std::string then_part, else_part;
    take_branches(then_part, else_part);
    // With a true condition and an empty then part nothing is run: the condition is already off
    // the stack, pending is cleared and the scan reads on. An empty else part does go to
    // run_branch.
    if (truth && then_part.empty()) {
        pending[0] = '\0';
        return true;
    }
    return run_branch(truth ? then_part : else_part);
}

// A branch whose command word is a result or a variable's value is not run:
// that text is the answer, so no value ever becomes a command.
bool Scanner::run_branch(const std::string &part) {
    size_t b = 0;
    while (b < part.size() && is_blank(part[b])) b++;
    std::string v;
    size_t used = 0;
    int rc = 0;
    // Only the first word counts in this case and in the "$" case below; the rest of the branch is
    // ignored.
    if (exprv::lookup(part.c_str() + b, &v, &used)) {
        result = v;
    } else if (b < part.size() && part[b] == '$') {
        size_t e = b;
        while (e < part.size() && !is_blank(part[e])) e++;
        substitute_reference(interp, part.substr(b, e - b), &result);
    } else {
        // Each held value enters the script as the word that words gives for it, since raw text
        // with blanks or brackets would be parsed as script. words must outlive the zemloEval
        // call.
        exprv::ScratchWords words(interp);
        std::string script;
        for (size_t k = 0; k < part.size();) {
            if (exprv::lookup(part.c_str() + k, &v, &used)) {
                script += words.word(v);
                k += used;
            } else {
                script += part[k++];
            }
        }
        LiteralOff plain;
        rc = zemloEval(interp, script.c_str(), 0);
        result = zemloResultText(interp);
    }
    // Code 2 counts as success, as it does in bracket_outcome. For other nonzero codes the result
    // text is still kept, but err tells the caller that the scan failed.
    abort = rc == 2 ? 0 : rc;
    have_result = true;
    return false;
}

// Runs the bracketed command inner of an expression and adds its value to
// the table (*added says whether it had one to add); 0, or the code that
// ends the evaluation.
int run_bracket(zemloInterp *interp, const std::string &inner, bool nested, exprv::ValueTable &values,
                bool *added) {
    const int rc = bracket_outcome(interp, zemloEval(interp, inner.c_str(), 0), inner.c_str(), nested, added);
    if (!rc && *added) {
        // The result is stored at once, because the next bracketed command would overwrite it.
        const char *r = zemloResultText(interp);
        values.push(r, strlen(r));
    }
    return rc;
}

// Builds the working copy: braces dropped around their text, bracketed
// commands run and replaced by placeholders of their results (a subscripted
// reference is left whole).
int prepare(zemloInterp *interp, const char *text, exprv::ValueTable &values, std::string &copy) {
    // If the command in "2*[cmd]" gives "1+1", that text is stored as value 0 and the copy becomes
    // "2*" and the placeholder of 0, so the "+" is never read as an operator. A command with
    // nothing to add leaves no placeholder.
    return exprscan::working_copy(text, copy, [&](const std::string &inner) {
        bool added = false;
        const int rc = run_bracket(interp, inner, inner.find('[') != std::string::npos, values, &added);
        if (!rc && added) copy += values.placeholder(values.all().size() - 1);
        return rc;
    });
}

// What expr answers with the value of its expression (freed here).
int expr_result(zemloInterp *interp, int rc, char *value) {
    // Takes over value and frees it on both paths. Code 2 passes through with its value; any other
    // failure, or a missing value, becomes code 1 with a fixed text.
    if ((rc == 0 || rc == 2) && value) {
        zemloSetResult(interp, value, 0);
        heapstr_free(&value);
        return rc;
    }
    heapstr_free(&value);
    return expr_failed(interp);
}

// The compiled form, when a program links it (engine/compiled), and whether
// it is set aside for now.
const zemloExprCompiled *g_compiled = nullptr;
bool g_scan_only = false;

}  // namespace

char *zemloExprInfix(zemloInterp *interp, const char **textp, int *err) {
    if (err) *err = 0;
    if (!interp) return NULL;
    // Only the outermost scan clears the flag and acts on it. An inner level that hit the bound
    // gives no operand, and the levels above could still compute something from the rest, so that
    // value is thrown away here.
    const bool outermost = g_depth == 0;
    if (outermost) g_too_deep = false;
    Scanner scanner(interp, textp ? *textp : NULL);
    char *value = scanner.run(textp, err);
    if (outermost && g_too_deep) {
        heapstr_free(&value);
        if (err) *err = 1;
        g_too_deep = false;
    }
    return value;
}

namespace exprgen {

int report_sub_expression(zemloInterp *interp, int rc, const char *command) {
    // The range test keeps an unusual code from indexing past the names used here.
    const char *name = (rc >= 0 && rc <= 8) ? zemloCodeNames[rc] : "Unhandled error";
    zemloReportError(interp, "expr@%li: Code %i (%s) returned from sub-expression '%s'\r\n",
                     (long)kSiteSubExpression, rc, name, command);
    return rc;
}

int expr_failed(zemloInterp *interp) {
    zemloSetResult(interp, "Error found in expr. Check expression arguments", 0);
    return 1;
}

// Inner line breaks vanish without a blank in their place, so "1\n2" becomes "12"; inner tabs and
// spaces stay. NULL reads as empty text.
std::string trimmed_condition(const char *cond) {
    const char *b = cond ? cond : "", *e = b + strlen(b);
    auto edge = [](char c) { return c == '\r' || c == '\n' || c == '\t' || c == ' '; };
    while (b < e && edge(*b)) b++;
    while (e > b && edge(e[-1])) e--;
    std::string t;
    for (const char *p = b; p < e; p++)
        if (*p != '\r' && *p != '\n') t += *p;
    return t;
}

int g_depth = 0;
bool g_too_deep = false;

// Unlike zemloExprInfix, this neither clears nor checks g_too_deep, so the caller has to ask
// take_too_deep. text must live until the scan returns, as the scanner reads it in place.
char *resume_scan(zemloInterp *interp, const std::string &text, size_t at, std::vector<exprop::Operand> stack,
                  const char *pending, bool after_call, int *err) {
    if (err) *err = 0;
    Scanner scanner(interp, text.c_str() + at, std::move(stack), pending, after_call);
    return scanner.run(nullptr, err);
}

int scan_copy(zemloInterp *interp, const std::string &copy, char **out) {
    // A positive balance means too many "(". The check comes before the scan, so no operator runs
    // on an unbalanced text, though its bracketed commands have already run.
    int balance = bracket_balance(copy.c_str(), "(", ")");
    if (balance != 0) {
        if (zemlo_debug || opt_verbose) {
            printf("expr: bracket mismatch: '%s' - %i too many ", exprv::expand(copy).c_str(),
                   balance < 0 ? -balance : balance);
            printf(balance > 0 ? "(\n" : ")\n");
        }
        return 1;
    }
    int err = 0;
    const char *p = copy.c_str();
    *out = zemloExprInfix(interp, &p, &err);
    // An abort code of 4 gives 1, and so does a missing value with last_code 0. A last_code of 2
    // left by a bracketed command stays 2.
    return finish_code(interp, *out != NULL, err);
}

int evaluate(zemloInterp *interp, const char *text, char **out) {
    if (!interp || !out) return 1;
    if (!text) text = "";
    heapstr_free(out);
    LiteralOff plain;
    // The table has to live until scan_copy returns, because the copy holds only placeholders and
    // the scanner looks their values up.
    exprv::ValueTable values;
    std::string copy;
    int rc = prepare(interp, text, values, copy);
    if (rc) return rc;
    return scan_copy(interp, copy, out);
}

int command(zemloInterp *interp, int argc, char **argv) {
    char *text = NULL;
    for (int k = 1; k < argc; k++) {
        if (k > 1) heapstr_append(&text, " ", -1);
        // An empty word is written as "{}" so that it keeps a place in the joined text: the words
        // 1, "" and 2 give "1 {} 2".
        heapstr_append(&text, (argv[k] && *argv[k]) ? argv[k] : "{}", -1);
    }
    const int level = interp->callframe->level;
    // Must come before evaluate: aop turns "1+2*3" into "1+(2*3)", which gives 7, where a plain
    // left-to-right scan would give 9. Code 1 means three or more signs in a row, 2 too much
    // nesting or too many tokens; the text is then unchanged and can be shown in the message.
    int rc = aop(&text);
    if (rc) {
        if (rc == 1)
            zemloReportError(interp, "%s: Improper combination of + or - in '%s' at level %i in %s\r\n",
                             argv[0], text, level, zemloProcName(interp));
        else
            zemloReportError(interp, "%s: Failed to decompose expression '%s' at level %i in %s\r\n",
                             argv[0], text, level, zemloProcName(interp));
        heapstr_free(&text);
        return 1;
    }
    char *value = NULL;
    rc = evaluate(interp, text, &value);
    heapstr_free(&text);
    return expr_result(interp, rc, value);
}

}  // namespace exprgen

void zemloLinkExprCompiled(const zemloExprCompiled *compiled) { g_compiled = compiled; }

void zemloExprScanOnly(bool on) {
    g_scan_only = on;
    if (on && g_compiled) g_compiled->forget();
}

int zemloEvalExpr(zemloInterp *interp, const char *text, char **out) {
    if (g_compiled && !g_scan_only && interp && out) return g_compiled->evaluate(interp, text ? text : "", out);
    return exprgen::evaluate(interp, text, out);
}

// With no value present both this and reads_zero_int answer false, so one is not the opposite of
// the other.
bool zemloExprValue::reads_nonzero() const {
    if (!present) return false;
    return whole ? number != 0 : crt_atof(text.c_str()) != 0.0;
}

// A whole number of 4294967296 has its low 32 bits all zero, so it reads as zero here while
// reads_nonzero is true for it.
bool zemloExprValue::reads_zero_int() const {
    if (!present) return false;
    // The text of an integer reads back as it, wrapping to 32 bits.
    return whole ? (uint32_t)number == 0 : crt_atoi(text.c_str()) == 0;
}

int zemloEvalExprValue(zemloInterp *interp, const char *text, zemloExprValue &value) {
    if (g_compiled && !g_scan_only && interp) return g_compiled->evaluate_value(interp, text ? text : "", &value);
    char *v = NULL;
    const int rc = exprgen::evaluate(interp, text, &v);
    // When there is no value, text keeps what an earlier evaluation left in it, so callers must
    // look at present first.
    value.present = v != NULL;
    value.whole = false;
    if (v) value.text.assign(v);
    heapstr_free(&v);
    return rc;
}

int zemloEvalLoopCondition(zemloInterp *interp, zemloLoopCondition &cond, zemloExprValue &value) {
    if (g_compiled && !g_scan_only && interp) return g_compiled->loop_condition(interp, &cond, &value);
    return zemloEvalExprValue(interp, cond.text, value);
}

int zemloEvalSubstitutedExpr(zemloInterp *interp, const char *cond, zemloExprValue &value) {
    // Cleared before anything else, so that every early return below reads as no value.
    value.present = false;
    if (g_compiled && !g_scan_only && cond) {
        const int rc = g_compiled->substituted(interp, cond, &value);
        if (rc >= 0) return rc;
    }
    const std::string trimmed = exprgen::trimmed_condition(cond);
    // Eval leaves the result alone for an empty text, so an empty condition
    // must not read the previous command's result.
    if (trimmed.empty()) return 0;
    const int rc = zemloEval(interp, trimmed.c_str(), 1);
    if (rc) return rc;
    // Copied out of the interpreter, because evaluating the expression can run commands that
    // replace the result.
    const std::string substituted = zemloResultText(interp);
    if (substituted.empty()) return 0;
    return zemloEvalExprValue(interp, substituted.c_str(), value);
}

int zemloCommandExpr(zemloInterp *interp, int argc, char **argv, void *privdata) {
    (void)privdata;
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // finish_code keeps a nonzero last_code, so a code left by an earlier command would otherwise
    // make a good expression fail.
    interp->last_code = 0;
    if (argv[0][0] == 'c' && strcmp(argv[0], "calc") == 0) return zemloExplainAsCalc(interp, argc, argv);
    if (g_compiled && !g_scan_only) return g_compiled->command(interp, argc, argv);
    return exprgen::command(interp, argc, argv);
}
