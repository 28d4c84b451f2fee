/*
 * Turns number texts into operands and computes arithmetic and comparisons on them. An operand's
 * text is tried as a plain integer, then looked up among the reals noted lately, and only then
 * read digit by digit. ops_math then works on whole numbers or, if either side is real, on
 * doubles, and ops_compare chooses between text, real and integer order in the same spirit. The
 * table of noted reals is shared by both kinds of reader, so a value may enter it only if both
 * would read it from that text. Callers without argv get kOpsDeclined where a fault or a second
 * look at the texts would need the words.
 */
#include "engine/numbers/ops_numbers.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine/core/errors.h"
#include "engine/core/interp.h"
#include "engine/numbers/ops_operand.h"
#include "engine/vars/kept_forms.h"
#include "incw/crt_numbers.h"
#include "incw/numhelpers.h"
#include "incw/numsyntax.h"

namespace {

bool plain_integer(const char *t, int64_t *out) { return ops_plain_integer(t, out); }

// The real texts noted last, by a hash of their length and last digits: the
// texts the operators write (long) in most slots, short ones apart, so that a
// written constant such as 4.0, read again and again beside them, stays. The
// long slots are enough for the reals a loop keeps in a few arrays and reads
// back on its next pass (a chain of masses, their speeds and forces).
struct NotedReal {
    // Zero marks an unused slot: no text under three characters is looked up, so it never matches.
    uint8_t len = 0;
    // Has no terminator, since a text of 31 bytes fills it; what counts is the first len bytes.
    char text[31];
    double value = 0.0;
};
const size_t kNotedLongest = sizeof(NotedReal::text);
const size_t kNotedShortest = 8;  // the longest short text
const unsigned kNotedLongBits = 10, kNotedLong = 1u << kNotedLongBits, kNotedShort = 4;
// The long slots come first and the short ones after them, from index 1024. A new note simply
// replaces the one in its slot.
NotedReal g_noted[kNotedLong + kNotedShort];

NotedReal &noted_slot(const char *t, size_t len)
{
    // For "4.0" the sum is 3 * 7 + 48 * 3 + 52 = 217, and 217 % 4 = 1 picks slot 1025. Reading
    // t[len - 1] needs a text that is not empty.
    if (len <= kNotedShortest) {
        const unsigned h = (unsigned)len * 7u + (unsigned char)t[len - 1] * 3u + (unsigned char)t[0];
        return g_noted[kNotedLong + h % kNotedShort];
    }
    // Both ends: the reals a loop writes often share their last digits
    // (multiples of a step end in zeros), or their first.
    uint64_t head, tail;
    // Over eight characters are certain here, so both loads stay inside the text; up to 15
    // characters they overlap, which does no harm to a hash.
    memcpy(&head, t, sizeof head);
    memcpy(&tail, t + len - 8, sizeof tail);
    const uint64_t h = ((head * 0xC2B2AE3D27D4EB4Full) ^ (tail + len)) * 0x9E3779B97F4A7C15ull;
    // The top ten bits are used because a multiplication mixes its high bits best; they give an
    // index from 0 to 1023.
    return g_noted[(unsigned)(h >> (64 - kNotedLongBits))];
}

// Whether a and b (n bytes, 3 to 31) are the same, by loads of a few words:
// a call of memcmp costs more than such a short comparison.
inline bool same_noted_text(const char *a, const char *b, size_t n)
{
    if (n <= 16) return ops_same_short_text(a, b, n);
    // For 17 to 31 bytes, the first 16 and the last 16 cover everything by overlapping: with n =
    // 20 they are bytes 0 to 15 and 4 to 19. Neither load passes the end of a 31-byte slot.
    uint64_t x[2], y[2], z[2], w[2];
    memcpy(x, a, 16);
    memcpy(y, b, 16);
    memcpy(z, a + n - 16, 16);
    memcpy(w, b + n - 16, 16);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (z[0] ^ w[0]) | (z[1] ^ w[1])) == 0;
}

[[noreturn]] void stale_note(const char *text)
{
    fprintf(stderr, "noted real text '%s' does not read as its noted value\n", text);
    fflush(stderr);
    abort();
}

// The value of a real text noted, as ops_real_value and classify_number
// with crt_atof read it (verifying builds check that they do).
bool noted_real(const char *text, double *value)
{
    const size_t len = strlen(text);
    if (len < 3 || len > kNotedLongest) return false;
    const NotedReal &n = noted_slot(text, len);
    // The length is compared first, so bytes left from a longer text noted earlier in the slot
    // play no part.
    if (n.len != len || !same_noted_text(n.text, text, len)) return false;
    *value = n.value;
    // The signs are compared apart because -0.0 == 0.0 holds, yet the two are different readings.
    if (zemlo_kept_verifying) {
        double read = 0.0;
        if (!ops_real_value(text, &read) || read != n.value || classify_number(text) != 2 ||
            crt_atof(text) != n.value || signbit(read) != signbit(n.value))
            stale_note(text);
    }
    return true;
}

} // namespace

OpsWholeText ops_whole_text;

namespace {

// A real text just read for a relational operator (a written constant, most
// often: `if {< $d 0.000000001}`) is noted when the arithmetic reader reads
// it the same, as noted_real requires.
__attribute__((noinline)) void note_compared_real(const char *text, double value)
{
    // Comparison and arithmetic read reals by different routines but share the table. The memcmp
    // demands the same bits from both, so -0.0 is not taken for 0.0.
    const size_t len = strlen(text);
    double plain = 0.0;
    if (len < 3 || len > kNotedLongest || !ops_real_value(text, &plain) ||
        memcmp(&plain, &value, sizeof plain) != 0)
        return;
    ops_note_real_text(text, len, value);
}

} // namespace

void ops_note_real_text(const char *text, size_t len, double value)
{
    // A length outside 3 to 31 is silently not noted; the text is then read from its digits each
    // time. The caller answers for value being what both readers give, as nothing here checks it.
    if (len < 3 || len > kNotedLongest) return;
    NotedReal &n = noted_slot(text, len);
    memcpy(n.text, text, len);
    n.len = (uint8_t)len;
    n.value = value;
}

bool ops_noted_real(const char *text, double *value)
{
    return noted_real(text, value);
}

OpsMathOperand ops_math_operand(const char *text)
{
    OpsMathOperand o;
    // A NULL text passes over both quick readings and goes to the digit reader.
    if (text && plain_integer(text, &o.whole)) return o;
    if (text && noted_real(text, &o.value)) {
        o.real = true;
        return o;
    }
    return ops_math_operand_digits(text);
}

OpsMathOperand ops_math_operand_digits(const char *text)
{
    OpsMathOperand o;
    // Real is tried first, and whole is read by radix prefix only when that fails, so a caller
    // must look at real before using either field.
    o.real = ops_real_value(text, &o.value);
    if (!o.real) o.whole = ops_read_prefixed(text);
    return o;
}

OpsMathOp ops_math_op(const char *n)
{
    // Holds one kind for integers and one for reals, as the same name can differ: && is a logical
    // and on integers but the bitwise one on reals. A name that matches nothing keeps the kinds op
    // starts with.
    OpsMathOp op;
    // Each character is read only if the one before it was not the terminator, so short and empty
    // names are not overrun.
    const char c = n[0], d = c ? n[1] : '\0', e = d ? n[2] : '\0';
    const bool one = c && !d, two = d && !e;
    if (one && c == '+') op.whole = op.real = kOpsAdd;
    else if (one && c == '-') op.whole = op.real = kOpsSub;
    else if (one && c == '*') op.whole = op.real = kOpsMul;
    else if (one && c == '/') op.whole = op.real = kOpsDiv;
    else if (one && c == '%') op.whole = op.real = kOpsMod;
    else if (two && c == '*' && d == '*') op.whole = op.real = kOpsPow;
    else if (two && c == '<' && d == '<') op.whole = op.real = kOpsShl;
    else if (two && c == '>' && d == '>') op.whole = op.real = kOpsShr;
    else if (one && c == '&') op.whole = kOpsAnd;
    else if (one && c == '|') op.whole = kOpsOr;
    else if (one && c == '^') op.whole = kOpsXor;
    else if (two && c == '&' && d == '&') op.whole = kOpsLogicalAnd;
    else if (two && c == '|' && d == '|') op.whole = kOpsLogicalOr;
    // On reals every name that starts like a bitwise operator is one.
    if (c == '&') op.real = kOpsAnd;
    else if (c == '|') op.real = kOpsOr;
    else if (c == '^') op.real = kOpsXor;
    return op;
}

namespace {

uint64_t low_bits_mask(int width)
{
    // Shifting a 64-bit value by 64 is undefined, hence the separate answer for full width. A
    // width of 8 gives 255.
    return width >= 64 ? ~(uint64_t)0 : (((uint64_t)1 << width) - 1);
}

int shift_width(const OpsWords &w)
{
    // 0 stands for no width, that is, for all 64 bits; a fourth word other than 8, 16 or 32 gives
    // it too.
    if (w.argc < 4 || !w.argv) return 0;
    int width = crt_atoi(w.argv[3]);
    return (width == 8 || width == 16 || width == 32) ? width : 0;
}

int put_signed(OpsNumber *out, int64_t v)
{
    out->kind = OpsNumber::kSigned;
    out->whole = v;
    return 0;
}

int math_integer(const OpsWords &w, OpsMathKind op, int64_t a, int64_t b, OpsNumber *out)
{
    uint64_t ua = (uint64_t)a, ub = (uint64_t)b;
    int64_t simple = 0;
    // The kinds that cannot fail are answered here; the switch keeps those that need checks or the
    // words.
    if (ops_wrapping_arithmetic(op, a, b, &simple)) return put_signed(out, simple);
    switch (op) {
    case kOpsDiv:
    case kOpsMod: {
        const bool div = op == kOpsDiv;
        if (b == 0) {
            // Without argv there is nothing to name in a message, so the caller is told that no
            // answer was given. The later cases do the same.
            if (!w.argv) return kOpsDeclined;
            if (div) {
                zemloSetResult(w.interp, "0", 0);
                zemloReportError(w.interp, "Integer division by zero (%s / %s) at level %i in %s\r\n",
                                 w.argv[1], w.argv[2], ops_level(w.interp), zemloProcName(w.interp));
            } else {
                zemloReportException(w.argv[0], "Division by zero");
            }
            return 1;
        }
        // The remainder is included, as the x86 division instruction computes both and traps for
        // either.
        if (a == INT64_MIN && b == -1) {
            if (!w.argv) return kOpsDeclined;
            // The processor traps on this quotient; report it as the math fault it is.
            zemloReportException(w.argv[0], "Integer math error");
            return 1;
        }
        // C++ division cuts toward zero: -7 / 2 is -3 and -7 % 2 is -1, so a remainder takes the
        // sign of a.
        return put_signed(out, div ? a / b : a % b);
    }
    case kOpsPow: {
        // Only the low 32 bits of the exponent count, read as signed: 4294967298 acts as 2.
        // INT64_MIN coming back is taken as the sign of overflow.
        int64_t v = int64_pow(a, (int)(int32_t)(uint32_t)ub);
        if (v == INT64_MIN) {
            if (!w.argv) return kOpsDeclined;
            zemloReportException(w.argv[0], "** Math overflow");
            return 1;
        }
        return put_signed(out, v);
    }
    case kOpsShl:
    case kOpsShr: {
        if (b < 0) {
            if (!w.argv) return kOpsDeclined;
            zemloReportException(w.argv[0], "Negative shift argument");
            return 1;
        }
        // Only the low byte of the count is used, so a shift by 256 moves nothing.
        unsigned count = (unsigned)(ub & 0xFF);
        int width = shift_width(w);
        uint64_t v;
        if (op == kOpsShl) {
            // The value is cut to the width before and after shifting: 255 << 4 at width 8 is
            // 4080, cut to 240.
            if (width) v = count >= (unsigned)width ? 0 : ops_shl(ua & low_bits_mask(width), count) & low_bits_mask(width);
            else v = ops_shl(ua, count);
        } else {
            // With a width the sign is shifted in and the result then cut: -16 >> 2 at width 8 is
            // -4, kept as 252. Without one, zeros come in from the left.
            if (width) v = (uint64_t)ops_shr_arith(a, count) & low_bits_mask(width);
            else v = ops_shr_logical(ua, count);
        }
        out->kind = OpsNumber::kUnsigned;
        out->whole = (int64_t)v;
        return 0;
    }
    default: return put_signed(out, 0);
    }
}

// Bitwise work in real mode reads both texts again as plain decimals.
double real_bitwise(OpsMathKind op, const char *ta, const char *tb)
{
    // Digits after a point are dropped by this reading: 6.7 & 3 works on 6 and 3 and gives 2.0.
    uint64_t a = (uint64_t)crt_atoi64(ta), b = (uint64_t)crt_atoi64(tb);
    uint64_t v = op == kOpsAnd ? (a & b) : op == kOpsOr ? (a | b) : (a ^ b);
    return (double)(int64_t)v;
}

double real_shift(OpsMathKind op, const char *ta, const char *tb)
{
    int64_t a = crt_atoi64(ta);
    unsigned count = (unsigned)((uint64_t)crt_atoi64(tb) & 0xFF);
    if (op == kOpsShl) return (double)(int64_t)ops_shl((uint64_t)a, count);
    // Shifts the sign in, unlike the integer operator without a width: -8.0 >> 1 gives -4.0.
    return (double)ops_shr_arith(a, count);
}

int math_real(const OpsWords &w, OpsMathKind op, double a, double b, OpsNumber *out)
{
    double v = 0.0;
    if (ops_real_arithmetic(op, a, b, &v)) {
        out->kind = OpsNumber::kReal;
        out->value = v;
        return 0;
    }
    switch (op) {
    case kOpsMul:
        // When both factors reach 2147483647, the product is formatted from its split form
        // straight into the result. It never becomes an OpsNumber, hence kOpsAnswered.
        if (a >= 2147483647.0 && b >= 2147483647.0) {
            if (!w.argv) return kOpsDeclined;
            split_product p;
            split_multiply(a, b, &p);
            char buf[64];
            zemloSetResult(w.interp, format_split_product(&p, buf, sizeof buf), 0);
            return kOpsAnswered;
        }
        v = a * b;
        break;
    case kOpsDiv:
        if (b == 0.0) {
            if (!w.argv) return kOpsDeclined;
            zemloSetResult(w.interp, "0", 0);
            zemloReportError(w.interp, "Float division by zero (%s / %s) at level %i in %s\r\n", w.argv[1],
                             w.argv[2], ops_level(w.interp), zemloProcName(w.interp));
            return 1;
        }
        v = a / b;
        break;
    case kOpsMod:
        if (b == 0.0) {
            if (!w.argv) return kOpsDeclined;
            zemloReportException(w.argv[0], "Division by zero");
            return 1;
        }
        // The quotient is cut toward zero as a 32-bit integer: for 7.5 % 2, 3.75 becomes 3 and 1.5
        // is left.
        v = a - b * (double)ops_trunc_i32(a / b);
        break;
    case kOpsPow: v = pow(a, b); break;
    case kOpsAnd:
    case kOpsOr:
    case kOpsXor:
        // These kinds work from the operands' texts, not from a and b, so they cannot be done
        // without argv.
        if (!w.argv) return kOpsDeclined;
        v = real_bitwise(op, w.argv[1], w.argv[2]);
        break;
    case kOpsShl:
    case kOpsShr:
        if (!w.argv) return kOpsDeclined;
        v = real_shift(op, w.argv[1], w.argv[2]);
        break;
    default: break;
    }
    out->kind = OpsNumber::kReal;
    out->value = v;
    return 0;
}

const char *empty_braces_as_empty(const char *t)
{
    // NULL and {} both become the empty text, which makes them equal to it and gives strcmp a
    // pointer it can read.
    return (!t || (t[0] == '{' && t[1] == '}' && !t[2])) ? "" : t;
}

// Compares instead of subtracting, as a difference of two 64-bit values can overflow.
template <typename T> int three_way(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }

bool hex_literal(const char *t)
{
    return t[0] == '0' && (t[1] == 'x' || t[1] == 'X') && is_hex_digits(t + 2);
}

}  // namespace

int ops_math(const OpsWords &words, OpsMathOp op, const OpsMathOperand &a, const OpsMathOperand &b,
             OpsNumber *out)
{
    if (!a.real && !b.real) return math_integer(words, op.whole, a.whole, b.whole, out);
    // A whole number beside a real is converted to double, which is exact only up to 2 to the
    // 53rd.
    return math_real(words, op.real, a.real ? a.value : (double)a.whole, b.real ? b.value : (double)b.whole,
                     out);
}

OpsCompareOperand ops_compare_operand(const char *text)
{
    OpsCompareOperand o;
    // The operand only points to the text, so the text must outlive the comparison. cls tells
    // which field counts: 0 for text alone, 1 for whole, 2 for value.
    o.text = empty_braces_as_empty(text);
    if (plain_integer(o.text, &o.whole)) {
        o.cls = 1;
        return o;
    }
    if (noted_real(o.text, &o.value)) {
        o.cls = 2;
        return o;
    }
    return ops_compare_operand_digits(o.text);
}

OpsCompareOperand ops_compare_operand_digits(const char *text)
{
    OpsCompareOperand o;
    o.text = text;
    o.cls = (int8_t)classify_number(o.text);
    if (o.cls == 2) {
        o.value = crt_atof(o.text);
        // Noted so that the next reading of the same constant can end at the table lookup in
        // ops_compare_operand.
        note_compared_real(o.text, o.value);
    } else if (o.cls == 1) {
        o.whole = ops_read_prefixed(o.text);
    }
    return o;
}

OpsRelation ops_relation(const char *n)
{
    const char c = n[0], d = c ? n[1] : '\0';
    // Refuses names over two characters, so that the tests below need not look past d.
    if (c && d && n[2]) return kRelNone;
    if (c == '=' && d == '=') return kRelEq;
    if (c == '!' && d == '=') return kRelNe;
    if (c == '<') return d == '=' ? kRelLe : d ? kRelNone : kRelLt;
    if (c == '>') return d == '=' ? kRelGe : d ? kRelNone : kRelGt;
    return kRelNone;
}

bool ops_compare(OpsRelation rel, const OpsCompareOperand &a, const OpsCompareOperand &b, bool is_unsigned)
{
    int cmp;
    // One side that is no number makes both compare as texts: 10 is less than 9a, because 1 sorts
    // before 9.
    if (a.cls == 0 || b.cls == 0) {
        cmp = strcmp(a.text, b.text);
    } else if (a.cls == 2 || b.cls == 2) {
        cmp = three_way(a.cls == 2 ? a.value : (double)a.whole, b.cls == 2 ? b.value : (double)b.whole);
    } else if (is_unsigned) {
        // is_unsigned matters only between two integers; reals and texts ignore it.
        cmp = three_way((uint64_t)a.whole, (uint64_t)b.whole);
    } else {
        cmp = three_way(a.whole, b.whole);
    }
    switch (rel) {
    case kRelEq: return cmp == 0;
    case kRelNe: return cmp != 0;
    case kRelLt: return cmp < 0;
    case kRelLe: return cmp <= 0;
    case kRelGt: return cmp > 0;
    case kRelGe: return cmp >= 0;
    default: return false;
    }
}

int64_t ops_not(const char *name, int64_t v)
{
    // ! gives 1 for zero and 0 for the rest; another name flips every bit, so 5 becomes -6.
    return name[0] == '!' ? (v == 0 ? 1 : 0) : (int64_t)~(uint64_t)v;
}

bool ops_not_text(const char *name, const char *text, int64_t *out)
{
    // text must not be NULL. An empty one answers 1 whatever the operator's name is.
    if (!text[0]) {
        *out = 1;
        return true;
    }
    // A text that is neither decimal nor a 0x literal is left to the caller, with *out not
    // written.
    if (!is_decimal(text) && !hex_literal(text)) return false;
    *out = ops_not(name, ops_read_prefixed(text));
    return true;
}
