/*
 * Reads operand texts as integers or doubles and writes numeric answers as the interpreter's
 * result text. The real readers screen the first character before the fuller syntax check; the
 * integer reader picks its radix from a two-character prefix. The shift helpers give counts of 64
 * and above a defined answer. Writers format into a stack buffer for zemloSetResult, and the
 * signed one also notes its text and value in the shared ops_whole_text.
 */
#include "engine/numbers/ops_operand.h"

#include <inttypes.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/core/interp.h"
#include "engine/numbers/ops_numbers.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/numsyntax.h"
#include "incw/numtext.h"
#include "incw/radix.h"

bool ops_real_looking(const char *text)
{
    if (!text) return false;
    unsigned char c = (unsigned char)text[0];
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return false;
    return is_real_with_point(text) != 0;
}

bool ops_real_value(const char *text, double *value)
{
    if (!text) return false;
    unsigned char c = (unsigned char)text[0];
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return false;
    return crt_read_plain_real(text, value) != 0;
}

static bool prefix_is(const char *t, char first, char letter)
{
    // letter must be lower case, since its capital is derived from it: 'x' - 'a' + 'A' is 'X'.
    return t[0] == first && (t[1] == letter || t[1] == letter - 'a' + 'A');
}

int64_t ops_read_prefixed(const char *text)
{
    if (!text) return 0;
    // No prefix starts with another digit.
    if (text[0] >= '1' && text[0] <= '9') return crt_atoi64(text);
    if (prefix_is(text, '0', 'x') || prefix_is(text, '&', 'h')) return hex_to_int64(text);
    if (prefix_is(text, '0', 'b') || prefix_is(text, '&', 'b')) return bin_to_int64(text);
    if (prefix_is(text, '0', 'o')) return (int64_t)octal_to_int64(text + 2);
    if (text[0] == '&') return 0;
    return crt_atoi64(text);
}

double ops_read_real(const char *text)
{
    if (ops_real_looking(text)) return crt_atof(text);
    return (double)ops_read_prefixed(text);
}

int32_t ops_trunc_i32(double d)
{
    // Written as a negated range so that NaN, which fails both comparisons, also takes this
    // branch.
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
    return (int32_t)d;
}

uint64_t ops_shl(uint64_t v, unsigned count)
{
    return count >= 64 ? 0 : v << count;
}

uint64_t ops_shr_logical(uint64_t v, unsigned count)
{
    return count >= 64 ? 0 : v >> count;
}

// For -8 by 1, the complement 7 shifts to 3, whose complement is -4.
int64_t ops_shr_arith(int64_t v, unsigned count)
{
    if (count >= 64) return v < 0 ? -1 : 0;
    if (v >= 0) return (int64_t)((uint64_t)v >> count);
    // Shift the complement so that ones enter at the top without relying on
    // the implementation's treatment of negative values.
    return (int64_t)~(~(uint64_t)v >> count);
}

void ops_result_i64(zemloInterp *interp, int64_t v)
{
    char buf[kIntTextSize];
    const size_t len = format_i64(buf, v);
    // The note copies 24 bytes whatever len is, so buf must not be smaller than that.
    ops_note_whole_text(buf, len, v);
    zemloSetResult(interp, buf, (int)len);
}

void ops_result_u64(zemloInterp *interp, uint64_t v)
{
    char buf[kIntTextSize];
    zemloSetResult(interp, buf, (int)format_u64(buf, v));
}

void ops_result_real(zemloInterp *interp, double v)
{
    char buf[400];
    zemloSetResult(interp, buf, format_real(buf, sizeof buf, v, 15));
}

int ops_level(zemloInterp *interp)
{
    return (interp && interp->callframe) ? interp->callframe->level : 0;
}
