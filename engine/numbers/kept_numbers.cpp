// Kept reals: a form is made on the second reading of one text (a text read
// once would pay for a form it never uses). Verifying builds check every kept
// reading against the reader.
#include "engine/numbers/kept_numbers.h"

#include <stdio.h>
#include <string.h>
#include <stdlib.h>

#include "engine/vars/array_vars.h"
#include "engine/vars/kept_forms.h"
#include "engine/vars/variables.h"

namespace {

const char *text_of(const zemloVar *v) { return v && v->val ? v->val : ""; }

// Only a plain value's text is the value itself.
bool may_keep(const zemloVar *v) { return v && (v->type == ZEMLO_VT_AUTO || v->type == ZEMLO_VT_CONST); }

// The texts read as a real lately, by text serial: a second reading of one of
// them makes a form.
struct Sight {
    uint64_t serial = 0, epoch = 0;
};
Sight g_sights[64];

bool seen_before(const zemloVar *v) {
    Sight &s = g_sights[v->text_serial & 63];
    if (s.serial == v->text_serial && s.epoch == zemlo_raw_epoch) return true;
    s = Sight{v->text_serial, zemlo_raw_epoch};
    return false;
}

zemloKeptNumber *kept(zemloVar *v) {
    if (!v || !zemloVarHasForms(v)) return nullptr;
    zemloKept *k = zemloKeptFind(v, ZEMLO_KEPT_NUMBER);
    return k ? &k->u.number : nullptr;
}

// The form to fill for a real just read from v's text, or NULL.
zemloKeptNumber *to_fill(zemloVar *v, zemloKeptNumber *n) {
    if (n || !may_keep(v) || !seen_before(v)) return n;
    zemloKept *k = zemloKeptMake(v, ZEMLO_KEPT_NUMBER);
    return k ? &k->u.number : nullptr;
}

bool same_real(double a, double b) { return a == b || (a != a && b != b); }

zemloKeptNumber *kept_on(zemloValue *b) {
    if (!b || !b->kept) return nullptr;
    zemloKept *k = zemloKeptFindOn(b, ZEMLO_KEPT_NUMBER);
    return k ? &k->u.number : nullptr;
}

// The blocks whose digits were read lately: a second reading of one makes a
// form (an element read once before it is written again would pay for a
// form it never uses). A block freed and made again at the same address is
// taken for one seen before: a form made too early, never a wrong one.
const zemloValue *g_block_sights[64];

bool block_seen_before(const zemloValue *b) {
    const zemloValue *&s = g_block_sights[(reinterpret_cast<uintptr_t>(b) >> 4) & 63];
    if (s == b) return true;
    s = b;
    return false;
}

// The form to fill on b for a real whose digits were just read from its
// text, or NULL.
zemloKeptNumber *to_fill_on(zemloValue *b, zemloKeptNumber *n) {
    if (n || !b || !(b->flags & ZEMLO_VALUE_HELD_LONG) || !block_seen_before(b)) return n;
    zemloKept *k = zemloKeptMakeOn(b, ZEMLO_KEPT_NUMBER);
    return k ? &k->u.number : nullptr;
}

// whose: "variable" or "element", name its name or its text.
[[noreturn]] void stale(const char *whose, const char *name, const char *what) {
    fprintf(stderr, "kept %s reading of %s '%s' is not what its text reads as\n", what, whose, name);
    fflush(stderr);
    abort();
}

// The arithmetic reading n keeps of the text t, when it keeps one (checked
// against the reader in verifying builds).
bool kept_math(const zemloKeptNumber *n, const char *t, const char *whose, const char *name, OpsMathOperand *o) {
    if (!n || !(n->has & ZEMLO_NUMBER_MATH)) return false;
    o->real = n->math_real;
    o->value = n->math_value;
    o->whole = n->math_whole;
    if (zemlo_kept_verifying) {
        const OpsMathOperand r = ops_math_operand(t);
        if (r.real != o->real || r.whole != o->whole || !same_real(r.value, o->value)) stale(whose, name, "arithmetic");
    }
    return true;
}

// The same for the relational reading; a real's text is never "{}", read
// as empty, so the text is t.
bool kept_compare(const zemloKeptNumber *n, const char *t, const char *whose, const char *name,
                  OpsCompareOperand *o) {
    if (!n || !(n->has & ZEMLO_NUMBER_COMPARE)) return false;
    o->cls = n->compare_cls;
    o->value = n->compare_value;
    o->whole = n->compare_whole;
    o->text = t;
    if (zemlo_kept_verifying) {
        const OpsCompareOperand r = ops_compare_operand(t);
        if (r.cls != o->cls || r.whole != o->whole || !same_real(r.value, o->value) || r.text != o->text)
            stale(whose, name, "relational");
    }
    return true;
}

void keep_math(zemloKeptNumber *n, const OpsMathOperand &o) {
    n->math_real = o.real;
    n->math_value = o.value;
    n->math_whole = o.whole;
    n->has |= ZEMLO_NUMBER_MATH;
}

void keep_compare(zemloKeptNumber *n, const OpsCompareOperand &o) {
    n->compare_cls = o.cls;
    n->compare_value = o.value;
    n->compare_whole = o.whole;
    n->has |= ZEMLO_NUMBER_COMPARE;
}

const char *name_of(const zemloVar *v) { return v->name ? v->name : ""; }

[[noreturn]] void stale_reading(const zemloVar *v, const char *what) { stale("variable", name_of(v), what); }

}  // namespace

void zemloVarRealRead(zemloVar *v, const OpsMathOperand &o) {
    if (may_keep(v)) zemloVarNoteReal(v, o.value);
    if (zemloKeptNumber *n = to_fill(v, kept(v))) keep_math(n, o);
}

OpsMathOperand zemloVarMathKept(zemloVar *v) {
    OpsMathOperand o;
    if (kept_math(kept(v), text_of(v), "variable", name_of(v), &o)) return o;
    o = ops_math_operand(text_of(v));
    if (o.real) zemloVarRealRead(v, o);
    return o;
}

OpsMathOperand zemloVarMathRead(zemloVar *v) {
    if (zemloVarHasForms(v)) return zemloVarMathKept(v);
    OpsMathOperand o;
    if (zemloVarKeptWhole(v, &o.whole)) return o;
    const char *t = text_of(v);
    if (ops_plain_integer(t, &o.whole)) {
        zemloVarNoteWhole(v, o.whole);
        return o;
    }
    // A text an operator wrote just now (most often): noted for the next
    // readings, with no form until its note has gone and it is read again.
    if (ops_noted_real(t, &o.value)) {
        o.real = true;
        if (may_keep(v)) zemloVarNoteReal(v, o.value);
        return o;
    }
    o = ops_math_operand(t);
    if (o.real) zemloVarRealRead(v, o);
    return o;
}

zemloKeptWhole zemlo_kept_wholes[kZemloKeptWholes];
zemloKeptReal zemlo_kept_reals[kZemloKeptReals];
zemloKeptKeyHash zemlo_kept_key_hashes[kZemloKeptKeyHashes];

void zemloKeptKeyHashCheck(const zemloVar *v, uint64_t hash) {
    if (hash_index::key_hash(text_of(v)) != hash) stale_reading(v, "key hash");
}

void zemloKeptRealCheck(const zemloVar *v, double value) {
    const OpsMathOperand r = ops_math_operand(text_of(v));
    if (!r.real || r.whole != 0 || memcmp(&r.value, &value, sizeof value) != 0) stale_reading(v, "kept real");
}

void zemloKeptWholeCheck(const zemloVar *v, int64_t whole) {
    int64_t read = 0;
    if (!ops_plain_integer(text_of(v), &read) || read != whole) stale_reading(v, "integer");
}

OpsCompareOperand zemloVarCompareOperand(zemloVar *v) {
    OpsCompareOperand o;
    // A plain integer's text is never "{}", read as empty.
    const bool known = zemloVarKeptWhole(v, &o.whole);
    if (known || ops_plain_integer(text_of(v), &o.whole)) {
        if (!known) zemloVarNoteWhole(v, o.whole);
        o.cls = 1;
        o.text = text_of(v);
        return o;
    }
    zemloKeptNumber *n = kept(v);
    if (kept_compare(n, text_of(v), "variable", name_of(v), &o)) return o;
    o = ops_compare_operand(text_of(v));
    if (o.cls == 2 && (n = to_fill(v, n))) keep_compare(n, o);
    return o;
}

OpsMathOperand zemloElementMathOperand(const zemloVar *array, const char *t) {
    OpsMathOperand o;
    if (ops_plain_integer(t, &o.whole)) return o;
    if (ops_noted_real(t, &o.value)) {
        o.real = true;
        return o;
    }
    zemloValue *b = zemloElementBlock(array, t);
    zemloKeptNumber *n = kept_on(b);
    if (kept_math(n, t, "element", t, &o)) return o;
    o = ops_math_operand_digits(t);
    if (o.real && (n = to_fill_on(b, n))) keep_math(n, o);
    return o;
}

OpsCompareOperand zemloElementCompareOperand(const zemloVar *array, const char *t) {
    OpsCompareOperand o;
    o.text = t;  // an element's text that reads as a number is never "{}", read as empty
    if (ops_plain_integer(t, &o.whole)) {
        o.cls = 1;
        return o;
    }
    if (ops_noted_real(t, &o.value)) {
        o.cls = 2;
        return o;
    }
    if (t[0] == '{' && t[1] == '}' && !t[2]) return ops_compare_operand(t);
    zemloValue *b = zemloElementBlock(array, t);
    zemloKeptNumber *n = kept_on(b);
    if (kept_compare(n, t, "element", t, &o)) return o;
    o = ops_compare_operand_digits(t);
    if (o.cls == 2 && (n = to_fill_on(b, n))) keep_compare(n, o);
    return o;
}
