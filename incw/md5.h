// MD5 message digest (RFC 1321): digests of texts and files, and the first
// step of every hash_table bucket choice.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct md5_context {
  uint32_t state[4];  // chaining words A, B, C, D
  uint32_t count[2];  // bit count, low word first
  unsigned char buffer[64];
};

void md5_init(md5_context *ctx);
void md5_update(md5_context *ctx, const void *data, unsigned len);
void md5_final(md5_context *ctx, unsigned char digest[16]);
// The digest of n bytes at once; a text of one block (at most 55 bytes, as
// most keys are) takes one transform and no context.
void md5_digest(const void *data, size_t n, unsigned char digest[16]);
void md5_transform(uint32_t state[4], const unsigned char block[64]);
// Little-endian conversion; len counts bytes and is a multiple of 4.
void md5_encode(unsigned char *out, const uint32_t *in, unsigned len);
void md5_decode(uint32_t *out, const unsigned char *in, unsigned len);

// Text form: 32 lower-case hex characters and a NUL (33 bytes).
void md5_digest_to_hex(const unsigned char digest[16], char *out);
void md5_hex(char *out, const void *data, int len);
// Digest of a whole file; 1 on success, 0 (out empty) when it cannot be read.
int md5_file(const char *path, char *out);
