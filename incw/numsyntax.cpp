/*
 * Tests a NUL-terminated word by scanning it from the left, with no shared state and 0 as the
 * answer for null. The tests differ over leading blanks, signs and empty text, so one cannot
 * replace another.
 */
#include "incw/numsyntax.h"

#include <string.h>

static bool is_blank(char c) { return c == ' ' || c == '\t'; }
static bool is_digit(char c) { return c >= '0' && c <= '9'; }
static bool is_sign(char c) { return c == '+' || c == '-'; }

static const char *skip_blanks(const char *s) {
  while (is_blank(*s)) s++;
  return s;
}

int is_decimal(const char *s) {
  if (!s) return 0;
  s = skip_blanks(s);
  if (is_sign(*s)) {
    s++;
    if (!is_digit(*s) && *s != '.') return 0;
  }
  int digits = 0, points = 0;
  for (; *s; s++) {
    if (is_digit(*s)) digits++;
    else if (*s == '.' && ++points == 1) continue;
    else return 0;
  }
  // Requiring a digit rejects "", "." and "-.", while "5." and "-.5" pass.
  return digits > 0;
}

int is_integer(const char *s) {
  if (!s) return 0;
  s = skip_blanks(s);
  if (is_sign(*s)) s++;
  if (!*s) return 0;
  for (; *s; s++)
    if (!is_digit(*s)) return 0;
  return 1;
}

// Unlike is_decimal it skips no blanks, so " 1.5" gives 0.
int is_real_with_point(const char *s) {
  if (!s) return 0;
  if (is_sign(*s)) s++;
  int digits = 0, points = 0;
  for (; *s; s++) {
    if (is_digit(*s)) digits++;
    else if (*s == '.') points++;
    else return 0;
  }
  return points == 1 && digits > 0;
}

int is_numeric_chars(const char *s) {
  if (!s) return 0;
  int points = 0;
  for (const char *p = s; *p; p++) {
    if (*p == '.') {
      // A point in first place is not counted, so ".5.3" passes and "1.5.3" fails.
      if (p != s) points++;
    } else if (!is_digit(*p) && !is_sign(*p)) {
      return 0;
    }
  }
  return points <= 1;
}

// Empty text gives 1. The loop stops before the NUL, which strchr would otherwise find in any set.
static int only_chars_of(const char *s, const char *set) {
  if (!s) return 0;
  for (; *s; s++)
    if (!strchr(set, *s)) return 0;
  return 1;
}

int is_octal_digits(const char *s) { return only_chars_of(s, "01234567"); }
int is_binary_digits(const char *s) { return only_chars_of(s, "01"); }
int is_hex_digits(const char *s) { return only_chars_of(s, "0123456789abcdefABCDEF"); }

// Only the character set is checked on either side of the letter: "1e+5" passes, and so does "e5",
// but "1e" fails.
int is_exponent_number(const char *s) {
  if (!s) return 0;
  static const char kSet[] = "+-.0123456789";
  size_t mantissa = strspn(s, kSet);
  s += mantissa;
  if (*s != 'e' && *s != 'E') return 0;
  s++;
  size_t exponent = strspn(s, kSet);
  return exponent > 0 && s[exponent] == '\0';
}

static bool is_radix_letter(char c) {
  return c == 'b' || c == 'o' || c == 'x' || c == 'X' || c == 'r';
}

int classify_number(const char *s) {
  if (!s) return 0;
  s = skip_blanks(s);
  if (!*s) return 0;
  if (is_sign(*s)) s++;
  int points = 0;
  if (*s == '.') {
    points++;
    s++;
  }
  if (!is_digit(*s)) return 0;
  s++;
  // A radix literal such as 0x1F counts as an integer when a digit follows
  // the letter; 0xFF falls through to the scan below and fails there.
  if (is_radix_letter(*s)) {
    s++;
    if (is_digit(*s)) return 1;
  }
  for (; *s; s++) {
    if (is_digit(*s)) continue;
    if (*s == '.' && ++points < 2) continue;
    return 0;
  }
  // A single point anywhere makes it real: "5." and "-.5" give 2, "42" gives 1.
  return points == 1 ? 2 : 1;
}
