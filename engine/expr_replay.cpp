#include "engine/expr_replay.h"

#include <math.h>
#include <string.h>

#include <memory>

#include "engine/eval.h"
#include "engine/expr_normalise.h"
#include "engine/expr_operands.h"
#include "engine/expr_values.h"
#include "engine/kept_forms.h"
#include "engine/kept_numbers.h"
#include "engine/short_result.h"
#include "engine/struct_vars.h"
#include "engine/variables.h"
#include "incw/heapstr.h"
#include "incw/numtext.h"

namespace exprplan {

namespace {

using exprop::Operand;
using exprop::OperandView;

// Longest text of a number a step keeps (format_real of the largest double).
const size_t kNumberText = 400;
// Most steps a replay on integers alone takes (the common plans have a few).
const size_t kIntegerSteps = 32;

// A step's value: a text, or a number whose text is written only when
// something reads it as text.
struct StepValue {
    std::string text;
    bool value = false;    // a result (passed on as it stands)
    bool written = true;   // text holds the value's text
    bool number = false;   // num holds the value
    OpsNumber num;         // a real is the value its "%.15f" text reads back as

    void reset() {
        text.clear();
        value = false;
        written = true;
        number = false;
    }
};

// Writes a step's number as its operator would (buf of kNumberText bytes).
size_t write_number(const OpsNumber &num, char *buf) {
    if (num.kind == OpsNumber::kReal) return (size_t)format_real(buf, kNumberText, num.value, 15);
    if (num.kind == OpsNumber::kUnsigned) return format_u64(buf, (uint64_t)num.whole);
    return format_i64(buf, num.whole);
}

const std::string &text_of(StepValue &v) {
    if (!v.written) {
        char buf[kNumberText];
        v.text.assign(buf, write_number(v.num, buf));
        v.written = true;
    }
    return v.text;
}

// to takes from's number; its text, the same, is written when read.
void take_number(StepValue &to, const StepValue &from) {
    to.value = true;
    to.written = false;
    to.number = true;
    to.num = from.num;
}

void put_real(StepValue &v, const OpsNumber &n);

// What an operator answers with, as the step's value.
inline void put_number(StepValue &v, const OpsNumber &n) {
    if (n.kind == OpsNumber::kReal) return put_real(v, n);
    v.value = true;
    v.number = true;
    v.written = false;
    v.num = n;
}

__attribute__((noinline)) void put_real(StepValue &v, const OpsNumber &n) {
    v.value = true;
    if (!isfinite(n.value)) {
        // The text of an infinity or a NaN reads as no such number: it stays text.
        char buf[kNumberText];
        v.text.assign(buf, (size_t)format_real(buf, sizeof buf, n.value, 15));
        v.written = true;
        v.number = false;
        return;
    }
    v.number = true;
    v.written = false;
    v.num = n;
    v.num.value = fixed_text_value(n.value, 15);
}

void put_integer(StepValue &v, int64_t whole) {
    v.value = true;
    v.number = true;
    v.written = false;
    v.num.kind = OpsNumber::kSigned;
    v.num.whole = whole;
    v.num.value = 0.0;
}

// An operand of a step that the step reads without eval: a text, a number,
// or a plain variable's value.
struct Arg {
    const std::string *text = nullptr;
    StepValue *number = nullptr;
    const LiteralReading *reading = nullptr;  // a literal's readings
    const std::string *name = nullptr;        // the variable's name
    zemloVarMemo *memo = nullptr;             // and what it found last
    zemloVar *var = nullptr;
};

const char *text_c(const Arg &a) {
    if (a.var) return a.var->val ? a.var->val : "";
    if (a.number) return text_of(*a.number).c_str();
    return a.text->c_str();
}

// zemloVarMathOperand with an integer kept for the text taken first (the
// common operand of the longer way's steps), as it would read it.
inline OpsMathOperand var_math(zemloVar *v) {
    OpsMathOperand o;
    if (zemloVarKeptWhole(v, &o.whole)) return o;
    return zemloVarMathOperand(v);
}

// A number's text reads back as the number: an integer's exactly (an
// unsigned one as its 64-bit pattern), a real's "%.15f" text as the value
// kept, and neither looks like anything but a number.
inline OpsMathOperand math_of_number(const OpsNumber &num) {
    OpsMathOperand o;
    o.real = num.kind == OpsNumber::kReal;
    o.value = num.value;
    o.whole = num.whole;
    return o;
}

// The same for the relational operators: an integer is of class 1, a real of class 2.
inline OpsCompareOperand compare_of_number(const OpsNumber &num) {
    OpsCompareOperand o;
    o.cls = num.kind == OpsNumber::kReal ? 2 : 1;
    o.whole = num.whole;
    o.value = num.value;
    o.text = nullptr;
    return o;
}

OpsMathOperand math_of(const Arg &a) {
    if (a.number) return math_of_number(a.number->num);
    if (a.var) return var_math(a.var);
    return a.reading ? a.reading->math : ops_math_operand(text_c(a));
}

OpsCompareOperand compare_of(const Arg &a) {
    if (a.number) return compare_of_number(a.number->num);
    if (a.var) return zemloVarCompareOperand(a.var);
    return a.reading ? a.reading->compare : ops_compare_operand(text_c(a));
}

// Whether no variable of the running frame has a name that a number's text
// could be (one that starts with a digit, a sign or a point): a lookup of a
// number's text then finds nothing, whatever the number. The answer holds
// while the frame's list of names is as it was (its serial, as the lookup
// memos of variables.cpp trust it); a long list is not walked.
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

// The texts of the struct fields a step's operands name, read for that step
// and used before anything else runs (one pair serves nested replays too).
std::string *const fields = new std::string[2];

class Replayer {
public:
    Replayer(zemloInterp *interp, const Plan &plan, const std::vector<std::string> &brackets, StepValue *made)
        : interp(interp), plan(plan), brackets(brackets), made(made) {}
    // A code run_steps gives, having done nothing, when the compact form
    // does not take every step it must (all with whole, else those up to
    // the plan's last grouped one).
    static const int kNotWhole = -1;
    int run_steps(bool settle, bool whole);
    const char *value(std::string &hold, size_t *len);
    bool value_is_pending() const;
    void flush();

private:
    zemloInterp *interp;
    const Plan &plan;
    const std::vector<std::string> &brackets;
    StepValue *made;
    // The last step computed here, whose words and result the frame and the
    // interpreter do not hold yet.
    int pending = -1;
    int64_t room = -2;  // evalx::nesting_room(), once asked
    char number_buf[kNumberText];  // the value's text, when it is a number

    OperandView view(const Ref &r);
    Operand get(const Ref &r) {
        OperandView v = view(r);
        return Operand{*v.text, v.value};
    }
    void lookup_step(size_t i);
    void join_step(size_t i);
    int operator_step(size_t i);
    // Eval's nesting check, which the command's run would pass: the same
    // for every step, but for the bytes its words add (joined).
    bool room_for(size_t joined) {
        if (room < -1) room = evalx::nesting_room();
        return room >= 0 && (evalx::g_eval_depth == 0 || joined <= (uint64_t)room);
    }
    bool direct_step(size_t i);
    static const size_t kNone = (size_t)-1;
    size_t run_quick(size_t must_reach);
    // A compact step's variable operand k is found in *var, or is a struct
    // field (*var NULL) whose text is then fields[k].
    bool quick_operand(const QuickStep &q, int k, zemloVar **var);
    OpsMathOperand quick_math(const QuickStep &q, int k, zemloVar *var) const;
    OpsCompareOperand quick_compare(const QuickStep &q, int k, zemloVar *var) const;
    bool text_compare(const QuickStep &q, OpsCompareOperand a, OpsCompareOperand b);
    // With_fields: also for operands that name struct fields (rarer; kept
    // apart so that the common run asks nothing more). Without, it answers
    // kFieldOperand, having done nothing, on meeting one.
    static const int kFieldOperand = -2;
    template <bool with_fields>
    int quick_step(size_t i);
    bool field_step(size_t i);
    OpsMathOperand quick_math(const Ref &r, zemloVar *var) const;
    OpsCompareOperand quick_compare(const Ref &r, zemloVar *var) const;
    bool source(const Ref &r, Arg *a, size_t *len);
    bool resolve(Arg *a, int k);
    bool read_field(zemloVar *v, const std::string &name, int k);
    bool compute(const Step &st, Arg *args, StepValue &out);
};

OperandView Replayer::view(const Ref &r) {
    static const std::string kEmpty;
    const size_t i = (size_t)r.index;
    switch (r.kind) {
    case kLiteral: return OperandView{&plan.literals[i], false, plan.literal_kinds[i], &plan.literal_names[i]};
    case kBracket: return OperandView{&brackets[i], true};
    case kStep: return OperandView{&text_of(made[i]), made[i].value};
    default: return OperandView{&kEmpty, false};
    }
}

// Leaves in the interpreter what the last step computed here would have left
// as a command, before anything else could read or replace it. (A command's
// words leave its frame when it returns, so a step computed here has none to
// leave there.)
void Replayer::flush() {
    if (pending < 0) return;
    const std::string &text = text_of(made[pending]);
    zemloSetResult(interp, text.c_str(), (int)text.size());
    pending = -1;
}

// How run_operator would take operand r, found without looking a variable
// up yet, and at most what eval's account of copies counts for it (*len).
// False when only eval can take it.
bool Replayer::source(const Ref &r, Arg *a, size_t *len) {
    const size_t i = (size_t)r.index;
    if (r.kind == kLiteral) {
        const std::string &t = plan.literals[i];
        *len = t.size();
        if (plan.literal_kinds[i] == 1) {
            a->name = &plan.literal_names[i];
            a->memo = &plan.literal_memos[i];
            return true;
        }
        a->text = &t;
        a->reading = &plan.literal_readings[i];
        return plan.literal_kinds[i] == 0;
    }
    if (r.kind == kBracket) {
        a->text = &brackets[i];
        *len = a->text->size();
        return exprv::ScratchWords::is_inert(*a->text);
    }
    if (r.kind != kStep) return false;
    StepValue &v = made[i];
    if (v.number) {
        a->number = &v;
        *len = kNumberText;
        return true;
    }
    a->text = &v.text;
    *len = v.text.size();
    // A bare word that names no variable goes on as written, like a literal.
    return v.value ? exprv::ScratchWords::is_inert(v.text) : exprop::literal_kind(v.text) == 0;
}

// A struct field named as a variable goes to its operator as its text, as
// eval substitutes it, read into fields[k]; false when only eval can read it
// (no remembered field, or one eval would report on).
bool Replayer::read_field(zemloVar *v, const std::string &name, int k) {
    return v->val && *v->val && structfields::remembered_item(interp, name, &fields[k]);
}

bool Replayer::resolve(Arg *a, int k) {
    if (!a->name) return true;
    zemloVar *v = zemloGetVarMemo(interp, a->name->c_str(), a->memo);
    if (v && v->type == ZEMLO_VT_FIELD) {
        if (!read_field(v, *a->name, k)) return false;
        a->text = &fields[k];
        a->reading = nullptr;
        return true;
    }
    if (!v || v->type == ZEMLO_VT_DICTIONARY) return false;
    a->var = v;
    return true;
}

// What the step's command computes from args, into out; false when it would
// fail or answer with a text no number stands for.
bool Replayer::compute(const Step &st, Arg *args, StepValue &out) {
    if (st.direct == kArithmetic) {
        OpsNumber n;
        if (ops_math(OpsWords(), st.math, math_of(args[0]), math_of(args[1]), &n) != 0) return false;
        put_number(out, n);
        return true;
    }
    if (st.direct == kRelational) {
        OpsCompareOperand a = compare_of(args[0]), b = compare_of(args[1]);
        if (a.cls == 0 || b.cls == 0) {
            if (!a.text) a.text = text_c(args[0]);
            if (!b.text) b.text = text_c(args[1]);
        }
        put_integer(out, ops_compare(st.relation, a, b, false) ? 1 : 0);
        return true;
    }
    if (st.direct != kNegation) return false;
    const StepValue *n = args[0].number;
    int64_t v;
    if (n && n->num.kind != OpsNumber::kReal) v = ops_not(st.op, n->num.whole);
    else if (!ops_not_text(st.op, text_c(args[0]), &v)) return false;
    put_integer(out, v);
    return true;
}

// A step computed here as its command would compute it; false, having done
// nothing a script could tell, when the command must run.
bool Replayer::direct_step(size_t i) {
    const Step &st = plan.steps[i];
    const int n = (int)st.args.size();
    if (st.direct == kByCommand || n > 2 || !exprop::operators_untraced(interp) ||
        plan.checked_epoch != zemlo_command_epoch)
        return false;
    Arg args[2];
    size_t joined = st.op_len + (size_t)n;
    for (int k = 0; k < n; k++) {
        size_t len = 0;
        if (!source(st.args[(size_t)k], &args[k], &len)) return false;
        joined += len;
    }
    if (!room_for(joined)) return false;
    for (int k = 0; k < n; k++)
        if (!resolve(&args[k], k)) return false;
    if (!compute(st, args, made[i])) return false;
    evalx::count_plain_command(interp, st.op);
    pending = (int)i;
    return true;
}

inline OpsMathOperand Replayer::quick_math(const Ref &r, zemloVar *var) const {
    if (var) return var_math(var);
    if (r.kind == kLiteral) return plan.literal_readings[(size_t)r.index].math;
    return math_of_number(made[(size_t)r.index].num);
}

inline OpsCompareOperand Replayer::quick_compare(const Ref &r, zemloVar *var) const {
    if (var) return zemloVarCompareOperand(var);
    if (r.kind == kLiteral) return plan.literal_readings[(size_t)r.index].compare;
    return compare_of_number(made[(size_t)r.index].num);
}

// The common step, on numbers of earlier steps, written numbers and plain
// variables, computed as direct_step computes it with less asked on the
// way: 1 done, 0 nothing done (direct_step decides), -1 the command must run
// (a variable it cannot take, or a case only the command's words answer).
template <bool with_fields>
int Replayer::quick_step(size_t i) {
    static_assert(kFieldOperand < -1, "a field operand is told apart");
    const Step &st = plan.steps[i];
    const Ref *refs = st.args.data();
    const size_t n = st.args.size();
    size_t joined = st.op_len + n;
    for (size_t k = 0; k < n; k++) {
        if (refs[k].kind != kStep) joined += plan.literals[(size_t)refs[k].index].size();
        else if (made[(size_t)refs[k].index].number) joined += kNumberText;
        else return 0;
    }
    if (!room_for(joined)) return 0;
    zemloVar *vars[2] = {nullptr, nullptr};
    bool field[2] = {false, false};
    for (size_t k = 0; k < n; k++) {
        const size_t li = (size_t)refs[k].index;
        if (refs[k].kind != kLiteral || plan.literal_kinds[li] != 1) continue;
        zemloVar *v = zemloGetVarMemo(interp, plan.literal_names[li].c_str(), &plan.literal_memos[li]);
        if (v && v->type == ZEMLO_VT_FIELD) {
            if (!with_fields) return kFieldOperand;
            if (!read_field(v, plan.literal_names[li], (int)k)) return -1;
            field[k] = true;
            continue;
        }
        if (!v || v->type == ZEMLO_VT_DICTIONARY) return -1;
        vars[k] = v;
    }
    if (st.direct == kArithmetic) {
        OpsNumber num;
        static const OpsWords kNoWords;
        const OpsMathOperand a = with_fields && field[0] ? ops_math_operand(fields[0].c_str()) : quick_math(refs[0], vars[0]);
        const OpsMathOperand b = with_fields && field[1] ? ops_math_operand(fields[1].c_str()) : quick_math(refs[1], vars[1]);
        if (!ops_math_at_once(st.math, a, b, &num) && ops_math(kNoWords, st.math, a, b, &num) != 0) return -1;
        put_number(made[i], num);
    } else {
        OpsCompareOperand a = with_fields && field[0] ? ops_compare_operand(fields[0].c_str()) : quick_compare(refs[0], vars[0]);
        OpsCompareOperand b = with_fields && field[1] ? ops_compare_operand(fields[1].c_str()) : quick_compare(refs[1], vars[1]);
        if (a.cls == 0 || b.cls == 0) {
            // Compared as texts: a step's number is compared by its text.
            if (refs[0].kind == kStep) a.text = text_of(made[(size_t)refs[0].index]).c_str();
            if (refs[1].kind == kStep) b.text = text_of(made[(size_t)refs[1].index]).c_str();
        }
        put_integer(made[i], ops_compare(st.relation, a, b, false) ? 1 : 0);
    }
    evalx::count_plain_command(interp, st.op);
    pending = (int)i;
    return 1;
}

// Operand k of a compact step: false when the step must go the longer way.
inline bool Replayer::quick_operand(const QuickStep &q, int k, zemloVar **var) {
    const QuickStep::From from = q.from[k];
    if (from == QuickStep::kReading) return true;
    if (from == QuickStep::kNumber) return made[(size_t)q.index[k]].number;
    if (from == QuickStep::kBracketValue) return exprv::ScratchWords::is_inert(brackets[(size_t)q.index[k]]);
    const size_t li = (size_t)q.index[k];
    zemloVar *v = zemloGetVarMemo(interp, plan.literal_names[li].c_str(), &plan.literal_memos[li]);
    if (v && v->type == ZEMLO_VT_FIELD) return read_field(v, plan.literal_names[li], k);
    if (!v || v->type == ZEMLO_VT_DICTIONARY) return false;
    *var = v;
    return true;
}

inline OpsMathOperand Replayer::quick_math(const QuickStep &q, int k, zemloVar *var) const {
    const size_t i = (size_t)q.index[k];
    const QuickStep::From from = q.from[k];
    if (from == QuickStep::kReading) return plan.literal_readings[i].math;
    if (from == QuickStep::kNumber) return math_of_number(made[i].num);
    if (var) return var_math(var);
    return ops_math_operand(from == QuickStep::kBracketValue ? brackets[i].c_str() : fields[k].c_str());
}

inline OpsCompareOperand Replayer::quick_compare(const QuickStep &q, int k, zemloVar *var) const {
    const size_t i = (size_t)q.index[k];
    const QuickStep::From from = q.from[k];
    if (from == QuickStep::kReading) return plan.literal_readings[i].compare;
    if (from == QuickStep::kNumber) return compare_of_number(made[i].num);
    if (var) return zemloVarCompareOperand(var);
    return ops_compare_operand(from == QuickStep::kBracketValue ? brackets[i].c_str() : fields[k].c_str());
}

// Operands compared as texts: a step's number is compared by its text (the
// others carry theirs).
__attribute__((noinline)) bool Replayer::text_compare(const QuickStep &q, OpsCompareOperand a, OpsCompareOperand b) {
    if (q.from[0] == QuickStep::kNumber) a.text = text_of(made[(size_t)q.index[0]]).c_str();
    if (q.from[1] == QuickStep::kNumber) b.text = text_of(made[(size_t)q.index[1]]).c_str();
    return ops_compare(q.relation, a, b, false);
}

// Runs the plan's compact leading steps as quick_step and the lookup and join
// steps would run them, each operator counted as its command; returns the
// index of the first step left to the longer way; kNone, having counted
// nothing, when that is before must_reach.
size_t Replayer::run_quick(size_t must_reach) {
    const size_t n = plan.quick.size();
    if (n < must_reach) return kNone;
    const size_t declined = must_reach ? kNone : 0;
    if (!n) return 0;
    if (!exprop::operators_untraced(interp) || plan.checked_epoch != zemlo_command_epoch) return declined;
    size_t joined = plan.quick_joined;
    if (plan.quick_brackets)
        for (const std::string &b : brackets) joined += b.size();
    if (!room_for(joined)) return declined;
    size_t i = 0;
    uint32_t counted = 0;
    for (; i < n; i++) {
        const QuickStep &q = plan.quick[i];
        if (q.kind >= QuickStep::kTake) {
            const StepValue &from = made[(size_t)q.index[0]];
            if (!from.number || (q.kind == QuickStep::kTakeLookup && !no_number_names(interp))) break;
            take_number(made[i], from);
            continue;
        }
        zemloVar *vars[2] = {nullptr, nullptr};
        if (!quick_operand(q, 0, &vars[0]) || !quick_operand(q, 1, &vars[1])) break;
        if (q.kind == QuickStep::kMath) {
            const OpsMathOperand a = quick_math(q, 0, vars[0]), b = quick_math(q, 1, vars[1]);
            OpsNumber num;
            static const OpsWords kNoWords;
            if (!ops_math_at_once(q.math, a, b, &num) && ops_math(kNoWords, q.math, a, b, &num) != 0) break;
            put_number(made[i], num);
        } else {
            const OpsCompareOperand a = quick_compare(q, 0, vars[0]), b = quick_compare(q, 1, vars[1]);
            const bool holds = a.cls == 0 || b.cls == 0 ? text_compare(q, a, b) : ops_compare(q.relation, a, b, false);
            put_integer(made[i], holds ? 1 : 0);
        }
        counted++;
        pending = (int)i;
    }
    if (i < must_reach) {
        pending = -1;
        return kNone;
    }
    if (counted) {
        // Each operator counts as one command; the last one's account says the rest.
        interp->cmd_counter = (int32_t)((uint32_t)interp->cmd_counter + counted - 1u);
        evalx::count_plain_command(interp, plan.quick[(size_t)pending].op);
    }
    return i;
}

// quick_step for a step with a struct field operand, apart from the common run.
__attribute__((noinline)) bool Replayer::field_step(size_t i) { return quick_step<true>(i) > 0; }

int Replayer::operator_step(size_t i) {
    const Step &st = plan.steps[i];
    int quick = st.quick && exprop::operators_untraced(interp) && plan.checked_epoch == zemlo_command_epoch
                          ? quick_step<false>(i)
                          : 0;
    if (quick > 0 || (quick == 0 && direct_step(i))) return 0;
    if (quick == kFieldOperand && field_step(i)) return 0;
    flush();
    int rc;
    if (st.constant_line) {
        if (!st.held) st.held = std::make_shared<zemloHeldScript>(st.line.c_str());
        rc = exprop::run_operator_line(interp, *st.held);
    } else {
        OperandView args[2];
        int n = 0;
        for (const Ref &r : st.args)
            if (n < 2) args[n++] = view(r);
        rc = exprop::run_operator(interp, st.op, args, n, const_cast<evalx::CommandMemo *>(&st.memo));
    }
    if (rc) return rc;
    made[i].text = zemloResultText(interp);
    made[i].value = true;
    return 0;
}

void Replayer::lookup_step(size_t i) {
    const Step &st = plan.steps[i];
    const Ref &from = st.args[0];
    if (from.kind == kStep && made[(size_t)from.index].number && no_number_names(interp)) {
        // No variable is named by the number's text: the number stays.
        take_number(made[i], made[(size_t)from.index]);
        return;
    }
    OperandView v = view(from);
    if (v.value || v.text->empty() || (*v.text)[0] != '$') {
        // finish_lookup without the copies: the text, or the value of the
        // variable it names when that is not empty.
        zemloVar *var = zemloGetVar(interp, v.text->c_str(), -1);
        const bool named = var && var->val && *var->val;
        if (!named && from.kind == kStep && made[(size_t)from.index].number) {
            take_number(made[i], made[(size_t)from.index]);
        } else if (named || !v.text->empty()) {
            if (named) made[i].text = var->val;
            else made[i].text = *v.text;
            made[i].value = named || v.value;
        }
        return;
    }
    flush();
    std::vector<Operand> one;
    exprop::finish_lookup(interp, one, get(st.args[0]));
    if (!one.empty()) {
        made[i].text = std::move(one.back().text);
        made[i].value = one.back().value;
    }
}

void Replayer::join_step(size_t i) {
    StepValue &m = made[i];
    m.value = true;
    const Step &st = plan.steps[i];
    // A group of one number is that number, its text unwritten still.
    if (st.args.size() == 1 && st.args[0].kind == kStep && made[(size_t)st.args[0].index].number) {
        take_number(m, made[(size_t)st.args[0].index]);
        return;
    }
    for (size_t k = 0; k < st.args.size(); k++) {
        if (k) m.text += ' ';
        m.text += *view(st.args[k]).text;
    }
}

// Runs the steps; 0, or the code that aborts the expression. Without settle
// the last step computed here may be left pending.
int Replayer::run_steps(bool settle, bool whole) {
    size_t i = run_quick(whole ? plan.steps.size() : plan.grouped_end);
    if (i == kNone) return kNotWhole;
    const size_t n = plan.steps.size();
    if (i < n)
        for (size_t k = i; k < n; k++) made[k].reset();
    for (; i < n; i++) {
        const Step &st = plan.steps[i];
        if (st.lookup) {
            lookup_step(i);
        } else if (st.join) {
            join_step(i);
        } else if (int rc = operator_step(i)) {
            return rc;
        }
    }
    if (settle) flush();
    return 0;
}

// The value the outermost scanner's operands make, or NULL when they make
// none; it points into a step, a variable or hold, and is good until the
// next replay or variable change.
const char *Replayer::value(std::string &hold, size_t *len) {
    *len = 0;
    if (plan.final_stack.size() == 1 && !plan.final_lookup) {
        const Ref &r = plan.final_stack[0];
        if (r.kind == kStep && made[(size_t)r.index].number && !made[(size_t)r.index].written) {
            const OpsNumber &num = made[(size_t)r.index].num;
            const size_t n = write_number(num, number_buf);
            // The text is likely read again soon, from the variable it is stored in.
            if (num.kind == OpsNumber::kReal) ops_note_real_text(number_buf, n, num.value);
            else if (num.kind == OpsNumber::kSigned) ops_note_whole_text(number_buf, n, num.whole);
            *len = n;
            return number_buf;
        }
        return view(r).text->c_str();
    }
    if (plan.final_stack.size() == 1 && plan.final_lookup) {
        OperandView v = view(plan.final_stack[0]);
        if (v.value || v.text->empty() || (*v.text)[0] != '$') {
            zemloVar *var = zemloGetVar(interp, v.text->c_str(), -1);
            const char *t = (var && var->val && *var->val) ? var->val : v.text->c_str();
            return *t ? t : nullptr;
        }
    }
    std::vector<Operand> stack;
    for (const Ref &r : plan.final_stack) stack.push_back(get(r));
    if (plan.final_lookup && !stack.empty()) {
        Operand top = std::move(stack.back());
        stack.pop_back();
        exprop::finish_lookup(interp, stack, std::move(top));
    }
    if (stack.empty()) return nullptr;
    hold = exprop::join_texts(stack);
    return hold.c_str();
}

// Whether the value is the text of the last step computed here, read with
// nothing run in between: then the result that step would leave is the
// value itself, and a caller about to set the value as the result need not
// have it set first.
bool Replayer::value_is_pending() const {
    if (pending < 0 || plan.final_stack.size() != 1 || plan.final_lookup || plan.final_stack[0].kind != kStep)
        return false;
    const int32_t last = plan.final_stack[0].index;
    if (last == pending) return true;
    // A lookup or a group of one that took the pending step's number as it
    // stands (the common end of a text with a bracketed value) is that text.
    const Step &st = plan.steps[(size_t)last];
    return (st.lookup || st.join) && made[last].number && st.args.size() == 1 && st.args[0].kind == kStep &&
           st.args[0].index == pending;
}

// A replay of a plan whose every step is compact (Plan::integer_run), on
// 64-bit integers alone: each operand an integer, each operator answering
// with a signed integer, as run_quick computes them and with the same
// account, but with no step's value kept but its integer. False, having
// done nothing a script could tell, when a number met is no integer or
// anything else asks for the longer way.
class IntegerRun {
public:
    IntegerRun(zemloInterp *interp, const Plan &plan, const std::vector<std::string> &brackets)
        : interp(interp), plan(plan), brackets(brackets) {}
    bool run(char **out, bool *into_result);
    // It declined on meeting a real (the numbers' run may take the plan).
    bool real_met = false;

private:
    zemloInterp *interp;
    const Plan &plan;
    const std::vector<std::string> &brackets;
    int64_t slots[kIntegerSteps];

    bool math(const QuickStep &q, int k, int64_t *out);
    bool compare(const QuickStep &q, int k, int64_t *out);
};

// A plain variable named by a literal, or NULL when the longer way takes it.
inline zemloVar *plain_operand(zemloInterp *interp, const Plan &plan, size_t li) {
    zemloVar *v = zemloGetVarMemo(interp, plan.literal_names[li].c_str(), &plan.literal_memos[li]);
    return v && v->type != ZEMLO_VT_FIELD && v->type != ZEMLO_VT_DICTIONARY ? v : nullptr;
}

__attribute__((always_inline)) inline bool IntegerRun::math(const QuickStep &q, int k, int64_t *out) {
    const size_t i = (size_t)q.index[k];
    OpsMathOperand o;
    switch (q.from[k]) {
    case QuickStep::kNumber: *out = slots[i]; return true;
    case QuickStep::kReading: {
        const OpsMathOperand &r = plan.literal_readings[i].math;
        *out = r.whole;
        if (__builtin_expect(r.real, 0)) real_met = true;
        return !r.real;
    }
    case QuickStep::kVariable: {
        zemloVar *v = plain_operand(interp, plan, i);
        if (!v) return false;
        // The integer its text reads as, kept: as its reading would give it.
        if (zemloVarKeptWhole(v, out)) return true;
        // A plain integer's text, as zemloVarMathOperand reads it, in line.
        if (!zemloVarHasForms(v) && ops_plain_integer(v->val ? v->val : "", out)) {
            zemloVarNoteWhole(v, *out);
            return true;
        }
        o = zemloVarMathOperand(v);
        break;
    }
    default:
        // A plain integer's text is inert and reads as itself.
        if (ops_plain_integer(brackets[i].c_str(), out)) return true;
        if (!exprv::ScratchWords::is_inert(brackets[i])) return false;
        o = ops_math_operand(brackets[i].c_str());
        break;
    }
    *out = o.whole;
    if (__builtin_expect(o.real, 0)) real_met = true;
    return !o.real;
}

__attribute__((always_inline)) inline bool IntegerRun::compare(const QuickStep &q, int k, int64_t *out) {
    const size_t i = (size_t)q.index[k];
    OpsCompareOperand o;
    switch (q.from[k]) {
    case QuickStep::kNumber: *out = slots[i]; return true;
    case QuickStep::kReading: o = plan.literal_readings[i].compare; break;
    case QuickStep::kVariable: {
        zemloVar *v = plain_operand(interp, plan, i);
        if (!v) return false;
        if (zemloVarKeptWhole(v, out)) return true;
        o = zemloVarCompareOperand(v);
        break;
    }
    default:
        if (ops_plain_integer(brackets[i].c_str(), out)) return true;
        if (!exprv::ScratchWords::is_inert(brackets[i])) return false;
        o = ops_compare_operand(brackets[i].c_str());
        break;
    }
    *out = o.whole;
    if (__builtin_expect(o.cls == 2, 0)) real_met = true;
    return o.cls == 1;
}

// Eval's nesting check for the operators' words, as run_quick makes it.
bool integer_room(const Plan &plan, const std::vector<std::string> &brackets) {
    size_t joined = plan.quick_joined;
    if (plan.quick_brackets)
        for (const std::string &b : brackets) joined += b.size();
    const int64_t room = evalx::nesting_room();
    return room >= 0 && (evalx::g_eval_depth == 0 || joined <= (uint64_t)room);
}

__attribute__((always_inline)) inline bool IntegerRun::run(char **out, bool *into_result) {
    if (!exprop::operators_untraced(interp) || !integer_room(plan, brackets)) return false;
    // Each lookup of a number would ask the same of the same frame.
    if (plan.integer_lookups && !no_number_names(interp)) return false;
    for (const Plan::IntegerStep &s : plan.integer_steps) {
        const QuickStep &q = s.q;
        const size_t i = (size_t)s.at;
        int64_t a, b;
        if (q.kind == QuickStep::kCompare) {
            if (!compare(q, 0, &a) || !compare(q, 1, &b)) return false;
            slots[i] = ops_compare_whole(q.relation, a, b) ? 1 : 0;
            continue;
        }
        if (!math(q, 0, &a) || !math(q, 1, &b)) return false;
        if (ops_wrapping_arithmetic(q.math.whole, a, b, &slots[i])) continue;
        OpsMathOperand x, y;
        x.whole = a;
        y.whole = b;
        OpsNumber num;
        static const OpsWords kNoWords;
        if (ops_math(kNoWords, q.math, x, y, &num) != 0 || num.kind != OpsNumber::kSigned) return false;
        slots[i] = num.whole;
    }
    // Each operator counts as one command; the last one's account says the rest.
    interp->cmd_counter = (int32_t)((uint32_t)interp->cmd_counter + plan.integer_ops - 1u);
    evalx::count_plain_command(interp, plan.quick[(size_t)plan.integer_last].op);
    // The value is the text the last operator leaves as the result.
    const int64_t value = slots[(size_t)plan.integer_last];
    char buf[kIntTextSize];
    const size_t len = format_i64(buf, value);
    ops_note_whole_text(buf, len, value);
    zemloSetResult(interp, buf, (int)len);
    if (into_result) *into_result = true;
    else heapstr_append(out, buf, (int)len);
    return true;
}

// The same replay when the numbers met are not all integers: each step's
// value a number (a real as its "%.15f" text reads back), each operand as
// run_quick reads it, each operator computed as run_quick computes it. False,
// having done nothing a script could tell, where run_quick would leave a step
// to the longer way or keep a value as text (an infinity, a NaN, texts
// compared as texts).
class NumberRun {
public:
    NumberRun(zemloInterp *interp, const Plan &plan, const std::vector<std::string> &brackets)
        : interp(interp), plan(plan), brackets(brackets) {}
    bool run(char **out, bool *into_result);

private:
    zemloInterp *interp;
    const Plan &plan;
    const std::vector<std::string> &brackets;
    // Left unset until each step writes its own (an OpsNumber sets its members).
    struct Slot {
        OpsNumber::Kind kind;
        int64_t whole;
        double value;
    } slots[kIntegerSteps];
    // The last real rounded by the quick way, as scaled_real_15 gave it: its
    // text is written from these when it is the value.
    const Slot *scaled_slot = nullptr;
    uint64_t scaled = 0;
    bool scaled_negative = false;

    bool math(const QuickStep &q, int k, OpsMathOperand *out);
    bool compare(const QuickStep &q, int k, OpsCompareOperand *out);
    bool step(const QuickStep &q, Slot *slot);
};

__attribute__((always_inline)) inline bool NumberRun::math(const QuickStep &q, int k, OpsMathOperand *out) {
    const size_t i = (size_t)q.index[k];
    switch (q.from[k]) {
    case QuickStep::kNumber:
        out->real = slots[i].kind == OpsNumber::kReal;
        out->value = slots[i].value;
        out->whole = slots[i].whole;
        return true;
    case QuickStep::kReading: *out = plan.literal_readings[i].math; return true;
    case QuickStep::kVariable: {
        zemloVar *v = plain_operand(interp, plan, i);
        if (!v) return false;
        *out = zemloVarMathOperand(v);
        return true;
    }
    default:
        if (!exprv::ScratchWords::is_inert(brackets[i])) return false;
        *out = ops_math_operand(brackets[i].c_str());
        return true;
    }
}

__attribute__((always_inline)) inline bool NumberRun::compare(const QuickStep &q, int k, OpsCompareOperand *out) {
    const size_t i = (size_t)q.index[k];
    switch (q.from[k]) {
    case QuickStep::kNumber:
        out->cls = slots[i].kind == OpsNumber::kReal ? 2 : 1;
        out->whole = slots[i].whole;
        out->value = slots[i].value;
        out->text = nullptr;
        return true;
    case QuickStep::kReading: *out = plan.literal_readings[i].compare; break;
    case QuickStep::kVariable: {
        zemloVar *v = plain_operand(interp, plan, i);
        if (!v) return false;
        *out = zemloVarCompareOperand(v);
        break;
    }
    default:
        if (!exprv::ScratchWords::is_inert(brackets[i])) return false;
        *out = ops_compare_operand(brackets[i].c_str());
        break;
    }
    return out->cls != 0;
}

__attribute__((always_inline)) inline bool NumberRun::step(const QuickStep &q, Slot *slot) {
    if (q.kind == QuickStep::kCompare) {
        OpsCompareOperand a, b;
        if (!compare(q, 0, &a) || !compare(q, 1, &b)) return false;
        slot->kind = OpsNumber::kSigned;
        slot->whole = ops_compare(q.relation, a, b, false) ? 1 : 0;
        slot->value = 0.0;
        return true;
    }
    OpsMathOperand a, b;
    if (!math(q, 0, &a) || !math(q, 1, &b)) return false;
    static const OpsWords kNoWords;
    OpsNumber n;
    if (!ops_math_at_once(q.math, a, b, &n) && ops_math(kNoWords, q.math, a, b, &n) != 0) return false;
    slot->kind = n.kind;
    slot->whole = n.whole;
    slot->value = n.value;
    if (n.kind != OpsNumber::kReal) return true;
    if (real_text_value_15(n.value, &slot->value, &scaled, &scaled_negative)) {
        scaled_slot = slot;
        return true;
    }
    if (!isfinite(n.value)) return false;
    slot->value = fixed_text_value(n.value, 15);
    return true;
}

// Apart from replay, whose own body keeps the integers' run.
__attribute__((noinline)) bool NumberRun::run(char **out, bool *into_result) {
    if (!exprop::operators_untraced(interp) || !integer_room(plan, brackets)) return false;
    if (plan.integer_lookups && !no_number_names(interp)) return false;
    for (const Plan::IntegerStep &s : plan.integer_steps)
        if (!step(s.q, &slots[(size_t)s.at])) return false;
    interp->cmd_counter = (int32_t)((uint32_t)interp->cmd_counter + plan.integer_ops - 1u);
    evalx::count_plain_command(interp, plan.quick[(size_t)plan.integer_last].op);
    const Slot &last = slots[(size_t)plan.integer_last];
    OpsNumber value;
    value.kind = last.kind;
    value.whole = last.whole;
    value.value = last.value;
    char buf[kNumberText];
    const size_t len = scaled_slot == &last ? (size_t)format_scaled_15(buf, scaled, scaled_negative)
                                            : write_number(value, buf);
    // The text is likely read again soon, from the variable it is stored in.
    if (value.kind == OpsNumber::kReal) ops_note_real_text(buf, len, value.value);
    else if (value.kind == OpsNumber::kSigned) ops_note_whole_text(buf, len, value.whole);
    if (!zemloSetMediumResult(interp, buf, (int)len)) zemloSetResult(interp, buf, (int)len);
    if (into_result) *into_result = true;
    else heapstr_append(out, buf, (int)len);
    return true;
}

// Whether the step's command line is the same on every run and goes to eval
// whole (run_operator's course for such operands); its text as that joins it.
void note_constant_line(const Plan &plan, const Step &st) {
    bool all_written = st.args.size() <= 2, only_eval = false;
    for (const Ref &r : st.args) {
        if (r.kind != kLiteral) all_written = false;
        else if (plan.literal_kinds[(size_t)r.index] == 2) only_eval = true;
    }
    st.constant_line = all_written && only_eval;
    if (!st.constant_line || !st.line.empty()) return;
    st.line = st.op;
    for (const Ref &r : st.args) (st.line += ' ') += plan.literals[(size_t)r.index];
}

// The plan's leading steps that run_quick can take, in its form.
void note_quick_steps(const Plan &plan) {
    plan.quick.clear();
    plan.quick_joined = 0;
    plan.quick_brackets = false;
    for (const Step &st : plan.steps) {
        QuickStep q;
        const bool one_step = st.args.size() == 1 && st.args[0].kind == kStep;
        if (st.lookup || st.join) {
            if (!one_step) return;
            q.kind = st.lookup ? QuickStep::kTakeLookup : QuickStep::kTake;
            q.index[0] = st.args[0].index;
            plan.quick.push_back(q);
            continue;
        }
        if ((st.direct != kArithmetic && st.direct != kRelational) || st.args.size() != 2) return;
        q.kind = st.direct == kArithmetic ? QuickStep::kMath : QuickStep::kCompare;
        q.math = st.math;
        q.relation = st.relation;
        q.op = st.op;
        size_t joined = st.op_len + 2;
        for (int k = 0; k < 2; k++) {
            const Ref &r = st.args[(size_t)k];
            q.index[k] = r.index;
            if (r.kind == kStep) {
                q.from[k] = QuickStep::kNumber;
                joined += kNumberText;
            } else if (r.kind == kBracket) {
                q.from[k] = QuickStep::kBracketValue;
                plan.quick_brackets = true;
            } else if (r.kind != kLiteral || plan.literal_kinds[(size_t)r.index] > 1) {
                return;
            } else {
                q.from[k] = plan.literal_kinds[(size_t)r.index] == 1 ? QuickStep::kVariable : QuickStep::kReading;
                joined += plan.literals[(size_t)r.index].size();
            }
        }
        if (joined > plan.quick_joined) plan.quick_joined = joined;
        plan.quick.push_back(q);
    }
}

// Plan::integer_steps of a plan whose every step is compact.
void note_integer_steps(const Plan &plan) {
    const size_t n = plan.quick.size();
    // The operator step whose number each step's value is.
    std::vector<int32_t> source(n);
    plan.integer_steps.clear();
    plan.integer_lookups = false;
    for (size_t i = 0; i < n; i++) {
        const QuickStep &q = plan.quick[i];
        if (q.kind >= QuickStep::kTake) {
            source[i] = source[(size_t)q.index[0]];
            if (q.kind == QuickStep::kTakeLookup) plan.integer_lookups = true;
            continue;
        }
        source[i] = (int32_t)i;
        Plan::IntegerStep s;
        s.q = q;
        s.at = (int32_t)i;
        for (int k = 0; k < 2; k++)
            if (q.from[k] == QuickStep::kNumber) s.q.index[k] = source[(size_t)q.index[k]];
        plan.integer_steps.push_back(s);
    }
}

// Whether a replay of plan may run on integers alone (Plan::integer_run).
void note_integer_run(const Plan &plan) {
    plan.integer_run = false;
    const size_t n = plan.steps.size();
    if (!n || plan.quick.size() != n || n > kIntegerSteps || plan.final_stack.size() != 1 || plan.final_lookup ||
        plan.final_stack[0].kind != kStep)
        return;
    int32_t last = -1;
    uint32_t ops = 0;
    for (size_t i = 0; i < n; i++)
        if (plan.quick[i].kind < QuickStep::kTake) {
            last = (int32_t)i;
            ops++;
        }
    const int32_t value = plan.final_stack[0].index;
    if (last < 0) return;
    // The value is the text the last operator leaves as the result, as
    // Replayer::value_is_pending tells it.
    const Step &vs = plan.steps[(size_t)value];
    if (value != last && !((vs.lookup || vs.join) && vs.args.size() == 1 && vs.args[0].kind == kStep &&
                           vs.args[0].index == last))
        return;
    plan.integer_last = last;
    plan.integer_value = value;
    plan.integer_ops = ops;
    note_integer_steps(plan);
    plan.integer_run = true;
}

// The operators must still be the planned commands; that holds until the
// command table changes.
bool check_commands(zemloInterp *interp, const Plan &plan) {
    if (plan.checked_interp == interp && plan.checked_epoch == zemlo_command_epoch) return true;
    for (const Step &st : plan.steps) {
        if (st.join || st.lookup) continue;
        zemloCmd *cmd = evalx::lookup_command(interp, st.op, const_cast<evalx::CommandMemo *>(&st.memo));
        if (!cmd || !is_planned_handler(cmd->handler)) return false;
        st.direct = direct_of(cmd->handler, st.args.size());
        st.math = ops_math_op(st.op);
        st.relation = ops_relation(st.op);
        st.op_len = (uint8_t)strlen(st.op);
        st.quick = (st.direct == kArithmetic || st.direct == kRelational) && st.args.size() == 2;
        for (const Ref &r : st.args)
            if (r.kind != kStep && (r.kind != kLiteral || plan.literal_kinds[(size_t)r.index] > 1)) st.quick = false;
        note_constant_line(plan, st);
    }
    note_quick_steps(plan);
    note_integer_run(plan);
    plan.checked_interp = interp;
    plan.checked_epoch = zemlo_command_epoch;
    return true;
}

void read_literals(const Plan &plan) {
    if (plan.literal_kinds.size() == plan.literals.size()) return;
    plan.literal_kinds.clear();
    plan.literal_names.clear();
    plan.literal_readings.clear();
    plan.literal_memos.assign(plan.literals.size(), zemloVarMemo{});
    for (const std::string &l : plan.literals) {
        plan.literal_kinds.push_back(exprop::literal_kind(l));
        plan.literal_names.push_back(plan.literal_kinds.back() == 1 ? l.substr(1) : std::string());
        LiteralReading r;
        r.math = ops_math_operand(l.c_str());
        r.compare = ops_compare_operand(l.c_str());
        plan.literal_readings.push_back(r);
    }
}

}  // namespace

void literals_changed(const Plan &plan, const std::vector<int> &changed) {
    // Not read yet: the next replay reads them all.
    if (plan.literal_kinds.size() != plan.literals.size()) return;
    for (int i : changed) {
        const char *t = plan.literals[(size_t)i].c_str();
        plan.literal_readings[(size_t)i].math = ops_math_operand(t);
        plan.literal_readings[(size_t)i].compare = ops_compare_operand(t);
    }
    if (!plan.checked_interp) return;
    // The longest joined words of the compact steps, as note_quick_steps counts them.
    size_t longest = 0;
    for (size_t i = 0; i < plan.quick.size(); i++) {
        const QuickStep &q = plan.quick[i];
        if (q.kind >= QuickStep::kTake) continue;
        size_t joined = plan.steps[i].op_len + 2;
        for (int k = 0; k < 2; k++) {
            if (q.from[k] == QuickStep::kNumber) joined += kNumberText;
            else if (q.from[k] != QuickStep::kBracketValue) joined += plan.literals[(size_t)q.index[k]].size();
        }
        if (joined > longest) longest = joined;
    }
    plan.quick_joined = longest;
}

bool replay(zemloInterp *interp, const Plan &plan, const std::vector<std::string> &brackets, int depth,
            char **out, int *err, bool *into_result, bool whole) {
    if (brackets.size() != plan.brackets || depth + plan.nesting > ZEMLO_EXPR_MAX_DEPTH) return false;
    read_literals(plan);
    if (!check_commands(interp, plan)) return false;
    if (plan.integer_run) {
        if (plan.integer_skip) {
            plan.integer_skip--;
        } else {
            IntegerRun integers(interp, plan, brackets);
            if (integers.run(out, into_result)) return true;
            plan.integer_skip = 15;
            // What kept it from the integers keeps it from the numbers too.
            if (!integers.real_met) plan.number_skip = 16;
        }
        if (plan.number_skip) {
            plan.number_skip--;
        } else {
            if (NumberRun(interp, plan, brackets).run(out, into_result)) return true;
            plan.number_skip = 15;
        }
    }
    // The step values of each replay now running keep their buffers from one
    // replay to the next, so a warm replay allocates nothing.
    static std::vector<std::unique_ptr<std::vector<StepValue>>> *pool =
        new std::vector<std::unique_ptr<std::vector<StepValue>>>();
    static size_t replays_running = 0;
    struct Running {
        Running() { replays_running++; }
        ~Running() { replays_running--; }
    } running;
    while (pool->size() < replays_running) pool->emplace_back(new std::vector<StepValue>());
    std::vector<StepValue> &slots = *(*pool)[replays_running - 1];
    if (slots.size() < plan.steps.size()) slots.resize(plan.steps.size());
    Replayer r(interp, plan, brackets, slots.data());
    if (int rc = r.run_steps(!into_result, whole)) {
        if (rc == Replayer::kNotWhole) return false;
        interp->last_code = rc;
        *err = rc;
        return true;
    }
    std::string hold;
    if (into_result) {
        // The result the last step leaves is replaced by the value at once
        // when the two are the same text.
        if (!r.value_is_pending()) r.flush();
        size_t len;
        if (const char *v = r.value(hold, &len)) {
            zemloSetResult(interp, v, (int)len);
            *into_result = true;
        }
        return true;
    }
    size_t len;
    if (const char *v = r.value(hold, &len)) heapstr_append(out, v, len ? (int)len : -1);
    return true;
}

}  // namespace exprplan
