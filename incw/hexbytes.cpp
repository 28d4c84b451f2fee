/*
 * Converts between bytes and hexadecimal text, with hex_digit_value as the shared test and decoder
 * of a digit. Decoding pairs is lenient: a character that is no hex digit counts as zero, so
 * callers that must reject bad text check it with is_hex_string first.
 */
#include "incw/hexbytes.h"

#include <string.h>

int hex_digit_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int is_hex_char(int c) { return hex_digit_value(c) >= 0; }

// An empty text passes, since no character fails; NULL does not.
int is_hex_string(const char *s) {
  if (!s) return 0;
  for (; *s; s++)
    if (!is_hex_char((unsigned char)*s)) return 0;
  return 1;
}

// count tells a missing number from a zero: "4G" gives 4 with count 1, "G" gives 0 with count 0.
int parse_hex_byte(const char *s, int *count) {
  int value = 0, n = 0;
  while (s && n < 2 && is_hex_char((unsigned char)s[n])) {
    value = value * 16 + hex_digit_value((unsigned char)s[n]);
    n++;
  }
  if (count) *count = n;
  return value;
}

int hex_pair_to_byte(const char pair[2]) {
  unsigned char hi = (unsigned char)pair[0];
  // Tested before pair[1] is read, so a text that ends here is not read past its NUL.
  if (hi == 0 || hi >= 0x80) return 0;
  unsigned char lo = (unsigned char)pair[1];
  if (lo == 0 || lo >= 0x80) return 0;
  int h = hex_digit_value(hi), l = hex_digit_value(lo);
  return (h < 0 ? 0 : h) * 16 + (l < 0 ? 0 : l);
}

static const char kHexUpper[] = "0123456789ABCDEF";

const char *byte_to_hex(unsigned byte) {
  static char text[3];
  text[0] = kHexUpper[(byte >> 4) & 0xF];
  text[1] = kHexUpper[byte & 0xF];
  text[2] = '\0';
  return text;
}

// bytes caps the input bytes converted, not the characters written; buf needs twice that plus one.
// With nothing to convert buf is left untouched, without even a NUL.
char *bytes_to_hex(const unsigned char *data, int n, char *buf, int bytes) {
  if (!data || !buf || n <= 0 || bytes <= 0) return buf;
  int count = n < bytes ? n : bytes;
  for (int i = 0; i < count; i++) {
    buf[2 * i] = kHexUpper[data[i] >> 4];
    buf[2 * i + 1] = kHexUpper[data[i] & 0xF];
  }
  buf[2 * count] = '\0';
  return buf;
}

char *hex_to_bytes(const char *hex, char *buf, int bytes) {
  if (!hex || !buf) return buf;
  size_t len = strlen(hex);
  // Rounds up for an odd digit: "ABC" needs 2 bytes and gives 0xAB, 0x00. buf must hold one byte
  // more than the bytes argument, for the NUL; text that is too short or too long leaves it
  // unchanged.
  size_t need = (len + 1) / 2;
  if (len < 2 || bytes < 0 || need > (size_t)bytes) return buf;
  for (size_t i = 0; i < need; i++) {
    // A lone last digit meets the terminating NUL and gives a zero byte.
    buf[i] = (char)hex_pair_to_byte(hex + 2 * i);
  }
  buf[need] = '\0';
  return buf;
}
