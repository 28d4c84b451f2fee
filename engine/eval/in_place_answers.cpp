// What a prepared script's one command may be answered with in place.
#include "engine/eval/in_place_answers.h"

#include <string.h>

#include <string>

#include "engine/core/builtin_table.h"
#include "engine/core/short_result.h"
#include "engine/core/text_compare.h"
#include "engine/eval/procs.h"
#include "engine/eval/setvar.h"
#include "engine/numbers/kept_numbers.h"
#include "engine/numbers/ops_arith.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/dictionaries.h"
#include "incw/numtext.h"

#define ZEMLO_ANSWER_INLINE inline __attribute__((always_inline))

namespace inplace {

namespace {

// The record of this level a name finds, when it is a plain value of its own.
ZEMLO_ANSWER_INLINE zemloVar *plain_record(zemloCallFrame *f, const Operand &o) {
    zemloVar *v = zemloMemoAnswer(f, o.name, o.memo);
    return v && !v->parent && v->val && (v->type == ZEMLO_VT_AUTO || v->type == ZEMLO_VT_CONST) ? v : nullptr;
}

// The integer a variable's text reads as (ops_plain_integer), when it is one.
ZEMLO_ANSWER_INLINE bool whole_of(zemloVar *v, int64_t *out) {
    if (zemloVarKeptWhole(v, out)) return true;
    if (!ops_plain_integer(v->val, out)) return false;
    zemloVarNoteWhole(v, *out);
    return true;
}

// The text of element o (an array's, Operand::array) as its reference's
// substitution finds it, when its subscript is one plain variable's text
// read without a substitution run (resolve_element's common case); NULL
// when the reference must be substituted (or reported) the general way.
const char *element_text(zemloInterp *interp, const Operand &o) {
    if (evalx::g_eval_depth >= evalx::kCopyBudgetFromDepth || !evalx::stack_has_reserve()) return nullptr;
    size_t n = 0;
    const char *key = zemloSubscriptVarText(interp, o.sub, o.sub_len, 128, o.memo, &n);
    if (!key || key[n]) return nullptr;
    char *text = nullptr;
    if (!zemloGetArrayElementValue(interp, o.name, key, &text, nullptr, o.array)) return nullptr;
    return text ? text : "";
}

// A relational operand as zemloCommandRelational's common case reads it;
// elements when with_elements.
template <bool with_elements>
ZEMLO_ANSWER_INLINE bool relational_operand(zemloInterp *interp, const Operand &o, int64_t *out) {
    if (!o.name) {
        *out = o.whole;
        return true;
    }
    if (with_elements && o.array) {
        const char *t = element_text(interp, o);
        return t && ops_plain_integer(t, out);
    }
    zemloVar *v = plain_record(interp->callframe, o);
    return v && whole_of(v, out);
}

// dispatch's account of a command, as run_counted_as keeps it.
ZEMLO_ANSWER_INLINE void count_answered(zemloInterp *interp, bool is_set) {
    evalx::count_command(interp);
    if (!is_set) interp->last_result_type = 0;
}

// The variable incr and set write: a plain record of its own, which
// zemloWriteVarN's plain store writes.
ZEMLO_ANSWER_INLINE zemloVar *writable_record(zemloCallFrame *f, const Operand &o) {
    zemloVar *v = zemloMemoAnswer(f, o.name, o.memo);
    return v && !v->parent && v->val && v->type == ZEMLO_VT_AUTO && !v->is_constant && !v->is_pointer ? v : nullptr;
}

}  // namespace

template <bool with_elements>
ZEMLO_ANSWER_INLINE bool relation_answer(zemloInterp *interp, const zemloCmd *cmd, const Answer &a) {
    int64_t x, y;
    if (cmd->handler != zemloCommandRelational || !relational_operand<with_elements>(interp, a.left, &x) ||
        !relational_operand<with_elements>(interp, a.right, &y))
        return false;
    if (!zemloSetShortResult(interp, ops_compare_whole(a.relation, x, y) ? "1" : "0", 1)) return false;
    count_answered(interp, false);
    return true;
}

bool answer_relation(zemloInterp *interp, const zemloCmd *cmd, const Answer &a) {
    return relation_answer<false>(interp, cmd, a);
}

bool answer_element_relation(zemloInterp *interp, const zemloCmd *cmd, const Answer &a) {
    return relation_answer<true>(interp, cmd, a);
}

// A text no longer than the record's holds is written in its block: no
// allocation, which could fail.
bool answer_incr(zemloInterp *interp, const zemloCmd *cmd, const Answer &a) {
    if (cmd->handler != zemloCommandIncr) return false;
    zemloVar *v = writable_record(interp->callframe, a.left);
    int64_t x;
    if (!v || !whole_of(v, &x)) return false;
    const int64_t sum = static_cast<int64_t>(static_cast<uint64_t>(x) + static_cast<uint64_t>(a.step));
    char buf[kIntTextSize];
    const size_t len = format_i64(buf, sum);
    if (zemloTextLength(v) < len || !zemloSetShortResult(interp, buf, static_cast<int>(len))) return false;
    count_answered(interp, false);
    zemloStoreText(v, buf, len);
    zemloVarNoteWhole(v, sum);
    return true;
}

bool answer_set(zemloInterp *interp, const zemloCmd *cmd, const Answer &a) {
    // set reads the tag its dispatch left: "set" leaves it as it was.
    if (cmd->handler != zemloCommandSet || interp->last_result_type == ZEMLO_RESULT_DICT) return false;
    zemloVar *v = writable_record(interp->callframe, a.left);
    const size_t len = static_cast<size_t>(a.text_len);
    if (!v || zemloTextLength(v) < len || !zemloSetShortResult(interp, a.text, a.text_len)) return false;
    count_answered(interp, true);
    zemloStoreText(v, a.text, len);
    if (a.text_whole) zemloVarNoteWhole(v, a.whole);
    return true;
}

// A text comparison's word: a written one as it stands, a variable's its
// record's text when a plain value of its own, not empty (as the words its
// substitution would give); NULL when it must be dispatched.
template <bool with_elements>
ZEMLO_ANSWER_INLINE const char *text_operand(zemloInterp *interp, const Operand &o) {
    if (!o.name) return o.text;
    if (with_elements && o.array) {
        const char *t = element_text(interp, o);
        return t && t[0] ? t : nullptr;
    }
    const zemloVar *v = plain_record(interp->callframe, o);
    return v && v->val[0] ? v->val : nullptr;
}

// The comparison command's reading of its two words.
template <bool with_elements>
ZEMLO_ANSWER_INLINE bool text_relation_answer(zemloInterp *interp, const zemloCmd *cmd, const Answer &a) {
    if (cmd->handler != a.handler) return false;
    const char *x = text_operand<with_elements>(interp, a.left), *y = text_operand<with_elements>(interp, a.right);
    if (!x || !y) return false;
    const int cmp = textcmp::compare_words(x, y);
    bool holds = false;
    switch (a.text_relation) {
    case kTextEq: holds = cmp == 0; break;
    case kTextNe: holds = cmp != 0; break;
    case kTextLt: holds = cmp < 0; break;
    case kTextLe: holds = cmp <= 0; break;
    case kTextGt: holds = cmp > 0; break;
    case kTextGe: holds = cmp >= 0; break;
    }
    if (!zemloSetShortResult(interp, holds ? "1" : "0", 1)) return false;
    count_answered(interp, false);
    return true;
}

bool answer_text_relation(zemloInterp *interp, const zemloCmd *cmd, const Answer &a) {
    return text_relation_answer<false>(interp, cmd, a);
}

bool answer_element_text_relation(zemloInterp *interp, const zemloCmd *cmd, const Answer &a) {
    return text_relation_answer<true>(interp, cmd, a);
}

// `info exists` of its one name word, made as substitution makes it, asked
// of the handler `info exists` asks: that looks the name up and sets the
// result, running nothing else and reporting nothing.
bool answer_exists(zemloInterp *interp, const zemloCmd *cmd, const Answer &a) {
    const Operand &o = a.left;
    if (cmd->handler != a.handler || !a.asks || interp->watch_on) return false;
    zemloVar *v = plain_record(interp->callframe, o);
    if (!v) return false;
    char name[128];
    const size_t head = o.text ? strlen(o.text) : 0, len = zemloTextLength(v);
    if (head + len + o.tail_len >= sizeof name || memchr(v->val, '\0', len)) return false;
    if (head) memcpy(name, o.text, head);
    memcpy(name + head, v->val, len);
    if (o.tail_len) memcpy(name + head + len, o.tail, o.tail_len);
    name[head + len + o.tail_len] = '\0';
    char exists[] = "exists";
    char *argv[] = {exists, name, nullptr};
    if (a.asks(interp, 2, argv, nullptr) != 0) return false;
    count_answered(interp, false);
    return true;
}

bool answer_rest(zemloInterp *interp, const zemloCmd *cmd, const Answer &a) {
    switch (a.kind) {
    case kExists: return answer_exists(interp, cmd, a);
    case kElementRelation: return answer_element_relation(interp, cmd, a);
    case kElementTextRelation: return answer_element_text_relation(interp, cmd, a);
    default: return false;
    }
}

bool answer_set_result(zemloInterp *interp, const evalx::CommandMemo *command, const char *name,
                       zemloVarMemo *target, const char *text) {
    if (!may_answer(interp) || !command->plain_fixed) return false;
    const zemloCmd *cmd = evalx::remembered_fixed(interp, command);
    if (!cmd || cmd->handler != zemloCommandSet || interp->last_result_type == ZEMLO_RESULT_DICT) return false;
    // A result that carries what is kept of its text (a list's split) is
    // shared by set, not copied without it.
    const zemloValue *shared = zemloResultValue(interp);
    if (shared && shared->kept && zemloValueText(shared) == text) return false;
    Operand o;
    o.name = name;
    o.memo = target;
    zemloVar *v = writable_record(interp->callframe, o);
    const size_t len = strlen(text);
    // The result set to the text it holds already, as set sets it (a real's
    // text most often takes 17 bytes or more).
    const int n = static_cast<int>(len);
    if (!v || zemloTextLength(v) < len ||
        !(zemloSetShortResult(interp, text, n) || zemloSetMediumResult(interp, text, n)))
        return false;
    count_answered(interp, true);
    zemloStoreText(v, text, len);
    // The text an operator just wrote and noted: read as the next reading
    // of the variable would read it (zemloVarMathRead), without its text.
    // Only a text that begins as an expression's real does is looked up.
    int64_t whole;
    double real;
    const bool real_like = (text[0] >= '0' && text[0] <= '9') || text[0] == '-';
    if (ops_whole_of_text(text, len, &whole)) zemloVarNoteWhole(v, whole);
    else if (real_like && ops_noted_real(text, &real)) zemloVarNoteReal(v, real);
    return true;
}

bool answer_return_result(zemloInterp *interp, const evalx::CommandMemo *command, const char *text) {
    if (!may_answer(interp) || !command->plain_fixed) return false;
    const zemloCmd *cmd = evalx::remembered_fixed(interp, command);
    if (!cmd || cmd->handler != zemloCommandReturn) return false;
    // The result set to the text it holds already, as return sets it.
    if (!zemloSetShortResult(interp, text, static_cast<int>(strlen(text)))) return false;
    count_answered(interp, false);
    return true;
}

bool plain_name(const char *name) {
    if (!*name) return false;
    for (const char *p = name; *p; p++)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_'))
            return false;
    return true;
}

namespace {

bool is_incr_name(const char *n) {
    return !strcmp(n, "incr") || !strcmp(n, "decr") || !strcmp(n, "++") || !strcmp(n, "--");
}

// A comparison's operand that is a reference, a word whole: a plain
// variable, or an element whose subscript is one plain variable
// (`$reg($x)`); false for any other word.
bool reference(const PlanWord &w, Operand *o) {
    if (w.text || w.tail || !plain_name(w.name)) return false;
    if (w.array && (w.sub_len < 2 || w.sub[0] != '$' || !plain_name(std::string(w.sub + 1, w.sub_len - 1).c_str())))
        return false;
    o->name = w.name;
    o->memo = w.memo;
    o->array = w.array;
    o->sub = w.sub;
    o->sub_len = w.sub_len;
    return true;
}

Answer relation(const PlanWord *words, Answer a) {
    a.relation = ops_relation(words[0].text);
    if (a.relation == kRelNone) return Answer();
    Operand *ops[2] = {&a.left, &a.right};
    for (int i = 1; i <= 2; i++) {
        const PlanWord &w = words[i];
        Operand &o = *ops[i - 1];
        if (w.text && !w.name) {
            if (!ops_plain_integer(w.text, &o.whole)) return Answer();
        } else if (!reference(w, &o)) {
            return Answer();
        }
    }
    a.kind = a.left.array || a.right.array ? kElementRelation : kRelation;
    return a;
}

// A text comparison of two words, each written out or a variable named
// plainly: the names the comparison family takes without an "i" or a count.
Answer text_relation(const PlanWord *words, Answer a) {
    static const char *const kNames[] = {"eq", "ne", "lt", "le", "gt", "ge"};
    const char *name = words[0].text;
    int found = -1;
    // Every script of three words is planned: its name is looked at only
    // when it has two letters.
    if (name[0] && name[1] && !name[2])
        for (int i = 0; i < 6; i++)
            if (name[0] == kNames[i][0] && name[1] == kNames[i][1]) found = i;
    a.handler = found < 0 ? nullptr : zemloBuiltinHandler(kNames[found]);
    if (!a.handler) return Answer();
    Operand *ops[2] = {&a.left, &a.right};
    for (int i = 1; i <= 2; i++) {
        const PlanWord &w = words[i];
        Operand &o = *ops[i - 1];
        if (w.text && !w.name) {
            o.text = w.text;
        } else if (!reference(w, &o)) {
            return Answer();
        }
    }
    a.text_relation = static_cast<TextRelation>(found);
    a.kind = a.left.array || a.right.array ? kElementTextRelation : kTextRelation;
    return a;
}

// `info exists` of a word that holds one plain variable's text, with
// written text before or after it (`seen($w)`); a word all written out is
// the handler's direct run's already.
Answer exists(const PlanWord *words, Answer a) {
    const PlanWord &w = words[2];
    if (strcmp(words[0].text, "info") != 0 || !words[1].text || words[1].name || strcmp(words[1].text, "exists") != 0 ||
        !w.name || w.array || !plain_name(w.name))
        return Answer();
    a.handler = zemloBuiltinHandler("info");
    a.asks = zemloBuiltinHandler("is_set");
    if (!a.handler || !a.asks) return Answer();
    a.left.text = w.text;
    a.left.name = w.name;
    a.left.memo = w.memo;
    a.left.tail = w.tail;
    a.left.tail_len = w.tail_len;
    a.kind = kExists;
    return a;
}

// incr and set: every word written out, the variable's memo its site's.
Answer write(const PlanWord *words, int count, zemloVarMemo *target, Answer a) {
    char *argv[4] = {};
    for (int i = 0; i < count; i++) {
        if (!words[i].text) return Answer();
        argv[i] = const_cast<char *>(words[i].text);
    }
    if (!target || !plain_name(argv[1])) return Answer();
    a.left.name = argv[1];
    a.left.memo = target;
    if (evalx::is_set_word(argv[0]) && count == 3) {
        const size_t len = strlen(argv[2]);
        if (len < 1 || len > 16) return Answer();
        a.kind = kSet;
        a.text = argv[2];
        a.text_len = static_cast<int>(len);
        a.text_whole = ops_plain_integer(argv[2], &a.whole);
        return a;
    }
    if (!is_incr_name(argv[0]) || !zemloIncrStep(count, argv, &a.step)) return Answer();
    a.kind = kIncr;
    return a;
}

}  // namespace

Answer plan(const PlanWord *words, int count, evalx::CommandMemo *command, zemloVarMemo *target) {
    Answer a;
    a.command = command;
    if (count < 2 || count > 3 || !words[0].text || words[0].name) return Answer();
    if (count == 3 && ops_relation(words[0].text) != kRelNone) return relation(words, a);
    if (count == 3) {
        const Answer t = text_relation(words, a);
        if (t.kind != kNone) return t;
        const Answer e = exists(words, a);
        if (e.kind != kNone) return e;
    }
    for (int i = 0; i < count; i++)
        if (words[i].array || words[i].tail || (words[i].text && words[i].name)) return Answer();
    return write(words, count, target, a);
}

}  // namespace inplace
