/*
 * Keeps two independent generators, each with one file-wide state shared by all its callers. For
 * the Twister, seeding fills the word table, next_word takes a word from it and scrambles its
 * bits, and mt_rand_range maps that word onto the wanted range. The table is renewed whenever its
 * words are used up. The C runtime generator steps a single 32-bit state, so seeding it fully
 * determines what follows.
 */
#include "incw/random.h"

#include <stdint.h>

#include <chrono>
#include <ctime>

namespace {

const int kWords = 624;
const int kShiftWords = 397;

struct Twister {
  uint32_t mt[kWords];
  int index = kWords + 1;  // no seed yet
  bool seeded = false;
} twister;

uint32_t crt_state = 1;

void regenerate() {
  // Ascending order matters because the table is renewed in place: from i = 227 on, the word 397
  // places ahead wraps round to one already renewed in this pass.
  for (int i = 0; i < kWords; i++) {
    uint32_t y = (twister.mt[i] & 0x80000000u) | (twister.mt[(i + 1) % kWords] & 0x7FFFFFFFu);
    uint32_t next = twister.mt[(i + kShiftWords) % kWords] ^ (y >> 1);
    if (y & 1) next ^= 0x9908B0DFu;
    twister.mt[i] = next;
  }
  twister.index = 0;
}

uint32_t next_word() {
  if (twister.index >= kWords) regenerate();
  uint32_t y = twister.mt[twister.index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

// Milliseconds of the current UTC second and the broken-down UTC time.
unsigned utc_millis(std::tm *out) {
  auto now = std::chrono::system_clock::now();
  std::time_t secs = std::chrono::system_clock::to_time_t(now);
  std::tm *utc = std::gmtime(&secs);
  if (utc) *out = *utc;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return (unsigned)(ms % 1000);
}

}  // namespace

void mt_seed(unsigned seed) {
  twister.mt[0] = seed;
  for (uint32_t i = 1; i < (uint32_t)kWords; i++)
    twister.mt[i] = 1812433253u * (twister.mt[i - 1] ^ (twister.mt[i - 1] >> 30)) + i;
  // Marks the table as used up, so the first draw renews it before a word is taken.
  twister.index = kWords;
  twister.seeded = true;
}

void mt_seed_time(unsigned seed) {
  if (seed == 0) {
    std::tm utc = {};
    unsigned ms = utc_millis(&utc);
    // The added ones keep a zero minute, second or millisecond from making the seed 0. The largest
    // product, 219,600,000, still fits.
    seed = 60u * (unsigned)(utc.tm_min + 1) * (unsigned)(utc.tm_sec + 1) * (ms + 1);
  }
  mt_seed(seed);
}

int mt_rand_range(int lo, int hi) {
  if (lo == hi) return lo;
  if (hi < lo) swap_int(&lo, &hi);
  if (!twister.seeded) mt_seed_time(0);
  uint32_t y = next_word();
  // Unsigned arithmetic avoids overflow between distant bounds. For -5 to 5, n is 11, and an
  // offset of 3 gives -2.
  uint32_t n = (uint32_t)hi - (uint32_t)lo + 1u;
  // n wraps to 0 over the whole 32-bit range: every word is then a fair draw.
  uint32_t offset = n == 0 ? y : y % n;
  return (int)((uint32_t)lo + offset);
}

void crt_srand(unsigned seed) { crt_state = seed; }

int crt_rand() {
  crt_state = crt_state * 214013u + 2531011u;
  // From state 1 the first step gives 2745024, and the draw is 41.
  return (int)((crt_state >> 16) & 0x7FFF);
}

void rand_seed(unsigned seed) {
  if (seed == 0) {
    std::tm utc = {};
    unsigned ms = utc_millis(&utc);
    auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count();
    seed = (unsigned)ticks * ms;
  }
  crt_srand(seed);
}

unsigned rand_mod(unsigned n) {
  unsigned r = (unsigned)crt_rand();
  // A modulus of 0 returns the plain draw instead of dividing by zero.
  return n ? r % n : r;
}

void swap_int(int *a, int *b) {
  int t = *a;
  *a = *b;
  *b = t;
}
