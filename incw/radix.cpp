/*
 * Converts integers to digit text and back. The writers for a chosen base build their digits from
 * the right end of a local buffer, because the lowest digit comes out first. The readers answer 0
 * for text they reject, so a caller cannot tell that from a real zero. i64toa_base and
 * int64_to_octal return strdup copies that the caller frees; the other writers fill the caller's
 * buffer.
 */
#include "incw/radix.h"

#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "incw/heapstr.h"
#include "incw/hexbytes.h"

char *itoa_base(int value, char *dst, int dstlen, int base) {
  if (!dst) return dst;
  if (dstlen > 0) dst[0] = '\0';
  // Fewer than 32 bytes are refused even when the number would fit; dst is then an empty string if
  // it has any room.
  if (base < 2 || base > 32 || dstlen < 32) return dst;
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
  char text[ITOA_BASE_MAX];
  int pos = ITOA_BASE_MAX - 1;
  text[pos] = '\0';
  // Negating as unsigned also handles the smallest int, whose magnitude 0x80000000 does not fit in
  // an int.
  uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
  do {
    text[--pos] = kDigits[magnitude % (unsigned)base];
    magnitude /= (unsigned)base;
  } while (magnitude);
  if (value < 0) text[--pos] = '-';
  int len = ITOA_BASE_MAX - 1 - pos;
  // A negative number in base 2 needs 34 bytes; a smaller buffer stays empty.
  if (len + 1 > dstlen) return dst;
  memcpy(dst, text + pos, (size_t)len + 1);
  return dst;
}

// "X" sits at position 16, beyond the digits of every base accepted here. It thus counts as a
// known character that ends a number, not as trailing text to skip.
static const char kRadixTable[] = "0123456789ABCDEFX";

static int radix_position(char c) {
  const char *p = strchr(kRadixTable, ascii_toupper((unsigned char)c));
  // strchr also finds the terminating NUL, hence the separate test of c.
  return c && p ? (int)(p - kRadixTable) : -1;
}

uint64_t strtoi64_base(const char *s, short base) {
  if (!s || !*s || base < 2 || base > 16) return 0;
  // Reads from the right: unknown trailing characters are skipped, then digits are added until one
  // does not fit the base. "0x1F" in base 16 takes F and 1, stops at x and gives 31.
  int i = (int)strlen(s) - 1;
  while (i >= 0 && radix_position(s[i]) < 0) i--;
  uint64_t value = 0, weight = 1;
  for (; i >= 0; i--) {
    int p = radix_position(s[i]);
    if (p < 0 || p >= base) break;
    value += (uint64_t)p * weight;
    weight *= (uint64_t)base;
  }
  return value;
}

char *i64toa_base(uint64_t value, short base, short width) {
  if (base < 2 || base > 16) return nullptr;
  // 65 digits and the NUL fill the buffer exactly. Padding uses zeros: 10 in base 16 with width 4
  // gives "000A".
  if (width > 65) width = 65;
  char text[66];
  int pos = 65;
  text[pos] = '\0';
  do {
    text[--pos] = kRadixTable[value % (unsigned)base];
    value /= (unsigned)base;
  } while (value);
  while (65 - pos < width) text[--pos] = '0';
  return strdup(text + pos);
}

static const char *skip_blanks(const char *s) {
  while (*s == ' ' || *s == '\t') s++;
  return s;
}

// Skips "0x" or "&h" in any case.
static const char *skip_hex_prefix(const char *s) {
  if ((s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) ||
      (s[0] == '&' && (s[1] == 'h' || s[1] == 'H')))
    return s + 2;
  return s;
}

int32_t hex_to_int32(const char *s) {
  if (!s) return 0;
  s = skip_hex_prefix(skip_blanks(s));
  int len = (int)strlen(s);
  // Only the first eight characters count. A character among them that is no hex digit makes the
  // result 0, whereas hex_to_int64 stops there and keeps what it has: "12 " gives 0 here and 0x12
  // there.
  if (len > 8) len = 8;
  uint32_t sum = 0;
  for (int i = 0; i < len; i++) {
    int d = hex_digit_value((unsigned char)s[i]);
    if (d < 0) return 0;
    uint32_t shifted = (uint32_t)d << (4 * (len - 1 - i));
    if (shifted & 0x80000000u) return 0;  // would read as a negative number
    sum += shifted;
  }
  return (int32_t)sum;
}

int64_t hex_to_int64(const char *s) {
  if (!s) return 0;
  s = skip_hex_prefix(skip_blanks(s));
  uint64_t value = 0;
  int n = 0;
  for (; is_hex_char((unsigned char)s[n]); n++) {
    // A seventeenth digit rejects the text, even when the leading ones are zeros. Sixteen F digits
    // give -1.
    if (n >= 16) return 0;
    value = value << 4 | (uint64_t)hex_digit_value((unsigned char)s[n]);
  }
  return (int64_t)value;
}

int64_t bin_to_int64(const char *s) {
  if (!s || !*s) return 0;
  // Blanks are not skipped here, so a leading blank makes the result 0.
  if ((s[0] == '0' || s[0] == '&') && (s[1] == 'b' || s[1] == 'B')) s += 2;
  size_t len = strlen(s);
  // More digits than a 64-bit value holds give 0, as for hexadecimal texts.
  if (len == 0 || len > 64) return 0;
  uint64_t value = 0;
  for (; *s; s++) {
    if (*s != '0' && *s != '1') return 0;
    value = value << 1 | (uint64_t)(*s - '0');
  }
  return (int64_t)value;
}

char *int64_to_bin(int64_t value, char *buf, int len) {
  if (!buf) return buf;
  if (len > 64) len = 64;
  if (len < 0) len = 0;
  uint64_t v = (uint64_t)value;
  for (int i = 0; i < len; i++) buf[i] = (v >> (63 - i)) & 1 ? '1' : '0';
  buf[len] = '\0';
  return buf;
}

int64_t octal_to_int64(const char *s) {
  if (!s) return 0;
  s = skip_blanks(s);
  if (s[0] == '0' && (s[1] == 'o' || s[1] == 'O')) s += 2;
  uint64_t value = 0;
  for (int n = 0; n < 43 && s[n] >= '0' && s[n] <= '7'; n++)
    value = value << 3 | (uint64_t)(s[n] - '0');
  return (int64_t)value;
}

char *int64_to_octal(int64_t value, short prefix) {
  char text[32];
  // The text ends in a newline: 8 gives "10\n", or "0o10\n" with the prefix. Negative values print
  // as their unsigned 64-bit pattern.
  snprintf(text, sizeof text, prefix ? "0o%" PRIo64 "\n" : "%" PRIo64 "\n", (uint64_t)value);
  return strdup(text);
}

int parse_octal_escape(const char *s, int *ndigits) {
  int value = 0, n = 0;
  if (s) {
    s = skip_blanks(s);
    for (; n < 3 && s[n] >= '0' && s[n] <= '7'; n++) value = value * 8 + (s[n] - '0');
  }
  if (ndigits) *ndigits = n;
  // Three digits can reach 511, so only the low byte is kept: "101" gives 65 and "400" gives 0.
  // The digit count leaves out skipped blanks.
  return value & 0xFF;
}
