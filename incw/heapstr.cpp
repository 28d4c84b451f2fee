/*
 * Grows and frees heap strings through the caller's own pointer, converts between Windows-1252
 * bytes and UTF-16 units, and does bounded copies and byte searches. When an append runs out of
 * memory the old text is freed too, the caller's pointer becomes NULL and heapstr_alloc_failed is
 * set, so a caller can't fall back on what it had. The set and substring searches are thin
 * wrappers over set_search and substring_search, which take the case rule and the direction as
 * flags. Case folding touches ASCII letters only.
 */
#include "incw/heapstr.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int heapstr_alloc_failed = 0;

// A positive n caps the bytes taken from s; zero or less appends all of it. A NULL *buf starts a
// new string, and a NULL s leaves the text as it is. s must not point into *buf, because realloc
// may move that block before the copy reads it.
char *heapstr_append(char **buf, const char *s, int n) {
  if (!buf || !s) return buf ? *buf : NULL;
  int add = n > 0 ? strlen_max(s, n) : (int)strlen(s);
  size_t old = *buf ? strlen(*buf) : 0;
  char *grown = (char *)realloc(*buf, old + (size_t)add + 1);
  if (!grown) {
    // A failed realloc leaves the old block allocated, so it is released before the pointer to it
    // is cleared.
    free(*buf);
    *buf = NULL;
    heapstr_alloc_failed = HEAPSTR_NO_MEMORY;
    return NULL;
  }
  memcpy(grown + old, s, (size_t)add);
  grown[old + (size_t)add] = '\0';
  *buf = grown;
  return grown;
}

char *heapstr_append_char(char **buf, int c) {
  if (!buf) return NULL;
  size_t old = *buf ? strlen(*buf) : 0;
  char *grown = (char *)realloc(*buf, old + 2);
  if (!grown) {
    free(*buf);
    *buf = NULL;
    heapstr_alloc_failed = HEAPSTR_NO_MEMORY;
    return NULL;
  }
  grown[old] = (char)c;
  grown[old + 1] = '\0';
  *buf = grown;
  return grown;
}

// Clears the caller's pointer as it frees, so a second call does nothing.
char *heapstr_free(char **buf) {
  if (buf && *buf) {
    free(*buf);
    *buf = NULL;
  }
  return NULL;
}

// *out must be NULL on entry: anything else ends the program, since storing the new block would
// lose the one already held. A length of 0 is raised to 1, so the result then holds one fill byte
// before its NUL.
char *makestr(char **out, unsigned len, int fill) {
  if (*out != NULL) fatal_exit("makestr in != NULL", 0);
  if (len == 0) len = 1;
  char *s = (char *)malloc((size_t)len + 1);
  if (s) {
    memset(s, fill, len);
    s[len] = '\0';
  } else {
    heapstr_alloc_failed = HEAPSTR_NO_MEMORY;
  }
  *out = s;
  return s;
}

// The ANSI code page is Windows-1252; its 0x80-0x9F row differs from Latin-1.
static const char16_t cp1252_high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A zero in the table marks a byte the code page leaves undefined, which then maps to its own
// value: 0x80 gives 0x20AC, but 0x81 gives 0x0081.
char16_t ansi_to_unit(unsigned char b) {
  if (b >= 0x80 && b < 0xA0 && cp1252_high[b - 0x80]) return cp1252_high[b - 0x80];
  return b;
}

// The inverse of ansi_to_unit. 0x20AC is found at index 0 and gives 0x80, while the unit 0x0080
// gives '?', because that byte is already taken by another character.
static char cp1252_from_unit(char16_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return (char)u;
  for (int i = 0; i < 32; i++)
    if (cp1252_high[i] && cp1252_high[i] == u) return (char)(0x80 + i);
  // The five bytes the code page leaves undefined stand for themselves.
  if (u >= 0x80 && u < 0xA0 && !cp1252_high[u - 0x80]) return (char)u;
  return '?';
}

// The caller frees the result. A text longer than a positive max gives NULL, not a shortened copy;
// max of zero or less sets no limit.
char *wide_to_ansi(const char16_t *w, int max) {
  if (!w) return NULL;
  size_t units = 0;
  while (w[units]) units++;
  // One byte per unit is enough, as a surrogate pair shrinks to a single '?': a letter, a pair and
  // a letter are 4 units but 3 bytes.
  char *out = (char *)malloc(units + 1);
  if (!out) return NULL;
  size_t n = 0;
  for (size_t i = 0; i < units; i++) {
    char16_t u = w[i];
    // A surrogate pair is one character that the code page cannot show.
    if (u >= 0xD800 && u <= 0xDBFF && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) i++;
    out[n++] = cp1252_from_unit(u);
  }
  out[n] = '\0';
  if (max > 0 && (int)n > max) {
    free(out);
    return NULL;
  }
  return out;
}

void fatal_exit(const char *msg, int code) {
  if (msg && *msg) fputs(msg, stdout);
  fflush(stdout);
  // An internal fault is never a success, whatever code the caller passes.
  exit(code != 0 ? code : 1);
}

// dst needs room for n + 1 bytes: "hello" with n = 3 writes "hel" and a NUL. With n of zero or
// less only the NUL is written.
char *strcpy_max(char *dst, const char *src, int n) {
  if (!dst || !src) return dst;
  int i = 0;
  for (; i < n && src[i]; i++) dst[i] = src[i];
  dst[i] = '\0';
  return dst;
}

// n limits the bytes added, not the total length. The result is the new end of the text, not dst,
// so a further append can start there without measuring the text again.
char *strcat_max(char *dst, const char *src, int n) {
  if (!dst || !src) return dst;
  char *end = dst + strlen(dst);
  int i = 0;
  for (; i < n && src[i]; i++) end[i] = src[i];
  end[i] = '\0';
  return end + i;
}

// Reads no byte beyond the first max, so s needs no NUL within that range.
int strlen_max(const char *s, int max) {
  if (!s || max <= 0) return 0;
  int n = 0;
  while (n < max && s[n]) n++;
  return n;
}

int strlen_upto(const char *s, int max) { return strlen_max(s, max); }

// Here n of zero or less means no limit, the opposite of strcpy_max. Copying "a=b" with stops "="
// gives "a"; a NULL src gives an empty text.
char *copy_until_chars(char *dst, const char *src, const char *stops, int n) {
  if (!dst) return dst;
  int i = 0;
  if (src) {
    bool have_stops = stops && *stops;
    for (; src[i] && (n <= 0 || i < n); i++) {
      if (have_stops && strchr(stops, src[i])) break;
      dst[i] = src[i];
    }
  }
  dst[i] = '\0';
  return dst;
}

char ascii_toupper(int c) {
  return (char)((c >= 'a' && c <= 'z') ? c - 0x20 : c);
}

char ascii_tolower(int c) {
  return (char)((c >= 'A' && c <= 'Z') ? c + 0x20 : c);
}

char fold_upper(int c) { return ascii_toupper(c); }

bool equal_nocase(const char *a, const char *b) {
  if (!a || !b) return false;
  for (; *a && *b; a++, b++)
    if (ascii_tolower(*a) != ascii_tolower(*b)) return false;
  // The loop ends at the shorter text's NUL, so this holds only if both ended together: "ab" and
  // "abc" differ.
  return *a == *b;
}

int strchr_pos(const char *s, int c) {
  if (!s || !*s || (char)c == '\0') return 0;
  for (int i = 0; s[i]; i++)
    if (s[i] == (char)c) return i + 1;
  return 0;
}

int strchr_pos_nocase(const char *s, int c) {
  if (!s || !*s || (char)c == '\0') return 0;
  char f = fold_upper((char)c);
  for (int i = 0; s[i]; i++)
    if (fold_upper(s[i]) == f) return i + 1;
  return 0;
}

// The scan starts on the terminating NUL, so searching "abc" for 0 gives 4, where strchr_pos gives
// 0.
int strrchr_pos(const char *s, int c) {
  if (!s) return 0;
  int len = (int)strlen(s);
  for (int i = len; i >= 0; i--)
    if (s[i] == (char)c) return i + 1;
  return 0;
}

// Forward searches stop at the first hit without measuring the whole text, so
// a caller that walks a long text hit by hit stays linear.
static int set_search(const char *s, const char *set, bool nocase, bool last) {
  if (!s || !*s || !set || !*set) return 0;
  int len = last ? (int)strlen(s) : 0;
  for (int k = 0; last ? k < len : s[k] != '\0'; k++) {
    // k counts steps and i is the byte looked at: searching "abc" from the end, k = 0 looks at
    // index 2.
    int i = last ? len - 1 - k : k;
    if (nocase ? strchr_pos_nocase(set, s[i]) : strchr_pos(set, s[i])) return i + 1;
  }
  return 0;
}

int strpbrk_pos(const char *s, const char *set) { return set_search(s, set, false, false); }
int strpbrk_pos_nocase(const char *s, const char *set) { return set_search(s, set, true, false); }
int find_any_of(const char *s, const char *set) { return set_search(s, set, false, false); }
int find_set_char(const char *s, const char *set) { return set_search(s, set, false, false); }
int find_set_char_nocase(const char *s, const char *set) { return set_search(s, set, true, false); }
int strrpbrk_pos(const char *s, const char *set) { return set_search(s, set, false, true); }
int strrpbrk_pos_nocase(const char *s, const char *set) { return set_search(s, set, true, true); }

static bool match_at(const char *p, const char *needle, int nlen, bool nocase) {
  for (int j = 0; j < nlen; j++) {
    char a = p[j], b = needle[j];
    if (nocase ? fold_upper(a) != fold_upper(b) : a != b) return false;
  }
  return true;
}

static int substring_search(const char *hay, const char *needle, bool nocase, bool last) {
  if (!hay || !*hay || !needle || !*needle) return 0;
  int nlen = (int)strlen(needle);
  // Measures no more of hay than the needle's length, which keeps a forward search from scanning a
  // long text twice. It also ensures that the backward start, hlen - nlen, is not negative.
  if (strlen_max(hay, nlen) < nlen) return 0;
  if (!last) {
    // match_at stops at the first difference, the hay's NUL included.
    for (int i = 0; hay[i]; i++)
      if (match_at(hay + i, needle, nlen, nocase)) return i + 1;
    return 0;
  }
  int hlen = (int)strlen(hay);
  // Starts at the last place where the needle fits: "abc" in "abcabc" is tried at index 3 first
  // and gives position 4.
  for (int i = hlen - nlen; i >= 0; i--)
    if (match_at(hay + i, needle, nlen, nocase)) return i + 1;
  return 0;
}

int instr(const char *hay, const char *needle) { return substring_search(hay, needle, false, false); }
int instr_nocase(const char *hay, const char *needle) { return substring_search(hay, needle, true, false); }
int rinstr(const char *hay, const char *needle) { return substring_search(hay, needle, false, true); }
int rinstr_nocase(const char *hay, const char *needle) { return substring_search(hay, needle, true, true); }
