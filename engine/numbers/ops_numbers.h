// The operators' work on numbers already read from their words: what the
// arithmetic, relational and `!`/`~` commands compute, shared by those
// commands and by the replay of a kept expression, which hands each result
// to the next operator as a number instead of writing and reading its text.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct zemloInterp;

// An operand of the arithmetic operators as zemloCommandMath reads its word:
// real when the word looks real (with the value), else the integer its radix
// prefix gives.
struct OpsMathOperand {
    bool real = false;
    double value = 0.0;
    int64_t whole = 0;
};
OpsMathOperand ops_math_operand(const char *text);
// ops_math_operand of a text known to be neither a plain integer nor a
// noted real: its digits read.
OpsMathOperand ops_math_operand_digits(const char *text);

// A text of an optional sign and decimal digits only, as every reader of
// operands takes it: an integer, wrapping as crt_atoi64 wraps (and as every
// integer reader of the operators reads such a text).
inline bool ops_plain_integer(const char *t, int64_t *out) {
    const char *p = t + (*t == '+' || *t == '-');
    unsigned d = (unsigned char)*p - '0';
    if (d > 9) return false;
    uint64_t v = 0;
    for (; d <= 9; d = (unsigned char)*++p - '0') v = v * 10 + d;
    if (*p) return false;
    *out = (int64_t)(*t == '-' ? 0 - v : v);
    return true;
}

// The decimal text of the integer an operator or an expression answered with
// last, as format_i64 wrote it: a variable given that very text (`set x
// [expr {...}]`) is known to read as that integer without its digits read.
struct OpsWholeText {
    char text[24];
    size_t len = 0;
    int64_t whole = 0;
};
extern OpsWholeText ops_whole_text;
// buf holds the text (len bytes) and is at least 24 bytes long.
inline void ops_note_whole_text(const char *buf, size_t len, int64_t whole) {
    if (len > sizeof ops_whole_text.text) return;
    __builtin_memcpy(ops_whole_text.text, buf, sizeof ops_whole_text.text);
    ops_whole_text.len = len;
    ops_whole_text.whole = whole;
}
// Whether text (len bytes, 1 to 24) is b's first len bytes, by loads of a few
// words: a call of memcmp costs more than such a short comparison.
inline bool ops_same_short_text(const char *a, const char *b, size_t n) {
    if (n >= 8) {
        uint64_t x, y;
        __builtin_memcpy(&x, a, 8);
        __builtin_memcpy(&y, b, 8);
        if (x != y) return false;
        __builtin_memcpy(&x, a + n - 8, 8);
        __builtin_memcpy(&y, b + n - 8, 8);
        if (x != y || n <= 16) return x == y;
        __builtin_memcpy(&x, a + 8, 8);
        __builtin_memcpy(&y, b + 8, 8);
        return x == y;
    }
    if (n >= 4) {
        uint32_t x, y, z, w;
        __builtin_memcpy(&x, a, 4);
        __builtin_memcpy(&y, b, 4);
        __builtin_memcpy(&z, a + n - 4, 4);
        __builtin_memcpy(&w, b + n - 4, 4);
        return x == y && z == w;
    }
    return n && a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1];
}
// The integer text (len bytes) reads as, when it is the text noted last.
inline bool ops_whole_of_text(const char *text, size_t len, int64_t *out) {
    if (len != ops_whole_text.len || !ops_same_short_text(text, ops_whole_text.text, len)) return false;
    *out = ops_whole_text.whole;
    return true;
}

// text (len bytes), just written by format_real with 15 places, reads as
// value (fixed_text_value): the next reading of the same text, from a word
// or a variable it was stored in, finds the value without reading digits.
void ops_note_real_text(const char *text, size_t len, double value);
// The value of text when it is a real text noted so (or a short constant
// read for a relational operator): what both the arithmetic and the
// relational readers read it as.
bool ops_noted_real(const char *text, double *value);

// What an arithmetic operator name does with integers and with reals: a name
// can do different things in the two ("&&" is bitwise on reals).
enum OpsMathKind : uint8_t {
    kOpsNone, kOpsAdd, kOpsSub, kOpsMul, kOpsDiv, kOpsMod, kOpsPow, kOpsShl, kOpsShr,
    kOpsAnd, kOpsOr, kOpsXor, kOpsLogicalAnd, kOpsLogicalOr
};
struct OpsMathOp {
    OpsMathKind whole = kOpsNone, real = kOpsNone;
};
// The operator a name stands for (a leading "::" already taken off).
OpsMathOp ops_math_op(const char *name);

// The number an operator answers with: an integer written signed or (after a
// shift) unsigned, or a real written with "%.15f".
struct OpsNumber {
    enum Kind : uint8_t { kSigned, kUnsigned, kReal } kind = kSigned;
    int64_t whole = 0;
    double value = 0.0;
};

// The words of the command that computes, for what only they give: its
// messages, a shift width, and the texts that bitwise work on reals reads
// again as integers. Without words (argv NULL) each such case is declined.
struct OpsWords {
    zemloInterp *interp = nullptr;
    int argc = 3;
    char **argv = nullptr;
};

const int kOpsDeclined = -1;  // needs the words
const int kOpsAnswered = 2;   // the result, a text of another form, is set

// Computes `op a b`: 0 with *out; 1 when it fails (reported); kOpsAnswered
// or kOpsDeclined as above.
int ops_math(const OpsWords &words, OpsMathOp op, const OpsMathOperand &a, const OpsMathOperand &b,
             OpsNumber *out);

// An integer operator's signed answer where it cannot fail (the sum,
// difference and product wrapping; a quotient or remainder by neither zero
// nor -1 of the least integer; the bitwise and logical ones): true with
// *out, false for a shift, a power or an operand that makes it fail.
inline bool ops_wrapping_arithmetic(OpsMathKind op, int64_t a, int64_t b, int64_t *out) {
    const uint64_t ua = (uint64_t)a, ub = (uint64_t)b;
    switch (op) {
    case kOpsAdd: *out = (int64_t)(ua + ub); return true;
    case kOpsSub: *out = (int64_t)(ua - ub); return true;
    case kOpsMul: *out = (int64_t)(ua * ub); return true;
    case kOpsDiv:
    case kOpsMod:
        if (b == 0 || (a == INT64_MIN && b == -1)) return false;
        *out = op == kOpsDiv ? a / b : a % b;
        return true;
    case kOpsAnd: *out = (int64_t)(ua & ub); return true;
    case kOpsOr: *out = (int64_t)(ua | ub); return true;
    case kOpsXor: *out = (int64_t)(ua ^ ub); return true;
    case kOpsLogicalAnd: *out = (a != 0 && b != 0) ? 1 : 0; return true;
    case kOpsLogicalOr: *out = (a != 0 || b != 0) ? 1 : 0; return true;
    default: return false;
    }
}

// The same on reals, but for a product of two operands both at least 2^31 - 1
// (written another way).
inline bool ops_real_arithmetic(OpsMathKind op, double a, double b, double *out) {
    switch (op) {
    case kOpsAdd: *out = a + b; return true;
    case kOpsSub: *out = a - b; return true;
    case kOpsMul:
        if (a >= 2147483647.0 && b >= 2147483647.0) return false;
        *out = a * b;
        return true;
    default: return false;
    }
}

// ops_math for the common cases in line: false when it must be asked.
inline bool ops_math_at_once(OpsMathOp op, const OpsMathOperand &a, const OpsMathOperand &b, OpsNumber *out) {
    if (!a.real && !b.real) {
        if (!ops_wrapping_arithmetic(op.whole, a.whole, b.whole, &out->whole)) return false;
        out->kind = OpsNumber::kSigned;
        return true;
    }
    if (!ops_real_arithmetic(op.real, a.real ? a.value : (double)a.whole, b.real ? b.value : (double)b.whole,
                             &out->value))
        return false;
    out->kind = OpsNumber::kReal;
    return true;
}

// An operand of the relational operators as zemloCommandRelational reads its
// word ("{}" reads as empty): cls 0 is no number, 1 an integer, 2 a real.
struct OpsCompareOperand {
    int8_t cls = 0;
    int64_t whole = 0;
    double value = 0.0;
    const char *text = "";
};
OpsCompareOperand ops_compare_operand(const char *text);
// The same for a text known to be neither "{}", a plain integer nor a noted real.
OpsCompareOperand ops_compare_operand_digits(const char *text);

enum OpsRelation : uint8_t { kRelNone, kRelEq, kRelNe, kRelLt, kRelLe, kRelGt, kRelGe };
OpsRelation ops_relation(const char *name);

// Whether `a rel b` holds for two signed integers.
inline bool ops_compare_whole(OpsRelation rel, int64_t a, int64_t b) {
    switch (rel) {
    case kRelEq: return a == b;
    case kRelNe: return a != b;
    case kRelLt: return a < b;
    case kRelLe: return a <= b;
    case kRelGt: return a > b;
    case kRelGe: return a >= b;
    default: return false;
    }
}

// Whether `a rel b` holds. The texts are read only when an operand is no
// number; is_unsigned compares integers as unsigned.
bool ops_compare(OpsRelation rel, const OpsCompareOperand &a, const OpsCompareOperand &b, bool is_unsigned);

// What `!` or `~` (name, without "::") answers for an integer operand.
int64_t ops_not(const char *name, int64_t v);
// The same for a word: true with *out, false when the word is no number
// (decimal or 0x hexadecimal) the command accepts.
bool ops_not_text(const char *name, const char *text, int64_t *out);
