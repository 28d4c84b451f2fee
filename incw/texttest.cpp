/*
 * Answers questions about text by walking its bytes, formats numbers with separators, and sorts
 * string arrays. The formatters form a chain: format_int_thousands prints the number as text,
 * format_thousands_static supplies one static buffer, and format_thousands does the work with
 * group_digits. The string comparators take pointers to entries, and the descending ones call the
 * ascending ones with the arguments swapped. sort_strings picks one of these four and hands it to
 * std::stable_sort.
 */
#include "incw/texttest.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "incw/heapstr.h"
#include "incw/textedit.h"

// Expects s to start with open: "(a(b))" gives 6, the place where depth returns to 0. With any
// other first byte depth is already 0 or less, and the result is 1.
int match_bracket(const char *s, char open, char close) {
  if (!s || !*s) return -3;
  if (open == close) return -4;
  int depth = 0;
  for (int i = 0; s[i]; i++) {
    if (s[i] == open) depth++;
    else if (s[i] == close) depth--;
    if (depth <= 0) return i + 1;
  }
  return -1;
}

// Skips everything before the first bracket, so "x(a)" gives 4. 0 means that depth never came back
// to 0.
int match_bracket_simple(const char *s, char open, char close) {
  if (!s) return 0;
  int depth = 0;
  for (int i = 0; s[i]; i++) {
    if (s[i] == open) depth++;
    else if (s[i] == close) depth--;
    else continue;
    if (depth == 0) return i + 1;
  }
  return 0;
}

// Only the first byte of open and of close counts. A positive result means more opening than
// closing brackets; their order is not checked.
int bracket_balance(const char *s, const char *open, const char *close) {
  if (!s || !*s || !open || !close) return 0;
  int balance = 0;
  for (; *s; s++) {
    if (*s == open[0]) balance++;
    if (*s == close[0]) balance--;
  }
  return balance;
}

int is_space_char(int c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

int is_operator_start(const char *s) {
  return s && *s && strchr_pos("+-/*%!~&|^<>?=", *s) > 0;
}

static bool ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
static bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// NULL and empty texts pass, here and in is_all_alpha.
int is_all_alnum(const char *s) {
  for (; s && *s; s++)
    if (!ascii_alpha(*s) && !ascii_digit(*s)) return 0;
  return 1;
}

int is_all_alpha(const char *s) {
  for (; s && *s; s++)
    if (!ascii_alpha(*s)) return 0;
  return 1;
}

int count_char(const char *s, int c) {
  int n = 0;
  for (; s && *s; s++) n += *s == (char)c;
  return n;
}

int count_set_chars(const char *s, const char *set) {
  if (!s || !set) return 0;
  int n = 0;
  for (; *s; s++) {
    if (strchr_pos(set, *s) == 0) continue;
    n++;
    if (s[0] == '\\' && s[1] == '\\') s++;  // an escaped backslash counts once
  }
  return n;
}

int count_set_chars_nocase(const char *s, const char *set) {
  if (!s || !set) return 0;
  int n = 0;
  for (; *s; s++) n += strchr_pos_nocase(set, *s) > 0;
  return n;
}

// Only the last '*' is ever retried, each time taking one more byte. For "abcbd" against "a*bd"
// the first 'b' fits but 'c' does not fit 'd', so matching restarts from the next byte until "bd"
// fits at the end.
int wildcard_match(const char *text, const char *pattern, short nocase) {
  if (!text || !pattern) return 0;
  auto same = [nocase](char p, char t) {
    return p == '?' || (nocase ? ascii_tolower(p) == ascii_tolower(t) : p == t);
  };
  const char *t = text, *p = pattern;
  const char *star_p = NULL, *star_t = NULL;  // where to retry after the last '*'
  while (*t) {
    if (*p == '*') {
      while (*p == '*') p++;
      // A '*' that ends the pattern takes whatever text is left.
      if (!*p) return 1;
      star_p = p;
      star_t = t;
    } else if (*p && same(*p, *t)) {
      p++;
      t++;
    } else if (star_p) {
      p = star_p;
      t = ++star_t;
    } else {
      return 0;
    }
  }
  while (*p == '*') p++;
  return *p == '\0';
}

namespace {

const int kMaxIntegerPart = 100;
const size_t kOutLimit = FORMAT_THOUSANDS_SIZE - 1;

// The integer part grouped from the right, sign first; empty when too long.
std::string group_digits(const char *intpart, char sep, int group) {
  std::string out;
  const char *digits = intpart;
  if (*digits == '-' || *digits == '+') out += *digits++;
  int n = (int)strlen(digits);
  for (int i = 0; i < n; i++) {
    // A separator goes where a multiple of group digits remains: "-1234567" by 3 has 7 digits, so
    // before i 1 and i 4, giving "-1,234,567".
    if (i > 0 && (n - i) % group == 0) out += sep;
    out += digits[i];
  }
  // The limit counts the sign and separators as well as the digits.
  if ((int)out.size() > kMaxIntegerPart) out.clear();
  return out;
}

bool only_blanks(const char *s) {
  for (; *s; s++)
    if (*s != ' ' && *s != '\t') return false;
  return true;
}

}  // namespace

char *format_thousands(const char *src, char *out, int decimals, char sep, int group) {
  if (!out) return NULL;
  // The zero fill also ends the text after the '.' stored below, where strcat_max appends. As it
  // comes before src is read, src must not lie in out.
  memset(out, 0, FORMAT_THOUSANDS_SIZE);
  if (!src || !*src || group < 1 || only_blanks(src)) return out;
  if (decimals < 0) decimals = 0;
  char intpart[kMaxIntegerPart + 1];
  copy_until_chars(intpart, src, ".", kMaxIntegerPart);
  trim_set(intpart, " ");
  int ndigits = (int)strlen(intpart);
  if (intpart[0] == '-' || intpart[0] == '+') ndigits--;
  if (ndigits <= group) {
    // Needs no separator: the text is kept as it is, cut after the decimals.
    strcpy_max(out, src, (int)kOutLimit);
    char *dot = strchr(out, '.');
    // Decimals are cut, not rounded: "123.4567" with 2 gives "123.45". The length test keeps the
    // cut inside the text.
    if (dot && strlen(dot + 1) > (size_t)decimals) dot[1 + decimals] = '\0';
    return out;
  }
  std::string grouped = group_digits(intpart, sep, group);
  if (grouped.empty()) return NULL;
  char *end = strcat_max(out, grouped.c_str(), (int)grouped.size());
  const char *dot = strchr(src, '.');
  if (dot) {
    *end++ = '.';
    // What is left of the 255 usable bytes caps the decimals, whatever the caller asks for.
    int room = (int)(kOutLimit - (size_t)(end - out));
    strcat_max(out, dot + 1, std::min(decimals, room));
  }
  return out;
}

// The result lasts until the next call here or to format_int_thousands, which shares the buffer.
char *format_thousands_static(const char *src, int decimals, char sep, int group) {
  static char out[FORMAT_THOUSANDS_SIZE];
  return format_thousands(src, out, decimals, sep, group);
}

char *format_int_thousands(int n, int decimals, char sep, int group) {
  char text[16];
  snprintf(text, sizeof text, "%d", n);
  return format_thousands_static(text, decimals, sep, group);
}

void print_repeat(int c, int count, int newline) {
  if (count > 0) {
    char *run = (char *)malloc((size_t)count);
    if (run) {
      memset(run, c, (size_t)count);
      fwrite(run, 1, (size_t)count, stdout);
      free(run);
    } else {
      // Without memory for the run, the bytes go out one at a time.
      for (int i = 0; i < count; i++) putchar(c);
    }
  }
  if (newline) putchar('\n');
}

static const char *text_or_empty(const char *const *p) { return p && *p ? *p : ""; }

int compare_str_asc(const char *const *a, const char *const *b) {
  // Unsigned bytes make values from 0x80 up sort after ASCII. A prefix sorts first: "ab" against
  // "abc" gives 0 - 'c'.
  const unsigned char *x = (const unsigned char *)text_or_empty(a);
  const unsigned char *y = (const unsigned char *)text_or_empty(b);
  for (; *x && *x == *y; x++, y++) {
  }
  return (int)*x - (int)*y;
}

int compare_str_desc(const char *const *a, const char *const *b) { return compare_str_asc(b, a); }

// As the C runtime's caseless comparison: both sides lower-cased, ASCII only.
int compare_stri_asc(const char *const *a, const char *const *b) {
  const char *x = text_or_empty(a), *y = text_or_empty(b);
  for (;; x++, y++) {
    int cx = (unsigned char)ascii_tolower(*x), cy = (unsigned char)ascii_tolower(*y);
    if (cx != cy || !cx) return cx - cy;
  }
}

int compare_stri_desc(const char *const *a, const char *const *b) { return compare_stri_asc(b, a); }

// A NaN on either side fails both tests and compares as equal.
int compare_doubles(const double *a, const double *b) { return *a < *b ? -1 : (*a > *b ? 1 : 0); }

// Comparing avoids the wraparound that subtracting unsigned values would bring.
int compare_uint(const unsigned *a, const unsigned *b) { return *a < *b ? -1 : (*a > *b ? 1 : 0); }

void sort_strings(char ***array, int count, short ascending, short nocase) {
  if (!array || !*array || count < 2) return;
  // Only an ascending of exactly 1 sorts upward; any other value sorts downward.
  int (*cmp)(const char *const *, const char *const *) =
      nocase ? (ascending == 1 ? compare_stri_asc : compare_stri_desc)
             : (ascending == 1 ? compare_str_asc : compare_str_desc);
  std::stable_sort(*array, *array + count,
                   [cmp](const char *x, const char *y) { return cmp(&x, &y) < 0; });
}
