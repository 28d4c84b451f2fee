// Number texts written without the printf machinery: the same texts as
// "%I64i", "%I64u", "%i" and "%.Nf" give, at a fraction of the cost.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Longest text format_i64 or format_u64 writes, with its NUL.
const size_t kIntTextSize = 24;

// Writes the decimal text of v and a NUL into buf (kIntTextSize bytes);
// returns the text's length.
size_t format_i64(char *buf, int64_t v);
size_t format_u64(char *buf, uint64_t v);

// Writes v with `places` digits after the point ("%.*f") and a NUL into buf;
// returns the length, or -1 when v is not finite or the text does not fit.
int format_fixed(char *buf, size_t size, double v, int places);
