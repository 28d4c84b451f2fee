#include "engine/compiled/expr_condition.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/compiled/expr_entry.h"
#include "engine/compiled/expr_literals.h"
#include "engine/compiled/expr_run.h"
#include "engine/compiled/expr_store.h"
#include "engine/core/errors.h"
#include "engine/core/short_result.h"
#include "engine/eval/eval.h"
#include "engine/eval/eval_internal.h"
#include "engine/expr/expr_general.h"
#include "engine/expr/expr_operands.h"
#include "engine/vars/kept_forms.h"
#include "engine/vars/variables.h"
#include "incw/hash_table.h"

namespace compiled {

namespace {

// The join is written on the stack; a longer one takes the general course.
const size_t kLongestJoin = 480;

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool is_blank(char c) { return c == ' ' || c == '\t'; }
// Characters a word of a condition read here may hold besides names and
// numbers: none the tokeniser or the join treats apart from the rest.
bool is_operator_char(char c) { return c && strchr("+-*/%()<>=!&|^~,", c) != nullptr; }
// Where a reference may stand next to: what cannot be taken into its name
// (a point reads a struct field, a colon a namespace) or into a number.
bool may_border_reference(char c) { return c == '\0' || is_blank(c) || is_operator_char(c); }

// A piece of the join: written text, or the value of a variable or of an
// element of an array.
struct Piece {
    enum Kind : uint8_t { kText, kVariable, kElement } kind = kText;
    std::string text;  // kText
    std::string name;  // kVariable, kElement
    std::string key;   // kElement: the subscript as written, or the variable giving it
    bool key_var = false;
    std::vector<Literal::KeyPart> key_parts;  // kElement: a subscript of several parts
    zemloVarMemo memo{}, key_memo{};
};

// Where a number of the join's shape stands: in a text piece, at offset
// `at`, `len` bytes; or the whole value of a reference (len 0).
struct Number {
    uint16_t piece;
    uint16_t at;
    uint16_t len;
};

struct Condition {
    std::string word;      // the condition as given
    std::string trimmed;   // as the general course substitutes it
    bool usable = false;
    std::vector<Piece> pieces;
    // The shape of every join whose values are numbers, with where its numbers stand.
    bool shaped = false;
    Shape shape;
    std::vector<Number> numbers;
    std::shared_ptr<const Code> code;  // the shape's program, once found
    int runs = 0;
};

// A name from t[i]; its end, or i when none starts there.
size_t name_end(const std::string &t, size_t i) {
    while (i < t.size() && is_name_char(t[i])) i++;
    return i;
}

// Reads c->trimmed into pieces; false when it holds anything but words of
// names, numbers, operator characters and references.
bool read_pieces(Condition &c) {
    const std::string &t = c.trimmed;
    if (t.empty() || t.size() > kLongestJoin / 2) return false;
    std::string text;
    auto flush_text = [&] {
        if (text.empty()) return;
        Piece p;
        p.text = text;
        c.pieces.push_back(std::move(p));
        text.clear();
    };
    for (size_t i = 0; i < t.size();) {
        const char ch = t[i];
        if (is_blank(ch)) {
            // The words are joined with one blank.
            while (i < t.size() && is_blank(t[i])) i++;
            text += ' ';
            continue;
        }
        if (ch == '$') {
            if (i > 0 && !may_border_reference(t[i - 1])) return false;
            const size_t b = i + 1, e = name_end(t, b);
            if (e == b) return false;
            Piece p;
            p.kind = Piece::kVariable;
            p.name = t.substr(b, e - b);
            i = e;
            if (i < t.size() && t[i] == '(') {
                p.kind = Piece::kElement;
                size_t kb = i + 1;
                if (kb < t.size() && t[kb] == '$') {
                    p.key_var = true;
                    kb++;
                }
                size_t ke = name_end(t, kb);
                if (ke == kb || ke >= t.size() || t[ke] != ')') {
                    p.key_var = false;
                    ke = t.find(')', i + 1);
                    if (ke == std::string::npos || !read_key_parts(t.substr(i + 1, ke - i - 1), p.key_parts) ||
                        p.key_parts.empty())
                        return false;
                } else {
                    p.key = t.substr(kb, ke - kb);
                }
                i = ke + 1;
            }
            if (i < t.size() && !may_border_reference(t[i])) return false;
            flush_text();
            c.pieces.push_back(std::move(p));
            continue;
        }
        if (!is_name_char(ch) && ch != '.' && !is_operator_char(ch)) return false;
        text += ch;
        i++;
    }
    flush_text();
    return true;
}

// The shape of the joins whose values are numbers: that of the join with
// each value 1, its numbers mapped to the pieces they stand in.
void read_shape_of(Condition &c) {
    std::string join;
    std::vector<size_t> starts;
    for (const Piece &p : c.pieces) {
        starts.push_back(join.size());
        join += p.kind == Piece::kText ? p.text : std::string("1");
    }
    const char *words[1] = {join.c_str()};
    if (!read_shape(words, 1, &c.shape)) return;
    for (int k = 0; k < c.shape.numbers.count; k++) {
        const size_t at = (size_t)(c.shape.numbers.at[k] - join.c_str());
        size_t piece = 0;
        while (piece + 1 < starts.size() && starts[piece + 1] <= at) piece++;
        const Piece &p = c.pieces[piece];
        if (p.kind == Piece::kText)
            c.numbers.push_back(Number{(uint16_t)piece, (uint16_t)(at - starts[piece]), (uint16_t)c.shape.numbers.len[k]});
        else
            c.numbers.push_back(Number{(uint16_t)piece, 0, 0});
    }
    c.shaped = true;
}

std::unique_ptr<Condition> read_condition(const char *cond) {
    auto c = std::make_unique<Condition>();
    c->word = cond;
    c->trimmed = exprgen::trimmed_condition(cond);
    c->usable = read_pieces(*c);
    if (c->usable) read_shape_of(*c);
    return c;
}

// The conditions read last: an `if` in a loop brings the same few again.
// One being evaluated is not replaced (busy).
struct Conditions {
    static const int kKept = 16;
    const char *at[kKept] = {};
    std::unique_ptr<Condition> kept[kKept];
    int busy[kKept] = {};
    int next = 0;
    // The slot found last, and the one found after each slot last time.
    int last = 0;
    int after[kKept] = {};
    int found(int k) {
        after[last] = k;
        last = k;
        return k;
    }
};
Conditions &the_conditions = *new Conditions();

// The slot of the condition cond, read now if it was not kept; -1 when every
// slot is busy.
int condition_of(const char *cond) {
    Conditions &cs = the_conditions;
    // A prepared word hands the same text at the same place on every pass;
    // the bytes are compared all the same (the place may hold another text now).
    // A loop's body brings its conditions in the same order each pass: the
    // one found last and the one found after it are looked at first.
    for (int k : {cs.last, cs.after[cs.last]})
        if (cs.at[k] == cond && strcmp(cs.kept[k]->word.c_str(), cond) == 0) return cs.found(k);
    for (int k = 0; k < Conditions::kKept; k++)
        if (cs.at[k] == cond && strcmp(cs.kept[k]->word.c_str(), cond) == 0) return cs.found(k);
    for (int k = 0; k < Conditions::kKept; k++) {
        if (cs.kept[k] && strcmp(cs.kept[k]->word.c_str(), cond) == 0) {
            cs.at[k] = cond;
            return cs.found(k);
        }
    }
    for (int tried = 0; tried < Conditions::kKept; tried++) {
        const int k = cs.next;
        cs.next = (cs.next + 1) % Conditions::kKept;
        if (cs.busy[k]) continue;
        cs.kept[k] = read_condition(cond);
        cs.at[k] = cond;
        return cs.found(k);
    }
    return -1;
}

struct Busy {
    int &n;
    explicit Busy(int &n) : n(n) { n++; }
    ~Busy() { n--; }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;
};

// The text substitution gives piece p, or NULL where it is not a plain
// value the join holds as it stands (the general course then decides).
const char *value_of(zemloInterp *interp, Piece &p) {
    zemloVar *v = zemloGetVarMemo(interp, p.name.c_str(), &p.memo);
    if (!v) return nullptr;
    if (p.kind == Piece::kVariable) return v->type == ZEMLO_VT_AUTO || v->type == ZEMLO_VT_CONST ? v->val : nullptr;
    if (v->type != ZEMLO_VT_ARRAY || !v->table || v->ignore_case) return nullptr;
    const char *key = p.key.c_str();
    if (p.key_var) {
        zemloVar *kv = zemloGetVarMemo(interp, key, &p.key_memo);
        if (!kv || (kv->type != ZEMLO_VT_AUTO && kv->type != ZEMLO_VT_CONST) || !kv->val || !*kv->val)
            return nullptr;
        key = kv->val;
    } else if (!p.key_parts.empty()) {
        std::string joined;
        for (const Literal::KeyPart &part : p.key_parts) {
            if (!part.var) {
                joined += part.text;
                continue;
            }
            zemloVar *kv = zemloGetVarMemo(interp, part.text.c_str(), &part.memo);
            if (!kv || (kv->type != ZEMLO_VT_AUTO && kv->type != ZEMLO_VT_CONST) || !kv->val) return nullptr;
            joined += kv->val;
        }
        if (joined.empty()) return nullptr;
        const hash_node *n = v->table->find_entry(joined.c_str());
        return n ? n->value : nullptr;
    }
    const hash_node *n = v->table->find_entry(key);
    return n ? n->value : nullptr;
}

// Checking builds: the general course's substitution, run on the state the
// join was written for, must give the join and leave nothing else.
void check_join(zemloInterp *interp, const Condition &c, const char *join, size_t len) {
    const int32_t counter = interp->cmd_counter;
    const int last_code = interp->last_code;
    const uint64_t reports = zemlo_report_serial;
    const int rc = zemloEval(interp, c.trimmed.c_str(), 1);
    const char *r = zemloResultText(interp);
    if (rc == 0 && strlen(r) == len && memcmp(r, join, len) == 0 && counter == interp->cmd_counter &&
        last_code == interp->last_code && reports == zemlo_report_serial)
        return;
    fprintf(stderr, "condition '%s' substituted as '%.*s', not '%s' (code %d)\n", c.trimmed.c_str(), (int)len,
            join, r, rc);
    abort();
}

// The general course of zemloEvalSubstitutedExpr on the condition kept: its
// trimmed text substituted as words, the join evaluated.
int substitute_generally(zemloInterp *interp, const Condition &c, zemloExprValue *value) {
    // Eval leaves the result alone for an empty text, so an empty condition
    // must not read the previous command's result.
    if (c.trimmed.empty()) return 0;
    const int rc = zemloEval(interp, c.trimmed.c_str(), 1);
    if (rc) return rc;
    // The join is copied out of the result, which the evaluation replaces:
    // onto the stack when it is short.
    const char *r = zemloResultText(interp);
    const size_t n = strlen(r);
    if (n == 0) return 0;
    Sink out;
    out.value = value;
    if (n > kLongestJoin) return evaluate_new_text(interp, std::string(r, n).c_str(), out);
    char join[kLongestJoin + 1];
    memcpy(join, r, n + 1);
    return evaluate_new_text(interp, join, out);
}

}  // namespace

int evaluate_substituted(zemloInterp *interp, const char *cond, zemloExprValue *value) {
    const int slot = condition_of(cond);
    if (slot < 0) return -1;
    Conditions &cs = the_conditions;
    const Busy busy(cs.busy[slot]);
    Condition &c = *cs.kept[slot];
    // The general course substitutes in a nested evaluation: where that
    // might be refused, or traced or stepped through, it runs.
    if (!c.usable || evalx::g_eval_depth >= evalx::kCopyBudgetFromDepth || !evalx::stack_has_reserve() ||
        !exprop::operators_untraced(interp))
        return substitute_generally(interp, c, value);
    char join[kLongestJoin + 1];
    size_t len = 0;
    uint16_t starts[kLongestJoin];
    bool numbers = c.shaped;
    const size_t count = c.pieces.size();
    for (size_t k = 0; k < count; k++) {
        Piece &p = c.pieces[k];
        starts[k] = (uint16_t)len;
        const char *t = p.text.c_str();
        size_t n = p.text.size();
        if (p.kind != Piece::kText) {
            t = value_of(interp, p);
            // An empty value or one with a blank is braced in the join, a
            // backslash may be unescaped: those take the general course.
            if (!t || !*t) return substitute_generally(interp, c, value);
            bool number = t[0] >= '0' && t[0] <= '9';
            for (n = 0; t[n]; n++) {
                const char ch = t[n];
                if (ch == ' ' || ch == '\\') return substitute_generally(interp, c, value);
                number = number && ((ch >= '0' && ch <= '9') || ch == '.');
            }
            numbers = numbers && number;
        }
        if (len + n > kLongestJoin) return substitute_generally(interp, c, value);
        memcpy(join + len, t, n);
        len += n;
    }
    join[len] = '\0';
    if (zemlo_kept_verifying) check_join(interp, c, join, len);
    // What the substitution leaves.
    if (!zemloSetShortResult(interp, join, (int)len) && !zemloSetMediumResult(interp, join, (int)len))
        zemloSetResult(interp, join, (int)len);
    if (numbers && !c.code && c.runs++ > 0) c.code = find_shape(Kind::kEvaluate, c.shape);
    Sink out;
    out.value = value;
    if (!numbers || !c.code) return evaluate_new_text(interp, join, out);
    Params params;
    params.count = (int)c.numbers.size();
    for (int k = 0; k < params.count; k++) {
        const Number &m = c.numbers[(size_t)k];
        params.at[k] = join + starts[m.piece] + m.at;
        params.len[k] = m.len ? m.len
                              : (uint32_t)((m.piece + 1u < count ? starts[m.piece + 1] : len) - starts[m.piece]);
    }
    return evaluate_program(interp, join, *c.code, &params, out);
}

void forget_conditions() {
    Conditions &cs = the_conditions;
    for (int k = 0; k < Conditions::kKept; k++) {
        if (cs.busy[k]) continue;
        cs.kept[k].reset();
        cs.at[k] = nullptr;
    }
}

}  // namespace compiled
