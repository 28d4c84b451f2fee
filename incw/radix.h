// Integers as text in bases 2 to 32, and the radix literals the engine reads
// (0x/&h, 0b/&b, 0o prefixes, any case).
#pragma once

#include <stdint.h>

// Longest itoa_base text with its NUL: a sign, 32 binary digits and the NUL.
enum { ITOA_BASE_MAX = 34 };

char *itoa_base(int value, char *dst, int dstlen, int base);
uint64_t strtoi64_base(const char *s, short base);
char *i64toa_base(uint64_t value, short base, short width);
int32_t hex_to_int32(const char *s);
int64_t hex_to_int64(const char *s);
int64_t bin_to_int64(const char *s);
char *int64_to_bin(int64_t value, char *buf, int len);
int64_t octal_to_int64(const char *s);
char *int64_to_octal(int64_t value, short prefix);
int parse_octal_escape(const char *s, int *ndigits);
