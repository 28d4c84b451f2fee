// Syntax tests that decide whether a word is a number and of which kind.
// Every value is text, so these borders decide how eval, the operators and
// the type names treat a word. Blanks are blank and tab; digits '0'..'9'.
#pragma once

int is_decimal(const char *s);
int is_integer(const char *s);
int is_real_with_point(const char *s);
int is_numeric_chars(const char *s);
int is_octal_digits(const char *s);
int is_binary_digits(const char *s);
int is_hex_digits(const char *s);
int is_exponent_number(const char *s);

// 0 not a number, 1 integer (radix literals included), 2 real.
int classify_number(const char *s);
