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
#include "engine/core/short_copy.h"
#include "engine/core/short_result.h"
#include "engine/eval/escapes.h"
#include "engine/eval/eval.h"
#include "engine/eval/eval_internal.h"
#include "engine/eval/prepared.h"
#include "engine/eval/tokeniser.h"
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

// A piece of the join: written text, the value of a variable or of an
// element of an array, or the result of a bracketed command.
struct Piece {
    enum Kind : uint8_t { kText, kVariable, kElement, kCommand } kind = kText;
    std::string text;  // kText
    std::string name;  // kVariable, kElement
    std::string key;   // kElement: the subscript as written, or the variable giving it
    bool key_var = false;
    std::vector<Literal::KeyPart> key_parts;  // kElement: a subscript of several parts
    zemloVarMemo memo{}, key_memo{};
    // The piece's text in the trimmed condition: a reference as written, or
    // the command inside the brackets, which runs as held there.
    uint16_t at = 0, len = 0;
    std::unique_ptr<zemloHeldScript> held;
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
    bool commands = false;  // a piece is a bracketed command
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
        if (ch == '[') {
            // One command, its end found as the tokeniser finds it: brackets
            // matched outside braces; no quotes, escapes or separators; not
            // digits (their own result) nor empty. Standing apart from text
            // and other values as a reference does: a number the join runs
            // across pieces is not the one the shape's program reads.
            if (i > 0 && !may_border_reference(t[i - 1])) return false;
            const size_t b = i + 1;
            size_t e = b;
            for (int depth = 1, braces = 0; e < t.size(); e++) {
                const char x = t[e];
                if (x == '"' || x == '\\' || x == ';' || x == '#') return false;
                if (x == '{') braces++;
                if (x == '}' && braces > 0) braces--;
                if (x == '[' && braces == 0) depth++;
                if (x == ']' && braces == 0 && --depth == 0) break;
            }
            if (e >= t.size() || e == b || (t[b] >= '0' && t[b] <= '9')) return false;
            if (e + 1 < t.size() && !may_border_reference(t[e + 1])) return false;
            flush_text();
            Piece p;
            p.kind = Piece::kCommand;
            p.at = (uint16_t)b;
            p.len = (uint16_t)(e - b);
            p.held = std::make_unique<zemloHeldScript>(t.c_str() + b);
            p.held->len = (int32_t)(e - b);
            c.pieces.push_back(std::move(p));
            c.commands = true;
            i = e + 1;
            continue;
        }
        if (ch == '$') {
            if (i > 0 && !may_border_reference(t[i - 1])) return false;
            const size_t b = i + 1, e = name_end(t, b);
            if (e == b) return false;
            Piece p;
            p.kind = Piece::kVariable;
            p.at = (uint16_t)i;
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
            p.len = (uint16_t)(i - p.at);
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
inline __attribute__((always_inline)) const char *value_of(zemloInterp *interp, Piece &p) {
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

// The join as the substitution leaves it, evaluated: by the shape's program
// on the join's numbers when every value is a number, else as new text.
// starts: where each piece begins in the join.
// A piece copied into the join: most are a few characters, for which a
// call of memcpy costs more than the copy.
inline void copy_piece(char *to, const char *from, size_t n) {
    if (n - 1 < 16) move_short(to, from, n);
    else if (n - 17 < 16) move_medium(to, from, n);
    else memcpy(to, from, n);
}

inline __attribute__((always_inline)) int evaluate_join(zemloInterp *interp, Condition &c, const char *join,
                                                        size_t len, const uint32_t *starts, bool numbers,
                                                        zemloExprValue *value) {
    if (!zemloSetShortResult(interp, join, (int)len) && !zemloSetMediumResult(interp, join, (int)len))
        zemloSetResult(interp, join, (int)len);
    if (numbers && !c.code && c.runs++ > 0) c.code = find_shape(Kind::kEvaluate, c.shape);
    Sink out;
    out.value = value;
    if (!numbers || !c.code) return evaluate_new_text(interp, join, out);
    Params params;
    params.count = (int)c.numbers.size();
    const size_t count = c.pieces.size();
    for (int k = 0; k < params.count; k++) {
        const Number &m = c.numbers[(size_t)k];
        params.at[k] = join + starts[m.piece] + m.at;
        params.len[k] = m.len ? m.len
                              : (uint32_t)((m.piece + 1u < count ? starts[m.piece + 1] : len) - starts[m.piece]);
    }
    return evaluate_program(interp, join, *c.code, &params, out);
}

// The join of a condition holding commands, written past the stack when it
// is long: a command has run by then, so no general course may start over.
struct Join {
    char stack[kLongestJoin + 1];
    std::string heap;
    size_t len = 0;
    void add(const char *t, size_t n) {
        if (heap.empty() && len + n <= kLongestJoin) {
            copy_piece(stack + len, t, n);
            len += n;
            return;
        }
        if (heap.empty()) heap.assign(stack, len);
        heap.append(t, n);
        len += n;
    }
    char *text() {
        if (!heap.empty()) return &heap[0];
        stack[len] = '\0';
        return stack;
    }
};

// The words of the join when a value is empty or holds a blank or a
// backslash, merged as the substitution merges them: written blanks part
// them, values do not.
std::string merged_words(const Condition &c, const char *raw, const uint32_t *starts, size_t len) {
    std::vector<std::string> words;
    std::string word;
    bool open = false;
    for (size_t k = 0; k < c.pieces.size(); k++) {
        const size_t b = starts[k], e = k + 1 < c.pieces.size() ? starts[k + 1] : len;
        if (c.pieces[k].kind != Piece::kText) {
            word.append(raw + b, e - b);
            open = true;
            continue;
        }
        for (size_t i = b; i < e; i++) {
            if (raw[i] != ' ') {
                word += raw[i];
                open = true;
            } else if (open) {
                words.push_back(std::move(word));
                word.clear();
                open = false;
            }
        }
    }
    if (open) words.push_back(std::move(word));
    std::vector<char *> argv;
    for (size_t i = 0; i < words.size(); i++) {
        argv.push_back(&words[i][0]);
        if (i > 0) zemloUnescapeCrLfTab(argv.back());
    }
    char *joined = nullptr;
    if (!argv.empty()) zemloMergeArgs(&joined, (int)argv.size(), argv.data());
    std::string merged = joined ? joined : "";
    free(joined);
    return merged;
}

// A reference not read as it stands, substituted as the token loop does
// on the whole trimmed text (its reports show the text around it): the
// tokens before it are read, not run.
int substitute_reference(zemloInterp *interp, const Condition &c, const Piece &piece, std::string &out) {
    zemloParser p{};
    p.text = c.trimmed.data();
    p.p = p.text;
    p.len = (int32_t)c.trimmed.size();
    p.type = PT_EOL;
    const char *ref = p.text + piece.at + 1;
    for (;;) {
        if (zemloGetToken(&p) != 0 || p.type == PT_EOF) break;
        if (p.type != PT_VAR || p.start != ref) continue;
        const std::string text(p.start, p.end >= p.start ? (size_t)(p.end - p.start + 1) : 0);
        return evalx::substitute_var(interp, p, text, out);
    }
    // Not reached: the piece was read from a reference there.
    out.clear();
    return 0;
}

// The substitution of a condition holding commands, at the nesting the
// general course makes it at: each command run as held in the trimmed text,
// each reference read where it is plain and substituted by the token loop
// where it is not (a command before it has run: nothing may run twice).
// *clean: every value non-empty with no blank or backslash, so the join is
// the pieces as they stand.
int join_with_commands(zemloInterp *interp, Condition &c, Join &j, uint32_t *starts, bool *numbers, bool *clean) {
    std::string varbuf;
    for (size_t k = 0; k < c.pieces.size(); k++) {
        Piece &p = c.pieces[k];
        starts[k] = (uint32_t)j.len;
        if (p.kind == Piece::kText) {
            j.add(p.text.data(), p.text.size());
            continue;
        }
        const char *t = nullptr;
        if (p.kind == Piece::kCommand) {
            const int rc = prepared::run_bracket(interp, *p.held);
            if (rc != 0 && rc != 2 && rc != 3) return rc;
            interp->last_code = rc;
            t = zemloResultText(interp);
        } else if (!(t = value_of(interp, p))) {
            if (substitute_reference(interp, c, p, varbuf)) return 1;
            t = varbuf.c_str();
        }
        // One pass: its length, whether it is a number's text, whether the
        // join holds it as it stands.
        bool number = t[0] >= '0' && t[0] <= '9', plain = t[0] != '\0';
        size_t n = 0;
        for (; t[n]; n++) {
            const char ch = t[n];
            plain = plain && ch != ' ' && ch != '\\';
            number = number && ((ch >= '0' && ch <= '9') || ch == '.');
        }
        *clean = *clean && plain;
        *numbers = *numbers && number;
        j.add(t, n);
    }
    return 0;
}

int substitute_with_commands(zemloInterp *interp, Condition &c, zemloExprValue *value) {
    using namespace evalx;
    const int32_t tlen = (int32_t)c.trimmed.size();
    const size_t copied = copy_cost(c.trimmed.data(), tlen);
    if (check_depth(interp, copied)) return 1;
    Join j;
    uint32_t starts[kLongestJoin / 2 + 1];
    bool numbers = c.shaped, clean = true;
    int rc;
    {
        DepthGuard guard(c.trimmed.data(), tlen, copied);
        try {
            zemloSetEmptyResult(interp);
            rc = join_with_commands(interp, c, j, starts, &numbers, &clean);
        } catch (...) {
            rc = eval_fault(interp);
        }
    }
    if (rc) return rc;
    if (!clean) {
        const std::string merged = merged_words(c, j.text(), starts, j.len);
        // An empty join leaves the result as the last command left it.
        if (merged.empty()) return 0;
        zemloSetResult(interp, merged.c_str(), (int)merged.size());
        Sink out;
        out.value = value;
        return evaluate_new_text(interp, merged.c_str(), out);
    }
    char *join = j.text();
    const size_t len = j.len;
    // Checking builds: the pieces as they stand are the words as merged.
    if (zemlo_kept_verifying && merged_words(c, join, starts, len) != std::string(join, len)) {
        fprintf(stderr, "condition '%s' joined as '%s'\n", c.trimmed.c_str(), join);
        abort();
    }
    return evaluate_join(interp, c, join, len, starts, numbers, value);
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
    if (c.commands) return substitute_with_commands(interp, c, value);
    char join[kLongestJoin + 1];
    size_t len = 0;
    uint32_t starts[kLongestJoin / 2 + 1];
    bool numbers = c.shaped;
    const size_t count = c.pieces.size();
    for (size_t k = 0; k < count; k++) {
        Piece &p = c.pieces[k];
        starts[k] = (uint32_t)len;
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
        copy_piece(join + len, t, n);
        len += n;
    }
    join[len] = '\0';
    if (zemlo_kept_verifying) check_join(interp, c, join, len);
    return evaluate_join(interp, c, join, len, starts, numbers, value);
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
