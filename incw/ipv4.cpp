#include "incw/ipv4.h"

#include <stdio.h>
#include <string.h>

char *long_to_ip(char *rec, unsigned value) {
  if (!rec) return rec;
  snprintf(rec, 16, "%u.%u.%u.%u", (value >> 24) & 0xFF, (value >> 16) & 0xFF,
           (value >> 8) & 0xFF, value & 0xFF);
  return rec;
}

// The next call overwrites the shared buffer.
const char *long_to_ip_static(unsigned value) {
  static char rec[16];
  return long_to_ip(rec, value);
}

int count_dots(const char *s) {
  int n = 0;
  for (; s && *s; s++) n += *s == '.';
  return n;
}

// Digits after a leading '0', read as octal with each digit at face value.
unsigned octal_octet_value(const char *s) {
  // "010" gives 8, and "09" gives 9 because the digit 9 is not refused.
  if (!s || s[0] != '0') return 0;
  s++;
  size_t n = strspn(s, "0123456789");
  if (n > 4) return 0;
  unsigned value = 0;
  for (size_t i = 0; i < n; i++) value = value * 8 + (unsigned)(s[i] - '0');
  return value;
}

static bool octet_value(const char *text, unsigned *value) {
  size_t len = strlen(text);
  if (text[0] == '0') {
    *value = octal_octet_value(text);
  } else {
    if (len == 4) return false;
    *value = 0;
    for (size_t i = 0; i < len; i++) *value = *value * 10 + (unsigned)(text[i] - '0');
  }
  return *value < 256;
}

unsigned ip_to_long(const char *s) {
  if (!s || !*s || count_dots(s) > 3) return 0;
  char octet[5] = {0};
  int digits = 0, octets = 0;
  unsigned result = 0;
  for (const char *p = s;; p++) {
    if (*p >= '0' && *p <= '9') {
      if (digits < 4) octet[digits++] = *p;
      continue;
    }
    if (*p != '.' && *p != ' ' && *p != '\0') continue;
    unsigned value;
    // An empty octet counts as 0, so "1..2" reads as 1.0.2.0. The octet count is checked before
    // the shift below, which would be negative for a fifth octet.
    if (!octet_value(octet, &value) || octets >= 4) return 0;
    result |= value << (24 - 8 * octets);
    octets++;
    memset(octet, 0, sizeof octet);
    digits = 0;
    if (!*p) break;
  }
  return result;
}
