// Operand readers and result writers shared by the operator commands.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct zemloInterp;

// A digit, sign or point first, then an optional sign, digits and exactly one
// point: "2.5", "-.5" and "3." are real-looking, "1e5" and " 2.5" are not.
bool ops_real_looking(const char *text);

// ops_real_looking(text), with crt_atof(text) in *value when it holds.
bool ops_real_value(const char *text, double *value);

// Integer by prefix (0x, 0b, 0o, &h, &b in any case, else decimal); a text
// starting with any other '&' reads as 0.
int64_t ops_read_prefixed(const char *text);

// Operand as a double: real-looking texts with atof, others by prefix.
double ops_read_real(const char *text);

// x86 truncation of a double to 32 bits: out of range (or NaN) gives the
// most negative value, as the processor's conversion does.
int32_t ops_trunc_i32(double d);

// Shifts on the 64-bit pattern without undefined behaviour for any count.
uint64_t ops_shl(uint64_t v, unsigned count);
uint64_t ops_shr_logical(uint64_t v, unsigned count);
int64_t ops_shr_arith(int64_t v, unsigned count);

void ops_result_i64(zemloInterp *interp, int64_t v);
void ops_result_u64(zemloInterp *interp, uint64_t v);
// Writes v with "%.15f" (format_real, incw/numtext.h).
void ops_result_real(zemloInterp *interp, double v);

// The current frame's level, for the " at level %i in %s" tail of messages.
int ops_level(zemloInterp *interp);
