// A real read from a variable's text, kept beside the text: a real read again
// and again (in a computing loop) is read from its text once while the text
// is unchanged (engine/vars/kept_forms.h). Each reading is exactly what its reader
// gives for the text; the text stays the truth. An integer's text reads
// faster than a form is found, so none is kept for it.
#pragma once

#include "engine/numbers/ops_numbers.h"
#include "incw/hash_index.h"
#include "engine/vars/kept_forms.h"
#include "engine/vars/variables.h"

// Integers are kept apart, without a form: the integers that plain
// variables' texts read as lately (ops_plain_integer), by text serial. One
// holds while the variable has that serial, that value block and the raw
// write epoch of then, so an integer written (incr) or read once is read
// again without its digits while its text is unchanged.
struct zemloKeptWhole {
    uint64_t serial = 0;
    uint64_t epoch = 0;
    const char *val = nullptr;
    int64_t whole = 0;
};
const unsigned kZemloKeptWholes = 64;
extern zemloKeptWhole zemlo_kept_wholes[kZemloKeptWholes];

// The slot of table (integers' or reals') for v's text: the one that holds
// for it now, or NULL.
template <class Slot, unsigned N>
inline const Slot *zemloKeptSlotOf(const Slot (&table)[N], const zemloVar *v) {
    const Slot &k = table[v->text_serial % N];
    if (k.serial != v->text_serial || k.val != v->val || k.epoch != zemlo_raw_epoch) return nullptr;
    return &k;
}
// The slot to note v's reading in, made to hold for its text now; NULL for a
// record without a serial, one that is no plain value, or while code may
// write records directly.
template <class Slot, unsigned N>
inline Slot *zemloKeptSlotToNote(Slot (&table)[N], const zemloVar *v) {
    if (!v->text_serial || !v->val || (v->type != ZEMLO_VT_AUTO && v->type != ZEMLO_VT_CONST) ||
        zemloRawWritesRunning())
        return nullptr;
    Slot &k = table[v->text_serial % N];
    k.serial = v->text_serial;
    k.epoch = zemlo_raw_epoch;
    k.val = v->val;
    return &k;
}

void zemloKeptWholeCheck(const zemloVar *v, int64_t whole);
inline bool zemloVarKeptWhole(const zemloVar *v, int64_t *out) {
    const zemloKeptWhole *k = zemloKeptSlotOf(zemlo_kept_wholes, v);
    if (!k) return false;
    if (zemlo_kept_verifying) zemloKeptWholeCheck(v, k->whole);
    *out = k->whole;
    return true;
}
// v's text reads as the plain integer whole now.
inline void zemloVarNoteWhole(const zemloVar *v, int64_t whole) {
    if (zemloKeptWhole *k = zemloKeptSlotToNote(zemlo_kept_wholes, v)) k->whole = whole;
}

// Reals are kept the same way as integers, in a table of their own: the
// arithmetic readings (ops_math_operand) of the real texts that plain
// variables' texts were read as lately, by text serial. A variable whose text
// a loop writes again and again (`set z [expr {$z * $z + $c}]`) is read from
// its digits once per text and needs no form made and dropped each time.
// (A reading of another kind is kept in a table of the same slots.)
template <class T>
struct zemloKeptReading {
    uint64_t serial = 0;
    uint64_t epoch = 0;
    const char *val = nullptr;
    T value = T();
};
using zemloKeptReal = zemloKeptReading<double>;
const unsigned kZemloKeptReals = 64;
extern zemloKeptReal zemlo_kept_reals[kZemloKeptReals];
void zemloKeptRealCheck(const zemloVar *v, double value);
inline bool zemloVarKeptReal(const zemloVar *v, double *out) {
    const zemloKeptReal *k = zemloKeptSlotOf(zemlo_kept_reals, v);
    if (!k) return false;
    if (zemlo_kept_verifying) zemloKeptRealCheck(v, k->value);
    *out = k->value;
    return true;
}
// v's text reads as the real value now (as an arithmetic operand).
inline void zemloVarNoteReal(const zemloVar *v, double value) {
    if (zemloKeptReal *k = zemloKeptSlotToNote(zemlo_kept_reals, v)) k->value = value;
}

// For zemloVarMathOperand: the reading of v, which keeps forms; and a real
// just read from v's text, which is noted and may make a form (when it was
// read before and its note has gone).
OpsMathOperand zemloVarMathKept(zemloVar *v);
void zemloVarRealRead(zemloVar *v, const OpsMathOperand &o);

// ops_math_operand of v's text ("" when it has none).
// (A noted real in line, the rest in zemloVarMathRead.)
OpsMathOperand zemloVarMathRead(zemloVar *v);
inline OpsMathOperand zemloVarMathOperand(zemloVar *v) {
    OpsMathOperand o;
    if (!zemloVarKeptReal(v, &o.value)) return zemloVarMathRead(v);
    o.real = true;
    return o;
}
// ops_compare_operand of v's text.
OpsCompareOperand zemloVarCompareOperand(zemloVar *v);

// The hash an array's table finds v's text by as a key (hash_index::key_hash),
// kept the same way by text serial: a variable naming elements in several
// places (`$v($i)` read, written and read again) has its text hashed once
// per text.
using zemloKeptKeyHash = zemloKeptReading<uint64_t>;
const unsigned kZemloKeptKeyHashes = 64;
extern zemloKeptKeyHash zemlo_kept_key_hashes[kZemloKeptKeyHashes];
void zemloKeptKeyHashCheck(const zemloVar *v, uint64_t hash);
inline uint64_t zemloVarKeyHash(const zemloVar *v) {
    if (const zemloKeptKeyHash *k = zemloKeptSlotOf(zemlo_kept_key_hashes, v)) {
        if (zemlo_kept_verifying) zemloKeptKeyHashCheck(v, k->value);
        return k->value;
    }
    const uint64_t hash = hash_index::key_hash(v->val ? v->val : "");
    if (zemloKeptKeyHash *k = zemloKeptSlotToNote(zemlo_kept_key_hashes, v)) k->value = hash;
    return hash;
}

// The readings of t, the text of an element of the array variable array.
// Its block keeps them from the second reading that read its digits (neither
// a plain integer nor a real noted lately), the element being held long: an
// element written once and read in several expressions reads its digits
// once, however many other texts were noted in between.
OpsMathOperand zemloElementMathOperand(const zemloVar *array, const char *t);
OpsCompareOperand zemloElementCompareOperand(const zemloVar *array, const char *t);
