/*
 * Packs text made of digits and a few marks into 4-bit codes and unpacks it again. Code 0 stands
 * for no character, so packing stops at the first character outside the set and unpacking stops at
 * the first zero half. Both directions return heap memory that the caller releases with free().
 */
#include "incw/packnum.h"

#include <stdlib.h>
#include <string.h>

static int pack_code(char c) {
  if (c >= '0' && c <= '9') return c - '0' + 1;
  switch (c) {
    case '+': return 0xB;
    case ',': return 0xC;
    case '-': return 0xD;
    case '.': return 0xE;
    case ' ': return 0xF;
    default: return 0;
  }
}

static char unpack_code(int code) {
  static const char kChars[] = "\0" "0123456789+,-. ";
  return kChars[code & 0xF];
}

unsigned char *pack_number_string(const char *s, int n) {
  if (!s || !*s) return nullptr;
  size_t len = strlen(s);
  if (n > 0 && (size_t)n < len) len = (size_t)n;
  size_t count = 0;
  while (count < len && pack_code(s[count])) count++;
  // Rounds up for an odd count; the extra byte stays zero as the end mark. "12.5" gives 23 E6 00
  // and "123" gives 23 40 00, in hexadecimal. With no packable first character the result is one
  // zero byte, not NULL.
  unsigned char *out = static_cast<unsigned char *>(calloc((count + 1) / 2 + 1, 1));
  if (!out) return nullptr;
  for (size_t i = 0; i < count; i++) {
    int code = pack_code(s[i]);
    out[i / 2] |= (unsigned char)(i % 2 == 0 ? code << 4 : code);
  }
  return out;
}

char *unpack_number_string(const unsigned char *packed, int n) {
  if (!packed || !packed[0]) return nullptr;
  size_t bytes = 0;
  while (packed[bytes] && (n <= 0 || bytes < (size_t)n)) bytes++;
  char *out = static_cast<char *>(malloc(2 * bytes + 1));
  if (!out) return nullptr;
  size_t len = 0;
  for (size_t i = 0; i < bytes; i++) {
    int hi = packed[i] >> 4, lo = packed[i] & 0xF;
    if (!hi) break;  // code 0 ends the text
    out[len++] = unpack_code(hi);
    if (lo) out[len++] = unpack_code(lo);
  }
  out[len] = '\0';
  return out;
}
