/*
 * Finds one key in one section by scanning the file from its start: the scan waits for the
 * matching header, then tests lines until the key turns up, another header starts or the file
 * ends. The text found sits in one static buffer that the next lookup clears, even a failing one,
 * so the string and yes/no readers work on copies.
 */
#include "incw/ini_reader.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "incw/filequery.h"
#include "incw/heapstr.h"
#include "incw/textedit.h"
#include "platform/fs.h"

// An open that fails for good (missing, permission denied) is not retried:
// waiting cannot help and would stall start-up. A busy file gets 500 more
// tries 100 ms apart.
static FILE *open_ini(const char *path) {
  bool transient = false;
  FILE *f = fs_fopen(path, "rb", &transient);
  for (int i = 0; !f && transient && i < 500; ++i) {
    os_sleep_ms(100);
    f = fs_fopen(path, "rb", &transient);
  }
  return f;
}

// Text after the first ']' is ignored, and "[]" is refused because its bracket distance is 1. For
// "[ab]" the distance is 3 and two characters are copied.
static bool enters_section(const char *line, const char *section) {
  if (line[0] != '[') return false;
  const char *close = strchr(line, ']');
  if (!close || close - line < 2) return false;
  char name[256];
  strcpy_max(name, line + 1, (int)(close - line - 1));
  trim_set(name, " \t");
  return strcasecmp(name, section) == 0;
}

// The value of `key` when this line of the section holds it, into `value`.
static bool key_value(char *line, const char *key, char *value) {
  // Leading spaces must go before the distance to '=' is measured. "  port=1" matches "port", but
  // "port =1" does not: its distance is 5, not 4.
  ltrim_set(line, " ");
  int klen = (int)strlen(key);
  const char *eq = strchr(line, '=');
  if (!eq || eq - line != klen) return false;
  rtrim_set(line, " ");
  if (strncasecmp(line, key, (size_t)klen) != 0) return false;
  strcpy_max(value, eq + 1, INI_VALUE_MAX);
  // Blanks around the value are trimmed only when a ';' was cut: "k= v ;x" gives "v", while "k= v"
  // keeps its leading space.
  if (char *semi = strchr(value, ';')) {
    *semi = '\0';
    trim_set(value, " \t");
  }
  return true;
}

char *ini_read_value(const char *path, const char *section, const char *key) {
  static char result[INI_VALUE_MAX + 1];
  memset(result, 0, sizeof result);
  if (!path || !*path || !section || !*section || !key || !*key) return nullptr;
  if (!path_exists(path)) return nullptr;
  FILE *f = open_ini(path);
  if (!f) return nullptr;
  char line[256];
  bool inside = false;
  char *found = nullptr;
  while (!feof(f) && fgets(line, sizeof line, f)) {
    rtrim_set(line, " ");
    rtrim_set(line, "\n");
    rtrim_set(line, "\r");
    rtrim_set(line, "\r\n");
    if (!*line) continue;
    if (!inside) {
      inside = enters_section(line, section);
      continue;
    }
    if (line[0] == '[') break;  // only the first occurrence of the section counts
    if (key_value(line, key, result)) {
      found = result;
      break;
    }
    memset(result, 0, sizeof result);
  }
  fclose(f);
  return found;
}

int ini_read_string(char *out, const char *path, const char *section, const char *key) {
  if (!out) return 0;
  memset(out, 0, INI_VALUE_MAX);
  const char *v = ini_read_value(path, section, key);
  if (!v) return 0;
  strcpy_max(out, v, INI_VALUE_MAX);
  return 1;
}

// A value such as "maybe" still returns 1, with *out left at 0. Surrounding quotes are trimmed
// before the comparison.
int ini_read_bool(const char *path, const char *section, const char *key, int32_t *out) {
  if (out) *out = 0;
  if (!path || !*path) return 0;
  const char *v = ini_read_value(path, section, key);
  if (!v || !*v) return 0;
  char s[INI_VALUE_MAX + 1];
  strcpy_max(s, v, INI_VALUE_MAX);
  trim_set(s, "; \t\"");
  bool yes = strcasecmp(s, "yes") == 0 || strcasecmp(s, "true") == 0 || strcmp(s, "1") == 0;
  if (out && yes) *out = 1;
  return 1;
}
