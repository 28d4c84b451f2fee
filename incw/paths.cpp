/*
 * Works on path text alone and does not ask the file system about anything. The extracting
 * routines fill a caller's buffer, while the others edit the path in place or test it. Each
 * _static variant owns one buffer that its next call overwrites, so a result has to be used or
 * copied before then. Directory and file name split at the last backslash if there is one, whereas
 * extension and stem accept whichever separator comes last.
 */
#include "incw/paths.h"

#include <ctype.h>
#include <string.h>

static bool is_sep(char c) { return c == '\\' || c == '/'; }

// Clears n + 1 bytes, so the buffer must be one larger than n. Later copies rely on these zeros
// for their terminator.
static void clear_out(char *out, int n) { memset(out, 0, (size_t)n + 1); }

// Position of the last "\", else of the last "/", as the callers below want it.
static const char *last_backslash_else_slash(const char *path) {
  // A backslash wins even when a slash follows it: "a\b/c" splits after "a\", which makes the file
  // name "b/c".
  const char *p = strrchr(path, '\\');
  return p ? p : strrchr(path, '/');
}

char *get_dir_part(const char *path, char *out, int n) {
  if (!out) return out;
  if (n < 0) n = 0;
  clear_out(out, n);
  // A path of n or more characters gives an empty result, not a shortened one.
  if (!path || !*path || (int)strlen(path) >= n) return out;
  if (strcmp(path, ".") == 0 || strcmp(path, "..") == 0) {
    strcpy(out, path);
    return out;
  }
  const char *sep = last_backslash_else_slash(path);
  if (sep)
    memcpy(out, path, (size_t)(sep - path) + 1);
  else if (strchr(path, ':'))
    strcpy(out, path);
  size_t len = strlen(out);
  // Roots keep their separator: "C:\a" gives "C:\", because "C:" alone would mean the current
  // folder of that drive. "C:\dir\a" goes on to lose its trailing separator and gives "C:\dir".
  if ((len <= 3 && len >= 2 && out[1] == ':') || strcmp(out, "\\") == 0 || strcmp(out, "/") == 0)
    return out;
  while (len > 0 && out[len - 1] == '\\') out[--len] = '\0';
  while (len > 0 && out[len - 1] == '/') out[--len] = '\0';
  return out;
}

char *get_dir_part_static(const char *path) {
  static char buf[PATH_MAX_CHARS + 1];
  return get_dir_part(path, buf, PATH_MAX_CHARS);
}

char *get_file_name(const char *path, char *out) {
  if (!out) return out;
  clear_out(out, PATH_MAX_CHARS);
  if (!path || !*path || strcmp(path, ".") == 0 || strcmp(path, "..") == 0) return out;
  const char *sep = last_backslash_else_slash(path);
  // A name of 260 characters or more fills the buffer without a NUL from strncpy; the cleared last
  // byte ends it.
  strncpy(out, sep ? sep + 1 : path, PATH_MAX_CHARS);
  return out;
}

char *get_file_name_static(const char *path) {
  static char buf[PATH_MAX_CHARS + 1];
  return get_file_name(path, buf);
}

// The scan back for "." stops at either separator: on Linux a "/" ends the
// file name just as "\" does, so "a/b.c/d" has no extension.
char *get_extension(const char *path, char *out) {
  if (!out) return out;
  clear_out(out, PATH_MAX_CHARS);
  if (!path || !*path) return out;
  size_t len = strlen(path);
  for (size_t i = len; i-- > 0;) {
    if (is_sep(path[i])) break;
    if (path[i] == '.') {
      strncpy(out, path + i, PATH_MAX_CHARS);
      return out;
    }
  }
  // A final "*" with no dot in the name also stands for any extension: "src\*" gives ".*".
  if (path[len - 1] == '*') strcpy(out, ".*");
  return out;
}

char *get_extension_static(const char *path) {
  static char buf[PATH_MAX_CHARS + 1];
  return get_extension(path, buf);
}

char *get_file_stem(const char *path, char *out) {
  if (!out) return out;
  clear_out(out, PATH_MAX_CHARS);
  if (!path || !*path) return out;
  size_t len = strlen(path);
  char last = path[len - 1];
  if (is_sep(last) || last == ':') return out;
  size_t name = 0;  // first byte after the last separator
  for (size_t i = len; i-- > 0;)
    if (is_sep(path[i])) {
      name = i + 1;
      break;
    }
  // Without a dot the whole file name is the stem, a drive prefix included;
  // with one, the stem starts after the separator or drive colon before it.
  const char *dot = strrchr(path + name, '.');
  size_t start = name, end = len;
  if (dot) {
    end = (size_t)(dot - path);
    // "C:a.txt" has its dot at 3 and starts after the colon at 2, which gives "a".
    for (size_t i = end; i-- > name;)
      if (path[i] == ':') {
        start = i + 1;
        break;
      }
  }
  // A name whose only dot comes first, such as ".profile", has an empty stem.
  size_t n = end - start;
  if (n > PATH_MAX_CHARS) n = PATH_MAX_CHARS;
  memcpy(out, path + start, n);
  return out;
}

// Cuts the path in place at the n-th separator from the end, after dropping trailing blanks and
// the closing run of one kind of separator. "a\b\c" becomes "a\b" for n = 1 and "a" for n = 2.
char *path_strip_levels(char *path, int n) {
  if (!path || !*path || n <= 0) return path;
  size_t len = strlen(path);
  while (len > 0 && (path[len - 1] == ' ' || path[len - 1] == '\t')) path[--len] = '\0';
  if (len > 0 && (path[len - 1] == '\\' || path[len - 1] == '/')) {
    char tail = path[len - 1];
    while (len > 0 && path[len - 1] == tail) path[--len] = '\0';
  }
  int seps = 0;
  for (size_t i = 0; i < len; ++i) seps += is_sep(path[i]);
  // Fewer separators than levels leaves nothing: "a\b\c" with n = 3 becomes empty.
  if (seps < n) {
    path[0] = '\0';
    return path;
  }
  int met = 0;
  for (size_t i = len >= 2 ? len - 1 : 0; i-- > 0;) {
    if (is_sep(path[i]) && ++met == n) {
      path[i] = '\0';
      break;
    }
  }
  return path;
}

char *add_trailing_slash(char *path, int sep) {
  if (!path || !*path) return path;
  size_t len = strlen(path);
  // "C:" stays as it is, since adding a separator would turn the drive's current folder into its
  // root.
  if (len == 2 && path[1] == ':') return path;
  if (is_sep(path[len - 1])) return path;
  if (len >= PATH_MAX_CHARS) return path;
  path[len] = (char)sep;
  path[len + 1] = '\0';
  return path;
}

char *add_extension(char *path, const char *ext) {
  if (!path || !*path || !ext || !*ext) return path;
  size_t len = strlen(path);
  if (ext[0] != '.' && len < PATH_MAX_CHARS) path[len++] = '.';
  size_t n = strlen(ext);
  // Keeps only as much of ext as fits in 260 characters, so path must be a buffer of 261 bytes. An
  // extension already there is not replaced: "a.txt" and "bak" give "a.txt.bak".
  if (len + n > PATH_MAX_CHARS) n = len < PATH_MAX_CHARS ? PATH_MAX_CHARS - len : 0;
  memcpy(path + len, ext, n);
  path[len + n] = '\0';
  return path;
}

short is_root_path(const char *path) {
  if (!path) return 0;
  if (strcmp(path, "\\") == 0 || strcmp(path, "/") == 0) return 1;
  return strlen(path) == 3 && isalpha((unsigned char)path[0]) && path[1] == ':' && is_sep(path[2]);
}

short has_wildcard(const char *text) { return text && strpbrk(text, "*?") != nullptr; }
