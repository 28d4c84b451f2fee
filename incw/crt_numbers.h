// The C runtime's number readers as the system's scripts see them: `atoi64`
// reads a 64-bit value that wraps on overflow, `atoi` and `atol` keep the low
// 32 bits of that value, `atof` reads a decimal real (no hexadecimal, no inf
// or nan). Each reads the leading number of the text and gives 0 when there
// is none or the text is NULL.
#pragma once

#include <stdint.h>

int32_t crt_atoi(const char *s);
int32_t crt_atol(const char *s);
int64_t crt_atoi64(const char *s);
double crt_atof(const char *s);

// When s is exactly [sign]digits.digits (one point, at least one digit, no
// blank, nothing after): 1 with crt_atof(s) in *out; else 0.
int crt_read_plain_real(const char *s, double *out);
