// A real read from a variable's text, kept beside the text: a real read again
// and again (in a computing loop) is read from its text once while the text
// is unchanged (engine/kept_forms.h). Each reading is exactly what its reader
// gives for the text; the text stays the truth. An integer's text reads
// faster than a form is found, so none is kept for it.
#pragma once

#include "engine/ops_numbers.h"
#include "engine/variables.h"

// For zemloVarMathOperand: the reading of v, which keeps forms; and a real
// just read from v's text, which may make one.
OpsMathOperand zemloVarMathKept(zemloVar *v);
void zemloVarRealRead(zemloVar *v, const OpsMathOperand &o);

// ops_math_operand of v's text ("" when it has none).
inline OpsMathOperand zemloVarMathOperand(zemloVar *v) {
    if (v->kept) return zemloVarMathKept(v);
    const OpsMathOperand o = ops_math_operand(v->val ? v->val : "");
    if (o.real) zemloVarRealRead(v, o);
    return o;
}
// ops_compare_operand of v's text.
OpsCompareOperand zemloVarCompareOperand(zemloVar *v);
