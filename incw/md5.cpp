/*
 * Computes MD5 digests (RFC 1321) by folding 64-byte blocks into four 32-bit chaining words. The
 * streaming path runs init, then updates, then final; an incomplete block waits in the context
 * until more data or the padding fills it. Data of at most 55 bytes skips the context and is
 * padded and transformed as a single block, giving the same digest.
 */
#include "incw/md5.h"

#include <string.h>

namespace {

// Per-round shift amounts and the sine-derived constants of RFC 1321.
const unsigned kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391,
};

// n must be 1 to 31, as a shift by 32 is undefined; the shifts in the table run from 4 to 23.
uint32_t rotate_left(uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

// The word 0x67452301 is written as the bytes 01 23 45 67.
void md5_encode(unsigned char *out, const uint32_t *in, unsigned len) {
  for (unsigned i = 0, j = 0; j < len; i++, j += 4) {
    out[j] = (unsigned char)(in[i] & 0xff);
    out[j + 1] = (unsigned char)((in[i] >> 8) & 0xff);
    out[j + 2] = (unsigned char)((in[i] >> 16) & 0xff);
    out[j + 3] = (unsigned char)((in[i] >> 24) & 0xff);
  }
}

void md5_decode(uint32_t *out, const unsigned char *in, unsigned len) {
  for (unsigned i = 0, j = 0; j < len; i++, j += 4)
    out[i] = (uint32_t)in[j] | ((uint32_t)in[j + 1] << 8) | ((uint32_t)in[j + 2] << 16) |
             ((uint32_t)in[j + 3] << 24);
}

// The message word each of the 64 steps reads.
static const unsigned char kWord[64] = {
    0, 1, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
    1, 6, 11, 0,  5,  10, 15, 4,  9,  14, 3,  8,  13, 2,  7,  12,
    5, 8, 11, 14, 1,  4,  7,  10, 13, 0,  3,  6,  9,  12, 15, 2,
    0, 7, 14, 5,  12, 3,  10, 1,  8,  15, 6,  13, 4,  11, 2,  9};

// One round of 16 steps with its mixing function; each round's function is
// fixed, so the steps run without a choice per step.
template <typename Mix>
static inline void md5_round(uint32_t &a, uint32_t &b, uint32_t &c, uint32_t &d, const uint32_t x[16],
                             unsigned first, Mix mix) {
  // Unrolled, each step's constants, word and shift are fixed.
#pragma GCC unroll 16
  for (unsigned i = first; i < first + 16; i++) {
    // Computed before the words move along, since it needs all four old values. The sums wrap
    // modulo 2^32, as the algorithm requires.
    uint32_t next = b + rotate_left(a + mix(b, c, d) + kSine[i] + x[kWord[i]], kShift[i]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
}

void md5_transform(uint32_t state[4], const unsigned char block[64]) {
  uint32_t x[16];
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  memcpy(x, block, 64);  // the words are little-endian already
#else
  md5_decode(x, block, 64);
#endif
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  // A bitwise choice: where a bit of b is 1 the result takes c, elsewhere d. In the second round d
  // chooses between b and c.
  md5_round(a, b, c, d, x, 0, [](uint32_t b, uint32_t c, uint32_t d) { return (b & c) | (~b & d); });
  md5_round(a, b, c, d, x, 16, [](uint32_t b, uint32_t c, uint32_t d) { return (b & d) | (c & ~d); });
  md5_round(a, b, c, d, x, 32, [](uint32_t b, uint32_t c, uint32_t d) { return b ^ c ^ d; });
  md5_round(a, b, c, d, x, 48, [](uint32_t b, uint32_t c, uint32_t d) { return c ^ (b | ~d); });
  // Adding to the old state, not replacing it, chains this block to the ones before it.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

void md5_init(md5_context *ctx) {
  ctx->count[0] = ctx->count[1] = 0;
  ctx->state[0] = 0x67452301;
  ctx->state[1] = 0xefcdab89;
  ctx->state[2] = 0x98badcfe;
  ctx->state[3] = 0x10325476;
  memset(ctx->buffer, 0, sizeof ctx->buffer);
}

void md5_update(md5_context *ctx, const void *data, unsigned len) {
  const unsigned char *in = static_cast<const unsigned char *>(data);
  unsigned index = (ctx->count[0] >> 3) & 0x3F;
  uint32_t bits = (uint32_t)len << 3;
  ctx->count[0] += bits;
  // A sum smaller than what was added has wrapped, so one is carried into the high word. The next
  // line adds the top three bits of len, which the shift by 3 lost.
  if (ctx->count[0] < bits) ctx->count[1]++;
  ctx->count[1] += (uint32_t)len >> 29;
  unsigned room = 64 - index;
  unsigned i = 0;
  // With 10 bytes waiting and len 100, room is 54: one block is completed and transformed, and the
  // other 46 bytes, too few for a block, are kept.
  if (len >= room) {
    memcpy(&ctx->buffer[index], in, room);
    md5_transform(ctx->state, ctx->buffer);
    for (i = room; i + 63 < len; i += 64) md5_transform(ctx->state, &in[i]);
    index = 0;
  }
  memcpy(&ctx->buffer[index], &in[i], len - i);
}

void md5_final(md5_context *ctx, unsigned char digest[16]) {
  static const unsigned char kPadding[64] = {0x80};
  unsigned char bits[8];
  // The length must be saved before padding, because md5_update counts the padding too.
  md5_encode(bits, ctx->count, 8);
  unsigned index = (ctx->count[0] >> 3) & 0x3F;
  // Padding stops 8 bytes short of a block end, leaving space for the length. Index 10 gets 46
  // bytes; index 60 gets 60 and spills into a second block. The result is 1 to 64 bytes, so the
  // 0x80 marker is always written and the table is long enough.
  unsigned pad = index < 56 ? 56 - index : 120 - index;
  md5_update(ctx, kPadding, pad);
  md5_update(ctx, bits, 8);
  md5_encode(digest, ctx->state, 16);
  // The context needs md5_init before it is used again.
  memset(ctx, 0, sizeof *ctx);
}

void md5_digest_to_hex(const unsigned char digest[16], char *out) {
  static const char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 16; i++) {
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 0x0F];
  }
  out[32] = '\0';
}

// The block padded as md5_final pads it, and one transform.
static void one_block_digest(const void *data, size_t n, unsigned char digest[16]) {
  // n may be at most 55, so that the 0x80 marker lands before the length field at offset 56.
  unsigned char block[64] = {0};
  memcpy(block, data, n);
  block[n] = 0x80;
  const uint64_t bits = static_cast<uint64_t>(n) * 8;
  uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  memcpy(block + 56, &bits, 8);  // little-endian already, as the words are
  md5_transform(state, block);
  memcpy(digest, state, 16);
#else
  for (int i = 0; i < 8; i++) block[56 + i] = static_cast<unsigned char>(bits >> (8 * i));
  md5_transform(state, block);
  md5_encode(digest, state, 16);
#endif
}

void md5_digest(const void *data, size_t n, unsigned char digest[16]) {
  if (n <= 55) return one_block_digest(data, n, digest);
  md5_context ctx;
  md5_init(&ctx);
  md5_update(&ctx, data, (unsigned)n);
  md5_final(&ctx, digest);
}

// A len of zero or less gives the digest of the empty text.
void md5_hex(char *out, const void *data, int len) {
  unsigned char digest[16];
  md5_digest(data, data && len > 0 ? (size_t)len : 0, digest);
  md5_digest_to_hex(digest, out);
}
