// The two random generators. The Mersenne Twister (MT19937) seeds itself
// from the clock on first use and serves every draw a script sees; the
// C runtime generator (state * 214013 + 2531011, bits 16-30) is seeded by
// srand and supplies the XOR cipher's key stream, so the same key always
// gives the same stream.
#pragma once

void mt_seed(unsigned seed);
void mt_seed_time(unsigned seed);
// lo..hi inclusive, bounds in either order.
int mt_rand_range(int lo, int hi);

// The C runtime generator: crt_srand sets its state, crt_rand draws 0..32767.
void crt_srand(unsigned seed);
int crt_rand();
// Seed 0 takes a value from the clock.
void rand_seed(unsigned seed);
unsigned rand_mod(unsigned n);

void swap_int(int *a, int *b);

// len random characters of the given mode and a NUL (dst holds len + 1).
char *random_string(char *dst, int len, int mode);
