// Small numeric helpers shared by the operator commands, the expression
// engine and the numeric commands. Pure functions; 64-bit wrap-around is
// computed in unsigned arithmetic.
#pragma once

#include <stdint.h>

uint64_t fib_iterative(int n);
uint64_t fib_recursive(int n);
uint64_t fib_lookup(unsigned n);

double square(double x);
double abs_double(double x);
int sign_of(double x);
double int_part(double x);
double frac_part(double x);
int64_t trunc_to_i64(double x);
double round_to_places(double x, short places);
int frac_digit_count(double x);

// Product of two large non-negative operands as integer and fraction
// digits. The fraction holds frac_width digits (leading zeros included), so
// print it zero-padded to that width: format_split_product does.
struct split_product {
  int64_t integer;
  int64_t fraction;
  int frac_width;
};
void split_multiply(double a, double b, split_product *out);
// Writes "integer.fraction" into buf (len bytes); returns buf.
char *format_split_product(const split_product *p, char *buf, int len);

// What the x86 truncating conversion gives: the value truncated toward zero,
// or INT64_MIN (the "integer indefinite") for NaN and out-of-range values.
int64_t x86_double_to_i64(double x);

int64_t int64_pow(int64_t base, int n);
void swap_int64(int64_t *a, int64_t *b);
int64_t int64_abs(int64_t x);

uint8_t reverse_bits8(uint8_t v);
uint16_t reverse_bits16(uint16_t v);
uint32_t reverse_bits32(uint32_t v);
uint64_t reverse_bits64(uint64_t v);
