#include "engine/expr_infix.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/bracket_expr.h"
#include "engine/debug_state.h"
#include "engine/errors.h"
#include "engine/eval.h"
#include "engine/expr_decompose.h"
#include "engine/expr_normalise.h"
#include "engine/expr_operands.h"
#include "engine/expr_operators.h"
#include "engine/expr_plan.h"
#include "engine/expr_replay.h"
#include "engine/expr_shapes.h"
#include "engine/expr_values.h"
#include "engine/mathfunc_table.h"
#include "engine/mathfuncs.h"
#include "engine/options.h"
#include "engine/text_memo.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/texttest.h"

namespace {

// The numbers that tell the reporting places apart in "expr@N" messages;
// fixed, so that editing this file does not change what scripts see.
enum { kSiteUnaryOperand = 387, kSiteBinaryOperand = 398, kSiteSubExpression = 446 };
int infix_depth = 0;   // nesting of scanner calls, across function arguments
bool too_deep = false; // a nested call hit the bound: the whole expression fails

bool is_operand_char(char c) {
    const unsigned char u = (unsigned char)c;
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
           c == '.' || c == '$' || c == '_' || c == ':';
}
bool is_alpha(char c) {
    const unsigned char u = (unsigned char)c;
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}
bool is_blank(char c) { return c == ' ' || c == '\t'; }

const char *code_name(int code) {
    return (code >= 0 && code <= 8) ? zemloCodeNames[code] : "Unhandled error";
}

using exprop::Operand;
using exprop::OperandView;
using exprop::RecorderOff;
using exprop::LiteralOff;
using exprop::kOperandCapacity;
using exprop::finish_lookup;
using exprop::is_reference;
using exprop::join_texts;
using exprop::run_operator;
using exprop::substitute_reference;

class Scanner {
public:
    Scanner(zemloInterp *interp, const char *text)
        : interp(interp), p(text), literal(zemloMathArgumentsAreLiteral() != 0),
          rec(literal ? nullptr : exprplan::g_recorder) {}
    char *run(const char **endp, int *err);

private:
    zemloInterp *interp;
    const char *p;
    bool literal;   // every operand is a value (the words of funct)
    exprplan::Recorder *rec;  // the plan being recorded, or NULL
    bool final_recorded = false;
    std::vector<Operand> stack;
    char pending[4] = "";
    Operand word;
    int abort = 0;
    bool have_result = false;
    std::string result;   // set by a ternary, which ends the scan

    bool recording() const { return rec && rec->valid; }
    void no_plan() {
        if (rec) rec->valid = false;
    }
    void push(Operand o) {
        if (literal) o.value = true;
        if (o.text.empty()) return;
        if ((int)stack.size() >= kOperandCapacity) {
            no_plan();
            return;
        }
        if (recording() && o.ref.kind == exprplan::kNone) {
            if (o.value) no_plan();
            else o.ref = rec->literal(o.text);
        }
        stack.push_back(std::move(o));
    }
    Operand pop() {
        Operand o = std::move(stack.back());
        stack.pop_back();
        return o;
    }
    void push_word() {
        if (!word.text.empty()) push(word);
        word = Operand();
    }
    bool step();
    bool ternary();
    bool run_branch(const std::string &part);
    void quoted_operand();
    void operand_char();
    bool function_call();
    void negative_literal();
    bool apply_pending();
    bool apply(const char *op, const std::vector<Operand> &args);
    void record_end();
    bool read_operator();
    void group();
    bool finish();
};

char *Scanner::run(const char **endp, int *err) {
    if (!p || !*p) {
        zemloReportError(interp, "expr: Empty expression at level %i in %s\r\n",
                         interp->callframe->level, zemloProcName(interp));
        if (err) *err = 1;
        return NULL;
    }
    if (infix_depth >= ZEMLO_EXPR_MAX_DEPTH) {
        too_deep = true;
        zemloReportError(interp, "expr: Expression nested too deeply at level %i in %s\r\n",
                         interp->callframe->level, zemloProcName(interp));
        if (err) *err = 1;
        return NULL;
    }
    infix_depth++;
    if (rec) {
        rec->depth++;
        if (rec->depth > rec->plan.nesting) rec->plan.nesting = rec->depth;
    }
    bool go_on = true;
    while (*p && go_on) go_on = step();
    if (go_on && !have_result && !abort) finish();
    if (rec) {
        if (have_result) no_plan();
        if (abort) rec->failed = true;
        record_end();
        rec->depth--;
    }
    infix_depth--;
    if (endp) *endp = p;
    if (err) *err = abort;
    if (have_result) {
        char *r = NULL;
        heapstr_append(&r, result.c_str(), -1);
        if (!r) heapstr_append(&r, "", -1);
        return r;
    }
    if (abort || stack.empty()) return NULL;
    std::string joined = join_texts(stack);
    char *r = NULL;
    heapstr_append(&r, joined.c_str(), -1);
    return r;
}

// What the scan leaves: the operands of the outermost scanner, or the join
// step that gives a group its value.
void Scanner::record_end() {
    if (!recording()) return;
    std::vector<exprplan::Ref> refs;
    for (const Operand &o : stack) refs.push_back(o.ref);
    if (rec->depth == 1) {
        if (!final_recorded) rec->plan.final_stack = std::move(refs);
        return;
    }
    rec->group_step = -1;
    if (refs.empty()) return;
    exprplan::Step join;
    join.join = true;
    join.args = std::move(refs);
    rec->group_step = rec->step(std::move(join)).index;
}

// One character position; false ends the scan.
bool Scanner::step() {
    if (strcmp(pending, "?") == 0 && !stack.empty()) return ternary();
    const char c = *p;
    std::string v;
    size_t used = 0;
    if (exprv::lookup(p, &v, &used)) {
        if (recording()) {
            unsigned serial = 0;
            size_t index = 0;
            if (!word.text.empty() || !exprv::placeholder_of(p, &serial, &index) ||
                serial != rec->table_serial)
                no_plan();
            else
                word.ref = exprplan::Ref{exprplan::kBracket, (int32_t)index};
        }
        word.text += v;
        word.value = true;
        p += used;
        push_word();
        return true;
    }
    if (word.text.empty() && c == '"') {
        quoted_operand();
        return true;
    }
    if (is_operand_char(c)) {
        operand_char();
        return true;
    }
    if (!word.text.empty() && is_alpha(word.text[0]) && !word.value && c == '(')
        return function_call();
    if (!word.text.empty()) push_word();
    else if (c == '}') push(Operand{"{}", false});
    bool literal = false;
    if (*p == '-' && p[1] != '(' && (stack.empty() || pending[0]) && stack.size() <= 1) {
        negative_literal();
        literal = true;
    }
    if (!apply_pending()) return false;
    if (!literal && *p != '(' && !pending[0]) {
        if (!read_operator()) return false;
        if (!*p) return true;
    }
    if (*p == '(') group();
    if (*p) p++;
    return true;
}

void Scanner::quoted_operand() {
    const char *q = p + 1;
    while (*q && *q != '"') q++;
    word.text.assign(p, (size_t)(q - p) + (*q ? 1 : 0));
    p = *q ? q + 1 : q;
}

void Scanner::operand_char() {
    if (*p == '$' && p[1] == '{') {
        int end = match_bracket(p + 1, '{', '}');
        size_t len = end > 0 ? (size_t)end + 1 : strlen(p);
        word.text.append(p, len);
        p += len;
        return;
    }
    word.text += *p++;
    // A subscripted reference $name(...) stays one operand.
    if (*p == '(' && !word.text.empty() && word.text[0] == '$') {
        int end = match_bracket(p, '(', ')');
        if (end > 0) {
            word.text.append(p, (size_t)end);
            p += end;
        }
    }
}

bool Scanner::function_call() {
    no_plan();
    RecorderOff off;
    std::string name = word.text;
    word = Operand();
    if (!zemloIsMathFunction(name.c_str())) {
        stack.clear();
        return false;
    }
    char *r = zemloCallMathFunction(interp, name.c_str(), &p);
    if (r) push(Operand{r, true});
    heapstr_free(&r);
    if (!apply_pending()) return false;
    if (*p) p++;
    return true;
}

void Scanner::negative_literal() {
    static const char run[] = "0123456789.$abcdefghijklmnopqrstuvwxyz_";
    const char *q = p + 1;
    while (*q && strchr(run, *q)) q++;
    push(Operand{std::string(p, (size_t)(q - p)), false});
    p = q - 1;
}

bool Scanner::apply_pending() {
    if (!pending[0]) return true;
    if (strcmp(pending, ",") == 0) {
        pending[0] = '\0';
        return true;
    }
    const int arity = zemloOperatorArity(pending);
    if (arity == 1 && !stack.empty()) return apply(pending, {pop()});
    if (arity == 2 && stack.size() >= 2) {
        Operand right = pop();
        Operand left = pop();
        return apply(pending, {left, right});
    }
    return true;
}

// Runs "op a ?b?" through eval; results go back as value operands.
bool Scanner::apply(const char *op, const std::vector<Operand> &args) {
    exprplan::Step step;
    if (recording()) {
        strncpy(step.op, op, sizeof step.op - 1);
        for (const Operand &a : args) {
            // An operand the scanner made up itself (the 0 before a sign)
            // is text of the plan like any written one.
            if (a.ref.kind != exprplan::kNone) step.args.push_back(a.ref);
            else if (!a.value) step.args.push_back(rec->literal(a.text));
            else no_plan();
        }
        zemloCmd *cmd = zemloGetCommand(interp, op);
        if (!cmd || !exprplan::is_planned_handler(cmd->handler)) no_plan();
    }
    OperandView views[2];
    int n = 0;
    for (const Operand &a : args)
        if (n < 2) views[n++] = OperandView{&a.text, a.value};
    int rc = run_operator(interp, op, views, n, nullptr);
    if (rc) {
        abort = rc;
        interp->last_code = rc;
        return false;
    }
    pending[0] = '\0';
    Operand r{zemloResultText(interp), true};
    if (recording()) {
        r.ref = rec->step(std::move(step));
        if (rec->depth > 1) rec->plan.grouped_end = (size_t)r.ref.index + 1;
    }
    push(std::move(r));
    return true;
}

bool Scanner::read_operator() {
    char buf[4];
    int len = 0;
    const char *q = p;
    while (is_blank(*q)) q++;
    if (!zemloReadOperator(q, buf, &len)) {
        // The blanks before q would each find the same: step over them at
        // once, or a long run of blanks costs its length squared.
        if (q > p) p = q - 1;
        return true;
    }
    if (len == 0) {
        p = q;
        return true;
    }
    const int arity = zemloOperatorArity(buf);
    if (arity < 1 || arity > 3) {
        zemloReportError(interp, "expr: Unhandled operator '%s' arity '%i' at level %i in %s\r\n",
                         buf, arity, interp->callframe->level, zemloProcName(interp));
        abort = 3;
        return false;
    }
    strcpy(pending, buf);
    p = q + len - 1;
    const char *rest = p + 1;
    while (is_blank(*rest)) rest++;
    if (!*rest) p = rest;
    return true;
}

void Scanner::group() {
    push_word();
    int end = match_bracket(p, '(', ')');
    size_t close = end > 0 ? (size_t)end - 1 : strlen(p);   // the ")" or the end
    std::string inner(p + 1, close > 0 ? close - 1 : 0);
    const char *ip = inner.c_str();
    if (rec) rec->group_step = -1;
    char *r = inner.empty() ? NULL : zemloExprInfix(interp, &ip, NULL);
    if (r) {
        Operand o{r, true};
        if (recording()) {
            if (rec->group_step < 0) no_plan();
            else o.ref = exprplan::Ref{exprplan::kStep, rec->group_step};
        }
        push(std::move(o));
    }
    heapstr_free(&r);
    p += close;
}

// "cond ? then : else": the chosen branch runs as a script and its result
// ends the scan.
bool Scanner::ternary() {
    no_plan();
    RecorderOff off;
    Operand cond = pop();
    std::string cond_text = cond.text;
    if (is_reference(cond)) substitute_reference(interp, cond.text, &cond_text);
    const int truth = crt_atoi(cond_text.c_str());
    while (is_blank(*p)) p++;
    const char *q = p;
    bool quoted = false, braced = false;
    while (*q) {
        std::string skipped;
        size_t used = 0;
        if (exprv::lookup(q, &skipped, &used)) {
            q += used;
            continue;
        }
        if (*q == '"') quoted = !quoted;
        else if (!quoted && *q == '{') braced = true;
        else if (!quoted && *q == '}') braced = false;
        else if (*q == '$' && q[1] == ':' && q[2] == ':') q += 2;
        else if (*q == ':' && !quoted && !braced) break;
        q++;
    }
    std::string then_part(p, (size_t)(q - p));
    std::string else_part;
    if (*q == ':') {
        const char *e = q + 1;
        while (is_blank(*e)) e++;
        else_part = e;
    }
    p += strlen(p);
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
    if (exprv::lookup(part.c_str() + b, &v, &used)) {
        result = v;
    } else if (b < part.size() && part[b] == '$') {
        size_t e = b;
        while (e < part.size() && !is_blank(part[e])) e++;
        substitute_reference(interp, part.substr(b, e - b), &result);
    } else {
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
    abort = rc == 2 ? 0 : rc;
    have_result = true;
    return false;
}

// End of the text: the pending operator takes what is held.
bool Scanner::finish() {
    push_word();
    const int arity = pending[0] ? zemloOperatorArity(pending) : 0;
    const int level = interp->callframe->level;
    if (pending[0] && strcmp(pending, ",") == 0) {
        pending[0] = '\0';
    } else if (arity == 1) {
        if (stack.empty()) {
            zemloReportError(interp,
                             "expr@%li: Missing operand at '%s' (arity %li) in %s at level %i in %s\r\n",
                             (long)kSiteUnaryOperand, pending, 1L, zemloProcName(interp), level,
                             zemloProcName(interp));
            abort = 4;
            return false;
        }
        return apply(pending, {pop()});
    } else if (arity == 2) {
        if (stack.size() >= 2) return apply_pending();
        if ((strcmp(pending, "+") == 0 || strcmp(pending, "-") == 0) && stack.size() == 1)
            return apply(pending, {Operand{"0", false}, pop()});
        zemloReportError(interp, "expr@%li: Missing operand at '%s' (arity %li) at level %i in %s\r\n",
                         (long)kSiteBinaryOperand, pending, 2L, level, zemloProcName(interp));
        abort = 4;
        return false;
    }
    if (pending[0] || stack.empty()) return true;
    exprplan::Step lookup;
    bool record_lookup = false;
    if (recording()) {
        if (!is_reference(stack.back())) {
            // A value or a bare word stays a non-empty text, whatever the
            // variable of that name holds: a step of the plan.
            lookup.lookup = true;
            lookup.args.push_back(stack.back().ref);
            record_lookup = true;
        } else if (rec->depth != 1) {
            // A group's reference may come out empty, which changes what
            // the scan does next.
            no_plan();
        } else {
            rec->plan.final_stack.clear();
            for (const Operand &o : stack) rec->plan.final_stack.push_back(o.ref);
            rec->plan.final_lookup = true;
            final_recorded = true;
        }
    }
    RecorderOff off;
    Operand top = pop();
    finish_lookup(interp, stack, std::move(top));
    if (record_lookup && !stack.empty()) stack.back().ref = rec->step(std::move(lookup));
    return true;
}

// Runs the bracketed command inner of an expression and adds its value to
// the table (*added says whether it had one to add); 0, or the code that
// ends the evaluation.
int run_bracket(zemloInterp *interp, const std::string &inner, bool nested, exprv::ValueTable &values,
                bool *added, zemloHeldScript *held = nullptr) {
    *added = false;
    int rc = held ? zemloEvalHeld(interp, *held) : zemloEval(interp, inner.c_str(), 0);
    const char *r = zemloResultText(interp);
    if (nested) {
        if ((rc == 0 || rc == 4) && *r) *added = true;
    } else {
        interp->last_code = rc;
        if (rc != 0 && rc != 2 && rc != 4) {
            zemloReportError(interp, "expr@%li: Code %i (%s) returned from sub-expression '%s'\r\n",
                             (long)kSiteSubExpression, rc, code_name(rc), inner.c_str());
            return rc;
        }
        *added = *r != '\0';
    }
    if (*added) values.push(r, strlen(r));
    return 0;
}

// The length of the subscripted reference $name(...) that starts a word at
// s, or 0. The scanner takes it as one operand and eval substitutes it, so
// it is copied as it stands: a bracketed command in its subscript runs when
// eval reads the element, as it does anywhere else, and never leaves a
// placeholder inside a variable's name.
size_t subscripted_reference(const char *s, char prev) {
    if (*s != '$' || is_operand_char(prev)) return 0;
    const char *q = s + 1;
    while (is_operand_char(*q)) q++;
    if (*q != '(') return 0;
    const int end = match_bracket(q, '(', ')');
    return end > 0 ? (size_t)(q - s) + (size_t)end : 0;
}

// Builds the working copy: braces dropped around their text, bracketed
// commands run and replaced by placeholders of their results (a subscripted
// reference is left whole). With pieces,
// also notes how the copy was made (the same text is always made the same way).
int prepare(zemloInterp *interp, const char *text, exprv::ValueTable &values, std::string &copy,
            std::vector<exprplan::Piece> *pieces) {
    auto literal = [&](const char *t, size_t n) {
        copy.append(t, n);
        if (!pieces) return;
        if (pieces->empty() || pieces->back().command) pieces->push_back(exprplan::Piece());
        pieces->back().text.append(t, n);
    };
    char prev = '\0';
    for (const char *s = text; *s;) {
        if (*s == '{' && prev != '\\' && prev != '$') {
            int end = match_bracket(s, '{', '}');
            size_t len = end > 0 ? (size_t)end : strlen(s);
            literal(s + 1, len - 1);
            s += len;
            prev = copy.empty() ? '\0' : copy.back();
            continue;
        }
        if (const size_t ref = *s == '$' ? subscripted_reference(s, prev) : 0) {
            literal(s, ref);
            s += ref;
            prev = s[-1];
            continue;
        }
        if (*s == '[' && prev != '\\') {
            int end = match_bracket(s, '[', ']');
            if (end <= 2) {
                literal(" ", 1);
                s += (end == 2) ? 2 : 1;
                prev = ' ';
                continue;
            }
            exprplan::Piece piece;
            piece.command = true;
            piece.text.assign(s + 1, (size_t)end - 2);
            piece.nested = piece.text.find('[') != std::string::npos;
            bool added = false;
            int rc = run_bracket(interp, piece.text, piece.nested, values, &added);
            if (pieces) pieces->push_back(std::move(piece));
            if (rc) return rc;
            if (added) copy += values.placeholder(values.all().size() - 1);
            copy += ' ';
            s += end;
            prev = ' ';
            continue;
        }
        literal(s, 1);
        prev = *s++;
    }
    return 0;
}

// Which of a text's bracketed commands gave a value, in order (the first
// few without allocating).
class Added {
public:
    void push(bool one) {
        if (count < 64) few |= (uint64_t)one << count;
        else more.push_back(one);
        count++;
    }
    bool operator[](size_t k) const { return k < 64 ? (few >> k) & 1 : more[k - 64]; }

private:
    uint64_t few = 0;
    size_t count = 0;
    std::vector<bool> more;
};

// The bracketed commands of a planned text run as prepare runs them, for
// their values; added notes which of them gave one. A replay needs no
// working copy: copy_of_pieces makes it when one is needed.
int run_pieces(zemloInterp *interp, const std::vector<exprplan::Piece> &pieces, exprv::ValueTable &values,
               Added &added) {
    for (const exprplan::Piece &piece : pieces) {
        if (!piece.command) continue;
        if (!piece.held) piece.held = std::make_shared<zemloHeldScript>(piece.text.c_str());
        bool one = false;
        int rc = run_bracket(interp, piece.text, piece.nested, values, &one, piece.held.get());
        if (rc) return rc;
        added.push(one);
    }
    return 0;
}

// The working copy prepare would have made of the pieces run by run_pieces.
void copy_of_pieces(const std::vector<exprplan::Piece> &pieces, const exprv::ValueTable &values,
                    const Added &added, std::string &copy) {
    size_t command = 0, value = 0;
    for (const exprplan::Piece &piece : pieces) {
        if (!piece.command) {
            copy += piece.text;
            continue;
        }
        if (added[command++]) copy += values.placeholder(value++);
        copy += ' ';
    }
}

}  // namespace

char *zemloExprInfix(zemloInterp *interp, const char **textp, int *err) {
    if (err) *err = 0;
    if (!interp) return NULL;
    const bool outermost = infix_depth == 0;
    if (outermost) too_deep = false;
    Scanner scanner(interp, textp ? *textp : NULL);
    char *value = scanner.run(textp, err);
    if (outermost && too_deep) {
        heapstr_free(&value);
        if (err) *err = 1;
        too_deep = false;
    }
    return value;
}

// The code an evaluation ends with, also left in the interpreter.
static int finish_eval(zemloInterp *interp, const char *value, int err) {
    if (err) interp->last_code = 1;
    else if (interp->last_code == 0 && !value) interp->last_code = 1;
    return interp->last_code;
}

// Scans the working copy made of text (values: its bracketed values) into
// *out; rec, when given, records the scan as the text's plan.
static int scan_copy(zemloInterp *interp, const char *text, bool fixed, const std::string &copy,
                     exprv::ValueTable &values, exprplan::Recorder *rec, char **out) {
    int err = 0;
    int balance = bracket_balance(copy.c_str(), "(", ")");
    if (balance != 0) {
        if (zemlo_debug || opt_verbose) {
            printf("expr: bracket mismatch: '%s' - %i too many ", exprv::expand(copy).c_str(),
                   balance < 0 ? -balance : balance);
            printf(balance > 0 ? "(\n" : ")\n");
        }
        return 1;
    }
    if (rec) {
        rec->table_serial = values.id();
        rec->plan.brackets = values.all().size();
        struct On {
            exprplan::Recorder *saved = exprplan::g_recorder;
            explicit On(exprplan::Recorder *r) { exprplan::g_recorder = r; }
            ~On() { exprplan::g_recorder = saved; }
        } on(rec);
        const char *p = copy.c_str();
        *out = zemloExprInfix(interp, &p, &err);
        // A run that failed says nothing of the next one; one that went a way
        // no plan can follow is never recorded again. A copy taken from the
        // kept copies has no pieces noted: such a plan is made next time.
        if (!rec->failed && !err && *out && (fixed || !rec->plan.pieces.empty() || !*text)) {
            rec->plan.usable = rec->valid;
            exprplan::keep(text, std::make_shared<const exprplan::Plan>(std::move(rec->plan)));
        }
    } else {
        const char *p = copy.c_str();
        *out = zemloExprInfix(interp, &p, &err);
    }
    return finish_eval(interp, *out, err);
}

// evaluate's course for a text with bracketed commands whose usable plan is
// known: the commands run for their values, then the plan is replayed on
// them, or the working copy they make is scanned.
static int evaluate_planned(zemloInterp *interp, const char *text, const exprplan::Plan &plan, char **out,
                            bool *in_result) {
    if (*out) heapstr_free(out);
    LiteralOff plain;
    exprv::ValueTable values;
    Added added;
    int rc = run_pieces(interp, plan.pieces, values, added);
    if (rc) return rc;
    // The parentheses of a working copy are those of the text (bracketed
    // values stand in as placeholders): a planned text was balanced.
    int err = 0;
    if (exprplan::replay(interp, plan, values.all(), infix_depth, out, &err, in_result))
        return finish_eval(interp, (in_result && *in_result) ? "" : *out, err);
    std::string copy;
    copy_of_pieces(plan.pieces, values, added, copy);
    return scan_copy(interp, text, false, copy, values, nullptr, out);
}

// Evaluates text into *out; with in_result, a planned text's value may be
// left as the interpreter's result instead (*in_result then says so).
// A plan the caller found for text may be given as known, with whether the
// text has no "[" (known_fixed: 1 none, 0 one, -1 not known). With
// record_now a text without a plan has one recorded at its first run.
static int evaluate(zemloInterp *interp, const char *text, char **out, bool *in_result,
                    const std::shared_ptr<const exprplan::Plan> *known = nullptr, int known_fixed = -1,
                    bool record_now = false) {
    if (!interp || !out) return 1;
    if (!text) text = "";
    const bool fixed = known_fixed >= 0 ? known_fixed == 1 : !strchr(text, '[');
    // A known plan is held by the caller for the whole evaluation.
    std::shared_ptr<const exprplan::Plan> found;
    if (!known) found = exprplan::find(text);
    const std::shared_ptr<const exprplan::Plan> &plan = known ? *known : found;
    const bool usable = plan && plan->usable;
    if (usable && !fixed) return evaluate_planned(interp, text, *plan, out, in_result);
    heapstr_free(out);
    LiteralOff plain;
    int err = 0;
    // A planned text without bracketed commands needs no working copy (it was
    // balanced when its plan was made) and has no bracketed values.
    static const std::vector<std::string> kNoValues;
    if (fixed && usable && exprplan::replay(interp, *plan, kNoValues, infix_depth, out, &err, in_result))
        return finish_eval(interp, (in_result && *in_result) ? "" : *out, err);
    exprv::ValueTable values;
    std::string copy;
    std::unique_ptr<exprplan::Recorder> rec;
    if (!plan && !strchr(text, exprv::kOpen) && (record_now || exprplan::worth_recording(text)))
        rec.reset(new exprplan::Recorder());
    // Without a bracketed command the working copy depends on the text alone.
    static TextMemo *copies = new TextMemo(512 * 1024);
    TextMemo::Answer kept = fixed ? copies->find(text) : TextMemo::Answer();
    if (kept) {
        copy = *kept;
    } else {
        int rc = prepare(interp, text, values, copy, rec ? &rec->plan.pieces : nullptr);
        if (rc) return rc;
        if (fixed && copies->worth_keeping(text)) copies->keep(text, copy);
    }
    return scan_copy(interp, text, fixed, copy, values, rec.get(), out);
}

int zemloEvalExpr(zemloInterp *interp, const char *text, char **out) { return evaluate(interp, text, out, nullptr); }

// What expr answers with the value of its expression (freed here).
static int expr_result(zemloInterp *interp, int rc, char *value, bool in_result = false) {
    if ((rc == 0 || rc == 2) && in_result) return rc;
    if ((rc == 0 || rc == 2) && value) {
        zemloSetResult(interp, value, 0);
        heapstr_free(&value);
        return rc;
    }
    heapstr_free(&value);
    zemloSetResult(interp, "Error found in expr. Check expression arguments", 0);
    return 1;
}

namespace {

// The words expr met last, each with its normal form and that form's plan: a
// loop gives the same few over and over, and they are then found without
// looking the whole text up twice. Both are what the text alone decides, and
// a plan stays valid while it is held. A word being evaluated is in use:
// its entry is not replaced (by an expr inside it) until it is done.
struct RecentWord {
    std::string word;
    std::shared_ptr<const std::string> normal;
    std::shared_ptr<const exprplan::Plan> plan;
    bool fixed = false;  // the normal form has no "["
    mutable int in_use = 0;
};
const int kRecentWords = 4;
RecentWord recent_words[kRecentWords];
int next_recent_word = 0;

// Every byte of the word is compared (its buffer may hold another text by
// now); the length is taken once, and a word of another length or last byte
// (`$n - 1` and `$n - 2`) costs a test or two.
inline __attribute__((always_inline)) const RecentWord *recent_word(const char *word) {
    const size_t len = strlen(word);
    if (!len) return nullptr;
    for (const RecentWord &r : recent_words)
        if (r.word.size() == len && r.word[len - 1] == word[len - 1] && r.normal &&
            memcmp(r.word.data(), word, len) == 0)
            return &r;
    return nullptr;
}

void note_word(const char *word, const std::shared_ptr<const std::string> &normal) {
    std::shared_ptr<const exprplan::Plan> plan = exprplan::find(*normal);
    if (!plan || !plan->usable) return;
    int k = 0;
    while (k < kRecentWords && recent_words[(next_recent_word + k) % kRecentWords].in_use) k++;
    if (k == kRecentWords) return;
    RecentWord &r = recent_words[(next_recent_word + k) % kRecentWords];
    next_recent_word = (next_recent_word + k + 1) % kRecentWords;
    r.word = word;
    r.normal = normal;
    r.plan = std::move(plan);
    r.fixed = normal->find('[') == std::string::npos;
}

// expr of one word whose normal form and its plan are known (fixed: the
// form has no "[").
inline __attribute__((always_inline)) int expr_known_word(zemloInterp *interp, const std::string &normal,
                                                         const std::shared_ptr<const exprplan::Plan> &plan, bool fixed) {
    char *value = NULL;
    bool in_result = false;
    if (fixed && plan->usable) {
        // evaluate's course for a planned text without brackets, in line.
        static const std::vector<std::string> kNoValues;
        int err = 0;
        if (exprplan::replay(interp, *plan, kNoValues, infix_depth, &value, &err, &in_result))
            return expr_result(interp, finish_eval(interp, in_result ? "" : value, err), value, in_result);
    }
    int rc = !fixed && plan->usable ? evaluate_planned(interp, normal.c_str(), *plan, &value, &in_result)
                                    : evaluate(interp, normal.c_str(), &value, &in_result, &plan, fixed ? 1 : 0);
    return expr_result(interp, rc, value, in_result);
}

}  // namespace

void zemloExprScanOnly(bool on) {
    exprplan::g_scan_only = on;
    // What is noted of plans goes too; none is found while scanning only.
    for (RecentWord &r : recent_words)
        if (!r.in_use) r = RecentWord();
    exprshape::forget();
}

namespace {

// zemloCommandExpr called from a bracketed `expr WORD`'s step (engine/bracket_expr.h):
// the plan the site keeps, or expr's usual course, after which the word's
// plan, once expr has one, is kept there (never replaced: a run from the
// site may be reading it).
__attribute__((noinline)) int expr_at_site(zemloInterp *interp, int argc, char **argv, bracketexpr::Site &site) {
    if (argc != 2 || !*argv[1] || !site.plan || exprplan::g_scan_only ||
        (argv[0][0] == 'c' && strcmp(argv[0], "calc") == 0)) {
        const int rc = zemloCommandExpr(interp, argc, argv, nullptr);
        const RecentWord *r = !site.plan && !exprplan::g_scan_only && *argv[1] ? recent_word(argv[1]) : nullptr;
        if (r) {
            site.normal = r->normal;
            site.plan = r->plan;
            site.fixed = r->fixed;
        }
        return rc;
    }
    interp->last_code = 0;
    return expr_known_word(interp, *site.normal, site.plan, site.fixed);
}

}  // namespace

int zemloCommandExpr(zemloInterp *interp, int argc, char **argv, void *privdata) {
    (void)privdata;
    if (bracketexpr::Site *site = bracketexpr::take_site(argv)) return expr_at_site(interp, argc, argv, *site);
    if (argc < 2) return zemloArityError(interp, argc, argv);
    interp->last_code = 0;
    if (argv[0][0] == 'c' && strcmp(argv[0], "calc") == 0) return zemloExplainAsCalc(interp, argc, argv);
    // Numbers and operators only: the plan of the text's shape serves it.
    const bool one_word = argc == 2 && argv[1] && *argv[1];
    // A word met just before takes its own way below.
    const RecentWord *recent = one_word ? recent_word(argv[1]) : nullptr;
    exprshape::Reading shape;
    bool learn_shape = false;
    if (!recent && exprshape::read(argc, argv, &shape)) {
        exprshape::Use use(shape);
        if (use.plan()) {
            static const std::vector<std::string> kNoValues;
            char *value = NULL;
            bool in_result = false;
            int err = 0;
            // A failing operator is left to the scan: its course past a
            // failure is not the plan's.
            if (exprplan::replay(interp, *use.plan(), kNoValues, infix_depth, &value, &err, &in_result, true))
                return expr_result(interp, finish_eval(interp, in_result ? "" : value, err), value, in_result);
        }
        learn_shape = !use.known();
    }
    // A single word whose normal form is known needs no joined copy.
    if (one_word) {
        char *value = NULL;
        bool in_result = false;
        if (const RecentWord *r = recent) {
            struct InUse {
                const RecentWord *r;
                explicit InUse(const RecentWord *r) : r(r) { r->in_use++; }
                ~InUse() { r->in_use--; }
            } in_use(r);
            return expr_known_word(interp, *r->normal, r->plan, r->fixed);
        }
        if (std::shared_ptr<const std::string> normal = aop_kept(argv[1])) {
            int rc = evaluate(interp, normal->c_str(), &value, &in_result, nullptr, -1, learn_shape);
            if (learn_shape && rc == 0) exprshape::learn(shape, normal->c_str());
            note_word(argv[1], normal);
            return expr_result(interp, rc, value, in_result);
        }
    }
    char *text = NULL;
    for (int k = 1; k < argc; k++) {
        if (k > 1) heapstr_append(&text, " ", -1);
        heapstr_append(&text, (argv[k] && *argv[k]) ? argv[k] : "{}", -1);
    }
    const int level = interp->callframe->level;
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
    bool in_result = false;
    rc = evaluate(interp, text, &value, &in_result, nullptr, -1, learn_shape);
    if (learn_shape && rc == 0) exprshape::learn(shape, text);
    heapstr_free(&text);
    return expr_result(interp, rc, value, in_result);
}
