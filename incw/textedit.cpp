/*
 * Edits NUL-terminated text, mostly inside the caller's buffer. Trimming and byte replacement
 * shift or overwrite bytes in place, so the text never grows. Substring replacement finds matches
 * with instr or instr_nocase, whose positions count from 1 with 0 for no match, hence the
 * subtraction of 1 for an offset. The single replacements, in a buffer or on the heap, share
 * splice. The heap routines take a char ** because they may free the old block, which leaves
 * earlier copies of the pointer dangling.
 */
#include "incw/textedit.h"

#include <stdlib.h>
#include <string.h>

#include "incw/heapstr.h"

static bool in_set(const char *set, char c) { return strchr_pos(set, c) > 0; }

// With fill the text keeps its length: "abcdef", n 2, fill '*' gives "cdef**", ended by the old
// NUL. With fill 0 it shrinks to "cdef". An n beyond the length changes nothing.
char *shift_left_fill(char *s, int n, int fill) {
  if (!s || !*s || n <= 0) return s;
  size_t len = strlen(s);
  if ((size_t)n > len) return s;
  memmove(s, s + n, len - (size_t)n + 1);
  if (fill) memset(s + len - (size_t)n, fill, (size_t)n);
  return s;
}

// Each second c of a run goes: after a deletion the byte that moved into
// place is stepped over, so a run of n keeps n/2 rounded up.
char *squeeze_char(char *s, int c) {
  if (!s || !*s) return s;
  const char ch = (char)c;
  size_t r = 1, w = 1;
  while (s[r]) {
    if (s[r] == ch && s[w - 1] == ch) {
      r++;  // deleted
      // A deletion at the end leaves r on the NUL; copying that would carry r past the text.
      if (!s[r]) break;
    }
    s[w++] = s[r++];
  }
  s[w] = '\0';
  return s + w;
}

char *strip_first_if(char *s, const char *set) {
  if (!s || !set || !*set) return s;
  // strlen(s) bytes from s + 1 take in the NUL.
  if (in_set(set, s[0])) memmove(s, s + 1, strlen(s));
  return s;
}

char *strip_last_if(char *s, const char *set) {
  if (!s || !set || !*set || !*s) return s;
  size_t len = strlen(s);
  if (in_set(set, s[len - 1])) s[len - 1] = '\0';
  return s;
}

char *ltrim_set(char *s, const char *set) {
  if (!s || !*s || !set || !*set) return s;
  size_t skip = 0;
  while (s[skip] && in_set(set, s[skip])) skip++;
  if (skip) memmove(s, s + skip, strlen(s + skip) + 1);
  return s;
}

char *ltrim_char(char *s, int c) {
  // A c of '\0' would match the terminator of an empty text and run the loop past it.
  if (!s || (char)c == '\0') return s;
  size_t skip = 0;
  while (s[skip] == (char)c) skip++;
  if (skip) memmove(s, s + skip, strlen(s + skip) + 1);
  return s;
}

char *rtrim_set(char *s, const char *set) {
  if (!s || !*s || !set || !*set) return s;
  size_t len = strlen(s);
  while (len > 0 && in_set(set, s[len - 1])) len--;
  s[len] = '\0';
  return s;
}

char *rtrim_char(char *s, int c) {
  if (!s) return NULL;
  if ((char)c == '\0') return s;
  size_t len = strlen(s);
  while (len > 0 && s[len - 1] == (char)c) len--;
  s[len] = '\0';
  return s;
}

char *trim_set(char *s, const char *set) {
  if (!s || !set) return NULL;
  // The right end goes first, so ltrim_set has fewer bytes to move.
  rtrim_set(s, set);
  return ltrim_set(s, set);
}

char *replace_char(char *s, int from, int to) {
  if (!s) return s;
  for (char *p = s; *p; p++) {
    if (*p != (char)from) continue;
    *p = (char)to;
    // A to of '\0' cuts the text at the first match; going on would edit bytes beyond the new end.
    if (*p == '\0') break;
  }
  return s;
}

char *replace_set_chars(char *s, const char *set, int with) {
  if (!s || !*s || !set) return s;
  size_t w = 0;
  for (size_t r = 0; s[r]; r++) {
    if (!in_set(set, s[r]))
      s[w++] = s[r];
    else if ((char)with != '\0')
      s[w++] = (char)with;
  }
  s[w] = '\0';
  return s;
}

// Puts repl over the match of length flen at p inside a buffer of cap bytes.
// Returns false, changing nothing, when the result would not fit.
static bool splice(char *s, size_t cap, size_t p, size_t flen, const char *repl) {
  size_t len = strlen(s), rlen = strlen(repl);
  if (len + 1 > cap) return false;
  if (rlen > flen && len + rlen - flen >= cap) return false;
  // The tail moves first, NUL included, because a longer repl would overwrite it. Putting "XY"
  // over the 1 byte at p 1 of "abcd" moves 3 bytes from offset 2 to 3.
  memmove(s + p + rlen, s + p + flen, len - p - flen + 1);
  memcpy(s + p, repl, rlen);
  return true;
}

char *replace_first_nocase(char *s, int cap, const char *find, const char *repl) {
  if (!s || !find || !*find || !repl || !*repl || cap <= 0) return s;
  int pos = instr_nocase(s, find);
  if (pos == 0) return NULL;
  return splice(s, (size_t)cap, (size_t)pos - 1, strlen(find), repl) ? s : NULL;
}

// Unlike replace_first_nocase, missing arguments give NULL, and an empty repl is accepted and
// deletes the match.
char *replace_first_nocase_checked(char *s, int cap, const char *find, const char *repl) {
  if (!s || !find || !repl || cap <= 0) return NULL;
  if (strlen(s) + 1 > (size_t)cap) return NULL;
  int pos = instr_nocase(s, find);
  if (pos == 0) return NULL;
  return splice(s, (size_t)cap, (size_t)pos - 1, strlen(find), repl) ? s : NULL;
}

void replace_first_nocase_heap(char **text, const char *find, const char *repl) {
  if (!text || !*text || !**text || !find || !*find || !repl || !*repl) return;
  size_t len = strlen(*text), flen = strlen(find), rlen = strlen(repl);
  // The block grows before the search, so *text can change address even when nothing matches.
  if (rlen > flen) {
    char *grown = (char *)malloc(len + rlen - flen + 1);
    if (!grown) return;
    memcpy(grown, *text, len + 1);
    free(*text);
    *text = grown;
  }
  int pos = instr_nocase(*text, find);
  if (pos == 0) return;
  splice(*text, len + (rlen > flen ? rlen - flen : 0) + 1, (size_t)pos - 1, flen, repl);
}

char *replace_all_dynamic_nocase(char **text, const char *find, const char *repl) {
  if (!text || !*text || !find || !repl) return 0;
  if (instr_nocase(repl, find) > 0) return 0;  // the loop would never end
  // Each step refuses an empty repl, so repeating it would change nothing.
  if (!*repl) return *text;
  const bool grows = strlen(repl) > strlen(find);
  // Each pass searches from the start, so a match formed by an earlier replacement goes too: "ab"
  // to "b" turns "aab" into "ab", then "b".
  while (instr_nocase(*text, find) > 0) {
    char *old = *text;
    replace_first_nocase_heap(text, find, repl);
    if (grows && *text == old) break;  // out of memory: the text is as it was
  }
  return *text;
}

char *replaces_all_dynamic(char **text, const char *find, const char *repl) {
  if (!text || !*text || !find || !*find || !repl) return text ? *text : NULL;
  const size_t flen = strlen(find), rlen = strlen(repl);
  // Measure first, then fill one block of the final size.
  size_t out_len = 0;
  const char *p = *text;
  // "," to ", " in "a,b,c" counts 3 + 3 here, and the rest "c" makes 7. Replacements are not
  // searched again, so repl may contain find.
  for (int pos; (pos = instr(p, find)) > 0; p += pos - 1 + flen) out_len += (size_t)pos - 1 + rlen;
  out_len += strlen(p);
  if (out_len == 0) return heapstr_free(text);
  char *out = (char *)malloc(out_len + 1);
  // Without memory the old text stays in place and is returned.
  if (!out) return *text;
  char *w = out;
  p = *text;
  for (int pos; (pos = instr(p, find)) > 0; p += pos - 1 + flen) {
    memcpy(w, p, (size_t)pos - 1);
    memcpy(w + pos - 1, repl, rlen);
    w += (size_t)pos - 1 + rlen;
  }
  strcpy(w, p);
  free(*text);
  *text = out;
  return out;
}

char *replace_all(char *s, const char *find, const char *repl, int nocase) {
  if (!s || !*s || !find || !*find || !repl || !*repl) return s;
  const size_t flen = strlen(find), rlen = strlen(repl);
  if (rlen > flen) return s;
  // The result is never longer, so writing never overtakes reading.
  char *r = s, *w = s;
  for (int pos; (pos = nocase ? instr_nocase(r, find) : instr(r, find)) > 0;) {
    // The kept bytes can overlap their new place, so this needs memmove; w stays at or behind r.
    memmove(w, r, (size_t)pos - 1);
    w += pos - 1;
    memcpy(w, repl, rlen);
    w += rlen;
    r += pos - 1 + flen;
  }
  memmove(w, r, strlen(r) + 1);
  return s;
}
