#include "engine/compiled/expr_run.h"

#include <math.h>
#include <string.h>

#include <memory>

#include "engine/compiled/cell.h"
#include "engine/compiled/expr_compile.h"
#include "engine/core/errors.h"
#include "engine/core/short_result.h"
#include "engine/eval/eval_dispatch_hot.h"
#include "engine/eval/prepared.h"
#include "engine/expr/expr_general.h"
#include "engine/expr/expr_normalise.h"
#include "engine/expr/expr_operands.h"
#include "engine/expr/expr_values.h"
#include "engine/expr/mathfuncs.h"
#include "engine/expr/ops_unary.h"
#include "engine/numbers/kept_numbers.h"
#include "engine/numbers/ops_arith.h"
#include "engine/vars/struct_vars.h"
#include "incw/crt_numbers.h"
#include "incw/hash_table.h"
#include "incw/heapstr.h"

namespace compiled {

namespace {

// Whether no variable of the running frame has a name that a number's text
// could be (one that starts with a digit, a sign or a point): a lookup of a
// number's text then finds nothing, whatever the number. The answer holds
// while the frame's list of names is as it was; a long list is not walked.
bool no_number_names(zemloInterp *interp) {
    static const zemloCallFrame *frame = nullptr;
    static uint64_t serial = 0, epoch = 0;
    static bool answer = false;
    const zemloCallFrame *f = interp->callframe;
    if (!f || !f->vars_serial || zemloRawWritesRunning()) return false;
    if (f == frame && f->vars_serial == serial && epoch == zemlo_raw_epoch) return answer;
    const int kLongest = 64;
    int walked = 0;
    bool none = true;
    for (const zemloVar *v = f->variables; v && none; v = v->next) {
        const char c = v->name ? v->name[0] : 'a';
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || ++walked > kLongest) none = false;
    }
    frame = f;
    serial = f->vars_serial;
    epoch = zemlo_raw_epoch;
    answer = none;
    return none;
}

// An operand of a step computed here: a cell's number or text, a literal's
// reading, a plain variable, or a text read for the step (an element, a
// field, a signed variable).
struct Arg {
    const Cell *cell = nullptr;
    const Literal *lit = nullptr;
    zemloVar *var = nullptr;
    const char *text = nullptr;
    size_t len = 0;
    uint16_t index = 0;   // the literal's index, for a shape's parameters
};

// A value of the quick course: an OpsNumber, with no writes before the
// step's own.
struct Slot {
    OpsNumber::Kind kind;
    int64_t whole;
    double value;
};

// The literal texts a shape's run gives its parameters, with their readings.
// Each text is written, and read as an operand, when a step first needs it
// that way: a sign and digits are read as the integer they are unwritten.
struct ParamTexts {
    enum : uint8_t { kMathRead = 1, kCompareRead = 2, kWritten = 4 };
    std::vector<std::string> text;
    std::vector<OpsMathOperand> math;
    std::vector<OpsCompareOperand> compare;
    std::vector<uint8_t> read;
    // Parameter i's text: its literal's prefix, then len bytes at at.
    std::vector<const std::string *> prefix;
    std::vector<const char *> at;
    std::vector<uint32_t> len;

    void resize(size_t n) {
        if (text.size() >= n) return;
        text.resize(n);
        math.resize(n);
        compare.resize(n);
        read.resize(n);
        prefix.resize(n);
        at.resize(n);
        len.resize(n);
    }
    void bind(size_t i, const std::string &p, const char *t, uint32_t n) {
        prefix[i] = &p;
        at[i] = t;
        len[i] = n;
        read[i] = 0;
    }
    const std::string &text_of(size_t i) {
        if (!(read[i] & kWritten)) {
            text[i].assign(*prefix[i]);
            text[i].append(at[i], len[i]);
            read[i] |= kWritten;
        }
        return text[i];
    }
    size_t size_of(size_t i) const { return prefix[i]->size() + len[i]; }
    // The integer ops_plain_integer reads in the text, when it is one.
    bool plain_whole(size_t i, int64_t *whole) const {
        const std::string &p = *prefix[i];
        if (p.size() > 1 || (p.size() == 1 && p[0] != '-' && p[0] != '+') || len[i] == 0) return false;
        uint64_t v = 0;
        for (uint32_t k = 0; k < len[i]; k++) {
            const unsigned d = (unsigned char)at[i][k] - '0';
            if (d > 9) return false;
            v = v * 10 + d;
        }
        *whole = (int64_t)(!p.empty() && p[0] == '-' ? 0 - v : v);
        return true;
    }
    const OpsMathOperand &math_of(size_t i) {
        if (!(read[i] & kMathRead)) {
            OpsMathOperand &o = math[i];
            o = OpsMathOperand();
            if (!plain_whole(i, &o.whole)) o = ops_math_operand(text_of(i).c_str());
            read[i] |= kMathRead;
        }
        return math[i];
    }
    // Its text is not given with an integer's reading (the relations read
    // it only beside an operand that is no number).
    const OpsCompareOperand &compare_of(size_t i) {
        if (!(read[i] & kCompareRead)) {
            OpsCompareOperand &o = compare[i];
            o = OpsCompareOperand();
            if (plain_whole(i, &o.whole)) o.cls = 1;
            else o = ops_compare_operand(text_of(i).c_str());
            read[i] |= kCompareRead;
        }
        return compare[i];
    }
};

// What a run in progress works in, kept from one run to the next at each
// depth of runs, so a warm run allocates and builds nothing.
struct Slots {
    std::vector<Cell> cells;
    ParamTexts params;
    std::string scratch[2];  // operand texts read for a step
    std::string key;         // a subscript of several parts, joined
};

// The per-run state of a program, its cells kept from one run to the next
// at each depth of runs in progress.
class Run {
public:
    Run(zemloInterp *interp, const Code &code, const Params *params, Slots &slots)
        : interp(interp), code(code), params(params), cells(slots.cells.data()), pt(slots.params),
          scratch(slots.scratch), key_text(slots.key), refs(code.refs.data()),
          literals(code.literals.data()), operators(code.operators.data()),
          untraced(exprop::operators_untraced(interp)) {}
    RunOutcome go(char **out, bool into_result);
    void value_into(zemloExprValue *v) { value_out = v; }
    bool quick(char **out, bool into_result, RunOutcome &o);

private:
    zemloInterp *interp;
    const Code &code;
    const Params *params;
    Cell *cells;
    ParamTexts &pt;
    std::string *scratch;
    std::string &key_text;
    const Ref *refs;
    const Literal *literals;
    const Operator *operators;
    const bool untraced;  // at the start
    zemloExprValue *value_out = nullptr;  // the value goes here, not to *out
    bool pure = true;     // nothing ran that a second evaluation could not undo
    bool outermost = false;
    int pending = -1;     // the cell whose text the last step computed here leaves as the result
    int top_error = 0;    // the abort code of the top level
    bool bound = false;   // the parameters' texts are bound (bind_params)
    int64_t room = -2;    // evalx::nesting_room(), once asked
    bool room_free = false;  // and no step's words can exceed it

    const std::string &literal_text(const Literal &l, uint16_t index) const {
        return l.param >= 0 ? pt.text_of(index) : l.text;
    }
    void flush() {
        if (pending < 0) return;
        Cell &c = cells[(size_t)pending];
        pending = -1;
        if (c.number && !c.written) {
            set_number_result(c);
            return;
        }
        zemloSetResult(interp, c.text.c_str(), (int)c.text.size());
    }
    // The number of c as the result, written there with no text kept on the way.
    void set_number_result(const Cell &c) {
        char buf[kNumberText];
        const size_t n = write_cell_number(c, buf);
        if (!zemloSetShortResult(interp, buf, (int)n) && !zemloSetMediumResult(interp, buf, (int)n))
            zemloSetResult(interp, buf, (int)n);
    }
    // evalx::nesting_room(), without the call where the nesting is too
    // shallow for copies to count (the room is then unbounded).
    void ask_room() {
        if (evalx::g_eval_depth < evalx::kCopyBudgetFromDepth && evalx::stack_has_reserve()) room = INT64_MAX;
        else room = evalx::nesting_room();
    }
    bool room_for(size_t joined) {
        if (room < -1) ask_room();
        return room >= 0 && (evalx::g_eval_depth == 0 || joined <= (uint64_t)room);
    }
    // Whether no step's words can exceed the nesting's room for copies:
    // only a deep nesting has a bound to measure them against.
    bool room_is_free() {
        if (room < -1) {
            ask_room();
            room_free = room >= 0 && (evalx::g_eval_depth == 0 || room == INT64_MAX);
        }
        return room_free;
    }
    // Whether a step's words fit that room.
    bool step_fits(const Instr &in, const Operator &op) {
        return room_is_free() || (room >= 0 && words_size(in, op) <= (uint64_t)room);
    }
    size_t words_size(const Instr &in, const Operator &op) const;
    bool math_operand(const Ref &r, int k, OpsMathOperand *o);
    bool quick_math(const QuickStep &q, int k, const Slot *s, OpsMathOperand *o);
    bool quick_compare(const QuickStep &q, int k, const Slot *s, OpsCompareOperand *o);
    __attribute__((noinline)) bool math_operand_read(const Ref &r, int k, OpsMathOperand *o);
    void bind_params();
    void ensure_bound() {
        if (!bound) {
            bound = true;
            bind_params();
        }
    }
    bool param_whole(uint16_t i, int64_t *whole) const;
    int run_child(uint16_t k);
    void spell_children();
    int fall_back_to_scan(char **out);
    std::string copy_text(size_t begin, size_t end, bool every_child, exprv::ValueTable &values, size_t *at) const;
    int apply(const Instr &in);
    bool direct(const Instr &in, const Operator &op);
    bool resolve(const Ref &r, int k, Arg *a);
    const char *element_text(const Literal &l, const zemloVar **array = nullptr);
    __attribute__((noinline)) const char *joined_key(const Literal &l);
    OpsMathOperand math_of(const Arg &a) const;
    OpsCompareOperand compare_of(const Arg &a) const;
    const char *text_c(const Arg &a);
    int by_command(const Instr &in, const Operator &op);
    void lookup(const Instr &in);
    void end_level(const Instr &in);
    bool pushable(const Cell &c) const { return c.present && (c.number || !c.text.empty()); }
    uint32_t resume(uint16_t r);
    bool truth(const Instr &in);
    uint32_t branch(const Instr &in);
    void function(const Instr &in);
    const std::string &ref_text(const Ref &r) {
        if (r.from == From::kLiteral) return literal_text(code.literals[r.index], r.index);
        return text_of(cells[r.index]);
    }
    int finish(char **out, bool into_result, RunOutcome &o);
    int finish_quick(const Slot &value, const Slot &last, const Slot *scaled, uint64_t digits, bool negative,
                     char **out, bool into_result, RunOutcome &o);
};

// A parameter's text read as a plain integer straight where the shape's
// text holds it, with no binding; false when it is anything else.
inline bool Run::param_whole(uint16_t i, int64_t *whole) const {
    const Literal &l = literals[i];
    if (!params || !l.prefix.empty() || l.param >= params->count) return false;
    const char *t = params->at[l.param];
    const uint32_t n = params->len[l.param];
    if (n == 0) return false;
    uint64_t v = 0;
    for (uint32_t k = 0; k < n; k++) {
        const unsigned d = (unsigned char)t[k] - '0';
        if (d > 9) return false;
        v = v * 10 + d;
    }
    *whole = (int64_t)v;
    return true;
}

void Run::bind_params() {
    if (!params) return;
    const size_t n = code.literals.size();
    pt.resize(n);
    for (size_t i = 0; i < n; i++) {
        const Literal &l = code.literals[i];
        if (l.param < 0 || l.param >= params->count) continue;
        pt.bind(i, l.prefix, params->at[l.param], params->len[l.param]);
    }
}

// A child runs as the preparation of the working copy runs it; 0, or the
// code that ends the evaluation.
inline __attribute__((always_inline)) int Run::run_child(uint16_t k) {
    const Child &child = code.children[k];
    if (!child.held) child.held = std::make_shared<zemloHeldScript>(child.text.c_str());
    pure = false;
    bool added = false;
    const int rc = exprgen::bracket_outcome(interp, prepared::run_bracket(interp, *child.held), child.text.c_str(),
                                            child.nested, &added);
    Cell &c = cells[k];
    c.clear();
    if (rc) return rc;
    if (added) {
        // The result's block knows its length: no need to measure the text.
        const zemloValue *b = zemloResultValue(interp);
        const char *r = b ? zemloValueText(b) : zemloResultText(interp);
        const size_t n = b ? zemloValueTextLen(b) : strlen(r);
        if (n < Cell::kShort) c.set_short(r, n);
        else c.set_text(r, n);
    }
    return 0;
}

// The children's values where the general course reads them, in the cells' texts.
void Run::spell_children() {
    for (size_t k = 0, n = code.children.size(); k < n; k++) cells[k].spell_short();
}

// The working copy from begin to end as the general path would have made it
// for this run: each child's value (those that gave one, or all) in values,
// its placeholder in the copy, a shape's numbers as this run's. *at, when
// given, becomes where the copy's byte *at is in the text.
std::string Run::copy_text(size_t begin, size_t end, bool every_child, exprv::ValueTable &values,
                           size_t *at) const {
    std::string text;
    const std::string &t = code.copy;
    const Code::ProbeAt *probe = code.probes_at.data(), *last = probe + code.probes_at.size();
    while (probe < last && probe->at < begin) probe++;
    size_t from = SIZE_MAX;
    if (at) {
        from = *at;
        *at = from >= end ? SIZE_MAX : 0;
    }
    for (size_t i = begin; i < end;) {
        if (i == from) *at = text.size();
        size_t k = 0;
        if (read_child_marker(t.c_str() + i, &k)) {
            if (every_child || cells[k].present) {
                values.push(cells[k].text);
                text += values.placeholder(values.all().size() - 1);
            }
            i += kMarkerLength;
            continue;
        }
        if (probe < last && probe->at == i && params) {
            text.append(params->at[probe->param], params->len[probe->param]);
            i += code.probe_len;
            probe++;
            continue;
        }
        text += t[i++];
    }
    if (at && *at == SIZE_MAX) *at = text.size();
    return text;
}

// Not every child gave a value: the working copy made of those that did is
// scanned, as the general path scans it.
int Run::fall_back_to_scan(char **out) {
    spell_children();
    exprv::ValueTable values;
    return exprgen::scan_copy(interp, copy_text(0, code.copy.size(), false, values, nullptr), out);
}

OpsMathOperand Run::math_of(const Arg &a) const {
    if (a.cell) return math_of_number(a.cell->num);
    if (a.var) {
        OpsMathOperand o;
        if (zemloVarKeptWhole(a.var, &o.whole)) return o;
        return zemloVarMathOperand(a.var);
    }
    if (a.lit) return a.lit->param >= 0 ? pt.math_of(a.index) : a.lit->math;
    return ops_math_operand(a.text);
}

OpsCompareOperand Run::compare_of(const Arg &a) const {
    if (a.cell) return compare_of_number(a.cell->num);
    if (a.var) return zemloVarCompareOperand(a.var);
    if (a.lit) {
        OpsCompareOperand o = a.lit->param >= 0 ? pt.compare_of(a.index) : a.lit->compare;
        // Read when the literal was, its text is where the literal keeps it now.
        const char *t = a.lit->param >= 0 ? pt.text_of(a.index).c_str() : a.lit->value.c_str();
        o.text = strcmp(t, "{}") == 0 ? "" : t;
        return o;
    }
    return ops_compare_operand(a.text);
}

const char *Run::text_c(const Arg &a) {
    if (a.cell) return text_of(*const_cast<Cell *>(a.cell)).c_str();
    if (a.var) return a.var->val ? a.var->val : "";
    if (a.lit) return a.lit->param >= 0 ? pt.text_of(a.index).c_str() : a.lit->value.c_str();
    return a.text;
}

// The key of several parts a subscript makes, as eval substitutes it; NULL
// where eval decides (a variable missing or of another kind).
const char *Run::joined_key(const Literal &l) {
    key_text.clear();
    for (const Literal::KeyPart &p : l.key_parts) {
        if (!p.var) {
            key_text += p.text;
            continue;
        }
        zemloVar *kv = zemloGetVarMemo(interp, p.text.c_str(), &p.memo);
        if (!kv || kv->type == ZEMLO_VT_FIELD || kv->type == ZEMLO_VT_DICTIONARY || !kv->val) return nullptr;
        key_text += kv->val;
    }
    return key_text.c_str();
}

// The value of the element literal l names, as eval substitutes it; NULL
// where eval decides (a variable missing or of another kind, no such element,
// a key made empty).
const char *Run::element_text(const Literal &l, const zemloVar **array) {
    zemloVar *v = zemloGetVarMemo(interp, l.name.c_str(), &l.memo);
    if (!v || v->type != ZEMLO_VT_ARRAY || !v->table || v->ignore_case) return nullptr;
    const char *key = l.key.c_str();
    const hash_node *n;
    if (l.key_var) {
        zemloVar *kv = zemloGetVarMemo(interp, l.key.c_str(), &l.key_memo);
        if (!kv || kv->type == ZEMLO_VT_FIELD || kv->type == ZEMLO_VT_DICTIONARY || !kv->val || !*kv->val)
            return nullptr;
        n = v->table->find_hashed(kv->val, zemloVarKeyHash(kv));
    } else {
        if (!l.key_parts.empty()) {
            key = joined_key(l);
            if (!key || !*key) return nullptr;
        }
        n = v->table->find_entry(key);
    }
    if (!n) return nullptr;
    if (array) *array = n->value ? v : nullptr;
    return n->value ? n->value : "";
}

// Operand k of a step computed here, as eval would make its word; false when
// only eval can make it (a variable missing or of another kind, an element
// not there: eval reports those).
bool Run::resolve(const Ref &r, int k, Arg *a) {
    if (r.from == From::kCell) {
        const Cell &c = cells[r.index];
        if (c.number) {
            a->cell = &c;
            return true;
        }
        a->text = c.text.c_str();
        a->len = c.text.size();
        return exprv::ScratchWords::is_inert(c.text);
    }
    const Literal &l = literals[r.index];
    switch (l.recipe) {
    case Recipe::kText:
        a->lit = &l;
        a->index = r.index;
        return true;
    case Recipe::kVariable: {
        zemloVar *v = zemloGetVarMemo(interp, l.name.c_str(), &l.memo);
        if (!v || v->type == ZEMLO_VT_DICTIONARY) return false;
        if (v->type == ZEMLO_VT_FIELD) {
            if (!v->val || !*v->val || !structfields::remembered_item(interp, l.name, &scratch[k])) return false;
            if (!l.prefix.empty()) scratch[k].insert(0, l.prefix);
        } else if (!l.prefix.empty()) {
            scratch[k].assign(l.prefix);
            if (v->val) scratch[k] += v->val;
        } else {
            a->var = v;
            return true;
        }
        a->text = scratch[k].c_str();
        a->len = scratch[k].size();
        return true;
    }
    case Recipe::kElement:
        a->text = element_text(l);
        if (!a->text) return false;
        a->len = strlen(a->text);
        return true;
    default: return false;
    }
}

// The length of the command line eval would make of the step: a number's
// text counted at its longest.
size_t Run::words_size(const Instr &in, const Operator &op) const {
    size_t n = op.name_len + in.argc;
    for (int k = 0; k < in.argc; k++) {
        const Ref &r = refs[in.arg + (uint32_t)k];
        if (r.from == From::kCell) {
            const Cell &c = cells[r.index];
            n += c.number ? kNumberText : c.text.size();
        } else {
            const Literal &l = literals[r.index];
            n += l.param >= 0 ? pt.size_of(r.index) : l.text.size();
        }
    }
    return n;
}

// An arithmetic step's operand k as the operator reads it; false as resolve.
inline __attribute__((always_inline)) bool Run::math_operand(const Ref &r, int k, OpsMathOperand *o) {
    if (r.from == From::kCell) {
        const Cell &c = cells[r.index];
        if (c.number) {
            *o = math_of_number(c.num);
            return true;
        }
    } else {
        const Literal &l = literals[r.index];
        if (l.recipe == Recipe::kText) {
            *o = l.param >= 0 ? pt.math_of(r.index) : l.math;
            return true;
        }
        if (l.recipe == Recipe::kVariable && l.prefix.empty()) {
            zemloVar *v = zemloGetVarMemo(interp, l.name.c_str(), &l.memo);
            if (!v || v->type == ZEMLO_VT_DICTIONARY) return false;
            if (v->type != ZEMLO_VT_FIELD) {
                if (!zemloVarKeptWhole(v, &o->whole)) *o = zemloVarMathOperand(v);
                else o->real = false;
                return true;
            }
        }
    }
    return math_operand_read(r, k, o);
}

bool Run::math_operand_read(const Ref &r, int k, OpsMathOperand *o) {
    Arg a;
    if (!resolve(r, k, &a)) return false;
    *o = math_of(a);
    return true;
}

// The step computed here as its command would compute it; false, having
// done nothing a script could tell, when the command must run.
bool Run::direct(const Instr &in, const Operator &op) {
    const Ref *r = refs + in.arg;
    Cell &out = cells[in.out];
    if (op.work == Work::kArithmetic) {
        OpsMathOperand a, b;
        if (!math_operand(r[0], 0, &a) || !math_operand(r[1], 1, &b) || !step_fits(in, op)) return false;
        OpsNumber n;
        static const OpsWords kNoWords;
        if (!ops_math_at_once(op.math, a, b, &n) && ops_math(kNoWords, op.math, a, b, &n) != 0) return false;
        put_number(out, n);
        return true;
    }
    Arg args[2];
    for (int k = 0; k < in.argc; k++)
        if (!resolve(r[k], k, &args[k])) return false;
    if (!step_fits(in, op)) return false;
    switch (op.work) {
    case Work::kRelational: {
        OpsCompareOperand a = compare_of(args[0]), b = compare_of(args[1]);
        if (a.cls == 0 || b.cls == 0) {
            // A number is compared by its text.
            if (!a.text) a.text = text_c(args[0]);
            if (!b.text) b.text = text_c(args[1]);
        }
        put_integer(out, ops_compare(op.relation, a, b, false) ? 1 : 0);
        return true;
    }
    case Work::kNegation: {
        int64_t v;
        if (args[0].cell && args[0].cell->num.kind != OpsNumber::kReal) v = ops_not(op.name, args[0].cell->num.whole);
        else if (!ops_not_text(op.name, text_c(args[0]), &v)) return false;
        put_integer(out, v);
        return true;
    }
    case Work::kTextCompare: {
        const char *a = text_c(args[0]);
        const char *b = text_c(args[1]);
        int holds = ops_string_relation(op.name, a, b);
        if (holds < 0) return false;
        put_integer(out, holds);
        return true;
    }
    default: return false;
    }
}

int Run::by_command(const Instr &in, const Operator &op) {
    pure = false;
    flush();
    exprop::OperandView views[2];
    for (int k = 0; k < in.argc && k < 2; k++) {
        const Ref &r = code.refs[in.arg + (uint32_t)k];
        if (r.from == From::kLiteral) views[k] = exprop::OperandView{&literal_text(code.literals[r.index], r.index), false};
        else views[k] = exprop::OperandView{&text_of(cells[r.index]), true};
    }
    const int rc = exprop::run_operator(interp, op.name, views, in.argc, &op.memo);
    if (rc) return rc;
    const char *r = zemloResultText(interp);
    cells[in.out].set_text(r, strlen(r));
    return 0;
}

inline __attribute__((always_inline)) int Run::apply(const Instr &in) {
    const Operator &op = operators[in.a];
    // Nothing a direct step does can start a trace: asked again once
    // anything else has run.
    if (op.work != Work::kByCommand && (pure ? untraced : exprop::operators_untraced(interp)) && direct(in, op)) {
        evalx::count_plain_command(interp, op.name);
        pending = in.out;
        return 0;
    }
    return by_command(in, op);
}

// The end of a level with no operator pending: the top operand, when it
// names a variable that holds a value, stands for that value.
void Run::lookup(const Instr &in) {
    const Ref &r = code.refs[in.arg];
    Cell &out = cells[in.out];
    out.clear();
    if (r.from == From::kLiteral) {
        const Literal &l = code.literals[r.index];
        const std::string &text = literal_text(l, r.index);
        if (text[0] == '$') {
            zemloVar *v = l.recipe == Recipe::kVariable && l.prefix.empty() && room_for(0)
                              ? zemloGetVarMemo(interp, l.name.c_str(), &l.memo)
                              : nullptr;
            if (!v || v->type == ZEMLO_VT_FIELD || v->type == ZEMLO_VT_DICTIONARY) {
                // What eval makes of the reference, reports and all.
                pure = false;
                flush();
                std::vector<exprop::Operand> one;
                exprop::finish_lookup(interp, one, exprop::Operand{text, false});
                if (!one.empty()) out.set_text(one.back().text);
                return;
            }
            // As eval substitutes it: the value is the result.
            pending = -1;
            const std::string name = v->val ? v->val : "";
            zemloSetResult(interp, name.c_str(), (int)name.size());
            zemloVar *named = name.empty() ? nullptr : zemloGetVar(interp, name.c_str(), -1);
            if (named && named->val && *named->val) out.set_text(named->val, strlen(named->val));
            else if (!name.empty()) out.set_text(name);
            return;
        }
    } else if (cells[r.index].number && no_number_names(interp)) {
        take_number(out, cells[r.index]);
        return;
    }
    const std::string &name = ref_text(r);
    if (name.empty()) return;
    zemloVar *named = zemloGetVar(interp, name.c_str(), -1);
    if (named && named->val && *named->val) {
        out.set_text(named->val, strlen(named->val));
        return;
    }
    if (r.from == From::kCell) out = cells[r.index];
    else out.set_text(name);
}

void Run::end_level(const Instr &in) {
    Cell &out = cells[in.out];
    const Ref *refs = &this->refs[in.arg];
    exprgen::depth()--;
    if (in.argc == 1 && refs[0].from == From::kCell) {
        // A group of one value is that value, a number's text unwritten still.
        const Cell &c = cells[refs[0].index];
        if (&c != &out) {
            // A number's text, not written yet, is not copied.
            if (c.number && !c.written) take_number(out, c);
            else out = c;
        }
        if (!pushable(out)) out.clear();
        return;
    }
    out.clear();
    std::string joined;
    bool any = false;
    for (int k = 0; k < in.argc; k++) {
        const Ref &r = refs[k];
        if (r.from == From::kCell && !pushable(cells[r.index])) continue;
        if (any) joined += ' ';
        joined += ref_text(r);
        any = true;
    }
    if (any) out.set_text(joined);
}

// A value the program counted on is missing: the general scanner takes the
// level up from the state noted, and the run goes on past the level.
uint32_t Run::resume(uint16_t ri) {
    pure = false;
    flush();
    const Resume &r = code.resumes[ri];
    const compiled::Level &level = code.levels[r.level];
    exprv::ValueTable values;
    size_t at = r.at;
    const std::string text = copy_text(level.begin, level.end, true, values, &at);
    std::vector<exprop::Operand> stack;
    for (uint16_t k = 0; k < r.depth; k++) {
        const Ref &ref = code.refs[r.stack + k];
        if (ref.from == From::kLiteral) stack.push_back(exprop::Operand{literal_text(code.literals[ref.index], ref.index), false});
        else stack.push_back(exprop::Operand{text_of(cells[ref.index]), true});
    }
    exprgen::depth()--;
    int err = 0;
    char *value = exprgen::resume_scan(interp, text, at, std::move(stack), r.pending, r.after_call, &err);
    Cell &out = cells[level.cell];
    out.clear();
    if (value) out.set_text(value, strlen(value));
    heapstr_free(&value);
    if (r.level == 0) top_error = err;
    return level.after;
}

bool Run::truth(const Instr &in) {
    const Ref &r = code.refs[in.arg];
    pure = false;
    flush();
    if (r.from == From::kLiteral) {
        const std::string &text = literal_text(code.literals[r.index], r.index);
        if (text[0] == '$') {
            std::string value;
            exprop::substitute_reference(interp, text, &value);
            return crt_atoi(value.c_str()) != 0;
        }
        return crt_atoi(text.c_str()) != 0;
    }
    return crt_atoi(text_of(cells[r.index]).c_str()) != 0;
}

// The chosen branch of a ternary, run as Scanner::run_branch runs it; its
// result ends its level.
uint32_t Run::branch(const Instr &in) {
    const Branch &b = code.branches[in.a];
    const compiled::Level &level = code.levels[in.b];
    pure = false;
    flush();
    std::string result;
    int rc = 0;
    if (b.kind == Branch::kValue) {
        result = cells[b.child].text;
    } else if (b.kind == Branch::kReference) {
        exprop::substitute_reference(interp, b.text, &result);
    } else {
        const int saved = zemloSetMathArgumentsLiteral(0);
        if (b.markers) {
            exprv::ScratchWords words(interp);
            std::string script;
            for (size_t i = 0; i < b.text.size();) {
                size_t k = 0;
                if (read_child_marker(b.text.c_str() + i, &k)) {
                    script += words.word(cells[k].text);
                    i += kMarkerLength;
                } else {
                    script += b.text[i++];
                }
            }
            rc = zemloEval(interp, script.c_str(), 0);
        } else if (b.text.empty()) {
            rc = zemloEval(interp, "", 0);
        } else {
            if (!b.held) b.held = std::make_shared<zemloHeldScript>(b.text.c_str());
            rc = zemloEvalHeld(interp, *b.held);
        }
        zemloSetMathArgumentsLiteral(saved);
        result = zemloResultText(interp);
    }
    Cell &out = cells[level.cell];
    out.set_text(result);
    if (in.b == 0) top_error = rc == 2 ? 0 : rc;
    exprgen::depth()--;
    return level.after;
}

void Run::function(const Instr &in) {
    const Function &f = code.functions[in.a];
    pure = false;
    flush();
    bool good = true;
    std::string texts[2];
    for (int k = 0; k < f.count; k++) {
        if (f.args[k] == kNoArgument || !cells[f.args[k]].present) good = false;
        else texts[k] = text_of(cells[f.args[k]]);
    }
    char *r = zemloApplyMathFunction(interp, f.name.c_str(), f.lower.c_str(), f.count, good, texts[0], texts[1]);
    Cell &out = cells[in.out];
    out.clear();
    if (r) out.set_text(r, strlen(r));
    heapstr_free(&r);
}

// The value, where the caller takes it, and the code the evaluation ends with.
int Run::finish(char **out, bool into_result, RunOutcome &o) {
    Cell &value = cells[code.levels[0].cell];
    int err = top_error;
    if (outermost && exprgen::take_too_deep()) {
        value.clear();
        err = 1;
    }
    const int rc = exprgen::finish_code(interp, value.present, err);
    if (!into_result && value_out) {
        flush();
        value_out->present = value.present;
        value_out->whole = value.present && value.number && value.num.kind == OpsNumber::kSigned;
        if (value_out->whole) value_out->number = value.num.whole;
        else if (value.present) value_out->text = text_of(value);
        return rc;
    }
    if (!into_result) {
        flush();
        if (value.present && value.number && !value.written) {
            // Written straight where the caller takes it: the cell's text
            // would be read no more.
            char buf[kNumberText];
            heapstr_append(out, buf, (int)write_cell_number(value, buf));
            if (!*out) heapstr_append(out, "", 0);
        } else if (value.present) {
            const std::string &t = text_of(value);
            heapstr_append(out, t.c_str(), (int)t.size());
            if (!*out) heapstr_append(out, "", 0);
        }
        return rc;
    }
    if ((rc != 0 && rc != 2) || !value.present) {
        flush();
        return rc;
    }
    pending = -1;
    if (value.number && !value.written) {
        char buf[kNumberText];
        const size_t n = write_cell_number(value, buf);
        // The text is likely read again soon, from the variable it is stored in.
        if (value.num.kind == OpsNumber::kReal) ops_note_real_text(buf, n, value.num.value);
        else if (value.num.kind == OpsNumber::kSigned) ops_note_whole_text(buf, n, value.num.whole);
        if (!zemloSetShortResult(interp, buf, (int)n) && !zemloSetMediumResult(interp, buf, (int)n))
            zemloSetResult(interp, buf, (int)n);
    } else {
        zemloSetResult(interp, value.text.c_str(), (int)value.text.size());
    }
    o.value_set = true;
    return rc;
}

// A child's value as an operand of the quick course. Out of line: the
// course's own steps keep their registers.
__attribute__((noinline)) bool child_math(const Cell &c, OpsMathOperand *o) {
    *o = OpsMathOperand();
    if (ops_plain_integer(c.chars(), &o->whole)) return true;
    if (!evalx::is_plain_word(c.chars(), c.length(), true)) return false;
    *o = ops_math_operand(c.chars());
    return true;
}

__attribute__((noinline)) bool child_compare(const Cell &c, OpsCompareOperand *o) {
    *o = OpsCompareOperand();
    if (ops_plain_integer(c.chars(), &o->whole)) {
        o->cls = 1;
        o->text = c.chars();
        return true;
    }
    if (!evalx::is_plain_word(c.chars(), c.length(), true)) return false;
    *o = ops_compare_operand(c.chars());
    // A text that is no number is compared as text: the general course does that.
    return o->cls != 0;
}

// The quick course of a program of direct steps only (Code::quick): each
// step computed as the general course computes it, on numbers held in
// slots, and the steps' account (each counted, the last one's result left)
// given once, at the end. False, having done nothing a script could tell,
// where a step cannot be computed so: the general course then runs the
// program from its start.
inline __attribute__((always_inline)) bool Run::quick_math(const QuickStep &q, int k, const Slot *s, OpsMathOperand *o) {
    const uint16_t i = q.index[k];
    switch (q.from[k]) {
    case QuickStep::kSlot:
        o->real = s[i].kind == OpsNumber::kReal;
        o->value = s[i].value;
        o->whole = s[i].whole;
        return true;
    case QuickStep::kReading: *o = literals[i].math; return true;
    case QuickStep::kParam:
        *o = OpsMathOperand();
        if (param_whole(i, &o->whole)) return true;
        ensure_bound();
        *o = pt.math_of(i);
        return true;
    case QuickStep::kElement: {
        const zemloVar *array = nullptr;
        const char *t = element_text(literals[i], &array);
        if (!t) return false;
        *o = zemloElementMathOperand(array, t);
        return true;
    }
    case QuickStep::kChild:
        // A plain integer (the usual value of a bracket) is a word eval
        // passes as it stands; any other value eval would not pass so goes
        // to the command.
        return child_math(cells[i], o);
    default: {
        const Literal &l = literals[i];
        zemloVar *v = zemloGetVarMemo(interp, l.name.c_str(), &l.memo);
        if (!v || v->type == ZEMLO_VT_DICTIONARY || v->type == ZEMLO_VT_FIELD) return false;
        if (zemloVarKeptWhole(v, &o->whole)) o->real = false;
        else *o = zemloVarMathOperand(v);
        return true;
    }
    }
}

inline __attribute__((always_inline)) bool Run::quick_compare(const QuickStep &q, int k, const Slot *s, OpsCompareOperand *o) {
    const uint16_t i = q.index[k];
    switch (q.from[k]) {
    case QuickStep::kSlot:
        o->cls = s[i].kind == OpsNumber::kReal ? 2 : 1;
        o->whole = s[i].whole;
        o->value = s[i].value;
        o->text = nullptr;
        return true;
    case QuickStep::kParam:
        *o = OpsCompareOperand();
        if (param_whole(i, &o->whole)) {
            o->cls = 1;
            return true;
        }
        ensure_bound();
        *o = pt.compare_of(i);
        break;
    case QuickStep::kElement: {
        const zemloVar *array = nullptr;
        const char *t = element_text(literals[i], &array);
        if (!t) return false;
        *o = zemloElementCompareOperand(array, t);
        break;
    }
    case QuickStep::kChild:
        return child_compare(cells[i], o);
    case QuickStep::kReading:
        // Its text is read only beside an operand that is no number, which
        // the quick course leaves to the general one.
        *o = literals[i].compare;
        break;
    default: {
        const Literal &l = literals[i];
        zemloVar *v = zemloGetVarMemo(interp, l.name.c_str(), &l.memo);
        if (!v || v->type == ZEMLO_VT_DICTIONARY || v->type == ZEMLO_VT_FIELD) return false;
        if (zemloVarKeptWhole(v, &o->whole)) {
            o->cls = 1;
            return true;
        }
        *o = zemloVarCompareOperand(v);
        break;
    }
    }
    // A text that is no number is compared as text: the general course does that.
    return o->cls != 0;
}

bool Run::quick(char **out, bool into_result, RunOutcome &o) {
    // Children that ran may have started a trace or changed the commands.
    const bool free = code.children.empty()
                          ? untraced
                          : exprop::operators_untraced(interp) && code.checked_epoch == zemlo_command_epoch;
    if (!free || !room_is_free() || (code.quick_lookups && !no_number_names(interp))) return false;
    Slot s[kQuickSlots];
    // The last real's text, as scaled_real_15 gave it.
    const Slot *scaled = nullptr;
    uint64_t digits = 0;
    bool negative = false;
    static const OpsWords kNoWords;
    for (const QuickStep &q : code.quick) {
        Slot &to = s[q.out];
        if (q.compare) {
            OpsCompareOperand a, b;
            if (!quick_compare(q, 0, s, &a) || !quick_compare(q, 1, s, &b)) return false;
            to.kind = OpsNumber::kSigned;
            const OpsRelation rel = operators[q.op].relation;
            const bool holds = a.cls == 1 && b.cls == 1 ? ops_compare_whole(rel, a.whole, b.whole)
                                                        : ops_compare(rel, a, b, false);
            to.whole = holds ? 1 : 0;
            to.value = 0.0;
            continue;
        }
        OpsMathOperand a, b;
        if (!quick_math(q, 0, s, &a) || !quick_math(q, 1, s, &b)) return false;
        const OpsMathOp &m = operators[q.op].math;
        OpsNumber n;
        if (!ops_math_at_once(m, a, b, &n) && ops_math(kNoWords, m, a, b, &n) != 0) return false;
        to.kind = n.kind;
        to.whole = n.whole;
        to.value = n.value;
        if (n.kind != OpsNumber::kReal) continue;
        if (real_text_value_15(n.value, &to.value, &digits, &negative)) {
            scaled = &to;
            continue;
        }
        // An infinity or a NaN is text from here on.
        if (!isfinite(n.value)) return false;
        to.value = fixed_text_value(n.value, 15);
    }
    // No step is named "set": counted one by one, the last one's account is
    // what stays.
    const QuickStep &last = code.quick.back();
    interp->cmd_counter = (int32_t)((uint32_t)interp->cmd_counter + (uint32_t)code.quick.size() - 1u);
    evalx::count_plain_command(interp, operators[last.op].name);
    if (outermost && exprgen::g_too_deep) {
        // The value is dropped: the general ending says how.
        const uint16_t into[2][2] = {{code.levels[0].cell, code.quick_value}, {last.out, last.out}};
        for (const auto &k : into) {
            Cell &c = cells[k[0]];
            const Slot &from = s[k[1]];
            c.set_number(from.kind, from.whole, from.value);
            c.scaled = scaled == &from;
            c.digits = digits;
            c.negative = negative;
        }
        pending = last.out;
        o.code = finish(out, into_result, o);
        o.pure = pure;
        return true;
    }
    o.code = finish_quick(s[code.quick_value], s[last.out], scaled, digits, negative, out, into_result, o);
    o.pure = pure;
    return true;
}

// A slot's number as its operator writes it; its length.
inline size_t write_slot(const Slot &v, bool is_scaled, uint64_t digits, bool negative, char *buf) {
    if (v.kind == OpsNumber::kSigned && (uint64_t)v.whole < 10) {
        // A comparison's 0 or 1, most often.
        buf[0] = (char)('0' + v.whole);
        buf[1] = '\0';
        return 1;
    }
    if (v.kind == OpsNumber::kReal && is_scaled) return (size_t)format_scaled_15(buf, digits, negative);
    OpsNumber n;
    n.kind = v.kind;
    n.whole = v.whole;
    n.value = v.value;
    return write_number(n, buf);
}

// finish() for the quick course, from the slots: the value (value) and the
// last step's (last, whose text is the result it leaves) written only where
// they are read, no cell in between.
int Run::finish_quick(const Slot &value, const Slot &last, const Slot *scaled, uint64_t digits, bool negative,
                      char **out, bool into_result, RunOutcome &o) {
    const int rc = exprgen::finish_code(interp, true, top_error);
    char buf[kNumberText];
    size_t n = 0;
    if (!into_result || (rc != 0 && rc != 2)) {
        // The last step's text as the result.
        n = write_slot(last, scaled == &last, digits, negative, buf);
        if (!zemloSetShortResult(interp, buf, (int)n) && !zemloSetMediumResult(interp, buf, (int)n))
            zemloSetResult(interp, buf, (int)n);
        if (&value != &last) n = write_slot(value, scaled == &value, digits, negative, buf);
    } else {
        n = write_slot(value, scaled == &value, digits, negative, buf);
    }
    if (value_out && !into_result) {
        value_out->present = true;
        value_out->whole = value.kind == OpsNumber::kSigned;
        if (value_out->whole) value_out->number = value.whole;
        else value_out->text.assign(buf, n);
        return rc;
    }
    if (!into_result) {
        heapstr_append(out, buf, (int)n);
        if (!*out) heapstr_append(out, "", 0);
        return rc;
    }
    if (rc != 0 && rc != 2) return rc;
    // The text is likely read again soon, from the variable it is stored in.
    if (value.kind == OpsNumber::kReal) ops_note_real_text(buf, n, value.value);
    else if (value.kind == OpsNumber::kSigned) ops_note_whole_text(buf, n, value.whole);
    if (!zemloSetShortResult(interp, buf, (int)n) && !zemloSetMediumResult(interp, buf, (int)n))
        zemloSetResult(interp, buf, (int)n);
    o.value_set = true;
    return rc;
}

inline __attribute__((always_inline)) RunOutcome Run::go(char **out, bool into_result) {
    RunOutcome o;
    outermost = exprgen::depth() == 0;
    if (outermost) exprgen::take_too_deep();
    const bool children = !code.children.empty();
    if (!children && !code.quick.empty() && quick(out, into_result, o)) return o;
    if (params) ensure_bound();
    const Instr *instrs = code.instrs.data();
    uint32_t pc = 0;
    for (; instrs[pc].op == Op::kRunChild; pc++) {
        if (int rc = run_child(instrs[pc].a)) {
            o.code = rc;
            return o;
        }
    }
    for (uint16_t k = 0, n = (uint16_t)code.children.size(); k < n; k++) {
        if (!cells[k].present) {
            o.code = fall_back_to_scan(out);
            return o;
        }
    }
    // The children's values are in: the steps may take the quick course.
    if (children && !code.quick.empty() && quick(out, into_result, o)) return o;
    if (children) spell_children();
    for (;;) {
        const Instr &in = instrs[pc];
        switch (in.op) {
        case Op::kEnterLevel:
            exprgen::depth()++;
            cells[in.out].clear();
            pc++;
            break;
        case Op::kApply:
            if (int rc = apply(in)) {
                const compiled::Level &level = code.levels[in.b];
                interp->last_code = rc;
                cells[level.cell].clear();
                exprgen::depth()--;
                if (in.b == 0) top_error = rc;
                pc = level.after;
            } else {
                pc++;
            }
            break;
        case Op::kLookup:
            lookup(in);
            pc++;
            break;
        case Op::kEndLevel:
            end_level(in);
            pc++;
            break;
        case Op::kCheckGroup:
            pc = pushable(cells[in.out]) ? pc + 1 : resume(in.b);
            break;
        case Op::kFunction:
            function(in);
            pc = pushable(cells[in.out]) ? pc + 1 : resume(in.b);
            break;
        case Op::kTernary:
            pc = truth(in) ? in.jump2 : in.jump;
            break;
        case Op::kBranch:
            pc = branch(in);
            break;
        case Op::kNoFunction:
            cells[code.levels[in.a].cell].clear();
            exprgen::depth()--;
            pc = code.levels[in.a].after;
            break;
        case Op::kJump:
            pc = in.jump;
            break;
        case Op::kEnd:
            o.code = finish(out, into_result, o);
            o.pure = pure;
            return o;
        default:
            pc++;
            break;
        }
    }
}

// Whether each operator is a command whose every success answers with a
// value (so the scan's course cannot depend on what it answers), and what
// each step may compute itself.
bool check_commands(zemloInterp *interp, const Code &code) {
    for (const Operator &op : code.operators) {
        zemloCmd *cmd = evalx::lookup_command(interp, op.name, &op.memo);
        if (!cmd || !exprop::answers_with_value(cmd->handler)) return false;
        op.work = Work::kByCommand;
        op.math = ops_math_op(op.name);
        op.relation = ops_relation(op.name);
        if (cmd->handler == zemloCommandMath && op.argc == 2) op.work = Work::kArithmetic;
        else if (cmd->handler == zemloCommandRelational && op.argc == 2) op.work = Work::kRelational;
        else if (cmd->handler == zemloCommandNot && op.argc == 1) op.work = Work::kNegation;
        else if (cmd->handler == zemloCommandStrCompare && op.argc == 2) op.work = Work::kTextCompare;
    }
    return true;
}

// Code::quick, when every step of code is one the quick course computes,
// none named "set", and every value passes from a step to the next.
void decode_quick_course(const Code &code) {
    code.quick.clear();
    code.quick_lookups = false;
    if (!code.sound || code.cells > kQuickSlots) return;
    const uint16_t children = (uint16_t)code.children.size();
    std::vector<QuickStep> steps;
    // The slot each cell's value is in.
    std::vector<uint16_t> slot(code.cells);
    for (uint16_t k = 0; k < code.cells; k++) slot[k] = k;
    bool lookups = false;
    for (const Instr &in : code.instrs) {
        switch (in.op) {
        case Op::kRunChild:    // run before the course starts
        case Op::kEnterLevel:
        case Op::kCheckGroup:  // every value of the course is a number
        case Op::kEnd:
            break;
        case Op::kApply: {
            const Operator &op = code.operators[in.a];
            if ((op.work != Work::kArithmetic && op.work != Work::kRelational) || in.argc != 2 ||
                evalx::is_set_word(op.name))
                return;
            QuickStep q;
            q.compare = op.work == Work::kRelational;
            q.op = in.a;
            q.out = in.out;
            for (int k = 0; k < 2; k++) {
                const Ref &r = code.refs[in.arg + (uint32_t)k];
                if (r.from == From::kCell && r.index < children) {
                    q.from[k] = QuickStep::kChild;
                    q.index[k] = r.index;
                    continue;
                }
                if (r.from == From::kCell) {
                    q.from[k] = QuickStep::kSlot;
                    q.index[k] = slot[r.index];
                    continue;
                }
                const Literal &l = code.literals[r.index];
                if (l.recipe == Recipe::kText) q.from[k] = l.param >= 0 ? QuickStep::kParam : QuickStep::kReading;
                else if (l.recipe == Recipe::kVariable && l.prefix.empty()) q.from[k] = QuickStep::kVariable;
                else if (l.recipe == Recipe::kElement) q.from[k] = QuickStep::kElement;
                else return;
                q.index[k] = r.index;
            }
            steps.push_back(q);
            break;
        }
        case Op::kLookup:
            if (code.refs[in.arg].from != From::kCell || code.refs[in.arg].index < children) return;
            slot[in.out] = slot[code.refs[in.arg].index];
            lookups = true;
            break;
        case Op::kEndLevel:
            if (in.argc != 1 || code.refs[in.arg].from != From::kCell || code.refs[in.arg].index < children) return;
            slot[in.out] = slot[code.refs[in.arg].index];
            break;
        default:
            return;
        }
    }
    if (steps.empty()) return;
    code.quick = std::move(steps);
    code.quick_value = slot[code.levels[0].cell];
    code.quick_lookups = lookups;
}

// The slots of each depth of runs now in progress (never freed: a run may
// be in progress while the process ends).
std::vector<std::unique_ptr<Slots>> &slots_pool = *new std::vector<std::unique_ptr<Slots>>();
size_t runs_in_progress = 0;

}  // namespace

bool recheck_commands(zemloInterp *interp, const Code &code) {
    code.sound = check_commands(interp, code);
    decode_quick_course(code);
    code.checked_interp = interp;
    code.checked_epoch = zemlo_command_epoch;
    return code.sound;
}

RunOutcome run_expression(zemloInterp *interp, const Code &code, const Params *params, char **out,
                          bool into_result, zemloExprValue *value_out) {
    struct Running {
        Running() { runs_in_progress++; }
        ~Running() { runs_in_progress--; }
    } in_progress;
    if (slots_pool.size() < runs_in_progress) slots_pool.emplace_back(new Slots());
    Slots &slots = *slots_pool[runs_in_progress - 1];
    if (slots.cells.size() < code.cells) slots.cells.resize(code.cells);
    // (may_run saw that operands are not made literal.)
    Run run(interp, code, params, slots);
    char *value = nullptr;
    if (value_out) {
        // A run that left the program's course has its value as a heap text.
        value_out->present = false;
        run.value_into(value_out);
        RunOutcome o = run.go(&value, false);
        if (value) {
            value_out->present = true;
            value_out->whole = false;
            value_out->text.assign(value);
            heapstr_free(&value);
        }
        return o;
    }
    RunOutcome o = run.go(into_result ? &value : out, into_result);
    // A run that left the program's course has its value as a text.
    if (value) {
        if (o.code == 0 || o.code == 2) {
            zemloSetResult(interp, value, 0);
            o.value_set = true;
        }
        heapstr_free(&value);
    }
    return o;
}

}  // namespace compiled
