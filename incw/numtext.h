// Number texts written without the printf machinery: the same texts as
// "%I64i", "%I64u", "%i" and "%.Nf" give, at a fraction of the cost.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

// Longest text format_i64 or format_u64 writes, with its NUL.
const size_t kIntTextSize = 24;

// Writes the decimal text of v and a NUL into buf (kIntTextSize bytes);
// returns the text's length.
size_t format_i64(char *buf, int64_t v);
size_t format_u64(char *buf, uint64_t v);

// Writes v with `places` digits after the point ("%.*f") and a NUL into buf;
// returns the length, or -1 when v is not finite or the text does not fit.
int format_fixed(char *buf, size_t size, double v, int places);

// Real texts as the Windows C runtime writes them, for every real a script
// sees. A finite value is "%.*f" of it; an infinity is "1.#INF" or "-1.#INF"
// and a NaN (the processor's "indefinite") "-1.#IND", padded with zeros to
// the places, so "%.15f" of a NaN is "-1.#IND00000000000", the text of $NAN.
// format_real writes at most size - 1 characters and returns the length.
int format_real(char *buf, size_t size, double v, int places);

// What crt_atof reads from the text format_real(v, places) writes, found
// without writing and reading that text where it can be.
double fixed_text_value(double v, int places);

// The same text of any length, right-aligned in `width` as "%*.*f" does.
std::string real_text(double v, int places, int width = 0);
